// The intonation pass: the voice pitch model, the placing of F0 targets and
// the phrase, word and syllable positions of the tone sequence.
#include <cmath>

#include <rulix/to_integer.h>

#include <speech_literals.h>

#include "speech_passes.h"

using namespace rk;
using namespace univ;
namespace Li = speech::L::intonation;

namespace {

namespace acc = val::word_acc_valu;

const unsigned char *area(TokenVar &tv) {
    return rxTokenVarArea(&tv.var);
}
double midline(TokenVar &k) {
    return rulixGetFieldDouble(stm::klatt, fld::klatt::Midline, area(k));
}
int klattShort(TokenVar &k, int f) {
    return rulixGetField(stm::klatt, f, area(k));
}
bool voiceDiffers(TokenVar &a, TokenVar &b) {
    return midline(a) != midline(b) ||
           klattShort(a, fld::klatt::Rangeval) != klattShort(b, fld::klatt::Rangeval);
}
// The window and baseline factors of modulate_pwind; 0 (the value after
// start) means no narrowing.
double factorOf(const VarStruct &v) {
    return v.value.d == 0.0 ? 1.0 : v.value.d;
}
RObj none() {
    return nullptr;
}

// The value a target of the level gets on the phrase's syllable i (0 the
// first): the declined baseline and window, narrowed by modulate_pwind.
int16_t targetValue(RuleGlobals &g, int i, int level) {
    if (g.f0_window.value.d == 0.0) return toShort(std::trunc(g.f0_baseline.value.d));
    setDouble(g.syll_baseline,
              g.f0_baseline.value.d / std::exp(i * g.baseline_step.value.d) *
                  factorOf(g.pwind_baseline_factor));
    setDouble(g.syll_window,
              g.f0_window.value.d / std::exp(i * g.window_step.value.d) *
                  factorOf(g.pwind_window_factor));
    double value = std::trunc(g.syll_baseline.value.d + g.syll_window.value.d * level / 100.0);
    return toShort(value < g.f0_floor.sval ? g.f0_floor.sval : value);
}

// The pending target of the English tone rules is dropped or placed.
auto clearTarget(RuleGlobals &g) {
    return seq(put_ptr(&g.target_ptr, none), put_i(&g.target_pos, 0), put_i(&g.target_level, 0));
}

}  // namespace

// ---- the voice pitch model ---------------------------------------------------

int set_f0_wind_and_base(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(run([&] {
                            double mid = midline(g.word_klatt);
                            double window =
                                mid * klattShort(g.word_klatt, fld::klatt::Rangeval) / 100.0;
                            setDouble(g.f0_window, window);
                            setDouble(g.f0_baseline, mid - window * 9.0 / 10.0);
                        }),
                        succeed()));
}

int f0_step(Rulix_This_Struct *self, V *count, V *start, V *level, V *scale, V *step) {
    Proc p(self, {});
    Long s(p, start), n(p, count);
    Double l(p, level), sc(p, scale);
    return p.run(
        // A start of 0 or less has no logarithm: the step stays as it was.
        // A negative start comes from a range above 111 % set by a rule.
        test(is_le(s, 0), fail()),
        action(run([&] {
                   double from = s.value(), end = from + l.value() * sc.value();
                   if (!(end > 10.0)) end = 10.0;
                   // No syllables, no declination.
                   setDouble(*step, n.value() > 0 ? std::log(from / end) / n.value() : 0.0);
               }),
               succeed()));
}

int init_voice_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short start(p);
    return p.run(action(call_ignoring(set_f0_wind_and_base), run([&] {
                            TokenVar &k = g.word_klatt;
                            setShort(g.f0_floor, toShort(midline(k) * 5.0 / 10.0));
                            auto given = [&](int f, int otherwise) {
                                int v = klattShort(k, f);
                                return v != -9999 ? v : otherwise;
                            };
                            setShort(g.bdecln_level, given(fld::klatt::BDeclnLevel, -1));
                            setShort(g.bdecln_scale,
                                     given(fld::klatt::BDeclnScale, 3 * g.phrase_nsylls.sval));
                            if (g.f0_floor.sval < g.bdecln_scale.sval)
                                setShort(g.bdecln_scale, g.f0_floor.sval);
                            setShort(g.adecln_level, given(fld::klatt::ADeclnLevel, 0));
                            setShort(g.adecln_scale, given(fld::klatt::ADeclnScale, 10));
                        })),
                 test(when([&] { return g.f0_window.value.d != 0.0; }),
                      run([&] { setShort(*start.v(), toShort(g.f0_baseline.value.d)); }),
                      call_ignoring(f0_step,
                                    &g.phrase_nsylls,
                                    start,
                                    &g.bdecln_level,
                                    &g.bdecln_scale,
                                    &g.baseline_step),
                      run([&] { setShort(*start.v(), toShort(g.f0_window.value.d)); }),
                      call_ignoring(f0_step,
                                    &g.phrase_nsylls,
                                    start,
                                    &g.adecln_level,
                                    &g.adecln_scale,
                                    &g.window_step)),
                 succeed());
}

