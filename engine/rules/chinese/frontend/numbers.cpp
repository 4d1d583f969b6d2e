// Chinese number reading: a digit string with the magnitude words wan4,
// yi4, qian1, bai3 and shi2, after the special readers (telephone numbers,
// dates, years, times, fractions) have had their turn, and a decimal point
// with its digits. The words come from the character names (chi_char_name)
// and the literals of forms.lit.
#include <mandarin/engine_instance.h>
#include <rules_chinese/frontend.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "forms_support.h"

using namespace rk;
using namespace cf;

namespace {
namespace L = chiforms::L::num;
}  // namespace

// Reads the number between a and end, trying the whole-form readers first and the place-value
// readers last. convert_chi_digits picks a reader by digit count; the larger readers split their
// group, hand the parts to smaller ones and insert the magnitude word at the split, down to
// convert_chi_double. Two globals link them: digit_count, which convert_chi_digits and
// convert_chi_100millions branch on, and chi_hundreds_read, cleared here, raised by
// convert_chi_hundreds and consulted by convert_chi_double. The point, percent and degree steps
// come last because they start at the end the earlier readers leave behind.
int convert_chi_digits_to_words(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), e(p);
    InOut end(p, p_arg);
    // Raised by the telephone reader and by the leading-zero step, to keep the later readers off
    // digits that already have their words. The date group needs no flag, since its succeed() ends
    // the method.
    Short done(p);
    // A telephone number still passes through the point, percent and degree steps; a date, year,
    // time or fraction does not. The leading-zero step requires a digit after the zero, so 007 is
    // read digit by digit while 0.5 goes on to convert_chi_digits and then to the point step. The
    // empty seq() lets a number with no sign behind it pass.
    return p.run(
        action(put_i(&g.chi_hundreds_read, 0)),
        test(call(convert_chi_phone_and_postcode, a, end), put_i(done, 1)),
        // A date, year, time or fraction is read whole.
        test(is_eq(done, 0),
             alt(call(convert_chi_date, a, end),
                 call(convert_chi_year, a, end),
                 call(convert_chi_time, a, end),
                 call(convert_chi_fraction, a, end)),
             succeed()),
        // A leading zero: the digits that follow are read one by one.
        test(is_eq(done, 0),
             scan_from(a, kInp),
             lit(L::d0),
             pass_char(ct::digit),
             greedy(0, pass_char(ct::digit)),
             scan_position(e),
             set(end, e),
             call_ignoring(single_chars, a, end),
             put_i(done, 1)),
        test(is_eq(done, 0), call_ignoring(convert_chi_digits, a, end)),
        action(call_ignoring(add_chi_point_digits, end, end)),
        action(alt(call(convert_chi_percent, a, end), call(convert_chi_degrees, a, end), seq())),
        action(succeed()));
}

// Chooses the reader from digit_count, so count_digits has to run before the first test.
// convert_chi_fraction also calls this directly for its denominator, bypassing the special
// readers.
int convert_chi_digits(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg);
    InOut end(p, p_arg);
    VarStruct *n = &g.digit_count;
    auto byDigits = [&](auto reader) { return call_ignoring(reader, a, end); };
    // Digit by digit, each digit by its own name.
    auto oneByOne = [&] {
        // The counted digits only: the token's other characters (the
        // sentence's period) are left to the later classes.
        return seq(put(&g.number_format, &g.numf_digits), call_ignoring(single_chars, a, end));
    };
    // The first matching test ends the method, so the year_mode tests must stand before the
    // ordinary ones for the same count: with year_mode 2, 1998 is read as four single digits,
    // otherwise it goes to convert_chi_thousands. Five to eight digits go to the wan4 reader, nine
    // to twelve to the yi4 reader, and thirteen or more are read one by one.
    return p.run(
        // The number ends where the count ends: the front end hands over
        // only where the token starts.
        action(call_ignoring(count_digits, a, end)),
        test(is_eq(n, 1), byDigits(chi_char_name), succeed()),
        test(is_eq(n, 2), is_eq(&g.year_mode, 2), oneByOne(), succeed()),
        test(is_eq(n, 2), byDigits(convert_chi_double), succeed()),
        test(is_eq(n, 3), byDigits(convert_chi_hundreds), succeed()),
        test(is_eq(n, 4), is_eq(&g.year_mode, 2), oneByOne(), succeed()),
        test(is_eq(n, 4), byDigits(convert_chi_thousands), succeed()),
        test(is_le(n, 8), byDigits(convert_chi_tenthousands), succeed()),
        test(is_le(n, 12), byDigits(convert_chi_100millions), succeed()),
        action(oneByOne(), succeed()));
}

