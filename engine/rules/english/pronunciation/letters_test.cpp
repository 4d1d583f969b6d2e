// The letters-to-diaphones pass: the driver's letter loop, the letters
// without a family, degemination, the empty spans it leaves and removes,
// and the British spellings it rewrites.
#include <gtest/gtest.h>

#include "letter_test_util.h"

namespace {

using english_test::Morph;
using english_test::SpelledWord;

// f and v are written by the driver itself; a silent letter's empty span
// joins the next letter's; two f phones inside a morph are one.
TEST(LetterDriver, LettersWithoutAFamilyAndDegemination) {
    const struct {
        const char *root, *spans;
    } cases[] = {
        {"fifv", "f:f if:f v:v"},
        {"off", "o:c@ ff:f"},
        {"vvf", "vv:v f:f"},
    };
    for (const auto &c : cases) {
        SpelledWord w(c.root);
        EXPECT_EQ(w.letters(), 0) << c.root;
        EXPECT_EQ(w.spans(), c.spans) << c.root;
    }
}

}  // namespace
