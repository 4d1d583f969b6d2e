#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <ulxsynth/audioconverter.h>
#include <ulxsynth/g711.h>

namespace {

tWAVEFORMATEX fmt(uint16_t tag, uint32_t rate, uint16_t bits, uint16_t channels = 1) {
    return tWAVEFORMATEX{tag, channels, rate, 0, (uint16_t)(channels * bits / 8), bits, 0};
}

template <typename T>
SDATA block(std::vector<T> &v) {
    return SDATA{reinterpret_cast<unsigned char *>(v.data()), (uint32_t)(v.size() * sizeof(T))};
}

template <typename T>
std::vector<T> output(const SDATA *r) {
    std::vector<T> out(r->length / sizeof(T));
    memcpy(out.data(), r->data, out.size() * sizeof(T));
    return out;
}

}  // namespace

// The system's case: 32-bit 11025 to 22050, the worked values of a first
// block of 1000s on a new converter.
TEST(AudioConverter, DoublingMatchesWorkedValues) {
    AudioConverter c;
    tWAVEFORMATEX src = fmt(1, 11025, 32), dst = fmt(1, 22050, 32);
    ASSERT_EQ(c.setSourceFormat(&src), 0);
    ASSERT_EQ(c.setDestFormat(&dst), 0);
    EXPECT_EQ(c.getSourceFormat().avgBytesPerSec, 44100u);
    std::vector<int32_t> in(20, 1000);
    SDATA *r = nullptr;
    ASSERT_EQ(c.convertSamples(block(in), &r), 0);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->length, 8u * 20);
    std::vector<int32_t> out = output<int32_t>(r);
    const int32_t want[9][2] = {{0, 0},
                                {-7, 0},
                                {30, 0},
                                {-106, 0},
                                {473, 1000},
                                {1052, 1000},
                                {916, 1000},
                                {953, 1000},
                                {946, 1000}};
    for (int k = 0; k < 20; k++) {
        int w = k < 9 ? k : 8;
        EXPECT_EQ(out[2 * k], want[w][0]) << k;
        EXPECT_EQ(out[2 * k + 1], want[w][1]) << k;
    }
}

// Converting a stream block by block (with storeHistory) gives the same
// output as converting it at once, also for blocks shorter than the filter.
TEST(AudioConverter, HistoryCarriesAcrossBlocks) {
    std::vector<int32_t> stream(200);
    for (size_t i = 0; i < stream.size(); i++) stream[i] = (int32_t)((i * 7919) % 20001) - 10000;
    tWAVEFORMATEX src = fmt(1, 11025, 32), dst = fmt(1, 22050, 32);

    AudioConverter whole;
    whole.setSourceFormat(&src);
    whole.setDestFormat(&dst);
    SDATA *r = nullptr;
    ASSERT_EQ(whole.convertSamples(block(stream), &r), 0);
    std::vector<int32_t> once = output<int32_t>(r);

    AudioConverter pieces;
    pieces.setSourceFormat(&src);
    pieces.setDestFormat(&dst);
    std::vector<int32_t> joined;
    const size_t sizes[] = {3, 50, 1, 7, 8, 9, 60, 62};
    size_t at = 0;
    for (size_t n : sizes) {
        std::vector<int32_t> part(stream.begin() + at, stream.begin() + at + n);
        at += n;
        ASSERT_EQ(pieces.convertSamples(block(part), &r), 0);
        std::vector<int32_t> o = output<int32_t>(r);
        ASSERT_EQ(o.size(), 2 * n);
        joined.insert(joined.end(), o.begin(), o.end());
        pieces.storeHistory();
    }
    ASSERT_EQ(at, stream.size());
    EXPECT_EQ(joined, once);

    // Without storeHistory the next block starts as if the last had not
    // happened.
    AudioConverter again;
    again.setSourceFormat(&src);
    again.setDestFormat(&dst);
    std::vector<int32_t> a(stream.begin(), stream.begin() + 20);
    again.convertSamples(block(a), &r);
    std::vector<int32_t> first = output<int32_t>(r);
    again.convertSamples(block(a), &r);
    EXPECT_EQ(output<int32_t>(r), first);
}

