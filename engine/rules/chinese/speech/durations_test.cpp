// Chinese durations and the pitch set-up on fixture charts read from chart
// scripts: the rule variables set, one procedure called, the nucleus
// duration, the transition or the Ms units read back.
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <rules_chinese/speech.h>

#include "acoustic_test_util.h"

namespace {

using acoustic_test::Span;

// Wraps a plain number as a rule variable, since the rules take their arguments as pointers to
// VarStruct. The braces zero the rest of the variable before the short is stored.
VarStruct S(int v) {
    VarStruct x{};
    univ::setShort(x, v);
    return x;
}

// A phone by name alone. The duration that the shared script helper also wants is left out,
// because durations are what the rules under test produce.
struct Ph {
    const char *name;
};

// The chart script of the phones (syncs s0 = the left end to sn) and the
// spans over them, without Ms units: the rules store those.
std::string script(const std::vector<Ph> &phones, const std::vector<Span> &spans) {
    // The shared helper needs timed phones, so they go in with length 0, and the script lines
    // holding "Ms" are dropped afterwards. The match is on the bare text, so a stream or key
    // containing "Ms" would disappear from the chart as well.
    std::vector<acoustic_test::Phone> timed;
    for (const Ph &ph : phones) timed.push_back({ph.name, 0});
    std::istringstream in(acoustic_test::chartScript(timed, spans));
    std::string out, line;
    while (std::getline(in, line))
        if (line.find("Ms") == std::string::npos) out += line + "\n";
    return out;
}

// Extends the shared fixture with a chart whose rule variables already span everything given. A
// test calls chart() first, then narrows the variables it cares about, then calls one rule and
// reads the globals or ms().
struct Rig : acoustic_test::Rig {
    // Counts the phones a test gave, without the leading pause, so at[n] is the last boundary of
    // the chart. transition() uses it as its upper bound.
    size_t n = 0;
    // A pause phone comes first (the chart's left end stands in every
    // stream); at[0] is the sync before the first phone given.
    bool chart(const std::vector<Ph> &given, const std::vector<Span> &givenSpans) {
        // The added pause takes the first position, so the spans given by the test move up by one.
        // A span 0 to 2 becomes 1 to 3 in the script, while the test goes on counting from its own
        // first phone.
        std::vector<Ph> phones{{"#"}};
        phones.insert(phones.end(), given.begin(), given.end());
        std::vector<Span> spans;
        for (Span sp : givenSpans) spans.push_back({sp.stream, sp.from + 1, sp.to + 1, sp.key});
        n = given.size();
        bool ok = loadScript(script(phones, spans), phones.size());
        if (!ok) return false;
        // Dropping the chart's left end makes at[i] the boundary before the given phone i, which
        // undoes the shift for the callers.
        at.erase(at.begin());
        RuleGlobals &r = g();
        // By default the sentence, phrase, word, syllable and nucleus all begin at the first given
        // phone, and the ends set below lie at the last boundary. A test with several syllables or
        // words has to move the ends itself, or the rules take the whole chart for one.
        for (VarStruct *v :
             {&r.sentence_start, &r.word_start, &r.syll_start, &r.nucleus_start, &r.phrase_start})
            ptr(*v, at[0]);
        for (VarStruct *v : {&r.syll_end, &r.word_end, &r.phrase_end, &r.nucleus_end})
            ptr(*v, at.back());
        // The expected durations in these tests are worked out at speed 100 for this word and the
        // next; another speed here could shift them all.
        univ::setDouble(r.word_speed, 100);
        univ::setDouble(r.next_word_speed, 100);
        return true;
    }
    // The current syllable's weight, tone and pitch code.
    void syllable(int weight, int tone, int f0level = 0) {
        // The values go to the token variable in the globals and not to a chart token, so a
        // syllable span in the chart keeps its own fields. The kind is set and the fields
        // initialised before the three values are stored; the other way round they could be lost.
        TokenVar &t = g().chi_syll_token;
        t.var.kind = stm::syllable;
        int16_t one = 1;
        vinitflds(rx, stm::syllable, rxTokenVarArea(&t.var), &one);
        unsigned char *a = rxTokenVarArea(&t.var);
        rulixPutField(stm::syllable, fld::syllable::name, a, weight);
        rulixPutField(stm::syllable, fld::syllable::tone, a, tone);
        rulixPutField(stm::syllable, fld::syllable::f0level, a, f0level);
    }
    // The token of s that begins at at[i].
    RObj tokenAt(int s, int i) {
        // The walk to the right can meet syncs as well as tokens, so it goes on until it finds a
        // token or the stream ends. The result is null in the latter case, and field() and
        // fieldOf() need a real token.
        RObj o = rxRightOf(rx, at[i], s);
        while (o && rxIsSync(o)) o = rxRightOf(rx, o, s);
        return o;
    }
    void field(int s, int i, int f, int v) { rulixPutField(s, f, TFLDS(tokenAt(s, i)), v); }
    int fieldOf(int s, int i, int f) { return rulixGetField(s, f, TFLDS(tokenAt(s, i))); }
    // Reads the units back from the left end of the whole chart, not just from the range timed. A
    // unit laid on a neighbouring phone therefore shows up in the comparison too.
    std::vector<int> ms() {
        std::vector<int> out;
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::Ms); o;
             o = rxRightOf(rx, o, stm::Ms))
            if (!rxIsSync(o)) out.push_back(rulixTokenDuration(rx, stm::Ms, o));
        return out;
    }
    void level(int v) { univ::setShort(g().word_stress_level, v); }
    // Gives direct access to the stored double, so the variable must hold a double, which
    // setNucleus() sees to before a rule is called.
    double &nucleus() { return g().nucleus_dur.value.d; }
    void setNucleus(double v) { univ::setDouble(g().nucleus_dur, v); }
};

