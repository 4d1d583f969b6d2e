// The Chinese consonant targets on fixture segments read from chart
// scripts: the consonant hook's target and its voice corrections, the place
// procedures, and the consonant procedures' contexts, as tables of context
// against the segment's targets.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "acoustic_test_util.h"
#include "consonant_targets.h"

using namespace acoustic_test;

namespace {

using Slot = VarStruct RuleGlobals::*;
using Proc0 = int (*)(Rulix_This_Struct *);

// Rows fill this by position, as in {1, 8000, 20}, so the order tract, rate, head must not change.
struct Voice {
    int tract = 0;     // 0 male, 1 female
    int rate = 11025;  // samples per second
    int head = 50;     // head size (below 30 with a female voice: a small one)
};
const Voice kMale{};
// The tract alone is given, so the head stays 50 and this voice does not count as a small one.
const Voice kFemale{1};

// One segment of a fixture: phones with their Ms lengths (the consonant is
// phone `at`, counted from 1), spans over them, the voice.
struct Con : Rig {
    // Stays false when the fixture cannot be loaded. A constructor cannot use gtest's ASSERT
    // macros, so each test has to check this before it runs a procedure.
    bool ok = false;
    // Builds the state a consonant procedure expects: the chart, the voice, the word's defaults,
    // then the segment's times and default targets. A test that wants another tilt or phone field
    // sets it after this constructor, on top of the defaults.
    Con(const std::vector<Phone> &phones, int at, const std::vector<Span> &spans = {},
        Voice v = kMale) {
        ok = load(phones, spans);
        if (!ok) return;
        // The voice fields go in before the two calls that set up the voice and the word's values,
        // and those come before the segment defaults at the end, so each step finds the earlier
        // ones done.
        klattField(fld::klatt::vocal_tract, v.tract);
        klattField(fld::klatt::sr, v.rate);
        klattField(fld::klatt::hed_size, v.head);
        set_klattparms(rx);
        set_word_default_acoustic_vals(rx);
        double start = 0;
        // Sums the lengths in front of the consonant. With "#" of 100 ms and a vowel of 120 ms
        // before it, phone 3 starts at 220.
        for (int i = 0; i < at - 1; i++) start += phones[i].ms;
        // Passes the segment's start and end and the end of the phone after it, or -1 when the
        // consonant is the last phone. For "# _p _a #" with 60 and 150 ms these are 100, 160 and
        // 310.
        segment(
            at,
            start,
            start + phones[at - 1].ms,
            at < static_cast<int>(phones.size()) ? start + phones[at - 1].ms + phones[at].ms : -1);
        // A known zero, stored as a double like the other times, lets a test tell that a procedure
        // set no voicing point.
        doubleVar(g().voicing_end_time, 0);
        EXPECT_EQ(set_seg_default_acoustic_vals(rx), 0);
    }
    // A field of phone i (from 1).
    void phoneField(int i, int f, int v) {
        // Here `at` is the fixture's list of boundaries, not the constructor's parameter of that
        // name. Entry i - 1 lies to the left of phone i, so the token to its right is phone i; i
        // must be at least 1 and no more than the number of phones.
        RObj tok = rxRightOf(rx, at[i - 1], stm::phone);
        rulixPutField(stm::phone, f, TFLDS(tok), v);
    }
    // Reads the short value, which suits targets and flags. The segment times are doubles and have
    // to be read through value.d instead.
    int v(Slot s) { return (g().*s).sval; }
};

// One expected target. A row names just the slots its rule is about, and the slots it leaves out
// are not compared.
struct Want {
    Slot slot;
    int value;
};
// Used in failure messages alone. A slot without an entry, such as a bandwidth, is reported as
// "slot" and is still compared like the others, so a new slot in a table needs no entry here to be
// tested.
std::string slotName(Slot s) {
    struct N {
        Slot s;
        const char *n;
    } names[] = {
        {&RuleGlobals::seg_F1_start, "F1 onset"},
        {&RuleGlobals::seg_F1_end, "F1 offset"},
        {&RuleGlobals::seg_F2_start, "F2 onset"},
        {&RuleGlobals::seg_F2_end, "F2 offset"},
        {&RuleGlobals::seg_F3_start, "F3 onset"},
        {&RuleGlobals::seg_F3_end, "F3 offset"},
        {&RuleGlobals::seg_F4_start, "F4 onset"},
        {&RuleGlobals::seg_F4_end, "F4 offset"},
        {&RuleGlobals::seg_F5_start, "F5 onset"},
        {&RuleGlobals::seg_F5_end, "F5 offset"},
        {&RuleGlobals::con_AV, "AV"},
        {&RuleGlobals::fric_AF, "AF"},
        {&RuleGlobals::aspiration_amp, "release AH"},
        {&RuleGlobals::burst_AF, "burst AF"},
        {&RuleGlobals::seg_TL, "TL"},
        {&RuleGlobals::nasal_flag, "no steady AV"},
    };
    for (const N &n : names)
        if (n.s == s) return n.n;
    return "slot";
}
// Uses EXPECT, not ASSERT, so one wrong slot does not hide the others of the same case.
void expectSlots(Con &r, const std::vector<Want> &want, const std::string &what) {
    for (const Want &w : want) EXPECT_EQ(r.v(w.slot), w.value) << what << ": " << slotName(w.slot);
}

// Short names for the slots the tables use most. They are pointers to members, so one constant
// works with the globals of whichever fixture a case builds.
constexpr Slot F1s = &RuleGlobals::seg_F1_start, F1e = &RuleGlobals::seg_F1_end;
constexpr Slot F2s = &RuleGlobals::seg_F2_start, F2e = &RuleGlobals::seg_F2_end;
constexpr Slot F3s = &RuleGlobals::seg_F3_start, F3e = &RuleGlobals::seg_F3_end;
constexpr Slot F4s = &RuleGlobals::seg_F4_start, F4e = &RuleGlobals::seg_F4_end;
constexpr Slot F5s = &RuleGlobals::seg_F5_start;
constexpr Slot AV = &RuleGlobals::con_AV, AF = &RuleGlobals::fric_AF;
constexpr Slot AH = &RuleGlobals::aspiration_amp, BAF = &RuleGlobals::burst_AF;
constexpr Slot TL = &RuleGlobals::seg_TL, TLset = &RuleGlobals::seg_TL_set;

// "#" 100 ms, the consonant, the vowel, "#".
std::vector<Phone> around(const char *before, const char *c, const char *after, int ms = 60) {
    // A null neighbour is left out and the "#" at either end stays, so the consonant never touches
    // the end of the chart. The consonant's own length defaults to 60 ms, and a case that depends
    // on it passes another.
    std::vector<Phone> out;
    out.push_back({"#", 100});
    if (before) out.push_back({before, 120});
    out.push_back({c, ms});
    if (after) out.push_back({after, 150});
    out.push_back({"#", 100});
    return out;
}
// Must agree with the layout built by around(): the consonant is phone 2 after the opening "#", or
// phone 3 when a phone stands between them.
int position(const char *before) {
    return before ? 3 : 2;
}

// What the formants were when the stand-in of get_preformant_var ran.
struct Seen {
    // One record per case. The count starts at 0, so a hook that never reached the service shows
    // up as well as one that called it twice.
    int calls = 0, f2s = 0, f2e = 0;
};
// The service function has a fixed signature with no room for test data, so the record is passed
// through this pointer. It returns a reference so that a test can set and clear it by assignment.
Seen *&seen() {
    static thread_local Seen *s = nullptr;
    return s;
}
// Copies F2 as it stands at the moment of the call, which is what later shows whether the targets
// were already final. With no record set it does nothing but return 0.
int preformantStandIn(Rulix_This_Struct *rx, VarStruct *const *) {
    RuleGlobals &g = *ruleGlobals(rx);
    if (Seen *s = seen()) {
        s->calls++;
        s->f2s = g.seg_F2_start.sval;
        s->f2e = g.seg_F2_end.sval;
    }
    return 0;
}

}  // namespace

