// Context tests: whether the words around the current word call for a
// noun, a verb, an adjective, a substantive, a verb or adjective, a noun
// or verb. The disambiguation passes read them; the neighbours'
// categories are those the marking and the first pass gave, so a test
// may answer otherwise in the second pass. is_noun and is_verb decide
// last and mark.
#include <mandarin/engine_instance.h>
#include <rules_english/lexicon.h>
#include <rules_english/word_classes.h>
#include <rules_universal/structure_procs.h>

#include "et_gcat_literals.h"
#include "word_class_rules.h"

using namespace rk;
using namespace english_word_classes;

namespace {

// The current word, its phrase, and what the cases ask of them.
struct Here {
    // A Here holds addresses inside the engine's globals, so it follows whatever word those
    // globals name when a test runs. The context tests take no word argument: word_left and
    // word_right have to be set before they are called, as disambig_eng_content_word does on
    // entry.
    RuleGlobals &g;
    VarStruct *l, *r, *pl, *pr;
    explicit Here(RuleGlobals &gl)
        : g(gl),
          l(&gl.word_left),
          r(&gl.word_right),
          pl(&gl.word_scan_start),
          pr(&gl.major_phrase_end) {}
    // Moves the scan to the current word before it reads the field. A condition placed after this
    // one that means a neighbour has to move the scan again with toPrev or toNext, or it would be
    // read on the current word.
    auto own(int field, int v) const { return seq(scan_from(l, kWord), field_is(kWord, field, v)); }
    // Reads the type of the final morph, not the spelling, so a word that merely ends in the
    // letter s does not pass.
    auto sMorph() const { return lastMorph(r, mt::s); }
    // Tests that open with this rest on thinner evidence, for instance nothing but an of before
    // the word, and so stay closed while disambig_pass is still 1.
    auto secondPass() const { return is_eq(&g.disambig_pass, 2); }
    // At a boundary of inton_phr or of the phrase being processed.
    auto beginsPhrase(VarStruct *at, VarStruct *t) const {
        // Either condition is enough: a word right after an intonation boundary begins a phrase
        // even when word_scan_start lies further left.
        return alt(atBoundary(at, t), same_position(at, pl, kWord));
    }
    // The right-hand counterpart of beginsPhrase, measured against major_phrase_end instead of
    // word_scan_start.
    auto endsPhrase(VarStruct *at, VarStruct *t) const {
        return alt(atBoundary(at, t), same_position(at, pr, kWord));
    }
    // The word before (syncs a, b) is a demonstrative of the number that
    // begins the phrase being processed, or follows a conjunction that
    // does (these books, and this).
    auto demonstrativeFirst(VarStruct *a, VarStruct *b, VarStruct *c, VarStruct *d,
                            int number) const {
        // In and these books, with books the current word, a is set before these. That is not the
        // phrase start, so the second choice binds c and d to and, which must be a conjunction
        // standing at pl. Only pl is compared here: an intonation boundary alone does not make the
        // demonstrative first, as it would in beginsPhrase.
        return seq(prevWord(l, a, b, true),
                   scan_from(a, kWord),
                   cat(wc::dem),
                   num(number),
                   alt(same_position(a, pl, kWord),
                       seq(prevWord(a, c, d),
                           scan_from(c, kWord),
                           cat(wc::conj),
                           same_position(c, pl, kWord))));
    }
};

}  // namespace