// Turns a boundary index into the pointer variable that the range arguments of the rules expect.
VarStruct P(Rig &r, int i) {
    return r.P(r.at[i]);
}

}  // namespace

// ---- consonants --------------------------------------------------------------

TEST(ChineseConsonants, UnitsAndWhatReachesInsertDur) {
    // A row sets up one call of chi_cons_durs. Its numbers start from a base value, are scaled by
    // the row's conditions, and end with a factor 1.05 common to all rows: s at stress level 7 is
    // 90 x 24/20 x 1.05 = 113.4, stored as a unit of 113.
    struct Case {
        const char *what;
        std::vector<Ph> phones;
        std::vector<Span> spans;  // besides a word over all the phones
        int from, to;             // the range timed
        // The first two go into the current syllable's fields, the third into word_stress_level
        // and the last into chi_single_syll_sentence.
        int weight, tone, level, single;
        // This is the unrounded value, which tells apart cases that the whole units would hide.
        // For a p at the start of a word it is 52.5, while the unit is 53.
        double reaching;         // seg_duration handed to insert_dur for the last phone
        // A stop gives two units, its own length and then a burst, so {53, 6} belongs to one
        // phone. In the row of three phones the s leaves 85.05 behind; the vowel scales that by
        // 18/20 and 1.05 to 80.37, hence 85 and then 80.
        std::vector<int> units;  // Ms units after the call
    } cases[] = {
        {"p word-initial, weight 1: 50",
         {{"_p"}, {"_a"}},
         {},
         0,
         1,
         1,
         1,
         2,
         0,
         50 * 1.05,
         {53, 6}},
        {"p word-initial, weight 0: 25",
         {{"_p"}, {"_a"}},
         {},
         0,
         1,
         0,
         1,
         2,
         0,
         25 * 1.05,
         {26, 6}},
        {"p inside the word: 25",
         {{"_a"}, {"_p"}, {"_a"}},
         {},
         1,
         2,
         1,
         1,
         2,
         0,
         25 * 1.05,
         {26, 6}},
        {"p before i: burst 10", {{"_p"}, {"_i"}}, {}, 0, 1, 1, 1, 2, 0, 50 * 1.05, {53, 10}},
        {"g word-initial: burst 15", {{"_g"}, {"_a"}}, {}, 0, 1, 1, 1, 2, 0, 45 * 1.05, {47, 15}},
        {"g inside the word: burst 15",
         {{"_a"}, {"_g"}, {"_a"}},
         {},
         1,
         2,
         1,
         1,
         2,
         0,
         21,
         {21, 15}},
        {"a stop beginning a phrase: 15, whatever else",
         {{"_k"}, {"_a"}},
         {{"inton_phr", 0, 2, 1}},
         0,
         1,
         0,
         3,
         7,
         1,
         15 * 1.05,
         {16, 14}},
        {"f of a one-syllable phrase at its start: 90 x 22/20",
         {{"_f"}, {"_a"}},
         {{"inton_phr", 0, 2, 1}},
         0,
         1,
         1,
         1,
         2,
         1,
         103.95,
         {104}},
        {"y inside its syllable: 32",
         {{"_a"}, {"_y"}, {"_a"}},
         {{"syllable", 0, 3, 1}},
         1,
         2,
         1,
         1,
         2,
         0,
         32 * 1.05,
         {34}},
        {"stress level 7: 24/20", {{"_s"}, {"_a"}}, {}, 0, 1, 1, 1, 7, 0, 90 * 1.2 * 1.05, {113}},
        {"stress level -3: 12/20", {{"_s"}, {"_a"}}, {}, 0, 1, 1, 1, -3, 0, 90 * 0.6 * 1.05, {57}},
        // s 90 x 18/20; the vowel keeps that value and is scaled again; the
        // coda n 30 x 15/20.
        {"weight 0: a fricative 18/20, a coda nasal 15/20",
         {{"_s"}, {"_a"}, {"_n"}},
         {{"syllable", 0, 3, 1}},
         0,
         3,
         0,
         1,
         2,
         0,
         30 * 0.75 * 1.05,
         {85, 80, 24}},
        {"question-final, tone 3: 15/10",
         {{"_s"}, {"_a"}},
         {},
         0,
         1,
         1,
         3,
         2,
         0,
         90 * 1.5 * 1.05,
         {142}},
    };
    // A new rig for each row keeps seg_duration from carrying over, which matters because a phone
    // without a value of its own reuses what stands there.
    for (const Case &c : cases) {
        Rig r;
        std::vector<Span> spans = c.spans;
        // The word covers all phones, so a phone at index 0 is word-initial and one further on is
        // inside the word. That alone separates the 50 and the 25 of p in the rows with weight 1.
        spans.push_back({"word", 0, static_cast<int>(c.phones.size()), 1});
        ASSERT_TRUE(r.chart(c.phones, spans)) << c.what << r.error;
        RuleGlobals &g = r.g();
        r.syllable(c.weight, c.tone);
        r.level(c.level);
        univ::setShort(g.chi_single_syll_sentence, c.single);
        // The question set-up hangs on the row's text beginning with "question". Rewording that
        // row would leave it without the phrase-final and interrogative settings, and the 15/10 it
        // expects would not come about.
        if (std::string(c.what).rfind("question", 0) == 0) {
            univ::setShort(g.phrase_final_syll, g.pf_syll_1.sval);
            univ::setShort(g.phrase_inton_class, g.phr_interrogative.sval);
        }
        // The range is given by boundaries: 1 to 2 times only the second phone, and the phones on
        // either side serve as context.
        VarStruct a = P(r, c.from), b = P(r, c.to);
        EXPECT_EQ(chi_cons_durs(r.rx, &a, &b), 0) << c.what;
        // seg_duration is a global that outlives the call, so after a range of several phones it
        // holds the value of the last one.
        EXPECT_NEAR(g.seg_duration.value.d, c.reaching, 1e-9) << c.what;
        EXPECT_EQ(r.ms(), c.units) << c.what;
    }
}

