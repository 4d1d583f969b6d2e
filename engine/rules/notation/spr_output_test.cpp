// The phonetic notation of a sentence on fixture charts: the frame of
// words, syllables and stress marks, the Chinese pinyin behind the phones,
// what is kept between words, and the Chinese pieces of the enhanced text.
#include <gtest/gtest.h>

#include <rules_chinese/notation.h>
#include <rules_universal/procedures.h>

#include "spr_test_util.h"

using namespace spr_test;

namespace {

// ni3 hao3, zhong1 guo2, ma1 ma0 as the letter-to-phone rules cut them.
Word nihao(int level = 1) {
    Word w{{{{"n", "_n"}, {"i3", "_i"}}, {{"h", "_h"}, {"ao3", "_W"}}}, level, false, {3, 3}, {}};
    return w;
}
Word zhongguo(int level = 1) {
    return {
        {{{"zh", "_D _Z"}, {"o", "_U"}, {"ng1", "_G"}}, {{"g", "_g"}, {"u", "_w"}, {"o2", "_o"}}},
        level,
        false,
        {1, 2},
        {}};
}
Word one(const Syllable &s, int level = 1, int tone = 0) {
    return {{s}, level, false, {tone}, {}};
}

std::string transcribe(const Sentence &s, Rig *keep = nullptr) {
    Rig local;
    Rig &r = keep ? *keep : local;
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.load(s)) << r.error;
    r.sprout();
    EXPECT_EQ(print_spr(r.rx), 0);
    return r.sprout();
}

}  // namespace

TEST(PhoneticNotation, Sentences) {
    struct Case {
        const char *what;
        Sentence s;
        const char *out;
    } cases[] = {
        {"a word alone in its phrase has no mark",
         Sentence().word(nihao(2)).phrase(),
         "`[+.ni3.hao3]"},
        {"a neutral syllable has no digit",
         Sentence()
             .word(
                 {{{{"m", "_m"}, {"a1", "_a"}}, {{"m", "_m"}, {"a0", "_a"}}}, 1, false, {1, 0}, {}})
             .phrase(),
         "`[+.ma1.ma]"},
        {"two words of one phrase, a blank between",
         Sentence().word(nihao(2)).gap(" ").word(zhongguo(2)).phrase(),
         "`2 `[+.ni3.hao3] `2 `[+.zhong1.guo2]"},
        {"levels 0, below 0 and 1",
         Sentence().word(nihao(0)).gap(" ").word(zhongguo(-1)).gap(" ").word(nihao(1)).phrase(),
         "`0 `[+.ni3.hao3] `00 `[+.zhong1.guo2] `[+.ni3.hao3]"},
        {"a pause phone is skipped; its period is written after the bracket",
         Sentence().word(nihao(2)).gap(".", "#").phrase(),
         "`[+.ni3.hao3]."},
        {"a comma that made a pause is kept, one that made none is not",
         Sentence().word(nihao(2)).gap(",", "#").word(zhongguo(2)).gap(",").word(nihao(2)).phrase(),
         "`2 `[+.ni3.hao3], `2 `[+.zhong1.guo2] `2 `[+.ni3.hao3]"},
        {"u-umlaut as the romanizer spells it",
         Sentence()
             .word(one({{"n", "_n"}, {"uu3", "_Y"}}, 2, 3))
             .gap(" ")
             .word(one({{"l", "_l"}, {"uu", "_Y"}, {"e4", "_E"}}, 2, 4))
             .gap(" ")
             .word(one({{"j", "_j _X"}, {"u", "_Y"}, {"e2", "_E"}}, 2, 2))
             .gap(" ")
             .word(one({{"l", "_l"}, {"ve4", "_Y _E"}}, 2, 4))
             .phrase(),
         "`2 `[+.nu:3] `2 `[+.lue4] `2 `[+.jue2] `2 `[+.lue4]"},
        {"the er suffix after a tone digit marks a syllable break",
         Sentence()
             .word(one({{"h", "_h"}, {"u", "_w"}, {"a1", "_a"}, {"er0", "_r"}}, 1, 1))
             .phrase(),
         "`[+.hua1.er]"},
        {"characters of no input sequence are not written",
         Sentence().word(one({{"m", "_m"}, {"a1-", "_a"}}, 1, 1)).phrase(),
         "`[+.ma1]"},
        {"a pause annotation between words is kept",
         Sentence().word(nihao(2)).gap(" ").gap("`p500", "#").gap(" ").word(zhongguo(2)).phrase(),
         "`2 `[+.ni3.hao3] `p500 `2 `[+.zhong1.guo2]"},
        {"other annotations are not",
         Sentence().word(nihao(2)).gap(" ").gap("`gNa23.2_").word(zhongguo(2)).phrase(),
         "`2 `[+.ni3.hao3] `2 `[+.zhong1.guo2]"},
        {"a foreign word: no +, each syllable's value after its mark",
         Sentence()
             .word(nihao(2))
             .gap(" ")
             .word({{{{"hel", "h E l"}}, {{"lo", "o"}}}, 2, true, {}, {0, 1}})
             .phrase(),
         "`2 `[+.ni3.hao3] `2 `[.0hEl.1o]"},
    };
    for (const Case &c : cases) EXPECT_EQ(transcribe(c.s), c.out) << c.what;
}

