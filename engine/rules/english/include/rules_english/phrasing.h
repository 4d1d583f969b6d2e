// The English phrasing (unit et_phr): the phrase breaks, the commas, the
// question types and the phrases after a comma. Each takes the instance
// first and answers 0 or 94; pointer arguments are syncs of the chart
// passed by reference, 16-bit arguments shorts.
#ifndef RULES_ENGLISH_PHRASING_H
#define RULES_ENGLISH_PHRASING_H

#include <rulix/rulix.h>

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

#endif
