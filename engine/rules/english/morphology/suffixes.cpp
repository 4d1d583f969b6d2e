// Suffix stripping: an ending at the right end of the root, if it may be
// a suffix, becomes a suffix morph (phones from the suffixes dictionary,
// or the plural's own), root_end moves left over it, the root gets its
// dictionary spelling back and is looked up again; then the suffixes that
// may stand before it are tried. The spelling a stripper asks for holds
// for its one strip.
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
namespace M = english::L::morph_tokens;
namespace PS = english::L::presyll;
namespace st = dict_no::set;

// The spelling requests and the phonology's flag, cleared.
auto clearRequests(RuleGlobals &g) {
    // Both outcomes of strip_suffix run this, the refusal in potential_suffix and the end of
    // insert_suffix. A request left standing would let the next strip add an e or undouble a
    // letter its suffix did not ask for.
    return seq(flag(&g.final_e_mode, 0), flag(&g.undouble_allowed, 0), flag(&g.i_to_y_allowed, 0));
}
auto wordIs(RuleGlobals &g, int field, int value) {
    // The test starts from word_start, so it concerns the whole word, however far root_end has
    // moved.
    return seq(scan_from(&g.word_start, kWord), field_is(kWord, field, value));
}

}  // namespace

// Callers must raise their spelling requests first, since adjust_root reads them inside this call.
// On failure root_end has not moved and the requests are gone.
int strip_suffix(Rulix_This_Struct *self, VarStruct *ss_arg) {
    Proc p(self, {});
    Ptr ss(p, ss_arg);
    return p.run(test(call(potential_suffix, ss), call_ignoring(insert_suffix, ss), succeed()),
                 action(fail()));
}

// Judges what would be left before anything is changed. Sing would leave s, one letter short;
// string would leave str, long enough but without a vowel; both are refused. With suffix_pending
// at 1 all checks are skipped: strip_ambig_suffix sets it for -land and -mouth, already matched
// against lists of their own.
int potential_suffix(Rulix_This_Struct *self, VarStruct *ss_arg) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr ss(p, ss_arg);
    // strip_er raises suffix_strip_flag before it calls, so a refusal has to lower it again.
    auto reject = [&] { return seq(clearRequests(g), flag(&g.suffix_strip_flag, 0), fail()); };
    // The two lists see the root with its ending still on, because root_end has not moved yet. For
    // a French hit the language is stored before reject, which ends the procedure.
    return p.run(test(is_eq(&g.suffix_pending, 1), succeed()),
                 // Two letters of root left, and a vowel (or y) among them.
                 test(no(lettersBefore(ss, 2)), reject()),
                 test(no(seq(left_at(ss),
                             scan_left_fenced(kInp),
                             many(0, 254, letter()),
                             alt(field_is(kInp, fld::inp::letter_type, val::inp_letter_type::vow),
                                 lit(C::special)))),
                      reject()),
                 test(inSpan(&g.root_start, &g.root_end, st::no_suffix_strip), reject()),
                 test(inSpan(&g.root_start, &g.root_end, st::no_suffix_strip_french),
                      put(&g.origin_language, &g.lang_code_3),
                      reject()),
                 action(succeed()));
}

// The order hangs on root_end. suffixes needs it at the old end, to cover the ending from ss on;
// adjust_root needs it moved, to see the bare root; and the requests can be cleared only after
// adjust_root has read them.
int insert_suffix(Rulix_This_Struct *self, VarStruct *ss_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr ss(p, ss_arg);
    // adjust_root can respell the root without looking it up again, hence the lookup while
    // root_in_dict is 0: for making it is asked about make, not mak.
    return p.run(action(call_ignoring(suffixes, ss, &g.root_end),
                        put(&g.root_end, ss),
                        flag(&g.root_lookup_needed, 1),
                        call_ignoring(adjust_root)),
                 test(is_eq(&g.root_in_dict, 0),
                      call_ignoring(eng_roots_dict_lookup, &g.root_start, &g.root_end)),
                 action(clearRequests(g), flag(&g.suffix_pending, 0), succeed()));
}

