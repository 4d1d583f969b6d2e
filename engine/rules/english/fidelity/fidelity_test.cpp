// The harness's readers, alignment and verdicts on small fixtures.
#include <gtest/gtest.h>

#include <cstring>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <english_fidelity/fidelity.h>

namespace {

using namespace english_fidelity;

const char *const kAlphabet =
    "# comment\n"
    "arpabet\tnotation\tclass\n"
    "AE1\tA\tvowel\n"
    "AE2\tA\tvowel\n"
    "AH0\tx\tvowel\n"
    "AH0\tX\treduced\n"
    "AH1\tH\tvowel\n"
    "IH0\tI\tvowel\n"
    "IH0\tX\treduced\n"
    "IH1\tI\tvowel\n"
    "B\tb\tconsonant\n"
    "CH\tC\tconsonant\n"
    "K\tk\tconsonant\n"
    "N\tn\tconsonant\n"
    "T\tt\tconsonant\n"
    "T\tF\tflap\n"
    "T\t?\tglottal\n";

Alphabet alphabet() {
    Alphabet a;
    std::string err;
    EXPECT_TRUE(parseAlphabet(kAlphabet, &a, &err)) << err;
    return a;
}

std::string phonesOf(const std::vector<Phone> &phones) {
    std::string out;
    for (const Phone &p : phones)
        out += (out.empty() ? "" : " ") + p.symbol + (p.stress < 0 ? "" : std::to_string(p.stress));
    return out;
}

TEST(FidelityAlphabet, RefusesMalformedTables) {
    struct Case {
        const char *text;
        const char *error;
    } cases[] = {
        {"T\tt\n", "needs arpabet, notation and class"},
        {"T\tt\tconsonant\nT\td\tconsonant\n", "two symbols of its own"},
        {"AE\tA\tvowel\n", "stress digit"},
        {"T1\tt\tconsonant\n", "stress digit"},
        {"T\tF\tflap\n", "T has no symbol of its own"},
        {"# only a comment\n", "no rows"},
    };
    for (const Case &c : cases) {
        Alphabet a;
        std::string err;
        EXPECT_FALSE(parseAlphabet(c.text, &a, &err)) << c.text;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.text << " gave " << err;
    }
}

TEST(FidelityAlphabet, ShippedTableGivesEveryCmuPhoneASymbol) {
    std::ifstream in(ULX_SOURCE_DIR "/data/english/arpabet.tsv");
    std::ostringstream s;
    s << in.rdbuf();
    Alphabet a;
    std::string err;
    ASSERT_TRUE(parseAlphabet(s.str(), &a, &err)) << err;
    for (const char *vowel :
         {"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER", "EY", "IH", "IY", "OW", "OY", "UH", "UW"})
        for (char stress : {'0', '1', '2'})
            EXPECT_EQ(a.own.count(std::string(vowel) + stress), 1u) << vowel << stress;
    for (const char *con : {"B",  "CH", "D", "DH", "F",  "G", "HH", "JH", "K", "L", "M", "N",
                            "NG", "P",  "R", "S",  "SH", "T", "TH", "V",  "W", "Y", "Z", "ZH"})
        EXPECT_EQ(a.own.count(con), 1u) << con;
    // The diphthongs and affricates are one symbol each.
    EXPECT_EQ(a.own["AY1"], "Y");
    EXPECT_EQ(a.own["AW1"], "W");
    EXPECT_EQ(a.own["OY1"], "O");
    EXPECT_EQ(a.own["CH"], "C");
    EXPECT_EQ(a.own["JH"], "J");
    EXPECT_EQ(a.own["AH0"], "x");
    EXPECT_EQ(a.own["AH1"], "H");
}

TEST(FidelityWords, ReadsRowsAndRefusesBadOnes) {
    std::vector<WordRow> rows;
    std::string err;
    ASSERT_TRUE(
        parseWords("# c\nword\tcmu\tnotation\tsyllables\n"
                   "cat\tK AE1 T | K AE2 T\tk1At\t.1kAt\n"
                   "tab\tT AE1 B\tt1Ab\n",
                   &rows,
                   &err))
        << err;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].word, "cat");
    ASSERT_EQ(rows[0].cmu.size(), 2u);
    EXPECT_EQ(rows[0].cmu[1], (std::vector<std::string>{"K", "AE2", "T"}));
    EXPECT_EQ(rows[0].syllables, ".1kAt");
    EXPECT_EQ(rows[1].syllables, "");
    // A training list: the word and its readings, the notation left to the
    // harness.
    ASSERT_TRUE(parseWords("word\tcmu\ncat\tK AE1 T\n", &rows, &err)) << err;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].notation, "");
    for (const char *bad : {"cat\n",
                            "cat\tK AE1 T | \tk1At\n",
                            "\tK AE1 T\tk1At\n",
                            "cat\tK AE1 T\t\t\n",
                            "cat\tK\tk\t.k\textra\n"}) {
        EXPECT_FALSE(parseWords(bad, &rows, &err)) << bad;
        EXPECT_EQ(err.rfind("line 1: ", 0), 0u) << err;
    }
}

