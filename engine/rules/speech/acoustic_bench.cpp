// The acoustic passes and the synthesizer over 1, 10 and 100 fixture
// sentences in a row (a pause, a nasal and two 250 ms vowels each) at
// 11025 Hz: speed as a multiple of real time, beside the passes alone
// (synthesis switched off) for their share.
#include <benchmark/benchmark.h>

#include "sound_test_util.h"

using namespace sound_test;

namespace {

void run(benchmark::State &state, bool synthesize) {
    const int n = static_cast<int>(state.range(0));
    size_t samples = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Sound s(false, n);
            if (!synthesize) univ::setShort(s.g().skip_synthesis_a, 1);
            state.ResumeTiming();
            if (!s.ok || !s.speak()) state.SkipWithError("the passes failed");
            state.PauseTiming();
            samples = s.samples.size();
        }
        state.ResumeTiming();
    }
    // Seconds of speech per second of work: the multiple of real time.
    state.counters["x_realtime"] = benchmark::Counter(
        Sound::length(n) / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["samples"] = static_cast<double>(samples);
}

void BM_PassesAndSynthesis(benchmark::State &state) {
    run(state, true);
}
void BM_PassesAlone(benchmark::State &state) {
    run(state, false);
}

}  // namespace

BENCHMARK(BM_PassesAndSynthesis)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassesAlone)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
