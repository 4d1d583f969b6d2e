// Phonetic notation in text: the pinyin rewrite, English notation through a
// phone target that makes one phone per letter (the English rules are not
// in this module), and the rejections, which leave the text as it was.
#include <gtest/gtest.h>

#include <cstring>

#include <mandarin/engsyn.h>
#include <rules_universal/structure_procs.h>

#include <rulix/rulekit_anno.h>

#include "front_test_util.h"

namespace {

using univ_test::shortVar;

using univ_test::TextRig;

// The characters between two positions (the phone name of a letter, or of
// a quoted name).
std::string charsBetween(Rulix_This_Struct *rx, RObj a, RObj b) {
    return univ_test::inpBetween(rx, a, b, true);
}

// The English phone target of the test: the characters name one phone.
int onePhonePerLetter(Rulix_This_Struct *rx, VarStruct *const *args) {
    RObj a = univ::ptrOf(*args[0]), b = univ::ptrOf(*args[1]);
    const std::string name = charsBetween(rx, a, b);
    const int code = chartValueIndex(stm::phone, 0, name.c_str());
    if (name.empty() || code <= 0) return 94;
    unsigned char bytes[8] = {static_cast<unsigned char>(code)};
    TokenValue tv{bytes, VK_SYM8, 1};
    vdef_proj(rx, a, stm::phone);
    vdef_proj(rx, b, stm::phone);
    return vins_tok(rx, stm::phone, a, b, &tv) == 1 ? 0 : 94;
}

struct Notation : TextRig {
    VarStruct q{}, source;
    explicit Notation(const std::string &text, bool english = true, int src = 0)
        : TextRig(text), source(shortVar(src)) {
        if (english) plugins.hook[hook::insert_spr_phone].eng = onePhonePerLetter;
        range(0, 0);
    }
    ~Notation() { univ::setPtr(rx, q, nullptr); }
    int read() {
        univ::setPtr(rx, q, univ::ptrOf(a));
        int r = handle_SPR(rx, &a, &q, &source);
        char msg[256] = "";
        EXPECT_TRUE(chart_check(rx, msg, sizeof msg)) << msg;
        return r;
    }
    // Each phone of the chart with its stress.
    std::vector<std::pair<std::string, int>> phones() { return phonesWith(fld::phone::stress); }
    int morphs(int *assigned = nullptr) {
        int n = 0;
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::morph); o;
             o = rxRightOf(rx, o, stm::morph))
            if (!rxIsSync(o)) {
                n++;
                if (assigned)
                    *assigned = rulixGetField(stm::morph, fld::morph::phonesAssigned, TFLDS(o));
            }
        return n;
    }
    int language() { return g().current_language.sval; }
    int wordField(int f) {
        int out = -1;
        rk::Proc p(rx, {});
        rk::Short v(p);
        p.run(rk::action(rk::get_field(v, g().word_vals.ptr(), f),
                         rk::run([&] { out = v.v()->sval; }),
                         rk::succeed()));
        return out;
    }
};

using Phones = std::vector<std::pair<std::string, int>>;

// A Chinese-word stretch goes back into the text as plain pinyin, read
// again from where the opening stood.
TEST(PhoneticInput, PinyinIsRewrittenForTheChineseRules) {
    struct Case {
        const char *text, *pinyin;
    } cases[] = {
        {"`[+.ni3.hao3]", "ni3hao3_"},
        // No digit for tone 0: the default marker keeps the syllable
        // toneless, at the end and before the next syllable.
        {"`[+.ma1.ma]", "ma1ma0_"},
        {"`[+.xie4.xie.ni3]", "xie4xie0ni3_"},
        // u-umlaut as the phonetic output writes it, and as typed with v.
        {"`[+.lu:4]", "luu4_"},
        {"`[+.nv:3.U:e]", "nuu3UUe0_"},
        // Anything but letters and digits goes; text after the bracket stays
        // (the blank is the reader's separator).
        {"`[+.zhong1,guo2] x", "zhong1guo2__x"},
    };
    for (const Case &c : cases) {
        Notation r(c.text, false);
        EXPECT_EQ(r.read(), 0) << c.text;
        EXPECT_TRUE(univ::samePosition(r.rx, univ::ptrOf(r.q), univ::ptrOf(r.a))) << c.text;
        EXPECT_EQ(univ_test::inpText(r.rx), c.pinyin) << c.text;
        EXPECT_EQ(r.language(), r.g().lang_chinese.sval);
        EXPECT_TRUE(r.phones().empty());
    }
}

