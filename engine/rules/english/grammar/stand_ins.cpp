// The word-class procedures still to come, each failing, so that a caller
// takes its other branch. Each one leaves this file when it lands. The
// content-word hook's target is here until the content words are written:
// it runs the word-class pass of the morph analysis (which lets the
// pronunciation pass find a word's dictionary hits) and claims no category.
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
// Content-word stages.
ENG_NOT_YET(mark_cliticized_word_category)
ENG_NOT_YET(mark_verb_adj_from_sets)
ENG_NOT_YET(mark_noun_adj_from_sets)
ENG_NOT_YET(mark_noun_verb_from_sets)
ENG_NOT_YET(mark_noun_verb_adj_from_sets)
ENG_NOT_YET(mark_adj_from_sets)
ENG_NOT_YET(mark_noun_from_sets)
ENG_NOT_YET(mark_verb_from_sets)
ENG_NOT_YET(mark_adverb_by_ending)
ENG_NOT_YET(mark_noun_by_ending)
ENG_NOT_YET(mark_adj_by_ending)
ENG_NOT_YET(mark_verb_by_ending)
ENG_NOT_YET(mark_noun_adj_by_ending)
ENG_NOT_YET(mark_adj_by_rule)
// Context tests.
ENG_NOT_YET(is_noun_from_context)
ENG_NOT_YET(is_verb_from_context)
ENG_NOT_YET(is_adj_from_context)
ENG_NOT_YET(is_substantive_from_context)
ENG_NOT_YET(is_verb_adj_from_context)
ENG_NOT_YET(is_noun_verb_from_context)
ENG_NOT_YET(is_noun)
ENG_NOT_YET_OF(is_verb, P, P)
// Word-form tests.
ENG_NOT_YET_OF(is_preceded_by_adj, P)
ENG_NOT_YET_OF(is_noun_contraction, P, P, P, P)
ENG_NOT_YET_OF(is_superlative_adj, P, P)
ENG_NOT_YET_OF(is_comparative_adj, P, P)
ENG_NOT_YET(is_verb_past_participle)
ENG_NOT_YET_OF(is_plural_verb, P, P)
ENG_NOT_YET_OF(is_plural_noun, P, P)
ENG_NOT_YET_OF(all_nouns_lookup_sets, P, P, P, P)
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

int mark_eng_content_word(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *base_left,
                          VarStruct *base_right, VarStruct *word_right) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr ws(p, word_left), sa(p, base_left), sb(p, base_right), we(p, word_right);
    Ptr w0(p, &g.word_start), w1(p, &g.word_end), r0(p, &g.root_start), r1(p, &g.root_end);
    // The word's category stays for the word classes to give.
    return p.run(action(put(&g.word_start, ws),
                        put(&g.word_end, we),
                        put(&g.root_start, sa),
                        put(&g.root_end, sb),
                        call_ignoring(analyze_morphs1),
                        put(&g.word_start, w0),
                        put(&g.word_end, w1),
                        put(&g.root_start, r0),
                        put(&g.root_end, r1),
                        fail()));
}
