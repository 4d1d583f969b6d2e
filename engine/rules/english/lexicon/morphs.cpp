// The morph analysis of an English word for its pronunciation: prefixes,
// roots and suffixes cut from its letters. A word given in phonetic
// notation already has its one root morph; spelled words wait for the
// dictionaries and affix rules, so the pass changes nothing yet.
#include <rules_english/procedures.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>

using namespace rk;

int analyze_morphs2(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    Proc p(self, {});
    return p.run(action(succeed()));
}
