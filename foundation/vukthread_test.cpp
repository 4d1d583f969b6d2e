#include <vukdev/vukthread.h>

#include <gtest/gtest.h>

#include <stdint.h>

namespace {

void *item(uintptr_t n) {
    return reinterpret_cast<void *>(n);
}

TEST(VUKqueue, EmptyQueueAnswersZeroAndNull) {
    VUKqueue q(4);
    void *out = item(99);
    EXPECT_TRUE(q.isOk());
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.peekHead(&out), 0);
    EXPECT_EQ(out, nullptr);
    out = item(99);
    EXPECT_EQ(q.pop(&out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(q.reset(), 1);
}

// Fills a queue whose head has wrapped to the given slot, so that the push
// that fills it triggers the growth, then checks the order.
TEST(VUKqueue, GrowthKeepsOrderWhateverTheHead) {
    for (unsigned long capacity : {1UL, 2UL, 64UL}) {
        for (unsigned long wrap = 0; wrap < capacity; ++wrap) {
            SCOPED_TRACE(testing::Message() << "capacity " << capacity << " head " << wrap);
            VUKqueue q(capacity);
            void *out;
            // Move head and tail to slot 'wrap'.
            for (unsigned long i = 0; i < wrap; ++i) {
                ASSERT_EQ(q.push(item(1000 + i)), 1);
                ASSERT_EQ(q.pop(&out), 1);
            }
            ASSERT_TRUE(q.isEmpty());
            // capacity pushes fill the array and double it; a few more after.
            unsigned long n = capacity + 3;
            for (unsigned long i = 1; i <= n; ++i) ASSERT_EQ(q.push(item(i)), 1);
            ASSERT_EQ(q.peekHead(&out), 1);
            EXPECT_EQ(out, item(1));
            for (unsigned long i = 1; i <= n; ++i) {
                ASSERT_EQ(q.pop(&out), 1);
                EXPECT_EQ(out, item(i));
            }
            EXPECT_TRUE(q.isEmpty());
            EXPECT_EQ(q.pop(&out), 0);
        }
    }
}

// A zero capacity is taken as one slot.
TEST(VUKqueue, ZeroCapacityStillQueues) {
    VUKqueue q(0);
    EXPECT_TRUE(q.isOk());
    for (uintptr_t i = 1; i <= 5; ++i) ASSERT_EQ(q.push(item(i)), 1);
    void *out;
    for (uintptr_t i = 1; i <= 5; ++i) {
        ASSERT_EQ(q.pop(&out), 1);
        EXPECT_EQ(out, item(i));
    }
}

// pop goes through the virtual peekHead.
class CountingQueue : public VUKqueue {
public:
    CountingQueue() : VUKqueue(2) {}
    int peekHead(void **element) override {
        ++peeks;
        return VUKqueue::peekHead(element);
    }
    int peeks = 0;
};

TEST(VUKqueue, ResetPopsThroughVirtualPeekWithoutFreeing) {
    CountingQueue q;
    int a = 1, b = 2, c = 3;
    q.push(&a);
    q.push(&b);
    q.push(&c);
    EXPECT_EQ(q.reset(), 1);
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.peeks, 3);
    // The elements are untouched (they were never owned).
    EXPECT_EQ(a + b + c, 6);
}

TEST(VUKqueue, SleepCycleStubsAnswerZero) {
    EXPECT_EQ(newSleepCycle(), 0);
    EXPECT_EQ(activateSleepCycle(), 0);
    EXPECT_EQ(deleteSleepCycle(), 0);
}

}  // namespace
