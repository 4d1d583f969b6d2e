// The letters-to-diaphones pass: the driver's letter loop, the letters
// without a family, degemination, the empty spans it leaves and removes,
// and the British spellings it rewrites.
#include <gtest/gtest.h>

#include <string>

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
        {"fifv", "f:f i:I f:f v:v"},  // no merge across the vowel
        {"off", "o:c@ ff:f"},
        {"vvf", "vv:v f:f"},
    };
    for (const auto &c : cases) {
        SpelledWord w(c.root);
        EXPECT_EQ(w.letters(), 0) << c.root;
        EXPECT_EQ(w.spans(), c.spans) << c.root;
    }
}

// Two roots: the f of one and the f of the next are not merged.
TEST(LetterDriver, NoMergeAcrossAMorphBoundaryAndOnlyRootsAreSounded) {
    SpelledWord two({{"root", "f", ""}, {"root", "f", ""}});
    EXPECT_EQ(two.letters(), 0);
    EXPECT_EQ(two.phones(), "ff");
    // Prefix and suffix morphs without phones are not sounded out, nor is
    // a root a dictionary read.
    SpelledWord w({{"pre", "ff", ""}, {"root", "v", ""}, {"suf", "f", ""}});
    EXPECT_EQ(w.letters(), 0);
    EXPECT_EQ(w.phones(), "v");
    SpelledWord dict({{"root", "fv", "s z"}});
    EXPECT_EQ(dict.letters(), 0);
    EXPECT_EQ(dict.phones(), "sz");
}

// A silent letter's span goes; a phoneless suffix before the word's last
// morph keeps its span; a root without phones still ends at a phone
// boundary.
TEST(LetterDriver, EmptySpans) {
    SpelledWord kept({{"root", "v", ""}, {"suf", "e", ""}, {"suf", "s", "s"}});
    EXPECT_EQ(kept.letters(), 0);
    EXPECT_EQ(kept.spans(), "v:v e: s:s");
    SpelledWord gone({{"root", "v", ""}, {"suf", "e", ""}, {"suf", "s", "s"}, {"suf", "f", "f"}});
    EXPECT_EQ(gone.letters(), 0);
    EXPECT_EQ(gone.spans(), "ve:v s:s f:f");
    SpelledWord bare({{"root", "ae", ""}, {"suf", "s", "s"}});
    EXPECT_EQ(bare.letters(), 0);
    EXPECT_TRUE(rxMember(bare.rx, bare.at(2), stm::phone));
    EXPECT_EQ(bare.phones(), "es");  // the ae of brae
}

// A compound's part is sounded out with no origin language.
TEST(LetterDriver, ACompoundPartHasNoOrigin) {
    SpelledWord w("fv");
    w.g().morph_mode.sval = 2;
    w.g().origin_language.sval = w.g().lang_code_3.sval;
    EXPECT_EQ(w.letters(), 0);
    EXPECT_EQ(w.g().origin_language.sval, 0);
}

// The British classes: -our loses its u, consonant + -re becomes -er
// (-bre only for british_bre_change roots), -yse becomes -yze; other
// endings, and the American roots of amer_our_words and amer_re_words,
// stay.
TEST(LetterDriver, BritishSpellings) {
    const struct {
        const char *root, *letters;
    } cases[] = {
        {"colour", "color"},
        {"favourite", "favorite"},
        {"hour", "hour"},
        {"centre", "center"},
        {"theatre", "theater"},
        {"acre", "acre"},
        {"ogre", "ogre"},
        {"fibre", "fiber"},
        {"macabre", "macabre"},
        {"devour", "devour"},
        {"troubadour", "troubadour"},
        {"cadre", "cadre"},
        {"lyre", "lyre"},
        {"analyse", "analyze"},
        {"fire", "fire"},
        {"re", "re"},
    };
    for (const auto &c : cases) {
        SpelledWord w(c.root);
        w.letters();
        std::string letters;
        for (RObj o = rxRightOf(w.rx, w.at(0), stm::inp);
             o && o != w.at(w.n) && !(rxIsSync(o) && o == w.at(w.n));
             o = rxRightOf(w.rx, o, stm::inp))
            if (!rxIsSync(o)) letters += SpelledWord::name(stm::inp, o);
        EXPECT_EQ(letters.substr(0, std::string(c.letters).size()), c.letters) << c.root;
    }
}

// A rewritten root a dictionary holds is read from it and passed over by
// the letter loop.
TEST(LetterDriver, ARewrittenRootFromTheDictionary) {
    SpelledWord w("ordre");
    EXPECT_EQ(w.letters(), 0);
    EXPECT_EQ(w.phones(), "crdR");
}

// The root sets derived from training words, on some of their members:
// the span each set's rule reads gets the set's string, where a root the
// set does not hold gets the rule's own.
TEST(LetterDriver, DerivedSetsReadTheirMembers) {
    const struct {
        const char *root, *span;
    } cases[] = {
        {"chef", "ch:S"},      // ch_pronounced_S
        {"chin", "ch:C"},      // not in it
        {"anchor", "ch:k"},    // ch_pronounced_k
        {"vaccine", "cc:ks"},  // cc_pronounced_ks
        {"gecko", "g:g"},      // g_pronounced_g
        {"valve", "l:l"},      // l_pronounced_l
        {"calf", "lf:f"},      // not in it: the l silent
        {"castle", "st:s"},    // st_pronounced_s
        {"whose", "s:z"},      // voice_s
        {"cease", "s:s"},      // unvoice_s
        {"father", "a:a"},     // a_pronounced_a
        {"bread", "ea:E"},     // ea_pronounced_E
        {"great", "ea:e"},     // ea_pronounced_e
        {"touch", "ou:H"},     // ou_pronounced_H
        {"hula", "u:u"},       // u_pronounced_u
        {"only", "o:o"},       // o_pronounced_o
    };
    for (const auto &c : cases) {
        SpelledWord w(c.root);
        EXPECT_EQ(w.letters(), 0) << c.root;
        EXPECT_NE((" " + w.spans() + " ").find(std::string(" ") + c.span + " "), std::string::npos)
            << c.root << ": " << w.spans();
    }
}

}  // namespace
