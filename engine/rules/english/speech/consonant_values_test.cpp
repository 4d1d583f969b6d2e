// English consonant values on fixture charts: a consonant segment in its
// context against the formant edges, amplitudes, bandwidths and release the
// procedures leave, as tables of context against values.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <rules_english/speech.h>
#include <rules_universal/plugins.h>

#include "acoustic_test_util.h"
#include "consonant_values.h"

// A namespace of its own: the suite is built as one unit with the others.
namespace eng_con_test {

namespace {

using acoustic_test::Span;
using Proc = int (*)(Rulix_This_Struct *);
using Slot = VarStruct RuleGlobals::*;

// A span runs from one sync index to another and covers phones from up to but not including to, so
// word(0, 2) holds phones 0 and 1. The last field is the key, fixed at 1 here because chart reads
// a key only from syllable spans.
Span word(int from, int to) {
    return {"word", from, to, 1};
}
// The key carries the stress: chart copies it to syll_stress and sets syll_unstressed to 1 only
// when it is 0. A weak syllable must therefore be written out, as in syll(0, 3, 0), since the
// default is stressed.
Span syll(int from, int to, int stress = 1) {
    return {"syllable", from, to, stress};
}
// Phrases go into the chart alone: the loop in Rig::chart that sets the word and syllable globals
// passes them over, so a phrase edge reaches a procedure only by way of the chart's own syncs.
Span phrase(int from, int to) {
    return {"inton_phr", from, to, 1};
}

// An aggregate whose fields are filled by position, so a case names just as many as it needs:
// Voice{1} is female with the other defaults, and Voice{0, 5, 11025, 7} has to repeat three
// defaults to reach a tilt of 7. A new field belongs at the end, or the positional values in the
// tables shift.
struct Voice {
    int tract = 0;     // 0 male, 1 female
    int formants = 5;  // cascade formants
    int rate = 11025;  // samples per second
    int tilt = 0;      // the word's spectral tilt
    int head = 50;     // below 30 with a female voice: a small head
};

// Phones "name[^][~][stress]" (^: aspirated, ~: an offglide), each 100 ms unless ms says
// otherwise; segment `seg` (from 0) is the one valued. Without spans the
// phones are one word, one syllable and one phrase.
struct Rig : acoustic_test::Rig {
    // Builds the chart first, then the voice, then the globals of the segment, and returns false
    // if the chart does not load. The order matters: the phone fields need the loaded syncs in at,
    // and the values a case chooses are written after the default passes, so that they stand. seg
    // indexes phones from 0 and must name one of them, for it indexes timed without a check.
    bool chart(const std::string &phones, std::vector<Span> spans, int seg,
               const std::vector<int> &ms = {}, Voice v = {}) {
        // The lists here and below run in parallel, one entry per phone, and are filled together
        // in the parsing loop, so that index i means the same phone in each of them.
        std::vector<std::string> names;
        std::vector<int> stress, asp, glide;
        std::istringstream in(phones);
        // Blanks separate the phones, so the pause # and the glottal stop ? are phones like the
        // others: they take an index, a length and a place in the spans.
        for (std::string w; in >> w;) {
            // A name is one character; what follows it is read as marks in the fixed order ^, ~,
            // digit. "t^1" gives t, aspirated, stress 1, and "y~" gives y as an offglide with no
            // stress. Marks in another order are misread, as each is looked for only at the front
            // of what is left.
            names.push_back(w.substr(0, 1));
            std::string rest = w.substr(1);
            asp.push_back(!rest.empty() && rest[0] == '^');
            if (asp.back()) rest = rest.substr(1);
            glide.push_back(!rest.empty() && rest[0] == '~');
            if (glide.back()) rest = rest.substr(1);
            // -1 stands for "no digit given" and is kept apart from 0, which is a written stress
            // of none. Only the first character is taken, as its distance from '0', so the stress
            // must be a single digit.
            stress.push_back(rest.empty() ? -1 : rest[0] - '0');
        }
        int n = static_cast<int>(names.size());
        std::vector<acoustic_test::Phone> timed;
        // The lengths are matched by position and any phone past the end of ms gets 100. The c_str
        // pointers hold only while names is unchanged, which is why this is a second loop, run
        // once the list has its full length.
        for (int i = 0; i < n; i++)
            timed.push_back({names[i].c_str(), i < static_cast<int>(ms.size()) ? ms[i] : 100});
        // Which streams the case wrote spans for, in the order word, syllable, phrase. A stream is
        // filled in only when the case gave nothing for it: {syll(0, 2), syll(2, 3, 0)} over three
        // phones still gets word(0, 3) and phrase(0, 3). A stream given in part is left as
        // written, with no gap filled.
        bool has[3] = {false, false, false};
        for (const Span &s : spans) {
            has[0] |= std::string(s.stream) == "word";
            has[1] |= std::string(s.stream) == "syllable";
            has[2] |= std::string(s.stream) == "inton_phr";
        }
        if (!has[0]) spans.push_back(word(0, n));
        if (!has[1]) spans.push_back(syll(0, n));
        if (!has[2]) spans.push_back(phrase(0, n));
        // Streams in chart order: words, syllables, phrases.
        std::vector<Span> ordered;
        // Cases may list their spans in any order of streams. The k before a pause gives its
        // syllables first and its words after them; here the two words come out first, then the
        // two syllables, then the added phrase, with the order inside each stream kept.
        for (const char *st : {"word", "syllable", "inton_phr"})
            for (const Span &s : spans)
                if (std::string(s.stream) == st) ordered.push_back(s);
        // What follows reads the syncs in at and the tokens between them, so a failed load has to
        // stop here. The callers assert on the result and most of them print the rig's error
        // beside the case.
        if (!load(timed, ordered)) return false;
        for (int i = 0; i < n; i++) {
            // Sync i lies to the left of phone i, so the phone token to its right is the one that
            // entry i of the parsed lists describes.
            RObj tok = rxRightOf(rx, at[i], stm::phone);
            // Without a digit the field stays as load left it, which is not the same as writing 0.
            if (stress[i] >= 0)
                rulixPutField(stm::phone, fld::phone::stress, TFLDS(tok), stress[i]);
            if (asp[i])
                rulixPutField(
                    stm::phone, fld::phone::transition, TFLDS(tok), val::phone_transition::asp);
            // The offglide mark changes only the class, so the y of "a1 y~ t" is still named y but
            // meets the rules as a glide after its vowel.
            if (glide[i])
                rulixPutField(stm::phone, fld::phone::class_, TFLDS(tok), val::phone_class::glide);
            // A stop's release, so that its burst is written.
            rulixPutField(stm::phone, fld::phone::duration, TFLDS(tok), 15);
        }
        // The voice's own record is written before the two calls below it, which work out the
        // voice and word values, so that they see this tract, rate and head size.
        klattField(fld::klatt::vocal_tract, v.tract);
        klattField(fld::klatt::sr, v.rate);
        klattField(fld::klatt::hed_size, v.head);
        set_klattparms(rx);
        set_word_default_acoustic_vals(rx);
        RuleGlobals &r = g();
        // The number of formants and the tilt go straight into the globals and not into the
        // voice's record. They must come after the default passes, because the last write is the
        // one a procedure sees.
        shortVar(r.num_formants, v.formants);
        shortVar(r.word_TL, v.tilt);
        // The language and dialect are set for each chart, so a test that wants another language
        // has to change it after chart has returned.
        shortVar(r.current_language, r.lang_english.sval);
        shortVar(r.current_dialect, 0);
        shortVar(r.dialect_ga, 0);
        // The word and syllable around the segment.
        for (const Span &s : ordered) {
            // A span holds the segment when from <= seg < to. With syll(0, 1) and syll(1, 3) and
            // segment 1, the first is skipped because its end is 1, and the second gives
            // syll_start and syll_end. If no span of a stream holds the segment, that stream's
            // globals are not written here.
            if (s.from > seg || s.to <= seg) continue;
            if (std::string(s.stream) == "word") {
                ptr(r.word_start, at[s.from]);
                ptr(r.word_end, at[s.to]);
            } else if (std::string(s.stream) == "syllable") {
                ptr(r.syll_start, at[s.from]);
                ptr(r.syll_end, at[s.to]);
                shortVar(r.syll_stress, s.key);
                shortVar(r.syll_unstressed, s.key == 0 ? 1 : 0);
            }
        }
        shortVar(r.word_stress_level, 1);
        int start = 0;
        // The start time is the sum of the lengths before the segment. With lengths 100, 80, 100
        // and segment 1 it starts at 100 and ends at 180, and the last argument of the call below
        // is 200, 20 ms past that end; when no phone follows, it is -1.
        for (int i = 0; i < seg; i++) start += timed[i].ms;
        segment(
            seg + 1, start, start + timed[seg].ms, seg + 1 < n ? start + timed[seg].ms + 20 : -1);
        // Zeroed as a double so that a procedure which sets no voicing point leaves a known 0, the
        // value the voicing tests read as "none".
        doubleVar(r.voicing_end_time, 0);
        // Comes last, so that the segment starts from its defaults with the word, voice and times
        // already in place. Slots a procedure does not touch then show those defaults, such as -1
        // in the formant edges.
        set_seg_default_acoustic_vals(rx);
        return true;
    }
    // Reads the short member of a slot, so it suits the slots written as shorts. The voicing point
    // is a double and is read through engcon::num instead.
    int v(Slot s) { return (g().*s).sval; }
    // The order F2 start, F2 end, F3 start, F3 end is the one the want lists are written in; the
    // two are compared as whole vectors, so a change of order here would break each locus table.
    std::vector<int> formants() {
        RuleGlobals &r = g();
        return {r.seg_F2_start.sval, r.seg_F2_end.sval, r.seg_F3_start.sval, r.seg_F3_end.sval};
    }
};

// A locus case: F2 start, F2 end, F3 start, F3 end.
struct LocusCase {
    const char *what;
    Proc proc;
    const char *phones;
    std::vector<Span> spans;
    int seg;
    // Four values in the order of Rig::formants. Besides frequencies in Hz the tables hold two
    // markers: -2 at an edge that is given no value of its own, as at the meeting of two labials,
    // and -1 at the end of a target that stays steady from its start.
    std::vector<int> want;
    // Last and with a default, so that most rows can leave it out. An empty list means 100 ms for
    // each phone; rows that depend on a short segment write it, as {100, 40, 100} does.
    std::vector<int> ms = {};
};

// Each case gets a rig of its own, so no slot carries over from the row before. The assertion
// returns from this helper only: a chart that fails to load is reported and the table goes on with
// its next row. The procedure is called directly, without the dispatcher.
void checkLocus(const LocusCase &c) {
    Rig r;
    ASSERT_TRUE(r.chart(c.phones, c.spans, c.seg, c.ms)) << c.what << r.error;
    c.proc(r.rx);
    EXPECT_EQ(r.formants(), c.want) << c.what;
}

// One slot and the value expected in it. The slot is a pointer to member, so the tables can be
// built before any rig exists and be applied to each rig's globals afterwards.
struct Want {
    Slot slot;
    int value;
};
// A row checks only the slots it lists; what the procedure does to other slots goes unnoticed. To
// prove that something is not written, a row has to list that slot with its default, as the t row
// does with burst_A4F at 0.
struct ValueCase {
    const char *what;
    Proc proc;
    const char *phones;
    std::vector<Span> spans;
    int seg;
    std::vector<Want> want;
    // Stands before ms, so a row that needs lengths but no special voice writes {} here first, as
    // the v of 120 ms does.
    Voice voice = {};
    std::vector<int> ms = {};
};

// Short names that keep the tables readable. They are pointers to members and hold no values, so
// Rig::v has to apply them to the globals of one rig.
constexpr Slot F1s = &RuleGlobals::seg_F1_start, F1e = &RuleGlobals::seg_F1_end;
constexpr Slot F2s = &RuleGlobals::seg_F2_start, F2e = &RuleGlobals::seg_F2_end;
constexpr Slot F3s = &RuleGlobals::seg_F3_start, F3e = &RuleGlobals::seg_F3_end;
constexpr Slot F4s = &RuleGlobals::seg_F4_start, F5s = &RuleGlobals::seg_F5_start;
constexpr Slot AV = &RuleGlobals::con_AV, AF = &RuleGlobals::fric_AF, AB = &RuleGlobals::fric_AB;
constexpr Slot A3F = &RuleGlobals::fric_A3F, A4F = &RuleGlobals::fric_A4F,
               A5F = &RuleGlobals::fric_A5F;
constexpr Slot BAF = &RuleGlobals::burst_AF, BAB = &RuleGlobals::burst_AB,
               BA2 = &RuleGlobals::burst_A2F, BA3 = &RuleGlobals::burst_A3F,
               BA4 = &RuleGlobals::burst_A4F, BA5 = &RuleGlobals::burst_A5F;
constexpr Slot AH = &RuleGlobals::aspiration_amp, TL = &RuleGlobals::seg_TL,
               SAH = &RuleGlobals::seg_AH;
constexpr Slot FNP = &RuleGlobals::seg_FNP, FNZ = &RuleGlobals::seg_FNZ, B1 = &RuleGlobals::seg_B1,
               B2 = &RuleGlobals::seg_B2, B3 = &RuleGlobals::seg_B3, OQ = &RuleGlobals::seg_OQ;
// nasal_flag and con_AV are checked apart because one does not settle the other: n between vowels
// leaves the flag at 1 with AV 0, while m before a pause leaves the flag at 1 with AV 43.
constexpr Slot NOAV = &RuleGlobals::nasal_flag, NOISE = &RuleGlobals::noise_flag,
               FADE = &RuleGlobals::partial_devoicing;

// Works as checkLocus does, with the voice passed on to the chart as well. All the listed slots
// are read after a single call of the procedure, so they belong to one and the same result.
void checkValues(const ValueCase &c) {
    Rig r;
    ASSERT_TRUE(r.chart(c.phones, c.spans, c.seg, c.ms, c.voice)) << c.what << r.error;
    c.proc(r.rx);
    // The values are compared one by one and do not stop at the first that differs. The index in
    // the message counts from 0 within the row's want list.
    for (size_t i = 0; i < c.want.size(); i++)
        EXPECT_EQ(r.v(c.want[i].slot), c.want[i].value) << c.what << ", value " << i;
}

}  // namespace

// The rows with a lone phone fix the defaults, 1000, 1000, 2200, 2250 for labials and 1500, 1500,
// 2550, 2550 for alveolars, and the others are best read as departures from them. Between two u
// the b changes only its F2 start, to 850; between two i the p moves F2 at both edges and F3 at
// its end.
TEST(EnglishConsonantValues, LabialAndAlveolarLoci) {
    // No spans at all: chart then puts the phones in one word, one syllable and one phrase, so
    // these rows count as "inside the syllable".
    const std::vector<Span> w = {};
    // Some rows come in pairs that differ only in their spans, to hold a rule to its syllable. "p
    // x0 l" in one syllable ends at 850 and 2400; with l in the next syllable the same phones keep
    // 1000 and 2250. A change to such a rule should be tried against both rows of its pair.
    const LocusCase cases[] = {
        {"labial alone: its defaults", eng_lab_Fv, "p", w, 0, {1000, 1000, 2200, 2250}},
        {"labial between back vowels", eng_lab_Fv, "u1 b u1", w, 1, {850, 1000, 2200, 2250}},
        {"labial after a high front vowel, before i",
         eng_lab_Fv,
         "i1 p i1",
         w,
         1,
         {1300, 1400, 2200, 2400}},
        {"labial after a mid front vowel, before E",
         eng_lab_Fv,
         "E1 p E1",
         w,
         1,
         {1150, 1250, 2200, 2250}},
        {"labial after A (its own row before the front one)",
         eng_lab_Fv,
         "A1 p",
         w,
         1,
         {1100, 1000, 2200, 2250}},
        {"two labials: straight through", eng_lab_Fv, "p b", w, 0, {1000, -2, 2200, -2}},
        {"the second of two labials", eng_lab_Fv, "p b", w, 1, {-2, 1000, -2, 2250}},
        {"labial before y", eng_lab_Fv, "p y u1", w, 0, {1000, 1500, 2200, 2400}},
        {"labial after r: no F3 start", eng_lab_Fv, "r p", w, 1, {1000, 1000, -2, 2250}},
        {"labial before a syllable's x l (people)",
         eng_lab_Fv,
         "p x0 l",
         w,
         0,
         {1000, 850, 2200, 2400}},
        {"labial before x l across a syllable: not that row",
         eng_lab_Fv,
         "p x0 l",
         {syll(0, 2), syll(2, 3, 0)},
         0,
         {1000, 1000, 2200, 2250}},
        {"labial before a weak x r (perhaps)",
         eng_lab_Fv,
         "p x0 r",
         {syll(0, 3, 0)},
         0,
         {1000, 1000, 2200, 1850}},
        {"labial before a weak c r (for)",
         eng_lab_Fv,
         "f c0 r",
         {syll(0, 3, 0)},
         0,
         {1000, 920, 2200, 1850}},
        {"labial before a stressed c", eng_lab_Fv, "p c1", w, 0, {1000, 920, 2200, 2150}},
        {"alveolar alone", eng_alv_Fv, "t", w, 0, {1500, 1500, 2550, 2550}},
        {"alveolar after i, before i", eng_alv_Fv, "i1 t i1", w, 1, {1800, 1750, 2650, 2750}},
        {"alveolar after I before R", eng_alv_Fv, "I1 t R0", w, 1, {1700, 1500, 2550, 2450}},
        {"alveolar after e before I", eng_alv_Fv, "e1 t I1", w, 1, {1600, 1650, 2650, 2550}},
        {"alveolar after A before i: no F2 at either edge",
         eng_alv_Fv,
         "A1 t i1",
         w,
         1,
         {-2, 1750, 2550, 2750}},
        {"alveolar after A before x: F2 end cleared by the start row",
         eng_alv_Fv,
         "A1 t x0",
         w,
         1,
         {1500, 1500, 2550, 2550}},
        {"alveolar after the offglide y (bite)",
         eng_alv_Fv,
         "a1 y~ t",
         w,
         2,
         {1800, 1500, 2500, 2550}},
        {"alveolar after an alveolar and before one", eng_alv_Fv, "s t s", w, 1, {-2, -2, -2, -2}},
        {"alveolar after an interdental", eng_alv_Fv, "T s", w, 1, {-2, 1500, -2, 2550}},
        {"alveolar nasal after a velar keeps its start",
         eng_alv_Fv,
         "k n",
         w,
         1,
         {1500, 1500, 2550, 2550}},
        {"alveolar nasal before t: only F2 gives way",
         eng_alv_Fv,
         "n t",
         w,
         0,
         {1500, -2, 2550, 2550}},
        {"alveolar after a dark l", eng_alv_Fv, "l t", w, 1, {1100, 1500, 2650, 2550}},
        {"alveolar before r inside the syllable",
         eng_alv_Fv,
         "t r",
         w,
         0,
         {1500, 1500, 2550, 2050}},
        {"alveolar before r of the next syllable",
         eng_alv_Fv,
         "t r",
         {syll(0, 1), syll(1, 2)},
         0,
         {1500, 1500, 2550, 2250}},
        {"alveolar before H (tub)", eng_alv_Fv, "t H1", w, 0, {1500, 1700, 2550, 2650}},
        {"alveolar before H after a back vowel: no row",
         eng_alv_Fv,
         "u1 t H1",
         w,
         1,
         {1500, 1500, 2550, 2550}},
    };
    for (const LocusCase &c : cases) checkLocus(c);
}

// The palatal after t shows how narrow a row can be: before a vowel both start edges give way
// (-2), while before l, or with nothing after it, they keep the defaults 1700 and 2400. The
// velar's undisturbed values, 1650 and 2300, can be read at the edges that have no neighbour.
TEST(EnglishConsonantValues, InterdentalPalatalVelarLoci) {
    const std::vector<Span> w = {};
    // After x the velar takes its F2 start from its end, so the end has to be settled first.
    // Before w the end is 1000 and the start becomes 1000 + 200 = 1200; with no next phone the end
    // of 1650 is used as the start; before y the end is too high and the start stays at 1650.
    const LocusCase cases[] = {
        {"interdental after u, before i", eng_intd_Fv, "u1 T i1", w, 1, {1150, 1850, 2600, 2600}},
        {"interdental after H (mother), before r",
         eng_intd_Fv,
         "H1 D r",
         w,
         1,
         {1350, 1450, 2600, 2500}},
        {"interdental after E before X", eng_intd_Fv, "E1 T X0", w, 1, {1600, 1350, 2600, 2600}},
        {"interdental next to an alveolar, either side",
         eng_intd_Fv,
         "n T s",
         w,
         1,
         {-2, -2, -2, -2}},
        {"palatal after y", eng_pal_Fv, "y S", w, 1, {1950, 1700, 2400, 2400}},
        {"palatal after t, before a vowel (the affricate)",
         eng_pal_Fv,
         "t S a1",
         w,
         1,
         {-2, 1700, -2, 2400}},
        {"palatal after t before l: kept", eng_pal_Fv, "t S l", w, 1, {1700, 1700, 2400, 2400}},
        {"palatal after t at the end: kept", eng_pal_Fv, "t S", w, 1, {1700, 1700, 2400, 2400}},
        {"palatal after w", eng_pal_Fv, "w S", w, 1, {1450, 1700, 2300, 2400}},
        {"palatal after e, before I", eng_pal_Fv, "e1 S I1", w, 1, {1900, 1850, 2400, 2600}},
        {"palatal after A, before E", eng_pal_Fv, "A1 S E1", w, 1, {1800, 1750, 2400, 2500}},
        {"velar after i, before i", eng_vel_Fv, "i1 k i1", w, 1, {2200, 2150, 2700, 2500}},
        {"velar after I before u", eng_vel_Fv, "I1 k u1", w, 1, {1850, 1200, 2500, 2100}},
        {"velar after o, before c", eng_vel_Fv, "o1 g c1", w, 1, {950, 1350, 2200, 2300}},
        {"velar after U, before o l of its syllable",
         eng_vel_Fv,
         "U1 k o1 l",
         w,
         1,
         {1150, 1200, 2300, 2300}},
        {"velar before o, its l in the next syllable",
         eng_vel_Fv,
         "k o1 l",
         {syll(0, 2), syll(2, 3)},
         0,
         {1450, 1400, 2300, 2300}},
        {"velar after w and before w", eng_vel_Fv, "w k w", w, 1, {1000, 1000, -2, -2}},
        {"two velars", eng_vel_Fv, "k g", w, 0, {1650, -2, 2300, -2}},
        {"velar before s", eng_vel_Fv, "k s", w, 0, {1650, 2100, 2300, 2500}},
        {"velar before a syllable's x l (tickle)",
         eng_vel_Fv,
         "k x0 l",
         w,
         0,
         {1650, 1350, 2300, -2}},
        {"velar after x: its start from its end (1000 + 200)",
         eng_vel_Fv,
         "x0 k w",
         w,
         1,
         {1200, 1000, 2300, -2}},
        {"velar after x: an end of 1650 is taken",
         eng_vel_Fv,
         "x0 k",
         w,
         1,
         {1650, 1650, 2300, 2300}},
        {"velar after x: an end of 2150 leaves the start",
         eng_vel_Fv,
         "x0 k y",
         w,
         1,
         {1650, 2100, 2300, 2500}},
        {"velar after o before X: raised start",
         eng_vel_Fv,
         "o1 k X0",
         w,
         1,
         {1150, 1850, 2200, 2400}},
        {"velar before X of the next syllable: not raised",
         eng_vel_Fv,
         "o1 k X0",
         {syll(0, 2), syll(2, 3)},
         1,
         {950, 1850, 2200, 2400}},
        {"velar nasal after E: raised by 100", eng_vel_Fv, "E1 G", w, 1, {2000, 1650, 2600, 2300}},
        {"velar before H after b", eng_vel_Fv, "b g H1", w, 1, {1650, 1550, 2300, 2200}},
    };
    for (const LocusCase &c : cases) checkLocus(c);
}

TEST(EnglishConsonantValues, ApproximantLoci) {
    const std::vector<Span> w = {};
    // Puts the first phone in a syllable of its own, so that segment 1 opens the second one. The r
    // after i shows the difference: inside the syllable it starts at 1400 and 1650, opening the
    // next it starts at 1500 and 1850.
    const std::vector<Span> two = {syll(0, 1), syll(1, 3)};
    // Length matters in the two rows with a 40 ms l. After i and before u the edges 950 and 800
    // merge into their mean, (950 + 800) / 2 = 875, at both ends. After another l the start is -2,
    // a marker and not a frequency, so no mean is taken and the end stays at 950.
    const LocusCase cases[] = {
        {"r alone", eng_ret_Fv, "r", w, 0, {1200, 1200, 1650, 1600}},
        {"r after i inside the syllable: F3 keeps 1650",
         eng_ret_Fv,
         "i1 r",
         w,
         1,
         {1400, 1200, 1650, 1600}},
        {"r after E inside the syllable", eng_ret_Fv, "E1 r", w, 1, {1300, 1200, 1850, 1600}},
        {"r after A inside the syllable", eng_ret_Fv, "A1 r", w, 1, {1200, 1200, 1850, 1600}},
        {"r after i opening a syllable", eng_ret_Fv, "i1 r a1", two, 1, {1500, 1200, 1850, 1600}},
        {"r after I opening a syllable", eng_ret_Fv, "I1 r a1", two, 1, {1200, 1200, 1850, 1600}},
        {"r after R: no start", eng_ret_Fv, "R1 r", w, 1, {-2, 1200, -2, 1600}},
        {"r after t, before c", eng_ret_Fv, "t r c1", w, 1, {1300, 1100, 1750, 1500}},
        {"r after p, before u", eng_ret_Fv, "p r u1", w, 1, {1050, 1000, 1650, 1600}},
        {"r before H after d", eng_ret_Fv, "d r H1", w, 1, {1300, 1350, 1750, 1650}},
        {"r before H after b: no row", eng_ret_Fv, "b r H1", w, 1, {1050, 1200, 1650, 1600}},
        {"r before R: no end", eng_ret_Fv, "r R0", w, 0, {1200, -2, 1650, -2}},
        {"r before a stressed i, word-initial: lowered",
         eng_ret_Fv,
         "r i1",
         w,
         0,
         {1100, 1100, 1450, 1450}},
        {"l alone", eng_lat_Fv, "l", w, 0, {800, 800, 3000, 3000}},
        {"l after i: F3 lowered", eng_lat_Fv, "i1 l", w, 1, {950, 800, 2900, 2900}},
        {"l after E", eng_lat_Fv, "E1 l", w, 1, {900, 800, 3000, 3000}},
        {"l after A", eng_lat_Fv, "A1 l", w, 1, {850, 800, 3000, 3000}},
        {"l after o", eng_lat_Fv, "o1 l", w, 1, {700, 800, 2900, 3000}},
        {"l after r inside the syllable", eng_lat_Fv, "r l", w, 1, {1000, 800, 2700, 3000}},
        {"l before m then a vowel", eng_lat_Fv, "l m a1", w, 0, {800, 750, 3000, 2800}},
        {"l before m then i: not that row", eng_lat_Fv, "l m i1", w, 0, {800, 800, 3000, 3000}},
        {"l before a front vowel", eng_lat_Fv, "l E1", w, 0, {800, 950, 3000, 3000}},
        {"short l: one target",
         eng_lat_Fv,
         "i1 l u1",
         w,
         1,
         {875, 875, 2900, 2900},
         {100, 40, 100}},
        {"short l after l: a -2 leaves F2 alone",
         eng_lat_Fv,
         "l l E1",
         w,
         1,
         {-2, 950, -2, 3000},
         {100, 40, 100}},
        {"w alone", eng_bilab_Fv, "w", w, 0, {700, 600, 2200, 2200}},
        {"w after r", eng_bilab_Fv, "r w", w, 1, {700, 600, 1900, 2200}},
        {"w after k before i (quick)", eng_bilab_Fv, "k w I1", w, 1, {800, 750, 2200, 2200}},
        {"w after k before t", eng_bilab_Fv, "k w t", w, 1, {1050, 1050, 2200, 2200}},
        {"w after k opening its syllable: the kw rows do not apply",
         eng_bilab_Fv,
         "k w I1",
         two,
         1,
         {700, 750, 2200, 2200}},
        {"w in a weak syllable: steady at the mean plus 50",
         eng_bilab_Fv,
         "f w E1",
         {syll(0, 3, 0)},
         1,
         {725, -1, 2250, -1}},
        {"w before n", eng_bilab_Fv, "a1 w n", w, 1, {700, 800, 2200, 2200}},
        {"y alone", eng_high_pal_Fv, "y", w, 0, {2050, 2050, 2800, 2800}},
        {"y after a vowel inside the syllable",
         eng_high_pal_Fv,
         "a1 y",
         w,
         1,
         {2050, 2050, 2400, 2400}},
        {"y after c before a consonant (boy's)",
         eng_high_pal_Fv,
         "c1 y z",
         w,
         1,
         {1900, 1900, 2300, 2400}},
        {"y before u after a consonant: steady",
         eng_high_pal_Fv,
         "k y u1",
         w,
         1,
         {2000, -1, 2700, -1}},
        {"y in a weak syllable before a consonant",
         eng_high_pal_Fv,
         "y t",
         {syll(0, 2, 0)},
         0,
         {2050, -1, 2800, -1}},
        {"y after y", eng_high_pal_Fv, "y y", w, 1, {-2, 2050, -2, 2800}},
        {"y before i: raised", eng_high_pal_Fv, "y i1", w, 0, {2175, -1, 2850, -1}},
    };
    for (const LocusCase &c : cases) checkLocus(c);
}

TEST(EnglishConsonantValues, AlveolarHigherFormantsAndNoise) {
    const std::vector<Span> w = {};
    // Fields left out keep their defaults: f3 and f4 are male at 11025 with three and four
    // formants, at8k is male with three at 8000, and female8k is female with four at 8000.
    const Voice f3{0, 3}, f4{0, 4}, at8k{0, 3, 8000}, female8k{1, 4, 8000};
    // The number of formants decides where the noise goes: the burst of d is 55 at A4F with four
    // formants and 57 at A5F with five. The zeros in the rows are part of the check, as they show
    // that the neighbouring slots got none of it. With three formants F3 itself is raised, to 3400
    // for t.
    const ValueCase cases[] = {
        {"t with 5 formants: F4, F5 and the burst at A5F",
         eng_alv_Fv,
         "t a1",
         w,
         0,
         {{F4s, 4000}, {F5s, 4300}, {BA5, 50}, {BA4, 0}}},
        {"t before r: lower F4 and F5", eng_alv_Fv, "t r", w, 0, {{F4s, 3300}, {F5s, 3800}}},
        {"t with 3 formants", eng_alv_Fv, "t a1", w, 0, {{F3s, 3400}, {BA3, 50}}, f3},
        {"d with 4 formants: 55 at A4F",
         eng_alv_Fv,
         "d a1",
         w,
         0,
         {{BA4, 55}, {BA3, 0}, {BA5, 0}},
         f4},
        {"d with 5 formants: 57 at A5F", eng_alv_Fv, "d a1", w, 0, {{BA5, 57}}},
        {"s at 8000 with 3 formants: F3 3800 over its start edge",
         eng_alv_Fv,
         "i1 s",
         w,
         1,
         {{F3s, 3800}, {A3F, 50}},
         at8k},
        {"a female voice at 8000 with 4 formants",
         eng_alv_Fv,
         "s",
         w,
         0,
         {{F4s, 3800}, {F5s, 4000}, {A4F, 50}},
         female8k},
        {"z with 5 formants: also A4F", eng_alv_Fv, "z", w, 0, {{A5F, 50}, {A4F, 50}}},
        {"s with 5 formants: A5F alone", eng_alv_Fv, "s", w, 0, {{A5F, 50}, {A4F, 0}}},
        {"n: no higher formants nor noise",
         eng_alv_Fv,
         "n a1",
         w,
         0,
         {{F4s, 3600}, {A5F, 0}, {BA5, 0}}},
    };
    for (const ValueCase &c : cases) checkValues(c);
}

TEST(EnglishConsonantValues, VoicelessStopsReleaseAndAspiration) {
    const std::vector<Span> w = {};
    // The same span chart would add for three phones. It is written out because the row depends on
    // it: s and p have to share a syllable for the p to lose its aspiration.
    const std::vector<Span> sp = {syll(0, 3)};
    // k is alone in a stressed syllable and y follows in a weak one, so the y is the next phone
    // without being in the syllable of the stop.
    const std::vector<Span> two = {syll(0, 1), syll(1, 2, 0)};
    const Voice female{1};
    // Several rows give the pause a word of its own, word(0, 2) and word(2, 3), so that the stop
    // is the last phone of its word; without them the # would fall inside the word. The p before m
    // is tried with both voices: the burst is 0 for the male one and 0 + 5 = 5 for the female one.
    const ValueCase cases[] = {
        {"p word-initial, stressed, aspirated",
         eng_ph_p,
         "p^1 a1",
         w,
         0,
         {{BAF, 60}, {BAB, 70}, {AH, 49}, {F1s, 300}}},
        {"p after s: no aspiration", eng_ph_p, "s p1 a1", sp, 1, {{BAF, 50}, {AH, 0}}},
        {"p aspirated before r in its syllable", eng_ph_p, "p^1 r a1", w, 0, {{BAF, 55}, {AH, 54}}},
        {"p before m: no burst", eng_ph_p, "a1 p m", w, 1, {{BAF, 0}}},
        {"p before m, female, aspirated and stressed: the 5 dB still added",
         eng_ph_p,
         "p^1 m",
         w,
         0,
         {{BAF, 5}, {AH, 49}},
         female},
        {"p after a front vowel, word-final, before a pause",
         eng_ph_p,
         "i1 p #",
         {word(0, 2), word(2, 3)},
         1,
         {{BAF, 57}}},
        {"t word-initial aspirated before a stressed vowel",
         eng_ph_t,
         "t^1 a1",
         w,
         0,
         {{BAF, 65}, {AH, 47}}},
        {"t after s", eng_ph_t, "s t1 a1", w, 1, {{BAF, 60}, {AH, 0}}},
        {"t unstressed, aspirated", eng_ph_t, "t^0 a0", w, 0, {{BAF, 62}, {AH, 45}}},
        {"t before a pause, aspirated", eng_ph_t, "a1 t^1 #", w, 1, {{BAF, 55}, {AH, 50}}},
        {"t before n: no burst", eng_ph_t, "a1 t n", w, 1, {{BAF, 0}}},
        {"t before r inside its syllable", eng_ph_t, "t1 r a1", w, 0, {{BAF, 60}, {BA3, 60}}},
        {"t before k", eng_ph_t, "t1 k", w, 0, {{BAF, 45}, {BA2, 50}, {BA5, 40}}},
        {"word-final t before D",
         eng_ph_t,
         "a1 t1 D x0",
         {word(0, 2), word(2, 4)},
         1,
         {{BAF, 52}, {BA5, 58}}},
        {"k word-initial before a stressed vowel",
         eng_ph_k,
         "k^1 a1",
         w,
         0,
         {{BAF, 60}, {BA2, 70}, {AH, 45}}},
        {"k before i, aspirated", eng_ph_k, "k^1 i1", w, 0, {{BAF, 67}, {BA3, 60}, {AH, 42}}},
        {"k after s", eng_ph_k, "s k1 a1", w, 1, {{BAF, 60}, {AH, 0}}},
        {"k unstressed before a back vowel, small female head",
         eng_ph_k,
         "k^0 o0",
         {syll(0, 2, 0)},
         0,
         {{BAF, 57}},
         Voice{1, 5, 11025, 0, 20}},
        {"k before w", eng_ph_k, "k w a1", w, 0, {{BAF, 60}, {BA2, 70}}},
        {"k after r: F1 from 400", eng_ph_k, "a1 r k", w, 2, {{F1s, 400}}},
        {"k after i before a pause: released, aspirated",
         eng_ph_k,
         "i1 k^1 #",
         {syll(0, 2), syll(2, 3), word(0, 2), word(2, 3)},
         1,
         {{BAF, 55}, {BA3, 60}, {AH, 45}}},
        {"k before g: no burst", eng_ph_k, "k g", w, 0, {{BAF, 0}}},
        {"k aspirated in a weak final syllable after a weak one",
         eng_ph_k,
         "a0 k^0 #",
         {syll(0, 1, 0), syll(1, 3, 0)},
         1,
         {{AH, 45}}},
        {"k across a syllable before y: release 40", eng_ph_k, "k^1 y", two, 0, {{AH, 40}}},
    };
    for (const ValueCase &c : cases) checkValues(c);
}

TEST(EnglishConsonantValues, VoicedStopsAndFlap) {
    const std::vector<Span> w = {};
    // The word spans alone can change a burst: d between two vowels gives 53 inside one word and
    // 55 when the word ends after it. The b before two weak syllables needs both of them spelled
    // out with stress 0, and then has the same burst, 43, as the b before a pause.
    const ValueCase cases[] = {
        // The voice bar: 20 after a vowel, 35 after a nasal, none after a
        // fricative or a voiceless stop.
        {"b after a vowel",
         eng_ph_b,
         "a1 b a1",
         w,
         1,
         {{F1s, 200}, {BAF, 56}, {BAB, 70}, {AV, 20}, {TL, 35}}},
        {"b after d", eng_ph_b, "a1 d b a1", w, 2, {{AV, 20}}},
        {"b after t", eng_ph_b, "a1 t b a1", w, 2, {{AV, 0}}},
        {"b after a pause: none", eng_ph_b, "# b a1", w, 1, {{AV, 0}}},
        {"b after m: voice bar 35", eng_ph_b, "m b a1", w, 1, {{AV, 35}, {TL, 35}}},
        {"b after s: none", eng_ph_b, "s b a1", w, 1, {{AV, 0}, {TL, 0}}},
        {"b at the start: voice bar 20", eng_ph_b, "b a1", w, 0, {{AV, 20}, {TL, 35}}},
        {"b before a pause: weak burst and a voiced release",
         eng_ph_b,
         "a1 b #",
         w,
         1,
         {{BAF, 43}, {AH, 44}, {&RuleGlobals::release_AV, 40}}},
        {"b before m: no burst", eng_ph_b, "a1 b m", w, 1, {{BAF, 0}}},
        {"b before two weak syllables",
         eng_ph_b,
         "a1 b x0 l x0",
         {syll(0, 2), syll(2, 4, 0), syll(4, 5, 0)},
         1,
         {{BAF, 43}}},
        {"d after a vowel, stressed", eng_ph_d, "a1 d a1", {word(0, 3)}, 1, {{BAF, 53}, {AV, 20}}},
        {"d word-final before a vowel",
         eng_ph_d,
         "a1 d a1",
         {word(0, 2), word(2, 3)},
         1,
         {{BAF, 55}}},
        {"d before t: none", eng_ph_d, "a1 d t", w, 1, {{BAF, 0}}},
        {"d after n before k: none (sonorant before? n is not)",
         eng_ph_d,
         "n d k",
         w,
         1,
         {{BAF, 52}, {BA2, 60}}},
        {"d after n", eng_ph_d, "n d a1", w, 1, {{BAF, 55}, {AV, 35}}},
        {"d before a pause after l",
         eng_ph_d,
         "l d #",
         {word(0, 2), word(2, 3)},
         1,
         {{BAF, 52}, {&RuleGlobals::release_AV, 25}, {AH, 40}}},
        {"g before r in its syllable", eng_ph_g, "g r a1", w, 0, {{BAF, 60}, {BA2, 62}, {AV, 20}}},
        {"g before a vowel in its syllable", eng_ph_g, "g a1", w, 0, {{BAF, 62}, {BA2, 70}}},
        {"g before i", eng_ph_g, "g i1", w, 0, {{BAF, 62}, {BA2, 65}}},
        {"g before a pause: voiced release",
         eng_ph_g,
         "a1 g #",
         w,
         1,
         {{BAF, 55}, {BA2, 65}, {AH, 35}}},
        {"g after f: no voice bar", eng_ph_g, "f g a1", w, 1, {{AV, 0}}},
        {"flap", eng_ph_F, "a1 F x0", w, 1, {{AV, 35}, {TL, 35}, {BAF, 48}, {F1s, 300}}},
    };
    for (const ValueCase &c : cases) checkValues(c);
}

TEST(EnglishConsonantValues, TheVoiceBarAfterAVowelIsEnglish) {
    // Under Chinese a stop after a vowel keeps a silent closure.
    Rig r;
    // The same phones as the first row of the voiced stops, where English gives a voice bar of 20
    // and a tilt of 35. Only the language differs, so the zeros below can be put down to it.
    ASSERT_TRUE(r.chart("a1 b a1", {}, 1));
    // Has to come between chart and the call: chart sets the language to English, and the
    // procedure reads it when it runs.
    r.shortVar(r.g().current_language, r.g().lang_chinese.sval);
    eng_ph_b(r.rx);
    EXPECT_EQ(r.v(AV), 0);
    EXPECT_EQ(r.v(TL), 0);
}

TEST(EnglishConsonantValues, Fricatives) {
    const std::vector<Span> w = {};
    const Voice female{1};
    const Voice f3{0, 3};
    // Before a pause the frication mostly drops by 3: T goes from 60 to 57 and its burst from 64
    // to 61, s from 65 to 62, v from 60 to 57. The rows beside these hold the exceptions: f drops
    // for the male voice but stays at 55 for the female one, s after t falls to 60, and S ends at
    // 56 after a front vowel but 53 after a back one.
    const ValueCase cases[] = {
        {"f",
         eng_ph_f,
         "a1 f a1",
         w,
         1,
         {{AF, 55}, {AB, 65}, {&RuleGlobals::fric_A1F, 55}, {F1s, 400}}},
        {"f before a pause, male", eng_ph_f, "a1 f #", w, 1, {{AF, 52}}},
        {"f before a pause, female", eng_ph_f, "a1 f #", w, 1, {{AF, 55}}, female},
        {"T", eng_ph_T, "a1 T a1", w, 1, {{AF, 60}, {AB, 60}, {BAF, 64}, {BAB, 60}}},
        {"T before a pause", eng_ph_T, "a1 T #", w, 1, {{AF, 57}, {BAF, 61}}},
        {"s: its noise shaped", eng_ph_s, "a1 s a1", w, 1, {{AF, 65}, {NOISE, 1}}},
        {"s before a pause after t", eng_ph_s, "t s #", w, 1, {{AF, 60}}},
        {"s before a pause after a vowel", eng_ph_s, "a1 s #", w, 1, {{AF, 62}}},
        {"S between vowels",
         eng_ph_S,
         "a1 S a1",
         w,
         1,
         {{AF, 58}, {A3F, 62}, {A4F, 59}, {NOISE, 0}}},
        {"S with 3 formants", eng_ph_S, "a1 S a1", w, 1, {{&RuleGlobals::fric_A2F, 59}}, f3},
        {"S of t S: shaped", eng_ph_S, "t S a1", w, 1, {{NOISE, 1}}},
        {"S of t S opening a syllable: not shaped",
         eng_ph_S,
         "t S a1",
         {syll(0, 1), syll(1, 3)},
         1,
         {{NOISE, 0}}},
        {"S before a pause after a front vowel", eng_ph_S, "i1 S #", w, 1, {{AF, 56}}},
        {"S before a pause after a back vowel", eng_ph_S, "u1 S #", w, 1, {{AF, 53}}},
        {"v between vowels, 120 ms: voicing 40 ms before its end",
         eng_ph_v,
         "a1 v a1",
         w,
         1,
         {{AF, 60}, {AV, 30}, {B2, 95}, {B3, 125}},
         {},
         {100, 120, 100}},
        {"v before a pause: fade-out and aspiration",
         eng_ph_v,
         "a1 v #",
         w,
         1,
         {{AF, 57}, {FADE, 1}, {AH, 30}}},
        {"D word-final",
         eng_ph_D,
         "a1 D",
         {word(0, 2)},
         1,
         {{AF, 48}, {AB, 70}, {AV, 35}, {F5s, 4240}}},
        {"D inside the word, the voice's tilt",
         eng_ph_D,
         "a1 D x0",
         w,
         1,
         {{AF, 52}, {TL, 7}},
         Voice{0, 5, 11025, 7}},
        {"z between vowels", eng_ph_z, "a1 z a1", w, 1, {{AF, 65}, {AV, 37}}},
        {"z word-final before a vowel",
         eng_ph_z,
         "a1 z a1",
         {word(0, 2), word(2, 3)},
         1,
         {{AV, 30}}},
        {"z word-final before a consonant",
         eng_ph_z,
         "a1 z t",
         {word(0, 2), word(2, 3)},
         1,
         {{AV, 0}}},
        {"z after t", eng_ph_z, "t z", w, 1, {{AV, 0}}},
        {"z after n before a pause", eng_ph_z, "n z #", w, 1, {{AV, 0}, {AF, 62}, {FADE, 1}}},
        {"Z between vowels", eng_ph_Z, "a1 Z a1", w, 1, {{AF, 57}, {AV, 0}, {A3F, 62}, {A4F, 59}}},
        {"Z, female", eng_ph_Z, "a1 Z a1", w, 1, {{A4F, 68}}, female},
        {"Z of d Z: shaped", eng_ph_Z, "d Z a1", w, 1, {{NOISE, 1}}},
        {"Z of d Z before r: quieter instead", eng_ph_Z, "d Z r", w, 1, {{AF, 50}, {NOISE, 0}}},
    };
    for (const ValueCase &c : cases) checkValues(c);
}

TEST(EnglishConsonantValues, VoicingPointOfVoicedFricatives) {
    // A table type of its own, because the expected value is a double and each row needs its
    // lengths. The segment is number 1 in each row, so it starts at the first length, 100 ms, and
    // the wanted times are counted from the chart's start.
    struct Case {
        const char *what;
        Proc proc;
        const char *phones;
        std::vector<int> ms;
        double want;  // ms from the chart's start; 0: none
    } cases[] = {
        {"v of 80 ms: its middle", eng_ph_v, "a1 v a1", {100, 80, 100}, 140},
        {"v of 81 ms between sonorants: 40 before its end",
         eng_ph_v,
         "a1 v a1",
         {100, 81, 100},
         141},
        {"v of 120 ms after a sonorant, before a stop: 40 from its start",
         eng_ph_v,
         "a1 v t",
         {100, 120, 100},
         140},
        {"v of 120 ms between stops: none", eng_ph_v, "t v t", {100, 120, 100}, 0},
        {"z of 100 ms after a vowel before t: its middle",
         eng_ph_z,
         "a1 z t",
         {100, 100, 100},
         150},
        {"z of 100 ms after n before a pause", eng_ph_z, "n z #", {100, 100, 100}, 170},
        {"z of 100 ms after v before a pause", eng_ph_z, "v z #", {100, 100, 100}, 150},
        {"z of 100 ms after a vowel before a vowel", eng_ph_z, "a1 z a1", {100, 100, 100}, 160},
        {"Z of 100 ms after n", eng_ph_Z, "n Z t", {100, 100, 100}, 140},
    };
    for (const Case &c : cases) {
        Rig r;
        // Empty spans put the pause rows in one word and one syllable as well, so these times come
        // from the neighbouring phones and the length and not from a word's end.
        ASSERT_TRUE(r.chart(c.phones, {}, 1, c.ms)) << c.what << r.error;
        c.proc(r.rx);
        // num picks the member that matches the kind of the variable. The short member that Rig::v
        // reads would not give the time, which is held as a double. Where no point was set, the 0
        // written by chart is still there.
        EXPECT_DOUBLE_EQ(engcon::num(r.g().voicing_end_time), c.want) << c.what;
    }
}

TEST(EnglishConsonantValues, NasalsLiquidsGlidesGlottalStop) {
    const std::vector<Span> w = {};
    const Voice female{1};
    // Before a pause the m has three linked amplitudes that move together: after a1 they are 43,
    // 41 and 45, and after E1 each is 3 higher, 46, 44 and 48. The glottal stop is tried at a
    // phrase start and inside a phrase; in the second case the -1 values show that its formant
    // edges keep their defaults.
    const ValueCase cases[] = {
        {"m after a vowel before a pause",
         eng_ph_m,
         "a1 m #",
         w,
         1,
         {{F1s, 200}, {AV, 43}, {NOAV, 1}, {&RuleGlobals::release_AV, 41}, {AH, 45}}},
        {"m after E before a pause",
         eng_ph_m,
         "E1 m #",
         w,
         1,
         {{AV, 46}, {&RuleGlobals::release_AV, 44}, {AH, 48}}},
        {"m between vowels",
         eng_ph_m,
         "a1 m a1",
         w,
         1,
         {{F1s, 300}, {AV, 52}, {NOAV, 0}, {FNZ, 350}}},
        {"m before a voiceless stop", eng_ph_m, "a1 m p", w, 1, {{AV, 48}}},
        {"m before i", eng_ph_m, "m i1", w, 0, {{F1s, 250}, {AV, 52}}},
        {"m, female: pole and zero up",
         eng_ph_m,
         "a1 m a1",
         w,
         1,
         {{FNP, 250}, {FNZ, 450}},
         female},
        {"n between vowels: the vowel's voicing runs on",
         eng_ph_n,
         "a1 n a1",
         w,
         1,
         {{NOAV, 1}, {AV, 0}, {F1s, 200}}},
        {"n before a pause",
         eng_ph_n,
         "a1 n1 #",
         w,
         1,
         {{AV, 43}, {&RuleGlobals::release_AV, 41}, {AH, 39}}},
        {"n after s", eng_ph_n, "s n a1", w, 1, {{AV, 49}}},
        {"n before d then a vowel", eng_ph_n, "a1 n d a1", w, 1, {{NOAV, 1}}},
        {"n unstressed before t", eng_ph_n, "a1 n0 t", w, 1, {{AV, 43}}},
        {"n after i before a vowel", eng_ph_n, "i1 n a1", w, 1, {{F1s, 250}}},
        {"G after a vowel before k", eng_ph_G, "a1 G k", w, 1, {{AV, 44}, {F1s, 250}, {F5s, 4400}}},
        {"G before a pause", eng_ph_G, "a1 G #", w, 1, {{AV, 44}, {AH, 42}, {F1s, 300}}},
        {"G between vowels", eng_ph_G, "a1 G a1", w, 1, {{AV, 49}}},
        {"l", eng_ph_l, "a1 l a1", w, 1, {{AV, 50}, {F1s, 300}}},
        {"l opening its word", eng_ph_l, "l a1", w, 0, {{F3s, 3000}}},
        {"r between vowels: the vowels' voicing runs on",
         eng_ph_r,
         "a1 r a1",
         w,
         1,
         {{NOAV, 1}, {F1s, 400}, {B3, 120}}},
        {"r after t", eng_ph_r, "t r a1", w, 1, {{AV, 50}, {F1s, 300}}},
        {"r opening a phrase", eng_ph_r, "r a1", w, 0, {{AV, 52}, {F1s, 300}}},
        {"w", eng_ph_w, "a1 w a1", w, 1, {{AV, 50}}},
        {"y", eng_ph_y, "a1 y a1", w, 1, {{AV, 53}, {B2, 250}, {B3, 500}}},
        {"glottal stop opening a phrase", eng_glot_stop, "? a1", w, 0, {{F1s, 450}, {F2e, 1650}}},
        {"glottal stop inside a phrase: open quotient only",
         eng_glot_stop,
         "a1 ? a1",
         w,
         1,
         {{F1s, -1}, {F2e, -1}}},
    };
    for (const ValueCase &c : cases) checkValues(c);
}

TEST(EnglishConsonantValues, NasalBandwidthsOfAFemaleVoice) {
    // ng with B1 300 and B2 200.
    Rig r;
    // The empty list of lengths is there only to reach the voice, the last argument.
    ASSERT_TRUE(r.chart("a1 G a1", {}, 1, {}, Voice{1}));
    // The bandwidths are set after chart, which runs the word's default pass and could otherwise
    // replace them. Chosen values keep the results below independent of the defaults for B1 and
    // B2.
    r.shortVar(r.g().word_B1, 300);
    r.shortVar(r.g().word_B2, 200);
    eng_ph_G(r.rx);
    // The two move in opposite directions, B1 from 300 down to 270 and B2 from 200 up to 300, so
    // exchanging them would show. word_B3 is not set here, so the 240 below holds with whatever
    // chart left in it.
    EXPECT_EQ(r.v(B1), 270);
    EXPECT_EQ(r.v(B2), 300);
    EXPECT_EQ(r.v(B3), 240);
    EXPECT_EQ(r.v(FNP), 250);
    // The female zero differs between the nasals, 500 here against 450 for m in the table above,
    // while the pole is 250 for both.
    EXPECT_EQ(r.v(FNZ), 500);
}

TEST(EnglishConsonantValues, GlottalStopOpenQuotient) {
    Rig r;
    ASSERT_TRUE(r.chart("a1 ? a1", {}, 1));
    // Written after chart so that it is the value in force, and not a multiple of 3, so that the
    // division leaves a fraction: 85 / 3 = 28.33, stored as 28.
    r.shortVar(r.g().word_OQ, 85);
    eng_glot_stop(r.rx);
    EXPECT_EQ(r.v(OQ), 28);
}

TEST(EnglishConsonantValues, AspirationBeforeH) {
    // The phone after P is marked after h; P is the end of the segment
    // before it.
    struct Case {
        const char *what;
        const char *phones;
        // Goes into word_TL after chart and replaces the tilt chart took from the voice, so a tilt
        // given inside Voice would have no effect in this table.
        int tilt;
        Voice voice;
        int want;
    } cases[] = {
        {"before a stressed back vowel, tilt 25", "s u1", 25, {}, 43},
        {"the same, female", "s u1", 25, Voice{1}, 41},
        {"before a front vowel", "s E1", 0, {}, 42},
        {"before a low vowel", "s a1", 0, {}, 40},
        {"before H", "s H1", 0, {}, 39},
        {"before y", "s y1", 0, {}, 40},
        {"before an unstressed vowel", "s x0", 0, {}, 43},
    };
    // The segment is number 0, the s, and the phone whose kind decides the amplitude is the one
    // after it. Comparing the first two rows gives the effect of the voice alone: 43 for the male
    // one and 41 for the female one with the same phones and tilt.
    for (const Case &c : cases) {
        Rig r;
        ASSERT_TRUE(r.chart(c.phones, {}, 0, {}, c.voice)) << c.what;
        r.shortVar(r.g().word_TL, c.tilt);
        // Sync 1 is both the end of the s and the start of the next phone. The procedure takes it
        // by pointer, so it is wrapped in a variable of its own first.
        VarStruct at = r.P(r.at[1]);
        do_eng_h_amps(r.rx, &at);
        EXPECT_EQ(r.v(AH), c.want) << c.what;
    }
}

TEST(EnglishConsonantValues, DispatcherCallsEachConsonantsOwnProcedure) {
    // Between two vowels each consonant shows its own first formant and
    // source; a phone that is none of the 23 keeps the defaults.
    struct Case {
        // The name goes into the phone string bare, without marks, so each consonant is valued
        // with neither aspiration nor a written stress. That is why p shows a burst of 50 here and
        // 60 in its stressed, aspirated row.
        const char *name;
        int f1;
        // The slot that best shows the source of that consonant: burst for stops and the flap,
        // frication for fricatives, and voicing or the flag for the others. p and t share an F1 of
        // 300 and are told apart by it, 50 against 57.
        Slot source;
        int value;
    } cases[] = {
        {"p", 300, BAF, 50}, {"t", 300, BAF, 57}, {"k", 400, BAF, 60}, {"b", 200, BAF, 56},
        {"d", 200, BAF, 53}, {"g", 300, BAF, 62}, {"F", 300, BAF, 48}, {"f", 400, AF, 55},
        {"v", 300, AF, 60},  {"T", 400, AF, 60},  {"D", 400, AF, 52},  {"s", 300, AF, 65},
        {"z", 300, AF, 65},  {"S", 300, AF, 58},  {"Z", 300, AF, 57},  {"m", 300, AV, 52},
        {"n", 200, NOAV, 1}, {"G", 250, AV, 49},  {"l", 300, AV, 50},  {"r", 400, NOAV, 1},
        {"w", 290, AV, 50},  {"y", 400, AV, 53},  {"h", -1, AV, 0},
    };
    for (const Case &c : cases) {
        Rig r;
        std::string phones = std::string("a1 ") + c.name + " a1";
        ASSERT_TRUE(r.chart(phones, {}, 1)) << c.name << r.error;
        // The call goes through the dispatcher and not to a procedure by name, and has to return 0
        // even for h, which has no procedure here. The default voice has tilt 0, so the amplitudes
        // are the same as those of the direct calls.
        EXPECT_EQ(eng_con_vals(r.rx), 0) << c.name;
        EXPECT_EQ(r.v(F1s), c.f1) << c.name;
        EXPECT_EQ(r.v(c.source), c.value) << c.name;
    }
    // The glottal stop inside a phrase: a third of the voice's open
    // quotient, no formants.
    {
        Rig r;
        ASSERT_TRUE(r.chart("a1 ? a1", {}, 1));
        eng_con_vals(r.rx);
        EXPECT_EQ(r.v(F1s), -1);
        // Worked out from the voice's own value and not written as a number, so it follows a
        // change of the default open quotient. The division is between integers and drops any
        // fraction.
        EXPECT_EQ(r.v(OQ), r.g().word_OQ.sval / 3);
    }
    // The default segment: F4 and F5 of the voice, the nasal pole and zero
    // cancelling.
    Rig r;
    ASSERT_TRUE(r.chart("a1 h a1", {}, 1));
    eng_con_vals(r.rx);
    // With no procedure run for h, the four edges still hold the -1 they were given as segment
    // defaults.
    EXPECT_EQ(r.formants(), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(r.v(FNP), 200);
    EXPECT_EQ(r.v(FNZ), 200);
}

TEST(EnglishConsonantValues, TiltCorrectionOnlyWithNoiseAndTilt) {
    // s with tilt 0 keeps 65; with a tilt its frication is lowered; an m
    // (no frication, no aspiration) is never touched.
    Rig a;
    // The base for the comparison that follows: the same phones and the same voice, with the
    // default tilt of 0.
    ASSERT_TRUE(a.chart("a1 s a1", {}, 1));
    eng_con_vals(a.rx);
    EXPECT_EQ(a.v(AF), 65);
    Rig b;
    // The fourth value is the tilt, 20; the three before it repeat the defaults, so the tilt is
    // the only difference from the first rig.
    ASSERT_TRUE(b.chart("a1 s a1", {}, 1, {}, Voice{0, 5, 11025, 20}));
    eng_con_vals(b.rx);
    // Checks the direction and not the amount, so the size of the correction can be tuned without
    // touching this line. The exact 65 above is what holds the case without tilt in place.
    EXPECT_LT(b.v(AF), 65);
    Rig c;
    ASSERT_TRUE(c.chart("a1 m a1", {}, 1, {}, Voice{0, 5, 11025, 20}));
    eng_con_vals(c.rx);
    // 52 is what m between vowels also has without a tilt. The 0 below shows that the word's tilt
    // of 20 is not carried into the segment's own, in contrast to D, whose row with a tilt of 7
    // expects 7 there.
    EXPECT_EQ(c.v(AV), 52);
    EXPECT_EQ(c.v(TL), 0);
}

}  // namespace eng_con_test
