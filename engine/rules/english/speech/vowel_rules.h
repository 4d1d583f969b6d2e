// The General American vowel targets and the nucleus amplitude: the
// elements their context rows are written with (the intonation rules use
// the boundary test too). The segment is the phone between seg_start and
// seg_end; its neighbours are the phones beside it (a scan past the edge
// of a procedure's scope, or of the chart, fails).
#ifndef ENGLISH_VOWEL_RULES_H
#define ENGLISH_VOWEL_RULES_H

#include <rules_english/speech.h>
#include <cmath>

#include <mandarin/engine_instance.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_place.h>
#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>

#include "english_literals.h"

// What the vowel rules use of the acoustic pass.
int insert_acoustic_vals(Rulix_This_Struct *self);
int nasalize_vow(Rulix_This_Struct *self);
int adjust_AV_for_fem_voice(Rulix_This_Struct *self);

namespace gavow {

using namespace rk;
namespace L = english::L::ga;
namespace Q = english::L::eq;  // the English phone table Q1 to Q21
namespace F = english::F::ga;
namespace place = val::phone_place_of_artic;
namespace manner = val::phone_manner_of_artic;
namespace back = val::phone_backness;
constexpr int kPhone = stm::phone;
constexpr int kPlace = fld::phone::place_of_artic;
constexpr int kManner = fld::phone::manner_of_artic;
constexpr int kBack = fld::phone::backness;
constexpr int kClass = fld::phone::class_;

// A sync of s stands at p: the walk passes the syncs of p's point both
// ways, never a phone.
inline auto boundary_at(VarStruct *p, int s) {
    return alt(seq(scan_from(p, kPhone), synch({s})), seq(scan_left_from(p, kPhone), synch({s})));
}

struct Ctx {
    RuleGlobals &g;
    VarStruct *at, *end;
    // A local of the procedure: its own, or one of its kept statements'.
    VarStruct *mark;

    Ctx(Proc &p, RuleGlobals &globals) : Ctx(p, globals, &globals.seg_start, &globals.seg_end) {}
    Ctx(Proc &p, RuleGlobals &globals, VarStruct *left, VarStruct *right)
        : g(globals), at(left), end(right), mark(nullptr) {
        m_own.enter(p);
        mark = m_own.v();
    }
    // For statements kept between calls (run_kept): the mark is kept with them.
    Ctx(RuleGlobals &globals, KeptPtr &kept)
        : Ctx(globals, kept, &globals.seg_start, &globals.seg_end) {}
    Ctx(RuleGlobals &globals, KeptPtr &kept, VarStruct *left, VarStruct *right)
        : g(globals), at(left), end(right), mark(kept.v()) {}

