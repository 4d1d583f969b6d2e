// The English letters to sounds: the letter loop and its families, the
// phone adjustments before and after the syllables, the syllables, and the
// rules across word boundaries. Each takes the instance first and answers
// 0 or 94; left and right are a word's (or a morph group's) syncs.
#ifndef RULES_ENGLISH_PRONUNCIATION_H
#define RULES_ENGLISH_PRONUNCIATION_H

#include <rulix/rulix.h>

// The passes of the word pipeline: letters to diaphones
// (pronunciation/letters.cpp), the phone adjustments before and after the
// syllables (pronunciation/adjustments.cpp, post_syllable.cpp).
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

// One morph group cut into syllables (pronunciation/syllables.cpp), and
// the lexical-prefix test of the letter rules and the prefix stress
// (pronunciation/letter_contexts.cpp).
int break_into_eng_syllables(Rulix_This_Struct *self, VarStruct *from, VarStruct *to);
int test_lex_pre(Rulix_This_Struct *self);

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
