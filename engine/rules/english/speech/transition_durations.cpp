// English transition durations: the release of the phone before each
// transition is marked (aspirated or voiced), then the transition's length
// comes from an h carried by the next phone or from the left phone's
// class: vowel, nasal, fricative, stop, other sonorant. Values in ms; the
// contexts are the etrans and eq literals of english.lit. L is the phone
// before the transition (ending at seg_end), R the one after it (starting
// at next_seg_end), Lp the phone before L.
#include <rules_english/speech.h>

#include "consonant_context.h"

using namespace engcons;

namespace {

namespace T = english::L::etrans;
namespace Q = english::L::eq;
namespace tr = val::phone_transition;
namespace bk = val::phone_backness;
namespace af = val::phone_after;

// The marking rows write the transition field and the stop rows read it back; backness and after
// are read by these rules but not written.
constexpr int kTrans = fld::phone::transition;
constexpr int kBack = fld::phone::backness;
constexpr int kAfter = fld::phone::after;

// The context tests the rows share. d is the slot that v() fills, and tmp is a scratch pointer
// handed to the edge tests, so a position stored in tmp has to be used before the next between()
// or L_begins(). The marking rows build this with a null d, which works as long as none of them
// calls v() or the two-argument form of R().
struct Sides : TransitionSides {
    // at_L() and at_R() start from the same point, the transition itself, and scan opposite ways.
    // The scan is left standing at the phone it found, so several field tests can follow a single
    // scan.
    auto at_L() const { return scan_left_from(end(), kPhone); }
    auto at_R() const { return scan_from(end(), kPhone); }
    // Starts from L's left edge instead of the transition, so the phone it meets first is the one
    // before L.
    auto at_Lp() const { return scan_left_from(&g.seg_start, kPhone); }
    auto Lp(const Lit &l) const { return left_is(&g.seg_start, l); }
    // A syllable / word / phrase boundary between L and R.
    auto between(int s) const { return edge_right(end(), tmp, s); }
    // The plain negation of the syllable edge test, so L and R count as one syllable wherever that
    // test finds no boundary between them.
    auto same_syllable() const { return no(between(kSyll)); }
    // L begins its syllable / word.
    auto L_begins(int s) const { return edge_left(&g.seg_start, tmp, s); }
    // Looks at the phone the scan already stands at, so a scan has to come first. Lax is simply
    // "manner is not tense", which is meaningful because the vowel rows run after L's class has
    // been found to be vowel.
    auto lax() const { return no(field_is(kPhone, kManner, man::tense)); }
    // A wider and narrower set than the place field alone: F is taken out of the alveolars and h
    // is let in.
    auto R_alveolar() const {
        return alt(seq(R_has(kPlace, place::alv), no(R(Q::phone_F))), R(T::phone_h));
    }
    // Vowels are taken out because they have rows of their own further down. After a front vowel,
    // an unstressed vowel in the next word has to reach its 30 ms row and not stop at the 65 ms
    // one for sonorants across a word boundary.
    auto R_son_not_vowel() const {
        return seq(
            at_R(), field_is(kPhone, kSonority, kSon), no(field_is(kPhone, kClass, cls::vow)));
    }
};

// The vowel L is lax / tense (the scan at L).
auto L_lax(const Sides &s) {
    return seq(s.at_L(), s.lax());
}
// L_has() brings its own scan to L, so no at_L() is needed before it, unlike lax().
auto L_tense(const Sides &s) {
    return s.L_has(kManner, man::tense);
}

}  // namespace

