// The synthesis thread across threads: stop and delete while it speaks,
// waits for the application or has requests queued; text after stops;
// pause; several instances on several threads.
#include <ulxsynth/synththread.h>

#include <stdlib.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testdata/inifixture.h"
#include "testdata/synthrig.h"

namespace {

const std::string kIni = fakeSection("1.0") + fakeSection("9.0");
const ULXLanguageDialect kLang1 = 0x10000, kLang9 = 0x90000;

// Runs f on another thread; fails (and ends the run rather than hang) when
// it has not returned after a minute, far past any delay of a loaded machine.
template <class F>
void withoutHanging(const char *what, F f) {
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << what << " hangs";
        abort();
    }
    done.get();
}

bool waitFor(const std::function<bool()> &condition) {
    for (int i = 0; i < 400; ++i) {
        if (condition()) return true;
        VUKThread::sleep(5);
    }
    return condition();
}

// A synthesis thread of language 1.0 into a 2000-byte sample buffer.
struct BufferRig {
    IniFixture ini{kIni};
    FakeEngineModule fake;
    SynthRig rig;
    bool ready;
    BufferRig()
        : ready(rig.state.setInitialState(&rig.thread, kLang1) == 0 && rig.useBuffer(2000) == 0) {}
};

// A new text speaks whole.
void expectSpeaks(SynthRig &rig, const std::string &text) {
    rig.forget();
    rig.say(text);
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    EXPECT_EQ(rig.heardSamples(), fakeSpeech(text, kFakeFrameSamples[1]));
}

// After a stop: no code 7 of the cut synthesis, synchronize answers 2 at
// once, and the next text speaks.
void expectQuietThenSpeaks(SynthRig &rig, FakeEngineModule &fake) {
    VUKThread::sleep(30);
    EXPECT_TRUE(rig.app.posted(ULXMSG_SYNTH_DONE).empty());
    EXPECT_EQ(rig.thread.control().synchronize(), 2);
    fake.set("slow", 0);
    rig.sampleAnswer = 0;
    expectSpeaks(rig, "xy");
}

enum Where { InEngine, DeclinedBySynchronize, ParkedByPoll, RequestsQueued };

void startSlowSpeech(SynthRig &rig, FakeEngineModule &fake, Where where) {
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
    ASSERT_EQ(rig.useBuffer(220), 0);  // two frames: one character
    fake.set("slow", where == InEngine || where == RequestsQueued ? 20 : 0);
    const bool declined = where == DeclinedBySynchronize || where == ParkedByPoll;
    if (declined) rig.sampleAnswer = -1;
    // A declining application holds the synthesis once the samples on
    // their way fill the queue's window: more than that is to be spoken.
    int texts = where == RequestsQueued ? 20 : declined ? 40 : 1;
    for (int i = 0; i < texts; ++i) rig.say("abcdefghijklmnop.");
    rig.thread.requests().synthesize();
}

TEST(SynthThreadStop, StopAndDeleteNeverHang) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    ASSERT_TRUE(fake.ok());
    for (Where where : {InEngine, DeclinedBySynchronize, ParkedByPoll, RequestsQueued}) {
        for (bool destroy : {false, true}) {
            SCOPED_TRACE(std::to_string(where) + (destroy ? " delete" : " stop"));
            auto rig = std::make_unique<SynthRig>();
            startSlowSpeech(*rig, fake, where);
            std::thread application;
            if (where == DeclinedBySynchronize) {
                application = std::thread([&] { rig->thread.control().synchronize(); });
                // The first buffer is offered and declined again and again.
                VUKThread::sleep(100);
            } else if (where == ParkedByPoll) {
                ASSERT_TRUE(waitFor([&] {
                    rig->thread.control().poll();
                    return rig->app.hasPendingMessage() != 0;
                }));
            } else {
                VUKThread::sleep(60);
            }
            if (destroy) {
                withoutHanging("delete", [&] { rig->dropThread(); });
            } else {
                withoutHanging("stop", [&] { EXPECT_EQ(rig->thread.control().stop(), 0); });
            }
            if (application.joinable()) {
                withoutHanging("synchronize after the stop", [&] { application.join(); });
            }
            if (!destroy) {
                expectQuietThenSpeaks(*rig, fake);
                EXPECT_TRUE(rig->heardCodes().size() >= 1);
            }
            fake.set("slow", 0);
        }
    }
}

// A text posted right after a stop returns always runs (the romanizer
// manager's stop flag is down before the own queue takes requests again).
TEST(SynthThreadStop, TextAfterEveryStopIsSpoken) {
    BufferRig b;
    ASSERT_TRUE(b.ready);
    SynthRig &rig = b.rig;
    for (int i = 0; i < 60; ++i) {
        rig.say("abcdefgh. ijklmnop.");
        rig.thread.requests().synthesize();
        if (i % 3 == 1) VUKThread::sleep(1);
        std::thread stopper([&] { rig.thread.control().stop(); });
        stopper.join();
        rig.forget();
        rig.say("zz");
        rig.thread.requests().synthesize();
        ASSERT_EQ(rig.thread.control().synchronize(), 4) << "round " << i;
        ASSERT_EQ(rig.heardSamples(), fakeSpeech("zz", kFakeFrameSamples[1])) << "round " << i;
    }
}

