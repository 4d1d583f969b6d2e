// What follows an English number: a written ordinal or plural suffix
// joined to the number's word ("4th", "1990s"), and a fraction after a
// whole number ("3½", "3 1/2", "3 3/4").
#include <rules_english/frontend.h>

#include "number_forms.h"

using namespace rk;
using namespace engnum_forms;

namespace {
namespace N = engnum::L::eng_num;
namespace D = engnum::L::eng_date;
namespace L = engnum::L::eng_frac;
namespace M = engnum::L::eng_money;

// The tokens that are no letters between the number's last word and x
// are deleted, so that the suffix at x joins that word.
auto joinLeft(VarStruct *x, VarStruct *l) {
    // At least one non-letter has to lie left of x, with a letter beyond it. The whole scan sits
    // in opt, so a suffix that already touches its word, or has no letter before it, leaves the
    // text as it is and the calling rule still goes on.
    return opt(scan_left_from(x, kInp),
               greedy(1, non_letter()),
               scan_position(l),
               char_is(ct::letter),
               call_ignoring(delete_inp_from_left, l, x));
}

}  // namespace

// The suffix has to close the word, and end is set only once that check has passed. The join comes
// after it because it edits the text to the left of a, and the lowering of a capital suffix
// follows as a separate step on a..end.
int trailing_suffix(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), e(p), l(p);
    InOut end(p, b_arg);
    // capital marks the forms TH and S. found is needed because a test that does not match just
    // hands control to the next one, so the failure has to be raised explicitly.
    Short capital(p), found(p);
    return p.run(test(scan_from(a, kInp),
                      alt(lit(N::th),
                          seq(lit(N::TH), set_i(capital, 1)),
                          seq(opt(lit(D::x27)), lit(D::s)),
                          seq(opt(lit(D::x27)), lit(D::S), set_i(capital, 1))),
                      scan_position(e),
                      call(end_of_word, e),
                      set(end, e),
                      joinLeft(a, l),
                      put_i(found, 1)),
                 test(is_eq(found, 0), fail()),
                 test(is_eq(capital, 1), call_ignoring(convert_to_lowercase, a, end)),
                 action(succeed()));
}

// a is the position just after the whole number. A fraction sign is tried first, then digits, DV
// and digits after a blank; either match sets pa to the start of the fraction and end to its
// close. The fraction is put into words before the joining word goes in at pa, so "3 1/2" ends
// with "a half" behind that word.
int convert_eng_fraction(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), pa(p), q(p), r(p), e(p), here(p);
    InOut end(p, b_arg);
    // form is 0 for no fraction, 1 for a sign and 2 for a written one, and the later steps branch
    // on it. alone is not set here, so read_written_fraction takes the fraction as following a
    // whole number.
    Short form(p), alone(p);
    // Holds when d fills the span from..to completely. Matching the literal alone would refuse too
    // much: in "3 1/10" the denominator begins with 1 but does not end there, so it is accepted,
    // while "3 4/1" is turned down.
    auto exactly = [&](VarStruct *from, VarStruct *to, const Lit &d) {
        return seq(scan_from(from, kInp), lit(d), at_position(to, here));
    };
    return p.run(
        // A fraction character, after a blank or directly ("3 ½", "3½").
        test(scan_from(a, kInp),
             blanks(0),
             scan_position(pa),
             char_is(ct::fraction),
             pass_token(),
             scan_position(e),
             set(end, e),
             put_i(form, 1)),
        test(is_eq(form, 1), same_position(a, pa, kInp), before(a, L::JN)),
        test(is_eq(form, 1),
             alt(seq(scan_from(pa, kInp), lit(L::FH), replace(pa, end, L::FHW)),
                 call_ignoring(eng_char_name, pa, end))),
        // A written fraction after a blank ("3 1/2", "3 3/4").
        test(is_eq(form, 0),
             scan_from(a, kInp),
             blanks(),
             scan_position(pa),
             digit(),
             greedy(0, digit()),
             scan_position(q),
             lit(D::DV),
             scan_position(r),
             digit(),
             greedy(0, digit()),
             scan_position(e),
             no(char_is(ct::digit)),
             no(exactly(r, e, N::d0_Z1)),
             no(exactly(r, e, N::d1)),
             call(end_of_word, e),
             set(end, e),
             put_i(form, 2)),
        test(is_eq(form, 0), fail()),
        action(call_ignoring(drop_category_marks, a, pa)),
        test(is_eq(form, 2), call_ignoring(read_written_fraction, pa, q, r, end, alone)),
        action(after(pa, N::and_), succeed()));
}

