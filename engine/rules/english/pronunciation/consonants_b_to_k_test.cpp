// The families of b, c, d, g, h, j and k, one case per rule: the letters
// a family takes and the phones it writes; the closing step of c and g,
// origin_language set by c, g, h and j and read by later letters; and
// the context tests the families call.
#include <gtest/gtest.h>
#include <rules_english/pronunciation.h>

#include <algorithm>
#include <string>
#include <utility>

#include "letter_test_util.h"

namespace {

using english_test::SpelledWord;
using Family = int (*)(Rulix_This_Struct *);

struct Case {
    Family fn;
    const char *root;
    int letter;  // the letter's index
    int end;     // letter_end after the call, in letters
    const char *phones;
    int origin = -1;  // origin_language after, when checked
};

void expectCases(const Case *cases, size_t n) {
    for (size_t k = 0; k < n; k++) {
        const Case &c = cases[k];
        SpelledWord w(c.root);
        EXPECT_EQ(w.family(c.fn, c.letter), 0) << c.root;
        EXPECT_EQ(w.letterEnd(), c.end) << c.root;
        std::string want = c.phones;
        want.erase(std::remove(want.begin(), want.end(), ' '), want.end());
        EXPECT_EQ(w.phones(), want) << c.root;
        if (c.origin >= 0) {
            EXPECT_EQ(w.g().origin_language.sval, c.origin) << c.root;
        }
    }
}

TEST(ConsonantFamilies, BDHK) {
    const Case cases[] = {
        {b_rules, "debt", 2, 4, "t"},
        {b_rules, "bob", 0, 1, "b"},
        {d_rules, "judge", 2, 4, "J"},
        {d_rules, "adjust", 1, 3, "J"},
        {d_rules, "brandt", 4, 6, "t"},
        {d_rules, "dog", 0, 1, "d"},
        // h: after a consonant that begins the root, after x, before a
        // final -am, at the end after a vowel: silent.
        {h_rules, "rhyme", 1, 2, ""},
        {h_rules, "exhibit", 2, 3, ""},
        {h_rules, "durham", 3, 4, ""},
        {h_rules, "inherit", 2, 3, "h"},
        {h_rules, "oh", 1, 2, ""},
        {h_rules, "hsu", 0, 2, "S", 6},
        {h_rules, "hat", 0, 1, "h"},
        {k_rules, "knife", 0, 2, "n"},
        {k_rules, "rilke", 3, 5, "k i"},
        {k_rules, "burke", 3, 4, "k"},
        {k_rules, "kit", 0, 1, "k"},
    };
    expectCases(cases, std::size(cases));
}

TEST(ConsonantFamilies, C) {
    const Case cases[] = {
        {c_rules, "special", 3, 6, "S x"},
        {c_rules, "ancient", 2, 5, "S x"},
        {c_rules, "associate", 4, 5, "S"},
        {c_rules, "city", 0, 1, "s"},
        {c_rules, "zucchini", 2, 5, "k"},
        {c_rules, "cappuccino", 5, 7, "C"},
        {c_rules, "choir", 0, 4, "k w Y"},
        {c_rules, "church", 0, 2, "C"},
        {c_rules, "chrome", 0, 2, "k"},
        {c_rules, "chorus", 0, 2, "k"},
        {c_rules, "psyche", 3, 5, "k"},
        {c_rules, "reich", 3, 5, "k"},
        {c_rules, "sachet", 2, 6, "S e", 3},
        {c_rules, "douche", 3, 5, "S", 3},
        {c_rules, "constant", 0, 4, "k a n s"},
        {c_rules, "czech", 0, 2, "C"},
        {c_rules, "cat", 0, 1, "k"},
    };
    expectCases(cases, std::size(cases));
}

TEST(ConsonantFamilies, G) {
    const Case cases[] = {
        {g_rules, "budgie", 3, 4, "J"},
        // Only consumed or silent: the closing step's g over the span.
        {g_rules, "doggie", 2, 3, "g"},
        {g_rules, "giant", 0, 2, "J Y"},
        {g_rules, "gin", 0, 1, "J"},
        {g_rules, "nostalgia", 6, 9, "J x"},
        {g_rules, "region", 2, 5, "J x"},
        {g_rules, "tongue", 3, 4, "g"},
        {g_rules, "egg", 1, 3, "g"},
        {g_rules, "reggio", 2, 4, "J"},
        {g_rules, "begin", 2, 3, "g"},
        {g_rules, "magic", 2, 3, "J"},
        {g_rules, "gem", 0, 1, "J"},
        {g_rules, "gym", 0, 1, "J"},
        {g_rules, "guest", 0, 2, "g"},
        {g_rules, "language", 3, 5, "g w"},
        {g_rules, "penguin", 3, 5, "g w"},
        {g_rules, "ambiguous", 4, 6, "g y u"},
        {g_rules, "gnome", 0, 2, "n"},
        {g_rules, "phlegm", 4, 6, "m"},
        // Silent, the closing step skipped.
        {g_rules, "sign", 2, 3, ""},
        {g_rules, "champagne", 6, 7, "", 3},
        {g_rules, "night", 2, 4, ""},
        {g_rules, "go", 0, 1, "g"},
    };
    expectCases(cases, std::size(cases));
}

TEST(ConsonantFamilies, JAndItsSpanishReading) {
    const Case cases[] = {
        {j_rules, "rojas", 2, 3, "h", 2},
        {j_rules, "jose", 0, 1, "h", 2},
        {j_rules, "najara", 2, 3, "h", 2},
        {j_rules, "navajo", 4, 5, "J"},
        {j_rules, "garaje", 4, 6, "h e", 2},
        {j_rules, "jua", 0, 2, "w", 2},
        {j_rules, "juan", 0, 1, "J"},
        {j_rules, "bjorn", 1, 2, "y"},
        {j_rules, "jam", 0, 1, "J", 0},
    };
    expectCases(cases, std::size(cases));
    // French origin, set by an earlier letter, gives the French j.
    SpelledWord w("jacques");
    w.g().origin_language.sval = w.g().lang_code_3.sval;
    EXPECT_EQ(w.family(j_rules, 0), 0);
    EXPECT_EQ(w.phones(), "Z");
    EXPECT_EQ(SpelledWord("jam").family(j_as_spanish_h, 0), 94);
}

// An origin set by one letter holds for the letters after it: the j of
// "sachetj" is French after the ch of -chet... read over the whole pass.
TEST(ConsonantFamilies, OriginLanguageReachesTheLaterLetters) {
    SpelledWord w("hsuj");
    EXPECT_EQ(w.letters(), 0);
    EXPECT_EQ(w.g().origin_language.sval, w.g().lang_chinese.sval);
    SpelledWord f("douchej");
    f.g().origin_language.sval = 0;
    // ch sets French after ou; the j that follows reads it.
    EXPECT_EQ(f.family(c_rules, 3, 4, 0, 6), 0);
    EXPECT_EQ(f.family(j_rules, 6, 7, 0, 7), 0);
    EXPECT_EQ(f.phones(), "SZ");
}

TEST(LetterContexts, PhoneInsertedAndReOrLe) {
    SpelledWord w("cat");
    w.family(phone_inserted, 0);
    EXPECT_EQ(w.family(phone_inserted, 0), 94);
    EXPECT_EQ(w.family(c_rules, 0), 0);
    EXPECT_EQ(w.family(phone_inserted, 0), 0);

    const struct {
        const char *root;
        int letter;
        int result, end;
    } cases[] = {
        {"table", 3, 0, 5},    // b l e after a vowel
        {"carle", 3, 94, 4},   // after r: no syllabic l
        {"ble", 1, 94, 2},     // no vowel before
        {"cycle", 3, 0, 5},    // y stands as the vowel
        {"tables", 3, 94, 4},  // the e does not end the root
    };
    for (const auto &c : cases) {
        SpelledWord r(c.root);
        EXPECT_EQ(r.family(re_or_le_at_endRoot, c.letter), c.result) << c.root;
        EXPECT_EQ(r.letterEnd(), c.end) << c.root;
    }
}

TEST(LetterContexts, YBeforeUAndStrongVowels) {
    {
        SpelledWord w("cute");
        w.family(c_rules, 0);
        EXPECT_EQ(w.family(y_ins_left_env, 1), 0);
        w.g().current_dialect.sval = w.g().dialect_alt.sval;
        EXPECT_EQ(w.family(y_ins_left_env, 1), 94);
    }
    // After k, before -sh, at the root's end: no y.
    for (const auto &[root, u] : {std::pair{"kudos", 1}, {"push", 1}, {"menu", 3}}) {
        SpelledWord w(root);
        w.family(k_rules, u - 1);
        EXPECT_EQ(w.family(y_ins_left_env, u), 94) << root;
    }
    const struct {
        const char *root;
        int letter, result;
    } cases[] = {
        {"table", 1, 0},
        {"nation", 1, 0},
        {"made", 1, 0},
        {"radio", 1, 0},
        {"naval", 1, 0},
        {"major", 1, 0},
        {"basis", 1, 0},
        {"bacon", 1, 0},
        {"cat", 1, 94},
        {"rebel", 3, 94},
        {"taxi", 1, 94},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SpelledWord(c.root).family(strong_vowel, c.letter), c.result) << c.root;
}

}  // namespace
