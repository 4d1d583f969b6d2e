// Prepositions against particles in phrase stress: the driver hands every
// preposition that is not the infinitive's to to prepositions_vs_particles,
// which lifts a particle or adverb (give up, take off, come in) and leaves a
// plain preposition unstressed; its fixed cases first, then the handlers of
// single words (like, up and down, out, a preposition before another, and
// the five of preposition_stress.cpp). Two of them also stand in the
// driver's chain for unstressed words: coordinated pairs (this and that)
// and the prepositions that keep their full vowel.
#include <rules_english/lexicon.h>
#include <rules_english/phrase_stress.h>

#include "preposition_rules.h"

using namespace rk;
using namespace english_prep_stress;

namespace {

// W ends at the phrase's end (the right end the caller passed).
auto endsAt(VarStruct *r, VarStruct *phrase_right) {
    return seq(not_null(r), same_position(r, phrase_right, kWord));
}

// The handlers of single words, tried in order after the fixed cases; the
// one argument slot is the phrase's right end.
constexpr CallRow kWordHandlers[] = {
    call_row<handle_like, 0>("handle_like"),
    call_row<handle_up_and_down>("handle_up_and_down"),
    call_row<handle_out>("handle_out"),
    call_row<handle_prep_prep>("handle_prep_prep"),
    call_row<handle_about, 0>("handle_about"),
    call_row<handle_on, 0>("handle_on"),
    call_row<handle_by>("handle_by"),
    call_row<handle_in>("handle_in"),
    call_row<handle_with>("handle_with"),
};

}  // namespace

int prepositions_vs_particles(Rulix_This_Struct *self, VarStruct *phrase_left,
                              VarStruct *phrase_right) {
    namespace L = et_prep::L::prepositions_vs_particles;
    namespace F = et_prep::F::prepositions_vs_particles;
    Proc p(self, {kPhrase});
    Ptr pl(p, phrase_left), pr(p, phrase_right);
    PrepWords w(p);
    RuleGlobals &g = w.g;
    VarStruct *const slots[] = {pr};
    // After W, perhaps after a pronoun: the phrase's end, a conjunction,
    // to or a preposition.
    auto standsAlone = [&](VarStruct *r, VarStruct *nextLeft) {
        return alt(endsAt(r, pr), at(nextLeft, alt(cat(wc::conj), sub(wsub::inf), cat(wc::prep))));
    };
    return p.run(w.levels(),
                 action(call_ignoring(handle_non_reduction_of_preps, pl, pr, w.wl(), w.wr())),
                 test(call(handle_this_and_that), succeed()),
                 // A reflexive before a final preposition (by herself ...): the
                 // reflexive's own rule, with W-1 as its word; the preposition takes
                 // the stress the reflexive leaves.
                 test(at(w.p1l(), sub(wsub::refl)),
                      alt(w.boundary(w.wr()), at(w.n1l(), cat(wc::conj))),
                      call_ignoring(handle_reflexive_pronouns,
                                    &g.prev3_left,
                                    w.p2l(),
                                    w.p2r(),
                                    w.p1l(),
                                    w.p1r(),
                                    w.wr()),
                      opt(alt(seq(w.levelBelow(w.p1l(), 0), w.give(w.wl(), w.lv.one)),
                              seq(w.levelAbove(w.wl(), 0), w.give(w.wl(), w.lv.zero)))),
                      succeed()),
                 test(w.is(L::near), inSet(w.p1l(), w.p1r(), st::near_words), succeed()),
                 test(w.is(L::near),
                      opt(at(w.n1l(), alt(cat(wc::det), sub(wsub::poss), cat(wc::pro2))),
                          w.give(w.wl(), w.lv.zero)),
                      succeed()),
                 // off after the verbs and adverbs it goes with; after be or a verb
                 // and its pronoun at the end of the clause.
                 test(begins(w.wl(), L::off),
                      alt(spelled(w.p1l(), w.p1r(), w.t, L::better),
                          w.formOf(w.p1l(), w.p1r(), L::show, L::s, L::ed, L::ing)),
                      w.give(w.wl(), w.lv.one),
                      succeed()),
                 test(begins(w.wl(), L::off),
                      spelledOneOf(w.p1l(), w.p1r(), w.t, F::off_verbs),
                      no(at(w.n1l(), sub(wsub::indef))),
                      w.give(w.wl(), w.lv.one),
                      succeed()),
                 test(begins(w.wl(), L::off),
                      at(w.p1l(), sub(wsub::be)),
                      alt(standsAlone(w.wr(), w.n1l()),
                          seq(at(w.n1l(), cat(wc::pro)), standsAlone(w.n1r(), w.n2l()))),
                      w.give(w.wl(), w.lv.one),
                      succeed()),
                 test(begins(w.wl(), L::off),
                      at(w.p1l(), cat(wc::verb)),
                      at(w.n1l(), cat(wc::pro)),
                      standsAlone(w.n1r(), w.n2l()),
                      w.give(w.wl(), w.lv.one),
                      succeed()),
                 test(begins(w.wl(), L::of), succeed()),
                 test(first_call(kWordHandlers, slots), succeed()),
                 action(fail()));
}

