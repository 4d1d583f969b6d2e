// Phrase stress of unstressed words that a phrase's start or end decides:
// now and then (and whether then closes a conditional that began with if
// in an earlier phrase), one after this or after a clause that names it,
// and a demonstrative, quantifier or wh word that opens a phrase.
#include <mandarin/engine_instance.h>
#include <rules_english/phrase_stress.h>

#include "et_fixd_literals.h"
#include "fixed_expression_rules.h"

using namespace rk;
using namespace english_phrase_stress;

namespace {

namespace it = val::inton_phr_type;
namespace NT = et_fixd::L::now_and_then;

// The first word of a phrase may open a conditional before if (and if,
// so if, then if, perhaps if): a conjunction, so, a time word, or a
// spelling of its own (others).
template <class Others>
auto opensBeforeIf(VarStruct *l, VarStruct *r, VarStruct *t, Others others) {
    return alt(at(l, alt(cat(wc::conj), sub(wsub::so), sub(wsub::tim))),
               others,
               exactly(l, r, t, NT::perhaps));
}

// The phrase whose first word begins at or after pl opens with if, or
// with such a word and then if: f1l .. f1r and f2l .. f2r its first two
// words.
template <class Others>
auto opensWithIf(VarStruct *pl, VarStruct *f1l, VarStruct *f1r, VarStruct *f2l, VarStruct *f2r,
                 VarStruct *t, Others others) {
    return seq(nextWord(pl, f1l, f1r),
               alt(exactly(f1l, f1r, t, NT::I),
                   seq(nextWord(f1r, f2l, f2r),
                       at(f2l, cat(wc::conj)),
                       exactly(f2l, f2r, t, NT::I),
                       opensBeforeIf(f1l, f1r, t, others))));
}

}  // namespace

int find_an_if(Rulix_This_Struct *self, VarStruct *boundary) {
    RuleGlobals &g = *ruleGlobals(self);
    Proc p(self, {});
    Ptr v(p, boundary), b(p, &g.chart_start), xl(p), f1l(p), f1r(p), f2l(p), f2r(p), t(p);
    // What the speech has already used up lies before chart_start (the
    // pause handler moves it): the search goes no further back.
    auto endOfPhrase = [](VarStruct *x) {
        return seq(left_at(x), left_move_l(kPhrase), store_left(x));
    };
    auto others = [&] {
        return alt(exactly(f1l, f1r, t, NT::actually),
                   spellsTo(f1l, f1r, t, NT::th, NT::us),
                   spellsTo(f1l, f1r, t, NT::th, NT::ough));
    };
    return p.run(
        // An unset boundary (no phrase before) has nothing to search.
        test(is_null(v), fail()),
        test(is_null(b), fail()),
        action(endOfPhrase(v), endOfPhrase(b)),
        test(same_sync(v, b), fail()),
        repeat(test(no(token_left_of(v, kPhrase)), fail()),
               test(token_left_of(v, kPhrase, xl)),
               // A sentence ended there: an if before it belongs to another.
               test(scan_from(v, kInp), lit(NT::PC), fail()),
               test(opensWithIf(xl, f1l, f1r, f2l, f2r, t, others()), succeed()),
               action(put(v, xl), endOfPhrase(v)),
               test(alt(same_sync(v, b), left_of(v, b)), fail())));
}

