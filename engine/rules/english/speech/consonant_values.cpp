// English consonant values: the consonant hook's English target, which
// lets the consonant's own procedure fill the segment's values, corrects
// the noise for the voice's tilt and writes the tracks; and the place
// loci the consonant procedures (and the General American nucleus values)
// share. A locus sets its defaults, then its start edge from the phone
// before it and its end edge from the phone after it: the first row whose
// test holds decides the edge (a row with sub-rows decides it even when
// none of them changes anything). Values in Hz; the names are the eloc
// and eq literals of english.lit.
#include <rules_english/speech.h>
#include <rulix/rulekit_pick.h>

#include "consonant_values.h"

using namespace engcon;

namespace {

using ConsonantProc = int (*)(Rulix_This_Struct *);
// In the order of the table `econ consonants`.
constexpr ConsonantProc kConsonantProcs[] = {
#define ENG_CON_ENTRY(c) eng_ph_##c,
    ENG_CONSONANTS(ENG_CON_ENTRY)
#undef ENG_CON_ENTRY
        eng_glot_stop,
};
// The symbol matched in eng_con_vals is used as a row number here, so the table must keep the
// order of `econ consonants`. The assert checks only the count: ENG_CONSONANTS supplies 22 rows
// and eng_glot_stop the last. One more consonant in the list stops the build at 24, but two rows
// swapped would still compile and call each other's procedure.
static_assert(sizeof kConsonantProcs / sizeof kConsonantProcs[0] == 23, "23 consonants");

// slot += k when lo < slot <= hi.
auto add_within(VarStruct *slot, int lo, int hi, int k) {
    // The lower bound is exclusive and the upper one inclusive: with 0, 1399, 200 a slot of 1399
    // becomes 1599 and one of 1400 stays. Being an opt, a slot out of range does not fail the test
    // around it. The callers here pass a lower bound of 0 or more, so an empty slot or a negative
    // marker such as -2 is never shifted.
    return opt(is_gt(slot, lo), is_le(slot, hi), Ctx::add(slot, k));
}

}  // namespace

// Finds the phone at seg_start, uses its symbol to pick a row of kConsonantProcs and lets that
// procedure fill the segment's slots. The results of the calls are ignored, so what a procedure
// returns does not decide whether the tracks are written.
int eng_con_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short which(p);
    // The order matters. The tilt correction tests fric_AF and aspiration_amp, which the
    // consonant's procedure may just have set, and insert_acoustic_vals has to come last because
    // it writes out what the two steps before it left in the slots. With word_TL at 0, or with
    // both noise amplitudes at 0, the correction is skipped.
    return p.run_through(
        // The consonant's own procedure, by name; any other keeps the defaults.
        test(scan_from(&g.seg_start, kPhone),
             first_symbol<F::consonants>(which),
             call_row_ignoring(kConsonantProcs, which)),
        test(is_gt(&g.word_TL, 0),
             alt(is_gt(&g.fric_AF, 0), is_gt(&g.aspiration_amp, 0)),
             call_ignoring(adjust_AH_AF_for_TLv_w)),
        action(call_ignoring(insert_acoustic_vals)));
}

// ---- the obstruent places ------------------------------------------------------

namespace {
// Builds the statements for a labial without running them: they run after this function has
// returned, so nothing in the list may refer to a local of it. The start and end edges are decided
// independently. Between A and i, for example, F2 goes from 1100 to 1400 and F3 from 2200 to 2400,
// with F3's start left at its default.
auto engLabFvStatements(RuleGlobals &g, KeptLocals<1> &f) {
    Con c(g, f.ptr[0]);
    // Row order carries meaning, since a specific phone must stand before the class that would
    // also take it. A comes before the front vowels and so gets 1100 rather than 1150. At the end
    // edge the weak-syllable row comes before the plain c row: c before r there ends at 920 and
    // 1850, while any other c ends at 920 and 2150. The inner keep() lets the schwa reach the F3
    // step with F2 unchanged.
    return std::make_tuple(
        action(c.F2(1000, 1000), c.F3(2200, 2250), c.F4s(3300), c.F5s(3600)),
        test(alt(seq(c.prev_labial(), c.F2s(-2), c.F3s(-2)),
                 seq(c.prev(P::phone_y), c.F2s(1300)),
                 seq(c.prev(P::phone_A), c.F2s(1100)),
                 seq(c.prev_front(), alt(seq(c.prev_high(), c.F2s(1300)), c.F2s(1150))),
                 seq(c.prev_back(), c.F2s(850)),
                 seq(c.prev(P::phone_X), c.F2s(1300)),
                 seq(c.prev(P::phone_l), c.F2s(700)),
                 seq(c.prev(P::phone_r), c.F3s(-2)))),
        test(alt(
            seq(c.next_labial(), c.F2e(-2), c.F3e(-2)),
            seq(c.next(P::phone_l), c.F2e(850)),
            seq(c.next(P::phone_r), c.F2e(850)),
            seq(c.next(P::phone_y), c.F2e(1500), c.F3e(2400)),
            seq(c.next_front(),
                alt(seq(c.next(P::phone_i), c.F2e(1400), c.F3e(2400)), c.F2e(1250))),
            seq(c.next(P::phone_X), c.F2e(1200)),
            seq(c.next_then(P::phone_x_P7, P::phone_l), c.F2e(850), c.F3e(2400)),
            // A weak syllable's schwa or c before r (perhaps, for).
            seq(is_eq(&g.syll_unstressed, 1),
                alt(c.next_then(P::phone_x_P8, P::phone_r), c.next_then(P::phone_c, P::phone_r)),
                alt(seq(c.next(P::phone_c), c.F2e(920)), keep()),
                c.F3e(1850)),
            seq(c.next(P::phone_c), c.F2e(920), c.F3e(2150)))));
}
}  // namespace

