// Quote, hyphen and letter-case marks over text as the reader leaves it.
#include <gtest/gtest.h>

#include <front_literals.h>

#include <rules_universal/front_procs.h>
#include "front_test_util.h"

using namespace univ_test;

// Positions count the gaps between characters, so 1 to 3 bounds the ab inside one-character
// quotes. Both neighbours must belong to the same pair in the right order: a double quote closed
// by a single one fails, and so does \x94 before \x93. The \xab and \xbb pair counts here under
// Chinese but not under English, and bare ab has no quotes around it.
TEST(Marks, InQuotesByLanguage) {
    struct Case {
        const char *text;
        int from, to;
        bool chinese, quoted;
    };
    const Case cases[] = {
        {"\"ab\"", 1, 3, false, true},
        {"'ab'", 1, 3, false, true},
        {"\x93"
         "ab\x94",
         1,
         3,
         false,
         true},
        {"\x94"
         "ab\x93",
         1,
         3,
         false,
         false},
        {"\"ab'", 1, 3, false, false},
        {"\xab"
         "ab\xbb",
         1,
         3,
         false,
         false},
        {"\xab"
         "ab\xbb",
         1,
         3,
         true,
         true},
        {"ab", 0, 2, false, false},
    };
    for (const Case &c : cases) {
        TextRig r(c.text);
        // in_quotes reads the language from the rule globals, so it must be set before the call.
        if (c.chinese)
            univ::setShort(r.g().current_language, r.g().lang_chinese.sval);
        else
            univ::setShort(r.g().current_language, r.g().lang_english.sval);
        r.range(c.from, c.to);
        // A result of 0 means the rule matched; a failed match gives 94, as the tests below show.
        EXPECT_EQ(in_quotes(r.rx, &r.a, &r.b) == 0, c.quoted) << c.text;
    }
}

TEST(Marks, Hyphens) {
    {
        TextRig r("well-known");
        r.range(4, 4);
        EXPECT_EQ(is_hyphenated_word(r.rx, &r.a), 0);
        r.range(0, 4);
        EXPECT_EQ(followed_by_hyphen(r.rx, &r.a, &r.b), 0);
    }
    {
        TextRig r("a--b");
        r.range(1, 1);
        // Position 1 stands before the first of two hyphens; the rule accepts one hyphen only when
        // no second follows.
        EXPECT_EQ(is_hyphenated_word(r.rx, &r.a), 94);
    }
    {
        // The middle part of a three-part compound: a hyphen precedes it.
        TextRig r("a-b-c");
        r.range(2, 3);
        EXPECT_EQ(followed_by_hyphen(r.rx, &r.a, &r.b), 94);
        // The first part has a hyphen on its right and none on its left, so it passes where the
        // middle part fails.
        r.range(0, 1);
        EXPECT_EQ(followed_by_hyphen(r.rx, &r.a, &r.b), 0);
    }
}

TEST(Marks, LetterCase) {
    TextRig r(
        "Ab\x8a\xde\xd7"
        "1x");
    r.range(0, 7);
    EXPECT_EQ(convert_to_lowercase(r.rx, &r.a, &r.b), 0);
    EXPECT_EQ(inpText(r.rx),
              "ab\x9a\xfe\xd7"
              "1x");
    auto letcase = [&](int k) {
        return univ::fieldOf(stm::inp, fld::inp::letcase, univ::inpRight(r.rx, r.at(k)));
    };
    namespace lc = val::inp_letcase;
    // Characters 0, 2 and 3 now read as lower case but keep the upper mark, the one record of how
    // they were written. \xd7 and the digit have no case and pass through unchanged.
    const int expect[] = {
        lc::upper, lc::lower, lc::upper, lc::upper, lc::undefined, lc::undefined, lc::lower};
    for (int k = 0; k < 7; k++) EXPECT_EQ(letcase(k), expect[k]) << k;
    // The converted letters carry the fields of their lower-case character.
    EXPECT_EQ(univ::fieldOf(stm::inp, fld::inp::letter_type, univ::inpRight(r.rx, r.at(0))),
              val::inp_letter_type::vow);

    VarStruct flag{};
    univ::setShort(flag, 0);
    r.range(6, 7);
    // The rule also returns 0 when the flag is not 1, so only the unchanged letter case shows that
    // nothing was marked.
    EXPECT_EQ(mark_uppercase(r.rx, &r.a, &flag), 0);
    EXPECT_EQ(letcase(6), lc::lower);
    univ::setShort(flag, 1);
    EXPECT_EQ(mark_uppercase(r.rx, &r.a, &flag), 0);
    EXPECT_EQ(letcase(6), lc::upper);

    // The range takes in characters 0 and 1; character 2 lies just past its end and must stay a
    // letter.
    r.range(0, 2);
    EXPECT_EQ(mark_non_letter(r.rx, &r.a, &r.b), 0);
    EXPECT_EQ(univ::charType(univ::inpRight(r.rx, r.at(1))), val::inp_character_type::undefined);
    EXPECT_EQ(letcase(1), lc::undefined);
    EXPECT_EQ(univ::charType(univ::inpRight(r.rx, r.at(2))), val::inp_character_type::letter);
}

TEST(Marks, DeleteCommaSyncFailsWithPredictionOff) {
    TextRig r("ab cd");
    univ::setShort(r.g().phrase_prediction, r.g().rule_no.sval);
    r.range(3, 3);
    // With prediction equal to rule_no the first test fails the rule before any sync is looked up
    // or deleted.
    EXPECT_EQ(delete_comma_sync(r.rx, &r.a), 94);
    EXPECT_EQ(inpText(r.rx), "ab_cd");
}

// Every letter pair of the table: an upper-case letter of the code set
// whose partner is its lower-case letter.
TEST(Marks, LetterPairsAreUpperAndLowerLetters) {
    const rk::FirstMatch &pairs = front::F::convert_to_lowercase::pairs;
    EXPECT_EQ(pairs.count, 58);
    // Builds a character's default fields in a cleared area, without a rig or text. The cast to
    // uint8_t keeps codes above 127 as single bytes.
    auto fieldOf = [](int c, int f) {
        unsigned char area[8] = {};
        uint8_t v = static_cast<uint8_t>(c);
        vinitflds(nullptr, stm::inp, area, &v);
        return rulixGetField(stm::inp, f, area);
    };
    for (int i = 0; i < pairs.count; i++) {
        // The keys and results are parallel arrays, so index i must name both halves of one pair.
        const int up = pairs.entries[i].value(0), low = pairs.values[i];
        EXPECT_EQ(fieldOf(up, fld::inp::letcase), val::inp_letcase::upper) << i;
        EXPECT_EQ(fieldOf(low, fld::inp::letcase), val::inp_letcase::lower) << i;
        EXPECT_EQ(fieldOf(low, fld::inp::character_type), val::inp_character_type::letter) << i;
    }
}
