/*
 * Integer conversions between pitch, rate and logarithmic scales, built mostly on lookup tables.
 * Inputs are clamped, or folded by octaves, into the span a table covers; values between rows go
 * through interp, and the reverse lookups search with nearestIndex or firstAtOrAbove. Nothing
 * keeps state between calls, so their order is free.
 */
#include <klatt/conversions.h>

namespace klconv {

const int16_t PwindModTable[10] = {128, 298, 346, 402, 468, 544, 633, 736, 856, 995};

namespace {

inline int clampi(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// Table value at v for base b and step 2^s, interpolated linearly.
int interp(const int16_t *T, int v, int b, int s) {
    int k = (v - b) >> s;
    int f = (v - b) - (k << s);
    // An exact hit returns here, so the top of a clamped range never reads the row after the last.
    // Otherwise, as in Mi2Hz(3608), k = 0 and f = 8 give 654 + (8 * 6 >> 4) = 657.
    if (f == 0) return T[k];
    return T[k] + ((f * (T[k + 1] - T[k])) >> s);
}

// The table must ascend. A tie goes to the lower index.
template <typename T>
int nearestIndex(const T *table, int n, int v) {
    if (v < table[0]) return 0;
    if (v >= table[n - 1]) return n - 1;
    int lo = 0, hi = n - 1;  // table[lo] <= v < table[hi]
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (table[mid] <= v)
            lo = mid;
        else
            hi = mid;
    }
    if (table[lo] == v) return lo;
    return v - table[lo] <= table[hi] - v ? lo : hi;
}

// Cents of the first octave pitch at or above h (hundredths of Hz).
int firstAtOrAbove(int h) {
    for (int i = 0; i < 121; ++i)
        if (frequencyInHz[i] >= h) return frequencyInST[i];
    return frequencyInST[120];
}

}  // namespace

int16_t calcMidline(int16_t unit) {
    return MidlineVals[clampi(unit, 0, 100)];
}

int16_t calcHZ2VUK(int16_t value) {
    return (int16_t)nearestIndex(MidlineVals, 101, clampi(value, 400, 4221));
}

int16_t calcVUK2WPM(int16_t unit) {
    return VUK2WPM_Table[clampi(unit, 0, 250)];
}

int16_t calcWPM2VUK(int16_t rate) {
    return (int16_t)nearestIndex(VUK2WPM_Table, 251, rate);
}

int16_t calcST2HZ(int16_t semitones) {
    int c = (int16_t)(100 * semitones);
    int64_t r;
    if (c >= 4800 && c <= 6000) {
        r = (int16_t)frequencyInHz[(c - 4800) / 10];
    } else if (c > 6000) {
        int e = (c - 6000) / 1200 + 1;
        // Far above the table e reaches 23, so the shift needs 64 bits.
        r = (int64_t)(int16_t)frequencyInHz[(c - 1200 * e - 4800) / 10] << e;
    } else {
        // 36 semitones are 3600 cents: e = 2 lifts them to 6000, the last row, and 26163 >> 2 =
        // 6540.
        int e = (4800 - c) / 1200 + 1;
        int64_t v = (int16_t)frequencyInHz[(c + 1200 * e - 4800) / 10];
        r = e >= 63 ? 0 : v >> e;
    }
    return (int16_t)(uint16_t)(r & 0xFFFF);
}

int16_t calcHZ2ST(int16_t hertz) {
    int h = (int16_t)(100 * hertz);
    // Zero must leave here: doubling it below would never end.
    if (h <= 0) return 0;
    int k = 0, r;
    if (h > 26100) {
        while (h > 26163) {
            h /= 2;
            ++k;
        }
        r = firstAtOrAbove(h) + 1200 * k;
    } else if (h >= 13000) {
        r = firstAtOrAbove(h);
    } else {
        // Ends between 13082 and 26160, inside the table. 65 Hz doubles twice to 26000, finds 5990
        // and gives 5990 - 2400 = 3590.
        while (h <= 13080) {
            h *= 2;
            ++k;
        }
        r = firstAtOrAbove(h) - 1200 * k;
    }
    return (int16_t)r;
}

int16_t f0_stepi(int16_t divisor, int16_t start, int16_t step, int16_t count) {
    int d = step * count;
    // Keeps the end point above zero by moving it to 20: start 100 with step -50 and count 3 gets
    // d = -80.
    if (start + d <= 0) d = 20 - start;
    if (d == 0 || divisor == 0) return 0;
    int s = clampi(start, 0, 4208);
    int t = clampi(start + d, 0, 4208);
    return (int16_t)((interp(LnTable, s, 0, 4) - interp(LnTable, t, 0, 4)) / divisor);
}

int16_t calcIntoni(int16_t value, int16_t x, int16_t y) {
    if (x == 0) return value;
    int p = clampi(x * y, 0, 127);
    int r = (value * ExpTable[p]) >> 14;
    return (int16_t)(r > 32767 ? 32767 : r);
}

int16_t calcIntoniCh(int16_t value, int16_t x, int16_t y) {
    if (x == 0) return value;
    int p = clampi(x * y, 0, 2047);
    // The exponent is split into base-16 digits whose factors multiply: 300 = 12 + 2 * 16 + 1 *
    // 256. Each shift drops the 14 fraction bits a product gains.
    int g =
        (((ExpTableCh0[p & 15] * ExpTableCh1[(p >> 4) & 15]) >> 14) * ExpTableCh2[(p >> 8) & 15]) >>
        14;
    int r = (value * g) >> 14;
    return (int16_t)(r > 32767 ? 32767 : r);
}

int16_t scaleValue100i(int16_t minimum, int16_t maximum, int16_t percent, int16_t value) {
    int v = value * percent / 100;
    if (v > maximum) v = maximum;
    // Applied last, so the minimum wins when it exceeds the maximum.
    if (v < minimum) v = minimum;
    return (int16_t)v;
}

int32_t calcSpeedFactori(int16_t unit) {
    return SpeedTable[clampi(unit, 0, 150)];
}

int32_t calcWPM2VUKi(int16_t factor) {
    if (factor > SpeedTable[0]) return 150;
    for (int i = 1; i <= 150; ++i)
        if (SpeedTable[i] < factor) return 150 - i;
    return 37;
}

void modulate_pwindi(int16_t level, int16_t &a, int16_t &b) {
    int l = clampi(level, 1, 9);
    a = (int16_t)((a * PwindModTable[l]) >> 7);
    // Level 5 leaves b whole; each level away takes one percent.
    b = (int16_t)(l <= 4 ? b * (95 + l) / 100 : b * (105 - l) / 100);
}

int32_t modulo(int32_t a, int32_t b) {
    if (b == 0) return a;
    // INT_MIN % -1 would overflow.
    if (b == -1) return 0;
    return a % b;
}

int16_t IntLog(int16_t value) {
    return (int16_t)interp(LogTab, clampi(value, 0, 5120), 0, 5);
}
int16_t IntExp(int16_t value) {
    return (int16_t)interp(ExpTab, clampi(value, 2400, 5200), 2400, 4);
}
int16_t Mi2Hz(int16_t cents) {
    return (int16_t)interp(Mi2HzTable, clampi(cents, 3600, 7200), 3600, 4);
}
int16_t Hz2Mi(int16_t tenthsHz) {
    return (int16_t)interp(Hz2MiTable, clampi(tenthsHz, 656, 5232), 656, 4);
}

}  // namespace klconv
