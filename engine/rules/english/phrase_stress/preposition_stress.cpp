// Five prepositions that may stand as stressed adverbs or particles: about,
// on, by, in and with. Each handler first asks whether W is its word (fails
// when not); past that it always succeeds, its cases deciding only which
// levels it gives. Tried last by prepositions_vs_particles.
#include "preposition_rules.h"

using namespace rk;
using namespace english_prep_stress;

int handle_about(Rulix_This_Struct *self, VarStruct *phrase_right) {
    namespace L = et_prep::L::handle_about;
    Proc p(self, {kPhrase});
    Ptr pr(p, phrase_right), root(p);
    PrepWords w(p);
    (void)pr;
    return p.run(w.levels(),
                 rootOf(w.p1r(), root),
                 test(no(w.is(L::about)), fail()),
                 // Alone at the end of a clause, not after a noun phrase: an adverb
                 // (walk about), unless a verb of ABOUT_words makes it a particle
                 // left as it is, or before because, or after an infinitive's verb.
                 test(w.standardRightContext(true),
                      no(w.nounPhraseBefore()),
                      alt(begins(w.n1l(), L::because),
                          w.rootIn(w.p1l(), root, st::ABOUT_words),
                          seq(w.levelAbove(w.p1l(), -1), at(w.p2l(), sub(wsub::inf))),
                          w.give(w.wl(), w.lv.one)),
                      succeed()),
                 // how about it
                 test(spelled(w.p1l(), w.p1r(), w.t, L::how),
                      no(w.levelAbove(w.n1l(), 0)),
                      w.give(w.wl(), w.lv.one),
                      succeed()),
                 // can't do anything about it
                 test(at(w.p1l(), cat(wc::pro2)),
                      at(w.p2l(), sub(wsub::does), contr(wk::no)),
                      at(w.p3l(), sub(wsub::modal), contr(wk::negat)),
                      set(w.found(), w.p3l()),
                      at(w.n1l(), alt(cat(wc::dem), sub(wsub::obj), sub(wsub::subj_obj))),
                      no(at(w.n2l(), catIn({wc::noun, wc::undef}))),
                      exactly(w.p1l(), w.wr(), w.t, L::anything_about),
                      w.give(w.wl(), w.lv.one),
                      succeed()),
                 action(succeed()));
}

int handle_on(Rulix_This_Struct *self, VarStruct *phrase_right) {
    namespace L = et_prep::L::handle_on;
    Proc p(self, {kPhrase});
    Ptr pr(p, phrase_right), root1(p), root2(p);
    PrepWords w(p);
    // The verb before on heads its clause: the phrase begins at it, or at a
    // determiner, a noun or a subject before it (with or without a
    // determiner before that).
    auto verbOpensPhrase = [&] {
        return seq(at(w.p1l(), catIn({wc::verb, wc::undef})),
                   alt(w.boundary(w.p1l()),
                       seq(at(w.p2l(), cat(wc::det)), w.boundary(w.p2l())),
                       seq(at(w.p2l(), alt(cat(wc::noun), subIn({wsub::subj, wsub::subj_obj}))),
                           alt(w.boundary(w.p2l()),
                               seq(at(w.p3l(), cat(wc::det)), w.boundary(w.p3l()))))));
    };
    // go on, goes on, going on, went on, before an adverb.
    auto goOn = [&] {
        return seq(
            alt(seq(scan_from(w.p1l(), kInp), lit(L::go), opt(alt(lit(L::es), lit(L::ing)))),
                begins(w.p1l(), L::went)),
            at(w.n1l(), alt(sub(wsub::lik), sub(wsub::so), seq(cat(wc::adv), no(sub(wsub::ly))))));
    };
    // put it on: a verb, an object pronoun, on.
    auto objectBetween = [&] {
        return seq(not_null(w.p2l()),
                   no(at(w.p2l(), catIn({wc::noun, wc::adj}))),
                   at(w.p1l(), subIn({wsub::obj, wsub::subj_obj})),
                   set(w.found(), w.p1l()),
                   alt(seq(no(at(w.p3l(), sub(wsub::inf))),
                           w.formOf(w.p2l(), w.p2r(), L::put, L::s, L::ting)),
                       w.rootIn(w.p2l(), root2, st::ON2_words)));
    };
    return p.run(
        w.levels(),
        rootOf(w.p1r(), root1),
        rootOf(w.p2r(), root2),
        test(no(w.is(L::on)), fail()),
        // carry on, at the phrase's end or before an unstressed word.
        test(
            w.wordsEndingAt(w.wr(), L::carry_on),
            alt(same_position(w.wr(), pr, kWord),
                at(w.n1l(), cat(wc::there)),
                is_null(w.n1l()),
                seq(w.levelBelow(w.n1l(), 0), no(at(w.n1l(), alt(cat(wc::det), sub(wsub::poss)))))),
            w.give(w.wl(), w.lv.one),
            succeed()),
        // and so on: the stress on so; the walk goes on before and.
        test(w.standardRightContext(false),
             w.wordsEndingAt(w.wr(), L::and_so_on),
             set(w.found(), w.x),
             opt(no(alt(spelled(w.n1l(), w.n1r(), w.t, L::then),
                        spelled(w.n1l(), w.n1r(), w.t, L::till))),
                 w.give(w.p1l(), w.lv.one),
                 w.give(w.wl(), w.lv.zero)),
             succeed()),
        test(w.standardRightContext(true),
             no(w.nounPhraseBefore()),
             opt(no(begins(w.n1l(), L::because)),
                 not_null(w.p1l()),
                 no(w.rootIn(w.p1l(), root1, st::ABOUT_words)),
                 alt(verbOpensPhrase(),
                     inSet(w.p1l(), w.p1r(), st::ON_words),
                     goOn(),
                     objectBetween()),
                 w.give(w.wl(), w.lv.one)),
             succeed()),
        // from then on
        test(w.wordsEndingAt(w.wr(), L::from_then_on), w.give(w.wl(), w.lv.one), succeed()),
        action(succeed()));
}

