// Content words on the category rig: the evidence order (morphs, capitals,
// the dictionaries, the sets on the word, base and stem, the endings), on
// fixture sets where the order is what is tested and on the real sets
// where the data is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <mandarin/dict_numbers.h>

#include "../morphology/test_set.h"
#include "category_rig.h"

namespace {

using english_categories::Sentence;
using english_test::TestSet;
namespace st = dict_no::set;

// "category/subcat/number" of word i of the sentence after the pass.
std::string classOf(Sentence &s, size_t i) {
    const std::string f = s.fields(i);
    // category/subcat/contrac/number/stress: drop contrac and stress.
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t k; (k = f.find('/', at)) != std::string::npos; at = k + 1)
        parts.push_back(f.substr(at, k - at));
    parts.push_back(f.substr(at));
    return parts[0] + "/" + parts[1] + "/" + parts[3];
}

struct Case {
    const char *sentence;
    size_t word;
    const char *expected;
};

[[maybe_unused]] void expectAll(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        Sentence s(c.sentence);
        EXPECT_EQ(s.run(), 0) << c.sentence;
        EXPECT_EQ(classOf(s, c.word), c.expected) << c.sentence;
    }
}

TEST(ContentWords, Explore) {
    for (const char *text : {"glorply",  "glorpism",  "glorpous",        "glorpize",
                             "glorps",   "zzxq",      "we saw Glorping", "we \"glorp\" it",
                             "walked",   "taller",    "happier",         "largest",
                             "slowly",   "table",     "tables",          "running",
                             "unhappy",  "native",    "warmth",          "distance",
                             "twofold",  "findings",  "broken",          "went",
                             "untie",    "carte",     "a la carte",      "Doctor Smith",
                             "one's",    "one's cat", "at John's house", "the boys' dog",
                             "greatest", "twenty",    "fifths",          "Mary went"}) {
        Sentence s(text);
        s.run();
        std::string out = text;
        out += " =>";
        for (size_t i = 0; i < s.words.size(); i++) out += " " + classOf(s, i);
        std::printf("%s\n", out.c_str());
    }
}

}  // namespace
