// The word-class procedures still to come, each failing, so that a caller
// takes its other branch. Each one leaves this file when it lands.
#include <mandarin/engine_instance.h>
#include <rules_english/grammar.h>
#include <rules_english/lexicon.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_time.h>

using namespace rk;

namespace {
int notYet(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run(action(fail()));
}
}  // namespace

#define ENG_NOT_YET(name)               \
    int name(Rulix_This_Struct *self) { \
        return notYet(self);            \
    }
#define ENG_NOT_YET_OF(name, ...)                    \
    int name(Rulix_This_Struct *self, __VA_ARGS__) { \
        return notYet(self);                         \
    }
#define P VarStruct *
// The dictionaries and the function words, until they land.
ENG_NOT_YET_OF(eng_gramm_cat_dict, P, P, P)
ENG_NOT_YET_OF(eng_gramm_cat_disambig_dict, P, P)
ENG_NOT_YET_OF(eng_funct_words, P, P, P, P)
ENG_NOT_YET_OF(mark_eng_prepositions, P)
ENG_NOT_YET(mark_eng_conjunctions)
ENG_NOT_YET_OF(mark_eng_wh_words, P)
ENG_NOT_YET(mark_eng_refl_pronouns)
ENG_NOT_YET(mark_eng_interjections)
ENG_NOT_YET(mark_eng_quantifiers)
ENG_NOT_YET_OF(assign_s_clitic_category, P, P, P, P)
#undef P
#undef ENG_NOT_YET_OF
#undef ENG_NOT_YET
