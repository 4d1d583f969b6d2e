// The last phrase-stress handlers of the chain for unstressed words: a
// phrase that ends in a pronoun and be (than he is, is it), an auxiliary
// governed by a wh word (where is it?, what it is), a final be (she sure
// is), not me, an object pronoun or have (give it to me, what about him?),
// a tag (isn't it?) and as is. The frames walk outward from W one word at
// a time: only a walk's first step may leave a phrase boundary.
#include <rules_english/phrase_stress.h>

#include "phrase_final_rules.h"

using namespace rk;
using namespace english_phrase_final;

namespace {

// A subject pronoun (he, you), or a demonstrative (that).
auto subjectOrDem() {
    return alt(subIn({wsub::subj, wsub::subj_obj}), cat(wc::dem));
}
auto objectOrDem() {
    return alt(subIn({wsub::obj, wsub::subj_obj}), cat(wc::dem));
}

// xl := X, the word before W, passing first over an optional have (tried
// absent first); xr its right end, hr the left end of the word after X.
auto beforeOptionalHave(Words &w, VarStruct *xl, VarStruct *xr, VarStruct *hr, VarStruct *hl,
                        VarStruct *hrr) {
    return alt(seq(prevWord(w.wl(), xl, xr), set(hr, w.wl())),
               seq(prevWord(w.wl(), hl, hrr),
                   at(hl, auxNotNegated({wsub::hav})),
                   prevWord(hl, xl, xr, true),
                   set(hr, hl)));
}

}  // namespace

int handle_tag_questions(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right) {
    namespace L = et_pfin::L::handle_tag_questions;
    Proc p(self, {kPhrase});
    Words w{*ruleGlobals(self)};
    Ptr pl(p, phrase_left), pr(p, phrase_right), al(p), ar(p), x(p), t(p);
    Short s(p);
    (void)pl;
    (void)pr;
    // isn't it?, can you?: the auxiliary of a two-word tag. A negated
    // contraction the closed-class dictionary does not hold (ain't)
    // reaches the rules without a category: its n't makes it the auxiliary.
    return p.run(test(alt(at(w.wl(), cat(wc::aux), no(contr(wk::auxil))),
                          seq(at(w.wl(), cat(wc::undef)), endsWith(w.wr(), x, t, L::N))),
                      beginsPhrase(w.wl()),
                      nextWord(w.wr(), al, ar, true),
                      at(al, alt(sub(wsub::subj), sub(wsub::subj_obj), cat(wc::there))),
                      endsPhrase(ar),
                      give(w.wl(), s, 1),
                      succeed()),
                 action(fail()));
}

