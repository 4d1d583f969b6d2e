#include <vukdev/vukthread.h>

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Runs fn on its own thread and joins it.
template <typename Fn>
void onOtherThread(Fn fn) {
    std::thread t(fn);
    t.join();
}

// ------------------------------------------------------------------ Mutex

TEST(Mutex, OwnerMayTakeItAgainAndOthersCannotRelease) {
    Mutex m(0);
    ASSERT_EQ(m.wait(-1), 1);
    ASSERT_EQ(m.wait(-1), 1);

    std::atomic<int> acquired(0);
    std::atomic<int> foreignRelease(-1);
    std::thread other([&] {
        foreignRelease = m.release();
        m.wait(-1);
        acquired = 1;
        m.release();
    });
    // The other thread's release changed nothing (bounded wait: under load
    // the thread may start late).
    for (int i = 0; i < 10000 && foreignRelease.load() == -1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(foreignRelease.load(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(acquired.load(), 0);
    EXPECT_EQ(m.release(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(acquired.load(), 0);
    // Free after the second.
    EXPECT_EQ(m.release(), 1);
    other.join();
    EXPECT_EQ(acquired.load(), 1);
    // Not the owner any more.
    EXPECT_EQ(m.release(), 0);
}

TEST(Mutex, InitiallyOwnedBlocksOthersUntilReleased) {
    Mutex m(1);
    std::atomic<int> acquired(0);
    std::thread other([&] {
        EXPECT_EQ(m.wait(-1), 1);
        acquired = 1;
        EXPECT_EQ(m.release(), 1);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(acquired.load(), 0);
    EXPECT_EQ(m.release(), 1);
    other.join();
    EXPECT_EQ(acquired.load(), 1);
}

// Plain counters guarded only by the mutex: the ThreadSanitizer build sees a
// race if the lock ever lets two owners in.
TEST(Mutex, GuardsNestedSectionsAcrossThreads) {
    Mutex m(0);
    long counter = 0;
    long nested = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                Mutex::Lock outer(m);
                ++counter;
                Mutex::Lock inner(m);
                ++nested;
            }
        });
    }
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(counter, 8000);
    EXPECT_EQ(nested, 8000);
    EXPECT_EQ(m.release(), 0);  // nobody holds it
}

// --------------------------------------------------------------- VUKEvent

TEST(VUKEvent, ZeroWaitAnswersOneAndKeepsTheState) {
    VUKEvent unsignalled(0);
    EXPECT_EQ(unsignalled.wait(0), 1);  // returns: a zero wait does not block

    VUKEvent signalled(1);
    EXPECT_EQ(signalled.wait(0), 1);
    EXPECT_EQ(signalled.wait(0), 1);
    // Still signalled: an unbounded wait returns at once.
    EXPECT_EQ(signalled.wait(-1), 1);
}

TEST(VUKEvent, TimedWaitAnswersOneOnTimeoutAndOnSignal) {
    VUKEvent e(0);
    Clock::time_point start = Clock::now();
    EXPECT_EQ(e.wait(120), 1);  // time-out
    EXPECT_GE(msSince(start), 115) << "the time-out came early";

    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        e.signal();
    });
    // Ten minutes: a signal that did not wake the wait shows as a hang.
    EXPECT_EQ(e.wait(600000), 1);
    signaller.join();
}

TEST(VUKEvent, ManualResetReleasesEveryWaiterUntilUnsignalled) {
    VUKEvent e(0);
    e.signal();
    EXPECT_EQ(e.wait(-1), 1);
    EXPECT_EQ(e.unsignal(), 1);

    std::atomic<int> released(0);
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            EXPECT_EQ(e.wait(-1), 1);
            ++released;
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(released.load(), 0);
    // pulse wakes one but leaves the event unsignalled: nobody gets through.
    EXPECT_EQ(e.pulse(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(released.load(), 0);
    EXPECT_EQ(e.signal(), 1);
    for (std::thread &t : waiters) t.join();
    EXPECT_EQ(released.load(), 3);
    EXPECT_EQ(VUKEvent::waitMultiple(0, nullptr, 0, 0, nullptr), 0);
}

// A waiter frees the event as soon as its wait returns, as a hand-over
// through an event on the heap does; the signaller must not touch it after
// that (AddressSanitizer sees it).  Some rounds sleep before the signal,
// some find the event signalled on arrival.
TEST(VUKEvent, WaiterMayDestroyTheEventOnceWoken) {
    for (int round = 0; round < 200; ++round) {
        VUKEvent *e = new VUKEvent(0);
        std::thread signaller([e, round] {
            if (round % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            e->signal();
        });
        EXPECT_EQ(e->wait(-1), 1);
        delete e;
        signaller.join();
    }
}

// Two threads hand a turn back and forth many times: no wake-up is lost
// between a wait that is about to sleep and a signal.
TEST(VUKEvent, PingPongLosesNoWakeUp) {
    VUKEvent ping(0), pong(0);
    const int rounds = 20000;
    std::thread peer([&] {
        for (int i = 0; i < rounds; ++i) {
            ping.wait(-1);
            ping.unsignal();
            pong.signal();
        }
    });
    for (int i = 0; i < rounds; ++i) {
        ping.signal();
        pong.wait(-1);
        pong.unsignal();
    }
    peer.join();
}

// Phases of slow answers (the waiter is asleep when the signal comes) and
// quick ones (a signal racing the waiter's sleep): every wait returns once
// signalled, and a timed wait on an event nobody signals still runs its
// time.
TEST(VUKEvent, SlowAndQuickHandOversLoseNoWakeUp) {
    VUKEvent ping(0), pong(0);
    std::atomic<int> gap(0);  // microseconds the peer waits before it answers
    const int rounds = 600;
    std::thread peer([&] {
        for (int i = 0; i < rounds; ++i) {
            ping.wait(-1);
            ping.unsignal();
            if (gap.load() > 0) std::this_thread::sleep_for(std::chrono::microseconds(gap.load()));
            pong.signal();
        }
    });
    for (int i = 0; i < rounds; ++i) {
        gap = (i / 100) % 2 == 0 ? 300 : 0;
        ping.signal();
        EXPECT_EQ(pong.wait(-1), 1);
        pong.unsignal();
        if (i == 99) {
            auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(pong.wait(20), 1);
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
        }
    }
    peer.join();
}

// -------------------------------------------------------------- Semaphore

TEST(Semaphore, StartingAtZeroBlocksUntilReleased) {
    Semaphore s(0);
    std::atomic<int> passed(0);
    std::thread waiter([&] {
        EXPECT_EQ(s.wait(), 1);
        passed = 1;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(passed.load(), 0);
    EXPECT_EQ(s.release(1), 1);
    waiter.join();
    EXPECT_EQ(passed.load(), 1);

    // A unit released before anyone waits lets the next wait pass at once.
    Semaphore early(0);
    early.release(1);
    onOtherThread([&] { EXPECT_EQ(early.wait(), 1); });
}

// Releasing two units while one waiter is blocked wakes it and leaves one.
TEST(Semaphore, ReleasingSeveralUnitsWakesTheBlockedWaiter) {
    Semaphore s(0);
    std::atomic<int> passed(0);
    std::thread first([&] {
        s.wait();
        ++passed;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    s.release(2);
    first.join();
    EXPECT_EQ(passed.load(), 1);
    onOtherThread([&] {
        s.wait();
        ++passed;
    });
    EXPECT_EQ(passed.load(), 2);
}

TEST(Semaphore, EveryUnitIsTakenExactlyOnce) {
    Semaphore s(0);
    const int perProducer = 500;
    std::atomic<int> taken(0);
    std::vector<std::thread> threads;
    for (int c = 0; c < 3; ++c) {
        threads.emplace_back([&] {
            for (int i = 0; i < perProducer; ++i) {
                s.wait();
                ++taken;
            }
        });
    }
    for (int p = 0; p < 3; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 0; i < perProducer; ++i) s.release(p == 0 && i % 2 == 0 ? 2 : 1);
        });
    }
    // Producer 0 hands out half as many extra units: take those too.
    threads.emplace_back([&] {
        for (int i = 0; i < perProducer / 2; ++i) {
            s.wait();
            ++taken;
        }
    });
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(taken.load(), 3 * perProducer + perProducer / 2);
}

// -------------------------------------------------------------- VUKThread

class Worker : public VUKThread {
public:
    ~Worker() override { waitForExit(); }
    int run() override {
        threadId = getThreadID();
        ++runs;
        if (untilTerminated) {
            while (!shouldTerminate()) sleep(1, 0);
        }
        if (exitEarly) {
            exit(0);
            afterExit = 1;  // never reached
        }
        return 0;
    }
    std::atomic<int> runs{0};
    std::atomic<int> threadId{0};
    std::atomic<int> afterExit{0};
    bool untilTerminated = false;
    bool exitEarly = false;
};

TEST(VUKThread, StartRunsAndWaitForExitJoinsOnce) {
    Worker w;
    EXPECT_EQ(w.getStatus(), 0);
    EXPECT_EQ(w.waitForExit(), 0);  // never started
    ASSERT_EQ(w.start(), 1);
    EXPECT_EQ(w.waitForExit(), 1);
    EXPECT_EQ(w.getStatus(), 2);
    EXPECT_EQ(w.runs.load(), 1);
    EXPECT_EQ(w.waitForExit(), 0);  // already joined

    // A finished and joined thread may be started again.
    ASSERT_EQ(w.start(), 1);
    EXPECT_EQ(w.waitForExit(), 1);
    EXPECT_EQ(w.runs.load(), 2);
}

TEST(VUKThread, TerminateIsPolledByRun) {
    Worker w;
    w.untilTerminated = true;
    ASSERT_EQ(w.start(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(w.getStatus(), 1);
    EXPECT_EQ(w.shouldTerminate(), 0);
    // Started and not joined: a second start would lose the thread.
    EXPECT_EQ(w.start(), 0);
    EXPECT_EQ(w.terminateAndWait(), 1);
    EXPECT_EQ(w.getStatus(), 2);
    EXPECT_EQ(w.shouldTerminate(), 1);
    // start clears the request.
    ASSERT_EQ(w.start(), 1);
    EXPECT_EQ(w.shouldTerminate(), 0);
    w.terminateAndWait();
}

TEST(VUKThread, ExitEndsTheThreadAsFinished) {
    Worker w;
    w.exitEarly = true;
    ASSERT_EQ(w.start(), 1);
    EXPECT_EQ(w.waitForExit(), 1);
    EXPECT_EQ(w.getStatus(), 2);
    EXPECT_EQ(w.afterExit.load(), 0);
}

TEST(VUKThread, ThreadIdIsTheKernelThreadId) {
    int mine = VUKThread::getThreadID();
    EXPECT_EQ(mine, static_cast<int>(syscall(SYS_gettid)));
    EXPECT_EQ(mine, static_cast<int>(getpid()));  // gtest runs tests on the main thread
    Worker w;
    ASSERT_EQ(w.start(), 1);
    w.waitForExit();
    EXPECT_GT(w.threadId.load(), 0);
    EXPECT_NE(w.threadId.load(), mine);
}

TEST(VUKThread, SleepBlocksForTheGivenTime) {
    for (long ms : {30L, 1L, 0L}) {
        Clock::time_point start = Clock::now();
        EXPECT_EQ(VUKThread::sleep(ms, 0), 0);
        EXPECT_GE(msSince(start), ms);
    }
}

// Stays in run() until released, so that a second thread on the same object
// would be seen running beside the first.
class Gate : public VUKThread {
public:
    ~Gate() override {
        release = true;
        waitForExit();
    }
    int run() override {
        int now = ++inside;
        if (now > most) most = now;
        ++runs;
        entered = true;
        while (!release) std::this_thread::yield();
        --inside;
        return 0;
    }
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::atomic<int> runs{0};
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
};

TEST(VUKThread, ConcurrentStartsStartOneThread) {
    for (int round = 0; round < 200; ++round) {
        Gate g;
        std::atomic<bool> go{false};
        std::atomic<int> started{0};
        std::vector<std::thread> callers;
        for (int i = 0; i < 4; ++i)
            callers.emplace_back([&] {
                while (!go) std::this_thread::yield();
                started += g.start();
            });
        go = true;
        for (std::thread &t : callers) t.join();
        ASSERT_EQ(started.load(), 1) << "round " << round;
        g.release = true;
        ASSERT_EQ(g.waitForExit(), 1);
        ASSERT_EQ(g.runs.load(), 1) << "round " << round;
        ASSERT_EQ(g.most.load(), 1);
        ASSERT_EQ(g.waitForExit(), 0);  // nothing left unjoined
    }
}

TEST(VUKThread, WaitForExitNeverAnswersWhileTheThreadRuns) {
    for (int round = 0; round < 1000; ++round) {
        Gate g;
        std::atomic<int> earlyAnswers{0};
        std::atomic<int> joined{0};
        std::thread waiter([&] {
            for (;;) {
                bool running = g.entered.load();
                int r = g.waitForExit();
                if (r == 1) {
                    // Joined: the run must be over.
                    if (g.inside.load() != 0) ++earlyAnswers;
                    joined = 1;
                    return;
                }
                if (running) ++earlyAnswers;  // the thread was running: no answer allowed
            }
        });
        ASSERT_EQ(g.start(), 1);
        while (!g.entered) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        g.release = true;
        waiter.join();
        ASSERT_EQ(joined.load(), 1);
        ASSERT_EQ(earlyAnswers.load(), 0) << "round " << round;
    }
}

TEST(VUKThread, ConcurrentWaitsJoinOnceAndAnswerOnlyAfterTheEnd) {
    Gate g;
    ASSERT_EQ(g.start(), 1);
    while (!g.entered) std::this_thread::yield();
    std::atomic<int> ones{0}, whileRunning{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            int r = g.waitForExit();
            if (g.inside.load() != 0) ++whileRunning;
            ones += r;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    g.release = true;
    for (std::thread &t : waiters) t.join();
    EXPECT_EQ(ones.load(), 1);
    EXPECT_EQ(whileRunning.load(), 0);
}

}  // namespace
