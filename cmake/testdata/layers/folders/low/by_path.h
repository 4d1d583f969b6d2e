// A lower folder that reaches up by a path: the check must name it.
#include "../high/high_rules.h"
