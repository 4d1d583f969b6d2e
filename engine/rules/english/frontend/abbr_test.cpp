// eng_abbr on text read into inp with word tokens before the
// abbreviation: what it reads each key as in its context, the class it
// leaves, and where it hands the caller's end back.
#include <gtest/gtest.h>

#include <rules_english/frontend.h>

#include "front2_test_util.h"
#include "testsupport/word_rig.h"

using namespace front2_test;
using english_frontend_test::WordRig;

TEST(EnglishAbbreviations, ReadInTheirContext) {
    const struct {
        const char *text;
        int a, b, result;
        const char *after;  // the text afterwards (from its start)
        int cls;            // 0, 1 title, 2 state, 3 company
        int end;            // where the caller's end is handed back (-1: not checked)
    } cases[] = {
        // Plain and classed readings.
        {"Rd x", 0, 2, 0, "road_x", 0, 4},
        {"Inc. x", 0, 3, 0, "incorporated._x", 3, 12},
        {"Mr. Jones x", 0, 2, 0, "mister._Jones_x", 1, 6},
        {"Calif x", 0, 5, 0, "california_x", 2, 10},
        {"i.e x", 0, 3, 0, "that_is_x", 0, 7},
        // A unit takes the plural ending unless one is meant.
        {"five km x", 5, 7, 0, "five__kilometers__x", 0, -1},
        {"a km x", 2, 4, 0, "a__kilometer_x", 0, -1},
        // A unit per another: the plural on the first piece.
        {"five mph x", 5, 8, 0, "five_miles__per_hour_x", 0, -1},
        // A title only before a capital.
        {"Capt. Hook x", 0, 4, 0, "captain._Hook_x", 1, 7},
        {"Capt. x", 0, 4, 94, "Capt._x", 0, -1},
        // A state's code only with its ZIP code or where it cannot be
        // initials; without either, nothing.
        {"GA x", 0, 2, 94, "GA_x", 0, -1},
        {"in PA. x", 3, 5, 0, "in_pennsylvania._x", 2, -1},
        {"Raleigh, NC, the x", 9, 11, 0, "Raleigh,_north_Carolina_,_the_x", 2, -1},
        {"N.Y x", 0, 3, 0, "new_York__x", 2, -1},
        // After a slash only.
        {"h x", 0, 1, 94, "h_x", 0, -1},
        // Capitals before a hyphen and a digit are no abbreviation; the
        // same letters before a letter are.
        {"NW-7 x", 0, 2, 94, "NW-7_x", 0, -1},
        {"NJ-a x", 0, 2, 94, "NJ-a_x", 0, -1},
        // Dr.: doctor before a name at the start, drive after a street name.
        {"Dr. Smith x", 0, 2, 0, "doctor._Smith_x", 1, -1},
        {"on Elm Dr. x", 7, 9, 0, "on_Elm_drive._x", 0, -1},
        // St.: saint before a name, street after one.
        {"St. Louis x", 0, 2, 0, "saint._Louis_x", 1, -1},
        {"on main St. x", 8, 10, 0, "on_main_street._x", 0, -1},
        // Mt.: mount before a name, else mountain.
        {"Mt. Everest x", 0, 2, 0, "mount._Everest_x", 1, -1},
        {"the Mt x", 4, 6, 0, "the_mountain_x", 0, -1},
        // The romanizer's mark of the next word's group before the name
        // leaves the reading as it is without it.
        {"met St. `gFu.5_Paul x", 4, 6, 0, "met_saint._`gFu.5_Paul_x", 1, -1},
        {"on Main St. `gFu.4_The x", 8, 10, 0, "on_Main_street._`gFu.4_The_x", 0, -1},
        {"Mt. `gFu.4_Fuji x", 0, 2, 0, "mount._`gFu.4_Fuji_x", 1, -1},
        {"the Mt. `gFu.3_top x", 4, 6, 0, "the_mountain._`gFu.3_top_x", 0, -1},
        {"Gen. `gFu.4_Lee x", 0, 3, 0, "general._`gFu.4_Lee_x", 1, -1},
        {"Col. `gFu.6_O'Neil x", 0, 3, 0, "colonel_._`gFu.6_O'Neil_x", 1, -1},
        // ft: foot when one is meant, else feet; p before a number.
        {"a ft x", 2, 4, 0, "a_foot_x", 0, -1},
        {"six ft x", 4, 6, 0, "six_feet_x", 0, -1},
        // Weekdays: Sun. with a number after it is not confirmed.
        {"Sat. at noon x", 0, 3, 0, "saturday._at_noon_x", 0, -1},
        // No entry.
        {"Xyz x", 0, 3, 94, "Xyz_x", 0, -1},
    };
    for (const auto &c : cases) {
        WordRig r(c.text);
        r.range(c.a, c.b);
        EXPECT_EQ(eng_abbr(r.rx, &r.a, &r.b), c.result) << c.text;
        EXPECT_EQ(r.text(), c.after) << c.text;
        EXPECT_EQ(r.g().abbr_type.sval, c.cls) << c.text;
        if (c.end >= 0) {
            EXPECT_EQ(r.where(r.b), c.end) << c.text;
        }
    }
}

TEST(EnglishTokens, ReplacedByTheirWords) {
    const struct {
        const char *text;
        int a, b;
        bool afterNumber;
        int result;
        const char *after;
    } cases[] = {
        {"w/o x", 0, 3, false, 0, "without_x"},
        {"AT&T x", 0, 4, false, 0, "ay_tee_and_tee_x"},
        {"n.a x", 0, 3, false, 0, "not_applicable_x"},
        // x is "times" only right after a number.
        {"x 3", 0, 1, true, 0, "times__3"},
        {"x 3", 0, 1, false, 94, "x_3"},
        // Wham keeps its mark out of the text.
        {"Wham! x", 0, 4, false, 0, "wham__x"},
        {"Wham x", 0, 4, false, 94, "Wham_x"},
        {"cat x", 0, 3, false, 94, "cat_x"},
    };
    for (const auto &c : cases) {
        WordRig r(c.text);
        if (c.afterNumber) univ::setShort(r.g().prev_token_kind, r.g().tok_number.sval);
        r.range(c.a, c.b);
        EXPECT_EQ(eng_tok_dict(r.rx, &r.a, &r.b), c.result) << c.text;
        EXPECT_EQ(r.text(), c.after) << c.text;
    }
}
