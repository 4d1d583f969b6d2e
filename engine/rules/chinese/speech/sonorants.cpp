// Chinese nasal, liquid and glide targets: the procedures of _m, _n, _G,
// _l, _r, _H, _y and _w. Besides the formants they set the voicing by
// context; between two sonorants no steady voicing is written (nasal_flag),
// so the voicing runs on between the neighbours' points.
#include <rulix/rulekit_pick.h>

#include "consonant_targets.h"

using namespace chicons;

namespace {

// Takes the place of a con_AV write in the branches where a sonorant stands on both sides, so
// con_AV keeps whatever it held: 48 in chi_ph_n and 43 in chi_ph_G, which set a default first,
// while chi_ph_m, chi_ph_H and chi_ph_y write none before this point. chi_ph_l, chi_ph_r and
// chi_ph_w do not use the flag and write con_AV in every context.
auto no_steady_av(RuleGlobals &g) {
    return put_i(&g.nasal_flag, 1);
}
// A nasal's voicing: one point at 80 % of the segment.
auto nasal_voicing(RuleGlobals &g) {
    // Needs both a sonorant before and lit16 after. chi_ph_m and chi_ph_G share this rule;
    // chi_ph_n spells out the same condition itself because it adds a release call after the
    // modulation.
    return test(prev(g), son(), next(g), lit(L::lit16), call_ignoring(modulate_nas_AV));
}
// The female voice's nasal pole and zero, and its tilt when the voice has
// more than `above`.
auto female_nasal(RuleGlobals &g, int above, int16_t plus) {
    // Has to follow nasal_zero, which computes the zero from the pole and would overwrite the 100
    // added here. With a pole P and a distance of 300, the female pole becomes P + 50 and the zero
    // P + 400, a gap of 350. The tilt part is wrapped in opt, so a word_TL at or below the limit
    // leaves the pole and zero changes in force.
    return test(female(g),
                add(&g.seg_FNP, 50),
                add(&g.seg_FNZ, 100),
                opt(is_gt(&g.word_TL, above), tilt(g, &g.word_TL, plus)));
}
// Places the zero a fixed distance above the pole: 300 for _m and _n, 200 for _G. The lambda reads
// seg_FNP when the action runs, not when the rule is built, so the pole must have its value by
// then. The distance is captured by value because this function has already returned when the
// lambda is used.
auto nasal_zero(RuleGlobals &g, int16_t above_pole) {
    return run([&g, above_pole] { setShort(g.seg_FNZ, g.seg_FNP.sval + above_pole); });
}
// Gives the offsets of F1 to F4 the same value and leaves F5 and all onsets alone.
auto all_offsets(RuleGlobals &g, int16_t v) {
    return seq(off(g, 1, v), off(g, 2, v), off(g, 3, v), off(g, 4, v));
}
// Reads the stress of the phone the scan stands on, so prev, next or self_phone must come directly
// before it. The value read stays in s until the next use overwrites it.
auto stress_is_0(VarStruct *s) {
    return seq(read_field(kPhone, fld::phone::stress, s), is_eq(s, 0));
}

}  // namespace

int chi_ph_m(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Scratch for stress_is_0. It serves the phone before and the phone after in turn, so it holds
    // only the latest reading and cannot be reused as the stress of either one later on.
    Short st(p);
    // The labial defaults come first so that later steps can replace them. In the voicing rules
    // the order of the alternatives decides: without a sonorant before, a low phone after gives 49
    // even if its stress is 0, another phone with stress 0 gives 50, and the rest give 51. The
    // subtraction of 3 must follow these writes, since it adjusts their result. The F3 mean stands
    // in a test of its own without the obstruent condition, so it is tried for every _m, while the
    // F2 mean is tied to that condition.
    return p.run(
        action(on(g, 1, 300), call_ignoring(chi_labial_vals)),
        test(next(g), lit(L::lit7), on(g, 3, 2600), put_i(&g.seg_B3, 350), put_i(&g.seg_B4, 150)),
        // Voicing by the neighbours.
        test(prev(g),
             son(),
             alt(seq(next(g), son(), no_steady_av(g)),
                 seq(prev(g),
                     stress_is_0(st),
                     opt(next(g),
                         alt(seq(lit(L::pause), put_i(&g.con_AV, 45)),
                             seq(alt(at_manner(manner::stop), at_manner(manner::fric)),
                                 put_i(&g.con_AV, 48))))),
                 put_i(&g.con_AV, 48))),
        test(no(seq(prev(g), son())),
             alt(seq(next(g), at_place(place::low), put_i(&g.con_AV, 49)),
                 seq(next(g), stress_is_0(st), put_i(&g.con_AV, 50)),
                 put_i(&g.con_AV, 51))),
        test(prev(g), at_place(place::low), next(g), lit(L::lit16), add(&g.con_AV, -3)),
        action(nasal_zero(g, 300),
               scaled(&g.seg_B2, &g.word_B2, 1.5),
               scaled(&g.seg_B3, &g.word_B3, 0.7)),
        female_nasal(g, 10, -5),
        nasal_voicing(g),
        // Before an obstruent F2 and F3 settle on their means.
        test(next(g), at_class(cls::con), no(son()), mean_onset(g, 2)),
        test(mean_onset(g, 3)),
        action(succeed()));
}

