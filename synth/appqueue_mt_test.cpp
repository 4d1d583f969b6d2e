// The application queue between a synthesis-side sender and application
// threads: senders are released by the application's calls, and a stop
// (suspend, then reset of the numbers) frees every wait it must.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <ulxsynth/appqueue.h>

#include "threadtest.h"

namespace {

using namespace std::chrono_literals;
using namespace threadtest;

struct Calls {
    std::atomic<int> count{0};
    std::atomic<int32_t> answer{0};
};

int32_t answering(void *, int32_t, intptr_t, void *data) {
    Calls *c = static_cast<Calls *>(data);
    c->count++;
    return c->answer.load();
}

// A user message that counts its destruction.
std::atomic<int> g_destroyed{0};
class CountedUser : public VUKmsgUser {
public:
    using VUKmsgUser::VUKmsgUser;
    ~CountedUser() override { g_destroyed++; }
};

// Sends one user message straight through the queue, so that the test sees
// the queue's own answer (1 run, 2 cleared away).
struct Sender {
    std::atomic<int32_t> result{-1};
    std::atomic<bool> done{false};
    std::thread thread;
    Sender(VUKappMessageQueue &q, int32_t code) {
        thread = std::thread([this, &q, code] {
            CountedUser *m = new CountedUser(&q, code, 100);
            m->addRef();
            result = q.sendMessage(m, 0, nullptr, nullptr);
            m->release();
            done = true;
        });
    }
};

}  // namespace

// sendUser waits until the application thread has run the message; with
// no callback the message completes with 0 and the sender is released.
TEST(AppQueueThreads, SendUserWaitsForTheApplication) {
    for (bool withCallback : {true, false}) {
        SCOPED_TRACE(withCallback);
        VUKappMessageQueue q;
        Calls calls;
        if (withCallback) q.registerCallback(&q, answering, &calls, 0, nullptr);
        q.updateSynthNumber(1);
        std::atomic<int32_t> result{-1};
        std::atomic<bool> done{false};
        std::thread synth([&] {
            result = q.sendUser(ULXMSG_SAMPLES, 4000);
            q.postUser(ULXMSG_SYNTH_DONE, 1);
            done = true;
        });
        std::this_thread::sleep_for(100ms);
        EXPECT_FALSE(done.load());
        EXPECT_EQ(q.synchronize(), 4);
        ASSERT_TRUE(joinWithin(synth, done, 5000ms));
        EXPECT_EQ(result.load(), 1);
        EXPECT_EQ(calls.count.load(), withCallback ? 1 : 0);
    }
}

// A message parked by poll is outside the queue: the stop's suspend must
// complete it (sender woken with 2) and release it.
TEST(AppQueueThreads, SuspendReleasesTheSenderOfAMessageHeldByPoll) {
    g_destroyed = 0;
    VUKappMessageQueue q;
    Calls calls;
    calls.answer = -1;
    q.registerCallback(&q, answering, &calls, 0, nullptr);
    q.updateSynthNumber(1);
    Sender s(q, ULXMSG_SAMPLES);
    ASSERT_TRUE(eventually([&] {
        q.poll();
        return q.hasPendingMessage() != 0;
    }));
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(s.done.load());
    q.suspend();
    ASSERT_TRUE(joinWithin(s.thread, s.done, 5000ms));
    EXPECT_EQ(s.result.load(), 2);
    EXPECT_FALSE(q.hasPendingMessage());
    EXPECT_EQ(g_destroyed.load(), 1);
    q.resume();
}

// A stop while synchronize keeps offering a declined message on another
// thread: the retry notices the suspend and completes the message as unrun;
// the reset of the numbers then ends synchronize with 2.
TEST(AppQueueThreads, StopEndsSynchronizeThatRetriesADeclinedMessage) {
    g_destroyed = 0;
    VUKappMessageQueue q;
    Calls calls;
    calls.answer = -1;
    q.registerCallback(&q, answering, &calls, 0, nullptr);
    q.updateSynthNumber(1);
    Sender s(q, ULXMSG_SAMPLES);
    std::atomic<int32_t> sync{99};
    std::atomic<bool> syncDone{false};
    std::thread app([&] {
        sync = q.synchronize();
        syncDone = true;
    });
    ASSERT_TRUE(eventually([&] { return calls.count.load() >= 2; }));
    q.suspend();
    ASSERT_TRUE(joinWithin(s.thread, s.done, 5000ms));
    EXPECT_EQ(s.result.load(), 2);
    // The synchronizing thread drops its reference just after waking the sender.
    EXPECT_TRUE(eventually([] { return g_destroyed.load() == 1; }));
    std::this_thread::sleep_for(100ms);
    int offered = calls.count.load();
    EXPECT_FALSE(syncDone.load());  // waits for a message now
    q.resetSynthNumber();
    q.pauseMessageQueue(0);
    q.resume();
    ASSERT_TRUE(joinWithin(app, syncDone, 5000ms));
    EXPECT_EQ(sync.load(), 2);
    EXPECT_EQ(calls.count.load(), offered);
}

// A synchronize waiting for a message on another thread is woken by the
// reset of a stop and answers 2; the next one waits without spinning.
TEST(AppQueueThreads, ResetWakesAWaitingSynchronize) {
    VUKappMessageQueue q;
    q.updateSynthNumber(3);
    std::atomic<int32_t> sync{99};
    std::atomic<bool> done{false};
    std::thread app([&] {
        sync = q.synchronize();
        done = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(done.load());
    q.suspend();
    q.resetSynthNumber();
    q.resume();
    ASSERT_TRUE(joinWithin(app, done, 5000ms));
    EXPECT_EQ(sync.load(), 2);
    EXPECT_EQ(q.synchronize(), 2);  // the numbers are 0/0

    // Speaking again after the stop: the next synchronize is not woken by
    // the old reset and ends with the new synthesis.
    q.updateSynthNumber(1);
    std::atomic<bool> done2{false};
    std::atomic<int32_t> sync2{99};
    std::thread app2([&] {
        sync2 = q.synchronize();
        done2 = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(done2.load());
    q.postUser(ULXMSG_SYNTH_DONE, 1);
    ASSERT_TRUE(joinWithin(app2, done2, 5000ms));
    EXPECT_EQ(sync2.load(), 4);
}