int handle_this_and_that(Rulix_This_Struct *self) {
    namespace L = et_prep::L::handle_this_and_that;
    Proc p(self, {kPhrase});
    PrepWords w(p);
    VarStruct *l2 = w.p2l(), *r2 = w.p2r(), *l = w.wl(), *r = w.wr();
    auto pair = [&] {
        return seq(put(w.found(), l2), w.give(l, w.lv.one), w.give(l2, w.lv.one), succeed());
    };
    auto proIs = [](int s) { return seq(cat(wc::pro), sub(s)); };
    auto modals = [&](int contraction) {
        return test(at(l2, cat(wc::aux), sub(wsub::modal), contr(contraction)),
                    at(l, cat(wc::aux), sub(wsub::modal), contr(contraction)),
                    pair());
    };
    return p.run(w.levels(),
                 test(is_null(l2), fail()),
                 test(no(alt(spelled(w.p1l(), w.p1r(), w.t, L::and_),
                             spelled(w.p1l(), w.p1r(), w.t, L::or_),
                             w.formOf(w.p1l(), w.p1r(), L::n, L::or_))),
                      fail()),
                 // here and there
                 test(at(l2, cat(wc::there)),
                      at(l, cat(wc::there)),
                      begins(l2, L::h),
                      begins(l, L::t),
                      pair()),
                 test(at(l2, proIs(wsub::subj)), at(l, proIs(wsub::subj)), pair()),
                 test(spelled(l, r, w.t, L::me), at(l2, proIs(wsub::subj)), pair()),
                 // him and her, but not her and her.
                 test(at(l2, proIs(wsub::obj)),
                      at(l, proIs(wsub::obj)),
                      no(call(same_inp, l2, r2, l, r)),
                      pair()),
                 test(at(l, cat(wc::pro)),
                      alt(spelled(l, r, w.t, L::that), spelled(l, r, w.t, L::these)),
                      spelled(l2, r2, w.t, L::this_),
                      alt(w.boundary(l2), at(&w.g.prev3_left, catIn({wc::conj, wc::prep}))),
                      pair()),
                 test(alt(at(l, sub(wsub::poss)), spelled(l, r, w.t, L::hers)),
                      at(l2, sub(wsub::poss)),
                      pair()),
                 test(at(l2, cat(wc::dem), sub(wsub::non), contr(wk::no)),
                      at(l, cat(wc::dem)),
                      w.boundary(r),
                      pair()),
                 // up and down, to and from
                 test(at(l, cat(wc::prep), no(subIn({wsub::lik, wsub::inf}))),
                      at(l2, cat(wc::prep), no(sub(wsub::lik))),
                      pair()),
                 modals(wk::auxil),
                 modals(wk::no),
                 modals(wk::negat),
                 action(fail()));
}

