// The rule trace (the RuleTrace setting; mandarin_say --trace): for each
// procedure call the rules mark with rk::traced, one line in a file saying
// which procedure and which of its rules or statements decided, over which
// letters, and what it wrote there. Nothing is recorded while it is off.
#ifndef MANDARIN_RULE_TRACE_H
#define MANDARIN_RULE_TRACE_H

#include <cstdint>

#include <rulix/rulix.h>

// What a traced call is (rk::traced's `what`): a letter family by its
// letter ('a' .. 'z'), or one of these.
enum RuleTraceWhat : int32_t {
    kTraceRootStress = 256,  // stressRoot over root_start .. root_end
    kTraceWordStress = 257,  // assign_eng_stress over word_start .. word_end
};

// Writes self's trace to path from now on (a trace running before ends);
// false when the file cannot be made.
bool ruleTraceStart(Rulix_This_Struct *self, const char *path);
// Ends it; accepts an instance without one.
void ruleTraceStop(Rulix_This_Struct *self);

#endif
