// English nasal, liquid and glide values, the glottal stop, and the
// aspiration before an h that a segment's next phone carries. The nasals
// set their voicing by the phones around them, their nasal pole and zero
// and bandwidths; before a pause a nasal after a vowel fades with a voiced
// release. Amplitudes in dB; the names are the econ and eq literals of
// english.lit.
#include <rules_english/speech.h>

#include "consonant_values.h"

using namespace engcon;

namespace {

auto set(VarStruct *slot, int v) {
    return put_i(slot, v);
}

// The segment's own tilt or aspiration. A sonorant's writer takes them only
// when the "given" flag says so; an obstruent's writes them while it is 0.
auto own_value(Con &c, VarStruct *slot, VarStruct *given, VarStruct *from, int plus_k) {
    // The value is written whatever the phone is, and the flag follows when it is a sonorant. The
    // opt lets the step hold for an obstruent too, so the row is not lost. With a word_TL of 12
    // and plus_k of -5 the slot gets 7.
    return seq(engcon::plus(slot, from, plus_k),
               opt(c.own_is(kSonority, val::phone_sonority::son), put_i(given, 1)));
}
// The same pairing for a fixed number. Setting the slot directly for a sonorant, without the flag,
// would leave the value unused by its writer.
auto own_constant(Con &c, VarStruct *slot, VarStruct *given, int v) {
    return seq(put_i(slot, v), opt(c.own_is(kSonority, val::phone_sonority::son), put_i(given, 1)));
}

// The voiced release before a pause, from the nasal's own voicing.
struct NasalRelease {
    Short av, ah;
    // Points at con_AV instead of holding its value, because the object is built before the rows
    // have chosen the voicing. The steps in from_own read it when they run, and so get the level
    // after the earlier cuts.
    VarStruct *own;
    NasalRelease(Proc &p, RuleGlobals &g) : av(p), ah(p), own(&g.con_AV) {}
    auto from_own(int dv, int dh) {
        // Both results start from the same con_AV, not one from the other. With con_AV at 46,
        // from_own(-2, 2) gives 44 for av and 48 for ah.
        return seq(engcon::plus(av.v(), own, dv),
                   engcon::plus(ah.v(), own, dh),
                   call_ignoring(final_voiced_release, av.v(), ah.v()));
    }
    // Used by m and n before phone_u_hash when no sonorant precedes; it leaves con_AV out of the
    // reckoning.
    auto fixed(int v, int h) {
        return seq(put_i(av, v), put_i(ah, h), call_ignoring(final_voiced_release, av.v(), ah.v()));
    }
};

auto female_nasal(Con &c) {
    RuleGlobals &g = c.g;
    // Raises the zero twice as far as the pole, so their distance grows by 50. It must run after
    // seg_FNZ has been derived from seg_FNP: for m the distance goes from 150 to 200, but in the
    // reverse order the zero would be computed afresh and stay 150 above.
    return seq(Ctx::add(&g.seg_FNP, 50), Ctx::add(&g.seg_FNZ, 100));
}

auto dialect_ga(RuleGlobals &g) {
    return equal(&g.current_dialect, &g.dialect_ga);
}

}  // namespace

int eng_ph_m(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    NasalRelease release(p, g);
    VarStruct *av = &g.con_AV;
    auto stop_or_fric = alt(c.next_stop(), c.next_fric());
    // A sonorant before the m is tested first, so without one the voicing is 52 even before
    // phone_u_hash. With one it is 46 there, and 43 after a low phone. The tilt is taken from the
    // word less 5, and just when word_TL is above 5, which keeps the result positive.
    // modulate_nas_AV is called before the release reads con_AV.
    return p.run_through(
        test(alt(seq(c.next(L::phone_u_hash), c.F1s(200)),
                 seq(c.next_high(), c.next_tense(), c.F1s(250)),
                 c.F1s(300))),
        action(call_ignoring(eng_lab_Fv)),
        test(alt(seq(no(c.prev_son()), set(av, 52)),
                 seq(c.next(L::phone_u_hash), set(av, 46)),
                 seq(c.next_voiceless(), set(av, 48)),
                 seq(c.prev_is(kStress, 0), stop_or_fric, set(av, 48)),
                 seq(stop_or_fric, c.next2(L::phone_u_hash), set(av, 48)),
                 set(av, 52))),
        test(c.prev_low(), c.next(L::phone_u_hash), Ctx::add(av, -3)),
        action(engcon::plus(&g.seg_FNZ, &g.seg_FNP, 150),
               scaled(&g.seg_B2, &g.word_B2, 15, 10),
               scaled(&g.seg_B3, &g.word_B3, 7, 10)),
        test(c.female(),
             female_nasal(c),
             opt(is_gt(&g.word_TL, 5), own_value(c, &g.seg_TL, &g.seg_TL_set, &g.word_TL, -5))),
        test(c.prev_son(), c.next(L::phone_u_hash), call_ignoring(modulate_nas_AV)),
        test(alt(seq(c.prev_son(), c.next(L::phone_u_hash), release.from_own(-2, 2)),
                 seq(c.next(L::phone_u_hash), release.fixed(45, 45)))));
}

