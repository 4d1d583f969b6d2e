// The whole system as a screen reader drives it, with the real modules and
// the emulated device in real time (three devices): instances on sample
// buffers and on the device, more instances than devices, one thread
// speaking on each and one stopping, pausing, resetting and deleting it
// (a reset sends a buffer instance back to the device). Every synthesis
// either plays whole (its last index heard, its waits ended by its done
// message) or ends with an error status; no waiting call outlasts its
// bound and no instance answers "speaking" after its synthesis ended.
// ULX_STRESS_SECONDS sets the time of the stress (default 3),
// ULX_STRESS_INSTANCES its instances (default 8), ULX_STRESS_CONTROLS the
// controls it takes (letters: s stop, p pause and resume, r reset, d
// delete, n nothing; default "ssprrd"), ULX_STRESS_CONTROLLERS 2 a second
// controlling thread that pauses and resumes meanwhile, ULX_STRESS_SEED the
// seed (default 300), ULX_ONE_DEVICE_ROUNDS the rounds of
// the instances that share one device (default 2).
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <ulx.h>

#include "module_keep.h"
#include "system_speaker.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

double envNumber(const char *name, double fallback) {
    const char *v = getenv(name);
    double n = v ? atof(v) : 0;
    return n > 0 ? n : fallback;
}

// A synthesis is a second or two of speech: a waiting call still inside
// after this long never ends by itself.
constexpr double kWaitBound = 30;
// The figure the runs report: waits longer than this.
constexpr double kLongWait = 5;
// A wait this long that no stop, reset or delete cut short is a hang.
constexpr double kHungWait = 10;

const char *const kTexts[] = {
    "你好，世界。",
    "今天是星期四。",
    "打开文件",
    "我们一起去公园散步，好不好？",
    "价格是35.50元。",
    "他用iPhone给我发了一个email。",
    "菜单，编辑。",
};
constexpr unsigned kTextCount = sizeof kTexts / sizeof *kTexts;

// The failures a device that is taken gives a synthesis.
constexpr int32_t kDeviceErrors = ULX_NORESOURCES | ULX_AUDIOERROR;
// What must never come out of a synthesis (a stop or a pause is none).
constexpr int32_t kFaults =
    ULX_SYSTEMERROR | ULX_ENGINEERROR | ULX_PARAMETERERROR | ULX_ROMANIZERERROR | ULX_REENTERED;

// What the callback of one instance heard. An instance deleted while a
// call of the speaking thread still holds it may call back a moment
// longer: listeners live as long as their slot.
struct Listener {
    std::vector<short> buffer = std::vector<short>(512);
    std::atomic<long> samples{0};
    std::atomic<int> lastIndex{0};

    static int32_t callback(ULXHand, int32_t message, intptr_t param, void *data) {
        auto *self = static_cast<Listener *>(data);
        if (message == ulxSampleMessage) self->samples += static_cast<long>(param);
        if (message == ulxIndexMessage) self->lastIndex = static_cast<int>(param);
        return ulxProcessed;
    }
    void clear() {
        samples = 0;
        lastIndex = 0;
    }
};

// What every slot counts, gathered at the end.
struct Counts {
    int syntheses = 0, whole = 0, errors = 0, interrupted = 0;
    int stops = 0, pauses = 0, resets = 0, deletes = 0, longWaits = 0, hung = 0;
    double longest = 0;
};

class Slot {
public:
    Slot(bool device, unsigned seed) : device_(device), random_(seed), controlSeed_(seed + 7) {}

    bool create() {
        ULXHand made = ulxNewEx(system_speaker::kCharacters);
        if (!made) return false;
        auto *l = new Listener;
        listeners_.emplace_back(l);
        ulxRegisterCallback(made, &Listener::callback, l);
        if (!device_ && !useBuffer(made, l)) return false;
        onBuffer_ = !device_;
        listener_ = l;
        h_ = made;
        return true;
    }
    ULXHand handle() const { return h_.load(); }

    // One text spoken and waited for with ulxSynchronize, a ulxSyncWait
    // loop or a ulxSpeaking loop; then judged.
    void speak(int round) {
        speakingSince_ = Clock::now().time_since_epoch().count();
        speakOnce(round);
        speakingSince_ = 0;
    }

