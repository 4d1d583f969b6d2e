// The break rules the potential-break driver tries: before subordinators,
// prepositions, wh-words, complementizers and negation (up to the phrase's
// end), then before conjunctions, subject pronouns, verbs, yet and a few
// fixed expressions (three words or more before the phrase's end). Each
// rule's first test says whether W is its word; past it the rule ends with
// a priority or with no break.
#include <rules_english/lexicon.h>
#include <rules_english/phrasing.h>
#include <rules_english/word_classes.h>

#include "phrase_rules.h"

using namespace rk;
using namespace english_phrasing;

namespace {

// The word is a noun or verb in -ing.
auto ingWord() {
    // Both tests read the same word, so an -ing word of any other category does not match.
    // prepPhrase relies on this to tell after eating, where the preposition opens something like a
    // clause, from after dinner.
    return seq(catIn({wc::noun, wc::verb}), sub(wsub::ing));
}

}  // namespace

namespace {
// Positions the subordinator rule works with. t is lent to the spelling tests; yl and yr take the
// edges of the word after W+2, which is possible in as soon as possible, so that W can be
// stretched over it. They sit in a struct because the statements are built in a separate function
// and receive them by reference.
struct SubordConjLocals {
    KeptPtr t, yl, yr;
};
// Tests run in order and the first to reach an outcome ends the rule; a test without an outcome,
// like the first one for as, only does its work and lets the next run. so takes 2 before that, a
// clause indicator, a noun phrase or perhaps, and otherwise gets no break. after, unless tagged
// subord, is left to the end because it depends on what follows: after he left gets 2 through the
// subject pronoun, after dinner falls to the final no break.
auto subordConjStatements(RuleGlobals &g, SubordConjLocals &f) {
    namespace L = et_phr::L::subord_conj;
    namespace F = et_phr::F::subord_conj;
    // W is the word before which a break is being considered. The p1 and p2 accessors read the
    // words before it and n1 and n2 those after it, each by a left and a right edge.
    Words w{g};
    KeptPtr &t = f.t, &yl = f.yl, &yr = f.yr;
    // Each break this rule makes has priority 2. because after a word of the copula_or_as list is
    // turned away before the general subord test could give it one.
    auto prio = [&] { return priority(g, 2); };
    // A copula before W keeps the phrase attached to it: in is as soon as the break is refused,
    // while the same words after another verb get priority 2. It is tried before prio() in both
    // places, since prio() would end the rule.
    auto copula = [&] { return call(preceded_by_copula_verb, w.wl()); };
    return std::make_tuple(
        test(no(alt(at(w.wl(), subIn({wsub::subord, wsub::so, wsub::as})),
                    spelled(w.wl(), w.wr(), t, L::after))),
             fail()),
        test(spelledOneOf(w.p1l(), w.p1r(), t, F::copula_or_as),
             begins(w.wl(), L::because),
             noBreak()),
        test(at(w.wl(), sub(wsub::subord)), prio()),
        test(at(w.wl(), sub(wsub::so)),
             alt(seq(at(w.n1l(), sub(wsub::that)), set(w.wr(), w.n1r())),
                 inSet(w.n1l(), w.n1r(), st::clause_indicators),
                 seq(not_null(w.n1l()), call(begins_noun_phrase, w.n1l())),
                 spelled(w.n1l(), w.n1r(), t, L::perhaps)),
             prio()),
        test(at(w.wl(), sub(wsub::so)), noBreak()),
        // as: the next word (or the next three, as soon as possible) goes
        // with it whatever the outcome.
        test(at(w.wl(), sub(wsub::as)),
             not_null(w.n1l()),
             alt(seq(at(w.n2l(), sub(wsub::as)), nextWord(w.n2r(), yl, yr), put(w.wr(), yr)),
                 put(w.wr(), w.n1r()))),
        test(at(w.wl(), sub(wsub::as)),
             alt(seq(at(w.p1l(), sub(wsub::such)), noBreak()),
                 seq(at(w.n1l(), sub(wsub::subord)),
                     put(w.wr(), w.n1r()),
                     alt(seq(copula(), noBreak()), prio())),
                 seq(at(w.n1l(), cat(wc::prep)), prio()),
                 seq(at(w.n2l(), sub(wsub::as)),
                     not_null(w.n1l()),
                     scan_from(w.n1l(), kInp),
                     first_match(F::soon_long),
                     alt(seq(copula(), noBreak()), prio())),
                 noBreak())),
        test(no(spelled(w.wl(), w.wr(), t, L::after)), fail()),
        test(alt(at(w.n1l(), ingWord()),
                 at(w.n1l(),
                    alt(sub(wsub::as),
                        catIn({wc::comp, wc::prep, wc::pro2, wc::quant, wc::wh}),
                        subIn({wsub::ing, wsub::so, wsub::subj, wsub::subord}))),
                 inSet(w.n1l(), w.n1r(), st::clause_indicators)),
             prio()),
        action(noBreak()));
}
}  // namespace

