// Phrase stress of time words and short verbs: a time adverb at the end of
// a clause loses its stress to the word before it (we met John yesterday),
// again and the day after one or some are settled by their own words, and
// a short word that is both noun and verb is read as one or the other from
// its neighbours before its stress is decided.
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rules_english/phrase_stress.h>
#include <rules_universal/structure_procs.h>

#include "et_tshv_literals.h"
#include "phrase_rules.h"
#include "time_and_short_verbs.h"

using namespace rk;
using namespace english_phrasing;

namespace {

auto give(VarStruct *at, Short &level) {
    return call_ignoring(mark_word_stress, at, static_cast<VarStruct *>(level));
}

// The level of the word that begins at l (null: no word, the test fails)
// against a constant.
auto levelAbove(VarStruct *l, VarStruct *v, int n) {
    return seq(not_null(l), field_at(l, kWord, fld::word::stress_level, v), is_gt(v, n));
}
auto levelBelow(VarStruct *l, VarStruct *v, int n) {
    return seq(not_null(l), field_at(l, kWord, fld::word::stress_level, v), is_lt(v, n));
}

// The letters that end at r spell the literal and begin at a word's left
// end; x := where they begin.
auto endsAtWord(VarStruct *r, VarStruct *x, VarStruct *t, const Lit &lit) {
    return seq(not_null(r), endsWith(r, x, t, lit), set(t, x), position_sync(t, kInp, kWord));
}
// The letters from l spell the literal and stop at a word's end.
auto readsToWordEnd(VarStruct *l, const Lit &s) {
    return seq(not_null(l), scan_from(l, kInp), lit(s), synch({kWord}));
}

}  // namespace

int convert_1_to_one(Rulix_This_Struct *self, VarStruct *left, VarStruct *right) {
    Proc p(self, {kWord});
    Ptr l(p, left), r(p, right);
    Short zero(p);
    return p.run(test(at(l, sub(wsub::one)),
                      markOn(l, r, fld::word::category, wc::adj),
                      put_i(zero, 0),
                      give(l, zero),
                      succeed()),
                 action(fail()));
}

int destress_time_words(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *x_left,
                        VarStruct *x_right) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Words w{g};
    Ptr pl(p, phrase_left), al(p, x_left), ar(p, x_right), bl(p), br(p), cl(p), cr(p);
    Short zero(p), one(p), v(p);
    // A form of be, not negated, after a wh-word or a subject: the word
    // before it is bl .. br.
    auto beAfterSubject = [&](VarStruct *l) {
        return seq(at(l, cat(wc::aux), sub(wsub::be)),
                   no(at(l, contr(wk::negat))),
                   prevWord(l, cl, cr),
                   at(cl, alt(cat(wc::wh), subIn({wsub::subj, wsub::subj_obj}))));
    };
    return p.run(
        action(put_i(zero, 0), put_i(one, 1), give(w.wl(), zero)),
        test(at(al, cat(wc::aux), sub(wsub::does)), no(at(al, contr(wk::negat))), give(al, one)),
        test(alt(seq(put(bl, al), put(br, ar), beAfterSubject(bl)),
                 seq(at(al, cat(wc::pro)), prevWord(al, bl, br), beAfterSubject(bl))),
             put(al, bl),
             put(ar, br),
             give(al, one)),
        test(at(al, cat(wc::prep)),
             field_at(al, kWord, fld::word::stress_level, v),
             is_eq(v, -2),
             nextWord(ar, w.n1l(), w.n1r()),
             call_ignoring(handle_non_reduction_of_preps, pl, ar, al, ar)),
        test(nextWord(ar, cl, cr),
             at(cl, sub(wsub::one)),
             put(w.n1l(), cl),
             put(w.n1r(), cr),
             call_ignoring(convert_1_to_one, cl, cr)),
        action(succeed()));
}

