// English syllables: words built from their morphs and phones, cut into
// syllables, and the syllable count of spellings.
#include "english_word_test_util.h"

namespace {

using english_test::EnglishWord;
using english_test::Morph;

TEST(EnglishSyllables, Onsets) {
    struct Case {
        std::vector<Morph> morphs;
        const char *syllables;
    } cases[] = {
        {{{"root", "ekstra", "E k s t r x"}}, "E k . s t r x"},
    };
    for (const Case &c : cases) {
        EnglishWord w(c.morphs);
        EXPECT_EQ(w.syllabify(), 0) << w.error();
        EXPECT_EQ(w.syllables(), c.syllables) << w.error();
    }
}

}  // namespace
