// Segment acoustic values: the slots a segment's rules fill, and the
// language-independent procedures that write them out as track values
// (formant targets, nasal pole and zero, the amplitudes of sonorants and
// obstruents, the glottal onset, the release after a segment).
#include <algorithm>
#include <cmath>

#include <speech_literals.h>

#include "speech_passes2.h"

using namespace univ;
using namespace rk;
namespace man = val::phone_manner_of_artic;

namespace {

// The segment slots and the constant each starts from.
struct SlotDefault {
    // Both tables hold pointers to members, not addresses, so one constant table serves whichever
    // RuleGlobals the call is working on.
    VarStruct RuleGlobals::*slot;
    // Written with setShort, so a start value has to fit in 16 bits.
    int16_t value;
};
// The start values carry meaning for the writers below. A -1 marks a slot no rule has filled:
// writeFormant takes it as a missing target, do_non_son_amps falls back to word_OQ for seg_OQ and
// to the diplo field for seg_DI, and it skips the edge frication while edge_AF and
// edge_before_flag are -1. A 0 in a _set slot means the segment has no value of its own. Changing
// one of these numbers therefore means changing the tests that read it.
constexpr SlotDefault kSlotDefaults[] = {
    {&RuleGlobals::seg_F1_start, -1}, {&RuleGlobals::seg_F1_end, -1},
    {&RuleGlobals::seg_F2_start, -1}, {&RuleGlobals::seg_F2_end, -1},
    {&RuleGlobals::seg_F3_start, -1}, {&RuleGlobals::seg_F3_end, -1},
    {&RuleGlobals::seg_F4_end, -1},   {&RuleGlobals::seg_F5_end, -1},
    {&RuleGlobals::seg_FNP, 200},     {&RuleGlobals::seg_FNZ, 200},
    {&RuleGlobals::nuc_AV, -1},       {&RuleGlobals::con_AV, 0},
    {&RuleGlobals::seg_AH, 0},        {&RuleGlobals::seg_AH_set, 0},
    {&RuleGlobals::seg_TL, 0},        {&RuleGlobals::seg_TL_set, 0},
    {&RuleGlobals::seg_OQ, -1},       {&RuleGlobals::seg_DI, -1},
    {&RuleGlobals::fric_AF, 0},       {&RuleGlobals::fric_A1F, 0},
    {&RuleGlobals::fric_A2F, 0},      {&RuleGlobals::fric_A3F, 0},
    {&RuleGlobals::fric_A4F, 0},      {&RuleGlobals::fric_A5F, 0},
    {&RuleGlobals::fric_AB, 0},       {&RuleGlobals::burst_AF, 0},
    {&RuleGlobals::burst_A1F, 0},     {&RuleGlobals::burst_A2F, 0},
    {&RuleGlobals::burst_A3F, 0},     {&RuleGlobals::burst_A4F, 0},
    {&RuleGlobals::burst_A5F, 0},     {&RuleGlobals::burst_AB, 0},
    {&RuleGlobals::edge_AF, -1},      {&RuleGlobals::edge_before_flag, -1},
    {&RuleGlobals::edge_A1F, 0},      {&RuleGlobals::edge_A2F, 0},
    {&RuleGlobals::edge_A3F, 0},      {&RuleGlobals::edge_A4F, 0},
    {&RuleGlobals::edge_A5F, 0},      {&RuleGlobals::edge_AB, 0},
    {&RuleGlobals::release_AV, 0},    {&RuleGlobals::nasal_flag, 0},
    {&RuleGlobals::noise_flag, 0},    {&RuleGlobals::partial_devoicing, 0},
};
// The slots that start from the word's values.
struct SlotFromWord {
    // The value is copied when the segment starts, so a rule may change the segment's slot without
    // touching the word's value that the next segment will start from.
    VarStruct RuleGlobals::*slot;
    VarStruct RuleGlobals::*word;
};
// F4 and F5 start from the word while their end slots start at -1. Passed to writeFormant as a
// pair, that holds the word's value over the whole segment unless a rule fills the end.
constexpr SlotFromWord kSlotsFromWord[] = {
    {&RuleGlobals::seg_F4_start, &RuleGlobals::word_F4},
    {&RuleGlobals::seg_F5_start, &RuleGlobals::word_F5},
    {&RuleGlobals::seg_B1, &RuleGlobals::word_B1},
    {&RuleGlobals::seg_B2, &RuleGlobals::word_B2},
    {&RuleGlobals::seg_B3, &RuleGlobals::word_B3},
    {&RuleGlobals::seg_B4, &RuleGlobals::word_B4},
    {&RuleGlobals::seg_B5, &RuleGlobals::word_B5},
};

}  // namespace