TEST(FidelityNotation, ReadsGivenAndPrintedForms) {
    Alphabet a = alphabet();
    struct Case {
        const char *text;
        const char *phones;
        std::vector<size_t> syllables;
    } cases[] = {
        {"0xb1And0xn", "x0 b A1 n d x0 n", {7}},           // given: digits before vowels
        {".0x.1bAn.0dxn", "x0 b A1 n d x0 n", {1, 3, 3}},  // printed
        {".1kAt", "k A1 t", {3}},                          // the syllable's digit reaches its vowel
        {".1kt.0A", "k t A0", {2, 1}},          // a digit lost on a syllable without a vowel
        {"kAt", "k A t", {3}},                  // a vowel without a digit
        {".1C\xc3\xa9t", "C \xc3\xa9 t", {3}},  // an unknown character is one symbol
        {"b0a t1o", "b a t o", {4}},            // blanks are nothing; unknown vowels unstressed
    };
    for (const Case &c : cases) {
        std::vector<Syllable> s = parseNotation(c.text, a);
        EXPECT_EQ(phonesOf(flatten(s)), c.phones) << c.text;
        std::vector<size_t> sizes;
        for (const Syllable &syl : s) sizes.push_back(syl.size());
        EXPECT_EQ(sizes, c.syllables) << c.text;
    }
}

