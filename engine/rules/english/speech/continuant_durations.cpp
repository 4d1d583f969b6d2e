// English fricative, nasal, liquid and glide durations: each consonant's
// first-match list over its neighbours sets seg_duration; only T has a
// release. Values in ms; the contexts are the edurs and eq literals of
// english.lit.
#include <rules_english/speech.h>

#include "consonant_context.h"

using namespace engcons;

namespace {

namespace L = english::L::edurs;
namespace Q = english::L::eq;

// Names the morph stream for the left_edge test in the y rule, the one edge test here that is not
// about a syllable, word or phrase.
constexpr int kMorph = stm::morph;
namespace bk = val::phone_backness;

// at_p has to come first: it puts the scan on P, the phone to the left, and obstruent then tests
// whatever the scan is on. The n_ helpers do the same with N, the phone to the right.
auto p_obstruent(RuleGlobals &g) {
    return seq(at_p(g), obstruent());
}
auto n_obstruent(RuleGlobals &g) {
    return seq(at_n(g), obstruent());
}
auto n_voiceless_stop(RuleGlobals &g) {
    return seq(at_n(g), voiceless_stop());
}
auto n_stop_or_fric(RuleGlobals &g) {
    return seq(at_n(g), stop_or_fric());
}
auto p_stop_or_fric(RuleGlobals &g) {
    return seq(at_p(g), stop_or_fric());
}
// N is a voiced stop or fricative; the scan passes it.
auto n_voiced_stop_or_fric(RuleGlobals &g) {
    // Callers build on where this leaves the scan. The n rule follows it with a lit for
    // phone_t_C1, which therefore tests the phone beyond N, and the m rule follows it with a test
    // for a syllable edge just after N.
    return seq(at_n(g), stop_or_fric(), with(kVoicing, kVoic));
}
// Takes the stress value to exclude, not the one to require. With s = 1, as the n rule calls it, a
// following vowel of stress 0 or 2 matches and one of stress 1 does not.
auto n_vowel_stress_not(RuleGlobals &g, int s) {
    return seq(at_n(g), field_is(kPhone, kClass, cls::vow), without(kStress, s));
}

}  // namespace

// The weak syllable alternative ends in an unconditional 100, so nothing below it applies to a
// weak syllable: a weak f before phone_t_C1 gets 70 or 100, never 150. A new weak case belongs
// inside that branch or ahead of it.
int eng_ph_f_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p);
    // phone_s_C2 is tested before syllable strength, so f after it takes 60 either way. In a
    // strong syllable, f inside a word before a stop takes 70, but if phone_t_C1 follows that stop
    // the later alternatives decide, giving 80 after a fricative.
    return p.run(test(alt(seq(p_is(g, L::phone_s_C2), dur(g, 60)),
                          seq(weak_syll(g), alt(seq(p_obstruent(g), dur(g, 70)), dur(g, 100))),
                          seq(no(right_edge(g, e, kWord)),
                              n_stop_or_fric(g),
                              no(nn_is(g, L::phone_t_C1)),
                              dur(g, 70)),
                          seq(p_manner(g, man::fric), dur(g, 80)),
                          seq(n_is(g, L::phone_t_C1), dur(g, 150)),
                          dur(g, 110))),
                 succeed());
}

// The value before phone_t_C1 depends on syllable strength, so that test appears twice: 100 inside
// the weak branch, 150 outside it. The weak branch always settles on a value and never reaches the
// second test.
int eng_ph_v_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p);
    // In a strong syllable what precedes v outranks what follows: between two obstruents it takes
    // 70 after a voiceless stop and 50 after any other obstruent, and the 60 for a following
    // obstruent is not reached.
    return p.run(
        test(alt(seq(weak_syll(g),
                     alt(seq(n_is(g, L::phone_t_C1), dur(g, 100)),
                         seq(right_edge(g, e, kWord), n_is(g, L::phone_D_C19), dur(g, 30)),
                         dur(g, 50))),
                 seq(n_is(g, L::phone_t_C1), dur(g, 150)),
                 seq(p_obstruent(g), alt(seq(at_p(g), voiceless_stop(), dur(g, 70)), dur(g, 50))),
                 seq(n_obstruent(g), dur(g, 60)),
                 seq(ends_word(g), dur(g, 60)),
                 dur(g, 80))),
        succeed());
}

