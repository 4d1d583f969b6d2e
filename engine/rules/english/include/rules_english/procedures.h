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
// The morph analysis for the pronunciation (lexicon/morphs.cpp), the
// letters to diaphones (pronunciation/letters.cpp), the phone
// adjustments before and after the syllables (pronunciation/adjustments.cpp).
int analyze_morphs2(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int generate_diaphones(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int pre_syll_phone_adjustments(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int post_syll_adjustments(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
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

// Lexical stress (pronunciation/stress.cpp): the stress of every syllable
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
// What a root gets until its stress patterns are written: the primary
// stress on the first syllable of two, on the antepenult of more.
int interim_root_stress(Rulix_This_Struct *self);


// Consonant durations (synthesis/stop_durations.cpp): the Ms units of the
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

#endif
