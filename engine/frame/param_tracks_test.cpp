/*
 * Runs the track functions on a real synthesizer state, made fresh for each fixture test with its
 * 28 tracks. The tests append through the public calls and read back through arrayStreamNextVal,
 * looking into the queue itself only for its size and capacity. Between them they cover name
 * lookup, escapes for long gaps, growth, shrinking, wrapping, the size limit, clearing and null
 * states.
 */
#include <gtest/gtest.h>

#include <klatt/param_tracks.h>
#include <klatt/synth_driver.h>

namespace {

struct Tracks : ::testing::Test {
    DlangState *st = nullptr;
    void SetUp() override {
        ASSERT_EQ(dlang_new(&st, nullptr), 0);
        ASSERT_EQ(initStreamArrays(st), 0);
    }
    void TearDown() override { dlang_delete(&st); }
    // Goes straight to the array without a range check, so use it with valid numbers only.
    StreamArray &track(int t) { return st->tracks->arrays[t]; }
};

TEST_F(Tracks, TableAndLookup) {
    EXPECT_EQ(streamArrayCount(st), 28);
    for (int i = 0; i < 28; ++i) EXPECT_STREQ(track(i).name(), kTrackNames[i]);
    EXPECT_EQ(arrayStreamFind(st, "f0"), 0);
    EXPECT_EQ(arrayStreamFind(st, "a5f"), 26);
    EXPECT_EQ(arrayStreamFind(st, "ab"), 27);
    EXPECT_EQ(arrayStreamFind(st, "ui"), -1);
    EXPECT_EQ(arrayStreamFind(st, nullptr), -1);
}

TEST_F(Tracks, SecondInitKeepsTracksAndContent) {
    ASSERT_EQ(addStreamArrayPtVal(st, 3, 77, 10), 0);
    // The created flag is already set, so this returns 0 without touching the tracks.
    EXPECT_EQ(initStreamArrays(st), 0);
    EXPECT_EQ(streamArrayCount(st), 28);
    int32_t t, v;
    ASSERT_EQ(arrayStreamFirstVal(st, 3, &t, &v), 1);
    EXPECT_EQ(t, 10);
    EXPECT_EQ(v, 77);
    // Here 0 is a refusal: tracks already exist and are not replaced.
    EXPECT_EQ(createStreamArrays(st, 5), 0);
}

TEST_F(Tracks, AppendAndReadBack) {
    // Two values at one time make a step; negative values sign-extend.
    ASSERT_EQ(addStreamArrayPtVal(st, 1, 500, 20), 0);
    ASSERT_EQ(addStreamArrayPtVal(st, 1, -700, 20), 0);
    ASSERT_EQ(addStreamArraySsVal(st, 1, 42, 30, 65564), 0);     // gap of exactly 65534
    ASSERT_EQ(addStreamArrayPtVal(st, 1, 9, 65564 + 65535), 0);  // escape
    // Five breakpoints take six pairs, because the escape uses two.
    EXPECT_EQ(track(1).size(), 6);
    EXPECT_EQ(arrayStreamLastOffset(st, 1), 65564u + 65535u);
    const int32_t want[][2] = {{20, 500}, {20, -700}, {30, 42}, {65564, 42}, {65564 + 65535, 9}};
    for (auto &w : want) {
        int32_t t = -1, v = -1;
        ASSERT_EQ(arrayStreamNextVal(st, 1, &t, &v), 1);
        EXPECT_EQ(t, w[0]);
        EXPECT_EQ(v, w[1]);
    }
    // A read from an empty track must leave both outputs alone, which the odd starting values
    // show.
    int32_t t = 123, v = 456;
    EXPECT_EQ(arrayStreamNextVal(st, 1, &t, &v), 0);
    EXPECT_EQ(t, 123);
    EXPECT_EQ(v, 456);
}

TEST_F(Tracks, BadAppendsChangeNothing) {
    ASSERT_EQ(addStreamArrayPtVal(st, 2, 1, 50), 0);
    EXPECT_EQ(addStreamArrayPtVal(st, 2, 1, 49), 1);  // backwards
    EXPECT_EQ(addStreamArrayPtVal(st, 2, 1, -5), 1);
    EXPECT_EQ(addStreamArraySsVal(st, 2, 1, 10, 60), 1);  // start fails, end not tried
    EXPECT_EQ(track(2).size(), 1);
    EXPECT_EQ(arrayStreamLastOffset(st, 2), 50u);
    // 28 is the first number past the end of the table.
    for (int bad : {-1, 28, 1000}) {
        EXPECT_EQ(addStreamArrayPtVal(st, bad, 1, 60), 1);
        EXPECT_EQ(resetStreamArrayStream(st, bad), 1);
        int32_t t, v;
        EXPECT_EQ(arrayStreamNextVal(st, bad, &t, &v), 0);
    }
}

TEST_F(Tracks, GrowAndShrinkByHalves) {
    StreamArray &a = track(5);
    for (int i = 0; i < 299; ++i) ASSERT_EQ(addStreamArrayPtVal(st, 5, i, i), 0);
    EXPECT_EQ(a.totalSize(), 300);
    // 299 pairs fill all but one slot; this push brings tail_ round to head_, so the block
    // doubles.
    ASSERT_EQ(addStreamArrayPtVal(st, 5, 299, 299), 0);  // the 300th push
    EXPECT_EQ(a.totalSize(), 600);
    int32_t t, v;
    for (int i = 0; i < 299; ++i) {
        ASSERT_EQ(arrayStreamNextVal(st, 5, &t, &v), 1);
        ASSERT_EQ(v, i);
    }
    // The first read already shrank it: 299 pairs left is below half of 600. It then stays at 300,
    // the initial size, even when empty.
    EXPECT_EQ(a.totalSize(), 300);
    ASSERT_EQ(arrayStreamNextVal(st, 5, &t, &v), 1);
    EXPECT_EQ(v, 299);
    EXPECT_EQ(a.totalSize(), 300);
}

TEST_F(Tracks, WrappedQueueKeepsOrderThroughGrowth) {
    StreamArray &a = track(6);
    int32_t t, v;
    int next = 0, read = 0;
    // Move head and tail around the ring, then grow while wrapped.
    for (int i = 0; i < 250; ++i, ++next) ASSERT_EQ(addStreamArrayPtVal(st, 6, next, next), 0);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(arrayStreamNextVal(st, 6, &t, &v), 1);
        ASSERT_EQ(v, read++);
    }
    // Head is at 200 and tail at 250. The ring fills after 250 of these pushes, with 200 pairs
    // wrapped into slots 0-199, and growth has to put those behind the others.
    for (int i = 0; i < 400; ++i, ++next) ASSERT_EQ(addStreamArrayPtVal(st, 6, next, next), 0);
    EXPECT_EQ(a.totalSize(), 600);
    while (arrayStreamNextVal(st, 6, &t, &v)) {
        ASSERT_EQ(v, read);
        ASSERT_EQ(t, read);
        ++read;
    }
    EXPECT_EQ(read, next);
}