int handle_non_reduction_of_preps(Rulix_This_Struct *self, VarStruct *phrase_left,
                                  VarStruct *phrase_right, VarStruct *word_left,
                                  VarStruct *word_right) {
    namespace L = et_prep::L::handle_non_reduction_of_preps;
    namespace F = et_prep::F::handle_non_reduction_of_preps;
    Proc p(self, {kPhrase});
    Ptr pl(p, phrase_left), pr(p, phrase_right), l(p, word_left), r(p, word_right), a(p), b(p);
    PrepWords w(p);
    VarStruct *n1l = w.n1l(), *n1r = w.n1r();
    auto is = [&](const Lit &lit) { return spelled(l, r, w.t, lit); };
    auto next = [&](const Lit &lit) { return spelled(n1l, n1r, w.t, lit); };
    auto full = [&] { return seq(w.give(l, w.lv.m1), succeed()); };
    return p.run(
        w.levels(),
        test(no(alt(at(l, cat(wc::prep)), at(l, sub(wsub::as)))), fail()),
        test(field_at(l, kWord, fld::word::stress_level, w.v), is_ne(w.v, -2), fail()),
        action(alt(seq(prevWord(l, a, b), put(w.p1l(), a), put(w.p1r(), b)),
                   seq(put_null(w.p1l()), put_null(w.p1r())))),
        test(alt(begins(l, L::into), begins(l, L::onto)), call(handle_into_and_onto), full()),
        // Inside a hyphenated word (brother-in-law).
        test(scan_left_from(l, kInp),
             one_of_lit(L::x2D),
             pass_char(val::inp_character_type::letter),
             no(seq(scan_from(r, kInp),
                    one_of_lit(L::x2D),
                    pass_char(val::inp_character_type::letter))),
             w.give(l, w.lv.zero),
             succeed()),
        test(spelledOneOf(l, r, w.t, F::before_and), next(L::and_), full()),
        test(w.levelBelow(w.p1l(), 0),
             alt(is(L::at_R9), is(L::for_R10)),
             w.levelBelow(n1l, 0),
             full()),
        test(w.boundary(l), is(L::from_R11), full()),
        test(not_null(w.p1r()),
             alt(endsWith(w.p1r(), w.x, w.t, L::ch), endsWith(w.p1r(), w.x, w.t, L::me)),
             at(l, sub(wsub::as)),
             w.levelBelow(n1l, 0),
             full()),
        test(
            at(l, sub(wsub::as)), alt(at(n1l, sub(wsub::of)), next(L::if_), endsAt(r, pr)), full()),
        test(at(l, sub(wsub::as)), succeed()),
        test(at(n1l, subIn({wsub::be, wsub::hav, wsub::does})),
             endsWith(n1r, w.x, w.t, L::n_x27_t),
             succeed()),
        // Only a preposition that stands without its object goes on.
        test(no(alt(endsAt(r, pr),
                    at(n1l, cat(wc::prep), no(subIn({wsub::lik, wsub::foreign}))),
                    at(n1l, cat(wc::conj)),
                    at(n1l, cat(wc::adv), no(sub(wsub::ly))),
                    at(n1l, cat(wc::verb), no(sub(wsub::ing))),
                    at(n1l, cat(wc::aux), subIn({wsub::be, wsub::hav, wsub::does, wsub::modal})))),
             succeed()),
        test(alt(next(L::than), next(L::as)), succeed()),
        test(at(l, sub(wsub::inf)), succeed()),
        test(spelledOneOf(l, r, w.t, F::stranded),
             no(seq(field_at(pl, kPhrase, fld::inton_phr::type, w.v),
                    is_eq(w.v, val::inton_phr_type::wh_qm))),
             w.give(l, w.lv.one),
             succeed()),
        test(not_null(n1r),
             scan_from(l, kInp),
             first_match(F::second_stressed),
             scan_position(w.t),
             same_place(kInp, w.t, n1r),
             w.give(n1l, w.lv.one),
             succeed()),
        test(is(L::of), full()),
        action(w.give(l, w.lv.zero), succeed()));
}

