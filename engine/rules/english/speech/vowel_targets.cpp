// General American nucleus targets: each segment of a nucleus (a vowel,
// the glide or liquid that closes it, a syllabic nasal) gets its formant
// targets from its phone's defaults, changed by the phones beside it
// (groups of rows, the first row that holds decides); then the female
// voice's breathiness, the nasalisation before a nasal, and the tracks.
// Values in Hz; the neighbours are the ga literals of english.lit.
#include <rules_english/speech.h>
#include <rulix/rulekit_pick.h>

#include <rules_universal/plugins.h>

#include "vowel_rules.h"

using namespace gavow;

namespace {

using VowelProc = int (*)(Rulix_This_Struct *);
// In the order of the table `ga nucleus`.
constexpr VowelProc kNucleusProcs[] = {
    ga_ph_i, ga_ph_I, ga_ph_e, ga_ph_E, ga_ph_A, ga_ph_H, ga_ph_X, eng_ph_x, ga_ph_a, ga_ph_u,
    ga_ph_U, ga_ph_o, ga_ph_c, ga_ph_R, ga_ph_y, ga_ph_w, ga_ph_l, ga_ph_r,  ga_ph_n, ga_ph_m,
};
// Keeps the table at one procedure for each entry of `ga nucleus`, whose row number picks the
// procedure in GA_vals. The check sees the count, not the order, so a new phone must go in at the
// same place in both lists: two swapped entries would still compile and give a vowel another
// vowel's targets.
static_assert(sizeof kNucleusProcs / sizeof kNucleusProcs[0] == 20, "twenty nucleus phones");

// An approximant locus of the consonant values; an empty entry leaves the
// targets as they are.
template <int Which>
int locus(Rulix_This_Struct *self) {
    // The service number is a template argument, so each locus becomes a plain function with the
    // signature of a phone procedure and can be handed to call_ignoring like the others. The
    // callers ignore its result, so a locus that does not hold cannot stop the rest of their list.
    return callService(self, Which);
}

// Nasal pole and zero of a syllabic nasal; a female voice's wider B2.
auto nasal_settings(Ctx &c) {
    // The settings are returned as one step, to be placed in the list of m or n. Inside it the
    // general B2 of 200 is written first and the female 350 over it; with the two turned round
    // every voice would end at 200.
    RuleGlobals &g = c.g;
    return seq(put_i(&g.seg_B2, 200),
               put_i(&g.seg_FNP, 200),
               put_i(&g.seg_FNZ, 320),
               opt(c.female(), put_i(&g.seg_B2, 350)));
}

}  // namespace

// Finds the phone at the segment's start, turns it into a row number and runs that row's
// procedure, which leaves its targets in the seg_ globals. The later steps work on those globals,
// so they must come after it. The two female steps are separate: a word whose breathi is exactly
// 100 skips the breathiness rules, yet its B1 is still lifted to at least 300. The B1 of 200 that
// ga_ph_c sets thus becomes 300 for a female voice.
int GA_vals(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    // Carries the row number from first_symbol to call_row_ignoring. Both stand in the same group,
    // so a phone outside the nucleus table leaves the group before the number is used, and the
    // later groups still run.
    Short which(p);
    return p.run_through(test(scan_from(&g.seg_start, kPhone),
                              first_symbol<F::nucleus>(which),
                              call_row_ignoring(kNucleusProcs, which)),
                         test(c.female(),
                              opt(no(token_field_is(g.word_klatt.ptr(), fld::klatt::breathi, 100)),
                                  call_ignoring(adjust_eng_female_breathiness)),
                              opt(is_lt(&g.seg_B1, 300), put_i(&g.seg_B1, 300))),
                         action(call_ignoring(nasalize_vow), call_ignoring(insert_acoustic_vals)));
}

// Defaults come first, then the left neighbour moves mostly the starts and the right neighbour
// mostly the ends; the shifts are relative, so they add to what an earlier group wrote. After r,
// F2 starts at 2070 and its end drops from 2190 to 2070, which makes it level. Before r inside a
// word, F2 runs from 2190 - 200 = 1990 to 1740. In the unstressed final case the start falls from
// 2190 to 1890 while the end stays, so F2 still rises to a full i.
int ga_ph_i(Rulix_This_Struct *self) {
    // The phrase is the scope of the neighbour tests: a sound beyond the phrase boundary does not
    // count, and the vowel keeps its defaults on that side. Procedures that need to look across
    // the boundary pass an empty scope instead, as ga_ph_l does.
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    return p.run_through(
        action(c.F1(270, 270), c.F2(2190, 2190), c.F3(2800, 2800)),
        test(alt(seq(c.prev(L::phone_w_NL1), c.F2s(2070), c.F3s(2700)),
                 seq(c.prev(L::phone_r_NL2),
                     c.has_next(),
                     no(c.next_place(place::pal)),
                     no(c.next_place(place::vel)),
                     no(c.next_place(place::alv)),
                     no(c.next_front()),
                     c.F2s(2070),
                     c.add(&g.seg_F2_end, -120),
                     c.F3s(2600),
                     c.add(&g.seg_F3_end, -100)))),
        test(
            no(c.word_final()),
            alt(seq(c.next(L::phone_r_NL2), c.add(&g.seg_F2_start, -200), c.F2e(1740), c.F3e(2600)),
                seq(c.next(L::phone_l_NL3), c.add(&g.seg_F2_start, -100), c.F2e(2090)))),
        // An unstressed final i (happy) is laxer.
        test(c.unstressed(),
             c.has_prev(),
             no(c.prev_vowel()),
             no(c.prev_place(place::vel)),
             no(c.prev_is(kManner, manner::glid)),
             c.word_final(),
             alt(seq(is_gt(&g.seg_F2_start, 1900), c.add(&g.seg_F2_start, -300)),
                 seq(is_gt(&g.seg_F2_start, 1800), c.add(&g.seg_F2_start, -200)))));
}

// The starts depend on the left sound and the ends on the right one, each in its own group, so the
// two sides combine freely. An h on either side skips that side's group and the defaults stand.
// Between r and a velar, for example, F2 goes from 1700 to 1800 and F3 from 2080 to 2380, where
// the defaults would let F2 fall from 1800 to 1650.
int ga_ph_I(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    return p.run_through(action(c.F1(380, 440), c.F2(1800, 1650), c.F3(2480, 2480)),
                         test(no(c.after_h()),
                              alt(seq(c.prev(L::phone_w_NL1), c.F2s(1650), c.F3s(2280)),
                                  seq(c.prev(L::phone_l_NL3), c.F2s(1650), c.F3s(2680)),
                                  seq(c.prev(L::phone_r_NL2), c.F2s(1700), c.F3s(2080)))),
                         test(c.next_not_h(),
                              alt(seq(c.next(L::phone_w_NL1), c.F2e(1550), c.F3e(2280)),
                                  seq(c.next(L::phone_r_NL2), c.F2e(1600), c.F3e(2080)),
                                  seq(c.next(L::phone_l_NL3), c.F2e(1500), c.F3e(2680)),
                                  seq(c.next_place(place::vel), c.F2e(1800), c.F3e(2380)))));
}

