// Voice annotations: a preset voice by number, the vocal tract, the voice
// features by value and the speed in words per minute. They act on
// voice_settings (the klatt token of every following word), speed_percent
// and output_mode, report each change to the host, and where the voice
// audibly changes between words put a short voice-change pause.
#include <array>
#include <cmath>

#include "annotation_procs.h"

using namespace rk;
using namespace anno;

namespace {

// Places in a voice group: vocal tract, pitch baseline, speed, volume,
// head size, pitch fluctuation, roughness, breathiness.
enum { kTract, kBaseline, kSpeed, kVolume, kHead, kFluct, kRough, kBreath };

// The eight values of a voice, as locals (S = Short) or given back to the
// caller's eight variables (S = OutShort).
template <class S>
struct VoiceValsOf {
    // Initialisation follows this declaration order, and it must agree with the order of the
    // pointers in `to`, which get_formant_voice_vals lists the same way. Swapping two members here
    // without the constructor and that list would send a value to the wrong caller's variable.
    S tract, head, baseline, fluct, breath, rough, volume, speed;
    // By default `to` holds eight null pointers, so the Short form, which prestored_voice_anno
    // builds from the Proc alone, has no caller's variables behind it.
    explicit VoiceValsOf(Proc &p, std::array<VarStruct *, 8> to = {})
        : tract(p, to[0]),
          head(p, to[1]),
          baseline(p, to[2]),
          fluct(p, to[3]),
          breath(p, to[4]),
          rough(p, to[5]),
          volume(p, to[6]),
          speed(p, to[7]) {}
    // Gives back a sequence of steps for a rule to run. A group is laid out in another order than
    // the members (the baseline is at place 1, the head size at place 4), so every copy goes
    // through the enum instead of a running index.
    auto from(VarStruct *g) {
        return seq(put(tract, &g[kTract]),
                   put(head, &g[kHead]),
                   put(baseline, &g[kBaseline]),
                   put(fluct, &g[kFluct]),
                   put(breath, &g[kBreath]),
                   put(rough, &g[kRough]),
                   put(volume, &g[kVolume]),
                   put(speed, &g[kSpeed]));
    }
};
using VoiceVals = VoiceValsOf<Short>;

// A voice feature's value is a short of the klatt token, reported first.
template <int Kind, int Field>
int applyField(Rulix_This_Struct *self, FV *value_arg) {
    Proc p(self, {});
    Short value(p, value_arg), k(p);
    // The value goes into voice_settings, not into the klatt stream. Words already built keep the
    // token they were given, and the next insert_word copies the new value.
    return p.run(action(
        report(k, Kind, value), put_field(&G(self).voice_settings.var, Field, value), succeed()));
}

}  // namespace

// Finds the rest of the annotation behind its code and offers it to the four forms in turn. A form
// that fails hands it on to the next. One that knows the shape but rejects the value spells the
// annotation out itself and succeeds, so the alternatives stop there and it is not spelled twice.
// The last action spells out what no form took.
int voice_anno(Rulix_This_Struct *self, FV *cur_arg, FV *code_arg, FV *next_arg) {
    Proc p(self, {});
    // cur stays at the start of the annotation, for spelling it out and for placing the pause,
    // while r is the position behind the code from which all four forms scan.
    Ptr cur(p, cur_arg), code(p, code_arg), r(p);
    InOut next(p, next_arg);
    return p.run(code_missing(code, L::voice_anno::code),
                 test(scan_from(code, stm::inp), lit(L::voice_anno::code), search(r)),
                 test(alt(call(prestored_voice_anno, cur, r, next),
                          call(vocal_tract_anno, cur, r, next),
                          call(voice_feature_anno, cur, r, next),
                          call(wpm_anno, cur, r, next)),
                      succeed()),
                 action(call(spell_out_anno, cur, next), succeed()));
}

