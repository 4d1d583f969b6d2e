// What the syllable and stress rules test on the token ahead of the scan:
// a phone's class or manner, a morph's name, a letter's type (the scan
// stays). Private to the pronunciation rules.
#ifndef ENGLISH_PRONUNCIATION_CHART_TESTS_H
#define ENGLISH_PRONUNCIATION_CHART_TESTS_H

#include <mandarin/engine_instance.h>
#include <rulix/rulekit_elems.h>

namespace english_rules {

constexpr int kInp = stm::inp;
constexpr int kPhone = stm::phone;
constexpr int kMorph = stm::morph;
constexpr int kSyll = stm::syllable;
constexpr int kWord = stm::word;

inline auto phoneClass(int c) {
    return rk::field_is(kPhone, fld::phone::class_, c);
}
inline auto manner(int m) {
    return rk::field_is(kPhone, fld::phone::manner_of_artic, m);
}
inline auto morphName(int n) {
    return rk::field_is(kMorph, fld::morph::name, n);
}
inline auto letterType(int t) {
    return rk::field_is(kInp, fld::inp::letter_type, t);
}

}  // namespace english_rules

#endif
