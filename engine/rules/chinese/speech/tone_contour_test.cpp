// The Chinese tone contour on fixture syllables read from chart scripts:
// the F0 tokens of the chart and the points of the F0 track, exactly.
#include <gtest/gtest.h>

#include <cmath>

#include "acoustic_test_util.h"
#include "tone_contour.h"

using namespace acoustic_test;

namespace {

// One syllable "_d a" of one word and one phrase: the nucleus is the vowel
// (50 ms in, `vowel` ms long); a statement, the phrase's only syllable.
struct Tone : Rig {
    explicit Tone(int vowel = 200, const std::vector<Phone> &extra = {}) {
        std::vector<Phone> phones = {{"_d", 50}, {"_a", vowel}};
        phones.insert(phones.end(), extra.begin(), extra.end());
        int n = static_cast<int>(phones.size());
        ok = load(phones, {{"syllable", 0, 2, 1}, {"word", 0, n, 1}});
        if (!ok) return;
        RuleGlobals &r = g();
        for (VarStruct *v : {&r.syll_start,
                             &r.word_start,
                             &r.phrase_start,
                             &r.sentence_start,
                             &r.sentence_end,
                             &r.f0_insert_ptr})
            ptr(*v, at[0]);
        ptr(r.nucleus_start, at[1]);
        ptr(r.nucleus_end, at[2]);
        ptr(r.syll_end, at[2]);
        for (VarStruct *v : {&r.word_end, &r.phrase_end}) ptr(*v, at[n]);
        defaults();
    }
    // A chart of its own: the positions are the caller's to set.
    Tone(const std::string &script, size_t phones) {
        ok = loadScript(script, phones);
        if (ok) defaults();
    }
    void defaults() {
        RuleGlobals &r = g();
        doubleVar(r.f0_window, 400);  // R = 14 x 400 / 10 = 560
        doubleVar(r.tone_range_step, 0);
        doubleVar(r.f0_insert_time, 0);
        for (VarStruct *v : {&r.phrase_syll_count,
                             &r.chi_phrase_sylls,
                             &r.word_syll_total,
                             &r.word_syll_count,
                             &r.phrase_word_count})
            shortVar(*v, 1);
        shortVar(r.word_stress_level, 2);  // factor 100
        shortVar(r.foreign_unit, 0);
        shortVar(r.prev_syll_base, 0);
        shortVar(r.chi_single_syll_sentence, 0);
        shortVar(r.phrase_final_syll, r.pf_syll_1.sval);
        shortVar(r.phrase_inton_class, r.phr_statement.sval);
    }
    bool ok = false;
    void syllable(int tone, int code, int stress = 1) {
        RObj s = tokenRight(rx, at[0], stm::syllable);
        rulixPutField(stm::syllable, fld::syllable::tone, TFLDS(s), tone);
        rulixPutField(stm::syllable, fld::syllable::f0level, TFLDS(s), code);
        rulixPutField(stm::syllable, fld::syllable::name, TFLDS(s), stress);
    }
    int run(int top = 1500, double step = 0) {
        VarStruct t{}, s{};
        univ::setShort(t, top);
        univ::setDouble(s, step);
        return generate_sc_tone(rx, &t, &s);
    }
    std::vector<int> f0Tokens() {
        std::vector<int> out;
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::F0); o;
             o = rxRightOf(rx, o, stm::F0))
            if (!rxIsSync(o)) out.push_back(rulixGetField(stm::F0, 0, TFLDS(o)));
        return out;
    }
};

}  // namespace

