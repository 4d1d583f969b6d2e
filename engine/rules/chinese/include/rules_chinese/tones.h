// The Chinese word stress and tone sandhi of the word pipeline: the
// stress digits of a word's syllables (tones/word_stress.cpp), the pitch
// code of every syllable with the tone changes, and the levels of a pitch
// code (tones/sandhi.cpp). Each takes the instance first and answers 0 or
// 94; w and w2 are a word's syncs.
#ifndef RULES_CHINESE_TONES_H
#define RULES_CHINESE_TONES_H

#include <rulix/rulix.h>

int assign_chi_stress(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int tone_sandhi(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int multisyll_sandhi(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
// code in; first, middle and last level given back (16-bit).
int get_tone_level(Rulix_This_Struct *self, VarStruct *code, VarStruct *first, VarStruct *middle,
                   VarStruct *last);

#endif
