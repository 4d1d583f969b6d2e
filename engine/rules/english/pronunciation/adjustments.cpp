// The phone adjustments of the English word before and after its
// syllables (plural and past endings, final y, stress on the phones and
// the adjustments by diaphone, morph, syllable, letter and phone). They
// come with their own work; until then both passes change nothing, and a
// notation word keeps the stress its notation gave its phones.
#include <rules_english/procedures.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>

using namespace rk;

int pre_syll_phone_adjustments(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    Proc p(self, {});
    return p.run(action(succeed()));
}

int post_syll_adjustments(Rulix_This_Struct *self, VarStruct *, VarStruct *) {
    Proc p(self, {});
    return p.run(action(succeed()));
}
