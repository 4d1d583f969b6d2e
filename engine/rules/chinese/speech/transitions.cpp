// Chinese transition durations: the phone before a transition is marked
// with its transition feature, then the transition's length comes from
// that phone's class and the phones around it (or the h that an earlier
// pass folded into the next phone); a one-syllable phrase's transitions
// are a tenth longer. Values in ms; the contexts are the T literals of
// chinese.lit. L is the phone before the transition, Lp the one before L,
// R the phone after it, R1 the one after R.
#include <rulix/rulekit_pick.h>

#include "timing.h"

using namespace rk;
using namespace chitime;

namespace {

namespace T = chinese::L::trans;
namespace TF = chinese::F::trans;
namespace tr = val::phone_transition;
namespace pl = val::phone_place_of_artic;
namespace bk = val::phone_backness;
constexpr int kManner = fld::phone::manner_of_artic, kClass = fld::phone::class_,
              kPlace = fld::phone::place_of_artic, kTrans = fld::phone::transition,
              kBack = fld::phone::backness, kVoicing = fld::phone::voicing;

// Context tests for one transition, added to those of TransitionSides. They are anchored at end(),
// the sync where the transition starts: L lies to its left and R to its right. A match leaves the
// scan on the far side of the phone it matched, so tests can be chained from there. tmp is scratch
// shared by the scans, so nothing may be kept in it from one test to the next.
struct Sides : TransitionSides {
    // Scanning left from end() meets L first, so one skip_phone() is needed before the literal is
    // compared with Lp.
    auto Lp(const Lit &l) const { return seq(scan_left_from(end(), kPhone), skip_phone(), lit(l)); }
    // The same walk as Lp(), but it tests one feature. A phone_is() placed after it in a seq asks
    // about Lp again, not L, as chi_trans_features does for the stop.
    auto Lp_has(int f, int value) const {
        return seq(scan_left_from(end(), kPhone), skip_phone(), phone_is(f, value));
    }
    auto R1(const Lit &l) const { return seq(scan_from(end(), kPhone), skip_phone(), lit(l)); }
    // A syllable sync where the transition starts.
    auto at_boundary() const { return in_stream(end(), kSyll); }
    // After a match: a syllable sync where the scan stands.
    auto boundary() const { return boundary_here(tmp); }
    // Skips L and then Lp leftward and asks for a syllable sync there, so it holds when Lp opens a
    // syllable and L is the phone after it.
    auto before_Lp() const {
        return seq(scan_left_from(end(), kPhone), skip_phone(), skip_phone(), boundary_here(tmp));
    }
    // True when L itself opens a syllable. It looks at the segment's start, while at_boundary()
    // looks at the other side of L.
    auto L_initial() const { return in_stream(&g.seg_start, kSyll); }
    auto R_vowel() const { return R_has(kClass, cls::vow); }
    // The first line of the table whose phones stand from L on gives d, and
    // the procedure ends.
    auto LR(const FirstMatch &table) const {
        // Steps left over L to find its left edge, keeps that place in tmp, then scans rightward
        // from it, so a table line can name L and the phones after it in reading order. When no
        // line matches, the seq fails before succeed() and the caller's next alternative is tried.
        return seq(scan_left_from(end(), kPhone),
                   skip_phone(),
                   scan_position(tmp),
                   scan_from(tmp, kPhone),
                   first_match(table, d),
                   succeed());
    }
};

}  // namespace

