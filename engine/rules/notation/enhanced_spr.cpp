// The enhanced phonetic text for concatenative voices, written to consprout
// phrase by phrase: per phrase a header, the words with their category,
// stress, syllables and phones (durations, bursts, transitions, tones), the
// pauses, word and user indices, then the F0 points and the input
// characters of the words; the host reads each phrase inside esprCallback.
// A phrase of Chinese and foreign words is cut into one sub-phrase per
// language stretch, each handed over on its own.
//
// Names of the rules: the words-less chart is `input_end_reached`, the
// index bookkeeping `reported_char_pos` and `reported_user_index` (the
// driver's), the input read so far ends at `first_input_ptr`.
#include <mandarin/engine_calls.h>
#include <mandarin/engine_instance.h>
#include <rules_universal/procedures.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_sprout.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include <rules_universal/spr_streams.h>
#include "enhanced_spr_procs.h"
#include "speech_passes.h"
#include "structure_literals.h"

using namespace rk;

namespace {

namespace L = structure::L::ut_spr;
namespace ET = structure::L::espr_text;

using namespace spr_streams;
constexpr int kCc = stm::char_count;
constexpr int kF0 = stm::F0;
constexpr int kMs = stm::Ms;

void addTo(VarStruct *v, int d) {
    v->sval = static_cast<int16_t>(v->sval + d);
}

}  // namespace

// Which languages the words from A to B are in: FOREIGN := 1 when one of
// them is foreign, NATIVE := 1 when one is not (both given back, never
// cleared here).
static int espr_word_languages(Rulix_This_Struct *self, V *a_arg, V *b_arg, V *fgn_arg,
                               V *nat_arg) {
    Proc p(self, {});
    Ptr at(p, a_arg), b(p, b_arg), w(p), x(p);
    InOutShort fgn(p, fgn_arg), nat(p, nat_arg);
    Short forgn(p);
    return p.run(
        while_(
            seq(next_token(at, kWord, w, x), left_of(w, b, kWord)),
            action(set(at, x), put_i(forgn, -1), opt(field_at(w, kWord, fld::word::forgn, forgn))),
            test(is_eq(forgn, val::word_forgn::yes), put_i(fgn, 1)),
            test(is_eq(forgn, val::word_forgn::not_yes), put_i(nat, 1))),
        action(succeed()));
}

// The close of a phrase or sub-phrase from FROM to TO: its F0 points (a
// blank after them when PAD is 1), the input characters of its words
// between " %" marks, and the host's callback.
static int close_espr_phrase(Rulix_This_Struct *self, V *from_arg, V *to_arg, V *pad_arg) {
    Proc p(self, {});
    Ptr from(p, from_arg), to(p, to_arg), at(p, from_arg), w(p), x(p);
    Short pad(p, pad_arg);
    return p.run(action(call_ignoring(print_f0_vals, from, to)),
                 test(is_eq(pad, 1), print_text(kCon, ET::space)),
                 action(print_text(kCon, ET::sp_pct)),
                 while_(seq(next_token(at, kWord, w, x), left_of(w, to, kWord)),
                        action(set(at, x),
                               print_text(kCon, ET::space),
                               range(w, x),
                               print_between(kCon, kInp, fld::inp::name))),
                 action(print_text(kCon, ET::sp_pct), call_ignoring(esprCallback), succeed()));
}

