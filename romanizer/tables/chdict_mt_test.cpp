/*
 * Threads construct and destroy CHDict objects at the same time to exercise the set-up and release
 * of the process-wide special-rule records. One test keeps an instance alive throughout, so each
 * thread must see the same record address; the other keeps none, so the records may be freed and
 * set up again between rounds. Failures go into a shared atomic counter, which is read after the
 * threads are joined.
 */
#include <romtables/chdict.h>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each thread creates and destroys instances; every instance sees complete
// records while it lives.
void churn(int rounds, const CHSpecDictStruct *expected, std::atomic<int> &faults) {
    const char key[] = "\xd0\xd0";  // 行
    for (int i = 0; i < rounds; ++i) {
        CHDict d(nullptr, 0);
        const CHSpecDictStruct *s = d.spec(ChiSpec61);
        // A null expected skips the address comparison, since the address may change when no
        // instance outlives the rounds.
        if (!s || !s->find(key) || d.data().indexEntrySize != 16 || (expected && s != expected))
            faults.fetch_add(1);
        char out[16];
        if (d.getPinyinFromKey(key, out) == 0) faults.fetch_add(1);
    }
}

TEST(ChDictThreads, RecordsSetUpOnceWhileAnInstanceLives) {
    std::atomic<int> faults{0};
    {
        CHDict holder(nullptr, 0);
        const CHSpecDictStruct *shared = holder.spec(ChiSpec61);
        std::vector<std::thread> ts;
        for (int t = 0; t < 6; ++t) ts.emplace_back(churn, 200, shared, std::ref(faults));
        for (auto &t : ts) t.join();
        EXPECT_EQ(holder.spec(ChiSpec61), shared);
        EXPECT_EQ(CHDict::instanceCount(), 1);
    }
    EXPECT_EQ(CHDict::instanceCount(), 0);
    EXPECT_EQ(faults.load(), 0);
}

TEST(ChDictThreads, LastInstanceFreesAndNextSetsUpAgain) {
    std::atomic<int> faults{0};
    std::vector<std::thread> ts;
    for (int t = 0; t < 6; ++t) ts.emplace_back(churn, 300, nullptr, std::ref(faults));
    for (auto &t : ts) t.join();
    EXPECT_EQ(CHDict::instanceCount(), 0);
    EXPECT_EQ(faults.load(), 0);
    CHDict again(nullptr, 0);
    ASSERT_NE(again.spec(ChiSpec81), nullptr);
    EXPECT_EQ(again.spec(ChiSpec81)->m_nKeySize, 13);
}

}  // namespace
