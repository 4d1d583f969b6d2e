// Chinese fricative targets: the procedures of _f, _v, _s, _z, _S, _Z, _x,
// _X and _h. Besides the formant targets they set the frication of the
// segment's body; most write it as a contour (modulate_noise).
#include "consonant_targets.h"

using namespace chicons;

namespace {

auto vocal_tract_1_or_3(RuleGlobals &g) {
    // The tract number is read from the current word's klatt token, not from the segment. As the
    // middle row of an alt this has to stand ahead of the last row, which has no condition and
    // would otherwise be taken for these tracts too.
    return alt(token_field_is(&g.word_klatt.var, fld::klatt::vocal_tract, 1),
               token_field_is(&g.word_klatt.var, fld::klatt::vocal_tract, 3));
}

// The frication amplitudes AF, A1F .. A5F and AB (-1: left as it is).
auto sources(RuleGlobals &g, int16_t af, int16_t a1, int16_t a2, int16_t a3, int16_t a4, int16_t a5,
             int16_t ab) {
    // The steps are built as arguments before p.run starts, so the writes have to wait inside
    // run(). A sources call within a test therefore changes nothing unless the conditions ahead of
    // it hold. The levels are captured by value because the parameters are gone by then.
    return run([&g, af, a1, a2, a3, a4, a5, ab] {
        VarStruct *slots[] = {&g.fric_AF,
                              &g.fric_A1F,
                              &g.fric_A2F,
                              &g.fric_A3F,
                              &g.fric_A4F,
                              &g.fric_A5F,
                              &g.fric_AB};
        // Levels and slots pair by index, so both arrays must keep the same order, and the loop's
        // count of seven must follow their length.
        const int16_t values[] = {af, a1, a2, a3, a4, a5, ab};
        // Zero is a real level and is written; negative values are skipped. The call in chi_ph_v,
        // with 60 first and last and -1 between, sets AF and AB and leaves A1F to A5F alone.
        for (int i = 0; i < 7; i++)
            if (values[i] >= 0) setShort(*slots[i], values[i]);
    });
}

}  // namespace

// Writes default formants, corrects F1 and F2 for the phone before, then sets the levels. AF is
// 45, or 47 for a female voice; the add of 2 must follow sources, which would overwrite it.
// aspiration_amp is touched only when the segment itself passes asp().
int chi_ph_f(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // A test whose condition fails is skipped and the run goes on with the next step, so the
    // values of the opening action stand as defaults for contexts that no test names.
    return p.run(action(on(g, 1, 400),
                        fm(g, 2, 1000, -2),
                        fm(g, 3, 2200, -2),
                        fm(g, 4, 3600, -2),
                        fm(g, 5, 3900, -2)),
                 test(prev(g),
                      alt(seq(lit(L::lit10), on(g, 2, 1300)),
                          seq(lit(L::lit6), on(g, 1, 400), on(g, 2, 800)))),
                 action(sources(g, 45, 55, 55, -1, -1, -1, 65)),
                 test(female(g), add(&g.fric_AF, 2)),
                 test(self_phone(g), asp(), put_i(&g.aspiration_amp, 54)),
                 action(succeed()));
}

// Combines the shared labial targets with voicing and frication levels, then chooses where voicing
// ends. The result of chi_labial_vals is ignored, so it cannot stop the steps after it.
int chi_ph_v(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // A lambda, so that seg_dur is read when the duration test runs and not while the steps are
    // being built.
    auto dur = [&g] { return num(g.seg_dur); };
    // AF starts at 60 and becomes 57 when voice_sex is 0 and lit16 follows. The duration test ends
    // in succeed(), which leaves the procedure, so a segment of 80 or less does not reach the 40
    // ms tests. At exactly 80 the midpoint is itself 40 from either end, so the two rules meet
    // there. In the last test a time_ref_ms of 500 gives a voicing_end_time of 460.
    return p.run(
        action(fm(g, 1, 300, 300),
               call_ignoring(chi_labial_vals),
               sources(g, 60, -1, -1, -1, -1, -1, 60),
               put_i(&g.con_AV, 30),
               put_i(&g.seg_B2, 95),
               put_i(&g.seg_B3, 125)),
        test(is_eq(&g.voice_sex, 0),
             next(g),
             lit(L::lit16),
             is_ne(&g.fric_AF, 0),
             add(&g.fric_AF, -3)),
        // Voiced at one point: the middle of a short one, else 40 ms from the
        // sonorant beside it (the following one first).
        test(when([&] { return dur() <= 80; }), voicing_point_mid(g), succeed()),
        test(prev(g), son(), voicing_point(g, 40)),
        test(next(g), son(), run([&g] { setDouble(g.voicing_end_time, num(g.time_ref_ms) - 40); })),
        action(succeed()));
}

