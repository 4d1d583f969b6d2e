// The built-in special-rule tables at work: sentences through the converter
// with their exact annotated output, each table acting at least once.
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "rom_convert_text.h"
#include "rominstance.h"
#include "rommodule.h"

namespace {

// Runs Chinese sentences through the converter from UTF-8 text to annotated romanized output, and
// holds the results against fixed expectations. Each test gets a fresh fixture with its own
// converter instance, and its conversions all go through that instance one after another. One test
// compares whole output strings for chosen sentences. The other reads a corpus from disk and
// checks properties that hold without a stored answer, comparing the characters counted in the
// input with the counts written in the output annotations. Both convert through the same helper,
// so the check for rules without an outcome applies to every sentence.
class RomRulesGolden : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(1, romGetObject(2, &m_rom, nullptr, nullptr)); }
    // GoogleTest calls this even when the assertion in SetUp has failed, so the pointer may still
    // be null here.
    void TearDown() override {
        if (m_rom) {
            EXPECT_EQ(0, m_rom->release());
        }
    }
    // Returns the output even when the rule check fails, so the caller's own comparison still
    // runs. The check has to be an EXPECT: the ASSERT macros return without a value and do not
    // compile in a function that returns a string.
    std::string convert(const char *utf8, int annotations, int erhua) {
        RomConversion c = romConvertText(m_rom, utf8, annotations, erhua);
        // Only bit 16 is tested; other error bits pass unnoticed. A value of 20 (16 + 4) fails, a
        // value of 4 does not.
        EXPECT_EQ(0, c.errors & 16) << utf8 << ": a rule without outcome";
        return c.out;
    }
    // Starts as null so that TearDown can tell whether SetUp obtained an instance.
    RomInstance *m_rom = nullptr;
};