TEST(SynthThreadStop, PauseHoldsDelivery) {
    BufferRig b;
    ASSERT_TRUE(b.ready);
    SynthRig &rig = b.rig;
    EXPECT_EQ(rig.thread.control().pause(1), 0);
    rig.say("abc");
    rig.thread.requests().synthesize();
    ASSERT_TRUE(waitFor([&] { return rig.thread.requests().getCharsOnQueue() == 0; }));
    VUKThread::sleep(20);
    EXPECT_EQ(rig.thread.control().poll(), 1);
    EXPECT_TRUE(rig.heardCodes().empty());
    EXPECT_EQ(rig.thread.control().pause(0), 0);
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    EXPECT_EQ(rig.heardSamples(), fakeSpeech("abc", kFakeFrameSamples[1]));
}

// A block a stop dropped unrun leaves nothing behind: its unblock releases
// nothing, and the next batch is held until its own unblock.
TEST(SynthThreadStop, BlockDroppedByAStopHoldsTheNextBatch) {
    BufferRig b;
    ASSERT_TRUE(b.ready);
    SynthRig &rig = b.rig;
    FakeEngineModule &fake = b.fake;
    fake.set("slow", 20);
    rig.say("abcdefghijklmnop.");
    VUKThread::sleep(40);  // the text runs; the block waits behind it
    EXPECT_EQ(rig.thread.requests().block(), 0);
    withoutHanging("stop", [&] { EXPECT_EQ(rig.thread.control().stop(), 0); });
    rig.thread.requests().unblock();
    fake.set("slow", 0);
    rig.forget();
    EXPECT_EQ(rig.thread.requests().block(), 0);
    rig.say("xy");
    rig.thread.requests().synthesize();
    VUKThread::sleep(100);
    EXPECT_EQ(rig.thread.requests().getCharsOnQueue(), 3);  // nothing ran: the batch is held
    EXPECT_EQ(rig.thread.requests().unblock(), 0);
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    EXPECT_EQ(rig.heardSamples(), fakeSpeech("xy", kFakeFrameSamples[1]));
}

// A block that already runs when a stop comes (nothing before it, or the
// text before it ended by the stop's abort) ends with the stop; the next
// synthesis runs unheld.
TEST(SynthThreadStop, StopEndsARunningBlock) {
    BufferRig b;
    ASSERT_TRUE(b.ready);
    SynthRig &rig = b.rig;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(rig.thread.requests().block(), 0);
        VUKThread::sleep(30);  // the block runs and waits
        withoutHanging("stop", [&] { EXPECT_EQ(rig.thread.control().stop(), 0); });
        rig.thread.requests().unblock();  // counts nothing any more
        expectSpeaks(rig, "xy");
    }
}

// The engine's abort may answer the rule failure that the synthesis thread
// met on that same interrupt: the stop still worked and says so.
TEST(SynthThreadStop, TheAbortOwnInterruptIsNoEngineError) {
    BufferRig b;
    ASSERT_TRUE(b.ready);
    SynthRig &rig = b.rig;
    FakeEngineModule &fake = b.fake;
    fake.set("abortError", 30);  // the abort reads the error 30 ms after raising it
    for (int round = 0; round < 3; ++round) {
        rig.forget();
        fake.set("slow", 20);
        rig.say("abcdefghijklmnop.");
        rig.thread.requests().synthesize();
        VUKThread::sleep(60);
        EXPECT_EQ(rig.thread.control().stop(), 0) << "round " << round;
        fake.set("slow", 0);
        expectQuietThenSpeaks(rig, fake);
    }
    fake.set("abortError", 0);
}

TEST(SynthThreadInstances, SeveralInstancesOnSeveralThreads) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    const int kThreads = 4, kRounds = 5;
    std::vector<std::thread> threads;
    std::vector<int> ok(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            SynthRig rig;
            if (rig.state.setInitialState(&rig.thread, t % 2 ? kLang9 : kLang1) != 0) return;
            if (rig.useBuffer(200 + 2 * t) != 0) return;
            std::string text(1, static_cast<char>('a' + t));
            text += static_cast<char>('k' + t);
            for (int r = 0; r < kRounds; ++r) {
                rig.forget();
                rig.say(text);
                rig.thread.requests().synthesize();
                if (rig.thread.control().synchronize() != 4) return;
                if (rig.heardSamples() != fakeSpeech(text, kFakeFrameSamples[1])) return;
            }
            ok[t] = 1;
        });
    }
    for (auto &th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(ok[t], 1) << "instance " << t;
}

}  // namespace