// A vowel has no consonant value, so the 40 already in seg_duration stays and only the common
// factor applies: 40 x 1.05 = 42.
TEST(ChineseConsonants, APhoneOfNoConsonantKeepsTheValueBeforeIt) {
    Rig r;
    ASSERT_TRUE(r.chart({{"_a"}}, {{"word", 0, 1, 1}}));
    r.syllable(1, 1);
    r.level(2);
    univ::setDouble(r.g().seg_duration, 40);
    VarStruct a = P(r, 0), b = P(r, 1);
    EXPECT_EQ(chi_cons_durs(r.rx, &a, &b), 0);
    EXPECT_DOUBLE_EQ(r.g().seg_duration.value.d, 42);
    EXPECT_EQ(r.ms(), std::vector<int>{42});
}

// Equal ends must leave both the chart and seg_duration alone. AVowelLessSyllableIsAllOnset
// depends on this when it times an empty coda.
TEST(ChineseConsonants, AnEmptyRangeChangesNothing) {
    Rig r;
    ASSERT_TRUE(r.chart({{"_s"}, {"_a"}}, {{"word", 0, 2, 1}}));
    univ::setDouble(r.g().seg_duration, 7);
    VarStruct a = P(r, 1), b = P(r, 1);
    EXPECT_EQ(chi_cons_durs(r.rx, &a, &b), 0);
    EXPECT_TRUE(r.ms().empty());
    EXPECT_DOUBLE_EQ(r.g().seg_duration.value.d, 7);
}

// ---- nucleus -----------------------------------------------------------------

TEST(ChineseNucleus, WhereTheNucleusLies) {
    // The indices are boundaries, so 1 and 2 enclose just the vowel of d a n. In the last row both
    // are 1, an empty nucleus, which lets the same two consonant calls serve a syllable without a
    // vowel.
    struct Case {
        std::vector<Ph> phones;
        int start, end;
    } cases[] = {
        {{{"_d"}, {"_a"}, {"_n"}}, 1, 2},          // a nasal is timed as a consonant
        {{{"_d"}, {"_a"}, {"_w"}, {"_l"}}, 1, 4},  // sonorants after the vowel join it
        {{{"_m"}}, 1, 1},                          // no vowel: empty, at the syllable end
    };
    for (const Case &c : cases) {
        Rig r;
        int n = static_cast<int>(c.phones.size());
        ASSERT_TRUE(r.chart(c.phones, {{"syllable", 0, n, 1}}));
        EXPECT_EQ(find_chi_nucleus(r.rx), 0);
        // The comparison is on the sync itself, not on a time, since no durations have been laid
        // at this stage.
        EXPECT_EQ(univ::ptrOf(r.g().nucleus_start), r.at[c.start]) << n;
        EXPECT_EQ(univ::ptrOf(r.g().nucleus_end), r.at[c.end]) << n;
    }
}

