// Shared phrasing of the timing rules (the Chinese and the English): what stands beside a
// position in the phone stream, the weight and tone of the current
// syllable, and scaling of a duration variable. Compositions of the kit's
// elements; each holds when what its name says is true.
#ifndef RULES_UNIVERSAL_TIMING_KIT_H
#define RULES_UNIVERSAL_TIMING_KIT_H

#include <cmath>

#include <mandarin/engine_instance.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

// What the timing rules use of the duration and intonation passes.
int insert_dur(Rulix_This_Struct *self, VarStruct *dur, VarStruct *from, VarStruct *to,
               VarStruct *kind);
int insert_burst_dur(Rulix_This_Struct *self);
int setdur(Rulix_This_Struct *self, VarStruct *factor, VarStruct *limit);
// setdur's scaling without a frame (nucleus_dur := nucleus_dur * f, bounded).
void scaleNucleusDur(RuleGlobals &g, double f, double limit);
int distribute_nucdur(Rulix_This_Struct *self);
int get_h_dur(Rulix_This_Struct *self, VarStruct *p, VarStruct *q, VarStruct *dur);
int get_pause_trans_dur(Rulix_This_Struct *self, VarStruct *dur);
int set_f0_wind_and_base(Rulix_This_Struct *self);
int f0_step(Rulix_This_Struct *self, VarStruct *count, VarStruct *start, VarStruct *level,
            VarStruct *scale, VarStruct *step);

namespace chitime {

using namespace rk;

constexpr int kPhone = stm::phone;
constexpr int kSyll = stm::syllable;
constexpr int kWord = stm::word;
constexpr int kPhr = stm::inton_phr;
constexpr int kInp = stm::inp;

namespace man = val::phone_manner_of_artic;
namespace cls = val::phone_class;
namespace place = val::phone_place_of_artic;

// The phones right of `at` (rightward, the literal in order) / left of it
// (leftward, nearest first) are the literal; the scan stands after them.
inline auto right_is(VarStruct *at, const Lit &l) {
    return seq(scan_from(at, kPhone), lit(l));
}
inline auto left_is(VarStruct *at, const Lit &l) {
    return seq(scan_left_from(at, kPhone), lit(l));
}
// The next phone from the scan has the field's value (the scan stays).
inline auto phone_is(int field, int value) {
    return field_is(kPhone, field, value);
}
// The phone right / left of `at` has the field's value.
inline auto right_has(VarStruct *at, int field, int value) {
    return seq(scan_from(at, kPhone), phone_is(field, value));
}
inline auto left_has(VarStruct *at, int field, int value) {
    return seq(scan_left_from(at, kPhone), phone_is(field, value));
}
// The scan passes the next phone.
inline auto skip_phone() {
    return pass_token();
}
// A sync of s stands where the scan is (tmp := the scan's sync).
inline auto boundary_here(VarStruct *tmp, int s = kSyll) {
    return seq(scan_position(tmp), in_stream(tmp, s));
}
// A sync of s stands at the position or somewhere right of it.
inline auto boundary_later(VarStruct *tmp, int s = kSyll) {
    return seq(scan_position(tmp), sync_at_or_right(tmp, s, tmp));
}
// What both languages' transition rules read around the transition that
// starts at seg_end: L the phone before it, R the one after it; d the
// duration variable, tmp a scratch pointer. A language's rules add their
// own tests in a struct derived from it.
struct TransitionSides {
    RuleGlobals &g;
    VarStruct *d, *tmp;
    VarStruct *end() const { return &g.seg_end; }
    // d := ms, and the procedure ends.
    auto v(int ms) const { return seq(put_i(d, ms), succeed()); }
    auto L(const Lit &l) const { return left_is(end(), l); }
    auto L_has(int f, int value) const { return left_has(end(), f, value); }
    auto R(const Lit &l) const { return right_is(end(), l); }
    auto R_has(int f, int value) const { return right_has(end(), f, value); }
    // R is the literal: d := ms, and the procedure ends.
    auto R(const Lit &l, int ms) const { return seq(R(l), v(ms)); }
};
// Field `field` of the current syllable's token is v.
inline auto syll_field_is(RuleGlobals &g, int field, int v) {
    return token_field_is(g.chi_syll_token.ptr(), field, v);
}
inline auto weight_is(RuleGlobals &g, int v) {
    return syll_field_is(g, fld::syllable::name, v);
}
inline auto tone_is(RuleGlobals &g, int v) {
    return syll_field_is(g, fld::syllable::tone, v);
}
// v := v * num / den (a double variable).
inline void setDouble(VarStruct &v, double d) {
    v.kind = VK_DOUBLE;
    v.value.d = d;
}
inline auto scale(VarStruct *v, double num, double den = 1.0) {
    return run_on([num, den](VarStruct *d) { setDouble(*d, d->value.d * num / den); }, v);
}
// The word token right of `at` has the field's value.
inline auto word_has(VarStruct *at, int field, int value) {
    return seq(scan_from(at, kWord), field_is(kWord, field, value));
}

}  // namespace chitime

#endif