// Break rule for subordinators, so, as and after. It fails when W is none of these; otherwise it
// ends with priority 2 or with no break, and for as and so that it may also move W's right edge
// over the words that belong with it.
int subord_conj(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    return run_shared<SubordConjLocals>(
        p,
        [&](SubordConjLocals &f) {
            // Enters each local in this run before the statements use it. A field added to
            // SubordConjLocals has to be added to this list too, or it is not entered.
            for (KeptPtr *local : {&f.t, &f.yl, &f.yr}) local->enter(p);
        },
        [](Rulix_This_Struct *proto, SubordConjLocals &f) {
            // The lambda captures nothing, so the statements can reach the run only through
            // proto's globals and the locals in f.
            return subordConjStatements(*ruleGlobals(proto), f);
        });
}

namespace {
// Statements for a preposition. Refusals come early: after a negation or a form of be, and beside
// another preposition, there is no break. The tests for except and for W before example stand
// ahead of the preposition-beside-preposition test, so they can still give 2 where it would
// refuse. The later tests each take one preposition and look at what follows; in order to and with
// respect to also move W's right edge to the end of the third word.
auto prepPhrase(RuleGlobals &g, KeptLocals<3> &f) {
    namespace L = et_phr::L::prep_phrase;
    namespace F = et_phr::F::prep_phrase;
    Words w{g};
    KeptPtr &t = f.ptr[0];  // ptr[1], ptr[2]: entered, never read
    // Values here run from 2 to 4: 4 for of before a wh-word or whether, 3 for in or on before an
    // -ing word and for an infinitive marker after a noun or adverb other than time, and 2 for the
    // rest.
    auto prio = [&](int16_t n) { return priority(g, n); };
    auto is = [&](const Lit &l) { return spelled(w.wl(), w.wr(), t, l); };
    auto next = [&](const Lit &l) { return spelled(w.n1l(), w.n1r(), t, l); };
    // Shared ending for before and after. before eating and before he left get 2, before dinner
    // gets no break. The last alternative refuses the break, so a test that reaches this does not
    // fall through to the tests below it.
    auto ingOrSubject = [&] {
        return alt(seq(at(w.n1l(), ingWord()), prio(2)),
                   seq(at(w.n1l(), alt(sub(wsub::subj), catIn({wc::prep, wc::pro2}))), prio(2)),
                   noBreak());
    };
    return std::make_tuple(
        test(no(at(w.wl(), cat(wc::prep))), fail()),
        test(at(w.p1l(), alt(cat(wc::not_), sub(wsub::be))), noBreak()),
        test(
            is(L::except),
            alt(seq(at(w.n1l(), cat(wc::comp)), prio(2)), seq(next(L::w_for), prio(2)), noBreak())),
        test(not_null(w.p1l()), no(at(w.p1l(), cat(wc::verb))), next(L::example), prio(2)),
        test(alt(at(w.n1l(), cat(wc::prep)), at(w.p1l(), cat(wc::prep))), noBreak()),
        test(is(L::before), ingOrSubject()),
        test(is(L::after),
             alt(seq(spelledOneOf(w.p1l(), w.p1r(), t, F::soon_long), noBreak()),
                 seq(at(w.n1l(), cat(wc::wh)),
                     alt(seq(no(at(w.p1l(), cat(wc::verb))), prio(2)),
                         seq(next(L::what), prio(2)),
                         noBreak())),
                 ingOrSubject())),
        test(
            at(w.wl(), sub(wsub::of)),
            alt(seq(at(w.n1l(), cat(wc::wh)), prio(4)), seq(next(L::whether), prio(4)), noBreak())),
        test(is(L::in),
             alt(seq(at(w.n1l(), cat(wc::comp)), prio(2)),
                 seq(at(w.n1l(), ingWord()), prio(3)),
                 // in order to: the three words go together.
                 seq(next(L::order),
                     spelled(w.n2l(), w.n2r(), t, L::to),
                     put(w.wr(), w.n2r()),
                     prio(2)),
                 noBreak())),
        test(at(w.wl(), sub(wsub::inf)),
             alt(seq(at(w.p1l(), catIn({wc::noun, wc::adv})),
                     no(spelled(w.p1l(), w.p1r(), t, L::time)),
                     prio(3)),
                 noBreak())),
        test(is(L::by), alt(seq(next(L::far), prio(2)), noBreak())),
        test(begins(w.wl(), L::on), alt(seq(at(w.n1l(), ingWord()), prio(3)), noBreak())),
        test(begins(w.wl(), L::beside), alt(seq(at(w.n1l(), cat(wc::comp)), prio(2)), noBreak())),
        test(is(L::because), next(L::of), put(w.wr(), w.n1r()), prio(2)),
        test(is(L::with),
             next(L::respect),
             spelled(w.n2l(), w.n2r(), t, L::to),
             put(w.wr(), w.n2r()),
             prio(2)),
        action(noBreak()));
}
}  // namespace

