// Words that are a function word or a content word (can, will, that,
// mine ...), reached in the disambiguation passes while undef and
// unstressed. disambig_eng_functword picks the handler by the word's
// spelling; each handler tries its cases on the neighbours and writes one
// reading, or waits for the second pass, when more of the words around
// have their categories.
#include <mandarin/engine_instance.h>
#include <rules_english/word_classes.h>
#include <rules_universal/procedures.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_pick.h>

#include "disambig_rules.h"
#include "et_gcat_literals.h"

using namespace rk;
using namespace english_word_classes;

namespace {

namespace lc = val::inp_letcase;

// The neighbours the entry bound.
struct Around : Disambig {
    // Edges of the words before and after, as pointers to the globals that set_adjacent_word_ptrs
    // fills; without that call they would hold an earlier word's neighbours. A null p1l means
    // nothing stands before the word.
    VarStruct *p1l, *p1r, *n1l, *n1r;
    explicit Around(RuleGlobals &gl)
        : Disambig(gl),
          p1l(&gl.prev1_left),
          p1r(&gl.prev1_right),
          n1l(&gl.next1_left),
          n1r(&gl.next1_right) {}
    template <class... Es>
    auto prev(Es... es) const {
        return wordAt(p1l, es...);
    }
    template <class... Es>
    auto next(Es... es) const {
        return wordAt(n1l, es...);
    }
    auto context() const {
        return alt(call(is_noun_from_context), call(is_substantive_from_context));
    }
    // The first letter capital, the second small.
    auto capitalised() const {
        // May passes; MAY and may do not, since a small second letter is required.
        return seq(scan_from(l, kInp),
                   field_is(kInp, fld::inp::letcase, lc::upper),
                   pass_token(),
                   field_is(kInp, fld::inp::letcase, lc::lower));
    }
    auto capitalFirst() const {
        return seq(scan_from(l, kInp), field_is(kInp, fld::inp::letcase, lc::upper));
    }
    // The noun's own phones over the weak form the closed-class
    // dictionary gave the word.
    auto nounPhones(const Lit &phones) const {
        // The erase comes first, or it would take out the new phones with the old. The range is
        // given afresh for the insert.
        return seq(range(l, r), erase(stm::phone), range(l, r), insert(phones));
    }
    // The modal reading the handlers share.
    auto modal() const { return seq(category(wc::aux), subcat(wsub::modal), number(wn::ambig)); }
    auto nounSg() const { return seq(category(wc::noun), number(wn::sg)); }
};

}  // namespace

// The word travels to the handlers through the globals, as they take nothing but self. Their
// results are ignored: the entry fails when the neighbours cannot be bound, and otherwise succeeds
// even if no spelling matches.
int disambig_eng_functword(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    namespace L = et_gcat::L::disambig_eng_functword;
    namespace F = et_gcat::F::disambig_eng_functword;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, word_left), wr(p, word_right), t(p), m(p);
    // which is the place of the matched spelling in handler_words, and pick uses it to choose the
    // handler, so the two lists must keep the same order.
    Short one(p), which(p);
    // Places count from 0: am is 0, being 1, can 2, and so on to disambiguate_one at 10. A handler
    // put in before it moves this number.
    constexpr int kOne = 10;
    // The handler's word ends at a morph boundary (or the word's end).
    auto wholeMorph = [&] {
        // t marks where the matched letters stop. If that is inside the word, a morph boundary
        // must lie there, so candle does not reach the handler for can.
        return seq(scan_position(t),
                   alt(same_place(kInp, t, wr), seq(set(m, t), position_sync(m, kInp, kMorph))));
    };
    // The edges must be stored before set_adjacent_word_ptrs runs, as it is given no word of its
    // own. For one, a further literal may follow the spelling before the boundary check.
    return p.run(action(put(&g.word_left, wl), put(&g.word_right, wr), put_i(one, 1)),
                 test(no(call(set_adjacent_word_ptrs, one, one)), fail()),
                 test(scan_from(wl, kInp),
                      first_match(F::handler_words, which),
                      opt(is_eq(which, kOne), lit(L::ones)),
                      wholeMorph(),
                      pick(which,
                           call_ignoring(disambiguate_am),
                           call_ignoring(disambiguate_being),
                           call_ignoring(disambiguate_can),
                           call_ignoring(disambiguate_does),
                           call_ignoring(disambiguate_get),
                           call_ignoring(disambiguate_like),
                           call_ignoring(disambiguate_may),
                           call_ignoring(disambiguate_might),
                           call_ignoring(disambiguate_mine),
                           call_ignoring(disambiguate_must),
                           call_ignoring(disambiguate_one),
                           call_ignoring(disambiguate_still),
                           call_ignoring(disambiguate_that),
                           call_ignoring(disambiguate_till),
                           call_ignoring(disambiguate_while),
                           call_ignoring(disambiguate_will))),
                 action(succeed()));
}

