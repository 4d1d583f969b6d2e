// What the phrase-stress handlers of fixed expressions ask of the words
// around the current one: a word's fields and level at its left end (a
// null neighbour fails), a level given through mark_word_stress, the
// letters from a position, a phrase boundary at a word's end, the end of
// the phrase before. Private to grammar/.
#ifndef ENGLISH_GRAMMAR_FIXED_EXPRESSION_RULES_H
#define ENGLISH_GRAMMAR_FIXED_EXPRESSION_RULES_H

#include <rules_universal/structure_procs.h>

#include "disambig_rules.h"

namespace english_grammar {

// The stress level of the word that begins at l: v := it.
inline auto levelOf(VarStruct *l, VarStruct *v) {
    return rk::field_at(l, kWord, fld::word::stress_level, v);
}

// The word that begins at l gets level n (tmp holds it), unless the user
// marked its stress.
inline auto give(VarStruct *l, VarStruct *tmp, int n) {
    return rk::seq(rk::put_i(tmp, n), rk::call_ignoring(mark_word_stress, l, tmp));
}

// The letters from l spell the literals one after the other and end at r
// (t: where the reading stopped).
template <class... Ls>
auto spellsTo(VarStruct *l, VarStruct *r, VarStruct *t, const Ls &...lits) {
    return rk::seq(
        rk::scan_from(l, kInp), rk::lit(lits)..., rk::scan_position(t), rk::same_place(kInp, t, r));
}

// The letters from l begin with the literals, one after the other.
template <class... Ls>
auto beginsWith(VarStruct *l, const Ls &...lits) {
    return rk::seq(rk::scan_from(l, kInp), rk::lit(lits)...);
}

// The letters read so far (the scan at t) end at a word's end.
inline auto atWordEnd(VarStruct *t) {
    return rk::seq(rk::scan_position(t), rk::position_sync(t, kInp, kWord));
}

// The phrase that ends at p (a sync of inton_phr) has the type.
inline auto phraseEndingAtIs(VarStruct *p, VarStruct *t, int type) {
    return rk::seq(rk::token_left_of(p, kPhrase, t),
                   rk::scan_from(t, kPhrase),
                   rk::field_is(kPhrase, fld::inton_phr::type, type));
}

// pe := the end of the phrase before the one that begins at pl: pl moved
// left along inton_phr across the link that holds no phrase; null when
// the phrase before ends at pl itself.
inline auto phraseEndBefore(VarStruct *pl, VarStruct *pe) {
    return rk::seq(rk::put_null(pe),
                   rk::opt(rk::left_at(pl),
                           rk::left_move_l(kPhrase),
                           rk::store_left(pe),
                           rk::alt(rk::seq(rk::same_sync(pe, pl), rk::put_null(pe)), rk::seq())));
}

}  // namespace english_grammar

// The handlers of fixed expressions (the phrase-stress driver's chains).
int handle_matter(Rulix_This_Struct *self);
int handle_wait_a_minute(Rulix_This_Struct *self);
int handle_dont_feel_well(Rulix_This_Struct *self);
int handle_that_way(Rulix_This_Struct *self);
int handle_at_least(Rulix_This_Struct *self);
int handle_each_other(Rulix_This_Struct *self);
int handle_now_and_then(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right);
int find_an_if(Rulix_This_Struct *self, VarStruct *boundary);
int handle_this_one(Rulix_This_Struct *self);
int handle_phr_initial_funct_wds(Rulix_This_Struct *self, VarStruct *phrase_left);
int handle_phr_initial_wh(Rulix_This_Struct *self, VarStruct *phrase_left);

#endif
