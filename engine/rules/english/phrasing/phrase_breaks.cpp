// English phrase breaks inside a stretch no punctuation divides: the
// obligatory break before a conjunction that closes a series or a phrase,
// and the driver of the potential breaks with the rule that runs first
// (after be) and the correction by the words further left. The answer is
// break_priority and the word's two pointers, which the hook hands back.
#include <rules_english/phrasing.h>

#include "phrase_rules.h"

using namespace rk;
using namespace english_phrasing;

int find_eng_obligatory_phrase(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right,
                               VarStruct *priority_arg) {
    namespace F = et_phr::F::find_eng_obligatory_phrase;
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, word_left), wr(p, word_right), t(p), x1l(p), x1r(p), x2l(p), x2r(p), yl(p), yr(p),
        al(p), ar(p);
    Short c1(p), c2(p), c3(p);
    InOutShort prio(p, priority_arg);
    return p.run(test(atBoundary(wl, t), fail()),
                 test(same_position(wr, &g.major_phrase_end, kWord), fail()),
                 test(no(at(wl, sub(wsub::coord))), fail()),
                 test(alt(atBoundary(wr, t),
                          seq(nextWord(wr, al, ar), at(al, cat(wc::wh)), atBoundary(ar, t))),
                      put_i(prio, 1),
                      succeed()),
                 // The conjunction that closes a series after a comma: X2, X1 and
                 // the second word after W share a category.
                 test(spelledOneOf(wl, wr, t, F::series_conj),
                      prevWord(wl, x1l, x1r),
                      no(same_position(x1l, &g.word_scan_start, kWord)),
                      atBoundary(x1l, t),
                      prevWord(x1l, x2l, x2r),
                      nextWord(wr, al, ar),
                      nextWord(ar, yl, yr),
                      sameCategory(x2l, x1l, c1, c2),
                      sameCategory(x1l, yl, c2, c3),
                      put_i(prio, 1),
                      succeed()));
}

int find_eng_potential_phrase_hook(Rulix_This_Struct *self, VarStruct *word_left,
                                   VarStruct *word_right, VarStruct *priority_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    InOut wl(p, word_left), wr(p, word_right);
    InOutShort prio(p, priority_arg);
    return p.run(action(put(&g.word_left, wl),
                        put(&g.word_right, wr),
                        put(&g.break_priority, prio),
                        call_ignoring(find_eng_potential_phrase),
                        put(wl, &g.word_left),
                        put(wr, &g.word_right),
                        put(prio, &g.break_priority),
                        succeed()));
}

int find_eng_potential_phrase(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Short two(p);
    VarStruct *wl = &g.word_left;
    return p.run(
        test(at(wl, catIn({wc::adj, wc::det, wc::noun, wc::noun_adj, wc::postpos, wc::pro2})),
             fail()),
        action(put_i(two, 2), call_ignoring(set_adjacent_word_ptrs, two, two)),
        test(call(phrase_break_after_be), succeed()),
        test(alt(call(subord_conj),
                 call(prep_phrase),
                 call(wh_word),
                 call(complementizer),
                 call(neg_phrase)),
             call_ignoring(test_left_context),
             succeed()),
        // The later rules want three words after W in its phrase (the
        // fence ends the count at the phrase's end; a bounded look, not a
        // count to the end, as it is made for every word).
        test(no(seq(scan_from(&g.word_right, kWord),
                    many(3, 3, seq(greedy(0, advance()), pass_token())))),
             fail()),
        test(alt(call(coord_conj),
                 call(subject_pronoun),
                 call(verb_phrase),
                 call(yet_phrase),
                 call(misc_phrase)),
             succeed()));
}

int phrase_break_after_be(Rulix_This_Struct *self) {
    namespace L = et_phr::L::phrase_break_after_be;
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr t(p);
    return p.run(test(no(at(&g.prev1_left, sub(wsub::be))), fail()),
                 test(spelled(&g.prev1_left, &g.prev1_right, t, L::is),
                      at(&g.word_left, cat(wc::prep), sub(wsub::inf)),
                      priority(g, 2)));
}

int test_left_context(Rulix_This_Struct *self) {
    namespace L = et_phr::L::test_left_context;
    namespace F = et_phr::F::test_left_context;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr brk(p), c(p), t(p), bl(p), br(p), cl(p), cr(p);
    Short found(p);
    VarStruct *w1l = &g.prev1_left, *w1r = &g.prev1_right;
    // The word before position x (bl .. br).
    auto before = [&](VarStruct *x) { return prevWord(x, bl, br); };
    return p.run(action(put(brk, &g.word_left)),
                 test(is_null(w1l), succeed()),
                 test(alt(at(&g.word_left, cat(wc::wh)),
                          at(&g.word_left, sub(wsub::subord)),
                          begins(&g.word_left, L::as),
                          begins(&g.word_left, L::after)),
                      at(w1l, sub(wsub::ly)),
                      inSet(w1l, w1r, st::ambig_adverbs),
                      alt(seq(before(w1l), spelledOneOf(bl, br, t, F::keeps_break), succeed()),
                          seq(at(&g.prev2_left, cat(wc::adv)), put(&g.word_left, w1l), succeed()),
                          seq(put_i(&g.break_priority, 0), succeed()))),
                 // The context position c, where a focus word before W begins.
                 test(inSet(w1l, w1r, st::emphatic_adverbs), put(brk, w1l)),
                 test(no(inSet(w1l, w1r, st::emphatic_adverbs)),
                      alt(seq(spelled(w1l, w1r, t, L::only), no(at(w1l, cat(wc::noun)))),
                          spelled(w1l, w1r, t, L::exactly)),
                      put(c, w1l),
                      put_i(found, 1)),
                 test(is_eq(found, 1), before(c), at(bl, cat(wc::not_)), put(c, bl)),
                 test(is_eq(found, 1),
                      before(c),
                      alt(at(bl, sub(wsub::be)),
                          seq(at(bl, cat(wc::adv)), prevWord(bl, cl, cr), at(cl, sub(wsub::be)))),
                      put_i(&g.break_priority, 0),
                      succeed()),
                 test(is_eq(found, 1),
                      no(same_position(c, &g.word_left, kWord)),
                      is_eq(&g.break_priority, 0),
                      nextWord(c, cl, cr),
                      no(at(cl, alt(cat(wc::prep), sub(wsub::as), sub(wsub::neg)))),
                      put_i(&g.break_priority, 2)),
                 action(put(&g.word_left, brk), succeed()));
}
