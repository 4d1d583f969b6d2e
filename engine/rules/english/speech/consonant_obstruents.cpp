// English stop, flap and fricative values: each sets its first formant,
// calls its place locus, then its burst or frication, its voicing and the
// aspiration after its release, by the phones around it (the first row
// that holds decides). Amplitudes in dB; the names are the econ and eq
// literals of english.lit.
#include "consonant_values.h"

using namespace engcon;

namespace {

// Builds a step that runs when its row reaches it, so it belongs after the row's conditions.
// Placed ahead of them, it would write the burst level for a row that then fails, and a later
// keep() row would leave that value standing.
auto bAF(RuleGlobals &g, int v) {
    return put_i(&g.burst_AF, v);
}
auto set(VarStruct *slot, int v) {
    return put_i(slot, v);
}

// The voiced release before a pause: its voicing and aspiration.
struct Release {
    // Two working slots, passed to final_voiced_release as slots rather than numbers. The object
    // is declared as a local ahead of the return in eng_ph_b, eng_ph_d and eng_ph_g, so the slots
    // outlive the run that fills and reads them.
    Short av, ah;
    explicit Release(Proc &p) : av(p), ah(p) {}
    auto operator()(int v, int h) {
        // Both slots are written before the call that reads them. release(25, 44) puts 25 in av
        // and 44 in ah, then hands both on; putting the call first would pass whatever an earlier
        // use had left there.
        return seq(put_i(av, v), put_i(ah, h), call_ignoring(final_voiced_release, av.v(), ah.v()));
    }
};

// The two syllables that follow seg_end, when it ends one, carry Y1.
auto two_weak_syllables_after(RuleGlobals &g) {
    // The position is tested first: a segment that stops inside a syllable fails here, and the
    // caller's row gives way to the next one. eng_ph_b and eng_ph_d use this as a second way into
    // their word-end or phone_u_hash burst rows.
    return seq(in_stream(&g.seg_end, stm::syllable),
               scan_from(&g.seg_end, stm::syllable),
               lit(L::syllable_0_0));
}

// The voicing point of a voiced fricative: the middle of a short one (80 ms
// or less); in a longer one 40 ms from the sonorant before it, or 40 ms
// before the sonorant after it (which overrides).
template <class Before>
auto voicing_point(Con &c, Before sonorant_before) {
    // The duration is read inside a lambda, when the rule runs, and not while the rows are being
    // built. The comparison includes its limit, so 80 ms takes the middle, at 40, and 81 ms goes
    // on to the second row.
    RuleGlobals &g = c.g;
    // In the longer case both options may write the point, and the one written last stays. A 120
    // ms fricative between sonorants first gets 40 and then 120 - 40 = 80. With no sonorant on
    // either side neither option writes, so the point keeps the value it had.
    return test(alt(seq(when([&g] { return num(g.seg_dur) <= 80; }), time_at_middle(g)),
                    seq(opt(sonorant_before, time_after_start(g, 40)),
                        opt(c.next_son(), time_before_end(g, 40)))));
}
// Raises partial_devoicing before phone_u_hash, or before a phone_d that phone_u_hash follows. It
// writes 1 and has no row that writes 0, so a segment elsewhere leaves the flag as it found it.
auto fade_out(Con &c) {
    return test(alt(c.next(L::phone_u_hash), seq(c.next(L::phone_d), c.next2(L::phone_u_hash))),
                put_i(&c.g.partial_devoicing, 1));
}

}  // namespace