// Levels on R = 560 above the base: 0 +100, 1 +141, 2 +199, 3 +281, 4 +396,
// 5 +560.
TEST(ToneContour, TargetsOfThePitchCode) {
    struct Case {
        const char *what;
        int tone, code, cls;
        Points want;
    } cases[] = {
        // First tone, phrase-initial: T = 0.8 TOP = 1200; it ends 50 above.
        {"a1.", 1, 55, 0, {{50, 1760}, {250, 1810}}},
        // At the end of a question: T = 0.75 TOP, the end 150 above.
        {"a1?", 1, 55, 1, {{50, 1685}, {250, 1835}}},
        // Three targets, the middle one at 70 % of the span.
        {"214", 3, 214, 0, {{50, 1399}, {190, 1341}, {250, 1596}}},
        // 100 is two targets, not a middle one.
        {"100", 4, 100, 0, {{50, 1341}, {250, 1300}}},
        // Second tone: no phrase-initial case, T = D(0) = TOP.
        {"35", 2, 35, 0, {{50, 1781}, {250, 2060}}},
        // A level-0 start is T itself.
        {"02", 2, 2, 0, {{50, 1500}, {250, 1699}}},
        // Start and middle level equal: the middle at 40 %.
        {"224", 2, 224, 0, {{50, 1699}, {130, 1699}, {250, 1896}}},
        // A question's last syllable: 0.9 TOP for a fourth tone, else 0.75.
        {"4?", 4, 2, 1, {{50, 1350}, {250, 1549}}},
        {"2?", 2, 2, 1, {{50, 1125}, {250, 1324}}},
    };
    for (const Case &c : cases) {
        Tone r;
        ASSERT_TRUE(r.ok) << r.error;
        r.syllable(c.tone, c.code);
        if (c.cls) r.shortVar(r.g().phrase_inton_class, r.g().phr_interrogative.sval);
        ASSERT_EQ(r.run(), 0) << c.what;
        Points track = r.track(0);
        EXPECT_EQ(track, c.want) << c.what;
        std::vector<int> values;
        for (auto &pt : c.want) values.push_back(pt.second);
        EXPECT_EQ(r.f0Tokens(), values) << c.what;
        EXPECT_EQ(r.g().tone_track_value.sval, c.tone == 1 ? 30 : 0) << c.what;
    }
}

TEST(ToneContour, SpeedAndHighBasesNarrowTheRange) {
    struct Case {
        int stretch, top, tract, level5;
    } cases[] = {
        {100, 1500, 0, 2060},  // no speed change
        {79, 1500, 0, 2104},   // R 0.9: 504, base + 100.8
        {59, 1500, 0, 2082},   // R 0.8: 448, base + 134.4
        {39, 1500, 0, 2048},   // R 0.7: 392, base + 156.8
        {100, 2000, 0, 2560},  // factor 14
        {100, 3000, 0, 3480},  // above 2000: 12
        {100, 2000, 1, 2600},  // the other tract: 15
        {100, 3000, 1, 3520},  // above 2000: 13
    };
    for (const Case &c : cases) {
        Tone r;
        ASSERT_TRUE(r.ok) << r.error;
        r.klattField(fld::klatt::stretch_fac, c.stretch);
        r.klattField(fld::klatt::vocal_tract, c.tract);
        r.syllable(2, 55);
        ASSERT_EQ(r.run(c.top), 0);
        EXPECT_EQ(r.track(0), Points({{50, c.level5}, {250, c.level5}}))
            << c.stretch << " " << c.top << " " << c.tract;
    }
}

TEST(ToneContour, MiddleTargetPlaces) {
    // A single-syllable sentence: 60 %; a foreign word: 10 %.
    Tone single;
    ASSERT_TRUE(single.ok) << single.error;
    single.syllable(3, 214);
    single.shortVar(single.g().chi_single_syll_sentence, 1);
    ASSERT_EQ(single.run(), 0);
    Points t = single.track(0);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].first, 170);
    Tone foreign;
    foreign.syllable(1, 55);
    foreign.shortVar(foreign.g().foreign_unit, 1);
    ASSERT_EQ(foreign.run(), 0);
    t = foreign.track(0);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].first, 70);
    // A span of 2 ms: 40 % truncates to 0, so no middle target.
    Tone shortSpan(2);
    ASSERT_TRUE(shortSpan.ok) << shortSpan.error;
    shortSpan.syllable(2, 224);
    ASSERT_EQ(shortSpan.run(), 0);
    EXPECT_EQ(shortSpan.track(0), Points({{50, 1699}, {52, 1896}}));
    EXPECT_EQ(shortSpan.f0Tokens(), std::vector<int>({1699, 1896}));
}

