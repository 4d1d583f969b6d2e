// The English rule family's own procedures, those of the files at its top
// (constants, the phoneme inventory, the word pipeline, the phonetic
// notation): what the engine module's plug-in table names and no layer
// folder calls. Each takes the instance first and answers 0 or 94; left
// and right are a word's syncs. The layers' procedures are declared in the
// header named after each folder (frontend.h .. speech.h).
#ifndef RULES_ENGLISH_PROCEDURES_H
#define RULES_ENGLISH_PROCEDURES_H

#include <rulix/rulix.h>

// Constants and variables (constants.cpp): the constants once at start;
// the language, dialect and marks at every variable set-up; the per-word
// state of the word pipeline.
int set_eng_global_constants(Rulix_This_Struct *self);
int init_eng_vars(Rulix_This_Struct *self);
int init_eng_symbolic_vars(Rulix_This_Struct *self);

// The phoneme inventory (phonemes.cpp): language and dialect, 16-bit.
int register_eng_phones(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect);

// The word pipeline (word_pipeline.cpp): one word's phones, syllables
// and stress, its passes in order, the last of them the realisation of
// the diaphones.
int eng_symbolic_rules(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int break_into_phones(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

// The phonetic notation (notation.cpp): the phone of one notation symbol
// between from and to (94: no such symbol); the notation of the phone or
// pair of phones at from, to moved past what was written (sprout), and
// the same for the enhanced text (consprout).
int insert_eng_spr_phone(Rulix_This_Struct *self, VarStruct *from, VarStruct *to);
int print_eng_SPR(Rulix_This_Struct *self, VarStruct *from, VarStruct *to);
int print_eng_espr_phone(Rulix_This_Struct *self, VarStruct *from, VarStruct *to);

#endif
