// The English phrase stress (unit et_pstr): the driver that revises the
// stress level of every word of an English phrase, and the procedures it
// calls for the current word W (word_left .. word_right, its neighbours
// prev3_left .. next3_right). Each takes the instance first and answers 0
// or 94; pointer arguments are syncs of the chart passed by reference. A
// handler that succeeds ends W's chain; found_word_ptr (W's left end when
// it starts) says where the walk goes on: left of the word it names.
#ifndef RULES_ENGLISH_PHRASE_STRESS_H
#define RULES_ENGLISH_PHRASE_STRESS_H

#include <rulix/rulix.h>

// The driver, its preparatory rules and the have words
// (phrase_stress/phrase_stress_driver.cpp). adjust_eng_word_stress: the
// adjust_eng_word_stress service's target, over the phrase phrase_left ..
// phrase_right.
int adjust_eng_word_stress(Rulix_This_Struct *self, VarStruct *phrase_left,
                           VarStruct *phrase_right);
int have_words(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right);
int assign_default_word_cats(Rulix_This_Struct *self, VarStruct *phrase_left);
int stress_at_phr_boundary(Rulix_This_Struct *self, VarStruct *phrase_left,
                           VarStruct *phrase_right);

// The rhythm rules (phrase_stress/phrase_stress_driver.cpp). priority1: W (its
// left end; the right end is not read) raised among unstressed neighbours.
// priority2: start (in and out) moved on past the stretch it examined, or
// := end when it finds no run of unstressed words.
int priority1_str_situation(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int phr_final_str_situation(Rulix_This_Struct *self, VarStruct *phrase_right);
int priority2_str_situation(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);

// Prepositions and particles (phrase_stress/preposition_stress.cpp).
int prepositions_vs_particles(Rulix_This_Struct *self, VarStruct *phrase_left,
                              VarStruct *phrase_right);
int handle_this_and_that(Rulix_This_Struct *self);
int handle_non_reduction_of_preps(Rulix_This_Struct *self, VarStruct *phrase_left,
                                  VarStruct *phrase_right, VarStruct *word_left,
                                  VarStruct *word_right);

// Math words, reflexive pronouns, only, and the short verbs' destressing
// (phrase_stress/math_reflexive_only.cpp).
int handle_math_words(Rulix_This_Struct *self);
int handle_reflexive_pronouns(Rulix_This_Struct *self, VarStruct *prev2_left, VarStruct *prev1_left,
                              VarStruct *prev1_right, VarStruct *word_left, VarStruct *word_right,
                              VarStruct *next1_right);
int handle_only(Rulix_This_Struct *self);
int destress_short_verbs(Rulix_This_Struct *self, VarStruct *phrase_right);

// Time adverbials, short verbs and fixed expressions
// (phrase_stress/time_and_short_verbs.cpp).
int handle_time_adverbials(Rulix_This_Struct *self, VarStruct *phrase_left);
int handle_short_verbs(Rulix_This_Struct *self, VarStruct *phrase_right);
int handle_either_or(Rulix_This_Struct *self);
int handle_named(Rulix_This_Struct *self);
int handle_so_forth(Rulix_This_Struct *self);
int handle_things(Rulix_This_Struct *self, VarStruct *phrase_right);
int handle_of_mine(Rulix_This_Struct *self);
int handle_titles(Rulix_This_Struct *self);

// Fixed expressions (phrase_stress/fixed_expressions.cpp); now and then, this
// one, phrase-initial function and wh words (phrase_stress/phrase_initial_words.cpp).
int handle_matter(Rulix_This_Struct *self);
int handle_wait_a_minute(Rulix_This_Struct *self);
int handle_dont_feel_well(Rulix_This_Struct *self);
int handle_that_way(Rulix_This_Struct *self);
int handle_at_least(Rulix_This_Struct *self);
int handle_each_other(Rulix_This_Struct *self);
int handle_now_and_then(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right);
// An earlier phrase of the text not yet spoken opens a conditional (if):
// searched leftward from the phrase end at boundary (null: none).
int find_an_if(Rulix_This_Struct *self, VarStruct *boundary);
int handle_this_one(Rulix_This_Struct *self);
int handle_phr_initial_funct_wds(Rulix_This_Struct *self, VarStruct *phrase_left);
int handle_phr_initial_wh(Rulix_This_Struct *self, VarStruct *phrase_left);

// Negated modals, auxiliaries, get, quantifiers, do, just, here and
// there, pronouns (phrase_stress/auxiliaries_and_pronouns.cpp).
int handle_modal_negat(Rulix_This_Struct *self, VarStruct *phrase_left);
int handle_aux_aux(Rulix_This_Struct *self);
int handle_get(Rulix_This_Struct *self);
int handle_quant(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right);
int handle_do_words(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right);
int handle_just(Rulix_This_Struct *self);
int handle_here_and_there(Rulix_This_Struct *self, VarStruct *phrase_right);
int handle_stressed_pronouns(Rulix_This_Struct *self);
int handle_pro2_cases(Rulix_This_Struct *self, VarStruct *phrase_right);

// So, too, since, demonstratives, comparisons, phrase-final auxiliaries
// and pronouns (phrase_stress/phrase_final.cpp).
int handle_so_and_too(Rulix_This_Struct *self);
int handle_since(Rulix_This_Struct *self);
int handle_modal_prep(Rulix_This_Struct *self);
int handle_always_and_never(Rulix_This_Struct *self);
int handle_dem(Rulix_This_Struct *self, VarStruct *phrase_left);
int handle_like_this(Rulix_This_Struct *self);
int handle_not_this(Rulix_This_Struct *self);
int handle_better_than(Rulix_This_Struct *self, VarStruct *phrase_right);
int handle_is_comma(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right);
int handle_phr_final_modal(Rulix_This_Struct *self, VarStruct *phrase_right);
int handle_phr_final_infinitive(Rulix_This_Struct *self);
int handle_have_been(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right);
int handle_tag_questions(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right);
int handle_phr_final_pronoun_be(Rulix_This_Struct *self, VarStruct *phrase_left,
                                VarStruct *phrase_right);
int handle_wh_phr_final_aux(Rulix_This_Struct *self, VarStruct *phrase_right);
int handle_phr_final_be(Rulix_This_Struct *self);
int handle_not_me(Rulix_This_Struct *self);
int handle_phr_final_pronoun(Rulix_This_Struct *self, VarStruct *phrase_left);
int handle_as_is(Rulix_This_Struct *self);

// Compound stress (unit et_cmpnd, phrase_stress/compound_stress.cpp). noun_cmpnd1 (key:
// the first word, partner: the second) and noun_cmpnd2 (key: the second
// word) answer 0 when the key is theirs and then flag := 1 when the partner
// is in one of the action's sets (16-bit in/out, else as it came); 94 for
// another key. compound_sets_lookup: F (f_left .. f_right) and S (s_left ..
// stem, stem handed back) by the compound sets and the two dictionaries.
// special_compounds: fixed names and expressions, which set the levels
// themselves. compound_destress: the current word W (word_left ..
// word_right) as the second word of a compound with F = W-1, and on
// leftward while the pairs are compounds; count (16-bit in/out) := the words
// lowered or pairs settled; found_word_ptr := the first word of the last
// pair settled.
int noun_cmpnd1(Rulix_This_Struct *self, VarStruct *key_left, VarStruct *key_right,
                VarStruct *partner_left, VarStruct *partner_right, VarStruct *flag);
int noun_cmpnd2(Rulix_This_Struct *self, VarStruct *key_left, VarStruct *key_right,
                VarStruct *partner_left, VarStruct *partner_right, VarStruct *flag);
int compound_sets_lookup(Rulix_This_Struct *self, VarStruct *f_left, VarStruct *f_right,
                         VarStruct *s_left, VarStruct *stem, VarStruct *flag);
int special_compounds(Rulix_This_Struct *self, VarStruct *f_left, VarStruct *f_right,
                      VarStruct *s_left, VarStruct *stem);
int compound_destress(Rulix_This_Struct *self, VarStruct *f_left, VarStruct *f_right,
                      VarStruct *count);

#endif