    // Seconds the speaking thread has been inside speak(), 0 outside.
    double speakingFor() const {
        const Clock::rep since = speakingSince_.load();
        if (since == 0) return 0;
        return secondsSince(Clock::time_point(Clock::duration(since)));
    }
    bool device() const { return device_; }

private:
    void speakOnce(int round) {
        // Read before the handle: a control that ends after this read
        // changes the epoch, one that ended before it left its new handle.
        const int before = epoch_.load();
        const bool underWay = underWay_.load() != 0;
        const ULXHand h = h_.load();
        Listener *l = listener_.load();
        // After a reset the output is the device again: a reader registers
        // its buffer anew, or (not told of the reset) speaks on the device.
        if (wasReset_.exchange(false) && !device_) onBuffer_ = random_() % 2 && useBuffer(h, l);
        // A reader changes the speed for some texts (a capital, a link):
        // the change is sent before the text and is accepted even when the
        // text then finds no device.
        if (random_() % 3 == 0)
            ulxSetVoiceParam(h, 0, ulxSpeed, 150 + static_cast<int>(random_() % 80));
        l->clear();
        ulxClearErrors(h);
        std::vector<UInt16> text = system_speaker::ucs2(kTexts[random_() % kTextCount]);
        // A reader goes on after a refused text, or gives up and waits.
        const bool goOn = random_() % 2 == 0;
        bool calls = timed([&] { return ulxAddText(h, text.data()); });
        if (calls || goOn) calls = timed([&] { return ulxInsertIndex(h, round); }) && calls;
        if (calls || goOn) calls = timed([&] { return ulxSynthesize(h); }) && calls;
        const auto start = Clock::now();
        const int how = static_cast<int>(random_() % 3);
        switch (how) {
        case 0:
            break;
        case 1:
            while (timed([&] { return ulxSyncWait(h, 20); })) {}
            break;
        default:
            while (timed([&] { return ulxSpeaking(h); }))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            break;
        }
        // A pause makes ulxSynchronize answer false at once: asked again
        // until the resume (not once the instance was deleted: a stale
        // handle answers false for good).
        bool waited = false;
        for (int i = 0; i < 2000 && !waited && h_.load() == h; ++i) {
            waited = timed([&] { return ulxSynchronize(h); });
            if (!waited) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const double wait = secondsSince(start);
        const bool speaking = ulxSpeaking(h);
        const int32_t status = ulxProgStatus(h);
        const int index = l->lastIndex.load();
        const long samples = l->samples.load();
        std::lock_guard<std::mutex> hold(lock_);
        ++counts_.syntheses;
        if (wait > kLongWait) {
            ++counts_.longWaits;
            if (getenv("ULX_SHOW_LONG_WAITS"))
                fprintf(stderr,
                        "long wait %.2f s: %s, how %d, epoch %d->%d, status 0x%x\n",
                        wait,
                        device_ ? "device" : "buffer",
                        how,
                        before,
                        epoch_.load(),
                        status);
        }
        // A stop, reset or delete under way or done meanwhile (odd: under
        // way) may cut it anywhere.
        if (epoch_.load() != before || underWay) {
            ++counts_.interrupted;
            return;
        }
        if (wait > kHungWait) ++counts_.hung;
        std::ostringstream what;
        what << (device_ ? "device" : "buffer") << " round " << round << ": calls " << calls
             << ", waited " << waited << ", speaking " << speaking << ", status 0x" << std::hex
             << status << std::dec << ", index " << index << ", samples " << samples;
        note(!speaking && waited, "not ended: " + what.str());
        note((status & kFaults) == 0, "fault: " + what.str());
        if (status & kDeviceErrors) {
            ++counts_.errors;
            refused_ = true;
            return;
        }
        note(calls, "refused without an error status: " + what.str());
        note(index == round, "lost its end: " + what.str());
        note(!onBuffer_ || samples > 0, "no samples: " + what.str());
        ++counts_.whole;
    }

public:
    void speakingThread(const std::atomic<bool> &done) {
        for (int round = 1; !done.load(); ++round) {
            speak(round);
            // After an error a reader speaks again at the next key, not at once.
            if (refused_.exchange(false))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        finished_ = true;
    }

    // One of the slot's controlling threads (a screen reader may pause from
    // one and reset or stop from another).
    void controlThread(const std::atomic<bool> &done, const std::string &controls, unsigned which) {
        std::mt19937 controlRandom_(controlSeed_ + which * 1000);
        while (!done.load()) {
            // Controls come while the speech runs, a tenth to a second in.
            std::this_thread::sleep_for(std::chrono::milliseconds(20 + controlRandom_() % 600));
            const ULXHand h = h_.load();
            switch (controls[controlRandom_() % controls.size()]) {
            case 'n':
                break;
            case 's': {
                cutBegins();
                const auto start = Clock::now();
                const bool stopped = ulxStop(h);
                const double took = secondsSince(start);
                cutEnds();
                std::lock_guard<std::mutex> hold(lock_);
                note(stopped, "stop refused");
                stopLatencies_.push_back(took);
                ++counts_.stops;
                break;
            }
            case 'p': {
                const bool paused = ulxPause(h, 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(controlRandom_() % 50));
                // A held device is given up and may be taken by another
                // instance at the resume: asked again for up to a second,
                // then the instance is stopped as a reader would.
                bool resumed = ulxPause(h, 0);
                for (int i = 0; !resumed && i < 100; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    resumed = ulxPause(h, 0);
                }
                if (!resumed) {
                    cutBegins();
                    ulxStop(h);
                    cutEnds();
                }
                std::lock_guard<std::mutex> hold(lock_);
                note(paused, "pause refused");
                ++counts_.pauses;
                break;
            }
            case 'r': {
                cutBegins();
                const bool reset = ulxReset(h);
                wasReset_ = true;
                cutEnds();
                std::lock_guard<std::mutex> hold(lock_);
                note(reset, "reset refused");
                ++counts_.resets;
                break;
            }
            default: {  // 'd'
                cutBegins();
                bool made, deleted;
                {
                    // One instance made anew at a time, for the one it replaces.
                    std::lock_guard<std::mutex> one(renewLock_);
                    const ULXHand old = h_.load();
                    made = create();
                    deleted = ulxDelete(old) == NULL_ULX_HAND;
                }
                cutEnds();
                std::lock_guard<std::mutex> hold(lock_);
                note(made, "create again");
                note(deleted, "delete");
                ++counts_.deletes;
                break;
            }
            }
        }
    }

    bool finished() const { return finished_.load(); }

private:
    void cutBegins() {
        ++underWay_;
        ++epoch_;
    }
    void cutEnds() {
        ++epoch_;
        --underWay_;
    }

public:
    Counts counts() {
        std::lock_guard<std::mutex> hold(lock_);
        return counts_;
    }
    std::vector<double> stopLatencies() {
        std::lock_guard<std::mutex> hold(lock_);
        return stopLatencies_;
    }
    std::vector<std::string> failures() {
        std::lock_guard<std::mutex> hold(lock_);
        return failures_;
    }

private:
    bool useBuffer(ULXHand h, Listener *l) {
        return ulxSetOutputBuffer(h, static_cast<int>(l->buffer.size()), l->buffer.data()) != 0;
    }
    // Under lock_.
    void note(bool ok, const std::string &what) {
        if (!ok && failures_.size() < 5) failures_.push_back(what);
    }
    template <class F>
    auto timed(F f) -> decltype(f()) {
        const auto start = Clock::now();
        auto r = f();
        const double s = secondsSince(start);
        std::lock_guard<std::mutex> hold(lock_);
        counts_.longest = std::max(counts_.longest, s);
        return r;
    }

    const bool device_;
    std::mt19937 random_;
    const unsigned controlSeed_;
    std::atomic<ULXHand> h_{NULL_ULX_HAND};
    std::atomic<Listener *> listener_{nullptr};
    std::mutex renewLock_;
    std::vector<std::unique_ptr<Listener>> listeners_;  // under renewLock_ once running
    // Stops, resets and deletes: begun and ended (epoch_), and under way.
    std::atomic<int> epoch_{0};
    std::atomic<int> underWay_{0};
    std::atomic<bool> wasReset_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> refused_{false};
    std::atomic<bool> onBuffer_{false};  // the output is the slot's sample buffer
    std::atomic<Clock::rep> speakingSince_{0};
    std::mutex lock_;
    Counts counts_;
    std::vector<double> stopLatencies_;
    std::vector<std::string> failures_;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Runs the threads for the given time; a thread still inside a call long
// after the end ends the process with what was stuck (it cannot be
// joined).
void runAndJoin(std::vector<std::thread> &threads, const std::function<bool()> &allFinished,
                double seconds, const char *what) {
    const auto stuck = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(seconds + 120));
    while (!allFinished() && Clock::now() < stuck)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!allFinished()) {
        fprintf(stderr, "%s: a waiting call never returned\n", what);
        abort();
    }
    for (auto &t : threads) t.join();
}

Counts report(std::vector<std::unique_ptr<Slot>> &slots, std::vector<double> *stops) {
    Counts all;
    for (auto &slot : slots) {
        for (const std::string &f : slot->failures()) ADD_FAILURE() << f;
        Counts c = slot->counts();
        all.syntheses += c.syntheses;
        all.whole += c.whole;
        all.errors += c.errors;
        all.interrupted += c.interrupted;
        all.stops += c.stops;
        all.pauses += c.pauses;
        all.resets += c.resets;
        all.deletes += c.deletes;
        all.longWaits += c.longWaits;
        all.hung += c.hung;
        all.longest = std::max(all.longest, c.longest);
        if (stops) {
            std::vector<double> s = slot->stopLatencies();
            stops->insert(stops->end(), s.begin(), s.end());
        }
    }
    printf(
        "%d syntheses: %d whole, %d with an error status, %d interrupted; %d waits over %g s, "
        "%d over %g s that no stop ended, longest call %.3f s\n",
        all.syntheses,
        all.whole,
        all.errors,
        all.interrupted,
        all.longWaits,
        kLongWait,
        all.hung,
        kHungWait,
        all.longest);
    EXPECT_LT(all.longest, kWaitBound);
    // The hang figure is a time: a busy machine or a sanitizer stretches a
    // wait past it with nothing wrong, so only the long run, which reports
    // the figure, holds it to 0. The hang it was made for has its own
    // test with a forced order (SynthDevice in synth/).
    if (getenv("ULX_STRESS_SECONDS")) {
        EXPECT_EQ(0, all.hung);
    }
    return all;
}

class ScreenReader : public ::testing::Test {
protected:
    void SetUp() override {
        // The modules stay loaded between the instances deleted and made
        // again (module_keep.h).
        ULXHand h = ulxNewEx(system_speaker::kCharacters);
        ASSERT_TRUE(h) << "no instance: ULXINI " << (getenv("ULXINI") ? getenv("ULXINI") : "");
        module_keep::keepLoaded(SYSTEM_KEPT_MODULES);
        ulxDelete(h);
    }
};

// Three instances speaking a long text hold the three devices (a few
// seconds in real time) while a test runs; stopped and deleted after it.
class DevicesTaken {
public:
    DevicesTaken() {
        std::vector<UInt16> text = system_speaker::ucs2(
            "一二三四五六七八九十。一二三四五六七八九十。一二三四五六七八九十。");
        for (ULXHand &h : held_) {
            h = ulxNewEx(system_speaker::kCharacters);
            ok_ = ok_ && h && ulxAddText(h, text.data()) && ulxSynthesize(h);
        }
    }
    ~DevicesTaken() {
        for (ULXHand h : held_)
            if (h) ulxDelete(h);
    }
    bool ok() const { return ok_; }

private:
    ULXHand held_[3] = {};
    bool ok_ = true;
};

// Runs wait on another thread; false when it has not returned within the
// bound (the thread is then left behind, and the process ends with the
// test's failure).
bool returns(const std::function<void()> &wait) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread t([wait, finished] {
        wait();
        *finished = true;
    });
    const auto until = Clock::now() + std::chrono::seconds(static_cast<int>(kWaitBound));
    while (!*finished && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!*finished) {
        t.detach();
        return false;
    }
    t.join();
    return true;
}