namespace {

// _n's formants by its neighbours and the syllable and phrase ends.
int n_by_context(Rulix_This_Struct *self) {
    // Split from chi_ph_n, which calls it after its own defaults and ignores the result, so a
    // context that matches nothing simply leaves those defaults standing.
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Receives the point one syllable token to the left of the segment's end. Both this point and
    // the end itself must lie off an intonation phrase boundary before the coda rule applies.
    Ptr x(p);
    // The two tests are independent, and the second can overwrite the first. After lit3 the F2
    // onset and offset are both 1900; if the coda rule then matches, the onset becomes -2 and the
    // offset stays 1900. Within the second test only the first matching alternative acts, so an _n
    // at a syllable's end before _y takes the _y values and skips the coda rule.
    return p.run(test(prev(g),
                      alt(seq(lit(L::lit5),
                              alt(seq(in_stream(&g.seg_end, stm::inton_phr), on(g, 2, 1600)),
                                  seq(on(g, 1, -1), on(g, 2, -1)))),
                          seq(lit(L::lit3), fm(g, 2, 1900, 1900)),
                          seq(lit(L::lit15), on(g, 2, 1800), on(g, 3, 2700)))),
                 test(alt(seq(reaches(&g.seg_end, stm::syllable),
                              next(g),
                              lit(L::p_y),
                              on(g, 1, 250),
                              fm(g, 2, -2, -2)),
                          // A coda inside its phrase: the formants run on into the next syllable.
                          seq(in_stream(&g.seg_end, stm::syllable),
                              scan_left_from(&g.seg_end, stm::syllable),
                              pass_token(),
                              scan_position(x),
                              no(reaches(x, stm::inton_phr)),
                              no(reaches(&g.seg_end, stm::inton_phr)),
                              on(g, 2, -2),
                              on(g, 3, -2),
                              on(g, 4, -2)),
                          seq(next(g), lit(L::p_r), synch({stm::syllable}), on(g, 1, 550)))),
                 action(succeed()));
}

}  // namespace

int chi_ph_n(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // The last two carry the arguments of final_voiced_release, which receives rule variables, so
    // they must be filled before that call.
    Short st(p), zero(p), thirty(p);
    // The F1 onset of 350 is set before n_by_context, which may replace it with 250, 550 or -1.
    // The 48 is a real default: the voicing alternatives have no fallback, so it remains when none
    // of them match. Pause is tested before the voiceless case, and the reduction by 2 comes last.
    // After a sonorant and before a pause the result is therefore 42, or 40 if the _n itself has
    // stress 0.
    return p.run(action(call_ignoring(chi_dental_vals), on(g, 1, 350)),
                 action(call_ignoring(n_by_context)),
                 action(put_i(&g.con_AV, 48)),
                 test(prev(g),
                      son(),
                      alt(seq(next(g), lit(L::pause), put_i(&g.con_AV, 42)),
                          seq(next(g), no(voic()), put_i(&g.con_AV, 45)),
                          seq(next(g),
                              alt(son(), seq(voic(), at_manner(manner::stop), pass_token(), son())),
                              no_steady_av(g)),
                          seq(reaches(&g.seg_end, stm::syllable), put_i(&g.con_AV, 45)))),
                 test(self_phone(g),
                      stress_is_0(st),
                      next(g),
                      alt(at_class(cls::con), lit(L::pause)),
                      add(&g.con_AV, -2)),
                 action(nasal_zero(g, 300),
                        run([&g] { setShort(g.seg_B2, 3 * g.word_B2.sval); }),
                        scaled(&g.seg_B3, &g.word_B3, 0.5)),
                 female_nasal(g, 0, 0),
                 test(mean_onset(g, 3)),
                 test(prev(g),
                      son(),
                      next(g),
                      lit(L::lit16),
                      call_ignoring(modulate_nas_AV),
                      put_i(zero, 0),
                      put_i(thirty, 30),
                      call_ignoring(final_voiced_release, zero, thirty)),
                 action(succeed()));
}