// Picks a base burst from the neighbours, then corrects it, then sets the aspiration. The
// corrections add to burst_AF, so they must follow the choice of row: an aspirated word-initial p
// before a vowel gets 60, and 65 for a female voice with stress 1.
int eng_ph_p(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    // Ties burst_AB at 70 to the burst level, so a row that picks a level sets both and the keep()
    // row before p, b or m sets neither.
    auto burst = [&](int af) { return seq(bAF(g, af), set(&g.burst_AB, 70)); };
    // Row order carries meaning: the special contexts stand above the bare burst(50), which takes
    // whatever is left. Before phone_u_hash that 50 becomes 47. The test against 0 stops an absent
    // burst from turning into -3. The aspiration has its own choice, 54 before phone_r_CL8 or
    // phone_l and 49 otherwise, and is left alone when the p is not aspirated.
    return p.run_through(
        action(c.F1(300, 300), call_ignoring(eng_lab_Fv)),
        test(alt(seq(alt(c.next(L::phone_p), c.next(L::phone_b), c.next(L::phone_m)), keep()),
                 seq(c.word_initial(), c.next_vowel(), burst(60)),
                 seq(c.aspirated(), no(c.syll_final()), c.next_is(kManner, manner::liq), burst(55)),
                 seq(c.next(Q::phone_r_Q1), c.next_is(kStress, 1), burst(55)),
                 seq(alt(c.prev_front(), c.prev(L::phone_l)),
                     c.word_final(),
                     no(c.next_stop()),
                     burst(60)),
                 burst(50))),
        test(c.female(), c.aspirated(), c.own_stress(1), Ctx::add(&g.burst_AF, 5)),
        test(c.next(L::phone_u_hash), is_ne(&g.burst_AF, 0), Ctx::add(&g.burst_AF, -3)),
        test(c.aspirated(),
             alt(seq(alt(c.next(L::phone_r_CL8), c.next(L::phone_l)), set(&g.aspiration_amp, 54)),
                 set(&g.aspiration_amp, 49))));
}

// The first row gives no burst before the phones it lists, and it takes phone_r_CL8 only when the
// t closes its syllable. Since phone_n, phone_m, phone_l and phone_y stop there, the later row for
// an aspirated t before a sonorant, with its 65, does not see them.
int eng_ph_t(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    VarStruct *ah = &g.aspiration_amp;
    // The stress corrections come after the base values and skip zeros. With own stress 0 a burst
    // of 60 falls to 57, and an aspiration of 50 before phone_u_hash falls to 48, or 47 to 45
    // elsewhere. The second correction sits inside the aspirated test, so an unaspirated t keeps
    // the aspiration it came with.
    return p.run_through(
        action(c.F1(300, 300), call_ignoring(eng_alv_Fv)),
        test(
            alt(seq(alt(c.next(L::phone_t),
                        c.next(L::phone_d),
                        c.next(L::phone_n),
                        c.next(L::phone_y),
                        c.next(L::phone_m),
                        c.next(L::phone_l),
                        seq(c.syll_final(), c.next(L::phone_r_CL8))),
                    keep()),
                seq(c.next(L::phone_u_hash), bAF(g, 55)),
                seq(no(c.syll_final()), c.next(L::phone_r_CL18), bAF(g, 60), set(&g.burst_A3F, 60)),
                seq(c.syll_final(), c.next(L::phone_w), bAF(g, 50)),
                seq(c.word_final(), c.next(L::phone_D), bAF(g, 52), set(&g.burst_A5F, 58)),
                seq(alt(c.next(L::phone_k), c.next(L::phone_g)),
                    bAF(g, 45),
                    set(&g.burst_A2F, 50),
                    set(&g.burst_A5F, 40)),
                seq(alt(c.next(L::phone_b), c.next(L::phone_p)), bAF(g, 52), set(&g.burst_A3F, 50)),
                seq(c.aspirated(), c.next_son(), is_ge(&g.word_stress_level, 0), bAF(g, 65)),
                bAF(g, 60))),
        test(c.own_stress(0), is_ne(&g.burst_AF, 0), Ctx::add(&g.burst_AF, -3)),
        test(c.aspirated(),
             alt(seq(c.next(L::phone_u_hash), set(ah, 50)), set(ah, 47)),
             opt(is_ne(ah, 0), c.own_stress(0), Ctx::add(ah, -2))));
}

