// The Chinese text forms through the module as the host drives it (the
// code of mandarin_say): each line's phonetic notation, the syllables a
// Chinese listener expects. Text is given in the input table's code page
// (the degree, euro, pound and yen signs are Windows-1252 bytes).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

struct Case {
    const char *in, *out;
};

// The transcription of every line, the sentence's closing period dropped.
std::vector<std::string> transcribe(const std::vector<std::string> &lines) {
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    std::vector<std::string> out;
    std::string err;
    EXPECT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    for (std::string &s : out)
        if (!s.empty() && s.back() == '.') s.pop_back();
    return out;
}

// A stress mark: "`" and the level's digits ("`1", "`00").
bool stressMark(const std::string &w) {
    return w.size() >= 2 && w[0] == '`' &&
           w.find_first_not_of("0123456789", 1) == std::string::npos;
}

// The line without its English groups (a mark before one with it, and an
// English word's stress mark before it): what the Chinese rules made of it.
std::string chineseOnly(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> kept;
    for (std::string w; in >> w;) {
        if (w.rfind("`[", 0) == 0 && w.rfind("`[+", 0) != 0) {
            while (!kept.empty() && stressMark(kept.back())) kept.pop_back();
            continue;
        }
        kept.push_back(w);
    }
    std::string out;
    for (const std::string &w : kept) out += (out.empty() ? "" : " ") + w;
    return out;
}

void expectTable(const Case *cases, size_t n) {
    std::vector<std::string> in;
    for (size_t i = 0; i < n; i++) in.push_back(cases[i].in);
    const std::vector<std::string> out = transcribe(in);
    ASSERT_EQ(out.size(), n);
    // English words among them are the English rules' (their letters are
    // sounded out); the Chinese groups are compared.
    for (size_t i = 0; i < n; i++) EXPECT_EQ(chineseOnly(out[i]), cases[i].out) << cases[i].in;
}

}  // namespace

TEST(ChineseFormsEngine, Numbers) {
    const Case cases[] = {
        {"123.", "`2 `[+.yi4.bai3] `2 `[+.er4.shi2.san1]"},
        {"3.5", "`2 `[+.san1.dian3] `2 `[+.wu3]"},
        {"you3 10005 ge4.", "`2 `[+.you3] `2 `[+.yi2.wan4] `2 `[+.ling2] `2 `[+.wu3] `2 `[+.ge4]"},
        {"you3 2000 ge4.", "`2 `[+.you3] `2 `[+.liang3.qian1] `2 `[+.ge4]"},
        // Opening its phrase before a blank, four digits are a year.
        {"2000 nian2.", "`2 `[+.er4.ling2.ling2.ling2] `2 `[+.nian2]"},
        // Fourteen digits: one by one.
        {"12345678901234.", "`[+.yi1.er4.san1.si4.wu3.liu4.qi1.ba1.jiu3.ling2.yi1.er4.san1.si4]"},
        // The romanizer's annotation of a digit group changes nothing.
        {"`gMm.3_123.", "`2 `[+.yi4.bai3] `2 `[+.er4.shi2.san1]"},
    };
    expectTable(cases, std::size(cases));
}

