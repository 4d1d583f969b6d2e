// The module's plug-in table and the call of a service.
#include <rules_universal/plugins.h>

#include <mandarin/engine_link.h>
#include <mandarin/user_dict.h>

#include "front_procs.h"
#include "rule_support.h"
#include "speech_passes.h"

namespace {

RulePlugins makeModuleTable() {
    RulePlugins t{};
    t.service[svc::normalize_text] = plug<&normalize_text>;
    t.service[svc::potential_sent_end] = plug<&potential_sent_end>;
    t.service[svc::create_sentence] = plug<&create_sentence>;
    // Until the Chinese constants arrive with their family, the values of
    // theirs that the universal rules read come from here.
    t.service[svc::set_chi_global_constants] = plug<&set_chi_base_constants>;
    // Likewise the base language after start is Chinese.
    t.service[svc::init_chi_vars] = plug<&init_chi_base_vars>;
    t.service[svc::generate_durations] = plug<&generate_durations>;
    t.service[svc::generate_intonation] = plug<&generate_intonation>;
    t.service[svc::find_most_stressed_syll] = plug<&find_most_stressed_syll>;
    // Text front end II: the user-dictionary volumes the rules look up
    // (0 tokens, 1 roots, 2 abbreviations), set at start.
    t.service[svc::init_user_dicts] = plug<&init_user_dicts>;
    return t;
}

const RulePlugins kModule = makeModuleTable();

}  // namespace

const RulePlugins *modulePlugins() {
    return &kModule;
}

const RulePlugins *rulePlugins(Rulix_This_Struct *self) {
    if (self && self->link && self->link->plugins) return self->link->plugins;
    return &kModule;
}

int callService(Rulix_This_Struct *self, int which, std::initializer_list<VarStruct *> args) {
    PlugFn fn = rulePlugins(self)->service[which];
    if (!fn) return 94;
    return fn(self, args.begin());
}
