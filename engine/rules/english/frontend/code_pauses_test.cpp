// The short pauses between the groups of a telephone number, a social
// security number and a ZIP code, heard through the module: each is a
// 25 ms pause of the enhanced phonetic text, and a plain number has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

int pausesOf(const std::string &text, const std::string &pause) {
    int n = 0;
    for (size_t at = text.find(pause); at != std::string::npos; at = text.find(pause, at + 1)) n++;
    return n;
}

}  // namespace

TEST(CodePauses, EachGroupOfACodeIsSetOffByTheShortestPause) {
    struct Case {
        const char *input;
        int pauses;
    } cases[] = {
        {" `gFu.8_555-1234 `##.", 1},
        {" `gFu.5_(800)   `gFu.8_555-0123 `##.", 2},
        {" `gFu.14_1-800-555-0123 `##.", 3},
        {" `gFu.11_123-45-6789 `##.", 2},
        {" `gFu.7_1234567 `##.", 0},
        {" `gFu.8_555-12345 `##.", 0},
    };
    mandarin_say::Options o;
    o.module = MANDARIN_MODULE;
    o.enhanced = true;
    for (const Case &c : cases) {
        std::vector<std::string> out;
        std::string err;
        ASSERT_TRUE(mandarin_say::run(o, {c.input}, &out, &err)) << err;
        std::string all;
        for (const std::string &line : out) all += line;
        EXPECT_EQ(pausesOf(all, "#(p25,"), c.pauses) << c.input << "\n" << all;
    }
}

// The 0 of a code, of point digits or of a ZIP code is written as the
// letter o and must sound as the word "oh"; elsewhere it is zero.
TEST(CodeZero, SoundsAsOhInACodeAndAsZeroElsewhere) {
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    auto phones = [&](const std::string &input) {
        std::vector<std::string> out;
        std::string err;
        EXPECT_TRUE(mandarin_say::run(o, {input}, &out, &err)) << err;
        std::string all;
        for (const std::string &line : out) all += line;
        return all;
    };
    const std::string said = phones(" `gFu.2_oh `##.");
    const size_t open = said.find('['), close = said.find(']');
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << said;
    const std::string oh = said.substr(open, close - open + 1);
    const std::string zero = phones(" `gFu.4_zero `##.");
    const std::string zeroWord = zero.substr(zero.find('['), zero.find(']') - zero.find('[') + 1);
    const struct {
        const char *input;
        bool asOh;
    } cases[] = {
        {" `gFu.8_555-0123 `##.", true},
        {" `gFu.11_123-45-0789 `##.", true},
        {" `gFu.4_3.05 `##.", true},
        {" `gFu.7_Boston,   `gFu.2_MA   `gFu.5_02115 `##.", true},
        {" `gFu.1_0 `##.", false},
        {" `gFu.3_007 `##.", false},
    };
    for (const auto &c : cases) {
        const std::string all = phones(c.input);
        EXPECT_EQ(all.find(oh) != std::string::npos, c.asOh) << c.input << "\n" << all;
        EXPECT_EQ(all.find(zeroWord) != std::string::npos, !c.asOh) << c.input << "\n" << all;
    }
}