// Goes through the hook and not the procedures themselves, so a row of the procedure table that no
// longer matches the symbol table tends to show as another consonant's values. The table has one
// case for each of the 27 consonants.
TEST(ConsonantTargets, EachConsonantGoesToItsOwnProcedure) {
    // In "# C _a #" every procedure gives F1 its own onset and its own
    // source amplitude; the hook then writes the targets.
    struct Case {
        const char *name;
        int f1;
        // The slot that carries the consonant's sound source: the burst for the stops, the
        // frication for the fricatives and the voicing for the sonorants.
        Slot source;
        int value;
    } cases[] = {
        {"_p", 300, BAF, 50}, {"_b", 200, BAF, 56}, {"_t", 300, BAF, 55}, {"_d", 200, BAF, 51},
        {"_T", 300, BAF, 55}, {"_D", 400, BAF, 55}, {"_q", 200, BAF, 55}, {"_j", 200, BAF, 50},
        {"_k", 300, BAF, 58}, {"_g", 300, BAF, 62}, {"_f", 400, AF, 45},  {"_v", 300, AF, 60},
        {"_s", 300, AF, 60},  {"_z", 300, AF, 50},  {"_S", 300, AF, 50},  {"_Z", 400, AF, 50},
        {"_x", 250, AF, 50},  {"_X", 200, AF, 53},  {"_h", 400, AF, 50},  {"_m", 300, AV, 49},
        {"_n", 350, AV, 48},  {"_G", 300, AV, 43},  {"_l", 300, AV, 51},  {"_r", 250, AV, 25},
        {"_H", 350, AV, 50},  {"_y", 300, AV, 49},  {"_w", 350, AV, 48},
    };
    for (const Case &c : cases) {
        Seen s;
        // Points at a local of this loop pass, so it has to be set again for each case and cleared
        // before the pass ends.
        seen() = &s;
        Con r(around(nullptr, c.name, "_a"), 2);
        ASSERT_TRUE(r.ok) << r.error;
        // A stop's burst is written when its length is stored.
        r.phoneField(2, fld::phone::duration, 15);
        // The service belongs to this fixture's own table, so it is replaced after the fixture is
        // built and before the hook runs, and the next case starts afresh.
        r.plugins.service[svc::get_preformant_var] = preformantStandIn;
        EXPECT_EQ(chi_con_vals(r.rx), 0);
        EXPECT_EQ(r.v(F1s), c.f1) << c.name;
        EXPECT_EQ(r.v(c.source), c.value) << c.name;
        EXPECT_EQ(r.v(&RuleGlobals::seg_B5), 450) << c.name;
        // The formants are kept once the targets are final, and written.
        EXPECT_EQ(s.calls, 1) << c.name;
        // The recorded F2 equals the slot read after the run just when nothing changed it after
        // the call. A correction moved behind the service call would break this if it touched F2.
        EXPECT_EQ(s.f2s, r.v(F2s)) << c.name;
        EXPECT_EQ(s.f2e, r.v(F2e)) << c.name;
        // Values in the slots alone would not show that the hook wrote them out; a point on the
        // track does.
        EXPECT_FALSE(r.track(1).empty()) << c.name;
        // The record goes out of scope here, so the pointer must not outlive this pass.
        seen() = nullptr;
    }
}

TEST(ConsonantTargets, AnotherPhoneKeepsTheDefaults) {
    // An English phone: only B5 changes; no formant is written.
    Con r(around(nullptr, "m", "a"), 2);
    ASSERT_TRUE(r.ok) << r.error;
    // The defaults are read from the fixture before the run and not spelled out as numbers, so the
    // test stays valid if the defaults change. What it checks is that the hook leaves them alone.
    std::vector<Want> defaults;
    for (Slot s : {F1s,
                   F1e,
                   F2s,
                   F2e,
                   F3s,
                   F3e,
                   F4s,
                   F4e,
                   F5s,
                   AV,
                   AF,
                   AH,
                   BAF,
                   TL,
                   &RuleGlobals::seg_FNP,
                   &RuleGlobals::seg_FNZ,
                   &RuleGlobals::seg_B1,
                   &RuleGlobals::seg_B2,
                   &RuleGlobals::seg_B3,
                   &RuleGlobals::seg_B4,
                   &RuleGlobals::nasal_flag,
                   &RuleGlobals::noise_flag})
        defaults.push_back({s, r.v(s)});
    EXPECT_EQ(chi_con_vals(r.rx), 0);
    expectSlots(r, defaults, "m");
    EXPECT_EQ(r.v(&RuleGlobals::seg_B5), 450);
    // The hook still reaches its writing step for such a phone: B5, which it set itself, appears
    // on its track, while F1 was left unset and gets no point.
    EXPECT_TRUE(r.track(1).empty());
    EXPECT_FALSE(r.track(10).empty());  // B5
}