// The first stripper to succeed ends the pass, and the pass succeeds even if none does. strip_ing,
// strip_ed and strip_er succeed once their ending matches, even when the strip is refused, so sing
// stays whole and no other stripper is tried on it.
int strip_suffixes(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run(test(alt(call(strip_ing),
                          call(strip_ed),
                          call(strip_ly_suffix),
                          call(strip_outer_suffix),
                          call(strip_pname_suffixes),
                          call(strip_noun_verb_suffix),
                          call(strip_er),
                          call(strip_inner_adj_suffix),
                          call(strip_medial_noun_suffix),
                          call(strip_inner_noun_suffix),
                          call(strip_ation),
                          call(strip_nounadj_suffix),
                          call_ignoring(strip_ize))),
                 action(succeed()));
}

// Called once -ing or -ed is off. A root in the dictionary, or morph_mode 2, ends the search.
// Otherwise one more layer may go: organizing has become organize, and if neither the dictionary
// nor split_final_compound settles it, strip_ize has its turn.
int post_inflection_strip(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    return p.run(test(alt(is_eq(&g.root_in_dict, 1), is_eq(&g.morph_mode, 2)), succeed()),
                 test(alt(call(split_final_compound),
                          call(strip_ize),
                          call(strip_noun_verb_suffix),
                          call(strip_inner_noun_suffix),
                          call_ignoring(strip_nounadj_suffix))),
                 action(succeed()));
}

// Asks for a lost e (making) and a doubled letter (stopping), but not for i to y: y stays before
// -ing (carrying), so a final i is the root's own (skiing).
int strip_ing(Rulix_This_Struct *self) {
    namespace I = morphology::L::strip_ing;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *e = &g.root_end;
    // old keeps the root's end as it was on entry. After the strip, root_end to old is exactly the
    // ending that was cut, and the morph type is marked over that range.
    Ptr ss(p), t(p), old(p, e);
    Short found(p);
    // Bare -in also needs a word boundary at the root's end and the mark right after it, so cabin
    // is left alone.
    return p.run(
        // -ing, or -in before the mark that follows the word (goin').
        test(alt(ends(e, ss, t, I::ing),
                 seq(ends(e, ss, t, I::in), scan_from(e, kInp), synch({kWord}), lit(I::mark))),
             set_i(found, 1)),
        test(is_eq(found, 0), fail()),
        action(flag(&g.final_e_mode, 1), flag(&g.undouble_allowed, 1)),
        test(no(call(strip_suffix, ss)), succeed()),
        action(range(e, old),
               opt(mark(kMorph, fld::morph::type, val::morph_type::ing)),
               flag(&g.suffix_strip_flag, 1),
               call_ignoring(post_inflection_strip),
               succeed()));
}

// Asks for all three repairs: hoped needs an e, stopped one p less, carried a y. Words in -est
// take the same path and get the morph type ed too.
int strip_ed(Rulix_This_Struct *self) {
    namespace D = morphology::L::strip_ed;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *e = &g.root_end;
    // x lies after the ending's e and ss before it: in happiest, after happie and after happi.
    // Cutting at ss gives the e to the suffix, and adjust_root decides whether the root needs one
    // back.
    Ptr ss(p), x(p), t(p), old(p, e);
    Short found(p);
    // A final d or st with no e before it (hand, fast) leaves found at 0, and the failure lets the
    // other strippers try.
    return p.run(
        // -ed, -est: the ending after its e.
        test(alt(ends(e, x, t, D::st), ends(e, x, t, D::d)),
             ends(x, ss, t, C::letter1),
             set_i(found, 1)),
        test(is_eq(found, 0), fail()),
        action(flag(&g.final_e_mode, 1), flag(&g.undouble_allowed, 1), flag(&g.i_to_y_allowed, 1)),
        test(no(call(strip_suffix, ss)), succeed()),
        action(range(e, old),
               opt(mark(kMorph, fld::morph::type, val::morph_type::ed)),
               call_ignoring(post_inflection_strip),
               succeed()));
}

