// The English context tests of the text front end: how a hyphen between
// letter runs is read, whether an abbreviation is a state's, a title, a
// direction, a singular unit or a weekday, the plural of an expanded
// unit, a range between numbers, and an enclitic at a token's end.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/frontend.h>
#include <rules_universal/front_procs.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "normalisation_literals.h"
#include "number_forms.h"

using namespace rk;

namespace {

namespace H = normalisation::L::hyphenated;
namespace T = normalisation::L::abbr_tests;
namespace E = normalisation::L::enclitic;
namespace R = normalisation::L::hyphen_between_nums;
namespace ct = val::inp_character_type;
namespace st = dict_no::set;

constexpr int kInp = stm::inp;

// The letters from a read l and end at b.
auto exactly(VarStruct *a, VarStruct *b, VarStruct *x, const Lit &l) {
    // lit alone would also accept the start of a longer run, such as the "a" of "at", so the place
    // reached has to be b. x is scratch space of the caller and is overwritten.
    return seq(scan_from(a, kInp), lit(l), scan_position(x), same_place(kInp, x, b));
}
// The letters from a begin with l.
auto beginsWith(VarStruct *a, const Lit &l) {
    return seq(scan_from(a, kInp), lit(l));
}
// At least one letter is needed, which is why "co-5" is not a hyphenated word.
auto letters() {
    return many(1, 254, pass_char(ct::letter));
}

}  // namespace

namespace {
// Builds the rules for a word whose first part runs from a to b. pp keeps the place of the hyphen
// and q the first letter after it, while b is moved to the end of the second part. x and y are
// scratch. The slot numbers have to agree with the order in which eng_hyphenated_word fills them.
auto hyphenatedWord(KeptLocals<6> &f) {
    KeptPtr &a = f.ptr[0], &pp = f.ptr[1], &q = f.ptr[2], &x = f.ptr[3], &y = f.ptr[4],
            &b = f.ptr[5];
    // True for a second part of a single consonant, as in "e-b", which is then not taken for a
    // word like "e-mail".
    auto secondOneConsonant = seq(scan_from(q, kInp),
                                  field_is(kInp, fld::inp::letter_type, val::inp_letter_type::con),
                                  pass_token(),
                                  scan_position(x),
                                  same_place(kInp, x, b));
    // The tests run in order, and a fail() or succeed() inside one ends the whole run, so the
    // exceptions to the e rule have to stand before its last branch. That branch keeps the hyphen
    // but marks it as a letter, so that later scans see one word. The joining rule deletes it
    // instead: in "co-operate" b first moves from 2 to 10, and is 9 once the hyphen is gone. Both
    // put the second part in lower case. Whatever no rule accepts fails and stays in two parts.
    return std::make_tuple(test(alt(is_null(a), is_null(b)), fail()),
                           // The hyphen and a letter run that ends the word.
                           test(alt(seq(put(pp, b),
                                        scan_from(b, kInp),
                                        lit(H::HY),
                                        scan_position(q),
                                        once(letters()),
                                        scan_position(y),
                                        call(end_of_word, y),
                                        put(b, y)),
                                    fail())),
                           // e-mail: the hyphen stays inside the word.
                           test(exactly(a, pp, x, H::e),
                                scan_from(a, kInp),
                                field_is(kInp, fld::inp::letcase, val::inp_letcase::lower),
                                alt(seq(scan_left_from(a, kInp), lit(H::HY), fail()),
                                    seq(secondOneConsonant, fail()),
                                    seq(exactly(q, b, x, H::a_XL2), fail()),
                                    seq(scan_from(pp, kInp),
                                        pass_token(),
                                        scan_position(x),
                                        range(pp, x),
                                        mark(kInp, fld::inp::character_type, ct::letter),
                                        call_ignoring(convert_to_lowercase, q, b),
                                        succeed()))),
                           // co-operate, a-moral, re-enter: the parts joined.
                           test(alt(seq(exactly(a, pp, x, H::co),
                                        alt(beginsWith(q, H::operat),
                                            beginsWith(q, H::ordinat),
                                            beginsWith(q, H::author),
                                            beginsWith(q, H::habitat),
                                            fail())),
                                    seq(exactly(a, pp, x, H::a_PF2),
                                        alt(beginsWith(q, H::mora),
                                            beginsWith(q, H::symm),
                                            beginsWith(q, H::poli),
                                            fail())),
                                    seq(exactly(a, pp, x, H::re),
                                        alt(beginsWith(q, H::ent),
                                            beginsWith(q, H::educat),
                                            beginsWith(q, H::evalu),
                                            beginsWith(q, H::exa),
                                            beginsWith(q, H::establ),
                                            beginsWith(q, H::emerg),
                                            fail()))),
                                call_ignoring(convert_to_lowercase, q, b),
                                call_ignoring(delete_inp_from_left, pp, q),
                                succeed()),
                           action(fail()));
}
}  // namespace