// Runs before the segment's rules, because it overwrites what they fill in. The word's values,
// seg_start, seg_end, seg_start_time and time_ref_ms must already be in place, since slots are
// copied or computed from them. The second statement looks for an h only when no word boundary
// stands at the segment's end, and its opt lets do_h_amps fail without consequence.
int set_seg_default_acoustic_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run_through(action(run([&] {
                                    for (const SlotDefault &d : kSlotDefaults)
                                        setShort(g.*d.slot, d.value);
                                    for (const SlotFromWord &d : kSlotsFromWord)
                                        setShort(g.*d.slot, sv(g.*d.word));
                                    // Zero stands for "no voiced release": do_release tests for
                                    // it, so a value left from an earlier segment would give this
                                    // one a release.
                                    setDouble(g.release_end_time, 0);
                                    // writeFormant, do_FTZ_FTP and do_non_son_amps work from this
                                    // stored length, so it has to be computed again if either time
                                    // is moved afterwards.
                                    setDouble(g.seg_dur, dv(g.time_ref_ms) - dv(g.seg_start_time));
                                }),
                                put(&g.val_start, &g.seg_start),
                                put(&g.val_end, &g.seg_end),
                                put(&g.burst_start, &g.null_ptr),
                                put_i(&g.aspiration_amp, 0)),
                         // An h after the segment inside the word: its aspiration.
                         test(no(scan_from(&g.seg_end, stm::word)),
                              scan_from(&g.seg_end, stm::phone),
                              field_is(stm::phone, fld::phone::after, val::phone_after::h),
                              opt(call(do_h_amps, &g.seg_end))));
}

namespace univ {

// Writes one formant track from a start and an end target. The four tests further down are not
// exclusive: a target of 1 or more is written, -1 means "hold the other one", and other values
// below 1 write nothing and hold nothing. With a start of 0 and an end of 2000 over 100 to 180 ms,
// the result is the single point 2000 at 180.
int writeFormant(Rulix_This_Struct *self, V *track, V *s_arg, V *e_arg) {
    RuleGlobals &g = G(self);
    // Copies as Short locals would be: the averaging below changes them only.
    VarStruct s{}, e{};
    get_parm(self, &s, s_arg, VK_SHORT);
    get_parm(self, &e, e_arg, VK_SHORT);
    VarStruct *sst = &g.seg_start_time, *trm = &g.time_ref_ms;
    // A very short segment gets one averaged target.
    if (s.sval >= 1 && e.sval >= 1 && dv(g.seg_dur) < 16) {
        // For 1500 and 1700 over 12 ms the start becomes 1600. Setting the end to -1 then makes
        // the hold branch write 1600 at the segment's end too, giving a flat formant.
        setShort(s, to16((s.sval + e.sval) * 0.5));
        setShort(e, -1);
    }
    // The same time passed twice gives a single point.
    if (s.sval >= 1) writeFiltered(self, track, &s, sst, sst);
    if (s.sval >= 1 && e.sval == -1) writeFiltered(self, track, &s, trm, trm);
    // With no start target the end target covers the segment from its first moment, so 2000 is
    // written at both 100 and 180 ms.
    if (e.sval >= 1 && s.sval == -1) writeFiltered(self, track, &e, sst, trm);
    // The test is for "not -1" rather than "at least 1", which is why a start of 0 still lets the
    // end point through.
    if (e.sval >= 1 && s.sval != -1) writeFiltered(self, track, &e, trm, trm);
    return 0;
}

}  // namespace univ

