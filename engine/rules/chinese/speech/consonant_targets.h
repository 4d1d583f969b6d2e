// The Chinese consonant target procedures and the elements they share: the
// segment's neighbouring phones, their fields, and the target slots of the
// acoustic pass (engine/rules/speech/segment_values.cpp) the rules fill.
//
// Names: the slots are the acoustic pass's own (seg_F2_start is a
// consonant's F2 onset, con_AV its voicing, fric_AF its frication,
// aspiration_amp the aspiration after it, nasal_flag "no steady AV",
// noise_flag "noise written", voicing_end_time the voicing point); the
// voice is word_klatt (sr, vocal_tract), word_TL its tilt, voice_sex,
// small_head_female, word_B1 .. word_B5 its bandwidths.
#ifndef CHINESE_CONSONANT_TARGETS_H
#define CHINESE_CONSONANT_TARGETS_H

#include <mandarin/engine_instance.h>
#include <rules_chinese/speech.h>
#include <rules_universal/plugins.h>
#include <rules_universal/procedures.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "chinese_literals.h"

// The five place procedures (the consonant hook's target, chi_con_vals, is
// in speech.h).
int chi_labial_vals(Rulix_This_Struct *self);
int chi_dental_vals(Rulix_This_Struct *self);
int chi_retro_vals(Rulix_This_Struct *self);
int chi_pal_vals(Rulix_This_Struct *self);
int chi_velar_vals(Rulix_This_Struct *self);

// One procedure per consonant (stops.cpp, fricatives.cpp, sonorants.cpp).
// The formatter moves one more name a pass in this list: kept as written.
// clang-format off
#define CHI_CONSONANTS(C)                                                                     \
    C(p) C(b) C(t) C(d) C(T) C(D) C(q) C(j) C(k) C(g) C(f) C(v) C(s) C(z) C(S) C(Z) C(x) C(X) \
        C(h) C(m) C(n) C(G) C(l) C(r) C(H) C(y) C(w)
// clang-format on
#define CHI_CONS_DECL(c) int chi_ph_##c(Rulix_This_Struct *self);
CHI_CONSONANTS(CHI_CONS_DECL)
#undef CHI_CONS_DECL