// The cases vary one condition at a time: _w and _H are rounded and pass with the male voice, the
// same two fail with the female voice, and _l fails for the male voice because it is not rounded.
TEST(ConsonantTargets, ARoundedConsonantOfAMaleVoiceTiltsMore) {
    struct Case {
        const char *name, *after;
        Voice voice;
        bool more;
    } cases[] = {
        {"_w", "_a", kMale, true},
        {"_H", "_E", kMale, true},
        {"_w", "_a", kFemale, false},
        {"_H", "_E", kFemale, false},
        {"_l", "_a", kMale, false},
    };
    for (const Case &c : cases) {
        Con r(around(nullptr, c.name, c.after), 2, {}, c.voice);
        ASSERT_TRUE(r.ok) << r.error;
        const int tilt = 8;
        // Set after the fixture is built, since its constructor fills in the word's default values
        // and would replace the tilt.
        r.shortVar(r.g().word_TL, tilt);
        EXPECT_EQ(chi_con_vals(r.rx), 0);
        // With the rule, 8 + 3 = 11 goes to the segment's tilt; without it the slot stays at its
        // default of 0, and the word's tilt is not copied.
        EXPECT_EQ(r.v(TL), c.more ? tilt + 3 : 0) << c.name << " tract " << c.voice.tract;
        // A sonorant's own tilt is written in place of the word's.
        EXPECT_EQ(r.v(TLset), c.more ? 1 : 0) << c.name;
    }
}

TEST(ConsonantTargets, AspirationAndFricationFollowTheTiltOnlyWhenItIsPositive) {
    // _p before _i: aspiration 50, less 6/10 of a positive tilt.
    for (int tilt : {-10, 0, 20}) {
        Con r(around(nullptr, "_p", "_i"), 2);
        ASSERT_TRUE(r.ok) << r.error;
        r.shortVar(r.g().word_TL, tilt);
        EXPECT_EQ(chi_con_vals(r.rx), 0);
        // At tilt 20 the loss is 6 * 20 / 10 = 12, which leaves 38. At 0 and -10 the correction is
        // not called, so the amplitude stays 50 and a negative tilt does not raise it.
        EXPECT_EQ(r.v(AH), tilt > 0 ? 50 - 6 * tilt / 10 : 50) << tilt;
    }
}

// The place procedures are called directly, so the values are theirs alone, before a consonant's
// own changes or the hook's corrections. Several rows have contexts that satisfy two rules, and
// the expected values show that the earlier one won.
TEST(PlaceTargets, DentalAndRetroflexChainsStopAtTheirFirstRule) {
    struct Case {
        const char *before, *c, *after;
        Proc0 proc;
        std::vector<Want> want;
        bool phrase_end;
        // The constructor exists for its last argument: rows without a phrase end after the
        // consonant can leave it out.
        Case(const char *b, const char *x, const char *a, Proc0 f, std::vector<Want> w,
             bool end = false)
            : before(b), c(x), after(a), proc(f), want(std::move(w)), phrase_end(end) {}
    } cases[] = {
        // _n: only its own rule, whatever follows.
        {nullptr, "_n", "_i", chi_dental_vals, {{F2s, 1600}, {F2e, -1}, {F3s, 2600}, {F3e, -1}}},
        {nullptr, "_n", "_y", chi_dental_vals, {{F2s, 1800}, {F2e, -1}}},
        {nullptr, "_n", "_u", chi_dental_vals, {{F2s, 1600}, {F2e, -1}}, true},
        {nullptr, "_s", "_i", chi_dental_vals, {{F2s, 2200}, {F2e, 2200}, {F3e, 2800}}},
        {nullptr, "_s", "_u", chi_dental_vals, {{F2s, 1400}, {F2e, 1400}}},
        {nullptr, "_s", "_a", chi_dental_vals, {{F2s, 1400}, {F2e, -1}}},
        {nullptr, "_s", "_a", chi_dental_vals, {{F2s, 1400}, {F2e, 1400}}, true},
        // After a retroflex phone: no offsets, even before _w.
        {"_S",
         "_T",
         "_w",
         chi_retro_vals,
         {{F2s, -2}, {F3s, -2}, {F4s, -2}, {F2e, 1700}, {F3e, 2100}}},
        {"_a", "_T", "_w", chi_retro_vals, {{F2s, 1700}, {F2e, 1550}, {F4s, 2800}}},
        {"_B", "_T", "_u", chi_retro_vals, {{F2s, 1900}, {F3s, 2800}, {F2e, 1700}}},
        {"_y", "_T", "_S", chi_retro_vals, {{F2s, 1800}, {F3s, 2400}, {F2e, 1700}}},
        {nullptr, "_T", "_S", chi_retro_vals, {{F2e, -2}, {F3e, -2}}},
        {nullptr, "_T", "_u", chi_retro_vals, {{F2s, 1250}, {F2e, 1250}}},
    };
    for (const Case &c : cases) {
        std::vector<Span> spans;
        // Counts the phones, both "#" included. For "# _s _a #" that is 4 with the consonant at 2,
        // so the phrase ends after phone 3, the vowel, or after phone 2 when the row asks for it.
        // The same _s then gets F2 offset 1400 instead of -1.
        int n = static_cast<int>(around(c.before, c.c, c.after).size());
        int at = position(c.before);
        // The intonation phrase ends right after the consonant, or at the end.
        spans.push_back({"inton_phr", 1, c.phrase_end ? at : n - 1, 1});
        Con r(around(c.before, c.c, c.after), at, spans);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(c.proc(r.rx), 0);
        // The label repeats the context and adds a bar for a phrase end, since two rows can differ
        // in that alone.
        expectSlots(r,
                    c.want,
                    std::string(c.before ? c.before : "") + " " + c.c + " " + c.after +
                        (c.phrase_end ? " |" : ""));
    }
}

