// Stand-ins for the syllable and stress procedures until their own files
// arrive (weak: those definitions replace these). A word gets no
// syllables and no stress, and the spelling suggests none.
#include <rules_english/procedures.h>

__attribute__((weak)) int create_eng_syllables(Rulix_This_Struct *, VarStruct *, VarStruct *) {
    return 0;
}
__attribute__((weak)) int assign_eng_syll_init_con(Rulix_This_Struct *, VarStruct *,
                                                   VarStruct *) {
    return 0;
}
__attribute__((weak)) int estimate_eng_nsylls(Rulix_This_Struct *, VarStruct *, VarStruct *,
                                              VarStruct *) {
    return 0;
}
__attribute__((weak)) int assign_eng_stress(Rulix_This_Struct *, VarStruct *, VarStruct *) {
    return 0;
}
