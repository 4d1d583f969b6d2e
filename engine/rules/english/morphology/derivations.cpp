// The derivational suffix strippers: -ly, the outer suffixes (-ness,
// -ful, -ship), the adjective endings (-less, -ful, -able, -ous, -ance,
// -some, -esque, -ial), the noun endings (-ist, -ment, -hood, -ism,
// -ities, -ancy), -dom and -en, -ess, -ation after -ize or -ise (its e
// always restored: organization, organize), and -ize and -ise
// themselves, -ise spelled -ize where American spelling has it; the
// inner noun endings (-ic, -ive, -or, -ence, -ish, -ibility, -ity), the
// noun-adjective ones (-y, -ary, -al, -ative) and the endings of names,
// which come off only where the suffixes dictionary has them.
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/morphology.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_time.h>

#include "affix_rules.h"
#include "english_literals.h"
#include "morphology_literals.h"

using namespace rk;
using namespace english_affix;

namespace {

namespace C = english::L::strip_clitics;
namespace st = dict_no::set;

// A vowel somewhere left of `at` in the root.
auto vowelLeftOf(VarStruct *at) {
    // The letters passed over may include vowels, and there may be none of them: the letter next
    // to `at` is enough if it is a vowel.
    return seq(scan_left_from(at, kInp), many(0, 254, letter()), vowel());
}

}  // namespace

// Fails only where the root has no -ly. Success does not prove that something came off: a word may
// be left whole, and a strip_suffix that fails also ends in success. A caller that tries strippers
// in an alt therefore stops here once the ending has matched. After the strip, further endings are
// tried only while the root is in no dictionary, and which ones depends on what stood before -ly.
int strip_ly_suffix(Rulix_This_Struct *self) {
    namespace L = morphology::L::strip_ly_suffix;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    // The address of the shared root_end, not a copy: what a nested call writes there is what the
    // later steps here read.
    VarStruct *e = &g.root_end;
    // one: -arily after -ent; two, three: -ibly, -ably; four: -edly.
    Ptr ss(p), x(p), y(p), t(p), one(p), two(p), three(p), four(p);
    // go closes the choice of case. It is set as soon as the letters before -ly match, ahead of
    // the inner alternatives, so a later case never takes an ending an earlier one has claimed.
    Short found(p), go(p);
    // In momentarily ss first stands before -ly, then moves left of -arily, so the whole of it
    // goes and moment is left. Without -ent, voluntarily is left whole, as a consonant precedes
    // -arily and a vowel stands further left; warily has no such vowel and only gets its i turned
    // back to y. In comfortably a vowel is found left of -ably, so le is written at ss to give
    // comfortable before -ly is cut; strip_inner_adj_suffix can then find -able.
    return p.run(
        test(ends(e, ss, t, L::ly), set_i(found, 1)),
        test(is_eq(found, 0), fail()),
        // After another suffix the ending goes as it is.
        test(is_gt(&g.suffix_count, 0), set_i(go, 1)),
        test(is_eq(go, 0),
             ends(ss, x, t, L::inner),
             set_i(go, 1),
             alt(seq(ends(x, y, t, L::outer), set(ss, x), set(one, x), flag(&g.suffix_pending, 1)),
                 seq(consonantBefore(x), vowelLeftOf(x), succeed()),
                 flag(&g.i_to_y_allowed, 1))),
        test(is_eq(go, 0),
             ends(ss, x, t, L::b),
             set_i(go, 1),
             alt(seq(ends(x, y, t, C::letter2), set(two, y)),
                 seq(ends(x, y, t, C::letter6), set(three, y))),
             opt(scan_left_from(y, kInp),
                 many(0, 254, seq(no(vowel()), letter())),
                 vowel(),
                 range(ss, ss),
                 insert_before(L::le))),
        test(is_eq(go, 0),
             ends(ss, x, t, L::ed),
             set_i(go, 1),
             set(ss, x),
             set(four, x),
             flag(&g.final_e_mode, 1),
             flag(&g.undouble_allowed, 1),
             flag(&g.i_to_y_allowed, 1)),
        test(is_eq(go, 0), flag(&g.i_to_y_allowed, 1)),
        test(no(call(strip_suffix, ss)), succeed()),
        test(alt(is_eq(&g.root_in_dict, 1), not_null(one), not_null(two)), succeed()),
        test(not_null(three), call_ignoring(strip_inner_adj_suffix), succeed()),
        test(not_null(four), call_ignoring(split_final_compound), succeed()),
        test(alt(call(strip_ambig_suffix),
                 call(strip_ing),
                 call(strip_inner_adj_suffix),
                 call_ignoring(strip_nounadj_suffix))),
        action(succeed()));
}

