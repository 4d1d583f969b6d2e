// Track filters, the word's voice defaults and adjustments, and the
// synthesizer's settings of a word's voice.
#include <gtest/gtest.h>

#include "acoustic_test_util.h"

using namespace acoustic_test;

namespace {

struct Voice : Rig {
    // A word's voice: vocal tract, head size, sample rate, breathiness.
    Voice(int tract, int head, int sr = 11025, int breathi = 0) {
        klattField(fld::klatt::vocal_tract, tract);
        klattField(fld::klatt::hed_size, head);
        klattField(fld::klatt::sr, sr);
        klattField(fld::klatt::breathi, breathi);
        EXPECT_EQ(set_klattparms(rx), 0);
        EXPECT_EQ(set_word_default_acoustic_vals(rx), 0);
    }
    int filtered(VarStruct &track, int value) {
        VarStruct v{};
        univ::setShort(v, value);
        EXPECT_EQ(run_filters(rx, &track, &v), 0);
        return v.sval;
    }
};

}  // namespace

TEST(TrackFilters, HeadSizeFemaleVoiceAndEightKilohertz) {
    {
        Voice r(0, 50);
        EXPECT_EQ(r.g().size_factor.sval, 100);
        EXPECT_EQ(r.filtered(r.g().track_F2, 1234), 1234);  // no filter acts
        EXPECT_EQ(r.filtered(r.g().track_B5, 260), 260);
    }
    {
        Voice r(0, 20);  // a small head: formants raised, a male B5 widened
        EXPECT_EQ(r.g().size_factor.sval, 115);
        EXPECT_EQ(r.filtered(r.g().track_F1, 500), 575);
        EXPECT_EQ(r.filtered(r.g().track_B5, 260), 2080);
    }
    {
        Voice r(1, 50);  // female: F1 and F2 by range
        EXPECT_EQ(r.filtered(r.g().track_F2, 1200), 1380);
        EXPECT_EQ(r.filtered(r.g().track_F1, 700), 875);
        EXPECT_EQ(r.filtered(r.g().track_F1, 350), 374);
        EXPECT_EQ(r.filtered(r.g().track_F3, 2500), 2975);
        // F4 only where the segment gives it a target.
        EXPECT_EQ(r.filtered(r.g().track_F4, 3700), 3700);
        univ::setShort(r.g().seg_F4_start, 3700);
        EXPECT_EQ(r.filtered(r.g().track_F4, 3700), 4200);
        EXPECT_EQ(r.filtered(r.g().track_B1, 300), 300);
    }
    {
        Voice r(0, 50, 8000);
        EXPECT_EQ(r.filtered(r.g().track_B4, 2500), 3000);
        EXPECT_EQ(r.filtered(r.g().track_B4, 1000), 1500);
        EXPECT_EQ(r.filtered(r.g().track_F3, 3800), 3600);
        EXPECT_EQ(r.filtered(r.g().track_F4, 4200), 3900);
    }
    {
        Voice r(1, 50, 8000);
        EXPECT_EQ(r.filtered(r.g().track_B4, 2500), 1000);
    }
    // A female B3 at 8000 Hz by head size.
    struct Case {
        int head, want;
    } b3[] = {{20, 1600}, {35, 800}, {60, 400}};
    for (const Case &c : b3) {
        Voice r(1, c.head, 8000);
        EXPECT_EQ(r.filtered(r.g().track_B3, 200), c.want) << c.head;
    }
    // A female F4 default at 8000 Hz stays below the Nyquist frequency.
    Voice r(1, 50, 8000);
    univ::setShort(r.g().seg_F4_start, r.g().word_F4.sval);
    EXPECT_EQ(r.g().word_F4.sval, 4200);
    EXPECT_EQ(r.filtered(r.g().track_F4, r.g().word_F4.sval), 3900);
}

TEST(TrackFilters, WordDefaults) {
    struct Case {
        int tract, head, sr, breathi;
        int oq, tl, ah, b1, b4, f4;
    } cases[] = {
        {1, 50, 11025, 100, 100, 36, 50, 350, 1000, 4200},
        {1, 50, 8000, 100, 85, 28, 40, 350, 1000, 4200},  // 8000 Hz: 4 formants
        {1, 20, 11025, 0, 85, 18, 0, 200, 500, 4200},     // small head: 4 formants, tilt + 18
        {1, 50, 11025, 40, 100, 14, 20, 300, 300, 4200},
        {0, 50, 11025, 50, 77, 17, 44, 120, 330, 3600},
        {0, 50, 11025, 0, 56, 0, 34, 120, 330, 3600},
    };
    for (const Case &c : cases) {
        Voice r(c.tract, c.head, c.sr, c.breathi);
        RuleGlobals &g = r.g();
        EXPECT_EQ(g.word_OQ.sval, c.oq) << c.tract << " " << c.head << " " << c.breathi;
        EXPECT_EQ(g.word_TL.sval, c.tl) << c.tract << " " << c.head << " " << c.breathi;
        EXPECT_EQ(g.word_AH.sval, c.ah) << c.tract << " " << c.head << " " << c.breathi;
        EXPECT_EQ(g.word_B1.sval, c.b1);
        EXPECT_EQ(g.word_B4.sval, c.b4);
        EXPECT_EQ(g.word_F4.sval, c.f4);
    }
    // The head size is clamped.
    Voice r(0, 130);
    EXPECT_EQ(
        rulixGetField(stm::klatt, fld::klatt::hed_size, rxTokenVarArea(&r.g().word_klatt.var)),
        100);
    EXPECT_EQ(r.g().size_factor.sval, 75);
}