namespace {

// _G's formants by its neighbours.
int G_by_context(Rulix_This_Struct *self) {
    // Called by chi_ph_G after its onset defaults, so each value written here replaces one of
    // those, and a formant no branch touches keeps its default.
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // A lit moves the scan past its symbol, so the lit14 case can go on to look for _n one phone
    // further left. The second test runs after the first and may undo part of it: after lit11 and
    // before lit9, the F1 onset goes from 400 to 700 while its offset stays 350, and both F2
    // values change from 900 to -2. The last alternative spares the F2 and F3 values when lit13 or
    // lit3 stands before, or _y after.
    return p.run(
        test(prev(g),
             alt(seq(lit(L::lit11),
                     fm(g, 1, 400, 350),
                     fm(g, 2, 900, 900),
                     on(g, 3, 2400),
                     on(g, 4, 3600),
                     on(g, 5, 3900)),
                 seq(lit(L::lit7),
                     fm(g, 1, 650, 550),
                     on(g, 2, 1000),
                     on(g, 3, 3000),
                     on(g, 4, 3500)),
                 seq(lit(L::lit3), on(g, 1, 300)),
                 seq(lit(L::lit14), opt(lit(L::p_n), on(g, 2, 950))),
                 seq(lit(L::lit13), fm(g, 2, 800, 800), on(g, 3, 3000), on(g, 4, 3500)))),
        test(alt(
            seq(no(reaches(&g.seg_end, stm::syllable)),
                next(g),
                lit(L::p_r),
                off(g, 1, -2),
                off(g, 2, -2),
                off(g, 3, -2)),
            seq(next(g), lit(L::lit9), on(g, 1, 700), fm(g, 2, -2, -2)),
            seq(next(g), at_back(backness::cent), off(g, 2, 1050), off(g, 3, 3000), on(g, 4, 3500)),
            seq(next(g),
                alt(at_class(cls::con), at_class(cls::vow), at_class(cls::glide)),
                opt(no(seq(prev(g), alt(lit(L::lit13), lit(L::lit3)))),
                    no(seq(next(g), lit(L::p_y))),
                    fm(g, 2, -2, -2),
                    fm(g, 3, -2, -2))))),
        action(succeed()));
}

}  // namespace

int chi_ph_G(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // F4 gets no onset among the defaults; only some branches of G_by_context give it one. The 43
    // is likewise a default, kept when chi_single_syll_sentence is not 0 or no voicing alternative
    // matches. In the lit16 alternative, pass_token is needed because a feature test such as
    // at_class leaves the scan on the phone it tested. The 48 before _r comes after the voicing
    // block and outside its condition, so it replaces 42 or 43 in a single syllable too.
    return p.run(
        action(on(g, 1, 300), on(g, 2, 1000), on(g, 3, 3200), on(g, 5, 4400)),
        action(call_ignoring(G_by_context)),
        action(scaled(&g.seg_B1, &g.word_B1, 0.9),
               scaled(&g.seg_B2, &g.word_B2, 1.5),
               nasal_zero(g, 200),
               put_i(&g.seg_B3, 350),
               put_i(&g.seg_B4, 400),
               put_i(&g.con_AV, 43)),
        // The context's voicing, except in a phrase of one syllable.
        test(is_eq(&g.chi_single_syll_sentence, 0),
             alt(seq(prev(g),
                     son(),
                     next(g),
                     alt(no(voic()), at_manner(manner::stop), lit(L::pause)),
                     put_i(&g.con_AV, 42)),
                 seq(next(g),
                     alt(lit(L::lit16), seq(at_class(cls::con), pass_token(), lit(L::lit16))),
                     put_i(&g.con_AV, 42)),
                 seq(next(g), at_class(cls::con), no(son()), put_i(&g.con_AV, 42)),
                 seq(prev(g), son(), next(g), son(), no_steady_av(g)))),
        female_nasal(g, 0, 0),
        nasal_voicing(g),
        test(next(g), lit(L::p_r), put_i(&g.con_AV, 48)),
        test(next2(g), lit(L::lit16), put_i(&g.aspiration_amp, 30)),
        action(succeed()));
}

