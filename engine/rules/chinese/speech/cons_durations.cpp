// Chinese consonant durations: each phone of an onset or coda gets a start
// value from its consonant procedure and its neighbours, is scaled for the
// question, the syllable's weight, the word's stress and a toneless
// syllable, then for a one-syllable phrase, and stored as its Ms unit (the
// ten stops and affricate closures also a burst). Values in ms; the
// contexts are the K literals of chinese.lit.
#include <rulix/rulekit_pick.h>

#include "timing.h"

using namespace rk;
using namespace chitime;

namespace {

namespace L = chinese::L::durs;
namespace F = chinese::F::durs;

// The value of a context rule: seg_duration := ms, and the procedure ends.
auto give(RuleGlobals &g, double ms) {
    return seq(put_d(&g.seg_duration, ms), succeed());
}
// Looks at what follows the current phone. It reads seg_end, which chi_cons_durs sets for each
// phone before it calls a consonant procedure, so the procedures depend on that having been done.
auto next(RuleGlobals &g, const Lit &l) {
    return right_is(&g.seg_end, l);
}
// The mirror of next: the literal must lie to the left of seg_start, that is, just before the
// current phone.
auto prev(RuleGlobals &g, const Lit &l) {
    return left_is(&g.seg_start, l);
}
// True when the syllable stream has a boundary at the phone's start; ends_syll and begins_phrase
// ask the same of its end and of the phrase stream.
auto begins_syll(RuleGlobals &g) {
    return in_stream(&g.seg_start, kSyll);
}
auto ends_syll(RuleGlobals &g) {
    return in_stream(&g.seg_end, kSyll);
}
auto begins_phrase(RuleGlobals &g) {
    return in_stream(&g.seg_start, kPhr);
}
// Word-initial in a syllable of weight 1: the only place a stop keeps its
// full closure.
auto initial_weight1(RuleGlobals &g) {
    // Both conditions must hold, so the procedures use it negated: a stop inside a word, or a
    // word-initial one in a syllable of any other weight, takes the short value.
    return seq(equal(&g.seg_start, &g.word_start), weight_is(g, 1));
}
// Tests the current phone itself, since that is what lies to the right of seg_start.
auto is_this(RuleGlobals &g, int field, int value) {
    return right_has(&g.seg_start, field, value);
}
// The start value (and burst) of a consonant.
auto start(RuleGlobals &g, double ms, int burst = 0) {
    // Unlike give, this does not end the procedure, so later rules can still replace the value.
    // The default burst of 0 matters: chi_cons_durs inserts a burst only when burst_dur is not 0.
    return action(put_d(&g.seg_duration, ms), put_i(&g.burst_dur, burst));
}
// Reached only when no context rule has ended the procedure; the values set so far then stand.
auto done() {
    return action(succeed());
}

}  // namespace

// The burst rule does not end the procedure, so it combines with the closure rule: before the K21
// literal, a p that is not word-initial in weight 1 ends with 25 ms and a burst of 10.
int chi_ph_p_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(start(g, 50, 6),
                 test(next(g, L::phone_u_i_K21), put_i(&g.burst_dur, 10)),
                 test(no(initial_weight1(g)), give(g, 25)),
                 done());
}

// give touches only the duration, so the burst stays 5 whether the closure is 45 or 20.
int chi_ph_b_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(start(g, 45, 5), test(no(initial_weight1(g)), give(g, 20)), done());
}

int chi_ph_t_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // The rule for a preceding n comes first and ends the procedure, so its 10 ms wins even where
    // initial_weight1 would have kept the full 50.
    return p.run(start(g, 50, 10),
                 test(prev(g, L::phone_u_n_K15), give(g, 10)),
                 test(no(initial_weight1(g)), give(g, 20)),
                 done());
}

