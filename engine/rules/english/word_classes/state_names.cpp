// State names of one word (Texas) or two (New York): the stretch alone or
// with the word before it (leftward), the word alone or with the word
// after it (rightward, which wants a capital and keeps the word after in
// next1).
#include <mandarin/engine_instance.h>
#include <rules_english/word_classes.h>

#include "word_class_rules.h"

using namespace rk;
using namespace english_word_classes;

int state_name_leftward(Rulix_This_Struct *self, VarStruct *left, VarStruct *right) {
    Proc p(self, {kPhrase});
    Ptr l(p, left), r(p, right), a(p), b(p);
    // The move over the word before is refused at a boundary at its end.
    return p.run(test(member(l, r, st::state_names), succeed()),
                 test(prevWord(l, a, b),
                      no(same_place(kInp, b, l)),
                      member(a, r, st::two_word_states),
                      succeed()));
}

int state_name_rightward(Rulix_This_Struct *self, VarStruct *left, VarStruct *right) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr l(p, left), r(p, right);
    Short found(p);
    VarStruct *a = &g.next1_left, *b = &g.next1_right;
    return p.run(test(no(seq(scan_from(l, kInp),
                             field_is(kInp, fld::inp::letcase, val::inp_letcase::upper))),
                      fail()),
                 test(member(l, r, st::state_names), succeed()),
                 // Neither the word's end nor the next word's start may be a
                 // boundary: the strict start.
                 test(nextWord(r, a, b, true), set_i(found, 1)),
                 test(is_eq(found, 0), fail()),
                 test(same_place(kInp, r, a), fail()),
                 test(member(l, b, st::two_word_states), succeed()));
}