namespace {
// Builds the rows that mark how L is released. They are tried in order and the first whose
// conditions hold ends the procedure. A row that ends in a bare succeed() leaves L's transition
// field as it was: "n m" stops at the row for two nasals and stays unmarked, while "n d" passes it
// and reaches the voiced mark at the end.
auto transFeatures(RuleGlobals &g, KeptLocals<1> &f) {
    KeptPtr &tmp = f.ptr[0];
    Sides s{g, nullptr, tmp.v()};
    // The range from seg_start to seg_end confines the mark to L. The succeed() after it ends the
    // procedure, so the general voiced mark in the last row can't overwrite an aspirated one.
    auto markL = [&](int value) {
        return seq(range(&g.seg_start, &g.seg_end), mark(kPhone, kTrans, value), succeed());
    };
    // Takes the scan as its argument, so one test serves both sides of the transition.
    auto voiced = [&](auto side) { return seq(side, field_is(kPhone, kVoicing, kVoic)); };
    // p and t without k. A k after s therefore doesn't get the aspiration that p and t get before
    // a liquid, and in "s k A1" it ends up with the voiced mark.
    auto t4_or_t5 = [&] { return alt(s.L(T::phone_p), s.L(T::phone_t_T5)); };
    // Order carries meaning here. The row for a stop without voicing before phone_u_hash has to
    // precede the one that stops at phone_u_hash on either side, or "t #" would stay unmarked. In
    // "s t r" the t doesn't open its syllable, so the second alternative applies: the phone before
    // is s, its left edge goes into tmp, and that edge is tested for the syllable's start.
    return std::make_tuple(
        test(s.R_has(kAfter, af::h), succeed()),
        test(no(s.between(kPhr)), s.R_has(kAfter, af::glot), succeed()),
        test(s.R(T::phone_u_hash),
             s.at_L(),
             no(field_is(kPhone, kVoicing, kVoic)),
             field_is(kPhone, kManner, man::stop),
             markL(tr::asp)),
        test(no(voiced(s.at_L())), no(voiced(s.at_R())), succeed()),
        test(alt(s.L(T::phone_u_hash), s.R(T::phone_u_hash)), succeed()),
        test(alt(seq(s.L_has(kManner, man::nas), s.R_has(kManner, man::nas)),
                 seq(s.L_has(kManner, man::stop), s.R_has(kManner, man::stop)),
                 seq(s.L_has(kManner, man::fric), s.R_has(kManner, man::fric))),
             succeed()),
        // A voiceless stop that opens its syllable (after s too) releases
        // into a liquid with aspiration.
        test(alt(seq(t4_or_t5(), s.L_begins(kSyll)),
                 seq(t4_or_t5(),
                     s.Lp(T::phone_s_T6),
                     scan_position(tmp),
                     edge_left(tmp, tmp, kSyll))),
             alt(s.R(T::phone_r), s.R(T::phone_l)),
             markL(tr::asp)),
        test(alt(s.L(T::phone_p), s.L(T::phone_t_T5), s.L(T::phone_k)),
             s.L_begins(kSyll),
             markL(tr::asp)),
        test(s.L(T::phone_k),
             s.between(kSyll),
             alt(s.R(T::phone_r), s.R(T::phone_y)),
             markL(tr::asp)),
        test(s.L(T::phone_t_T11), s.same_syllable(), s.R(T::phone_r), markL(tr::asp)),
        action(markL(tr::tvoic)));
}
}  // namespace

// Leaves its result in L's transition field, which the stop rows read later through asp(). The
// lambda that builds the rows captures nothing, so they can refer only to proto's globals and the
// kept locals in f, not to values of one particular call.
int eng_trans_features(Rulix_This_Struct *self) {
    Proc p(self, {});
    return run_shared<1>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<1> &f) {
        return transFeatures(G(proto), f);
    });
}

