// Chinese telephone numbers and postcodes (digit by digit), fractions
// (denominator first), percent and degree signs, ZIP codes after a state,
// the arithmetic-expression test, and money (the amount, then the
// currency word).
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "forms_support.h"

using namespace rk;
using namespace cf;

namespace {
namespace L = chiforms::L::num;
namespace P = chiforms::L::phone;

}  // namespace

// Accepts a number as a telephone number or postcode either through a keyword to its left, checked
// by is_phone_or_postcode, or by the shape of its hyphenated groups, and then has it read one
// character at a time. Anything else fails, which sends convert_chi_digits_to_words on to its
// date, year, time and fraction readers.
int convert_chi_phone_and_postcode(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), second(p), two(p), three(p);
    InOut end(p, p_arg);
    // prefix records a colon before the digits and found an accepted number. A colon counts only
    // together with a keyword, so prefix without found is refused before the shape is tried.
    Short prefix(p), found(p);
    // By shape, 86-10-1234 passes with its three groups and 010-1234 because a group begins with a
    // zero and a digit, but 555-1234 fails. The alternative with three groups comes first;
    // otherwise 010-1234-5678 would end after its second group. The two globals are set only after
    // every check has passed, and before single_chars reads the digits.
    return p.run(
        test(scan_from(a, kInp),
             lit(L::x3A),
             greedy(0, lit(L::empty)),
             scan_position(a),
             put_i(prefix, 1)),
        test(call(is_phone_or_postcode, a, end), put_i(found, 1)),
        test(is_eq(found, 0), is_eq(prefix, 1), fail()),
        // Without a keyword: three groups, or two where a group begins with
        // a zero and a digit. A year-month-day date written with hyphens is
        // the date reader's.
        test(is_eq(found, 0),
             no(call(chi_hyphen_date, a)),
             scan_from(a, kInp),
             greedy(1, pass_char(ct::digit)),
             lit(L::x2D),
             scan_position(second),
             greedy(1, pass_char(ct::digit)),
             scan_position(two),
             alt(seq(lit(L::x2D),
                     greedy(1, pass_char(ct::digit)),
                     scan_position(three),
                     set(end, three)),
                 seq(scan_from(a, kInp), lit(L::d0), char_is(ct::digit), set(end, two)),
                 seq(scan_from(second, kInp), lit(L::d0), char_is(ct::digit), set(end, two))),
             put_i(found, 1)),
        test(is_eq(found, 0), fail()),
        test(no(call(end_of_word, end)), fail()),
        action(put(&g.hyphen_number_reading, &g.hyph_code_3),
               put(&g.number_format, &g.numf_phone),
               call_ignoring(single_chars, a, end),
               succeed()));
}

// Looks for a keyword left of a, then measures the digits from a and returns their end. It changes
// no text and sets no global; the reading is left to convert_chi_phone_and_postcode.
int is_phone_or_postcode(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), w(p), x(p), e(p);
    InOut end(p, p_arg);
    // Goes to the word boundary at or before a and matches leftwards from there, so the words are
    // given in right-to-left order: in the second test P::d2uoy stands before the other word in
    // the text. The closing is_sync requires the keyword to start at a word boundary, which keeps
    // the tail of a longer word from counting.
    auto keyword = [&](auto... words) {
        return seq(sync_at_or_left(a, kWord, w),
                   scan_left_from(w, kInp),
                   words...,
                   scan_position(x),
                   is_sync(x, kWord));
    };
    auto group = [&] { return seq(lit(L::x2D), greedy(1, pass_char(ct::digit))); };
    // The first set of keywords allows up to three hyphenated groups, as in 010-1234-5678; the
    // second allows a single run of digits.
    return p.run(test(keyword(alt(lit(P::d4auh4naid), lit(P::d1nehz2nauhc), lit(P::let))),
                      scan_from(a, kInp),
                      greedy(1, pass_char(ct::digit)),
                      opt(group(), opt(group())),
                      scan_position(e),
                      set(end, e),
                      succeed()),
                 test(keyword(alt(lit(P::d1naib), lit(P::d3am1naib4gnehz)), lit(P::d2uoy)),
                      scan_from(a, kInp),
                      greedy(1, pass_char(ct::digit)),
                      scan_position(e),
                      set(end, e),
                      succeed()));
}

// Reads a numerator of one or two digits over a denominator of any length, in spoken order: 3/4
// becomes the reading of 4, fen1zhi1, then the reading of 3. To get that order the denominator is
// converted where it stands, and the numerator is copied behind fen1zhi1 and converted there.
// 123/4 fails because the slash must follow the second digit at the latest; 3/0 fails on the check
// for zeros, while 3/05 passes.
int convert_chi_fraction(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), n(p), d(p), e(p), c(p);
    InOut end(p, p_arg);
    // No denominator of zeros.
    return p.run(test(scan_from(a, kInp),
                      pass_char(ct::digit),
                      opt(pass_char(ct::digit)),
                      scan_position(n),
                      lit(L::x2F),
                      scan_position(d),
                      greedy(1, pass_char(ct::digit)),
                      scan_position(e),
                      call(end_of_word, e),
                      no(seq(scan_from(d, kInp), greedy(1, lit(L::d0)), at_end(e))),
                      call_ignoring(convert_chi_digits, d, e),
                      right_at(e),
                      insert_before(P::fen1zhi1),
                      call_ignoring(copy_string, a, n, c, e),
                      call_ignoring(convert_1_or_2_digits, c, e),
                      set(end, e),
                      succeed()));
}

