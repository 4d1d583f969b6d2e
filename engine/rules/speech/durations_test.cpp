// The duration pass on hand-built charts: stored lengths, speed and focus,
// the nucleus, pauses and the 16-bit bound of Ms.
#include <gtest/gtest.h>

#include "speech_test_util.h"

using namespace speech_test;
namespace pn = val::phone_name;
namespace man = val::phone_manner_of_artic;

namespace {

// One stretch of the given kind over a phone without Ms; its stored length.
int stored(Speech &r, double dur, int kind) {
    r.phones({{pn::a, -1}});
    VarStruct d = D(dur), a = r.P(r.at[0]), b = r.P(r.at[1]), k = S(kind);
    EXPECT_EQ(insert_dur(r.rx, &d, &a, &b, &k), 0);
    std::vector<int> ms = r.msTokens();
    return ms.size() == 1 ? ms[0] : -1;
}

}  // namespace

TEST(Durations, InsertDurRoundsThenRaisesToTheMinimumOfItsKind) {
    struct Case {
        double dur;
        int kind, want;
    } cases[] = {
        {0.3, 3, 1},
        {0.3, 2, 3},
        {2.6, 3, 3},
        {2.6, 0, 3},
        {2.6, 2, 3},
        {2.4, 3, 2},
        {59.5, 2, 60},
    };
    for (const Case &c : cases) {
        Speech r;
        EXPECT_EQ(stored(r, c.dur, c.kind), c.want) << c.dur << " kind " << c.kind;
    }
    Speech r;
    EXPECT_EQ(stored(r, 12.7, 1), 13);
    EXPECT_EQ(r.g().burst_dur.sval, 13);
    // Pointers out of chart order: nothing stored, a failure, burst_dur kept.
    VarStruct d = D(20), a = r.P(r.at[1]), b = r.P(r.at[0]), k = S(1);
    EXPECT_EQ(insert_dur(r.rx, &d, &a, &b, &k), 94);
    EXPECT_EQ(r.g().burst_dur.sval, 13);
}

TEST(Durations, SpeedAndFocus) {
    struct Case {
        double speed, next;
        int lang, level, position;
        int want;
    } cases[] = {
        {200, 200, 1, 0, 0, 120},  // both words at 200 %
        {100, 100, 1, 3, 2, 72},   // focus alone
        {200, 200, 1, 3, 2, 144},  // focus first, then speed
        {100, 100, 6, 3, 2, 60},   // never focus in Chinese
        {100, 100, 1, 3, 1, 60},   // not the most stressed syllable
        {100, 100, 1, 2, 2, 60},   // word stress too low
    };
    for (const Case &c : cases) {
        Speech r;
        RuleGlobals &g = r.g();
        univ::setDouble(g.word_speed, c.speed);
        univ::setDouble(g.next_word_speed, c.next);
        univ::setShort(g.current_language, c.lang);
        univ::setShort(g.word_stress_level, c.level);
        univ::setShort(g.word_stress_position, c.position);
        EXPECT_EQ(stored(r, 60, 2), c.want) << c.speed << " " << c.lang << " " << c.level;
    }
    // In lang_code_3 focus needs the phrase-final word.
    Speech r;
    univ::setShort(r.g().current_language, r.g().lang_code_3.sval);
    univ::setShort(r.g().word_stress_level, 3);
    univ::setShort(r.g().word_stress_position, 2);
    VarStruct d = D(60);
    EXPECT_EQ(stretch_focus(r.rx, &d), 94);
    univ::setShort(r.g().phrase_final_word, 1);
    EXPECT_EQ(stretch_focus(r.rx, &d), 0);
    EXPECT_DOUBLE_EQ(d.value.d, 72);
}

TEST(Durations, AStretchAtTheWordEndTakesTheNextSpeedOrWaits) {
    for (int after : {static_cast<int>(val::phone_after::h), -1}) {
        Speech r;
        RuleGlobals &g = r.g();
        // "t" then a vowel (after = h, or a plain vowel) across the word end.
        r.phones({{pn::t, -1}, {pn::a, -1, -1, -1, -1, after}});
        r.ptr(g.syll_word_end, r.at[1]);
        univ::setDouble(g.word_speed, 100);
        univ::setDouble(g.next_word_speed, 50);
        VarStruct d = D(60), p = r.P(r.at[1]);
        EXPECT_EQ(apply_speed_anno(r.rx, &d, &p), 0);
        if (after >= 0) {
            EXPECT_DOUBLE_EQ(d.value.d, 30);
            EXPECT_EQ(g.speed_deferred.sval, 0);
        } else {
            EXPECT_DOUBLE_EQ(d.value.d, 60);
            EXPECT_EQ(g.speed_deferred.sval, 1);
        }
    }
}

