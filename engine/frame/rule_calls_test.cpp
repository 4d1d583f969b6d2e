// The rule-callable forms: arguments read from rule variables, results
// written back in the variable's own kind.
#if __has_include("rulix.h")
#include <gtest/gtest.h>

#include <climits>

#include <klatt/rule_calls.h>
#include <klatt/synth_driver.h>

namespace {

// The helpers zero the whole variable first, so just the kind and the one member that goes with it
// are set. Short values live in sval, while long and double values live in the value union.
VarStruct shortVar(int16_t v) {
    VarStruct s{};
    s.kind = VK_SHORT;
    s.sval = v;
    return s;
}
VarStruct longVar(int32_t v) {
    VarStruct s{};
    s.kind = VK_LONG;
    s.value.l = v;
    return s;
}
VarStruct doubleVar(double v) {
    VarStruct s{};
    s.kind = VK_DOUBLE;
    s.value.d = v;
    return s;
}

// The calls reach the synthesizer through self.synth, so it must be set between dlang_new and
// initStreamArrays. TearDown also runs after a failed SetUp, where dlang_delete accepts a pointer
// that is still null.
struct RuleCalls : ::testing::Test {
    Rulix_This_Struct self{};
    DlangState *st = nullptr;
    void SetUp() override {
        ASSERT_EQ(dlang_new(&st, &self), 0);
        self.synth = st;
        ASSERT_EQ(initStreamArrays(&self), 0);
    }
    void TearDown() override { dlang_delete(&st); }
};

// Times lose their fraction, so 12.9 lands at 12. The point at 11.99 truncates to 11, which lies
// before the last one and is refused, as is track 28.
TEST_F(RuleCalls, TrackAppendsTruncateTimes) {
    VarStruct tr = shortVar(2), val = shortVar(-40), t = doubleVar(12.9);
    EXPECT_EQ(addStreamArrayPtValC(&self, &tr, &val, &t), 0);
    EXPECT_EQ(arrayStreamLastOffset(st, 2), 12u);
    VarStruct back = doubleVar(11.99);
    EXPECT_EQ(addStreamArrayPtValC(&self, &tr, &val, &back), 1);
    VarStruct bad = shortVar(28);
    EXPECT_EQ(addStreamArrayPtValC(&self, &bad, &val, &t), 1);
    VarStruct s = doubleVar(20.5), e = doubleVar(40.2);
    EXPECT_EQ(addStreamArraySsValC(&self, &tr, &val, &s, &e), 0);
    EXPECT_EQ(arrayStreamLastOffset(st, 2), 40u);
    EXPECT_EQ(resetStreamArrayStreamC(&self, &tr), 0);
    EXPECT_EQ(arrayStreamLastOffset(st, 2), 0u);
    EXPECT_EQ(resetStreamArrayC(&self), 0);
    EXPECT_EQ(deleteStreamArray(&self, &s, &e), 0);
    EXPECT_EQ(printStreamArrays(), 0);
}

// Adds each chunk's length to the int behind data, so the total doesn't depend on how the output
// is split.
int count(int n, int32_t *, void *data) {
    *static_cast<int *>(data) += n;
    return 0;
}

TEST_F(RuleCalls, SynthesizeWithVariableArguments) {
    int samples = 0;
    setSynthToCallback(st, count, &samples);
    // A track holds its first point's value before that point. One point at 30, past the range end
    // of 20, therefore keeps each track level for the whole run.
    for (int tr = 0; tr < kTrackCount; ++tr) {
        VarStruct t = shortVar((int16_t)tr), v = shortVar(tr == 0 ? 1000 : 0), at = doubleVar(30);
        ASSERT_EQ(addStreamArrayPtValC(&self, &t, &v, &at), 0);
    }
    VarStruct file = shortVar(1), start = doubleVar(0), end = doubleVar(20.7), hold = doubleVar(0),
              ann = doubleVar(0), rate = shortVar(8000), period = shortVar(5),
              formants = shortVar(5), g0 = doubleVar(0), vol = doubleVar(1.0), p2 = shortVar(2),
              av = doubleVar(0), zero = shortVar(0), p99 = shortVar(99);
    // The 13 fixed arguments and one (number, value) pair: parameter 2 is
    // known, 99 is not.
    auto synthesize = [&](VarStruct *number) {
        return callSynthesizeArray(&self,
                                   &file,
                                   &start,
                                   &end,
                                   &hold,
                                   &ann,
                                   &rate,
                                   &period,
                                   &formants,
                                   &g0,
                                   &g0,
                                   &g0,
                                   &g0,
                                   &vol,
                                   number,
                                   &av,
                                   &zero);
    };
    // The end 20.7 truncates to 20, which gives frames at 0, 5, 10 and 15. At 8000 Hz each 5 ms
    // frame has 40 samples, hence 160.
    EXPECT_EQ(synthesize(&p2), 0);
    EXPECT_EQ(samples, 160);
    // Number 99 is refused while the arguments are still being read, before any frame is made, so
    // the total stays at 160.
    EXPECT_EQ(synthesize(&p99), 1);
    EXPECT_EQ(samples, 160);
}

// Result variables are reused with a different value already in them, so a call that returns 0
// without writing would be noticed.
TEST_F(RuleCalls, ConversionsWriteTheResultKind) {
    VarStruct in = shortVar(120), r16 = shortVar(0), r32 = longVar(0), rd = doubleVar(0);
    EXPECT_EQ(calcMidline(&self, &in, &r16), 0);
    EXPECT_EQ(r16.sval, 4221);
    VarStruct u = shortVar(0);
    EXPECT_EQ(calcSpeedFactori(&self, &u, &r32), 0);
    EXPECT_EQ(r32.value.l, 739);
    VarStruct a = longVar(-7), b = longVar(3);
    // The remainder keeps the sign of the dividend: -7 by 3 gives -1, stored here as a double.
    EXPECT_EQ(modulo(&self, &a, &b, &rd), 0);
    EXPECT_EQ(rd.value.d, -1.0);
    // In plain C++ this division overflows, so the form has to answer 0 by another route.
    VarStruct big = longVar(INT_MIN), m1 = longVar(-1);
    EXPECT_EQ(modulo(&self, &big, &m1, &r32), 0);
    EXPECT_EQ(r32.value.l, 0);
    VarStruct z = longVar(0);
    // A zero divisor still counts as success; the value written is left unchecked.
    EXPECT_EQ(modulo(&self, &b, &z, &r32), 0);
    // With the minimum 50 above the maximum 40, the value 45 comes out as the minimum.
    VarStruct mn = shortVar(50), mx = shortVar(40), pc = shortVar(100), val = shortVar(45);
    EXPECT_EQ(scaleValue100i(&mn, &mx, &pc, &val), 0);
    EXPECT_EQ(val.sval, 50);
    VarStruct lvl = shortVar(5), pa = shortVar(100), pb = shortVar(200);
    // The second argument is both input and output: 100 * 544 is 54400, and shifted right by 7 it
    // is 425. The level must stay as it was.
    EXPECT_EQ(modulate_pwindi(&self, &lvl, &pa, &pb), 0);
    EXPECT_EQ(pa.sval, (100 * 544) >> 7);
    EXPECT_EQ(lvl.sval, 5);
    VarStruct hz0 = shortVar(0);
    EXPECT_EQ(calcHZ2ST(&self, &hz0, &r16), 0);
    EXPECT_EQ(r16.sval, 0);
    EXPECT_EQ(modulo(&self, nullptr, &b, &r32), 1);
}

}  // namespace
#endif
