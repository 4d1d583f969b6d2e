// The derivational suffix strippers written so far: -ation after -ize
// or -ise (its e always restored: organization, organize), and -ize and
// -ise themselves, -ise spelled -ize where American spelling has it. The
// others of the order stand in, failing (stand_ins.cpp).
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/affixes.h>
#include <rules_english/lexicon.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_time.h>

#include "affix_rules.h"
#include "english_literals.h"
#include "morphology_literals.h"

using namespace rk;
using namespace english_affix;

namespace {

namespace C = english::L::strip_clitics;
namespace st = dict_no::set;

}  // namespace

int strip_ation(Rulix_This_Struct *self) {
    namespace A = morphology::L::strip_ation;
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *e = &g.root_end;
    Ptr ss(p), x(p), y(p), t(p);
    Short found(p);
    return p.run(test(ends(e, ss, t, A::ation), set_i(found, 1)),
                 test(is_eq(found, 0), fail()),
                 // After -iz or -is only, and then without the common
                 // step's tests.
                 test(no(seq(alt(ends(ss, x, t, C::letter8), ends(ss, x, t, C::letter4)),
                             ends(x, y, t, C::letter2))),
                      succeed()),
                 action(flag(&g.final_e_mode, 2),
                        call_ignoring(insert_suffix, ss),
                        flag(&g.compound_split_allowed, 0)),
                 test(is_eq(&g.root_in_dict, 0), call_ignoring(strip_ize)),
                 action(succeed()));
}

int strip_ize(Rulix_This_Struct *self) {
    namespace Z = morphology::L::strip_ize;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *e = &g.root_end;
    // mk: the marker of -ise, at the sync left of its s.
    Ptr ss(p), x(p), s(p), t(p), mk(p);
    Short found(p);
    return p.run(
        test(ends(e, x, t, C::letter1),
             alt(seq(ends(x, s, t, C::letter8), set(mk, s)), ends(x, s, t, C::letter4)),
             ends(s, ss, t, C::letter2),
             set_i(found, 1)),
        test(is_eq(found, 0), fail()),
        // Not after a vowel, nor where no vowel is left, nor after u or w
        // (likewise); -ise where it is no -ize word.
        test(vowelBefore(ss), succeed()),
        test(no(seq(
                 scan_left_from(ss, kInp), many(0, 254, letter()), alt(vowel(), lit(C::special)))),
             succeed()),
        test(alt(ends(ss, t, s, C::letter5), ends(ss, t, s, Z::w)), succeed()),
        test(not_null(mk), no(call(ise_to_ize, mk, x)), succeed()),
        test(no(call(strip_suffix, ss)), succeed()),
        test(is_eq(&g.root_in_dict, 0), call_ignoring(strip_nounadj_suffix)),
        action(succeed()));
}

int ise_to_ize(Rulix_This_Struct *self, VarStruct *from_arg, VarStruct *to_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    Ptr from(p, from_arg), to(p, to_arg);
    return p.run(
        test(alt(call(has_lex_prefix, a, e), seq(range(a, e), in_set(st::amer_ise_words, kInp))),
             fail()),
        test(range(from, to), insert(C::letter4), succeed()),
        action(fail()));
}