// strip_s calls this as well, in morph_mode 2 when the root it left is not in the dictionary, so a
// word like owners can lose both endings.
int strip_er(Rulix_This_Struct *self) {
    namespace R = morphology::L::strip_er;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *e = &g.root_end;
    // x and y read on leftward from ss. Chamber shows mb, then a, then the consonant h, and is
    // excluded; number has u before mb and goes on to the strip.
    Ptr ss(p), x(p), y(p), t(p);
    Short found(p);
    // Excluded words return success, not failure, which keeps strip_suffixes from trying its later
    // strippers on them. After a strip, one inner layer more is tried only if the root is not in
    // the dictionary, suffix_count is at most 1 and morph_mode is not 2.
    return p.run(
        test(ends(e, ss, t, R::er), set_i(found, 1)),
        test(is_eq(found, 0), fail()),
        // No -er suffix: feather, whether, career, chamber, master.
        test(alt(seq(ends(ss, x, t, R::ath), vowelBefore(x)),
                 ends(ss, x, t, R::wheth),
                 ends(ss, x, t, C::letter1),
                 seq(alt(ends(ss, x, t, R::mb), ends(ss, x, t, R::st)),
                     ends(x, y, t, C::letter6),
                     consonantBefore(y))),
             succeed()),
        action(flag(&g.final_e_mode, 1),
               flag(&g.undouble_allowed, 1),
               flag(&g.i_to_y_allowed, 1),
               flag(&g.suffix_strip_flag, 1)),
        test(no(call(strip_suffix, ss)), succeed()),
        test(alt(is_eq(&g.root_in_dict, 1), is_gt(&g.suffix_count, 1), is_eq(&g.morph_mode, 2)),
             succeed()),
        test(alt(call(split_final_compound),
                 call(strip_ly_suffix),
                 call(strip_inner_adj_suffix),
                 call(strip_nounadj_suffix),
                 call_ignoring(strip_ize))),
        action(succeed()));
}

// Takes -man and -men by their letters, -land and -mouth only by list. The latter raise
// suffix_pending to pass potential_suffix unchecked, and insert_suffix lowers it again; -man goes
// through the usual checks.
int strip_ambig_suffix(Rulix_This_Struct *self) {
    namespace A = morphology::L::strip_ambig_suffix;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    // man doubles as a flag: it is set for -man and -men and null for the other two, and the later
    // steps branch on it.
    Ptr ss(p), man(p), x(p), t(p);
    Short found(p);
    // Woman has two letters before man where three are needed, so it succeeds uncut. Craftsman
    // leaves crafts; if that is not in the dictionary, strip_s may take the s, and if it declines,
    // split_final_compound is tried.
    return p.run(
        test(is_eq(&g.gcat_code, 1), fail()),
        // -man, -men: not with too little before it, not roman, not a
        // word listed whole.
        test(back(e, 3, ss),
             scan_from(ss, kInp),
             lit(A::m),
             alt(lit(C::letter6), lit(C::letter1)),
             lit(A::n),
             scan_position(t),
             same_place(kInp, t, e),
             set(man, ss),
             set_i(found, 1)),
        test(not_null(man), no(back(ss, 3, x)), succeed()),
        test(not_null(man), alt(ends(ss, x, t, A::ro), inSpan(a, ss, st::man_compounds)), fail()),
        // -land and -mouth only where listed.
        test(is_null(man),
             ends(e, ss, t, A::land),
             alt(seq(inSpan(a, ss, st::land_suffix), set_i(found, 1)), fail())),
        test(is_eq(found, 0),
             ends(e, ss, t, A::mouth),
             alt(seq(inSpan(a, ss, st::mouth_suffix), set_i(found, 1)), fail())),
        test(is_eq(found, 0), fail()),
        test(is_null(man), flag(&g.suffix_pending, 1)),
        test(no(call(strip_suffix, ss)), succeed()),
        test(is_null(man), flag(&g.compound_split_allowed, 0)),
        test(is_eq(&g.root_in_dict, 0),
             alt(seq(call(strip_s), succeed()),
                 seq(not_null(man), call_ignoring(split_final_compound)))),
        action(succeed()));
}

