// Chinese nucleus amplitudes and the voice adjustments of a vowel segment on
// fixture charts read from chart scripts.
#include <gtest/gtest.h>

#include "acoustic_test_util.h"
#include "vowel_rules.h"

using namespace acoustic_test;

namespace {

// A syllable whose nucleus is phone `vowel` (from 1): not phrase-final, a
// statement, word stress 1, syllable stress 1, a male voice of tract 0.
struct Nucleus : Rig {
    Nucleus(const std::vector<Phone> &phones, int vowel, const std::vector<Span> &spans = {}) {
        ok = load(phones, spans);
        if (!ok) return;
        set_klattparms(rx);
        set_word_default_acoustic_vals(rx);
        RuleGlobals &r = g();
        ptr(r.nucleus_start, at[vowel - 1]);
        ptr(r.nucleus_end, at[vowel]);
        segment(vowel, 0, 100);
        set_seg_default_acoustic_vals(rx);
        shortVar(r.word_TL, 10);
        shortVar(r.word_stress_level, 1);
        shortVar(r.phrase_final_syll, 0);
        shortVar(r.phrase_inton_class, r.phr_statement.sval);
        shortVar(r.small_head_female, 0);
        doubleVar(r.f0_baseline, 1000);
        name(1);
    }
    bool ok = false;
    void name(int n) {
        rulixPutField(
            stm::syllable, fld::syllable::name, rxTokenVarArea(g().chi_syll_token.ptr()), n);
    }
    void tone(int t) {
        rulixPutField(
            stm::syllable, fld::syllable::tone, TFLDS(tokenRight(rx, at[0], stm::syllable)), t);
    }
    std::pair<int, int> av() {
        EXPECT_EQ(get_stanchi_nuc_AV(rx), 0);
        return {g().nuc_AV.sval, g().nuc_end_AV.sval};
    }
};

}  // namespace

TEST(NucleusAmplitude, StartByVowelAndWhatPrecedes) {
    struct Case {
        const char *what;
        std::vector<Phone> phones;
        int vowel, av;
    } cases[] = {
        {"ti: aspirated stop", {{"_t", 40}, {"_i", 100}}, 2, 54},
        {"xi: fricative", {{"_x", 40}, {"_i", 100}}, 2, 54},
        {"li", {{"_l", 40}, {"_i", 100}}, 2, 52},
        {"pin", {{"_p", 40}, {"_I", 100}}, 2, 53},
        {"lin", {{"_l", 40}, {"_I", 100}}, 2, 49},
        // u of ong: read from the nucleus start, after t, k or h 54.
        {"tong", {{"_t", 40}, {"_U", 100}}, 2, 54},
        {"hong", {{"_h", 40}, {"_U", 100}}, 2, 54},
        {"dong", {{"_d", 40}, {"_U", 100}}, 2, 52},
        {"ri", {{"_r", 40}, {"_R", 100}}, 2, 51},
        {"shi", {{"_S", 40}, {"_R", 100}}, 2, 54},
        {"lu(umlaut)", {{"_l", 40}, {"_Y", 100}}, 2, 55},
        {"wu after l y", {{"_l", 40}, {"_y", 40}, {"_u", 100}}, 3, 52},
        {"bu", {{"_b", 40}, {"_u", 100}}, 2, 55},
        {"zi", {{"_z", 40}, {"_c", 100}}, 2, 55},
        {"yue", {{"_H", 40}, {"_E", 100}}, 2, 51},
        {"a-ye: no boundary before y", {{"_a", 40}, {"_y", 40}, {"_E", 100}}, 3, 53},
        {"bo", {{"_b", 40}, {"_o", 100}}, 2, 56},
        {"ke: voiceless before", {{"_k", 40}, {"_V", 100}}, 2, 54},
        {"le", {{"_l", 40}, {"_V", 100}}, 2, 53},
        {"chen", {{"_T", 20}, {"_S", 40}, {"_@", 100}}, 3, 53},
        {"dun", {{"_d", 20}, {"_w", 40}, {"_@", 100}}, 3, 54},
        {"gen: voiceless stop", {{"_g", 40}, {"_@", 100}}, 2, 54},
        {"men", {{"_m", 40}, {"_@", 100}}, 2, 52},
        {"ka", {{"_k", 40}, {"_a", 100}}, 2, 51},
        {"sa: voiceless", {{"_s", 40}, {"_a", 100}}, 2, 51},
        {"ma", {{"_m", 40}, {"_a", 100}}, 2, 50},
        {"kan", {{"_k", 40}, {"_A", 100}}, 2, 52},
        {"xan", {{"_x", 40}, {"_A", 100}}, 2, 53},
        {"duan", {{"_d", 20}, {"_w", 40}, {"_A", 100}}, 3, 53},
        {"guan", {{"_g", 20}, {"_w", 40}, {"_A", 100}}, 3, 50},
        {"fan", {{"_f", 40}, {"_A", 100}}, 2, 50},
        {"ran", {{"_r", 40}, {"_A", 100}}, 2, 51},
        {"lan", {{"_l", 40}, {"_A", 100}}, 2, 49},
        {"chai", {{"_T", 20}, {"_S", 40}, {"_B", 100}}, 3, 50},
        {"lai", {{"_l", 40}, {"_B", 100}}, 2, 49},
        {"pao", {{"_p", 40}, {"_W", 100}}, 2, 50},
        {"jiao: y after X after j", {{"_j", 20}, {"_X", 40}, {"_y", 40}, {"_W", 100}}, 4, 50},
        {"zao: z after d", {{"_d", 20}, {"_z", 40}, {"_W", 100}}, 3, 50},
        {"lao", {{"_l", 40}, {"_W", 100}}, 2, 49},
        {"you", {{"_y", 40}, {"_O", 100}}, 2, 52},
        {"lou", {{"_l", 40}, {"_O", 100}}, 2, 54},
        {"ei", {{"_e", 100}}, 1, 52},
        // A nucleus outside the table.
        {"n", {{"_n", 100}}, 1, 54},
    };
    for (const Case &c : cases) {
        Nucleus r(c.phones, c.vowel);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        auto [start, end] = r.av();
        EXPECT_EQ(start, c.av) << c.what;
        // Not phrase-final: 2 dB lower at the end, but a level E after y or
        // u-umlaut.
        std::string what = c.what;
        bool level = what == "yue" || what.rfind("a-ye", 0) == 0;
        EXPECT_EQ(end, level ? c.av : c.av - 2) << c.what;
    }
}