int chi_ph_d_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Before z in the same syllable the closure shrinks to 10 ms while the burst doubles to 20.
    // The burst must be set before give, which ends the procedure.
    return p.run(
        start(g, 40, 10),
        test(no(ends_syll(g)), next(g, L::phone_u_z), put_i(&g.burst_dur, 20), give(g, 10)),
        test(prev(g, L::phone_u_n_K15), give(g, 10)),
        test(no(initial_weight1(g)), give(g, 20)),
        done());
}

int chi_ph_T_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(start(g, 13, 10), test(prev(g, L::phone_u_A_K22), give(g, 40)), done());
}

int chi_ph_D_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(start(g, 25, 10), done());
}

int chi_ph_k_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(start(g, 45, 14), test(no(initial_weight1(g)), give(g, 20)), done());
}

int chi_ph_g_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(start(g, 45, 15), test(no(initial_weight1(g)), give(g, 20)), done());
}

int chi_ph_q_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(start(g, 25, 10), done());
}

int chi_ph_j_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // At the start of a phrase both values change, to 25 ms with a burst of 20; elsewhere the
    // start values 20 and 10 stand.
    return p.run(
        start(g, 20, 10), test(begins_phrase(g), put_i(&g.burst_dur, 20), give(g, 25)), done());
}

int chi_ph_f_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(start(g, 70), test(begins_phrase(g), give(g, 90)), done());
}

int chi_ph_v_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(start(g, 100), done());
}

int chi_ph_s_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // After t the inner choice always ends in a give (25 before c, otherwise 45), so the 80 ms
    // rule is reached only by an s that does not follow t.
    return p.run(
        start(g, 90),
        test(prev(g, L::phone_u_t), alt(seq(next(g, L::phone_u_c_K23), give(g, 25)), give(g, 45))),
        test(alt(next(g, L::phone_u_w_K20), next(g, L::phone_u_c_K23)), give(g, 80)),
        done());
}

int chi_ph_z_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(start(g, 15), done());
}

int chi_ph_S_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p);
    // The longer context w a G is tested before the general rule for a preceding T. After T it
    // gives 50, and only then do the 70 before R and the 50 elsewhere come into play.
    return p.run(
        start(g, 90),
        test(next(g, L::phone_u_w_u_a_u_G),
             alt(seq(prev(g, L::phone_u_T), give(g, 50)), give(g, 80))),
        test(prev(g, L::phone_u_T), alt(seq(next(g, L::phone_u_R_K25), give(g, 70)), give(g, 50))),
        test(next(g, L::phone_u_u_K26), boundary_here(at), give(g, 90)),
        test(next(g, L::phone_u_R_K25), boundary_here(at), give(g, 100)),
        done());
}

int chi_ph_Z_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(start(g, 25), done());
}

int chi_ph_x_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p);
    // Tests the phone at the current scan position, so it has to follow a literal or skip_phone
    // that has moved the scan there.
    auto nasal = [] { return phone_is(fld::phone::manner_of_artic, man::nas); };
    // The alternatives after q are tried in order and the last, 65, has no condition, so an x
    // after q never reaches the rules below. The nasal contexts must stay ahead of it, or their 50
    // and 40 would never be given.
    return p.run(start(g, 100),
                 // The frication of q.
                 test(prev(g, L::phone_u_q),
                      alt(seq(next(g, L::phone_u_y_u_U), nasal(), give(g, 50)),
                          seq(next(g, L::phone_u_I_K28), nasal(), give(g, 50)),
                          seq(next(g, L::phone_u_Y_K29), nasal(), give(g, 50)),
                          seq(next(g, L::phone_u_y_K19),
                              phone_is(fld::phone::class_, cls::vow),
                              skip_phone(),
                              nasal(),
                              give(g, 40)),
                          seq(next(g, L::phone_u_Y_K30),
                              alt(seq(boundary_here(at), give(g, 60)), give(g, 40))),
                          give(g, 65))),
                 test(next(g, L::phone_u_H_u_E), give(g, 100)),
                 test(next(g, L::phone_u_H_u_A), give(g, 70)),
                 test(next(g, L::phone_u_I_K28),
                      alt(lit(L::phone_u_n_K15), lit(L::phone_u_G_K14)),
                      alt(seq(in_stream(&g.seg_start, kWord), give(g, 100)), give(g, 80))),
                 test(next(g, L::phone_u_i_K18), boundary_here(at), give(g, 105)),
                 test(next(g, L::phone_u_y_K19), boundary_later(at), give(g, 70)),
                 done());
}

