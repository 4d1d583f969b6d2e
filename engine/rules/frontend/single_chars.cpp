// Reading characters one by one: the worker names each character of a
// range through the language's character-name hook and keeps the
// forced-synthesis count; the wrappers choose the range and the spell-out
// mode while they spell.
#include <rules_universal/front_procs.h>
#include "front_support.h"

using namespace rk;
using namespace univ;

namespace {

namespace ct = val::inp_character_type;

// spellout_mode := mode, the worker, spellout_mode := 0 (not the earlier
// value: an annotation's mode ends with the spelled range).
template <int (*Worker)(Rulix_This_Struct *, FV *, FV *)>
int spellInMode(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg, int mode) {
    Proc p(self, {});
    Ptr cur(p, cur_arg);
    InOut next(p, next_arg);
    RuleGlobals &g = G(self);
    return p.run_through(action(put_i(&g.spellout_mode, static_cast<int16_t>(mode)),
                                opt(call(Worker, cur, next)),
                                put_i(&g.spellout_mode, 0)));
}

}  // namespace

int single_chars(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg), a(p, cur_arg), b(p);
    InOut next(p, next_arg);
    Short n(p), m(p);
    RuleGlobals &g = G(self);
    VarStruct *spelledCut = &g.spelled_forced_synthesis;
    return p.run(
        action(opt(call(single_chars_count_inp, cur, next, n, m))),
        // Each character up to next (which stays the end while the names
        // are inserted), until forced synthesis cuts the range.
        while_(seq(scan_from(a, stm::inp), no(at_end(next)), pass_token(), scan_position(b)),
               action(opt(call(char_name, a, b)),
                      opt(call(single_chars_forced_syn, a, b, next, n, m))),
               test(is_eq(spelledCut, 1), set(&g.token_kind, &g.tok_single_chars), succeed()),
               action(set(a, b))),
        // Kept apart from what follows, unless a space, punctuation or the
        // end follows, the range is part of a word of letters going on, or
        // digits were read one by one.
        test(no(alt(is_eq(spelledCut, 1),
                    equal(&g.token_kind, &g.tok_number),
                    seq(scan_from(next, stm::inp),
                        alt(char_or_end(n::separator, &g.input_end_ptr), pass_char(ct::punct))),
                    seq(equal(&g.token_kind, &g.tok_letters),
                        scan_from(next, stm::inp),
                        pass_char(ct::letter)))),
             opt(call(separate_tokens, next))),
        action(set(&g.token_kind, &g.tok_single_chars), succeed()));
}

int single_chars_token(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg);
    InOut next(p, next_arg);
    RuleGlobals &g = G(self);
    // The first position at or right of cur that the space follows or that
    // is the input end.
    return p.run_through(test(scan_from(cur, stm::inp),
                              greedy(0, seq(no(at_end(&g.input_end_ptr)), none_of(kSpace))),
                              scan_position(next)),
                         action(opt(call(single_chars, cur, next))));
}

int single_chars_to_punct(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg);
    InOut next(p, next_arg);
    RuleGlobals &g = G(self);
    VarStruct *end = &g.input_end_ptr;
    // As far as a punctuation mark that ends the token: that one is left to
    // the punctuation class.
    return p.run_through(
        test(scan_from(cur, stm::inp),
             greedy(0,
                    seq(no(seq(opt(pass_char(ct::punct)), char_or_end(n::separator, end))),
                        pass_token())),
             scan_position(next)),
        action(put_i(&g.spellout_mode, 2),
               opt(call(single_chars, cur, next)),
               put_i(&g.spellout_mode, 0)));
}

int spell_out_token(Rulix_This_Struct *self, FV *cur, FV *next) {
    return spellInMode<single_chars_token>(self, cur, next, 2);
}

int spell_out_sequence(Rulix_This_Struct *self, FV *cur, FV *next) {
    return spellInMode<single_chars>(self, cur, next, 2);
}

int spell_out_alphanum(Rulix_This_Struct *self, FV *cur, FV *next) {
    return spellInMode<single_chars>(self, cur, next, 1);
}

int single_chars_count_inp(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg, FV *n_arg,
                           FV *m_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg), next(p, next_arg), x(p);
    OutShort n(p, n_arg), m(p, m_arg);
    RuleGlobals &g = G(self);
    return p.run_through(
        action(put(n, &g.normalized_char_count),
               opt(service(svc::count_cumulative_chars, &g.count_start_ptr, cur, n)),
               opt(sync_at_or_right(next, stm::char_count, x)),
               count_tokens(stm::inp, cur, x, m),
               opt(call(count_unnormalized_inp, x, m))));
}
