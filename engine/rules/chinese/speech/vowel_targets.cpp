// Chinese vowel targets: for each vowel segment its formant targets,
// bandwidths and tilt from fixed defaults, changed by what stands before
// and after the vowel (chains: the first row that holds decides), the
// syllable's tone and the voice; then the nasal and voice adjustments, the
// record of the final formants, and the writing of the tracks.
#include <rulix/rulekit_pick.h>

#include "vowel_rules.h"

using namespace chivow;

namespace {

// The vowel procedures in the order of the table `vowel targets`.
using VowelProc = int (*)(Rulix_This_Struct *);
// The position in this array must equal the row number that first_symbol<F::targets> yields,
// because stanchi_vals calls the entry by that number. The order of CHI_VOWELS is therefore
// binding: index 4 is a, index 9 is ac, index 16 is W. Moving a name in the macro without moving
// its row in the table would give one vowel another vowel's targets.
constexpr VowelProc kVowelProcs[] = {
#define CHI_VOWEL_ENTRY(v) stanchi_ph_##v,
    CHI_VOWELS(CHI_VOWEL_ENTRY)
#undef CHI_VOWEL_ENTRY
};
// Catches a name added to or dropped from CHI_VOWELS, but not two names swapped, which leaves the
// count at 17.
static_assert(sizeof kVowelProcs / sizeof kVowelProcs[0] == 17, "seventeen vowels");

}  // namespace

// The steps pass the targets to each other through the shared seg_ slots of the globals, not as
// arguments. Only seg_B5 is preset here, so any other slot that the chosen vowel procedure does
// not write keeps what it held on entry.
int stanchi_vals(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short which(p);
    // The 450 goes in first so that a vowel with its own B5 (o with 250, R with 500) can replace
    // it. The later calls stand outside the test and so do not depend on a symbol being found.
    // get_preformant_var follows the adjusting calls to record the slots as they leave them, and
    // it must follow the vowel procedure, because stanchi_ph_W still reads the previous segment's
    // prev_f1_end.
    return p.run_through(action(put_i(&g.seg_B5, 450)),
                         test(scan_from(&g.seg_start, kPhone),
                              first_symbol<F::targets>(which),
                              call_row_ignoring(kVowelProcs, which)),
                         action(call_ignoring(nasalize_chi_vow),
                                call_ignoring(adjust_chi_male_AH),
                                call_ignoring(adjust_chi_female_voice),
                                call_ignoring(get_preformant_var),
                                call_ignoring(insert_acoustic_vals)));
}

// Hands the first three formants on to the next segment through prev_f1_end to prev_f3_end.
// stanchi_ph_W reads the first of them; init_scvoice_vars clears all three to 0 when it recomputes
// the phrase base.
int get_preformant_var(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // The end target, or the start target when the end holds it (-1).
    auto keep = [&](VarStruct *out, VarStruct *start, VarStruct *end) {
        // Example, leaving the later adjustments aside: V before phone_u_r has F1 500 and end -1,
        // so 500 is recorded; B has F1 800 and end 650, so 650 is. Only -1 is replaced by the
        // start target; any other value, -2 included, is copied as it stands.
        return alt(seq(is_eq(end, -1), put(out, start)), put(out, end));
    };
    return p.run_through(action(keep(&g.prev_f1_end, &g.seg_F1_start, &g.seg_F1_end),
                                keep(&g.prev_f2_end, &g.seg_F2_start, &g.seg_F2_end),
                                keep(&g.prev_f3_end, &g.seg_F3_start, &g.seg_F3_end)));
}

