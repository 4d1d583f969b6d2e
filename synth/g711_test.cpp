#include <gtest/gtest.h>

#include <stdlib.h>

#include <ulxsynth/g711.h>

TEST(G711, SpotValues) {
    EXPECT_EQ(lin16ToMu(0), 255);
    EXPECT_EQ(lin16ToMu(-1), 126);
    EXPECT_EQ(lin16ToMu(32767), 128);
    EXPECT_EQ(lin16ToMu(-32768), 0);
    EXPECT_EQ(muToLin16(0), -32124);
    EXPECT_EQ(muToLin16(128), 32124);
    EXPECT_EQ(muToLin16(255), 0);
    EXPECT_EQ(muToLin16(127), 0);
    EXPECT_EQ(lin16ToALaw(0), 0xD5);
    EXPECT_EQ(lin16ToALaw(-1), 0x55);
    EXPECT_EQ(lin16ToALaw(32767), 0xAA);
    EXPECT_EQ(lin16ToALaw(-32768), 0x2A);
    EXPECT_EQ(aLawToLin16(0xD5), 8);
    EXPECT_EQ(aLawToLin16(0x55), -8);
    EXPECT_EQ(aLawToLin16(0xAA), 32256);
    EXPECT_EQ(aLawToLin16(0x2A), -32256);
    EXPECT_EQ(lin8ToMu(-1), lin16ToMu(-256));
    EXPECT_EQ(lin8ToMu(-1), 103);
    EXPECT_EQ(lin8ToALaw(-1), lin16ToALaw(-256));
    EXPECT_EQ(muToLin8(0), -126);
    EXPECT_EQ(aLawToLin8(0xAA), 126);
    // Only the low 16 bits of a linear sample count.
    EXPECT_EQ(lin16ToMu(65535), lin16ToMu(-1));
}

// Decoding then encoding gives the code back, for every code but the
// second mu-law zero (127, which decodes to the same 0 as 255).
TEST(G711, RoundTripOfEveryCode) {
    for (int c = 0; c < 256; c++) {
        SCOPED_TRACE(c);
        EXPECT_EQ(lin16ToALaw(aLawToLin16(c)), c);
        EXPECT_EQ(lin16ToMu(muToLin16(c)), c == 127 ? 255 : c);
    }
}

// Over all 16-bit inputs the decoded value never goes down as the input
// goes up, and stays within the quantisation step of the segment.
TEST(G711, EncodersAreMonotonicAndClose) {
    int lastMu = -40000, lastA = -40000;
    for (int x = -32768; x <= 32767; x++) {
        int mu = muToLin16(lin16ToMu(x));
        int a = aLawToLin16(lin16ToALaw(x));
        ASSERT_GE(mu, lastMu) << x;
        ASSERT_GE(a, lastA) << x;
        lastMu = mu;
        lastA = a;
        int mag = abs(x);
        // Step is 2^(segment+3) for mu-law (+ clipping near full scale),
        // 2^(segment+4) for A-law; a relative bound of 1/16 covers both.
        int bound = mag / 16 + 70;
        if (mag > 32000) bound = 1100;
        ASSERT_LE(abs(mu - x), bound) << x;
        ASSERT_LE(abs(a - x), bound) << x;
    }
}
