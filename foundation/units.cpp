// Voice parameter units.
#include <vukdev/units.h>

#include <limits.h>
#include <math.h>

namespace {

struct Range {
    int min, max;
};

const Range kRanges[] = {
    {0, 1},
    {0, 100},
    {0, 100},
    {0, 100},
    {0, 100},
    {0, 100},
    {0, 250},
    {0, 100},
};
const int kParams = sizeof kRanges / sizeof kRanges[0];

inline bool validParam(ULXVoiceParam p) {
    return static_cast<int>(p) >= 0 && static_cast<int>(p) < kParams;
}

inline bool converted(ULXVoiceParam p) {
    return p == ulxPitchBaseline || p == ulxSpeed || p == ulxVolume;
}

inline int clampTo(int v, const Range &r) {
    return v < r.min ? r.min : (v > r.max ? r.max : v);
}

// v is already clamped. Pitch and speed keep the single-precision rounding
// of their published tables; the volume needs double precision (in single
// precision the top value comes out at 65534 instead of 65535).
int toRealWorld(ULXVoiceParam p, int v) {
    switch (p) {
    case ulxPitchBaseline: {
        float hz = static_cast<float>(pow(2.0, v * 0.06306456) * 4.889761232 + 35.11023877);
        float nudged = hz + 0.01f;
        return static_cast<int>(nudged);
    }
    case ulxSpeed: {
        float wpm = static_cast<float>(v * 1.406 + 70.25 + 0.014 * v * v);
        return static_cast<int>(wpm + 0.5);
    }
    case ulxVolume:
        return static_cast<int>(pow(1.11728696759, v));
    default:
        return v;
    }
}

}  // namespace

int ulx2RealWorld(int units, ULXVoiceParam param, int value) {
    if (units != 1) return value;
    if (!validParam(param)) return value;  // no range known: nothing to clamp to
    int v = clampTo(value, kRanges[param]);
    return converted(param) ? toRealWorld(param, v) : v;
}

int realWorld2ulx(int units, ULXVoiceParam param, int realWorld, int low, int high) {
    if (units != 1 || !converted(param)) return realWorld;
    const Range &r = kRanges[param];
    if (low > high) {
        int t = low;
        low = high;
        high = t;
    }
    low = clampTo(low, r);
    high = clampTo(high, r);
    for (;;) {
        if (low == high) return high;
        if (high - low > 1) {
            int mid = (low + high) / 2;
            if (realWorld < toRealWorld(param, mid))
                high = mid;
            else
                low = mid;
            continue;
        }
        // Two candidates left: the nearer one, the lower one on a tie.
        long long dHigh = static_cast<long long>(toRealWorld(param, high)) - realWorld;
        long long dLow = static_cast<long long>(realWorld) - toRealWorld(param, low);
        return dHigh < dLow ? high : low;
    }
}

Hz2ST::Hz2ST() {
    for (int i = 0; i < TableSize; ++i) {
        m_semitones[i] = 4800 + 10 * i;
        m_hertz[i] =
            static_cast<int>(lround(100.0 * 440.0 * pow(2.0, (48.0 + i / 10.0 - 69.0) / 12.0)));
    }
}

Hz2ST::~Hz2ST() {}

int Hz2ST::convert2Hertz(int semitones) const {
    long long c = 100LL * semitones;
    long long octaves = 0;  // > 0: shifted up (result halved), < 0: down
    if (c < 4800)
        octaves = (4800 - c + 1199) / 1200;
    else if (c > 6000)
        octaves = -((c - 6000 + 1199) / 1200);
    c += 1200 * octaves;
    long long hz = m_hertz[(c - 4800) / 10];
    if (octaves > 0) return octaves >= 63 ? 0 : static_cast<int>(hz >> octaves);
    for (long long i = 0; i < -octaves; ++i) {
        hz *= 2;
        if (hz > INT_MAX) return INT_MAX;  // saturate instead of overflowing
    }
    return static_cast<int>(hz);
}

int Hz2ST::convert2ST(int hertz) const {
    if (hertz <= 0) return 0;  // no octave shift reaches the table
    long long c = 100LL * hertz;
    long long shift = 0;  // hundredths of a semitone to add
    while (c < 13081) {
        c *= 2;
        shift -= 1200;
    }
    while (c > 26161) {
        c /= 2;
        shift += 1200;
    }
    for (int i = 0; i < TableSize; ++i) {
        if (m_hertz[i] >= c) return static_cast<int>(m_semitones[i] + shift);
    }
    return 0;
}
