// The linguistic-structure utilities and word building on text read into
// inp (the normaliser does nothing), called as the rules call them.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include <mandarin/engsyn.h>
#include <rules_chinese/pronunciation.h>
#include <rules_universal/structure_procs.h>

#include "front_test_util.h"

namespace {

using univ_test::shortVar;

using univ_test::TextRig;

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

TEST(RuleUtils, CopyString) {
    TextRig r("ab cd");
    std::string before = univ_test::inpText(r.rx);
    VarStruct to_start{}, to_end{};
    univ::setPtr(r.rx, to_start, nullptr);
    univ::setPtr(r.rx, to_end, r.at(3));
    // Nothing to copy: TO_START comes back as it was.
    r.range(1, 1);
    EXPECT_EQ(copy_string(r.rx, &r.a, &r.b, &to_start, &to_end), 0);
    EXPECT_EQ(univ::ptrOf(to_start), nullptr);
    EXPECT_EQ(univ_test::inpText(r.rx), before);
    // "ab" copied in order in front of "cd"; TO_START before the copy.
    r.range(0, 2);
    EXPECT_EQ(copy_string(r.rx, &r.a, &r.b, &to_start, &to_end), 0);
    std::string after = univ_test::inpText(r.rx);
    EXPECT_EQ(after, "ab_abcd");
    VarStruct n{};
    n.kind = VK_SHORT;
    EXPECT_EQ(count_chars(r.rx, &to_start, &to_end, &n), 0);
    EXPECT_EQ(n.sval, 2);
    univ::setPtr(r.rx, to_start, nullptr);
    univ::setPtr(r.rx, to_end, nullptr);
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
struct Pinyin : TextRig {
    int n;
    explicit Pinyin(const std::string &text, bool phrase = false)
        : TextRig(text), n(static_cast<int>(text.size())) {
        RuleGlobals &gl = g();
        univ::setShort(gl.current_language, gl.lang_chinese.sval);
        range(0, n);
        EXPECT_EQ(build_words(rx, &a, &b), 0);
        // One phrase over the text: its syllable count is kept there.
        if (phrase) {
            RObj first = nullptr, last = nullptr;
            for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::word); o;
                 o = rxRightOf(rx, o, stm::word))
                if (!rxIsSync(o)) {
                    if (!first) first = rxLeftOf(rx, o, stm::word);
                    last = rxRightOf(rx, o, stm::word);
                }
            EXPECT_TRUE(first && last && token(stm::inton_phr, first, last, 1));
        }
        univ::setPtr(rx, gl.chi_syll_start, at(0));
        univ::setPtr(rx, gl.word_end, at(n));
        univ::setPtr(rx, gl.tm_next2_end, at(n));
        EXPECT_EQ(engineRunEntry(rx, create_chi_syllables), 0);
    }
    bool token(int s, RObj x, RObj y, int name) {
        unsigned char bytes[8] = {};
        int16_t k = vstmtbl[s].fields[0].kind;
        if (k == VK_SYM8)
            bytes[0] = static_cast<uint8_t>(name);
        else {
            int16_t v = static_cast<int16_t>(name);
            std::memcpy(bytes, &v, 2);
        }
        TokenValue tv{bytes, k, 1};
        return vins_tok(rx, s, x, y, &tv) == 1;
    }
    std::vector<Syll> sylls() {
        std::vector<Syll> out;
        const int s = stm::syllable;
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, s); o; o = rxRightOf(rx, o, s))
            if (!rxIsSync(o))
                out.push_back({rulixGetField(s, fld::syllable::tone, TFLDS(o)),
                               rulixGetField(s, fld::syllable::name, TFLDS(o))});
        return out;
    }
    RObj firstToken(int s) {
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, s); o; o = rxRightOf(rx, o, s))
            if (!rxIsSync(o)) return o;
        return nullptr;
    }
};

std::vector<Syll> chineseSyllables(const std::string &text, int *words = nullptr) {
    Pinyin r(text);
    if (words) *words = static_cast<int>(wordNames(r.rx).size());
    return r.sylls();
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
    EXPECT_EQ(chineseSyllables("nuue4 hua4r xiong2"), (std::vector<Syll>{{4, 1}, {4, 1}, {2, 1}}));
}