// Settles where the suffix begins (ss) and which spelling repairs are allowed, and only then calls
// strip_suffix. If the root is still unknown, the next layer is tried in a fixed order, a compound
// split first; the first call that succeeds ends the search, even one that matched its ending but
// left the root whole. After -liness nothing more is tried.
int strip_outer_suffix(Rulix_This_Struct *self) {
    namespace O = morphology::L::strip_outer_suffix;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    // a is needed for the list of -ess roots: the span looked up runs from the root's start to
    // just before -ess, so it keeps the n.
    VarStruct *a = &g.root_start, *e = &g.root_end;
    // one: -liness; two: -ship, -man may stand before it.
    Ptr ss(p), x(p), y(p), t(p), one(p), two(p);
    Short found(p);
    // For -ness, x stands before -ess and ss before the n. In friendliness ss moves on to the left
    // of li and friend remains; in happiness ss stays and i may become y. A root such as lion, if
    // listed, goes to strip_ess, which does its own strip, so the procedure must end there and not
    // strip again at ss. Beautiful is refused by the -ful step, since its i follows a consonant.
    return p.run(
        // -ness, -liness; -ess of a listed root.
        test(ends(e, x, t, O::ess),
             ends(x, ss, t, O::n),
             set_i(found, 1),
             alt(seq(ends(ss, y, t, O::li),
                     set(ss, y),
                     set(one, y),
                     flag(&g.final_e_mode, 1),
                     flag(&g.undouble_allowed, 1),
                     flag(&g.i_to_y_allowed, 1)),
                 seq(inSpan(a, x, st::strip_ess_not_ness), call_ignoring(strip_ess), succeed()),
                 flag(&g.i_to_y_allowed, 1))),
        // -ful, not -iful after a consonant.
        test(is_eq(found, 0),
             ends(e, ss, t, O::ful),
             no(seq(ends(ss, x, t, O::i), consonantBefore(x))),
             set_i(found, 1),
             flag(&g.final_e_mode, 1),
             flag(&g.undouble_allowed, 1),
             flag(&g.i_to_y_allowed, 1),
             flag(&g.suffix_strip_flag, 1)),
        test(is_eq(found, 0), ends(e, ss, t, O::ship), set(two, ss), set_i(found, 1)),
        test(is_eq(found, 0), fail()),
        test(no(call(strip_suffix, ss)), succeed()),
        test(alt(is_eq(&g.root_in_dict, 1), not_null(one)), succeed()),
        test(not_null(two), call_ignoring(strip_ambig_suffix), succeed()),
        test(alt(call(split_final_compound),
                 call(strip_ly_suffix),
                 call(strip_inner_adj_suffix),
                 call(strip_nounadj_suffix),
                 call_ignoring(strip_ing))),
        action(succeed()));
}

