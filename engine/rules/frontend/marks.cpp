// Quote, hyphen and letter-case marks: small tests and markings of input
// characters that the token classes and the language rules share.
#include <front_literals.h>

#include <rules_universal/front_procs.h>
#include <rules_universal/structure_procs.h>
#include "front_support.h"

using namespace rk;
using namespace univ;

int in_quotes(Rulix_This_Struct *self, FV *a_arg, FV *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    RuleGlobals &g = G(self);
    // The token left of a and the token right of b.
    auto pair = [&](int left, int right) {
        return seq(
            scan_left_from(a, stm::inp), is_char(left), scan_from(b, stm::inp), is_char(right));
    };
    return p.run(
        test(alt(pair(n::quote1, n::quote1),
                 pair(n::quote2, n::quote2),
                 pair(n::quote3, n::quote4),
                 seq(in_language(self,
                                 {&g.lang_chinese, &g.lang_code_3, &g.lang_code_5, &g.lang_code_2}),
                     pair(n::quote5, n::quote6))),
             succeed()));
}

int is_hyphenated_word(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    return p.run(
        test(scan_from(at, stm::inp), is_char(n::hyphen), no(is_char(n::hyphen)), succeed()));
}

int followed_by_hyphen(Rulix_This_Struct *self, FV *a_arg, FV *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    return p.run(test(scan_from(b, stm::inp),
                      is_char(n::hyphen),
                      no(is_char(n::hyphen)),
                      no(seq(scan_left_from(a, stm::inp), is_char(n::hyphen))),
                      succeed()));
}

int delete_comma_sync(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), w(p);
    RuleGlobals &g = G(self);
    return p.run(test(equal(&g.phrase_prediction, &g.rule_no), fail()),
                 test(sync_at_or_left(at, stm::word, w)),
                 action(put(&g.prev1_right, w)),
                 test(no(is_sync(w, stm::inton_phr)), succeed()),
                 // A phrase that ends here, and the chart's start, keep the boundary.
                 test(alt(seq(scan_left_from(w, stm::inton_phr), no(advance()), pass_token()),
                          equal(w, &g.chart_start)),
                      succeed()),
                 action(left_at(w), delete_sync(stm::inton_phr), succeed()));
}

int mark_uppercase(Rulix_This_Struct *self, FV *p_arg, FV *flag_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), x(p);
    Short flag(p, flag_arg);
    return p.run_through(test(is_eq(flag, 1),
                              scan_from(at, stm::inp),
                              pass_token(),
                              scan_position(x),
                              range(at, x),
                              mark(stm::inp, fld::inp::letcase, val::inp_letcase::upper)));
}

int mark_non_letter(Rulix_This_Struct *self, FV *a_arg, FV *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    return p.run(
        action(range(a, b),
               mark(stm::inp, fld::inp::character_type, val::inp_character_type::undefined),
               mark(stm::inp, fld::inp::letter_type, val::inp_letter_type::undefined),
               mark(stm::inp, fld::inp::letcase, val::inp_letcase::undefined),
               succeed()));
}

int inside_orig_inp_token(Rulix_This_Struct *self, FV *p_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg), t(p), w(p);
    // t: left across char_count syncs with no char_count token between; w:
    // the word sync at or right of it, which must lie left of p with a word
    // token between (compared as positions of word) and start a word token.
    return p.run(test(sync_at_or_left(at, stm::char_count, t, true),
                      sync_at_or_right(t, stm::word, w),
                      left_of(w, at, stm::word),
                      scan_from(w, stm::word),
                      no(advance()),
                      pass_token(),
                      succeed()));
}

int convert_to_lowercase(Rulix_This_Struct *self, FV *a_arg, FV *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg), x(p, a_arg), y(p);
    Short lower(p);
    return p.run(test(no(left_of(a, b, stm::inp)), succeed()),
                 while_(seq(scan_from(x, stm::inp), no(at_end(b)), pass_token(), scan_position(y)),
                        // An upper-case letter: the lower-case one of its pair, with
                        // the fields the chart gives it; letcase keeps that it was
                        // written upper.
                        test(scan_from(x, stm::inp),
                             char_is(val::inp_character_type::letter),
                             field_is(stm::inp, fld::inp::letcase, val::inp_letcase::upper),
                             opt(first_match(front::F::convert_to_lowercase::pairs, lower),
                                 range(x, y),
                                 insert_symbol(stm::inp, lower)),
                             range(x, y),
                             mark(stm::inp, fld::inp::letcase, val::inp_letcase::upper)),
                        action(set(x, y))),
                 succeed());
}

int lowercase_and_normalize(Rulix_This_Struct *self, FV *a_arg, FV *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    return p.run_through(
        action(opt(call(convert_to_lowercase, a, b)), opt(call(normalize_letters, a, b))));
}

int between_proper_names(Rulix_This_Struct *self, FV *a_arg, FV *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg), nextStart(p), nextEnd(p), prevStart(p), prevEnd(p);
    // The word after b and the word before a both proper names ("Smith &
    // Wesson"), the one after first.
    return p.run(test(call(find_next_word, b, nextStart, nextEnd),
                      call(find_previous_word, prevStart, prevEnd, a),
                      call(is_proper_name, nextStart),
                      call(is_proper_name, prevStart),
                      succeed()));
}