// The two chains are independent. The first picks a row by what precedes or by the syllable start,
// and the second may then replace single slots of that row. Because the phone_u_y row stands
// first, a vowel after that phone never takes the syllable-initial row.
int stanchi_ph_Y(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // prev looks left from seg_start and next looks right from seg_end, and each starts a scan of
    // its own, so a row does not depend on where an earlier row's scan stopped. Neither asks for a
    // syllable boundary; rows that care add boundary_here, boundary_start or boundary_end.
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    // Example: between phone_u_x and phone_u_n the first chain gives F1 350, F2 1900, F3 2450, F4
    // 3200; the second then lowers F3 to 2300 and sets its end to -2. F5 stays at 4100.
    return p.run_through(
        action(c.F1(385), c.F2(2100), c.F3(2400), c.F4(3400), c.F5(4100)),
        test(alt(seq(c.prev(L::phone_u_y), c.F1(330), c.F2(1900), c.F3(2350), c.F4(3200)),
                 seq(c.syllable_initial(), c.F1(360), c.F3(2300)),
                 seq(c.prev(L::phone_u_l), c.F1(320), c.F2(2000)),
                 seq(alt(c.prev(L::phone_u_X), c.prev(L::phone_u_x)),
                     c.F1(350),
                     c.F2(1900),
                     c.F3(2450),
                     c.F4(3200)),
                 seq(c.prev(L::phone_u_n), c.F1(320)),
                 seq(c.prev(L::phone_u_H), c.F1(340), c.F2(2050), c.F3(2450)))),
        test(alt(seq(c.prev(L::phone_u_x), c.next(L::phone_u_n), c.F3(2300), c.F3e(-2)),
                 seq(c.next_is(fld::phone::place_of_artic, place::pal), c.F1(280)))),
        action(c.B4(150)),
        test(c.tract(0), c.TL(8)));
}

// Rows for named phones stand before the rows for a place of articulation, so a phone that fits
// both takes its own values. The phone_u_y row also needs a syllable sync in front of that phone,
// since the scan stands left of it after the match. The phone_u_H row looks ahead, but counts only
// if no row for a preceding phone held.
int stanchi_ph_i(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    // Example: after phone_u_l the first chain gives F2 2200, F3 3200, F4 4000. If a retro phone
    // follows, the second chain replaces F2 with 2100 and F3 with 2800 and sets their ends to 2100
    // and 2700, while F4 stays at 4000.
    return p.run_through(
        action(c.F1(270), c.F2(2400), c.F3(2900), c.F4(3600), c.F5(4100)),
        test(alt(
            seq(c.prev(L::phone_u_x_u_q), c.F2(2000), c.F3(2800), c.F4(3850)),
            seq(alt(c.prev(L::phone_u_b), c.prev(L::phone_u_t), c.prev(L::phone_u_d)), c.F2(2050)),
            seq(c.prev(L::phone_u_l), c.F2(2200), c.F3(3200), c.F4(4000)),
            seq(c.prev(L::phone_u_x), c.F2(2000), c.F2e(2000), c.F3(2800)),
            seq(c.prev(L::phone_u_y), c.boundary_here(), c.F2(2250), c.F3(3100)),
            seq(c.prev_is(fld::phone::place_of_artic, place::lab), c.F2(2350)),
            seq(c.prev_is(fld::phone::place_of_artic, place::pal), c.F1(250), c.F3(3200)),
            seq(c.next(L::phone_u_H), c.F1(250), c.F2(2150), c.F3(3100)))),
        test(alt(seq(c.next_is(fld::phone::place_of_artic, place::lab), c.F2e(2050), c.F3e(2700)),
                 seq(c.next_is(fld::phone::place_of_artic, place::retro),
                     c.F2(2100),
                     c.F2e(2100),
                     c.F3(2800),
                     c.F3e(2700)))),
        test(c.tract(0), c.TL(1)),
        action(c.B1(150), c.B2(150), c.B3(200)));
}

// The phone before sets the start targets and the phone after only the end of F2, so the two
// chains do not collide. After a nasal and before phone_u_G: F1 350, F2 2100 moving to 1600, F3
// 2900. F4 and F5 are not written here and keep their entry values.
int stanchi_ph_I(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    const int m = fld::phone::manner_of_artic;
    return p.run_through(
        action(c.F1(400), c.F2(2100), c.F3(2700)),
        test(alt(seq(c.prev_is(m, manner::fric), c.F1(350), c.F1e(450)),
                 seq(c.prev(L::phone_u_l), c.F2(2300)),
                 seq(c.prev_is(m, manner::nas), c.F1(350), c.F3(2900)),
                 seq(c.prev_is(m, manner::stop), c.F1(350)))),
        test(alt(seq(c.next(L::phone_u_r), c.F2e(1600)), seq(c.next(L::phone_u_G), c.F2e(1600)))),
        test(c.tract(0), c.TL(2)),
        test(c.tract(1), c.B2(100)));
}

