// Phrase predicates: a copula before a position, a range that is exactly
// a noun or prepositional phrase, a pick-up word, a word that opens a
// clause (whether a noun phrase can begin at a word the homographs ask
// too: lexicon/homograph_classes.cpp). They only answer.
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rules_english/word_classes.h>

#include "et_gcat_literals.h"
#include "word_class_rules.h"

using namespace rk;
using namespace english_word_classes;

namespace {

// The scan has passed the last word of the range.
auto fills(VarStruct *x, VarStruct *range_right) {
    return seq(scan_position(x), same_position(x, range_right, kWord));
}

}  // namespace

int preceded_by_copula_verb(Rulix_This_Struct *self, VarStruct *word_left) {
    Proc p(self, {kPhrase});
    Ptr wl(p, word_left), a(p), b(p);
    Short found(p);
    return p.run(test(prevWord(wl, a, b), set_i(found, 1)),
                 test(is_eq(found, 0), fail()),
                 test(scan_from(a, kWord), sub(wsub::be), succeed()),
                 test(scan_from(a, kWord), cat(wc::not_), toPrev(a), sub(wsub::be), succeed()),
                 test(call(is_copula_verb, a, b), succeed()));
}

int is_noun_phrase(Rulix_This_Struct *self, VarStruct *range_left, VarStruct *range_right) {
    Proc p(self, {kPhrase});
    Ptr rl(p, range_left), rr(p, range_right), x(p);
    return p.run(test(scan_from(rl, kWord),
                      many(1, 3, seq(cat(wc::noun), sub(wsub::proper), pass_token())),
                      fills(x, rr),
                      succeed()),
                 // A determiner taken is not given back.
                 test(scan_from(rl, kWord),
                      once(opt(catIn({wc::det, wc::dem, wc::quant}), pass_token())),
                      adjectiveRun(),
                      cat(wc::noun),
                      pass_token(),
                      fills(x, rr),
                      succeed()),
                 test(scan_from(rl, kWord),
                      catIn({wc::pro, wc::pro2, wc::dem, wc::quant}),
                      pass_token(),
                      fills(x, rr),
                      succeed()));
}

int is_prep_phrase(Rulix_This_Struct *self, VarStruct *range_left, VarStruct *range_right) {
    Proc p(self, {kPhrase});
    Ptr rl(p, range_left), rr(p, range_right), x(p);
    return p.run(test(scan_from(rl, kWord),
                      cat(wc::prep),
                      pass_token(),
                      scan_position(x),
                      call(is_noun_phrase, x, rr),
                      succeed()));
}

int is_pick_up_word(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    Proc p(self, {});
    Ptr wl(p, word_left), wr(p, word_right);
    return p.run(
        test(alt(seq(scan_from(wl, kWord), sub(wsub::coord)), member(wl, wr, st::pick_up_words)),
             succeed()));
}

int is_clause_indicator(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    namespace L = et_gcat::L::is_clause_indicator;
    Proc p(self, {});
    Ptr wl(p, word_left), wr(p, word_right), t(p);
    return p.run(test(alt(member(wl, wr, st::clause_indicators),
                          seq(alt(exactly(wl, wr, t, L::once), exactly(wl, wr, t, L::even)),
                              scan_from(wl, kWord),
                              cat(wc::adv))),
                      succeed()));
}
