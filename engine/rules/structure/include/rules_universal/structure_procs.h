// The linguistic-structure utilities (numbers and strings, stress marks,
// deletions and the separator, counters and predicates) and word building
// with the word- and phrase-level drivers. Each takes the instance first
// and answers 0 (success) or 94 (failure); arguments are the caller's
// variables, given back on success only.
#ifndef UNIVERSAL_STRUCTURE_PROCS_H
#define UNIVERSAL_STRUCTURE_PROCS_H

#include <rulix/rulix.h>

using SV = VarStruct;

// Numbers and strings (rule_utils.cpp).
int token_to_number(Rulix_This_Struct *self, SV *t, SV *n);
int token_to_digit(Rulix_This_Struct *self, SV *p, SV *n);
int string_to_short(Rulix_This_Struct *self, SV *start, SV *end, SV *n);
int string_to_number(Rulix_This_Struct *self, SV *start, SV *end, SV *n);
int absval(Rulix_This_Struct *self, SV *x, SV *r);
int modulus(Rulix_This_Struct *self, SV *a, SV *b, SV *r);
int strip_last_digit(Rulix_This_Struct *self, SV *n, SV *d);
int copy_string(Rulix_This_Struct *self, SV *from_start, SV *from_end, SV *to_start, SV *to_end);

// Stress marks (stress_utils.cpp).
int mark_word_stress(Rulix_This_Struct *self, SV *p, SV *s);
int demote_word(Rulix_This_Struct *self, SV *p, SV *s);
int promote_word(Rulix_This_Struct *self, SV *p, SV *s);
int mark_word_str_annot(Rulix_This_Struct *self, SV *a, SV *b);
int test_stress_annot(Rulix_This_Struct *self, SV *a, SV *b);
int find_last_syll(Rulix_This_Struct *self, SV *p, SV *a, SV *b);
int get_numRootSylls(Rulix_This_Struct *self, SV *p1, SV *p2, SV *n, SV *end);
int mark_syll_stress(Rulix_This_Struct *self, SV *a, SV *b, SV *s);
int insert_stress(Rulix_This_Struct *self, SV *a, SV *b, SV *s);
int insert_stress_pattern(Rulix_This_Struct *self, SV *a, SV *b);
int apply_stressVal(Rulix_This_Struct *self, SV *s, SV *e, SV *v);
int insert_zero_sylls(Rulix_This_Struct *self, SV *a, SV *b);
int insert_penult_stress(Rulix_This_Struct *self, SV *p, SV *s);
int insert_final_stress(Rulix_This_Struct *self, SV *p, SV *s);
int insert_initial_stress(Rulix_This_Struct *self, SV *p, SV *s);
int insert_root_final_stress(Rulix_This_Struct *self, SV *p, SV *s);

// Deletions that close the gap, and the separator (chart_edits.cpp).
int delete_inp_from_left(Rulix_This_Struct *self, SV *a, SV *b);
int delete_inp_from_right(Rulix_This_Struct *self, SV *a, SV *b);
int delete_phone_from_left(Rulix_This_Struct *self, SV *a, SV *b);
int delete_phone_from_right(Rulix_This_Struct *self, SV *a, SV *b);
int delete_morph_from_left(Rulix_This_Struct *self, SV *a, SV *b);
int delete_morph_from_right(Rulix_This_Struct *self, SV *a, SV *b);
int delete_syll_from_left(Rulix_This_Struct *self, SV *a, SV *b);
int delete_syll_from_right(Rulix_This_Struct *self, SV *a, SV *b);
int insert_space(Rulix_This_Struct *self, SV *p);

// Counters and predicates (predicates.cpp).
int count_chars(Rulix_This_Struct *self, SV *a, SV *b, SV *n);
int count_cumulative_chars(Rulix_This_Struct *self, SV *a, SV *b, SV *n);
int count_sylls(Rulix_This_Struct *self, SV *a, SV *b, SV *n);
int num_words_in_range(Rulix_This_Struct *self, SV *a, SV *b, SV *n);
int reset_endptr(Rulix_This_Struct *self, SV *a, SV *e, SV *n);
int same_inp(Rulix_This_Struct *self, SV *a1, SV *b1, SV *a2, SV *b2);
int same_phones(Rulix_This_Struct *self, SV *a1, SV *b1, SV *a2, SV *b2);
int all_identical_syllables(Rulix_This_Struct *self, SV *a, SV *b);
int in_syllable(Rulix_This_Struct *self, SV *p, SV *s, SV *e);
int is_spr(Rulix_This_Struct *self, SV *p);
int is_proper_name(Rulix_This_Struct *self, SV *p);
int is_in_parentheses(Rulix_This_Struct *self, SV *a, SV *b);
int first_root_vow(Rulix_This_Struct *self, SV *p);
int is_after_h(Rulix_This_Struct *self, SV *p);

// Words and the drivers (word_building.cpp).
int build_words(Rulix_This_Struct *self, SV *a, SV *b);
int insert_word(Rulix_This_Struct *self, SV *a, SV *b);
int init_word(Rulix_This_Struct *self);
int reset_word_vals(Rulix_This_Struct *self, SV *b);
int set_specific_word_stress(Rulix_This_Struct *self, SV *a, SV *wa, SV *wb, SV *b);
int word_level_rules(Rulix_This_Struct *self, SV *a, SV *b);
int phrase_level_rules(Rulix_This_Struct *self, SV *a, SV *b);
int copy_stress_to_phones(Rulix_This_Struct *self, SV *a, SV *b);
int estimate_nsylls(Rulix_This_Struct *self, SV *a, SV *b, SV *n);
int mark_h(Rulix_This_Struct *self, SV *a, SV *b);

// Phonetic notation input (phonetic_input.cpp).
int handle_SPR(Rulix_This_Struct *self, SV *p, SV *q, SV *source);
// The normaliser's token class for pinyin in phonetic notation at cur: the
// stretch is rewritten into plain pinyin and the token at cur read again.
int spr_pinyin_input(Rulix_This_Struct *self, SV *cur);
int delete_invalid_SPR(Rulix_This_Struct *self, SV *a, SV *b);
int find_pair_of_single_quotes(Rulix_This_Struct *self, SV *a, SV *b, SV *d);
int mark_spr_syll_vals(Rulix_This_Struct *self, SV *a, SV *b, SV *stress, SV *flag, SV *tone);
int assign_user_stress(Rulix_This_Struct *self, SV *a, SV *b);

#endif
