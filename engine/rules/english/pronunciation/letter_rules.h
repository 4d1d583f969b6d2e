// What every letter-rule family reads and does: the current letter
// (letter_start .. letter_end) inside the root (root_start .. root_end),
// the letters after and before it by a strict scan (never off a morph
// boundary) or an open one (its first step may cross the boundary it
// starts on), the root's two ends, taking letters, writing phones.
// Private to the pronunciation rules.
#ifndef ENGLISH_PRONUNCIATION_LETTER_RULES_H
#define ENGLISH_PRONUNCIATION_LETTER_RULES_H

#include <mandarin/engine_instance.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "pronunciation_literals.h"

namespace english_letters {

constexpr int kInp = stm::inp, kPhone = stm::phone, kMorph = stm::morph, kWord = stm::word;
namespace LT = pronunciation::L::letters;

// The shared positions of the letter loop.
struct Span {
    VarStruct *ls, *le, *rs, *re;
    RuleGlobals &g;
    explicit Span(Rulix_This_Struct *self) : Span(*ruleGlobals(self)) {}
    explicit Span(RuleGlobals &gl)
        : ls(&gl.letter_start), le(&gl.letter_end), rs(&gl.root_start), re(&gl.root_end), g(gl) {}

    // Scans from the letter's end (after) and start (before).
    auto after() const { return rk::scan_from_fenced(le, kInp); }
    auto after_open() const { return rk::scan_from(le, kInp); }
    auto before() const { return rk::scan_left_from_fenced(ls, kInp); }
    auto before_open() const { return rk::scan_left_from(ls, kInp); }
    // The scan stands at the root's end (start); it stays.
    auto at_root_end() const { return rk::at_end(re); }
    auto at_root_start() const { return rk::at_end(rs); }
    // The letter begins the root / letter_end is the root's end.
    auto begins_root() const { return rk::seq(before(), at_root_start()); }
    auto ends_root() const { return rk::seq(after(), at_root_end()); }
    // Take the letters the scan passed: letter_end := the scan's place
    // (undone when the rule fails).
    auto take() const { return rk::scan_position(le); }
    // The phones stand for letter_start .. letter_end.
    auto write(const rk::Lit &phones) const {
        return rk::seq(rk::range(ls, le), rk::insert(phones));
    }
    // The whole root is a member of set dictionary n.
    auto root_in(int n) const { return rk::seq(rk::range(rs, re), rk::in_set(n, kInp)); }
    // A rule variable against a language code.
    auto origin_is(VarStruct *code) const { return rk::equal(&g.origin_language, code); }
    auto set_origin(VarStruct *code) const { return rk::put(&g.origin_language, code); }
};

// Letters by their type; each passes the letter.
inline auto vowel() {
    return rk::pass_with(kInp, fld::inp::letter_type, val::inp_letter_type::vow);
}
inline auto consonant() {
    return rk::pass_with(kInp, fld::inp::letter_type, val::inp_letter_type::con);
}
inline auto letter() {
    return rk::pass_without(kInp, fld::inp::letter_type, val::inp_letter_type::undefined);
}
// A consonant letter and the same letter again, passed (first and second
// are two of the caller's locals).
inline auto doubled_consonant(rk::Short &first, rk::Short &second) {
    return rk::seq(
        rk::field_is(kInp, fld::inp::letter_type, val::inp_letter_type::con),
        rk::read_field(kInp, fld::inp::name, first),
        rk::pass_token(),
        rk::read_field(kInp, fld::inp::name, second),
        rk::when_on(
            [](VarStruct *a, VarStruct *b) { return a->sval == b->sval; }, first.v(), second.v()),
        rk::pass_token());
}
// A letter that is not a consonant (a vowel, y or w), passed.
inline auto non_consonant() {
    return rk::seq(rk::no(rk::field_is(kInp, fld::inp::letter_type, val::inp_letter_type::con)),
                   letter());
}
// A letter that is not a vowel (a consonant, y or w), passed.
inline auto non_vowel() {
    return rk::seq(rk::no(rk::field_is(kInp, fld::inp::letter_type, val::inp_letter_type::vow)),
                   letter());
}
// A consonant that is none of the given one-letter literals, passed.
template <class... L>
auto consonant_but(const L &...ls) {
    return rk::seq(rk::no(rk::alt(rk::lit(ls)...)), consonant());
}
// One of the given literals, the first that matches.
template <class... L>
auto any_of(const L &...ls) {
    return rk::alt(rk::lit(ls)...);
}
// Any run of letters (shortest first), as "any letters followed by".
inline auto any_letters() {
    return rk::many(0, 254, letter());
}

// Some vowel letter of the root stands before the letter (strict scan).
inline auto vowelBefore(const Span &s) {
    return rk::seq(s.before(), any_letters(), vowel());
}

}  // namespace english_letters

#endif