// Works in layers: a base burst by context, a cut for stress and for a small head, then an
// aspiration level with its own cuts. Each later layer reads what the earlier one wrote, so moving
// a cut above its base row would lose it.
int eng_ph_k(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    VarStruct *ah = &g.aspiration_amp;
    // Sets the burst level together with one formant amplitude, here A2F and in a3 A3F. A row
    // writes just the amplitude it names; the other slot keeps its earlier value.
    auto a2 = [&](int af, int v) { return seq(bAF(g, af), set(&g.burst_A2F, v)); };
    auto a3 = [&](int af, int v) { return seq(bAF(g, af), set(&g.burst_A3F, v)); };
    auto prev_front_like = alt(c.prev_front(), c.prev(Q::phone_X), c.prev(Q::phone_y_Q4));
    // Looks one phone further back through a phone_n, so that a k after a front vowel and n takes
    // the same row before phone_u_hash, a3(55, 60), as a k directly after the front vowel.
    auto prev2_front_like =
        seq(c.prev(Q::phone_n),
            alt(c.prev2_is(kBack, back::front), c.prev2(Q::phone_X), c.prev2(Q::phone_y_Q4)));
    // The rows under no(c.syll_final()) end in a plain a2(60, 60), so the rows below them serve a
    // k that closes its syllable. In the cuts, a burst of 60 with syll_stress 0 falls to 56 before
    // a sonorant and to 54 elsewhere, and small_head_female takes 3 more. An aspiration of 45
    // falls to 43 when syll_stress is not 1, and to 41 if its syllable also ends an inton_phr as
    // syllable_0_0 or syllable_0_2.
    return p.run_through(
        action(c.F1(300, 300), call_ignoring(eng_vel_Fv)),
        test(no(c.syll_initial()),
             alt(c.prev(L::phone_r_CL8), c.prev(L::phone_l), c.prev_low()),
             c.F1s(400)),
        test(alt(seq(alt(c.next(L::phone_g), c.next(L::phone_k)), keep()),
                 seq(c.next(L::phone_w), a2(60, 70)),
                 seq(c.next(L::phone_r_CL8), a2(67, 65)),
                 seq(no(c.syll_final()),
                     alt(seq(c.next(L::phone_I), a3(63, 60)),
                         seq(alt(c.next(L::phone_i_CL6), c.next(L::phone_y)), a3(67, 60)),
                         seq(c.next_front(), a2(57, 70)),
                         seq(alt(c.next(L::phone_u),
                                 c.next(L::phone_i_CL3),
                                 c.next_is(kBack, back::cent)),
                             a2(60, 70)),
                         seq(c.next_vowel(), a2(64, 70)),
                         seq(c.next(L::phone_t), a2(54, 60)),
                         seq(c.next(L::phone_l), a2(66, 61)),
                         a2(60, 60))),
                 seq(c.next_stop(), a2(53, 70)),
                 seq(c.next_is(kManner, manner::nas), a2(53, 70)),
                 seq(c.next_fric(), a2(62, 65)),
                 seq(alt(prev_front_like, prev2_front_like), c.next(L::phone_u_hash), a3(55, 60)),
                 seq(c.prev_is(kBack, back::cent),
                     alt(seq(alt(seq(c.next_tense(), c.next_front()),
                                 c.next(L::phone_y),
                                 c.next(L::phone_u_hash)),
                             a2(62, 65)),
                         a2(65, 70))),
                 seq(alt(c.prev(L::phone_R), c.prev(L::phone_r_CL8)), a2(60, 65)),
                 seq(c.next(L::phone_y), a3(62, 65)),
                 seq(c.next_tense(), c.next_front(), a3(65, 60)),
                 seq(c.next(L::phone_u_hash), a2(60, 65)),
                 a2(65, 65))),
        // Weaker unstressed, and from a small head.
        test(is_ne(&g.burst_AF, 0),
             alt(seq(alt(is_eq(&g.word_stress_level, -1), is_eq(&g.syll_stress, 0)),
                     alt(seq(c.next_son(), Ctx::add(&g.burst_AF, -4)), Ctx::add(&g.burst_AF, -6))),
                 opt(is_eq(&g.syll_stress, 2), Ctx::add(&g.burst_AF, -2))),
             opt(is_eq(&g.small_head_female, 1), Ctx::add(&g.burst_AF, -3))),
        test(c.aspirated(),
             alt(seq(c.next(L::phone_u_hash),
                     alt(seq(alt(c.prev(L::phone_i_CL6), c.prev(L::phone_I)), set(ah, 45)),
                         set(ah, 49))),
                 seq(no(c.syll_final()), c.next(L::phone_r_CL8), set(ah, 52)),
                 seq(c.syll_final(), c.next(L::phone_y), set(ah, 40)),
                 seq(alt(c.next_front(), c.next(Q::phone_X)), set(ah, 42)),
                 set(ah, 45))),
        // The aspiration fades in a weak syllable, and more at a phrase's weak end.
        test(c.aspirated(),
             no(c.next_is(fld::phone::after, val::phone_after::h)),
             is_ne(ah, 0),
             opt(is_ne(&g.syll_stress, 1), Ctx::add(ah, -2)),
             opt(c.boundary_at(&g.syll_end, stm::inton_phr),
                 scan_left_from(&g.syll_end, stm::syllable),
                 alt(lit(L::syllable_0_0), lit(L::syllable_0_2)),
                 Ctx::add(ah, -2))));
}

