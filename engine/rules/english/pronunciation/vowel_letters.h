// What the vowel-letter families add to the letter rules' elements
// (letter_rules.h): letters that are not vowels, a run of consonants to
// the root's start, the phones that end the family, the phone stream
// before the letter and the closing step. Private to pronunciation/.
#ifndef ENGLISH_PRONUNCIATION_VOWEL_LETTERS_H
#define ENGLISH_PRONUNCIATION_VOWEL_LETTERS_H

#include <mandarin/dict_numbers.h>
#include <rules_english/pronunciation.h>

#include "letter_rules.h"

namespace vowel_letters {

using english_letters::any_of;
using english_letters::consonant;
using english_letters::consonant_but;
using english_letters::kInp;
using english_letters::kMorph;
using english_letters::kPhone;
using english_letters::non_consonant;
using english_letters::Span;
using english_letters::vowel;
namespace st = dict_no::set;

// A letter that is not a vow letter (a con letter, w or y), passed.
inline auto notVow() {
    return rk::pass_without(kInp, fld::inp::letter_type, val::inp_letter_type::vow);
}
// A vow letter that is none of the given single letters, passed.
template <class... L>
auto vowBut(const L &...l) {
    return rk::seq(rk::no(rk::alt(rk::lit(l)...)), vowel());
}
// Only con letters (possibly none) between the scan and the root's start.
inline auto consToStart(const Span &s) {
    return rk::seq(rk::many(0, 254, consonant()), s.at_root_start());
}
// Some letter of the root left of the scan is not a con letter.
inline auto nonConLeft() {
    return rk::seq(rk::many(0, 254, consonant()), english_letters::non_consonant());
}
// Past any con letters (leftward), a vow letter.
inline auto vowPastCons() {
    return rk::seq(rk::many(0, 254, consonant()), vowel());
}
// The phones over the letter's span; the family ends with success. An
// insertion that fails makes the rule fail.
inline auto write(const Span &s, const rk::Lit &r) {
    return rk::seq(s.write(r), rk::succeed());
}
// The same, and then the variable := the value (set only once the
// phones are in).
inline auto writeSet(const Span &s, const rk::Lit &r, VarStruct *var, VarStruct *value) {
    return rk::seq(s.write(r), rk::put(var, value), rk::succeed());
}
// Ends the family with the letter silent.
inline auto silent() {
    return rk::succeed();
}
// The closing step: when no phone stands for the letter yet and the gate
// holds, the default over it; otherwise what the family does next.
template <class Gate, class Otherwise>
auto closing(const Span &s, const rk::Lit &r, Gate gate, Otherwise otherwise) {
    return rk::alt(rk::seq(rk::call(phone_inserted), rk::succeed()),
                   rk::seq(gate, s.write(r), rk::succeed()),
                   otherwise);
}
// The closing step of a family whose default is always written: a failed
// insertion fails the family.
inline auto closingAlways(const Span &s, const rk::Lit &r) {
    return closing(s, r, rk::seq(), rk::fail());
}
// The phone token just before letter_start (strict: none at the root's
// start) reads r; the scan goes on leftward in the phone stream.
inline auto phoneBefore(const Span &s, const rk::Lit &r) {
    return rk::seq(
        rk::in_stream(s.ls, kPhone), rk::scan_left_from_fenced(s.ls, kPhone), rk::lit(r));
}
// Only con phones left of the scan back to the root's start.
inline auto conPhonesToStart(const Span &s) {
    return rk::seq(
        rk::many(0, 254, rk::pass_with(kPhone, fld::phone::class_, val::phone_class::con)),
        rk::at_end(s.rs));
}

}  // namespace vowel_letters

#endif
