// The rule kit over dictionary search: dispatch() on the action matched by
// the last action-dictionary look-up.
#ifndef RULIX_RULEKIT_DICT_H
#define RULIX_RULEKIT_DICT_H

#include <rulix/rulekit_scan.h>
#include <rulix/rulix_dict.h>

namespace rk {

inline auto dispatch() {
    return dispatch(actd_goto);
}

}  // namespace rk

#endif