int eng_lab_Fv(Rulix_This_Struct *self) {
    Proc p(self, {});
    // The lambda captures nothing and takes the globals from proto, so the list depends only on
    // what it is handed. Whatever varies from phone to phone has to be tested inside a statement
    // when it runs, not while the list is being built.
    return run_shared_through<1>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<1> &f) {
        return engLabFvStatements(G(proto), f);
    });
}

namespace {
// Alveolars set more than loci: after the two edges come the upper formants and then the noise
// amplitudes, which depend on how many formants are in use and on the consonant's manner. Those
// later steps are meant for oral consonants, and the nasal test stands between the two halves to
// stop a nasal from reaching them.
auto engAlvFvStatements(RuleGlobals &g, KeptLocals<1> &f) {
    Con c(g, f.ptr[0]);
    // A condition evaluated in each row that carries it. It makes a nasal fall through to a later
    // row: before an alveolar or interdental an oral consonant gets the marker -2 in both F2 and
    // F3 ends, while a nasal misses that row, takes the next one and gets it in F2 only, its F3
    // end staying at 2550.
    auto oral = no(c.own_nasal());
    auto front_vowel = [&](const Lit &l) { return c.prev(l); };
    // The upper-formant test must follow the edges, because with three formants it overwrites the
    // F3 start with 3400, or 3800 at 8k. The noise then goes to the highest formant in use: 50 in
    // A3F, A4F or A5F, and for z with five formants in A4F as well. A voiced stop adds 5, 5 or 7
    // to burst slots above 0, so its A5F goes from 50 to 57 while an A3F of 0 stays 0.
    return std::make_tuple(
        action(c.F2(1500, 1500), c.F3(2550, 2550)),
        test(alt(seq(c.prev_place(place::alv), c.F2s(-2), c.F3s(-2)),
                 seq(c.prev_is(kClass, cls::glide),
                     no(c.word_initial()),
                     alt(seq(c.prev(P::phone_w), c.F2s(1300), c.F3s(2450)),
                         seq(c.prev(P::phone_y), c.F2s(1800), c.F3s(2500)),
                         keep())),
                 seq(alt(c.prev_place(place::intd), c.prev_place(place::vel)),
                     oral,
                     c.F2s(-2),
                     c.F3s(-2)),
                 seq(c.prev_labial(), c.F2s(1350)),
                 seq(c.prev(P::phone_l), oral, c.F2s(1100), c.F3s(2650)),
                 seq(c.prev_front(),
                     alt(seq(alt(front_vowel(P::phone_i), front_vowel(P::phone_I)),
                             c.next(P::phone_R),
                             c.F2s(1700)),
                         seq(front_vowel(P::phone_i), c.F2s(1800), c.F3s(2650)),
                         seq(front_vowel(P::phone_e), c.F2s(1600), c.F3s(2650)),
                         seq(front_vowel(P::phone_I), c.F2s(1800)),
                         seq(front_vowel(P::phone_E), c.F2s(1600)),
                         seq(front_vowel(P::phone_A),
                             alt(c.next(P::phone_i), c.next(P::phone_y)),
                             c.F2s(-2),
                             c.F2e(-2)),
                         keep())),
                 seq(c.prev(P::phone_X), c.F2s(1600)))),
        test(alt(seq(oral,
                     alt(c.next_place(place::alv), c.next_place(place::intd)),
                     c.F2e(-2),
                     c.F3e(-2)),
                 seq(alt(c.next_place(place::alv), c.next_place(place::intd)), c.F2e(-2)),
                 seq(c.next(P::phone_r), alt(seq(c.syll_final(), c.F3e(2250)), c.F3e(2050))),
                 seq(c.next(P::phone_w), c.F2e(1350)),
                 seq(c.next(P::phone_y), c.F2e(1800)),
                 seq(c.next_front(),
                     alt(seq(c.next(P::phone_i), c.F2e(1750), c.F3e(2750)),
                         seq(alt(c.next(P::phone_e), c.next(P::phone_I)), c.F2e(1650)),
                         c.F2e(1600))),
                 seq(c.next(P::phone_R), c.F3e(2450)),
                 seq(c.next(P::phone_H_P15),
                     no(alt(c.prev(Q::phone_r_Q1), c.prev_back())),
                     c.F2e(1700),
                     c.F3e(2650)))),
        // A nasal has its F2 and F3 alone.
        test(c.own_nasal(), succeed()),
        test(alt(seq(c.at_8k(),
                     alt(seq(c.formants(3), c.F3s(3800)),
                         seq(c.F4s(3800), opt(is_eq(&g.voice_sex, 1), c.F5s(4000))))),
                 seq(c.formants(3), c.F3s(3400)),
                 seq(c.next(P::phone_r), no(c.word_final()), c.F4s(3300), c.F5s(3800)),
                 seq(c.F4s(4000), c.F5s(4300)))),
        test(c.own_is(kManner, manner::fric),
             alt(seq(c.formants(3), put_i(&g.fric_A3F, 50)),
                 seq(c.formants(4), put_i(&g.fric_A4F, 50)),
                 seq(c.formants(5),
                     put_i(&g.fric_A5F, 50),
                     opt(c.own(P::phone_z), put_i(&g.fric_A4F, 50))),
                 keep()),
             succeed()),
        test(c.own_is(kManner, manner::stop),
             alt(seq(c.formants(3), put_i(&g.burst_A3F, 50)),
                 seq(c.formants(4), put_i(&g.burst_A4F, 50)),
                 seq(c.formants(5), put_i(&g.burst_A5F, 50)),
                 keep()),
             opt(c.own_voiced(),
                 add_within(&g.burst_A3F, 0, 32767, 5),
                 add_within(&g.burst_A4F, 0, 32767, 5),
                 add_within(&g.burst_A5F, 0, 32767, 7))));
}
}  // namespace

