// Dashes, hyphens, slashes, quotes, inverted marks and brackets: passed
// over, read by name, turned into words, or made a phrase break or pause.
#include <front_literals.h>

#include "front2_procs.h"

using namespace rk;
using namespace front2;
namespace n = val::inp_name;
namespace ct = val::inp_character_type;
namespace L = front::L;

namespace {
// The four dashes; the long dash is one of them.
auto dash() {
    return sym_in(stm::inp, {n::H1, n::H2, n::H3, n::H4});
}
}  // namespace

// Takes the whole run of dashes as one token, then picks the reader: "--" or a single long dash
// goes to longdash, one other dash to shortdash. Both are called through ignore(), so once a dash
// is found the rule succeeds whatever they return.
int hyphen(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg);
    Out next(p, next_arg);
    return p.run(require(scan_from(cur, stm::inp), dash()),
                 action(scan_from(cur, stm::inp), greedy(1, dash()), search(next)),
                 test(scan_from(cur, stm::inp),
                      alt(seq(dash(), dash()), sym(stm::inp, n::long_dash)),
                      ignore(longdash, cur, next),
                      succeed()),
                 action(ignore(shortdash, cur, next), succeed()));
}

int longdash(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr cur(p, cur_arg), ws(p);
    // InOut, because hyphen has already placed next behind the run; the first test reads that
    // position before skip_delimiters moves it.
    InOut next(p, next_arg);
    return p.run(test(alt(type_right(next, ct::punct), at_phrase_start(cur, ws)), succeed()),
                 action(put(&g.token_kind, &g.tok_dash),
                        ignore(skip_delimiters, next),
                        ignore(build_phrase_final_structure, next),
                        succeed()));
}

int shortdash(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr cur(p, cur_arg), next(p, next_arg), ws(p);
    auto read = seq(ignore(single_chars, cur, next), succeed());
    // The first match ends the rule, so order matters. Digits come before the test for the start
    // of the text: "- 5" there is read, while "- item" is silent. The underscore test must precede
    // the one for hyphenated words, which would also accept the letters in "x_y" and pass over the
    // mark. "pre- and" is already taken by the hyphenated test, since that allows blanks before
    // the letter; the last test serves blanks before anything else and the end of input. A dash
    // that matches nothing is read by name.
    return p.run(
        // Before a digit: a minus glued to a word is silent ("pages 3-5"
        // reaches here only when the digit reader did not take it).
        test(type_right(next, ct::digit), member_of(cur, stm::word), succeed()),
        test(type_right(next, ct::digit), put(&g.number_format, &g.numf_char_name), read),
        test(scan_from(next, stm::inp),
             greedy(1, sym(stm::inp, n::separator)),
             char_is(ct::digit),
             read),
        test(nearest_left(cur, stm::word, ws), equal(ws, &g.chart_start), succeed()),
        // Between spaces: a comma-like break.
        test(sym_left(cur, {n::separator}),
             alt(same_place(stm::inp, next, &g.input_end_ptr), sym_right(next, {n::separator})),
             put(&g.token_kind, &g.tok_dash),
             put(&g.phrase_break_pending, &g.phr_comma),
             succeed()),
        // An underscore inside a name (x_y, my_var) is read by its name.
        test(scan_from(cur, stm::inp),
             sym(stm::inp, n::H4),
             scan_left_from(cur, stm::inp),
             alt(char_is(ct::letter), char_is(ct::digit)),
             scan_from(next, stm::inp),
             alt(char_is(ct::letter), char_is(ct::digit)),
             read),
        // A hyphenated word ("well-known", "U.S.-led").
        test(scan_left_from(cur, stm::inp),
             alt(char_is(ct::letter), char_is(ct::digit), sym(stm::inp, n::period)),
             scan_from(next, stm::inp),
             greedy(0, sym(stm::inp, n::separator)),
             char_is(ct::letter),
             succeed()),
        // After a letter and before a blank: a word broken at a line's end
        // ("holding-" "forth") or a shared part ("pre- and post-war"),
        // silent.
        test(scan_left_from(cur, stm::inp),
             char_is(ct::letter),
             alt(same_place(stm::inp, next, &g.input_end_ptr), sym_right(next, {n::separator})),
             succeed()),
        action(read));
}

