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

#endif
