// English consonant durations on fixture charts: one phone timed in its
// context, its Ms units (closure, release) read back.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <rules_english/speech.h>

#include "acoustic_test_util.h"

namespace {

using acoustic_test::Span;

// Phones written "name[stress]" separated by blanks ("b E1 d"); spans
// index the phones given.
struct Rig : acoustic_test::Rig {
    // With pause, a pause phone comes first, so no given phone begins the
    // sentence; at[i] is then the sync before given phone i.
    bool chart(const std::string &phones, const std::vector<Span> &given, bool pause = true) {
        // Turns the phones and spans into a chart script, edits that text, loads it and then sets
        // the globals the duration rules read. The result is false as soon as loading fails,
        // before at, the globals or the stresses are touched, so a caller has to check it before
        // using the rig.
        std::vector<std::string> names;
        std::vector<int> stress;
        // The stress digit is taken off each name here, because the chart is written with bare
        // names. The stresses come back through putStresses, once the phones exist in the loaded
        // chart.
        splitPhones(phones, &names, &stress);
        // Every index given by a test counts the given phones from 0. The pause takes place 0 in
        // the script, so the spans have to move up by one to stay on the same phones.
        int shift = pause ? 1 : 0;
        // Each phone goes in with duration 0: a test measures what the rules choose, so the chart
        // must not bring times of its own.
        std::vector<acoustic_test::Phone> timed;
        if (pause) timed.push_back({"#", 0});
        // The loop takes each name by reference, so c_str() points into names, which lives until
        // the script has been written. A copy per pass would die with its pass.
        for (const std::string &n : names) timed.push_back({n.c_str(), 0});
        std::vector<Span> spans;
        // With the pause, word(0, 3) becomes 1 to 4 in the script; without it the numbers stay as
        // they are. The stream and the key pass through unchanged.
        for (Span sp : given) spans.push_back({sp.stream, sp.from + shift, sp.to + shift, sp.key});
        // No Ms units: the rules store those.
        std::istringstream script(acoustic_test::chartScript(timed, spans));
        // Collects the script lines that are to be loaded. Any line that mentions Ms is left out
        // whole, so text that must survive cannot share a line with a Ms unit.
        std::string kept;
        for (std::string line; std::getline(script, line);)
            if (line.find("Ms") == std::string::npos) {
                // A morph span is a root.
                size_t m = line.find("[%morph 1 ]");
                // 11 is the length of "[%morph 1 ]", so the replacement removes exactly the
                // matched text. The match needs the key 1 that morph() gives; a span with another
                // key would pass through without becoming a root. One match per line is replaced.
                if (m != std::string::npos) line.replace(m, 11, "[%morph root ]");
                // getline strips the line end, so it is put back to keep the script's line
                // structure.
                kept += line + "\n";
            }
        // The count includes the pause when there is one, since timed holds it and names does not.
        if (!loadScript(kept, timed.size())) return false;
        // Drops the sync before the pause. What was at[1], between the pause and the first given
        // phone, becomes at[0], so at[i] and at[i + 1] enclose given phone i with or without a
        // pause. This has to come before the word globals below, which read at.
        if (pause) at.erase(at.begin());
        RuleGlobals &r = g();
        // The two word globals span all the given phones, even in a case that divides them into
        // two words. For "A1 p s" with word(0, 2) and word(2, 3), word_end is the sync after s,
        // while the word spans in the chart meet before it.
        ptr(r.word_start, at[0]);
        ptr(r.word_end, at.back());
        // Both speeds are the same in every chart, so the durations expected in the tables differ
        // by context alone. Another speed here would put all those numbers in question.
        univ::setDouble(r.word_speed, 100);
        univ::setDouble(r.next_word_speed, 100);
        // Comes after the load, because the stresses go onto phones of the loaded chart, and after
        // the erase, so that at and the stress list both count from the first given phone.
        putStresses(stress);
        return true;
    }
};

// The stress context that run writes into the rule globals. It is independent of the chart: the
// digits in the phone string stress single phones, while these values speak for the word and the
// syllable being timed, and nothing makes the two agree.
struct Ctx {
    // The tables use -1 for a reduced word, 0 for a destressed one and 1 for the rest. A negative
    // level also makes run mark the syllable as unstressed, whatever syll_stress holds.
    int level = 1;        // the word's stress level
    // The tables use 0, 1 and 2. The value is not taken from the phones: "A1 f" is timed with 0 in
    // the weak context although its vowel carries stress 1.
    int syll_stress = 1;  // of the syllable timed
};

// One row of a table, filled by position. A row that wants pause false therefore has to write the
// context too, as in {}, false, where the empty braces stand for level 1 and syllable stress 1.
struct Case {
    const char *what;
    const char *phones;
    // Neither run nor chart adds a span to these, so a row lists its words itself, along with any
    // syllables or morphs its condition depends on.
    std::vector<Span> spans;  // besides a word over all the phones
    // Counted from 0 among the given phones, the pause left out. It must be less than their
    // number, because run also reads the sync after the phone.
    int phone;                // the one timed
    // The number of units is compared as well as their values: {50} says that there is a closure
    // and no release, so an extra release unit fails the row just as a wrong closure does.
    std::vector<int> units;   // closure, release
    Ctx ctx = {};
    // False makes the first given phone open the sentence. This changes the result: p in "p I1 n"
    // has a closure of 5 that way, against 70 for p in "s p I1" after a pause.
    bool pause = true;
};

// Times one phone in a new Rig, so no row sees units or globals left by the row before it and rows
// can be added or moved freely. The chart is loaded first, then the context is written to the
// globals, then the rules run over the one phone and its units are compared.
void run(const Case &c) {
    Rig r;
    std::vector<Span> spans = c.spans;
    // A fatal assertion leaves only this function, so a chart that does not load ends its own row
    // and the caller's loop goes on to the next one.
    ASSERT_TRUE(r.chart(c.phones, spans, c.pause)) << c.what << r.error;
    RuleGlobals &g = r.g();
    univ::setShort(g.word_stress_level, c.ctx.level);
    univ::setShort(g.syll_stress, c.ctx.syll_stress);
    // The flag is derived here so that a row cannot contradict itself. Level -1 with stress 1
    // gives 1 because of the level, level 1 with stress 0 gives 1 because of the stress, and level
    // 0 with stress 1 gives 0: a destressed word does not count as unstressed.
    univ::setShort(g.syll_unstressed, c.ctx.syll_stress == 0 || c.ctx.level < 0);
    // The range handed to the rules is the one phone, from the sync before it to the sync after
    // it. For phone 2 of "f s t k" that is at[2] to at[3], around t; the neighbours stay outside
    // the range and act only as context.
    VarStruct a = r.P(r.at[c.phone]), b = r.P(r.at[c.phone + 1]);
    // Not fatal, so the units are still compared when the rules return an error, and the failure
    // shows both.
    EXPECT_EQ(eng_cons_durs(r.rx, &a, &b), 0) << c.what;
    // The units are compared as whole milliseconds. A fractional duration appears rounded to the
    // nearest one, as the S rows after f show with 118.8 read as 119.
    EXPECT_EQ(r.units(), c.units) << c.what;
}

// Both numbers are boundaries, so word(0, 2) holds phones 0 and 1. Two words meet by sharing a
// number: word(0, 2) and word(2, 3) make phone 1 the end of one word and phone 2 the start of the
// next.
Span word(int from, int to) {
    return {"word", from, to, 1};
}
// Boundaries count as in word(). A row adds syllables where its condition speaks of a syllable's
// edge or of phones inside one; their edges may fall inside a word, as with syll(0, 1) and syll(1,
// 3) under word(0, 3).
Span syll(int from, int to) {
    return {"syllable", from, to, 1};
}

}  // namespace