// After phone_u_H the inner alt always ends in a match, because its last row has no condition:
// phone_u_X one phone further back gives F2 2000, F3 2400, F4 3300, anything else F2 1900, F3
// 2500. The second chain can still override this; before a palatal, 520 and 2500 become F1 500 and
// F3 2700. The last test is separate from the chains, so nuc_AV becomes 51 in either phone_u_H
// case.
int stanchi_ph_E(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    return p.run_through(
        action(c.F1(560), c.F2(1800), c.F3(2800), c.F4(3700), c.F5(4100)),
        test(
            alt(seq(c.prev(L::phone_u_y), c.B3(100), c.F1(520), c.F1e(600), c.F2(1900), c.F3(2700)),
                seq(c.prev(L::phone_u_H),
                    alt(seq(c.prev2(L::phone_u_X), c.F1(520), c.F2(2000), c.F3(2400), c.F4(3300)),
                        seq(c.F1(520), c.F2(1900), c.F3(2500)))))),
        test(alt(seq(c.next_is(fld::phone::place_of_artic, place::pal), c.F1(500), c.F3(2700)),
                 seq(c.next(L::ac), c.F3(2400)))),
        test(c.tract(0), c.TL(2)),
        test(c.prev(L::phone_u_H), put_i(&g.nuc_AV, 51)));
}

// The row for phone_u_h and phone_u_m writes the default 800 again, so its effect is to end the
// chain there. In the phone_u_w row that sets F2 to -2, boundary_here follows the next match, so
// it asks for a syllable end right of that phone, not left of the vowel.
int stanchi_ph_a(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    // TL counts from word_TL each time and does not add up: with word_TL 10 the early call gives
    // 12, and the one between phone_u_t and phone_u_G then gives 15, not 17. The high-voice test
    // must stay last, as it sets F1 and its end to 700 over whatever the chains chose.
    return p.run_through(
        action(c.F1(800), c.F2(1200), c.F3(2600), c.F4(3600), c.F5(4100)),
        test(c.tract(0), c.TL(2)),
        test(alt(seq(c.prev(L::phone_u_r), c.F1(820)),
                 seq(alt(c.prev(L::phone_u_h), c.prev(L::phone_u_m)), c.F1(800)),
                 seq(no(c.boundary_start()),
                     c.prev(L::phone_u_y),
                     c.next(L::phone_u_w),
                     c.boundary_here(),
                     c.F2(-2)),
                 seq(c.prev(L::phone_u_w), c.boundary_end(), c.F1(750), c.F1e(800)),
                 seq(c.prev(L::phone_u_y), c.F2(1400)),
                 seq(c.prev_is(fld::phone::place_of_artic, place::pal), c.F2(1350)))),
        // Before ng the glide or consonant decides; the r chain is tried
        // only when ng does not follow.
        test(alt(seq(c.next(L::phone_u_G),
                     alt(seq(c.prev(L::phone_u_y), c.F2(1300)),
                         seq(c.prev(L::phone_u_t),
                             c.F1(820),
                             c.F2(1150),
                             c.F3(3000),
                             c.F4(3800),
                             opt(c.tract(0), c.TL(5))))),
                 seq(no(c.next(L::phone_u_G)),
                     no(c.boundary_end()),
                     c.next(L::phone_u_r),
                     c.F1(750),
                     c.F3e(2000)))),
        action(c.B3(200), c.B4(300)),
        test(c.high_baseline(), c.F1(700), c.F1e(700)));
}

