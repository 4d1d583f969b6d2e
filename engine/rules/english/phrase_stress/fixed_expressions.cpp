// Phrase stress of fixed expressions around a stressed word W: for that
// matter, wait a minute, I don't feel well, think that way, at least, each
// other. Each handler sets the levels of the expression's words and tells
// the walk through found_word_ptr which words it has dealt with; a frame
// that does not hold fails, and the driver tries its next handler.
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rules_english/phrase_stress.h>

#include "et_fixd_literals.h"
#include "fixed_expression_rules.h"

using namespace rk;
using namespace english_phrase_stress;

int handle_matter(Rulix_This_Struct *self) {
    namespace L = et_fixd::L::handle_matter;
    RuleGlobals &g = *ruleGlobals(self);
    Proc p(self, {kPhrase});
    Levels lv(p);
    VarStruct *wl = &g.word_left, *wr = &g.word_right, *p1 = &g.prev1_left, *p2 = &g.prev2_left;
    Ptr t(p);
    Short v(p);
    // W-2 leaves the noun unstressed: a stressed word other than a form of
    // be, a perfect have that is not negated, a preposition.
    auto before = [&] {
        return alt(seq(levelAt(p2, v), is_ge(v, 0), at(p2, no(sub(wsub::be)))),
                   at(p2, cat(wc::aux), sub(wsub::hav), no(contr(wk::negat))),
                   at(p2, cat(wc::prep)));
    };
    return p.run(
        action(lv.init()),
        // for that matter, the matter: the determiner's noun.
        test(at(p1, alt(sub(wsub::def), cat(wc::dem))),
             not_null(p2),
             before(),
             alt(spellsTo(wl, wr, t, L::MA), spellsTo(wl, wr, t, L::MA, L::MB)),
             put(&g.found_word_ptr, p1),
             opt(exactly(p2, &g.prev2_right, t, L::MC), at(p1, sub(wsub::that)), give(p1, lv.one)),
             markOn(wl, wr, fld::word::category, wc::noun),
             give(wl, lv.zero),
             succeed()),
        // make matters worse.
        test(at(p1, cat(wc::verb)),
             exactly(wl, wr, t, L::MD),
             at(&g.next1_left,
                alt(catIn({wc::verb, wc::adv, wc::adj}),
                    seq(cat(wc::prep), no(sub(wsub::foreign))))),
             markOn(wl, wr, fld::word::category, wc::noun),
             give(wl, lv.zero),
             succeed()),
        action(fail()));
}

int handle_wait_a_minute(Rulix_This_Struct *self) {
    namespace L = et_fixd::L::handle_wait_a_minute;
    RuleGlobals &g = *ruleGlobals(self);
    Proc p(self, {kPhrase});
    Levels lv(p);
    VarStruct *wl = &g.word_left, *wr = &g.word_right, *n1 = &g.next1_left;
    // N the indefinite word, P the word after it, Q the word before it.
    Ptr nl(p), pl(p), ql(p), qr(p), t(p), x(p);
    auto indefinite = [&](VarStruct *l, VarStruct *after, VarStruct *q1, VarStruct *q2) {
        return seq(at(l, sub(wsub::indef)),
                   not_null(q1),
                   set(nl, l),
                   set(pl, after),
                   set(ql, q1),
                   set(qr, q2));
    };
    auto ends = [&] { return atBoundary(wr, t); };
    auto closed = [&] { return alt(ends(), at(n1, catIn({wc::conj, wc::adv, wc::prep}))); };
    auto found = [&](VarStruct *at) { return put(&g.found_word_ptr, at); };
    auto qFor = [&] { return exactly(ql, qr, t, L::WE); };
    return p.run(
        action(lv.init()),
        test(alt(indefinite(&g.prev1_left, wl, &g.prev2_left, &g.prev2_right),
                 indefinite(&g.prev2_left, &g.prev1_left, &g.prev3_left, &g.prev3_right)),
             member(pl, wr, st::wait_a_minute_words),
             alt(endsWith(wr, x, t, L::WA), closed()),
             put(&g.prev1_left, nl),
             put(&g.prev2_left, ql),
             put(&g.prev2_right, qr)),
        test(no(not_null(nl)), fail()),
        // wait a moment: lowered at the end.
        test(endsWith(wr, x, t, L::WB),
             alt(ends(),
                 at(n1, catIn({wc::conj, wc::adv})),
                 at(n1, cat(wc::prep), no(sub(wsub::of)))),
             give(wl, lv.zero),
             found(nl),
             succeed()),
        test(no(endsWith(wr, x, t, L::WA)), found(nl), succeed()),
        action(found(nl)),
        // a little while, a short while.
        test(alt(beginsWith(pl, L::WC), beginsWith(pl, L::WD)),
             alt(seq(closed(), give(wl, lv.zero)),
                 seq(qFor(), found(ql), give(wl, lv.zero)),
                 seq(scan_from(&g.found_word_ptr, kWord), cat(wc::postpos), give(pl, lv.zero)),
                 seq()),
             succeed()),
        // for a while.
        test(qFor(), closed(), found(ql), give(wl, lv.zero)),
        action(succeed()));
}