TEST(ChineseFormsEngine, DatesTimesAndTelephoneNumbers) {
    const Case cases[] = {
        {"2008/8/8.", "`2 `[+.er4.ling2.ling2.ba1.nian2] `2 `[+.ba1.yue4] `2 `[+.ba1.ri4]"},
        // Hyphens: a date still, not a telephone number.
        {"2008-8-8.", "`2 `[+.er4.ling2.ling2.ba1.nian2] `2 `[+.ba1.yue4] `2 `[+.ba1.ri4]"},
        {"8:30.", "`2 `[+.ba1.dian3] `2 `[+.san1.shi2.fen1]"},
        // The part of the day before the hour, chosen by the hour (xia4wu3
        // up to 6), written apart or straight after the digits.
        {"3:30pm.", "`2 `[+.xia4.wu3] `2 `[+.san1.dian3] `2 `[+.san1.shi2.fen1]"},
        {"8:30pm.", "`2 `[+.wan3.shang4] `2 `[+.ba1.dian3] `2 `[+.san1.shi2.fen1]"},
        {"9:15 am.", "`2 `[+.shang4.wu3] `2 `[+.jiu3.dian3] `2 `[+.shi2.wu3.fen1]"},
        {"8pm.", "`2 `[+.wan3.shang4] `2 `[+.ba1.dian3]"},
        // Half a mark is no mark: the number alone (the letters are
        // English words, silent here); the engine refused these lines.
        {"8a.", "`2 `[+.ba1]"},
        {"8 p.", "`2 `[+.ba1]"},
        {"8pe.", "`2 `[+.ba1]"},
        // An hour of 2 is liang3; a 2 among the minutes is er4.
        {"2:02.", "`2 `[+.liang3.dian3] `2 `[+.ling2.er4.fen1]"},
        {"12:22.", "`2 `[+.shi2.er4.dian3] `2 `[+.er4.shi2.er4.fen1]"},
        // No hour 25: no time, so a score: the number, bi3, the digits.
        {"25:00.", "`2 `[+.er4.shi2.wu3] `2 `[+.bi3] `2 `[+.ling2.ling2]"},
        {"010-1234-5678.",
         "`2 `[+.ling2.yi1.ling2] `2 `[+.yi1.er4.san1.si4] `2 `[+.wu3.liu4.qi1.ba1]"},
    };
    expectTable(cases, std::size(cases));
}

TEST(ChineseFormsEngine, FractionsPercentDegreesAndMoney) {
    const Case cases[] = {
        {"3/4.", "`2 `[+.si4.fen1.zhi1] `2 `[+.san1]"},
        {"50%.", "`[+.bai3.fen1.zhi1.wu3.shi2]"},
        {"30\xb0.", "`2 `[+.san1.shi2] `2 `[+.du4]"},
        // The amount, then the currency.
        {"you3 $5.", "`2 `[+.you3] `2 `[+.wu3.mei3.yuan2]"},
        {"\x80"
         "3.5.",
         "`2 `[+.san1.dian3] `2 `[+.wu3.ou1.yuan2]"},
        {"\xa3"
         "20.",
         "`[+.er4.shi2.ying1.bang4]"},
        {"\xa5"
         "50.",
         "`[+.wu3.shi2.yuan2]"},
    };
    expectTable(cases, std::size(cases));
}

TEST(ChineseFormsEngine, SignsLettersAndPinyin) {
    const Case cases[] = {
        // A sign read by its name is heard.
        {"ni3 \xa7 hao3.", "`2 `[+.ni3] `2 `[+.jie2] `2 `[+.hao3]"},
        {"ni3 # hao3.", "`2 `[+.ni3] `2 `[+.jing3.hao4] `2 `[+.hao3]"},
        // The neutral tone closes a syllable of the letter run.
        {"ma1ma0.", "`[+.ma1.ma]"},
    };
    expectTable(cases, std::size(cases));
    // A bare letter word in Chinese text is English: no Chinese letter
    // names, and the Chinese word before it is still read.
    const std::vector<std::string> out = transcribe({"ni3 ABC."});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].find("ei1"), std::string::npos) << out[0];
    EXPECT_NE(out[0].find("`[+.ni3]"), std::string::npos) << out[0];
}

