// English accents, phrase and boundary tones on hand-built phrases: the F0
// targets each procedure places, read from the F0 track. The window is
// 100 and the baseline 0 with no declination, so a target's value is its
// F0 percentage; every syllable is b (50 ms) and a (100 ms), so a time is
// the syllable's start + the percentage of b (an anchor on b) or 50 + the
// percentage of a (an anchor on the vowel).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <rules_english/speech.h>

#include "speech_test_util.h"

namespace eng_tones_test {

using namespace speech_test;
namespace pn = val::phone_name;
using Points = std::vector<std::pair<int, int>>;
using Proc = int (*)(Rulix_This_Struct *);

struct Word {
    int from, to;  // syllables
    int stress = 1;
    int category = val::word_category::noun;
    int accent = val::word_acc_valu::h;
};

// A phrase of syllables b a, with the words and syllable stresses given.
struct Phrase : Speech {
    std::vector<Word> words;
    std::vector<RObj> wordTokens;
    int n;
    Phrase(const std::vector<Word> &ws, const std::vector<int> &syllStress) : words(ws) {
        n = static_cast<int>(syllStress.size());
        std::vector<Ph> v;
        for (int i = 0; i < n; i++) {
            v.push_back(Ph{pn::b, 50});
            v.push_back(Ph{pn::a, 100});
        }
        phones(v);
        for (int i = 0; i < n; i++) token(stm::syllable, 2 * i, 2 * i + 2, syllStress[i]);
        for (const Word &w : ws) {
            RObj t = token(stm::word, 2 * w.from, 2 * w.to, 1);
            field(stm::word, t, fld::word::stress_level, w.stress);
            field(stm::word, t, fld::word::category, w.category);
            field(stm::word, t, fld::word::acc_valu, w.accent);
            wordTokens.push_back(t);
        }
        token(stm::inton_phr, 0, 2 * n);
        RuleGlobals &gl = g();
        ptr(gl.phrase_start, at[0]);
        ptr(gl.phrase_end, at[2 * n]);
        ptr(gl.sentence_start, at[0]);
        univ::setDouble(gl.f0_window, 100);
        univ::setDouble(gl.f0_baseline, 0);
        univ::setDouble(gl.baseline_step, 0);
        univ::setDouble(gl.window_step, 0);
        univ::setShort(gl.f0_floor, -1000);
        univ::setShort(gl.first_accent_flag, 1);
        univ::setShort(gl.first_postnuc_value, -1);
        univ::setShort(gl.postnuc_level_scale, 25);
        univ::setShort(gl.phrase_inton_class, gl.phr_statement.sval);
        univ::setShort(gl.phrase_bk_index, 1);
        univ::setShort(gl.nuclear_tone_code, gl.tone_high.sval);
        univ::setShort(gl.current_language, gl.lang_english.sval);
        univ::setShort(gl.phrase_word_flag, 0);
    }
    // Syllable i of word w is the current one.
    void at_syllable(int i, int w, bool nuclearWord = false, bool nucleus = false) {
        RuleGlobals &gl = g();
        const Word &wd = words[w];
        ptr(gl.syll_start, at[2 * i]);
        ptr(gl.syll_end, at[2 * i + 2]);
        ptr(gl.word_start, at[2 * wd.from]);
        ptr(gl.word_end, at[2 * wd.to]);
        ptr(gl.nucleus_start, at[2 * i + 1]);
        ptr(gl.nucleus_end, at[2 * i + 2]);
        ptr(gl.acoustic_nuc_start, at[2 * i + 1]);
        ptr(gl.acoustic_nuc_end, at[2 * i + 2]);
        ptr(gl.prev_acoustic_nuc_start, i > 0 ? at[2 * i - 1] : at[0]);
        ptr(gl.prev_acoustic_nuc_end, at[2 * i]);
        ptr(gl.most_stressed_syll, at[2 * wd.from]);
        univ::setDouble(gl.syll_start_time, 150.0 * i);
        univ::setShort(gl.phrase_syll_count, i + 1);
        univ::setShort(gl.word_stress_level, wd.stress);
        auto yes = [&](bool b) { return b ? gl.rule_true.sval : gl.rule_false.sval; };
        univ::setShort(gl.phrase_initial_word, yes(w == 0));
        univ::setShort(gl.phrase_final_word, yes(w + 1 == static_cast<int>(words.size())));
        univ::setShort(gl.word_final_syll, yes(i + 1 == wd.to));
        univ::setShort(gl.phrase_final_syll, i + 1 == n ? gl.pf_syll_1.sval : 0);
        univ::setShort(gl.nuc_word_position,
                       nuclearWord ? gl.position_at.sval : gl.position_before.sval);
        univ::setShort(gl.syll_position, nucleus ? gl.position_at.sval : gl.syll_position.sval);
        univ::setShort(gl.word_stress_position, gl.position_at.sval);
    }
    void nuclear(int w) { ptr(g().nuc_word_start, at[2 * words[w].from]); }
    Points points() { return track(0); }
};

Points run(Phrase &ph, std::initializer_list<Proc> procs) {
    for (Proc p : procs) p(ph.rx);
    return ph.points();
}

}  // namespace eng_tones_test

