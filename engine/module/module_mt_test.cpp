// A flush from a second thread while text runs; four instances reading
// text on four threads at once.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "module_test_util.h"

using namespace univ_test;

TEST(ModuleThreads, FourInstancesReadAtOnce) {
    Module m;
    ASSERT_TRUE(m.getObject);
    std::vector<int> results(4, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; i++)
        threads.emplace_back([&, i] {
            Engine e(m);
            int bad = e.w ? e.w->start() : 1;
            std::string text = plainText(3000 + 500 * i) + ". More text? Yes.";
            for (int round = 0; round < 3; round++) {
                bad += e.w->processSentences(text.c_str());
                bad += e.w->processRemaining(nullptr);
            }
            bad += e.w->flush(0);
            bad += e.w->processRemaining("last words");
            results[i] = bad;
        });
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(results, std::vector<int>(4, 0));
}

// The flush arrives once the text is being spoken, and the text call ends
// at it: the samples after the flush returned are at most a block's worth, far from
// the twenty minutes the whole text would give.
TEST(ModuleThreads, FlushFromAnotherThreadEndsTheTextCall) {
    Module m;
    Engine e(m);
    ASSERT_EQ(e.w->start(), 0);
    struct Count {
        std::atomic<long> samples{0};
    } count;
    ASSERT_EQ(
        e.w->setSynthToCallback(
            [](int n, int32_t *, void *data) { static_cast<Count *>(data)->samples += n; }, &count),
        0);
    std::string text = plainText(20000);
    std::atomic<bool> returned{false};
    std::atomic<long> atFlush{-1};
    std::thread flusher([&] {
        while (count.samples.load() == 0 && !returned.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        e.w->flush(1);
        atFlush = count.samples.load();
    });
    e.w->processRemaining(text.c_str());
    returned = true;
    flusher.join();
    ASSERT_GT(atFlush.load(), 0) << "the text call ended before it spoke";
    const long rate = 22050;  // the most a second can hold
    EXPECT_LT(count.samples.load() - atFlush.load(), 2 * rate)
        << "the text went on after the flush";
    EXPECT_LT(count.samples.load(), 60 * rate);
    EXPECT_EQ(e.w->flush(0), 0);
    EXPECT_EQ(e.w->processSentences("b"), 0);
    int s = -1, t = -1;
    EXPECT_EQ(e.w->getLastError(&s, &t), 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(t, 0);
}
