// The helpers of the time-word and short-verb stress handlers, which the
// handlers' tests call alone. Private to phrase_stress/.
#ifndef ENGLISH_PHRASE_STRESS_TIME_AND_SHORT_VERBS_H
#define ENGLISH_PHRASE_STRESS_TIME_AND_SHORT_VERBS_H

#include <rulix/rulix.h>

// W (word_left .. word_right) to level 0, and the auxiliary before a time
// expression raised: the anchor is the word x_left .. x_right just before
// it; phrase_left is the phrase's left end. Always succeeds.
int destress_time_words(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *x_left,
                        VarStruct *x_right);
// The word left .. right of subcat one becomes an unstressed adjective;
// fails (changing nothing) for any other word.
int convert_1_to_one(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);
// The two words that begin at x and y have the same verb form (both
// singular, both of an unmarked number, both -ed or both -ing).
int are_same_tense(Rulix_This_Struct *self, VarStruct *x, VarStruct *y);

#endif
