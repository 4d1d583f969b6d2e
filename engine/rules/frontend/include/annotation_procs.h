// The annotation reader and its kinds: backquote commands in the text that
// change voice, modes and prosody, mark index positions and insert pauses.
// Each takes the instance first and answers 0 (success) or 94 (failure);
// a kind fails only when its own code letters do not follow the backquote.
#ifndef UNIVERSAL_ANNOTATION_PROCS_H
#define UNIVERSAL_ANNOTATION_PROCS_H

#include <front_literals.h>
#include <mandarin/engine_calls.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>

#include <rules_universal/front_procs.h>
#include "rule_support.h"

// The reader (annotations.cpp).
int process_annotation(Rulix_This_Struct *self, FV *cur, FV *next);
int legal_end_of_anno(Rulix_This_Struct *self, FV *p);
int spell_out_anno(Rulix_This_Struct *self, FV *cur, FV *next);
// The end check: the separator after an annotation that runs into text.
int separate_anno_end(Rulix_This_Struct *self, FV *next);

// Voice and voice features (voice_annotations.cpp).
int voice_anno(Rulix_This_Struct *self, FV *cur, FV *code, FV *next);
int prestored_voice_anno(Rulix_This_Struct *self, FV *cur, FV *r, FV *next);
int get_formant_voice_vals(Rulix_This_Struct *self, FV *voice, FV *tract, FV *head, FV *baseline,
                           FV *fluct, FV *breath, FV *rough, FV *volume, FV *speed);
int apply_concat_voice_change(Rulix_This_Struct *self, FV *voice, FV *baseline, FV *fluct,
                              FV *speed, FV *volume);
int vocal_tract_anno(Rulix_This_Struct *self, FV *cur, FV *r, FV *next);
int voice_feature_anno(Rulix_This_Struct *self, FV *cur, FV *r, FV *next);
int wpm_anno(Rulix_This_Struct *self, FV *cur, FV *r, FV *next);
int apply_vocal_tract_val(Rulix_This_Struct *self, FV *value);
int apply_head_size_val(Rulix_This_Struct *self, FV *value);
int apply_pitch_baseline_val(Rulix_This_Struct *self, FV *value);
int apply_pitch_fluct_val(Rulix_This_Struct *self, FV *value);
int apply_roughness_val(Rulix_This_Struct *self, FV *value);
int apply_breathiness_val(Rulix_This_Struct *self, FV *value);
int apply_volume_val(Rulix_This_Struct *self, FV *value);
int apply_speed_val(Rulix_This_Struct *self, FV *value);
int insert_voice_change_pause(Rulix_This_Struct *self, FV *cur, FV *next);
int pause_phone_before(Rulix_This_Struct *self, FV *cur);
int get_zembrel_voice_vals(Rulix_This_Struct *self, FV *voice, FV *a, FV *b, FV *c, FV *d);

// Modes, indices and prosody (mode_annotations.cpp).
int emphasis_anno(Rulix_This_Struct *self, FV *code, FV *next);
int phr_final_anno(Rulix_This_Struct *self, FV *cur, FV *code, FV *next);
int pause_anno(Rulix_This_Struct *self, FV *cur, FV *code, FV *next);
int environment_anno(Rulix_This_Struct *self, FV *cur, FV *code, FV *next);
int textnorm_anno(Rulix_This_Struct *self, FV *cur, FV *code, FV *next);
int spellout_mode_anno(Rulix_This_Struct *self, FV *cur, FV *r, FV *next);
int year_mode_anno(Rulix_This_Struct *self, FV *cur, FV *r, FV *next);
int word_cat_anno(Rulix_This_Struct *self, FV *code, FV *next);
int user_index_anno(Rulix_This_Struct *self, FV *code, FV *next);
int phr_prediction_anno(Rulix_This_Struct *self, FV *cur, FV *code, FV *next);
int word_accent_anno(Rulix_This_Struct *self, FV *cur, FV *code, FV *next);
int abbr_dict_anno(Rulix_This_Struct *self, FV *cur, FV *code, FV *next);
int corpora_anno(Rulix_This_Struct *self, FV *cur, FV *code, FV *next);

namespace anno {

namespace L = front::L;
namespace F = front::F;

// The report of a changed setting to the host: kind (a local the element
// sets) and the value.
inline auto report(rk::Short &kind, int16_t k, VarStruct *value) {
    return rk::seq(rk::put_i(kind, k), rk::call(annoCallback, kind.v(), value));
}

// A procedure of a later family, reached through the plug-in table (an
// empty entry fails).
template <int Which>
int service2(Rulix_This_Struct *self, VarStruct *a, VarStruct *b) {
    return callService(self, Which, {a, b});
}
template <int Which>
int service3(Rulix_This_Struct *self, VarStruct *a, VarStruct *b, VarStruct *c) {
    return callService(self, Which, {a, b, c});
}

// The decimal value right after a code: digits at the scan, value and
// count read, next := the sync after the last digit.
inline auto value_after(VarStruct *value, VarStruct *count, VarStruct *next) {
    return rk::seq(rk::number(F::anno::digits, value, count), rk::search(next));
}

// The code literal follows the position: not, and the procedure fails.
inline auto code_missing(VarStruct *at, const rk::Lit &code) {
    return rk::test(rk::no(rk::seq(rk::scan_from(at, stm::inp), rk::lit(code))), rk::fail());
}

// An on/off annotation: the code at `at`, then 0 or 1 ending the value:
// target := it and the host hears (kind, value); anything else is spelled.
int onOffAnnotation(Rulix_This_Struct *self, FV *cur_arg, FV *at_arg, FV *next_arg,
                    const rk::Lit &code, VarStruct *target, int16_t kind);

}  // namespace anno

#endif
