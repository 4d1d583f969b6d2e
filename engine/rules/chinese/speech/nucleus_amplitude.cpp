// Chinese nucleus amplitude and voice adjustments: the voicing amplitude
// at the start and end of a syllable's nucleus, and the per-voice tilt and
// aspiration of a vowel segment.
#include <rulix/rulekit_pick.h>

#include "vowel_rules.h"

using namespace chivow;

namespace {

// Shorthand for the phone field that most of the context checks below compare.
constexpr int kManner = fld::phone::manner_of_artic;

// Both nucleus amplitudes moved by k.
auto lower_both(RuleGlobals &g, int k) {
    // The pointer is copied into the step, which runs later than this function. Both amplitudes
    // move by the same amount, so their difference is kept: 50 and 45 with k 3 become 47 and 42. A
    // negative k raises them.
    RuleGlobals *gp = &g;
    return run([gp, k] {
        setShort(gp->nuc_AV, gp->nuc_AV.sval - k);
        setShort(gp->nuc_end_AV, gp->nuc_end_AV.sval - k);
    });
}
auto av(RuleGlobals &g, int v) {
    return put_i(&g.nuc_AV, v);
}
// The end amplitude: the start one less k.
auto end_below(RuleGlobals &g, int k) {
    // nuc_AV is read when the step runs, so the start must already be set. A later change to the
    // start alone would not reach the end, which is why later corrections use lower_both.
    RuleGlobals *gp = &g;
    return run([gp, k] { setShort(gp->nuc_end_AV, gp->nuc_AV.sval - k); });
}

}  // namespace