// Loads the values of a preset voice, lets the host change four of them, then applies them one
// after the other. It fails unless exactly one digit follows, which leaves the text to the other
// forms of voice_anno.
int prestored_voice_anno(Rulix_This_Struct *self, FV *cur_arg, FV *r_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg), r(p, r_arg);
    InOut next(p, next_arg);
    Long n(p), count(p);
    // voice is copied from n when count is 1, so it lies between 0 and 9 and fits a short. found
    // records whether get_formant_voice_vals knew the number: the digit 0 matches no preset, found
    // stays 0 and the annotation is spelled out.
    Short voice(p), found(p);
    VoiceVals v(p);
    // The order matters. The host's replacements come back in v, so apply_concat_voice_change has
    // to run before the apply procedures read it. Each of those has a test of its own, so one that
    // fails does not hold up the rest. The pause comes last because insert_voice_change_pause
    // compares voice_settings, by then holding the new voice, with the voice of the preceding
    // word. It is optional: the annotation succeeds without it.
    return p.run(
        // One digit, the voice's number; the annotation ends after it.
        test(scan_from(r, stm::inp), value_after(n, count, next), is_eq(count, 1), put(voice, n)),
        test(is_ne(count, 1), fail()),
        test(call(get_formant_voice_vals,
                  voice,
                  v.tract,
                  v.head,
                  v.baseline,
                  v.fluct,
                  v.breath,
                  v.rough,
                  v.volume,
                  v.speed),
             put_i(found, 1)),
        test(is_eq(found, 0), call(spell_out_anno, cur, next), succeed()),
        // The host may replace the four values of a concatenative voice.
        action(call(apply_concat_voice_change, voice, v.baseline, v.fluct, v.speed, v.volume)),
        test(call(apply_vocal_tract_val, v.tract)),
        test(call(apply_head_size_val, v.head)),
        test(call(apply_pitch_baseline_val, v.baseline)),
        test(call(apply_pitch_fluct_val, v.fluct)),
        test(call(apply_roughness_val, v.rough)),
        test(call(apply_breathiness_val, v.breath)),
        test(call(apply_volume_val, v.volume)),
        test(call(apply_speed_val, v.speed)),
        action(opt(call(insert_voice_change_pause, cur, next)), succeed()));
}

// Fills the caller's eight variables for voices 1 to 9. For another number no test reaches succeed
// and the variables are left alone, which is how prestored_voice_anno learns that there is no such
// voice.
int get_formant_voice_vals(Rulix_This_Struct *self, FV *voice_arg, FV *tract, FV *head,
                           FV *baseline, FV *fluct, FV *breath, FV *rough, FV *volume, FV *speed) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short voice(p, voice_arg);
    VoiceValsOf<OutShort> v(p, {tract, head, baseline, fluct, breath, rough, volume, speed});
    // Makes the test for one number. When the number differs, the copy is not reached and control
    // passes to the test after it.
    auto preset = [&](int n, VarStruct *group) {
        return test(is_eq(voice, n), v.from(group), succeed());
    };
    // The test for group 1b has to stand before preset(1, ...), which takes voice 1 in whatever
    // language is current and would hide it. Voice 9 has no group; its values are written out
    // here. Its volume of 92 is above 80, so apply_volume_val gives it full gain and a
    // pre-synthesis gain of 1 + 0.6 * (volume_coef - 1).
    return p.run(test(is_eq(voice, 1),
                      alt(equal(&g.current_language, &g.lang_code_3),
                          equal(&g.current_language, &g.lang_chinese)),
                      v.from(g.voice_group_1b),
                      succeed()),
                 preset(1, g.voice_group_1a),
                 preset(2, g.voice_group_2),
                 preset(3, g.voice_group_3),
                 preset(4, g.voice_group_4),
                 preset(5, g.voice_group_5),
                 preset(6, g.voice_group_6),
                 preset(7, g.voice_group_7),
                 preset(8, g.voice_group_8),
                 test(is_eq(voice, 9),
                      put_i(v.tract, 0),
                      put_i(v.head, 50),
                      put_i(v.baseline, 69),
                      put_i(v.fluct, 34),
                      put_i(v.breath, 0),
                      put_i(v.rough, 0),
                      put_i(v.volume, 92),
                      put_i(v.speed, 50),
                      succeed()));
}

