// Stand-ins for the letter-rule families still to be written: each
// leaves its letter without a phone. A family's own file replaces its
// stand-in here.
#include <rules_english/procedures.h>

int o_rules(Rulix_This_Struct *) {
    return 0;
}
int u_rules(Rulix_This_Struct *) {
    return 0;
}