namespace {
// The tuple goes back to run_shared, so its tests may refer only to things that outlive this call:
// the locals in f and the globals in g, never a plain local variable. Each test here ends in
// succeed() and none in fail(), so adding one can only make more words nouns; it cannot take a
// noun away.
auto nounFromContext(RuleGlobals &g, KeptLocals<5> &f) {
    namespace L = et_gcat::L::is_noun_from_context;
    Here h(g);
    // a and b are bound to the nearest neighbour a test looks at, c and d to the one beyond it.
    // Every test that uses them binds them afresh, so no value is carried from one test to the
    // next.
    KeptPtr &a = f.ptr[0], &b = f.ptr[1], &c = f.ptr[2], &d = f.ptr[3], &t = f.ptr[4];
    // The first test needs evidence on both sides. In the desert in summer, the before desert is a
    // determiner and in after it is a preposition, so desert is a noun; before an adjective or
    // another noun this test would not hold. For wave upon wave, a and b take upon, c and d the
    // second wave, and same_inp compares that with the current word. An -ing word counts at the
    // phrase start before a verb, or, more loosely, when no auxiliary precedes and no determiner,
    // noun or adjective follows.
    return std::make_tuple(
        test(toPrev(h.l, true),
             alt(cat(wc::det), seq(cat(wc::prep), no(sub(wsub::inf))), cat(wc::quant)),
             alt(h.endsPhrase(h.r, t),
                 seq(toNext(h.r, true),
                     alt(catIn({wc::prep, wc::aux, wc::verb, wc::adv, wc::pro}),
                         sub(wsub::that),
                         cat(wc::there)))),
             succeed()),
        test(toNext(h.r, true), cat(wc::postpos), succeed()),
        // The word again after to or upon (day to day, wave upon wave).
        test(no(h.own(fld::word::subcat, wsub::num)),
             nextWord(h.r, a, b),
             alt(seq(scan_from(a, kWord), sub(wsub::inf)), exactly(a, b, t, L::upon)),
             nextWord(b, c, d),
             no(seq(scan_from(c, kWord), sub(wsub::num))),
             call(same_inp, h.l, h.r, c, d),
             succeed()),
        test(h.beginsPhrase(h.l, t),
             h.own(fld::word::subcat, wsub::ing),
             toNext(h.r),
             opt(cat(wc::adv), pass_token()),
             catIn({wc::verb, wc::aux}),
             succeed()),
        test(alt(seq(toPrev(h.l), cat(wc::noun), no(num(wn::pl))),
                 seq(toPrev(h.l), cat(wc::adj)),
                 h.beginsPhrase(h.l, t)),
             toNext(h.r),
             catIn({wc::verb, wc::aux}),
             succeed()),
        test(h.demonstrativeFirst(a, b, c, d, wn::pl), h.sMorph(), succeed()),
        test(no(seq(toPrev(h.l), alt(cat(wc::aux), contr(wk::auxil), contr(wk::contr)))),
             h.own(fld::word::subcat, wsub::ing),
             no(seq(toNext(h.r), catIn({wc::det, wc::noun, wc::adj, wc::noun_adj}))),
             succeed()),
        test(call(is_preceded_by_adj, h.l),
             alt(h.endsPhrase(h.r, t), seq(toNext(h.r), cat(wc::conj))),
             succeed()),
        test(h.secondPass(),
             call(is_preceded_by_adj, h.l),
             no(seq(toNext(h.r, true), catIn({wc::noun, wc::adj, wc::quant, wc::conj}))),
             succeed()),
        test(h.secondPass(), toPrev(h.l), sub(wsub::of), succeed()),
        test(h.sMorph(),
             alt(seq(toPrev(h.l), sub(wsub::num), num(wn::pl)),
                 seq(toPrev(h.l), sub(wsub::inf)),
                 h.beginsPhrase(h.l, t)),
             succeed()));
}
}  // namespace

// Only answers the question and marks nothing: the caller sets the category, so noun_vs_adj,
// noun_vs_verb and the undef branch can each make their own use of a success.
int is_noun_from_context(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    // The count must agree with the KeptLocals<5> that nounFromContext takes: five syncs and no
    // short.
    return run_shared<5, 0>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<5, 0> &f) {
        return nounFromContext(G(proto), f);
    });
}