// The noun needs three things at once: a listed word before it, that word marked proper, and a
// capital here. Otherwise this is the auxiliary at level -2.
int disambiguate_am(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::disambiguate_am;
    Around w(*ruleGlobals(self));
    Proc p(self, {kPhrase});
    Ptr t(p);
    Short s(p);
    // A test that reaches succeed ends the run; one that fails hands over to the next. The closing
    // action is therefore the default, here and in the handlers below; where it is a bare succeed,
    // the category stays open.
    return p.run(
        test(alt(exactly(w.p1l, w.p1r, t, L::radio),
                 exactly(w.p1l, w.p1r, t, L::station),
                 exactly(w.p1l, w.p1r, t, L::channel)),
             w.prev(sub(wsub::proper)),
             w.capitalFirst(),
             w.category(wc::noun),
             w.stress(s, 1),
             succeed()),
        action(w.category(wc::aux), w.subcat(wsub::be), w.number(wn::sg), w.level(-2), succeed()));
}

int disambiguate_being(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::disambiguate_being;
    Around w(*ruleGlobals(self));
    Proc p(self, {kPhrase});
    Ptr t(p);
    Short s(p);
    return p.run(test(alt(w.prev(cat(wc::det)),
                          exactly(w.p1l, w.p1r, t, L::human),
                          exactly(w.p1l, w.p1r, t, L::living)),
                      w.category(wc::noun),
                      w.stress(s, 1),
                      succeed()),
                 action(w.category(wc::aux), w.subcat(wsub::be), w.stress(s, 0), succeed()));
}

// The noun also swaps the phones, since stress alone would leave the weak form's sounds. Besides
// context, the previous word can decide, by spelling (tin can) or by membership in can1.
int disambiguate_can(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::disambiguate_can;
    Around w(*ruleGlobals(self));
    Proc p(self, {kPhrase});
    Ptr t(p);
    Short s(p);
    return p.run(test(alt(call(is_substantive_from_context),
                          call(is_noun_from_context),
                          exactly(w.p1l, w.p1r, t, L::tin),
                          member(w.p1l, w.p1r, st::can1)),
                      w.category(wc::noun),
                      w.stress(s, 1),
                      w.nounPhones(L::noun_phones),
                      succeed()),
                 action(w.modal(), w.level(-2), succeed()));
}

int disambiguate_might(Rulix_This_Struct *self) {
    Around w(*ruleGlobals(self));
    Proc p(self, {kPhrase});
    Short s(p);
    return p.run(test(w.context(), w.nounSg(), w.stress(s, 1), succeed()),
                 action(w.modal(), w.stress(s, 0), succeed()));
}

// An indefinite word before it (a must) is the single sign of the noun; context is not asked. The
// modal keeps the stress it had.
int disambiguate_must(Rulix_This_Struct *self) {
    Around w(*ruleGlobals(self));
    Proc p(self, {kPhrase});
    Short s(p);
    return p.run(test(w.prev(sub(wsub::indef)), w.nounSg(), w.stress(s, 1), succeed()),
                 action(w.modal(), succeed()));
}

// Both readings carry stress 1, so it is written before the choice.
int disambiguate_still(Rulix_This_Struct *self) {
    Around w(*ruleGlobals(self));
    Proc p(self, {kPhrase});
    Short s(p);
    return p.run(action(w.stress(s, 1)),
                 test(w.context(), w.nounSg(), succeed()),
                 action(w.category(wc::adv), w.subcat(wsub::tim), succeed()));
}

int disambiguate_till(Rulix_This_Struct *self) {
    Around w(*ruleGlobals(self));
    Proc p(self, {kPhrase});
    Short s(p);
    return p.run(test(w.context(), w.nounSg(), w.stress(s, 1), succeed()),
                 action(w.category(wc::prep), succeed()));
}

