// The names the nucleus rules (start value and durations) read phones and
// words by.
#ifndef RULES_CHINESE_NUCLEUS_NAMES_H
#define RULES_CHINESE_NUCLEUS_NAMES_H

#include "timing.h"

namespace chinuc {

namespace L = chinese::L::durs;
namespace mn = val::phone_manner_of_artic;
namespace tr = val::phone_transition;
namespace cat = val::word_category;
constexpr int kManner = fld::phone::manner_of_artic, kClass = fld::phone::class_,
              kTrans = fld::phone::transition;

}  // namespace chinuc

#endif
