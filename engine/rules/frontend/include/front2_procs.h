// The text front end's token classes for letters, numbers, punctuation and
// symbols, and the rules' user-dictionary look-ups; with the kit pieces
// they share (the phrase-start test, the language tests, calls of later
// families' services). Each procedure takes the instance first and answers
// 0 (success) or 94 (failure).
#ifndef UNIVERSAL_FRONT2_PROCS_H
#define UNIVERSAL_FRONT2_PROCS_H

#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_tokens.h>

#include <utility>

#include <mandarin/dict_numbers.h>
#include <rules_universal/front_procs.h>
#include "rule_support.h"

// Punctuation, ellipsis and parentheses (punctuation.cpp).
int punctuation(Rulix_This_Struct *self, FV *cur, FV *next);
int ellipsis(Rulix_This_Struct *self, FV *cur, FV *next);
int parenthesis(Rulix_This_Struct *self, FV *cur, FV *next);

// Dashes, slashes, quotes, inverted marks and brackets (symbols.cpp).
int hyphen(Rulix_This_Struct *self, FV *cur, FV *next);
int longdash(Rulix_This_Struct *self, FV *cur, FV *next);
int shortdash(Rulix_This_Struct *self, FV *cur, FV *next);
int hyphen_between_nums(Rulix_This_Struct *self, FV *start, FV *pos);
int slash(Rulix_This_Struct *self, FV *cur, FV *next);
int quote_mark(Rulix_This_Struct *self, FV *cur, FV *next);
int span_inverted_punct(Rulix_This_Struct *self, FV *cur, FV *next);
int bracket(Rulix_This_Struct *self, FV *cur, FV *next);

// Letters, abbreviations and acronyms (letters.cpp).
int letter_sequence(Rulix_This_Struct *self, FV *cur, FV *next);
int abbreviation(Rulix_This_Struct *self, FV *cur, FV *next, FV *trail);
int acronym(Rulix_This_Struct *self, FV *cur, FV *next);
int set_letter_name_wordcats(Rulix_This_Struct *self);
int single_letter(Rulix_This_Struct *self, FV *cur, FV *next);
int three_letter_extension(Rulix_This_Struct *self, FV *cur);

// E-mail addresses (addresses.cpp).
int address(Rulix_This_Struct *self, FV *cur);

// Digit strings to number words (number_words.cpp).
int convert_digits_to_words(Rulix_This_Struct *self, FV *start, FV *end);
int convert_digits(Rulix_This_Struct *self, FV *start, FV *end);
int count_digits(Rulix_This_Struct *self, FV *start, FV *end);
int count_eng_digits(Rulix_This_Struct *self, FV *start, FV *end);
int get_number_info(Rulix_This_Struct *self, FV *start, FV *end);
int convert_numbers(Rulix_This_Struct *self, FV *start, FV *end);
int spell_out_large_num(Rulix_This_Struct *self, FV *start, FV *end);
int reset_enum_ptr(Rulix_This_Struct *self, FV *end);
int convert_large_numbers(Rulix_This_Struct *self, FV *start, FV *end);
int insert_single_digit(Rulix_This_Struct *self, FV *start, FV *end);
int convert_1_or_2_digits(Rulix_This_Struct *self, FV *start, FV *end);
int process_trailing_letters(Rulix_This_Struct *self, FV *start, FV *digits_end, FV *end);

// User-dictionary look-ups (user_dict_rules.cpp; user_rootdict and
// internal_dict_lookup, which the English morph analysis calls, in
// rules_universal/front_procs.h).
int insert_userdict_root(Rulix_This_Struct *self, FV *left, FV *right);
int user_dict_error(Rulix_This_Struct *self, FV *left, FV *right, FV *volume);
int isLegalWord(Rulix_This_Struct *self, FV *left, FV *right);
int user_abbr_dict(Rulix_This_Struct *self, FV *left, FV *right);

namespace front2 {

// The set dictionaries these classes read.
constexpr int kPerUnitWords = dict_no::set::eng_per_unit_words;
constexpr int kThreeLetterExtensions = dict_no::set::three_letter_extensions;

// A service of a later family (plugins.h), called with its arguments as a
// rule procedure would be: fails when its entry is empty.
template <int Which, class... A>
int service(Rulix_This_Struct *self, A *...args) {
    return callService(self, Which, {args...});
}

// A step whose result is ignored: the procedure goes on either way.
template <class Fn, class... Args>
auto ignore(Fn fn, Args &&...args) {
    return rk::opt(rk::call(fn, std::forward<Args>(args)...));
}

// The language in force is the one whose code the constant holds.
inline auto lang_is(RuleGlobals &g, VarStruct &code) {
    return rk::equal(&g.current_language, &code);
}

// The statement that makes the procedure fail unless the elements hold
// (what they bind is undone).
template <class... E>
auto require(E... e) {
    return rk::test(rk::no(rk::seq(e...)), rk::fail());
}

// p is at a phrase start: the nearest word sync at or left of it (ws) is
// also a sync of inton_phr.
inline auto at_phrase_start(VarStruct *p, VarStruct *ws) {
    return rk::seq(rk::nearest_left(p, stm::word, ws), rk::member_of(ws, stm::inton_phr));
}

// The inp token right of p has the character type / is one of the codes.
inline auto type_right(VarStruct *p, int type) {
    return rk::seq(rk::scan_from(p, stm::inp), rk::char_is(type));
}
inline auto sym_right(VarStruct *p, std::initializer_list<int> codes) {
    return rk::seq(rk::scan_from(p, stm::inp), rk::sym_in(stm::inp, codes));
}
// The inp token left of p has the type / is one of the codes.
inline auto type_left(VarStruct *p, int type) {
    return rk::seq(rk::scan_left_from(p, stm::inp), rk::char_is(type));
}
inline auto sym_left(VarStruct *p, std::initializer_list<int> codes) {
    return rk::seq(rk::scan_left_from(p, stm::inp), rk::sym_in(stm::inp, codes));
}
// One or more inp tokens of the type, the scan after them.
inline auto run_of(int type) {
    return rk::greedy(1, rk::pass_char(type));
}

}  // namespace front2

#endif