// The left group has to run before the right one, because the r rows compute F3 from the F2 start
// then in force. At the start of a word or after h, a start of 1800 gives F3 2500 at both ends.
// Elsewhere F3 starts at 1800 + 500 = 2300, F2 is then lowered to 1600 and rises to 1650, and F3
// ends at 2300. After another r the F2 start is 1700, so F3 starts at 2200 and F2 at 1500.
int ga_ph_e(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    // The lambdas below capture this pointer by value, not the number behind it, so they see the
    // start that the left-neighbour group has written by the time they run.
    VarStruct *f2 = &g.seg_F2_start;
    return p.run_through(
        action(c.F1(470, 350), c.F2(1800, 2000), c.F3(2480, 2430)),
        test(no(c.after_h()),
             alt(seq(alt(c.prev(L::phone_y_NL4), c.prev(L::phone_i_NL5)), c.F2s(2000)),
                 seq(c.prev(L::phone_l_NL3), c.F2s(1720)),
                 seq(alt(c.prev(L::phone_r_NL2), c.prev(L::phone_R_NL6)), c.F2s(1700), c.F3s(2180)),
                 seq(c.prev_place(place::vel), c.F2s(1900), c.F3s(2380)))),
        test(c.next_not_h(),
             alt(seq(alt(c.next_front(),
                         c.next_place(place::pal),
                         c.next_place(place::alv),
                         c.next_place(place::vel)),
                     c.F2e(2120),
                     c.F3e(2530)),
                 seq(no(c.syll_final()), c.next(L::phone_l_NL3), c.F2e(1900)),
                 seq(no(c.morph_final()),
                     c.next(L::phone_r_NL2),
                     alt(seq(alt(equal(&g.seg_start, &g.word_start), c.after_h()),
                             c.F1e(500),
                             c.F2e(1750),
                             run([f2, &g] {
                                 // Read when the row runs. Worked out while the list is being
                                 // built, the sum would use the F2 start from before this
                                 // procedure's defaults were written.
                                 setShort(g.seg_F3_start, f2->sval + 700);
                                 setShort(g.seg_F3_end, f2->sval + 700);
                             })),
                         // F3 follows F2's start before F2 is lowered.
                         seq(c.F1e(520),
                             run([f2, &g] { setShort(g.seg_F3_start, f2->sval + 500); }),
                             c.add(f2, -200),
                             c.F2e(1650),
                             c.F3e(2300)))))));
}

// A following l of the kind tested first leaves the starts at their defaults. In the other cases a
// named phone stands before the class it may belong to, so w takes its own row and not the labial
// one. After an l, a segment that does not begin the syllable also has F1 raised to 600 at both
// ends. Between an ordinary labial and a velar, F2 goes from 1650 to 1750 and F3 from 2380 to
// 2480.
int ga_ph_E(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    return p.run_through(
        action(c.F1(570, 570), c.F2(1650, 1650), c.F3(2480, 2480)),
        test(no(c.next(Q::phone_l_Q6)),
             alt(seq(c.prev(L::phone_w_NL1), c.F2s(1500), c.F3s(2380)),
                 seq(c.prev(L::phone_l_NL3),
                     alt(seq(no(c.syll_initial()), c.F1(600, 600), c.F2s(1450), c.F3s(2680)),
                         seq(c.F2s(1500), c.F3s(2680)))),
                 seq(c.prev_labial(), c.F3s(2380)),
                 seq(alt(c.prev(L::phone_R_NL6), c.prev(L::phone_r_NL2)), c.F3s(2180)))),
        test(alt(seq(c.next(L::phone_l_NL3), c.F2e(1500), c.F3e(2680)),
                 seq(c.next_place(place::vel), c.F2e(1750)),
                 seq(c.next_labial(), c.F2e(1500), c.F3e(2380)))));
}

// The nasal group comes last and shifts what the neighbour groups left. In man the labial has set
// the F2 start to 1550, which becomes 1750, while the F1 start drops from 750 to 650 and the F2
// end from 1650 to 1550. In thank the velar nasal instead lowers the F1 end to 650 and raises the
// F2 end to 1850. Nothing here asks which vowel the segment is, so ga_ph_a can borrow these
// targets; a change to the numbers moves its vowel before w too.
int ga_ph_A(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    return p.run_through(
        action(c.F1(750, 750), c.F2(1650, 1650), c.F3(2410, 2410)),
        test(no(c.after_h()),
             alt(seq(c.prev(L::phone_w_NL1), c.F2s(1550), c.F3s(2410)),
                 seq(c.prev(L::phone_r_NL2), c.F2s(1550), c.F3s(2110)),
                 seq(c.prev_labial(), c.F2s(1550)),
                 seq(alt(c.prev_place(place::pal), c.prev_place(place::vel)),
                     c.F2s(1700),
                     c.F3s(2310)))),
        test(alt(seq(c.next(L::phone_w_NL1), c.F2e(1550)),
                 seq(c.next(L::phone_l_NL3), c.F2e(1450), c.F3e(2610)),
                 seq(alt(c.next_labial(), c.next_place(place::vel)), c.F3e(2310)))),
        // Before a nasal the vowel raises (man, thank).
        test(no(c.word_final()),
             c.next_nasal(),
             c.add_above(&g.seg_F2_start, 0, 200),
             alt(seq(c.next_place(place::vel),
                     c.add(&g.seg_F1_end, -100),
                     c.add(&g.seg_F2_end, 200)),
                 seq(c.add(&g.seg_F1_start, -100), c.add_above(&g.seg_F2_end, 0, -100)))));
}

// The right-hand rows move the F2 end and nothing else, so F1 stays at 600 throughout and F3
// changes at its start alone, after w or l. Between two labials F2 goes from 1100 to 1200 instead
// of staying at 1300.
int ga_ph_H(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    return p.run_through(action(c.F1(600, 600), c.F2(1300, 1300), c.F3(2500, 2500)),
                         test(alt(seq(c.prev(L::phone_w_NL1), c.F2s(1100), c.F3s(2300)),
                                  seq(c.prev(L::phone_l_NL3), c.F2s(1250), c.F3s(2650)),
                                  seq(c.prev_labial(), c.F2s(1100)))),
                         test(alt(seq(c.next(L::phone_l_NL3), c.F2e(1100)),
                                  seq(c.next_place(place::pal), c.F2e(1400)),
                                  seq(c.next_labial(), c.F2e(1200)))));
}

