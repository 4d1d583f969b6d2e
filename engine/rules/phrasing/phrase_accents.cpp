// Phrase pauses and nuclear accents: the pause phone after each phrase,
// and, once the phrases of a major phrase are in the chart, the stress
// and accent of their words around the nuclear word. The speech passes
// read word.stress_level and word.acc_valu.
#include <rules_universal/phrasing_procs.h>
#include <rules_universal/procedures.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "front_support.h"
#include "phrasing_literals.h"
#include "phrasing_support.h"

using namespace rk;
using namespace univ;

namespace {

namespace W = fld::word;
namespace NT = val::inton_phr_nuc_tone;

// t := nuc_tone of the phrase that starts at `start` (none when no phrase
// token starts there).
auto nucTone(VarStruct *start, VarStruct *t) {
    return alt(field_at(start, stm::inton_phr, fld::inton_phr::nuc_tone, t), put_i(t, NT::none));
}
auto noNucleus(VarStruct *t) {
    return alt(is_eq(t, NT::none), is_eq(t, NT::noneZero));
}

// The word before the one starting at `at`, inside the phrase from
// `start`: l and r := its syncs.
auto wordBefore(VarStruct *at, VarStruct *start, VarStruct *l, VarStruct *r) {
    return seq(prev_token(at, stm::word, l, r), no(left_of(l, start)));
}

}  // namespace

int insert_phrase_pause(Rulix_This_Struct *self, SV *from_arg, SV *to_arg) {
    Proc p(self, {});
    Ptr from(p, from_arg), to(p, to_arg), l(p), r(p), start(p, from_arg);
    RuleGlobals &g = G(self);
    // Blanks between the last word and its mark (separators, the reader's
    // wide gap; not an escaped blank, a character of the text) belong to
    // the pause: left out of it they would part the word's last phone from
    // the pause, and the sound would change with the blanks.
    constexpr CharSet kBlanks{val::inp_name::separator, val::inp_name::delimiter};
    // A pause of the pause annotation ending on the punctuation (or right
    // before it) is the pause there; one further left belongs to
    // something else and does not count.
    return p.run(
        test(is_eq(&g.phrase_pause, 0), succeed()),
        test(not_null(from),
             not_null(to),
             no(no_token_between(stm::inp, from, to)),
             scan_from(from, stm::inp),
             pass_char(val::inp_character_type::punct),
             scan_left_from(from, stm::inp),
             greedy(
                 1,
                 seq(ahead(pass_without(stm::inp, fld::inp::afterslash, val::inp_afterslash::yes)),
                     one_of(kBlanks))),
             scan_position(start)),
        test(not_null(from),
             not_null(to),
             no(seq(prev_token(to, stm::phone, l, r),
                    no(left_of(r, from)),
                    token_at(l, stm::phone),
                    field_is(
                        stm::phone, fld::phone::manner_of_artic, val::phone_manner_of_artic::AP))),
             range(start, to),
             insert(stm::phone, phrasing::L::insert_phrase_pause::pause),
             mark(stm::phone, fld::phone::duration, &g.phrase_pause)),
        action(put(&g.phrase_pause, &g.pause_phrase), succeed()));
}

int adjust_prev_phr_pause(Rulix_This_Struct *self, SV *pos_arg, SV *dur_arg) {
    Proc p(self, {});
    Ptr pos(p, pos_arg), l(p), r(p);
    Short dur(p, dur_arg);
    // Back over at least one empty step to the phone before: a phrase
    // pause of its own (not the pause annotation's) takes the length.
    return p.run_through(
        test(in_stream(pos, stm::phone),
             scan_left_from(pos, stm::phone),
             advance(),
             greedy(0, advance()),
             scan_position(r),
             lit(phrasing::L::insert_phrase_pause::pause),
             scan_position(l),
             token_at(l, stm::phone),
             no(field_is(stm::phone, fld::phone::manner_of_artic, val::phone_manner_of_artic::AP)),
             range(l, r),
             mark(stm::phone, fld::phone::duration, dur.v())));
}

