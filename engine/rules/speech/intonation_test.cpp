// The intonation pass on hand-built charts: the voice pitch model, F0
// targets in the chart and in the F0 track, positions and voice changes;
// and the two track writers.
#include <cmath>

#include <gtest/gtest.h>

#include "speech_test_util.h"

using namespace speech_test;
namespace pn = val::phone_name;

namespace {

// Ten syllables of one vowel of 100 ms each, one word each, in one phrase.
struct Phrase : Speech {
    explicit Phrase(int n = 10) {
        std::vector<Ph> v(n, Ph{pn::a, 100});
        phones(v);
        for (int i = 0; i < n; i++) {
            token(stm::syllable, i, i + 1);
            RObj w = token(stm::word, i, i + 1, i + 1);
            field(stm::word, w, fld::word::stress_level, 1);
        }
        phr = token(stm::inton_phr, 0, n);
        RuleGlobals &gl = g();
        ptr(gl.phrase_start, at[0]);
        ptr(gl.phrase_end, at[n]);
        syllable(0);
    }
    RObj phr = nullptr;
    // Makes syllable i the current one, its vowel the acoustic nucleus.
    void syllable(int i) {
        RuleGlobals &gl = g();
        ptr(gl.syll_start, at[i]);
        ptr(gl.syll_end, at[i + 1]);
        ptr(gl.word_start, at[i]);
        ptr(gl.nucleus_start, at[i]);
        ptr(gl.acoustic_nuc_start, at[i]);
        ptr(gl.acoustic_nuc_end, at[i + 1]);
        univ::setDouble(gl.syll_start_time, 100.0 * i);
        univ::setShort(gl.phrase_syll_count, i + 1);
    }
    // syll_position on each syllable in turn, each its word's most stressed.
    std::vector<int> positions() {
        RuleGlobals &gl = g();
        std::vector<int> out;
        for (size_t i = 0; i + 1 < at.size(); i++) {
            syllable(static_cast<int>(i));
            univ::setShort(gl.word_stress_position, gl.position_at.sval);
            init_word_inton_vars(rx);
            init_syll_inton_vars(rx);
            out.push_back(gl.syll_position.sval);
        }
        return out;
    }
    int place(int i, int pos, int level) {
        VarStruct p = P(at[i]), ps = S(pos), l = S(level);
        return insert_f0(rx, &p, &ps, &l);
    }
};

}  // namespace

TEST(Intonation, TheVoiceModelWithTheKlattDefaults) {
    Phrase r;
    RuleGlobals &g = r.g();
    EXPECT_EQ(init_phrase_inton_vars(r.rx), 0);
    EXPECT_EQ(g.phrase_nsylls.sval, 10);
    EXPECT_NEAR(g.f0_window.value.d, 404.784, 1e-9);
    EXPECT_NEAR(g.f0_baseline.value.d, 984.9744, 1e-9);
    EXPECT_EQ(g.f0_floor.sval, 674);
    EXPECT_EQ(g.bdecln_scale.sval, 30);
    EXPECT_NEAR(g.baseline_step.value.d, std::log(984.0 / 954.0) / 10, 1e-12);
    EXPECT_DOUBLE_EQ(g.window_step.value.d, 0);
}