// Reads nine to twelve digits as an upper group of one to four, yi4, and a lower group of eight.
// It relies on digit_count still holding the count for this number; outside 9 to 12 none of the
// upper readers would run.
int convert_chi_100millions(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), m(p);
    InOut end(p, p_arg);
    VarStruct *n = &g.digit_count;
    // Hands the upper group to the reader for its size, which is the whole count less the eight
    // lower digits: 9 leaves one digit, 12 leaves four. At most one of the four uses below can
    // match.
    auto upper = [&](int count, auto reader) {
        return test(is_eq(n, count), call_ignoring(reader, a, m));
    };
    // The split is found from the right, because only the lower group has a fixed length. In
    // 1,234,567,890 the scan stops between 2 and 3, so the upper group is "1,2" and the lower one
    // "34,567,890"; the smaller readers therefore have to cope with a separator inside their
    // group.
    return p.run(
        // The eight lowest digits, group separators at their places.
        test(scan_left_from(end, kInp),
             pass_token(),
             pass_token(),
             pass_token(),
             opt(lit(L::x2C)),
             pass_token(),
             pass_token(),
             pass_token(),
             opt(lit(L::x2C)),
             pass_token(),
             pass_token(),
             scan_position(m)),
        upper(9, chi_char_name),
        upper(10, convert_chi_double),
        upper(11, convert_chi_hundreds),
        upper(12, convert_chi_thousands),
        action(right_at(m),
               insert_before(L::yi4),
               call_ignoring(convert_chi_tenthousands, m, end),
               succeed()));
}

// Reads up to eight digits as an upper group, wan4, and the lower four. It serves numbers of five
// to eight digits and also the lower eight of a yi4 number, which is why it must handle groups
// that begin with zeros.
int convert_chi_tenthousands(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), r(p), m(p);
    InOut end(p, p_arg);
    auto sep = [] { return opt(lit(L::x2C)); };
    // Marks where the zeros just scanned stop and gives only the remaining digits to the reader.
    auto rest = [&](auto reader) { return seq(scan_position(r), call_ignoring(reader, r, end)); };
    // The zero tests catch groups whose upper four digits are all zero; the last step would insert
    // wan4 for them. Longer runs of zeros must be tested first, since the shortest pattern, four
    // zeros, would match them too. Eight zeros get no words, so 100000000 ends after yi4, and
    // 100001234 hands just 1234 to convert_chi_thousands. In the last step 20000 splits into 2 and
    // 0000, and the zeros add nothing after wan4.
    return p.run(
        test(scan_from(a, kInp), lit(L::d00), sep(), lit(L::d000), sep(), lit(L::d000), succeed()),
        test(scan_from(a, kInp),
             lit(L::d00),
             sep(),
             lit(L::d000),
             sep(),
             lit(L::d00),
             rest(chi_char_name),
             succeed()),
        test(scan_from(a, kInp),
             lit(L::d000),
             sep(),
             lit(L::d000),
             sep(),
             rest(convert_chi_double),
             succeed()),
        test(scan_from(a, kInp),
             lit(L::d00),
             sep(),
             lit(L::d000),
             sep(),
             rest(convert_chi_hundreds),
             succeed()),
        test(scan_from(a, kInp),
             lit(L::d00),
             alt(seq(), lit(L::x2C)),
             lit(L::d00),
             rest(convert_chi_thousands),
             succeed()),
        // The upper digits, the ten-thousand word, the lower four.
        action(scan_left_from(end, kInp),
               pass_token(),
               pass_token(),
               pass_token(),
               sep(),
               pass_token(),
               scan_position(m),
               call_ignoring(convert_chi_thousands, a, m),
               right_at(m),
               insert_before(L::wan4),
               call_ignoring(convert_chi_thousands, m, end),
               succeed()));
}