namespace {
// tmp goes to the edge tests. x holds a position that must survive into a later element of the
// same row: the start of the pause after the sentence, or the point reached past an l. d is the
// duration being worked out.
struct VowTransLocals {
    KeptPtr tmp, x;
    KeptShort d;
};
// The statements are kept: the rows for each backness are built with them.
auto vowTransDur(RuleGlobals &g, VowTransLocals &f) {
    // References to kept locals, because the rows built here stay bound to these same objects in
    // later calls; a local of this function would be gone by then.
    KeptPtr &tmp = f.tmp, &x = f.x;
    KeptShort &d = f.d;
    Sides s{g, d.v(), tmp.v()};
    // These small helpers build a fresh element at each use, since a row needs its own copy of a
    // test.
    auto R_manner = [&](int m) { return s.R_has(kManner, m); };
    auto R_stop_nas_fric = [&] {
        return alt(R_manner(man::stop), R_manner(man::nas), R_manner(man::fric));
    };
    // x and X are much shorter before stops and nasals than other central vowels, so their rows
    // stand early in the central table. x before m in one syllable gets 18 there; further down the
    // m row would give 50.
    auto t23_24 = [&] { return alt(s.L(T::phone_x), s.L(T::phone_X)); };
    // Contexts that hold for any vowel come first, then one table for each backness of L. Within a
    // table specific rows precede general ones and a bare v(30) closes it. For u before k in one
    // syllable the velar row gives 40; with a syllable boundary between them that row fails and
    // the stop row gives 20. For E before l the lax row gives 45 across a syllable, while e and l
    // in one syllable give 80. The sentence-end row also moves next_seg_end to the pause it found.
    return std::make_tuple(
        action(put_i(d, 30)),
        test(s.R(T::phone_h), alt(seq(s.L_has(kBack, bk::front), s.v(25)), s.v(50))),
        test(R_manner(man::stop), s.R_has(kAfter, af::glot), s.v(50)),
        test(s.R(T::phone_s_T12), s.v(25)),
        // The sentence's end: the transition runs up to the pause after it.
        test(no_token_between(kPhone, &g.seg_end, &g.sentence_end),
             start_at_or_after(&g.sentence_end, kPhone, x),
             right_is(x, T::phone_u_hash),
             no_token_between(kPhone, &g.seg_end, x),
             put(&g.next_seg_end, x),
             s.v(60)),
        test(s.R(Q::phone_w), s.R_has(kClass, cls::glide), s.v(80)),
        test(s.L_has(kBack, bk::back),
             alt(seq(s.same_syllable(), s.R_has(kPlace, place::vel), s.v(40)),
                 seq(s.R(T::phone_S), no(s.L_has(kPlace, place::low)), s.v(30)),
                 seq(s.L(T::phone_o_T15), s.same_syllable(), s.R(T::phone_r), s.v(50)),
                 s.R(T::phone_r, 40),
                 seq(L_lax(s), s.between(kSyll), s.R(T::phone_l), s.v(45)),
                 seq(s.same_syllable(), s.R(T::phone_l), s.v(50)),
                 seq(alt(s.R(T::phone_l), s.R(T::phone_w)), s.v(30)),
                 seq(s.same_syllable(), s.R(T::phone_y), s.v(75)),
                 seq(s.between(kWord), s.R_son_not_vowel(), s.v(65)),
                 s.R(T::phone_m_T17, 50),
                 seq(s.L(T::phone_u), s.R_alveolar(), s.v(50)),
                 seq(s.R_alveolar(), s.v(40)),
                 seq(s.R_has(kClass, cls::vow), s.v(65)),
                 seq(s.R(T::phone_p), L_lax(s), s.v(30)),
                 seq(s.L(T::phone_o_T15), s.R(T::phone_b), s.v(28)),
                 seq(R_manner(man::stop), s.v(20)),
                 s.v(30))),
        test(s.L_has(kBack, bk::front),
             alt(s.R(T::phone_G, 35),
                 seq(R_manner(man::nas), s.v(20)),
                 seq(s.R(T::phone_S), s.L(T::phone_i), s.v(25)),
                 s.R(T::phone_S, 15),
                 seq(s.R(T::phone_k), s.same_syllable(), s.L(T::phone_A), s.v(40)),
                 seq(alt(R_manner(man::stop), R_manner(man::fric)), s.v(25)),
                 seq(s.R(T::phone_t_T11), L_lax(s), s.v(45)),
                 seq(s.R_alveolar(), s.v(40)),
                 seq(s.between(kWord), s.R(T::phone_r), L_tense(s), s.v(45)),
                 s.R(T::phone_r, 65),
                 seq(s.R(T::phone_w), L_tense(s), s.v(30)),
                 s.R(T::phone_w, 85),
                 seq(s.R(T::phone_l),
                     alt(seq(s.L(T::phone_A), s.v(55)),
                         seq(L_lax(s), s.between(kSyll), s.v(45)),
                         seq(s.L(T::phone_e_T22), s.same_syllable(), s.v(80)),
                         seq(s.same_syllable(), s.v(60)),
                         s.v(50))),
                 seq(s.between(kWord), s.R_son_not_vowel(), s.v(65)),
                 seq(s.R_has(kClass, cls::vow), s.R_has(kStress, 0), s.v(30)),
                 seq(s.R_has(kClass, cls::vow), s.v(65)),
                 s.v(30))),
        test(s.L_has(kBack, bk::cent),
             alt(seq(s.L(T::phone_x),
                     s.R(T::phone_l),
                     scan_position(x),
                     edge_right(x, tmp, kSyll),
                     s.v(75)),
                 seq(t23_24(),
                     s.between(kSyll),
                     alt(R_manner(man::stop), R_manner(man::nas)),
                     s.v(15)),
                 seq(t23_24(), s.same_syllable(), R_stop_nas_fric(), s.v(18)),
                 seq(s.R(T::phone_t_T11), L_lax(s), s.v(45)),
                 s.R(T::phone_m_T17, 50),
                 seq(s.L(T::phone_a), s.R_alveolar(), s.v(50)),
                 seq(s.R_alveolar(), s.v(40)),
                 seq(s.L(T::phone_a), s.same_syllable(), s.R(T::phone_w), s.v(50)),
                 s.R(T::phone_w, 30),
                 s.R(T::phone_r, 30),
                 seq(L_lax(s), s.between(kSyll), s.R(T::phone_l), s.v(45)),
                 seq(s.R(T::phone_l), s.L(T::phone_R), s.v(80)),
                 s.R(T::phone_l, 30),
                 seq(s.between(kWord), s.R_son_not_vowel(), s.v(65)),
                 seq(s.same_syllable(), s.R(T::phone_y), s.v(75)),
                 seq(s.R_has(kClass, cls::vow), s.v(65)),
                 s.R(T::phone_p, 30),
                 seq(R_manner(man::stop), s.v(20)),
                 s.v(30))),
        action(succeed()));
}
}  // namespace

