// What the o and u letter families test around their letter: the letters
// before and after it (inside the root, or reaching into the neighbouring
// morph where a rule allows), the root's edges and sets, and the letters
// a rule takes into its string. Private to the pronunciation rules.
#ifndef ENGLISH_PRONUNCIATION_VOWEL_CONTEXT_H
#define ENGLISH_PRONUNCIATION_VOWEL_CONTEXT_H

#include <mandarin/engine_instance.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_tokens.h>

#include "chart_tests.h"

namespace english_rules::vowels {

// The scan reads on from the letter's right edge / left edge; inside the
// root, or open: its first step may cross the morph boundary it starts on.
inline auto after(RuleGlobals &g) {
    return rk::scan_from_fenced(&g.letter_end, kInp);
}
inline auto afterOpen(RuleGlobals &g) {
    return rk::scan_from(&g.letter_end, kInp);
}
inline auto before(RuleGlobals &g) {
    return rk::scan_left_from_fenced(&g.letter_start, kInp);
}
inline auto beforeOpen(RuleGlobals &g) {
    return rk::scan_left_from(&g.letter_start, kInp);
}

// One letter of that type passed.
inline auto con() {
    return rk::pass_with(kInp, fld::inp::letter_type, val::inp_letter_type::con);
}
inline auto vow() {
    return rk::pass_with(kInp, fld::inp::letter_type, val::inp_letter_type::vow);
}
// A letter that is not of that type passed (a mark or digit counts too).
inline auto notCon() {
    return rk::pass_without(kInp, fld::inp::letter_type, val::inp_letter_type::con);
}
inline auto notVow() {
    return rk::pass_without(kInp, fld::inp::letter_type, val::inp_letter_type::vow);
}
inline auto anyLetter() {
    return rk::pass_token();
}
// One of the letters (each a one-letter literal), passed.
template <class... L>
auto oneOf(const L &...l) {
    return rk::alt(rk::lit(l)...);
}
// A con letter that is none of the letters, passed.
template <class... L>
auto conExcept(const L &...l) {
    return rk::seq(rk::not_ahead(rk::lit(l))..., con());
}
// The scan stands at the root's edge it faces (the fenced scans cannot
// pass it): the root end rightward, the root start leftward.
inline auto edge() {
    return rk::synch({kMorph});
}
inline auto notEdge() {
    return rk::not_ahead(edge());
}
// The root is a member of the set.
inline auto rootIn(RuleGlobals &g, int set) {
    return rk::seq(rk::range(&g.root_start, &g.root_end), rk::in_set(set, kInp));
}
// The letter begins the root.
inline auto firstOfRoot(RuleGlobals &g) {
    return rk::same_position(&g.letter_start, &g.root_start, kInp);
}
// The scan stands at the letter's left edge (after the letters read
// rightward from the root start).
inline auto atLetter(RuleGlobals &g, VarStruct *x) {
    return rk::seq(rk::scan_position(x), rk::same_position(x, &g.letter_start, kInp));
}
// The letters read so far join the letter: letter_end := the scan's place
// (undone when the rule then fails).
inline auto take(RuleGlobals &g, VarStruct *x) {
    return rk::seq(rk::scan_position(x), rk::set(&g.letter_end, x));
}
// The phones of the string over the letter and what it took.
inline auto write(RuleGlobals &g, const rk::Lit &phones) {
    return rk::seq(rk::range(&g.letter_start, &g.letter_end), rk::insert(phones));
}
// origin_language := the code (a plain store, never undone).
inline auto origin(RuleGlobals &g, VarStruct *code) {
    return rk::put(&g.origin_language, code);
}

}  // namespace english_rules::vowels

#endif
