// The category pass on the rig: what the hooks' English targets give the
// words of a sentence.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/category_rig.h"

namespace {

using english_categories::Sentence;
using english_categories::wordSpans;

TEST(CategoryRig, WordsAreRunsOfLettersWithInnerApostrophes) {
    const auto spans = wordSpans("\"One's\" cat-flap, 'twas.");
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_EQ(spans[0], std::make_pair(1, 6));
    EXPECT_EQ(spans[1], std::make_pair(8, 11));
    EXPECT_EQ(spans[2], std::make_pair(12, 16));
    EXPECT_EQ(spans[3], std::make_pair(19, 23));
}

TEST(CategoryRig, EveryWordGoesThroughThePass) {
    Sentence s("The man saw it.");
    ASSERT_EQ(s.words.size(), 4u);
    EXPECT_TRUE(s.built);
    EXPECT_EQ(s.run(), 0);
    RuleGlobals &g = s.g();
    // The pass ends with Chinese current again.
    EXPECT_EQ(g.current_language.sval, g.lang_chinese.sval);
}

}  // namespace