// Settles how the hyphen between two numbers is to be read, then reads it by name. In "1914-1918"
// h stays before the hyphen, pos moves to the start of 1918 and end to its end, so single_chars
// gets the hyphen alone.
int hyphen_between_nums(Rulix_This_Struct *self, FV *start_arg, FV *pos_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr start(p, start_arg), h(p, pos_arg), end(p);
    InOut pos(p, pos_arg);
    // Set by the year test, which does not end the rule, so that lang_hyphen_between_nums is
    // called only for other pairs. Must start at 0.
    Short year(p);
    // The year test needs number_format to be numf_year already, and exactly four digits up to a
    // word end: "1914-191" and "1914-19185" go to lang_hyphen_between_nums instead.
    // hyphen_number_reading is set before single_chars runs and returned to 0 afterwards, so the
    // choice does not carry over to a later hyphen.
    return p.run(
        require(sym_right(pos, {n::hyphen}), pass_char(ct::digit)),
        action(
            sym_right(pos, {n::hyphen}), search(pos), greedy(1, pass_char(ct::digit)), search(end)),
        // An English year range: "1914-1918".
        test(lang_is(g, g.lang_english),
             equal(&g.number_format, &g.numf_year),
             scan_from(pos, stm::inp),
             pass_char(ct::digit),
             pass_char(ct::digit),
             pass_char(ct::digit),
             pass_char(ct::digit),
             no(char_is(ct::digit)),
             call(end_of_word, end),
             put(&g.hyphen_number_reading, &g.hyph_code_1),
             put_i(year, 1)),
        test(is_eq(year, 0), ignore(lang_hyphen_between_nums, start, h, pos, end)),
        action(ignore(single_chars, h, pos),
               put_i(&g.hyphen_number_reading, 0),
               right_at(pos),
               insert_before(L::hyphen_between_nums::gap),
               succeed()));
}

int slash(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr cur(p, cur_arg), w(p), ws(p);
    Out next(p, next_arg);
    // letters is set when a run of letters reaches from the slash to a word end, kept in w. per
    // then separates a listed English unit, where the slash itself is replaced, from other words,
    // where it is read and a gap inserted. Anything else, as in "1/2", is just read.
    Short letters(p), per(p);
    // No succeed() here: after reading, the rule must still set token_kind and stress the word
    // before the slash.
    auto read = ignore(single_chars, cur, next);
    return p.run(
        require(sym_right(cur, {n::slash})),
        action(sym_right(cur, {n::slash}), search(next)),
        test(scan_from(next, stm::inp),
             run_of(ct::letter),
             search(w),
             call(end_of_word, w),
             put_i(letters, 1)),
        // "km/h": the slash reads as "per" before a listed unit word.
        test(is_eq(letters, 1),
             lang_is(g, g.lang_english),
             range(next, w),
             in_set(kPerUnitWords, stm::inp),
             range(cur, next),
             insert(L::slash::per),
             put_i(per, 1)),
        test(is_eq(letters, 1), is_eq(per, 0), read, left_at(next), insert_after(L::slash::gap2)),
        test(is_eq(letters, 0), read),
        action(put(&g.token_kind, &g.tok_slash)),
        // The word before the slash is stressed: "and/or".
        test(member_of(cur, stm::word),
             scan_left_from(cur, stm::word),
             pass_token(),
             search(ws),
             call(service<svc::mark_word_stress, FV, FV>, ws, &g.stress_one),
             ignore(service<svc::mark_word_str_annot, FV, FV>, ws, cur)),
        action(succeed()));
}

int quote_mark(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr cur(p, cur_arg);
    Out next(p, next_arg);
    auto read = seq(ignore(single_chars, cur, next), succeed());
    auto quiet = succeed();
    // Tests for the mark and, on a match, puts next behind it. Conditions that look from next rely
    // on this, so is() has to come before them.
    auto is = [&](int c) { return seq(sym_right(cur, {c}), search(next)); };
    auto token_after =
        seq(scan_from(next, stm::inp), no(sym(stm::inp, n::separator)), pass_token());
    auto token_before =
        seq(scan_left_from(cur, stm::inp), no(sym(stm::inp, n::separator)), pass_token());
    auto chinese = lang_is(g, g.lang_chinese);
    // read and quiet both succeed, so a matched mark ends the rule. In Chinese, quote3 is read
    // only before punctuation or the input end, quote4 only at the chart start or when glued to
    // what follows. test(chinese, fail()) keeps other marks in Chinese text from the general
    // tests, where quote3 looks right, quote4 left, and quote1 is silent if attached on either
    // side.
    return p.run(
        // Chinese: the opening, closing and neutral quote.
        test(chinese,
             is(n::quote3),
             alt(seq(alt(type_right(next, ct::punct), same_place(stm::inp, next, &g.input_end_ptr)),
                     read),
                 quiet)),
        test(chinese,
             is(n::quote4),
             alt(seq(alt(same_place(stm::inp, cur, &g.chart_start), no(call(end_of_word, next))),
                     read),
                 quiet)),
        test(chinese,
             is(n::quote1),
             ignore(service<svc::insert_non_phrase_pause, FV, FV>, next, &g.pause_medium),
             succeed()),
        test(chinese, fail()),
        // Other languages: attached quotes are silent, free ones read.
        test(is(n::quote3), alt(seq(token_after, quiet), read)),
        test(is(n::quote_open2), read),
        test(is(n::quote4), alt(seq(token_before, quiet), read)),
        test(is(n::quote_close2), read),
        test(is(n::quote1), alt(seq(alt(token_before, token_after), quiet), read)),
        action(fail()));
}

