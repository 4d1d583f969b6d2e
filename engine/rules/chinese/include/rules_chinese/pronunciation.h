// The Chinese pronunciation: pinyin words cut into syllables, the per-word
// driver, pinyin letters to phones and the voicing adjustment. Each takes
// the instance first and answers 0 or 94; w and w2 are a word's syncs.
#ifndef RULES_CHINESE_PRONUNCIATION_H
#define RULES_CHINESE_PRONUNCIATION_H

#include <rulix/rulix.h>

// Syllables and the per-word driver (pronunciation/syllables.cpp).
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

// Letters to phones (pronunciation/pinyin_phones.cpp) and the phone
// adjustments (pronunciation/phone_adjust.cpp) of the word pipeline.
int generate_chi_diaphons(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int apply_chi_a_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_e_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_i_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_o_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_u_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_u_umlaut_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_c_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_h_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_n_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_s_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_w_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_y_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_z_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_q_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_j_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int followed_by_er(Rulix_This_Struct *self, VarStruct *q);
int del_chi_extra_syncs(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int adjust_phones(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int chi_phrase_level_rules(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);

#endif
