// How fast a stop and a pause from another thread take effect, beside the
// time to the first sample (median and worst of 50 each; target: under
// 20 ms, the calls returning within it).
//
// BM_FirstSample: ulxAddText and ulxSynthesize to the first sample
// callback (sample buffer).  BM_StopSampleBuffer: ulxStop on a control
// thread while the speaking thread waits in ulxSynchronize, to the last
// sample callback.  BM_StopDevice and BM_PauseDevice: ulxStop and
// ulxPause(h, 1) on a control thread, to the moment the emulated device
// (in real time) played its last byte.  Each reports median_ms, worst_ms
// and call_worst_ms (the longest the call itself took).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <ulx.h>
#include <ulxsynth/dspdevice.h>

#include "../synth/testdata/fakeengine/fakecontrol.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kTrials = 50;
const char kText[] = "abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz abcdefghij.";

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The last sample callback and the first after a mark.
struct Samples {
    std::vector<short> buffer = std::vector<short>(220);
    std::atomic<long long> last{0};
    std::atomic<long long> first{0};
    static int32_t callback(ULXHand, int32_t message, intptr_t, void *data) {
        Samples *s = static_cast<Samples *>(data);
        if (message == ulxSampleMessage) {
            long long now = Clock::now().time_since_epoch().count();
            s->last = now;
            long long zero = 0;
            s->first.compare_exchange_strong(zero, now);
        }
        return 1;
    }
};

Clock::time_point at(long long ticks) {
    return Clock::time_point(Clock::duration(ticks));
}

void report(benchmark::State &state, std::vector<double> latency, double callWorst) {
    std::sort(latency.begin(), latency.end());
    state.counters["median_ms"] = latency[latency.size() / 2];
    state.counters["worst_ms"] = latency.back();
    state.counters["call_worst_ms"] = callWorst;
}

struct Speaker {
    FakeEngineModule engine;
    Samples samples;
    ULXHand h = ulxNew();
    explicit Speaker(bool sampleBuffer) {
        ulxRegisterCallback(h, &Samples::callback, &samples);
        if (sampleBuffer)
            ulxSetOutputBuffer(h, static_cast<int>(samples.buffer.size()), samples.buffer.data());
    }
    ~Speaker() {
        engine.set("slow", 0);
        ulxDelete(h);
    }
};

void BM_FirstSample(benchmark::State &state) {
    Speaker s(true);
    std::vector<double> latency;
    for (auto _ : state) {
        for (int i = 0; i < kTrials; ++i) {
            s.samples.first = 0;
            auto t0 = Clock::now();
            ulxAddText(s.h, kText);
            ulxSynthesize(s.h);
            ulxSynchronize(s.h);
            latency.push_back(ms(at(s.samples.first.load()) - t0));
        }
    }
    report(state, latency, 0);
}

// The speaking thread waits in ulxSynchronize; the stop comes from here.
void BM_StopSampleBuffer(benchmark::State &state) {
    Speaker s(true);
    s.engine.set("slow", 2);
    std::vector<double> latency;
    double callWorst = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTrials; ++i) {
            s.samples.first = 0;
            std::thread speaker([&] {
                ulxAddText(s.h, kText);
                ulxSynthesize(s.h);
                ulxSynchronize(s.h);
            });
            while (s.samples.first.load() == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            auto t0 = Clock::now();
            ulxStop(s.h);
            auto returned = Clock::now();
            speaker.join();
            callWorst = std::max(callWorst, ms(returned - t0));
            latency.push_back(std::max(0.0, ms(at(s.samples.last.load()) - t0)));
        }
    }
    report(state, latency, callWorst);
}

// When the device's played count last moved (it stands still for 30 ms).
Clock::time_point deviceStill() {
    DspEmuDeviceState d;
    dspEmuDevice(0, &d);
    uint64_t played = d.played;
    int open = d.isOpen;
    auto moved = Clock::now();
    while (ms(Clock::now() - moved) < 30) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        dspEmuDevice(0, &d);
        if (d.played != played || d.isOpen != open) {
            played = d.played;
            open = d.isOpen;
            moved = Clock::now();
        }
    }
    return moved;
}

void deviceControl(benchmark::State &state, bool pause) {
    Speaker s(false);
    std::vector<double> latency;
    double callWorst = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTrials; ++i) {
            std::thread speaker([&] {
                ulxAddText(s.h, kText);
                ulxSynthesize(s.h);
                ulxSynchronize(s.h);
            });
            // Playing for a while.
            for (int w = 0; w < 2000; ++w) {
                DspEmuDeviceState d;
                dspEmuDevice(0, &d);
                if (d.played > 8000) break;
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            auto t0 = Clock::now();
            if (pause)
                ulxPause(s.h, 1);
            else
                ulxStop(s.h);
            auto returned = Clock::now();
            auto still = deviceStill();
            callWorst = std::max(callWorst, ms(returned - t0));
            latency.push_back(std::max(0.0, ms(still - t0)));
            if (pause) ulxStop(s.h);
            speaker.join();
        }
    }
    report(state, latency, callWorst);
}

void BM_StopDevice(benchmark::State &state) {
    deviceControl(state, false);
}
void BM_PauseDevice(benchmark::State &state) {
    deviceControl(state, true);
}

BENCHMARK(BM_FirstSample)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopSampleBuffer)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopDevice)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PauseDevice)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// libulx reads its ulx.ini when it loads: without one named, the program
// runs itself again with the fixture's.
int main(int argc, char **argv) {
    if (getenv("ULXINI") == nullptr) {
        setenv("ULXINI", ULX_API_INI, 1);
        execv("/proc/self/exe", argv);
        return 1;
    }
    dspEmuConfigure("realtime");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
