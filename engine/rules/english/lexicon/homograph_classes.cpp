// Homograph category tests: the class of a homograph's occurrence (noun,
// verb or adjective) from its affixes, then from its own category and
// its context, left in homog_pos (0 when nothing decides). The
// dictionary and the stress rules pick the reading by it. With them the
// tests they lean on that later folders ask as well: a copula verb, a
// comparative, the root before a word's suffix and clitics, a noun
// phrase's start.
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>

#include "english_literals.h"
#include "word_class_rules.h"

using namespace rk;
using namespace english_word_classes;

namespace mn = val::morph_name;

namespace {

// The word of the root: its syncs, the class its affixes show, and the
// word at root_left (only when the root starts the word).
struct Homograph {
    RuleGlobals &g;
    Ptr rl, rr, wl, wr, t;
    Homograph(Proc &p, RuleGlobals &gl, VarStruct *root_left, VarStruct *root_right)
        : g(gl), rl(p, root_left), rr(p, root_right), wl(p), wr(p), t(p) {}
    auto syncs() { return action(sync_at_or_left(rl, kWord, wl), sync_at_or_right(rr, kWord, wr)); }
    auto byAffixes() {
        return test(call(get_root_POS_from_morph, wl, rl, rr, wr, &g.homog_pos), succeed());
    }
    auto atRoot(int category) { return seq(scan_from(rl, kWord), cat(category)); }
    auto own(int field, int v) { return seq(scan_from(wl, kWord), field_is(kWord, field, v)); }
    auto answer(VarStruct *pos) { return seq(put(&g.homog_pos, pos), succeed()); }
    auto none() { return action(put_i(&g.homog_pos, 0), succeed()); }
    // W+1 inside the phrase, where there is one.
    auto bindNext() { return test(nextWord(wr, &g.next1_left, &g.next1_right, true)); }
    // The word right after its subject pronoun, a modal, do or the
    // infinitive's to (a not between), which make it the verb whatever
    // class the word classes gave it (I refuse, she learned, will not
    // refuse); a .. b the word found before.
    auto afterSubject(VarStruct *a, VarStruct *b) {
        return seq(prevWord(wl, a, b, true),
                   opt(scan_from(a, kWord), cat(wc::not_), prevWord(a, a, b, true)),
                   scan_from(a, kWord),
                   subIn({wsub::subj, wsub::subj_obj, wsub::modal, wsub::does, wsub::inf}));
    }
};

}  // namespace

int get_root_POS_from_morph(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *root_left,
                            VarStruct *root_right, VarStruct *word_right, VarStruct *pos_arg) {
    namespace L = english::L::get_root_POS_from_morph;
    Proc p(self, {kWord});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, word_left), rl(p, root_left), rr(p, root_right), wr(p, word_right), t(p);
    InOutShort pos(p, pos_arg);
    auto after = [&](auto... suffixes) { return seq(scan_from(rr, kInp), alt(lit(suffixes)...)); };
    auto prefix = [&](auto... prefixes) { return alt(exactly(wl, rl, t, prefixes)...); };
    return p.run(
        test(same_place(kInp, wl, rl), same_place(kInp, rr, wr), fail()),
        test(after(L::ed, L::ing, L::ize, L::ise, L::ify, L::en, L::ate),
             set(pos, &g.pos_verb),
             succeed()),
        test(after(L::ment, L::ness, L::tion, L::ity, L::ism), set(pos, &g.pos_noun), succeed()),
        test(after(L::ful, L::ous, L::ive, L::able), set(pos, &g.pos_adj), succeed()),
        test(prefix(L::re, L::be, L::en_, L::em, L::over, L::under, L::out, L::mis),
             set(pos, &g.pos_verb),
             succeed()),
        test(no(morphAfter(rr, mt::s)),
             prefix(L::un, L::non, L::in, L::im),
             set(pos, &g.pos_adj),
             succeed()));
}

int test_noun_adj(Rulix_This_Struct *self, VarStruct *root_left, VarStruct *root_right) {
    namespace L = english::L::test_noun_adj;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Homograph h(p, g, root_left, root_right);
    Ptr a(p), b(p);
    return p.run(h.syncs(),
                 h.byAffixes(),
                 test(exactly(h.rr, h.wr, h.t, L::er), h.answer(&g.pos_adj)),
                 test(alt(h.own(fld::word::subcat, wsub::poss),
                          seq(h.own(fld::word::category, wc::noun), num(wn::pl)),
                          lastMorph(h.wr, mt::s)),
                      h.answer(&g.pos_noun)),
                 test(h.atRoot(wc::noun), h.answer(&g.pos_noun)),
                 test(h.atRoot(wc::adj), h.answer(&g.pos_adj)),
                 test(scan_from(h.rl, kWord),
                      prevWord(h.rl, a, b),
                      member(a, b, st::adj_marker),
                      h.answer(&g.pos_adj)),
                 h.none());
}

int test_verb_adj(Rulix_This_Struct *self, VarStruct *root_left, VarStruct *root_right) {
    namespace L = english::L::test_verb_adj;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Homograph h(p, g, root_left, root_right);
    Ptr a(p), b(p), x(p);
    // A word in -ed after been, or after be behind a modal, is the passive
    // participle whatever class it was given (it can be learned, has been
    // blessed).
    auto passive = [&] {
        return seq(endsWith(h.wr, x, h.t, L::ed),
                   prevWord(h.wl, a, b, true),
                   alt(exactly(a, b, h.t, L::been),
                       seq(exactly(a, b, h.t, L::be),
                           prevWord(a, a, b, true),
                           scan_from(a, kWord),
                           sub(wsub::modal))));
    };
    return p.run(
        h.syncs(),
        h.byAffixes(),
        h.bindNext(),
        test(alt(passive(), h.afterSubject(a, b)), h.answer(&g.pos_verb)),
        test(h.atRoot(wc::verb), h.answer(&g.pos_verb)),
        test(
            scan_from(h.rl, kWord), catIn({wc::adj, wc::noun_adj, wc::noun}), h.answer(&g.pos_adj)),
        h.none());
}

