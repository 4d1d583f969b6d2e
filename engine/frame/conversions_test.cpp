#include <gtest/gtest.h>

#include <climits>

#include <klatt/conversions.h>

using namespace klconv;

TEST(Conversions, GeneratedTablesHoldTheirKnownRows) {
    EXPECT_EQ(MidlineVals[0], 400);
    EXPECT_EQ(MidlineVals[50], 786);
    EXPECT_EQ(MidlineVals[100], 4221);
    for (int i = 1; i <= 100; ++i) ASSERT_GT(MidlineVals[i], MidlineVals[i - 1]) << i;
    for (int i = 1; i <= 250; ++i) ASSERT_GT(VUK2WPM_Table[i], VUK2WPM_Table[i - 1]) << i;
    EXPECT_EQ(VUK2WPM_Table[250], 1297);
    EXPECT_EQ(frequencyInHz[0], 13081);
    EXPECT_EQ(frequencyInHz[120], 26163);
    EXPECT_EQ(Mi2HzTable[111], 1824);
    EXPECT_EQ(Mi2HzTable[195], 3965);
    EXPECT_EQ(Mi2HzTable[225], 5232);
    EXPECT_EQ(LnTable[0], 0);
    EXPECT_EQ(ExpTable[0], 16384);
    EXPECT_EQ(SpeedTable[50], 100);
}

TEST(Conversions, PitchUnit) {
    EXPECT_EQ(calcMidline(-5), 400);
    EXPECT_EQ(calcMidline(120), 4221);
    EXPECT_EQ(calcMidline(25), 497);
    EXPECT_EQ(calcHZ2VUK(4221), 100);
    EXPECT_EQ(calcHZ2VUK(5000), 100);
    EXPECT_EQ(calcHZ2VUK(399), 0);
    EXPECT_EQ(calcHZ2VUK(-300), 0);
    EXPECT_EQ(calcHZ2VUK(786), 50);
    // Rows 60 and 61 are 1025 and 1055: midway (1040) goes to the lower
    // one, past midway up.
    ASSERT_EQ(MidlineVals[60], 1025);
    ASSERT_EQ(MidlineVals[61], 1055);
    EXPECT_EQ(calcHZ2VUK(1040), 60);
    EXPECT_EQ(calcHZ2VUK(1041), 61);
    EXPECT_EQ(calcHZ2VUK(1026), 60);
}

TEST(Conversions, RateUnit) {
    EXPECT_EQ(calcVUK2WPM(-1), 71);
    EXPECT_EQ(calcVUK2WPM(100), 351);
    EXPECT_EQ(calcVUK2WPM(900), 1297);
    EXPECT_EQ(calcWPM2VUK(50), 0);
    EXPECT_EQ(calcWPM2VUK(2000), 250);
    EXPECT_EQ(calcWPM2VUK(176), 50);
    EXPECT_EQ(calcSpeedFactori(-3), 739);
    EXPECT_EQ(calcSpeedFactori(50), 100);
    EXPECT_EQ(calcSpeedFactori(400), 2);
    EXPECT_EQ(calcWPM2VUKi(739), 149);
    EXPECT_EQ(calcWPM2VUKi(740), 150);
    EXPECT_EQ(calcWPM2VUKi(1), 37);
}

TEST(Conversions, SemitonesAndHertz) {
    EXPECT_EQ(calcST2HZ(48), 13081);
    EXPECT_EQ(calcST2HZ(60), 26163);
    EXPECT_EQ(calcST2HZ(36), 6540);
    EXPECT_EQ(calcHZ2ST(131), 4810);
    EXPECT_EQ(calcHZ2ST(262), 6010);
    // 65 Hz doubles twice (to 260 Hz) before the lookup.
    EXPECT_EQ(calcHZ2ST(65), 5990 - 2400);
    // No pitch and wrapped inputs end, with a defined result.
    EXPECT_EQ(calcHZ2ST(0), 0);
    EXPECT_EQ(calcHZ2ST(-5), 0);
    // 100 x 32767 wraps in 16 bits to -100: no pitch.
    EXPECT_EQ(calcHZ2ST(32767), 0);
    // 100 x -32768 wraps to 0 cents: 261.63 Hz five octaves down, 8.17 Hz.
    EXPECT_EQ(calcST2HZ(-32768), 817);
    // 100 x 32767 wraps to -100 cents: 246.94 Hz five octaves down.
    EXPECT_EQ(calcST2HZ(32767), 771);
}