int disambiguate_get(Rulix_This_Struct *self) {
    Around w(*ruleGlobals(self));
    Proc p(self, {kPhrase});
    Short s(p);
    // The verb keeps the stress of a content verb: at 0 it would hand the
    // nucleus to an object pronoun after it (get it).
    return p.run(test(w.context(), w.nounSg(), w.stress(s, 1), succeed()),
                 action(w.category(wc::verb), w.number(wn::ambig), w.stress(s, 1), succeed()));
}

// The first three tests write the same auxiliary as the default. They stand before the context
// test so that no one does, One does and This does are not taken for the plural noun.
int disambiguate_does(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::disambiguate_does;
    Around w(*ruleGlobals(self));
    Proc p(self, {kPhrase});
    // For and this does, a and b hold the edges of and, which must then itself begin the phrase.
    Ptr t(p), a(p), b(p);
    Short s(p);
    auto aux = [&] {
        return seq(w.category(wc::aux), w.subcat(wsub::does), w.number(wn::sg), succeed());
    };
    return p.run(
        test(exactly(w.p1l, w.p1r, t, L::one),
             toPrev(w.p1l),
             alt(sub(wsub::def), seq(cat(wc::quant), sub(wsub::neg))),
             aux()),
        test(exactly(w.p1l, w.p1r, t, L::one), w.beginsPhrase(w.p1l, t), aux()),
        test(w.prev(cat(wc::dem), num(wn::sg)),
             alt(w.beginsPhrase(w.p1l, t),
                 seq(prevWord(w.p1l, a, b), wordAt(a, cat(wc::conj)), w.beginsPhrase(a, t))),
             aux()),
        // The plural of doe: its own phones over the word's.
        test(w.context(),
             w.category(wc::noun),
             w.number(wn::pl),
             w.stress(s, 1),
             w.nounPhones(L::plural_noun_phones),
             succeed()),
        action(aux()));
}

// Stress 1 is written for whichever reading follows. The verb needs signs on both sides, as in
// they mine the: a subject or to before, a determiner after.
int disambiguate_mine(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::disambiguate_mine;
    Around w(*ruleGlobals(self));
    Proc p(self, {kPhrase});
    Ptr t(p), x(p);
    Short s(p), level(p);
    auto pronoun = [&] { return seq(w.category(wc::pro), w.subcat(wsub::nomposs), succeed()); };
    auto noun = [&] { return seq(w.nounSg(), succeed()); };
    return p.run(
        action(w.stress(s, 1)),
        test(is_null(w.p1l), pronoun()),
        test(
            w.prev(cat(wc::det), no(sub(wsub::foreign))), no(endsWith(w.p1r, x, t, L::is)), noun()),
        test(member(w.p1l, w.p1r, st::mine_words), noun()),
        test(w.prev(subIn({wsub::inf, wsub::subj})),
             w.next(cat(wc::det), no(sub(wsub::foreign))),
             w.category(wc::verb),
             w.number(wn::ambig),
             succeed()),
        test(alt(exactly(w.n1l, w.n1r, t, L::shaft), exactly(w.n1l, w.n1r, t, L::workers)), noun()),
        // Only a word whose stress a user's mark kept below 0 gets here
        // undecided; another goes to the content words in the second pass.
        test(w.pass2(),
             w.own(read_field(kWord, fld::word::stress_level, level)),
             is_lt(level, 0),
             pronoun()),
        action(succeed()));
}

// The preposition test comes first, so In that case is a demonstrative whatever follows. It needs
// the preposition to open the phrase or to come after a conjunction or a word of subcategory be.
int disambiguate_that(Rulix_This_Struct *self) {
    Around w(*ruleGlobals(self));
    Proc p(self, {kPhrase});
    Ptr t(p), a(p), b(p);
    // A following there is not enough for this reading: an auxiliary or verb must come after it,
    // as in that there is. The demonstrative chosen in the second pass keeps the level it had.
    auto comp = [&] { return seq(w.category(wc::comp), w.level(-2), succeed()); };
    return p.run(
        test(w.prev(cat(wc::prep)),
             alt(w.beginsPhrase(w.p1l, t), seq(toPrev(w.p1l), alt(cat(wc::conj), sub(wsub::be)))),
             w.category(wc::dem),
             w.number(wn::sg),
             w.level(1),
             succeed()),
        test(w.next(alt(catIn({wc::det, wc::pro, wc::dem, wc::pro2, wc::not_}), sub(wsub::that))),
             comp()),
        test(w.next(cat(wc::there)), toNext(w.n1r), catIn({wc::aux, wc::verb}), comp()),
        test(call(is_clause_indicator, w.n1l, w.n1r), comp()),
        test(w.pass2(), w.category(wc::dem), w.number(wn::sg), succeed()),
        action(succeed()));
}

