// Per-call cost of procedures written with the kit, side by side with the
// same run-time calls written out by hand (target: kit at most 1.5x hand).
#include <benchmark/benchmark.h>

#include "rulekit_toys.h"

namespace {

using namespace toys;

template <class F>
void perCall(benchmark::State &state, F call) {
    Chart c;
    int expect = call(c);
    for (auto _ : state) {
        int r = call(c);
        benchmark::DoNotOptimize(r);
        if (r != expect) state.SkipWithError("answer changed");
    }
}

void BM_ScanAltKit(benchmark::State &s) {
    perCall(s, [](Chart &c) { return scanKit(c.rx, &c.start, c.xy, c.ab); });
}
void BM_ScanAltHand(benchmark::State &s) {
    perCall(s, [](Chart &c) { return scanHand(c.rx, &c.start, c.xy, c.ab); });
}
void BM_CallKit(benchmark::State &s) {
    perCall(s, [](Chart &c) { return callerKit(c.rx); });
}
void BM_CallHand(benchmark::State &s) {
    perCall(s, [](Chart &c) { return callerHand(c.rx); });
}
void BM_ManyKit(benchmark::State &s) {
    perCall(s, [](Chart &c) { return manyKit(c.rx, &c.start, c.ab, c.cd); });
}
void BM_ManyHand(benchmark::State &s) {
    perCall(s, [](Chart &c) { return manyHand(c.rx, &c.start, c.ab, c.cd); });
}
void BM_LoopKit(benchmark::State &s) {
    int passes = 0;
    perCall(s, [&](Chart &c) { return loopKit(c.rx, &c.start, &passes); });
}
void BM_LoopHand(benchmark::State &s) {
    int passes = 0;
    perCall(s, [&](Chart &c) { return loopHand(c.rx, &c.start, &passes); });
}

void BM_ForKit(benchmark::State &s) {
    int sum = 0;
    perCall(s, [&](Chart &c) { return forKit(c.rx, &sum); });
}
void BM_ForHand(benchmark::State &s) {
    int sum = 0;
    perCall(s, [&](Chart &c) { return forHand(c.rx, &sum); });
}

BENCHMARK(BM_ScanAltKit);
BENCHMARK(BM_ScanAltHand);
BENCHMARK(BM_CallKit);
BENCHMARK(BM_CallHand);
BENCHMARK(BM_ManyKit);
BENCHMARK(BM_ManyHand);
BENCHMARK(BM_LoopKit);
BENCHMARK(BM_LoopHand);
BENCHMARK(BM_ForKit);
BENCHMARK(BM_ForHand);

}  // namespace

BENCHMARK_MAIN();