TEST(PhoneticInput, EnglishNotationBecomesOneWordOfPhones) {
    struct Case {
        const char *text;
        Phones phones;
    } cases[] = {
        {"`[k1at]", {{"k", 0}, {"a", 1}, {"t", 0}}},
        // A lone vowel without a digit takes stress 1; with one it keeps it.
        {"`[kat]", {{"k", 0}, {"a", 1}, {"t", 0}}},
        {"`[k2at]", {{"k", 0}, {"a", 2}, {"t", 0}}},
        // Two vowels need a 1 among them.
        {"`[b0a t1o]", {{"b", 0}, {"a", 0}, {"t", 0}, {"o", 1}}},
        // A quoted name of several characters is one phone.
        {"`[b1'Aa'n]", {{"b", 0}, {"Aa", 1}, {"n", 0}}},
        // The phonetic output's dot before each syllable separates, as a
        // blank does: printed notation reads back.
        {"`[.1hE.0lo]", {{"h", 0}, {"E", 1}, {"l", 0}, {"o", 0}}},
        {"`[.0ba.1to]", {{"b", 0}, {"a", 0}, {"t", 0}, {"o", 1}}},
    };
    for (const Case &c : cases) {
        Notation r(c.text);
        EXPECT_EQ(r.read(), 0) << c.text;
        EXPECT_EQ(r.phones(), c.phones) << c.text;
        int assigned = 0;
        EXPECT_EQ(r.morphs(&assigned), 1) << c.text;
        EXPECT_EQ(assigned, val::morph_phonesAssigned::spr);
        EXPECT_EQ(r.language(), r.g().lang_english.sval);
        EXPECT_EQ(r.g().spr_input_word.sval, 1);
        EXPECT_EQ(r.wordField(fld::word::forgn), val::word_forgn::yes);
        // Q after the closing bracket: nothing of the stretch is left to read.
        EXPECT_EQ(charsBetween(r.rx, univ::ptrOf(r.q), univ::ptrOf(r.g().input_end_ptr)), "")
            << c.text;
    }
}

// Rejected notation: the procedure fails, its phones are gone, the text is
// as it was for the caller to read, and Chinese is current again.
TEST(PhoneticInput, RejectedNotationLeavesTheText) {
    const char *cases[] = {
        "`[]",         // not phonetic input
        "`[k1at",      // no closing bracket
        "`[k3at]",     // stress above 2
        "`[b1'Aa n]",  // unclosed quote
        "`[bt]",       // no vowel
        "`[b0a t2o]",  // two vowels, no 1
        "`[k1aq]",     // a character the phone target refuses
        "`[k1at]x",    // text that goes on after the bracket
    };
    for (const char *text : cases) {
        Notation r(text);
        const std::string before = univ_test::inpText(r.rx);
        EXPECT_EQ(r.read(), 94) << text;
        EXPECT_EQ(univ_test::inpText(r.rx), before) << text;
        EXPECT_TRUE(r.phones().empty()) << text;
        EXPECT_EQ(r.morphs(), 0) << text;
        EXPECT_EQ(r.language(), r.g().lang_chinese.sval) << text;
    }
    // Without an English phone target every English notation is refused.
    Notation none("`[k1at]", false);
    none.plugins.hook[hook::insert_spr_phone].eng = nullptr;
    EXPECT_EQ(none.read(), 94);
    EXPECT_EQ(none.language(), none.g().lang_chinese.sval);
}

