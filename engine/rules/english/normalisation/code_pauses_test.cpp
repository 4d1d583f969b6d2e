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