int handle_phr_final_pronoun_be(Rulix_This_Struct *self, VarStruct *phrase_left,
                                VarStruct *phrase_right) {
    namespace L = et_pfin::L::handle_phr_final_pronoun_be;
    Proc p(self, {kPhrase});
    Words w{*ruleGlobals(self)};
    Ptr pl(p, phrase_left), pr(p, phrase_right), n(p), t(p);
    Ptr fl(p), fr(p), xl(p), xr(p), hr(p), hl(p), hrr(p), at_p(p), pronounRight(p), al(p), ar(p);
    Short s(p), v(p), frame(p), stop(p);
    auto frameA = [&] {
        return seq(at(w.wl(), auxNotNegated({wsub::be})),
                   endsPhrase(w.wr()),
                   beforeOptionalHave(w, xl, xr, hr, hl, hrr),
                   spaced(xr, hr),
                   at(xl,
                      alt(sub(wsub::subj),
                          sub(wsub::subj_obj),
                          cat(wc::dem),
                          seq(cat(wc::pro), sub(wsub::be)))),
                   levelLt(xl, v, 0),
                   prevWord(xl, fl, fr, true),
                   spaced(fr, xl),
                   at(fl,
                      alt(seq(sub(wsub::hav), contr(wk::no)),
                          seq(contr(wk::negat), subIn({wsub::hav, wsub::modal})),
                          sub(wsub::than),
                          sub(wsub::as))),
                   set(at_p, xl),
                   set(pronounRight, xr));
    };
    auto frameB = [&] {
        return seq(at(w.wl(), subjectOrDem()),
                   levelLt(w.wl(), v, 0),
                   endsPhrase(w.wr()),
                   prevWord(w.wl(), fl, fr),
                   spaced(fr, w.wl()),
                   at(fl, cat(wc::aux), subIn({wsub::be, wsub::modal}), contr(wk::no)),
                   set(at_p, w.wl()),
                   set(pronounRight, w.wr()));
    };
    auto twoWords = [&](const Lit &a, const Lit &b) {
        return seq(scan_from(fl, kInp),
                   lit(a),
                   lit(b),
                   scan_position(t),
                   same_place(kInp, t, pronounRight));
    };
    // The phrase begins with a wh word, optionally after one conjunction,
    // preposition or so.
    auto whOpened = [&] {
        return seq(scan_from(pl, kWord),
                   opt(alt(catIn({wc::conj, wc::prep}), sub(wsub::so)), pass_token()),
                   cat(wc::wh));
    };
    return p.run(
        // N: the start of the next phrase, when a stretch of no phrase lies
        // between.
        action(put_null(n)),
        test(sync_at_or_right(pr, kPhrase, t, true), no(same_sync(t, pr)), put(n, t)),
        test(frameA(), put_i(frame, 1)),
        test(is_eq(frame, 0), frameB(), put_i(frame, 2)),
        test(is_eq(frame, 0), fail()),
        action(put(w.found(), fl)),
        // have you been, haven't you been: no change.
        test(is_eq(stop, 0),
             alt(spelled(fl, fr, t, L::have),
                 seq(scan_from(fl, kInp),
                     lit(L::have),
                     lit(L::n_x27_t),
                     scan_position(t),
                     same_place(kInp, t, fr))),
             put_i(stop, 1)),
        // than it is, as it is: the final be; as he is: the be.
        test(is_eq(stop, 0),
             alt(twoWords(L::than, L::it),
                 twoWords(L::as, L::it),
                 seq(at(fl, sub(wsub::as)),
                     nextWord(fr, al, ar, true),
                     at(al, subIn({wsub::subj, wsub::subj_obj})))),
             give(w.wl(), s, 1),
             put_i(stop, 1)),
        // than he is, is that: the pronoun.
        test(is_eq(stop, 0),
             alt(at(fl, sub(wsub::than)), at(at_p, alt(sub(wsub::that), cat(wc::dem)))),
             give(at_p, s, 1),
             put_i(stop, 1)),
        // and so is he: the pronoun, but not in a question, nor in a comma
        // phrase opened by a wh word before a wh question.
        test(
            is_eq(stop, 0),
            at(fl, cat(wc::aux), sub(wsub::be)),
            nextWord(fr, al, ar, true),
            at(al, catIn({wc::pro, wc::dem})),
            no(alt(
                phraseType(pl, it::u_qm), phraseType(pl, it::u_qm_qm), phraseType(pl, it::wh_qm))),
            no(seq(phraseType(pl, it::u_comma), whOpened(), not_null(n), phraseType(n, it::wh_qm))),
            give(at_p, s, 1),
            put_i(stop, 1)),
        test(is_eq(stop, 0), call(handle_wh_phr_final_aux, pr), succeed()),
        test(is_eq(stop, 0),
             no(seq(toPrev(fl), read_field(kWord, fld::word::stress_level, v), is_ge(v, 1))),
             give(fl, s, 1)),
        // A wh word F that stays unstressed leaves the walk after it.
        test(at(fl, cat(wc::wh)),
             levelLt(fl, v, 0),
             nextWord(fr, al, ar, true),
             spaced(fr, al),
             put(w.found(), al)),
        action(succeed()));
}

