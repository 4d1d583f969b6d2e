// English money after a currency sign: the amount, its unit and subunit
// words with their plurals, a scale word or its abbreviation ("$5m"), and
// an amount that modifies a noun ("a $5 bill") and stays singular.
#include <rules_english/frontend.h>

#include "number_forms.h"

using namespace rk;
using namespace engnum_forms;

namespace {
namespace N = engnum::L::eng_num;
namespace D = engnum::L::eng_date;
namespace L = engnum::L::eng_money;

// At least one digit is required, so a bare point does not count as the decimal part of a scaled
// amount.
auto digits() {
    return seq(digit(), greedy(0, digit()));
}

}  // namespace

// Recognises one of two forms by scanning alone and rewrites the text after a match, so when
// neither fits it fails with the text unchanged. Form 1 is tried first because form 2 would accept
// the 5 of "$5 million" and stop before the scale word. c selects the currency for the unit
// procedures; the last argument is not used.
int convert_eng_monetary_exp(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg,
                             VarStruct *c, VarStruct *) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // w ends the whole digits of form 1 and e its scale word; s starts the form 2 amount behind
    // any hyphen. dp stands where the whole part ends, before the point if there is one, and cs
    // stands before the first cents digit.
    Ptr a(p, a_arg), w(p), dp(p), e(p), s(p), cs(p), x(p), here(p);
    // In form 1 this first marks the end of the digits, so that end to e holds just the scale
    // part, and moves to e when the reading is done.
    InOut end(p, b_arg);
    // form stays 0 when nothing matched. whole, point and cents record which parts were written,
    // scale which abbreviation needs its word, and unit whether a unit word is due.
    Short form(p), whole(p), point(p), scale(p), unit(p), cents(p);
    // The unit procedures read this global: 1 keeps the plural ending off. It is cleared again
    // after the unit word, so the singular dollar of "$1.50" does not make its cents singular.
    VarStruct *one = &g.single_digit_number;
    // Form 1: the amount and a scale word, spelled after a blank or a
    // hyphen ("$5 million", "$2-billion") or abbreviated ("$5m", "$3bn").
    auto spelled =
        seq(alt(blanks(), lit(D::JM)),
            alt(lit(L::thousand), seq(alt(lit(L::m_SW2), lit(L::b), lit(L::tr)), lit(L::illion))),
            set_i(scale, 0));
    // The number in scale picks the word that later replaces the text from end to e: "$5m" gives
    // 1, and its m becomes L::million. A spelled scale word leaves 0 and stays as written.
    auto abbreviated = alt(seq(lit(L::m_AB1), set_i(scale, 1)),
                           seq(lit(L::M), opt(lit(L::n)), set_i(scale, 1)),
                           seq(lit(L::bn), set_i(scale, 2)),
                           seq(lit(L::tn), set_i(scale, 3)));
    // In "$2.5 million" w and dp stand behind the 2, x and end behind the 5, and e behind the
    // scale word. An amount that starts with the point has no whole part, and dp is then a itself.
    // The end_of_word test on e keeps an abbreviation from matching the start of a longer word.
    auto scaled = seq(scan_from(a, kInp),
                      alt(seq(lit(N::PT), digits(), set(dp, a), set_i(point, 1)),
                          seq(digit(),
                              many(0, 2, digit()),
                              scan_position(w),
                              set_i(whole, 1),
                              opt(scan_position(dp), lit(N::PT), digits(), set_i(point, 1)))),
                      scan_position(x),
                      set(end, x),
                      alt(spelled, abbreviated),
                      scan_position(e),
                      call(end_of_word, e),
                      set_i(form, 1));
    // Form 2: an amount with or without cents ("$5.50", "$.50", "$1,000").
    auto group = seq(opt(lit(N::GS)), digit(), digit(), digit());
    // Cents are exactly two digits. In "$1,000.25" a group takes the comma and three zeros, dp
    // stands before the point and cs behind it. "$5.5" is refused: one digit makes no cents, and
    // the point with a digit after it then fails the match. With a scale word behind it, that
    // amount is form 1.
    auto plain =
        seq(scan_from(a, kInp),
            opt(lit(D::JM)),
            scan_position(s),
            alt(seq(lit(N::PT), scan_position(cs), digit(), digit(), set(dp, s), set_i(cents, 1)),
                seq(digit(),
                    many(0, 2, digit()),
                    greedy(0, group),
                    scan_position(dp),
                    set_i(whole, 1),
                    opt(lit(N::PT), scan_position(cs), digit(), digit(), set_i(cents, 1)))),
            // The amount's end is taken before the tests after it: a failed
            // test may leave the scan past a sentence's closing point.
            scan_position(x),
            no(char_is(ct::digit)),
            // "$5.567": a point and a digit do not end a word.
            no(seq(lit(N::PT), digit())),
            call(end_of_word, x),
            set(end, x),
            set_i(form, 2));
    // The digits must end exactly at w, so 250 goes to the hundreds reader, 25 to the pair reader,
    // and a single digit is named directly. This serves form 1, whose whole part has at most three
    // digits; form 2 uses convert_digits.
    auto readWhole = alt(seq(scan_from(a, kInp),
                             digit(),
                             digit(),
                             digit(),
                             at_position(w, here),
                             call_ignoring(convert_eng_hundreds, a, w)),
                         seq(scan_from(a, kInp),
                             digit(),
                             digit(),
                             at_position(w, here),
                             call_ignoring(convert_eng_double, a, w)),
                         call_ignoring(eng_char_name, a, w));
    // In "$5.50" the 5 is read, the unit word goes in before dp, the 50 is read as a pair, the
    // subunit goes in before end, and last the point from dp to cs becomes L::and_. This relies on
    // before() leaving dp behind the inserted words, still at the point. In "$5.00" cents goes
    // back to 0, so neither a subunit nor the joining word is added.
    return p.run(
        action(put_i(one, 0)),
        test(alt(scaled, plain)),
        test(is_eq(form, 0), fail()),
        action(call_ignoring(is_prenominal_modifier, a, end)),
        // Form 1.
        test(is_eq(form, 1), is_eq(whole, 1), readWhole),
        test(is_eq(form, 1), is_eq(point, 1), call_ignoring(add_eng_point_digits, dp, end)),
        test(is_eq(form, 1), is_eq(scale, 1), replace(end, e, L::million)),
        test(is_eq(form, 1), is_eq(scale, 2), replace(end, e, L::billion)),
        test(is_eq(form, 1), is_eq(scale, 3), replace(end, e, L::trillion)),
        // What was read ends behind the unit word: read again, the words
        // would take the category mark of the group after them.
        test(is_eq(form, 1),
             call_ignoring(add_eng_currency_units, e, c),
             call_ignoring(drop_category_marks, end, e),
             set(end, e),
             put(&g.token_kind, &g.tok_number),
             succeed()),
        // Form 2: a leading hyphen is a minus.
        test(no(same_position(a, s, kInp)), replace(a, s, L::MR)),
        test(is_eq(whole, 1),
             alt(seq(scan_from(s, kInp),
                     greedy(1, alt(lit(N::d0_Z1), lit(N::GS))),
                     at_position(dp, here),
                     alt(seq(is_eq(cents, 0)), seq(scan_from(cs, kInp), lit(N::d00))),
                     replace(s, dp, L::ZR),
                     put_i(unit, 1)),
                 seq(scan_from(s, kInp),
                     greedy(1, alt(lit(N::d0_Z1), lit(N::GS))),
                     at_position(dp, here)),
                 seq(scan_from(s, kInp),
                     lit(N::d1),
                     at_position(dp, here),
                     put_i(one, 1),
                     replace(s, dp, L::UR),
                     put_i(unit, 1)),
                 seq(call_ignoring(convert_digits, s, dp), put_i(unit, 1)))),
        test(is_eq(unit, 1), call_ignoring(add_eng_currency_units, dp, c), put_i(one, 0)),
        test(is_eq(cents, 1),
             alt(seq(scan_from(cs, kInp), lit(N::d00), is_eq(unit, 1), put_i(cents, 0)),
                 seq(scan_from(cs, kInp), lit(N::d00), replace(cs, end, L::ZR)),
                 seq(scan_from(cs, kInp), lit(L::CO), put_i(one, 1), replace(cs, end, L::UR)),
                 call_ignoring(convert_eng_double, cs, end))),
        test(is_eq(cents, 1), call_ignoring(add_eng_subunits, end, c)),
        test(is_eq(cents, 1), is_eq(unit, 1), replace(dp, cs, L::and_)),
        action(put_i(one, 0), put(&g.token_kind, &g.tok_number), succeed()));
}

