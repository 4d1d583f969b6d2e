// The CMU lexicon heard through the module as the host drives it (its
// setting on, as an engine started without an EnglishLexicon key has it),
// against the same lines with the setting off: words CMU holds take CMU's
// phones, in English text and inside Chinese text alike, while the Chinese
// groups, the closed-class words and the post-lexical rules stay as they
// were, and bad words get the rules' answer.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

std::vector<std::string> say(const std::vector<std::string> &lines, bool lexicon) {
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    o.lexicon = lexicon;
    std::vector<std::string> out;
    std::string err;
    EXPECT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    EXPECT_EQ(out.size(), lines.size());
    out.resize(lines.size());
    return out;
}

// The Chinese groups of a line ("`[+" ones), in order.
std::string chineseGroups(const std::string &line) {
    std::istringstream in(line);
    std::string out;
    for (std::string w; in >> w;)
        if (w.rfind("`[+", 0) == 0) out += w + " ";
    return out;
}

}  // namespace

TEST(CmuLexiconSay, WordsCmuHoldsTakeItsPhonesAndTheRestStays) {
    const struct {
        const char *in;
        const char *on;  // with the lexicon (CMU's first reading)
        bool sameOff;    // the rules alone print the same
    } cases[] = {
        // A brand and two surnames inside Chinese text: HH Y AH1 N D EY2,
        // K AH0 W AA1 L S K IY0, SH W AO1 R Z AH0 N EY2 G ER0.
        {"ta1 xi3 huan1 Hyundai he2 Kowalski.",
         "`2 `[+.ta1] `2 `[+.xi3] `2 `[+.huan1] `[.1hyHn.2de] `2 `[+.he2] `2 "
         "`[.0kx.1wals.0ki].",
         false},
        {"wo3 zai4 jian4 dao4 Schwarzenegger.",
         "`2 `[+.wo3] `2 `[+.zai4] `2 `[+.jian4] `2 `[+.dao4] `2 `[.1Swcr.0zx.2ne.0gR].",
         false},
        {"Worcester.", "`[.1wUs.0tR].", false},
        // The flap and R still come from the post-lexical rules, and the
        // phrase rules drop the d of "and" before a consonant.
        {"butter and water.", "`[.1bH.0FR] `00 `[.0Xn] `2 `[.1wc.0FR].", true},
        // Closed-class words keep the word-class dictionary's weak forms.
        // A homograph (and its plural) keeps the homograph dictionaries'
        // reading for its class: CMU's first reading would be the verb.
        // (here, stressed at the phrase's end, takes the nucleus.)
        {"the record is here.", "`00 `[.0Dx] `[.1rE.0kRF] `00 `[.0Iz] `2 `[.1hir].", true},
        {"the records are here.", "`00 `[.0Dx] `[.1rE.0kRdz] `00 `[.0ar] `2 `[.1hir].", true},
        // ("the" before a consonant with the schwa, by the phrase rules.)
        {"the to of a and.", "`00 `[.0Dx] `2 `[.1tI] `00 `[.0Xv] `00 `[.0X] `00 `[.1Xnd].", true},
    };
    std::vector<std::string> lines;
    for (const auto &c : cases) lines.push_back(c.in);
    const std::vector<std::string> on = say(lines, true), off = say(lines, false);
    for (size_t i = 0; i < lines.size(); i++) {
        EXPECT_EQ(on[i], cases[i].on) << lines[i];
        EXPECT_EQ(chineseGroups(on[i]), chineseGroups(off[i])) << lines[i];
        EXPECT_EQ(on[i] == off[i], cases[i].sameOff) << lines[i] << ": " << off[i];
    }
}

// The word as written reaches the lexicon: the analysis of the category
// pass rewrites an inflected word's letters to its root's (hopp: hop, then
// hope before -ed), and the lexicon looked up with those read hopped as
// hoped, planned as planed, scarred as scared. HH AA1 P T, P L AE1 N D,
// W IH1 N IH0 NG, S K AA1 R D, ER0 AY1 V D.
TEST(CmuLexiconSay, AnInflectedWordIsReadAsWrittenNotAsItsRestoredRoot) {
    const std::vector<std::string> lines = {
        "He hopped in.", "planned, winning, scarred.", "She arrived."};
    const std::vector<std::string> want = {
        "`00 `[.0hi] `[.1hapt] `2 `[.1In].",
        "`[.1plAnd], `[.1wI.0nIG], `[.1skard].",
        "`00 `[.0Si] `2 `[.0R.1Yvd].",
    };
    const std::vector<std::string> on = say(lines, true);
    ASSERT_EQ(on.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) EXPECT_EQ(on[i], want[i]) << lines[i];
    // The other words' entries stay theirs.
    EXPECT_EQ(say({"hoped, planed, scared."}, true)[0], "`[.1hopt], `[.1plend], `[.1skErd].");
}

// No key: 1,000 letters, letters CMU lacks, an empty line. The rules'
// answer, as with the lexicon off. (Digits split a word before the chain:
// the letters of "r2d2" are words of their own, which CMU reads as letter
// names, and the digits numbers; the rig's tests give the lexicon a key
// with digits.)
TEST(CmuLexiconSay, BadWordsGetTheRulesAnswer) {
    const std::vector<std::string> lines = {
        std::string(1000, 'a') + ".", "zqxvbnm.", "", "blorfington.", "r2d2."};
    const std::vector<std::string> on = say(lines, true), off = say(lines, false);
    for (size_t i = 0; i + 1 < lines.size(); i++) EXPECT_EQ(on[i], off[i]) << lines[i].size();
    EXPECT_EQ(on.back(), "`[.1ar] `[.1tu] `[.1di] `2 `[.1tu].");
}

// The setting belongs to the engine that read it: an engine started with
// the lexicon off between two started with it on changes neither, sample
// for sample, and the words it reads (each twice in the text) are the
// rules' own in every one of their places.
TEST(CmuLexiconSay, TheSettingHoldsPerEngineThroughRepeatedWords) {
    const std::vector<std::string> lines = {"Worcester and Worcester, Kowalski met Kowalski.",
                                            "Worcester."};
    // The notation, or (given samples) the sound: the notation mode
    // speaks nothing.
    auto run = [&](bool lexicon, std::vector<int32_t> *samples) {
        mandarin_say::Options o;
        o.module = MANDARIN_MODULE;
        o.phonemes = samples == nullptr;
        o.lexicon = lexicon;
        o.samples = samples;
        std::vector<std::string> out;
        std::string err;
        EXPECT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
        out.resize(lines.size());
        return out;
    };
    std::vector<int32_t> on1, off, on2;
    const std::vector<std::string> readOn1 = run(true, nullptr), readOff = run(false, nullptr),
                                   readOn2 = run(true, nullptr);
    run(true, &on1);
    run(false, &off);
    run(true, &on2);
    EXPECT_FALSE(on1.empty());
    EXPECT_EQ(readOn2, readOn1);
    EXPECT_EQ(on2, on1);
    EXPECT_NE(off, on1);
    for (size_t i = 0; i < lines.size(); i++) EXPECT_NE(readOff[i], readOn1[i]) << lines[i];
    // A word read twice in a line reads the same both times, with either
    // setting.
    for (const std::string *line : {&readOn1[0], &readOff[0]}) {
        const size_t w = line->find("`[.");
        const std::string first = line->substr(w, line->find(']', w) - w + 1);
        EXPECT_NE(line->find(first, w + first.size()), std::string::npos) << *line;
    }
    EXPECT_NE(readOn1[0].find("`[.1wUs.0tR]"), std::string::npos) << readOn1[0];
}
