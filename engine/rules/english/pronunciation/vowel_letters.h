// What the vowel-letter families ask of the letters around the one they
// sound out: reads rightward from letter_end and leftward from
// letter_start (strict: inside the root; open: a first step across the
// root's boundary), the root's edges, the letters a rule takes, a word set
// of the whole root, and the insertion that ends the family. Private to
// pronunciation/.
#ifndef ENGLISH_PRONUNCIATION_VOWEL_LETTERS_H
#define ENGLISH_PRONUNCIATION_VOWEL_LETTERS_H

#include <mandarin/engine_instance.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_tokens.h>

#include <rules_english/procedures.h>

#include "chart_tests.h"

namespace vowel_letters {

using english_rules::kInp;
using english_rules::kMorph;
using english_rules::kPhone;

// A letter of a type passed: con, vow, or anything but con / vow (a glide
// letter, w or y, is neither).
inline auto con() {
    return rk::pass_with(kInp, fld::inp::letter_type, val::inp_letter_type::con);
}
inline auto vow() {
    return rk::pass_with(kInp, fld::inp::letter_type, val::inp_letter_type::vow);
}
inline auto notCon() {
    return rk::pass_without(kInp, fld::inp::letter_type, val::inp_letter_type::con);
}
inline auto notVow() {
    return rk::pass_without(kInp, fld::inp::letter_type, val::inp_letter_type::vow);
}
// A con letter that is none of the given single letters.
template <class... L>
auto conBut(const L &...l) {
    return rk::seq(rk::no(rk::alt(rk::lit(l)...)), con());
}
template <class... L>
auto vowBut(const L &...l) {
    return rk::seq(rk::no(rk::alt(rk::lit(l)...)), vow());
}
// One of the given literals, read in the scan's direction (single letters,
// or patterns read rightward).
template <class... L>
auto anyOf(const L &...l) {
    return rk::alt(rk::lit(l)...);
}

// Where the reads start.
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
// The scan stands at the root's end / start.
inline auto rootEnd(RuleGlobals &g) {
    return rk::at_end(&g.root_end);
}
inline auto rootStart(RuleGlobals &g) {
    return rk::at_end(&g.root_start);
}
// A leftward read of a pattern of several letters: the patterns are
// written as spelled, so the letters are counted back and read rightward
// (x: where they begin; the leftward scan goes on from there).
inline auto leftLit(const rk::Lit &l, VarStruct *x) {
    return rk::seq(rk::many(l.count, l.count, rk::pass_token()),
                   rk::scan_position(x),
                   rk::scan_from(x, kInp),
                   rk::lit(l),
                   rk::scan_left_from_fenced(x, kInp));
}
// The letters read so far are taken: letter_end moves after them.
inline auto take(RuleGlobals &g, VarStruct *x) {
    return rk::seq(rk::scan_position(x), rk::set(&g.letter_end, x));
}
// The whole root is a member of the set.
inline auto rootIn(RuleGlobals &g, int set) {
    return rk::seq(rk::range(&g.root_start, &g.root_end), rk::in_set(set, kInp));
}
// Only con letters (possibly none) between the scan and the root's start.
inline auto consToStart(RuleGlobals &g) {
    return rk::seq(rk::many(0, 254, con()), rootStart(g));
}
// Some letter of the root left of the scan is not a con letter.
inline auto nonConLeft() {
    return rk::seq(rk::many(0, 254, con()), notCon());
}
// Past any con letters (leftward), a vow letter.
inline auto vowPastCons() {
    return rk::seq(rk::many(0, 254, con()), vow());
}
// The phones over the letter's span (letter_start .. letter_end); the
// family ends with success. An insertion that fails makes the rule fail.
inline auto write(RuleGlobals &g, const rk::Lit &r) {
    return rk::seq(rk::range(&g.letter_start, &g.letter_end), rk::insert(r), rk::succeed());
}
// The same, and then the variable := the value (set only once the
// phones are in).
inline auto writeSet(RuleGlobals &g, const rk::Lit &r, VarStruct *var, VarStruct *value) {
    return rk::seq(rk::range(&g.letter_start, &g.letter_end),
                   rk::insert(r),
                   rk::put(var, value),
                   rk::succeed());
}
// The closing step: when no phone stands for the letter yet and the gate
// holds, the default over it; otherwise what the family does next.
template <class Gate, class Otherwise>
auto closing(RuleGlobals &g, const rk::Lit &r, Gate gate, Otherwise otherwise) {
    return rk::alt(
        rk::seq(rk::call(phone_inserted), rk::succeed()),
        rk::seq(gate, rk::range(&g.letter_start, &g.letter_end), rk::insert(r), rk::succeed()),
        otherwise);
}
// Ends the family with the letter silent.
inline auto silent() {
    return rk::succeed();
}
// The phone token just before letter_start (strict: none at the root's
// start) reads r; the scan goes on leftward in the phone stream.
inline auto phoneBefore(RuleGlobals &g, const rk::Lit &r) {
    return rk::seq(rk::in_stream(&g.letter_start, kPhone),
                   rk::scan_left_from_fenced(&g.letter_start, kPhone),
                   rk::lit(r));
}
// Only con phones left of the scan back to the root's start.
inline auto conPhonesToStart(RuleGlobals &g) {
    return rk::seq(
        rk::many(0, 254, rk::pass_with(kPhone, fld::phone::class_, val::phone_class::con)),
        rk::at_end(&g.root_start));
}

}  // namespace vowel_letters

#endif
