// Chinese dates (year, month, day; or month, day, year, read year first),
// years (two digits before the year word, four digits opening a phrase,
// ranges) and times of day (hours, minutes, seconds, part of the day).
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "forms_support.h"

using namespace rk;
using namespace cf;

namespace {
namespace L = chiforms::L::num;
namespace D = chiforms::L::date;

auto month() {
    return alt(seq(lit(L::d1), lit(L::d0)),
               seq(lit(L::d1), lit(L::d1)),
               seq(lit(L::d1), lit(L::d2)),
               seq(lit(L::d0), pass_char(ct::digit)),
               pass_char(ct::digit));
}
auto day() {
    return alt(seq(lit(L::d0), pass_char(ct::digit)),
               pass_char(ct::digit),
               seq(lit(L::d1), pass_char(ct::digit)),
               seq(lit(L::d2), pass_char(ct::digit)),
               seq(lit(L::d3), lit(L::d0)),
               seq(lit(L::d3), lit(L::d1)));
}
auto yearDigits() {
    return alt(
        seq(pass_char(ct::digit), pass_char(ct::digit), pass_char(ct::digit), pass_char(ct::digit)),
        seq(pass_char(ct::digit), pass_char(ct::digit)));
}
auto dateSeparator() {
    return alt(lit(L::x2E), lit(L::x2F), lit(L::x2D));
}
// A month or day of one digit is read by its name, of two as a number.
auto readPart(VarStruct *from, VarStruct *to, VarStruct *here) {
    return alt(seq(scan_from(from, kInp),
                   pass_token(),
                   pass_token(),
                   at_position(to, here),
                   call_ignoring(convert_chi_double, from, to)),
               call_ignoring(single_chars, from, to));
}
auto replaceBy(VarStruct *from, VarStruct *to, const Lit &l) {
    return seq(range(from, to), insert(l));
}

}  // namespace

int chi_hyphen_date(Rulix_This_Struct *self, CV *a_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), e(p);
    return p.run(test(scan_from(a, kInp),
                      no(lit(L::d0)),
                      pass_char(ct::digit),
                      pass_char(ct::digit),
                      pass_char(ct::digit),
                      pass_char(ct::digit),
                      lit(L::x2D),
                      month(),
                      lit(L::x2D),
                      day(),
                      scan_position(e),
                      call(end_of_word, e),
                      succeed()));
}

int convert_chi_date(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), y(p), ms(p), me(p), ds(p), de(p), ys(p), n(p), c(p), h(p);
    InOut end(p, p_arg);
    // Month, day, year: the separators are one and the same.
    auto mdy = [&](const Lit &sep) {
        return seq(scan_from(a, kInp),
                   month(),
                   scan_position(me),
                   lit(sep),
                   scan_position(ds),
                   day(),
                   scan_position(de),
                   lit(sep),
                   scan_position(ys),
                   yearDigits(),
                   scan_position(y),
                   no(char_is(ct::digit)),
                   call(end_of_word, y));
    };
    return p.run(test(scan_from(a, kInp),
                      yearDigits(),
                      scan_position(y),
                      dateSeparator(),
                      scan_position(ms),
                      month(),
                      scan_position(me),
                      dateSeparator(),
                      scan_position(ds),
                      day(),
                      scan_position(de),
                      call(end_of_word, de),
                      put(&g.number_format, &g.numf_date),
                      call_ignoring(single_chars, a, y),
                      replaceBy(y, ms, D::nian2_W11),
                      readPart(ms, me, h),
                      replaceBy(me, ds, D::yue4),
                      readPart(ds, de, h),
                      right_at(de),
                      insert_before(D::ri4_W14),
                      set(end, de),
                      succeed()),
                 // Read in place, then the year's reading moved in front of the month.
                 test(alt(mdy(L::x2F), mdy(L::x2D)),
                      put(&g.number_format, &g.numf_date),
                      readPart(a, me, h),
                      right_at(me),
                      insert_before(D::yue4),
                      readPart(ds, de, h),
                      right_at(de),
                      insert_before(D::ri4_W15),
                      call_ignoring(single_chars, ys, y),
                      right_at(y),
                      insert_before(D::nian2_W11),
                      left_at(a),
                      new_sync_after(kInp),
                      store_right(n),
                      call_ignoring(copy_string, ys, y, c, n),
                      call_ignoring(delete_inp_from_left, ys, y),
                      set(end, y),
                      succeed()));
}

