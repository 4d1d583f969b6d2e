// The English word pipeline: one word's letters or notation to phones,
// syllables and stress.
#include <rules_english/procedures.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>

using namespace rk;

int eng_symbolic_rules(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    Proc p(self, {});
    return p.run(action(succeed()));
}