namespace {
auto timeAdverbials(RuleGlobals &g, KeptLocals<4, 3> &f) {
    namespace L = et_tshv::L::handle_time_adverbials;
    Words w{g};
    KeptPtr &pl = f.ptr[0], &t = f.ptr[1], &x = f.ptr[2], &e = f.ptr[3];
    KeptShort &zero = f.num[0], &one = f.num[1], &v = f.num[2];
    auto endsPhrase = [&] { return atBoundary(w.wr(), t); };
    // W+1 leaves W at the end of its clause.
    auto clauseEnd = [&] {
        return alt(
            endsPhrase(),
            at(w.n1l(), alt(catIn({wc::adv, wc::prep, wc::conj}), subIn({wsub::that, wsub::ing}))));
    };
    auto destress = [&](VarStruct *l, VarStruct *r) {
        return call_ignoring(destress_time_words, pl, l, r);
    };
    auto found = [&](VarStruct *at) { return put(w.found(), at); };
    // W is day or days.
    auto timeNoun = [&] {
        return seq(scan_from(w.wl(), kInp),
                   lit(L::day),
                   opt(lit(L::s)),
                   scan_position(e),
                   same_place(kInp, e, w.wr()));
    };
    // The tens words before one: third, thirty, thirteen.
    auto tensWord = [&](VarStruct *l, VarStruct *r) {
        return seq(not_null(l),
                   scan_from(l, kInp),
                   lit(L::thir),
                   alt(lit(L::d), seq(lit(L::t), opt(alt(lit(L::y), lit(L::een))))),
                   scan_position(e),
                   same_place(kInp, e, r));
    };
    return std::make_tuple(
        action(put_i(zero, 0), put_i(one, 1)),
        // Kind 1: a time adverb at the end of a clause.
        test(not_null(w.p1l()),
             clauseEnd(),
             inSet(w.wl(), w.wr(), st::time_adverbials),
             markOn(w.wl(), w.wr(), fld::word::category, wc::adv),
             alt(seq(readsToWordEnd(w.wl(), L::today_only), fail()),
                 seq(endsAtWord(w.wr(), x, t, L::until_today), fail()),
                 seq(alt(seq(scan_from(w.wl(), kInp), lit(L::nowadays)),
                         endsAtWord(w.p1r(), x, t, L::didn_x27_t)),
                     destress(w.p1l(), w.p1r()),
                     found(w.p1l()),
                     succeed()),
                 seq(inSet(w.p1l(), w.p1r(), st::non_pre_time_adverbials), fail()),
                 seq(levelAbove(w.p1l(), v, 0),
                     at(w.p1l(),
                        alt(catIn({wc::noun, wc::adj}), seq(cat(wc::adv), no(sub(wsub::ly))))),
                     give(w.wl(), zero),
                     opt(no(at(w.p1l(), cat(wc::noun))), found(w.p1l())),
                     succeed()),
                 fail())),
        // Kind 2: again.
        test(spelled(w.wl(), w.wr(), t, L::again),
             alt(seq(inSet(w.p1l(), w.p1r(), st::pre_again_words), succeed()),
                 seq(not_null(w.p2l()),
                     exactly(w.p2l(), w.p1r(), t, L::again_and),
                     found(w.p2l()),
                     succeed()),
                 seq(alt(atBoundary(w.wl(), t), at(w.p1l(), alt(sub(wsub::tim), cat(wc::conj)))),
                     succeed()),
                 seq(at(w.p1l(), cat(wc::there)),
                     at(w.p2l(), sub(wsub::be)),
                     at(w.p3l(), sub(wsub::modal)),
                     succeed()),
                 seq(levelBelow(w.p1l(), v, 1), endsPhrase(), found(w.p1l()), succeed()),
                 seq(destress(w.p1l(), w.p1r()), succeed()))),
        // Kind 3: day after some, one or a demonstrative.
        test(timeNoun(),
             at(w.p1l(), alt(sub(wsub::some), sub(wsub::one), seq(cat(wc::dem), sub(wsub::non)))),
             markOn(w.wl(), w.wr(), fld::word::category, wc::noun),
             call_ignoring(convert_1_to_one, w.p1l(), w.p1r()),
             alt(seq(endsWith(w.p1r(), x, t, L::some), found(x), succeed()),
                 seq(at(w.p1l(), sub(wsub::one)),
                     alt(at(w.p2l(), cat(wc::prep)), tensWord(w.p2l(), w.p2r())),
                     found(w.p2l()),
                     succeed()),
                 seq(found(w.p1l()),
                     no(at(w.p2l(), cat(wc::prep))),
                     not_null(w.p3l()),
                     alt(endsPhrase(),
                         at(w.n1l(),
                            alt(catIn({wc::adv, wc::conj, wc::prep, wc::wh}),
                                subIn({wsub::that, wsub::ing})))),
                     destress(w.p2l(), w.p2r()),
                     opt(no(at(w.p1l(), cat(wc::dem))), give(w.p1l(), zero)),
                     opt(no(at(w.p2l(), catIn({wc::there, wc::undef, wc::noun}))), found(w.p2l())),
                     succeed()),
                 seq(give(w.wl(), zero),
                     found(w.p1l()),
                     opt(alt(atBoundary(w.p1l(), t),
                             at(w.p2l(), alt(cat(wc::conj), subIn({wsub::tim, wsub::that}))),
                             seq(alt(seq(scan_from(w.p2l(), kInp), lit(L::ti)),
                                     seq(scan_from(w.p2l(), kInp), lit(L::til))),
                                 lit(L::l),
                                 scan_position(e),
                                 same_place(kInp, e, w.p2r()),
                                 begins(w.p1l(), L::th),
                                 found(w.p2l()))),
                         give(w.p1l(), one)),
                     succeed()))),
        action(fail()));
}
}  // namespace

