// The Chinese word pipeline on pinyin read into the chart: letters to
// phones, voicing, word stress, tone sandhi and pitch codes, run word by
// word through the per-word driver as the word-level rules do.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <mandarin/engsyn.h>
#include <rules_chinese/pronunciation.h>
#include <rules_chinese/tones.h>
#include <rules_universal/structure_procs.h>
#include <rulix/chart.h>

#include "front_test_util.h"

#ifndef CHINESE_TESTDATA
#define CHINESE_TESTDATA "engine/rules/chinese/testdata"
#endif

namespace {

using univ_test::TextRig;

struct Syll {
    int tone, name, code;
};

// Pinyin built into words, with one intonation phrase over them all when
// a type is given, cut into syllables; words(...) sets word fields before
// run() sends each word through the driver.
struct Words : TextRig {
    int n;
    std::vector<RObj> starts, ends;  // the words' syncs
    explicit Words(const std::string &text, int phraseType = -1)
        : TextRig(text), n(static_cast<int>(text.size())) {
        RuleGlobals &gl = g();
        univ::setShort(gl.current_language, gl.lang_chinese.sval);
        range(0, n);
        EXPECT_EQ(build_words(rx, &a, &b), 0);
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::word); o;
             o = rxRightOf(rx, o, stm::word))
            if (!rxIsSync(o)) {
                starts.push_back(rxLeftOf(rx, o, stm::word));
                ends.push_back(rxRightOf(rx, o, stm::word));
            }
        if (phraseType >= 0 && !starts.empty()) {
            unsigned char bytes[8] = {1};
            TokenValue tv{bytes, vstmtbl[stm::inton_phr].fields[0].kind, 1};
            EXPECT_EQ(vins_tok(rx, stm::inton_phr, starts.front(), ends.back(), &tv), 1);
            RObj phr = rxRightOf(rx, starts.front(), stm::inton_phr);
            if (phr && !rxIsSync(phr))
                rulixPutField(stm::inton_phr, fld::inton_phr::type, TFLDS(phr), phraseType);
            univ::setPtr(rx, gl.sentence_last_word_end, ends.back());
        }
        univ::setPtr(rx, gl.chi_syll_start, at(0));
        univ::setPtr(rx, gl.word_end, at(n));
        univ::setPtr(rx, gl.tm_next2_end, at(n));
        EXPECT_EQ(engineRunEntry(rx, create_chi_syllables), 0);
    }
    ~Words() { univ::setPtr(rx, g().sentence_last_word_end, nullptr); }
    RObj word(size_t i) { return rxRightOf(rx, starts.at(i), stm::word); }
    void set(size_t i, int field, int value) {
        rulixPutField(stm::word, field, TFLDS(word(i)), value);
    }
    int get(size_t i, int field) { return rulixGetField(stm::word, field, TFLDS(word(i))); }
    void run() {
        for (size_t i = 0; i < starts.size(); i++) {
            univ::setPtr(rx, a, starts[i]);
            univ::setPtr(rx, b, ends[i]);
            EXPECT_EQ(chi_symbolic_rules(rx, &a, &b), 0);
        }
        char msg[256] = "";
        EXPECT_TRUE(chart_check(rx, msg, sizeof msg)) << msg;
    }
    // The phones between two syncs, names separated by blanks.
    std::string phones(RObj from = nullptr, RObj to = nullptr) {
        std::string out;
        if (!from) from = rx->chart->left_boundary;
        for (RObj o = from; o && o != to; o = rxRightOf(rx, o, stm::phone))
            if (!rxIsSync(o)) {
                if (!out.empty()) out += ' ';
                out += vstmtbl[stm::phone].fields[0].values[rulixGetField(stm::phone, 0, TFLDS(o))];
            }
        return out;
    }
    std::string wordPhones(size_t i) { return phones(starts.at(i), ends.at(i)); }
    // The voicing of the phones, in order: 1 voiced.
    std::vector<int> voiced() {
        std::vector<int> out;
        for (RObj o = rx->chart->left_boundary; o; o = rxRightOf(rx, o, stm::phone))
            if (!rxIsSync(o))
                out.push_back(rulixGetField(stm::phone, fld::phone::voicing, TFLDS(o)) ==
                              val::phone_voicing::voic);
        return out;
    }
    std::vector<Syll> sylls() {
        std::vector<Syll> out;
        const int s = stm::syllable;
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, s); o; o = rxRightOf(rx, o, s))
            if (!rxIsSync(o))
                out.push_back({rulixGetField(s, fld::syllable::tone, TFLDS(o)),
                               rulixGetField(s, fld::syllable::name, TFLDS(o)),
                               rulixGetField(s, fld::syllable::f0level, TFLDS(o))});
        return out;
    }
    std::vector<int> field(int which) {
        std::vector<int> out;
        for (const Syll &s : sylls())
            out.push_back(which == 0 ? s.tone : which == 1 ? s.name : s.code);
        return out;
    }
    std::vector<int> tones() { return field(0); }
    std::vector<int> names() { return field(1); }
    std::vector<int> codes() { return field(2); }
    // No letter of word i is left without a phone: the phone stream runs
    // from token to token across it.
    bool phonesCover(size_t i) {
        RObj o = starts.at(i);
        if (!rxMember(rx, o, stm::phone)) return false;
        while (o && o != ends.at(i)) {
            RObj next = rxRightOf(rx, o, stm::phone);
            if (!next || rxIsSync(next)) return false;
            o = rxRightOf(rx, next, stm::phone);
        }
        return o == ends.at(i);
    }
};