// Takes one adjective ending off and goes on inward only where the root is unknown: after -able to
// strip_ize, otherwise to strip_ing, as in meaningless, then meaning. Fails where no ending
// matches; a word that matches but is left whole counts as success.
int strip_inner_adj_suffix(Rulix_This_Struct *self) {
    namespace J = morphology::L::strip_inner_adj_suffix;
    namespace L = morphology::L::strip_ly_suffix;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    // able: the marker of -able, which -ize may stand before.
    Ptr ss(p), x(p), y(p), t(p), able(p);
    // stopAfter ends the work after one strip even if the root is unknown. It is set for -ance and
    // -some, and for each -esque and -ial that is stripped at all.
    Short found(p), stopAfter(p);
    // The repairs shared by -able and -ous. A y put back from i is not among them, so -able asks
    // for it separately (reliable, rely) and -ous goes without. The e matters beyond the lookup:
    // strip_ize, called after -able, looks for a root that ends in e.
    auto eAndUndouble = [&] {
        return seq(
            flag(&g.final_e_mode, 1), flag(&g.undouble_allowed, 1), flag(&g.suffix_strip_flag, 1));
    };
    // succeed() leaves the whole procedure, not just the alternative: the word keeps its ending
    // and the caller sees success. An alternative that should strip must not end in it.
    auto nothing = [] { return succeed(); };
    // Each ending first sorts out words that only look suffixed. Stable stays whole because st
    // precedes -able, burlesque because of its l, grotesque because one syllable is left.
    // Picturesque is stripped: left of -esque stand r, then u, then the consonant t, so the e of
    // picture may come back. Of the words in -ial only those with -ent after s or d are stripped,
    // such as essential and presidential.
    return p.run(
        test(alt(ends(e, ss, t, J::less), ends(e, ss, t, J::ful)),
             set_i(found, 1),
             flag(&g.i_to_y_allowed, 1)),
        test(is_eq(found, 0),
             ends(e, ss, t, J::able),
             set_i(found, 1),
             set(able, ss),
             alt(seq(ends(ss, x, t, J::st), nothing()),
                 seq(eAndUndouble(), flag(&g.i_to_y_allowed, 1)))),
        test(is_eq(found, 0), ends(e, ss, t, J::ous), set_i(found, 1), eAndUndouble()),
        test(is_eq(found, 0),
             ends(e, ss, t, J::ance),
             set_i(found, 1),
             set_i(stopAfter, 1),
             flag(&g.i_to_y_allowed, 1)),
        test(is_eq(found, 0), ends(e, ss, t, J::some), set_i(found, 1), set_i(stopAfter, 1)),
        test(is_eq(found, 0),
             ends(e, ss, t, J::esque),
             set_i(found, 1),
             alt(seq(ends(ss, x, t, J::l), nothing()),
                 seq(call(one_eng_syllable, a, ss),
                     scan_left_from(ss, kInp),
                     many(1, 254, seq(no(vowel()), letter())),
                     vowel(),
                     nothing()),
                 set_i(stopAfter, 1)),
             opt(alt(ends(ss, x, t, J::r), ends(ss, x, t, J::n), ends(ss, x, t, J::t)),
                 alt(ends(x, y, t, C::letter5), ends(x, y, t, C::letter3)),
                 scan_left_from(y, kInp),
                 no(vowel()),
                 letter(),
                 flag(&g.final_e_mode, 1))),
        test(is_eq(found, 0),
             ends(e, ss, t, J::ial),
             set_i(found, 1),
             alt(seq(ends(ss, x, t, L::outer),
                     alt(ends(x, y, t, C::letter8), ends(x, y, t, J::d)),
                     set_i(stopAfter, 1)),
                 nothing())),
        test(is_eq(found, 0), fail()),
        test(no(call(strip_suffix, ss)), succeed()),
        test(alt(is_eq(&g.root_in_dict, 1), is_eq(stopAfter, 1)), succeed()),
        test(not_null(able), call_ignoring(strip_ize), succeed()),
        action(call_ignoring(strip_ing), succeed()));
}

// Handles one noun ending, then works inward while the root is unknown: after -ment only strip_ize
// is tried, after the others a chain of strippers of which the first to succeed is the last to
// run. Once strip_suffix has succeeded, compound splitting is switched off, so potential_compound
// refuses any split asked for further in, such as the one strip_ly_suffix tries after -edly.
int strip_medial_noun_suffix(Rulix_This_Struct *self) {
    namespace M = morphology::L::strip_medial_noun_suffix;
    namespace L = morphology::L::strip_ly_suffix;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    // ment: the marker of -ment, which -ize may stand before.
    Ptr ss(p), x(p), y(p), z(p), t(p), ment(p);
    Short found(p);
    // Ends the procedure with success and the root untouched; no step below it runs.
    auto nothing = [] { return succeed(); };
    // On a match x stands left of l, so a test that starts from x reads the letters before that.
    auto before = [&](const Lit &l) { return ends(ss, x, t, l); };
    // Assist is left whole for its s. Novelist may not get an e, as its l does not follow u;
    // satirist may, as its r follows i, which gives satire. For -ment, argument stays whole
    // because of the u, and segment because seg is one vowel with consonants around it: the
    // leftward scan ends exactly at the root's start. Merriment is stripped and may turn its i to
    // y. -ities comes off only after -ent.
    return p.run(
        test(ends(e, ss, t, M::ist),
             set_i(found, 1),
             alt(seq(before(M::s), nothing()),
                 seq(flag(&g.undouble_allowed, 1),
                     opt(no(alt(before(M::ch),
                                before(M::nt),
                                seq(alt(before(M::l),
                                        seq(before(M::r), no(ends(x, y, t, C::letter2)))),
                                    no(ends(x, y, t, C::letter5))))),
                         flag(&g.final_e_mode, 1))))),
        test(is_eq(found, 0),
             ends(e, ss, t, M::ment),
             set_i(found, 1),
             set(ment, ss),
             alt(seq(alt(before(C::letter5), before(C::letter6)), nothing()),
                 seq(scan_left_from(ss, kInp),
                     many(0, 254, consonant()),
                     vowel(),
                     many(0, 254, consonant()),
                     scan_position(z),
                     same_place(kInp, z, a),
                     nothing()),
                 flag(&g.i_to_y_allowed, 1))),
        test(
            is_eq(found, 0), alt(ends(e, ss, t, M::hood), ends(e, ss, t, M::ism)), set_i(found, 1)),
        test(is_eq(found, 0),
             ends(e, ss, t, M::ities),
             set_i(found, 1),
             alt(seq(before(L::outer), flag(&g.suffix_pending, 1)), nothing())),
        test(is_eq(found, 0), ends(e, ss, t, M::ancy), set_i(found, 1), flag(&g.i_to_y_allowed, 1)),
        test(is_eq(found, 0), fail()),
        test(no(call(strip_suffix, ss)), succeed()),
        action(flag(&g.compound_split_allowed, 0)),
        test(is_eq(&g.root_in_dict, 1), succeed()),
        test(not_null(ment), call_ignoring(strip_ize), succeed()),
        test(alt(call(strip_ly_suffix),
                 call(strip_noun_verb_suffix),
                 call(strip_inner_noun_suffix),
                 call(strip_nounadj_suffix),
                 call_ignoring(strip_ambig_suffix))),
        action(succeed()));
}

