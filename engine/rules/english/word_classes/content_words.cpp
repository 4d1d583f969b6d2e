// Content words: the first category of an English word that neither the
// closed-class dictionary nor the function words claimed. The evidence in
// order: the morphs the analysis finds, capitals, the two dictionaries,
// the word sets (on the word, its base, or a stem with an ending taken
// off), then endings. A word nothing matches stays undef; the ambiguous
// categories are left for the disambiguation passes.
#include <mandarin/engine_instance.h>
#include <rules_english/word_classes.h>
#include <rules_universal/front_procs.h>
#include <rules_universal/structure_procs.h>

#include "et_gcat_literals.h"
#include "word_class_rules.h"

using namespace rk;
using namespace english_word_classes;
using english_affix::back;
using english_affix::consonant;
using english_affix::consonantBefore;
using english_affix::vowel;

namespace {

// The word and its base, read from globals. The set and ending procedures below take no arguments:
// each builds its own Word and relies on mark_eng_content_word having set all four syncs.
struct Word {
    VarStruct *l, *r, *bl, *br;
    explicit Word(RuleGlobals &g)
        : l(&g.word_left), r(&g.word_right), bl(&g.curr_base_left), br(&g.curr_base_right) {}
    // Moves the scan to the word's token, so it may follow conditions that left the scan in
    // another place.
    auto is(int field, int v) const { return seq(scan_from(l, kWord), field_is(kWord, field, v)); }
    auto category(int v) const { return markOn(l, r, fld::word::category, v); }
    auto subcat(int v) const { return markOn(l, r, fld::word::subcat, v); }
    auto number(int v) const { return markOn(l, r, fld::word::number, v); }
    // A noun when the word's last morph is an s morph, else c.
    auto sRule(int c) const {
        // If white is in noun_adjs, white becomes noun_adj but whites a noun, since an adjective
        // takes no s.
        return alt(seq(lastMorph(r, mt::s), category(wc::noun)), category(c));
    }
    // The base or the word is ed or ing: the set procedures that want a
    // plain form refuse it.
    auto edOrIng() const { return seq(scan_from(l, kWord), subIn({wsub::ed, wsub::ing})); }
};

}  // namespace

