// Stand-in declarations until the phrase-stress header lands.
#ifndef ENGLISH_GRAMMAR_PREP_STRESS_DECLS_H
#define ENGLISH_GRAMMAR_PREP_STRESS_DECLS_H
#include <mandarin/engine_instance.h>
// Gives callers the signatures of the stress procedures for prepositions, particles and a few
// neighbouring word classes. Each takes the engine instance first, then up to six VarStruct
// pointers, and returns an int. A changed parameter list here declares a separate overload, so
// calls to it no longer link to the old definition.
int prepositions_vs_particles(Rulix_This_Struct *self, VarStruct *phrase_left,
                              VarStruct *phrase_right);
int handle_this_and_that(Rulix_This_Struct *self);
// Phrase bounds come before word bounds; all four share one type, so swapped arguments still
// compile.
int handle_non_reduction_of_preps(Rulix_This_Struct *self, VarStruct *phrase_left,
                                  VarStruct *phrase_right, VarStruct *word_left,
                                  VarStruct *word_right);
int handle_into_and_onto(Rulix_This_Struct *self);
int handle_like(Rulix_This_Struct *self, VarStruct *phrase_right);
int handle_up_and_down(Rulix_This_Struct *self);
int handle_out(Rulix_This_Struct *self);
int handle_prep_prep(Rulix_This_Struct *self);
int handle_about(Rulix_This_Struct *self, VarStruct *phrase_right);
int handle_on(Rulix_This_Struct *self, VarStruct *phrase_right);
int handle_by(Rulix_This_Struct *self);
int handle_in(Rulix_This_Struct *self);
int handle_with(Rulix_This_Struct *self);
// The six pointers differ only in position, so the compiler cannot catch a wrong order.
int handle_reflexive_pronouns(Rulix_This_Struct *self, VarStruct *a, VarStruct *b, VarStruct *c,
                              VarStruct *d, VarStruct *e, VarStruct *f);
int destress_short_verbs(Rulix_This_Struct *self, VarStruct *phrase_right);
#endif
