// Letters and acronyms on text read into inp: what the acronym test
// answers for words of capitals (lower-cased first, as the letter class
// does before it asks), what the letter rewriting leaves, and which u
// becomes a consonant.
#include <gtest/gtest.h>

#include <rules_english/frontend.h>

#include "front2_test_util.h"

using namespace front2_test;

TEST(EnglishAcronyms, SpelledOrReadAsAWord) {
    const struct {
        const char *text;
        int letters, result;  // 0 spelled, 94 read as a word
    } cases[] = {
        // The sets decide first: a training word of each.
        {"cbs x", 3, 0},
        {"nasa x", 4, 94},
        // Consonants only, vowels only: spelled.
        {"bbc x", 3, 0},
        {"iou x", 3, 0},
        // Seven letters or more are read, whatever their clusters.
        {"nbcsfox x", 8, 94},
        {"xqzvbka x", 7, 94},
        // Six letters go on to the clusters: an initial f then b is no
        // onset, so spelled.
        {"fbiaae x", 6, 0},
        {"fbi x", 3, 0},
        // Z1 anywhere: spelled.
        {"apu x", 3, 0},
        {"sapo x", 4, 0},
        // Legal clusters at both ends: a word.
        {"nato x", 4, 94},
        {"opec x", 4, 94},
        {"scuba x", 5, 94},
        // An end no English word has: spelled.
        {"nafq x", 4, 0},
        {"mpeg x", 4, 0},
    };
    for (const auto &c : cases) {
        HandRig r(c.text);
        r.range(0, c.letters);
        EXPECT_EQ(eng_acrotest(r.rx, &r.a, &r.b), c.result) << c.text;
    }
}

TEST(EnglishAcronyms, ClustersAtTheEnds) {
    const struct {
        const char *text;
        int start, end, initial, final_;
    } cases[] = {
        {"string x", 0, 6, 0, 0},
        {"tsar x", 0, 4, 94, 0},
        {"acts x", 0, 4, 0, 0},
        {"lengths x", 0, 7, 0, 0},
        {"bdg x", 0, 3, 94, 94},
        {"filmk x", 0, 5, 0, 94},
        {"oak x", 0, 3, 0, 0},
    };
    for (const auto &c : cases) {
        HandRig r(c.text);
        r.range(c.start, c.end);
        EXPECT_EQ(eng_legal_initial_cons(r.rx, &r.a), c.initial) << c.text;
        EXPECT_EQ(eng_legal_final_cons(r.rx, &r.b), c.final_) << c.text;
    }
}

TEST(EnglishLetters, BorrowedLettersAreRewritten) {
    const struct {
        const char *text;
        int letters;
        const char *after;
    } cases[] = {
        {"caf\xe9 x", 4, "cafe_x"},
        {"encyclop\xe6"
         "dia x",
         11,
         "encyclopaedia_x"},
        {"stra\xdf"
         "e x",
         6,
         "strasse_x"},
        {"man\x9cuvre x", 7, "manoeuvre_x"},
        {"se\xf1or x", 5, "senor_x"},
        {"z\xfcrich x", 6, "zurich_x"},
        // A letter no rule names stays.
        {"abc x", 3, "abc_x"},
    };
    for (const auto &c : cases) {
        HandRig r(c.text);
        r.range(0, c.letters);
        EXPECT_EQ(normalize_eng_letters(r.rx, &r.a, &r.b), 0) << c.text;
        EXPECT_EQ(r.text().substr(0, std::string(c.after).size()), c.after) << c.text;
    }
}
