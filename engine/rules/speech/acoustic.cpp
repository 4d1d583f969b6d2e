// The acoustic pass of a syllable: the walk over its phones, each
// segment's times, defaults and targets, and its hand-off to the
// synthesizer. The running time reference (time_ref, time_ref_ms) carries
// the output time from one segment to the next.
#include "speech_passes2.h"

using namespace univ;
using namespace rk;

// Turns the phones of one syllable into timed synthesizer tracks. generate_acoustic_vals resets
// the acoustic class, writes the tracks that span the syllable, then goes from phone to phone:
// times first, then a word-initial h, then defaults and targets, then synthesizeRange. The steps
// share seg_start, seg_end and the time reference in the rule globals, so their order is fixed.
// The class goes from 0 before the nucleus to 1 in it and 2 after it; without this reset a
// syllable would start with the class that the last one ended in.
int init_syll_acoustic_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(put(&g.syll_acoustic_class, &g.acoustic_class_0), succeed()));
}

// Gets the segment's times by adding chart lengths to the running reference. Only time_ref_ms
// moves on here; time_ref follows in assign_acoustic_vals, which has to run before the next
// segment is measured. With no further phone start, next_seg_end falls back to seg_end and the
// next end time equals this one.
int set_phone_offset_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Long to_start(p), seg(p), to_next(p);
    // A length that cannot be taken counts 0.
    return p.run_through(
        test(alt(length_along(stm::Ms, &g.time_ref, &g.seg_start, to_start), put_i(to_start, 0)),
             alt(length_along(stm::Ms, &g.seg_start, &g.seg_end, seg), put_i(seg, 0)),
             alt(start_at_or_after(&g.seg_end, stm::phone, &g.next_seg_end),
                 put(&g.next_seg_end, &g.seg_end)),
             alt(length_along(stm::Ms, &g.seg_end, &g.next_seg_end, to_next), put_i(to_next, 0)),
             run([&] {
                 // The old reference is saved before it is overwritten. From 500 with 20 ms to the
                 // start, 80 ms of segment and 60 ms to the next end, this gives 500, 520, 600 and
                 // 660.
                 setDouble(g.prev_time_ref_ms, dv(g.time_ref_ms));
                 setDouble(g.seg_start_time, dv(g.time_ref_ms) + to_start.value());
                 setDouble(g.time_ref_ms, dv(g.seg_start_time) + seg.value());
                 setDouble(g.next_seg_end_time, dv(g.time_ref_ms) + to_next.value());
             })));
}

// Each track gets one value from the start to the end of the syllable. Voicing is set to zero only
// at a breathiness of exactly 100; below that the track is left alone.
int insert_syll_level_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short zero(p);
    Num two_fifty(250);
    VarStruct *a = &g.syll_start_time, *b = &g.syll_end_time;
    return p.run_through(
        // A fully breathy word is voiceless.
        test(when([&] { return klattField(g, fld::klatt::breathi) == 100; }),
             track_ss(&g.track_AV, zero, a, b)),
        test(track_ss(&g.track_FL, &g.tone_track_value, a, b)),
        test(track_ss(&g.track_FTP, two_fifty, a, b)),
        test(track_ss(&g.track_FTZ, two_fifty, a, b)));
}

// The class is raised to 1 before the values are chosen and to 2 only afterwards, so the segments
// that start and end the nucleus both get nucleus values. In a syllable like "man", m and n go to
// con_vals and a to nucleus_vals. The opt around nucleus_vals keeps its failure from sending the
// nucleus on to con_vals.
int assign_acoustic_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run_through(
        test(equal(&g.syll_acoustic_class, &g.acoustic_class_0),
             equal(&g.seg_start, &g.nucleus_start),
             put(&g.syll_acoustic_class, &g.acoustic_class_1)),
        test(call(set_seg_default_acoustic_vals)),
        test(alt(seq(equal(&g.syll_acoustic_class, &g.acoustic_class_1), opt(call(nucleus_vals))),
                 opt(call(con_vals)))),
        test(equal(&g.syll_acoustic_class, &g.acoustic_class_1),
             equal(&g.seg_end, &g.nucleus_end),
             put(&g.syll_acoustic_class, &g.acoustic_class_2)),
        action(put(&g.time_ref, &g.seg_end)));
}