int handle_time_adverbials(Rulix_This_Struct *self, VarStruct *phrase_left) {
    Proc p(self, {kPhrase});
    return run_shared<4, 3>(p, {phrase_left}, [](Rulix_This_Struct *proto, KeptLocals<4, 3> &f) {
        return timeAdverbials(G(proto), f);
    });
}

int are_same_tense(Rulix_This_Struct *self, VarStruct *x_arg, VarStruct *y_arg) {
    Proc p(self, {kPhrase});
    Ptr x(p, x_arg), y(p, y_arg);
    auto both = [&](auto e) { return seq(at(x, e), at(y, e)); };
    return p.run(test(alt(both(num(wn::sg)),
                          both(field_in(kWord, fld::word::number, {wn::ambig, wn::nonapp})),
                          both(sub(wsub::ed)),
                          both(sub(wsub::ing))),
                      succeed()),
                 action(fail()));
}

namespace {
// handle_short_verbs' locals, kept with its statements (a long list, built
// once per instance).
struct ShortVerbLocals {
    KeptPtr pr, t, x, e, a, b;
    KeptShort minus1, zero, one, v;
};

auto shortVerbStatements(RuleGlobals &g, ShortVerbLocals &f) {
    namespace L = et_tshv::L::handle_short_verbs;
    Words w{g};
    KeptPtr &pr = f.pr, &t = f.t, &x = f.x, &e = f.e, &a = f.a;
    KeptShort &minus1 = f.minus1, &zero = f.zero, &one = f.one, &v = f.v;
    auto found = [&](VarStruct *at) { return set(w.found(), at); };
    auto category = [&](VarStruct *l, VarStruct *r, int c) {
        return markOn(l, r, fld::word::category, c);
    };
    auto own = [&](auto... e) { return at(w.wl(), e...); };
    auto reads = [&](VarStruct *l, VarStruct *r, const Lit &lit) { return spelled(l, r, t, lit); };
    auto endsIn = [&](VarStruct *r, const Lit &lit) {
        return seq(not_null(r), endsWith(r, x, t, lit));
    };
    // The K3 and K12 pairs: W-1 and W together.
    auto pair = [&](const Lit &lit) {
        return seq(not_null(w.p1l()), exactly(w.p1l(), w.wr(), t, lit));
    };
    auto cases = alt(
        // 1: two verbs of one form joined by a conjunction (cut and paste).
        seq(at(w.p1l(), sub(wsub::coord)),
            inSet(w.p2l(), w.p2r(), st::short_verbs),
            call(are_same_tense, w.p2l(), w.wl()),
            no(begins(w.p1l(), L::but)),
            found(w.p2l()),
            alt(seq(at(w.p2l(), cat(wc::noun), sub(wsub::ing)),
                    atBoundary(w.p2l(), e),
                    category(w.wl(), w.wr(), wc::noun)),
                seq(category(w.p2l(), w.p2r(), wc::verb), category(w.wl(), w.wr(), wc::verb)))),
        // 2: bound to before a verb, after be.
        seq(not_null(w.n1l()),
            exactly(w.wl(), w.n1r(), t, L::bound_to),
            at(w.n2l(),
               alt(seq(cat(wc::aux), no(contr(wk::negat)), no(sub(wsub::modal))), cat(wc::verb))),
            alt(at(w.p1l(), sub(wsub::be)), at(w.p2l(), sub(wsub::be)), at(w.p3l(), sub(wsub::be))),
            give(w.wl(), minus1)),
        // 3: offhand, secondhand, left hand.
        seq(alt(pair(L::off_hand), pair(L::second_hand), pair(L::left_hand)), found(w.p1l())),
        // 4: going to and a verb.
        seq(at(w.p1l(), sub(wsub::inf)), endsIn(w.p2r(), L::going)),
        // 5: a stressed preposition after W.
        seq(at(w.n1l(), cat(wc::prep)),
            levelAbove(w.n1l(), v, 0),
            no(inSet(w.wl(), w.wr(), st::short_verbs_before_prep))),
        // 6: come, go, let opening a phrase before a stressed word.
        seq(alt(atBoundary(w.wl(), e), at(w.p1l(), alt(catIn({wc::adv, wc::conj}), sub(wsub::so)))),
            alt(reads(w.wl(), w.wr(), L::come),
                reads(w.wl(), w.wr(), L::go),
                reads(w.wl(), w.wr(), L::let)),
            levelAbove(w.n1l(), v, 0),
            give(w.wl(), zero)),
        // 7: help, hurt after a modal.
        seq(at(w.p1l(), sub(wsub::modal)),
            no(at(w.p1l(), contr(wk::negat))),
            alt(reads(w.wl(), w.wr(), L::help), reads(w.wl(), w.wr(), L::hurt))),
        // 8: give it a try, at the end of the phrase.
        seq(endsWith(w.wr(), x, t, L::give_it_a_try), found(x), atBoundary(w.wr(), e)),
        // 9: an -ing word after a singular demonstrative.
        seq(at(w.p1l(), cat(wc::dem), num(wn::sg)), own(sub(wsub::ing))),
        // 10: a plural after an -ing word is a noun.
        seq(at(w.p1l(), sub(wsub::ing)),
            no(at(w.p1l(), cat(wc::noun))),
            endsWith(w.wr(), x, t, L::s_K8),
            letterBefore(x),
            category(w.wl(), w.wr(), wc::noun)),
        // 11: lead, the homograph: its reading and its root fixed now.
        seq(scan_from(w.wl(), kInp),
            lit(L::lead),
            scan_position(e),
            alt(same_place(kInp, e, w.wr()),
                seq(lit(L::s_K10), scan_position(a), same_place(kInp, a, w.wr()))),
            call_ignoring(homog_roots, w.wl(), e, w.wl(), w.wr()),
            alt(seq(range(w.wl(), e),
                    insert(L::root),
                    range(w.wl(), e),
                    mark(kMorph, fld::morph::phonesAssigned, val::morph_phonesAssigned::dict)),
                fail()),
            opt(own(cat(wc::verb)), call_ignoring(destress_short_verbs, pr))),
        // 12: care after a verb, before of.
        seq(at(w.p1l(), cat(wc::verb)),
            reads(w.wl(), w.wr(), L::care),
            at(w.n1l(), sub(wsub::of)),
            category(w.wl(), w.wr(), wc::noun)),
        // 13: take place.
        seq(alt(pair(L::take_place),
                pair(L::took_place),
                pair(L::takes_place),
                pair(L::taken_place)),
            found(w.p1l()),
            category(w.p1l(), w.p1r(), wc::verb),
            category(w.wl(), w.wr(), wc::noun)),
        // 14: please and a verb.
        seq(reads(w.p1l(), w.p1r(), L::please), found(w.p1l()), category(w.wl(), w.wr(), wc::verb)),
        // 15: a noun before of (a cup of tea).
        seq(at(w.n1l(), sub(wsub::of)),
            inSet(w.wl(), w.wr(), st::short_verbs_before_of),
            category(w.wl(), w.wr(), wc::noun)),
        // 16: keep ... and an -ing word.
        seq(alt(endsIn(w.p1r(), L::keep),
                seq(at(w.p1l(), cat(wc::det)), endsIn(w.p2r(), L::keep)),
                endsIn(w.p2r(), L::keep),
                seq(at(w.p2l(), cat(wc::det)), endsIn(w.p3r(), L::keep))),
            own(sub(wsub::ing))),
        // 17: before apart.
        seq(reads(w.n1l(), w.n1r(), L::apart), category(w.wl(), w.wr(), wc::verb)),
        // 18: termed before a name.
        seq(reads(w.wl(), w.wr(), L::termed), call(handle_named)),
        // 19, 20: after a demonstrative, a noun of its number.
        seq(at(w.p1l(), cat(wc::dem), num(wn::sg)),
            no(own(sub(wsub::ed))),
            no(endsWith(w.wr(), x, t, L::s_K17)),
            category(w.wl(), w.wr(), wc::noun),
            markOn(w.wl(), w.wr(), fld::word::number, wn::sg)),
        seq(at(w.p1l(), cat(wc::dem), num(wn::pl)),
            endsWith(w.wr(), x, t, L::s_K18),
            category(w.wl(), w.wr(), wc::noun),
            markOn(w.wl(), w.wr(), fld::word::number, wn::pl)),
        // 21: a participle or noun after a demonstrative, still undecided.
        seq(at(w.p1l(), cat(wc::dem)),
            own(cat(wc::undef)),
            inSet(w.wl(), w.wr(), st::participles_or_nouns)),
        // 22: the stress decided as for any short verb.
        call_ignoring(destress_short_verbs, pr));
    // The particle after set up, shut up, put on, turn on: the verb's level.
    auto particleVerb = [&] {
        return alt(seq(scan_from(w.wl(), kInp),
                       lit(L::s_K19a),
                       alt(lit(L::e), lit(L::hu)),
                       lit(L::t_K19d),
                       reads(w.n1l(), w.n1r(), L::up)),
                   seq(alt(begins(w.wl(), L::p), begins(w.wl(), L::t_K21b)),
                       reads(w.n1l(), w.n1r(), L::on)));
    };
    return std::make_tuple(
        action(put_i(minus1, -1), put_i(zero, 0), put_i(one, 1)),
        test(alt(no(inSet(w.wl(), w.wr(), st::short_verbs)),
                 own(catIn({wc::noun, wc::adj, wc::prep}))),
             fail()),
        test(cases),
        test(own(catIn({wc::verb, wc::undef})),
             at(w.n2l(), catIn({wc::det, wc::pro2})),
             particleVerb(),
             alt(seq(levelAbove(w.wl(), v, 0), give(w.n1l(), one)), give(w.n1l(), zero))),
        action(succeed()));
}
}  // namespace

int handle_short_verbs(Rulix_This_Struct *self, VarStruct *phrase_right) {
    Proc p(self, {kPhrase});
    return run_shared<ShortVerbLocals>(
        p,
        [&](ShortVerbLocals &f) {
            f.pr.enter(p, phrase_right);
            for (KeptPtr *local : {&f.t, &f.x, &f.e, &f.a, &f.b}) local->enter(p);
            for (KeptShort *local : {&f.minus1, &f.zero, &f.one, &f.v}) local->enter(p);
        },
        [](Rulix_This_Struct *proto, ShortVerbLocals &f) {
            return shortVerbStatements(*ruleGlobals(proto), f);
        });
}