// For how, ga_ph_A leaves F1 at 750 and F2 at 1650 to 1550; the shifts make that F1 750 to 700 and
// F2 1400 to 1300. The succeed then ends the procedure, without which the defaults below would
// overwrite it all. In the ordinary path the row for r sets F1 to 700 at both ends and so replaces
// a start chosen by the left neighbour. Its -2 for the F3 end is a mark, not a frequency: F3 has
// no target of its own there.
int ga_ph_a(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    return p.run_through(
        // a w inside the syllable starts from A's targets, backed (how).
        test(no(c.syll_final()),
             c.next(L::phone_w_NL1),
             call_ignoring(ga_ph_A),
             c.add_above(&g.seg_F1_end, 700, -50),
             c.add_above(&g.seg_F2_start, 0, -250),
             c.add_above(&g.seg_F2_end, 0, -250),
             succeed()),
        action(c.F1(750, 750), c.F2(1200, 1200), c.F3(2440, 2440)),
        test(alt(
            seq(no(c.word_initial()), c.prev(L::phone_w_NL1), c.F1s(680), c.F2s(1030), c.F3s(2310)),
            seq(c.prev_place(place::alv), c.F2s(1250)),
            seq(c.prev(L::phone_l_NL3), c.F1s(670), c.F2s(1000), c.F3s(2540)))),
        test(alt(seq(c.next(L::phone_w_NL1), c.F2e(1070), c.F3e(2310)),
                 seq(c.next(L::phone_y_NL4), c.F2e(1350)),
                 seq(c.next(L::phone_l_NL3), c.F2e(1070), c.F3e(2640)),
                 seq(c.next(L::phone_r_NL2),
                     c.F1(700, 700),
                     c.add_above(&g.seg_F2_start, 1000, -100),
                     c.F2e(1100),
                     c.F3e(-2)),
                 seq(c.next_labial(), c.F2e(1150), c.F3e(2340)),
                 seq(c.next_place(place::vel), c.F3e(2240)))));
}

// Three layers are laid over each other: starts from the left, ends from the right, then the
// fronting rules, which need both. Before r or l inside the syllable the right-hand rows write F2
// at both ends, so they override the left neighbour: before r it is level at 820 after a labial
// and at 960 otherwise. Before a labial the F2 end is left without a target, unless i or X follows
// that labial.
int ga_ph_u(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    // Start and end slots are kept by name because the last group joins them in pairs, F2 with F2
    // and F3 with F3.
    VarStruct *f2s = &g.seg_F2_start, *f2e = &g.seg_F2_end, *f3s = &g.seg_F3_start,
              *f3e = &g.seg_F3_end;
    // Built once and used where the fronting rules ask for a coronal on the left. It tests the
    // same three places as the earlier row that starts F2 at 1450, so a short u that passes here
    // normally comes with that raised start.
    auto coronal_prev =
        alt(c.prev_place(place::alv), c.prev_place(place::pal), c.prev_place(place::intd));
    // Serves two rows of the last group. Under 50 in duration and with a coronal on each side, the
    // F2 end goes from 1020 to 1170 before it is merged with the start, so the raise counts in the
    // joint target. After y at longer durations, the end goes to 1120 and the movement stays.
    auto coronal_next =
        alt(c.next_place(place::alv), c.next_place(place::pal), c.next_place(place::intd));
    return p.run_through(
        action(c.F1(270, 270), c.F2(1200, 1020), c.F3(2340, 2340)),
        test(alt(
            seq(c.prev(L::phone_y_NL4), c.F2s(1450), c.F3s(2590)),
            seq(c.prev(L::phone_r_NL2), c.F3s(2140)),
            seq(alt(c.prev_place(place::intd), c.prev_place(place::alv), c.prev_place(place::pal)),
                c.F2s(1450),
                c.F3s(2540)),
            seq(alt(c.prev_labial(), c.prev_place(place::vel)), c.F2s(1100)))),
        test(alt(seq(c.next(L::phone_w_NL1), c.F2e(870), c.F3e(2240)),
                 seq(no(c.syll_final()),
                     c.next(L::phone_r_NL2),
                     c.F1e(320),
                     alt(seq(c.prev_labial(), c.F2(820, 820)), c.F2(960, 960))),
                 seq(no(c.syll_final()),
                     c.next(L::phone_l_NL3),
                     c.F1(320, 320),
                     c.F2(880, 880),
                     c.F3(2600, 2600)),
                 seq(c.next_labial(), no(c.next2(Q::phone_i)), no(c.next2(Q::phone_X)), c.F2e(-2)),
                 seq(alt(c.next(L::phone_l_NL10), c.next_back()), c.F2e(870)),
                 seq(c.next_vowel(), c.F2e(920), c.F3e(2540)))),
        // Between two front sounds, or short between two coronals, u is one
        // steady fronted target (you see, two days).
        test(alt(seq(alt(c.prev(L::phone_y_NL4), c.prev_front()),
                     alt(c.next(L::phone_y_NL4), c.next_front()),
                     c.merge(f2s, f2e),
                     c.merge(f3s, f3e)),
                 seq(when([&] { return g.seg_dur.value.d < 50; }),
                     coronal_prev,
                     coronal_next,
                     c.add(f2e, 150),
                     c.merge(f2s, f2e),
                     c.merge(f3s, f3e)),
                 seq(c.prev(L::phone_y_NL4), coronal_next, c.add(f2e, 100)))));
}

// The l group is a set of shifts for the starts and fixed values for the ends, so it keeps part of
// the left neighbour's effect. By default it gives F1 level at 400, F2 from 1050 to 850 and F3
// level at 2600. After w the F2 start is already 950 and becomes 850, so F2 is level as well.
int ga_ph_U(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    return p.run_through(action(c.F1(440, 440), c.F2(1150, 1150), c.F3(2300, 2300)),
                         test(alt(seq(c.prev(L::phone_w_NL1), c.F1s(390), c.F2s(950)),
                                  seq(c.prev(L::phone_l_NL3), c.F3s(2600)),
                                  seq(c.prev_labial(), c.F2s(950)))),
                         test(c.next(L::phone_l_NL3),
                              c.add(&g.seg_F1_start, -40),
                              c.F1e(400),
                              c.add(&g.seg_F2_start, -100),
                              c.F2e(850),
                              c.add(&g.seg_F3_start, 300),
                              c.F3e(2600)));
}