namespace {
// Unlike the noun tests these can also refuse: one near the end is a bare fail(), so a test put
// behind it is not reached for the words it catches.
auto verbFromContext(RuleGlobals &g, KeptLocals<7, 1> &f) {
    namespace L = et_gcat::L::is_verb_from_context;
    Here h(g);
    // x marks where a backward scan stopped, so that prev_token can put c and d around the word
    // there. e serves twice: as the start of let in one test, and later as the end of the verb's
    // root, which is looked up from c to e.
    KeptPtr &a = f.ptr[0], &b = f.ptr[1], &c = f.ptr[2], &d = f.ptr[3], &x = f.ptr[4],
            &t = f.ptr[5], &e = f.ptr[6];
    // Carries a finding across tests: 1 means that a verb and then to stand before the word, with
    // at most one adverb after to. The next two tests then end the procedure either way, with
    // success if the verb's root is in verb_to_verb and with failure if not.
    KeptShort &inf = f.num[0];
    // The previous word, or the one before an adverb before the word.
    auto prevOrPastAdverb = [&](auto... tests) {
        // The conditions are given twice because they are tried at two places. In he'll soon leave
        // they are read first on soon, then, with soon passed as an adverb, on he'll. A second
        // adverb is not passed.
        return alt(seq(toPrev(h.l, true), tests...),
                   seq(toPrev(h.l, true), cat(wc::adv), pass_token(), tests...));
    };
    // All three conditions are read on one and the same word; a contracted wh-word such as who'll
    // is left out.
    auto modalContracted = [&] { return seq(sub(wsub::modal), contr(wk::auxil), no(cat(wc::wh))); };
    // Adverbs and negations passed backward; a, b := the word reached.
    auto reached = [&] {
        // Leaves its result in a and b. In you often go, the scan steps back over often and then
        // over you; its position becomes a, and next_token from a puts the end of you in b. The
        // spelling test after it needs both ends, and toPrev(a) then looks at the word before you.
        return seq(toPrev(h.l, true),
                   skipAdvNot(),
                   pass_token(),
                   scan_position(a),
                   next_token(a, kWord, x, b));
    };
    // The patterns read leftwards: each pass_token goes one word further from the current word, so
    // not_, pass_token, aux stands for do not leave, with not read before do. The s morph and a
    // demonstrative's number work together: this works gives a verb here, a singular demonstrative
    // with an s morph, while these works is caught by the plural test in nounFromContext.
    return std::make_tuple(
        test(toNext(h.r, true), cat(wc::pro), sub(wsub::refl), succeed()),
        test(toNext(h.r, true), sub(wsub::obj), succeed()),
        test(h.sMorph(),
             prevWord(h.l, a, b),
             scan_from(a, kWord),
             cat(wc::conj),
             h.beginsPhrase(a, t),
             toNext(h.r),
             alt(catIn({wc::det, wc::quant}), sub(wsub::poss)),
             succeed()),
        test(prevWord(h.l, a, b, true),
             scan_from(a, kWord),
             sub(wsub::only),
             no(seq(toPrev(a), alt(cat(wc::det), sub(wsub::poss)))),
             succeed()),
        test(prevOrPastAdverb(modalContracted()), succeed()),
        test(toPrev(h.l, true), skipAdvNot(), cat(wc::aux), sub(wsub::modal), succeed()),
        test(toPrev(h.l, true),
             alt(seq(cat(wc::aux), sub(wsub::does), contr(wk::negat)),
                 seq(cat(wc::not_), pass_token(), cat(wc::aux), sub(wsub::does), contr(wk::no))),
             succeed()),
        test(reached(),
             alt(seq(scan_from(a, kWord), sub(wsub::subj)), exactly(a, b, t, L::you)),
             no(seq(toPrev(a), cat(wc::aux), sub(wsub::be))),
             succeed()),
        test(toPrev(h.l, true),
             skipAdvNot(),
             alt(seq(cat(wc::aux), sub(wsub::does)),
                 seq(sub(wsub::subj_obj), pass_token(), cat(wc::aux), sub(wsub::does))),
             succeed()),
        // A modal before, perhaps a noun or an unknown word before it,
        // and a word before those that is no wh-word.
        test(alt(seq(toPrev(h.l), cat(wc::aux), sub(wsub::modal)),
                 seq(toPrev(h.l), cat(wc::adv), pass_token(), cat(wc::aux), sub(wsub::modal))),
             pass_token(),
             opt(catIn({wc::noun, wc::undef}), pass_token()),
             pass_without(kWord, fld::word::category, wc::wh),
             succeed()),
        test(toPrev(h.l, true),
             skipAdvNot(),
             alt(seq(cat(wc::verb), contr(wk::auxil)),
                 seq(subIn({wsub::obj, wsub::subj_obj}),
                     pass_token(),
                     scan_position(x),
                     prev_token(x, kWord, c, d),
                     endsWith(d, e, t, L::let))),
             succeed()),
        test(h.sMorph(), h.demonstrativeFirst(a, b, c, d, wn::sg), succeed()),
        test(h.sMorph(), toPrev(h.l), cat(wc::pro2), num(wn::sg), succeed()),
        test(toPrev(h.l),
             sub(wsub::inf),
             pass_token(),
             sub(wsub::get),
             h.own(fld::word::subcat, wsub::ing),
             succeed()),
        test(no(h.sMorph()), toPrev(h.l, true), skipAdvNot(), sub(wsub::inf), succeed()),
        // After a verb and to the verb before decides: want to go, but not
        // *went to go*.
        test(alt(seq(toPrev(h.l), sub(wsub::inf)),
                 seq(toPrev(h.l), cat(wc::adv), pass_token(), sub(wsub::inf))),
             pass_token(),
             scan_position(x),
             prev_token(x, kWord, c, d),
             scan_from(c, kWord),
             cat(wc::verb),
             set_i(inf, 1)),
        test(is_eq(inf, 1),
             put(e, d),
             call(find_root, e, d),
             member(c, e, st::verb_to_verb),
             succeed()),
        test(is_eq(inf, 1), fail()),
        test(h.secondPass(), toNext(h.r), sub(wsub::subj_obj), no(cat(wc::wh)), succeed()));
}
}  // namespace

