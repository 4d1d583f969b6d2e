// The root's spelling after a suffix was cut off: the e it dropped
// (making: make), the consonant it doubled (stopped: stop), the y it
// turned into i (happier: happy), each as the stripper allowed for that
// one strip; and the tests of which letters before a final s belong to
// the root (boxes, heroes, prizes).
#include <mandarin/dict_numbers.h>
#include <mandarin/engine_instance.h>
#include <rules_english/morphology.h>
#include <rules_universal/structure_procs.h>
#include <rulix/rulekit_dict.h>
#include <rulix/rulekit_time.h>

#include "affix_rules.h"
#include "english_literals.h"
#include "morphology_literals.h"

using namespace rk;
using namespace english_affix;

namespace {

namespace C = english::L::strip_clitics;
namespace S = morphology::L::strip_s;
namespace st = dict_no::set;

// The mark sits on the word, so it outlasts this strip: insert_e, run for a later suffix, refuses
// an e once the origin is no longer undfn.
auto markOrigin(RuleGlobals &g, int value) {
    return seq(range(&g.word_start, &g.word_end), mark(kWord, fld::word::origin, value));
}

}  // namespace

// The first repair to succeed ends the work. Unless a list or the dictionary steps in, stopped
// leaves stopp, where insert_e finds no pattern in two final consonants and two_to_one makes stop;
// happier leaves happi, which the first three pass by and i_to_y makes happy. insert_suffix
// ignores a failure, and the root then keeps its letters.
int adjust_root(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    // Success from insert_e can also mean that the root is right without an e; undoubling and i to
    // y are then skipped.
    return p.run(test(is_gt(&g.final_e_mode, 0), call(insert_e), succeed()),
                 test(call(eng_roots_dict_lookup, &g.root_start, &g.root_end), succeed()),
                 test(is_eq(&g.undouble_allowed, 1), call(two_to_one), succeed()),
                 test(is_eq(&g.i_to_y_allowed, 1), call(i_to_y), succeed()),
                 action(fail()));
}

