// buffet and invalid read by their rule lists, one row per rule in the
// list's order on fixture sentences tagged by hand: each row's tags and
// neighbours are chosen so that no earlier rule holds and the row's rule
// decides; the reading's phones, its stress pattern and the word's
// category afterwards.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <rules_english/lexicon.h>

#include "../word_classes/testsupport/fixture_rig.h"

namespace {

struct ListRow {
    const char *text;
    size_t word;
    const char *root;  // found in the text from the word's first letter on
    std::vector<std::pair<size_t, const char *>> tags;
    const char *phones;
    long pattern;               // dict_stress_pattern afterwards
    const char *category = "";  // the word's category afterwards, when checked
    bool otherDialect = false;
    bool endsSentence = false;  // the word is the sentence's last
};

void runList(const std::vector<ListRow> &rows) {
    for (const ListRow &c : rows) {
        english_categories::Fixture f(c.text);
        for (auto [i, fields] : c.tags) f.tag(i, fields);
        if (c.otherDialect) univ::setShort(f.g().current_dialect, f.g().dialect_alt.sval);
        if (c.endsSentence) univ::setPtr(f.rx, f.g().sentence_last_word_end, f.rightSync(c.word));
        size_t from = 0;
        for (size_t i = 0; i < c.word; ++i) from = std::string(c.text).find(' ', from) + 1;
        const size_t at = std::string(c.text).find(c.root, from);
        ASSERT_NE(at, std::string::npos) << c.text;
        VarStruct *rl = f.ptr(f.at(static_cast<int>(at))),
                  *rr = f.ptr(f.at(static_cast<int>(at + std::string(c.root).size())));
        f.g().dict_stress_pattern.value.l = 0;
        EXPECT_EQ(homog_roots(f.rx, rl, rr, f.left(c.word), f.right(c.word)), 0) << c.text;
        EXPECT_EQ(f.phonesUpTo(f.leftSync(c.word),
                               f.at(static_cast<int>(at + std::string(c.root).size()))),
                  c.phones)
            << c.text;
        EXPECT_EQ(f.g().dict_stress_pattern.value.l, c.pattern) << c.text;
        if (*c.category) {
            EXPECT_EQ(f.category(c.word), c.category) << c.text;
        }
    }
}

// buffet: the striking's b H f x t, stressed 1 0, against the meal's
// b x f e, 0 1.
TEST(HomographRuleLists, BuffetRuleByRule) {
    const char *strike = "b H f x t", *meal = "b x f e";
    runList({
        // 1: a verb, or a class test that reads one (-ing).
        {"they buffet", 1, "buffet", {{1, "verb"}}, strike, 10, "verb"},
        {"buffeting", 0, "buffet", {{0, "noun"}}, strike, 10, "verb"},
        // 2: the next word begins with it or thei; after to.
        {"buffet its hull", 0, "buffet", {{0, "noun"}}, strike, 10, "verb"},
        {"buffet itself", 0, "buffet", {{0, "noun"}}, strike, 10, "verb"},
        {"buffet the coast", 0, "buffet", {{0, "noun"}}, strike, 10, "verb"},
        {"to buffet", 1, "buffet", {{0, "prep/inf"}, {1, "noun"}}, strike, 10, "verb"},
        // 3: a light verb and a before it, or one: the blow, a noun.
        {"took a buffet", 2, "buffet", {{2, "noun"}}, strike, 10, "noun"},
        {"take a buffet", 2, "buffet", {{2, "noun_verb"}}, strike, 10, "noun"},
        {"gave a buffet", 2, "buffet", {}, strike, 10, "noun"},
        {"give a buffet", 2, "buffet", {}, strike, 10, "noun"},
        {"one buffet", 1, "buffet", {}, strike, 10, "noun"},
        // 4: the next word is exactly him or them.
        {"buffet him", 0, "buffet", {}, strike, 10, "verb"},
        {"buffet them", 0, "buffet", {}, strike, 10, "verb"},
        // 5: otherwise the meal, unmarked.
        {"buffet himself", 0, "buffet", {}, meal, 1, "undef"},
        {"ate a buffet", 2, "buffet", {{2, "noun"}}, meal, 1, "noun"},
        {"someone buffet", 1, "buffet", {}, meal, 1},
        {"the buffet", 1, "buffet", {{1, "noun"}}, meal, 1, "noun"},
    });
}

// invalid: the adjective's I n v A l x d (I n v A l I d under the other
// dialect), stressed 2 1 0, against the noun's I n v x l x d, 1 0 0.
TEST(HomographRuleLists, InvalidRuleByRule) {
    const char *adj = "I n v A l x d", *noun = "I n v x l x d";
    runList({
        // 1 and 3: the class test's reading stays.
        {"very invalid", 1, "invalid", {{1, "adj"}}, adj, 210},
        {"the invalid", 1, "invalid", {{1, "noun"}}, noun, 100},
        // 2: this very invalid ending its sentence is the noun, whatever
        // the class test read.
        {"this very invalid",
         2,
         "invalid",
         {{0, "dem"}, {1, "adv/very"}, {2, "adj"}},
         noun,
         100,
         "",
         false,
         true},
        {"this very invalid", 2, "invalid", {{0, "dem"}, {1, "adv/very"}, {2, "adj"}}, adj, 210},
        // 4: before the nouns it is said of; opening its sentence before a
        // noun.
        {"his invalid argument", 1, "invalid", {}, adj, 210},
        {"his invalid input", 1, "invalid", {}, adj, 210},
        {"his invalid entries", 1, "invalid", {}, adj, 210},
        {"his invalid options", 1, "invalid", {}, adj, 210},
        {"his invalid password", 1, "invalid", {}, adj, 210},
        {"invalid votes", 0, "invalid", {{1, "noun"}}, adj, 210},
        // 5: otherwise the noun.
        {"his invalid votes", 1, "invalid", {{2, "noun"}}, noun, 100},
        {"invalid votes", 0, "invalid", {{1, "verb"}}, noun, 100},
        // The dialect chooses the adjective's reading, the stress alike.
        {"very invalid", 1, "invalid", {{1, "adj"}}, "I n v A l I d", 210, "", true},
        {"the invalid", 1, "invalid", {{1, "noun"}}, noun, 100, "", true},
    });
}

}  // namespace