int handle_into_and_onto(Rulix_This_Struct *self) {
    namespace L = et_prep::L::handle_into_and_onto;
    Proc p(self, {kPhrase});
    Ptr root(p);
    PrepWords w(p);
    auto verbBefore = [&](const Lit &first, int set) {
        return test(begins(w.wl(), first),
                    w.rootIn(w.p1l(), root, set),
                    markOn(w.p1l(), w.p1r(), fld::word::category, wc::verb),
                    w.give(w.wl(), w.lv.one),
                    succeed());
    };
    return p.run(w.levels(),
                 rootOf(w.p1r(), root),
                 test(at(w.p1l(), cat(wc::noun)), fail()),
                 verbBefore(L::i, st::into_words),
                 verbBefore(L::o, st::onto_words),
                 test(at(w.p1l(),
                         alt(seq(cat(wc::aux), sub(wsub::be)),
                             seq(cat(wc::pro), sub(wsub::be)),
                             cat(wc::not_))),
                      w.give(w.wl(), w.lv.one),
                      succeed()),
                 action(fail()));
}

int handle_like(Rulix_This_Struct *self, VarStruct *phrase_right) {
    namespace L = et_prep::L::handle_like;
    Proc p(self, {kPhrase});
    Ptr pr(p, phrase_right), x(p), a(p), b(p);
    PrepWords w(p);
    VarStruct *n1l = w.n1l(), *n1r = w.n1r(), *p1l = w.p1l(), *p2l = w.p2l();
    // Leftward from x: one word that passes e; x := its left end.
    auto back = [&](auto e) { return seq(prevWord(x, a, b), e(a, b), set(x, a)); };
    auto clauseStart = [&] {
        return alt(w.boundary(x), seq(prevWord(x, a, b), at(a, cat(wc::conj))));
    };
    // it looks like rain: a clause of its subject, a verb and like.
    auto verbBeforeLike = [&] {
        return seq(
            set(x, w.wl()),
            opt(back([&](VarStruct *l, VarStruct *r) { return spelled(l, r, w.t, L::just); })),
            back([&](VarStruct *l, VarStruct *r) {
                return alt(at(l, alt(catIn({wc::verb, wc::undef}), sub(wsub::does))),
                           spelled(l, r, w.t, L::sounds));
            }),
            alt(seq(), back([&](VarStruct *l, VarStruct *) {
                    return at(l, alt(cat(wc::noun), subIn({wsub::subj, wsub::subj_obj})));
                })),
            greedy(0, back([&](VarStruct *l, VarStruct *) { return at(l, cat(wc::adj)); })),
            alt(clauseStart(),
                seq(back([&](VarStruct *l, VarStruct *) {
                        return at(l, cat(wc::det), no(sub(wsub::foreign)));
                    }),
                    clauseStart())));
    };
    return p.run(
        w.levels(),
        test(no(at(w.wl(), sub(wsub::lik))), fail()),
        test(verbBeforeLike(),
             spelled(n1l, n1r, w.t, L::rain),
             w.boundary(n1r),
             w.give(n1l, w.lv.one),
             opt(at(p1l, sub(wsub::subj_obj)),
                 at(p2l, sub(wsub::does)),
                 put(w.found(), p2l),
                 alt(seq(at(&w.g.prev3_left, cat(wc::noun)), w.give(p2l, w.lv.zero)),
                     w.give(p2l, w.lv.one))),
             succeed()),
        test(at(p1l, alt(cat(wc::pro), sub(wsub::quantif))),
             set(w.found(), p1l),
             at(p2l, sub(wsub::does)),
             at(n1l, cat(wc::dem)),
             w.boundary(n1r),
             w.give(n1l, w.lv.one),
             succeed()),
        test(at(p1l, alt(sub(wsub::be), cat(wc::not_))),
             at(n1l, alt(subIn({wsub::subj, wsub::obj, wsub::subj_obj, wsub::one}), cat(wc::dem))),
             set(w.found(), p1l),
             alt(seq(at(p1l, cat(wc::not_)),
                     at(p2l, sub(wsub::be), no(contr(wk::negat))),
                     alt(w.boundary(n1r), at(w.n2l(), sub(wsub::inf))),
                     w.give(w.wl(), w.lv.one),
                     w.give(p1l, w.lv.zero)),
                 seq(at(p1l, cat(wc::not_)),
                     alt(w.boundary(p1l), at(p2l, cat(wc::conj))),
                     at(n1l, cat(wc::dem)),
                     w.boundary(n1r),
                     w.give(n1l, w.lv.one)),
                 w.give(w.wl(), w.lv.zero)),
             succeed()),
        test(at(p1l, catIn({wc::undef, wc::verb, wc::pro2, wc::adv})),
             alt(at(n1l, cat(wc::pro), no(contr(wk::auxil))),
                 at(n1l, cat(wc::dem)),
                 at(n1l, sub(wsub::so))),
             w.boundary(n1r),
             opt(spelled(n1l, n1r, w.t, L::it),
                 inSet(p1l, w.p1r(), st::short_verbs),
                 put(w.found(), p1l)),
             opt(alt(seq(call(is_copula_verb, p1l, w.p1r()),
                         alt(at(n1l, sub(wsub::so)), no(at(p2l, sub(wsub::inf)))),
                         w.give(n1l, w.lv.one)),
                     seq(at(p1l, catIn({wc::pro2, wc::adv})),
                         put(w.found(), p1l),
                         w.give(n1l, w.lv.one)))),
             succeed()),
        test(not_null(p1l), call(is_copula_verb, p1l, w.p1r()), succeed()),
        test(at(p1l, sub(wsub::be)),
             alt(w.boundary(w.wr()), at(n1l, alt(cat(wc::conj), sub(wsub::inf), cat(wc::prep)))),
             w.give(w.wl(), w.lv.one),
             succeed()),
        test(at(p1l,
                alt(cat(wc::verb),
                    sub(wsub::be),
                    sub(wsub::obj),
                    seq(cat(wc::noun), num(wn::sg)),
                    sub(wsub::quantif),
                    seq(cat(wc::dem), num(wn::sg)))),
             succeed()),
        // Otherwise like is the verb (they like it).
        action(w.give(w.wl(), w.lv.one),
               markOn(w.wl(), w.wr(), fld::word::category, wc::verb),
               markOn(w.wl(), w.wr(), fld::word::subcat, wsub::non),
               call_ignoring(destress_short_verbs, pr),
               succeed()));
}