TEST(Intonation, TargetsOverThePhraseInTheChartAndTheTrack) {
    Phrase r;
    RuleGlobals &g = r.g();
    ASSERT_EQ(init_phrase_inton_vars(r.rx), 0);
    // Levels 0, 50, 100 at 20, 50 and 80 % of the first and the tenth vowel.
    struct Case {
        int syll, pos, level, value, time;
    } cases[] = {{0, 20, 0, 984, 20},
                 {0, 50, 50, 1187, 50},
                 {0, 80, 100, 1389, 80},
                 {9, 20, 0, 957, 920},
                 {9, 50, 50, 1160, 950},
                 {9, 80, 100, 1362, 980}};
    std::vector<int> values;
    std::vector<std::pair<int, int>> points;
    for (const Case &c : cases) {
        r.syllable(c.syll);
        EXPECT_EQ(r.place(c.syll, c.pos, c.level), 0);
        EXPECT_DOUBLE_EQ(g.f0_target_time.value.d, c.time);
        EXPECT_EQ(g.last_f0_level.sval, c.level);
        values.push_back(c.value);
        points.emplace_back(c.time, c.value);
    }
    EXPECT_EQ(r.f0Tokens(), values);
    EXPECT_EQ(r.track(0), points);
    // Each F0 token lies at its time.
    std::vector<int> times;
    for (RObj o = rxRightOf(r.rx, r.at[0], stm::F0); o && o != ptrOf(g.input_end_ptr);
         o = rxRightOf(r.rx, o, stm::F0))
        if (!rxIsSync(o)) times.push_back(r.ms(r.at[0], rxLeftOf(r.rx, o, stm::F0)));
    EXPECT_EQ(times, (std::vector<int>{20, 50, 80, 920, 950, 980}));
}

TEST(Intonation, PositionsAndTimes) {
    struct Case {
        int pos, time;
    } cases[] = {{0, 3}, {-5, 3}, {1, 1}, {99, 99}, {100, 97}, {250, 97}};
    for (const Case &c : cases) {
        Phrase r;
        init_phrase_inton_vars(r.rx);
        EXPECT_EQ(r.place(0, c.pos, 50), 0);
        EXPECT_DOUBLE_EQ(r.g().f0_target_time.value.d, c.time) << c.pos;
        EXPECT_EQ(r.f0Tokens().size(), 1u) << c.pos;
    }
    // A target at the last target's time is dropped, unless both are 0.
    Phrase r;
    RuleGlobals &g = r.g();
    init_phrase_inton_vars(r.rx);
    VarStruct l0 = r.P(r.at[0]), zero = S(0);
    EXPECT_EQ(valid_f0_posn(r.rx, &l0, &zero), 0);
    EXPECT_EQ(r.place(0, 50, 50), 0);
    EXPECT_EQ(r.place(0, 50, 80), 0);
    EXPECT_EQ(r.place(0, 40, 80), 0);
    EXPECT_EQ(r.f0Tokens().size(), 1u);
    EXPECT_EQ(r.track(0).size(), 1u);
    VarStruct t = S(50);
    EXPECT_EQ(valid_f0_posn(r.rx, &l0, &t), 94);
    EXPECT_DOUBLE_EQ(g.f0_target_time.value.d, 50);
}

TEST(Intonation, WindowZeroAndTheFloor) {
    Phrase r;
    RuleGlobals &g = r.g();
    rulixPutField(stm::klatt, fld::klatt::Rangeval, rxTokenVarArea(&g.word_klatt.var), 0);
    init_phrase_inton_vars(r.rx);
    EXPECT_EQ(r.place(0, 10, 0), 0);
    EXPECT_EQ(r.place(0, 50, 100), 0);
    EXPECT_EQ(r.f0Tokens(), (std::vector<int>{1349, 1349}));
    // A level far below the baseline meets the floor.
    Phrase f;
    init_phrase_inton_vars(f.rx);
    EXPECT_EQ(f.place(0, 10, -200), 0);
    EXPECT_EQ(f.f0Tokens(), (std::vector<int>{674}));
}

TEST(Intonation, DeclinationStep) {
    Speech r;
    VarStruct step = D(0.5);
    struct Case {
        int count, start, level, scale;
        int result;
        double step;
    } cases[] = {
        {10, 20, -1, 30, 0, std::log(2.0) / 10},  // ends at 10, not at -10
        {10, 984, -1, 30, 0, std::log(984.0 / 954.0) / 10},
        {10, 1000, 0, 30, 0, 0.0},
        {0, 984, -1, 30, 0, 0.0},  // no syllables: no declination
        {-3, 984, -1, 30, 0, 0.0},
        {10, 0, -1, 30, 94, 0.5},     // keeps its step
        {10, -200, -1, 30, 94, 0.5},  // a negative baseline as well
    };
    for (const Case &c : cases) {
        univ::setDouble(step, 0.5);
        VarStruct n = S(c.count), s = S(c.start), l = S(c.level), sc = S(c.scale);
        EXPECT_EQ(f0_step(r.rx, &n, &s, &l, &sc, &step), c.result) << c.count << " " << c.start;
        EXPECT_NEAR(step.value.d, c.step, 1e-12) << c.count << " " << c.start;
    }
}

