// How fast a stop, a pause and a delete from another thread take effect,
// with the real modules (<build>/system/ulx.ini unless ULXINI names
// another) and the emulated device in real time, beside the time to the
// first sample. Targets: on the device p99 at most 20 ms and worst at most
// 50 ms for stop and pause; on the sample buffer p99 at most 5 ms.
//
// BM_FirstSample: ulxAddText and ulxSynthesize to the first sample
// callback (sample buffer).
// BM_<Control><Output>[Chinese]: the speaking thread adds a long English
// (or Chinese) text, synthesizes
// and waits (ulxSynchronize; for a pause of the buffer, polls with
// ulxSpeaking, which delivers nothing while paused); once speech is under
// way this thread stops, pauses or deletes. The latency runs from the call
// to the moment the output went still: the device's played count standing
// still (for 30 ms), or the last sample callback. Each reports median_ms,
// p99_ms, worst_ms and call_worst_ms (the longest the call itself took);
// ULX_BENCH_TRIALS sets the trials (default 100).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <ulx.h>
#include <ulxsynth/dspdevice.h>

namespace {

using Clock = std::chrono::steady_clock;

int trials() {
    const char *s = getenv("ULX_BENCH_TRIALS");
    int n = s != nullptr ? atoi(s) : 0;
    return n > 0 ? n : 100;
}

// About half a minute of speech: every trial acts long before its end.
std::string longText() {
    std::string text;
    for (int i = 0; i < 8; ++i)
        text +=
            "A screen reader speaks on one thread and interrupts it from another on every key "
            "press, mostly while the sound device plays. ";
    return text;
}

// The same for Chinese, as UCS-2 for an instance of code set 8.
std::vector<UInt16> longChineseText() {
    const char *const sentence =
        u8"读屏软件在一个线程上朗读，每按一个键就从另一个线程打断它，"
        u8"多半是在声音设备播放的时候。";
    std::vector<UInt16> text;
    for (int i = 0; i < 8; ++i) {
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(sentence); *p;) {
            if (*p < 0x80) {
                text.push_back(*p++);
            } else {  // three-byte forms only
                text.push_back(
                    static_cast<UInt16>((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F)));
                p += 3;
            }
        }
    }
    text.push_back(0);
    return text;
}

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

Clock::time_point at(long long ticks) {
    return Clock::time_point(Clock::duration(ticks));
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

void report(benchmark::State &state, std::vector<double> latency, double callWorst) {
    if (latency.empty()) return;
    std::sort(latency.begin(), latency.end());
    const size_t n = latency.size();
    state.counters["median_ms"] = latency[n / 2];
    size_t p99 = (n * 99 + 99) / 100;
    state.counters["p99_ms"] = latency[std::min(n, p99) - 1];
    state.counters["worst_ms"] = latency.back();
    state.counters["call_worst_ms"] = callWorst;
}

struct Speaker {
    Samples samples;
    ULXHand h = NULL_ULX_HAND;
    bool sampleBuffer;
    bool chinese;
    explicit Speaker(bool buffer, bool zh = false) : sampleBuffer(buffer), chinese(zh) { make(); }
    ~Speaker() {
        if (h) ulxDelete(h);
    }
    void make() {
        h = chinese ? ulxNewEx(0x60800) : ulxNew();
        ulxRegisterCallback(h, &Samples::callback, &samples);
        if (sampleBuffer)
            ulxSetOutputBuffer(h, static_cast<int>(samples.buffer.size()), samples.buffer.data());
    }
};

DspEmuDeviceState device() {
    DspEmuDeviceState d;
    dspEmuDevice(0, &d);
    return d;
}

// When the device's played count last moved (it stands still for 30 ms).
Clock::time_point deviceStill() {
    DspEmuDeviceState d = device();
    uint64_t played = d.played;
    int open = d.isOpen;
    auto moved = Clock::now();
    while (ms(Clock::now() - moved) < 30) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        d = device();
        if (d.played != played || d.isOpen != open) {
            played = d.played;
            open = d.isOpen;
            moved = Clock::now();
        }
    }
    return moved;
}

