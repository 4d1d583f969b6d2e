// Gathering of the engine's frames into blocks: block sizes with and
// without the rate doubler, a partial block on flush, dropped samples.
#include <gtest/gtest.h>

#include <vector>

#include <ulxsynth/samplegatherer.h>

namespace {

// Checks the gatherer by recording what its write callback receives. Blocks keeps each block's
// size and appends a copy of its samples, so block boundaries and the joined stream can be
// compared separately.
struct Blocks {
    std::vector<int32_t> sizes;
    std::vector<int32_t> samples;
    void operator()(int32_t *block, int32_t n) {
        sizes.push_back(n);
        samples.insert(samples.end(), block, block + n);
    }
};

// Each value differs from its neighbours by 16, so a lost, repeated or swapped sample shows up.
std::vector<int32_t> ramp(int n, int from = 0) {
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i) v.push_back((from + i) * 16);
    return v;
}

}  // namespace

TEST(SampleGatherer, FramesBecomeWholeBlocksInOrder) {
    SampleGatherer g;
    Blocks out;
    auto write = [&](int32_t *b, int32_t n) { out(b, n); };
    const std::vector<int32_t> frame = ramp(300);
    // 9000 samples make two blocks of 4000 and leave 1000. Since 13 frames give 3900, the 14th is
    // split, 100 samples before the boundary and 200 after.
    for (int i = 0; i < 30; ++i) g.add(300, frame.data(), write);  // 9000 samples
    EXPECT_EQ(out.sizes, (std::vector<int32_t>{4000, 4000}));
    EXPECT_EQ(g.gathered(), 1000);
    g.flush(write);
    EXPECT_EQ(out.sizes, (std::vector<int32_t>{4000, 4000, 1000}));
    for (size_t i = 0; i < out.samples.size(); ++i) ASSERT_EQ(out.samples[i], frame[i % 300]) << i;
    g.flush(write);  // nothing gathered: nothing written
    EXPECT_EQ(out.sizes.size(), 3u);
}

TEST(SampleGatherer, DoublingKeepsBlocksWithinTheLimitAndDropForgets) {
    SampleGatherer g;
    EXPECT_EQ(g.createConverter(8000, 22050), -4);
    EXPECT_FALSE(g.converting());
    ASSERT_EQ(g.createConverter(11025, 22050), 0);
    ASSERT_TRUE(g.converting());
    Blocks out;
    auto write = [&](int32_t *b, int32_t n) { out(b, n); };
    const std::vector<int32_t> frame = ramp(2500);
    // With doubling, 2000 gathered samples already fill a block, so 2500 write one and leave 500
    // for drop to discard.
    g.add(2500, frame.data(), write);
    ASSERT_EQ(out.sizes.size(), 1u);
    EXPECT_LE(out.sizes[0], SampleGatherer::kGatherSize);
    EXPECT_GE(out.sizes[0], 3900);  // about twice the 2000 gathered
    g.drop();
    EXPECT_EQ(g.gathered(), 0);
    g.flush(write);
    EXPECT_EQ(out.sizes.size(), 1u);
    g.deleteConverter();
    EXPECT_FALSE(g.converting());
}
