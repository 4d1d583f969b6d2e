// Phrase stress of spoken arithmetic (the operators before a number lose
// their stress), of a reflexive pronoun after a verb that takes one, of
// "only" before a number and a noun, and the destressing of a short verb
// in mid-phrase that the preposition, short-verb and do-word handlers
// share. The current word W is word_left .. word_right, its neighbours
// the words set_adjacent_word_ptrs bound for it.
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rules_english/phrase_stress.h>
#include <rules_english/word_classes.h>
#include <rules_universal/structure_procs.h>

#include "et_mrefl_literals.h"
#include "phrase_rules.h"
#include "phrase_stress_rules.h"

using namespace rk;
using namespace english_word_classes;
using english_phrase_stress::levelAt;
using english_phrasing::at;
using english_phrasing::begins;
using english_phrasing::inSet;
using english_phrasing::spelled;

namespace {

// The letters from l spell the literals one after the other and end at r.
template <class... Lits>
auto spellsIn(VarStruct *l, VarStruct *r, VarStruct *t, const Lits &...lits) {
    return seq(
        not_null(l), scan_from(l, kInp), lit(lits)..., scan_position(t), same_place(kInp, t, r));
}

}  // namespace

int handle_math_words(Rulix_This_Struct *self) {
    namespace L = et_mrefl::L::handle_math_words;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr t(p);
    Short zero(p);
    VarStruct *p1l = &g.prev1_left, *p1r = &g.prev1_right, *p2l = &g.prev2_left,
              *p2r = &g.prev2_right, *p3l = &g.prev3_left, *found = &g.found_word_ptr;
    auto lower = [&](VarStruct *l) { return call_ignoring(mark_word_stress, l, zero); };
    return p.run(test(no(call(isit_number, &g.word_left, &g.word_right)), fail()),
                 action(put_i(zero, 0)),
                 // An operator between numbers (two plus three); over and equals are
                 // left to the walk, whose rules for a preposition or a verb still run.
                 test(inSet(p1l, p1r, st::math_words1),
                      lower(p1l),
                      alt(begins(p1l, L::ove), begins(p1l, L::equal), set(found, p1l)),
                      succeed()),
                 test(no(alt(spelled(p1l, p1r, t, L::by),
                             spelled(p1l, p1r, t, L::into),
                             spelled(p1l, p1r, t, L::to),
                             spelled(p1l, p1r, t, L::with))),
                      fail()),
                 // An operator verb before it (divided by two).
                 test(inSet(p2l, p2r, st::math_words2), lower(p2l), set(found, p2l), succeed()),
                 test(no(spellsIn(p2l, p1r, t, L::up_to)), fail()),
                 // up to, and the counting verb before it (adds up to ten); a noun
                 // after an article keeps its stress (a count up to ten).
                 test(lower(p2l),
                      alt(seq(not_null(p3l),
                              no(seq(toPrev(p3l), sub(wsub::indef))),
                              scan_from(p3l, kInp),
                              alt(lit(L::add), lit(L::count)),
                              no(alt(lit(L::re), lit(L::ry))),
                              lower(p3l),
                              set(found, p3l)),
                          set(found, p2l)),
                      succeed()),
                 action(fail()));
}

