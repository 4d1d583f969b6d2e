// The engine object (EngineWrapper) over one instance whose entry
// procedures come from the given table.
#ifndef MANDARIN_ENGINE_OBJECT_H
#define MANDARIN_ENGINE_OBJECT_H

#include <mandarin/engsyn.h>
#include <ulxmodule.h>

// Holds one reference; null when out of memory. A failed instance still
// gives an object, one whose status calls answer 1.
EngineWrapper *engineObjectNew(const EngineEntryProcs *procs);

#endif
