// The universal rule procedures: the entry procedures, the sentence driver,
// input reading, the variable set-up, the platform procedures and the
// language hooks. Each takes the instance first and answers 0 (success) or
// 94 (failure); arguments are rule variables.
#ifndef UNIVERSAL_PROCEDURES_H
#define UNIVERSAL_PROCEDURES_H

#include <rules_universal/hook_list.h>
#include <rulix/rulix.h>

typedef VarStruct V;

// Entry procedures.
int RulixProc_start(Rulix_This_Struct *self);
int RulixProc_process_sentences(Rulix_This_Struct *self);
int RulixProc_process_remaining(Rulix_This_Struct *self);
int RulixProc_end(Rulix_This_Struct *self);
int RulixProc_main(Rulix_This_Struct *self);
int RulixProc_getInputCharCount(Rulix_This_Struct *self);
// Runs init_rulix, zeroes input_char_count, then calls read_end, so only the current input line is
// dropped; later lines of the link remain.
int RulixProc_flush(Rulix_This_Struct *self);

// Sentence driver.
int process_input(Rulix_This_Struct *self, V *mode);
int no_words_in_rulix(Rulix_This_Struct *self);
int apply_rules(Rulix_This_Struct *self);
int run_text_module(Rulix_This_Struct *self);
int run_speech_module(Rulix_This_Struct *self);
int text_index(Rulix_This_Struct *self, V *p);
int get_indices(Rulix_This_Struct *self, V *p, V *word_step, V *last_pos, V *last_user,
                V *user_count);
int get_enhanced_indices(Rulix_This_Struct *self, V *p, V *word_step, V *last_pos, V *x, V *y);
int count_user_indices(Rulix_This_Struct *self, V *p, V *last_user, V *user_count);
int do_user_index_callbacks(Rulix_This_Struct *self, V *n);
int printouts(Rulix_This_Struct *self);
int init_rulix(Rulix_This_Struct *self);
int clear_rulix(Rulix_This_Struct *self);
int delete_2_more(Rulix_This_Struct *self);

// Input reading.
int gettok(Rulix_This_Struct *self);
// Fails at once when input_exhausted is 1. If gettok met only a run of delimiters, a second gettok
// fetches the token behind it.
int get_tok(Rulix_This_Struct *self);
// Once sent_end_candidate is set, one more token is read as look-ahead before it returns.
int get_input(Rulix_This_Struct *self);
// Success means stop reading, and moves sent_end_candidate; failure sends get_input on to read.
int no_readin(Rulix_This_Struct *self, V *count);
// The token's name is the running input_char_count, not its own length, so counts come from
// subtraction.
int insert_char_count(Rulix_This_Struct *self);
// The normalised part must be counted first: that step moves count_start_ptr, from which the
// unnormalised count then starts.
int count_input(Rulix_This_Struct *self, V *count);
int count_normalized_inp(Rulix_This_Struct *self);
// Subtracts the total stored left of p from input_char_count: 120 read and 90 at p give 30. This
// replaces count while normalized_char_count is 0, otherwise adds to it, so callers pass a count
// already set. With no input after p, count stays as it was.
int count_unnormalized_inp(Rulix_This_Struct *self, V *p, V *count);
// Failure mostly means that no cut is due yet. The flag from single_chars_forced_syn skips the
// limit test.
int forced_synthesis(Rulix_This_Struct *self, V *p);
// Sets cut to the end of the range once n + m reaches forced_synthesis_limit: 300 + 200 does at a
// limit of 500. Below it, cut is left alone and the call still succeeds.
int single_chars_forced_syn(Rulix_This_Struct *self, V *from, V *to, V *cut, V *n, V *m);

// Constants and variable set-up.
int set_global_constants(Rulix_This_Struct *self);
int init_vars(Rulix_This_Struct *self);
int reset_sent_vars(Rulix_This_Struct *self);
int increment_output_file_number(Rulix_This_Struct *self);
int init_symbolic_vars(Rulix_This_Struct *self);
int init_tm_vars(Rulix_This_Struct *self);
int init_word_ptrs(Rulix_This_Struct *self);
int init_current_word_ptrs(Rulix_This_Struct *self);
int init_adjacent_word_ptrs(Rulix_This_Struct *self);
int set_adjacent_word_ptrs(Rulix_This_Struct *self, V *n_before, V *n_after);
int init_word_vars(Rulix_This_Struct *self);
int set_syll_stream_word_ptrs(Rulix_This_Struct *self);
int init_phrase_vars(Rulix_This_Struct *self);
int init_phr_feature_vars(Rulix_This_Struct *self);
int init_syll_vars(Rulix_This_Struct *self);

// Platform.
int init_platform(Rulix_This_Struct *self);
int close_platform(Rulix_This_Struct *self);
// Also clears char_pushed_back, since a held character belonged to the dropped line.
int read_end(Rulix_This_Struct *self);
int print_prompt(Rulix_This_Struct *self);
// The time passed on is the length of the transition before the phone; to serves only to detect
// the chart's end.
int PhonemeIndex(Rulix_This_Struct *self, V *from, V *to);

// Language hooks (arguments as hook_list.h gives them).
#define UNIV_HOOK_DECL_0(n) int n(Rulix_This_Struct *self);
#define UNIV_HOOK_DECL_1(n) int n(Rulix_This_Struct *self, V *a);
#define UNIV_HOOK_DECL_2(n) int n(Rulix_This_Struct *self, V *a, V *b);
#define UNIV_HOOK_DECL_3(n) int n(Rulix_This_Struct *self, V *a, V *b, V *c);
#define UNIV_HOOK_DECL_4(n) int n(Rulix_This_Struct *self, V *a, V *b, V *c, V *d);
// k is pasted unexpanded, so it must be a plain digit from 0 to 4.
#define UNIV_HOOK_DECL(n, k, ...) UNIV_HOOK_DECL_##k(n)
UNIV_HOOKS(UNIV_HOOK_DECL)
int init_lang_vars(Rulix_This_Struct *self);
int reset_lang_sent_vars(Rulix_This_Struct *self);
int set_lang_global_constants(Rulix_This_Struct *self);

// The phonetic notation writer (spr_output.cpp) and the annotation
// reader's fallback, which the Chinese annotations call (annotations.cpp).
int print_spr(Rulix_This_Struct *self);
int print_between_word_chars(Rulix_This_Struct *self, V *a, V *b);
int print_after_word_chars(Rulix_This_Struct *self, V *a, V *b);
int print_word_stress(Rulix_This_Struct *self, V *p);
int spell_out_anno(Rulix_This_Struct *self, V *cur, V *next);

// Speech passes II services that the language consonant rules call
// (engine/rules/speech/segment_values.cpp, value_insertion.cpp,
// track_filters.cpp).
int insert_acoustic_vals(Rulix_This_Struct *self);
int modulate_noise(Rulix_This_Struct *self);
int modulate_nas_AV(Rulix_This_Struct *self);
int final_voiced_release(Rulix_This_Struct *self, V *av, V *ah);
int do_voice_bar(Rulix_This_Struct *self);
int adjust_AH_AF_for_TLv_w(Rulix_This_Struct *self);

#endif
