// Phrase-stress handlers for unstressed words in fixed constructions: so
// and too after an auxiliary (I can too), since, a modal before a
// preposition, an auxiliary after always or never, demonstratives (so am
// I, like this, not this), the clause of a comparison (taller than he
// is), and the auxiliaries, modals and have that end a phrase (I have
// to, of course you can, how nice it has been). Each handler succeeds
// when W is dealt with and may move found_word_ptr left over the words
// it settled.
#include <rules_english/lexicon.h>
#include <rules_english/phrase_stress.h>
#include <rules_english/word_classes.h>

#include "phrase_final_rules.h"

using namespace rk;
using namespace english_phrase_final;

int handle_so_and_too(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    Words w{*ruleGlobals(self)};
    Short s(p), v(p);
    return p.run(test(no(at(w.wl(), subIn({wsub::so, wsub::too}))), fail()),
                 // I can too, so do I: the auxiliary and the adverb are both stressed,
                 // but so after does (he does so) leaves the stress to does.
                 test(at(w.p1l(), cat(wc::aux), contr(wk::no)),
                      endsPhrase(w.wr()),
                      put(w.found(), w.p1l()),
                      give(w.p1l(), s, 1),
                      opt(no(seq(at(w.p1l(), sub(wsub::does)), at(w.wl(), sub(wsub::so)))),
                          give(w.wl(), s, 1)),
                      succeed()),
                 test(at(w.wl(), sub(wsub::too)),
                      alt(seq(levelGt(w.p1l(), v, 0), levelGt(w.n1l(), v, 0), give(w.wl(), s, 0)),
                          give(w.wl(), s, 1)),
                      succeed()),
                 test(endsPhrase(w.wr()), fail()),
                 action(succeed()));
}

int handle_since(Rulix_This_Struct *self) {
    namespace L = et_pfin::L::handle_since;
    Proc p(self, {kPhrase});
    Words w{*ruleGlobals(self)};
    Ptr t(p), nl(p), nr(p), before(p);
    Short s(p), v(p);
    // N: the word after an optional the, spaced from the word before it.
    auto theWord = [&] {
        return alt(seq(at(w.n1l(), sub(wsub::def)),
                       not_null(w.n2l()),
                       set(before, w.n1r()),
                       set(nl, w.n2l()),
                       set(nr, w.n2r())),
                   seq(not_null(w.n1l()), set(before, w.wr()), set(nl, w.n1l()), set(nr, w.n1r())));
    };
    return p.run(
        test(no(spelled(w.wl(), w.wr(), t, L::K)), fail()),
        // have since, I'd since: the stress goes to since, but before a pronoun
        // or a time word only after an auxiliary have (has since then).
        test(levelLt(w.p1l(), v, 0),
             alt(at(w.p1l(), sub(wsub::hav), no(contr(wk::negat))),
                 at(w.p1l(), cat(wc::pro), sub(wsub::modal))),
             theWord(),
             spaced(before, nl),
             put(w.found(), w.p1l()),
             alt(seq(alt(at(nl, cat(wc::pro)), member(nl, nr, st::time_words)),
                     opt(at(w.p1l(), cat(wc::aux), sub(wsub::hav)), give(w.wl(), s, 1))),
                 give(w.wl(), s, 1)),
             succeed()),
        test(alt(spelled(w.p1l(), w.p1r(), t, L::ever), spelled(w.p1l(), w.p1r(), t, L::long_)),
             give(w.wl(), s, 1),
             succeed()),
        test(alt(spelled(w.n1l(), w.n1r(), t, L::when), spelled(w.n1l(), w.n1r(), t, L::then)),
             give(w.wl(), s, 1),
             succeed()),
        action(succeed()));
}

int handle_modal_prep(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    Words w{*ruleGlobals(self)};
    Short s(p);
    return p.run(test(at(w.wl(), sub(wsub::modal), contr(wk::no)),
                      at(w.n1l(), cat(wc::prep)),
                      put(w.found(), w.wl()),
                      give(w.wl(), s, 1),
                      succeed()),
                 action(fail()));
}

