// Functions the rule program calls with the instance and rule variables:
// per-instance set-up at start, and the host callbacks of the engine-link
// state. Each answers 0 unless it says otherwise; an unregistered callback
// is skipped.
#ifndef MANDARIN_ENGINE_CALLS_H
#define MANDARIN_ENGINE_CALLS_H

#include <rulix/rulix.h>

// A numeric argument's value (a double truncated and saturated); other
// kinds read as 0.
int32_t ruleArgValue(const VarStruct *v);

// count, then at most count stream arguments ended early by a null one:
// those streams (a short's value, else the argument's own kind) become
// the non-sequential ones; numbers outside the streams are skipped.
int setNonSequential(Rulix_This_Struct *self, VarStruct *count, ...);

int synthesizingWord(Rulix_This_Struct *self, VarStruct *value);
int wordIndexCallback(Rulix_This_Struct *self, VarStruct *value);
int userIndexCallback(Rulix_This_Struct *self);
int esprCallback(Rulix_This_Struct *self);
int annoCallback(Rulix_This_Struct *self, VarStruct *kind, VarStruct *value);
// The callback reads and writes the five 16-bit variables in place.
int voiceChangeCallback(Rulix_This_Struct *self, VarStruct *voice, VarStruct *p1, VarStruct *p2,
                        VarStruct *p3, VarStruct *p4, VarStruct *p5);
int callSetEngsynError(Rulix_This_Struct *self, VarStruct *code);
int multitask(Rulix_This_Struct *self);

#endif
