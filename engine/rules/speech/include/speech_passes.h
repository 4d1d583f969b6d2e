// The duration and intonation passes and the two track writers: rule
// procedures the speech module and the language rules call. Each takes the
// instance first and answers 0 (success) or 94 (failure).
#ifndef UNIVERSAL_SPEECH_PASSES_H
#define UNIVERSAL_SPEECH_PASSES_H

#include <cstdint>

#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_time.h>

#include "rule_support.h"

// Track writers.
int addStreamArrayPtVal(Rulix_This_Struct *self, V *track, V *value, V *time, V *code, V *sync);
int addStreamArraySsVal(Rulix_This_Struct *self, V *track, V *value, V *start, V *end);

// Durations.
int generate_durations(Rulix_This_Struct *self);
int insert_transitions(Rulix_This_Struct *self);
int get_h_dur(Rulix_This_Struct *self, V *p, V *q, V *dur);
int get_pause_trans_dur(Rulix_This_Struct *self, V *dur);
int insert_dur(Rulix_This_Struct *self, V *dur, V *from, V *to, V *kind);
int insert_burst_dur(Rulix_This_Struct *self);
int apply_speed_anno(Rulix_This_Struct *self, V *dur, V *p);
int stretch_focus(Rulix_This_Struct *self, V *dur);
int insert_pause_durs(Rulix_This_Struct *self);
int delete_voice_change_pause(Rulix_This_Struct *self, V *from, V *to);
int find_acoustic_nuc(Rulix_This_Struct *self);
int scale_word_final_trans(Rulix_This_Struct *self);
int assign_phone_durs(Rulix_This_Struct *self);
int distribute_nucdur(Rulix_This_Struct *self);
int setdur(Rulix_This_Struct *self, V *factor, V *limit);
// nucleus_dur := nucleus_dur * f, no shorter than the limit where f
// shortens it, no longer where f lengthens it (the Chinese nucleus
// adjusters among them):
// setdur's scaling without a frame.
void scaleNucleusDur(RuleGlobals &g, double f, double limit);
int apply_min_durs(Rulix_This_Struct *self, V *from, V *to);
int set_syll_offset_vals(Rulix_This_Struct *self);
int set_end_of_pause_trans(Rulix_This_Struct *self, V *p, V *end);
int past_silent_words(Rulix_This_Struct *self, V *p);

// Intonation.
int generate_intonation(Rulix_This_Struct *self);
int set_f0_wind_and_base(Rulix_This_Struct *self);
int f0_step(Rulix_This_Struct *self, V *count, V *start, V *level, V *scale, V *step);
int init_voice_vars(Rulix_This_Struct *self);
int insert_f0(Rulix_This_Struct *self, V *p, V *pos, V *level);
int set_f0_range_ptrs(Rulix_This_Struct *self, V *p, V *L, V *R, V *n);
int valid_f0_posn(Rulix_This_Struct *self, V *L, V *t);
int modulate_pwind(Rulix_This_Struct *self, V *k);
int shift_tone(Rulix_This_Struct *self, V *pos);
int init_phrase_inton_vars(Rulix_This_Struct *self);
int init_nuclwrd_vars(Rulix_This_Struct *self);
int init_word_inton_vars(Rulix_This_Struct *self);
int init_syll_inton_vars(Rulix_This_Struct *self);
int is_target_syll(Rulix_This_Struct *self);
int nucl_f0(Rulix_This_Struct *self);
int realize_prenucl_tone(Rulix_This_Struct *self);
int first_postnucl_accent(Rulix_This_Struct *self);
int insert_target_t3(Rulix_This_Struct *self);
int insert_preset_phrase_tone(Rulix_This_Struct *self);
int insert_phrase_final_tones(Rulix_This_Struct *self);
int find_most_stressed_syll(Rulix_This_Struct *self);
int add_f0_for_new_voice(Rulix_This_Struct *self);
int add_f0_for_next_voice(Rulix_This_Struct *self);

namespace univ {

// Largest length an Ms token holds (16-bit whole ms).
constexpr double kMaxMs = 32767.0;

// A numeric rule variable's value, whatever its kind.
inline double numberOf(const VarStruct &v) {
    switch (v.kind) {
    case VK_DOUBLE:
        return v.value.d;
    case VK_LONG:
        return v.value.l;
    default:
        return v.sval;
    }
}
inline void setDouble(VarStruct &v, double d) {
    v.kind = VK_DOUBLE;
    v.value.d = d;
}
// The Ms length in whole ms from a to b (negative when b lies left of a);
// RULIX_UNDEF_LONG when there is none.
int32_t msLength(Rulix_This_Struct *self, RObj a, RObj b);
// The linguistic-structure services as rule procedures (for rk::call): 94
// while the plug-in table's entry is empty.
inline int estimateNsylls(Rulix_This_Struct *self, V *from, V *to, V *n) {
    return callService(self, svc::estimate_nsylls, {from, to, n});
}
inline int numWordsInRange(Rulix_This_Struct *self, V *from, V *to, V *n) {
    return callService(self, svc::num_words_in_range, {from, to, n});
}
inline int inSyllable(Rulix_This_Struct *self, V *p, V *start, V *end) {
    return callService(self, svc::in_syllable, {p, start, end});
}
inline int deletePhoneFromLeft(Rulix_This_Struct *self, V *from, V *to) {
    return callService(self, svc::delete_phone_from_left, {from, to});
}
inline int engFirstPostnuclAccent(Rulix_This_Struct *self) {
    return callService(self, svc::eng_first_postnucl_accent);
}
// The token of s that begins at x, or null.
RObj tokenBeginningAt(Rulix_This_Struct *self, int s, RObj x);
// The sync after the token of s that begins at x, or null.
RObj endOfTokenAt(Rulix_This_Struct *self, int s, RObj x);

}  // namespace univ

#endif