// The verb needs both sides, as in to while away. The noun can come from context, the phrase's
// right edge, a determiner, or a determiner and adjective (a long while). The conjunction waits
// for the second pass.
int disambiguate_while(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::disambiguate_while;
    RuleGlobals &g = *ruleGlobals(self);
    Around w(g);
    Proc p(self, {kPhrase});
    Ptr t(p), a(p), b(p);
    Short s(p);
    // The edge is cleared first so that a failed search leaves null, not the edge found for an
    // earlier word.
    return p.run(action(put_null(&g.phrase_edge_right)),
                 test(sync_at_or_right(w.r, kPhrase, &g.phrase_edge_right)),
                 test(w.prev(subIn({wsub::modal, wsub::does, wsub::inf})),
                      exactly(w.n1l, w.n1r, t, L::away),
                      w.category(wc::verb),
                      w.number(wn::ambig),
                      w.stress(s, 1),
                      succeed()),
                 test(alt(w.context(),
                          same_sync(w.r, &g.phrase_edge_right),
                          w.prev(cat(wc::det)),
                          seq(w.prev(cat(wc::adj)), toPrev(w.p1l), cat(wc::det))),
                      w.nounSg(),
                      w.stress(s, 1),
                      succeed()),
                 test(w.pass2(), w.category(wc::conj), w.subcat(wsub::subord), succeed()),
                 action(succeed()));
}

// A hyphen before it (child-like) gives the unstressed adjective, a definite word (the like) the
// noun. The verb tests follow, and the preposition waits for the second pass, when the categories
// those tests read are more complete.
int disambiguate_like(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::disambiguate_like;
    namespace F = et_gcat::F::disambiguate_like;
    RuleGlobals &g = *ruleGlobals(self);
    Around w(g);
    Proc p(self, {kPhrase});
    // In as much as you like, a and b first hold the second as, c and d hold much, then a and b
    // are reused for the first as. The verb also has to end the phrase there.
    Ptr t(p), x(p), a(p), b(p), c(p), d(p);
    Short s(p);
    // Filled by nextWord for like it like that: the second like is marked as the preposition in
    // the same test that makes this one the verb.
    VarStruct *n2l = &g.next2_left, *n2r = &g.next2_right;
    auto verb = [&] {
        return seq(w.category(wc::verb), w.number(wn::ambig), w.stress(s, 1), succeed());
    };
    // Compares a copy, x, with the edge found at the start of the run. When the next word is it,
    // that test wants the phrase to end there or a to, demonstrative or conjunction to follow, and
    // no verb before (looks like it).
    auto atEdge = [&](VarStruct *at) {
        return seq(set(x, at), same_sync(x, &g.phrase_edge_right));
    };
    // A to before the word is not enough for the verb: the phrase must end, a fitting word follow
    // (to like him), or an object_after spelling be closed by the stop literal.
    return p.run(
        action(put_null(&g.phrase_edge_left), put_null(&g.phrase_edge_right)),
        test(sync_at_or_left(w.l, kPhrase, &g.phrase_edge_left)),
        test(sync_at_or_right(w.r, kPhrase, &g.phrase_edge_right)),
        test(scan_left_from(w.l, kInp),
             lit(L::hyphen),
             w.category(wc::adj),
             w.stress(s, 0),
             succeed()),
        test(w.prev(sub(wsub::def)), w.nounSg(), w.stress(s, 1), succeed()),
        // An adverb or a not between (did not like it).
        test(alt(w.prev(subIn({wsub::modal, wsub::does})),
                 seq(w.prev(catIn({wc::adv, wc::not_})),
                     toPrev(w.p1l),
                     subIn({wsub::modal, wsub::does}))),
             verb()),
        test(w.next(subIn({wsub::inf, wsub::refl})), verb()),
        test(exactly(w.n1l, w.n1r, t, L::it),
             alt(atEdge(w.n1r),
                 seq(toNext(w.n1r, true), alt(sub(wsub::inf), catIn({wc::dem, wc::conj})))),
             no(w.prev(cat(wc::verb))),
             verb()),
        test(w.prev(sub(wsub::inf)),
             alt(atEdge(w.r),
                 w.next(alt(subIn({wsub::inf, wsub::obj, wsub::ing}),
                            catIn({wc::conj, wc::prep, wc::wh}),
                            seq(cat(wc::dem), no(sub(wsub::that))))),
                 seq(scan_from(w.r, kInp), first_match(F::object_after), lit(L::stop))),
             verb()),
        // A subject before it, you and it too (you like him).
        test(w.prev(subIn({wsub::subj, wsub::subj_obj})), verb()),
        test(exactly(w.p1l, w.p1r, t, L::you),
             alt(seq(prevWord(w.p1l, a, b),
                     wordAt(a, sub(wsub::as)),
                     prevWord(a, c, d),
                     prevWord(c, a, b),
                     wordAt(a, sub(wsub::as)),
                     w.endsPhrase(w.r, t),
                     verb()),
                 seq(w.stress(s, 0), succeed()))),
        test(exactly(w.n1l, w.n1r, t, L::it),
             nextWord(w.n1r, n2l, n2r, true),
             exactly(n2l, n2r, t, L::like),
             markOn(n2l, n2r, fld::word::category, wc::prep),
             markOn(n2l, n2r, fld::word::subcat, wsub::lik),
             verb()),
        test(w.pass2(), w.category(wc::prep), w.subcat(wsub::lik), succeed()),
        action(succeed()));
}