// The doubler against the filter written out sample by sample, on full
// 32-bit values (filtered and delayed at their nearer 16-bit end) and on
// the 16-bit extremes, block sizes around the vector width and the history
// length. The filtered sample saturates: the taps overshoot a steep swing.
TEST(AudioConverter, DoublingMatchesTheFilterOnAnySignal) {
    const int32_t taps[8] = {-211, 1229, -4442, 18981, 18981, -4442, 1229, -211};
    std::vector<int32_t> stream(700);
    uint32_t seed = 12345;
    for (size_t i = 0; i < stream.size(); i++) {
        seed = seed * 1103515245u + 12345u;
        stream[i] = i % 97 == 0 ? -32768 : i % 89 == 0 ? 32767 : (int32_t)seed;
        // Full-scale swings, where the filter overshoots.
        if (i >= 300 && i < 340) stream[i] = i % 2 ? 32767 : -32768;
    }
    const size_t sizes[] = {1, 4, 3, 8, 5, 12, 16, 17, 2, 31, 64, 9, 200, 7, 321};
    for (int bits : {32, 16}) {
        SCOPED_TRACE(bits);
        // The 16-bit path gets the stream's low 16 bits as its input.
        auto in = [&](long j) -> int32_t {
            if (j < 0) return 0;
            int32_t v = stream[(size_t)j];
            return bits == 32 ? saturate16(v) : (int16_t)v;
        };
        std::vector<int32_t> want;
        bool overshoots = false;
        for (long k = 0; k < (long)stream.size(); k++) {
            int32_t sum = 0;
            for (int j = 0; j < 8; j++) sum += (taps[j] * in(k - 8 + j)) >> 15;
            overshoots |= sum > 32767 || sum < -32768;
            // Held to the larger of the cap and the two samples it lies
            // between.
            int32_t f = saturate16(sum), bound = 29205;
            bound = std::max(bound, std::abs(in(k - 5)));
            bound = std::max(bound, std::abs(in(k - 4)));
            want.push_back(std::min(std::max(f, -bound), bound));
            want.push_back(in(k - 4));
        }
        ASSERT_TRUE(overshoots);
        AudioConverter c;
        tWAVEFORMATEX src = fmt(1, 11025, (uint16_t)bits), dst = fmt(1, 22050, (uint16_t)bits);
        ASSERT_EQ(c.setSourceFormat(&src), 0);
        ASSERT_EQ(c.setDestFormat(&dst), 0);
        std::vector<int32_t> got;
        size_t at = 0;
        SDATA *r = nullptr;
        for (size_t n : sizes) {
            if (bits == 32) {
                std::vector<int32_t> part(stream.begin() + at, stream.begin() + at + n);
                ASSERT_EQ(c.convertSamples(block(part), &r), 0);
                for (int32_t v : output<int32_t>(r)) got.push_back(v);
            } else {
                std::vector<int16_t> part;
                for (size_t i = at; i < at + n; i++) part.push_back((int16_t)stream[i]);
                ASSERT_EQ(c.convertSamples(block(part), &r), 0);
                for (int16_t v : output<int16_t>(r)) got.push_back(v);
            }
            c.storeHistory();
            at += n;
        }
        ASSERT_EQ(at, stream.size());
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); i++) ASSERT_EQ(got[i], want[i]) << i;
    }
}

// Speech held at the engine's ceiling stays there doubled: the filter's
// overshoot of a steep peak is held to the ceiling, the rest is the
// filter's.
TEST(AudioConverter, DoublingKeepsTheEnginesCeiling) {
    tWAVEFORMATEX src = fmt(1, 11025, 32), dst = fmt(1, 22050, 32);
    AudioConverter c;
    ASSERT_EQ(c.setSourceFormat(&src) | c.setDestFormat(&dst), 0);
    std::vector<int32_t> x;
    for (int i = 0; i < 400; i++) x.push_back(i % 40 == 20 ? 29205 : i % 40 == 21 ? -29205 : 3000);
    SDATA *r = nullptr;
    ASSERT_EQ(c.convertSamples(block(x), &r), 0);
    std::vector<int32_t> got = output<int32_t>(r);
    int32_t peak = 0;
    for (int32_t v : got) peak = std::max(peak, std::abs(v));
    EXPECT_EQ(peak, 29205);
}