int chi_ph_l(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Starts from level formants, onset equal to offset, and then overrides by context. The _H
    // case looks one phone further: before _H the F3 and F4 values are 3000 and 3400, but 3300 and
    // 3600 if lit12 follows the _H, and F2 keeps 1500 in both. Steady voicing is written for every
    // _l: 51 first, then 48 in its place before _w or _H.
    return p.run(
        action(fm(g, 1, 300, 300),
               fm(g, 2, 1500, 1500),
               fm(g, 3, 2400, 2400),
               fm(g, 4, 3300, 3300),
               fm(g, 5, 4100, 4100)),
        test(alt(
            seq(prev(g), lit(L::lit2), next(g), lit(L::lit9), fm(g, 2, -1, -1), fm(g, 3, -1, -1)),
            seq(next(g), lit(L::lit6), fm(g, 2, 1100, 1100)))),
        test(next(g),
             alt(seq(alt(lit(L::lit3), lit(L::p_y), lit(L::lit2)),
                     fm(g, 2, 1800, 1800),
                     fm(g, 3, 3000, 3000)),
                 seq(lit(L::lit15), fm(g, 3, 3000, 3000), fm(g, 4, 3400, 3400)),
                 seq(lit(L::p_H),
                     alt(seq(lit(L::lit12), fm(g, 3, 3300, 3300), fm(g, 4, 3600, 3600)),
                         seq(fm(g, 3, 3000, 3000), fm(g, 4, 3400, 3400)))),
                 seq(at_place(place::high),
                     at_back(backness::back),
                     fm(g, 2, 1300, 1300),
                     fm(g, 3, 2600, 2600),
                     fm(g, 4, 2800, 2800)),
                 seq(lit(L::lit11), fm(g, 3, 2600, 2600)),
                 seq(lit(L::lit14), off(g, 1, 350), fm(g, 3, 2700, 2700)),
                 seq(lit(L::lit10), fm(g, 3, 2600, -2)))),
        action(put_i(&g.con_AV, 51)),
        test(next(g), alt(lit(L::p_w), lit(L::p_H)), put_i(&g.con_AV, 48)),
        action(succeed()));
}

int chi_ph_r(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Set to 1 at a syllable's end and not written otherwise, so the is_eq with 0 further down
    // relies on a new Short reading as 0. It keeps the final and the fricative settings mutually
    // exclusive.
    Short final_r(p);
    // Builds a rule that sets only the onsets of F1 to F3. Offsets need their own off call, which
    // is why some of the final cases carry one for F1 and the others keep the 350 from the first
    // action.
    auto f123 = [&g](int16_t a, int16_t b, int16_t c) {
        return seq(on(g, 1, a), on(g, 2, b), on(g, 3, c));
    };
    // In nasal, pass_token, lit5, the scan runs leftwards: the nasal stands next to the _r and
    // lit5 before it. The syllable-end block follows the rules for the next phone and ends in an
    // unconditional f123, so at a syllable's end its onsets win over theirs. After lit7, for
    // example, F1 is 600 at onset and offset, F2 1330, F3 1700 and F4 3400 in place of 2700, with
    // con_AV 40. The F1 change before lit9 depends on final_r, so it must come after that block.
    return p.run(
        action(fm(g, 1, 250, 350), on(g, 2, 1700), on(g, 3, 2400), on(g, 4, 2700), on(g, 5, 3600)),
        test(prev(g),
             alt(lit(L::lit5), seq(at_manner(manner::nas), pass_token(), lit(L::lit5))),
             on(g, 3, 2600)),
        test(alt(seq(next(g), lit(L::lit11), f123(350, 1750, 2400)),
                 seq(no(reaches(&g.seg_end, stm::syllable)),
                     next(g),
                     lit(L::p_w),
                     on(g, 2, 1075),
                     on(g, 3, 1700)),
                 seq(next(g), lit(L::lit6), f123(350, 1450, 2150)))),
        action(put_i(&g.seg_B3, 120)),
        // At a syllable's end: the rhotic final, by the vowel before it.
        test(reaches(&g.seg_end, stm::syllable),
             put_i(final_r, 1),
             on(g, 4, 3400),
             put_i(&g.con_AV, 40),
             alt(seq(prev(g), lit(L::p_G), off(g, 1, 550), f123(550, 1300, 1700)),
                 seq(prev(g), lit(L::lit15), off(g, 1, 450), f123(450, 1300, 1700)),
                 seq(prev(g), lit(L::pair11), f123(600, 1400, 1750)),
                 seq(prev(g), lit(L::lit7), off(g, 1, 600), f123(600, 1330, 1700)),
                 seq(prev(g), lit(L::lit12), f123(520, 1350, 1700)),
                 seq(prev(g), lit(L::lit11), f123(420, 1280, 1600)),
                 seq(prev(g), lit(L::lit9), f123(550, 1200, 1600)),
                 f123(500, 1300, 1700))),
        test(is_eq(final_r, 1), next(g), lit(L::lit9), fm(g, 1, 700, 700)),
        // Elsewhere a voiced fricative.
        test(is_eq(final_r, 0),
             put_i(&g.con_AV, 25),
             put_i(&g.fric_AF, 55),
             put_i(&g.fric_A3F, 55),
             put_i(&g.fric_A4F, 30)),
        action(succeed()));
}