int modulate_pwind(Rulix_This_Struct *self, V *kv) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Long k(p, kv);
    return p.run(test(when([&] { return g.f0_window.value.d == 0.0; }), succeed()),
                 action(run([&] {
                            int n = k.value();
                            double wf = 0.5 / std::pow(0.86, n);
                            double bf = n <= 4 ? 0.95 + 0.01 * n : 1.05 - 0.01 * n;
                            // The factors hold for the targets placed after this
                            // one in the phrase: insert_f0 applies them to the
                            // window and baseline it computes
                            // (init_phrase_inton_vars resets them).
                            setDouble(g.pwind_window_factor, factorOf(g.pwind_window_factor) * wf);
                            setDouble(g.pwind_baseline_factor,
                                      factorOf(g.pwind_baseline_factor) * bf);
                            setDouble(g.syll_window, g.syll_window.value.d * wf);
                            setDouble(g.syll_baseline, g.syll_baseline.value.d * bf);
                        }),
                        succeed()));
}

// ---- placing a target --------------------------------------------------------

int set_f0_range_ptrs(Rulix_This_Struct *self, V *pv, V *Lv, V *Rv, V *nv) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p, pv), nasalEnd(p);
    InOut l(p, Lv), r(p, Rv);
    Short current(p);
    return p.run(
        action(put_i(current, 1)),
        // The anchor t1 outside the current syllable: the previous one.
        test(when([&] { return at.sync() != nullptr; }),
             equal(at, &g.t1_ptr),
             no(call(inSyllable, at, &g.syll_start, &g.syll_end)),
             run([&] { setShort(*nv, nv->sval - 1); }),
             put_i(current, 0)),
        test(token_at(at, stm::phone),
             field_is(stm::phone, fld::phone::class_, val::phone_class::vow),
             alt(seq(is_eq(current, 1), set(l, &g.acoustic_nuc_start), set(r, &g.acoustic_nuc_end)),
                 seq(set(l, &g.prev_acoustic_nuc_start), set(r, &g.prev_acoustic_nuc_end))),
             // A nasal after the vowel carries its tone too.
             opt(seq(
                 not_equal(r, &g.chart_end),
                 not_equal(r, &g.chart_last),
                 token_at(r, stm::phone, nasalEnd),
                 field_is(stm::phone, fld::phone::manner_of_artic, val::phone_manner_of_artic::nas),
                 set(r, nasalEnd))),
             succeed()),
        test(token_at(at, stm::phone, r), set(l, at)),
        succeed());
}

int valid_f0_posn(Rulix_This_Struct *self, V *Lv, V *tv) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr l(p, Lv);
    Short t(p, tv);
    Long lead(p);
    return p.run(action(opt(length_along(stm::Ms, &g.syll_start, l, lead)), run([&] {
                            setDouble(g.f0_target_time,
                                      g.syll_start_time.value.d + lead.value() + t.value());
                        })),
                 test(when([&] {
                          double time = g.f0_target_time.value.d, last = g.f0_insert_time.value.d;
                          return time > last || (time == 0.0 && last == 0.0);
                      }),
                      succeed()));
}