constexpr int kDot = val::inton_phr_type::u_dot;
constexpr int kComma = val::inton_phr_type::u_comma;
constexpr int kQuestion = val::inton_phr_type::u_qm;

// Every syllable with a vowel letter, with a tone digit, after a word of
// its own: one syllable, and the phones of the golden table.
TEST(PinyinPhones, EverySyllable) {
    std::ifstream in(CHINESE_TESTDATA "/syllable_phones.tsv");
    ASSERT_TRUE(in.good());
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        std::string syllable = line.substr(0, tab), expected = line.substr(tab + 1);
        std::string text = syllable + std::to_string(rows % 4 + 1);
        Words r("ma1 " + text);
        r.run();
        EXPECT_EQ(r.sylls().size(), 2u) << text;
        EXPECT_EQ(r.wordPhones(1), expected) << text;
        EXPECT_TRUE(r.phonesCover(1)) << text;
        rows++;
    }
    EXPECT_EQ(rows, 426);
    // ng has no vowel letter: no syllable, and so no word rules' syllable.
    Words ng("ma1 ng2");
    EXPECT_EQ(ng.sylls().size(), 1u);
}

TEST(PinyinPhones, LettersTakenTogetherDigitsAndTheErhua) {
    struct Case {
        const char *text, *phones;
        size_t syllables;
    } cases[] = {
        // c h, z h, s h: one literal over both letters, no h phone.
        {"chi1zhi2shi4", "_T _S _R _D _Z _R _S _R", 3},
        {"ci2zi4si1", "_t _s _c _d _z _c _s _c", 3},
        {"zhong1guo2", "_D _Z _U _G _g _w _o", 2},
        {"hao3", "_h _W", 1},
        // An n coda before the erhua has no phone; the vowel before it takes
        // the erhua's vowel.
        {"wan2r", "_w _a _r", 1},
        {"men2r", "_m _@ _r", 1},
        {"xin1r", "_x _I _r", 1},
        {"xing4r", "_x _I _G _r", 1},
        {"ge4r", "_g _V _r", 1},
        {"zi3r", "_d _z _@ _r", 1},
        {"gai4r", "_g _a _r", 1},
        {"hui4r", "_h _w _@ _r", 1},
        // An "er0" after a toned syllable joins it.
        {"hua4er0", "_h _w _a _r", 1},
        // A toned er is a syllable of its own.
        {"nuu3er2", "_n _Y _@ _r", 2},
        // y before u: the glide; u-umlaut spelled as one character.
        {"yu3", "_H _Y", 1},
        {"yue4", "_H _E", 1},
        {"yun2", "_H _Y _n", 1},
        {"yuan2", "_H _A _n", 1},
        {"n\xFC"
         "3",
         "_n _Y",
         1},
        // Without tone digits the same phones.
        {"nihao", "_n _i _h _W", 2},
    };
    for (const Case &c : cases) {
        Words r(std::string("ma1 ") + c.text);
        r.run();
        EXPECT_EQ(r.wordPhones(1), c.phones) << c.text;
        EXPECT_EQ(r.sylls().size(), c.syllables + 1) << c.text;
        EXPECT_TRUE(r.phonesCover(1)) << c.text;
    }
}