TEST(Intonation, ANegativeBaselineNeverGivesNaN) {
    // A range above 111 % makes the baseline negative.
    Phrase r;
    RuleGlobals &g = r.g();
    rulixPutField(stm::klatt, fld::klatt::Rangeval, rxTokenVarArea(&g.word_klatt.var), 150);
    univ::setDouble(g.baseline_step, 0);
    init_phrase_inton_vars(r.rx);
    EXPECT_LT(g.f0_baseline.value.d, 0);
    EXPECT_FALSE(std::isnan(g.baseline_step.value.d));
    EXPECT_FALSE(std::isnan(g.window_step.value.d));
    r.syllable(9);
    EXPECT_EQ(r.place(9, 50, 0), 0);
    EXPECT_EQ(r.f0Tokens(), (std::vector<int>{g.f0_floor.sval}));
}

TEST(Intonation, BaselineDeclinationScaleAboveHalfTheMidlineMeetsTheFloor) {
    Phrase r;
    RuleGlobals &g = r.g();
    unsigned char *k = rxTokenVarArea(&g.word_klatt.var);
    rulixPutField(stm::klatt, fld::klatt::BDeclnScale, k, 700);
    rulixPutField(stm::klatt, fld::klatt::BDeclnLevel, k, -2);
    init_voice_vars(r.rx);
    EXPECT_EQ(g.bdecln_scale.sval, 674);
    EXPECT_EQ(g.bdecln_level.sval, -2);
    rulixPutField(stm::klatt, fld::klatt::BDeclnScale, k, 600);
    init_voice_vars(r.rx);
    EXPECT_EQ(g.bdecln_scale.sval, 600);
}

TEST(Intonation, NucleusAndSyllablePositions) {
    // nuc_tone none: position_after throughout, the word count kept.
    {
        Phrase r(3);
        RuleGlobals &g = r.g();
        r.field(stm::inton_phr, r.phr, fld::inton_phr::nuc_tone, val::inton_phr_nuc_tone::none);
        EXPECT_EQ(init_phrase_inton_vars(r.rx), 0);
        EXPECT_EQ(g.nuclear_tone_code.sval, g.phr_none.sval);
        EXPECT_EQ(g.phrase_word_flag.sval, 3);
        int after = g.position_after.sval;
        EXPECT_EQ(r.positions(), (std::vector<int>{after, after, after}));
    }
    // No word above stress 1: tone_high, no nuclear word, position_before.
    {
        Phrase r(3);
        RuleGlobals &g = r.g();
        EXPECT_EQ(init_phrase_inton_vars(r.rx), 0);
        EXPECT_EQ(g.nuclear_tone_code.sval, g.tone_high.sval);
        EXPECT_EQ(ptrOf(g.nuc_word_start), nullptr);
        int before = g.position_before.sval;
        EXPECT_EQ(r.positions(), (std::vector<int>{before, before, before}));
    }
    // The last word above stress 1 is the nucleus; its accent gives the code.
    {
        Phrase r(4);
        RuleGlobals &g = r.g();
        int levels[] = {2, 3, 1, 0};
        int i = 0;
        for (RObj w = rxRightOf(r.rx, r.at[0], stm::word); i < 4;
             w = rxRightOf(r.rx, rxRightOf(r.rx, w, stm::word), stm::word), i++)
            r.field(stm::word, w, fld::word::stress_level, levels[i]);
        RObj nuc = rxRightOf(r.rx, r.at[1], stm::word);
        r.field(stm::word, nuc, fld::word::acc_valu, val::word_acc_valu::hsl);
        EXPECT_EQ(init_phrase_inton_vars(r.rx), 0);
        EXPECT_EQ(ptrOf(g.nuc_word_start), r.at[1]);
        EXPECT_EQ(g.nuclear_tone_code.sval, g.tone_code_6.sval);
        EXPECT_EQ(r.positions(),
                  (std::vector<int>{g.position_before.sval,
                                    g.position_at.sval,
                                    g.position_just_after.sval,
                                    g.position_after.sval}));
    }
}