// Break rule for prepositions; it fails when W is not one. Its statements come from prepPhrase.
int prep_phrase(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    // The 3 is the number of pointers in KeptLocals and has to agree with the parameter of the
    // lambda and of prepPhrase.
    return run_shared<3>(
        p, {}, [](Rulix_This_Struct *proto, KeptLocals<3> &f) { return prepPhrase(G(proto), f); });
}

// Break rule for wh-words, with 3 as the usual priority, as in the man who. After a preposition
// there is no break, because the two belong together: in of what the break falls before of, where
// prepPhrase gives it 4.
int wh_word(Rulix_This_Struct *self) {
    namespace L = et_phr::L::wh_word;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Words w{g};
    // Order matters here. The ing test comes before the verb test because an -ing word can also be
    // a verb: asking what gets 4, while know what gets no break. Likewise a following not is
    // checked before how and whose, so how not gets 2 although how alone is refused.
    return p.run(test(no(at(w.wl(), cat(wc::wh))), fail()),
                 test(at(w.p1l(), cat(wc::prep)), noBreak()),
                 test(at(w.n1l(), cat(wc::not_)), priority(g, 2)),
                 test(alt(begins(w.wl(), L::how), begins(w.wl(), L::whose)), noBreak()),
                 test(at(w.p1l(), sub(wsub::ing)), priority(g, 4)),
                 test(at(w.p1l(), cat(wc::verb)), noBreak()),
                 action(priority(g, 3)));
}