int handle_dont_feel_well(Rulix_This_Struct *self) {
    namespace L = et_fixd::L::handle_dont_feel_well;
    RuleGlobals &g = *ruleGlobals(self);
    Proc p(self, {kPhrase});
    Levels lv(p);
    VarStruct *wl = &g.word_left, *wr = &g.word_right;
    Ptr t(p), vl(p), vr(p), d(p);
    auto negation = [&](VarStruct *l) { return at(l, alt(contr(wk::negat), cat(wc::not_))); };
    // The verb of sense at l .. r with the negation before it at neg.
    auto sense = [&](VarStruct *l, VarStruct *r, VarStruct *neg) {
        return seq(member(l, r, st::verbs_of_sense), negation(neg), set(vl, l));
    };
    return p.run(
        action(lv.init()),
        test(alt(exactly(wl, wr, t, L::FA), exactly(wl, wr, t, L::FB), exactly(wl, wr, t, L::FC)),
             alt(seq(at(&g.prev1_left,
                        alt(cat(wc::adv), sub(wsub::so), sub(wsub::too), cat(wc::dem))),
                     sense(&g.prev2_left, &g.prev2_right, &g.prev3_left),
                     set(d, &g.prev1_left)),
                 sense(&g.prev1_left, &g.prev1_right, &g.prev2_left)),
             put(&g.found_word_ptr, vl),
             give(wl, lv.zero),
             opt(not_null(d), give(d, lv.zero)),
             succeed()),
        action(fail()));
}

int handle_that_way(Rulix_This_Struct *self) {
    namespace L = et_fixd::L::handle_that_way;
    RuleGlobals &g = *ruleGlobals(self);
    Proc p(self, {kPhrase});
    Levels lv(p);
    VarStruct *wl = &g.word_left, *wr = &g.word_right, *p1 = &g.prev1_left;
    VarStruct *vl = &g.prev2_left, *vr = &g.prev2_right;
    Ptr t(p);
    Short v(p), frame(p);
    return p.run(
        action(lv.init()),
        test(
            alt(spellsTo(p1, wr, t, L::TA, L::at, L::TC), spellsTo(p1, wr, t, L::TA, L::is, L::TC)),
            at(vl,
               alt(seq(catIn({wc::aux, wc::pro}), sub(wsub::be)), cat(wc::verb), cat(wc::undef))),
            atBoundary(wr, t),
            put(&g.found_word_ptr, vl),
            put_i(frame, 1)),
        test(is_ne(frame, 1), fail()),
        // The verb keeps the stress: be, stay, a copula, a passive.
        test(alt(beginsWith(vl, L::be),
                 beginsWith(vl, L::st),
                 call(is_copula_verb, vl, vr),
                 seq(at(vl, sub(wsub::ed)), at(&g.prev3_left, sub(wsub::be)))),
             give(vl, lv.one),
             give(wl, lv.zero),
             succeed()),
        // think that way: the demonstrative takes it.
        test(member(vl, vr, st::pre_that_way_verbs),
             give(p1, lv.one),
             opt(levelAt(vl, v), is_gt(v, 0), give(vl, lv.zero)),
             give(wl, lv.zero),
             succeed()),
        action(fail()));
}

int handle_at_least(Rulix_This_Struct *self) {
    namespace L = et_fixd::L::handle_at_least;
    RuleGlobals &g = *ruleGlobals(self);
    Proc p(self, {kPhrase});
    Levels lv(p);
    VarStruct *wl = &g.word_left, *wr = &g.word_right, *p2 = &g.prev2_left;
    Ptr t(p);
    return p.run(action(lv.init()),
                 test(spellsTo(&g.prev1_left, wr, t, L::LA),
                      atBoundary(wr, t),
                      put(&g.found_word_ptr, &g.prev1_left),
                      give(wl, lv.zero),
                      // for me at least: the object keeps the stress.
                      opt(at(p2, subIn({wsub::obj, wsub::subj_obj, wsub::one})),
                          at(&g.prev3_left, cat(wc::prep)),
                          give(p2, lv.one)),
                      succeed()),
                 action(fail()));
}

int handle_each_other(Rulix_This_Struct *self) {
    namespace L = et_fixd::L::handle_each_other;
    RuleGlobals &g = *ruleGlobals(self);
    Proc p(self, {kPhrase});
    Levels lv(p);
    VarStruct *wl = &g.word_left;
    Ptr t(p), x(p);
    return p.run(action(lv.init()),
                 test(endsWith(wl, x, t, L::EA),
                      is_sync(x, kWord),
                      at(wl, cat(wc::other)),
                      put(&g.found_word_ptr, x),
                      give(x, lv.zero),
                      give(wl, lv.zero),
                      succeed()),
                 action(fail()));
}
