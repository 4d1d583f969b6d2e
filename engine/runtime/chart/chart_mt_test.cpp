// Two engine instances on two threads: each builds and clears its own
// charts while the other's spine changes invalidate its order cache.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "chart_test_util.h"

namespace {

// Each round grows a chain of forty phone syncs between c.L() and c.R(), putting each new sync
// between the last one and the right end. Failures go into the shared atomic, because the
// expectation is checked only after both threads have joined.
void sentences(int seed, std::atomic<int> *failures) {
    TestChart c;
    Rulix_This_Struct *rx = c.rx;
    const int all[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int n = 0; n < 200; n++) {
        RObj x = c.L();
        std::vector<RObj> made;
        for (int i = 0; i < 40; i++) {
            RObj y = vins_sync(rx, stm::phone, x, c.R());
            // The name stays at 41 or below, inside the range of phone names.
            if (!y || !c.tok(stm::phone, x, y, (seed + i) % 90) || !vdef_proj(rx, y, stm::Ms)) {
                failures->fetch_add(1);
                return;
            }
            if (i % 5 == 0 && !vdef_proj(rx, y, stm::word)) failures->fetch_add(1);
            made.push_back(y);
            x = y;
        }
        // Chain neighbours must compare as ordered one way and not the other.
        for (size_t i = 0; i + 1 < made.size(); i++)
            if (visleft(rx, made[i], made[i + 1]) != 1 || visleft(rx, made[i + 1], made[i]) != 0)
                failures->fetch_add(1);
        // Projection brings syncs but no tokens, so vdur finds nothing to add up.
        PointerRegister a = c.plain(c.L(), stm::Ms), b = c.plain(c.R(), stm::Ms);
        if (vdur(rx, &a, &b, stm::Ms) != RULIX_UNDEF_LONG)
            failures->fetch_add(1);  // no Ms tokens yet
        if (c.check() != "ok") failures->fetch_add(1);
        initrulix(rx, stm::kCount, all);
    }
}

TEST(ChartThreads, TwoInstancesOnTwoThreads) {
    std::atomic<int> failures{0};
    std::thread t1(sentences, 1, &failures);
    std::thread t2(sentences, 2, &failures);
    t1.join();
    t2.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
