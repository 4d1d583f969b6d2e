// The duration pass: every timed stretch of the phone stream gets one Ms
// token, its length in whole ms. The language rules store their lengths
// through insert_dur, setdur and distribute_nucdur. Everything stored is at
// most what the 16-bit Ms key holds (rk::kMaxTimeToken): a longer stretch
// would be stored negative and run time backwards.
#include <cmath>

#include <rulix/rulekit_text.h>
#include <speech_literals.h>

#include "speech_passes.h"

namespace univ {

int32_t msLength(Rulix_This_Struct *self, RObj a, RObj b) {
    if (!a || !b) return RULIX_UNDEF_LONG;
    PointerRegister ra{a, static_cast<uint8_t>(stm::Ms), 0, PR_SYNC};
    PointerRegister rb{b, static_cast<uint8_t>(stm::Ms), 0, PR_SYNC};
    return vdur(self, &ra, &rb, stm::Ms);
}

RObj tokenBeginningAt(Rulix_This_Struct *self, int s, RObj x) {
    if (!x || !rxMember(self, x, s)) return nullptr;
    RObj r = rxRightOf(self, x, s);
    return r && !rxIsSync(r) ? r : nullptr;
}

RObj endOfTokenAt(Rulix_This_Struct *self, int s, RObj x) {
    RObj t = tokenBeginningAt(self, s, x);
    return t ? rxRightOf(self, t, s) : nullptr;
}

}  // namespace univ

using namespace rk;
using namespace univ;
namespace Ld = speech::L::durations;

namespace {

namespace man = val::phone_manner_of_artic;
constexpr int kPhone = stm::phone, kMs = stm::Ms;

RObj none() {
    return nullptr;
}

// p := the next phone start right of x, or null: the step of the walks over
// the phones of a range.
auto nextPhone(VarStruct *x, VarStruct *p) {
    return next_start(x, kPhone, p);
}

}  // namespace

// ---- storing a length --------------------------------------------------------

int stretch_focus(Rulix_This_Struct *self, V *dur) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(
        test(equal(&g.current_language, &g.lang_chinese), succeed()),
        // The most stressed syllable of a focused word (in lang_code_3
        // only phrase-finally).
        test(is_ge(&g.word_stress_level, 3),
             is_eq(&g.word_stress_position, 2),
             alt(not_equal(&g.current_language, &g.lang_code_3), is_eq(&g.phrase_final_word, 1)),
             run([&] { setDouble(*dur, numberOf(*dur) * 12 / 10); }),
             succeed()));
}

int apply_speed_anno(Rulix_This_Struct *self, V *dur, V *pv) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p, pv);
    Double factor(p, &g.word_speed);
    return p.run(test(when([&] {
                          return g.word_speed.value.d == 100.0 &&
                                 g.next_word_speed.value.d == 100.0;
                      }),
                      succeed()),
                 // A voice-change pause keeps its length.
                 test(token_at(at, kPhone),
                      field_is(kPhone, fld::phone::manner_of_artic, man::VC),
                      lit(Ld::pause_phone),
                      succeed()),
                 // A stretch from the word's end: the next word's speed before
                 // an h; before a vowel it waits for the syllable's end
                 // (scale_word_final_trans).
                 test(when([&] { return g.next_word_speed.value.d != g.word_speed.value.d; }),
                      equal(at, &g.syll_word_end),
                      token_at(at, kPhone),
                      alt(seq(field_is(kPhone, fld::phone::after, val::phone_after::h),
                              set(factor, &g.next_word_speed)),
                          seq(field_is(kPhone, fld::phone::class_, val::phone_class::vow),
                              put_i(&g.speed_deferred, 1),
                              succeed()))),
                 test(when([&] { return factor.value() != 100.0; }),
                      run([&] { setDouble(*dur, numberOf(*dur) * factor.value() / 100.0); })),
                 succeed());
}

