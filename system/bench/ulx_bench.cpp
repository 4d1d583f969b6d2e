// The whole system through ulx.h into the application's buffer at 22050
// samples per second: the real engine, romanizer and SSML filter of the
// system ini.
//   BM_Characters/N   N paragraphs of Chinese character text (UCS-2)
//   BM_Pinyin/N       the same paragraphs as annotated pinyin: the
//                     romanizer is left out, the rest is the same
//                     counters: realtime_factor (seconds of speech per CPU
//                     second of the whole process), realtime_factor_wall,
//                     chars_per_second (Chinese characters of the text per
//                     CPU second; the pinyin stands for the same ones),
//                     ms_per_paragraph (flat in N when cost is linear)
//   BM_FirstBlock     ulxSynthesize to the first sample block of a
//                     ten-character sentence on a fresh instance
//   BM_InstanceMemory resident memory per added instance that has spoken
//   BM_KlattAlone     the reference: the back end alone on a steady vowel
// The shares of time in the romanizer, the rule program and the back end
// come from a sampling profile of one run: shares.sh.
// Run: ULXINI=<build>/system/ulx.ini ulx_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <klatt/klatt.h>
#include <klatt/synth_driver.h>

#include "system_speaker.h"

namespace {

using Clock = std::chrono::steady_clock;
using system_speaker::Speaker;
constexpr int kRate = 22050;

// A paragraph written for the benchmark, and its pinyin by hand (tone
// sandhi of 一 written as spoken; the engine applies the third-tone one).
const char *const kParagraph =
    "今天天气很好，我们一起去公园散步。公园里有很多人，孩子们在草地上玩，老人们在树下下棋。";
const char *const kParagraphPinyin =
    "jin1tian1 tian1qi4 hen3 hao3, wo3men0 yi4qi3 qu4 gong1yuan2 san4bu4. "
    "gong1yuan2 li3 you3 hen3 duo1 ren2, hai2zi0men0 zai4 cao3di4 shang4 wan2, "
    "lao3ren2men0 zai4 shu4 xia4 xia4qi2.";
// Ten characters and a full stop.
const char *const kSentence = "今天我们去北京看朋友。";

// Chinese characters (U+3400 to U+9FFF) of UTF-8 text.
size_t hanzi(const std::string &text) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < text.size(); i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xF0) != 0xE0) continue;
        unsigned u = (c & 0x0Fu) << 12 | (text[i + 1] & 0x3Fu) << 6 | (text[i + 2] & 0x3Fu);
        n += u >= 0x3400 && u <= 0x9FFF;
        i += 2;
    }
    return n;
}

std::string paragraphs(const char *one, int n) {
    std::string text;
    for (int i = 0; i < n; i++) text += std::string(i ? "\n" : "") + one;
    return text;
}

void speak(benchmark::State &state, ULXLanguageDialect language, const char *paragraph) {
    Speaker s(language, kRate);
    if (!s.ok()) {
        state.SkipWithError("no Mandarin instance: set ULXINI=<build>/system/ulx.ini");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    const std::string text = paragraphs(paragraph, n);
    const double chars = static_cast<double>(hanzi(paragraphs(kParagraph, n)));
    double seconds = 0, cpu = 0;
    size_t samples = 0;
    for (auto _ : state) {
        s.heard.clear();
        auto t0 = Clock::now();
        double c0 = system_speaker::cpuSeconds();
        bool spoken = s.say(text);
        cpu += system_speaker::cpuSeconds() - c0;
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        if (!spoken || s.heard.samples == 0) {
            state.SkipWithError(("speaking failed: " + s.error()).c_str());
            return;
        }
        samples += s.heard.samples;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["realtime_factor"] = samples / double(kRate) / cpu;
    state.counters["realtime_factor_wall"] = samples / double(kRate) / seconds;
    state.counters["chars_per_second"] = chars * iterations / cpu;
    state.counters["ms_per_paragraph"] = seconds * 1000 / (iterations * n);
    state.counters["speech_s_per_paragraph"] = samples / double(kRate) / (iterations * n);
}

void BM_Characters(benchmark::State &state) {
    speak(state, system_speaker::kCharacters, kParagraph);
}

void BM_Pinyin(benchmark::State &state) {
    speak(state, system_speaker::kPinyin, kParagraphPinyin);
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

void BM_FirstBlock(benchmark::State &state) {
    double total = 0;
    for (auto _ : state) {
        // A fresh instance each time: what an application's first sentence
        // waits for (the modules are loaded once, by the first instance).
        state.PauseTiming();
        Speaker s(system_speaker::kCharacters, kRate);
        FirstBlock first;
        s.onBlock = markFirst;
        s.blockData = &first;
        if (!s.ok() || !s.add(kSentence)) {
            state.SkipWithError("no Mandarin instance: set ULXINI=<build>/system/ulx.ini");
            return;
        }
        state.ResumeTiming();
        auto t0 = Clock::now();
        if (!ulxSynthesize(s.handle()) || !ulxSynchronize(s.handle()) || !first.seen) {
            state.SkipWithError("no samples");
            return;
        }
        total += std::chrono::duration<double, std::milli>(first.at - t0).count();
    }
    state.counters["first_block_ms"] = total / static_cast<double>(state.iterations());
}

void BM_InstanceMemory(benchmark::State &state) {
    const int added = 8;
    double perInstance = 0;
    for (auto _ : state) {
        // What the process loads once (libraries, modules, tables) is paid
        // by the first instance and not counted.
        Speaker base(system_speaker::kCharacters, kRate);
        if (!base.ok() || !base.say(kSentence)) {
            state.SkipWithError("no Mandarin instance: set ULXINI=<build>/system/ulx.ini");
            return;
        }
        double before = system_speaker::residentBytes();
        std::vector<std::unique_ptr<Speaker>> more;
        for (int i = 0; i < added; i++) {
            more.emplace_back(new Speaker(system_speaker::kCharacters, kRate));
            more.back()->say(kSentence);
        }
        perInstance = (system_speaker::residentBytes() - before) / added / (1024.0 * 1024.0);
    }
    state.counters["MiB_per_instance"] = perInstance;
}

int sink(void *, KlattSamplesStruct *s) {
    benchmark::DoNotOptimize(s->samples[0]);
    return 0;
}

// The back end alone: one second of 5 ms frames of a steady vowel.
void BM_KlattAlone(benchmark::State &state) {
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
    double cpu = 0;
    for (auto _ : state) {
        double c0 = system_speaker::cpuSeconds();
        for (int i = 0; i < 200; i++) KlattSynth(h, &f);
        cpu += system_speaker::cpuSeconds() - c0;
    }
    state.counters["realtime_factor"] = static_cast<double>(state.iterations()) / cpu;
    klatt_delete(h);
}

}  // namespace

BENCHMARK(BM_Characters)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pinyin)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstanceMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KlattAlone)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
