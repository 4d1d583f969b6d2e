// The English suffix strippers and the root's spelling after a strip
// (morphology/suffixes.cpp, morphology/spelling.cpp). Each answers 0 or
// 94; pointer arguments are syncs passed by reference. The strippers work
// on root_start .. root_end and move root_end left over each suffix.
#ifndef RULES_ENGLISH_AFFIXES_H
#define RULES_ENGLISH_AFFIXES_H

#include <rulix/rulix.h>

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
// The suffixes dictionary (lexicon/morph_dictionaries.cpp).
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
int legal_initial_consonants(Rulix_This_Struct *self, VarStruct *q);
int has_lex_prefix(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
// The prefix dictionaries (lexicon/morph_dictionaries.cpp): start (in and
// out: moved to the prefix's end on a hit), end, and for the non-lexical
// one the final flag passed to insert_prefix.
int nonlex_prefixes(Rulix_This_Struct *self, VarStruct *start, VarStruct *end, VarStruct *value);
int lex_prefixes(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);

#endif