int chi_ph_X_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(start(g, 25), test(next(g, L::phone_u_I_K33), give(g, 20)), done());
}

int chi_ph_h_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(start(g, 60), test(next(g, L::phone_u_u_K34), give(g, 90)), done());
}

int chi_ph_m_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // In this one context the phone is cut to 1 ms rather than 0, so the scaling that follows
    // still leaves a positive duration to store.
    return p.run(start(g, 25),
                 test(prev(g, L::phone_u_n_u__at), next(g, L::phone_u_V_u_hash_K36), give(g, 1)),
                 done());
}

int chi_ph_n_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p);
    auto manner = [](int m) { return phone_is(fld::phone::manner_of_artic, m); };
    // Shared by two rules in this procedure: the same context gives 25 at the start of a phrase
    // and 20 elsewhere.
    auto beforeSyllable = [&] {
        return seq(ends_syll(g), next(g, L::phone_u_w_K20), boundary_later(at));
    };
    // The first matching rule wins, so the order carries meaning. In a one-syllable phrase the
    // first test always ends the procedure, with 80 or 40; the phrase-initial test likewise always
    // ends, with 25 or 40. The rules on the preceding phone at the end apply only when all of
    // those have failed.
    return p.run(
        start(g, 30),
        test(is_eq(&g.chi_single_syll_sentence, 1),
             alt(seq(ends_syll(g),
                     alt(prev(g, L::phone_u_Y_K30), prev(g, L::phone_u_I_K28)),
                     give(g, 80)),
                 give(g, 40))),
        test(token_field_is(g.word_klatt.ptr(), fld::klatt::vocal_tract, 1),
             begins_syll(g),
             give(g, 25)),
        test(next(g, L::phone_u_r_K17), boundary_here(at), give(g, 5)),
        test(scan_from(&g.seg_end, kPhone),
             alt(manner(man::fric), seq(manner(man::stop), skip_phone(), manner(man::fric))),
             give(g, 40)),
        test(begins_phrase(g), alt(seq(beforeSyllable(), give(g, 25)), give(g, 40))),
        test(beforeSyllable(), give(g, 20)),
        test(scan_left_from(&g.seg_start, kPhone),
             phone_is(fld::phone::class_, cls::vow),
             skip_phone(),
             manner(man::nas),
             give(g, 45)),
        test(prev(g, L::phone_u_c_K23), give(g, 25)),
        test(prev(g, L::phone_u__at_K37), give(g, 50)),
        test(prev(g, L::phone_u_Y_K30), give(g, 60)),
        done());
}

int chi_ph_G_dur(Rulix_This_Struct *self) {
    // Its scans stay inside the syllable.
    Proc p(self, {kSyll});
    RuleGlobals &g = G(self);
    Ptr at(p);
    auto fric = [] { return phone_is(fld::phone::manner_of_artic, man::fric); };
    return p.run(start(g, 50),
                 test(next(g, L::phone_u_r_K17),
                      boundary_here(at),
                      alt(seq(prev(g, L::phone_u_I_K28), give(g, 45)), give(g, 25))),
                 test(prev(g, L::phone_u_U_u_y), give(g, 35)),
                 test(prev(g, L::phone_u__at_K37),
                      alt(seq(fric(), lit(L::phone_u_f_K10), give(g, 30)), give(g, 40))),
                 test(prev(g, L::phone_u_U_K39), give(g, 60)),
                 test(prev(g, L::phone_u_I_K28), alt(seq(fric(), give(g, 30)), give(g, 60))),
                 test(prev(g, L::phone_u_A_K22), give(g, 60)),
                 done());
}