// One sample beyond 16 bits, wherever it lies in a block, is doubled as
// the range's nearer end.
TEST(AudioConverter, DoublingTakesASampleBeyondTheRangeAsItsEnd) {
    tWAVEFORMATEX src = fmt(1, 11025, 32), dst = fmt(1, 22050, 32);
    for (int32_t beyond : {40000, -40000, 0x7FFFFFFF, (int32_t)0x80000000, 98304}) {
        for (size_t k = 0; k < 40; k++) {
            std::vector<int32_t> x(40), y(40);
            for (size_t i = 0; i < x.size(); i++) x[i] = y[i] = (int32_t)(i * 1500) - 30000;
            x[k] = beyond;
            y[k] = beyond > 0 ? 32767 : -32768;
            AudioConverter a, b;
            SDATA *ra = nullptr, *rb = nullptr;
            ASSERT_EQ(a.setSourceFormat(&src) | a.setDestFormat(&dst), 0);
            ASSERT_EQ(b.setSourceFormat(&src) | b.setDestFormat(&dst), 0);
            ASSERT_EQ(a.convertSamples(block(x), &ra), 0);
            std::vector<int32_t> got = output<int32_t>(ra);
            ASSERT_EQ(b.convertSamples(block(y), &rb), 0);
            ASSERT_EQ(got, output<int32_t>(rb)) << beyond << " at " << k;
        }
    }
}

TEST(AudioConverter, SixteenBitPaths) {
    std::vector<int16_t> in = {0, 1000, -1000, 32767, -32768, 256};
    SDATA *r = nullptr;
    {  // same format: a copy
        AudioConverter c;
        tWAVEFORMATEX f = fmt(1, 8000, 16);
        c.setSourceFormat(&f);
        c.setDestFormat(&f);
        ASSERT_EQ(c.convertSamples(block(in), &r), 0);
        EXPECT_EQ(output<int16_t>(r), in);
    }
    {  // narrowing to mu-law, A-law and 8-bit linear at the same rate
        const uint16_t tags[] = {7, 6, 1};
        for (uint16_t tag : tags) {
            AudioConverter c;
            tWAVEFORMATEX s = fmt(1, 8000, 16), d = fmt(tag, 8000, 8);
            ASSERT_EQ(c.setSourceFormat(&s), 0);
            ASSERT_EQ(c.setDestFormat(&d), 0);
            ASSERT_EQ(c.convertSamples(block(in), &r), 0);
            std::vector<unsigned char> o = output<unsigned char>(r);
            ASSERT_EQ(o.size(), in.size());
            for (size_t i = 0; i < in.size(); i++) {
                int want = tag == 7   ? lin16ToMu(in[i])
                           : tag == 6 ? lin16ToALaw(in[i])
                                      : ((in[i] >> 8) + 128) & 0xFF;
                EXPECT_EQ(o[i], want) << tag << " " << i;
            }
        }
    }
    {  // narrowing and doubling: two bytes per sample, the first between
        AudioConverter c;
        tWAVEFORMATEX s = fmt(1, 11025, 16), d = fmt(1, 22050, 8);
        c.setSourceFormat(&s);
        c.setDestFormat(&d);
        ASSERT_EQ(c.convertSamples(block(in), &r), 0);
        std::vector<unsigned char> o = output<unsigned char>(r);
        ASSERT_EQ(o.size(), 2 * in.size());
        int previous = 0;
        for (size_t k = 0; k < in.size(); k++) {
            EXPECT_EQ(o[2 * k], ((previous >> 9) + (in[k] >> 9) + 128) & 0xFF) << k;
            EXPECT_EQ(o[2 * k + 1], ((in[k] >> 8) + 128) & 0xFF) << k;
            previous = in[k];
        }
    }
    {  // 16-bit doubling: the filter, two samples per input sample
        AudioConverter c;
        tWAVEFORMATEX s = fmt(1, 11025, 16), d = fmt(1, 22050, 16);
        c.setSourceFormat(&s);
        c.setDestFormat(&d);
        std::vector<int16_t> ones(12, 1000);
        ASSERT_EQ(c.convertSamples(block(ones), &r), 0);
        std::vector<int16_t> o = output<int16_t>(r);
        ASSERT_EQ(o.size(), 24u);
        EXPECT_EQ(o[8], 473);
        EXPECT_EQ(o[9], 1000);
        EXPECT_EQ(o[22], 946);
    }
    {  // 8-bit to 16-bit at the same rate, and to two channels
        AudioConverter c;
        tWAVEFORMATEX s = fmt(1, 8000, 8), d = fmt(1, 8000, 16, 2);
        c.setSourceFormat(&s);
        ASSERT_EQ(c.setDestFormat(&d), 0);
        std::vector<unsigned char> bytes = {128, 129, 0, 255};
        ASSERT_EQ(c.convertSamples(block(bytes), &r), 0);
        std::vector<int16_t> o = output<int16_t>(r);
        std::vector<int16_t> want = {0, 0, 256, 256, -32768, -32768, 32512, 32512};
        EXPECT_EQ(o, want);
    }
    {  // 8-bit to mu-law: silence stays silence
        AudioConverter c;
        tWAVEFORMATEX s = fmt(1, 8000, 8), d = fmt(7, 8000, 8, 2);
        c.setSourceFormat(&s);
        ASSERT_EQ(c.setDestFormat(&d), 0);
        std::vector<unsigned char> bytes = {128, 127};
        ASSERT_EQ(c.convertSamples(block(bytes), &r), 0);
        std::vector<unsigned char> o = output<unsigned char>(r);
        std::vector<unsigned char> want = {(unsigned char)lin16ToMu(0),
                                           (unsigned char)lin16ToMu(0),
                                           (unsigned char)lin8ToMu(-1),
                                           (unsigned char)lin8ToMu(-1)};
        EXPECT_EQ(o, want);
    }
}

