// English clock times, North American telephone numbers, social security
// numbers and ZIP codes. The codes are spelled digit by digit (the
// character names choose the reading of 0 by the kind of number), with a
// short pause between their groups.
#include <rules_english/frontend.h>

#include "number_forms.h"

using namespace rk;
using namespace engnum_forms;

namespace {
namespace N = engnum::L::eng_num;
namespace D = engnum::L::eng_date;
namespace L = engnum::L::eng_codes;

// Neither this nor four() looks at what follows, so a caller has to rule out a further digit
// itself, as the no(char_is(ct::digit)) after the last group does.
auto three() {
    return seq(digit(), digit(), digit());
}
auto four() {
    return seq(digit(), digit(), digit(), digit());
}

}  // namespace

// Matches one or two hour digits, the separator and exactly two minute digits, and only then
// rewrites: first the hour, then the minutes, then a marker after them. The separator stays in the
// text, so "14:00" becomes "fourteen:hundred_hours" under General American and "fourteen:o'clock"
// elsewhere. On success end is the place after the minutes, or after the marker if one was
// spelled.
int convert_eng_time(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), h(p), m(p), e(p), z(p), x(p), here(p);
    InOut end(p, b_arg);
    Short twoDigits(p), flag(p), found(p);
    // Only looks ahead and changes no text. It has to accept the same markers as
    // spell_time_marker: one known only here would leave the 00 of "9:00" unread with nothing
    // spelled after it, and one known only there would be cut off by the o'clock reading, which
    // returns first.
    auto marker =
        seq(blanks(0),
            alt(seq(alt(lit(L::a), lit(L::A)), opt(lit(N::PT)), alt(lit(L::TAF), lit(L::TMC))),
                seq(alt(lit(L::p), lit(L::P)), opt(lit(N::PT)), alt(lit(L::TBF), lit(L::TMC)))),
            scan_position(x),
            call(end_of_word, x));
    // found is 0 for no time, 1 for a time whose minutes are still to be read, and 2 for 00 before
    // a marker, where the minutes are left as they stand ("9:00 pm" gives "nine:00"). The
    // hundred-hours test comes before the marker test and returns, so flag wins over a marker.
    // Spelling the marker is the last step and its failure is ignored, since a time may have none.
    return p.run(
        test(scan_from(a, kInp),
             alt(seq(digit(), digit(), set_i(twoDigits, 1)), digit()),
             scan_position(h),
             lit(L::TS),
             scan_position(m),
             digit(),
             digit(),
             scan_position(e),
             no(char_is(ct::digit)),
             set(end, e),
             put_i(found, 1)),
        test(is_eq(found, 0), fail()),
        // The twenty-four-hour clock: 13 to 29, not 10 to 12.
        test(equal(&g.current_dialect, &g.dialect_ga),
             is_eq(twoDigits, 1),
             scan_from(a, kInp),
             alt(lit(N::d2), seq(lit(N::d1), no(alt(lit(L::d0), lit(L::d1), lit(L::d2))))),
             put_i(flag, 1)),
        test(is_eq(twoDigits, 1), call_ignoring(convert_eng_double, a, h)),
        test(is_eq(twoDigits, 0), call_ignoring(eng_char_name, a, h)),
        action(put(&g.number_format, &g.numf_time)),
        test(scan_from(m, kInp),
             lit(N::d00),
             is_eq(flag, 1),
             replace(m, end, L::hundred_hours),
             succeed()),
        test(scan_from(m, kInp), lit(N::d00), scan_from(end, kInp), marker, put_i(found, 2)),
        test(is_eq(found, 1),
             scan_from(m, kInp),
             lit(N::d00),
             replace(m, end, L::o_x27_clock),
             succeed()),
        test(is_eq(found, 1),
             scan_from(m, kInp),
             lit(N::d0_Z1),
             scan_position(z),
             call_ignoring(convert_zero_digit, m, z, end)),
        test(is_eq(found, 1),
             scan_from(m, kInp),
             no(lit(N::d0_Z1)),
             call_ignoring(convert_eng_double, m, end)),
        action(call_ignoring(spell_time_marker, end, end), succeed()));
}

// Finds the marker after a, with or without blanks, and replaces it by its spelled form. A null x
// means that no marker matched, and the call fails before it changes text or end. Category marks
// between a and the marker are dropped last, and end moves behind the marker.
int spell_time_marker(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), ms(p), x(p);
    InOut end(p, b_arg);
    Short pm(p);
    // The marker after a time is spelled ("ten thirty A M"): read as words,
    // am would be the verb.
    return p.run(
        test(scan_from(a, kInp),
             blanks(0),
             scan_position(ms),
             alt(seq(alt(lit(L::a), lit(L::A)), opt(lit(N::PT)), alt(lit(L::TAF), lit(L::TMC))),
                 seq(alt(lit(L::p), lit(L::P)),
                     opt(lit(N::PT)),
                     alt(lit(L::TBF), lit(L::TMC)),
                     put_i(pm, 1))),
             scan_position(x),
             call(end_of_word, x)),
        test(is_null(x), fail()),
        test(is_eq(pm, 0), replace(ms, x, L::AMW)),
        test(is_eq(pm, 1), replace(ms, x, L::PMW)),
        action(call_ignoring(drop_category_marks, a, ms), set(end, x), succeed()));
}

