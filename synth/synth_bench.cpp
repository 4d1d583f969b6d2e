// Benchmarks of the sound and message paths.
//
// BM_SoundRoundTrip: one synchronous getStatus to a sound thread over a wav
// output per iteration (target: under 20 microseconds).  BM_EventHandoff is
// its floor: the same two thread switches through bare events, without
// messages, queue or locks.  BM_EventWake is a wait for a late message
// (the wake-up and the CPU the waiter spends), beside a condition
// variable's, and BM_MessageWake the same through a message queue
// thread (post to run).  BM_SoundWriteWav writes 1x, 10x and 100x
// samples through the sound thread into a wav file.  BM_WavCycle* are the
// floor of one synthesis into a wav file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <ulxsynth/audioconverter.h>
#include <ulxsynth/soundmanager.h>
#include <ulxsynth/soundthread.h>
#include <ulxsynth/synththread.h>
#include <ulxsynth/timerthread.h>
#include <ulxsynth/vukmessage.h>
#include <vukdev/vukthread.h>

#include "testdata/fakeengine/fakecontrol.h"
#include "testdata/inifixture.h"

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

// What the poll timer costs each synthesis: the registration after the
// open and the close.  The timer is kept from one to the next; when the
// close killed it, this cycle started and joined the timer thread.
void BM_PollTimerCycle(benchmark::State &state) {
    WavOutput out;
    auto report = [](int, void *) {};
    for (auto _ : state) {
        if (out.thread.setIndexCallback(report, nullptr) != 1 || out.thread.close() != 1) {
            state.SkipWithError("no poll timer");
            break;
        }
    }
}
BENCHMARK(BM_PollTimerCycle)->UseRealTime();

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

