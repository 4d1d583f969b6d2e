// Word-form tests: an adjective before the word, the contracted noun, the
// superlative form (the comparative is the lexicon's, which the homographs
// ask too), the past participle, the number of a
// verb or a noun, and the noun sets. The plural tests always write the
// word's number; is_noun_contraction and all_nouns_lookup_sets mark what
// they find.
#include <mandarin/engine_instance.h>
#include <rules_english/word_classes.h>

#include "et_gcat_literals.h"
#include "word_class_rules.h"

using namespace rk;
using namespace english_word_classes;
using english_affix::consonant;
using english_affix::letter;
using english_affix::vowel;

// Succeeds when the word before is an adjective or of category other. The g.prev1_left and
// g.prev1_right globals are overwritten as soon as a previous word is found, so a failing call can
// still change them.
int is_preceded_by_adj(Rulix_This_Struct *self, VarStruct *word_left) {
    // The phrase fence bounds the search for the word before.
    Proc p(self, {kPhrase});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, word_left);
    // Set once a previous word is found. Without it the last test would read whatever an earlier
    // call left in g.prev1_left and could succeed on an unrelated word.
    Short found(p);
    // The word before is kept in prev1 whatever its category.
    return p.run(test(prevWord(wl, &g.prev1_left, &g.prev1_right), set_i(found, 1)),
                 test(is_eq(found, 0), fail()),
                 test(scan_from(&g.prev1_left, kWord), catIn({wc::adj, wc::other}), succeed()));
}

// Writes the subcategory of a word with the s clitic or the bare mark, and succeeds only for those
// two. The lets form also gets fields written, verb and auxil, yet the call fails, so failure does
// not mean the word is untouched. A null next_right turns the bare-mark reading from be_poss_nom
// into nomposs.
int is_noun_contraction(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right,
                        VarStruct *next_left, VarStruct *next_right) {
    namespace L = et_gcat::L::is_noun_contraction;
    Proc p(self, {kWord});
    Ptr wl(p, word_left), wr(p, word_right), nl(p, next_left), nr(p, next_right), x(p), t(p);
    auto subcat = [&](int v) { return markOn(wl, wr, fld::word::subcat, v); };
    // In each alt the first branch that holds wins and the last is the default: after the s clitic
    // the boundary check comes first, then a preposition before the word gives poss_nom, and
    // anything else is poss.
    return p.run(test(endsWith(wr, x, t, L::s_clitic),
                      alt(seq(atBoundary(wr, t), subcat(wsub::nomposs)),
                          seq(toPrev(wl), cat(wc::prep), subcat(wsub::poss_nom)),
                          subcat(wsub::poss)),
                      succeed()),
                 test(exactly(wl, wr, t, L::lets),
                      markOn(wl, wr, fld::word::category, wc::verb),
                      markOn(wl, wr, fld::word::contrac, wk::auxil),
                      fail()),
                 test(endsWith(wr, x, t, L::s_mark),
                      alt(seq(not_null(nr), subcat(wsub::be_poss_nom)), subcat(wsub::nomposs)),
                      succeed()));
}

// Judges by spelling alone and writes no field. Words in no_suffix_strip are refused even when
// their letters fit.
int is_superlative_adj(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    namespace L = et_gcat::L::is_superlative_adj;
    Proc p(self, {kWord});
    Ptr wl(p, word_left), wr(p, word_right), x(p), t(p);
    // The scan runs leftward from where est begins and must reach a vowel inside the word, so that
    // a real stem is left. In "fastest" it passes t and s and meets a, which fits; in "best" it
    // passes b and reaches the word fence with no vowel, so the test fails.
    return p.run(test(in_stream(wl, kMorph),
                      endsWith(wr, x, t, L::est),
                      scan_left_from(x, kInp),
                      alt(vowel(),
                          seq(greedy(1, consonant()), vowel()),
                          seq(lit(L::y), greedy(1, consonant()), vowel())),
                      no(member(wl, wr, st::no_suffix_strip)),
                      succeed()));
}

// Takes no positions: the caller must already have set curr_base_left, curr_base_right and
// word_right for the word in question. The irregular set is looked up from the start of the base
// to the end of the word, so a stripped prefix is not part of the key.
int is_verb_past_participle(Rulix_This_Struct *self) {
    Proc p(self, {kWord});
    RuleGlobals &g = *ruleGlobals(self);
    return p.run(test(alt(morphAfter(&g.curr_base_right, mt::ed),
                          member(&g.curr_base_left, &g.word_right, st::irreg_participles)),
                      succeed()));
}

// Success does not mean plural; the answer is in the number field. A final s morph gives sg
// ("walks") and any other form ambig ("walk"), both succeeding. An ed or ing subcategory, or to
// before the word, fails first and leaves the number as it was.
int is_plural_verb(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    namespace L = et_gcat::L::is_plural_verb;
    Proc p(self, {});
    Ptr wl(p, word_left), wr(p, word_right), pl(p), pr(p), x(p), t(p);
    return p.run(test(scan_from(wl, kWord), subIn({wsub::ed, wsub::ing}), fail()),
                 test(prevWord(wl, pl, pr), endsWith(pr, x, t, L::to), fail()),
                 test(lastMorph(wr, mt::s), markOn(wl, wr, fld::word::number, wn::sg), succeed()),
                 action(markOn(wl, wr, fld::word::number, wn::ambig), succeed()));
}