int handle_always_and_never(Rulix_This_Struct *self) {
    namespace L = et_pfin::L::handle_always_and_never;
    Proc p(self, {kPhrase});
    Words w{*ruleGlobals(self)};
    Ptr t(p), x(p), al(p), ar(p);
    Short s(p);
    // After W: an optional be or have, an optional be, then the end.
    auto optAux = [&](std::initializer_list<int> subs) { return optAuxAfter(x, al, ar, subs); };
    return p.run(test(alt(spelled(w.p1l(), w.p1r(), t, L::always),
                          spelled(w.p1l(), w.p1r(), t, L::never),
                          spelled(w.p1l(), w.p1r(), t, L::usually)),
                      set(w.found(), w.p1l()),
                      at(w.wl(), subIn({wsub::be, wsub::hav, wsub::modal}), contr(wk::no)),
                      set(x, w.wr()),
                      optAux({wsub::be, wsub::hav}),
                      optAux({wsub::be}),
                      endsPhrase(x),
                      give(w.wl(), s, 1),
                      succeed()),
                 action(fail()));
}

namespace {
struct HandleDemLocals {
    KeptPtr pl, t;
    KeptShort s, v;
};
auto handleDemStatements(RuleGlobals &g, HandleDemLocals &f) {
    namespace L = et_pfin::L::handle_dem;
    Words w{g};
    KeptPtr &pl = f.pl, &t = f.t;
    KeptShort &s = f.s;
    auto q = [&](const Lit &l) { return spelled(w.p2l(), w.p2r(), t, l); };
    auto opensW = [&] {
        return alt(beginsPhrase(w.wl()),
                   at(w.p1l(),
                      alt(sub(wsub::than),
                          seq(cat(wc::adv), no(sub(wsub::ly))),
                          sub(wsub::so),
                          seq(cat(wc::prep), no(sub(wsub::lik))),
                          cat(wc::conj),
                          sub(wsub::be))));
    };
    // The contexts in which the demonstrative is stressed when its close
    // neighbours leave it room (tested in order).
    auto roomy = [&] {
        return alt(seq(alt(beginsPhrase(w.wl()), at(w.p1l(), sub(wsub::than))),
                       at(w.n1l(), cat(wc::prep))),
                   spelled(w.n1l(), w.n1r(), t, L::much),
                   seq(no(at(w.wl(), sub(wsub::that))),
                       alt(begins(w.n1l(), L::is), begins(w.n1l(), L::was))),
                   seq(no(at(w.p1l(), alt(sub(wsub::than), cat(wc::prep)))),
                       no(at(w.wl(), sub(wsub::that))),
                       at(w.n1l(), catIn({wc::verb, wc::aux}))),
                   seq(spelled(w.wl(), w.wr(), t, L::U), at(w.n1l(), sub(wsub::ed))));
    };
    return std::make_tuple(
        // so am I, nor is that: the auxiliary drops, the pronoun is stressed.
        test(alt(at(w.wl(), cat(wc::dem)),
                 at(w.wl(), sub(wsub::subj)),
                 spelled(w.wl(), w.wr(), t, L::it)),
             endsPhrase(w.wr()),
             at(w.p1l(), cat(wc::aux), contr(wk::no)),
             alt(q(L::so), q(L::nor), q(L::neither), q(L::as)),
             put(w.found(), w.p2l()),
             give(w.p1l(), s, -1),
             give(w.wl(), s, 1),
             succeed()),
        // the one that this is: a demonstrative subject after that.
        test(at(w.p1l(), sub(wsub::that)),
             at(w.wl(), cat(wc::dem)),
             at(w.n1l(), catIn({wc::verb, wc::aux})),
             put(w.found(), w.p1l()),
             give(w.wl(), s, 0),
             succeed()),
        test(once(opensW(), at(w.wl(), alt(cat(wc::dem), sub(wsub::that)))),
             alt(seq(is_null(w.n1r()),
                     alt(begins(w.p1l(), L::be), begins(w.p1l(), L::th)),
                     put(w.found(), w.p1l()),
                     give(w.wl(), s, 1),
                     succeed()),
                 seq(is_null(w.n1r()), fail()),
                 seq(roomy(),
                     alt(call(priority1_str_situation, w.wl(), w.wr()), give(w.wl(), s, 0)),
                     succeed()),
                 fail())),
        // where is that?
        test(alt(at(w.p1l(), cat(wc::wh), sub(wsub::be)),
                 seq(at(w.p1l(), sub(wsub::be), contr(wk::no)), at(w.p2l(), cat(wc::wh)))),
             at(w.wl(), cat(wc::dem)),
             endsPhrase(w.wr()),
             phraseType(pl, it::wh_qm),
             give(w.wl(), s, 1),
             succeed()),
        action(fail()));
}
}  // namespace

