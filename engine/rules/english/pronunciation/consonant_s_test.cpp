// The letter rules of s, one case per rule with a word it decides (the
// rules of the sets, empty here, and of test_lex_pre aside), the closing
// step, and a final French s.
#include <gtest/gtest.h>
#include <rules_english/pronunciation.h>

#include <algorithm>
#include <string>

#include "letter_test_util.h"

namespace {

using english_test::SpelledWord;

TEST(SFamily, OneCasePerRule) {
    const struct {
        const char *root;
        int letter, end;
        const char *phones;
    } cases[] = {
        {"prism", 3, 4, "zxm"},    // 1
        {"school", 0, 3, "sk"},    // 2a
        {"schmidt", 0, 3, "S"},    // 2a
        {"bosch", 2, 5, "S"},      // 2b
        {"ship", 0, 2, "S"},       // 3
        {"sit", 0, 1, "s"},        // 4
        {"design", 2, 3, "z"},     // 6
        {"measure", 3, 4, "Z"},    // 8
        {"casual", 2, 4, "Zu"},    // 9
        {"sensual", 3, 5, "Su"},   // 9
        {"luscious", 2, 7, "Sx"},  // 10
        {"vision", 2, 5, "Zx"},    // 11c
        {"mission", 2, 6, "Sx"},   // 11b
        {"mansion", 3, 6, "Sx"},   // 11b
        {"issue", 1, 3, "S"},      // 12a
        {"assert", 1, 3, "z"},     // 12b
        {"lasso", 2, 4, "s"},      // 12c
        {"cause", 3, 4, "z"},      // 14
        {"rose", 2, 3, "z"},       // 15
        {"visa", 2, 3, "z"},       // 17
        {"rise", 2, 3, "z"},       // 18
        {"praise", 4, 5, "z"},     // 18
        {"pestle", 2, 3, "s"},     // 19
        {"muscle", 2, 4, "s"},     // 20
        {"aslam", 1, 2, "z"},      // 22
        {"szabo", 0, 2, "s"},      // 23
        {"bus", 2, 3, "s"},        // closing step
    };
    for (const auto &c : cases) {
        SpelledWord w(c.root);
        EXPECT_EQ(w.family(s_rules, c.letter), 0) << c.root;
        EXPECT_EQ(w.letterEnd(), c.end) << c.root;
        EXPECT_EQ(w.phones(), c.phones) << c.root;
    }
}

// 11a sets Spanish origin; 21 reads the phone the letters before wrote;
// 24: a French root's final s is silent; 23 leaves -szcz silent.
TEST(SFamily, OriginsAndThePhoneBefore) {
    SpelledWord sia("asia");
    EXPECT_EQ(sia.family(s_rules, 1), 0);
    EXPECT_EQ(sia.phones(), "sia");
    EXPECT_EQ(sia.g().origin_language.sval, sia.g().lang_code_2.sval);

    SpelledWord absy("absy");
    absy.family(b_rules, 1);
    EXPECT_EQ(absy.family(s_rules, 2), 0);
    EXPECT_EQ(absy.phones(), "bz");
    SpelledWord apsy("apsy");
    EXPECT_EQ(apsy.family(s_rules, 2), 0);
    EXPECT_EQ(apsy.phones(), "s");

    SpelledWord paris("paris");
    paris.g().origin_language.sval = paris.g().lang_code_3.sval;
    EXPECT_EQ(paris.family(s_rules, 4), 0);
    EXPECT_EQ(paris.phones(), "");
    SpelledWord bus("bus");
    EXPECT_EQ(bus.family(s_rules, 2), 0);
    EXPECT_EQ(bus.phones(), "s");

    SpelledWord szcz("szcz");
    EXPECT_EQ(szcz.family(s_rules, 0), 0);
    EXPECT_EQ(szcz.phones(), "");
}

}  // namespace