TEST(FidelityNotation, FindsEnglishAndPinyinGroups) {
    struct Case {
        const char *line;
        std::vector<std::string> english;
        int pinyin;
    } cases[] = {
        {"`2 `[+.ni3] `[.1kat] `[+.hao3].", {".1kat"}, 2},
        {"`[.0ba.1to] `[.1hE.0lo]", {".0ba.1to", ".1hE.0lo"}, 0},
        {"`[+.ha1.lou1]", {}, 1},
        {"", {}, 0},
        {"`[.1kat", {}, 0},  // an unclosed group is no group
        {"`[]", {""}, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(englishGroups(c.line), c.english) << c.line;
        EXPECT_EQ(pinyinGroups(c.line), c.pinyin) << c.line;
    }
}

TEST(FidelityAlign, MatchesThroughTheAlphabet) {
    Alphabet a = alphabet();
    using V = std::vector<std::string>;
    struct Case {
        V reference;
        const char *printed;
        int distance;
        const char *diff;
    } cases[] = {
        {V{"K", "AE1", "T"}, "k1At", 0, ""},
        {V{"K", "AE1", "T"}, "k1AF", 0, ""},        // a flap counts as t
        {V{"K", "AE1", "T"}, "k1A?", 0, ""},        // and a glottal stop
        {V{"B", "IH0", "T"}, "b0Xt", 0, ""},        // X for an unstressed IH
        {V{"B", "IH1", "T"}, "b1Xt", 1, "IH1>X1"},  // but not for a stressed one
        {V{"K", "AE1", "T"}, "k2At", 1, "AE1>A2"},  // the stress is compared
        {V{"K", "AE1", "T"}, "k1A", 1, "T>-"},
        {V{"K", "AE1", "T"}, "k1Att", 1, "->t"},
        {V{"CH", "AE1", "T"}, "t1At", 1, "CH>t"},
        {V{}, "", 0, ""},
    };
    for (const Case &c : cases) {
        Alignment al = align(c.reference, flatten(parseNotation(c.printed, a)), a);
        EXPECT_EQ(al.distance, c.distance) << c.printed;
        EXPECT_EQ(al.diff, c.diff) << c.printed;
    }
}

TEST(FidelityAlign, VowelsMergedIgnoreStressAndTakeAnyWeakVowel) {
    Alphabet a = alphabet();
    std::string err;
    ASSERT_TRUE(parseAlphabet(std::string(kAlphabet) +
                                  "ER0\tR\tvowel\nER1\tR\tvowel\nER0\tx\treduced\nR\tr\tconsonant\n"
                                  "EH1\tE\tvowel\n",
                              &a,
                              &err))
        << err;
    using V = std::vector<std::string>;
    struct Case {
        V reference;
        const char *printed;
        int distance;
    } cases[] = {
        {V{"K", "AE1", "T"}, "k2At", 0},   // stress not compared
        {V{"K", "AE1", "T"}, "k1Et", 1},   // a full vowel still must match
        {V{"B", "AH0", "T"}, "b1At", 0},   // any vowel for AH0
        {V{"B", "IH0", "T"}, "b1Ht", 0},   // and for IH0
        {V{"B", "ER0"}, "b1I", 0},         // and for ER0
        {V{"B", "ER1", "T"}, "b1Ert", 0},  // a vowel and r for ER
        {V{"B", "ER1", "T"}, "b1Rt", 0},   // R itself
        {V{"B", "ER1", "T"}, "b1Et", 1},   // the vowel alone is not ER
        {V{"B", "AH1", "T"}, "b1It", 1},   // AH1 is no weak vowel
        {V{"T", "ER1"}, "t1Ar r", 1},      // one r too many
    };
    for (const Case &c : cases)
        EXPECT_EQ(align(c.reference, flatten(parseNotation(c.printed, a)), a, Compare::vowelsMerged)
                      .distance,
                  c.distance)
            << c.printed;
}

TEST(FidelityFigures, VowelMergedPhonesCountsEditsOverTheNearestReading) {
    Alphabet a = alphabet();
    const Figure *f = findFigure("vowel_merged_phones");
    ASSERT_NE(f, nullptr);
    WordRow row{"cabin",
                {{"K", "AE1", "B", "IH0", "N"}, {"K", "AE1", "B", "AH0", "N", "Z"}},
                "k1Ab0In",
                ""};
    using V = std::vector<std::string>;
    struct Case {
        Printed printed;
        int units, score;
    } cases[] = {
        {Printed{{}, {}, false, false, V{"k1Ab0An"}, false}, 5, 5},  // the weak vowel merged
        {Printed{{}, {}, false, false, V{"k1Ab0n"}, false}, 5, 4},   // one vowel missing
        {Printed{{}, {}, false, false, V{}, false}, 5, 0},           // nothing printed
        {Printed{{}, {}, false, false, V{"k1Ab0In"}, true}, 5, 0},   // refused
    };
    for (const Case &c : cases) {
        Verdict v = f->judge(row, c.printed, a);
        EXPECT_TRUE(v.counted);
        EXPECT_EQ(v.units, c.units);
        EXPECT_EQ(v.score, c.score);
        EXPECT_EQ(v.hit, c.score == c.units);
    }
}

TEST(FidelityFigures, RoundTripVerdicts) {
    Alphabet a = alphabet();
    WordRow row{"cat", {{"K", "AE2", "T"}, {"K", "AE1", "T"}}, "k1At", ""};
    ASSERT_NE(referenceOf(row, a), nullptr);
    EXPECT_EQ(*referenceOf(row, a), row.cmu[1]);
    const Figure *f = findFigure("round_trip");
    ASSERT_NE(f, nullptr);
    using V = std::vector<std::string>;
    struct Case {
        Printed printed;
        bool hit;
        const char *detail;
    } cases[] = {
        {{V{".1kAt"}, V{".1kAt"}}, true, ""},
        {{V{".1kAF"}, V{".1kAF"}}, true, ""},
        {{V{}, V{}}, false, "printed 0 English groups"},
        {{V{".1kAt", ".1kAt"}, V{}}, false, "printed 2 English groups"},
        {{V{".2kAt"}, V{".2kAt"}}, false, "AE1>A2"},
        {{V{".1kAt"}, V{".1k.0At"}}, false, "reprinted as [.1k.0At]"},
        {{V{".1kAt"}, V{}}, false, "reprinted as []"},
    };
    for (const Case &c : cases) {
        Verdict v = f->judge(row, c.printed, a);
        EXPECT_TRUE(v.counted);
        EXPECT_EQ(v.hit, c.hit) << v.detail;
        EXPECT_NE(v.detail.find(c.detail), std::string::npos) << v.detail;
    }
    Printed refused{V{}, V{}};
    refused.refused = true;
    EXPECT_EQ(f->judge(row, refused, a).detail, "the engine refused it");
    Printed back{V{".1kAt"}, V{}};
    back.againRefused = true;
    EXPECT_NE(f->judge(row, back, a).detail.find("read back was refused"), std::string::npos);
    WordRow stray{"cat", {{"K", "AE1", "T"}}, "k2At", ""};
    EXPECT_FALSE(f->judge(stray, {V{".2kAt"}, V{".2kAt"}}, a).hit);
}

TEST(FidelityFigures, SyllableBoundaryVerdicts) {
    Alphabet a = alphabet();
    const Figure *f = findFigure("syllable_boundaries");
    ASSERT_NE(f, nullptr);
    WordRow row{
        "abandon", {{"AH0", "B", "AE1", "N", "T", "AH0", "N"}}, "0xb1Ant0xn", ".0x.1bAn.0txn"};
    using V = std::vector<std::string>;
    EXPECT_TRUE(f->judge(row, {V{".0x.1bAn.0txn"}, V{}}, a).hit);
    // Stress is not this figure's: only where the cuts fall.
    EXPECT_TRUE(f->judge(row, {V{".1x.0bAn.0txn"}, V{}}, a).hit);
    Verdict cut = f->judge(row, {V{".0xb.1An.0txn"}, V{}}, a);
    EXPECT_TRUE(cut.counted);
    EXPECT_FALSE(cut.hit);
    Verdict one = f->judge(row, {V{".0xb1Ant0xn"}, V{}}, a);
    EXPECT_FALSE(one.hit);
    Verdict phones = f->judge(row, {V{".0x.1bAn.0dxn"}, V{}}, a);
    EXPECT_FALSE(phones.hit);
    EXPECT_NE(phones.detail.find("other phones"), std::string::npos);
    // A group without syllables is a miss even where festlex-cmu has one.
    WordRow cat{"cat", {{"K", "AE1", "T"}}, "k1At", ".1kAt"};
    EXPECT_TRUE(f->judge(cat, {V{".1kAt"}, V{}}, a).hit);
    Verdict none = f->judge(cat, {V{"kAt"}, V{}}, a);
    EXPECT_FALSE(none.hit);
    EXPECT_NE(none.detail.find("no syllables"), std::string::npos);
    Printed refused{V{}, V{}};
    refused.refused = true;
    Verdict r = f->judge(row, refused, a);
    EXPECT_TRUE(r.counted);
    EXPECT_FALSE(r.hit);
    row.syllables.clear();
    EXPECT_FALSE(f->judge(row, {V{".0x.1bAn.0txn"}, V{}}, a).counted);
}

TEST(FidelityFigures, LineAndTarget) {
    const Figure *round = findFigure("round_trip");
    const Figure *syll = findFigure("syllable_boundaries");
    ASSERT_TRUE(round && syll);
    EXPECT_EQ(findFigure("no_such_figure"), nullptr);
    EXPECT_EQ(figureLine(*round, 135, 135), "round_trip 135/135 100.0% target 100%");
    // One miss in 2,689 must not print as 100.0%.
    EXPECT_EQ(figureLine(*round, 2688, 2689), "round_trip 2688/2689 99.9% target 100%");
    EXPECT_FALSE(reached(*round, 2688, 2689));
    EXPECT_TRUE(reached(*round, 3, 3));
    EXPECT_TRUE(reached(*syll, 4, 5));
    EXPECT_FALSE(reached(*syll, 79, 100));
    // Nothing measured is no success.
    EXPECT_EQ(figureLine(*syll, 0, 0), "syllable_boundaries 0/0 0.0% target 80%");
    EXPECT_FALSE(reached(*syll, 0, 0));
}

// The phrase-break figures: boundaries at marks, marks given boundaries,
// by word offsets; a sentence of another word count is not counted.
TEST(FidelityFigures, PhraseBreakCounts) {
    using V = std::vector<std::string>;
    struct Case {
        const char *marked;
        V phrases;
        bool aligned;
        int placed, atMark, marks;
    } cases[] = {
        {"the man in the car | stopped at the light",
         {"the man in the car", "stopped at the light"},
         true,
         1,
         1,
         1},
        {"the man in the car | stopped at the light",
         {"the man in the car stopped at the light"},
         true,
         0,
         0,
         1},
        {"the man in the car stopped | at the light",
         {"the man", "in the car stopped at the light"},
         true,
         1,
         0,
         1},
        // A mark stuck to its word, and one at either end, which count as
        // none.
        {"| he left| because it snowed |", {"he left", "because it snowed"}, true, 1, 1, 1},
        // A number read out: other words.
        {"they paid 20 dollars", {"they paid twenty five dollars"}, false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        BreakCount b = countPhraseBreaks(c.marked, c.phrases);
        EXPECT_EQ(b.aligned, c.aligned) << c.marked;
        EXPECT_EQ(b.placed, c.placed) << c.marked;
        EXPECT_EQ(b.placedAtMark, c.atMark) << c.marked;
        EXPECT_EQ(b.marksGiven, c.atMark) << c.marked;
        EXPECT_EQ(b.marks, c.marks) << c.marked;
    }
    // The enhanced notation's phrases by sentence: "$" closes one.
    const std::string notation =
        "{, 1 <+ pro,-1 [.0 S(p80,t30) ] w0> #(p100,t1) w0 }   % go away % "
        "{. 2$ <+ pro,-1 [.0 S(p80,t30) ] w0> #(p500) w0 } (4,127)  % she says % "
        "{? 1$ <+ wh,-1 [.0 w(p25,t40) ] w0> #(p500) w0 }   % why %";
    EXPECT_EQ(enhancedSentences(notation), (std::vector<V>{{"go away", "she says"}, {"why"}}));
}

}  // namespace

// The phrase-stress count: a printed level of 1 or more against a mark of
// 1, the baseline by the printed category; another number of words is not
// counted.
TEST(FidelityFigures, PhraseStressCount) {
    const std::string notation =
        "{. 1$ <+ pro,-1 [.0 S(p80,t30) ] w0> <+ verb,1 [.1 s(p80) ] w0> "
        "<+ prep,2 [.1 a(p80) ] w0> <+ pro,0 [.0 i(p80) ] w0> #(p500) w0 }  % she looked at it %";
    struct Case {
        const char *marks;
        bool aligned;
        int agree, baseline;
    };
    for (const Case &c : {Case{"0110", true, 4, 3},
                          Case{"0100", true, 3, 4},
                          Case{"1001", true, 0, 1},
                          Case{"011", false, 0, 0},
                          Case{"", false, 0, 0}}) {
        const StressCount s = countPhraseStress(c.marks, notation);
        EXPECT_EQ(s.aligned, c.aligned) << c.marks;
        EXPECT_EQ(s.agree, c.agree) << c.marks;
        EXPECT_EQ(s.baselineAgree, c.baseline) << c.marks;
        EXPECT_EQ(s.words, c.aligned ? 4 : 0) << c.marks;
    }
    EXPECT_TRUE(contentCategory("noun_verb"));
    EXPECT_FALSE(contentCategory("disambigDict"));
}

// An amount reads as English words of its own: the words after it pair with
// the last items printed, never with the amount's words; numbers at two
// places, or too few items, pair nothing.
TEST(FidelityFigures, WordsAlignAroundANumber) {
    const size_t npos = std::string::npos;
    struct Case {
        const char *sentence;
        size_t words, printed;
        bool aligned;
        std::vector<size_t> at;
    };
    for (const Case &c : {Case{"she looked at it", 4, 4, true, {0, 1, 2, 3}},
                          Case{"she looked at it", 4, 5, false, {}},
                          Case{"he paid $50 for it", 4, 6, true, {0, 1, 4, 5}},
                          Case{"$13.99 was the price", 3, 9, true, {6, 7, 8}},
                          Case{"he came 1st in it", 5, 5, true, {0, 1, npos, 3, 4}},
                          Case{"he paid $5 and $6 then", 4, 8, false, {}},
                          Case{"he paid $5, $6 each", 3, 8, true, {0, 1, 7}},
                          Case{"he paid $50 for it", 4, 3, false, {}}}) {
        std::vector<size_t> at;
        EXPECT_EQ(alignAroundNumbers(c.sentence, c.words, c.printed, &at), c.aligned) << c.sentence;
        if (c.aligned) {
            EXPECT_EQ(at, c.at) << c.sentence;
        }
    }
    // The phrase-stress count skips the amount's words.
    const std::string notation =
        "{. 1$ <+ pro,-1 [.0 h(p80) ] w0> <+ verb,1 [.1 p(p80) ] w0> "
        "<+ num,1 [.1 f(p80) ] w0> <+ noun,2 [.1 d(p80) ] w0> #(p500) w0 }  % he paid $5 %";
    const StressCount s = countPhraseStress("01", notation, "he paid $5");
    EXPECT_TRUE(s.aligned);
    EXPECT_EQ(s.words, 2);
    EXPECT_EQ(s.agree, 2);
    EXPECT_FALSE(countPhraseStress("01", notation).aligned);
}

// The consonant skeleton: vowels dropped, the flap as t, the nearest CMU
// reading; a word counts its reference consonants.
TEST(FidelityFigures, ConsonantSkeleton) {
    Alphabet a = alphabet();
    const Figure *f = findFigure("consonant_skeleton");
    ASSERT_NE(f, nullptr);
    using V = std::vector<std::string>;
    WordRow kitten{
        "kitten", {{"K", "IH1", "T", "AH0", "N"}, {"K", "IH1", "T", "N"}}, "k1It0xn", ""};
    Printed p;
    p.spelled = V{".1kI.0FXn"};
    Verdict v = f->judge(kitten, p, a);
    EXPECT_TRUE(v.hit) << v.detail;
    EXPECT_EQ(v.units, 3);
    EXPECT_EQ(v.score, 3);
    // The k missing, a b extra: two edits of three.
    p.spelled = V{".1I.0tXnb"};
    v = f->judge(kitten, p, a);
    EXPECT_FALSE(v.hit);
    EXPECT_EQ(v.score, 1);
    EXPECT_EQ(v.detail, "K>- ->b");
    p.spelledRefused = true;
    EXPECT_EQ(f->judge(kitten, p, a).score, 0);
    // ER counts as r, a printed R too; N and M as n and m.
    EXPECT_EQ(cmuConsonants({"B", "ER1", "D"}), (V{"B", "R", "D"}));
    EXPECT_EQ(phonesOf(printedConsonants({".1bRd", "bN"}, a)), "b r d b n");
}

// The British pairs: rows read from their file; the two spellings judged
// alike over every phone (stress, flap and reduced vowels merged) or over
// the consonants only; an empty American skeleton or a refusal misses.
TEST(FidelityFigures, BritishPairs) {
    Alphabet a = alphabet();
    std::vector<WordRow> rows;
    std::string err;
    ASSERT_TRUE(parsePairs("# c\nbritish\tamerican\tclass\ncolour\tcolor\tour\n", &rows, &err))
        << err;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].word, "color");
    EXPECT_EQ(rows[0].british, "colour");
    EXPECT_FALSE(parsePairs("british\tamerican\tclass\ncolour\tcolor\n", &rows, &err));
    const Figure *all = findFigure("british_like_american");
    const Figure *skeleton = findFigure("british_like_american_consonants");
    ASSERT_TRUE(all && skeleton && all->pairs && skeleton->pairs);
    using V = std::vector<std::string>;
    struct Case {
        V us, uk;
        bool allHit, skeletonHit;
    } cases[] = {
        {V{".1kIt"}, V{".2kIt"}, true, true},  // stress left out
        {V{".1kIt"}, V{".1kIF"}, true, true},  // a flap for t
        {V{".1kxt"}, V{".1kXt"}, true, true},  // either reduced vowel
        {V{".1kIt"}, V{".1kAt"}, false, true},
        {V{".1kIt"}, V{".1kIk"}, false, false},
        {V{".1I"}, V{".1I"}, false, false},  // no consonant to compare
    };
    for (const Case &c : cases) {
        Printed p;
        p.spelled = c.us;
        p.british = c.uk;
        EXPECT_EQ(all->judge(rows[0], p, a).hit, c.allHit) << c.uk[0];
        EXPECT_EQ(skeleton->judge(rows[0], p, a).hit, c.skeletonHit) << c.uk[0];
        p.britishRefused = true;
        EXPECT_TRUE(all->judge(rows[0], p, a).counted);
        EXPECT_FALSE(all->judge(rows[0], p, a).hit);
    }
    // A row of the word lists is no pair: not counted.
    WordRow word{"kit", {{"K", "IH1", "T"}}, "k1It", ""};
    EXPECT_FALSE(all->judge(word, Printed{}, a).counted);
}