// The first test that ends in succeed() settles the word. The subcategories ing, ed and proper are
// marked on the way without ending anything, because later tests read them: ed leads to verb_adj
// when no set claims the word, and proper is enough for a noun in nounByEnding.
int mark_eng_content_word(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *base_left,
                          VarStruct *base_right, VarStruct *word_right) {
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    // Built before the globals are filled, which works because it keeps their addresses and not
    // their values.
    Word w(g);
    // word_class_morphs gets these locals, while the later steps use the globals. When the base is
    // cut back only br moves; sb is not reassigned here.
    Ptr ws(p, word_left), sa(p, base_left), sb(p, base_right), we(p, word_right), t(p);
    // Cutting the base comes before the lookups because most sets are searched from bl to br. For
    // findings the scan goes left over s and ing and leaves t after find; left_of keeps the base
    // from becoming empty. The disambiguation dictionary comes before the sets, so its entry
    // overrides them, and the sets before the endings, so they can hold the exceptions. A word
    // that nothing claims still ends in success, with its category as it was.
    return p.run(action(put(w.l, ws),
                        put(w.r, we),
                        put(w.bl, sa),
                        put(w.br, sb),
                        call_ignoring(word_class_morphs, ws, sa, sb, we)),
                 // The base stops where the analysis put the word's last -ing or
                 // -ed (findings: find), else its -s (tables: table), clitics
                 // aside.
                 test(alt(seq(scan_left_from(w.r, kMorph),
                              greedy(0, pass_with(kMorph, fld::morph::type, mt::clitic)),
                              opt(pass_with(kMorph, fld::morph::type, mt::s)),
                              field_in(kMorph, fld::morph::type, {mt::ing, mt::ed}),
                              pass_token()),
                          seq(scan_left_from(w.r, kMorph),
                              greedy(0, pass_with(kMorph, fld::morph::type, mt::clitic)),
                              pass_with(kMorph, fld::morph::type, mt::s))),
                      scan_position(t),
                      left_of(w.bl, t, kInp),
                      put(w.br, t)),
                 // A spelled letter name.
                 test(w.is(fld::word::subcat, wsub::letname),
                      alt(seq(lastMorph(w.r, mt::s), w.category(wc::noun), w.number(wn::pl)),
                          seq(w.category(wc::noun_adj), w.number(wn::sg))),
                      w.subcat(wsub::proper),
                      succeed()),
                 test(call(in_quotes, w.l, w.r), succeed()),
                 test(alt(seq(morphAfter(w.br, mt::ing), w.subcat(wsub::ing)),
                          seq(call(is_verb_past_participle), w.subcat(wsub::ed)))),
                 test(call(is_proper_name, w.l),
                      alt(seq(w.edOrIng(), w.category(wc::adj), w.subcat(wsub::proper), succeed()),
                          w.subcat(wsub::proper))),
                 test(call(eng_gramm_cat_disambig_dict, w.l, w.r), succeed()),
                 // other modifies a noun as an adjective does, and the rules
                 // that read a noun group and each other know it by its own
                 // category.
                 test(exactly(w.l, w.br, t, et_gcat::L::mark_eng_content_word::other),
                      w.category(wc::other),
                      succeed()),
                 test(call(mark_cliticized_word_category), succeed()),
                 // A name after a title that is itself a name (Doctor Smith).
                 test(prevWord(w.l, &g.prev1_left, &g.prev1_right)),
                 test(scan_from(&g.prev1_left, kWord),
                      sub(wsub::proper),
                      w.is(fld::word::subcat, wsub::proper),
                      member(&g.prev1_left, &g.prev1_right, st::title_words),
                      w.category(wc::noun),
                      w.number(wn::sg),
                      succeed()),
                 // -ings: a plural noun (the findings).
                 test(scan_from(w.br, kMorph),
                      pass_with(kMorph, fld::morph::type, mt::ing),
                      pass_with(kMorph, fld::morph::type, mt::s),
                      scan_position(t),
                      same_place(kMorph, t, w.r),
                      w.category(wc::noun),
                      w.number(wn::pl),
                      succeed()),
                 test(member(w.l, w.r, st::adverbs), w.category(wc::adv), succeed()),
                 test(member(w.l, w.r, st::adjs_or_advs), w.category(wc::adj_adv), succeed()),
                 test(alt(call(mark_verb_adj_from_sets),
                          call(mark_noun_adj_from_sets),
                          call(mark_noun_verb_from_sets),
                          call(mark_noun_verb_adj_from_sets),
                          call(mark_adj_from_sets),
                          call(mark_noun_from_sets),
                          call(mark_verb_from_sets)),
                      succeed()),
                 test(w.is(fld::word::subcat, wsub::ed), w.category(wc::verb_adj), succeed()),
                 test(alt(call(mark_adverb_by_ending),
                          call(mark_noun_by_ending),
                          call(mark_adj_by_ending),
                          call(mark_verb_by_ending)),
                      succeed()),
                 test(morphAfter(w.br, mt::s), w.category(wc::noun_verb), succeed()),
                 test(call(mark_noun_adj_by_ending), succeed()),
                 action(call_ignoring(mark_adj_by_rule), succeed()));
}

// Fails at once without a final clitic, so the caller goes on to its next test. With one, the word
// ends as a noun whatever is_noun_contraction did, since that category is marked last and the
// call's failure is ignored.
int mark_cliticized_word_category(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::mark_cliticized_word_category;
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Word w(g);
    // c is the start of the last morph and t the place where the letters matched from it end; only
    // if t is the end of the word is the whole morph accounted for.
    Ptr c(p), t(p);
    // The scan goes back by one morph and then reads forward by letters. For one's it takes the
    // mark and s and stands at the end of the word, so is_noun_contraction is called. For they'll
    // the letter after the mark is not s, the call is skipped, and only the final action applies.
    return p.run(test(no(lastMorph(w.r, mt::clitic)), fail()),
                 test(nextWord(w.r, &g.next1_left, &g.next1_right)),
                 // s, 's or s' (one's, the boys').
                 test(scan_left_from(w.r, kMorph),
                      pass_token(),
                      scan_position(c),
                      scan_from(c, kInp),
                      opt(lit(L::mark)),
                      lit(L::s),
                      opt(lit(L::mark)),
                      scan_position(t),
                      same_place(kInp, t, w.r),
                      call_ignoring(is_noun_contraction, w.l, w.r, &g.next1_left, &g.next1_right)),
                 action(w.category(wc::noun), succeed()));
}