// Break rule for that. It gives 2 when that is tagged as a complementizer, follows a noun or
// adjective, or precedes an -ing verb; when the word before has no known category, it judges by
// the words further left.
int complementizer(Rulix_This_Struct *self) {
    namespace L = et_phr::L::complementizer;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Words w{g};
    // xl and xr take the edges of the word before W-2, needed for so very X that, where an adverb
    // stands between so and the undef word.
    Ptr t(p), xl(p), xr(p);
    auto prio = [&] { return priority(g, 2); };
    // A word of category undef says nothing by itself, so two tests look past it. A determiner,
    // quantifier or preposition to its left suggests a noun; so to its left suggests the so X that
    // pattern.
    auto undef = [&] { return at(w.p1l(), cat(wc::undef)); };
    // Leftward from W-1 over its run of adjectives (never given back): the
    // scan then reads the word before the run.
    auto pastAdjectives = [&] { return seq(toPrev(w.p1l()), skipCats({wc::adj})); };
    // now that and not that are refused before the complementizer tag is looked at, so the tag
    // cannot split them. For an undef word X in the big X that, the scan starts left of X, skips
    // big, finds the determiner the and gives 2.
    return p.run(
        test(no(at(w.wl(), sub(wsub::that))), fail()),
        test(alt(spelled(w.p1l(), w.p1r(), t, L::now), spelled(w.p1l(), w.p1r(), t, L::w_not)),
             noBreak()),
        test(at(w.wl(), cat(wc::comp)), prio()),
        test(at(w.p1l(), catIn({wc::noun, wc::adj, wc::noun_adj})), prio()),
        test(at(w.n1l(), cat(wc::verb), sub(wsub::ing)), prio()),
        test(undef(),
             pastAdjectives(),
             alt(catIn({wc::det, wc::dem, wc::quant, wc::prep}),
                 seq(catIn({wc::det, wc::dem, wc::quant}), pass_token(), cat(wc::prep))),
             prio()),
        test(undef(),
             alt(at(w.p2l(), sub(wsub::so)),
                 seq(at(w.p2l(), cat(wc::adv)), prevWord(w.p2l(), xl, xr), at(xl, sub(wsub::so)))),
             prio()),
        action(noBreak()));
}

// Break rule for negation. After an auxiliary, as in has not, there is no break; the remaining
// cases depend on what the negation applies to, mainly a preposition or a word of the focus list
// after it.
int neg_phrase(Rulix_This_Struct *self) {
    namespace L = et_phr::L::neg_phrase;
    namespace F = et_phr::F::neg_phrase;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Words w{g};
    // start is the left edge of the phrase holding W; fl and fr are the edges of that phrase's
    // first word. clauseFirst fills all three.
    Ptr t(p), start(p), fl(p), fr(p);
    // The first word of W's phrase opens a clause.
    auto clauseFirst = [&] {
        // Moves from W left to the phrase boundary and reads the first word after it. A
        // subordinator, as, a wh-word or there in that place makes the test succeed.
        return seq(
            sync_at_or_left(w.wl(), kPhrase, start),
            nextWord(start, fl, fr),
            alt(at(fl, alt(subIn({wsub::subord, wsub::as}), cat(wc::wh))), begins(fl, L::there)));
    };
    // The first preposition test takes those other than the infinitive marker and gives 3, so the
    // two after it see only not to. With me tagged as a pronoun, He told me not to go gets 3, but
    // When he told me not to go gets no break because the phrase opens with a wh-word or
    // subordinator. After a word outside the listed categories, not to stays joined.
    return p.run(test(no(at(w.wl(), cat(wc::not_))), fail()),
                 test(at(w.p1l(), cat(wc::aux)), noBreak()),
                 test(at(w.n1l(), cat(wc::prep)), no(at(w.n1l(), sub(wsub::inf))), priority(g, 3)),
                 test(at(w.n1l(), cat(wc::prep)),
                      at(w.p1l(), catIn({wc::adj, wc::noun, wc::noun_adj, wc::pro})),
                      alt(seq(clauseFirst(), noBreak()), priority(g, 3))),
                 test(at(w.n1l(), cat(wc::prep)), noBreak()),
                 test(spelledOneOf(w.n1l(), w.n1r(), t, F::focus), priority(g, 2)),
                 action(noBreak()));
}