// A wait for a message that comes late: the waiter sleeps, the peer
// signals after a pause of its own.  wake_us is the time from the signal
// to the waiter running again (target: under 1 ms), wait_cpu_share the
// waiter's CPU time over its time waiting (target: under 1 %: a waiting
// thread does not spin).  BM_CondVarWake is the reference: the same wait
// on a standard condition variable.
struct LateSignal {
    std::atomic<int64_t> sentNs{0};
    static int64_t nowNs(clockid_t clock) {
        struct timespec t;
        clock_gettime(clock, &t);
        return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    template <class Wait, class Signal>
    void run(benchmark::State &state, Wait wait, Signal signal) {
        std::atomic<bool> stop{false}, armed{false};
        std::thread peer([&] {
            while (!stop.load()) {
                if (!armed.exchange(false)) {
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                    continue;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                sentNs = nowNs(CLOCK_MONOTONIC);
                signal();
            }
        });
        double wakeNs = 0, waitNs = 0, cpuNs = 0;
        for (auto _ : state) {
            armed = true;
            const int64_t start = nowNs(CLOCK_MONOTONIC), cpu = nowNs(CLOCK_THREAD_CPUTIME_ID);
            wait();
            const int64_t end = nowNs(CLOCK_MONOTONIC);
            cpuNs += static_cast<double>(nowNs(CLOCK_THREAD_CPUTIME_ID) - cpu);
            waitNs += static_cast<double>(end - start);
            wakeNs += static_cast<double>(end - sentNs.load());
        }
        stop = true;
        peer.join();
        const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
        state.counters["wake_us"] = wakeNs / n / 1000;
        state.counters["wait_cpu_share"] = waitNs > 0 ? cpuNs / waitNs : 0;
    }
};

void BM_EventWake(benchmark::State &state) {
    VUKEvent event(0);
    LateSignal late;
    late.run(
        state,
        [&] {
            event.wait(-1);
            event.unsignal();
        },
        [&] { event.signal(); });
}
BENCHMARK(BM_EventWake)->UseRealTime();

void BM_CondVarWake(benchmark::State &state) {
    std::mutex lock;
    std::condition_variable cv;
    bool signalled = false;
    LateSignal late;
    late.run(
        state,
        [&] {
            std::unique_lock<std::mutex> hold(lock);
            cv.wait(hold, [&] { return signalled; });
            signalled = false;
        },
        [&] {
            std::lock_guard<std::mutex> hold(lock);
            signalled = true;
            cv.notify_one();
        });
}
BENCHMARK(BM_CondVarWake)->UseRealTime();

// The same late wait through a message queue thread, as every libulx
// thread waits for its next message: wake_us is the time from the post to
// the message running on the queue's thread, wait_cpu_share that thread's
// CPU time over the time between two messages (target: under 1 ms and
// under 1 %).
class StampThread : public VUKmessageQueueThread {
public:
    StampThread() { start(); }
    ~StampThread() override { stopThread(); }
};

struct Stamp {
    std::atomic<int64_t> ranNs{0}, cpuNs{0};
    VUKEvent ran{0};
};

class StampMessage : public VUKmessage {
public:
    explicit StampMessage(Stamp *stamp) : VUKmessage(VUKMSG_USER), m_stamp(stamp) {}
    int32_t run() override {
        m_stamp->ranNs = LateSignal::nowNs(CLOCK_MONOTONIC);
        m_stamp->cpuNs = LateSignal::nowNs(CLOCK_THREAD_CPUTIME_ID);
        m_stamp->ran.signal();
        return 0;
    }

private:
    Stamp *m_stamp;
};

void BM_MessageWake(benchmark::State &state) {
    StampThread thread;
    Stamp stamp;
    double wakeNs = 0;
    int64_t firstRan = 0, firstCpu = 0;
    int64_t n = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        auto *message = new StampMessage(&stamp);
        message->addRef();
        const int64_t sent = LateSignal::nowNs(CLOCK_MONOTONIC);
        const int32_t posted = thread.postMessage(message);
        message->release();
        if (posted != 1) {
            state.SkipWithError("the post was refused");
            break;
        }
        stamp.ran.wait(-1);
        stamp.ran.unsignal();
        wakeNs += static_cast<double>(stamp.ranNs.load() - sent);
        // The first message starts the clock of the waiter's CPU share.
        if (n++ == 0) {
            firstRan = stamp.ranNs.load();
            firstCpu = stamp.cpuNs.load();
        }
    }
    const double waited = static_cast<double>(stamp.ranNs.load() - firstRan);
    state.counters["wake_us"] = n > 0 ? wakeNs / static_cast<double>(n) / 1000 : 0;
    state.counters["wait_cpu_share"] =
        waited > 0 ? static_cast<double>(stamp.cpuNs.load() - firstCpu) / waited : 0;
    state.counters["target_us"] = 1000;
}
BENCHMARK(BM_MessageWake)->UseRealTime();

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

// The floor of a synthesis into a wav file that the open at the first
// text and the close after the drain impose: per iteration the appended
// file of one sentence (7,900 samples at 22050) is opened, its header read,
// the samples written, the header rewritten and the file closed.  Bare
// system calls, and the same through SoundOutput on the calling thread (no
// sound thread, no hand-over).
const uint32_t kSentenceSamples = 7900;

struct TempWav {
    std::string dir, path;
    std::vector<char> name;
    TempWav() {
        char tmpl[] = "/tmp/synth_bench_XXXXXX";
        dir = mkdtemp(tmpl) != nullptr ? tmpl : "/tmp";
        path = dir + "/floor.wav";
        name.assign(path.begin(), path.end());
        name.push_back('\0');
    }
    ~TempWav() {
        unlink(path.c_str());
        rmdir(dir.c_str());
    }
};

void BM_WavCycleSyscalls(benchmark::State &state) {
    TempWav wav;
    std::vector<short> samples(kSentenceSamples, 1000);
    unsigned char header[44] = {'R', 'I', 'F', 'F'};
    int64_t n = 0;
    for (auto _ : state) {
        // Kept small, as the synthesis benchmark keeps its file.
        if (n++ % 64 == 0) unlink(wav.path.c_str());
        int fd = open(wav.path.c_str(), O_RDWR | O_CREAT, 0644);
        struct stat info;
        if (fd < 0 || fstat(fd, &info) != 0) {
            state.SkipWithError("cannot open");
            break;
        }
        bool ok = info.st_size < 44
                      ? write(fd, header, 44) == 44
                      : pread(fd, header, 44, 0) == 44 && lseek(fd, 0, SEEK_END) == info.st_size;
        const ssize_t bytes = static_cast<ssize_t>(samples.size() * sizeof(short));
        ok = ok && write(fd, samples.data(), static_cast<size_t>(bytes)) == bytes &&
             pwrite(fd, header, 44, 0) == 44;
        if (close(fd) != 0 || !ok) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.counters["samples_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSentenceSamples, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WavCycleSyscalls)->UseRealTime();

void BM_WavCycleSoundOutput(benchmark::State &state) {
    TempWav wav;
    SoundOutput out;
    int32_t rate = 22050, width = 16, encoding = 2, nb = 10, sb = 2200, npb = 0, spb = 2200;
    if (!out.setup(wav.name.data(), &rate, &width, &encoding, &nb, &sb, &npb, &spb)) {
        state.SkipWithError("set-up refused");
        return;
    }
    std::vector<int32_t> samples(kSentenceSamples, 1000);
    int64_t n = 0;
    for (auto _ : state) {
        if (n++ % 64 == 0) unlink(wav.path.c_str());
        if (out.open() != 1 || out.write(samples.data(), kSentenceSamples) != 1 ||
            out.flush() != 1 || out.close() != 1) {
            state.SkipWithError("the wav cycle failed");
            break;
        }
    }
    state.counters["samples_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSentenceSamples, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WavCycleSoundOutput)->UseRealTime();

}  // namespace

struct BufferSpeaker {
    IniFixture ini{"[1.0]\nPath=" + fakeEnginePath() + "\n\n"};
    FakeEngineModule fake;
    VUKappMessageQueue app;
    ULXstate state;
    SynthThread thread{&app, &state};
    std::vector<short> buffer = std::vector<short>(16000);
    std::atomic<int64_t> delivered{0};

    static int32_t take(void *, int32_t code, intptr_t value, void *data) {
        if (code == ULXMSG_SAMPLES)
            static_cast<BufferSpeaker *>(data)->delivered += static_cast<int64_t>(value / 2);
        return 0;
    }
    int32_t start(int32_t rate) {
        thread.registerCallback(this, take, this, 0, nullptr);
        int32_t r = state.setInitialState(&thread, 0x10000);
        if (r != 0) return r;
        ULXsampleFormat format = {2, rate, 16};
        return thread.output().registerSampleBuffer(buffer.data(), 32000, &format);
    }
};

// What a synthesis costs beside its wall time, over all threads of the
// process: CPU time and context switches per iteration (the hand-overs
// between the application, synthesis and sound threads).
class ProcessCost {
public:
    ProcessCost() { read(&m_cpu, &m_switches); }
    void report(benchmark::State &state) const {
        double cpu, switches;
        read(&cpu, &switches);
        const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
        state.counters["cpu_us"] = (cpu - m_cpu) * 1e6 / n;
        state.counters["switches"] = (switches - m_switches) / n;
    }

private:
    static void read(double *cpu, double *switches) {
        struct timespec t;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        *cpu = static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
        struct rusage use;
        getrusage(RUSAGE_SELF, &use);
        *switches = static_cast<double>(use.ru_nvcsw + use.ru_nivcsw);
    }
    double m_cpu, m_switches;
};

// Starts the speaker at the benchmark's rate (argument 1) and gives the
// text of its sentence count (argument 0); false when it did not start.
template <class Speaker>
bool startSpeaking(benchmark::State &state, Speaker &speaker, std::string *text) {
    if (speaker.start(static_cast<int32_t>(state.range(1))) != 0) {
        state.SkipWithError("the synthesis thread did not start");
        return false;
    }
    for (int64_t i = 0; i < state.range(0); ++i)
        *text += "The quick brown fox jumps over the lazy dog. ";
    return true;
}

void BM_SamplesToBuffer(benchmark::State &state) {
    BufferSpeaker speaker;
    std::string text;
    if (!startSpeaking(state, speaker, &text)) return;
    ProcessCost cost;
    for (auto _ : state) {
        speaker.thread.requests().addText(text.data(), static_cast<uint32_t>(text.size()), 1);
        speaker.thread.requests().synthesize();
        if (speaker.thread.control().synchronize() != 4)
            state.SkipWithError("synthesis did not end");
    }
    cost.report(state);
    state.counters["samples_per_s"] = benchmark::Counter(
        static_cast<double>(speaker.delivered.load()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SamplesToBuffer)
    ->ArgNames({"sentences", "rate"})
    ->ArgsProduct({{1, 10, 100}, {11025, 22050}})
    ->UseRealTime();

// The fake engine speaking into a wav file through the sound thread, the
// drain at the end of each synthesis included (target at 22050: five times
// klatt_bench's BM_SteadyVowel).
struct WavSpeaker {
    IniFixture ini{"[1.0]\nPath=" + fakeEnginePath() + "\n\n"};
    FakeEngineModule fake;
    VUKappMessageQueue app;
    ULXstate state;
    SynthThread thread{&app, &state};
    std::string dir;
    std::string path;

    WavSpeaker() {
        char tmpl[] = "/tmp/synth_bench_XXXXXX";
        dir = mkdtemp(tmpl) != nullptr ? tmpl : "/tmp";
        path = dir + "/speech.wav";
    }
    ~WavSpeaker() {
        thread.control().stop();
        thread.output().deleteAudioFormat();
        unlink(path.c_str());
        rmdir(dir.c_str());
    }
    int32_t start(int32_t rate) {
        int32_t r = state.setInitialState(&thread, 0x10000);
        if (r != 0) return r;
        ULXaudioFormat format = {2, rate, 16, path.c_str(), 10, 2200, 0, 2200};
        return thread.output().newAudioFormat(&format);
    }
    bool speak(const std::string &text) {
        thread.requests().addText(text.data(), static_cast<uint32_t>(text.size()), 1);
        thread.requests().synthesize();
        return thread.control().synchronize() == 4;
    }
    // Samples in the file: the data chunk's size / 2.
    int64_t samplesInFile() {
        FILE *f = fopen(path.c_str(), "rb");
        if (f == nullptr) return 0;
        unsigned char header[44];
        size_t n = fread(header, 1, sizeof header, f);
        fclose(f);
        if (n < 44 || memcmp(header + 36, "data", 4) != 0) return 0;
        return (header[40] | header[41] << 8 | header[42] << 16 |
                static_cast<int64_t>(header[43]) << 24) /
               2;
    }
};

void BM_SamplesToWav(benchmark::State &state) {
    WavSpeaker speaker;
    std::string text;
    if (!startSpeaking(state, speaker, &text)) return;
    // One synthesis outside the timing tells how many samples it writes.
    if (!speaker.speak(text)) state.SkipWithError("synthesis did not end");
    const int64_t perSynthesis = speaker.samplesInFile();
    int64_t written = 0;
    ProcessCost cost;
    for (auto _ : state) {
        if (!speaker.speak(text)) state.SkipWithError("synthesis did not end");
        written += perSynthesis;
        // Keep the file small: the sound thread appends to it each time.
        if (written % (perSynthesis * 64) == 0) {
            state.PauseTiming();
            unlink(speaker.path.c_str());
            state.ResumeTiming();
        }
    }
    cost.report(state);
    state.counters["samples_per_s"] =
        benchmark::Counter(static_cast<double>(written), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SamplesToWav)
    ->ArgNames({"sentences", "rate"})
    ->ArgsProduct({{1, 10, 100}, {11025, 22050}})
    ->UseRealTime();

// The rate doubling alone, in the engine's frames of 55 samples and in the
// gathered blocks of 2000 the synthesis thread converts: the part of
// BM_SamplesToBuffer at 22050 that the synthesis thread does not own.
void BM_ConverterDoubling(benchmark::State &state) {
    AudioConverter converter;
    const tWAVEFORMATEX source = {WAVE_TAG_PCM, 1, 11025, 44100, 4, 32, 0};
    const tWAVEFORMATEX dest = {WAVE_TAG_PCM, 1, 22050, 88200, 4, 32, 0};
    converter.setSourceFormat(&source);
    converter.setDestFormat(&dest);
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    std::vector<int32_t> frame(n);
    // 16-bit values, as the engine hands them over (a value beyond takes
    // the saturating road).
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<int16_t>(i * 300);
    int64_t out = 0;
    for (auto _ : state) {
        SDATA in = {reinterpret_cast<unsigned char *>(frame.data()), n * 4};
        SDATA *result = nullptr;
        converter.convertSamples(in, &result);
        converter.storeHistory();
        out += result != nullptr ? result->length / 4 : 0;
    }
    state.counters["samples_per_s"] =
        benchmark::Counter(static_cast<double>(out), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConverterDoubling)->Arg(55)->Arg(2000);

BENCHMARK_MAIN();
