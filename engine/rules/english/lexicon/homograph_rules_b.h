// The rule lists of homograph roots read by their own letters and
// neighbours, beside the ones homographs.cpp keeps: each list returns the
// element that chooses and inserts a reading, first rule first. Private to
// homographs.cpp.
#ifndef ENGLISH_LEXICON_HOMOGRAPH_RULES_B_H
#define ENGLISH_LEXICON_HOMOGRAPH_RULES_B_H

#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>

#include "../shared/word_class_rules.h"
#include "english_literals.h"

namespace homograph_rules_b {

using namespace english_word_classes;

// What a list works on: the root rl..rr in its word wl..wr, the
// neighbours' syncs it computes (next nl..nr, previous pl..pr, the one
// before ql..qr) and a spare position t.
struct Place {
    RuleGlobals &g;
    VarStruct *rl, *rr, *wl, *wr;
    VarStruct *nl, *nr, *pl, *pr, *ql, *qr, *t;
    // The word before (pl .. pr) and after (nl .. nr), computed from W.
    auto prev() const { return prevWord(wl, pl, pr, true); }
    auto next() const { return nextWord(wr, nl, nr, true); }
    // The word after W begins with the literal.
    auto nextBegins(const rk::Lit &l) const {
        return rk::seq(next(), rk::scan_from(nl, kInp), rk::lit(l));
    }
};

// use: the verb's z (A) against the noun's s (B). A past form keeps z
// (used, unused, is used to make) but for the habit's s before to (used
// to); -ing and -r keep z (using, user, users), -less, -fulness (a noun),
// -ful the noun's s (useless, usefulness, useful); a plural noun s (the
// uses). Before a
// determiner the verb (use the); opening its phrase, the noun before a
// boundary, an auxiliary, a verb or of (use of force), else the command's
// verb (use it); after a preposition, or a demonstrative or quantifier that
// follows one, the noun (in use, for this use); then the class test, the
// verb by default.
// The word is a noun; with the word classes' passes off a noun-verb word
// after a determiner is still undecided, and the determiner makes it the
// noun (the use, the desert).
inline auto nounHere(const Place &c, std::initializer_list<int> nouns) {
    using namespace rk;
    return alt(seq(scan_from(c.wl, kWord), catIn(nouns)),
               seq(scan_from(c.wl, kWord), cat(wc::noun_verb), toPrev(c.wl, true), cat(wc::det)));
}

template <class Reading, class Readings>
auto useRules(const Place &c, Reading reading, const Readings &verb, const Readings &noun) {
    namespace C = english::L::homog_roots;
    using namespace rk;
    auto is = [&](VarStruct *pos) { return equal(&c.g.homog_pos, pos); };
    auto own = [&](auto test) { return seq(scan_from(c.wl, kWord), test); };
    auto verbMark = [&] { return markOn(c.wl, c.wr, fld::word::category, wc::verb); };
    auto nounMark = [&] { return markOn(c.wl, c.wr, fld::word::category, wc::noun); };
    auto whole = [&] { return seq(same_place(kInp, c.rl, c.wl), same_place(kInp, c.rr, c.wr)); };
    // The letters right after the root.
    auto after = [&](const Lit &l) { return seq(scan_from(c.rr, kInp), lit(l)); };
    // A be word, with only adverbs and negations after it, before the word.
    auto beBefore = [&] {
        return seq(toPrev(c.wl, true),
                   greedy(0, seq(catIn({wc::adv, wc::not_}), pass_token())),
                   sub(wsub::be));
    };
    auto pastForm =
        alt(seq(no(same_place(kInp, c.rl, c.wl)), reading(verb)),
            seq(beBefore(), c.next(), scan_from(c.nl, kWord), sub(wsub::inf), reading(verb)),
            seq(c.next(), exactly(c.nl, c.nr, c.t, C::use_to), reading(noun)),
            reading(verb));
    // A phrase boundary, an auxiliary, a verb or of after the word.
    auto endsOrLinks = alt(atBoundary(c.wr, c.t),
                           seq(toNext(c.wr, true), alt(catIn({wc::aux, wc::verb}), sub(wsub::of))));
    auto prepNot = [&](std::initializer_list<int> subs) {
        return seq(cat(wc::prep), no(subIn(subs)));
    };
    return alt(
        seq(own(sub(wsub::ed)), pastForm),
        seq(own(sub(wsub::ing)), reading(verb)),
        seq(scan_from(c.rr, kInp),
            opt(lit(C::plural_s)),
            scan_position(c.t),
            same_place(kInp, c.t, c.wr),
            nounHere(c, {wc::noun, wc::adj, wc::noun_adj}),
            reading(noun)),
        seq(after(C::use_er),
            alt(seq(scan_position(c.t), position_sync(c.t, kInp, kMorph)),
                seq(opt(lit(C::plural_s)), scan_position(c.t), same_place(kInp, c.t, c.wr))),
            reading(verb)),
        seq(alt(after(C::use_less), seq(after(C::use_fulness), nounMark()), after(C::use_ful)),
            reading(noun)),
        seq(c.next(),
            scan_from(c.nl, kWord),
            cat(wc::det),
            no(subIn({wsub::foreign, wsub::poss})),
            reading(verb),
            verbMark()),
        seq(whole(),
            atBoundary(c.wl, c.t),
            alt(seq(endsOrLinks, reading(noun), nounMark()), seq(reading(verb), verbMark()))),
        seq(alt(seq(c.prev(),
                    scan_from(c.pl, kWord),
                    alt(seq(cat(wc::dem), contr(wk::no)), cat(wc::quant)),
                    toPrev(c.pl, true),
                    prepNot({wsub::lik, wsub::foreign})),
                seq(toPrev(c.wl, true), prepNot({wsub::lik, wsub::foreign, wsub::inf}))),
            reading(noun),
            nounMark()),
        seq(call_ignoring(test_noun_verb, c.rl, c.rr),
            is(&c.g.pos_noun),
            reading(noun),
            nounMark()),
        reading(verb));
}

// desert: the dry land's d E z R t (A) against the leaving's, and the
// deserved's, d I z R t (B). A noun closing its phrase straight after a
// preposition (lost in deserts.) is the land; a noun before a preposition or a
// noun phrase the deserved (deserts of, deserts the); a noun not after a
// preposition opening its phrase the land (the desert is here); the rest B.
template <class Reading, class Readings>
auto desertRules(const Place &c, Reading reading, const Readings &land, const Readings &deserved) {
    using namespace rk;
    auto own = [&](auto test) { return seq(scan_from(c.wl, kWord), test); };
    auto prepBefore = [&](VarStruct *at) { return seq(toPrev(at, true), cat(wc::prep)); };
    // A noun before the word that closed its phrase would stand past the
    // phrase boundary, where this procedure's scans stop: the noun is the
    // word itself.
    auto closesPhrase = seq(own(cat(wc::noun)), atBoundary(c.wr, c.t), prepBefore(c.wl));
    // A preposition that opens the word's phrase, right before it.
    auto phraseInitialPrep = seq(prevWord(c.wl, c.pl, c.pr, true),
                                 scan_from(c.pl, kWord),
                                 cat(wc::prep),
                                 atBoundary(c.pl, c.t));
    return alt(seq(closesPhrase, reading(land)),
               // The root with the next word in noun_compounds2: the span's right
               // end is a position nothing sets, so the look-up has no span and
               // this rule never holds. Kept in its place; reading desert rose as
               // a compound would need the span to end at the next word's end.
               seq(nextWord(c.wr, c.nl, c.nr, true), backtrack()),
               seq(nounHere(c, {wc::noun}),
                   alt(seq(toNext(c.wr, true), cat(wc::prep)), call(begins_noun_phrase, c.rr)),
                   reading(deserved)),
               seq(nounHere(c, {wc::noun}), no(phraseInitialPrep), reading(land)),
               reading(deserved));
}

}  // namespace homograph_rules_b

#endif