// Starts from the shared dental targets, adjusts F2 for the neighbours and the upper formants for
// the voice, and settles the levels before the noise step. Keep that order, as several later tests
// replace levels written by earlier ones.
int chi_ph_s(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Returns a fresh matcher for each use, since the F2 test needs the same vowel set in two
    // places: directly before the segment, and beyond a nasal. There pass_token() steps over the
    // nasal; without it the nasal itself would be compared with the vowels.
    auto front_vowel = [] { return alt(lit(L::lit5), lit(L::lit3), lit(L::lit2)); };
    // The at_8k test and its negation exclude each other, so one set of upper formants is chosen.
    // In each, the small-head row comes first and the unconditional row last. AF is 60, then 57
    // for an aspirated segment after p_t. The female test comes later and puts AF back to 60, with
    // A4F at 58 instead of 50, while the aspiration_amp of 45 remains.
    return p.run(action(on(g, 1, 300), call_ignoring(chi_dental_vals)),
                 test(alt(seq(prev(g), front_vowel()),
                          seq(prev(g), at_manner(manner::nas), pass_token(), front_vowel())),
                      fm(g, 2, 1900, 1900)),
                 test(next(g), lit(L::lit8), off(g, 2, -2)),
                 // The upper formants by rate and voice.
                 test(at_8k(g),
                      alt(seq(is_eq(&g.small_head_female, 1), on(g, 3, 3800)),
                          seq(vocal_tract_1_or_3(g), on(g, 4, 3800)),
                          on(g, 4, 3400))),
                 test(no(at_8k(g)),
                      alt(seq(is_eq(&g.small_head_female, 1), on(g, 3, 3400)),
                          seq(vocal_tract_1_or_3(g), on(g, 4, 4700)),
                          seq(on(g, 4, 4300), on(g, 5, 4800)))),
                 action(put_i(&g.fric_AF, 60)),
                 test(male(g),
                      put_i(&g.seg_B2, 450),
                      put_i(&g.seg_B3, 450),
                      put_i(&g.seg_B4, 450),
                      put_i(&g.fric_A5F, 50)),
                 test(prev(g),
                      lit(L::p_t),
                      self_phone(g),
                      asp(),
                      sources(g, 57, -1, 50, 50, 50, 50, -1),
                      put_i(&g.aspiration_amp, 45)),
                 test(female(g), put_i(&g.fric_AF, 60), put_i(&g.fric_A4F, 58)),
                 noise(g),
                 action(succeed()));
}

// Same plan as chi_ph_s but with its own formants instead of the dental set. Only AF (50) and A5F
// (60) are given, so the other levels keep what they held on entry.
int chi_ph_z(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // F2 is 1400 by default; the 1600 target needs both neighbours to match, p_d before and lit10
    // after. The voicing point is always the middle here, with no duration test as in chi_ph_v.
    return p.run(action(on(g, 1, 300), on(g, 2, 1400), on(g, 3, 2600)),
                 test(prev(g), lit(L::p_d), next(g), lit(L::lit10), fm(g, 2, 1600, -2)),
                 action(sources(g, 50, -1, -1, -1, -1, 60, -1), voicing_point_mid(g)),
                 noise(g),
                 action(succeed()));
}

