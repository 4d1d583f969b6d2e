// The phrasing rules: word categories of a major phrase, sentences and
// major phrases, comma and unpunctuated phrases, phrase pauses and nuclear
// accents, and the English phrasing procedures they reach until the
// English rules arrive. Each takes the instance first and answers 0
// (success) or 94 (failure); arguments are the caller's variables.
#ifndef UNIVERSAL_PHRASING_PROCS_H
#define UNIVERSAL_PHRASING_PROCS_H

#include <rulix/rulix.h>

using SV = VarStruct;

// Word categories (word_categories.cpp).
int mark_word_categories(Rulix_This_Struct *self);
int init_gcat_vars(Rulix_This_Struct *self);
int reset_gcat_vars(Rulix_This_Struct *self);
int disambiguate_word_categories(Rulix_This_Struct *self);
int phrase_level_printouts(Rulix_This_Struct *self);
int print_normalized_inp(Rulix_This_Struct *self, SV *from, SV *to);
int print_interword_chars(Rulix_This_Struct *self, SV *from, SV *to);

// Sentences and major phrases (major_phrases.cpp).
int build_phrases(Rulix_This_Struct *self, SV *first, SV *last);
int delimit_sentence(Rulix_This_Struct *self, SV *first, SV *last);
int reset_phrase_vars(Rulix_This_Struct *self);
int delimit_major_phrase(Rulix_This_Struct *self, SV *last);
int insert_major_phrase(Rulix_This_Struct *self, SV *first, SV *last);
int assign_major_phr_features(Rulix_This_Struct *self, SV *start, SV *end);
int period_phrase(Rulix_This_Struct *self, SV *start, SV *end);
int comma_phrase(Rulix_This_Struct *self);
int question_phrase(Rulix_This_Struct *self, SV *start, SV *end);
int assign_wh_quest_features(Rulix_This_Struct *self);
int assign_alt_quest_features(Rulix_This_Struct *self);
int assign_default_quest_features(Rulix_This_Struct *self);
int exclam_phrase(Rulix_This_Struct *self, SV *end);
int semicolon_phrase(Rulix_This_Struct *self);
int paren_phrase(Rulix_This_Struct *self);
int set_window_size(Rulix_This_Struct *self);
int assign_sent_final_features(Rulix_This_Struct *self);
int assign_currPhr_vals(Rulix_This_Struct *self, SV *start);
int assign_phr_final_anno_features(Rulix_This_Struct *self);
int set_phrase_defaults(Rulix_This_Struct *self, SV *punct);

// Comma and unpunctuated phrases (comma_phrases.cpp).
int apply_comma_phr_rules(Rulix_This_Struct *self);
int handle_non_phrasal_commas(Rulix_This_Struct *self);
int post_comma_phrase(Rulix_This_Struct *self, SV *start, SV *end);
int said_phrase(Rulix_This_Struct *self, SV *start, SV *end, SV *quest);
int set_said_phr_vals(Rulix_This_Struct *self, SV *start, SV *quest);
int comma_at_end_quote(Rulix_This_Struct *self, SV *start, SV *end);
int precedes_end_quote(Rulix_This_Struct *self, SV *pos);
int find_unpuncted_phrases(Rulix_This_Struct *self, SV *start, SV *end);
int mark_potential_phrase_breaks(Rulix_This_Struct *self, SV *start, SV *end, SV *max);
int num_tokens_in_range(Rulix_This_Struct *self, SV *from, SV *to, SV *n);
int insert_unpuncted_phrases(Rulix_This_Struct *self, SV *start, SV *end, SV *max);
int set_min_token_vals(Rulix_This_Struct *self, SV *level, SV *before, SV *after);
int insert_unpuncted_phrase(Rulix_This_Struct *self, SV *start, SV *end);
int assign_unpuncted_phr_vals(Rulix_This_Struct *self, SV *start, SV *end);
int insert_comma_phrase(Rulix_This_Struct *self, SV *start, SV *end);
int insert_phrase(Rulix_This_Struct *self, SV *start, SV *end, SV *pause_start, SV *pause_end);

// Phrase pauses and nuclear accents (phrase_accents.cpp).
int insert_phrase_pause(Rulix_This_Struct *self, SV *from, SV *to);
int adjust_prev_phr_pause(Rulix_This_Struct *self, SV *pos, SV *duration);
int adjust_words_in_phrase(Rulix_This_Struct *self, SV *start, SV *end);
int adjust_word_stress(Rulix_This_Struct *self, SV *start, SV *end);
int get_nuclear_accent(Rulix_This_Struct *self, SV *start, SV *end, SV *ns, SV *ne);
int mark_nuclear_accent(Rulix_This_Struct *self, SV *start, SV *end, SV *ns, SV *ne);
int adjust_accents(Rulix_This_Struct *self, SV *start, SV *end, SV *ns, SV *ne);

// The English phrasing procedures phrasing calls, until the English rules
// arrive (english_phrasing_placeholder.cpp): none declares anything.
int eng_post_comma_phrase(Rulix_This_Struct *self, SV *start, SV *end);
int eng_said_phrase(Rulix_This_Struct *self, SV *start, SV *end, SV *quest);
int adjust_eng_word_stress(Rulix_This_Struct *self, SV *start, SV *end);

#endif