// The rows check how rules add up across chains. For _E _m _a the mid vowel gives 1200 and _m
// takes 100 off, so 1100. For _a _x _Y the first chain sets F2 onset 1900 and the second F3 offset
// 2350, while _q _x _Y keeps 2800. For _u _k _X the palatal after the stop bars the back vowel's
// rule, so 1500 and 2500 remain.
TEST(PlaceTargets, LabialPalatalAndVelarChains) {
    struct Case {
        const char *before, *c, *after;
        Proc0 proc;
        std::vector<Want> want;
    } cases[] = {
        {nullptr,
         "_b",
         "_a",
         chi_labial_vals,
         {{F2s, 1000}, {F2e, 1000}, {F3s, 2200}, {F3e, 2250}}},
        {"_m", "_b", "_V", chi_labial_vals, {{F2s, -2}, {F2e, 1000}}},
        {"_a", "_b", "_b", chi_labial_vals, {{F2s, 1100}, {F2e, -2}}},
        {"_@", "_p", "_a", chi_labial_vals, {{F2s, 1200}}},
        {"_o", "_p", "_a", chi_labial_vals, {{F2s, 1000}}},  // mid but back
        {"_i", "_p", "_a", chi_labial_vals, {{F2s, 1550}}},
        // _m lowers F2 and F3 except after a high front vowel or a labial.
        {"_a", "_m", "_a", chi_labial_vals, {{F2s, 1000}, {F3s, 2100}}},
        {"_i", "_m", "_a", chi_labial_vals, {{F2s, 1550}, {F3s, 2200}}},
        {"_E", "_m", "_a", chi_labial_vals, {{F2s, 1100}, {F3s, 2100}}},
        {"_p", "_m", "_a", chi_labial_vals, {{F2s, -2}, {F3s, 2200}}},
        {nullptr, "_j", "_A", chi_pal_vals, {{F2s, 1900}, {F2e, -1}, {F3s, 2600}, {F3e, -1}}},
        {"_x", "_j", "_a", chi_pal_vals, {{F2s, -2}, {F3s, -2}, {F2e, 2100}, {F5s, 4100}}},
        {"_a", "_x", "_Y", chi_pal_vals, {{F2s, 1900}, {F3e, 2350}}},
        {"_a", "_j", "_Y", chi_pal_vals, {{F2s, 2100}, {F3e, 2350}}},
        {"_q", "_x", "_Y", chi_pal_vals, {{F2s, -2}, {F3e, 2800}}},
        {"_u", "_k", "_a", chi_velar_vals, {{F2s, 1200}, {F3s, 3000}}},
        {"_u", "_k", "_i", chi_velar_vals, {{F2s, 1200}, {F3s, 3000}}},
        {"_u", "_k", "_X", chi_velar_vals, {{F2s, 1500}, {F3s, 2500}}},
        {"_G", "_k", "_a", chi_velar_vals, {{F2s, -2}}},
        // The next phone's onset overrides the previous phone's.
        {"_G", "_k", "_e", chi_velar_vals, {{F2s, 1600}}},
        {"_a", "_k", "_w", chi_velar_vals, {{F2s, 1200}, {F2e, 1000}}},
        {"_@", "_k", "_w", chi_velar_vals, {{F2s, 1700}, {F2e, 1000}}},
    };
    for (const Case &c : cases) {
        // The position follows from whether the row has a phone before the consonant, so the rows
        // need not state it.
        Con r(around(c.before, c.c, c.after), position(c.before));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(c.proc(r.rx), 0);
        expectSlots(r, c.want, std::string(c.before ? c.before : "") + " " + c.c + " " + c.after);
    }
}

namespace {

// A consonant procedure run on a fixture: phones, the consonant's place,
// syllable and phrase spans, a voice, a set-up of its own.
struct Context {
    std::vector<Phone> phones;
    // Counts phones from 1, the opening one included, and has to match the list by hand when a row
    // spells out its phones.
    int at;
    std::vector<Span> spans;
    Voice voice;
    // Runs after the fixture and its defaults are ready and before the procedure, so it can change
    // a phone field or a global that the constructor would otherwise have set.
    std::function<void(Con &)> setup;
    Context(std::vector<Phone> p, int i, std::vector<Span> s = {}, Voice v = kMale,
            std::function<void(Con &)> f = nullptr)
        : phones(std::move(p)), at(i), spans(std::move(s)), voice(v), setup(std::move(f)) {}
};
// Runs one procedure over a table of contexts, with a new fixture for each row so that no target
// is carried from one to the next. It calls the procedure itself, so the hook's tilt and amplitude
// corrections are not part of the expected values.
void runCases(Proc0 proc, const char *name,
              const std::vector<std::pair<Context, std::vector<Want>>> &cases) {
    int i = 0;
    for (const auto &c : cases) {
        Con r(c.first.phones, c.first.at, c.first.spans, c.first.voice);
        // ASSERT leaves this function and not the calling test: if a fixture fails to load, the
        // remaining rows of this table are skipped, but the caller's next table still runs.
        ASSERT_TRUE(r.ok) << r.error;
        // An empty std::function tests as false, which is how a row without a set-up is passed
        // over.
        if (c.first.setup) c.first.setup(r);
        EXPECT_EQ(proc(r.rx), 0);
        // The number in the message counts the rows from 0, so "_t case 2" is the third row of its
        // table.
        expectSlots(r, c.second, std::string(name) + " case " + std::to_string(i++));
    }
}

}  // namespace

