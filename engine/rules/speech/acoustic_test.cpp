// The acoustic driver on a fixture sentence read from a chart script: a
// pause, a nasal and a vowel in one syllable of one word, a final pause.
// The language hooks are answered by test procedures that fill the
// segment slots and write them.
#include <gtest/gtest.h>

#include "acoustic_test_util.h"

using namespace acoustic_test;
using namespace rk;

namespace {

int testConVals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(run([&] {
                            univ::setShort(g.seg_F1_start, 300);
                            univ::setShort(g.seg_F2_start, 1100);
                            univ::setShort(g.seg_F3_start, 2400);
                            univ::setShort(g.con_AV, 50);
                        }),
                        call(insert_acoustic_vals),
                        succeed()));
}

int testNucleusVals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(run([&] {
                            univ::setShort(g.seg_F1_start, 700);
                            univ::setShort(g.seg_F2_start, 1200);
                            univ::setShort(g.seg_F3_start, 2500);
                            univ::setShort(g.nuc_AV, 60);
                            univ::setShort(g.nuc_end_AV, 55);
                        }),
                        call(insert_acoustic_vals),
                        succeed()));
}

// "#" 100 ms, "m" 60, "a" 200, "#" 100: one word and one syllable over
// "m a"; the chart's start before the first pause.
struct Sentence : Rig {
    bool ok;
    explicit Sentence(int breathi = 0) {
        plugins.hook[hook::con_vals].chi = plug<&testConVals>;
        plugins.hook[hook::nucleus_vals].chi = plug<&testNucleusVals>;
        plugins.hook[hook::get_nuc_AV] = {nullptr, nullptr};  // the stand-in's amplitudes stand
        ok = load({{"#", 100}, {"m", 60}, {"a", 200}, {"#", 100}},
                  {{"word", 1, 3, 1}, {"syllable", 1, 3, 1}});
        klattField(fld::klatt::breathi, breathi);
        RuleGlobals &r = g();
        for (VarStruct *v : {&r.sentence_start, &r.syll_start, &r.word_start, &r.syll_word_start})
            ptr(*v, at[1]);
        for (VarStruct *v : {&r.syll_end, &r.word_end, &r.syll_word_end, &r.sentence_end})
            ptr(*v, at[3]);
        ptr(r.nucleus_start, at[2]);
        ptr(r.nucleus_end, at[3]);
        ptr(r.acoustic_nuc_start, at[2]);
        ptr(r.acoustic_nuc_end, at[3]);
        ptr(r.phrase_start, at[0]);
        shortVar(r.word_syll_count, 1);
        doubleVar(r.syll_start_time, 100);
        doubleVar(r.syll_end_time, 360);
        doubleVar(r.synth_range_time, 10000);
    }
};

}  // namespace

TEST(Acoustic, ASyllableAfterTheLeadingPause) {
    Sentence r;
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(generate_acoustic_vals(r.rx), 0);
    // The leading pause keeps the word's bandwidths; then the nasal and the vowel.
    EXPECT_EQ(r.track(6),
              Points({{0, 120}, {100, 120}, {100, 120}, {160, 120}, {160, 120}, {360, 120}}));
    EXPECT_EQ(r.track(1), Points({{100, 300}, {160, 300}, {160, 700}, {360, 700}}));
    // The nasal's zero at its middle; the syllable's FTP and FTZ.
    EXPECT_EQ(r.track(12), Points({{0, 200}, {100, 200}, {130, 200}, {160, 200}, {360, 200}}));
    EXPECT_EQ(r.track(13), Points({{100, 250}, {360, 250}}));
    EXPECT_EQ(r.track(14), Points({{100, 250}, {360, 250}}));
    // The nucleus's voicing from its first ms to its last.
    Points av = r.track(19);
    ASSERT_FALSE(av.empty());
    EXPECT_EQ(av.back(), std::make_pair(360, 55));
    EXPECT_EQ(r.g().current_language.sval, r.g().lang_chinese.sval);
    EXPECT_DOUBLE_EQ(r.g().time_ref_ms.value.d, 360);
    EXPECT_EQ(univ::ptrOf(r.g().time_ref), r.at[3]);
}

TEST(Acoustic, OnlyTheFirstSyllableOfASentenceWritesTheLeadingPause) {
    Sentence r;
    ASSERT_TRUE(r.ok) << r.error;
    // A later syllable of the word: no pause before it.
    univ::setShort(r.g().word_syll_count, 2);
    set_klattparms(r.rx);
    set_word_default_acoustic_vals(r.rx);
    r.ptr(r.g().time_ref, r.at[1]);
    r.doubleVar(r.g().time_ref_ms, 100);
    EXPECT_EQ(generate_acoustic_vals(r.rx), 0);
    EXPECT_EQ(r.track(6).front(), std::make_pair(100, 120));
    // The first syllable of a later word: its voice, no pause.
    Sentence s;
    s.ptr(s.g().sentence_start, s.at[0]);
    s.ptr(s.g().time_ref, s.at[1]);
    s.doubleVar(s.g().time_ref_ms, 100);
    EXPECT_EQ(generate_acoustic_vals(s.rx), 0);
    EXPECT_EQ(s.track(6).front(), std::make_pair(100, 120));
}