// Gives the formant writer the form of a rule procedure. Two missing targets write no point and
// still answer 0, so a caller cannot tell from the answer whether the track changed.
int doF(Rulix_This_Struct *self, V *track, V *s_arg, V *e_arg) {
    Proc p(self, {});
    return p.run(action(formant_ss(track, s_arg, e_arg), succeed()));
}

// A succeed() ends the procedure, so the order of the statements matters: the nasal consonant's
// zero is written and the last statement, which would lay the zero over the whole segment, is not
// reached. For a nasal from 80 to 140 ms the zero gets one point at 80 + 60 * 5 / 10 = 110, while
// the pole is written from 80 to 140 in either case.
int do_FTZ_FTP(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Filled by a step and passed as both start and end time, which makes the zero a single point.
    Double mid(p);
    VarStruct *sst = &g.seg_start_time, *trm = &g.time_ref_ms;
    return p.run_through(
        test(filtered_ss(&g.track_FNP, &g.seg_FNP, sst, trm)),
        // A nasal consonant: the zero at its middle, over its whole length
        // at the start of an intonational phrase.
        test(scan_from(&g.seg_start, stm::phone),
             field_is(stm::phone, fld::phone::manner_of_artic, man::nas),
             field_is(stm::phone, fld::phone::class_, val::phone_class::con),
             alt(seq(equal(&g.seg_start, &g.phrase_start),
                     filtered_ss(&g.track_FNZ, &g.seg_FNZ, sst, trm)),
                 seq(run([&] { setDouble(*mid.v(), dv(*sst) + dv(g.seg_dur) * 5 / 10); }),
                     filtered_ss(&g.track_FNZ, &g.seg_FNZ, mid, mid))),
             succeed()),
        test(filtered_ss(&g.track_FNZ, &g.seg_FNZ, sst, trm)));
}

namespace {

// TL (or AH) over [t1, t2]: the segment's value when it set one (vocal
// tracts 0 and 1), the word's when it did not; outside the nucleus another
// tract with a value set writes nothing.
template <class T1, class T2>
auto own_or_word(RuleGlobals &g, VarStruct *track, VarStruct *seg, VarStruct *set, VarStruct *word,
                 T1 t1, T2 t2) {
    // The two branches exclude each other through the set flag. With the flag at 1 and a tract
    // other than 0 or 1 both fail, and so does the step; do_son_amps relies on that inside the
    // nucleus, where its alt then writes the word's value.
    return alt(seq(is_eq(set, 1),
                   when([&g] {
                       // The field is read when the step runs, not when the statement is built.
                       int t = klattField(g, fld::klatt::vocal_tract);
                       return t == 0 || t == 1;
                   }),
                   track_ss(track, seg, t1, t2)),
               seq(is_eq(set, 0), track_ss(track, word, t1, t2)));
}

}  // namespace

