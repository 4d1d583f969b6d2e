// The annotation reader through the remaining-text entry, as the host
// sends annotations: what the host hears, what is read aloud, and what the
// annotations leave in the chart and the rule variables. Unless a test
// says otherwise the engine is fresh: Chinese, speed_percent 100.0 (no
// voice annotation yet).
#include <gtest/gtest.h>

#include "annotation_test_util.h"
#include "front_test_util.h"

using namespace univ_test;

namespace {

const char kStartup[] = "`v1 `ts0 `da1 `ty1 `pp1";

TEST(Annotations, StartupStringSetsVoiceOneAndTheModes) {
    AnnoRig r;
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.send(kStartup), "voice 1 5=0 6=50 7=69 8=30 9=0 10=0 12=92 11=50 0=0 3=1 1=1 13=1");
    EXPECT_EQ(r.names(), "");
    EXPECT_DOUBLE_EQ(r.g().speed_percent.value.d, 100.5);
    EXPECT_EQ(r.voiceField(fld::klatt::stretch_fac), 100);
    EXPECT_NEAR(r.voiceDouble(fld::klatt::Midline), 1349.28, 0.01);
    EXPECT_EQ(r.g().abbr_dict_enabled.sval, 1);
    EXPECT_EQ(r.g().year_mode.sval, 1);
    EXPECT_EQ(r.g().phrase_prediction.sval, 1);
}

// A volume at the ends of a short: the gain is truncated and saturated at
// the 16-bit ends (1.25 x -32768 is -40960), never wrapped.
TEST(Annotations, VolumeAtTheShortLimitsSaturates) {
    AnnoRig r;
    ASSERT_TRUE(r.started);
    struct Case {
        int volume, gain;
    } cases[] = {{-32768, -32768}, {-26215, -32768}, {-26214, -32767}, {-1, -1}, {80, 100}};
    for (const Case &c : cases) {
        VarStruct v{};
        v.kind = VK_SHORT;
        v.sval = static_cast<int16_t>(c.volume);
        EXPECT_EQ(apply_volume_val(r.rx, &v), 0) << c.volume;
        EXPECT_EQ(r.voiceField(fld::klatt::gain_fac), c.gain) << c.volume;
    }
}

TEST(Annotations, PresetVoiceAsksTheHostFirst) {
    AnnoRig r;
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.send("`v2 "), "voice 2 5=1 6=50 7=81 8=30 9=0 10=50 12=100 11=50");
    EXPECT_EQ(r.g().output_mode.sval, r.g().output_speech.sval);
    EXPECT_EQ(r.voiceField(fld::klatt::breathi), 50);
    // A concatenative voice: the host's four values are applied.
    r.rec.voiceStatus = 1;
    r.rec.hostValues[0] = 70;  // pitch baseline
    r.rec.hostValues[1] = 40;  // fluctuation
    r.rec.hostValues[2] = 60;  // speed
    r.rec.hostValues[3] = 85;  // volume
    EXPECT_EQ(r.send("`v2 "), "voice 2 5=1 6=50 7=70 8=40 9=0 10=50 12=85 11=60");
    EXPECT_EQ(r.g().output_mode.sval, r.g().output_espr.sval);
    EXPECT_EQ(r.voiceField(fld::klatt::Rangeval), 40);
}