// Letters no syllable expects: the chart stays sound and each letter that
// makes no phone leaves none.
TEST(PinyinPhones, OddSpellingsKeepTheChartSound) {
    const char *texts[] = {"ng2",
                           "m2",
                           "x3",
                           "ssss4",
                           "nnnn",
                           "r0r0",
                           "uuuuue4",
                           "yyy1",
                           "0123",
                           "er",
                           "eer0",
                           "n0r",
                           "a0er0er0",
                           "hng",
                           "yu",
                           "ngng1"};
    for (const char *t : texts) {
        Words r(std::string("ma1 ") + t + " ma1", kDot);
        r.run();
        ASSERT_GE(r.starts.size(), 2u) << t;
        EXPECT_EQ(r.wordPhones(0), "_m _a") << t;
        EXPECT_EQ(r.wordPhones(r.starts.size() - 1), "_m _a") << t;
    }
}

TEST(PhoneAdjustments, UnaspiratedStopsBetweenSonorantsAreVoiced) {
    struct Case {
        const char *text;
        std::vector<int> voiced;
    } cases[] = {
        // A word-initial unaspirated stop after a vowel; an aspirated one not.
        {"ma1 ba1", {1, 1, 1, 1}},
        {"ma1 pa1", {1, 1, 0, 1}},
        {"ma1 da4", {1, 1, 1, 1}},
        {"ma1 gu1", {1, 1, 1, 1}},
        // After a nasal (not a sonorant here) and at the sentence start: kept.
        {"nan2 ba1", {1, 1, 1, 0, 1}},
        {"ba1 ma1", {0, 1, 1, 1}},
        // The stop of an affricate stands before its fricative: kept.
        {"ma1 zi4", {1, 1, 0, 0, 1}},
        {"ma1 ji1", {1, 1, 0, 0, 1}},
    };
    for (const Case &c : cases) {
        Words r(c.text);
        r.run();
        EXPECT_EQ(r.voiced(), c.voiced) << c.text;
    }
}