// Each row sets up one context for a stop, the flap or the glottal stop and expects a closure with
// or without a release. Rows marked "not" or "otherwise" guard the limits of a condition: t after
// s is 25, but 30 when it also ends its word before a consonant.
TEST(EnglishStops, ClosureAndRelease) {
    // With reduced and weak, run sets syll_unstressed, in the first by level and stress both, in
    // the second by the stress alone. With secondary the flag stays 0, so a syllable of stress 2
    // counts as stressed.
    const Ctx reduced{-1, 0}, weak{1, 0}, secondary{1, 2};
    // Rows with the same phones and spans can differ by context alone: b in "A1 b" has a closure
    // of 50 when weak and 65 when secondary. When changing a row, keep its context and its spans
    // in step with its description, since both select the duration.
    const Case cases[] = {
        // p
        {"p first of the sentence", "p I1 n", {word(0, 3)}, 0, {5, 5}, {}, false},
        {"p first of the sentence, before f: release 3", "p f", {word(0, 2)}, 0, {5, 3}, {}, false},
        {"p of a reduced word: no release", "x p x", {word(0, 3)}, 1, {50}, reduced},
        {"p before t", "A1 p t", {word(0, 3)}, 1, {115, 5}},
        {"p ending a word before a fricative", "A1 p s", {word(0, 2), word(2, 3)}, 1, {110, 5}},
        {"p s t inside the syllable", "A1 p s t", {word(0, 4), syll(0, 4)}, 1, {120, 5}},
        {"p s inside the syllable after a nasal", "m p s", {word(0, 3), syll(0, 3)}, 1, {90, 5}},
        {"p between a nasal and a stop", "m p k", {word(0, 3), syll(0, 1), syll(1, 3)}, 1, {30, 5}},
        {"p ending a syllable after a vowel", "A1 p", {word(0, 2), syll(0, 2)}, 1, {80, 5}},
        {"p ending a syllable after l after a vowel",
         "A1 l p",
         {word(0, 3), syll(0, 3)},
         2,
         {80, 5}},
        {"p beginning an unstressed syllable after a nasal",
         "m p0 x",
         {word(0, 3), syll(0, 1), syll(1, 3)},
         1,
         {45, 5}},
        {"p otherwise", "s p I1", {word(0, 3)}, 1, {70, 5}},
        // t
        {"t after s", "s t I1", {word(0, 3)}, 1, {25, 10}},
        {"t after n, a vowel next", "n t I1", {word(0, 3)}, 1, {25, 10}},
        {"t after s at a word's end before a consonant: not 25",
         "s t k",
         {word(0, 2), word(2, 3)},
         1,
         {30, 10}},
        {"t before d: no release", "A1 t d", {word(0, 3)}, 1, {30}},
        {"t S before a vowel other than the schwa", "A1 t S i", {word(0, 4)}, 1, {40, 5}},
        {"t S before a pause: not 40", "A1 t S #", {word(0, 3)}, 1, {60, 5}},
        {"t in a weak syllable, ending the word",
         "A1 t",
         {syll(0, 1), syll(1, 2), word(0, 2)},
         1,
         {70, 10},
         weak},
        {"t in a weak syllable after a stressed vowel",
         "A1 t0 x",
         {word(0, 3), syll(0, 1), syll(1, 3)},
         1,
         {60, 10},
         weak},
        {"t after f before k", "f t k", {word(0, 3)}, 1, {50, 10}},
        {"t after s before k", "f s t k", {word(0, 4)}, 2, {25, 10}},
        {"t after k before s", "A1 k t s", {word(0, 4)}, 2, {20, 5}},
        {"t before f after a vowel", "A1 t f", {word(0, 3)}, 1, {60, 5}},
        {"t before m", "A1 t m", {word(0, 3)}, 1, {75, 10}},
        {"t before r inside the syllable: release 15",
         "t r A1",
         {word(0, 3), syll(0, 3)},
         0,
         {60, 15}},
        // k
        {"k after s", "s k I1", {word(0, 3)}, 1, {30, 15}},
        {"k of a reduced word", "k A0", {word(0, 2)}, 0, {40, 10}, reduced},
        {"k in an unstressed syllable before t", "A1 k t", {word(0, 3)}, 1, {70, 10}, weak},
        {"k in an unstressed syllable before s t", "A1 k s t", {word(0, 4)}, 1, {70, 10}, weak},
        {"k in an unstressed syllable otherwise", "A1 k", {word(0, 2)}, 1, {60, 10}, weak},
        {"k after a nasal", "G k", {word(0, 2)}, 1, {60, 10}},
        {"k r inside the syllable: release 25", "k r A1", {word(0, 3), syll(0, 3)}, 0, {60, 25}},
        {"k before a stop inside the word",
         "A1 k t",
         {word(0, 3), syll(0, 2), syll(2, 3)},
         1,
         {60, 10},
         secondary},
        {"k ending a word before s", "A1 k s", {word(0, 2), word(2, 3)}, 1, {100, 10}},
        {"k before T inside the word: no release",
         "A1 k T",
         {word(0, 3), syll(0, 2), syll(2, 3)},
         1,
         {60}},
        {"k after f", "f k", {word(0, 2)}, 1, {50, 10}},
        {"k before a vowel of stress 2 inside the syllable",
         "k A2",
         {word(0, 2), syll(0, 2)},
         0,
         {50, 15}},
        {"k otherwise, the sentence's first", "k A1", {word(0, 2)}, 0, {5, 15}, {}, false},
        // b
        {"b in an unstressed syllable after a nasal", "m b", {word(0, 2)}, 1, {25, 5}, weak},
        {"b in an unstressed syllable after m d", "m d b", {word(0, 3)}, 2, {25, 5}, weak},
        {"b in an unstressed syllable", "A1 b", {word(0, 2)}, 1, {50, 5}, weak},
        {"b in a syllable of stress 2", "A1 b", {word(0, 2)}, 1, {65, 5}, secondary},
        {"b after a nasal", "m b A1", {word(0, 3)}, 1, {45, 5}},
        {"b beginning a word after a fricative", "s b", {word(0, 1), word(1, 2)}, 1, {80, 5}},
        {"b after a stop", "t b", {word(0, 2)}, 1, {50, 5}},
        {"b after an unstressed vowel inside the word", "x0 b", {word(0, 2)}, 1, {60, 5}},
        {"b before l inside the word", "b l", {word(0, 2)}, 0, {60, 5}},
        {"b otherwise, before m", "A1 b m", {word(0, 1), word(1, 3)}, 1, {90, 3}},
        // d
        {"d of the reduced and", "x n d", {word(0, 3)}, 2, {15, 10}, reduced},
        {"d after a nasal in a longer reduced word", "A x n d", {word(0, 4)}, 3, {25, 10}, reduced},
        {"d after l", "l d", {word(0, 2)}, 1, {40, 10}},
        {"d after a stressed vowel before an unstressed one", "A1 d x0", {word(0, 3)}, 1, {25, 10}},
        {"d after g", "g d", {word(0, 2)}, 1, {45, 10}},
        {"d after t after a nasal inside the word", "n t d", {word(0, 3)}, 2, {15, 10}},
        {"d of a destressed word", "A1 d", {word(0, 2)}, 1, {45, 10}, {0, 1}},
        {"d before a voiceless stop", "A1 d k", {word(0, 3), syll(0, 3)}, 1, {45, 10}},
        {"d ending a syllable", "A1 d", {word(0, 2), syll(0, 2)}, 1, {55, 10}},
        {"d before r", "d r", {word(0, 2)}, 0, {50, 10}},
        {"d before t", "d t", {word(0, 2)}, 0, {45, 3}},
        {"d otherwise", "d A1", {word(0, 2)}, 0, {70, 10}},
        {"d between a voiced obstruent and a velar stop", "z d g", {word(0, 3)}, 1, {70, 15}},
        // g
        {"g after a nasal", "n g", {word(0, 2)}, 1, {25, 15}},
        {"g in a weak syllable", "A1 g", {word(0, 2)}, 1, {50, 15}, weak},
        {"g after a stop", "b g", {word(0, 2)}, 1, {55, 15}},
        {"g of stress 2 before a consonant inside the word", "A1 g2 z", {word(0, 3)}, 1, {50, 15}},
        {"g before a stop inside the syllable", "A1 g d", {word(0, 3), syll(0, 3)}, 1, {60, 15}},
        {"g before a stressed high tense vowel", "g i1", {word(0, 2)}, 0, {70, 25}},
        {"g before D", "g D", {word(0, 1), word(1, 2)}, 0, {70, 3}},
        {"g l inside the syllable", "g l", {word(0, 2), syll(0, 2)}, 0, {70, 20}},
        // F and the glottal stop
        {"the flap", "A1 F x0", {word(0, 3)}, 1, {20, 5}},
        {"the glottal stop of a stressed word", "A1 ?", {word(0, 2)}, 1, {90}},
        {"the glottal stop of a reduced word before a glide",
         "? w",
         {word(0, 1), word(1, 2)},
         0,
         {3},
         reduced},
        {"the glottal stop of a reduced word", "? A", {word(0, 2)}, 0, {60}, reduced},
    };
    // Rows are independent, so one run reports every row that fails, each under its description.
    for (const Case &c : cases) run(c);
}