int insert_f0(Rulix_This_Struct *self, V *pv, V *posv, V *levelv) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr at(p, pv), l(p), r(p), x(p), end(p), spare(p);
    Short pos(p, posv), level(p, levelv), n(p), t(p), value(p);
    Long d(p);
    return p.run(
        action(put(&g.last_f0_level, level), run([&] {
                   int16_t &ps = pos.v()->sval;
                   if (ps <= 0) ps = 3;
                   if (ps > 99) ps = 97;
                   setShort(*n.v(), g.phrase_syll_count.sval - 1);
               })),
        action(alt(call(set_f0_range_ptrs, at, l, r, n), fail())),
        action(run([&] { setShort(*value.v(), targetValue(g, n.value(), level.value())); }),
               opt(length_along(stm::Ms, l, r, d)),
               run([&] {
                   setShort(*t.v(),
                            static_cast<int>(static_cast<int64_t>(pos.value()) * d.value() / 100));
               })),
        action(alt(call(valid_f0_posn, l, t), succeed())),
        // The target's point t ms into its stretch. Targets come in time
        // order, so a new F0 sync goes right after the last target's end
        // (f0_insert_ptr), which keeps the search for its place short; the
        // token's end stands at the point's time in Ms too, so that a later
        // point inside the same Ms stretch lies right of it.
        test(point_along(stm::Ms, l, t, x),
             alt(seq(left_at(x), scan_right(stm::F0)),
                 seq(empty_step(&g.f0_insert_ptr, stm::F0, spare),
                     left_at(&g.f0_insert_ptr),
                     right_at(x),
                     project_right(stm::F0)),
                 seq(left_at(x), project(stm::F0))),
             left_at(x),
             insert_after(stm::F0, value),
             store_right(end),
             left_at(end),
             project(stm::Ms),
             put(&g.f0_insert_ptr, end),
             call_ignoring(addStreamArrayPtVal,
                           &g.track_F0,
                           value,
                           &g.f0_target_time,
                           &g.track_code_1,
                           static_cast<V *>(nullptr)),
             run([&] { setDouble(g.f0_insert_time, g.f0_target_time.value.d); })),
        succeed());
}

int shift_tone(Rulix_This_Struct *self, V *pos) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr end(p);
    Short level(p);
    return p.run(
        // A word above stress 2 before the nuclear word.
        test(token_at(&g.word_start, stm::word, end),
             read_field(stm::word, fld::word::stress_level, level),
             is_gt(level, 2),
             alt(equal(end, &g.nuc_word_start), left_of(end, &g.nuc_word_start)),
             alt(seq(token_at(&g.phrase_start, stm::inton_phr),
                     field_is(stm::inton_phr, fld::inton_phr::type, val::inton_phr_type::u_qm),
                     run([&] { setShort(*pos, pos->sval - 20); })),
                 run([&] { setShort(*pos, pos->sval + 20); }))),
        succeed());
}

// ---- phrase, word and syllable ---------------------------------------------

int init_nuclwrd_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr x(p, &g.phrase_end), left(p);
    Short level(p);
    namespace nt = val::inton_phr_nuc_tone;
    const int f = fld::word::acc_valu, w = stm::word;
    return p.run(
        action(put_ptr(&g.nuc_word_start, none)),
        test(token_at(&g.phrase_start, stm::inton_phr),
             alt(field_is(stm::inton_phr, fld::inton_phr::nuc_tone, nt::none),
                 field_is(stm::inton_phr, fld::inton_phr::nuc_tone, nt::noneZero)),
             put(&g.nuclear_tone_code, &g.phr_none),
             put(&g.syll_position, &g.position_after),
             put(&g.nuc_word_position, &g.position_after),
             put(&g.nuc_word_start, &g.phrase_start),
             succeed()),
        action(put(&g.nuclear_tone_code, &g.tone_high)),
        // The nuclear word: the last of the phrase above stress 1; its accent
        // gives the nuclear tone (high when undefined).
        while_(
            seq(not_equal(x, &g.phrase_start),
                token_left_of(x, stm::word, left),
                no(left_of(left, &g.phrase_start))),
            test(read_field(stm::word, fld::word::stress_level, level),
                 is_gt(level, 1),
                 put(&g.nuc_word_start, left),
                 opt(alt(seq(field_is(w, f, acc::l), put(&g.nuclear_tone_code, &g.tone_low)),
                         seq(field_is(w, f, acc::lsh), put(&g.nuclear_tone_code, &g.tone_code_4)),
                         seq(field_is(w, f, acc::lhs), put(&g.nuclear_tone_code, &g.tone_code_5)),
                         seq(field_is(w, f, acc::hsl), put(&g.nuclear_tone_code, &g.tone_code_6)),
                         seq(field_is(w, f, acc::hls), put(&g.nuclear_tone_code, &g.tone_code_7)))),
                 succeed()),
            action(set(x, left))),
        succeed());
}

int init_phrase_inton_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(
        action(put(&g.nuc_word_position, &g.position_before),
               put(&g.syll_position, &g.position_before),
               put_i(&g.first_postnuc_value, -1),
               put_i(&g.first_accent_flag, 1),
               put_i(&g.postnuc_level_scale, 25),
               run([&] {
                   setDouble(g.pwind_window_factor, 1.0);
                   setDouble(g.pwind_baseline_factor, 1.0);
               }),
               call_ignoring(estimateNsylls, &g.phrase_start, &g.phrase_end, &g.phrase_nsylls),
               call_ignoring(init_voice_vars),
               call_ignoring(init_nuclwrd_vars)),
        test(equal(&g.nuclear_tone_code, &g.phr_none),
             call_ignoring(numWordsInRange, &g.phrase_start, &g.phrase_end, &g.phrase_word_flag)),
        succeed());
}

