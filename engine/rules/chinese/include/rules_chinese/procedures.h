// The Chinese rule procedures the universal rules reach through their
// plug-in table. Each takes the instance first and answers 0 or 94.
#ifndef RULES_CHINESE_PROCEDURES_H
#define RULES_CHINESE_PROCEDURES_H

#include <rulix/rulix.h>

struct RuleGlobals;

// Constants and variables (constants.cpp).
int set_chi_global_constants(Rulix_This_Struct *self);
int init_chi_vars(Rulix_This_Struct *self);
int init_chi_eng_vars(Rulix_This_Struct *self);
int reset_chi_sent_vars(Rulix_This_Struct *self);

// The phoneme inventory (phonemes.cpp): language and dialect, 16-bit.
int register_chi_phones(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect);

// Syllables and the per-word driver (syllables.cpp).
int create_chi_syllables(Rulix_This_Struct *self);
int break_into_chi_syllables(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int assign_chi_syll_coda(Rulix_This_Struct *self, VarStruct *q);
int insert_chi_syll(Rulix_This_Struct *self, VarStruct *b, VarStruct *q);
int break_spr_into_sylls(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int estimate_engsylls(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int is_foreign_word(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int add_tone_to_foreign_word(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int chi_dict_lookup(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int chi_symbolic_rules(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int estimate_numsylls(Rulix_This_Struct *self, VarStruct *r, VarStruct *r2, VarStruct *count);
int num_sylls_in_range(Rulix_This_Struct *self, VarStruct *r, VarStruct *r2, VarStruct *count);

// Tone contour (tone_contour.cpp): the syllable's F0 targets from its pitch
// code; the plug-in entry generate_sc_tone takes tone_base and
// tone_base_step (generateScToneEntry passes them).
int generate_sc_tone(Rulix_This_Struct *self, VarStruct *tone_base, VarStruct *tone_base_step);
int generateScToneEntry(Rulix_This_Struct *self);

// Vowel targets and nucleus amplitude (vowel_targets.cpp,
// nucleus_amplitude.cpp): the targets of the nucleus-value and
// nucleus-amplitude hooks, the adjustments they call, and the record of a
// segment's final formants.
int stanchi_vals(Rulix_This_Struct *self);
int get_stanchi_nuc_AV(Rulix_This_Struct *self);
int nasalize_chi_vow(Rulix_This_Struct *self);
int adjust_chi_male_AH(Rulix_This_Struct *self);
int adjust_chi_female_voice(Rulix_This_Struct *self);
int get_preformant_var(Rulix_This_Struct *self);

// Word-category and input-type annotations (ct_anno.cpp).
int chi_word_cat_anno(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int string_to_reversed_number(Rulix_This_Struct *self, VarStruct *start, VarStruct *end,
                              VarStruct *n);
int input_type_anno(Rulix_This_Struct *self, VarStruct *a, VarStruct *b, VarStruct *e);

// Phonetic notation pieces of Chinese words (ct_spr.cpp).
int insert_chi_spr_phone(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int print_chi_SPR(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int print_chi_espr_phone(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int print_chi_espr_tone(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
// The word pipeline: letters to phones (pinyin_phones.cpp), phone
// adjustments (phone_adjust.cpp), word stress (word_stress.cpp), tone
// sandhi and pitch codes (sandhi.cpp).
int generate_chi_diaphons(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int apply_chi_a_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_e_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_i_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_o_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_u_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_u_umlaut_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_c_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_h_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_n_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_s_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_w_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_y_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_z_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_q_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int apply_chi_j_rules(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int followed_by_er(Rulix_This_Struct *self, VarStruct *q);
int del_chi_extra_syncs(Rulix_This_Struct *self, VarStruct *p, VarStruct *q);
int adjust_phones(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int chi_phrase_level_rules(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int assign_chi_stress(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int tone_sandhi(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
int multisyll_sandhi(Rulix_This_Struct *self, VarStruct *w, VarStruct *w2);
// code in; first, middle and last level given back (16-bit).
int get_tone_level(Rulix_This_Struct *self, VarStruct *code, VarStruct *first, VarStruct *middle,
                   VarStruct *last);

// Consonant durations (cons_durations.cpp): the onset or coda from..to.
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

// Nucleus durations (nucleus_durations.cpp).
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

// Transition durations (transitions.cpp): the duration given back.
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

// Voice pitch set-up and the all-foreign test (voice_pitch.cpp).
int init_scvoice_vars(Rulix_This_Struct *self, VarStruct *tone_base);
int init_scvoice_vars_entry(Rulix_This_Struct *self);
int pure_english_check(Rulix_This_Struct *self);

// Consonant targets (consonant_targets.cpp): the consonant hook's Chinese
// target.
int chi_con_vals(Rulix_This_Struct *self);

#endif
