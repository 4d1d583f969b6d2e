// The English lexicon and morph analysis: the dictionary procedures (each
// named like its dictionary, (left, right) the letters looked up), the
// look-up chains and the morph analysis that calls them. Each answers 0
// or 94; pointer arguments are syncs passed by reference.
#ifndef RULES_ENGLISH_LEXICON_H
#define RULES_ENGLISH_LEXICON_H

#include <rulix/rulix.h>

// Pronunciation dictionaries (lexicon/dictionaries.cpp): a hit puts the
// reading between the positions and its stress pattern in
// dict_stress_pattern; while gcat_pass is 1 a hit only answers 0.
int roots1a(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int roots1b(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int roots2(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int roots3(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int roots4(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int roots5(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int GAroots(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int pnames(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int places(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int eng_words(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

// The homograph dictionaries (lexicon/homographs.cpp): a root (root_left,
// root_right inside the word word_left, word_right) or a whole word whose
// readings part by class; the class tests choose the reading.
int homog_roots(Rulix_This_Struct *self, VarStruct *root_left, VarStruct *root_right,
                VarStruct *word_left, VarStruct *word_right);
int eng_homog_words(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

// The morph dictionaries (lexicon/morph_dictionaries.cpp): a contraction
// (left, right) after its host (host the word's start, word_end its end):
// phones, a clitic morph, and when right is word_end the word's
// contraction and subcategory.
int clitics(Rulix_This_Struct *self, VarStruct *left, VarStruct *right, VarStruct *host,
            VarStruct *word_end);

// Clitic stripping (morphology/clitics.cpp), the strip_clitics hook's
// English target: stem_end (in and out) moves left of a possessive or of up
// to two contractions.
int strip_eng_clitics(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *stem_end,
                      VarStruct *word_right);
int strip_possessive(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *stem_end,
                     VarStruct *word_right);
int strip_contractions(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *stem_end,
                       VarStruct *word_right);

// The look-up chains and root morphs (morphology/analysis.cpp). kind is
// dict_source_root or dict_source_word (16-bit).
int eng_words_dict_lookup(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int eng_roots_dict_lookup(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int eng_internal_dict_lookup(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int insert_dict_root(Rulix_This_Struct *self, VarStruct *left, VarStruct *right, VarStruct *kind);
int insert_root(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int end_morph_analysis(Rulix_This_Struct *self);
// A prefix morph over (left, right); left is handed back moved to right.
// final (16-bit) is 0 in every call this system makes.
int insert_prefix(Rulix_This_Struct *self, VarStruct *left, VarStruct *right,
                  VarStruct *final_flag);

// The morph analysis: the word-class pass (root_start .. root_end set by
// the caller), the decomposition both passes share, the one-syllable
// test, and the root before a word's last suffix and clitics (result
// handed back).
int analyze_morphs1(Rulix_This_Struct *self);
int break_into_morphs(Rulix_This_Struct *self);
int one_eng_syllable(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
int find_root(Rulix_This_Struct *self, VarStruct *result, VarStruct *from);

// Compound splitting (morphology/compounds.cpp): the span root_start ..
// root_end split into two root morphs; insert_compound at a split point.
int potential_compound(Rulix_This_Struct *self);
int split_final_compound(Rulix_This_Struct *self);
int split_initial_compound(Rulix_This_Struct *self);
int splitCompoundAtUppercase(Rulix_This_Struct *self, VarStruct *split);
int insert_compound(Rulix_This_Struct *self, VarStruct *split);
// The compounds dictionary (lexicon/morph_dictionaries.cpp): a listed
// compound split at its entry's point.
int compounds(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

// The affix strippers the analysis calls (morphology/suffixes.cpp,
// prefixes.cpp): each fails when no affix comes off, so the analysis
// takes the root as it stands.
int strip_s(Rulix_This_Struct *self);
int strip_ambig_suffix(Rulix_This_Struct *self);
int strip_suffixes(Rulix_This_Struct *self);
int strip_er(Rulix_This_Struct *self);
int strip_ing(Rulix_This_Struct *self);
int strip_nonlex_prefixes(Rulix_This_Struct *self);
int strip_inner_prefix(Rulix_This_Struct *self);

#endif
