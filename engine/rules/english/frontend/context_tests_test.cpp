// The hyphen, abbreviation and enclitic tests on text read into inp
// (positions count characters from the text's start).
#include <gtest/gtest.h>

#include <rules_english/frontend.h>

#include "front2_test_util.h"
#include "testsupport/word_rig.h"

using namespace front2_test;
using english_frontend_test::WordRig;

// Covers the three outcomes of eng_hyphenated_word: hyphen kept, hyphen deleted, and refusal with
// 94. In "re-enter" the word ends at 8 before the join and at 7 after it.
TEST(EnglishHyphens, LetterRunsJoinedKeptOrLeftApart) {
    const struct {
        const char *text;
        // a and b bound the letters before the hyphen. end is where b must stand afterwards, with
        // -1 where the call fails.
        int a, b, result, end;
        const char *after;  // the text's start afterwards
    } cases[] = {
        // e keeps its hyphen inside the word.
        {"e-mail x", 0, 1, 0, 6, "e-mail_x"},
        {"e-book x", 0, 1, 0, 6, "e-book_x"},
        // ... but not before one consonant or an a alone, nor after a
        // hyphen of its own.
        {"e-b x", 0, 1, 94, -1, "e-b_x"},
        {"e-a x", 0, 1, 94, -1, "e-a_x"},
        {"x-e-mail x", 2, 3, 94, -1, "x-e-mail"},
        // A listed prefix before a listed beginning is joined.
        {"co-operate x", 0, 2, 0, 9, "cooperate_x"},
        {"re-enter x", 0, 2, 0, 7, "reenter_x"},
        {"a-moral x", 0, 1, 0, 6, "amoral_x"},
        // The same prefix before another word, or another first part:
        // apart.
        {"co-pilot x", 0, 2, 94, -1, "co-pilot_x"},
        {"pre-war x", 0, 3, 94, -1, "pre-war_x"},
        // No letters after the hyphen.
        {"co-5 x", 0, 2, 94, -1, "co-5_x"},
    };
    for (const auto &c : cases) {
        HandRig r(c.text);
        r.range(c.a, c.b);
        EXPECT_EQ(eng_hyphenated_word(r.rx, &r.a, &r.b), c.result) << c.text;
        // b is looked at only on success, because the rule does not write it back when it fails.
        if (c.result == 0) {
            EXPECT_EQ(r.where(r.b), c.end) << c.text;
        }
        // Checked for refusals too: a rule that fails must leave the text as it found it.
        EXPECT_EQ(r.text().substr(0, std::string(c.after).size()), c.after) << c.text;
    }
}

