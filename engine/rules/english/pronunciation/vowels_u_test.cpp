// The u family on fixtures: one case per rule and sub-rule, the s and u
// read as one string, the y before a long u, and the Spanish origin it
// records.
#include <rules_english/pronunciation.h>

#include "vowel_test_util.h"

namespace {

using english_test::LetterWord;
using english_test::root;
using english_test::VowelCase;
namespace st = dict_no::set;

TEST(ULetterRules, OneCasePerRule) {
    const std::vector<VowelCase> cases = {
        {"1", root("rule"), 1, "u", 2, 0, -1, st::u_pronounced_u},
        {"2", root("put"), 1, "U", 2, 0, -1, st::u_pronounced_U},
        {"3", root("cut"), 1, "H", 2, 0, -1, st::u_pronounced_H},
        {"5 e taken", root("blue"), 2, "u", 4},
        {"5 ment", root("argument"), 3, "u", 4},
        {"5 ent", root("fluent"), 2, "u", 3},
        {"5 ence", root("affluence"), 4, "u", 5},
        {"5 um", root("vacuum"), 3, "u", 4},
        {"5 ous", root("continuous"), 6, "u", 7},
        {"5 not after g", root("vogue"), 2, "u", 3},
        {"6", root("hugh"), 1, "u", 4},
        {"9 a", root("annual"), 3, "yu", 4},
        {"5, not 9: every -ue", root("avenue"), 4, "u", 6},
        {"11", root("unit"), 0, "yu", 1},
        {"12", root("buste"), 1, "u", 2},
        {"13", root("push"), 1, "U", 2},
        {"14a", root("super"), 1, "u", 2},
        {"14b", root("gucci"), 1, "u", 2},
        {"14c", root("ukulele"), 2, "u", 3},
        {"14d", root("curious"), 1, "u", 2},
        {"14e", root("studio"), 2, "u", 3},
        {"15 r", root("fur"), 1, "R", 3},
        {"15 rr", root("hurry"), 1, "R", 4},
        {"15 rrr", root("burrr"), 1, "R", 5},
        {"15 r before a consonant", root("turn"), 1, "R", 3},
        {"16", root("bull"), 1, "U", 2},
        {"17 ll", root("dull"), 1, "H", 2},
        {"17 h", root("duh"), 1, "H", 2},
        {"18 y", root("buy"), 1, "Y", 3},
        {"18 ye", root("buye"), 1, "uye", 4},
        {"18 yns", root("muyns"), 1, "wi", 3},
        {"19 ba", root("tuba"), 1, "u", 2},
        {"19 pl", root("duplex"), 1, "u", 2},
        {"19 na", root("tuna"), 1, "u", 2},
        {"20", root("lucre"), 1, "u", 2},
        {"21", root("chuan"), 2, "wa", 5},
        {"22", root("fuchsia"), 1, "yu", 4},
        {"23", root("nuclear"), 1, "u", 2},
        {"24", root("bulk"), 1, "H", 2},
        {"25", root("suave"), 1, "w", 2},
        {"26", root("mueller"), 1, "u", 3},
        {"27 open", root("bueno"), 1, "we", 3, 0, 2},
        {"27 closed", root("cuerpo"), 1, "wE", 3, 0, 2},
        {"27 to", root("puerto"), 1, "wE", 3, 0, 2},
        {"28", root("jueg"), 1, "u", 3},
        {"29", root("fruit"), 2, "u", 4},
        {"29 not before l", root("build"), 1, "u", 2},
        {"30", root("faux"), 2, "H", 3},
        {"31", root("emu"), 2, "u", 3},
    };
    english_test::runVowelCases(u_rules, cases);
}

// Rule 8: the s and u as one string, over the phone the s wrote: S u after
// n (sensualist), Z u elsewhere (visualize); the driver goes on after the u.
TEST(ULetterRules, SAndUReadAsOneString) {
    struct Case {
        const char *word;
        int s;
        const char *phones;
    } cases[] = {{"sensualist", 3, "Su"}, {"visualize", 2, "Zu"}};
    for (const Case &c : cases) {
        LetterWord w(root(c.word));
        w.phoneOver(c.s, c.s + 1, "s");
        EXPECT_EQ(w.family(u_rules, c.s + 1), 0);
        EXPECT_EQ(w.phones(), c.phones) << c.word;
        EXPECT_EQ(w.error(), "") << c.word;
        EXPECT_EQ(w.letterStart(), c.s) << c.word;
        EXPECT_EQ(w.letterEnd(), c.s + 2) << c.word;
    }
}

}  // namespace

namespace {

// Rule 27 records a Spanish word, and the o after it reads the word's
// origin (o rule 6): o before the final s, where an English word has the
// lot vowel.
TEST(ULetterRules, SpanishOriginReadByALaterLetter) {
    struct Case {
        const char *word;
        int origin;
        const char *phones;
    } cases[] = {{"buenos", 2, "weo"}, {"ruenos", 0, "ua@"}};
    for (const Case &c : cases) {
        LetterWord w(root(c.word));
        EXPECT_EQ(w.family(u_rules, 1), 0) << c.word;
        EXPECT_EQ(w.g().origin_language.sval, c.origin) << c.word;
        EXPECT_EQ(w.family(o_rules, 4), 0) << c.word;
        EXPECT_EQ(w.phones(), c.phones) << c.word;
    }
}

}  // namespace

namespace {

// The pre-phone step: after a phone that takes a y (k, p, m, f, b, h) in
// General American a long u written R1 gets y in front; a u that ends up
// with another string never does, nor one the root's set reads (rules 1 to
// 3 end the family before the step); in another dialect no y comes.
TEST(ULetterRules, PrePhoneBeforeTheLongUOnly) {
    struct Case {
        const char *word;
        const char *before;  // the phone the first letter wrote
        bool ga;
        int set;  // the root in this set, -1 none
        const char *phones;
    } cases[] = {
        {"cute", "k", true, -1, "kyu"},   // rule 7
        {"humid", "h", true, -1, "hyu"},  // rule 10
        {"cute", "k", true, st::u_pronounced_u, "ku"},
        {"cute", "k", false, -1, "ku"},
        {"cut", "k", true, -1, "kH"},   // rule 24
        {"purr", "p", true, -1, "pR"},  // rule 15
    };
    for (const Case &c : cases) {
        LetterWord w(root(c.word));
        w.phoneOver(0, 1, c.before);
        if (c.set >= 0) w.inSet(c.set, c.word);
        if (!c.ga) univ::setShort(w.g().current_dialect, w.g().dialect_ga.sval + 1);
        EXPECT_EQ(w.family(u_rules, 1), 0) << c.word;
        EXPECT_EQ(w.phones(), c.phones) << c.word << " " << c.ga << " " << c.set;
    }
}

}  // namespace

namespace {

// Through the letter loop: the u's Spanish origin holds for the o after
// it (o, not the lot vowel of an English o before a final s).
TEST(ULetterRules, SpanishOriginThroughTheLetterLoop) {
    english_test::SpelledWord w("buenos");
    EXPECT_EQ(w.letters(), 0);
    EXPECT_EQ(w.g().origin_language.sval, w.g().lang_code_2.sval);
    EXPECT_EQ(w.phones(), "bwenos");
}

}  // namespace