// The estimate of a stretch, and the Chinese counts, cover the words of
// that stretch, not every word up to the last of the chart.
TEST(ChineseSyllables, TheEstimateStopsAtTheStretchsEnd) {
    Pinyin r("ni3hao3 zhong1guo2 ren2");
    univ::setShort(r.g().current_language, r.g().lang_english.sval);
    // Every word's count first, so that a walk past the end has counts to add.
    r.range(0, r.n);
    VarStruct all = shortVar(0);
    EXPECT_EQ(estimate_numsylls(r.rx, &r.a, &r.b, &all), 0);
    for (const auto &[from, to, want] : {std::tuple{0, 7, 2}, {8, 18, 2}, {0, 18, 4}, {0, 23, 5}}) {
        SCOPED_TRACE(std::to_string(from) + ".." + std::to_string(to));
        r.range(from, to);
        for (auto count : {estimate_nsylls, estimate_numsylls, num_sylls_in_range}) {
            VarStruct n = shortVar(0);
            EXPECT_EQ(count(r.rx, &r.a, &r.b, &n), 0);
            EXPECT_EQ(n.sval, want);
        }
    }
}

// A foreign word's tones are raised on its own syllables only.
TEST(ChineseSyllables, TheForeignToneStopsAtTheWordsEnd) {
    Pinyin r("ni3hao3 zhong1guo2 ren2");
    r.range(8, 18);
    EXPECT_EQ(add_tone_to_foreign_word(r.rx, &r.a, &r.b), 0);
    EXPECT_EQ(r.sylls(), (std::vector<Syll>{{3, 1}, {3, 1}, {1, 1}, {1, 1}, {2, 1}}));
}

TEST(ChineseSyllables, EachPhraseKnowsItsCountAndWordsTheirs) {
    Pinyin r("ni3hao3 zhong1guo2", true);
    RObj phr = r.firstToken(stm::inton_phr);
    ASSERT_NE(phr, nullptr);
    EXPECT_EQ(rulixGetField(stm::inton_phr, fld::inton_phr::syll_num, TFLDS(phr)), 4);
    EXPECT_EQ(r.g().syllable_count.sval, 0);
    // The words' estimates: one tone digit per syllable; a count already
    // there is kept.
    RObj w = r.firstToken(stm::word);
    ASSERT_NE(w, nullptr);
    rulixPutField(stm::word, fld::word::sylls, TFLDS(w), 5);
    r.range(0, r.n);
    VarStruct n = shortVar(0);
    EXPECT_EQ(estimate_numsylls(r.rx, &r.a, &r.b, &n), 0);
    EXPECT_EQ(n.sval, 7);
    EXPECT_EQ(num_sylls_in_range(r.rx, &r.a, &r.b, &n), 0);
    EXPECT_EQ(n.sval, 7);
    // A plain pinyin word is not foreign.
    EXPECT_EQ(rulixGetField(stm::word, fld::word::forgn, TFLDS(w)), val::word_forgn::not_yes);
}

// A word of phonetic input, one vowel per character: each vowel's stress
// value holds the tone in its tens and the stress digit in its units.
std::vector<Syll> phoneticSyllables(const std::vector<int> &stresses) {
    const int n = static_cast<int>(stresses.size());
    TextRig r(std::string(stresses.size(), 'x'));
    RuleGlobals &g = r.g();
    univ::setShort(g.current_language, g.lang_chinese.sval);
    r.range(0, n);
    EXPECT_EQ(build_words(r.rx, &r.a, &r.b), 0);
    for (int i = 0; i < n; i++) {
        unsigned char bytes[8] = {
            static_cast<unsigned char>(chartValueIndex(stm::phone, 0, i % 2 ? "_i" : "_a"))};
        TokenValue tv{bytes, VK_SYM8, 1};
        vdef_proj(r.rx, r.at(i), stm::phone);
        vdef_proj(r.rx, r.at(i + 1), stm::phone);
        EXPECT_EQ(vins_tok(r.rx, stm::phone, r.at(i), r.at(i + 1), &tv), 1);
        RObj o = rxRightOf(r.rx, r.at(i), stm::phone);
        EXPECT_TRUE(o && !rxIsSync(o));
        if (o && !rxIsSync(o)) rulixPutField(stm::phone, fld::phone::stress, TFLDS(o), stresses[i]);
    }
    char msg[256] = "";
    EXPECT_TRUE(chart_check(r.rx, msg, sizeof msg)) << msg;
    EXPECT_EQ(break_spr_into_sylls(r.rx, &r.a, &r.b), 0);
    EXPECT_EQ(g.syllable_count.sval, n);
    std::vector<Syll> out;
    for (RObj s = rxRightOf(r.rx, r.rx->chart->left_boundary, stm::syllable); s;
         s = rxRightOf(r.rx, s, stm::syllable))
        if (!rxIsSync(s))
            out.push_back({rulixGetField(stm::syllable, fld::syllable::tone, TFLDS(s)),
                           rulixGetField(stm::syllable, fld::syllable::name, TFLDS(s))});
    return out;
}

