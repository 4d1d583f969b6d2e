// The acoustic passes: the acoustic value driver with pauses and silence,
// the segment values, the value writers, the track filters and voice
// adjustments, and the hand-off to the synthesizer. Each takes the
// instance first and answers 0 (success) or 94 (failure).
#ifndef UNIVERSAL_SPEECH_PASSES2_H
#define UNIVERSAL_SPEECH_PASSES2_H

#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_time.h>

#include "speech_passes.h"

// Acoustic value driver, pauses and silence.
int generate_acoustic_vals(Rulix_This_Struct *self);
int set_phone_offset_vals(Rulix_This_Struct *self);
int init_syll_acoustic_vars(Rulix_This_Struct *self);
int insert_syll_level_vals(Rulix_This_Struct *self);
int assign_acoustic_vals(Rulix_This_Struct *self);
int handle_pause(Rulix_This_Struct *self, V *p);
int define_all_params_for_silence(Rulix_This_Struct *self, V *from, V *to, V *start, V *end);
int word_initial_h(Rulix_This_Struct *self);

// Segment values.
int set_seg_default_acoustic_vals(Rulix_This_Struct *self);
int doF(Rulix_This_Struct *self, V *track, V *s, V *e);
int do_FTZ_FTP(Rulix_This_Struct *self);
int do_son_amps(Rulix_This_Struct *self);
int do_glot_onset(Rulix_This_Struct *self);
int do_non_son_amps(Rulix_This_Struct *self);
int do_pt_voicing(Rulix_This_Struct *self);
int do_fric_amps(Rulix_This_Struct *self, V *a1, V *a2, V *a3, V *a4, V *a5, V *ab, V *af, V *t1,
                 V *t2, V *p1, V *p2);
int do_release(Rulix_This_Struct *self);
int final_voiced_release(Rulix_This_Struct *self, V *av, V *ah);
int do_voice_bar(Rulix_This_Struct *self);

// Value insertion.
int add_filtered_val(Rulix_This_Struct *self, V *track, V *value, V *start, V *end, V *from, V *to);
int doAV(Rulix_This_Struct *self, V *value, V *t1, V *t2, V *p1, V *p2);
int doAF(Rulix_This_Struct *self, V *value, V *t1, V *t2, V *p1, V *p2);
int doFNP(Rulix_This_Struct *self, V *value, V *t1, V *t2, V *p1, V *p2);
int doFNZ(Rulix_This_Struct *self, V *value, V *t1, V *t2, V *p1, V *p2);
int insert_acoustic_vals(Rulix_This_Struct *self);
int modulate_noise(Rulix_This_Struct *self);
int modulate_nas_AV(Rulix_This_Struct *self);
int extend_vals(Rulix_This_Struct *self);

// Track filters and voice adjustments.
int run_filters(Rulix_This_Struct *self, V *track, V *value);
int size_filter(Rulix_This_Struct *self, V *track, V *value);
int filter_by_range(Rulix_This_Struct *self, V *track, V *value);
int eightkHz_filter(Rulix_This_Struct *self, V *track, V *value);
int set_word_default_acoustic_vals(Rulix_This_Struct *self);
int adjust_AH_AF_for_TLv_w(Rulix_This_Struct *self);
int nasalize_vow(Rulix_This_Struct *self);
int adjust_AV_for_fem_voice(Rulix_This_Struct *self);

// Synthesis hand-off.
int set_klattparms(Rulix_This_Struct *self);
int set_num_formants(Rulix_This_Struct *self);
int synthesizeRange(Rulix_This_Struct *self, V *code, V *from, V *to, V *start, V *end, V *hold);
int callInternalSynthesizer(Rulix_This_Struct *self, V *code, V *from, V *to, V *start, V *end,
                            V *hold);
int print_F_trans(Rulix_This_Struct *self, V *value);
int print_streamarrays_from_rulix(Rulix_This_Struct *self);

