// Stand-ins for the letter-rule families still to be written: each
// leaves its letter without a phone. A family's own file replaces its
// stand-in here.
#include <rules_english/procedures.h>

int a_rules(Rulix_This_Struct *) {
    return 0;
}
int e_rules(Rulix_This_Struct *) {
    return 0;
}
int i_rules(Rulix_This_Struct *) {
    return 0;
}
int o_rules(Rulix_This_Struct *) {
    return 0;
}
int u_rules(Rulix_This_Struct *) {
    return 0;
}