TEST(TrackFilters, FemaleVoicingOfOpenVowels) {
    struct Case {
        int tract, f1s, f2s, f1e, f2e, lower;
    } cases[] = {
        {1, 800, 1200, -1, -1, 2},     // difference 400: the third rule
        {1, 800, 1400, -1, -1, 1},     // only the fourth
        {1, 650, 900, -1, -1, 2},      // the first
        {1, 500, 1500, 700, 1000, 2},  // the end: the first
        {1, 500, 1500, -1, -1, 0},
        {0, 800, 1200, -1, -1, 0},  // vocal tract 0: nothing
    };
    for (const Case &c : cases) {
        Voice r(c.tract, 50);
        RuleGlobals &g = r.g();
        univ::setShort(g.seg_F1_start, c.f1s);
        univ::setShort(g.seg_F2_start, c.f2s);
        univ::setShort(g.seg_F1_end, c.f1e);
        univ::setShort(g.seg_F2_end, c.f2e);
        univ::setShort(g.nuc_AV, 60);
        EXPECT_EQ(adjust_AV_for_fem_voice(r.rx), 0);
        EXPECT_EQ(g.nuc_AV.sval, 60 - c.lower) << c.f1s << " " << c.f2s;
    }
}

TEST(TrackFilters, AspirationAgainstTilt) {
    struct Case {
        int lang;
        const char *next;
        int asp, want;
    } cases[] = {
        {6, "A", 50, 26},  // front and low: 50 - 65 % of the tilt 36, truncated
        {1, "i", 50, 28},  // English, front
        {1, "t", 50, 32},  // English, not back, labial, w, l nor #
        {6, "i", 50, 28},  // Chinese, front
        {6, "u", 50, 50},  // back and high
        {6, "o", 50, 39},  // otherwise: 30 %
        {6, "i", 0, 0},    // no aspiration stays none
    };
    for (const Case &c : cases) {
        Voice r(1, 50, 11025, 100);  // word_TL 36
        ASSERT_TRUE(r.load({{"p", 60}, {c.next, 80}})) << r.error;
        RuleGlobals &g = r.g();
        r.segment(1, 0, 60);
        univ::setShort(g.current_language, c.lang);
        univ::setShort(g.aspiration_amp, c.asp);
        EXPECT_EQ(adjust_AH_AF_for_TLv_w(r.rx), 0);
        EXPECT_EQ(g.aspiration_amp.sval, c.want) << c.lang << " " << c.next;
    }
    // Frication: a voiced fricative takes the tilt, a loud voiceless one is lowered.
    Voice r(1, 50, 11025, 100);
    ASSERT_TRUE(r.load({{"s", 60}}));
    r.segment(1, 0, 60);
    univ::setShort(r.g().fric_AF, 75);
    EXPECT_EQ(adjust_AH_AF_for_TLv_w(r.rx), 0);
    EXPECT_EQ(r.g().fric_AF.sval, 64);
    univ::setShort(r.g().con_AV, 30);
    EXPECT_EQ(adjust_AH_AF_for_TLv_w(r.rx), 0);
    EXPECT_EQ(r.g().seg_TL.sval, 36);
}

TEST(TrackFilters, AVowelBeforeANasal) {
    struct Case {
        const char *vowel, *after;
        int b1, b3;
    } cases[] = {
        {"A", "n", 300 + 150, 150 + 150},  // the low front vowel: B3 widened
        {"i", "n", 300 + 150 - 50, 150},   // front, not low
        {"u", "m", 300 + 150 + 50, 150},   // back, before a labial
        {"i", "t", 300, 150},              // no nasal: nothing
    };
    for (const Case &c : cases) {
        Voice r(1, 50, 11025, 40);  // word_B1 300, word_B3 150
        ASSERT_TRUE(r.load({{c.vowel, 100}, {c.after, 60}})) << r.error;
        r.segment(1, 0, 100);
        EXPECT_EQ(set_seg_default_acoustic_vals(r.rx), 0);
        r.ptr(r.g().nucleus_end, r.at[1]);
        EXPECT_EQ(nasalize_vow(r.rx), 0);
        // Vocal tract 1 widens B1 by a further 50 before a nasal.
        int extra = std::string(c.after) == "t" ? 0 : 50;
        EXPECT_EQ(r.g().seg_B1.sval, c.b1 + extra) << c.vowel << " " << c.after;
        EXPECT_EQ(r.g().seg_B3.sval, c.b3) << c.vowel;
    }
}