int eng_alv_Fv(Rulix_This_Struct *self) {
    Proc p(self, {});
    return run_shared_through<1>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<1> &f) {
        return engAlvFvStatements(G(proto), f);
    });
}

// Interdentals and alveolars count as the same place on both sides, so next to either one the edge
// gets the marker -2 instead of a frequency. Only F2 and F3 are written here; the F4, F5 and noise
// slots keep what they held before the call.
int eng_intd_Fv(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    return p.run_through(
        action(c.F2(1450, 1450), c.F3(2600, 2600)),
        test(alt(
            seq(alt(c.prev_place(place::intd), c.prev_place(place::alv)), c.F2s(-2), c.F3s(-2)),
            seq(alt(c.prev(Q::phone_u), c.prev(Q::phone_c)), c.F2s(1150)),
            seq(c.prev_front(),
                alt(seq(alt(c.prev(P::phone_i), c.prev(P::phone_I)), c.F2s(1800)), c.F2s(1600))),
            seq(c.prev(P::phone_H_P20), c.F2s(1350)))),
        test(
            alt(seq(alt(c.next_place(place::intd), c.next_place(place::alv)), c.F2e(-2), c.F3e(-2)),
                seq(c.next(P::phone_r), c.F3e(2500)),
                seq(c.next_front(), alt(seq(c.next(P::phone_i), c.F2e(1850)), c.F2e(1550))),
                seq(c.next(P::phone_X), c.F2e(1350)))));
}