// A small m settles the modal at once, as does MAY, whose second letter is not small. A
// capitalised word left open until the second pass becomes the month.
int disambiguate_may(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::disambiguate_may;
    namespace it = val::inton_phr_type;
    RuleGlobals &g = *ruleGlobals(self);
    Around w(g);
    Proc p(self, {kPhrase});
    Ptr t(p), a(p), b(p);
    Short s(p);
    auto aux = [&] { return seq(w.modal(), succeed()); };
    auto month = [&] {
        return seq(w.category(wc::noun),
                   w.subcat(wsub::proper),
                   w.number(wn::sg),
                   w.stress(s, 1),
                   succeed());
    };
    // Asked of the next word (May 5) or, after a definite word, of the one beyond it: in May the
    // fifth, a and b hold fifth. May the best man win fails here and is left to the later modal
    // test.
    auto dated = [&](VarStruct *l, VarStruct *r) {
        return alt(wordAt(l, sub(wsub::num)), member(l, r, st::ordinals));
    };
    // The year test must precede the modal test, which also accepts a demonstrative or adjective:
    // May this year would otherwise be a modal. The day literal is matched at the next word's
    // start with no check of its end, so days passes too.
    return p.run(action(put_null(&g.phrase_edge_left)),
                 test(sync_at_or_left(w.l, kPhrase, &g.phrase_edge_left)),
                 test(no(w.capitalised()), aux()),
                 test(call(is_proper_name, w.l), month()),
                 test(scan_from(&g.phrase_edge_left, kPhrase),
                      alt(field_is(kPhrase, fld::inton_phr::type, it::u_qm),
                          field_is(kPhrase, fld::inton_phr::type, it::u_qm_qm)),
                      aux()),
                 test(alt(dated(w.n1l, w.n1r),
                          seq(w.next(sub(wsub::def)), nextWord(w.n1r, a, b, true), dated(a, b))),
                      month()),
                 test(w.next(catIn({wc::dem, wc::adj})),
                      nextWord(w.n1r, a, b, true),
                      exactly(a, b, t, L::year),
                      month()),
                 test(scan_from(w.n1l, kInp), lit(L::day), month()),
                 test(w.next(alt(catIn({wc::det, wc::dem, wc::adj, wc::noun, wc::pro2, wc::there}),
                                 subIn({wsub::subj, wsub::subj_obj, wsub::poss, wsub::nomposs}))),
                      aux()),
                 test(w.pass2(), month()),
                 action(succeed()));
}

