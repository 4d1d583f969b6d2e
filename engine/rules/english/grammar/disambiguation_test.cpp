// The disambiguation passes on the category rig: sentence pairs whose
// ambiguous word reads one way in one and the other way in the other
// (category/subcat/contrac/number/stress after the passes), one case per
// decider and resolver, the second pass deciding what the first left.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>

#include "fixture_rig.h"

namespace {

using english_categories::Fixture;
using english_categories::Sentence;

struct Reading {
    const char *sentence;
    size_t word;
    const char *fields;  // category/subcat/contrac/number/stress
};

// The sentence through the category pass with the passes.
void expectReadings(const Reading *cases, size_t n) {
    for (size_t k = 0; k < n; k++) {
        const Reading &c = cases[k];
        Sentence s(c.sentence);
        ASSERT_EQ(s.run(true), 0) << c.sentence;
        EXPECT_EQ(s.fields(c.word), c.fields) << c.sentence << " word " << c.word;
    }
}

// The marking, then the word left undef and unstressed (-1), as a
// dictionary that leaves the word to the handlers would give it, then the
// passes.
struct Undecided : Sentence {
    Undecided(const std::string &text, size_t word) : Sentence(text) {
        run(false);
        set(word, fld::word::category, val::word_category::undef);
        set(word, fld::word::subcat, val::word_subcat::non);
        set(word, fld::word::number, val::word_number::nonapp);
        set(word, fld::word::stress_level, -1);
    }
};

TEST(Disambiguation, FunctionWordHandlers) {
    const Reading cases[] = {
        {"I can go.", 1, "aux/modal/no/ambig/-2"},
        {"a can of beans.", 1, "noun/non/no/nonapp/1"},
        {"a tin can", 2, "noun/non/no/nonapp/1"},
        {"Mine is red.", 0, "pro/nomposs/no/nonapp/1"},
        {"a gold mine.", 2, "noun/non/no/sg/1"},
        // Stressed by its handler, undecided: the content-word rules read
        // it after is.
        {"it is mine.", 2, "adj/non/no/nonapp/1"},
        {"he does.", 1, "aux/does/no/sg/-1"},
        {"the does ran.", 1, "noun/non/no/pl/1"},
        {"I will go.", 1, "aux/modal/no/ambig/-2"},
        {"his last will", 2, "noun/non/no/sg/1"},
        {"free will", 1, "noun/non/no/sg/1"},
        {"May this year", 0, "noun/proper/no/sg/1"},
        {"you may go.", 1, "aux/modal/no/ambig/-1"},
        {"a human being", 2, "noun/non/no/nonapp/1"},
        {"she might go.", 1, "aux/modal/no/ambig/0"},
        {"with all his might", 3, "noun/non/no/sg/1"},
        {"it is a must", 3, "noun/non/no/sg/1"},
        {"you must go.", 1, "aux/modal/no/ambig/-1"},
        {"wait till noon", 1, "prep/non/no/nonapp/-1"},
        {"I get it", 1, "verb/non/no/ambig/0"},
        {"I like it.", 1, "verb/non/no/ambig/1"},
        {"I am here", 1, "aux/be/no/sg/-2"},
        // Waits for the second pass, then the conjunction.
        {"while he slept", 0, "conj/subord/no/nonapp/-1"},
        {"a while", 1, "noun/non/no/sg/1"},
    };
    for (const Reading &c : cases) {
        Undecided s(c.sentence, c.word);
        ASSERT_EQ(s.disambiguate(), 0) << c.sentence;
        EXPECT_EQ(s.fields(c.word), c.fields) << c.sentence;
    }
}

// does as the plural noun gets the phones of that reading.
TEST(Disambiguation, PluralDoesTakesItsOwnPhones) {
    Undecided noun("the does ran.", 1), aux("he does.", 1);
    noun.disambiguate();
    aux.disambiguate();
    EXPECT_EQ(noun.phones(1), "d o z");
    EXPECT_EQ(aux.phones(1), "d I z");
}

// Only a word the dispatcher knows, ending at a morph boundary, goes to a
// handler: candle is not can.
TEST(Disambiguation, DispatchByWholeSpelling) {
    Undecided s("a candle of wax.", 1);
    s.disambiguate();
    EXPECT_NE(s.category(1), "noun") << s.fields(1);
    EXPECT_EQ(s.stress(1), -1);
}

// Words the closed-class dictionary leaves to the passes, through the
// whole category pass.
TEST(Disambiguation, ThatAndOneInSentences) {
    const Reading cases[] = {
        {"that man", 0, "dem/that/no/sg/-1"},
        {"I know that he came.", 2, "comp/that/no/nonapp/-2"},
        {"I like that", 2, "dem/that/no/sg/-1"},
        {"no one came.", 1, "pro2/quantif/no/sg/-1"},
        {"I saw no one", 3, "pro2/quantif/no/sg/0"},
        {"one apple", 0, "adj/one/no/sg/0"},
        {"the red one", 2, "pro/one/no/sg/0"},
        {"this one", 1, "noun/num/no/sg/1"},
        {"the other one", 2, "noun/num/no/sg/1"},
        {"the right one", 2, "noun/num/no/sg/0"},
        // The second one counts, and stresses the first.
        {"one by one", 2, "noun/num/no/sg/1"},
        {"one by one", 0, "pro/one/no/sg/1"},
    };
    expectReadings(cases, std::size(cases));
}

// Without the passes the words keep what the marking gave them.
TEST(Disambiguation, OffLeavesTheMarking) {
    Sentence s("I know that he came.");
    ASSERT_EQ(s.run(false), 0);
    EXPECT_EQ(s.fields(2), "undef/that/no/nonapp/-1");
}

TEST(Disambiguation, Subcategories) {
    const Reading cases[] = {
        {"I saw her cat", 2, "det/poss/no/sg/-1"},
        {"I saw her", 2, "pro/obj/no/sg/-1"},
        {"I gave her more", 2, "pro/obj/no/sg/-1"},
        {"I gave her books", 2, "det/poss/no/sg/-1"},
        {"I'd been there", 0, "pro/hav/auxil/sg/-1"},
        {"I'd go", 0, "pro/modal/auxil/ambig/-1"},
        {"how'd you do it", 0, "wh/does/auxil/nonapp/-1"},
        {"if you go", 1, "pro/subj/no/ambig/-1"},
        {"give it to me", 1, "pro/obj/no/sg/-2"},
        {"give it to me", 2, "prep/non/no/nonapp/-2"},
        {"I want to go", 2, "prep/inf/no/nonapp/-2"},
        {"his was red", 0, "pro/nomposs/no/nonapp/-1"},
        {"it's his", 1, "pro/nomposs/no/nonapp/1"},
    };
    expectReadings(cases, std::size(cases));
}

// right waits in the first pass while the word after it is undecided and
// is decided in the second (the disambiguation dictionary's entry).
TEST(Disambiguation, DeferredToTheSecondPass) {
    Sentence once("he was right that");
    univ::setShort(once.g().disambig_pass_count, 1);
    ASSERT_EQ(once.run(true), 0);
    EXPECT_EQ(once.category(2), "disambigDict");
    univ::setShort(once.g().disambig_pass_count, 2);
    Sentence twice("he was right that");
    ASSERT_EQ(twice.run(true), 0);
    EXPECT_EQ(twice.category(2), "adv");
    // Decided in the first pass already: right before one.
    Sentence first("the right one");
    univ::setShort(first.g().disambig_pass_count, 1);
    ASSERT_EQ(first.run(true), 0);
    EXPECT_EQ(first.category(1), "adj");
    univ::setShort(first.g().disambig_pass_count, 2);
}

// ULX_DISAMBIG_SENTENCES=FILE: each line's words after the passes.
TEST(Disambiguation, Show) {
    const char *file = std::getenv("ULX_DISAMBIG_SENTENCES");
    if (!file) GTEST_SKIP() << "ULX_DISAMBIG_SENTENCES not set";
    std::FILE *f = std::fopen(file, "r");
    ASSERT_NE(f, nullptr);
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text.empty()) continue;
        // "*" before a word: left undef and unstressed (-1) for the passes.
        std::istringstream in(text);
        std::string plain, w;
        int undefWord = -1, k = 0;
        for (; in >> w; k++) {
            if (w[0] == '*') {
                undefWord = k;
                w = w.substr(1);
            }
            plain += (plain.empty() ? "" : " ") + w;
        }
        for (bool passes : {false, true}) {
            Sentence s(plain);
            if (undefWord >= 0) {
                s.run(false);
                s.set(undefWord, fld::word::category, val::word_category::undef);
                s.set(undefWord, fld::word::subcat, val::word_subcat::non);
                s.set(undefWord, fld::word::number, val::word_number::nonapp);
                s.set(undefWord, fld::word::stress_level, -1);
                if (passes) s.disambiguate();
            } else {
                s.run(passes);
            }
            std::printf("%s %s:", passes ? "passes " : "marking", text.c_str());
            for (size_t i = 0; i < s.words.size(); i++)
                std::printf(" %s[%s]", s.fields(i).c_str(), s.phones(i).c_str());
            std::printf("\n");
        }
    }
    std::fclose(f);
}

}  // namespace