// F4 and F5 get an end as well as a start here, both at the same value, so they are level at 3600
// and 4000 through the consonant. Between two i's F2 goes from 1950 to 1850 and F3 from 2400 to
// 2600.
int eng_pal_Fv(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    // The row for a palatal or alveolar before this phone also needs a following phone that is not
    // the l of Q6. When that fails, the search goes on to the rows below, and if none of them
    // holds the start stays at 1700 and 2400.
    return p.run_through(
        action(c.F2(1700, 1700),
               c.F3(2400, 2400),
               c.F4s(3600),
               put_i(&g.seg_F4_end, 3600),
               c.F5s(4000),
               put_i(&g.seg_F5_end, 4000)),
        test(alt(seq(c.prev(P::phone_y), c.F2s(1950)),
                 seq(alt(c.prev_place(place::pal), c.prev_place(place::alv)),
                     c.has_next(),
                     no(c.next(Q::phone_l_Q6)),
                     c.F2s(-2),
                     c.F3s(-2)),
                 seq(c.prev(P::phone_w), c.F2s(1450), c.F3s(2300)),
                 seq(c.prev_front(),
                     alt(seq(alt(c.prev(P::phone_i), c.prev(P::phone_I)), c.F2s(1950)),
                         seq(c.prev(P::phone_e), c.F2s(1900)),
                         c.F2s(1800))))),
        test(alt(seq(alt(c.next_place(place::pal), c.next_place(place::alv)), c.F2e(-2), c.F3e(-2)),
                 seq(c.next_front(),
                     alt(seq(alt(c.next(P::phone_i), c.next(P::phone_I)), c.F2e(1850), c.F3e(2600)),
                         seq(c.F2e(1750), c.F3e(2500)))))));
}

namespace {
// The velar locus follows its neighbours most closely, so the two edge tests are only a first
// estimate. Three corrections then work on the numbers already in the slots: the start follows the
// end after a schwa, the start shifts toward the next sound's region unless the velar is
// syllable-final, and a nasal is raised. Each reads the result of the one before, so they cannot
// be reordered freely.
auto engVelFvStatements(RuleGlobals &g, KeptLocals<1> &f) {
    Con c(g, f.ptr[0]);
    VarStruct *f2s = &g.seg_F2_start, *f2e = &g.seg_F2_end;
    return std::make_tuple(
        action(c.F2(1650, 1650), c.F3(2300, 2300)),
        test(alt(seq(c.prev_con_or_glide(),
                     alt(seq(c.prev_place(place::vel), c.F2s(-2), c.F3s(-2)),
                         seq(alt(c.prev(P::phone_w), c.prev(P::phone_l)), c.F2s(1000), c.F3s(-2)),
                         seq(c.prev(P::phone_y), c.F2s(2050), c.F3s(2500)),
                         keep())),
                 seq(c.prev_front(),
                     alt(seq(c.prev(P::phone_i), c.F2s(2200), c.F3s(2700)),
                         seq(c.prev(P::phone_I), c.F2s(2050), c.F3s(2500)),
                         seq(c.F2s(1900), c.F3s(2500)))),
                 seq(c.prev_back(),
                     alt(seq(alt(c.prev(P::phone_u), c.prev(P::phone_o)), c.F2s(950), c.F3s(2200)),
                         seq(c.prev(P::phone_c), c.F2s(1100)),
                         seq(c.prev(P::phone_U), c.F2s(1350)),
                         keep())),
                 seq(c.prev(P::phone_X), c.F2s(1800)))),
        test(alt(
            seq(c.next_con_or_glide(),
                alt(seq(c.next_place(place::vel), c.F2e(-2), c.F3e(-2)),
                    seq(c.next(P::phone_w), c.F2e(1000), c.F3e(-2)),
                    seq(c.next(P::phone_r), c.F2e(1250)),
                    seq(c.next(P::phone_l), c.F2e(1200)),
                    seq(alt(c.next_place(place::pal), c.next_place(place::alv)),
                        c.F2e(2100),
                        c.F3e(2500)),
                    seq(c.next(P::phone_y), c.F2e(2150), c.F3e(2500)),
                    keep())),
            seq(c.next_front(),
                alt(seq(c.next(P::phone_i), c.F2e(2150), c.F3e(2500)),
                    seq(c.next(P::phone_I), c.F2e(2050), c.F3e(2600)),
                    seq(c.F2e(2000), c.F3e(2600)))),
            seq(c.next_back(),
                alt(seq(c.next(P::phone_u), c.F2e(1200), c.F3e(2100)),
                    seq(c.next(P::phone_c), c.F2e(1350)),
                    seq(c.next(P::phone_o),
                        alt(seq(c.next_then(P::phone_o, P::phone_l), c.F2e(1200)), c.F2e(1400))),
                    keep())),
            seq(c.next_then(P::phone_x_P7, P::phone_l), c.F2e(1350), c.F3e(-2)),
            seq(c.next(P::phone_X), c.F2e(1850), c.F3e(2400)),
            seq(c.next(P::phone_R), c.F2e(1450)),
            seq(alt(c.prev_back(), c.prev_labial()),
                c.next(P::phone_H_P15),
                c.F2e(1550),
                c.F3e(2200)))),
        // After a schwa the start follows the settled end.
        test(c.prev(P::phone_x_P7),
             run_on(
                 [](VarStruct *f2s, VarStruct *f2e) {
                     // The end is read when the step runs, after the end edge has been decided;
                     // read while the list was built, it would be a value from before these rules.
                     // An end of 1000 gives a start of 1200, and an end of 1400 gives the same
                     // 1400. Above 1800 the start keeps its earlier value, and the test against 0
                     // stops a marker such as -2 from being copied as a frequency.
                     if (f2e->sval > 0 && f2e->sval <= 1199)
                         setShort(*f2s, f2e->sval + 200);
                     else if (f2e->sval > 0 && f2e->sval <= 1800)
                         setShort(*f2s, f2e->sval);
                 },
                 f2s,
                 f2e)),
        test(no(c.syll_final()),
             alt(seq(alt(c.next_front(), c.next(Q::phone_X)), add_within(f2s, 0, 1399, 200)),
                 seq(alt(c.next_back(), c.next_labial()), add_within(f2s, 1200, 32767, -200)))),
        test(c.own_nasal(),
             add_within(f2s, 1799, 32767, 100),
             add_within(f2e, 1799, 32767, 100),
             add_within(&g.seg_F3_start, 2299, 32767, 100)));
}
}  // namespace