int init_word_inton_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(
        // A pending target does not outlive its word.
        test(alt(equal(&g.current_language, &g.lang_english),
                 equal(&g.current_language, &g.lang_code_4)),
             put_ptr(&g.target_ptr, none)),
        test(equal(&g.nuc_word_position, &g.position_at),
             put(&g.nuc_word_position, &g.position_after),
             succeed()),
        test(not_equal(&g.nuc_word_position, &g.position_after),
             when([&] { return ptrOf(g.word_start) != nullptr; }),
             equal(&g.word_start, &g.nuc_word_start),
             put(&g.nuc_word_position, &g.position_at)),
        succeed());
}

int init_syll_inton_vars(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(put_ptr(&g.t1_ptr, none), put_ptr(&g.t2_ptr, none)),
                 test(equal(&g.syll_position, &g.position_at),
                      put(&g.syll_position, &g.position_just_after),
                      succeed()),
                 test(equal(&g.syll_position, &g.position_just_after),
                      put(&g.syll_position, &g.position_after),
                      succeed()),
                 test(equal(&g.nuc_word_position, &g.position_at),
                      equal(&g.word_stress_position, &g.position_at),
                      put(&g.syll_position, &g.position_at)),
                 succeed());
}

int is_target_syll(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    // In the nuclear word only its most stressed syllable takes a tone.
    return p.run(test(is_eq(&g.syll_stress, 1),
                      alt(not_equal(&g.nuc_word_position, &g.position_at),
                          equal(&g.word_stress_position, &g.position_at)),
                      succeed()));
}

int nucl_f0(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short three(p);
    VarStruct *code = &g.nuclear_tone_code;
    auto tone = [&](VarStruct *c, int (*hook)(Rulix_This_Struct *)) {
        return seq(equal(code, c), call_ignoring(hook));
    };
    return p.run(test(not_equal(&g.syll_position, &g.position_at), fail()),
                 action(call_ignoring(position_t_ptrs)),
                 test(alt(tone(&g.tone_high, nucl_high_tone),
                          tone(&g.tone_low, nucl_low_tone),
                          tone(&g.tone_code_4, nucl_low_star_high_tone),
                          tone(&g.tone_code_5, nucl_low_high_star_tone),
                          tone(&g.tone_code_6, nucl_high_star_low_tone),
                          tone(&g.tone_code_7, nucl_high_low_star_tone))),
                 test(token_at(&g.word_start, stm::word),
                      field_is(stm::word, fld::word::d_step, val::word_d_step::down),
                      put_i(three, 3),
                      call_ignoring(modulate_pwind, three)),
                 action(put(&g.postnuc_ptr, &g.syll_end), succeed()));
}

int realize_prenucl_tone(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    auto tone = [](int value, int (*hook)(Rulix_This_Struct *)) {
        return seq(field_is(stm::word, fld::word::acc_valu, value), call_ignoring(hook));
    };
    return p.run(test(token_at(&g.word_start, stm::word),
                      alt(tone(acc::h, high_tone),
                          tone(acc::l, low_tone),
                          tone(acc::lsh, low_star_high_tone),
                          tone(acc::lhs, low_high_star_tone),
                          tone(acc::hsl, high_star_low_tone),
                          tone(acc::hls, high_low_star_tone))),
                 succeed());
}

int first_postnucl_accent(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(test(not_equal(&g.syll_position, &g.position_just_after), fail()),
                 test(equal(&g.phrase_final_syll, &g.pf_syll_1), fail()),
                 test(alt(equal(&g.current_language, &g.lang_english),
                          equal(&g.current_language, &g.lang_code_4)),
                      call_ignoring(engFirstPostnuclAccent)),
                 succeed());
}

int insert_target_t3(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr left(p), step(p);
    Short pos(p), level(p);
    return p.run(
        test(when([&] { return ptrOf(g.target_ptr) == nullptr; }), clearTarget(g), succeed()),
        // Not in the current syllable: the start of the phone just before
        // it, with a syllable before it, is too late for this target; any
        // other stays pending.
        test(no(call(inSyllable, &g.target_ptr, &g.syll_start, &g.syll_end)),
             opt(seq(token_left_of(&g.syll_start, stm::phone, left),
                     equal(left, &g.target_ptr),
                     token_left_of(&g.syll_start, stm::syllable),
                     clearTarget(g))),
             succeed()),
        test(alt(equal(&g.phrase_final_syll, &g.pf_syll_1),
                 equal(&g.syll_position, &g.position_just_after)),
             clearTarget(g),
             succeed()),
        test(not_equal(&g.target_ptr, &g.chart_end),
             empty_step(&g.target_ptr, stm::phone, step),
             put(&g.target_ptr, step)),
        test(equal(&g.syll_position, &g.position_after),
             put(&g.target_level, &g.first_postnuc_value)),
        action(put(pos, &g.target_pos),
               put(level, &g.target_level),
               call_ignoring(insert_f0, &g.target_ptr, pos, level),
               clearTarget(g),
               succeed()));
}

