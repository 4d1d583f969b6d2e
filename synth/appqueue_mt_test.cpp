// The application queue between a synthesis-side sender and application
// threads: senders are released by the application's calls, and a stop
// (suspend, then reset of the numbers) frees every wait it must.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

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
        ASSERT_TRUE(joinWithin(synth, done, kHang));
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
    ASSERT_TRUE(joinWithin(s.thread, s.done, kHang));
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
    ASSERT_TRUE(joinWithin(s.thread, s.done, kHang));
    EXPECT_EQ(s.result.load(), 2);
    // The synchronizing thread drops its reference just after waking the sender.
    EXPECT_TRUE(eventually([] { return g_destroyed.load() == 1; }));
    std::this_thread::sleep_for(100ms);
    int offered = calls.count.load();
    EXPECT_FALSE(syncDone.load());  // waits for a message now
    q.resetSynthNumber();
    q.pauseMessageQueue(0);
    q.resume();
    ASSERT_TRUE(joinWithin(app, syncDone, kHang));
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
    ASSERT_TRUE(joinWithin(app, done, kHang));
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
    ASSERT_TRUE(joinWithin(app2, done2, kHang));
    EXPECT_EQ(sync2.load(), 4);
}

namespace {

// What the application heard of a stream of sample blocks (the first and
// last sample of each, from its buffer) and the word markers among them.
struct Stream {
    static constexpr int32_t kBlock = 4096;
    static constexpr int kBlocks = 3 * VUKappMessageQueue::kWindowSamples / kBlock;
    std::vector<short> buffer = std::vector<short>(kBlock, -1);
    std::vector<std::pair<int32_t, long>> heard;  // application thread
    std::atomic<int> posted{0};
    std::atomic<bool> done{false};
    std::thread poster;

    static int32_t hear(void *, int32_t code, intptr_t value, void *data) {
        Stream *s = static_cast<Stream *>(data);
        if (code == ULXMSG_SAMPLES) {
            const long first = s->buffer[0], last = s->buffer[value / 2 - 1];
            s->heard.push_back({code, first == last ? first : -1});
        } else {
            s->heard.push_back({code, static_cast<long>(value)});
        }
        return 0;
    }
    // Block b holds the value b throughout; a word marker after every
    // fourth block; the request's end, then code 7.
    void start(VUKappMessageQueue &q) {
        poster = std::thread([this, &q] {
            std::vector<short> block(kBlock);
            for (int b = 0; b < kBlocks; ++b) {
                std::fill(block.begin(), block.end(), static_cast<short>(b));
                q.postSamples(block.data(), kBlock, buffer.data());
                if (b % 4 == 0) q.postQuiet(ULXMSG_WORD_INDEX, b);
                posted++;
            }
            q.wakeQuiet();
            q.postUser(ULXMSG_SYNTH_DONE, 1);
            done = true;
        });
    }
};

}  // namespace

// The synthesis thread hands blocks over without waiting for each: it
// runs ahead by the window and no further, and the application hears
// every block from its own copy, in order, with the markers where they
// were posted.
TEST(AppQueueThreads, PostedSamplesAreHeardInOrderWithinTheWindow) {
    VUKappMessageQueue q;
    Stream s;
    q.registerCallback(&q, Stream::hear, &s, 0, nullptr);
    q.updateSynthNumber(1);
    s.start(q);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(s.posted.load(), VUKappMessageQueue::kWindowSamples / Stream::kBlock);
    EXPECT_EQ(q.synchronize(), 4);
    ASSERT_TRUE(joinWithin(s.poster, s.done, kHang));
    std::vector<std::pair<int32_t, long>> expected;
    for (int b = 0; b < Stream::kBlocks; ++b) {
        expected.push_back({ULXMSG_SAMPLES, b});
        if (b % 4 == 0) expected.push_back({ULXMSG_WORD_INDEX, b});
    }
    EXPECT_EQ(s.heard, expected);
}

// A stop's suspend frees a synthesis thread that waits for room in the
// window: what it posts then is refused, and nothing is heard.
TEST(AppQueueThreads, SuspendFreesAPosterWaitingForTheWindow) {
    VUKappMessageQueue q;
    Stream s;
    q.registerCallback(&q, Stream::hear, &s, 0, nullptr);
    q.updateSynthNumber(1);
    s.start(q);
    ASSERT_TRUE(eventually(
        [&] { return s.posted.load() == VUKappMessageQueue::kWindowSamples / Stream::kBlock; }));
    q.suspend();
    ASSERT_TRUE(joinWithin(s.poster, s.done, kHang));
    EXPECT_EQ(s.posted.load(), Stream::kBlocks);
    q.resetSynthNumber();
    q.resume();
    EXPECT_EQ(q.synchronize(), 2);
    EXPECT_TRUE(s.heard.empty());
}

// Polling hears one block a call (and the markers before it), so that an
// application polling between its other work gets back to it between
// blocks, however far the synthesis thread ran ahead.
TEST(AppQueueThreads, PollHearsOneBlockACall) {
    VUKappMessageQueue q;
    Stream s;
    q.registerCallback(&q, Stream::hear, &s, 0, nullptr);
    q.updateSynthNumber(1);
    s.start(q);
    ASSERT_TRUE(eventually(
        [&] { return s.posted.load() == VUKappMessageQueue::kWindowSamples / Stream::kBlock; }));
    size_t blocks = 0;
    int32_t r = 3;
    while (r == 3) {
        r = q.poll();
        size_t now = 0;
        for (auto &h : s.heard) now += h.first == ULXMSG_SAMPLES;
        EXPECT_LE(now, blocks + 1);
        blocks = now;
    }
    EXPECT_EQ(r, 4);
    ASSERT_TRUE(joinWithin(s.poster, s.done, kHang));
    EXPECT_EQ(blocks, static_cast<size_t>(Stream::kBlocks));
}
