// Subcategories that stand for two readings until the context settles
// them, in every disambiguation pass: the s clitic (is, or the
// possessive), a possessive alone or before its noun, her (object or
// determiner), 'd (had, would, did), you and it (subject or object), to
// (the infinitive's marker or the preposition). A resolver that waits
// leaves the subcategory for the second pass.
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rules_english/word_classes.h>

#include "disambig_rules.h"
#include "et_gcat_literals.h"

using namespace rk;
using namespace english_word_classes;

namespace {

// The readings of the s clitic's host.
auto be(const Disambig &w) {
    // The three fields belong together: mark_eng_subcategory later recognises this reading by the
    // subcategory be along with the auxil contraction.
    return seq(w.subcat(wsub::be), w.set(fld::word::contrac, wk::auxil), w.number(wn::sg));
}

// The words after an optional one, other or adverb and any adjectives
// (the scan stands before the word after them).
auto pastModifiers() {
    // Takes at most one word of the first group, then the adjectives. After dog's in "the dog's
    // very old bone" it passes very and old and leaves the scan before bone.
    return seq(opt(alt(sub(wsub::one), cat(wc::other), cat(wc::adv)), pass_token()),
               skipCats({wc::adj, wc::adj_adv}));
}

}  // namespace

// Sends a word to the resolver for its open subcategory and always succeeds. The resolvers are
// called with their outcome ignored, because some of them fail just to say that nothing was
// changed, as inf_vs_prep does in the first pass.
int mark_eng_subcategory(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    namespace L = et_gcat::L::mark_eng_subcategory;
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, word_left), wr(p, word_right), t(p);
    Disambig w(g, wl, wr);
    // The lines after be_vs_poss are for one's and read what that call has just settled: the
    // possessive becomes a determiner, the is reading a pronoun. After a negative quantifier (no
    // one's) the category is left alone. A word still open matches neither arm, and opt lets it
    // through unchanged.
    return p.run(test(w.own(subIn({wsub::be_poss, wsub::be_poss_nom})),
                      call_ignoring(be_vs_poss, wl, wr),
                      scan_from(wl, kInp),
                      lit(L::one),
                      no(seq(toPrev(wl), cat(wc::quant), sub(wsub::neg))),
                      opt(alt(seq(w.own(sub(wsub::poss)), w.category(wc::det)),
                              seq(w.own(sub(wsub::be), contr(wk::auxil)), w.category(wc::pro)))),
                      succeed()),
                 test(w.own(sub(wsub::poss_nom)), call_ignoring(poss_vs_nom, wl, wr), succeed()),
                 test(w.own(sub(wsub::obj_poss)), call_ignoring(obj_vs_poss, wl, wr), succeed()),
                 test(w.own(sub(wsub::hav_modal)), call_ignoring(hav_vs_modal, wl, wr), succeed()),
                 test(w.own(sub(wsub::subj_obj)), call_ignoring(subj_vs_obj, wl, wr), succeed()),
                 test(w.own(sub(wsub::inf)), call_ignoring(inf_vs_prep, wl, wr), succeed()),
                 action(succeed()));
}

