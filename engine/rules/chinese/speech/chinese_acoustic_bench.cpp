// The acoustic passes on Chinese syllables with the Chinese tone contour,
// vowel targets and nucleus amplitude: 1, 10 and 100 sentences of "ma1
// ou3" in a row (a pause, m, a, ou) at 11025 Hz, as a multiple of real
// time, with synthesis and without it (the rules' share); beside them the
// same sentences with the test stand-ins of the first sound (fixed
// targets, a flat F0), the reference.
#include <benchmark/benchmark.h>

#include "sound_test_util.h"
#include "tone_contour.h"

using namespace sound_test;

namespace {

constexpr int kTones[2][2] = {{1, 55}, {3, 214}};  // tone and pitch code of ma1 and ou3

struct Chinese : Sentences {
    bool rules;
    Chinese(int n, bool with_rules) : Sentences(n, {"_m", "_a", "_O"}), rules(with_rules) {
        plugins.hook[hook::con_vals].chi = plug<&soundConVals>;
        if (rules) {
            plugins.hook[hook::nucleus_vals].chi = plug<&stanchi_vals>;
            plugins.hook[hook::get_nuc_AV].chi = plug<&get_stanchi_nuc_AV>;
        } else {
            plugins.hook[hook::nucleus_vals].chi = plug<&soundNucleusVals>;
        }
        RuleGlobals &r = g();
        ptr(r.f0_insert_ptr, at[0]);
        doubleVar(r.f0_insert_time, 0);
        doubleVar(r.f0_window, 400);
        doubleVar(r.tone_range_step, 0);
        for (VarStruct *v : {&r.word_syll_total, &r.chi_phrase_sylls}) shortVar(*v, 2);
        shortVar(r.phrase_word_count, 1);
        shortVar(r.word_stress_level, 2);
        shortVar(r.phrase_inton_class, r.phr_statement.sval);
        for (int k = 0; k < copies; k++)
            for (int s = 0; s < 2; s++) {
                RObj o = acoustic_test::tokenRight(rx, at[4 * k + (s ? 3 : 1)], stm::syllable);
                rulixPutField(stm::syllable, fld::syllable::tone, TFLDS(o), kTones[s][0]);
                rulixPutField(stm::syllable, fld::syllable::f0level, TFLDS(o), kTones[s][1]);
            }
    }
    bool speak() {
        RuleGlobals &r = g();
        if (!rules && !flatF0(1100)) return false;
        return speakSentences([&](int b) { ptr(r.phrase_end, at[b + 4]); },
                              [&](int s) {
                                  shortVar(r.phrase_syll_count, s + 1);
                                  shortVar(r.phrase_final_syll, s == 1 ? r.pf_syll_1.sval : 0);
                                  return !rules || generateScToneEntry(rx) == 0;
                              });
    }
};

void run(benchmark::State &state, bool rules, bool synthesize) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            Chinese s(n, rules);
            univ::setShort(s.g().tone_base, 1500);
            univ::setDouble(s.g().tone_base_step, 0);
            if (!synthesize) univ::setShort(s.g().skip_synthesis_a, 1);
            state.ResumeTiming();
            if (!s.ok || !s.speak()) state.SkipWithError("the passes failed");
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = benchmark::Counter(
        Sound::length(n) / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ChineseRules(benchmark::State &state) {
    run(state, true, true);
}
void BM_ChineseRulesAlone(benchmark::State &state) {
    run(state, true, false);
}
void BM_StandIns(benchmark::State &state) {
    run(state, false, true);
}
void BM_StandInsAlone(benchmark::State &state) {
    run(state, false, false);
}

}  // namespace

BENCHMARK(BM_ChineseRules)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandIns)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChineseRulesAlone)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandInsAlone)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