// d_arg receives the duration, and its incoming value has no influence because the first row sets
// 30. The sentence-end row can also change g.next_seg_end, so a caller should read that global
// after this call, not before.
int get_eng_vow_trans_dur(Rulix_This_Struct *self, VarStruct *d_arg) {
    Proc p(self, {});
    return run_shared<VowTransLocals>(
        p,
        [&](VowTransLocals &f) {
            // The kept locals are shared by successive calls, so each call enters them with its
            // own Proc before the rows run.
            f.tmp.enter(p), f.x.enter(p);
            // The duration starts as the argument's and is written back on
            // success, as an InOutShort is.
            f.d.enter(p, d_arg);
            // Ties the kept duration to this call's argument. The rows write to f.d and never
            // touch d_arg themselves, so without this the caller would not see the result.
            p.give_back(f.d.v(), d_arg);
        },
        [](Rulix_This_Struct *proto, VowTransLocals &f) {
            // Builds from proto and f alone, for the same reason as in eng_trans_features().
            return vowTransDur(*ruleGlobals(proto), f);
        });
}

// Durations after a nasal. Most depend on R's manner, then m and n get rows of their own, and a
// nasal that matches nothing keeps the 30 set at the start.
int get_eng_nas_trans_dur(Rulix_This_Struct *self, VarStruct *d_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr tmp(p);
    // A local made anew for each call, unlike the kept one of the vowel and stop procedures, since
    // these rows are built inside the call.
    InOutShort d(p, d_arg);
    Sides s{g, d.v(), tmp.v()};
    // The velar-to-alveolar row has to stand before the stop row: "G t" gets 30, where the stop
    // row would give 4. Before a fricative the same care is taken inside one row, with 30 for "m
    // s" and 4 for "n f". In the n table the dialect row gives 25 before a vowel when the current
    // dialect is dialect_alt; otherwise n before a vowel such as A falls through to 30.
    return p.run(
        action(put_i(d, 30)),
        test(s.R(T::phone_u_hash),
             alt(seq(s.L(T::phone_n), s.v(80)), seq(s.L(T::phone_m_T28), s.v(50)), s.v(30))),
        test(s.R_has(kPlace, place::alv), s.L_has(kPlace, place::vel), s.v(30)),
        test(s.R_has(kManner, man::stop), s.v(4)),
        test(s.R_has(kManner, man::fric),
             alt(seq(s.L_has(kPlace, place::lab), s.R_has(kPlace, place::alv), s.v(30)), s.v(4))),
        test(s.R_has(kManner, man::nas), s.v(1)),
        test(s.L(T::phone_m_T28), alt(s.R(T::phone_w, 1), s.v(30))),
        test(s.L(T::phone_n),
             alt(seq(s.same_syllable(), alt(s.R(Q::phone_c), s.R(Q::phone_k)), s.v(50)),
                 s.R(T::phone_u, 25),
                 seq(s.same_syllable(), s.R(T::phone_U), s.v(40)),
                 seq(equal(&g.current_dialect, &g.dialect_alt), s.R_has(kClass, cls::vow), s.v(25)),
                 s.R(T::phone_y, 15),
                 s.v(30))),
        action(succeed()));
}