namespace {
struct HandleWhPhrFinalAuxLocals {
    KeptPtr pr, t, x, c, al, ar, bl, br, dl, dr, el, er, vl, vr;
    KeptShort s, v, frame, done;
};
auto handleWhPhrFinalAuxStatements(RuleGlobals &g, HandleWhPhrFinalAuxLocals &f) {
    namespace L = et_pfin::L::handle_wh_phr_final_aux;
    Words w{g};
    KeptPtr &pr = f.pr, &t = f.t, &x = f.x, &c = f.c, &al = f.al, &ar = f.ar, &bl = f.bl,
            &br = f.br, &dl = f.dl, &dr = f.dr, &el = f.el, &er = f.er, &vl = f.vl, &vr = f.vr;
    KeptShort &s = f.s, &v = f.v, &frame = f.frame, &done = f.done;
    // c moves left over the word before it when that word passes the
    // tests and is spaced from c.
    auto stepOver = [&](auto... tests) {
        return seq(prevWord(c, dl, dr, true), at(dl, tests...), spaced(dr, c), set(c, dl));
    };
    auto skippable = [&] {
        return seq(prevWord(c, dl, dr, true),
                   alt(levelLt(dl, v, 0), at(dl, sub(wsub::modal))),
                   no(at(dl, contr(wk::negat), subIn({wsub::hav, wsub::modal}))),
                   spaced(dr, c),
                   set(c, dl));
    };
    auto leftOfA = [&] {
        return seq(set(c, al), opt(stepOver(cat(wc::adv))), many(0, 254, skippable()));
    };
    auto afterW = [&] { return alt(endsPhrase(w.wr()), at(w.n1l(), cat(wc::conj))); };
    auto aux = [&] { return seq(cat(wc::aux), no(contr(wk::auxil))); };
    // A subject pronoun or there.
    auto pronoun = [&](VarStruct *l) {
        return at(l, alt(subIn({wsub::subj, wsub::subj_obj}), cat(wc::there)));
    };
    auto textEnds = [&](VarStruct *at_, const Lit &l) { return endsWith(at_, x, t, l); };
    return std::make_tuple(
        // where is it?, who are you?: W after the auxiliary.
        test(levelLt(w.wl(), v, 0),
             afterW(),
             set(c, w.wl()),
             opt(prevWord(w.wl(), bl, br), at(bl, cat(wc::adv)), set(c, bl)),
             prevWord(c, al, ar, true),
             spaced(ar, c),
             at(al, aux()),
             leftOfA(),
             prevWord(c, vl, vr, true),
             spaced(vr, c),
             at(vl, cat(wc::wh)),
             put(w.found(), c),
             put_i(frame, 1)),
        // what it is, how much it was: the auxiliary of an embedded clause.
        test(is_eq(frame, 0),
             afterW(),
             alt(seq(at(w.wl(), aux()), set(al, w.wl()), set(ar, w.wr())),
                 seq(set(c, w.wl()),
                     many(1,
                          254,
                          seq(prevWord(c, dl, dr, true),
                              alt(levelLt(dl, v, 0), at(dl, cat(wc::adv))),
                              spaced(dr, c),
                              set(c, dl))),
                     prevWord(c, al, ar, true),
                     spaced(ar, c),
                     at(al, aux()))),
             leftOfA(),
             prevWord(c, bl, br, true),
             spaced(br, c),
             prevWord(bl, vl, vr, true),
             at(vl, cat(wc::wh)),
             scan_from(vl, kInp),
             alt(seq(lit(L::how), alt(lit(L::much), lit(L::many))), lit(L::which_one)),
             scan_position(t),
             same_place(kInp, t, br),
             put(w.found(), c),
             put_i(frame, 2)),
        test(is_gt(frame, 0),
             textEnds(w.wr(), L::you),
             phraseTypeBefore(pr, it::wh_qm),
             give(w.wl(), s, 1),
             put_i(done, 1)),
        test(is_gt(frame, 0),
             is_eq(done, 0),
             alt(set(c, al), seq(prevWord(al, dl, dr, true), at(dl, sub(wsub::hav)), set(c, dl))),
             alt(seq(prevWord(c, el, er, true),
                     spaced(er, c),
                     spelled(el, er, t, L::will),
                     prevWord(el, dl, dr, true),
                     spaced(dr, el),
                     pronoun(dl),
                     textEnds(dl, L::what)),
                 seq(prevWord(c, dl, dr, true),
                     pronoun(dl),
                     prevWord(dl, el, er, true),
                     spaced(er, dl),
                     spelled(el, er, t, L::will),
                     textEnds(el, L::what))),
             give(el, s, 1),
             put_i(done, 1)),
        test(is_gt(frame, 0), is_eq(done, 0), give(al, s, 1)),
        test(is_eq(frame, 2), at(bl, sub(wsub::one)), give(bl, s, 1)),
        test(is_gt(frame, 0), succeed()),
        // the things to be, all of them have.
        test(at(w.p1l(), sub(wsub::inf)),
             alt(at(w.p2l(), sub(wsub::quantif)), at(w.p2l(), cat(wc::noun))),
             at(w.wl(), subIn({wsub::be, wsub::hav})),
             afterW(),
             put(w.found(), w.p1l()),
             give(w.wl(), s, 1),
             succeed()),
        test(at(w.p1l(), subIn({wsub::subj, wsub::subj_obj})),
             alt(at(w.p2l(), cat(wc::quant)), at(w.p2l(), sub(wsub::quantif))),
             at(w.wl(), subIn({wsub::be, wsub::hav})),
             afterW(),
             put(w.found(), w.p1l()),
             give(w.wl(), s, 1),
             succeed()),
        action(fail()));
}
}  // namespace