// Two independent tests run in turn, the first setting the duration and the second the release.
// Both ask about reduced_word, so a reduced word gives 70 with release 10, while elsewhere the
// release is 20 whichever duration was chosen.
int eng_ph_T_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p);
    // The left neighbour is tried before the right one. After a nasal and before phone_s_C2 in the
    // same word, T takes 35; with a word edge between T and phone_s_C2 the inner default gives 70.
    // The 150 before phone_t_C1 needs stress 1 and neither earlier context.
    return p.run(
        test(alt(seq(reduced_word(g), dur(g, 70)),
                 seq(alt(p_stop_or_fric(g), p_manner(g, man::nas)),
                     alt(seq(no(right_edge(g, e, kWord)), n_is(g, L::phone_s_C2), dur(g, 35)),
                         dur(g, 70))),
                 seq(n_stop_or_fric(g), dur(g, 70)),
                 seq(own_stress(g, 1), n_is(g, L::phone_t_C1), dur(g, 150)),
                 dur(g, 90))),
        // The interdental's release, whatever the closure.
        test(alt(seq(reduced_word(g), rel(g, 10)), rel(g, 20))),
        succeed());
}

// The 15 ms case is tested first and so holds in weak and strong syllables alike, even where D
// ends its word or stands before phone_t_C1.
int eng_ph_D_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p);
    // Filled by read_field and compared straight afterwards in the same sequence; no other
    // alternative reads it.
    Short level(p);
    // In the weak branch e must be set by left_edge before scan_left_from uses it: the scan starts
    // at the word's left edge and reads the stress level of the word before. A level of -1 there
    // gives 35 after a consonant; a level of 0 fails the test, leaving 25 at a word end or 50.
    return p.run(test(alt(seq(alt(p_is(g, L::phone_t_C1), first_of_sentence(g)), dur(g, 15)),
                          seq(weak_syll(g),
                              alt(seq(left_edge(g, e, kWord),
                                      p_has(g, kClass, cls::con),
                                      scan_left_from(e, kWord),
                                      read_field(kWord, fld::word::stress_level, level),
                                      is_lt(level, 0),
                                      dur(g, 35)),
                                  seq(ends_word(g), dur(g, 25)),
                                  dur(g, 50))),
                          seq(n_is(g, L::phone_t_C1), dur(g, 120)),
                          seq(ends_word(g), dur(g, 70)),
                          dur(g, 60))),
                 succeed());
}