// The retro shift comes before the chain, so it lasts only where the matched row leaves F2 alone:
// for a retro phone_u_Z the F2 of 1400 stays and F1 becomes 750, while the phone_u_r row puts F2
// back to 1500. The phone_u_y row ends in an unconditional alternative, so no later row is tried
// after that phone.
int stanchi_ph_A(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    // The high-voice step here is relative, unlike the fixed 700 in stanchi_ph_a, so it must
    // follow the chain and keeps the context's differences. After phone_u_g F1 goes from 700 to
    // 600, while its end target stays at 850.
    return p.run_through(
        action(c.F1(800), c.F2(1500), c.F3(2600), c.F4(3500), c.F5(4100)),
        test(c.prev_is(fld::phone::place_of_artic, place::retro), c.add(&g.seg_F2_start, -100)),
        test(alt(seq(c.boundary_start(), c.next(L::phone_u_n), c.F1(750), c.F2(1350), c.F3(2700)),
                 seq(c.prev(L::phone_u_r), c.F1(820), c.F2(1500)),
                 seq(c.prev(L::phone_u_p), c.F1(780), c.F2(1550)),
                 seq(c.prev(L::phone_u_g), c.F1(700), c.F1e(850)),
                 seq(c.prev(L::phone_u_w), c.F1(700), c.F1e(750)),
                 seq(c.prev(L::phone_u_m), c.boundary_here(), c.F1(700), c.F1e(850)),
                 seq(c.prev(L::phone_u_y),
                     alt(seq(c.prev2(L::phone_u_X_u_j), c.F1(650), c.F2(2000), c.F2e(2000)),
                         seq(alt(c.prev2(L::phone_u_m), c.prev2(L::phone_u_n)),
                             c.F1(650),
                             c.F2(2000),
                             c.F3(2700)),
                         seq(alt(c.prev2(L::phone_u_b), c.prev2(L::phone_u_p)),
                             c.F1(650),
                             c.F2(2000),
                             c.F2e(1900)),
                         seq(c.prev2(L::phone_u_t), c.F1(700), c.F2(2000), c.F2e(2000)),
                         seq(c.F1(700), c.F2(2000), c.F2e(2000)))),
                 seq(alt(c.prev(L::phone_u_Z), c.prev(L::phone_u_S)), c.F1(750)),
                 seq(c.prev(L::phone_u_x), c.F1(650), c.F2(1950)),
                 seq(c.prev(L::phone_u_X), c.F1(650), c.F2(2000)),
                 seq(c.prev(L::phone_u_H_u_x_u_q), c.F1(720), c.F2(1800)),
                 seq(c.prev(L::phone_u_H_u_X_u_j), c.F1(700), c.F2(1600)),
                 seq(c.prev(L::phone_u_H), c.F1(700), c.F2(1800)))),
        // The word-initial an narrows "before n": its own tilt is that one's.
        test(c.tract(0),
             alt(seq(c.prev(L::phone_u_H), c.TL(3)),
                 seq(c.boundary_start(), c.next(L::phone_u_n), c.boundary_here(), c.TL(5)),
                 seq(c.next(L::phone_u_n), c.TL(5)),
                 c.TL(2))),
        test(c.high_baseline(), c.add(&g.seg_F1_start, -100)));
}

// A labial, or phone_u_f, that opens the syllable shares a row with a vowel that has no onset: F1
// runs from 400 to 550, F2 from 800 to 1000, F3 from 2300 to 2600. The labial case needs
// pass_token because field_is tests a phone without moving past it, whereas lit does move; without
// it boundary_here would look on the wrong side of the consonant.
int stanchi_ph_o(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    // After phone_u_w F2 is first 1000. If that phone opens the syllable, F2 becomes 900 with an
    // end of 1000, and the second opt can still replace the start with -2. Neither opt can make
    // the row fail, so the later rows are not reached after phone_u_w.
    return p.run_through(
        action(c.F1(560), c.F2(900), c.F3(2600), c.F4(3300)),
        test(alt(seq(c.prev(L::phone_u_w),
                     c.F2(1000),
                     c.F4(3600),
                     opt(c.prev(L::phone_u_w), c.boundary_here(), c.F2(900), c.F2e(1000)),
                     opt(c.next(L::phone_u_m_u__at_u_n), c.F2(-2))),
                 seq(alt(seq(c.prev_is(fld::phone::place_of_artic, place::lab),
                             pass_token(),
                             c.boundary_here()),
                         seq(c.prev(L::phone_u_f), c.boundary_here()),
                         c.boundary_start()),
                     c.F1(400),
                     c.F1e(550),
                     c.F2(800),
                     c.F2e(1000),
                     c.F3(2300),
                     c.F3e(2600)),
                 seq(c.prev(L::phone_u_y), c.F1(560), c.F3(2450), c.F4(3300)))),
        action(c.B4(100), c.B5(250)),
        test(c.tract(0),
             alt(seq(alt(c.prev(L::phone_u_b),
                         c.prev(L::phone_u_p),
                         c.prev(L::phone_u_m),
                         c.prev(L::phone_u_f)),
                     c.TL(8)),
                 c.TL(5))));
}

