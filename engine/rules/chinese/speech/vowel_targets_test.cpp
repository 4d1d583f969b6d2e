// Chinese vowel targets and nucleus amplitudes on fixture segments read
// from chart scripts: contexts against the slots the procedures fill.
#include <gtest/gtest.h>

#include "acoustic_test_util.h"
#include "vowel_rules.h"

using namespace acoustic_test;

namespace {

using Slot = VarStruct RuleGlobals::*;
// One expected result. The slot is a pointer to member, so the table can name a field of
// RuleGlobals before any instance exists; the loop under the table applies it to the globals of
// the Vowel built for that row and compares the short value, sval.
struct Want {
    Slot slot;
    // Usually Hz, or dB for tilt and amplitude, but negative numbers are markers: -1 is what a
    // formant slot still holds when no target was written, and -2 is a marker the procedures store
    // themselves, as for F2 at the start of "wo men".
    int value;
};
// Tilt expectations are written as kWordTL + n, so n is what the procedure adds: i expects 11,
// which is 10 + 1. Being nonzero, it also catches a procedure that drops the word tilt, which
// would give 1 there.
constexpr int kWordTL = 10;

// The segment of phone `vowel` (from 1) with the acoustic pass's defaults
// (male voice, tract 0, word tilt 10 dB).
struct Vowel : Rig {
    // Lays the phones end to end and prepares the chosen one, leaving the caller to run a
    // procedure on it. `vowel` must lie between 1 and phones.size(), because it indexes the vector
    // without a check. Tests that need other globals change them after construction and before the
    // procedure runs.
    Vowel(const std::vector<Phone> &phones, int vowel, const std::vector<Span> &spans = {},
          int tract = 0) {
        ok = load(phones, spans);
        // Nothing below may run without a loaded script; ok stays false and the caller has to look
        // at it before using the rig.
        if (!ok) return;
        klattField(fld::klatt::vocal_tract, tract);
        set_klattparms(rx);
        set_word_default_acoustic_vals(rx);
        // These three fixed values come after the default calls, so nothing those calls store can
        // replace them.
        shortVar(g().word_TL, kWordTL);
        // 0 lies under the 350 Hz limit that stanchi_ph_W applies to the previous segment's F1, so
        // the "biao" row expects the closer 750 and 650. A test of the other side has to set this
        // value itself.
        shortVar(g().prev_f1_end, 0);
        // Low enough to count as an ordinary voice: with it _a starts at F1 800, while 3100 gives
        // 700.
        doubleVar(g().f0_baseline, 1000);
        int start = 0;
        // Sums the lengths before the vowel. For _q 30, _x 50, _i 100 with vowel 3, start becomes
        // 80 and the segment runs from 80 to 180 ms.
        for (int i = 0; i < vowel - 1; i++) start += phones[i].ms;
        segment(vowel, start, start + phones[vowel - 1].ms);
        // Comes last, once the segment is chosen, so that the procedure under test starts from
        // default slots and a slot it leaves alone can be recognised.
        set_seg_default_acoustic_vals(rx);
    }
    bool ok = false;
    // The tone of the syllable at syll_start.
    void tone(int t) {
        // Looks for the syllable token to the right of the segment's start, so the script needs a
        // syllable span there. That is why the table loop sets a tone only for rows that have
        // spans.
        rulixPutField(
            stm::syllable, fld::syllable::tone, TFLDS(tokenRight(rx, at[0], stm::syllable)), t);
    }
};

}  // namespace