struct WaitingCall {
    const char *name;
    std::function<void(ULXHand)> wait;
};
const WaitingCall kWaits[] = {
    {"ulxSynchronize", [](ULXHand h) { ulxSynchronize(h); }},
    {"ulxSyncWait loop",
     [](ULXHand h) {
         while (ulxSyncWait(h, 20)) {}
     }},
    {"ulxSpeaking loop",
     [](ULXHand h) {
         while (ulxSpeaking(h)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
     }},
};

// A text that finds every device taken is refused with ULX_NORESOURCES;
// what the instance accepted before it (the parameters sent with it, an
// index) ends with it: every waiting call returns and the instance is not
// speaking, whether the application goes on to ulxSynthesize or not.
TEST_F(ScreenReader, TextThatFindsEveryDeviceTakenEndsItsSynthesis) {
    DevicesTaken taken;
    ASSERT_TRUE(taken.ok());
    std::vector<UInt16> text = system_speaker::ucs2("你好。");
    for (const WaitingCall &w : kWaits) {
        for (bool synthesize : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (synthesize ? " after ulxSynthesize" : ""));
            ULXHand h = ulxNewEx(system_speaker::kCharacters);
            ASSERT_TRUE(h);
            // A changed voice goes out with the text, before it.
            ulxSetVoiceParam(h, 0, ulxSpeed, 200);
            EXPECT_FALSE(ulxAddText(h, text.data()));
            if (synthesize) ulxSynthesize(h);
            EXPECT_TRUE(returns([&] { w.wait(h); }));
            EXPECT_FALSE(ulxSpeaking(h));
            EXPECT_NE(0, ulxProgStatus(h) & ULX_NORESOURCES);
            ulxDelete(h);
        }
    }
}