namespace chicons {

using namespace rk;
namespace L = chinese::L::cons;
namespace F = chinese::F::cons;

constexpr int kPhone = stm::phone;
namespace place = val::phone_place_of_artic;
namespace manner = val::phone_manner_of_artic;
namespace backness = val::phone_backness;
namespace cls = val::phone_class;

inline void setDouble(VarStruct &v, double d) {
    v.kind = VK_DOUBLE;
    v.value.d = d;
}
// A time variable's value (the segment times are doubles).
inline double num(const VarStruct &v) {
    return v.kind == VK_DOUBLE ? v.value.d : v.kind == VK_LONG ? v.value.l : v.sval;
}

// The phones around the segment; each leaves the scan in front of the
// phone, so a field test or a literal reads it.
inline auto self_phone(RuleGlobals &g) {
    return scan_from(&g.seg_start, kPhone);
}
inline auto prev(RuleGlobals &g) {
    return scan_left_from(&g.seg_start, kPhone);
}
inline auto prev2(RuleGlobals &g) {  // the phone before the previous one
    return seq(prev(g), pass_token());
}
inline auto next(RuleGlobals &g) {
    return scan_from(&g.seg_end, kPhone);
}
inline auto next2(RuleGlobals &g) {  // the phone after the next
    return seq(next(g), pass_token());
}
inline auto next3(RuleGlobals &g) {
    return seq(next(g), pass_token(), pass_token());
}

// Field tests of the phone in front of the scan.
inline auto at_place(int v) {
    return field_is(kPhone, fld::phone::place_of_artic, v);
}
inline auto at_back(int v) {
    return field_is(kPhone, fld::phone::backness, v);
}
inline auto at_manner(int v) {
    return field_is(kPhone, fld::phone::manner_of_artic, v);
}
inline auto at_class(int v) {
    return field_is(kPhone, fld::phone::class_, v);
}
inline auto son() {
    return field_is(kPhone, fld::phone::sonority, val::phone_sonority::son);
}
inline auto voic() {
    return field_is(kPhone, fld::phone::voicing, val::phone_voicing::voic);
}
inline auto rounded() {
    return field_is(kPhone, fld::phone::rounding, val::phone_rounding::rounded);
}
inline auto asp() {
    return field_is(kPhone, fld::phone::transition, val::phone_transition::asp);
}

// The voice: male (vocal tract 0), female (1), the output rate 8000.
inline auto male(RuleGlobals &g) {
    return token_field_is(&g.word_klatt.var, fld::klatt::vocal_tract, 0);
}
inline auto female(RuleGlobals &g) {
    return token_field_is(&g.word_klatt.var, fld::klatt::vocal_tract, 1);
}
inline auto at_8k(RuleGlobals &g) {
    return token_field_is(&g.word_klatt.var, fld::klatt::sr, 8000);
}

// The boundary tests: from sync p, over syncs without passing a phone, a
// sync of stream s is reached.
inline auto reaches(VarStruct *p, int s) {
    return seq(scan_from(p, kPhone), synch({s}));
}

// Formant n (1 to 5) at the segment's start and end.
inline VarStruct *onset(RuleGlobals &g, int n) {
    VarStruct *const on[] = {
        &g.seg_F1_start, &g.seg_F2_start, &g.seg_F3_start, &g.seg_F4_start, &g.seg_F5_start};
    return on[n - 1];
}
inline VarStruct *offset(RuleGlobals &g, int n) {
    VarStruct *const off[] = {
        &g.seg_F1_end, &g.seg_F2_end, &g.seg_F3_end, &g.seg_F4_end, &g.seg_F5_end};
    return off[n - 1];
}
// fn a/b: onset := a, offset := b.
inline auto fm(RuleGlobals &g, int n, int16_t a, int16_t b) {
    return seq(put_i(onset(g, n), a), put_i(offset(g, n), b));
}
inline auto on(RuleGlobals &g, int n, int16_t a) {
    return put_i(onset(g, n), a);
}
inline auto off(RuleGlobals &g, int n, int16_t b) {
    return put_i(offset(g, n), b);
}
// The segment's own tilt. The sonorant writer takes it only when
// seg_TL_set says it was given; the obstruent writer (nasals and _r are
// ~son) writes seg_TL while that flag is 0.
inline auto tilt(RuleGlobals &g, VarStruct *v, int16_t plus) {
    return seq(run([&g, v, plus] { setShort(g.seg_TL, v->sval + plus); }),
               opt(self_phone(g), son(), put_i(&g.seg_TL_set, 1)));
}

// The nasal values of chi_ph_m, _n, _G: FNZ above FNP, the bandwidths
// scaled from the voice's (truncated).
inline auto scaled(VarStruct *target, VarStruct *from, double factor) {
    return run([=] { setShort(*target, static_cast<int>(from->sval * factor)); });
}
inline auto add(VarStruct *target, int16_t amount) {
    return run([=] { setShort(*target, target->sval + amount); });
}

// The voicing point: AV is written once, at this time.
inline auto voicing_point(RuleGlobals &g, double ms_from_start) {
    return run([&g, ms_from_start] {
        setDouble(g.voicing_end_time, num(g.seg_start_time) + ms_from_start);
    });
}
inline auto voicing_point_mid(RuleGlobals &g) {
    return run([&g] { setDouble(g.voicing_end_time, num(g.seg_start_time) + num(g.seg_dur) / 2); });
}
// The frication as a contour over the segment, which is then not written
// again.
inline auto noise(RuleGlobals &g) {
    return action(call_ignoring(modulate_noise), put_i(&g.noise_flag, 1));
}

// The truncated mean of F's onset and offset at the onset, the offset
// unset, when both are positive.
inline auto mean_onset(RuleGlobals &g, int n) {
    VarStruct *a = onset(g, n), *b = offset(g, n);
    return seq(is_gt(a, 0),
               is_gt(b, 0),
               run([=] { setShort(*a, (a->sval + b->sval) / 2); }),
               put_i(b, -1));
}

}  // namespace chicons

#endif