int insert_dur(Rulix_This_Struct *self, V *durv, V *from, V *to, V *kind) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Double d(p, durv);
    Ptr a(p, from), b(p, to);
    Short k(p, kind);
    return p.run(
        action(call_ignoring(stretch_focus, d), call_ignoring(apply_speed_anno, d, a), run([&] {
                   // The nearest whole ms (the token truncates), raised to the
                   // shortest of its kind.
                   double v = d.value() + 0.5;
                   if (v < g.min_dur.sval) {
                       if (k.value() != g.dur_kind_transition.sval)
                           v = g.min_dur.sval;
                       else if (v < g.min_trans_dur.sval)
                           v = g.min_trans_dur.sval;
                   }
                   setDouble(*d.v(), v);
               })),
        test(insert_length(kMs, a, b, d),
             opt(seq(equal(k, &g.dur_kind_burst),
                     run([&] { setShort(g.burst_dur, std::fmin(d.value(), kMaxTimeToken)); }))),
             succeed()));
}

int insert_burst_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr end(p);
    // The burst's stretch begins at a new Ms sync directly left of the
    // segment end; insert_dur times it.
    return p.run(
        test(when([&] { return ptrOf(g.seg_end) && ptrOf(g.seg_start); }),
             left_at(&g.seg_end),
             project(kMs),
             right_at(&g.seg_end),
             insert_before(Ld::burst_ms),
             store_left(&g.burst_start),
             erase(kMs),
             call_ignoring(insert_dur, &g.burst_dur, &g.burst_start, &g.seg_end, &g.dur_kind_burst),
             opt(seq(token_at(&g.seg_start, kPhone, end),
                     equal(end, &g.seg_end),
                     range(&g.seg_start, &g.seg_end),
                     mark(kPhone, fld::phone::duration, &g.burst_dur))),
             succeed()));
}

void scaleNucleusDur(RuleGlobals &g, double f, double limit) {
    const double d = g.nucleus_dur.value.d * f;
    setDouble(g.nucleus_dur, f < 1.0 ? std::fmax(d, limit) : std::fmin(d, limit));
}

int setdur(Rulix_This_Struct *self, V *factor, V *limit) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Double f(p, factor), l(p, limit);
    return p.run(action(run([&] { scaleNucleusDur(g, f.value(), l.value()); }), succeed()));
}

int get_h_dur(Rulix_This_Struct *self, V *pv, V *qv, V *dur) {
    (void)pv;  // accepted, not used
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr q(p, qv), w(p);
    Short level(p), stress(p);
    return p.run(
        // The word that holds q.
        test(when([&] { return q.sync() != nullptr; }),
             left_at(q),
             left_context_l(stm::word),
             store_left(w),
             start_at_or_after(w, stm::word, w),
             token_at(w, stm::word),
             read_field(stm::word, fld::word::stress_level, level),
             alt(seq(is_gt(level, 0),
                     token_at(q, kPhone),
                     read_field(kPhone, fld::phone::stress, stress),
                     is_eq(stress, 1),
                     put_i(dur, 80),
                     succeed()),
                 seq(is_lt(level, 0),
                     alt(equal(&g.current_language, &g.lang_code_4), put_i(dur, 50)),
                     succeed()))),
        action(put_i(dur, 75), succeed()));
}

int get_pause_trans_dur(Rulix_This_Struct *self, V *dur) {
    Proc p(self, {});
    return p.run(action(put_i(dur, 1), succeed()));
}

// ---- transitions and pauses --------------------------------------------------

