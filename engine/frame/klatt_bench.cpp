// Frame synthesis speed at 22050 Hz, in samples per second, for a steady
// vowel, for a fricative and for a gliding vowel whose formants and pitch
// move every frame, as the tracks of running speech do (each frame starts
// the resonators' transitions and recomputes their coefficients).
#include <benchmark/benchmark.h>

#include <cstring>

#include <klatt/klatt.h>
#include <klatt/synth_driver.h>

namespace {

int sink(void *, KlattSamplesStruct *s) {
    benchmark::DoNotOptimize(s->samples[0]);
    return 0;
}

KlattHandle *openHandle() {
    KlattHandle *h = klatt_new(nullptr);
    KlattSetConstParms(
        h, 1.0f, 22050.0f, 16, 5, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, errorKlattIgnore, 2, sink);
    KlattOpen(h);
    return h;
}

KlattFrameParms baseFrame() {
    KlattFrameParms f;
    std::memcpy(f.v, parmDefaults, sizeof(f.v));
    return f;
}

void runFrames(benchmark::State &state, const KlattFrameParms &f) {
    KlattHandle *h = openHandle();
    int64_t samples = 0;
    for (auto _ : state) {
        KlattSynth(h, &f);
        samples += 110;
    }
    state.counters["samples_per_s"] =
        benchmark::Counter((double)samples, benchmark::Counter::kIsRate);
    klatt_delete(h);
}

void BM_SteadyVowel(benchmark::State &state) {
    KlattFrameParms f = baseFrame();
    f.v[KF_F0] = 1200;
    f.v[KF_AV] = 60;
    f.v[KF_F1] = 700;
    f.v[KF_F2] = 1220;
    f.v[KF_F3] = 2600;
    runFrames(state, f);
}

void BM_Fricative(benchmark::State &state) {
    KlattFrameParms f = baseFrame();
    f.v[KF_F0] = 0;
    f.v[KF_AV] = 0;
    f.v[KF_AF] = 60;
    f.v[KF_AB] = 40;
    for (int j = 0; j < 5; ++j) f.v[KF_A1F + j] = 40 + 5 * j;
    runFrames(state, f);
}

void BM_Glide(benchmark::State &state) {
    KlattHandle *h = openHandle();
    KlattFrameParms f = baseFrame();
    f.v[KF_AV] = 60;
    int64_t samples = 0, i = 0;
    for (auto _ : state) {
        // A vowel gliding from [a] to [i] and back over 40 frames.
        float t = (float)(i < 20 ? i : 40 - i) / 20.0f;
        i = (i + 1) % 40;
        f.v[KF_F0] = 1200 - 300 * t;
        f.v[KF_F1] = 700 - 400 * t;
        f.v[KF_F2] = 1220 + 1000 * t;
        f.v[KF_F3] = 2600 + 300 * t;
        KlattSynth(h, &f);
        samples += 110;
    }
    state.counters["samples_per_s"] =
        benchmark::Counter((double)samples, benchmark::Counter::kIsRate);
    klatt_delete(h);
}

}  // namespace

BENCHMARK(BM_SteadyVowel);
BENCHMARK(BM_Fricative);
BENCHMARK(BM_Glide);
BENCHMARK_MAIN();
