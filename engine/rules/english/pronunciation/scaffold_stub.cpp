/*
 * Both procedures return 94 at once, neither reading nor changing the chart.
 */
#include <mandarin/engine_instance.h>
#include <rules_english/procedures.h>
int strong_vowel(Rulix_This_Struct *) {
    return 94;
}
int y_ins_left_env(Rulix_This_Struct *) {
    return 94;
}