int eng_hyphenated_word(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    return run_shared<KeptLocals<6>>(
        p,
        [&](KeptLocals<6> &f) {
            // Slots 0 and 5 take the caller's a and b; the four between them start without a value
            // and are set by the rules.
            f.enter(p, {a_arg, nullptr, nullptr, nullptr, nullptr, b_arg});
            // b is written back on success, as an InOut is.
            p.give_back(f.ptr[5].v(), b_arg);
        },
        hyphenatedWord);
}

// Accepts an abbreviation with a comma to its left and a ZIP code to its right, as in "Boston, MA
// 02115". The comma is checked first because process_zip_code rewrites the digits when it matches;
// in the other order "Boston MA 02115" would be changed and then refused. z receives the end of
// the ZIP code, and neither it nor abbr_type is set on failure.
int is_state_abbr(Rulix_This_Struct *self, VarStruct *ab_arg, VarStruct *ae_arg, VarStruct *z_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr ab(p, ab_arg), ae(p, ae_arg), z(p);
    Out zOut(p, z_arg);
    // The separators may hold the romanizer's mark of the state's group.
    return p.run(test(scan_left_from(ab, kInp),
                      greedy(1, alt(lit(T::empty), engnum_forms::blanks_left())),
                      lit(T::x2C_SS2),
                      call(process_zip_code, ae, z),
                      put(zOut, z),
                      put(&g.abbr_type, &g.abbr_state),
                      succeed()),
                 action(fail()));
}

// Tells a state from a person's initials by its surroundings, without a ZIP code. Either a comma
// and a letter follow ("CA, the state"), or "in" stands before it and a point, another "in" or the
// end of the sentence comes after ("born in CA in 1990"). "born at CA." meets neither condition.
// abbr_type is set only on success.
int state_abbr_not_initials(Rulix_This_Struct *self, VarStruct *ab_arg, VarStruct *ae_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr ab(p, ab_arg), ae(p, ae_arg);
    return p.run(test(alt(seq(scan_from(ae, kInp), lit(T::x2C_NI1), pass_char(ct::letter)),
                          seq(scan_left_from(ab, kInp),
                              lit(T::n),
                              alt(seq(scan_from(ae, kInp), lit(T::x2E)),
                                  seq(scan_from(ae, kInp), lit(T::in)),
                                  call(end_of_sentence, ae)))),
                      put(&g.abbr_type, &g.abbr_state),
                      succeed()),
                 action(fail()));
}

// ae is the place right after the letters, before any point. A title needs a capital at the start
// of what follows, past an optional point, blanks and a category mark: "Dr. Smith" passes and "Dr.
// smith" does not.
int is_title_abbr(Rulix_This_Struct *self, VarStruct *ae_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr ae(p, ae_arg);
    return p.run(test(scan_from(ae, kInp),
                      opt(lit(T::AP)),
                      greedy(1, alt(lit(T::empty), engnum_forms::category_mark())),
                      field_is(kInp, fld::inp::letcase, val::inp_letcase::upper),
                      put(&g.abbr_type, &g.abbr_title),
                      succeed()),
                 action(fail()));
}