using namespace eng_tones_test;

TEST(EnglishAccents, Prenuclear) {
    const std::vector<Word> three = {{0, 1}, {1, 2}, {2, 3}};
    namespace cat = val::word_category;
    struct Case {
        const char *what;
        Proc accent;
        std::function<void(Phrase &)> setup;
        Points want;
        int t3_time, t3_f0;
    } cases[] = {
        {"H* opening the phrase, a noun: 80 at the edge, peak 130",
         eng_high_tone,
         nullptr,
         {{2, 80}, {125, 130}},
         80,
         50},
        {"H* on a verb: 115",
         eng_high_tone,
         [](Phrase &p) { p.field(stm::word, p.wordTokens[0], fld::word::category, cat::verb); },
         {{2, 80}, {125, 115}},
         80,
         50},
        {"H* after the first high accent: 100",
         eng_high_tone,
         [](Phrase &p) { univ::setShort(p.g().first_accent_flag, 0); },
         {{2, 80}, {125, 100}},
         80,
         50},
        {"H* of an exclamation: 150 at 90 %",
         eng_high_tone,
         [](Phrase &p) { univ::setShort(p.g().phrase_inton_class, p.g().phr_exclamative.sval); },
         {{2, 80}, {140, 150}},
         -1,
         0},
        {"H* of a question: no boost",
         eng_high_tone,
         [](Phrase &p) { univ::setShort(p.g().phrase_inton_class, p.g().phr_interrogative.sval); },
         {{2, 80}, {125, 100}},
         80,
         50},
        {"H* emphasised (stress 3): x 12/10",
         eng_high_tone,
         [](Phrase &p) {
             univ::setShort(p.g().first_accent_flag, 0);
             univ::setShort(p.g().word_stress_level, 3);
         },
         {{2, 80}, {125, 120}},
         80,
         50},
        {"L* at the sentence's start", eng_low_tone, nullptr, {{5, 20}, {125, 0}}, 80, 50},
        {"L*+H: its third target high",
         eng_low_star_high_tone,
         nullptr,
         {{5, 20}, {125, 0}},
         80,
         85},
        {"H*+L at the sentence's start",
         eng_high_star_low_tone,
         nullptr,
         {{5, 80}, {125, 130}},
         80,
         0},
        {"L+H*", eng_low_high_star_tone, nullptr, {{30, 0}, {125, 130}}, 80, 50},
        {"H+L*", eng_high_low_star_tone, nullptr, {{15, 100}, {125, 0}}, 80, 50},
    };
    for (const Case &c : cases) {
        // The next word's syllable is unstressed: the accent defers a target.
        Phrase ph(three, {1, 0, 1});
        ph.nuclear(2);
        ph.at_syllable(0, 0);
        if (c.setup) c.setup(ph);
        EXPECT_EQ(run(ph, {eng_position_t_ptrs, c.accent}), c.want) << c.what;
        RuleGlobals &g = ph.g();
        // An exclamation's rise to a nuclear word that opens on its stress
        // leaves none.
        EXPECT_EQ(ptrOf(g.target_ptr), c.t3_time < 0 ? nullptr : ph.at[2]) << c.what;
        if (c.t3_time < 0) continue;
        EXPECT_EQ(g.target_pos.sval, c.t3_time) << c.what;
        EXPECT_EQ(g.target_level.sval, c.t3_f0) << c.what;
    }
}