// Works in a fixed order: start amplitude from the vowel and what precedes it, end amplitude from
// the start, then the small-head and accent corrections on both. nucleus_start must point at the
// vowel. The rows of by_vowel are picked by position, so a row added or moved here must match the
// table of vowel targets.
int get_stanchi_nuc_AV(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.nucleus_start, &g.nucleus_start);
    Short which(p);
    auto vowel = [&](const Lit &l) { return seq(scan_from(&g.nucleus_start, kPhone), lit(l)); };
    // The second check looks at the phone that prev_is has just found, so the stop itself must be
    // aspirated, as in ti or pao.
    auto stop_asp = [&] {
        return seq(c.prev_is(kManner, manner::stop),
                   field_is(kPhone, fld::phone::transition, val::phone_transition::asp));
    };
    // Built like stop_asp: one and the same phone has to be voiceless and a stop. The g of gen
    // counts as one, so its vowel gets 54.
    auto voiceless_stop = [&] {
        return seq(c.prev_voiceless(), field_is(kPhone, kManner, manner::stop));
    };
    // The phone after the nucleus vowel.
    auto after_vowel = [&](const Lit &l) {
        // pass_token() steps over the vowel; without it the vowel itself would be compared.
        return seq(scan_from(&g.nucleus_start, kPhone), pass_token(), lit(l));
    };
    // The start amplitude by the nucleus vowel (a row per vowel, in the
    // order of the table `vowel targets`) and the phones before it.
    auto by_vowel = pick(
        which,
        /* Y */ [&] { return alt(seq(c.prev(L::phone_u_X_u_j), c.toned(), av(g, 58)), av(g, 55)); },
        /* i */
        [&] {
            // An aspirated stop and a fricative both raise the start: ti and xi get 54, li 52.
            return alt(seq(stop_asp(), av(g, 54)),
                       seq(c.prev_is(kManner, manner::fric), av(g, 54)),
                       av(g, 52));
        },
        /* I */
        [&] {
            // pin gets 53 and lin 49; other contexts, 52.
            return alt(seq(stop_asp(), av(g, 53)), seq(c.prev(L::phone_u_l), av(g, 49)), av(g, 52));
        },
        /* E */
        [&] {
            // y counts only with a boundary at it. In yue the phone before E is the u-umlaut
            // glide, giving 51, while in a-ye the y has no boundary and the row falls to 53.
            return alt(seq(alt(c.prev(L::phone_u_H),
                               c.prev(L::phone_u_x_u_q),
                               seq(c.prev(L::phone_u_y), c.boundary_here())),
                           av(g, 51)),
                       av(g, 53));
        },
        /* a */
        [&] {
            // ka and sa start at 51, ma at 50. With a baseline of 3100, ma drops to 47. The opt is
            // needed because a failed baseline check would fail the whole row, and the outer alt
            // would then write 54.
            return seq(alt(seq(alt(c.prev(L::phone_u_k),
                                   c.prev_is(fld::phone::transition, val::phone_transition::asp),
                                   c.prev_voiceless()),
                               av(g, 51)),
                           av(g, 50)),
                       opt(c.high_baseline(), c.add(&g.nuc_AV, -3)));
        },
        /* A */
        [&] {
            // The order of rows matters. k is a voiceless stop too, so its row must precede that
            // of voiceless_stop: kan gets 52, not 50. The h row holds for tract 1 only; in tract
            // 0, han falls through to 49. duan gets 53 and guan 50, told apart by the phone before
            // w.
            return alt(seq(c.tract(1), c.prev(L::phone_u_h), av(g, 51)),
                       seq(c.prev(L::phone_u_k), av(g, 52)),
                       seq(alt(c.prev(L::phone_u_x), c.prev(L::phone_u_w_u_d)), av(g, 53)),
                       seq(alt(c.prev(L::phone_u_x_u_q), c.prev(L::phone_u_H_u_X_u_j)), av(g, 51)),
                       seq(alt(c.prev(L::phone_u_f),
                               c.prev(L::phone_u_w_u_g),
                               voiceless_stop(),
                               c.prev(L::phone_u_w_u_h)),
                           av(g, 50)),
                       seq(c.prev(L::phone_u_r), av(g, 51)),
                       av(g, 49));
        },
        /* u */
        [&] {
            // y alone is not enough; the phone before it must be a glide or liquid. l y u gives
            // 52, bu 55.
            return alt(seq(c.prev(L::phone_u_y),
                           alt(c.prev2_is(fld::phone::class_, val::phone_class::glide),
                               c.prev2_is(kManner, manner::liq)),
                           av(g, 52)),
                       av(g, 55));
        },
        /* U */
        [&] {
            // tong and hong get 54, dong 52.
            return alt(seq(alt(c.prev(L::phone_u_k), c.prev(L::phone_u_t)), av(g, 54)),
                       seq(c.prev(L::phone_u_h), av(g, 54)),
                       av(g, 52));
        },
        /* o */
        [&] {
            // A labial before the vowel gives the highest start of this row: bo gets 56.
            return alt(seq(c.prev_is(fld::phone::place_of_artic, place::lab), av(g, 56)),
                       av(g, 52));
        },
        /* ac */
        [&] {
            // The first row needs no phone before the vowel but an r after it. chen gets 53 from
            // the S after T, dun 54 from w, gen 54 from its stop, and men the default 52.
            return alt(
                seq(c.boundary_start(), after_vowel(L::phone_u_r), av(g, 50)),
                seq(alt(c.prev(L::phone_u_S_u_T), c.prev(L::phone_u_r), c.prev(L::phone_u_s_u_t)),
                    av(g, 53)),
                seq(alt(c.prev(L::phone_u_w), voiceless_stop()), av(g, 54)),
                av(g, 52));
        },
        /* V */ [&] { return alt(seq(c.prev_voiceless(), av(g, 54)), av(g, 53)); },
        /* c */ [&] { return av(g, 55); },
        /* R */ [&] { return alt(seq(c.prev(L::phone_u_r), av(g, 51)), av(g, 54)); },
        /* B */
        [&] {
            // chai gets 50 through its S after T; lai has none of these onsets and gets 49.
            return alt(seq(alt(stop_asp(),
                               c.prev(L::phone_u_w),
                               c.prev(L::phone_u_Z_u_D),
                               c.prev(L::phone_u_S_u_T),
                               c.prev(L::phone_u_z_u_d)),
                           av(g, 50)),
                       av(g, 49));
        },
        /* e */ [&] { return av(g, 52); },
        /* O */ [&] { return alt(seq(c.prev(L::phone_u_y), av(g, 52)), av(g, 54)); },
        /* W */
        [&] {
            // Three onsets give 50: an aspirated stop (pao), a fricative after a stop (zao), and a
            // glide after both (jiao). In the last, pass_token() moves from the fricative to the
            // stop before it. lao gets 49, or 47 with a high baseline, and the opt keeps the row
            // valid without one.
            return seq(alt(seq(alt(stop_asp(),
                                   seq(c.prev_is(kManner, manner::fric),
                                       c.prev2_is(kManner, manner::stop)),
                                   seq(c.prev_is(fld::phone::class_, val::phone_class::glide),
                                       c.prev2_is(kManner, manner::fric),
                                       pass_token(),
                                       field_is(kPhone, kManner, manner::stop))),
                               av(g, 50)),
                           av(g, 49)),
                       opt(c.high_baseline(), c.add(&g.nuc_AV, -2)));
        });
    // A vowel outside the table gets 54. The word test steps over one word from chart_start and
    // asks whether the chart ends there. A final ma starting at 50 ends at 45 in a statement of
    // two words, but at 48 in a statement of one word or in a question. A small head then makes 50
    // and 45 into 49 and 44, and the accent correction comes last because it needs both values.
    return p.run_through(
        action(put_i(&g.nuc_end_AV, 0)),
        action(
            alt(seq(scan_from(&g.nucleus_start, kPhone), first_symbol<F::targets>(which), by_vowel),
                av(g, 54))),
        // The end: a statement's last syllable falls further in a sentence
        // of more than one word; a non-final E after y or u-umlaut stays level.
        action(
            alt(seq(equal(&g.phrase_final_syll, &g.pf_syll_1),
                    alt(seq(equal(&g.phrase_inton_class, &g.phr_statement),
                            no(seq(scan_from(&g.chart_start, stm::word),
                                   pass_token(),
                                   at_end(&g.chart_end))),
                            end_below(g, 5)),
                        end_below(g, 2))),
                seq(alt(c.prev(L::phone_u_y), c.prev(L::phone_u_H)), vowel(L::E), end_below(g, 0)),
                end_below(g, 2))),
        test(is_eq(&g.small_head_female, 1), lower_both(g, 1)),
        action(call_ignoring(accent_amp_adjust)));
}