int handle_up_and_down(Rulix_This_Struct *self) {
    namespace L = et_prep::L::handle_up_and_down;
    namespace F = et_prep::F::handle_up_and_down;
    Proc p(self, {kPhrase});
    Ptr root(p);
    PrepWords w(p);
    VarStruct *p1l = w.p1l(), *p1r = w.p1r(), *n1l = w.n1l(), *n1r = w.n1r();
    // setting up, putting up, cutting up, shutting up; make up.
    auto m1 = [&] {
        return seq(scan_from(p1l, kInp),
                   alt(seq(first_match(F::m1_stems), opt(lit(L::t)), lit(L::ing)), lit(L::make)));
    };
    auto fromW = [&](const Lit &lit) { return seq(scan_from(w.wl(), kInp), rk::lit(lit)); };
    return p.run(
        w.levels(),
        rootOf(p1r, root),
        test(no(alt(w.is(L::U), w.is(L::D))), fail()),
        test(inSet(p1l, p1r, st::up_words),
             set(w.found(), p1l),
             alt(seq(m1(),
                     no(at(n1l, alt(cat(wc::conj), sub(wsub::lik), cat(wc::adv)))),
                     opt(at(p1l, catIn({wc::noun, wc::adj, wc::noun_adj})),
                         w.give(w.wl(), w.lv.zero))),
                 w.give(w.wl(), w.lv.zero)),
             succeed()),
        test(w.is(L::D),
             at(n1l, alt(cat(wc::det), sub(wsub::poss), contr(wk::contr))),
             no(w.rootIn(p1l, root, st::down_words)),
             w.give(w.wl(), w.lv.zero),
             succeed()),
        test(no(spelledOneOf(n1l, n1r, w.t, F::m2)), succeed()),
        test(fromW(L::up_to_date), succeed()),
        test(is_null(p1l), w.give(w.wl(), w.lv.zero), succeed()),
        test(at(p1l,
                alt(subIn({wsub::subj, wsub::obj, wsub::subj_obj}),
                    cat(wc::conj),
                    sub(wsub::be),
                    cat(wc::not_))),
             set(w.found(), p1l),
             succeed()),
        test(begins(p1l, L::com), fromW(L::up_with), succeed()),
        test(fromW(L::up_to),
             scan_position(w.t),
             same_place(kInp, w.t, n1r),
             alt(begins(p1l, L::liv),
                 begins(p1l, L::look),
                 seq(at(p1l, cat(wc::verb)), at(w.n2l(), sub(wsub::obj)), w.boundary(w.n2r()))),
             succeed()),
        test(not_null(w.p2l()),
             exactly(w.p2l(), p1r, w.t, L::make_it),
             set(w.found(), w.p2l()),
             succeed()),
        test(w.rootIn(p1l, root, st::down_words), succeed()),
        action(w.give(w.wl(), w.lv.zero), succeed()));
}