// Each row calls one vowel procedure directly instead of going through stanchi_vals, so the slots
// show only the defaults and that procedure's own writes. The B5 of 450 and the record of final
// formants belong to the entry and are checked in the last test.
TEST(VowelTargets, ContextsAgainstTargets) {
    using R = RuleGlobals;
    struct Case {
        const char *what;
        int (*proc)(Rulix_This_Struct *);
        std::vector<Phone> phones;
        // Counted from 1 over all phones, consonants and glides included: in "jue" the vowel is 4,
        // after _j, _X and _H.
        int vowel;
        // The two numbers after the name are phone boundaries counted from 0, the end exclusive.
        // In "a.yi" 0 to 1 holds _a and 1 to 3 holds _y _i; the boundary before _y changes F2 from
        // 2400 to 2250.
        std::vector<Span> spans;
        // Only the slots listed are compared, so a row says nothing about what else its procedure
        // writes.
        std::vector<Want> want;
    } cases[] = {
        {"i alone: defaults; TL +1 with tract 0",
         stanchi_ph_i,
         {{"_i", 100}},
         1,
         {},
         {{&R::seg_F1_start, 270},
          {&R::seg_F2_start, 2400},
          {&R::seg_F3_start, 2900},
          {&R::seg_F4_start, 3600},
          {&R::seg_F5_start, 4100},
          {&R::seg_F2_end, -1},
          {&R::seg_B1, 150},
          {&R::seg_B2, 150},
          {&R::seg_B3, 200},
          {&R::seg_TL, kWordTL + 1},
          {&R::seg_TL_set, 1}}},
        // At the sentence start only the right context acts.
        {"i before m",
         stanchi_ph_i,
         {{"_i", 100}, {"_m", 50}},
         1,
         {},
         {{&R::seg_F2_start, 2400}, {&R::seg_F2_end, 2050}, {&R::seg_F3_end, 2700}}},
        {"li",
         stanchi_ph_i,
         {{"_l", 50}, {"_i", 100}},
         2,
         {},
         {{&R::seg_F2_start, 2200}, {&R::seg_F3_start, 3200}, {&R::seg_F4_start, 4000}}},
        {"qi: the pair before x",
         stanchi_ph_i,
         {{"_q", 30}, {"_x", 50}, {"_i", 100}},
         3,
         {},
         {{&R::seg_F2_start, 2000},
          {&R::seg_F3_start, 2800},
          {&R::seg_F4_start, 3850},
          {&R::seg_F2_end, -1}}},
        {"xi",
         stanchi_ph_i,
         {{"_x", 50}, {"_i", 100}},
         2,
         {},
         {{&R::seg_F2_start, 2000}, {&R::seg_F2_end, 2000}, {&R::seg_F3_start, 2800}}},
        // y with a syllable boundary before it, and without one.
        {"a.yi",
         stanchi_ph_i,
         {{"_a", 100}, {"_y", 40}, {"_i", 100}},
         3,
         {{"syllable", 0, 1, 1}, {"syllable", 1, 3, 1}},
         {{&R::seg_F2_start, 2250}, {&R::seg_F3_start, 3100}}},
        {"ayi",
         stanchi_ph_i,
         {{"_a", 100}, {"_y", 40}, {"_i", 100}},
         3,
         {{"syllable", 0, 3, 1}},
         {{&R::seg_F2_start, 2400}, {&R::seg_F3_start, 2900}}},
        {"xun: x before, n after",
         stanchi_ph_Y,
         {{"_x", 50}, {"_Y", 100}, {"_n", 50}},
         2,
         {},
         {{&R::seg_F1_start, 350},
          {&R::seg_F2_start, 1900},
          {&R::seg_F3_start, 2300},
          {&R::seg_F3_end, -2},
          {&R::seg_F4_start, 3200},
          {&R::seg_B4, 150},
          {&R::seg_TL, kWordTL + 8}}},
        {"nu(umlaut)",
         stanchi_ph_Y,
         {{"_n", 50}, {"_Y", 100}},
         2,
         {},
         {{&R::seg_F1_start, 320}, {&R::seg_F2_start, 2100}}},
        {"jue: H after X",
         stanchi_ph_E,
         {{"_j", 20}, {"_X", 40}, {"_H", 40}, {"_E", 100}},
         4,
         {},
         {{&R::seg_F1_start, 520},
          {&R::seg_F2_start, 2000},
          {&R::seg_F3_start, 2400},
          {&R::seg_F4_start, 3300},
          {&R::nuc_AV, 51}}},
        {"lue",
         stanchi_ph_E,
         {{"_l", 40}, {"_H", 40}, {"_E", 100}},
         3,
         {},
         {{&R::seg_F1_start, 520},
          {&R::seg_F2_start, 1900},
          {&R::seg_F3_start, 2500},
          {&R::nuc_AV, 51}}},
        {"ye: no preset AV",
         stanchi_ph_E,
         {{"_y", 40}, {"_E", 100}},
         2,
         {},
         {{&R::seg_F1_start, 520}, {&R::seg_F1_end, 600}, {&R::seg_B3, 100}, {&R::nuc_AV, -1}}},
        {"gua: w, then the syllable ends",
         stanchi_ph_a,
         {{"_g", 30}, {"_w", 40}, {"_a", 100}},
         3,
         {{"syllable", 0, 3, 1}},
         {{&R::seg_F1_start, 750},
          {&R::seg_F1_end, 800},
          {&R::seg_TL, kWordTL + 2},
          {&R::seg_B3, 200},
          {&R::seg_B4, 300}}},
        {"tang: t, ng",
         stanchi_ph_a,
         {{"_t", 40}, {"_a", 100}, {"_G", 50}},
         2,
         {},
         {{&R::seg_F1_start, 820},
          {&R::seg_F2_start, 1150},
          {&R::seg_F3_start, 3000},
          {&R::seg_F4_start, 3800},
          {&R::seg_TL, kWordTL + 5}}},
        {"yang",
         stanchi_ph_a,
         {{"_y", 40}, {"_a", 100}, {"_G", 50}},
         2,
         {},
         {{&R::seg_F2_start, 1300}}},
        {"an: word-initial before n",
         stanchi_ph_A,
         {{"_A", 100}, {"_n", 50}},
         1,
         {{"syllable", 0, 2, 1}},
         {{&R::seg_F1_start, 750},
          {&R::seg_F2_start, 1350},
          {&R::seg_F3_start, 2700},
          {&R::seg_TL, kWordTL + 5},
          {&R::seg_TL_set, 1}}},
        {"shan: retroflex lowers F2",
         stanchi_ph_A,
         {{"_S", 60}, {"_A", 100}},
         2,
         {},
         {{&R::seg_F1_start, 750}, {&R::seg_F2_start, 1400}, {&R::seg_TL, kWordTL + 2}}},
        {"jian",
         stanchi_ph_A,
         {{"_j", 20}, {"_X", 40}, {"_y", 40}, {"_A", 100}},
         4,
         {},
         {{&R::seg_F1_start, 650}, {&R::seg_F2_start, 2000}, {&R::seg_F2_end, 2000}}},
        {"mian",
         stanchi_ph_A,
         {{"_m", 40}, {"_y", 40}, {"_A", 100}},
         3,
         {},
         {{&R::seg_F1_start, 650}, {&R::seg_F2_start, 2000}, {&R::seg_F3_start, 2700}}},
        {"yuan",
         stanchi_ph_A,
         {{"_H", 40}, {"_A", 100}},
         2,
         {},
         {{&R::seg_F1_start, 700}, {&R::seg_F2_start, 1800}, {&R::seg_TL, kWordTL + 3}}},
        {"bo after a boundary",
         stanchi_ph_o,
         {{"_b", 30}, {"_o", 100}},
         2,
         {{"syllable", 0, 2, 1}},
         {{&R::seg_F1_start, 400},
          {&R::seg_F1_end, 550},
          {&R::seg_F2_start, 800},
          {&R::seg_F2_end, 1000},
          {&R::seg_F3_start, 2300},
          {&R::seg_F3_end, 2600},
          {&R::seg_B4, 100},
          {&R::seg_B5, 250},
          {&R::seg_TL, kWordTL + 8}}},
        {"duo",
         stanchi_ph_o,
         {{"_d", 30}, {"_w", 40}, {"_o", 100}},
         3,
         {},
         {{&R::seg_F2_start, 1000}, {&R::seg_F4_start, 3600}, {&R::seg_TL, kWordTL + 5}}},
        {"wo men: F2 runs freely",
         stanchi_ph_o,
         {{"_w", 40}, {"_o", 100}, {"_m", 40}, {"_@", 80}, {"_n", 40}},
         2,
         {{"syllable", 0, 2, 1}},
         {{&R::seg_F2_start, -2}, {&R::seg_F2_end, 1000}}},
        {"xu: palatal fricative",
         stanchi_ph_u,
         {{"_x", 50}, {"_u", 100}},
         2,
         {},
         {{&R::seg_F1_start, 420},
          {&R::seg_F2_start, 1740},
          {&R::seg_F2_end, 900},
          {&R::seg_F4_end, 3600},
          {&R::seg_F5_start, 4100},
          {&R::seg_TL, kWordTL + 8}}},
        {"wu", stanchi_ph_u, {{"_w", 50}, {"_u", 100}}, 2, {}, {{&R::seg_F2_start, 650}}},
        {"dong",
         stanchi_ph_U,
         {{"_d", 30}, {"_U", 100}, {"_G", 50}},
         2,
         {},
         {{&R::seg_F3_start, 3000}, {&R::seg_F3_end, -2}, {&R::seg_B4, 150}}},
        {"yong: TL +5",
         stanchi_ph_U,
         {{"_y", 40}, {"_U", 100}},
         2,
         {},
         {{&R::seg_TL, kWordTL + 5}}},
        // Between y and w the segment writes no F1 or F2.
        {"y e w",
         stanchi_ph_ac,
         {{"_y", 40}, {"_@", 100}, {"_w", 40}},
         2,
         {},
         {{&R::seg_F1_start, -1}, {&R::seg_F2_start, -1}, {&R::seg_F3_start, 2400}}},
        {"ye(n)",
         stanchi_ph_ac,
         {{"_y", 40}, {"_@", 100}},
         2,
         {},
         {{&R::seg_F1_start, 540}, {&R::seg_F2_start, 1800}}},
        {"dun",
         stanchi_ph_ac,
         {{"_a", 50}, {"_d", 30}, {"_w", 40}, {"_@", 100}, {"_n", 40}},
         4,
         {{"syllable", 0, 1, 1}, {"syllable", 1, 5, 1}},
         {{&R::seg_F2_start, 1460}, {&R::seg_F3_start, 2400}}},
        {"en",
         stanchi_ph_ac,
         {{"_@", 100}, {"_n", 40}},
         1,
         {{"syllable", 0, 2, 1}},
         {{&R::seg_F1_start, 575}, {&R::seg_F2_start, 1630}}},
        {"er",
         stanchi_ph_ac,
         {{"_@", 100}, {"_r", 40}},
         1,
         {{"syllable", 0, 2, 1}},
         {{&R::seg_F1_start, 650}, {&R::seg_F2_start, 1300}, {&R::seg_F3_end, 1800}}},
        {"meng",
         stanchi_ph_V,
         {{"_m", 40}, {"_V", 100}, {"_G", 40}},
         2,
         {},
         {{&R::seg_F2_start, 1550}, {&R::seg_F2_end, -2}, {&R::seg_B3, 300}, {&R::seg_B4, 400}}},
        {"deng",
         stanchi_ph_V,
         {{"_d", 40}, {"_V", 100}, {"_G", 40}},
         2,
         {},
         {{&R::seg_F1_start, 650},
          {&R::seg_F1_end, 600},
          {&R::seg_F2_start, 1150},
          {&R::seg_F2_end, 1150}}},
        {"zi",
         stanchi_ph_c,
         {{"_d", 20}, {"_z", 60}, {"_c", 100}},
         3,
         {},
         {{&R::seg_F1_start, 420}, {&R::seg_F2_start, 1450}, {&R::seg_B3, 100}, {&R::seg_B4, 200}}},
        {"ri",
         stanchi_ph_R,
         {{"_r", 60}, {"_R", 100}},
         2,
         {},
         {{&R::seg_F2_start, 1700}, {&R::seg_F4_end, 2800}, {&R::seg_B5, 500}}},
        {"sai: tilt after s",
         stanchi_ph_B,
         {{"_s", 60}, {"_B", 100}},
         2,
         {},
         {{&R::seg_F1_start, 800}, {&R::seg_B4, 500}, {&R::seg_TL, kWordTL + 2}}},
        {"gei",
         stanchi_ph_e,
         {{"_g", 30}, {"_e", 100}},
         2,
         {},
         {{&R::seg_F2_start, 1900}, {&R::seg_F2_end, -1}, {&R::seg_TL, kWordTL + 2}}},
        {"you: y before",
         stanchi_ph_O,
         {{"_y", 40}, {"_O", 100}},
         2,
         {},
         {{&R::seg_F2_start, 1200}, {&R::seg_F2_end, 900}, {&R::seg_TL, kWordTL + 3}}},
        {"biao",
         stanchi_ph_W,
         {{"_b", 30}, {"_y", 40}, {"_W", 100}},
         3,
         {},
         {{&R::seg_F1_start, 750},
          {&R::seg_F1_end, 650},
          {&R::seg_F2_start, 1300},
          {&R::seg_B1, 80},
          {&R::seg_TL, kWordTL + 2}}},
    };
    // A new Vowel per row keeps targets written for one row from passing as results of the next.
    for (const Case &c : cases) {
        Vowel r(c.phones, c.vowel, c.spans);
        // A script that fails to load ends the whole test here, whereas a wrong slot value is
        // reported and the loop goes on to the remaining rows.
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        // A toned syllable wherever there is one.
        if (!c.spans.empty()) r.tone(1);
        EXPECT_EQ(c.proc(r.rx), 0) << c.what;
        RuleGlobals &g = r.g();
        // A member pointer has no printable name, so a failure reports the slot's distance from
        // seg_F1_start, which itself is 0.
        for (const Want &w : c.want)
            EXPECT_EQ((g.*w.slot).sval, w.value)
                << c.what << " slot " << (&(g.*w.slot) - &g.seg_F1_start);
    }
}

