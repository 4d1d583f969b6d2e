// The phrase-stress handler for here and there: the existential there
// stays unstressed, the place word is stressed after a verb of putting or
// staying and its object, after from, over and the like; some words
// before it (hi there, in here, out there) take the stress themselves.
#include "auxp_rules.h"

using namespace rk;
using namespace english_auxp;

// Decides the stress of W, a word of category there, by running an ordered list of tests that
// match its neighbours and then set levels. Early tests only adjust a level or raise a flag and
// let control run on; later ones read the flags, and the first to reach succeed() or fail()
// settles the result. It fails when W is of another category, or when a form of be with a
// quantifier after it follows W; a run that gets past both ends in success, if need be through the
// closing action. Besides levels, the tests may move w.found to the word they settled on, and two
// of them rebind a neighbour's pointers. phrase_right serves to tell whether anything stressed
// still follows W.
int handle_here_and_there(Rulix_This_Struct *self, VarStruct *phrase_right) {
    namespace L = et_auxp::L::handle_here_and_there;
    // The locals are shared by the whole list of tests. locword, restUnstressed, c7 and c11 carry
    // a finding from one test to later ones, while x, y, a, b and t are scratch, so a test that
    // reads x or y must set it first. nl, bl and br need pointers of their own because the be test
    // reads them after spacedHere has been handed x and a, and scanEnds y. In "there will not be",
    // will is passed, nl marks not and bl marks be; be then gets lv.one and not gets lv.m1. With
    // no such word before be, nl is nulled, which keeps the later lowering from acting.
    Proc p(self, {kPhrase});
    AuxWords w(p, *ruleGlobals(self));
    Levels lv(p);
    Ptr pr(p, phrase_right), t(p), x(p), y(p), a(p), b(p), nl(p), bl(p), br(p), sl(p), sr(p);
    Short v(p), locword(p), restUnstressed(p), c7(p), c11(p);
    auto is = [&](const Lit &l) { return exactly(w.wl, w.wr, t, l); };
    auto prevIs = [&](const Lit &l) { return readsTo(w.p1l, w.p1r, t, l); };
    auto prev2Is = [&](const Lit &l) { return readsTo(w.p2l, w.p2r, t, l); };
    auto done = [&] { return seq(give(w.wl, lv.one), succeed()); };
    auto locw = [&] { return is_eq(locword, 1); };
    auto rest = [&] { return is_eq(restUnstressed, 1); };
    // The scan, at a word boundary, stands at a phrase boundary.
    auto scanEnds = [&] { return scanAtBoundary(y); };
    // Read leftward from W: prepositional groups (in the old box), then the
    // phrase start or a conjunction, wh word or complementiser; W is
    // followed by an auxiliary (in the box there is a cat).
    auto existential = [&] {
        // The word after W is checked first, then the scan runs right to left, so each group is
        // matched backwards: noun, adjectives, one optional determiner or quantifier, preposition.
        // For "in the old box there is" it passes box, old, the and in, and then stands at the
        // boundary, which matches. Zero groups are allowed, so "and there is" matches on the
        // conjunction directly, which is looked at but not passed. The noun and the preposition
        // are both required: "the box there is" forms no group, and box is none of the classes
        // accepted at the end, so the match fails.
        return seq(at(w.n1l, cat(wc::aux)),
                   scan_left_from_fenced(w.wl, kWord),
                   greedy(0,
                          seq(cat(wc::noun),
                              pass_token(),
                              greedy(0, seq(cat(wc::adj), pass_token())),
                              opt(catIn({wc::det, wc::quant}), pass_token()),
                              cat(wc::prep),
                              pass_token())),
                   alt(scanEnds(), catIn({wc::conj, wc::wh, wc::comp})));
    };
    // Order matters here. lv.init() runs before anything gives a level, and restUnstressed is set
    // only if W ends at phrase_right or every word from W to there has level 0 or less: levels 0,
    // -1 pass, 0, 1 do not. The null check on w.p1l precedes the tests that lean on the word
    // before W. The c7 group ends in succeed() and the c11 group in done(), so later tests never
    // see a W after from, around, up or down. The capital test wants an upper-case letter followed
    // by a lower-case one, so John's matches but an all-capitals name does not.
    return p.run(
        action(lv.init(), w.inside()),
        test(no(at(w.wl, cat(wc::there))), fail()),
        test(inSet(w.p1l, w.p1r, st::locwords), put_i(locword, 1), give(w.p1l, lv.zero)),
        test(alt(same_position(w.wr, pr, kInp),
                 seq(scan_from_fenced(w.wr, kWord),
                     greedy(1, seq(levelHere(v), is_le(v, 0), pass_token())),
                     scan_position(y),
                     same_position(y, pr, kWord))),
             put_i(restUnstressed, 1)),
        test(begins(w.wl, L::K), no(existential()), give(w.wl, lv.zero)),
        // there is, there isn't any: the form of be takes the stress.
        test(is_eq(locword, 0),
             begins(w.wl, L::K),
             scan_from_fenced(w.wr, kWord),
             opt(subIn({wsub::modal, wsub::hav}), pass_token()),
             alt(seq(spacedHere(x, a), catIn({wc::not_, wc::adv}), scan_position(nl), pass_token()),
                 seq(put_null(nl))),
             spacedHere(x, a),
             cat(wc::aux),
             sub(wsub::be),
             scan_position(bl),
             pass_token(),
             scan_position(br),
             opt(spacedHere(x, a),
                 cat(wc::quant),
                 no(sub(wsub::neg)),
                 levelHere(v),
                 is_le(v, 0),
                 pass_token()),
             alt(scanEnds(),
                 cat(wc::conj),
                 seq(cat(wc::adv), no(sub(wsub::ly)), pass_token(), scanEnds()),
                 seq(cat(wc::prep),
                     pass_token(),
                     levelHere(v),
                     is_lt(v, 0),
                     pass_token(),
                     scanEnds())),
             give(bl, lv.one),
             opt(not_null(nl), at(nl, cat(wc::not_)), give(nl, lv.m1)),
             put(&w.g.next1_left, bl),
             put(&w.g.next1_right, br),
             succeed()),
        test(scan_from_fenced(w.wr, kWord),
             opt(subIn({wsub::modal, wsub::hav}), pass_token()),
             opt(cat(wc::not_), pass_token()),
             sub(wsub::be),
             pass_token(),
             cat(wc::quant),
             fail()),
        test(is_null(w.p1l), succeed()),
        test(prevIs(L::B), put(w.found, w.p1l), done()),
        test(call(handle_this_and_that), succeed()),
        // After not, a pro2 word, from, around.
        test(alt(at(w.p1l, cat(wc::not_)),
                 at(w.p1l, contr(wk::negat), sub(wsub::be)),
                 at(w.p1l, cat(wc::pro2)),
                 prevIs(L::from),
                 prevIs(L::around)),
             put_i(c7, 1)),
        test(is_eq(c7, 1),
             no(seq(at(w.p1l, sub(wsub::coord)), begins(w.wl, L::K))),
             give(w.wl, lv.one)),
        test(is_eq(c7, 1),
             seq(at(w.p1l, sub(wsub::coord)), begins(w.wl, L::K)),
             no(at(w.n1l, catIn({wc::aux, wc::verb}))),
             no(at(w.wl, sub(wsub::be))),
             give(w.wl, lv.one)),
        test(is_eq(c7, 1), at(w.p1l, cat(wc::not_)), give(w.p1l, lv.m1)),
        test(is_eq(c7, 1), put(w.found, w.p1l), succeed()),
        // hi there, look here: the greeting or call takes the stress, also
        // over an object pronoun (look you here).
        test(alt(seq(at(w.p1l, subIn({wsub::obj, wsub::subj_obj})),
                     alt(prev2Is(L::hi), prev2Is(L::howdy), prev2Is(L::hey), prev2Is(L::look)),
                     set(x, w.p2l),
                     set(y, w.p1l)),
                 seq(alt(prevIs(L::hi), prevIs(L::howdy), prevIs(L::hey), prevIs(L::look)),
                     set(x, w.p1l),
                     set(y, w.p1r))),
             give(x, lv.one),
             put(w.found, x),
             put(w.p1r, y),
             put(w.p1l, x),
             succeed()),
        test(alt(prevIs(L::in), seq(prevIs(L::out), is(L::K))),
             give(w.p1l, lv.one),
             put(w.found, w.p1l),
             succeed()),
        // John's here: a name before be leaves it as it is.
        test(rest(),
             alt(seq(at(w.p1l, sub(wsub::be)), at(w.p2l, cat(wc::noun)), set(x, w.p2l)),
                 seq(at(w.p1l, cat(wc::noun), sub(wsub::be), contr(wk::auxil)), set(x, w.p1l))),
             no(seq(prevWord(x, a, b), at(a, cat(wc::det)))),
             scan_from(x, kInp),
             field_is(kInp, fld::inp::letcase, val::inp_letcase::upper),
             pass_token(),
             field_is(kInp, fld::inp::letcase, val::inp_letcase::lower),
             succeed()),
        // up there, down here.
        test(alt(prevIs(L::up), prevIs(L::down)), put_i(c11, 1)),
        test(is_eq(c11, 1),
             alt(seq(endsWithWord(w.wr, x, t, L::G),
                     prevWord(x, a, b),
                     at(a, sub(wsub::be)),
                     set(y, a)),
                 seq(at(w.p2l, cat(wc::pro2)), set(y, w.p2l)),
                 seq(at(w.p2l, sub(wsub::tim)),
                     at(w.p3l, alt(sub(wsub::be), cat(wc::pro2))),
                     set(y, w.p3l))),
             give(w.p1l, lv.one),
             put(w.found, y),
             succeed()),
        test(is_eq(c11, 1),
             alt(seq(ps::levelAt(w.p2l, v), is_gt(v, 0)), at(w.p2l, sub(wsub::does))),
             put(w.found, w.p1l),
             succeed()),
        test(is_eq(c11, 1), done()),
        test(rest(), at(w.p1l, sub(wsub::be)), put(w.found, w.p1l), done()),
        test(at(w.p2l, sub(wsub::be)),
             alt(locw(), at(w.p1l, sub(wsub::tim))),
             put(w.found, w.p2l),
             done()),
        // put it there, leave them in here.
        test(alt(seq(locw(), at(w.p2l, subIn({wsub::obj, wsub::subj_obj})), set(y, w.p2l)),
                 seq(scan_left_from(w.wl, kWord),
                     many(0, 2, seq(cat(wc::prep), pass_token())),
                     subIn({wsub::obj, wsub::subj_obj}),
                     pass_token(),
                     scan_position(x),
                     prevWord(x, sl, sr),
                     no(same_place(kInp, sr, x)),
                     inSet(sl, sr, st::locverbs),
                     set(y, sl))),
             put(w.found, y),
             done()),
        test(not_null(w.p1l),
             alt(exactly(w.p1l, w.wr, t, L::near_here), exactly(w.p1l, w.wr, t, L::out_here)),
             no(seq(is_eq(restUnstressed, 0), at(w.n1l, cat(wc::prep)))),
             give(w.p1l, lv.m1),
             put(w.found, w.p1l),
             done()),
        // where is he there (now)?
        test(at(w.p1l, alt(subIn({wsub::subj, wsub::subj_obj}), cat(wc::dem))),
             at(w.p2l, cat(wc::aux), sub(wsub::be), contr(wk::no)),
             alt(endsPhrase(w.wr, t), seq(readsTo(w.n1l, w.n1r, t, L::I), endsPhrase(w.n1r, t))),
             phraseTypeAt(w.wl, x, it::wh_qm),
             put(w.found, w.p2l),
             done()),
        test(prevIs(L::J), give(w.p1l, lv.zero), put(w.found, w.p1l), done()),
        // the only one there: left as it is.
        test(rest(),
             scan_left_from(w.wl, kWord),
             opt(levelHere(v), is_le(v, 0), no(sub(wsub::one)), pass_token()),
             many(1, 254, seq(alt(sub(wsub::one), seq(levelHere(v), is_ge(v, 1))), pass_token())),
             sub(wsub::only),
             pass_token(),
             sub(wsub::def),
             put(w.found, w.wl),
             succeed()),
        test(locw(), give(w.wl, lv.zero), put(w.found, w.p1l), succeed()),
        action(succeed()));
}