TEST(Annotations, VoiceValues) {
    AnnoRig r;
    ASSERT_TRUE(r.started);
    // Clamped before they are reported.
    EXPECT_EQ(r.send("`vh150 "), "6=100");
    EXPECT_EQ(r.voiceField(fld::klatt::hed_size), 100);
    EXPECT_EQ(r.send("`vs300 "), "11=250");
    EXPECT_EQ(r.voiceField(fld::klatt::stretch_fac), 2);
    // Voice 1 by language.
    EXPECT_NE(r.send("`v1 ").find("7=69"), std::string::npos);
    r.g().current_language.sval = r.g().lang_english.sval;
    EXPECT_NE(r.send("`v1 ").find("7=65"), std::string::npos);
    struct Volume {
        const char *text;
        int gain;
        double psgain;
    } volumes[] = {{"`vv80 ", 100, 1.0}, {"`vv100 ", 100, 2.7}, {"`vv40 ", 50, 1.0}};
    for (const Volume &v : volumes) {
        r.send(v.text);
        EXPECT_EQ(r.voiceField(fld::klatt::gain_fac), v.gain) << v.text;
        EXPECT_NEAR(r.voiceDouble(fld::klatt::PSgain), v.psgain, 1e-9) << v.text;
    }
    // Words per minute: nothing reported.
    EXPECT_EQ(r.send("`vwpm178 "), "");
    EXPECT_DOUBLE_EQ(r.g().speed_percent.value.d, 100.0);
    EXPECT_EQ(r.voiceField(fld::klatt::stretch_fac), 100);
    EXPECT_EQ(r.send("`vwpm356 "), "");
    EXPECT_DOUBLE_EQ(r.g().speed_percent.value.d, 50.0);
    EXPECT_EQ(r.voiceField(fld::klatt::stretch_fac), 50);
    // A rate of 0 is spelled; one past 32 bits changes nothing.
    EXPECT_EQ(r.send("`vwpm0 "), "");
    EXPECT_EQ(r.names(), "`:2 v:2 w:2 p:2 m:2 0:2");
    EXPECT_EQ(r.send("`vwpm99999999999 "), "");
    EXPECT_EQ(r.names(), "");
    EXPECT_DOUBLE_EQ(r.g().speed_percent.value.d, 50.0);
}

TEST(Annotations, UnusableValuesAreSpelledAndChangeNothing) {
    struct Case {
        const char *text, *names;
    } cases[] = {
        {"`v0 ", "`:2 v:2 0:2"},
        {"`ts4 ", "`:2 t:2 s:2 4:2"},
        {"`vg2 ", "`:2 v:2 g:2 2:2"},
        {"`xyz ", "`:2 x:2 y:2 z:2"},
        {"`v22 ", "`:2 v:2 2:2 2:2"},
        {"`pp2 ", "`:2 p:2 p:2 2:2"},
        {"`esr3 ", "`:2 e:2 s:2 r:2 3:2"},
        {"`ab ", "`:2 a:2 b:2"},
    };
    for (const Case &c : cases)
        for (int mode : {0, 1}) {
            AnnoRig r;
            ASSERT_TRUE(r.started);
            r.g().spellout_mode.sval = static_cast<int16_t>(mode);
            EXPECT_EQ(r.send(c.text), "") << c.text;
            EXPECT_EQ(r.g().spellout_mode.sval, mode) << c.text;
            if (mode == 0) {
                EXPECT_EQ(r.names(), c.names) << c.text;
                EXPECT_EQ(r.voiceField(fld::klatt::sr), 11025) << c.text;
            }
        }
}

TEST(Annotations, ModesAndOnOff) {
    AnnoRig r;
    ASSERT_TRUE(r.started);
    // Spell-out mode 3 is English's.
    EXPECT_EQ(r.send("`ts3 "), "");
    EXPECT_EQ(r.g().spellout_mode.sval, 0);
    EXPECT_EQ(r.names(), "");
    r.g().current_language.sval = r.g().lang_english.sval;
    EXPECT_EQ(r.send("`ts3 "), "0=3");
    EXPECT_EQ(r.g().spellout_mode.sval, 3);
    r.g().spellout_mode.sval = 0;
    EXPECT_EQ(r.send("`ty0 "), "1=0");
    EXPECT_EQ(r.g().year_mode.sval, 0);
    EXPECT_EQ(r.send("`da0 "), "3=0");
    EXPECT_EQ(r.g().abbr_dict_enabled.sval, 0);
    EXPECT_EQ(r.send("`pp0 "), "13=0");
    EXPECT_EQ(r.g().phrase_prediction.sval, 0);
}