// The last row tests manner and place on the same phone, since field_is does not advance the scan.
// It gives the widest movement, F2 from 1740 down to 900, and is reached only if no named phone
// above matched. F4 is written only by this row and the phone_u_y row.
int stanchi_ph_u(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    return p.run_through(
        action(c.F1(350), c.F2(800), c.F3(2400)),
        test(alt(seq(c.prev(L::phone_u_n), c.F2(1000), c.F2e(800)),
                 seq(c.prev(L::phone_u_m), c.F3(2500)),
                 seq(c.prev(L::phone_u_S), c.F3(2300)),
                 seq(c.prev(L::phone_u_r), c.F3(2200)),
                 seq(c.prev(L::phone_u_w), c.F2(650)),
                 seq(c.prev(L::phone_u_y), c.F1(400), c.F2(900), c.F3(2500), c.F4(3800)),
                 seq(c.prev_is(fld::phone::manner_of_artic, manner::fric),
                     field_is(kPhone, fld::phone::place_of_artic, place::pal),
                     c.F1(420),
                     c.F1e(450),
                     c.F2(1740),
                     c.F2e(900),
                     c.F3(2400),
                     c.F3e(2600),
                     c.F4(3700),
                     c.F4e(3600),
                     c.F5(4100)))),
        action(c.B4(150)),
        test(c.tract(0), alt(seq(c.prev(L::phone_u_y), c.TL(5)), c.TL(8))));
}

// The phone before and the phone after are handled apart: after phone_u_S_u_T and before phone_u_G
// the result is F2 1000 moving to 800, F3 2300 and an F3 end of -2. The tilt is set only after
// phone_u_y with tract 0; otherwise seg_TL is left alone.
int stanchi_ph_U(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    return p.run_through(action(c.F1(500), c.F2(850), c.F3(2450)),
                         test(alt(seq(c.prev(L::phone_u_Z_u_D), c.F2(800)),
                                  seq(c.prev(L::phone_u_S_u_T), c.F2(1000), c.F2e(800), c.F3(2300)),
                                  seq(c.prev(L::phone_u_d), c.F3(3000)))),
                         test(c.next(L::phone_u_G), c.F3e(-2)),
                         action(c.B4(150)),
                         test(c.prev(L::phone_u_y), c.tract(0), c.TL(5)));
}

// Row order carries meaning here. The syllable-initial row holds even when none of its inner cases
// does, because they sit in an opt, so the rows below it are for vowels with an onset. The
// phone_u_w row reads two phones back: lit passes phone_u_w, field_is then tests the phone before
// it, and pass_token steps over that one to look for the syllable start.
int stanchi_ph_ac(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    // no(boundary_end()) limits the phone_u_r row to an r in the vowel's own syllable; F3 then
    // falls from 2400 to 1800. The last chain runs after all of this and decides F2 before
    // phone_u_G or phone_u_j_u_X.
    return p.run_through(
        action(c.F1(540), c.F2(1550), c.F3(2400)),
        // Between y and w (before the plain y row, which would hide it) the
        // segment has no F1 or F2 of its own.
        test(alt(seq(c.prev(L::phone_u_f), c.next(L::phone_u_G), c.F2(1250)),
                 seq(c.prev(L::phone_u_r),
                     c.boundary_here(),
                     c.next(L::phone_u_n),
                     c.F2(1750),
                     c.F3(2500),
                     c.F4(3500)),
                 seq(c.prev(L::phone_u_y), c.next(L::phone_u_w), c.F1(-1), c.F2(-1)),
                 seq(c.prev(L::phone_u_y), c.F2(1800)),
                 seq(c.next(L::phone_u_x), c.F2(1800), c.F3(2600)),
                 seq(no(c.boundary_end()),
                     c.next(L::phone_u_r),
                     alt(seq(c.boundary_start(),
                             c.F1(650),
                             c.F2(1300),
                             c.F3e(1800),
                             opt(c.prev(L::e), c.F3(2500))),
                         seq(c.F2e(1400), c.F3e(1800)))),
                 seq(c.syllable_initial(),
                     opt(alt(seq(c.next(L::phone_u_n), c.F1(575), c.F2(1630)),
                             seq(c.next(L::phone_u_G), c.F1(600), c.F2(1600), c.F3(2400)),
                             seq(c.next(L::phone_u_r), c.F1(600))))),
                 seq(scan_left_from(&g.seg_start, kPhone),
                     lit(L::phone_u_w),
                     field_is(kPhone, fld::phone::class_, val::phone_class::con),
                     pass_token(),
                     c.boundary_here(),
                     c.F2(1460),
                     c.F3(2400)),
                 seq(c.prev(L::V), c.F2(1300), c.F3(2400)))),
        test(
            alt(seq(c.next(L::phone_u_G), c.F2(1150)), seq(c.next(L::phone_u_j_u_X), c.F2(1800)))));
}