TEST(Conversions, PitchSteps) {
    EXPECT_EQ(f0_stepi(10, 1000, 0, 5), 0);
    // Start 100, step -50 x 3 falls below 0: the total becomes -80, so the
    // step runs from 100 to 20.  L(100) = 9331 and L(20) = 6000 (about
    // 2048 ln 100 and 2048 ln 20, interpolated): 3331 / 7.
    EXPECT_EQ(f0_stepi(7, 100, -50, 3), 484);
    // 2000 down to 1700: L(2000) - L(1700), about 2048 ln(20/17) = 333.
    EXPECT_EQ(f0_stepi(1, 2000, -100, 3), 334);
    EXPECT_EQ(f0_stepi(0, 2000, -100, 3), 0);
}

TEST(Conversions, Decays) {
    EXPECT_EQ(calcIntoni(1234, 0, 99), 1234);
    // x y = 500 is limited to 127: 1000 e^(-127/2048) = 939.9.
    EXPECT_EQ(calcIntoni(1000, 50, 10), 939);
    // 1000 e^(-6/2048) = 997.1.
    EXPECT_EQ(calcIntoni(1000, 2, 3), 997);
    EXPECT_EQ(calcIntoniCh(1234, 0, 7), 1234);
    // x y = 300: 20000 e^(-300/2048) = 17275; the three truncated factors
    // make 14149 / 16384 of it.
    EXPECT_EQ(calcIntoniCh(20000, 30, 10), 17271);
    // x y = 0: factor exactly 1.
    EXPECT_EQ(calcIntoniCh(32767, 1, 0), 32767);
}

TEST(Conversions, ScalingAndWindow) {
    EXPECT_EQ(scaleValue100i(50, 40, 100, 45), 50);
    EXPECT_EQ(scaleValue100i(50, 40, 10, 1000), 50);
    EXPECT_EQ(scaleValue100i(0, 1000, 50, 300), 150);
    EXPECT_EQ(scaleValue100i(0, 100, 50, 300), 100);
    int16_t a = 100, b = 200;
    modulate_pwindi(5, a, b);
    EXPECT_EQ(a, 425);  // 100 x 544 / 128
    EXPECT_EQ(b, 200);
    a = 100, b = 200;
    modulate_pwindi(-4, a, b);  // counts as level 1
    EXPECT_EQ(a, 232);          // 100 x 298 / 128
    EXPECT_EQ(b, 192);          // one percent per level below 5
    a = 100, b = 200;
    modulate_pwindi(12, a, b);  // counts as level 9
    EXPECT_EQ(a, 777);          // 100 x 995 / 128
    EXPECT_EQ(b, 192);
}

TEST(Conversions, Modulo) {
    EXPECT_EQ(modulo(-7, 3), -1);
    EXPECT_EQ(modulo(7, -3), 1);
    EXPECT_EQ(modulo(123456789, 1000), 789);
    EXPECT_EQ(modulo(17, 0), 17);
    EXPECT_EQ(modulo(INT_MIN, -1), 0);
    EXPECT_EQ(modulo(INT_MIN, 2), 0);
}

TEST(Conversions, LogExpAndCents) {
    EXPECT_EQ(IntLog(5120), 5125);
    EXPECT_EQ(IntLog(9000), 5125);
    EXPECT_EQ(IntLog(0), 0);
    EXPECT_EQ(IntLog(16), 1039);  // halfway to 600 ln 32 = 2079
    EXPECT_EQ(IntExp(5200), 5806);
    EXPECT_EQ(IntExp(0), 55);
    EXPECT_EQ(Mi2Hz(3600), 654);
    EXPECT_EQ(Mi2Hz(-1), 654);
    // 440 Hz at cents 6900, less the truncation of the table rows
    // (4389.8 and 4430.6 stored as 4389 and 4430).
    EXPECT_EQ(Mi2Hz(6900), 4399);
    EXPECT_EQ(Hz2Mi(5232), 7200);
    EXPECT_EQ(Hz2Mi(4400), 6900);
    // Halfway between the entries 654 and 660.
    EXPECT_EQ(Mi2Hz(3608), 657);
}