// After the transition pass every two phones have an empty stretch of
// phone between them: the nucleus still runs from the vowel over the
// sonorants after it.
TEST(ChineseNucleus, AcrossTransitions) {
    // The phones repeat the first two rows of the test above, so that only the inserted gaps
    // differ.
    struct Case {
        std::vector<Ph> phones;
        int start, end;  // start: the gap after that boundary; end: a boundary
    } cases[] = {
        {{{"_d"}, {"_a"}, {"_n"}}, 1, 2},
        {{{"_d"}, {"_a"}, {"_w"}, {"_l"}}, 1, 4},
    };
    for (const Case &c : cases) {
        Rig r;
        int n = static_cast<int>(c.phones.size());
        ASSERT_TRUE(r.chart(c.phones, {{"syllable", 0, n, 1}}));
        // gap[i] is the sync on the right side of the empty stretch after at[i], where the next
        // phone really begins. Slot 0 stays null because no gap is made before the first given
        // phone.
        std::vector<RObj> gap(n, nullptr);
        for (int i = 1; i < n; i++)
            gap[i] = vins_sync(r.rx, stm::phone, r.at[i], rxRightOf(r.rx, r.at[i], stm::phone));
        EXPECT_EQ(find_chi_nucleus(r.rx), 0);
        // With two syncs between phones the choice of side matters: the nucleus starts at the
        // right edge of the gap before the vowel but ends at the left edge of the gap after its
        // last phone. Neither outer gap is counted as part of it, while the gaps inside are.
        EXPECT_EQ(univ::ptrOf(r.g().nucleus_start), gap[c.start]) << n;
        EXPECT_EQ(univ::ptrOf(r.g().nucleus_end), r.at[c.end]) << n;
    }
}

// Checks the starting length before the later steps adjust it. The toneless rows need tone 0 as
// well as the right phones: S R gives 50 without a tone but 90 with tone 4.
TEST(ChineseNucleus, StartValues) {
    struct Case {
        const char *what;
        std::vector<Ph> phones;
        int nucleus;  // index of Nu1; the nucleus is that phone alone
        int tone;
        double want;
    } cases[] = {
        {"fu0", {{"_f"}, {"_u"}}, 1, 0, 30},
        {"shi0", {{"_S"}, {"_R"}}, 1, 0, 50},
        {"zi0", {{"_d"}, {"_z"}, {"_c"}}, 2, 0, 10},
        {"shi4: never a toneless value", {{"_S"}, {"_R"}}, 1, 4, 90},
        {"wo before an erhua r and a pause: 140 + 10", {{"_w"}, {"_o"}, {"_r"}, {"#"}}, 1, 3, 150},
        {"a diphthong: lao", {{"_l"}, {"_W"}}, 1, 3, 140},
        {"i: 120", {{"_d"}, {"_i"}}, 1, 1, 120},
    };
    for (const Case &c : cases) {
        Rig r;
        // The syllable and word end right after the nucleus, so in the wo row the r and the pause
        // stand outside both and are seen only as what follows.
        ASSERT_TRUE(
            r.chart(c.phones, {{"syllable", 0, c.nucleus + 1, 1}, {"word", 0, c.nucleus + 1, 1}}))
            << c.what;
        r.syllable(1, c.tone);
        // The nucleus is set by hand, so a failure here points to the start values and not to
        // find_chi_nucleus.
        r.ptr(r.g().nucleus_start, r.at[c.nucleus]);
        r.ptr(r.g().nucleus_end, r.at[c.nucleus + 1]);
        // chart() left this at the last boundary, which in the wo row lies beyond the r and the
        // pause.
        r.ptr(r.g().syll_end, r.at[c.nucleus + 1]);
        EXPECT_EQ(assign_stanchi_start_dur(r.rx), 0) << c.what;
        EXPECT_DOUBLE_EQ(r.nucleus(), c.want) << c.what;
    }
}