// Each loop varies one input and keeps the script fixed, so a difference in the targets can come
// only from that input.
TEST(VowelTargets, VoiceToneAndEarlierFormants) {
    // Tilt only with tract 0.
    for (int tract : {0, 1}) {
        Vowel r({{"_l", 50}, {"_i", 100}}, 2, {}, tract);
        ASSERT_TRUE(r.ok) << r.error;
        stanchi_ph_i(r.rx);
        EXPECT_EQ(r.g().seg_TL_set.sval, tract == 0 ? 1 : 0);
        // With tract 1 the slot stays at 0, not at the word tilt of 10: the procedure leaves out
        // the whole tilt, not just its own +1.
        EXPECT_EQ(r.g().seg_TL.sval, tract == 0 ? kWordTL + 1 : 0);
    }
    // ao after a segment ending below 350 Hz starts 50 Hz closer.
    for (int f1 : {349, 350}) {
        Vowel r({{"_W", 100}}, 1);
        // Replaces the 0 from the constructor. 349 and 350 sit on either side of the limit and
        // show that 350 itself already counts as open.
        r.shortVar(r.g().prev_f1_end, f1);
        stanchi_ph_W(r.rx);
        // Both ends move together: 800 to 700 becomes 750 to 650.
        EXPECT_EQ(r.g().seg_F1_start.sval, f1 == 349 ? 750 : 800) << f1;
        EXPECT_EQ(r.g().seg_F1_end.sval, f1 == 349 ? 650 : 700) << f1;
    }
    // A neutral syllable's ai opens less.
    for (int tone : {0, 2}) {
        Vowel r({{"_d", 40}, {"_B", 100}}, 2, {{"syllable", 0, 2, 1}});
        r.tone(tone);
        stanchi_ph_B(r.rx);
        // Tone 0 is the neutral one. Tone 2 gives the same 800 that the "sai" row expects without
        // any syllable.
        EXPECT_EQ(r.g().seg_F1_start.sval, tone == 0 ? 700 : 800) << tone;
    }
    // A high voice: the baseline, or the annotated midline.
    for (int which : {0, 1, 2}) {
        Vowel r({{"_d", 40}, {"_a", 100}}, 2);
        if (which == 1) r.doubleVar(r.g().f0_baseline, 3100);
        // The baseline stays at 1000 in this round, so the midline alone must be enough to make
        // the voice count as high.
        if (which == 2)
            rulixPutFieldDouble(stm::klatt,
                                fld::klatt::Midline,
                                rxTokenVarArea(r.g().voice_settings.ptr()),
                                4100.0);
        stanchi_ph_a(r.rx);
        EXPECT_EQ(r.g().seg_F1_start.sval, which ? 700 : 800) << which;
        // The ordinary voice gets no F1 end target, hence -1; a high voice gets 700 at both ends.
        EXPECT_EQ(r.g().seg_F1_end.sval, which ? 700 : -1) << which;
    }
}