// Which printed phone each reference phone is aligned with: a printed
// A weak form counts only for a group printed without stress; the word's
// CMU readings count either way.
TEST(FidelityAlign, WeakFormsOnlyForAnUnstressedGroup) {
    Alphabet a = alphabet();
    using R = std::vector<std::vector<std::string>>;
    const R cmu = {{"AE1", "N"}}, weak = {{"AH0", "N"}};
    struct Case {
        const char *printed;
        const R *weak;
        bool unstressed, hit;
    } cases[] = {
        {"0xn", &weak, true, true},       // the weak form, unstressed
        {"0Xn", &weak, true, true},       // with the reduced vowel
        {"1xn", &weak, false, false},     // stressed: the weak form is not taken
        {"0xn", nullptr, true, false},    // a word without weak forms
        {"1An", &weak, false, true},      // the full reading, stressed
        {"0An", &weak, true, true},       // phones by quality: the full reading
        {"0xt", &weak, true, false},      // another word
        {".0x.0n", &weak, true, true},    // syllables do not matter
        {".2x.0n", &weak, false, false},  // secondary stress is stress
    };
    for (const Case &c : cases) {
        EXPECT_EQ(printedUnstressed(c.printed, a), c.unstressed) << c.printed;
        EXPECT_EQ(readsAsOneOfOrWeak(cmu, c.weak, c.printed, a), c.hit) << c.printed;
    }
}

