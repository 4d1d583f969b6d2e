// The scale word after a group, by the digits left from the group's first
// digit to the number's end (the short scale), and the silent group of
// zeros, on text read into inp.
#include <gtest/gtest.h>

#include <rules_english/frontend.h>

#include "front2_test_util.h"

using namespace front2_test;

TEST(EnglishNumbers, TheScaleWordByTheDigitsLeft) {
    const struct {
        const char *text;
        int groupEnd, digitsLeft;
        const char *after;  // the text from the start after the scale word
    } cases[] = {
        {"1 x", 1, 18, "1_quadrillion_"},
        {"1 x", 1, 16, "1_quadrillion_"},
        {"1 x", 1, 15, "1_trillion_"},
        {"1 x", 1, 13, "1_trillion_"},
        {"1 x", 1, 12, "1_billion_"},
        {"1 x", 1, 10, "1_billion_"},
        {"1 x", 1, 9, "1_million_"},
        {"1 x", 1, 7, "1_million_"},
        {"1 x", 1, 6, "1_thousand_"},
        {"1 x", 1, 4, "1_thousand_"},
        // A group of zeros inside a number: no scale word.
        {"000 x", 3, 6, "000_x"},
    };
    for (const auto &c : cases) {
        HandRig r(c.text);
        r.range(0, c.groupEnd);
        univ::setShort(r.g().digit_count, c.digitsLeft);
        EXPECT_EQ(insert_eng_large_number(r.rx, &r.a, &r.b), 0) << c.text;
        EXPECT_EQ(r.text().substr(0, std::string(c.after).size()), c.after)
            << c.text << " " << c.digitsLeft << ": " << r.text();
    }
}
