// Chinese consonant targets: the consonant hook's Chinese target, which
// lets the consonant's own procedure fill the segment's targets, corrects
// them for the voice and writes them; and the five place procedures the
// consonant procedures share. Chains are alternatives: the first rule
// whose condition holds makes its assignments and ends the chain.
#include <rulix/rulekit_pick.h>

#include "consonant_targets.h"

using namespace chicons;

namespace {

// The consonant procedures in the order of the table `cons procs`.
using ConsonantProc = int (*)(Rulix_This_Struct *);
constexpr ConsonantProc kConsonantProcs[] = {
#define CHI_CONS_ENTRY(c) chi_ph_##c,
    CHI_CONSONANTS(CHI_CONS_ENTRY)
#undef CHI_CONS_ENTRY
};
// The symbol found in the table serves as the row number here, so both lists must keep the same
// order; this check catches a changed count but not two swapped entries.
static_assert(sizeof kConsonantProcs / sizeof kConsonantProcs[0] == 27, "27 consonants");

}  // namespace

int chi_con_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Filled by the symbol lookup and read by the row call straight after it, so that pair must
    // stay in this order within one test.
    Short which(p);
    // B5 is set first so that a phone without a procedure still gets it. The corrections read the
    // amplitudes the procedure has just set, and the last action comes after them so that it keeps
    // and writes final targets. The tilt correction gives the segment the word's tilt plus 3, for
    // example 8 to 11.
    return p.run(action(put_i(&g.seg_B5, 450)),
                 // The consonant's own procedure, by name; any other keeps the defaults.
                 test(self_phone(g),
                      first_symbol<F::procs>(which),
                      call_row_ignoring(kConsonantProcs, which)),
                 // A rounded consonant of a male voice: more tilt.
                 test(self_phone(g), rounded(), male(g), tilt(g, &g.word_TL, 3)),
                 test(is_gt(&g.word_TL, 0),
                      alt(is_gt(&g.fric_AF, 0), is_gt(&g.aspiration_amp, 0)),
                      call_ignoring(adjust_AH_AF_for_TLv_w)),
                 action(call_ignoring(callServiceProc<svc::get_preformant_var>),
                        call_ignoring(insert_acoustic_vals),
                        succeed()));
}

// Both ends start at F2 1000, then the previous phone may change the onset and the next one the
// offset, independently. For _a _m _a the onset goes to 1100 after the low vowel, then _m takes
// off 100 and leaves 1000, with F3 at 2100. The -2 test protects the marker set after a labial,
// which would otherwise become -102.
int chi_labial_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(
        action(fm(g, 2, 1000, 1000), on(g, 3, 2200), off(g, 3, 2250)),
        test(prev(g),
             alt(seq(at_place(place::lab), on(g, 2, -2)),
                 seq(at_place(place::low), on(g, 2, 1100)),
                 seq(at_place(place::mid), no(at_back(backness::back)), on(g, 2, 1200)),
                 seq(at_back(backness::front), on(g, 2, 1550)))),
        test(next(g),
             alt(seq(lit(L::lit14), off(g, 2, 1000)), seq(at_place(place::lab), off(g, 2, -2)))),
        // _m after anything but a high front vowel: a little lower.
        test(self_phone(g),
             lit(L::p_m),
             no(seq(prev(g), at_place(place::high), at_back(backness::front))),
             is_ne(onset(g, 2), -2),
             add(onset(g, 2), -100),
             add(onset(g, 3), -100)),
        action(succeed()));
}

// Just the onsets get a starting value, so an offset no rule sets keeps the segment's default. The
// _n rule comes first and has an unconditional second choice, so for _n no later rule is tried,
// not even the phrase-end one that copies the F2 onset to the offset.
int chi_dental_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    VarStruct *f2s = onset(g, 2);
    return p.run(
        action(on(g, 2, 1400), on(g, 3, 2600)),
        test(alt(seq(self_phone(g),
                     lit(L::p_n),
                     alt(seq(next(g), lit(L::p_y), on(g, 2, 1800)), on(g, 2, 1600))),
                 seq(next(g), lit(L::lit2), fm(g, 2, 2200, 2200), off(g, 3, 2800)),
                 seq(next(g), at_place(place::high), at_back(backness::front), off(g, 2, 1800)),
                 seq(next(g), at_back(backness::back), no(at_place(place::low)), off(g, 2, 1400)),
                 seq(reaches(&g.seg_end, stm::inton_phr), put(offset(g, 2), f2s)))),
        action(succeed()));
}

