#include <romtables/chdict.h>

#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "utf8text.h"

namespace {

class ChDictTest : public ::testing::Test {
protected:
    CHDict dict{nullptr, 0};

    static std::string gb(const char *utf8) {
        std::string s = gbText(utf8);
        EXPECT_FALSE(s.empty()) << utf8;
        return s;
    }

    // The reading of a word as the converter's first steps give it: the
    // homograph entry, else the characters' default readings.
    std::string reading(const char *utf8) {
        std::string w = gb(utf8);
        int n = 0;
        for (const char *p = w.c_str(); *p; p += CHDict::charBytes(p)) ++n;
        char out[80];
        if (const uint8_t *h = dict.wordLookup(CHIDICT_HOMOGRAPH, w.c_str(), n)) {
            PinYin::Code2Pinyin(h + 2 * n, out, n);
            return out;
        }
        std::string r;
        for (const char *p = w.c_str(); *p; p += CHDict::charBytes(p)) {
            if (dict.getPinyinFromKey(p, out) == 0) return "?";
            r += out;
        }
        return r;
    }

    std::string stressOf(const char *utf8, int n) {
        uint8_t st = 0;
        EXPECT_NE(dict.getWordGcat(gb(utf8).c_str(), n, &st), 0) << utf8;
        char out[16];
        CHDict::recoverStress(out, st, n);
        return out;
    }
};

TEST(PinYinTest, Code2PinyinWritesInitialFinalAndTone) {
    struct {
        uint8_t ini, fin;
        const char *text;
    } cases[] = {
        {255, 181, "a3"},  // no initial: final and tone only
        {4, 81, "ba1"},
        {10, 178, "nuu3"},
        {1, 59, "zhong1"},
        {11, 163, "luue3"},
        {255, 17, "er0"},
        {22, 235, "yu4"},
    };
    for (const auto &c : cases) {
        uint8_t code[3] = {c.ini, c.fin, 0};
        char out[16];
        EXPECT_EQ(PinYin::Code2Pinyin(code, out, 0), static_cast<int>(strlen(c.text)));
        EXPECT_STREQ(out, c.text);
    }
}

TEST(PinYinTest, Code2PinyinStopsAtEndCountAndBadCodes) {
    const uint8_t three[] = {19, 54, 21, 54, 4, 81, 0};  // gang1 hang1 ba1
    char out[64];
    PinYin::Code2Pinyin(three, out, 0);
    EXPECT_STREQ(out, "gang1hang1ba1");
    PinYin::Code2Pinyin(three, out, 2);
    EXPECT_STREQ(out, "gang1hang1");
    // An initial past the table, a final past the table or a tone above 4
    // ends the text instead of reading outside the tables.
    const uint8_t bad[][5] = {{4, 81, 24, 81, 0}, {4, 81, 4, 36, 0}, {4, 81, 4, 251, 0}};
    for (const auto &b : bad) {
        PinYin::Code2Pinyin(b, out, 0);
        EXPECT_STREQ(out, "ba1");
    }
    EXPECT_EQ(PinYin::Code2Pinyin(nullptr, out, 0), 0);
    EXPECT_STREQ(out, "");
}

TEST(PinYinTest, ToneDigitPosition) {
    EXPECT_EQ(PinYin::getToneFromPinyin("ma3"), 2);
    EXPECT_EQ(PinYin::getToneFromPinyin("ma3A"), 2);  // a category byte follows
    EXPECT_EQ(PinYin::getToneFromPinyin(""), -1);
    EXPECT_EQ(PinYin::getToneFromPinyin(nullptr), -1);
}

TEST(CategoryTest, NamesAndCodes) {
    EXPECT_EQ(CHDict::getGCat("Vz"), 109);
    EXPECT_EQ(CHDict::getGCat(""), 120);
    EXPECT_EQ(CHDict::getGCat("Qq"), 0);
    EXPECT_EQ(CHDict::getGCat("Vzz"), 0);
    EXPECT_EQ(CHDict::getGCat("V"), 0);
    char name[3];
    CHDict::recoverGCat(name, 1);
    EXPECT_STREQ(name, "Au");  // first of its two names
    CHDict::recoverGCat(name, 117);
    EXPECT_STREQ(name, "Fu");
    CHDict::recoverGCat(name, 39);  // erhua mark has no name
    EXPECT_STREQ(name, "");
    EXPECT_TRUE(CHDict::IsChildGC(65, 81));  // Nu, Np
    EXPECT_FALSE(CHDict::IsChildGC(65, 109));
    EXPECT_FALSE(CHDict::IsChildGC(39, 39));
    EXPECT_EQ(CHDict::GetCombinedGCat(1, 1, 0, 0), 1);
    EXPECT_EQ(CHDict::GetCombinedGCat(109, 109, 3, 3), 109);
    EXPECT_EQ(CHDict::GetCombinedGCat(4, 4, 0, 0), 4);
    EXPECT_EQ(CHDict::GetCombinedGCat(1, 109, 1, 109), 101);
    EXPECT_EQ(CHDict::GetCombinedGCat(65, 65, 65, 65), 101);
}

TEST(StressTest, PatternsAndDefaults) {
    int code = CHDict::getStress("", 3);
    ASSERT_LT(code, CHDict::stressTableSize());
    char out[16];
    CHDict::recoverStress(out, code, 3);
    EXPECT_STREQ(out, "323");
    EXPECT_EQ(CHDict::getStress(nullptr, 8), CHDict::getStress("21212123", 0));
    EXPECT_EQ(CHDict::getStress("3333333", 7), CHDict::stressTableSize());
    EXPECT_EQ(CHDict::getStress("", 9), CHDict::stressTableSize());
    for (int n = 1; n <= 8; ++n)
        EXPECT_LT(CHDict::getStress(CHDict::defaultStress(n), n), CHDict::stressTableSize());

    CHDict::recoverStress(out, 0, 8);
    EXPECT_STREQ(out, "");
    CHDict::recoverStress(out, 1, 7);
    EXPECT_STREQ(out, "2121213");
    CHDict::recoverStress(out, CHDict::getStress("3223", 4), 8);
    EXPECT_STREQ(out, "21212123");
    CHDict::recoverStress(out, CHDict::getStress("30", 2), 2);
    EXPECT_STREQ(out, "30");
    CHDict::recoverStress(out, CHDict::getStress("30", 2), 0);
    EXPECT_STREQ(out, "30");
}

// A group's reading can hold more than 8 syllables (8 characters and an erhua
// syllable, joined nodes): the table pattern stays, nothing reads past the
// eight default rows.
TEST(StressTest, MoreThanEightSyllablesKeepTheTablePattern) {
    char out[16];
    int code = CHDict::getStress("21212123", 8);
    for (int n : {9, 12, 200, -1}) {
        memset(out, 'x', sizeof out);
        CHDict::recoverStress(out, code, n);
        EXPECT_STREQ(out, "21212123") << n;
        CHDict::recoverStress(out, 0, n);
        EXPECT_STREQ(out, "") << n;
    }
    CHDict::recoverStress(out, CHDict::stressTableSize(), 3);  // code past the table
    EXPECT_STREQ(out, "323");
}

// A group joined at run time keeps its word's pattern, with 0 for the neutral
// syllables joined to it; other groups take the default for their length with
// their neutral syllables 0 (it was the default alone: 相处得 323).
TEST(StressTest, GroupsJoinedAtRunTime) {
    struct {
        const char *pattern, *tones, *want;
    } cases[] = {
        {"23", "230", "230"},  // 相处 + 得
        {"3", "30", "30"},     // 你 + 的
        {"30", "300", "300"},  // 朋友 + 们
        {"23", "23", "23"},    // the word alone keeps its pattern
        {"23", "20", "23"},
        {"3", "330", "320"},   // 站 + 起来: a toned syllable joined
        {"3", "32", "23"},     // 老 + 王: no neutral syllable
        {"23", "030", "030"},  // a neutral syllable of the word itself
        {"2", "20", "20"},     // a weak word stays weak
        {"3", "300", "300"},
        {"3", "00", "00"},
        {"23", "23000000", "23000000"},
        {"", "30", "23"},  // no pattern of its own: the default
    };
    for (const auto &c : cases) {
        char out[16];
        memset(out, 'x', sizeof out);
        int code = c.pattern[0] ? CHDict::getStress(c.pattern, 0) : 0;
        CHDict::groupStress(out, code, c.tones);
        EXPECT_STREQ(c.want, out) << c.pattern << " " << c.tones;
    }
    char out[16];
    CHDict::groupStress(out, CHDict::getStress("23", 2), "");
    EXPECT_STREQ("23", out);  // as recoverStress gives a word of no syllables
    CHDict::groupStress(out, CHDict::getStress("21212123", 8), "230000000");
    EXPECT_STREQ("21212123", out);  // past eight syllables the table pattern stays
}

TEST_F(ChDictTest, RequiredReadings) {
    struct {
        const char *word, *reading;
    } cases[] = {
        {"银行", "yin2hang2"},
        {"行长", "hang2zhang3"},
        {"重庆", "chong2qing4"},
        {"一样", "yi2yang4"},
        {"一个", "yi2ge4"},
        {"一天", "yi4tian1"},
        {"学校", "xue2xiao4"},
        {"著名", "zhu4ming2"},
        {"第一", "di4yi1"},
        {"孩子", "hai2zi0"},
        {"地方", "di4fang0"},
        {"女人", "nuu3ren0"},
        {"中华人民共和国", "zhong1hua2ren2min2gong4he2guo2"},
    };
    for (const auto &c : cases) EXPECT_EQ(reading(c.word), c.reading) << c.word;
    // 学校 has no homograph entry but is a lexicon word with its stress.
    EXPECT_EQ(dict.wordLookup(CHIDICT_HOMOGRAPH, gb("学校").c_str(), 2), nullptr);
    EXPECT_EQ(dict.getWordGcat(gb("学校").c_str(), 2, nullptr), CHDict::getGCat("Nu"));
    EXPECT_EQ(stressOf("学校", 2), "23");
}

TEST_F(ChDictTest, CharacterWithoutCategoryIsAnUnknownOneSyllableWord) {
    std::string c = gb("王");  // in the index without a category
    const uint8_t *e = dict.getIndexEntryFromKey(c.c_str());
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e[7], 0);
    uint8_t st = 0;
    EXPECT_EQ(dict.getWordGcat(c.c_str(), 1, &st), 120);
    char out[16];
    CHDict::recoverStress(out, st, 1);
    EXPECT_STREQ(out, "3");
    EXPECT_GT(dict.getPinyinFromKey(c.c_str(), out), 0);
    EXPECT_STREQ(out, "wang2");
}

