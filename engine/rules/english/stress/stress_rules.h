// What the root-stress rules read: the root's letters from its end
// (leftward, a literal read as spelled) and from its start, its syllables
// (the last vowel syllable, the first one), and the two stores: through
// insert_stressval (demoted while root_stress_demoted is 1) and direct.
// Private to the pronunciation rules.
#ifndef ENGLISH_STRESS_STRESS_RULES_H
#define ENGLISH_STRESS_STRESS_RULES_H

#include <mandarin/engine_instance.h>
#include <rules_english/stress.h>
#include <rules_universal/structure_procs.h>

#include "letter_rules.h"

namespace english_stress {

constexpr int kInp = stm::inp, kPhone = stm::phone, kMorph = stm::morph, kSyll = stm::syllable,
              kWord = stm::word;
using english_letters::any_of;
using english_letters::consonant;
using english_letters::consonant_but;
using english_letters::doubled_consonant;
using english_letters::letter;
using english_letters::non_vowel;
using english_letters::vowel;

// The root's letters read leftward from its end: the ending's parts in
// the order given, the one nearest the end first.
template <class... E>
auto ending(RuleGlobals &g, E &&...parts) {
    return rk::seq(rk::scan_left_from(&g.root_end, kInp), parts...);
}
// The root's letters read rightward from its start.
template <class... E>
auto beginning(RuleGlobals &g, E &&...parts) {
    return rk::seq(rk::scan_from(&g.root_start, kInp), parts...);
}
// Literals along a leftward scan, as spelled.
template <class... L>
auto back_any(const L &...ls) {
    return rk::alt(rk::lit_back(ls)...);
}
// A consonant letter and the same letter again along the scan, either way,
// passed (a and b are two of the caller's locals; their letters compared
// as variables).
template <class V>
auto doubled_letter(V &a, V &b) {
    return rk::seq(rk::field_is(kInp, fld::inp::letter_type, val::inp_letter_type::con),
                   rk::read_field(kInp, fld::inp::name, a),
                   rk::pass_token(),
                   rk::read_field(kInp, fld::inp::name, b),
                   rk::equal(a, b),
                   rk::pass_token());
}
// The letters between two syncs are a member of set n.
inline auto in_set_between(VarStruct *a, VarStruct *b, int n) {
    return rk::seq(rk::range(a, b), rk::in_set(n, kInp));
}
inline auto root_in(RuleGlobals &g, int n) {
    return in_set_between(&g.root_start, &g.root_end, n);
}
// The next syllable token's value (the scan stays).
inline auto syllable_is(int v) {
    return rk::field_is(kSyll, fld::syllable::name, v);
}
// The root's last vowel syllable (s, e), given back only when it lies in
// the root: for a root without a vowel the search reaches a word before.
int root_last_syllable(Rulix_This_Struct *self, VarStruct *s, VarStruct *e);
inline auto last_syllable(RuleGlobals &, VarStruct *s, VarStruct *e) {
    return rk::call(root_last_syllable, s, e);
}
// e := the right sync of the syllable that begins at s.
inline auto syllable_end(VarStruct *s, VarStruct *e) {
    return rk::seq(rk::scan_from(s, kSyll), rk::pass_token(), rk::scan_position(e));
}
// s := the left sync of the syllable that ends at e.
inline auto syllable_start(VarStruct *e, VarStruct *s) {
    return rk::seq(rk::scan_left_from(e, kSyll), rk::pass_token(), rk::scan_position(s));
}
// The stores; their answers are not tested.
inline auto store(VarStruct *a, VarStruct *b, VarStruct *v) {
    return rk::call_ignoring(insert_stressval, a, b, v);
}
inline auto store_direct(VarStruct *a, VarStruct *b, VarStruct *v) {
    return rk::call_ignoring(insert_stress, a, b, v);
}

}  // namespace english_stress

#endif
