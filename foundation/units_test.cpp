// Voice parameter unit conversion.
#include <vukdev/units.h>

#include <limits.h>
#include <math.h>

#include <gtest/gtest.h>

namespace {

// The published formulas, evaluated in long double; the implementation's
// single-precision steps must not change any whole-number result.
long refPitch(int v) {
    long double hz = powl(2.0L, v * 0.06306456L) * 4.889761232L + 35.11023877L;
    return static_cast<long>(hz + 0.01L);
}
long refSpeed(int v) {
    long double wpm = v * 1.406L + 70.25L + 0.014L * v * v;
    return static_cast<long>(floorl(wpm + 0.5L));
}
long refVolume(int v) {
    return static_cast<long>(powl(1.11728696759L, v));
}

TEST(Units, EdgeValues) {
    const struct {
        ULXVoiceParam p;
        int v;
        int expected;
    } cases[] = {
        {ulxPitchBaseline, 0, 40},
        {ulxPitchBaseline, 50, 78},
        {ulxPitchBaseline, 69, 134},
        {ulxPitchBaseline, 100, 422},
        {ulxPitchBaseline, 73, 154},  // 153.9997: the 0.01 nudge counts
        {ulxPitchBaseline, 85, 236},  // 235.9988
        {ulxSpeed, 0, 70},
        {ulxSpeed, 50, 176},
        {ulxSpeed, 100, 351},
        {ulxSpeed, 250, 1297},
        {ulxVolume, 0, 1},
        {ulxVolume, 50, 255},
        {ulxVolume, 100, 65535},  // single precision would give 65534
    };
    for (const auto &c : cases)
        EXPECT_EQ(ulx2RealWorld(1, c.p, c.v), c.expected) << "param " << c.p << " value " << c.v;
}

TEST(Units, WholeRangeMatchesFormulas) {
    for (int v = 0; v <= 100; ++v) {
        EXPECT_EQ(ulx2RealWorld(1, ulxPitchBaseline, v), refPitch(v)) << v;
        EXPECT_EQ(ulx2RealWorld(1, ulxVolume, v), refVolume(v)) << v;
    }
    for (int v = 0; v <= 250; ++v) EXPECT_EQ(ulx2RealWorld(1, ulxSpeed, v), refSpeed(v)) << v;
}

TEST(Units, ClampingAndPassThrough) {
    EXPECT_EQ(ulx2RealWorld(1, ulxPitchBaseline, 150), 422);
    EXPECT_EQ(ulx2RealWorld(1, ulxPitchBaseline, -5), 40);
    EXPECT_EQ(ulx2RealWorld(0, ulxPitchBaseline, 150), 150);
    EXPECT_EQ(ulx2RealWorld(2, ulxVolume, -7), -7);
    EXPECT_EQ(ulx2RealWorld(1, ulxSpeed, 1000), 1297);
    EXPECT_EQ(ulx2RealWorld(1, ulxVolume, INT_MAX), 65535);
    EXPECT_EQ(ulx2RealWorld(1, ulxSpeed, INT_MIN), 70);
    // Unconverted parameters are only clamped.
    EXPECT_EQ(ulx2RealWorld(1, ulxGender, 5), 1);
    EXPECT_EQ(ulx2RealWorld(1, ulxGender, -1), 0);
    EXPECT_EQ(ulx2RealWorld(1, ulxRoughness, 120), 100);
    EXPECT_EQ(ulx2RealWorld(1, ulxHeadSize, 42), 42);
    // A parameter number outside the table has no range.
    EXPECT_EQ(ulx2RealWorld(1, static_cast<ULXVoiceParam>(9), 500), 500);
}

TEST(Units, RealWorldToScale) {
    const struct {
        ULXVoiceParam p;
        int rw, low, high, expected;
    } cases[] = {
        {ulxSpeed, 176, 0, 250, 50},
        {ulxPitchBaseline, 134, 0, 100, 69},
        {ulxVolume, 1, 0, 100, 6},          // 0..6 all give 1
        {ulxPitchBaseline, 40, 0, 100, 4},  // 0..4 all give 40
        {ulxSpeed, 2000, 0, 250, 250},
        {ulxSpeed, 0, 0, 250, 0},
        {ulxPitchBaseline, 1000, 0, 100, 100},
        {ulxVolume, 70000, 0, 100, 100},
        {ulxSpeed, 1297, 0, 300, 250},  // bounds narrowed to the range
        {ulxSpeed, 176, -50, 250, 50},
        {ulxSpeed, 176, 60, 250, 60},  // nearest inside the bounds
        {ulxSpeed, 176, 7, 7, 7},
        {ulxSpeed, 176, 250, 0, 50},  // reversed bounds
        // Between two neighbours: the nearer wins, the lower on a tie.
        // Speed 70 at 0, 72 at 1, 73 at 2, 75 at 3.
        {ulxSpeed, 71, 0, 250, 0},
        {ulxSpeed, 74, 0, 250, 2},
        {ulxSpeed, 72, 0, 250, 1},
        // Pitch 40 at 0..4, 41 at 5..7, 42 at 8: the search ends on 7..8.
        {ulxPitchBaseline, 41, 0, 100, 7},
    };
    for (const auto &c : cases)
        EXPECT_EQ(realWorld2ulx(1, c.p, c.rw, c.low, c.high), c.expected)
            << "param " << c.p << " value " << c.rw << " in " << c.low << ".." << c.high;
    EXPECT_EQ(realWorld2ulx(1, ulxPitchFluctuation, 42, 0, 100), 42);
    EXPECT_EQ(realWorld2ulx(1, ulxGender, 42, 0, 1), 42);
    EXPECT_EQ(realWorld2ulx(0, ulxSpeed, 176, 0, 250), 176);
}

// Every scale value comes back as one with the same real-world value.
TEST(Units, RoundTrip) {
    const struct {
        ULXVoiceParam p;
        int max;
    } params[] = {{ulxPitchBaseline, 100}, {ulxSpeed, 250}, {ulxVolume, 100}};
    for (const auto &pr : params) {
        for (int v = 0; v <= pr.max; ++v) {
            int rw = ulx2RealWorld(1, pr.p, v);
            int back = realWorld2ulx(1, pr.p, rw, 0, pr.max);
            EXPECT_EQ(ulx2RealWorld(1, pr.p, back), rw) << "param " << pr.p << " value " << v;
        }
    }
}

TEST(Hz2ST, Conversions) {
    Hz2ST t;
    EXPECT_EQ(t.convert2Hertz(48), 13081);
    EXPECT_EQ(t.convert2Hertz(60), 26163);
    EXPECT_EQ(t.convert2Hertz(57), 22000);
    EXPECT_EQ(t.convert2Hertz(69), 44000);  // 440 Hz
    EXPECT_EQ(t.convert2Hertz(81), 88000);
    EXPECT_EQ(t.convert2Hertz(45), 11000);
    EXPECT_EQ(t.convert2Hertz(36), 6540);   // 13081 halved
    EXPECT_EQ(t.convert2Hertz(72), 52326);  // 26163 doubled
    EXPECT_EQ(t.convert2ST(440), 6900);
    EXPECT_EQ(t.convert2ST(220), 5700);
    EXPECT_EQ(t.convert2ST(880), 8100);
    EXPECT_EQ(t.convert2ST(262), 6010);  // 13100 -> entry 13156
    EXPECT_EQ(t.convert2ST(1), -3630);   // eight octaves up
    EXPECT_EQ(t.convert2ST(0), 0);
    EXPECT_EQ(t.convert2ST(-440), 0);
    // Extreme arguments neither overflow nor loop.
    EXPECT_EQ(t.convert2Hertz(INT_MIN), 0);
    EXPECT_EQ(t.convert2Hertz(INT_MAX), INT_MAX);
    EXPECT_GT(t.convert2ST(INT_MAX), 0);
}

}  // namespace
