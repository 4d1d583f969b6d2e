// What the Chinese text-form procedures share: the streams, the names of
// the character classes, and the universal procedures they call.
#ifndef CHINESE_FORMS_SUPPORT_H
#define CHINESE_FORMS_SUPPORT_H

#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_chinese/frontend.h>
#include <rules_universal/plugins.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>

#include <rules_universal/front_procs.h>
#include "chiforms_literals.h"

// Of the number classes (their header brings kit elements of its own).
int count_digits(Rulix_This_Struct *self, FV *start, FV *end);
int convert_1_or_2_digits(Rulix_This_Struct *self, FV *start, FV *end);

namespace cf {

constexpr int kInp = stm::inp;
namespace ct = val::inp_character_type;
constexpr int kWord = stm::word;
// The special tokens of Chinese text.
constexpr int kTokDict = dict_no::action::chi_tok_dict;

// The scan stands at p's position (at_end also holds where nothing
// follows: a number's last digits before the text's end); here a scratch
// pointer.
inline auto at_position(VarStruct *p, VarStruct *here) {
    return rk::seq(rk::scan_position(here), rk::same_position(here, p, stm::inp));
}

}  // namespace cf

#endif