int insert_preset_phrase_tone(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr start(p);
    Short pos(p), level(p);
    return p.run(
        // Only in the syllable that begins at it (empty steps of syllable
        // between allowed).
        test(start_at_or_after(&g.preset_tone_ptr, stm::syllable, start),
             equal(start, &g.syll_start),
             put(&g.preset_tone_ptr, &g.nucleus_start),
             put(pos, &g.preset_tone_pos),
             put(level, &g.preset_tone_level),
             call_ignoring(insert_f0, &g.preset_tone_ptr, pos, level),
             put_ptr(&g.preset_tone_ptr, none),
             put_i(&g.preset_tone_pos, 0),
             put_i(&g.preset_tone_level, 0),
             succeed()));
}

int insert_phrase_final_tones(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(test(not_equal(&g.phrase_final_word, &g.rule_true), succeed()),
                 action(call_ignoring(phrase_tone), call_ignoring(insert_preset_phrase_tone)),
                 test(equal(&g.phrase_final_syll, &g.pf_syll_1), call_ignoring(boundary_tone)),
                 succeed());
}

int find_most_stressed_syll(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr x(p, &g.syll_word_end), left(p);
    return p.run(action(put(&g.most_stressed_syll, &g.syll_word_start)),
                 // Leftward over the word's syllables, the first of the stress test
                 // string.
                 while_(seq(not_equal(x, &g.syll_word_start),
                            token_left_of(x, stm::syllable, left),
                            no(left_of(left, &g.syll_word_start))),
                        test(lit(Li::stressed), put(&g.most_stressed_syll, left), succeed()),
                        action(set(x, left))),
                 succeed());
}

// ---- voice changes -----------------------------------------------------------

int add_f0_for_new_voice(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr left(p), end(p);
    Short pos(p), level(p);
    return p.run(
        test(no(token_left_of(&g.syll_start, stm::word)), succeed()),
        test(no(when([&] { return voiceDiffers(g.word_klatt, g.prev_word_klatt); })), succeed()),
        action(call_ignoring(init_voice_vars)),
        // A target in the middle of the new voice's window at 95 % of the
        // pause before the word.
        test(token_left_of(&g.syll_start, stm::phone, left),
             token_at(left, stm::phone, end),
             equal(end, &g.syll_start),
             lit(Li::pause_phone),
             put_i(pos, 95),
             put_i(level, 50),
             call_ignoring(insert_f0, left, pos, level)),
        succeed());
}

int add_f0_for_next_voice(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short pos(p), level(p);
    return p.run(test(when([&] { return voiceDiffers(g.next_klatt, g.word_klatt); }),
                      put_i(pos, 5),
                      put(level, &g.last_f0_level),
                      call_ignoring(insert_f0, &g.syll_end, pos, level)),
                 succeed());
}

// ---- the pass ------------------------------------------------------------------

int generate_intonation(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    VarStruct *at = &g.syll_position;
    return p.run(
        test(is_eq(&g.word_syll_count, 1), call_ignoring(add_f0_for_new_voice)),
        test(is_eq(&g.phrase_syll_count, 1), call_ignoring(init_phrase_inton_vars)),
        test(is_eq(&g.word_syll_count, 1), call_ignoring(init_word_inton_vars)),
        action(call_ignoring(init_syll_inton_vars)),
        test(is_eq(&g.phrase_syll_count, 1), call_ignoring(phr_initial_F0)),
        test(call(is_target_syll),
             alt(seq(equal(at, &g.position_at), call_ignoring(nucl_f0)),
                 seq(alt(equal(at, &g.position_just_after),
                         equal(&g.nuclear_tone_code, &g.phr_none)),
                     call_ignoring(postnucl_f0)),
                 seq(equal(at, &g.position_before), call_ignoring(prenucl_f0)),
                 call_ignoring(postnucl_f0))),
        action(call_ignoring(first_postnucl_accent),
               call_ignoring(insert_target_t3),
               call_ignoring(insert_phrase_final_tones)),
        test(equal(&g.word_final_syll, &g.rule_true), call_ignoring(add_f0_for_next_voice)),
        succeed());
}
