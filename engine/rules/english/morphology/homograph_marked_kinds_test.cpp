// The homograph roots read first by something other than their class:
// Reading's capital, progress outside General American, separate's
// letters, perfect alone in its phrase; where that does not decide, the
// class test (a capital's kind: the verb's reading).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rules_english/lexicon.h>

#include "../word_classes/testsupport/fixture_rig.h"

namespace {

struct MarkedCase {
    const char *text;
    size_t word;
    const char *tag;     // the word's fields as the category pass leaves them
    const char *phones;  // "" when nothing is inserted
    int rootEnd = -1;    // the root's end in the text, when the root is not the word
    bool ga = true;
    std::vector<std::pair<size_t, size_t>> phrases = {};  // intonation phrases over words
    const char *after = nullptr;                          // the word's fields afterwards
};

void runMarked(const std::vector<MarkedCase> &cases) {
    for (const MarkedCase &c : cases) {
        english_categories::Fixture f(c.text);
        if (!c.ga) univ::setShort(f.g().current_dialect, f.g().dialect_alt.sval);
        for (auto [a, b] : c.phrases) ASSERT_TRUE(f.phrase(a, b)) << c.text;
        if (*c.tag) f.tag(c.word, c.tag);
        VarStruct *rr = c.rootEnd < 0 ? f.right(c.word) : f.ptr(f.at(c.rootEnd));
        EXPECT_EQ(homog_roots(f.rx, f.left(c.word), rr, f.left(c.word), f.right(c.word)), 0)
            << c.text;
        EXPECT_EQ(
            c.rootEnd < 0 ? f.phones(c.word) : f.phonesUpTo(f.leftSync(c.word), f.at(c.rootEnd)),
            c.phones)
            << c.text;
        if (c.after) {
            EXPECT_EQ(f.fields(c.word), c.after) << c.text;
        }
    }
}

// The town where no sentence begins; a sentence's first word, a word in
// capitals and the lower-case word read as the verb's, whatever the class.
TEST(HomographMarkedKinds, ReadingByItsCapital) {
    runMarked({
        {"we drove to Reading today", 3, "noun", "r E d I G"},
        {"we drove to Reading today", 3, "", "r E d I G"},
        {"Reading is fun", 0, "noun", "r i d I G"},
        {"we like READING", 2, "noun", "r i d I G"},
        {"a reading", 1, "noun", "r i d I G"},
    });
}

// General American reads progress by its class; another dialect leaves it
// to the rules (nothing inserted, the look-up still answers).
TEST(HomographMarkedKinds, ProgressByTheDialect) {
    runMarked({
        {"the progress", 1, "noun", "p r a g r E s"},
        {"they progress", 1, "verb", "p r x g r E s"},
        {"the progress", 1, "noun", "", -1, false},
        {"they progress", 1, "verb", "", -1, false},
    });
}

// -ly and -ness to the word's end give the noun's reading over a verb's
// tag; other letters, or the bare root, the class test.
TEST(HomographMarkedKinds, SeparateByItsLetters) {
    runMarked({
        {"separately", 0, "verb", "s E p r x t", 8},
        {"separateness", 0, "verb", "s E p r x t", 8},
        {"separates", 0, "verb", "s E p R e t", 8},
        {"separatelyx", 0, "verb", "s E p R e t", 8},
        {"they separate", 1, "verb", "s E p R e t"},
        {"a separate", 1, "noun", "s E p r x t"},
        {"separate", 0, "", "s E p R e t"},
    });
}

// Alone in its phrase perfect is the exclamation: the adjective's reading,
// the word an interjection whose number does not apply; in a longer phrase
// the class test, the word's fields kept.
TEST(HomographMarkedKinds, PerfectAloneInItsPhrase) {
    runMarked({
        {"perfect thanks",
         0,
         "verb/-/sg",
         "p R f I k t",
         -1,
         true,
         {{0, 0}, {1, 1}},
         "interj/non/no/nonapp/0"},
        {"perfectly", 0, "verb/-/sg", "p R f E k t", 7, true, {{0, 0}}, "verb/non/no/sg/0"},
        {"perfect it", 0, "verb/-/sg", "p R f E k t", -1, true, {{0, 1}}, "verb/non/no/sg/0"},
        {"a perfect day", 1, "adj/-/sg", "p R f I k t", -1, true, {{0, 2}}, "adj/non/no/sg/0"},
    });
}

}  // namespace