int chi_ph_H(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Values for the next phone come after those for the previous one and win where both write.
    // After _r and before lit15, F1 stays 300 but F2 goes from 2100 back to 2000. In the lit12
    // case the F1 choice is optional, so F3, F4 and the offsets are set even when neither of its
    // conditions holds. For voicing, the sonorant-to-vowel alternative is tried before the
    // syllable-start one, so an _H that starts a syllable between such neighbours gets the flag
    // and not 45 or 48.
    return p.run(
        action(on(g, 1, 350), on(g, 2, 2000), on(g, 3, 2300), on(g, 4, 3400), on(g, 5, 4100)),
        test(prev(g),
             alt(seq(lit(L::p_r), on(g, 1, 300), on(g, 2, 2100)),
                 seq(lit(L::p_l), on(g, 1, -2), on(g, 2, 1800)))),
        test(next(g),
             alt(seq(lit(L::lit15), on(g, 2, 2000), on(g, 3, 2300)),
                 seq(lit(L::lit5),
                     alt(seq(prev(g), alt(lit(L::p_x), lit(L::p_y)), all_offsets(g, -2)),
                         off(g, 1, -2))),
                 seq(lit(L::lit12),
                     opt(alt(seq(in_stream(&g.seg_start, stm::syllable), on(g, 1, 300)),
                             seq(prev(g), lit(L::p_X), on(g, 1, 250)))),
                     on(g, 3, 2300),
                     on(g, 4, 3300),
                     all_offsets(g, -2)))),
        test(alt(seq(prev(g), son(), next(g), at_class(cls::vow), no_steady_av(g)),
                 seq(reaches(&g.seg_start, stm::syllable),
                     alt(seq(next(g), lit(L::lit15), put_i(&g.con_AV, 45)), put_i(&g.con_AV, 48))),
                 put_i(&g.con_AV, 50))),
        action(succeed()));
}

namespace {

// _y's formants by the phone after it.
int y_by_next(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // One alternative at most takes effect, so the lit6 case with _X before it must stand ahead of
    // the plain lit6 case, which would otherwise claim both. The values replace those already set
    // in chi_ph_y: after _l and before _H, the F3 onset goes from 2400 to 2500 while the F1 onset
    // of 420 remains. Between two lit2 phones the last alternative is ruled out and the earlier
    // values stand.
    return p.run(
        test(alt(seq(next(g), lit(L::lit5), off(g, 2, -2), off(g, 3, -2)),
                 seq(next(g), alt(lit(L::lit7), lit(L::lit1)), off(g, 1, -2), off(g, 2, -2)),
                 seq(prev(g), lit(L::p_X), next(g), lit(L::lit6), on(g, 2, -2), on(g, 3, -2)),
                 seq(next(g), lit(L::lit6), fm(g, 3, 2400, -2)),
                 seq(next(g),
                     alt(lit(L::lit9), lit(L::lit18)),
                     off(g, 1, -2),
                     off(g, 2, 1900),
                     off(g, 3, -2)),
                 seq(next(g), lit(L::lit12), off(g, 1, -2), off(g, 3, -2)),
                 seq(next(g), lit(L::lit15), on(g, 2, 1900), on(g, 3, 2600), on(g, 4, 3200)),
                 seq(next(g), lit(L::lit13), on(g, 2, 1900), on(g, 3, 2400)),
                 seq(next(g), lit(L::p_H), on(g, 2, 1800), on(g, 3, 2500), all_offsets(g, -2)),
                 seq(no(seq(prev(g), lit(L::lit2))),
                     next(g),
                     lit(L::lit2),
                     fm(g, 2, 2050, -2),
                     fm(g, 3, 3100, -2)))),
        action(succeed()));
}

}  // namespace