int handle_now_and_then(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right) {
    RuleGlobals &g = *ruleGlobals(self);
    Proc p(self, {kPhrase});
    Levels lv(p);
    Ptr pl(p, phrase_left), pr(p, phrase_right), pe(p), t(p), f1l(p), f1r(p), f2l(p), f2r(p);
    Short v(p), w(p);
    VarStruct *wl = &g.word_left, *wr = &g.word_right, *n1 = &g.next1_left;
    VarStruct *p1 = &g.prev1_left, *p1r = &g.prev1_right, *p2 = &g.prev2_left;
    auto isN = [&] { return exactly(wl, wr, t, NT::N); };
    auto isT = [&] { return exactly(wl, wr, t, NT::T); };
    auto beginsT = [&] { return beginsWith(wl, NT::T); };
    auto atEnd = [&] { return same_position(wr, pr, kWord); };
    // A word before W inside the phrase, below level 1.
    auto lowBefore = [&](VarStruct *l) {
        return seq(not_null(l), no(left_of(l, pl, kWord)), levelAt(l, v), is_lt(v, 1));
    };
    return p.run(action(lv.init()),
                 action(phraseEndBefore(pl, pe)),
                 test(no(alt(isN(), isT())), fail()),
                 // then opening a phrase.
                 test(atBoundary(wl, t),
                      beginsT(),
                      alt(seq(at(n1, cat(wc::prep)), succeed()),
                          seq(alt(same_position(&g.sentence_start, pl, kWord),
                                  seq(scan_from(pe, kInp), lit(NT::PC))),
                              give(wl, lv.one),
                              succeed()),
                          seq(at(n1, catIn({wc::conj, wc::wh})), succeed()),
                          seq(call(find_an_if, pe), succeed()),
                          seq(give(wl, lv.one), succeed()))),
                 // if ..., then: then closes the conditional of its own phrase.
                 test(beginsT(), nextWord(pl, f1l, f1r), exactly(f1l, f1r, t, NT::I), succeed()),
                 test(beginsT(),
                      opensWithIf(pl, f1l, f1r, f2l, f2r, t, exactly(f1l, f1r, t, NT::T)),
                      succeed()),
                 test(lowBefore(p1), lowBefore(p2), isN(), atEnd(), give(wl, lv.one), succeed()),
                 test(isN(),
                      atEnd(),
                      scan_from(pl, kPhrase),
                      field_is(kPhrase, fld::inton_phr::type, it::wh_qm),
                      give(wl, lv.one),
                      succeed()),
                 // now opening a phrase: the stress goes to what follows (now don't,
                 // now what, now just a minute, now, listen).
                 test(isN(),
                      same_position(wl, pl, kWord),
                      nextWord(wr, &g.next1_left, &g.next1_right),
                      alt(at(n1, alt(contr(wk::negat), cat(wc::wh))),
                          exactly(n1, &g.next1_right, t, NT::just),
                          exactly(n1, &g.next1_right, t, NT::look),
                          exactly(n1, &g.next1_right, t, NT::wait),
                          exactly(n1, &g.next1_right, t, NT::come),
                          seq(beginsWith(wl, NT::G), levelAt(n1, w), is_ge(w, 0))),
                      give(n1, lv.one),
                      succeed()),
                 // now or then closing the phrase.
                 test(atEnd(),
                      alt(seq(alt(exactly(p1, p1r, t, NT::from), exactly(p1, p1r, t, NT::and_)),
                              give(wl, lv.one)),
                          give(wl, lv.zero)),
                      opt(alt(exactly(p1, p1r, t, NT::right), exactly(p1, p1r, t, NT::just)),
                          put(&g.found_word_ptr, p1),
                          give(p1, lv.m1),
                          give(wl, lv.one)),
                      opt(spellsTo(p2, wr, t, NT::L),
                          put(&g.found_word_ptr, p2),
                          give(p2, lv.m1),
                          give(wl, lv.one)),
                      succeed()),
                 action(give(wl, lv.one), succeed()));
}

int handle_this_one(Rulix_This_Struct *self) {
    namespace L = et_fixd::L::handle_this_one;
    RuleGlobals &g = *ruleGlobals(self);
    Proc p(self, {kPhrase});
    Levels lv(p);
    VarStruct *wl = &g.word_left, *wr = &g.word_right, *p1 = &g.prev1_left, *p2 = &g.prev2_left;
    Ptr t(p), a(p), b(p), c(p), d(p), e(p), f(p), x(p);
    Short v(p);
    auto ends = [&] { return atBoundary(wr, t); };
    auto subject = [&](VarStruct *l) { return at(l, subIn({wsub::subj, wsub::subj_obj})); };
    // W-1 and the separator after it spell no.
    auto no_ = [&] {
        return seq(beginsWith(p1, L::no), scan_position(t), same_place(kInp, t, wl));
    };
    return p.run(
        action(lv.init()),
        test(no(seq(toPrev(wl), pass_token(), at(wl, sub(wsub::one)), levelAt(wl, v), is_eq(v, 0))),
             fail()),
        // The word after W counts inside the phrase only.
        test(exactly(p1, &g.prev1_right, t, L::this_),
             alt(ends(), no(exactly(&g.next1_left, &g.next1_right, t, L::of))),
             put(&g.found_word_ptr, p1),
             give(p1, lv.one),
             succeed()),
        test(at(p1, sub(wsub::that)),
             ends(),
             put(&g.found_word_ptr, p1),
             give(p1, lv.one),
             succeed()),
        test(no(seq(not_null(p2), ends())), succeed()),
        // that is one, it must be one: the subject before be.
        test(at(p1, sub(wsub::be)),
             prevWord(p1, a, b),
             alt(seq(at(a, sub(wsub::modal), no(contr(wk::auxil))),
                     prevWord(a, c, d),
                     at(c, alt(sub(wsub::subj), sub(wsub::subj_obj), cat(wc::dem))),
                     put(x, c)),
                 seq(at(a, alt(sub(wsub::subj), sub(wsub::subj_obj), cat(wc::dem))), put(x, a))),
             put(&g.found_word_ptr, x),
             give(p2, lv.one),
             succeed()),
        // I don't have one, I have no one.
        test(alt(seq(no_(), prevWord(p1, a, b)), seq(put(a, p1), put(b, &g.prev1_right))),
             at(a, cat(wc::aux), sub(wsub::hav)),
             prevWord(a, c, d),
             alt(seq(at(c, contr(wk::negat), sub(wsub::does)),
                     prevWord(c, e, f),
                     subject(e),
                     put(x, e)),
                 seq(subject(c), put(x, c))),
             put(&g.found_word_ptr, x),
             give(p1, lv.one),
             succeed()),
        // he is no one: a pronoun, perhaps a time word, no.
        test(no_(),
             prevWord(p1, a, b),
             alt(seq(at(a, catIn({wc::pro, wc::pro2})), put(x, a)),
                 seq(at(a, sub(wsub::tim)),
                     prevWord(a, c, d),
                     at(c, catIn({wc::pro, wc::pro2})),
                     put(x, c))),
             put(&g.found_word_ptr, x),
             give(p1, lv.one),
             succeed()),
        action(succeed()));
}