TEST(Durations, TheWordEndStretchIsRescaledAtTheSyllableEnd) {
    Speech r;
    RuleGlobals &g = r.g();
    // Nucleus "a" ending the word, then the next word's "a": the stretch
    // after the word end is rescaled with the next word's speed.
    r.phones({{pn::a, 100}, {pn::a, 60}, {pn::t, 40}});
    r.ptr(g.word_end, r.at[1]);
    r.ptr(g.nucleus_end, r.at[0]);
    univ::setDouble(g.next_word_speed, 50);
    univ::setShort(g.speed_deferred, 1);
    EXPECT_EQ(scale_word_final_trans(r.rx), 0);
    EXPECT_EQ(r.msTokens(), (std::vector<int>{100, 30, 40}));
    EXPECT_EQ(g.speed_deferred.sval, 0);
}

TEST(Durations, SetdurAndTheNucleus) {
    struct Case {
        double factor;
        int limit, want;
    } cases[] = {{0.5, 80, 80}, {1.5, 150, 150}, {1.0, 100, 100}, {0.5, 40, 60}, {1.5, 200, 180}};
    for (const Case &c : cases) {
        Speech r;
        univ::setDouble(r.g().nucleus_dur, 120);
        VarStruct f = D(c.factor), l = S(c.limit);
        EXPECT_EQ(setdur(r.rx, &f, &l), 0);
        EXPECT_DOUBLE_EQ(r.g().nucleus_dur.value.d, c.want) << c.factor;
    }
}

TEST(Durations, HStretchLength) {
    struct Case {
        int phoneStress, wordLevel, lang, want;
    } cases[] = {{1, 1, 6, 80}, {0, 1, 6, 75}, {1, 0, 6, 75}, {1, -1, 6, 50}, {1, -1, 4, 33}};
    for (const Case &c : cases) {
        Speech r;
        r.phones({{pn::h, -1}, {pn::a, -1, -1, -1, c.phoneStress}});
        RObj w = r.token(stm::word, 1, 2);
        r.field(stm::word, w, fld::word::stress_level, c.wordLevel);
        univ::setShort(r.g().current_language, c.lang);
        VarStruct p = r.P(r.at[0]), q = r.P(r.at[1]), d = S(33);
        EXPECT_EQ(get_h_dur(r.rx, &p, &q, &d), 0);
        EXPECT_EQ(d.sval, c.want) << c.phoneStress << " " << c.wordLevel << " " << c.lang;
    }
    // No word at all: 75.
    Speech r;
    r.phones({{pn::a, -1}});
    VarStruct p = r.P(r.at[0]), q = r.P(r.at[0]), d = S(0);
    EXPECT_EQ(get_h_dur(r.rx, &p, &q, &d), 0);
    EXPECT_EQ(d.sval, 75);
}

TEST(Durations, NothingStoredIsLongerThanAnMsTokenHolds) {
    // 200 ms at the fastest words-per-minute factor (17800 %).
    Speech r;
    univ::setDouble(r.g().word_speed, 17800);
    univ::setDouble(r.g().next_word_speed, 17800);
    EXPECT_EQ(stored(r, 200, 2), 32767);
    // The nucleus length and the stretch scaling alike.
    Speech n;
    RuleGlobals &g = n.g();
    n.phones({{pn::a, -1}, {pn::t, 10}});
    n.ptr(g.nucleus_start, n.at[0]);
    n.ptr(g.nucleus_end, n.at[1]);
    n.ptr(g.acoustic_nuc_start, n.at[0]);
    n.ptr(g.acoustic_nuc_end, n.at[1]);
    univ::setDouble(g.word_speed, 17800);
    univ::setDouble(g.nucleus_dur, 200);
    EXPECT_EQ(distribute_nucdur(n.rx), 0);
    EXPECT_EQ(n.msTokens(), (std::vector<int>{32767, 10}));
    Speech s;
    s.phones({{pn::a, 30000}, {pn::a, 30000}, {pn::t, 10}});
    s.ptr(s.g().word_end, s.at[1]);
    s.ptr(s.g().nucleus_end, s.at[0]);
    univ::setDouble(s.g().next_word_speed, 300);
    EXPECT_EQ(scale_word_final_trans(s.rx), 0);
    for (int v : s.msTokens()) EXPECT_GE(v, 0);
    EXPECT_EQ(s.msTokens()[1], 32767);
}

// A nucleus of a vowel and a timed sonorant: the vowel gets the rest.
TEST(Durations, TheNucleusLengthCountsWhatIsTimedInsideIt) {
    Speech r;
    RuleGlobals &g = r.g();
    r.phones({{pn::a, -1}, {pn::l, 40}});
    for (VarStruct *v : {&g.nucleus_start, &g.acoustic_nuc_start}) r.ptr(*v, r.at[0]);
    for (VarStruct *v : {&g.nucleus_end, &g.acoustic_nuc_end}) r.ptr(*v, r.at[2]);
    univ::setDouble(g.nucleus_dur, 200);
    EXPECT_EQ(distribute_nucdur(r.rx), 0);
    EXPECT_EQ(r.msTokens(), (std::vector<int>{160, 40}));
}