int eng_vel_Fv(Rulix_This_Struct *self) {
    Proc p(self, {});
    return run_shared_through<1>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<1> &f) {
        return engVelFvStatements(G(proto), f);
    });
}

// ---- the approximants ----------------------------------------------------------

namespace {
// The low F3, 1650 falling to 1600, is what sets this place apart from the others. The third
// bandwidth is derived from the word's own, so a word_B3 of 150 gives 250 here. The start edge,
// the end edge and the lowering for a stressed front vowel follow in that order, the last one
// working on the values the edges chose.
auto engRetFvStatements(RuleGlobals &g, KeptLocals<1> &f) {
    Con c(g, f.ptr[0]);
    // Both edges drop by the same amount, so the movement between them keeps its size. A
    // phrase-initial r before stressed i has F2 at 1200 and F3 at 1650 on both edges; they become
    // 1100 and 1450, and F1 goes down by 50.
    auto lower = [&](VarStruct *s, VarStruct *e, int k) {
        return seq(Ctx::add(s, -k), Ctx::add(e, -k));
    };
    // The two rows for a preceding front vowel are not duplicates. The first ends in a bare F3
    // value, so it decides whenever the phone is not syllable-initial, and the second is reached
    // only when it is. After i this gives an F2 start of 1400 with F3 left at 1650 in the first
    // case, and 1500 with 1850 in the second. At the end edge R before R matches without changing
    // anything, which keeps it from getting the -2 markers.
    return std::make_tuple(
        action(plus(&g.seg_B3, &g.word_B3, 100),
               c.F2(1200, 1200),
               c.F3(1650, 1600),
               c.F4s(3300),
               c.F5s(3600)),
        test(alt(
            seq(alt(c.prev(P::phone_r), c.prev(P::phone_R)), c.F2s(-2), c.F3s(-2)),
            seq(c.prev_front(),
                no(c.syll_initial()),
                alt(seq(alt(c.prev(P::phone_i), c.prev(P::phone_I)), c.F2s(1400)),
                    seq(alt(c.prev(P::phone_e), c.prev(P::phone_X), c.prev(P::phone_E)),
                        c.F2s(1300),
                        c.F3s(1850)),
                    c.F3s(1850))),
            seq(c.prev_front(),
                alt(seq(c.prev(P::phone_i), c.F2s(1500), c.F3s(1850)), c.F3s(1850))),
            seq(c.prev(P::phone_y), c.F2s(1300)),
            seq(c.syll_initial(), no(c.word_initial()), c.prev(P::phone_w), c.F2s(1100)),
            seq(c.prev_back(), c.F2s(1100)),
            seq(c.prev(P::phone_x_P8), c.F2s(1250), c.F3s(1750)),
            seq(no(c.word_initial()), c.prev(P::phone_l), c.F3s(-2)),
            seq(alt(c.prev_place(place::alv), c.prev_place(place::pal)), c.F2s(1300), c.F3s(1750)),
            seq(c.prev_labial(), c.F2s(1050)))),
        test(alt(seq(alt(c.next(P::phone_r), c.next(P::phone_R)),
                     alt(seq(c.own(P::phone_R), c.next(P::phone_R)), seq(c.F2e(-2), c.F3e(-2)))),
                 seq(c.next_front(), alt(seq(c.next(P::phone_i), c.F3e(1650)), c.F3e(1750))),
                 seq(c.next_back(),
                     alt(seq(c.next(P::phone_c), c.F2e(1100), c.F3e(1500)),
                         seq(alt(c.next(P::phone_u), c.next(P::phone_U)), c.F2e(1000)),
                         keep())),
                 seq(c.next(P::phone_H_P15),
                     no(alt(c.prev_back(), c.prev_labial())),
                     c.F2e(1350),
                     c.F3e(1650)),
                 seq(c.next(P::phone_X), c.F3e(1750)),
                 seq(c.next(P::phone_y), c.F2e(1500), c.F3e(1800)))),
        // r before a stressed tense or low front vowel (read, rap): lower still.
        test(c.own(P::phone_r),
             alt(seq(c.has_prev(), no(c.prev_back()), no(c.prev_cons())), c.word_initial()),
             no(c.syll_final()),
             c.next_front(),
             alt(c.next_tense(), c.next_place(place::low)),
             c.next_is(kStress, 1),
             lower(&g.seg_F1_start, &g.seg_F1_end, 50),
             lower(&g.seg_F2_start, &g.seg_F2_end, 100),
             lower(&g.seg_F3_start, &g.seg_F3_end, 200)));
}
}  // namespace