int handle_phr_initial_funct_wds(Rulix_This_Struct *self, VarStruct *phrase_left) {
    RuleGlobals &g = *ruleGlobals(self);
    Proc p(self, {kPhrase});
    Levels lv(p);
    Ptr pl(p, phrase_left), pe(p), t(p);
    Short v(p);
    VarStruct *wl = &g.word_left;
    auto unstressed = [&](VarStruct *l) { return seq(not_null(l), levelAt(l, v), is_lt(v, 0)); };
    return p.run(action(lv.init()),
                 action(phraseEndBefore(pl, pe)),
                 test(no(seq(alt(atBoundary(wl, t),
                                 at(&g.prev1_left, catIn({wc::conj, wc::prep, wc::comp, wc::wh}))),
                             at(wl, catIn({wc::dem, wc::quant})),
                             levelAt(wl, v),
                             is_lt(v, 1),
                             // The three words after W, inside its phrase.
                             no(atBoundary(&g.word_right, t)),
                             unstressed(&g.next1_left),
                             no(atBoundary(&g.next1_right, t)),
                             unstressed(&g.next2_left),
                             no(atBoundary(&g.next2_right, t)),
                             unstressed(&g.next3_left))),
                      fail()),
                 // that after a comma phrase is the conjunction's, not the pronoun's.
                 test(at(wl, sub(wsub::that)),
                      atBoundary(wl, t),
                      not_null(pe),
                      phraseEndingAtIs(pe, t, it::u_comma),
                      fail()),
                 action(give(wl, lv.one), succeed()));
}

namespace {
struct HandlePhrInitialWhLocals {
    Levels lv;
    KeptPtr pl, t;
};
auto handlePhrInitialWhStatements(RuleGlobals &g, HandlePhrInitialWhLocals &f) {
    namespace L = et_fixd::L::handle_phr_initial_wh;
    Levels &lv = f.lv;
    KeptPtr &pl = f.pl, &t = f.t;
    VarStruct *wl = &g.word_left, *wr = &g.word_right, *p1 = &g.prev1_left, *p2 = &g.prev2_left;
    auto starts = [&](VarStruct *l) { return same_position(l, pl, kWord); };
    auto plainAdv = [] { return seq(cat(wc::adv), no(sub(wsub::ly))); };
    auto isA = [&](VarStruct *l) { return at(l, alt(cat(wc::prep), plainAdv())); };
    auto isB = [&](VarStruct *l) {
        return at(l, alt(cat(wc::conj), plainAdv(), sub(wsub::lik), sub(wsub::so)));
    };
    return std::make_tuple(action(lv.init()),
                           // to whom, of which.
                           test(at(p1, cat(wc::prep)),
                                alt(beginsWith(wl, L::wh, L::o), beginsWith(wl, L::wh, L::ich)),
                                give(wl, lv.one),
                                succeed()),
                           // A wh word among the first three words of a wh question.
                           test(no(seq(alt(starts(wl),
                                           seq(starts(p1), alt(isA(p1), isB(p1))),
                                           seq(starts(p2), isB(p2), isA(p1))),
                                       at(wl, cat(wc::wh)),
                                       alt(seq(scan_from(pl, kPhrase),
                                               field_is(kPhrase, fld::inton_phr::type, it::wh_qm)),
                                           phraseEndingAtIs(&g.major_phrase_end, t, it::wh_qm)))),
                                fail()),
                           test(no(alt(exactly(wl, wr, t, L::what), exactly(wl, wr, t, L::how_H6))),
                                give(wl, lv.one),
                                succeed()),
                           // how come, how many, how much.
                           test(alt(seq(beginsWith(wl, L::how_H7, L::come), atWordEnd(t)),
                                    seq(beginsWith(wl, L::how_H7, L::m, L::any), atWordEnd(t)),
                                    seq(beginsWith(wl, L::how_H7, L::m, L::uch), atWordEnd(t))),
                                give(wl, lv.one)),
                           action(succeed()));
}
}  // namespace

int handle_phr_initial_wh(Rulix_This_Struct *self, VarStruct *phrase_left) {
    Proc p(self, {kPhrase});
    return run_shared<HandlePhrInitialWhLocals>(
        p,
        [&](HandlePhrInitialWhLocals &f) {
            f.lv.enter(p);
            f.pl.enter(p, phrase_left);
            f.t.enter(p);
        },
        [](Rulix_This_Struct *proto, HandlePhrInitialWhLocals &f) {
            return handlePhrInitialWhStatements(*ruleGlobals(proto), f);
        });
}