TEST_F(ChDictTest, CharacterAbsentFromTheIndex) {
    for (const char *utf8 : {"가", "ⅰ"}) {  // four and two bytes
        std::string c = gb(utf8);
        EXPECT_EQ(dict.getIndexEntryFromKey(c.c_str()), nullptr);
        char out[16] = "keep";
        EXPECT_EQ(dict.getPinyinFromKey(c.c_str(), out), 0);
        EXPECT_STREQ(out, "keep");
        uint8_t st = 77;
        EXPECT_EQ(dict.getWordGcat(c.c_str(), 1, &st), 0);
        EXPECT_EQ(st, 77);
        std::string w = c + gb("行");
        for (int n = 2; n <= 3; ++n)
            EXPECT_EQ(dict.wordLookup(CHIDICT_LEXICON, w.c_str(), n), nullptr);
    }
    // A character with an index entry but no reading of its own (read by a
    // fixed rule) writes nothing either.
    std::string unit = gb("瓩");
    ASSERT_NE(dict.getIndexEntryFromKey(unit.c_str()), nullptr);
    char out[16] = "keep";
    EXPECT_EQ(dict.getPinyinFromKey(unit.c_str(), out), 0);
    EXPECT_STREQ(out, "keep");
    // A four-byte character in the index.
    std::string ext = gb("㐀");
    EXPECT_GT(dict.getPinyinFromKey(ext.c_str(), out), 0);
    EXPECT_STREQ(out, "qiu1");
}

