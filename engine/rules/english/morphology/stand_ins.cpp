// What the morph analysis calls before the work it belongs to lands. The
// affix strippers fail, so the analysis keeps the root as it
// stands and looks it up whole; English affix stripping replaces them
// (the README of this folder says what they may rely on).
#include <mandarin/engine_instance.h>
#include <rules_english/affixes.h>
#include <rules_english/lexicon.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>

using namespace rk;

namespace {
int notYet(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run(action(fail()));
}
}  // namespace

// The strippers still to come: the inner noun and noun-adjective
// suffixes, the names' suffixes and the medial prefixes.
#define ENG_NOT_YET(name)               \
    int name(Rulix_This_Struct *self) { \
        return notYet(self);            \
    }
ENG_NOT_YET(strip_pname_suffixes)
ENG_NOT_YET(strip_inner_noun_suffix)
ENG_NOT_YET(strip_nounadj_suffix)
ENG_NOT_YET(strip_medial_prefix)
#undef ENG_NOT_YET
