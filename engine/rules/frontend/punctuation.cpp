// Punctuation, ellipsis and parenthesis tokens: whether a mark is read by
// its name or silently ends a phrase, and the phrase code it leaves for the
// phrase builder.
#include <front_literals.h>
#include <rulix/rulekit_pick.h>
#include <rulix/rulekit_text.h>

#include "front2_procs.h"

using namespace rk;
using namespace front2;
namespace n = val::inp_name;
namespace ct = val::inp_character_type;
namespace L = front::L;

// The steps run in order and the first that reaches succeed() ends the rule. A test without it,
// such as the one for the period, only stores a code and goes on to the shared steps at the end,
// which skip what trails the mark and may take the code back. A step that succeeds early must
// therefore set next and any code itself.
int punctuation(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    RuleGlobals &g = G(self);
    // Not cleared on entry: the exits that read a mark by name before a code is chosen store
    // nothing here, while the glued and comma steps write 0 to take back a code set just before.
    VarStruct *code = &g.phrase_break_pending;
    Proc p(self, {});
    Ptr cur(p, cur_arg), ws(p), q(p);
    Out next(p, next_arg);
    auto read = ignore(single_chars, cur, next);
    // Used once next stands behind the first mark: needs at least one more ? or ! and moves next
    // past the whole run, so "?!?" is one token.
    auto further_marks =
        seq(greedy(1, sym_in(stm::inp, {n::question_mark, n::exclam_mark})), search(next));
    // The decimal point comes before reading by name, because a period before a digit is also
    // glued to what follows and would be spelled there. Reading by name comes before the codes, so
    // a mark at a phrase start or inside quotes gets none.
    return p.run(
        // Marks of their own classes further on (parentheses, apostrophes,
        // dashes, slashes, quotes, brackets, inverted marks) are left to them.
        require(type_right(cur, ct::punct),
                no(sym_right(cur,
                             {n::open_paren,
                              n::close_paren,
                              n::apostrophe,
                              n::H1,
                              n::H2,
                              n::H3,
                              n::slash,
                              n::quote1,
                              n::quote3,
                              n::quote4,
                              n::quote5,
                              n::quote6,
                              n::B1,
                              n::B2,
                              n::B3,
                              n::B4})),
                no(sym_right(cur, {n::inv_question, n::inv_exclam}))),
        action(
            scan_from(cur, stm::inp), pass_token(), search(next), put(&g.token_kind, &g.tok_punct)),
        // A decimal point.
        test(alt(lang_is(g, g.lang_english), lang_is(g, g.lang_code_3), lang_is(g, g.lang_code_4)),
             sym_right(cur, {n::period}),
             char_is(ct::digit),
             call(add_point_digits, cur, next),
             ignore(separate_tokens, next),
             succeed()),
        // Marks read by their names, with every mark that follows.
        test(alt(at_phrase_start(cur, ws),
                 call(in_quotes, cur, next),
                 no(call(end_of_word, next)),
                 seq(no(alt(lang_is(g, g.lang_code_3), lang_is(g, g.lang_chinese))),
                     sym_left(cur, {n::separator}))),
             scan_from(next, stm::inp),
             greedy(0, pass_char(ct::punct)),
             search(next),
             read,
             succeed()),
        // The phrase code, by the mark.
        test(sym_right(cur, {n::period}), put(code, &g.phr_statement)),
        test(lang_is(g, g.lang_chinese),
             sym_right(cur, {n::drive_sep}),
             call(service<svc::convert_chi_phone_and_postcode, FV, FV>, cur, next),
             succeed()),
        test(sym_right(cur, {n::drive_sep}),
             scan_from(next, stm::inp),
             lit(L::punctuation::colon_gap),
             search(next),
             ignore(build_phrase_final_structure, next),
             put(&g.pfa_kind, &g.pfa_code_1),
             put(code, &g.phr_comma),
             succeed()),
        test(sym_right(cur, {n::drive_sep}), put(code, &g.phr_statement)),
        // The marks' tails are built only for their own mark.
        test(sym_right(cur, {n::question_mark}), made([&] {
                 return seq(
                     put(code, &g.phr_interrogative),
                     opt(scan_from(next, stm::inp), further_marks, put(code, &g.phr_code_15)),
                     opt(no(call(end_of_sentence, cur)), put(code, &g.phr_question)));
             })),
        test(sym_right(cur, {n::exclam_mark}), made([&] {
                 // The first tail takes only further ! marks and the second must begin with ?, so
                 // their order decides the code. For "!!?" the first stores phr_code_17 and moves
                 // next to the ?, then the second stores phr_code_15. Where end_of_sentence fails,
                 // that value still tells the mixed run apart: it becomes phr_question, the others
                 // phr_exclam.
                 return seq(put(code, &g.phr_exclamative),
                            opt(scan_from(next, stm::inp),
                                greedy(1, sym(stm::inp, n::exclam_mark)),
                                search(next),
                                put(code, &g.phr_code_17)),
                            opt(scan_from(next, stm::inp),
                                sym(stm::inp, n::question_mark),
                                greedy(0, sym_in(stm::inp, {n::question_mark, n::exclam_mark})),
                                search(next),
                                put(code, &g.phr_code_15)),
                            opt(no(call(end_of_sentence, cur)),
                                alt(seq(equal(code, &g.phr_code_15), put(code, &g.phr_question)),
                                    put(code, &g.phr_exclam))));
             })),
        test(sym_right(cur, {n::semicolon}), put(code, &g.phr_semicolon)),
        test(sym_right(cur, {n::comma}), put(code, &g.phr_comma)),
        action(ignore(skip_punct_and_delimiters, next)),
        // Glued to what follows: read by name, no phrase code.
        test(no(call(end_of_word, next)), read, put_i(code, 0), succeed()),
        // A comma in running text leaves its word boundary in inton_phr
        // instead of a code, unless it ends the input or a phrase-final
        // annotation or ellipsis asked for the code.
        test(equal(code, &g.phr_comma),
             no(same_place(stm::inp, next, &g.input_end_ptr)),
             is_eq(&g.pfa_kind, 0),
             put_i(code, 0),
             nearest_left(cur, stm::word, q),
             left_at(q),
             project(stm::inton_phr)),
        action(succeed()));
}