// Offers the voice to the host and chooses the output mode from its answer: status 1 selects
// output_espr, any other value output_speech. The mode is thus set anew at every preset voice.
int apply_concat_voice_change(Rulix_This_Struct *self, FV *voice_arg, FV *baseline_arg,
                              FV *fluct_arg, FV *speed_arg, FV *volume_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short voice(p, voice_arg), status(p);
    // These are InOutShort, so what the callback writes reaches the caller's variables and is what
    // the apply procedures use afterwards.
    InOutShort baseline(p, baseline_arg), fluct(p, fluct_arg), speed(p, speed_arg),
        volume(p, volume_arg);
    return p.run(action(call(voiceChangeCallback, voice, status, baseline, fluct, speed, volume)),
                 test(is_eq(status, 1), put(&g.output_mode, &g.output_espr), succeed()),
                 action(put(&g.output_mode, &g.output_speech), succeed()));
}

// The first template argument is the kind reported to the host. The kinds run from 5 here to 12
// for volume, and from 6 up they are also the numbers by which voice_feature_anno picks the
// procedure, so the two places must agree.
int apply_vocal_tract_val(Rulix_This_Struct *self, FV *value) {
    return applyField<5, fld::klatt::vocal_tract>(self, value);
}
int apply_head_size_val(Rulix_This_Struct *self, FV *value) {
    return applyField<6, fld::klatt::hed_size>(self, value);
}
int apply_pitch_fluct_val(Rulix_This_Struct *self, FV *value) {
    return applyField<8, fld::klatt::Rangeval>(self, value);
}
int apply_breathiness_val(Rulix_This_Struct *self, FV *value) {
    return applyField<10, fld::klatt::breathi>(self, value);
}

// Roughness is reported and nothing more: no klatt field is written, so this call leaves
// voice_settings as it was.
int apply_roughness_val(Rulix_This_Struct *self, FV *value_arg) {
    Proc p(self, {});
    Short value(p, value_arg), k(p);
    return p.run(action(report(k, 9, value), succeed()));
}

// The baseline in tenths of Hz, an exponential of the host's 0 to 100.
int apply_pitch_baseline_val(Rulix_This_Struct *self, FV *value_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short value(p, value_arg), k(p);
    Double midline(p);
    return p.run(action(report(k, 7, value),
                        run([&] {
                            // At value 0 the power is 1 and the result is coefficient a plus
                            // coefficient c. Every step up multiplies the second term by 2 to the
                            // power b, so equal steps are equal ratios of that term, not equal
                            // numbers of Hz.
                            midline.v()->value.d =
                                g.pitch_base_coef_a.value.d +
                                g.pitch_base_coef_c.value.d *
                                    std::pow(2.0, g.pitch_base_coef_b.value.d * value.value());
                        }),
                        put_field(&g.voice_settings.var, fld::klatt::Midline, midline),
                        succeed()));
}

// Up to 80 the gain alone; above it the gain stays full and the
// pre-synthesis gain grows to volume_coef at 100.
int apply_volume_val(Rulix_This_Struct *self, FV *value_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short value(p, value_arg), k(p), gain(p);
    Double psgain(p);
    VarStruct *vs = &g.voice_settings.var;
    // Both branches write both gains, so a louder setting made earlier does not linger: at 80 or
    // less the pre-synthesis gain goes back to 1.0. A value of 40 gives a gain of 50, and 80 gives
    // 100, where the second branch takes over without a jump.
    return p.run(action(report(k, 12, value)),
                 test(is_le(value, 80),
                      run([&] { gain.v()->sval = toShort(1.25 * value.value()); }),
                      put_field(vs, fld::klatt::gain_fac, gain),
                      put_field_to(vs, fld::klatt::PSgain, 1.0),
                      succeed()),
                 action(run([&] {
                            // At 90 this is 1 + (volume_coef - 1) * 10 / 20, halfway to the
                            // coefficient.
                            psgain.v()->value.d =
                                1.0 + (g.volume_coef.value.d - 1.0) * (value.value() - 80) / 20.0;
                        }),
                        put_field_to(vs, fld::klatt::gain_fac, 100),
                        put_field(vs, fld::klatt::PSgain, psgain),
                        succeed()));
}

