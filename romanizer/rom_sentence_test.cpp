// Chinese text through RomInstance: exact annotated pinyin for the sentence
// road's runs, segmentation, numbers, overrides and user dictionary.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rominstance.h"
#include "rommodule.h"
#include "utf8text.h"

namespace {

class RomSentence : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(1, romGetObject(2, &rom, nullptr, nullptr)); }
    void TearDown() override {
        if (dict) rom->deleteDict(dict);
        if (rom) {
            EXPECT_EQ(0, rom->release());
        }
    }
    // Every sentence of a GB18030 text (given in UTF-8), back in UTF-8.
    std::vector<std::string> sentences(const std::string &utf8, int flush = 1) {
        std::string gb = gbText(utf8.c_str());
        return sentencesGb(gb, flush);
    }
    std::vector<std::string> sentencesGb(const std::string &gb, int flush = 1) {
        EXPECT_EQ(1, rom->addText(gb.data(), static_cast<int>(gb.size()), 0));
        return drain(flush, gb.size() + 2);
    }
    std::vector<std::string> drain(int flush, size_t bound) {
        std::vector<std::string> all;
        for (size_t i = 0; i <= bound; ++i) {
            char *out = nullptr;
            int rc = rom->processSentence(&out, flush);
            if (rc == 0) return all;
            EXPECT_EQ(2, rc);
            if (rc != 2 || !out) return all;
            all.push_back(utf8Text(out));
        }
        ADD_FAILURE() << "the input does not advance";
        return all;
    }
    std::string one(const std::string &utf8, int flush = 1) {
        std::vector<std::string> s = sentences(utf8, flush);
        std::string joined;
        for (const std::string &x : s) joined += x;
        return joined;
    }
    void addEntry(const char *keyUtf8, const char *translation) {
        if (!dict) {
            dict = rom->newDict();
            rom->setDict(dict);
            ASSERT_EQ(1, rom->setParam(3, 1) >= 0);
        }
        std::string key = gbText(keyUtf8);
        ASSERT_EQ(0, rom->updateDictExt(dict, 3, &key[0], static_cast<int32_t>(key.size()),
                                        const_cast<char *>(translation),
                                        static_cast<int32_t>(strlen(translation)), 0, 0x60000));
    }
    RomInstance *rom = nullptr;
    void *dict = nullptr;
};

TEST_F(RomSentence, Annotations) {
    struct {
        const char *in;
        const char *out;
    } rows[] = {
        // A lexicon word: category, the default two-syllable stress, count.
        {"国家", " `gNu23.2_guo2jia1 `##."},
        {"abc", " `gFu.3_abc `##."},
        {"123", " `gMm.3_123 `##."},
        // The space is pending and counts with the next word.
        {"abc def", " `gFu.3_abc   `gFu.4_def `##."},
        {"中国 人民", " `gNp23.2_zhong1guo2 `gNu23.3_ren2min2 `##."},
        // A closing symbol joins the word before it.
        {"他说：“好”", " `gRu3.1_ta1 `gVu3.2_shuo1: `gXu.1_\" `gAu3.2_hao3\" `##."},
        // A lone capital between Chinese words is spelled.
        {"中A国", " `gNd3.1_zhong1 `gXu.1_A `gNu3.1_guo2 `##."},
        // The currency is read after the amount.
        {"$100", " `gMm.4_100$ `##."},
    };
    for (const auto &r : rows) EXPECT_EQ(r.out, one(r.in)) << r.in;
}

TEST_F(RomSentence, TraditionalTextReadsAsSimplified) {
    EXPECT_EQ(one("国家"), one("國家"));
}

TEST_F(RomSentence, UcsTwoInputConvertedFirst) {
    ASSERT_EQ(0x60000, rom->setParam(2, 0x60800));
    const unsigned short text[] = {0x56FD, 0x5BB6, 0};  // 国家
    char *gb = nullptr;
    ASSERT_EQ(0, rom->UCS2ToMBCS(text, &gb, 0));
    EXPECT_EQ(std::vector<std::string>{" `gNu23.2_guo2jia1 `##."}, sentencesGb(std::string(gb), 1));
}

TEST_F(RomSentence, MarksAndSentenceEnds) {
    ASSERT_EQ(1, rom->insertIndex());
    EXPECT_EQ(" `ui `gFu.3_abc `##.", one("abc"));
    // Nothing but a mark: result 2 and the mark alone.
    ASSERT_EQ(1, rom->insertIndex());
    char *out = nullptr;
    EXPECT_EQ(2, rom->processSentence(&out, 1));
    EXPECT_STREQ(" `ui", out);
    // Without flush a text that has no separator ends without the end mark.
    EXPECT_EQ(" `gFu.3_abc", one("abc", 0));
    // A line followed by an empty line is a caption.
    std::vector<std::string> s = sentences("标题\n\n正文");
    ASSERT_EQ(2u, s.size());
    EXPECT_EQ(" `gNu23.4_biao1ti2 `##.", s[0]);  // the line breaks join the word
}

TEST_F(RomSentence, PronunciationOverride) {
    std::string s = one("中国~zhong1_guo2 ");
    EXPECT_EQ(0u, s.find(" `[+zhong1.guo2] ")) << s;
    EXPECT_EQ(std::string::npos, s.find("zhong1guo2")) << s;
    // After a space, or before a syllable not in the table: ordinary text.
    EXPECT_EQ(std::string::npos, one("中国 ~zhong1_guo2 ").find("`[+"));
    EXPECT_EQ(std::string::npos, one("中国~xyz1 ").find("`[+"));
    // Override syllables are written as given, also those with u-umlaut.
    EXPECT_EQ(0u, one("女~nue:3 ").find(" `[+nue:3] "));
}