// Expects the number to be read already, with a at its start and end behind it, decimals included.
// The word goes in front of the number, so 50% is bai3fen1zhi1 and then 50. Without the sign it
// must fail, so that the caller goes on to convert_chi_degrees.
int convert_chi_percent(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), e(p);
    InOut end(p, p_arg);
    return p.run(test(scan_from(end, kInp),
                      lit(P::x25),
                      scan_position(e),
                      set(end, e),
                      left_at(a),
                      insert_after(P::bai3fen1zhi1),
                      succeed()));
}

// Puts du4 behind the number and the scale's word, if there is one, in front of it: 30 degrees C
// is she4shi4, the number, du4. Like convert_chi_percent it needs a at the start of the number and
// end right after it.
int convert_chi_degrees(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), e(p), s(p), m(p);
    InOut end(p, p_arg);
    // The scale after the sign, its word before the number. The sign is
    // mostly written with the scale directly after it ("30\xb0C"), so the
    // blanks before the scale may also be none.
    auto scale = [&](const Lit &mark, const Lit &word) {
        // The scale letter must end the word, so a longer word that merely begins with it is left
        // alone. In that case end stays directly behind the degree sign.
        return test(scan_from(e, kInp),
                    greedy(0, lit(L::empty)),
                    scan_position(s),
                    lit(mark),
                    scan_position(m),
                    call(end_of_word, m),
                    set(end, m),
                    left_at(a),
                    insert_after(word),
                    call_ignoring(mark_non_letter, s, m),
                    succeed());
    };
    // e is set only when the sign was found, so the null test serves as the check for it. A sign
    // with no scale after it still succeeds, with du4 alone.
    return p.run(test(scan_from(end, kInp),
                      lit(P::xB0),
                      scan_position(e),
                      set(end, e),
                      right_at(e),
                      insert_before(P::du4)),
                 test(is_null(e), fail()),
                 scale(P::C, P::she4shi4),
                 scale(P::F, P::hua2shi4),
                 action(succeed()));
}

// Reads a five-digit code in the token after a, stepping over a period at a first. The word must
// end after the fifth digit, so a run of six digits is refused. number_format is set before
// single_chars reads the digits one by one.
int process_amer_zip_code(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), ws(p), we(p), e(p);
    InOut end(p, p_arg);
    return p.run(test(scan_from(a, kInp), lit(L::x2E), scan_position(a)),
                 test(call(find_next_token, a, ws, we),
                      scan_from(ws, kInp),
                      pass_char(ct::digit),
                      pass_char(ct::digit),
                      pass_char(ct::digit),
                      pass_char(ct::digit),
                      pass_char(ct::digit),
                      scan_position(e),
                      call(end_of_word, e),
                      put(&g.number_format, &g.numf_zip),
                      call_ignoring(single_chars, ws, e),
                      set(end, e),
                      succeed()));
}

// Only tests and moves no position of the caller. The equals sign must follow the first run of
// digits, so at the start of "12=" it succeeds and at the start of "1+2=" it fails.
int is_math_exp(Rulix_This_Struct *self, CV *a_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg);
    return p.run(test(scan_from(a, kInp),
                      greedy(0, lit(L::empty)),
                      greedy(1, pass_char(ct::digit)),
                      greedy(0, lit(L::empty)),
                      lit(P::x3D),
                      succeed()));
}

// Reads the amount after a currency sign and puts the currency's word behind it, so the sign for
// P::dollar before 5 gives 5 and then P::dollar. Codes other than the four listed fail before any
// text is touched.
int convert_chi_monetary_exp(Rulix_This_Struct *self, CV *a_arg, CV *p_arg, CV *code_arg, CV *) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), e(p);
    InOut end(p, p_arg);
    Short code(p, code_arg);
    // The amount directly after the sign, read as a Chinese number, then
    // the currency's word; without an amount the sign is read by its name.
    auto currency = [&](VarStruct *which, const Lit &word) {
        return test(equal(code, which), right_at(e), insert_before(word), set(end, e), succeed());
    };
    // A comma belongs to the amount only when a digit follows it: 1,000 is taken whole, but the
    // comma after 50 in a sentence is not. convert_chi_digits_to_words may move e further, past
    // decimals, so the currency word is placed only after that call and 3.50 stays in one piece. e
    // remains null when no amount was found, and the method then fails.
    return p.run(test(no(alt(equal(code, &g.currency_code_1),
                             equal(code, &g.currency_code_7),
                             equal(code, &g.currency_code_4),
                             equal(code, &g.currency_code_2))),
                      fail()),
                 test(scan_from(a, kInp),
                      char_is(ct::digit),
                      greedy(1, alt(pass_char(ct::digit), seq(lit(L::x2C), char_is(ct::digit)))),
                      scan_position(e),
                      call_ignoring(convert_chi_digits_to_words, a, e),
                      // A number token: the front end builds its words.
                      put(&g.token_kind, &g.tok_number)),
                 test(is_null(e), fail()),
                 currency(&g.currency_code_1, P::dollar),
                 currency(&g.currency_code_7, P::euro),
                 currency(&g.currency_code_4, P::pound),
                 currency(&g.currency_code_2, P::yuan),
                 action(fail()));
}

// Answers failure for every input without looking at the positions.
int convert_chi_roman_num(Rulix_This_Struct *self, CV *, CV *) {
    Proc p(self, {});
    return p.run(action(fail()));
}

// Success is the default, and each of the two tests looks for a reason against it. The second find
// goes on from where the first stopped, so a single P::the to the right of a is tolerated and only
// a second one causes failure.
int isChineseSentence(Rulix_This_Struct *self, CV *a_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg);
    return p.run(test(scan_left_from(a, kInp), pass_token(), find(P::uFg_x60), fail()),
                 test(scan_from(a, kInp), find(P::the), find(P::the), fail()),
                 action(succeed()));
}