// By default the vowel moves by itself, F1 from 550 to 400 and F2 from 1100 to 850. Before l
// inside the syllable most of that movement goes: F1 becomes 550 - 100 = 450 at the start and 450
// at the end, F2 1100 - 350 = 750 and 780. The F3 end is then marked with -2 and has no target of
// its own, as before r. When l follows across the syllable end, the starts are left alone.
int ga_ph_o(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    return p.run_through(
        action(c.F1(550, 400), c.F2(1100, 850), c.F3(2400, 2400)),
        test(alt(
            seq(c.prev(L::phone_w_NL1), c.F2s(1000), c.F3s(2300)),
            seq(alt(c.prev(L::phone_I_NL7), c.prev(L::phone_y_NL4)), c.F2s(1250)),
            seq(alt(c.prev_place(place::alv), c.prev_place(place::pal), c.prev_place(place::vel)),
                c.F2s(1200)))),
        test(alt(seq(c.next(L::phone_w_NL1), c.F2e(750), c.F3e(2300)),
                 seq(c.next(L::phone_l_NL3),
                     alt(seq(no(c.syll_final()),
                             c.add(&g.seg_F1_start, -100),
                             c.F1e(450),
                             c.add(&g.seg_F2_start, -350),
                             c.F2e(780),
                             c.F3e(-2)),
                         seq(c.F2e(780), c.F3e(2500)))),
                 seq(c.next(L::phone_r_NL2), c.F2e(950), c.F3e(-2)))));
}

// The right neighbour is handled first here, because its rows write both ends of F1 and F2. The w
// on the left then lowers the starts that are in force: before r, F1 starts at 450 - 80 = 370 and
// F2 at 850 - 100 = 750. In the other order the rows for y, l and r would wipe out the effect of
// the w. Where none of them holds, the w lowers the defaults, to 620 and 950.
int ga_ph_c(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    return p.run_through(
        action(c.F1(700, 700), c.F2(1050, 1050), c.F3(2410, 2410), put_i(&g.seg_B1, 200)),
        test(alt(seq(no(c.syll_final()),
                     c.next(L::phone_y_NL4),
                     c.F1(480, 480),
                     c.F2(900, 900),
                     c.F3(2440, 2440)),
                 seq(no(c.word_final()),
                     c.next(L::phone_l_NL3),
                     c.F1(630, 630),
                     c.F2(960, 960),
                     c.F3(2580, 2650)),
                 seq(no(c.word_final()),
                     c.next(L::phone_r_NL2),
                     c.F1(450, 450),
                     c.F2(850, 850),
                     c.F3(2500, 2450)))),
        test(c.prev(L::phone_w_NL1), c.add(&g.seg_F1_start, -80), c.add(&g.seg_F2_start, -100)));
}

// This code chooses F1 and leaves the remaining targets to the retroflex service called last.
// After another R the F1 start goes from 440 to 510 and the end stays at 440, so F1 falls through
// the second one.
int ga_ph_R(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    return p.run_through(action(c.F1(440, 440)),
                         test(c.prev(L::phone_R_NL6), c.F1s(510)),
                         action(call_ignoring(locus<svc::eng_ret_Fv>)));
}

// Differs from ga_ph_R in its left-hand rule: after U or c, F1 is raised from 440 to 520 at both
// ends, not at the start alone. The same service follows.
int ga_ph_r(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    return p.run_through(action(c.F1(440, 440)),
                         test(alt(c.prev(L::phone_U), c.prev(L::phone_c)), c.F1(520, 520)),
                         action(call_ignoring(locus<svc::eng_ret_Fv>)));
}

// No neighbour is looked at here and no default is written, so the glide's targets rest on the
// palatal service alone.
int ga_ph_y(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    return p.run_through(action(call_ignoring(locus<svc::eng_high_pal_Fv>)));
}

// B3 is written after the service call, so 500 stands whatever the service leaves in that slot.
int ga_ph_w(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    return p.run_through(action(call_ignoring(locus<svc::eng_bilab_Fv>), put_i(&g.seg_B3, 500)));
}

// The F2 and F3 targets are given for the start alone; this procedure writes no end for them. The
// nasal settings share its last step with the formants and must not be left out for m, since they
// supply B2 and the nasal pole and zero.
int ga_ph_m(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    return p.run_through(action(c.F1(300, 300), c.F2s(1200), c.F3s(2400), nasal_settings(c)));
}

// The F2 end is written in two cases alone. Before o inside a word it is 1600, level with the
// start; before a palatal or X, with no y next, it is 2000, so F2 rises by 400. The row for o
// comes first and, where it holds, the second is not asked. F3 is level at 2500.
int ga_ph_n(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    return p.run_through(action(c.F1(300, 300), c.F2s(1600), c.F3(2500, 2500)),
                         test(alt(seq(no(c.word_final()), c.next(L::phone_o), c.F2e(1600)),
                                  seq(alt(c.next_place(place::pal), c.next(Q::phone_X)),
                                      no(c.next(L::phone_y_NL14)),
                                      c.F2e(2000)))),
                         action(nasal_settings(c)));
}

// F1 is written after the lateral service so that these values stand. The last row of the first
// group has no condition, so some row holds whatever is on the left: 400 after i, w or y, and
// otherwise 450. A following vowel then takes 50 off a start above 400, so 450 becomes 400, and
// sets the end to 300; this group has to come second, or the first would put its own start back.
int ga_ph_l(Rulix_This_Struct *self) {
    // No scope: the l sees its neighbours across a phrase boundary.
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    // Lifts a slot by 100 when it lies strictly between 0 and 1200: 1150 becomes 1250 and 1200
    // stays. The lower bound keeps zero and the negative marks from being changed as if they were
    // frequencies. Each slot has its own opt, so one that is out of range does not hold back the
    // other.
    auto raise = [&](VarStruct *slot) {
        return opt(is_gt(slot, 0), is_lt(slot, 1200), c.add(slot, 100));
    };
    return p.run_through(
        action(put_i(&g.seg_B3, 400), call_ignoring(locus<svc::eng_lat_Fv>), c.F1s(400)),
        test(alt(seq(no(c.syll_initial()),
                     c.prev(L::phone_w_CL1),
                     c.own(L::phone_l_CL2),
                     c.syll_final(),
                     c.F1s(450),
                     c.F1e(400)),
                 seq(alt(c.prev(L::phone_i_CL3), c.prev(L::phone_w_CL1), c.prev(L::phone_y_CL4)),
                     c.F1s(400)),
                 c.F1s(450))),
        test(c.next_vowel(),
             c.add_above(&g.seg_F1_start, 400, -50),
             c.F1e(300),
             opt(alt(c.prev_front(), c.prev(Q::phone_X)),
                 no(c.next_back()),
                 raise(&g.seg_F2_start),
                 raise(&g.seg_F2_end))));
}

