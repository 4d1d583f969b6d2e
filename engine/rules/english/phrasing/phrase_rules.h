// What the English phrasing rules ask of the current word W
// (word_left .. word_right) and its neighbours: a word's fields at a
// pointer that may be null (no such word), its spelling, the outcomes of a
// break rule. Private to phrasing/ and phrase_stress/.
#ifndef ENGLISH_PHRASING_PHRASE_RULES_H
#define ENGLISH_PHRASING_PHRASE_RULES_H

#include <rules_english/phrasing.h>
#include <rules_universal/phrasing_procs.h>
#include <rules_universal/procedures.h>

#include "../shared/word_class_rules.h"
#include "et_phr_literals.h"

namespace english_phrasing {

using namespace english_word_classes;

// The word names of a rule: W, its neighbours as the word pointers bound
// them, and where the phrase-stress walk goes on.
struct Words {
    RuleGlobals &g;
    VarStruct *wl() const { return &g.word_left; }
    VarStruct *wr() const { return &g.word_right; }
    VarStruct *p1l() const { return &g.prev1_left; }
    VarStruct *p1r() const { return &g.prev1_right; }
    VarStruct *p2l() const { return &g.prev2_left; }
    VarStruct *p2r() const { return &g.prev2_right; }
    VarStruct *p3l() const { return &g.prev3_left; }
    VarStruct *p3r() const { return &g.prev3_right; }
    VarStruct *n1l() const { return &g.next1_left; }
    VarStruct *n1r() const { return &g.next1_right; }
    VarStruct *n2l() const { return &g.next2_left; }
    VarStruct *n2r() const { return &g.next2_right; }
    VarStruct *found() const { return &g.found_word_ptr; }
};

// The word that begins at l (null: there is none, and the test fails)
// passes the tests e (cat(), sub(), ... on its token).
template <class... E>
auto at(VarStruct *l, E... e) {
    return rk::seq(rk::not_null(l), rk::scan_from(l, kWord), e...);
}
// The word l .. r is spelled exactly the literal (t: a work pointer).
inline auto spelled(VarStruct *l, VarStruct *r, VarStruct *t, const rk::Lit &lit) {
    return rk::seq(rk::not_null(l), exactly(l, r, t, lit));
}
// The word l .. r is spelled as one of the table's entries.
inline auto spelledOneOf(VarStruct *l, VarStruct *r, VarStruct *t, const rk::FirstMatch &f) {
    return rk::seq(rk::not_null(l),
                   rk::scan_from(l, kInp),
                   rk::first_match(f),
                   rk::scan_position(t),
                   rk::same_place(kInp, t, r));
}
// The word at l begins with the literal.
inline auto begins(VarStruct *l, const rk::Lit &lit) {
    return rk::seq(rk::not_null(l), rk::scan_from(l, kInp), rk::lit(lit));
}
// The word l .. r is a member of the set.
inline auto inSet(VarStruct *l, VarStruct *r, int set) {
    return rk::seq(rk::not_null(l), rk::not_null(r), member(l, r, set));
}
// The two words have the same category (a, b: work numbers).
inline auto sameCategory(VarStruct *l1, VarStruct *l2, VarStruct *a, VarStruct *b) {
    return rk::seq(rk::not_null(l1),
                   rk::not_null(l2),
                   rk::field_at(l1, kWord, fld::word::category, a),
                   rk::field_at(l2, kWord, fld::word::category, b),
                   rk::equal(a, b));
}

// The outcomes of a break rule: a priority, or no break (both succeed).
inline auto priority(RuleGlobals &g, int16_t n) {
    return rk::seq(rk::put_i(&g.break_priority, n), rk::succeed());
}
inline auto noBreak() {
    return rk::succeed();
}

}  // namespace english_phrasing

#endif