// Looks only at the word before, so the N of "main avenue N" is a direction and that of "main road
// N" is not. At the start of the text there is no such word and the test fails. Unlike the state
// and title tests it leaves abbr_type alone, so the caller gets just the result.
int is_direction_abbr(Rulix_This_Struct *self, VarStruct *ab_arg) {
    Proc p(self, {});
    Ptr ab(p, ab_arg), ws(p), we(p), x(p);
    return p.run(test(call(find_prev_word_optional_comma, ws, we, ab),
                      alt(exactly(ws, we, x, T::avenue), exactly(ws, we, x, T::street)),
                      succeed()),
                 action(fail()));
}

// Works leftward from b over the letter and then the mark. For "NBA's" with a at 0 and b at 5, the
// mark is at 3: b and c become 3, the end of the stem, and d becomes 5, the end of the enclitic. d
// has to be filled before b is overwritten, or the old end would be lost. A token that is only
// "'s" is refused, since its stem would be empty.
int find_eng_enclitic_to_left(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg,
                              VarStruct *c_arg, VarStruct *d_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), mark(p);
    InOut b(p, b_arg);
    Out c(p, c_arg), d(p, d_arg);
    // The token is longer than its enclitic: the mark does not begin it.
    return p.run(test(not_null(a),
                      not_null(b),
                      scan_left_from(b, kInp),
                      alt(lit(E::s), lit(E::d)),
                      lit(E::mark),
                      scan_position(mark),
                      no(same_place(kInp, mark, a)),
                      left_of(a, mark, kInp),
                      put(d, b),
                      put(b, mark),
                      put(c, mark),
                      succeed()),
                 action(fail()));
}

// The counterpart for a token whose end is already known: a is that end and b receives the end of
// the enclitic. In "Inc.'s" a is 4 and b becomes 6. The word has to end there, so "Inc.'sx" is
// refused.
int find_eng_enclitic_to_right(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), x(p);
    Out b(p, b_arg);
    return p.run(test(not_null(a),
                      scan_from(a, kInp),
                      lit(E::mark),
                      alt(lit(E::s), lit(E::d)),
                      scan_position(x),
                      call(end_of_word, x),
                      put(b, x),
                      succeed()),
                 action(fail()));
}

// ab is the start of the unit and p the place where the ending goes. Nothing is inserted when
// is_sg_abbr finds the unit singular or when p is null. The call succeeds either way, so its
// result does not tell whether the text changed.
int add_eng_plural(Rulix_This_Struct *self, VarStruct *ab_arg, VarStruct *p_arg) {
    Proc p(self, {});
    Ptr ab(p, ab_arg), at(p, p_arg);
    return p.run(test(no(call(is_sg_abbr, ab)), not_null(at), right_at(at), insert_before(T::PSA)),
                 action(succeed()));
}

// Succeeds for a singular unit; failing means plural, which is also the answer when nothing is
// known. The order of the tests matters. Inside a number's own token the number alone decides, and
// the words before it are not looked at. Next come a slash token and a hyphen, as in "5-km run",
// and last the word before. "one" counts as singular only if no number word precedes it: "one km"
// is singular, "twenty one km" is plural.
int is_sg_abbr(Rulix_This_Struct *self, VarStruct *ab_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr ab(p, ab_arg), ws(p), we(p), vs(p), ve(p), x(p);
    return p.run(test(equal(&g.token_kind, &g.tok_number),
                      alt(seq(is_ne(&g.single_digit_number, 0), succeed()), fail())),
                 test(equal(&g.prev_token_kind, &g.tok_slash), succeed()),
                 test(scan_left_from(ab, kInp), lit(T::HY), succeed()),
                 test(alt(call(find_previous_word, ws, we, ab), fail())),
                 test(exactly(ws, we, x, T::a), succeed()),
                 test(alt(exactly(ws, we, x, T::one), exactly(ws, we, x, T::per)),
                      alt(seq(call(find_previous_word, vs, ve, ws),
                              range(vs, ve),
                              in_set(st::numbers, kInp),
                              fail()),
                          succeed())),
                 action(fail()));
}