int insert_transitions(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr first(p, &g.syll_start), last(p, &g.syll_end), x(p), e(p), stop(p), next(p), made(p),
        sylEnd(p);
    Short h(p);
    Double d(p);
    return p.run(
        test(when([&] { return !first.sync() || !last.sync(); }), fail()),
        // A pause between two words belongs to the walk of the syllable
        // before it.
        test(not_equal(last, &g.sentence_end), start_at_or_after(&g.syll_end, stm::syllable, last)),
        // The sentence start: the walk from the chart start, and an h
        // stretch before a phone with after = h.
        test(equal(&g.syll_start, &g.sentence_start),
             set(first, &g.chart_start),
             opt(seq(
                 start_at_or_after(&g.syll_start, kPhone, x),
                 while_(seq(token_at(x, kPhone, e),
                            no(field_is(kPhone, fld::phone::after, val::phone_after::h))),
                        action(nextPhone(e, x))),
                 token_at(x, kPhone),
                 put(&g.h_start, &g.chart_start),
                 put_i(h, 0),
                 call_ignoring(get_h_dur, &g.h_start, &g.syll_start, h),
                 call_ignoring(insert_dur, h, &g.h_start, &g.syll_start, &g.dur_kind_transition)))),
        // Each phone of the walk, up to the phone start at or after its
        // last position (with none, the walk ends at that position).
        action(opt(start_at_or_after(last, kPhone, stop)), nextPhone(first, x)),
        while_(
            seq(when([&] { return x.sync() != nullptr; }),
                not_equal(x, stop),
                alt(when([&] { return stop.sync() != nullptr; }),
                    seq(not_equal(x, last), left_of(x, last))),
                token_at(x, kPhone, e)),
            action(put(&g.seg_start, x), put(&g.seg_end, e), put_ptr(made, none)),
            // The transition lies between seg_end and the boundary right
            // of it with no phone between: the one there, else a new one
            // before the next phone (the next phone keeps its own length),
            // else, at the end of the chart, the transition phone. When
            // the phone ended the syllable, the transition ends it.
            test(alt(
                next_sync(&g.seg_end, kPhone, next),
                seq(alt(seq(token_at(&g.seg_end, kPhone),
                            left_at(&g.seg_end),
                            new_sync_after(kPhone),
                            store_right(made)),
                        seq(left_at(&g.seg_end), insert_after(Ld::trans_phone), store_right(made))),
                    put(next, made),
                    opt(seq(equal(&g.seg_end, &g.syll_end),
                            left_at(made),
                            project(stm::syllable),
                            token_at(&g.syll_start, stm::syllable, sylEnd),
                            equal(sylEnd, &g.seg_end),
                            left_at(&g.seg_end),
                            delete_sync(stm::syllable),
                            put(&g.syll_end, made)))))),
            action(
                put(&g.next_seg_end, next),
                run([&] { setDouble(*d.v(), 0.0); }),
                call_ignoring(get_trans_dur, d),
                call_ignoring(insert_dur, d, &g.seg_end, &g.next_seg_end, &g.dur_kind_transition)),
            // The walk ends at the boundary it was to stop at (the next
            // phone may start later now); a transition phone made here
            // is not walked in its turn.
            action(alt(seq(when([&] { return stop.sync() != nullptr; }),
                           equal(&g.seg_end, stop),
                           break_loop()),
                       seq(when([&] { return made.sync() != nullptr; }), nextPhone(made, x)),
                       nextPhone(&g.seg_end, x)))),
        succeed());
}

int delete_voice_change_pause(Rulix_This_Struct *self, V *from, V *to) {
    Proc p(self, {});
    Ptr e(p, to);
    // The neighbours of the removed phone meet at one boundary.
    return p.run(test(call(deletePhoneFromLeft, from, to),
                      opt(seq(left_at(e), scan_right(kPhone), delete_sync(kPhone))),
                      succeed()));
}