TEST(Durations, MinimumsOverTheAcousticNucleus) {
    Speech r;
    // "a" of 0 ms at a phone sync followed by another (an empty step of
    // phone): 1 ms; "t" of 2 ms at a sync followed by its phone: 3 ms.
    r.phones({{pn::a, 0}, {pn::t, 2}, {pn::t, 0}});
    ASSERT_TRUE(vins_sync(r.rx, stm::phone, r.at[0], rxRightOf(r.rx, r.at[0], stm::phone)));
    VarStruct a = r.P(r.at[0]), b = r.P(r.at[2]);
    EXPECT_EQ(apply_min_durs(r.rx, &a, &b), 0);
    // The stretch at the end is outside the range and stays 0.
    EXPECT_EQ(r.msTokens(), (std::vector<int>{1, 3, 0}));
}

TEST(Durations, VoiceChangePauses) {
    const int vc = man::VC, ap = man::AP;
    struct Case {
        const char *what;
        std::vector<Ph> phones;
        int exhausted;
        std::vector<int> ms;  // Ms lengths after the pass
        int phonesLeft;       // phone tokens left
    } cases[] = {
        {"alone: 50 ms", {{pn::a, 100}, {pn::u_hash, -1, vc}, {pn::t, 100}}, 0, {100, 50, 100}, 3},
        {"after a 10 ms pause: 15 ms",
         {{pn::a, 100}, {pn::u_hash, -1, -1, 10}, {pn::u_hash, -1, vc}, {pn::t, 100}},
         0,
         {100, 10, 15, 100},
         4},
        {"before a 10 ms pause: that one 25 ms, the voice-change pause gone",
         {{pn::a, 100}, {pn::u_hash, -1, vc}, {pn::u_hash, -1, -1, 10}, {pn::t, 100}},
         0,
         {100, 25, 100},
         3},
        {"before an annotation pause: gone",
         {{pn::a, 100}, {pn::u_hash, -1, vc}, {pn::u_hash, -1, ap, 40}, {pn::t, 100}},
         0,
         {100, 40, 100},
         3},
        {"scaled once the input is exhausted",
         {{pn::a, 100}, {pn::u_hash, -1, -1, 40}, {pn::t, 100}},
         1,
         {100, 80, 100},
         3},
        {"never an annotation pause",
         {{pn::a, 100}, {pn::u_hash, -1, ap, 40}, {pn::t, 100}},
         1,
         {100, 40, 100},
         3},
        {"not before the input is exhausted",
         {{pn::a, 100}, {pn::u_hash, -1, -1, 40}, {pn::t, 100}},
         0,
         {100, 40, 100},
         3},
    };
    for (const Case &c : cases) {
        Speech r;
        RuleGlobals &g = r.g();
        r.phones(c.phones);
        size_t n = c.phones.size();
        r.token(stm::word, 0, 1);
        r.token(stm::word, n - 1, n);
        r.ptr(g.syll_word_end, r.at[1]);
        univ::setShort(g.input_exhausted, c.exhausted);
        g.pause_scale.value.l = 20;
        EXPECT_EQ(insert_pause_durs(r.rx), 0) << c.what;
        EXPECT_EQ(r.msTokens(), c.ms) << c.what;
        int phones = 0;
        for (RObj o = rxRightOf(r.rx, r.at[0], stm::phone); o && o != ptrOf(g.input_end_ptr);
             o = rxRightOf(r.rx, o, stm::phone))
            phones += !rxIsSync(o);
        EXPECT_EQ(phones, c.phonesLeft) << c.what;
    }
    // Nothing while pause_flag is 0.
    Speech r;
    r.phones({{pn::a, 100}, {pn::u_hash, -1, vc}, {pn::t, 100}});
    univ::setShort(r.g().pause_flag, 0);
    EXPECT_EQ(insert_pause_durs(r.rx), 94);
    EXPECT_EQ(r.msTokens().size(), 2u);
}

