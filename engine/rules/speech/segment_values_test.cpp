// Segment values on fixture segments read from chart scripts: formant
// targets, the nasal zero, the glottal onset, a stop's burst, a final
// voiced release, a fricative's noise, a breathy word.
#include <gtest/gtest.h>

#include "acoustic_test_util.h"

using namespace acoustic_test;

namespace {

// A segment rig with the word defaults in force (male voice, 11025 Hz).
struct Seg : Rig {
    explicit Seg(const std::vector<Phone> &phones, const std::vector<Span> &spans = {}) {
        // The nucleus amplitudes a test sets stand: no language target.
        plugins.hook[hook::get_nuc_AV] = {nullptr, nullptr};
        ok = load(phones, spans);
        set_klattparms(rx);
        set_word_default_acoustic_vals(rx);
    }
    bool ok = false;
    void defaults() { EXPECT_EQ(set_seg_default_acoustic_vals(rx), 0); }
};

}  // namespace

TEST(SegmentValues, FormantTargets) {
    struct Case {
        double start, end;  // the segment's times
        int s, e;           // its targets
        Points want;
    } cases[] = {
        // A very short segment gets one averaged value at both ends.
        {100, 112, 1500, 1700, {{100, 1600}, {112, 1600}}},
        {100, 180, 1500, 1700, {{100, 1500}, {180, 1700}}},
        // No start target: the end target holds over the segment.
        {100, 180, -1, 2000, {{100, 2000}, {180, 2000}}},
        {100, 180, 1500, -1, {{100, 1500}, {180, 1500}}},
        // A start below 1 that is not -1: the end value at the end only.
        {100, 180, 0, 2000, {{180, 2000}}},
        {100, 180, -1, -1, {}},
    };
    for (const Case &c : cases) {
        Seg r({{"a", 80}});
        ASSERT_TRUE(r.ok) << r.error;
        r.segment(1, c.start, c.end);
        r.defaults();
        VarStruct t = r.g().track_F2, s{}, e{};
        univ::setShort(s, c.s);
        univ::setShort(e, c.e);
        EXPECT_EQ(doF(r.rx, &t, &s, &e), 0);
        EXPECT_EQ(r.track(2), c.want) << c.start << ".." << c.end << " " << c.s << " " << c.e;
    }
}

TEST(SegmentValues, NasalZeroAtItsMiddleOrOverItAtAPhraseStart) {
    for (bool phrase_start : {false, true}) {
        Seg r({{"a", 80}, {"m", 60}, {"a", 80}});
        ASSERT_TRUE(r.ok) << r.error;
        r.segment(2, 80, 140);
        r.defaults();
        if (phrase_start) r.ptr(r.g().phrase_start, r.at[1]);
        EXPECT_EQ(do_FTZ_FTP(r.rx), 0);
        EXPECT_EQ(r.track(12),
                  phrase_start ? Points({{80, 200}, {140, 200}}) : Points({{110, 200}}));
        EXPECT_EQ(r.track(11), Points({{80, 200}, {140, 200}}));
    }
    // Any other segment: over its whole length.
    Seg r({{"a", 80}, {"s", 60}});
    r.segment(2, 80, 140);
    r.defaults();
    EXPECT_EQ(do_FTZ_FTP(r.rx), 0);
    EXPECT_EQ(r.track(12), Points({{80, 200}, {140, 200}}));
}