// Expects both amplitudes to be set. At word stress level 0 it takes off 3 and stops through
// succeed(), so the syllable's own value is not counted as well: with name 3 the pair 50 and 45
// still becomes 47 and 42. That test comes first, so the exception for ma applies only at other
// stress levels.
int accent_amp_adjust(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Filled from chi_syll_token, which must be set beforehand. Values 0, 3 and 2 take off 3, 2
    // and 1; any other value, such as 1, changes nothing.
    Short name(p);
    return p.run_through(test(is_eq(&g.word_stress_level, 0), lower_both(g, 3), succeed()),
                         // The particle ma of a question keeps its amplitude.
                         test(no(seq(scan_from(&g.syll_start, kPhone),
                                     lit(L::phone_u_m_u_a),
                                     equal(&g.phrase_inton_class, &g.phr_interrogative))),
                              get_field(name, g.chi_syll_token.ptr(), fld::syllable::name),
                              alt(seq(is_eq(name, 0), lower_both(g, 3)),
                                  seq(is_eq(name, 3), lower_both(g, 2)),
                                  seq(is_eq(name, 2), lower_both(g, 1)))));
}

// Raises the tilt of a before a nasal coda: a word tilt of 10 gives a segment tilt of 13. The
// nucleus must not itself end in a nasal, and a word boundary at nucleus_end rules the case out,
// so a nasal that opens the next word has no effect. Each field check applies to the phone found
// by the scan just before it.
int nasalize_chi_vow(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    return p.run_through(test(
        no(seq(scan_left_from(&g.nucleus_end, kPhone), field_is(kPhone, kManner, manner::nas))),
        no(c.boundary_at(&g.nucleus_end, stm::word)),
        scan_from(&g.nucleus_end, kPhone),
        field_is(kPhone, kManner, manner::nas),
        scan_from(&g.seg_start, kPhone),
        lit(L::a),
        c.TL(3)));
}