TEST_F(Tracks, FullTrackRefusesWithoutDamage) {
    // Capacity is a 16-bit count: 300 doubles up to 38400, the queue is
    // never left full, so 38399 pairs are the most a track holds.
    int i = 0;
    for (; i < 38398; ++i) ASSERT_EQ(addStreamArrayPtVal(st, 7, 1, i), 0) << i;
    // An escape needs two pairs: only one fits, so neither is stored.
    EXPECT_EQ(addStreamArrayPtVal(st, 7, 5, 38397 + 70000), 1);
    // The first half of the escape did fit and was dropped again, so size and last offset are as
    // before.
    EXPECT_EQ(track(7).size(), 38398);
    EXPECT_EQ(arrayStreamLastOffset(st, 7), 38397u);
    ASSERT_EQ(addStreamArrayPtVal(st, 7, 2, 38398), 0);
    // This would take the last free slot, which calls for 76800 pairs, more than 16 bits can
    // count.
    EXPECT_EQ(addStreamArrayPtVal(st, 7, 3, 38399), 1);
    EXPECT_EQ(arrayStreamLastOffset(st, 7), 38398u);
    // The next append after the refusal is measured from the last stored one.
    int32_t t = 0, v = 0;
    int n = 0;
    while (arrayStreamNextVal(st, 7, &t, &v)) ++n;
    // Every stored pair is a plain one here, so the number of reads equals the number of pairs.
    EXPECT_EQ(n, 38399);
    EXPECT_EQ(t, 38398);
    EXPECT_EQ(v, 2);
}

TEST_F(Tracks, ClearResetsTimes) {
    ASSERT_EQ(addStreamArrayPtVal(st, 0, 1000, 400), 0);
    ASSERT_EQ(addStreamArrayPtVal(st, 4, 3000, 800), 0);
    EXPECT_EQ(resetStreamArrayStream(st, 0), 0);
    EXPECT_EQ(arrayStreamLastOffset(st, 0), 0u);
    // Clearing one track leaves the others' times alone.
    EXPECT_EQ(arrayStreamLastOffset(st, 4), 800u);
    EXPECT_EQ(resetStreamArray(st), 0);
    EXPECT_EQ(arrayStreamLastOffset(st, 4), 0u);
    EXPECT_TRUE(track(4).isEmpty());
    // After a clear the first increment counts from 0 again.
    ASSERT_EQ(addStreamArrayPtVal(st, 4, 1, 30), 0);
    int32_t t, v;
    ASSERT_EQ(arrayStreamFirstVal(st, 4, &t, &v), 1);
    EXPECT_EQ(t, 30);
    // Only the return codes are checked: 0 for a state and a track that exist.
    EXPECT_EQ(deleteStreamArray(st, 0, 10), 0);
    EXPECT_EQ(deleteStreamArrayStream(st, 4, 0, 10), 0);
}

// A null state gives each function's own answer: 0 from stmarray_new, the count and the full
// reset, but 1, meaning failure, from initStreamArrays and the append.
TEST(TracksState, MissingStateIsHarmless) {
    EXPECT_EQ(stmarray_new(nullptr), 0);
    EXPECT_EQ(initStreamArrays(nullptr), 1);
    EXPECT_EQ(streamArrayCount(nullptr), 0);
    EXPECT_EQ(addStreamArrayPtVal(nullptr, 0, 1, 1), 1);
    EXPECT_EQ(resetStreamArray(nullptr), 0);
}

}  // namespace
