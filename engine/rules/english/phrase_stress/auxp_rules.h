// What the phrase-stress handlers for auxiliaries, quantifiers, do, just,
// here and there and pronouns ask of the current word W and the words the
// driver found around it: their syncs, where the phrase begins and ends,
// the level of the word a scan stands before, whether a space lies before
// it, the type of the phrase. Private to phrase_stress/.
#ifndef ENGLISH_PHRASE_STRESS_AUXP_RULES_H
#define ENGLISH_PHRASE_STRESS_AUXP_RULES_H

#include "et_auxp_literals.h"
#include "phrase_stress_rules.h"

namespace english_auxp {

using namespace english_phrase_stress;
namespace it = val::inton_phr_type;
namespace ps = english_phrase_stress;

// W (word_left .. word_right), the driver's neighbours (null: none), the
// sentence's start and found_word_ptr. The words after W are copies that
// `inside()` empties past the end of W's phrase: the driver's pointers
// run on into the next phrase.
// The copies and a spare are locals: the procedure's own, or kept with its
// statements (run_kept) in an AuxLocals.
struct AuxLocals {
    rk::KeptPtr n1lv, n1rv, n2lv, n2rv, tv;
    void enter(rk::Proc &p, RuleGlobals &g) {
        n1lv.enter(p, &g.next1_left), n1rv.enter(p, &g.next1_right);
        n2lv.enter(p, &g.next2_left), n2rv.enter(p, &g.next2_right);
        tv.enter(p);
    }
};
struct AuxWords {
    RuleGlobals &g;
    AuxLocals own;
    AuxLocals &locals;
    VarStruct *wl = &g.word_left, *wr = &g.word_right;
    VarStruct *p1l = &g.prev1_left, *p1r = &g.prev1_right;
    VarStruct *p2l = &g.prev2_left, *p2r = &g.prev2_right;
    VarStruct *p3l = &g.prev3_left;
    VarStruct *n1l = locals.n1lv, *n1r = locals.n1rv, *n2l = locals.n2lv, *n2r = locals.n2rv;
    VarStruct *tv = locals.tv;
    VarStruct *found = &g.found_word_ptr;
    VarStruct *start = &g.sentence_start;
    AuxWords(rk::Proc &p, RuleGlobals &gl) : g(gl), locals(own) { own.enter(p, gl); }
    AuxWords(RuleGlobals &gl, AuxLocals &kept) : g(gl), locals(kept) {}
    auto inside();
};

// The locals of kept statements over AuxWords: its own, the levels, then
// P pointers (the first copies of the arguments) and S shorts, in the
// order a procedure makes them; runAuxKept<P, S>(p, {args...}, build)
// enters them and runs build(g, locals)'s statements.
template <int P, int S>
struct AuxKept {
    AuxLocals aux;
    Levels lv;
    rk::KeptLocals<P, S> rest;
};
template <int P, int S, class Build>
int runAuxKept(rk::Proc &p, std::initializer_list<VarStruct *> args, Build build) {
    RuleGlobals &g = *ruleGlobals(p.self());
    return rk::run_kept<AuxKept<P, S>>(
        p,
        [&p, &g, args](AuxKept<P, S> &f) {
            f.aux.enter(p, g);
            f.lv.enter(p);
            f.rest.enter(p, args);
        },
        [&g, build](AuxKept<P, S> &f) { return build(g, f); });
}

// A phrase boundary lies at p (across the gap there); or p is the given
// end of the phrase being processed.
inline auto endsPhrase(VarStruct *p, VarStruct *t) {
    return rk::seq(rk::not_null(p), atBoundary(p, t));
}
inline auto endsAt(VarStruct *p, VarStruct *end, VarStruct *t) {
    return rk::seq(rk::not_null(p), rk::alt(atBoundary(p, t), rk::same_position(p, end, kWord)));
}
inline auto AuxWords::inside() {
    return rk::seq(rk::opt(endsPhrase(wr, tv), rk::put_null(n1l), rk::put_null(n1r)),
                   rk::opt(rk::is_null(n1l), rk::put_null(n2l), rk::put_null(n2r)),
                   rk::opt(endsPhrase(n1r, tv), rk::put_null(n2l), rk::put_null(n2r)));
}
// The scan stands at a phrase boundary (t: its sync).
inline auto scanAtBoundary(VarStruct *t) {
    return rk::seq(rk::scan_position(t), rk::position_sync(t, kWord, kPhrase));
}
// The word the scan stands before: its level into v (then compared).
inline auto levelHere(VarStruct *v) {
    return rk::read_field(kWord, fld::word::stress_level, v);
}
// The word the scan stands before is separated by a space from the word
// before it (y, l: work pointers); the scan stays.
inline auto spacedHere(VarStruct *y, VarStruct *l) {
    return rk::seq(rk::scan_position(y),
                   rk::next_token(y, kWord, l, nullptr),
                   rk::no(rk::same_place(kInp, y, l)));
}
// The phrase that begins at l (at or left of l) has the type.
inline auto phraseTypeAt(VarStruct *l, VarStruct *t, int type) {
    return rk::seq(rk::sync_at_or_left(l, kPhrase, t),
                   rk::scan_from(t, kPhrase),
                   rk::field_is(kPhrase, fld::inton_phr::type, type));
}
// The word at l begins with the literal, which reaches r (a word end
// further on, or the phrase's end) exactly.
inline auto readsTo(VarStruct *l, VarStruct *r, VarStruct *t, const rk::Lit &lit) {
    return rk::seq(rk::not_null(l), rk::not_null(r), exactly(l, r, t, lit));
}
// x stands at a word's end or start (x := that word sync).
inline auto atWordEdge(VarStruct *x) {
    return rk::position_sync(x, kInp, kWord);
}
// The characters that end at r spell the literal and begin at a word's
// left end (x := it).
inline auto endsWithWord(VarStruct *r, VarStruct *x, VarStruct *t, const rk::Lit &lit) {
    return rk::seq(rk::not_null(r), endsWith(r, x, t, lit), atWordEdge(x));
}

}  // namespace english_auxp

#endif