// Many rows give a phone two or three places after the stop, because the release depends on what
// follows the fricative, not just on the fricative itself. Those rows list their phones in full.
TEST(StopTargets, ReleaseAspirationAndBurst) {
    Voice male8k{0, 8000};
    // The female voice takes 5 off the release aspiration in each pair: 40 to 35 before _a, 48 to
    // 43 before _s _c, and 0 to -5 before _s _a, so the expected result is not held at zero. A
    // following _s also lowers the burst, from 55 to 48.
    runCases(chi_ph_t,
             "_t",
             {
                 {{around(nullptr, "_t", "_a"), 2}, {{AH, 40}, {BAF, 55}, {F5s, 4300}}},
                 {{around(nullptr, "_t", "_a"), 2, {}, kFemale}, {{AH, 35}}},
                 {{{{"#", 100}, {"_t", 40}, {"_s", 80}, {"_a", 150}}, 2}, {{AH, 0}, {BAF, 48}}},
                 {{{{"#", 100}, {"_t", 40}, {"_s", 80}, {"_a", 150}}, 2, {}, kFemale}, {{AH, -5}}},
                 {{{{"#", 100}, {"_t", 40}, {"_s", 80}, {"_c", 150}}, 2}, {{AH, 48}}},
                 {{{{"#", 100}, {"_t", 40}, {"_s", 80}, {"_c", 150}}, 2, {}, kFemale}, {{AH, 43}}},
                 {{{{"#", 100}, {"_t", 40}, {"_w", 80}, {"_o", 150}}, 2},
                  {{BAF, 50}, {&RuleGlobals::burst_A5F, 50}, {F2s, 1200}, {F4s, 4000}}},
                 {{around(nullptr, "_t", "_a"), 2, {}, male8k}, {{F5s, 3700}, {F4s, 3500}}},
             });
    // Before _S the release has no aspiration and the offsets are -2, the value the place rules
    // also give between phones of one place. In the last row _w after _S lowers the onsets, F2
    // from the place procedure's 1700 to 1500.
    runCases(chi_ph_T,
             "_T",
             {
                 {{around(nullptr, "_T", "_a"), 2}, {{AH, 47}}},
                 {{{{"#", 100}, {"_T", 40}, {"_S", 80}, {"_R", 150}}, 2},
                  {{AH, 0}, {F2e, -2}, {F3e, -2}, {F4e, -2}}},
                 {{{{"#", 100}, {"_T", 40}, {"_S", 80}, {"_w", 150}}, 2},
                  {{F2s, 1500}, {F3s, 2400}, {F4s, 3000}}},
             });
    // The female voice has the stronger burst here, 60 against 50. The vowel moves both ends of F2
    // away from the labial 1000: 1200 before _i, 800 before _o.
    runCases(chi_ph_p,
             "_p",
             {
                 {{around(nullptr, "_p", "_a"), 2}, {{BAF, 50}, {AH, 45}}},
                 {{around(nullptr, "_p", "_a"), 2, {}, kFemale}, {{BAF, 60}}},
                 {{around(nullptr, "_p", "_i"), 2}, {{AH, 50}, {F2s, 1200}, {F2e, 1200}}},
                 {{around(nullptr, "_p", "_o"), 2}, {{F2s, 800}, {F2e, 800}}},
             });
    // Shows the order of work inside the procedure: the place values come first and are then
    // partly replaced. F3 onset goes from 2100 to 2300 and F4 onset from 2800 to 3100, while F2
    // keeps 1700 unless the vowel after _Z calls for 1800.
    runCases(chi_ph_D,
             "_D",
             {
                 // Without _Z after it: the retroflex F2, then its own F1, F3 and F4.
                 {{around(nullptr, "_D", "_a"), 2},
                  {{F1s, 400}, {F2s, 1700}, {F2e, 1700}, {F3s, 2300}, {F3e, -2}, {F4s, 3100}}},
                 {{{{"#", 100}, {"_D", 40}, {"_Z", 80}, {"_R", 150}}, 2},
                  {{F2s, 1700}, {F3s, 2300}, {F3e, -2}, {F4s, 3100}}},
                 {{{{"#", 100}, {"_D", 40}, {"_Z", 80}, {"_V", 150}}, 2},
                  {{F2s, 1800}, {F2e, -2}, {F3s, 2200}, {F4s, 3200}}},
             });
    // The first two rows differ just in the fourth phone from the stop's, counting the stop as the
    // first, and the targets follow it. The last three differ in the voice alone: the burst is 50
    // for the male, 45 for the female and 50 again for the female with the small head.
    runCases(chi_ph_j,
             "_j",
             {
                 {{{{"#", 100}, {"_j", 40}, {"_X", 80}, {"_H", 60}, {"_E", 150}}, 2},
                  {{F2s, 1900}, {F3s, 2600}}},
                 {{{{"#", 100}, {"_j", 40}, {"_X", 80}, {"_H", 60}, {"_A", 150}}, 2},
                  {{F4s, 3500}, {F4e, -2}}},
                 {{{{"#", 100}, {"_j", 40}, {"_X", 80}, {"_Y", 150}}, 2}, {{BAF, 50}}},
                 {{{{"#", 100}, {"_j", 40}, {"_X", 80}, {"_Y", 150}}, 2, {}, kFemale},
                  {{BAF, 45}, {F2s, 1900}, {F3s, 2450}}},
                 {{{{"#", 100}, {"_j", 40}, {"_X", 80}, {"_Y", 150}}, 2, {}, {1, 11025, 20}},
                  {{BAF, 50}}},
             });
}

// At 81 ms the point is not the middle, 40.5: it is 40 ms from the start after a voiced phone
// before an unvoiced one, and 41, which is 40 ms before the end, when the next phone is voiced.
// Between unvoiced phones there is none. The rows of 80 and 60 ms get the middle, 40 and 30,
// whatever surrounds them here.
TEST(FricativeTargets, VoicingPointOfV) {
    struct Case {
        const char *before, *after;
        int ms;
        double point;  // after the segment start; 0: none
    } cases[] = {
        {"_a", "_a", 80, 40},
        {"_a", "_a", 81, 41},
        {"_a", "_t", 81, 40},
        {"_t", "_a", 81, 41},
        {"_t", "_t", 81, 0},
        {"_t", "_t", 60, 30},
    };
    for (const Case &c : cases) {
        Con r(around(c.before, "_v", c.after, c.ms), 3);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(chi_ph_v(r.rx), 0);
        // The procedure stores a time on the chart, not a distance, so the segment's start is
        // added: 100 + 120 = 220, and a point of 40 is expected at 260.
        double start = r.g().seg_start_time.value.d;
        // A row without a point expects the 0 that the fixture put there before the run, not the
        // segment's start.
        double want = c.point == 0 ? 0 : start + c.point;
        EXPECT_DOUBLE_EQ(r.g().voicing_end_time.value.d, want)
            << c.before << " _v " << c.after << " " << c.ms;
    }
}

