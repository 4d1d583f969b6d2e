// The whole homograph words read by word class alone (the class-read rows
// of eng_homog_words), for eng_homog_words to hand them to.
#ifndef ENGLISH_LEXICON_HOMOGRAPH_WORDS_H
#define ENGLISH_LEXICON_HOMOGRAPH_WORDS_H

#include <mandarin/engine_instance.h>

int eng_homog_class_words(Rulix_This_Struct *self, VarStruct *left, VarStruct *right);

// The action of eng_homog_words is one of those its class reads: its key
// less a final s is the same word inflected (abuse, abuses), where a word
// of a shape of its own keys that word alone (clerk, not clerks).
bool eng_homog_word_by_class(int action);

#endif
