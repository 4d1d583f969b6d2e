/*
 * Checks that engsynFlush(1) from a second thread ends a text running on the first, and that four
 * instances can do so side by side. The test procedure sets an atomic mark once it runs, and the
 * helper thread waits for that mark before it flushes, so the flush meets a running text. The text
 * call then answers 1, and a flush(0) restarts the instance.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engsyn_test_util.h"

namespace {

std::atomic<int> g_entered{0};
// Set by a thread that drives its own instance, so that its helper waits for that thread's text
// and not for another's. While it is null the procedure marks g_entered.
thread_local std::atomic<int> *t_entered = nullptr;

// Runs until the rule error flag is raised (a minute at most: what is
// left of that would be a hang, not a slow machine).
int loopUntilFlagged(Rulix_This_Struct *self) {
    (t_entered ? *t_entered : g_entered).store(1);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!rulixErrorThrown(self) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return rulixErrorThrown(self) ? 94 : 0;
}

}  // namespace

TEST(EngsynThreads, FlushFromAnotherThreadEndsTheRunningText) {
    engsyn_test::Engine e;
    ASSERT_NE(e.rx, nullptr);
    e.procs.process_sentences = loopUntilFlagged;
    // Cleared before the helper starts; a mark left at 1 would let the flush come before the text.
    g_entered.store(0);
    std::thread other([&] {
        while (!g_entered.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engsynFlush(e.rx, 1);
    });
    // Ended by the flush's rule error (the loop alone answers 0).
    int rc = engsynProcessSentences(e.rx, "a\n");
    other.join();
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(getEngsynError(e.rx), ENGINE_RULE_FAILED);
    // flush(0) restarts with an empty input.
    e.procs.process_sentences = engsyn_test::copyAll;
    EXPECT_EQ(engsynFlush(e.rx, 0), 0);
    // A null text adds no lines, so copyAll would copy only what the restart had left in the
    // input.
    EXPECT_EQ(engsynProcessSentences(e.rx, nullptr), 0);
    EXPECT_EQ(e.drain(), "");
    EXPECT_EQ(engsynProcessSentences(e.rx, "b\n"), 0);
    EXPECT_EQ(e.drain(), "b \n");
}

TEST(EngsynThreads, FourInstancesOnFourThreads) {
    auto drive = [] {
        engsyn_test::Engine e;
        if (!e.rx) return false;
        bool ok = true;
        for (int i = 0; i < 20; i++) {
            ok = ok && engsynProcessSentences(e.rx, "a\n") == 0;
            ok = ok && e.drain() == "a \n";
        }
        std::atomic<int> entered{0};
        t_entered = &entered;
        e.procs.process_sentences = loopUntilFlagged;
        std::thread flusher([&] {
            while (!entered.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engsynFlush(e.rx, 1);
        });
        ok = ok && engsynProcessSentences(e.rx, "b\n") == 1;
        flusher.join();
        // The mark is a local of this call, so the pointer is dropped once the helper has been
        // joined and before the mark goes away.
        t_entered = nullptr;
        ok = ok && engsynFlush(e.rx, 0) == 0;
        ok = ok && engsynClose(e.rx) == 0;
        return ok;
    };
    bool results[4] = {};
    std::thread threads[4];
    for (int i = 0; i < 4; i++) threads[i] = std::thread([&, i] { results[i] = drive(); });
    for (auto &t : threads) t.join();
    for (bool r : results) EXPECT_TRUE(r);
}