int handle_wh_phr_final_aux(Rulix_This_Struct *self, VarStruct *phrase_right) {
    Proc p(self, {kPhrase});
    return run_shared<HandleWhPhrFinalAuxLocals>(
        p,
        [&](HandleWhPhrFinalAuxLocals &f) {
            f.pr.enter(p, phrase_right);
            for (KeptPtr *local : {&f.t,
                                   &f.x,
                                   &f.c,
                                   &f.al,
                                   &f.ar,
                                   &f.bl,
                                   &f.br,
                                   &f.dl,
                                   &f.dr,
                                   &f.el,
                                   &f.er,
                                   &f.vl,
                                   &f.vr})
                local->enter(p);
            for (KeptShort *local : {&f.s, &f.v, &f.frame, &f.done}) local->enter(p);
        },
        [](Rulix_This_Struct *proto, HandleWhPhrFinalAuxLocals &f) {
            return handleWhPhrFinalAuxStatements(*ruleGlobals(proto), f);
        });
}

int handle_phr_final_be(Rulix_This_Struct *self) {
    namespace L = et_pfin::L::handle_phr_final_be;
    Proc p(self, {kPhrase});
    Words w{*ruleGlobals(self)};
    Ptr t(p), xl(p), xr(p), hr(p), hl(p), hrr(p), yl(p), yr(p), zl(p), zr(p), vl(p), vr(p);
    Ptr ml(p), mr(p);
    Short s(p), v(p);
    auto isBe = [&] { return seq(at(w.wl(), auxNotNegated({wsub::be})), endsPhrase(w.wr())); };
    auto x = [&] {
        return seq(beforeOptionalHave(w, xl, xr, hr, hl, hrr), at(xl, subjectOrDem()));
    };
    // Z: the word before X, or one or two words further left.
    auto z = [&] {
        return seq(prevWord(xl, zl, zr, true),
                   alt(seq(),
                       seq(prevWord(zl, yl, yr, true), set(zl, yl)),
                       seq(prevWord(zl, yl, yr, true), prevWord(yl, zl, zr, true))));
    };
    auto subject = [&](VarStruct *l) { return at(l, subIn({wsub::subj, wsub::subj_obj})); };
    return p.run(
        // let it be, so be it.
        test(spelled(w.wl(), w.wr(), t, L::be),
             endsPhrase(w.wr()),
             no(at(w.p1l(), cat(wc::aux), sub(wsub::be))),
             give(w.wl(), s, 1),
             succeed()),
        // it must be, that could have been.
        test(isBe(),
             x(),
             prevWord(xl, yl, yr, true),
             at(yl, sub(wsub::modal), contr(wk::no)),
             put(w.found(), yl),
             give(w.wl(), s, 1),
             succeed()),
        // how nice it is: the be keeps its level.
        test(isBe(),
             x(),
             z(),
             levelGe(zl, v, 0),
             prevWord(zl, vl, vr, true),
             english_affix::reads(vl, zl, t, L::how),
             put(w.found(), vl),
             succeed()),
        // as happy as he is.
        test(isBe(),
             x(),
             prevWord(xl, yl, yr, true),
             at(yl, cat(wc::adj)),
             put(w.found(), yl),
             succeed()),
        // I am, she sure is.
        test(isBe(),
             alt(seq(prevWord(w.wl(), xl, xr), spaced(xr, w.wl()), subject(xl)),
                 seq(prevWord(w.wl(), ml, mr),
                     spaced(mr, w.wl()),
                     alt(at(ml, cat(wc::adv)), spelled(ml, mr, t, L::sure)),
                     prevWord(ml, xl, xr, true),
                     spaced(xr, ml),
                     subject(xl))),
             put(w.found(), xl),
             give(w.wl(), s, 1),
             succeed()),
        // A reduced final be is said in full; later handlers may still
        // change it.
        test(at(w.wl(), cat(wc::aux), sub(wsub::be)),
             levelEq(w.wl(), v, -2),
             endsPhrase(w.wr()),
             give(w.wl(), s, -1),
             fail()),
        action(fail()));
}