// Decides the transition feature of L, the phones between seg_start and seg_end. Each test that
// applies ends the procedure, so their order is their priority. Sides gets no d here, so only its
// context tests may be used, not the members that store a duration.
int chi_trans_features(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr tmp(p);
    Sides s{g, nullptr, tmp.v()};
    // Marks the whole segment with the value and ends the procedure, so a later rule can't replace
    // the mark.
    auto markL = [&](int value) {
        return seq(range(&g.seg_start, &g.seg_end), mark(kPhone, kTrans, value), succeed());
    };
    // The first two tests succeed without marking: R has h or glot folded in, or L is in
    // pause_or_z, or R is the # literal. The aspirated case needs the mark of Lp to be in place
    // already, so the stop must have been marked before the fricative after it is handled. Stops
    // in stops_kept keep the value they have, and whatever remains becomes tvoic.
    return p.run(test(alt(s.R_has(fld::phone::after, val::phone_after::h),
                          s.R_has(fld::phone::after, val::phone_after::glot)),
                      succeed()),
                 test(alt(seq(scan_left_from(s.end(), kPhone), first_symbol<TF::pause_or_z>()),
                          s.R(T::phone_u_hash)),
                      succeed()),
                 // The frication after an aspirated stop carries the aspiration.
                 test(s.Lp_has(kTrans, tr::asp),
                      phone_is(kManner, man::stop),
                      s.L_has(kManner, man::fric),
                      markL(tr::asp)),
                 test(scan_left_from(s.end(), kPhone), first_symbol<TF::stops_kept>(), succeed()),
                 action(markL(tr::tvoic)));
}

// Length of a transition out of a vowel. The place of L picks one branch, high, mid or low, and
// diphthongs are tried last. Within a branch the table goes first, then the rules that need a
// feature or a syllable edge, then a plain 50. A new rule must stand above that 50 to be reached.
int get_chi_vow_trans_dur(Rulix_This_Struct *self, VarStruct *d) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr tmp(p);
    Sides s{g, d, tmp.v()};
    // The match on R leaves the scan after R, so boundary() asks whether the syllable ends there.
    // With Rb(T::phone_u_r, 70), an r that closes its syllable gives 70, and an r with more of the
    // syllable after it falls through to the next alternative.
    auto Rb = [&](const Lit &l, int ms) { return seq(s.R(l), s.boundary(), s.v(ms)); };
    // Each class: its table, then the rules with other conditions (after
    // the lines of the same L that come before them).
    return p.run(
        action(put_i(d, 50)),
        test(s.L_has(kPlace, pl::high), made([&] {
                 // For u, the 55 covers a fricative next, or a stop with a fricative behind it.
                 // phone_is() tests a phone without moving past it, so skip_phone() has to come
                 // between the stop and the fricative.
                 return alt(
                     s.LR(TF::vow_high),
                     seq(s.L(T::phone_u_i), Rb(T::phone_u_r, 70)),
                     seq(s.L(T::phone_u_Y), alt(Rb(T::phone_u_A_u_n, 40), s.R(T::phone_u_G, 80))),
                     seq(s.L(T::phone_u_u),
                         scan_from(s.end(), kPhone),
                         alt(phone_is(kManner, man::fric),
                             seq(phone_is(kManner, man::stop),
                                 skip_phone(),
                                 phone_is(kManner, man::fric))),
                         s.v(55)),
                     s.v(50));
             })),
        test(s.L_has(kPlace, pl::mid), made([&] {
                 // The r cases need r to close the syllable. After E another r gives 55, because
                 // that inner alt has its own fallback; the inner alt of _at has none, so an r
                 // that doesn't close the syllable drops to the final 50 there, not 5.
                 return alt(
                     s.LR(TF::vow_mid),
                     seq(s.L(T::phone_u_E), alt(Rb(T::phone_u_r, 30), s.v(55))),
                     seq(s.L(T::phone_u_o), s.R_has(kPlace, pl::pal), s.v(45)),
                     seq(s.L(T::phone_u__at),
                         alt(Rb(T::phone_u_r, 5), s.R(T::phone_u_G, 70), s.R(T::phone_u_m, 70))),
                     s.v(50));
             })),
        test(s.L_has(kPlace, pl::low), made([&] {
                 // For a before r the question is where the syllable sync lies, not whether r
                 // closes a syllable: with a sync between the two the result is 40, and with both
                 // in one syllable it is 15. Before G, a y in front of the a halves the length
                 // from 60 to 30.
                 return alt(
                     s.LR(TF::vow_low),
                     seq(s.L(T::phone_u_a),
                         alt(seq(alt(s.R(T::phone_u_j),
                                     s.R_has(kPlace, pl::dent),
                                     s.R_has(kPlace, pl::pal)),
                                 s.v(45)),
                             s.R(T::phone_u_h_T13, 50),
                             seq(s.R(T::phone_u_G), alt(seq(s.Lp(T::phone_u_y), s.v(30)), s.v(60))),
                             seq(s.R(T::phone_u_r), alt(seq(s.at_boundary(), s.v(40)), s.v(15))),
                             s.v(55))),
                     s.v(50));
             })),
        test(s.L_has(fld::phone::diphthong, val::phone_diphthong::diph), made([&] {
                 // Narrow cases stand before the wider ones that contain them. After O a palatal
                 // stop gives 45 if aspirated and 30 if not, and only then does the general
                 // palatal line give 45; swapped, the 30 would be lost. The aspiration is read
                 // from R's own mark, which must already be there, since chi_trans_features marks
                 // only L.
                 return alt(
                     s.LR(TF::vow_diph),
                     seq(s.L(T::phone_u_B),
                         alt(Rb(T::phone_u_r, 30),
                             seq(s.R_has(kClass, cls::glide), s.v(45)),
                             s.R(T::phone_u_X_T15, 40),
                             s.R(T::phone_u_h_T13, 30),
                             s.R(T::phone_u_T, 30),
                             s.R(T::phone_u_m, 30),
                             s.R(T::phone_u__at, 70),
                             s.v(55))),
                     seq(s.L(T::phone_u_W),
                         alt(seq(s.R_has(kManner, man::stop),
                                 alt(seq(no(phone_is(kVoicing, val::phone_voicing::voic)), s.v(10)),
                                     s.v(30))),
                             s.R(T::phone_u_z_T31, 10),
                             seq(s.R_has(kPlace, pl::dent), phone_is(kManner, man::fric), s.v(20)),
                             s.R(T::phone_u_l, 60),
                             s.v(50))),
                     seq(s.L(T::phone_u_e),
                         alt(seq(s.R_has(kManner, man::stop), s.v(20)),
                             s.R(T::phone_u_y, 65),
                             s.R(T::phone_u_w, 25),
                             s.v(50))),
                     seq(s.L(T::phone_u_O),
                         alt(seq(s.R_has(kPlace, pl::pal),
                                 phone_is(kManner, man::stop),
                                 alt(seq(phone_is(kTrans, tr::asp), s.v(45)), s.v(30))),
                             seq(s.R_has(kPlace, pl::pal), s.v(45)),
                             s.v(50))),
                     s.v(50));
             })),
        action(succeed()));
}