// Latin letters in tokens that stay Chinese (after "xing2hao4 ", a model
// number): a listed acronym is spelled with the Chinese letter names, an
// unlisted one with a vowel is read as a word, one without a vowel is
// spelled all the same, and a single letter is named. Accented letters of
// pinyin are read as their plain forms (é is no vowel of the chart: such a
// syllable is English).
TEST(ChineseFormsEngine, LettersAcronymsAndPlainForms) {
    const Case cases[] = {
        {"xing2hao4 CEO.", "`2 `[+.xing2.hao4] `2 `[+.xi1] `2 `[+.yi4] `2 `[+.ou1]"},
        {"xing2hao4 IBM hao3.",
         "`2 `[+.xing2.hao4] `2 `[+.ai4] `2 `[+.bi4] `2 `[+.ai2.mu] `2 `[+.hao3]"},
        {"xing2hao4 ABQ.", "`2 `[+.xing2.hao4] `2 `[+.abq]"},
        {"xing2hao4 XYZ.", "`2 `[+.xing2.hao4] `2 `[+.ai2.ke4.si1] `2 `[+.wai1] `2 `[+.zei4]"},
        {"xing2hao4 A.", "`2 `[+.xing2.hao4] `2 `[+.ei1]"},
        // Rows 1, 3 with 10 and 11, 4 to 8 and 12 of the letter table.
        {"m\xe0"
         "1 m\xe1"
         "1 m\xe2"
         "1 m\xe3"
         "1 m\xe4"
         "1 m\xe5"
         "1.",
         "`2 `[+.ma1] `2 `[+.ma1] `2 `[+.ma1] `2 `[+.ma1] `2 `[+.ma1] `2 `[+.ma1]"},
        {"\xfdi1 \xffi1 \xddi1.", "`2 `[+.yi1] `2 `[+.yi1] `2 `[+.yi1]"},
        {"\xe7i1 \xf1i3.", "`2 `[+.ci1] `2 `[+.ni3]"},
        {"m\xe8"
         "1 m\xea"
         "1 m\xeb"
         "1.",
         "`2 `[+.me1] `2 `[+.me1] `2 `[+.me1]"},
        {"n\xec"
         "1 n\xed"
         "1 n\xee"
         "1 n\xef"
         "1.",
         "`2 `[+.ni1] `2 `[+.ni1] `2 `[+.ni1] `2 `[+.ni1]"},
        {"w\xf2"
         "1 w\xf3"
         "1 w\xf4"
         "1 w\xf5"
         "1 w\xf6"
         "1 w\xf8"
         "1.",
         "`2 `[+.wo1] `2 `[+.wo1] `2 `[+.wo1] `2 `[+.wo1] `2 `[+.wo1] `2 `[+.wo1]"},
        {"l\xf9"
         "4 l\xfa"
         "4 l\xfb"
         "4 l\xfc"
         "4.",
         "`2 `[+.lu4] `2 `[+.lu4] `2 `[+.lu4] `2 `[+.lu4]"},
    };
    expectTable(cases, std::size(cases));
    // Outside such a context a letter word, even a listed acronym or a
    // single letter, is English, and no Chinese letter name is heard.
    for (const char *text : {"ni3 CEO hao3.", "ni3 A hao3."}) {
        const std::vector<std::string> out = transcribe({text});
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(chineseOnly(out[0]), "`2 `[+.ni3] `2 `[+.hao3]") << text;
    }
}

// The special tokens of the Chinese token dictionary, alone, ending a
// sentence or inside one, are read as their pinyin; a dotted one keeps its
// last period as the sentence's. A longer letter word that begins with a
// key, and a key annotated as foreign, stay English (silent here).
TEST(ChineseFormsEngine, SpecialTokens) {
    const Case cases[] = {
        {"PRC.", "`[+.zhong1.hua2.ren2.min2.gong4.he2.guo2]"},
        {"wo3 ai4 PRC.", "`2 `[+.wo3] `2 `[+.ai4] `2 `[+.zhong1.hua2.ren2.min2.gong4.he2.guo2]"},
        {"P.R.C.", "`[+.zhong1.hua2.ren2.min2.gong4.he2.guo2]"},
        {"OK.", "`[+.ou1.kai4]"},
        {"hao3 O.K.", "`2 `[+.hao3] `2 `[+.ou1.kai4]"},
        {"C++.", "`[+.xi1.jia1.jia1]"},
        {"xue2 C++ hao3.", "`2 `[+.xue2] `2 `[+.xi1.jia1.jia1] `2 `[+.hao3]"},
        {"ni3 OKAY hao3.", "`2 `[+.ni3] `2 `[+.hao3]"},
        {"wo3 you3 `gF PRC.", "`2 `[+.wo3] `2 `[+.you3]"},
    };
    expectTable(cases, std::size(cases));
}
