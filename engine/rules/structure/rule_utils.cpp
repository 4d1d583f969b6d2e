// Numbers and strings: digit characters read as numbers, the arithmetic
// the rule language has no operator for, and copies of inp stretches.
#include <utility>

#include <klatt/rule_calls.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include <rules_universal/structure_procs.h>
#include "structure_literals.h"

using namespace rk;

namespace {

namespace F = structure::F::token_to_digit;

// The digit i's symbol code (the table lists the digits in order).
constexpr uint8_t digitCode(size_t i) {
    return static_cast<uint8_t>(F::digits.entries[i].value(0));
}

// One alternative per digit: the standard token of digit i equals t.
template <size_t... I>
auto digitTokens(VarStruct *t, VarStruct *standard, VarStruct *n, std::index_sequence<I...>) {
    return alt(seq(T(settvar_s, standard, digitCode(I)),
                   equal(t, standard),
                   set_i(n, static_cast<int16_t>(I)))...);
}

// The digits between start and end, read from the right; N in the width
// of its kind, wrapping. A cursor that cannot move left ends the loop with
// the digits read so far (a start that moving left never meets).
template <class Num>
int digitsToNumber(Rulix_This_Struct *self, VarStruct *start_arg, VarStruct *end_arg,
                   VarStruct *n_arg) {
    using V = decltype(std::declval<Num>().value());
    Proc p(self, {});
    Ptr start(p, start_arg), cur(p, end_arg);
    GivenBack<Num, false> n(p, n_arg);
    Num mult(p);
    Short digit(p);
    auto acc = [](Num &x) -> V & {
        if constexpr (sizeof(V) == 2)
            return x.v()->sval;
        else
            return x.v()->value.l;
    };
    return p.run(
        action(run([&] { acc(mult) = 1; })),
        while_(not_equal(cur, start),
               action(set_i(digit, 0), opt(call(token_to_digit, cur, digit))),
               action(run([&] {
                   using U = std::make_unsigned_t<V>;
                   acc(n) = static_cast<V>(static_cast<U>(acc(n)) + static_cast<U>(digit.value()) *
                                                                        static_cast<U>(acc(mult)));
                   acc(mult) = static_cast<V>(static_cast<U>(acc(mult)) * 10u);
               })),
               or_break(scan_left_from(cur, stm::inp), pass_token(), scan_position(cur))),
        action(succeed()));
}

}  // namespace

int token_to_number(Rulix_This_Struct *self, SV *t_arg, SV *n_arg) {
    Proc p(self, {});
    Token t(p, stm::inp), standard(p, stm::inp);
    OutShort n(p, n_arg);
    return p.run(test(
        set(t, t_arg), digitTokens(t, standard, n, std::make_index_sequence<10>{}), succeed()));
}

int token_to_digit(Rulix_This_Struct *self, SV *p_arg, SV *n_arg) {
    Proc p(self, {});
    Ptr at(p, p_arg);
    OutShort n(p, n_arg);
    return p.run(test(scan_left_from(at, stm::inp), first_match(F::digits, n), succeed()));
}

int string_to_short(Rulix_This_Struct *self, SV *start, SV *end, SV *n) {
    return digitsToNumber<Short>(self, start, end, n);
}

int string_to_number(Rulix_This_Struct *self, SV *start, SV *end, SV *n) {
    return digitsToNumber<Long>(self, start, end, n);
}

int absval(Rulix_This_Struct *self, SV *x_arg, SV *r_arg) {
    Proc p(self, {});
    Short x(p, x_arg);
    OutShort r(p, r_arg);
    // In 16 bits: -32768 stays itself.
    return p.run(action(set(r, x)),
                 test(is_lt(x, 0), run([&] {
                          r.v()->sval = static_cast<int16_t>(-static_cast<int32_t>(x.value()));
                      })),
                 action(succeed()));
}

int modulus(Rulix_This_Struct *self, SV *a_arg, SV *b_arg, SV *r_arg) {
    Proc p(self, {});
    Long a(p, a_arg), b(p, b_arg);
    OutLong r(p, r_arg);
    // modulo(a, 0) is a, with the sign of a otherwise; its result is not tested.
    return p.run(action(opt(T(modulo, a, b, r)), succeed()));
}

int strip_last_digit(Rulix_This_Struct *self, SV *n_arg, SV *d_arg) {
    Proc p(self, {});
    InOutLong n(p, n_arg);
    OutLong d(p, d_arg);
    Long ten(p);
    return p.run(action(
        run([&] { ten.v()->value.l = 10; }),
        call(modulus, n, ten, d),
        // Truncated toward zero: -17 gives -1 and -7.
        run([&] { n.v()->value.l = rulixDoubleToLong(static_cast<double>(n.value()) / 10.0); }),
        succeed()));
}

int copy_string(Rulix_This_Struct *self, SV *from_start, SV *from_end, SV *to_start_arg,
                SV *to_end) {
    Proc p(self, {});
    Ptr from(p, from_start), q(p, from_end), to(p, to_end);
    InOut to_start(p, to_start_arg);
    Token copy(p, stm::inp);
    Short count(p);
    return p.run(action(left_at(from), left_move_r(stm::inp), store_left(from)),
                 action(left_at(q), left_move_r(stm::inp), store_left(q)),
                 while_moves(not_equal(from, q),
                             seq(scan_from(from, stm::inp),
                                 pass_token(),
                                 save_token(copy),
                                 scan_position(from),
                                 right_at(to),
                                 insert_before(stm::inp, copy.v()),
                                 run([&] { ++count.v()->sval; })),
                             test(is_eq(count, 1),
                                  scan_left_from(to, stm::inp),
                                  pass_token(),
                                  scan_position(to_start)),
                             action(left_at(from), left_move_r(stm::inp), store_left(from))),
                 action(succeed()));
}
