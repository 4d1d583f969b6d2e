// Phrase-stress handlers of the driver's chain for unstressed words: a
// negated modal after its subject, the first of two auxiliaries, the
// forms of get, quantifiers, just, and the pronouns in a coordination or
// after a lead-in and the indefinite pronouns in the places they are
// stressed.
#include <rules_english/phrase_stress.h>

#include "auxp_rules.h"

using namespace rk;
using namespace english_auxp;

namespace {
auto handleModalNegatStatements(RuleGlobals &g, AuxKept<4, 0> &f) {
    AuxWords w(g, f.aux);
    Levels &lv = f.lv;
    KeptPtr &pl = f.rest.ptr[0], &a = f.rest.ptr[1], &b = f.rest.ptr[2], &t = f.rest.ptr[3];
    // The subject stands before W in W's phrase: a subject pronoun, one, or
    // a subject-or-object pronoun that opens the phrase (after a conjunction
    // or complementiser at most).
    return std::make_tuple(
        action(lv.init(), w.inside()),
        test(no(endsPhrase(w.wl, t)),
             alt(seq(at(w.p1l, subIn({wsub::subj, wsub::one})), set(w.found, w.p1l)),
                 seq(at(w.p1l, sub(wsub::subj_obj)),
                     alt(seq(same_position(w.p1l, pl, kWord), set(w.found, w.p1l)),
                         seq(prevWord(w.p1l, a, b),
                             at(a, catIn({wc::conj, wc::comp})),
                             same_position(a, pl, kWord),
                             set(w.found, a))))),
             at(w.wl, cat(wc::aux), subIn({wsub::modal, wsub::does}), contr(wk::negat)),
             give(w.wl, lv.one),
             succeed()),
        action(fail()));
}
}  // namespace

int handle_modal_negat(Rulix_This_Struct *self, VarStruct *phrase_left) {
    Proc p(self, {kPhrase});
    return runAuxKept<4, 0>(p, {phrase_left}, [](RuleGlobals &g, AuxKept<4, 0> &f) {
        return handleModalNegatStatements(g, f);
    });
}

namespace {
auto handleAuxAuxStatements(RuleGlobals &g, AuxKept<2, 0> &f) {
    namespace L = et_auxp::L::handle_aux_aux;
    AuxWords w(g, f.aux);
    Levels &lv = f.lv;
    KeptPtr &t = f.rest.ptr[0], &x = f.rest.ptr[1];
    auto is = [&](const Lit &l) { return exactly(w.wl, w.wr, t, l); };
    auto ends = [&](const Lit &l) { return endsWith(w.wr, x, t, l); };
    auto begins_ = [&](const Lit &l) { return begins(w.wl, l); };
    return std::make_tuple(
        action(lv.init(), w.inside()),
        test(not_null(w.p1l),
             alt(seq(at(w.wl, sub(wsub::modal)), at(w.p1l, sub(wsub::modal))),
                 seq(at(w.wl, cat(wc::aux)),
                     at(w.p1l, sub(wsub::modal)),
                     no(alt(is(L::be), is(L::do_), is(L::have)))),
                 seq(at(w.wl, cat(wc::aux)),
                     at(w.p1l, cat(wc::aux), sub(wsub::be)),
                     no(alt(ends(L::done_AB1), ends(L::ing)))),
                 seq(at(w.wl, cat(wc::aux)),
                     at(w.p1l, cat(wc::aux), sub(wsub::hav)),
                     no(alt(begins_(L::bee), begins_(L::gott), begins_(L::done_AC3))))),
             set(w.found, w.p1l),
             give(w.p1l, lv.one),
             succeed()),
        action(fail()));
}
}  // namespace

int handle_aux_aux(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    return runAuxKept<2, 0>(
        p, {}, [](RuleGlobals &g, AuxKept<2, 0> &f) { return handleAuxAuxStatements(g, f); });
}