TEST_F(ChDictTest, WordLookupTypes) {
    std::string w = gb("银行");
    const uint8_t *idx = dict.wordLookup(CHIDICT_LEXICON, w.c_str(), 1);
    ASSERT_NE(idx, nullptr);
    EXPECT_EQ(memcmp(idx, w.data(), 2), 0);
    EXPECT_EQ(idx, dict.getIndexEntryFromKey(w.c_str()));
    const uint8_t *lex = dict.wordLookup(CHIDICT_LEXICON, w.c_str(), 2);
    ASSERT_NE(lex, nullptr);
    EXPECT_EQ(memcmp(lex, w.data() + 2, 2), 0);  // characters 2 to n, then category
    EXPECT_EQ(lex[2], CHDict::getGCat("Nu"));
    const uint8_t *homo = dict.wordLookup(CHIDICT_HOMOGRAPH, w.c_str(), 2);
    ASSERT_NE(homo, nullptr);
    EXPECT_EQ(memcmp(homo, w.data(), 4), 0);
    std::string one = gb("１");
    const uint8_t *sym = dict.wordLookup(CHIDICT_SYMBOL, one.c_str(), 1);
    ASSERT_NE(sym, nullptr);
    EXPECT_EQ(sym[2], 'D');
    EXPECT_STREQ(reinterpret_cast<const char *>(sym + 3), "1");
    std::string comma = gb("，");
    sym = dict.wordLookup(CHIDICT_SYMBOL, comma.c_str(), 1);
    ASSERT_NE(sym, nullptr);
    EXPECT_EQ(sym[2], 'U');
    EXPECT_STREQ(reinterpret_cast<const char *>(sym + 3), ",");
    EXPECT_EQ(dict.wordLookup(4, w.c_str(), 2), nullptr);
    EXPECT_EQ(dict.wordLookup(0, w.c_str(), 2), nullptr);
    // A word longer than its text stops at the text's end.
    EXPECT_EQ(dict.wordLookup(CHIDICT_LEXICON, w.c_str(), 3), nullptr);
    EXPECT_EQ(dict.wordLookup(CHIDICT_HOMOGRAPH, w.c_str(), 3), nullptr);
    EXPECT_EQ(dict.wordLookup(CHIDICT_LEXICON, "", 1), nullptr);
}

