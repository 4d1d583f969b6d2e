// The stress levels that the time-word and title handlers give whole
// English sentences through the module (mandarin_say -e prints each word
// as "category,level").
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

// The level of each word of the sentence, in order.
std::vector<int> levels(const std::string &text) {
    std::vector<std::string> lines;
    std::string err;
    EXPECT_TRUE(mandarin_say::enhancedOf(text, &lines, &err)) << err;
    std::vector<int> out;
    static const std::regex word(R"(<\+ [a-z_0-9]+,(-?\d+) )");
    for (const std::string &l : lines)
        for (std::sregex_iterator m(l.begin(), l.end(), word), e; m != e; ++m)
            out.push_back(std::stoi((*m)[1].str()));
    return out;
}

TEST(TimeAndTitleStress, SentenceLevels) {
    struct Row {
        const char *text;
        size_t word;
        bool stressed;  // level 1 or more
    } rows[] = {
        // A time adverb at the end after a stressed noun: lowered, the noun
        // keeps its stress.
        {"We met John yesterday.", 3, false},
        {"We met John yesterday.", 2, true},
        // A title or given name before a capitalised word is lowered; a
        // title in lower case keeps its level.
        {"Professor Smith came.", 0, false},
        {"Christian Smith came.", 0, false},
        // A person's name is no noun compound: the given name is still lowered.
        {"John Smith came.", 0, false},
        {"John Smith came.", 1, true},
        {"The professor came.", 1, true},
    };
    for (const Row &r : rows) {
        const std::vector<int> l = levels(r.text);
        ASSERT_GT(l.size(), r.word) << r.text;
        EXPECT_EQ(l[r.word] >= 1, r.stressed) << r.text << " word " << r.word;
    }
}

}  // namespace
