// A lower folder that reaches up by a name an include path finds: the
// check must name it.
#include "high_rules.h"
#include "low_rules.h"

int low() {
    return highRule() + lowRule();
}
