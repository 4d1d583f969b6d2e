// A test may read any folder: no finding here.
#include "../high/high_rules.h"
