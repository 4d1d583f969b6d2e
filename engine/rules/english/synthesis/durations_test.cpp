// English consonant durations on fixture charts: one phone timed in its
// context, its Ms units (closure, release) read back.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <rules_english/procedures.h>

#include "acoustic_test_util.h"

namespace {

using acoustic_test::Span;

// Phones written "name[stress]" separated by blanks ("b E1 d"); spans
// index the phones given.
struct Rig : acoustic_test::Rig {
    // With pause, a pause phone comes first, so no given phone begins the
    // sentence; at[i] is then the sync before given phone i.
    bool chart(const std::string &phones, const std::vector<Span> &given, bool pause = true) {
        // Stress is kept apart from the names because it can be written only once the chart is
        // loaded and has phone tokens to hold it.
        std::vector<std::string> names;
        std::vector<int> stress;
        std::istringstream in(phones);
        for (std::string w; in >> w;) {
            // One character of name, then at most one digit of stress: "E1" gives E with stress 1,
            // "x0" gives x with stress 0, and "n" gives -1. Zero and -1 differ: a 0 is stored in
            // the phone's stress field, while -1 leaves the field as the script loaded it.
            // Anything after the second character is ignored.
            names.push_back(w.substr(0, 1));
            stress.push_back(w.size() > 1 ? w[1] - '0' : -1);
        }
        int shift = pause ? 1 : 0;
        std::vector<acoustic_test::Phone> timed;
        if (pause) timed.push_back({"#", 0});
        // The loop takes each name by reference, and names is not changed afterwards, so the
        // c_str() pointers stay valid until chartScript has run. A loop variable held by value
        // would leave them dangling.
        for (const std::string &n : names) timed.push_back({n.c_str(), 0});
        std::vector<Span> spans;
        // Callers count from their own first phone, so a leading pause moves both ends by one:
        // word(0, 3) becomes 1 to 4 and still covers the same three phones.
        for (Span sp : given) spans.push_back({sp.stream, sp.from + shift, sp.to + shift, sp.key});
        // No Ms units: the rules store those.
        std::istringstream script(acoustic_test::chartScript(timed, spans));
        std::string kept;
        // A script line goes if "Ms" occurs anywhere in it. Units left in from the script would
        // show up in units() beside those the rules lay, and every expected list would be wrong.
        for (std::string line; std::getline(script, line);)
            if (line.find("Ms") == std::string::npos) kept += line + "\n";
        // The count includes the pause, as the script does. On failure the globals and at are left
        // alone, and the caller must not go on to index at.
        if (!loadScript(kept, timed.size())) return false;
        // Dropping the sync before the pause brings at back in step with the caller's numbering.
        // It holds one sync more than the given phones, so at[i + 1] is the end of phone i, even
        // for the last.
        if (pause) at.erase(at.begin());
        RuleGlobals &r = g();
        // The current word runs over all the given phones, even in rows whose spans split them
        // into two words.
        ptr(r.word_start, at[0]);
        ptr(r.word_end, at.back());
        // Both speeds are fixed here, so the milliseconds expected in the tables hold for a speed
        // of 100.
        univ::setDouble(r.word_speed, 100);
        univ::setDouble(r.next_word_speed, 100);
        for (size_t i = 0; i < stress.size(); i++)
            if (stress[i] >= 0)
                rulixPutField(stm::phone, fld::phone::stress,
                              TFLDS(rxRightOf(rx, at[i], stm::phone)), stress[i]);
        return true;
    }
    // The Ms units of the chart (only the phones timed have any).
    std::vector<int> units() {
        std::vector<int> out;
        // The walk goes left to right and skips the syncs that share the stream with the units, so
        // a closure comes before its release. A phone without a release gives one value, and a
        // chart with nothing timed gives an empty list.
        for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::Ms); o; o = rxRightOf(rx, o, stm::Ms))
            if (!rxIsSync(o)) out.push_back(rulixTokenDuration(rx, stm::Ms, o));
        return out;
    }
};

