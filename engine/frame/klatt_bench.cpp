// Frame synthesis speed at 22050 Hz, in samples per second, for a steady
// vowel, for a fricative and for a gliding vowel whose formants and pitch
// move every frame, as the tracks of running speech do (each frame starts
// the resonators' transitions and recomputes their coefficients).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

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

void runFrames(benchmark::State &state, const KlattFrameParms &f, float volume = 1.0f) {
    KlattHandle *h = openHandle();
    klattSetVolumeMultiplier(h, volume);
    int64_t samples = 0;
    for (auto _ : state) {
        KlattSynth(h, &f);
        samples += 110;
    }
    state.counters["samples_per_s"] =
        benchmark::Counter((double)samples, benchmark::Counter::kIsRate);
    klatt_delete(h);
}

// The steady vowel [a] at voicing amplitude av.
KlattFrameParms vowel(float av) {
    KlattFrameParms f = baseFrame();
    f.v[KF_F0] = 1200;
    f.v[KF_AV] = av;
    f.v[KF_F1] = 700;
    f.v[KF_F2] = 1220;
    f.v[KF_F3] = 2600;
    return f;
}

void BM_SteadyVowel(benchmark::State &state) {
    runFrames(state, vowel(60));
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

// A vowel loud enough that its pulses pass the ceiling (at four times the
// volume, +12 dB), the whole frame with the output stage.
KlattFrameParms loudVowel() {
    return vowel(70);
}

void BM_LoudVowel(benchmark::State &state) {
    runFrames(state, loudVowel(), 4.0f);
}

// The output stage alone on the loud vowel's frames: the limiter against
// the plain scaling it replaces where nothing passes the limits (the
// reference), in one run. Frame cost without a limiter is BM_LoudVowel's
// less the difference.
std::vector<int32_t> loudSamples() {
    static std::vector<int32_t> raw;
    if (!raw.empty()) return raw;
    KlattHandle *h = klatt_new(nullptr);
    KlattSetConstParms(h,
                       1.0f,
                       22050.0f,
                       16,
                       5,
                       8,
                       1,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0,
                       0,
                       errorKlattIgnore,
                       2,
                       [](void *, KlattSamplesStruct *s) {
                           for (int i = 0; i < s->count; ++i) raw.push_back(s->samples[i] * 4000);
                           return 0;
                       });
    KlattOpen(h);
    klattSetVolumeMultiplier(h, 0.001f);  // the limiter never acts; scaled back above
    KlattFrameParms f = loudVowel();
    for (int i = 0; i < 40; ++i) KlattSynth(h, &f);
    klatt_delete(h);
    return raw;
}

void BM_OutputStage(benchmark::State &state) {
    const bool limiter = state.range(0) != 0;
    const std::vector<int32_t> raw = loudSamples();
    KlattHandle *h = openHandle();  // volume 1: raw holds the loud products
    std::vector<int32_t> buf(raw.size());
    int64_t samples = 0, over = 0;
    for (int32_t v : raw) over += v > (int32_t)kLimitCeiling || v < -(int32_t)kLimitCeiling;
    for (auto _ : state) {
        std::copy(raw.begin(), raw.end(), buf.begin());
        for (size_t at = 0; at + 110 <= buf.size(); at += 110) {
            if (limiter)
                limit_samples(h, buf.data() + at, 110);
            else
                scale_samples(buf.data() + at, 110, 1.0f);
        }
        benchmark::DoNotOptimize(buf.data());
        samples += (int64_t)buf.size() / 110 * 110;
    }
    state.counters["samples_per_s"] =
        benchmark::Counter((double)samples, benchmark::Counter::kIsRate);
    state.counters["over_ceiling"] = (double)over;
    klatt_delete(h);
}

}  // namespace

BENCHMARK(BM_LoudVowel);
BENCHMARK(BM_OutputStage)->Arg(0)->Arg(1);
BENCHMARK(BM_SteadyVowel);
BENCHMARK(BM_Fricative);
BENCHMARK(BM_Glide);
BENCHMARK_MAIN();
