// Digit strings to number words: the token class for digits and the
// language-independent frame of number reading (counting digits, the
// reading by digit count, reading group by group from the left).
#include <front_literals.h>

#include "front2_procs.h"

using namespace rk;
using namespace front2;
namespace n = val::inp_name;
namespace ct = val::inp_character_type;
namespace L = front::L;

namespace {}  // namespace

// Reads the digits at start as words, then settles what happens to the text touching them. Within
// the shared frame, convert_digits first counts the digits into g.digit_count, and convert_numbers
// then picks a reader by that count: fixed readers for one to three digits, group by group for
// longer numbers, spelling out beyond that. The count is shared state, so it must be fresh before
// convert_numbers runs, and convert_large_numbers uses it up as it goes. Positions travel through
// start and end, with end moving as text is taken in. Many inner calls are wrapped in ignore, so
// their failure does not stop the reading.
int convert_digits_to_words(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr start(p, start_arg);
    InOut end(p, end_arg);
    // The order decides the outcome: trailing letters are tried only when the hyphen case has not
    // succeeded, and separate_tokens runs only when neither has.
    return p.run(
        require(type_right(start, ct::digit)),
        action(put(&g.token_kind, &g.tok_number), ignore(convert_lang_digits_to_words, start, end)),
        test(call(hyphen_between_nums, start, end), succeed()),
        test(call(process_trailing_letters, start, end, end), succeed()),
        action(ignore(separate_tokens, end), succeed()));
}

// Counting comes first because convert_numbers chooses by g.digit_count, and because the count
// also sets the end that the later steps receive.
int convert_digits(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    Proc p(self, {});
    Ptr start(p, start_arg);
    InOut end(p, end_arg);
    return p.run(action(ignore(count_digits, start, end),
                        ignore(get_number_info, start, end),
                        ignore(convert_numbers, start, end),
                        ignore(reset_enum_ptr, end),
                        succeed()));
}

// Zeroing here matters because count_eng_digits only adds to the count. For languages other than
// English and Chinese it stays 0, which convert_numbers passes to convert_large_numbers; the loop
// there is skipped and the whole range goes to convert_hundreds.
int count_digits(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr start(p, start_arg);
    InOut end(p, end_arg);
    return p.run(action(put_i(&g.digit_count, 0)),
                 test(alt(lang_is(g, g.lang_english), lang_is(g, g.lang_chinese)),
                      ignore(count_eng_digits, start, end)),
                 action(succeed()));
}

// Walks digits and group separators from start, counting the digits alone, and leaves end where
// the walk stops. With a separator between 12 and 345 the count is 5 and end follows the last 5;
// between 12 and 3456 the separator is refused, so the count is 2 and end stays before it.
int count_eng_digits(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr start(p, start_arg);
    Out end(p, end_arg);
    auto count = run([&] { univ::setShort(g.digit_count, g.digit_count.sval + 1); });
    // A group separator counts only before exactly three digits.
    auto group = seq(lit(L::count_eng_digits::group),
                     ahead(seq(pass_char(ct::digit), pass_char(ct::digit), pass_char(ct::digit))),
                     not_ahead(seq(pass_char(ct::digit),
                                   pass_char(ct::digit),
                                   pass_char(ct::digit),
                                   pass_char(ct::digit))));
    return p.run(action(scan_from(start, stm::inp),
                        greedy(0, alt(seq(pass_char(ct::digit), count), group)),
                        search(end),
                        succeed()));
}

int get_number_info(Rulix_This_Struct *self, FV *, FV *) {
    Proc p(self, {});
    return p.run(action(succeed()));
}

int reset_enum_ptr(Rulix_This_Struct *self, FV *) {
    Proc p(self, {});
    return p.run(action(succeed()));
}

int convert_numbers(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr start(p, start_arg);
    InOut end(p, end_arg);
    VarStruct *count = &g.digit_count;
    // The tests run from small to large and the first match ends the procedure, so the limit of 15
    // is reached only by 0 or by 4 to 15. Counts of 16 to 18 are read in groups for English alone;
    // in other languages they are spelled out, as is anything longer.
    return p.run(test(is_eq(count, 1), ignore(convert_single_digit, start, end), succeed()),
                 test(is_eq(count, 2), ignore(convert_double, start, end), succeed()),
                 test(is_eq(count, 3), ignore(convert_hundreds, start, end), succeed()),
                 test(is_le(count, 15), ignore(convert_large_numbers, start, end), succeed()),
                 test(lang_is(g, g.lang_english),
                      is_le(count, 18),
                      ignore(convert_large_numbers, start, end),
                      succeed()),
                 action(ignore(spell_out_large_num, start, end), succeed()));
}

