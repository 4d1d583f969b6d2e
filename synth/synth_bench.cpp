// Benchmarks of the sound and message paths.
//
// BM_SoundRoundTrip: one synchronous getStatus to a sound thread over a wav
// output per iteration (target: under 20 microseconds).  BM_EventHandoff is
// its floor: the same two thread switches through bare events, without
// messages, queue or locks.  BM_SoundWriteWav writes 1x, 10x and 100x
// samples through the sound thread into a wav file.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <ulxsynth/soundthread.h>
#include <ulxsynth/timerthread.h>
#include <vukdev/vukthread.h>

namespace {

const double kTargetMicroseconds = 20.0;

struct WavOutput {
    TimerThread timer;
    SoundThread thread{&timer};
    std::string dir;
    std::string path;

    WavOutput() {
        char tmpl[] = "/tmp/synth_bench_XXXXXX";
        dir = mkdtemp(tmpl) != nullptr ? tmpl : "/tmp";
        path = dir + "/bench.wav";
        int32_t rate = 11025, width = 16, encoding = 2, nb = 10, sb = 2000, npb = 0, spb = 2000;
        std::vector<char> name(path.begin(), path.end());
        name.push_back('\0');
        m_name = name;
        thread.setup(m_name.data(), &rate, &width, &encoding, &nb, &sb, &npb, &spb);
        thread.open();
    }
    ~WavOutput() {
        thread.close();
        unlink(path.c_str());
        rmdir(dir.c_str());
    }
    std::vector<char> m_name;  // the sound file keeps pointing at it
};

void BM_SoundRoundTrip(benchmark::State &state) {
    WavOutput out;
    int32_t status = 0;
    for (auto _ : state) {
        status = out.thread.getStatus();
        benchmark::DoNotOptimize(status);
    }
    if (status != SOUND_STATUS_APPEND) state.SkipWithError("the wav output did not open");
    state.counters["target_us"] = kTargetMicroseconds;
}
BENCHMARK(BM_SoundRoundTrip)->UseRealTime();

void BM_EventHandoff(benchmark::State &state) {
    VUKEvent request(0), answer(0);
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        for (;;) {
            request.wait(-1);
            request.unsignal();
            if (stop.load()) break;
            answer.signal();
        }
    });
    for (auto _ : state) {
        request.signal();
        answer.wait(-1);
        answer.unsignal();
    }
    stop = true;
    request.signal();
    peer.join();
    state.counters["target_us"] = kTargetMicroseconds;
}
BENCHMARK(BM_EventHandoff)->UseRealTime();

void BM_SoundWriteWav(benchmark::State &state) {
    WavOutput out;
    std::vector<int32_t> samples((size_t)state.range(0));
    for (size_t i = 0; i < samples.size(); i++) samples[i] = (int32_t)((i * 7919) % 65521) - 32760;
    for (auto _ : state) {
        if (out.thread.write(samples.data(), (uint32_t)samples.size()) != 1) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Short runs: the file grows with every iteration.
BENCHMARK(BM_SoundWriteWav)->Arg(1000)->Arg(10000)->Arg(100000)->MinTime(0.2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