int chi_ph_l_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // The two rules pull in opposite directions from the start value of 30: up to 50 before the
    // first pair of literals, down to 25 before the second.
    return p.run(start(g, 30),
                 test(alt(next(g, L::phone_u_i_K18), next(g, L::phone_u_Y_K30)), give(g, 50)),
                 test(alt(next(g, L::phone_u_y_K19), next(g, L::phone_u_w_K20)), give(g, 25)),
                 done());
}

int chi_ph_r_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // An r that ends its syllable is cut to 5 ms at once, so the rules on the following vowel only
    // concern an r earlier in the syllable.
    return p.run(start(g, 25),
                 test(ends_syll(g), give(g, 5)),
                 test(alt(next(g, L::phone_u_u_K26), next(g, L::phone_u_U_K39)), give(g, 20)),
                 test(next(g, L::phone_u_c_K23), give(g, 45)),
                 done());
}

int chi_ph_H_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p);
    // A syllable-initial H is settled by the first test, with 5 or 40, so the 35 before c and the
    // 20 after i concern an H further inside the syllable.
    return p.run(
        start(g, 25),
        test(begins_syll(g),
             alt(seq(next(g, L::phone_u_Y_K30), boundary_here(at), give(g, 5)), give(g, 40))),
        test(next(g, L::phone_u_c_K23), give(g, 35)),
        test(next(g, L::phone_u_A_K22), alt(seq(begins_syll(g), give(g, 60)), give(g, 40))),
        test(prev(g, L::phone_u_i_K21), give(g, 20)),
        done());
}

int chi_ph_y_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Checks only the class of the next phone, so any vowel will do, unlike the literal tests made
    // through next.
    auto vowelNext = [&] { return right_has(&g.seg_end, fld::phone::class_, cls::vow); };
    // The reduction to 40 * 16 / 20 = 32 is only a new default and does not end the procedure. A y
    // after x and before a vowel is first set to 32, then gets 1 from the later rule; that rule
    // must precede the general one for a consonant before and a vowel after, which would give 10.
    return p.run(
        start(g, 40),
        // Inside the syllable the glide is shorter unless a rule says.
        test(no(begins_syll(g)), put_d(&g.seg_duration, 40.0 * 16 / 20)),
        test(begins_syll(g), next(g, L::phone_u_I_K33), give(g, 30)),
        test(next(g, L::phone_u_I_K28), give(g, 30)),
        test(alt(next(g, L::phone_u_i_K21), next(g, L::phone_u_Y_K30)), give(g, 10)),
        test(prev(g, L::phone_u_Y_K30), give(g, 10)),
        test(alt(prev(g, L::phone_u_X), prev(g, L::phone_u_x_K13)), vowelNext(), give(g, 1)),
        test(no(begins_syll(g)),
             left_has(&g.seg_start, fld::phone::class_, cls::con),
             vowelNext(),
             give(g, 10)),
        done());
}

int chi_ph_w_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Before a, the alternatives run from specific to general: 20 after f, 30 after k or g, 30 at
    // the start of a syllable, 20 after Z, otherwise 40. The last rule gives 20 inside a syllable,
    // so the start value of 30 survives only for a syllable-initial w that met no other rule.
    return p.run(start(g, 30),
                 test(alt(next(g, L::phone_u_u_K34), next(g, L::phone_u_o_K40)),
                      alt(seq(alt(prev(g, L::phone_u_f_K10), prev(g, L::phone_u_h_K8)), give(g, 1)),
                          give(g, 20))),
                 test(next(g, L::phone_u_a_K41),
                      alt(seq(prev(g, L::phone_u_f_K10), give(g, 20)),
                          seq(alt(prev(g, L::phone_u_k_K4), prev(g, L::phone_u_g_K5)), give(g, 30)),
                          seq(begins_syll(g), give(g, 30)),
                          seq(prev(g, L::phone_u_Z_K16), give(g, 20)),
                          give(g, 40))),
                 test(prev(g, L::phone_u_s_K11), next(g, L::phone_u_c_K23), give(g, 30)),
                 test(no(begins_syll(g)), give(g, 20)),
                 done());
}

