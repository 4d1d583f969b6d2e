// The English lexical stress: the stress of a word's syllables from its
// prefixes, suffix and roots, the root patterns and alternations, and a
// homograph root's stress by its class. Each takes the instance first and
// answers 0 or 94; pointer arguments are syncs passed by reference.
#ifndef RULES_ENGLISH_STRESS_H
#define RULES_ENGLISH_STRESS_H

#include <rulix/rulix.h>

// Lexical stress (stress/stress.cpp): the stress of every syllable
// of the word.
int assign_eng_stress(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

// The stress of a root's end, prefixes, suffix and root patterns, and the
// store every pattern uses (stress/stress.cpp, final_stress.cpp).
int set_extrametrical_syll(Rulix_This_Struct *self, VarStruct *root_end);
int assign_prefix_stress(Rulix_This_Struct *self, VarStruct *first_prefix, VarStruct *root);
int assign_suffix_stress(Rulix_This_Struct *self, VarStruct *word_end);
int assign_root_stress(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
int insert_stressval(Rulix_This_Struct *self, VarStruct *left, VarStruct *right, VarStruct *value);

// Root stress (stress/root_stress.cpp, stress_patterns.cpp): the alternations
// that place V at N syllables left of the root's last vowel syllable, the
// syllable weight before a stress, the stress sets, and the pattern chain
// by the root's ending (each reads root_start, root_end, root_syll_count
// and last_syll_end; 0 when it stressed the root).
int apply_long_alternation(Rulix_This_Struct *self, VarStruct *value, VarStruct *offset);
int apply_strong_alternation(Rulix_This_Struct *self, VarStruct *value, VarStruct *offset);
int heavy_syllable(Rulix_This_Struct *self, VarStruct *syllable_end);
int apply_longalt_final_two_opt(Rulix_This_Struct *self);
int zero_stress_syll(Rulix_This_Struct *self, VarStruct *syllable_start);
int exceptional_stress_from_dict(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
int except_stress1(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
int except_stress2(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
// Homograph stress by word class (stress/homograph_stress.cpp):
// multi_stress fails when no set holds the root; insert_eng_stress stores
// one of four two-syllable patterns by code; insert_adj_stress reduces the
// root's second-to-last phone and stresses the antepenult, or fails.
int multi_stress(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
int insert_eng_stress(Rulix_This_Struct *self, VarStruct *unused, VarStruct *code);
int insert_adj_stress(Rulix_This_Struct *self, VarStruct *unused1, VarStruct *unused2);
int apply_spanish_stress(Rulix_This_Struct *self);
int penult_one_two_longalt(Rulix_This_Struct *self);
int final_one(Rulix_This_Struct *self);
int penult_one(Rulix_This_Struct *self);
int final_two(Rulix_This_Struct *self);
int antepenult_one(Rulix_This_Struct *self);
int penult_two(Rulix_This_Struct *self);
int special_cases(Rulix_This_Struct *self);
int default_stress(Rulix_This_Struct *self);
int two_stress_ending(Rulix_This_Struct *self);
int two_stress_begin(Rulix_This_Struct *self, VarStruct *start);

#endif