// One row of the first group sets the segment's tilt and aspiration from the voice's values by the
// kind of phone; the later groups add to that result, so the order matters. A phone that fits no
// row takes both values unchanged. The back row also takes 1 off nuc_AV and nuc_end_AV, which are
// not segment values. The closing action sets both _set flags whether or not a value was moved.
int adjust_eng_female_breathiness(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    // These point at the voice's values, which serve as source and as the thing tested. The
    // results go to the seg_ slots, so the voice's own settings stay the same for the next
    // segment.
    VarStruct *tl = &g.word_TL, *ah = &g.word_AH;
    // The segment's tilt or aspiration: the voice's moved by k, when the
    // voice's value passes the test.
    auto tl_from = [&](auto test_, int k) {
        // The opt makes the row hold even when the voice's value fails the test; the segment then
        // keeps the tilt it already had, and no later row is tried. For the liquids the voice must
        // be above 3 before 2 is taken off, so 4 gives 2.
        return opt(test_, run([&g, k] { setShort(g.seg_TL, g.word_TL.sval + k); }));
    };
    auto ah_from = [&](auto test_, int k) {
        // Where breath is taken away, the limit is chosen so that the result cannot fall below
        // zero. H needs more than 10 for a cut of 11, so 11 gives 0; a needs more than 9 for a cut
        // of 10, so 10 gives 0; the front vowels need more than 8 for a cut of 5, so 9 gives 4.
        return opt(test_, run([&g, k] { setShort(g.seg_AH, g.word_AH.sval + k); }));
    };
    return p.run_through(
        test(alt(seq(alt(c.own(Q::phone_r_Q12), c.own(Q::phone_R), c.own(Q::phone_l_Q6)),
                     tl_from(is_gt(tl, 3), -2),
                     ah_from(is_gt(ah, 0), 3)),
                 seq(c.own_is(kBack, back::back),
                     no(c.own(Q::phone_c)),
                     tl_from(is_gt(tl, 1), 0),
                     ah_from(is_gt(ah, 0), 3),
                     c.add(&g.nuc_AV, -1),
                     c.add(&g.nuc_end_AV, -1)),
                 seq(c.own(Q::phone_H), tl_from(is_ge(tl, 0), 2), ah_from(is_gt(ah, 10), -11)),
                 seq(alt(c.own_is(kBack, back::front), c.own(Q::phone_X)),
                     tl_from(is_ge(tl, 0), 0),
                     ah_from(is_gt(ah, 8), -5)),
                 seq(c.own(Q::phone_a), tl_from(is_ge(tl, 0), 5), ah_from(is_gt(ah, 9), -10)),
                 seq(put(&g.seg_AH, ah), put(&g.seg_TL, tl)))),
        test(alt(c.unstressed(), c.own(Q::phone_y_Q4), c.own(Q::phone_w)),
             c.add_above(&g.seg_AH, 0, 3)),
        // The end of a statement's phrase is spoken with less breath.
        test(c.phrase_final(),
             token_at(&g.sentence_start, stm::inton_phr),
             field_is(stm::inton_phr, fld::inton_phr::type, val::inton_phr_type::u_dot),
             c.add_above(&g.seg_AH, 3, -4)),
        test(alt(c.own_is(kBack, back::front), c.own(Q::phone_X)),
             no(c.word_final()),
             c.next_nasal(),
             c.add(&g.seg_TL, 1)),
        action(put_i(&g.seg_TL_set, 1), put_i(&g.seg_AH_set, 1)));
}

// ---- reduced vowels -----------------------------------------------------------

int ga_ph_X(Rulix_This_Struct *self) {
    // The steps depend on their order. First come the defaults, then a short X may have its F2 and
    // F3 marked with -2, then the neighbours give values to the slots still above zero, and last
    // each start is joined with its end. Without the tests for more than zero, the neighbour rows
    // would overwrite the marks and the straight run would be lost. A longer X after a labial and
    // before a palatal gets F2 1400 and 1700, which are then merged.
    Proc p(self, {stm::inton_phr});
    RuleGlobals &g = G(self);
    Ctx c(p, g);
    // A callable, not a stored bool, so the duration is looked up when the statement runs. Exactly
    // 100 already counts as long.
    auto shortened = [&] { return g.seg_dur.value.d < 100; };
    // Shared by the two groups for a short X. It stands in rows that change nothing: when they
    // hold, the row that would write -2 is not reached and the targets stay. The left-hand lists
    // differ, since k and w protect the start but not the end.
    auto low_f2_next =
        alt(c.next(Q::phone_l_Q10), c.next(Q::phone_r_Q1), c.next_labial(), c.next_back());
    return p.run_through(
        action(c.F1(400, 400), c.F2(1600, 1600), c.F3(2550, 2550)),
        // A short X keeps its targets only between sounds of low F2; else
        // its F2 and F3 run straight from the neighbour, unless a schwa
        // stands beside it.
        test(when(shortened),
             no(c.after_h()),
             alt(seq(alt(c.prev(Q::phone_l_Q10),
                         c.prev(Q::phone_r_Q1),
                         c.prev(Q::phone_k),
                         c.prev(Q::phone_w),
                         c.prev_labial(),
                         c.prev_back()),
                     low_f2_next),
                 seq(c.has_prev(),
                     no(c.prev(Q::phone_u_hash)),
                     no(c.next(Q::phone_u_hash)),
                     c.F2s(-2),
                     c.F3s(-2)))),
        test(when(shortened),
             alt(seq(alt(c.prev(Q::phone_l_Q10),
                         c.prev(Q::phone_r_Q1),
                         c.prev_labial(),
                         c.prev_back()),
                     low_f2_next),
                 seq(no(c.next(Q::phone_u_hash)), c.F2e(-2), c.F3e(-2)))),
        test(is_gt(&g.seg_F2_start, 0),
             is_gt(&g.seg_F3_start, 0),
             alt(seq(c.prev(L::phone_w_NL1), c.F2s(1300), c.F3s(2350)),
                 seq(alt(c.prev(L::phone_y_NL4), c.prev(L::phone_i_NL5), c.prev(L::phone_I_NL7)),
                     c.F2s(1800),
                     c.F3s(2450)),
                 seq(alt(c.prev_labial(), c.prev_back()), c.F2s(1400), c.F3s(2450)),
                 seq(c.prev(L::phone_l_NL3), c.F2s(1400), c.F3s(2750)),
                 seq(c.prev_place(place::pal), c.F2s(1700), c.F3s(2450)),
                 seq(c.prev(L::phone_r_NL2), c.F2s(1400), c.F3s(2050)))),
        test(is_gt(&g.seg_F2_end, 0),
             is_gt(&g.seg_F3_end, 0),
             alt(seq(c.next(L::phone_w_NL1), c.F2e(1400), c.F3e(2350)),
                 seq(c.next(L::phone_y_NL4), c.F2e(1800), c.F3e(2450)),
                 seq(alt(c.next_labial(), c.next_back()), c.F2e(1400), c.F3e(2450)),
                 seq(c.next(L::phone_l_NL3), c.F2e(1400), c.F3e(2750)),
                 seq(alt(c.next_place(place::pal),
                         seq(alt(c.next(L::phone_t_NL8), c.next(L::phone_d_NL9)),
                             c.next2_is(kPlace, place::pal))),
                     c.F2e(1700),
                     c.F3e(2450)),
                 seq(c.next(L::phone_r_NL2), c.F2e(1400), c.F3e(2050)))),
        // Before a dark l the movement stays.
        test(no(c.next(L::phone_l_NL10)),
             c.merge_both(&g.seg_F1_start, &g.seg_F1_end),
             c.merge_both(&g.seg_F2_start, &g.seg_F2_end),
             c.merge_both(&g.seg_F3_start, &g.seg_F3_end)));
}

