// Threads and the log's lock: the first-use set-up under concurrent first
// calls, whole lines from many threads, and the cross-process lock used
// as a mutex and with timed waits from several threads at once.
#include <gtest/gtest.h>

#include <time.h>
#include <atomic>
#include <map>
#include <thread>

#include <vukdev/ulxsem.h>
#include "testdata/fd/fdspawn.h"

namespace {

using fd::TempDir;

TEST(UlxLogThreads, ConcurrentFirstCallsGiveOneHeaderAndWholeLines) {
    TempDir dir;
    fd::writeFile(dir / "ulx.ini", fd::iniText({"LogFilter=PT"}));
    const int threads = 8, count = 100, len = 3000;
    fd::Child c =
        fd::start(dir.path(),
                  dir / "ulx.ini",
                  {"threads", std::to_string(threads), std::to_string(count), std::to_string(len)});
    pid_t pid = c.pid;
    fd::Result r = fd::finish(c);
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = fd::splitLines(fd::readFile(dir / "tts.log"));
    ASSERT_EQ(lines.size(), 1u + threads * count);
    EXPECT_EQ(lines[0], "S|-PID-|-Thd-|-Message--->");
    std::map<char, int> next;
    std::map<char, std::string> tidOf;
    for (size_t i = 1; i < lines.size(); ++i) {
        // "E <pid> <tid> <letter>#<n>:<letters>:end"
        char pidField[32];
        snprintf(pidField, sizeof pidField, "% 5d", (int)pid);
        const std::string &line = lines[i];
        std::string head = std::string("E ") + pidField + " ";
        ASSERT_EQ(line.compare(0, head.size(), head), 0) << "line " << i;
        size_t tidEnd =
            line.find(' ', head.size() + line.substr(head.size()).find_first_not_of(' '));
        ASSERT_NE(tidEnd, std::string::npos);
        std::string tid = line.substr(head.size(), tidEnd - head.size());
        char letter = line[tidEnd + 1];
        ASSERT_TRUE(letter >= 'a' && letter < 'a' + threads) << "line " << i;
        std::string body = std::string(1, letter) + "#" + std::to_string(next[letter]) + ":" +
                           std::string(len, letter) + ":end";
        ASSERT_EQ(line.substr(tidEnd + 1), body) << "line " << i << " is not whole or out of order";
        if (tidOf.count(letter)) {
            EXPECT_EQ(tidOf[letter], tid) << "one thread, one id";
        }
        tidOf[letter] = tid;
        ++next[letter];
    }
    // Kernel ids: each thread its own, none equal to the main thread's.
    std::map<std::string, int> distinct;
    for (auto &t : tidOf) {
        ++distinct[t.second];
        EXPECT_NE(atoi(t.second.c_str()), (int)pid);
    }
    EXPECT_EQ(distinct.size(), (size_t)threads);
}

TEST(UlxSemThreads, MutexExcludesThreadsOfOneProcess) {
    TempDir dir;
    fd::writeFile(dir / "base", "");
    UlxMutexSemaphore lock((dir / "base").c_str(), "log");
    ASSERT_GE(lock.getId(), 0);
    std::atomic<int> inside{0}, maxInside{0}, failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (lock.wait(-1) != 0) {
                    ++failures;
                    continue;
                }
                int now = ++inside;
                int seen = maxInside.load();
                while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {}
                std::this_thread::yield();
                --inside;
                if (lock.release() != 0) ++failures;
            }
        });
    for (auto &w : workers) w.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(maxInside.load(), 1);
}

// Timed waits need no process-wide timer: several threads time out side
// by side, and a short wait begun while a long one runs ends first (were
// the waits taken one after another, it would wait for the long one).
TEST(UlxSemThreads, TimedWaitsOfSeveralThreadsRunTogether) {
    TempDir dir;
    fd::writeFile(dir / "base", "");
    UlxMutexSemaphore lock((dir / "base").c_str(), "log");
    ASSERT_EQ(lock.wait(0), 0);
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    std::atomic<int> timeouts{0};
    std::vector<std::thread> waiters;
    for (int t = 0; t < 6; ++t)
        waiters.emplace_back([&] {
            if (lock.wait(300) == 1) ++timeouts;
        });
    for (auto &w : waiters) w.join();
    clock_gettime(CLOCK_MONOTONIC, &t1);
    long ms = (t1.tv_sec - t0.tv_sec) * 1000 + (t1.tv_nsec - t0.tv_nsec) / 1000000;
    EXPECT_EQ(timeouts.load(), 6);
    EXPECT_GE(ms, 280) << "a wait ended before its time";

    std::atomic<bool> longDone{false};
    std::thread longWait([&] {
        EXPECT_EQ(lock.wait(20000), 0);  // let in by the release below
        longDone = true;
        lock.release();
    });
    usleep(50000);  // mostly inside its wait by now; the order holds either way
    EXPECT_EQ(lock.wait(100), 1);
    EXPECT_FALSE(longDone.load()) << "the short wait waited for the long one";
    lock.release();
    longWait.join();
    ASSERT_EQ(lock.wait(0), 0);

    // A release while they wait lets exactly one in at a time.
    std::atomic<int> got{0};
    std::vector<std::thread> takers;
    for (int t = 0; t < 3; ++t)
        takers.emplace_back([&] {
            if (lock.wait(5000) == 0) {
                ++got;
                lock.release();
            }
        });
    usleep(50000);
    EXPECT_EQ(got.load(), 0);
    lock.release();
    for (auto &t : takers) t.join();
    EXPECT_EQ(got.load(), 3);
}

}  // namespace