// Decides from the words after the clitic. What is left at the end depends on the subcategory:
// be_poss waits in the first pass and becomes is in the second, while be_poss_nom goes on to
// poss_vs_nom, since there the possessive may also stand alone.
int be_vs_poss(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    namespace L = et_gcat::L::be_vs_poss;
    namespace F = et_gcat::F::be_vs_poss;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, word_left), wr(p, word_right), x(p), a(p), b(p), t(p);
    Disambig w(g, wl, wr);
    auto poss = [&] { return seq(w.subcat(wsub::poss), succeed()); };
    auto isBe = [&] { return seq(be(w), succeed()); };
    // The order of the tests carries the meaning. Verb forms come first, so "the dog's really
    // barking" is is. The noun test comes before the one that takes a following adverb as a sign
    // of is, so "the dog's really old bone" is possessive; swapped, really would decide it
    // wrongly. The be_words match must end at the end of the next word, so a longer word that only
    // begins like one of them does not count.
    return p.run(test(toNext(wr, true),
                      opt(cat(wc::not_), pass_token()),
                      opt(catIn({wc::adv, wc::adj_adv}), pass_token()),
                      alt(seq(cat(wc::verb), subIn({wsub::ed, wsub::ing})),
                          seq(scan_position(x),
                              next_token(x, kWord, a, b),
                              scan_from(a, kInp),
                              first_match(F::be_words),
                              scan_position(t),
                              same_place(kInp, t, b))),
                      isBe()),
                 test(nextWord(wr, a, b, true),
                      wordAt(a, catIn({wc::not_, wc::adv, wc::adj_adv})),
                      w.processedEnd(b),
                      isBe()),
                 test(toNext(wr, true), pastModifiers(), cat(wc::noun), poss()),
                 test(toNext(wr, true),
                      alt(cat(wc::det),
                          seq(cat(wc::dem), no(sub(wsub::that))),
                          subIn({wsub::some, wsub::too, wsub::such}),
                          catIn({wc::pro2, wc::not_, wc::adv, wc::there}),
                          seq(cat(wc::prep), pass_token(), cat(wc::there))),
                      isBe()),
                 test(scan_from(wr, kInp), lit(L::own), poss()),
                 test(toNext(wr, true),
                      pastModifiers(),
                      cat(wc::undef),
                      no(subIn({wsub::ed, wsub::ing})),
                      poss()),
                 test(w.own(sub(wsub::be_poss)), alt(seq(w.pass2(), isBe()), succeed())),
                 action(call_ignoring(poss_vs_nom, wl, wr), succeed()));
}

// Tells a possessive that stands alone (nomposs) from one before its noun (poss). Without a
// deciding context the first pass leaves the subcategory open, and the second takes poss.
int poss_vs_nom(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    namespace L = et_gcat::L::poss_vs_nom;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, word_left), wr(p, word_right), x(p), a(p), b(p), c(p), d(p), t(p);
    // decided records whether a subcategory was chosen here. The last arm puts it back to 0 and so
    // lets the action hold without a choice, and his keeps its category until its subcategory is
    // settled.
    Short s(p), decided(p);
    Disambig w(g, wl, wr);
    // Cleared before the sync, so that if no phrase edge is found the comparison with the word's
    // end does not meet the edge of an earlier word.
    VarStruct *edge = &g.phrase_edge_right;
    auto nominal = [&] { return seq(w.subcat(wsub::nomposs), put_i(decided, 1)); };
    auto andWord = [&](VarStruct *l, VarStruct *r) {
        return alt(exactly(l, r, t, L::and_), exactly(l, r, t, L::or_), exactly(l, r, t, L::nor));
    };
    // The arms go from firm to weak evidence. A word joined by and, or or nor to a settled
    // possessive copies its reading. Before a preposition, a conjunction or the phrase's edge it
    // stands alone with stress 1, as in a friend of John's. After a preposition, with a next word
    // that cannot belong to its noun phrase, it stands alone with stress 0. A following adverb,
    // verb or auxiliary also leaves it alone, as in John's is red.
    return p.run(
        action(put_null(edge), put_i(decided, 0)),
        test(sync_at_or_right(wr, kPhrase, edge)),
        action(
            alt(seq(nextWord(wr, a, b, true),
                    andWord(a, b),
                    nextWord(b, c, d, true),
                    alt(seq(wordAt(c, sub(wsub::nomposs)), nominal()),
                        seq(wordAt(c, sub(wsub::poss)), w.subcat(wsub::poss), put_i(decided, 1)))),
                seq(alt(seq(toNext(wr, true), catIn({wc::prep, wc::conj})),
                        seq(set(x, wr), same_position(x, edge, kWord))),
                    no(seq(not_null(&g.next1_right),
                           scan_from(&g.next1_right, kInp),
                           lit(L::mark),
                           pass_char(val::inp_character_type::letter))),
                    w.stress(s, 1),
                    nominal()),
                seq(toPrev(wl, true),
                    skipCats({wc::adj}),
                    opt(sub(wsub::def), pass_token()),
                    cat(wc::prep),
                    no(sub(wsub::foreign)),
                    // A next word of the phrase, and none of these.
                    toNext(wr, true),
                    no(catIn({wc::undef, wc::adj, wc::quant, wc::noun, wc::noun_adj})),
                    pass_token(),
                    w.stress(s, 0),
                    nominal()),
                seq(toNext(wr, true), catIn({wc::adv, wc::verb, wc::aux}), nominal()),
                seq(w.pass2(), w.subcat(wsub::poss), put_i(decided, 1)),
                put_i(decided, 0))),
        test(is_eq(decided, 1),
             exactly(wl, wr, t, L::his),
             alt(seq(w.own(sub(wsub::poss)), w.category(wc::det)), w.category(wc::pro))),
        action(succeed()));
}