// Consumes one inverted mark, which punctuation refuses; it is silent for lang_code_2 and read by
// name for other languages.
int span_inverted_punct(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr cur(p, cur_arg);
    Out next(p, next_arg);
    return p.run(require(sym_right(cur, {n::inv_question, n::inv_exclam})),
                 action(sym_right(cur, {n::inv_question, n::inv_exclam}), search(next)),
                 test(lang_is(g, g.lang_code_2), succeed()),
                 action(ignore(single_chars, cur, next), succeed()));
}

int bracket(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    // For "wom[a]n", next stands before the inner letter, a behind it and b behind the closing
    // bracket, so only that bracket lies between a and b. Just one letter may stand inside: "[ab]"
    // falls to the next test.
    Ptr cur(p, cur_arg), a(p), b(p), ws(p);
    Out next(p, next_arg);
    auto read = seq(ignore(single_chars, cur, next), succeed());
    auto quiet = succeed();
    auto is = [&](int c) { return seq(sym_right(cur, {c}), search(next)); };
    auto chinese = lang_is(g, g.lang_chinese);
    auto pause_at_cur = ignore(service<svc::insert_non_phrase_pause, FV, FV>, cur, &g.pause_tiny);
    // Doubled marks are tested before single ones, which would otherwise match their first half. A
    // lone quote5 in Chinese text also reaches the pairing test. That test stops at the first
    // quote6, so in "«a» «b»" the first « erases the first » and leaves the second for its own
    // partner. A quote5 with no quote6 after it is read by name.
    return p.run(
        // The opening bracket: "wom[a]n" joins into one word.
        test(is(n::B2),
             scan_from(next, stm::inp),
             pass_char(ct::letter),
             search(a),
             sym(stm::inp, n::B1),
             search(b),
             char_is(ct::letter),
             ignore(service<svc::delete_inp_from_left, FV, FV>, a, b),
             succeed()),
        test(is(n::B2),
             alt(seq(chinese, quiet), seq(no(sym_right(next, {n::separator})), quiet), read)),
        // The closing brackets.
        test(alt(is(n::B1), is(n::B4)),
             alt(seq(chinese, quiet),
                 seq(scan_left_from(cur, stm::inp),
                     no(sym(stm::inp, n::separator)),
                     pass_token(),
                     quiet),
                 read)),
        test(is(n::B3),
             alt(seq(scan_from(next, stm::inp),
                     no(sym(stm::inp, n::separator)),
                     pass_token(),
                     quiet),
                 seq(chinese, quiet),
                 read)),
        // The paired opening mark. Chinese doubles it, with a short pause
        // inside a phrase.
        test(chinese,
             is(n::quote5),
             sym(stm::inp, n::quote5),
             search(next),
             opt(no(at_phrase_start(cur, ws)), pause_at_cur),
             succeed()),
        // Elsewhere the nearest closing mark after it goes, so that each
        // pair of "«a» «b»" keeps its own.
        test(is(n::quote5),
             scan_from(next, stm::inp),
             greedy(0, seq(no(sym(stm::inp, n::quote6)), pass_token())),
             search(a),
             sym(stm::inp, n::quote6),
             search(b),
             range(a, b),
             erase(stm::inp),
             succeed()),
        test(is(n::quote5), read),
        // The paired closing mark.
        test(chinese,
             is(n::quote6),
             sym(stm::inp, n::quote6),
             search(next),
             opt(no(seq(nearest_right(next, stm::word, ws), member_of(ws, stm::inton_phr))),
                 pause_at_cur),
             succeed()),
        test(is(n::quote6), read),
        action(fail()));
}
