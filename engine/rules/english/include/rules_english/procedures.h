// The English rule procedures the universal and Chinese rules reach,
// directly or through the plug-in table. Each takes the instance first and
// answers 0 or 94.
#ifndef RULES_ENGLISH_PROCEDURES_H
#define RULES_ENGLISH_PROCEDURES_H

#include <rulix/rulix.h>

// Constants and variables (constants.cpp).
int init_eng_vars(Rulix_This_Struct *self);

// The word pipeline (word_pipeline.cpp): one word's phones, syllables
// and stress, between its left and right sync.
int eng_symbolic_rules(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

// Syllables (pronunciation/syllables.cpp): the word's phones cut into
// syllable tokens morph group by morph group, counted in syll_count; the
// syllable count of a spelling, added to count.
int create_eng_syllables(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int break_into_eng_syllables(Rulix_This_Struct *self, VarStruct *from, VarStruct *to);
int assign_eng_syll_init_con(Rulix_This_Struct *self, VarStruct *vowel, VarStruct *onset);
int estimate_eng_nsylls(Rulix_This_Struct *self, VarStruct *count, VarStruct *left,
                        VarStruct *right);

// Lexical stress (pronunciation/stress.cpp): the word's syllables given
// their stress, root by root, after its prefixes and suffixes.
int assign_eng_stress(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int set_extrametrical_syll(Rulix_This_Struct *self, VarStruct *root_end);
int assign_prefix_stress(Rulix_This_Struct *self, VarStruct *first_prefix, VarStruct *root);
int assign_suffix_stress(Rulix_This_Struct *self, VarStruct *word_end);
int assign_root_stress(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
int insert_stressval(Rulix_This_Struct *self, VarStruct *left, VarStruct *right, VarStruct *value);
int test_lex_pre(Rulix_This_Struct *self);
// What a root gets until its stress patterns are written: the primary
// stress on the first syllable of two, on the antepenult of more.
int interim_root_stress(Rulix_This_Struct *self);

#endif
