// The Chinese pitch set-up of a word and its phrase: the phrase's base
// value, the declination of the base line and of the range, and the two
// per-syllable steps of the tone contour; and the test that a sentence is
// all foreign words (it then takes the English intonation). Pitch values
// in tenths of a hertz; every division truncates toward zero.
#include <rules_universal/plugins.h>

#include "timing.h"

using namespace rk;
using namespace chitime;

namespace {

constexpr int kKlatt = stm::klatt;
constexpr int kUnset = -9999;  // a voice field the voice leaves to the rules

}  // namespace

int init_scvoice_vars(Rulix_This_Struct *self, VarStruct *tone_base) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Short base(p, tone_base), recompute(p), tract(p), window(p), words(p);
    Short voice[4] = {Short(p), Short(p), Short(p), Short(p)};
    Ptr end(p);
    Token phrase(p, kPhr);
    VarStruct *cur = g.word_klatt.ptr(), *prev = g.prev_word_klatt.ptr();
    VarStruct *dun = &g.prev_phrase_dunhao;
    const int overrides[4] = {fld::klatt::BDeclnLevel,
                              fld::klatt::BDeclnScale,
                              fld::klatt::ADeclnLevel,
                              fld::klatt::ADeclnScale};
    VarStruct *decln[4] = {&g.bdecln_level, &g.bdecln_scale, &g.adecln_level, &g.adecln_scale};
    return p.run(
        action(put_i(&g.exclaim_stretch_done, 0), put_i(dun, 0)),
        // The word follows a dun phrase. Only a phrase sync can end one: the
        // search for the phrase before would walk back to the phrase start.
        test(in_stream(&g.word_start, kPhr),
             prev_token(&g.word_start, kPhr, nullptr, end, phrase),
             same_sync(end, &g.word_start),
             token_field_is(phrase, fld::inton_phr::type, val::inton_phr_type::dun),
             put_i(dun, 1)),
        test(alt(not_equal(cur, prev), is_eq(dun, 1), is_eq(&g.phrase_initial_word, 1), when([&] {
                     return g.f0_baseline.value.d == 0.0;
                 })),
             put_i(recompute, 1)),
        test(is_eq(recompute, 1),
             call_ignoring(set_f0_wind_and_base),
             put_i(&g.prev_f1_end, 0),
             put_i(&g.prev_f2_end, 0),
             put_i(&g.prev_f3_end, 0),
             var_field(cur, kKlatt, fld::klatt::vocal_tract, tract),
             var_field(cur, kKlatt, overrides[0], voice[0]),
             var_field(cur, kKlatt, overrides[1], voice[1]),
             var_field(cur, kKlatt, overrides[2], voice[2]),
             var_field(cur, kKlatt, overrides[3], voice[3]),
             run([&] {
                 int b = toShort(g.f0_baseline.value.d + (tract.value() == 1 ? 150 : 100));
                 int cls = g.phrase_inton_class.sval;
                 bool exclaim = cls == g.phr_exclamative.sval;
                 g.bdecln_scale.sval = 1;
                 g.adecln_scale.sval = exclaim ? 1 : 0;
                 int level;
                 if (cls == g.chi_dun_class.sval) {
                     // A dun phrase after another starts lower.
                     if (g.prev_phrase_dunhao.sval == 1) b = 8 * b / 10;
                     level = -4 * b / 10;
                 } else if (cls == g.phr_interrogative.sval) {
                     level = -45 * b / 100;
                 } else if (exclaim) {
                     g.adecln_level.sval = static_cast<int16_t>(8 * b / 20);
                     level = -8 * b / 20;
                 } else {
                     level = -50 * b / 100;
                 }
                 g.bdecln_level.sval = static_cast<int16_t>(level);
                 for (int i = 0; i < 4; i++)
                     if (voice[i].value() != kUnset) decln[i]->sval = voice[i].v()->sval;
                 base.v()->sval = static_cast<int16_t>(b);
             })),
        // The steps, once per phrase; a phrase of no syllables declines not.
        // The tone contour reads them as tone_base_step and tone_range_step;
        // the voice's shared baseline_step and window_step hold them too.
        test(is_eq(&g.phrase_initial_word, 1),
             call_ignoring(f0_step,
                           &g.chi_phrase_sylls,
                           base,
                           &g.bdecln_level,
                           &g.bdecln_scale,
                           &g.tone_base_step),
             run([&] { window.v()->sval = toShort(g.f0_window.value.d); }),
             call_ignoring(f0_step,
                           &g.chi_phrase_sylls,
                           window,
                           &g.adecln_level,
                           &g.adecln_scale,
                           &g.tone_range_step),
             put(&g.baseline_step, &g.tone_base_step),
             put(&g.window_step, &g.tone_range_step)),
        test(call(callServiceProc<svc::num_words_in_range, VarStruct, VarStruct, VarStruct>,
                  &g.phrase_start,
                  &g.phrase_end,
                  words),
             put(&g.phrase_word_flag, words)),
        action(put(tone_base, base), succeed()));
}

int init_scvoice_vars_entry(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    return p.run(action(call_ignoring(init_scvoice_vars, &g.tone_base), succeed()));
}

int pure_english_check(Rulix_This_Struct *self) {
    Proc p(self, {});
    RuleGlobals &g = G(self);
    Ptr x(p), e(p);
    Short forgn(p);
    // One walk along the word stream up to chart_end (a word sync): a
    // position test per word would make the check quadratic, and it runs
    // for every syllable. A Chinese word fails the check at once.
    return p.run(action(opt(sync_at_or_right(&g.chart_start, kWord, x))),
                 while_(seq(not_null(x), not_equal(x, &g.chart_end)),
                        action(alt(seq(token_at(x, kWord, e),
                                       opt(read_field(kWord, fld::word::forgn, forgn),
                                           is_eq(forgn, val::word_forgn::not_yes),
                                           fail()),
                                       set(x, e)),
                                   next_sync(x, kWord, x),
                                   break_loop()))),
                 succeed());
}