// Here burst_AB is set to 70 up front, so even the keep() row, before b, p or m, has it; in
// eng_ph_p it comes with the burst instead.
int eng_ph_b(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    Release release(p);
    // The row for phone_u_hash or two weak syllables stands first among those that set a level,
    // giving 43 against 56 before a stressed vowel and 51 by default. The release follows as a
    // separate test: it needs phone_u_hash itself, not the weak syllables, and its av drops from
    // 40 to 25 when syll_stress is 0.
    return p.run_through(
        action(c.F1(200, 200),
               call_ignoring(eng_lab_Fv),
               call_ignoring(do_voice_bar),
               set(&g.burst_AB, 70)),
        test(alt(
            seq(alt(c.next(L::phone_b), c.next(L::phone_p), c.next(L::phone_m)), keep()),
            seq(alt(c.next(L::phone_u_hash), two_weak_syllables_after(g)), bAF(g, 43)),
            seq(c.next_vowel(), c.next_is(kStress, 1), is_gt(&g.word_stress_level, 0), bAF(g, 56)),
            bAF(g, 51))),
        test(c.next(L::phone_u_hash),
             alt(seq(is_eq(&g.syll_stress, 0), release(25, 44)), release(40, 44))));
}

// A stop after the d is met by two rows. With a sonorant before the d the burst is skipped; the
// next row, reached when there is none, gives a burst of 52 with A5F at 0. Swapping the two would
// put a burst in both cases.
int eng_ph_d(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    Release release(p);
    // The word-end row comes before the general ones, so a word-final d before phone_r_CL8 gets 42
    // while one inside a word gets 54. The cut of 3 has two causes joined in one alt, so a 55
    // before phone_u_hash with syll_stress 0 becomes 52 and not 49.
    return p.run_through(
        action(c.F1(200, 200), call_ignoring(eng_alv_Fv), call_ignoring(do_voice_bar)),
        test(alt(seq(c.next_place(place::alv), keep()),
                 seq(c.prev_son(), c.next_stop(), keep()),
                 seq(c.next_stop(),
                     bAF(g, 52),
                     set(&g.burst_A2F, 60),
                     set(&g.burst_A3F, 60),
                     set(&g.burst_A5F, 0)),
                 seq(alt(equal(&g.seg_end, &g.word_end), two_weak_syllables_after(g)),
                     alt(seq(alt(c.next(L::phone_y), c.next(L::phone_w)), keep()),
                         seq(c.next(L::phone_r_CL8), bAF(g, 42)),
                         bAF(g, 55))),
                 seq(c.next(L::phone_r_CL8), bAF(g, 54)),
                 seq(c.next_is(kManner, manner::nas), bAF(g, 48)),
                 seq(c.prev_nasal(), bAF(g, 55)),
                 bAF(g, 53))),
        test(is_ne(&g.burst_AF, 0),
             alt(c.next(L::phone_u_hash), is_eq(&g.syll_stress, 0)),
             Ctx::add(&g.burst_AF, -3)),
        test(c.next(L::phone_u_hash),
             alt(seq(c.prev(L::phone_l), release(25, 40)), release(35, 40))));
}