// Fails when spellout_mode is 2, the value spell_out_token and spell_out_sequence hold while they
// spell. At a phrase start the dots are skipped with no phrase-final annotation; elsewhere
// pfa_kind is set, unless a mark other than a comma follows, which is left to its own rule.
int ellipsis(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr cur(p, cur_arg), ws(p);
    Out next(p, next_arg);
    // Starts its own scan from cur, so it can serve twice: as a guard in require and again to
    // place next. The first form needs at least one period beyond the literal.
    auto mark = seq(scan_from(cur, stm::inp),
                    alt(seq(lit(L::ellipsis::start), greedy(1, sym(stm::inp, n::period))),
                        greedy(1, sym(stm::inp, n::ellipsis_char))));
    // Before a comma, pfa_kind must be set ahead of the call to punctuation: the last comma test
    // there clears the code only while pfa_kind is 0, so this order keeps phr_comma. Passing next
    // twice starts that call at the comma.
    return p.run(require(is_ne(&g.spellout_mode, 2), mark),
                 action(mark, search(next), put(&g.token_kind, &g.tok_ellipsis)),
                 test(at_phrase_start(cur, ws), ignore(skip_punct_and_delimiters, next), succeed()),
                 action(ignore(skip_delimiters, next)),
                 test(type_right(next, ct::punct),
                      opt(sym(stm::inp, n::comma),
                          put(&g.pfa_kind, &g.pfa_code_1),
                          call(punctuation, next, next)),
                      succeed()),
                 action(ignore(build_phrase_final_structure, next),
                        put(&g.pfa_kind, &g.pfa_code_1),
                        succeed()));
}