// Both insertions go in just before at, so the plural ending lands behind the unit word. The
// ending needs both globals at 0, and the caller must have set them: "$1" and "a $5 bill" keep the
// singular.
int add_eng_currency_units(Rulix_This_Struct *self, VarStruct *p_arg, VarStruct *c) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p, p_arg);
    return p.run(
        test(equal(c, &g.currency_code_1), before(at, L::dollar)),
        test(equal(c, &g.currency_code_4), before(at, L::pound)),
        test(equal(c, &g.currency_code_7), before(at, L::euro)),
        test(is_eq(&g.single_digit_number, 0), is_eq(&g.prenominal_amount, 0), before(at, L::PS)),
        action(succeed()));
}

// Reads the same two globals as the unit word. The caller sets single_digit_number anew for the
// cents, so "$5.01" ends in a singular cent after plural dollars.
int add_eng_subunits(Rulix_This_Struct *self, VarStruct *p_arg, VarStruct *c) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p, p_arg);
    // Pence never takes the plural ending.
    return p.run(
        test(equal(c, &g.currency_code_4), before(at, L::pence), succeed()),
        test(alt(equal(c, &g.currency_code_1), equal(c, &g.currency_code_7)), before(at, L::cent)),
        test(is_eq(&g.single_digit_number, 0), is_eq(&g.prenominal_amount, 0), before(at, L::PS)),
        action(succeed()));
}

