// The start value of a Chinese nucleus: a decision table keyed by the
// nucleus vowel, the tone and the phones around it. One procedure per
// vowel row of the table; each holds when its heading holds, having set
// nucleus_dur (120 where none of its rules gives a value). Values in ms;
// the contexts are the K literals of chinese.lit.
#include "nucleus_names.h"

using namespace rk;
using namespace chitime;
using namespace chinuc;

namespace {

namespace pl = val::phone_place_of_artic;

// Positions around the nucleus (names as the rules use them).
struct Around {
    RuleGlobals &g;
    // Scratch position for boundary_here. It points into the Ptr of the procedure that built this
    // object, so an Around must not outlive that frame.
    VarStruct *tmp;
    VarStruct *ns() const { return &g.nucleus_start; }
    VarStruct *ne() const { return &g.nucleus_end; }
    // nucleus_dur := ms, and the walk ends.
    auto give(double ms) const { return seq(put_d(&g.nucleus_dur, ms), succeed()); }
    // Unlike give, this lets the walk go on. mid_K76 needs that for the 10 ms it may add
    // afterwards, and assign_stanchi_start_dur for its default.
    auto put(double ms) const { return put_d(&g.nucleus_dur, ms); }
    // Nu1, Nu2, Nu3.
    auto nu1(const Lit &l) const { return right_is(ns(), l); }
    auto nu1_has(int f, int v) const { return right_has(ns(), f, v); }
    // Steps over the first nucleus phone and matches the next one, without looking at nucleus_end.
    // The match can therefore fall on a nasal, which find_chi_nucleus leaves outside the nucleus;
    // high_K48 uses it that way.
    auto nu2(const Lit &l) const { return seq(scan_from(ns(), kPhone), skip_phone(), lit(l)); }
    auto nu2_has(int f, int v) const {
        return seq(scan_from(ns(), kPhone), skip_phone(), phone_is(f, v));
    }
    auto nu3(const Lit &l) const {
        return seq(scan_from(ns(), kPhone), skip_phone(), skip_phone(), lit(l));
    }
    // P1 (P1P2, P1P2P3: the literal nearest first), P2, P3.
    auto p1(const Lit &l) const { return left_is(ns(), l); }
    // The rows rely on a difference between the two kinds of match. A field test leaves the walk
    // on the phone, so asp() after it asks about the same phone and skip_phone() is needed to go
    // further. A literal moves the walk past what it matched, so a test after it sees the phone
    // before.
    auto p1_has(int f, int v) const { return left_has(ns(), f, v); }
    auto p2(const Lit &l) const { return seq(scan_left_from(ns(), kPhone), skip_phone(), lit(l)); }
    auto p2_has(int f, int v) const {
        return seq(scan_left_from(ns(), kPhone), skip_phone(), phone_is(f, v));
    }
    auto p3_has(int f, int v) const {
        return seq(scan_left_from(ns(), kPhone), skip_phone(), skip_phone(), phone_is(f, v));
    }
    // After a leftward match: the phone just matched begins the syllable.
    auto begins() const { return boundary_here(tmp); }
    // After a rightward match: the syllable ends after the phone matched.
    auto ends() const { return boundary_here(tmp); }
    // Counted back from the end of the nucleus, not from its start: with a nucleus of one phone
    // this is the phone before the vowel.
    auto l2(const Lit &l) const { return seq(scan_left_from(ne(), kPhone), skip_phone(), lit(l)); }
    auto c1(const Lit &l) const { return right_is(ne(), l); }
    auto c1_has(int f, int v) const { return right_has(ne(), f, v); }
    // The last phone of the syllable, wherever the nucleus ends.
    auto e1(const Lit &l) const { return left_is(&g.syll_end, l); }
    // True when no onset precedes the vowel.
    auto nu1_begins() const { return in_stream(ns(), kSyll); }
    // True when the first nucleus phone is also the last of the syllable, which is stricter than
    // nucleus_ends_syll, where the nucleus may hold further phones.
    auto ends_after_nu1() const { return seq(scan_from(ns(), kPhone), skip_phone(), ends()); }
    auto nucleus_ends_syll() const { return in_stream(ne(), kSyll); }
    auto word_is(int cat) const { return word_has(&g.word_start, fld::word::category, cat); }
    auto next_word_is(int cat) const { return word_has(&g.word_end, fld::word::category, cat); }
    auto place(int v) const { return nu1_has(fld::phone::place_of_artic, v); }
};

// This and the three tests below look at the phone where the walk stands and do no scan of their
// own, so they have to follow a step that has placed it.
auto fric() {
    return phone_is(kManner, mn::fric);
}
auto stop() {
    return phone_is(kManner, mn::stop);
}
auto asp() {
    return phone_is(kTrans, tr::asp);
}
auto glide() {
    return phone_is(kClass, cls::glide);
}

// A row's procedure: the frame, the positions and its statements; each
// row is a member function, the procedure of it startRow<&StartRow::name>.
struct StartRow {
    // The order of these members matters, since C++ initializes them in this order: tmp is built
    // from p, a from tmp, and g from a.
    Proc p;
    Ptr tmp;
    Around a;
    RuleGlobals &g;
    explicit StartRow(Rulix_This_Struct *self) : p(self, {}), tmp(p), a{G(self), tmp.v()}, g(a.g) {}
    // Sets the value and ends the row, so in each row the first rule that holds wins and narrow
    // contexts must stand above wide ones.
    auto v(double ms) const { return a.give(ms); }
    int toneless();
    int high_K45();
    int high_K48_nu2();
    int high_K48();
    int high_K55();
    int high_K42();
    int high_K44();
    int mid_K62();
    int mid_K70();
    int mid_K76();
    int mid_K80();
    int low_K81_glide();
    int low_K81_fric();
    int low_K81();
    int low_K92_glide();
    int low_K92();
    int K97();
    int K98();
    int K100();
    int K101();
};

// Turns a member function into the plain procedure that call and call_ignoring take. Each call
// builds its own frame, so a row can call another; the inner succeed() ends just the inner row,
// which is why the outer one adds its own.
template <int (StartRow::*Rules)()>
int startRow(Rulix_This_Struct *self) {
    StartRow frame(self);
    return (frame.*Rules)();
}

// Rule 1: a toneless high vowel after a fricative, ending the syllable.
int StartRow::toneless() {
    // This row may fail, and its caller uses the failure to go on to the vowel rows. All four
    // conditions are needed: tone 0, a fricative before, a high vowel, and nothing after it in the
    // syllable. The values 10 to 50 are far below those of the other rows.
    return p.run(
        test(
            no(seq(
                tone_is(g, 0), a.p1_has(kManner, mn::fric), a.place(pl::high), a.ends_after_nu1())),
            fail()),
        test(a.nu1(L::phone_u_u_K42), v(30)),
        test(a.p1(L::phone_u_S_K43), a.begins(), a.nu1(L::phone_u_R_K44), v(50)),
        action(v(10)));
}

// The two literals stand above the manner tests, so their 140 wins whatever their manner.
// Aspiration costs 15 ms after a fricative (110 against 125) and 10 after a stop (120 against 130,
// the default that a plain stop falls to).
int StartRow::high_K45() {
    return p.run(test(a.p1(L::phone_u_y_K46), v(140)),
                 test(a.p1(L::phone_u_H), v(140)),
                 test(a.p1_has(kManner, mn::fric), asp(), v(110)),
                 test(a.p1_has(kManner, mn::fric), v(125)),
                 test(a.p1_has(kManner, mn::stop), asp(), v(120)),
                 action(v(130)));
}

// Reached from high_K48 when the phone after the vowel is the n of K49. An r after that n is
// checked first, so 105 applies whatever the onset is.
int StartRow::high_K48_nu2() {
    return p.run(test(a.nu3(L::phone_u_r_K51), v(105)),
                 test(a.p1(L::phone_u_x_K52), a.begins(), v(120)),
                 test(a.p1(L::phone_u_X_u_j), v(120)),
                 action(v(130)));
}

// The narrowest context comes first: tone 2, particular phones on both sides and the categories of
// two words give 80. The rule for y before n has to precede the call to high_K48_nu2, which would
// give that syllable 130, or 105 with an r after the n, instead of 100.
int StartRow::high_K48() {
    return p.run(
        test(tone_is(g, 2),
             a.l2(L::phone_u_H),
             a.c1(L::phone_u_n_K49),
             a.word_is(cat::undef),
             alt(a.next_word_is(cat::undef), a.next_word_is(cat::numb)),
             v(80)),
        test(a.p1(L::phone_u_H), a.nu2(L::phone_u_G_K50), v(120)),
        test(a.p1(L::phone_u_y_K46), a.nu2(L::phone_u_n_K49), v(100)),
        test(a.nu2(L::phone_u_n_K49), call_ignoring(startRow<&StartRow::high_K48_nu2>), succeed()),
        test(a.l2(L::phone_u_l_K54), a.c1(L::phone_u_G_K50), v(120)),
        action(v(110)));
}

// Named phones come before the general fricative test, which would give them 110. After x the
// phone behind the nucleus also counts: 120 when it is the G of K50, otherwise 130.
int StartRow::high_K55() {
    return p.run(test(a.p1(L::phone_u_X_u_j), v(95)),
                 test(a.p1(L::phone_u_x_K52), alt(seq(a.c1(L::phone_u_G_K50), v(120)), v(130))),
                 test(a.p1(L::phone_u_x_u_q), alt(seq(a.c1(L::phone_u_G_K50), v(115)), v(130))),
                 test(a.p1(L::phone_u_y_K46), v(140)),
                 test(a.p1_has(kManner, mn::fric), v(110)),
                 action(v(130)));
}

// In the affricate rule the walk goes left over glide, fricative and stop, and the stop must begin
// the syllable. The aspiration is read from the stop: 120 with it, 130 without, both under the
// default of 140.
int StartRow::high_K42() {
    return p.run(
        test(alt(a.p1(L::phone_u_Z_K57), a.p1(L::phone_u_w_K58), a.p1(L::phone_u_l_K54)), v(120)),
        test(a.p1(L::phone_u_r_K51), v(130)),
        test(a.p1(L::phone_u_s_u_t), v(120)),
        // A glide after the frication of an affricate.
        test(scan_left_from(a.ns(), kPhone),
             glide(),
             skip_phone(),
             fric(),
             skip_phone(),
             stop(),
             alt(seq(asp(), skip_phone(), a.begins(), v(120)),
                 seq(skip_phone(), a.begins(), v(130)))),
        test(a.p1(L::phone_u_y_K46), skip_phone(), a.begins(), v(110)),
        action(v(140)));
}

// The S has to begin the syllable to get 90. One with a phone before it falls through to the
// default of 120.
int StartRow::high_K44() {
    return p.run(test(a.p1(L::phone_u_r_K51), v(140)),
                 test(a.p1(L::phone_u_S_K43), a.begins(), v(90)),
                 test(a.p1(L::phone_u_s_u_t), v(100)),
                 action(v(120)));
}

// After y with a closing nasal the rule ends with a plain value, so such a syllable does not reach
// the general nasal rule and its 130. A stop and y as the whole onset give 100, y alone gives 135,
// and other onsets 120.
int StartRow::mid_K62() {
    return p.run(
        test(a.p1(L::phone_u_w_u_d), alt(seq(a.nucleus_ends_syll(), v(70)), v(110))),
        test(alt(a.p1(L::phone_u_m_K64), a.p1(L::phone_u_x_K52), a.p1(L::phone_u_w_u_s_u_t)),
             v(100)),
        test(alt(a.p1(L::phone_u_w_u_Z_u_D_K66), a.p1(L::phone_u_w_u_l), a.p1(L::phone_u_w_u_s)),
             v(90)),
        test(a.p1(L::phone_u_y_K46),
             a.nu2_has(kManner, mn::nas),
             skip_phone(),
             a.ends(),
             alt(seq(a.p2_has(kManner, mn::stop), skip_phone(), a.begins(), v(100)),
                 seq(a.p1(L::phone_u_y_K46), a.begins(), v(135)),
                 v(120))),
        test(a.c1_has(kManner, mn::nas), skip_phone(), a.ends(), v(130)),
        test(a.p1(L::phone_u_w_K69), alt(seq(lit(L::phone_u_x_K52), a.begins(), v(70)), v(90))),
        test(a.p1(L::phone_u_y_K46), v(100)),
        action(v(125)));
}

// The syllable's last phones are checked before most onsets, so r after V gives 85 even when the
// onset has a value of its own. A vowel that is the whole syllable gets 150, the longest in this
// row.
int StartRow::mid_K70() {
    return p.run(test(a.p1(L::phone_u_G_K50), v(120)),
                 test(a.e1(L::phone_u_r_u_V), v(85)),
                 test(a.nu1_begins(), a.ends_after_nu1(), v(150)),
                 test(a.p1(L::phone_u_r_K51), v(125)),
                 test(a.p1(L::phone_u_S_u_T), v(110)),
                 test(a.p1(L::phone_u_k_K73), v(120)),
                 test(a.p1(L::phone_u_m_K74), a.nu1(L::phone_u_V_u_hash_K75), v(70)),
                 test(a.p1_has(kManner, mn::fric), asp(), a.nu1(L::phone_u_V_u_hash_K75), v(100)),
                 test(a.c1(L::phone_u_r_K51), a.ends(), v(130)),
                 action(v(110)));
}

// The first value that holds, 10 more before K79.
int StartRow::mid_K76() {
    // The rules use put, not v, because the walk must reach the last test, which adds to the
    // value. The first two tests are opposites, nasal after the nucleus or not, so one of them
    // sets the base. A vowel after s and t with no nasal behind it gets 120, and 130 if
    // phone_u_r_u_hash follows.
    return p.run(
        test(a.c1_has(kManner, mn::nas),
             alt(seq(a.p1_has(kManner, mn::stop), no(asp()), a.put(130)),
                 seq(a.p1_has(kManner, mn::fric),
                     skip_phone(),
                     stop(),
                     alt(seq(asp(), a.put(120)), a.put(130))),
                 a.put(120))),
        test(no(a.c1_has(kManner, mn::nas)),
             alt(seq(a.p1(L::phone_u_S_u_T), a.put(115)),
                 seq(a.p1(L::phone_u_s_u_t), a.put(120)),
                 seq(a.p1(L::phone_u_w_K58),
                     alt(seq(lit(L::phone_u_h_K77), a.begins(), a.put(100)),
                         seq(a.p1(L::phone_u_w_K58), a.begins(), a.put(140)),
                         seq(a.p2_has(kManner, mn::stop), skip_phone(), a.begins(), a.put(130)),
                         seq(a.p2(L::phone_u_f_K78), a.begins(), a.put(130)),
                         a.put(120))),
                 seq(a.nu1_begins(), a.nu2(L::phone_u_r_K51), a.put(100)),
                 a.put(130))),
        test(a.c1(L::phone_u_r_u_hash),
             run([&] { setDouble(g.nucleus_dur, g.nucleus_dur.value.d + 10); })),
        action(succeed()));
}

// w is tested twice: as the whole onset it gives 110, so the second test sees only a w with
// something before it in the syllable. That one gets 80 if the syllable ends in r, otherwise 60.
int StartRow::mid_K80() {
    return p.run(test(a.p1(L::phone_u_w_K58), a.begins(), v(110)),
                 test(a.p1(L::phone_u_y_K46), v(100)),
                 test(a.p1(L::phone_u_w_K58), alt(seq(a.e1(L::phone_u_r_K51), v(80)), v(60))),
                 action(v(130)));
}

// Called for a glide before the vowel. Onset clusters come before the general rules for the same
// glide: k and w give 90, while a stop with w that is not listed gives 110 and a remaining w 130.
// A y that neither begins the syllable nor matches a cluster falls to 120.
int StartRow::low_K81_glide() {
    return p.run(test(a.p1(L::phone_u_y_u_X_u_j), v(110)),
                 test(a.p1(L::phone_u_y_u_l), a.begins(), v(120)),
                 test(a.p1(L::phone_u_y_u_x_u_q), v(110)),
                 test(alt(a.p1(L::phone_u_y_u_x), a.p1(L::phone_u_w_u_d)), v(100)),
                 test(a.p1(L::phone_u_w_u_s), v(110)),
                 test(a.p1(L::phone_u_y_K46), a.begins(), v(130)),
                 test(a.p1(L::phone_u_w_u_g), v(100)),
                 test(a.p1(L::phone_u_w_u_k), v(90)),
                 test(a.p1(L::phone_u_w_u_Z_u_D_K88), v(120)),
                 test(a.p1(L::phone_u_w_K58), stop(), v(110)),
                 test(alt(a.p1(L::phone_u_w_u_h), a.p1(L::phone_u_w_u_S)), v(100)),
                 test(a.p1(L::phone_u_w_K58), v(130)),
                 action(v(120)));
}

// Called for a fricative before the vowel, so the closing 120 is for the fricatives not listed. An
// r gets its 125 only when it begins the syllable.
int StartRow::low_K81_fric() {
    return p.run(
        test(alt(a.p1(L::phone_u_Z_K57), a.p1(L::phone_u_h_K77), a.p1(L::phone_u_S_K43)), v(120)),
        test(a.p1(L::phone_u_x_K52), v(115)),
        test(alt(a.p1(L::phone_u_x_u_q), a.p1(L::phone_u_z_u_d), a.p1(L::phone_u_S_u_T)), v(130)),
        test(a.p1(L::phone_u_f_K78), v(125)),
        test(a.p1(L::phone_u_s_u_t), v(130)),
        test(a.p1(L::phone_u_r_K51), a.begins(), v(125)),
        action(v(120)));
}

// The rules on the phone after the nucleus stand last, so they decide only for onsets not settled
// above, such as aspirated stops or nasals. An aspirated stop gives 100 before y, 125 before a
// nasal and 135 otherwise; an unaspirated one gives 135 whatever follows.
int StartRow::low_K81() {
    return p.run(test(a.p1_has(kClass, cls::glide),
                      call_ignoring(startRow<&StartRow::low_K81_glide>),
                      succeed()),
                 test(a.nu1_begins(), v(150)),
                 test(a.p1_has(kManner, mn::stop), no(asp()), v(135)),
                 test(a.p1_has(kManner, mn::liq), v(120)),
                 test(a.p1_has(kManner, mn::fric),
                      call_ignoring(startRow<&StartRow::low_K81_fric>),
                      succeed()),
                 test(a.c1(L::phone_u_y_K46), v(100)),
                 test(a.c1_has(kManner, mn::nas), v(125)),
                 action(v(135)));
}

// After g and w the value depends on what follows: 115 when the vowel ends the syllable, otherwise
// the 120 that closes the w rules.
int StartRow::low_K92_glide() {
    return p.run(test(a.p1(L::phone_u_y_K46),
                      alt(seq(a.nu2(L::phone_u_r_K51), a.ends(), v(100)),
                          seq(a.p2(L::phone_u_H), v(100)),
                          seq(a.p2(L::phone_u_X_u_j), v(110)),
                          v(120))),
                 test(a.p1(L::phone_u_w_K58),
                      alt(seq(a.p2(L::phone_u_s_u_t), v(120)),
                          seq(alt(a.p2(L::phone_u_S_K43), a.p2(L::phone_u_f_K78)), v(110)),
                          seq(a.p1(L::phone_u_w_K58), a.begins(), a.ends_after_nu1(), v(120)),
                          seq(a.p2(L::phone_u_g_K96), a.ends_after_nu1(), v(115)),
                          v(120))),
                 test(a.p1(L::phone_u_y_u_x_u_q), a.nu2(L::phone_u_r_K51), v(80)),
                 action(v(125)));
}

// Tone 1 in an adjective gives 70 before any phone is looked at. The n of K49 after the nucleus
// comes next but one and outranks the onset: an unaspirated stop gives 125 in general but 120
// before that n, and a glide before it does not reach low_K92_glide.
int StartRow::low_K92() {
    return p.run(test(tone_is(g, 1), a.word_is(cat::adj), v(70)),
                 test(no(a.nucleus_ends_syll()), a.c1(L::phone_u_r_K51), v(90)),
                 test(a.c1(L::phone_u_n_K49),
                      alt(seq(a.p1(L::phone_u_y_u_X), v(100)),
                          seq(alt(a.p1(L::phone_u_S_K94), a.p1(L::phone_u_s_K95)), v(130)),
                          v(120))),
                 test(a.p1_has(kClass, cls::glide),
                      call_ignoring(startRow<&StartRow::low_K92_glide>),
                      succeed()),
                 test(a.p1_has(kManner, mn::fric),
                      alt(seq(a.p1(L::phone_u_x_u_q), v(150)),
                          seq(alt(a.p1(L::phone_u_f_K78), a.p1(L::phone_u_S_K94)), v(130)),
                          v(120))),
                 test(a.p1_has(kManner, mn::nas), v(130)),
                 test(a.p1_has(kManner, mn::stop), alt(seq(asp(), v(130)), v(125))),
                 action(v(140)));
}

// The S rule asks for the start of the syllable, so an S preceded by T can still reach its own
// value of 120. In the fricative rule asp() follows stop(), so it is the stop before the fricative
// that must be aspirated.
int StartRow::K97() {
    return p.run(test(a.p1(L::phone_u_f_K78), v(130)),
                 test(a.p1(L::phone_u_w_K58),
                      alt(seq(a.p1(L::phone_u_w_K58), a.begins(), v(120)),
                          seq(a.p2(L::phone_u_f_K78), v(120)),
                          seq(a.p2_has(kManner, mn::stop), v(120)),
                          seq(a.p2(L::phone_u_S_K43), v(90)),
                          v(110))),
                 test(a.p1(L::phone_u_g_K96), a.begins(), v(115)),
                 test(a.p1(L::phone_u_h_K77), a.begins(), v(110)),
                 test(a.p1(L::phone_u_S_K43), a.begins(), v(110)),
                 test(a.p1(L::phone_u_z_u_d), v(130)),
                 test(a.p1(L::phone_u_S_u_T), v(120)),
                 test(a.p1_has(kManner, mn::fric), skip_phone(), stop(), asp(), v(110)),
                 test(a.p1(L::phone_u_k_K73), v(120)),
                 action(v(135)));
}

// The w that begins the syllable is tested first, because the next choice takes any glide that is
// the whole onset and would give 120 instead of 140. Likewise H stands before the fricative rule,
// and f before the 120 for the other fricatives.
int StartRow::K98() {
    return p.run(
        test(a.p1_has(kClass, cls::glide),
             alt(seq(a.p1(L::phone_u_w_K58), a.begins(), v(140)),
                 seq(scan_left_from(a.ns(), kPhone), skip_phone(), a.begins(), v(120)),
                 seq(a.p1(L::phone_u_w_u_h), v(120)),
                 seq(a.p1(L::phone_u_w_K58),
                     alt(a.p2(L::phone_u_h_K77), a.p2(L::phone_u_S_K43)),
                     alt(seq(skip_phone(), stop(), v(110)), v(95))),
                 v(110))),
        test(a.p1(L::phone_u_H), v(130)),
        test(a.p1_has(kManner, mn::fric), alt(seq(a.p1(L::phone_u_f_K78), v(110)), v(120))),
        test(alt(a.p1(L::phone_u_l_K99), a.p1(L::phone_u_G_K50)), v(120)),
        action(v(130)));
}

// After y, skip_phone passes one more phone, so 110 is for a y with exactly one phone before it in
// the syllable; y alone or after a longer onset gives 120.
int StartRow::K100() {
    return p.run(test(a.p1(L::phone_u_y_K46), alt(seq(skip_phone(), a.begins(), v(110)), v(120))),
                 test(a.p1(L::phone_u_r_K51), v(140)),
                 action(v(130)));
}

// The literals have to stay above the field tests: m with y gives 130 here, where the later rule
// for a nasal and a glide would give 110. A glide after a stop gets 120, and one that fits no rule
// gets 135.
int StartRow::K101() {
    return p.run(
        test(a.p1(L::phone_u_l_K54), v(140)),
        test(a.p1(L::phone_u_b), v(130)),
        test(a.p1(L::phone_u_x_K52), v(140)),
        test(a.p1_has(kManner, mn::fric), v(130)),
        test(a.p1(L::phone_u_w_u_s_u_t), v(110)),
        test(a.p1(L::phone_u_y_K46), a.begins(), v(140)),
        test(a.p1(L::phone_u_y_u_m), v(130)),
        test(a.p1_has(kClass, cls::glide), skip_phone(), fric(), v(110)),
        test(a.p1_has(kClass, cls::glide),
             alt(seq(skip_phone(), phone_is(kManner, mn::liq), skip_phone(), a.begins(), v(110)),
                 seq(skip_phone(), phone_is(kManner, mn::nas), skip_phone(), a.begins(), v(110)),
                 seq(a.p2_has(kManner, mn::stop), v(120)),
                 v(135))),
        action(v(135)));
}

}  // namespace

