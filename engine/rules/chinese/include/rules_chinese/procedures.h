// The Chinese rule procedures the universal rules reach through their
// plug-in table. Each takes the instance first and answers 0 or 94.
#ifndef RULES_CHINESE_PROCEDURES_H
#define RULES_CHINESE_PROCEDURES_H

#include <rulix/rulix.h>

// Constants and variables (constants.cpp).
int set_chi_global_constants(Rulix_This_Struct *self);
int init_chi_vars(Rulix_This_Struct *self);
int init_chi_eng_vars(Rulix_This_Struct *self);
int reset_chi_sent_vars(Rulix_This_Struct *self);

// The phoneme inventory (phonemes.cpp): language and dialect, 16-bit.
int register_chi_phones(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect);

// Syllables and the per-word driver (syllables.cpp).
int create_chi_syllables(Rulix_This_Struct *self);
int break_into_chi_syllables(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int assign_chi_syll_coda(Rulix_This_Struct *self, VarStruct *q);
int insert_chi_syll(Rulix_This_Struct *self, VarStruct *b, VarStruct *q);
int break_spr_into_sylls(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int estimate_engsylls(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int is_foreign_word(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int add_tone_to_foreign_word(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int chi_dict_lookup(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int chi_symbolic_rules(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int estimate_numsylls(Rulix_This_Struct *self, VarStruct *r, VarStruct *r2, VarStruct *count);
int num_sylls_in_range(Rulix_This_Struct *self, VarStruct *r, VarStruct *r2, VarStruct *count);

// Tone contour (tone_contour.cpp): the syllable's F0 targets from its pitch
// code; the plug-in entry generate_sc_tone takes tone_base and
// tone_base_step (generateScToneEntry passes them).
int generate_sc_tone(Rulix_This_Struct *self, VarStruct *tone_base, VarStruct *tone_base_step);
int generateScToneEntry(Rulix_This_Struct *self);

// Vowel targets and nucleus amplitude (vowel_targets.cpp,
// nucleus_amplitude.cpp): the targets of the nucleus-value and
// nucleus-amplitude hooks, the adjustments they call, and the record of a
// segment's final formants.
int stanchi_vals(Rulix_This_Struct *self);
int get_stanchi_nuc_AV(Rulix_This_Struct *self);
int nasalize_chi_vow(Rulix_This_Struct *self);
int adjust_chi_male_AH(Rulix_This_Struct *self);
int adjust_chi_female_voice(Rulix_This_Struct *self);
int get_preformant_var(Rulix_This_Struct *self);

#endif