TEST_F(RomSentence, UserDictionary) {
    addEntry("北京", "`[+bei3.jing1.shi4]");
    addEntry("北京大学", "`[+bei3.da4]");
    addEntry("大学", "`[+da4.xue2.xiao4]");
    // One position: the longer key; two positions: the earlier one.
    EXPECT_EQ(0u, one("北京大学").find(" `[+bei3.da4] "));
    std::string s = one("大学在北京");
    EXPECT_EQ(0u, s.find(" `[+da4.xue2.xiao4] ")) << s;
    // A reading in syllables is spoken as an override.
    addEntry("中国", "zhong1guo2");
    EXPECT_EQ(0u, one("中国").find(" `[+zhong1.guo2] "));
    // Switched off, the dictionary has no effect.
    ASSERT_GE(rom->setParam(3, 0), 0);
    EXPECT_EQ(" `gNp23.2_zhong1guo2 `##.", one("中国"));
}

TEST_F(RomSentence, UserDictionaryKeysCountToTheirFirstNul) {
    dict = rom->newDict();
    rom->setDict(dict);
    ASSERT_GE(rom->setParam(3, 1), 0);
    // Keys empty up to a NUL, or with a NUL inside, and an empty translation.
    char empty[] = "\0abc";
    char inner[] = "ab\0zz";
    ASSERT_EQ(0, rom->updateDictExt(dict, 3, empty, 4, const_cast<char *>("da4"), 3, 0, 0x60000));
    ASSERT_EQ(0, rom->updateDictExt(dict, 3, inner, 5, const_cast<char *>("xyz"), 3, 0, 0x60000));
    std::vector<std::string> s = sentences("ab cd");
    std::string all;
    for (auto &x : s) all += x;
    EXPECT_NE(std::string::npos, all.find("xyz")) << all;
    EXPECT_NE(std::string::npos, all.find("cd")) << all;
}

TEST_F(RomSentence, Runs) {
    struct {
        const char *in;
        std::vector<std::string> out;
    } rows[] = {
        // Four dotted digit groups are a name, two a number.
        {"192.168.1.1", {" `gFu.11_ 1 9 2 `[+dian3]  1 6 8 `[+dian3]  1 `[+dian3]  1  `##."}},
        {"1.5", {" `gMm.3_1.5 `##."}},
        {"me@abc.com", {" `gFu.10_m e at abc `[+dian3] com  `##."}},
        // A comma between digits stays in the number; between letters it ends.
        {"1,2", {" `gMm.3_1,2 `##."}},
        {"a,b", {" `gXu.2_a,", " `gXu.1_b `##."}},
        // "." before a letter does not end the sentence.
        {"好.b好", {" `gAu3.1_hao3 `gXu.2_.b `gAu3.1_hao3 `##."}},
        // A closing quotation mark after a separator stays in the sentence.
        {"你好。”他说", {" `gIu23.4_ni3hao3.\"", " `gRu3.1_ta1 `gVu3.1_shuo1 `##."}},
        {"3x4", {" `gMm.3_3 cheng2 4 `##."}},
        {"１２３４５", {" `gMm.5_12345 `##."}},
        {"我在北京工作。", {" `gRu3.1_wo3 `gPu3.1_zai4 `gNp23.2_bei3jing1 `gVn23.3_gong1zuo4."}},
    };
    for (const auto &r : rows) EXPECT_EQ(r.out, sentences(r.in)) << r.in;
}

TEST_F(RomSentence, Segmentation) {
    struct {
        const char *in;
        const char *out;
    } rows[] = {
        {"高高兴兴", " `gNp3223.4_gao1gao1xing1xing1 `##."},  // AABB
        {"自言自语", " `gIu3223.4_zi4yan2zi4yu3 `##."},       // ABAC
        {"看不看", " `gIu323.3_kan4bu2kan4 `##."},            // ABA, 不 after tone 4
        {"说一说", " `gIu323.3_shuo1yi0shuo1 `##."},          // ABA, 一
        {"我们看了看", " `gRu23.2_wo3men0 `gIu323.3_kan4le0kan4 `##."},
        {"看看", " `gVu23.2_kan4kan0 `##."},    // a doubled verb
        {"缓缓", " `gDu23.2_huan3huan3 `##."},  // by the dictionary
        {"这是我的书", " `gRu3.1_zhe4 `gVu3.1_shi4 `gRu3.1_wo3 `gUa3.1_de0 `gNu3.1_shu1 `##."},
        {"我们是学生", " `gRu23.2_wo3men0 `gVu3.1_shi4 `gNu30.2_xue2sheng0 `##."},
    };
    for (const auto &r : rows) EXPECT_EQ(r.out, one(r.in)) << r.in;
}

TEST_F(RomSentence, Probe) {
    const char *rows[] = {"國家",
                          "看看",
                          "缓缓",
                          "研究研究",
                          "一模一样",
                          "自言自语",
                          "中国~zhong1_guo2 ",
                          "中国 ~zhong1_guo2 ",
                          "中国~xyz1 ",
                          "192.168.1.1",
                          "1.5",
                          "me@abc.com",
                          "1,2",
                          "a,b",
                          "好.b好",
                          "你好。”他说",
                          "我在北京工作。",
                          "这是我的书",
                          "他在家里",
                          "我们是学生",
                          "１２３４５",
                          "￥２０",
                          "3x4",
                          "第一行\n\n第二行",
                          "你好",
                          "他看了一下"};
    for (const char *r : rows) printf("%s => [%s]\n", r, one(r).c_str());
}

}  // namespace
