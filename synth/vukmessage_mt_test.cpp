// Queues and queue threads with several threads: results of post and send,
// suspend, ordering, the quit at destruction, and a stress run that
// accounts for every message.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <ulxsynth/vukmessage.h>

#include "threadtest.h"

namespace {

using namespace std::chrono_literals;
using namespace threadtest;

// What happened to the messages of one test.
struct Ledger {
    std::mutex lock;
    std::vector<int> ran;  // ids in the order they ran
    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    std::atomic<int> destroyedUnrun{0};
    std::atomic<int> ranTwice{0};
};

// Runs record their id; a message may be made to block in run until
// released, so that tests decide what the consumer is doing.
class TestMessage : public VUKmessage {
public:
    TestMessage(Ledger *ledger, int id, VUKEvent *block = nullptr)
        : VUKmessage(2000), m_ledger(ledger), m_id(id), m_block(block) {
        m_ledger->created++;
    }
    ~TestMessage() override {
        m_ledger->destroyed++;
        if (!m_ran.load()) m_ledger->destroyedUnrun++;
    }
    int32_t run() override {
        if (m_ran.exchange(true)) m_ledger->ranTwice++;
        started.store(true);
        if (m_block != nullptr) m_block->wait(-1);
        {
            std::lock_guard<std::mutex> g(m_ledger->lock);
            m_ledger->ran.push_back(m_id);
        }
        finished.store(true);
        return 0;
    }
    bool hasRun() const { return m_ran.load(); }
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};

private:
    Ledger *m_ledger;
    int m_id;
    VUKEvent *m_block;
    std::atomic<bool> m_ran{false};
};

// A queue thread complete before it starts, stopped before it is torn down.
class TestThread : public VUKmessageQueueThread {
public:
    TestThread() { start(); }
    ~TestThread() override { stopThread(); }

    // Records the type of every message before it runs (quit included).
    void translateMessage(VUKmessage **message) override {
        std::lock_guard<std::mutex> g(typesLock);
        types.push_back((*message)->getMessageType());
    }
    std::mutex typesLock;
    std::vector<uint32_t> types;
};

// Messages built, referenced by their creator and released after use.
TestMessage *make(Ledger &l, int id, VUKEvent *block = nullptr) {
    TestMessage *m = new TestMessage(&l, id, block);
    m->addRef();
    return m;
}

double stressSeconds() {
    const char *s = getenv("ULX_STRESS_SECONDS");
    double v = s != nullptr ? atof(s) : 0;
    return v > 0 ? v : 2.0;
}

}  // namespace