int convert_chi_year(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), e(p), w(p), y(p), r(p), ph(p);
    InOut end(p, p_arg);
    namespace C = val::word_category;
    namespace T = val::inp_character_type;
    auto yearWord = [] { return alt(lit(D::nian2_L58), lit(D::nian)); };
    auto range2 = [&] {
        return seq(scan_from(y, kInp),
                   lit(L::x2D),
                   scan_position(r),
                   pass_char(ct::digit),
                   pass_char(ct::digit),
                   pass_char(ct::digit),
                   pass_char(ct::digit),
                   scan_position(e),
                   opt(lit(L::empty)),
                   opt(lit(D::cat_mark),
                       greedy(0, seq(no(lit(D::cat_end)), pass_token())),
                       lit(D::cat_end)),
                   lit(D::nian2_L58),
                   call(end_of_word, e));
    };
    return p.run(
        test(is_eq(&g.year_mode, 0), fail()),
        // Two digits before the year word; not a decade ("80 nian2dai4"),
        // not after an adverb or verb, and from a decade a year is taken.
        test(scan_from(a, kInp),
             pass_char(ct::digit),
             pass_char(ct::digit),
             scan_position(e),
             opt(lit(L::empty)),
             opt(seq(
                 pass_token(), lit(D::x2E_D), opt(seq(lit(L::x2E), pass_token())), lit(L::empty))),
             yearWord(),
             no(lit(D::dai4)),
             must(sync_at_or_left(a, kWord, w)),
             must(no(seq(scan_left_from(w, kWord),
                         alt(field_is(kWord, fld::word::category, C::adv),
                             field_is(kWord, fld::word::category, C::verb))))),
             must(scan_from(a, kInp), alt(lit(D::d0), lit(D::d1), lit(D::d8), lit(D::d9))),
             call_ignoring(single_chars, a, e),
             set(end, e),
             succeed()),
        // Four digits that end a word and open their phrase; a range of two
        // before the year word. The range is tried first: its hyphen is a
        // sign, so the test that no sign follows the year, made before it,
        // would never let a range through. And a range closed by the year
        // word is a range of years wherever it stands (ta1 zai4 2021-2023
        // nian2): the phrase test keeps a lone four-digit number from
        // being read as a year, which the year word already settles.
        test(scan_from(a, kInp),
             pass_char(ct::digit),
             pass_char(ct::digit),
             pass_char(ct::digit),
             pass_char(ct::digit),
             scan_position(y),
             alt(range2(),
                 seq(scan_from(y, kInp),
                     no(alt(char_is(T::symbol), char_is(T::punct))),
                     call(end_of_word, y),
                     set(e, y),
                     put_null(r),
                     sync_at_or_left(a, stm::inton_phr, ph),
                     no_token_between(kWord, ph, a))),
             put(&g.number_format, &g.numf_year),
             call_ignoring(single_chars, a, y),
             opt(not_null(r), replaceBy(y, r, D::dao4), call_ignoring(single_chars, r, e)),
             set(end, e),
             succeed()));
}

int convert_chi_time(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), h(p), m(p), e(p), s(p), x(p);
    InOut end(p, p_arg);
    Short hour(p), minutes(p), mark(p);
    auto hours = [] {
        return alt(seq(one_of_lit(D::d01), pass_char(ct::digit)),
                   seq(lit(L::d2), one_of_lit(D::d01234)),
                   pass_char(ct::digit));
    };
    auto sixty = [] { return seq(one_of_lit(D::d012345), pass_char(ct::digit)); };
    // A part-of-day mark after the hours ("8 a.m", "8 pm", "8pm"). The
    // separators before it may be none: the mark is as often written
    // straight after the digits.
    // The mark is recorded only once all of it matched: an "a" or "p"
    // without its "m" ("8a.") leaves no mark behind for the steps below.
    auto hourMark = [&] {
        auto rest = [&] {
            return seq(opt(lit(L::x2E)), lit(D::m), scan_position(x), call(end_of_word, x));
        };
        return seq(
            greedy(0, lit(L::empty)),
            scan_position(s),
            alt(seq(lit(D::a), rest(), set_i(mark, 1)), seq(lit(D::p), rest(), set_i(mark, 2))));
    };
    // A part-of-day word after the time ("8:30 pm", "8:30pm").
    auto suffix = [&](const Lit &l) {
        return seq(scan_from(end, kInp),
                   greedy(0, lit(L::empty)),
                   scan_position(s),
                   opt(seq(lit(D::o_x27_clo), pass_token(), pass_token())),
                   lit(l),
                   scan_position(x),
                   call(end_of_word, x),
                   set(end, x));
    };
    auto partOfDay = [&](const Lit &word) {
        return seq(left_at(a),
                   insert_after(word),
                   call_ignoring(mark_non_letter, s, end),
                   call_ignoring(process_trailing_period, s, end, &g.null_ptr));
    };
    return p.run(test(scan_from(a, kInp),
                      hours(),
                      scan_position(h),
                      alt(seq(lit(L::x3A),
                              scan_position(m),
                              sixty(),
                              scan_position(e),
                              set(end, e),
                              set_i(minutes, 1),
                              opt(lit(L::x3A), sixty()),
                              no(char_is(ct::digit))),
                          seq(hourMark(), set(end, x)))),
                 test(is_eq(minutes, 0), is_eq(mark, 0), fail()),
                 action(put(&g.number_format, &g.numf_time),
                        call_ignoring(string_to_short, a, h, hour),
                        call_ignoring(convert_1_or_2_digits, a, h),
                        right_at(h),
                        insert_before(D::dian3)),
                 test(is_eq(minutes, 1),
                      call_ignoring(convert_chi_double, m, end),
                      no(seq(scan_from(end, kInp), lit(D::fen1zho))),
                      right_at(end),
                      insert_before(D::fen1)),
                 test(is_eq(minutes, 1),
                      scan_from(end, kInp),
                      lit(L::x3A),
                      scan_position(m),
                      pass_char(ct::digit),
                      pass_char(ct::digit),
                      scan_position(e),
                      set(end, e),
                      call_ignoring(convert_chi_double, m, end),
                      right_at(end),
                      insert_before(D::miao3)),
                 test(alt(seq(is_eq(mark, 2)), seq(is_eq(mark, 0), suffix(D::pm))),
                      alt(seq(is_le(hour, 6), partOfDay(D::xia4wu3)), partOfDay(D::wan3shang4)),
                      succeed()),
                 test(alt(seq(is_eq(mark, 1)), seq(is_eq(mark, 0), suffix(D::am))),
                      partOfDay(D::shang4wu3),
                      succeed()),
                 action(succeed()));
}