// Durations after a fricative. Many rows give 1 ms, so the exceptions must be tried before the
// general row that would swallow them.
int get_eng_fric_trans_dur(Rulix_This_Struct *self, VarStruct *d_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // w serves the test for a word edge at the right of next_seg_end, separate from tmp, which
    // serves the edges at the transition and at L.
    Ptr tmp(p), w(p);
    InOutShort d(p, d_arg);
    Sides s{g, d.v(), tmp.v()};
    // Hold the places of L and R so that they can be compared. The comparison sits in a when()
    // lambda because the values exist only once the two read_field() steps of that row have run.
    Short lp(p), rp(p);
    // Equal places give 1, as in "f v". Next, a stop or fricative in the same syllable gives 1 as
    // well, so the 35 for f before T is reached only across a syllable boundary. "f s" across a
    // boundary passes both and gets the general 20 for a fricative. Before r, a palatal L gets 30
    // unless an alveolar stop precedes it; "s r" gets 1.
    return p.run(action(put_i(d, 30)),
                 test(s.R(T::phone_r),
                      alt(seq(s.L_has(kPlace, place::pal),
                              no(seq(s.at_Lp(),
                                     field_is(kPhone, kManner, man::stop),
                                     field_is(kPhone, kPlace, place::alv))),
                              s.v(30)),
                          seq(s.L_has(kPlace, place::intd), s.v(30)),
                          s.v(1))),
                 test(s.L(T::phone_s_T12),
                      alt(s.R(T::phone_u_hash, 40),
                          seq(s.R_has(kManner, man::fric), s.v(1)),
                          seq(s.R_has(kManner, man::stop), s.v(1)),
                          s.v(20))),
                 test(s.R_has(kManner, man::nas), s.v(25)),
                 test(s.R_has(kManner, man::stop), s.v(1)),
                 test(s.at_L(),
                      read_field(kPhone, kPlace, lp),
                      s.at_R(),
                      read_field(kPhone, kPlace, rp),
                      when([&] { return lp.value() == rp.value(); }),
                      s.v(1)),
                 test(s.same_syllable(),
                      alt(s.R_has(kManner, man::stop), s.R_has(kManner, man::fric)),
                      s.v(1)),
                 test(s.L(T::phone_f), s.R(T::phone_T), s.v(35)),
                 test(s.R_has(kManner, man::fric), s.v(20)),
                 test(s.L(T::phone_S), s.v(30)),
                 test(s.L(T::phone_s_T6),
                      alt(seq(s.R(T::phone_w), no(edge_right(&g.next_seg_end, w, kWord)), s.v(20)),
                          s.R(T::phone_i, 60),
                          s.v(30))),
                 test(s.L(T::phone_T), alt(s.R(T::phone_U, 55), s.R(T::phone_I, 20), s.v(30))),
                 test(s.R_has(kClass, cls::vow), s.v(40)),
                 test(s.L(T::phone_z),
                      alt(seq(no(s.between(kWord)), s.R(T::phone_w), s.v(20)),
                          s.R(T::phone_u_hash, 40),
                          s.v(30))),
                 action(succeed()));
}