// Marks nothing. The undef branch and noun_vs_verb ask is_noun_from_context before this one, so a
// word that both would accept becomes a noun there; verb_vs_adj does not ask the noun test at all.
int is_verb_from_context(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    // Seven syncs and one short, in step with verbFromContext; the short is inf.
    return run_shared<7, 1>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<7, 1> &f) {
        return verbFromContext(G(proto), f);
    });
}

namespace {
// The test that fails outside the second pass cuts the list in two. What stands above it acts in
// both passes, what stands below only in the second, so the place of a new test decides when it
// takes effect.
auto adjFromContext(RuleGlobals &g, KeptLocals<2> &f) {
    namespace L = et_gcat::L::is_adj_from_context;
    Here h(g);
    // Bound to the verb before the word for is_copula_verb, which is given both its ends. In the
    // adj_marker test a alone marks the place behind a passed adverb, from where prevWord goes on.
    KeptPtr &a = f.ptr[0], &b = f.ptr[1];
    // In snow-covered the hyphen is matched leftwards from the start of covered, then snow is read
    // as the noun. The scan has to return to l before the ed or ing condition, or that would be
    // read on snow. The adj_marker test writes the word before into the global prev1_left and
    // prev1_right, so a caller cannot count on their values across this call.
    return std::make_tuple(test(toPrev(h.l), subIn({wsub::very, wsub::too, wsub::so}), succeed()),
                           test(scan_left_from(h.l, kInp),
                                lit(L::hyphen),
                                toPrev(h.l),
                                catIn({wc::noun, wc::adj, wc::noun_adj}),
                                scan_from(h.l, kWord),
                                subIn({wsub::ed, wsub::ing}),
                                succeed()),
                           test(toPrev(h.l), skipAdvNot(), sub(wsub::be), succeed()),
                           test(h.own(fld::word::subcat, wsub::ed),
                                prevWord(h.l, a, b),
                                scan_from(a, kWord),
                                cat(wc::verb),
                                call(is_copula_verb, a, b),
                                succeed()),
                           test(toPrev(h.l),
                                alt(sub(wsub::inf), seq(cat(wc::quant), sub(wsub::neg))),
                                h.own(fld::word::subcat, wsub::ed),
                                succeed()),
                           test(no(h.secondPass()), fail()),
                           test(alt(prevWord(h.l, &g.prev1_left, &g.prev1_right),
                                    seq(toPrev(h.l),
                                        cat(wc::adv),
                                        pass_token(),
                                        scan_position(a),
                                        prevWord(a, &g.prev1_left, &g.prev1_right))),
                                member(&g.prev1_left, &g.prev1_right, st::adj_marker),
                                succeed()),
                           test(call(is_preceded_by_adj, h.l),
                                toNext(h.r),
                                alt(catIn({wc::adj, wc::noun}), subIn({wsub::num, wsub::one})),
                                succeed()),
                           test(toPrev(h.l), sub(wsub::be), succeed()),
                           test(prevWord(h.l, a, b),
                                scan_from(a, kWord),
                                cat(wc::verb),
                                call(is_copula_verb, a, b),
                                succeed()));
}
}  // namespace