// Goes through stanchi_vals, which picks the procedure by vowel and then stores the final formants
// that the next segment's rules read, such as prev_f1_end in stanchi_ph_W.
TEST(VowelTargets, TheEntryDispatchesRecordsAndWrites) {
    // A vowel with targets: its procedure, B5 450, the final formants kept,
    // F1 written.
    Vowel r({{"_l", 50}, {"_i", 100}}, 2);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(stanchi_vals(r.rx), 0);
    RuleGlobals &g = r.g();
    EXPECT_EQ(g.seg_B5.sval, 450);
    EXPECT_EQ(g.prev_f1_end.sval, 270);
    // The recorded ends equal the start targets of the "li" row, 2200 here and 3200 for F3.
    EXPECT_EQ(g.prev_f2_end.sval, 2200);
    EXPECT_EQ(g.prev_f3_end.sval, 3200);
    // The segment begins after the 50 ms of _l, and F1 is held level at 270 up to 150 ms.
    EXPECT_EQ(r.track(1), Points({{50, 270}, {150, 270}}));
    // None of the seventeen: no targets, still B5 450 and the record.
    Vowel n({{"_l", 50}, {"_n", 100}}, 2);
    // A value that cannot be mistaken for the expected -1, so the check below proves that the
    // entry overwrote the old record even though no target was set.
    n.shortVar(n.g().prev_f1_end, 99);
    EXPECT_EQ(stanchi_vals(n.rx), 0);
    EXPECT_EQ(n.g().seg_B5.sval, 450);
    EXPECT_EQ(n.g().seg_F1_start.sval, -1);
    EXPECT_EQ(n.g().prev_f1_end.sval, -1);
    // An end target of -2 is kept as it is.
    Vowel o({{"_y", 40}, {"_V", 100}}, 2);
    stanchi_vals(o.rx);
    // The marker goes into the record unchanged, so code that reads prev_f2_end must be ready for
    // a value that is not a frequency.
    EXPECT_EQ(o.g().prev_f2_end.sval, -2);
}