int eng_ret_Fv(Rulix_This_Struct *self) {
    Proc p(self, {});
    return run_shared_through<1>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<1> &f) {
        return engRetFvStatements(G(proto), f);
    });
}

// F2 is low and F3 high, 800 and 3000, and the neighbours move them only a little. After y or a
// tense front vowel both F3 edges come down by 100 once they are chosen: after i the F2 start is
// 950 and F3 goes from 3000 to 2900.
int eng_lat_Fv(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    return p.run_through(
        action(c.F2(800, 800), c.F3(3000, 3000)),
        test(alt(seq(c.prev(P::phone_l), c.F2s(-2), c.F3s(-2)),
                 seq(no(c.syll_initial()), c.prev(P::phone_w), c.F2s(900), c.F3s(2800)),
                 seq(c.prev(P::phone_y), c.F2s(900)),
                 seq(c.prev_place(place::alv), c.F2s(900)),
                 seq(alt(c.prev(P::phone_R), c.prev(P::phone_r)),
                     alt(seq(no(c.syll_initial()), c.prev(P::phone_r), c.F2s(1000), c.F3s(2700)),
                         seq(c.F2s(900), c.F3s(2700)))),
                 seq(c.prev_front(),
                     alt(seq(alt(c.prev(P::phone_i), c.prev(P::phone_I)), c.F2s(950)),
                         seq(no(c.prev_low()), c.F2s(900)),
                         seq(c.prev(P::phone_A), c.F2s(850)),
                         keep())),
                 seq(alt(c.prev(P::phone_U), c.prev(P::phone_o)), c.F2s(700), c.F3s(2900)),
                 seq(c.prev(P::phone_X), c.F2s(950)))),
        test(alt(seq(c.next(P::phone_l), c.F2e(-2), c.F3e(-2)),
                 seq(c.next_labial(),
                     no(alt(c.next2(P::phone_i), c.next2(P::phone_I), c.next2(P::phone_y))),
                     c.F2e(750),
                     c.F3e(2800)),
                 seq(alt(c.next_place(place::alv), c.next_place(place::pal)), c.F2e(950)),
                 seq(c.next_front(),
                     c.next_not_h(),
                     alt(seq(c.next(P::phone_i), c.F2e(900)), c.F2e(950))),
                 seq(c.next(P::phone_R), c.F3e(2700)),
                 seq(c.next(Q::phone_y_Q4), c.next_not_h(), c.F2e(950)))),
        test(alt(c.prev(P::phone_y), seq(c.prev_front(), c.prev_is(kManner, manner::tense))),
             Ctx::add_above(&g.seg_F3_start, 0, -100),
             Ctx::add_above(&g.seg_F3_end, 0, -100)),
        // A short l: one target.
        test(when([&g] { return num(g.seg_dur) < 50; }),
             Ctx::merge_both(&g.seg_F2_start, &g.seg_F2_end),
             Ctx::merge_both(&g.seg_F3_start, &g.seg_F3_end)));
}

