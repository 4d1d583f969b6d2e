// Sub-states and start-up of an engine instance: creation and release of
// the sub-states, the one-time start-up, the reset before a run, the two
// program entries, and an instance built without generated tables.
#ifndef RULIX_RULIX_START_H
#define RULIX_RULIX_START_H

#include <rulix/rulix.h>
#include <rulix/rulix_proc.h>

// ---- sub-states and start-up -----------------------------------------

int runtime_new(Rulix_This_Struct *self);
void runtime_delete(Rulix_This_Struct *self);
void ccode_misc_new(Rulix_This_Struct *self);
void ccode_misc_delete(Rulix_This_Struct *self);
int vcmdinit(Rulix_This_Struct *self, int argc, char **argv, void *unused);
int vinitrun(Rulix_This_Struct *self);
void initGlobalVars(Rulix_This_Struct *self);
// Stand-alone run: start-up, then the main procedure (the default one when
// null); answers 1 when start-up failed, else the stop status (0). Nothing
// here ends the process.
int vukwinMain(Rulix_This_Struct *self, int argc, char **argv, RuleProcedure main_proc = nullptr);
int vukwinMainDLL(Rulix_This_Struct *self, int argc, char **argv, void *unused = nullptr);
// Records the stop status and raises the rule error flag so that running
// procedures fail out; answers the status.
int vcmdend(Rulix_This_Struct *self, int status);
void embedErrorCallback(Rulix_This_Struct *self);
const char *getProgramName(Rulix_This_Struct *self);
void vlinkinit(Rulix_This_Struct *self);
int notspecialvar(Rulix_This_Struct *self);
void chkvars(Rulix_This_Struct *self);
void chkokass(Rulix_This_Struct *self);

// ---- an instance without generated tables ----------------------------

// Global variables of an instance built without the generated constructor.
struct RulixGlobals {
    int n_pointer, n_long, n_short, n_double, n_token;
    VarStruct **pointer;
    VarStruct **longs;
    VarStruct **shorts;
    VarStruct **doubles;
    RulixTokenVarEntry *tokens;
};

// A whole instance as the engine's start leaves it (runtime_new, vcmdinit,
// vinitrun; inp and char_count non-sequential), with the given globals
// (may be null; the tables must outlive the instance). With start 0 only
// the sub-states are made, for vukwinMain or vukwinMainDLL to start it.
// Null on failure.
// The engine hooks, when given, are in place before runtime_new.
Rulix_This_Struct *rulixInstanceNew(const RulixGlobals *globals, int start = 1,
                                    const RulixEngineHooks *hooks = nullptr);
void rulixInstanceDelete(Rulix_This_Struct *self);

#endif
