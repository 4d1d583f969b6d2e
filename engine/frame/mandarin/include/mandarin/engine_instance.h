// The engine instance: the run time's instance record followed by the rule
// program's global variables (generated from data/rules/variables.tsv), and
// the hook table through which the run time makes the engine boundary's two
// sub-states.
#ifndef MANDARIN_ENGINE_INSTANCE_H
#define MANDARIN_ENGINE_INSTANCE_H

#include <rulix/rulix.h>

#include <mandarin/rule_vars.h>

struct EngineInstance {
    Rulix_This_Struct self;  // first: an instance pointer is the block
    RuleGlobals vars;
    // The EnglishLexicon setting of the engine's ulx.ini section, read when
    // the host starts the engine (engineReadSettings): on unless it says 0.
    // Off in an instance no host started (the rules' own test rigs and the
    // reports the data scripts read measure the rules alone).
    int english_lexicon = 0;
};

// The instance's settings from the engine's section of ulx.ini.
void engineReadSettings(Rulix_This_Struct *self);

// The variables of an instance made by rulix_new.
inline RuleGlobals *ruleGlobals(Rulix_This_Struct *self) {
    return &reinterpret_cast<EngineInstance *>(self)->vars;
}
// The same as the one spelling rule procedures use: RuleGlobals &g = G(self).
inline RuleGlobals &G(Rulix_This_Struct *self) {
    return *ruleGlobals(self);
}

constexpr uint8_t kFrameRecordSize = 25;  // the run time rounds it up

// The hooks every instance of the module uses.
const RulixEngineHooks *engineHooks();

// Null when any step fails; everything made so far is released then.
Rulix_This_Struct *rulix_new();
// Accepts null and any state rulix_new can leave behind.
void rulix_delete(Rulix_This_Struct *self);

// Header constants, scope arrays and the two dictionary table copies.
// 0, or -2 when memory runs out.
int link_new(Rulix_This_Struct *self);
void link_delete(Rulix_This_Struct *self);
int set_dict_new(Rulix_This_Struct *self);
void set_dict_delete(Rulix_This_Struct *self);
int act_dict_new(Rulix_This_Struct *self);
void act_dict_delete(Rulix_This_Struct *self);

// The engine boundary's sub-states, as the hook table names them.
int dlang_new(Rulix_This_Struct *self);
void dlang_delete(Rulix_This_Struct *self);
int vellac_new(Rulix_This_Struct *self);
void vellac_delete(Rulix_This_Struct *self);

#endif