// Outside the nucleus a segment writes its own voicing, tilt and aspiration. Inside it, the first
// segment writes them for the whole nucleus and later segments skip that statement, adding just
// their zero frication and the DI and OQ values. When the glottal onset applies, its succeed()
// ends the procedure before the plain DI and OQ statements, which would otherwise write over the
// onset's points.
int do_son_amps(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // The statements are built in full before run_through executes the first one. Times and
    // positions found on the way therefore live in these slots, which later steps read when they
    // run; a plain double would be read too early.
    Double t0(p), t1(p), t2(p);
    Ptr p0(p), s(p), e(p);
    Long before(p), span(p);
    // The slot zero is not assigned: a Proc's Short starts at 0, and the frication statement uses
    // it for its seven amplitudes.
    Short zero(p), diplo(p);
    VarStruct *sst = &g.seg_start_time, *trm = &g.time_ref_ms;
    // A lambda, so the comparison is made as each statement runs.
    auto outside = [&] { return sv(g.syll_acoustic_class) != sv(g.acoustic_class_1); };
    auto inside = [&] { return !outside(); };
    // The first statement sets t0 and p0 to the segment's start; the second moves them back only
    // after its conditions have held, so a failure part way leaves the defaults. A nasal_flag
    // other than 0 holds back the voicing but not the tilt or aspiration. In the nucleus, a
    // breathi of 100 likewise drops just the two voicing points, because they sit inside an opt.
    return p.run_through(
        action(run([&] { setShort(*diplo.v(), klattField(g, fld::klatt::diplo)); })),
        // Outside the nucleus: the voiced stretch may reach back over a
        // voiced transition.
        test(when(outside), put(t0, sst), put(p0, &g.seg_start)),
        test(when(outside),
             scan_left_from(&g.seg_start, stm::phone),
             field_is(stm::phone, fld::phone::class_, val::phone_class::con),
             field_is(stm::phone, fld::phone::transition, val::phone_transition::tvoic),
             not_equal(&g.time_ref, &g.nucleus_end),
             not_equal(&g.time_ref, &g.prev_nucleus_end),
             put(t0, &g.prev_time_ref_ms),
             put(p0, &g.time_ref)),
        test(when(outside), is_eq(&g.nasal_flag, 0), voicing_ss(&g.con_AV, t0, trm, p0)),
        test(when(outside),
             own_or_word(g, &g.track_TL, &g.seg_TL, &g.seg_TL_set, &g.word_TL, t0.v(), trm)),
        test(when(outside),
             own_or_word(g, &g.track_AH, &g.seg_AH, &g.seg_AH_set, &g.word_AH, t0.v(), trm)),
        // The first segment of the nucleus: the nucleus's voicing, tilt and
        // aspiration, from T1 to T2 over the acoustic nucleus.
        test(when(inside),
             equal(&g.seg_start, &g.nucleus_start),
             opt(is_ne(&g.nuc_AV, 0), opt(call(get_nuc_AV))),
             alt(seq(equal(&g.prev_acoustic_nuc_end, &g.acoustic_nuc_start),
                     put(s, &g.nucleus_start)),
                 put(s, &g.acoustic_nuc_start)),
             alt(seq(scan_from(&g.nucleus_end, stm::phone),
                     field_is(stm::phone, fld::phone::class_, val::phone_class::vow),
                     put(e, &g.nucleus_end)),
                 put(e, &g.acoustic_nuc_end)),
             length_along(stm::Ms, s, &g.seg_start, before),
             length_along(stm::Ms, s, e, span),
             run([&] {
                 // The nucleus may begin before this segment, so its start is found by going back.
                 // With the segment at 100 and nothing before it, t1 is 101, and a span of 200 ms
                 // puts t2 at 300.
                 setDouble(*t1.v(), dv(*sst) - before.value() + 1);
                 // If the segment starts at 20 with 100 ms of nucleus before it, t1 is -79 and a
                 // span of 300 puts t2 at 220. The point before time 0 is not written, the one at
                 // 220 is.
                 setDouble(*t2.v(), t1.value() + span.value() - 1);
             }),
             opt(when([&] { return klattField(g, fld::klatt::breathi) != 100; }),
                 voicing_ss(&g.nuc_AV, t1, t1, &g.null_ptr),
                 voicing_ss(&g.nuc_end_AV, t2, t2, &g.null_ptr)),
             // Here a tract other than 0 and 1 takes the word's values.
             alt(own_or_word(g, &g.track_TL, &g.seg_TL, &g.seg_TL_set, &g.word_TL, t1.v(), t2.v()),
                 track_ss(&g.track_TL, &g.word_TL, t1, t2)),
             alt(own_or_word(g, &g.track_AH, &g.seg_AH, &g.seg_AH_set, &g.word_AH, t1.v(), t2.v()),
                 track_ss(&g.track_AH, &g.word_AH, t1, t2))),
        // No frication in a sonorant.
        test(frication_amps_ss(
            zero, zero, zero, zero, zero, zero, zero, sst, trm, &g.seg_start, &g.seg_end)),
        test(alt(equal(&g.current_language, &g.lang_code_4),
                 equal(&g.current_language, &g.lang_english),
                 equal(&g.current_language, &g.lang_code_9)),
             scan_from(&g.seg_start, stm::phone),
             field_is(stm::phone, fld::phone::after, val::phone_after::glot),
             call(do_glot_onset),
             succeed()),
        test(track_ss(&g.track_DI, diplo, sst, trm)),
        test(track_ss(&g.track_OQ, &g.word_OQ, sst, trm)));
}

