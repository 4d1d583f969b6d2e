// A rule error flag raised by another thread stops a running procedure at
// its next backtrack.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <rulix/rulekit_scan.h>

#include "rulix_rt_test_util.h"

namespace {

using namespace rk;

// A loop whose body's test fails on every pass, until the flag stops it.
int spin(Rulix_This_Struct *self, std::atomic<long> *passes) {
    Proc p(self, {});
    return p.run(while_(
        when([] { return true; }),
        test(run([passes] { passes->fetch_add(1, std::memory_order_relaxed); }), backtrack())));
}

TEST(RuleErrorThread, StopsLoopAtNextBacktrack) {
    RtInstance t;
    ASSERT_NE(t.rx, nullptr);
    std::atomic<long> passes{0};
    std::atomic<long> raised_at{-1};
    std::thread other([&] {
        while (passes.load() < 1000) std::this_thread::yield();
        throwRulixErrorNow(t.rx);
        raised_at.store(passes.load());
    });
    int r = spin(t.rx, &passes);
    other.join();
    EXPECT_EQ(r, 94);
    // The pass under way when the flag went up is the last one.
    EXPECT_LE(passes.load() - raised_at.load(), 1);
    EXPECT_EQ(rulixErrorThrown(t.rx), 1);
    EXPECT_TRUE(emptyRulixStack(t.rx));
    EXPECT_EQ(t.rx->ccode->ptr_count, 0);
    catchRulixError(t.rx);
}

}  // namespace
