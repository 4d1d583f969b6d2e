// The Chinese action dictionaries (lexicon/dictionaries.cpp): special
// tokens, abbreviations and the words the syllable builder replaces. Each
// takes the instance first and answers 0 (success) or 94 (failure); the
// text between the two positions is replaced by its pinyin.
#ifndef RULES_CHINESE_LEXICON_H
#define RULES_CHINESE_LEXICON_H

#include <rulix/rulix.h>

int chi_tok_dict(Rulix_This_Struct *self, VarStruct *a, VarStruct *p);
int chi_abbr(Rulix_This_Struct *self, VarStruct *a, VarStruct *p);
int chi_words(Rulix_This_Struct *self, VarStruct *a, VarStruct *p);

#endif
