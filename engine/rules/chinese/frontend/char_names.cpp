// The Chinese character names: the name of a sign, a digit or a letter
// between two positions, looked up in the character-name dictionary
// (data/rules/dictionaries/chinese/chi_char_name.tsv). A plain action
// inserts its expansion; the others choose by context here: a comma as a
// group mark, a sign as an operator before a number, the digits 1 and 2 by
// their place in a number. The number readers speak with it.
#include <utility>

#include <rulix/rulekit_actlit.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "dictionary_actions.h"

using namespace rk;
using namespace cf;

namespace {

namespace CN = chiforms::L::char_name;

constexpr int kCharNameDict = dict_no::action::chi_char_name;

// The digit's place in its group of four, counted from the right (1 units
// to 4 thousands), from the count of digits from it to the number's end.
auto placeInGroup(VarStruct *n) {
    return run([n] {
        if (n->sval > 0) n->sval = static_cast<int16_t>((n->sval - 1) % 4 + 1);
    });
}

#define CHI_CHAR_NAME_ENTRY(n) CHI_DICT_ENTRY(chi_char_name, n)
constexpr ActionLiterals<CHI_CHAR_NAME_ACTIONS> charNames() {
    ActionLiterals<CHI_CHAR_NAME_ACTIONS> t{};
    CHI_CHAR_NAME_PLAIN(CHI_CHAR_NAME_ENTRY)
    return t;
}
#undef CHI_CHAR_NAME_ENTRY
constexpr auto kCharNames = charNames();

// One step of a choice by place: its condition and its name.
template <class C>
std::pair<C, const Lit *> step(C cond, const Lit &name) {
    return {cond, &name};
}

}  // namespace

