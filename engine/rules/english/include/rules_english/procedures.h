// The English rule procedures the universal and Chinese rules reach,
// directly or through the plug-in table, and those one English pass calls
// in another. Each takes the instance first and answers 0 or 94; left and
// right are a word's (or a morph group's) syncs.
#ifndef RULES_ENGLISH_PROCEDURES_H
#define RULES_ENGLISH_PROCEDURES_H

#include <rulix/rulix.h>

// Constants and variables (constants.cpp): the constants once at start;
// the language, dialect and marks at every variable set-up; the morph
// state; the per-word state of the word pipeline.
int set_eng_global_constants(Rulix_This_Struct *self);
int init_eng_vars(Rulix_This_Struct *self);
int init_eng_morph_vars(Rulix_This_Struct *self);
int init_eng_symbolic_vars(Rulix_This_Struct *self);

// The phoneme inventory (phonemes.cpp): language and dialect, 16-bit.
int register_eng_phones(Rulix_This_Struct *self, VarStruct *language, VarStruct *dialect);

// The word pipeline (word_pipeline.cpp): one word's phones, syllables
// and stress, its passes in order, the last of them the realisation of
// the diaphones.
int eng_symbolic_rules(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int break_into_phones(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

// Passes whose rules come with later work: each changes nothing yet.
// The morph analysis for the pronunciation (morphology/analysis.cpp), the
// letters to diaphones (pronunciation/letters.cpp), the phone
// adjustments before and after the syllables (pronunciation/adjustments.cpp).
int analyze_morphs2(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int generate_diaphones(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int pre_syll_phone_adjustments(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int post_syll_adjustments(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
// The phrase-level rules (pronunciation/phrase_level.cpp), the English
// target of lang_phrase_level_rules: over the words from left to right, the
// final flap before the next word, the weak forms and the creak. Each
// answers 0 or 94; the driver ignores them.
int eng_phrase_level_rules(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int word_final_flap(Rulix_This_Struct *self, VarStruct *w_left, VarStruct *w_right,
                    VarStruct *n_left, VarStruct *n_right);
int eng_funct_phrs_lvl_rules(Rulix_This_Struct *self, VarStruct *w_left, VarStruct *w_right);
int delete_h_of_funct_word(Rulix_This_Struct *self, VarStruct *n_left, VarStruct *h_right,
                           VarStruct *n_right);
int do_word_initial_creak(Rulix_This_Struct *self, VarStruct *w_left);
// Letters to diaphones (pronunciation/letters.cpp): a root's British
// spelling rewritten (root_start .. root_end, the word's syncs unused), and
// the empty phone spans of the word removed.
int change_british_spelling(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int delete_extra_syncs(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
// The letter-rule families, one per letter but f and v: each sounds out
// the letter at letter_start .. letter_end inside root_start .. root_end,
// may move letter_end over the letters it takes, and answers 0 (94 only
// when a closing step's insertion fails). j_as_spanish_h: 0 when the j is
// read as in a Spanish word (origin_language := 2), else 94.
int a_rules(Rulix_This_Struct *self);
int b_rules(Rulix_This_Struct *self);
int c_rules(Rulix_This_Struct *self);
int d_rules(Rulix_This_Struct *self);
int e_rules(Rulix_This_Struct *self);
int g_rules(Rulix_This_Struct *self);
int h_rules(Rulix_This_Struct *self);
int i_rules(Rulix_This_Struct *self);
int j_rules(Rulix_This_Struct *self);
int k_rules(Rulix_This_Struct *self);
int l_rules(Rulix_This_Struct *self);
int m_rules(Rulix_This_Struct *self);
int n_rules(Rulix_This_Struct *self);
int o_rules(Rulix_This_Struct *self);
int p_rules(Rulix_This_Struct *self);
int q_rules(Rulix_This_Struct *self);
int r_rules(Rulix_This_Struct *self);
int s_rules(Rulix_This_Struct *self);
int t_rules(Rulix_This_Struct *self);
int u_rules(Rulix_This_Struct *self);
int w_rules(Rulix_This_Struct *self);
int x_rules(Rulix_This_Struct *self);
int y_rules(Rulix_This_Struct *self);
int z_rules(Rulix_This_Struct *self);
int j_as_spanish_h(Rulix_This_Struct *self);
// The families' context tests (pronunciation/letter_contexts.cpp), 0 when
// they hold: a phone begins at letter_start; an e ends the root after the
// l or r, behind a consonant and a vowel (letter_end moved over the e);
// a y goes before the u under General American; the vowel is strong.
int phone_inserted(Rulix_This_Struct *self);
int re_or_le_at_endRoot(Rulix_This_Struct *self);
int y_ins_left_env(Rulix_This_Struct *self);
int strong_vowel(Rulix_This_Struct *self);
// The four adjustments of pass 4 over one morph (m_left .. m_right): 94
// when the morph is not of their kind. The plural one may hand m_left
// back moved to m_right (a possessive dropped after a plural).
int adjust_plur_poss_pronunc(Rulix_This_Struct *self, VarStruct *m_left, VarStruct *m_right);
int adjust_past_tense_pronunc(Rulix_This_Struct *self, VarStruct *m_left, VarStruct *m_right);
int adjust_final_y(Rulix_This_Struct *self, VarStruct *m_right);
int adjust_mc_prefix(Rulix_This_Struct *self, VarStruct *m_right);

// Syllables (pronunciation/syllables.cpp): the word's syllable tokens and
// syll_count; the onset of the vowel at `vowel` (onset in and out); the
// syllables a spelling suggests, added to count (16-bit, in and out).
int create_eng_syllables(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int assign_eng_syll_init_con(Rulix_This_Struct *self, VarStruct *vowel, VarStruct *onset);
int estimate_eng_nsylls(Rulix_This_Struct *self, VarStruct *count, VarStruct *left,
                        VarStruct *right);

// Lexical stress (stress/stress.cpp): the stress of every syllable
// of the word.
int assign_eng_stress(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

// The phonetic notation (notation.cpp): the phone of one notation symbol
// between from and to (94: no such symbol); the notation of the phone or
// pair of phones at from, to moved past what was written (sprout), and
// the same for the enhanced text (consprout).
int insert_eng_spr_phone(Rulix_This_Struct *self, VarStruct *from, VarStruct *to);
int print_eng_SPR(Rulix_This_Struct *self, VarStruct *from, VarStruct *to);
int print_eng_espr_phone(Rulix_This_Struct *self, VarStruct *from, VarStruct *to);

// Syllables and stress, the rest of them: one morph group cut into
// syllables; the stress of a root's end, prefixes, suffix and root
// patterns, the store every pattern uses, and the lexical-prefix test of
// the letter rules.
int break_into_eng_syllables(Rulix_This_Struct *self, VarStruct *from, VarStruct *to);
int set_extrametrical_syll(Rulix_This_Struct *self, VarStruct *root_end);
int assign_prefix_stress(Rulix_This_Struct *self, VarStruct *first_prefix, VarStruct *root);
int assign_suffix_stress(Rulix_This_Struct *self, VarStruct *word_end);
int assign_root_stress(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
int insert_stressval(Rulix_This_Struct *self, VarStruct *left, VarStruct *right, VarStruct *value);
int test_lex_pre(Rulix_This_Struct *self);
// Root stress (stress/root_stress.cpp, stress_patterns.cpp): the alternations
// that place V at N syllables left of the root's last vowel syllable, the
// syllable weight before a stress, the stress sets, and the pattern chain
// by the root's ending (each reads root_start, root_end, root_syll_count
// and last_syll_end; 0 when it stressed the root).
int apply_long_alternation(Rulix_This_Struct *self, VarStruct *value, VarStruct *offset);
int apply_strong_alternation(Rulix_This_Struct *self, VarStruct *value, VarStruct *offset);
int heavy_syllable(Rulix_This_Struct *self, VarStruct *syllable_end);
int apply_longalt_final_two_opt(Rulix_This_Struct *self);
int zero_stress_syll(Rulix_This_Struct *self, VarStruct *syllable_start);
int exceptional_stress_from_dict(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
int except_stress1(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
int except_stress2(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
// Homograph stress by word class (stress/homograph_stress.cpp):
// multi_stress fails when no set holds the root; insert_eng_stress stores
// one of four two-syllable patterns by code; insert_adj_stress reduces the
// root's second-to-last phone and stresses the antepenult, or fails.
int multi_stress(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
int insert_eng_stress(Rulix_This_Struct *self, VarStruct *unused, VarStruct *code);
int insert_adj_stress(Rulix_This_Struct *self, VarStruct *unused1, VarStruct *unused2);
int apply_spanish_stress(Rulix_This_Struct *self);
int penult_one_two_longalt(Rulix_This_Struct *self);
int final_one(Rulix_This_Struct *self);
int penult_one(Rulix_This_Struct *self);
int final_two(Rulix_This_Struct *self);
int antepenult_one(Rulix_This_Struct *self);
int penult_two(Rulix_This_Struct *self);
int special_cases(Rulix_This_Struct *self);
int default_stress(Rulix_This_Struct *self);
int two_stress_ending(Rulix_This_Struct *self);
int two_stress_begin(Rulix_This_Struct *self, VarStruct *start);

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
// The adjustments after the syllables (pronunciation/post_syllable.cpp and
// the files it names): pass 7's groups over the current word
// (word_start .. word_end), root (root_start .. root_end) and phone
// (letter_start .. letter_end), each answering 0; the single adjustments,
// each on one phone or letter between its first two arguments, answering
// 0 when it acted (as each says) and 94 when it did not apply.
int diaphon_based_rules(Rulix_This_Struct *self);
int morph_based_rules(Rulix_This_Struct *self, VarStruct *m_right);
int degeminate_l(Rulix_This_Struct *self, VarStruct *l_left, VarStruct *m_right);
// A root ending in the consonant phone the root at m_right begins with
// loses it: a doubled consonant is spoken once (pop per, book keeper).
// 94, or 0 where the morphs or phones are other.
int degeminate_roots(Rulix_This_Struct *self, VarStruct *m_right);
int delete_schwa_bef_l(Rulix_This_Struct *self, VarStruct *m_right);
int syllable_based_rules(Rulix_This_Struct *self);
int letter_based_rules(Rulix_This_Struct *self);
int phone_based_rules(Rulix_This_Struct *self);
// Vowel reduction and r-colouring (pronunciation/vowel_reduction.cpp).
int reduce_vowel(Rulix_This_Struct *self, VarStruct *v_left, VarStruct *v_right);
int no_reduce_vowel(Rulix_This_Struct *self, VarStruct *v_left, VarStruct *v_right);
int reduce_GA_vowels(Rulix_This_Struct *self, VarStruct *v_left, VarStruct *v_right);
int schwa_r_to_R(Rulix_This_Struct *self, VarStruct *v_left, VarStruct *v_right);
int delete_schwa_r_syll(Rulix_This_Struct *self, VarStruct *v_left);
int reduce_funct_vowel(Rulix_This_Struct *self, VarStruct *p_left, VarStruct *p_right);
// Letters whose phone waits for the stress (pronunciation/letter_changes.cpp).
int stress_based_strong_i(Rulix_This_Struct *self, VarStruct *x, VarStruct *y);
int stress_based_strong_y(Rulix_This_Struct *self, VarStruct *x, VarStruct *y);
int palatal_cons_bef_u(Rulix_This_Struct *self, VarStruct *x, VarStruct *y);
// Consonants after the syllables (pronunciation/consonant_phonology.cpp).
int voice_phone_s(Rulix_This_Struct *self, VarStruct *p_left, VarStruct *p_right);
int R_to_r(Rulix_This_Struct *self, VarStruct *p_left, VarStruct *p_right);
int delete_h(Rulix_This_Struct *self, VarStruct *p_left, VarStruct *p_right);
int GA_liquid_resyll(Rulix_This_Struct *self, VarStruct *p_left, VarStruct *p_right);
int flap_or_glot_stop(Rulix_This_Struct *self, VarStruct *p_left, VarStruct *p_right);

#endif