TEST(SegmentValues, GlottalOnsetOfAVowelAfterAPause) {
    Seg r({{"#", 100}, {"a", 80}, {"t", 50}});
    ASSERT_TRUE(r.ok) << r.error;
    RObj vowel = rxRightOf(r.rx, r.at[1], stm::phone);
    rulixPutField(stm::phone, fld::phone::after, TFLDS(vowel), val::phone_after::glot);
    r.shortVar(r.g().current_language, r.g().lang_english.sval);
    r.segment(2, 100, 180, 230);
    r.defaults();
    int oq = r.g().word_OQ.sval;
    ASSERT_EQ(oq, 56);  // vocal tract 0, no breathiness
    EXPECT_EQ(do_son_amps(r.rx), 0);
    // DI 100 and a third of the word's OQ at the start, the word's from 21 ms on.
    EXPECT_EQ(r.track(18), Points({{100, 100}, {121, 0}, {180, 0}}));
    EXPECT_EQ(r.track(16), Points({{100, oq / 3}, {121, oq}, {180, oq}}));
    // The same vowel in Chinese has no glottal onset.
    Seg c({{"#", 100}, {"a", 80}});
    vowel = rxRightOf(c.rx, c.at[1], stm::phone);
    rulixPutField(stm::phone, fld::phone::after, TFLDS(vowel), val::phone_after::glot);
    c.segment(2, 100, 180);
    c.defaults();
    EXPECT_EQ(do_son_amps(c.rx), 0);
    EXPECT_EQ(c.track(18), Points({{100, 0}, {180, 0}}));
}

TEST(SegmentValues, AStopBodyEndsWhereItsBurstBegins) {
    Seg r({{"a", 100}, {"t", 60}, {"a", 100}});
    ASSERT_TRUE(r.ok) << r.error;
    RObj stop = rxRightOf(r.rx, r.at[1], stm::phone);
    rulixPutField(stm::phone, fld::phone::duration, TFLDS(stop), 15);
    r.segment(2, 100, 160);
    r.defaults();
    RuleGlobals &g = r.g();
    r.shortVar(g.con_AV, 40);
    r.shortVar(g.fric_AF, 30);
    r.shortVar(g.burst_AF, 60);
    r.ptr(g.burst_start, r.at[1]);
    EXPECT_EQ(do_non_son_amps(r.rx), 0);
    EXPECT_EQ(r.track(19), Points({{100, 40}, {145, 40}, {145, 0}, {160, 0}}));    // AV
    EXPECT_EQ(r.track(21), Points({{100, 30}, {145, 30}, {145, 60}, {160, 60}}));  // AF
    EXPECT_EQ(r.track(20), Points({{100, 0}, {145, 0}, {145, 0}, {160, 0}}));      // AH
    EXPECT_EQ(r.track(15), Points({{100, 0}, {145, 0}, {145, 0}, {160, 0}}));      // TL
    EXPECT_EQ(r.track(16), Points({{100, 56}, {145, 56}}));                        // OQ
    EXPECT_EQ(r.track(18), Points({{100, 0}, {145, 0}}));                          // DI
    // Without a stored burst length there is no burst.
    Seg n({{"a", 100}, {"t", 60}});
    n.segment(2, 100, 160);
    n.defaults();
    n.shortVar(n.g().con_AV, 40);
    n.shortVar(n.g().burst_AF, 60);
    EXPECT_EQ(do_non_son_amps(n.rx), 0);
    EXPECT_EQ(n.g().burst_AF.sval, 0);
    EXPECT_EQ(n.track(19), Points({{100, 40}, {160, 40}}));
}

TEST(SegmentValues, AFinalVoicedReleaseLastsHalfTheNextStretchAtMost30Ms) {
    struct Case {
        int next;  // the stretch after the stop
        double release_end;
    } cases[] = {{50, 185}, {100, 190}, {20, 170}};
    for (const Case &c : cases) {
        Seg r({{"a", 100}, {"d", 60}, {"#", c.next}});
        ASSERT_TRUE(r.ok) << r.error;
        r.segment(2, 100, 160, 160 + c.next);
        r.defaults();
        VarStruct av{}, ah{};
        univ::setShort(av, 40);
        univ::setShort(ah, 0);
        EXPECT_EQ(final_voiced_release(r.rx, &av, &ah), 0);
        EXPECT_DOUBLE_EQ(r.g().release_end_time.value.d, c.release_end);
        EXPECT_EQ(do_release(r.rx), 0);
        int t = static_cast<int>(c.release_end);
        EXPECT_EQ(r.track(19), Points({{160, 40}, {t, 40}, {t, 0}, {160 + c.next, 0}})) << c.next;
    }
}

