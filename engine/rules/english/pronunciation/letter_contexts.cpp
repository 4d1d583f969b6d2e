// The letter rules' context tests: whether a phone already stands for the
// current letter, an -le or -re at the root's end, the place of a y
// before u, a strong vowel.
#include <mandarin/engine_instance.h>
#include <rules_english/procedures.h>

#include "letter_rules.h"

using namespace rk;
using english_letters::Span;

int phone_inserted(Rulix_This_Struct *self) {
    Proc p(self, {stm::morph});
    Span s(self);
    Ptr end(p);
    return p.run(test(token_at(s.ls, stm::phone, end), succeed()),
                 action(fail()));
}
