// Entry procedures of the universal rules, as the module's table names
// them. Each takes the instance and answers 0 (success) or 94 (failure).
#ifndef RULES_UNIVERSAL_PROCS_H
#define RULES_UNIVERSAL_PROCS_H

#include <rulix/rulix.h>

// Registration (registration.cpp).
int RulixProc_registerLanguages(Rulix_This_Struct *self);

#endif
