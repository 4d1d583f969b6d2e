// General American nucleus targets and amplitudes on fixture charts: a
// nucleus segment in its context against the formant targets, bandwidths
// and amplitudes the procedures leave.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <rules_english/speech.h>
#include <rules_universal/plugins.h>

#include "acoustic_test_util.h"

// A namespace of its own: the suite is built as one unit with the others.
namespace ga_targets_test {

namespace {

using acoustic_test::Span;
using Proc = int (*)(Rulix_This_Struct *);

// Spans are given as boundaries counted from 0, and the phone at `to` is left out. In "t u1 l",
// word(0, 3) covers all three phones, while word(0, 1) with word(1, 2) puts two phones into
// separate words.
Span word(int from, int to) {
    return {"word", from, to, 1};
}
// chart() adds no syllables of its own, so a case that turns on the syllable must pass them. E
// after l starts its F2 at 1450 when both share syll(0, 2), and at 1500 when E opens a syllable of
// its own.
Span syll(int from, int to) {
    return {"syllable", from, to, 1};
}
// Passing one of these turns off the phrase that chart() otherwise lays over all the phones, so
// such a case has to list a phrase for each stretch of its chart.
Span phrase(int from, int to) {
    return {"inton_phr", from, to, 1};
}

// Stand-ins of the approximant loci, which belong to the consonant values:
// they mark that the nucleus asked for them.
int standInRetroflex(Rulix_This_Struct *rx, VarStruct *const *) {
    // Only the two starts are marked. The rows for R and r therefore expect 1300 and 1650 with -1
    // at both ends, the value an edge keeps when nothing sets it.
    univ::setShort(G(rx).seg_F2_start, 1300);
    univ::setShort(G(rx).seg_F3_start, 1650);
    return 0;
}
int standInLateral(Rulix_This_Struct *rx, VarStruct *const *) {
    RuleGlobals &g = G(rx);
    univ::setShort(g.seg_F2_start, 800);
    univ::setShort(g.seg_F2_end, 800);
    univ::setShort(g.seg_F3_start, 3000);
    return 0;
}
// One mark serves both glide services. 777 occurs in no other expected value, so finding it in
// F2's start means that the nucleus went through a glide service and did not compute the value
// itself.
int standInGlide(Rulix_This_Struct *rx, VarStruct *const *) {
    univ::setShort(G(rx).seg_F2_start, 777);
    return 0;
}

// Phones "name[stress]" with their lengths; segment `seg` (from 0) is the
// one valued. Every phone is one phrase's unless spans say otherwise.
struct Rig : acoustic_test::Rig {
    // Lays out the phones, runs the default setters in order and makes segment `seg` the current
    // one, so that a vowel procedure can be called directly afterwards. It returns false when
    // load() fails, and the rig must not be used then. `spans` is taken by value because a phrase
    // may be appended to it.
    bool chart(const std::string &phones, const std::vector<int> &ms, std::vector<Span> spans,
               int seg, int tract = 0) {
        // `names` is filled completely before `timed` takes c_str() pointers from it. Adding to it
        // or changing it later could leave those pointers dangling.
        std::vector<std::string> names;
        std::vector<int> stress;
        splitPhones(phones, &names, &stress);
        std::vector<acoustic_test::Phone> timed;
        // Phones beyond the end of `ms` last 100 ms, so an empty list puts the boundaries at 0,
        // 100, 200 and so on.
        for (size_t i = 0; i < names.size(); i++)
            timed.push_back({names[i].c_str(), i < ms.size() ? ms[i] : 100});
        bool hasPhrase = false;
        // The stream name is turned into a std::string so that its text is compared, not its
        // address. A single phrase among the spans is enough to suppress the default one.
        for (const Span &s : spans) hasPhrase |= std::string(s.stream) == "inton_phr";
        if (!hasPhrase) spans.push_back(phrase(0, static_cast<int>(names.size())));
        if (!load(timed, spans)) return false;
        putStresses(stress);
        // Tract and breathiness are written before the setters below, so the word and segment
        // defaults are made with these fields already in place. Tract 0 is the male voice of the
        // tests and 1 the female.
        klattField(fld::klatt::vocal_tract, tract);
        klattField(fld::klatt::breathi, 50);
        set_klattparms(rx);
        set_word_default_acoustic_vals(rx);
        // The segment's times are the sum of the lengths before it. With lengths 50, 40, 50 and
        // seg 1, it runs from 50 to 90 ms. segment() is given seg + 1, although seg itself counts
        // from 0.
        int start = 0;
        for (int i = 0; i < seg; i++) start += timed[i].ms;
        segment(seg + 1, start, start + timed[seg].ms);
        // The segment defaults come after the segment is chosen and just before the procedure
        // runs. They leave -1 in the formant targets, so a -1 in a result means that the procedure
        // did not touch that edge.
        set_seg_default_acoustic_vals(rx);
        plugins.service[svc::eng_ret_Fv] = standInRetroflex;
        plugins.service[svc::eng_lat_Fv] = standInLateral;
        plugins.service[svc::eng_bilab_Fv] = standInGlide;
        plugins.service[svc::eng_high_pal_Fv] = standInGlide;
        return true;
    }
    // The order must match Case::want, since check() compares the two vectors whole: F1, F2, F3,
    // each with its start before its end.
    std::vector<int> formants() {
        RuleGlobals &r = g();
        return {r.seg_F1_start.sval,
                r.seg_F1_end.sval,
                r.seg_F2_start.sval,
                r.seg_F2_end.sval,
                r.seg_F3_start.sval,
                r.seg_F3_end.sval};
    }
};

// One row of a table: the procedure is called directly on segment `seg`, without going through
// GA_vals, and the six targets it leaves are compared with `want`.
struct Case {
    const char *what;
    Proc proc;
    const char *phones;
    std::vector<Span> spans;  // besides one phrase over all
    int seg;
    // Two negative values have a meaning here. -1 is the default left untouched, and -2 is put
    // there by a procedure for an edge that gets no target, as in u before a labial and a vowel:
    // F2 1200, -2.
    std::vector<int> want;  // F1, F2, F3: start, end
    // Left empty, it gives every phone 100 ms. Rows in which the length decides the result set it,
    // such as the 40 ms u between coronals.
    std::vector<int> ms = {};
};

void check(const Case &c) {
    // Each case builds its own rig, so targets and defaults left by one row cannot reach the next.
    Rig r;
    ASSERT_TRUE(r.chart(c.phones, c.ms, c.spans, c.seg)) << c.what << r.error;
    // The procedure's return value is not looked at; the case is judged by the formants alone.
    c.proc(r.rx);
    EXPECT_EQ(r.formants(), c.want) << c.what;
}

}  // namespace

// Many rows come in pairs that differ in one condition, so that a failure points to the rule
// concerned. For i before l, F2 is 2090 when both phones are in one word and 2190, the default,
// when a word boundary parts them.
TEST(GaVowelTargets, FullVowelsByContext) {
    // The common case of one word over all the phones. Rows that depend on a word boundary write
    // out their own spans instead.
    const std::vector<Span> w2 = {word(0, 2)}, w3 = {word(0, 3)};
    // The offset and onset rules add up in one row: for "r I1 k" the r sets the start of F2 to
    // 1700 and F3 to 2080, and the k sets the ends to 1800 and 2380. When changing a rule, look at
    // the rows with context on both sides too.
    const Case cases[] = {
        // i
        {"i alone: its defaults",
         ga_ph_i,
         "i1",
         {word(0, 1)},
         0,
         {270, 270, 2190, 2190, 2800, 2800}},
        {"i after w", ga_ph_i, "w i1", w2, 1, {270, 270, 2070, 2190, 2700, 2800}},
        {"i after r, before a labial",
         ga_ph_i,
         "r i1 p",
         w3,
         1,
         {270, 270, 2070, 2070, 2600, 2700}},
        {"i after r, before an alveolar: no change",
         ga_ph_i,
         "r i1 t",
         w3,
         1,
         {270, 270, 2190, 2190, 2800, 2800}},
        {"i before r inside the word", ga_ph_i, "i1 r", w2, 0, {270, 270, 1990, 1740, 2800, 2600}},
        {"i before l inside the word", ga_ph_i, "i1 l", w2, 0, {270, 270, 2090, 2090, 2800, 2800}},
        {"i before l across words: the offset rows need the word to go on",
         ga_ph_i,
         "i1 l",
         {word(0, 1), word(1, 2)},
         0,
         {270, 270, 2190, 2190, 2800, 2800}},
        {"unstressed word-final i after t (happy)",
         ga_ph_i,
         "t i0",
         w2,
         1,
         {270, 270, 1890, 2190, 2800, 2800}},
        {"unstressed word-final i after k: velar, kept",
         ga_ph_i,
         "k i0",
         w2,
         1,
         {270, 270, 2190, 2190, 2800, 2800}},
        {"i at a phrase's start: the w of the phrase before does not count",
         ga_ph_i,
         "w i1",
         {word(0, 1), word(1, 2), phrase(0, 1), phrase(1, 2)},
         1,
         {270, 270, 2190, 2190, 2800, 2800}},
        // I
        {"I after l", ga_ph_I, "l I1", w2, 1, {380, 440, 1650, 1650, 2680, 2480}},
        {"I after r before k", ga_ph_I, "r I1 k", w3, 1, {380, 440, 1700, 1800, 2080, 2380}},
        {"I before w", ga_ph_I, "I1 w", w2, 0, {380, 440, 1800, 1550, 2480, 2280}},
        // e: diphthongal, its own start and end
        {"e alone: a movement", ga_ph_e, "e1", {word(0, 1)}, 0, {470, 350, 1800, 2000, 2480, 2430}},
        {"e after y before t", ga_ph_e, "y e1 t", w3, 1, {470, 350, 2000, 2120, 2480, 2530}},
        {"e after k before l inside the syllable",
         ga_ph_e,
         "k e1 l",
         {word(0, 3), syll(0, 3)},
         1,
         {470, 350, 1900, 1900, 2380, 2430}},
        {"word-initial e before r", ga_ph_e, "e1 r", w2, 0, {470, 500, 1800, 1750, 2500, 2500}},
        {"e before r after b: F3 from F2 before it is lowered",
         ga_ph_e,
         "b e1 r",
         w3,
         1,
         {470, 520, 1600, 1650, 2300, 2300}},
        // E
        {"E after l inside its syllable",
         ga_ph_E,
         "l E1",
         {word(0, 2), syll(0, 2)},
         1,
         {600, 600, 1450, 1650, 2680, 2480}},
        {"E after l opening its syllable",
         ga_ph_E,
         "l E1",
         {word(0, 2), syll(0, 1), syll(1, 2)},
         1,
         {570, 570, 1500, 1650, 2680, 2480}},
        {"E before l: its onset left alone",
         ga_ph_E,
         "l E1 l",
         w3,
         1,
         {570, 570, 1650, 1500, 2480, 2680}},
        {"E after b before k", ga_ph_E, "b E1 k", w3, 1, {570, 570, 1650, 1750, 2380, 2480}},
        // A, and before a nasal
        {"A after m before n: raised before the nasal",
         ga_ph_A,
         "m A1 n",
         w3,
         1,
         {650, 750, 1750, 1550, 2410, 2410}},
        {"A before the velar nasal", ga_ph_A, "A1 G", w2, 0, {750, 650, 1850, 1850, 2410, 2310}},
        {"A before n ending the word: not raised",
         ga_ph_A,
         "A1 n",
         {word(0, 1), word(1, 2)},
         0,
         {750, 750, 1650, 1650, 2410, 2410}},
        {"A after r before l", ga_ph_A, "r A1 l", w3, 1, {750, 750, 1550, 1450, 2110, 2610}},
        // H
        {"H after b before S", ga_ph_H, "b H1 S", w3, 1, {600, 600, 1100, 1400, 2500, 2500}},
        {"H after l before w", ga_ph_H, "l H1 w", w3, 1, {600, 600, 1250, 1200, 2650, 2500}},
        // a
        {"a w inside the syllable: A's targets, backed",
         ga_ph_a,
         "h a1 w",
         {word(0, 3), syll(0, 3)},
         1,
         {750, 700, 1400, 1300, 2410, 2410}},
        {"a then w of the next syllable: a's own",
         ga_ph_a,
         "a1 w",
         {word(0, 2), syll(0, 1), syll(1, 2)},
         0,
         {750, 750, 1200, 1070, 2440, 2310}},
        {"a before r (car)", ga_ph_a, "k a1 r", w3, 1, {700, 700, 1100, 1100, 2440, -2}},
        {"a before y (my)", ga_ph_a, "m a1 y", w3, 1, {750, 750, 1200, 1350, 2440, 2440}},
        {"a after t before k", ga_ph_a, "t a1 k", w3, 1, {750, 750, 1250, 1200, 2440, 2240}},
        // u
        {"u after y", ga_ph_u, "y u1", w2, 1, {270, 270, 1450, 1020, 2590, 2340}},
        {"u before l inside the syllable",
         ga_ph_u,
         "t u1 l",
         {word(0, 3), syll(0, 3)},
         1,
         {320, 320, 880, 880, 2600, 2600}},
        {"u before a dark l at the syllable's end",
         ga_ph_u,
         "u1 l",
         {word(0, 2), syll(0, 1), syll(1, 2)},
         0,
         {270, 270, 1200, 870, 2340, 2340}},
        {"u between two front vowels: one steady target",
         ga_ph_u,
         "i1 u0 i1",
         w3,
         1,
         {270, 270, 1060, -1, 2440, -1}},
        {"short u between coronals: fronted, steady",
         ga_ph_u,
         "t u1 d",
         w3,
         1,
         {270, 270, 1310, -1, 2440, -1},
         {50, 40, 50}},
        {"u before a labial then a vowel: no F2 end",
         ga_ph_u,
         "r u1 b x0",
         {word(0, 4)},
         1,
         {270, 270, 1200, -2, 2140, 2340}},
        // U
        {"U after f before l", ga_ph_U, "f U1 l", w3, 1, {400, 400, 850, 850, 2600, 2600}},
        {"U after w", ga_ph_U, "w U1 d", w3, 1, {390, 440, 950, 1150, 2300, 2300}},
        // o: diphthongal
        {"o alone: a movement", ga_ph_o, "o1", {word(0, 1)}, 0, {550, 400, 1100, 850, 2400, 2400}},
        {"o before w", ga_ph_o, "n o1 w", w3, 1, {550, 400, 1200, 750, 2400, 2300}},
        {"o before l inside the syllable",
         ga_ph_o,
         "b o1 l",
         {word(0, 3), syll(0, 3)},
         1,
         {450, 450, 750, 780, 2400, -2}},
        {"o before r", ga_ph_o, "o1 r", w2, 0, {550, 400, 1100, 950, 2400, -2}},
        // c
        {"c before y inside the syllable (boy)",
         ga_ph_c,
         "b c1 y",
         {word(0, 3), syll(0, 3)},
         1,
         {480, 480, 900, 900, 2440, 2440}},
        {"c before r after w", ga_ph_c, "w c1 r", w3, 1, {370, 450, 750, 850, 2500, 2450}},
        {"c before l", ga_ph_c, "k c1 l", w3, 1, {630, 630, 960, 960, 2580, 2650}},
        // the r-coloured nucleus and the sonorant nuclei (loci stood in)
        {"R: F1 and the retroflex locus",
         ga_ph_R,
         "R1",
         {word(0, 1)},
         0,
         {440, 440, 1300, -1, 1650, -1}},
        {"R after R", ga_ph_R, "R1 R0", w2, 1, {510, 440, 1300, -1, 1650, -1}},
        {"the r closing c r (four)", ga_ph_r, "f c1 r", w3, 2, {520, 520, 1300, -1, 1650, -1}},
        {"the r closing E r", ga_ph_r, "b E1 r", w3, 2, {440, 440, 1300, -1, 1650, -1}},
        {"y: the palatal locus", ga_ph_y, "a1 y", w2, 1, {-1, -1, 777, -1, -1, -1}},
        {"w: the labial-velar locus", ga_ph_w, "a1 w", w2, 1, {-1, -1, 777, -1, -1, -1}},
        {"syllabic m", ga_ph_m, "z m0", w2, 1, {300, 300, 1200, -1, 2400, -1}},
        {"syllabic n before S", ga_ph_n, "n0 S", w2, 0, {300, 300, 1600, 2000, 2500, 2500}},
        {"syllabic n before y: not fronted",
         ga_ph_n,
         "n0 y",
         w2,
         0,
         {300, 300, 1600, -1, 2500, 2500}},
        {"syllabic n before o inside the word",
         ga_ph_n,
         "n0 o",
         w2,
         0,
         {300, 300, 1600, 1600, 2500, 2500}},
        {"l closing a syllable after w",
         ga_ph_l,
         "w l",
         {word(0, 2), syll(0, 2)},
         1,
         {450, 400, 800, 800, 3000, -1}},
        {"l after i before a front vowel: F2 raised",
         ga_ph_l,
         "i1 l i1",
         {word(0, 3), syll(0, 1), syll(1, 3)},
         1,
         {400, 300, 900, 900, 3000, -1}},
        {"l after i before a back vowel: not raised",
         ga_ph_l,
         "i1 l u1",
         {word(0, 3), syll(0, 1), syll(1, 3)},
         1,
         {400, 300, 800, 800, 3000, -1}},
        {"l after b before a vowel", ga_ph_l, "b l E1", w3, 1, {400, 300, 800, 800, 3000, -1}},
        // l sees across a phrase boundary
        {"l: the i of the phrase before counts",
         ga_ph_l,
         "i1 l i1",
         {word(0, 1), word(1, 3), phrase(0, 1), phrase(1, 3)},
         1,
         {400, 300, 900, 900, 3000, -1}},
    };
    // A failed ASSERT in check() leaves only check(), so a row that cannot be charted does not
    // stop the rows after it.
    for (const Case &c : cases) check(c);
}

// Length decides here as well as context: a short reduced vowel may give up its F2 and F3 targets
// at one edge or both, which shows as -2.
TEST(GaVowelTargets, ReducedVowels) {
    const std::vector<Span> w3 = {word(0, 3)};
    // 99 and 100 ms lie on either side of the limit for X: between t and d the shorter one loses
    // all its F2 and F3 targets, and the longer one keeps 1600 and 2550. The lengths are per
    // phone, so the middle number is the vowel's.
    const std::vector<int> short99 = {60, 99, 60}, long100 = {60, 100, 60}, short60 = {60, 60, 60};
    // The rows of eng_ph_x expect -1 as the end of F1 because that procedure sets only its start,
    // while ga_ph_X sets both. A short vowel does not lose every edge: x of 60 ms after n keeps
    // its start, 1450, and before r it keeps both, 1450 and 1100.
    const Case cases[] = {
        {"short X between t and d: no F2 or F3 at either edge",
         ga_ph_X,
         "t X0 d",
         w3,
         1,
         {400, 400, -2, -2, -2, -2},
         short99},
        {"X of 100 ms between t and d keeps its targets",
         ga_ph_X,
         "t X0 d",
         w3,
         1,
         {400, 400, 1600, 1600, 2550, 2550},
         long100},
        {"short X between labials keeps them, moved to the labials",
         ga_ph_X,
         "p X0 b",
         w3,
         1,
         {400, 400, 1400, 1400, 2450, 2450},
         short99},
        {"short X after a pause keeps its start only",
         ga_ph_X,
         "# X0 d",
         w3,
         1,
         {400, 400, 1600, -2, 2550, -2},
         short99},
        {"X before a dark l: a movement, not merged",
         ga_ph_X,
         "w X0 l",
         w3,
         1,
         {400, 400, 1300, 1400, 2350, 2750},
         {60, 120, 60}},
        {"X after y before t S",
         ga_ph_X,
         "y X0 t S",
         {word(0, 4)},
         1,
         {400, 400, 1750, 1750, 2450, 2450},
         {60, 120, 60, 60}},
        {"short x between t and d", eng_ph_x, "t x0 d", w3, 1, {470, -1, -2, -2, -2, -2}, short60},
        {"x of 100 ms between t and d",
         eng_ph_x,
         "t x0 d",
         w3,
         1,
         {470, -1, 1450, 1300, 2450, 2550},
         long100},
        {"x of 100 ms before l inside the syllable",
         eng_ph_x,
         "t x0 l",
         {word(0, 3), syll(0, 3)},
         1,
         {470, -1, 950, 950, 2450, 2700},
         long100},
        {"short x after n keeps its start",
         eng_ph_x,
         "n x0 d",
         w3,
         1,
         {470, -1, 1450, -2, 2450, -2},
         short60},
        {"short x before r keeps both edges, backed to the r",
         eng_ph_x,
         "t x0 r",
         w3,
         1,
         {470, -1, 1450, 1100, 2450, 2050},
         short60},
        {"x word-initial after a vowel of the word before",
         eng_ph_x,
         "i1 x0 b",
         {word(0, 1), word(1, 3)},
         1,
         {500, -1, 1600, 1200, 2350, 2450},
         long100},
        {"x word-final between obstruents",
         eng_ph_x,
         "t x0 d",
         {word(0, 2), word(2, 3)},
         1,
         {480, -1, 1450, 1300, 2450, 2550},
         long100},
    };
    for (const Case &c : cases) check(c);
}

namespace {

// Goes through GA_vals, which picks the procedure by the phone and also handles voice quality and
// the writing of the tracks, where check() calls one procedure by hand.
struct Voice : Rig {
    // The segment valued through GA_vals; tract and breathiness given.
    bool valued(const char *phones, std::vector<Span> spans, int seg, int tract, int breathi) {
        // Lengths are left empty, so segment 1 runs from 100 to 200 ms in every voice case.
        if (!chart(phones, {}, std::move(spans), seg, tract)) return false;
        // chart() has already made the defaults with breathiness 50. They are made again here so
        // that they follow the value asked for.
        klattField(fld::klatt::breathi, breathi);
        set_word_default_acoustic_vals(rx);
        set_seg_default_acoustic_vals(rx);
        // The nucleus is set to exactly the one segment, from its own boundary to the next.
        ptr(g().nucleus_start, at[seg]);
        ptr(g().nucleus_end, at[seg + 1]);
        // These follow the word defaults, which could otherwise overwrite them. They are the base
        // of the figures expected below: tilt 10 and aspiration 20.
        univ::setShort(g().word_TL, 10);
        univ::setShort(g().word_AH, 20);
        // A return other than 0 from GA_vals counts as failure, just like a chart that did not
        // load.
        return GA_vals(rx) == 0;
    }
};

}  // namespace

// Each block has a voice of its own, so the flags and bandwidths set for one phone do not carry
// over to the next.
TEST(GaVowelTargets, DispatchAndVoice) {
    {
        Voice v;
        ASSERT_TRUE(v.valued("b E1 d", {word(0, 3)}, 1, 0, 50)) << v.error;
        RuleGlobals &g = v.g();
        // 1650 is the F2 start that ga_ph_E gives after b in the table above, so it shows that the
        // phone E reached its own procedure.
        EXPECT_EQ(g.seg_F2_start.sval, 1650);
        EXPECT_EQ(g.seg_TL_set.sval, 0) << "a male voice: no breathiness";
        EXPECT_EQ(g.seg_B1.sval, g.word_B1.sval);
        // The points lie at the segment's two boundaries, 100 and 200 ms, with the F1 start and
        // end that ga_ph_E left.
        EXPECT_EQ(v.track(1), acoustic_test::Points({{100, 570}, {200, 570}})) << "F1 written";
    }
    {
        Voice v;
        ASSERT_TRUE(v.valued("m A1 n", {word(0, 3)}, 1, 0, 50)) << v.error;
        // The same male voice as before, which left B1 at the word's value, so the 150 comes from
        // the nasal alone.
        EXPECT_EQ(v.g().seg_B1.sval, v.g().word_B1.sval + 150) << "nasalised before n";
    }
    {
        Voice v;  // a female front vowel: AH - 5, the tilt kept, B1 at least 300
        ASSERT_TRUE(v.valued("b E1 d", {word(0, 3)}, 1, 1, 50)) << v.error;
        RuleGlobals &g = v.g();
        // The base of 20 less 5 for a front vowel.
        EXPECT_EQ(g.seg_AH.sval, 15);
        EXPECT_EQ(g.seg_TL.sval, 10);
        EXPECT_EQ(g.seg_TL_set.sval, 1);
        EXPECT_EQ(g.seg_AH_set.sval, 1);
        // Only a floor is checked, since the word's own bandwidth may already lie higher.
        EXPECT_GE(g.seg_B1.sval, 300);
    }
    {
        Voice v;  // I unstressed before a nasal
        ASSERT_TRUE(v.valued("b I0 n", {word(0, 3)}, 1, 1, 50)) << v.error;
        // 20 - 5 + 3 = 18: the adjustments for vowel and stress add up and do not replace each
        // other.
        EXPECT_EQ(v.g().seg_AH.sval, 18) << "a front vowel - 5, unstressed + 3";
        EXPECT_EQ(v.g().seg_TL.sval, 11) << "before a nasal + 1";
    }
    {
        Voice v;  // a back vowel: AH + 3
        ASSERT_TRUE(v.valued("b o1 d", {word(0, 3)}, 1, 1, 50)) << v.error;
        // 20 + 3 = 23, with the tilt left at its base of 10.
        EXPECT_EQ(v.g().seg_AH.sval, 23);
        EXPECT_EQ(v.g().seg_TL.sval, 10);
    }
    {
        Voice v;  // a female voice of breathiness 100: only the B1 floor
        ASSERT_TRUE(v.valued("b E1 d", {word(0, 3)}, 1, 1, 100)) << v.error;
        // Breathiness 100 differs from the female cases above only in that field, yet the tilt is
        // no longer set, while the B1 floor still holds.
        EXPECT_EQ(v.g().seg_TL_set.sval, 0);
        EXPECT_GE(v.g().seg_B1.sval, 300);
    }
    {
        Voice v;  // no procedure for the phone: the defaults, still written
        // valued() has to succeed here too: GA_vals returns 0 for a phone without a procedure, and
        // the targets stay at their default of -1.
        ASSERT_TRUE(v.valued("b s d", {word(0, 3)}, 1, 0, 50)) << v.error;
        EXPECT_EQ(v.g().seg_F1_start.sval, -1);
    }
}

// get_GA_nuc_AV leaves two amplitudes, one for the nucleus and one for its end. Most cuts are
// checked against the first row's 57 and 55: the unstressed last syllable gives 57 - 5 = 52 and 55
// - 6 = 49.
TEST(GaNucleusAmplitude, TwoPointsAndTheirCuts) {
    // The defaults describe a stressed syllable in a stressed, phrase-initial word, not at the end
    // of a statement, in a male voice.
    struct Ctx {
        int wordStress = 1, syllStress = 1;
        bool firstWord = true, statementEnd = false;
        int tract = 0;
    };
    // The values are given by position, so the order of the members in Ctx must not change without
    // changing these lines.
    const Ctx plain{}, finalWeak{1, 0, false, true}, finalStressed{1, 1, false, true},
        finalDestressed{0, 1, false, true}, secondary{1, 2, false, false},
        reducedWord{-1, 0, true, false}, female{1, 1, true, false, 1};
    // The cuts can build on each other. For x in a reduced word the points start at 54 and 52, and
    // the weak cut of 1 and 2 makes them 53 and 50.
    struct AvCase {
        const char *what;
        const char *phones;
        // A range of two phones takes in the closing sonorant: in "b o1 w d", 1 to 3 covers o and
        // w, so o is no longer the whole nucleus and gets 57, not 55.
        int nucFrom, nucTo;  // the nucleus's phones [from, to)
        Ctx ctx;
        int av, av2;
    } cases[] = {
        {"a phone of no row: 57, 55", "b n0 d", 1, 2, plain, 57, 55},
        {"the statement's last syllable, unstressed: - 5, - 6", "b E0 d", 1, 2, finalWeak, 52, 49},
        {"the same stressed in a stressed word: - 2, - 4", "b E1 d", 1, 2, finalStressed, 55, 51},
        {"the same in a destressed word: - 4, - 6", "b E1 d", 1, 2, finalDestressed, 53, 49},
        {"secondary stress inside the phrase: - 3, - 5", "b E2 d", 1, 2, secondary, 54, 50},
        {"o the whole nucleus", "b o1 d", 1, 2, plain, 55, 53},
        {"o the whole nucleus, female voice", "b o1 d", 1, 2, female, 53, 51},
        {"o closed by w: not the whole nucleus", "b o1 w d", 1, 3, plain, 57, 55},
        {"a nucleus closed by l: the second point 4 dB lower", "b E1 l d", 1, 3, plain, 57, 53},
        {"c before its r", "f c1 r", 1, 3, plain, 56, 52},
        {"c alone", "b c1 d", 1, 2, plain, 52, 50},
        {"A, the most open", "b A1 d", 1, 2, plain, 59, 57},
        {"x of a reduced word: 54, then the weak cut 1, 2", "b x0 d", 1, 2, reducedWord, 53, 50},
        {"X inside a stressed word", "y X0 d", 1, 2, plain, 53, 51},
    };
    for (const AvCase &c : cases) {
        Rig r;
        // Word and syllable cover the first three phones in every row, so in a row of four the
        // last d lies outside both. An ASSERT here ends the whole test, unlike the one in check().
        ASSERT_TRUE(r.chart(c.phones, {}, {word(0, 3), syll(0, 3)}, c.nucFrom, c.ctx.tract))
            << c.what;
        RuleGlobals &g = r.g();
        r.ptr(g.nucleus_start, r.at[c.nucFrom]);
        r.ptr(g.nucleus_end, r.at[c.nucTo]);
        r.ptr(g.syll_start, r.at[0]);
        r.ptr(g.syll_end, r.at[3]);
        // At a statement's end the phrase and the syllable stop at the same boundary, at[3]. That
        // shared boundary is what sets the final rows apart.
        r.ptr(g.phrase_end, c.ctx.statementEnd ? r.at[3] : r.at.back());
        // In a row of three phones the phrase would end at the syllable's end as well. Drawing the
        // syllable back to at[2] keeps the two apart, so the final cuts do not apply.
        if (!c.ctx.statementEnd) r.ptr(g.syll_end, r.at[2]);
        // These levels are set by hand after chart(), whose default setters run first and could
        // otherwise replace them.
        univ::setShort(g.word_stress_level, c.ctx.wordStress);
        univ::setShort(g.syll_stress, c.ctx.syllStress);
        univ::setShort(g.phrase_initial_word,
                       c.ctx.firstWord ? g.rule_true.sval : g.rule_false.sval);
        // The class is a statement in every row, even those not at its end, so only the position
        // of the boundaries decides whether the final cuts apply.
        univ::setShort(g.phrase_inton_class, g.phr_statement.sval);
        EXPECT_EQ(get_GA_nuc_AV(r.rx), 0) << c.what;
        EXPECT_EQ(g.nuc_AV.sval, c.av) << c.what;
        EXPECT_EQ(g.nuc_end_AV.sval, c.av2) << c.what;
    }
}

}  // namespace ga_targets_test