int handle_not_me(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    Words w{*ruleGlobals(self)};
    Short s(p);
    return p.run(test(at(w.p1l(), cat(wc::not_)),
                      alt(at(w.wl(), cat(wc::pro)), at(w.wl(), cat(wc::dem))),
                      endsPhrase(w.wr()),
                      put(w.found(), w.p1l()),
                      give(w.wl(), s, 1),
                      succeed()),
                 action(fail()));
}

namespace {
struct HandlePhrFinalPronounLocals {
    KeptPtr pl, t, q, al, ar, bl, br, p4l, p4r;
    KeptShort s, v;
};
auto handlePhrFinalPronounStatements(RuleGlobals &g, HandlePhrFinalPronounLocals &f) {
    namespace L = et_pfin::L::handle_phr_final_pronoun;
    // it: the pronoun the rhythm rule for a final preposition names H1.
    namespace H = et_pstr::L::phr_final_str_situation;
    Words w{g};
    KeptPtr &pl = f.pl, &t = f.t, &q = f.q, &al = f.al, &bl = f.bl, &br = f.br, &p4l = f.p4l,
            &p4r = f.p4r;
    KeptShort &s = f.s, &v = f.v;
    auto isH1 = [&](VarStruct *l, VarStruct *r) { return spelled(l, r, t, H::it); };
    return std::make_tuple(
        // what about him?, how about that?, what about it?
        test(not_null(w.p2l()),
             scan_from(w.p2l(), kInp),
             alt(lit(L::what), lit(L::how)),
             lit(L::empty),
             scan_position(q),
             lit(L::about),
             scan_position(t),
             same_place(kInp, t, w.p1r()),
             set(w.found(), q),
             at(w.wl(), alt(sub(wsub::obj), sub(wsub::subj_obj), cat(wc::dem))),
             endsPhrase(w.wr()),
             alt(seq(alt(isH1(w.wl(), w.wr()),
                         seq(at(w.wl(), sub(wsub::that)),
                             begins(w.p2l(), L::how),
                             no(phraseType(pl, it::wh_qm)))),
                     give(w.p1l(), s, 1)),
                 give(w.wl(), s, 1)),
             succeed()),
        // give it to me: the object after to.
        test(alt(at(w.wl(), sub(wsub::obj)),
                 at(w.wl(), cat(wc::dem)),
                 spelled(w.wl(), w.wr(), t, L::you_J1)),
             not_null(w.p1l()),
             english_affix::reads(w.p1l(), w.wl(), t, L::to),
             levelLt(w.p2l(), v, 1),
             set(w.found(), w.p2l()),
             endsPhrase(w.wr()),
             no(isH1(w.wl(), w.wr())),
             give(w.wl(), s, 1),
             opt(at(w.p3l(), sub(wsub::does)),
                 alt(isH1(w.p2l(), w.p2r()),
                     seq(scan_from(w.p2l(), kInp),
                         lit(L::some),
                         alt(lit(L::one), lit(L::body)),
                         scan_position(t),
                         same_place(kInp, t, w.p2r())),
                     spelled(w.p2l(), w.p2r(), t, L::that)),
                 put(w.found(), w.p3l()),
                 give(w.p3l(), s, 1)),
             succeed()),
        // ... than I, I think he: a subject pronoun that ends its phrase or
        // comes before that or a wh word, in a statement.
        test(at(w.wl(), sub(wsub::subj)),
             set(al, w.wr()),
             opt(nextWord(w.wr(), bl, br, true), at(bl, cat(wc::there)), set(al, br)),
             alt(endsPhrase(al),
                 seq(nextWord(al, bl, br, true), at(bl, alt(sub(wsub::that), cat(wc::wh))))),
             alt(seq(alt(phraseType(pl, it::u_dot), phraseType(pl, it::u_comma)),
                     give(w.wl(), s, 1),
                     succeed()),
                 fail())),
        // this and that, you and me.
        test(at(w.p1l(), sub(wsub::coord)),
             begins(w.p1l(), L::and_),
             alt(seq(alt(at(w.wl(), cat(wc::dem)), spelled(w.wl(), w.wr(), t, L::you_L2)),
                     endsPhrase(w.wr())),
                 seq(at(w.wl(), sub(wsub::obj)),
                     no(seq(toNext(w.wr()), catIn({wc::noun, wc::adj})))),
                 seq(at(w.wl(), sub(wsub::obj)),
                     not_null(w.n2l()),
                     inSet(w.n1l(), w.n1r(), st::time_adverbials))),
             give(w.wl(), s, 1),
             succeed()),
        // for me, with them, of it.
        test(at(w.p1l(), cat(wc::prep)),
             levelLt(w.p1l(), v, 1),
             alt(seq(at(w.p2l(), cat(wc::pro)), set(al, w.p3l())), set(al, w.p2l())),
             alt(at(al, alt(cat(wc::conj), sub(wsub::than))),
                 seq(levelLt(al, v, 1), no(at(al, cat(wc::pro))))),
             at(w.wl(), objectOrDem()),
             endsPhrase(w.wr()),
             no(at(w.p2l(), catIn({wc::prep, wc::aux}))),
             alt(seq(at(w.p2l(), catIn({wc::pro, wc::dem, wc::pro2})), succeed()),
                 seq(at(w.p2l(), sub(wsub::coord)),
                     alt(at(w.p3l(), cat(wc::prep)),
                         seq(at(w.p3l(), cat(wc::pro)),
                             prevWord(w.p3l(), p4l, p4r, true),
                             at(p4l, cat(wc::prep)),
                             call(same_inp, w.wl(), w.wr(), w.p3l(), w.p3r()))),
                     give(w.p1l(), s, 1),
                     succeed()),
                 seq(at(w.p1l(), sub(wsub::of)),
                     at(w.p2l(), sub(wsub::some)),
                     give(w.p2l(), s, 1),
                     succeed()),
                 seq(begins(w.wl(), H::it), give(w.p1l(), s, 1), succeed()),
                 seq(give(w.wl(), s, 1), succeed()))),
        // I have them: have before a final pronoun.
        test(at(w.wl(), sub(wsub::hav)),
             alt(levelLt(w.p1l(), v, 0), at(w.p1l(), cat(wc::verb), contr(wk::auxil))),
             at(w.n1l(), objectOrDem()),
             endsPhrase(w.n1r()),
             give(w.wl(), s, 1),
             succeed()),
        action(fail()));
}
}  // namespace