// Post and send answer 1 while running, 2 while suspended, 0 once the
// thread has stopped; a refused message keeps its count and stays unrun.
TEST(QueueThread, PostAndSendResultsByState) {
    Ledger l;
    {
        TestThread t;
        TestMessage *m = make(l, 1);
        EXPECT_EQ(t.sendMessage(m), 1);
        EXPECT_TRUE(m->isProcessed());
        m->release();

        ASSERT_EQ(t.suspend(), 1);
        m = make(l, 2);
        EXPECT_EQ(t.postMessage(m), 2);
        EXPECT_EQ(t.sendMessage(m), 2);
        EXPECT_FALSE(m->isProcessed());
        EXPECT_EQ(m->addRef(), 2);  // only the creator's reference
        m->release();
        m->release();
        ASSERT_EQ(t.resume(), 1);

        m = make(l, 3);
        EXPECT_EQ(t.postMessage(m), 1);
        m->release();  // the queue's reference keeps it alive
        EXPECT_TRUE(eventually([&] { return l.destroyed.load() == 3; }));

        t.stopThread();
        m = make(l, 4);
        EXPECT_EQ(t.postMessage(m), 0);
        EXPECT_EQ(t.sendMessage(m), 0);
        EXPECT_EQ(t.suspend(), 0);
        EXPECT_EQ(t.resume(), 0);
        m->release();
    }
    EXPECT_EQ(l.ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(l.destroyed.load(), l.created.load());
}

// A send returns 1 only after run has returned.
TEST(QueueThread, SendWaitsForTheRunToReturn) {
    Ledger l;
    VUKEvent block(0);
    TestThread t;
    TestMessage *m = make(l, 1, &block);
    std::atomic<int> result{-1};
    std::thread sender([&] { result = t.sendMessage(m); });
    ASSERT_TRUE(eventually([&] { return m->started.load(); }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(result.load(), -1);
    block.signal();
    sender.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_TRUE(m->finished.load());
    m->release();
}

// A suspend while a sender's message is queued wakes that sender with 2;
// the thread-level suspend waits for the message being run, whose sender
// gets 1.
TEST(QueueThread, SuspendClearsQueuedAndWaitsForRunning) {
    Ledger l;
    VUKEvent block(0);
    TestThread t;
    TestMessage *running = make(l, 1, &block);
    TestMessage *queued = make(l, 2);
    std::atomic<int> first{-1}, second{-1};
    std::thread s1([&] { first = t.queue().sendMessage(running, 0, nullptr, nullptr); });
    ASSERT_TRUE(eventually([&] { return running->started.load(); }));
    // The queue allows one sender at a time: the second is posted directly.
    ASSERT_EQ(t.postMessage(queued), 1);
    std::atomic<bool> suspended{false};
    std::thread suspender([&] {
        t.suspend();
        suspended = true;
    });
    ASSERT_TRUE(eventually([&] { return t.queue().isSuspended() != 0; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(suspended.load());  // still running the first
    EXPECT_FALSE(queued->hasRun());
    block.signal();
    suspender.join();
    s1.join();
    EXPECT_TRUE(suspended.load());
    EXPECT_EQ(first.load(), 1);
    EXPECT_FALSE(queued->hasRun());
    queued->release();
    running->release();
    EXPECT_EQ(l.destroyedUnrun.load(), 1);
    t.resume();
}

TEST(QueueThread, SenderOfAQueuedMessageIsWokenWith2BySuspend) {
    Ledger l;
    VUKEvent block(0);
    TestThread t;
    TestMessage *running = make(l, 1, &block);
    TestMessage *queued = make(l, 2);
    ASSERT_EQ(t.postMessage(running), 1);
    ASSERT_TRUE(eventually([&] { return running->started.load(); }));
    std::atomic<int> result{-1};
    std::thread sender([&] { result = t.sendMessage(queued); });
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(result.load(), -1);
    std::thread suspender([&] { t.suspend(); });
    sender.join();  // woken before the running message ends
    EXPECT_EQ(result.load(), 2);
    EXPECT_FALSE(queued->hasRun());
    block.signal();
    suspender.join();
    running->release();
    queued->release();
    t.resume();
}

TEST(Queue, PopWithoutWaitOnEmptyAnswersNullAtOnce) {
    VUKmessageQueue q;
    VUKmessage *m = reinterpret_cast<VUKmessage *>(&q);
    // Nothing will be posted: a pop that waited would never return.
    EXPECT_EQ(q.popMessage(&m, MESSAGE_QUEUE_NO_WAIT, nullptr), 1);
    EXPECT_EQ(m, nullptr);
}

// Queued messages still there when a queue goes are released.
TEST(Queue, DestroyingAQueueReleasesWhatItHolds) {
    Ledger l;
    {
        VUKmessageQueue q;
        for (int i = 0; i < 3; i++) {
            TestMessage *m = make(l, i);
            ASSERT_EQ(q.postMessage(m, 0, nullptr, nullptr), 1);
            m->release();
        }
        EXPECT_EQ(l.destroyed.load(), 0);
    }
    EXPECT_EQ(l.destroyed.load(), 3);
    EXPECT_EQ(l.destroyedUnrun.load(), 3);
}

// More than 64 messages at once grow the storage and run in posting order;
// destroying the thread then runs exactly one quit, after all of them.
TEST(QueueThread, ManyQueuedRunInOrderAndOneQuitEnds) {
    Ledger l;
    VUKEvent block(0);
    std::vector<int> want;
    std::vector<uint32_t> types;
    {
        TestThread t;
        TestMessage *first = make(l, 0, &block);
        ASSERT_EQ(t.postMessage(first), 1);
        first->release();
        want.push_back(0);
        for (int i = 1; i <= 300; i++) {
            TestMessage *m = make(l, i);
            ASSERT_EQ(t.postMessage(m), 1);
            m->release();
            want.push_back(i);
        }
        std::thread releaser([&] {
            std::this_thread::sleep_for(50ms);
            block.signal();
        });
        t.stopThread();  // what the destructor does
        releaser.join();
        std::lock_guard<std::mutex> g(t.typesLock);
        types = t.types;
    }
    EXPECT_EQ(l.ran, want);
    ASSERT_EQ(types.size(), 302u);
    EXPECT_EQ(types.back(), (uint32_t)VUKMSG_QUIT);
    for (size_t i = 0; i + 1 < types.size(); i++) EXPECT_NE(types[i], (uint32_t)VUKMSG_QUIT) << i;
    EXPECT_EQ(l.destroyed.load(), 301);
}

// A terminate refused by a suspended queue leaves the thread running;
// after resume a second one stops it.
TEST(QueueThread, TerminateWhileSuspendedDoesNotStop) {
    Ledger l;
    TestThread t;
    ASSERT_EQ(t.suspend(), 1);
    t.terminate();
    EXPECT_FALSE(t.quitAccepted());
    EXPECT_EQ(t.waitForExit(), 0);
    EXPECT_EQ(t.getStatus(), VUKThread::Running);
    ASSERT_EQ(t.resume(), 1);
    TestMessage *m = make(l, 1);
    EXPECT_EQ(t.sendMessage(m), 1);
    m->release();
    t.terminate();
    EXPECT_TRUE(t.quitAccepted());
    EXPECT_EQ(t.waitForExit(), 1);
    EXPECT_EQ(t.getStatus(), VUKThread::Finished);
}

// The thread's destructor stops it even while its queue is suspended.
TEST(QueueThread, DestroyedWhileSuspendedStillStops) {
    auto *t = new TestThread;
    ASSERT_EQ(t->suspend(), 1);
    delete t;  // would hang or leave a running thread behind otherwise
    SUCCEED();
}

// A message that passed the gate just as the quit was queued lands behind
// the quit: when the loop ends its sender is woken with 2 and the message
// is released unrun; later posts to the ended queue are refused.
TEST(QueueThread, MessageBehindTheQuitIsReleased) {
    Ledger l;
    VUKEvent block(0);
    TestThread t;
    TestMessage *first = make(l, 1, &block);
    ASSERT_EQ(t.postMessage(first), 1);
    ASSERT_TRUE(eventually([&] { return first->started.load(); }));
    std::thread terminator([&] { t.terminate(); });
    std::this_thread::sleep_for(100ms);  // the quit is queued behind the first
    // Straight into the queue, as a poster and a sender past the gate would;
    // the sender waits for the quit's send to finish before it posts.
    TestMessage *posted = make(l, 2);
    EXPECT_EQ(t.queue().postMessage(posted, 0, nullptr, nullptr), 1);
    TestMessage *sent = make(l, 3);
    std::atomic<int> result{-1};
    std::atomic<bool> sendDone{false};
    std::thread sender([&] {
        result = t.queue().sendMessage(sent, 0, nullptr, nullptr);
        sendDone = true;
    });
    std::this_thread::sleep_for(100ms);
    block.signal();
    terminator.join();
    ASSERT_TRUE(joinWithin(sender, sendDone, kHang));
    EXPECT_EQ(result.load(), 2);
    EXPECT_FALSE(sent->hasRun());
    EXPECT_FALSE(posted->hasRun());
    EXPECT_EQ(t.waitForExit(), 1);
    TestMessage *after = make(l, 4);
    EXPECT_EQ(t.queue().postMessage(after, 0, nullptr, nullptr), 2);
    for (TestMessage *m : {first, posted, sent, after}) m->release();
    EXPECT_EQ(l.destroyed.load(), 4);
    EXPECT_EQ(l.ran, (std::vector<int>{1}));
}

// Queue threads, posters, senders and suspenders for a while: every message
// runs, is refused at the post, or is cleared by a suspend (its sender
// woken with 2); each is released once and none runs twice.
TEST(QueueThread, StressEveryMessageAccountedFor) {
    Ledger l;
    const int kThreads = 3;
    const auto duration = std::chrono::duration<double>(stressSeconds());
    std::atomic<bool> stop{false};
    std::atomic<long> postedOk{0}, postRefused{0}, sentRun{0}, sentCleared{0}, sentRefused{0};
    std::atomic<long> wrong{0};
    {
        std::vector<std::unique_ptr<TestThread>> threads;
        for (int i = 0; i < kThreads; i++) threads.emplace_back(new TestThread);
        std::vector<std::thread> workers;
        for (int w = 0; w < 4; w++) {
            workers.emplace_back([&, w] {
                int n = 0;
                while (!stop.load()) {
                    TestThread &t = *threads[(w + n++) % kThreads];
                    TestMessage *m = make(l, w);
                    int32_t r = t.postMessage(m);
                    if (r == 1)
                        postedOk++;
                    else if (r == 2 || r == 0)
                        postRefused++;
                    else
                        wrong++;
                    m->release();
                }
            });
        }
        for (int w = 0; w < 4; w++) {
            workers.emplace_back([&, w] {
                int n = 0;
                while (!stop.load()) {
                    TestThread &t = *threads[(w + n++) % kThreads];
                    TestMessage *m = make(l, 100 + w);
                    int32_t r = t.sendMessage(m);
                    if (r == 1 && m->hasRun())
                        sentRun++;
                    else if (r == 2 && !m->hasRun())
                        sentCleared++;
                    else if (r == 0 && !m->hasRun())
                        sentRefused++;
                    else
                        wrong++;
                    m->release();
                }
            });
        }
        for (int s = 0; s < 2; s++) {
            workers.emplace_back([&, s] {
                int n = 0;
                while (!stop.load()) {
                    TestThread &t = *threads[(s + n++) % kThreads];
                    t.suspend();
                    std::this_thread::yield();
                    t.resume();
                    std::this_thread::sleep_for(200us);
                }
            });
        }
        std::this_thread::sleep_for(duration);
        stop = true;
        for (auto &w : workers) w.join();
        for (auto &t : threads) t->resume();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(l.ranTwice.load(), 0);
    EXPECT_EQ(l.destroyed.load(), l.created.load());
    long created = l.created.load();
    EXPECT_EQ(created, postedOk + postRefused + sentRun + sentCleared + sentRefused);
    long ran = (long)l.ran.size();
    // Posted messages that were queued either ran or were cleared.
    EXPECT_EQ(ran + l.destroyedUnrun.load(), created);
    EXPECT_GT(sentRun.load(), 0);
    EXPECT_GT(postedOk.load(), 0);
    EXPECT_GT(sentCleared.load() + postRefused.load(), 0);
}