namespace {
// The third alternative takes every s whose word stress level is 0 or whose syllable stress is not
// 1. All alternatives after it can therefore count on stress 1 and a nonzero word level, and need
// not test for them.
auto engPhSDurStatements(RuleGlobals &g, KeptLocals<3> &f) {
    // The pointers are scratch space shared by the alternatives. Each is set within the sequence
    // that needs it, as w is by scan_position before edge_left reads it, so no alternative may
    // rely on a value left by an earlier one.
    KeptPtr &e = f.ptr[0], &e2 = f.ptr[1], &w = f.ptr[2];
    // In the phone_d case the scan has already passed P, so w marks the point to its left. If no
    // word edge lies there and the next phone leftward is phone_s_C2, s takes 55, otherwise 80.
    // Before a voiceless stop, phone_t_C1 beyond the stop is tried first, so 120 wins over the 90
    // for a syllable start or word end.
    return std::make_tuple(
        test(alt(
            seq(n_is(g, L::phone_t_C1), alt(seq(p_obstruent(g), dur(g, 140)), dur(g, 180))),
            seq(reduced_word(g), alt(seq(n_is(g, L::phone_s_C2), dur(g, 60)), dur(g, 80))),
            seq(alt(is_eq(&g.word_stress_level, 0), is_ne(&g.syll_stress, 1)),
                alt(seq(n_voiceless_stop(g), dur(g, 80)),
                    seq(p_obstruent(g), dur(g, 80)),
                    dur(g, 100))),
            seq(n_manner(g, man::fric), alt(seq(n_is(g, L::phone_s_C2), dur(g, 85)), dur(g, 90))),
            seq(p_obstruent(g),
                alt(seq(no(left_edge(g, e, kWord)),
                        p_is(g, L::phone_d),
                        alt(seq(scan_position(w),
                                no(edge_left(w, e2, kWord)),
                                lit(L::phone_s_C2),
                                dur(g, 55)),
                            dur(g, 80))),
                    seq(left_edge(g, e, kWord), p_is(g, L::phone_T), dur(g, 120)),
                    seq(left_edge(g, e, kSyll),
                        no(right_edge(g, e2, kWord)),
                        n_has(g, kSonority, kSon),
                        dur(g, 100)),
                    dur(g, 80))),
            seq(n_voiceless_stop(g),
                alt(seq(nn_is(g, L::phone_t_C1), dur(g, 120)),
                    seq(alt(in_stream(&g.seg_start, kSyll), ends_word(g)), dur(g, 90)),
                    seq(at_nn(g),
                        alt(lit(L::phone_s_C2), lit(L::phone_d)),
                        edge_here(w, e, kWord),
                        dur(g, 80)),
                    dur(g, 60))),
            seq(ends_word(g), dur(g, 90)),
            seq(begins_word(g), dur(g, 110)),
            seq(no(right_edge(g, e, kSyll)), n_is(g, L::phone_l_C16), dur(g, 100)),
            seq(no(left_edge(g, e, kWord)),
                p_has(g, kClass, cls::vow),
                at_n(g),
                field_is(kPhone, kClass, cls::vow),
                with(kStress, 2),
                dur(g, 100)),
            dur(g, 140))),
        succeed());
}
}  // namespace

int eng_ph_s_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    // The count 3 must agree with KeptLocals<3> in the statement builder, which indexes ptr[0] to
    // ptr[2]. The lambda captures nothing and takes its globals from proto, so the statements
    // depend only on what run_shared hands over.
    return run_shared<3>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<3> &f) {
        return engPhSDurStatements(G(proto), f);
    });
}

// Position in the word is settled before stress and manner: a z that begins a word takes 130 and
// one that ends it 85, 70 or 50, so the alternatives below those two concern z inside a word.
int eng_ph_z_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p);
    // Used only where z ends its word after a consonant that is not a nasal. After a vowel or
    // glide the rule asks for a following vowel alone, so a glide is not enough there.
    auto n_vowel_or_glide = [&] { return alt(n_has(g, kClass, cls::vow), n_manner(g, man::glid)); };
    // At a word end, z between two vowels takes 85, between a stop and a vowel 70, and after a
    // nasal 50 whatever follows, because the 70 case excludes nasals.
    return p.run(
        test(alt(seq(n_is(g, L::phone_t_C1),
                     alt(seq(alt(p_is(g, L::phone_r_C4), p_is(g, L::phone_l_C20)), dur(g, 150)),
                         dur(g, 110))),
                 seq(reduced_word(g), dur(g, 45)),
                 seq(begins_word(g), dur(g, 130)),
                 seq(ends_word(g),
                     alt(seq(alt(p_has(g, kClass, cls::vow), p_manner(g, man::glid)),
                             n_has(g, kClass, cls::vow),
                             dur(g, 85)),
                         seq(at_p(g),
                             field_is(kPhone, kClass, cls::con),
                             without(kManner, man::nas),
                             n_vowel_or_glide(),
                             dur(g, 70)),
                         dur(g, 50))),
                 seq(n_has(g, kStress, 0), dur(g, 75)),
                 seq(no(left_edge(g, e, kSyll)), p_is(g, L::phone_t_C13), dur(g, 80)),
                 seq(n_manner(g, man::stop), dur(g, 80)),
                 seq(p_manner(g, man::nas), n_is(g, L::phone_l_C5), dur(g, 60)),
                 dur(g, 100))),
        succeed());
}