int handle_phr_final_pronoun(Rulix_This_Struct *self, VarStruct *phrase_left) {
    Proc p(self, {kPhrase});
    return run_shared<HandlePhrFinalPronounLocals>(
        p,
        [&](HandlePhrFinalPronounLocals &f) {
            f.pl.enter(p, phrase_left);
            for (KeptPtr *local : {&f.t, &f.q, &f.al, &f.ar, &f.bl, &f.br, &f.p4l, &f.p4r})
                local->enter(p);
            f.s.enter(p);
            f.v.enter(p);
        },
        [](Rulix_This_Struct *proto, HandlePhrFinalPronounLocals &f) {
            return handlePhrFinalPronounStatements(*ruleGlobals(proto), f);
        });
}

int handle_as_is(Rulix_This_Struct *self) {
    namespace L = et_pfin::L::handle_as_is;
    Proc p(self, {kPhrase});
    Words w{*ruleGlobals(self)};
    Ptr t(p), x(p);
    Short s(p);
    return p.run(test(not_null(w.p1l()),
                      endsWith(w.wr(), x, t, L::as_is),
                      same_position(x, w.p1l(), kInp),
                      endsPhrase(w.wr()),
                      put(w.found(), w.p1l()),
                      give(w.p1l(), s, 0),
                      give(w.wl(), s, 1),
                      succeed()),
                 action(fail()));
}