int handle_get(Rulix_This_Struct *self) {
    namespace L = et_auxp::L::handle_get;
    Proc p(self, {kPhrase});
    AuxWords w(p, *ruleGlobals(self));
    Levels lv(p);
    Ptr t(p), y(p), a(p), b(p), x(p);
    Short v(p);
    auto raise = [&] { return seq(give(w.wl, lv.one), succeed()); };
    auto objectLike = [&] { return alt(subIn({wsub::obj, wsub::subj_obj}), cat(wc::dem)); };
    // After the scan: an optional object-like word, then the phrase's end
    // or (when given) a word that passes `then`.
    auto optObjectThenEnd = [&] { return seq(opt(objectLike(), pass_token()), scanAtBoundary(y)); };
    // A noun subject and the before a place (the car got to the station).
    auto arriving = [&] {
        return seq(at(w.p1l, cat(wc::noun)),
                   set(x, w.p1l),
                   many(0, 254, seq(no(endsPhrase(x, t)), prevWord(x, a, b), set(x, a))),
                   endsWith(x, y, t, L::GS),
                   at(w.n2l, alt(cat(wc::det), sub(wsub::poss), cat(wc::noun))));
    };
    auto form = [&] {
        return seq(scan_from(w.wl, kInp),
                   lit(L::g),
                   alt(seq(lit(L::et), opt(lit(L::s))), seq(lit(L::ot), opt(lit(L::ten)))),
                   scan_position(t),
                   same_place(kInp, t, w.wr));
    };
    return p.run(action(lv.init(), w.inside()),
                 test(no(form()), fail()),
                 test(at(w.p1l, subIn({wsub::subj, wsub::subj_obj})),
                      scan_from_fenced(w.wr, kWord),
                      alt(scanAtBoundary(y), seq(objectLike(), pass_token(), scanAtBoundary(y))),
                      raise()),
                 test(readsTo(w.n1l, w.n1r, t, L::GT), no(arriving()), raise()),
                 // The infinitive after an adjective or participle, at the end of
                 // the clause (hard to get in): a preposition after it is stressed.
                 test(exactly(w.wl, w.wr, t, L::GX),
                      at(w.p1l, sub(wsub::inf)),
                      at(w.p2l, alt(cat(wc::adj), sub(wsub::ed))),
                      scan_from_fenced(w.wr, kWord),
                      opt(cat(wc::prep), no(sub(wsub::foreign)), pass_token()),
                      opt(subIn({wsub::obj, wsub::subj_obj}), pass_token()),
                      alt(scanAtBoundary(y), cat(wc::conj)),
                      opt(at(w.n1l, cat(wc::prep)),
                          no(alt(exactly(w.n1l, w.n1r, t, L::GT), exactly(w.n1l, w.n1r, t, L::GP))),
                          give(w.n1l, lv.one)),
                      raise()),
                 test(alt(seq(ps::levelAt(w.p1l, v), is_lt(v, 0)), at(w.p1l, cat(wc::verb))),
                      at(w.n1l, objectLike()),
                      scan_from_fenced(w.n1r, kWord),
                      alt(scanAtBoundary(y), catIn({wc::conj, wc::adv, wc::prep})),
                      raise()),
                 test(alt(at(w.n1l, cat(wc::there)),
                          at(w.n1l, sub(wsub::inf)),
                          seq(at(w.n1l, cat(wc::prep)), ps::levelAt(w.n1l, v), is_lt(v, 1))),
                      scan_from_fenced(w.n1r, kWord),
                      alt(optObjectThenEnd(), seq(opt(objectLike(), pass_token()), cat(wc::prep))),
                      raise()),
                 test(ps::levelAt(w.p1l, v), is_lt(v, 0), endsPhrase(w.wr, t), raise()),
                 // The first word of the sentence (get out of here).
                 test(exactly(w.wl, w.wr, t, L::GX), same_place(kInp, w.start, w.wl), raise()),
                 action(succeed()));
}