// The order of the two tests matters: the second scales the value that the first has just stored
// in seg_duration. After a fricative, a chosen 150 becomes 150 * 66 / 100 = 99 and a chosen 100
// becomes 66.
int eng_ph_S_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // Two pointers let one sequence look at both sides: in the phone_d branch e serves the left
    // syllable edge while e2 serves the right one.
    Ptr e(p), e2(p);
    // The phone_d branch has its own default of 80, so S after phone_d in the same syllable never
    // reaches the general cases. Before phone_t_C1 it takes 130 there, against 150 or 180
    // elsewhere.
    return p.run(
        test(alt(seq(no(left_edge(g, e, kSyll)),
                     p_is(g, L::phone_d),
                     alt(seq(reduced_word(g), dur(g, 30)),
                         seq(n_is(g, L::phone_r_C21), dur(g, 110)),
                         seq(n_is(g, L::phone_t_C1), dur(g, 130)),
                         seq(no(right_edge(g, e2, kSyll)), n_manner(g, man::stop), dur(g, 60)),
                         dur(g, 80))),
                 seq(n_is(g, L::phone_t_C1),
                     alt(seq(is_eq(&g.syll_stress, 0), dur(g, 150)), dur(g, 180))),
                 seq(reduced_word(g), dur(g, 80)),
                 seq(is_eq(&g.syll_stress, 0), dur(g, 100)),
                 seq(alt(right_edge(g, e, kWord), n_obstruent(g)), dur(g, 100)),
                 seq(p_manner(g, man::nas), dur(g, 100)),
                 seq(p_manner(g, man::stop), dur(g, 120)),
                 seq(right_edge(g, e, kSyll),
                     no(right_edge(g, e2, kWord)),
                     n_is(g, L::phone_r_C4),
                     dur(g, 130)),
                 dur(g, 150))),
        // After a fricative the palatal shares its noise with it.
        test(p_manner(g, man::fric), scale(&g.seg_duration, 66, 100)),
        succeed());
}

// The right neighbour wins over the left: between phone_t_C13 and phone_t_C1, Z takes 100, not 50.
// Stress and word position play no part.
int eng_ph_Z_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(test(alt(seq(n_is(g, L::phone_t_C1), dur(g, 100)),
                          seq(p_is(g, L::phone_t_C13), dur(g, 50)),
                          dur(g, 80))),
                 succeed());
}

