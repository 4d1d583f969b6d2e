// The English word classes (unit et_gcat): the closed-class and
// disambiguation dictionaries, the function and content words, the context
// and word-form tests, the homograph category tests, the phrase predicates
// and the state names. Each takes the instance first and answers 0 or 94;
// pointer arguments are syncs of the chart passed by reference, 16-bit
// arguments shorts.
#ifndef RULES_ENGLISH_GRAMMAR_H
#define RULES_ENGLISH_GRAMMAR_H

#include <rulix/rulix.h>

// The dictionaries (lexicon/word_class_dictionaries.cpp). eng_gramm_cat_dict:
// a closed-class word from word_left to key_end (the word without the clitic
// strip_clitics split off) gets its fields, stress level, phones and a root
// morph; the gramm_cat_dict_lookup hook's English target.
// eng_gramm_cat_disambig_dict: a word whose class is settled in context;
// while disambig_pass is 0 it only marks the word disambigDict.
int eng_gramm_cat_dict(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *key_end,
                       VarStruct *word_right);
int eng_gramm_cat_disambig_dict(Rulix_This_Struct *self, VarStruct *word_left,
                                VarStruct *word_right);
// The lexical stress of a closed-class entry of two syllables or more
// (left .. right its letters): dict_stress_pattern := its pattern; fails for
// a word the dictionary does not hold.
int eng_gramm_cat_pattern(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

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
int is_comparative_adj(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int is_verb_past_participle(Rulix_This_Struct *self);
int is_plural_verb(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int is_plural_noun(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);
int all_nouns_lookup_sets(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *base_left,
                          VarStruct *base_right, VarStruct *word_right);

// Homograph category tests: homog_pos is set to pos_noun, pos_verb, pos_adj
// or 0 from the root's ends; get_root_POS_from_morph's pos is 16-bit in/out.
int test_noun_verb(Rulix_This_Struct *self, VarStruct *root_left, VarStruct *root_right);
int test_noun_adj(Rulix_This_Struct *self, VarStruct *root_left, VarStruct *root_right);
int test_verb_adj(Rulix_This_Struct *self, VarStruct *root_left, VarStruct *root_right);
int test_nva(Rulix_This_Struct *self, VarStruct *root_left, VarStruct *root_right);
int get_root_POS_from_morph(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *root_left,
                            VarStruct *root_right, VarStruct *word_right, VarStruct *pos);
int is_copula_verb(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right);

// Phrase predicates: none writes the chart or a variable.
int preceded_by_copula_verb(Rulix_This_Struct *self, VarStruct *word_left);
int begins_noun_phrase(Rulix_This_Struct *self, VarStruct *word_left);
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

// Phrasing (phrasing/phrase_breaks.cpp, break_rules.cpp, comma_rules.cpp,
// question_types.cpp, post_comma_phrases.cpp). The current word W is
// word_left .. word_right, its neighbours prev1 .. next2; the answer of the
// potential-break rules is break_priority (0 none, 2 to 4; 1 is the
// obligatory break, given back through priority). A rule fails (it does not
// apply), sets a priority and succeeds, or succeeds without one (no break).
int find_eng_obligatory_phrase(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right,
                               VarStruct *priority);
int find_eng_potential_phrase(Rulix_This_Struct *self);
// The find_lang_potential_phrase hook's English target: word_left,
// word_right and break_priority loaded from the arguments, the driver run,
// the three handed back.
int find_eng_potential_phrase_hook(Rulix_This_Struct *self, VarStruct *word_left,
                                   VarStruct *word_right, VarStruct *priority);
int phrase_break_after_be(Rulix_This_Struct *self);
int test_left_context(Rulix_This_Struct *self);
int subord_conj(Rulix_This_Struct *self);
int prep_phrase(Rulix_This_Struct *self);
int wh_word(Rulix_This_Struct *self);
int complementizer(Rulix_This_Struct *self);
int neg_phrase(Rulix_This_Struct *self);
int coord_conj(Rulix_This_Struct *self);
int subject_pronoun(Rulix_This_Struct *self);
int verb_phrase(Rulix_This_Struct *self);
int aux_sequence(Rulix_This_Struct *self);
int yet_phrase(Rulix_This_Struct *self);
int misc_phrase(Rulix_This_Struct *self);

// Commas: the continuation phrase (a high boundary tone; a short pause
// after a day before a month), then the comma phrase; always succeeds.
int apply_eng_comma_rules(Rulix_This_Struct *self, VarStruct *stretch_left,
                          VarStruct *stretch_right);
int continuation_phrase(Rulix_This_Struct *self, VarStruct *stretch_left, VarStruct *stretch_right);
int day_month(Rulix_This_Struct *self, VarStruct *stretch_right);
int subordinate_clause(Rulix_This_Struct *self, VarStruct *stretch_left, VarStruct *first_left,
                       VarStruct *first_right, VarStruct *stretch_right);
int short_continuation_phrase(Rulix_This_Struct *self, VarStruct *stretch_left,
                              VarStruct *first_left, VarStruct *first_right,
                              VarStruct *stretch_right);
// A comma boundary K the words on both sides of which stay in one phrase:
// K (and, for an adjective series, the boundaries up to the noun) leave
// inton_phr.
int eng_non_phrasal_comma(Rulix_This_Struct *self, VarStruct *boundary);
int misc_non_phrasal_comma(Rulix_This_Struct *self, VarStruct *boundary, VarStruct *after_left,
                           VarStruct *after_right);
int prenom_adj_series(Rulix_This_Struct *self, VarStruct *boundary);
int city_state(Rulix_This_Struct *self, VarStruct *before_left, VarStruct *boundary,
               VarStruct *after_left, VarStruct *after_right);

// Questions: a wh-question (from phrase_left), an alternative question.
int isit_eng_WH(Rulix_This_Struct *self, VarStruct *phrase_left);
int isit_eng_Alt(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right);

// The stretch a .. b after a comma: a tag, a vocative or a said phrase
// (cur_phrase_kind and the pause before it set; eng_said_phrase sets
// nothing, its third argument the delimiter kind).
int eng_post_comma_phrase(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int tag_phrase(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int vocative_phrase(Rulix_This_Struct *self, VarStruct *a, VarStruct *b);
int eng_said_phrase(Rulix_This_Struct *self, VarStruct *a, VarStruct *b, VarStruct *delimiter);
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