int handle_dem(Rulix_This_Struct *self, VarStruct *phrase_left) {
    Proc p(self, {kPhrase});
    return run_shared<HandleDemLocals>(
        p,
        [&](HandleDemLocals &f) {
            f.pl.enter(p, phrase_left);
            f.t.enter(p);
            f.s.enter(p);
            f.v.enter(p);
        },
        [](Rulix_This_Struct *proto, HandleDemLocals &f) {
            return handleDemStatements(*ruleGlobals(proto), f);
        });
}

int handle_like_this(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    Words w{*ruleGlobals(self)};
    Ptr al(p), ar(p);
    return p.run(test(at(w.p1l(), sub(wsub::lik)),
                      prevWord(w.p1l(), al, ar, true),
                      at(w.wl(), alt(catIn({wc::pro, wc::dem}), sub(wsub::so))),
                      endsPhrase(w.wr()),
                      succeed()),
                 action(fail()));
}

int handle_not_this(Rulix_This_Struct *self) {
    namespace L = et_pfin::L::handle_not_this;
    Proc p(self, {kPhrase});
    Words w{*ruleGlobals(self)};
    Ptr t(p);
    Short s(p);
    return p.run(
        test(alt(spelled(w.p1l(), w.p1r(), t, L::not_), spelled(w.p1l(), w.p1r(), t, L::even)),
             at(w.wl(), alt(sub(wsub::so), catIn({wc::pro, wc::dem, wc::adv}))),
             endsPhrase(w.wr()),
             put(w.found(), w.p1l()),
             give(w.wl(), s, 1),
             succeed()),
        action(fail()));
}

