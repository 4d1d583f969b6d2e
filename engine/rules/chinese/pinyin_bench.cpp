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
// thread's too), realtime_factor_wall the elapsed time. The cases are
// speaker_bench's, shared with ulx_bench.
// Run: ULXINI=<build>/ulx.ini pinyin_bench
#include <memory>
#include <string>

#include "pinyin_speech.h"
#include "speaker_bench.h"

namespace {

constexpr int kRate = 22050;

// Ten syllables, a comma and a full stop.
const char *const kSentence = "wo3men0 jin1tian1 qu4 bei3jing1, kan4 peng2you3.";

std::string sentences(int n) {
    std::string text;
    for (int i = 0; i < n; i++) text += std::string(i ? " " : "") + kSentence;
    return text;
}

// An instance that keeps no samples: the benchmark only counts them.
std::unique_ptr<system_speaker::Speaker> speaker() {
    auto s = std::make_unique<pinyin_speech::Speaker>(kRate);
    s->keepSamples(false);
    return s;
}

void BM_Speak(benchmark::State &state) {
    std::unique_ptr<system_speaker::Speaker> s = speaker();
    const int n = static_cast<int>(state.range(0));
    speaker_bench::speak(state, *s, sentences(n), kRate, n, "sentence");
}

// One sentence on a fresh instance each time (made outside the timing):
// what BM_Speak/1 gives when every sentence is an instance's first.
void BM_SpeakFirst(benchmark::State &state) {
    size_t samples = 0;
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<system_speaker::Speaker> s = speaker();
        if (!s->ok()) {
            state.SkipWithError("no instance of language 6: set ULXINI=<build>/ulx.ini");
            return;
        }
        state.ResumeTiming();
        auto t0 = speaker_bench::Clock::now();
        double c0 = system_speaker::cpuSeconds();
        s->say(kSentence);
        cpu += system_speaker::cpuSeconds() - c0;
        seconds += std::chrono::duration<double>(speaker_bench::Clock::now() - t0).count();
        samples += s->heard.samples;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ms_per_sentence"] = seconds * 1000 / iterations;
    state.counters["realtime_factor"] = (samples / double(kRate)) / cpu;
    state.counters["realtime_factor_wall"] = (samples / double(kRate)) / seconds;
    state.counters["speech_s_per_sentence"] = samples / double(kRate) / iterations;
}

void BM_FirstBlock(benchmark::State &state) {
    speaker_bench::firstBlock(state, speaker, kSentence, state.range(0) == 1);
}

void BM_InstanceMemory(benchmark::State &state) {
    speaker_bench::instanceMemory(state, speaker, kSentence);
}

void BM_SynthesizerAlone(benchmark::State &state) {
    speaker_bench::klattAlone(state, kRate);
}

}  // namespace

BENCHMARK(BM_Speak)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeakFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstanceMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynthesizerAlone)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
