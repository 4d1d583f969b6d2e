// The Chinese pieces of the phonetic notation (notation/ct_spr.cpp): the
// pinyin behind a phone, the phone names and tones of the enhanced text.
// Each takes the instance first and answers 0 or 94.
#ifndef RULES_CHINESE_NOTATION_H
#define RULES_CHINESE_NOTATION_H

#include <rulix/rulix.h>

int insert_chi_spr_phone(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int print_chi_SPR(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int print_chi_espr_phone(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int print_chi_espr_tone(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);

#endif
