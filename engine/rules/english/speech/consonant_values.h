// The English consonant values: the elements their rows are written with,
// beside the neighbour tests the vowel targets share (vowel_rules.h). The
// slots are the acoustic pass's: seg_F1_start .. seg_F5_end the formant
// edges, con_AV a consonant's voicing, fric_AF .. fric_AB its frication,
// aspiration_amp the aspiration after its release, nasal_flag "no AV of
// the pass's own", noise_flag "frication written", partial_devoicing the
// fade-out of a voiced fricative, voicing_end_time its voicing point, seg_dur
// its duration, time_ref_ms its end time; the voice is word_klatt with its
// word_TL, word_B1 .. word_B3, word_OQ, voice_sex and small_head_female.
#ifndef ENGLISH_CONSONANT_VALUES_H
#define ENGLISH_CONSONANT_VALUES_H

#include <rules_universal/plugins.h>
#include <rules_universal/procedures.h>

#include "vowel_rules.h"

namespace engcon {

using namespace rk;
using gavow::Ctx;
namespace L = english::L::econ;
namespace P = english::L::eloc;
namespace Q = english::L::eq;
namespace F = english::F::econ;
namespace place = val::phone_place_of_artic;
namespace manner = val::phone_manner_of_artic;
namespace back = val::phone_backness;
namespace cls = val::phone_class;
constexpr int kPhone = stm::phone;
constexpr int kPlace = fld::phone::place_of_artic;
constexpr int kManner = fld::phone::manner_of_artic;
constexpr int kBack = fld::phone::backness;
constexpr int kClass = fld::phone::class_;
constexpr int kVoicing = fld::phone::voicing;
constexpr int kSonority = fld::phone::sonority;
constexpr int kStress = fld::phone::stress;

// A row that holds and changes nothing: a row's sub-rows end with it, so
// that a row whose own test held is the one that decides.
inline auto keep() {
    return run([] {});
}

// The neighbours' classes the consonant rows name, beside Ctx's.
struct Con : Ctx {
    Con(Proc &p, RuleGlobals &g) : Ctx(p, g) {}
    Con(Proc &p, RuleGlobals &g, VarStruct *left, VarStruct *right) : Ctx(p, g, left, right) {}
    Con(RuleGlobals &g, KeptPtr &mark) : Ctx(g, mark) {}

    auto prev_con_or_glide() { return alt(prev_is(kClass, cls::con), prev_is(kClass, cls::glide)); }
    auto next_con_or_glide() { return alt(next_is(kClass, cls::con), next_is(kClass, cls::glide)); }
    auto prev_son() { return prev_is(kSonority, val::phone_sonority::son); }
    auto next_son() { return next_is(kSonority, val::phone_sonority::son); }
    auto next_voiced() { return next_is(kVoicing, val::phone_voicing::voic); }
    // The next phone exists and is not voiced.
    auto next_voiceless() { return seq(has_next(), no(next_voiced())); }
    auto next_stop() { return next_is(kManner, manner::stop); }
    auto next_fric() { return next_is(kManner, manner::fric); }
    auto prev_fric() { return prev_is(kManner, manner::fric); }
    auto prev_nasal() { return prev_is(kManner, manner::nas); }
    auto next_tense() { return next_is(kManner, manner::tense); }
    auto next_high() { return next_is(kPlace, place::high); }
    auto prev_high() { return prev_is(kPlace, place::high); }
    auto prev_low() { return prev_is(kPlace, place::low); }
    auto next_cons() { return next_is(kClass, cls::con); }
    auto prev_cons() { return prev_is(kClass, cls::con); }
    // The consonant's own fields.
    auto own_nasal() { return own_is(kManner, manner::nas); }
    auto own_voiced() { return own_is(kVoicing, val::phone_voicing::voic); }
    auto aspirated() { return own_is(fld::phone::transition, val::phone_transition::asp); }
    auto own_stress(int v) { return own_is(kStress, v); }
    // The next phone is followed by a syllable boundary (its right sync, or
    // one reached from it without passing a phone, is a syllable's).
    auto syllable_after_next() {
        return seq(scan_from_fenced(end, kPhone), pass_token(), synch({stm::syllable}));
    }
    // next is a, nothing ends a syllable after it, and the phone after it is b.
    auto next_then(const Lit &a, const Lit &b) {
        return seq(next(a), no(syllable_after_next()), next2(b));
    }
    auto phrase_initial() { return boundary_at(at, stm::inton_phr); }
    auto at_8k() { return token_field_is(g.word_klatt.ptr(), fld::klatt::sr, 8000); }
    auto male() { return is_eq(&g.voice_sex, 0); }
    auto formants(int n) { return is_eq(&g.num_formants, n); }

