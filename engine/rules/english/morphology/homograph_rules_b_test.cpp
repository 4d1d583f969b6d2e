// The homograph roots read by their own rule lists, on fixture sentences
// tagged by hand: one row per rule, in the list's order, each showing the
// rule decide where the ones after it would read otherwise.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <mandarin/dict_numbers.h>
#include <rules_english/lexicon.h>

#include "../word_classes/testsupport/fixture_rig.h"
#include "test_set.h"

namespace {

namespace st = dict_no::set;

struct RuleCase {
    const char *text;
    size_t word;
    std::vector<std::pair<size_t, const char *>> tags;
    int rootStart;  // letter positions of the root; -1: the word's own ends
    int rootEnd;
    const char *phones;              // the root's
    const char *category = nullptr;  // the word's after the action, when it matters
    std::vector<std::pair<size_t, size_t>> phrases = {};  // intonation phrases, first to last word
    bool analysed = false;  // the word's morphs as the analysis finds them
    int set = -1;           // a set and its one member, when the case needs one
    const char *member = "";
};

void runRules(const std::vector<RuleCase> &cases) {
    for (const RuleCase &c : cases) {
        english_categories::Fixture f(c.text);
        if (c.analysed) {
            f.analyse(c.word);
            univ::setShort(f.g().gcat_pass, 0);
        }
        for (auto [i, fields] : c.tags) f.tag(i, fields);
        for (auto [first, last] : c.phrases) ASSERT_TRUE(f.phrase(first, last)) << c.text;
        std::vector<std::string> members;
        if (c.set >= 0) members.push_back(c.member);
        english_test::TestSet set(f.rx, c.set >= 0 ? c.set : st::wind_words, members);
        VarStruct *l = c.rootStart < 0 ? f.left(c.word) : f.ptr(f.at(c.rootStart));
        VarStruct *r = c.rootEnd < 0 ? f.right(c.word) : f.ptr(f.at(c.rootEnd));
        EXPECT_EQ(homog_roots(f.rx, l, r, f.left(c.word), f.right(c.word)), 0) << c.text;
        EXPECT_EQ(f.phonesUpTo(c.word), c.phones) << c.text;
        if (c.category) {
            EXPECT_EQ(f.category(c.word), c.category) << c.text;
        }
    }
}

// use: the verb's z against the noun's s.
TEST(HomographRuleLists, UseByItsFormLettersAndNeighbours) {
    runRules({
        // A past form: z inside a longer word, before an infinitive after
        // be, and alone; the habit's s before to.
        {"unused", 0, {{0, "adj/ed"}}, 2, 5, "y u z"},
        {"it is used to make", 2, {{1, "aux/be"}, {2, "verb/ed"}, {3, "prep/inf"}}, 6, 9, "y u z"},
        {"I used to go", 1, {{1, "verb/ed"}, {2, "prep/inf"}}, 2, 5, "y u s"},
        {"they used it", 1, {{1, "verb/ed"}}, 5, 8, "y u z"},
        // A word the analysis took for an -ing form keeps z.
        {"the use", 1, {{1, "noun/ing"}}, -1, -1, "y u z"},
        // A noun or an adjective.
        {"the use", 1, {{1, "noun"}}, -1, -1, "y u s"},
        {"the use", 1, {{1, "adj"}}, -1, -1, "y u s"},
        // Still undecided, after a determiner: the noun.
        {"the use", 1, {{0, "det/def"}, {1, "noun_verb"}}, -1, -1, "y u s"},
        {"they use", 1, {{1, "noun_verb"}}, -1, -1, "y u z"},
        // -er to a morph boundary or the word's end; -less, -fulness (a
        // noun), -ful.
        {"user", 0, {{0, "noun"}}, 0, 3, "y u z", nullptr, {}, true},
        {"users", 0, {{0, "noun"}}, 0, 3, "y u z"},
        {"useless", 0, {{0, "verb"}}, 0, 3, "y u s", "verb"},
        {"usefulness", 0, {{0, "verb"}}, 0, 3, "y u s", "noun"},
        {"useful", 0, {{0, "verb"}}, 0, 3, "y u s", "verb"},
        // Before a determiner (not a possessive) the verb.
        {"use the tools", 0, {{1, "det/def"}}, -1, -1, "y u z", "verb"},
        // Opening its phrase: the noun before of, else the command.
        {"use of force", 0, {{1, "prep/of"}}, -1, -1, "y u s", "noun", {{0, 2}}},
        {"use it", 0, {{1, "pro/obj"}}, -1, -1, "y u z", "verb", {{0, 1}}},
        // After a preposition, or a demonstrative after one; not after to.
        {"in this use", 2, {{0, "prep"}, {1, "dem"}}, -1, -1, "y u s", "noun"},
        {"in use", 1, {{0, "prep"}}, -1, -1, "y u s", "noun"},
        {"to use", 1, {{0, "prep/inf"}}, -1, -1, "y u z"},
        // The class test, the verb by default.
        {"usecase", 0, {{0, "noun"}}, 0, 3, "y u s", "noun"},
        {"usecase", 0, {}, 0, 3, "y u z"},
        {"they use", 1, {{0, "pro/subj"}}, -1, -1, "y u z"},
    });
}

// desert: the land's d E z R t against the leaving's and the deserved's
// d I z R t.
TEST(HomographRuleLists, DesertByItsPhraseAndNeighbours) {
    runRules({
        // A noun closing its phrase straight after a preposition; not the
        // noun that closed the phrase before.
        {"in desert", 1, {{0, "prep"}, {1, "noun"}}, -1, -1, "d E z R t", nullptr, {{0, 1}}},
        {"in sand desert",
         2,
         {{0, "prep"}, {1, "noun"}, {2, "verb"}},
         -1,
         -1,
         "d I z R t",
         nullptr,
         {{0, 1}, {2, 2}}},
        // A compound with the next word decides nothing: the noun before a
        // noun phrase reads as the deserved.
        {"the desert rose",
         1,
         {{1, "noun"}, {2, "noun"}},
         -1,
         -1,
         "d I z R t",
         nullptr,
         {},
         false,
         st::noun_compounds2,
         "desert rose"},
        {"the desert of", 1, {{1, "noun"}, {2, "prep"}}, -1, -1, "d I z R t"},
        {"the desert is", 1, {{1, "noun"}, {2, "aux/be"}}, -1, -1, "d E z R t"},
        {"the desert is",
         1,
         {{0, "det/def"}, {1, "noun_verb"}, {2, "aux/be"}},
         -1,
         -1,
         "d E z R t"},
        // A noun right after a preposition opening its phrase; not a noun.
        {"in desert is",
         1,
         {{0, "prep"}, {1, "noun"}, {2, "aux/be"}},
         -1,
         -1,
         "d I z R t",
         nullptr,
         {{0, 2}}},
        {"they desert", 1, {{1, "verb"}}, -1, -1, "d I z R t"},
    });
}

}  // namespace

// A reading in pieces: the verb's last phones before -ation and for a
// verb, the noun's otherwise.
TEST(HomographRuleLists, AReadingInPieces) {
    runRules({
        {"implementation", 0, {{0, "noun"}}, 0, 9, "I m p l x m E n t"},
        {"they implement", 1, {{1, "verb"}}, -1, -1, "I m p l x m E n t"},
        {"the implement", 1, {{1, "noun"}}, -1, -1, "I m p l x m x n t"},
    });
}