// The host's speed 0 to 250 (50 normal) as a percentage of normal length.
int apply_speed_val(Rulix_This_Struct *self, FV *value_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short value(p, value_arg), k(p);
    return p.run(action(report(k, 11, value),
                        run([&] {
                            // Halving and cutting off the fraction makes neighbouring values share
                            // a step: 50 and 51 both give 50, while 48 and 49 both give 49.
                            const double m = std::trunc(0.5 * (value.value() - 50) + 50);
                            // A larger m means shorter speech. Value 50 gives m = 50, exp(0) = 1
                            // and so 100.5; value 0 gives m = 25 and about 272.3; value 250 gives
                            // m = 150 and about 2.3.
                            g.speed_percent.value.d = 100.0 * std::exp(2.0 - m / 25.0) + 0.5;
                        }),
                        put_field(&g.voice_settings.var, fld::klatt::stretch_fac, &g.speed_percent),
                        succeed()));
}

// Takes a single digit, 0 or 1. With 2, with two digits such as 01 or with no digit, the middle
// test does not reach succeed and the annotation is spelled out.
int vocal_tract_anno(Rulix_This_Struct *self, FV *cur_arg, FV *r_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg), r(p, r_arg);
    InOut next(p, next_arg);
    Long value(p), count(p);
    return p.run(
        code_missing(r, L::voice_anno::tract),
        test(scan_from(r, stm::inp), lit(L::voice_anno::tract), value_after(value, count, next)),
        test(is_eq(count, 1), is_le(value, 1), call(apply_vocal_tract_val, value), succeed()),
        action(call(spell_out_anno, cur, next), succeed()));
}

// Handles a feature letter followed by a number. Without a letter from the feature list it fails,
// so that voice_anno can go on to wpm_anno.
int voice_feature_anno(Rulix_This_Struct *self, FV *cur_arg, FV *r_arg, FV *next_arg) {
    Proc p(self, {});
    Ptr cur(p, cur_arg), r(p, r_arg);
    InOut next(p, next_arg);
    Long value(p), count(p);
    Short kind(p);
    // The comparison guards the call, so in the list of alternatives below only the procedure of
    // the matching kind can run.
    auto feature = [&](int k, auto apply) { return seq(is_eq(kind, k), call(apply, value)); };
    // The negative check comes before the limits, so a number that overflowed ends the rule with
    // no setting touched. Larger values are then cut to the range the formulas expect: 250 for
    // speed (kind 11), 100 for the others, so a baseline of 180 is applied as 100. After kinds 6
    // to 8 a pause is tried; it has to follow the apply step, since it looks at voice_settings.
    // Volume, speed, roughness and breathiness get none.
    return p.run(
        test(no(seq(scan_from(r, stm::inp), first_match(F::voice_anno::features))), fail()),
        test(scan_from(r, stm::inp),
             first_match(F::voice_anno::features, kind),
             value_after(value, count, next)),
        test(is_eq(count, 0), call(spell_out_anno, cur, next), succeed()),
        // Past 32 bits: nothing changes.
        test(is_lt(value, 0), succeed()),
        test(is_eq(kind, 11), is_gt(value, 250), put_i(value, 250)),
        test(is_ne(kind, 11), is_gt(value, 100), put_i(value, 100)),
        test(alt(feature(6, apply_head_size_val),
                 feature(7, apply_pitch_baseline_val),
                 feature(8, apply_pitch_fluct_val),
                 feature(9, apply_roughness_val),
                 feature(10, apply_breathiness_val),
                 feature(12, apply_volume_val),
                 feature(11, apply_speed_val))),
        // What changes the sound of the voice itself is set apart.
        test(is_ge(kind, 6), is_le(kind, 8), opt(call(insert_voice_change_pause, cur, next))),
        action(succeed()));
}