TEST(Intonation, AVowelAnchorSpreadsOverTheAcousticNucleusAndANasal) {
    Speech r;
    RuleGlobals &g = r.g();
    // t | a | n | t: a vowel anchor covers a and n (300 ms from 100), a
    // consonant anchor its own phone.
    r.phones({{pn::t, 100}, {pn::a, 100}, {pn::n, 200}, {pn::t, 100}});
    r.token(stm::syllable, 0, 4);
    r.ptr(g.syll_start, r.at[0]);
    r.ptr(g.acoustic_nuc_start, r.at[1]);
    r.ptr(g.acoustic_nuc_end, r.at[2]);
    VarStruct p = r.P(r.at[1]), L = r.P(nullptr), R = r.P(nullptr), n = S(4);
    EXPECT_EQ(set_f0_range_ptrs(r.rx, &p, &L, &R, &n), 0);
    EXPECT_EQ(ptrOf(L), r.at[1]);
    EXPECT_EQ(ptrOf(R), r.at[3]);
    EXPECT_EQ(n.sval, 4);
    VarStruct c = r.P(r.at[3]);
    EXPECT_EQ(set_f0_range_ptrs(r.rx, &c, &L, &R, &n), 0);
    EXPECT_EQ(ptrOf(L), r.at[3]);
    EXPECT_EQ(ptrOf(R), r.at[4]);
    // The anchor t1 outside the current syllable: the previous nucleus and
    // one syllable fewer.
    r.ptr(g.prev_acoustic_nuc_start, r.at[0]);
    r.ptr(g.prev_acoustic_nuc_end, r.at[1]);
    r.ptr(g.syll_start, r.at[3]);
    r.ptr(g.t1_ptr, r.at[1]);
    EXPECT_EQ(set_f0_range_ptrs(r.rx, &p, &L, &R, &n), 0);
    EXPECT_EQ(n.sval, 3);
    EXPECT_EQ(ptrOf(L), r.at[0]);
}

TEST(Intonation, ShiftTone) {
    for (int type : {static_cast<int>(val::inton_phr_type::u_qm),
                     static_cast<int>(val::inton_phr_type::u_dot)}) {
        Phrase r(3);
        RuleGlobals &g = r.g();
        r.field(stm::inton_phr, r.phr, fld::inton_phr::type, type);
        RObj w0 = rxRightOf(r.rx, r.at[0], stm::word);
        r.field(stm::word, w0, fld::word::stress_level, 3);
        r.ptr(g.nuc_word_start, r.at[2]);
        r.syllable(0);
        VarStruct pos = S(50);
        EXPECT_EQ(shift_tone(r.rx, &pos), 0);
        EXPECT_EQ(pos.sval, type == val::inton_phr_type::u_qm ? 30 : 70);
        // Not for a word of stress 2, nor after the nucleus.
        r.field(stm::word, w0, fld::word::stress_level, 2);
        pos = S(50);
        shift_tone(r.rx, &pos);
        EXPECT_EQ(pos.sval, 50);
        r.field(stm::word, w0, fld::word::stress_level, 3);
        r.ptr(g.nuc_word_start, r.at[0]);
        shift_tone(r.rx, &pos);
        EXPECT_EQ(pos.sval, 50);
    }
}