// After a pause or the sentence start, three statements go from the roomiest case to the tightest,
// and each ends with succeed() so that one shape is written. Away from a pause, after_pause is
// still 0, those three fail at their first step, and the last statement places the onset in the
// gap before the vowel, provided the gap is longer than 3 ms.
int do_glot_onset(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    namespace L = speech::L::do_glot_onset;
    Ptr x(p), h(p);
    Double t(p), t1(p), t2(p);
    Long d(p);
    Short diplo(p), oq3(p), hundred(p), after_pause(p);
    VarStruct *sst = &g.seg_start_time, *trm = &g.time_ref_ms;
    // Above 50 ms the onset settles inside the segment: from 100 to 180 the points fall at 100,
    // 121 and 180.
    auto seg = [&] { return dv(*trm) - dv(*sst); };
    // Measured to the end of the next segment, so next_seg_end_time must be current. It lets a
    // short segment share the onset with its neighbour, settling after 21 ms when the reach is
    // over 65 ms and after 16 ms when it is over 40.
    auto reach = [&] { return dv(g.next_seg_end_time) - dv(*sst); };
    return p.run_through(
        action(run([&] {
            setShort(*diplo.v(), klattField(g, fld::klatt::diplo));
            // The fraction is dropped: a word_OQ of 56 gives 18.
            setShort(*oq3.v(), to16(sv(g.word_OQ) / 3.0));
            setShort(*hundred.v(), 100);
        })),
        // After the start of the sentence (across empty steps only) or a pause.
        test(alt(seq(scan_from(&g.sentence_start, stm::phone), search(x), equal(x, &g.seg_start)),
                 seq(scan_left_from(&g.seg_start, stm::phone), lit(L::pause_phone))),
             put_i(after_pause, 1)),
        test(is_eq(after_pause, 1),
             when([&] { return seg() > 50; }),
             run([&] { setDouble(*t.v(), dv(*sst) + 21); }),
             track_ss(&g.track_DI, hundred, sst, sst),
             track_ss(&g.track_OQ, oq3, sst, sst),
             track_ss(&g.track_DI, diplo, t, trm),
             track_ss(&g.track_OQ, &g.word_OQ, t, trm),
             succeed()),
        test(is_eq(after_pause, 1),
             when([&] { return reach() > 40; }),
             no(seq(scan_from(&g.seg_end, stm::phone),
                    field_is(stm::phone, fld::phone::after, val::phone_after::glot))),
             run([&] { setDouble(*t.v(), dv(*sst) + (reach() > 65 ? 21 : 16)); }),
             track_ss(&g.track_DI, hundred, sst, sst),
             track_ss(&g.track_OQ, oq3, sst, sst),
             track_ss(&g.track_DI, diplo, t, t),
             track_ss(&g.track_OQ, &g.word_OQ, t, t),
             succeed()),
        test(is_eq(after_pause, 1),
             track_ss(&g.track_DI, diplo, sst, trm),
             track_ss(&g.track_OQ, &g.word_OQ, sst, trm),
             succeed()),
        // Elsewhere the onset lies in the empty stretch before the vowel.
        test(end_at_or_before(&g.seg_start, stm::phone, h),
             put(&g.h_start, h),
             length_along(stm::Ms, h, &g.seg_start, d),
             is_gt(d, 3),
             run([&] {
                 // The onset covers about the middle third of the gap. With a 30 ms gap before a
                 // vowel at 200, 19.8 and 9.9 are cut to 19 and 9, so it runs from 181 to 191.
                 setDouble(*t1.v(), dv(*sst) - to16(d.value() * 66 / 100.0));
                 setDouble(*t2.v(), dv(*sst) - to16(d.value() * 33 / 100.0));
             }),
             track_ss(&g.track_DI, hundred, t1, t2),
             track_ss(&g.track_OQ, oq3, t1, t2),
             track_ss(&g.track_DI, diplo, sst, trm),
             track_ss(&g.track_OQ, &g.word_OQ, sst, trm)));
}

// The caller gives the stretch twice, as times and as chart positions, and both must describe the
// same stretch. The arguments share one type, so the compiler will not notice a wrong order; ab
// and af come after the five numbered amplitudes.
int do_fric_amps(Rulix_This_Struct *self, V *a1, V *a2, V *a3, V *a4, V *a5, V *ab, V *af, V *t1,
                 V *t2, V *p1, V *p2) {
    Proc p(self, {});
    return p.run(action(frication_amps_ss(a1, a2, a3, a4, a5, ab, af, t1, t2, p1, p2), succeed()));
}

