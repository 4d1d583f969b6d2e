// The linguistic-structure utilities and word building on text read into
// inp (the normaliser does nothing), called as the rules call them.
#include <gtest/gtest.h>

#include <mandarin/engsyn.h>
#include <rules_chinese/procedures.h>
#include <rules_universal/structure_procs.h>

#include "front_test_util.h"

namespace {

using univ_test::TextRig;

VarStruct shortVar(int v) {
    VarStruct x{};
    x.kind = VK_SHORT;
    x.sval = static_cast<int16_t>(v);
    return x;
}
VarStruct longVar(int32_t v) {
    VarStruct x{};
    x.kind = VK_LONG;
    x.value.l = v;
    return x;
}

TEST(RuleUtils, DigitStrings) {
    TextRig r("70000 407");
    r.range(0, 5);
    VarStruct n = shortVar(0), big = longVar(0);
    EXPECT_EQ(string_to_short(r.rx, &r.a, &r.b, &n), 0);
    EXPECT_EQ(n.sval, 4464);  // 70000 wraps in 16 bits
    EXPECT_EQ(string_to_number(r.rx, &r.a, &r.b, &big), 0);
    EXPECT_EQ(big.value.l, 70000);
    r.range(6, 9);
    EXPECT_EQ(string_to_short(r.rx, &r.a, &r.b, &n), 0);
    EXPECT_EQ(n.sval, 407);
    r.range(2, 2);
    EXPECT_EQ(string_to_short(r.rx, &r.a, &r.b, &n), 0);
    EXPECT_EQ(n.sval, 0);
    // A start right of the end: the digits read until the cursor cannot move.
    r.range(3, 1);
    EXPECT_EQ(string_to_short(r.rx, &r.a, &r.b, &n), 0);
    EXPECT_EQ(n.sval, 7);
    // No character left of the first position: not a digit.
    r.range(0, 0);
    EXPECT_EQ(token_to_digit(r.rx, &r.a, &n), 94);
    r.range(1, 1);
    EXPECT_EQ(token_to_digit(r.rx, &r.a, &n), 0);
    EXPECT_EQ(n.sval, 7);
}

TEST(RuleUtils, Arithmetic) {
    TextRig r("x");
    struct Case {
        int32_t n, rest, digit;
    } cases[] = {{1234, 123, 4}, {-17, -1, -7}, {0, 0, 0}, {9, 0, 9}};
    for (const Case &c : cases) {
        VarStruct n = longVar(c.n), d = longVar(99);
        EXPECT_EQ(strip_last_digit(r.rx, &n, &d), 0);
        EXPECT_EQ(n.value.l, c.rest) << c.n;
        EXPECT_EQ(d.value.l, c.digit) << c.n;
    }
    VarStruct a = longVar(-23), zero = longVar(0), res = longVar(1);
    EXPECT_EQ(modulus(r.rx, &a, &zero, &res), 0);
    EXPECT_EQ(res.value.l, -23);  // by 0: A itself
    VarStruct x = shortVar(-32768), ax = shortVar(0);
    EXPECT_EQ(absval(r.rx, &x, &ax), 0);
    EXPECT_EQ(ax.sval, -32768);
    x = shortVar(-5);
    EXPECT_EQ(absval(r.rx, &x, &ax), 0);
    EXPECT_EQ(ax.sval, 5);
}

TEST(Predicates, CountsAndComparisons) {
    TextRig r("abc abd Abc");
    VarStruct n = shortVar(5);
    r.range(0, 3);
    EXPECT_EQ(count_chars(r.rx, &r.a, &r.b, &n), 0);
    EXPECT_EQ(n.sval, 3);
    r.range(2, 2);
    EXPECT_EQ(count_chars(r.rx, &r.a, &r.b, &n), 0);
    EXPECT_EQ(n.sval, 0);
    // same_inp: equal names in order and number.
    VarStruct a2{}, b2{};
    univ::setPtr(r.rx, a2, r.at(4));
    univ::setPtr(r.rx, b2, r.at(7));
    r.range(0, 3);
    EXPECT_EQ(same_inp(r.rx, &r.a, &r.b, &a2, &b2), 94);
    univ::setPtr(r.rx, b2, r.at(6));
    r.range(0, 2);
    EXPECT_EQ(same_inp(r.rx, &r.a, &r.b, &a2, &b2), 0);
    r.range(0, 3);
    EXPECT_EQ(same_inp(r.rx, &r.a, &r.b, &a2, &b2), 94);  // second stretch shorter
    r.range(1, 1);
    EXPECT_EQ(same_inp(r.rx, &r.a, &r.b, &a2, &b2), 94);  // first stretch empty
    univ::setPtr(r.rx, a2, nullptr);
    univ::setPtr(r.rx, b2, nullptr);
    // Without words the count is 0, never negative.
    r.range(9, 2);
    n = shortVar(7);
    EXPECT_EQ(num_words_in_range(r.rx, &r.a, &r.b, &n), 0);
    EXPECT_GE(n.sval, 0);
}

TEST(ChartEdits, RefusedDeletionAndSeparator) {
    TextRig r("ab");
    std::string before = univ_test::inpText(r.rx);
    r.range(1, 1);
    EXPECT_EQ(delete_inp_from_left(r.rx, &r.a, &r.b), 94);
    EXPECT_EQ(univ_test::inpText(r.rx), before);
    // Nothing at the very start; one between the letters; none beside it.
    r.range(0, 0);
    EXPECT_EQ(insert_space(r.rx, &r.a), 0);
    EXPECT_EQ(univ_test::inpText(r.rx), before);
    r.range(1, 1);
    EXPECT_EQ(insert_space(r.rx, &r.a), 0);
    std::string once = univ_test::inpText(r.rx);
    EXPECT_NE(once, before);
    r.range(1, 1);
    EXPECT_EQ(insert_space(r.rx, &r.a), 0);
    r.range(2, 2);
    EXPECT_EQ(insert_space(r.rx, &r.a), 0);
    EXPECT_EQ(univ_test::inpText(r.rx), once);
}

// The words of the chart: their first and last character positions.
std::vector<int> wordNames(Rulix_This_Struct *rx) {
    std::vector<int> out;
    for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::word); o;
         o = rxRightOf(rx, o, stm::word))
        if (!rxIsSync(o)) out.push_back(rulixGetField(stm::word, fld::word::name, TFLDS(o)));
    return out;
}