// A last step: whatever strip_suffix answers, the result is success and no further ending is
// looked for. It fails where neither -dom nor -en is there, so that strip_medial_noun_suffix can
// go on to its next stripper.
int strip_noun_verb_suffix(Rulix_This_Struct *self) {
    namespace N = morphology::L::strip_noun_verb_suffix;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *e = &g.root_end;
    Ptr ss(p), x(p), t(p);
    Short found(p);
    // Kitchen is refused outright, before found is set. Other words in -en may get an e back
    // (widen, wide) or lose a doubled letter (fatten, fat); -dom asks for no repair.
    return p.run(
        test(ends(e, ss, t, N::dom), set_i(found, 1)),
        test(is_eq(found, 0),
             ends(e, ss, t, N::en),
             alt(seq(ends(ss, x, t, N::kitch), fail()),
                 seq(set_i(found, 1), flag(&g.final_e_mode, 1), flag(&g.undouble_allowed, 1)))),
        test(is_eq(found, 0), fail()),
        action(call_ignoring(strip_suffix, ss), succeed()));
}

// Called from strip_outer_suffix for listed roots and from strip_inner_noun_suffix. Both end at
// once afterwards, because the strip is already done here; a second strip_suffix from the caller
// would cut at its own, different ss.
int strip_ess(Rulix_This_Struct *self) {
    namespace O = morphology::L::strip_outer_suffix;
    namespace E = morphology::L::strip_ess;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *e = &g.root_end;
    Ptr ss(p), x(p), t(p);
    // 1 for plain -ess, 2 for -ress; only 1 lets an e come back.
    Short found(p);
    // In waitress the r follows the consonant t, so ss moves left of it and wait remains with no
    // e. In princess no r precedes -ess, and princ may become prince.
    return p.run(test(ends(e, ss, t, O::ess), set_i(found, 1)),
                 test(is_eq(found, 0), fail()),
                 // -ress after a consonant: the r is the suffix's.
                 test(ends(ss, x, t, E::r), consonantBefore(x), set(ss, x), set_i(found, 2)),
                 test(is_eq(found, 1), flag(&g.final_e_mode, 1)),
                 action(call_ignoring(strip_suffix, ss), succeed()));
}

// Has three outcomes: failure without -ation, success with the word whole where neither -iz nor
// -is precedes it, and success with the suffix taken off. The caller cannot tell the last two
// apart by the result.
int strip_ation(Rulix_This_Struct *self) {
    namespace A = morphology::L::strip_ation;
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *e = &g.root_end;
    Ptr ss(p), x(p), y(p), t(p);
    Short found(p);
    // Organization is cut after organiz, and final_e_mode 2, set before insert_suffix, brings back
    // organize. That e has to be there before strip_ize runs, since strip_ize begins by looking
    // for it. The suffix goes in through insert_suffix directly, not through strip_suffix as in
    // the other strippers.
    return p.run(test(ends(e, ss, t, A::ation), set_i(found, 1)),
                 test(is_eq(found, 0), fail()),
                 // After -iz or -is only, and then without the common
                 // step's tests.
                 test(no(seq(alt(ends(ss, x, t, C::letter8), ends(ss, x, t, C::letter4)),
                             ends(x, y, t, C::letter2))),
                      succeed()),
                 action(flag(&g.final_e_mode, 2),
                        call_ignoring(insert_suffix, ss),
                        flag(&g.compound_split_allowed, 0)),
                 test(is_eq(&g.root_in_dict, 0), call_ignoring(strip_ize)),
                 action(succeed()));
}