// ---- the adjustments ---------------------------------------------------------

int question_con_adjust_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    VarStruct *d = &g.seg_duration;
    // Lengthens only in the phrase's last syllable and only in a question: 60 ms becomes 90 in
    // tone 3 and 72 in any other tone.
    return p.run(test(equal(&g.phrase_final_syll, &g.pf_syll_1),
                      equal(&g.phrase_inton_class, &g.phr_interrogative),
                      alt(seq(tone_is(g, 3), scale(d, 15, 10)), scale(d, 12, 10))),
                 done());
}

int accent_con_adjust(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    VarStruct *d = &g.seg_duration;
    // A coda nasal ends here whatever its weight, so it is never scaled a second time by the 18/20
    // below. At weight 2, 60 ms becomes 51; at weight 1 opt lets it through unchanged. Stops are
    // left out of the second test, their weight having been handled by initial_weight1.
    return p.run(
        // A coda nasal.
        test(is_this(g, fld::phone::manner_of_artic, man::nas),
             ends_syll(g),
             opt(alt(seq(weight_is(g, 0), scale(d, 15, 20)),
                     seq(weight_is(g, 3), scale(d, 16, 20)),
                     seq(weight_is(g, 2), scale(d, 17, 20)))),
             succeed()),
        test(no(is_this(g, fld::phone::manner_of_artic, man::stop)),
             alt(weight_is(g, 0), weight_is(g, 2), weight_is(g, 3)),
             scale(d, 18, 20)),
        done());
}

int word_con_stress_adjust_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Stops leave before the scaling, so the word's stress never changes a closure.
    return p.run(test(is_this(g, fld::phone::manner_of_artic, man::stop), succeed()),
                 action(run([&] {
                            // Level 2 is neutral at 20/20. Levels below 0 all share 12 and levels
                            // above 3 all share 24, so any value yields a factor.
                            int level = g.word_stress_level.sval;
                            int k = level < 0    ? 12
                                    : level == 0 ? 16
                                    : level == 1 ? 18
                                    : level == 2 ? 20
                                    : level == 3 ? 23
                                                 : 24;
                            // Computed in double, so nothing is truncated: 50 ms becomes 40 at
                            // level 0 and 57.5 at level 3.
                            setDouble(g.seg_duration, g.seg_duration.value.d * k / 20);
                        }),
                        succeed()));
}

int syll_chi_con_tone_adjust(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    VarStruct *d = &g.seg_duration;
    // For a fricative before a high phone in a toneless syllable. The first alternative carries no
    // scale on purpose of order: syllable-initial f before u matches there and keeps its length,
    // instead of falling through to 26/20. Syllable-initial S before R goes from 90 to 162; other
    // matches go from 90 to 117.
    return p.run(test(is_this(g, fld::phone::manner_of_artic, man::fric),
                      right_has(&g.seg_end, fld::phone::place_of_artic, place::high),
                      tone_is(g, 0),
                      alt(seq(right_is(&g.seg_start, L::phone_u_f_K10),
                              begins_syll(g),
                              next(g, L::phone_u_u_K26)),
                          seq(right_is(&g.seg_start, L::phone_u_S_K7),
                              begins_syll(g),
                              next(g, L::phone_u_R_K25),
                              scale(d, 36, 20)),
                          scale(d, 26, 20))),
                 done());
}

// ---- the walk ----------------------------------------------------------------