int insert_pause_durs(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p), e(p), stop(p), word(p), n(p), ne(p);
    Short skip(p), remove(p), manner(p), nd(p);
    Double dur(p);
    Long prev(p);
    auto pause = [] { return lit(Ld::pause_phone); };
    return p.run(
        test(is_eq(&g.pause_flag, 0), fail()),
        // The phones between the end of the word and the start of the next.
        action(opt(seq(start_at_or_after(&g.syll_word_end, stm::word, word),
                       call(past_silent_words, word),
                       start_at_or_after(word, kPhone, stop))),
               nextPhone(&g.syll_word_end, at)),
        while_(
            seq(when([&] { return at.sync() && at.sync() != stop.sync(); })),
            action(put_i(skip, 0), put_i(remove, 0)),
            or_break(token_at(at, kPhone, e)),
            // Not a pause, or one timed already: the next phone.
            test(is_eq(skip, 0),
                 alt(seq(token_at(at, kPhone), no(pause())), token_at(at, kMs)),
                 nextPhone(e, at),
                 put_i(skip, 1)),
            test(is_eq(skip, 0),
                 token_at(at, kPhone),
                 read_field(kPhone, fld::phone::manner_of_artic, manner),
                 read_field(kPhone, fld::phone::duration, dur)),
            // A voice-change pause: removed before another pause (which
            // becomes at least short_pause_dur unless an annotation
            // pause), else short_pause_dur less the earlier pause of the
            // word, or vc_pause_dur after none.
            test(
                is_eq(skip, 0),
                is_eq(manner, man::VC),
                put_i(remove, 1),
                alt(seq(start_at_or_after(e, kPhone, n),
                        while_(seq(token_at(n, kPhone, ne), no(pause())), action(nextPhone(ne, n))),
                        token_at(n, kPhone, ne),
                        opt(seq(no(field_is(kPhone, fld::phone::manner_of_artic, man::AP)),
                                read_field(kPhone, fld::phone::duration, nd),
                                when([&] { return nd.value() < g.short_pause_dur.sval; }),
                                range(n, ne),
                                mark(kPhone, fld::phone::duration, &g.short_pause_dur)))),
                    seq(is_ne(prev, 0),
                        when([&] { return prev.value() < g.short_pause_dur.sval; }),
                        put_i(remove, 0),
                        run([&] { setDouble(*dur.v(), g.short_pause_dur.sval - prev.value()); })),
                    seq(is_eq(prev, 0), put_i(remove, 0), run([&] {
                            setDouble(*dur.v(), g.vc_pause_dur.sval);
                        })),
                    seq())),
            test(is_eq(remove, 1),
                 call_ignoring(delete_voice_change_pause, at, e),
                 nextPhone(at, at),
                 put_i(skip, 2)),
            // The pause scale once the input is exhausted, never for an
            // annotation pause.
            test(is_eq(skip, 0), is_eq(&g.input_exhausted, 1), is_ne(manner, man::AP), run([&] {
                     setDouble(*dur.v(), std::trunc(dur.value() * g.pause_scale.value.l / 10.0));
                 })),
            test(is_eq(skip, 0),
                 call_ignoring(insert_dur, dur, at, e, &g.dur_kind_pause),
                 run([&] { prev.v()->value.l = static_cast<int32_t>(dur.value()); }),
                 nextPhone(e, at))),
        succeed());
}

// ---- the nucleus -------------------------------------------------------------

namespace {

// Scales the Ms stretch a..b by factor (a percentage variable).
auto scaleStretch(VarStruct *a, VarStruct *b, VarStruct *factor, Long &d, Double &len) {
    return seq(length_along(kMs, a, b, d),
               run([&len, &d, factor] {
                   setDouble(*len.v(), std::trunc(d.value() * numberOf(*factor) / 100.0));
               }),
               stretch_to(kMs, a, b, len));
}

// found := the first position from x leftward (one phone at a time, not
// beyond limit) whose left phone ends there and is a voiced transition.
auto voicedTransitionLeft(VarStruct *x, VarStruct *limit, Ptr &at, Ptr &found, Ptr &left,
                          Ptr &end) {
    return seq(put(at, x),
               put_ptr(found, none),
               while_(when([&at] { return at.sync() != nullptr; }),
                      test(token_left_of(at, kPhone, left),
                           token_at(left, kPhone, end),
                           equal(end, at),
                           field_is(kPhone, fld::phone::transition, val::phone_transition::tvoic),
                           put(found, at),
                           break_loop()),
                      test(alt(seq(equal(at, limit), break_loop()),
                               seq(token_left_of(at, kPhone, left), put(at, left)),
                               break_loop()))));
}

}  // namespace

int scale_word_final_trans(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr start(p), w(p);
    Long d(p);
    Double len(p);
    VarStruct *ane = &g.acoustic_nuc_end;
    return p.run(
        action(opt(seq(start_at_or_after(&g.word_end, kPhone, start), token_at(start, kPhone, w)))),
        // The nucleus ends the word: its stretch at the word's speed, the
        // next one at the next word's.
        test(when([&] { return ptrOf(g.word_end) != nullptr; }),
             equal(&g.word_end, &g.nucleus_end),
             opt(seq(not_equal(ane, w), scaleStretch(ane, w, &g.word_speed, d, len))),
             opt(seq(not_equal(ane, &g.next_seg_end),
                     scaleStretch(w, &g.next_seg_end, &g.next_word_speed, d, len))),
             put_i(&g.speed_deferred, 0),
             succeed()),
        action(opt(scaleStretch(&g.word_end, w, &g.next_word_speed, d, len)),
               put_i(&g.speed_deferred, 0),
               succeed()));
}