// Reads a group of one to four digits, not just four: convert_chi_tenthousands passes its upper
// group here, whatever its length. The group may carry a separator, as in "1,23" from 1,234,567 or
// "12,34" from 12,345,678.
int convert_chi_thousands(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), r(p), s(p), t(p), here(p);
    InOut end(p, p_arg);
    auto sep = [] { return opt(lit(L::x2C)); };
    // Zeros at the front are settled first: 0000 gets no words, and 0012 becomes ling2 followed by
    // the reading of 12. The at_position tests then send groups of one, two or three digits to the
    // matching reader before qian1 can be inserted. For a full group, 3000 stops after qian1 and
    // 3012 has its zero replaced by ling2. In 3,012 the separator keeps that test from matching,
    // so convert_chi_hundreds receives 012 and supplies the ling2 itself.
    return p.run(
        test(scan_from(a, kInp), lit(L::d0), alt(seq(), lit(L::x2C)), lit(L::d000), succeed()),
        test(scan_from(a, kInp),
             lit(L::d00),
             scan_position(r),
             sep(),
             scan_position(s),
             range(a, r),
             insert(L::ling2_W25),
             call_ignoring(convert_chi_double, s, end),
             succeed()),
        test(scan_from(a, kInp),
             lit(L::d0),
             sep(),
             sep(),
             scan_position(r),
             call_ignoring(convert_chi_hundreds, r, end),
             succeed()),
        test(scan_from(a, kInp),
             pass_token(),
             at_position(end, here),
             call_ignoring(chi_char_name, a, end),
             succeed()),
        test(scan_from(a, kInp),
             pass_token(),
             pass_token(),
             at_position(end, here),
             call_ignoring(convert_chi_double, a, end),
             succeed()),
        test(scan_from(a, kInp),
             pass_token(),
             sep(),
             pass_token(),
             pass_token(),
             at_position(end, here),
             call_ignoring(convert_chi_hundreds, a, end),
             succeed()),
        // The thousands digit and its word; then the hundreds.
        action(scan_from(a, kInp),
               pass_token(),
               scan_position(t),
               call_ignoring(chi_char_name, a, t),
               right_at(t),
               insert_before(L::qian1)),
        test(scan_from(t, kInp), lit(L::d0), sep(), lit(L::d0), sep(), lit(L::d0), succeed()),
        test(scan_from(t, kInp),
             lit(L::d0),
             scan_position(r),
             range(t, r),
             insert(L::ling2_W25),
             call_ignoring(convert_chi_double, r, end),
             succeed()),
        action(scan_from(t, kInp),
               sep(),
               scan_position(r),
               call_ignoring(convert_chi_hundreds, r, end),
               succeed()));
}

// Reads three digits, zeros in front included, since convert_chi_thousands and
// convert_chi_tenthousands pass on what is left after their own digits. Thus 000 gets no words,
// 005 is ling2 and the digit, and 012 is ling2 and the reading of 12.
int convert_chi_hundreds(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), r(p), h(p), s(p);
    InOut end(p, p_arg);
    // The flag has to be set before any call to convert_chi_double, which picks its word for ten
    // by it. The tests run from more zeros to fewer, because 0 alone would also match 00 and 000.
    // After bai3, 300 is finished, 305 has its zero replaced by ling2, and 310 leaves 10 to
    // convert_chi_double.
    return p.run(action(put_i(&g.chi_hundreds_read, 1)),
                 test(scan_from(a, kInp), lit(L::d000), succeed()),
                 test(scan_from(a, kInp),
                      lit(L::d00),
                      scan_position(r),
                      right_at(r),
                      insert_before(L::ling2_W27),
                      call_ignoring(chi_char_name, r, end),
                      succeed()),
                 test(scan_from(a, kInp),
                      lit(L::d0),
                      scan_position(r),
                      right_at(r),
                      insert_before(L::ling2_W27),
                      call_ignoring(convert_chi_double, r, end),
                      succeed()),
                 // The hundreds digit and its word; then the tens and units.
                 action(scan_from(a, kInp),
                        pass_token(),
                        scan_position(h),
                        call_ignoring(chi_char_name, a, h),
                        right_at(h),
                        insert_before(L::bai3)),
                 test(scan_from(h, kInp), lit(L::d0), opt(lit(L::x2C)), lit(L::d0), succeed()),
                 test(scan_from(h, kInp),
                      lit(L::d0),
                      scan_position(r),
                      range(h, r),
                      insert(L::ling2_W25),
                      call_ignoring(chi_char_name, r, end),
                      succeed()),
                 action(call_ignoring(convert_chi_double, h, end), succeed()));
}