int handle_out(Rulix_This_Struct *self) {
    namespace L = et_prep::L::handle_out;
    Proc p(self, {kPhrase});
    Ptr root(p);
    PrepWords w(p);
    VarStruct *p1l = w.p1l(), *n2l = w.n2l();
    return p.run(w.levels(),
                 test(no(w.is(L::out)), fail()),
                 test(inSet(p1l, w.p1r(), st::out_words), w.give(w.wl(), w.lv.m1), succeed()),
                 test(no(at(w.n1l(), sub(wsub::of))), succeed()),
                 // out of
                 rootOf(w.p1r(), root),
                 test(at(p1l, subIn({wsub::obj, wsub::subj_obj, wsub::refl, wsub::be})), succeed()),
                 test(w.rootIn(p1l, root, st::out_of_words), succeed()),
                 test(w.levelBelow(p1l, 1), w.levelBelow(n2l, 1), w.boundary(w.n2r()), succeed()),
                 test(at(n2l, cat(wc::there)), succeed()),
                 action(w.give(w.wl(), w.lv.zero), succeed()));
}

int handle_prep_prep(Rulix_This_Struct *self) {
    namespace L = et_prep::L::handle_prep_prep;
    namespace F = et_prep::F::handle_prep_prep;
    Proc p(self, {kPhrase});
    PrepWords w(p);
    return p.run(w.levels(),
                 test(no(seq(at(w.wl(), cat(wc::prep), sub(wsub::non)),
                             at(w.n1l(), cat(wc::prep)),
                             w.levelBelow(w.n1l(), 0))),
                      fail()),
                 test(spelledOneOf(w.wl(), w.wr(), w.t, F::first), succeed()),
                 test(spelled(w.n1l(), w.n1r(), w.t, L::to), succeed()),
                 action(w.give(w.wl(), w.lv.one), succeed()));
}