int word_initial_h(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short zero(p);
    // The h fills the gap between the last reference and the segment's start, 500 to 520 in the
    // example above, so set_phone_offset_vals must have run for this segment.
    VarStruct *a = &g.prev_time_ref_ms, *b = &g.seg_start_time;
    // No voicing and no frication in the h stretch, only aspiration.
    return p.run(action(opt(call(do_h_amps, &g.word_start))),
                 test(end_at_or_before(&g.seg_start, stm::phone, &g.h_start),
                      voicing_ss(zero, a, b, &g.h_start),
                      frication_ss(zero, a, b, &g.h_start, &g.seg_start),
                      track_ss(&g.track_AH, &g.aspiration_amp, a, b),
                      succeed()));
}

int generate_acoustic_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // The walk stops at last, the first phone start at or after the syllable's end. The range
    // given to the synthesizer begins at from, the end of the phone before, so that it covers any
    // gap and matches the time from prev_time_ref_ms.
    Ptr first(p), last(p), from(p), h(p);
    // step guards one round of the loop: 0 means no phone at seg_start, 1 that one was found and
    // the work may run, 2 that a next start was found. A round that ends without 2 leaves the
    // loop, since seg_start would not have moved.
    Short started(p), step(p);
    return p.run_through(
        test(is_eq(&g.foreign_unit, 1),
             put(&g.current_language, &g.lang_english),
             put(&g.current_dialect, &g.dialect_ga)),
        // The first syllable of a word: the word's voice; the first of a
        // sentence also writes the pause before it.
        test(is_eq(&g.word_syll_count, 1),
             opt(call(set_klattparms)),
             opt(call(set_word_default_acoustic_vals))),
        test(is_eq(&g.word_syll_count, 1),
             equal(&g.syll_start, &g.sentence_start),
             opt(start_at_or_after(&g.chart_start, stm::phone, first),
                 left_at(first),
                 left_context_l(stm::char_count),
                 store_left(first),
                 call(text_index, first)),
             opt(call(handle_pause, &g.chart_start))),
        test(call(init_syll_acoustic_vars)),
        test(call(insert_syll_level_vals)),
        // The walk over the syllable's phones.
        test(start_at_or_after(&g.syll_start, stm::phone, &g.seg_start),
             alt(start_at_or_after(&g.syll_end, stm::phone, last), put(last, &g.syll_end)),
             put_i(started, 1)),
        // Only from a phone start found above (started, which the body never
        // sets); it ends where no next one is.
        while_(seq(is_eq(started, 1), left_of(&g.seg_start, last)),
               action(put_i(step, 0)),
               test(token_at(&g.seg_start, stm::phone, &g.seg_end), put_i(step, 1)),
               test(is_eq(step, 1), call(set_phone_offset_vals)),
               test(is_eq(step, 1),
                    scan_from(&g.seg_start, stm::phone),
                    field_is(stm::phone, fld::phone::after, val::phone_after::h),
                    scan_left_from(&g.seg_start, stm::phone),
                    search(h),
                    equal(h, &g.word_start),
                    call(word_initial_h)),
               test(is_eq(step, 1), call(assign_acoustic_vals)),
               test(is_eq(step, 1),
                    alt(end_at_or_before(&g.seg_start, stm::phone, from), put(from, &g.seg_start)),
                    call(synthesizeRange,
                         &g.output_file_number,
                         from,
                         &g.seg_end,
                         &g.prev_time_ref_ms,
                         &g.time_ref_ms,
                         &g.synth_range_time)),
               test(is_eq(step, 1),
                    start_at_or_after(&g.seg_end, stm::phone, &g.seg_start),
                    put_i(step, 2)),
               test(is_ne(step, 2), break_loop())),
        action(put(&g.current_language, &g.lang_chinese)));
}