    // The formant edges.
    auto F4s(int v) { return put_i(&g.seg_F4_start, v); }
    auto F5s(int v) { return put_i(&g.seg_F5_start, v); }
};

// The segment times are doubles.
inline double num(const VarStruct &v) {
    return v.kind == VK_DOUBLE ? v.value.d : v.kind == VK_LONG ? v.value.l : v.sval;
}
inline void setTime(VarStruct &v, double d) {
    v.kind = VK_DOUBLE;
    v.value.d = d;
}

// slot := trunc(from × num / den), in double arithmetic.
inline auto scaled(VarStruct *slot, VarStruct *from, int num, int den) {
    return run_on(
        [=](VarStruct *slot, VarStruct *from) {
            setShort(*slot,
                     static_cast<int>(std::trunc(from->sval * num / static_cast<double>(den))));
        },
        slot,
        from);
}
// slot := from + k.
inline auto plus(VarStruct *slot, VarStruct *from, int k) {
    return run_on(
        [k](VarStruct *slot, VarStruct *from) { setShort(*slot, from->sval + k); }, slot, from);
}
// A double slot := the segment's start (or end) time + ms.
inline auto time_after_start(RuleGlobals &g, double ms) {
    return run_on([ms](VarStruct *end, VarStruct *start) { setTime(*end, num(*start) + ms); },
                  &g.voicing_end_time,
                  &g.seg_start_time);
}
inline auto time_before_end(RuleGlobals &g, double ms) {
    return run_on([ms](VarStruct *end, VarStruct *ref) { setTime(*end, num(*ref) - ms); },
                  &g.voicing_end_time,
                  &g.time_ref_ms);
}
inline auto time_at_middle(RuleGlobals &g) {
    return run_on(
        [](VarStruct *end, VarStruct *start, VarStruct *dur) {
            setTime(*end, num(*start) + num(*dur) * 5 / 10);
        },
        &g.voicing_end_time,
        &g.seg_start_time,
        &g.seg_dur);
}

}  // namespace engcon

// The obstruent place loci (consonant_values.cpp; the approximants' are in
// rules_english/speech.h) and the consonant procedures
// (consonant_obstruents.cpp, consonant_sonorants.cpp).
int eng_lab_Fv(Rulix_This_Struct *self);
int eng_alv_Fv(Rulix_This_Struct *self);
int eng_intd_Fv(Rulix_This_Struct *self);
int eng_pal_Fv(Rulix_This_Struct *self);
int eng_vel_Fv(Rulix_This_Struct *self);
// The formatter moves one more name a pass in this list: kept as written.
// clang-format off
#define ENG_CONSONANTS(C) \
    C(p) C(t) C(k) C(b) C(d) C(g) C(F) C(f) C(v) C(T) C(D) C(s) C(z) C(S) C(Z) C(m) C(n) C(G) C(l) C(r) C(w) C(y)
// clang-format on
#define ENG_CON_DECL(c) int eng_ph_##c(Rulix_This_Struct *self);
ENG_CONSONANTS(ENG_CON_DECL)
#undef ENG_CON_DECL
int eng_glot_stop(Rulix_This_Struct *self);

#endif