// Break rule for coordinating conjunctions. The question throughout is whether W joins two
// clauses, which gives 2, or two words, which gives no break or the default 4. nor, but and
// whereas are settled in their own tests; the others share the tests that follow, and and and or
// then get a few of their own.
int coord_conj(Rulix_This_Struct *self) {
    namespace L = et_phr::L::coord_conj;
    namespace F = et_phr::F::coord_conj;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Words w{g};
    Ptr t(p), yl(p), yr(p), bl(p), br(p);
    // Working cells for sameCategory, which compares the category of W-1 with that of the word
    // after W+1.
    Short c1(p), c2(p);
    auto prio = [&] { return priority(g, 2); };
    // The default: 4 unless the path has set a priority.
    auto default4 = [&] {
        // opt lets the sequence go on when the priority is already set, and succeed() then ends
        // the rule. A priority of 0 becomes 4, while a 2 stays 2.
        return seq(opt(is_eq(&g.break_priority, 0), put_i(&g.break_priority, 4)), succeed());
    };
    auto next = [&](const Lit &l) { return spelled(w.n1l(), w.n1r(), t, l); };
    auto prev = [&](const Lit &l) { return spelled(w.p1l(), w.p1r(), t, l); };
    auto nextIn = [&](const FirstMatch &f) { return spelledOneOf(w.n1l(), w.n1r(), t, f); };
    // Applies one condition to the words on both sides of W: both(cat(wc::adj)) holds for slow but
    // steady and fails for slow but he.
    auto both = [&](auto e) { return seq(at(w.p1l(), e), at(w.n1l(), e)); };
    // Clause signs are tried before word-pair signs. In he ran and she fell, W+1 is a subject
    // pronoun and W-1 is neither noun nor pronoun, so the result is 2; an object pronoun in W+1
    // refuses the break first. Numbers stay whole: in two and three both neighbours are numbers,
    // and in two and a half the article is followed by a common denominator, so neither is split.
    // Where nothing else decides, as in cats and dogs ran, the result is 4.
    return p.run(
        test(no(at(w.wl(), sub(wsub::coord))), fail()),
        test(begins(w.wl(), L::nor),
             alt(seq(alt(at(w.n1l(), catIn({wc::aux, wc::verb})),
                         seq(not_null(w.n1l()), call(is_clause_indicator, w.n1l(), w.n1r()))),
                     prio()),
                 default4())),
        test(begins(w.wl(), L::but),
             alt(seq(at(w.p1l(), subIn({wsub::be, wsub::hav})), noBreak()),
                 seq(at(w.p1l(), cat(wc::verb)), nextIn(F::after_verb), noBreak()),
                 seq(at(w.n1l(), cat(wc::pro), subIn({wsub::obj, wsub::refl})), noBreak()),
                 seq(both(cat(wc::adv)), noBreak()),
                 seq(both(cat(wc::prep)), default4()),
                 seq(both(cat(wc::adj)), default4()),
                 seq(at(w.p1l(), cat(wc::noun)), at(w.p2l(), cat(wc::quant)), noBreak()),
                 seq(at(w.p1l(), cat(wc::pro2)), no(begins(w.p1l(), L::some)), noBreak()),
                 seq(spelledOneOf(w.p1l(), w.p1r(), t, F::all_but), noBreak()),
                 prio())),
        test(begins(w.wl(), L::whereas), prio()),
        // Every other coordinating conjunction.
        test(at(w.n1l(), sub(wsub::be), contr(wk::auxil)), prio()),
        test(at(w.n1l(), cat(wc::pro)),
             alt(seq(at(w.n1l(), subIn({wsub::obj, wsub::refl})), noBreak()),
                 seq(begins(w.n1l(), L::it), prio()),
                 seq(no(at(w.p1l(), catIn({wc::noun, wc::pro}))), prio()),
                 seq(at(w.p1l(), sub(wsub::obj)), prio()),
                 seq(at(w.n1l(), sub(wsub::subj), num(wn::sg)),
                     at(w.n2l(), catIn({wc::aux, wc::verb}), num(wn::sg)),
                     prio()),
                 noBreak())),
        test(not_null(w.n1l()), call(is_clause_indicator, w.n1l(), w.n1r()), prio()),
        test(prev(L::bread), next(L::butter), noBreak()),
        // W-1 and the word after W+1 of one category (or undef beside a
        // noun): the conjunction joins two words, not two clauses.
        test(nextWord(w.n1r(), yl, yr),
             alt(sameCategory(w.p1l(), yl, c1, c2),
                 seq(at(w.p1l(), cat(wc::undef)), at(yl, cat(wc::noun))),
                 seq(at(w.p1l(), cat(wc::noun)), at(yl, cat(wc::undef)))),
             noBreak()),
        test(at(w.n1l(), contr(wk::negat)), prio()),
        test(at(w.n1l(),
                alt(subIn({wsub::as, wsub::subord}),
                    catIn({wc::aux, wc::comp, wc::prep, wc::verb, wc::wh}))),
             prio()),
        test(both(sub(wsub::ed)), default4()),
        test(at(w.p1l(), alt(catIn({wc::adv, wc::aux, wc::verb}), sub(wsub::obj))), prio()),
        test(at(w.p1l(), cat(wc::adj)),
             at(w.p2l(), cat(wc::det)),
             spelled(w.wl(), w.wr(), t, L::w_and),
             at(w.n1l(), cat(wc::det)),
             at(w.n2l(), cat(wc::adj)),
             alt(seq(at(w.p2l(), sub(wsub::def)), at(w.n1l(), sub(wsub::def)), noBreak()),
                 seq(at(w.p2l(), sub(wsub::indef)), at(w.n1l(), sub(wsub::indef)), noBreak()),
                 prio())),
        test(at(w.p1l(), alt(cat(wc::adj), sub(wsub::ing))),
             no(at(w.n1l(), alt(cat(wc::adj), sub(wsub::ing)))),
             prio()),
        test(begins(w.wl(), L::w_and),
             alt(seq(at(w.n1l(), subIn({wsub::so, wsub::neg, wsub::quantif})), prio()),
                 seq(at(w.p1l(), sub(wsub::num)),
                     alt(seq(at(w.n1l(), sub(wsub::num)), noBreak()),
                         seq(nextIn(F::a_an),
                             inSet(w.n2l(), w.n2r(), st::common_denominators),
                             noBreak()),
                         default4())),
                 default4())),
        test(begins(w.wl(), L::w_or),
             alt(seq(nextIn(F::no_not), noBreak()),
                 seq(at(w.n1l(), sub(wsub::neg)), prio()),
                 seq(at(w.n1l(), sub(wsub::quantif)), next(L::so), prio()),
                 seq(nextIn(F::or_else), noBreak()),
                 seq(at(w.n1l(), sub(wsub::so)), put(w.wr(), w.n1r()), noBreak()),
                 seq(at(w.p1l(), alt(cat(wc::pro2), sub(wsub::one))),
                     alt(seq(at(w.n1l(), sub(wsub::def)), at(w.n2l(), cat(wc::other)), noBreak()),
                         seq(next(L::another), noBreak()),
                         default4())),
                 default4())),
        action(default4()));
}

