// The upper folder may read the lower one: no finding here.
#include "../low/low_rules.h"
#include "high_rules.h"

int high() {
    return lowRule() + highRule();
}