TEST(Intonation, AMidlineChangeAcrossAPausePlacesTwoTargetsInIt) {
    Speech r;
    RuleGlobals &g = r.g();
    // a (100) | pause (200) | a (100): two words.
    r.phones({{pn::a, 100}, {pn::u_hash, 200}, {pn::a, 100}});
    r.token(stm::syllable, 0, 1);
    r.token(stm::syllable, 2, 3);
    r.token(stm::word, 0, 1);
    r.token(stm::word, 2, 3);
    r.token(stm::inton_phr, 0, 3);
    r.ptr(g.phrase_start, r.at[0]);
    r.ptr(g.phrase_end, r.at[3]);
    unsigned char *next = rxTokenVarArea(&g.next_klatt.var);
    rulixPutFieldDouble(stm::klatt, fld::klatt::Midline, next, 2000.0);
    // The last syllable of the first word.
    r.ptr(g.syll_start, r.at[0]);
    r.ptr(g.syll_end, r.at[1]);
    r.ptr(g.acoustic_nuc_start, r.at[0]);
    r.ptr(g.acoustic_nuc_end, r.at[1]);
    univ::setShort(g.phrase_syll_count, 1);
    univ::setShort(g.word_syll_count, 1);
    univ::setShort(g.word_final_syll, g.rule_true.sval);
    // A language without tone rules: only the voice change places targets
    // (the English rules would add the phrase's own).
    univ::setShort(g.current_language, g.lang_code_2.sval);
    EXPECT_EQ(generate_intonation(r.rx), 0);
    univ::setShort(g.last_f0_level, 40);
    EXPECT_EQ(add_f0_for_next_voice(r.rx), 0);
    // The first syllable of the next word, in the new voice.
    std::memcpy(rxTokenVarArea(&g.prev_word_klatt.var),
                rxTokenVarArea(&g.word_klatt.var),
                vstmtbl[stm::klatt].token_size);
    std::memcpy(rxTokenVarArea(&g.word_klatt.var), next, vstmtbl[stm::klatt].token_size);
    r.ptr(g.syll_start, r.at[2]);
    r.ptr(g.syll_end, r.at[3]);
    univ::setDouble(g.syll_start_time, 300);
    univ::setShort(g.phrase_syll_count, 2);
    EXPECT_EQ(add_f0_for_new_voice(r.rx), 0);
    auto pts = r.track(0);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0].first, 110);  // 5 % of the pause
    EXPECT_EQ(pts[1].first, 290);  // 95 % of it
    // The second at level 50 of the new voice (Midline 2000, range 30 %),
    // on the phrase's second syllable.
    double window = 2000.0 * 30 / 100, base = 2000.0 - window * 0.9;
    EXPECT_DOUBLE_EQ(g.f0_baseline.value.d, base);
    EXPECT_EQ(pts[1].second,
              static_cast<int>(base / std::exp(g.baseline_step.value.d) + window * 0.5));
    EXPECT_EQ(r.f0Tokens().size(), 2u);
}

TEST(Intonation, ADownsteppedNucleusLowersTheTargetsAfterIt) {
    int later[2];
    for (int down : {0, 1}) {
        Phrase r(3);
        RuleGlobals &g = r.g();
        init_phrase_inton_vars(r.rx);
        r.syllable(0);
        if (down) {
            VarStruct k = S(3);
            EXPECT_EQ(modulate_pwind(r.rx, &k), 0);
            EXPECT_NEAR(g.pwind_window_factor.value.d, 0.786, 0.001);
            EXPECT_NEAR(g.pwind_baseline_factor.value.d, 0.98, 1e-12);
        }
        r.syllable(1);
        EXPECT_EQ(r.place(1, 50, 80), 0);
        later[down] = r.f0Tokens().at(0);
        // A new phrase starts without it.
        init_phrase_inton_vars(r.rx);
        EXPECT_DOUBLE_EQ(g.pwind_window_factor.value.d, 1.0);
    }
    EXPECT_LT(later[1], later[0]);
}