int handle_quant(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right) {
    namespace L = et_auxp::L::handle_quant;
    Proc p(self, {kPhrase});
    AuxWords w(p, *ruleGlobals(self));
    Levels lv(p);
    Ptr pl(p, phrase_left), pr(p, phrase_right), t(p), x(p), y(p), a(p), b(p), vl(p);
    Short v(p), clauseFinal(p);
    auto begins_ = [&] { return alt(atBoundary(w.wl, t), same_position(w.wl, pl, kWord)); };
    auto is = [&](const Lit &l) { return exactly(w.wl, w.wr, t, l); };
    auto done = [&](VarStruct *l) { return seq(give(l, lv.one), succeed()); };
    return p.run(
        action(lv.init(), w.inside()),
        test(no(at(w.wl, cat(wc::quant))), fail()),
        // some of the ..., some such: stressed opening the phrase.
        test(at(w.wl, sub(wsub::some)),
             alt(seq(at(w.n1l, sub(wsub::of)), nextWord(w.n1r, a, b, true)),
                 at(w.n1l, sub(wsub::such))),
             alt(seq(alt(begins_(), at(w.n1l, sub(wsub::such))), give(w.wl, lv.one)),
                 give(w.wl, lv.zero)),
             succeed()),
        // An existential (there are many): the walk goes on left of
        // the there word's follower.
        test(no(begins(w.wl, L::QA)),
             scan_left_from(w.wl, kWord),
             sub(wsub::be),
             pass_token(),
             opt(cat(wc::not_), pass_token()),
             opt(subIn({wsub::modal, wsub::hav}), pass_token()),
             cat(wc::there),
             scan_position(x),
             set(w.found, x),
             opt(same_position(w.wr, pr, kWord), give(w.wl, lv.zero)),
             succeed()),
        test(at(w.wl, sub(wsub::any)), at(w.p1l, alt(contr(wk::negat), sub(wsub::neg))), succeed()),
        // At the end of a clause.
        test(not_null(w.p1l),
             no(begins_()),
             alt(endsAt(w.wr, pr, t),
                 at(w.n1l, cat(wc::conj)),
                 at(w.n1l, cat(wc::adv), no(sub(wsub::ly))),
                 at(w.n1l, cat(wc::prep), no(subIn({wsub::foreign, wsub::of})))),
             put_i(clauseFinal, 1)),
        test(is_eq(clauseFinal, 1), begins(w.wl, L::QA), done(w.wl)),
        test(is_eq(clauseFinal, 1), give(w.wl, lv.m1)),
        // The verb or auxiliary before takes the stress.
        test(is_eq(clauseFinal, 1),
             alt(seq(alt(at(w.p1l, sub(wsub::hav), contr(wk::no)), at(w.p1l, cat(wc::verb))),
                     no(endsPhrase(w.p2r, t)),
                     at(w.p2l,
                        alt(subIn({wsub::modal, wsub::hav}),
                            cat(wc::pro2),
                            contr(wk::auxil),
                            cat(wc::not_),
                            sub(wsub::inf))),
                     set(vl, w.p1l)),
                 seq(scan_left_from(w.wl, kWord),
                     alt(seq(cat(wc::prep), levelHere(v), is_lt(v, 0), pass_token()), seq()),
                     cat(wc::aux),
                     pass_token(),
                     scan_position(vl),
                     greedy(0, seq(levelHere(v), is_lt(v, 0), pass_token())),
                     scan_position(y),
                     same_position(y, pl, kWord))),
             put(w.found, vl),
             give(vl, lv.one),
             opt(at(vl, sub(wsub::hav), contr(wk::no)),
                 prevWord(vl, a, b),
                 at(a, cat(wc::not_)),
                 put(w.found, a),
                 give(a, lv.m1)),
             succeed()),
        test(is_eq(clauseFinal, 1), succeed()),
        // the least bit.
        test(not_null(w.p1l),
             exactly(w.p1l, w.wl, t, L::QC),
             scan_from(w.wl, kInp),
             lit(L::QD),
             scan_position(y),
             atWordEdge(y),
             done(w.wl)),
        test(is(L::QB),
             alt(seq(scan_from(w.wr, kInp),
                     alt(lit(L::one), lit(L::day), lit(L::set)),
                     scan_position(y),
                     atWordEdge(y),
                     nextWord(y, a, b),
                     at(a, sub(wsub::of))),
                 seq(at(w.n1l, cat(wc::noun)), at(w.n2l, cat(wc::postpos)))),
             done(w.wl)),
        test(alt(begins_(), at(w.p1l, cat(wc::conj))),
             alt(is(L::QB), is(L::QA)),
             at(w.n1l, catIn({wc::aux, wc::verb})),
             done(w.wl)),
        test(begins(w.wl, L::QF), done(w.wl)),
        action(succeed()));
}