TEST(ChineseNucleus, AnRThatEndsTheSyllableKeepsItsOwnLength) {
    Rig r;
    // "a r" as one nucleus (set by hand): r 55 ms, the vowel the rest.
    ASSERT_TRUE(r.chart({{"_d"}, {"_a"}, {"_r"}}, {{"syllable", 0, 3, 1}, {"word", 0, 3, 1}}));
    // Both the nucleus and the syllable end at at[3]. Only the r gets a unit from this call; the
    // vowel is left for a later step.
    RuleGlobals &g = r.g();
    r.ptr(g.nucleus_start, r.at[1]);
    r.ptr(g.nucleus_end, r.at[3]);
    EXPECT_EQ(get_stanchi_non_vowels(r.rx), 0);
    EXPECT_EQ(r.ms(), std::vector<int>{55});
    // Not at the syllable end: 45; not an r: nothing.
    Rig s;
    ASSERT_TRUE(s.chart({{"_a"}, {"_r"}, {"_a"}}, {{"syllable", 0, 3, 1}}));
    // Here the nucleus stops at at[2] while the syllable still runs to at[3], which is what makes
    // the r 45 and not 55.
    s.ptr(s.g().nucleus_start, s.at[0]);
    s.ptr(s.g().nucleus_end, s.at[2]);
    EXPECT_EQ(get_stanchi_non_vowels(s.rx), 0);
    EXPECT_EQ(s.ms(), std::vector<int>{45});
    // With the nucleus cut back to the vowel its last phone is no r. The single 45 still on the
    // chart is from the call before, so an unchanged list shows that nothing was added.
    s.ptr(s.g().nucleus_end, s.at[1]);
    EXPECT_EQ(get_stanchi_non_vowels(s.rx), 0);
    EXPECT_EQ(s.ms(), std::vector<int>{45});
}

TEST(ChineseNucleus, TheChain) {
    // Tone: falling 42 -> 40 (bounded below), rising 190 -> 200 (above).
    // A code of one digit is its last level, the first 0 (the tone rules'
    // get_tone_level): 7 rises.
    for (auto [f0, from, want] :
         {std::tuple{31, 42.0, 40.0}, {35, 190.0, 200.0}, {33, 100.0, 100.0}, {7, 100.0, 110.0}}) {
        // Codes of two digits go from the first level to the second: 31 falls, 35 rises and 33 is
        // level, which leaves the 100 as it is. The starting values 42 and 190 lie close to the
        // limits 40 and 200, so the limit decides the result.
        Rig r;
        ASSERT_TRUE(r.chart({{"_a"}}, {}));
        r.syllable(1, 1, f0);
        r.setNucleus(from);
        EXPECT_EQ(stanchi_adjust_for_tone(r.rx), 0);
        EXPECT_DOUBLE_EQ(r.nucleus(), want) << f0;
    }
    // Word stress 2 caps at 250.
    for (auto [from, want] : {std::pair{280.0, 250.0}, {200.0, 200.0}}) {
        // Level 2 works as a ceiling and not as a factor: 280 comes down to 250, and 200 passes
        // unchanged.
        Rig r;
        ASSERT_TRUE(r.chart({{"_a"}}, {}));
        r.level(2);
        r.setNucleus(from);
        EXPECT_EQ(word_stress_adjust_dur(r.rx), 0);
        EXPECT_DOUBLE_EQ(r.nucleus(), want);
    }
    // The general lengthening after the chain.
    for (auto [from, want] : {std::pair{260.0, 300.0}, {200.0, 240.0}}) {
        Rig r;
        // No chart is loaded, as setdur works on the nucleus duration and its two arguments alone.
        // The factor comes before the limit: 260 x 1.2 = 312 is held at 300, while 200 x 1.2 = 240
        // stays below it.
        r.setNucleus(from);
        VarStruct f = S(0), l = S(300);
        univ::setDouble(f, 1.2);
        EXPECT_EQ(setdur(r.rx, &f, &l), 0);
        EXPECT_DOUBLE_EQ(r.nucleus(), want);
    }
}

TEST(ChineseNucleus, AFamilyNameBeforeAOneSyllableTitle) {
    Rig r;
    // Two one-syllable words: a family name, then a title.
    ASSERT_TRUE(r.chart(
        {{"_l"}, {"_i"}, {"_w"}, {"_a"}, {"_G"}},
        {{"syllable", 0, 2, 1}, {"syllable", 2, 5, 2}, {"word", 0, 2, 1}, {"word", 2, 5, 2}}));
    // The shortening needs several things at once: the subcategories of both words, one syllable
    // in the title, and a word total of 1 for the name.
    RuleGlobals &g = r.g();
    r.field(stm::word, 0, fld::word::subcat, val::word_subcat::fname);
    r.field(stm::word, 2, fld::word::subcat, val::word_subcat::title);
    r.field(stm::word, 2, fld::word::sylls, 1);
    // The word end must be moved back from the end of the chart, so that the title is the word
    // that follows it.
    r.ptr(g.word_end, r.at[2]);
    univ::setShort(g.word_syll_total, 1);
    r.setNucleus(200);
    EXPECT_EQ(fname_adjust_dur(r.rx), 0);
    // Two shortenings apply one after the other: 200 x 0.7 = 140, then 140 x 0.8 = 112. The
    // tolerance allows for the rounding of the doubles.
    EXPECT_NEAR(r.nucleus(), 200 * 0.7 * 0.8, 1e-9);
}