int test_nva(Rulix_This_Struct *self, VarStruct *root_left, VarStruct *root_right) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Homograph h(p, g, root_left, root_right);
    VarStruct *a = &g.prev1_left, *b = &g.prev1_right;
    return p.run(h.syncs(),
                 h.byAffixes(),
                 h.bindNext(),
                 test(h.atRoot(wc::noun), h.answer(&g.pos_noun)),
                 test(h.atRoot(wc::verb), h.answer(&g.pos_verb)),
                 test(h.atRoot(wc::adj), h.answer(&g.pos_adj)),
                 // After a copula (is live, seems live), an adverb between.
                 test(prevWord(h.wl, a, b)),
                 test(scan_from(a, kWord), cat(wc::adv), prevWord(a, a, b)),
                 test(alt(seq(scan_from(a, kWord), sub(wsub::be)),
                          call(is_copula_verb, a, b),
                          member(a, b, st::adj_marker)),
                      h.answer(&g.pos_adj)),
                 h.none());
}

int test_noun_verb(Rulix_This_Struct *self, VarStruct *root_left, VarStruct *root_right) {
    namespace L = english::L::test_noun_verb;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Homograph h(p, g, root_left, root_right);
    Ptr a(p), b(p), x(p);
    // The verb right after its subject (she lives here, I refuse); so is
    // a word in s after a noun in no s of its own before a preposition or
    // a determiner (my aunt lives in Ohio), and a word between a plural
    // noun or who and the infinitive's to (workers refuse to sign).
    auto subject = [&] {
        return alt(h.afterSubject(a, b),
                   seq(prevWord(h.wl, a, b, true),
                       scan_from(a, kWord),
                       alt(seq(cat(wc::noun), num(wn::pl)), cat(wc::wh)),
                       scan_from(&g.next1_left, kWord),
                       sub(wsub::inf)),
                   seq(endsWith(h.wr, x, h.t, L::s),
                       prevWord(h.wl, a, b, true),
                       scan_from(a, kWord),
                       cat(wc::noun),
                       no(endsWith(b, x, h.t, L::s)),
                       scan_from(&g.next1_left, kWord),
                       catIn({wc::prep, wc::det})));
    };
    return p.run(
        h.syncs(),
        h.byAffixes(),
        h.bindNext(),
        test(subject(), h.answer(&g.pos_verb)),
        test(scan_from(h.wl, kWord), catIn({wc::verb, wc::verb_adj}), h.answer(&g.pos_verb)),
        test(alt(exactly(h.rr, h.wr, h.t, L::ed), exactly(h.rr, h.wr, h.t, L::en)),
             h.answer(&g.pos_verb)),
        test(scan_from(h.wl, kWord),
             catIn({wc::noun, wc::adj, wc::noun_adj}),
             h.answer(&g.pos_noun)),
        h.none());
}

int is_comparative_adj(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    namespace L = english::L::is_comparative_adj;
    Proc p(self, {kWord});
    Ptr wl(p, word_left), wr(p, word_right), x(p), t(p);
    Short level(p);
    return p.run(test(scan_from(wl, kWord), catIn({wc::noun, wc::verb, wc::adv}), fail()),
                 test(scan_from(wl, kWord),
                      read_field(kWord, fld::word::stress_level, level),
                      is_lt(level, 1),
                      fail()),
                 test(alt(exactly(wl, wr, t, L::more),
                          exactly(wl, wr, t, L::less),
                          exactly(wl, wr, t, L::worse),
                          exactly(wl, wr, t, L::better),
                          exactly(wl, wr, t, L::lesser),
                          exactly(wl, wr, t, L::further)),
                      succeed()),
                 test(endsWith(wr, x, t, L::er),
                      vowelSomewhereBefore(x),
                      no(member(wl, wr, st::no_suffix_strip)),
                      succeed()));
}

int is_copula_verb(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    Proc p(self, {});
    Ptr wl(p, word_left), wr(p, word_right), e(p, word_right);
    // The root ends before the word's suffixes (the whole word when it has
    // no morphs).
    return p.run(action(call_ignoring(find_root, e, wr)),
                 test(member(wl, e, st::copula_verbs), succeed()),
                 test(scan_from(wl, kWord),
                      sub(wsub::ed),
                      member(wl, e, st::passive_copula_verbs),
                      toPrev(wl),
                      skipAdvNot(),
                      sub(wsub::be),
                      succeed()));
}

int find_root(Rulix_This_Struct *self, VarStruct *result_arg, VarStruct *from_arg) {
    Proc p(self, {kWord});
    InOut result(p, result_arg);
    Ptr from(p, from_arg);
    return p.run(test(scan_left_from(from, kMorph),
                      greedy(0, pass_with(kMorph, fld::morph::type, mt::clitic)),
                      opt(pass_with(kMorph, fld::morph::name, mn::suf)),
                      scan_position(result)),
                 action(succeed()));
}

int begins_noun_phrase(Rulix_This_Struct *self, VarStruct *word_left) {
    Proc p(self, {kPhrase});
    Ptr wl(p, word_left);
    return p.run(
        test(scan_from(wl, kWord),
             catIn({wc::det, wc::pro, wc::dem, wc::pro2, wc::quant}),
             succeed()),
        test(scan_from(wl, kWord), adjectiveRun(), catIn({wc::noun, wc::noun_adj}), succeed()));
}
