// What the preposition and particle stress rules ask of the current word W
// (word_left .. word_right) and its neighbours: the levels they give, the
// right-hand contexts in which a preposition stands alone, the noun phrase
// before W, a word's root, spellings of a word or of the words that end at
// one. Private to phrase_stress/.
#ifndef ENGLISH_PHRASE_STRESS_PREPOSITION_RULES_H
#define ENGLISH_PHRASE_STRESS_PREPOSITION_RULES_H

#include <rules_english/lexicon.h>

#include "et_prep_literals.h"
#include "phrase_stress_rules.h"

// The handlers prepositions_vs_particles tries after its own cases
// (particle_stress.cpp, preposition_stress.cpp), and into and onto for the
// full forms.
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

namespace english_prep_stress {

using namespace english_phrase_stress;

// The words of a rule, named as the rules name them, and the levels the
// rules give (constants of the procedure, set by levels()).
struct PrepWords : Words {
    rk::Ptr t, x;
    rk::Short v;
    Levels lv;
    explicit PrepWords(rk::Proc &p) : Words{*ruleGlobals(p.self())}, t(p), x(p), v(p), lv(p) {}

    auto levels() { return rk::action(lv.init()); }
    // The word that begins at l (none: nothing) gets the level.
    auto give(VarStruct *l, VarStruct *level) {
        return rk::seq(rk::not_null(l), english_phrase_stress::give(l, level));
    }
    // The level of the word at l is below (above) n; fails with no word.
    auto levelBelow(VarStruct *l, int16_t n) { return rk::seq(levelAt(l, v), rk::is_lt(v, n)); }
    auto levelAbove(VarStruct *l, int16_t n) { return rk::seq(levelAt(l, v), rk::is_gt(v, n)); }
    // A phrase boundary at the position (the word there begins or ends
    // its phrase), across the gap.
    auto boundary(VarStruct *at) { return rk::seq(rk::not_null(at), atBoundary(at, t)); }
    // W is spelled exactly the literal; W begins with it.
    auto is(const rk::Lit &lit) { return spelled(wl(), wr(), t, lit); }
    // The word l .. r is the stem, or the stem and one of the endings.
    template <class... Endings>
    auto formOf(VarStruct *l, VarStruct *r, const rk::Lit &stem, Endings... endings) {
        return rk::seq(rk::not_null(l),
                       rk::scan_from(l, kInp),
                       rk::lit(stem),
                       rk::opt(rk::alt(rk::lit(endings)...)),
                       rk::scan_position(t),
                       rk::same_place(kInp, t, r));
    }
    // The letters that end at r spell the literal and begin at a word's
    // left end (a run of words: carry on); x := where they begin.
    auto wordsEndingAt(VarStruct *r, const rk::Lit &lit) {
        return rk::seq(rk::not_null(r), endsWith(r, x, t, lit), rk::is_sync(x, kWord));
    }
    // W ends its phrase, or W+1 is a conjunction, an adverb not in -ly, like
    // (or so, withSo): W stands without an object.
    auto standardRightContext(bool withSo) {
        auto plain = rk::alt(boundary(wr()),
                             at(n1l(), cat(wc::conj)),
                             at(n1l(), cat(wc::adv), rk::no(sub(wsub::ly))),
                             at(n1l(), sub(wsub::lik)));
        return rk::alt(plain,
                       rk::seq(rk::when([withSo] { return withSo; }), at(n1l(), sub(wsub::so))));
    }
    // Leftward from W: a noun (or undef), any adjectives (or undef), then a
    // determiner or a possessive: W follows a noun phrase.
    auto nounPhraseBefore() {
        return rk::seq(toPrev(wl()),
                       catIn({wc::noun, wc::undef}),
                       rk::pass_token(),
                       rk::many(0, 254, rk::seq(catIn({wc::adj, wc::undef}), rk::pass_token())),
                       rk::alt(cat(wc::det), sub(wsub::poss)));
    }
    // The root of the word l .. r (find_root's end) is in the set.
    auto rootIn(VarStruct *l, VarStruct *root, int set) {
        return rk::seq(rk::not_null(l), rk::not_null(root), member(l, root, set));
    }
};

// root := the end of the root of the word that ends at r (left null when
// there is no such word).
inline auto rootOf(VarStruct *r, VarStruct *root) {
    return rk::action(rk::opt(rk::seq(rk::not_null(r), rk::call(find_root, root, r))));
}

}  // namespace english_prep_stress

#endif