    // The segment's own phone.
    auto own(const Lit &l) { return seq(scan_from(at, kPhone), lit(l)); }
    auto own_is(int field, int value) {
        return seq(scan_from(at, kPhone), field_is(kPhone, field, value));
    }
    auto after_h() { return own_is(fld::phone::after, val::phone_after::h); }
    auto unstressed() { return own_is(fld::phone::stress, 0); }
    // The phone before the segment, and the one before that.
    auto prev(const Lit &l) { return seq(scan_left_from_fenced(at, kPhone), lit(l)); }
    auto prev_is(int field, int value) {
        return seq(scan_left_from_fenced(at, kPhone), field_is(kPhone, field, value));
    }
    auto has_prev() { return seq(scan_left_from_fenced(at, kPhone), pass_token()); }
    auto prev2(const Lit &l) {
        return seq(scan_left_from_fenced(at, kPhone), pass_token(), lit(l));
    }
    auto prev2_is(int field, int value) {
        return seq(scan_left_from_fenced(at, kPhone), pass_token(), field_is(kPhone, field, value));
    }
    auto has_prev2() { return seq(scan_left_from_fenced(at, kPhone), pass_token(), pass_token()); }
    // The phone after the segment, and the one after that.
    auto next(const Lit &l) { return seq(scan_from_fenced(end, kPhone), lit(l)); }
    auto next_is(int field, int value) {
        return seq(scan_from_fenced(end, kPhone), field_is(kPhone, field, value));
    }
    auto has_next() { return seq(scan_from_fenced(end, kPhone), pass_token()); }
    auto next2(const Lit &l) { return seq(scan_from_fenced(end, kPhone), pass_token(), lit(l)); }
    auto next2_is(int field, int value) {
        return seq(scan_from_fenced(end, kPhone), pass_token(), field_is(kPhone, field, value));
    }
    auto next_not_h() {
        return seq(scan_from_fenced(end, kPhone),
                   pass_without(kPhone, fld::phone::after, val::phone_after::h));
    }
    // Classes of a neighbour.
    auto prev_place(int v) { return prev_is(kPlace, v); }
    auto next_place(int v) { return next_is(kPlace, v); }
    auto prev_vowel() { return prev_is(kClass, val::phone_class::vow); }
    auto next_vowel() { return next_is(kClass, val::phone_class::vow); }
    auto prev_front() { return prev_is(kBack, back::front); }
    auto next_front() { return next_is(kBack, back::front); }
    auto prev_back() { return prev_is(kBack, back::back); }
    auto next_back() { return next_is(kBack, back::back); }
    auto prev_labial() { return prev_place(place::lab); }
    auto next_labial() { return next_place(place::lab); }
    auto next_nasal() { return next_is(kManner, manner::nas); }

    auto boundary_at(VarStruct *p, int s) { return gavow::boundary_at(p, s); }
    auto word_final() { return boundary_at(end, stm::word); }
    auto word_initial() { return boundary_at(at, stm::word); }
    auto syll_final() { return boundary_at(end, stm::syllable); }
    auto syll_initial() { return boundary_at(at, stm::syllable); }
    auto morph_final() { return boundary_at(end, stm::morph); }
    auto phrase_final() { return boundary_at(end, stm::inton_phr); }
    auto female() { return token_field_is(g.word_klatt.ptr(), fld::klatt::vocal_tract, 1); }

    // The targets: a start, an end, both.
    auto F1s(int v) { return put_i(&g.seg_F1_start, v); }
    auto F2s(int v) { return put_i(&g.seg_F2_start, v); }
    auto F3s(int v) { return put_i(&g.seg_F3_start, v); }
    auto F1e(int v) { return put_i(&g.seg_F1_end, v); }
    auto F2e(int v) { return put_i(&g.seg_F2_end, v); }
    auto F3e(int v) { return put_i(&g.seg_F3_end, v); }
    auto F1(int s, int e) { return seq(F1s(s), F1e(e)); }
    auto F2(int s, int e) { return seq(F2s(s), F2e(e)); }
    auto F3(int s, int e) { return seq(F3s(s), F3e(e)); }
    // A slot moved by k.
    static auto add(VarStruct *slot, int k) {
        return run_on([k](VarStruct *v) { setShort(*v, v->sval + k); }, slot);
    }
    // A slot moved by k when it holds more than `above`.
    static auto add_above(VarStruct *slot, int above, int k) {
        return opt(is_gt(slot, above), add(slot, k));
    }
    // Start and end as one steady target: their mean (when both are set)
    // held over the segment.
    static auto merge(VarStruct *s, VarStruct *e) {
        return run_on(
            [](VarStruct *s, VarStruct *e) {
                if (s->sval > 0 && e->sval > 0)
                    setShort(*s, static_cast<int>(std::trunc((s->sval + e->sval) * 0.5)));
                setShort(*e, -1);
            },
            s,
            e);
    }
    // The same with both edges keeping the mean.
    static auto merge_both(VarStruct *s, VarStruct *e) {
        return run_on(
            [](VarStruct *s, VarStruct *e) {
                if (s->sval > 0 && e->sval > 0) {
                    int m = static_cast<int>(std::trunc((s->sval + e->sval) * 0.5));
                    setShort(*s, m);
                    setShort(*e, m);
                }
            },
            s,
            e);
    }

private:
    KeptPtr m_own;
};

}  // namespace gavow

#endif