TEST(WordStress, PatternsByCountAndTheWordsOwn) {
    struct Case {
        const char *text;
        int pattern;  // the word's own (16 bits), 0 for none
        std::vector<int> names;
    } cases[] = {
        {"ni3hao3", 0, {3, 1}},
        {"ma0ma1", 0, {0, 1}},
        // Ending neutral: the syllables' own values.
        {"ma1ma0", 0, {1, 0}},
        {"yi1er4san1", 0, {2, 3, 1}},
        // Nine syllables: no default; the last toned syllable gets 0.
        {"yi1yi1yi1yi1yi1yi1yi1yi1yi1", 0, {1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"ni3hao3", 21, {2, 1}},
        // 212123 and 21212123 cut to 16 bits (15515 and -21541) are no
        // pattern: the defaults of six and eight syllables.
        {"yi1er4san1si4wu3liu4", 15515, {2, 3, 2, 3, 2, 1}},
        {"yi1er4san1si4wu3liu4qi1ba1", -21541, {2, 3, 2, 3, 2, 3, 2, 1}},
    };
    for (const Case &c : cases) {
        Words r(c.text, kDot);
        r.set(0, fld::word::str_patten, c.pattern);
        r.run();
        EXPECT_EQ(r.names(), c.names) << c.text << " " << c.pattern;
        EXPECT_EQ(r.g().dict_stress_pattern.value.l, 0);
    }
    // Object words: the first syllable stressed.
    Words obj("chi1fan4", kDot);
    obj.set(0, fld::word::subcat, val::word_subcat::vobjw);
    obj.run();
    EXPECT_EQ(obj.names(), (std::vector<int>{1, 0}));
}

TEST(WordStress, LevelsByCategoryAndNeighbours) {
    namespace C = val::word_category;
    namespace S = val::word_subcat;
    // wo3 shi4 lao3shi1 ta1 de0 ta1: pronouns, a copula, a noun before de.
    Words r("wo3 shi4 lao3shi1 ta1 de0 ta1", kDot);
    int cat[] = {C::pro, C::verb, C::noun, C::pro, C::par, C::pro};
    for (size_t i = 0; i < 6; i++) r.set(i, fld::word::category, cat[i]);
    r.set(1, fld::word::subcat, S::be);
    r.set(4, fld::word::subcat, S::de);
    r.set(5, fld::word::annot, val::word_annot::str);
    r.set(5, fld::word::stress_level, 3);
    r.run();
    std::vector<int> levels;
    for (size_t i = 0; i < 6; i++) levels.push_back(r.get(i, fld::word::stress_level));
    // The pronoun at the phrase start 2; the copula before a noun 2; the
    // noun before de 2; "ta1" inside the phrase 0; the particle 0; the
    // annotated word keeps its level.
    EXPECT_EQ(levels, (std::vector<int>{2, 2, 2, 0, 0, 3}));
    // The copula inside the phrase is unstressed and neutral.
    std::vector<Syll> s = r.sylls();
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[1].name, 0);
    EXPECT_EQ(s[1].tone, 0);
}

TEST(WordStress, DecimalPointAndThousands) {
    Words pct("bai3fen1zhi1", kDot);
    univ::setShort(pct.g().chi_decimal_point_seen, 1);
    pct.run();
    EXPECT_EQ(pct.names(), (std::vector<int>{2, 0, 2}));
    univ::setShort(pct.g().chi_decimal_point_seen, 0);
    Words k("yi1qian1 ling2 wu3", kDot);
    k.run();
    EXPECT_EQ(k.names(), (std::vector<int>{3, 3, 1, 1}));
}

TEST(ToneSandhi, ThirdTones) {
    struct Case {
        const char *text;
        int type;
        std::vector<int> tones, codes;
    } cases[] = {
        {"ni3hao3", kDot, {2, 3}, {15, 202}},
        {"ni3hao3", kComma, {2, 3}, {15, 210}},
        {"ni3hao3", kQuestion, {2, 3}, {15, 104}},
        // Three in one word: 2, 2, 3.
        {"zhan3lan3guan3 da4", kDot, {2, 2, 3, 4}, {204, 224, 210, 50}},
        // Before the next word's third tone; closing a phrase.
        {"hen3 hao3", kDot, {3, 3}, {202, 202}},
        {"ma1 hao3", kDot, {1, 3}, {55, 202}},
        {"kan4hao3", kDot, {4, 3}, {51, 302}},
        {"kan4 hao3", kDot, {4, 3}, {50, 202}},
        // The whole sentence one syllable.
        {"hao3", -1, {3}, {203}},
    };
    for (const Case &c : cases) {
        Words r(c.text, c.type);
        r.run();
        EXPECT_EQ(r.tones(), c.tones) << c.text << " " << c.type;
        EXPECT_EQ(r.codes(), c.codes) << c.text << " " << c.type;
    }
    Words adv("hen3 hao3", kDot);
    adv.set(0, fld::word::category, val::word_category::adv);
    adv.run();
    EXPECT_EQ(adv.tones(), (std::vector<int>{2, 3}));
    EXPECT_EQ(adv.codes(), (std::vector<int>{25, 202}));
}