int handle_just(Rulix_This_Struct *self) {
    namespace L = et_auxp::L::handle_just;
    Proc p(self, {kPhrase});
    AuxWords w(p, *ruleGlobals(self));
    Levels lv(p);
    Ptr t(p), y(p), x(p);
    Short v(p), isJust(p);
    auto done = [&] { return seq(give(w.wl, lv.one), succeed()); };
    auto fromNext = [&](auto... e) { return seq(not_null(w.n1l), scan_from(w.n1l, kInp), e...); };
    auto toNext2 = [&] {
        return seq(scan_position(y), not_null(w.n2r), same_place(kInp, y, w.n2r));
    };
    // A pronoun pattern holds: W, and the word before when the pattern
    // began there.
    auto pronounDone = [&] {
        return seq(give(w.wl, lv.one),
                   opt(not_null(w.p1l), equal(w.found, w.p1l), give(w.p1l, lv.one)),
                   succeed());
    };
    return p.run(
        action(lv.init(), w.inside()),
        test(exactly(w.wl, w.wr, t, L::JU), put_i(isJust, 1)),
        test(is_eq(isJust, 1), at(w.wl, catIn({wc::noun, wc::adj})), succeed()),
        test(is_eq(isJust, 1), endsPhrase(w.wr, t), done()),
        test(is_eq(isJust, 1), inSet(w.n1l, w.n1r, st::just_words), done()),
        test(is_eq(isJust, 1),
             no(endsPhrase(w.wl, t)),
             not_null(w.n1r),
             scan_from(w.wl, kInp),
             lit(L::JV),
             scan_position(y),
             same_place(kInp, y, w.n1r),
             done()),
        test(is_eq(isJust, 1),
             alt(fromNext(lit(L::in_time), scanAtBoundary(x)),
                 fromNext(lit(L::the), alt(lit(L::same), lit(L::way))),
                 fromNext(lit(L::as), alt(lit(L::soon), lit(L::much)))),
             toNext2(),
             done()),
        // The perfect: have just done it, who's just left.
        test(is_eq(isJust, 1),
             alt(at(w.p1l, cat(wc::aux), sub(wsub::hav), no(contr(wk::negat))),
                 at(w.p1l, catIn({wc::pro, wc::wh, wc::dem}), contr(wk::auxil))),
             at(w.n1l, sub(wsub::ed)),
             set(w.found, w.p1l),
             give(w.wl, lv.one),
             opt(at(w.p1l, cat(wc::wh)), ps::levelAt(w.p1l, v), is_lt(v, 0), put(w.found, w.wl)),
             succeed()),
        test(is_eq(isJust, 1),
             at(w.n1l, sub(wsub::ing)),
             no(inSet(w.n1l, w.n1r, st::just_ing_words)),
             done()),
        test(is_eq(isJust, 1), succeed()),
        // but me, but for them.
        test(alt(seq(not_null(w.p1l), exactly(w.p1l, w.wl, t, L::JX), set(w.found, w.p1l)),
                 seq(at(w.p1l, cat(wc::prep)),
                     not_null(w.p2l),
                     exactly(w.p2l, w.p1l, t, L::JX),
                     set(w.found, w.p2l))),
             at(w.wl, cat(wc::pro)),
             alt(endsPhrase(w.wr, t),
                 at(w.n1l, cat(wc::adv)),
                 at(w.n1l, cat(wc::prep), no(sub(wsub::lik))),
                 at(w.n1l, cat(wc::wh)),
                 at(w.n1l, sub(wsub::that))),
             pronounDone()),
        // just that, not even that, just like that.
        test(alt(endsWithWord(w.wl, x, t, L::just),
                 endsWithWord(w.wl, x, t, L::not_even),
                 endsWithWord(w.wl, x, t, L::just_like)),
             set(w.found, x),
             at(w.wl, cat(wc::dem)),
             endsPhrase(w.wr, t),
             pronounDone()),
        action(fail()));
}

