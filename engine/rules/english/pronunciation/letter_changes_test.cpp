// The letters whose phone waits for the stress (i, y, the consonant
// before u) and the consonants after the syllables (s voiced, R back to
// r, h dropped), through pass 7 on words built from their phones.
#include <rules_english/pronunciation.h>
#include <rules_universal/structure_procs.h>

#include "post_syll_test_util.h"

namespace {

using english_test::adjustedPhones;
using english_test::Morph;
using english_test::runPass7Cases;
using english_test::StressedWord;

}  // namespace

// A stressed i before a vowel, or beginning the root before one consonant
// and a vowel, is the strong Y; not unstressed, not in one syllable, not
// before E, not in Fiat, im-, a word of another origin.
TEST(EnglishLetterChanges, StrongI) {
    runPass7Cases({
        {{{"root", "diet", "d I x t"}}, "10", "d Y . x t"},
        {{{"root", "icon", "I k x n"}}, "10", "Y . k x n"},
        {{{"root", "siesta", "s I E s t x"}}, "100", "s I . x s . t x"},
        {{{"root", "fiat", "f I a t"}}, "10", "f I . x t"},
        {{{"root", "image", "I m x J"}}, "10", "I . m x J"},
        {{{"root", "diet", "d I x t"}}, "01", "d i . x t"},
        {{{"root", "bit", "b I t"}}, "1", "b I t"},
    });
    StressedWord w({{"root", "diet", "d I x t"}}, "10");
    univ::setShort(w.g().origin_language, 2);
    EXPECT_EQ(w.adjust(), 0);
    EXPECT_EQ(adjustedPhones(w), "d I . x t");
    univ::setShort(w.g().origin_language, 0);
    // The new phone keeps the stress the letter's had.
    StressedWord icon({{"root", "icon", "I k x n"}}, "10");
    EXPECT_EQ(icon.adjust(), 0);
    EXPECT_EQ(english_test::phoneStress(icon), "1000");
}

// A root-final y after a consonant, stressed after an unstressed
// syllable: Y.
TEST(EnglishLetterChanges, StrongY) {
    runPass7Cases({
        {{{"root", "deny", "d x n i"}}, "01", "d x . n Y"},
        {{{"root", "deny", "d x n i"}}, "10", "d x . n i"},
        {{{"root", "sky", "s k i"}}, "1", "s k i"},
    });
}

// The consonant before u: d J, t C, s before -ure Z; after l (General
// American) and n a y before the u; after another stop the y too; a root
// of consonants before its u, or a stressed u, left.
TEST(EnglishLetterChanges, ConsonantBeforeU) {
    runPass7Cases({
        {{{"root", "educate", "E d u k e t"}}, "102", "E . J x . k e t"},
        {{{"root", "actual", "A k t u A l"}}, "100", "A k . C w X l"},
        {{{"root", "mesure", "m E s u r"}}, "10", "m E . Z R"},
        {{{"root", "value", "v A l u"}}, "10", "v A l . y u"},
        {{{"root", "value", "v A l u"}}, "10", "v A . l y u", false},
        {{{"root", "regular", "r E g u l R"}}, "100", "r E . g y x . l R"},
        {{{"root", "tube", "t u b"}}, "1", "t u b"},
        {{{"root", "tuba", "t u b x"}}, "10", "t u . b x"},
        {{{"root", "endure", "E n d u r"}}, "01", "x n . d u r"},
    });
}

// s voiced: between voiced phones in a stressed syllable but before l or
// w; after a stressed vowel before n; trans- before a voiced phone; never
// in one syllable.
TEST(EnglishConsonants, VoicedS) {
    runPass7Cases({
        {{{"root", "wisdom", "w I s d x m"}}, "10", "w I z . d x m"},
        {{{"root", "wesley", "w E s l i"}}, "10", "w E . s l i"},
        {{{"root", "business", "b I s n x s"}}, "10", "b I z . n x s"},
        {{{"root", "translate", "t r A n s l e t"}}, "01", "t r x n . z l e t"},
        {{{"root", "wisd", "w I s d"}}, "1", "w I s d"},
    });
}

// n before a velar in a letter-sounded root is the velar nasal; a
// dictionary's n is left.
TEST(EnglishConsonants, NBeforeAVelar) {
    runPass7Cases({
        {{{"root", "finger", "f I n g R"}}, "10", "f I G . g R"},
        {{{"root", "income", "I n k x m"}}, "10", "I G . k x m"},
        {{{"root", "sunny", "s H n i"}}, "10", "s H . n i"},
    });
    StressedWord w({{"root", "income", "I n k x m"}}, "10");
    english_test::setMorphField(w, 0, fld::morph::phonesAssigned, val::morph_phonesAssigned::dict);
    EXPECT_EQ(w.adjust(), 0);
    EXPECT_EQ(adjustedPhones(w), "I n . k x m");
}

// An unstressed R before -able or -ate (its letters stand for the R's) is r: ending its syllable,
// that syllable joins the next; inside one, only the phone changes.
TEST(EnglishConsonants, RBackToR) {
    runPass7Cases({
        {{{"root", "mizxable", "m I z R a b l e"}}, "1000", "m I . z r X . b l e"},
        {{{"root", "pxate", "p R t"}}, "0", "p r t"},
        {{{"root", "mizxable", "m I z R a b l e"}}, "1200", "m I . z R . X . b l e"},
    });
    StressedWord w({{"root", "pxate", "p R t"}}, "0");
    EXPECT_EQ(w.adjust(), 0);
    EXPECT_EQ(w.values().size(), 1u) << "the syllable stays";
}

// h after a consonant inside its syllable goes; at a syllable's end the
// boundary stays, else the caller goes on from its left.
TEST(EnglishConsonants, DeleteH) {
    for (bool boundary : {true, false}) {
        StressedWord w({{"root", "kha", "k h a"}}, "1");
        VarStruct l{}, r{};
        univ::setPtr(w.rx, l, w.at(1));
        univ::setPtr(w.rx, r, w.at(2));
        if (boundary) vdef_proj(w.rx, w.at(2), stm::syllable);
        EXPECT_EQ(delete_h(w.rx, &l, &r), 0);
        EXPECT_EQ(adjustedPhones(w), boundary ? "k . a" : "k a");
        EXPECT_EQ(univ::ptrOf(r), boundary ? w.at(2) : w.at(1));
        univ::setPtr(w.rx, l, nullptr);
        univ::setPtr(w.rx, r, nullptr);
    }
}