TEST(ToneSandhi, NeutralFirstSecondAndFourthTones) {
    struct Case {
        const char *text;
        int type;
        std::vector<int> codes;
    } cases[] = {
        {"ma1ma0", kDot, {55, 53}},
        // After 114 the neutral tone falls to 41; ending the sentence's last
        // word it falls from 5.
        {"peng2you0 lai2", kDot, {114, 41, 114}},
        {"lai2 peng2you0", kDot, {114, 224, 52}},
        {"lai2", kQuestion, {115}},
        {"hao3ma0", kDot, {210, 33}},
        {"xie4xie0", kDot, {50, 30}},
        {"zai4 jian4", kDot, {51, 50}},
        {"kan4 kan4 shu1", kDot, {51, 50}},
        {"kan4shu1", kDot, {52, 55}},
    };
    for (const Case &c : cases) {
        Words r(c.text, c.type);
        r.run();
        std::vector<int> codes = r.codes();
        codes.resize(c.codes.size());
        EXPECT_EQ(codes, c.codes) << c.text;
    }
    // A fourth tone after a fourth tone in a word of level 0 ends at 30.
    Words low("zai4jian4 qu4", kDot);
    low.set(0, fld::word::category, val::word_category::par);
    low.run();
    EXPECT_EQ(low.codes(), (std::vector<int>{51, 30, 50}));
    // A particle: ma0 rises, a0 dips; ne0 closing a question falls low.
    Words ma("hao3 ma0", kQuestion);
    ma.set(1, fld::word::category, val::word_category::par);
    ma.run();
    EXPECT_EQ(ma.codes()[1], 35);
    Words ne("ni3 ne0", kQuestion);
    ne.run();
    EXPECT_EQ(ne.codes()[1], 10);
}

TEST(ToneSandhi, ThirdToneWordsWithANeutralSecond) {
    Words r("jie3jie0 lai2", kDot);
    r.run();
    EXPECT_EQ(r.codes(), (std::vector<int>{113, 21, 114}));
    Words numb("jie3jie0 lai2", kDot);
    numb.set(0, fld::word::category, val::word_category::numb);
    numb.run();
    EXPECT_EQ(numb.codes(), (std::vector<int>{210, 33, 114}));
    Words other("ni3men0 lai2", kDot);
    other.run();
    EXPECT_EQ(other.codes(), (std::vector<int>{210, 33, 114}));
}

TEST(ToneSandhi, ToneLevels) {
    TextRig r("x");
    struct Case {
        int code, first, middle, last;
    } cases[] = {{214, 2, 1, 4}, {53, 5, 9, 3}, {7, 0, 9, 7}, {100, 1, 0, 0}, {0, 0, 9, 0}};
    for (const Case &c : cases) {
        VarStruct code{}, f{}, m{}, l{};
        for (VarStruct *v : {&code, &f, &m, &l}) v->kind = VK_SHORT;
        code.sval = static_cast<int16_t>(c.code);
        m.sval = 9;  // a middle the code does not give stays
        EXPECT_EQ(get_tone_level(r.rx, &code, &f, &m, &l), 0);
        EXPECT_EQ(f.sval, c.first) << c.code;
        EXPECT_EQ(m.sval, c.middle) << c.code;
        EXPECT_EQ(l.sval, c.last) << c.code;
    }
}

TEST(WordPipeline, NiHaoZhongGuo) {
    Words r("ni3hao3 zhong1guo2", kDot);
    r.run();
    EXPECT_EQ(r.tones(), (std::vector<int>{2, 3, 1, 2}));
    EXPECT_EQ(r.phones(), "_n _i _h _W _D _Z _U _G _g _w _o");
}

}  // namespace