// Expects the root to end in e already, so callers that cut a suffix off such a root must have the
// e restored first. Failure means no -ize or -ise; a word kept whole is a success. With the root
// still unknown it goes on to strip_nounadj_suffix, which may come back here through -able or
// -ation, one suffix further in each time.
int strip_ize(Rulix_This_Struct *self) {
    namespace Z = morphology::L::strip_ize;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *e = &g.root_end;
    // mk: the marker of -ise, at the sync left of its s.
    Ptr ss(p), x(p), s(p), y(p), t(p), mk(p);
    Short found(p);
    // The markers move leftward: x before the e, s before the z or s, ss before the i. The
    // respelling of -ise changes the text, so it waits until the tests that keep a word whole have
    // passed. In miniaturize, r, u and the consonant t stand left of ss, so the e of miniature may
    // come back.
    return p.run(
        test(ends(e, x, t, C::letter1),
             alt(seq(ends(x, s, t, C::letter8), set(mk, s)), ends(x, s, t, C::letter4)),
             ends(s, ss, t, C::letter2),
             set_i(found, 1)),
        test(is_eq(found, 0), fail()),
        // Not after a vowel, nor where no vowel is left, nor after u or w
        // (likewise); -ise where it is no -ize word.
        test(vowelBefore(ss), succeed()),
        test(no(seq(
                 scan_left_from(ss, kInp), many(0, 254, letter()), alt(vowel(), lit(C::special)))),
             succeed()),
        test(alt(ends(ss, t, s, C::letter5), ends(ss, t, s, Z::w)), succeed()),
        test(not_null(mk), no(call(ise_to_ize, mk, x)), succeed()),
        // The root's e back after u or y and r or n behind a consonant.
        test(alt(ends(ss, s, t, Z::r), ends(ss, s, t, Z::n)),
             alt(ends(s, y, t, C::letter5), ends(s, y, t, C::letter3)),
             scan_left_from(y, kInp),
             no(vowel()),
             letter(),
             flag(&g.final_e_mode, 1)),
        test(no(call(strip_suffix, ss)), succeed()),
        test(is_eq(&g.root_in_dict, 0), call_ignoring(strip_nounadj_suffix)),
        action(succeed()));
}

// Failure is the signal to keep the word: strip_ize then leaves -ise unstripped. The span from ..
// to holds just the s, as in organise, where only that letter is replaced and the markers around
// it still serve the strip that follows.
int ise_to_ize(Rulix_This_Struct *self, VarStruct *from_arg, VarStruct *to_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    Ptr from(p, from_arg), to(p, to_arg);
    // Both tests look at the whole root, a to e, and come before the insert, so a word that is
    // refused keeps its spelling.
    return p.run(
        test(alt(call(has_lex_prefix, a, e), seq(range(a, e), in_set(st::amer_ise_words, kInp))),
             fail()),
        test(range(from, to), insert(C::letter4), succeed()),
        action(fail()));
}

