// Root stress by alternation: a pattern names the value V and the offset
// N (syllables left of the root's last vowel syllable) of the main
// stress; the long alternation adds one rhythmic stress two or three
// syllables further left, by the weight of the syllable between, the
// strong one every second syllable to the root's start. Also the stress
// fixed by word sets and by a lexical prefix.
#include <mandarin/dict_numbers.h>
#include <rules_english/stress.h>
#include <rulix/rulekit_scan.h>

#include "stress_rules.h"

using namespace rk;
using namespace english_stress;

namespace {

namespace L = pronunciation::L::root_stress;

// Steps shared by both alternations: V on the syllable N left of the
// root's last vowel syllable, (s, e) that syllable. An offset past the
// root's first syllable stops there: the prefix or the word before never
// takes the root's stress. done := 1 when the stressed syllable is the
// root's second (a V of 2 there gives the first 1) and the alternation
// adds nothing.
int placeMain(Rulix_This_Struct *self, SV *v_arg, SV *n_arg, SV *s_arg, SV *e_arg, SV *done_arg) {
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    VarStruct *rs = &g->root_start;
    Short v(p, v_arg), n(p, n_arg), i(p), one(p);
    Ptr s(p), e(p), first(p);
    Out so(p, s_arg), eo(p, e_arg);
    OutShort done(p, done_arg);
    // A root without a vowel (a letter run: lv) has no last vowel
    // syllable, and the count before it is not its own: its first
    // syllable takes V.
    return p.run(test(last_syllable(*g, s, e)),
                 test(no(not_null(s)), set(s, rs), syllable_end(rs, e), store(s, e, v), succeed()),
                 test(no(not_null(s)), fail()),
                 for_(i,
                      1,
                      n,
                      1,
                      or_break(left_of(rs, s, kSyll),
                               scan_left_from(s, kSyll),
                               pass_token(),
                               set(e, s),
                               scan_position(s))),
                 action(store(s, e, v), set_i(one, 1), set(so, s), set(eo, e)),
                 test(syllable_end(rs, first),
                      same_position(s, first, kSyll),
                      set_i(done, 1),
                      opt(is_eq(v, 2), store_direct(rs, s, one)),
                      succeed()),
                 action(succeed()));
}

}  // namespace

namespace english_stress {

int root_last_syllable(Rulix_This_Struct *self, SV *s_arg, SV *e_arg) {
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    Ptr s(p), e(p);
    Out so(p, s_arg), eo(p, e_arg);
    return p.run(test(call(find_last_syll, &g->root_end, s, e),
                      not_null(s),
                      no(left_of(s, &g->root_start, kSyll)),
                      set(so, s),
                      set(eo, e),
                      succeed()));
}

}  // namespace english_stress

int apply_long_alternation(Rulix_This_Struct *self, SV *v_arg, SV *n_arg) {
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    VarStruct *rs = &g->root_start;
    Short v(p, v_arg), n(p, n_arg), done(p);
    Ptr s(p), e(p), a(p), b(p), c(p);
    return p.run(
        test(no(call(placeMain, v, n, s, e, done)), succeed()),
        test(is_eq(done, 1), succeed()),
        // Stressed on the root's first syllable: a 1 there stays 1.
        test(same_position(s, rs, kSyll), opt(is_eq(v, 1), store_direct(s, e, v)), succeed()),
        // The alternating stress takes the other value.
        test(alt(seq(is_eq(v, 1), set_i(v, 2)), set_i(v, 1))),
        test(when([&] { return g->syll_count.sval - n.value() <= 2; }), succeed()),
        test(no(syllable_start(s, a)), succeed()),
        test(syllable_start(s, a)),
        action(set(b, a)),
        test(syllable_start(a, b)),
        // The alternating stress stays inside the root.
        test(left_of(b, rs, kSyll), succeed()),
        test(call(heavy_syllable, a), store(b, a, v), succeed()),
        test(syllable_start(b, c), no(left_of(c, rs, kSyll)), store(c, b, v), succeed()),
        action(store(b, a, v), succeed()));
}