namespace {
// Builds the schwa's statements; nothing is decided until they run. The defaults are followed by
// the marks for a short schwa, the values taken from each neighbour and the closer F1, in that
// order, because the neighbour groups skip slots marked -2 and the last group shifts the F1 start
// already chosen.
auto phXStatements(RuleGlobals &g, KeptLocals<1> &f) {
    // The kept local becomes the mark in which a scanned position is noted. It belongs to the kept
    // list and not to this function, since the statements use it long after this call has
    // returned.
    Ctx c(g, f.ptr[0]);
    // Asks the instance it is handed for the duration instead of capturing g, so the answer
    // belongs to the segment being spoken and not to the moment the list was built.
    auto shortened = [](Rulix_This_Struct *self) { return G(self).seg_dur.value.d < 100; };
    // The mark -2 is put on F2 and F3 together, and the neighbour groups test both slots for more
    // than zero, so a marked side is left as it is by them. F1 keeps its target.
    auto no_f23_start = seq(c.F2s(-2), c.F3s(-2));
    auto no_f23_end = seq(c.F2e(-2), c.F3e(-2));
    // What the code looks past is w or y. After one of these the left-hand rules may also ask
    // about the phone before it.
    auto over_reduced_prev = alt(c.prev(Q::phone_w), c.prev(Q::phone_y_Q4));
    // The mirror of the left-hand test, used to look past w or y for an l that begins the syllable
    // after it.
    auto over_reduced_next = alt(c.next(Q::phone_w), c.next(Q::phone_y_Q4));
    // The left neighbour: the previous phone, or past a reduced vowel the
    // one before it; the first that holds. Here: no phrase boundary right
    // after it, and it is none of the sounds a schwa keeps its start for.
    auto start_keepers = [&](auto at_phone) {
        // Every row scans afresh, so a literal that does not match cannot leave the next row at
        // the wrong phone. The scan comes in as a callable, which lets the same list be asked of
        // the previous phone and of the one before that.
        return alt(seq(at_phone(), lit(L::phone_n)),
                   seq(at_phone(), lit(L::phone_l_CL2)),
                   seq(at_phone(), lit(L::phone_i_CL6)),
                   seq(at_phone(), lit(L::phone_I_CL7)),
                   seq(at_phone(), lit(L::phone_y_CL4)));
    };
    auto at_prev = [&] { return scan_left_from(&g.seg_start, kPhone); };
    // Passes over the previous phone, so that the literal which follows is compared with the
    // second phone to the left.
    auto at_prev2 = [&] { return seq(scan_left_from(&g.seg_start, kPhone), pass_token()); };
    // Either branch is enough. A y directly before is itself a keeper, so the first branch fails;
    // the second then steps past it, notes the position reached, and asks for no phrase boundary
    // there and no keeper beyond. In a row of t, y, schwa the t is not a keeper, so the start is
    // given up after all.
    auto left_loses_start =
        alt(seq(no(c.boundary_at(&g.seg_start, stm::inton_phr)), no(start_keepers(at_prev))),
            seq(over_reduced_prev,
                at_prev2(),
                scan_position(c.mark),
                no(c.boundary_at(c.mark, stm::inton_phr)),
                no(start_keepers(at_prev2))));
    // A sonorant here excludes vowels, both directly before and beyond a w or y. It matters before
    // n alone, where it lets the start go even if the phone on the left is one of the keepers.
    auto left_sonorant =
        alt(seq(c.prev_is(fld::phone::sonority, val::phone_sonority::son), no(c.prev_vowel())),
            seq(over_reduced_prev,
                c.prev2_is(fld::phone::sonority, val::phone_sonority::son),
                no(c.prev2_is(kClass, val::phone_class::vow))));
    // The right neighbour is CL2 with a syllable boundary just before it.
    auto right_l_after_syllable = alt(seq(c.next(L::phone_l_CL2), c.syll_final()),
                                      seq(over_reduced_next,
                                          scan_from(&g.seg_end, kPhone),
                                          pass_token(),
                                          scan_position(c.mark),
                                          c.boundary_at(c.mark, stm::syllable),
                                          c.next2(L::phone_l_CL2)));
    // Used for the start and for the end, so a short schwa between such a sound and l has no F2 or
    // F3 target on either side, unless an earlier guard such as the one for h holds the group
    // back. There must be a second phone on the left, and it must not be u_hash.
    auto back_or_labial_prev_before_l = seq(alt(c.prev_back(), c.prev_labial()),
                                            c.has_prev2(),
                                            no(c.prev2(Q::phone_u_hash)),
                                            c.next(L::phone_l_CL2));
    // Used both as it stands and negated, so the two lists of starts exclude each other: a
    // consonant or glide cannot fall through to the rows for vowels when none of its own rows
    // fits.
    auto prev_consonantal =
        alt(c.prev_is(kClass, val::phone_class::con), c.prev_is(kClass, val::phone_class::glide));
    // Does the same for the ends. A consonant with no row of its own, such as one that is neither
    // labial nor palatal nor listed by name, keeps the default end.
    auto next_consonantal =
        alt(c.next_is(kClass, val::phone_class::con), c.next_is(kClass, val::phone_class::glide));
    // Sounds that draw the schwa's F1 down from the left. It is shared by the general row and by
    // the row for a following n.
    auto prev_closing = alt(c.prev_place(place::high),
                            c.prev_front(),
                            c.prev(Q::phone_o),
                            c.prev(Q::phone_u),
                            c.prev(Q::phone_w),
                            c.prev(Q::phone_y_Q4));
    // The r and l tested here are kept out because the last row of the F1 group treats the liquids
    // itself, with a smaller cut at word edges.
    auto prev_consonant = seq(c.prev_is(kClass, val::phone_class::con),
                              no(c.prev(Q::phone_r_Q1)),
                              no(c.prev(Q::phone_l_Q6)));
    // Needed for the case at a word's edge, where an obstruent on both sides lowers the F1 start
    // by 70 instead of 50.
    auto prev_obstruent = seq(c.prev_is(kClass, val::phone_class::con),
                              c.prev_is(fld::phone::sonority, val::phone_sonority::not_son));
    auto next_obstruent = seq(c.next_is(kClass, val::phone_class::con),
                              c.next_is(fld::phone::sonority, val::phone_sonority::not_son));
    // With the default F1 of 550, a schwa inside a word between s and t starts at 550 - 80 = 470;
    // at a word edge between two obstruents it starts at 480, and after a vowel at 500. The row
    // for a word-initial schwa after x changes nothing: it is there to stop the rows below it.
    // Before l inside the syllable, the F2 end is set to 950 first and then copied to the start,
    // so F2 is level at 950, unless a vowel or a nasal comes before.
    return std::make_tuple(
        action(c.F1(550, 550), c.F2(1300, 1300), c.F3(2450, 2550)),
        test(when(shortened),
             no(c.after_h()),
             alt(seq(left_loses_start,
                     c.has_next(),
                     no(c.next(Q::phone_r_Q1)),
                     no(c.next(Q::phone_u_hash)),
                     no_f23_start),
                 seq(left_sonorant, c.next(L::phone_n), no_f23_start),
                 seq(c.has_prev(),
                     no(c.prev(Q::phone_u_hash)),
                     c.syll_final(),
                     c.next(L::phone_l_CL2),
                     no_f23_start),
                 seq(back_or_labial_prev_before_l, no_f23_start))),
        test(when(shortened),
             c.next_not_h(),
             alt(seq(no(c.prev(Q::phone_r_Q1)),
                     c.has_next(),
                     no(c.next(Q::phone_r_Q1)),
                     no(c.next(Q::phone_u_hash)),
                     no_f23_end),
                 seq(c.has_prev(), no(c.prev(Q::phone_u_hash)), right_l_after_syllable, no_f23_end),
                 seq(back_or_labial_prev_before_l, no_f23_end))),
        test(is_gt(&g.seg_F2_start, 0),
             is_gt(&g.seg_F3_start, 0),
             alt(seq(prev_consonantal,
                     alt(seq(c.prev(L::phone_r_CL8), c.F3s(1950)),
                         seq(c.prev(L::phone_w_CL1), c.F2s(1000)),
                         seq(c.prev(L::phone_y_CL4), c.F2s(1600), c.F3s(2350)),
                         seq(c.prev_labial(), c.F2s(1200), c.F3s(2350)),
                         seq(alt(c.prev_place(place::pal), c.prev_place(place::alv)), c.F2s(1450)),
                         seq(c.prev(L::phone_l_CL2), c.F2s(1100), c.F3s(2600)))),
                 seq(no(prev_consonantal),
                     alt(seq(alt(c.prev(L::phone_I_CL7),
                                 c.prev(L::phone_i_CL6),
                                 c.prev(L::phone_y_CL4)),
                             c.F2s(1600),
                             c.F3s(2350)),
                         seq(c.prev_front(), c.F2s(1400)),
                         seq(c.prev_back(), c.F2s(1200), c.F3s(2350)),
                         seq(c.prev(L::phone_R_CL11), c.F3s(1950)))))),
        test(is_gt(&g.seg_F2_end, 0),
             is_gt(&g.seg_F3_end, 0),
             alt(seq(next_consonantal,
                     alt(seq(c.next(L::phone_r_CL8), c.F2e(1100), c.F3e(2050)),
                         seq(c.next(L::phone_w_CL1), c.F2e(1100), c.F3e(2350)),
                         seq(c.next(L::phone_y_CL4), c.F2e(1600), c.F3e(2450)),
                         seq(c.next_labial(), c.F2e(1200), c.F3e(2450)),
                         seq(alt(c.next_place(place::pal),
                                 seq(alt(c.next(L::phone_t_CL9), c.next(L::phone_d_CL10)),
                                     c.next2_is(kPlace, place::pal))),
                             c.F1e(450),
                             c.F2e(1450),
                             c.F3e(2450)),
                         seq(c.next(L::phone_l_CL2),
                             alt(seq(no(c.syll_final()),
                                     c.F1e(400),
                                     c.F2e(950),
                                     opt(no(c.prev_vowel()),
                                         no(c.prev_is(kManner, manner::nas)),
                                         put(&g.seg_F2_start, &g.seg_F2_end),
                                         c.F3e(2700))),
                                 seq(c.add(&g.seg_F2_start, -100), c.F2e(1000), c.F3e(2950)))))),
                 seq(no(next_consonantal),
                     alt(seq(c.next_back(), c.F2e(1200), c.F3e(2450)),
                         seq(c.next_front(), c.F2e(1500)),
                         seq(c.next(L::phone_R_CL11), c.F2e(1100), c.F3e(2050)))))),
        // Between closing sounds the schwa is closer.
        test(alt(seq(alt(prev_closing, c.prev_is(kManner, manner::glid), prev_consonant),
                     alt(c.next_place(place::high),
                         c.next_front(),
                         c.next_is(kClass, val::phone_class::con),
                         c.next(Q::phone_y_Q4),
                         c.next(Q::phone_w)),
                     alt(seq(c.word_initial(), c.prev(L::phone_x_CL12)),
                         seq(c.prev_vowel(), c.add(&g.seg_F1_start, -50), c.F1e(-1)),
                         seq(alt(c.word_final(), c.word_initial()),
                             alt(seq(prev_obstruent, next_obstruent, c.add(&g.seg_F1_start, -70)),
                                 c.add(&g.seg_F1_start, -50)),
                             c.F1e(-1)),
                         seq(c.add(&g.seg_F1_start, -80), c.F1e(-1)))),
                 seq(alt(prev_closing, prev_consonant),
                     c.next(L::phone_n),
                     c.add(&g.seg_F1_start, -50),
                     c.F1e(-1)),
                 seq(alt(c.prev(L::phone_l_CL2), c.prev(L::phone_r_CL8), c.prev(L::phone_R_CL11)),
                     alt(seq(c.next_place(place::high), c.next_is(kManner, manner::tense)),
                         c.next_is(kClass, val::phone_class::con)),
                     alt(seq(alt(c.word_final(), seq(c.word_initial(), c.prev(L::phone_l_CL2))),
                             c.add(&g.seg_F1_start, -20)),
                         c.add(&g.seg_F1_start, -70)),
                     c.F1e(-1)))));
}

}  // namespace

