// The timer thread: it runs only while a timer is set, posts each timer's
// message every period, and credits a wait cut short by a new timer as if
// it had run out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <ulxsynth/timerthread.h>

#include "threadtest.h"

namespace {

using namespace std::chrono_literals;
using namespace threadtest;

class Target : public VUKmessageQueueThread {
public:
    Target() { start(); }
    ~Target() override { stopThread(); }
};

std::atomic<int> g_alive{0};

// Counts its runs; the same message is posted again every period.
class Tick : public VUKmessage {
public:
    Tick() : VUKmessage(1007) { g_alive++; }
    ~Tick() override { g_alive--; }
    int32_t run() override {
        runs++;
        return 0;
    }
    std::atomic<int> runs{0};
};

// The caller's reference, as the sound thread holds one around setTimer.
struct Held {
    Tick *tick = new Tick;
    Held() { tick->addRef(); }
    ~Held() { tick->release(); }
};

}  // namespace

TEST(TimerThread, RunsOnlyWhileATimerIsSet) {
    Target target;
    TimerThread timer;
    int base = taskCount();
    ASSERT_GT(base, 0);
    for (int cycle = 0; cycle < 2; cycle++) {
        SCOPED_TRACE(cycle);
        Held a, b;
        TimerThreadTimer *ta = timer.setTimer(&target, a.tick, 30);
        ASSERT_NE(ta, nullptr);
        EXPECT_EQ(taskCount(), base + 1);
        TimerThreadTimer *tb = timer.setTimer(&target, b.tick, 1000);
        ASSERT_NE(tb, nullptr);
        EXPECT_EQ(taskCount(), base + 1);  // one thread for all timers
        EXPECT_TRUE(eventually([&] { return a.tick->runs.load() >= 3; }));
        timer.killTimer(ta);
        EXPECT_EQ(taskCount(), base + 1);
        EXPECT_EQ(timer.timerCount(), 1u);
        timer.killTimer(tb);  // the last: stopped and joined
        // A joined thread can still be listed for a moment while the
        // kernel tears it down.
        EXPECT_TRUE(eventually([&] { return taskCount() == base; }));
        EXPECT_EQ(timer.getStatus(), VUKThread::Finished);
    }
    // The timers' references are gone once what they posted has run.
    EXPECT_TRUE(eventually([&] { return g_alive.load() == 0; }));
}

// A 30 ms timer posts again and again, never sooner than its period
// allows; a post to a suspended target is dropped and the timer keeps
// running.
TEST(TimerThread, PostsEveryPeriod) {
    Target target;
    TimerThread timer;
    Held h;
    const auto set = std::chrono::steady_clock::now();
    TimerThreadTimer *t = timer.setTimer(&target, h.tick, 30);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(eventually([&] { return h.tick->runs.load() >= 10; }));
    EXPECT_GE(std::chrono::steady_clock::now() - set, 9 * 30ms)
        << "ten posts in less than nine periods";
    int runs = h.tick->runs.load();
    ASSERT_EQ(target.suspend(), 1);
    std::this_thread::sleep_for(200ms);
    int during = h.tick->runs.load();
    EXPECT_LE(during, runs + 1);
    ASSERT_EQ(target.resume(), 1);
    EXPECT_TRUE(eventually([&] { return h.tick->runs.load() >= during + 2; }));
    timer.killTimer(t);
}

// While the loop waits for an older timer, a new one cuts the wait short
// and the whole planned wait is credited: the older timer fires at once
// (and so does the new one, of the same period). The period is ten
// minutes, so that a timer that waited it out shows as a hang.
TEST(TimerThread, NewTimerMakesTheOlderFireAtOnce) {
    Target target;
    TimerThread timer;
    Held older, newer;
    TimerThreadTimer *a = timer.setTimer(&target, older.tick, 600000);
    ASSERT_NE(a, nullptr);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(older.tick->runs.load(), 0);
    TimerThreadTimer *b = timer.setTimer(&target, newer.tick, 600000);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(eventually([&] { return older.tick->runs.load() == 1; }));
    EXPECT_TRUE(eventually([&] { return newer.tick->runs.load() == 1; }));
    timer.killTimer(a);
    timer.killTimer(b);
}

// Several threads set and kill timers on their own targets at once; the
// thread stops when the last timer goes and every message is released.
TEST(TimerThread, SetAndKillFromManyThreads) {
    TimerThread timer;
    std::vector<std::unique_ptr<Target>> targets;
    for (int i = 0; i < 4; i++) targets.emplace_back(new Target);
    int base = taskCount();
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int i = 0; i < 4; i++) {
        threads.emplace_back([&, i] {
            for (int n = 0; n < 200; n++) {
                Held h;
                TimerThreadTimer *t = timer.setTimer(targets[i].get(), h.tick, 1 + n % 5);
                if (t == nullptr) {
                    failures++;
                    continue;
                }
                if (n % 10 == 0) std::this_thread::sleep_for(2ms);
                timer.killTimer(t);
            }
        });
    }
    for (auto &t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(timer.timerCount(), 0u);
    // At most as many threads as before: one the last test joined can
    // still have been listed when the count was taken.
    EXPECT_TRUE(eventually([&] { return taskCount() <= base; }));
    targets.clear();
    EXPECT_EQ(g_alive.load(), 0);
}
