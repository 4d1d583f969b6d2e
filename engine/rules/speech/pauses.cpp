// Pauses and silence: a run of pause phones is written and synthesized as
// one pause; at the end of the input it becomes silence, with neutral
// values in every track and the voice settings sent again.
#include <speech_literals.h>

#include "speech_passes2.h"

using namespace univ;
using namespace rk;

namespace {

// The neutral value of every track in silence, in track order.
struct SilenceValue {
    VarStruct RuleGlobals::*track;
    int16_t value;
};
constexpr SilenceValue kSilence[] = {
    {&RuleGlobals::track_F0, 1000}, {&RuleGlobals::track_F1, 500},  {&RuleGlobals::track_F2, 1000},
    {&RuleGlobals::track_F3, 1500}, {&RuleGlobals::track_F4, 4000}, {&RuleGlobals::track_F5, 4500},
    {&RuleGlobals::track_B1, 100},  {&RuleGlobals::track_B2, 100},  {&RuleGlobals::track_B3, 100},
    {&RuleGlobals::track_B4, 100},  {&RuleGlobals::track_B5, 100},  {&RuleGlobals::track_FNP, 270},
    {&RuleGlobals::track_FNZ, 270}, {&RuleGlobals::track_FTP, 500}, {&RuleGlobals::track_FTZ, 500},
    {&RuleGlobals::track_TL, 0},    {&RuleGlobals::track_OQ, 50},   {&RuleGlobals::track_FL, 0},
    {&RuleGlobals::track_DI, 0},    {&RuleGlobals::track_AV, 0},    {&RuleGlobals::track_AH, 0},
    {&RuleGlobals::track_AF, 0},    {&RuleGlobals::track_A1F, 0},   {&RuleGlobals::track_A2F, 0},
    {&RuleGlobals::track_A3F, 0},   {&RuleGlobals::track_A4F, 0},   {&RuleGlobals::track_A5F, 0},
    {&RuleGlobals::track_AB, 0},
};
constexpr int kSilenceCount = sizeof kSilence / sizeof kSilence[0];
static_assert(kSilenceCount == 28, "one neutral value per track");

}  // namespace

int define_all_params_for_silence(Rulix_This_Struct *self, V *from, V *to, V *start, V *end) {
    (void)from;  // the times say where the silence lies
    (void)to;
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short i(p), track(p), value(p);
    return p.run_through(action(run([&] {
                             rulixPutField(stm::klatt,
                                           fld::klatt::sr,
                                           rxTokenVarArea(&g.voice_settings.var),
                                           klattField(g, fld::klatt::sr));
                         })),
                         for_(i,
                              0,
                              kSilenceCount - 1,
                              1,
                              test(run([&] {
                                       const SilenceValue &s = kSilence[i.value()];
                                       setShort(*track.v(), sv(g.*s.track));
                                       setShort(*value.v(), s.value);
                                   }),
                                   track_ss(track, value, start, end))));
}

// A word without phones (a foreign word while the English rules give it
// nothing) makes no sound: the pauses after it belong to the word spoken
// before it. p (in and out, a word sync) moves past the silent words that
// follow it to the start of the next spoken word; it stays where a spoken
// word or nothing follows; fails when silent words reach the end.
int past_silent_words(Rulix_This_Struct *self, V *p_arg) {
    Proc p(self, {});
    InOut at(p, p_arg);
    Ptr x(p, p_arg), l(p), r(p);
    Short spoken(p), skipped(p);
    return p.run(
        while_(next_token(x, stm::word, l, r),
               test(no_token_between(stm::phone, l, r), put(x, r), put_i(skipped, 1)),
               test(no(no_token_between(stm::phone, l, r)), put_i(spoken, 1), break_loop())),
        test(is_eq(skipped, 0), succeed()),
        test(is_eq(spoken, 1), set(at, l), succeed()));
}