TEST(Annotations, Environment) {
    AnnoRig r;
    ASSERT_TRUE(r.started);
    // Phonetic text, formant audio, the concatenative path.
    r.send("`espr1 `esp0");
    EXPECT_EQ(r.g().print_spr_switch.sval, 1);
    EXPECT_EQ(r.g().output_mode.sval, r.g().rule_no.sval);
    r.send("`espr0 `esp1");
    EXPECT_EQ(r.g().print_spr_switch.sval, 0);
    EXPECT_EQ(r.g().output_mode.sval, r.g().output_speech.sval);
    r.send("`esp2");
    EXPECT_EQ(r.g().output_mode.sval, r.g().output_espr.sval);
    r.send("`esp1");
    struct Rate {
        const char *text;
        int sr;
    } rates[] = {{"`esr0", 8000}, {"`esr1", 11025}, {"`esr2", 22050}};
    for (const Rate &x : rates) {
        r.send(x.text);
        EXPECT_EQ(r.voiceField(fld::klatt::sr), x.sr) << x.text;
    }
    r.send("`eps5 ");
    EXPECT_EQ(r.g().pause_scale.value.l, 5);
    r.send("`eps250 ");
    EXPECT_EQ(r.g().pause_scale.value.l, 100);
    r.send("`etxt1 ");
    EXPECT_EQ(r.g().print_text_level.sval, 3);
    EXPECT_EQ(r.g().output_mode.sval, r.g().rule_no.sval);
    r.send("`etxt0 ");
    EXPECT_EQ(r.g().print_text_level.sval, 0);
    EXPECT_EQ(r.g().output_mode.sval, r.g().output_speech.sval);
}

TEST(Annotations, HostStringsBuildNoWordAndNoSound) {
    for (const char *text : {"`espr0 `esp1", "`esr1", "`esr2", "`nor", kStartup}) {
        AnnoRig r;
        ASSERT_TRUE(r.started);
        r.send(text);
        EXPECT_EQ(r.names(), "") << text;
        EXPECT_EQ(r.rec.samples, 0) << text;
        int s = -1, e = -1;
        EXPECT_EQ(engsynGetLastError(r.rx, &s, &e), 0) << text;
    }
}

TEST(Annotations, Pauses) {
    struct Case {
        bool voiceFirst;
        const char *text;
        std::vector<int> pieces;
    } cases[] = {
        {false, "`p500", {500}},
        {true, "`p500", {502}},
        {false, "`p40000", {32767, 7233}},
        {true, "`p40000", {32767, 7433}},
        {false, "`p1", {3}},
        {false, "`p0", {}},
        // Cut to ten pieces of the longest.
        {false, "`p999999", std::vector<int>(10, 32767)},
    };
    for (const Case &c : cases) {
        AnnoRig r;
        ASSERT_TRUE(r.started);
        if (c.voiceFirst) r.send("`v1 ");
        r.send(c.text);
        EXPECT_EQ(r.snap().pausePhones, c.pieces) << c.text << c.voiceFirst;
        EXPECT_EQ(r.names(), "") << c.text;
    }
}

TEST(Annotations, EmphasisAccentAndPhraseFinal) {
    constexpr int kAny = -1000;
    namespace a = val::word_acc_valu;
    namespace n = val::word_annot;
    struct Case {
        bool english;
        const char *text;
        int stress, accent, annot, pfa;
        bool down;
    } cases[] = {
        // The word builder starts each word at stress 1.
        {true, "`4 x", 4, a::lhs, n::str_acc, 0, true},
        {true, "`3 x", 3, a::h, n::str, 0, true},
        {true, "`2 x", 2, a::h, n::str, 0, false},
        {true, "`00 x", -1, a::h, n::str, 0, false},
        // An accent before an emphasis: both marks.
        {true, "`ar `2 x", 2, a::lhs, n::str_acc, 0, true},
        {true, "`al x", 1, a::l, n::acc, 0, false},
        // Phrase-final marks before punctuation, as the phrasing gets them
        // (it accents the phrase's last word itself).
        {true, "a`,,.", kAny, kAny, n::none, 3, false},
        {true, "a`,,,.", kAny, kAny, n::none, 2, false},
        {true, "a`,.", kAny, kAny, n::none, 1, false},
        // Before a word the mark ends no phrase: b is the nucleus of the
        // phrase that the input's end closes, as in "a b".
        {true, "a`,,b", 2, a::h, n::none, 0, false},
        {false, "a`,,.", kAny, kAny, n::none, 0, false},
        {false, "a`;.", kAny, kAny, n::none, 4, false},
    };
    for (const Case &c : cases) {
        AnnoRig r;
        ASSERT_TRUE(r.started);
        if (c.english) r.g().current_language.sval = r.g().lang_english.sval;
        r.send(c.text);
        const AnnoSnapshot s = r.snap();
        if (c.stress != kAny) {
            EXPECT_EQ(s.stress, c.stress) << c.text;
        }
        if (c.accent != kAny) {
            EXPECT_EQ(s.accent, c.accent) << c.text;
        }
        EXPECT_EQ(s.annot, c.annot) << c.text;
        EXPECT_EQ(s.pfa, c.pfa) << c.text;
        if (c.down) {
            EXPECT_EQ(s.dstep, val::word_d_step::down) << c.text;
        }
    }
}

