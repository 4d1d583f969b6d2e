// Rule procedures of the universal rules that the entry table or other
// rule files call. Each takes the instance first and answers 0 (success)
// or 94 (failure).
#ifndef RULES_UNIVERSAL_PROCS_H
#define RULES_UNIVERSAL_PROCS_H

#include <rulix/rulix.h>

// Registration (registration.cpp).
int RulixProc_registerLanguages(Rulix_This_Struct *self);
// language, dialect: written back (6 and 0) unless the insertion fails.
int setup_lang_reg(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect);
int register_voices(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect,
                    VarStruct *unused1, VarStruct *unused2);
int register_SAPI_voices(Rulix_This_Struct *self);
// The voice parameter groups, then the concatenative voice group.
int set_voice_param_constants(Rulix_This_Struct *self);
int set_zembrel_voice_param_constants(Rulix_This_Struct *self);

#endif
