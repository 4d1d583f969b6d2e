// English consonant durations: the onset or coda consonants of a syllable
// each get a closure from their consonant's first-match list (the stops
// also a release) and are laid into the Ms stream. Values in ms; the
// contexts are the edurs literals of english.lit.
#include <rules_english/speech.h>

#include "consonant_context.h"

using namespace engcons;

namespace {

namespace L = english::L::edurs;
namespace F = english::F::edurs;
namespace Q = english::L::eq;

// P is a nasal, or P is one of two stops with a nasal before it.
auto after_nasal(RuleGlobals &g) {
    // In the second branch lit takes the stop at P, so field_is looks one phone further back for
    // the nasal. Only the b list uses this helper, and there the syllable stress decides what a
    // match is worth: 25 when syll_stress is 0, 45 when it is neither 0 nor 2.
    return alt(p_manner(g, man::nas),
               seq(at_p(g),
                   alt(lit(L::phone_t_C13), lit(L::phone_d)),
                   field_is(kPhone, kManner, man::nas)));
}
// Both manners share one answer here. The b list has to ask p_manner again afterwards to tell a
// word-initial b after a fricative (80) from the other cases (50).
auto stop_or_fric_before(RuleGlobals &g) {
    return alt(p_manner(g, man::stop), p_manner(g, man::fric));
}
// Voicelessness is tested as the absence of the voic value on a stop at N. The t list uses it
// after phone_s_C2 (30), the d list on its own (45).
auto voiceless_stop_next(RuleGlobals &g) {
    return seq(at_n(g),
               field_is(kPhone, kManner, man::stop),
               pass_without(kPhone, fld::phone::voicing, val::phone_voicing::voic));
}

}  // namespace

// Order decides between overlapping contexts: a sentence-initial p gets 5 even in a reduced word,
// and a reduced word gives 50 even when phone_t_C1 follows. A nasal before and a stop after give
// 30, and this has to stay ahead of the weaker nasal context, which needs an unstressed,
// syllable-initial p and gives 45.
int eng_ph_p_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p);
    // The two tests are independent: closure first, then release. In a reduced word the second one
    // fails before reaching rel, so burst_dur keeps the 0 that eng_cons_durs stored and no release
    // is inserted.
    return p.run(
        test(alt(seq(first_of_sentence(g), dur(g, 5)),
                 seq(reduced_word(g), dur(g, 50)),
                 seq(n_is(g, L::phone_t_C1), dur(g, 115)),
                 seq(at_p(g),
                     pass_without(kPhone, kManner, man::nas),
                     right_edge(g, e, kWord),
                     n_manner(g, man::fric),
                     dur(g, 110)),
                 seq(no(right_edge(g, e, kSyll)),
                     n_is(g, L::phone_s_C2),
                     alt(seq(at_p(g),
                             pass_without(kPhone, kManner, man::nas),
                             n_is(g, L::phone_s_t),
                             dur(g, 120)),
                         dur(g, 90))),
                 seq(p_manner(g, man::nas), n_manner(g, man::stop), dur(g, 30)),
                 seq(alt(p_has(g, kClass, cls::vow),
                         seq(at_p(g),
                             alt(lit(L::phone_r_C4), lit(L::phone_l_C5)),
                             field_is(kPhone, kClass, cls::vow))),
                     right_edge(g, e, kSyll),
                     dur(g, 80)),
                 seq(left_edge(g, e, kSyll), p_manner(g, man::nas), own_stress(g, 0), dur(g, 45)),
                 dur(g, 70))),
        test(no(reduced_word(g)),
             alt(seq(alt(n_is(g, L::phone_f), n_is(g, L::phone_v), n_is(g, L::phone_m)), rel(g, 3)),
                 rel(g, 5))),
        succeed());
}

