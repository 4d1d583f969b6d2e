// Function words by their sets on the category rig: the class, the
// subcategory and number some classes give, the lowered stress and what
// keeps it (a phrase of the word alone, a hyphen, the user's mark), the s
// clitic.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/category_rig.h"

namespace {

using english_categories::Sentence;

// Word `at` of the sentence after the pass, every word at stress 1 before
// it, so that a lowered level shows.
std::string after(const std::string &text, size_t at, int annot = val::word_annot::none) {
    Sentence s(text);
    for (size_t i = 0; i < s.words.size(); i++) s.set(i, fld::word::stress_level, 1);
    s.set(at, fld::word::annot, annot);
    EXPECT_EQ(s.run(), 0) << text;
    return s.fields(at);
}

TEST(FunctionWords, ClassesAndTheirStress) {
    struct Case {
        const char *text;
        size_t at;
        const char *fields;
    };
    const Case cases[] = {
        // Prepositions: the first set keeps the stress, the second lowers
        // it to 0, the foreign ones to -1 with their subcategory.
        {"the cat above the mat", 2, "prep/non/no/nonapp/1"},
        {"we set off early", 2, "prep/non/no/nonapp/0"},
        {"charles de gaulle", 1, "prep/foreign/no/nonapp/-1"},
        // In both a preposition set and the conjunctions: a preposition.
        {"we waited until noon", 2, "prep/non/no/nonapp/1"},
        {"we stayed although it snowed", 2, "conj/subord/no/nonapp/0"},
        // wh words: in -ever stressed, else 0.
        {"take whichever you like whoever you are", 4, "wh/non/no/nonapp/1"},
        {"go back whence you came", 2, "wh/non/no/nonapp/0"},
        // Reflexives: singular in -f; they, interjections and quantifiers
        // keep the stress.
        {"i did it myself", 3, "pro/refl/no/sg/1"},
        {"we did it ourselves", 3, "pro/refl/no/pl/1"},
        {"oh no", 0, "interj/non/no/nonapp/1"},
        {"many came", 0, "quant/non/no/nonapp/1"},
        // None of the classes: left to the content words (a noun).
        {"the table", 1, "noun/non/no/nonapp/1"},
    };
    for (const Case &c : cases) EXPECT_EQ(after(c.text, c.at), c.fields) << c.text;
}

TEST(FunctionWords, WhatKeepsTheStress) {
    // A phrase of the word alone.
    EXPECT_EQ(after("off", 0), "prep/non/no/nonapp/1");
    // A hyphen after it.
    EXPECT_EQ(after("it is although-ish", 2), "conj/subord/no/nonapp/1");
    // The user's accent, which mark_word_stress alone would not keep.
    EXPECT_EQ(after("we set off early", 2, val::word_annot::acc), "prep/non/no/nonapp/1");
    EXPECT_EQ(after("we set off early", 2, val::word_annot::str), "prep/non/no/nonapp/1");
}

TEST(FunctionWords, TheSClitic) {
    // A wh word with the s clitic: be and its contraction.
    EXPECT_EQ(after("whoever's there", 0), "wh/be/auxil/nonapp/1");
    // Through the dictionary the same (where's).
    EXPECT_EQ(after("where's the cat", 0), "wh/be/auxil/nonapp/-1");
    // In quotes no function word: the content words get it.
    EXPECT_EQ(after("he said \"whence\" twice", 2), "undef/non/no/nonapp/1");
}

}  // namespace