// The word-initial alternative precedes the weak one, so m at the start of a weak syllable's word
// takes 45 or 80 and never the weak values of 70, 50 and 40.
int eng_ph_m_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p), e2(p), w(p);
    // In a weak syllable the many step lets up to eight consonants stand between m and phone_t_C1,
    // none included, and still gives 70. Further down, a labial N in the same word has already
    // given 50, so the voiced stop or fricative case sees a labial only across a word edge.
    return p.run(
        test(alt(
            seq(n_is(g, L::phone_t_C1), dur(g, 100)),
            seq(begins_word(g),
                alt(seq(p_has(g, kClass, cls::vow), own_stress(g, 1), dur(g, 80)), dur(g, 45))),
            seq(weak_syll(g),
                alt(seq(alt(ends_word(g),
                            seq(at_n(g), many(0, 8, with(kClass, cls::con)), lit(L::phone_t_C1))),
                        dur(g, 70)),
                    seq(p_has(g, kStress, 1), dur(g, 50)),
                    dur(g, 40))),
            seq(no(right_edge(g, e, kWord)), n_has(g, kPlace, place::lab), dur(g, 50)),
            seq(n_voiced_stop_or_fric(g),
                edge_here(w, e, kSyll),
                alt(seq(sync_at_or_right(&g.seg_end, kSyll, e2),
                        right_is(e2, L::phone_t_C1),
                        dur(g, 80)),
                    seq(is_eq(&g.syll_stress, 2), dur(g, 40)),
                    dur(g, 60))),
            seq(p_obstruent(g), alt(seq(p_manner(g, man::nas), dur(g, 45)), dur(g, 60))),
            seq(in_stream(&g.seg_end, kSyll), no(right_edge(g, e, kWord)), dur(g, 60)),
            seq(n_has(g, kClass, cls::con),
                alt(seq(no(right_edge(g, e, kWord)),
                        n_stop_or_fric(g),
                        alt(seq(nn_is(g, L::phone_t_C1), dur(g, 70)), dur(g, 60))),
                    seq(n_is(g, L::phone_n), dur(g, 55)),
                    dur(g, 90))),
            seq(no(left_edge(g, e, kSyll)), p_is(g, L::phone_s_C2), dur(g, 45)),
            seq(is_eq(&g.syll_stress, 2), p_has(g, kClass, cls::vow), dur(g, 75)),
            dur(g, 90))),
        succeed());
}

namespace {
// Before another phone_n the value is 40 even in a reduced word, since that test comes first. The
// reduced branch then closes with a default of 45, so every later alternative deals with unreduced
// words only.
auto engPhNDurStatements(RuleGlobals &g, KeptLocals<3> &f) {
    KeptPtr &e = f.ptr[0], &e2 = f.ptr[1];  // f.ptr[2] is entered, never used
    // Accepts P if it is a vowel, neither tense nor low, with any stress but 0. The n before
    // phone_t_C13 uses it to choose between 70 and 50, and the 70 also needs a consonant as the
    // second phone to the right.
    auto p_vowel_lax_nonlow_stressed = [&] {
        return seq(at_p(g),
                   field_is(kPhone, kClass, cls::vow),
                   no(field_is(kPhone, kManner, man::tense)),
                   no(field_is(kPhone, kPlace, place::low)),
                   without(kStress, 0));
    };
    // Between vowels the earlier alternative decides: n that ends its word before a vowel takes
    // 45. Inside a word, before a vowel without stress 1, it takes 25 after a vowel of stress 1
    // and 15 after one of stress 0 or 2. Stops and fricatives come near the end, so their 70
    // default applies only when no vowel, glide or edge case above has matched.
    return std::make_tuple(
        test(alt(
            seq(n_is(g, L::phone_n), dur(g, 40)),
            seq(reduced_word(g),
                alt(seq(left_edge(g, e, kPhr), dur(g, 75)),
                    seq(at_p(g),
                        field_is(kPhone, kClass, cls::vow),
                        without(kStress, 0),
                        n_vowel_stress_not(g, 1),
                        dur(g, 20)),
                    dur(g, 45))),
            seq(own_stress(g, 1),
                alt(n_is(g, L::phone_t_C1), seq(n_voiced_stop_or_fric(g), lit(L::phone_t_C1))),
                dur(g, 100)),
            seq(no(left_edge(g, e, kSyll)),
                alt(p_is(g, Q::phone_w), p_is(g, Q::phone_y_Q4)),
                alt(seq(ends_word(g),
                        alt(seq(alt(n_is(g, L::phone_t_C1), n_is(g, L::phone_t_C13)), dur(g, 90)),
                            dur(g, 45))),
                    seq(n_has(g, kClass, cls::con),
                        no(nn_is(g, L::phone_t_C1)),
                        alt(seq(right_edge(g, e2, kSyll), n_has(g, kStress, 1), dur(g, 70)),
                            dur(g, 50))),
                    dur(g, 90))),
            seq(right_edge(g, e, kWord),
                n_has(g, kClass, cls::vow),
                no(n_is(g, L::phone_t_C1)),
                dur(g, 45)),
            seq(alt(p_has(g, kClass, cls::vow), p_manner(g, man::glid)),
                n_vowel_stress_not(g, 1),
                alt(seq(no(left_edge(g, e, kWord)), at_p(g), without(kStress, 1), dur(g, 15)),
                    dur(g, 25))),
            seq(left_edge(g, e, kSyll),
                p_has(g, kClass, cls::con),
                alt(seq(no(left_edge(g, e2, kWord)), own_stress(g, 0), dur(g, 45)), dur(g, 60))),
            seq(no(right_edge(g, e, kWord)),
                n_is(g, L::phone_s_C2),
                no(nn_is(g, L::phone_t_C1)),
                dur(g, 45)),
            seq(no(left_edge(g, e, kSyll)),
                alt(p_is(g, Q::phone_X), p_is(g, Q::phone_l_Q10)),
                field_is(kPhone, kClass, cls::vow),
                alt(seq(no(right_edge(g, e2, kSyll)),
                        alt(n_voiceless_stop(g),
                            seq(at_n(g),
                                field_is(kPhone, kManner, man::fric),
                                without(kVoicing, kVoic))),
                        dur(g, 40)),
                    dur(g, 60))),
            seq(n_stop_or_fric(g),
                alt(seq(no(right_edge(g, e, kSyll)),
                        n_is(g, L::phone_t_C13),
                        alt(seq(p_vowel_lax_nonlow_stressed(),
                                at_nn(g),
                                field_is(kPhone, kClass, cls::con),
                                dur(g, 70)),
                            dur(g, 50))),
                    seq(no(right_edge(g, e, kSyll)), n_is(g, L::phone_d), dur(g, 40)),
                    seq(right_edge(g, e, kSyll),
                        no(right_edge(g, e2, kWord)),
                        n_manner(g, man::stop),
                        alt(seq(at_p(g), without(kStress, 1), n_has(g, kStress, 0), dur(g, 30)),
                            seq(is_ne(&g.word_stress_level, 0), dur(g, 60)),
                            dur(g, 50))),
                    dur(g, 70))),
            seq(no(left_edge(g, e, kSyll)), p_is(g, L::phone_s_C2), dur(g, 50)),
            dur(g, 70))),
        succeed());
}
}  // namespace