// The first call turns 100 into 120 and sets exclaim_stretch_done; the second finds it set and
// leaves 120, where a repeated stretch would give 144. init_scvoice_vars clears the flag again for
// the next word.
TEST(ChineseNucleus, OneExclamationStretchAWord) {
    Rig r;
    ASSERT_TRUE(r.chart({{"_h"}, {"_@"}, {"_n"}}, {{"syllable", 0, 3, 1}, {"word", 0, 3, 1}}));
    RuleGlobals &g = r.g();
    r.field(stm::word, 0, fld::word::category, val::word_category::adv);
    univ::setShort(g.phrase_inton_class, g.phr_exclamative.sval);
    r.setNucleus(100);
    EXPECT_EQ(stanchi_exclaim_adjust_dur(r.rx), 0);
    EXPECT_DOUBLE_EQ(r.nucleus(), 120);
    EXPECT_EQ(stanchi_exclaim_adjust_dur(r.rx), 0);
    EXPECT_DOUBLE_EQ(r.nucleus(), 120);
    EXPECT_EQ(g.exclaim_stretch_done.sval, 1);
}

TEST(ChineseNucleus, AVowelLessSyllableIsAllOnset) {
    Rig r;
    // "m" alone, then the next syllable's "a" (not yet timed).
    ASSERT_TRUE(r.chart({{"_m"}, {"_a"}},
                        {{"syllable", 0, 1, 1}, {"syllable", 1, 2, 2}, {"word", 0, 2, 1}}));
    RuleGlobals &g = r.g();
    r.syllable(1, 1);
    r.level(2);
    // Must come before find_chi_nucleus, which places an empty nucleus at the syllable end. Left
    // at the end of the chart, the syllable would take in the next vowel.
    r.ptr(g.syll_end, r.at[1]);
    ASSERT_EQ(find_chi_nucleus(r.rx), 0);
    EXPECT_EQ(univ::ptrOf(g.nucleus_start), r.at[1]);
    VarStruct a = P(r, 0), ns = r.P(univ::ptrOf(g.nucleus_start)),
              ne = r.P(univ::ptrOf(g.nucleus_end)), e = P(r, 1);
    // The onset runs from the syllable start to the nucleus, and the coda from the nucleus to the
    // syllable end. With the empty nucleus at at[1] the first call times the m and the second has
    // an empty range.
    EXPECT_EQ(chi_cons_durs(r.rx, &a, &ns), 0);
    EXPECT_EQ(chi_cons_durs(r.rx, &ne, &e), 0);
    // The nucleus step still runs on the empty nucleus and must lay no unit, or the list below
    // would hold more than the m.
    r.setNucleus(0);
    EXPECT_EQ(assign_chi_nuc_durs(r.rx), 0);
    // m 25 x 21/20; nothing on the "a".
    EXPECT_EQ(r.ms(), std::vector<int>{26});
}

// ---- transitions -------------------------------------------------------------

namespace {

// The transition after phone i of the chart (L = phone i, R = phone i + 1).
int transition(Rig &r, int i, int single = 0) {
    // Sets the boundaries the rule reads: the left phone lies between seg_start and seg_end, the
    // right one between seg_end and next_seg_end. The last index is held at n, so the final phone
    // of a chart gets an empty right neighbour and not an index past the end.
    RuleGlobals &g = r.g();
    r.ptr(g.seg_start, r.at[i]);
    r.ptr(g.seg_end, r.at[i + 1]);
    r.ptr(g.next_seg_end, r.at[std::min(i + 2, static_cast<int>(r.n))]);
    univ::setShort(g.chi_single_syll_sentence, single);
    // Starts from a value that no row expects, so a call that stores nothing cannot pass by
    // chance.
    VarStruct d = S(-5);
    EXPECT_EQ(get_chi_trans_dur(r.rx, &d), 0);
    return d.sval;
}

}  // namespace

// Only the transition after the first phone is measured; a third phone is context, as with the
// aspirated t, where an ng after the a raises 60 to 100. The one-syllable setting turns 30 into 33
// but leaves the 1 after a pause.
TEST(ChineseTransitions, Durations) {
    struct Case {
        const char *what;
        std::vector<Ph> phones;
        int single, want;
    } cases[] = {
        {"after a phone of no class: 30", {{"J"}, {"_a"}}, 0, 30},
        {"the same in a one-syllable phrase: 33", {{"J"}, {"_a"}}, 1, 33},
        {"after a pause: 1", {{"#"}, {"_a"}}, 0, 1},
        {"after a pause, one-syllable phrase: 1", {{"#"}, {"_a"}}, 1, 1},
        {"n before a stop: the second chain, 10", {{"_n"}, {"_d"}}, 0, 10},
        {"ng before a fricative: 40 overridden by 10", {{"_G"}, {"_X"}}, 0, 10},
        {"n before g: 20", {{"_n"}, {"_g"}}, 0, 20},
        {"m before n: 40, no second statement", {{"_m"}, {"_n"}}, 0, 40},
        {"ng before m: its row's 25, not the nasal row's 1", {{"_G"}, {"_m"}}, 0, 25},
        {"aspirated t before a, ng: 100", {{"_t"}, {"_a"}, {"_G"}}, 0, 100},
        {"aspirated t before a alone: 60", {{"_t"}, {"_a"}, {"_n"}}, 0, 60},
    };
    for (const Case &c : cases) {
        Rig r;
        ASSERT_TRUE(r.chart(c.phones, {})) << c.what;
        EXPECT_EQ(transition(r, 0, c.single), c.want) << c.what;
    }
}