namespace {
auto betterThan(RuleGlobals &g, KeptLocals<23, 4> &f) {
    namespace L = et_pfin::L::handle_better_than;
    Words w{g};
    KeptPtr *lp = f.ptr;
    KeptPtr &pr = lp[0];
    KeptPtr &t = lp[1], &cl = lp[2], &cr = lp[3], &xl = lp[4], &xr = lp[5], &yl = lp[6],
            &yr = lp[7], &zl = lp[8], &zr = lp[9], &bl = lp[10], &br = lp[11], &e = lp[12];
    KeptPtr &ul = lp[13], &ur = lp[14], &al = lp[15], &ar = lp[16], &ml = lp[17], &mr = lp[18],
            &k = lp[19], &ql = lp[20], &qr = lp[21], &u = lp[22];
    KeptShort &s = f.num[0], &v = f.num[1], &found = f.num[2], &framed = f.num[3];
    (void)pr;
    auto opener = [&] {
        return alt(subIn({wsub::than, wsub::as, wsub::subord}),
                   cat(wc::wh),
                   seq(cat(wc::prep), subIn({wsub::lik, wsub::non})));
    };
    // The word before Y ends with the literal, read with the strict start,
    // the ending beginning at a phone boundary.
    auto endsIn = [&](const Lit &l) {
        return seq(scan_left_from_fenced(br, kInp),
                   many(l.count, l.count, pass_token()),
                   scan_position(e),
                   english_affix::reads(e, br, t, l),
                   soundBoundary(e, u));
    };
    auto beginsB = [&](const Lit &l) {
        return seq(scan_from(xl, kInp), lit(l), atPhoneBoundary(t, u));
    };
    // The words from Z up to the one that begins at a all have a level of
    // 0 or less.
    auto unstressedRunFrom = [&](VarStruct *a) {
        return seq(set(k, a),
                   levelLe(k, v, 0),
                   many(0,
                        254,
                        seq(no(same_sync(k, zl)),
                            prevWord(k, ql, qr, true),
                            levelLe(ql, v, 0),
                            set(k, ql))),
                   same_sync(k, zl));
    };
    return std::make_tuple(
        // The frame: W a final auxiliary that is not negated, X the nearest
        // opener with a word between it and W, spaced from Y and Z.
        test(no(seq(at(w.wl(), cat(wc::aux), no(contr(wk::negat))), endsPhrase(w.wr()))), fail()),
        test(no(prevWord(w.wl(), cl, cr)), fail()),
        test(prevWord(w.wl(), cl, cr)),
        repeat(test(no(prevWord(cl, xl, xr, true)), fail()),
               test(prevWord(cl, xl, xr, true), at(xl, opener()), break_loop()),
               test(prevWord(cl, xl, xr, true), put(cl, xl))),
        test(nextWord(xr, zl, zr, true),
             spaced(xr, zl),
             prevWord(xl, yl, yr, true),
             spaced(yr, xl),
             put_i(framed, 1)),
        test(is_eq(framed, 0), fail()),
        action(put_null(bl), put_null(br)),
        test(prevWord(yl, bl, br)),
        // The kind of opener.
        test(no(alt(seq(at(xl, sub(wsub::than)),
                        alt(call(is_comparative_adj, yl, yr),
                            seq(not_null(br), alt(endsIn(L::more), endsIn(L::less))))),
                    seq(at(yl, catIn({wc::adj, wc::quant, wc::undef})),
                        at(bl, sub(wsub::as)),
                        at(xl, sub(wsub::as))),
                    alt(beginsB(L::because),
                        beginsB(L::if_),
                        beginsB(L::unless),
                        beginsB(L::though),
                        beginsB(L::although),
                        beginsB(L::until),
                        beginsB(L::while_)),
                    at(xl, cat(wc::prep)),
                    seq(at(xl, cat(wc::conj)), at(w.wl(), subIn({wsub::be, wsub::does}))))),
             fail()),
        // A verb after Z with only words below 0 after it: nothing to stress.
        action(put(k, w.wl()), put_i(found, 0)),
        test(levelLt(w.wl(), v, 0),
             repeat(or_break(prevWord(k, al, ar, true)),
                    test(same_sync(al, zl), break_loop()),
                    test(at(al, cat(wc::verb)),
                         prevWord(al, ml, mr, true),
                         spaced(mr, al),
                         put_i(found, 1),
                         put(k, al),
                         break_loop()),
                    test(no(levelLt(al, v, 0)), break_loop()),
                    action(put(k, al)))),
        test(is_eq(found, 1), put(w.found(), k), succeed()),
        // ... than they all are: the subject pronoun.
        test(alt(set(cl, w.wl()),
                 seq(at(w.wl(), subIn({wsub::be, wsub::hav})), prevWord(w.wl(), cl, cr, true)),
                 seq(at(w.wl(), subIn({wsub::be, wsub::hav})),
                     prevWord(w.wl(), al, ar, true),
                     at(al, sub(wsub::hav)),
                     prevWord(al, cl, cr, true))),
             scan_from(cl, kWord),
             pass_token(),
             scan_position(cr),
             spelled(cl, cr, t, L::all),
             prevWord(cl, ul, ur, true),
             at(ul, sub(wsub::subj)),
             spaced(ur, cl),
             prevWord(ul, al, ar, true),
             spaced(ar, ul),
             unstressedRunFrom(al),
             put(w.found(), ul),
             give(ul, s, 1),
             succeed()),
        // ... than we could have: the modal.
        test(alt(seq(at(w.wl(), subIn({wsub::hav, wsub::inf, wsub::be})),
                     prevWord(w.wl(), ml, mr, true),
                     set(cr, w.wl())),
                 seq(at(w.wl(), subIn({wsub::be, wsub::hav})),
                     prevWord(w.wl(), cl, cr, true),
                     at(cl, subIn({wsub::hav, wsub::inf})),
                     prevWord(cl, ml, mr, true),
                     set(cr, cl))),
             at(ml, sub(wsub::modal), no(contr(wk::negat))),
             spaced(mr, cr),
             prevWord(ml, al, ar, true),
             spaced(ar, ml),
             unstressedRunFrom(al),
             put(w.found(), ml),
             give(ml, s, 1),
             succeed()),
        test(at(xl, cat(wc::wh)), fail()),
        // ... than he is, than you do: the subject.
        test(alt(at(zl, sub(wsub::subj)), spelled(zl, zr, t, L::you)),
             no(begins(zl, L::wh)),
             nextWord(zr, al, ar, true),
             alt(same_sync(al, w.wl()),
                 seq(levelLt(al, v, 0),
                     nextWord(ar, ml, mr, true),
                     alt(same_sync(ml, w.wl()),
                         seq(levelLt(ml, v, 0),
                             no(at(ml, cat(wc::pro))),
                             at(w.wl(), sub(wsub::does)),
                             nextWord(mr, ul, ur, true),
                             same_sync(ul, w.wl()))))),
             opt(levelGt(xl, v, 0), give(xl, s, 0)),
             put(w.found(), zl),
             give(zl, s, 1),
             succeed()),
        action(fail()));
}
}  // namespace