int apply_strong_alternation(Rulix_This_Struct *self, SV *v_arg, SV *n_arg) {
    Proc p(self, {kMorph});
    RuleGlobals *g = ruleGlobals(self);
    VarStruct *rs = &g->root_start;
    Short v(p, v_arg), n(p, n_arg), done(p), moved(p);
    Ptr s(p), e(p), cur(p), a(p), b(p);
    return p.run(test(no(call(placeMain, v, n, s, e, done)), succeed()),
                 test(is_eq(done, 1), succeed()),
                 test(alt(seq(is_eq(v, 1), set_i(v, 2)), set_i(v, 1))),
                 action(set(cur, s)),
                 while_(no(same_position(cur, rs, kSyll)),
                        action(set_i(moved, 0)),
                        // Two syllables left, not past the root's start.
                        test(syllable_start(cur, b),
                             syllable_start(b, a),
                             no(left_of(a, rs, kSyll)),
                             store(a, b, v),
                             set_i(v, 2),
                             set(cur, a),
                             set_i(moved, 1)),
                        // One syllable left before the start: passed.
                        test(is_eq(moved, 0), syllable_start(cur, a), set(cur, a), set_i(moved, 1)),
                        or_break(is_eq(moved, 1))),
                 action(succeed()));
}

int heavy_syllable(Rulix_This_Struct *self, SV *p_arg) {
    Proc p(self, {kWord});
    Ptr at(p, p_arg);
    Short first(p), second(p);
    auto vowelPhone = field_is(kPhone, fld::phone::class_, val::phone_class::vow);
    auto reduced = field_is(kPhone, fld::phone::manner_of_artic, val::phone_manner_of_artic::red);
    return p.run(
        test(no(not_null(at)), fail()),
        // Rule 1: a reduced vowel and n closing before s and tr
        // (demonstrate: mon weighs heavy).
        test(scan_left_from(at, kPhone),
             lit_back(L::phone_x_n),
             scan_from(at, kPhone),
             field_is(kPhone, fld::phone::class_, val::phone_class::con),
             scan_from(at, kInp),
             letter(),
             lit(L::tr),
             succeed()),
        // Rule 2: a doubled consonant letter closes the syllable.
        test(scan_from(at, kInp),
             no(lit(L::r_H3)),
             field_is(kInp, fld::inp::letter_type, val::inp_letter_type::con),
             read_field(kInp, fld::inp::name, first),
             pass_token(),
             read_field(kInp, fld::inp::name, second),
             when([&] { return first.value() == second.value(); }),
             pass_token(),
             no(lit(L::r_H3)),
             succeed()),
        // Rule 3: an open syllable of a short or reduced vowel, r after
        // it or not.
        test(scan_left_from(at, kPhone),
             alt(seq(opt(lit(L::phone_r_H4)),
                     alt(lit(L::phone_I), lit(L::phone_E), lit(L::phone_A_H7), reduced)),
                 alt(lit(L::phone_U),
                     lit(L::phone_H),
                     lit(L::phone_o),
                     lit(L::phone_e),
                     lit(L::phone_i),
                     lit(L::phone_u_H14))),
             fail()),
        // Rules 4 and 5: a vowel before a vowel, or after one.
        test(scan_left_from(at, kPhone), vowelPhone, scan_from(at, kPhone), vowelPhone, fail()),
        test(scan_left_from(at, kPhone), vowelPhone, pass_token(), vowelPhone, fail()),
        // Rule 6: u before r and a vowel (curious).
        test(scan_left_from(at, kPhone),
             lit(L::phone_u_H10),
             scan_from(at, kPhone),
             lit(L::phone_r_H4),
             vowelPhone,
             fail()),
        action(succeed()));
}

int apply_longalt_final_two_opt(Rulix_This_Struct *self) {
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    Short one(p), two(p);
    Ptr s(p), e(p);
    return p.run(action(set_i(one, 1), set_i(two, 2)),
                 action(call_ignoring(apply_long_alternation, one, one)),
                 test(last_syllable(*g, s, e), call(two_stress_ending), store_direct(s, e, two)),
                 action(succeed()));
}

int zero_stress_syll(Rulix_This_Struct *self, SV *a_arg) {
    Proc p(self, {kWord});
    Ptr a(p, a_arg), b(p);
    return p.run(test(scan_from(a, kSyll),
                      no(syllable_is(1)),
                      pass_token(),
                      scan_position(b),
                      range(a, b),
                      mark(kSyll, fld::syllable::name, 0),
                      succeed()));
}

