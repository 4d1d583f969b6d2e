// What the phrase-stress handlers of phrase_final.cpp and
// phrase_final_pronouns.cpp ask of the current word W and the words
// around it: the neighbours the driver bound, a level against a number,
// a level given through mark_word_stress, the ends of the phrase, two
// words spaced apart, the walk word by word. Private to phrase_stress/.
#ifndef ENGLISH_PHRASE_STRESS_PHRASE_FINAL_RULES_H
#define ENGLISH_PHRASE_STRESS_PHRASE_FINAL_RULES_H

#include <initializer_list>

#include "../phrasing/phrase_rules.h"
#include "et_pfin_literals.h"
#include "et_pstr_literals.h"
#include "phrase_stress_rules.h"

namespace english_phrase_final {

using namespace english_phrasing;
namespace it = val::inton_phr_type;

// The level of the word that begins at l against n (v: a work number);
// a missing word fails.
inline auto levelLt(VarStruct *l, VarStruct *v, int n) {
    return rk::seq(english_phrase_stress::levelAt(l, v), rk::is_lt(v, n));
}
inline auto levelLe(VarStruct *l, VarStruct *v, int n) {
    return rk::seq(english_phrase_stress::levelAt(l, v), rk::is_le(v, n));
}
inline auto levelGt(VarStruct *l, VarStruct *v, int n) {
    return rk::seq(english_phrase_stress::levelAt(l, v), rk::is_gt(v, n));
}
inline auto levelGe(VarStruct *l, VarStruct *v, int n) {
    return rk::seq(english_phrase_stress::levelAt(l, v), rk::is_ge(v, n));
}
inline auto levelEq(VarStruct *l, VarStruct *v, int n) {
    return rk::seq(english_phrase_stress::levelAt(l, v), rk::is_eq(v, n));
}

// The word that begins at l gets level n (a user's mark stays; s: a work
// number).
inline auto give(VarStruct *l, VarStruct *s, int16_t n) {
    return rk::seq(rk::put_i(s, n), english_phrase_stress::give(l, s));
}

// No word follows r inside the phrase (the strict start: a boundary at
// either end of the gap stops it), or none precedes l.
inline auto endsPhrase(VarStruct *r) {
    return rk::no(rk::seq(toNext(r, true), rk::pass_token()));
}
inline auto beginsPhrase(VarStruct *l) {
    return rk::no(rk::seq(toPrev(l, true), rk::pass_token()));
}

// Two neighbouring words (the right end of the first, the left end of the
// second) have a gap between them.
inline auto spaced(VarStruct *r, VarStruct *l) {
    return rk::no(rk::same_sync(r, l));
}

// The phrase that begins at pl (ends at pr) is of the type.
inline auto phraseType(VarStruct *pl, int type) {
    return rk::seq(rk::scan_from(pl, kPhrase), rk::field_is(kPhrase, fld::inton_phr::type, type));
}
inline auto phraseTypeBefore(VarStruct *pr, int type) {
    return rk::seq(rk::scan_left_from(pr, kPhrase),
                   rk::field_is(kPhrase, fld::inton_phr::type, type));
}

// The position t is a boundary of the phone stream, or a word boundary
// (a word the pipeline has not sounded yet has no phones; u: a work
// pointer).
inline auto soundBoundary(VarStruct *t, VarStruct *u) {
    return rk::alt(rk::seq(rk::set(u, t), rk::position_sync(u, kInp, stm::phone)),
                   rk::seq(rk::set(u, t), rk::position_sync(u, kInp, kWord)));
}
// The spelling just read ends at such a boundary.
inline auto atPhoneBoundary(VarStruct *t, VarStruct *u) {
    return rk::seq(rk::scan_position(t), soundBoundary(t, u));
}

// An auxiliary of the subcategories that is not a negated contraction.
inline auto auxNotNegated(std::initializer_list<int> subs) {
    return rk::seq(cat(wc::aux), subIn(subs), rk::no(contr(wk::negat)));
}

// Optionally, the word after x is such an auxiliary: x moves to its end
// (l, r: its ends).
inline auto optAuxAfter(VarStruct *x, VarStruct *l, VarStruct *r, std::initializer_list<int> subs) {
    return rk::opt(nextWord(x, l, r, true), at(l, auxNotNegated(subs)), rk::set(x, r));
}

}  // namespace english_phrase_final

#endif
