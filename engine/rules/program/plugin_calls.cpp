// The plug-in table an instance uses and the call of a service. The table
// itself is the module's (engine/module/plugins.cpp).
#include <rules_universal/plugins.h>

#include <mandarin/engine_link.h>
#include <mandarin/engsyn.h>

namespace {

constexpr RulePlugins kEmpty{};

}  // namespace

const RulePlugins *rulePlugins(Rulix_This_Struct *self) {
    if (self && self->link) {
        if (self->link->plugins) return self->link->plugins;
        if (self->link->procs && self->link->procs->plugins) return self->link->procs->plugins;
    }
    return &kEmpty;
}

int callService(Rulix_This_Struct *self, int which, std::initializer_list<VarStruct *> args) {
    PlugFn fn = rulePlugins(self)->service[which];
    if (!fn) return 94;
    return fn(self, args.begin());
}