// When the sample callbacks stopped (none for 30 ms).
Clock::time_point samplesStill(Samples &samples) {
    long long last = samples.last.load();
    auto seen = Clock::now();
    while (ms(Clock::now() - seen) < 30) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        long long now = samples.last.load();
        if (now != last) {
            last = now;
            seen = Clock::now();
        }
    }
    return at(last);
}

enum Control { STOP, PAUSE, DELETE };

void BM_FirstSample(benchmark::State &state) {
    Speaker s(true);
    std::vector<double> latency;
    const std::string text = "A first sentence.";
    for (auto _ : state) {
        for (int i = 0, n = trials(); i < n; ++i) {
            s.samples.first = 0;
            auto t0 = Clock::now();
            ulxAddText(s.h, text.c_str());
            ulxSynthesize(s.h);
            ulxSynchronize(s.h);
            latency.push_back(ms(at(s.samples.first.load()) - t0));
        }
    }
    report(state, latency, 0);
}

void control(benchmark::State &state, Control what, bool buffer, bool chinese = false) {
    Speaker s(buffer, chinese);
    const std::string english = longText();
    const std::vector<UInt16> zh = longChineseText();
    const void *text = chinese ? static_cast<const void *>(zh.data()) : english.c_str();
    std::vector<double> latency;
    double callWorst = 0;
    for (auto _ : state) {
        for (int i = 0, n = trials(); i < n; ++i) {
            s.samples.first = 0;
            ULXHand h = s.h;
            const bool poll = buffer && what == PAUSE;
            std::thread speaker([h, text, poll] {
                ulxAddText(h, text);
                ulxSynthesize(h);
                if (poll) {
                    while (ulxSpeaking(h))
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                } else {
                    ulxSynchronize(h);
                }
            });
            // Speaking for a while: 0.2 s on the device, 20 ms of callbacks.
            for (int w = 0; w < 4000; ++w) {
                if (buffer ? s.samples.first.load() != 0 : device().played > 8000) break;
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            if (buffer) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            auto t0 = Clock::now();
            if (what == STOP)
                ulxStop(h);
            else if (what == PAUSE)
                ulxPause(h, 1);
            else
                ulxDelete(h);
            auto returned = Clock::now();
            auto still = buffer ? samplesStill(s.samples) : deviceStill();
            callWorst = std::max(callWorst, ms(returned - t0));
            latency.push_back(std::max(0.0, ms(still - t0)));
            if (what == PAUSE) ulxStop(h);
            speaker.join();
            if (what == DELETE) s.make();
        }
    }
    report(state, latency, callWorst);
}

void BM_StopDevice(benchmark::State &state) {
    control(state, STOP, false);
}
void BM_StopDeviceChinese(benchmark::State &state) {
    control(state, STOP, false, true);
}
void BM_PauseDevice(benchmark::State &state) {
    control(state, PAUSE, false);
}
void BM_DeleteDevice(benchmark::State &state) {
    control(state, DELETE, false);
}
void BM_StopBuffer(benchmark::State &state) {
    control(state, STOP, true);
}
void BM_PauseBuffer(benchmark::State &state) {
    control(state, PAUSE, true);
}
void BM_DeleteBuffer(benchmark::State &state) {
    control(state, DELETE, true);
}

BENCHMARK(BM_FirstSample)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopDevice)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopDeviceChinese)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PauseDevice)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteDevice)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopBuffer)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PauseBuffer)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteBuffer)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// libulx reads its ulx.ini when it loads: without one named, the program
// runs itself again with the build's real modules.
int main(int argc, char **argv) {
    if (getenv("ULXINI") == nullptr) {
        setenv("ULXINI", ULX_SYSTEM_INI, 1);
        execv("/proc/self/exe", argv);
        return 1;
    }
    dspEmuConfigure("realtime");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