TEST(Handoff, SynthesizerSettingsOfAVoice) {
    struct Case {
        int tract, head, sr;
        int sex, small, formants;
        double b3f, b4f, b5f, df1, btz, overall, voicing, frication;
    } cases[] = {
        {1, 50, 11025, 1, 0, 5, 350, 500, 500, 0, 90, 3, -3, -7},
        {1, 20, 11025, 1, 1, 4, 1000, 1000, 0, 0, 90, 5, -3, -7},
        {0, 20, 8000, 0, 0, 3, 1000, 1000, 0, 100, 15, 7, -5, 0},
        {1, 35, 11025, 1, 0, 4, 350, 500, 500, 0, 90, 3, -3, -7},
        {0, 35, 11025, 0, 0, 5, 350, 500, 500, 0, 90, 4, -5, 0},
        {2, 50, 11025, 0, 0, 0, 350, 500, 500, 0, 90, 4, -5, 0},
    };
    for (const Case &c : cases) {
        Voice r(c.tract, c.head, c.sr);
        RuleGlobals &g = r.g();
        EXPECT_EQ(g.voice_sex.sval, c.sex);
        EXPECT_EQ(g.small_head_female.sval, c.small);
        EXPECT_EQ(g.num_formants.sval, c.formants) << c.tract << " " << c.head;
        EXPECT_EQ(g.synth_sample_rate.sval, c.sr);
        EXPECT_DOUBLE_EQ(g.synth_b3f.value.d, c.b3f);
        EXPECT_DOUBLE_EQ(g.synth_b4f.value.d, c.b4f);
        EXPECT_DOUBLE_EQ(g.synth_b5f.value.d, c.b5f);
        EXPECT_DOUBLE_EQ(g.synth_df1.value.d, c.df1);
        EXPECT_DOUBLE_EQ(g.synth_btz.value.d, c.btz);
        EXPECT_DOUBLE_EQ(g.synth_overall_gain.value.d, c.overall);
        EXPECT_DOUBLE_EQ(g.synth_voicing_gain.value.d, c.voicing);
        EXPECT_DOUBLE_EQ(g.synth_frication_gain.value.d, c.frication);
        EXPECT_DOUBLE_EQ(g.synth_aspiration_gain.value.d, 6);
        EXPECT_DOUBLE_EQ(g.synth_volume.value.d, 2.02);
    }
    // The gain factor moves the overall gain by a quarter dB per step.
    Rig r;
    r.klattField(fld::klatt::vocal_tract, 1);
    r.klattField(fld::klatt::gain_fac, 120);
    EXPECT_EQ(set_klattparms(r.rx), 0);
    EXPECT_DOUBLE_EQ(r.g().synth_overall_gain.value.d, 8);
    // A request of 3 formants: 2 at 8000 Hz, 3 elsewhere with the row for three.
    for (int sr : {8000, 11025}) {
        Rig q;
        q.klattField(fld::klatt::sr, sr);
        univ::setShort(q.g().formant_request, 3);
        EXPECT_EQ(set_klattparms(q.rx), 0);
        EXPECT_EQ(q.g().num_formants.sval, sr == 8000 ? 2 : 3);
        EXPECT_DOUBLE_EQ(q.g().synth_df1.value.d, sr == 8000 ? 0 : 100);
    }
}

TEST(Handoff, ARangeOfNoLengthCallsNoSynthesis) {
    Rig r;
    ASSERT_TRUE(r.load({{"a", 100}}));
    EXPECT_EQ(set_klattparms(r.rx), 0);
    EXPECT_EQ(r.g().synth_frame_period.sval, 5);
    VarStruct code{}, a = r.g().seg_start, b{}, t{}, hold{};
    univ::setShort(code, 1);
    univ::setPtr(r.rx, b, r.at[1]);
    univ::setDouble(t, 40);
    univ::setDouble(hold, 0);
    // The back end refuses a range of no length with no hold: the call
    // succeeds only because it is never made.
    EXPECT_EQ(callInternalSynthesizer(r.rx, &code, &a, &b, &t, &t, &hold), 0);
    univ::setShort(r.g().skip_synthesis_b, 1);
    VarStruct t2{};
    univ::setDouble(t2, 80);
    EXPECT_EQ(synthesizeRange(r.rx, &code, &a, &b, &t, &t2, &hold), 0);
}
