#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engsyn_test_util.h"

namespace {

std::atomic<int> g_entered{0};

// Runs until the rule error flag is raised (at most 5 s).
int loopUntilFlagged(Rulix_This_Struct *self) {
    g_entered.store(1);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!rulixErrorThrown(self) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return rulixErrorThrown(self) ? 94 : 0;
}

}  // namespace

TEST(EngsynThreads, FlushFromAnotherThreadEndsTheRunningText) {
    engsyn_test::Engine e;
    ASSERT_NE(e.rx, nullptr);
    e.procs.process_sentences = loopUntilFlagged;
    g_entered.store(0);
    std::chrono::steady_clock::time_point flushed;
    std::thread other([&] {
        while (!g_entered.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        flushed = std::chrono::steady_clock::now();
        engsynFlush(e.rx, 1);
    });
    int rc = engsynProcessSentences(e.rx, "a\n");
    auto done = std::chrono::steady_clock::now();
    other.join();
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(getEngsynError(e.rx), ENGINE_RULE_FAILED);
    EXPECT_LT(done - flushed, std::chrono::milliseconds(100));
    // flush(0) restarts with an empty input.
    e.procs.process_sentences = engsyn_test::copyAll;
    EXPECT_EQ(engsynFlush(e.rx, 0), 0);
    EXPECT_EQ(engsynProcessSentences(e.rx, nullptr), 0);
    EXPECT_EQ(e.drain(), "");
    EXPECT_EQ(engsynProcessSentences(e.rx, "b\n"), 0);
    EXPECT_EQ(e.drain(), "b \n");
}
