// The stress patterns of the closed-class dictionary's entries of two
// syllables or more, which the lexical stress reads; the entries' fields
// and phones are the word classes' (word_classes/word_class_dictionaries.cpp).
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rulix/rulekit_actlit.h>
#include <rulix/rulekit_dict.h>

#include "word_classes.h"

using namespace rk;

namespace {

constexpr int kActions = ENG_GRAMM_CAT_DICT_ACTIONS;

// The stress pattern of an entry of two syllables or more (CMU's digits).
struct Patterns {
    int32_t pattern[kActions];
};
constexpr Patterns patterns() {
    Patterns t{};
#define ENG_PATTERN(n, digits) t.pattern[n] = digits;
    ENG_GRAMM_CAT_DICT_PATTERNS(ENG_PATTERN)
#undef ENG_PATTERN
    return t;
}
constexpr Patterns kPatterns = patterns();

}  // namespace

int eng_gramm_cat_pattern(Rulix_This_Struct *self, VarStruct *left, VarStruct *right) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr l(p, left), r(p, right);
    return p.run(test(range(l, r),
                      in_actions(dict_no::action::eng_gramm_cat_dict),
                      put_action_number(kPatterns.pattern, &g.dict_stress_pattern),
                      succeed()));
}