// One chain serves both sides, so a match on the previous phone leaves the offsets alone: _S _T _w
// keeps F2 offset 1700, while _a _T _w gets 1550. The rule for lit17 after the segment assigns
// nothing; it ends the chain with the starting values in place.
int chi_retro_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(
        action(fm(g, 2, 1700, 1700), fm(g, 3, 2100, 2100), on(g, 4, 2800)),
        test(alt(seq(prev(g), at_place(place::retro), on(g, 2, -2), on(g, 3, -2), on(g, 4, -2)),
                 seq(prev(g), lit(L::lit10), on(g, 2, 1900), on(g, 3, 2800)),
                 seq(prev(g), alt(lit(L::lit17), lit(L::lit6)), on(g, 2, 1600), on(g, 3, 2000)),
                 seq(prev(g), alt(lit(L::lit2), lit(L::p_y)), on(g, 2, 1800), on(g, 3, 2400)),
                 seq(prev(g), alt(lit(L::lit5), lit(L::p_w)), on(g, 2, 1550)),
                 seq(next(g), at_place(place::retro), off(g, 2, -2), off(g, 3, -2)),
                 seq(next(g), lit(L::lit17)),
                 seq(next(g), lit(L::p_w), off(g, 2, 1550)),
                 seq(next(g), lit(L::lit6), fm(g, 2, 1250, 1250)))),
        action(succeed()));
}

// Two chains, so both neighbours can act. The second may also replace onsets from the first:
// before _A the F2 onset becomes 1900 even if it was just set to -2. After _q the lit15 rule is
// barred and the F3 offset stays 2800.
int chi_pal_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(
        action(
            fm(g, 2, 2100, 2100), fm(g, 3, 2800, 2800), fm(g, 4, 3800, 3800), fm(g, 5, 4100, 4100)),
        test(alt(seq(prev(g), at_place(place::pal), no(son()), on(g, 2, -2), on(g, 3, -2)),
                 seq(prev(g), lit(L::lit7), self_phone(g), lit(L::p_x), on(g, 2, 1900)),
                 seq(prev(g), lit(L::lit15), on(g, 3, 2350)))),
        test(alt(seq(next(g), at_place(place::pal), no(son()), off(g, 2, -2), off(g, 3, -2)),
                 seq(next(g),
                     lit(L::lit9),
                     on(g, 2, 1900),
                     off(g, 2, -1),
                     on(g, 3, 2600),
                     off(g, 3, -1)),
                 seq(no(seq(prev(g), lit(L::p_q))), next(g), lit(L::lit15), off(g, 3, 2350)))),
        action(succeed()));
}

// The previous phone's chain must run first, since the next phone's may overwrite its F2 onset: _G
// _k _e gets -2, then 1600. When a palatal follows, the second rule fails and the third is still
// tried, so _a, both back and low, would give 1700 there.
int chi_velar_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(
        action(on(g, 2, 1500), on(g, 3, 2500)),
        test(alt(seq(prev(g), at_place(place::vel), on(g, 2, -2)),
                 seq(prev(g),
                     alt(at_back(backness::back), at_place(place::lab)),
                     no(seq(next(g), at_place(place::pal))),
                     on(g, 2, 1200),
                     on(g, 3, 3000)),
                 seq(prev(g), alt(at_back(backness::cent), at_place(place::low)), on(g, 2, 1700)))),
        // The next phone's onsets override the previous phone's.
        test(next(g),
             alt(seq(lit(L::lit4), on(g, 2, 1600)),
                 seq(lit(L::p_r), off(g, 2, 1600)),
                 seq(lit(L::p_w), off(g, 2, 1000)),
                 seq(lit(L::lit14), on(g, 2, 1450)),
                 seq(lit(L::lit9), on(g, 2, 1700)))),
        action(succeed()));
}
