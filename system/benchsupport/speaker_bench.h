// Benchmark cases shared by ulx_bench and pinyin_bench (Google Benchmark):
// speaking a text to its end, the first sample block of a sentence, the
// memory of an added instance, and the Klatt back end alone as the
// reference. Each takes a way to make the instance it measures.
#ifndef SYSTEM_SPEAKER_BENCH_H
#define SYSTEM_SPEAKER_BENCH_H

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <klatt/klatt.h>
#include <klatt/synth_driver.h>

#include "system_speaker.h"

namespace speaker_bench {

using Clock = std::chrono::steady_clock;
using system_speaker::Speaker;
using MakeSpeaker = std::function<std::unique_ptr<Speaker>()>;

// Speaks text on s once per iteration. Counters: realtime_factor (seconds
// of speech per CPU second of the whole process), realtime_factor_wall,
// ms_per_unit (flat in the number of units when cost is linear),
// speech_s_per_unit, and chars_per_second when chars is not 0 (characters
// the text stands for, per CPU second). units: what the text repeats
// (paragraphs, sentences).
inline void speak(benchmark::State &state, Speaker &s, const std::string &text, int rate,
                  double units, const char *unitName, double chars = 0) {
    if (!s.ok()) {
        state.SkipWithError("no instance: set ULXINI to the build tree's ini");
        return;
    }
    double seconds = 0, cpu = 0;
    size_t samples = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        double c0 = system_speaker::cpuSeconds();
        bool spoken = s.say(text);
        cpu += system_speaker::cpuSeconds() - c0;
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        if (!spoken || s.status() || s.heard.samples == 0) {
            state.SkipWithError(("speaking failed: " + s.error()).c_str());
            return;
        }
        samples += s.heard.samples;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["realtime_factor"] = samples / double(rate) / cpu;
    state.counters["realtime_factor_wall"] = samples / double(rate) / seconds;
    if (chars > 0) state.counters["chars_per_second"] = chars * iterations / cpu;
    state.counters[std::string("ms_per_") + unitName] = seconds * 1000 / (iterations * units);
    state.counters[std::string("speech_s_per_") + unitName] =
        samples / double(rate) / (iterations * units);
}

struct FirstBlock {
    Clock::time_point at;
    bool seen = false;
};

inline void markFirst(void *data, const short *, int) {
    FirstBlock *f = static_cast<FirstBlock *>(data);
    if (!f->seen) {
        f->at = Clock::now();
        f->seen = true;
    }
}

// ulxSynthesize to the first sample block of sentence: first_block_ms.
// Cold: a fresh instance each time (what an application's first sentence
// waits for; the modules are loaded once, by the first instance). Warm:
// one instance that has spoken the sentence before.
inline void firstBlock(benchmark::State &state, const MakeSpeaker &make, const char *sentence,
                       bool warm) {
    std::unique_ptr<Speaker> kept;
    FirstBlock first;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!warm || !kept) {
            kept = make();
            kept->onBlock = markFirst;
            kept->blockData = &first;
            if (warm) kept->say(sentence);
        }
        first.seen = false;
        if (!kept->ok() || !kept->add(sentence)) {
            state.SkipWithError("no instance: set ULXINI to the build tree's ini");
            return;
        }
        state.ResumeTiming();
        auto t0 = Clock::now();
        if (!ulxSynthesize(kept->handle()) || !ulxSynchronize(kept->handle()) || !first.seen) {
            state.SkipWithError("no samples");
            return;
        }
        total += std::chrono::duration<double, std::milli>(first.at - t0).count();
    }
    state.counters["first_block_ms"] = total / static_cast<double>(state.iterations());
}

// Resident memory per added instance that has spoken sentence:
// MiB_per_instance. What the process loads once (libraries, modules,
// tables) is paid by a first instance and not counted.
inline void instanceMemory(benchmark::State &state, const MakeSpeaker &make, const char *sentence) {
    const int added = 8;
    double perInstance = 0;
    for (auto _ : state) {
        std::unique_ptr<Speaker> base = make();
        if (!base->ok() || !base->say(sentence)) {
            state.SkipWithError("no instance: set ULXINI to the build tree's ini");
            return;
        }
        double before = system_speaker::residentBytes();
        std::vector<std::unique_ptr<Speaker>> more;
        for (int i = 0; i < added; i++) {
            more.push_back(make());
            more.back()->say(sentence);
        }
        perInstance = (system_speaker::residentBytes() - before) / added / (1024.0 * 1024.0);
    }
    state.counters["MiB_per_instance"] = perInstance;
}

inline int sink(void *, KlattSamplesStruct *s) {
    benchmark::DoNotOptimize(s->samples[0]);
    return 0;
}

// The reference: the back end alone, one second of 5 ms frames of a
// steady vowel at rate: realtime_factor (CPU) and realtime_factor_wall.
inline void klattAlone(benchmark::State &state, int rate) {
    KlattHandle *h = klatt_new(nullptr);
    KlattSetConstParms(
        h, 1.0f, float(rate), 16, 5, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, errorKlattIgnore, 2, sink);
    KlattOpen(h);
    KlattFrameParms f;
    std::memcpy(f.v, parmDefaults, sizeof(f.v));
    f.v[KF_F0] = 1200;
    f.v[KF_AV] = 60;
    f.v[KF_F1] = 700;
    f.v[KF_F2] = 1220;
    f.v[KF_F3] = 2600;
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        double c0 = system_speaker::cpuSeconds();
        for (int i = 0; i < 200; i++) KlattSynth(h, &f);
        cpu += system_speaker::cpuSeconds() - c0;
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    state.counters["realtime_factor"] = static_cast<double>(state.iterations()) / cpu;
    state.counters["realtime_factor_wall"] = static_cast<double>(state.iterations()) / seconds;
    klatt_delete(h);
}

}  // namespace speaker_bench

#endif