// Acts for tract 0 only and derives the segment's aspiration from the word's. After t with ang, 30
// becomes 20; elsewhere 30 becomes 34. The opt keeps a word value of 20 or less in the first row,
// since otherwise it would fall through to the row that adds 4.
int adjust_chi_male_AH(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    RuleGlobals *gp = &g;
    // With a word aspiration of 20 dB or less the segment's is 0 dB.
    return p.run_through(test(c.tract(0),
                              alt(seq(c.prev(L::phone_u_t),
                                      scan_from(&g.seg_start, kPhone),
                                      lit(L::phone_u_a_u_G),
                                      opt(is_gt(&g.word_AH, 20), run([gp] {
                                              // Only the amount depends on the limit. seg_AH_set
                                              // is written in either case, so that the segment's
                                              // value counts as given.
                                              setShort(gp->seg_AH, gp->word_AH.sval - 10);
                                          })),
                                      put_i(&g.seg_AH_set, 1)),
                                  seq(run([gp] { setShort(gp->seg_AH, gp->word_AH.sval + 4); }),
                                      put_i(&g.seg_AH_set, 1)))));
}

// For tract 1 only, picks one correction of tilt or aspiration from the pair of preceding phone
// and vowel. The word's first vowel and unlisted pairs stay as they are.
int adjust_chi_female_voice(Rulix_This_Struct *self) {
    // Scans stay inside the vowel's syllable.
    Proc p(self, {stm::syllable});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    RuleGlobals *gp = &g;
    auto vowel = [&](const Lit &l) { return seq(scan_from(&g.seg_start, kPhone), lit(l)); };
    // The tilt is cut only when the word's exceeds the limit: with limit 10 and k -3, 12 gives 9
    // and 10 is left alone. The opt lets the row count as matched either way.
    auto tl_above = [&](int limit, int k) { return opt(is_gt(&g.word_TL, limit), c.TL(k)); };
    // In the row for y before i, seg_AH_set sits inside the opt, so it is written only when
    // word_AH is above 20. This differs from adjust_chi_male_AH, which sets the flag regardless.
    return p.run_through(
        test(c.tract(1),
             no(c.boundary_start()),
             alt(seq(alt(c.prev(L::phone_u_d), c.prev(L::phone_u_t)), vowel(L::a), c.TL(2)),
                 seq(c.prev(L::phone_u_w), vowel(L::o), tl_above(10, -3)),
                 seq(c.prev(L::phone_u_x), vowel(L::A), c.TL(4)),
                 seq(c.prev(L::phone_u_s), vowel(L::B), tl_above(10, -4)),
                 seq(c.prev(L::phone_u_x), vowel(L::I), c.TL(5)),
                 seq(c.prev(L::phone_u_r), vowel(L::ac), tl_above(10, -2)),
                 seq(c.prev(L::phone_u_y),
                     vowel(L::i),
                     opt(is_gt(&g.word_AH, 20),
                         run([gp] { setShort(gp->seg_AH, gp->word_AH.sval - 10); }),
                         put_i(&g.seg_AH_set, 1))),
                 seq(c.prev(L::phone_u_n), vowel(L::I), tl_above(20, -2)))));
}

// Raises the tilt for tract 0. A vowel at the boundary or after a phone that is not a fricative
// gets 2 more, and so does one after s; after z it is 3. Other fricatives match no row and leave
// the tilt alone. The manner check relies on has_prev having moved to the preceding phone.
int adjust_chi_male_tl(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    return p.run_through(
        test(c.tract(0),
             alt(seq(c.boundary_start(), c.TL(2)),
                 seq(c.has_prev(), no(field_is(kPhone, kManner, manner::fric)), c.TL(2)),
                 seq(c.prev(L::phone_u_z), c.TL(3)),
                 seq(c.prev(L::phone_u_s), c.TL(2)))));
}

// Has no condition of its own, so the caller decides which segments get this value.
int pre_nasal(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run_through(action(put_i(&g.seg_FNZ, 320)));
}

// The negative argument makes lower_both raise both amplitudes by 2 in a neutral-tone syllable: 47
// and 45 become 49 and 47. They must have been set before, and calling it twice would add 4.
int adjust_chi_tone_AH(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    return p.run_through(test(c.neutral_tone(), lower_both(g, -2)));
}
