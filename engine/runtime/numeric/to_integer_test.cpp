/*
 * Checks toInteger at the ends of the 16, 32 and 64 bit ranges, where rounding and the chosen
 * policy decide the result. A table runs the same doubles through three policies with truncation,
 * and the later tests add other widths, the symmetric policy and rounding to nearest. The tests
 * share only the constants for NaN and infinity, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include <rulix/to_integer.h>

using rulix::OutOfRange;
using rulix::Rounding;
using rulix::toInteger;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The rows lie on both sides of each limit. For 2147483647.0 the policies part: it fits the type,
// but its magnitude equals the undefined value's, so Undefined gives -2147483647. For
// -2147483648.9 truncation comes first and gives -2147483648, which is in range.
TEST(ToInteger, LongsByPolicy) {
    struct Case {
        double v;
        int32_t mostNegative, undefined, saturate;
    } cases[] = {
        {0.0, 0, 0, 0},
        {2.9, 2, 2, 2},
        {-2.9, -2, -2, -2},
        {2147483646.9, 2147483646, 2147483646, 2147483646},
        // The undefined value's magnitude is out of range on both sides.
        {2147483647.0, 2147483647, -2147483647, 2147483647},
        {-2147483647.0, -2147483647, -2147483647, -2147483647},
        {-2147483646.5, -2147483646, -2147483646, -2147483646},
        {-2147483647.5, -2147483647, -2147483647, -2147483647},
        {-2147483648.0, INT32_MIN, -2147483647, INT32_MIN},
        {-0.5, 0, 0, 0},
        {-2147483648.9, INT32_MIN, -2147483647, INT32_MIN},
        {2147483648.0, INT32_MIN, -2147483647, INT32_MAX},
        {-2147483649.0, INT32_MIN, -2147483647, INT32_MIN},
        {1e300, INT32_MIN, -2147483647, INT32_MAX},
        {kInf, INT32_MIN, -2147483647, INT32_MAX},
        {-kInf, INT32_MIN, -2147483647, INT32_MIN},
        {kNaN, INT32_MIN, -2147483647, 0},
    };
    for (const Case &c : cases) {
        // Names the input in a failure message, as the three expectations below share it.
        SCOPED_TRACE(c.v);
        EXPECT_EQ(toInteger<int32_t>(c.v, Rounding::Truncate, OutOfRange::MostNegative),
                  c.mostNegative);
        EXPECT_EQ(toInteger<int32_t>(c.v, Rounding::Truncate, OutOfRange::Undefined), c.undefined);
        EXPECT_EQ(toInteger<int32_t>(c.v, Rounding::Truncate, OutOfRange::Saturate), c.saturate);
    }
}

TEST(ToInteger, ShortsAndWideTypes) {
    // The value is above the largest short, so it misses the quick cast, but truncation brings it
    // to 32767, which fits. The next value, 32768.0, is the first that does not.
    EXPECT_EQ(toInteger<int16_t>(32767.5, Rounding::Truncate, OutOfRange::MostNegative), 32767);
    EXPECT_EQ(toInteger<int16_t>(32768.0, Rounding::Truncate, OutOfRange::MostNegative), INT16_MIN);
    EXPECT_EQ(toInteger<int16_t>(-32768.5, Rounding::Truncate, OutOfRange::MostNegative),
              INT16_MIN);
    // 32767.0 reaches the undefined value's magnitude and is refused, while 32766.9 truncates to
    // 32766 and passes.
    EXPECT_EQ(toInteger<int16_t>(32767.0, Rounding::Truncate, OutOfRange::Undefined), -32767);
    EXPECT_EQ(toInteger<int16_t>(32766.9, Rounding::Truncate, OutOfRange::Undefined), 32766);
    EXPECT_EQ(toInteger<int16_t>(-32767.5, Rounding::Truncate, OutOfRange::SaturateSymmetric),
              -32767);
    EXPECT_EQ(toInteger<int16_t>(-40000.0, Rounding::Truncate, OutOfRange::Saturate), INT16_MIN);
    // Symmetric: the most negative value is left out, so the result negates.
    EXPECT_EQ(toInteger<int32_t>(-3e9, Rounding::Truncate, OutOfRange::SaturateSymmetric),
              -INT32_MAX);
    EXPECT_EQ(toInteger<int32_t>(-2147483648.0, Rounding::Truncate, OutOfRange::SaturateSymmetric),
              -INT32_MAX);
    EXPECT_EQ(toInteger<int32_t>(3e9, Rounding::Truncate, OutOfRange::SaturateSymmetric),
              INT32_MAX);
    EXPECT_EQ(toInteger<int32_t>(-7.9, Rounding::Truncate, OutOfRange::SaturateSymmetric), -7);
    EXPECT_EQ(toInteger<int32_t>(kNaN, Rounding::Truncate, OutOfRange::SaturateSymmetric), 0);
    // The largest 64 bit value has no exact double, so the code compares with its successor, a
    // power of two. 1e19 lies above that and saturates.
    EXPECT_EQ(toInteger<int64_t>(1e19, Rounding::Truncate, OutOfRange::Saturate), INT64_MAX);
    EXPECT_EQ(toInteger<int64_t>(-9.3e18, Rounding::Truncate, OutOfRange::Saturate), INT64_MIN);
    EXPECT_EQ(toInteger<int64_t>(123456789012.7, Rounding::Truncate, OutOfRange::Saturate),
              123456789012);
}

// Halves go away from zero, so -2.5 gives -3. 2147483646.5 rounds up to the largest value and
// still fits.
TEST(ToInteger, RoundingToNearest) {
    struct Case {
        double v;
        int32_t want;
    } cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {2.4999, 2},
        {-0.4, 0},
        {2147483646.5, 2147483647},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toInteger<int32_t>(c.v, Rounding::Nearest, OutOfRange::Saturate), c.want) << c.v;
    // Rounding happens before the range check.
    EXPECT_EQ(toInteger<int32_t>(2147483647.5, Rounding::Nearest, OutOfRange::MostNegative),
              INT32_MIN);
}

}  // namespace
