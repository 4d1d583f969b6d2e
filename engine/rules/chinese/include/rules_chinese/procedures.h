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

// Word-category and input-type annotations (ct_anno.cpp).
int chi_word_cat_anno(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int string_to_reversed_number(Rulix_This_Struct *self, VarStruct *start, VarStruct *end,
                              VarStruct *n);
int input_type_anno(Rulix_This_Struct *self, VarStruct *a, VarStruct *b, VarStruct *e);

// Phonetic notation pieces of Chinese words (ct_spr.cpp).
int insert_chi_spr_phone(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int print_chi_SPR(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int print_chi_espr_phone(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int print_chi_espr_tone(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);

#endif
