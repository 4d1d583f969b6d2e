// Content words on the category rig: the evidence order (morphs, capitals,
// the dictionaries, the sets on the word, base and stem, the endings), on
// fixture sets where the order is what is tested and on the real sets
// where the data is.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <mandarin/dict_numbers.h>

#include "../morphology/test_set.h"
#include "testsupport/category_rig.h"

namespace {

using english_categories::Sentence;
using english_test::TestSet;
namespace st = dict_no::set;

// "category/subcat/number" of word i of the sentence after the pass.
std::string classOf(Sentence &s, size_t i) {
    const std::string f = s.fields(i);
    // category/subcat/contrac/number/stress: drop contrac and stress.
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t k; (k = f.find('/', at)) != std::string::npos; at = k + 1)
        parts.push_back(f.substr(at, k - at));
    parts.push_back(f.substr(at));
    return parts[0] + "/" + parts[1] + "/" + parts[3];
}

struct Case {
    const char *sentence;
    size_t word;
    const char *expected;
};

struct Fixed {
    int set;
    std::vector<std::string> members;
};
struct OrderCase {
    const char *sentence;
    size_t word;
    std::vector<Fixed> sets;
    const char *expected;
};

void expectAll(const std::vector<OrderCase> &cases) {
    for (const OrderCase &c : cases) {
        Sentence s(c.sentence);
        std::vector<std::unique_ptr<TestSet>> sets;
        for (const Fixed &f : c.sets)
            sets.push_back(std::make_unique<TestSet>(s.rx, f.set, f.members));
        EXPECT_EQ(s.run(), 0) << c.sentence;
        EXPECT_EQ(classOf(s, c.word), c.expected) << c.sentence;
    }
}

const std::vector<std::string> kGlorp{"glorp"};

// The morphs and the capitals come before the sets; the dictionary, the
// clitic and the title before the sets too.
TEST(ContentWords, MorphsCapitalsAndQuotesFirst) {
    expectAll({
        {"glorp", 0, {{st::noun_adjs, kGlorp}}, "noun_adj/non/nonapp"},
        // An ing form is refused by the noun-adjective set.
        {"glorping", 0, {{st::noun_adjs, kGlorp}}, "undef/ing/nonapp"},
        {"we saw Glorping", 2, {}, "adj/proper/nonapp"},
        {"we saw Glorp", 2, {{st::unambig_nouns, kGlorp}}, "noun/proper/nonapp"},
        {"we \"glorp\" it", 1, {{st::unambig_nouns, kGlorp}}, "undef/non/nonapp"},
        {"pretty", 0, {{st::adjectives, {"pretty"}}}, "disambigDict/non/nonapp"},
        {"we saw Doctor Glorp",
         3,
         {{st::title_words, {"doctor"}}, {st::adjectives, kGlorp}},
         "noun/proper/sg"},
        {"we saw Doctor Glorp",
         3,
         {{st::title_words, {}}, {st::adjectives, kGlorp}},
         "adj/proper/nonapp"},
        // -ing and then -s: a plural noun.
        {"meetings", 0, {{st::noun_verbs, {"meet"}}}, "noun/non/pl"},
    });
}