namespace {
// A smaller set than the vowels need: no row here has to carry a position from one element to
// another.
struct StopTransLocals {
    KeptPtr tmp;
    KeptShort d;
};
// The statements are kept: the voiceless stop's rows are built with them.
auto stopTransDur(RuleGlobals &g, StopTransLocals &f) {
    // Bound to the kept locals for the same reason as in vowTransDur().
    KeptPtr &tmp = f.tmp;
    KeptShort &d = f.d;
    Sides s{g, d.v(), tmp.v()};
    // Reads the mark that eng_trans_features() leaves on L, so that procedure must have run for
    // this same transition. With a stale or absent mark a k before a vowel would get the wrong one
    // of 70 and 30.
    auto asp = [&] { return s.L_has(kTrans, tr::asp); };
    // The stress is read from the stop's own field, not from the vowel after it.
    auto L_stress = [&](int v) { return s.L_has(kStress, v); };
    // Before a stop, nasal or fricative the length is 1, or 10 for k before a nasal. A stop
    // without voicing then always finishes in its own row, which closes with v(30): aspirated k
    // gives 70 before a vowel when stressed 1, 40 when unstressed at the start of a word, and 30
    // when not aspirated. For the rest, the front-vowel row comes before the one for stressed
    // vowels, so "d E1" gets 30 and not 50. The stressed-vowel row leaves out labials, so "b A1"
    // goes on to 25.
    return std::make_tuple(
        action(put_i(d, 30)),
        test(alt(s.R_has(kManner, man::stop),
                 s.R_has(kManner, man::nas),
                 s.R_has(kManner, man::fric)),
             alt(seq(s.L(T::phone_k), s.R_has(kManner, man::nas), s.v(10)), s.v(1))),
        // A voiceless stop: its release by the stop and its aspiration.
        test(s.at_L(),
             no(field_is(kPhone, kVoicing, kVoic)),
             alt(s.R(T::phone_n, 20),
                 seq(s.L(T::phone_k),
                     alt(seq(asp(),
                             alt(s.R(T::phone_u_hash, 80),
                                 seq(L_stress(0),
                                     alt(seq(no(s.L_begins(kWord)),
                                             s.at_Lp(),
                                             field_is(kPhone, kStress, 1),
                                             s.v(25)),
                                         s.v(40))),
                                 seq(s.between(kSyll), s.R(T::phone_r), s.v(50)),
                                 seq(s.between(kSyll), s.R(T::phone_y), s.v(30)),
                                 seq(L_stress(2), s.v(50)),
                                 s.v(70))),
                         s.v(30))),
                 seq(s.L(T::phone_t_T5),
                     alt(seq(s.R(T::phone_w),
                             alt(seq(in_stream(&g.seg_end, kSyll), s.v(10)), s.v(50))),
                         seq(asp(),
                             alt(s.R(T::phone_u_hash, 80), seq(L_stress(0), s.v(30)), s.v(70))),
                         seq(s.between(kWord), s.R_has(kClass, cls::vow), s.v(20)),
                         s.v(30))),
                 seq(s.L(T::phone_p),
                     alt(seq(asp(),
                             alt(s.R(T::phone_u_hash, 40),
                                 seq(s.L_begins(kWord), L_stress(0), s.v(40)),
                                 seq(L_stress(0), s.v(20)),
                                 s.v(50))),
                         seq(s.R(Q::phone_R), s.R_has(kStress, 0), s.v(40)),
                         s.v(30))),
                 s.v(30))),
        test(s.R_has(kBack, bk::front),
             alt(s.L_has(kPlace, place::alv), s.L_has(kPlace, place::vel)),
             s.L_has(kVoicing, kVoic),
             s.v(30)),
        test(s.L(T::phone_g),
             alt(seq(s.same_syllable(), alt(s.R(Q::phone_r_Q1), s.R(Q::phone_l_Q6)), s.v(10)),
                 seq(alt(s.R(T::phone_a), s.R(T::phone_e_T36), s.R(T::phone_E), s.R(T::phone_u)),
                     s.v(15)),
                 s.R(T::phone_I, 20),
                 s.R(T::phone_u_hash, 75),
                 s.v(30))),
        test(s.L(T::phone_d), s.R(T::phone_E), s.v(35)),
        test(s.at_L(),
             no(field_is(kPhone, kPlace, place::lab)),
             no(lit(Q::phone_F)),
             s.at_R(),
             field_is(kPhone, kClass, cls::vow),
             no(field_is(kPhone, kStress, 0)),
             s.v(50)),
        test(s.L(T::phone_b), s.v(25)),
        test(s.L(T::phone_d), s.R(T::phone_u_hash), alt(seq(s.Lp(T::phone_l), s.v(40)), s.v(130))),
        test(s.L(T::phone_t_T11), s.R(T::phone_u_hash), s.v(130)),
        action(succeed()));
}
}  // namespace