// One word from W to X (steps shared by print_mixedlang_word and
// print_word): "<", "+ " for a foreign word, its category and stress, its
// syllables and phones in " [" "]", its word index, ">", then with COUNT 1
// the user indices that came since, and the pause items after it.
static int print_espr_word(Rulix_This_Struct *self, V *w_arg, V *x_arg, V *count_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr w(p, w_arg), x(p, x_arg), pp(p), q(p), nx(p), y(p), cc(p);
    Short count(p, count_arg), n(p), unused(p);
    return p.run(
        action(print_text(kCon, ET::lt)),
        test(equal(&g.current_language, &g.lang_english), print_text(kCon, ET::plus_sp)),
        action(range(w, x),
               print_between(kCon, kWord, fld::word::category),
               print_text(kCon, ET::comma),
               print_between(kCon, kWord, fld::word::stress_level),
               print_text(kCon, ET::sp_lbr),
               set(pp, w),
               opt(settle(pp, kPhone))),
        // The phones of the word; a syllable's mark before its first phone.
        while_moves(left_of(pp, x, kPhone),
                    token_at(pp, kPhone, q),
                    test(set(y, pp), position_sync(y, kPhone, kSyll), call_ignoring(print_syll, y)),
                    test(set(nx, q),
                         call_ignoring(print_phone, pp, q, nx),
                         set(pp, nx),
                         opt(settle(pp, kPhone)))),
        action(print_text(kCon, ET::rbr_sp),
               call_ignoring(print_indices, w, unused),
               print_text(kCon, ET::gt),
               print_text(kCon, ET::space)),
        // The user indices since the last: up to the input read at the
        // sentence's last word, else up to the word's start.
        test(is_eq(count, 1),
             alt(seq(same_place(kWord, x, &g.sentence_last_word_end),
                     call_ignoring(
                         count_user_indices, &g.first_input_ptr, &g.reported_user_index, n)),
                 seq(sync_at_or_left(w, kCc, cc),
                     call_ignoring(count_user_indices, cc, &g.reported_user_index, n))),
             call_ignoring(print_user_indices, n)),
        action(call_ignoring(print_pause, x), succeed()));
}

// One intonation phrase F..G of print_enhanced_SPR's range (START its
// start); SUB the sub-phrase number, given back.
static int print_espr_phrase(Rulix_This_Struct *self, V *f_arg, V *g_arg, V *phrase, V *sub_arg,
                             V *start_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr f(p, f_arg), ge(p, g_arg), start(p, start_arg), h(p), w(p), x(p);
    InOutShort sub(p, sub_arg);
    Short fgn(p), nat(p), n(p), name(p), mixed(p);
    VarStruct *lang = &g.current_language;
    return p.run(
        // H ends the pause after the phrase; a phrase without one is not written.
        action(alt(next_sync(ge, kPhrase, h), succeed())),
        action(put(&g.espr_phrase_start, f),
               put_i(&g.espr_mixed_phrase, 0),
               call_ignoring(espr_word_languages, f, ge, fgn, nat)),
        test(equal(fgn, nat), put_i(&g.espr_mixed_phrase, 1)),
        // The header: type and number, "$" for the sentence's last phrase;
        // a mixed phrase (or one without words) its sub-phrase number.
        action(print_text(kCon, ET::lbrace),
               put(mixed, &g.espr_mixed_phrase),
               opt(var_field(phrase, kPhrase, fld::inton_phr::name, name))),
        test(is_eq(mixed, 0),
             range(f, ge),
             print_between(kCon, kPhrase, fld::inton_phr::type),
             print_text(kCon, ET::space)),
        test(is_eq(mixed, 0), is_eq(sub, 0), print_value(kCon, name)),
        test(is_eq(mixed, 0), is_ne(sub, 0), print_value(kCon, sub)),
        test(is_eq(mixed, 0),
             same_place(kWord, ge, &g.sentence_last_word_end),
             put_i(sub, 0),
             print_text(kCon, ET::dollar)),
        test(is_eq(mixed, 1),
             put_i(fgn, 0),
             put_i(nat, 0),
             call_ignoring(
                 espr_word_languages, &g.espr_phrase_start, &g.sentence_last_word_end, fgn, nat),
             equal(fgn, nat),
             put_i(mixed, 2),
             opt(is_eq(sub, 0), put_i(sub, 1)),
             print_text(kCon, ET::comma_sp),
             print_value(kCon, sub)),
        test(is_eq(mixed, 1),
             range(f, ge),
             print_between(kCon, kPhrase, fld::inton_phr::type),
             print_text(kCon, ET::space),
             print_value(kCon, sub),
             print_text(kCon, ET::dollar),
             put_i(sub, 0)),
        action(print_text(kCon, ET::space),
               call_ignoring(count_user_indices, start, &g.reported_user_index, n),
               call_ignoring(print_user_indices, n)),
        test(is_eq(name, 1), call_ignoring(print_pause, &g.chart_start)),
        // The words, English current around a foreign one.
        action(set(w, f)),
        while_(seq(next_token(w, kWord, w, x), left_of(w, h, kWord)),
               test(field_at(w, kWord, fld::word::forgn, n),
                    is_eq(n, val::word_forgn::yes),
                    put(lang, &g.lang_english)),
               action(call_ignoring(print_mixedlang_word, w, x, phrase, sub, f, h), set(w, x)),
               test(equal(lang, &g.lang_english), put(lang, &g.lang_chinese))),
        action(succeed()));
}