// The numerator is pa..q and the denominator r..end. The ordinal suffix is added while the
// denominator is still digits, since convert_to_eng_ordinal chooses it by the last digit; it
// returns in s where the digits stop, and r..s is then read as a number. For 3/4 that is three,
// then 4 with th, then the plural ending PS; for 1/4 the plural is left out.
int read_written_fraction(Rulix_This_Struct *self, VarStruct *pa_arg, VarStruct *q_arg,
                          VarStruct *r_arg, VarStruct *end_arg, VarStruct *alone_arg) {
    Proc p(self, {});
    Ptr pa(p, pa_arg), q(p, q_arg), r(p, r_arg), end(p, end_arg), s(p), l(p), here(p);
    // one means the numerator is exactly 1 and half that the denominator is exactly 2. So 1/2
    // takes the singular half, 3/2 takes halves, and 1/20 goes the ordinal way because 20 merely
    // starts with 2.
    Short alone(p, alone_arg), one(p), half(p);
    auto exactly = [&](VarStruct *from, VarStruct *to, const Lit &d) {
        return seq(scan_from(from, kInp), lit(d), at_position(to, here));
    };
    // After a whole number one half is "a half"; alone it is "one half".
    return p.run(
        test(exactly(pa, q, N::d1), put_i(one, 1)),
        test(exactly(r, end, N::d2), put_i(half, 1)),
        action(alt(seq(is_eq(one, 1), is_eq(half, 1), is_eq(alone, 0), replace(pa, q, M::AW)),
                   call_ignoring(convert_digits, pa, q))),
        test(is_eq(half, 1),
             alt(seq(is_eq(one, 1), replace(r, end, L::half)), replace(r, end, L::halves))),
        test(is_eq(half, 0),
             call_ignoring(convert_to_eng_ordinal, r, s, end),
             call_ignoring(convert_digits, r, s),
             alt(seq(scan_left_from(s, kInp), lit(D::nee), before(end, N::empty)), joinLeft(s, l))),
        test(is_eq(half, 0), is_eq(one, 0), before(end, M::PS)),
        action(succeed()));
}

// Nothing is edited until the whole pattern has matched, so after a failure the text, end and
// token_kind are as they were. A second DV after the denominator rules the match out, which keeps
// "1/2/99" from being read as one half.
int convert_eng_lone_fraction(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), q(p), r(p), e(p), here(p);
    InOut end(p, b_arg);
    // one is the match flag here, not the numerator check of the same name in
    // read_written_fraction. alone is set to 1 before that call so that 1/2 keeps its spoken
    // numerator.
    Short one(p), alone(p);
    auto exactly = [&](VarStruct *from, VarStruct *to, const Lit &d) {
        return seq(scan_from(from, kInp), lit(d), at_position(to, here));
    };
    // "1/2", "3/4" standing alone: a numerator and a denominator of one or
    // two digits each (a longer one is a date's or a code's), not over 0
    // or 1, ending the word.
    return p.run(test(scan_from(a, kInp),
                      digit(),
                      opt(digit()),
                      scan_position(q),
                      lit(D::DV),
                      scan_position(r),
                      digit(),
                      opt(digit()),
                      scan_position(e),
                      no(char_is(ct::digit)),
                      no(lit(D::DV)),
                      no(exactly(r, e, N::d0_Z1)),
                      no(exactly(r, e, N::d1)),
                      call(end_of_word, e),
                      put_i(one, 1)),
                 test(is_eq(one, 0), fail()),
                 action(set(end, e),
                        put_i(alone, 1),
                        call_ignoring(read_written_fraction, a, q, r, end, alone),
                        put(&g.token_kind, &g.tok_number),
                        succeed()));
}

// d is taken before the optional blank, so replacing d..x removes the blank together with the
// sign. The choice between degree and DGS rests on single_digit_number, which is read but not set
// here and so has to be right before the call. e doubles as the match flag: while it is null the
// rule fails.
int convert_eng_degrees(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), d(p), e(p), x(p);
    InOut end(p, b_arg);
    // 1 for the letter SCF, 2 for SCC, 0 when the sign stands without a scale. In "20°C" it is 2
    // and x..e, the letter alone, becomes CEL; with 0 just the sign is replaced.
    Short scale(p);
    return p.run(
        // "100 °C": the blank, or the romanizer's gap before the sign's own
        // group, is read with the sign.
        test(scan_from(a, kInp),
             scan_position(d),
             opt(blanks()),
             lit(L::DEG),
             scan_position(x),
             opt(alt(seq(lit(L::SCF), put_i(scale, 1)), seq(lit(L::SCC), put_i(scale, 2)))),
             scan_position(e),
             call(end_of_word, e)),
        test(is_null(e), fail()),
        test(is_eq(scale, 1), replace(x, e, L::FAH)),
        test(is_eq(scale, 2), replace(x, e, L::CEL)),
        test(is_eq(&g.single_digit_number, 1), replace(d, x, L::degree)),
        test(is_eq(&g.single_digit_number, 0), replace(d, x, L::DGS)),
        action(set(end, e), succeed()));
}