TEST(EnglishAccents, PrenuclearAfterTheNucleusAndAfterAnAccent) {
    const std::vector<Word> three = {{0, 1}, {1, 2}, {2, 3}};
    {
        // L* after the nucleus, level 10, range 25: 22 and 10.
        Phrase ph(three, {0, 0, 1});
        ph.nuclear(0);
        ph.at_syllable(1, 1);
        RuleGlobals &g = ph.g();
        univ::setShort(g.syll_position, g.position_after.sval);
        univ::setShort(g.first_postnuc_value, 10);
        EXPECT_EQ(run(ph, {eng_position_t_ptrs, eng_low_tone}), Points({{160, 22}, {275, 10}}));
    }
    {
        // H*+L after the nucleus: the first target with half the range.
        Phrase ph(three, {0, 0, 1});
        ph.nuclear(0);
        ph.at_syllable(1, 1);
        RuleGlobals &g = ph.g();
        univ::setShort(g.syll_position, g.position_after.sval);
        univ::setShort(g.first_postnuc_value, 10);
        univ::setShort(g.first_accent_flag, 0);
        EXPECT_EQ(run(ph, {eng_position_t_ptrs, eng_high_star_low_tone}),
                  Points({{160, 16}, {275, 35}}));
    }
    {
        // After a stressed syllable of an h-accented word: from 99 % of b?
        // b is no vowel, so 50 %, at the earlier accent's 75.
        Phrase ph(three, {1, 1, 1});
        ph.nuclear(2);
        ph.at_syllable(1, 1);
        univ::setShort(ph.g().first_accent_flag, 0);
        EXPECT_EQ(run(ph, {eng_position_t_ptrs, eng_high_tone}), Points({{175, 75}, {275, 100}}));
    }
    {
        // No accent value, or a destressed word: nothing.
        Phrase ph({{0, 1, 1, val::word_category::noun, val::word_acc_valu::undefined}, {1, 2}},
                  {1, 1});
        ph.nuclear(1);
        ph.at_syllable(0, 0);
        EXPECT_EQ(run(ph, {eng_prenucl_f0}), Points());
        Phrase d({{0, 1, 0}, {1, 2}}, {1, 1});
        d.nuclear(1);
        d.at_syllable(0, 0);
        EXPECT_EQ(run(d, {eng_prenucl_f0}), Points());
    }
}

TEST(EnglishAccents, TheDeferredTarget) {
    // The H* of the first word leaves 50 at 80 % for the next syllable,
    // placed on its b.
    Phrase ph({{0, 1}, {1, 2}, {2, 3}}, {1, 0, 1});
    ph.nuclear(2);
    ph.at_syllable(0, 0);
    eng_position_t_ptrs(ph.rx);
    eng_high_tone(ph.rx);
    ph.at_syllable(1, 1);
    insert_target_t3(ph.rx);
    EXPECT_EQ(ph.points(), Points({{2, 80}, {125, 130}, {190, 50}}));
    EXPECT_EQ(ptrOf(ph.g().target_ptr), nullptr);
    // None is left on the nucleus, or when a stressed syllable of a
    // stressed word follows at once.
    Phrase n({{0, 2}, {2, 3}}, {0, 1, 1});
    n.nuclear(1);
    n.at_syllable(0, 0);
    eng_position_t_ptrs(n.rx);
    EXPECT_EQ(ptrOf(n.g().target_ptr), nullptr);
}

