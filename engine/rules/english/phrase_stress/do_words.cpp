// The phrase-stress handler for the forms of do: the auxiliary stays
// unstressed; the main verb and do standing for a verb phrase (at the end
// of a clause, after a comparison, after an infinitive marker) are
// stressed.
#include <rules_english/phrase_stress.h>

#include "auxp_rules.h"

using namespace rk;
using namespace english_auxp;

namespace {
auto handleDoWordsStatements(RuleGlobals &g, AuxKept<11, 2> &f) {
    namespace L = et_auxp::L::handle_do_words;
    AuxWords w(g, f.aux);
    Levels &lv = f.lv;
    KeptPtr &pl = f.rest.ptr[0], &pr = f.rest.ptr[1], &t = f.rest.ptr[2], &x = f.rest.ptr[3],
            &y = f.rest.ptr[4], &a = f.rest.ptr[5], &b = f.rest.ptr[6], &il = f.rest.ptr[7],
            &pp = f.rest.ptr[8], &vl = f.rest.ptr[9], &vr = f.rest.ptr[10];
    KeptShort &v = f.rest.num[0], &clauseEnd = f.rest.num[1];
    auto is = [&](const Lit &l) { return exactly(w.wl, w.wr, t, l); };
    auto prevIs = [&](const Lit &l) { return readsTo(w.p1l, w.p1r, t, l); };
    // W-1 (W-2) with its separator.
    auto prevSep = [&](const Lit &l) { return readsTo(w.p1l, w.wl, t, l); };
    auto prev2Sep = [&](const Lit &l) { return readsTo(w.p2l, w.p1l, t, l); };
    auto doneAs = [&](Short &level) { return seq(give(w.wl, level), succeed()); };
    auto same = [&] { return succeed(); };
    auto beginsPhrase = [&](VarStruct *l) {
        return alt(atBoundary(l, t), same_position(l, pl, kWord));
    };
    auto endsRightAfterW = [&] { return endsAt(w.wr, pr, t); };
    // W+1 begins with it, them or that, which ends the phrase (at its
    // given end, or at a boundary).
    auto objectRead = [&] {
        return seq(not_null(w.n1l),
                   scan_from(w.n1l, kInp),
                   alt(lit(L::it), lit(L::them), lit(L::that)),
                   scan_position(y));
    };
    auto objectEnds = [&] { return seq(objectRead(), same_position(y, pr, kWord)); };
    auto objectBeforeBoundary = [&] { return seq(objectRead(), position_sync(y, kWord, kPhrase)); };
    auto pro2Ends = [&] { return seq(at(w.n1l, cat(wc::pro2)), endsAt(w.n1r, pr, t)); };
    auto phraseIs = [&](int type) { return phraseTypeAt(pl, x, type); };
    // A comma phrase that opens with a wh word, before a wh question.
    auto whLead = [&] {
        return seq(phraseIs(it::u_comma),
                   scan_from(pl, kWord),
                   opt(alt(catIn({wc::conj, wc::prep}), sub(wsub::so)), pass_token()),
                   cat(wc::wh),
                   scan_from(pr, kPhrase),
                   field_is(kPhrase, fld::inton_phr::type, it::wh_qm));
    };
    auto dhWord = [&](auto sep) {
        return alt(sep(L::do_DH1), sep(L::did), sep(L::to), sep(L::would));
    };
    return std::make_tuple(
        action(lv.init(), w.inside()),
        test(no(seq(at(w.wl, sub(wsub::does)), no(contr(wk::negat)))), fail()),
        test(at(w.n1l, subIn({wsub::so, wsub::too})), fail()),
        test(call(handle_better_than, pr), same()),
        // After an infinitive marker (to do it).
        test(alt(seq(at(w.p1l, sub(wsub::inf)), set(il, w.p1l)),
                 seq(at(w.p1l, cat(wc::aux), sub(wsub::be), no(contr(wk::negat))),
                     at(w.p2l, sub(wsub::inf)),
                     set(il, w.p2l))),
             prevWord(il, a, b, true),
             set(w.found, il),
             alt(seq(alt(endsWith(b, x, t, L::hing),
                         endsWith(b, x, t, L::lot),
                         endsWith(b, x, t, L::a_bit_more),
                         endsWith(b, x, t, L::much)),
                     same()),
                 seq(ps::levelAt(w.n1l, v), is_gt(v, 0), doneAs(lv.zero)),
                 doneAs(lv.one))),
        // The inverted auxiliary (so do I, not only do they).
        test(no(begins(w.wl, L::DB)),
             alt(seq(alt(prevIs(L::so),
                         prevIs(L::nor),
                         prevIs(L::how),
                         prevIs(L::neither),
                         prevIs(L::as),
                         prevIs(L::seldom)),
                     set(w.found, w.p1l)),
                 seq(not_null(w.p2l), readsTo(w.p2l, w.p1r, t, L::DD))),
             no(alt(objectEnds(), pro2Ends())),
             same()),
        test(no(seq(begins(w.wl, L::do_DF1), alt(lit(L::es), lit(L::ing)))),
             at(w.p1l, catIn({wc::adj, wc::adv, wc::quant})),
             at(w.p2l, sub(wsub::so)),
             set(w.found, w.p2l),
             not_null(w.n1l),
             no(alt(objectBeforeBoundary(), pro2Ends())),
             same()),
        // Do opening the phrase before what, this or it (do what you like).
        test(beginsPhrase(w.wl),
             is(L::do_DF1),
             alt(at(w.n1l, catIn({wc::wh, wc::dem})), begins(w.n1l, L::it)),
             doneAs(lv.one)),
        test(no(begins(w.wl, L::DB)), prevIs(L::DG), set(w.found, w.p1l), objectEnds(), same()),
        test(inSet(w.n1l, w.n1r, st::post_do1_words), doneAs(lv.zero)),
        test(at(w.n1l, cat(wc::not_)), same()),
        // The main verb (have you done it, what did you do there).
        action(put_null(pp)),
        test(at(w.n1l, cat(wc::prep)), put(pp, w.n1l)),
        test(alt(seq(at(w.p1l, alt(subIn({wsub::obj, wsub::subj_obj}), catIn({wc::dem, wc::pro2}))),
                     alt(at(w.p2l, cat(wc::aux), sub(wsub::hav), no(contr(wk::negat))),
                         seq(dhWord(prev2Sep), set(w.found, w.p2l))),
                     begins(w.wl, L::DB)),
                 seq(alt(prevSep(L::x27_ve),
                         prevSep(L::had),
                         prevSep(L::have),
                         prevSep(L::has),
                         prevSep(L::was),
                         prevSep(L::been)),
                     set(w.found, w.p1l),
                     begins(w.wl, L::DB)),
                 at(w.p1l, cat(wc::aux), sub(wsub::be)),
                 seq(dhWord(prevSep), set(w.found, w.p1l))),
             give(w.wl, lv.one),
             opt(not_null(pp), ps::levelAt(pp, v), is_ge(v, 0), give(pp, lv.zero)),
             opt(at(w.p1l, cat(wc::pro2)), give(w.p1l, lv.zero)),
             succeed()),
        // The end of a clause: do stands for the verb phrase.
        test(alt(endsRightAfterW(), at(w.n1l, cat(wc::conj))),
             no(phraseIs(it::wh_qm)),
             no(whLead()),
             alt(seq(at(w.p1l, cat(wc::aux), subIn({wsub::be, wsub::hav}), no(contr(wk::negat))),
                     not_null(w.p2l),
                     set(vl, w.p2l),
                     set(vr, w.p2r)),
                 seq(not_null(w.p1l), set(vl, w.p1l), set(vr, w.p1r))),
             put_i(clauseEnd, 1)),
        test(is_eq(clauseEnd, 1), at(w.p1l, sub(wsub::than)), doneAs(lv.one)),
        test(is_eq(clauseEnd, 1),
             scan_left_from_fenced(w.wl, kWord),
             many(0, 254, pass_token()),
             alt(cat(wc::noun),
                 seq(cat(wc::pro), alt(subIn({wsub::subj, wsub::subj_obj}), contr(wk::auxil))),
                 cat(wc::undef)),
             pass_token(),
             many(0, 254, pass_token()),
             cat(wc::wh),
             doneAs(lv.one)),
        test(is_eq(clauseEnd, 1), inSet(vl, vr, st::pre_finaldo1_words), doneAs(lv.one)),
        test(is_eq(clauseEnd, 1), call(handle_phr_final_modal, pr), same()),
        test(is_eq(clauseEnd, 1), doneAs(lv.zero)),
        // A wh question: do is the auxiliary (what do you want).
        test(alt(phraseIs(it::wh_qm), whLead()),
             scan_left_from_fenced(w.wl, kWord),
             many(0, 254, seq(no(catIn({wc::aux, wc::verb})), pass_token())),
             cat(wc::wh),
             no(sub(wsub::does)),
             pass_token(),
             many(0, 2, seq(no(cat(wc::wh)), pass_token())),
             scan_position(y),
             same_position(y, pl, kWord),
             no(seq(at(w.n1l, alt(subIn({wsub::subj, wsub::subj_obj}), cat(wc::dem))),
                    same_position(w.n1r, pr, kWord))),
             same()),
        // Do opening the clause before its subject (do you like it).
        test(alt(beginsPhrase(w.wl),
                 seq(not_null(w.p1l),
                     beginsPhrase(w.p1l),
                     alt(at(w.p1l, sub(wsub::coord)), prevSep(L::DK)))),
             at(w.n1l, subIn({wsub::subj, wsub::subj_obj})),
             no(seq(begins(w.n1l, L::it), scan_position(y), same_position(y, pr, kWord))),
             same()),
        // Otherwise the main verb; after a noun subject a short verb after
        // it may give its stress up.
        action(give(w.wl, lv.one)),
        test(at(w.p1l, cat(wc::noun)),
             no(endsRightAfterW()),
             no(at(w.n1l, catIn({wc::conj, wc::verb}))),
             call_ignoring(destress_short_verbs, pr)),
        action(succeed()));
}
}  // namespace

int handle_do_words(Rulix_This_Struct *self, VarStruct *phrase_left, VarStruct *phrase_right) {
    Proc p(self, {kPhrase});
    return runAuxKept<11, 2>(p, {phrase_left, phrase_right}, [](RuleGlobals &g, AuxKept<11, 2> &f) {
        return handleDoWordsStatements(g, f);
    });
}
