// The kit's procedures make no heap allocation once warm: this executable
// replaces the global operator new and counts. Each toy also answers as its
// hand-written run-time calls do.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "rulekit_toys.h"

namespace {
std::atomic<long> g_news{0};
}

// GCC sees the library's inlined new paired with this file's delete.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// The sanitizers own the allocator: there the test is skipped.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KIT_COUNTS_NEW 0
#else
#define KIT_COUNTS_NEW 1
void *operator new(std::size_t n) {
    g_news.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete[](void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {

using namespace toys;

TEST(KitAllocation, WarmProceduresMakeNoHeapAllocation) {
    if (!KIT_COUNTS_NEW) GTEST_SKIP() << "allocations are the sanitizer's";
    Chart c;
    Self *rx = c.rx;
    struct Toy {
        const char *what;
        int expect;
        std::function<int()> kit, hand;
    };
    int kitPasses = 0, handPasses = 0, kitSum = 0, handSum = 0;
    // The table itself allocates; what is counted is the calls only.
    const Toy toys[] = {
        {"test, scan and alternatives (second holds)",
         0,
         [&] { return scanKit(rx, &c.start, c.xy, c.ab); },
         [&] { return scanHand(rx, &c.start, c.xy, c.ab); }},
        {"alternatives, neither holds",
         94,
         [&] { return scanKit(rx, &c.start, c.xy, c.cd); },
         [&] { return scanHand(rx, &c.start, c.xy, c.cd); }},
        {"nested call", 0, [&] { return callerKit(rx); }, [&] { return callerHand(rx); }},
        {"many run",
         0,
         [&] { return manyKit(rx, &c.start, c.ab, c.cd); },
         [&] { return manyHand(rx, &c.start, c.ab, c.cd); }},
        {"chart loop",
         0,
         [&] { return loopKit(rx, &c.start, &kitPasses); },
         [&] { return loopHand(rx, &c.start, &handPasses); }},
        {"numeric loop",
         0,
         [&] { return forKit(rx, &kitSum); },
         [&] { return forHand(rx, &handSum); }},
    };
    long probe = g_news.load();
    int *volatile q = new int(1);  // the counter sees what this executable allocates
    delete q;
    ASSERT_EQ(g_news.load(), probe + 1);
    for (const Toy &t : toys) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(t.kit(), t.expect);  // first call: warms up whatever it may
        EXPECT_EQ(t.hand(), t.expect);
        long before = g_news.load();
        for (int i = 0; i < 100; i++) EXPECT_EQ(t.kit(), t.expect);
        EXPECT_EQ(g_news.load() - before, 0);
        EXPECT_TRUE(emptyRulixStack(rx));
        EXPECT_EQ(rx->ccode->ptr_count, 0);
    }
    EXPECT_EQ(kitPasses, 101 * 10);
    EXPECT_EQ(handPasses, 10);
    EXPECT_EQ(kitSum, 101 * 55);
    EXPECT_EQ(handSum, 55);
}

}  // namespace