// Layers the targets: defaults, then the phone before, then the phone after, then the affricate
// case, and last the levels. A later layer may write a formant an earlier one has set, so moving a
// test changes which context wins.
int chi_ph_S(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Within each alt the first matching row is taken. A following retroflex that also matches
    // lit5, p_w or another row above at_place(place::retro) gets that row's values, so specific
    // phones must stay above the place test. A5F is 60, or 55 before lit18. AF is written as 50 on
    // its own after sources, and the syllable-start test with lit6 then lowers it to 45, so it
    // must stay behind that write.
    return p.run(
        action(on(g, 1, 300), fm(g, 2, 1700, 1700), fm(g, 3, 2100, 2100), on(g, 4, 2800)),
        test(prev(g),
             alt(seq(lit(L::lit10), on(g, 2, 1900), on(g, 3, 2800)),
                 seq(alt(lit(L::lit17), lit(L::lit7)), on(g, 2, 1600), on(g, 3, 2000)),
                 seq(lit(L::lit2), on(g, 2, 1800), on(g, 3, 2400)),
                 seq(lit(L::lit6), on(g, 2, 1550)),
                 seq(alt(lit(L::lit4), lit(L::lit9)), on(g, 2, -2), on(g, 3, -2)))),
        test(next(g),
             alt(seq(lit(L::lit5), fm(g, 3, 2600, 2600)),
                 seq(lit(L::p_w), fm(g, 2, 1550, 1550), fm(g, 3, 2400, 2400)),
                 seq(lit(L::lit6), fm(g, 2, 1250, 1250)),
                 seq(lit(L::lit11),
                     fm(g, 2, 1600, -1),
                     on(g, 3, 2400),
                     on(g, 4, 3900),
                     on(g, 5, 4100)),
                 seq(lit(L::lit14), on(g, 2, 1600)),
                 seq(lit(L::lit4), fm(g, 3, 2450, 2450)),
                 seq(lit(L::lit17), fm(g, 3, 2500, -2), fm(g, 4, 3400, 3400)),
                 seq(at_place(place::retro), off(g, 2, -2), off(g, 3, -2)),
                 seq(lit(L::lit7), fm(g, 3, 2600, 2600)))),
        // After _T (the affricate ch) the fricative runs on from the stop.
        test(prev(g), lit(L::p_T), on(g, 2, -2), fm(g, 3, -2, -2), fm(g, 4, -2, -2)),
        test(prev(g),
             lit(L::p_T),
             next(g),
             alt(lit(L::lit13), lit(L::p_w), lit(L::lit6)),
             off(g, 2, -2)),
        action(sources(g, -1, -1, 50, 70, 70, 60, -1)),
        test(next(g), lit(L::lit18), put_i(&g.fric_A5F, 55)),
        test(self_phone(g), asp(), put_i(&g.aspiration_amp, 45)),
        action(put_i(&g.fric_AF, 50)),
        test(reaches(&g.seg_start, stm::syllable), next(g), lit(L::lit6), put_i(&g.fric_AF, 45)),
        noise(g),
        action(succeed()));
}

// Takes the shared retroflex targets first and then writes its own F1, F3 and F4, so
// chi_retro_vals must stay at the head of the action. The tests after p_D refine these values
// further.
int chi_ph_Z(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // The second p_D test comes after the first and may write F2 again, for instance 1500 before
    // lit13 or 1800 in the lit14 row. The levels do not depend on context: AF 50, A3F 60, A4F 65,
    // A5F 60. The voicing point is the middle.
    return p.run(
        action(call_ignoring(chi_retro_vals), on(g, 1, 400), fm(g, 3, -2, 2300), on(g, 4, 3100)),
        // After _D (the affricate zh).
        test(prev(g), lit(L::p_D), prev(g), alt(lit(L::pair7), lit(L::pair8)), fm(g, 2, -2, 1250)),
        test(prev(g),
             lit(L::p_D),
             next(g),
             alt(seq(lit(L::lit13), fm(g, 2, -2, 1500), fm(g, 3, -2, 2000)),
                 seq(lit(L::p_w), on(g, 1, 300), fm(g, 2, -2, -2), fm(g, 3, -2, 2600)),
                 seq(next(g), lit(L::pair9), fm(g, 3, -2, 2100)),
                 seq(next(g),
                     lit(L::lit14),
                     fm(g, 2, -2, 1800),
                     fm(g, 3, -2, 2200),
                     on(g, 4, 3200)))),
        action(sources(g, 50, -1, -1, 60, 65, 60, -1), voicing_point_mid(g), succeed()));
}

// Begins with the palatal targets, adjusts them for the phone on either side, and then sets levels
// that serve both the plain fricative and the fricative part of an affricate.
int chi_ph_x(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // The opt lets the affricate test go on when lit3 does not follow: AF rises from 50 to 55 only
    // before lit3, but aspiration_amp becomes 50 either way. The female alt must come later, as it
    // lowers that 50 to 44 after p_q. Its rows exclude each other, so a small-head voice after p_q
    // gets the 44 and not the AF of 57.
    return p.run(
        action(on(g, 1, 250), call_ignoring(chi_pal_vals)),
        test(prev(g),
             alt(seq(lit(L::p_q), fm(g, 3, -2, 2600)),
                 seq(lit(L::lit17), on(g, 2, 1900)),
                 seq(lit(L::lit15), fm(g, 3, -2, 2600)))),
        test(next(g),
             alt(seq(lit(L::lit2), fm(g, 2, 2100, 2100)),
                 seq(lit(L::lit12), fm(g, 2, 1900, 1900)),
                 seq(lit(L::lit15),
                     on(g, 1, 340),
                     fm(g, 2, 1930, 1930),
                     fm(g, 3, 2500, 2500),
                     fm(g, 4, 3250, 3250)),
                 seq(lit(L::p_H), fm(g, 1, 300, 300), fm(g, 2, 1800, 1800), fm(g, 4, 3400, 3400)))),
        action(sources(g, 50, -1, -1, 55, 60, 62, -1)),
        // An aspirated affricate's fricative part (q).
        test(prev(g),
             asp(),
             self_phone(g),
             asp(),
             opt(next(g), lit(L::lit3), put_i(&g.fric_AF, 55)),
             put_i(&g.aspiration_amp, 50)),
        test(female(g),
             alt(seq(prev(g), lit(L::p_q), put_i(&g.aspiration_amp, 44)),
                 seq(is_eq(&g.small_head_female, 1), put_i(&g.fric_AF, 57)))),
        noise(g),
        action(succeed()));
}

