// The Chinese phrase-break rules (phrasing/phrase_breaks.cpp) behind the
// universal phrasing's hooks: break levels from word patterns over the
// categories and subcategories of the words around a candidate position,
// the fewest syllables on either side of a break, and the comma hooks,
// which decline. Each takes the instance first and answers 0 or 94; a
// level is given back on success.
#ifndef RULES_CHINESE_PHRASING_H
#define RULES_CHINESE_PHRASING_H

#include <rulix/rulix.h>

using CV = VarStruct;

int find_chi_obligatory_phrase(Rulix_This_Struct *self, CV *pos, CV *end, CV *level);
int find_chi_potential_phrase(Rulix_This_Struct *self, CV *pos, CV *end, CV *level);
int set_chi_min_syll_vals(Rulix_This_Struct *self, CV *level, CV *before, CV *after);
int chi_non_phrasal_comma(Rulix_This_Struct *self, CV *pos);
int chi_post_comma_phrase(Rulix_This_Struct *self, CV *pos, CV *end);
int apply_chi_comma_rules(Rulix_This_Struct *self, CV *pos, CV *end);

// The pattern rules, in the order the potential-break finder tries them.
int phrase_break_on_shortphrase(Rulix_This_Struct *self, CV *pos, CV *end, CV *level);
int phrase_break_on_de0(Rulix_This_Struct *self, CV *pos, CV *end, CV *level);
int phrase_break_on_le0(Rulix_This_Struct *self, CV *pos, CV *end, CV *level);
int phrase_break_on_phrase(Rulix_This_Struct *self, CV *pos, CV *end, CV *nsylls, CV *level);
int phrase_break_after_name(Rulix_This_Struct *self, CV *pos, CV *end, CV *level);
int phrase_break_before_shi4(Rulix_This_Struct *self, CV *pos, CV *end, CV *level);
int phrase_break_on_AP(Rulix_This_Struct *self, CV *pos, CV *end, CV *level);
int phrase_break_on_conj_prep(Rulix_This_Struct *self, CV *pos, CV *end, CV *nsylls, CV *level);
int phrase_break_on_aux(Rulix_This_Struct *self, CV *pos, CV *end, CV *level);
int phrase_break_after_time(Rulix_This_Struct *self, CV *pos, CV *end, CV *level);

// Two rules of the unit that no procedure calls: a break after an
// enumeration comma, and the enumeration comma as a phrase type.
int phrase_break_before_dun(Rulix_This_Struct *self, CV *pos, CV *end, CV *level);
int dunhao_phrase(Rulix_This_Struct *self);

#endif
