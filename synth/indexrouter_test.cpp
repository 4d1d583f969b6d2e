// The markers of a synthesis thread: waiting for characters, user indices,
// records taken once, and the strings that go with dropped markers (ASan).
#include <gtest/gtest.h>

#include <string.h>

#include <utility>
#include <vector>

#include <ulxsynth/indexrouter.h>

namespace {
intptr_t ownedString(const char *text) {
    return reinterpret_cast<intptr_t>(strdup(text));
}
}  // namespace

TEST(IndexRouter, MarkersBecomeDueAsTheirCharactersAreConsumed) {
    IndexRouter r;
    ASSERT_TRUE(r.ready());
    uint32_t a = r.newIndex(INDEX_USER, 1), b = r.newIndex(INDEX_USER, 2);
    ASSERT_TRUE(r.waitForChars(a, 3));  // behind 3 characters
    ASSERT_TRUE(r.waitForChars(b, 5));  // 2 more
    EXPECT_EQ(r.charsAtLastIndex(), 5);
    std::vector<uint32_t> due;
    auto record = [&](uint32_t h) { due.push_back(h); };
    r.charsConsumed(2, record);
    EXPECT_TRUE(due.empty());
    EXPECT_EQ(r.charsAtLastIndex(), 3);
    r.charsConsumed(1, record);
    EXPECT_EQ(due, std::vector<uint32_t>{a});
    r.charsConsumed(10, record);
    EXPECT_EQ(due, (std::vector<uint32_t>{a, b}));
    EXPECT_EQ(r.charsAtLastIndex(), 0);
    IndexRecord rec;
    ASSERT_TRUE(r.takeIndex(b, &rec));
    EXPECT_EQ(rec.value, 2);
    EXPECT_FALSE(r.takeIndex(b, &rec));  // taken once
    EXPECT_FALSE(r.takeIndex(999, &rec));
}

// A stop drops what waits: a marker placed after it waits only for the
// characters the engine takes after the stop.
TEST(IndexRouter, AfterAStopMarkersCountFromNothing) {
    IndexRouter r;
    ASSERT_TRUE(r.ready());
    uint32_t a = r.newIndex(INDEX_USER, 1);
    ASSERT_TRUE(r.waitForChars(a, 4));
    r.dropPending();
    EXPECT_EQ(r.charsAtLastIndex(), 0);
    uint32_t c = r.newIndex(INDEX_USER, 3);
    ASSERT_TRUE(r.waitForChars(c, 2));
    std::vector<uint32_t> due;
    r.charsConsumed(2, [&](uint32_t h) { due.push_back(h); });
    EXPECT_EQ(due, std::vector<uint32_t>{c});
    r.discard(a);
    r.discard(c);
}

TEST(IndexRouter, UserIndicesComeBackInOrderAndDroppedOnesFreeTheirStrings) {
    IndexRouter r;
    ASSERT_TRUE(r.pushUser(INDEX_USER, 7));
    ASSERT_TRUE(r.pushUser(INDEX_STRING, ownedString("s")));
    int32_t kind = 0;
    intptr_t value = 0;
    ASSERT_TRUE(r.popUser(&kind, &value));
    EXPECT_EQ(kind, INDEX_USER);
    EXPECT_EQ(value, 7);
    ASSERT_TRUE(r.pushUser(INDEX_AUDIO, ownedString("a.wav")));
    uint32_t h = r.newIndex(INDEX_STRING, ownedString("w"));
    ASSERT_TRUE(r.waitForChars(h, 4));
    r.dropPending();  // the two user strings go; the record stays
    EXPECT_FALSE(r.popUser(&kind, &value));
    std::vector<uint32_t> due;
    r.charsConsumed(4, [&](uint32_t d) { due.push_back(d); });
    EXPECT_TRUE(due.empty());
    // Left to the destructor: the record and its string.
}

TEST(IndexRouter, DiscardAndReclaimFreeTheStrings) {
    IndexRouter r;
    uint32_t s = r.newIndex(INDEX_STRING, ownedString("x"));
    uint32_t u = r.newIndex(INDEX_USER, 3);
    r.discard(s);
    IndexRecord rec;
    EXPECT_FALSE(r.takeIndex(s, &rec));
    r.newIndex(INDEX_AUDIO, ownedString("y.wav"));
    r.reclaimAll();
    EXPECT_FALSE(r.takeIndex(u, &rec));
}

// The engine reports more characters than it was given (its own
// annotations), or a negative count: the count never goes below zero and
// what was taken is what it held.
TEST(IndexRouter, CharactersInTheEngineAreTakenOnlyAsFarAsTheyGo) {
    IndexRouter r;
    r.charsToEngine(5);
    struct Case {
        int take;
        int32_t taken, left;
    };
    const Case cases[] = {{2, 2, 3}, {-4, 0, 3}, {0, 0, 3}, {7, 3, 0}, {1, 0, 0}};
    for (const Case &c : cases) {
        int32_t left = -1;
        EXPECT_EQ(r.takeCharsInEngine(c.take, &left), c.taken) << c.take;
        EXPECT_EQ(left, c.left) << c.take;
        EXPECT_EQ(r.charsInEngine(), c.left) << c.take;
    }
    r.charsToEngine(4);
    r.clearCharsInEngine();
    EXPECT_EQ(r.charsInEngine(), 0);
}
