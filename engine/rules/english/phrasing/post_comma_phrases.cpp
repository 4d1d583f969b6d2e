// English phrases after a comma that are spoken apart: a tag (isn't it),
// a vocative at the end of the major phrase (sir, my dear), a said phrase
// (she said, said the man, so says the king). A tag or vocative gets the
// short pause before it and its kind; the said phrase only answers.
#include <rules_english/lexicon.h>
#include <rules_english/phrasing.h>
#include <rules_english/word_classes.h>

#include "phrase_rules.h"

using namespace rk;
using namespace english_phrasing;

namespace {

// The words of the stretch a .. b: n of them, the first fl .. fr, the last
// ll .. lr.
auto stretchWords(VarStruct *a, VarStruct *b, VarStruct *n, VarStruct *fl, VarStruct *fr,
                  VarStruct *ll, VarStruct *lr) {
    return seq(count_tokens(kWord, a, b, n), nextWord(a, fl, fr), prevWord(b, ll, lr));
}

// The stretch is of the kind: its kind recorded, the pause before it short.
auto record(RuleGlobals &g, VarStruct *a, VarStruct *kind) {
    return seq(put(&g.cur_phrase_kind, kind),
               call_ignoring(adjust_prev_phr_pause, a, &g.pause_short),
               succeed());
}

}  // namespace

int eng_post_comma_phrase(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), b(p, b_arg);
    return p.run(test(alt(call(tag_phrase, a, b),
                          call(vocative_phrase, a, b),
                          call(said_phrase, a, b, &g.phr_comma)),
                      succeed()));
}

int tag_phrase(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), b(p, b_arg), fl(p), fr(p), ll(p), lr(p);
    Short n(p), before(p);
    // A tag follows a clause: after a lone opening word (Well, I think so.
    // Yes, I do.) the stretch is the clause itself and keeps its nucleus.
    return p.run(test(count_tokens(kWord, &g.word_scan_start, a, before), is_eq(before, 1), fail()),
                 test(stretchWords(a, b, n, fl, fr, ll, lr),
                      alt(seq(is_eq(n, 1), inSet(fl, lr, st::one_word_tags)),
                          seq(is_eq(n, 2), inSet(fl, lr, st::two_word_tags)),
                          seq(is_eq(n, 3), inSet(fl, lr, st::three_word_tags))),
                      record(g, a, &g.phrkind_tag)));
}

int vocative_phrase(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg) {
    namespace L = et_phr::L::vocative_phrase;
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), b(p, b_arg), fl(p), fr(p), ll(p), lr(p), t(p);
    Short n(p);
    return p.run(test(no(same_position(b, &g.major_phrase_end, kWord)), fail()),
                 test(stretchWords(a, b, n, fl, fr, ll, lr),
                      alt(seq(is_eq(n, 1), inSet(fl, fr, st::one_word_vocatives)),
                          seq(is_eq(n, 2),
                              no(same_place(kInp, fr, ll)),
                              alt(seq(spelled(fl, fr, t, L::my), inSet(ll, lr, st::my_vocatives)),
                                  seq(no(spelled(fl, fr, t, L::my)),
                                      spelled(fl, fr, t, L::your),
                                      inSet(ll, lr, st::your_vocatives))))),
                      record(g, a, &g.phrkind_vocative)));
}

int eng_said_phrase(Rulix_This_Struct *self, VarStruct *a_arg, VarStruct *b_arg,
                    VarStruct *delimiter) {
    namespace L = et_phr::L::eng_said_phrase;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr a(p, a_arg), b(p, b_arg), e(p), fl(p), fr(p), sl(p), sr(p), xl(p), xr(p), zl(p), zr(p),
        vl(p), vr(p), s(p), root(p), t(p);
    Short n(p, delimiter);
    auto comma = [&] { return equal(n, &g.phr_comma); };
    auto exclam = [&] { return equal(n, &g.phr_exclamative); };
    auto verb = [&](VarStruct *l) { return at(l, catIn({wc::verb, wc::verb_adj})); };
    auto rootIn = [&](VarStruct *l, VarStruct *r, int set) {
        return seq(call(find_root, root, r), inSet(l, root, set));
    };
    // e moves left of a last adverb.
    auto dropAdverb = [&] { return test(prevWord(e, xl, xr), at(xl, cat(wc::adv)), put(e, xl)); };
    return p.run(test(comma(), no(same_position(b, &g.major_phrase_end, kWord)), fail()),
                 test(nextWord(a, fl, fr), put(e, b)),
                 test(is_null(fl), fail()),
                 // The fixed opening: so says the king.
                 test(alt(comma(), exclam()),
                      spelled(fl, fr, t, L::so),
                      nextWord(fr, sl, sr),
                      spelled(sl, sr, t, L::says),
                      alt(seq(call(is_noun_phrase, sr, e), succeed()), fail())),
                 dropAdverb(),
                 // A trailing noun phrase after S3 (she said to her mother): the
                 // nearest one goes, with S3.
                 action(put(s, e)),
                 while_(prevWord(s, xl, xr),
                        test(prevWord(xl, zl, zr),
                             spelled(zl, zr, t, L::to),
                             call(is_noun_phrase, xl, e),
                             put(e, zl),
                             break_loop()),
                        action(put(s, xl))),
                 dropAdverb(),
                 // A noun phrase, then the verb (she said).
                 test(prevWord(e, vl, vr),
                      verb(vl),
                      put(s, vl),
                      opt(prevWord(vl, xl, xr), at(xl, cat(wc::adv)), put(s, xl)),
                      alt(seq(alt(rootIn(vl, vr, st::trans_quotative_verbs),
                                  seq(exclam(), rootIn(vl, vr, st::exclamatory_verbs))),
                              call(is_noun_phrase, fl, s),
                              succeed()),
                          fail())),
                 // The verb, then a noun phrase (said the man).
                 test(alt(seq(verb(fl), put(vl, fl), put(vr, fr)),
                          seq(at(fl, cat(wc::adv)),
                              nextWord(fr, xl, xr),
                              no(same_place(kInp, fr, xl)),
                              verb(xl),
                              put(vl, xl),
                              put(vr, xr))),
                      alt(seq(alt(rootIn(vl, vr, st::trans_quotative_verbs),
                                  rootIn(vl, vr, st::trans_intrans_quotative_verbs),
                                  seq(exclam(), rootIn(vl, vr, st::exclamatory_verbs))),
                              call(is_noun_phrase, vr, e),
                              succeed()),
                          fail())));
}