TEST(NucleusAmplitude, ToneBaselineAndTract) {
    // ju: 58 in a toned syllable, 55 in a neutral one.
    for (int tone : {0, 1}) {
        Nucleus r({{"_j", 20}, {"_X", 40}, {"_Y", 100}}, 3, {{"syllable", 0, 3, 1}});
        r.tone(tone);
        EXPECT_EQ(r.av().first, tone ? 58 : 55) << tone;
    }
    // A high baseline lowers a and ao; the midline does not count here.
    Nucleus a({{"_m", 40}, {"_a", 100}}, 2);
    a.doubleVar(a.g().f0_baseline, 3100);
    EXPECT_EQ(a.av().first, 47);
    Nucleus w({{"_l", 40}, {"_W", 100}}, 2);
    w.doubleVar(w.g().f0_baseline, 3100);
    EXPECT_EQ(w.av().first, 47);
    // han: 51 only for the other tract.
    for (int tract : {0, 1}) {
        Nucleus h({{"_h", 40}, {"_A", 100}}, 2);
        h.klattField(fld::klatt::vocal_tract, tract);
        EXPECT_EQ(h.av().first, tract ? 51 : 49) << tract;
    }
}

TEST(NucleusAmplitude, EndOfThePhraseHeadAndAccent) {
    // "ma ma": the second syllable ends the phrase.
    struct Case {
        const char *what;
        bool two_words;
        int cls;  // 0 statement, 1 question
        int small_head, word_level, name;
        std::pair<int, int> want;
    } cases[] = {
        {"statement, two words", true, 0, 0, 1, 1, {50, 45}},
        {"statement, one word", false, 0, 0, 1, 1, {50, 48}},
        {"question, two words", true, 1, 0, 1, 1, {50, 48}},
        {"small head", true, 0, 1, 1, 1, {49, 44}},
        {"word level 0", true, 0, 0, 0, 1, {47, 42}},
        {"word level 0 and syllable 3", true, 0, 0, 0, 3, {47, 42}},
        {"syllable 0", true, 0, 0, 1, 0, {47, 42}},
        {"syllable 3", true, 0, 0, 1, 3, {48, 43}},
        {"syllable 2", true, 0, 0, 1, 2, {49, 44}},
        // The particle ma of a question keeps its amplitude.
        {"question ma, syllable 0", true, 1, 0, 1, 0, {50, 48}},
    };
    for (const Case &c : cases) {
        std::vector<Span> words = c.two_words
                                      ? std::vector<Span>{{"word", 0, 2, 1}, {"word", 2, 4, 2}}
                                      : std::vector<Span>{{"word", 0, 4, 1}};
        Nucleus r({{"_m", 40}, {"_a", 100}, {"_m", 40}, {"_a", 100}}, 4, words);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        RuleGlobals &g = r.g();
        r.ptr(g.syll_start, r.at[2]);
        r.ptr(g.chart_end, r.at[4]);
        r.shortVar(g.phrase_final_syll, g.pf_syll_1.sval);
        if (c.cls) r.shortVar(g.phrase_inton_class, g.phr_interrogative.sval);
        r.shortVar(g.small_head_female, c.small_head);
        r.shortVar(g.word_stress_level, c.word_level);
        r.name(c.name);
        EXPECT_EQ(r.av(), c.want) << c.what;
    }
}