// Break rule for a subject pronoun or a word contracted with an auxiliary. With fewer than two
// words before W there is no break. It gives 2 in two settings: after an object pronoun, where a
// new clause probably starts, and after that.
int subject_pronoun(Rulix_This_Struct *self) {
    namespace L = et_phr::L::subject_pronoun;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Words w{g};
    Ptr t(p), root(p);
    // These point at the shared globals and are not locals of the rule. prevWord below writes W-3
    // into the last two, and the values stay there after the rule ends.
    VarStruct *p2r = &g.prev2_right, *p3l = &g.prev3_left, *p3r = &g.prev3_right;
    // find_root sets root to the end of the verb's stem, and the set is then searched with the
    // text from l to root. explained is thus looked up as explain, so the sets need only base
    // forms.
    auto rootIn = [&](VarStruct *l, VarStruct *r, int set) {
        return seq(call(find_root, root, r), inSet(l, root, set));
    };
    // The object-pronoun test settles all of its cases. In explained to me you, W-1 is me, W-2 is
    // to and W-3 is a verb whose root is looked up in explain_to_verbs; a hit means the clause is
    // the verb's object and is not split off. Without such a verb the result is 2. Past that test
    // only that in W-1 can give a break: the fact that he gets 2, it is that he does not.
    return p.run(
        test(no(at(w.wl(), alt(subIn({wsub::subj, wsub::subj_obj}), contr(wk::auxil)))), fail()),
        test(is_null(w.p2l()), noBreak()),
        test(at(w.p1l(), cat(wc::pro), subIn({wsub::obj, wsub::subj_obj})),
             alt(seq(at(w.n1l(), alt(cat(wc::wh), sub(wsub::that))), noBreak()),
                 seq(at(w.p2l(), sub(wsub::be)), no(spelled(w.p2l(), p2r, t, L::were)), noBreak()),
                 seq(at(w.p2l(), cat(wc::verb)), rootIn(w.p2l(), p2r, st::tell_verbs), noBreak()),
                 seq(prevWord(w.p2l(), p3l, p3r),
                     at(p3l, cat(wc::verb)),
                     rootIn(p3l, p3r, st::explain_to_verbs),
                     begins(w.p2l(), L::to),
                     noBreak()),
                 priority(g, 2))),
        test(no(spelled(w.p1l(), w.p1r(), t, L::that)), noBreak()),
        test(at(w.p2l(), sub(wsub::be)), noBreak()),
        action(priority(g, 2)));
}

