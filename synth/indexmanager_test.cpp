// The handle pool and the index manager: issue order, growth, reuse and
// lookups of bad handles.
#include <gtest/gtest.h>

#include <vector>

#include <ulxsynth/indexmanager.h>

TEST(IndexManager, FreshPoolGrowsTo51AndIssuesInOrder) {
    IndexManager m;
    EXPECT_EQ(m.capacity(), 0u);
    EXPECT_EQ(m.newIndex(), 1u);
    EXPECT_EQ(m.capacity(), 51u);
    EXPECT_EQ(m.newIndex(), 2u);
    EXPECT_EQ(m.newIndex(), 3u);
    EXPECT_EQ(m.usedCount(), 3u);
}

// A freed handle comes back first, with a zeroed record.
TEST(IndexManager, FreedHandleComesBackFirstZeroed) {
    IndexManager m;
    uint32_t a = m.newIndex(INDEX_USER, 11);
    uint32_t b = m.newIndex(INDEX_STRING, (intptr_t)&m);
    uint32_t c = m.newIndex(INDEX_WORD, 33);
    ASSERT_EQ(b, 2u);
    m.deleteIndex(b);
    EXPECT_EQ(m.newIndex(), b);
    IndexRecord r{9, 9};
    ASSERT_EQ(m.getIndex(b, &r), 1);
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.value, 0);
    // Two freed: the most recent first.
    m.deleteIndex(a);
    m.deleteIndex(c);
    EXPECT_EQ(m.newIndex(), c);
    EXPECT_EQ(m.newIndex(), a);
    EXPECT_EQ(m.newIndex(), 4u);
}

// The 52nd issue grows the pool to 102; the first 51 records keep their
// values, addresses included.
TEST(IndexManager, GrowthKeepsRecords) {
    IndexManager m;
    std::vector<int> strings(51);
    for (uint32_t i = 1; i <= 51; i++) {
        int32_t kind = i % 2 ? INDEX_PHONEME : INDEX_AUDIO;
        intptr_t value = i % 2 ? (intptr_t)(i * 1000) : (intptr_t)&strings[i - 1];
        ASSERT_EQ(m.newIndex(kind, value), i);
    }
    EXPECT_EQ(m.capacity(), 51u);
    EXPECT_EQ(m.newIndex(), 52u);
    EXPECT_EQ(m.capacity(), 102u);
    for (uint32_t i = 1; i <= 51; i++) {
        IndexRecord r;
        ASSERT_EQ(m.getIndex(i, &r), 1) << i;
        EXPECT_EQ(r.kind, i % 2 ? INDEX_PHONEME : INDEX_AUDIO) << i;
        EXPECT_EQ(r.value, i % 2 ? (intptr_t)(i * 1000) : (intptr_t)&strings[i - 1]) << i;
    }
    for (uint32_t i = 53; i <= 103; i++) ASSERT_EQ(m.newIndex(), i);
    EXPECT_EQ(m.capacity(), 204u);
}

// Handles come back from the engine and the sound thread: 0, one beyond
// the capacity, and one not issued give no record and change nothing.
TEST(IndexManager, BadHandlesGiveNoRecord) {
    IndexManager m;
    IndexRecord r{7, 7};
    EXPECT_EQ(m.getIndex(1, &r), 0);  // no records at all yet
    ASSERT_EQ(m.newIndex(INDEX_USER, 5), 1u);
    ASSERT_EQ(m.newIndex(INDEX_USER, 6), 2u);
    m.deleteIndex(2);
    for (uint32_t h : {0u, 2u, 51u, 52u, 1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(m.getIndex(h, &r), 0);
        EXPECT_EQ(m.setIndex(h, IndexRecord{1, 1}), 0);
        m.deleteIndex(h);  // ignored: the lists stay intact
    }
    EXPECT_EQ(r.kind, 7);
    EXPECT_EQ(m.usedCount(), 1u);
    ASSERT_EQ(m.getIndex(1, &r), 1);
    EXPECT_EQ(r.value, 5);
    m.deleteIndex(1);
    m.deleteIndex(1);  // twice: ignored
    EXPECT_EQ(m.usedCount(), 0u);
    EXPECT_EQ(m.newIndex(), 1u);
    EXPECT_EQ(m.newIndex(), 2u);
    EXPECT_EQ(m.newIndex(), 3u);
}

TEST(IndexManager, DeleteAll) {
    IndexManager fresh;
    EXPECT_EQ(fresh.deleteAll(), 0u);
    IndexManager m;
    for (int i = 0; i < 3; i++) m.newIndex(INDEX_WORD, 8);
    m.deleteIndex(2);
    EXPECT_EQ(m.deleteAll(), 51u);
    EXPECT_EQ(m.usedCount(), 0u);
    IndexRecord r;
    EXPECT_EQ(m.getIndex(1, &r), 0);
    for (uint32_t h = 1; h <= 52; h++) ASSERT_EQ(m.newIndex(), h);
    EXPECT_EQ(m.capacity(), 102u);
}

// The generic pool: the minimum growth follows the record size.
TEST(MemoryManager, GrowthFollowsRecordSize) {
    MemoryManager pool(52);  // 64-byte records: 16 at least
    EXPECT_EQ(pool.newMemory(), 1u);
    EXPECT_EQ(pool.capacity(), 16u);
    unsigned char *p = static_cast<unsigned char *>(pool.getAddress(1));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 52; i++) p[i] = (unsigned char)(i + 1);
    for (int i = 2; i <= 17; i++) ASSERT_EQ(pool.newMemory(), (uint32_t)i);
    EXPECT_EQ(pool.capacity(), 32u);
    p = static_cast<unsigned char *>(pool.getAddress(1));
    for (int i = 0; i < 52; i++) ASSERT_EQ(p[i], i + 1);
    EXPECT_EQ(pool.getAddress(33), nullptr);
    pool.deleteMemory(1);
    EXPECT_EQ(pool.getAddress(1), nullptr);
    p = static_cast<unsigned char *>(pool.getAddress(pool.newMemory()));
    for (int i = 0; i < 52; i++) ASSERT_EQ(p[i], 0);
}