namespace {

using ConsProc = int (*)(Rulix_This_Struct *);
// In the order of the consonants table.
constexpr ConsProc kConsonants[] = {
    chi_ph_p_dur, chi_ph_b_dur, chi_ph_t_dur, chi_ph_d_dur, chi_ph_T_dur, chi_ph_D_dur,
    chi_ph_k_dur, chi_ph_g_dur, chi_ph_q_dur, chi_ph_j_dur, chi_ph_f_dur, chi_ph_v_dur,
    chi_ph_s_dur, chi_ph_z_dur, chi_ph_S_dur, chi_ph_Z_dur, chi_ph_x_dur, chi_ph_X_dur,
    chi_ph_h_dur, chi_ph_m_dur, chi_ph_n_dur, chi_ph_G_dur, chi_ph_l_dur, chi_ph_r_dur,
    chi_ph_H_dur, chi_ph_y_dur, chi_ph_w_dur,
};
// Guards the count that consonant_dur relies on for its range check. It cannot check the order, so
// a new or moved row in the consonants table needs the same change here.
static_assert(sizeof kConsonants / sizeof kConsonants[0] == 27, "one procedure per consonant");

// The consonant procedure of row `which` of the consonants table.
int consonant_dur(Rulix_This_Struct *self, VarStruct *which) {
    int i = which->sval;
    // Row 0 is chi_ph_p_dur and row 26 chi_ph_w_dur. Any other index calls nothing, which keeps
    // the array access in range; chi_cons_durs ignores the returned code.
    return i >= 0 && i < 27 ? kConsonants[i](self) : 94;
}

}  // namespace

// Walks the phones between the two points and stores a duration for each. The procedures pass
// their work through globals: seg_start and seg_end name the phone, seg_duration is set and then
// scaled in place, burst_dur holds the burst. A 50 ms phone, neither stop nor nasal, at weight 2
// and stress level 1 goes to 45, then 40.5, and with the closing 21/20 to 42.525, if no other
// adjustment applies.
int chi_cons_durs(Rulix_This_Struct *self, VarStruct *from, VarStruct *to) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // x and e are the start and end of the current phone; a and b hold the limits of the walk.
    Ptr a(p, from), b(p, to), x(p), e(p);
    // row receives the phone's place in the consonants table, which consonant_dur uses as its
    // index; kind stays 0 and is handed to insert_dur.
    Short row(p), kind(p);
    // These point at the globals themselves, so scaling through d changes what the adjustment
    // procedures read, and clearing single is seen by chi_ph_n_dur.
    VarStruct *d = &g.seg_duration, *single = &g.chi_single_syll_sentence;
    // The flag is cleared before the loop because both chi_ph_n_dur and the 26/20 scaling read it.
    // Inside, burst_dur is reset for each phone so that an earlier burst is not inserted again.
    // The 15 ms for a phrase-initial stop replaces all earlier scaling but still gets the final
    // 21/20, giving 15.75. The last action moves x to the next phone, without which the loop would
    // not advance.
    return p.run(
        // A measure word after a number is no phrase of its own.
        test(is_eq(single, 1),
             scan_left_from(&g.syll_end, kInp),
             lit(L::d4eg),
             char_is(val::inp_character_type::digit),
             put_i(single, 0)),
        action(put_i(kind, 0), next_start(a, kPhone, x)),
        while_(seq(not_null(x), left_of(x, b), token_at(x, kPhone, e)),
               action(put(&g.seg_start, x), put(&g.seg_end, e), put_i(&g.burst_dur, 0)),
               test(scan_from(x, kPhone),
                    first_symbol<F::consonants>(row),
                    call_ignoring(consonant_dur, row)),
               action(call_ignoring(question_con_adjust_dur),
                      call_ignoring(accent_con_adjust),
                      call_ignoring(word_con_stress_adjust_dur),
                      call_ignoring(syll_chi_con_tone_adjust)),
               test(is_eq(single, 1),
                    alt(seq(right_has(x, fld::phone::manner_of_artic, man::fric), scale(d, 22, 20)),
                        scale(d, 26, 20))),
               // A stop after a phrase boundary: its closure is silence anyway.
               test(in_stream(x, kPhr),
                    right_has(x, fld::phone::manner_of_artic, man::stop),
                    put_d(d, 15)),
               action(scale(d, 21, 20), call_ignoring(insert_dur, d, x, e, kind)),
               test(is_ne(&g.burst_dur, 0), call_ignoring(insert_burst_dur)),
               action(next_start(e, kPhone, x))),
        succeed());
}