TEST(FricativeTargets, SByRateVoiceAndTheStopBeforeIt) {
    // These two female voices differ in the head size alone: 20 is below the limit of 30 and
    // counts as small, while the other keeps the default of 50.
    Voice male8k{0, 8000}, small8k{1, 8000, 20}, female8k{1, 8000};
    Slot B2 = &RuleGlobals::seg_B2, B3 = &RuleGlobals::seg_B3, B4 = &RuleGlobals::seg_B4;
    Slot A4F = &RuleGlobals::fric_A4F, A2F = &RuleGlobals::fric_A2F;
    // Marks phone 3, which is the _s itself in the list below, not the stop before it. It is done
    // on the loaded chart because the phone lists carry just names and lengths.
    auto aspirated = [](Con &r) {
        r.phoneField(3, fld::phone::transition, val::phone_transition::asp);
    };
    std::vector<Phone> ts = {{"#", 100}, {"_t", 40}, {"_s", 80}, {"_a", 150}, {"#", 100}};
    // The aspirated rows need both the stop and the mark: the male frication drops to 57 and the
    // female stays at 60, while both gain an aspiration of 45. The row with _n between the vowel
    // and _s still gets the F2 onset 1900 of _I, so the rule looks past the nasal.
    runCases(chi_ph_s,
             "_s",
             {
                 {{around(nullptr, "_s", "_a"), 2, {}, male8k},
                  {{F4s, 3400}, {B2, 450}, {B3, 450}, {B4, 450}, {AF, 60}}},
                 {{around(nullptr, "_s", "_a"), 2},
                  {{F4s, 4300}, {F5s, 4800}, {B2, 450}, {&RuleGlobals::fric_A5F, 50}}},
                 {{around(nullptr, "_s", "_a"), 2, {}, female8k}, {{F4s, 3800}}},
                 {{around(nullptr, "_s", "_a"), 2, {}, small8k}, {{F3s, 3800}}},
                 {{around(nullptr, "_s", "_a"), 2, {}, {1, 11025, 20}}, {{F3s, 3400}}},
                 {{ts, 3, {}, kMale, aspirated}, {{AF, 57}, {A2F, 50}, {A4F, 50}, {AH, 45}}},
                 {{ts, 3, {}, kFemale, aspirated}, {{AF, 60}, {A4F, 58}, {A2F, 50}, {AH, 45}}},
                 // Without aspiration the stop changes nothing.
                 {{ts, 3, {}, kFemale}, {{AF, 60}, {A4F, 58}, {A2F, 0}, {AH, 0}}},
                 {{around("_I", "_s", "_c"), 3}, {{F2s, 1900}, {F2e, -2}}},
                 {{around("_A", "_s", "_c"), 3}, {{F2s, 1400}, {F2e, -2}}},
                 {{{{"#", 100}, {"_I", 100}, {"_n", 60}, {"_s", 80}, {"_a", 100}}, 4},
                  {{F2s, 1900}, {F2e, 1900}}},
             });
    // The contour is written, and the body's frication is left to it.
    Con r(around(nullptr, "_s", "_a", 100), 2);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(chi_ph_s(r.rx), 0);
    // The flag tells the later writing step that the frication has been dealt with, so it does not
    // write a steady value over the contour.
    EXPECT_EQ(r.v(&RuleGlobals::noise_flag), 1);
    // The segment starts at 100 after the opening "#" and lasts 100 ms, so the points fall at its
    // start, middle and end. They exist although the hook never ran, because the procedure itself
    // writes the contour.
    EXPECT_EQ(r.track(21), Points({{100, 55}, {150, 65}, {200, 55}}));
}

TEST(FricativeTargets, HKeepsItsMaleFricationAndOtherChains) {
    // The female voice's frication depends on the vowel, from 50 before _e to 60 before _V, and
    // the small head gives 51 where the larger one gives 55. The male rows stay at 48 or 50.
    runCases(chi_ph_h,
             "_h",
             {
                 {{around(nullptr, "_h", "_w"), 2}, {{AF, 48}}},
                 {{around(nullptr, "_h", "_a"), 2}, {{AF, 50}, {F1e, 700}}},
                 {{around(nullptr, "_h", "_V"), 2, {}, kFemale}, {{AF, 60}}},
                 {{around(nullptr, "_h", "_e"), 2, {}, kFemale}, {{AF, 50}}},
                 {{around(nullptr, "_h", "_a"), 2, {}, kFemale}, {{AF, 55}}},
                 {{around(nullptr, "_h", "_a"), 2, {}, {1, 11025, 20}}, {{AF, 51}}},
                 // Between voiced phones F2 runs on at both ends.
                 {{around("_a", "_h", "_a"), 3}, {{F2s, -2}, {F2e, -2}, {F1s, 700}}},
             });
    // After _D the onset of F2 is -2 and the offset comes from the vowel, 1800 before _V and 1250
    // before _a; after another phone the retroflex 1700 holds at both ends. The rows that open
    // with _u in place of "#" have a phone two places back that must not change this.
    runCases(
        chi_ph_Z,
        "_Z",
        {
            // After anything but _D: the retroflex values and its own.
            {{around("_a", "_Z", "_V"), 3},
             {{F1s, 400}, {F2s, 1700}, {F2e, 1700}, {F3s, -2}, {F3e, 2300}, {F4s, 3100}}},
            {{{{"#", 100}, {"_D", 40}, {"_Z", 80}, {"_V", 150}}, 3},
             {{F2s, -2}, {F2e, 1800}, {F3e, 2200}, {F4s, 3200}}},
            {{{{"_u", 100}, {"_D", 40}, {"_Z", 80}, {"_V", 150}}, 3}, {{F2e, 1800}}},
            {{{{"_u", 100}, {"_D", 40}, {"_Z", 80}, {"_a", 150}}, 3}, {{F2s, -2}, {F2e, 1250}}},
        });
}