TEST_F(ChDictTest, EveryLexiconWordIsFoundThroughItsFirstCharacter) {
    // Words of several lengths sharing a first character land in their own lists.
    for (const char *word : {"中国", "中华人民共和国", "人民代表大会", "一模一样"}) {
        std::string w = gb(word);
        int n = 0;
        for (const char *p = w.c_str(); *p; p += CHDict::charBytes(p)) ++n;
        EXPECT_NE(dict.getWordGcat(w.c_str(), n, nullptr), 0) << word;
        if (n > 2) {
            EXPECT_EQ(dict.getWordGcat(w.c_str(), n - 1, nullptr), 0) << word;
        }
    }
}

TEST(BinaryLookupTest, ZeroArgumentsAndMatches) {
    const uint8_t table[] = {1, 1, 'a', 2, 2, 'b', 3, 3, 'c'};
    const uint8_t key[] = {2, 2};
    EXPECT_EQ(CHDict::binaryLookupWord(key, table, 2, 3, 3), table + 3);
    EXPECT_EQ(CHDict::binaryLookupWord(nullptr, table, 2, 3, 3), nullptr);
    EXPECT_EQ(CHDict::binaryLookupWord(key, nullptr, 2, 3, 3), nullptr);
    EXPECT_EQ(CHDict::binaryLookupWord(key, table, 0, 3, 3), nullptr);
    EXPECT_EQ(CHDict::binaryLookupWord(key, table, 2, 0, 3), nullptr);
    EXPECT_EQ(CHDict::binaryLookupWord(key, table, 2, 3, 0), nullptr);
    const uint8_t absent[] = {2, 3};
    EXPECT_EQ(CHDict::binaryLookupWord(absent, table, 2, 3, 3), nullptr);
    const uint8_t last[] = {3, 3};
    EXPECT_EQ(CHDict::binaryLookupWord(last, table, 2, 3, 3), table + 6);
}

TEST(FanJianTest, SimplifiesInPlace) {
    struct {
        const char *in, *out;
        int count;
    } cases[] = {
        {"國東灣", "国东湾", 3},
        {"著名", "著名", 0},  // 著 is in use in simplified text
        {"乾隆瞭解裡面", "乾隆瞭解裡面", 0},
        {"abc 學習 123", "abc 学习 123", 2},
        {"", "", 0},
    };
    for (const auto &c : cases) {
        std::string t = gbText(c.in);
        std::string buf = t + std::string(1, '\0');
        EXPECT_EQ(CHDict::FanJianConvert(&buf[0]), c.count) << c.in;
        EXPECT_EQ(utf8Text(buf.c_str()), c.out) << c.in;
    }
    // A traditional form of four bytes becomes a two-byte one: the text closes up.
    std::string four = gbText("㓨x國");  // 㓨 (four bytes) -> 刾 (two)
    std::string buf = four + std::string(1, '\0');
    EXPECT_EQ(CHDict::FanJianConvert(&buf[0]), 2);
    EXPECT_EQ(utf8Text(buf.c_str()), "刾x国");
    EXPECT_EQ(strlen(buf.c_str()), four.size() - 2);
    // A lead byte at the end of the text is left alone.
    char truncated[] = {'a', static_cast<char>(0x87), 0};
    EXPECT_EQ(CHDict::FanJianConvert(truncated), 0);
    EXPECT_EQ(CHDict::FanJianConvert(nullptr), 0);
}