// A failure in the first pass is not final: the same word may succeed in the second, when the
// tests kept for it open and the neighbours have their categories.
int is_adj_from_context(Rulix_This_Struct *self) {
    Proc p(self, {});
    return run_shared<2, 0>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<2, 0> &f) {
        return adjFromContext(G(proto), f);
    });
}

namespace {
// Finds a place for a noun or an adjective without choosing between them, and each caller reads
// the answer its own way: the undef branch marks noun_adj and runs noun_vs_adj, noun_vs_verb takes
// it for a noun, verb_vs_adj and adj_vs_adv for an adjective.
auto substantiveFromContext(RuleGlobals &g, KeptLocals<5> &f) {
    namespace L = et_gcat::L::is_substantive_from_context;
    Here h(g);
    // These are shared globals, not locals: the quantifier test overwrites whatever word they held
    // before the call.
    VarStruct *ql = &g.prev1_left, *qr = &g.prev1_right;
    KeptPtr &a = f.ptr[0], &b = f.ptr[1], &c = f.ptr[2], &d = f.ptr[3], &t = f.ptr[4];
    // Used on the neighbour and again beyond only: in the only survivor, only is read first and
    // the second. A foreign determiner is refused.
    auto determiner = [] {
        return alt(seq(cat(wc::det), no(sub(wsub::foreign))), sub(wsub::poss));
    };
    // After enough the word is refused if it ends in an s morph, or if a be not marked singular, a
    // hav or a modal stands before enough. That fail() ends the procedure, so the tests below are
    // not tried. In any other case enough counts like the remaining quantifiers and the word is
    // accepted.
    return std::make_tuple(
        test(toPrev(h.l, true),
             alt(determiner(), seq(sub(wsub::only), pass_token(), determiner())),
             succeed()),
        test(toPrev(h.l, true), cat(wc::prep), no(subIn({wsub::foreign, wsub::inf})), succeed()),
        test(h.sMorph(), toPrev(h.l), alt(cat(wc::aux), sub(wsub::inf)), succeed()),
        // A quantifier before: all goes on to the demonstratives; enough
        // is no noun's after a verb's forms (they are enough).
        test(prevWord(h.l, ql, qr, true),
             scan_from(ql, kWord),
             cat(wc::quant),
             no(exactly(ql, qr, t, L::all)),
             alt(seq(exactly(ql, qr, t, L::enough),
                     alt(h.sMorph(),
                         seq(toPrev(ql), sub(wsub::be), no(num(wn::sg))),
                         seq(toPrev(ql), subIn({wsub::hav, wsub::modal}))),
                     fail()),
                 succeed())),
        test(h.demonstrativeFirst(a, b, c, d, wn::sg), no(h.sMorph()), succeed()),
        test(toPrev(h.l), sub(wsub::be), no(h.own(fld::word::subcat, wsub::ing)), succeed()));
}
}  // namespace

// The undef branch asks this after the noun, verb and adjective tests, so their definite answers
// win over this two-way one.
int is_substantive_from_context(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    return run_shared<5, 0>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<5, 0> &f) {
        return substantiveFromContext(G(proto), f);
    });
}

// The same place with an s morph is a noun's in nounFromContext: these books gives a noun, while
// these seem or these new leaves verb and adjective open.
int is_verb_adj_from_context(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    Here h(*ruleGlobals(self));
    Ptr a(p), b(p), c(p), d(p);
    return p.run(test(h.demonstrativeFirst(a, b, c, d, wn::pl), no(h.sMorph()), succeed()));
}

