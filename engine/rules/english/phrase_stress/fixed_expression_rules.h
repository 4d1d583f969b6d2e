// What the phrase-stress handlers of fixed expressions ask beyond a
// word's fields and level: the letters from a position (several literals
// in a row), a word's end after them, the type of the phrase that ends at
// a position, the end of the phrase before. Private to phrase_stress/.
#ifndef ENGLISH_PHRASE_STRESS_FIXED_EXPRESSION_RULES_H
#define ENGLISH_PHRASE_STRESS_FIXED_EXPRESSION_RULES_H

#include "phrase_stress_rules.h"

namespace english_phrase_stress {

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

}  // namespace english_phrase_stress

#endif
