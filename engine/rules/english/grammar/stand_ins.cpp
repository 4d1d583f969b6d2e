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
// Context tests.
ENG_NOT_YET(is_noun_from_context)
ENG_NOT_YET(is_verb_from_context)
ENG_NOT_YET(is_adj_from_context)
ENG_NOT_YET(is_substantive_from_context)
ENG_NOT_YET(is_verb_adj_from_context)
ENG_NOT_YET(is_noun_verb_from_context)
ENG_NOT_YET(is_noun)
ENG_NOT_YET_OF(is_verb, P, P)
// Homograph category tests.
ENG_NOT_YET_OF(test_noun_verb, P, P)
ENG_NOT_YET_OF(test_noun_adj, P, P)
ENG_NOT_YET_OF(test_verb_adj, P, P)
ENG_NOT_YET_OF(test_nva, P, P)
ENG_NOT_YET_OF(get_root_POS_from_morph, P, P, P, P, P)
ENG_NOT_YET_OF(is_copula_verb, P, P)
// Phrase predicates.
ENG_NOT_YET_OF(preceded_by_copula_verb, P)
ENG_NOT_YET_OF(begins_noun_phrase, P)
ENG_NOT_YET_OF(is_noun_phrase, P, P)
ENG_NOT_YET_OF(is_prep_phrase, P, P)
ENG_NOT_YET_OF(is_pick_up_word, P, P)
ENG_NOT_YET_OF(is_clause_indicator, P, P)
// State names.
ENG_NOT_YET_OF(state_name_leftward, P, P)
ENG_NOT_YET_OF(state_name_rightward, P, P)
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