TEST(ToneContour, TrackTimesRunFromTheSentenceStart) {
    Tone r;
    ASSERT_TRUE(r.ok) << r.error;
    r.syllable(2, 35);
    // The last point was placed at 1000 ms, at the chart's start.
    r.doubleVar(r.g().f0_insert_time, 1000);
    ASSERT_EQ(r.run(), 0);
    EXPECT_EQ(r.track(0), Points({{1050, 1781}, {1250, 2060}}));
    EXPECT_EQ(r.g().f0_insert_time.value.d, 1250);
    EXPECT_EQ(univ::ptrOf(r.g().f0_insert_ptr), r.at[2]);
    EXPECT_EQ(r.g().prev_syll_base.sval, 1500);
}

// In a later sentence the time starts at the chart's first sync, which the
// Ms stream links to the sentence's first phone with no token between: the
// start target standing there is at 0 ms, not lost.
TEST(ToneContour, AStartAtTheFirstSyncOfTheTimeIsKept) {
    // A vowel syllable (its start is P1) after an untimed lead "_h".
    const std::string script =
        "rulix insert [%phone '_h' !s1 '_a' !s2 ] ^left...\n"
        "set ^_Ms = ^left\nrulix project Ms (.1) s1\n"
        "set ^_Ms = s1\nrulix project Ms (.1) s2\nrulix insert [%Ms 200 ] s1...s2\n"
        "set ^_syllable = ^left\nrulix project syllable (.1) s1\n"
        "set ^_syllable = s1\nrulix project syllable (.1) s2\n"
        "rulix insert [%syllable 1 ] s1...s2\n"
        "set ^_word = ^left\nrulix project word (.1) s1\n"
        "set ^_word = s1\nrulix project word (.1) s2\nrulix insert [%word 1 ] s1...s2\n";
    Tone t(script, 2);
    ASSERT_TRUE(t.ok) << t.error;
    RuleGlobals &g = t.g();
    for (VarStruct *v : {&g.syll_start,
                         &g.word_start,
                         &g.phrase_start,
                         &g.sentence_start,
                         &g.sentence_end,
                         &g.nucleus_start})
        t.ptr(*v, t.at[1]);
    for (VarStruct *v : {&g.nucleus_end, &g.syll_end, &g.word_end, &g.phrase_end})
        t.ptr(*v, t.at[2]);
    t.ptr(g.f0_insert_ptr, t.at[0]);
    t.syllable(2, 35);
    ASSERT_EQ(t.run(), 0);
    EXPECT_EQ(t.track(0), Points({{0, 1781}, {200, 2060}}));
}

TEST(ToneContour, NoPitchRangeGivesAFlatContour) {
    Tone r;
    ASSERT_TRUE(r.ok) << r.error;
    r.syllable(3, 214);
    r.doubleVar(r.g().f0_window, 0);
    ASSERT_EQ(r.run(), 0);
    EXPECT_EQ(r.track(0), Points({{50, 1200}, {190, 1200}, {250, 1200}}));
}

TEST(ToneContour, ToneValueLevels) {
    Tone r;
    ASSERT_TRUE(r.ok) << r.error;
    VarStruct level{}, base{}, index{}, out{};
    univ::setShort(base, 1000);
    univ::setShort(index, 0);
    const int want[] = {1100, 1141, 1199, 1281, 1396, 1560};
    for (int a = 0; a <= 5; a++) {
        univ::setShort(level, a);
        ASSERT_EQ(get_tone_value(r.rx, &level, &base, &index, &out), 0);
        EXPECT_EQ(out.sval, want[a]) << a;
    }
    // The range declines with the syllable index.
    univ::setShort(level, 5);
    univ::setShort(index, 2);
    r.doubleVar(r.g().tone_range_step, 0.1);
    get_tone_value(r.rx, &level, &base, &index, &out);
    EXPECT_EQ(out.sval, 1000 + static_cast<int>(560 / std::exp(0.2) + 1e-9));
}