TEST(WordBuilding, PinyinWordsAndTheirNumbers) {
    {
        TextRig r("ni3hao3");
        univ::setShort(r.g().current_language, r.g().lang_chinese.sval);
        r.range(0, 7);
        EXPECT_EQ(build_words(r.rx, &r.a, &r.b), 0);
        EXPECT_EQ(wordNames(r.rx), (std::vector<int>{1}));
        // One word over all seven characters.
        VarStruct n = shortVar(0);
        EXPECT_EQ(num_words_in_range(r.rx, &r.a, &r.b, &n), 0);
        EXPECT_EQ(n.sval, 1);
    }
    {
        TextRig r("ni33 ma1");
        univ::setShort(r.g().current_language, r.g().lang_chinese.sval);
        r.range(0, 8);
        EXPECT_EQ(build_words(r.rx, &r.a, &r.b), 0);
        EXPECT_EQ(wordNames(r.rx), (std::vector<int>{1, 2}));
        // The first word ends after the first 3.
        r.range(0, 3);
        VarStruct k = shortVar(0);
        EXPECT_EQ(num_words_in_range(r.rx, &r.a, &r.b, &k), 0);
        EXPECT_EQ(k.sval, 1);
    }
}

}  // namespace

namespace {

struct Syll {
    int tone, name;
    bool operator==(const Syll &o) const { return tone == o.tone && name == o.name; }
};
std::ostream &operator<<(std::ostream &o, const Syll &s) {
    return o << "(" << s.tone << "," << s.name << ")";
}

// Pinyin read into inp, built into words and cut into syllables as the
// text module does, the word pipeline after it not built yet.
std::vector<Syll> chineseSyllables(const std::string &text, int *words = nullptr) {
    TextRig r(text);
    RuleGlobals &g = r.g();
    univ::setShort(g.current_language, g.lang_chinese.sval);
    int n = static_cast<int>(text.size());
    r.range(0, n);
    EXPECT_EQ(build_words(r.rx, &r.a, &r.b), 0);
    if (words) *words = static_cast<int>(wordNames(r.rx).size());
    univ::setPtr(r.rx, g.chi_syll_start, r.at(0));
    univ::setPtr(r.rx, g.word_end, r.at(n));
    univ::setPtr(r.rx, g.tm_next2_end, r.at(n));
    EXPECT_EQ(engineRunEntry(r.rx, create_chi_syllables), 0);
    std::vector<Syll> out;
    const int s = stm::syllable;
    for (RObj o = rxRightOf(r.rx, r.rx->chart->left_boundary, s); o; o = rxRightOf(r.rx, o, s))
        if (!rxIsSync(o))
            out.push_back({rulixGetField(s, fld::syllable::tone, TFLDS(o)),
                           rulixGetField(s, fld::syllable::name, TFLDS(o))});
    return out;
}

TEST(ChineseSyllables, PinyinWithTonesAndWithout) {
    int words = 0;
    EXPECT_EQ(chineseSyllables("ni3hao3 zhong1guo2", &words),
              (std::vector<Syll>{{3, 1}, {3, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(words, 2);
    // No tone digits: toneless syllables; a neutral 0 closes its syllable.
    EXPECT_EQ(chineseSyllables("nihao"), (std::vector<Syll>{{0, 0}, {0, 0}}));
    EXPECT_EQ(chineseSyllables("ma1ma0"), (std::vector<Syll>{{1, 1}, {0, 0}}));
    // u-umlaut written uu, erhua after the tone digit, the nasal codas.
    EXPECT_EQ(chineseSyllables("nuue4 hua4r xiong2"),
              (std::vector<Syll>{{4, 1}, {4, 1}, {2, 1}}));
}

}  // namespace