TEST_F(RomRulesGolden, EachTableActs) {
    struct Row {
        // Used only in the failure message; nothing checks that the table named here is the one
        // that acted.
        const char *what;
        const char *in;
        // The rows fill these by position, annotations first. Two swapped values still compile and
        // select the other setting.
        int annotations, erhua;
        // Compared as a whole string, so the leading space, the double spaces around a pause and
        // the closing mark all count.
        const char *out;
    };
    // In a word annotation the number after the dot counts source characters, not syllables: 慢点
    // with erhua on gives `gAu320.2_man4dian3er0, three syllables for two characters. Rows share
    // one converter, so the 小孩 row with erhua off, coming right after a row with it on, also shows
    // that the setting does not carry over.
    const Row rows[] = {
        {"ChiSpec61 还 both",
         "他还没还书",
         0,
         0,
         " `gRu3.1_ta1 `gDu3.1_hai2 `gVu3.1_mei2 `gVu3.1_huan2 `gNu3.1_shu1 `##."},
        // The sandhi of 我 hears the rule reading dei3.
        {"ChiSpec61 得 dei3",
         "我得走了",
         0,
         0,
         " `gRu3.1_wo2 `gVx3.1_dei3 `gVu3.1_zou3 `gUu3.1_le0 `##."},
        {"ChiSpec61 种 before sandhi",
         "你种过吗",
         0,
         0,
         " `gRu3.1_ni3 `gVu3.1_zhong4 `gUu3.1_guo4 `gYu3.1_ma0 `##."},
        {"ChiSpec61 长", "长城很长", 0, 0, " `gNp23.2_chang2cheng2 `gAu23.2_hen3chang2 `##."},
        {"ChiSpec61 二 before a classifier",
         "买二杯茶",
         0,
         0,
         " `gVu3.1_mai2 `gMu3.1_liang3 `gNc3.1_bei1 `gNu3.1_cha2 `##."},
        {"ChiSpec61 二 before a unit of time",
         "等二分钟",
         0,
         0,
         " `gUu3.1_deng2 `gMu3.1_liang3 `gQu23.2_fen1zhong1 `##."},
        {"ChiSpec61 二 after 第", "第二个", 0, 0, " `gMu323.3_di4er4ge4 `##."},
        {"ChiSpec61 二 from the digit",
         "请等待2分钟",
         1,
         0,
         " `gVu3.1_qing3 `gVu23.2_deng3dai4 `gMu3.1_liang3 `gQu23.2_fen1zhong1 `##."},
        {"ChiSpec61 二 from the digit, 个",
         "我有2个苹果",
         1,
         0,
         " `gRu3.1_wo2 `gVu3.1_you2 `gMu3.1_liang3 `gNc3.1_ge4 `gNu23.2_ping2guo3 `##."},
        {"ChiSpec61 重 before a number",
         "大米重10公斤",
         0,
         0,
         " `gMu23.2_da4mi3 `gAu3.1_zhong4 `gMm.2_10 `gQu23.2_gong1jin1 `##."},
        {"ChiSpec61 长 zhang3",
         "他长得很高",
         0,
         0,
         " `gRu3.1_ta1 `gVu30.2_zhang3de0 `gXu.1_hen3 `gAu3.1_gao1 `##."},
        {"ChiSpec61 长 chang2",
         "裙子太长了",
         0,
         0,
         " `gNu30.2_qun2zi0 `gDu3.1_tai4 `gAu3.1_chang2 `gUu3.1_le0 `##."},
        {"ChiSpec61 只",
         "这只猫只吃鱼",
         0,
         0,
         " `gRu3.1_zhe4 `gQu3.1_zhi1 `gNu3.1_mao1 `gDu3.1_zhi3 `gVu3.1_chi1 `gNu3.1_yu2 `##."},
        {"ChiSpec62 一行", "一行字", 0, 0, " `gMq23.2_yi4hang2 `gNu3.1_zi4 `##."},
        {"ChiSpec62 一行 party",
         "一行人来了",
         0,
         0,
         " `gNu23.2_yi4xing2 `gNu3.1_ren2 `gVu3.1_lai2 `gUu3.1_le0 `##."},
        {"ChiSpec62 大意",
         "他太大意了",
         0,
         0,
         " `gRu3.1_ta1 `gDu3.1_tai4 `gAu23.2_da4yi0 `gUu3.1_le0 `##."},
        {"ChiSpec63 大都会",
         "他们大都会同意",
         0,
         0,
         " `gRu30.2_ta1men0 `gDu323.3_da4dou1hui4 `gDu23.2_tong2yi4 `##."},
        {"ChiSpec63 大都会 noun",
         "纽约是大都会",
         0,
         0,
         " `gNp23.2_niu3yue1 `gVu3.1_shi4 `gNu323.3_da4du1hui4 `##."},
        {"ChiSpec52 pause",
         "但是我们没去",
         0,
         0,
         " `gCu23.2_dan4shi4 `p40  `gRu30.2_wo3men0 `gVu3.1_mei2 `gVu3.1_qu4 `##."},
        {"ChiSpec52 no pause inside",
         "他因此很高兴",
         0,
         0,
         " `gRu3.1_ta1 `gCu23.2_yin1ci3 `gXu.1_hen3 `gAa23.2_gao1xing4 `##."},
        {"ChiSpec52 no pause before 的",
         "当然的事",
         0,
         0,
         " `gUa230.3_dang1ran2de0 `gNu3.1_shi4 `##."},
        {"ChiSpec52 no pause at end", "但是", 0, 0, " `gCu23.2_dan4shi4 `##."},
        {"ChiSpec51 pause",
         "但他没来",
         0,
         0,
         " `gCu3.1_dan4 `p40  `gRu3.1_ta1 `gVu3.1_mei2 `gVu3.1_lai2 `##."},
        {"ChiSpec31 98年", "98年", 0, 0, " `gMm.2_jiu3ba1 `gNc3.1_nian2 `##."},
        {"ChiSpec31 15年", "15年", 0, 0, " `gMm.2_shi2wu3 `gNc3.1_nian2 `##."},
        {"ChiSpec31 span", "20年来", 0, 0, " `gMm.2_20 `gNc3.1_nian2 `gVu3.1_lai2 `##."},
        {"ChiSpec72 neutral",
         "他站起来了",
         0,
         0,
         " `gRu3.1_ta1 `gVu320.3_zhan4qi3lai0 `gUu3.1_le0 `##."},
        {"ChiSpec71 erhua off", "慢点说", 0, 0, " `gAu23.2_man4dian3 `gVu3.1_shuo1 `##."},
        {"ChiSpec71 erhua on", "慢点说", 0, 1, " `gAu320.2_man4dian3er0 `gVu3.1_shuo1 `##."},
        {"erhua word off", "小孩", 0, 0, " `g'23.2_xiao3hai2 `##."},
        {"erhua word on", "小孩", 0, 1, " `g'230.2_xiao3hai2er0 `##."},
        {"ChiSpec70 Yu", "你去吗", 0, 0, " `gRu3.1_ni3 `gVu30.2_qu4ma0 `##."},
        {"ChiSpec70 Ua",
         "这是我的书",
         0,
         0,
         " `gRu3.1_zhe4 `gVu3.1_shi4 `gUa30.2_wo3de0 `gNu3.1_shu1 `##."},
        {"ChiSpec71 们", "朋友们好", 0, 0, " `gNu300.3_peng2you0men0 `gAu3.1_hao3 `##."},
        {"ChiSpec70 Yu after a noun",
         "是学生吗",
         0,
         0,
         " `gVu3.1_shi4 `gNu300.3_xue2sheng0ma0 `##."},
        {"ChiSpec61 得 de0",
         "他跑得很快",
         0,
         0,
         " `gRu3.1_ta1 `gUd30.2_pao3de0 `gDu23.2_hen3kuai4 `##."},
        {"ChiSpec61 地",
         "他高兴地走了",
         0,
         0,
         " `gRu3.1_ta1 `gUb230.3_gao1xing4de0 `gVu3.1_zou3 `gUu3.1_le0 `##."},
        {"一 before a rule reading",
         "睡了一觉",
         0,
         0,
         " `gVu3.1_shui4 `gUu3.1_le0 `gMu3.1_yi2 `gNu3.1_jiao4 `##."},
        // The normaliser's digits stay digits before 年 and 次 (not 一年, 一次).
        {"normalised year",
         "2001年",
         1,
         0,
         " `gMu3.1_er4 `gMu3.1_ling2 `gMu3.1_ling2 `gMu3.1_yi1 `gNc3.1_nian2 `##."},
        {"normalised train", "K21次", 1, 0, " `gXu.1_K `gMu3.1_er4 `gMu3.1_yi1 `gNc3.1_ci4 `##."},
        // The name list's weights give 张伟, not 张伟来.
        {"name before 来", "张伟来了", 0, 0, " `gNn23.2_Zhang1wei3 `gVu3.1_lai2 `gUu3.1_le0 `##."},
        // Only a title word of its own reads the surname after it.
        {"no title in 老人", "老人区", 0, 0, " `gNu23.2_lao3ren2 `gNu3.1_qu1 `##."},
        {"title 老", "老单来了", 0, 0, " `gAu23.2_lao3Shan4 `gVu3.1_lai2 `gUu3.1_le0 `##."},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every row that differs.
    for (const Row &r : rows)
        EXPECT_EQ(r.out, convert(r.in, r.annotations, r.erhua)) << r.what << ": " << r.in;
}

// The characters the word annotations of an output count, all added up.
int annotatedChars(const std::string &out) {
    int total = 0;
    // Matches word annotations only; pauses such as `p40 and the closing `## add nothing. Stepping
    // by 2 moves past the mark just found.
    for (size_t at = out.find("`g"); at != std::string::npos; at = out.find("`g", at + 2)) {
        size_t dot = out.find('.', at), bar = out.find('_', at);
        // Without a dot of its own, an annotation would pick up one from later in the text, beyond
        // its own underscore. The order test keeps that foreign number out of the total.
        if (dot == std::string::npos || bar == std::string::npos || bar < dot) continue;
        // atoi stops at the underscore: `gVu23.2_deng3dai4 adds 2.
        total += atoi(out.c_str() + dot + 1);
    }
    return total;
}

// Counts code points in valid UTF-8, so a Chinese character and an ASCII digit each count as one:
// "98年" is five bytes and gives 3.
int utf8Chars(const std::string &s) {
    int n = 0;
    // Continuation bytes have the form 10xxxxxx; each byte of another form starts a character.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The project's sentence corpus, with annotations in text off and on: no rule
// may lack an outcome (error 16), and every line gives syllables; with
// annotations off, the annotations count every character once.
TEST_F(RomRulesGolden, CorpusRaisesNoRuleError) {
    // ULX_SOURCE_DIR must expand to a string literal, because it is joined to the path at compile
    // time.
    std::ifstream in(ULX_SOURCE_DIR "/data/romanizer/sentence_corpus.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        ++lines;
        for (int annotations = 0; annotations < 2; ++annotations) {
            // Erhua stays on for both passes. The er0 it adds does not upset the count below,
            // since the annotation still gives the source characters: 慢点说 yields 2 + 1 = 3.
            std::string out = convert(line.c_str(), annotations, 1);
            EXPECT_NE(std::string::npos, out.find_first_of("01234")) << line;
            if (annotations == 0) {
                EXPECT_EQ(utf8Chars(line), annotatedChars(out)) << line << out;
            }
            // Any value of the variable turns printing on, even 0 or an empty one, as only its
            // presence is tested.
            if (getenv("ROM_CORPUS_PRINT")) printf("%s\n%s\n", line.c_str(), out.c_str());
        }
    }
    // Guards against a corpus that is nearly empty or commented out, where the loop would pass
    // with little checked. Each sentence counts once, not once per setting, so at least 51 are
    // needed.
    EXPECT_GT(lines, 50);
}

}  // namespace
