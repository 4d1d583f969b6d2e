// A test may read any folder: no finding here.
#include "../high/high_rules.h"
#include <fixture/high.h>
#include <fixture/top.h>