// Used when a rule has stored the time at which voicing ends. That time is copied to t before
// being cleared, because the last statement still needs it to write zero voicing up to the
// segment's end. Clearing matters, since set_seg_default_acoustic_vals does not reset
// voicing_end_time and do_non_son_amps takes any non-zero value as a request for this procedure.
int do_pt_voicing(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Double t(p);
    Short zero(p);
    return p.run_through(
        test(voicing_ss(&g.con_AV, &g.voicing_end_time, &g.voicing_end_time, &g.null_ptr)),
        action(put(t, &g.voicing_end_time), run([&] { setDouble(g.voicing_end_time, 0); })),
        test(is_eq(&g.partial_devoicing, 1), voicing_ss(zero, t, &g.time_ref_ms, &g.null_ptr)));
}

// Splits the segment at e into a body and a burst. For a stop from 100 to 160 ms with a stored
// burst of 15, e is 100 + 60 - 15 = 145, and the tracks get two points there, the body's last and
// the burst's first, which makes a step. With no stored length burst_AF is put back to 0, so the
// burst statement is skipped and the body runs to 160.
int do_non_son_amps(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Token phone(p, stm::phone);
    Double e(p);
    Ptr pe(p);
    Short zero(p), diplo(p);
    VarStruct *sst = &g.seg_start_time, *trm = &g.time_ref_ms;
    // Read through a lambda because the token is saved by a step earlier in the same statement.
    auto burst = [&] { return tokenField(*phone.v(), stm::phone, fld::phone::duration); };
    // The split must come first, as the later statements use e. A noise_flag of 1 means
    // modulate_noise has already written the frication, so the body's and the burst's are both
    // left out. The edge amplitudes serve two places: the stretch before the segment when
    // edge_before_flag is set, and a single point at its end when edge_AF is.
    return p.run_through(
        action(put(e, trm), put(pe, &g.seg_end), run([&] {
                   setShort(*diplo.v(), klattField(g, fld::klatt::diplo));
               })),
        // The body ends where the burst that insert_burst_dur stored begins.
        test(is_ne(&g.burst_AF, 0),
             alt(seq(scan_from(&g.seg_start, stm::phone),
                     pass_token(),
                     save_token(phone),
                     when([&] { return burst() != 0; }),
                     run([&] { setDouble(*e.v(), dv(*sst) + dv(g.seg_dur) - burst()); })),
                 put_i(&g.burst_AF, 0))),
        test(is_ne(&g.edge_before_flag, -1),
             frication_amps_ss(&g.edge_A1F,
                               &g.edge_A2F,
                               &g.edge_A3F,
                               &g.edge_A4F,
                               &g.edge_A5F,
                               &g.edge_AB,
                               &g.edge_AF,
                               &g.prev_time_ref_ms,
                               sst,
                               &g.time_ref,
                               &g.seg_start)),
        test(is_ne(&g.noise_flag, 1),
             frication_amps_ss(&g.fric_A1F,
                               &g.fric_A2F,
                               &g.fric_A3F,
                               &g.fric_A4F,
                               &g.fric_A5F,
                               &g.fric_AB,
                               &g.fric_AF,
                               sst,
                               e,
                               &g.seg_start,
                               pe)),
        test(is_eq(&g.nasal_flag, 0),
             alt(seq(when([&] { return dv(g.voicing_end_time) != 0; }), call(do_pt_voicing)),
                 voicing_ss(&g.con_AV, sst, e, &g.seg_start))),
        test(is_eq(&g.seg_AH_set, 0), track_ss(&g.track_AH, &g.seg_AH, sst, e)),
        test(is_eq(&g.seg_TL_set, 0), track_ss(&g.track_TL, &g.seg_TL, sst, e)),
        test(alt(seq(is_eq(&g.seg_OQ, -1), track_ss(&g.track_OQ, &g.word_OQ, sst, e)),
                 track_ss(&g.track_OQ, &g.seg_OQ, sst, e))),
        test(alt(seq(is_eq(&g.seg_DI, -1), track_ss(&g.track_DI, diplo, sst, e)),
                 track_ss(&g.track_DI, &g.seg_DI, sst, e))),
        // The burst: its frication, no voicing, aspiration or tilt.
        test(is_ne(&g.burst_AF, 0),
             is_ne(&g.noise_flag, 1),
             frication_amps_ss(&g.burst_A1F,
                               &g.burst_A2F,
                               &g.burst_A3F,
                               &g.burst_A4F,
                               &g.burst_A5F,
                               &g.burst_AB,
                               &g.burst_AF,
                               e,
                               trm,
                               &g.burst_start,
                               &g.seg_end),
             voicing_ss(zero, e, trm, &g.burst_start),
             track_ss(&g.track_AH, zero, e, trm),
             track_ss(&g.track_TL, zero, e, trm)),
        test(is_ne(&g.edge_AF, -1),
             frication_amps_ss(&g.edge_A1F,
                               &g.edge_A2F,
                               &g.edge_A3F,
                               &g.edge_A4F,
                               &g.edge_A5F,
                               &g.edge_AB,
                               &g.edge_AF,
                               trm,
                               trm,
                               &g.seg_end,
                               &g.next_seg_end)));
}

