// Four instances read text on four threads at once, each flushed once.
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "module_test_util.h"

using namespace univ_test;

// Runs four engines from one shared module in parallel, each on its own thread with a text of
// different length, and expects every summed return code to be 0.
TEST(ModuleThreads, FourInstancesReadAtOnce) {
    Module m;
    ASSERT_TRUE(m.getObject);
    // Starting at -1 makes an unwritten slot fail the comparison. Each thread writes only its own
    // slot, so no lock is needed.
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
