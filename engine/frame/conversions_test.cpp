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
    // Midway between two entries goes to the lower one; past midway up.
    int lo = MidlineVals[60], hi = MidlineVals[61];
    ASSERT_EQ((hi - lo) % 2, 0) << "pick another pair";
    EXPECT_EQ(calcHZ2VUK((int16_t)((lo + hi) / 2)), 60);
    EXPECT_EQ(calcHZ2VUK((int16_t)((lo + hi) / 2 + 1)), 61);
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
    (void)calcHZ2ST(32767);
    (void)calcST2HZ(-32768);
    (void)calcST2HZ(32767);
}

TEST(Conversions, PitchSteps) {
    EXPECT_EQ(f0_stepi(10, 1000, 0, 5), 0);
    // Start 100, step -50 x 3 falls below 0: the total becomes -80.
    int16_t expect80 =
        (int16_t)((LnTable[100 / 16] +
                   (((100 % 16) * (LnTable[100 / 16 + 1] - LnTable[100 / 16])) >> 4) -
                   (LnTable[20 / 16] + (((20 % 16) * (LnTable[2] - LnTable[1])) >> 4))) /
                  7);
    EXPECT_EQ(f0_stepi(7, 100, -50, 3), expect80);
    EXPECT_GT(f0_stepi(1, 2000, -100, 3), 0);
    EXPECT_EQ(f0_stepi(0, 2000, -100, 3), 0);
}

TEST(Conversions, Decays) {
    EXPECT_EQ(calcIntoni(1234, 0, 99), 1234);
    EXPECT_EQ(calcIntoni(1000, 50, 10), (1000 * ExpTable[127]) >> 14);
    EXPECT_EQ(calcIntoni(1000, 2, 3), (1000 * ExpTable[6]) >> 14);
    EXPECT_EQ(calcIntoniCh(1234, 0, 7), 1234);
    int p = 300;
    int g =
        (((ExpTableCh0[p & 15] * ExpTableCh1[(p >> 4) & 15]) >> 14) * ExpTableCh2[(p >> 8) & 15]) >>
        14;
    EXPECT_EQ(calcIntoniCh(20000, 30, 10), (20000 * g) >> 14);
    EXPECT_LE(calcIntoniCh(32767, 1, 0), 32767);
}

TEST(Conversions, ScalingAndWindow) {
    EXPECT_EQ(scaleValue100i(50, 40, 100, 45), 50);
    EXPECT_EQ(scaleValue100i(50, 40, 10, 1000), 50);
    EXPECT_EQ(scaleValue100i(0, 1000, 50, 300), 150);
    EXPECT_EQ(scaleValue100i(0, 100, 50, 300), 100);
    int16_t a = 100, b = 200;
    modulate_pwindi(5, a, b);
    EXPECT_EQ(a, (100 * 544) >> 7);
    EXPECT_EQ(b, 200);
    a = 100, b = 200;
    modulate_pwindi(-4, a, b);  // counts as level 1
    EXPECT_EQ(a, (100 * 298) >> 7);
    EXPECT_EQ(b, 200 * 96 / 100);
    a = 100, b = 200;
    modulate_pwindi(12, a, b);  // counts as level 9
    EXPECT_EQ(a, (100 * 995) >> 7);
    EXPECT_EQ(b, 200 * 96 / 100);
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
    EXPECT_EQ(IntLog(16), LogTab[1] / 2);
    EXPECT_EQ(IntExp(5200), 5806);
    EXPECT_EQ(IntExp(0), 55);
    EXPECT_EQ(Mi2Hz(3600), 654);
    EXPECT_EQ(Mi2Hz(-1), 654);
    EXPECT_NEAR(Mi2Hz(6900), 4400, 2) << "440 Hz at cents 6900";
    EXPECT_EQ(Hz2Mi(5232), 7200);
    EXPECT_NEAR(Hz2Mi(4400), 6900, 1);
    // Interpolated between entries.
    int v = Mi2Hz(3608);
    EXPECT_GT(v, Mi2HzTable[0]);
    EXPECT_LT(v, Mi2HzTable[1]);
}