// The base is looked up, so inflected forms count too. If open is in the set, opens can only be a
// verb and is marked singular, while open and opened both become verb_adj.
int mark_verb_adj_from_sets(Rulix_This_Struct *self) {
    Proc p(self, {});
    Word w(*ruleGlobals(self));
    return p.run(test(member(w.bl, w.br, st::verb_adjs),
                      alt(seq(morphAfter(w.br, mt::s), w.category(wc::verb), w.number(wn::sg)),
                          w.category(wc::verb_adj)),
                      succeed()));
}

// The refusal at the top is needed because the base of an -ed or -ing form may be in noun_adjs
// although the form itself is no plain adjective or noun. Ordinals are looked up by the whole
// word, not the base, so a form with s has to be listed itself; they also get the subcategory ord.
int mark_noun_adj_from_sets(Rulix_This_Struct *self) {
    Proc p(self, {kWord});
    Word w(*ruleGlobals(self));
    return p.run(test(w.edOrIng(), fail()),
                 test(alt(member(w.bl, w.br, st::noun_adjs),
                          seq(member(w.l, w.r, st::ordinals), w.subcat(wsub::ord))),
                      w.sRule(wc::noun_adj),
                      succeed()));
}

// If walk is in noun_verbs, walked is a verb, while walk, walks and walking stay noun_verb for
// noun_vs_verb. A base in participles_or_nouns is marked ed whatever its ending; with s it is a
// noun, otherwise the choice is left open, and noun_vs_verb takes ed off again if it decides for
// the noun.
int mark_noun_verb_from_sets(Rulix_This_Struct *self) {
    Proc p(self, {});
    Word w(*ruleGlobals(self));
    return p.run(
        test(member(w.bl, w.br, st::noun_verbs),
             alt(seq(w.is(fld::word::subcat, wsub::ed), w.category(wc::verb)),
                 w.category(wc::noun_verb)),
             succeed()),
        test(member(w.bl, w.br, st::participles_or_nouns),
             w.subcat(wsub::ed),
             alt(seq(morphAfter(w.br, mt::s), w.category(wc::noun)), w.category(wc::noun_verb)),
             succeed()));
}

// Only inflected forms are settled here, each losing one reading: if light is in the set, lighted
// becomes verb_adj and lights noun_verb. The plain light matches neither choice, so the test does
// not hold and the word goes on to the later sets.
int mark_noun_verb_adj_from_sets(Rulix_This_Struct *self) {
    Proc p(self, {kWord});
    Word w(*ruleGlobals(self));
    return p.run(test(member(w.bl, w.br, st::noun_verb_adjs),
                      alt(seq(w.is(fld::word::subcat, wsub::ed), w.category(wc::verb_adj)),
                          seq(lastMorph(w.r, mt::s), w.category(wc::noun_verb))),
                      succeed()));
}

// Looks up the base as it stands, then stems with a comparative, superlative or final letter taken
// off. Participles are refused first, since their base may be an adjective while they are not.
int mark_adj_from_sets(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::mark_adj_from_sets;
    Proc p(self, {kWord});
    Word w(*ruleGlobals(self));
    Ptr x(p), t(p);
    // The base is a stem of the set and the ending.
    auto stem = [&](const Lit &ending, int set) {
        // x is put where the ending starts and has to lie right of bl, so a base that is nothing
        // but the ending is refused. The set is searched from bl to x, without the ending: happier
        // is looked up as happ.
        return seq(endsWith(w.br, x, t, ending), left_of(w.bl, x, kInp), member(w.bl, x, set));
    };
    // The sets for e and y hold stems without that letter, so happy and happier meet in one entry,
    // happ, and large is found as larg. An entry written with its final letter would not be found
    // by these choices. An s was already cut from the base, so sRule has to look for it in the
    // word itself.
    return p.run(test(w.edOrIng(), fail()),
                 test(alt(member(w.bl, w.br, st::adjectives),
                          stem(L::er, st::adjectives_followed_by_er),
                          stem(L::e, st::adjectives_ending_in_e),
                          stem(L::e_er, st::adjectives_ending_in_e),
                          stem(L::est, st::adjectives_ending_in_e),
                          stem(L::y, st::adjectives_ending_in_y),
                          stem(L::ier, st::adjectives_ending_in_y),
                          stem(L::iest, st::adjectives_ending_in_y)),
                      w.sRule(wc::adj),
                      succeed()));
}