int print_enhanced_SPR(Rulix_This_Struct *self, V *start_arg, V *end_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr start(p, start_arg), s(p, start_arg), e(p, end_arg), f(p), ge(p);
    Short sub(p), n(p);
    Token phrase(p, kPhrase);
    return p.run(
        test(same_place(kWord, start, &g.chart_start), call_ignoring(sent_init_espr)),
        action(opt(settle(s, kPhrase)), opt(settle(e, kPhrase))),
        // Per intonation phrase of the range.
        while_(seq(next_token(s, kPhrase, f, ge, phrase), left_of(f, e, kPhrase)),
               action(call_ignoring(print_espr_phrase, f, ge, phrase, sub, start), set(s, ge))),
        // A chart without words: the user indices still pending.
        test(is_eq(&g.input_end_reached, 1),
             call(count_user_indices, &g.input_end_ptr, &g.reported_user_index, n),
             is_ne(n, 0),
             call_ignoring(print_user_indices, n),
             call_ignoring(esprCallback)),
        action(succeed()));
}

int sent_init_espr(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(test(is_eq(&g.input_end_reached, 1), call_ignoring(print_pause, &g.chart_start)),
                 action(succeed()));
}

int print_mixedlang_word(Rulix_This_Struct *self, V *w_arg, V *x_arg, V *phrase, V *num_arg,
                         V *f_arg, V *h_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr w(p, w_arg), x(p, x_arg), f(p, f_arg), h(p, h_arg), y(p), t(p);
    InOutShort num(p, num_arg);
    Short one(p), pad(p);
    return p.run(
        // A language switch at W, inside the phrase: the sub-phrase so far
        // is closed and handed over, the next one opened.
        test(set(y, w),
             no(position_sync(y, kWord, kPhrase)),
             alt(seq(token_left_of(w, kWord),
                     field_is(kWord, fld::word::forgn, val::word_forgn::not_yes),
                     token_at(w, kWord),
                     field_is(kWord, fld::word::forgn, val::word_forgn::yes)),
                 seq(token_left_of(w, kWord),
                     field_is(kWord, fld::word::forgn, val::word_forgn::yes),
                     token_at(w, kWord),
                     field_is(kWord, fld::word::forgn, val::word_forgn::not_yes))),
             put(&g.espr_switch_point, w),
             print_text(kCon, ET::switch_pause),
             print_text(kCon, ET::space),
             print_text(kCon, ET::rbrace),
             print_text(kCon, ET::space),
             put_i(pad, 0),
             call_ignoring(close_espr_phrase, &g.espr_phrase_start, &g.espr_switch_point, pad),
             opt(token_at(w, kWord), put(&g.espr_phrase_start, w)),
             print_text(kCon, ET::lbrace),
             alt(seq(is_eq(num, 0), var_field(phrase, kPhrase, fld::inton_phr::name, num), run([&] {
                         addTo(num, 1);
                     })),
                 run([&] { addTo(num, 1); })),
             print_text(kCon, ET::comma_sp),
             print_value(kCon, num),
             print_text(kCon, ET::space)),
        action(put_i(one, 1), call_ignoring(print_espr_word, w, x, one)),
        // The phrase ends at X.
        test(sync_at_or_right(x, kPhrase, t),
             token_left_of(t, kPhrase),
             no_token_between(kWord, x, t),
             print_text(kCon, ET::rbrace),
             print_text(kCon, ET::space),
             put_i(pad, 1),
             call_ignoring(close_espr_phrase, &g.espr_phrase_start, h, pad)),
        action(succeed()));
}