// The phrase-final statement ends the procedure, so the other two do not run after it. Of those,
// the second writes release voicing over the whole following stretch only while release_end_time
// is 0; otherwise the third writes it, cut off at that time.
int do_release(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    namespace L = speech::L::do_release;
    Ptr x(p), r(p);
    Short ah(p), zero(p);
    Long d(p);
    VarStruct *trm = &g.time_ref_ms, *nset = &g.next_seg_end_time;
    auto breathi = [&] { return klattField(g, fld::klatt::breathi); };
    auto asp = [&] { return sv(g.aspiration_amp); };
    return p.run_through(
        // Phrase-final aspiration before the final pause.
        test(scan_from(&g.seg_end, stm::phone),
             search(x),
             equal(x, &g.nucleus_end),
             scan_from(&g.nucleus_end, stm::phone),
             search(x),
             equal(x, &g.sentence_end),
             scan_from(&g.sentence_end, stm::phone),
             search(x),
             lit(L::final_phone),
             put(&g.next_seg_end, x),
             run([&] {
                 // A negative amplitude means "write no aspiration". The opt after this block then
                 // skips the track, and the statement still succeeds.
                 int v = -1;
                 // With breathi at 0 or the breathy voice flag set, the result is 35 unless a rule
                 // gave an aspiration_amp. Otherwise it is scaled: a word_AH of 45 gives 45 / 10 +
                 // 30 = 34.5, stored as 34.
                 if (breathi() == 0 || sv(g.breathy_voice_flag) == 1)
                     v = asp() == 0 ? 35 : asp();
                 else if (klattField(g, fld::klatt::vocal_tract) == 1 && sv(g.seg_AH_set) == 1)
                     v = asp() == 0 ? to16(sv(g.seg_AH) / 10.0 + 30) : -1;
                 else
                     v = asp() == 0 ? to16(sv(g.word_AH) / 10.0 + 30) : asp();
                 setShort(*ah.v(), v);
             }),
             opt(is_ge(ah, 0), track_ss(&g.track_AH, ah, trm, nset)),
             succeed()),
        // Aspiration after the segment, unless it is the h of the next word.
        test(is_ne(&g.aspiration_amp, 0),
             no(seq(scan_from(&g.seg_end, stm::word),
                    scan_from(&g.seg_end, stm::phone),
                    field_is(stm::phone, fld::phone::after, val::phone_after::h))),
             scan_from(&g.seg_end, stm::phone),
             alt(advance(), pass_token()),
             search(x),
             put(&g.next_seg_end, x),
             opt(when([&] { return dv(g.release_end_time) == 0; }),
                 voicing_ss(&g.release_AV, trm, nset, &g.seg_end)),
             track_ss(&g.track_AH, &g.aspiration_amp, trm, nset)),
        // A final voiced release: voicing and tilt up to its end, none after.
        test(when([&] { return dv(g.release_end_time) != 0; }),
             run([&] {
                 // The release's length in whole milliseconds, used to step along the Ms stream to
                 // the position where voicing stops. With no following stretch it is 0 and the
                 // statement ends there. Since r is set to the null pointer first, it has a
                 // defined value even if that search fails.
                 move_lng(self, d.v(), rulixDoubleToLong(dv(g.release_end_time) - dv(*trm)));
             }),
             is_gt(d, 0),
             put(r, &g.null_ptr),
             opt(left_at(&g.seg_end), left_time(stm::Ms, d), project(stm::Ms), store_left(r)),
             voicing_ss(&g.release_AV, trm, &g.release_end_time, &g.seg_end),
             track_ss(&g.track_TL, &g.word_TL, trm, &g.release_end_time),
             voicing_ss(zero, &g.release_end_time, nset, r),
             track_ss(&g.track_TL, zero, &g.release_end_time, nset)));
}

