// The homograph roots read by their capital, the dialect, their letters or
// their standing alone in a phrase rather than by their class first. Each
// kind's first reading is its marked one (the town's Reading, the noun's
// separately, the exclamation Perfect!), the second the verb's.
#ifndef ENGLISH_LEXICON_HOMOGRAPH_RULES_C_H
#define ENGLISH_LEXICON_HOMOGRAPH_RULES_C_H

#include <rules_english/lexicon.h>
#include <rulix/rulekit_actlit.h>
#include <rulix/rulekit_scan.h>

#include "../shared/word_class_rules.h"
#include "english_literals.h"

namespace homograph_c {

namespace lc = val::inp_letcase;

// The readings of these kinds, by action (null where the action is of
// another kind).
template <int N>
struct MarkedReadings {
    const rk::Lit *capital[N];
    const rk::Lit *dialect[N];
    const rk::Lit *letter[N];
    const rk::Lit *interj[N];
};

// The pointers the kinds read: the root rl..rr in its word wl..wr, and a
// scratch pointer t.
struct Around {
    RuleGlobals &g;
    VarStruct *rl, *rr, *wl, *wr, *t;
};

// reading(first) and reading(second) insert the kind's two readings over
// the root; a kind whose own test does not decide fails, and the class
// test then reads it (dialect, letter, interjection; a capital's kind has
// no class test and takes its second reading).
template <int N, class Reading>
auto markedKinds(const Around &a, const MarkedReadings<N> &k, const rk::Lit *const (&second)[N],
                 Reading reading) {
    using namespace rk;
    using namespace english_word_classes;
    namespace C = english::L::homog_roots_c;
    // A capital followed by a lower-case letter, not where the sentence
    // begins (Reading, but a sentence's first Reading is any reading).
    auto capital = seq(no(same_position(a.wl, &a.g.sentence_start, kWord)),
                       scan_from(a.rl, kInp),
                       pass_with(kInp, fld::inp::letcase, lc::upper),
                       field_is(kInp, fld::inp::letcase, lc::lower));
    // The letters after the root reach the word's end.
    auto toEnd = [&](const Lit &l) {
        return seq(scan_from(a.rr, kInp), lit(l), scan_position(a.t), same_place(kInp, a.t, a.wr));
    };
    // The word is its phrase on its own (Perfect!, not Perfectly!): the
    // root is the whole word.
    auto alone = seq(same_place(kInp, a.rr, a.wr), atBoundary(a.wl, a.t), atBoundary(a.wr, a.t));
    return alt(
        seq(has_action_literal(k.capital), alt(seq(capital, reading(k.capital)), reading(second))),
        // Outside General American the rules read it; there the class
        // test does.
        seq(has_action_literal(k.dialect), no(equal(&a.g.current_dialect, &a.g.dialect_ga))),
        seq(has_action_literal(k.letter),
            alt(toEnd(C::letter_ly), toEnd(C::letter_ness)),
            reading(k.letter)),
        seq(has_action_literal(k.interj),
            alone,
            reading(k.interj),
            markOn(a.wl, a.wr, fld::word::category, wc::interj),
            markOn(a.wl, a.wr, fld::word::number, wn::nonapp)));
}

}  // namespace homograph_c

#endif