TEST(AudioConverter, Refusals) {
    AudioConverter c;
    tWAVEFORMATEX mu16 = fmt(7, 8000, 16);
    EXPECT_EQ(c.setDestFormat(&mu16), -4);
    tWAVEFORMATEX stereoIn = fmt(1, 8000, 16, 2);
    EXPECT_EQ(c.setSourceFormat(&stereoIn), -4);
    tWAVEFORMATEX oddRate = fmt(1, 16000, 16), oddWidth = fmt(1, 8000, 12);
    EXPECT_EQ(c.setSourceFormat(&oddRate), -4);
    EXPECT_EQ(c.setDestFormat(&oddWidth), -4);
    EXPECT_EQ(c.getSourceFormat().samplesPerSec, 11025u);  // previous format kept
    EXPECT_EQ(c.setSourceFormat(nullptr), -4);

    std::vector<int16_t> in(16, 100);
    SDATA *r = reinterpret_cast<SDATA *>(&c);
    struct Case {
        tWAVEFORMATEX src, dst;
    } cases[] = {
        {fmt(1, 11025, 16), fmt(7, 22050, 8)},   // mu-law needs ratio 1 (setter takes it)
        {fmt(1, 22050, 16), fmt(1, 11025, 16)},  // no rate halving
        {fmt(1, 8000, 16), fmt(1, 11025, 16)},   // no other ratio
        {fmt(1, 11025, 16), fmt(1, 11025, 32)},  // 32-bit on one side only
        {fmt(1, 11025, 8), fmt(1, 22050, 8)},    // 8-bit doubling reads past its block
        {fmt(1, 11025, 8), fmt(1, 22050, 16)},
    };
    for (const Case &k : cases) {
        AudioConverter x;
        ASSERT_EQ(x.setSourceFormat(&k.src), 0);
        ASSERT_EQ(x.setDestFormat(&k.dst), 0);
        r = reinterpret_cast<SDATA *>(&c);
        EXPECT_EQ(x.convertSamples(block(in), &r), -4)
            << k.src.samplesPerSec << " " << k.dst.samplesPerSec;
        EXPECT_EQ(r, nullptr);
    }
}

