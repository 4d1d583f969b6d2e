// The enhanced phonetic text for concatenative voices (enhanced_spr.cpp):
// phrase by phrase into consprout, handed to the host after each phrase.
#ifndef UNIVERSAL_ENHANCED_SPR_PROCS_H
#define UNIVERSAL_ENHANCED_SPR_PROCS_H

#include <rulix/rulix.h>

// Writes a sentence's words, phones, pauses, F0 points and indices as text between two chart
// boundaries passed as pointer variables. A switch of language closes a numbered sub-phrase, so
// ni3 ok hao3 in one phrase gives three callbacks.
int print_enhanced_SPR(Rulix_This_Struct *self, VarStruct *start, VarStruct *end);
int sent_init_espr(Rulix_This_Struct *self);
int print_mixedlang_word(Rulix_This_Struct *self, VarStruct *w, VarStruct *x, VarStruct *phrase,
                         VarStruct *number, VarStruct *f, VarStruct *h);
// For a foreign word, current_language must already be English; the text stays in consprout with
// no callback.
int print_word(Rulix_This_Struct *self, VarStruct *w, VarStruct *x);
int print_syll(Rulix_This_Struct *self, VarStruct *p);
int print_phone(Rulix_This_Struct *self, VarStruct *p, VarStruct *q, VarStruct *next);
int print_h_and_glot(Rulix_This_Struct *self, VarStruct *p, VarStruct *unused);
int handle_trans_dur(Rulix_This_Struct *self, VarStruct *p, VarStruct *q, VarStruct *unused);
int print_pause(Rulix_This_Struct *self, VarStruct *p);
int print_f0_vals(Rulix_This_Struct *self, VarStruct *from, VarStruct *to);
int print_indices(Rulix_This_Struct *self, VarStruct *p, VarStruct *n);
int print_user_indices(Rulix_This_Struct *self, VarStruct *n);
// Writes the word index, such as "w0 ", and leaves a waiting user index unwritten.
int print_all_indices(Rulix_This_Struct *self, VarStruct *p);
int print_separator(Rulix_This_Struct *self);

#endif