// Decides whether the suffix took an e from the root. Mode 2 and the exception lists come before
// the letter patterns, and the first test to decide wins. It succeeds when the root is settled,
// with or without a new e, and fails when the e is refused or nothing matched.
int insert_e(Rulix_This_Struct *self) {
    namespace E = morphology::L::insert_e;
    namespace EF = morphology::F::insert_e;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    // e1 stays null unless the root ends in es. The -ses test relies on this: phasing leaves phas,
    // e1 is null, and the e goes back (phase) unless isolate_non_plural_root claims the root.
    Ptr x(p), y(p), z(p), t(p), e1(p), first(p), second(p), ending(p), after(p);
    // isolate_z_root can return without writing flagged, which then still holds 0; the z test
    // takes that as leave to insert, as for breez (breeze).
    Short verdict(p), flagged(p);
    // A refusal fails just as no verdict does, but it closes the later tests. adjust_root then
    // goes on to its own repairs, whereas kAccept stops it there.
    constexpr int16_t kInsert = 1, kAccept = 2, kRefuse = 3;
    // Order is precedence here: do_insert_e is read before the dictionary, so a listed root gets
    // its e even if it is a word without one, as hop from hoping is.
    auto open = [&] { return is_eq(verdict, 0); };
    auto decide = [&](int16_t v) { return set_i(verdict, v); };
    // The root ends in l; x := where it begins.
    auto endsIn = [&](const Lit &l) { return ends(e, x, t, l); };
    // The letters right of the root's end (the suffix's first ones).
    auto suffixBegins = [&](const Lit &l) { return seq(scan_from(e, kInp), lit(l)); };
    // Using leaves us, which is all ending and no root before it. This check keeps it away from
    // the -us rule, and the later test for s after a vowel makes use.
    auto notAtRootStart = [&](VarStruct *pos) { return no(same_place(kInp, pos, a)); };
    // y ends up before the letter found, so a second call can look one further. In adher, h stands
    // before er and d before h, so the -er test passes it by and the consonant, vowel, consonant
    // pattern gives adhere.
    auto letterBefore = [&](VarStruct *pos, const Lit &l) { return ends(pos, y, t, l); };
    // Mak fits none of the special endings; read leftward, k, a, m match the consonant, vowel,
    // consonant pattern and give make. The test for longer roots in -on must come before that
    // pattern, which would otherwise add an e to reason.
    return p.run(
        test(is_eq(&g.final_e_mode, 2), decide(kInsert)),
        test(open(), inSpan(a, e, st::do_insert_e), decide(kInsert)),
        test(open(), call(eng_roots_dict_lookup, a, e), decide(kAccept)),
        test(open(), inSpan(a, e, st::no_insert_e), decide(kRefuse)),
        // A word of marked origin keeps its spelling.
        test(open(),
             scan_from(&g.word_start, kWord),
             no(field_is(kWord, fld::word::origin, val::word_origin::undfn)),
             decide(kRefuse)),
        test(open(), inSpan(a, e, st::not_plural_other), decide(kRefuse)),
        // -aze, -eze, -ize (gazed, breezed, prized).
        test(open(),
             endsIn(C::letter4),
             alt(seq(letterBefore(x, C::letter6), set(first, y)),
                 seq(letterBefore(x, C::letter1), set(first, y)),
                 seq(letterBefore(x, C::letter2), set(second, y))),
             call_ignoring(isolate_z_root, flagged, first, second, x, e, e),
             alt(seq(is_eq(flagged, 1), decide(kRefuse)), decide(kInsert))),
        // -ses, -oes, -aes.
        test(open(),
             endsIn(C::letter8),
             alt(letterBefore(x, C::letter6),
                 letterBefore(x, C::letter7),
                 seq(letterBefore(x, C::letter1), set(e1, y))),
             alt(seq(call(isolate_non_plural_root, flagged, a, e),
                     alt(seq(is_eq(flagged, 1), decide(kRefuse)), decide(kAccept))),
                 seq(is_null(e1), decide(kInsert)),
                 seq(no(call(isolate_es_root, flagged, a, e1, e)), decide(kInsert)),
                 seq(is_eq(flagged, 1), decide(kRefuse)),
                 decide(kAccept))),
        // strip_s's root endings before -es (mixed: mix; but caused).
        test(open(),
             alt(seq(endsIn(S::h), alt(letterBefore(x, S::c), letterBefore(x, S::s))),
                 endsIn(S::ss),
                 endsIn(S::zz),
                 endsIn(S::x),
                 endsIn(S::z),
                 seq(endsIn(S::us),
                     no(alt(letterBefore(x, S::o), letterBefore(x, S::a), letterBefore(x, S::e))),
                     set(ending, x))),
             notAtRootStart(x),
             scan_from(e, kInp),
             letter(),
             scan_position(after),
             call_ignoring(isolate_e_root, flagged, ending, after, e),
             alt(seq(is_eq(flagged, 1), decide(kRefuse)), decide(kInsert))),
        test(open(), endsIn(E::ight), notAtRootStart(x), decide(kRefuse)),
        test(open(), endsIn(C::letter1), suffixBegins(E::ed), decide(kInsert)),
        test(open(), endsIn(E::erg), decide(kInsert)),
        test(open(), alt(endsIn(E::y), endsIn(E::w)), suffixBegins(E::in), decide(kRefuse)),
        // -er: none (offering), but adhering.
        test(open(),
             endsIn(E::er),
             alt(no(letterBefore(x, E::h)),
                 seq(letterBefore(x, E::h),
                     alt(letterBefore(y, E::t),
                         letterBefore(y, S::s),
                         letterBefore(y, E::p),
                         letterBefore(y, E::c)))),
             decide(kAccept)),
        // The unstressed endings of longer roots (reasoning, opened, tutored).
        test(open(),
             alt(endsIn(E::on),
                 seq(alt(endsIn(E::l), endsIn(E::n), endsIn(E::t)), letterBefore(x, C::letter1)),
                 seq(endsIn(E::it), no(letterBefore(x, E::wr))),
                 seq(endsIn(E::r),
                     alt(letterBefore(x, C::letter7),
                         seq(letterBefore(x, C::letter5), letterBefore(y, C::letter7))))),
             no(call(one_eng_syllable, a, e)),
             decide(kAccept)),
        test(open(), endsIn(C::letter8), vowelBefore(x), decide(kInsert)),
        test(open(),
             endsIn(E::ng),
             no(letterBefore(x, E::a)),
             scan_left_from(x, kInp),
             many(0, 254, letter()),
             vowel(),
             decide(kRefuse)),
        // Consonant, vowel, consonant (making, hoping), and -the, -che
        // after a vowel; -ph never takes one (photographed, telegraphing).
        test(open(),
             scan_left_from(e, kInp),
             alt(seq(no(alt(lit(E::w), lit(E::x), lit(E::y))), consonant()),
                 seq(lit(E::h), alt(lit(E::t), lit(E::c)))),
             no(consonant()),
             letter(),
             consonant(),
             decide(kInsert)),
        test(open(),
             alt(endsIn(C::letter8), endsIn(E::th), endsIn(E::v)),
             vowelBefore(x),
             decide(kInsert)),
        test(open(),
             endsIn(E::dg),
             alt(letterBefore(x, C::letter1),
                 letterBefore(x, C::letter6),
                 letterBefore(x, C::letter2),
                 seq(letterBefore(x, C::letter5), opt(letterBefore(y, C::letter7), set(y, t)))),
             consonantBefore(y),
             decide(kInsert)),
        test(open(),
             alt(endsIn(E::v),
                 endsIn(E::c),
                 seq(endsIn(C::letter5), consonantBefore(x)),
                 endsIn(E::ang)),
             decide(kInsert)),
        test(open(),
             scan_left_from(e, kInp),
             consonant(),
             alt(lit(C::letter6), lit(C::letter2)),
             lit(C::letter5),
             decide(kInsert)),
        // -le after a stop or fricative (handling, puzzling).
        test(open(),
             scan_left_from(e, kInp),
             lit(E::l),
             first_match(EF::before_l),
             many(0, 254, consonant()),
             alt(vowel(), lit(C::special)),
             decide(kInsert)),
        // A consonant after the root's first letter, a vowel (using,
        // aging, owing, aching).
        test(open(),
             scan_left_from(e, kInp),
             alt(seq(no(lit(E::x)), consonant()), seq(lit(E::h), alt(lit(E::c), lit(E::t)))),
             no(consonant()),
             letter(),
             scan_position(z),
             same_place(kInp, z, a),
             decide(kInsert)),
        test(open(), endsIn(E::leng), decide(kInsert)),
        test(is_eq(verdict, kInsert),
             range(e, e),
             insert_before(E::e),
             flag(&g.root_lookup_needed, 1),
             succeed()),
        test(is_eq(verdict, kAccept), succeed()),
        action(fail()));
}

