// The Chinese speech: durations and the pitch set-up, the tone contour,
// vowel targets and nucleus amplitude, consonant targets. Each takes the
// instance first and answers 0 or 94; a duration is given back in its
// argument.
#ifndef RULES_CHINESE_SPEECH_H
#define RULES_CHINESE_SPEECH_H

#include <rulix/rulix.h>

// Tone contour (speech/tone_contour.cpp): the syllable's F0 targets from
// its pitch code; the plug-in entry generate_sc_tone takes tone_base and
// tone_base_step (generateScToneEntry passes them).
int generate_sc_tone(Rulix_This_Struct *self, VarStruct *tone_base, VarStruct *tone_base_step);
int generateScToneEntry(Rulix_This_Struct *self);

// Vowel targets and nucleus amplitude (speech/vowel_targets.cpp,
// speech/nucleus_amplitude.cpp): the targets of the nucleus-value and
// nucleus-amplitude hooks, the adjustments they call, and the record of a
// segment's final formants.
int stanchi_vals(Rulix_This_Struct *self);
int get_stanchi_nuc_AV(Rulix_This_Struct *self);
int nasalize_chi_vow(Rulix_This_Struct *self);
int adjust_chi_male_AH(Rulix_This_Struct *self);
int adjust_chi_female_voice(Rulix_This_Struct *self);
int get_preformant_var(Rulix_This_Struct *self);

// Consonant durations (speech/cons_durations.cpp): the onset or coda
// from..to.
int chi_cons_durs(Rulix_This_Struct *self, VarStruct *from, VarStruct *to);
int chi_ph_p_dur(Rulix_This_Struct *self);
int chi_ph_b_dur(Rulix_This_Struct *self);
int chi_ph_t_dur(Rulix_This_Struct *self);
int chi_ph_d_dur(Rulix_This_Struct *self);
int chi_ph_T_dur(Rulix_This_Struct *self);
int chi_ph_D_dur(Rulix_This_Struct *self);
int chi_ph_k_dur(Rulix_This_Struct *self);
int chi_ph_g_dur(Rulix_This_Struct *self);
int chi_ph_q_dur(Rulix_This_Struct *self);
int chi_ph_j_dur(Rulix_This_Struct *self);
int chi_ph_f_dur(Rulix_This_Struct *self);
int chi_ph_v_dur(Rulix_This_Struct *self);
int chi_ph_s_dur(Rulix_This_Struct *self);
int chi_ph_z_dur(Rulix_This_Struct *self);
int chi_ph_S_dur(Rulix_This_Struct *self);
int chi_ph_Z_dur(Rulix_This_Struct *self);
int chi_ph_x_dur(Rulix_This_Struct *self);
int chi_ph_X_dur(Rulix_This_Struct *self);
int chi_ph_h_dur(Rulix_This_Struct *self);
int chi_ph_m_dur(Rulix_This_Struct *self);
int chi_ph_n_dur(Rulix_This_Struct *self);
int chi_ph_G_dur(Rulix_This_Struct *self);
int chi_ph_l_dur(Rulix_This_Struct *self);
int chi_ph_r_dur(Rulix_This_Struct *self);
int chi_ph_H_dur(Rulix_This_Struct *self);
int chi_ph_y_dur(Rulix_This_Struct *self);
int chi_ph_w_dur(Rulix_This_Struct *self);
int question_con_adjust_dur(Rulix_This_Struct *self);
int accent_con_adjust(Rulix_This_Struct *self);
int word_con_stress_adjust_dur(Rulix_This_Struct *self);
int syll_chi_con_tone_adjust(Rulix_This_Struct *self);

// Nucleus durations (speech/nucleus_durations.cpp).
int find_chi_nucleus(Rulix_This_Struct *self);
int assign_chi_nuc_durs(Rulix_This_Struct *self);
int assign_stanchi_start_dur(Rulix_This_Struct *self);
int get_stanchi_non_vowels(Rulix_This_Struct *self);
int stanchi_adjust_for_tone(Rulix_This_Struct *self);
int accent_adjust(Rulix_This_Struct *self, VarStruct *floor);
int specialword_adjust(Rulix_This_Struct *self);
int stanchi_phrase_final_dur(Rulix_This_Struct *self);
int word_stress_adjust_dur(Rulix_This_Struct *self);
int stanchi_shorten_after_asp(Rulix_This_Struct *self);
int multisyllword_adjust(Rulix_This_Struct *self);
int fname_adjust_dur(Rulix_This_Struct *self);
int stanchi_gram_adjust_dur(Rulix_This_Struct *self);
int title_adjust_dur(Rulix_This_Struct *self);
int stanchi_obj_adjust_dur(Rulix_This_Struct *self);
int stanchi_beforezerotone_adjust_dur(Rulix_This_Struct *self);
int stanchi_exclaim_adjust_dur(Rulix_This_Struct *self);

// Transition durations (speech/transitions.cpp): the duration given back.
int get_chi_trans_dur(Rulix_This_Struct *self, VarStruct *duration);
int get_chi_vow_trans_dur(Rulix_This_Struct *self, VarStruct *duration);
int get_chi_son_trans_dur(Rulix_This_Struct *self, VarStruct *duration);
int get_chi_nas_trans_dur(Rulix_This_Struct *self, VarStruct *duration);
int get_chi_stop_trans_dur(Rulix_This_Struct *self, VarStruct *duration);
int get_chi_fric_trans_dur(Rulix_This_Struct *self, VarStruct *duration);
int chi_trans_features(Rulix_This_Struct *self);
int do_chi_h_dur(Rulix_This_Struct *self, VarStruct *duration);
int word_stress_adjust_trandur(Rulix_This_Struct *self, VarStruct *duration);
int accent_adjust_trandur(Rulix_This_Struct *self, VarStruct *duration);
int multisyllword_adjust_trandur(Rulix_This_Struct *self, VarStruct *duration);

// Voice pitch set-up and the all-foreign test (speech/voice_pitch.cpp).
int init_scvoice_vars(Rulix_This_Struct *self, VarStruct *tone_base);
int init_scvoice_vars_entry(Rulix_This_Struct *self);
int pure_english_check(Rulix_This_Struct *self);

// Consonant targets (speech/consonant_targets.cpp): the consonant hook's
// Chinese target.
int chi_con_vals(Rulix_This_Struct *self);

#endif
