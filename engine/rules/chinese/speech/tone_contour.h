// The Chinese tone contour's procedures.
#ifndef CHINESE_TONE_CONTOUR_H
#define CHINESE_TONE_CONTOUR_H

#include <mandarin/engine_instance.h>
#include <rules_chinese/speech.h>
#include <rules_universal/plugins.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulekit_tokens.h>

#include "chinese_literals.h"

// The acoustic pass's writer of a track point.
int addStreamArrayPtVal(Rulix_This_Struct *self, VarStruct *track, VarStruct *value,
                        VarStruct *time, VarStruct *code, VarStruct *sync);

// Levels 0 to 5 rise geometrically from 100 to the full range above the base; a zero range returns
// the base.
int get_tone_value(Rulix_This_Struct *self, VarStruct *level, VarStruct *base, VarStruct *index,
                   VarStruct *result);
// Call in time order: each point's time is counted from the previous one.
int do_f0_stmarray_insertion(Rulix_This_Struct *self, VarStruct *value, VarStruct *position);
// Scales the value in place; stress level 2 leaves it unchanged.
int chi_word_stress_tone(Rulix_This_Struct *self, VarStruct *value);
// Lowers only a question-final third tone.
int chi_quest_syll_tone(Rulix_This_Struct *self, VarStruct *value);
// Raises only adverbs in exclamations.
int chi_exclaim_word_tone(Rulix_This_Struct *self, VarStruct *value);

#endif
