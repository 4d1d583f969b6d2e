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

// Function words (grammar/function_words.cpp): the mark_function_word hook's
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

// State names: the stretch (leftward: or with the word before it) or the
// word (rightward: or with the word after it) is a state's name.
int state_name_leftward(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int state_name_rightward(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

// Compound stress (unit et_cmpnd, grammar/compounds.cpp). noun_cmpnd1 (key:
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
