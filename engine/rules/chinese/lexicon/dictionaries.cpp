// The Chinese action dictionaries: character names, abbreviations, special
// tokens and the words the syllable builder replaces. Each looks the text
// between its two positions up, jumps to the entry's action and puts the
// action's pinyin in its place. Plain actions insert their expansion, a
// literal generated from the dictionary's data file beside its keys
// (data/rules/dictionaries/chinese/chi_*.tsv); the others choose by context here.
#include <utility>

#include <mandarin/dict_numbers.h>
#include <rulix/rulekit_actlit.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "chidict_actions.h"
#include "chidict_literals.h"
#include "forms_support.h"

using namespace rk;
using namespace cf;

namespace {

namespace CN = chiforms::L::char_name;
namespace A = chidict::L;

constexpr int kAbbrDict = dict_no::action::chi_abbr, kCharNameDict = dict_no::action::chi_char_name,
              kWordsDict = dict_no::action::chi_words;

// The digit's place in its group of four, counted from the right (1 units
// to 4 thousands), from the count of digits from it to the number's end.
auto placeInGroup(VarStruct *n) {
    return run([n] {
        if (n->sval > 0) n->sval = static_cast<int16_t>((n->sval - 1) % 4 + 1);
    });
}

// The expansions of a dictionary's plain actions by action number.
template <int N>
struct ActionLiterals {
    const Lit *at[N];
};
#define CHI_DICT_ENTRY(dict, n) t.at[n] = &A::dict::A##n;
#define CHI_CHAR_NAME_ENTRY(n) CHI_DICT_ENTRY(chi_char_name, n)
#define CHI_TOK_DICT_ENTRY(n) CHI_DICT_ENTRY(chi_tok_dict, n)
#define CHI_WORDS_ENTRY(n) CHI_DICT_ENTRY(chi_words, n)
constexpr ActionLiterals<CHI_CHAR_NAME_ACTIONS> charNames() {
    ActionLiterals<CHI_CHAR_NAME_ACTIONS> t{};
    CHI_CHAR_NAME_PLAIN(CHI_CHAR_NAME_ENTRY)
    return t;
}
constexpr ActionLiterals<CHI_TOK_DICT_ACTIONS> tokens() {
    ActionLiterals<CHI_TOK_DICT_ACTIONS> t{};
    CHI_TOK_DICT_PLAIN(CHI_TOK_DICT_ENTRY)
    return t;
}
constexpr ActionLiterals<CHI_WORDS_ACTIONS> words() {
    ActionLiterals<CHI_WORDS_ACTIONS> t{};
    CHI_WORDS_PLAIN(CHI_WORDS_ENTRY)
    return t;
}
#define CHI_ABBR_ENTRY(n) CHI_DICT_ENTRY(chi_abbr, n)
constexpr ActionLiterals<CHI_ABBR_ACTIONS> abbreviations(bool title, bool state) {
    ActionLiterals<CHI_ABBR_ACTIONS> t{};
    if (title) {
        CHI_ABBR_TITLE(CHI_ABBR_ENTRY)
    } else if (state) {
        CHI_ABBR_STATE(CHI_ABBR_ENTRY)
    } else {
        CHI_ABBR_PLAIN(CHI_ABBR_ENTRY)
    }
    return t;
}
#undef CHI_ABBR_ENTRY
#undef CHI_DICT_ENTRY
#undef CHI_CHAR_NAME_ENTRY
#undef CHI_TOK_DICT_ENTRY
#undef CHI_WORDS_ENTRY
constexpr auto kCharNames = charNames();
constexpr auto kTokens = tokens();
constexpr auto kWords = words();
constexpr auto kAbbrPlain = abbreviations(false, false);
constexpr auto kAbbrTitles = abbreviations(true, false);
constexpr auto kAbbrStates = abbreviations(false, true);

// Something to look up: a is left of e in inp (a look-up over no text is
// a rule error).
auto text(VarStruct *a, VarStruct *e) {
    return seq(not_null(a), not_null(e), left_of(a, e, kInp));
}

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
              action(alt(seq(before(opt(lit(CN::C2)), char_is(ct::digit)), close()),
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
                  step(seq(is_eq(count, 1), is_gt(caller, 4)), CN::D2_2),
                  step(is_eq(count, 3), CN::D2_3),
                  step(seq(is_eq(count, 4),
                           not_equal(type, &g.numf_date),
                           not_equal(type, &g.numf_year)),
                       CN::D2_4),
                  step(seq(), CN::D2_5))),
        action(fail()));
}

int chi_tok_dict(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), e(p, p_arg);
    return p.run(test(alt(text(a, e), fail()),
                      range(a, e),
                      alt(in_actions(kTokDict), fail()),
                      alt(seq(range(a, e), insert_action_literal(kTokens.at)), fail()),
                      succeed()));
}

int chi_words(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), e(p, p_arg);
    // The replacement's words are Chinese.
    return p.run(test(alt(text(a, e), fail()),
                      range(a, e),
                      alt(in_actions(kWordsDict), fail()),
                      alt(seq(range(a, e), insert_action_literal(kWords.at)), fail()),
                      range(a, e),
                      opt(mark(kWord, fld::word::forgn, val::word_forgn::not_yes)),
                      succeed()));
}

int chi_abbr(Rulix_This_Struct *self, CV *a_arg, CV *p_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, a_arg);
    InOut e(p, p_arg);
    Short upper(p);
    namespace B = chiforms::L::abbr;
    VarStruct *kind = &g.abbr_type;
    auto expand = [&](auto lit) { return alt(seq(range(a, e), lit), fail()); };
    // A capital opening the abbreviation opens its expansion; a state's
    // postal code may have its ZIP code after it.
    auto close = [&] {
        return seq(call_ignoring(mark_uppercase, a, upper),
                   opt(equal(kind, &g.abbr_state), call_ignoring(process_amer_zip_code, e, e)),
                   succeed());
    };
    auto table = [&](const auto &t) {
        return seq(has_action_literal(t.at), expand(insert_action_literal(t.at)));
    };
    return p.run(test(alt(text(a, e), fail()), range(a, e), alt(in_actions(kAbbrDict), fail())),
                 test(scan_from(a, kInp),
                      field_is(kInp, fld::inp::letcase, val::inp_letcase::upper),
                      put_i(upper, 1)),
                 test(table(kAbbrPlain), close()),
                 test(table(kAbbrTitles), put(kind, &g.abbr_title), close()),
                 test(table(kAbbrStates), put(kind, &g.abbr_state), close()),
                 dispatch(),
                 label(1,
                       action(alt(equal(&g.prev_token_kind, &g.tok_slash), fail()),
                              expand(insert(B::per_second)),
                              close())),
                 label(2,
                       action(alt(seq(scan_from(e, kInp),
                                      opt(lit(B::C1)),
                                      greedy(1, lit(B::C2)),
                                      field_is(kInp, fld::inp::letcase, val::inp_letcase::upper),
                                      expand(insert(B::saint)),
                                      put(kind, &g.abbr_title)),
                                  expand(insert(B::street))),
                              close())),
                 action(fail()));
}