// a is the start of the first number and d the end of the second; the two middle arguments are not
// used. The call always succeeds, and the answer is in hyphen_number_reading, which is left
// untouched when no range is found, so the caller has to give it a starting value.
int eng_hyphen_between_nums(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *, VarStruct *,
                            VarStruct *d_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), d(p, d_arg), ws(p), we(p), x(p);
    // Shared ending of the three tests: it records the range reading and ends the run, so the
    // first test that matches decides.
    auto range_ = [&] { return seq(put(&g.hyphen_number_reading, &g.hyph_code_1), succeed()); };
    // The evidence is sought first in the word before ("from 5-7", or a month), then in a unit
    // after ("5-7 km"), and last in a clause end. The last test works back from d over at most two
    // digits to the hyphen, so "3-2." qualifies but a second number of three digits does not.
    return p.run(test(call(find_previous_word, ws, we, a),
                      alt(exactly(ws, we, x, R::from),
                          exactly(ws, we, x, R::pages),
                          seq(range(ws, we), in_set(st::months, kInp))),
                      range_()),
                 // The unit may stand in the next group, after its mark.
                 test(scan_from(d, kInp),
                      engnum_forms::blanks(0),
                      scan_position(x),
                      call(find_next_word, x, ws, we),
                      range(ws, we),
                      in_set(st::eng_measure_words, kInp),
                      range_()),
                 // A short number after the hyphen closing a clause: a score or a
                 // range ("the score was 3-2.", "pages 5-7,"), never a dash read
                 // aloud. The first number is words by now.
                 test(scan_left_from(d, kInp),
                      engnum_forms::digit(),
                      opt(engnum_forms::digit()),
                      lit(H::HY),
                      scan_from(d, kInp),
                      alt(seq(no(is_char(val::inp_name::separator)), char_is(ct::punct)),
                          at_end(&g.input_end_ptr)),
                      range_()),
                 action(succeed()));
}

// n is the number of the weekday. Succeeds if the context shows that the abbreviation means a day,
// as words such as "Sun" have other uses.
int is_day_of_week_abbr(Rulix_This_Struct *self, VarStruct *ab_arg, VarStruct *ae_arg,
                        VarStruct *n_arg) {
    Proc p(self, {});
    Ptr ab(p, ab_arg), ae(p, ae_arg), ws(p), we(p), x(p), q(p);
    Short n(p, n_arg);
    // With a point after it, the first test settles the matter: it is a day unless the sentence
    // ends there, and then only a trigger word before it can still make it one. The fail() keeps
    // such a case from reaching the later tests. Without a point, a number must follow ("Mon 5"),
    // which is not enough for weekday 1, or the name of a month ("Sun January").
    return p.run(test(scan_from(ae, kInp),
                      lit(T::AP),
                      scan_position(x),
                      no(lit(T::x2C_WD2)),
                      alt(seq(no(call(end_of_sentence, ae)), succeed()),
                          seq(call(find_previous_word, ws, we, ab),
                              range(ws, we),
                              in_set(st::day_of_week_trigger, kInp),
                              succeed()),
                          fail())),
                 test(is_ne(n, 1), call(precedes_number, ae, q), succeed()),
                 test(call(find_next_word, ae, ws, we),
                      range(ws, we),
                      in_set(st::unprocessed_months, kInp),
                      succeed()),
                 action(fail()));
}