TEST(VoiceAdjustments, AspirationTiltAndNasalCoda) {
    RuleGlobals *g = nullptr;
    // tang, tract 0: after t with ang the aspiration is the word's less 10,
    // or 0 dB when the word's is 20 or less.
    for (int word_ah : {20, 30}) {
        Nucleus r({{"_t", 40}, {"_a", 100}, {"_G", 40}}, 2);
        g = &r.g();
        r.shortVar(g->word_AH, word_ah);
        adjust_chi_male_AH(r.rx);
        EXPECT_EQ(g->seg_AH.sval, word_ah == 20 ? 0 : 20);
        EXPECT_EQ(g->seg_AH_set.sval, 1);
    }
    Nucleus m({{"_m", 40}, {"_a", 100}}, 2);
    m.shortVar(m.g().word_AH, 30);
    adjust_chi_male_AH(m.rx);
    EXPECT_EQ(m.g().seg_AH.sval, 34);
    // The other tract: no male aspiration; ta's tilt rises by 2.
    Nucleus f({{"_t", 40}, {"_a", 100}}, 2, {{"syllable", 0, 2, 1}});
    f.klattField(fld::klatt::vocal_tract, 1);
    adjust_chi_male_AH(f.rx);
    EXPECT_EQ(f.g().seg_AH_set.sval, 0);
    adjust_chi_female_voice(f.rx);
    EXPECT_EQ(f.g().seg_TL.sval, 12);
    EXPECT_EQ(f.g().seg_TL_set.sval, 1);
    // Across a syllable boundary there is no phone before the vowel.
    Nucleus across({{"_t", 40}, {"_a", 100}}, 2, {{"syllable", 0, 1, 1}, {"syllable", 1, 2, 1}});
    across.klattField(fld::klatt::vocal_tract, 1);
    adjust_chi_female_voice(across.rx);
    EXPECT_EQ(across.g().seg_TL_set.sval, 0);
    // wo with a word tilt above 10: 3 dB less.
    Nucleus wo({{"_w", 40}, {"_o", 100}}, 2);
    wo.klattField(fld::klatt::vocal_tract, 1);
    wo.shortVar(wo.g().word_TL, 12);
    adjust_chi_female_voice(wo.rx);
    EXPECT_EQ(wo.g().seg_TL.sval, 9);

    // a before a nasal coda takes its tilt; i does not, nor a before a
    // nasal of the next word.
    struct Case {
        const char *vowel;
        bool word_boundary;
        int tl_set;
    } nasal[] = {{"_a", false, 1}, {"_i", false, 0}, {"_a", true, 0}};
    for (const Case &c : nasal) {
        std::vector<Span> words = c.word_boundary
                                      ? std::vector<Span>{{"word", 0, 2, 1}, {"word", 2, 3, 2}}
                                      : std::vector<Span>{{"word", 0, 3, 1}};
        Nucleus r({{"_m", 40}, {c.vowel, 100}, {"_n", 40}}, 2, words);
        nasalize_chi_vow(r.rx);
        EXPECT_EQ(r.g().seg_TL_set.sval, c.tl_set) << c.vowel << c.word_boundary;
        if (c.tl_set) {
            EXPECT_EQ(r.g().seg_TL.sval, 13);
        }
    }
}