// The same for a sound file that cannot be opened.
TEST_F(ScreenReader, TextToAFileThatCannotBeOpenedEndsItsSynthesis) {
    std::vector<UInt16> text = system_speaker::ucs2("你好。");
    std::vector<UInt16> name = system_speaker::ucs2("/nonexistent/folder/speech.wav");
    for (const WaitingCall &w : kWaits) {
        SCOPED_TRACE(w.name);
        ULXHand h = ulxNewEx(system_speaker::kCharacters);
        ASSERT_TRUE(h);
        // The name is taken; the file is opened by the first text.
        ASSERT_TRUE(ulxSetOutputFilename(h, name.data()));
        ulxSetVoiceParam(h, 0, ulxSpeed, 200);
        EXPECT_FALSE(ulxAddText(h, text.data()));
        ulxInsertIndex(h, 1);
        ulxSynthesize(h);
        EXPECT_TRUE(returns([&] { w.wait(h); }));
        EXPECT_FALSE(ulxSpeaking(h));
        EXPECT_NE(0, ulxProgStatus(h) & kDeviceErrors);
        ulxDelete(h);
    }
}

// A resume whose device was taken while it was held ends the synthesis
// with ULX_AUDIOERROR: its waits return at once instead of waiting for a
// device that does not come back.
TEST_F(ScreenReader, ResumeThatFindsItsDeviceTakenEndsTheSynthesis) {
    for (const WaitingCall &w : kWaits) {
        SCOPED_TRACE(w.name);
        ULXHand h = ulxNewEx(system_speaker::kCharacters);
        ASSERT_TRUE(h);
        ASSERT_TRUE(ulxSetOutputDevice(h, 0));
        std::vector<UInt16> text =
            system_speaker::ucs2("一二三四五六七八九十。一二三四五六七八九十。");
        ASSERT_TRUE(ulxAddText(h, text.data()));
        ASSERT_TRUE(ulxSynthesize(h));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(ulxPause(h, 1));
        {
            DevicesTaken taken;
            ASSERT_TRUE(taken.ok());
            EXPECT_FALSE(ulxPause(h, 0));
            EXPECT_TRUE(returns([&] { w.wait(h); }));
            EXPECT_FALSE(ulxSpeaking(h));
            EXPECT_NE(0, ulxProgStatus(h) & ULX_AUDIOERROR);
        }
        // Once the error is cleared and a device is free the instance
        // speaks again.
        ulxClearErrors(h);
        std::vector<UInt16> again = system_speaker::ucs2("好。");
        EXPECT_TRUE(ulxAddText(h, again.data()) && ulxSynthesize(h) && ulxSynchronize(h));
        EXPECT_EQ(0, ulxProgStatus(h) & ~ULX_CANNOTLOADMODULE);
        ulxDelete(h);
    }
}