// A long list: its statements are kept with the instance.
int handle_better_than(Rulix_This_Struct *self, VarStruct *phrase_right) {
    Proc p(self, {kPhrase});
    return run_shared<23, 4>(p, {phrase_right}, [](Rulix_This_Struct *proto, KeptLocals<23, 4> &f) {
        return betterThan(G(proto), f);
    });
}

int handle_is_comma(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right) {
    namespace L = et_pfin::L::handle_is_comma;
    Proc p(self, {kPhrase});
    Words w{*ruleGlobals(self)};
    Ptr pl(p, phrase_left), pr(p, phrase_right), t(p), n(p);
    Short s(p);
    return p.run(test(alt(at(w.wl(), cat(wc::aux)),
                          at(w.wl(), contr(wk::auxil), no(cat(wc::pro2))),
                          spelled(w.wl(), w.wr(), t, L::G)),
                      endsPhrase(w.wr()),
                      phraseType(pl, it::u_comma),
                      sync_at_or_right(pr, kPhrase, n, true),
                      phraseType(n, it::u_comma),
                      give(w.wl(), s, 1),
                      succeed()),
                 action(fail()));
}

namespace {
struct HandlePhrFinalModalLocals {
    KeptPtr pr, t, al, ar, x, ul;
    KeptShort s;
};
auto handlePhrFinalModalStatements(RuleGlobals &g, HandlePhrFinalModalLocals &f) {
    namespace L = et_pfin::L::handle_phr_final_modal;
    Words w{g};
    KeptPtr &pr = f.pr, &t = f.t, &al = f.al, &ar = f.ar, &x = f.x, &ul = f.ul;
    KeptShort &s = f.s;
    (void)pr;
    auto optAux = [&](std::initializer_list<int> subs) { return optAuxAfter(x, al, ar, subs); };
    return std::make_tuple(
        test(no(seq(prevWord(w.wl(), al, ar),
                    alt(seq(at(w.wl(), sub(wsub::modal), no(contr(wk::auxil))),
                            nextWord(w.wr(), al, ar, true),
                            at(al, auxNotNegated({wsub::hav})),
                            set(x, ar),
                            optAux({wsub::be, wsub::does}),
                            endsPhrase(x)),
                        seq(at(w.wl(), cat(wc::aux), subIn({wsub::modal, wsub::does})),
                            set(x, w.wr()),
                            optAux({wsub::be}),
                            endsPhrase(x))))),
             fail()),
        // of course you can, whatever you can: the modal keeps its level.
        test(inSet(w.p2l(), w.p2r(), st::of_course_words), put(w.found(), w.p2l()), succeed()),
        test(not_null(w.p2l()),
             scan_from(w.p2l(), kInp),
             opt(lit(L::w)),
             lit(L::h),
             alt(english_affix::vowel(), english_affix::glide()),
             greedy(0, english_affix::consonant()),
             lit(L::ever),
             scan_position(t),
             same_place(kInp, t, w.p2r()),
             put(w.found(), w.p2l()),
             succeed()),
        test(at(w.p1l(), alt(cat(wc::pro2), seq(cat(wc::dem), no(sub(wsub::that))))),
             put(w.found(), w.p1l()),
             give(w.wl(), s, 1),
             succeed()),
        // yes I can, I really will.
        test(alt(seq(at(w.p1l(), subIn({wsub::subj, wsub::subj_obj, wsub::one})), set(ul, w.p1l())),
                 seq(at(w.p1l(), cat(wc::adv)),
                     at(w.p2l(), subIn({wsub::subj, wsub::subj_obj, wsub::one})),
                     set(ul, w.p2l()))),
             put(w.found(), ul),
             give(w.wl(), s, 1),
             succeed()),
        test(at(w.p1l(), sub(wsub::coord)), put(w.found(), w.p1l()), give(w.wl(), s, 1), succeed()),
        action(fail()));
}
}  // namespace