// Removes -y (with -ary after -ent), -al or -ative, and looks further only while the root is
// unknown. After -al it tries strip_inner_adj_suffix, then strip_ation, and ends there whatever
// they answer; the last step, strip_inner_noun_suffix, is thus reached only after -y and -ative.
int strip_nounadj_suffix(Rulix_This_Struct *self) {
    namespace N = morphology::L::strip_nounadj_suffix;
    namespace L = morphology::L::strip_ly_suffix;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    // al: the marker of -al, which -able or -ation may stand before.
    Ptr ss(p), x(p), y(p), t(p), al(p);
    Short found(p);
    // Leaves the procedure with the word whole. As the last alternative of -y and -al it makes
    // keeping the word the default: a new case that should strip has to stand before it.
    auto nothing = [] { return succeed(); };
    auto before = [&](const Lit &l) { return ends(ss, x, t, l); };
    // Unlike the helper of the same name in strip_inner_adj_suffix, this one does not touch
    // suffix_strip_flag.
    auto eAndUndouble = [&] { return seq(flag(&g.final_e_mode, 1), flag(&g.undouble_allowed, 1)); };
    auto spellingBack = [&] { return seq(eAndUndouble(), flag(&g.i_to_y_allowed, 1)); };
    // The order of the cases decides. Documentary loses -ary as one piece, since -ent precedes it;
    // vocabulary stays whole. Family stays whole because the l is tested before the syllable
    // count, while sunny and stony, with one syllable left, may give sun and stone. Musical loses
    // -al with no repair, partial is kept for its i after a consonant, arrival and refusal may get
    // their e back, tidal is stripped as one syllable, and animal falls through to the default.
    return p.run(
        // -y as the word spells it, at its end: a y before another
        // suffix is an i put back (copied: copy, not cope; movies).
        test(same_place(kInp, e, &g.word_end),
             ends(e, ss, t, C::letter3),
             set_i(found, 1),
             alt(seq(before(N::ar),
                     alt(seq(ends(x, y, t, L::outer),
                             set(ss, x),
                             flag(&g.suffix_pending, 1),
                             eAndUndouble()),
                         nothing())),
                 seq(no(consonantBefore(ss)), nothing()),
                 seq(alt(before(N::ck), before(N::sh), before(N::th), before(N::ss)),
                     eAndUndouble()),
                 seq(before(N::l), nothing()),
                 seq(call(one_eng_syllable, a, ss), eAndUndouble()),
                 nothing())),
        test(is_eq(found, 0),
             ends(e, ss, t, N::al),
             set_i(found, 1),
             set(al, ss),
             alt(before(N::ic),
                 seq(before(C::letter2),
                     consonantBefore(x),
                     no(seq(scan_left_from(x, kInp), lit(N::r))),
                     nothing()),
                 seq(inSpan(a, ss, st::strip_al), flag(&g.suffix_pending, 1), spellingBack()),
                 seq(alt(before(N::v), before(N::us), before(N::os), before(N::ur), before(N::rr)),
                     spellingBack()),
                 seq(consonantBefore(ss), call(one_eng_syllable, a, ss), spellingBack()),
                 nothing())),
        test(is_eq(found, 0),
             ends(e, ss, t, N::ative),
             vowelBefore(ss),
             set_i(found, 1),
             spellingBack()),
        test(is_eq(found, 0), fail()),
        test(no(call(strip_suffix, ss)), succeed()),
        test(is_eq(&g.root_in_dict, 1), succeed()),
        test(
            not_null(al), alt(call(strip_inner_adj_suffix), call_ignoring(strip_ation)), succeed()),
        action(call_ignoring(strip_inner_noun_suffix), succeed()));
}