// Break rule for a verb not in -ing or an auxiliary, mostly to separate a long subject from its
// verb. The quick tests look at the neighbours of W; what remains needs a prepositional phrase
// between the subject and W.
int verb_phrase(Rulix_This_Struct *self) {
    namespace L = et_phr::L::verb_phrase;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Words w{g};
    // pl and pr are the edges of the preposition P found left of W, bl and br those of the word
    // before P.
    Ptr t(p), pl(p), pr(p), bl(p), br(p);
    // n counts the words between of and W. found records that the leftward search succeeded: that
    // test has no outcome, so the rule goes on even when there is no preposition, and the check on
    // found must end it before pl and pr are read.
    Short n(p), found(p);
    auto prio = [&] { return priority(g, 2); };
    // In the man in the car stopped, W-1 is a noun, so the search runs and finds in. The word
    // before it, man, is no verb or auxiliary, and the car between P and W is a noun phrase, so
    // the result is 2. After a verb, as in he sat in the car, the phrase belongs to that verb and
    // the break is refused. of with a single word before W, as in the cup of tea spilled, is
    // refused too.
    return p.run(
        test(no(alt(at(w.wl(), cat(wc::verb), no(sub(wsub::ing))), at(w.wl(), cat(wc::aux)))),
             fail()),
        test(at(w.p1l(), cat(wc::verb)), at(w.wl(), cat(wc::aux)), prio()),
        test(at(w.p1l(), cat(wc::aux)),
             at(w.wl(), cat(wc::aux)),
             call_ignoring(aux_sequence),
             succeed()),
        test(at(w.p1l(), cat(wc::verb), subIn({wsub::ed, wsub::ing})),
             no(call(is_copula_verb, w.p1l(), w.p1r())),
             prio()),
        test(spelled(w.wl(), w.wr(), t, L::said), at(w.n1l(), cat(wc::comp)), prio()),
        test(at(w.wl(), cat(wc::verb)), at(w.n1l(), catIn({wc::verb, wc::aux})), noBreak()),
        test(at(w.p1l(), catIn({wc::prep, wc::pro, wc::dem})), noBreak()),
        // The nearest preposition P left of W: a prepositional phrase
        // before the verb (the man in the car | stopped).
        test(toPrev(w.wl()),
             greedy(0, seq(no(cat(wc::prep)), pass_token())),
             pass_token(),
             scan_position(pl),
             next_token(pl, kWord, nullptr, pr),
             at(pl, cat(wc::prep)),
             set_i(found, 1)),
        test(is_eq(found, 0), noBreak()),
        test(prevWord(pl, bl, br), at(bl, catIn({wc::verb, wc::aux})), noBreak()),
        test(spelled(pl, pr, t, L::of), count_tokens(kWord, pr, w.wl(), n), is_eq(n, 1), noBreak()),
        test(inSet(pl, pr, st::preps_or_conjs), noBreak()),
        test(call(is_noun_phrase, pr, w.wl()), prio()),
        action(noBreak()));
}