TEST(EnglishAccents, Nuclear) {
    // The middle word of three, stress 3, break index 1, the first high
    // accent still to come: t1 on b, t2 on the vowel.
    struct Case {
        const char *what;
        Proc accent;
        std::function<void(Phrase &)> setup;
        Points want;
    } cases[] = {
        {"H*: T2 70 and F2 120, boosted to 144",
         eng_nucl_high_tone,
         nullptr,
         {{155, 50}, {270, 144}}},
        {"H* with stress 4: 85, 120",
         eng_nucl_high_tone,
         [](Phrase &p) { univ::setShort(p.g().word_stress_level, 4); },
         {{155, 50}, {285, 120}}},
        {"H* after a break above 2: 75 + 20, boosted",
         eng_nucl_high_tone,
         [](Phrase &p) { univ::setShort(p.g().phrase_bk_index, 3); },
         {{155, 50}, {270, 114}}},
        {"L*", eng_nucl_low_tone, nullptr, {{155, 50}, {220, 25}}},
        {"L*+H: the rise at the end of the vowel",
         eng_nucl_low_star_high_tone,
         nullptr,
         {{155, 50}, {220, 25}, {299, 100}}},
        {"L+H* after one unstressed syllable: from 40",
         eng_nucl_low_high_star_tone,
         nullptr,
         {{155, 40}, {290, 130}}},
        {"H+L*: T1 clamped to 97 %, T2 by position",
         eng_nucl_high_low_star_tone,
         nullptr,
         {{198, 95}, {270, 25}}},
        {"H*+L", eng_nucl_high_star_low_tone, nullptr, {{155, 50}, {240, 100}}},
        {"H*+L after a break above 2",
         eng_nucl_high_star_low_tone,
         [](Phrase &p) { univ::setShort(p.g().phrase_bk_index, 3); },
         {{155, 50}, {240, 75}}},
    };
    for (const Case &c : cases) {
        Phrase ph({{0, 1}, {1, 2, 3}, {2, 3}}, {0, 1, 1});
        ph.nuclear(1);
        ph.at_syllable(1, 1, true, true);
        if (c.setup) c.setup(ph);
        EXPECT_EQ(run(ph, {eng_position_t_ptrs, c.accent}), c.want) << c.what;
    }
    {
        // The last word, its syllable the phrase's last, break index 3: the
        // nuclear L*+H rises at 45 %, H* peaks early (15 %).
        Phrase ph({{0, 1}, {1, 2, 2}}, {1, 1});
        ph.nuclear(1);
        ph.at_syllable(1, 1, true, true);
        univ::setShort(ph.g().phrase_bk_index, 3);
        EXPECT_EQ(run(ph, {eng_position_t_ptrs, eng_nucl_low_star_high_tone}),
                  Points({{155, 50}, {220, 25}, {245, 100}}));
        Phrase h({{0, 1}, {1, 2, 2}}, {1, 1});
        h.nuclear(1);
        h.at_syllable(1, 1, true, true);
        univ::setShort(h.g().phrase_bk_index, 3);
        EXPECT_EQ(run(h, {eng_position_t_ptrs, eng_nucl_high_tone}),
                  Points({{155, 50}, {215, 90}}));
    }
    {
        // A continuation rise whose stressed syllable ends the phrase: T2 10.
        Phrase ph({{0, 1}, {1, 2, 2}}, {1, 1});
        ph.nuclear(1);
        ph.at_syllable(1, 1, true, true);
        RuleGlobals &g = ph.g();
        univ::setShort(g.phrase_inton_class, g.phr_continuation.sval);
        univ::setShort(g.first_accent_flag, 0);
        EXPECT_EQ(run(ph, {eng_position_t_ptrs, eng_nucl_high_tone}),
                  Points({{155, 50}, {210, 100}}));
    }
}