// Length of a transition out of a sonorant that is not handled as a nasal. y, l, H and w have
// branches of their own with a fallback in each; any other L keeps the 50 set first.
int get_chi_son_trans_dur(Rulix_This_Struct *self, VarStruct *d) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr tmp(p);
    Sides s{g, d, tmp.v()};
    // Lp and the phone before it (nearest first).
    auto Lp2 = [&](const Lit &l) { return s.Lp(l); };
    return p.run(
        action(put_i(d, 50)),
        test(s.L(T::phone_u_y), made([&] {
                 // Single vowels come before the place test, so U, u and Y get 60 and only the
                 // other high vowels get 30. O is matched before the vowel group and gives 30. A
                 // consonant that isn't labial gives 10, and a labial one falls to 50.
                 return alt(s.R(T::phone_u_H, 20),
                            s.R(T::phone_u_y, 20),
                            s.R(T::phone_u_O, 30),
                            seq(s.R_vowel(),
                                alt(s.R(T::phone_u_U, 60),
                                    s.R(T::phone_u_u, 60),
                                    s.R(T::phone_u_R, 50),
                                    s.R(T::phone_u_Y, 60),
                                    seq(s.R_has(kPlace, pl::high), s.v(30)),
                                    s.R(T::phone_u_A_T34, 60),
                                    seq(s.R(T::phone_u_a),
                                        alt(seq(Lp2(T::phone_u_X_u_j), s.v(40)), s.v(50))),
                                    s.R(T::phone_u_B, 50),
                                    seq(s.R(T::phone_u_V),
                                        alt(seq(Lp2(T::phone_u_x_u_q_T43), s.v(30)), s.v(60))),
                                    s.v(50))),
                            seq(s.R_has(kClass, cls::con), no(phone_is(kPlace, pl::lab)), s.v(10)),
                            s.v(50));
             })),
        test(s.L(T::phone_u_l), made([&] {
                 // In the a group, boundary() follows a leftward match of Lp, so it asks whether
                 // Lp opens the syllable: a syllable-opening r gives 50. The z line tests R again
                 // because the group also lets in the A literal, and the 90 is for a alone. The Lp
                 // lines precede the L_initial() one, so a preceding d gives 25 even when l opens
                 // its own syllable; with no such Lp, an opening l gives 60 and another 40.
                 return alt(
                     s.R(T::phone_u__at, 30),
                     seq(s.R(T::phone_u_e), alt(seq(s.L_initial(), s.v(60)), s.v(40))),
                     seq(s.R(T::phone_u_E), alt(seq(s.L_initial(), s.v(60)), s.v(35))),
                     seq(alt(s.R(T::phone_u_A_T34), s.R(T::phone_u_a)),
                         alt(seq(s.Lp(T::phone_u_r), s.boundary(), s.v(50)),
                             seq(s.Lp(T::phone_u_z_T31), s.boundary(), s.R(T::phone_u_a), s.v(90)),
                             seq(Lp2(T::phone_u_s_u_t), s.v(40)),
                             seq(Lp2(T::phone_u_S_u_T), s.v(25)),
                             seq(s.Lp(T::phone_u_h_T13), s.v(25)),
                             seq(s.Lp(T::phone_u_d), s.v(25)),
                             seq(s.L_initial(), s.v(60)),
                             s.v(40))),
                     seq(s.at_boundary(), s.R_has(kBack, bk::back), s.v(25)),
                     seq(s.R_has(kManner, man::stop), phone_is(kPlace, pl::lab), s.v(45)),
                     s.v(50));
             })),
        test(s.L(T::phone_u_H),
             made([&] { return alt(seq(s.before_Lp(), s.R(T::phone_u_V), s.v(20)), s.v(60)); })),
        test(s.L(T::phone_u_w), made([&] {
                 // The single phones are tried before the features, so o gives 20 and doesn't
                 // reach the line that gives a rounded back phone 45.
                 return alt(s.R(T::phone_u_O, 45),
                            s.R(T::phone_u_l, 20),
                            s.R(T::phone_u_R, 20),
                            s.R(T::phone_u_o, 20),
                            seq(s.R_has(fld::phone::rounding, val::phone_rounding::rounded),
                                phone_is(kBack, bk::back),
                                s.v(45)),
                            s.v(40));
             })),
        action(succeed()));
}