int handle_stressed_pronouns(Rulix_This_Struct *self) {
    namespace L = et_auxp::L::handle_stressed_pronouns;
    Proc p(self, {kPhrase});
    AuxWords w(p, *ruleGlobals(self));
    Levels lv(p);
    Ptr t(p), x(p), a(p), b(p);
    Short coordinated(p);
    auto lowered = [&] { return seq(give(w.wl, lv.zero), succeed()); };
    auto spelled_ = [&](VarStruct *l, VarStruct *r, const Lit &lit) {
        return seq(not_null(l), not_null(r), exactly(l, r, t, lit));
    };
    return p.run(action(lv.init(), w.inside()),
                 test(at(w.wl, sub(wsub::subj)),
                      at(w.n1l, sub(wsub::coord)),
                      no(begins(w.n1l, L::A)),
                      lowered()),
                 // A coordination among the first words of the phrase: W-2 and at
                 // most three words before it.
                 test(at(w.wl, subIn({wsub::subj, wsub::obj, wsub::subj_obj})),
                      no(endsPhrase(w.wl, t)),
                      at(w.p1l, sub(wsub::coord)),
                      no(endsPhrase(w.p1l, t)),
                      not_null(w.p2l),
                      set(x, w.p2l),
                      many(0, 3, seq(no(endsPhrase(x, t)), prevWord(x, a, b), set(x, a))),
                      endsPhrase(x, t),
                      put(w.found, w.p1l),
                      put_i(coordinated, 1)),
                 test(is_eq(coordinated, 1), begins(w.p2l, L::B), fail()),
                 test(is_eq(coordinated, 1), no(begins(w.p1l, L::A)), fail()),
                 test(is_eq(coordinated, 1), begins(w.wl, L::D), fail()),
                 test(is_eq(coordinated, 1), at(w.p2l, cat(wc::pro2)), lowered()),
                 test(is_eq(coordinated, 1), fail()),
                 // all of them, both of us.
                 test(at(w.wl, subIn({wsub::obj, wsub::subj_obj})),
                      spelled_(w.p1l, w.p1r, L::E),
                      alt(spelled_(w.p2l, w.p2r, L::F), spelled_(w.p2l, w.p2r, L::G)),
                      no(begins(w.wl, L::D)),
                      no(seq(exactly(w.wl, w.wr, t, L::I),
                             at(w.n1l, catIn({wc::noun, wc::adj, wc::undef})))),
                      put(w.found, w.p2l),
                      lowered()),
                 action(fail()));
}

int handle_pro2_cases(Rulix_This_Struct *self, VarStruct *phrase_right) {
    namespace L = et_auxp::L::handle_pro2_cases;
    Proc p(self, {kPhrase});
    AuxWords w(p, *ruleGlobals(self));
    Levels lv(p);
    Ptr pr(p, phrase_right), t(p), x(p), y(p);
    auto last = [&] { return endsAt(w.wr, pr, t); };
    auto done = [&] { return seq(give(w.wl, lv.one), succeed()); };
    return p.run(
        action(lv.init(), w.inside()),
        test(no(seq(at(w.wl, cat(wc::pro2)), begins(w.wl, L::P))), fail()),
        // or something.
        test(last(),
             not_null(w.p1l),
             no(endsPhrase(w.wl, t)),
             exactly(w.p1l, w.wr, t, L::J),
             put(w.found, w.p1l),
             done()),
        test(alt(endsPhrase(w.wl, t), at(w.p1l, cat(wc::conj))), done()),
        // After a verb ending: the ending may start inside W-1, and the
        // walk then goes on before W-1.
        test(not_null(w.p1r),
             scan_left_from_fenced(w.p1r, kInp),
             alt(seq(many(3, 3, pass_token()), scan_position(x), exactly(x, w.p1r, y, L::ing)),
                 seq(many(2, 2, pass_token()), scan_position(x), exactly(x, w.p1r, y, L::ed))),
             position_sync(x, kInp, stm::phone),
             no(readsTo(w.n1l, w.n1r, t, L::else_)),
             put(w.found, x),
             done()),
        test(not_null(w.p1l),
             exactly(w.p1l, w.p1r, t, L::or_),
             at(w.p2l, cat(wc::pro2)),
             begins(w.p2l, L::some),
             put(w.found, w.p2l),
             done()),
        test(call(priority1_str_situation, w.wl, w.wr), done()),
        test(alt(at(w.p1l, cat(wc::verb)),
                 at(w.p1l, subIn({wsub::be, wsub::does, wsub::hav}), contr(wk::no))),
             alt(last(), at(w.n1l, cat(wc::conj))),
             put(w.found, w.p1l),
             done()),
        action(succeed()));
}