TEST(ChineseTransitions, AFoldedHTakesTheHLengthAndMarksNothing) {
    Rig r;
    ASSERT_TRUE(r.chart({{"_a"}, {"_a"}}, {}));
    // The h is no phone of its own here but a mark on the second vowel, so the rule has to look at
    // the right phone's field to arrive at 75.
    r.field(stm::phone, 1, fld::phone::after, val::phone_after::h);
    EXPECT_EQ(transition(r, 0), 75);
    EXPECT_EQ(r.fieldOf(stm::phone, 0, fld::phone::transition), val::phone_transition::undefined);
    EXPECT_EQ(r.g().current_language.sval, r.g().lang_chinese.sval);
    // Without the h the vowel is marked voiced into the next phone.
    Rig s;
    // Here the returned length is of no interest; the call is made for the mark it leaves on the
    // left phone.
    ASSERT_TRUE(s.chart({{"_a"}, {"_d"}}, {}));
    transition(s, 0);
    EXPECT_EQ(s.fieldOf(stm::phone, 0, fld::phone::transition), val::phone_transition::tvoic);
}

// ---- pitch set-up ------------------------------------------------------------

namespace {

// Prepares a phrase-initial word in a phrase of three syllables. The tests pass class 0 and set
// the real one afterwards, because the class codes are read from the globals of a rig that already
// exists.
struct Pitch : Rig {
    Pitch(int cls, int sylls = 3) {
        RuleGlobals &r = g();
        univ::setShort(r.phrase_inton_class, cls);
        univ::setShort(r.phrase_initial_word, 1);
        univ::setShort(r.chi_phrase_sylls, sylls);
    }
    // Runs the set-up once and returns the base it hands back through its argument. The
    // declination values stay in the globals, so they are to be read after this call.
    int base() {
        VarStruct b = S(0);
        EXPECT_EQ(init_scvoice_vars(rx, &b), 0);
        return b.sval;
    }
};

// The base of the default voice: Midline 1349.28, range 30 %.
const int kBase = static_cast<int>(1349.28 - 0.9 * 1349.28 * 30 / 100 + 100);

}  // namespace

// A voice far beyond any real one: the base and the window are truncated
// and saturated at the 16-bit ends, never wrapped.
TEST(ChinesePitch, BaseAtTheShortLimitsSaturates) {
    // Both signs are tried because the two ends differ: 32767 above and -32768 below.
    for (double mid : {1e9, -1e9}) {
        SCOPED_TRACE(mid);
        Pitch r(0);
        RuleGlobals &g = r.g();
        ASSERT_TRUE(r.chart({{"_a"}}, {{"word", 0, 1, 1}}));
        univ::setShort(g.phrase_inton_class, g.phr_statement.sval);
        // The voice value is changed on the current word's voice token, which must happen before
        // base() reads it.
        rulixPutFieldDouble(
            stm::klatt, fld::klatt::Midline, rxTokenVarArea(&g.word_klatt.var), mid);
        const int b = mid > 0 ? 32767 : -32768;
        EXPECT_EQ(r.base(), b);
        // The declination is taken from the saturated base with integer division, so 32767 gives
        // -16383 and -32768 gives 16384.
        EXPECT_EQ(g.bdecln_level.sval, -50 * b / 100);
    }
}