int eng_ph_n(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    NasalRelease release(p, g);
    VarStruct *av = &g.con_AV;
    // Tests the phone after next in two ways: that it is a sonorant, then, by starting at seg_end
    // and passing over one phone, that it does not carry after::h. The second test is needed
    // because such a phone starts with an h and not with its own voicing.
    auto next2_son_not_h = seq(c.next2_is(kSonority, val::phone_sonority::son),
                               scan_from_fenced(&g.seg_end, kPhone),
                               pass_token(),
                               pass_without(kPhone, fld::phone::after, val::phone_after::h));
    // The nasal_flag row sets the flag in place of a level, so con_AV is not written by it. It
    // serves a sonorant next, or a voiced stop with a sonorant behind it. Before phone_u_hash the
    // voicing is 43, less 2 with own stress 0; a con_AV of 41 gives a release of 39 and 37. The B2
    // width is doubled from the word's value as it stands when the step runs.
    return p.run_through(
        test(alt(seq(c.prev_high(), c.prev_is(kManner, manner::tense), c.next_vowel(), c.F1s(250)),
                 c.F1s(200))),
        action(call_ignoring(eng_alv_Fv)),
        // Before a sonorant the nasal's voicing runs on from the vowel.
        test(alt(seq(no(c.prev_son()), set(av, 49)),
                 seq(c.next(L::phone_u_hash), set(av, 43)),
                 seq(c.next_voiceless(), set(av, 45)),
                 seq(alt(seq(c.next_son(), c.next_not_h()),
                         seq(c.next_stop(), c.next_voiced(), next2_son_not_h)),
                     put_i(&g.nasal_flag, 1)),
                 set(av, 49))),
        test(c.own_stress(0), alt(c.next_cons(), c.next(L::phone_u_hash)), Ctx::add(av, -2)),
        action(engcon::plus(&g.seg_FNZ, &g.seg_FNP, 150),
               run([&g] { setShort(g.seg_B2, g.word_B2.sval * 2); }),
               scaled(&g.seg_B3, &g.word_B3, 6, 10)),
        test(c.female(),
             female_nasal(c),
             opt(is_gt(&g.word_TL, 0), own_value(c, &g.seg_TL, &g.seg_TL_set, &g.word_TL, 0))),
        test(c.prev_son(), c.next(L::phone_u_hash), call_ignoring(modulate_nas_AV)),
        test(alt(seq(c.prev_son(), c.next(L::phone_u_hash), release.from_own(-2, -4)),
                 seq(c.next(L::phone_u_hash), release.fixed(45, 45)))));
}

int eng_ph_G(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    VarStruct *av = &g.con_AV;
    // There is no release call here; before phone_u_hash the aspiration is set 2 below the voicing
    // instead, so 44 gives 42, and the voicing must be chosen first. The zero starts 200 above the
    // pole and ends 250 above it for a female voice.
    return p.run_through(
        test(alt(seq(c.next(L::phone_u_hash), c.F1(300, 300)), c.F1(250, 250))),
        action(c.F5s(4400), call_ignoring(eng_vel_Fv)),
        test(alt(seq(c.prev_son(),
                     alt(c.next_voiceless(), c.next_stop(), c.next(Q::phone_u_hash)),
                     set(av, 44)),
                 seq(alt(seq(c.next_cons(), c.next2(L::phone_u_hash)), c.next(L::phone_u_hash)),
                     set(av, 43)),
                 seq(c.next_cons(), no(c.next_son()), set(av, 45)),
                 set(av, 49))),
        test(c.next(L::phone_u_hash), engcon::plus(&g.aspiration_amp, av, -2)),
        action(scaled(&g.seg_B1, &g.word_B1, 9, 10),
               scaled(&g.seg_B2, &g.word_B2, 15, 10),
               scaled(&g.seg_B3, &g.word_B2, 12, 10),
               engcon::plus(&g.seg_FNZ, &g.seg_FNP, 200)),
        test(c.female(),
             female_nasal(c),
             opt(is_gt(&g.word_TL, 0), own_value(c, &g.seg_TL, &g.seg_TL_set, &g.word_TL, 0))),
        test(c.prev_son(), c.next(L::phone_u_hash), call_ignoring(modulate_nas_AV)));
}

int eng_ph_l(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    // For a dialect_ga l at a word's start, 2800 is written over the 3000 set just before, so the
    // general rule has to come first. In other dialects these settings and the locus call are
    // skipped, while con_AV still gets 50. The female adjustment comes after that level is in
    // place.
    return p.run_through(test(dialect_ga(g), c.F1s(300), c.F3s(3000)),
                         test(in_stream(&g.seg_start, stm::word), dialect_ga(g), c.F3s(2800)),
                         action(set(&g.con_AV, 50)),
                         test(dialect_ga(g), call_ignoring(eng_lat_Fv)),
                         test(c.female(), call_ignoring(adjust_eng_female_breathiness)));
}