TEST(EnglishPhraseTones, InitialAndAfterTheNucleus) {
    const std::vector<Word> three = {{0, 1}, {1, 2}, {2, 3}};
    {
        // No nuclear accent, a high phrase tone: 70 + 70 x 25 / 100 = 87.
        Phrase ph(three, {1, 1, 1});
        RuleGlobals &g = ph.g();
        univ::setShort(g.nuclear_tone_code, g.phr_none.sval);
        univ::setShort(g.phrase_tone_code, g.tone_high.sval);
        ph.at_syllable(0, 0);
        EXPECT_EQ(run(ph, {eng_phr_initial_F0}), Points({{2, 87}}));
        EXPECT_EQ(g.first_postnuc_value.sval, 70);
    }
    {
        // A reduced first word: 70 at the phrase's start.
        Phrase ph({{0, 1, -1}, {1, 2}, {2, 3}}, {0, 1, 1});
        ph.nuclear(2);
        ph.at_syllable(0, 0);
        EXPECT_EQ(run(ph, {eng_phr_initial_F0}), Points({{2, 70}}));
    }
    {
        // A stressed first word at the sentence's start: none.
        Phrase ph(three, {1, 1, 1});
        ph.nuclear(2);
        ph.at_syllable(0, 0);
        EXPECT_EQ(run(ph, {eng_phr_initial_F0}), Points());
    }
    // The level after the nucleus: by the phrase tone and the break.
    struct Case {
        const char *what;
        int bk, tone;
        Points want;
        int level;
    } cases[] = {
        {"break 1: 25 at 50 %", 1, 0, {{400, 25}}, 25},
        {"break 3: -25", 3, 0, {{400, -25}}, -25},
        {"break 2, three syllables from the nuclear word: 10", 2, 0, {{400, 10}}, 10},
        {"a high phrase tone: 70 at 7 %", 1, 2, {{357, 70}}, 70},
    };
    for (const Case &c : cases) {
        Phrase ph({{0, 1}, {1, 2}, {2, 3}, {3, 4}}, {1, 1, 0, 1});
        RuleGlobals &g = ph.g();
        ph.nuclear(1);
        ph.at_syllable(2, 2);
        univ::setShort(g.phrase_bk_index, c.bk);
        univ::setShort(g.phrase_tone_code, c.tone ? g.tone_high.sval : 0);
        univ::setShort(g.syll_position, g.position_just_after.sval);
        EXPECT_EQ(run(ph, {eng_first_postnucl_accent}), c.want) << c.what;
        EXPECT_EQ(g.first_postnuc_value.sval, c.level) << c.what;
    }
    {
        // A word right after the nuclear syllable takes no accent; a later
        // stressed one does, scaled into the postnuclear range.
        Phrase ph({{0, 1}, {1, 2}, {2, 3}, {3, 4}}, {1, 1, 1, 1});
        RuleGlobals &g = ph.g();
        ph.nuclear(1);
        ph.ptr(g.postnuc_ptr, ph.at[4]);
        univ::setShort(g.first_postnuc_value, 10);
        ph.at_syllable(2, 2);
        EXPECT_EQ(eng_postnucl_f0(ph.rx), 94);
        ph.at_syllable(3, 3);
        univ::setShort(g.syll_position, g.position_after.sval);
        EXPECT_EQ(run(ph, {eng_postnucl_f0}), Points({{455, 16}, {540, 22}}));
    }
}

namespace {
// Two words, the last nuclear, its stressed syllable ending the phrase.
struct NuclearLast : Phrase {
    NuclearLast() : Phrase({{0, 1}, {1, 2}}, {1, 1}) {
        nuclear(1);
        at_syllable(1, 1, true);
    }
};
}  // namespace