TEST(EnglishAbbreviationTests, TitlesDirectionsAndStatesNotInitials) {
    {
        WordRig r("Dr. Smith x");
        r.range(0, 2);
        EXPECT_EQ(is_title_abbr(r.rx, &r.b), 0);
        EXPECT_EQ(r.g().abbr_type.sval, r.g().abbr_title.sval);
    }
    {
        // The same words with a small letter after the point: the test must fail and leave
        // abbr_type at 0.
        HandRig r("Dr. smith x");
        r.range(0, 2);
        EXPECT_EQ(is_title_abbr(r.rx, &r.b), 94);
        EXPECT_EQ(r.g().abbr_type.sval, 0);
    }
    // ab is the place of the N. The last row has no word before it, which must be a plain failure.
    const struct {
        const char *text;
        int ab, result;
    } directions[] = {
        {"main avenue N x", 12, 0},
        {"main road N x", 10, 94},
        {"N x", 0, 94},
    };
    for (const auto &c : directions) {
        WordRig r(c.text);
        r.range(c.ab, c.ab + 1);
        EXPECT_EQ(is_direction_abbr(r.rx, &r.a), c.result) << c.text;
    }
    // The rows come in pairs that differ in one thing: the comma after "CA", and "in" against "at"
    // before it.
    const struct {
        const char *text;
        int ab, ae, result;
    } notInitials[] = {
        {"CA, the state", 0, 2, 0},
        {"born in CA. x", 8, 10, 0},
        {"born in CA in 1990", 8, 10, 0},
        {"CA the state", 0, 2, 94},
        {"born at CA. x", 8, 10, 94},
    };
    for (const auto &c : notInitials) {
        WordRig r(c.text);
        r.range(c.ab, c.ae);
        EXPECT_EQ(state_abbr_not_initials(r.rx, &r.a, &r.b), c.result) << c.text;
        EXPECT_EQ(r.g().abbr_type.sval, c.result == 0 ? r.g().abbr_state.sval : 0) << c.text;
    }
    // A state after a comma and blanks, the romanizer's group mark among
    // them, with its ZIP code; without the comma, no state.
    const struct {
        // zipEnd counts from the start of the text: 11 characters before the code and its 5 digits
        // give 16. The group mark adds 7 characters, so the second row has 15 for ab and 23 for
        // the end.
        const char *text;
        int ab, result, zipEnd;
    } states[] = {
        {"Boston, MA 02115 x", 8, 0, 16},
        {"Boston, `gFu.2_MA 02115 x", 15, 0, 23},
        {"Boston MA 02115 x", 7, 94, -1},
        {"Boston, MA x", 8, 94, -1},
    };
    for (const auto &c : states) {
        HandRig r(c.text);
        r.range(c.ab, c.ab + 2);
        // c is only an output here; it starts as a null pointer so that a place found in it comes
        // from the call.
        univ::setPtr(r.rx, r.c, nullptr);
        EXPECT_EQ(is_state_abbr(r.rx, &r.a, &r.b, &r.c), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(r.where(r.c), c.zipEnd) << c.text;
        }
    }
}

// A result of 0 means singular and 94 plural. one and slash stand for state that is_sg_abbr reads
// from the globals and not from the text, so the rig has to set it by hand.
TEST(EnglishAbbreviationTests, SingularUnitsAndThePlural) {
    const struct {
        const char *text;
        int ab;
        bool numberToken;
        int one, slash, result;
    } cases[] = {
        {"five km x", 5, false, 0, 0, 94},
        {"a km x", 2, false, 0, 0, 0},
        {"per km x", 4, false, 0, 0, 0},
        {"one km x", 4, false, 0, 0, 0},
        {"twenty one km x", 11, false, 0, 0, 94},
        {"a 5-km run", 4, false, 0, 0, 0},
        {"km x", 0, false, 0, 0, 94},
        // Inside a number's own token the number decides.
        {"1 km x", 2, true, 1, 0, 0},
        {"5 km x", 2, true, 0, 0, 94},
        // After a slash token: singular.
        {"miles km x", 6, false, 0, 1, 0},
    };
    for (const auto &c : cases) {
        WordRig r(c.text);
        RuleGlobals &g = r.g();
        // Set only for rows inside a number's token. There "1 km" and "5 km" differ just in
        // single_digit_number, as the digits themselves are not examined.
        if (c.numberToken) univ::setShort(g.token_kind, g.tok_number.sval);
        univ::setShort(g.single_digit_number, c.one);
        if (c.slash) univ::setShort(g.prev_token_kind, g.tok_slash.sval);
        r.range(c.ab, c.ab + 2);
        EXPECT_EQ(is_sg_abbr(r.rx, &r.a), c.result) << c.text;
    }
    // a is the start of the unit and b the place for the ending, so the s lands at 9, right after
    // "mile".
    WordRig r("five mile x");
    r.range(5, 9);
    EXPECT_EQ(add_eng_plural(r.rx, &r.a, &r.b), 0);
    EXPECT_EQ(r.text().substr(0, 10), "five_miles");
    // After "a" the unit is singular: the call still returns 0, but the text must not change.
    WordRig one("a mile x");
    one.range(2, 6);
    EXPECT_EQ(add_eng_plural(one.rx, &one.a, &one.b), 0);
    EXPECT_EQ(one.text().substr(0, 8), "a_mile_x");
}