// Works like get_eng_vow_trans_dur(): shared rows, locals entered for each call, and the result
// handed back through d_arg. It leaves next_seg_end alone.
int get_eng_stop_trans_dur(Rulix_This_Struct *self, VarStruct *d_arg) {
    Proc p(self, {});
    return run_shared<StopTransLocals>(
        p,
        [&](StopTransLocals &f) {
            // Entered before d and before the rows, which pass it to the edge tests.
            f.tmp.enter(p);
            // The duration starts as the argument's and is written back on
            // success, as an InOutShort is.
            f.d.enter(p, d_arg);
            p.give_back(f.d.v(), d_arg);
        },
        [](Rulix_This_Struct *proto, StopTransLocals &f) {
            return stopTransDur(*ruleGlobals(proto), f);
        });
}

// Durations after r, l, w and y. Each of the four has a table that closes with a bare v(), so the
// final succeed() with its 30 ms is left for other sonorants.
int get_eng_son_trans_dur(Rulix_This_Struct *self, VarStruct *d_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr tmp(p), w(p);
    InOutShort d(p, d_arg);
    Sides s{g, d.v(), tmp.v()};
    // The consonant manners that the r and l tables treat alike.
    auto R_manner3 = [&] {
        return alt(
            s.R_has(kManner, man::nas), s.R_has(kManner, man::stop), s.R_has(kManner, man::fric));
    };
    return p.run(
        action(put_i(d, 30)),
        test(s.L(T::phone_r), made([&] {
                 // Single phones come before classes. t in the same syllable gets 50 and n gets
                 // 15, while the place row below would give either of them 25; t across a syllable
                 // boundary does fall to that 25.
                 return alt(
                     s.R(T::phone_u_hash, 45),
                     s.R(T::phone_m_T17, 40),
                     seq(s.same_syllable(), s.R(T::phone_t_T5), s.v(50)),
                     s.R(T::phone_n, 15),
                     seq(alt(s.R_has(kPlace, place::alv), s.R_has(kPlace, place::pal)), s.v(25)),
                     seq(R_manner3(), s.v(25)),
                     seq(alt(s.R(T::phone_i), s.R(T::phone_I)), s.v(65)),
                     seq(s.R_has(kSonority, kSon),
                         no(s.R(Q::phone_u)),
                         no(s.R(Q::phone_c)),
                         s.v(45)),
                     s.v(30));
             })),
        test(
            s.L(T::phone_l), made([&] {
                // An l that opens its word finishes in the second alternative: 50 before i, 40
                // before other front phones, 30 otherwise. The rows after it therefore describe an
                // l inside or at the end of a word.
                return alt(
                    seq(R_manner3(), s.v(25)),
                    seq(s.L_begins(kWord),
                        alt(s.R(T::phone_i, 50), seq(s.R_has(kBack, bk::front), s.v(40)), s.v(30))),
                    s.R(T::phone_y, 55),
                    seq(alt(s.R(T::phone_E),
                            s.R(T::phone_o_T38),
                            s.R(T::phone_u),
                            s.R(T::phone_w),
                            s.R(T::phone_U)),
                        s.v(20)),
                    seq(alt(s.R(T::phone_o_T15), s.R(T::phone_a)), s.v(35)),
                    seq(s.R_has(kSonority, kSon),
                        no(s.R(Q::phone_r_Q1)),
                        no(s.R(Q::phone_l_Q6)),
                        s.v(65)),
                    seq(s.R_has(kPlace, place::vel), s.v(60)),
                    s.v(30));
            })),
        test(s.L(T::phone_w), made([&] {
                 // One scan to R serves the three field tests of the consonant row: a consonant
                 // that is neither alveolar nor palatal gives 15. What remains gets 40, not the 30
                 // that closes the other tables.
                 return alt(seq(s.same_syllable(), s.R(T::phone_n), s.v(20)),
                            s.R(T::phone_I, 60),
                            seq(s.same_syllable(), s.R(T::phone_r), s.v(30)),
                            seq(s.Lp(Q::phone_k),
                                scan_position(w),
                                no(edge_right(w, tmp, kSyll)),
                                s.same_syllable(),
                                s.R(T::phone_l),
                                s.v(50)),
                            seq(s.at_R(),
                                field_is(kPhone, kClass, cls::con),
                                no(field_is(kPhone, kPlace, place::alv)),
                                no(field_is(kPhone, kPlace, place::pal)),
                                s.v(15)),
                            s.v(40));
             })),
        test(s.L(T::phone_y), made([&] {
                 // The same-syllable row must precede the plain l and r rows: l gives 50 within
                 // the syllable and 20 across a boundary, r gives 50 and 35.
                 return alt(seq(alt(s.R_has(kBack, bk::front), s.R(Q::phone_y_Q4)), s.v(50)),
                            seq(s.same_syllable(), alt(s.R(T::phone_l), s.R(T::phone_r)), s.v(50)),
                            s.R(T::phone_l, 20),
                            s.R(T::phone_r, 35),
                            seq(s.R_has(kSonority, kSon), s.v(50)),
                            seq(s.R_has(kClass, cls::con), s.v(15)),
                            s.v(30));
             })),
        action(succeed()));
}