int handle_reflexive_pronouns(Rulix_This_Struct *self, VarStruct * /*before_v*/, VarStruct *v_left,
                              VarStruct *v_right, VarStruct *r_left, VarStruct *r_right,
                              VarStruct *after_right) {
    namespace L = et_mrefl::L::handle_reflexive_pronouns;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr vl(p, v_left), vr(p, v_right), rl(p, r_left), rr(p, r_right), ar(p, after_right), root(p),
        al(p), a(p), b(p), c(p), d(p), t(p);
    Short full(p);
    VarStruct *found = &g.found_word_ptr;
    // The word after R, the one that ends at the last argument (none: null).
    auto afterIs = [&](auto... lits) { return spellsIn(al, ar, t, lits...); };
    auto lowerR = [&] {
        return seq(
            put_i(full, -1), call_ignoring(mark_word_stress, rl, full), set(found, vl), succeed());
    };
    return p.run(test(not_null(vl), put(root, vr), call_ignoring(find_root, root, vr)),
                 test(no(at(rl, sub(wsub::refl))), fail()),
                 test(is_null(vl), succeed()),
                 test(not_null(ar), prev_token(ar, kWord, al, nullptr)),
                 // in and of itself, and even herself: stressed, the pair skipped.
                 test(prevWord(rl, a, b),
                      alt(spelled(a, b, t, L::of), spelled(a, b, t, L::even)),
                      prevWord(a, c, d),
                      at(c, sub(wsub::coord)),
                      set(found, c),
                      not_null(rr),
                      atBoundary(rr, t),
                      succeed()),
                 // A verb that takes a reflexive (she hurt herself), or to with more
                 // to come (said to herself that); not before a contrast (not her).
                 test(alt(inSet(vl, root, st::refl_verbs),
                          seq(at(vl, cat(wc::verb)), inSet(vl, root, st::potential_refl_verbs)),
                          seq(spelled(vl, vr, t, L::to_F2), not_null(ar))),
                      no(afterIs(L::not_)),
                      lowerR()),
                 // Before a particle or a preposition of the verb (helped himself
                 // to more), but not after for or by, nor after a pronoun.
                 test(no(spelled(vl, vr, t, L::for_)),
                      no(spelled(vl, vr, t, L::by)),
                      no(at(vl, catIn({wc::pro, wc::dem, wc::pro2}))),
                      alt(afterIs(L::to_F5),
                          afterIs(L::in, L::to_F5),
                          afterIs(L::on, L::to_F5),
                          afterIs(L::out),
                          afterIs(L::around)),
                      lowerR()),
                 action(succeed()));
}

int handle_only(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Short v(p), zero(p);
    // only two people, but the only two.
    return p.run(test(no(at(&g.prev1_left, sub(wsub::def))),
                      at(&g.word_left, sub(wsub::only)),
                      at(&g.next1_left, sub(wsub::num)),
                      levelAt(&g.next1_left, v),
                      is_gt(v, 0),
                      at(&g.next2_left, catIn({wc::noun, wc::undef})),
                      put_i(zero, 0),
                      call_ignoring(mark_word_stress, &g.word_left, zero),
                      succeed()),
                 action(fail()));
}

