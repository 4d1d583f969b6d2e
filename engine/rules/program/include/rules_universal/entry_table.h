// The module's table of entry procedures, filled from the universal rule
// procedures. The engine module installs it in every instance it makes.
#ifndef RULES_UNIVERSAL_ENTRY_TABLE_H
#define RULES_UNIVERSAL_ENTRY_TABLE_H

#include <mandarin/engsyn.h>

const EngineEntryProcs *universalEntryProcs();

#endif