// The last choice is between aspiration and release: an aspirated g gets aspiration_amp 48 and the
// release row is not tried, even before phone_u_hash. Other g phones before phone_u_hash get
// release(35, 35), and the rest get neither.
int eng_ph_g(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    Release release(p);
    auto a2 = [&](int v) { return set(&g.burst_A2F, v); };
    // The inner choice before phone_r_CL8 settles just the level, 57 at a syllable's end and 60
    // otherwise, and the shared a2(62) then follows for both. The phone_u_hash row must stay above
    // the no(c.syll_final()) row and the final default, which would otherwise give 62 in place of
    // 55.
    return p.run_through(
        action(c.F1(300, 300), call_ignoring(eng_vel_Fv), call_ignoring(do_voice_bar)),
        test(alt(
            seq(alt(c.next(L::phone_k), c.next(L::phone_g)), keep()),
            seq(c.next(L::phone_r_CL8),
                alt(seq(no(c.syll_final()), bAF(g, 60)), bAF(g, 57)),
                a2(62)),
            seq(c.next_cons(), no(c.next_son()), bAF(g, 55), a2(60)),
            seq(c.next(L::phone_u_hash), bAF(g, 55), a2(65)),
            seq(no(c.syll_final()),
                bAF(g, 62),
                alt(seq(alt(c.next_front(), c.next(L::phone_y)), a2(65)),
                    seq(alt(c.next_vowel(), c.next(L::phone_w), c.next(L::phone_l)), a2(70)),
                    a2(65))),
            seq(c.prev(L::phone_r_CL8), bAF(g, 55), set(&g.burst_A3F, 60), set(&g.burst_A4F, 55)),
            seq(bAF(g, 62), a2(65)))),
        test(alt(seq(c.aspirated(), set(&g.aspiration_amp, 48)),
                 seq(c.next(L::phone_u_hash), release(35, 35)))));
}

// Has no choice by context: the neighbours do not alter the voicing, tilt and burst written here.
// These fixed values follow the locus call, so they stand over anything it may leave in the same
// slots.
int eng_ph_F(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    return p.run_through(action(c.F1(300, 300),
                                call_ignoring(eng_alv_Fv),
                                set(&g.con_AV, 35),
                                set(&g.seg_TL, 35),
                                bAF(g, 48)));
}

// ---- the fricatives --------------------------------------------------------------

int eng_ph_f(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    // The levels are written before the test that lowers them. The cut needs both a male voice and
    // phone_u_hash next, taking 55 to 52; other voices stay at 55 there.
    return p.run_through(
        action(c.F1(400, 400),
               call_ignoring(eng_lab_Fv),
               set(&g.fric_AF, 55),
               set(&g.fric_AB, 65),
               set(&g.fric_A1F, 55),
               set(&g.fric_A2F, 55)),
        test(c.male(), c.next(L::phone_u_hash), is_ne(&g.fric_AF, 0), Ctx::add(&g.fric_AF, -3)));
}

// Carries a burst as well as frication, and both drop by 3 before phone_u_hash: 60 to 57 and 64 to
// 61. There is no test against zero because both levels have just been set to fixed nonzero
// values.
int eng_ph_T(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    return p.run_through(
        action(c.F1(400, 400),
               call_ignoring(eng_intd_Fv),
               set(&g.fric_AF, 60),
               set(&g.fric_AB, 60),
               bAF(g, 64),
               set(&g.burst_AB, 60)),
        test(c.next(L::phone_u_hash), Ctx::add(&g.fric_AF, -3), Ctx::add(&g.burst_AF, -3)));
}