TEST(TrackWriters, RefusedTimesAreDroppedAndEqualTimesWriteOnePoint) {
    Speech r;
    RuleGlobals &g = r.g();
    VarStruct v = S(100), t = D(50), code = S(1);
    EXPECT_EQ(addStreamArrayPtVal(r.rx, &g.track_F0, &v, &t, &code, nullptr), 0);
    VarStruct before = D(40), negative = D(-5);
    EXPECT_EQ(addStreamArrayPtVal(r.rx, &g.track_F0, &v, &before, &code, nullptr), 0);
    EXPECT_EQ(addStreamArraySsVal(r.rx, &g.track_F0, &v, &before, &t), 0);
    EXPECT_EQ(r.track(0), (std::vector<std::pair<int, int>>{{50, 100}}));
    Speech n;
    EXPECT_EQ(addStreamArrayPtVal(n.rx, &n.g().track_F0, &v, &negative, &code, nullptr), 0);
    EXPECT_TRUE(n.track(0).empty());
    // Equal times: one breakpoint; a stretch: two.
    Speech s;
    VarStruct a = D(10), b = D(10), c = D(30), av = S(60);
    EXPECT_EQ(addStreamArraySsVal(s.rx, &s.g().track_AV, &av, &a, &b), 0);
    EXPECT_EQ(addStreamArraySsVal(s.rx, &s.g().track_AV, &av, &b, &c), 0);
    int av_track = s.g().track_AV.sval;
    EXPECT_EQ(s.track(av_track), (std::vector<std::pair<int, int>>{{10, 60}, {10, 60}, {30, 60}}));
}

TEST(Intonation, PendingTargetsAndTheMostStressedSyllable) {
    // A pending target in the current syllable is placed and cleared;
    // position_after takes the first postnuclear level.
    {
        Phrase r(3);
        RuleGlobals &g = r.g();
        init_phrase_inton_vars(r.rx);
        r.syllable(1);
        univ::setShort(g.syll_position, g.position_after.sval);
        univ::setShort(g.first_postnuc_value, 100);
        r.ptr(g.target_ptr, r.at[1]);
        univ::setShort(g.target_pos, 50);
        univ::setShort(g.target_level, 0);
        EXPECT_EQ(insert_target_t3(r.rx), 0);
        EXPECT_EQ(ptrOf(g.target_ptr), nullptr);
        EXPECT_EQ(g.last_f0_level.sval, 100);
        EXPECT_EQ(r.f0Tokens().size(), 1u);
    }
    // One phone before the syllable, with a syllable before it: dropped;
    // further away: kept pending.
    {
        Phrase r(3);
        RuleGlobals &g = r.g();
        init_phrase_inton_vars(r.rx);
        r.syllable(2);
        r.ptr(g.target_ptr, r.at[1]);
        univ::setShort(g.target_pos, 50);
        EXPECT_EQ(insert_target_t3(r.rx), 0);
        EXPECT_EQ(ptrOf(g.target_ptr), nullptr);
        r.ptr(g.target_ptr, r.at[0]);
        EXPECT_EQ(insert_target_t3(r.rx), 0);
        EXPECT_EQ(ptrOf(g.target_ptr), r.at[0]);
        EXPECT_TRUE(r.f0Tokens().empty());
    }
    // The last syllable of the word whose name is the stress test string.
    {
        Speech r;
        RuleGlobals &g = r.g();
        r.phones({{pn::a, 100}, {pn::a, 100}, {pn::a, 100}});
        r.token(stm::syllable, 0, 1, 1);
        r.token(stm::syllable, 1, 2, 1);
        r.token(stm::syllable, 2, 3, 0);
        r.ptr(g.syll_word_start, r.at[0]);
        r.ptr(g.syll_word_end, r.at[3]);
        EXPECT_EQ(find_most_stressed_syll(r.rx), 0);
        EXPECT_EQ(ptrOf(g.most_stressed_syll), r.at[1]);
        r.ptr(g.syll_word_start, r.at[2]);
        EXPECT_EQ(find_most_stressed_syll(r.rx), 0);
        EXPECT_EQ(ptrOf(g.most_stressed_syll), r.at[2]);
    }
}
