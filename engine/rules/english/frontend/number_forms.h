// What the English number, date, money, time, code and fraction readers
// share: the streams and character classes, the front-end procedures they
// call, and a few small patterns over inp.
#ifndef ENGLISH_NUMBER_FORMS_H
#define ENGLISH_NUMBER_FORMS_H

#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/frontend.h>
#include <rules_universal/front_procs.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include <rulix/rulekit_dict.h>

#include "engnum_literals.h"

// Of the number classes (their header brings kit elements of its own).
int convert_digits(Rulix_This_Struct *self, FV *start, FV *end);
int convert_large_numbers(Rulix_This_Struct *self, FV *start, FV *end);

// The category marks between a and b deleted: a reader that reads words
// of more than one group as one number has done what they were for.
int drop_category_marks(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);

namespace engnum_forms {

constexpr int kInp = stm::inp;
namespace ct = val::inp_character_type;

inline auto digit() {
    return rk::pass_char(ct::digit);
}

// The scan stands at p's position; `here` is a scratch pointer.
inline auto at_position(VarStruct *p, VarStruct *here) {
    return rk::seq(rk::scan_position(here), rk::same_position(here, p, kInp));
}

// From..to holds exactly one token of inp.
inline auto one_token(VarStruct *from, VarStruct *to, VarStruct *here) {
    return rk::seq(rk::scan_from(from, kInp), rk::pass_token(), at_position(to, here));
}

// The tokens from..to replaced by a string.
inline auto replace(VarStruct *from, VarStruct *to, const rk::Lit &l) {
    return rk::seq(rk::range(from, to), rk::insert(l));
}

// A string inserted just before p (p stays after it).
inline auto before(VarStruct *p, const rk::Lit &l) {
    return rk::seq(rk::right_at(p), rk::insert_before(l));
}

// A string inserted just after p (p stays before it).
inline auto after(VarStruct *p, const rk::Lit &l) {
    return rk::seq(rk::left_at(p), rk::insert_after(l));
}

// A category mark of the romanizer ("`gFu.4_"), passed.
inline auto category_mark() {
    namespace G = engnum::L::eng_gap;
    return rk::seq(
        rk::lit(G::AN),
        rk::greedy(1, rk::alt(rk::pass_char(ct::letter), digit(), rk::lit(engnum::L::eng_num::PT))),
        rk::lit(G::US));
}

// The blanks between two words of a number (at least `min` of blanks
// and marks).
inline auto blanks(int min = 1) {
    return rk::greedy(
        min,
        rk::alt(
            rk::lit(engnum::L::eng_date::SP), rk::lit(engnum::L::eng_gap::SEP), category_mark()));
}

// The same read leftward, from the mark's end to its backquote (a
// state before its ZIP code: "Boston, `gFu.2_MA").
inline auto category_mark_left() {
    namespace G = engnum::L::eng_gap;
    return rk::seq(
        rk::lit(G::US),
        rk::greedy(1, rk::alt(rk::pass_char(ct::letter), digit(), rk::lit(engnum::L::eng_num::PT))),
        rk::lit(G::BQ));
}
inline auto blanks_left(int min = 1) {
    return rk::greedy(min,
                      rk::alt(rk::lit(engnum::L::eng_date::SP),
                              rk::lit(engnum::L::eng_gap::SEP),
                              category_mark_left()));
}

// One token that is no letter, passed.
inline auto non_letter() {
    return rk::seq(rk::no(rk::char_is(ct::letter)), rk::pass_token());
}

}  // namespace engnum_forms

#endif
