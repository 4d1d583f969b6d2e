// The Chinese timing rules: the shared phrasing and the Chinese literals.
#ifndef RULES_CHINESE_TIMING_H
#define RULES_CHINESE_TIMING_H

#include <rules_chinese/speech.h>
#include <rules_universal/timing_kit.h>
#include "chinese_literals.h"

#endif
