// Function words the closed-class dictionary does not hold, by the word
// sets of their class: prepositions, subordinating conjunctions, wh words,
// reflexive pronouns, interjections, quantifiers. eng_funct_words is the
// mark_function_word hook's English target; the class markers look the
// word's base (word_left .. curr_base_right) up and mark the whole word.
// assign_s_clitic_category gives a word with the s clitic its subcategory.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/morphology.h>
#include <rules_english/word_classes.h>
#include <rules_universal/front_procs.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_time.h>

#include "affix_rules.h"
#include "et_gcat_literals.h"

using namespace rk;
using english_affix::ends;
using english_affix::inSpan;

namespace {

constexpr int kInp = stm::inp, kWord = stm::word;
namespace set = dict_no::set;
namespace cat = val::word_category;
namespace sub = val::word_subcat;
namespace an = val::word_annot;

// The category (and more) on the current word.
auto markWord(RuleGlobals &g, int field, int value) {
    return seq(range(&g.word_left, &g.word_right), mark(kWord, field, value));
}

// A marker: the base in one of its sets, then the marks.
template <class... Es>
int marker(Rulix_This_Struct *self, int category, Es... es) {
    // The steps in es run first, so nothing is written unless the base is in its set. Without a
    // match the run ends with no succeed, and the caller's alt moves on to the next marker.
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = *ruleGlobals(self);
    return p.run(test(es..., markWord(g, fld::word::category, category), succeed()));
}
// The span starts at word_left but stops at curr_base_right, so what's is looked up as what.
auto base(RuleGlobals &g, int set) {
    return inSpan(&g.word_left, &g.curr_base_right, set);
}

}  // namespace

// analyze_morphs1 is called without arguments, so the word and root bounds reach it through the
// globals. They are put back afterwards, and the call's failure is ignored so that the restoring
// still happens.
int word_class_morphs(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *base_left,
                      VarStruct *base_right, VarStruct *word_right) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr ws(p, word_left), sa(p, base_left), sb(p, base_right), we(p, word_right);
    // The old bounds have to be copied here, before the run overwrites the globals.
    Ptr w0(p, &g.word_start), w1(p, &g.word_end), r0(p, &g.root_start), r1(p, &g.root_end);
    return p.run(action(put(&g.word_start, ws),
                        put(&g.word_end, we),
                        put(&g.root_start, sa),
                        put(&g.root_end, sb),
                        call_ignoring(analyze_morphs1),
                        put(&g.word_start, w0),
                        put(&g.word_end, w1),
                        put(&g.root_start, r0),
                        put(&g.root_end, r1),
                        succeed()));
}

// Tries the markers in turn until one succeeds; if none does, it fails before the stress, clitic
// and morph steps. A quoted word fails earlier still, with the globals already set.
int eng_funct_words(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *base_left,
                    VarStruct *base_right, VarStruct *word_right) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr ws(p, word_left), bl(p, base_left), br(p, base_right), we(p, word_right);
    // stress starts at 1 and a marker may lower it, to 0 for a conjunction or to -1 for a foreign
    // preposition. A value still at 1 skips the stress step, so the word's stress stays as it
    // stands.
    Short stress(p), none(p);
    VarStruct *w0 = &g.word_left, *w1 = &g.word_right;
    // The bounds must be in the globals before the first call, because the markers are passed no
    // word. A base that ends before the word does, as in who's, goes on to the clitic step.
    return p.run(
        action(put(w0, ws),
               put(&g.curr_base_left, bl),
               put(&g.curr_base_right, br),
               put(w1, we),
               put_i(stress, 1)),
        test(call(in_quotes, w0, w1), fail()),
        action(alt(call(mark_eng_prepositions, stress),
                   seq(call(mark_eng_conjunctions), put_i(stress, 0)),
                   call(mark_eng_wh_words, stress),
                   call(mark_eng_refl_pronouns),
                   call(mark_eng_interjections),
                   call(mark_eng_quantifiers),
                   fail())),
        // A lowered stress, unless the user's, a phrase of this word alone or
        // a hyphen after it keeps the word's.
        test(is_ne(stress, 1),
             no(seq(scan_from(w0, kWord),
                    alt(field_is(kWord, fld::word::annot, an::str),
                        field_is(kWord, fld::word::annot, an::acc),
                        field_is(kWord, fld::word::annot, an::str_acc)))),
             no(seq(same_position(&g.word_scan_start, w0, kWord),
                    same_position(w1, &g.major_phrase_end, kWord))),
             no(call(followed_by_hyphen, w0, w1)),
             call_ignoring(mark_word_stress, w0, stress)),
        test(no(same_position(&g.curr_base_right, w1, kInp)),
             call_ignoring(assign_s_clitic_category, w0, &g.curr_base_right, w1, none)),
        action(call_ignoring(word_class_morphs, w0, &g.curr_base_left, &g.curr_base_right, w1),
               succeed()));
}