// Works in two stages. The first test stores a length by the pair of L and R and lets the
// procedure go on; the tests after it may then replace that length. For example, n before w first
// gets the fallback 25 and ends as 10.
int get_chi_nas_trans_dur(Rulix_This_Struct *self, VarStruct *d) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr tmp(p);
    Sides s{g, d, tmp.v()};
    // Stores with put_i rather than s.v so that the procedure keeps running and the second stage
    // still gets its turn.
    auto R = [&](const Lit &l, int ms) { return seq(s.R(l), put_i(d, ms)); };
    return p.run(
        action(put_i(d, 25)),
        test(alt(
            seq(s.L(T::phone_u_n),
                made([&] { return alt(R(T::phone_u_W, 40), R(T::phone_u_n, 1), put_i(d, 25)); })),
            seq(s.L(T::phone_u_G), made([&] {
                    // The r line holds only when r closes its syllable, but another r falls to 25.
                    // Lengths set here for a stop or fricative R last only if the second stage
                    // exempts that R.
                    return alt(R(T::phone_u_X_T15, 40),
                               R(T::phone_u_f_T35, 40),
                               R(T::phone_u_y, 30),
                               seq(s.R(T::phone_u_r), s.boundary(), put_i(d, 30)),
                               put_i(d, 25));
                })),
            seq(s.L(T::phone_u_m), made([&] {
                    // Several lines give the same 25 as the fallback; the ones that change the
                    // result are u, f and n. u has to stay above the line for back phones that
                    // aren't low, which would give 25 to a back u. Since n, G and m each end in a
                    // fallback, the 1 ms line for a nasal R below this branch serves only other
                    // nasals.
                    return alt(
                        R(T::phone_u_u, 50),
                        R(T::phone_u_A_T34, 25),
                        seq(s.R_has(kPlace, pl::high),
                            phone_is(kBack, bk::front),
                            no(phone_is(fld::phone::rounding, val::phone_rounding::rounded)),
                            put_i(d, 25)),
                        seq(s.R_has(kBack, bk::back), no(phone_is(kPlace, pl::low)), put_i(d, 25)),
                        seq(no(s.at_boundary()), s.R(T::phone_u_a), put_i(d, 25)),
                        R(T::phone_u_f_T35, 35),
                        R(T::phone_u_n, 40),
                        put_i(d, 25));
                })),
            seq(s.R_has(kManner, man::nas), put_i(d, 1)))),
        // The second chain overrides: the place of the next consonant.
        test(no(s.at_boundary()),
             s.R(T::phone_u_g_T55),
             alt(seq(s.L(T::phone_u_n), s.v(20)), s.v(10))),
        test(alt(s.R_has(kManner, man::stop),
                 seq(s.R_has(kManner, man::fric),
                     no(s.R(T::phone_u_h_T56)),
                     no(s.R(T::phone_u_f_T57)))),
             s.v(10)),
        test(s.R(T::phone_u_w), s.v(10)),
        action(succeed()));
}