// Judges two auxiliaries in a row for verb_phrase, which has already checked that both W and W-1
// are auxiliaries and ignores the return value. The result is in break_priority: 2 when the pair
// cannot belong to one verb group, unchanged when it can.
int aux_sequence(Rulix_This_Struct *self) {
    namespace L = et_phr::L::aux_sequence;
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Words w{g};
    Ptr t(p);
    // Writes the priority without ending the rule, so the surrounding alternatives and the closing
    // succeed() still run.
    auto prio = [&] { return put_i(&g.break_priority, 2); };
    // The arguments run against the order of the text: pair(wsub::be, wsub::hav) means a form of
    // be after a form of have, as in has been.
    auto pair = [&](int now, int before) {
        return seq(at(w.wl(), sub(now)), at(w.p1l(), sub(before)));
    };
    // Priority 2 unless W is the listed word.
    auto unless = [&](const Lit &l) { return alt(spelled(w.wl(), w.wr(), t, l), prio()); };
    // A modal cannot follow another auxiliary in one verb group, so it gets 2 whatever W-1 is. For
    // the pairs, has been matches the listed form and leaves the priority alone, while has is does
    // not and gets 2. be after do has no valid form and gets 2 directly; do after be allows both
    // done and doing.
    return p.run(test(at(w.wl(), sub(wsub::modal)), prio()),
                 test(alt(seq(pair(wsub::hav, wsub::hav), unless(L::had)),
                          seq(pair(wsub::hav, wsub::does), unless(L::have)),
                          seq(pair(wsub::hav, wsub::be), unless(L::having)),
                          seq(pair(wsub::be, wsub::be), unless(L::being)),
                          seq(pair(wsub::be, wsub::does), prio()),
                          seq(pair(wsub::be, wsub::hav), unless(L::been)),
                          seq(pair(wsub::does, wsub::does), unless(L::w_do)),
                          seq(pair(wsub::does, wsub::hav), unless(L::done)),
                          seq(pair(wsub::does, wsub::be),
                              alt(spelled(w.wl(), w.wr(), t, L::done),
                                  spelled(w.wl(), w.wr(), t, L::doing),
                                  prio()))),
                      succeed()),
                 action(succeed()));
}

// Break rule for yet. It gives 2 when yet works as a conjunction, before not, a clause indicator
// or a noun phrase, and leaves the priority alone when it is an adverb, as in is not yet.
int yet_phrase(Rulix_This_Struct *self) {
    namespace L = et_phr::L::yet_phrase;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Words w{g};
    Ptr t(p);
    // The test for a following not writes 2 and lets the later tests run. They end with succeed()
    // or with the same 2, so the value survives: is yet not still ends with 2 although the test
    // for be stops there.
    return p.run(
        test(no(spelled(w.wl(), w.wr(), t, L::yet)), fail()),
        test(at(w.n1l(), cat(wc::not_)), put_i(&g.break_priority, 2)),
        test(at(w.p1l(), alt(sub(wsub::be), cat(wc::not_), sub(wsub::neg), contr(wk::negat))),
             succeed()),
        test(inSet(w.n1l(), w.n1r(), st::clause_indicators), priority(g, 2)),
        test(call(begins_noun_phrase, w.wr()), priority(g, 2)),
        action(succeed()));
}

// Break rule for than and for the pairs rather than and as though. Unlike the other rules it has
// no opening test that fails; a word matching neither test simply reaches the end of the list.
int misc_phrase(Rulix_This_Struct *self) {
    namespace L = et_phr::L::misc_phrase;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Words w{g};
    Ptr t(p), al(p), ar(p);
    auto next = [&](const Lit &l) { return spelled(w.n1l(), w.n1r(), t, l); };
    // than is settled within its own test: than is gets 3, than when and than those 2, than the
    // one 3, and than before a plain noun no break. For rather than, W is rather and its right
    // edge moves to the end of than, so the break falls before the pair.
    return p.run(test(at(w.wl(), sub(wsub::than)),
                      alt(seq(at(w.n1l(), cat(wc::aux)), priority(g, 3)),
                          seq(at(w.n1l(), alt(cat(wc::wh), sub(wsub::subord))), priority(g, 2)),
                          seq(next(L::those), priority(g, 2)),
                          // the one, the ones, the one who
                          seq(at(w.n1l(), sub(wsub::def)), begins(w.n2l(), L::one), priority(g, 3)),
                          noBreak())),
                 // rather than, as though: the two words go together.
                 test(alt(seq(spelled(w.wl(), w.wr(), t, L::rather), next(L::than)),
                          seq(spelled(w.wl(), w.wr(), t, L::as), next(L::though))),
                      put(w.wr(), w.n1r()),
                      priority(g, 2)));
}