TEST(ChineseSyllables, PhoneticInputToneInTheTensStressInTheUnits) {
    EXPECT_EQ(phoneticSyllables({40, 7}), (std::vector<Syll>{{4, 1}, {0, 7}}));
    EXPECT_EQ(phoneticSyllables({35}), (std::vector<Syll>{{3, 5}}));
}

TEST(StressMarks, PatternsFromTheLastSyllableBackwards) {
    struct Case {
        const char *text;
        int32_t pattern;
        std::vector<int> names;
    } cases[] = {
        {"ni3hao3zhong1guo2", 2010, {2, 0, 1, 0}},
        {"ni3hao3zhong1guo2", 21, {1, 1, 2, 1}},  // the first two keep theirs
        {"ni3hao3", 123, {2, 3}},                 // the 1 is dropped
        {"ma1ma0", 21, {2, 0}},                   // neutral: its digit consumed, value kept
    };
    for (const Case &c : cases) {
        Pinyin r(c.text);
        r.g().dict_stress_pattern.value.l = c.pattern;
        r.range(0, r.n);
        EXPECT_EQ(insert_stress_pattern(r.rx, &r.a, &r.b), 0);
        std::vector<int> names;
        for (const Syll &s : r.sylls()) names.push_back(s.name);
        EXPECT_EQ(names, c.names) << c.text << " " << c.pattern;
        EXPECT_EQ(r.g().dict_stress_pattern.value.l, 0);
    }
}

TEST(StressMarks, WordLevelsAndTheUsersStress) {
    Pinyin r("ni3hao3");
    RObj w = r.firstToken(stm::word);
    ASSERT_NE(w, nullptr);
    auto level = [&] { return rulixGetField(stm::word, fld::word::stress_level, TFLDS(w)); };
    r.range(0, r.n);
    EXPECT_EQ(level(), 1);
    VarStruct two = shortVar(2), three = shortVar(3);
    EXPECT_EQ(demote_word(r.rx, &r.a, &two), 94);  // 1 is not above 2
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(mark_word_stress(r.rx, &r.a, &three), 0);
    EXPECT_EQ(level(), 3);
    EXPECT_EQ(demote_word(r.rx, &r.a, &two), 0);
    EXPECT_EQ(level(), 2);
    EXPECT_EQ(demote_word(r.rx, &r.a, &two), 94);
    // The user's stress stands.
    EXPECT_EQ(mark_word_str_annot(r.rx, &r.a, &r.b), 0);
    EXPECT_EQ(rulixGetField(stm::word, fld::word::annot, TFLDS(w)), val::word_annot::str);
    EXPECT_EQ(mark_word_stress(r.rx, &r.a, &three), 0);
    EXPECT_EQ(level(), 2);
    EXPECT_EQ(test_stress_annot(r.rx, &r.a, &r.b), 94);
}

// Phones over the characters of a one-syllable word after a word of its
// own (a word never starts at the chart's boundary); mark_h over them.
struct Phones : Pinyin {
    explicit Phones(const std::string &text, const std::vector<const char *> &names)
        : Pinyin("x " + text) {
        for (int i = 0; i < static_cast<int>(names.size()); i++) {
            unsigned char bytes[8] = {
                static_cast<unsigned char>(chartValueIndex(stm::phone, 0, names[i]))};
            TokenValue tv{bytes, VK_SYM8, 1};
            // Both ends positions of phone first.
            vdef_proj(rx, at(i + 2), stm::phone);
            vdef_proj(rx, at(i + 3), stm::phone);
            EXPECT_EQ(vins_tok(rx, stm::phone, at(i + 2), at(i + 3), &tv), 1);
        }
        range(2, n);
        char msg[256] = "";
        EXPECT_TRUE(chart_check(rx, msg, sizeof msg)) << "before: " << msg;
        EXPECT_EQ(mark_h(rx, &a, &b), 0);
        EXPECT_TRUE(chart_check(rx, msg, sizeof msg)) << msg;
    }
    std::vector<std::pair<std::string, int>> phones() { return phonesWith(fld::phone::after); }
};

TEST(PhraseLevel, TheEnglishPhoneHNeverStays) {
    using P = std::vector<std::pair<std::string, int>>;
    // Before a vowel of its own syllable: a property of the vowel.
    Phones before("ha1", {"h", "a"});
    EXPECT_EQ(before.phones(), (P{{"a", val::phone_after::h}}));
    // Ending its syllable: merged into the phone before it.
    Phones after("ah1", {"a", "h"});
    EXPECT_EQ(after.phones(), (P{{"a", 0}}));
    // The Chinese _h stays a segment.
    Phones chinese("ha1", {"_h", "a"});
    EXPECT_EQ(chinese.phones(), (P{{"_h", 0}, {"a", 0}}));
}

}  // namespace