// Under another dialect the test stops at the comparison and nothing succeeds, so the caller gets
// 94 and the digits are left for other readings.
int convert_eng_phone_number(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg);
    InOut end(p, b_arg);
    return p.run(test(equal(&g.current_dialect, &g.dialect_ga),
                      call(convert_US_phone_number, a, end),
                      succeed()));
}

// The whole number is matched before anything is changed, so a refusal leaves text, number format
// and spelling mode as they were. The groups are then read from left to right. For
// "1-800-555-0123" the pauses go in at ld, r2 and x2, three in all; "555-1234" has only the one at
// x2.
int convert_US_phone_number(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), r1(p), r2(p), ld(p), x1(p), x2(p), e(p), here(p);
    InOut end(p, b_arg);
    Short area(p), prefix(p), found(p);
    VarStruct *pause = &g.pause_tiny;
    // r2 is taken before the closing bracket, blank or hyphen in after..., so r1 to r2 holds just
    // the three digits.
    auto code = [&](auto... after) {
        return seq(scan_position(r1), three(), scan_position(r2), after..., set_i(area, 1));
    };
    // "(800) 555-0123", "800 555-0123", "1-800-555-0123", "800-555-0123".
    auto areaCode = alt(seq(lit(L::OB), code(lit(L::CB)), blanks(0)),
                        seq(code(blanks())),
                        seq(opt(lit(L::LD), scan_position(ld), set_i(prefix, 1)), code(lit(D::JM))),
                        seq());
    // The match relies on area being reset when it backs up: in "555-1234" the hyphen form first
    // takes "555-" as an area code, fails after "123", and the empty form then matches. A leftover
    // area of 1 would read a group that is not there. A further digit or hyphen refuses the
    // number, as in "555-12345". Spelling mode 1 is set only for the single_chars calls and has to
    // be put back to 0 before the return.
    return p.run(test(scan_from(a, kInp),
                      areaCode,
                      scan_position(x1),
                      three(),
                      scan_position(x2),
                      lit(D::JM),
                      four(),
                      scan_position(e),
                      no(lit(D::JM)),
                      no(char_is(ct::digit)),
                      call(end_of_word, e),
                      set(end, e),
                      put_i(found, 1)),
                 test(is_eq(found, 0), fail()),
                 action(call_ignoring(drop_category_marks, a, x1),
                        put(&g.number_format, &g.numf_phone),
                        put(&g.spellout_mode, &g.spell_out_mode_1)),
                 test(is_eq(prefix, 1),
                      replace(a, ld, L::PX),
                      call_ignoring(insert_non_phrase_pause, ld, pause)),
                 // An area code of whole hundreds is read as a number ("800").
                 test(is_eq(area, 1),
                      alt(seq(scan_from(r1, kInp),
                              no(lit(L::XA)),
                              pass_token(),
                              lit(N::d00),
                              call_ignoring(convert_eng_hundreds, r1, r2)),
                          call_ignoring(single_chars, r1, r2)),
                      call_ignoring(insert_non_phrase_pause, r2, pause)),
                 action(call_ignoring(single_chars, x1, end),
                        put(&g.spellout_mode, &g.spell_out_mode_0),
                        call_ignoring(insert_non_phrase_pause, x2, pause),
                        succeed()));
}

// Takes three, two and four digits joined by hyphens, and nothing longer. The number format is set
// before single_chars because it chooses the reading of 0, "oh" here. The two pauses, at q1 before
// the 45 and q2 before the 6789 of "123-45-6789", go in after the digits are spelled, so
// single_chars runs over a stretch without pauses in it.
int convert_SSN(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), q1(p), q2(p), e(p);
    InOut end(p, b_arg);
    VarStruct *pause = &g.pause_tiny;
    return p.run(test(scan_from(a, kInp),
                      three(),
                      lit(D::JM),
                      scan_position(q1),
                      digit(),
                      digit(),
                      lit(D::JM),
                      scan_position(q2),
                      four(),
                      scan_position(e),
                      no(lit(D::JM)),
                      no(char_is(ct::digit)),
                      call(end_of_word, e),
                      set(end, e),
                      put(&g.spellout_mode, &g.spell_out_mode_1),
                      put(&g.number_format, &g.numf_ssn),
                      call_ignoring(single_chars, a, end),
                      put(&g.spellout_mode, &g.spell_out_mode_0),
                      call_ignoring(insert_non_phrase_pause, q1, pause),
                      call_ignoring(insert_non_phrase_pause, q2, pause),
                      succeed()));
}

// Starts right after a state abbreviation, whose point, if any, is passed first. Five digits must
// follow after a blank, with an optional hyphen and four more. Success rewrites the digits, so a
// caller that uses this as a test, as is_state_abbr does, should make its other checks first. The
// single pause goes in front of the code, at z, once the digits are spelled.
int process_zip_code(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), x(p), z(p), e(p);
    Out end(p, b_arg);
    // The next token, past blanks and a category mark ("MA `gFu.5_02115").
    return p.run(test(scan_from(a, kInp), lit(N::PT), scan_position(x), set(a, x)),
                 test(scan_from(a, kInp),
                      blanks(),
                      scan_position(z),
                      digit(),
                      four(),
                      opt(lit(D::JM), four()),
                      scan_position(e),
                      no(char_is(ct::digit)),
                      call(end_of_word, e),
                      set(end, e),
                      call_ignoring(drop_category_marks, a, z),
                      put(&g.number_format, &g.numf_zip),
                      call_ignoring(single_chars, z, end),
                      call_ignoring(insert_non_phrase_pause, z, &g.pause_tiny),
                      succeed()));
}