TEST(EnglishPhraseTones, PhraseAndBoundaryTones) {
    namespace acc = val::word_acc_valu;
    struct Case {
        const char *what;
        int kind, bk, phrase, boundary;
        bool nuclearLast;
        Points want;
    };
    // The last word of two, its vowel ending the phrase (so its phrase tone
    // comes at 85 %, 70 % on the nuclear word).
    const int H = 2, Lo = 3;
    const Case cases[] = {
        {"L- L%, break 3", 13, 3, Lo, Lo, false, {{285, -25}, {299, -50}}},
        {"L- L%, break 2", 13, 2, Lo, Lo, false, {{285, -20}, {299, -35}}},
        {"L- L%, break 1", 13, 1, Lo, Lo, false, {{285, 25}, {299, 0}}},
        {"L- L%, break 1, the last word nuclear", 13, 1, Lo, Lo, true, {{270, 20}, {299, 0}}},
        {"H- L%", 13, 1, H, Lo, false, {{285, 80}, {299, 70}}},
        {"H- H%", 13, 1, H, H, false, {{285, 80}, {299, 100}}},
        {"L- H%", 13, 1, Lo, H, false, {{285, 25}, {299, 35}}},
        {"a question after a nuclear H*: 120", 14, 1, Lo, H, true, {{270, 20}, {299, 120}}},
        {"an exclamation", 16, 1, Lo, Lo, false, {{210, -10}, {299, 0}}},
    };
    for (const Case &c : cases) {
        Phrase ph({{0, 1, 2, val::word_category::noun, acc::h}, {1, 2}}, {1, 1});
        RuleGlobals &g = ph.g();
        ph.nuclear(c.nuclearLast ? 1 : 0);
        ph.at_syllable(1, 1, c.nuclearLast);
        univ::setShort(g.phrase_inton_class, c.kind);
        univ::setShort(g.phrase_bk_index, c.bk);
        univ::setShort(g.phrase_tone_code, c.phrase);
        univ::setShort(g.boundary_tone_code, c.boundary);
        EXPECT_EQ(run(ph, {eng_phrase_tone, eng_boundary_tone}), c.want) << c.what;
    }
    {
        // A question after any other nuclear accent ends at 150.
        NuclearLast ph;
        RuleGlobals &g = ph.g();
        univ::setShort(g.nuclear_tone_code, g.tone_low.sval);
        univ::setShort(g.phrase_inton_class, g.phr_interrogative.sval);
        EXPECT_EQ(run(ph, {eng_boundary_tone}), Points({{299, 150}}));
    }
    {
        // A high phrase tone after a nuclear L* on its stressed syllable.
        NuclearLast ph;
        RuleGlobals &g = ph.g();
        univ::setShort(g.nuclear_tone_code, g.tone_low.sval);
        univ::setShort(g.phrase_tone_code, g.tone_high.sval);
        EXPECT_EQ(run(ph, {eng_phrase_tone}), Points({{290, 100}}));
    }
    {
        // A continuation phrase: no phrase tone; the preset one at 70 % of
        // the nuclear stressed syllable that ends the phrase, at 25.
        NuclearLast ph;
        RuleGlobals &g = ph.g();
        univ::setShort(g.phrase_inton_class, g.phr_continuation.sval);
        EXPECT_EQ(eng_phrase_tone(ph.rx), 94);
        EXPECT_EQ(ptrOf(g.preset_tone_ptr), ph.at[2]);
        EXPECT_EQ(g.preset_tone_pos.sval, 70);
        EXPECT_EQ(g.preset_tone_level.sval, 25);
        insert_preset_phrase_tone(ph.rx);
        EXPECT_EQ(ph.points(), Points({{270, 25}}));
    }
}

// The deferred target's place passes a nasal that closes the syllable
// inside the word (banner: after the n), and stays at the nucleus's end
// when the nasal begins the next word.
TEST(EnglishAccents, TheDeferredTargetPassesANasalInsideTheWord) {
    for (bool oneWord : {true, false}) {
        Speech r;
        RuleGlobals &g = r.g();
        r.phones({{pn::b, 50}, {pn::a, 100}, {pn::n, 50}, {pn::b, 50}, {pn::a, 100}});
        r.token(stm::syllable, 0, 3, 1);
        r.token(stm::syllable, 3, 5, 0);
        std::vector<std::pair<int, int>> words =
            oneWord ? std::vector<std::pair<int, int>>{{0, 5}}
                    : std::vector<std::pair<int, int>>{{0, 2}, {2, 5}};
        for (auto w : words)
            r.field(stm::word, r.token(stm::word, w.first, w.second), fld::word::stress_level, 1);
        r.token(stm::inton_phr, 0, 5);
        for (VarStruct *v : {&g.phrase_start, &g.sentence_start, &g.syll_start, &g.word_start})
            r.ptr(*v, r.at[0]);
        r.ptr(g.phrase_end, r.at[5]);
        r.ptr(g.syll_end, r.at[3]);
        r.ptr(g.word_end, r.at[words[0].second]);
        r.ptr(g.nucleus_start, r.at[1]);
        r.ptr(g.nucleus_end, r.at[2]);
        r.ptr(g.nuc_word_start, r.at[5]);
        univ::setShort(g.word_stress_level, 1);
        univ::setShort(g.nuclear_tone_code, g.tone_high.sval);
        univ::setShort(g.phrase_inton_class, g.phr_statement.sval);
        EXPECT_EQ(eng_position_t_ptrs(r.rx), 0);
        int found = -1;
        for (size_t k = 0; k < r.at.size(); k++)
            if (r.at[k] == ptrOf(g.target_ptr)) found = static_cast<int>(k);
        EXPECT_EQ(found, oneWord ? 3 : 2) << (oneWord ? "one word" : "two words");
    }
}
