// Two homograph roots read by rule lists of their own, first rule that
// holds deciding:
// - contrast: the noun after the, and before -y (contrasty keeps the
//   noun's a); the verb before -ed; else the class test. The verb stressed
//   on its last syllable, the noun first with a secondary;
// - live: the adjective's l Y v in alive, lively, livestock, their lives,
//   live wire, live from New York, is live, live animals, played live
//   music, a live show; the verb's l I v
//   inside a longer word (outlive, lived, living, liver), after who at an
//   ending (people who live.); then the word's class and the class tests.
//   Its word is marked by the reading chosen.
// Included by homographs.cpp alone: the rules read its procedure's
// pointers.
#ifndef RULES_ENGLISH_HOMOGRAPH_RULES_A_H
#define RULES_ENGLISH_HOMOGRAPH_RULES_A_H

#include <rules_english/lexicon.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_scan.h>

#include "../shared/word_class_rules.h"
#include "engdict_actions.h"
#include "engdict_literals.h"
#include "english_literals.h"

namespace homog_rules_a {

// Each root's readings in its rule list's order, the verb first for
// contrast, the adjective first for live (both the row's second reading).
template <int N>
struct Readings {
    const rk::Lit *contrastVerb[N];
    const rk::Lit *contrastNoun[N];
    const rk::Lit *liveAdj[N];
    const rk::Lit *liveVerb[N];
};

#define HOMOG_A_CONTRAST(d, n) \
    t.contrastVerb[n] = &engdict::L::d::B##n, t.contrastNoun[n] = &engdict::L::d::A##n;
#define HOMOG_A_LIVE(d, n) \
    t.liveAdj[n] = &engdict::L::d::B##n, t.liveVerb[n] = &engdict::L::d::A##n;
constexpr Readings<HOMOG_ROOTS_ACTIONS> rootReadings() {
    Readings<HOMOG_ROOTS_ACTIONS> t{};
    HOMOG_ROOTS_CONTRAST(HOMOG_A_CONTRAST)
    HOMOG_ROOTS_LIVE(HOMOG_A_LIVE)
    return t;
}
#undef HOMOG_A_CONTRAST
#undef HOMOG_A_LIVE
constexpr auto kReadings = rootReadings();

// The procedure's pointers: the root rl..rr in its word wl..wr, the word
// before (pl..pr) and after (nl..nr), the one after that (ql..qr), and
// scratch places x, y, z, t.
struct Places {
    RuleGlobals &g;
    VarStruct *rl, *rr, *wl, *wr, *pl, *pr, *nl, *nr, *ql, *qr, *x, *y, *z, *t;
};

// The rule lists, tried before the other kinds; `reading` inserts one of
// an action's readings over the root.
template <class Reading>
auto named(const Places &s, Reading reading) {
    using namespace rk;
    using namespace english_word_classes;
    namespace C = english::L::homog_roots;
    const auto &r = kReadings;
    RuleGlobals &g = s.g;
    auto is = [&](VarStruct *pos) { return equal(&g.homog_pos, pos); };
    auto after = [&](const Lit &l) { return seq(scan_from(s.rr, kInp), lit(l)); };
    auto own = [&](std::initializer_list<int> cats) {
        return seq(scan_from(s.wl, kWord), catIn(cats));
    };
    auto rootEnds = [&] { return same_place(kInp, s.rr, s.wr); };
    // The root and an s make the word, the root standing at its start.
    auto rootAndS = [&] {
        return seq(same_place(kInp, s.rl, s.wl),
                   scan_from(s.rr, kInp),
                   lit(C::plural_s),
                   scan_position(s.t),
                   same_place(kInp, s.t, s.wr));
    };
    auto wholeOrS = [&] { return alt(seq(same_place(kInp, s.rl, s.wl), rootEnds()), rootAndS()); };
    auto prevIs = [&](auto spelled) { return seq(prevWord(s.wl, s.pl, s.pr, true), spelled); };
    auto prevReads = [&](const Lit &l) { return exactly(s.pl, s.pr, s.t, l); };
    auto next = [&] { return nextWord(s.wr, s.nl, s.nr, true); };
    auto number = [&](int v) { return markOn(s.wl, s.wr, fld::word::number, v); };
    auto category = [&](int v) { return markOn(s.wl, s.wr, fld::word::category, v); };
    auto caseIs = [](int c) { return field_is(kInp, fld::inp::letcase, c); };
    auto upperLower = [&] {
        return seq(caseIs(val::inp_letcase::upper),
                   english_affix::letter(),
                   caseIs(val::inp_letcase::lower));
    };
    // The next word, with an s, an e and an s dropped from its end or not,
    // is an animal (live animals, live foxes).
    auto nextAnimal = [&] {
        auto in = [&](VarStruct *end) { return member(s.nl, end, st::animal1); };
        return seq(
            next(),
            alt(in(s.nr),
                seq(endsWith(s.nr, s.x, s.t, C::plural_s),
                    alt(in(s.x),
                        seq(endsWith(s.x, s.y, s.t, C::live_e),
                            alt(in(s.y), seq(endsWith(s.y, s.z, s.t, C::plural_s), in(s.z))))))));
    };
    auto phonesTo = [&](const Lit &l) { return seq(scan_from(s.rl, stm::phone), lit(l)); };
    auto liveMarks = [&] {
        return opt(
            wholeOrS(),
            alt(seq(phonesTo(C::live_lives), category(wc::noun), number(wn::sg)),
                seq(phonesTo(C::live_adj), category(wc::adj), number(wn::nonapp)),
                seq(endsWith(s.wr, s.x, s.t, C::plural_s), category(wc::verb), number(wn::sg)),
                prevIs(seq(scan_from(s.pl, kWord), sub(wsub::inf))),
                seq(category(wc::verb), number(wn::ambig))));
    };
    auto adj = [&] { return reading(r.liveAdj); };
    auto verb = [&] { return reading(r.liveVerb); };
    auto live =
        seq(alt(seq(endsWith(s.rl, s.x, s.t, C::live_a), same_place(kInp, s.x, s.wl), adj()),
                seq(no(same_place(kInp, s.rl, s.wl)), verb()),
                seq(after(C::live_ly), adj()),
                seq(scan_from(s.rr, kInp), opt(english_affix::letter()), lit(C::live_stock), adj()),
                seq(rootAndS(),
                    prevIs(alt(prevReads(C::live_my),
                               prevReads(C::live_his),
                               prevReads(C::live_her),
                               prevReads(C::live_its),
                               prevReads(C::live_our),
                               prevReads(C::live_your),
                               prevReads(C::live_their),
                               prevReads(C::live_whose))),
                    adj()),
                seq(no(seq(scan_from(s.wl, kInp),
                           lit(C::live_live),
                           opt(lit(C::plural_s)),
                           scan_position(s.t),
                           same_place(kInp, s.t, s.wr))),
                    verb()),
                seq(rootEnds(),
                    next(),
                    scan_from(s.nl, kInp),
                    alt(lit(C::live_wire), lit(C::live_concert), lit(C::live_audience)),
                    adj()),
                // The position is the word's own start: who right before it.
                seq(rootEnds(), prevIs(prevReads(C::live_who)), atBoundary(s.wr, s.t), verb()),
                seq(rootEnds(),
                    next(),
                    exactly(s.nl, s.nr, s.t, C::live_from),
                    nextWord(s.nr, s.ql, s.qr, true),
                    scan_from(s.ql, kInp),
                    alt(lit(C::live_the), upperLower()),
                    adj()),
                seq(toPrev(s.wl, true), skipAdvNot(), sub(wsub::be), adj()),
                seq(rootEnds(), nextAnimal(), adj()),
                // Between a verb or a determiner and a noun it says how the
                // noun is (played live music, a live show), whatever class it
                // was given.
                // (After a determiner the word after is the noun whatever
                // class it was given.)
                seq(rootEnds(),
                    prevWord(s.wl, s.pl, s.pr, true),
                    next(),
                    alt(seq(scan_from(s.pl, kWord),
                            cat(wc::verb),
                            scan_from(s.nl, kWord),
                            catIn({wc::noun, wc::noun_verb})),
                        seq(scan_from(s.pl, kWord),
                            cat(wc::det),
                            scan_from(s.nl, kWord),
                            catIn({wc::noun, wc::noun_verb, wc::verb}))),
                    adj()),
                seq(own({wc::verb}), verb()),
                seq(own({wc::noun, wc::adj}), adj()),
                seq(rootAndS(),
                    call_ignoring(test_noun_verb, s.rl, s.rr),
                    alt(seq(is(&g.pos_noun), adj()), verb())),
                seq(call_ignoring(test_verb_adj, s.rl, s.rr), is(&g.pos_adj), adj()),
                verb()),
            liveMarks());
    auto contrast =
        seq(call_ignoring(test_noun_verb, s.rl, s.rr),
            opt(alt(seq(prevIs(prevReads(C::contrast_the)), put(&g.homog_pos, &g.pos_noun)),
                    seq(after(C::contrast_y), put(&g.homog_pos, &g.pos_noun)),
                    seq(after(C::contrast_ed), put(&g.homog_pos, &g.pos_verb)))),
            alt(seq(is(&g.pos_verb), reading(r.contrastVerb), put_i(&g.dict_stress_pattern, 1)),
                seq(reading(r.contrastNoun), put_i(&g.dict_stress_pattern, 12))));
    return alt(seq(has_action_literal(r.liveAdj), live),
               seq(has_action_literal(r.contrastVerb), contrast));
}

}  // namespace homog_rules_a

#endif
