// The English speech: the consonant and nucleus durations, the
// transitions, the consonant values, the General American nucleus targets
// and the intonation. Each takes the instance first and answers 0 or 94;
// pointer arguments are syncs passed by reference, 16-bit arguments shorts.
#ifndef RULES_ENGLISH_SPEECH_H
#define RULES_ENGLISH_SPEECH_H

#include <rulix/rulix.h>

// Consonant durations (speech/stop_durations.cpp): the Ms units of the
// consonants between from and to, and the closure (seg_duration) and
// release (burst_dur) of each stop.
int eng_cons_durs(Rulix_This_Struct *self, VarStruct *from, VarStruct *to);
int eng_ph_p_dur(Rulix_This_Struct *self);
int eng_ph_t_dur(Rulix_This_Struct *self);
int eng_ph_k_dur(Rulix_This_Struct *self);
int eng_ph_b_dur(Rulix_This_Struct *self);
int eng_ph_d_dur(Rulix_This_Struct *self);
int eng_ph_g_dur(Rulix_This_Struct *self);
int eng_ph_F_dur(Rulix_This_Struct *self);
int eng_ph_glot_dur(Rulix_This_Struct *self);
// The fricatives, nasals and approximants (speech/continuant_durations.cpp).
int eng_ph_f_dur(Rulix_This_Struct *self);
int eng_ph_v_dur(Rulix_This_Struct *self);
int eng_ph_s_dur(Rulix_This_Struct *self);
int eng_ph_z_dur(Rulix_This_Struct *self);
int eng_ph_S_dur(Rulix_This_Struct *self);
int eng_ph_Z_dur(Rulix_This_Struct *self);
int eng_ph_T_dur(Rulix_This_Struct *self);
int eng_ph_D_dur(Rulix_This_Struct *self);
int eng_ph_n_dur(Rulix_This_Struct *self);
int eng_ph_m_dur(Rulix_This_Struct *self);
int eng_ph_G_dur(Rulix_This_Struct *self);
int eng_ph_w_dur(Rulix_This_Struct *self);
int eng_ph_y_dur(Rulix_This_Struct *self);
int eng_ph_l_dur(Rulix_This_Struct *self);
int eng_ph_r_dur(Rulix_This_Struct *self);
// Nucleus durations (speech/nucleus_durations.cpp): the nucleus bounds
// (nucleus_start, nucleus_end) and its duration (nucleus_dur), spread over
// the acoustic nucleus.
int find_eng_nucleus(Rulix_This_Struct *self);
int assign_eng_nuc_durs(Rulix_This_Struct *self);
int start_dur(Rulix_This_Struct *self);
int phrase_medial_dur(Rulix_This_Struct *self);
int pre_voice_lengthening(Rulix_This_Struct *self);
int word_final_lengthening(Rulix_This_Struct *self);
int phrase_final_dur(Rulix_This_Struct *self);
int pf_word_final_syll(Rulix_This_Struct *self);
int pf_non_final_1stress_syll(Rulix_This_Struct *self);
int dur_adjustments(Rulix_This_Struct *self);
// Transition durations (speech/transition_durations.cpp): the
// transition after the phone ending at seg_end, in ms (in/out), and the
// release mark of that phone.
int get_eng_trans_dur(Rulix_This_Struct *self, VarStruct *dur);
int eng_trans_features(Rulix_This_Struct *self);
int get_eng_vow_trans_dur(Rulix_This_Struct *self, VarStruct *dur);
int get_eng_nas_trans_dur(Rulix_This_Struct *self, VarStruct *dur);
int get_eng_fric_trans_dur(Rulix_This_Struct *self, VarStruct *dur);
int get_eng_stop_trans_dur(Rulix_This_Struct *self, VarStruct *dur);
int get_eng_son_trans_dur(Rulix_This_Struct *self, VarStruct *dur);

// Consonant values (speech/consonant_values.cpp and the two files of
// the obstruents and sonorants): the consonant hook's English target, and
// the aspiration before a phone marked after h, at the right edge `at` of
// the segment whose values are reset.
int eng_con_vals(Rulix_This_Struct *self);
int do_eng_h_amps(Rulix_This_Struct *self, VarStruct *at);
// The approximant loci, which the General American nucleus values reach
// through the plug-in table's services.
int eng_ret_Fv(Rulix_This_Struct *self);
int eng_lat_Fv(Rulix_This_Struct *self);
int eng_bilab_Fv(Rulix_This_Struct *self);
int eng_high_pal_Fv(Rulix_This_Struct *self);

// General American nucleus targets (speech/vowel_targets.cpp): the
// nucleus hook's English target, one procedure per nucleus phone (the two
// reduced vowels among them), a female voice's breathiness, and the
// nucleus amplitude with its cut for weak and phrase-final syllables.
int GA_vals(Rulix_This_Struct *self);
#define ENG_GA_NUCLEI(V) \
    V(i) V(I) V(e) V(E) V(A) V(H) V(X) V(a) V(u) V(U) V(o) V(c) V(R) V(y) V(w) V(l) V(r) V(n) V(m)
#define ENG_GA_DECL(v) int ga_ph_##v(Rulix_This_Struct *self);
ENG_GA_NUCLEI(ENG_GA_DECL)
#undef ENG_GA_DECL
int eng_ph_x(Rulix_This_Struct *self);
int adjust_eng_female_breathiness(Rulix_This_Struct *self);
int get_GA_nuc_AV(Rulix_This_Struct *self);
int adjust_nuc_AV_for_unstr(Rulix_This_Struct *self);
// English intonation (speech/intonation.cpp): the anchors of an
// accent, the prenuclear and nuclear accents, the accents and level after
// the nucleus, the phrase-initial target, the phrase and boundary tones.
int eng_position_t_ptrs(Rulix_This_Struct *self);
int eng_prenucl_f0(Rulix_This_Struct *self);
int eng_high_tone(Rulix_This_Struct *self);
int eng_low_tone(Rulix_This_Struct *self);
int eng_low_high_star_tone(Rulix_This_Struct *self);
int eng_low_star_high_tone(Rulix_This_Struct *self);
int eng_high_low_star_tone(Rulix_This_Struct *self);
int eng_high_star_low_tone(Rulix_This_Struct *self);
int eng_nucl_high_tone(Rulix_This_Struct *self);
int eng_nucl_low_tone(Rulix_This_Struct *self);
int eng_nucl_low_high_star_tone(Rulix_This_Struct *self);
int eng_nucl_low_star_high_tone(Rulix_This_Struct *self);
int eng_nucl_high_low_star_tone(Rulix_This_Struct *self);
int eng_nucl_high_star_low_tone(Rulix_This_Struct *self);
int nucl_acc_t1pos(Rulix_This_Struct *self, VarStruct *time);
int starTone_continuation_phr(Rulix_This_Struct *self, VarStruct *time, VarStruct *f0);
int postnucl_high_tone(Rulix_This_Struct *self);
int eng_postnucl_f0(Rulix_This_Struct *self);
int eng_phr_initial_F0(Rulix_This_Struct *self);
int eng_first_postnucl_accent(Rulix_This_Struct *self);
int set_first_postnuc_value(Rulix_This_Struct *self, VarStruct *value);
int no_acc_in_continuation_phr(Rulix_This_Struct *self);
int continuation_phr_phrase_tone(Rulix_This_Struct *self);
int eng_phrase_tone(Rulix_This_Struct *self);
int eng_boundary_tone(Rulix_This_Struct *self);

#endif
