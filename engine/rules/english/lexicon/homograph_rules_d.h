// The rule lists of read and wound: a root's tense or its injury's reading
// by the words around it, first rule that holds deciding. Private to
// homographs.cpp.
#ifndef ENGLISH_LEXICON_HOMOGRAPH_RULES_D_H
#define ENGLISH_LEXICON_HOMOGRAPH_RULES_D_H

#include <rules_english/lexicon.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_text.h>

#include "homograph_rules_b.h"

namespace homograph_rules_d {

using homograph_rules_b::Place;
using namespace english_word_classes;

// An auxiliary the scan stands on that is not in past_tense_auxiliaries:
// first and second take the syncs the scan meets before and after it (the
// right one first on a leftward scan), l .. r being the same two in order.
inline auto auxNotPast(VarStruct *first, VarStruct *second, VarStruct *l, VarStruct *r) {
    using namespace rk;
    return seq(cat(wc::aux),
               scan_position(first),
               pass_token(),
               scan_position(second),
               no(member(l, r, st::past_tense_auxiliaries)));
}

// read: the present's r i d (A) against the past's r E d (B). The present
// inside a longer word (reading, reader), as a noun (a good read), after
// an infinitive marker, a modal or do (to read, can you read, does he
// read), let's, please, always, often or a negation (don't read), an
// object (let me read, let you read), a capital (Read it.); the past after
// has, was and their contractions (has read, was read) but for had better;
// opening its phrase after a past form, or beside and where the verb on
// the other side is past (sat and read), or before a habit (I read every
// day). Otherwise the past (I read it).
// An undecided word becomes a verb.
template <class Reading, class Readings>
auto readRules(const Place &c, Reading reading, const Readings &present, const Readings &past) {
    namespace C = english::L::homog_roots;
    using namespace rk;
    auto own = [&](auto test) { return seq(scan_from(c.wl, kWord), test); };
    auto onPrev = [&](auto test) { return seq(c.prev(), scan_from(c.pl, kWord), test); };
    auto prevReads = [&](const Lit &l) { return seq(c.prev(), exactly(c.pl, c.pr, c.t, l)); };
    // Back from the word past not and adverbs, then at most one subject.
    auto pastSubject = [&](std::initializer_list<int> subjects) {
        return seq(
            toPrev(c.wl, true),
            skipAdvNot(),
            opt(seq(alt(subIn(subjects), catIn({wc::undef, wc::noun, wc::not_})), pass_token())));
    };
    auto modalBefore = alt(
        seq(pastSubject({wsub::subj, wsub::subj_obj, wsub::one}),
            alt(sub(wsub::inf), seq(subIn({wsub::does, wsub::modal}), no(contr(wk::auxil))))),
        seq(c.prev(),
            alt(seq(endsWith(c.pr, c.ql, c.t, C::plural_s), endsWith(c.ql, c.qr, c.t, C::read_let)),
                endsWith(c.pr, c.qr, c.t, C::read_let))));
    auto perfectOrPassive = alt(
        onPrev(alt(
            seq(cat(wc::aux), subIn({wsub::hav, wsub::be})), contr(wk::auxil), contr(wk::contr))),
        seq(toPrev(c.wl, true),
            skipAdvNot(),
            opt(seq(subIn({wsub::subj, wsub::subj_obj, wsub::one}), pass_token())),
            cat(wc::aux),
            subIn({wsub::be, wsub::hav})));
    // had better: better right before, a have word before it after a modal,
    // a noun or a subject.
    auto hadBetter = seq(c.prev(),
                         scan_from(c.pl, kInp),
                         lit(C::read_bet),
                         prevWord(c.pl, c.ql, c.qr, true),
                         scan_from(c.ql, kWord),
                         sub(wsub::hav),
                         toPrev(c.ql, true),
                         alt(sub(wsub::modal), cat(wc::noun), subIn({wsub::subj, wsub::subj_obj})));
    // Back over words that are no verb: a past form, or a past auxiliary.
    auto pastBefore = seq(toPrev(c.wl),
                          greedy(0, seq(no(catIn({wc::verb, wc::aux})), pass_token())),
                          alt(seq(cat(wc::verb), sub(wsub::ed)),
                              seq(cat(wc::aux),
                                  scan_position(c.qr),
                                  pass_token(),
                                  scan_position(c.ql),
                                  member(c.ql, c.qr, st::past_tense_auxiliaries))));
    auto noVerbTo = [&](auto toward) {
        return seq(
            toward,
            greedy(0, seq(no(catIn({wc::verb, wc::aux})), no(sub(wsub::coord)), pass_token())),
            sub(wsub::coord),
            pass_token(),
            greedy(0, seq(no(catIn({wc::verb, wc::aux})), pass_token())));
    };
    auto presentVerb = seq(cat(wc::verb), sub(wsub::non));
    return seq(
        alt(seq(no(same_place(kInp, c.rr, c.wr)), reading(present)),
            seq(own(cat(wc::noun)), reading(present)),
            seq(modalBefore, reading(present)),
            seq(alt(prevReads(C::read_please),
                    prevReads(C::read_always),
                    prevReads(C::read_often),
                    seq(c.prev(), endsWith(c.pr, c.ql, c.t, C::read_nt))),
                reading(present)),
            seq(perfectOrPassive, alt(seq(hadBetter, reading(present)), reading(past))),
            seq(onPrev(cat(wc::not_)), reading(present)),
            seq(nextWord(c.wr, c.nl, c.nr, true),
                exactly(c.nl, c.nr, c.t, C::read_a),
                nextWord(c.nr, c.ql, c.qr, true),
                scan_from(c.ql, kInp),
                lit(C::read_story),
                reading(present)),
            // The phrase stress may already have read you between two verbs
            // as a subject: let you read still takes the present.
            seq(onPrev(subIn({wsub::subj_obj, wsub::subj})),
                prevWord(c.pl, c.ql, c.qr, true),
                member(c.ql, c.qr, st::let_you_verbs),
                reading(present)),
            seq(onPrev(sub(wsub::obj)), reading(present)),
            seq(scan_from(c.wl, kInp),
                field_is(kInp, fld::inp::letcase, val::inp_letcase::upper),
                reading(present)),
            seq(atBoundary(c.wl, c.t), alt(seq(pastBefore, reading(past)), reading(present))),
            seq(noVerbTo(toPrev(c.wl, true)),
                alt(seq(alt(presentVerb, auxNotPast(c.qr, c.ql, c.ql, c.qr)), reading(present)),
                    reading(past))),
            seq(noVerbTo(toNext(c.wr, true)),
                alt(seq(alt(presentVerb, auxNotPast(c.ql, c.qr, c.ql, c.qr)), reading(present)),
                    reading(past))),
            // A habit after it: every or each and a time (I read every
            // day), or a word of frequency (they read daily).
            seq(c.next(),
                alt(seq(alt(exactly(c.nl, c.nr, c.t, C::read_every),
                            exactly(c.nl, c.nr, c.t, C::read_each)),
                        nextWord(c.nr, c.ql, c.qr, true),
                        member(c.ql, c.qr, st::time_words)),
                    exactly(c.nl, c.nr, c.t, C::read_daily),
                    exactly(c.nl, c.nr, c.t, C::read_weekly),
                    exactly(c.nl, c.nr, c.t, C::read_nightly)),
                reading(present)),
            reading(past)),
        opt(own(cat(wc::undef)), markOn(c.wl, c.wr, fld::word::category, wc::verb)));
}

// wound: the injury's w u n d (A) against wind's past w W n d (B). The
// injury inside a longer word (wounded, wounding) and as a noun; the past
// after un-, re- (unwound), after a singular subject or noun, have or be
// (he wound, had wound), or beside a word of wind_words, past a definite
// determiner (wound up, wound the clock). Otherwise the injury.
template <class Reading, class Readings>
auto woundRules(const Place &c, Reading reading, const Readings &injury, const Readings &turned) {
    namespace C = english::L::homog_roots;
    using namespace rk;
    auto begins = [&](const Lit &l) {
        return seq(scan_from(c.wl, kInp), lit(l), scan_position(c.t), same_place(kInp, c.t, c.rl));
    };
    auto afterDet =
        seq(c.next(),
            opt(scan_from(c.nl, kWord), sub(wsub::def), nextWord(c.nr, c.nl, c.nr, true)),
            member(c.nl, c.nr, st::wind_words));
    return alt(seq(no(same_place(kInp, c.rr, c.wr)), reading(injury)),
               seq(alt(begins(C::wind_un), begins(C::wind_re)), reading(turned)),
               // After have or be the past, whatever class the word was
               // given there (it was wound up).
               seq(c.prev(), scan_from(c.pl, kWord), subIn({wsub::hav, wsub::be}), reading(turned)),
               seq(scan_from(c.wl, kWord), cat(wc::noun), reading(injury)),
               seq(c.prev(),
                   scan_from(c.pl, kWord),
                   alt(seq(alt(sub(wsub::subj), cat(wc::noun)), num(wn::sg)),
                       subIn({wsub::hav, wsub::be}),
                       seq(sub(wsub::modal), contr(wk::auxil))),
                   no(exactly(c.pl, c.pr, c.t, C::read_a)),
                   reading(turned)),
               seq(c.prev(), member(c.pl, c.pr, st::wind_words), reading(turned)),
               seq(afterDet, reading(turned)),
               reading(injury));
}

// polish: the nation's p o l I S (A) against the shine's p a l I S (B, the
// verb's too). Read as a noun, or where its sentence begins, the nation's
// with a capital (Polish food) unless nail stands before it in the phrase
// (Nail Polish), else the shine's, a noun; otherwise the verb.
template <class Reading, class Readings>
auto polishRules(const Place &c, Reading reading, const Readings &nation, const Readings &shine) {
    namespace C = english::L::homog_roots;
    using namespace rk;
    auto nailBefore = seq(scan_left_from(c.rl, kInp),
                          many(0, 254, pass_token()),
                          scan_position(c.t),
                          endsWith(c.t, c.ql, c.qr, C::polish_nail));
    auto capital =
        seq(scan_from(c.rl, kInp), field_is(kInp, fld::inp::letcase, val::inp_letcase::upper));
    auto mark = [&](int v) { return markOn(c.wl, c.wr, fld::word::category, v); };
    return seq(call_ignoring(test_noun_verb, c.rl, c.rr),
               alt(seq(alt(equal(&c.g.homog_pos, &c.g.pos_noun),
                           homograph_rules_b::nounHere(c, {wc::noun}),
                           same_position(c.wl, &c.g.sentence_start, kWord)),
                       alt(seq(no(nailBefore), capital, reading(nation)), reading(shine)),
                       mark(wc::noun)),
                   seq(reading(shine), mark(wc::verb))));
}

// mainland: the noun's m e n l A n d, stressed 1 2 (A), against the
// adjective's m e n l x n d, 1 0 (B). Inside a compound the noun's, its
// stress left to the compound; a name (Mainland Shetland) the noun's. In
// General American the adjective after ex- and before China or Scotland,
// the noun as a noun, else the adjective; elsewhere the class as it stood.
template <class Reading, class Readings>
auto mainlandRules(const Place &c, Reading reading, const Readings &noun, const Readings &adj) {
    namespace C = english::L::homog_roots;
    using namespace rk;
    RuleGlobals &g = c.g;
    auto capital =
        seq(scan_from(c.wl, kInp), field_is(kInp, fld::inp::letcase, val::inp_letcase::upper));
    auto prefixed = seq(scan_from(c.wl, kInp),
                        lit(C::mainland_ex),
                        scan_position(c.t),
                        same_place(kInp, c.t, c.rl));
    auto asNoun = alt(seq(scan_from(c.wl, kWord), cat(wc::noun)),
                      seq(scan_from(c.wl, kWord),
                          catIn({wc::noun_verb, wc::noun_adj}),
                          toPrev(c.wl, true),
                          cat(wc::det)));
    auto pos = [&](VarStruct *v) { return put(&g.homog_pos, v); };
    return alt(seq(is_gt(&g.morph_mode, 1), reading(noun)),
               seq(opt(alt(seq(alt(call(is_proper_name, c.wl),
                                   seq(capital, c.nextBegins(C::mainland_shetland))),
                               pos(&g.pos_noun)),
                           seq(equal(&g.current_dialect, &g.dialect_ga),
                               alt(seq(alt(prefixed,
                                           c.nextBegins(C::mainland_china),
                                           c.nextBegins(C::mainland_scotland)),
                                       pos(&g.pos_adj)),
                                   seq(asNoun, pos(&g.pos_noun)),
                                   pos(&g.pos_adj))))),
                   alt(seq(equal(&g.homog_pos, &g.pos_adj),
                           reading(adj),
                           put_i(&g.dict_stress_pattern, 10)),
                       seq(reading(noun), put_i(&g.dict_stress_pattern, 12)))));
}

}  // namespace homograph_rules_d

#endif