int stanchi_ph_V(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    // next has already moved past l when field_is runs, so the place is tested on the second phone
    // after the vowel, not on l itself.
    auto high_after = [&](const Lit &l) {
        return seq(c.next(l), field_is(kPhone, fld::phone::place_of_artic, place::high));
    };
    // Example: after phone_u_Z_u_D and before phone_u_G, the first chain gives F2 1150 and F3
    // 2300, then the second sets F1 650 moving to 600 and keeps F2 at 1150. Before a phone_u_r in
    // the same syllable the end of F1 becomes -1, which replaces the default rise to 570 by a hold
    // at 500.
    return p.run_through(
        action(c.F1(500), c.F1e(570), c.F2(1200), c.F2e(1200), c.F3(2450), c.F4(3500), c.F5(3900)),
        test(alt(seq(c.prev(L::phone_u_y), c.F2(1650), c.F2e(-2), c.F3(2200), c.F3e(-2)),
                 seq(c.prev(L::phone_u_Z_u_D), c.F2(1150), c.F2e(1150), c.F3(2300)),
                 seq(c.prev(L::phone_u_S), c.boundary_here(), c.F3(2200)))),
        test(alt(
            seq(no(c.boundary_end()),
                c.next(L::phone_u_r),
                c.F1e(-1),
                opt(c.prev(L::phone_u_Z_u_D), c.F3(2000))),
            seq(high_after(L::phone_u_j_u_X), c.F2(1550), c.F2e(-2)),
            seq(high_after(L::phone_u_q_u_x), c.F2(1550), c.F2e(-2)),
            seq(c.next(L::phone_u_S), c.F2(1550), c.F2e(-2)),
            seq(c.next(L::phone_u_G),
                alt(seq(c.prev_is(fld::phone::manner_of_artic, manner::nas), c.F2(1550), c.F2e(-2)),
                    seq(c.F1(650), c.F1e(600), c.F2(1150), c.F2e(1150)))),
            seq(c.next(L::phone_u_l), c.F2e(1600)))),
        action(c.B3(300), c.B4(400)));
}

// The one vowel here with no context rows: tone, neighbours and voice change nothing at this
// stage. F5 and the end targets are not written.
int stanchi_ph_c(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    return p.run_through(
        action(c.F1(420), c.F2(1450), c.F3(2450), c.F4(3600), c.B3(100), c.B4(200)));
}

// After phone_u_r F2 holds at 1700 and F3 at 2600 while F4 falls from 3000 to 2800. The test for a
// following phone_u_y comes later and replaces the F2 end with -2 even then.
int stanchi_ph_R(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    return p.run_through(
        action(c.F1(420), c.F2(1650), c.F3(2800), c.F4(3400)),
        test(alt(seq(c.prev(L::phone_u_r),
                     c.F2(1700),
                     c.F2e(1700),
                     c.F3(2600),
                     c.F3e(2600),
                     c.F4(3000),
                     c.F4e(2800)),
                 seq(c.prev(L::phone_u_S_u_T), c.F3(2500)),
                 seq(c.prev(L::phone_u_S), c.F3(2600)),
                 seq(c.prev(L::phone_u_Z_u_D), c.F2(1750), c.F3(2400), c.F4(3300)))),
        test(c.next(L::phone_u_y), c.F2e(-2)),
        action(c.B3(350), c.B4(350), c.B5(500)));
}