// The sets in their order: the adverb sets, then verb-adjective,
// noun-adjective, noun-verb, noun-verb-adjective, adjective, noun, verb.
TEST(ContentWords, SetsInTheirOrder) {
    expectAll({
        {"glorp", 0, {{st::adverbs, kGlorp}, {st::unambig_nouns, kGlorp}}, "adv/non/nonapp"},
        {"glorp", 0, {{st::verb_adjs, kGlorp}, {st::unambig_nouns, kGlorp}}, "verb_adj/non/nonapp"},
        {"glorps", 0, {{st::verb_adjs, kGlorp}}, "verb/non/sg"},
        {"glorps", 0, {{st::noun_adjs, kGlorp}}, "noun/non/nonapp"},
        {"glorps", 0, {{st::noun_verbs, kGlorp}}, "noun_verb/non/nonapp"},
        {"glorped", 0, {{st::noun_verbs, kGlorp}}, "verb/ed/nonapp"},
        // Neither ed nor s: the noun-verb-adjective set lets the word go on.
        {"glorp", 0, {{st::noun_verb_adjs, kGlorp}, {st::adjectives, kGlorp}}, "adj/non/nonapp"},
        {"glorps", 0, {{st::noun_verb_adjs, kGlorp}}, "noun_verb/non/nonapp"},
        {"glorps", 0, {{st::adjectives, kGlorp}}, "noun/non/nonapp"},
        {"glorpier", 0, {{st::adjectives_ending_in_y, kGlorp}}, "adj/non/nonapp"},
        {"glorper", 0, {{st::adjectives_followed_by_er, kGlorp}}, "adj/non/nonapp"},
        {"glorp", 0, {{st::unambig_nouns, kGlorp}, {st::verbs, kGlorp}}, "noun/non/nonapp"},
        {"glorp", 0, {{st::verbs, kGlorp}}, "verb/non/ambig"},
        {"unglorp", 0, {{st::un_verbs, kGlorp}}, "verb/non/ambig"},
        {"glorpt",
         0,
         {{st::past_tense_verbs, {"glorpt"}}},
         "verb/ed/nonapp"},  // no number for an ed form
        {"glorped", 0, {}, "verb_adj/ed/nonapp"},
    });
}

TEST(ContentWords, ForeignA) {
    Sentence s("a carte");
    TestSet set(s.rx, st::foreign_a_words, {"carte"});
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.fields(0), "prep/foreign/no/nonapp/0");
    EXPECT_EQ(s.category(1), "noun");
    EXPECT_NE(s.phones(0).find("a"), std::string::npos) << s.phones(0);
}

// The endings, after the sets, in their order; an unmatched word stays
// undef.
TEST(ContentWords, Endings) {
    expectAll({
        {"glorply", 0, {}, "adv/ly/nonapp"},
        {"glorpment", 0, {{st::noun_endings, {"ment"}}}, "noun/non/sg"},
        {"glorpist", 0, {}, "noun/non/sg"},
        {"glorpists", 0, {}, "noun/non/pl"},
        {"glorpful", 0, {{st::adj_endings, {"ful"}}}, "adj/non/nonapp"},
        {"glorpous", 0, {}, "adj/non/nonapp"},
        {"glorpize", 0, {}, "verb/non/ambig"},
        {"glorps", 0, {}, "noun_verb/non/nonapp"},
        {"glorpive", 0, {}, "noun_adj/non/nonapp"},
        {"zzxq", 0, {}, "undef/non/nonapp"},
    });
}

// On the real sets.
TEST(ContentWords, RealSets) {
    expectAll({
        {"the tables", 1, {}, "noun/non/pl"},
        {"slowly", 0, {}, "adv/non/nonapp"},
        {"Mary went", 0, {}, "noun/non/nonapp"},  // a WordNet noun
        {"they went", 1, {}, "verb/ed/nonapp"},
        // A clitic: a noun, its subcategory from is_noun_contraction.
        {"we saw John's house", 2, {}, "noun/poss/nonapp"},
        {"at John's house", 1, {}, "noun/poss_nom/nonapp"},
    });
}

// A spelled letter name: a plural proper noun with an s morph, else a
// singular noun_adj.
TEST(ContentWords, LetterNames) {
    for (auto [text, expected] : std::vector<std::pair<const char *, const char *>>{
             {"glorp", "noun_adj/proper/sg"}, {"glorps", "noun/proper/pl"}}) {
        Sentence s(text);
        s.set(0, fld::word::subcat, val::word_subcat::letname);
        EXPECT_EQ(s.run(), 0);
        EXPECT_EQ(classOf(s, 0), expected) << text;
    }
}

}  // namespace