// Serves both marks. The first three steps set one of two flags or fail; "((" is taken as one
// opening token, closing marks one at a time. The last opening step succeeds on the flag alone, so
// the closing steps are reached only with closing set and need not test it.
int parenthesis(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr cur(p, cur_arg), ws(p), q(p);
    Out next(p, next_arg);
    Short opening(p), closing(p);
    // Ends the rule as well as reading the mark, unlike read in punctuation, so nothing may follow
    // it in a test.
    auto read = seq(ignore(single_chars, cur, next), succeed());
    auto chinese_or_3 = alt(lang_is(g, g.lang_chinese), lang_is(g, g.lang_code_3));
    auto at_end = same_place(stm::inp, next, &g.input_end_ptr);
    // Keeps a mark followed by the omission literal from being read by name in the two tests that
    // use it; later opening steps then decide.
    auto no_omission = no(seq(scan_from(next, stm::inp), lit(L::parenthesis::omission)));
    // The phone number service is tried first because any other opening step that matches would
    // end the rule before the digits are looked at. Of the opening marks only a Chinese one stores
    // a code. A closing mark stores none when the input end, punctuation or a sentence end
    // follows.
    return p.run(
        test(scan_from(cur, stm::inp),
             greedy(1, sym(stm::inp, n::open_paren)),
             search(next),
             put_i(opening, 1)),
        test(is_eq(opening, 0), sym_right(cur, {n::close_paren}), search(next), put_i(closing, 1)),
        test(is_eq(opening, 0), is_eq(closing, 0), fail()),
        // The opening parenthesis.
        test(is_eq(opening, 1),
             lang_is(g, g.lang_english),
             call(service<svc::convert_eng_phone_number, FV, FV>, cur, next),
             put(&g.token_kind, &g.tok_number),
             succeed()),
        test(is_eq(opening, 1),
             member_of(cur, stm::word),
             scan_from(cur, stm::inp),
             lit(L::parenthesis::empty_pair),
             search(next),
             succeed()),
        test(is_eq(opening, 1),
             chinese_or_3,
             alt(at_end, type_right(next, ct::punct)),
             no_omission,
             read),
        test(is_eq(opening, 1),
             no(chinese_or_3),
             alt(at_end, type_right(next, ct::punct), sym_right(next, {n::separator})),
             no_omission,
             read),
        test(is_eq(opening, 1),
             call(in_quotes, cur, next),
             no(seq(sym_right(next, {n::quote1, n::quote2}), search(q), no(call(end_of_word, q)))),
             read),
        test(is_eq(opening, 1), at_phrase_start(cur, ws), succeed()),
        test(is_eq(opening, 1),
             ignore(build_phrase_final_structure, next),
             opt(lang_is(g, g.lang_chinese), put(&g.phrase_break_pending, &g.phr_paren)),
             succeed()),
        // The closing parenthesis.
        test(call(in_quotes, cur, next),
             no(seq(sym_left(cur, {n::quote1, n::quote2}), search(q), no(call(beg_of_word, q)))),
             read),
        test(no(call(end_of_word, next)), read),
        action(ignore(skip_delimiters, next)),
        test(chinese_or_3, same_place(stm::inp, cur, &g.chart_start), read),
        test(no(chinese_or_3),
             alt(same_place(stm::inp, cur, &g.chart_start), sym_left(cur, {n::separator})),
             read),
        test(alt(at_end, type_right(next, ct::punct)), succeed()),
        test(call(end_of_sentence, next), succeed()),
        test(alt(lang_is(g, g.lang_chinese), lang_is(g, g.lang_code_2)),
             put(&g.phrase_break_pending, &g.phr_paren),
             succeed()),
        action(put(&g.phrase_break_pending, &g.phr_comma), succeed()));
}
