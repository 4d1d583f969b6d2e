// The rule kit over dictionary search: look-ups between the registers as
// named elements, and dispatch() on the action matched by the last
// action-dictionary look-up.
#ifndef RULIX_RULEKIT_DICT_H
#define RULIX_RULEKIT_DICT_H

#include <rulix/rulekit_scan.h>
#include <rulix/rulix_dict.h>

namespace rk {

// The tokens of s between the registers are a word of set dictionary n.
inline auto in_set(int n, int s) {
    return T(setd_lookup, static_cast<int16_t>(s), n);
}

// The tokens between the registers are a key of action dictionary n: its
// action becomes the one dispatch() runs, and the optional pointers take
// the positions the entry names.
inline auto in_actions(int n, VarStruct *first = nullptr, VarStruct *second = nullptr) {
    return T(actd_lookup, n, first, second);
}

inline auto dispatch() {
    return dispatch(actd_goto);
}

}  // namespace rk

#endif
