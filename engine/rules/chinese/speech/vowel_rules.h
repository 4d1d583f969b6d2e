// The Chinese vowel targets and nucleus amplitudes: their procedures and
// the elements their context chains are written with.
//
// The other names of the variables they use: the last column of
// data/rules/variables.tsv.
#ifndef CHINESE_VOWEL_RULES_H
#define CHINESE_VOWEL_RULES_H

#include <mandarin/engine_instance.h>
#include <rules_chinese/speech.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "chinese_literals.h"

// The acoustic pass's writer of a segment's values.
int insert_acoustic_vals(Rulix_This_Struct *self);

#define CHI_VOWELS(X) \
    X(Y) X(i) X(I) X(E) X(a) X(A) X(u) X(U) X(o) X(ac) X(V) X(c) X(R) X(B) X(e) X(O) X(W)
#define CHI_VOWEL_DECL(v) int stanchi_ph_##v(Rulix_This_Struct *self);
CHI_VOWELS(CHI_VOWEL_DECL)
#undef CHI_VOWEL_DECL

int accent_amp_adjust(Rulix_This_Struct *self);
int adjust_chi_male_tl(Rulix_This_Struct *self);
int pre_nasal(Rulix_This_Struct *self);
int adjust_chi_tone_AH(Rulix_This_Struct *self);

namespace chivow {

using namespace rk;
namespace L = chinese::L::vowel;
namespace F = chinese::F::vowel;
namespace place = val::phone_place_of_artic;
namespace manner = val::phone_manner_of_artic;
constexpr int kPhone = stm::phone;

// The contexts of a vowel and its target slots. `at` is the sync left of
// the vowel (the segment's start, or the nucleus start for the amplitude),
// `end` the sync right of it. Every scan that cannot start or meets the
// stream's edge makes its condition false.
struct Ctx {
    RuleGlobals &g;
    VarStruct *at, *end;
    Ptr mark;     // a place a boundary is looked for at
    Short level;  // the syllable's tone

    Ctx(Proc &p, RuleGlobals &globals, VarStruct *left, VarStruct *right)
        : g(globals), at(left), end(right), mark(p), level(p) {}

    // The phones before the vowel, nearest first.
    auto prev(const Lit &l) { return seq(scan_left_from(at, kPhone), lit(l)); }
    auto prev_is(int field, int value) {
        return seq(scan_left_from(at, kPhone), field_is(kPhone, field, value));
    }
    auto prev2(const Lit &l) { return seq(scan_left_from(at, kPhone), pass_token(), lit(l)); }
    auto prev2_is(int field, int value) {
        return seq(scan_left_from(at, kPhone), pass_token(), field_is(kPhone, field, value));
    }
    // A phone stands before the vowel; the scan then stands in front of it.
    auto has_prev() {
        return seq(scan_left_from(at, kPhone), pass_token(), scan_left_from(at, kPhone));
    }
    auto prev_voiceless() {
        return seq(has_prev(), no(field_is(kPhone, fld::phone::voicing, val::phone_voicing::voic)));
    }
    // The phones after the vowel, in text order.
    auto next(const Lit &l) { return seq(scan_from(end, kPhone), lit(l)); }
    auto next_is(int field, int value) {
        return seq(scan_from(end, kPhone), field_is(kPhone, field, value));
    }
    // A sync of s stands at p: the walk passes the syncs of p's point both
    // ways, never a phone.
    auto boundary_at(VarStruct *p, int s = stm::syllable) {
        return alt(seq(scan_from(p, kPhone), synch({s})),
                   seq(scan_left_from(p, kPhone), synch({s})));
    }
    // The same where the running scan stands (after a matched phone).
    auto boundary_here() { return seq(scan_position(mark), boundary_at(mark)); }
    auto boundary_start() { return boundary_at(at); }
    auto boundary_end() { return boundary_at(end); }
    auto syllable_initial() { return in_stream(at, stm::syllable); }
    // The tone of the syllable token at syll_start (0: neutral).
    auto tone_is(int t) {
        return seq(field_at(&g.syll_start, stm::syllable, fld::syllable::tone, level),
                   is_eq(level, t));
    }
    auto toned() {
        return seq(field_at(&g.syll_start, stm::syllable, fld::syllable::tone, level),
                   is_gt(level, 0));
    }
    auto neutral_tone() { return tone_is(0); }
    auto tract(int v) { return token_field_is(g.word_klatt.ptr(), fld::klatt::vocal_tract, v); }

    // The targets.
    auto F1(int v) { return put_i(&g.seg_F1_start, v); }
    auto F2(int v) { return put_i(&g.seg_F2_start, v); }
    auto F3(int v) { return put_i(&g.seg_F3_start, v); }
    auto F4(int v) { return put_i(&g.seg_F4_start, v); }
    auto F5(int v) { return put_i(&g.seg_F5_start, v); }
    auto F1e(int v) { return put_i(&g.seg_F1_end, v); }
    auto F2e(int v) { return put_i(&g.seg_F2_end, v); }
    auto F3e(int v) { return put_i(&g.seg_F3_end, v); }
    auto F4e(int v) { return put_i(&g.seg_F4_end, v); }
    auto F5e(int v) { return put_i(&g.seg_F5_end, v); }
    auto B1(int v) { return put_i(&g.seg_B1, v); }
    auto B2(int v) { return put_i(&g.seg_B2, v); }
    auto B3(int v) { return put_i(&g.seg_B3, v); }
    auto B4(int v) { return put_i(&g.seg_B4, v); }
    auto B5(int v) { return put_i(&g.seg_B5, v); }
    // A slot moved by k.
    auto add(VarStruct *slot, int k) {
        return run([slot, k] { setShort(*slot, slot->sval + k); });
    }
    // The segment's own tilt: the word's moved by k.
    auto TL(int k) {
        RuleGlobals *gp = &g;
        return run([gp, k] {
            setShort(gp->seg_TL, gp->word_TL.sval + k);
            setShort(gp->seg_TL_set, 1);
        });
    }
    // A high voice: the phrase's baseline above 300 Hz, or the annotated
    // midline above 400 Hz (compared as numbers).
    auto high_baseline() {
        RuleGlobals *gp = &g;
        return when([gp] {
            double midline = rulixGetFieldDouble(
                stm::klatt, fld::klatt::Midline, rxTokenVarArea(gp->voice_settings.ptr()));
            return gp->f0_baseline.value.d > 3000 || midline > 4000;
        });
    }
};

}  // namespace chivow

#endif
