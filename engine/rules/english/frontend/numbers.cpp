// English numbers read as words: the dispatcher that gives a digit token
// to the date, time, code, year and cardinal readers in turn, the words of
// groups of three, pairs and single digits, scale words, irregular
// ordinals and the digits after a decimal point.
#include <rules_english/frontend.h>

#include "number_forms.h"

using namespace rk;
using namespace engnum_forms;

namespace {
namespace L = engnum::L::eng_num;

// The eight tens stems, by the pair's first digit.
auto tensStem(VarStruct *a, VarStruct *p) {
    auto stem = [a, p](const Lit &t, const Lit &s) {
        return seq(scan_from(a, kInp), lit(t), replace(a, p, s));
    };
    return alt(stem(L::d2, L::twent),
               stem(L::d3, L::thirt),
               stem(L::d4, L::fort),
               stem(L::d5, L::fift),
               stem(L::d6, L::sixt),
               stem(L::d7, L::sevent),
               stem(L::d8, L::eight),
               stem(L::d9, L::ninet));
}

auto ordinalSuffix() {
    return alt(lit(L::th), lit(L::TH));
}

// A written suffix that ends the word and makes a tens stem end in ie:
// the ordinal ("40th": fortieth) or the plural of a decade ("1990s":
// nineties). An apostrophe keeps the y ("1990's").
auto stemSuffix(VarStruct *from, VarStruct *x) {
    namespace D = engnum::L::eng_date;
    return seq(scan_from(from, kInp),
               alt(ordinalSuffix(), lit(D::s), lit(D::S)),
               scan_position(x),
               call(end_of_word, x));
}

}  // namespace

int convert_eng_digits_to_words(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), e(p);
    InOut end(p, b_arg);
    Short read(p);
    return p.run(
        // A digit written against letters is no English number: the tone
        // of a romanised syllable (lv4) or the end of a model (MP3) in
        // Chinese text keeps its Chinese reading.
        test(scan_left_from(a, kInp), char_is(ct::letter), fail()),
        test(alt(call(convert_eng_date, a, end),
                 call(convert_eng_day_of_month, a, end),
                 call(convert_eng_time, a, end),
                 call(convert_eng_phone_number, a, end),
                 call(convert_eng_lone_fraction, a, end),
                 call(convert_eng_trailing_currency, a, end),
                 seq(equal(&g.current_dialect, &g.dialect_ga), call(convert_SSN, a, end))),
             succeed()),
        // A leading zero: the string is spelled ("007").
        test(scan_from(a, kInp),
             lit(L::d0_L1),
             greedy(0, digit()),
             scan_position(e),
             set(end, e),
             call_ignoring(single_chars, a, end),
             put_i(read, 1)),
        test(is_eq(read, 0),
             alt(call(identify_eng_year, a, end), call_ignoring(convert_digits, a, end))),
        // An irregular ordinal took its suffix with it.
        test(equal(&g.number_format, &g.numf_digits), succeed()),
        test(call(trailing_suffix, end, end), succeed()),
        test(call(convert_eng_degrees, end, end), succeed()),
        test(equal(&g.number_format, &g.numf_year), succeed()),
        // "98.6°F": a temperature may have point digits.
        test(call(add_eng_point_digits, end, end),
             opt(call(convert_eng_degrees, end, end)),
             succeed()),
        action(call_ignoring(convert_eng_fraction, end, end), succeed()));
}

int insert_eng_large_number(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr b(p, b_arg), x(p), here(p);
    InOut a(p, a_arg);
    VarStruct *n = &g.digit_count;
    Short silent(p);
    return p.run(
        // A group of zeros inside the number has no scale word.
        test(scan_left_from(b, kInp), lit(L::d000), at_position(a, here), put_i(silent, 1)),
        test(is_eq(silent, 0),
             alt(seq(is_gt(n, 15), before(b, L::quadrillion)),
                 seq(is_gt(n, 12), before(b, L::trillion)),
                 seq(is_gt(n, 9), before(b, L::billion)),
                 seq(is_gt(n, 6), before(b, L::million)),
                 before(b, L::thousand))),
        test(scan_from(b, kInp), lit(L::GS), scan_position(x), set(a, x), succeed()),
        action(set(a, b), succeed()));
}

int convert_eng_hundreds(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), x(p), q(p);
    InOut end(p, b_arg);
    auto rest = [&](auto reader) { return seq(scan_position(x), call_ignoring(reader, x, end)); };
    return p.run(test(scan_from(a, kInp), lit(L::d000), succeed()),
                 test(scan_from(a, kInp), lit(L::d00), rest(convert_eng_single_digit), succeed()),
                 test(scan_from(a, kInp), lit(L::d0_Z1), rest(convert_eng_double), succeed()),
                 // The hundreds digit by its name and the hundreds word; then the pair.
                 action(scan_from(a, kInp),
                        pass_token(),
                        scan_position(q),
                        call_ignoring(eng_char_name, a, q),
                        before(q, L::hundred)),
                 test(scan_from(q, kInp), lit(L::d00), succeed()),
                 test(scan_from(q, kInp), lit(L::d0_Z1), rest(convert_eng_single_digit), succeed()),
                 action(call_ignoring(convert_eng_double, q, end), succeed()));
}