// The start row list ends in a bare 700, so the default F2 start of 600 survives only where an
// earlier row matched without setting F2, as after a back vowel or R. The end edge is decided
// next, and a weak syllable finally levels F2 and F3.
int eng_bilab_Fv(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    VarStruct *f2s = &g.seg_F2_start;
    // The rise is added to the start already chosen, so this has to run after the start edge test;
    // F1 and the F2 end are absolute. After k the start is 700, and before an alveolar it becomes
    // 1050 to meet an end of 1050. Before r it is 1000 with 1000, before H 900 with 900, and in
    // the remaining cases 800 falling to 750.
    auto after_kw = [&](int f1, int rise, int f2e) {
        return seq(c.F1(f1, f1), Ctx::add(f2s, rise), c.F2e(f2e));
    };
    // Steady in a weak syllable: the mean plus 50, held.
    auto steady = [](VarStruct *s, VarStruct *e) {
        return run([s, e] {
            // Both edges must be real frequencies. Before r the F3 end holds -2, so F3 is left
            // alone while F2 is still levelled: 700 and 750 average 725, the start becomes 775 and
            // the end -1.
            if (s->sval > 100 && e->sval > 100) {
                setShort(*s, static_cast<int>(std::trunc((s->sval + e->sval) * 0.5 + 50)));
                setShort(*e, -1);
            }
        });
    };
    return p.run_through(
        action(c.F1(290, 290), c.F2(600, 600), c.F3(2200, 2200), c.F4s(3300), c.F5s(3600)),
        test(alt(seq(c.prev_con_or_glide(),
                     alt(seq(c.prev(P::phone_r), c.F2s(700), c.F3s(1900)),
                         seq(c.prev(P::phone_y), c.F2s(900)),
                         seq(alt(c.prev_place(place::alv),
                                 c.prev_place(place::pal),
                                 c.prev_place(place::vel)),
                             c.F2s(700)),
                         keep())),
                 seq(alt(c.prev(P::phone_i), c.prev(P::phone_I)), c.F2s(900)),
                 seq(c.prev_back(), c.F3s(2000)),
                 seq(c.syll_initial(), c.prev_low(), c.F2s(800)),
                 seq(c.prev(P::phone_R), c.F3s(-2)),
                 c.F2s(700))),
        test(alt(seq(no(c.syll_initial()),
                     alt(c.prev(Q::phone_k), c.prev(Q::phone_H)),
                     alt(seq(alt(c.next_place(place::alv),
                                 c.next_place(place::pal),
                                 c.next_place(place::intd)),
                             after_kw(450, 350, 1050)),
                         seq(c.syll_final(), c.next(P::phone_l), after_kw(550, 300, 1000)),
                         seq(c.next(P::phone_r), after_kw(550, 300, 1000)),
                         seq(c.next(P::phone_H_P15), after_kw(550, 200, 900)),
                         after_kw(490, 100, 750))),
                 seq(c.next_con_or_glide(),
                     alt(seq(c.next(P::phone_y), c.F2e(750)),
                         seq(c.next(P::phone_r), c.F2e(750), c.F3e(-2)),
                         seq(alt(c.next_place(place::alv), c.next_place(place::pal)), c.F2e(800)),
                         seq(c.next_place(place::vel), c.F2e(710)),
                         keep())),
                 seq(c.next_front(), c.F2e(750)))),
        test(is_eq(&g.syll_unstressed, 1),
             steady(&g.seg_F2_start, &g.seg_F2_end),
             steady(&g.seg_F3_start, &g.seg_F3_end)));
}

