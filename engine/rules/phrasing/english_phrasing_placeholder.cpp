// The English phrasing procedures the universal phrasing reaches, until
// the English rules arrive: phrasing runs with Chinese current, so it
// never calls them; an English caller gets the answer of a stretch that is
// nothing special (no tag, vocative or reporting clause; no phrase stress).
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>

#include <rules_universal/phrasing_procs.h>

using namespace rk;

int eng_post_comma_phrase(Rulix_This_Struct *self, SV *, SV *) {
    Proc p(self, {});
    return p.run(action(fail()));
}

int eng_said_phrase(Rulix_This_Struct *self, SV *, SV *, SV *) {
    Proc p(self, {});
    return p.run(action(fail()));
}

int adjust_eng_word_stress(Rulix_This_Struct *self, SV *, SV *) {
    Proc p(self, {});
    return p.run(action(succeed()));
}
