// English dates (month, day and year with one separator twice, or the
// year first, said month first), the day
// after a month name read as an ordinal, written ordinal suffixes, and
// four-digit years read as two pairs.
#include <rules_english/frontend.h>

#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_pick.h>

#include "number_forms.h"

using namespace rk;
using namespace engnum_forms;

namespace {
namespace N = engnum::L::eng_num;
namespace L = engnum::L::eng_date;
namespace I = engnum::L::eng_iso;
namespace IF = engnum::F::eng_iso;

auto month() {
    return alt(seq(lit(N::d1), alt(lit(N::d0_Z1), lit(N::d1), lit(N::d2))),
               seq(lit(N::d0_Z1), digit()),
               digit());
}

// One or two digits from..to, read as a number.
auto readPair(VarStruct *from, VarStruct *to, VarStruct *here) {
    return alt(seq(one_token(from, to, here), call_ignoring(convert_eng_single_digit, from, to)),
               call_ignoring(convert_eng_double, from, to));
}

}  // namespace

int convert_eng_date(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), m(p), ds(p), de(p), ys(p), y(p), e(p), here(p), ye(p), ms(p), day(p);
    InOut end(p, b_arg);
    Short four(p), found(p), month_no(p);
    // The year first (2023-08-09, 2023/8/9): a four-digit year, the same
    // separator twice, a month and a day of at most 31. A form of this
    // system's own beside the month-first one: read in its written order
    // it gave "twenty twenty-three eight nine", a date no listener takes.
    auto yearFirst = [&](const Lit &sep) {
        return seq(
            scan_from(a, kInp),
            digit(),
            digit(),
            scan_position(y),
            digit(),
            digit(),
            scan_position(ye),
            lit(sep),
            scan_position(ms),
            month(),
            scan_position(m),
            lit(sep),
            scan_position(ds),
            alt(seq(alt(lit(N::d0_Z1), lit(N::d1), lit(N::d2), lit(N::d3)), digit()), digit()),
            scan_position(de),
            no(char_is(ct::digit)),
            call(end_of_word, de));
    };
    // The same separator twice; the separators stay in the text.
    auto date = [&](const Lit &sep) {
        return seq(scan_from(a, kInp),
                   month(),
                   scan_position(m),
                   lit(sep),
                   scan_position(ds),
                   alt(seq(digit(), digit()), digit()),
                   scan_position(de),
                   lit(sep),
                   scan_position(ys),
                   alt(seq(digit(), digit(), digit(), digit()), seq(digit(), digit())),
                   scan_position(e),
                   no(char_is(ct::digit)),
                   call(end_of_word, e));
    };
    auto monthName = [&](const Lit &l) { return seq(range(ms, m), insert(l)); };
    return p.run(
        // Said as a date written out: the month's name, the day as an
        // ordinal, then the year after a comma (the year's digits copied
        // there, the year and its separator gone from the front).
        test(alt(yearFirst(L::JM), yearFirst(L::DV)),
             scan_from(ms, kInp),
             first_match(IF::month, month_no),
             at_position(m, here),
             put(&g.number_format, &g.numf_date),
             // Each part read in place: the year as years are, the month by
             // its name, the day as an ordinal ("thirtieth").
             alt(seq(call(valid_year_sequence, y), call_ignoring(convert_to_eng_year, a, y, ye)),
                 seq(put_i(&g.digit_count, 4), call_ignoring(convert_large_numbers, a, ye))),
             pick(month_no,
                  monthName(I::january),
                  monthName(I::february),
                  monthName(I::march),
                  monthName(I::april),
                  monthName(I::may),
                  monthName(I::june),
                  monthName(I::july),
                  monthName(I::august),
                  monthName(I::september),
                  monthName(I::october),
                  monthName(I::november),
                  monthName(I::december)),
             range(m, ds),
             insert(I::WS),
             set(day, de),
             call_ignoring(convert_to_eng_ordinal, ds, e, day),
             alt(seq(one_token(ds, e, here), call_ignoring(convert_eng_single_digit, ds, e)),
                 seq(call_ignoring(convert_eng_double, ds, e),
                     opt(seq(scan_left_from(e, kInp), lit(L::nee), before(day, N::empty))))),
             // Then the year's words moved after the day and a comma.
             after(day, I::YS),
             scan_from(day, kInp),
             lit(I::YS),
             scan_position(e),
             call_ignoring(copy_string, a, ye, ys, e),
             call_ignoring(delete_inp_from_right, a, ms),
             set(end, e),
             succeed()),
        test(alt(date(L::DV), date(L::JM)),
             set(end, e),
             put(&g.number_format, &g.numf_date),
             readPair(a, m, here),
             readPair(ds, de, here),
             put_i(found, 1)),
        test(is_eq(found, 0), fail()),
        test(scan_from(ys, kInp),
             digit(),
             digit(),
             scan_position(y),
             digit(),
             digit(),
             at_position(end, here),
             put_i(four, 1)),
        // A year of two digits: "05" spelled, "99" a pair.
        test(is_eq(four, 0),
             alt(seq(scan_from(ys, kInp), lit(N::d0_Z1), call_ignoring(single_chars, ys, end)),
                 call_ignoring(convert_eng_double, ys, end)),
             succeed()),
        test(call(valid_year_sequence, y),
             call_ignoring(convert_to_eng_year, ys, y, end),
             succeed()),
        action(put_i(&g.digit_count, 4), call_ignoring(convert_large_numbers, ys, end), succeed()));
}

