// The one conversion from a double (a rule double, a float of the
// synthesizer) to the run time's integers, with its policies named by each
// caller.
#ifndef RULIX_TO_INTEGER_H
#define RULIX_TO_INTEGER_H

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace rulix {

enum class Rounding {
    Truncate,  // toward zero
    Nearest,   // to the nearest whole number, halves away from zero
};

// What a value that does not fit (or NaN) becomes.
enum class OutOfRange {
    MostNegative,       // the type's most negative value, also for NaN
    Undefined,          // the rule system's undefined value (-32767, -2147483647),
                        // also for NaN and for the one value beyond the undefined
                        // value's magnitude on either side
    Saturate,           // the nearer end of the type's range; NaN gives 0
    SaturateSymmetric,  // the nearer end of [-max, max], so that the result
                        // can be negated; NaN gives 0
};

// The undefined value of a signed integer type: one above its most negative
// value (short -32767, long -2147483647).
template <class Int>
constexpr Int undefinedInteger() {
    return static_cast<Int>(std::numeric_limits<Int>::min() + 1);
}

template <class Int>
Int toInteger(double v, Rounding rounding, OutOfRange outOfRange) {
    static_assert(std::is_integral<Int>::value && std::is_signed<Int>::value,
                  "signed integer types only");
    constexpr Int lowest = std::numeric_limits<Int>::min();
    constexpr Int highest = std::numeric_limits<Int>::max();
    constexpr Int undefined = undefinedInteger<Int>();
    // Rule values (every numeric argument, variable and value converts so):
    // strictly inside the range the cast truncates by itself. The ends and
    // NaN, which fails both comparisons, go the long way. Other policies keep
    // the one road: their hot callers screen for themselves, and a second
    // road costs them.
    if (rounding == Rounding::Truncate && outOfRange == OutOfRange::MostNegative &&
        v > static_cast<double>(lowest) && v < static_cast<double>(highest))
        return static_cast<Int>(v);
    if (v != v) {
        if (outOfRange == OutOfRange::Saturate || outOfRange == OutOfRange::SaturateSymmetric)
            return 0;
        return outOfRange == OutOfRange::MostNegative ? lowest : undefined;
    }
    double w = rounding == Rounding::Truncate ? std::trunc(v) : std::round(v);
    // The range's ends as doubles: the most negative value is a power of two
    // and exact; the first value above the range is its negation.
    const double low = static_cast<double>(lowest);
    const double above = -low;
    if (outOfRange == OutOfRange::Undefined) {
        const double magnitude = -static_cast<double>(undefined);
        if (!(w > -magnitude && w < magnitude)) return undefined;
        return static_cast<Int>(w);
    }
    if (outOfRange == OutOfRange::SaturateSymmetric) {
        if (w <= -static_cast<double>(highest)) return static_cast<Int>(-highest);
        return w < above ? static_cast<Int>(w) : highest;
    }
    if (w >= low && w < above) return static_cast<Int>(w);
    if (outOfRange == OutOfRange::MostNegative) return lowest;
    return w < 0 ? lowest : highest;
}

}  // namespace rulix

#endif