// A translation of the user dictionary needs no word end after it.
TEST(PhoneticInput, DictionaryTranslationSkipsTheWordEndTest) {
    Notation r("`[k1at]x", true, 1);
    EXPECT_EQ(r.read(), 0);
    EXPECT_EQ(r.phones(), (Phones{{"k", 0}, {"a", 1}, {"t", 0}}));
}

TEST(PhoneticInput, QuotePairs) {
    struct Case {
        const char *text;
        int result;
        const char *name;  // between the quotes when found
    } cases[] = {{"'ng'x", 0, "ng"}, {"x'y'", 0, ""}, {"'ng", 94, ""}, {"''x'", 0, "'x"}};
    for (const Case &c : cases) {
        TextRig r(c.text);
        r.range(0, 1);
        VarStruct d{};
        univ::setPtr(r.rx, d, univ::ptrOf(r.b));
        EXPECT_EQ(find_pair_of_single_quotes(r.rx, &r.a, &r.b, &d), c.result) << c.text;
        if (c.result == 0 && *c.name) {
            EXPECT_EQ(charsBetween(r.rx, univ::ptrOf(r.a), univ::ptrOf(r.b)), c.name) << c.text;
        }
        univ::setPtr(r.rx, d, nullptr);
    }
}

// The stress of phonetic input goes from each syllable's first vowel to
// the syllable: a lone syllable of stress 1 keeps its value, a lone one
// otherwise takes the stress, several take a stress above 0 only. The
// count is the English word's (syll_count); the phrase's syllable_count,
// set here to the other count, is not read.
TEST(PhoneticInput, UserStressToSyllables) {
    struct Case {
        int count;
        std::vector<int> stresses, names;
    } cases[] = {
        {1, {1}, {9}},
        {1, {2}, {2}},
        {1, {0}, {0}},
        {0, {-1}, {-1}},
        {2, {2, 0}, {2, 9}},
        {2, {1, -1}, {1, 9}},
    };
    for (const Case &c : cases) {
        // "b" + vowel per syllable: consonant then vowel phones.
        std::string text;
        for (size_t i = 0; i < c.stresses.size(); i++) text += "ba";
        TextRig r(text);
        const int n = static_cast<int>(text.size());
        for (int i = 0; i < n; i++) {
            unsigned char bytes[8] = {
                static_cast<unsigned char>(chartValueIndex(stm::phone, 0, i % 2 ? "a" : "b"))};
            TokenValue tv{bytes, VK_SYM8, 1};
            vdef_proj(r.rx, r.at(i), stm::phone);
            vdef_proj(r.rx, r.at(i + 1), stm::phone);
            ASSERT_EQ(vins_tok(r.rx, stm::phone, r.at(i), r.at(i + 1), &tv), 1);
            RObj o = rxRightOf(r.rx, r.at(i), stm::phone);
            if (i % 2) rulixPutField(stm::phone, fld::phone::stress, TFLDS(o), c.stresses[i / 2]);
        }
        for (int i = 0; i < n; i += 2) {
            unsigned char bytes[8] = {9, 0};
            TokenValue tv{bytes, VK_SHORT, 2};
            vdef_proj(r.rx, r.at(i), stm::syllable);
            vdef_proj(r.rx, r.at(i + 2), stm::syllable);
            ASSERT_EQ(vins_tok(r.rx, stm::syllable, r.at(i), r.at(i + 2), &tv), 1);
        }
        univ::setShort(r.g().syll_count, c.count);
        univ::setShort(r.g().syllable_count, c.count == 1 ? 2 : 1);
        r.range(0, n);
        EXPECT_EQ(assign_user_stress(r.rx, &r.a, &r.b), 0);
        std::vector<int> names;
        for (RObj o = rxRightOf(r.rx, r.rx->chart->left_boundary, stm::syllable); o;
             o = rxRightOf(r.rx, o, stm::syllable))
            if (!rxIsSync(o))
                names.push_back(rulixGetField(stm::syllable, fld::syllable::name, TFLDS(o)));
        EXPECT_EQ(names, c.names) << c.count << " " << c.stresses[0];
    }
}

}  // namespace