int chi_ph_y(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Onset defaults, then the phone before, then y_by_next, each able to replace the step before
    // it. Voicing is chosen in order: the flag between a sonorant and a vowel, then a value looked
    // up by the next phone in the y_voicing set, and 50 if the lookup finds nothing. The tilt rule
    // is for male voices only and needs a rounded phone after the _y.
    return p.run(
        action(on(g, 1, 300), on(g, 2, 2100), on(g, 3, 2800), on(g, 4, 3700), on(g, 5, 4100)),
        test(prev(g),
             alt(seq(lit(L::p_l), on(g, 1, 420), on(g, 3, 2400)),
                 seq(alt(lit(L::p_i), lit(L::p_x)), all_offsets(g, -2)))),
        action(call_ignoring(y_by_next)),
        test(alt(seq(prev(g), son(), next(g), at_class(cls::vow), no_steady_av(g)),
                 seq(next(g), first_symbol<F::y_voicing>(&g.con_AV)),
                 put_i(&g.con_AV, 50))),
        test(next(g), rounded(), male(g), tilt(g, &g.word_TL, 0)),
        action(succeed()));
}

namespace {

// _w's chains, each a procedure of its own: the types of one statement list
// stay small.
auto w_prev_is(RuleGlobals &g) {
    // Returns a function that puts a fresh prev(g) before each condition. The scan is thus
    // repositioned every time, and conditions on the phone before and the phone after can be mixed
    // within one alternative without depending on where the last one left the scan.
    return [&g](auto e) { return seq(prev(g), e); };
}
// The same for the phone after. A seq passed in tests several features on that one phone, as in
// the front-but-not-low condition of w_after_consonant.
auto w_next_is(RuleGlobals &g) {
    return [&g](auto e) { return seq(next(g), e); };
}

// After a consonant of its own syllable: by the consonant.
int w_after_consonant(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Writes the F2 onset only; the offset of -2 given by chi_ph_w stays.
    auto f2 = [&g](int16_t v) { return on(g, 2, v); };
    auto prev_is = w_prev_is(g);
    auto next_is = w_next_is(g);
    // Order carries the meaning here. _Z, _S and _h must precede the general fricative case, or
    // they would get 1150 instead of 1250 and 800. A dental that is not a fricative gets 1200
    // before a central vowel, 1450 before a front vowel that is not low, and 1250 before another
    // vowel that is not back. Before a back vowel only its F1 onset changes, to 360, and F2 keeps
    // the caller's 670. The final 900 serves consonants that no earlier case takes.
    return p.run(test(alt(seq(prev_is(lit(L::p_g)), f2(800)),
                          seq(prev_is(lit(L::p_k)), f2(900)),
                          seq(prev_is(at_place(place::retro)), f2(950), on(g, 3, 2200)),
                          seq(prev_is(alt(lit(L::p_Z), lit(L::p_S))),
                              f2(1250),
                              on(g, 3, -1),
                              on(g, 4, 3600),
                              opt(next_is(alt(lit(L::lit7), lit(L::lit5))), on(g, 1, 500))),
                          seq(prev_is(lit(L::p_h)), f2(800)),
                          seq(prev_is(at_manner(manner::fric)), f2(1150)),
                          seq(next_is(at_back(backness::cent)), f2(1200)),
                          seq(prev_is(alt(at_place(place::pal), at_place(place::dent))),
                              next_is(seq(at_back(backness::front), no(at_place(place::low)))),
                              f2(1450)),
                          seq(prev_is(alt(at_place(place::pal), at_place(place::dent))),
                              no(next_is(at_back(backness::back))),
                              f2(1250)),
                          seq(prev_is(at_place(place::dent)), on(g, 1, 360)),
                          f2(900))),
                 action(succeed()));
}

// After a consonant of its own syllable: by the vowel after it.
int w_after_consonant_next(Rulix_This_Struct *self) {
    // Runs after w_after_consonant, so where both write a formant the vowel's value wins. After _g
    // and before lit1, the F2 onset is first 800 and then 850.
    Proc p(self, {});
    RuleGlobals &g = G(self);
    auto f2 = [&g](int16_t v) { return on(g, 2, v); };
    auto prev_is = w_prev_is(g);
    auto next_is = w_next_is(g);
    // Only four following phones are handled; before others the values chosen by consonant remain.
    // For lit4, lit5 and lit11 the inner list ends in a plain F2 value, so a match on the vowel
    // always sets F2: before lit5 it is 1000 after a retroflex, _d or _t, 900 after _l and 700
    // otherwise. In the lit11 case both features must hold for the same consonant, retroflex and
    // liquid.
    return p.run(
        test(alt(
            seq(next_is(lit(L::lit1)), f2(850), opt(prev_is(lit(L::p_S)), fm(g, 3, 2200, -2))),
            seq(next_is(lit(L::lit4)),
                alt(seq(prev_is(alt(lit(L::p_d), lit(L::p_t))), fm(g, 2, 1600, -2), on(g, 3, 2300)),
                    seq(prev_is(alt(lit(L::p_s), lit(L::p_S), at_place(place::retro))), f2(1400)),
                    f2(1000))),
            seq(next_is(lit(L::lit5)),
                alt(seq(prev_is(alt(at_place(place::retro), lit(L::p_d), lit(L::p_t))), f2(1000)),
                    seq(prev_is(lit(L::p_l)), f2(900)),
                    f2(700))),
            seq(next_is(lit(L::lit11)),
                alt(seq(prev_is(seq(at_place(place::retro), at_manner(manner::liq))), f2(1100)),
                    f2(1000))))),
        action(succeed()));
}

// At a syllable's start or after a vowel.
int w_elsewhere(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    auto f2 = [&g](int16_t v) { return on(g, 2, v); };
    auto prev_is = w_prev_is(g);
    auto next_is = w_next_is(g);
    // There is no fallback, so an unmatched context keeps the caller's onsets of 670 for F2, 2600
    // for F3 and 3600 for F4. The single symbols come before the feature cases, and low comes
    // before front: a low front vowel changes only F1, to 350, and does not reach the F2 value of
    // 1000.
    return p.run(test(alt(seq(next_is(lit(L::lit4)),
                              on(g, 3, 2200),
                              opt(prev_is(lit(L::lit1)), fm(g, 2, 1000, -1))),
                          seq(next_is(lit(L::lit11)), on(g, 3, 2200), on(g, 4, 3200)),
                          seq(next_is(lit(L::lit10)), f2(700), on(g, 3, 2600)),
                          seq(next_is(at_place(place::low)), on(g, 1, 350)),
                          seq(next_is(seq(at_place(place::mid), at_back(backness::cent))), f2(800)),
                          seq(next_is(at_back(backness::front)), f2(1000)))),
                 action(succeed()));
}

}  // namespace