int eng_ph_n_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    // As with s, the builder's three slots fix the template argument; lowering it because only two
    // are used would no longer match the KeptLocals<3> parameter.
    return run_shared<3>(p, {}, [](Rulix_This_Struct *proto, KeptLocals<3> &f) {
        return engPhNDurStatements(G(proto), f);
    });
}

// phone_t_C1 counts here both as N and as the phone after a consonant N. Only when it is in
// neither place do the 60 for syllables without stress 1 and the obstruent cases come into play.
int eng_ph_G_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p);
    // The T test stands before the plain consonant test, so in a syllable of stress 1, G followed
    // by phone_T and phone_t_C1 takes 85 rather than 100. With phone_t_C1 absent, a velar stop in
    // the same word gives 50 before the low vowel case can give 60.
    return p.run(
        test(alt(seq(alt(seq(n_has(g, kClass, cls::con), nn_is(g, L::phone_t_C1)),
                         n_is(g, L::phone_t_C1)),
                     alt(seq(alt(is_ne(&g.syll_stress, 1), n_is(g, L::phone_T)), dur(g, 85)),
                         seq(n_has(g, kClass, cls::con), dur(g, 100)),
                         dur(g, 120))),
                 seq(is_ne(&g.syll_stress, 1), dur(g, 60)),
                 seq(n_obstruent(g),
                     alt(seq(no(right_edge(g, e, kWord)),
                             n_manner(g, man::stop),
                             n_has(g, kPlace, place::vel),
                             dur(g, 50)),
                         seq(at_p(g),
                             field_is(kPhone, kClass, cls::vow),
                             field_is(kPhone, kPlace, place::low),
                             dur(g, 60)),
                         dur(g, 75))),
                 dur(g, 70))),
        succeed());
}