// Instances on sample buffers and on the device, each with its speaking
// and its controlling thread.
TEST_F(ScreenReader, SpeakersAndControllersOnMoreInstancesThanDevices) {
    const double seconds = envNumber("ULX_STRESS_SECONDS", 3);
    const int instances = static_cast<int>(envNumber("ULX_STRESS_INSTANCES", 8));
    const char *chosen = getenv("ULX_STRESS_CONTROLS");
    const std::string controls = chosen && *chosen ? chosen : "ssprrd";
    ASSERT_EQ(std::string::npos, controls.find_first_not_of("sprdn")) << controls;
    const unsigned seed = static_cast<unsigned>(envNumber("ULX_STRESS_SEED", 300));
    const unsigned controllers = static_cast<unsigned>(envNumber("ULX_STRESS_CONTROLLERS", 1));
    const std::string pausing = "pn";
    std::vector<std::unique_ptr<Slot>> slots;
    for (int i = 0; i < instances; ++i) {
        slots.emplace_back(new Slot(i % 2 == 0, seed + static_cast<unsigned>(i)));
        ASSERT_TRUE(slots.back()->create());
    }
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (auto &slot : slots) {
        threads.emplace_back([&done, p = slot.get()] { p->speakingThread(done); });
        // A second controller pauses and resumes only, beside the first's
        // stops, resets and deletes (it never holds a handle the first
        // deletes under it).
        for (unsigned k = 0; k < controllers; ++k)
            threads.emplace_back([&done, &controls, &pausing, k, p = slot.get()] {
                p->controlThread(done, k == 0 ? controls : pausing, k);
            });
    }
    // A synthesis that outlasts its bound is named as it happens (the
    // process can then be looked at while it hangs).
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds));
    std::vector<bool> named(slots.size());
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (size_t i = 0; i < slots.size(); ++i) {
            const bool over = slots[i]->speakingFor() > kHungWait;
            if (over && !named[i])
                fprintf(stderr,
                        "slot %zu (%s) inside one synthesis for over %g s\n",
                        i,
                        slots[i]->device() ? "device" : "buffer",
                        kHungWait);
            named[i] = over;
        }
    }
    done = true;
    runAndJoin(
        threads,
        [&] {
            return std::all_of(
                slots.begin(), slots.end(), [](const auto &s) { return s->finished(); });
        },
        0,
        "stress");
    std::vector<double> stops;
    Counts all = report(slots, &stops);
    printf(
        "%d stops, %d pauses, %d resets, %d deletes; stop p50 %.1f ms, p99 %.1f ms, max %.1f "
        "ms\n",
        all.stops,
        all.pauses,
        all.resets,
        all.deletes,
        percentile(stops, 0.5) * 1e3,
        percentile(stops, 0.99) * 1e3,
        percentile(stops, 1.0) * 1e3);
    EXPECT_GT(all.syntheses, instances);
    for (auto &slot : slots) ulxDelete(slot->handle());
}