int print_word(Rulix_This_Struct *self, V *w_arg, V *x_arg) {
    Proc p(self, {});
    Ptr w(p, w_arg), x(p, x_arg);
    Short zero(p);
    return p.run(action(call_ignoring(print_espr_word, w, x, zero), succeed()));
}

int print_syll(Rulix_This_Struct *self, V *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    Short name(p);
    return p.run(action(
        opt(position_sync(at, kPhone, kSyll), field_at(at, kSyll, fld::syllable::name, name)),
        print_text(kCon, ET::dot),
        print_value(kCon, name),
        print_text(kCon, ET::space),
        succeed()));
}

int print_phone(Rulix_This_Struct *self, V *p_arg, V *q_arg, V *next_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p, p_arg), q(p, q_arg);
    InOut next(p, next_arg);
    Short burst(p), unused(p);
    Long d(p);
    return p.run(
        action(
            call_ignoring(print_h_and_glot, at, unused),
            // The hook may take Q over a second phone it wrote with this one.
            call_ignoring(print_lang_espr_phone, at, q),
            call_ignoring(callServiceProc<svc::print_chi_espr_tone, VarStruct, VarStruct>, at, q),
            print_text(kCon, ET::lpar_p),
            opt(length_along(kMs, at, q, d)),
            opt(token_left_of(q, kPhone),
                field_is(kPhone, fld::phone::manner_of_artic, val::phone_manner_of_artic::stop),
                read_field(kPhone, fld::phone::duration, burst)),
            run([&] { g.espr_duration.value.l = d.value() - burst.value(); }),
            print_value(kCon, &g.espr_duration)),
        test(is_ne(burst, 0), print_text(kCon, ET::comma_b), print_value(kCon, burst)),
        // The walk goes on after what was written, past the transition
        // when one follows.
        action(set(next, q),
               opt(next_sync(q, kPhone, next)),
               call_ignoring(handle_trans_dur, q, next, unused),
               print_text(kCon, ET::rpar),
               print_text(kCon, ET::space),
               succeed()));
}

int print_h_and_glot(Rulix_This_Struct *self, V *p_arg, V *) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p, p_arg), a(p);
    Short after(p);
    Long d(p);
    return p.run(test(field_at(at, kPhone, fld::phone::after, after),
                      is_eq(after, val::phone_after::h),
                      sync_at_or_left(at, kPhone, a, true),
                      put_l(d, 0),
                      opt(length_along(kMs, a, at, d)),
                      put(&g.espr_duration, d),
                      print_text(kCon, ET::h),
                      print_text(kCon, ET::lpar_p),
                      print_value(kCon, &g.espr_duration),
                      print_text(kCon, ET::rpar),
                      print_text(kCon, ET::space),
                      succeed()));
}

int handle_trans_dur(Rulix_This_Struct *self, V *p_arg, V *q_arg, V *) {
    Proc p(self, {});
    Ptr at(p, p_arg), q(p, q_arg), l(p);
    Short after(p);
    Long t(p);
    return p.run(
        // An aspiration before the next phone is written with that phone.
        test(next_token(at, kPhone, l, nullptr),
             field_at(l, kPhone, fld::phone::after, after),
             is_eq(after, val::phone_after::h),
             succeed()),
        test(length_along(kMs, at, q, t),
             is_ne(t, 0),
             print_text(kCon, ET::comma_t),
             print_value(kCon, t)),
        action(succeed()));
}

