// The English stress driver on words built in the chart: one-syllable
// words, notation stress, dictionary patterns, one-syllable roots,
// prefixes, suffixes and compounds, with a stand-in for the root-stress
// patterns that stores primary stress on the root's last syllable.
#include <mandarin/dict_numbers.h>
#include <mandarin_module/tables.h>
#include <rules_english/pronunciation.h>
#include <rules_english/stress.h>
#include <rulix/rulix_dict.h>

#include "../pronunciation/english_word_test_util.h"

namespace {

using english_test::EnglishWord;
using english_test::Morph;

// The stand-in pattern: 1 (through the store that demotes) on the
// syllable that ends at last_syll_end.
int standInFinalOne(Rulix_This_Struct *rx, VarStruct *const *) {
    RuleGlobals &g = *ruleGlobals(rx);
    RObj end = univ::ptrOf(g.last_syll_end);
    RObj token = end ? rxLeftOf(rx, end, stm::syllable) : nullptr;
    if (!token || rxIsSync(token)) return 94;
    VarStruct a{}, b{}, one{};
    univ::setPtr(rx, a, rxLeftOf(rx, token, stm::syllable));
    univ::setPtr(rx, b, end);
    univ::setShort(one, 1);
    const int r = insert_stressval(rx, &a, &b, &one);
    univ::setPtr(rx, a, nullptr);
    univ::setPtr(rx, b, nullptr);
    return r;
}

struct Stressed : EnglishWord {
    // A word after it: the word does not end the text's phrase.
    explicit Stressed(const std::vector<Morph> &ms) : EnglishWord(ms, " z") {
        plugins.service[svc::final_one] = standInFinalOne;
        plugins.service[svc::default_stress] = nullptr;
        // The phrase's count differs from every word's here.
        univ::setShort(g().syllable_count, 1);
    }
    std::vector<int> run() {
        EXPECT_EQ(syllabify(), 0) << error();
        EXPECT_EQ(stress(), 0) << error();
        char msg[256] = "";
        EXPECT_TRUE(chart_check(rx, msg, sizeof msg)) << msg;
        return values();
    }
    void level(int v) {
        rulixPutField(
            stm::word, fld::word::stress_level, TFLDS(rxRightOf(rx, at(0), stm::word)), v);
    }
};

const Morph kKasle = {"root", "kasle", "k a s x l"};

TEST(EnglishStress, Branches) {
    struct Case {
        const char *what;
        std::vector<Morph> morphs;
        std::vector<int> values;
        long pattern = 0;
        int suffixCode = 0, level = 0;
    } cases[] = {
        {"one syllable keeps its value", {{"root", "kat", "k a t"}}, {1}},
        {"a reduced word of one syllable", {{"root", "xv", "x v"}}, {0}, 0, 0, -2},
        {"notation stress of each syllable", {{"root", "bato", "b a2 t o1", true}}, {2, 1}},
        {"notation stress 0 is not copied", {{"root", "bato", "b a0 t o1", true}}, {0, 1}},
        {"a dictionary pattern past 16 bits",
         {{"root", "balabalabala", "b a l x b a l x b a l x"}},
         {1, 0, 2, 0, 2, 0},
         102020},
        {"a root of one syllable after a prefix",
         {{"pre", "un", "H n"}, {"root", "tie", "t Y"}},
         {2, 1}},
        {"a prefix of primary stress", {{"pre", "by", "b Y"}, {"root", "pass", "p A s"}}, {1, 2}},
        {"a pattern after a stressed prefix", {{"pre", "fore", "f c r"}, kKasle}, {1, 0, 2}},
        {"a pattern alone", {kKasle}, {0, 1}},
        {"a reduced prefix", {{"pre", "a", "x"}, {"root", "bout", "b W t"}}, {0, 1}},
        {"a compound's second root", {{"root", "buk", "b U k"}, {"root", "kes", "k e s"}}, {1, 2}},
        {"a suffix of primary stress",
         {{"root", "emplo", "E m p l O"}, {"suf", "ee", "i"}},
         {0, 2, 1}},
        {"a suffix of secondary stress",
         {{"root", "realy", "r i l"}, {"suf", "ize", "Y z"}},
         {1, 2}},
        {"a suffix given its code",
         {{"root", "pay", "p e"}, {"suf", "ment", "m E n t"}},
         {1, 2},
         0,
         2},
        {"a suffix of neither code", {{"root", "sit", "s I t"}, {"suf", "ing", "I G"}}, {1, 0}},
        // A prefix without a vowel stores nothing, not on the vowel of the
        // prefix before (it forms a syllable of its own).
        {"a prefix without a vowel",
         {{"pre", "by", "b Y"}, {"pre", "s", "s"}, kKasle},
         {1, 1, 0, 2}},
    };
    for (const Case &c : cases) {
        Stressed w(c.morphs);
        w.g().dict_stress_pattern.value.l = c.pattern;
        univ::setShort(w.g().suffix_stress_code, c.suffixCode);
        w.level(c.level);
        EXPECT_EQ(w.run(), c.values) << c.what << ": " << w.syllables();
        EXPECT_EQ(w.g().dict_stress_pattern.value.l, 0) << c.what;
    }
}

// A reduced word that ends its intonation phrase keeps its stress.
TEST(EnglishStress, ReducedWordEndingItsPhrase) {
    Stressed w({{"root", "xv", "x v"}});
    w.level(-2);
    unsigned char bytes[8] = {1};
    TokenValue tv{bytes, vstmtbl[stm::inton_phr].fields[0].kind, 2};
    vdef_proj(w.rx, w.at(0), stm::inton_phr);
    vdef_proj(w.rx, w.at(2), stm::inton_phr);
    ASSERT_EQ(vins_tok(w.rx, stm::inton_phr, w.at(0), w.at(2), &tv), 1);
    EXPECT_EQ(w.run(), std::vector<int>{1});
}

// A suffix without a full vowel stores nothing: not on the vowel an
// earlier word or affix left in the pointers.
TEST(EnglishStress, SuffixWithoutAFullVowel) {
    Stressed w({kKasle, {"suf", "ment", "m x n t"}});
    univ::setShort(w.g().suffix_stress_code, 2);
    univ::setPtr(w.rx, w.g().stress_vowel_start, w.at(1));
    univ::setPtr(w.rx, w.g().stress_vowel_end, w.at(2));
    EXPECT_EQ(w.run(), (std::vector<int>{0, 1, 0}));
}

// The prefix sets (their keys come with the affix rules; here the test's
// own): a prefix in the set of primary stress takes 1, the root 2.
TEST(EnglishStress, PrefixFromItsSet) {
    Stressed w({{"pre", "un", "H n"}, {"root", "tie", "t Y"}});
    std::vector<unsigned char> key;
    for (int i = 0; i < 5; i++) {
        RObj after = nullptr;
        key.push_back(
            static_cast<unsigned char>(univ::inpSymbol(univ::inpRight(w.rx, w.at(i), &after))));
    }
    key.push_back(0);
    SetDictStruct &set = w.rx->set_dict_table[dict_no::set::prefix_1stress_other];
    const SetDictStruct kept = set;
    set.words = key.data();
    set.count = 1;
    set.length = static_cast<int32_t>(key.size());
    set.width = 1;
    EXPECT_EQ(w.run(), (std::vector<int>{1, 2}));
    set = kept;
}

// The derived prefix sets themselves: CMU stresses re- in rerun (a verb
// too) and micro- in microphone (a noun only), so the prefix takes 1 and
// the root 2; reheat is in neither, and its re- keeps the secondary stress.
// fore- alone would take the primary stress: foresaw is in the set of
// secondary-stress prefixes, so the root takes it.
TEST(EnglishStress, PrefixFromTheDerivedSets) {
    struct Case {
        Morph pre, root;
        std::vector<int> values;
    } cases[] = {
        {{"pre", "re", "r i"}, {"root", "run", "r H n"}, {1, 2}},
        {{"pre", "micro", "m Y k r o"}, {"root", "phone", "f o n"}, {1, 0, 2}},
        {{"pre", "re", "r i"}, {"root", "heat", "h i t"}, {2, 1}},
        {{"pre", "fore", "f c r"}, {"root", "saw", "s c"}, {2, 1}},
    };
    for (const Case &c : cases) {
        Stressed w({c.pre, c.root});
        EXPECT_EQ(w.run(), c.values) << c.pre.letters << c.root.letters << ": " << w.syllables();
    }
}

// The root-stress patterns come from the plug-in table: the first that
// applies ends the chain, and without any the default places the primary
// stress (first of two syllables).
TEST(EnglishStress, RootStressChain) {
    {
        Stressed w({kKasle});
        w.plugins.service[svc::final_one] = nullptr;
        w.plugins.service[svc::default_stress] = modulePlugins()->service[svc::default_stress];
        EXPECT_EQ(w.run(), (std::vector<int>{1, 0}));
    }
    {
        // The exceptions' entry ends the chain before any pattern.
        Stressed w({kKasle});
        w.plugins.service[svc::exceptional_stress_from_dict] = [](Rulix_This_Struct *,
                                                                  VarStruct *const *) { return 0; };
        EXPECT_EQ(w.run(), (std::vector<int>{0, 0}));
    }
}

// The lexical prefixes the letter rules ask about, at the root's start.
TEST(EnglishStress, LexicalPrefixTest) {
    struct Case {
        const char *word;
        bool prefix;
    } cases[] = {
        {"adapt", true},   {"abstain", true},  {"accept", true},  {"abet", false},
        {"consist", true}, {"cope", false},    {"exist", true},   {"eat", false},
        {"resist", true},  {"mistake", true},  {"offer", true},   {"obey", true},
        {"oval", false},   {"insist", true},   {"idea", false},   {"subsist", true},
        {"sun", false},    {"dissolve", true}, {"diagram", true}, {"differ", true},
        {"dim", false},
    };
    for (const Case &c : cases) {
        EnglishWord w({{"root", c.word, "t"}});
        univ::setPtr(w.rx, w.g().root_start, w.at(0));
        EXPECT_EQ(test_lex_pre(w.rx), c.prefix ? 0 : 94) << c.word;
    }
}

// The extrametrical ending: le of -able and -ible leaves the root.
TEST(EnglishStress, ExtrametricalEnding) {
    struct Case {
        const char *word;
        int end;  // where the root ends after it, -1 unchanged
    } cases[] = {{"terrible", 6}, {"capable", 5}, {"table", 3}, {"noble", -1}, {"tabla", -1}};
    for (const Case &c : cases) {
        EnglishWord w({{"root", c.word, "t"}});
        const int n = static_cast<int>(std::string(c.word).size());
        const int result = set_extrametrical_syll(w.rx, &w.right);
        EXPECT_EQ(result, c.end < 0 ? 94 : 0) << c.word;
        EXPECT_EQ(univ::ptrOf(w.right), w.at(c.end < 0 ? n : c.end)) << c.word;
    }
}

}  // namespace
