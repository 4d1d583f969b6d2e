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

// Polyphones read by word readings, by polyphone rules and by the segmentation,
// each class in several contexts (words alone and in sentences).
TEST_F(RomFidelity, ReadingsOfPolyphoneClasses) {
    struct Row {
        const char *text;
        const char *pinyin;
    };
    const Row rows[] = {
        // 行
        {"银行", "yin2 hang2"},
        {"行业", "hang2 ye4"},
        {"一行字", "yi4 hang2 zi4"},
        {"行走", "xing2 zou3"},
        {"银行卡", "yin2 hang2 ka3"},
        {"这个主意行得通", "zhe4 ge0 zhu3 yi0 xing2 de0 tong1"},
        // 中 binds weakly: 兄弟中|排行, not 中排|行; a word after 中X keeps it (中文|字幕).
        {"他在兄弟中排行第三", "ta1 zai4 xiong1 di0 zhong1 pai2 hang2 di4 san1"},
        {"中文字幕", "zhong1 wen2 zi4 mu4"},
        {"他的银行卡丢了", "ta1 de0 yin2 hang2 ka3 diu1 le0"},
        // 长
        {"长度", "chang2 du4"},
        {"校长", "xiao4 zhang3"},
        {"长大", "zhang3 da4"},
        {"长江大桥", "chang2 jiang1 da4 qiao2"},
        {"我们走过长江大桥", "wo3 men0 zou3 guo4 chang2 jiang1 da4 qiao2"},
        {"公园的长椅", "gong1 yuan2 de0 chang2 yi3"},
        {"他的专长", "ta1 de0 zhuan1 chang2"},
        {"一技之长", "yi2 ji4 zhi1 chang2"},
        {"他是一家之长", "ta1 shi4 yi4 jia1 zhi1 zhang3"},
        {"他额头长了几道皱纹", "ta1 e2 tou2 zhang3 le0 ji3 dao4 zhou4 wen2"},
        {"脸上长痘了", "lian3 shang0 zhang3 dou4 le0"},
        {"他又长了一岁", "ta1 you4 zhang3 le0 yi2 sui4"},
        // 调
        {"调查", "diao4 cha2"},
        {"声调", "sheng1 diao4"},
        {"调动", "diao4 dong4"},
        {"空调", "kong1 tiao2"},
        {"把空调调小一点", "ba3 kong1 tiao2 tiao2 xiao3 yi4 dian3"},
        {"把音量调到最大", "ba3 yin1 liang4 tiao2 dao4 zui4 da4"},
        {"收音机要调台", "shou1 yin1 ji1 yao4 tiao2 tai2"},
        {"他调了一杯咖啡", "ta1 tiao2 le0 yi4 bei1 ka1 fei1"},
        {"把空调调到二十六度", "ba3 kong1 tiao2 tiao2 dao4 er4 shi2 liu4 du4"},
        {"他被调到北京", "ta1 bei4 diao4 dao4 bei3 jing1"},
        // 空
        {"空气", "kong1 qi4"},
        {"空白", "kong4 bai2"},
        {"空闲", "kong4 xian2"},
        {"今天没空", "jin1 tian1 mei2 kong4"},
        // 着手 "with the hands" after a verb of holding, "set about" otherwise.
        {"他空着手就来了", "ta1 kong1 zhe0 shou3 jiu4 lai2 le0"},
        {"他背着手走来走去", "ta1 bei4 zhe0 shou3 zou3 lai2 zou3 qu4"},
        {"我们马上着手准备", "wo3 men0 ma3 shang4 zhuo2 shou3 zhun3 bei4"},
        // 更
        {"更加", "geng4 jia1"},
        {"更新", "geng1 xin1"},
        {"更换", "geng1 huan4"},
        {"软件需要更新", "ruan3 jian4 xu1 yao4 geng1 xin1"},
        // 处
        {"处分", "chu3 fen4"},
        {"相处", "xiang1 chu3"},
        {"到处", "dao4 chu4"},
        {"处长", "chu4 zhang3"},
        {"他们相处得很好", "ta1 men0 xiang1 chu3 de0 hen2 hao3"},
        {"办事处在二楼", "ban4 shi4 chu4 zai4 er4 lou2"},
        {"我们正处在关键时期", "wo3 men0 zheng4 chu3 zai4 guan1 jian4 shi2 qi1"},
        {"他所处的环境", "ta1 suo2 chu3 de0 huan2 jing4"},
        {"我和同事处好关系", "wo3 he2 tong2 shi4 chu3 hao3 guan1 xi0"},
        {"他被处三年徒刑", "ta1 bei4 chu3 san1 nian2 tu2 xing2"},
        {"她很会为人处事", "ta1 hen3 hui4 wei2 ren2 chu3 shi4"},
        // 假
        {"假如", "jia3 ru2"},
        {"假装", "jia3 zhuang1"},
        {"暑假", "shu3 jia4"},
        {"请假", "qing3 jia4"},
        {"他明天请假", "ta1 ming2 tian1 qing3 jia4"},
        {"请了三天年假", "qing3 le0 san1 tian1 nian2 jia4"},
        {"这是我的假条", "zhe4 shi4 wo3 de0 jia4 tiao2"},
        {"他休完假就回来", "ta1 xiu1 wan2 jia4 jiu4 hui2 lai2"},
        {"我休了一周的假", "wo3 xiu1 le0 yi4 zhou1 de0 jia4"},
        // 名字 cut 假名|字, 起名|字: 字 after 名 is the name's zi0.
        {"他用了一个假名字", "ta1 yong4 le0 yi2 ge4 jia3 ming2 zi0"},
        {"给孩子起名字", "gei3 hai2 zi0 qi3 ming2 zi0"},
        // 还
        {"还有", "hai2 you3"},
        {"还书", "huan2 shu1"},
        {"记得还他钱", "ji4 de0 huan2 ta1 qian2"},
        {"他还没来", "ta1 hai2 mei2 lai2"},
        {"请还我书", "qing3 huan2 wo3 shu1"},
        {"他还他妈的不来", "ta1 hai2 ta1 ma1 de0 bu4 lai2"},
        // 为
        {"成为", "cheng2 wei2"},
        {"因为", "yin1 wei4"},
        {"为了", "wei4 le0"},
        {"大家称他为老师", "da4 jia1 cheng1 ta1 wei2 lao3 shi1"},
        {"他被任命为经理", "ta1 bei4 ren4 ming4 wei2 jing1 li3"},
        {"他被评为先进", "ta1 bei4 ping2 wei2 xian1 jin4"},
        {"我为你高兴", "wo3 wei4 ni3 gao1 xing4"},
        {"我们一言为定", "wo3 men0 yi4 yan2 wei2 ding4"},
        // Prepositions bind weakly: the word after them wins (对|手机, 向|上海).
        {"他对手机很熟悉", "ta1 dui4 shou3 ji1 hen3 shu2 xi1"},
        {"他的对手很强", "ta1 de0 dui4 shou3 hen3 qiang2"},
        {"他向上海出发", "ta1 xiang4 shang4 hai3 chu1 fa1"},
        {"我让步行的人先走", "wo3 rang4 bu4 xing2 de0 ren2 xian1 zou3"},
        {"离开会还有十分钟", "li2 kai1 hui4 hai2 you3 shi2 fen1 zhong1"},
        {"他离开了", "ta1 li2 kai1 le0"},
        {"我同学生们谈话", "wo3 tong2 xue2 sheng0 men0 tan2 hua4"},
        // Inner words keep their readings; 的 in words.
        {"音乐", "yin1 yue4"},
        {"音乐会", "yin1 yue4 hui4"},
        {"爱好者", "ai4 hao4 zhe3"},
        {"打的", "da3 di1"},
        {"的士", "di1 shi4"},
        {"我的", "wo3 de0"},
        {"我们打的去机场", "wo3 men0 da3 di1 qu4 ji1 chang3"},
        // Everyday words the word list lacked: 不一|样 was cut, 叶|子 read zi3.
        {"我们不一样", "wo3 men0 bu4 yi2 yang4"},
        {"叶子黄了", "ye4 zi0 huang2 le0"},
        // Potential complements: 得 de0.
        {"我看得见你", "wo3 kan4 de0 jian4 ni3"},
        // A final 子 or 儿 that keeps its tone; the suffix elsewhere.
        {"莲子", "lian2 zi3"},
        {"瓜子", "gua1 zi3"},
        {"棋子", "qi2 zi3"},
        {"孤儿", "gu1 er2"},
        {"桌子", "zhuo1 zi0"},
        // GB2312 characters keep their own readings.
        {"幺妹来了", "yao1 mei4 lai2 le0"},
        {"哪吒", "ne2 zha1"},
    };
    for (const Row &r : rows) {
        for (int annotations = 0; annotations <= 1; ++annotations) {
            RomConversion c = romConvertText(m_rom, r.text, annotations, 0);
            EXPECT_EQ(r.pinyin, syllables(c.out))
                << r.text << " (annotations " << annotations << "): " << c.out;
            EXPECT_EQ(0, c.errors & 16) << r.text << ": a rule without outcome";
        }
    }
}

}  // namespace
