// What the English consonant timings look at around the phone between
// seg_start and seg_end: P (the phone before), N and NN (the phones
// after), boundaries at the phone's edges, the word's and syllable's
// stress. Compositions of the kit's elements; each holds when what its
// name says is true (a missing phone fails a positive test).
#ifndef ENGLISH_SPEECH_CONSONANT_CONTEXT_H
#define ENGLISH_SPEECH_CONSONANT_CONTEXT_H

#include <rules_english/speech.h>
#include <rulix/rulekit_pick.h>

#include <rules_universal/timing_kit.h>
#include "english_literals.h"

namespace engcons {

using namespace rk;
using namespace chitime;

constexpr int kManner = fld::phone::manner_of_artic;
constexpr int kClass = fld::phone::class_;
constexpr int kStress = fld::phone::stress;
constexpr int kVoicing = fld::phone::voicing;
constexpr int kSonority = fld::phone::sonority;
constexpr int kPlace = fld::phone::place_of_artic;
constexpr int kVoic = val::phone_voicing::voic;
constexpr int kSon = val::phone_sonority::son;

// One row's value: the closure / the release.
inline auto dur(RuleGlobals &g, double ms) {
    return put_d(&g.seg_duration, ms);
}
inline auto rel(RuleGlobals &g, int ms) {
    return put_i(&g.burst_dur, ms);
}
// The scan at N (rightward from the phone) / at P (leftward) / at NN.
inline auto at_n(RuleGlobals &g) {
    return scan_from(&g.seg_end, kPhone);
}
inline auto at_p(RuleGlobals &g) {
    return scan_left_from(&g.seg_start, kPhone);
}
inline auto at_nn(RuleGlobals &g) {
    return seq(at_n(g), pass_token());
}
inline auto n_is(RuleGlobals &g, const Lit &l) {
    return right_is(&g.seg_end, l);
}
inline auto p_is(RuleGlobals &g, const Lit &l) {
    return left_is(&g.seg_start, l);
}
inline auto nn_is(RuleGlobals &g, const Lit &l) {
    return seq(at_nn(g), lit(l));
}
inline auto n_has(RuleGlobals &g, int field, int v) {
    return right_has(&g.seg_end, field, v);
}
inline auto p_has(RuleGlobals &g, int field, int v) {
    return left_has(&g.seg_start, field, v);
}
inline auto n_manner(RuleGlobals &g, int m) {
    return n_has(g, kManner, m);
}
inline auto p_manner(RuleGlobals &g, int m) {
    return p_has(g, kManner, m);
}
// The phone the scan stands before: its field has / lacks the value, and
// the scan passes it.
inline auto with(int field, int v) {
    return pass_with(kPhone, field, v);
}
inline auto without(int field, int v) {
    return pass_without(kPhone, field, v);
}
// The phone at the scan is an obstruent (a consonant, not sonorant) /
// voiceless stop / voiced; the scan passes it.
inline auto obstruent() {
    return seq(field_is(kPhone, kClass, cls::con), without(kSonority, kSon));
}
inline auto voiceless_stop() {
    return seq(field_is(kPhone, kManner, man::stop), without(kVoicing, kVoic));
}
inline auto stop_or_fric() {
    return alt(field_is(kPhone, kManner, man::stop), field_is(kPhone, kManner, man::fric));
}
// A sync of s at `at` or at its place (syncs with no phone between are
// one place): rightward / leftward; tmp holds it.
inline auto edge_right(VarStruct *at, VarStruct *tmp, int s) {
    return seq(snap_right(at, s, tmp), no_token_between(kPhone, at, tmp));
}
inline auto edge_left(VarStruct *at, VarStruct *tmp, int s) {
    return seq(snap_left(at, s, tmp), no_token_between(kPhone, tmp, at));
}
// ... at the phone's right / left edge.
inline auto right_edge(RuleGlobals &g, VarStruct *tmp, int s) {
    return edge_right(&g.seg_end, tmp, s);
}
inline auto left_edge(RuleGlobals &g, VarStruct *tmp, int s) {
    return edge_left(&g.seg_start, tmp, s);
}
// ... at the place where the scan stands (tmp := the scan's sync).
inline auto edge_here(VarStruct *tmp, VarStruct *tmp2, int s) {
    return seq(scan_position(tmp), edge_right(tmp, tmp2, s));
}
// The phone itself ends / begins a word (its own sync is the word's).
inline auto ends_word(RuleGlobals &g) {
    return in_stream(&g.seg_end, kWord);
}
inline auto begins_word(RuleGlobals &g) {
    return in_stream(&g.seg_start, kWord);
}
inline auto first_of_sentence(RuleGlobals &g) {
    return no_token_between(kPhone, &g.chart_start, &g.seg_start);
}
inline auto reduced_word(RuleGlobals &g) {
    return is_lt(&g.word_stress_level, 0);
}
inline auto weak_syll(RuleGlobals &g) {
    return is_eq(&g.syll_unstressed, 1);
}
inline auto own_stress(RuleGlobals &g, int v) {
    return right_has(&g.seg_start, kStress, v);
}

}  // namespace engcons

#endif
