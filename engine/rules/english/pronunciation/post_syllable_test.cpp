// Pass 7 on words built from their morphs, phones and syllable stress:
// the adjustments' table under both dialects, the driver's groups, and each
// adjustment with the cases that decide it.
#include <rules_universal/structure_procs.h>

#include "post_syll_test_util.h"

namespace {

using english_test::adjustedPhones;
using english_test::Morph;
using english_test::Pass7Case;
using english_test::runPass7Cases;
using english_test::setMorphField;
using english_test::soundedAndAdjusted;
using english_test::StressedWord;

}  // namespace

// Flaps, the glottal stop, reduction and R under General American only;
// the doubled l across a morph boundary in every dialect.
TEST(EnglishPass7, BothDialects) {
    struct Row {
        std::vector<Morph> morphs;
        const char *stress, *ga, *other;
    } rows[] = {
        {{{"root", "atom", "A t x m"}}, "10", "A . F+t x m", "A . t x m"},
        {{{"root", "beater", "b i t X r"}}, "10", "b i . F+t R", "b i . t X r"},
        {{{"root", "atomic", "x t a m I k"}}, "010", "x . t a . m x k", "x . t a . m I k"},
        {{{"root", "button", "b H t x n"}}, "10", "b H ? . n=", "b H . t x n"},
        {{{"root", "dogma", "d a g m a"}}, "10", "d a g . m X", "d a g . m a"},
        {{{"root", "aroma", "x r o m a"}}, "010", "x . r o . m X", "x . r o . m a"},
        {{{"root", "alter", "c l t X r"}}, "10", "c l . t R", "c l . t X r"},
        {{{"root", "builder", "b I l d X r"}}, "10", "b I l . d R", "b I l . d X r"},
        {{{"root", "cool", "k u l"}, {"suf", "ly", "l i"}}, "10", "k u . l i", "k u . l i"},
        {{{"root", "hall", "h c l"}, {"root", "way", "w e"}}, "12", "h c l . w e", "h c l . w e"},
    };
    for (const Row &r : rows)
        runPass7Cases({{r.morphs, r.stress, r.ga, true}, {r.morphs, r.stress, r.other, false}});
}

// The same General American changes on roots the letter rules sound.
TEST(EnglishPass7, LetterSoundedRoots) {
    EXPECT_EQ(soundedAndAdjusted("atom", "10", true), "A . F+t X m");
    EXPECT_EQ(soundedAndAdjusted("beater", "10", true), "b i . F+t R");
    EXPECT_EQ(soundedAndAdjusted("atomic", "010", true), "X . t a@ . m x k");
    EXPECT_EQ(soundedAndAdjusted("button", "10", true), "b H ? . n=");
    EXPECT_EQ(soundedAndAdjusted("dogma", "10", true), "d a@ g . m X");
    EXPECT_EQ(soundedAndAdjusted("dogma", "10", false), "d a@ g . m a");
}

// A notation word's phones are flapped but no morph rule touches them; a
// dictionary root gets the morph rules and the flap but no letter or
// phone rule (its unstressed vowels stay).
TEST(EnglishPass7, WhichMorphsEachGroupSees) {
    {
        StressedWord w({{"root", "dogma", "d a g m a"}}, "10");
        setMorphField(w, 0, fld::morph::phonesAssigned, val::morph_phonesAssigned::dict);
        EXPECT_EQ(w.adjust(), 0);
        EXPECT_EQ(adjustedPhones(w), "d a g . m a");
    }
    {
        StressedWord w({{"root", "atom", "A t a m"}}, "10");
        setMorphField(w, 0, fld::morph::phonesAssigned, val::morph_phonesAssigned::dict);
        EXPECT_EQ(w.adjust(), 0);
        EXPECT_EQ(adjustedPhones(w), "A . F+t a m");
    }
    {
        StressedWord w({{"root", "cool", "k u l", true}, {"root", "lamp", "l A m p", true}}, "12");
        EXPECT_EQ(w.adjust(), 0);
        EXPECT_EQ(adjustedPhones(w), "k u l . l A m p");
    }
    {
        StressedWord w({{"root", "atma", "A t m a", true}}, "10");
        EXPECT_EQ(w.adjust(), 0);
        EXPECT_EQ(adjustedPhones(w), "A t . m a");
    }
}

// The stress of each syllable reaches its phones first.
TEST(EnglishPass7, StressReachesThePhones) {
    StressedWord w({{"root", "kandy", "k A n d i"}}, "10");
    EXPECT_EQ(w.adjust(), 0);
    EXPECT_EQ(english_test::phoneStress(w), "11100");
}

// t and d: a flap beginning an unstressed syllable after a vowel or r (t
// ghost +t, d or t before the past ending +d), or between roots stressed
// 1 then 2; never after another consonant; before a consonant nothing.
TEST(EnglishPass7, Flaps) {
    runPass7Cases({
        {{{"root", "rider", "r Y d R"}}, "10", "r Y . F+d R"},
        {{{"root", "party", "p a r t i"}}, "10", "p a r . F+t i"},
        {{{"root", "winter", "w I n t R"}}, "10", "w I n . t R"},
        {{{"root", "wait", "w e t"}, {"suf", "ed", "X d"}}, "10", "w e . F+d X d"},
        {{{"root", "hot", "h a t"}, {"root", "ice", "Y s"}}, "12", "h a F+t . Y s"},
        {{{"root", "hot", "h a t"}, {"root", "ice", "Y s"}}, "11", "h a t . Y s"},
        {{{"root", "atra", "A t r x"}}, "10", "A . t r x"},
        {{{"root", "today", "t x d e"}}, "01", "t x . d e"},
    });
}