// Settles her from both neighbours. Before an unclassified word the first pass may leave it open,
// in case that word has a class by the second; the second pass leaves nothing open, with the
// object as the last resort.
int obj_vs_poss(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, word_left), wr(p, word_right), a(p), b(p), e(p), t(p);
    Disambig w(g, wl, wr);
    // These globals are cleared before the moves, so a missing neighbour reads as null and not as
    // the neighbour of an earlier word.
    VarStruct *p1l = &g.prev1_left, *p1r = &g.prev1_right, *n1l = &g.next1_left,
              *n1r = &g.next1_right;
    auto det = [&] { return seq(w.category(wc::det), w.subcat(wsub::poss)); };
    auto obj = [&] { return w.subcat(wsub::obj); };
    auto nounish = [&] { return catIn({wc::noun, wc::adj, wc::other}); };
    return p.run(
        action(put_null(p1l), put_null(p1r), put_null(n1l), put_null(n1r)),
        test(prevWord(wl, p1l, p1r)),
        test(nextWord(wr, n1l, n1r, true)),
        test(alt(w.processedStart(wl),
                 seq(wordAt(p1l, cat(wc::conj)), w.processedStart(p1l)),
                 wordAt(p1l,
                        alt(catIn({wc::not_, wc::comp, wc::adv, wc::pro2, wc::noun, wc::quant}),
                            subIn({wsub::obj, wsub::subj_obj})))),
             wordAt(n1l, alt(nounish(), cat(wc::undef))),
             det()),
        test(no(w.own(sub(wsub::obj_poss))), succeed()),
        test(wordAt(n1l, cat(wc::undef)), w.pass1(), succeed()),
        test(no(wordAt(n1l, nounish())), obj()),
        test(
            w.own(sub(wsub::obj_poss)),
            wordAt(p1l, alt(catIn({wc::prep, wc::verb, wc::undef}), subIn({wsub::as, wsub::than}))),
            not_null(n1l),
            alt(seq(wordAt(n1l, cat(wc::adj)), member(n1l, n1r, st::quant_adjs), obj()),
                seq(call(find_root, e, p1r), member(p1l, e, st::ditransitive_verbs), obj()),
                det())),
        test(w.own(sub(wsub::obj_poss)), alt(seq(w.pass1(), det()), obj())),
        test(w.own(sub(wsub::obj)), w.number(wn::sg)),
        action(succeed()));
}

// Settles 'd in whichever pass it is called and never waits: the last action takes the modal when
// nothing speaks for did or had.
int hav_vs_modal(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    namespace L = et_gcat::L::hav_vs_modal;
    namespace F = et_gcat::F::hav_vs_modal;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, word_left), wr(p, word_right), x(p), a(p), t(p);
    Disambig w(g, wl, wr);
    // The question words come first, so how'd is did even before an -ed form. Otherwise one adverb
    // or not may be passed: in "he'd never finished" never is skipped and the -ed form gives had,
    // while "he'd never go" falls to the modal unless had_words matches go.
    return p.run(test(alt(exactly(wl, wr, t, L::how_d),
                          exactly(wl, wr, t, L::why_d),
                          exactly(wl, wr, t, L::what_d),
                          exactly(wl, wr, t, L::where_d),
                          exactly(wl, wr, t, L::when_d)),
                      w.subcat(wsub::does),
                      succeed()),
                 test(toNext(wr, true),
                      opt(catIn({wc::adv, wc::not_}), pass_token()),
                      alt(sub(wsub::ed),
                          seq(scan_position(x),
                              next_token(x, kWord, a, nullptr),
                              scan_from(a, kInp),
                              first_match(F::had_words))),
                      w.subcat(wsub::hav),
                      succeed()),
                 action(w.subcat(wsub::modal), w.number(wn::ambig), succeed()));
}