int adjust_words_in_phrase(Rulix_This_Struct *self, SV *start_arg, SV *end_arg) {
    Proc p(self, {});
    Ptr start(p, start_arg), end(p, end_arg), ns(p), ne(p);
    return p.run(action(call_ignoring(adjust_word_stress, start, end),
                        call_ignoring(get_nuclear_accent, start, end, ns, ne),
                        call_ignoring(adjust_accents, start, end, ns, ne),
                        succeed()));
}

int adjust_word_stress(Rulix_This_Struct *self, SV *start_arg, SV *end_arg) {
    Proc p(self, {});
    Ptr start(p, start_arg), end(p, end_arg), w(p), we(p);
    Short t(p), n(p), stress(p), zero(p);
    RuleGlobals &g = G(self);
    auto unstressed = [&](VarStruct *at) { return call_ignoring(mark_word_stress, at, zero); };
    return p.run(action(nucTone(start, t), count_tokens(stm::word, start, end, n)),
                 test(is_eq(n, 1),
                      start_at_or_after(start, stm::word, w),
                      field_at(w, stm::word, W::stress_level, stress),
                      alt(seq(is_eq(t, NT::none), is_lt(stress, 0)), is_eq(t, NT::noneZero)),
                      unstressed(w)),
                 test(is_eq(n, 1), succeed()),
                 action(put(w, start)),
                 while_(seq(is_eq(t, NT::noneZero),
                            left_of(w, end, stm::word),
                            next_token(w, stm::word, w, we)),
                        action(unstressed(w), put(w, we))),
                 test(is_eq(t, NT::noneZero), succeed()),
                 test(equal(&g.current_language, &g.lang_english),
                      service_step(svc::adjust_eng_word_stress, start, end)),
                 action(succeed()));
}

int get_nuclear_accent(Rulix_This_Struct *self, SV *start_arg, SV *end_arg, SV *ns_arg,
                       SV *ne_arg) {
    Proc p(self, {});
    Ptr start(p, start_arg), end(p, end_arg), before(p);
    Out ns(p, ns_arg), ne(p, ne_arg);
    Short t(p);
    RuleGlobals &g = G(self);
    return p.run(action(nucTone(start, t)),
                 test(noNucleus(t), fail()),
                 action(alt(prev_token(end, stm::word, ns, nullptr), fail()), put(ne, end)),
                 // The language may take the nucleus to another word.
                 test(left_of(start, ns),
                      prev_token(ns, stm::word, before, nullptr),
                      in_language(self, {&g.lang_code_5, &g.lang_code_4, &g.lang_chinese}),
                      call_ignoring(get_lang_nuclear_accent, ns, ne, before)),
                 action(call_ignoring(mark_nuclear_accent, start, end, ns, ne), succeed()));
}

int mark_nuclear_accent(Rulix_This_Struct *self, SV *start_arg, SV *end_arg, SV *ns_arg,
                        SV *ne_arg) {
    Proc p(self, {});
    Ptr start(p, start_arg), end(p, end_arg), cur(p), l(p), r(p);
    InOut ns(p, ns_arg), ne(p, ne_arg);
    Short row(p), found(p), stress(p), annot(p);
    // The rows in order (found := the row that found a word): the nearest
    // word from the nucleus leftwards that the row takes.
    auto takes = [&] {
        return when([&] {
            int s = stress.value();
            bool plain = annot.value() == val::word_annot::none;
            switch (row.value()) {
            case 1:
                return s > 1;
            case 2:
                return s > 0 && plain;
            case 3:
                return s >= 0 && plain;
            default:
                return plain;
            }
        });
    };
    return p.run(for_(row,
                      1,
                      4,
                      1,
                      test(is_eq(found, 0), put(cur, ne)),
                      // A flag, not break_loop: a word found ends the rows' for_ too.
                      while_(seq(is_eq(found, 0), wordBefore(cur, start, l, r)),
                             test(field_at(l, stm::word, W::stress_level, stress),
                                  field_at(l, stm::word, W::annot, annot),
                                  takes(),
                                  put(found, row),
                                  put(ns, l),
                                  put(ne, r)),
                             action(put(cur, l)))),
                 test(is_gt(found, 1), range(ns, ne), mark(stm::word, W::stress_level, 2)),
                 test(is_eq(found, 0),
                      range(start, end),
                      mark(stm::inton_phr, fld::inton_phr::nuc_tone, NT::none)),
                 action(succeed()));
}

