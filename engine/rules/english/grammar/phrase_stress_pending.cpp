// The phrase-stress procedures not written yet: each fails, so that the
// driver's row for it is passed over. One block per file that will hold
// the procedures; a block goes when its file lands.
#include <rules_english/phrase_stress.h>

// To be written in preposition_stress.cpp:
// prepositions and particles.
int prepositions_vs_particles(Rulix_This_Struct *, VarStruct *, VarStruct *) {
    return 94;
}
int handle_this_and_that(Rulix_This_Struct *) {
    return 94;
}
int handle_non_reduction_of_preps(Rulix_This_Struct *, VarStruct *, VarStruct *, VarStruct *,
                                  VarStruct *) {
    return 94;
}

// To be written in math_reflexive_only.cpp:
// math words, reflexives, only, short-verb destressing.
int handle_math_words(Rulix_This_Struct *) {
    return 94;
}
int handle_reflexive_pronouns(Rulix_This_Struct *, VarStruct *, VarStruct *, VarStruct *,
                              VarStruct *, VarStruct *, VarStruct *) {
    return 94;
}
int handle_only(Rulix_This_Struct *) {
    return 94;
}
int destress_short_verbs(Rulix_This_Struct *, VarStruct *) {
    return 94;
}

// To be written in time_and_short_verbs.cpp:
// time adverbials, short verbs, fixed expressions.
int handle_time_adverbials(Rulix_This_Struct *, VarStruct *) {
    return 94;
}
int handle_short_verbs(Rulix_This_Struct *, VarStruct *) {
    return 94;
}
int handle_either_or(Rulix_This_Struct *) {
    return 94;
}
int handle_named(Rulix_This_Struct *) {
    return 94;
}
int handle_so_forth(Rulix_This_Struct *) {
    return 94;
}
int handle_things(Rulix_This_Struct *, VarStruct *) {
    return 94;
}
int handle_of_mine(Rulix_This_Struct *) {
    return 94;
}
int handle_titles(Rulix_This_Struct *) {
    return 94;
}

// To be written in fixed_expressions.cpp:
// fixed expressions, now and then, phrase-initial words.
int handle_matter(Rulix_This_Struct *) {
    return 94;
}
int handle_wait_a_minute(Rulix_This_Struct *) {
    return 94;
}
int handle_dont_feel_well(Rulix_This_Struct *) {
    return 94;
}
int handle_that_way(Rulix_This_Struct *) {
    return 94;
}
int handle_at_least(Rulix_This_Struct *) {
    return 94;
}
int handle_each_other(Rulix_This_Struct *) {
    return 94;
}
int handle_now_and_then(Rulix_This_Struct *, VarStruct *, VarStruct *) {
    return 94;
}
int handle_this_one(Rulix_This_Struct *) {
    return 94;
}
int handle_phr_initial_funct_wds(Rulix_This_Struct *, VarStruct *) {
    return 94;
}
int handle_phr_initial_wh(Rulix_This_Struct *, VarStruct *) {
    return 94;
}

// To be written in auxiliaries_and_pronouns.cpp:
// auxiliaries, quantifiers, do, just, pronouns.
int handle_modal_negat(Rulix_This_Struct *, VarStruct *) {
    return 94;
}
int handle_aux_aux(Rulix_This_Struct *) {
    return 94;
}
int handle_get(Rulix_This_Struct *) {
    return 94;
}
int handle_quant(Rulix_This_Struct *, VarStruct *, VarStruct *) {
    return 94;
}
int handle_do_words(Rulix_This_Struct *, VarStruct *, VarStruct *) {
    return 94;
}
int handle_just(Rulix_This_Struct *) {
    return 94;
}
int handle_here_and_there(Rulix_This_Struct *, VarStruct *) {
    return 94;
}
int handle_stressed_pronouns(Rulix_This_Struct *) {
    return 94;
}
int handle_pro2_cases(Rulix_This_Struct *, VarStruct *) {
    return 94;
}

// To be written in phrase_final.cpp:
// so, too, since, demonstratives, phrase-final words.