// A long list: its statements are kept with the instance.
int eng_ph_x(Rulix_This_Struct *self) {
    // No scope: a neighbour in the next phrase still counts.
    Proc p(self, {});
    // The builder gets proto and runs apart from the segment being spoken, so whatever depends on
    // the current segment must be a statement or a callable in the list. A global read directly in
    // the builder's body would give its value at the time of building.
    return run_shared_through<1>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<1> &f) {
        return phXStatements(G(proto), f);
    });
}

// ---- the nucleus amplitude ----------------------------------------------------

namespace {
// Picks a base amplitude by vowel, lets the female adjustment change it, derives the end from the
// result and then applies the stress cuts. For c before r the base is 56, the end 56 - 2 = 54 and,
// if the nucleus closes with r, 52, before any cut for stress and with no female change. The last
// vowel row has no condition, so 57 is used for whatever the others leave.
auto nucAVStatements(RuleGlobals &g, KeptLocals<1> &f) {
    // The nucleus bounds are passed in, so own, previous and next are asked about the whole
    // nucleus here and not about the current segment.
    Ctx c(g, f.ptr[0], &g.nucleus_start, &g.nucleus_end);
    VarStruct *av = &g.nuc_AV, *av2 = &g.nuc_end_AV;
    auto vowel = [&](const Lit &l) { return c.own(l); };
    // The phone right after the vowel.
    auto after_vowel = [&](const Lit &l) {
        // Starts from the nucleus and passes its first phone, so it tests the second one. That is
        // how c before r or y gets 56 while a plain c gets 52.
        return seq(scan_from(&g.nucleus_start, kPhone), pass_token(), lit(l));
    };
    auto set_av = [av](int v) { return put_i(av, v); };
    // Syllable values before (nearer first) and from the vowel's syllable.
    auto syllables_before = seq(scan_left_from(&g.syll_start, stm::syllable), lit(L::syllable_0_1));
    // Scans rightwards from the same point where the other scan goes left. Both must match for the
    // reduced vowels to get 51; if either fails, they fall to 53.
    auto syllables_from = seq(scan_from(&g.syll_start, stm::syllable), lit(L::syllable_0_0));
    // For the reduced vowels the inner list sets a value first and the opt then takes 1 off for x,
    // so under a negative word stress X has 55 and x 54. The rows for o and e compare the position
    // after the vowel with the nucleus end: a vowel that fills the nucleus gets 55, or 53 for a
    // female voice, and one with a glide after it goes on to 57. The end must be derived after the
    // female adjustment, or it would not follow it.
    return std::make_tuple(
        action(put_i(av2, 0)),
        test(alt(
            seq(vowel(L::phone_U), set_av(50)),
            seq(vowel(L::phone_y_NL14), set_av(49)),
            seq(vowel(L::phone_u), set_av(54)),
            seq(vowel(L::phone_c),
                alt(seq(alt(after_vowel(L::phone_r_NL2), after_vowel(L::phone_y_NL4)), set_av(56)),
                    set_av(52))),
            seq(vowel(L::phone_a), set_av(54)),
            seq(alt(vowel(L::phone_I_NL7), vowel(L::phone_i_NL5)), set_av(55)),
            seq(vowel(L::phone_E), set_av(57)),
            seq(alt(vowel(L::phone_x_NL18), vowel(L::phone_X_NL19)),
                alt(seq(is_lt(&g.word_stress_level, 0), set_av(55)),
                    seq(scan_from(&g.nucleus_start, kPhone),
                        pass_token(),
                        scan_position(c.mark),
                        c.boundary_at(c.mark, stm::word),
                        no(c.boundary_at(c.mark, stm::inton_phr)),
                        set_av(54)),
                    seq(alt(c.prev(L::phone_I_NL7), c.prev(L::phone_i_NL5), c.prev(L::phone_y_NL4)),
                        vowel(Q::phone_w),
                        set_av(49)),
                    seq(syllables_before, syllables_from, set_av(51)),
                    set_av(53)),
                opt(vowel(L::phone_x_NL18), c.add(av, -1))),
            seq(vowel(L::phone_R_NL6), set_av(54)),
            seq(vowel(L::phone_A), set_av(59)),
            seq(vowel(L::phone_H), set_av(56)),
            seq(alt(vowel(L::phone_o), vowel(L::phone_e)),
                scan_from(&g.nucleus_start, kPhone),
                pass_token(),
                scan_position(c.mark),
                same_position(c.mark, &g.nucleus_end, kPhone),
                alt(seq(c.female(), set_av(53)), set_av(55))),
            set_av(57))),
        action(
            call_ignoring(adjust_AV_for_fem_voice),
            run_on([](VarStruct *av, VarStruct *av2) { setShort(*av2, av->sval - 2); }, av, av2)),
        // A nucleus closed by a liquid fades towards it.
        test(scan_left_from(&g.nucleus_end, kPhone),
             alt(lit(L::phone_l_NL3), lit(L::phone_r_NL2)),
             c.add(av2, -2)),
        action(call_ignoring(adjust_nuc_AV_for_unstr)));
}

}  // namespace