// The innermost layer: it strips at most one ending and calls no further stripper after it, -ess
// being passed on whole to strip_ess. It fails where no ending matches, and also for -or words it
// refuses.
int strip_inner_noun_suffix(Rulix_This_Struct *self) {
    namespace N = morphology::L::strip_inner_noun_suffix;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *e = &g.root_end;
    Ptr ss(p), x(p), y(p), t(p), u(p);
    // 2 marks -ive, so that the stress step after it can tell it from -ic; the later tests ask
    // only whether it is still 0.
    Short found(p);
    // Ends the procedure with success before strip_suffix is reached, so the ending stays on.
    auto nothing = [] { return succeed(); };
    auto before = [&](const Lit &l) { return ends(ss, x, t, l); };
    // x .. the letter before it: l.
    auto then = [&](const Lit &l) { return ends(x, y, u, l); };
    // All three repairs at once, for endings whose roots may have changed in any of these ways;
    // -ic and -ive choose their flags one by one instead.
    auto spellingBack = [&] {
        return seq(
            flag(&g.final_e_mode, 1), flag(&g.undouble_allowed, 1), flag(&g.i_to_y_allowed, 1));
    };
    // Read leftward from x: a vowel, consonants, a vowel (a root of two
    // syllables or more ends there).
    auto syllableLeftOf = [&](VarStruct *from) {
        // At least one consonant must part the two vowels. For patriotic the scan starts left of
        // -ot and reads i, then r and t, then a, so -ic comes off and patriot is left.
        return seq(scan_left_from(from, kInp), vowel(), many(1, 254, consonant()), vowel());
    };
    // Scenic may give scene, poetic gives poet, and music matches no case and stays whole. Native
    // and passive are kept; creative may get its e back, effective may not because of ct, and both
    // set the stress code. Actor is stripped, but doctor, motor and pastor fail, as does -or
    // without a t. -ibility has to be tried before -ity, which would match the same words and cut
    // off too little.
    return p.run(
        test(ends(e, ss, t, N::ic),
             set_i(found, 1),
             alt(seq(alt(before(N::en), before(N::ir)), flag(&g.final_e_mode, 1)),
                 seq(alt(before(C::letter3), before(N::t)), then(C::letter1)),
                 seq(before(N::t),
                     scan_left_from(x, kInp),
                     many(1, 254, consonant()),
                     scan_position(y),
                     syllableLeftOf(y)),
                 seq(before(N::ot), syllableLeftOf(x)),
                 nothing())),
        test(is_eq(found, 0),
             ends(e, ss, t, N::ive),
             set_i(found, 2),
             alt(seq(scan_left_from(ss, kInp),
                     alt(lit(N::t), lit(N::s), lit(N::c)),
                     alt(lit(C::letter6), lit(C::letter7)),
                     alt(lit(N::n), lit(N::m)),
                     no(consonant()),
                     nothing()),
                 seq(before(N::s), consonantBefore(x), nothing()),
                 seq(flag(&g.undouble_allowed, 1),
                     flag(&g.suffix_strip_flag, 1),
                     opt(no(before(N::ct)), flag(&g.final_e_mode, 1))))),
        test(is_eq(found, 2),
             before(N::t),
             alt(then(C::letter7), then(N::ec), then(C::letter6)),
             flag(&g.suffix_stress_code, 2)),
        test(is_eq(found, 0),
             ends(e, ss, t, N::ending_or),
             set_i(found, 1),
             alt(seq(before(N::t), no(alt(then(N::doc), then(N::mo), then(N::s)))), fail())),
        test(is_eq(found, 0),
             ends(e, ss, t, N::ence),
             set_i(found, 1),
             alt(seq(before(N::qu), nothing()),
                 seq(alt(before(N::l), before(N::d)),
                     consonantBefore(x),
                     no(alt(then(N::n), then(N::r))),
                     nothing()),
                 spellingBack())),
        test(is_eq(found, 0),
             ends(e, ss, t, N::ish),
             set_i(found, 1),
             alt(seq(before(N::an), nothing()), spellingBack())),
        test(is_eq(found, 0), call(strip_ess), succeed()),
        test(is_eq(found, 0),
             ends(e, ss, t, N::ibility),
             set_i(found, 1),
             spellingBack(),
             flag(&g.suffix_strip_flag, 1)),
        test(is_eq(found, 0), ends(e, ss, t, N::ity), set_i(found, 1)),
        test(is_eq(found, 0), fail()),
        action(call_ignoring(strip_suffix, ss), succeed()));
}

