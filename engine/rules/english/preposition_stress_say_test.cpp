// Prepositions and particles heard through the module: whether a word of
// the sentence is stressed (level 1 or more in the enhanced notation's
// header), and the phones the phrase stress gave close before by.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

// Each word of the line's headers: its level and its phones.
struct Said {
    std::vector<int> levels;
    std::vector<std::string> phones;
};

Said said(const std::string &text) {
    mandarin_say::Options o;
    o.module = MANDARIN_MODULE;
    o.enhanced = true;
    std::vector<std::string> out;
    std::string err;
    EXPECT_TRUE(mandarin_say::run(o, {text}, &out, &err)) << err;
    Said s;
    static const std::regex word(R"(<\+ [a-zA-Z_]+,(-?\d+) \[([^\]]*)\])");
    static const std::regex timing(R"(\([^)]*\)|\.[0-9] |^ +| +$)");
    for (const std::string &line : out)
        for (std::sregex_iterator m(line.begin(), line.end(), word), e; m != e; ++m) {
            s.levels.push_back(std::stoi((*m)[1].str()));
            s.phones.push_back(std::regex_replace((*m)[2].str(), timing, ""));
        }
    return s;
}

TEST(PrepositionStressSay, ParticlesAndPrepositions) {
    struct Row {
        const char *text;
        std::vector<int> stressed;  // 1 stressed, 0 not, -1 not asked
    } rows[] = {
        // up after its object is the particle; it stays unstressed.
        {"They gave it up.", {-1, -1, 0, 1}},
        {"She looked at the sky.", {-1, -1, 0, -1, 1}},
        {"It is close by.", {-1, -1, 1, 1}},
        {"How about it?", {-1, 1, -1}},
        {"They put it on.", {-1, 1, 0, 1}},
    };
    for (const Row &r : rows) {
        const Said s = said(r.text);
        ASSERT_EQ(s.levels.size(), r.stressed.size()) << r.text;
        for (size_t i = 0; i < s.levels.size(); i++)
            if (r.stressed[i] >= 0) {
                EXPECT_EQ(s.levels[i] > 0, r.stressed[i] == 1) << r.text << " word " << i;
            }
    }
}

// close before a stressed by: the adjective's s, not the verb's z (the
// homograph rules read it so too; the phones the phrase stress puts in
// place must agree).
TEST(PrepositionStressSay, CloseByIsTheAdjective) {
    const Said s = said("It is close by.");
    ASSERT_EQ(s.phones.size(), 4u);
    EXPECT_EQ(s.phones[2], "k l o s");
}

}  // namespace