int chi_ph_w(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Becomes 1 once both guards hold, no syllable boundary at the segment's start and a consonant
    // before it. The test for 0 then keeps w_elsewhere from overwriting the consonant results, and
    // it relies on a new Short reading as 0.
    Short inside(p);
    // The general values must come first, since the helper procedures fill in only part of the
    // formants. The consonant helper has to run before the vowel helper, whose values take
    // precedence, and ignoring their results lets the second run whatever the first returns.
    // Voicing is settled apart from the formants: before lit1 it is 54 after _k and 52 otherwise,
    // before lit10 it is 50, and elsewhere 48.
    return p.run(
        action(fm(g, 1, 300, -2),
               fm(g, 2, 670, -2),
               fm(g, 3, 2600, -2),
               on(g, 4, 3600),
               on(g, 5, 3700)),
        // After a consonant of its own syllable (gu, ku, du ...).
        test(no(reaches(&g.seg_start, stm::syllable)),
             prev(g),
             at_class(cls::con),
             put_i(inside, 1),
             on(g, 1, -1),
             call_ignoring(w_after_consonant),
             call_ignoring(w_after_consonant_next)),
        test(is_eq(inside, 0), call_ignoring(w_elsewhere)),
        test(alt(seq(next(g),
                     lit(L::lit1),
                     alt(seq(prev(g), lit(L::p_k), put_i(&g.con_AV, 54)), put_i(&g.con_AV, 52))),
                 seq(next(g), lit(L::lit10), put_i(&g.con_AV, 50)),
                 put_i(&g.con_AV, 48))),
        action(succeed()));
}