int wpm_anno(Rulix_This_Struct *self, FV *cur_arg, FV *r_arg, FV *next_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr cur(p, cur_arg), r(p, r_arg);
    InOut next(p, next_arg);
    Long value(p), count(p);
    // Zero is turned away before the division in the action. A negative value ends the rule with
    // success and leaves the speed alone.
    return p.run(
        code_missing(r, L::voice_anno::wpm),
        test(scan_from(r, stm::inp), lit(L::voice_anno::wpm), value_after(value, count, next)),
        // No rate, or none at all: spelled.
        test(alt(is_eq(count, 0), is_eq(value, 0)), call(spell_out_anno, cur, next), succeed()),
        test(is_lt(value, 0), succeed()),
        action(run([&] {
                   // Length is the inverse of rate: twice default_wpm gives 50 percent, half of it
                   // 200. This writes the same global and klatt field as apply_speed_val, so
                   // whichever annotation comes later decides the speed.
                   g.speed_percent.value.d =
                       g.default_wpm.sval * 100.0 / static_cast<double>(value.value());
               }),
               put_field(&g.voice_settings.var, fld::klatt::stretch_fac, &g.speed_percent),
               succeed()));
}

// Puts a pause phone over the stretch from cur to next, unless one of the checks finds it needless
// and fails. voice_settings must already hold the new voice. Both callers wrap the call in opt, so
// a failure here means no pause, not a failed annotation.
int insert_voice_change_pause(Rulix_This_Struct *self, FV *cur_arg, FV *next_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr cur(p, cur_arg), next(p, next_arg), w(p), x(p);
    Token before(p, stm::klatt);
    const int ct = fld::inp::character_type;
    // The checks run before the insertion, so a failure leaves the phone stream unchanged. One
    // punctuation mark ahead of the input end still counts as nothing following. Just four klatt
    // fields are compared, so a change of volume, speed or breathiness alone brings no pause.
    return p.run(
        // No word before it.
        test(left_at(cur),
             left_context_l(stm::word),
             store_left(w),
             equal(w, &g.chart_start),
             fail()),
        // Nothing after it in the input read so far.
        test(scan_from(next, stm::inp),
             opt(field_is(stm::inp, ct, val::inp_character_type::punct), pass_token()),
             search(x),
             equal(x, &g.input_end_ptr),
             fail()),
        // A pause before it already.
        test(call(pause_phone_before, cur), fail()),
        // The voice before it sounds the same (the klatt token left of the
        // nearest klatt sync; none: all fields 0).
        test(left_at(cur), left_context_l(stm::klatt), scan_left(stm::klatt), save_token(before)),
        test(same_fields(before,
                         &g.voice_settings.var,
                         {fld::klatt::hed_size,
                          fld::klatt::vocal_tract,
                          fld::klatt::Midline,
                          fld::klatt::Rangeval}),
             fail()),
        action(range(cur, next),
               insert(stm::phone, L::pause_anno::phone),
               mark(stm::phone, fld::phone::manner_of_artic, val::phone_manner_of_artic::VC),
               succeed()));
}

// The phone before cur is a pause, within the word (word syncs fence the
// scan).
int pause_phone_before(Rulix_This_Struct *self, FV *cur_arg) {
    Proc p(self, {stm::word});
    Ptr cur(p, cur_arg);
    // Failure, whether there is no phone or a different one, is the answer that lets
    // insert_voice_change_pause carry on.
    return p.run(test(left_at(cur),
                      left_context_l(stm::phone),
                      scan_left(stm::phone),
                      lit(L::pause_anno::phone),
                      succeed()));
}

// The concatenative library's values of General American voice 2; no rule
// calls it.
int get_zembrel_voice_vals(Rulix_This_Struct *self, FV *voice_arg, FV *a_arg, FV *b_arg, FV *c_arg,
                           FV *d_arg) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short voice(p, voice_arg);
    InOutShort a(p, a_arg), b(p, b_arg), c(p, c_arg), d(p, d_arg);
    VarStruct *z = g.zembrel_voice_group;
    // The group's places do not follow the parameters: b takes place 3 and d place 1. The rule
    // succeeds whether or not the test matched, and without a match the caller's four values stay
    // as they were.
    return p.run(test(equal(&g.current_language, &g.lang_english),
                      equal(&g.current_dialect, &g.dialect_ga),
                      is_eq(voice, 2),
                      put(a, &z[0]),
                      put(b, &z[3]),
                      put(c, &z[2]),
                      put(d, &z[1])),
                 action(succeed()));
}
