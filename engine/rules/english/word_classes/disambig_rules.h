// What the disambiguation rules ask of the word being decided (W,
// word_left .. word_right) and of the neighbours the entry bound
// (prev1_left .. next2_right): a field of a bound word, a spelling, the
// readings they write. Private to word_classes/.
#ifndef ENGLISH_WORD_CLASSES_DISAMBIG_RULES_H
#define ENGLISH_WORD_CLASSES_DISAMBIG_RULES_H

#include <rules_universal/structure_procs.h>

#include "../shared/word_class_rules.h"

namespace english_word_classes {

// The word that begins at l (a bound neighbour: null fails) passes the
// tests; the scan stays before it.
template <class... Es>
auto wordAt(VarStruct *l, Es... es) {
    return rk::seq(rk::scan_from(l, kWord), es...);
}

struct Disambig {
    RuleGlobals &g;
    VarStruct *l, *r;
    explicit Disambig(RuleGlobals &gl) : g(gl), l(&gl.word_left), r(&gl.word_right) {}
    Disambig(RuleGlobals &gl, VarStruct *left, VarStruct *right) : g(gl), l(left), r(right) {}

    auto pass2() const { return rk::is_eq(&g.disambig_pass, 2); }
    auto pass1() const { return rk::is_ne(&g.disambig_pass, 2); }
    // W's own fields.
    template <class... Es>
    auto own(Es... es) const {
        return wordAt(l, es...);
    }
    auto set(int field, int v) const { return markOn(l, r, field, v); }
    auto category(int v) const { return set(fld::word::category, v); }
    auto subcat(int v) const { return set(fld::word::subcat, v); }
    auto number(int v) const { return set(fld::word::number, v); }
    // stress n: through mark_word_stress, which keeps a user's mark;
    // level(n): written over it.
    auto stress(VarStruct *s, int n) const {
        return rk::seq(rk::put_i(s, n), rk::call_ignoring(mark_word_stress, l, s));
    }
    auto level(int n) const { return set(fld::word::stress_level, n); }
    // At a boundary of inton_phr or of the phrase being processed (the
    // major phrase whose words are disambiguated).
    auto beginsPhrase(VarStruct *at, VarStruct *t) const {
        return rk::alt(atBoundary(at, t), rk::same_position(at, &g.word_scan_start, kWord));
    }
    auto endsPhrase(VarStruct *at, VarStruct *t) const {
        return rk::alt(atBoundary(at, t), rk::same_position(at, &g.major_phrase_end, kWord));
    }
    // The phrase being processed begins (ends) at `at` across gaps only.
    auto processedStart(VarStruct *at) const {
        return rk::same_position(at, &g.word_scan_start, kWord);
    }
    auto processedEnd(VarStruct *at) const {
        return rk::same_position(at, &g.major_phrase_end, kWord);
    }
};

}  // namespace english_word_classes

#endif