int adjust_accents(Rulix_This_Struct *self, SV *start_arg, SV *end_arg, SV *ns_arg, SV *ne_arg) {
    Proc p(self, {});
    Ptr start(p, start_arg), end(p, end_arg), ns(p, ns_arg), ne(p, ne_arg);
    Ptr l1(p), r1(p), l0(p), r0(p), w(p), x(p), xr(p), y(p), we(p);
    Short t(p), nuc(p), s1(p), s0(p), sx(p), zero(p), found(p), type(p), annot(p);
    RuleGlobals &g = G(self);
    auto stressAt = [](VarStruct *at, VarStruct *v) {
        return field_at(at, stm::word, W::stress_level, v);
    };
    auto unstressed = [&](VarStruct *at) { return call_ignoring(mark_word_stress, at, zero); };
    namespace A = val::word_acc_valu;
    auto accent = [](int v) { return mark(stm::word, W::acc_valu, v); };
    return p.run(
        action(nucTone(start, t)),
        test(noNucleus(t), fail()),
        action(alt(stressAt(ns, nuc), fail())),
        // A word more prominent than a plain nucleus: the word before it
        // (or the one before that) loses its stress.
        test(is_gt(nuc, 2),
             wordBefore(ns, start, l1, r1),
             stressAt(l1, s1),
             alt(seq(is_le(s1, 0),
                     wordBefore(l1, start, l0, r0),
                     stressAt(l0, s0),
                     is_lt(s0, 2),
                     unstressed(l0),
                     put(w, l0),
                     put_i(found, 1)),
                 seq(is_lt(s1, 2), unstressed(l1), put(w, l1), put_i(found, 1)))),
        // Still more prominent: the weak words before that one are
        // demoted, the phrase's first word excepted (found: a word lost
        // its stress above; the body never sets it).
        action(put(x, w)),
        while_(seq(is_gt(nuc, 3),
                   is_eq(found, 1),
                   wordBefore(x, start, y, xr),
                   stressAt(y, sx),
                   is_lt(sx, 2),
                   wordBefore(y, start, l0, r0)),
               action(call_ignoring(demote_word, y, zero), put(x, y))),
        // A yes-no question: a weak word right before the nucleus.
        test(no(equal(&g.current_language, &g.lang_code_9)),
             field_at(start, stm::inton_phr, fld::inton_phr::type, type),
             alt(is_eq(type, val::inton_phr_type::u_qm), is_eq(type, val::inton_phr_type::u_qm_qm)),
             wordBefore(ns, start, l1, r1),
             stressAt(l1, s1),
             is_eq(s1, 1),
             unstressed(l1)),
        // After the nucleus nothing is stressed or accented but what the
        // user stressed.
        action(put(w, ne)),
        while_(seq(no(equal(&g.current_language, &g.lang_code_5)),
                   left_of(w, end, stm::word),
                   next_token(w, stm::word, w, we)),
               test(field_at(w, stm::word, W::annot, annot),
                    no(alt(is_eq(annot, val::word_annot::str),
                           is_eq(annot, val::word_annot::str_acc))),
                    stressAt(w, sx),
                    is_gt(sx, 0),
                    range(w, we),
                    mark(stm::word, W::stress_level, 0),
                    mark(stm::word, W::acc_valu, A::undefined)),
               action(put(w, we))),
        // The nucleus takes the accent its phrase's tone names, unless the
        // user gave it one.
        test(field_at(ns, stm::word, W::annot, annot),
             no(alt(is_eq(annot, val::word_annot::acc), is_eq(annot, val::word_annot::str_acc))),
             range(ns, ne),
             alt(seq(is_eq(t, NT::H), accent(A::h)),
                 seq(is_eq(t, NT::L), accent(A::l)),
                 seq(is_eq(t, NT::LSH), accent(A::lsh)),
                 seq(is_eq(t, NT::LHS), accent(A::lhs)),
                 seq(is_eq(t, NT::HSL), accent(A::hsl)),
                 seq(is_eq(t, NT::HLS), accent(A::hls)))),
        action(succeed()));
}