int chi_char_name(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg), e(p, p_arg), t(p);
    Short isDigit(p), caller(p, &g.digit_count);
    VarStruct *word = g.word_vals.ptr(), *count = &g.digit_count, *type = &g.number_format;
    auto ct = [](int v) { return char_is(v); };
    namespace T = val::inp_character_type;
    namespace C = val::word_category;
    // The name between the positions; a refused insertion fails.
    auto name = [&](const Lit &l) { return alt(seq(range(a, e), insert(l)), fail()); };
    // Unless the word before is one that takes no separator, a sign's name
    // stands apart from what precedes it.
    auto close = [&] {
        return seq(opt(is_eq(isDigit, 0),
                       no(seq(scan_left_from(a, kInp), lit(CN::no_space))),
                       call_ignoring(insert_space, a)),
                   succeed());
    };
    auto after = [&](auto... es) { return seq(scan_from(e, kInp), es...); };
    auto before = [&](auto... es) { return seq(scan_left_from(a, kInp), es...); };
    auto mathFollows = [&] { return call(is_math_exp, e); };
    auto dash = [&] { return equal(type, &g.numf_char_name); };
    // The digits 1 and 2 by their place; digit_count is the caller's again
    // on every way out.
    auto byPlace = [&](auto... steps) {
        return action(set(t, a),
                      call_ignoring(count_digits, a, t),
                      placeInGroup(count),
                      alt(seq(steps.first, put(count, caller), name(*steps.second))...),
                      close());
    };
    return p.run(
        test(alt(text(a, e), fail()),
             range(a, e),
             alt(in_actions(kCharNameDict), fail()),
             // Spelled out, only digits, letters and fractions have names.
             opt(is_eq(&g.spellout_mode, 1),
                 scan_from(a, kInp),
                 alt(ct(T::digit), ct(T::letter), ct(T::fraction), fail())),
             // Only for a foreign word or a number-like one.
             alt(token_field_is(word, fld::word::forgn, val::word_forgn::yes),
                 token_field_is(word, fld::word::category, C::numb),
                 token_field_is(word, fld::word::category, C::undet),
                 token_field_is(word, fld::word::category, C::undef),
                 fail()),
             opt(scan_from(a, kInp), ct(T::digit), put_i(isDigit, 1))),
        // A plain action: its name.
        test(has_action_literal(kCharNames.at),
             alt(seq(range(a, e), insert_action_literal(kCharNames.at)), fail()),
             close()),
        dispatch(),
        // A comma right after a digit (a blank between at most) is a
        // group mark.
        label(1,
              action(alt(seq(before(opt(lit(CN::empty)), char_is(ct::digit)), close()),
                         seq(name(CN::comma), close())))),
        label(9, action(alt(seq(mathFollows(), name(CN::times)), name(CN::star)), close())),
        label(13,
              action(alt(seq(mathFollows(), name(CN::minus)),
                         seq(equal(&g.hyphen_number_reading, &g.hyph_code_1), name(CN::to)),
                         seq(equal(&g.hyphen_number_reading, &g.hyph_code_3),
                             call_ignoring(callServiceProc<svc::insert_non_phrase_pause, CV, CV>,
                                           a,
                                           &g.pause_tiny)),
                         seq(after(char_is(ct::digit)), name(CN::negative)),
                         name(CN::hyphen)),
                     close())),
        label(23, action(alt(seq(dash(), name(CN::group_mark)), name(CN::apostrophe)), close())),
        label(26,
              action(alt(seq(after(field_is(
                                 kInp, fld::inp::letter_type, val::inp_letter_type::acute_acc)),
                             name(CN::power_short)),
                         name(CN::power)),
                     close())),
        label(28, action(alt(seq(dash(), name(CN::bracket)), name(CN::open_bracket)), close())),
        label(29,
              action(alt(seq(dash(), name(CN::bracket_short)), name(CN::close_bracket)), close())),
        label(
            30,
            action(alt(seq(before(char_is(ct::digit)), after(char_is(ct::digit)), name(CN::point)),
                       name(CN::stop)),
                   close())),
        // The time reader took a colon between digits that make a time;
        // one left between a number (read already: its digits are words)
        // and digits is a ratio or a score.
        label(64,
              action(alt(seq(equal(&g.prev_token_kind, &g.tok_number),
                             after(char_is(ct::digit)),
                             name(CN::ratio)),
                         name(CN::colon)),
                     close())),
        // A tilde after a number (read already) and before another is "to".
        label(84,
              action(alt(seq(equal(&g.prev_token_kind, &g.tok_number),
                             after(greedy(0, lit(CN::empty)),
                                   opt(lit(CN::mark),
                                       greedy(0, seq(no(lit(CN::mark_end)), pass_token())),
                                       lit(CN::mark_end)),
                                   char_is(ct::digit)),
                             name(CN::to)),
                         name(CN::tilde)),
                     close())),
        label(32, action(alt(seq(mathFollows(), name(CN::plus)), name(CN::plus_sign)), close())),
        label(33,
              byPlace(step(alt(before(char_is(ct::digit)),
                               equal(type, &g.numf_phone),
                               equal(type, &g.numf_digits)),
                           CN::D1_1),
                      step(seq(is_eq(count, 1), after(char_is(ct::digit))), CN::D1_2),
                      step(is_eq(count, 3), CN::D1_3),
                      step(seq(is_eq(count, 4), not_equal(type, &g.numf_year)), CN::D1_4),
                      step(seq(), CN::D1_5))),
        label(34,
              byPlace(
                  step(alt(before(char_is(ct::digit)),
                           equal(type, &g.numf_phone),
                           equal(type, &g.numf_digits)),
                       CN::D2_1),
                  // A one-digit hour: Mandarin says liang3 dian3,
                  // never er4 dian3 (a step of our own).
                  step(seq(equal(type, &g.numf_time), no(after(char_is(ct::digit)))), CN::D2_hour),
                  step(seq(is_eq(count, 1),
                           no(after(char_is(ct::digit))),
                           after(greedy(0, lit(CN::empty)),
                                 alt(lit(CN::measure_q), lit(CN::measure_nc))),
                           no(before(greedy(0, lit(CN::empty)), lit(CN::ordinal)))),
                       CN::D2_measure),
                  step(seq(is_eq(count, 1), is_gt(caller, 4)), CN::D2_2),
                  step(is_eq(count, 3), CN::D2_3),
                  step(seq(is_eq(count, 4),
                           not_equal(type, &g.numf_date),
                           not_equal(type, &g.numf_year)),
                       CN::D2_4),
                  step(seq(), CN::D2_5))),
        action(fail()));
}