TEST(SonorantTargets, NasalVoicing) {
    // Returns a set-up that stresses phone i. The number is captured by value, since the inner
    // function runs later, when the outer one has returned.
    auto stressed = [](int i) { return [i](Con &r) { r.phoneField(i, fld::phone::stress, 1); }; };
    // The stress of phone 2 matters in _a _m _n: unstressed the voicing is 0, stressed it is 48.
    // In the last row the stressed phone is 3, the vowel after _m, and it raises 50 to 51. Before
    // the pause the low vowel costs 3, so 45 becomes 42.
    runCases(chi_ph_m,
             "_m",
             {
                 // After a sonorant of stress 0.
                 {{around("_a", "_m", "_n"), 3}, {{AV, 0}}},
                 {{around("_a", "_m", "_t"), 3}, {{AV, 48}}},
                 {{{{"#", 100}, {"_i", 100}, {"_m", 60}, {"#", 100}}, 3}, {{AV, 45}}},
                 // After a low vowel before the pause, 3 less.
                 {{{{"#", 100}, {"_a", 100}, {"_m", 60}, {"#", 100}}, 3}, {{AV, 42}}},
                 {{around("_a", "_m", "_n"), 3, {}, kMale, stressed(2)}, {{AV, 48}}},
                 {{around("_a", "_m", "_a"), 3}, {{AV, 0}, {&RuleGlobals::nasal_flag, 1}}},
                 // After anything else.
                 {{around(nullptr, "_m", "_a"), 2}, {{AV, 49}}},
                 {{around(nullptr, "_m", "_i"), 2}, {{AV, 50}}},
                 {{around(nullptr, "_m", "_i"), 2, {}, kMale, stressed(3)}, {{AV, 51}}},
             });
    // The global is set in the set-up because it describes the sentence, not a phone. With it, _G
    // before _t goes from 42 to 43, and before _r the voicing is 48.
    runCases(chi_ph_G,
             "_G",
             {
                 {{around("_a", "_G", "_t"), 3}, {{AV, 42}}},
                 {{around("_a", "_G", "_t"),
                   3,
                   {},
                   kMale,
                   [](Con &r) { r.shortVar(r.g().chi_single_syll_sentence, 1); }},
                  {{AV, 43}}},
                 {{around("_a", "_G", "_r"),
                   3,
                   {},
                   kMale,
                   [](Con &r) { r.shortVar(r.g().chi_single_syll_sentence, 1); }},
                  {{AV, 48}}},
                 {{around("_a", "_G", "_a"), 3}, {{&RuleGlobals::nasal_flag, 1}, {AV, 43}}},
             });
}

TEST(SonorantTargets, NasalFormantMeansAndTilt) {
    // The same voice as kFemale, written out in full. The tilt itself is not part of it and is set
    // in the loop at the end.
    Voice tilted{1, 11025, 50};
    // The means can be followed by hand. In _a _m _i the labial F3 onset 2200 loses 100, and (2100
    // + 2250) / 2 = 2175; before _a it is (2600 + 2250) / 2 = 2425. In _E _m _t F2 settles on
    // (1100 + 1000) / 2 = 1050. Once a mean is taken the offset is -1.
    runCases(
        chi_ph_m,
        "_m",
        {
            // F3 always settles on its mean; F2 only before an obstruent.
            {{around("_a", "_m", "_i"), 3}, {{F2s, 1000}, {F2e, 1000}, {F3s, 2175}, {F3e, -1}}},
            // Before _a its F3 onset is 2600 first.
            {{around("_a", "_m", "_a"), 3}, {{F3s, 2425}, {F3e, -1}}},
            {{around("_a", "_m", "_t"), 3}, {{F2s, 1000}, {F2e, -1}, {F3s, 2175}}},
            {{around("_E", "_m", "_t"), 3}, {{F2s, 1050}, {F2e, -1}}},
            {{around("_E", "_m", "_a"), 3}, {{F2s, 1100}, {F2e, 1000}}},
        });
    // The dental values give F3 an onset but no offset, and a mean needs both to be positive, so
    // the onset stays as the rules left it.
    runCases(chi_ph_n,
             "_n",
             {
                 // No F3 offset: no mean.
                 {{around("_a", "_n", "_a"), 3}, {{F3s, 2600}, {F3e, -1}}},
                 {{around("_Y", "_n", "_a"), 3}, {{F2s, 1800}, {F3s, 2700}, {F3e, -1}}},
             });
    // A female voice: _m needs a tilt above 10 and takes 5 less; _n takes
    // the voice's tilt above 0.
    for (int tilt : {0, 10, 11}) {
        // The two consonants get separate fixtures, so the tilt that _m stores cannot be mistaken
        // for the one _n stores.
        Con m(around("_a", "_m", "_a"), 3, {}, tilted);
        ASSERT_TRUE(m.ok) << m.error;
        m.shortVar(m.g().word_TL, tilt);
        EXPECT_EQ(chi_ph_m(m.rx), 0);
        // The limit is strict: 10 still gives 0, while 11 gives 11 - 5 = 6.
        EXPECT_EQ(m.v(TL), tilt > 10 ? tilt - 5 : 0) << tilt;
        Con n(around("_a", "_n", "_a"), 3, {}, tilted);
        n.shortVar(n.g().word_TL, tilt);
        EXPECT_EQ(chi_ph_n(n.rx), 0);
        // Here the voice's tilt is taken whole, so the 10 that _m ignores comes through as 10. At
        // 0 the slot's default and the tilt are the same number.
        EXPECT_EQ(n.v(TL), tilt) << tilt;
    }
}