// Succeeds whichever number it finds, so callers must read the field rather than the result.
int is_plural_noun(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *word_right) {
    namespace L = et_gcat::L::is_plural_noun;
    Proc p(self, {kWord});
    Ptr wl(p, word_left), wr(p, word_right), pl(p), pr(p), x(p), t(p);
    // Includes succeed(), so the first test that matches settles the number and the order of the
    // tests is the precedence.
    auto number = [&](int v) { return seq(markOn(wl, wr, fld::word::number, v), succeed()); };
    // Context outranks form: after an indefinite determiner a word in s is still sg, and after
    // "these" a word without s is pl. The news test must stay ahead of the s morph test, which
    // could otherwise make it plural. A capitalised word in ese, such as "Japanese", is pl after a
    // word of subcategory of and ambig elsewhere. The closing action makes sg the default.
    return p.run(
        test(toPrev(wl), alt(seq(cat(wc::det), sub(wsub::indef)), sub(wsub::one)), number(wn::sg)),
        // The words before are looked at in place: the word fence keeps a
        // scan from passing them.
        test(prev_token(wl, kWord, pl, pr),
             alt(endsWith(pr, x, t, L::few),
                 endsWith(pr, x, t, L::many),
                 endsWith(pr, x, t, L::both),
                 endsWith(pr, x, t, L::these),
                 endsWith(pr, x, t, L::those),
                 endsWith(pr, x, t, L::several),
                 endsWith(pr, x, t, L::various)),
             number(wn::pl)),
        test(exactly(wl, wr, t, L::news), number(wn::sg)),
        test(lastMorph(wr, mt::s), number(wn::pl)),
        test(scan_from(wl, kInp),
             field_is(kInp, fld::inp::letcase, val::inp_letcase::upper),
             pass_token(),
             letter(),
             endsWith(wr, x, t, L::ese),
             alt(seq(toPrev(wl), sub(wsub::of), number(wn::pl)), number(wn::ambig))),
        test(endsWith(wr, x, t, L::men),
             alt(seq(member(wl, wr, st::sg_nouns_in_men), number(wn::sg)), number(wn::pl))),
        action(number(wn::sg)));
}

// Looks the word up in one set after another, and the first hit ends the search. The base
// positions must lie within the word: some sets are asked for the base, so that endings do not
// matter, and others for the whole word. Fails when no set has it.
int all_nouns_lookup_sets(Rulix_This_Struct *self, VarStruct *word_left, VarStruct *base_left,
                          VarStruct *base_right, VarStruct *word_right) {
    namespace L = et_gcat::L::all_nouns_lookup_sets;
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr wl(p, word_left), bl(p, base_left), br(p, base_right), wr(p, word_right), x(p), t(p);
    // Unlike the helper in is_plural_noun this does not end the run, so each test needs its own
    // succeed().
    auto number = [&](int v) { return markOn(wl, wr, fld::word::number, v); };
    // True when the word fills everything from word_scan_start to major_phrase_end. A number word
    // is then a noun; with other words beside it, as in "ten men", it is noun_adj.
    auto alone = seq(same_position(wl, &g.word_scan_start, kWord),
                     same_position(wr, &g.major_phrase_end, kWord));
    // Hits in not_to_verb, nouns and sg_or_pl_only_nouns succeed without writing a number. As the
    // first two come before the irregular plurals, a word in both kinds of set leaves with its
    // number unset here. The ordinal test wants a base ending in a letter and then just an s up to
    // the word's end: "thirds" is third plus s, marked ord and pl. Personal names count only at
    // the start of the sentence.
    return p.run(
        // Number words; one, dozen and the pronoun I are not.
        test(member(wl, br, st::numbers),
             no(seq(scan_from(wl, kInp), alt(lit(L::dozen), lit(L::one)))),
             no(seq(scan_from(wl, kInp),
                    field_is(kInp, fld::inp::letcase, val::inp_letcase::upper),
                    lit(L::i),
                    scan_position(t),
                    same_place(kInp, t, br))),
             markOn(wl, wr, fld::word::subcat, wsub::num),
             alt(seq(alone, markOn(wl, wr, fld::word::category, wc::noun)),
                 markOn(wl, wr, fld::word::category, wc::noun_adj)),
             opt(no(alt(exactly(wl, wr, t, L::i), exactly(wl, wr, t, L::half))), number(wn::pl)),
             succeed()),
        test(scan_from(br, kInp),
             lit(L::s),
             scan_position(t),
             same_place(kInp, t, wr),
             scan_left_from(br, kInp),
             pass_char(val::inp_character_type::letter),
             member(bl, br, st::ordinals),
             markOn(wl, wr, fld::word::subcat, wsub::ord),
             number(wn::pl),
             succeed()),
        test(member(wl, wr, st::not_to_verb), succeed()),
        test(member(bl, br, st::nouns), succeed()),
        test(member(wl, wr, st::irreg_pl_nouns), number(wn::pl), succeed()),
        test(member(wl, wr, st::sg_or_pl_only_nouns), succeed()),
        test(member(wl, wr, st::sg_and_pl_nouns), number(wn::ambig), succeed()),
        test(alt(member(bl, br, st::days_of_the_week), member(bl, br, st::months)),
             number(wn::sg),
             succeed()),
        test(same_position(wl, &g.sentence_start, kWord),
             member(wl, wr, st::personal_names),
             number(wn::sg),
             succeed()),
        test(call(state_name_leftward, wl, wr), number(wn::sg), succeed()));
}
