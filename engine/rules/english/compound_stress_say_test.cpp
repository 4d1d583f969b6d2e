// Compound and handler stress heard through the module: the level of a
// word in the enhanced notation's headers (mandarin_say -e).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

// The levels of the words of one line of the enhanced notation, in order.
std::vector<int> wordLevels(const std::string &line) {
    static const std::regex header(R"(<\+ [a-zA-Z_]+,(-?\d+) )");
    std::vector<int> out;
    for (std::sregex_iterator m(line.begin(), line.end(), header), e; m != e; ++m)
        out.push_back(std::stoi((*m)[1].str()));
    return out;
}

TEST(CompoundStressSay, TheSecondWordOfACompoundIsLowered) {
    struct Row {
        const char *text;
        size_t first;  // the compound's first word; the second follows
    } rows[] = {
        {"The fire engine came.", 1},
        {"Her blood pressure rose.", 1},
        // Its first word must keep its spelling for the look-up (no e
        // put back into forest).
        {"The forest fire spread.", 1},
    };
    mandarin_say::Options o;
    o.module = MANDARIN_MODULE;
    o.enhanced = true;
    std::vector<std::string> lines, out;
    for (const Row &r : rows) lines.push_back(r.text);
    std::string err;
    ASSERT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    ASSERT_EQ(out.size(), lines.size());
    for (size_t i = 0; i < out.size(); i++) {
        const std::vector<int> levels = wordLevels(out[i]);
        ASSERT_GT(levels.size(), rows[i].first + 1) << out[i];
        // Stressed, or the nucleus when the verb after it is not.
        EXPECT_GE(levels[rows[i].first], 1) << rows[i].text;
        EXPECT_EQ(levels[rows[i].first + 1], 0) << rows[i].text;
    }
}

}  // namespace