int handle_phr_final_modal(Rulix_This_Struct *self, VarStruct *phrase_right) {
    Proc p(self, {kPhrase});
    return run_shared<HandlePhrFinalModalLocals>(
        p,
        [&](HandlePhrFinalModalLocals &f) {
            f.pr.enter(p, phrase_right);
            for (KeptPtr *local : {&f.t, &f.al, &f.ar, &f.x, &f.ul}) local->enter(p);
            f.s.enter(p);
        },
        [](Rulix_This_Struct *proto, HandlePhrFinalModalLocals &f) {
            return handlePhrFinalModalStatements(*ruleGlobals(proto), f);
        });
}

int handle_phr_final_infinitive(Rulix_This_Struct *self) {
    namespace L = et_pfin::L::handle_phr_final_infinitive;
    Proc p(self, {kPhrase});
    Words w{*ruleGlobals(self)};
    Ptr t(p), x(p), al(p), ar(p);
    Short s(p), v(p);
    auto optAux = [&](std::initializer_list<int> subs) { return optAuxAfter(x, al, ar, subs); };
    return p.run(
        // I have to, you have to have: have stressed, a second have reduced.
        test(at(w.wl(), auxNotNegated({wsub::hav})),
             spelled(w.n1l(), w.n1r(), t, L::I),
             set(x, w.n1r()),
             optAux({wsub::hav}),
             optAux({wsub::be}),
             endsPhrase(x),
             give(w.wl(), s, 1),
             opt(at(w.n2l(), sub(wsub::hav)), levelGt(w.n2l(), v, 0), give(w.n2l(), s, -2)),
             succeed()),
        action(fail()));
}