int convert_eng_double(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), q(p), e(p), x(p);
    InOut end(p, b_arg);
    // The unit after a tens stem: y or ie before a zero, else y and the
    // unit's word.
    auto unit = alt(seq(scan_from(q, kInp),
                        lit(L::d0_Z1),
                        scan_position(e),
                        set(end, e),
                        alt(seq(stemSuffix(e, x), replace(q, e, L::ie)), replace(q, e, L::y_Y1))),
                    seq(before(q, L::y_Y3), call_ignoring(convert_eng_single_digit, q, end)));
    return p.run(
        action(scan_from(a, kInp), pass_token(), scan_position(q)),
        test(alt(
            seq(scan_from(a, kInp), lit(L::d0_Z1), call_ignoring(convert_eng_single_digit, q, end)),
            seq(scan_from(a, kInp), lit(L::d1), call_ignoring(convert_eng_teens, a, end)),
            seq(tensStem(a, q), unit))),
        action(call_ignoring(insert_space, a), succeed()));
}

int convert_eng_teens(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), b(p, b_arg);
    Short teen(p);
    auto unit = [&](const Lit &digitLit, const Lit &word) {
        return seq(scan_left_from(b, kInp), lit(digitLit), replace(a, b, word));
    };
    auto longTeen = [&](const Lit &digitLit, const Lit &word) {
        return seq(unit(digitLit, word), put_i(teen, 1));
    };
    return p.run(test(alt(unit(L::d0_Z1, L::ten),
                          unit(L::d1, L::eleven),
                          seq(scan_left_from(b, kInp),
                              lit(L::d2),
                              scan_from(b, kInp),
                              ordinalSuffix(),
                              replace(a, b, L::twelf)),
                          unit(L::d2, L::twelve),
                          longTeen(L::d3, L::thirteen),
                          longTeen(L::d4, L::fourteen),
                          longTeen(L::d5, L::fifteen),
                          longTeen(L::d6, L::sixteen),
                          longTeen(L::d7, L::seventeen),
                          longTeen(L::d8, L::eighteen),
                          longTeen(L::d9, L::nineteen))),
                 test(is_eq(teen, 1), equal(&g.number_format, &g.numf_time), before(b, L::empty)),
                 action(succeed()));
}

int convert_zero_digit(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg,
                       VarStruct *c_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg), c(p, c_arg);
    // The separator before "oh": a year's first pair ends without one.
    return p.run(test(replace(a, b, L::oh),
                      call_ignoring(insert_space, a),
                      call_ignoring(eng_char_name, b, c),
                      succeed()));
}

int convert_eng_single_digit(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), e(p);
    InOut end(p, b_arg);
    // The digit and its two-letter suffix, ending the word, become one word.
    auto irregular =
        [&](const Lit &digitLit, const Lit &small, const Lit &capital, const Lit &word) {
            return seq(scan_from(a, kInp),
                       lit(digitLit),
                       alt(lit(small), lit(capital)),
                       scan_position(e),
                       call(end_of_word, e),
                       replace(a, e, word));
        };
    return p.run(
        test(is_eq(&g.digit_count, 1),
             scan_from(a, kInp),
             lit(L::d1),
             put_i(&g.single_digit_number, 1)),
        test(alt(irregular(L::d1, L::st, L::ST, L::first),
                 irregular(L::d2, L::nd, L::ND, L::second),
                 irregular(L::d3, L::rd, L::RD, L::third),
                 irregular(L::d5, L::th, L::TH, L::fifth),
                 irregular(L::d8, L::th, L::TH, L::eighth),
                 irregular(L::d9, L::th, L::TH, L::ninth)),
             set(end, e),
             put(&g.number_format, &g.numf_digits),
             call_ignoring(insert_space, a),
             // "one thousand and first", "two million and first".
             opt(scan_left_from(a, kInp),
                 greedy(1, non_letter()),
                 alt(lit(L::dnasuoht), seq(lit(L::noilli), alt(lit(L::m), lit(L::b), lit(L::rt)))),
                 before(a, L::and_)),
             succeed()),
        action(call_ignoring(eng_char_name, a, end), succeed()));
}

int add_eng_point_digits(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), q(p), e(p);
    InOut end(p, b_arg);
    return p.run(test(scan_from(a, kInp),
                      lit(L::PT),
                      scan_position(q),
                      digit(),
                      greedy(0, digit()),
                      scan_position(e),
                      replace(a, q, L::PTW),
                      call_ignoring(insert_space, a),
                      put(&g.number_format, &g.numf_point),
                      call_ignoring(single_chars, q, e),
                      set(end, e),
                      put(&g.token_kind, &g.tok_number),
                      put_i(&g.single_digit_number, 0),
                      succeed()));
}

int drop_category_marks(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg), m0(p), m1(p);
    return p.run(while_(seq(scan_from(a, kInp),
                            greedy(0, seq(no(lit(engnum::L::eng_gap::AN)), pass_token())),
                            scan_position(m0),
                            category_mark(),
                            scan_position(m1),
                            no(left_of(b, m1, kInp))),
                        action(range(m0, m1), erase(kInp))),
                 action(succeed()));
}