// Writes no track itself; it leaves the end time and the two amplitudes for do_release. It must
// therefore run after set_seg_default_acoustic_vals, which clears all three, and before
// do_release.
int final_voiced_release(Rulix_This_Struct *self, V *av, V *ah) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Half the stretch after the segment, at most 30 ms.
    return p.run(action(run([&] {
                            // The stretch is cut to whole milliseconds before it is halved, so
                            // 51.7 counts as 51 and gives 25.5.
                            double d = std::trunc(dv(g.next_seg_end_time) - dv(g.time_ref_ms));
                            // For a stop ending at 160, a following stretch of 50 ms gives 185,
                            // one of 20 gives 170, and one of 100 is capped at 190.
                            setDouble(g.release_end_time,
                                      dv(g.time_ref_ms) + std::min(d * 5 / 10, 30.0));
                        }),
                        put(&g.release_AV, av),
                        put(&g.aspiration_amp, ah),
                        succeed()));
}

// Each of the first three statements finds a context without a voice bar and ends the procedure,
// leaving con_AV and seg_TL as they were; after the defaults that is 0, a silent closure. It has
// to run between the defaults and do_non_son_amps, which writes both slots to the tracks.
int do_voice_bar(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    namespace L = speech::L::do_voice_bar;
    Ptr x(p);
    // Starts at 0 and is set to 1 by the statement just before the final action, so that statement
    // has to stay ahead of it.
    Short nasal_before(p);
    return p.run_through(
        // After a fricative or a voiceless stop the closure is silent. After
        // a vowel or another sonorant an English voiced stop's voicing goes
        // on into its closure (a b, d, g between vowels); a Chinese stop
        // voiced there (a neutral syllable's) keeps a silent closure.
        test(scan_left_from(&g.seg_start, stm::phone),
             alt(field_is(stm::phone, fld::phone::manner_of_artic, man::fric),
                 seq(no(equal(&g.current_language, &g.lang_english)),
                     alt(field_is(stm::phone, fld::phone::sonority, val::phone_sonority::son),
                         field_is(stm::phone, fld::phone::manner_of_artic, man::stop))),
                 seq(field_is(stm::phone, fld::phone::manner_of_artic, man::stop),
                     no(field_is(stm::phone, fld::phone::voicing, val::phone_voicing::voic)))),
             succeed()),
        test(scan_from(&g.seg_end, stm::phone),
             field_is(stm::phone, fld::phone::manner_of_artic, man::fric),
             succeed()),
        test(scan_left_from(&g.seg_start, stm::phone),
             pass_token(),
             search(x),
             scan_from(x, stm::phone),
             alt(lit(L::pause_b), lit(L::pause_d)),
             succeed()),
        test(scan_left_from(&g.seg_start, stm::phone),
             field_is(stm::phone, fld::phone::manner_of_artic, man::nas),
             put_i(nasal_before, 1)),
        action(run([&] {
            // seg_TL_set is left at 0, and do_non_son_amps writes seg_TL only in that state.
            setShort(g.seg_TL, 35);
            // The condition covers both comparisons: three formants or a preceding nasal give 35,
            // anything else 20.
            setShort(g.con_AV, sv(g.num_formants) == 3 || nasal_before.value() == 1 ? 35 : 20);
        })));
}