namespace {
// Builds the t statements for eng_ph_t_dur to run. Several contexts end in a bare dur, so once
// their outer condition holds nothing below them is tried: an unstressed syllable always settles
// on 70, 60 or 50, and a preceding fricative on 30, 25 or 50, which means the following-fricative
// context only sees a t with no fricative before it.
auto engPhTDurStatements(RuleGlobals &g, KeptLocals<1> &f) {
    // Scratch position for the edge tests; no statement in this list reads it back.
    KeptPtr &e = f.ptr[0];
    // The 25 after phone_n or phone_s_C10 is withheld only when t ends its word and a consonant
    // follows. With phone_n before and phone_d after across a word end, that context is skipped
    // and the next one gives 30; with a vowel after, 25 stands. In the release test, rel 0 before
    // phone_d, phone_t_C13 or phone_n means that no release is inserted.
    return std::make_tuple(
        test(alt(
            seq(first_of_sentence(g), dur(g, 5)),
            seq(alt(p_is(g, L::phone_n), p_is(g, L::phone_s_C10)),
                no(seq(right_edge(g, e, kWord), n_has(g, kClass, cls::con))),
                dur(g, 25)),
            seq(n_is(g, L::phone_d), dur(g, 30)),
            seq(no(right_edge(g, e, kSyll)),
                n_is(g, L::phone_S),
                no(lit(Q::phone_u_hash)),
                pass_token(),
                dur(g, 40)),
            seq(is_eq(&g.syll_unstressed, 1),
                alt(seq(in_stream(&g.seg_end, kWord), dur(g, 70)),
                    seq(no(left_edge(g, e, kWord)),
                        at_p(g),
                        pass_without(kPhone, kStress, 0),
                        own_stress(g, 0),
                        dur(g, 60)),
                    dur(g, 50))),
            seq(p_manner(g, man::fric),
                alt(seq(p_is(g, L::phone_s_C2),
                        alt(voiceless_stop_next(g), n_is(g, L::phone_n)),
                        dur(g, 30)),
                    seq(no(left_edge(g, e, kWord)),
                        no(right_edge(g, e, kWord)),
                        n_manner(g, man::fric),
                        dur(g, 25)),
                    dur(g, 50))),
            seq(n_manner(g, man::fric),
                alt(seq(p_manner(g, man::stop), n_is(g, L::phone_s_C2), dur(g, 20)), dur(g, 60))),
            seq(n_manner(g, man::nas), dur(g, 75)),
            dur(g, 60))),
        test(alt(
            seq(alt(n_is(g, L::phone_d), n_is(g, L::phone_t_C13), n_is(g, L::phone_n)), rel(g, 0)),
            seq(no(right_edge(g, e, kSyll)), n_is(g, L::phone_r_C4), rel(g, 15)),
            seq(alt(n_is(g, L::phone_f),
                    n_is(g, L::phone_T),
                    n_is(g, L::phone_v),
                    n_is(g, L::phone_D_C15),
                    n_is(g, L::phone_s_C2),
                    n_is(g, L::phone_S)),
                rel(g, 5)),
            rel(g, 10))),
        succeed());
}
}  // namespace

int eng_ph_t_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    // The lambda captures nothing: globals come from proto and the edge pointer from f, so the
    // statements depend on no local of this call.
    return run_shared<1>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<1> &f) {
        return engPhTDurStatements(G(proto), f);
    });
}

// A syll_stress of 0 always ends in 70 or 60, so the contexts below it apply only to other stress
// values. Likewise a following consonant always ends inside its own group, at 80 if nothing
// narrower fits, so the stop or fricative before k (50) counts only when no consonant follows.
int eng_ph_k_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p);
    // The 70 covers phone_t_C1 directly after k and also phone_s_C2 then phone_t_C1, where lit
    // goes on from the phone n_is has matched. In the release test, 25 before phone_l_C5 or
    // phone_r_C4 needs a word_stress_level above 0 and a k that does not end its syllable.
    return p.run(
        test(alt(seq(first_of_sentence(g), dur(g, 5)),
                 seq(p_is(g, L::phone_s_C10), dur(g, 30)),
                 seq(reduced_word(g), dur(g, 40)),
                 seq(is_eq(&g.syll_stress, 0),
                     alt(seq(alt(n_is(g, L::phone_t_C1),
                                 seq(n_is(g, L::phone_s_C2), lit(L::phone_t_C1))),
                             dur(g, 70)),
                         dur(g, 60))),
                 seq(p_manner(g, man::nas), dur(g, 60)),
                 seq(n_has(g, kClass, cls::con),
                     alt(seq(no(right_edge(g, e, kSyll)),
                             alt(n_manner(g, man::liq), n_manner(g, man::glid)),
                             dur(g, 60)),
                         seq(no(right_edge(g, e, kWord)), n_manner(g, man::stop), dur(g, 60)),
                         seq(n_manner(g, man::fric),
                             alt(seq(in_stream(&g.seg_end, kWord), dur(g, 100)),
                                 seq(n_is(g, L::phone_s_t), dur(g, 75)),
                                 dur(g, 60))),
                         dur(g, 80))),
                 seq(stop_or_fric_before(g), dur(g, 50)),
                 seq(no(right_edge(g, e, kSyll)),
                     at_n(g),
                     field_is(kPhone, kClass, cls::vow),
                     with(kStress, 2),
                     dur(g, 50)),
                 dur(g, 80))),
        test(alt(
            seq(alt(n_is(g, L::phone_T), n_is(g, L::phone_D_C15)), rel(g, 0)),
            seq(is_gt(&g.word_stress_level, 0),
                no(right_edge(g, e, kSyll)),
                alt(n_is(g, L::phone_l_C5), n_is(g, L::phone_r_C4)),
                rel(g, 25)),
            seq(is_eq(&g.syll_unstressed, 0),
                no(right_edge(g, e, kSyll)),
                alt(n_has(g, kClass, cls::vow), n_manner(g, man::glid)),
                rel(g, 15)),
            seq(left_edge(g, e, kSyll),
                at_p(g),
                field_is(kPhone, kClass, cls::vow),
                with(kStress, 1),
                rel(g, 15)),
            seq(no(right_edge(g, e, kWord)), n_manner(g, man::nas), rel(g, 15)),
            seq(own_stress(g, 1), right_edge(g, e, kWord), n_has(g, kClass, cls::vow), rel(g, 15)),
            rel(g, 10))),
        succeed());
}

