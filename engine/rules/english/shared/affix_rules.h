// What the suffix strippers and the spelling rules ask of the letters
// just left of a position: a letter passed, a vowel, a consonant, the
// letters n back, an ending that reads a literal. Read rightward from
// where the ending begins, so that a literal reads as it is spelled.
// Shared by every English layer that reads letters (the strippers, the
// affix dictionaries, the letter forms, the word classes).
#ifndef ENGLISH_SHARED_AFFIX_RULES_H
#define ENGLISH_SHARED_AFFIX_RULES_H

#include <mandarin/engine_instance.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_tokens.h>

namespace english_affix {

constexpr int kInp = stm::inp, kMorph = stm::morph, kWord = stm::word;

// A letter: a token with a letter type (vowel, consonant, glide).
inline auto letter() {
    return rk::pass_without(kInp, fld::inp::letter_type, val::inp_letter_type::undefined);
}
inline auto vowel() {
    return rk::pass_with(kInp, fld::inp::letter_type, val::inp_letter_type::vow);
}
inline auto consonant() {
    return rk::pass_with(kInp, fld::inp::letter_type, val::inp_letter_type::con);
}
inline auto glide() {
    return rk::pass_with(kInp, fld::inp::letter_type, val::inp_letter_type::glid);
}
// The letters from a to b are a member of the set.
inline auto inSpan(VarStruct *a, VarStruct *b, int set) {
    return rk::seq(rk::range(a, b), rk::in_set(set, kInp));
}
// x := the sync n letters left of `end` (the stripper's scope keeps the
// scan inside the root).
inline auto back(VarStruct *end, int n, VarStruct *x) {
    return rk::seq(rk::scan_left_from(end, kInp), rk::many(n, n, letter()), rk::scan_position(x));
}
// The letters from x up to `end` read l (t: where the reading stopped).
inline auto reads(VarStruct *x, VarStruct *end, VarStruct *t, const rk::Lit &l) {
    return rk::seq(
        rk::scan_from(x, kInp), rk::lit(l), rk::scan_position(t), rk::same_place(kInp, t, end));
}
// The letters before `end` read l; x := the sync where they begin.
inline auto ends(VarStruct *end, VarStruct *x, VarStruct *t, const rk::Lit &l) {
    return rk::seq(back(end, l.count, x), reads(x, end, t, l));
}
// The letter before `end` is a vowel (a consonant); the scan passes it.
inline auto vowelBefore(VarStruct *end) {
    return rk::seq(rk::scan_left_from(end, kInp), vowel());
}
inline auto consonantBefore(VarStruct *end) {
    return rk::seq(rk::scan_left_from(end, kInp), consonant());
}
// At least n letters lie between the morph's start and `at`: a scan that
// may not even leave `at` when it is a morph boundary.
inline auto lettersBefore(VarStruct *at, int n) {
    return rk::seq(rk::left_at(at), rk::scan_left_fenced(kInp), rk::many(n, n, letter()));
}
// The word token (word_start .. word_end) gets the value in the field.
inline auto markWord(RuleGlobals &g, int field, int value) {
    return rk::seq(rk::range(&g.word_start, &g.word_end), rk::mark(kWord, field, value));
}
// Direct stores, not undone by backtracking: the affix rules' flag variables.
inline auto flag(VarStruct *v, int16_t value) {
    return rk::put_i(v, value);
}

}  // namespace english_affix

#endif