// The drop before phone_u_hash is larger after a phone_t, 65 to 60, than elsewhere, 65 to 62. The
// noise modulation is called last and in every context, so it starts from the final level.
int eng_ph_s(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    return p.run_through(
        action(c.F1(300, 300), call_ignoring(eng_alv_Fv), set(&g.fric_AF, 65)),
        test(c.next(L::phone_u_hash),
             is_ne(&g.fric_AF, 0),
             alt(seq(c.prev(L::phone_t), Ctx::add(&g.fric_AF, -5)), Ctx::add(&g.fric_AF, -3))),
        action(call_ignoring(modulate_noise)));
}

int eng_ph_S(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    // The first choice of A2F, 59 or 0, is provisional: the row for t before and phone_r_CL8 after
    // writes 60 over it, so that row has to come second. The level of 58 then falls before
    // phone_u_hash to 56 after a front phone and to 53 otherwise.
    return p.run_through(
        action(c.F1s(300), call_ignoring(eng_pal_Fv)),
        test(alt(seq(c.formants(3), set(&g.fric_A2F, 59)), set(&g.fric_A2F, 0))),
        test(alt(seq(c.prev(L::phone_t),
                     no(c.syll_final()),
                     c.next(L::phone_r_CL8),
                     set(&g.fric_A2F, 60),
                     set(&g.fric_A4F, 0),
                     set(&g.fric_A3F, 62)),
                 seq(set(&g.fric_A3F, 62), set(&g.fric_A4F, 59)))),
        action(set(&g.fric_AF, 58)),
        test(c.next(L::phone_u_hash),
             is_ne(&g.fric_AF, 0),
             alt(seq(c.prev_front(), Ctx::add(&g.fric_AF, -2)), Ctx::add(&g.fric_AF, -5))),
        // The S of the affricate t S: its noise rises and falls.
        test(no(c.syll_initial()), c.prev(L::phone_t), call_ignoring(modulate_noise)));
}

int eng_ph_v(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    // The cut before phone_u_hash is for male voices, 60 to 57. Voicing has its level chosen
    // first, 33 before phone_r_CL8 or phone_y and 30 elsewhere, and its time point set afterwards;
    // the aspiration of 30 is written just before phone_u_hash.
    return p.run_through(
        action(c.F1(300, 300), call_ignoring(eng_lab_Fv), set(&g.fric_AF, 60), set(&g.fric_AB, 60)),
        test(c.next(L::phone_u_hash), is_ne(&g.fric_AF, 0), c.male(), Ctx::add(&g.fric_AF, -3)),
        action(set(&g.seg_B2, 95), set(&g.seg_B3, 125)),
        test(alt(seq(alt(c.next(L::phone_r_CL8), c.next(L::phone_y)), set(&g.con_AV, 33)),
                 set(&g.con_AV, 30))),
        voicing_point(c, c.prev_son()),
        fade_out(c),
        test(c.next(L::phone_u_hash), set(&g.aspiration_amp, 30)));
}

int eng_ph_D(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    // Word position picks 48 or 52, and phone_u_hash then takes 3 off, so a word-final D there
    // ends at 45. The last step copies the word's tilt when it is above 0; a zero tilt leaves
    // seg_TL as it was.
    return p.run_through(
        action(c.F1s(400), c.F5s(4240), call_ignoring(eng_intd_Fv)),
        test(alt(seq(c.word_final(), set(&g.fric_AF, 48)), set(&g.fric_AF, 52))),
        action(set(&g.fric_AB, 70)),
        test(c.next(L::phone_u_hash), is_ne(&g.fric_AF, 0), Ctx::add(&g.fric_AF, -3)),
        action(set(&g.con_AV, 35)),
        voicing_point(c, c.prev_son()),
        fade_out(c),
        test(is_gt(&g.con_AV, 0), is_gt(&g.word_TL, 0), put(&g.seg_TL, &g.word_TL)));
}

