// What the action dictionaries share (frontend/char_names.cpp,
// lexicon/dictionaries.cpp): the expansions of a dictionary's plain actions
// by action number, a literal generated from its data file beside its keys,
// and the test that there is text to look up.
#ifndef CHINESE_DICTIONARY_ACTIONS_H
#define CHINESE_DICTIONARY_ACTIONS_H

#include "chidict_actions.h"
#include "chidict_literals.h"
#include "forms_support.h"

namespace cf {

// The expansions of a dictionary's plain actions by action number.
template <int N>
struct ActionLiterals {
    const rk::Lit *at[N];
};
#define CHI_DICT_ENTRY(dict, n) t.at[n] = &chidict::L::dict::A##n;

// Something to look up: a is left of e in inp (a look-up over no text is
// a rule error).
inline auto text(VarStruct *a, VarStruct *e) {
    return rk::seq(rk::not_null(a), rk::not_null(e), rk::left_of(a, e, kInp));
}

}  // namespace cf

#endif