// Four and eight instances (and six in the long run) speaking to device 0 at once (the
// emulation serves three): each synthesis plays whole or ends with an
// error status, and every wait returns.
TEST_F(ScreenReader, InstancesSharingOneDevice) {
    const int rounds = static_cast<int>(envNumber("ULX_ONE_DEVICE_ROUNDS", 2));
    // The long run takes six too.
    const std::vector<int> groups =
        getenv("ULX_ONE_DEVICE_ROUNDS") ? std::vector<int>{4, 6, 8} : std::vector<int>{4, 8};
    for (int instances : groups) {
        std::vector<std::unique_ptr<Slot>> slots;
        for (int i = 0; i < instances; ++i) {
            slots.emplace_back(new Slot(true, 500 + static_cast<unsigned>(i)));
            ASSERT_TRUE(slots.back()->create());
            ASSERT_TRUE(ulxSetOutputDevice(slots.back()->handle(), 0));
        }
        std::vector<std::thread> threads;
        std::atomic<int> finished{0};
        for (auto &slot : slots)
            threads.emplace_back([&finished, rounds, p = slot.get()] {
                for (int round = 1; round <= rounds; ++round) p->speak(round);
                ++finished;
            });
        runAndJoin(
            threads, [&] { return finished.load() == instances; }, rounds * 3.0, "one device");
        printf("%d instances on device 0, %d rounds each: ", instances, rounds);
        Counts all = report(slots, nullptr);
        EXPECT_EQ(instances * rounds, all.whole + all.errors);
        EXPECT_GT(all.whole, 0);
        for (auto &slot : slots) ulxDelete(slot->handle());
    }
}

}  // namespace
