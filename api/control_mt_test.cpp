// One instance driven from two threads, as screen readers do: one speaks
// and waits, another stops, pauses, resets or deletes it; and a process
// that returns from main while an instance speaks.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <ulx.h>

#include "../synth/testdata/fakeengine/fakecontrol.h"
#include "testdata/apitest.h"

namespace {

::testing::Environment *const g_controlDevice =
    ::testing::AddGlobalTestEnvironment(new EmulatedDevice);

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// How long a test waits for something that must happen before it calls it
// a hang: far past any delay a loaded machine gives (the latencies
// themselves are control_bench's figures).
constexpr double kHangSeconds = 30;

// A thread speaking the text to its end on the instance.
std::thread speakerOf(ULXHand h, const std::string &text) {
    return std::thread([h, text] {
        ulxAddText(h, text.c_str());
        ulxSynthesize(h);
        ulxSynchronize(h);
    });
}

// The device state once it has played the bytes (or about 2 s have passed).
DspEmuDeviceState playedAtLeast(uint64_t bytes) {
    DspEmuDeviceState d{};
    for (int i = 0; i < 2000 && (dspEmuDevice(0, &d), d.played < bytes); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return d;
}

// Slow speech (5 ms a frame: about a second for the text) into a sample
// buffer, started by the speaking thread, which then waits in wait().
const char kLongText[] = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnop.";

struct Wait {
    const char *name;
    std::function<bool(ULXHand)> wait;
};

const Wait kWaits[] = {
    {"ulxSynchronize", [](ULXHand h) { return ulxSynchronize(h) != 0; }},
    {"ulxSyncWait",
     [](ULXHand h) {
         while (ulxSyncWait(h, 50)) {}
         return true;
     }},
    {"ulxSpeaking",
     [](ULXHand h) {
         while (ulxSpeaking(h)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
         return true;
     }},
};

// The speaking thread: the text, then the wait; how long the wait went on
// after the control thread acted.
struct SpeakingThread {
    std::atomic<bool> started{false};
    std::atomic<bool> returned{false};
    Clock::time_point returnedAt;
    std::thread thread;
    SpeakingThread(ULXHand h, const std::function<bool(ULXHand)> &wait, bool speak = true) {
        thread = std::thread([this, h, wait, speak] {
            if (speak) {
                EXPECT_TRUE(ulxAddText(h, kLongText));
                EXPECT_TRUE(ulxSynthesize(h));
            }
            started = true;
            wait(h);
            returnedAt = Clock::now();
            returned = true;
        });
        while (!started.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
    }
    // Joined; the seconds from t to the wait's return.
    double join(Clock::time_point t) {
        thread.join();
        return std::chrono::duration<double>(returnedAt - t).count();
    }
};

struct SlowInstance : Instance {
    FakeEngineModule engine;
    SlowInstance() : Instance(kFixtureLanguage, true) { engine.set("slow", 5); }
    ~SlowInstance() { engine.set("slow", 0); }
    // Afterwards the instance speaks a text whole.
    void speaksAgain() {
        engine.set("slow", 0);
        listener.answer = 1;
        {
            std::lock_guard<std::mutex> hold(listener.lock);
            listener.samples.clear();
        }
        ASSERT_TRUE(ulxAddText(h, "xyz."));
        ASSERT_TRUE(ulxSynthesize(h));
        ASSERT_TRUE(ulxSynchronize(h));
        EXPECT_EQ(fakeSamples("xyz."), listener.heardSamples());
    }
};

TEST(ControlThreads, StopEndsEveryWaitingCall) {
    for (const Wait &w : kWaits) {
        SCOPED_TRACE(w.name);
        SlowInstance s;
        ASSERT_NE(NULL_ULX_HAND, s.h);
        SpeakingThread speaker(s.h, w.wait);
        auto stopped = Clock::now();
        EXPECT_TRUE(ulxStop(s.h));
        // Ended by the stop, not by the text's end: fewer samples than the
        // whole text (how soon is control_bench's to measure).
        speaker.join(stopped);
        EXPECT_LT(s.listener.heardSamples().size(), fakeSamples(kLongText).size());
        EXPECT_EQ(0, ulxProgStatus(s.h));
        s.speaksAgain();
    }
}

// A callback that answers "not processed" for ever holds the waiting call
// until a stop from another thread ends it.
TEST(ControlThreads, StopEndsACallbackThatDeclinesForEver) {
    for (bool phonemes : {false, true}) {
        SCOPED_TRACE(phonemes ? "ulxGeneratePhonemes" : "ulxSynchronize");
        SlowInstance s;
        ASSERT_NE(NULL_ULX_HAND, s.h);
        s.engine.set("slow", 0);
        s.listener.answer = 0;
        std::vector<char> buffer(64);
        std::function<bool(ULXHand)> wait = [](ULXHand h) { return ulxSynchronize(h) != 0; };
        if (phonemes) {
            ulxSetParam(s.h, ulxSynthMode, 1);
            ASSERT_TRUE(ulxAddText(s.h, kLongText));
            wait = [&buffer](ULXHand h) {
                return ulxGeneratePhonemes(h, static_cast<int>(buffer.size()), buffer.data()) != 0;
            };
        }
        SpeakingThread speaker(s.h, wait, !phonemes);
        auto stopped = Clock::now();
        EXPECT_TRUE(ulxStop(s.h));
        speaker.join(stopped);  // the callback would hold it for ever
        ulxSetParam(s.h, ulxSynthMode, 0);
        s.speaksAgain();
    }
}

TEST(ControlThreads, PauseAndResumeFromAnotherThread) {
    SlowInstance s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    s.engine.set("slow", 2);
    SpeakingThread speaker(s.h, kWaits[0].wait);
    EXPECT_TRUE(ulxPause(s.h, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(speaker.returned.load());
    EXPECT_TRUE(ulxPause(s.h, 0));
    speaker.join(Clock::now());
    EXPECT_EQ(fakeSamples(kLongText), s.listener.heardSamples());
    EXPECT_EQ(0, ulxProgStatus(s.h));
}

TEST(ControlThreads, DeleteAndResetFromAnotherThread) {
    for (const Wait &w : kWaits) {
        for (bool reset : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (reset ? " reset" : " delete"));
            const size_t records = ulxapi::tableCount(ulxapi::KIND_RECORD);
            SlowInstance s;
            ASSERT_NE(NULL_ULX_HAND, s.h);
            SpeakingThread speaker(s.h, w.wait);
            auto acted = Clock::now();
            if (reset) {
                EXPECT_TRUE(ulxReset(s.h));
            } else {
                EXPECT_EQ(NULL_ULX_HAND, ulxDelete(s.h));
            }
            // A reset waits for the waiting call to leave the library first
            // (a loop of calls may still be between two of them); the
            // speaking thread marks its return a moment after it left, so a
            // loaded machine gets that moment (ResetSleepsUntilOtherCallsLeave
            // holds the reset to the exact leaving).
            if (reset && &w == &kWaits[0]) {
                const auto reset_done = Clock::now();
                while (!speaker.returned.load() && secondsSince(reset_done) < kHangSeconds) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                EXPECT_TRUE(speaker.returned.load());
            }
            speaker.join(acted);
            if (reset) {
                EXPECT_EQ(0, ulxProgStatus(s.h));
                ASSERT_TRUE(s.listener.useBuffer(s.h, 4096));
                s.speaksAgain();
            } else {
                EXPECT_EQ(0x80, ulxProgStatus(s.h));
                EXPECT_FALSE(ulxAddText(s.h, "x."));
                s.h = NULL_ULX_HAND;
                EXPECT_EQ(records, ulxapi::tableCount(ulxapi::KIND_RECORD));
            }
        }
    }
}

// A reset sleeps until the calls of other threads have left, however long
// they stay after its stop (a call that waits on no synthesis, as one into a
// dictionary): one thread is inside a call when the reset begins and leaves
// after 300 ms; another enters while the reset waits and leaves at 400 ms.
// The reset returns after both, without waking meanwhile (a wait in 1 ms
// sleeps woke some 400 times).
TEST(ControlThreads, ResetSleepsUntilOtherCallsLeave) {
    SlowInstance s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ulxapi::RecordHold rec(reinterpret_cast<uintptr_t>(s.h));
    ASSERT_TRUE(rec);
    std::atomic<int> inside{0};
    std::atomic<int> left{0};
    auto holder = [&](int startMs, int leaveMs, Clock::time_point t0) {
        std::this_thread::sleep_until(t0 + std::chrono::milliseconds(startMs));
        ulxapi::CallGuard guard(rec.get());
        ++inside;
        std::this_thread::sleep_until(t0 + std::chrono::milliseconds(leaveMs));
        ++left;
    };
    const auto t0 = Clock::now();
    std::thread first(holder, 0, 300, t0);
    while (inside.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread second(holder, 100, 400, t0);
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    EXPECT_TRUE(ulxReset(s.h));
    getrusage(RUSAGE_THREAD, &after);
    const double waited = secondsSince(t0);
    EXPECT_EQ(2, inside.load());
    EXPECT_EQ(2, left.load());  // it returned only after both had left
    EXPECT_LT(after.ru_nvcsw - before.ru_nvcsw, 40) << "woke while it waited " << waited << " s";
    first.join();
    second.join();
    EXPECT_EQ(0, ulxProgStatus(s.h));
    ASSERT_TRUE(s.listener.useBuffer(s.h, 4096));
    s.speaksAgain();
}

// A reset from another thread while the speaking thread keeps adding text:
// the engine is started afresh only once the synthesis thread has left it,
// and nothing added meanwhile reaches it while it is restarted (the fake
// engine counts calls that meet another thread inside).
TEST(ControlThreads, ResetWhileAnotherThreadKeepsSpeaking) {
    SlowInstance s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    s.engine.set("slow", 1);
    s.engine.set("overlaps", 0);
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    std::thread speaker([&] {
        while (!done.load()) {
            ulxAddText(s.h, "abc def ghi.");
            ulxSynthesize(s.h);
            ulxSynchronize(s.h);
            ++rounds;
        }
    });
    // So many resets, with the speaker's rounds going on between them,
    // however the machine schedules the two threads.
    std::mt19937 random(5);
    int resets = 0;
    while (resets < 60 || rounds.load() < 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 20));
        ulxReset(s.h);
        ++resets;
    }
    done = true;
    speaker.join();
    EXPECT_EQ(0, s.engine.get("overlaps"));
    ASSERT_TRUE(s.listener.useBuffer(s.h, 4096));
    s.speaksAgain();
}

// Every waiting call returns once a stop or a pause from another thread has
// taken effect: the speaking thread asks for one synthesis and waits while
// the control thread stops at once, again and again (a synthesis number
// handed out while the stop resumes the queues must still be answered).
TEST(ControlThreads, EveryWaitReturnsAfterStopsAndPauses) {
    for (const Wait &w : kWaits) {
        SCOPED_TRACE(w.name);
        SlowInstance s;
        ASSERT_NE(NULL_ULX_HAND, s.h);
        s.engine.set("slow", 0);
        std::atomic<bool> done{false};
        std::atomic<int> rounds{0};
        std::thread speaker([&] {
            while (!done.load()) {
                ulxAddText(s.h, "ab.");
                ulxSynthesize(s.h);
                // A pause makes ulxSynchronize answer false at once.
                for (int i = 0; i < 100 && !w.wait(s.h); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++rounds;
            }
        });
        std::mt19937 random(11);
        int stuck = 0, controls = 0;
        while (controls++ < 200 && stuck == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
            if (random() % 4 == 0) {
                ulxPause(s.h, 1);
                ulxPause(s.h, 0);
            } else {
                ulxStop(s.h);
            }
            // The round under way when the control returned must end; one
            // that does not is let go by another stop.
            const int at = rounds.load();
            auto t = Clock::now();
            while (rounds.load() == at && secondsSince(t) < kHangSeconds)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            if (rounds.load() == at) {
                ++stuck;
                ulxStop(s.h);
            }
        }
        done = true;
        speaker.join();
        EXPECT_EQ(0, stuck);
        EXPECT_GE(rounds.load(), 200);
        s.speaksAgain();
    }
}

// A stop and a pause reach a device output whose write waits for room:
// the device (in real time) has stopped playing after 8000 bytes, so the
// write would wait until the stall is found (2 s) before the control could
// act, and the stall would be a sound error.
TEST(ControlDevice, StopAndPauseLeaveAWriteThatWaitsForTheDevice) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += kLongText;
    for (bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "ulxPause" : "ulxStop");
        ASSERT_EQ(1, dspEmuConfigure("realtime,stall=8000"));
        Instance s;
        ASSERT_NE(NULL_ULX_HAND, s.h);
        std::thread speaker = speakerOf(s.h, text);
        // Written up to the stall and more: the next write waits for room.
        DspEmuDeviceState d = playedAtLeast(8000);
        EXPECT_GT(d.written, 16000u);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(pause ? ulxPause(s.h, 1) : ulxStop(s.h));
        if (pause) {
            dspEmuDevice(0, &d);
            EXPECT_FALSE(d.isOpen) << "a held device is given up";
            EXPECT_TRUE(ulxStop(s.h));
        }
        speaker.join();
        EXPECT_EQ(0, ulxProgStatus(s.h));
    }
    dspEmuConfigure("speed=100");
}

// A pause while the device write waits for room keeps what was queued,
// and the resume plays on from where the device stood: what it played is
// the whole text, with at most the piece it was playing heard again.
TEST(ControlDevice, PauseKeepsWhatWasQueuedAndResumesWhereItStood) {
    std::string text;
    for (int i = 0; i < 6; ++i) text += kLongText;
    std::string characters;
    for (char c : text)
        if (c != ' ') characters += c;
    std::vector<unsigned char> expected;
    for (short v : fakeSamples(characters)) {
        expected.push_back(static_cast<unsigned char>(v & 0xff));
        expected.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
    }
    ASSERT_EQ(1, dspEmuConfigure("speed=10,record"));
    Instance s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    std::thread speaker = speakerOf(s.h, text);
    DspEmuDeviceState d = playedAtLeast(20000);
    EXPECT_TRUE(ulxPause(s.h, 1));
    dspEmuDevice(0, &d);
    const uint64_t heldAt = d.played;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    dspEmuDevice(0, &d);
    EXPECT_EQ(heldAt, d.played) << "the device plays on while paused";
    EXPECT_TRUE(ulxPause(s.h, 0));
    speaker.join();
    std::vector<unsigned char> played = dspEmuTakePlayed(0);
    dspEmuConfigure("speed=100");
    // The first byte where the two part, and the place of the expected
    // bytes where the played ones go on (the same place when nothing was
    // heard twice); the drain's one sample of silence ends it.
    size_t k = 0;
    while (k < played.size() && k < expected.size() && played[k] == expected[k]) ++k;
    auto goesOn = [&](size_t c) {
        const size_t need = expected.size() - c;
        if (played.size() - k < need || played.size() - k - need > 4) return false;
        if (!std::equal(expected.begin() + static_cast<long>(c),
                        expected.end(),
                        played.begin() + static_cast<long>(k)))
            return false;
        return std::all_of(played.begin() + static_cast<long>(k + need),
                           played.end(),
                           [](unsigned char b) { return b == 0; });
    };
    bool found = false;
    for (size_t c = k + 1; c-- > 0 && !found;) found = goesOn(c);
    EXPECT_TRUE(found) << "played " << played.size() << " bytes of " << expected.size()
                       << ", parting at " << k;
}

// The process returns from main while its instance speaks to the device:
// every run ends cleanly (under the race checker: without a report).
TEST(ControlExit, ReturningFromMainWhileSpeaking) {
    const std::string ini =
        "[6.0]\nPath=" + fakeEngine() + "\nPath_Rom=" + fakeRomanizer() + "\n\n";
    for (int run = 0; run < 50; ++run) {
        const int ms = run * 6;
        auto v = runChild(ini, {"exitlive", std::to_string(ms)}, true);
        EXPECT_EQ("0", v["status"]) << "after " << ms << " ms: " << v["errors"];
        EXPECT_EQ(std::string::npos, v["errors"].find("ThreadSanitizer")) << v["errors"];
    }
}

// ---- what a screen reader does, on six instances at once

// One instance with its speaking and its control thread.  The control
// thread stops, pauses and resumes, resets, or deletes and makes the
// instance anew; each stop, reset or delete counts in epoch before it acts
// and after it, so that
// a synthesis during which epoch stood still, and even, must have ended
// whole.
struct Slot {
    const bool device;
    std::mt19937 random;         // the speaking thread's
    std::mt19937 controlRandom;  // the control thread's
    std::atomic<ULXHand> h{NULL_ULX_HAND};
    std::atomic<int> epoch{0};
    std::atomic<bool> done{false};
    std::atomic<bool> wasReset{false};  // by the control thread
    std::atomic<int> resumesAgain{0};   // resumes asked again
    std::atomic<int> devicesTaken{0};   // texts that found every device taken
    // Every listener this slot used: an instance deleted while a call of
    // the speaking thread still holds it may write into its buffer a moment
    // longer.
    std::mutex listenersLock;
    std::vector<std::unique_ptr<Listener>> listeners;
    std::atomic<Listener *> listener{nullptr};
    std::atomic<double> longest{0};
    std::atomic<int> failures{0};
    std::atomic<int> whole{0};
    std::mutex failureLock;
    std::string failure;

    Slot(bool d, unsigned seed) : device(d), random(seed), controlRandom(seed + 1000) {}

    void note(bool ok, const std::string &what) {
        if (ok) return;
        std::lock_guard<std::mutex> hold(failureLock);
        if (failures++ == 0) failure = what;
    }
    template <class F>
    auto timed(F f) {
        auto start = Clock::now();
        auto r = f();
        double s = secondsSince(start);
        if (s > longest.load()) longest.store(s);
        return r;
    }
    bool create() {
        ULXHand made = ulxNew();
        if (!made) return false;
        Listener *l = new Listener;
        {
            std::lock_guard<std::mutex> hold(listenersLock);
            listeners.emplace_back(l);
        }
        l->attach(made);
        if (!device && !l->useBuffer(made, 300)) return false;
        listener = l;
        h = made;
        return true;
    }

    // One synthesis (automatic or manual mode) waited for in one of the
    // waiting calls.
    void speak(int round) {
        ULXHand hh = h.load();
        Listener *l = listener.load();
        const bool afterReset = wasReset.exchange(false);
        if (afterReset && !device) l->useBuffer(hh, 300);
        const int before = epoch.load();
        {
            std::lock_guard<std::mutex> hold(l->lock);
            l->samples.clear();
        }
        std::string text;
        for (int w = static_cast<int>(random() % 4) + 1; w > 0; --w)
            text += std::string(1 + random() % 5, static_cast<char>('a' + random() % 26)) + " ";
        text += ".";
        const bool manual = random() % 3 == 0;
        if (manual) ulxSetParam(hh, ulxSynthMode, 1);
        bool ok = timed([&] { return ulxAddText(hh, text.c_str()); }) &&
                  timed([&] { return ulxInsertIndex(hh, round); }) &&
                  timed([&] { return ulxSynthesize(hh); });
        const int how = static_cast<int>(random() % 3);
        switch (how) {
        case 0:
            break;
        case 1:
            while (timed([&] { return ulxSyncWait(hh, 20); })) {}
            break;
        default:
            while (timed([&] { return ulxSpeaking(hh); }))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            break;
        }
        // A pause from the control thread makes ulxSynchronize answer false
        // at once: asked again until the resume.
        bool waited = false;
        for (int i = 0; i < 1000 && !waited; ++i) {
            waited = timed([&] { return ulxSynchronize(hh); });
            if (!waited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (manual) ulxSetParam(hh, ulxSynthMode, 0);
        // What the synthesis left is read before the epoch is checked: a
        // delete that begins after the check makes the handle stale, and
        // a stale handle's index reads 0.
        const int index = ulxGetIndex(hh);
        std::string characters;  // blanks make no samples
        for (char c : text)
            if (c != ' ') characters += c;
        const bool samplesRight = device || l->heardSamples() == fakeSamples(characters);
        // Stopped or deleted meanwhile (odd: a stop or delete under way).
        if (epoch.load() != before || before % 2 != 0) return;
        // Three devices serve the three device slots, an instance being
        // replaced and a buffer slot a reset sent to the device: a text to
        // the device may find them all taken (no resources, or a sound
        // error).
        if (!ok && (device || afterReset || wasReset.load()) &&
            (ulxProgStatus(hh) & (ULX_NORESOURCES | ULX_AUDIOERROR)) != 0) {
            ++devicesTaken;
            ulxClearErrors(hh);
            return;
        }
        note(ok && waited,
             "synthesis: calls " + std::to_string(ok) + ", waited " + std::to_string(waited) +
                 ", status " + std::to_string(ulxProgStatus(hh)));
        note(index == round,
             "last index " + std::to_string(index) + " of " + std::to_string(round) +
                 (manual ? " manual" : "") + " wait " + std::to_string(how));
        note(samplesRight, "samples of \"" + text + "\"");
        ++whole;
    }

    // On a loaded machine the controller may interrupt every synthesis of
    // the timed part: once it has ended, one more must be spoken whole.
    void speakingThread() {
        int round = 1;
        for (; !done.load(); ++round) speak(round);
        for (int extra = 0; whole.load() == 0 && extra < 20; ++extra, ++round) speak(round);
    }

    void controlThread() {
        while (!done.load()) {
            // Speech to the device in real time lasts a few tenths of a
            // second: controls come less often there, or none would end.
            const unsigned spread = device ? 600 : 60;
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + controlRandom() % spread));
            ULXHand hh = h.load();
            switch (controlRandom() % 5) {
            case 0:
            case 1:
                ++epoch;
                note(timed([&] { return ulxStop(hh); }), "stop");
                ++epoch;
                break;
            case 4:
                // The reset sends the output to the device again: the
                // speaking thread registers its sample buffer anew.
                ++epoch;
                timed([&] { return ulxReset(hh); });
                wasReset = true;
                ++epoch;
                break;
            case 2:
                note(timed([&] { return ulxPause(hh, 1); }), "pause");
                std::this_thread::sleep_for(std::chrono::milliseconds(controlRandom() % 10));
                {
                    // A held device is given up; with three devices among
                    // the slots (and an instance being replaced), all may
                    // be taken at the resume: asked again, as a reader
                    // would, for up to a second.
                    bool resumed = timed([&] { return ulxPause(hh, 0); });
                    for (int i = 0; !resumed && i < 100; ++i) {
                        ++resumesAgain;
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        resumed = timed([&] { return ulxPause(hh, 0); });
                    }
                    note(resumed, "resume");
                }
                break;
            default:
                ++epoch;
                note(create(), "create again");
                note(timed([&] { return ulxDelete(hh); }) == NULL_ULX_HAND, "delete");
                ++epoch;
                break;
            }
        }
    }
};

// Dictionary handles of the live instances, made, deleted and used stale
// (deleted, or of an instance deleted since).
void dictionaryThread(std::vector<std::unique_ptr<Slot>> &slots, std::atomic<bool> &done,
                      std::atomic<int> &staleRefused) {
    struct Made {
        ULXhand instance;
        ULXdictHand dict;
    };
    std::vector<Made> stale;
    unsigned n = 0;
    while (!done.load()) {
        Slot &slot = *slots[n++ % slots.size()];
        ULXhand hh = nullptr;
        {
            ulxapi::RecordHold rec(reinterpret_cast<uintptr_t>(slot.h.load()));
            if (rec) hh = ulxapi::toHand(rec->handle);
        }
        ULXdictHand d = nullptr;
        if (hh && ulxNewDict2(hh, static_cast<ULXint32>(kFixtureLanguage), &d) == 0) {
            ulxUpdateDict2(hh, d, 0, "k", 1, "v", 1, 0);
            if (n % 2) {
                ulxDeleteDict2(hh, d);
            }
            stale.push_back({hh, d});
        }
        for (const Made &m : stale) {
            int32_t language = 0;
            int32_t r = ulxGetDictLanguage2(m.instance, m.dict, &language);
            if (r == -3) ++staleRefused;
        }
        if (stale.size() > 20) stale.erase(stale.begin());
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

// Six instances, three on the emulated device in real time and three on
// sample buffers, each with a speaking and a controlling thread that
// stops, pauses, resets and deletes; no call waits more than 2 s.
TEST(ControlStress, SixInstancesEachWithASpeakerAndAController) {
    ASSERT_EQ(1, dspEmuApply("realtime"));
    FakeEngineModule engine;
    const double seconds = stressSeconds();
    std::vector<std::unique_ptr<Slot>> slots;
    for (unsigned i = 0; i < 6; ++i) {
        slots.emplace_back(new Slot(i % 2 == 0, 77 + i));
        ASSERT_TRUE(slots.back()->create());
    }
    std::vector<std::thread> threads;
    std::atomic<bool> dictDone{false};
    std::atomic<int> staleRefused{0};
    for (auto &slot : slots) {
        threads.emplace_back([p = slot.get()] { p->speakingThread(); });
        threads.emplace_back([p = slot.get()] { p->controlThread(); });
    }
    std::thread dicts([&] { dictionaryThread(slots, dictDone, staleRefused); });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    for (auto &slot : slots) slot->done = true;
    for (auto &t : threads) t.join();
    dictDone = true;
    dicts.join();
    for (auto &slot : slots) {
        printf(
            "%s: %d whole syntheses, longest call %.3f s, %d resumes asked again, %d texts "
            "found every device taken\n",
            slot->device ? "device" : "buffer",
            slot->whole.load(),
            slot->longest.load(),
            slot->resumesAgain.load(),
            slot->devicesTaken.load());
        EXPECT_EQ(0, slot->failures.load()) << slot->failure;
        EXPECT_LT(slot->longest.load(), kHangSeconds);
        EXPECT_GT(slot->whole.load(), 0);
        ulxDelete(slot->h.load());
    }
    EXPECT_GT(staleRefused.load(), 0);
    EXPECT_EQ(0u, ulxapi::tableCount(ulxapi::KIND_RECORD));
    EXPECT_EQ(0u, ulxapi::tableCount(ulxapi::KIND_INSTANCE));
    // With every instance gone no device is left open (one left open would
    // have been taken from the others for the rest of the run).
    for (int n = 0; n < 3; ++n) {
        DspEmuDeviceState d{};
        dspEmuDevice(n, &d);
        EXPECT_FALSE(d.isOpen) << "device " << n;
    }
    dspEmuConfigure("speed=100");
}

}  // namespace