// A base in the first set leaves the caller's stress at 1; the other two sets lower it through
// stress_arg. The category is written once, after whichever set matched.
int mark_eng_prepositions(Rulix_This_Struct *self, VarStruct *stress_arg) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = *ruleGlobals(self);
    InOutShort stress(p, stress_arg);
    return p.run(test(alt(base(g, set::stress1_prepositions),
                          seq(base(g, set::stress0_prepositions), put_i(stress, 0)),
                          seq(base(g, set::foreign_prepositions),
                              markWord(g, fld::word::subcat, sub::foreign),
                              put_i(stress, -1))),
                      markWord(g, fld::word::category, cat::prep),
                      succeed()));
}

// Takes no stress argument; the caller lowers the stress to 0 itself once this succeeds.
int mark_eng_conjunctions(Rulix_This_Struct *self) {
    RuleGlobals &g = *ruleGlobals(self);
    return marker(
        self, cat::conj, base(g, set::subord_conjs), markWord(g, fld::word::subcat, sub::subord));
}

// The opt keeps the marker successful when the base has the stressed ending, and the stress then
// stays as passed in. The ending is sought at the base's end, so a clitic does not hide it.
int mark_eng_wh_words(Rulix_This_Struct *self, VarStruct *stress_arg) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = *ruleGlobals(self);
    InOutShort stress(p, stress_arg);
    Ptr x(p), t(p);
    namespace L = et_gcat::L::mark_eng_wh_words;
    return p.run(test(base(g, set::wh_words),
                      markWord(g, fld::word::category, cat::wh),
                      opt(no(ends(&g.curr_base_right, x, t, L::stressed_ending)), put_i(stress, 0)),
                      succeed()));
}

// The number comes from the base's ending: myself is singular, ourselves plural. Plural is the
// second arm of the alt, so a base without the singular letter gets it.
int mark_eng_refl_pronouns(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr x(p), t(p);
    namespace L = et_gcat::L::mark_eng_refl_pronouns;
    return p.run(test(base(g, set::refl_pronouns),
                      markWord(g, fld::word::category, cat::pro),
                      markWord(g, fld::word::subcat, sub::refl),
                      alt(seq(ends(&g.curr_base_right, x, t, L::singular_letter),
                              markWord(g, fld::word::number, val::word_number::sg)),
                          markWord(g, fld::word::number, val::word_number::pl)),
                      succeed()));
}

// Leaves the caller's stress at 1, so no stress mark follows.
int mark_eng_interjections(Rulix_This_Struct *self) {
    return marker(self, cat::interj, base(*ruleGlobals(self), set::interjections));
}

// eng_funct_words tries this marker last, so a base that is also in an earlier marker's set is not
// marked as a quantifier.
int mark_eng_quantifiers(Rulix_This_Struct *self) {
    return marker(self, cat::quant, base(*ruleGlobals(self), set::quantifiers));
}

int assign_s_clitic_category(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *clitic_left,
                             VarStruct *word_right, VarStruct *kind_arg) {
    Proc p(self, {});
    Ptr ws(p, word_left), cl(p, clitic_left), we(p, word_right), t(p);
    Short kind(p, kind_arg);
    namespace L = et_gcat::L::assign_s_clitic_category;
    // The clitic literal must start at clitic_left and end exactly at word_right; otherwise the
    // call fails with nothing marked. Kind 1 gives be_poss and 2 gives be_poss_nom; another value
    // gives be together with the auxil contraction mark.
    return p.run(
        test(
            no(seq(
                scan_from(cl, kInp), lit(L::clitic), scan_position(t), same_position(t, we, kInp))),
            fail()),
        test(
            is_eq(kind, 1), range(ws, we), mark(kWord, fld::word::subcat, sub::be_poss), succeed()),
        test(is_eq(kind, 2),
             range(ws, we),
             mark(kWord, fld::word::subcat, sub::be_poss_nom),
             succeed()),
        action(range(ws, we),
               mark(kWord, fld::word::subcat, sub::be),
               range(ws, we),
               mark(kWord, fld::word::contrac, val::word_contrac::auxil),
               succeed()));
}
