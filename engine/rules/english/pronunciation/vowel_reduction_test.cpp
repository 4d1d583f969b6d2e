// The reduction of unstressed vowels and the General American choice of
// reduced vowel, through pass 7 on words built from their phones; a
// function word read at its reduced level.
#include "post_syll_test_util.h"

namespace {

using english_test::adjustedPhones;
using english_test::Morph;
using english_test::runPass7Cases;
using english_test::StressedWord;

}  // namespace

// Kept: a one-syllable word, a vowel already reduced or a syllabic n, a
// tense vowel ending the root, -ing's I, every vowel in the other dialect;
// before another vowel the full form (I and E as i, U as u, o stays).
TEST(EnglishReduction, WhatIsKept) {
    runPass7Cases({
        {{{"root", "a", "a"}}, "0", "a"},
        {{{"root", "menu", "m E n u"}}, "10", "m E . n u"},
        {{{"root", "singing", "s I G I G"}}, "10", "s I G . I G"},
        {{{"root", "radio", "r e d I o"}}, "100", "r e . F+d i . o"},
        {{{"root", "react", "r E A k t"}}, "01", "r i . A k t"},
        {{{"root", "fluent", "f l U E n t"}}, "01", "f l u . E n t"},
        {{{"root", "poet", "p o E t"}}, "10", "p o . x t"},
        {{{"root", "dogma", "d a g m a"}}, "10", "d a g . m a", false},
        {{{"root", "radio", "r e m I o"}}, "100", "r e . m i . o", false},
        // u before an unstressed schwa and l glides, its syllable joined
        // to the next.
        {{{"root", "actual", "A k C u A l"}}, "100", "A k . C w X l"},
    });
}

// The schwa or the reduced i by the letters and phones around the vowel.
TEST(EnglishReduction, WhichReducedVowel) {
    runPass7Cases({
        // -ain, -nate, -ace: the schwa.
        {{{"root", "captain", "k A p t e n"}}, "10", "k A p . t x n"},
        {{{"root", "senate", "s E n e t"}}, "10", "s E . n x t"},
        {{{"root", "palace", "p A l e s"}}, "10", "p A . l x s"},
        // e ending its syllable: the reduced i; e before an alveolar: the
        // schwa.
        {{{"root", "because", "b E k c z"}}, "01", "b X . k c z"},
        {{{"root", "comet", "k a m E t"}}, "10", "k a . m x t"},
        // a or e beginning the root before n or m: the schwa.
        {{{"root", "amount", "A m W n t"}}, "01", "x . m W n t"},
        // root-final a, -ah, -able, -us: the reduced i (dogma, Sarah).
        {{{"root", "dogma", "d a g m a"}}, "10", "d a g . m X"},
        {{{"root", "sarah", "s E r a h"}}, "10", "s E r . X h"},
        {{{"root", "virus", "v Y r u s"}}, "10", "v Y r . X s"},
        // Before a velar the schwa, at the word's end the reduced i.
        {{{"root", "havoc", "h A v o k"}}, "10", "h A . v x k"},
        {{{"root", "hello", "h E l o"}}, "01", "h X . l o"},
    });
}

// Reduced i and r: R; a reduced vowel before r and an unstressed vowel goes
// after a labial that follows no stop (camera), in -eral after m or t
// (literal), never in the root's first syllable, nor in -ous.
TEST(EnglishReduction, RAndTheVowelBeforeR) {
    runPass7Cases({
        {{{"root", "alter", "c l t E r"}}, "10", "c l . t R"},
        {{{"root", "camera", "k A m E r a"}}, "100", "k A m . r X"},
        {{{"root", "literal", "l I t E r A l"}}, "100", "l I F+t . r X l"},
        {{{"root", "numerous", "n u m E r o s"}}, "100", "n u . m X . r x s"},
        {{{"root", "separa", "s E p E r a"}}, "100", "s E p . r X"},
        {{{"root", "merit", "m E r I t"}}, "10", "m E r . x t"},
    });
}

// A function word at its reduced level (-2): its vowels reduced (E the
// schwa, your's ou o, the rest the reduced i); "at", "that" and "who" keep
// theirs; any other level keeps them.
TEST(EnglishReduction, FunctionWords) {
    struct Case {
        const char *letters, *phones, *after;
        int level;
    } cases[] = {
        {"them", "D E m", "D x m", -2},
        {"your", "y u r", "y o r", -2},
        {"from", "f r a m", "f r X m", -2},
        {"that", "D A t", "D A t", -2},
        {"at", "A t", "A t", -2},
        {"who", "h u", "h u", -2},
        {"them", "D E m", "D E m", 0},
    };
    for (const Case &c : cases) {
        StressedWord w({{"root", c.letters, c.phones}}, "1");
        rulixPutField(stm::word,
                      fld::word::stress_level,
                      TFLDS(rxRightOf(w.rx, w.at(0), stm::word)),
                      c.level);
        EXPECT_EQ(w.adjust(), 0);
        EXPECT_EQ(adjustedPhones(w), c.after) << c.letters << " " << c.level;
    }
}