// The stress globals that run() sets before timing. The defaults describe a stressed syllable in a
// stressed word, so a row names a context only where it departs from that.
struct Ctx {
    int level = 1;        // the word's stress level
    int syll_stress = 1;  // of the syllable timed
};

// Rows are filled by position, and ctx and pause may be left off. A row that needs pause = false
// must still write ctx, hence the {} before false in the sentence-initial rows.
struct Case {
    const char *what;
    const char *phones;
    std::vector<Span> spans;  // besides a word over all the phones
    int phone;                // the one timed
    std::vector<int> units;   // closure, release
    Ctx ctx = {};
    bool pause = true;
};

// Each row gets a fresh rig, so no unit or global carries over from the row before.
void run(const Case &c) {
    Rig r;
    std::vector<Span> spans = c.spans;
    ASSERT_TRUE(r.chart(c.phones, spans, c.pause)) << c.what << r.error;
    RuleGlobals &g = r.g();
    univ::setShort(g.word_stress_level, c.ctx.level);
    univ::setShort(g.syll_stress, c.ctx.syll_stress);
    // Either a syllable of stress 0 or a word level below zero makes the syllable unstressed. Thus
    // {-1, 0} and {1, 0} set the flag, while {1, 2} and {0, 1} do not: a level of exactly 0 is not
    // enough.
    univ::setShort(g.syll_unstressed, c.ctx.syll_stress == 0 || c.ctx.level < 0);
    // The range handed to the rules is the sync on each side of the timed phone. Its neighbours
    // are there as context and get no units of their own.
    VarStruct a = r.P(r.at[c.phone]), b = r.P(r.at[c.phone + 1]);
    EXPECT_EQ(eng_cons_durs(r.rx, &a, &b), 0) << c.what;
    // Comparing whole lists checks the number of units too: an expected {50} fails if a release is
    // laid after the closure.
    EXPECT_EQ(r.units(), c.units) << c.what;
}

// The end is one past the last phone, so word(0, 2) with word(2, 3) puts a word boundary between
// phones 1 and 2.
Span word(int from, int to) {
    return {"word", from, to, 1};
}
// Counts as word() does. In "m p k", syll(0, 1) with syll(1, 3) makes p begin the second syllable.
Span syll(int from, int to) {
    return {"syllable", from, to, 1};
}

}  // namespace