// Succeeds both when a letter was removed and when the double is the root's own. Final ll, ss and
// ff stay (telling: tell) unless the shorter spelling is in do_two_to_one; other doubles are cut
// unless the root is in no_two_to_one. It fails when there is no doubled consonant.
int two_to_one(Rulix_This_Struct *self) {
    namespace T = morphology::L::two_to_one;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    // mid falls between the two equal letters and pair before them, so the span from a to mid is
    // the root with one letter less: control for controll.
    Ptr mid(p), pair(p);
    Short v1(p), v2(p), found(p);
    // The deletion takes the left copy, pair to mid, and leaves the letter that touches root_end.
    return p.run(
        // The last two letters are one letter twice, a consonant.
        test(scan_left_from(e, kInp),
             field_is(kInp, fld::inp::letter_type, val::inp_letter_type::con),
             read_field(kInp, 0, v1),
             letter(),
             scan_position(mid),
             read_field(kInp, 0, v2),
             letter(),
             scan_position(pair),
             equal(v1, v2),
             set_i(found, 1)),
        test(is_eq(found, 0), fail()),
        test(scan_left_from(e, kInp),
             alt(lit(T::l), lit(T::s), lit(T::f)),
             no(inSpan(a, mid, st::do_two_to_one)),
             succeed()),
        test(inSpan(a, e, st::no_two_to_one), succeed()),
        action(call_ignoring(delete_inp_from_left, pair, mid),
               flag(&g.root_lookup_needed, 1),
               succeed()));
}

// The insert writes over the range of the i alone, so carri becomes carry. A root in no_i_to_y
// fails and keeps its i.
int i_to_y(Rulix_This_Struct *self) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start, *e = &g.root_end;
    Ptr x(p), t(p);
    return p.run(test(ends(e, x, t, C::letter2),
                      no(inSpan(a, e, st::no_i_to_y)),
                      range(x, e),
                      insert(C::letter3),
                      flag(&g.root_lookup_needed, 1),
                      succeed()),
                 action(fail()));
}

// Asks whether the final s is the root's own; the span from l to r includes that s. A miss fails
// without writing the flag, so the result has to be checked before the flag is read.
int isolate_non_plural_root(Rulix_This_Struct *self, VarStruct *flag_arg, VarStruct *l_arg,
                            VarStruct *r_arg) {
    Proc p(self, {});
    RuleGlobals &g = *ruleGlobals(self);
    Ptr l(p, l_arg), r(p, r_arg);
    OutShort out(p, flag_arg);
    return p.run(test(inSpan(l, r, st::not_plural), set_i(out, 1), succeed()),
                 test(inSpan(l, r, st::spanish_final_s),
                      markOrigin(g, val::word_origin::spnsh),
                      set_i(out, 1),
                      succeed()),
                 action(fail()));
}