TEST(SurnameTest, ReadingsCapitalised) {
    struct {
        const char *ch, *py;
    } cases[] = {{"单", "Shan4"},
                 {"曾", "Zeng1"},
                 {"仇", "Qiu2"},
                 {"解", "Xie4"},
                 {"区", "Ou1"},
                 {"朴", "Piao2"},
                 {"王", "Wang2"}};
    for (const auto &c : cases) {
        std::string s = gbText(c.ch);
        const char *py = CHDict::GetSurNamePY(s.c_str(), 2);
        ASSERT_NE(py, nullptr) << c.ch;
        EXPECT_STREQ(py, c.py);
    }
    std::string notName = gbText("的");
    EXPECT_EQ(CHDict::GetSurNamePY(notName.c_str(), 2), nullptr);
    std::string wang = gbText("王");
    EXPECT_EQ(CHDict::GetSurNamePY(wang.c_str(), 4), nullptr);
    EXPECT_EQ(CHDict::GetSurNamePY(nullptr, 2), nullptr);
}

TEST_F(ChDictTest, SharedHeaderAndSpecialTables) {
    const CHDictData &m = dict.data();
    EXPECT_EQ(m.indexKeySize, 4);
    EXPECT_EQ(m.indexEntrySize, 16);
    EXPECT_EQ(m.lexCountBlockSize, 14);
    EXPECT_EQ(m.symbolEntrySize, 17);
    const int sizes[7] = {11, 15, 19, 21, 25, 29, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(m.homoEntrySize[i], sizes[i]);
    EXPECT_EQ(m.homoCount[6], 0);
    const struct {
        ChiSpecTable t;
        int key, entry;
    } shapes[] = {{ChiSpec10, 1, 3},
                  {ChiSpec11, 2, 2},
                  {ChiSpec12, 3, 3},
                  {ChiSpec21, 4, 4},
                  {ChiSpec31, 2, 4},
                  {ChiSpec41, 3, 3},
                  {ChiSpec51, 2, 4},
                  {ChiSpec52, 4, 6},
                  {ChiSpec61, 2, 4},
                  {ChiSpec62, 4, 6},
                  {ChiSpec63, 6, 8},
                  {ChiSpec70, 1, 3},
                  {ChiSpec71, 2, 4},
                  {ChiSpec72, 4, 6},
                  {ChiSpec81, 13, 15}};
    for (const auto &s : shapes) {
        const CHSpecDictStruct *r = dict.spec(s.t);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_nKeySize, s.key) << CHDict::specName(s.t);
        EXPECT_EQ(r->m_nEntrySize, s.entry) << CHDict::specName(s.t);
    }
    EXPECT_EQ(dict.spec(ChiSpec10)->m_nWords, 0);
    // ABAC pair of 一模一样, binding digit of 不, fixed reading of 瓩.
    EXPECT_NE(dict.spec(ChiSpec21)->find(gbText("模样").c_str()), nullptr);
    std::string bu = gbText("不4");
    EXPECT_NE(dict.spec(ChiSpec41)->find(bu.c_str()), nullptr);
    // The binding digit of a character: a search over the character's two bytes.
    const CHSpecDictStruct *b = dict.spec(ChiSpec41);
    const uint8_t *d = CHDict::binaryLookupWord(bu.data(), b->m_pWords, 2, b->m_nWords, 3);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d[2], '4');
    uint8_t key[13] = {0};
    std::string unit = gbText("瓩");
    memcpy(key, unit.data(), unit.size());
    const uint8_t *e = dict.spec(ChiSpec81)->find(key);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(dict.spec(ChiSpec81)->getRule(e), "qian1wa3");
    EXPECT_STREQ(dict.getFixedReading(unit.c_str(), 2), "qian1wa3");
    std::string dianzi = gbText("电子");
    EXPECT_STREQ(dict.getFixedReading(dianzi.c_str(), 4), "dian4zi3");
    EXPECT_EQ(dict.getFixedReading(dianzi.c_str(), 2), nullptr);
    EXPECT_EQ(dict.getFixedReading(dianzi.c_str(), 13), nullptr);
    // A polyphone rule is stored with its category code bytes.
    std::string xing = gbText("行");
    const char *rule = dict.spec(ChiSpec61)->getRule(dict.spec(ChiSpec61)->find(xing.c_str()));
    ASSERT_NE(rule, nullptr);
    // 人2?xing2{Nu}:({Mz}|每1?hang2{Qu}:xing2{Vu})
    EXPECT_EQ(std::string(rule),
              gbText("人") + "2?xing2\x41:(\x15|" + gbText("每") + "1?hang2\x61:xing2\x6d)");
    EXPECT_EQ(dict.spec(ChiSpec21)->getRule(dict.spec(ChiSpec21)->entryAt(0)), nullptr);
    EXPECT_EQ(dict.spec(ChiSpecTableCount), nullptr);
}

}  // namespace