// The rules store what seg_duration holds as the phone's closure. For a vowel no consonant
// procedure replaces that value, so a number placed there beforehand comes out as the only unit,
// with no release after it.
TEST(EnglishStops, APhoneOfNoProcedureKeepsTheValueBeforeIt) {
    Rig r;
    ASSERT_TRUE(r.chart("A1", {word(0, 1)}));
    // Set after chart and before the rules run: it is the value expected back in the units below.
    univ::setDouble(r.g().seg_duration, 40);
    VarStruct a = r.P(r.at[0]), b = r.P(r.at[1]);
    EXPECT_EQ(eng_cons_durs(r.rx, &a, &b), 0);
    EXPECT_EQ(r.units(), std::vector<int>{40});
}

// With both ends on the same sync there is no phone to time. The rules must still return 0, store
// no unit and leave seg_duration alone.
TEST(EnglishStops, AnEmptyRangeChangesNothing) {
    Rig r;
    ASSERT_TRUE(r.chart("p A1", {word(0, 2)}));
    // 7 is a duration that no row of the tables expects, so finding it again afterwards shows that
    // no phone was timed.
    univ::setDouble(r.g().seg_duration, 7);
    // Both ends are the sync between p and A1. A consonant stands just to the left, so a rule that
    // reached back over the boundary would leave a unit and fail the test.
    VarStruct a = r.P(r.at[1]), b = r.P(r.at[1]);
    EXPECT_EQ(eng_cons_durs(r.rx, &a, &b), 0);
    EXPECT_TRUE(r.units().empty());
    EXPECT_DOUBLE_EQ(r.g().seg_duration.value.d, 7);
}