int print_pause(Rulix_This_Struct *self, V *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p, p_arg), s(p, p_arg), e(p, p_arg), r(p), t(p), unused(p);
    Short step(p);
    Long d(p);
    return p.run(
        action(opt(settle(s, kPhone)), opt(settle(e, kWord))),
        test(no(seq(scan_from(s, kPhone), lit(L::pause))), fail()),
        // Each run of pause phones up to the next word.
        while_(left_of(s, e, kPhone),
               action(put_i(step, 1)),
               test(scan_from(s, kPhone), greedy(1, lit(L::pause)), search(r), put_i(step, 0)),
               test(is_eq(step, 1),
                    scan_from(s, kPhone),
                    pass_token(),
                    search(s),
                    opt(settle(s, kPhone))),
               test(is_eq(step, 1), no(seq(scan_from(s, kPhone), pass_token())), break_loop()),
               test(is_eq(step, 0),
                    put_l(d, 0),
                    opt(length_along(kMs, s, r, d)),
                    put(&g.espr_duration, d)),
               test(is_eq(step, 0),
                    is_eq(&g.input_end_reached, 1),
                    print_text(kCon, ET::lbrace),
                    print_text(kCon, ET::dot),
                    print_text(kCon, ET::space),
                    print_text(kCon, ET::n0),
                    print_text(kCon, ET::space)),
               // The transition after the run ends at T; without one the
               // walk goes on right after the run.
               test(is_eq(step, 0),
                    print_text(kCon, ET::hash_lpar_p),
                    print_value(kCon, &g.espr_duration),
                    set(t, r),
                    call_ignoring(set_end_of_pause_trans, r, t),
                    call_ignoring(handle_trans_dur, r, t, unused),
                    print_text(kCon, ET::rpar_sp),
                    print_text(kCon, ET::w0_sp)),
               test(is_eq(step, 0),
                    is_eq(&g.input_end_reached, 1),
                    print_text(kCon, ET::rbrace),
                    print_text(kCon, ET::space),
                    print_text(kCon, ET::final_frame),
                    print_text(kCon, ET::space)),
               test(is_eq(step, 0), same_position(t, e, kPhone), break_loop()),
               test(is_eq(step, 0), set(s, t), opt(settle(s, kPhone)))),
        action(succeed()));
}

int print_f0_vals(Rulix_This_Struct *self, V *from_arg, V *to_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr from(p, from_arg), to(p, to_arg), l(p), r(p);
    Long t(p);
    Short v(p);
    VarStruct *ref = &g.espr_f0_time_ref;
    return p.run(
        test(equal(from, &g.sentence_start), set(from, &g.chart_start)),
        action(put(ref, from)),
        while_(seq(next_token(from, kF0, l, r), left_of(l, to)),
               action(set(from, r),
                      put_l(t, 0),
                      opt(length_along(kMs, ref, l, t)),
                      put_i(v, 0),
                      opt(field_at(l, kF0, fld::F0::name, v)),
                      // In tens of hertz, halves going up.
                      run([&] { v.v()->sval = static_cast<int16_t>((v.value() + 5) / 10); }),
                      print_text(kCon, ET::lpar),
                      print_value(kCon, t),
                      print_text(kCon, ET::comma),
                      print_value(kCon, v),
                      print_text(kCon, ET::rpar),
                      put(ref, r))),
        action(succeed()));
}

int print_indices(Rulix_This_Struct *self, V *p_arg, V *n_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p, p_arg);
    Short w(p);
    InOutShort n(p, n_arg);
    return p.run(action(
        call_ignoring(get_enhanced_indices, at, w, &g.reported_char_pos, &g.reported_user_index, n),
        print_text(kCon, ET::w),
        print_value(kCon, w),
        succeed()));
}

int print_user_indices(Rulix_This_Struct *self, V *n_arg) {
    Proc p(self, {});
    Short n(p, n_arg), i(p);
    return p.run(for_(i, 1, n, 1, action(print_text(kCon, ET::ui_sp))), action(succeed()));
}

int print_all_indices(Rulix_This_Struct *self, V *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    Short n(p), unset(p);
    return p.run(action(call_ignoring(print_indices, at, n),
                        call_ignoring(print_user_indices, unset),
                        print_text(kCon, ET::space),
                        succeed()));
}

int print_separator(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run(action(print_text(kCon, ET::space), succeed()));
}