int handle_by(Rulix_This_Struct *self) {
    namespace L = et_prep::L::handle_by;
    Proc p(self, {kPhrase});
    Ptr root(p);
    PrepWords w(p);
    auto particleVerb = [&] {
        return seq(not_null(w.p1l()),
                   alt(w.boundary(w.wr()),
                       at(w.n1l(),
                          alt(sub(wsub::inf),
                              cat(wc::conj),
                              seq(cat(wc::adv), no(sub(wsub::ly))),
                              sub(wsub::lik),
                              sub(wsub::subj)))),
                   w.rootIn(w.p1l(), root, st::BY_words));
    };
    // close by, closer by (not after do: did close by).
    auto closeBy = [&] {
        return seq(not_null(w.p1l()),
                   alt(w.boundary(w.wr()),
                       at(w.n1l(),
                          alt(cat(wc::conj),
                              cat(wc::adv),
                              subIn({wsub::lik, wsub::obj, wsub::subj_obj})))),
                   w.formOf(w.p1l(), w.p1r(), L::close_B1, L::r),
                   no(at(w.p2l(), cat(wc::aux), sub(wsub::does))));
    };
    return p.run(w.levels(),
                 rootOf(w.p1r(), root),
                 test(no(w.is(L::by)), fail()),
                 test(no(alt(particleVerb(), closeBy())), succeed()),
                 action(w.give(w.wl(), w.lv.one)),
                 // close before a stressed by is the adjective: its phones,
                 // in place before the letters are sounded out.
                 test(spelled(w.p1l(), w.p1r(), w.t, L::close_B3),
                      range(w.p1l(), w.p1r()),
                      insert(L::phone_k_l_o_s),
                      range(w.p1l(), w.p1r()),
                      insert(L::morph_root),
                      range(w.p1l(), w.p1r()),
                      mark(kMorph, fld::morph::phonesAssigned, val::morph_phonesAssigned::dict)),
                 action(succeed()));
}

int handle_in(Rulix_This_Struct *self) {
    namespace L = et_prep::L::handle_in;
    Proc p(self, {kPhrase});
    Ptr root1(p), root2(p);
    PrepWords w(p);
    return p.run(w.levels(),
                 rootOf(w.p1r(), root1),
                 rootOf(w.p2r(), root2),
                 test(no(w.is(L::in)), fail()),
                 // checked in
                 test(spelled(w.p1l(), w.p1r(), w.t, L::checked),
                      alt(w.boundary(w.wr()), at(w.n1l(), cat(wc::conj))),
                      w.give(w.wl(), w.lv.one),
                      succeed()),
                 // had it in me
                 test(w.levelBelow(w.p1l(), 1),
                      at(w.p2l(), sub(wsub::hav)),
                      set(w.found(), w.p2l()),
                      spelled(w.n1l(), w.n1r(), w.t, L::me),
                      w.boundary(w.n1r()),
                      w.give(w.wl(), w.lv.one),
                      succeed()),
                 // give in; hand it in, let him in
                 test(not_null(w.p1l()),
                      w.standardRightContext(false),
                      opt(alt(seq(no(at(w.p1l(), catIn({wc::noun, wc::adj}))),
                                  w.rootIn(w.p1l(), root1, st::IN1_words)),
                              seq(not_null(w.p2l()),
                                  no(at(w.p2l(), catIn({wc::noun, wc::adj}))),
                                  at(w.p1l(), subIn({wsub::obj, wsub::subj_obj})),
                                  set(w.found(), w.p1l()),
                                  alt(w.rootIn(w.p2l(), root2, st::IN2_words),
                                      seq(w.formOf(w.p2l(), w.p2r(), L::let, L::s, L::ting),
                                          no(at(w.p3l(), sub(wsub::inf))))))),
                          w.give(w.wl(), w.lv.one)),
                      succeed()),
                 // In came the guests: at the clause's start before a verb.
                 test(alt(w.boundary(w.wl()), seq(at(w.p1l(), cat(wc::conj)), w.boundary(w.p1l()))),
                      at(w.n1l(), cat(wc::verb), no(sub(wsub::ing))),
                      w.give(w.wl(), w.lv.one),
                      succeed()),
                 action(succeed()));
}

int handle_with(Rulix_This_Struct *self) {
    namespace L = et_prep::L::handle_with;
    Proc p(self, {kPhrase});
    PrepWords w(p);
    return p.run(w.levels(),
                 test(no(w.is(L::with)), fail()),
                 // be with me: after be, not its clitic, before a final object.
                 test(at(w.p1l(), sub(wsub::be), no(contr(wk::auxil))),
                      set(w.found(), w.p1l()),
                      at(w.n1l(), subIn({wsub::obj, wsub::subj_obj})),
                      w.boundary(w.n1r()),
                      w.give(w.wl(), w.lv.one)),
                 action(succeed()));
}