TEST(SonorantTargets, RAtASyllableEndAndElsewhere) {
    // The syllable ends right after phone 3, the _r, which is what makes it syllable-final in the
    // rows that use this span.
    std::vector<Span> syll = {{"syllable", 1, 3, 1}};
    // The final _r is plain voicing, 40 with no frication, and its formants follow the vowel
    // before it. The initial one is weaker in voicing, 25, and adds frication of 55. The row with
    // four phones before the last "#" needs a longer span, so that the syllable still ends at its
    // _r.
    runCases(
        chi_ph_r,
        "_r",
        {
            {{around("_a", "_r", "_a"), 3, syll},
             {{AV, 40}, {F4s, 3400}, {F1s, 600}, {F1e, 600}, {F2s, 1330}, {F3s, 1700}, {AF, 0}}},
            {{around("_G", "_r", "_a"), 3, syll}, {{F1s, 550}, {F1e, 550}, {F2s, 1300}}},
            {{{{"#", 100}, {"_y", 60}, {"_a", 100}, {"_r", 60}, {"#", 100}},
              4,
              {{"syllable", 1, 4, 1}}},
             {{F1s, 600}, {F1e, 350}, {F2s, 1400}, {F3s, 1750}}},
            {{around("_@", "_r", "_A"), 3, syll}, {{F1s, 700}, {F1e, 700}, {F2s, 1300}}},
            // Syllable-initial: a voiced fricative.
            {{around(nullptr, "_r", "_a"), 2},
             {{AV, 25},
              {AF, 55},
              {&RuleGlobals::fric_A3F, 55},
              {&RuleGlobals::fric_A4F, 30},
              {F1s, 250},
              {F1e, 350}}},
        });
}

TEST(SonorantTargets, WAfterAConsonantOfItsSyllableHasNoF1Unless) {
    // Puts the consonant, _w and the vowel into one syllable, which is the condition for the first
    // chain.
    std::vector<Span> syll = {{"syllable", 1, 4, 1}};
    // Builds the consonant, _w and a vowel between two "#", so _w is phone 3 in every row that
    // uses it.
    auto cv = [](const char *c, const char *v) {
        return std::vector<Phone>{{"#", 100}, {c, 60}, {"_w", 50}, {v, 150}, {"#", 100}};
    };
    // After _g, _k and _S the F1 onset is -1, but after _d it has a value, 360 before _o. The row
    // with two syllables breaks between _g and _w, and the same phones then give F1 350 and F2 670
    // instead of -1 and 800.
    runCases(chi_ph_w,
             "_w",
             {
                 {{cv("_g", "_a"), 3, syll}, {{F1s, -1}, {F1e, -2}, {F2s, 800}, {F2e, -2}}},
                 {{cv("_k", "_o"), 3, syll}, {{F1s, -1}, {F2s, 850}, {AV, 54}}},
                 {{cv("_d", "_o"), 3, syll}, {{F1s, 360}, {F2s, 850}, {AV, 52}}},
                 {{cv("_S", "_a"), 3, syll}, {{F1s, -1}, {F2s, 950}, {F3s, 2200}}},
                 {{cv("_d", "_e"), 3, syll}, {{F2s, 1600}, {F2e, -2}, {F3s, 2300}}},
                 {{cv("_l", "_@"), 3, syll}, {{F2s, 900}}},
                 {{cv("_d", "_@"), 3, syll}, {{F2s, 1000}}},
                 // At the syllable's start: the other chain, F1 kept.
                 {{cv("_g", "_a"), 3, {{"syllable", 1, 2, 1}, {"syllable", 2, 4, 2}}},
                  {{F1s, 350}, {F1e, -2}, {F2s, 670}}},
                 {{around("_a", "_w", "_B"), 3}, {{F1s, 300}, {F2s, 700}, {F3s, 2600}, {AV, 50}}},
             });
}

// Here _y follows "#", so the voicing depends on the vowel alone and the table shows the vowels in
// their groups, from 48 before _A to 53 before _V.
TEST(SonorantTargets, YVoicingByTheVowelAfterIt) {
    struct Case {
        const char *after;
        int av;
    } cases[] = {{"_u", 49},
                 {"_a", 49},
                 {"_I", 50},
                 {"_E", 49},
                 {"_W", 50},
                 {"_Y", 52},
                 {"_O", 52},
                 {"_e", 52},
                 {"_V", 53},
                 {"_A", 48},
                 {"_i", 50}};
    for (const Case &c : cases) {
        // A new fixture for each vowel keeps the amplitude of the last case from passing for the
        // result of this one.
        Con r(around(nullptr, "_y", c.after), 2);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(chi_ph_y(r.rx), 0);
        EXPECT_EQ(r.v(AV), c.av) << c.after;
    }
    // Between a sonorant and a vowel: no steady voicing.
    Con r(around("_a", "_y", "_a"), 3);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(chi_ph_y(r.rx), 0);
    // The flag and the zero belong together: with a sonorant before it and a vowel after it, _y
    // sets no level of its own, unlike the 49 it has before _a after a pause.
    EXPECT_EQ(r.v(&RuleGlobals::nasal_flag), 1);
    EXPECT_EQ(r.v(AV), 0);
}

// Calls con_vals, the entry shared by the languages, and not the Chinese hook, so it tests that
// the module's table leads from the current language to these procedures.
TEST(ConsonantTargets, TheConsonantHookReachesThemInChinese) {
    // The module's table: the acoustic pass's con_vals in Chinese.
    for (bool chinese : {true, false}) {
        Con r(around(nullptr, "_m", "_a"), 2);
        ASSERT_TRUE(r.ok) << r.error;
        // Both language numbers are read from the globals, so the test does not depend on their
        // values.
        r.shortVar(r.g().current_language,
                   chinese ? r.g().lang_chinese.sval : r.g().lang_english.sval);
        EXPECT_EQ(con_vals(r.rx), 0);
        // In Chinese _m gets its F1 onset of 300. In English the same phone is left alone, the
        // onset keeps the unset value -1, and no point is written on the track.
        EXPECT_EQ(r.v(F1s), chinese ? 300 : -1);
        EXPECT_EQ(r.track(1).empty(), !chinese);
    }
}
