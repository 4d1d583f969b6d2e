// Deletions that close the gap they leave, and the separator put where
// none is.
#include <mandarin/engine_instance.h>
#include <rulix/rulekit_scan.h>

#include <rules_universal/structure_procs.h>
#include "structure_literals.h"

using namespace rk;

namespace {

// The tokens of s between A and B go; then A leaves s (from the left: the
// token that ended at A ends at B) or B does (from the right: the token
// that began at B begins at A). A range the chart refuses fails and
// changes nothing.
template <int S, bool FromLeft>
int deleteClosing(Rulix_This_Struct *self, SV *a_arg, SV *b_arg) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    return p.run(test(no(equal(a, b)),
                      range(a, b),
                      erase(S),
                      left_at(FromLeft ? a.v() : b.v()),
                      delete_sync(S),
                      succeed()));
}

}  // namespace

int delete_inp_from_left(Rulix_This_Struct *self, SV *a, SV *b) {
    return deleteClosing<stm::inp, true>(self, a, b);
}
int delete_inp_from_right(Rulix_This_Struct *self, SV *a, SV *b) {
    return deleteClosing<stm::inp, false>(self, a, b);
}
int delete_phone_from_left(Rulix_This_Struct *self, SV *a, SV *b) {
    return deleteClosing<stm::phone, true>(self, a, b);
}
int delete_phone_from_right(Rulix_This_Struct *self, SV *a, SV *b) {
    return deleteClosing<stm::phone, false>(self, a, b);
}
int delete_morph_from_left(Rulix_This_Struct *self, SV *a, SV *b) {
    return deleteClosing<stm::morph, true>(self, a, b);
}
int delete_morph_from_right(Rulix_This_Struct *self, SV *a, SV *b) {
    return deleteClosing<stm::morph, false>(self, a, b);
}
int delete_syll_from_left(Rulix_This_Struct *self, SV *a, SV *b) {
    return deleteClosing<stm::syllable, true>(self, a, b);
}
int delete_syll_from_right(Rulix_This_Struct *self, SV *a, SV *b) {
    return deleteClosing<stm::syllable, false>(self, a, b);
}

int insert_space(Rulix_This_Struct *self, SV *p_arg) {
    namespace L = structure::L::insert_space;
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p, p_arg), x(p);
    // Nothing next to a separator, nor before the first character.
    return p.run(test(no(alt(seq(scan_left_from(at, stm::inp), lit(L::sep)),
                             seq(scan_left_from(at, stm::inp), search(x), equal(x, &g.chart_start)),
                             seq(scan_from(at, stm::inp), lit(L::sep)))),
                      left_at(at),
                      insert_after(L::sep)),
                 action(succeed()));
}