// The values marked on char_count tokens, each run of one value once.
std::vector<int> marked(const std::vector<int> &fields) {
    std::vector<int> out;
    for (int v : fields)
        if (v != 0 && (out.empty() || out.back() != v)) out.push_back(v);
    return out;
}

TEST(Annotations, IndexMarks) {
    AnnoRig r;
    ASSERT_TRUE(r.started);
    r.send("a`ui b`ui c");
    EXPECT_EQ(marked(r.snap().userIndex), (std::vector<int>{1, 2}));
    // The romanizer's count of source characters, summed in the sentence.
    r.send("`gu.2_ a `gx.3_ b");
    EXPECT_EQ(marked(r.snap().orig), (std::vector<int>{2, 5}));
    EXPECT_EQ(r.names().find("`"), std::string::npos);
}

// What inp holds after text is read, English or Chinese current (the
// separator shows as '_'): the last look, as erasing makes it shorter.
std::string inpAfter(bool english, const char *text) {
    AnnoRig r;
    EXPECT_TRUE(r.started);
    if (english) r.g().current_language.sval = r.g().lang_english.sval;
    r.send(text);
    return r.rec.snaps.empty() ? std::string("(nothing read)") : r.rec.snaps.back().inp;
}

// A text, whether English is current, and the inp it leaves.
struct InpCase {
    bool english;
    const char *text, *inp;
};

// The romanizer's group annotations leave inp once read, one separator in
// place of each and the blanks before it, so that the words of two groups
// stand as they do in the text without them; their counts stay. Read also
// while English is current, not spelled.
TEST(Annotations, GroupAnnotationsLeaveInp) {
    const InpCase cases[] = {
        {false, " `gFu.5_each `gFu.6_other.", "_each_other."},
        {true, " `gFu.5_each `gFu.6_other.", "_each_other."},
        // Without a count the annotation stays, its letters spelled.
        {true, "`gFu ab", "`gFu_ab"},
    };
    for (const InpCase &c : cases) EXPECT_EQ(inpAfter(c.english, c.text), c.inp) << c.text;
    AnnoRig r;
    ASSERT_TRUE(r.started);
    r.g().current_language.sval = r.g().lang_english.sval;
    r.send(" `gFu.5_each `gFu.6_other.");
    EXPECT_EQ(marked(r.rec.snaps.back().orig), (std::vector<int>{5, 11}));
    EXPECT_EQ(r.names().find("`"), std::string::npos) << r.names();
}

// What the end check leaves in inp (the separator shows as '_').
TEST(Annotations, EndCheck) {
    const InpCase cases[] = {
        {false, "`v1x", "`v1_x"},
        {false, "`p500world", "`p500_world"},
        {false, "`v1,", "`v1,"},
        {false, "`v1 x", "`v1_x"},
        {false, "`v1", "`v1"},
        // Emphasis and phrase-final annotations never get it.
        {true, "`,,x", "`,,x"},
        {true, "`4 x", "`4_x"},
    };
    for (const InpCase &c : cases) EXPECT_EQ(inpAfter(c.english, c.text), c.inp) << c.text;
}