// Leaves its results in nuc_AV and nuc_end_AV. The list is kept as for the schwa, but here the
// phrase is the scope, so a vowel in the phrase before does not count as the previous sound.
int get_GA_nuc_AV(Rulix_This_Struct *self) {
    Proc p(self, {stm::inton_phr});
    return run_shared_through<1>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<1> &f) {
        return nucAVStatements(G(proto), f);
    });
}

// Applies at most one cut: a group that has made its cut ends the procedure with succeed, so the
// cuts cannot pile up. A vowel at 54 and 52 in an unstressed last syllable of a statement, outside
// the first word, comes out at 49 and 46. It relies on nuc_end_AV having been derived already,
// since it lowers both values separately.
int adjust_nuc_AV_for_unstr(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ctx c(p, g, &g.nucleus_start, &g.nucleus_end);
    VarStruct *av = &g.nuc_AV, *av2 = &g.nuc_end_AV;
    // The first number lowers the start and the second the end. In each pair used below the end
    // loses 1 or 2 more than the start, so a weaker nucleus also fades more.
    auto cut = [av, av2](int a, int b) {
        return run([av, av2, a, b] {
            setShort(*av, av->sval - a);
            setShort(*av2, av2->sval - b);
        });
    };
    // Tested first in every list, ahead of stress, because these vowels have low base values
    // already and take the smallest start cut of 1.
    auto weak = alt(c.own(L::phone_x_CL12), c.own(L::phone_X_CL13), c.own(L::phone_R_CL14));
    // A word that begins the phrase skips the first two groups, even when it is destressed or ends
    // a statement. It is still open to the last two steps, so its syllables without stress 1 are
    // cut.
    auto not_first_word = no(equal(&g.phrase_initial_word, &g.rule_true));
    // Compares the syllable's own stress, where destressed looks at the level of the whole word;
    // an unstressed syllable can thus stand in a word that is not destressed.
    auto stress = [&](int v) { return is_eq(&g.syll_stress, v); };
    auto destressed = is_le(&g.word_stress_level, 0);
    // The order goes from the special to the general. A syllable with stress 1 is spared in the
    // third step, but it gets that far only if the first two groups did not apply: at the end of a
    // statement it still loses 2 and 4, or 4 and 6 in a destressed word. What is left after that
    // step loses 3 and 5, or 1 and 2 for the reduced vowels.
    return p.run_through(
        // The last syllable of a statement.
        test(not_first_word,
             equal(&g.phrase_inton_class, &g.phr_statement),
             equal(&g.syll_end, &g.phrase_end),
             alt(seq(weak, cut(1, 3)),
                 seq(stress(0), cut(5, 6)),
                 seq(stress(2), cut(3, 4)),
                 seq(destressed, cut(4, 6)),
                 cut(2, 4)),
             succeed()),
        test(not_first_word,
             destressed,
             alt(seq(weak, cut(1, 2)), seq(stress(0), cut(3, 4)), cut(2, 3)),
             succeed()),
        test(stress(1), succeed()),
        action(alt(seq(weak, cut(1, 2)), cut(3, 5))));
}