// The voicing rows depend on their order. A word-final z between sonorants must be caught first,
// at 30, because the next row gives 0 to the other word-final ones. The following rows remove
// voicing beside voiceless neighbours, and 37 is what remains for a z that none of them claims.
int eng_ph_z(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    VarStruct *av = &g.con_AV;
    // The time point has its own table in place of voicing_point. Before phone_u_hash it lies 70
    // ms in after a nasal, 50 after a voiced fricative and 40 otherwise. Between sonorants a 100
    // ms z first gets 20, then 100 - 40 = 60, which stays. The table runs even when the voicing
    // level was set to 0.
    return p.run_through(
        action(c.F1(300, 300), call_ignoring(eng_alv_Fv), set(&g.fric_AF, 65)),
        test(c.next(L::phone_u_hash), is_ne(&g.fric_AF, 0), Ctx::add(&g.fric_AF, -3)),
        test(alt(seq(c.prev_son(), c.word_final(), c.next_son(), set(av, 30)),
                 seq(c.word_final(), set(av, 0)),
                 seq(no(c.own_voiced()), set(av, 0)),
                 seq(c.next_voiceless(), set(av, 0)),
                 seq(no(c.syll_initial()),
                     c.prev_is(kManner, manner::stop),
                     no(c.prev_is(kVoicing, val::phone_voicing::voic)),
                     set(av, 0)),
                 seq(c.prev_nasal(), c.next(L::phone_u_hash), set(av, 0)),
                 set(av, 37))),
        test(alt(
            seq(when([&g] { return num(g.seg_dur) <= 80; }), time_at_middle(g)),
            seq(c.next(L::phone_u_hash), c.prev_nasal(), time_after_start(g, 70)),
            seq(c.next(L::phone_u_hash),
                c.prev_fric(),
                c.prev_is(kVoicing, val::phone_voicing::voic),
                time_after_start(g, 50)),
            seq(c.next(L::phone_u_hash), time_after_start(g, 40)),
            seq(c.prev_son(), c.next_cons(), no(c.next_son()), time_at_middle(g)),
            seq(c.prev_son(), time_after_start(g, 20), opt(c.next_son(), time_before_end(g, 40))),
            seq(c.prev_nasal(), time_after_start(g, 40), opt(c.next_son(), time_before_end(g, 40))),
            seq(c.next_son(), time_before_end(g, 40)))),
        fade_out(c),
        test(is_gt(&g.word_TL, 0), put(&g.seg_TL, &g.word_TL)));
}

int eng_ph_Z(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Con c(p, g);
    // Takes a step that moves to a phone and then tests the transition field of the phone it
    // reached. Passing the scan in lets one check serve the left and the right neighbour.
    auto tvoic = [&](auto phone) {
        return seq(phone, field_is(kPhone, fld::phone::transition, val::phone_transition::tvoic));
    };
    // con_AV is written, as 40, when either neighbour has the tvoic transition; otherwise it is
    // not touched here. The point also counts from a nasal before the Z, which v and D do not ask
    // for. After a d in the same syllable, a following phone_r_CL8 replaces the level by 50
    // without modulation, and phone_u_hash leaves the noise unmodulated.
    return p.run_through(
        action(c.F1s(300), call_ignoring(eng_pal_Fv), set(&g.fric_AF, 57)),
        test(c.next(L::phone_u_hash), is_ne(&g.fric_AF, 0), Ctx::add(&g.fric_AF, -3)),
        test(alt(tvoic(scan_left_from_fenced(&g.seg_start, kPhone)),
                 tvoic(scan_from(&g.seg_start, kPhone))),
             set(&g.con_AV, 40)),
        voicing_point(c, alt(c.prev_son(), c.prev_nasal())),
        fade_out(c),
        action(set(&g.fric_A3F, 62)),
        test(alt(seq(is_eq(&g.voice_sex, 1), set(&g.fric_A4F, 68)), set(&g.fric_A4F, 59))),
        // The Z of the affricate d Z.
        test(no(c.syll_initial()),
             c.prev(L::phone_d),
             alt(seq(no(c.syll_final()), c.next(L::phone_r_CL8), set(&g.fric_AF, 50)),
                 seq(no(c.next(L::phone_u_hash)), call_ignoring(modulate_noise)))));
}