// A malformed annotation directly before a word: the annotation is read or
// spelled (spelled: its characters by name), and the word stays in the input
// as text for the word classes.
TEST(Annotations, NoTextLost) {
    struct Case {
        const char *text, *spelled, *word;
    } cases[] = {
        {"`p500world", "", "world"},
        {"`v2Hello", "", "hello"},  // the letter class keeps case in a field
        // The Chinese category reader takes the letters and digits after
        // "g"; with no count after them all are read out.
        {"`gni3", "`:2 g:2 n:2 i:2 3:2", "ni3"},
        {"`xyz ni3", "`:2 x:2 y:2 z:2", "ni3"},
        // The digits after it are a Chinese number, not read by name.
        {"`vs%+25 ni3", "`:2 v:2 s:2 %:0 +:0", "er4shi2wu3"},
        {"``ni3", "", "ni3"},
        // The romanizer's end mark reads as nothing, the period after it
        // stays; one "#" is no such mark.
        {"ni3 `##.", "", "ni3"},
        {"`#ni3", "`:0 #:0", "ni3"},
        {"`ts9ni3", "`:2 t:2 s:2 9:2", "ni3"},
    };
    for (const Case &c : cases) {
        AnnoRig r;
        ASSERT_TRUE(r.started);
        r.send(c.text);
        EXPECT_EQ(r.names(), c.spelled) << c.text;
        EXPECT_NE(r.snap().inp.find(c.word), std::string::npos) << c.text << ": " << r.snap().inp;
    }
}

// The token a variable holds, between a and b (the way the word builder
// puts words and their klatt tokens).
bool putToken(Rulix_This_Struct *rx, int s, RObj a, RObj b, VarStruct *token) {
    VarStruct pa{}, pb{};
    univ::setPtr(rx, pa, a);
    univ::setPtr(rx, pb, b);
    int result;
    {
        rk::Proc p(rx, {});
        rk::Ptr x(p, &pa), y(p, &pb);
        result = p.run(rk::action(rk::range(x, y), rk::insert(s, token), rk::succeed()));
    }
    univ::setPtr(rx, pa, nullptr);
    univ::setPtr(rx, pb, nullptr);
    return result == 0;
}

// A head-size change between two words: a voice-change pause unless the
// voice before sounds the same; features that do not change the voice's
// sound never make one.
TEST(Annotations, VoiceChangePause) {
    struct Case {
        const char *anno;
        bool word, sameBefore, pause;
    } cases[] = {
        {"`vh60", true, false, true},
        {"`vh60", false, false, false},
        {"`vh60", true, true, false},
        {"`vb60", true, false, true},
        {"`vf60", true, false, true},
        {"`vr60", true, false, false},
        {"`vy60", true, false, false},
        {"`vv60", true, false, false},
        {"`vs60", true, false, false},
        {"`v3", true, false, true},
    };
    for (const Case &c : cases) {
        const std::string text = std::string("ab ") + c.anno + " cd";
        TextRig r(text);
        ASSERT_TRUE(r.started);
        RuleGlobals &g = r.g();
        unsigned char *vs = rxTokenVarArea(&g.voice_settings.var);
        if (c.word) {
            // The word "ab" with the klatt token of the voice it was read in.
            if (c.sameBefore) rulixPutField(stm::klatt, fld::klatt::hed_size, vs, 60);
            ASSERT_TRUE(putToken(r.rx, stm::word, r.at(0), r.at(2), &g.word_vals.var));
            ASSERT_TRUE(putToken(r.rx, stm::klatt, r.at(0), r.at(2), &g.voice_settings.var));
        }
        r.range(3, static_cast<int>(std::string(c.anno).size()) + 3);
        ASSERT_EQ(process_annotation(r.rx, &r.a, &r.b), 0) << c.anno;
        AnnoSnapshot s = annoSnapshot(r.rx);
        EXPECT_EQ(s.vcPhones.size(), c.pause ? 1u : 0u) << c.anno << c.word << c.sameBefore;
    }
}

}  // namespace

// A pause right before the change already sets the voices apart.
TEST(Annotations, NoVoiceChangePauseAfterAPause) {
    TextRig r("ab `p100 `vh60 cd");
    ASSERT_TRUE(r.started);
    RuleGlobals &g = r.g();
    ASSERT_TRUE(putToken(r.rx, stm::word, r.at(0), r.at(2), &g.word_vals.var));
    ASSERT_TRUE(putToken(r.rx, stm::klatt, r.at(0), r.at(2), &g.voice_settings.var));
    r.range(3, 8);
    ASSERT_EQ(process_annotation(r.rx, &r.a, &r.b), 0);
    r.range(9, 14);
    ASSERT_EQ(process_annotation(r.rx, &r.a, &r.b), 0);
    AnnoSnapshot s = annoSnapshot(r.rx);
    EXPECT_EQ(s.pausePhones, std::vector<int>{100});
    EXPECT_TRUE(s.vcPhones.empty());
}