TEST(Durations, AdjacentVowelsOfOneStressClassShareTheirTransition) {
    Speech r;
    RuleGlobals &g = r.g();
    // A vowel with a voiced transition, then the next syllable's vowel,
    // 40 ms to the next phone sync: the first acoustic nucleus ends 20 ms
    // into it, and the next one starts there.
    r.phones({{pn::a, 100, -1, -1, 1, -1, val::phone_transition::tvoic}, {pn::a, 40, -1, -1, 1}});
    r.ptr(g.syll_start, r.at[0]);
    r.ptr(g.nucleus_start, r.at[0]);
    r.ptr(g.nucleus_end, r.at[1]);
    EXPECT_EQ(find_acoustic_nuc(r.rx), 0);
    RObj end = ptrOf(g.acoustic_nuc_end);
    EXPECT_EQ(r.ms(r.at[0], end), 120);
    EXPECT_EQ(g.vowel_carry.sval, 1);
    univ::setPtr(r.rx, g.prev_acoustic_nuc_end, end);
    r.ptr(g.syll_start, r.at[1]);
    r.ptr(g.nucleus_start, r.at[1]);
    r.ptr(g.nucleus_end, r.at[2]);
    EXPECT_EQ(find_acoustic_nuc(r.rx), 0);
    EXPECT_EQ(ptrOf(g.acoustic_nuc_start), end);
    EXPECT_EQ(g.vowel_carry.sval, 0);
}

TEST(Durations, SyllableTimesAndTheWholePass) {
    Speech r;
    RuleGlobals &g = r.g();
    r.phones({{pn::t, -1}, {pn::a, -1}});
    r.token(stm::syllable, 0, 2);
    r.token(stm::word, 0, 2);
    r.ptr(g.sentence_start, r.at[0]);
    r.ptr(g.sentence_end, r.at[2]);
    r.ptr(g.chart_start, r.at[0]);
    r.ptr(g.syll_start, r.at[0]);
    r.ptr(g.syll_end, r.at[2]);
    r.ptr(g.syll_word_end, r.at[2]);
    r.ptr(g.time_ref, r.at[0]);
    univ::setDouble(g.time_ref_ms, 500);
    univ::setShort(g.foreign_unit, 1);
    EXPECT_EQ(generate_durations(r.rx), 0);
    // The foreign unit timed by the English rules: t's closure (the
    // sentence's first phone) and release, its transition, the vowel's
    // share of the nucleus, its transition; the language back to Chinese.
    EXPECT_EQ(r.msTokens(), (std::vector<int>{5, 10, 30, 75, 30}));
    EXPECT_EQ(g.current_language.sval, g.lang_chinese.sval);
    EXPECT_DOUBLE_EQ(g.syll_start_time.value.d, 500);
    EXPECT_GT(g.syll_end_time.value.d, 500);
}

TEST(Durations, ABurstEndsItsSegment) {
    Speech r;
    RuleGlobals &g = r.g();
    // "t" not yet timed: its burst of 12 ms is the stretch before its end,
    // and the phone keeps that length.
    r.phones({{pn::t, -1}, {pn::a, 100}});
    r.ptr(g.seg_start, r.at[0]);
    r.ptr(g.seg_end, r.at[1]);
    univ::setShort(g.burst_dur, 12);
    EXPECT_EQ(insert_burst_dur(r.rx), 0);
    EXPECT_EQ(r.msTokens(), (std::vector<int>{12, 100}));
    RObj start = ptrOf(g.burst_start);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(r.ms(start, r.at[1]), 12);
    EXPECT_EQ(univ::fieldOf(stm::phone, fld::phone::duration, rxRightOf(r.rx, r.at[0], stm::phone)),
              12);
    EXPECT_EQ(g.burst_dur.sval, 12);
}

TEST(Durations, WordEndRescalingMayLeaveNoLength) {
    // No minimum outside insert_dur and the acoustic nucleus: 4 ms at 10 %
    // is 0 ms.
    Speech r;
    RuleGlobals &g = r.g();
    r.phones({{pn::a, 100}, {pn::a, 4}, {pn::t, 40}});
    r.ptr(g.word_end, r.at[1]);
    r.ptr(g.nucleus_end, r.at[0]);
    univ::setDouble(g.next_word_speed, 10);
    EXPECT_EQ(scale_word_final_trans(r.rx), 0);
    EXPECT_EQ(r.msTokens(), (std::vector<int>{100, 0, 40}));
}

TEST(Durations, EndOfThePauseTransition) {
    Speech r;
    RuleGlobals &g = r.g();
    r.phones({{pn::a, 100}, {pn::u_hash, 50}, {pn::t, 100}});
    // From a phone start: the end of that phone; at the chart end: itself.
    struct Case {
        RObj from, want;
    } cases[] = {{r.at[1], r.at[2]}, {r.at[0], r.at[1]}, {ptrOf(g.chart_end), ptrOf(g.chart_end)}};
    for (const Case &c : cases) {
        VarStruct p = r.P(c.from), end = r.P(nullptr);
        EXPECT_EQ(set_end_of_pause_trans(r.rx, &p, &end), 0);
        EXPECT_EQ(ptrOf(end), c.want);
    }
}
