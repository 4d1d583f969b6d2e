// The English morph analysis: clitic stripping, the look-up chains and
// root morphs, compound splitting, the affix strippers and the root's
// spelling after a strip, and the dictionaries only they read. Each
// answers 0 or 94; pointer arguments are syncs passed by reference. The
// suffix strippers work on root_start .. root_end and move root_end left
// over each suffix.
#ifndef RULES_ENGLISH_MORPHOLOGY_H
#define RULES_ENGLISH_MORPHOLOGY_H

#include <rulix/rulix.h>

// The morph state reset before a word's analysis (morphology/analysis.cpp).
int init_eng_morph_vars(Rulix_This_Struct *self);
// The morph analysis for the pronunciation (morphology/analysis.cpp).
int analyze_morphs2(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

// The morph dictionaries (morphology/morph_dictionaries.cpp): a contraction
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
// the caller), the decomposition both passes share, and the one-syllable
// test.
int analyze_morphs1(Rulix_This_Struct *self);
int break_into_morphs(Rulix_This_Struct *self);
int one_eng_syllable(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

// Compound splitting (morphology/compounds.cpp): the span root_start ..
// root_end split into two root morphs; insert_compound at a split point.
int potential_compound(Rulix_This_Struct *self);
int split_final_compound(Rulix_This_Struct *self);
int split_initial_compound(Rulix_This_Struct *self);
int splitCompoundAtUppercase(Rulix_This_Struct *self, VarStruct *split);
int insert_compound(Rulix_This_Struct *self, VarStruct *split);
// The compounds dictionary (morphology/morph_dictionaries.cpp): a listed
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

// The common step: the suffix from suffix_start to root_end, if it may be
// one, becomes a suffix morph and the root is respelled and looked up.
int strip_suffix(Rulix_This_Struct *self, VarStruct *suffix_start);
int potential_suffix(Rulix_This_Struct *self, VarStruct *suffix_start);
int insert_suffix(Rulix_This_Struct *self, VarStruct *suffix_start);
// The inflections and the order of all strippers.
int strip_ed(Rulix_This_Struct *self);
int post_inflection_strip(Rulix_This_Struct *self);

// The derivational strippers the order names (morphology/derivations.cpp):
// -ly, -ness, -ful and -ship, -dom and -en, and -ess, which the outer and
// noun strippers call.
int strip_ly_suffix(Rulix_This_Struct *self);
int strip_outer_suffix(Rulix_This_Struct *self);
int strip_noun_verb_suffix(Rulix_This_Struct *self);
int strip_ess(Rulix_This_Struct *self);
// The adjective endings (-less, -ful, -able, -ous, -ance, -some, -esque,
// -ial).
int strip_inner_adj_suffix(Rulix_This_Struct *self);
// The noun endings -ist, -ment, -hood, -ism, -ities, -ancy.
int strip_medial_noun_suffix(Rulix_This_Struct *self);
// The endings of personal names, the inner noun endings and the
// noun-adjective endings (morphology/derivations.cpp).
int strip_pname_suffixes(Rulix_This_Struct *self);
int strip_inner_noun_suffix(Rulix_This_Struct *self);
int strip_nounadj_suffix(Rulix_This_Struct *self);
// -ation after -ize or -ise, and -ize and -ise (morphology/derivations.cpp);
// ise_to_ize spells the s between the positions z unless the root is
// listed with a lexical prefix or in amer_ise_words.
int strip_ation(Rulix_This_Struct *self);
int strip_ize(Rulix_This_Struct *self);
int ise_to_ize(Rulix_This_Struct *self, VarStruct *from, VarStruct *to);
// The suffixes dictionary (morphology/morph_dictionaries.cpp).
int suffixes(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

// The root's spelling (morphology/spelling.cpp): what the stripper asked
// for in final_e_mode, undouble_allowed and i_to_y_allowed.
int adjust_root(Rulix_This_Struct *self);
int insert_e(Rulix_This_Struct *self);
int two_to_one(Rulix_This_Struct *self);
int i_to_y(Rulix_This_Struct *self);
// Which letters of a word in s belong to its root: the verdict in flag
// (16-bit, out; 1 as each test says), suffix_start handed back by
// isolate_z_root.
int isolate_z_root(Rulix_This_Struct *self, VarStruct *flag, VarStruct *first, VarStruct *second,
                   VarStruct *z_pos, VarStruct *e_pos, VarStruct *suffix_start);
int isolate_non_plural_root(Rulix_This_Struct *self, VarStruct *flag, VarStruct *left,
                            VarStruct *right);
int isolate_es_root(Rulix_This_Struct *self, VarStruct *flag, VarStruct *left, VarStruct *e_pos,
                    VarStruct *right);
int isolate_e_root(Rulix_This_Struct *self, VarStruct *flag, VarStruct *ending, VarStruct *e_pos,
                   VarStruct *suffix_start);
// Prefix stripping (morphology/prefixes.cpp): the strippers of the
// non-lexical prefixes (the medial one stands in, failing);
// whether a root can begin at q; whether the span is listed with a
// lexical prefix.
int strip_single_nonlex_prefix(Rulix_This_Struct *self);
int strip_scientific_prefixes(Rulix_This_Struct *self);
int strip_pname_prefix(Rulix_This_Struct *self);
int strip_outer_prefixes(Rulix_This_Struct *self);
int strip_medial_prefix(Rulix_This_Struct *self);
int potential_prefix(Rulix_This_Struct *self, VarStruct *q);
int has_lex_prefix(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
// The prefix dictionaries (morphology/morph_dictionaries.cpp): start (in and
// out: moved to the prefix's end on a hit), end, and for the non-lexical
// one the final flag passed to insert_prefix.
int nonlex_prefixes(Rulix_This_Struct *self, VarStruct *start, VarStruct *end, VarStruct *value);
int lex_prefixes(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);

#endif