// Looks only at what follows: the in leave the house speaks against an adjective but does not tell
// noun from verb. So noun_vs_adj takes a success for a noun and verb_vs_adj for a verb.
int is_noun_verb_from_context(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    Here h(*ruleGlobals(self));
    return p.run(
        test(toNext(h.r, true), alt(catIn({wc::det, wc::quant}), sub(wsub::poss)), succeed()));
}

// Tried on an undef word once the context tests have given nothing, and not in the first pass.
// When it fails, the word goes on to is_verb.
int is_noun(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Here h(g);
    VarStruct *ql = &g.prev1_left, *qr = &g.prev1_right;
    Ptr t(p);
    // Joins two separate grounds for a noun: once the first sets it to 1 the second is skipped,
    // and at 0 the procedure fails before anything is marked.
    Short found(p);
    // If furniture is undef in they sell furniture quickly, the second ground holds: sell is a
    // verb and no copula, they keeps it from beginning the phrase, and quickly is none of the
    // categories refused after the word. is_plural_noun runs after the category is marked, and its
    // failure does not undo the noun.
    return p.run(
        test(is_eq(&g.disambig_pass, 1), fail()),
        test(call(is_preceded_by_adj, h.l),
             no(seq(toNext(h.r, true), catIn({wc::noun, wc::adj, wc::quant, wc::conj}))),
             set_i(found, 1)),
        test(is_eq(found, 0),
             prevWord(h.l, ql, qr),
             scan_from(ql, kWord),
             cat(wc::verb),
             no(call(is_copula_verb, ql, qr)),
             no(h.beginsPhrase(ql, t)),
             no(h.own(fld::word::subcat, wsub::ed)),
             no(seq(toNext(h.r), alt(catIn({wc::undef, wc::noun, wc::adj}), sub(wsub::coord)))),
             set_i(found, 1)),
        test(is_eq(found, 0), fail()),
        action(markOn(h.l, h.r, fld::word::category, wc::noun),
               call_ignoring(is_plural_noun, h.l, h.r),
               succeed()));
}

// Decides by elimination: in the second pass the word becomes a verb if no rival for that role is
// found on either side within the phrase.
int is_verb(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    namespace L = et_gcat::L::is_verb;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    // from is where the leftward search starts, and x is where a search met a rival, to be
    // compared with the edge of the phrase.
    Ptr wl(p, word_left), wr(p, word_right), from(p), a(p), b(p), x(p), t(p);
    // A word that would be the phrase's verb or that rules one out.
    auto rival = [] { return alt(catIn({wc::verb, wc::undef}), subIn({wsub::be, wsub::hav})); };
    // Passes any number of words, none included, and stops in front of the first rival, so that
    // the rival() after it either matches there or the search has found nothing.
    auto others = [&] { return greedy(0, seq(no(rival()), pass_token())); };
    // An adjective before rules the verb out, unless a quantif word stands before that adjective.
    // With to right before the word, the leftward search starts beyond to. A rival there counts
    // only if its left edge x is not left of word_scan_start; on the right it must start before
    // major_phrase_end. Rivals outside those limits belong to other phrases and do not stop the
    // mark.
    return p.run(test(call(is_preceded_by_adj, wl),
                      no(seq(scan_from(&g.prev1_left, kWord),
                             cat(wc::adj),
                             toPrev(&g.prev1_left),
                             sub(wsub::quantif))),
                      fail()),
                 test(no(is_eq(&g.disambig_pass, 2)), fail()),
                 action(put(from, wl)),
                 test(prevWord(wl, a, b), exactly(a, b, t, L::to), put(from, a)),
                 test(scan_left_from(from, kWord),
                      others(),
                      rival(),
                      pass_token(),
                      scan_position(x),
                      no(left_of(x, &g.word_scan_start, kWord)),
                      fail()),
                 test(scan_from(wr, kWord),
                      others(),
                      scan_position(x),
                      rival(),
                      left_of(x, &g.major_phrase_end, kWord),
                      fail()),
                 action(markOn(wl, wr, fld::word::category, wc::verb),
                        call_ignoring(is_plural_verb, wl, wr),
                        succeed()));
}