// Stress is settled first: syll_stress 0 gives 25 or 50 and 2 gives 65, so a nasal before b
// shortens it to 45 only for the remaining values. The release does not depend on stress: 3 before
// phone_f, phone_v or phone_m, otherwise 5.
int eng_ph_b_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p);
    return p.run(
        test(alt(
            seq(is_eq(&g.syll_stress, 0), alt(seq(after_nasal(g), dur(g, 25)), dur(g, 50))),
            seq(is_eq(&g.syll_stress, 2), dur(g, 65)),
            seq(after_nasal(g), dur(g, 45)),
            seq(stop_or_fric_before(g),
                alt(seq(left_edge(g, e, kWord), p_manner(g, man::fric), dur(g, 80)), dur(g, 50))),
            seq(no(left_edge(g, e, kWord)),
                at_p(g),
                field_is(kPhone, kClass, cls::vow),
                with(kStress, 0),
                dur(g, 60)),
            seq(no(right_edge(g, e, kWord)), n_is(g, L::phone_l_C16), dur(g, 60)),
            dur(g, 90))),
        test(alt(seq(alt(n_is(g, L::phone_f), n_is(g, L::phone_v), n_is(g, L::phone_m)), rel(g, 3)),
                 rel(g, 5))),
        succeed());
}

// A preceding nasal outranks everything else, stress included. It gives 25, or 15 when the whole
// reduced word is phone_x_C17, the nasal and this d: the scan steps back over the nasal, matches
// phone_x_C17 and must then stand at word_start, while seg_end must be a word boundary.
int eng_ph_d_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // e serves the edge tests; w catches where a scan stopped, to be compared with word_start or
    // looked up in the syllable stream.
    Ptr e(p), w(p);
    // Between a non-consonant with stress 1 and a vowel without it, d drops to 25. This must
    // precede the stress context, which would give 45 whenever syll_stress is not 1. The 55
    // applies when d ends its syllable or when the single consonant after it does.
    return p.run(
        test(alt(
            seq(p_manner(g, man::nas),
                alt(seq(reduced_word(g),
                        in_stream(&g.seg_end, kWord),
                        at_p(g),
                        pass_token(),
                        lit(L::phone_x_C17),
                        scan_position(w),
                        same_position(w, &g.word_start, kPhone),
                        dur(g, 15)),
                    dur(g, 25))),
            seq(p_is(g, L::phone_l_C5), no(n_is(g, L::phone_t_C1)), dur(g, 40)),
            seq(at_p(g),
                pass_without(kPhone, kClass, cls::con),
                p_has(g, kStress, 1),
                at_n(g),
                field_is(kPhone, kClass, cls::vow),
                pass_without(kPhone, kStress, 1),
                dur(g, 25)),
            seq(p_manner(g, man::stop),
                alt(seq(no(left_edge(g, e, kWord)),
                        p_is(g, L::phone_t_C13),
                        field_is(kPhone, kManner, man::nas),
                        dur(g, 15)),
                    dur(g, 45))),
            seq(alt(is_le(&g.word_stress_level, 0), no(is_eq(&g.syll_stress, 1))), dur(g, 45)),
            seq(voiceless_stop_next(g), dur(g, 45)),
            seq(alt(right_edge(g, e, kSyll),
                    seq(at_n(g), with(kClass, cls::con), scan_position(w), in_stream(w, kSyll))),
                dur(g, 55)),
            seq(n_is(g, L::phone_r_C18), dur(g, 50)),
            dur(g, 70))),
        test(alt(
            seq(at_p(g),
                field_is(kPhone, fld::phone::voicing, val::phone_voicing::voic),
                with(fld::phone::sonority, val::phone_sonority::not_son),
                at_n(g),
                field_is(kPhone, kManner, man::stop),
                pass_without(kPhone, fld::phone::place_of_artic, place::alv),
                rel(g, 15)),
            seq(alt(n_is(g, L::phone_d), n_is(g, L::phone_t_C13), n_is(g, L::phone_n)), rel(g, 3)),
            rel(g, 10))),
        succeed());
}