// The neutral tone is tested first and so hides the neighbours: after phone_u_w a neutral syllable
// gets F1 700 and F2 1600, a toned one F1 750 and F2 1500. The tone is read from the syllable at
// syll_start, which must therefore be the one holding this segment.
int stanchi_ph_B(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    return p.run_through(action(c.F1(800),
                                c.F1e(650),
                                c.F2(1600),
                                c.F2e(1800),
                                c.F3(2600),
                                c.F3e(2600),
                                c.F4(3600),
                                c.F4e(3600),
                                c.F5(4100),
                                c.F5e(4100)),
                         test(alt(seq(c.neutral_tone(), c.F1(700)),
                                  seq(c.prev(L::phone_u_w), c.F1(750), c.F1e(650), c.F2(1500)),
                                  seq(c.prev(L::phone_u_p), c.F1e(700)),
                                  seq(c.prev(L::phone_u_h), c.F2(1500)))),
                         action(call_ignoring(adjust_chi_male_tl)),
                         test(c.prev_is(fld::phone::manner_of_artic, manner::fric), c.B4(500)));
}

// After phone_u_g the F2 end is -1, so F2 holds at 1900 instead of rising to 2150. A following
// phone_u_d is tested afterwards and wins: the end becomes 2000 in that case too.
int stanchi_ph_e(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    return p.run_through(action(c.F1(550),
                                c.F1e(420),
                                c.F2(1700),
                                c.F2e(2150),
                                c.F3(2600),
                                c.F3e(2600),
                                c.F4(3700),
                                c.F5(3900)),
                         test(alt(seq(c.prev(L::phone_u_w), c.F1(450), c.F2(1800)),
                                  seq(c.prev(L::phone_u_n), c.F2(1900), c.F3e(2750)),
                                  seq(c.prev(L::phone_u_m), c.F2e(2000)),
                                  seq(c.prev(L::phone_u_g), c.F2(1900), c.F2e(-1)),
                                  seq(c.prev(L::phone_u_h), c.F2(2100)))),
                         test(c.next(L::phone_u_d), c.F2e(2000)),
                         test(c.tract(0), c.TL(2)));
}

// The F2 shift is relative and has to follow the fixed values: 1000 becomes 1300, and 1200 after
// phone_u_y or phone_u_n becomes 1500. The end of F2 is not moved. The limit of 3000 is 300 Hz,
// and a baseline exactly there does not count.
int stanchi_ph_O(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    return p.run_through(
        action(c.F1(560),
               c.F1e(450),
               c.F2(1000),
               c.F2e(900),
               c.F3(2600),
               c.F3e(2600),
               c.F4(3600),
               c.F4e(3600),
               c.F5(3900),
               c.F5e(3900)),
        test(alt(seq(c.prev(L::phone_u_y), c.F2(1200)), seq(c.prev(L::phone_u_n), c.F2(1200)))),
        test(c.next(L::phone_u_x), c.F2e(1100)),
        test(c.tract(0), c.TL(3)),
        // Only the baseline, not the annotated midline, raises F2 here.
        test(when([&] { return g.f0_baseline.value.d > 3000; }), c.add(&g.seg_F2_start, 300)));
}

// The 50 taken off F1 survives only if no later row holds, since each row of the chain writes both
// F1 slots anew. Without a match, 800 and 700 become 750 and 650. The test also passes when
// prev_f1_end is 0, as init_scvoice_vars leaves it after a reset. A high voice overrides last,
// with F1 750 to 650 and F2 1250.
int stanchi_ph_W(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.seg_start, &g.seg_end);
    return p.run_through(
        action(c.F1(800),
               c.F1e(700),
               c.F2(1000),
               c.F2e(950),
               c.F3(2600),
               c.F3e(2600),
               c.F4(3600),
               c.F5(3900)),
        // After a close segment the open vowel starts a little closer.
        test(is_le(&g.prev_f1_end, 349), c.add(&g.seg_F1_start, -50), c.add(&g.seg_F1_end, -50)),
        test(alt(seq(c.neutral_tone(), c.F1(700), c.F1e(650)),
                 seq(c.prev(L::phone_u_y), c.F1(750), c.F1e(650), c.F2(1300)),
                 seq(c.prev(L::phone_u_X), c.F1(750), c.F1e(650), c.F3(2400), c.F3e(-2)),
                 seq(c.prev(L::phone_u_x), c.F1(750), c.F1e(650)),
                 seq(c.prev(L::phone_u_z), c.F1(750), c.F1e(650)))),
        action(c.B1(80)),
        test(c.tract(0), c.TL(2)),
        test(c.high_baseline(), c.F1(750), c.F1e(650), c.F2(1250)));
}