namespace {
// Builds the steps of strip_s. The rules settle on a place in at, and one cut near the end serves
// them all. As strip_suffix is not used, adjust_root does not run, and the y of cities has to be
// restored here.
auto stripS(RuleGlobals &g, KeptLocals<12, 2> &f) {
    namespace S = morphology::L::strip_s;
    // e must stay at the old end until the plural's phone, the suffix and the morph mark are in,
    // since they are placed over at to e; only then is root_end moved to at.
    VarStruct *a = &g.root_start, *e = &g.root_end;
    // `at`: where the suffix begins once a rule has decided; `e1` the sync
    // before the e of -es, `greek` before the two letters of a Greek name,
    // `ie` before the i of -ies, `ending` before a root ending of rule 8.9.
    KeptPtr &ss = f.ptr[0], &at = f.ptr[1], &e1 = f.ptr[2], &greek = f.ptr[3], &ie = f.ptr[4],
            &ending = f.ptr[5], &zpos = f.ptr[6], &first = f.ptr[7], &second = f.ptr[8],
            &x = f.ptr[9], &y = f.ptr[10], &t = f.ptr[11];
    // r8 is 2 just while the opening test is judged, then back to 0; 1 marks a word in -as, -os or
    // -es and opens the rules for those. verdict takes the flag of the isolate_ procedures.
    KeptShort &verdict = f.num[0], &r8 = f.num[1];
    // A rule decides by filling at, which shuts out the rules after it, so their order is their
    // precedence.
    auto undecided = [&] { return is_null(at); };
    // pos is ss to take the s alone or e1 to take es. In boxes, ss follows boxe and e1 follows
    // box; the x leads to isolate_e_root, whose default of 1 picks e1 and leaves box.
    auto stripAt = [&](VarStruct *pos) { return set(at, pos); };
    auto stem = [&](const Lit &l) { return ends(ss, x, t, l); };
    auto notAtRootStart = [&](VarStruct *pos) { return no(same_place(kInp, pos, a)); };
    // In cities, ie follows cit, and y is written over the two letters up to ss, so the cut there
    // leaves city; dies has a single letter before ie and loses just its s. The greek_es_names
    // rule here matches up to e1, that is, a name already in -es with a further es added. A final
    // i or u that no rule or list allows ends in failure, and the s stays.
    return std::make_tuple(
        // A final s not after another (glass keeps it), two letters before.
        test(ends(e, ss, t, C::letter8),
             no(ends(ss, x, t, C::letter8)),
             lettersBefore(ss, 2),
             set_i(r8, 2)),
        test(is_ne(r8, 2), fail()),
        action(set_i(r8, 0)),
        // The word's own marks.
        test(wordIs(g, fld::word::plural, val::word_plural::s), stripAt(ss)),
        test(undecided(),
             wordIs(g, fld::word::plural, val::word_plural::es),
             opt(ends(ss, x, t, C::letter1), set(ss, x)),
             stripAt(ss)),
        test(undecided(), wordIs(g, fld::word::origin, val::word_origin::frnch), fail()),
        test(undecided(), inSpan(a, e, st::not_plural_other), fail()),
        // -azes, -ezes, -izes.
        test(undecided(),
             ends(ss, e1, t, C::letter1),
             ends(e1, zpos, t, C::letter4),
             alt(seq(ends(zpos, x, t, S::a), set(first, x)),
                 seq(ends(zpos, x, t, C::letter1), set(first, x)),
                 seq(ends(zpos, x, t, C::letter2), set(second, x))),
             call_ignoring(isolate_z_root, verdict, first, second, zpos, e1, ss),
             stripAt(ss)),
        action(put_null(e1)),
        // -as, -os, -es.
        test(undecided(),
             alt(ends(ss, x, t, C::letter6),
                 ends(ss, x, t, C::letter7),
                 seq(ends(ss, e1, t, C::letter1), opt(ends(e1, greek, t, S::greek)))),
             set_i(r8, 1)),
        test(is_eq(r8, 1), undecided(), call(isolate_non_plural_root, verdict, a, e), fail()),
        test(is_eq(r8, 1), undecided(), is_null(e1), stripAt(ss)),
        test(is_eq(r8, 1), undecided(), call(isolate_es_root, verdict, a, e1, e), fail()),
        test(is_eq(r8, 1),
             undecided(),
             not_null(greek),
             inSpan(a, e1, st::greek_es_names),
             markWord(g, fld::word::origin, val::word_origin::grk),
             stripAt(e1)),
        test(is_eq(r8, 1), undecided(), inSpan(a, e1, st::not_plural), stripAt(e1)),
        test(is_eq(r8, 1),
             undecided(),
             inSpan(a, e1, st::spanish_final_s),
             markWord(g, fld::word::origin, val::word_origin::spnsh),
             stripAt(e1)),
        // -ies: y back where the root has one (cities), not in a short word
        // (dies, ties) nor where listed.
        test(is_eq(r8, 1),
             undecided(),
             ends(e1, ie, t, C::letter2),
             alt(seq(alt(no(lettersBefore(ie, 2)), inSpan(a, ss, st::no_ie_to_y_before_s)),
                     stripAt(ss)),
                 seq(range(ie, ss), insert(C::letter3), stripAt(ss)))),
        // -oes: heroes lose es, shoes and canoes only s.
        test(is_eq(r8, 1),
             undecided(),
             ends(e1, x, t, C::letter7),
             alt(seq(alt(call(one_eng_syllable, a, ss), inSpan(a, e, st::plural_s_after_oe)),
                     stripAt(ss)),
                 stripAt(e1))),
        // The root endings that take -es (churches, glasses, boxes, viruses).
        test(is_eq(r8, 1),
             undecided(),
             alt(seq(ends(e1, x, t, S::h), alt(ends(x, y, t, S::c), ends(x, y, t, S::s))),
                 ends(e1, x, t, S::ss),
                 ends(e1, x, t, S::zz),
                 ends(e1, x, t, S::x),
                 ends(e1, x, t, S::z),
                 seq(ends(e1, x, t, S::us),
                     no(alt(ends(x, y, t, S::o), ends(x, y, t, S::a), ends(x, y, t, S::e))),
                     set(ending, x))),
             notAtRootStart(x),
             call_ignoring(isolate_e_root, verdict, ending, e1, ss),
             alt(seq(is_eq(verdict, 1), stripAt(e1)), stripAt(ss))),
        test(is_eq(r8, 1), undecided(), stripAt(ss)),
        // After another letter: only i and u ask more (taxis, gnus; axis).
        test(undecided(), no(alt(stem(C::letter2), stem(C::letter5))), stripAt(ss)),
        test(undecided(), ends(ss, x, t, S::ysi), notAtRootStart(x), fail()),
        test(undecided(),
             alt(stem(S::enu),
                 seq(ends(ss, x, t, C::letter2),
                     ends(x, y, t, C::letter5),
                     no(alt(ends(y, x, t, S::q), ends(y, x, t, S::g), vowelBefore(y)))),
                 seq(ends(ss, x, t, C::letter2), ends(x, y, t, C::letter1))),
             stripAt(ss)),
        test(undecided(), inSpan(a, ss, st::plural_s_after_i_u), stripAt(ss)),
        test(undecided(), fail()),
        // The strip: the plural's phone and an s morph, not through the
        // suffixes dictionary.
        action(flag(&g.root_lookup_needed, 1)),
        test(no(seq(range(at, e),
                    insert(PS::E),
                    range(at, e),
                    insert(M::suffix),
                    range(at, e),
                    mark(kMorph, fld::morph::type, val::morph_type::s))),
             fail()),
        action(put(e, at)),
        test(alt(is_eq(&g.morph_mode, 2), is_gt(&g.suffix_count, 0)),
             call(eng_roots_dict_lookup, a, e),
             succeed()),
        test(is_eq(&g.morph_mode, 2), call_ignoring(strip_er)),
        action(succeed()));
}
}  // namespace

// Failure means that the s is the root's and root_end has not moved; strip_ambig_suffix counts on
// this to go on to split_final_compound.
int strip_s(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    // The sizes 12 and 2 must cover the ptr and num indexes used in stripS, so a new local there
    // means changing both signatures.
    return run_shared<12, 2>(
        p, {}, [](Rulix_This_Struct *proto, KeptLocals<12, 2> &f) { return stripS(G(proto), f); });
}
