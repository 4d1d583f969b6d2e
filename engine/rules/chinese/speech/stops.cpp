// Chinese stop targets: the procedures of _p, _b, _t, _d, _T, _D, _q, _j,
// _k and _g. Each sets its base targets, calls its place procedure, runs
// its context chains over the neighbouring phones, then sets its burst and
// the aspiration after it and applies the voice rules.
#include "consonant_targets.h"

using namespace chicons;

namespace {

// A voiced stop's closure: the voice bar.
auto voice_bar(RuleGlobals &g) {
    // Yields one step for the caller's run. The chain stops at voic() when the phone is voiceless,
    // so do_voice_bar is then not called, and its own result is ignored when it is.
    return test(self_phone(g), voic(), call_ignoring(do_voice_bar));
}

}  // namespace

// The step from 50 to 60 in burst_AF for a female voice is added, not set, so it must come after
// the burst is put. Aspiration is 45, or 50 before lit2.
int chi_ph_p(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(
        action(on(g, 1, 300), call_ignoring(chi_labial_vals)),
        test(next(g),
             alt(seq(lit(L::lit1), fm(g, 2, 800, 800)),
                 seq(lit(L::p_y), fm(g, 2, 1700, 1700)),
                 seq(alt(lit(L::lit2), lit(L::lit3)), fm(g, 2, 1200, 1200)))),
        action(put_i(&g.burst_AF, 50), put_i(&g.burst_AB, 70), put_i(&g.aspiration_amp, 45)),
        test(next(g), lit(L::lit2), put_i(&g.aspiration_amp, 50)),
        test(female(g), add(&g.burst_AF, 10)),
        action(succeed()));
}

// The following phone is tried after the preceding one and wins where both set target 2: after
// lit4 it is 1550, but 700 if lit2 follows. Contexts that match nothing keep the place values,
// with target 1 at 200.
int chi_ph_b(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(
        action(on(g, 1, 200), call_ignoring(chi_labial_vals)),
        test(prev(g), lit(L::lit4), fm(g, 2, 1550, 1550)),
        test(next(g),
             alt(seq(lit(L::lit2), on(g, 2, 700), off(g, 2, -1)),
                 seq(lit(L::lit5), on(g, 1, 550), fm(g, 2, 1350, 1350), fm(g, 3, 2600, 2600)),
                 seq(lit(L::lit3), on(g, 2, 1500)),
                 seq(lit(L::lit6), on(g, 2, 800), on(g, 3, 2700)),
                 seq(lit(L::p_y), on(g, 2, 2000), off(g, 2, -2)))),
        action(put_i(&g.burst_AF, 56), put_i(&g.burst_AB, 70)),
        test(next(g), at_back(backness::front), put_i(&g.burst_AF, 55)),
        voice_bar(g),
        action(succeed()));
}

// Sets all five targets itself, with no place procedure. The 8k case lowers target 5 from 4300 to
// 3700.
int chi_ph_t(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Before _s, burst_AF is 48 and aspiration is set here only when lit8 follows the _s.
    // Elsewhere burst_AF is 50 before pair1 and 55 otherwise, with aspiration 40. The female step
    // subtracts 5 from the value already there, so 40 becomes 35, and it has to stay last.
    return p.run(
        action(on(g, 1, 300), on(g, 2, 1800), on(g, 3, 2600), on(g, 4, 3500), on(g, 5, 4300)),
        test(at_8k(g), on(g, 5, 3700)),
        test(next(g),
             alt(seq(lit(L::pair1), on(g, 2, 1200), on(g, 4, 4000)),
                 seq(lit(L::lit7), on(g, 2, 1450)),
                 seq(lit(L::p_y), on(g, 2, 2100)))),
        // Before _s (the affricate c) the release is the fricative's.
        test(alt(
            seq(next(g),
                lit(L::p_s),
                put_i(&g.burst_AF, 48),
                opt(next2(g), lit(L::lit8), put_i(&g.aspiration_amp, 48))),
            seq(alt(seq(next(g), lit(L::pair1), put_i(&g.burst_AF, 50)), put_i(&g.burst_AF, 55)),
                put_i(&g.aspiration_amp, 40)))),
        action(put_i(&g.burst_A5F, 55)),
        test(next(g), lit(L::p_w), put_i(&g.burst_A5F, 50)),
        test(female(g), add(&g.aspiration_amp, -5)),
        action(succeed()));
}

