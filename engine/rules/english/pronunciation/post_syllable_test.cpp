// Pass 7 on words built from their morphs, phones and syllable stress.
#include <rules_universal/structure_procs.h>

#include "post_syll_test_util.h"

namespace {

using english_test::Morph;
using english_test::runPass7Cases;
using english_test::StressedWord;

}  // namespace

TEST(EnglishPass7, Debug) {
    runPass7Cases({
        {{{"root", "camera", "k A m E r a"}}, "100", "k A m . r x"},
        {{{"root", "beauti", "b y u t i"}, {"suf", "ful", "f x l"}, {"suf", "ly", "l i"}}, "1000", "b y u . F+t i . f l i"},
        {{{"root", "educate", "E d u k e t"}}, "102", "E . J u . k e t"},
    });
}