// Both sets are searched with the whole word, so a plural must be listed as such. A
// foreign_a_words member becomes a noun even when no a stands before it.
int mark_noun_from_sets(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::mark_noun_from_sets;
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Word w(g);
    // Globals again: the word before is left in them after the call.
    VarStruct *pl = &g.prev1_left, *pr = &g.prev1_right;
    Ptr t(p);
    // When a is found, the marks and the inserted a_phone go on that earlier word and not on the
    // current one; its category, stress and number are written over here, whatever it had been
    // given.
    return p.run(test(member(w.l, w.r, st::unambig_nouns), w.category(wc::noun), succeed()),
                 test(no(member(w.l, w.r, st::foreign_a_words)), fail()),
                 // The French a before the word (a la carte) is a preposition.
                 test(prevWord(w.l, pl, pr)),
                 test(exactly(pl, pr, t, L::a),
                      markOn(pl, pr, fld::word::category, wc::prep),
                      markOn(pl, pr, fld::word::subcat, wsub::foreign),
                      markOn(pl, pr, fld::word::stress_level, 0),
                      markOn(pl, pr, fld::word::number, wn::nonapp),
                      range(pl, pr),
                      insert(L::a_phone)),
                 action(w.category(wc::noun), succeed()));
}

// A past form such as went has no ending to cut off, so it is listed whole and marked ed here.
// Succeeding at this point keeps it from the later ed test of the caller, which would make it
// verb_adj.
int mark_verb_from_sets(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::mark_verb_from_sets;
    Proc p(self, {});
    Word w(*ruleGlobals(self));
    Ptr x(p);
    // In untie, x is set after un and the rest, tie, is looked up in un_verbs. left_of refuses a
    // word that is un and nothing more. The lookup runs to the end of the word and not of the
    // base, so unties is found this way only if ties is listed.
    return p.run(test(w.edOrIng(), fail()),
                 test(alt(member(w.bl, w.br, st::verbs),
                          seq(scan_from(w.l, kInp),
                              lit(L::un),
                              scan_position(x),
                              left_of(x, w.r, kInp),
                              member(x, w.r, st::un_verbs)),
                          seq(member(w.l, w.r, st::past_tense_verbs), w.subcat(wsub::ed))),
                      w.category(wc::verb),
                      call_ignoring(is_plural_verb, w.l, w.r),
                      succeed()));
}

// Asks nothing about the letters before ly, so a noun such as family has to be settled by the
// dictionary or a set before it gets here. The subcategory ly is marked along with the category.
int mark_adverb_by_ending(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::mark_adverb_by_ending;
    Proc p(self, {kWord});
    Word w(*ruleGlobals(self));
    Ptr x(p), t(p);
    return p.run(
        test(endsWith(w.r, x, t, L::ly), w.category(wc::adv), w.subcat(wsub::ly), succeed()));
}

namespace {
// Gathers several grounds for a noun in one test, with a common ending that sets category and
// number. As with the context tests, the tuple may refer only to f, the globals and what else
// outlives the call.
auto nounByEnding(RuleGlobals &g, KeptLocals<3> &f) {
    namespace L = et_gcat::L::mark_noun_by_ending;
    Word w(g);
    // x is the start of the ending found, for the conditions on the letters before it; y is the
    // start of a plural s.
    KeptPtr &x = f.ptr[0], &y = f.ptr[1], &t = f.ptr[2];
    // A member of noun_endings of n letters ends the base.
    auto listed = [&](int n) { return seq(back(w.br, n, x), member(x, w.br, st::noun_endings)); };
    // The word ends in the ending, or in it and the plural s.
    auto ending = [&](const Lit &e) { return endsWith(w.r, x, t, e); };
    // For teachers, y is put before the s and er is then sought leftwards from y, which leaves x
    // after teach. The s here is a matter of spelling; whether the number becomes plural is
    // decided by the s morph.
    auto endingS = [&](const Lit &e) {
        return alt(ending(e), seq(endsWith(w.r, y, t, L::s), endsWith(y, x, t, e)));
    };
    // The singular is written first and the plural over it, so the order of the two opt steps
    // matters. A word that is noun_adj by then keeps that category but can still become plural.
    // letterBefore refuses a word that is only the ending, and th needs a consonant before it:
    // warmth passes, path does not.
    return std::make_tuple(test(
        alt(call(all_nouns_lookup_sets, w.l, w.bl, w.br, w.r),
            seq(alt(listed(3), listed(4), listed(5), listed(6), listed(7)), letterBefore(x)),
            seq(alt(endingS(L::er),
                    endingS(L::or_),
                    endingS(L::ist),
                    endingS(L::ism),
                    endingS(L::ion),
                    endingS(L::ee),
                    endingS(L::dom),
                    endingS(L::age),
                    ending(L::ity),
                    ending(L::cy)),
                letterBefore(x)),
            seq(endsWith(w.br, x, t, L::th), consonantBefore(x)),
            endsWith(w.br, x, t, L::nce),
            w.is(fld::word::subcat, wsub::proper)),
        opt(no(w.is(fld::word::category, wc::noun_adj)), w.category(wc::noun), w.number(wn::sg)),
        opt(lastMorph(w.r, mt::s), w.number(wn::pl)),
        succeed()));
}
}  // namespace