// Like _t, it needs no place procedure. A literal inside opt is read on from the one before it, so
// lit4 is the phone after _w: _w alone gives target 2 at 1600, and _w then lit4 also puts target 3
// at 2300. Failing the opt keeps the outer values.
int chi_ph_d(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(
        action(on(g, 1, 200), on(g, 2, 1800), on(g, 3, 2600), on(g, 4, 4000), on(g, 5, 4300)),
        test(at_8k(g), on(g, 4, 3500), on(g, 5, 3700)),
        test(next(g),
             alt(seq(lit(L::lit9), on(g, 2, 1600)),
                 seq(lit(L::p_w), on(g, 2, 1600), opt(lit(L::lit4), on(g, 3, 2300))),
                 seq(lit(L::lit2), fm(g, 2, 1850, 1850)),
                 seq(lit(L::p_z),
                     on(g, 2, 1700),
                     off(g, 2, -2),
                     on(g, 4, 3600),
                     on(g, 5, 4100),
                     opt(lit(L::lit10), on(g, 2, 1600))),
                 seq(lit(L::lit11), on(g, 2, 1600), on(g, 3, 2400)))),
        action(put_i(&g.burst_AF, 51), put_i(&g.burst_A5F, 52)),
        voice_bar(g),
        action(succeed()));
}

// The chains before _S go from general to specific, and later ones overwrite earlier ones. After
// lit12 target 2 starts at 1700, but a _w following the _S makes it 1500. Aspiration is set to 47
// only when no _S follows; before _S this procedure leaves it alone.
int chi_ph_T(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(on(g, 1, 300), call_ignoring(chi_retro_vals)),
                 // Before _S (the affricate ch) the targets run on into the fricative.
                 test(next(g), lit(L::p_S), off(g, 2, -2), off(g, 3, -2), off(g, 4, -2)),
                 test(next(g), lit(L::p_S), prev(g), lit(L::lit12), on(g, 2, 1700)),
                 test(next(g),
                      lit(L::p_S),
                      alt(seq(lit(L::lit13), on(g, 3, 2500), on(g, 4, 3200)),
                          seq(lit(L::pair1), on(g, 3, 2500), on(g, 4, 3600)),
                          seq(lit(L::p_w), on(g, 2, 1500), on(g, 3, 2400), on(g, 4, 3000)),
                          seq(lit(L::lit6), on(g, 2, 1700), on(g, 3, 2300)),
                          seq(lit(L::lit11), on(g, 3, 2600), on(g, 4, 3700)))),
                 action(put_i(&g.burst_AF, 55), put_i(&g.burst_A5F, 56)),
                 test(no(seq(next(g), lit(L::p_S))), put_i(&g.aspiration_amp, 47)),
                 action(succeed()));
}

// The place procedure runs first here, so the values for targets 1, 3 and 4 that follow it replace
// whatever it set for them.
int chi_ph_D(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Before _Z the preceding phone is applied first, then the phone after _Z, whose last
    // alternative has no condition. After lit4 with no listed phone following, target 2 stays 2100
    // but target 3 goes from 2800 to 2300. The pair2 case calls next(g) again, so it matches from
    // _Z itself and not from the phone after it.
    return p.run(
        action(call_ignoring(chi_retro_vals), on(g, 1, 400), fm(g, 3, 2300, -2), on(g, 4, 3100)),
        // Before _Z (the affricate zh).
        test(next(g),
             lit(L::p_Z),
             prev(g),
             alt(seq(lit(L::lit6), on(g, 2, 1250), off(g, 2, -2)),
                 seq(lit(L::lit4), fm(g, 2, 2100, -2), fm(g, 3, 2800, -2)))),
        test(next(g),
             lit(L::p_Z),
             alt(seq(lit(L::lit13), fm(g, 2, 1500, -2), fm(g, 3, 2400, -2)),
                 seq(lit(L::p_w), on(g, 1, 300), fm(g, 2, 1500, -2), fm(g, 3, 2600, -2)),
                 seq(lit(L::lit14), fm(g, 2, 1800, -2), fm(g, 3, 2200, -2), on(g, 4, 3200)),
                 seq(next(g), lit(L::pair2), fm(g, 3, 2600, 2600)),
                 seq(fm(g, 3, 2300, -2), on(g, 4, 3100)))),
        action(put_i(&g.burst_AF, 55), put_i(&g.burst_A4F, 60), put_i(&g.burst_A5F, 50)),
        action(succeed()));
}

