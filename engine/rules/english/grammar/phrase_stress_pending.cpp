// The phrase-stress procedures not written yet: each fails, so that the
// driver's row for it is passed over. One block per file that will hold
// the procedures; a block goes when its file lands.
#include <rules_english/phrase_stress.h>

// To be written in preposition_stress.cpp:
// prepositions and particles.

// To be written in math_reflexive_only.cpp:
// math words, reflexives, only, short-verb destressing.

// To be written in time_and_short_verbs.cpp:
// time adverbials, short verbs, fixed expressions.

// To be written in fixed_expressions.cpp:
// fixed expressions, now and then, phrase-initial words.

// To be written in auxiliaries_and_pronouns.cpp:
// auxiliaries, quantifiers, do, just, pronouns.

// To be written in phrase_final.cpp:
// so, too, since, demonstratives, phrase-final words.