// Called after the adverb ending and before the adjective and verb endings, so a word that both
// noun and adjective endings would fit becomes a noun.
int mark_noun_by_ending(Rulix_This_Struct *self) {
    Proc p(self, {kWord});
    return run_shared<3>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<3> &f) {
        return nounByEnding(G(proto), f);
    });
}

// An s morph rules out an adjective, so such a word is refused before its ending is looked at.
int mark_adj_by_ending(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::mark_adj_by_ending;
    Proc p(self, {kWord});
    Word w(*ruleGlobals(self));
    Ptr x(p), t(p);
    // Measures from the end of the word, where the list of nounByEnding measures from the end of
    // the base.
    auto listed = [&](int n) { return seq(back(w.r, n, x), member(x, w.r, st::adj_endings)); };
    // Each ending has its own condition on what precedes it. comic has a vowel before ic and
    // passes, chic has none. famous has a consonant before ous. For tenfold the rest, ten, must be
    // in numbers, so blindfold is not taken. An -ing word counts only if its base is in
    // common_ing_adjs.
    return p.run(
        test(lastMorph(w.r, mt::s), fail()),
        test(alt(seq(alt(listed(4), listed(5), listed(6), listed(3)), vowelSomewhereBefore(x)),
                 seq(endsWith(w.r, x, t, L::ic), vowelSomewhereBefore(x)),
                 seq(endsWith(w.r, x, t, L::ous), consonantBefore(x)),
                 seq(endsWith(w.r, x, t, L::fold), letterBefore(x), member(w.l, x, st::numbers)),
                 call(is_superlative_adj, w.l, w.r),
                 seq(w.is(fld::word::subcat, wsub::ing), member(w.bl, w.br, st::common_ing_adjs))),
             w.category(wc::adj),
             succeed()));
}

// Tested on the base, so a form whose s was cut off is still recognised. Words marked ed do not
// get this far from mark_eng_content_word, having been made verb_adj there.
int mark_verb_by_ending(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::mark_verb_by_ending;
    Proc p(self, {kWord});
    Word w(*ruleGlobals(self));
    Ptr x(p), t(p);
    return p.run(test(alt(endsWith(w.br, x, t, L::ize), endsWith(w.br, x, t, L::ify)),
                      letterBefore(x),
                      w.category(wc::verb),
                      call_ignoring(is_plural_verb, w.l, w.r),
                      succeed()));
}

// Wants at least one consonant before ive and a vowel before those: active has ct and then a, and
// passes; drive has dr with no vowel in front, and naive has a vowel right before the ending, so
// both are refused.
int mark_noun_adj_by_ending(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::mark_noun_adj_by_ending;
    Proc p(self, {kWord});
    Word w(*ruleGlobals(self));
    Ptr x(p), t(p);
    return p.run(test(endsWith(w.r, x, t, L::ive),
                      scan_left_from(x, kInp),
                      greedy(1, consonant()),
                      vowel(),
                      w.category(wc::noun_adj),
                      succeed()));
}

// The spelling un is not enough: the analysis must have put a morph boundary after it, which lets
// unhappy through but not under. This is the last attempt on the word, and its failure leaves the
// category unchanged.
int mark_adj_by_rule(Rulix_This_Struct *self) {
    namespace L = et_gcat::L::mark_adj_by_rule;
    Proc p(self, {kWord});
    Word w(*ruleGlobals(self));
    Ptr x(p);
    return p.run(test(scan_from(w.l, kInp),
                      lit(L::un),
                      scan_position(x),
                      position_sync(x, kInp, kMorph),
                      w.category(wc::adj),
                      succeed()));
}