// a is where the first number starts and d where the second ends: 5 and 8 in "from 5-7".
TEST(EnglishAbbreviationTests, RangesBetweenNumbers) {
    const struct {
        const char *text;
        int a, d, reading;
    } cases[] = {
        {"from 5-7 x", 5, 8, 1},
        {"pages 10-12 x", 6, 11, 1},
        {"5-7 km x", 0, 3, 1},
        {"5-7 cats x", 0, 3, 0},
    };
    for (const auto &c : cases) {
        WordRig r(c.text);
        r.range(c.a, c.d);
        // A known starting value, since the rule writes this field only when it finds a range;
        // "5-7 cats" has to leave it at 0.
        univ::setShort(r.g().hyphen_number_reading, 0);
        // c fills both middle places, as the rule ignores those two arguments.
        EXPECT_EQ(eng_hyphen_between_nums(r.rx, &r.a, &r.c, &r.c, &r.b), 0) << c.text;
        EXPECT_EQ(r.g().hyphen_number_reading.sval, c.reading ? r.g().hyph_code_1.sval : 0)
            << c.text;
    }
}

// day is handed over as given and not worked out from the text. "Sun cats" therefore uses 4, to
// show that a weekday open to the number test is still refused when no number follows.
TEST(EnglishAbbreviationTests, Weekdays) {
    const struct {
        const char *text;
        int ab, ae, day, result;
    } cases[] = {
        {"Sat. at noon x", 0, 3, 7, 0},
        {"Mon 5 x", 0, 3, 2, 0},
        // Weekday 1 is not confirmed by a number.
        {"Sun 5 x", 0, 3, 1, 94},
        {"Sun January x", 0, 3, 1, 0},
        {"Sun cats x", 0, 3, 4, 94},
    };
    for (const auto &c : cases) {
        WordRig r(c.text);
        r.range(c.ab, c.ae);
        VarStruct n{};
        univ::setShort(n, c.day);
        EXPECT_EQ(is_day_of_week_abbr(r.rx, &r.a, &r.b, &n), c.result) << c.text;
    }
}

// stem is where the enclitic's mark stands. "'s" alone has no stem, and "don't" ends in a letter
// that is not among the accepted enclitics.
TEST(EnglishEnclitics, SplitOffUnlessTheWholeToken) {
    const struct {
        const char *text;
        int a, b, result, stem;
    } left[] = {
        {"NBA's x", 0, 5, 0, 3},
        {"she'd x", 0, 5, 0, 3},
        {"'s x", 0, 2, 94, -1},
        {"cats x", 0, 4, 94, -1},
        {"don't x", 0, 5, 94, -1},
    };
    for (const auto &c : left) {
        HandRig r(c.text);
        r.range(c.a, c.b);
        VarStruct d{};
        // Pointer variables, as the front end's locals are.
        univ::setPtr(r.rx, d, nullptr);
        univ::setPtr(r.rx, r.c, nullptr);
        EXPECT_EQ(find_eng_enclitic_to_left(r.rx, &r.a, &r.b, &r.c, &d), c.result) << c.text;
        if (c.result == 0) {
            // b and c must both end up at the mark, while d keeps the place where b was before the
            // call.
            EXPECT_EQ(r.where(r.b), c.stem) << c.text;
            EXPECT_EQ(r.where(r.c), c.stem) << c.text;
            EXPECT_EQ(r.where(d), c.b) << c.text;
        }
        univ::setPtr(r.rx, d, nullptr);
    }
    // a is the end of the abbreviation, after its point. "Inc.'sx" shows that the letter after the
    // mark has to end the word.
    const struct {
        const char *text;
        int a, result, end;
    } right[] = {
        {"Inc.'s x", 4, 0, 6},
        {"Inc.'sx y", 4, 94, -1},
        {"Inc. x", 4, 94, -1},
    };
    for (const auto &c : right) {
        HandRig r(c.text);
        r.range(c.a, -1);
        EXPECT_EQ(find_eng_enclitic_to_right(r.rx, &r.a, &r.b), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(r.where(r.b), c.end) << c.text;
        }
    }
}