// t before n, through one phone in the morph: a glottal stop, the n
// syllabic, the stop closing the syllable before; after an unstressed
// vowel, or through R, nothing; across a syllable boundary the next
// syllable's n is the syllabic one.
TEST(EnglishPass7, GlottalStop) {
    runPass7Cases({
        {{{"root", "kitten", "k I t x n"}}, "10", "k I ? . n="},
        {{{"root", "xtxn", "x t x n"}}, "00", "x . t x n"},
        {{{"root", "pattern", "p A t R n"}}, "10", "p A . F+t R n"},
        {{{"root", "detonator", "d E t x n e t R"}}, "1020", "d E ? . n= . e . F+t R"},
    });
}

// An unstressed liquid after a stressed full vowel joins its syllable and
// takes its stress; not at the word's start, after a reduced vowel, nor l
// before a tense vowel.
TEST(EnglishPass7, LiquidIntoTheStressedSyllable) {
    runPass7Cases({
        {{{"root", "very", "v E r i"}}, "10", "v E r . i"},
        {{{"root", "ballot", "b A l x t"}}, "10", "b A l . x t"},
        {{{"root", "ballet", "b A l e"}}, "10", "b A . l e"},
        {{{"root", "alone", "x l o n"}}, "01", "x . l o n"},
        {{{"root", "lima", "l i m x"}}, "10", "l i . m x"},
    });
    StressedWord w({{"root", "very", "v E r i"}}, "10");
    EXPECT_EQ(w.adjust(), 0);
    EXPECT_EQ(english_test::phoneStress(w), "1110");
}

// Reduced i and r: one R in a syllable, and across a syllable boundary
// only where the r ends a morph; otherwise apart.
TEST(EnglishPass7, SchwaAndR) {
    runPass7Cases({
        {{{"root", "perform", "p X r f c r m"}}, "01", "p R . f c r m"},
        {{{"pre", "per", "p X r"}, {"root", "ump", "H m p"}}, "01", "p R . H m p"},
        {{{"root", "cera", "s X r a"}}, "01", "s X . r a"},
        {{{"root", "fur", "f X r"}, {"suf", "y", "i"}}, "10", "f R . i"},
    });
}

// An l that ends a morph before one that begins the next goes; -ful + -ly
// after i or e loses its vowel too, the two syllables one.
TEST(EnglishPass7, DoubledL) {
    runPass7Cases({
        {{{"root", "beauti", "b y u t i"}, {"suf", "ful", "f x l"}, {"suf", "ly", "l i"}},
         "1000",
         "b y u . F+t i . f l i"},
        {{{"root", "care", "k E r"}, {"suf", "ful", "f x l"}, {"suf", "ly", "l i"}},
         "100",
         "k E r . f l i"},
        {{{"root", "awful", "c f x l"}, {"suf", "ly", "l i"}}, "100", "c . f x . l i"},
        {{{"pre", "il", "I l"}, {"root", "legal", "l i g x l"}}, "010", "I . l i . g x l"},
    });
}

// A reduced vowel between a consonant of the list and an l that begins
// its syllable goes before -ing (or after a strip that asked for it);
// after t and d it stays but in the other dialect.
TEST(EnglishPass7, ReducedVowelBeforeL) {
    auto run =
        [](const std::vector<Morph> &ms, const char *stress, bool ga, bool ing, int stripped) {
            StressedWord w(ms, stress, ga);
            const int suffixAt = static_cast<int>(std::string(ms[0].letters).size());
            if (ing) setMorphField(w, suffixAt, fld::morph::type, val::morph_type::ing);
            univ::setShort(w.g().suffix_strip_flag, stripped);
            EXPECT_EQ(w.adjust(), 0);
            std::string out = adjustedPhones(w);
            univ::setShort(w.g().suffix_strip_flag, 0);
            return out;
        };
    const std::vector<Morph> tackling = {{"root", "tackl", "t A k x l"}, {"suf", "ing", "I G"}};
    const std::vector<Morph> bottling = {{"root", "bottl", "b a t x l"}, {"suf", "ing", "I G"}};
    EXPECT_EQ(run(tackling, "100", true, true, 0), "t A . k l I G");
    EXPECT_EQ(run(tackling, "100", true, false, 0), "t A . k x . l I G");
    EXPECT_EQ(run(tackling, "100", true, false, 1), "t A . k l I G");
    EXPECT_EQ(run(bottling, "100", true, true, 0), "b a . F+t x . l I G");
    EXPECT_EQ(run(bottling, "100", false, true, 0), "b a . t l I G");
    EXPECT_EQ(run({{"root", "tackl", "t A k x l"}}, "10", true, false, 1), "t A . k x l");
}

// A root stressed 1 0 2 before -ical: 2 0 1.
TEST(EnglishPass7, StressBeforeIcal) {
    auto values = [](const char *stress) {
        StressedWord w({{"root", "paradoks", "p E r x d a k s"}, {"suf", "ical", "I k x l"}},
                       stress);
        // The root's last syllable ends before the s the suffix's syllable
        // took (d a k . s I).
        univ::setPtr(w.rx, w.g().last_syll_end, w.at(7));
        EXPECT_EQ(w.adjust(), 0);
        std::string out;
        for (int v : w.values()) out += static_cast<char>('0' + v);
        return out;
    };
    EXPECT_EQ(values("10200"), "20100");
    EXPECT_EQ(values("10000"), "10000");
}
