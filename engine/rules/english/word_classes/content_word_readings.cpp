// Content words of an open category in the disambiguation passes: an
// undef word gets a category from its context, a word of the
// disambiguation dictionary its entry's decision, and the four deciders
// settle noun_adj, verb_adj, adj_adv and noun_verb. A word they cannot
// decide keeps its category for the second pass and the later rules.
#include <mandarin/engine_instance.h>
#include <rules_english/word_classes.h>

#include "disambig_rules.h"
#include "et_gcat_literals.h"

using namespace rk;
using namespace english_word_classes;

namespace {

// The values of decision in the deciders below. Zero means that nothing is decided yet, so none of
// these may be 0.
constexpr int kNoun = 1, kVerb = 2, kAdj = 3;

}  // namespace

// Puts the word into the globals first, because the context tests and the deciders read it from
// there. It succeeds whether or not a category was found, so a caller learns the outcome from the
// word's marks and not from the result.
int disambig_eng_content_word(Rulix_This_Struct *self, VarStruct *word_left,
                              VarStruct *word_right) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, word_left), wr(p, word_right);
    // Taken before anything is marked. The undef branch may turn the word into noun_adj and run
    // noun_vs_adj at once; without this flag the second branch would see the new category and run
    // the decider again.
    Short wasUndef(p);
    Disambig w(g);
    // The category has to be marked before the decider runs, since a decider that finds nothing
    // leaves it standing: a word that verb_vs_adj cannot settle stays verb_adj for the second pass
    // instead of going back to undef.
    auto then = [&](int category, auto decider) {
        return seq(w.category(category), call_ignoring(decider));
    };
    // The undef choices run from definite to vague and the first that holds wins: one category
    // from the context, then a pair with its decider, then is_noun and is_verb. A word still undef
    // after the second pass loses its plural number, which is set to nonapp.
    return p.run(action(put(&g.word_left, wl), put(&g.word_right, wr), put_i(wasUndef, 0)),
                 test(w.own(cat(wc::undef)),
                      put_i(wasUndef, 1),
                      alt(seq(call(is_noun_from_context), w.category(wc::noun)),
                          seq(call(is_verb_from_context), w.category(wc::verb)),
                          seq(call(is_adj_from_context), w.category(wc::adj)),
                          seq(call(is_substantive_from_context), then(wc::noun_adj, noun_vs_adj)),
                          seq(call(is_verb_adj_from_context), then(wc::verb_adj, verb_vs_adj)),
                          seq(call(is_noun_verb_from_context), then(wc::noun_verb, noun_vs_verb)),
                          call(is_noun),
                          call_ignoring(is_verb, wl, wr))),
                 test(is_eq(wasUndef, 0),
                      alt(seq(w.own(cat(wc::disambigDict)),
                              call_ignoring(eng_gramm_cat_disambig_dict, wl, wr)),
                          seq(w.own(cat(wc::noun_adj)), call_ignoring(noun_vs_adj)),
                          seq(w.own(cat(wc::verb_adj)), call_ignoring(verb_vs_adj)),
                          seq(w.own(cat(wc::adj_adv)), call_ignoring(adj_vs_adv)),
                          seq(w.own(cat(wc::noun_verb)), call_ignoring(noun_vs_verb)))),
                 test(w.pass2(), w.own(cat(wc::undef), num(wn::pl)), w.number(wn::nonapp)),
                 action(succeed()));
}

// For a word that is neither num nor one, the three context tests are all there is: it then fails
// and stays noun_adj. Number words go on to tests of their own and, in the second pass, end as
// nouns if still undecided.
int noun_vs_adj(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::noun_vs_adj;
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Disambig w(g);
    Ptr x(p), t(p), a(p), b(p);
    // A modifier before the noun, passed over; the run is never given back.
    auto modifier = [&] {
        return alt(seq(cat(wc::adj), pass_token()),
                   seq(cat(wc::adv), pass_token(), cat(wc::adj), pass_token()),
                   seq(alt(sub(wsub::num), sub(wsub::one), cat(wc::other)), pass_token()),
                   seq(scan_position(x),
                       next_token(x, kWord, a, b),
                       exactly(a, b, t, L::dozen),
                       scan_from(b, kWord)));
    };
    // In two very old houses, very old is passed as one modifier, an adverb with its adjective,
    // and houses is the noun, so two becomes an adjective. With no noun after the modifiers the
    // word is left for the default.
    return p.run(test(call(is_noun_from_context), w.category(wc::noun), succeed()),
                 test(call(is_adj_from_context), w.category(wc::adj), succeed()),
                 test(call(is_noun_verb_from_context), w.category(wc::noun), succeed()),
                 test(no(w.own(subIn({wsub::num, wsub::one}))), fail()),
                 test(endsWith(w.r, x, t, L::plural), w.category(wc::noun), succeed()),
                 test(toNext(w.r, true),
                      once(greedy(0, modifier())),
                      cat(wc::noun),
                      w.category(wc::adj),
                      succeed()),
                 test(w.pass2(), w.own(cat(wc::noun_adj)), w.category(wc::noun)),
                 action(succeed()));
}