// Gives fixed targets and levels first, then changes the side of the segment that touches a
// palatal obstruent or one of the listed phones. The levels are the same in each context.
int chi_ph_X(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // no(son()) keeps palatal sonorants out of the obstruent rows, so they can still match a row
    // further down, such as the one for lit15. A following phone that matches none leaves the
    // defaults standing.
    return p.run(
        action(on(g, 1, 200),
               fm(g, 2, 2100, 2100),
               fm(g, 3, 2800, 2800),
               fm(g, 4, 3800, 3800),
               fm(g, 5, 4100, 4100),
               sources(g, 53, -1, -1, 54, 62, 60, -1)),
        test(prev(g), at_place(place::pal), no(son()), on(g, 2, -2), on(g, 3, -2)),
        test(alt(seq(next(g), at_place(place::pal), no(son()), off(g, 2, -2), off(g, 3, -2)),
                 seq(next(g), lit(L::lit9), on(g, 1, 400), on(g, 3, 2800)),
                 seq(next(g), lit(L::lit15), off(g, 2, 1900), off(g, 3, 2450)),
                 seq(next(g), lit(L::pair10), off(g, 2, 2000)),
                 seq(next(g), lit(L::lit2), off(g, 2, 2000)),
                 seq(next(g), lit(L::p_H), off(g, 3, 2500), fm(g, 4, -2, 3500)),
                 seq(next(g), lit(L::pair1), off(g, 2, 1900), off(g, 3, 2100)))),
        noise(g),
        action(succeed()));
}

// Follows its neighbours closely: F1 by their height, F2 by what comes next, then AF by context
// and voice. AF is left out of the sources call and set near the end.
int chi_ph_h(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // F1 is 400 unless a neighbour is mid (550) or low (700), each side judged separately. In the
    // long alt the first row takes any vowel after a voiced phone, so the vowel rows below serve
    // only when no voiced phone precedes. Named phones stand above the backness rows, which would
    // otherwise catch them. AF is 50, or 48 before p_w, but the female alt ends in an
    // unconditional 55, so a female voice always replaces that value.
    return p.run(
        action(on(g, 1, 400),
               fm(g, 2, 1600, 1600),
               on(g, 3, 2600),
               on(g, 4, 3500),
               on(g, 5, 4100),
               sources(g, -1, -1, 65, -1, 50, -1, -1)),
        test(prev(g),
             alt(seq(at_place(place::mid), on(g, 1, 550)),
                 seq(at_place(place::low), on(g, 1, 700)))),
        test(next(g),
             alt(seq(at_place(place::mid), off(g, 1, 550)),
                 seq(at_place(place::low), off(g, 1, 700)))),
        test(prev(g), voic(), next(g), voic(), on(g, 2, -2)),
        test(alt(
            seq(prev(g), voic(), next(g), at_class(cls::vow), off(g, 2, -2)),
            seq(next(g), lit(L::p_i), fm(g, 2, 1900, 1900)),
            seq(next(g), lit(L::lit10), on(g, 1, 800), fm(g, 2, 1400, -2), on(g, 3, 2500)),
            seq(next(g), at_back(backness::front), no(at_place(place::low)), fm(g, 2, 1700, 1700)),
            seq(next(g),
                alt(lit(L::p_w), lit(L::lit6)),
                on(g, 1, 400),
                fm(g, 2, 800, 800),
                on(g, 3, 2500)),
            seq(next(g), lit(L::lit18), fm(g, 2, 1000, -2)),
            seq(next(g), at_back(backness::back), fm(g, 2, 1200, 1200)),
            seq(next(g), at_back(backness::cent), fm(g, 2, 1300, 1300), on(g, 5, 3900)),
            seq(next(g), lit(L::lit8), fm(g, 1, 350, 400), fm(g, 2, 800, 850)))),
        action(put_i(&g.fric_AF, 50)),
        test(next(g), lit(L::p_w), put_i(&g.fric_AF, 48)),
        test(female(g),
             alt(seq(is_eq(&g.small_head_female, 1), put_i(&g.fric_AF, 51)),
                 seq(next(g), lit(L::lit4), put_i(&g.fric_AF, 50)),
                 seq(next(g), lit(L::lit14), put_i(&g.fric_AF, 60)),
                 put_i(&g.fric_AF, 55))),
        action(succeed()));
}
