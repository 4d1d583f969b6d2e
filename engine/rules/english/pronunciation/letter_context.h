// What the l to z consonant families read beyond the common span
// (letter_rules.h): a vowel anywhere earlier in the root, a root whose
// letters before the current one are all consonants, a letter named by its
// symbol. Private to the pronunciation rules.
#ifndef ENGLISH_PRONUNCIATION_LETTER_CONTEXT_H
#define ENGLISH_PRONUNCIATION_LETTER_CONTEXT_H

#include "letter_rules.h"

namespace english_letters {

// The letter is the one of this symbol (the rules name a few letters by
// their symbol rather than by a literal), passed.
inline auto named(int symbol) {
    return rk::sym(kInp, symbol);
}
// Some letter of the root before the current one is a vowel.
inline auto vowel_earlier(const Span &s) {
    return rk::seq(s.before(), any_letters(), vowel());
}
// Every letter of the root before the current one is no vowel, and there
// is at least one.
inline auto only_non_vowels_before(const Span &s) {
    return rk::seq(s.before(), rk::many(1, 254, non_vowel()), s.at_root_start());
}
// The current letter and those after it, its own first (open: the first
// step reads the letter even where it begins the root).
inline auto from_letter(const Span &s) {
    return rk::scan_from(s.ls, kInp);
}

}  // namespace english_letters

#endif