// Many rows come in near pairs that differ in one condition, to pin down where a rule stops. In
// "A1 t S i" the t has a closure of 40, but with the schwa in place of i it has 60. When a rule
// changes, look at the neighbouring rows as well as the one that fails.
TEST(EnglishStops, ClosureAndRelease) {
    const Ctx reduced{-1, 0}, weak{1, 0}, secondary{1, 2};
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
        {"p ending a syllable after l after a vowel", "A1 l p", {word(0, 3), syll(0, 3)}, 2, {80, 5}},
        {"p beginning an unstressed syllable after a nasal", "m p0 x", {word(0, 3), syll(0, 1), syll(1, 3)},
         1, {45, 5}},
        {"p otherwise", "s p I1", {word(0, 3)}, 1, {70, 5}},
        // t
        {"t after s", "s t I1", {word(0, 3)}, 1, {25, 10}},
        {"t after n, a vowel next", "n t I1", {word(0, 3)}, 1, {25, 10}},
        {"t after s at a word's end before a consonant: not 25", "s t k", {word(0, 2), word(2, 3)}, 1,
         {30, 10}},
        {"t before d: no release", "A1 t d", {word(0, 3)}, 1, {30}},
        {"t S before a vowel other than the schwa", "A1 t S i", {word(0, 4)}, 1, {40, 5}},
        {"t S before the schwa: not 40", "A1 t S x", {word(0, 4)}, 1, {60, 5}},
        {"t in a weak syllable, ending the word", "A1 t", {syll(0, 1), syll(1, 2), word(0, 2)}, 1,
         {70, 10}, weak},
        {"t in a weak syllable after a stressed vowel", "A1 t0 x", {word(0, 3), syll(0, 1), syll(1, 3)}, 1,
         {60, 10}, weak},
        {"t after f before k", "f t k", {word(0, 3)}, 1, {50, 10}},
        {"t after s before k", "f s t k", {word(0, 4)}, 2, {25, 10}},
        {"t after k before s", "A1 k t s", {word(0, 4)}, 2, {20, 5}},
        {"t before f after a vowel", "A1 t f", {word(0, 3)}, 1, {60, 5}},
        {"t before m", "A1 t m", {word(0, 3)}, 1, {75, 10}},
        {"t before r inside the syllable: release 15", "t r A1", {word(0, 3), syll(0, 3)}, 0, {60, 15}},
        // k
        {"k after s", "s k I1", {word(0, 3)}, 1, {30, 15}},
        {"k of a reduced word", "k A0", {word(0, 2)}, 0, {40, 10}, reduced},
        {"k in an unstressed syllable before t", "A1 k t", {word(0, 3)}, 1, {70, 10}, weak},
        {"k in an unstressed syllable before s t", "A1 k s t", {word(0, 4)}, 1, {70, 10}, weak},
        {"k in an unstressed syllable otherwise", "A1 k", {word(0, 2)}, 1, {60, 10}, weak},
        {"k after a nasal", "G k", {word(0, 2)}, 1, {60, 10}},
        {"k r inside the syllable: release 25", "k r A1", {word(0, 3), syll(0, 3)}, 0, {60, 25}},
        {"k before a stop inside the word", "A1 k t", {word(0, 3), syll(0, 2), syll(2, 3)}, 1, {60, 10},
         secondary},
        {"k ending a word before s", "A1 k s", {word(0, 2), word(2, 3)}, 1, {100, 10}},
        {"k before T inside the word: no release", "A1 k T", {word(0, 3), syll(0, 2), syll(2, 3)}, 1, {60}},
        {"k after f", "f k", {word(0, 2)}, 1, {50, 10}},
        {"k before a vowel of stress 2 inside the syllable", "k A2", {word(0, 2), syll(0, 2)}, 0, {50, 15}},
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
        {"the glottal stop of a reduced word before a glide", "? w", {word(0, 1), word(1, 2)}, 0, {3},
         reduced},
        {"the glottal stop of a reduced word", "? A", {word(0, 2)}, 0, {60}, reduced},
    };
    // A chart that fails to load ends run() for that row alone, and the rows after it are still
    // checked.
    for (const Case &c : cases) run(c);
}

// The length laid comes from the global seg_duration. A vowel has no consonant procedure to set
// it, so the 40 stored beforehand comes out as the phone's single unit.
TEST(EnglishStops, APhoneOfNoProcedureKeepsTheValueBeforeIt) {
    Rig r;
    ASSERT_TRUE(r.chart("A1", {word(0, 1)}));
    univ::setDouble(r.g().seg_duration, 40);
    VarStruct a = r.P(r.at[0]), b = r.P(r.at[1]);
    EXPECT_EQ(eng_cons_durs(r.rx, &a, &b), 0);
    EXPECT_EQ(r.units(), std::vector<int>{40});
}

// Both ends are the sync between p and A1, so no phone lies in the range, though a consonant
// stands just to its left. The call must still return 0, lay no unit and leave the 7 in
// seg_duration.
TEST(EnglishStops, AnEmptyRangeChangesNothing) {
    Rig r;
    ASSERT_TRUE(r.chart("p A1", {word(0, 2)}));
    univ::setDouble(r.g().seg_duration, 7);
    VarStruct a = r.P(r.at[1]), b = r.P(r.at[1]);
    EXPECT_EQ(eng_cons_durs(r.rx, &a, &b), 0);
    EXPECT_TRUE(r.units().empty());
    EXPECT_DOUBLE_EQ(r.g().seg_duration.value.d, 7);
}
