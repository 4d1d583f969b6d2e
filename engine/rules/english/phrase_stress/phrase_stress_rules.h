// What the English phrase-stress rules ask of a word and what they write:
// its level, the user's stress mark, a level given through
// mark_word_stress (which keeps the user's mark). Private to phrase_stress/.
#ifndef ENGLISH_PHRASE_STRESS_PHRASE_STRESS_RULES_H
#define ENGLISH_PHRASE_STRESS_PHRASE_STRESS_RULES_H

#include <rules_english/phrase_stress.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_text.h>

#include "../phrasing/phrase_rules.h"

namespace english_phrase_stress {

using namespace english_phrasing;

// v := the stress level of the word that begins at l (fails with none).
inline auto levelAt(VarStruct *l, VarStruct *v) {
    return rk::seq(rk::not_null(l), rk::field_at(l, kWord, fld::word::stress_level, v));
}
// The word that begins at l is stressed (level 1 or more) / unstressed.
inline auto stressedAt(VarStruct *l, VarStruct *v) {
    return rk::seq(levelAt(l, v), rk::is_gt(v, 0));
}
inline auto unstressedAt(VarStruct *l, VarStruct *v) {
    return rk::seq(levelAt(l, v), rk::is_lt(v, 1));
}
// Two words are spaced: a character of no word lies between the end of
// the one and the start of the other.
inline auto spaced(VarStruct *right_end, VarStruct *left_end) {
    return rk::left_of(right_end, left_end, kInp);
}
// The word that begins at l carries the user's stress (str or str_acc).
inline auto userStressAt(VarStruct *l) {
    return at(l,
              rk::alt(rk::field_is(kWord, fld::word::annot, val::word_annot::str),
                      rk::field_is(kWord, fld::word::annot, val::word_annot::str_acc)));
}
// The word that begins at l := the level held in the short variable (a
// user's stress mark stays); holds whatever mark_word_stress answers.
inline auto give(VarStruct *l, VarStruct *level) {
    return rk::call_ignoring(mark_word_stress, l, level);
}

// The stress levels the rules give, as short locals of a procedure.
// Kept shorts, so that kept statements (run_kept) can hold them too.
struct Levels {
    rk::KeptShort m2, m1, zero, one;
    Levels() = default;
    explicit Levels(rk::Proc &p) { enter(p); }
    void enter(rk::Proc &p) { m2.enter(p), m1.enter(p), zero.enter(p), one.enter(p); }
    auto init() {
        return rk::seq(rk::put_i(m2, -2), rk::put_i(m1, -1), rk::put_i(zero, 0), rk::put_i(one, 1));
    }
};

// The argument slots of the handler tables: the phrase's ends and the
// current word's and its neighbours' variables, as the handlers take them.
enum Slot { kPhraseLeft, kPhraseRight, kPrev2L, kPrev1L, kPrev1R, kWordL, kWordR, kNext1R, kSlots };

// The two handler chains of the walk: for a stressed word or a number, and
// for the rest.
struct StressChains {
    const rk::CallRow *stressed;
    int stressedRows;
    const rk::CallRow *unstressed;
    int unstressedRows;
};

// adjust_eng_word_stress with the chains given (the driver's own, or a
// test's): the walk from the phrase's last word to its first, then the
// rhythm rules. Always succeeds.
int phrase_stress_walk(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right,
                       const StressChains *chains);

}  // namespace english_phrase_stress

#endif
