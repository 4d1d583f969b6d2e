// The text front end: the normalisation driver, its small token classes
// and the procedures that read characters one by one. Each takes the
// instance first and answers 0 (success) or 94 (failure).
#ifndef UNIVERSAL_FRONT_PROCS_H
#define UNIVERSAL_FRONT_PROCS_H

#include <rulix/rulix.h>

using FV = VarStruct;

// The user's root dictionary, and the built-in dictionaries for a word
// or root (user_dict_rules.cpp): the English morph analysis calls both.
int user_rootdict(Rulix_This_Struct *self, FV *left, FV *right);
int internal_dict_lookup(Rulix_This_Struct *self, FV *left, FV *right);

// Driver (normalize.cpp).
int normalize_text(Rulix_This_Struct *self, FV *start, FV *end);
int reset_token_vars(Rulix_This_Struct *self, FV *cur);
int merge_adjacent_spaces(Rulix_This_Struct *self, FV *cur);
int space(Rulix_This_Struct *self, FV *cur, FV *next);
int backquote(Rulix_This_Struct *self, FV *cur, FV *next);
int afterslash_char(Rulix_This_Struct *self, FV *cur, FV *next);
int interpret_single_char_modes(Rulix_This_Struct *self, FV *cur, FV *next);
int init_ptr_end_reproc_string(Rulix_This_Struct *self, FV *cur, FV *next);
int misc_chars(Rulix_This_Struct *self, FV *cur, FV *next);
int tok_lookup(Rulix_This_Struct *self, FV *cur);
int tok_dict_entry(Rulix_This_Struct *self, FV *start, FV *end);
int handle_end_of_rulix(Rulix_This_Struct *self, FV *p);

// Word and sentence boundaries (boundaries.cpp; handle_end_of_rulix and
// separate_tokens in normalize.cpp).
int end_of_word(Rulix_This_Struct *self, FV *p);
int beg_of_word(Rulix_This_Struct *self, FV *p);
int end_of_sentence(Rulix_This_Struct *self, FV *p);
int potential_sent_end(Rulix_This_Struct *self, FV *p);
int create_sentence(Rulix_This_Struct *self, FV *p);
int project_word_boundary_sync(Rulix_This_Struct *self, FV *q, FV *p);
int create_final_sync(Rulix_This_Struct *self, FV *q, FV *p);
int divide_char_count_token(Rulix_This_Struct *self, FV *p);
int build_phrase_final_structure(Rulix_This_Struct *self, FV *p);
int separate_tokens(Rulix_This_Struct *self, FV *p);
int insert_non_phrase_pause(Rulix_This_Struct *self, FV *p, FV *dur);
int process_trailing_period(Rulix_This_Struct *self, FV *start, FV *p, FV *end);

// Apostrophes, delimiters and word searches (words.cpp).
int apostrophe(Rulix_This_Struct *self, FV *cur, FV *next);
int process_final_apostrophe(Rulix_This_Struct *self, FV *start, FV *end);
int skip_delimiters(Rulix_This_Struct *self, FV *p);
int skip_punct_and_delimiters(Rulix_This_Struct *self, FV *p);
int end_of_token(Rulix_This_Struct *self, FV *p);
int process_final_parenthetical(Rulix_This_Struct *self, FV *start, FV *end);
int reset_right_endptr(Rulix_This_Struct *self, FV *p, FV *old_ptr, FV *new_ptr);
int find_next_token(Rulix_This_Struct *self, FV *p, FV *ws, FV *we);
int find_next_word(Rulix_This_Struct *self, FV *p, FV *ws, FV *we);
int find_previous_word(Rulix_This_Struct *self, FV *ws, FV *we, FV *p);
int find_prev_word_optional_comma(Rulix_This_Struct *self, FV *ws, FV *we, FV *p);
int preceding_disk_word(Rulix_This_Struct *self, FV *p);
int precedes_number(Rulix_This_Struct *self, FV *p, FV *q);
int abbr_before_num(Rulix_This_Struct *self, FV *p);
int ambig_abbr(Rulix_This_Struct *self, FV *p);

// Characters one by one (single_chars.cpp).
int single_chars(Rulix_This_Struct *self, FV *cur, FV *next);
int single_chars_token(Rulix_This_Struct *self, FV *cur, FV *next);
int single_chars_to_punct(Rulix_This_Struct *self, FV *cur, FV *next);
int spell_out_token(Rulix_This_Struct *self, FV *cur, FV *next);
int spell_out_sequence(Rulix_This_Struct *self, FV *cur, FV *next);
int spell_out_alphanum(Rulix_This_Struct *self, FV *cur, FV *next);
int single_chars_count_inp(Rulix_This_Struct *self, FV *cur, FV *next, FV *n, FV *m);

// Quote, hyphen and letter-case marks (marks.cpp).
int in_quotes(Rulix_This_Struct *self, FV *a, FV *b);
int is_hyphenated_word(Rulix_This_Struct *self, FV *p);
int followed_by_hyphen(Rulix_This_Struct *self, FV *a, FV *b);
int delete_comma_sync(Rulix_This_Struct *self, FV *p);
int mark_uppercase(Rulix_This_Struct *self, FV *p, FV *flag);
int mark_non_letter(Rulix_This_Struct *self, FV *a, FV *b);
int inside_orig_inp_token(Rulix_This_Struct *self, FV *p);
int convert_to_lowercase(Rulix_This_Struct *self, FV *a, FV *b);
int lowercase_and_normalize(Rulix_This_Struct *self, FV *a, FV *b);
int between_proper_names(Rulix_This_Struct *self, FV *a, FV *b);

#endif
