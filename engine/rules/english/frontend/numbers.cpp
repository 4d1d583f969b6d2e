// English numbers read as words: the dispatcher that gives a digit token
// to the date, time, code, year and cardinal readers in turn, the words of
// groups of three, pairs and single digits, scale words, irregular
// ordinals and the digits after a decimal point.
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
    return alt(stem(L::T1, L::S1),
               stem(L::T2, L::S2),
               stem(L::T3, L::S3),
               stem(L::T4, L::S4),
               stem(L::T5, L::S5),
               stem(L::T6, L::S6),
               stem(L::T7, L::S7),
               stem(L::T8, L::S8));
}

auto ordinalSuffix() {
    return alt(lit(L::O1), lit(L::O2));
}

// A written suffix that ends the word and makes a tens stem end in ie:
// the ordinal ("20th": twentieth) or the plural of a decade ("1990s":
// nineties). An apostrophe keeps the y ("1990's").
auto stemSuffix(VarStruct *from, VarStruct *x) {
    namespace D = engnum::L::eng_date;
    return seq(scan_from(from, kInp),
               alt(ordinalSuffix(), lit(D::F1), lit(D::F2)),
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
             lit(L::L1),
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
        test(call(add_eng_point_digits, end, end), succeed()),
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
        test(scan_left_from(b, kInp), lit(L::Z3), at_position(a, here), put_i(silent, 1)),
        test(is_eq(silent, 0),
             alt(seq(is_gt(n, 15), before(b, L::K1)),
                 seq(is_gt(n, 12), before(b, L::K2)),
                 seq(is_gt(n, 9), before(b, L::K3)),
                 seq(is_gt(n, 6), before(b, L::K4)),
                 before(b, L::K5))),
        test(scan_from(b, kInp), lit(L::GS), scan_position(x), set(a, x), succeed()),
        action(set(a, b), succeed()));
}

int convert_eng_hundreds(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), x(p), q(p);
    InOut end(p, b_arg);
    auto rest = [&](auto reader) { return seq(scan_position(x), call_ignoring(reader, x, end)); };
    return p.run(test(scan_from(a, kInp), lit(L::Z3), succeed()),
                 test(scan_from(a, kInp), lit(L::Z2), rest(convert_eng_single_digit), succeed()),
                 test(scan_from(a, kInp), lit(L::Z1), rest(convert_eng_double), succeed()),
                 // The hundreds digit by its name and the hundreds word; then the pair.
                 action(scan_from(a, kInp),
                        pass_token(),
                        scan_position(q),
                        call_ignoring(eng_char_name, a, q),
                        before(q, L::H1)),
                 test(scan_from(q, kInp), lit(L::Z2), succeed()),
                 test(scan_from(q, kInp), lit(L::Z1), rest(convert_eng_single_digit), succeed()),
                 action(call_ignoring(convert_eng_double, q, end), succeed()));
}

int convert_eng_double(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), q(p), e(p), x(p);
    InOut end(p, b_arg);
    // The unit after a tens stem: y or ie before a zero, else y and the
    // unit's word.
    auto unit = alt(seq(scan_from(q, kInp),
                        lit(L::Z1),
                        scan_position(e),
                        set(end, e),
                        alt(seq(stemSuffix(e, x), replace(q, e, L::Y2)), replace(q, e, L::Y1))),
                    seq(before(q, L::Y3), call_ignoring(convert_eng_single_digit, q, end)));
    return p.run(
        action(scan_from(a, kInp), pass_token(), scan_position(q)),
        test(alt(
            seq(scan_from(a, kInp), lit(L::Z1), call_ignoring(convert_eng_single_digit, q, end)),
            seq(scan_from(a, kInp), lit(L::E1), call_ignoring(convert_eng_teens, a, end)),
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
    return p.run(test(alt(unit(L::Z1, L::TW1),
                          unit(L::E1, L::TW2),
                          seq(scan_left_from(b, kInp),
                              lit(L::T1),
                              scan_from(b, kInp),
                              ordinalSuffix(),
                              replace(a, b, L::TW3s)),
                          unit(L::T1, L::TW3),
                          longTeen(L::T2, L::TW4),
                          longTeen(L::T3, L::TW5),
                          longTeen(L::T4, L::TW6),
                          longTeen(L::T5, L::TW7),
                          longTeen(L::T6, L::TW8),
                          longTeen(L::T7, L::TW9),
                          longTeen(L::T8, L::TW10))),
                 test(is_eq(teen, 1), equal(&g.number_format, &g.numf_time), before(b, L::X1)),
                 action(succeed()));
}

int convert_zero_digit(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg,
                       VarStruct *c_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg), c(p, c_arg);
    // The separator before "oh": a year's first pair ends without one.
    return p.run(test(replace(a, b, L::Z0),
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
    return p.run(test(is_eq(&g.digit_count, 1),
                      scan_from(a, kInp),
                      lit(L::E1),
                      put_i(&g.single_digit_number, 1)),
                 test(alt(irregular(L::E1, L::O3a, L::O3b, L::R1),
                          irregular(L::T1, L::O4a, L::O4b, L::R2),
                          irregular(L::T2, L::O5a, L::O5b, L::R3),
                          irregular(L::T4, L::O1, L::O2, L::R4),
                          irregular(L::T7, L::O1, L::O2, L::R6),
                          irregular(L::T8, L::O1, L::O2, L::R5)),
                      set(end, e),
                      put(&g.number_format, &g.numf_digits),
                      call_ignoring(insert_space, a),
                      // "one thousand and first", "two million and first".
                      opt(scan_left_from(a, kInp),
                          greedy(1, non_letter()),
                          alt(lit(L::C1), seq(lit(L::C2), alt(lit(L::C3), lit(L::C4), lit(L::C5)))),
                          before(a, L::CN1)),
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