int destress_short_verbs(Rulix_This_Struct *self, VarStruct *phrase_right) {
    namespace L = et_mrefl::L::destress_short_verbs;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr pr(p, phrase_right), hl(p), hr(p), gl(p), gr(p), t(p), x(p), y(p);
    Short gated(p), v(p), zero(p), one(p);
    VarStruct *wl = &g.word_left, *wr = &g.word_right, *p1l = &g.prev1_left, *p1r = &g.prev1_right,
              *p2l = &g.prev2_left, *p2r = &g.prev2_right, *n1l = &g.next1_left,
              *n1r = &g.next1_right, *found = &g.found_word_ptr;
    auto below1 = [&](VarStruct *l) { return seq(levelAt(l, v), is_lt(v, 1)); };
    auto endsPhrase = [&] { return atBoundary(wr, t); };
    auto atP = [&] { return seq(not_null(pr), same_position(wr, pr, kWord)); };
    auto head = [&](auto... tests) { return seq(not_null(hl), scan_from(hl, kWord), tests...); };
    auto modal = [&] {
        return head(alt(seq(sub(wsub::modal), no(contr(wk::auxil))), contr(wk::negat)));
    };
    return p.run(
        action(put_i(gated, 0), put_i(zero, 0), put_i(one, 1)),
        // The head H: W-1, or W-2 past an auxiliary be or have (is going,
        // has walked), of a class after which W may lose its stress.
        test(alt(seq(at(p1l, cat(wc::aux), subIn({wsub::be, wsub::hav}), no(contr(wk::negat))),
                     not_null(p2l),
                     set(hl, p2l),
                     set(hr, p2r)),
                 seq(not_null(p1l), set(hl, p1l), set(hr, p1r))),
             head(alt(seq(subIn({wsub::modal, wsub::does}), no(contr(wk::auxil))),
                      contr(wk::negat),
                      cat(wc::noun),
                      sub(wsub::get),
                      cat(wc::pro2),
                      cat(wc::undef),
                      cat(wc::dem),
                      cat(wc::wh),
                      sub(wsub::inf),
                      sub(wsub::coord),
                      seq(cat(wc::adv), levelAt(hl, v), is_gt(v, 0)))),
             put_i(gated, 1)),
        // No such head: a verb after a pronoun before a stressed word that
        // is no preposition (they cut wood) loses its stress.
        test(is_eq(gated, 0),
             alt(seq(at(p1l, subIn({wsub::be, wsub::hav}), contr(wk::no)),
                     at(p2l, subIn({wsub::subj, wsub::obj, wsub::subj_obj, wsub::one}))),
                 at(p1l, subIn({wsub::subj, wsub::obj, wsub::subj_obj, wsub::one}))),
             no(at(wl, sub(wsub::does))),
             levelAt(n1l, v),
             is_gt(v, 0),
             no(at(n1l, cat(wc::prep))),
             call_ignoring(mark_word_stress, wl, zero),
             markOn(wl, wr, fld::word::category, wc::verb),
             succeed()),
        test(is_eq(gated, 0), fail()),
        test(not_null(hl), prevWord(hl, gl, gr)),
        // A word of no category yet is the verb; its number by its ending.
        test(at(wl, cat(wc::undef)),
             markOn(wl, wr, fld::word::category, wc::verb),
             alt(seq(alt(endsWith(wr, x, t, L::s),
                         seq(endsWith(wr, y, t, L::s), endsWith(y, x, t, L::e))),
                     position_sync(x, kInp, kMorph),
                     markOn(wl, wr, fld::word::number, wn::sg)),
                 at(wl, subIn({wsub::ed, wsub::ing})),
                 markOn(wl, wr, fld::word::number, wn::ambig))),
        // Where W keeps its stress.
        test(alt(
                 // The phrase holds the head and W alone.
                 seq(not_null(p1l), atBoundary(p1l, t), atP()),
                 // Only unstressed words follow (they looked at it).
                 seq(not_null(n1l),
                     scan_from(n1l, kWord),
                     greedy(0,
                            seq(read_field(kWord, fld::word::stress_level, v),
                                is_lt(v, 1),
                                pass_token())),
                     scan_position(x),
                     same_position(x, pr, kWord)),
                 seq(atP(), alt(at(wl, sub(wsub::ing)), inSet(wl, wr, st::phr_final_short_verbs))),
                 seq(below1(p1l), below1(p2l), below1(n1l)),
                 seq(at(p1l, catIn({wc::wh, wc::conj})), alt(endsPhrase(), below1(n1l))),
                 seq(head(alt(sub(wsub::inf), cat(wc::adv))), atP(), set(found, hl)),
                 seq(below1(n1l), inSet(wl, wr, st::short_verbs_before_funct)),
                 seq(at(p1l, sub(wsub::be)), at(wl, sub(wsub::ed))),
                 // They have it fixed, need that done.
                 seq(head(catIn({wc::dem, wc::pro2})),
                     alt(at(gl, sub(wsub::hav), contr(wk::no)), inSet(gl, gr, st::need_verbs)),
                     set(found, gl),
                     at(wl, sub(wsub::ed))),
                 // After an adverb of frequency (never went, always look).
                 seq(not_null(hl),
                     scan_from(hl, kInp),
                     alt(lit(L::seldom),
                         lit(L::ever),
                         seq(lit(L::n), lit(L::ever)),
                         seq(lit(L::al), lit(L::so)),
                         seq(lit(L::al), lit(L::ways)))),
                 seq(at(p1l, contr(wk::negat)), set(found, p1l), spelled(n1l, n1r, t, L::what)),
                 seq(begins(wl, L::take), spelled(n1l, n1r, t, L::place)),
                 seq(inSet(wl, wr, st::short_verbs_after_to),
                     below1(n1l),
                     at(p1l, sub(wsub::inf)),
                     set(found, p1l)),
                 seq(at(n1l, subIn({wsub::obj, wsub::subj_obj})),
                     at(p1l, sub(wsub::inf)),
                     set(found, p1l)),
                 seq(modal(), set(found, hl), alt(endsPhrase(), at(n1l, cat(wc::conj))))),
             succeed()),
        // W loses its stress; a pronoun or do before it takes it (you do
        // look tired: do).
        action(call_ignoring(mark_word_stress, wl, zero)),
        test(head(alt(cat(wc::pro2), seq(sub(wsub::does), no(contr(wk::negat))))),
             put(found, hl),
             call_ignoring(mark_word_stress, hl, one)),
        action(succeed()));
}
