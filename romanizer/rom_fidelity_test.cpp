// What a listener hears: sentences through the loaded romanizer.so with all
// its built-in tables, compared by their syllables alone (annotations
// removed, in order) with the pinyin a reader expects.
#include <dlfcn.h>

#include <string>

#include <gtest/gtest.h>
#include <ulxmodule.h>

#include "rom_convert_text.h"

namespace {

class Module {
public:
    Module() : m_handle(dlopen(ROM_MODULE_PATH, RTLD_NOW | RTLD_LOCAL)) {
        if (m_handle)
            m_getRomObject = reinterpret_cast<RomGetObjectFn>(dlsym(m_handle, "getRomObject"));
    }
    ~Module() {
        if (m_handle) dlclose(m_handle);
    }
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;
    RomGetObjectFn getRomObject() const { return m_getRomObject; }

private:
    void *m_handle;
    RomGetObjectFn m_getRomObject = nullptr;
};

// The syllables of annotated output: annotations removed (a word annotation
// "`g...._" is followed by its reading), the rest split after each tone digit.
std::string syllables(const std::string &out) {
    std::string all, word;
    size_t i = 0;
    while (i < out.size()) {
        while (i < out.size() && out[i] == ' ') ++i;
        size_t end = out.find(' ', i);
        if (end == std::string::npos) end = out.size();
        word = out.substr(i, end - i);
        i = end;
        if (word.empty()) continue;
        if (word[0] == '`') {
            // A word annotation runs to "_", the reading follows it.
            size_t bar = word.find('_');
            if (word.compare(0, 2, "`g") != 0 || bar == std::string::npos) continue;
            word.erase(0, bar + 1);
        }
        std::string syl;
        for (char c : word) {
            syl += c;
            if (c >= '0' && c <= '5') {
                all += (all.empty() ? "" : " ") + syl;
                syl.clear();
            }
        }
        if (!syl.empty()) all += (all.empty() ? "" : " ") + syl;
    }
    return all;
}

class RomFidelity : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, m_module.getRomObject()) << dlerror();
        ASSERT_EQ(1, m_module.getRomObject()(2, &m_rom, nullptr, nullptr));
    }
    void TearDown() override {
        if (m_rom) {
            EXPECT_EQ(0, m_rom->release());
        }
    }
    Module m_module;
    RomInstance *m_rom = nullptr;
};

TEST_F(RomFidelity, SyllablesOfEverydaySentences) {
    struct Row {
        const char *text;
        const char *pinyin;
        int annotations;
        int erhua;
    };
    const Row rows[] = {
        // Polyphones settled by words, by rules and by neighbours.
        {"我去银行取钱", "wo3 qu4 yin2 hang2 qu3 qian2", 0, 0},
        {"行长来了", "hang2 zhang3 lai2 le0", 0, 0},
        {"长城很长", "chang2 cheng2 hen3 chang2", 0, 0},
        {"孩子长大了", "hai2 zi0 zhang3 da4 le0", 0, 0},
        {"重庆很重要", "chong2 qing4 hen3 zhong4 yao4", 0, 0},
        {"他还没还书", "ta1 hai2 mei2 huan2 shu1", 0, 0},
        {"我觉得他在睡觉", "wo3 jue2 de0 ta1 zai4 shui4 jiao4", 0, 0},
        {"音乐让人快乐", "yin1 yue4 rang4 ren2 kuai4 le4", 0, 0},
        {"他跑得很快", "ta1 pao3 de0 hen3 kuai4", 0, 0},
        {"我得走了", "wo2 dei3 zou3 le0", 0, 0},
        {"你种过吗", "ni3 zhong4 guo4 ma0", 0, 0},
        {"人参很贵", "ren2 shen1 hen3 gui4", 0, 0},
        {"这是一场灾难", "zhe4 shi4 yi4 chang3 zai1 nan4", 0, 0},
        // 一 and 不 as spoken; third tones inside a word are the engine's.
        {"他买了一本书", "ta1 mai3 le0 yi4 ben3 shu1", 0, 0},
        {"来了一个人", "lai2 le0 yi2 ge4 ren2", 0, 0},
        {"他是第一", "ta1 shi4 di4 yi1", 0, 0},
        {"我不去", "wo3 bu2 qu4", 0, 0},
        {"他不好", "ta1 bu4 hao3", 0, 0},
        {"对不起", "dui4 bu0 qi3", 0, 0},
        {"你好", "ni3 hao3", 0, 0},
        {"睡了一觉", "shui4 le0 yi2 jiao4", 0, 0},
        // Erhua: a written 儿 is always read; an erhua word only when asked.
        {"一点儿", "yi4 dian3 er0", 0, 0},
        {"一点儿", "yi4 dian3 er0", 0, 1},
        {"玩儿", "wan2 er0", 0, 0},
        {"玩儿", "wan2 er0", 0, 1},
        {"小孩", "xiao3 hai2", 0, 0},
        {"小孩", "xiao3 hai2 er0", 0, 1},
        // Numbers.
        {"2024年", "er4 ling2 er4 si4 nian2", 1, 0},
        {"15个人", "shi2 wu3 ge4 ren2", 1, 0},
        {"100元", "yi4 bai3 yuan2", 1, 0},
        {"3.14", "san1 dian3 yi1 si4", 1, 0},
        {"98年", "jiu3 ba1 nian2", 0, 0},
        {"2001年", "er4 ling2 ling2 yi1 nian2", 1, 0},
        {"K21次", "K er4 yi1 ci4", 1, 0},
        // Names: the surname capitalised.
        {"张伟来了", "Zhang1 wei3 lai2 le0", 0, 0},
        {"单先生", "Shan4 xian1 sheng0", 0, 0},
        {"小王", "xiao3 Wang2", 0, 0},
        {"老王", "lao3 Wang2", 0, 0},
        {"老人区", "lao3 ren2 qu1", 0, 0},
        {"大楼区", "da4 lou2 qu1", 0, 0},
    };
    for (const Row &r : rows) {
        RomConversion c = romConvertText(m_rom, r.text, r.annotations, r.erhua);
        EXPECT_EQ(r.pinyin, syllables(c.out)) << r.text << " (annotations " << r.annotations
                                              << ", erhua " << r.erhua << "): " << c.out;
        EXPECT_EQ(0, c.errors & 16) << r.text << ": a rule without outcome";
    }
}

}  // namespace