int eng_ph_r(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    // The two cuts of 100 work on the F1 ends apart: with 400 set for dialect_ga, a phrase-initial
    // r starts at 300, and a word-initial one before a high tense phone ends at 300. Both precede
    // the locus call. Between sonorants the r raises nasal_flag and leaves con_AV unwritten, so
    // the flag is not confined to nasals.
    return p.run_through(
        test(dialect_ga(g), c.F1(400, 400)),
        test(alt(seq(c.prev_cons(), no(c.prev(Q::phone_r_Q1)), no(c.prev(Q::phone_l_Q6))),
                 c.phrase_initial()),
             Ctx::add(&g.seg_F1_start, -100)),
        test(c.word_initial(), c.next_high(), c.next_tense(), Ctx::add(&g.seg_F1_end, -100)),
        action(call_ignoring(eng_ret_Fv)),
        test(alt(seq(c.prev_son(), c.next_son(), put_i(&g.nasal_flag, 1)),
                 seq(c.prev_cons(), set(&g.con_AV, 50)),
                 seq(c.phrase_initial(), set(&g.con_AV, 52)),
                 set(&g.con_AV, 55))),
        action(set(&g.seg_B3, 120)),
        test(c.female(), call_ignoring(adjust_eng_female_breathiness)));
}

int eng_ph_w(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    // The first row sends its tilt and aspiration through own_constant, as the phone may still be
    // a sonorant. The second marks the phone not_son and writes seg_AH directly, without the flag.
    // The range call comes before the mark because it gives the span, seg_start to seg_end, that
    // the mark is put on.
    return p.run_through(
        action(call_ignoring(eng_bilab_Fv)),
        test(alt(seq(no(c.own_voiced()),
                     own_constant(c, &g.seg_TL, &g.seg_TL_set, 0),
                     own_constant(c, &g.seg_AH, &g.seg_AH_set, 60)),
                 // A stressed w after an aspirated stop of its syllable: voiceless,
                 // written as an obstruent (twice, quick).
                 seq(no(c.syll_initial()),
                     c.prev_is(fld::phone::transition, val::phone_transition::asp),
                     c.own_stress(1),
                     range(&g.seg_start, &g.seg_end),
                     mark(kPhone, kSonority, static_cast<int32_t>(val::phone_sonority::not_son)),
                     set(&g.seg_AH, 55)),
                 set(&g.con_AV, 50))),
        action(scaled(&g.seg_B2, &g.word_B2, 8, 10), scaled(&g.seg_B3, &g.word_B2, 55, 10)));
}

int eng_ph_y(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    // The dialect governs just the locus call; the voicing and the two widths are set in any case,
    // and as fixed numbers, not scaled from the word's widths as for w.
    return p.run_through(test(dialect_ga(g), call_ignoring(eng_high_pal_Fv)),
                         action(set(&g.con_AV, 53), set(&g.seg_B2, 250), set(&g.seg_B3, 500)),
                         test(c.female(), call_ignoring(adjust_eng_female_breathiness)));
}

int eng_glot_stop(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    // Cuts the segment's OQ to a third of the word's, so 60 would give 20. The formant start and
    // the locus call are added at the start of a phrase; elsewhere those are left alone.
    return p.run_through(action(scaled(&g.seg_OQ, &g.word_OQ, 1, 3)),
                         test(c.phrase_initial(), c.F1s(450), call_ignoring(eng_vel_Fv)));
}

int do_eng_h_amps(Rulix_This_Struct *self, VarStruct *at) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr from(p, at);
    // The same position is given for both ends, so the next-phone tests look from the place passed
    // in and not from the current segment's end.
    Con c(p, g, from.v(), from.v());
    // Holds the level picked by context until the step below combines it with the tilt; the row
    // choice itself does not touch aspiration_amp.
    Short k(p);
    VarStruct *ah = &g.aspiration_amp;
    return p.run_through(
        test(alt(seq(c.next(L::phone_y), put_i(k, 40)),
                 seq(c.next(Q::phone_H), put_i(k, 39)),
                 seq(c.next_place(place::low), put_i(k, 40)),
                 seq(alt(c.next_front(), c.next(Q::phone_X), c.next(Q::phone_y_Q8)), put_i(k, 42)),
                 put_i(k, 46))),
        action(run([&g, &k, ah] {
            // Dividing by 10.0 keeps the fraction, and the cut towards zero falls on the whole
            // difference: 46 with a word_TL of 12 gives 44.8 and so 44, where whole-number
            // division would give 45. This overwrites aspiration_amp, so the cuts for stress 0 and
            // a female voice must follow; together they take 44 to 39.
            setShort(*ah, static_cast<int>(std::trunc(k.value() - g.word_TL.sval / 10.0)));
        })),
        test(c.next_is(kStress, 0), Ctx::add(ah, -3)),
        test(c.female(), Ctx::add(ah, -2)));
}