int handle_pause(Rulix_This_Struct *self, V *p_arg) {
    // The pause region ends at the next word boundary.
    Proc p(self, {});
    RuleGlobals &g = G(self);
    namespace L = speech::L::handle_pause;
    Ptr at(p, p_arg), l(p), e(p), last(p);
    Long len(p), to_next(p);
    Short found(p), started(p), step(p), zero(p);
    // The range from the segment's start to the next one's end to the
    // synthesizer; its hold is zero at the chart's end.
    auto synthesizeHolding = [&](VarStruct *hold) {
        return call(synthesizeRange,
                    &g.output_file_number,
                    &g.seg_start,
                    &g.next_seg_end,
                    &g.prev_time_ref_ms,
                    &g.time_ref_ms,
                    hold);
    };
    return p.run(
        // The start of the pause phone: at p, or across empty steps after it.
        test(scan_from(at, stm::phone), search(l), lit(L::pause_phone), put_i(found, 1)),
        test(is_eq(found, 0), fail()),
        // The region is looked for from the pause itself: p may lie before
        // silent words that come first.
        action(opt(start_at_or_after(l, stm::phone, e), put(l, e))),
        test(alt(seq(scan_from(l, stm::word), alt(advance(), pass_token()), search(e)),
                 seq(left_at(l), left_context_r(stm::word), store_left(e)),
                 put(e, &g.chart_end)),
             // The pauses after silent words up to the next spoken one are
             // this pause region too.
             opt(no(call(past_silent_words, e)), put(e, &g.chart_end)),
             alt(start_at_or_after(e, stm::phone, last), put(last, e)),
             start_at_or_after(l, stm::phone, &g.seg_start),
             put_i(started, 1)),
        while_(
            // Only from a phone start found above; it ends where no next one is.
            seq(is_eq(started, 1), left_of(&g.seg_start, last)),
            action(put_i(step, 0)),
            test(scan_from(&g.seg_start, stm::phone), lit(L::pause_phone), put_i(step, 1)),
            // A run of pause phones is one pause.
            test(is_eq(step, 1),
                 scan_from(&g.seg_start, stm::phone),
                 greedy(1, lit(L::pause_phone)),
                 search(&g.seg_end)),
            // Written already (from the word spoken before a silent one):
            // time_ref stands at its end.
            test(is_eq(step, 1), same_sync(&g.seg_end, &g.time_ref), put_i(step, 0)),
            test(
                is_eq(step, 1),
                opt(call(set_end_of_pause_trans, &g.seg_end, &g.next_seg_end)),
                alt(length_along(stm::Ms, &g.seg_start, &g.seg_end, len), put_i(len, 0)),
                alt(length_along(stm::Ms, &g.seg_end, &g.next_seg_end, to_next), put_i(to_next, 0)),
                run([&] {
                    setDouble(g.prev_time_ref_ms, dv(g.time_ref_ms));
                    setDouble(g.seg_start_time, dv(g.next_seg_end_time));
                    setDouble(g.time_ref_ms, dv(g.next_seg_end_time) + len.value());
                    setDouble(g.next_seg_end_time, dv(g.time_ref_ms) + to_next.value());
                })),
            test(is_eq(step, 1),
                 is_eq(&g.input_end_reached, 1),
                 call(define_all_params_for_silence,
                      &g.seg_start,
                      &g.seg_end,
                      &g.seg_start_time,
                      &g.time_ref_ms),
                 opt(call(set_klattparms)),
                 put_i(step, 3)),
            test(is_eq(step, 1),
                 opt(call(set_seg_default_acoustic_vals)),
                 opt(call(insert_acoustic_vals))),
            // The pause that ends the sentence closes the synthesis range.
            test(is_ne(step, 0),
                 alt(seq(equal(&g.next_seg_end, &g.chart_end), synthesizeHolding(zero)),
                     synthesizeHolding(&g.synth_range_time))),
            test(is_ne(step, 0),
                 put(&g.time_ref, &g.seg_end),
                 opt(call(text_index, &g.next_seg_end))),
            test(is_ne(step, 0), equal(&g.next_seg_end, e), succeed()),
            // On to the next phone start: after the pause, or after this phone.
            test(is_ne(step, 0),
                 start_at_or_after(&g.next_seg_end, stm::phone, &g.seg_start),
                 put_i(step, 4)),
            test(is_eq(step, 0),
                 token_at(&g.seg_start, stm::phone, &g.seg_end),
                 start_at_or_after(&g.seg_end, stm::phone, &g.seg_start),
                 put_i(step, 4)),
            test(is_ne(step, 4), break_loop())),
        action(succeed()));
}
