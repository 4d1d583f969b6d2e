// One instance driven from two threads, as screen readers do: one speaks
// and waits, another stops, pauses, resets or deletes it; and a process
// that returns from main while an instance speaks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <ulx.h>

#include "../synth/testdata/fakeengine/fakecontrol.h"
#include "testdata/apitest.h"

namespace {

::testing::Environment *const g_controlDevice = ::testing::AddGlobalTestEnvironment(new EmulatedDevice);

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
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
        EXPECT_LT(secondsSince(stopped), 2.0);
        EXPECT_LT(speaker.join(stopped), 2.0);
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
        EXPECT_LT(speaker.join(stopped), 2.0);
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
            EXPECT_LT(secondsSince(acted), 2.0);
            // A reset waits for the waiting call to return first (a loop of
            // calls may still be between two of them).
            if (reset && &w == &kWaits[0]) {
                EXPECT_TRUE(speaker.returned.load());
            }
            EXPECT_LT(speaker.join(acted), 2.0);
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

// The process returns from main while its instance speaks to the device:
// every run ends cleanly (under the race checker: without a report).
TEST(ControlExit, ReturningFromMainWhileSpeaking) {
    const std::string ini = "[6.0]\nPath=" + fakeEngine() + "\nPath_Rom=" + fakeRomanizer() + "\n\n";
    for (int run = 0; run < 50; ++run) {
        const int ms = run * 6;
        auto v = runChild(ini, {"exitlive", std::to_string(ms)}, true);
        EXPECT_EQ("0", v["status"]) << "after " << ms << " ms: " << v["errors"];
        EXPECT_EQ(std::string::npos, v["errors"].find("ThreadSanitizer")) << v["errors"];
    }
}

}  // namespace