int convert_eng_day_of_month(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // The month name (ws..we) and the word before it (ws2..we2).
    Ptr a(p, a_arg), e(p), s(p), here(p), ws(p), we(p), ws2(p), we2(p);
    InOut end(p, b_arg);
    Short found(p), month(p);
    return p.run(
        test(scan_from(a, kInp),
             alt(seq(alt(lit(N::d0_Z1), lit(N::d1), lit(N::d2), lit(N::d3)), digit()), digit()),
             scan_position(e),
             call(end_of_word, e),
             call(find_previous_word, ws, we, a),
             range(ws, we),
             in_set(dict_no::set::months, kInp),
             put_i(month, 1)),
        // No month before the digits: no day of a month ("on%3" has none).
        test(is_eq(month, 0), fail()),
        // A year follows ("May 4, 1990", "May 4, '90"), or the month has
        // "on" or a weekday before it ("on May 4", "Friday, May 4").
        test(alt(seq(scan_from(e, kInp),
                     lit(N::GS),
                     blanks(),
                     alt(seq(digit(), digit(), digit(), digit()),
                         seq(lit(L::x27), digit(), digit())),
                     put(&g.phrase_final_mark, &g.phr_code_5)),
                 seq(call(find_prev_word_optional_comma, ws2, we2, ws),
                     alt(seq(scan_from(ws2, kInp), lit(L::MW), at_position(we2, here)),
                         seq(range(ws2, we2), in_set(dict_no::set::days_of_the_week, kInp))))),
             set(end, e),
             call_ignoring(convert_to_eng_ordinal, a, s, end),
             put_i(found, 1)),
        test(is_eq(found, 0), fail()),
        test(one_token(a, s, here), call_ignoring(convert_eng_single_digit, a, s), succeed()),
        test(call_ignoring(convert_eng_double, a, s),
             scan_left_from(s, kInp),
             lit(L::nee),
             before(end, N::empty)),
        action(succeed()));
}

int convert_to_eng_ordinal(Rulix_This_Struct *self, VarStruct *, VarStruct *s_arg,
                           VarStruct *b_arg) {
    Proc p(self, {});
    Ptr x(p);
    InOut end(p, b_arg);
    Out s(p, s_arg);
    Short k(p);
    // The last digit, not after a 1 (11th, 12th, 13th take th).
    auto last = [&](const Lit &d, int which) {
        return seq(scan_left_from(end, kInp), lit(d), no(lit(N::d1)), put_i(k, which));
    };
    auto suffix = [&](int which, const Lit &l) {
        return test(is_eq(k, which), replace(x, end, l), succeed());
    };
    // The placeholder makes the position where the digits end.
    return p.run(test(alt(last(N::d1, 1), last(N::d2, 2), last(N::d3, 3))),
                 action(before(end, L::OP),
                        scan_left_from(end, kInp),
                        pass_token(),
                        scan_position(x),
                        set(s, x)),
                 suffix(1, N::st),
                 suffix(2, N::nd),
                 suffix(3, N::rd),
                 suffix(0, N::th));
}

int identify_eng_year(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), m(p), e(p), f(p);
    InOut end(p, b_arg);
    return p.run(test(is_eq(&g.year_mode, 0), fail()),
                 test(scan_from(a, kInp),
                      digit(),
                      digit(),
                      scan_position(m),
                      digit(),
                      digit(),
                      scan_position(e),
                      no(seq(lit(N::PT), digit())),
                      alt(call(end_of_word, e),
                          seq(scan_from(e, kInp),
                              alt(lit(L::s), lit(L::S)),
                              scan_position(f),
                              call(end_of_word, f))),
                      call(valid_year_sequence, m),
                      set(end, e),
                      call_ignoring(convert_to_eng_year, a, m, e),
                      succeed()));
}

int valid_year_sequence(Rulix_This_Struct *self, VarStruct *m_arg) {
    Proc p(self, {});
    Ptr m(p, m_arg);
    // "2005" is two thousand five, not twenty oh five.
    return p.run(
        test(scan_left_from(m, kInp), lit(N::d0_Z1), scan_from(m, kInp), lit(N::d0_Z1), fail()),
        action(succeed()));
}

int convert_to_eng_year(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *m_arg,
                        VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), m(p, m_arg), b(p, b_arg), x(p);
    return p.run(
        action(put(&g.number_format, &g.numf_year), call_ignoring(convert_eng_double, a, m)),
        test(scan_from(m, kInp), lit(N::d00), replace(m, b, L::HW), succeed()),
        test(scan_from(m, kInp),
             lit(N::d0_Z1),
             scan_position(x),
             call_ignoring(convert_zero_digit, m, x, b),
             succeed()),
        action(call_ignoring(convert_eng_double, m, b), succeed()));
}
