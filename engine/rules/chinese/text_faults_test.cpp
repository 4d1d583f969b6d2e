// Faults of Chinese text met where a user meets them: through the module
// as the host drives it (mandarin_say) and through ulx.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mandarin_say.h"
#include "pinyin_speech.h"
#include "spr_syllables.h"

namespace text_faults {

// The syllables of the phonetic output's Chinese words, joined by blanks.
std::string spokenSyllables(const std::string &spr) {
    std::string out;
    for (const std::string &s : spr_syllables::of(spr)) out += (out.empty() ? "" : " ") + s;
    return out;
}

std::string repeated(const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

// Each line through the module as the host drives it, followed by a line
// that shows the instance still speaks: the syllables of each.
std::vector<std::string> transcribe(const std::vector<std::string> &lines) {
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    std::vector<std::string> in, out, got;
    for (const std::string &l : lines) {
        in.push_back(l);
        in.push_back("ma1.");
    }
    std::string err;
    EXPECT_TRUE(mandarin_say::run(o, in, &out, &err)) << err;
    for (size_t i = 0; i < in.size(); i += 2) {
        EXPECT_EQ(i + 1 < out.size() ? spokenSyllables(out[i + 1]) : "", "ma1")
            << "after " << in[i];
        got.push_back(i < out.size() ? spokenSyllables(out[i]) : "");
    }
    return got;
}

struct Said {
    std::string in, syllables;
};

void expectSaid(const std::vector<Said> &cases) {
    std::vector<std::string> lines;
    for (const Said &c : cases) lines.push_back(c.in);
    std::vector<std::string> got = transcribe(lines);
    for (size_t i = 0; i < cases.size() && i < got.size(); i++)
        EXPECT_EQ(got[i], cases[i].syllables) << cases[i].in;
}

// The enhanced text of each line, through the module as the host drives it.
std::vector<std::string> enhancedOf(const std::vector<std::string> &lines) {
    mandarin_say::Options o;
    o.module = MANDARIN_MODULE;
    o.enhanced = true;
    std::vector<std::string> out;
    std::string err;
    EXPECT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    EXPECT_EQ(out.size(), lines.size());
    out.resize(lines.size());
    return out;
}

// The phones of a speech, joined by blanks.
std::string phonesOf(const pinyin_speech::Speech &s) {
    std::string out;
    for (const pinyin_speech::PhoneAt &p : s.phones) out += (out.empty() ? "" : " ") + p.name;
    return out;
}

}  // namespace text_faults

using namespace text_faults;

// A user-dictionary replacement of a whole token (volume 0) is read again
// and spoken, as phonetic input and as pinyin, and the words after it too.
TEST(TextFaults, UserDictionaryReplacementIsSpoken) {
    struct Case {
        const char *translation, *phones;
    } cases[] = {
        {"`[+.ni3]", "_w _o _B _n _i _m _a"},
        {"ni3 hao3", "_w _o _B _n _i _h _W _m _a"},
    };
    for (const Case &c : cases) {
        pinyin_speech::Speaker s(11025);
        ASSERT_TRUE(s.ok());
        ULXDictHand d = ulxNewDict(s.handle());
        ASSERT_NE(d, NULL_DICT_HAND);
        ASSERT_EQ(ulxUpdateDict(s.handle(), d, 0, "ulx", c.translation), 0);
        ASSERT_EQ(ulxSetDict(s.handle(), d), 0);
        pinyin_speech::Speech said = s.say("wo3 ai4 ulx ma1.");
        EXPECT_TRUE(said.spoken && said.status == 0) << said.error;
        std::string phones = phonesOf(said);
        // Pauses and the like between the words do not count.
        std::string kept;
        for (size_t i = 0; i < phones.size();) {
            size_t e = phones.find(' ', i);
            std::string p = phones.substr(i, e == std::string::npos ? e : e - i);
            if (p.size() > 1 && p[0] == '_') kept += (kept.empty() ? "" : " ") + p;
            i = e == std::string::npos ? phones.size() : e + 1;
        }
        EXPECT_EQ(kept, c.phones) << c.translation << ": " << phones;
        ulxSetDict(s.handle(), NULL_DICT_HAND);
        ulxDeleteDict(s.handle(), d);
    }
}

// A neutral quote opening a word of pinyin no longer makes it a (silent)
// foreign word; single and curly quotes were fine.
TEST(TextFaults, WordAfterAnOpeningNeutralQuote) {
    expectSaid({
        {"ni3 \"hao3\" ma1.", "ni3 hao3 ma1"},
        {"ni3 \"hao3 ma1.", "ni3 hao3 ma1"},
        {"\"hao3 ma1.", "hao3 ma1"},
        {"\"hao3\".", "hao3"},
        {"ni3 'hao3' ma1.", "ni3 hao3 ma1"},
    });
}

// A space-less token of pinyin over 100 characters is cut after a tone
// digit, so no syllable is split between two pieces (the piece ending in
// letters became a silent foreign word).
TEST(TextFaults, LongPinyinTokensKeepEverySyllable) {
    expectSaid({
        {repeated("ma1", 33) + repeated("ba2", 7) + ".",
         repeated("ma1 ", 33) + repeated("ba2 ", 6) + "ba2"},
        {"ni3 " + repeated("ma1", 34) + " hao3.", "ni3 " + repeated("ma1 ", 34) + "hao3"},
        {repeated("ni3hao3", 16) + ".", repeated("ni3 hao3 ", 15) + "ni3 hao3"},
        // Past the read limit (600) and the forced cut (1200): one piece
        // read at a time, each cut after a tone digit.
        {repeated("ma1", 500) + ".", repeated("ma1 ", 499) + "ma1"},
        {repeated("zhuang1", 150) + ".", repeated("zhuang1 ", 149) + "zhuang1"},
        // Marks between the syllables: the cut goes before the letters
        // after the last mark too.
        {repeated("qia2\"", 30) + "qia2.", repeated("qia2 ", 30) + "qia2"},
    });
}

// An hour, a colon and two digits 00-59 with one more digit are no time:
// the time reader declines them without a trace (it left its minutes
// behind, a rule error muted the instance), and a colon between a number
// and digits that are no time reads as a ratio or score, bi3.
TEST(TextFaults, DeclinedTimesAndRatios) {
    expectSaid({
        {"bi3li4chi3 shi4 1:100.", "bi3 li4 chi3 shi4 yi1 bi3 yi4 bai3"},
        {"1:001.", "yi1 bi3 ling2 ling2 yi1"},
        {"2:345.", "er4 bi3 san1 bai3 si4 shi2 wu3"},
        {"12:345.", "shi2 er4 bi3 san1 bai3 si4 shi2 wu3"},
        {"1:1000.", "yi1 bi3 yi4 qian1"},
        {"5:3.", "wu3 bi3 san1"},
        {"2:1.", "er4 bi3 yi1"},
        {"12:5.", "shi2 er4 bi3 wu3"},
        // Times stay times; a colon after a word keeps its name.
        {"8:30.", "ba1 dian3 san1 shi2 fen1"},
        {"8:30:15.", "ba1 dian3 san1 shi2 fen1 shi2 wu3 miao3"},
        {"hao3:5.", "hao3 mao4 hao4 wu3"},
        // A number's colon before no digit is no ratio.
        {"5:hao3.", "wu3 mao4 hao4 hao3"},
    });
}

// The enhanced text writes a syllable's tone after its last vowel also
// before a final erhua r, with or without n or ng before it, so that a
// concatenative voice gets the tone.
TEST(TextFaults, ErhuaSyllablesKeepTheirTonesInTheEnhancedText) {
    struct Case {
        const char *in, *vowel;
    } cases[] = {
        {"er4.", "_@4("},
        {"huar1.", "_a1("},
        {"wanr2.", "_A2("},
        {"kongr4.", "_U4("},
        {"hua1er0.", "_a1("},
    };
    std::vector<std::string> in;
    for (const Case &c : cases) in.push_back(c.in);
    const std::vector<std::string> out = enhancedOf(in);
    for (size_t i = 0; i < in.size(); i++)
        EXPECT_NE(out[i].find(cases[i].vowel), std::string::npos) << cases[i].in << ": " << out[i];
}

// The pauses that are no phrase reach the speech: 100 ms after a neutral
// quote, 25 ms before a doubled opening mark, 25 ms at each hyphen of a
// telephone number (the pause phone was asked for of an empty entry).
TEST(TextFaults, NonPhrasePausesAreSpoken) {
    struct Case {
        const char *in, *pause;
        size_t count;
    } cases[] = {
        {"ni3 \"hao3\" ma1.", "#(p100,", 2},
        {"ni3 \xab\xabhao3\xbb\xbb ma1.", "#(p25,", 1},
        {"010-1234-5678.", "#(p25,", 2},
    };
    std::vector<std::string> in;
    for (const Case &c : cases) in.push_back(c.in);
    const std::vector<std::string> out = enhancedOf(in);
    for (size_t i = 0; i < in.size(); i++) {
        size_t n = 0;
        for (size_t at = out[i].find(cases[i].pause); at != std::string::npos;
             at = out[i].find(cases[i].pause, at + 1))
            n++;
        EXPECT_EQ(n, cases[i].count) << cases[i].in << ": " << out[i];
    }
}

// Spelled text (`ts2) ends at its annotation after a run of blanks (the
// input reader's wide gap: spelling ran on into it, the mode never ended
// and the rest was read as sign and letter names).
TEST(TextFaults, SpellingEndsAtTheAnnotationAfterBlanks) {
    expectSaid({
        {"ni3hao3 `ts2 ab  `ts0 shi4jie4.", "ni3 hao3 shi4 jie4"},
        {"ni3hao3  `ts2 ab   `ts0  shi4jie4.", "ni3 hao3 shi4 jie4"},
        // Letters and digits of pinyin by their Chinese names.
        {"ni3hao3 `ts2  zhong1  `ts0 shi4jie4.", "ni3 hao3 zei4 ai1 qi1 ou1 en1 ji4 yi1 shi4 jie4"},
        {"`ts2 ab  `ts0 ma1 ma1.", "ma1 ma1"},
    });
}

// Pinyin after the context "...g2hao3 " stays Chinese, and its u-umlaut
// typed as v is spelled as elsewhere (the syllable was read as letters).
TEST(TextFaults, UmlautVAfterHao3) {
    expectSaid({
        {"beng2hao3 lv1lue2.", "beng2 hao3 lu:1 lue2"},
        {"beng2hao3 nv3er2.", "beng2 hao3 nu:3 er2"},
        {"ni3hao3 lv1lue2.", "ni3 hao3 lu:1 lue2"},
        {repeated("beng2hao3", 11) + " lv4.", repeated("beng2 hao3 ", 11) + "lu:4"},
    });
}

// A tilde between two numbers is a range; a 2 of its own before a
// classifier or a unit of time (the romanizer's category mark) is liang3,
// an ordinal 2 stays er4.
TEST(TextFaults, RangesAndTwoBeforeAMeasureWord) {
    expectSaid({
        {"yue1 3~5 ren2.", "yue1 san1 dao4 wu3 ren2"},
        {"10~15 du4.", "shi2 dao4 shi2 wu3 du4"},
        {"3 `gXu.1_~ `gMm.1_5 ren2.", "san1 dao4 wu3 ren2"},
        {"hao3 ~ ma1.", "hao3 bo1 lang4 hao4 ma1"},
        {"deng3 2 `gQu23.2_fen1zhong1.", "deng3 liang3 fen1 zhong1"},
        {"you3 2 `gNc3.1_ge4 ren2.", "you3 liang3 ge4 ren2"},
        {"di4 2 `gNc3.1_ming2.", "di4 er4 ming2"},
        {"12 `gNc3.1_ge4.", "shi2 er4 ge4"},
        {"2 `gMu3.1_hao4.", "er4 hao4"},
    });
}

// A letter with u-umlaut spelled between blanks is named, and what follows
// the annotation that ends the spelling is read as words.
TEST(TextFaults, SpelledUmlautLetterIsNamed) {
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    std::vector<std::string> out;
    std::string err;
    ASSERT_TRUE(mandarin_say::run(o, {"Say  `ts2 \xfc   `ts0  please."}, &out, &err)) << err;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].find("`[.1yu] `[.1Hm.0lxt]"), std::string::npos) << out[0];
    EXPECT_NE(out[0].find("`[.1pliz]"), std::string::npos) << out[0];
    EXPECT_EQ(out[0].find("fan3"), std::string::npos) << out[0];
}
