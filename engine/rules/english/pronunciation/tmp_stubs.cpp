/*
 * Answers two rule calls with a constant 94, ignoring the state passed in.
 */
#include <rules_english/procedures.h>
int phone_inserted(Rulix_This_Struct *) {
    return 94;
}
int strong_vowel(Rulix_This_Struct *) {
    return 94;
}