TEST(SegmentValues, AFricativesNoiseIsModulated) {
    Seg r({{"a", 200}, {"s", 100}});
    ASSERT_TRUE(r.ok) << r.error;
    r.segment(2, 200, 300);
    r.defaults();
    r.shortVar(r.g().fric_AF, 50);
    r.shortVar(r.g().fric_A3F, 40);
    EXPECT_EQ(modulate_noise(r.rx), 0);
    EXPECT_EQ(r.track(21), Points({{200, 45}, {250, 55}, {300, 45}}));
    EXPECT_EQ(r.track(24), Points({{200, 40}, {300, 40}}));
    EXPECT_EQ(r.g().noise_flag.sval, 1);
    // The body's frication is then left to the modulation.
    EXPECT_EQ(do_non_son_amps(r.rx), 0);
    EXPECT_TRUE(r.track(21).empty());
}

namespace {

// The first segment of a nucleus: its AV points.
Points nucleusAV(int breathi, double start) {
    Seg r({{"#", 100}, {"a", 200}});
    EXPECT_TRUE(r.ok) << r.error;
    RuleGlobals &g = r.g();
    r.klattField(fld::klatt::breathi, breathi);
    r.segment(2, start, start + 200);
    r.defaults();
    r.shortVar(g.syll_acoustic_class, g.acoustic_class_1.sval);
    r.ptr(g.nucleus_start, r.at[1]);
    r.ptr(g.nucleus_end, r.at[2]);
    // The acoustic nucleus begins with the pause when the start is early.
    r.ptr(g.acoustic_nuc_start, start < 100 ? r.at[0] : r.at[1]);
    r.ptr(g.acoustic_nuc_end, r.at[2]);
    r.shortVar(g.nuc_AV, 60);
    r.shortVar(g.nuc_end_AV, 50);
    EXPECT_EQ(do_son_amps(r.rx), 0);
    EXPECT_EQ(r.track(16).size(), 2u);  // the rest of the segment is written
    return r.track(19);
}

}  // namespace

TEST(SegmentValues, NucleusVoicing) {
    EXPECT_EQ(nucleusAV(0, 100), Points({{101, 60}, {300, 50}}));
    // A fully breathy word: no nucleus AV.
    EXPECT_TRUE(nucleusAV(100, 100).empty());
    // T1 computed back to before 0 is refused, T2 is written.
    EXPECT_EQ(nucleusAV(0, 20), Points({{220, 50}}));
}

// The frication writer runs without a frame of its own: at the segment's
// end (both positions there) one point, else the stretch; either way the
// comparison result of the statement that calls it stands.
TEST(SegmentValues, FricationWriterKeepsTheCallersComparison) {
    struct Case {
        bool atEnd;
        Points want;
    } cases[] = {{true, {{140, 40}}}, {false, {{80, 40}, {140, 40}}}};
    for (const Case &c : cases) {
        Seg r({{"a", 80}, {"s", 60}});
        ASSERT_TRUE(r.ok) << r.error;
        r.segment(2, 80, 140);
        r.defaults();
        RuleGlobals &g = r.g();
        VarStruct *p1 = c.atEnd ? &g.seg_end : &g.seg_start;
        rk::Proc p(r.rx, {});
        rk::Short five(p), af(p);
        five.v()->sval = 5;
        af.v()->sval = 40;
        // is_eq leaves "equal"; the writer compares p1 with p2 on the way.
        int answer = p.run(
            rk::test(rk::is_eq(five, 5),
                     univ::frication_ss(af, &g.seg_start_time, &g.time_ref_ms, p1, &g.seg_end),
                     rk::T(testeq),
                     rk::succeed()));
        EXPECT_EQ(answer, 0) << c.atEnd;
        EXPECT_EQ(r.track(g.track_AF.sval), c.want) << c.atEnd;
    }
}