// vowel pairs with its own vowel rather than with a weak one any vowel
// would match (added read "A d": the A with AE1, not IH0).
TEST(FidelityAlign, PairsEachReferencePhone) {
    Alphabet a = alphabet();
    std::string err;
    ASSERT_TRUE(parseAlphabet(std::string(kAlphabet) + "D\td\tconsonant\n", &a, &err)) << err;
    using V = std::vector<std::string>;
    Alignment al =
        align(V{"AE1", "D", "IH0", "D"}, flatten(parseNotation("Ad", a)), a, Compare::vowelsMerged);
    EXPECT_EQ(al.distance, 2);
    EXPECT_EQ(al.paired, (std::vector<int>{0, -1, -1, 1}));
    EXPECT_EQ(al.matched, (std::vector<bool>{true, true}));
    al = align(V{"K", "AE1", "T"}, flatten(parseNotation("kIt", a)), a, Compare::vowelsMerged);
    EXPECT_EQ(al.paired, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(al.matched, (std::vector<bool>{true, false, true}));
}

// The letters and acronyms figures: the groups of a spelled word read one
// after the other against the letters' readings, by quality.
TEST(FidelityFigures, SpelledGroupsReadAsTheLetters) {
    Alphabet a = alphabet();
    using V = std::vector<std::string>;
    const V ref{"K", "AE1", "T", "B", "IH1", "N"};
    EXPECT_TRUE(readsAsSpelled(ref, V{".1kA", ".1t", ".1bIn"}, a));
    EXPECT_TRUE(readsAsSpelled(ref, V{".1kAt", ".1bIn"}, a));
    // A letter short, another phone, nothing printed: a miss.
    EXPECT_FALSE(readsAsSpelled(ref, V{".1kA", ".1bIn"}, a));
    EXPECT_FALSE(readsAsSpelled(ref, V{".1kA", ".1t", ".1bHn"}, a));
    EXPECT_FALSE(readsAsSpelled(ref, V{}, a));
}

// The peer's mnemonics against its own IPA for the same words (both
// printed by espeak-ng 1.51 -v en-us, -x and --ipa): the mnemonic table and
// an IPA reading of the General American symbols give the same notation.
TEST(FidelityPeer, MnemonicsReadAsTheirIpa) {
    // IPA symbol (longest first where one begins another) -> notation;
    // true: a vowel, which takes the stress mark before its syllable.
    const struct {
        const char *ipa, *notation;
        bool vowel;
    } ipa[] = {
        {"\u0251\u02d0\u0279", "ar", true},
        {"\u025b\u0279", "Er", true},
        {"\u0254\u0279", "cr", true},
        {"\u025c\u02d0", "R", true},
        {"\u0251\u02d0", "a", true},
        {"a\u026a", "Y", true},
        {"a\u028a", "W", true},
        {"e\u026a", "e", true},
        {"i\u02d0", "i", true},
        {"\u0254\u02d0", "c", true},
        {"o\u028a", "o", true},
        {"\u0254\u026a", "O", true},
        {"u\u02d0", "u", true},
        {"t\u0283", "C", false},
        {"d\u0292", "J", false},
        {"\u0250", "x", true},
        {"\u0259", "x", true},
        {"\u025a", "R", true},
        {"\u00e6", "A", true},
        {"\u025b", "E", true},
        {"i", "i", true},
        {"\u026a", "I", true},
        {"\u1d7b", "I", true},
        {"\u0254", "c", true},
        {"u", "u", true},
        {"\u028a", "U", true},
        {"\u028c", "H", true},
        {"\u0279", "r", false},
        {"\u027e", "F", false},
        {"\u0283", "S", false},
        {"\u0292", "Z", false},
        {"\u03b8", "T", false},
        {"\u00f0", "D", false},
        {"\u014b", "G", false},
        {"\u0261", "g", false},
        {"j", "y", false},
    };
    auto fromIpa = [&](const std::string &s) {
        std::string out;
        char stress = '0';
        for (size_t i = 0; i < s.size();) {
            if (s.compare(i, 2, "\u02c8") == 0 || s.compare(i, 2, "\u02cc") == 0) {
                stress = s.compare(i, 2, "\u02c8") == 0 ? '1' : '2';
                i += 2;
                continue;
            }
            size_t best = 0;
            const char *notation = nullptr;
            bool vowel = false;
            for (const auto &r : ipa) {
                const size_t n = std::strlen(r.ipa);
                if (n > best && s.compare(i, n, r.ipa) == 0) {
                    best = n;
                    notation = r.notation;
                    vowel = r.vowel;
                }
            }
            if (!notation) {
                out += s[i++];  // an ASCII consonant, the same letter
                continue;
            }
            if (vowel) {
                out += stress;
                stress = '0';
            }
            out += notation;
            i += best;
        }
        return out;
    };
    const struct {
        const char *word, *mnemonics, *ipa;
    } words[] = {
        {"abandon", "a#b'and@n", "ɐbˈændən"},
        {"about", "a#b'aUt", "ɐbˈaʊt"},
        {"action", "'akS@n", "ˈækʃən"},
        {"again", "a#g'En", "ɐɡˈɛn"},
        {"airplane", "'e@pleIn", "ˈɛɹpleɪn"},
        {"beautiful", "bj'u:t#if@L", "bjˈuːɾifəl"},
        {"bird", "b'3:d", "bˈɜːd"},
        {"boy", "b'OI", "bˈɔɪ"},
        {"butter", "b'Vt#3", "bˈʌɾɚ"},
        {"cat", "k'at", "kˈæt"},
        {"chair", "tS'e@", "tʃˈɛɹ"},
        {"church", "tS'3:tS", "tʃˈɜːtʃ"},
        {"could", "k'Ud", "kˈʊd"},
        {"day", "d'eI", "dˈeɪ"},
        {"dog", "d'0g", "dˈɑːɡ"},
        {"enough", "I2n'Vf", "ɪnˈʌf"},
        {"father", "f'A:D3", "fˈɑːðɚ"},
        {"garden", "g'A@d@n", "ɡˈɑːɹdən"},
        {"house", "h'aUs", "hˈaʊs"},
        {"judge", "dZ'VdZ", "dʒˈʌdʒ"},
        {"king", "k'IN", "kˈɪŋ"},
        {"lamp", "l'amp", "lˈæmp"},
        {"measure", "m'EZ3", "mˈɛʒɚ"},
        {"mother", "m'VD3", "mˈʌðɚ"},
        {"nothing", "n'VTIN", "nˈʌθɪŋ"},
        {"orange", "'O2rIndZ", "ˈɔɹɪndʒ"},
        {"pleasure", "pl'EZ3", "plˈɛʒɚ"},
        {"quick", "kw'Ik", "kwˈɪk"},
        {"river", "r'Iv3", "ɹˈɪvɚ"},
        {"singing", "s'ININ", "sˈɪŋɪŋ"},
        {"teacher", "t'i:tS3", "tˈiːtʃɚ"},
        {"thought", "T'O:t", "θˈɔːt"},
        {"television", "t'ElI#v,IZ@n", "tˈɛlᵻvˌɪʒən"},
        {"unique", "ju:n'i:k", "juːnˈiːk"},
        {"usual", "j'u:Zu:@L", "jˈuːʒuːəl"},
        {"vision", "v'IZ@n", "vˈɪʒən"},
        {"water", "w'O:t#3", "wˈɔːɾɚ"},
        {"yellow", "j'EloU", "jˈɛloʊ"},
        {"zebra", "z'i:br@", "zˈiːbɹə"},
        {"ring", "r'IN", "ɹˈɪŋ"},
        {"hello", "h@l'oU", "həlˈoʊ"},
        {"Worcester", "w'Ust3", "wˈʊstɚ"},
    };
    for (const auto &w : words) {
        EXPECT_EQ(peerNotation(w.mnemonics), fromIpa(w.ipa)) << w.word;
    }
    EXPECT_EQ(peerNotation("b'Vt#3"), "b1HF0R");
    EXPECT_EQ(peerNotation("f'aI@"), "f1Y0R");
    EXPECT_EQ(peerNotation(""), "");
}