// Strips at most two endings from a name: -worth first, then one found by the groups below it,
// each of which runs only while go is 0. Failure means no ending was found, or the suffixes
// dictionary does not have it; a name that a group decides to keep whole returns success. After a
// strip, compound splitting is off, and an unknown root may still lose an s.
int strip_pname_suffixes(Rulix_This_Struct *self) {
    namespace W = morphology::L::strip_pname_suffixes;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    // ston: group 4 took the s of -ston in (Kingston), the s no plural.
    Ptr ss(p), x(p), x1(p), x2(p), x3(p), y(p), t(p), ston(p);
    // worth: group 1 stripped; go: an ending to strip was found.
    Short worth(p), go(p);
    // Ends the procedure at once, so a name kept by one group is not offered to the later ones.
    auto nothing = [] { return succeed(); };
    auto ending = [&](const Lit &l) { return ends(e, ss, t, l); };
    auto before = [&](const Lit &l) { return ends(ss, x, t, l); };
    auto then = [&](const Lit &l) { return ends(x, y, t, l); };
    // Only records the decision. The strip itself comes once, after all the groups, and uses the
    // ss of the group that set go; a group must therefore leave ss at its final place.
    auto strip = [&] { return set_i(go, 1); };
    // Keeps the first group that matched in charge: without it a later group could overwrite ss
    // after go was set.
    auto ready = [&] { return is_eq(go, 0); };
    // With worth at 1 and go still 0 the name passes the failing test and goes on to strip_s, as
    // Farnsworth does once Farns is left. In the -ton group Hilton is kept, because h, a vowel run
    // and a consonant run reach exactly to ss. In Kingston ss first stands after the s; the g
    // before that s, with in before the g, moves ss left of it, and ston then keeps strip_s from
    // running.
    return p.run(
        test(
            ending(W::worth), range(ss, e), in_actions(dict_no::action::suffixes), set_i(worth, 1)),
        test(is_eq(worth, 1), no(call(strip_suffix, ss)), succeed()),
        test(is_eq(worth, 1), is_eq(&g.root_in_dict, 1), succeed()),
        test(alt(ending(W::ington),
                 ending(W::ville),
                 ending(W::field),
                 ending(W::stein),
                 ending(W::berg),
                 ending(W::ford),
                 ending(W::ham),
                 ending(W::wood)),
             strip()),
        test(ready(),
             ending(W::son),
             alt(seq(alt(before(W::h), before(C::letter8)), nothing()),
                 seq(scan_left_from(ss, kInp),
                     no(consonant()),
                     letter(),
                     many(1, 254, consonant()),
                     no(consonant()),
                     letter(),
                     strip()),
                 nothing())),
        test(ready(),
             ending(W::ton),
             alt(seq(alt(before(W::a),
                         before(C::letter1),
                         before(W::i),
                         before(W::o),
                         before(W::n),
                         before(W::es),
                         before(W::ill),
                         before(W::ling)),
                     nothing()),
                 seq(scan_from(a, kInp),
                     opt(alt(lit(W::b), lit(W::h))),
                     many(1, 254, vowel()),
                     many(1, 254, consonant()),
                     scan_position(y),
                     same_place(kInp, y, ss),
                     nothing()),
                 strip()),
             opt(before(C::letter8),
                 alt(seq(scan_left_from(x, kInp),
                         no(alt(lit(W::t), lit(C::letter8))),
                         consonant(),
                         scan_position(y),
                         ends(y, x1, t, W::in)),
                     then(W::ar)),
                 set(ss, x),
                 set(ston, x))),
        test(ready(),
             ends(e, x1, t, C::letter8),
             alt(ends(x1, x2, t, C::letter7), ends(x1, x2, t, C::letter1)),
             ends(x2, ss, t, W::ll),
             alt(seq(alt(before(W::b), before(W::c), vowelBefore(ss), before(W::vil)), nothing()),
                 strip())),
        test(ready(), alt(ending(W::ovitch), ending(W::owski)), strip()),
        test(ready(),
             alt(seq(ends(e, x1, t, W::t), ends(x1, ss, t, W::et)),
                 seq(alt(ends(e, x1, t, C::letter6), ends(e, x1, t, C::letter1)),
                     ends(x1, x2, t, W::t),
                     ends(x2, ss, t, W::et)),
                 seq(ends(e, x1, t, C::letter1), ends(x1, ss, t, W::et))),
             no(consonantBefore(ss)),
             alt(seq(vowelBefore(ss),
                     no(before(W::i)),
                     scan_from(ss, kInp),
                     lit(W::et),
                     lit(C::letter1),
                     nothing()),
                 strip())),
        // Group 8.
        test(
            ready(), ending(W::ini), alt(before(W::l), seq(before(W::c), no(then(W::c)))), strip()),
        test(ready(),
             alt(ends(e, x1, t, C::letter1), ends(e, x1, t, C::letter6)),
             ends(x1, x2, t, W::ll),
             ends(x2, ss, t, C::letter1),
             alt(seq(alt(consonantBefore(ss), before(C::letter5), before(C::letter3)), nothing()),
                 strip())),
        test(ready(),
             alt(seq(ends(e, x1, t, C::letter1), ends(x1, x2, t, W::t), ends(x2, x3, t, W::nn)),
                 seq(alt(ends(e, x1, t, C::letter1), ends(e, x1, t, C::letter6)),
                     ends(x1, x3, t, W::nn))),
             ends(x3, ss, t, C::letter1),
             alt(seq(consonantBefore(ss), nothing()), strip())),
        test(ready(),
             ending(W::eaux),
             alt(seq(alt(vowelBefore(ss), before(W::r)), nothing()), strip())),
        test(ready(),
             alt(seq(ends(e, x1, t, C::letter8),
                     alt(ends(x1, ss, t, W::ier), ends(x1, ss, t, W::oi))),
                 ending(W::ault)),
             alt(seq(consonantBefore(ss), strip()), nothing())),
        test(ready(),
             ending(W::etti),
             no(vowelBefore(ss)),
             alt(seq(alt(before(W::n), before(W::r)), strip()), nothing())),
        test(ready(), is_eq(worth, 0), fail()),
        // An ending the dictionary has no key for would leave its letters
        // in no morph: the name stays whole.
        test(is_eq(go, 1), range(ss, e), no(in_actions(dict_no::action::suffixes)), fail()),
        test(is_eq(go, 1), no(call(strip_suffix, ss)), succeed()),
        // A miss of the dictionary: the ending is no suffix.
        test(is_eq(&g.suffix_count, 0), fail()),
        action(flag(&g.compound_split_allowed, 0)),
        test(is_eq(&g.root_in_dict, 1), succeed()),
        test(is_null(ston), call_ignoring(strip_s)),
        action(succeed()));
}