// The nasal context comes before the stress one, so an unstressed g after a nasal gets 25, not 50.
// An unstressed g before phone_t_C1 is kept out of the 50 and falls through to the later contexts.
// The release is never 0 here; it runs from 3 to 25.
int eng_ph_g_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p);
    return p.run(test(alt(seq(p_manner(g, man::nas), dur(g, 25)),
                          seq(is_eq(&g.syll_unstressed, 1), no(n_is(g, L::phone_t_C1)), dur(g, 50)),
                          seq(p_manner(g, man::stop), dur(g, 55)),
                          seq(own_stress(g, 2),
                              no(right_edge(g, e, kWord)),
                              n_has(g, kClass, cls::con),
                              dur(g, 50)),
                          seq(no(right_edge(g, e, kSyll)), n_manner(g, man::stop), dur(g, 60)),
                          dur(g, 70))),
                 test(alt(seq(alt(n_is(g, L::phone_T), n_is(g, L::phone_D_C15)), rel(g, 3)),
                          seq(at_n(g),
                              field_is(kPhone, fld::phone::place_of_artic, place::high),
                              field_is(kPhone, kManner, man::tense),
                              with(kStress, 1),
                              rel(g, 25)),
                          seq(no(right_edge(g, e, kSyll)), n_is(g, L::phone_l_C5), rel(g, 20)),
                          rel(g, 15))),
                 succeed());
}

// No context is consulted: closure 20 and release 5 wherever it occurs.
int eng_ph_F_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(dur(g, 20), rel(g, 5)), succeed());
}

// Any word_stress_level of 0 or more gives 90, so the 1 (word-final before a glide) and the 60 are
// reached only by negative levels. No release is set, which leaves burst_dur at 0 and makes the
// walk skip the burst.
int eng_ph_glot_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p);
    return p.run(test(alt(seq(is_ge(&g.word_stress_level, 0), dur(g, 90)),
                          seq(right_edge(g, e, kWord), n_manner(g, man::glid), dur(g, 1)),
                          dur(g, 60))),
                 succeed());
}

// ---- the walk ----------------------------------------------------------------

namespace {

using ConsProc = int (*)(Rulix_This_Struct *);
// In the order of the consonants table.
constexpr ConsProc kConsonants[] = {
    eng_ph_p_dur,    eng_ph_t_dur, eng_ph_k_dur, eng_ph_b_dur, eng_ph_d_dur, eng_ph_g_dur,
    eng_ph_F_dur,    eng_ph_f_dur, eng_ph_v_dur, eng_ph_s_dur, eng_ph_z_dur, eng_ph_S_dur,
    eng_ph_Z_dur,    eng_ph_T_dur, eng_ph_D_dur, eng_ph_n_dur, eng_ph_m_dur, eng_ph_G_dur,
    eng_ph_glot_dur, eng_ph_w_dur, eng_ph_y_dur, eng_ph_l_dur, eng_ph_r_dur,
};
// Checks the count only, not the order. A row's position is the number consonant_dur receives, so
// 0 must stay p and 18 the glottal entry, in step with F::consonants; the bound in consonant_dur
// repeats the 23.
static_assert(sizeof kConsonants / sizeof kConsonants[0] == 23, "one row per consonant");

// Bridges the row number found by first_symbol to the procedure for that consonant.
int consonant_dur(Rulix_This_Struct *self, VarStruct *which) {
    int i = which->sval;
    // Rows 0 to 22 dispatch, so 22 calls eng_ph_r_dur, while a negative row or 23 returns 0
    // without touching the table.
    return i >= 0 && i < 23 && kConsonants[i] ? kConsonants[i](self) : 0;
}

}  // namespace

// Walks the phones that start left of to, beginning at the first phone start found from from. An
// empty range skips the loop and still succeeds.
int eng_cons_durs(Rulix_This_Struct *self, VarStruct *from, VarStruct *to) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr a(p, from), b(p, to), x(p), e(p);
    // Filled by first_symbol with the matching row and read straight afterwards by consonant_dur.
    Short row(p);
    // For each phone, seg_start and seg_end must be set before the consonant procedure, whose
    // contexts read them, and burst_dur must be cleared so that a release from the previous phone
    // does not carry over to one that sets none. The closure is inserted before the burst. The
    // next start is sought from e, the end of the current phone, which moves the loop forward.
    return p.run(action(next_start(a, kPhone, x)),
                 while_(seq(not_null(x), left_of(x, b), token_at(x, kPhone, e)),
                        action(put(&g.seg_start, x), put(&g.seg_end, e), put_i(&g.burst_dur, 0)),
                        test(scan_from(x, kPhone),
                             first_symbol<F::consonants>(row),
                             call_ignoring(consonant_dur, row)),
                        action(call_ignoring(insert_dur, &g.seg_duration, x, e, &g.dur_kind_pause)),
                        test(is_ne(&g.burst_dur, 0), call_ignoring(insert_burst_dur)),
                        action(next_start(e, kPhone, x))),
                 succeed());
}