namespace {
// The key has to be 1: chart looks for the text that this key produces and turns it into a root.
// Boundaries count as in word().
Span morph(int from, int to) {
    return {"morph", from, to, 1};
}
}  // namespace

// The same scheme as for the stops, applied to fricatives, nasals, liquids and glides. The rows
// expect a single unit, the closure, except those of T, which have a release of 10 in a reduced
// word and 20 elsewhere.
TEST(EnglishContinuants, Closure) {
    // reduced1 has syllable stress 1 in a word of level -1, so its syllable counts as unstressed
    // through the level alone. destressed has the same stress at level 0 and does not count as
    // unstressed, which keeps the two conditions apart.
    const Ctx reduced{-1, 0}, reduced1{-1, 1}, weak{1, 0}, secondary{1, 2}, destressed{0, 1};
    // Many rows differ from a neighbour in one thing only. "A1 f t" gives 70 as one word and 150
    // when the word ends after f; "A1 n A0" gives 25 in the default context and 20 when reduced.
    // For S after f the numbers fit a factor of 0.66: 180 becomes 118.8, read as 119, and 80
    // becomes 52.8, read as 53. An exact two thirds of 180 would read 120.
    const Case cases[] = {
        // f
        {"f after s", "s f A1", {word(0, 3)}, 1, {60}},
        {"f in a weak syllable after an obstruent", "t f A0", {word(0, 3)}, 1, {70}, weak},
        {"f in a weak syllable", "A1 f", {word(0, 2)}, 1, {100}, weak},
        {"f before a stop inside the word", "A1 f t", {word(0, 3)}, 1, {70}},
        {"f before s t: not 70", "A1 f s t", {word(0, 4)}, 1, {110}},
        {"f after a fricative", "T f A1", {word(0, 3)}, 1, {80}},
        {"f ending a word before t", "A1 f t", {word(0, 2), word(2, 3)}, 1, {150}},
        {"f otherwise", "A1 f A0", {word(0, 3)}, 1, {110}},
        // v
        {"weak v before t", "A1 v t", {word(0, 3)}, 1, {100}, weak},
        {"weak v ending a word before D", "A0 v D x0", {word(0, 2), word(2, 4)}, 1, {30}, weak},
        {"weak v", "A1 v A0", {word(0, 3)}, 1, {50}, weak},
        {"v before t", "A1 v t", {word(0, 3)}, 1, {150}},
        {"v after a voiceless stop", "p v A1", {word(0, 3)}, 1, {70}},
        {"v after z", "z v A1", {word(0, 3)}, 1, {50}},
        {"v before an obstruent", "A1 v z", {word(0, 3)}, 1, {60}},
        {"v ending a word", "A1 v", {word(0, 2)}, 1, {60}},
        {"v otherwise", "A1 v A1", {word(0, 3)}, 1, {80}},
        // T: always a release
        {"T of a reduced word", "T A0", {word(0, 2)}, 0, {70, 10}, reduced},
        {"T after a nasal before s inside the word", "n T s", {word(0, 3)}, 1, {35, 20}},
        {"T after a nasal", "n T", {word(0, 2)}, 1, {70, 20}},
        {"T before a fricative", "A1 T s", {word(0, 3)}, 1, {70, 20}},
        {"stressed T before t: the stop row comes first", "A1 T1 t", {word(0, 3)}, 1, {70, 20}},
        {"T otherwise", "A1 T A1", {word(0, 3)}, 1, {90, 20}},
        // D
        {"D first of the sentence", "D A0", {word(0, 2)}, 0, {15}, {}, false},
        {"D after t", "t D A0", {word(0, 3)}, 1, {15}},
        {"weak D ending a word", "A0 D", {word(0, 2)}, 1, {25}, weak},
        {"weak D", "A0 D A0", {word(0, 3)}, 1, {50}, weak},
        {"D before t", "A1 D t", {word(0, 3)}, 1, {120}},
        {"D ending a word", "A1 D", {word(0, 2)}, 1, {70}},
        {"D otherwise", "A1 D A0", {word(0, 3)}, 1, {60}},
        // s
        {"s before t after an obstruent", "t s t", {word(0, 3)}, 1, {140}},
        {"s before t", "A1 s t", {word(0, 3)}, 1, {180}},
        {"reduced s before s", "A0 s s", {word(0, 3)}, 1, {60}, reduced},
        {"reduced s", "A0 s", {word(0, 2)}, 1, {80}, reduced},
        {"destressed s before k", "A1 s k", {word(0, 3)}, 1, {80}, destressed},
        {"destressed s after t", "t s A1", {word(0, 3)}, 1, {80}, destressed},
        {"destressed s", "A1 s A1", {word(0, 3)}, 1, {100}, destressed},
        {"s before s", "A1 s s", {word(0, 3)}, 1, {85}},
        {"s before f", "A1 s f", {word(0, 3)}, 1, {90}},
        {"s after d after n", "n d s A1", {word(0, 4)}, 2, {80}},
        {"s after d after s", "s d s A1", {word(0, 4)}, 2, {55}},
        {"s beginning a word after T", "T s A1", {word(0, 1), word(1, 3)}, 1, {120}},
        {"s beginning a syllable after k before l",
         "k s l A1",
         {word(0, 4), syll(0, 1), syll(1, 4)},
         1,
         {100}},
        {"s after k", "k s A1", {word(0, 3)}, 1, {80}},
        {"s before k t", "A1 s k t", {word(0, 4)}, 1, {120}},
        {"s ending a word before k", "A1 s k", {word(0, 2), word(2, 3)}, 1, {90}},
        {"s before p s ending the word", "A1 s p s", {word(0, 4)}, 1, {80}},
        {"s before p and a vowel", "A1 s p A1", {word(0, 4)}, 1, {60}},
        {"s ending a word", "A1 s", {word(0, 2)}, 1, {90}},
        {"s beginning a word", "s A1", {word(0, 2)}, 0, {110}},
        {"s before l inside the syllable", "A1 s l", {word(0, 3)}, 1, {100}},
        {"s between a vowel and one of stress 2", "A1 s A2", {word(0, 3)}, 1, {100}},
        {"s otherwise", "A1 s A1", {word(0, 3)}, 1, {140}},
        // z
        {"z after r before t", "r z t", {word(0, 3)}, 1, {150}},
        {"z before t", "A1 z t", {word(0, 3)}, 1, {110}},
        {"reduced z", "A0 z", {word(0, 2)}, 1, {45}, reduced},
        {"z beginning a word", "z A1", {word(0, 2)}, 0, {130}},
        {"z ending a word between vowels", "A1 z A1", {word(0, 2), word(2, 3)}, 1, {85}},
        {"z ending a word after d", "d z A1", {word(0, 2), word(2, 3)}, 1, {70}},
        {"z ending a word after n", "n z A1", {word(0, 2), word(2, 3)}, 1, {50}},
        {"z before an unstressed vowel", "A1 z A0", {word(0, 3)}, 1, {75}},
        {"z after t inside the syllable", "t z A1", {word(0, 3)}, 1, {80}},
        {"z before d", "A1 z d1", {word(0, 3)}, 1, {80}},
        {"z between n and l", "n z l1", {word(0, 3)}, 1, {60}},
        {"z otherwise", "A1 z A1", {word(0, 3)}, 1, {100}},
        // S, and two thirds of it after a fricative
        {"S of a reduced d S", "d S A0", {word(0, 3)}, 1, {30}, reduced},
        {"S of d S before r", "d S r", {word(0, 3)}, 1, {110}},
        {"S of d S before t", "d S t", {word(0, 3)}, 1, {130}},
        {"S of d S before k", "d S k", {word(0, 3)}, 1, {60}},
        {"S of d S", "d S A1", {word(0, 3)}, 1, {80}},
        {"unstressed S before t", "A1 S t", {word(0, 3)}, 1, {150}, weak},
        {"S before t", "A1 S t", {word(0, 3)}, 1, {180}},
        {"S before t after f: 118.8", "f S t", {word(0, 3)}, 1, {119}},
        {"reduced S", "A1 S A1", {word(0, 3)}, 1, {80}, reduced1},
        {"reduced S after f: 52.8", "f S A1", {word(0, 3)}, 1, {53}, reduced1},
        {"S in an unstressed syllable", "A1 S A1", {word(0, 3)}, 1, {100}, weak},
        {"S ending a word", "A1 S", {word(0, 2)}, 1, {100}},
        {"S after n", "n S A1", {word(0, 3)}, 1, {100}},
        {"S after t", "t S A1", {word(0, 3)}, 1, {120}},
        {"S ending a syllable before r", "A1 S r", {word(0, 3), syll(0, 2), syll(2, 3)}, 1, {130}},
        {"S otherwise", "A1 S A1", {word(0, 3)}, 1, {150}},
        // Z
        {"Z before t", "A1 Z t", {word(0, 3)}, 1, {100}},
        {"Z after t", "t Z A1", {word(0, 3)}, 1, {50}},
        {"Z otherwise", "A1 Z A1", {word(0, 3)}, 1, {80}},
        // m
        {"m before t", "A1 m t", {word(0, 3)}, 1, {100}},
        {"stressed m beginning a word after a vowel",
         "A1 m1 A1",
         {word(0, 1), word(1, 3)},
         1,
         {80}},
        {"m beginning a word", "m A1", {word(0, 2)}, 0, {45}},
        {"weak m ending a word", "A1 m", {word(0, 2)}, 1, {70}, weak},
        {"weak m, consonants and then t", "A1 m s t", {word(0, 4)}, 1, {70}, weak},
        {"weak m after a stressed vowel", "A1 m A0", {word(0, 3)}, 1, {50}, weak},
        {"weak m", "A0 m A0", {word(0, 3)}, 1, {40}, weak},
        {"m before a labial inside the word", "A1 m b A1", {word(0, 4)}, 1, {50}},
        {"m before d ending a syllable, t next",
         "A1 m d t",
         {word(0, 4), syll(0, 3), syll(3, 4)},
         1,
         {80}},
        {"m before d ending a syllable of stress 2",
         "A1 m d A1",
         {word(0, 4), syll(0, 3), syll(3, 4)},
         1,
         {40},
         secondary},
        {"m before d ending a syllable",
         "A1 m d A1",
         {word(0, 4), syll(0, 3), syll(3, 4)},
         1,
         {60}},
        {"m after n", "n m A1", {word(0, 3)}, 1, {45}},
        {"m after t", "t m A1", {word(0, 3)}, 1, {60}},
        {"m ending a syllable inside the word",
         "A1 m A1",
         {word(0, 3), syll(0, 2), syll(2, 3)},
         1,
         {60}},
        {"m before k t", "A1 m k t", {word(0, 4)}, 1, {70}},
        {"m before k", "A1 m k A1", {word(0, 4)}, 1, {60}},
        {"m before n", "A1 m n", {word(0, 3)}, 1, {55}},
        {"m before l", "A1 m l", {word(0, 3)}, 1, {90}},
        {"m after a vowel in a syllable of stress 2", "A1 m A1", {word(0, 3)}, 1, {75}, secondary},
        {"m otherwise", "A1 m A1", {word(0, 3)}, 1, {90}},
        // n
        {"n before n", "A1 n n", {word(0, 3)}, 1, {40}},
        {"reduced n beginning a phrase",
         "n A0",
         {word(0, 2), {"inton_phr", 0, 2, 1}},
         0,
         {75},
         reduced},
        {"reduced n between a stressed and an unstressed vowel",
         "A1 n A0",
         {word(0, 3)},
         1,
         {20},
         reduced},
        {"reduced n", "A1 n", {word(0, 2)}, 1, {45}, reduced},
        {"stressed n before t", "A1 n1 t", {word(0, 3)}, 1, {100}},
        {"stressed n before d t", "A1 n1 d t", {word(0, 4)}, 1, {100}},
        {"n after w ending a word before t", "A1 w n t", {word(0, 3), word(3, 4)}, 2, {90}},
        {"n after w ending a word", "A1 w n", {word(0, 3)}, 2, {45}},
        {"n after w before d", "A1 w n d", {word(0, 4)}, 2, {50}},
        {"n after w", "A1 w n A1", {word(0, 4)}, 2, {90}},
        {"n ending a word before a vowel", "A1 n A1", {word(0, 2), word(2, 3)}, 1, {45}},
        {"n after a stressed vowel before an unstressed one", "A1 n A0", {word(0, 3)}, 1, {25}},
        {"n between unstressed vowels", "A0 n A0", {word(0, 3)}, 1, {15}},
        {"unstressed n beginning a syllable after t",
         "t n0 A1",
         {word(0, 3), syll(0, 1), syll(1, 3)},
         1,
         {45}},
        {"n beginning a syllable and a word after t",
         "t n1 A1",
         {word(0, 1), word(1, 3), syll(0, 1), syll(1, 3)},
         1,
         {60}},
        {"n before s", "A1 n s", {word(0, 3)}, 1, {45}},
        {"n after a vowel and l before t", "A1 l n t", {word(0, 4)}, 2, {40}},
        {"n after a vowel and l", "A1 l n A1", {word(0, 4)}, 2, {60}},
        {"n before t k after a stressed lax vowel", "E1 n t k", {word(0, 4)}, 1, {70}},
        {"n before t k after a low vowel", "A1 n t k", {word(0, 4)}, 1, {50}},
        {"n before d", "A1 n d", {word(0, 3)}, 1, {40}},
        {"n before an unstressed t across a syllable",
         "A0 n t0 A0",
         {word(0, 4), syll(0, 2), syll(2, 4)},
         1,
         {30}},
        {"n before t across a syllable",
         "A1 n t A0",
         {word(0, 4), syll(0, 2), syll(2, 4)},
         1,
         {60}},
        {"n before f", "A1 n f A1", {word(0, 4)}, 1, {70}},
        {"n after s", "s n A1", {word(0, 3)}, 1, {50}},
        {"n otherwise", "A1 n A1", {word(0, 3)}, 1, {70}},
        // G
        {"weak G before k t", "A1 G k t", {word(0, 4)}, 1, {85}, weak},
        {"G before T t", "A1 G T t", {word(0, 4)}, 1, {85}},
        {"G before k t", "A1 G k t", {word(0, 4)}, 1, {100}},
        {"weak G", "A1 G A0", {word(0, 3)}, 1, {60}, weak},
        {"G before k inside the word", "A1 G k A1", {word(0, 4)}, 1, {50}},
        {"G after a low vowel before z", "A1 G z", {word(0, 3)}, 1, {60}},
        {"G after I before z", "I1 G z", {word(0, 3)}, 1, {75}},
        {"G otherwise", "I1 G A1", {word(0, 3)}, 1, {70}},
        // l
        {"l first of the sentence", "l A1", {word(0, 2)}, 0, {50}, {}, false},
        {"l beginning a word after t", "t l A1", {word(0, 1), word(1, 3)}, 1, {50}},
        {"l beginning a word after a vowel", "A1 l A1", {word(0, 1), word(1, 3)}, 1, {80}},
        {"l beginning a word after r", "r l A1", {word(0, 1), word(1, 3)}, 1, {40}},
        {"l after n", "n l A1", {word(0, 3)}, 1, {20}},
        {"l after p", "p l A1", {word(0, 3)}, 1, {20}},
        {"l after b", "b l A1", {word(0, 3)}, 1, {20}},
        {"l beginning a syllable after a lax vowel",
         "A1 l A1",
         {word(0, 3), syll(0, 1), syll(1, 3)},
         1,
         {35}},
        {"l beginning a syllable after a tense vowel",
         "i1 l A1",
         {word(0, 3), syll(0, 1), syll(1, 3)},
         1,
         {40}},
        {"l otherwise", "A1 l A1", {word(0, 3)}, 1, {40}},
        // r
        {"r after T", "T r A1", {word(0, 3)}, 1, {30}},
        {"r after S", "S r A1", {word(0, 3)}, 1, {30}},
        {"r after p", "p r A1", {word(0, 3)}, 1, {10}},
        {"weak r", "A1 r A0", {word(0, 3)}, 1, {40}, weak},
        {"r otherwise", "A1 r A1", {word(0, 3)}, 1, {50}},
        // w
        {"reduced w beginning a word after s",
         "A1 s w A0",
         {word(0, 2), word(2, 4)},
         2,
         {10},
         reduced},
        {"reduced w beginning a word after a vowel",
         "A1 w A0",
         {word(0, 1), word(1, 3)},
         1,
         {40},
         reduced},
        {"reduced w", "A1 w A0", {word(0, 3)}, 1, {25}, reduced},
        {"w after t", "t w A1", {word(0, 3)}, 1, {20}},
        {"w after s", "s w A1", {word(0, 3)}, 1, {25}},
        {"w in an unstressed syllable", "A1 w A0", {word(0, 3)}, 1, {20}, weak},
        {"w otherwise", "A1 w A1", {word(0, 3)}, 1, {50}},
        // y
        {"reduced y", "y A0", {word(0, 2)}, 0, {25}, reduced},
        {"y after t", "t y A1", {word(0, 3)}, 1, {10}},
        {"y beginning a syllable before u",
         "A1 y u1",
         {word(0, 3), syll(0, 1), syll(1, 3)},
         1,
         {20}},
        {"y after the pause before u", "y u1", {word(0, 2)}, 0, {50}},
        {"y beginning a morph after t",
         "t y A1",
         {word(0, 3), syll(0, 1), syll(1, 3), morph(0, 1), morph(1, 3)},
         1,
         {10}},
        {"y otherwise", "A1 y A1", {word(0, 3)}, 1, {50}},
    };
    for (const Case &c : cases) run(c);
}