// Each phrase's words are marked within their phrase.
TEST(PhoneticNotation, PhrasesOfOneWord) {
    Sentence s;
    s.word(nihao(2)).phrase().gap(",", "#").word(zhongguo(0)).gap(" ").word(nihao(2)).phrase();
    EXPECT_EQ(transcribe(s), "`[+.ni3.hao3], `0 `[+.zhong1.guo2] `2 `[+.ni3.hao3]");
}

// A sentence that ends in a foreign word leaves Chinese in force, so that
// the next sentence's reset of the Chinese variables runs.
TEST(PhoneticNotation, ChineseAfterForeignLastWord) {
    Rig r;
    Sentence s;
    s.word(nihao(2)).gap(" ").word({{{{"ok", "o k"}}}, 2, true, {}, {1}}).phrase();
    EXPECT_EQ(transcribe(s, &r), "`2 `[+.ni3.hao3] `2 `[.1ok]");
    EXPECT_EQ(r.g().current_language.sval, r.g().lang_chinese.sval);
    EXPECT_EQ(r.g().current_dialect.sval, r.g().dialect_ga.sval);
    univ::setShort(r.g().chi_decimal_point_seen, 1);
    ASSERT_EQ(reset_lang_sent_vars(r.rx), 0);
    EXPECT_EQ(r.g().chi_decimal_point_seen.sval, 0);
}

// The pinyin hook alone: it writes the input of its phone and gives back
// the phone's end, passing phones whose input it wrote.
TEST(PhoneticNotation, PinyinOfOnePhone) {
    Rig r;
    ASSERT_TRUE(r.load(Sentence().word(zhongguo()).phrase())) << r.error;
    r.sprout();
    RObj left = r.rx->chart->left_boundary;
    RObj zh = rxRightOf(r.rx, left, stm::phone);  // _D
    RObj mid = rxRightOf(r.rx, zh, stm::phone);   // between _D and _Z
    RObj afterZ = rxRightOf(r.rx, rxRightOf(r.rx, mid, stm::phone), stm::phone);
    VarStruct p = r.P(left), q = r.P(mid);
    EXPECT_EQ(print_chi_SPR(r.rx, &p, &q), 0);
    EXPECT_EQ(r.sprout(), "zh");
    EXPECT_EQ(univ::ptrOf(q), afterZ);
}

// The enhanced text's phone names: an affricate of two phones is one name
// and one item (the end given back after both).
TEST(PhoneticNotation, EnhancedPhoneNames) {
    Rig r;
    ASSERT_TRUE(r.load(Sentence().word(zhongguo()).phrase())) << r.error;
    r.consprout();
    std::vector<RObj> at{r.rx->chart->left_boundary};
    while (RObj o = rxRightOf(r.rx, at.back(), stm::phone)) {
        if (!rxIsSync(o)) o = rxRightOf(r.rx, o, stm::phone);
        if (!o) break;
        at.push_back(o);
        if (at.size() > 8) break;
    }
    ASSERT_GE(at.size(), 4u);
    VarStruct p = r.P(at[0]), q = r.P(at[1]);
    EXPECT_EQ(print_chi_espr_phone(r.rx, &p, &q), 0);
    EXPECT_EQ(r.consprout(), "_DZ");
    EXPECT_EQ(univ::ptrOf(q), at[2]);
    p = r.P(at[2]);
    q = r.P(at[3]);
    EXPECT_EQ(print_chi_espr_phone(r.rx, &p, &q), 0);
    EXPECT_EQ(r.consprout(), "_U");
    EXPECT_EQ(univ::ptrOf(q), at[3]);
}

// The tone after a syllable's last vowel, codas allowed after it: per
// phone of the word, its tone or "-".
TEST(PhoneticNotation, EnhancedTones) {
    struct Case {
        const char *what;
        std::vector<const char *> phones;
        bool foreign;
        const char *out;
    } cases[] = {
        {"a vowel ending its syllable", {"_a"}, false, "1"},
        {"one coda", {"_a", "_n"}, false, "1-"},
        {"two codas n n", {"_a", "_n", "_n"}, false, "1--"},
        {"ng then n", {"_a", "_G", "_n"}, false, "1--"},
        {"n then ng is no coda pair", {"_a", "_n", "_G"}, false, "---"},
        {"only the last vowel", {"_i", "_a", "_G"}, false, "-1-"},
        {"a consonant first", {"_m", "_a"}, false, "-1"},
        {"a foreign word has none", {"_a", "_n"}, true, "--"},
    };
    for (const Case &c : cases) {
        Syllable s;
        for (const char *ph : c.phones) s.push_back({"a", ph});
        Rig r;
        ASSERT_TRUE(r.load(Sentence().word({{s}, 1, c.foreign, {1}, {}}).phrase())) << r.error;
        r.consprout();
        std::string out;
        RObj x = r.rx->chart->left_boundary;
        for (size_t i = 0; i < c.phones.size(); i++) {
            RObj t = rxRightOf(r.rx, x, stm::phone);
            while (t && rxIsSync(t)) {
                x = t;
                t = rxRightOf(r.rx, x, stm::phone);
            }
            ASSERT_TRUE(t);
            RObj y = rxRightOf(r.rx, t, stm::phone);
            VarStruct p = r.P(x), q = r.P(y);
            EXPECT_EQ(print_chi_espr_tone(r.rx, &p, &q), 0);
            std::string t1 = r.consprout();
            out += t1.empty() ? "-" : t1;
            x = y;
        }
        EXPECT_EQ(out, c.out) << c.what;
    }
}