int find_acoustic_nuc(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p), found(p), left(p), end(p), start(p), mid(p);
    Short s1(p), s2(p);
    Long d(p), half(p);
    return p.run(
        // The start: where the previous syllable's ended when its vowel ran
        // into this one, else the nucleus start or, leftward within the
        // syllable, the end of a voiced transition.
        test(alt(seq(is_eq(&g.vowel_carry, 1),
                     put(&g.acoustic_nuc_start, &g.prev_acoustic_nuc_end),
                     put_i(&g.vowel_carry, 0)),
                 seq(put(&g.acoustic_nuc_start, &g.nucleus_start),
                     opt(seq(token_left_of(&g.nucleus_start, kPhone, start),
                             voicedTransitionLeft(start, &g.syll_start, at, found, left, end),
                             when([&] { return found.sync() != nullptr; }),
                             put(&g.acoustic_nuc_start, found)))))),
        // The end: the nucleus end or, from a voiced transition in the
        // nucleus, the end of the next segment; before another vowel of
        // the same stress class the middle of their transition.
        action(put(&g.acoustic_nuc_end, &g.nucleus_end)),
        test(voicedTransitionLeft(&g.nucleus_end, &g.nucleus_start, at, found, left, end),
             when([&] { return found.sync() != nullptr; }),
             opt(alt(empty_step(found, kPhone, end), token_at(found, kPhone, end)),
                 put(&g.next_seg_end, end)),
             alt(seq(token_at(&g.nucleus_end, kPhone),
                     field_is(kPhone, fld::phone::class_, val::phone_class::vow),
                     read_field(kPhone, fld::phone::stress, s2),
                     put_i(&g.vowel_carry, 1),
                     opt(seq(put_i(s1, -1),
                             opt(seq(token_at(&g.nucleus_start, kPhone),
                                     read_field(kPhone, fld::phone::stress, s1))),
                             when([&] { return (s1.value() != 0) == (s2.value() != 0); }),
                             length_along(kMs, &g.nucleus_end, &g.next_seg_end, d),
                             is_gt(d, 1),
                             run([&] { half.v()->value.l = d.value() * 5 / 10; }),
                             point_along(kMs, &g.nucleus_end, half, mid),
                             put(&g.acoustic_nuc_end, mid)))),
                 put(&g.acoustic_nuc_end, &g.next_seg_end))),
        test(is_eq(&g.speed_deferred, 1), call_ignoring(scale_word_final_trans)),
        succeed());
}

int apply_min_durs(Rulix_This_Struct *self, V *from, V *to) {
    Proc p(self, {});
    Ptr x(p), stop(p), e(p), step(p);
    Short minimum(p);
    Long len(p);
    // 1 ms at a phone sync followed by another (an empty step of phone),
    // else 3 ms.
    return p.run(
        action(opt(start_at_or_after(to, kMs, stop)), next_start(from, kMs, x)),
        while_(seq(when([&] { return x.sync() && x.sync() != stop.sync(); }), token_at(x, kMs, e)),
               action(put_i(minimum, 3)),
               test(empty_step(x, kPhone, step), put_i(minimum, 1)),
               test(token_at(x, kMs),
                    read_field(kMs, 0, len),
                    when([&] { return len.value() < minimum.value(); }),
                    range(x, e),
                    mark(kMs, 0, minimum)),
               action(next_start(e, kMs, x))),
        succeed());
}