// The answer is left in g.prenominal_amount, where the unit procedures look for it; the caller
// ignores the result. The flag is cleared first so that an earlier amount cannot carry over.
int is_prenominal_modifier(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), b(p, b_arg), ws(p), we(p), here(p);
    // A hyphen behind the amount counts if a letter follows it directly. In front, the article
    // must fill the previous word up to we, so the word "and" does not count: its first two
    // letters stop short of the end.
    return p.run(action(put_i(&g.prenominal_amount, 0)),
                 // "a $5-bill"; "a $5 bill", "an $8 fee".
                 test(alt(seq(scan_from(b, kInp), lit(D::JM), char_is(ct::letter)),
                          seq(call(find_previous_word, ws, we, a),
                              scan_from(ws, kInp),
                              lit(L::AW),
                              opt(lit(L::n)),
                              at_position(we, here))),
                      put_i(&g.prenominal_amount, 1),
                      succeed()));
}

// In "13.99$" x is 5 and y is 6; once the sign between them is erased, 13.99 matches form 2 of
// convert_eng_monetary_exp. The scan here accepts points and group marks in any order and leaves
// the shape of the amount to that procedure. Failure lets convert_eng_digits_to_words go on to its
// next reader.
int convert_eng_trailing_currency(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), x(p), y(p);
    InOut end(p, b_arg);
    // Stays 0 when no sign was matched, and then none of the reads below applies.
    Short which(p);
    namespace nm = val::inp_name;
    // Passing end through brings the end found by the money reader back to the caller. The last
    // argument only fills the parameter that convert_eng_monetary_exp leaves unnamed.
    auto read = [&](int n, VarStruct *code) {
        return test(is_eq(which, n),
                    call(convert_eng_monetary_exp, a, end, code, &g.misc_code_0),
                    succeed());
    };
    // The numeral the romanizer hands over in Chinese text writes the sign
    // after the amount ("13.99$"): read as the amount after its sign.
    return p.run(test(scan_from(a, kInp),
                      digit(),
                      greedy(0, alt(digit(), lit(N::PT), lit(N::GS))),
                      scan_position(x),
                      alt(seq(is_char(nm::currency_1), put_i(which, 1)),
                          seq(is_char(nm::currency_4), put_i(which, 4)),
                          seq(is_char(nm::currency_7), put_i(which, 7))),
                      scan_position(y),
                      call(end_of_word, y),
                      range(x, y),
                      erase(kInp)),
                 read(1, &g.currency_code_1),
                 read(4, &g.currency_code_4),
                 read(7, &g.currency_code_7),
                 action(fail()));
}