TEST(ChinesePitch, BaseAndDeclination) {
    {
        Pitch r(0);
        RuleGlobals &g = r.g();
        ASSERT_TRUE(r.chart({{"_a"}}, {{"word", 0, 1, 1}}));
        univ::setShort(g.phrase_inton_class, g.phr_statement.sval);
        EXPECT_EQ(r.base(), kBase);
        // The default base truncates to 1084, so a statement declines by -542. A question uses 45
        // in place of 50 and gives -487.
        EXPECT_EQ(g.bdecln_level.sval, -50 * kBase / 100);
        EXPECT_EQ(g.bdecln_scale.sval, 1);
        EXPECT_GT(g.baseline_step.value.d, 0);
        // The contour's own steps: the base halves over the phrase's three
        // syllables, the range keeps.
        EXPECT_DOUBLE_EQ(g.tone_base_step.value.d, std::log(2.0) / 3);
        EXPECT_DOUBLE_EQ(g.tone_range_step.value.d, 0);
    }
    {
        Pitch r(0);
        RuleGlobals &g = r.g();
        ASSERT_TRUE(r.chart({{"_a"}}, {{"word", 0, 1, 1}}));
        univ::setShort(g.phrase_inton_class, g.phr_interrogative.sval);
        EXPECT_EQ(r.base(), kBase);
        EXPECT_EQ(g.bdecln_level.sval, -45 * kBase / 100);
    }
    {
        // A second dun phrase starts from 0.8 of the base.
        Pitch r(0);
        RuleGlobals &g = r.g();
        ASSERT_TRUE(r.chart({{"_a"}, {"_a"}},
                            {{"inton_phr", 0, 1, 1},
                             {"inton_phr", 1, 2, 2},
                             {"word", 0, 1, 1},
                             {"word", 1, 2, 2}}));
        // The mark goes on the first phrase, and word_start then moves to the second, so the rule
        // has to look left to find it.
        r.field(stm::inton_phr, 0, fld::inton_phr::type, val::inton_phr_type::dun);
        r.ptr(g.word_start, r.at[1]);
        univ::setShort(g.phrase_inton_class, g.chi_dun_class.sval);
        // Integer arithmetic throughout: 8 x 1084 / 10 = 867, and the declination is taken from
        // that reduced base, -4 x 867 / 10 = -346.
        EXPECT_EQ(r.base(), 8 * kBase / 10);
        EXPECT_EQ(g.prev_phrase_dunhao.sval, 1);
        EXPECT_EQ(g.bdecln_level.sval, -4 * (8 * kBase / 10) / 10);
    }
    {
        // The female vocal tract starts 150 above the baseline, not 100.
        Pitch r(0);
        RuleGlobals &g = r.g();
        ASSERT_TRUE(r.chart({{"_a"}}, {{"word", 0, 1, 1}}));
        r.klattField(fld::klatt::vocal_tract, 1);
        univ::setShort(g.phrase_inton_class, g.phr_statement.sval);
        EXPECT_EQ(r.base(), kBase + 50);
    }
    {
        // A voice without base-line declination.
        Pitch r(0);
        RuleGlobals &g = r.g();
        ASSERT_TRUE(r.chart({{"_a"}}, {{"word", 0, 1, 1}}));
        r.klattField(fld::klatt::BDeclnScale, 0);
        // Both steps are given a value first, so the zeros below show that the call cleared them
        // and not that they had never been set.
        univ::setDouble(g.baseline_step, 0.5);
        univ::setDouble(g.tone_base_step, 0.5);
        r.base();
        EXPECT_EQ(g.bdecln_scale.sval, 0);
        EXPECT_DOUBLE_EQ(g.baseline_step.value.d, 0);
        EXPECT_DOUBLE_EQ(g.tone_base_step.value.d, 0);
    }
}

TEST(ChinesePitch, EveryWordClearsTheStretchAndCountsThePhrase) {
    Pitch r(0);
    RuleGlobals &g = r.g();
    ASSERT_TRUE(r.chart({{"_a"}, {"_a"}, {"_a"}},
                        {{"word", 0, 1, 1}, {"word", 1, 2, 2}, {"word", 2, 3, 3}}));
    // Overrides the fixture's phrase-initial setting: the stretch flag must be cleared for a word
    // inside the phrase too, or one stretched word would block all later ones.
    univ::setShort(g.phrase_initial_word, 0);
    univ::setShort(g.exclaim_stretch_done, 1);
    univ::setDouble(g.f0_baseline, 900);
    r.base();
    EXPECT_EQ(g.exclaim_stretch_done.sval, 0);
    // One call is enough to reach 3, the number of words in the phrase, so the count does not
    // depend on calling the set-up word by word.
    EXPECT_EQ(g.phrase_word_flag.sval, 3);
}

// A result of 0 means that no Chinese word was found, which also covers a chart without words; a
// single Chinese word among English ones is enough for 94.
TEST(ChinesePitch, PureEnglish) {
    struct Case {
        const char *what;
        int words;
        int chinese;  // index of the Chinese word, or -1
        int want;
    } cases[] = {
        {"all English", 3, -1, 0},
        {"one Chinese word", 3, 1, 94},
        {"no words", 0, -1, 0},
    };
    for (const Case &c : cases) {
        Rig r;
        std::vector<Span> spans;
        // Each word covers one phone. The three phones are there in all rows, so the last row is a
        // chart with phones but an empty word stream.
        for (int i = 0; i < c.words; i++) spans.push_back({"word", i, i + 1, i + 1});
        ASSERT_TRUE(r.chart({{"_a"}, {"_a"}, {"_a"}}, spans)) << c.what;
        for (int i = 0; i < c.words; i++)
            r.field(stm::word,
                    i,
                    fld::word::forgn,
                    i == c.chinese ? val::word_forgn::not_yes : val::word_forgn::yes);
        EXPECT_EQ(pure_english_check(r.rx), c.want) << c.what;
    }
}
