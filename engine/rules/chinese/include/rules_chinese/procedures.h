// The Chinese rule family's own procedures, those of the files at its top
// (the constants and variables, the phoneme inventory): what the engine
// module's plug-in table names and no layer folder calls. Each takes the
// instance first and answers 0 or 94. The layers' procedures are declared
// in the header named after each folder (frontend.h .. notation.h).
#ifndef RULES_CHINESE_PROCEDURES_H
#define RULES_CHINESE_PROCEDURES_H

#include <rulix/rulix.h>

struct RuleGlobals;

// Constants and variables (constants.cpp).
int set_chi_global_constants(Rulix_This_Struct *self);
int init_chi_vars(Rulix_This_Struct *self);
int init_chi_eng_vars(Rulix_This_Struct *self);
int reset_chi_sent_vars(Rulix_This_Struct *self);

// The phoneme inventory (phonemes.cpp): language and dialect, 16-bit.
int register_chi_phones(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect);

#endif