// For 12345 the count is 5 and r is 2: "12" goes to convert_double, the magnitude word follows,
// the count drops to 3, the loop ends and convert_hundreds reads "345". For 1234567 the groups are
// 1, 234 and 567. The last three digits are left to the call after the loop, so they get no
// magnitude word.
int convert_large_numbers(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr start(p, start_arg), group_end(p);
    InOut end(p, end_arg);
    // Length of the current leading group. A remainder of 0 means a full group and is changed to 3
    // once that group is read; left at 0, the subtraction below would never lower the count and
    // the loop would not end.
    Short r(p);
    // Groups of three from the right: the first takes the remainder.
    return p.run(while_(is_gt(&g.digit_count, 3),
                        action(run([&] { univ::setShort(*r.v(), g.digit_count.sval % 3); })),
                        test(is_eq(r, 0),
                             scan_from(start, stm::inp),
                             pass_token(),
                             pass_token(),
                             pass_token(),
                             search(group_end),
                             ignore(convert_hundreds, start, group_end),
                             put_i(r, 3)),
                        test(is_eq(r, 2),
                             scan_from(start, stm::inp),
                             pass_token(),
                             pass_token(),
                             search(group_end),
                             ignore(convert_double, start, group_end)),
                        test(is_eq(r, 1),
                             scan_from(start, stm::inp),
                             pass_token(),
                             search(group_end),
                             ignore(insert_single_digit, start, group_end)),
                        // The magnitude word; the hook moves start to the next group.
                        action(ignore(insert_lang_large_number, start, group_end), run([&] {
                                   // Subtracted only after the magnitude hook, so during that call
                                   // the count still includes the group just read.
                                   univ::setShort(g.digit_count, g.digit_count.sval - r.value());
                               }))),
                 action(ignore(convert_hundreds, start, end), succeed()));
}

int insert_single_digit(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    Proc p(self, {});
    Ptr start(p, start_arg), end(p, end_arg);
    return p.run(action(ignore(char_name, start, end), succeed()));
}

// Passes one token from start and compares the place reached with end: if they match, the lone
// digit is read by its character name, otherwise the range goes to convert_double.
int convert_1_or_2_digits(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    Proc p(self, {});
    Ptr start(p, start_arg), x(p);
    InOut end(p, end_arg);
    return p.run(test(scan_from(start, stm::inp),
                      pass_token(),
                      search(x),
                      same_place(stm::inp, x, end),
                      ignore(char_name, start, end),
                      succeed()),
                 action(ignore(convert_double, start, end), succeed()));
}

int spell_out_large_num(Rulix_This_Struct *self, FV *start_arg, FV *end_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr start(p, start_arg);
    InOut end(p, end_arg);
    // In language 9 this succeeds without adding anything. Elsewhere end is first moved over
    // letters that directly follow, so digits and letters are spelled as one run.
    return p.run(test(lang_is(g, g.lang_code_9), succeed()),
                 action(scan_from(end, stm::inp),
                        greedy(0, pass_char(ct::letter)),
                        search(end),
                        ignore(spell_out_alphanum, start, end),
                        succeed()));
}

// Fails when no letter other than the times letter follows the digits, or when the letters do not
// finish the word; the caller then falls back to separate_tokens. That caller passes one variable
// as both digits_arg and end_arg, so the steps rely on digits_end still marking the end of the
// digits after end has moved.
int process_trailing_letters(Rulix_This_Struct *self, FV *start_arg, FV *digits_arg, FV *end_arg) {
    RuleGlobals &g = G(self);
    Proc p(self, {});
    Ptr start(p, start_arg), digits_end(p, digits_arg), x(p);
    InOut end(p, end_arg);
    // The letters are scanned twice: the first pass only checks, using x, so a refusal leaves end
    // alone, and the second moves end. The capitals must then reach that same end, so "4WD" is
    // spelled but "4Wd" goes on to the abbreviation test. If that fails too, end returns to the
    // digits, though the separator stays inserted.
    return p.run(
        // The letters after the number, up to the times letter ("3x5").
        require(scan_from(digits_end, stm::inp),
                greedy(1, seq(no(sym(stm::inp, n::times_letter)), pass_char(ct::letter))),
                search(x),
                call(end_of_word, x)),
        action(scan_from(digits_end, stm::inp),
               greedy(1, seq(no(sym(stm::inp, n::times_letter)), pass_char(ct::letter))),
               search(end)),
        // Capitals are spelled: "4WD".
        test(scan_from(digits_end, stm::inp),
             greedy(1,
                    seq(field_is(stm::inp, fld::inp::letcase, val::inp_letcase::upper),
                        pass_char(ct::letter))),
             search(x),
             same_place(stm::inp, x, end),
             ignore(spell_out_sequence, digits_end, end),
             succeed()),
        // A lower-case abbreviation is read ("5kg"); other letters are left
        // for the next token.
        action(right_at(digits_end), insert_before(L::process_trailing_letters::sep)),
        test(call(abbr, digits_end, end),
             ignore(process_trailing_period, start, end, &g.null_ptr),
             succeed()),
        action(put(end, digits_end), succeed()));
}
