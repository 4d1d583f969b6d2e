// Letters to diaphones: every root morph no dictionary or notation
// pronounced is sounded out letter by letter. The letter rules come with
// their own work; until then a spelled root gets no phones.
#include <rules_english/procedures.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>

using namespace rk;

int generate_diaphones(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    Proc p(self, {});
    return p.run(action(succeed()));
}
