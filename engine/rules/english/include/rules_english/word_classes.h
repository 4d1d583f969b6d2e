// The English word classes (unit et_gcat): the closed-class and
// disambiguation dictionaries, the function and content words, the context
// and word-form tests, the phrase predicates and the state names. Each
// takes the instance first and answers 0 or 94; pointer arguments are
// syncs of the chart passed by reference, 16-bit arguments shorts.
#ifndef RULES_ENGLISH_WORD_CLASSES_H
#define RULES_ENGLISH_WORD_CLASSES_H

#include <rulix/rulix.h>

// The dictionaries (word_classes/word_class_dictionaries.cpp). eng_gramm_cat_dict:
// a closed-class word from word_left to key_end (the word without the clitic
// strip_clitics split off) gets its fields, stress level, phones and a root
// morph; the gramm_cat_dict_lookup hook's English target.
// eng_gramm_cat_disambig_dict: a word whose class is settled in context;
// while disambig_pass is 0 it only marks the word disambigDict.
int eng_gramm_cat_dict(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *key_end,
                       VarStruct *word_right);
int eng_gramm_cat_disambig_dict(Rulix_This_Struct *self, VarStruct *word_left,
                                VarStruct *word_right);

// Function words (word_classes/function_words.cpp): the mark_function_word hook's
// target, its class markers (stress: 16-bit in/out) and the s clitic's
// subcategory (kind 0, 1 or 2).
int eng_funct_words(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *base_left,
                    VarStruct *base_right, VarStruct *word_right);
int mark_eng_prepositions(Rulix_This_Struct *self, VarStruct *stress);
int mark_eng_conjunctions(Rulix_This_Struct *self);
int mark_eng_wh_words(Rulix_This_Struct *self, VarStruct *stress);
int mark_eng_refl_pronouns(Rulix_This_Struct *self);
int mark_eng_interjections(Rulix_This_Struct *self);
int mark_eng_quantifiers(Rulix_This_Struct *self);
int assign_s_clitic_category(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *clitic_left,
                             VarStruct *word_right, VarStruct *kind);
// The word-class pass of the morph analysis over a word and its base
// (analyze_morphs1 on them, the analysis's own word and root positions
// kept); always succeeds.
int word_class_morphs(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *base_left,
                      VarStruct *base_right, VarStruct *word_right);

// Content words: the mark_content_word hook's target (always succeeds) and
// its stages, which work on word_left .. word_right and the base.
int mark_eng_content_word(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *base_left,
                          VarStruct *base_right, VarStruct *word_right);
int mark_cliticized_word_category(Rulix_This_Struct *self);
int mark_verb_adj_from_sets(Rulix_This_Struct *self);
int mark_noun_adj_from_sets(Rulix_This_Struct *self);
int mark_noun_verb_from_sets(Rulix_This_Struct *self);
int mark_noun_verb_adj_from_sets(Rulix_This_Struct *self);
int mark_adj_from_sets(Rulix_This_Struct *self);
int mark_noun_from_sets(Rulix_This_Struct *self);
int mark_verb_from_sets(Rulix_This_Struct *self);
int mark_adverb_by_ending(Rulix_This_Struct *self);
int mark_noun_by_ending(Rulix_This_Struct *self);
int mark_adj_by_ending(Rulix_This_Struct *self);
int mark_verb_by_ending(Rulix_This_Struct *self);
int mark_noun_adj_by_ending(Rulix_This_Struct *self);
int mark_adj_by_rule(Rulix_This_Struct *self);

// Context tests on word_left .. word_right; is_noun and is_verb also mark.
int is_noun_from_context(Rulix_This_Struct *self);
int is_verb_from_context(Rulix_This_Struct *self);
int is_adj_from_context(Rulix_This_Struct *self);
int is_substantive_from_context(Rulix_This_Struct *self);
int is_verb_adj_from_context(Rulix_This_Struct *self);
int is_noun_verb_from_context(Rulix_This_Struct *self);
int is_noun(Rulix_This_Struct *self);
int is_verb(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);

// Word-form tests (next_left, next_right: the word after, null_ptr when
// there is none).
int is_preceded_by_adj(Rulix_This_Struct *self, VarStruct *word_left);
int is_noun_contraction(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right,
                        VarStruct *next_left, VarStruct *next_right);
int is_superlative_adj(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int is_verb_past_participle(Rulix_This_Struct *self);
int is_plural_verb(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int is_plural_noun(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int all_nouns_lookup_sets(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *base_left,
                          VarStruct *base_right, VarStruct *word_right);

// Phrase predicates: none writes the chart or a variable.
int preceded_by_copula_verb(Rulix_This_Struct *self, VarStruct *word_left);
int is_noun_phrase(Rulix_This_Struct *self, VarStruct *range_left, VarStruct *range_right);
int is_prep_phrase(Rulix_This_Struct *self, VarStruct *range_left, VarStruct *range_right);
int is_pick_up_word(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int is_clause_indicator(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);

// The disambiguation passes (disambig_pass 1, then 2). Function words
// still undef: the dispatcher by spelling and its handlers, which work on
// word_left .. word_right and the neighbours it binds.
int disambig_eng_functword(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int disambiguate_am(Rulix_This_Struct *self);
int disambiguate_being(Rulix_This_Struct *self);
int disambiguate_can(Rulix_This_Struct *self);
int disambiguate_does(Rulix_This_Struct *self);
int disambiguate_get(Rulix_This_Struct *self);
int disambiguate_like(Rulix_This_Struct *self);
int disambiguate_may(Rulix_This_Struct *self);
int disambiguate_might(Rulix_This_Struct *self);
int disambiguate_mine(Rulix_This_Struct *self);
int disambiguate_must(Rulix_This_Struct *self);
int disambiguate_one(Rulix_This_Struct *self);
int disambiguate_still(Rulix_This_Struct *self);
int disambiguate_that(Rulix_This_Struct *self);
int disambiguate_till(Rulix_This_Struct *self);
int disambiguate_while(Rulix_This_Struct *self);
int disambiguate_will(Rulix_This_Struct *self);
// one: the quantifier phrase, the numeral and generic pronoun, the
// singular counting word (stress: 16-bit in/out, given back on success).
int no_one_cases(Rulix_This_Struct *self, VarStruct *prev_left, VarStruct *prev_right,
                 VarStruct *word_left, VarStruct *word_right, VarStruct *next_left,
                 VarStruct *next_right, VarStruct *stress);
int handle_all_ones(Rulix_This_Struct *self, VarStruct *prev_left, VarStruct *prev_right,
                    VarStruct *word_left, VarStruct *word_right, VarStruct *next_left,
                    VarStruct *next_right, VarStruct *stress);
int handle_sg_one(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right,
                  VarStruct *stress);
// Number tests on a word's two syncs; they mark nothing.
int isit_number(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int isit_num_expr(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
// Content words of an open category (always succeeds) and its deciders on
// word_left .. word_right.
int disambig_eng_content_word(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int noun_vs_adj(Rulix_This_Struct *self);
int verb_vs_adj(Rulix_This_Struct *self);
int adj_vs_adv(Rulix_This_Struct *self);
int noun_vs_verb(Rulix_This_Struct *self);
// Ambiguous subcategories of the word word_left .. word_right.
int mark_eng_subcategory(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int be_vs_poss(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int poss_vs_nom(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int obj_vs_poss(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int hav_vs_modal(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int subj_vs_obj(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int inf_vs_prep(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);

// State names: the stretch (leftward: or with the word before it) or the
// word (rightward: or with the word after it) is a state's name.
int state_name_leftward(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int state_name_rightward(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

#endif