// A weak D after a word whose stress level is negative (the of before
// the): the interdental is all but gone.
TEST(EnglishContinuants, WeakDAfterAReducedWord) {
    // The two passes differ only in the level of the word before D, so the change from 50 to 35
    // can come from nothing else.
    for (int level : {-1, 1}) {
        // A new rig for each pass, so the second does not find units stored by the first.
        Rig r;
        ASSERT_TRUE(r.chart("A0 v D x0", {word(0, 2), word(2, 4)})) << r.error;
        // Writes the level into the first word of the chart itself: at[0] is the sync after the
        // pause, and the word to its right is "A0 v". run cannot set this up, since it writes the
        // globals, which speak for the word being timed, and leaves the fields of the words in the
        // chart alone.
        rulixPutField(
            stm::word, fld::word::stress_level, TFLDS(rxRightOf(r.rx, r.at[0], stm::word)), level);
        RuleGlobals &g = r.g();
        // The same three values that run derives from the weak context. They describe the second
        // word, the one with D, and stay the same in both passes.
        univ::setShort(g.word_stress_level, 1);
        univ::setShort(g.syll_stress, 0);
        univ::setShort(g.syll_unstressed, 1);
        // D is given phone 2, the first phone of the second word, so the word whose level was
        // changed ends exactly where this range begins.
        VarStruct a = r.P(r.at[2]), b = r.P(r.at[3]);
        EXPECT_EQ(eng_cons_durs(r.rx, &a, &b), 0);
        // One unit in either case, since D has no release. The 50 at level 1 is also what the
        // table expects of a weak D between vowels, so a preceding word that is not reduced
        // shortens nothing.
        EXPECT_EQ(r.units(), std::vector<int>{level < 0 ? 35 : 50}) << level;
    }
}