int distribute_nucdur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr start(p), x(p), y(p), ye(p);
    Long a(p), b(p), t(p), now(p), stored(p), one(p);
    Double len(p);
    VarStruct *ans = &g.acoustic_nuc_start, *ane = &g.acoustic_nuc_end, *ns = &g.nucleus_start;
    return p.run(
        action(opt(length_along(kMs, ans, ns, a)),
               opt(length_along(kMs, &g.nucleus_end, ane, b)),
               call_ignoring(which_get_non_vowels),
               // What is timed inside the nucleus already (the transitions
               // between its phones, a non-vowel's unit) is part of it.
               put_i(stored, 0),
               opt(next_start(ns, kMs, y))),
        while_(seq(not_null(y), left_of(y, &g.nucleus_end), token_at(y, kMs, ye)),
               action(token_at(y, kMs),
                      read_field(kMs, 0, one),
                      run([&] { stored.v()->value.l += one.value(); }),
                      next_start(ye, kMs, y))),
        action(opt(seq(start_at_or_after(ns, kPhone, start), token_at(start, kPhone, x))),
               opt(length_along(kMs, ans, ane, t)),
               call_ignoring(stretch_focus, &g.nucleus_dur),
               run([&] {
                   setDouble(g.nucleus_dur, g.nucleus_dur.value.d * g.word_speed.value.d / 100.0);
               })),
        // Longer than the target: the acoustic nucleus shrinks to it, less
        // the shortest stretch the vowel keeps.
        test(when([&] { return t.value() > g.nucleus_dur.value.d; }),
             run([&] {
                 double nd = g.nucleus_dur.value.d;
                 setDouble(*len.v(), std::trunc(t.value() * (nd * 100.0 / t.value()) / 100.0));
             }),
             opt(stretch_to(kMs, ans, ane, len)),
             opt(seq(length_along(kMs, ans, ane, now),
                     run([&] { setDouble(*len.v(), now.value() - g.min_dur.sval); }),
                     stretch_to(kMs, ans, ane, len))),
             run([&] { setDouble(*len.v(), g.min_dur.sval); }),
             opt(insert_length(kMs, ns, x, len))),
        test(when([&] { return !(t.value() > g.nucleus_dur.value.d); }),
             run([&] {
                 setDouble(
                     *len.v(),
                     std::trunc(g.nucleus_dur.value.d - (a.value() + b.value() + stored.value())));
             }),
             opt(insert_length(kMs, ns, x, len))),
        action(call_ignoring(apply_min_durs, ans, ane), succeed()));
}

int assign_phone_durs(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(call_ignoring(assign_cons_durs, &g.syll_start, &g.nucleus_start),
                        call_ignoring(assign_cons_durs, &g.nucleus_end, &g.syll_end),
                        call_ignoring(assign_nuc_durs),
                        succeed()));
}

int set_syll_offset_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Long lead(p), span(p);
    return p.run(action(opt(length_along(kMs, &g.time_ref, &g.syll_start, lead)),
                        opt(length_along(kMs, &g.syll_start, &g.syll_end, span)),
                        run([&] {
                            double s = g.time_ref_ms.value.d + lead.value();
                            setDouble(g.syll_start_time, s);
                            setDouble(g.syll_end_time, s + span.value());
                        }),
                        succeed()));
}

int set_end_of_pause_trans(Rulix_This_Struct *self, V *pv, V *endv) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p, pv), l(p);
    InOut end(p, endv);
    // The next phone sync from the one at or left of p.
    return p.run(test(equal(at, &g.chart_end), set(end, at), succeed()),
                 test(when([&] { return at.sync() != nullptr; }),
                      left_at(at),
                      left_context_l(kPhone),
                      store_left(l),
                      alt(empty_step(l, kPhone, end), token_at(l, kPhone, end))),
                 succeed());
}

int generate_durations(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(test(is_eq(&g.foreign_unit, 1),
                      put(&g.current_language, &g.lang_english),
                      put(&g.current_dialect, &g.dialect_ga)),
                 action(call_ignoring(insert_transitions),
                        call_ignoring(insert_pause_durs),
                        call_ignoring(find_nucleus),
                        call_ignoring(find_acoustic_nuc),
                        call_ignoring(assign_phone_durs),
                        call_ignoring(set_syll_offset_vals),
                        put(&g.current_language, &g.lang_chinese),
                        succeed()));
}
