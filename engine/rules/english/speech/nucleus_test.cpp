// English nucleus durations on fixture charts: the nucleus found, its start
// value and each factor, read from nucleus_dur.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <rules_english/speech.h>

#include "acoustic_test_util.h"

// A namespace of its own: the test sources compile together.
namespace nucleus_fixture {

using acoustic_test::Span;

// Phones "name[stress]" separated by blanks; a pause phone comes first.
// at[i] is the sync before given phone i.
struct Rig : acoustic_test::Rig {
    // Builds a chart without any Ms units and points the word and syllable variables at the whole
    // of it. A test that wants a smaller syllable moves syll_start and syll_end afterwards. The
    // spans fill the streams, which the boundary rules read, while the pointers are separate, so a
    // case has to keep the two in agreement.
    bool chart(const std::string &phones, const std::vector<Span> &given) {
        std::vector<std::string> names;
        std::vector<int> stress;
        splitPhones(phones, &names, &stress);
        std::vector<acoustic_test::Phone> timed{{"#", 0}};
        // n.c_str() points into names, which therefore stays unchanged until chartScript has read
        // timed.
        for (const std::string &n : names) timed.push_back({n.c_str(), 0});
        std::vector<Span> spans;
        // The pause takes index 0 in the script, so spans given in phone numbers move up by one:
        // word(0, 3) becomes 1 to 4.
        for (Span sp : given) spans.push_back({sp.stream, sp.from + 1, sp.to + 1, sp.key});
        std::istringstream script(acoustic_test::chartScript(timed, spans));
        std::string kept;
        // Lines that mention Ms are dropped, so the units a test reads back afterwards are only
        // those the rules laid.
        for (std::string line; std::getline(script, line);)
            if (line.find("Ms") == std::string::npos) kept += line + "\n";
        if (!loadScript(kept, timed.size())) return false;
        // Dropping the sync before the pause makes the indexes match the given phones: for b E d,
        // at[0] stands before b and at[3] after d, which is what at.back() gives below.
        at.erase(at.begin());
        RuleGlobals &r = g();
        ptr(r.word_start, at[0]);
        ptr(r.word_end, at.back());
        ptr(r.syll_word_end, at.back());
        ptr(r.syll_start, at[0]);
        ptr(r.syll_end, at.back());
        univ::setDouble(r.word_speed, 100);
        univ::setDouble(r.next_word_speed, 100);
        univ::setShort(r.current_dialect, r.dialect_ga.sval);
        putStresses(stress);
        return true;
    }
    // Overrides one field of a phone after loading, for the contexts that the phone names in a
    // chart do not bring with them, such as a syllabic n or an aspirated release.
    void field(size_t phone, int f, int v) {
        rulixPutField(stm::phone, f, TFLDS(rxRightOf(rx, at[phone], stm::phone)), v);
    }
    void nucleus(int from, int to) {
        ptr(g().nucleus_start, at[from]);
        ptr(g().nucleus_end, at[to]);
    }
};

// The defaults describe the stressed last syllable of a stressed word inside a phrase, so a case
// names only what differs. A level of 0 or below is what dur_adjustments takes as destressed, and
// the cases use -1 for reduced words.
struct Ctx {
    int level = 1;         // the word's stress level
    int syll_stress = 1;   // of the syllable
    int word_final = 1;    // the syllable ends its word
    int phrase_final = 0;  // dur_phrase_final
};

using Proc0 = int (*)(Rulix_This_Struct *);

// For the factor tests expect is in effect a percentage, since setUp puts nucleus_dur at 100: 150
// stands for 15/10. For start_dur it is the value in ms itself. syll_from and syll_to have to be
// given together, as only syll_from is checked.
struct Case {
    const char *what;
    const char *phones;
    std::vector<Span> spans;
    int from, to;  // the nucleus: phones [from, to)
    double expect;
    Ctx ctx = {};
    int syll_from = -1, syll_to = -1;  // the syllable, when not all phones
};

Span word(int from, int to) {
    return {"word", from, to, 1};
}
// The key of a syllable is its stress. It matters where a rule matches a pattern of syllables, as
// the literal syllable_1_0 does; elsewhere the default will do, because the rules read the stress
// from syll_stress.
Span syll(int from, int to, int stress = 1) {
    return {"syllable", from, to, stress};
}

// The case's chart and variables; nucleus_dur starts at 100.
void setUp(Rig &r, const Case &c) {
    // ASSERT_TRUE returns without a value, so this function has to stay void.
    ASSERT_TRUE(r.chart(c.phones, c.spans)) << c.what << r.error;
    r.nucleus(c.from, c.to);
    if (c.syll_from >= 0) {
        r.ptr(r.g().syll_start, r.at[c.syll_from]);
        r.ptr(r.g().syll_end, r.at[c.syll_to]);
    }
    RuleGlobals &g = r.g();
    univ::setShort(g.word_stress_level, c.ctx.level);
    univ::setShort(g.syll_stress, c.ctx.syll_stress);
    // Derived from both settings: a syllable counts as unstressed when its own stress is 0 or when
    // the word's level is negative, so reduced1 sets it although its stress is 1.
    univ::setShort(g.syll_unstressed, c.ctx.syll_stress == 0 || c.ctx.level < 0);
    univ::setShort(g.word_final_syll, c.ctx.word_final);
    univ::setShort(g.dur_phrase_final, c.ctx.phrase_final);
    univ::setDouble(g.nucleus_dur, 100);
}

// Each case gets a fresh Rig, so no duration or pointer carries over from the case before. The
// result of proc is ignored, because a rule that does not apply reports failure and that is a
// valid outcome here.
void run(Proc0 proc, const Case &c) {
    Rig r;
    setUp(r, c);
    proc(r.rx);
    EXPECT_NEAR(r.g().nucleus_dur.value.d, c.expect, 1e-9) << c.what;
}

// The two values are the word's level and the syllable's stress; word_final stays 1 and
// phrase_final 0. Contexts for phrase-final or inner syllables are made in the tests that need
// them.
const Ctx weak{1, 0}, reduced{-1, 0}, reduced1{-1, 1}, secondary{1, 2}, destressed{0, 1};

// Runs find_eng_nucleus alone and compares the two pointers it sets with syncs of the chart. from
// and to index at, so 1 and 3 for b a y d mean that the nucleus is a y.
TEST(EnglishNucleus, FoundUnderGeneralAmericanOnly) {
    struct F {
        const char *what;
        const char *phones;
        std::vector<Span> spans;
        bool ga;
        int from, to;    // the nucleus found
        int s_end = -1;  // the syllable's end, when not the last phone's
    };
    // The two charts with b a y r d differ only in the dialect: with General American y and r join
    // the vowel, otherwise the nucleus ends after a. In k a r A the syllable ends at sync 2, where
    // r begins, so r is not taken in although it is a liquid.
    const F cases[] = {
        {"a vowel", "b E d", {word(0, 3), syll(0, 3)}, true, 1, 2},
        {"vowel and glide", "b a y d", {word(0, 4), syll(0, 4)}, true, 1, 3},
        {"vowel, glide and liquid", "b a y r d", {word(0, 5), syll(0, 5)}, true, 1, 4},
        {"vowel and two liquids", "b E r l", {word(0, 4), syll(0, 4)}, true, 1, 4},
        {"vowel and liquid", "k a r", {word(0, 3), syll(0, 3)}, true, 1, 3},
        {"the liquid of the next syllable stays out",
         "k a r A",
         {word(0, 4), syll(0, 2), syll(2, 4)},
         true,
         1,
         2,
         2},
        {"the other dialect: the vowel alone", "b a y r d", {word(0, 5), syll(0, 5)}, false, 1, 2},
        {"no vowel: both at the syllable's start", "s t", {word(0, 2), syll(0, 2)}, true, 0, 0},
    };
    for (const F &c : cases) {
        Rig r;
        ASSERT_TRUE(r.chart(c.phones, c.spans)) << c.what << r.error;
        RuleGlobals &g = r.g();
        if (c.s_end >= 0) r.ptr(g.syll_end, r.at[c.s_end]);
        // The rule only compares the dialect with dialect_ga, so dialect_alt serves as any other
        // value.
        univ::setShort(g.current_dialect, c.ga ? g.dialect_ga.sval : g.dialect_alt.sval);
        // Success is 0, and finding no vowel is a success too, so the check holds for every case.
        EXPECT_EQ(find_eng_nucleus(r.rx), 0) << c.what;
        EXPECT_EQ(univ::ptrOf(g.nucleus_start), r.at[c.from]) << c.what;
        EXPECT_EQ(univ::ptrOf(g.nucleus_end), r.at[c.to]) << c.what;
    }
}

// A consonant-only syllable is no nucleus: nothing is timed, nucleus_dur
// stays, and no Ms unit is laid.
TEST(EnglishNucleus, AVowellessSyllableTimesNothing) {
    // nucleus_dur gets 77 because start_dur assigns no such value; if anything were timed, the
    // change would show. find_eng_nucleus has to run first, since it is what puts both nucleus
    // pointers at the same place.
    Rig r;
    ASSERT_TRUE(r.chart("s t", {word(0, 2), syll(0, 2)})) << r.error;
    univ::setDouble(r.g().nucleus_dur, 77);
    EXPECT_EQ(find_eng_nucleus(r.rx), 0);
    EXPECT_EQ(assign_eng_nuc_durs(r.rx), 0);
    EXPECT_DOUBLE_EQ(r.g().nucleus_dur.value.d, 77);
    EXPECT_TRUE(r.units().empty());
}

// The A cases have a nucleus of one phone and go through the first statement of startDur; the B
// cases have two or three and go through the second. Several pairs pin the order of alternatives:
// R0 gives 100 and R1 120, and n before n gives 40 while n before d gives 100.
TEST(EnglishNucleus, StartValues) {
    const Case cases[] = {
        {"A1 the schwa", "b x d", {word(0, 3)}, 1, 2, 70},
        {"A1 the reduced high vowel", "b X d", {word(0, 3)}, 1, 2, 70},
        {"A2 lax high", "b I d", {word(0, 3)}, 1, 2, 75},
        {"A3 lax mid", "b E d", {word(0, 3)}, 1, 2, 85},
        {"A4 tense high", "b i d", {word(0, 3)}, 1, 2, 100},
        {"A4 unstressed R", "b R0 d", {word(0, 3)}, 1, 2, 100},
        {"A5 tense mid", "b e d", {word(0, 3)}, 1, 2, 120},
        {"A5 stressed R", "b R1 d", {word(0, 3)}, 1, 2, 120},
        {"A6 low", "b A d", {word(0, 3)}, 1, 2, 130},
        {"A7 syllabic n before n inside the word", "b n n", {word(0, 3)}, 1, 2, 40},
        {"A8 syllabic n", "b n d", {word(0, 3)}, 1, 2, 100},
        {"A8 syllabic m ending the word", "b m", {word(0, 2)}, 1, 2, 100},
        {"B1 vowel and y", "b a y", {word(0, 3)}, 1, 3, 130},
        {"B1 vowel and w", "b a w", {word(0, 3)}, 1, 3, 140},
        {"B2 three phones", "b a y r", {word(0, 4)}, 1, 4, 180},
        {"B3 I r", "b I r", {word(0, 3)}, 1, 3, 125},
        {"B3 i r", "b i r", {word(0, 3)}, 1, 3, 130},
        {"B3 A r", "b A r", {word(0, 3)}, 1, 3, 165},
        {"B3 a r", "b a r", {word(0, 3)}, 1, 3, 160},
        {"B3 o r", "b o r", {word(0, 3)}, 1, 3, 150},
        {"B4 a l", "b a l", {word(0, 3)}, 1, 3, 160},
        {"B4 U l", "b U l", {word(0, 3)}, 1, 3, 130},
        {"B4 i l", "b i l", {word(0, 3)}, 1, 3, 140},
    };
    for (const Case &c : cases) {
        Rig r;
        setUp(r, c);
        // The syllabic nasals are vowels.
        for (int i = c.from; i < c.to; i++) {
            // The index works because the phones up to the nucleus are single letters followed by
            // one blank: in b n n, phone 1 is the character at 2. A stress digit before the
            // nucleus would shift it.
            std::string n(1, c.phones[2 * i]);
            // start_dur asks for class vow before it looks at a single phone. Without this mark
            // the nucleus n of b n n would match nothing and keep the 100 from setUp instead of
            // getting 40.
            if (i == c.from && (n == "n" || n == "m"))
                r.field(i, fld::phone::class_, val::phone_class::vow);
        }
        EXPECT_EQ(start_dur(r.rx), 0);
        // An exact comparison is enough here, as the start value is stored and not computed by a
        // chain of factors.
        EXPECT_DOUBLE_EQ(r.g().nucleus_dur.value.d, c.expect) << c.what;
    }
}

// The glide or liquid that ends the nucleus gets its part, the middle of
// three phones 10 ms (Ms units as laid, the others untimed).
TEST(EnglishNucleus, StartLaysTheGlideAndMiddleParts) {
    struct G {
        const char *phones;
        int to;
        std::vector<int> units;
    };
    // The units are in chart order: a y r gives 10 for the middle phone and then 40 for r. A
    // single vowel gives none, because start_dur ends before it lays anything.
    for (const G &c : {G{"b a y", 3, {10}},
                       G{"b a w", 3, {20}},
                       G{"b a y r", 4, {10, 40}},
                       G{"b a r", 3, {40}},
                       G{"b a l", 3, {30}},
                       G{"b E", 2, {}}}) {
        Rig r;
        // The word ends with the nucleus, so no phone follows it.
        ASSERT_TRUE(r.chart(c.phones, {word(0, c.to)})) << r.error;
        r.nucleus(1, c.to);
        start_dur(r.rx);
        EXPECT_EQ(r.units(), c.units) << c.phones;
    }
}

// Every vowel of the phone set has a start value: none keeps the value
// before it.
TEST(EnglishNucleus, EveryVowelHasAStartValue) {
    for (const char *v : {"i",
                          "I",
                          "e",
                          "E",
                          "R",
                          "A",
                          "H",
                          "a",
                          "u",
                          "U",
                          "o",
                          "c",
                          "X",
                          "x",
                          "Y",
                          "W",
                          "O",
                          "n",
                          "m"}) {
        Rig r;
        ASSERT_TRUE(r.chart(std::string("b ") + v + " d", {word(0, 3)})) << r.error;
        // The class is set for all of the phones, which matters for n and m: they reach the
        // one-vowel statement only as class vow. With d after them they get the 100 of the general
        // syllabic case.
        r.field(1, fld::phone::class_, val::phone_class::vow);
        r.nucleus(1, 2);
        // No start value is negative, so a vowel that matched no alternative would still show -1
        // afterwards.
        univ::setDouble(r.g().nucleus_dur, -1);
        start_dur(r.rx);
        EXPECT_GT(r.g().nucleus_dur.value.d, 0) << v;
    }
}

// Covers phrase_medial_dur with the two procedures it calls, pre_voice_lengthening and
// word_final_lengthening, so an expected value is the product of what they apply.
TEST(EnglishNucleus, PhraseMedialFactors) {
    const Ctx pf{1, 1, 1, 1}, nonfinal{1, 1, 0, 0}, reducedNonfinal{-1, 1, 1, 0};
    // Syllable spans are needed wherever a voiced consonant follows a stressed vowel, as
    // pre_voice_lengthening asks whether a syllable ends right after the nucleus. A n d in a
    // reduced word gives 75 because the voiced n lengthens nothing there and only the reduction by
    // 75/100 remains.
    const Case cases[] = {
        {"phrase-final word: no medial factor", "b E d", {word(0, 3)}, 1, 2, 100, pf},
        {"reduced unstressed before a voiced consonant", "b x d", {word(0, 3)}, 1, 2, 120, reduced},
        {"reduced unstressed before the flap", "b x F x", {word(0, 4)}, 1, 2, 120, reduced},
        {"reduced unstressed ending the word", "b x", {word(0, 2)}, 1, 2, 120, reduced},
        {"reduced unstressed before t", "b x t", {word(0, 3)}, 1, 2, 100, reduced},
        // pre_voice_lengthening
        {"lax vowel before a voiced coda", "b E d", {word(0, 3), syll(0, 3)}, 1, 2, 150},
        {"before a voiceless coda: nothing", "b E t", {word(0, 3), syll(0, 3)}, 1, 2, 100},
        {"the A of a reduced word before a voiced consonant, then the reduction",
         "A n d",
         {word(0, 3), syll(0, 3)},
         0,
         1,
         75,
         reduced1},
        {"o of a syllable inside the word",
         "b o d A",
         {word(0, 4), syll(0, 2), syll(2, 4)},
         1,
         2,
         120,
         nonfinal},
        {"a low vowel inside the word",
         "b A d A",
         {word(0, 4), syll(0, 2), syll(2, 4)},
         1,
         2,
         120,
         nonfinal},
        {"a voiced coda in a syllable of stress 2",
         "b E d",
         {word(0, 3), syll(0, 3)},
         1,
         2,
         130,
         secondary},
        {"destressed c r before a voiced coda",
         "f c r d",
         {word(0, 4), syll(0, 4)},
         1,
         3,
         120,
         destressed},
        {"lax vowel before n t", "b E n t", {word(0, 4), syll(0, 4)}, 1, 2, 120},
        {"tense vowel before n t", "b e n t", {word(0, 4), syll(0, 4)}, 1, 2, 130},
        {"A before a nasal", "b A n d", {word(0, 4), syll(0, 4)}, 1, 2, 140},
        {"open syllable of one stressed lax vowel",
         "E1 d A",
         {word(0, 3), syll(0, 1), syll(1, 3)},
         0,
         1,
         120,
         nonfinal,
         0,
         1},
        {"open syllable",
         "b E d A",
         {word(0, 4), syll(0, 2), syll(2, 4)},
         1,
         2,
         110,
         {1, 1, 0, 0},
         0,
         2},
        // word_final_lengthening
        {"word-final stressed tense vowel", "b i1", {word(0, 2)}, 1, 2, 140},
        {"word-final unstressed tense vowel", "b i0", {word(0, 2)}, 1, 2, 120, weak},
        {"word-final u of stress 2", "b u2", {word(0, 2)}, 1, 2, 120, secondary},
        {"word-final offglide", "b a y", {word(0, 3)}, 1, 3, 150},
        {"word-final stressed l", "b E1 l1", {word(0, 3)}, 1, 3, 140},
        {"word-final c", "b c1", {word(0, 2)}, 1, 2, 120},
        {"word-final lax vowel", "b E1", {word(0, 2)}, 1, 2, 100},
        {"a reduced word's stressed syllable", "b E1", {word(0, 2)}, 1, 2, 75, reducedNonfinal},
    };
    for (const Case &c : cases) {
        Rig r;
        setUp(r, c);
        // word_final_lengthening looks at the class and not at the manner of the last phone, so y
        // is given class glide here to reach the 15/10. This has to happen between setUp and the
        // call, which is why the loop does not use run.
        if (std::string(c.what) == "word-final offglide")
            r.field(2, fld::phone::class_, val::phone_class::glide);
        // The result is not checked: in a phrase-final word, and for the unstressed syllables of
        // reduced words, the procedure reports failure, though in the latter a factor of 12/10 may
        // already stand.
        phrase_medial_dur(r.rx);
        EXPECT_NEAR(r.g().nucleus_dur.value.d, c.expect, 1e-9) << c.what;
    }
}

TEST(EnglishNucleus, PhraseFinalFactors) {
    // These contexts set phrase_final to 1, without which phrase_final_dur fails at once. inside
    // and insideWeak also set word_final to 0, which sends a case past pf_word_final_syll: inside
    // has stress 1 and goes to pf_non_final_1stress_syll, insideWeak ends at the general 11/10.
    const Ctx pf{1, 1, 1, 1}, pfWeak{1, 0, 1, 1}, pfSecondary{1, 2, 1, 1}, pfReduced{-1, 1, 1, 1},
        inside{1, 1, 0, 1}, insideWeak{1, 0, 0, 1};
    // Many cases are pairs that differ in one condition, so a wrong order of alternatives shows: b
    // E t gives 180 and b E d 250, and a r gives 200 where A r gives 190. For inner syllables the
    // number that follow counts: b i gives 110 with two more syllables and 140 with one.
    const Case cases[] = {
        {"not phrase-final: nothing", "b E d", {word(0, 3)}, 1, 2, 100},
        // the last syllable of the word, unstressed
        {"unstressed, two phones", "b E0 y", {word(0, 3)}, 1, 3, 120, pfWeak},
        {"unstressed before a voiced stop", "b x d", {word(0, 3)}, 1, 2, 160, pfWeak},
        {"unstressed before a nasal", "b x n", {word(0, 3)}, 1, 2, 160, pfWeak},
        {"unstressed before t", "b x t", {word(0, 3)}, 1, 2, 140, pfWeak},
        // stressed
        {"reduced word with a coda", "b E t", {word(0, 3)}, 1, 2, 170, pfReduced},
        {"reduced word ending in u", "t u", {word(0, 2)}, 1, 2, 170, pfReduced},
        {"lax vowel before t", "b E t", {word(0, 3)}, 1, 2, 180, pf},
        {"tense vowel before t", "b i t", {word(0, 3)}, 1, 2, 160, pf},
        {"lax vowel before n t", "b E n t", {word(0, 4)}, 1, 2, 180, pf},
        {"a r ending the word", "b a r", {word(0, 3)}, 1, 3, 200, pf},
        {"A r ending the word", "b A r", {word(0, 3)}, 1, 3, 190, pf},
        {"E r before d ending the word", "b E r d", {word(0, 4)}, 1, 3, 190, pf},
        {"stressed tense i before l", "b i1 l", {word(0, 3)}, 1, 3, 180, pf},
        {"E l", "b E1 l", {word(0, 3)}, 1, 3, 170, pf},
        {"lax vowel before d", "b E d", {word(0, 3)}, 1, 2, 250, pf},
        {"lax vowel before d, stress 2", "b E d", {word(0, 3)}, 1, 2, 220, pfSecondary},
        {"tense vowel before d, stress 2", "b i d", {word(0, 3)}, 1, 2, 190, pfSecondary},
        {"tense vowel before d", "b i d", {word(0, 3)}, 1, 2, 200, pf},
        // a stressed syllable inside the word
        {"lax vowel, two syllables more",
         "b E t x t A",
         {word(0, 6), syll(0, 2), syll(2, 4), syll(4, 6)},
         1,
         2,
         130,
         inside,
         0,
         2},
        {"lax vowel, one syllable more",
         "b E t x",
         {word(0, 4), syll(0, 2), syll(2, 4)},
         1,
         2,
         140,
         inside,
         0,
         2},
        {"a r, one syllable more",
         "b a1 r t x",
         {word(0, 5), syll(0, 3), syll(3, 5)},
         1,
         3,
         120,
         inside,
         0,
         3},
        {"a r, two syllables more",
         "b a1 r t x t A",
         {word(0, 7), syll(0, 3), syll(3, 5), syll(5, 7)},
         1,
         3,
         100,
         inside,
         0,
         3},
        {"a y before a voiced consonant",
         "b a y d x",
         {word(0, 5), syll(0, 3), syll(3, 5)},
         1,
         3,
         140,
         inside,
         0,
         3},
        {"a y before t",
         "b a y t x",
         {word(0, 5), syll(0, 3), syll(3, 5)},
         1,
         3,
         110,
         inside,
         0,
         3},
        {"a low vowel before t",
         "b A t x",
         {word(0, 4), syll(0, 2), syll(2, 4)},
         1,
         2,
         120,
         inside,
         0,
         2},
        {"a tense mid vowel",
         "b e t x",
         {word(0, 4), syll(0, 2), syll(2, 4)},
         1,
         2,
         120,
         inside,
         0,
         2},
        {"a tense high vowel, two syllables more",
         "b i t x t A",
         {word(0, 6), syll(0, 2), syll(2, 4), syll(4, 6)},
         1,
         2,
         110,
         inside,
         0,
         2},
        {"three phones",
         "b a y r t x",
         {word(0, 6), syll(0, 4), syll(4, 6)},
         1,
         4,
         120,
         inside,
         0,
         4},
        {"a tense high vowel, one syllable more",
         "b i t x",
         {word(0, 4), syll(0, 2), syll(2, 4)},
         1,
         2,
         140,
         inside,
         0,
         2},
        // neither word-final nor stressed
        {"an unstressed syllable inside the word",
         "b E t x",
         {word(0, 4), syll(0, 2), syll(2, 4)},
         1,
         2,
         110,
         insideWeak,
         0,
         2},
    };
    for (const Case &c : cases) run(phrase_final_dur, c);
}

TEST(EnglishNucleus, Adjustments) {
    // The long chart is the shortest way to meet its rule: after the unstressed b A0 come a
    // syllable of stress 1, one of stress 0 and one more, since the word must not end after the 1
    // 0 pair. That gives 9/10. A of a reduced word gives 80 and not 90, because its own
    // alternative is tried before the general one.
    const Case cases[] = {
        {"stressed before a voiced fricative coda", "b E z", {word(0, 3), syll(0, 3)}, 1, 2, 110},
        {"two phones, the first of stress 2", "b a2 y", {word(0, 3)}, 1, 3, 90},
        {"unstressed low vowel before 1 0 and more",
         "b A0 t E1 t x t A",
         {word(0, 8), syll(0, 2, 0), syll(2, 4, 1), syll(4, 6, 0), syll(6, 8, 1)},
         1,
         2,
         90,
         {1, 0},
         0,
         2},
        {"stressed vowel before an unstressed one", "b E1 A0", {word(0, 3)}, 1, 2, 120},
        {"u before an unstressed vowel", "t u0 A0", {word(0, 3)}, 1, 2, 110},
        {"E l before an unstressed vowel", "b E1 l1 A0", {word(0, 4)}, 1, 3, 110},
        {"after an aspirated release", "p E", {word(0, 2)}, 1, 2, 90},
        {"a destressed word", "b E", {word(0, 2)}, 1, 2, 90, destressed},
        {"A of a reduced word", "A n d", {word(0, 3)}, 0, 1, 80, reduced1},
    };
    for (const Case &c : cases) {
        Rig r;
        setUp(r, c);
        // Phone 0 is the p just left of nucleus_start, which is where the rule looks for the
        // aspirated transition.
        if (std::string(c.what) == "after an aspirated release")
            r.field(0, fld::phone::transition, val::phone_transition::asp);
        dur_adjustments(r.rx);
        EXPECT_NEAR(r.g().nucleus_dur.value.d, c.expect, 1e-9) << c.what;
    }
}

}  // namespace nucleus_fixture