// Fails when no context decides and then leaves subj_obj in place. That state is a valid one for
// others: obj_vs_poss accepts it in the word before her.
int subj_vs_obj(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    namespace L = et_gcat::L::subj_vs_obj;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, word_left), wr(p, word_right), x(p), t(p), a(p), b(p);
    Disambig w(g, wl, wr);
    // Cleared first, so that at the start of a phrase the tests on the word before do not read one
    // left from an earlier call.
    VarStruct *p1l = &g.prev1_left, *p1r = &g.prev1_right;
    auto subj = [&] { return seq(w.subcat(wsub::subj), succeed()); };
    auto obj = [&] { return seq(w.subcat(wsub::obj), succeed()); };
    // W+1 inside W's phrase: reached by a move, which a phrase boundary
    // stops (a field test alone would read the word after a comma).
    auto nextInside = [&](auto test) { return seq(nextWord(wr, a, b, true), wordAt(a, test)); };
    // An auxiliary next marks the subject after words that otherwise suggest an object: than you
    // are, or a verb before you will.
    auto auxAfter = [&] { return nextInside(cat(wc::aux)); };
    // The if test goes back three tokens of the input, the two letters and one separator, and then
    // reads if forward. The test for an auxiliary stands before those that give the object, so it
    // wins over them. After a preposition you is the object, but if that word can also be a
    // conjunction or itself follows a verb, the rule fails and leaves the word open.
    return p.run(
        action(put_null(p1l), put_null(p1r)),
        test(prevWord(wl, p1l, p1r)),
        test(wordAt(p1l, cat(wc::wh)), subj()),
        test(alt(wordAt(p1l, subIn({wsub::subord, wsub::that})),
                 wordAt(p1l, sub(wsub::modal), contr(wk::no)),
                 seq(scan_left_from(wl, kInp),
                     many(3, 3, pass_token()),
                     scan_position(x),
                     scan_from(x, kInp),
                     lit(L::if_))),
             subj()),
        test(wordAt(p1l, alt(subIn({wsub::than, wsub::as, wsub::does}), cat(wc::verb))),
             auxAfter(),
             subj()),
        test(scan_from(wl, kInp),
             lit(L::you),
             alt(lit(L::d), lit(L::ll), lit(L::re), lit(L::ve)),
             scan_position(x),
             same_place(kInp, x, wr),
             subj()),
        test(wordAt(p1l, alt(cat(wc::verb), seq(subIn({wsub::hav, wsub::does}), contr(wk::no)))),
             nextInside(cat(wc::prep)),
             obj()),
        test(wordAt(p1l, cat(wc::prep), no(sub(wsub::foreign))),
             alt(seq(alt(member(p1l, p1r, st::preps_or_conjs), seq(toPrev(p1l), cat(wc::verb))),
                     fail()),
                 obj())),
        action(fail()));
}

// Waits in the first pass, since the test relies on the class of the word after to. In the second
// it acts only against the infinitive: failing means that inf stays, and success means that it was
// changed to non.
int inf_vs_prep(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    namespace L = et_gcat::L::inf_vs_prep;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, word_left), wr(p, word_right), x(p), a(p), b(p), t(p);
    Disambig w(g, wl, wr);
    // Adverbs and not are passed first, so to quickly run keeps inf. The verb must be neither
    // singular nor an -ed or -ing form; to the shop finds none and becomes the preposition. be,
    // have and do are compared by spelling over the whole next word, so they keep inf whatever
    // class they carry.
    return p.run(
        test(w.pass1(), fail()),
        test(no(seq(toNext(wr, true),
                    skipAdvNot(),
                    alt(seq(cat(wc::verb), no(num(wn::sg)), no(subIn({wsub::ed, wsub::ing}))),
                        seq(scan_position(x),
                            next_token(x, kWord, a, b),
                            alt(exactly(a, b, t, L::be),
                                exactly(a, b, t, L::have),
                                exactly(a, b, t, L::do_)))))),
             w.subcat(wsub::non),
             succeed()),
        action(fail()));
}
