// Helpers of the phrasing rules.
#ifndef UNIVERSAL_PHRASING_SUPPORT_H
#define UNIVERSAL_PHRASING_SUPPORT_H

#include <rulix/rulekit_place.h>

#include "rule_support.h"

namespace univ {

// A field of the phrase being built := a number (direct).
inline auto phr_field(Rulix_This_Struct *self, int field, int32_t value) {
    return rk::put_var_field(G(self).cur_phrase_token.ptr(), stm::inton_phr, field, value);
}

}  // namespace univ

#endif