// Works in layers on the same six slots: defaults, start edge, end edge, then shifts of F1 to F3
// that depend on the syllable, and last a levelling of F2 and F3 before a vowel or glide.
// Syllable-initial between two i's, F2 starts as 2050 to 2300 and is levelled to 2175, then raised
// to 2275; F3 is levelled from 2800 and 2900 to 2850, and F1 drops from 300 to 200.
int eng_high_pal_Fv(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    VarStruct *f1s = &g.seg_F1_start, *f1e = &g.seg_F1_end, *f2s = &g.seg_F2_start,
              *f2e = &g.seg_F2_end, *f3s = &g.seg_F3_start, *f3e = &g.seg_F3_end;
    // Decides whether the final levelling applies. The r of Q1 and the l of Q6 are listed by
    // themselves beside the vowels and glides.
    auto next_vowel_or_glide = alt(c.next_vowel(),
                                   c.next_is(kClass, cls::glide),
                                   c.next(Q::phone_r_Q1),
                                   c.next(Q::phone_l_Q6));
    // Used once as it stands and once negated, so the two adjustments exclude each other: a phone
    // after a vowel in the same syllable gets a higher F1 and a lower F3, and only one that begins
    // its syllable can get the extra 100 on F2.
    auto after_vowel_inside = seq(no(c.syll_initial()), c.prev_vowel());
    auto steady = [](VarStruct *s, VarStruct *e) {
        return run([s, e] {
            // An edge holding -1 or -2 leaves the pair as it is. Before w, for example, the F3 end
            // is -2 and F3 is not averaged. Unlike the levelling in eng_bilab_Fv, nothing is added
            // to the mean.
            if (s->sval > 100 && e->sval > 100) {
                setShort(*s, static_cast<int>(std::trunc((s->sval + e->sval) * 0.5)));
                setShort(*e, -1);
            }
        });
    };
    // The shifts must come before the levelling, which replaces the end with -1 and leaves one
    // value to carry them. Inside a syllable, between i and u, F2 is 2050 to 1950, lowered by 200
    // to 1850 and 1750 and levelled to 1800; F3 goes from 2800 and 2600 to 2400 and 2200, then to
    // 2300. In a weak syllable, after the schwa of P8 and before an l, the F2 start of 1850 loses
    // 350 and becomes 1500 before the edges are merged.
    return p.run_through(
        test(c.phrase_initial(), c.next(P::phone_i), put_i(&g.seg_B3, 200)),
        action(c.F1(300, 300), c.F2(2050, 2050), c.F3(2800, 2800)),
        test(alt(seq(c.prev(P::phone_y), c.F2s(-2), c.F3s(-2)),
                 seq(c.prev(P::phone_w), c.F2s(1950), c.F3s(2700)),
                 seq(no(c.syll_initial()),
                     c.prev_cons(),
                     alt(seq(c.prev_place(place::alv), c.F2s(2260), c.F3s(2900)),
                         seq(c.prev_place(place::pal), c.F2s(2260)),
                         seq(c.prev(P::phone_r), c.F3s(2300)),
                         keep())),
                 seq(alt(c.prev(P::phone_o), c.prev(P::phone_c)), c.F2s(1750), c.F3s(2700)),
                 seq(alt(c.prev(P::phone_x_P8), c.prev(P::phone_x_P7)), c.F2s(1850)))),
        test(alt(
            seq(c.next(P::phone_y), c.F2e(-2), c.F3e(-2)),
            seq(alt(c.next_cons(), c.next_is(fld::phone::after, val::phone_after::h)),
                alt(seq(is_eq(&g.syll_unstressed, 1),
                        opt(c.prev(P::phone_x_P8),
                            c.next(P::phone_l),
                            no(c.syll_final()),
                            Ctx::add(f2s, -350)),
                        c.F2e(-1),
                        c.F3e(-1)),
                    seq(c.next(P::phone_l), c.F2e(1450)),
                    seq(alt(c.next(P::phone_w), c.next_labial()), c.F2e(1700), c.F3e(-2)),
                    seq(c.next_place(place::vel), c.F3e(-2)),
                    seq(c.next(P::phone_r), c.F2e(1800), c.F3e(-2)),
                    keep()),
                Ctx::merge_both(f2s, f2e)),
            seq(alt(c.next(P::phone_u), c.next(P::phone_U)), c.F2e(1950), c.F3e(2600)),
            seq(c.next(P::phone_i), c.F2e(2300), c.F3e(2900)),
            seq(alt(c.next_then(P::phone_x_P7, P::phone_l), c.next_then(P::phone_X, P::phone_l)),
                c.F2e(1450)),
            seq(c.next(P::phone_H_P15), c.F2e(1850)))),
        test(c.has_prev(),
             no(c.prev_cons()),
             c.next_high(),
             c.next_tense(),
             Ctx::add(f1s, -100),
             Ctx::add(f1e, -100)),
        test(after_vowel_inside,
             Ctx::add(f1s, 100),
             Ctx::add(f1e, 100),
             Ctx::add_above(f3s, 0, -400),
             Ctx::add_above(f3e, 0, -400),
             opt(c.next_vowel(),
                 no(c.next_front()),
                 Ctx::add_above(f2s, 0, -200),
                 Ctx::add_above(f2e, 0, -200))),
        test(next_vowel_or_glide,
             steady(f2s, f2e),
             steady(f3s, f3e),
             opt(no(after_vowel_inside),
                 c.prev_vowel(),
                 c.prev_is(kManner, manner::tense),
                 c.next_vowel(),
                 c.next_tense(),
                 Ctx::add(f2s, 100))));
}