// Chooses one row and lets it set nucleus_dur. The toneless row goes first because it overrides
// the vowel rows, then the place of the vowel picks a group, and vowels outside the three groups
// are matched one by one. The bare seq() closing each group holds without doing anything, so an
// unlisted high, mid or low vowel keeps 120 and the search still ends.
int assign_stanchi_start_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    Ptr tmp(p);
    Around a{G(self), tmp.v()};
    // Once the vowel matches, the search ends whether or not the row succeeded; a row that gave no
    // value leaves the 120 in place.
    auto row = [&](const Lit &vowel, int (*proc)(Rulix_This_Struct *)) {
        return test(a.nu1(vowel), call_ignoring(proc), succeed());
    };
    // The default must be written before any row is called, since it would otherwise overwrite the
    // value the row chose. toneless goes through call, not call_ignoring, because its failure is
    // what lets the other tests run.
    return p.run(
        action(a.put(120)),
        test(call(startRow<&StartRow::toneless>), succeed()),
        test(a.place(pl::high),
             alt(seq(a.nu1(L::phone_u_c_K45), call_ignoring(startRow<&StartRow::high_K45>)),
                 seq(a.nu1(L::phone_u_I_K48), call_ignoring(startRow<&StartRow::high_K48>)),
                 seq(a.nu1(L::phone_u_Y_K55), call_ignoring(startRow<&StartRow::high_K55>)),
                 seq(a.nu1(L::phone_u_u_K42), call_ignoring(startRow<&StartRow::high_K42>)),
                 seq(a.nu1(L::phone_u_R_K44), call_ignoring(startRow<&StartRow::high_K44>)),
                 seq()),
             succeed()),
        test(a.place(pl::mid),
             alt(seq(a.nu1(L::phone_u__at_K62), call_ignoring(startRow<&StartRow::mid_K62>)),
                 seq(a.nu1(L::phone_u_V), call_ignoring(startRow<&StartRow::mid_K70>)),
                 seq(a.nu1(L::phone_u_o_K76), call_ignoring(startRow<&StartRow::mid_K76>)),
                 seq(a.nu1(L::phone_u_E), call_ignoring(startRow<&StartRow::mid_K80>)),
                 seq()),
             succeed()),
        test(a.place(pl::low),
             alt(seq(a.nu1(L::phone_u_a_K81), call_ignoring(startRow<&StartRow::low_K81>)),
                 seq(a.nu1(L::phone_u_A_K92), call_ignoring(startRow<&StartRow::low_K92>)),
                 seq()),
             succeed()),
        row(L::phone_u_e, startRow<&StartRow::K97>),
        row(L::phone_u_B, startRow<&StartRow::K98>),
        row(L::phone_u_O, startRow<&StartRow::K100>),
        row(L::phone_u_W, startRow<&StartRow::K101>),
        action(succeed()));
}