namespace univ {

// A constant operand of a procedure call (a short or a double).
class Num : public rk::Var {
public:
    explicit Num(int v) {
        m_var.kind = VK_SHORT;
        m_var.sval = static_cast<int16_t>(v);
    }
    explicit Num(double d) {
        m_var.kind = VK_DOUBLE;
        m_var.value.d = d;
    }
};

// A field of a token variable (the klatt token of the word, a phone saved
// by a scan).
inline int32_t tokenField(VarStruct &tv, int s, int f) {
    return rulixGetField(s, f, rxTokenVarArea(&tv));
}
inline int32_t klattField(RuleGlobals &g, int f) {
    return tokenField(g.word_klatt.var, stm::klatt, f);
}
inline int16_t sv(const VarStruct &v) {
    return v.sval;
}
inline double dv(const VarStruct &v) {
    return numberOf(v);
}
// A 16-bit result of the passes' arithmetic (truncated toward zero).
inline int16_t to16(double d) {
    return rulixDoubleToShort(d);
}

// The writers below hold every time: a refused value is dropped. They make
// no frame of their own (they touch no chart and no register, scan or
// comparison result of the caller), so they cost a call, not a procedure.
//
// A track stretch [t1, t2] (a point when the times are equal in whole ms):
// what addStreamArraySsVal writes.
int writeStretch(Rulix_This_Struct *self, V *track, V *value, V *start, V *end);
// value := the value through the voice's track filters (as a short):
// what run_filters does.
int filterValue(Rulix_This_Struct *self, V *track, V *value);
// The value, as a short through the filters, over [start, end]: what
// add_filtered_val writes.
int writeFiltered(Rulix_This_Struct *self, V *track, V *value, V *start, V *end);

// A formant's targets from its onset s and offset e (-1: none), through the
// filters: what doF writes (one averaged target in a segment under 16 ms).
int writeFormant(Rulix_This_Struct *self, V *track, V *s, V *e);

// Voicing over [t1, t2], or one point at t1 once the segment set its
// voicing point; none in a fully breathy voice: what doAV writes.
int writeVoicing(Rulix_This_Struct *self, V *value, V *t1, V *t2, V *p1);
// Frication over [t1, t2], or one point at the segment's end when both
// positions stand there: what doAF writes.
int writeFrication(Rulix_This_Struct *self, V *value, V *t1, V *t2, V *p1, V *p2);
// The frication amplitudes A1F to A5F, AB and AF over [t1, t2]: what
// do_fric_amps writes.
int writeFricationAmps(Rulix_This_Struct *self, V *a1, V *a2, V *a3, V *a4, V *a5, V *ab, V *af,
                       V *t1, V *t2, V *p1, V *p2);

template <class... A>
auto voicing_ss(A &&...args) {
    static_assert(sizeof...(A) == 4, "value, t1, t2, p1");
    return rk::T(writeVoicing, args...);
}
template <class... A>
auto frication_ss(A &&...args) {
    static_assert(sizeof...(A) == 5, "value, t1, t2, p1, p2");
    return rk::T(writeFrication, args...);
}
template <class... A>
auto frication_amps_ss(A &&...args) {
    static_assert(sizeof...(A) == 11, "a1 .. a5, ab, af, t1, t2, p1, p2");
    return rk::T(writeFricationAmps, args...);
}
template <class A, class B, class C>
auto formant_ss(A &&track, B &&s, C &&e) {
    return rk::T(writeFormant, track, s, e);
}
template <class A, class B, class C, class D>
auto track_ss(A &&track, B &&value, C &&t1, D &&t2) {
    return rk::T(writeStretch, track, value, t1, t2);
}
template <class A, class B, class C, class D>
auto filtered_ss(A &&track, B &&value, C &&t1, D &&t2) {
    return rk::T(writeFiltered, track, value, t1, t2);
}

}  // namespace univ

#endif