// One alt puts its verdict in choice, and the tests after it write the marks, so that the many
// noun branches share one phone swap. With choice still 0 nothing is written.
int disambiguate_will(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::disambiguate_will;
    RuleGlobals &g = *ruleGlobals(self);
    Around w(g);
    Proc p(self, {kPhrase});
    Ptr t(p), a(p), b(p), c(p), d(p), e(p), f(p);
    Short s(p), choice(p);
    // The word two back, sought when there is a previous word. If p2l is null, its branch ends the
    // alt: the second pass takes the auxiliary, the first leaves choice at 0, and the branches
    // below that read p2l are not tried.
    VarStruct *p2l = &g.prev2_left, *p2r = &g.prev2_right;
    // Storing a value also succeeds and so ends the alt: the first branch that applies wins.
    constexpr int kNoun = 1, kAux = 2;
    auto noun = [&] { return put_i(choice, kNoun); };
    auto aux = [&] { return put_i(choice, kAux); };
    // Compared by spelling, so no category is needed. A following verb or auxiliary not marked
    // singular wins over these: good will come is the modal, while free will is can be the noun.
    auto sixWords = [&] {
        return alt(exactly(w.p1l, w.p1r, t, L::free),
                   exactly(w.p1l, w.p1r, t, L::good),
                   exactly(w.p1l, w.p1r, t, L::ill),
                   exactly(w.p1l, w.p1r, t, L::own),
                   exactly(w.p1l, w.p1r, t, L::strong),
                   exactly(w.p1l, w.p1r, t, L::political));
    };
    auto opener = [&](VarStruct *l) {
        return wordAt(l, alt(seq(cat(wc::det), no(sub(wsub::foreign))), sub(wsub::poss)));
    };
    // In the nineteen ninety five will, e is on the, c on nineteen, p2l on ninety and p1l on five.
    // c and p2l must both be numbers or both time words; p1l may be either. In the shorter his
    // nineteen ninety will, c is the opener.
    auto timeOrNum = [&](VarStruct *l, VarStruct *r) {
        return alt(wordAt(l, sub(wsub::num)), member(l, r, st::time_words));
    };
    return p.run(
        action(put_i(choice, 0)),
        test(not_null(w.p1l), prevWord(w.p1l, p2l, p2r, true)),
        action(
            alt(seq(is_null(w.p1l), aux()),
                seq(w.next(catIn({wc::verb, wc::aux}), no(num(wn::sg))), aux()),
                seq(w.context(), noun()),
                seq(w.next(sub(wsub::that)), noun()),
                seq(w.prev(alt(sub(wsub::inf),
                               seq(contr(wk::negat), subIn({wsub::modal, wsub::does})))),
                    noun()),
                seq(sixWords(), noun()),
                seq(call(is_proper_name, w.l), w.subcat(wsub::proper), noun()),
                seq(w.prev(cat(wc::adj)),
                    toPrev(w.p1l),
                    sub(wsub::indef),
                    w.endsPhrase(w.r, t),
                    noun()),
                seq(is_null(p2l), opt(w.pass2(), aux())),
                seq(opener(p2l),
                    alt(member(w.p1l, w.p1r, st::ordinals), exactly(w.p1l, w.p1r, t, L::final)),
                    noun()),
                seq(alt(seq(prevWord(p2l, c, d, true),
                            prevWord(c, e, f, true),
                            opener(e),
                            timeOrNum(w.p1l, w.p1r),
                            alt(seq(wordAt(p2l, sub(wsub::num)), wordAt(c, sub(wsub::num)), noun()),
                                seq(member(p2l, p2r, st::time_words),
                                    member(c, d, st::time_words),
                                    noun()))),
                        seq(prevWord(p2l, c, d, true),
                            opener(c),
                            timeOrNum(w.p1l, w.p1r),
                            alt(seq(wordAt(p2l, sub(wsub::num)), noun()),
                                seq(member(p2l, p2r, st::time_words), noun()))))),
                seq(w.pass2(), aux()),
                put_i(choice, 0))),
        test(is_eq(choice, kNoun),
             w.nounSg(),
             w.stress(s, 1),
             w.nounPhones(L::noun_phones),
             succeed()),
        test(is_eq(choice, kAux), w.modal(), w.level(-2), succeed()),
        action(succeed()));
}