// The entry point. The caller sets seg_start, seg_end, next_seg_end and sentence_end first. d is
// used directly as the slot, so the 30 written at the start is already the caller's value when a
// class procedure is called, and it stays if none applies.
int get_eng_trans_dur(Rulix_This_Struct *self, VarStruct *d) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr tmp(p);
    Sides s{g, d, tmp.v()};
    // Marking comes first because the stop rows depend on it. An h carried by R outranks L's
    // class. Vowels and nasals are tried before the sonority test, which would otherwise catch
    // those that are sonorant and send them to the r, l, w and y tables. An L that fits no branch,
    // such as C, keeps 30.
    return p.run(
        action(call_ignoring(eng_trans_features), put_i(d, 30)),
        test(alt(
            seq(s.R_has(kAfter, af::h), call_ignoring(get_h_dur, &g.seg_end, &g.next_seg_end, d)),
            seq(s.L_has(kClass, cls::vow), call_ignoring(get_eng_vow_trans_dur, d)),
            seq(s.L_has(kManner, man::nas), call_ignoring(get_eng_nas_trans_dur, d)),
            seq(s.L_has(kManner, man::fric), call_ignoring(get_eng_fric_trans_dur, d)),
            seq(s.L_has(kManner, man::stop), call_ignoring(get_eng_stop_trans_dur, d)),
            seq(s.L_has(kSonority, kSon), call_ignoring(get_eng_son_trans_dur, d)),
            seq(s.L(T::phone_h), put_i(d, 1)),
            seq(s.L(T::phone_u_hash), call_ignoring(get_pause_trans_dur, d)))),
        action(succeed()));
}
