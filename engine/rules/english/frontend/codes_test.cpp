// What only General American reads, on text read into inp: telephone
// numbers and the hours of the twenty-four-hour clock.
#include <gtest/gtest.h>

#include <rules_english/frontend.h>

#include "front2_test_util.h"

using namespace front2_test;

namespace {

// Only whether the two values differ matters, as the converters just compare current_dialect with
// dialect_ga.
constexpr int kGeneralAmerican = 0, kOtherDialect = 1;

struct DialectRig : HandRig {
    DialectRig(const char *text, int dialect) : HandRig(text) {
        univ::setShort(g().dialect_ga, kGeneralAmerican);
        univ::setShort(g().current_dialect, dialect);
    }
};

}  // namespace

// The end given by range(0, 1) is a dummy: the converter finds the end itself. 94 is the result of
// a rule that did not apply, 0 that of one that did.
TEST(EnglishCodes, TelephoneNumbersOnlyUnderGeneralAmerican) {
    for (const char *text : {"555-1234 x", "(800) 555-0123 x"}) {
        for (int dialect : {kGeneralAmerican, kOtherDialect}) {
            DialectRig r(text, dialect);
            r.range(0, 1);
            EXPECT_EQ(convert_eng_phone_number(r.rx, &r.a, &r.b),
                      dialect == kGeneralAmerican ? 0 : 94)
                << text << " dialect " << dialect;
        }
    }
}

// "11:00" and "14:00" lie on either side of the bound of the twenty-four-hour clock. "9:00 pm"
// keeps its 00, because a marker follows and o'clock would be wrong before it.
TEST(EnglishCodes, TheHourFlagOfTheTwentyFourHourClock) {
    const struct {
        const char *text;
        int dialect;
        const char *words;  // the text after the reading, from its start
    } cases[] = {
        {"14:00 x", kGeneralAmerican, "fourteen:hundred_hours"},
        {"14:00 x", kOtherDialect, "fourteen:o'clock"},
        {"11:00 x", kGeneralAmerican, "eleven:o'clock"},
        {"20:00 x", kGeneralAmerican, "twenty:hundred_hours"},
        {"9:00 pm", kGeneralAmerican, "nine:00"},
    };
    for (const auto &c : cases) {
        DialectRig r(c.text, c.dialect);
        r.range(0, 5);
        EXPECT_EQ(convert_eng_time(r.rx, &r.a, &r.b), 0) << c.text;
        // Only the start is compared; blanks show as underscores in the text read back.
        EXPECT_EQ(r.text().substr(0, std::string(c.words).size()), c.words)
            << c.text << " " << r.text() << " " << r.log.all();
    }
}