// Length of a transition out of a stop. Much depends on the aspiration mark of L, so
// chi_trans_features has to run first, as get_chi_trans_dur sees to. The early tests are
// exceptions and must stay ahead of the two general ones: a voiceless unaspirated stop before a
// fricative in the same syllable gives 10, where the general test for a d would answer 50.
int get_chi_stop_trans_dur(Rulix_This_Struct *self, VarStruct *d) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr tmp(p);
    Sides s{g, d, tmp.v()};
    // Reads the transition mark on L, not a fixed property of the phone, so the same stop can take
    // either general branch.
    auto asp = [&] { return s.L_has(kTrans, tr::asp); };
    auto voiceless = [&] { return s.L_has(kVoicing, val::phone_voicing::not_voic); };
    auto fricR = [&] { return s.R_has(kManner, man::fric); };
    return p.run(
        action(put_i(d, 50)),
        test(s.L(T::phone_u_j), s.R(T::phone_u_X_T47), s.v(2)),
        test(voiceless(), no(asp()), no(s.at_boundary()), fricR(), s.v(10)),
        test(voiceless(), asp(), no(s.at_boundary()), fricR(), s.v(2)),
        test(s.L_has(kPlace, pl::pal),
             s.R_has(fld::phone::sonority, val::phone_sonority::son),
             no(phone_is(kBack, bk::front)),
             made([&] { return alt(seq(asp(), s.v(45)), s.v(70)); })),
        test(no(asp()), made([&] {
                 // b, g and d each have their own fallback, so the lines below them, 10 before a
                 // voiced fricative in the same syllable or before a glide, are reached only by
                 // other unaspirated stops. d before a glide therefore gives 50, not 10.
                 return alt(seq(s.L(T::phone_u_b), s.v(25)),
                            seq(s.L(T::phone_u_g_T18),
                                alt(s.R(T::phone_u_O, 25),
                                    s.R(T::phone_u_l, 10),
                                    s.R(T::phone_u_u, 25),
                                    s.R(T::phone_u_o, 15),
                                    s.v(25))),
                            seq(s.L(T::phone_u_d),
                                alt(s.R(T::phone_u_O, 25),
                                    s.R(T::phone_u_u, 60),
                                    s.R(T::phone_u_i, 30),
                                    s.R(T::phone_u_l, 30),
                                    s.v(50))),
                            seq(no(s.at_boundary()),
                                fricR(),
                                phone_is(kVoicing, val::phone_voicing::voic),
                                s.v(10)),
                            seq(s.R_has(kClass, cls::glide), s.v(10)),
                            s.v(30));
             })),
        test(asp(), made([&] {
                 // After s.R(a) matches, the scan stands behind the a, so the bare lit() reads R1:
                 // t, a, G gives 100, and t, a with anything else gives 60. The a line must stay
                 // above the test for back phones, which gives 50.
                 return alt(
                     seq(s.L(T::phone_u_k), s.v(70)),
                     seq(s.L(T::phone_u_t),
                         alt(s.R(T::phone_u_l, 50),
                             s.R(T::phone_u_y, 70),
                             seq(s.R(T::phone_u_a), alt(seq(lit(T::phone_u_G), s.v(100)), s.v(60))),
                             seq(s.R_has(kBack, bk::back), s.v(50)),
                             s.R(T::phone_u_A_T34, 50),
                             s.R(T::phone_u_W, 70),
                             s.v(60))),
                     seq(s.L(T::phone_u_p),
                         alt(s.R(T::phone_u_y, 70), s.R(T::phone_u_O, 80), s.v(60))),
                     s.v(50));
             })),
        action(succeed()));
}

