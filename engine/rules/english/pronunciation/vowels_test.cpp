// The vowel-letter families a, e and i on one root each: the family runs
// on the letter at a given place, as the letter loop would call it, and
// the test reads back the letters it covered and the phones it wrote
// there ("ai=e": the a took the i and wrote e; "e=": silent).
#include <gtest/gtest.h>
#include <rules_english/pronunciation.h>

#include <string>

#include "english_word_test_util.h"
#include "vowel_test_util.h"

namespace {

using VowelFamily = int (*)(Rulix_This_Struct *);

struct VowelRuleCase {
    const char *word;                // one root morph
    int at;                          // the vowel's place in it
    const char *want;                // letters covered, "=", phones
    int origin = 0;                  // origin_language before the call
    const char *phones_before = "";  // phones of the letters before, one a letter
};

// A root (and the suffix after it where a rule reads across) on the
// letter rig.
struct VowelRoot : english_test::LetterWord {
    explicit VowelRoot(const std::string &word, const std::string &next = "")
        : LetterWord(next.empty() ? english_test::root(word.c_str())
                                  : std::vector<english_test::Morph>{{"root", word.c_str(), ""},
                                                                     {"suf", next.c_str(), ""}}),
          letters(word),
          length(static_cast<int>(word.size())) {}
    // A phone over the letter at k.
    void phone(int k, const std::string &name) {
        ASSERT_NE(chartValueIndex(stm::phone, 0, name.c_str()), 0) << name;
        phoneOver(k, k + 1, name.c_str());
    }
    // The family on the letter at k: what it covered and wrote.
    std::string run(VowelFamily f, int k) {
        EXPECT_EQ(family(f, k, k + 1, 0, length), 0) << error();
        RObj end = univ::settleRight(rx, univ::ptrOf(g().letter_end));
        std::string out;
        int j = k;
        for (; j < length && at(j) != end; j++) out += letters[j];
        out += "=";
        RObj a = univ::ptrOf(g().letter_start);
        if (!rxMember(rx, a, stm::phone)) return out;
        std::string ph;
        for (RObj o = rxRightOf(rx, a, stm::phone); o && j > k; o = rxRightOf(rx, o, stm::phone)) {
            if (rxIsSync(o)) {
                if (rxMember(rx, o, stm::inp) && univ::settleRight(rx, o) == end) break;
                continue;
            }
            const int v = rulixGetField(stm::phone, 0, TFLDS(o));
            ph += (ph.empty() ? "" : " ") + std::string(vstmtbl[stm::phone].fields[0].values[v]);
        }
        return out + ph;
    }
    std::string letters;
    int length;
};

void runVowelTable(VowelFamily f, const std::vector<VowelRuleCase> &cases) {
    for (const VowelRuleCase &c : cases) {
        VowelRoot r(c.word);
        univ::setShort(r.g().origin_language, c.origin);
        const std::vector<std::string> ph = english_test::words(c.phones_before);
        for (size_t k = 0; k < ph.size(); k++) r.phone(static_cast<int>(k), ph[k]);
        EXPECT_EQ(r.run(f, c.at), c.want) << c.word << " at " << c.at;
    }
}

TEST(VowelLetters, ARules) {
    runVowelTable(a_rules,
                  {
                      {"tomas", 3, "a=a", 2},        // 6: Spanish
                      {"carro", 1, "a=A", 2},        // 6 passes over r: the default
                      {"tomate", 3, "a=e", 2},       // 6 not before a con + e: 11 then
                      {"avocado", 4, "a=a"},         // 7
                      {"halve", 1, "a=A"},           // 8
                      {"shad", 2, "a=A"},            // 9
                      {"pasta", 1, "a=a"},           // 10
                      {"nation", 1, "a=e"},          // 12
                      {"spacious", 2, "a=e"},        // 12: P11 + P13
                      {"sofa", 3, "a=a"},            // 13
                      {"ball", 1, "a=c"},            // 14: ll
                      {"halt", 1, "a=c"},            // 14: lt
                      {"talk", 1, "a=c"},            // 14: lk not before h
                      {"walrus", 1, "a=c"},          // 15
                      {"warm", 1, "a=c", 0, "w"},    // 16: after the phone w
                      {"qualm", 2, "a=Aa"},          // 17
                      {"quad", 2, "a=a@"},           // 18
                      {"seance", 2, "a=a"},          // 19
                      {"drama", 2, "a=a"},           // 20: a final a after a con
                      {"baa", 1, "aa=a"},            // 20: the final a taken
                      {"car", 1, "a=a"},             // 20: r at the end
                      {"card", 1, "a=a"},            // 20: r + a con
                      {"calm", 1, "a=a"},            // 20: lm
                      {"calais", 3, "ais=e"},        // 21
                      {"day", 1, "ay=e"},            // 22a
                      {"mayo", 1, "ay=e"},           // 22b
                      {"mayor", 1, "ay=e"},          // 22c
                      {"rain", 1, "ai=e"},           // 23: ai
                      {"aerial", 0, "ae=e"},         // 23: ae + r
                      {"range", 1, "a=e"},           // 23: nge
                      {"want", 1, "a=a@", 0, "w"},   // 24
                      {"wag", 1, "a=A", 0, "w"},     // 24 not before g
                      {"baby", 1, "a=e"},            // 25: b after consonants alone
                      {"aunt", 0, "au=Aa"},          // 26c
                      {"renaud", 3, "aud=o"},        // 26e (French)
                      {"sauer", 1, "au=W"},          // 26f
                      {"strauss", 3, "au=W"},        // 26g
                      {"cause", 1, "au=c"},          // 26h
                      {"law", 1, "aw=c"},            // 27
                      {"banna", 1, "a=a@"},          // 28
                      {"panda", 1, "a=A"},           // 28: the marked case after p
                      {"mao", 1, "ao=W"},            // 29
                      {"algae", 3, "ae=i"},          // 30e
                      {"brae", 2, "ae=e"},           // 30b
                      {"aesthetic", 0, "ae=E"},      // 30d
                      {"bazaar", 3, "aa=a"},         // 31
                      {"charade", 4, "a=e"},         // 11, the strong vowel, takes -ade before 32
                      {"lanyard", 4, "a=a"},         // 33: y before, rd after
                      {"khan", 2, "a=a"},            // 35
                      {"bizarre", 3, "a=a"},         // 37
                      {"champagne", 5, "agne=e n"},  // 38b
                      {"cat", 1, "a=A"},             // closing step
                  });
}

TEST(VowelLetters, AOriginWrittenForLaterLetters) {
    struct {
        const char *word;
        int at;
        int origin;
    } cases[] = {{"avocado", 4, 2},
                 {"khan", 2, 5},
                 {"bizarre", 3, 3},
                 {"champagne", 5, 3},
                 {"renaud", 3, 3}};
    for (const auto &c : cases) {
        VowelRoot r(c.word);
        r.run(a_rules, c.at);
        EXPECT_EQ(r.g().origin_language.sval, c.origin) << c.word;
    }
}

TEST(VowelLetters, AClosingStepOnlyUnderGeneralAmerican) {
    VowelRoot ga("cat");
    EXPECT_EQ(ga.run(a_rules, 1), "a=A");
    VowelRoot other("cat");
    univ::setShort(other.g().current_dialect, other.g().dialect_alt.sval);
    EXPECT_EQ(other.run(a_rules, 1), "a=");
    // A rule's own phones do not depend on the dialect.
    VowelRoot car("car");
    univ::setShort(car.g().current_dialect, car.g().dialect_alt.sval);
    EXPECT_EQ(car.run(a_rules, 1), "a=a");
}

TEST(VowelLetters, ERules) {
    runVowelTable(e_rules,
                  {
                      {"jose", 3, "e=e"},            // 14 (Spanish ending)
                      {"carmen", 4, "e=E", 2},       // 6 passes over n: default
                      {"pedro", 1, "e=E", 2},        // 6
                      {"croupier", 6, "er=e", 3},    // 7a
                      {"jacques", 5, "e=", 3},       // 7b: French -es
                      {"bec", 1, "e=E", 3},          // 7c
                      {"alameda", 4, "e=e"},         // 8
                      {"settee", 4, "ee=i"},         // 9b (not in the set)
                      {"arena", 2, "e=i"},           // 10
                      {"valley", 4, "e=i"},          // 10: l + y
                      {"amnesia", 3, "e=i"},         // 10: sia
                      {"theme", 2, "e=i"},           // 10: me
                      {"then", 2, "e=E"},            // 11: the word's first letters
                      {"me", 1, "e=i"},              // 12
                      {"we", 1, "e=i"},              // 12: w
                      {"dante", 4, "e=e"},           // 13
                      {"museum", 3, "eum=i x m"},    // 15
                      {"museums", 3, "eums=i x m"},  // 15: P32
                      {"apostrophe", 9, "e=i"},      // 16
                      {"make", 3, "e="},             // 17: silent after a con
                      {"evil", 0, "e=i"},            // 18
                      {"ever", 0, "e=E"},            // 18 not before ver: the default
                      {"ether", 0, "e=i"},           // 18: th
                      {"key", 1, "e=i"},             // 19c (10 first for a final ey after k)
                      {"keyring", 1, "ey=e"},        // 19a: k before, r after
                      {"her", 1, "er=R"},            // 22
                      {"term", 1, "er=R"},           // 22
                      {"berry", 1, "e=E"},           // 23
                      {"clever", 2, "e=E"},          // 24
                      {"beau", 1, "eau=o"},          // 25e
                      {"linear", 3, "e=i"},          // 25f: the a left to its family
                      {"beat", 1, "ea=i"},           // 25g-i
                      {"create", 2, "ea=i"},         // 25g-i
                      {"oceanic", 2, "ea=i"},        // 25g-ii
                      {"area", 2, "e=i"},            // 21
                      {"learn", 1, "ear=R"},         // 25g-iii
                      {"each", 0, "ea=i"},           // 25g-iv
                      {"height", 1, "ei=Y"},         // 26d
                      {"leigh", 1, "eigh=i"},        // 26e
                      {"vein", 1, "ei=e"},           // 26h
                      {"stein", 2, "ei=Y"},          // 26h: other letters first
                      {"either", 0, "ei=Y"},         // 26i
                      {"veil", 1, "ei=e"},           // 26k
                      {"receive", 3, "ei=i"},        // 26m
                      {"rodeo", 3, "eo=i"},          // 28a
                      {"adieu", 3, "eu=u"},          // 29a
                      {"zeus", 1, "e=i"},            // 27, the strong vowel, before 29
                      {"nucleus", 4, "e=i"},         // 29b: the u given back
                      {"few", 1, "ew=y u"},          // 29c
                      {"ewe", 0, "ew=y u"},          // 29c: root-initial
                      {"amateur", 4, "eur=U r"},     // 29d: at before
                      {"entrepreneur", 9, "eur=R"},  // 29d
                      {"grew", 2, "ew=u"},           // 29e
                      {"interior", 3, "e=i"},        // 30
                      {"helix", 1, "e=i"},           // 31
                      {"cassette", 4, "ette=E t"},   // 32
                      {"bed", 1, "e=E"},             // closing step
                  });
}

// Rule 1: the -es of a classical word (herpes) is i z, the s taken.
TEST(VowelLetters, EClassicalEnding) {
    for (int classical : {1, 0}) {
        VowelRoot r("herpes");
        univ::setShort(r.g().classical_origin, classical);
        EXPECT_EQ(r.run(e_rules, 4), classical ? "es=i z" : "e=E") << classical;
    }
}

TEST(VowelLetters, ESilentOrFrenchOriginStops) {
    // A root-final e after a consonant, and a French e with at most s after
    // it, get no phone: no later rule and no default.
    for (const char *w : {"make", "stone", "rule"}) {
        VowelRoot r(w);
        EXPECT_EQ(r.run(e_rules, static_cast<int>(std::string(w).size()) - 1), "e=") << w;
    }
    for (const char *w : {"jacques", "gauches"}) {
        const std::string s = w;
        VowelRoot r(s);
        univ::setShort(r.g().origin_language, 3);
        EXPECT_EQ(r.run(e_rules, static_cast<int>(s.rfind('e'))), "e=") << w;
    }
}

TEST(VowelLetters, IRules) {
    runVowelTable(i_rules,
                  {
                      {"machine", 4, "i=i"},    // 4
                      {"xian", 1, "i=y", 6},    // 5b (Chinese)
                      {"xin", 1, "i=i", 6},     // 5a
                      {"chopin", 4, "i=A", 3},  // 6a
                      {"paris", 3, "i=i", 3},   // 6b
                      {"rio", 1, "i=i", 2},     // 7a
                      {"ria", 1, "i=I", 2},     // 7b: closing step
                      {"pie", 1, "ie=Y"},       // 8d
                      {"cookie", 4, "ie=i"},    // 8d after a vowel
                      {"wiener", 1, "ie=i"},    // 8e
                      {"alien", 2, "i=i"},      // 8f: no form holds
                      {"zien", 1, "i=y"},       // 8f: the first form at the word's end
                      {"spaniel", 4, "i=y"},    // 8g
                      {"pierre", 1, "ie=i E"},  // 8h
                      {"lieu", 1, "ieu=y u"},   // 8i
                      {"view", 1, "iew=y u"},   // 8j
                      {"chief", 2, "ie=i"},     // 8k
                      {"field", 1, "ie=i"},     // 8l
                      {"piece", 1, "ie=i"},     // 8l: ce
                      {"squiet", 3, "i=i"},     // 8o
                      {"lenient", 3, "i=y"},    // 9
                      {"mania", 3, "i=i"},      // 10
                      {"onion", 2, "i=y"},      // 11
                      {"fatigue", 3, "i=i"},    // 12
                      {"unique", 2, "i=i"},     // 12: LT19
                      {"police", 3, "i=i"},     // 13
                      {"pita", 1, "i=i"},       // 15
                      {"diva", 1, "i=i"},       // 15: P15
                      {"mini", 1, "i=i"},       // 16: n before the final i
                      {"civic", 1, "i=I"},      // 16
                      {"i", 0, "i=Y"},          // 18
                      {"hi", 1, "i=Y"},         // 18
                      {"taxi", 3, "i=i"},       // 19
                      {"find", 1, "i=Y"},       // 20
                      {"child", 2, "i=Y"},      // 20
                      {"familiar", 5, "i=y"},   // 21
                      {"million", 4, "i=y"},    // 22
                      {"sign", 1, "i=Y"},       // 23
                      {"light", 1, "i=Y"},      // 23
                      {"high", 1, "igh=Y"},     // 24
                      {"bio", 1, "i=Y"},        // 25
                      {"radio", 3, "i=i"},      // 27: a vowel after
                      {"possible", 4, "i=Y"},   // 17, the strong vowel, takes -ible before 28
                      {"pizza", 1, "i=i"},      // 30
                      {"bird", 1, "ir=R"},      // 31
                      {"stir", 2, "ir=R"},      // 31 at the end
                      {"visa", 1, "i=i"},       // 32
                      {"image", 0, "i=I"},      // 33
                      {"prime", 2, "i=Y"},      // 17 takes -ime before 34
                      {"bastille", 4, "i=i"},   // 34: P33
                      {"sit", 1, "i=I"},        // closing step
                  });
}

TEST(VowelLetters, IRunOfRTakesAllButOneBeforeAVowel) {
    VowelRoot r("stirrer");
    EXPECT_EQ(r.run(i_rules, 2), "ir=R");
}

TEST(VowelLetters, OriginWrittenByAVowelIsReadByLaterLetters) {
    // The ieu of lieu makes the word French (i_rules 8i): the a after it
    // then reads as the French a (a_rules 6), where alone it keeps the
    // default; the letters before keep what they had.
    english_test::SpelledWord french("lieutenant");
    ASSERT_EQ(french.letters(), 0);
    EXPECT_EQ(french.spans(), "l:l ieu:yu t:t e:E n:n a:a n:n t:t");
    EXPECT_EQ(french.g().origin_language.sval, 3);
    english_test::SpelledWord plain("tenant");
    ASSERT_EQ(plain.letters(), 0);
    EXPECT_EQ(plain.spans(), "t:t e:E n:n a:A n:n t:t");
}

}  // namespace