int handle_have_been(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right) {
    namespace L = et_pfin::L::handle_have_been;
    Proc p(self, {kPhrase});
    Words w{*ruleGlobals(self)};
    Ptr pl(p, phrase_left), pr(p, phrase_right), t(p);
    Ptr sl(p), sr(p), al(p), ar(p), kl(p), kr(p), vl(p), vr(p), bl(p), br(p), k2(p), u(p);
    Short s(p), v(p), two(p);
    // A wh word beginning with F that opens the phrase or follows a
    // conjunction or a time word.
    auto howWord = [&](VarStruct *l) {
        return seq(at(l, cat(wc::wh)),
                   scan_from(l, kInp),
                   lit(L::F),
                   atPhoneBoundary(t, u),
                   alt(beginsPhrase(l), seq(toPrev(l), alt(cat(wc::conj), sub(wsub::tim)))));
    };
    auto afterW = [&] {
        return alt(endsPhrase(w.wr()), at(w.n1l(), catIn({wc::prep, wc::conj, wc::wh})));
    };
    return p.run(
        // how nice it is, how good you have been: the wh word, not the be.
        test(at(w.wl(), auxNotNegated({wsub::be})),
             afterW(),
             prevWord(w.wl(), al, ar),
             alt(seq(at(al, cat(wc::pro), sub(wsub::modal)), set(sl, al), set(sr, ar)),
                 seq(at(al, subIn({wsub::subj, wsub::subj_obj})), set(sl, al), set(sr, ar)),
                 seq(at(al, subIn({wsub::modal, wsub::hav}), contr(wk::no)),
                     prevWord(al, sl, sr, true),
                     at(sl, subIn({wsub::subj, wsub::subj_obj})))),
             prevWord(sl, kl, kr, true),
             levelGt(kl, v, 0),
             prevWord(kl, vl, vr, true),
             alt(howWord(vl),
                 seq(prevWord(vl, bl, br, true), set(vl, bl), howWord(vl)),
                 seq(prevWord(vl, bl, br, true), prevWord(bl, vl, vr, true), howWord(vl))),
             put(w.found(), sl),
             give(vl, s, 1),
             give(w.wl(), s, 0),
             succeed()),
        // would have been, have them: be or a pronoun after have.
        test(at(w.p1l(), auxNotNegated({wsub::hav})),
             levelLt(w.p2l(), v, 0),
             at(w.wl(),
                alt(subIn({wsub::obj, wsub::subj_obj}),
                    seq(cat(wc::dem), no(sub(wsub::that))),
                    sub(wsub::be))),
             levelLt(w.wl(), v, 0),
             alt(endsPhrase(w.wr()), at(w.n1l(), cat(wc::conj))),
             put(k2, w.p2l()),
             put(w.found(), k2),
             put_i(two, 1)),
        test(is_eq(two, 1), call(handle_wh_phr_final_aux, pr), put(w.found(), k2), succeed()),
        test(is_eq(two, 1),
             put(w.found(), k2),
             at(k2, sub(wsub::modal), no(contr(wk::auxil))),
             at(w.wl(), sub(wsub::be)),
             give(w.wl(), s, 1),
             succeed()),
        test(is_eq(two, 1),
             put(w.found(), k2),
             at(k2, alt(cat(wc::wh), sub(wsub::that))),
             at(w.wl(), sub(wsub::be)),
             give(w.wl(), s, 1),
             succeed()),
        test(is_eq(two, 1),
             put(w.found(), k2),
             phraseType(pl, it::u_comma),
             at(w.wl(), sub(wsub::be)),
             succeed()),
        test(is_eq(two, 1),
             call(handle_phr_final_pronoun_be, pl, pr),
             put(w.found(), k2),
             succeed()),
        test(is_eq(two, 1), put(w.found(), k2), give(w.wl(), s, 1), succeed()),
        // I have it, we still have them: have before a final pronoun.
        test(alt(levelLe(w.p1l(), v, 0), spelled(w.p1l(), w.p1r(), t, L::J)),
             at(w.wl(), auxNotNegated({wsub::hav})),
             nextWord(w.wr(), al, ar, true),
             alt(seq(at(al, cat(wc::prep)), levelLt(al, v, 0), nextWord(ar, kl, kr, true)),
                 seq(set(kl, al), set(kr, ar))),
             at(kl, catIn({wc::pro, wc::dem})),
             endsPhrase(kr),
             put(w.found(), w.p1l()),
             give(w.wl(), s, 1),
             succeed()),
        // couldn't have.
        test(at(w.p1l(), cat(wc::aux), contr(wk::negat)),
             at(w.wl(), sub(wsub::hav)),
             endsPhrase(w.wr()),
             put(w.found(), w.p1l()),
             give(w.wl(), s, 1),
             succeed()),
        action(fail()));
}