// Length of a transition out of a fricative, 40 unless a rule says otherwise. The X and j rule
// matches its table from end(), so its lines begin with R, while LR() matches lines that begin
// with L; a line can't be moved from one table to the other unchanged. When the fric table has no
// line for the pair, the tests below it still get their turn.
int get_chi_fric_trans_dur(Rulix_This_Struct *self, VarStruct *d) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr tmp(p);
    Sides s{g, d, tmp.v()};
    // The rules that read Lp come before the table's lines of their L.
    return p.run(
        action(put_i(d, 40)),
        test(s.L(T::phone_u_x_u_q_T50), s.v(50)),
        test(s.L(T::phone_u_X_u_j),
             alt(seq(scan_from(s.end(), kPhone), first_match(TF::fric_after_jX, d), succeed()),
                 s.v(40))),
        test(s.LR(TF::fric)),
        test(s.L(T::phone_u_r), made([&] {
                 // The 80 needs l to begin a new syllable; within one syllable r before l goes on
                 // to the lines below. The four vowels precede the feature test, so one of them
                 // that is also central or high keeps its 60 instead of 55.
                 return alt(seq(s.at_boundary(), s.R(T::phone_u_l), s.v(80)),
                            seq(alt(s.R(T::phone_u_o),
                                    s.R(T::phone_u_O),
                                    s.R(T::phone_u_U),
                                    s.R(T::phone_u_B)),
                                s.v(60)),
                            seq(alt(s.R_has(kBack, bk::cent), s.R_has(kPlace, pl::high)), s.v(55)),
                            s.v(40));
             })),
        test(s.L(T::phone_u_s_u_t), made([&] {
                 return alt(seq(s.R(T::phone_u_U), s.v(60)),
                            seq(s.R(T::phone_u_o), s.v(60)),
                            seq(s.R(T::phone_u_a), s.v(60)),
                            seq(s.R(T::phone_u_l), s.v(20)),
                            s.v(40));
             })),
        test(s.L(T::phone_u_S_u_T), alt(seq(s.R(T::phone_u_l), s.v(25)), s.v(45))),
        action(succeed()));
}

// Entry point for a transition's length. It marks L first, because the class procedures read that
// mark, then hands d to the procedure for the class of L, and finally stretches the result for a
// one-syllable phrase. If no class fits, the 30 set at the start stands.
int get_chi_trans_dur(Rulix_This_Struct *self, VarStruct *d) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr tmp(p);
    Sides s{g, d, tmp.v()};
    // alt takes the first line that fits: a folded h goes ahead of the class of L, and a nasal is
    // handled as one before the sonorant line is asked. The h line switches current_language to
    // English for get_h_dur and must switch it back, or the rules that follow would run as
    // English. The stretch multiplies before dividing, in integers: 50 becomes 55, and 25 becomes
    // 27 (550 / 20, cut). Written as 22 / 20 first, the factor would be 1.
    return p.run(
        action(call_ignoring(chi_trans_features), put_i(d, 30)),
        test(alt(
            // An h folded into the next phone: the h's own length.
            seq(s.R_has(fld::phone::after, val::phone_after::h),
                put(&g.current_language, &g.lang_english),
                call_ignoring(get_h_dur, &g.seg_end, &g.next_seg_end, d),
                put(&g.current_language, &g.lang_chinese)),
            seq(s.L_has(kClass, cls::vow), call_ignoring(get_chi_vow_trans_dur, d)),
            seq(s.L_has(kManner, man::nas), call_ignoring(get_chi_nas_trans_dur, d)),
            seq(s.L_has(kManner, man::fric), call_ignoring(get_chi_fric_trans_dur, d)),
            seq(s.L_has(kManner, man::stop), call_ignoring(get_chi_stop_trans_dur, d)),
            seq(s.L_has(fld::phone::sonority, val::phone_sonority::son),
                call_ignoring(get_chi_son_trans_dur, d)),
            seq(s.L(T::phone_u_hash), call_ignoring(get_pause_trans_dur, d)))),
        test(is_eq(&g.chi_single_syll_sentence, 1), run([d] { d->sval = d->sval * 22 / 20; })),
        succeed());
}

