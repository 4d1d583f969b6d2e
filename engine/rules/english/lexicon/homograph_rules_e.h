// The rule lists of buffet and invalid: a main reading against a default
// one, and an adjective read by the dialect against a noun. Private to
// homographs.cpp.
#ifndef ENGLISH_LEXICON_HOMOGRAPH_RULES_E_H
#define ENGLISH_LEXICON_HOMOGRAPH_RULES_E_H

#include <rules_english/lexicon.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_text.h>

#include "homograph_rules_b.h"

namespace homograph_rules_e {

using homograph_rules_b::Place;
using namespace english_word_classes;

// buffet: the striking's b H f x t (A, and the blow it gives) against the
// meal's b x f e (B). A verb, or a class test that reads one, takes the
// striking; so does the word before an object (buffet its hull, buffet
// the coast, buffet him) or after to, a verb each time. After a light
// verb and a (took a buffet), or after one, the blow, a noun. Otherwise
// the meal, unmarked. Each reading carries its own stress, 1 0 and 0 1:
// both are nouns, so no class test could stress them apart.
template <class Reading, class Readings>
auto buffetRules(const Place &c, Reading reading, const Readings &strike, const Readings &meal) {
    namespace C = english::L::homog_roots;
    using namespace rk;
    RuleGlobals &g = c.g;
    auto striking = [&](int category) {
        return seq(reading(strike),
                   put_i(&g.dict_stress_pattern, 10),
                   markOn(c.wl, c.wr, fld::word::category, category));
    };
    auto nextIs = [&](const Lit &l) { return seq(c.next(), exactly(c.nl, c.nr, c.t, l)); };
    // took, take, gave, give: a three-letter start, then the last letter.
    auto lightVerb = seq(
        scan_from(c.ql, kInp),
        alt(seq(lit(C::buffet_too), lit(C::buffet_k)),
            seq(alt(lit(C::buffet_tak), lit(C::buffet_gav), lit(C::buffet_giv)), lit(C::buffet_e))),
        scan_position(c.t),
        same_place(kInp, c.t, c.qr));
    return alt(
        seq(alt(seq(scan_from(c.wl, kWord), cat(wc::verb)),
                seq(call_ignoring(test_noun_verb, c.rl, c.rr), equal(&g.homog_pos, &g.pos_verb))),
            striking(wc::verb)),
        seq(alt(c.nextBegins(C::buffet_it),
                c.nextBegins(C::buffet_the),
                seq(c.prev(), scan_from(c.pl, kWord), sub(wsub::inf))),
            striking(wc::verb)),
        seq(same_place(kInp, c.rl, c.wl),
            c.prev(),
            alt(seq(exactly(c.pl, c.pr, c.t, C::buffet_a),
                    prevWord(c.pl, c.ql, c.qr, true),
                    lightVerb),
                exactly(c.pl, c.pr, c.t, C::buffet_one)),
            striking(wc::noun)),
        seq(alt(nextIs(C::buffet_him), nextIs(C::buffet_them)), striking(wc::verb)),
        seq(reading(meal), put_i(&g.dict_stress_pattern, 1)));
}

// invalid: the adjective's I n v A l x d (General American) or I n v A l I d
// (the other dialect) against the noun's I n v x l x d. The class test
// first; this very invalid at the sentence's end is the noun; a class the
// test found stays; before the nouns the adjective is said of (invalid
// input), or opening its sentence before a noun, the adjective; else the
// noun. The patterns count the root's three syllables from its first:
// the adjective 2 1 0 (in-VAL-id), the noun 1 0 0.
template <class Reading, class Readings>
auto invalidRules(const Place &c, Reading reading, const Readings &otherAdj, const Readings &adj,
                  const Readings &noun) {
    namespace C = english::L::homog_roots;
    using namespace rk;
    RuleGlobals &g = c.g;
    auto is = [&](VarStruct *pos) { return equal(&g.homog_pos, pos); };
    auto pos = [&](VarStruct *v) { return put(&g.homog_pos, v); };
    auto thisVeryAtEnd = seq(prevWord(c.wl, c.pl, c.pr, true),
                             scan_from(c.pl, kWord),
                             sub(wsub::very),
                             toPrev(c.pl, true),
                             cat(wc::dem),
                             same_place(kWord, c.wr, &g.sentence_last_word_end));
    auto saidOf = alt(c.nextBegins(C::invalid_argument),
                      c.nextBegins(C::invalid_input),
                      c.nextBegins(C::invalid_entr),
                      c.nextBegins(C::invalid_option),
                      c.nextBegins(C::invalid_password),
                      seq(same_position(c.wl, &g.sentence_start, kWord),
                          c.next(),
                          scan_from(c.nl, kWord),
                          cat(wc::noun)));
    return seq(call_ignoring(test_noun_adj, c.rl, c.rr),
               alt(seq(thisVeryAtEnd, pos(&g.pos_noun)),
                   is(&g.pos_noun),
                   is(&g.pos_adj),
                   seq(saidOf, pos(&g.pos_adj)),
                   pos(&g.pos_noun)),
               alt(seq(is(&g.pos_adj),
                       put_i(&g.dict_stress_pattern, 210),
                       alt(seq(equal(&g.current_dialect, &g.dialect_alt), reading(otherAdj)),
                           reading(adj))),
                   seq(reading(noun), put_i(&g.dict_stress_pattern, 100))));
}

}  // namespace homograph_rules_e

#endif