namespace {

// The right syncs of the root's first two syllables.
auto firstTwo(VarStruct *a1, VarStruct *e1, VarStruct *e2) {
    return seq(syllable_end(a1, e1), syllable_end(e1, e2));
}

}  // namespace

int exceptional_stress_from_dict(Rulix_This_Struct *self, SV *a1_arg, SV *a2_arg) {
    Proc p(self, {kWord});
    RuleGlobals *g = ruleGlobals(self);
    Ptr a1(p, a1_arg), a2(p, a2_arg), e1(p), e2(p);
    Short one(p);
    return p.run(action(set_i(one, 1)),
                 // A lexical prefix: the root's second syllable.
                 test(is_eq(&g->lex_prefix_found, 1),
                      opt(firstTwo(a1, e1, e2), store(e1, e2, one)),
                      succeed()),
                 test(alt(call(multi_stress, a1, a2),
                          call(except_stress1, a1, a2),
                          call(except_stress2, a1, a2)),
                      succeed()));
}

int except_stress1(Rulix_This_Struct *self, SV *a1_arg, SV *a2_arg) {
    namespace S = dict_no::set;
    Proc p(self, {kWord});
    Ptr a1(p, a1_arg), a2(p, a2_arg), e1(p), e2(p), r(p);
    Short one(p), two(p);
    auto in = [&](int n) { return in_set_between(a1, a2, n); };
    auto direct = [](VarStruct *a, VarStruct *b, VarStruct *v) {
        return call(insert_stress, a, b, v);
    };
    return p.run(
        action(set_i(one, 1), set_i(two, 2)),
        test(in(S::zero_one_stress), opt(firstTwo(a1, e1, e2), store(e1, e2, one)), succeed()),
        test(in(S::all_one_stress),
             firstTwo(a1, e1, e2),
             direct(a1, e1, one),
             direct(e1, e2, one),
             succeed()),
        // The third 1 on the root's third syllable: a store up to the
        // root's end would make one syllable of the rest.
        test(in(S::one_zero_one_stress),
             firstTwo(a1, e1, e2),
             syllable_end(e2, r),
             direct(a1, e1, one),
             direct(e2, r, one),
             succeed()),
        test(in(S::one_two_stress),
             firstTwo(a1, e1, e2),
             direct(a1, e1, one),
             direct(e1, e2, two),
             succeed()),
        // A refused first store fails the whole procedure.
        test(in(S::two_one_stress),
             firstTwo(a1, e1, e2),
             direct(a1, e1, two),
             store(e1, e2, one),
             succeed()),
        test(in(S::two_one_stress), fail()));
}

int except_stress2(Rulix_This_Struct *self, SV *a1_arg, SV *a2_arg) {
    namespace S = dict_no::set;
    Proc p(self, {kWord});
    Ptr a1(p, a1_arg), a2(p, a2_arg), e1(p);
    Short zero(p), one(p), two(p);
    auto in = [&](int n) { return in_set_between(a1, a2, n); };
    auto strong = [&](VarStruct *v, VarStruct *n) {
        return call_ignoring(apply_strong_alternation, v, n);
    };
    auto longAlt = [&](VarStruct *v, VarStruct *n) {
        return call_ignoring(apply_long_alternation, v, n);
    };
    return p.run(
        action(set_i(zero, 0), set_i(one, 1), set_i(two, 2)),
        test(in(S::strong_alt_10), strong(one, zero), succeed()),
        test(in(S::strong_alt_20), strong(two, zero), succeed()),
        test(in(S::strong_alt_11), strong(one, one), succeed()),
        test(in(S::strong_alt_21), strong(two, one), succeed()),
        test(in(S::strong_alt_12), strong(one, two), succeed()),
        test(scan_from(a1, kInp), lit(L::motorcyclist), at_end(a2), strong(two, two), succeed()),
        test(in(S::long_alt_10), longAlt(one, zero), succeed()),
        test(in(S::long_alt_20), longAlt(two, zero), succeed()),
        test(in(S::long_alt_11), longAlt(one, one), succeed()),
        test(in(S::long_alt_21), longAlt(two, one), succeed()),
        test(in(S::long_alt_12), longAlt(one, two), succeed()),
        test(in(S::one_stress), opt(syllable_end(a1, e1), store(a1, e1, one)), succeed()));
}