TEST(Acoustic, AFullyBreathyWordIsVoiceless) {
    Sentence r(100);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(generate_acoustic_vals(r.rx), 0);
    // AV 0 over the syllable, no voicing of its own.
    EXPECT_EQ(r.track(19), Points({{100, 0}, {360, 0}}));
    Sentence n(0);
    EXPECT_EQ(generate_acoustic_vals(n.rx), 0);
    EXPECT_NE(n.track(19).front(), std::make_pair(100, 0));
}

TEST(Acoustic, SilenceAtTheEndOfTheInput) {
    Sentence r;
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(generate_acoustic_vals(r.rx), 0);
    univ::setShort(r.g().input_end_reached, 1);
    // The voice is sent again: a change of the word's rate shows.
    r.klattField(fld::klatt::sr, 8000);
    VarStruct at = r.P(r.at[3]);
    EXPECT_EQ(handle_pause(r.rx, &at), 0);
    struct Want {
        int track, value;
    } want[] = {
        {1, 500}, {2, 1000}, {3, 1500}, {13, 500}, {14, 500}, {19, 0}, {20, 0}, {21, 0}, {27, 0}};
    for (const Want &w : want) {
        Points p = r.track(w.track);
        ASSERT_GE(p.size(), 2u) << w.track;
        EXPECT_EQ(Points(p.end() - 2, p.end()), Points({{360, w.value}, {460, w.value}}))
            << w.track;
    }
    EXPECT_EQ(r.g().synth_sample_rate.sval, 8000);
    EXPECT_EQ(rulixGetField(stm::klatt, fld::klatt::sr, rxTokenVarArea(&r.g().voice_settings.var)),
              8000);
}

TEST(Acoustic, TwoPausePhonesMakeOnePause) {
    Rig r;
    ASSERT_TRUE(r.load({{"a", 100}, {"#", 40}, {"#", 60}, {"a", 100}},
                       {{"word", 0, 1, 1}, {"word", 3, 4, 1}}));
    set_klattparms(r.rx);
    set_word_default_acoustic_vals(r.rx);
    r.doubleVar(r.g().time_ref_ms, 100);
    r.doubleVar(r.g().next_seg_end_time, 100);
    r.ptr(r.g().time_ref, r.at[1]);
    VarStruct at = r.P(r.at[1]);
    EXPECT_EQ(handle_pause(r.rx, &at), 0);
    EXPECT_EQ(r.track(6), Points({{100, 120}, {200, 120}}));
    EXPECT_EQ(univ::ptrOf(r.g().seg_end), r.at[3]);
    // Not a phone sync: no pause.
    Rig q;
    ASSERT_TRUE(q.load({{"a", 100}}));
    VarStruct none = q.P(nullptr);
    EXPECT_EQ(handle_pause(q.rx, &none), 94);
}

TEST(Acoustic, AnHBeforeAWordInitialPhoneIsAspiratedOnly) {
    // "a" 100 ms, an h stretch of 40 ms (an empty step of phone), "a" 100 ms
    // marked after = h.
    Rig r;
    ASSERT_TRUE(
        r.loadScript("rulix insert [%phone 'a' !s1 ] ^left...\n"
                     "rulix insert [%phone !s2 ] s1...\n"
                     "rulix insert [%phone 'a' !s3 ] s2...\n"
                     "set ^_Ms = ^left\nrulix project Ms (.1) s1\n"
                     "rulix insert [%Ms 100 ] ^left...s1\n"
                     "set ^_Ms = s1\nrulix project Ms (.1) s2\n"
                     "rulix insert [%Ms 40 ] s1...s2\n"
                     "set ^_Ms = s2\nrulix project Ms (.1) s3\n"
                     "rulix insert [%Ms 100 ] s2...s3\n",
                     2))
        << r.error;
    ASSERT_EQ(r.at.size(), 4u);
    RObj vowel = rxRightOf(r.rx, r.at[2], stm::phone);
    rulixPutField(stm::phone, fld::phone::after, TFLDS(vowel), val::phone_after::h);
    RuleGlobals &g = r.g();
    for (VarStruct *v : {&g.word_start, &g.syll_start, &g.time_ref}) r.ptr(*v, r.at[1]);
    r.ptr(g.sentence_start, r.at[0]);
    for (VarStruct *v : {&g.nucleus_start, &g.acoustic_nuc_start}) r.ptr(*v, r.at[2]);
    for (VarStruct *v : {&g.syll_end, &g.nucleus_end, &g.acoustic_nuc_end}) r.ptr(*v, r.at[3]);
    r.doubleVar(g.time_ref_ms, 100);
    r.doubleVar(g.syll_start_time, 100);
    r.doubleVar(g.syll_end_time, 240);
    r.shortVar(g.word_syll_count, 2);
    r.shortVar(g.aspiration_amp, 40);
    EXPECT_EQ(generate_acoustic_vals(r.rx), 0);
    EXPECT_EQ(univ::ptrOf(g.h_start), r.at[1]);
    EXPECT_EQ(r.track(20).front(), std::make_pair(100, 40));  // AH over the h
    EXPECT_EQ(r.track(21).front(), std::make_pair(100, 0));   // no frication
    Points av = r.track(19);
    ASSERT_GE(av.size(), 2u);
    EXPECT_EQ(Points(av.begin(), av.begin() + 2), Points({{100, 0}, {140, 0}}));
}
