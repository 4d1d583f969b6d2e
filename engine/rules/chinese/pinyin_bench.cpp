// Annotated pinyin through ulx.h into the application's buffer at 22050
// samples per second, as an application speaks it:
//   BM_Speak/N           N sentences in one text: ms_per_sentence (flat in
//                        N when the cost is linear) and realtime_factor
//                        (seconds of speech per second of processing);
//   BM_SpeakFirst        one sentence, each on a fresh instance;
//   BM_FirstBlock/0,1    ulxSynthesize to the first sample block of a
//                        ten-syllable sentence: first_block_ms (0 on a
//                        fresh instance, 1 on one that spoke before);
//   BM_InstanceMemory    resident memory per added instance that has
//                        spoken a sentence: MiB_per_instance;
//   BM_SynthesizerAlone  the reference: the Klatt back end alone on a
//                        steady vowel, its realtime_factor at 22050.
// realtime_factor counts the CPU time of the whole process (the synthesis
// thread's too), realtime_factor_wall the elapsed time.
// Run: ULXINI=<build>/ulx.ini pinyin_bench
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <klatt/klatt.h>
#include <klatt/synth_driver.h>

#include "pinyin_speech.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 22050;

// Ten syllables, a comma and a full stop.
const char *const kSentence = "wo3men0 jin1tian1 qu4 bei3jing1, kan4 peng2you3.";

// CPU seconds of the whole process (every thread: the synthesis runs on
// libulx's own): what one core spends, whatever else the machine runs.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::string sentences(int n) {
    std::string text;
    for (int i = 0; i < n; i++) text += std::string(i ? " " : "") + kSentence;
    return text;
}

void BM_Speak(benchmark::State &state) {
    pinyin_speech::Speaker s(kRate);
    s.keepSamples = false;
    if (!s.ok()) {
        state.SkipWithError("no instance of language 6: set ULXINI=<build>/ulx.ini");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    const std::string text = sentences(n);
    size_t samples = 0;
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        double c0 = cpuSeconds();
        pinyin_speech::Speech said = s.say(text);
        cpu += cpuSeconds() - c0;
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        if (!said.spoken || said.status) {
            state.SkipWithError(("speaking failed: " + said.error).c_str());
            return;
        }
        samples += said.heard;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ms_per_sentence"] = seconds * 1000 / (iterations * n);
    state.counters["realtime_factor"] = (samples / double(kRate)) / cpu;
    state.counters["realtime_factor_wall"] = (samples / double(kRate)) / seconds;
    state.counters["speech_ms_per_sentence"] = samples * 1000.0 / kRate / (iterations * n);
}

// One sentence on a fresh instance each time (made outside the timing):
// what BM_Speak/1 gives when every sentence is an instance's first.
void BM_SpeakFirst(benchmark::State &state) {
    size_t samples = 0;
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pinyin_speech::Speaker s(kRate);
        s.keepSamples = false;
        if (!s.ok()) {
            state.SkipWithError("no instance of language 6: set ULXINI=<build>/ulx.ini");
            return;
        }
        state.ResumeTiming();
        auto t0 = Clock::now();
        double c0 = cpuSeconds();
        pinyin_speech::Speech said = s.say(kSentence);
        cpu += cpuSeconds() - c0;
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        samples += said.heard;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ms_per_sentence"] = seconds * 1000 / iterations;
    state.counters["realtime_factor"] = (samples / double(kRate)) / cpu;
    state.counters["realtime_factor_wall"] = (samples / double(kRate)) / seconds;
    state.counters["speech_ms_per_sentence"] = samples * 1000.0 / kRate / iterations;
}

struct FirstBlock {
    Clock::time_point at;
    bool seen = false;
};

void markFirst(void *data, const short *, int) {
    FirstBlock *f = static_cast<FirstBlock *>(data);
    if (!f->seen) {
        f->at = Clock::now();
        f->seen = true;
    }
}

// Argument 0: a fresh instance each time (what an application's first
// sentence waits for; the module is loaded once, by the first); 1: the
// same instance, which has spoken the sentence before.
void BM_FirstBlock(benchmark::State &state) {
    const bool warm = state.range(0) == 1;
    std::unique_ptr<pinyin_speech::Speaker> kept;
    FirstBlock first;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!warm || !kept) {
            kept.reset(new pinyin_speech::Speaker(kRate));
            kept->keepSamples = false;
            kept->onBlock = markFirst;
            kept->blockData = &first;
            if (warm) kept->say(kSentence);
        }
        first.seen = false;
        ULXHand h = kept->handle();
        if (!kept->ok() || !ulxAddText(h, kSentence)) {
            state.SkipWithError("no instance of language 6: set ULXINI=<build>/ulx.ini");
            return;
        }
        state.ResumeTiming();
        auto t0 = Clock::now();
        if (!ulxSynthesize(h) || !ulxSynchronize(h) || !first.seen) {
            state.SkipWithError("no samples");
            return;
        }
        total += std::chrono::duration<double, std::milli>(first.at - t0).count();
    }
    state.counters["first_block_ms"] = total / static_cast<double>(state.iterations());
}

// Resident set size in bytes (/proc/self/statm, second field in pages).
double residentBytes() {
    FILE *f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * 4096.0;
}

void BM_InstanceMemory(benchmark::State &state) {
    const int added = 8;
    double perInstance = 0;
    for (auto _ : state) {
        // One instance first: what the process loads once (libraries,
        // module, tables) is not counted per instance.
        pinyin_speech::Speaker base(kRate);
        if (!base.ok()) {
            state.SkipWithError("no instance of language 6: set ULXINI=<build>/ulx.ini");
            return;
        }
        base.say(kSentence);
        double before = residentBytes();
        std::vector<std::unique_ptr<pinyin_speech::Speaker>> more;
        for (int i = 0; i < added; i++) {
            more.emplace_back(new pinyin_speech::Speaker(kRate));
            more.back()->keepSamples = false;
            more.back()->say(kSentence);
        }
        perInstance = (residentBytes() - before) / added / (1024.0 * 1024.0);
    }
    state.counters["MiB_per_instance"] = perInstance;
}

int sink(void *, KlattSamplesStruct *s) {
    benchmark::DoNotOptimize(s->samples[0]);
    return 0;
}

// The back end alone: 5 ms frames of a steady vowel at 22050.
void BM_SynthesizerAlone(benchmark::State &state) {
    KlattHandle *h = klatt_new(nullptr);
    KlattSetConstParms(h, 1.0f, float(kRate), 16, 5, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                       errorKlattIgnore, 2, sink);
    KlattOpen(h);
    KlattFrameParms f;
    std::memcpy(f.v, parmDefaults, sizeof(f.v));
    f.v[KF_F0] = 1200;
    f.v[KF_AV] = 60;
    f.v[KF_F1] = 700;
    f.v[KF_F2] = 1220;
    f.v[KF_F3] = 2600;
    const int frames = 200;  // one second
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        double c0 = cpuSeconds();
        for (int i = 0; i < frames; i++) KlattSynth(h, &f);
        cpu += cpuSeconds() - c0;
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    state.counters["realtime_factor"] = static_cast<double>(state.iterations()) / cpu;
    state.counters["realtime_factor_wall"] = static_cast<double>(state.iterations()) / seconds;
    klatt_delete(h);
}

}  // namespace

BENCHMARK(BM_Speak)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeakFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstanceMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynthesizerAlone)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