// Before _x the last alternative is unconditional, so target 3 is set in every such case: 2400
// when lit15 follows the _x, 2600 otherwise. Only lit15 and _H also change targets 1 and 4. The
// burst values are the same in all contexts.
int chi_ph_q(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(
        action(on(g, 1, 200), call_ignoring(chi_pal_vals)),
        // Before _x (the affricate q).
        test(next(g),
             lit(L::p_x),
             alt(seq(lit(L::lit15),
                     fm(g, 1, 340, -2),
                     on(g, 2, 1930),
                     on(g, 3, 2400),
                     fm(g, 4, 3250, -2)),
                 seq(lit(L::p_H), fm(g, 1, 300, -2), fm(g, 3, 2600, -2), fm(g, 4, 3400, -2)),
                 fm(g, 3, 2600, -2))),
        action(put_i(&g.burst_AF, 55),
               put_i(&g.burst_A3F, 55),
               put_i(&g.burst_A4F, 60),
               put_i(&g.burst_A5F, 55),
               succeed()));
}

// Only the first matching alternative for the following phone applies, and it overwrites the
// effect of the preceding one: after lit14 target 2 is 1700, but 1900 if triple1 follows. For a
// female voice burst_AF drops from 50 to 45 unless small_head_female is 1.
int chi_ph_j(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(on(g, 1, 200), call_ignoring(chi_pal_vals)),
                 test(prev(g), lit(L::lit14), on(g, 2, 1700)),
                 test(next(g),
                      alt(seq(lit(L::triple1), on(g, 2, 1900), on(g, 3, 2600)),
                          seq(lit(L::pair3), on(g, 2, 1900), on(g, 3, 2450)),
                          seq(alt(lit(L::triple2), lit(L::pair4)), on(g, 2, 2000)),
                          seq(lit(L::pair5), on(g, 1, 400)),
                          seq(lit(L::pair6), fm(g, 4, 3500, -2)))),
                 action(put_i(&g.burst_AF, 50), put_i(&g.burst_A5F, 55)),
                 test(female(g), is_ne(&g.small_head_female, 1), put_i(&g.burst_AF, 45)),
                 action(succeed()));
}

// The following phone has the last word on target 2: after _G it is 1500, yet 900 if lit6 follows.
// Both following cases set target 3 to 2000. The burst and aspiration do not depend on context.
int chi_ph_k(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(on(g, 1, 300), call_ignoring(chi_velar_vals)),
                 test(prev(g), lit(L::p_G), on(g, 2, 1500)),
                 test(next(g),
                      alt(seq(lit(L::lit6), on(g, 2, 900), on(g, 3, 2000)),
                          seq(lit(L::lit13), on(g, 2, 1200), on(g, 3, 2000)))),
                 action(put_i(&g.burst_AF, 58),
                        put_i(&g.burst_A2F, 65),
                        put_i(&g.aspiration_amp, 46),
                        succeed()));
}

// Sets targets 1 to 3 directly, without a place procedure. Between lit6 and _w, target 2 goes from
// 1500 to 1000 and then to 900, so the order of the two tests matters. burst_A2F drops from 62 to
// 60 only when the next phone is both front and high.
int chi_ph_g(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(
        action(on(g, 1, 300), on(g, 2, 1500), on(g, 3, 2500)),
        test(prev(g), lit(L::lit6), on(g, 2, 1000)),
        test(next(g), alt(seq(lit(L::p_w), fm(g, 2, 900, 900)), seq(lit(L::lit6), on(g, 2, 900)))),
        action(put_i(&g.burst_AF, 62), put_i(&g.burst_A2F, 62)),
        test(next(g), at_back(backness::front), at_place(place::high), put_i(&g.burst_A2F, 60)),
        voice_bar(g),
        action(succeed()));
}
