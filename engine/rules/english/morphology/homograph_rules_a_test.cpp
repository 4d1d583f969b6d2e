// The roots read by rule lists of their own (live, contrast), one row per
// rule in the list's order: each row's tags and neighbours are chosen so
// that no earlier rule holds and the row's rule decides.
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

struct RuleRow {
    const char *text;
    size_t word;
    const char *root;  // found in the text from the word's first letter on
    std::vector<std::pair<size_t, const char *>> tags;
    const char *phones;
    const char *category = "";  // the word's category afterwards, when checked
    const char *number = "";
    int set = -1;
    const char *member = "";
};

// The root's offset in the text: the first occurrence at or after the
// start of word `word` (words split at single spaces).
size_t rootAt(const std::string &text, size_t word, const std::string &root) {
    size_t from = 0;
    for (size_t i = 0; i < word; ++i) from = text.find(' ', from) + 1;
    return text.find(root, from);
}

void runRows(const std::vector<RuleRow> &rows) {
    for (const RuleRow &c : rows) {
        english_categories::Fixture f(c.text);
        for (auto [i, fields] : c.tags) f.tag(i, fields);
        std::vector<std::string> members;
        if (c.set >= 0) members.push_back(c.member);
        english_test::TestSet set(f.rx, c.set >= 0 ? c.set : st::animal1, members);
        const size_t at = rootAt(c.text, c.word, c.root);
        ASSERT_NE(at, std::string::npos) << c.text;
        const int from = static_cast<int>(at),
                  to = static_cast<int>(at + std::string(c.root).size());
        VarStruct *rl = f.ptr(f.at(from)), *rr = f.ptr(f.at(to));
        EXPECT_EQ(homog_roots(f.rx, rl, rr, f.left(c.word), f.right(c.word)), 0) << c.text;
        EXPECT_EQ(f.phonesUpTo(c.word), c.phones) << c.text;
        if (*c.category) {
            EXPECT_EQ(f.category(c.word), c.category) << c.text;
        }
        if (*c.number) {
            EXPECT_EQ(f.name(c.word, fld::word::number), c.number) << c.text;
        }
    }
}

// live: the adjective's l Y v against the verb's l I v, rule by rule.
TEST(HomographRuleLists, LiveRuleByRule) {
    runRows({
        // 1: a- begins the word.
        {"alive", 0, "live", {{0, "verb"}}, "l Y v"},
        // 2: any other letters before the root.
        {"outlive", 0, "live", {{0, "adj"}}, "l I v"},
        // 3, 4: -ly, -stock (directly or after one letter).
        {"lively", 0, "live", {{0, "verb"}}, "l Y v"},
        {"livestock", 0, "live", {{0, "verb"}}, "l Y v"},
        // 5: the root and an s after a possessive.
        {"their lives", 1, "live", {{1, "verb"}}, "l Y v"},
        {"her lives", 1, "live", {{1, "verb"}}, "l Y v"},
        // 6: a word other than live(s).
        {"lived", 0, "live", {{0, "adj"}}, "l I v"},
        {"liver", 0, "live", {{0, "noun"}}, "l I v"},
        // 7: wire, concert, audience after it.
        {"a live wire", 1, "live", {{1, "verb"}}, "l Y v"},
        {"live concert", 0, "live", {{0, "verb"}}, "l Y v"},
        // 8: who right before it, a phrase ending after it.
        {"those who live", 2, "live", {{2, "adj"}}, "l I v"},
        // 9: from, then the or a capitalised word.
        {"live from London", 0, "live", {{0, "verb"}}, "l Y v"},
        {"live from the", 0, "live", {{0, "verb"}}, "l Y v"},
        {"live from here", 0, "live", {{0, "verb"}}, "l I v"},
        // 10: after be, past adverbs and not.
        {"is not live", 2, "live", {{0, "verb/be"}, {1, "not"}, {2, "verb"}}, "l Y v"},
        // 11: an animal after it, its plural endings dropped.
        {"live foxes", 0, "live", {}, "l Y v", "", "", st::animal1, "fox"},
        {"live cats", 0, "live", {}, "l Y v", "", "", st::animal1, "cat"},
        {"live cattle", 0, "live", {}, "l Y v", "", "", st::animal1, "cattle"},
        // 12, 13: the word's own class.
        {"they live", 1, "live", {{1, "verb"}}, "l I v"},
        {"very live", 1, "live", {{1, "noun"}}, "l Y v"},
        // 14: with an s, the noun test (undecided: the verb).
        {"lives", 0, "live", {}, "l I v"},
        // 15, 16: the adjective test, else the verb.
        {"live", 0, "live", {}, "l I v"},
    });
}

// live's marks, only when the root (with an s or not) is its word.
TEST(HomographRuleLists, LiveMarksByItsReading) {
    runRows({
        {"a live wire", 1, "live", {{1, "verb"}}, "l Y v", "adj", "nonapp"},
        {"he lives", 1, "live", {{1, "verb"}}, "l I v", "verb", "sg"},
        {"they live", 1, "live", {{1, "verb"}}, "l I v", "verb", "ambig"},
        // After to: untouched (the rig's nonapp).
        {"to live", 1, "live", {{0, "prep/inf"}, {1, "verb"}}, "l I v", "verb", "nonapp"},
        // Inside a longer word: no marks.
        {"outlive", 0, "live", {{0, "adj"}}, "l I v", "adj", "nonapp"},
    });
}

// contrast: the reading the letters and the word before give, else the
// class test; the verb stressed last, the noun first with a secondary.
TEST(HomographRuleLists, ContrastRuleByRule) {
    struct Row {
        const char *text;
        size_t word;
        const char *tag;
        const char *phones;
        int pattern;
    } rows[] = {
        // 2: the before it, y after it (the noun); ed after it (the verb).
        {"the contrast", 1, "verb", "k a n t r A s t", 12},
        {"contrasty", 0, "verb", "k a n t r A s t", 12},
        {"contrasted", 0, "noun", "k x n t r A s t", 1},
        // 3, 4: the class test.
        {"they contrast", 1, "verb", "k x n t r A s t", 1},
        {"a contrast", 1, "noun", "k a n t r A s t", 12},
    };
    for (const Row &c : rows) {
        english_categories::Fixture f(c.text);
        f.tag(c.word, c.tag);
        const int at = static_cast<int>(rootAt(c.text, c.word, "contrast"));
        VarStruct *rl = f.ptr(f.at(at)), *rr = f.ptr(f.at(at + 8));
        f.g().dict_stress_pattern.value.l = 0;
        EXPECT_EQ(homog_roots(f.rx, rl, rr, f.left(c.word), f.right(c.word)), 0) << c.text;
        EXPECT_EQ(f.phonesUpTo(c.word), c.phones) << c.text;
        EXPECT_EQ(f.g().dict_stress_pattern.value.l, c.pattern) << c.text;
    }
}

}  // namespace
