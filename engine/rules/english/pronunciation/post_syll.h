// What the adjustments after the syllables read around a phone: its stress,
// the syllable that begins or ends at a sync and its stress value, the
// phone before or after a position, and the replacement of the phones
// between two syncs. Private to the pronunciation rules.
#ifndef ENGLISH_PRONUNCIATION_POST_SYLL_H
#define ENGLISH_PRONUNCIATION_POST_SYLL_H

#include <mandarin/engine_instance.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "chart_tests.h"
#include "english_literals.h"
#include "pronunciation_literals.h"

namespace english_rules {

namespace PS = pronunciation::L::postsyll;
namespace PRE = english::L::presyll;
namespace RV = english::L::reduced_vowels;

// The phone ahead: a vowel; with phone.stress s; unstressed or not.
inline auto vowelPhone() {
    return phoneClass(val::phone_class::vow);
}
inline auto consonantPhone() {
    return phoneClass(val::phone_class::con);
}
inline auto stressIs(int s) {
    return rk::field_is(kPhone, fld::phone::stress, s);
}
inline auto stressed() {
    return rk::no(stressIs(0));
}
inline auto voicedPhone() {
    return rk::field_is(kPhone, fld::phone::voicing, val::phone_voicing::voic);
}
// The phone ahead is one a flap may follow, and the scan passes it: a
// vowel, a glide or r. A pause is none: the stop after it begins a new
// stretch of speech.
inline auto sonorantPhone() {
    return rk::alt(
        rk::seq(rk::alt(vowelPhone(), phoneClass(val::phone_class::glide)), rk::pass_token()),
        rk::lit(PS::phone_r));
}
inline auto placeIs(int place) {
    return rk::field_is(kPhone, fld::phone::place_of_artic, place);
}

// The phone right of (left of) p: the scan stands on it.
inline auto phoneAfter(VarStruct *p) {
    return rk::scan_from(p, kPhone);
}
inline auto phoneBefore(VarStruct *p) {
    return rk::scan_left_from(p, kPhone);
}

// The syllable that begins at p (ends at p) has the stress value v; p is a
// syllable sync.
inline auto syllableFrom(VarStruct *p, int v) {
    return rk::seq(rk::is_sync(p, kSyll),
                   rk::scan_from(p, kSyll),
                   rk::field_is(kSyll, fld::syllable::name, v));
}
inline auto syllableTo(VarStruct *p, int v) {
    return rk::seq(rk::is_sync(p, kSyll),
                   rk::scan_left_from(p, kSyll),
                   rk::field_is(kSyll, fld::syllable::name, v));
}
inline auto syllableBoundary(VarStruct *p) {
    return rk::is_sync(p, kSyll);
}
inline auto morphBoundary(VarStruct *p) {
    return rk::is_sync(p, kMorph);
}

// The phones between a and b := the literal's.
inline auto replace_phones(VarStruct *a, VarStruct *b, const rk::Lit &with) {
    return rk::seq(rk::range(a, b), rk::insert(with));
}

// The phones between a and b := the flap, carrying the stop it stands for
// (ghost +t or +d).
inline auto flap_phones(VarStruct *a, VarStruct *b, int ghost) {
    return rk::seq(replace_phones(a, b, PS::F),
                   rk::range(a, b),
                   rk::mark(kPhone, fld::phone::diaph_ghost, ghost));
}

inline auto isGA(RuleGlobals &g) {
    return rk::equal(&g.current_dialect, &g.dialect_ga);
}

}  // namespace english_rules

#endif