// Word-initial l is settled by the first alternative, at 50 or 80, except after Q::phone_r_Q1,
// where it falls through to the tests below.
int eng_ph_l_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p);
    // The 20 ms case takes voiceless consonants of any manner but only stops among the voiced
    // ones, so l after a voiced fricative in the same word goes on to 35 or 40. In the
    // syllable-initial case both conditions are negative and leave the scan on P, hence the
    // explicit pass_token.
    return p.run(
        test(alt(seq(left_edge(g, e, kWord),
                     no(p_is(g, Q::phone_r_Q1)),
                     alt(seq(alt(first_of_sentence(g), p_obstruent(g), p_is(g, L::phone_t_C1)),
                             dur(g, 50)),
                         dur(g, 80))),
                 seq(p_is(g, L::phone_n), dur(g, 20)),
                 seq(no(left_edge(g, e, kWord)),
                     at_p(g),
                     alt(seq(field_is(kPhone, kClass, cls::con), without(kVoicing, kVoic)),
                         seq(field_is(kPhone, kManner, man::stop), with(kVoicing, kVoic))),
                     dur(g, 20)),
                 seq(left_edge(g, e, kSyll),
                     at_p(g),
                     no(field_is(kPhone, kManner, man::tense)),
                     no(lit(Q::phone_X)),
                     pass_token(),
                     dur(g, 35)),
                 dur(g, 40))),
        succeed());
}

int eng_ph_r_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p);
    // The T and S test must stay ahead of the stop or fricative test, or r after them inside a
    // word could drop from 30 to 10. It asks for no edge, so the 30 also holds across a word
    // boundary.
    return p.run(test(alt(seq(alt(p_is(g, Q::phone_T), p_is(g, Q::phone_S)), dur(g, 30)),
                          seq(no(left_edge(g, e, kWord)), p_stop_or_fric(g), dur(g, 10)),
                          seq(no(left_edge(g, e, kWord)), p_is(g, L::phone_s_C2), dur(g, 30)),
                          seq(weak_syll(g), dur(g, 40)),
                          dur(g, 50))),
                 succeed());
}

int eng_ph_w_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p);
    // Word-initial w in a reduced word takes 10 after phone_s_C2 and 40 after a vowel. In other
    // words phone_s_C2 gives 25 and is tested before stress, so a syllable of stress 0 gets its 20
    // only after some other phone.
    return p.run(
        test(alt(seq(reduced_word(g),
                     alt(seq(left_edge(g, e, kWord), p_is(g, L::phone_s_C2), dur(g, 10)),
                         seq(left_edge(g, e, kWord), p_has(g, kClass, cls::vow), dur(g, 40)),
                         dur(g, 25))),
                 seq(no(left_edge(g, e, kSyll)), at_p(g), voiceless_stop(), dur(g, 20)),
                 seq(p_is(g, L::phone_s_C2), dur(g, 25)),
                 seq(is_eq(&g.syll_stress, 0), dur(g, 20)),
                 dur(g, 50))),
        succeed());
}

int eng_ph_y_dur(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr e(p);
    // The test for a following phone_u precedes the morph test, so y at the start of a morph,
    // after a stop and before phone_u, takes 20 and not 10. Within a syllable the obstruent test
    // comes earlier still and gives 10 even before phone_u.
    return p.run(
        test(alt(
            seq(reduced_word(g), dur(g, 25)),
            seq(no(left_edge(g, e, kSyll)), p_obstruent(g), dur(g, 10)),
            seq(at_p(g), no(lit(Q::phone_u_hash)), pass_token(), n_is(g, L::phone_u), dur(g, 20)),
            seq(left_edge(g, e, kMorph), p_stop_or_fric(g), dur(g, 10)),
            dur(g, 50))),
        succeed());
}