// Signs of a verb are asked for before those of an adjective, so a word with both becomes a verb.
// With no sign at all it fails before any mark.
int verb_vs_adj(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Disambig w(g);
    Short decision(p);
    // The weakest sign comes last: a preposition or an adverb after the word speaks for a verb. A
    // verb gets the number ambig, except right after to, where its number is left alone; opt lets
    // the sequence reach succeed() in that case too.
    return p.run(action(put_i(decision, 0)),
                 action(alt(seq(alt(call(is_verb_from_context), call(is_noun_verb_from_context)),
                                put_i(decision, kVerb)),
                            seq(alt(call(is_adj_from_context), call(is_substantive_from_context)),
                                put_i(decision, kAdj)),
                            seq(toNext(w.r, true),
                                alt(seq(cat(wc::prep), no(sub(wsub::inf))), cat(wc::adv)),
                                put_i(decision, kVerb)),
                            fail())),
                 test(is_eq(decision, kVerb),
                      w.category(wc::verb),
                      opt(no(seq(toPrev(w.l), sub(wsub::inf))), w.number(wn::ambig)),
                      succeed()),
                 action(w.category(wc::adj), succeed()));
}

// Adverb is the default, given at once even in the first pass. Only after be_poss or be_poss_nom
// does the word stay adj_adv, with success all the same.
int adj_vs_adv(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Disambig w(g);
    // Quantifiers count here without a look at their spelling, so all is included, which
    // substantiveFromContext leaves out.
    auto determiner = [&] {
        return alt(seq(cat(wc::det), no(sub(wsub::foreign))), sub(wsub::poss), cat(wc::quant));
    };
    // In a surprisingly fast car the neighbour of fast is an adverb, so the second choice passes
    // it and finds a. Only one adverb is passed.
    return p.run(test(alt(call(is_adj_from_context), call(is_substantive_from_context)),
                      w.category(wc::adj),
                      succeed()),
                 test(alt(seq(toPrev(w.l), determiner()),
                          seq(toPrev(w.l), cat(wc::adv), pass_token(), determiner())),
                      w.category(wc::adj),
                      succeed()),
                 test(toPrev(w.l), subIn({wsub::be_poss, wsub::be_poss_nom}), succeed()),
                 action(w.category(wc::adv), succeed()));
}

// The noun test is asked first, so a word that fits both contexts becomes a noun. When nothing
// decides, the procedure fails and noun_verb stands.
int noun_vs_verb(Rulix_This_Struct *self) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Disambig w(g);
    Short decision(p);
    // Both calls list ambig, so a noun of that number agrees with either form of the verb.
    auto before = [&](std::initializer_list<int> numbers) {
        return seq(toPrev(w.l), cat(wc::noun), field_in(kWord, fld::word::number, numbers));
    };
    auto detAfter = [&] { return seq(toNext(w.r), cat(wc::det)); };
    auto sMorph = [&] { return lastMorph(w.r, mt::s); };
    // With a determiner after the word, agreement decides: dogs chase the cat has a plural and no
    // s morph, the dog chases the cat a singular and an s morph, and both give a verb. A noun that
    // carries ed, as mark_noun_verb_from_sets leaves it on participles_or_nouns, has it replaced
    // by non, so that the participle does not outlive the decision.
    return p.run(
        action(put_i(decision, 0)),
        action(
            alt(seq(call(is_noun_from_context), put_i(decision, kNoun)),
                seq(call(is_verb_from_context), put_i(decision, kVerb)),
                seq(call(is_substantive_from_context), put_i(decision, kNoun)),
                seq(before({wn::pl, wn::ambig}), detAfter(), no(sMorph()), put_i(decision, kVerb)),
                seq(before({wn::sg, wn::ambig}), detAfter(), sMorph(), put_i(decision, kVerb)),
                // Right after the relative who its verb, whatever follows
                // (soldiers who desert are punished): a decision of this
                // system's own, before the one by the next word, which took
                // such a verb for a noun whenever a verb followed it.
                seq(toPrev(w.l, true), cat(wc::wh), sub(wsub::subj_obj), put_i(decision, kVerb)),
                seq(toNext(w.r, true), catIn({wc::verb, wc::aux}), put_i(decision, kNoun)),
                fail())),
        test(is_eq(decision, kNoun),
             w.category(wc::noun),
             opt(w.own(sub(wsub::ed)), w.subcat(wsub::non)),
             call_ignoring(is_plural_noun, w.l, w.r),
             succeed()),
        action(w.category(wc::verb), call_ignoring(is_plural_verb, w.l, w.r), succeed()));
}