// Reads two digits, the last step of most larger groups. The first digit is named in the tens
// place and the second in the units, with the word for ten between them or in place of a 1 or 0.
int convert_chi_double(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), u(p), v(p);
    InOut end(p, p_arg);
    // Compared with numf_time below: a zero in the tens place is spoken only in that format.
    VarStruct *time = &g.number_format;
    // Chooses between yi1shi2 and shi2 for a tens digit of 1: 15 on its own takes shi2, while in
    // 115 convert_chi_hundreds has set the flag and it takes yi1shi2.
    VarStruct *hundreds = &g.chi_hundreds_read;
    // The whole group, the first digit or the second replaced by a word.
    auto word = [&](VarStruct *from, VarStruct *to, const Lit &l) {
        return seq(range(from, to), insert(l));
    };
    auto name = [&](VarStruct *from, VarStruct *to) {
        return call_ignoring(chi_char_name, from, to);
    };
    // A separator can stand before the pair, as in ",34" left from "2,34", or inside it; a is
    // moved past the first, and u and v enclose the second. The order of the alternatives matters:
    // 10 must come before both the x0 and the 1x pattern, which would match it as well. 00 gets no
    // word and 05 only the name of 5, unless the format is numf_time, where ling2 is added. 20 is
    // the digit and shi2; 42 has shi2 inserted between two names.
    return p.run(
        test(scan_from(a, kInp), lit(L::x2C), scan_position(a)),
        test(
            scan_from(a, kInp), pass_token(), scan_position(u), opt(lit(L::x2C)), scan_position(v)),
        test(alt(
            seq(scan_from(a, kInp),
                lit(L::d00),
                opt(seq(equal(time, &g.numf_time), word(a, end, L::ling2_W25)))),
            seq(scan_from(a, kInp),
                lit(L::d0),
                opt(seq(equal(time, &g.numf_time), word(a, v, L::ling2_W25))),
                name(v, end)),
            seq(scan_from(a, kInp),
                lit(L::d1),
                opt(lit(L::x2C)),
                lit(L::d0),
                alt(seq(is_eq(hundreds, 1), word(a, end, L::yi1shi2_W29)),
                    word(a, end, L::shi2_W30))),
            seq(scan_from(a, kInp),
                pass_token(),
                opt(lit(L::x2C)),
                lit(L::d0),
                name(a, u),
                word(v, end, L::shi2_W30)),
            seq(scan_from(a, kInp),
                lit(L::d1),
                alt(seq(is_eq(hundreds, 1), word(a, u, L::yi1shi2_W31)), word(a, u, L::shi2_W30)),
                name(v, end)),
            seq(name(a, u), right_at(u), insert_before(L::shi2_W32), name(v, end)))),
        action(call_ignoring(insert_space, a), succeed()));
}

// Takes the position of the point as a; convert_chi_digits_to_words passes end for both arguments,
// so the reading continues where the whole part stopped.
int add_chi_point_digits(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), d(p), e(p);
    InOut end(p, p_arg);
    // At least one digit must follow the point, so the period after a number that closes a
    // sentence is not read as dian3. The digits are read one by one, 3.14 giving dian3 and then 1
    // and 4 by name, and end moves past them so that a percent or degree sign is looked for after
    // the decimals.
    return p.run(test(scan_from(a, kInp),
                      lit(L::x2E),
                      scan_position(d),
                      pass_char(ct::digit),
                      greedy(0, pass_char(ct::digit)),
                      scan_position(e),
                      range(a, d),
                      insert(L::dian3),
                      put_i(&g.chi_decimal_point_seen, 1),
                      call_ignoring(single_chars, d, e),
                      set(end, e),
                      put(&g.token_kind, &g.tok_number),
                      succeed()));
}
