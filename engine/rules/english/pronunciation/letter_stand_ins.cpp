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
int l_rules(Rulix_This_Struct *) {
    return 0;
}
int m_rules(Rulix_This_Struct *) {
    return 0;
}
int n_rules(Rulix_This_Struct *) {
    return 0;
}
int p_rules(Rulix_This_Struct *) {
    return 0;
}
int q_rules(Rulix_This_Struct *) {
    return 0;
}
int r_rules(Rulix_This_Struct *) {
    return 0;
}
int t_rules(Rulix_This_Struct *) {
    return 0;
}
int w_rules(Rulix_This_Struct *) {
    return 0;
}
int x_rules(Rulix_This_Struct *) {
    return 0;
}
int y_rules(Rulix_This_Struct *) {
    return 0;
}
int z_rules(Rulix_This_Struct *) {
    return 0;
}