// ---- adjustments nothing calls yet -------------------------------------------

int do_chi_h_dur(Rulix_This_Struct *self, VarStruct *d) {
    // Sets d outright and ignores what it held. Equal start and end syncs mean the segment has no
    // length of its own, which gives the shorter value.
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(test(same_sync(&g.seg_end, &g.seg_start), put_i(d, 50), succeed()),
                 action(put_i(d, 70), succeed()));
}

// Scales the d it is given, so d must already hold a duration, and a second call would scale it
// again.
int word_stress_adjust_trandur(Rulix_This_Struct *self, VarStruct *d) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(run([&g, d] {
                            // k counts twentieths, so 20 leaves d alone. Levels 0 to 4 give 16,
                            // 18, 20, 22 and 24; below 0 it is 12 and above 4 it is 26, without
                            // growing further. 100 ms becomes 60 at level -1, 100 at level 2 and
                            // 130 at level 6.
                            int level = g.word_stress_level.sval;
                            int k = level < 0 ? 12 : level > 4 ? 26 : 16 + 2 * level;
                            d->sval = static_cast<int16_t>(d->sval * k / 20);
                        }),
                        succeed()));
}

// Scales d in place by the syllable's weight, in twentieths. A weight without a test, such as 1,
// leaves d as it was.
int accent_adjust_trandur(Rulix_This_Struct *self, VarStruct *d) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    auto times = [d](int k) {
        return run([d, k] { d->sval = static_cast<int16_t>(d->sval * k / 20); });
    };
    // times() doesn't end the procedure, but the tests ask for different weights, so at most one
    // of them scales d. For 100 ms, weight 0 gives 60 when the nucleus begins with i and 80
    // otherwise, weight 3 gives 85 and weight 2 gives 90.
    return p.run(test(weight_is(g, 0),
                      alt(seq(right_is(&g.nucleus_start, T::phone_u_i), times(12)), times(16))),
                 test(weight_is(g, 3), times(17)),
                 test(weight_is(g, 2), times(18)),
                 action(succeed()));
}

// Shortens d in place by the number of syllables in the word. Words of one or three syllables, of
// nine or more, and of four that aren't numerals keep their length, apart from longer numerals,
// which have a rule of their own.
int multisyllword_adjust_trandur(Rulix_This_Struct *self, VarStruct *d) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    VarStruct *n = &g.word_syll_total;
    auto times = [d](int k) {
        return run([d, k] { d->sval = static_cast<int16_t>(d->sval * k / 20); });
    };
    // The first test wants the first syllable of a two-syllable word, with tone 0 on the next one;
    // the l V # literal after it is exempt and leaves d unchanged. The numeral test has to come
    // before the counts: a seven-syllable numeral takes 100 ms to 90 and stops, while another word
    // of seven goes to 80. The succeed() after each 18 keeps d from being scaled twice.
    return p.run(test(is_eq(n, 2),
                      no(in_stream(&g.syll_end, kWord)),
                      scan_from(&g.syll_end, kSyll),
                      field_is(kSyll, fld::syllable::tone, 0),
                      no(right_is(&g.syll_end, T::phone_u_l_u_V_u_hash)),
                      times(18),
                      succeed()),
                 test(is_gt(n, 3),
                      word_has(&g.syll_end, fld::word::category, val::word_category::numb),
                      times(18),
                      succeed()),
                 test(is_eq(n, 5), times(18), succeed()),
                 test(alt(is_eq(n, 6), is_eq(n, 7), is_eq(n, 8)), times(16)),
                 action(succeed()));
}