// Asks the same of a final es, once isolate_non_plural_root has found nothing. A hit makes strip_s
// give up and insert_e refuse; a miss fails and leaves the flag unwritten.
int isolate_es_root(Rulix_This_Struct *self, VarStruct *flag_arg, VarStruct *l_arg,
                    VarStruct *e1_arg, VarStruct *r_arg) {
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    // The lists are matched on different spans: latin_es_plural up to e1, without the es, and
    // greek_es_names up to r, with it. New entries must be spelled to suit.
    Ptr l(p, l_arg), e1(p, e1_arg), r(p, r_arg), x(p);
    OutShort out(p, flag_arg);
    return p.run(
        // Only consonants before the e (yes): the e is the root's.
        test(scan_left_from(e1, kInp),
             many(0, 254, consonant()),
             scan_position(x),
             same_place(kInp, x, l),
             set_i(out, 1),
             succeed()),
        test(inSpan(l, e1, st::latin_es_plural),
             markOrigin(g, val::word_origin::latin),
             set_i(out, 1),
             succeed()),
        test(inSpan(l, r, st::greek_es_names),
             markOrigin(g, val::word_origin::grk),
             set_i(out, 1),
             succeed()),
        action(fail()));
}

// Tells whose e follows a z; 1 gives it to the suffix. After -az or -ez (first is set) that is the
// default, unless ee stands before the z or the root is in aze_eze_words. After -iz (second is
// set) the root keeps the e (prizes: prize) unless it is in iz_words.
int isolate_z_root(Rulix_This_Struct *self, VarStruct *flag_arg, VarStruct *first_arg,
                   VarStruct *second_arg, VarStruct *zpos_arg, VarStruct *e1_arg,
                   VarStruct *ss_arg) {
    namespace Z = morphology::L::isolate_z_root;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start;
    Ptr first(p, first_arg), second(p, second_arg), zpos(p, zpos_arg), e1(p, e1_arg), x(p), t(p);
    OutShort out(p, flag_arg);
    // Moving ss back to e1 makes strip_s, which cuts at ss afterwards, take es instead of s:
    // gonzalezes leaves gonzalez. insert_e passes root_end for both, so nothing moves there.
    InOut ss(p, ss_arg);
    Short go(p);
    // Syllables are counted after ss has moved, so the suffix's e is not among them.
    return p.run(test(not_null(first),
                      alt(ends(zpos, x, t, Z::ee), inSpan(a, e1, st::aze_eze_words)),
                      succeed()),
                 test(not_null(first), set_i(go, 1)),
                 test(is_eq(go, 0), not_null(second), inSpan(a, e1, st::iz_words), set_i(go, 1)),
                 test(is_eq(go, 0), set_i(out, 0), succeed()),
                 // The e is the suffix's: a longer word so spelled is Spanish
                 // (Gonzalez, Rodriguez).
                 action(set(ss, e1), set_i(out, 1)),
                 test(no(call(one_eng_syllable, a, ss)), markOrigin(g, val::word_origin::spnsh)),
                 action(succeed()));
}

// Parts churches (church) from headaches (headache): 1 gives the e to the suffix, 0 to the root.
// Each path writes the flag and succeeds, so callers read the flag and ignore the result.
int isolate_e_root(Rulix_This_Struct *self, VarStruct *flag_arg, VarStruct *ending_arg,
                   VarStruct *e1_arg, VarStruct *ss_arg) {
    namespace I = morphology::L::isolate_e_root;
    Proc p(self, {kMorph});
    RuleGlobals &g = *ruleGlobals(self);
    VarStruct *a = &g.root_start;
    Ptr ending(p, ending_arg), e1(p, e1_arg), ss(p, ss_arg), x(p), t(p);
    OutShort out(p, flag_arg);
    // Headach has a consonant, d, before ach and keeps its e; beach has a vowel there and falls
    // through to 1. Attach also has a consonant, so it needs an entry in plural_es to lose the e.
    return p.run(test(inSpan(a, e1, st::plural_s_after_e), set_i(out, 0), succeed()),
                 test(ends(e1, x, t, I::ach),
                      consonantBefore(x),
                      no(inSpan(a, e1, st::plural_es)),
                      set_i(out, 0),
                      succeed()),
                 test(not_null(ending), call(has_lex_prefix, a, ss), set_i(out, 0), succeed()),
                 action(set_i(out, 1), succeed()));
}