// So many output channels that the byte rate would not fit in 32 bits: the
// format is refused, since the output buffer is sized from that rate.
TEST(AudioConverter, ByteRateBeyond32BitsIsRefused) {
    AudioConverter c;
    tWAVEFORMATEX src = fmt(1, 11025, 32), dst = fmt(1, 22050, 32, 65535);
    ASSERT_EQ(c.setSourceFormat(&src), 0);
    EXPECT_EQ(c.setDestFormat(&dst), -4);
    // A count whose byte rate fits is taken and fills exactly its output.
    tWAVEFORMATEX wide = fmt(1, 22050, 32, 40000);
    ASSERT_EQ(c.setDestFormat(&wide), 0);
    std::vector<int32_t> in(4, 1000);
    SDATA *r = nullptr;
    ASSERT_EQ(c.convertSamples(block(in), &r), 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->length, 4u * 2 * 40000 * 4);
}

// Every sample saturated to 16 bits, whatever the length (the vector
// bodies of thirty-two, sixteen and eight, and the tail) and whatever the
// high bits hold.
TEST(AudioConverter, NarrowingSaturates) {
    std::vector<int32_t> in = {0,
                               1,
                               -1,
                               32767,
                               -32768,
                               32768,
                               -32769,
                               0x12345678,
                               (int32_t)0x8000FFFF,
                               65535,
                               0x7FFF8000,
                               123,
                               -456,
                               0x00018001,
                               9,
                               10,
                               11,
                               12,
                               13};
    for (int k = 0; k < 24; k++) in.push_back((int32_t)(0x9E3779B9u * (uint32_t)(k + 1)));
    for (size_t n = 0; n <= in.size(); n++) {
        std::vector<short> out(n + 1, 77);
        narrowTo16(in.data(), out.data(), (uint32_t)n);
        for (size_t i = 0; i < n; i++) {
            int32_t want = in[i] > 32767 ? 32767 : in[i] < -32768 ? -32768 : in[i];
            ASSERT_EQ(out[i], want) << n << " " << i;
        }
        EXPECT_EQ(out[n], 77) << n;
    }
}

// Every kernel width the processor has answers the plain kernel's bits:
// lengths around each vector width (the bodies of 4, 8, 16 and 32 and
// their tails), on full 32-bit values and on the 16-bit extremes.
TEST(AudioConverter, KernelWidthsMatchThePlainKernel) {
    std::vector<int32_t> in(300 + 7);
    uint32_t seed = 987654321u;
    for (size_t i = 0; i < in.size(); i++) {
        seed = seed * 1664525u + 1013904223u;
        in[i] = i % 13 == 0 ? -32768 : i % 11 == 0 ? 32767 : static_cast<int32_t>(seed);
    }
    const SampleKernel widest = widestSampleKernel();
    for (SampleKernel k : {SampleKernel::sse2, SampleKernel::avx2, SampleKernel::avx512}) {
        if (k > widest) break;
        SCOPED_TRACE(static_cast<int>(k));
        for (uint32_t n = 0; n <= 300; n += n < 70 ? 1 : 23) {
            std::vector<int32_t> want(2 * n + 1, 5), got(2 * n + 1, 5);
            double32With(SampleKernel::plain, in.data(), want.data(), n);
            double32With(k, in.data(), got.data(), n);
            ASSERT_EQ(got, want) << n;
            std::vector<short> narrowWant(n + 1, 77), narrowGot(n + 1, 77);
            narrowTo16With(SampleKernel::plain, in.data(), narrowWant.data(), n);
            narrowTo16With(k, in.data(), narrowGot.data(), n);
            ASSERT_EQ(narrowGot, narrowWant) << n;
        }
    }
}
