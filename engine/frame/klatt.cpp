// Klatt formant synthesizer in single precision. Blocks of at most 200
// samples; no allocation once the handle exists.
#include <klatt/klatt.h>
#include <rulix/to_integer.h>
#include <vukdev/vukcpu.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(VUK_AVX2_PATHS)
#include <immintrin.h>
#endif

const char *const klattIdentity = "\r\nKlattID version 4.0 \r\n";

namespace {

const float kPi = 3.14159265358979f;

struct LinTables {
    float p10[21];
    float l10[20];
    LinTables() {
        for (int k = 0; k <= 20; ++k) p10[k] = (float)std::pow(10.0, k);
        for (int r = 0; r < 20; ++r) l10[r] = (float)std::pow(10.0, r / 20.0);
    }
};
const LinTables &linTables() {
    static const LinTables t;
    return t;
}

// Bandwidth of the tilt low-pass by tilt in dB (entries past 35 unused).
const float tl_table[42] = {5000, 4350, 3790, 3330, 2930, 2700, 2580, 2468, 2364, 2260, 2157,
                            2045, 1925, 1806, 1687, 1568, 1449, 1350, 1272, 1199, 1133, 1071,
                            1009, 947,  885,  833,  781,  729,  677,  625,  599,  573,  547,
                            521,  495,  469,  442,  416,  390,  364,  338,  312};

// Tilt coefficients (g, k1, k2) at 11025 Hz and at 8000 Hz.
const float tilt11[36][3] = {{1, 0, 0},
                             {0.886208f, 0.156372f, -0.0426869f},
                             {0.804033f, 0.260452f, -0.0640723f},
                             {0.733779f, 0.352378f, -0.0852861f},
                             {0.67096f, 0.43724f, -0.106906f},
                             {0.614599f, 0.515835f, -0.128747f},
                             {0.563842f, 0.588891f, -0.150679f},
                             {0.517477f, 0.657778f, -0.172851f},
                             {0.475031f, 0.722898f, -0.195192f},
                             {0.43565f, 0.785324f, -0.217912f},
                             {0.399786f, 0.844097f, -0.24051f},
                             {0.366197f, 0.901044f, -0.263561f},
                             {0.335631f, 0.954699f, -0.286352f},
                             {0.306668f, 1.00739f, -0.309783f},
                             {0.280472f, 1.05684f, -0.332744f},
                             {0.25607f, 1.10467f, -0.355876f},
                             {0.234025f, 1.14958f, -0.378446f},
                             {0.213338f, 1.19342f, -0.401298f},
                             {0.194039f, 1.23604f, -0.424314f},
                             {0.176622f, 1.27619f, -0.44673f},
                             {0.160586f, 1.31481f, -0.468986f},
                             {0.145916f, 1.35178f, -0.490946f},
                             {0.132587f, 1.38698f, -0.512466f},
                             {0.120142f, 1.42151f, -0.534165f},
                             {0.108988f, 1.45409f, -0.555192f},
                             {0.0986838f, 1.48586f, -0.576223f},
                             {0.089407f, 1.51616f, -0.596768f},
                             {0.0807671f, 1.54616f, -0.617605f},
                             {0.073108f, 1.57459f, -0.6378f},
                             {0.0660708f, 1.60265f, -0.658184f},
                             {0.059808f, 1.62969f, -0.678249f},
                             {0.0540296f, 1.65697f, -0.698925f},
                             {0.0487782f, 1.68449f, -0.720232f},
                             {0.0440979f, 1.71225f, -0.742189f},
                             {0.0398531f, 1.74158f, -0.76591f},
                             {0.036106f, 1.77319f, -0.792085f}};

const float tilt8[36][3] = {{1, 0, 0},
                            {0.946127f, 0.081997f, -0.0290009f},
                            {0.888663f, 0.153221f, -0.0420811f},
                            {0.833496f, 0.223055f, -0.0560749f},
                            {0.780434f, 0.291752f, -0.0710442f},
                            {0.730418f, 0.358035f, -0.0866656f},
                            {0.681802f, 0.424045f, -0.103413f},
                            {0.636144f, 0.487619f, -0.120701f},
                            {0.591782f, 0.551027f, -0.139112f},
                            {0.550015f, 0.612375f, -0.158072f},
                            {0.509947f, 0.67292f, -0.177925f},
                            {0.472617f, 0.731009f, -0.198071f},
                            {0.436767f, 0.788521f, -0.219111f},
                            {0.403824f, 0.843065f, -0.240103f},
                            {0.37175f, 0.897949f, -0.262278f},
                            {0.342445f, 0.949852f, -0.28425f},
                            {0.314904f, 1.00039f, -0.306608f},
                            {0.288952f, 1.04982f, -0.329423f},
                            {0.264957f, 1.09733f, -0.352264f},
                            {0.242692f, 1.14324f, -0.375207f},
                            {0.221923f, 1.18792f, -0.398386f},
                            {0.202684f, 1.23121f, -0.421663f},
                            {0.184991f, 1.27295f, -0.444896f},
                            {0.168596f, 1.31363f, -0.468298f},
                            {0.153511f, 1.35314f, -0.491767f},
                            {0.13985f, 1.39104f, -0.514989f},
                            {0.127262f, 1.42823f, -0.538457f},
                            {0.115659f, 1.46496f, -0.562329f},
                            {0.105165f, 1.50086f, -0.586333f},
                            {0.0954305f, 1.53725f, -0.611362f},
                            {0.0867071f, 1.57341f, -0.636957f},
                            {0.0788942f, 1.61004f, -0.663624f},
                            {0.0717204f, 1.64927f, -0.693045f},
                            {0.0653702f, 1.69191f, -0.726057f},
                            {0.0653702f, 1.69191f, -0.726057f},
                            {0.0653702f, 1.69191f, -0.726057f}};

const float kParGain = 3.3598759e-09f;

// The limiter's gain moves linearly: down to what a peak needs over the
// samples before it, at most a whole unit of gain in kLimitAttackMs, and
// back up after it at a unit in kLimitReleaseMs (a 3 dB reduction comes in
// 0.3 ms and goes in 1.2 ms), so only the samples around a peak change.
const float kLimitAttackMs = 1.0f;
const float kLimitReleaseMs = 4.0f;
// The largest swing between two samples the limiter lets through: a
// near full-scale jump is heard as a click.
const float kLimitSwing = 36000.0f;
const float kAspGain = 1.1921293e-05f;

// Filter bank roles.
enum { FL_TILT = 0, FL_NZ = 1, FL_TZ = 2, FL_NP = 3, FL_TP = 4, FL_CASC = 5, FL_PAR = 13 };

// Truncated toward zero; out of range pinned to the nearer end of a range
// whose values all negate (the peak takes magnitudes), NaN 0.
// Inside the open range the cast truncates exactly so (the only float at
// or below -INT_MAX is -2^31 itself): the samples take that road.
inline int truncInt(float v) {
    if (v > -2147483648.0f && v < 2147483648.0f) return static_cast<int>(v);
    return rulix::toInteger<int>(
        v, rulix::Rounding::Truncate, rulix::OutOfRange::SaturateSymmetric);
}

// dB sums of amplitudes and gains: huge gains from the rules must not
// overflow; anything past the table's top is loud enough anyway.
inline int dbSum(int64_t a, int64_t b, int64_t c = 0, int64_t d = 0) {
    int64_t s = a + b + c + d;
    if (s > 100000) return 100000;
    if (s < -100000) return -100000;
    return (int)s;
}

inline bool active(const filter_parms &f) {
    return f.activeTime > 0.0f;
}

void sanitizeHistory(filter_parms *f) {
    // A filter driven unstable by odd track values must not poison every
    // later frame of the utterance.
    if (!std::isfinite(f->h1) || !std::isfinite(f->h2)) {
        f->h1 = 0;
        f->h2 = 0;
    }
}

void refresh(KlattHandle *h, int i) {
    filter_parms &f = h->filters[i];
    bool fresh = f.lastF == 0.0f;
    if (fresh || h->frameF[i] != f.lastF) h->cosT[i] = std::cos(h->twoPiOverRate * h->frameF[i]);
    if (fresh || h->frameBW[i] != f.lastBW) h->expT[i] = std::exp(-h->piOverRate * h->frameBW[i]);
}

void refreshExp(KlattHandle *h, int i) {
    filter_parms &f = h->filters[i];
    if (f.lastF == 0.0f || h->frameBW[i] != f.lastBW)
        h->expT[i] = std::exp(-h->piOverRate * h->frameBW[i]);
}

void resonatorCoefs(KlattHandle *h, int i) {
    filter_parms &f = h->filters[i];
    float r = h->expT[i];
    f.k1 = 2.0f * r * h->cosT[i];
    f.k2 = -r * r;
    f.g = 1.0f - f.k1 - f.k2;
}

// Appends a new run to the run list; the list is sized so this cannot
// overflow, but a full list keeps counting into its last run.
inline void nextRun(KlattHandle *h) {
    if (h->lastRun + 1 < KLATT_MAX_RUNS) {
        h->lastRun++;
        h->runs[h->lastRun] = 0;
    }
}

void writeZeros(KlattHandle *h, int &pos, int k) {
    for (int i = 0; i < k; ++i) h->work[pos + i] = 0.0f;
    pos += k;
    h->runs[h->lastRun] += k;
}

__attribute__((always_inline)) inline float openRun(float *w, int k, float x, float a, float c) {
    int i = 0;
    for (; i + 2 <= k; i += 2) {
        float x1 = x + a;
        w[i] = x - c * x * x;
        w[i + 1] = x1 - c * x1 * x1;
        x = x1 + a;
    }
    for (; i < k; ++i) {
        w[i] = x - c * x * x;
        x += a;
    }
    return x;
}

#if defined(VUK_AVX2_PATHS)
// The same in three-operand instructions (no copies between registers);
// the same products and sums, nothing fused.
__attribute__((target("avx2"))) float openRunVex(float *w, int k, float x, float a, float c) {
    return openRun(w, k, x, a, c);
}
#endif

}  // namespace

float open_phase(float *w, int count, float x, float a, float c, bool wide) {
#if defined(VUK_AVX2_PATHS)
    if (wide && vukHaveAvx2()) return openRunVex(w, count, x, a, c);
#endif
    (void)wide;
    return openRun(w, count, x, a, c);
}

namespace {

void writeOpen(KlattHandle *h, int &pos, int k) {
    float x = h->srcX, a = h->srcA, c = h->srcC;
    float *w = h->work + pos;
    if (a == 0.0f) {
        for (int i = 0; i < k; ++i) w[i] = 0.0f;
    } else {
        x = open_phase(w, k, x, a, c);
    }
    h->srcX = x;
    pos += k;
    h->runs[h->lastRun] += k;
}

inline int imin(int a, int b) {
    return a < b ? a : b;
}

void setupPeriod(KlattHandle *h, float f0, float fl, float di, float tl) {
    float F0 = f0;
    if (fl != 0.0f) {
        float t = h->flutterClock;
        float w = std::sin(t * 2.0f * kPi * 12.7f / 1000.0f) +
                  std::sin(t * 2.0f * kPi * 7.1f / 1000.0f) +
                  std::sin(t * 2.0f * kPi * 4.7f / 1000.0f);
        F0 = F0 + (float)truncInt(F0 * fl * 0.0002f * w);
        if (F0 <= 0.0f) F0 = 1.0f;
    }
    // At most 0.4 x rate: a period is at least two and a half samples.
    float maxF0 = h->cp.sampleRate * 4.0f;
    if (F0 > maxF0) F0 = maxF0;
    h->F0 = F0;
    h->T0 = 10000.0f / F0;
    h->T0samples = h->cp.sampleRate * 0.001f * h->T0;
    float a = 0.0f, c = 0.0f;
    if (h->OQ > 0.0f) {
        int d = dbSum(h->AV, h->gVoicing, h->gOverall);
        if (d > 0) {
            float b0 = 1.5f / (h->T0samples * h->OQ);
            a = klattLin(d) * 18.468752f * b0;
            c = b0 / a;
        }
    }
    h->normA = a;
    h->normC = c;
    if (!h->diploActive && di > 0.0f) {
        h->diploActive = 1;
        h->diploPhase = 0;
    } else if (h->diploActive && di == 0.0f) {
        h->diploActive = 0;
    }
    if (h->diploActive) {
        h->diploFactor = 1.0f - di * 0.01f;
        h->diplophonia = di;
        h->diploDelay = truncInt(di * h->T0samples * (1.0f - h->OQ) * 0.01f);
        if (h->diploFactor > 0.0f) {
            h->altA = a * h->diploFactor;
            h->altC = c / h->diploFactor;
        } else {
            h->altA = 0.0f;
            h->altC = 0.0f;
        }
    }
    h->srcA = a;
    h->srcC = c;

    int TL = truncInt(tl);
    if (TL > 35) TL = 35;
    if (TL < 0) TL = 0;
    h->TL = TL;
    filter_parms &f = h->filters[FL_TILT];
    if (TL == 0 || h->cascadeRing <= 1e-4f) {
        f.activeTime = 0.0f;
    } else {
        f.activeTime = h->cascadeRing;
        f.transCount = 0;
        float bw = tl_table[TL];
        h->frameBW[FL_TILT] = bw;
        h->frameF[FL_TILT] = 0.375f * bw;
        if (h->rateMode == 1) {
            f.g = tilt11[TL][0];
            f.k1 = tilt11[TL][1];
            f.k2 = tilt11[TL][2];
        } else if (h->rateMode == 0) {
            f.g = tilt8[TL][0];
            f.k1 = tilt8[TL][1];
            f.k2 = tilt8[TL][2];
        } else {
            float r = std::exp(-h->piOverRate * bw);
            f.k1 = 2.0f * r * std::cos(h->twoPiOverRate * 0.375f * bw);
            f.k2 = -r * r;
            f.g = 1.0f - f.k1 - f.k2;
        }
    }
    h->tiltConfigured = 1;
    h->periodSetupDone = 1;
}

// Voicing source for one block of m samples into the work buffer.
void voicing(KlattHandle *h, int m, float f0, float fl, float di, float tl) {
    int pos = 0;
    h->lastRun = 0;
    h->runs[0] = 0;
    writeZeros(h, pos, imin(h->pendDelay, m));
    h->pendDelay -= h->runs[0];
    nextRun(h);
    int k = imin(h->pendOpen, m - pos);
    writeOpen(h, pos, k);
    h->pendOpen -= k;
    nextRun(h);
    k = imin(h->pendClosed, m - pos);
    writeZeros(h, pos, k);
    h->pendClosed -= k;
    pole_filter(&h->filters[FL_TILT], h->work, pos);
    int tiltStart = pos;

    if (pos < m && (f0 <= 0.0f || h->AV == 0)) {
        if (h->AH != 0) nextRun(h);
        writeZeros(h, pos, m - pos);
        h->carry = 0.0f;
    } else if (pos < m) {
        if (!h->periodSetupDone) setupPeriod(h, f0, fl, di, tl);
        const float spm = h->samplesPerMs;
        while (pos < m) {
            int period = truncInt((h->T0 - h->carry) * spm + 0.9999f);
            if (period < 1) period = 1;
            int open = truncInt((h->OQ * h->T0 - h->carry) * spm + 0.4999f);
            if (open < 0) open = 0;
            if (open > period) open = period;
            int closed = period - open;
            int delay = 0;
            float a = h->normA, c = h->normC;
            if (h->diploActive) {
                if (h->diploPhase == 1) {
                    a = h->altA;
                    c = h->altC;
                    delay = h->diploDelay;
                    if (delay > closed) delay = closed;
                    if (delay < 0) delay = 0;
                    closed -= delay;
                }
                h->diploPhase ^= 1;
            }
            h->periodLen = period;
            h->openLen = open;
            h->closedLen = closed;
            h->srcA = a;
            h->srcC = c;
            h->srcX = h->carry * spm * a;
            k = imin(delay, m - pos);
            writeZeros(h, pos, k);
            h->pendDelay = delay - k;
            nextRun(h);
            k = imin(open, m - pos);
            writeOpen(h, pos, k);
            h->openPart = k;
            h->pendOpen = open - k;
            nextRun(h);
            k = imin(closed, m - pos);
            writeZeros(h, pos, k);
            h->closedPart = k;
            h->pendClosed = closed - k;
            h->carry = h->carry + period * h->msPerSample - h->T0;
        }
    }
    nextRun(h);
    nextRun(h);
    pole_filter(&h->filters[FL_TILT], h->work + tiltStart, m - tiltStart);
}

int32_t noise(KlattHandle *h, int32_t seed, int m) {
    seed = klatt_rand(h->noiseBuf, m, seed);
    if (h->AV != 0) {
        int pos = 0;
        for (int r = 0; r <= h->lastRun && pos < m; ++r) {
            int len = h->runs[r];
            if (len > m - pos) len = m - pos;
            if ((r & 1) == 0)
                for (int i = pos; i < pos + len; ++i)
                    h->noiseBuf[i] = (int16_t)(h->noiseBuf[i] >> 1);
            pos += len;
        }
    }
    return seed;
}

}  // namespace

float klattLin(int d) {
    if (d <= 0) return 0.0f;
    if (d > 400) d = 400;
    const LinTables &t = linTables();
    return t.p10[d / 20] * t.l10[d % 20];
}

int verifyKlattHandle(const KlattHandle *h) {
    return h && h->identity && std::strcmp(h->identity, klattIdentity) == 0;
}

KlattHandle *klatt_new(void *owner) {
    void *mem = std::calloc(1, sizeof(KlattHandle));
    if (!mem) return nullptr;
    KlattHandle *h = static_cast<KlattHandle *>(mem);
    h->identity = klattIdentity;
    h->owner = owner;
    h->openState = 0;
    h->outputOption = 1;
    h->volume = 1.0f;
    h->limitGain = 1.0f;
    h->work = h->workBuf + 2;
    h->par = h->parBuf;
    (void)linTables();
    return h;
}

int klatt_delete(KlattHandle *h) {
    if (!verifyKlattHandle(h)) return 0;
    h->identity = nullptr;
    std::free(h);
    return 1;
}

int KlattSetConstParms(KlattHandle *h, const KlattConstParms &cp) {
    if (!verifyKlattHandle(h)) return 0;
    if (h->openState) KlattClose(h);
    h->cp = cp;
    float rate = cp.sampleRate;
    h->msPerSample = 1000.0f / rate;
    h->piOverRate = (1000.0f / rate) * kPi * 0.001f;
    h->twoPiOverRate = 2.0f * h->piOverRate;
    h->samplesPerMs = rate * 0.001f;
    h->aspSeed = h->fricSeed = (int32_t)(int16_t)(cp.noiseSeed & 0xFFFF);
    int n = cp.cascadeFormants;
    // The bank has eight cascade and eight parallel sections.
    if (n > 8) n = 8;
    if (n < 0) n = 0;
    h->nCascade = n;
    h->gVoicing = truncInt(cp.voicingGain);
    h->gOverall = truncInt(cp.overallGain);
    h->gAspiration = truncInt(cp.aspirationGain);
    h->gFrication = truncInt(cp.fricationGain);
    h->carry = 0.0f;
    h->rateMode = rate == 11025.0f ? 1 : rate == 8000.0f ? 0 : 2;
    // The limiter's steps of gain a sample at this rate.
    float perMs = h->samplesPerMs > 0.0f && std::isfinite(h->samplesPerMs) ? h->samplesPerMs : 0.0f;
    h->limitAttack = perMs > 0.0f ? 1.0f / (perMs * kLimitAttackMs) : 1.0f;
    h->limitRelease = perMs > 0.0f ? 1.0f / (perMs * kLimitReleaseMs) : 1.0f;
    h->constantsSet = 1;
    return 1;
}

int KlattSetConstParms(KlattHandle *h, float timeScale, float rate, int32_t w2,
                       int32_t cascadeFormants, int32_t seed, int32_t w5, int32_t w6,
                       int32_t sourceOnly, float voicingGain, float aspirationGain,
                       float fricationGain, float overallGain, int32_t w12, int32_t w13,
                       KlattErrorCallback errorCallback, int32_t outputMode,
                       KlattOutputCallback outputCallback) {
    KlattConstParms cp;
    cp.timeScale = timeScale;
    cp.sampleRate = rate;
    cp.unused2 = w2;
    cp.cascadeFormants = cascadeFormants;
    cp.noiseSeed = seed;
    cp.unused5 = w5;
    cp.unused6 = w6;
    cp.sourceOnly = sourceOnly;
    cp.voicingGain = voicingGain;
    cp.aspirationGain = aspirationGain;
    cp.fricationGain = fricationGain;
    cp.overallGain = overallGain;
    cp.unused12 = w12;
    cp.unused13 = w13;
    cp.errorCallback = errorCallback;
    cp.outputMode = outputMode;
    cp.outputCallback = outputCallback;
    return KlattSetConstParms(h, cp);
}

int KlattOpen(KlattHandle *h) {
    if (!verifyKlattHandle(h)) return 0;
    if (!h->constantsSet) {
        if (h->cp.errorCallback)
            h->cp.errorCallback(h->owner,
                                " KlattOpen error",
                                "Call KlattSetConstParms at least once before KlattOpen!");
        return 0;
    }
    if (h->openState) {
        if (h->cp.errorCallback)
            h->cp.errorCallback(h->owner, " KlattOpen error", "Synthesizer is already open!");
        return 0;
    }
    // A rate that yields no samples per ms, or not a number, cannot run.
    if (!(h->samplesPerMs > 0.0f) || !std::isfinite(h->samplesPerMs)) return 0;
    h->work = h->workBuf + 2;
    h->par = h->parBuf;
    h->openState = 2;
    h->blockDur = 0.0f;
    for (filter_parms &f : h->filters) {
        f.h1 = f.h2 = 0.0f;
        f.lastF = 0.0f;
        f.activeTime = 0.0f;
        f.transCount = 0;
    }
    h->frameCounter = 0;
    h->cascadeRing = h->parallelRing = 0.0f;
    h->pendDelay = h->pendOpen = h->pendClosed = 0;
    h->totalSamples = 0;
    h->flutterClock = 0.0f;
    h->peak = 0;
    h->diploActive = 0;
    h->diploPhase = 0;
    h->outputOption = 1;
    h->limitGain = 1.0f;
    h->limitLast = 0.0f;
    h->limitLastIn = 0;
    h->limitLastOut = 0;
    return 1;
}

int KlattClose(KlattHandle *h) {
    if (!verifyKlattHandle(h)) return 0;
    h->openState = 0;
    return 1;
}

int KlattSetOutputSamplesOption(KlattHandle *h, int option) {
    if (verifyKlattHandle(h)) h->outputOption = option;
    return option;
}

uint32_t KlattLength(const KlattHandle *h) {
    return verifyKlattHandle(h) ? h->totalSamples : 0;
}
int32_t KlattMax(const KlattHandle *h) {
    return verifyKlattHandle(h) ? h->peak : 0;
}

void klattSetVolumeMultiplier(KlattHandle *h, float multiplier) {
    if (verifyKlattHandle(h)) h->volume = multiplier;
}

int errorKlattIgnore(void *, const char *, const char *) {
    return 0;
}

namespace {

// The host keeps only the low 16 bits: clip rather than wrap.
inline int32_t clip16(int32_t v) {
    return v > 32767 ? 32767 : (v < -32768 ? -32768 : v);
}

#if defined(__SSE2__)
// Four lanes of clip16 (SSE2 has no 32-bit minimum or maximum).
inline __m128i clip16x4(__m128i v) {
    const __m128i hi = _mm_set1_epi32(32767), lo = _mm_set1_epi32(-32768);
    __m128i over = _mm_cmpgt_epi32(v, hi), under = _mm_cmplt_epi32(v, lo);
    v = _mm_or_si128(_mm_and_si128(over, hi), _mm_andnot_si128(over, v));
    return _mm_or_si128(_mm_and_si128(under, lo), _mm_andnot_si128(under, v));
}

// All four lanes inside the range where truncInt is a plain truncation
// (false for NaN).
inline bool plainTrunc(__m128 x) {
    const __m128 lo = _mm_set1_ps(-2147483648.0f), hi = _mm_set1_ps(2147483648.0f);
    return _mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(x, lo), _mm_cmplt_ps(x, hi))) == 0xF;
}
#endif

#if defined(VUK_AVX2_PATHS)
// All eight lanes inside the range where truncInt is a plain truncation
// (false for NaN).
__attribute__((target("avx2"), always_inline)) inline bool plainTrunc8(__m256 x) {
    const __m256 lo = _mm256_set1_ps(-2147483648.0f), hi = _mm256_set1_ps(2147483648.0f);
    return _mm256_movemask_ps(_mm256_and_ps(_mm256_cmp_ps(x, lo, _CMP_GT_OQ),
                                            _mm256_cmp_ps(x, hi, _CMP_LT_OQ))) == 0xFF;
}

// take_samples eight at a time, as far as every lane truncates plainly;
// returns how far it went.
__attribute__((target("avx2"))) int takeSamplesWide(const float *w, int32_t *out, int m,
                                                    int32_t &peak) {
    __m256i top = _mm256_set1_epi32(peak);
    int i = 0;
    for (; i + 8 <= m; i += 8) {
        __m256 x = _mm256_loadu_ps(w + i);
        if (!plainTrunc8(x)) break;
        __m256i v = _mm256_cvttps_epi32(x);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), v);
        top = _mm256_max_epi32(top, _mm256_abs_epi32(v));
    }
    alignas(32) int32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), top);
    for (int32_t a : lanes)
        if (a > peak) peak = a;
    return i;
}

// scale_samples eight at a time, as far as every product truncates
// plainly; returns how far it went.
__attribute__((target("avx2"))) int scaleSamplesWide(int32_t *s, int count, float volume) {
    const __m256 k = _mm256_set1_ps(volume);
    const __m256i hi = _mm256_set1_epi32(32767), lo = _mm256_set1_epi32(-32768);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i));
        if (volume != 1.0f) {
            __m256 x = _mm256_mul_ps(k, _mm256_cvtepi32_ps(v));
            if (!plainTrunc8(x)) break;
            v = _mm256_cvttps_epi32(x);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(s + i),
                            _mm256_min_epi32(_mm256_max_epi32(v, lo), hi));
    }
    return i;
}
#endif

}  // namespace

// Eight or four at a time where every lane truncates plainly, the rest as
// truncInt: the same values either way.
void take_samples(const float *w, int32_t *out, int m, int32_t &peak, bool wide) {
    int i = 0;
#if defined(VUK_AVX2_PATHS)
    if (wide && vukHaveAvx2()) i = takeSamplesWide(w, out, m, peak);
#endif
    (void)wide;
#if defined(__SSE2__)
    __m128i top = _mm_set1_epi32(peak);
    for (; i + 4 <= m; i += 4) {
        __m128 x = _mm_loadu_ps(w + i);
        if (!plainTrunc(x)) break;
        __m128i v = _mm_cvttps_epi32(x);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), v);
        __m128i sign = _mm_srai_epi32(v, 31);
        __m128i a = _mm_sub_epi32(_mm_xor_si128(v, sign), sign);
        __m128i more = _mm_cmpgt_epi32(a, top);
        top = _mm_or_si128(_mm_and_si128(more, a), _mm_andnot_si128(more, top));
    }
    int32_t lanes[4];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(lanes), top);
    for (int32_t a : lanes)
        if (a > peak) peak = a;
#endif
    for (; i < m; ++i) {
        int32_t v = truncInt(w[i]);
        out[i] = v;
        int32_t a = v < 0 ? -v : v;
        if (a > peak) peak = a;
    }
}

void scale_samples(int32_t *s, int count, float volume, bool wide) {
    int i = 0;
#if defined(VUK_AVX2_PATHS)
    if (wide && vukHaveAvx2()) i = scaleSamplesWide(s, count, volume);
#endif
    (void)wide;
#if defined(__SSE2__)
    const __m128 k = _mm_set1_ps(volume);
    for (; i + 4 <= count; i += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        if (volume != 1.0f) {
            __m128 x = _mm_mul_ps(k, _mm_cvtepi32_ps(v));
            if (!plainTrunc(x)) break;
            v = _mm_cvttps_epi32(x);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(s + i), clip16x4(v));
    }
#endif
    for (; i < count; ++i) s[i] = clip16(volume != 1.0f ? truncInt(volume * (float)s[i]) : s[i]);
}

namespace {

// The gain a product needs to stay within the ceiling and to swing from
// the previous product by no more than kLimitSwing.
inline float neededGain(float x, float previous) {
    float a = std::fabs(x), d = std::fabs(x - previous);
    float n = a > kLimitCeiling ? kLimitCeiling / a : 1.0f;
    if (d > kLimitSwing && kLimitSwing / d < n) n = kLimitSwing / d;
    return n;
}

// The block's products and the gain each needs; returns the smallest.
float limitProducts(const int32_t *s, int count, float volume, float previous, float *v,
                    float *need) {
    float lo = 1.0f;
    for (int i = 0; i < count; ++i) {
        float x = volume * (float)s[i];
        if (!std::isfinite(x)) x = std::isnan(x) ? 0.0f : std::copysign(FLT_MAX, x);
        float n = neededGain(x, previous);
        v[i] = x;
        need[i] = n;
        if (n < lo) lo = n;
        previous = x;
    }
    return lo;
}

#if defined(VUK_AVX2_PATHS)
// The peak and largest swing of s[from..] eight at a time, as far as whole
// vectors go: the magnitude of an int32 and the difference of two fit in
// 32 bits unsigned, and the difference is the larger less the smaller
// modulo 2^32. Returns how far it went.
__attribute__((target("avx2"))) int peakAndSwingWide(const int32_t *s, int from, int count,
                                                     int64_t &peak, int64_t &swing) {
    __m256i top = _mm256_setzero_si256(), most = _mm256_setzero_si256();
    int i = from;
    for (; i + 8 <= count; i += 8) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i));
        __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i - 1));
        top = _mm256_max_epu32(top, _mm256_abs_epi32(x));
        most = _mm256_max_epu32(most,
                                _mm256_sub_epi32(_mm256_max_epi32(x, p), _mm256_min_epi32(x, p)));
    }
    alignas(32) uint32_t a[8], d[8];
    _mm256_store_si256(reinterpret_cast<__m256i *>(a), top);
    _mm256_store_si256(reinterpret_cast<__m256i *>(d), most);
    for (int j = 0; j < 8; ++j) {
        peak = (int64_t)a[j] > peak ? (int64_t)a[j] : peak;
        swing = (int64_t)d[j] > swing ? (int64_t)d[j] : swing;
    }
    return i;
}
#endif

// Whether the block, at gain 1, needs no reduction: its peak and largest
// swing (from the previous block's last sample on) in whole numbers, then
// scaled once.
bool withinLimits(const int32_t *s, int count, float volume, int32_t previous, bool wide) {
    int64_t peak = 0, swing = 0, last = previous;
    int i = 0;
#if defined(VUK_AVX2_PATHS)
    // The first sample's swing is from the previous block's last.
    if (wide && count > 8 && vukHaveAvx2()) {
        int64_t x = s[0];
        peak = x < 0 ? -x : x;
        swing = x > last ? x - last : last - x;
        i = peakAndSwingWide(s, 1, count, peak, swing);
        last = s[i - 1];
    }
#endif
    (void)wide;
    for (; i < count; ++i) {
        int64_t x = s[i], a = x < 0 ? -x : x, d = x > last ? x - last : last - x;
        peak = a > peak ? a : peak;
        swing = d > swing ? d : swing;
        last = x;
    }
    const float k = std::fabs(volume);
    return k * (float)peak <= kLimitCeiling && k * (float)swing <= kLimitSwing;
}

}  // namespace

void limit_samples(KlattHandle *h, int32_t *s, int count, bool wide) {
    const float volume = h->volume;
#if defined(ULX_KLATT_NO_LIMITER)
    // A build to hear and measure what the limiter changes (engine/frame's
    // README): the products only, clipped to 16 bits.
    scale_samples(s, count, volume, wide);
    return;
#endif
    if (h->limitGain >= 1.0f && withinLimits(s, count, volume, h->limitLastIn, wide)) {
        if (count > 0) {
            float x = volume * (float)s[count - 1];
            h->limitLast = std::isnan(x) ? 0.0f : x;
            h->limitLastIn = s[count - 1];
        }
        scale_samples(s, count, volume, wide);
        if (count > 0) h->limitLastOut = s[count - 1];
        return;
    }
    for (int done = 0; done < count; done += KLATT_BLOCK) {
        const int m = count - done < KLATT_BLOCK ? count - done : KLATT_BLOCK;
        int32_t *out = s + done;
        float v[KLATT_BLOCK], need[KLATT_BLOCK], ahead[KLATT_BLOCK];
        limitProducts(out, m, volume, h->limitLast, v, need);
        h->limitLast = v[m - 1];
        h->limitLastIn = out[m - 1];
        // The gain each sample may have for the peaks after it in the block:
        // it comes down to what a peak needs no faster than the attack.
        float b = 1.0f;
        for (int i = m - 1; i >= 0; --i) {
            b = b + h->limitAttack < need[i] ? b + h->limitAttack : need[i];
            ahead[i] = b;
        }
        float before = (float)h->limitLastOut;
        // Each sample at its gain, or less where its swing from the sample
        // written before it would pass kLimitSwing (where the gain itself
        // just stepped down).
        // The quotient only where it can be below the gain: the product of
        // two floats is exact in double, and gain a <= t means t / a, rounded,
        // is at least the gain (not a number or infinite divides as ever).
        auto emit = [&](int k, float gain) {
            // Most samples swing far less than the cap: one product and a
            // comparison with room to spare for its rounding.
            const float y = v[k] * gain;
            if (std::fabs(y - before) < kLimitSwing - 4.0f) {
                out[k] = truncInt(y);
                before = (float)out[k];
                return;
            }
            float a = std::fabs(v[k]);
            if (a > 0.0f) {
                float t = kLimitSwing + (v[k] > 0.0f ? before : -before);
                if (!((double)gain * (double)a <= (double)t)) {
                    float cap = t / a;
                    if (gain > cap) gain = cap;
                }
            }
            out[k] = truncInt(v[k] * gain);
            before = (float)out[k];
        };
        // After a peak the gain climbs back at the release's pace; the
        // lower of that and the gain for what lies ahead is the sample's.
        float g = h->limitGain;
        for (int i = 0; i < m; ++i) {
            g = g + h->limitRelease < 1.0f ? g + h->limitRelease : 1.0f;
            if (need[i] < g) g = need[i];
            emit(i, ahead[i] < g ? ahead[i] : g);
        }
        h->limitLastOut = out[m - 1];
        // Within a hundredth of a dB of unity the next block within the
        // limits takes the plain path.
        h->limitGain = g > 0.999f ? 1.0f : g;
    }
}

void output_speech(KlattHandle *h, int count) {
    if (!h->outputOption) return;
    int32_t *s = h->outBuf;
    limit_samples(h, s, count);
    if (h->cp.outputMode == 2 && h->cp.outputCallback) {
        KlattSamplesStruct ks{count, s};
        h->cp.outputCallback(h->owner, &ks);
    }
}

void clr_vector(float *v, int count) {
    for (int i = 0; i < count; ++i) v[i] = 0.0f;
}
namespace {

#if defined(__SSE2__)
// Four 16-bit samples as floats (each conversion exact).
inline __m128 load4i16(const int16_t *src) {
    __m128i s16 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(src));
    return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(s16, s16), 16));
}
#endif

#if defined(VUK_AVX2_PATHS)
// mul1_vector eight at a time: the same product and sum in each lane,
// nothing fused; returns how far it went.
__attribute__((target("avx2"))) int mul1Wide(const int16_t *src, float k, float *dst, int count) {
    const __m256 kk = _mm256_set1_ps(k);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i s16 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        __m256 x = _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(s16));
        __m256 d = _mm256_loadu_ps(dst + i);
        _mm256_storeu_ps(dst + i, _mm256_add_ps(d, _mm256_mul_ps(kk, x)));
    }
    return i;
}
#endif

}  // namespace

// dst += k * src, sample by sample; eight or four at a time where the host
// has the vectors (the same product and sum in each lane).
void mul1_vector(const int16_t *src, float k, float *dst, int count, bool wide) {
    int i = 0;
#if defined(VUK_AVX2_PATHS)
    if (wide && vukHaveAvx2()) i = mul1Wide(src, k, dst, count);
#endif
    (void)wide;
#if defined(__SSE2__)
    const __m128 kk = _mm_set1_ps(k);
    for (; i + 4 <= count; i += 4) {
        __m128 d = _mm_loadu_ps(dst + i);
        _mm_storeu_ps(dst + i, _mm_add_ps(d, _mm_mul_ps(kk, load4i16(src + i))));
    }
#endif
    for (; i < count; ++i) dst[i] += k * (float)src[i];
}

void widen_vector(const int16_t *src, float *dst, int count) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, load4i16(src + i));
#endif
    for (; i < count; ++i) dst[i] = (float)src[i];
}

namespace {

#if defined(__SSE2__)
inline void store3(float *dst, __m128 v) {
    _mm_storel_pi(reinterpret_cast<__m64 *>(dst), v);
    _mm_store_ss(dst + 2, _mm_movehl_ps(v, v));
}
#endif

// The three steps in lanes where SSE2 is there: each lane the same
// difference, product, quarter (exact either way) and sums. Inline: the
// frame's set-up calls it for each changed section.
__attribute__((always_inline)) inline void transitionSets(filter_parms *f, bool wide) {
#if defined(__SSE2__)
    if (wide) {
        const __m128 s = _mm_setr_ps(1.0f, 2.0f, 3.0f, 0.0f), quarter = _mm_set1_ps(0.25f);
        __m128 k1 = _mm_add_ps(_mm_set1_ps(f->prevK1),
                               _mm_mul_ps(_mm_mul_ps(s, _mm_set1_ps(f->k1 - f->prevK1)), quarter));
        __m128 k2 = _mm_add_ps(_mm_set1_ps(f->prevK2),
                               _mm_mul_ps(_mm_mul_ps(s, _mm_set1_ps(f->k2 - f->prevK2)), quarter));
        store3(f->tk1, k1);
        store3(f->tk2, k2);
        store3(f->tg, _mm_sub_ps(_mm_sub_ps(_mm_set1_ps(1.0f), k1), k2));
        return;
    }
#endif
    (void)wide;
    for (int s = 1; s <= 3; ++s) {
        float k1 = f->prevK1 + s * (f->k1 - f->prevK1) / 4.0f;
        float k2 = f->prevK2 + s * (f->k2 - f->prevK2) / 4.0f;
        f->tk1[s - 1] = k1;
        f->tk2[s - 1] = k2;
        f->tg[s - 1] = 1.0f - k1 - k2;
    }
}

}  // namespace

void transition_sets(filter_parms *f, bool wide) {
    transitionSets(f, wide);
}

void mulf_vector(const float *src, float k, float *dst, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128 kk = _mm_set1_ps(k);
    for (; i + 4 <= count; i += 4) {
        __m128 d = _mm_loadu_ps(dst + i);
        _mm_storeu_ps(dst + i, _mm_add_ps(d, _mm_mul_ps(kk, _mm_loadu_ps(src + i))));
    }
#endif
    for (; i < count; ++i) dst[i] += k * src[i];
}

namespace {

// The steady samples of a second-order section from n on, y = a x + b h1 +
// c h2: a resonator's history is its outputs, an antiresonator's its inputs.
template <bool Poles>
__attribute__((always_inline)) inline void sectionRun(float a, float b, float c, float *buf, int n,
                                                      int count, float &h1, float &h2) {
    float s1 = h1, s2 = h2;
    // Two samples a turn: the history moves on without copies between
    // registers.
    for (; n + 2 <= count; n += 2) {
        float x0 = buf[n], x1 = buf[n + 1];
        float y0 = a * x0 + b * s1 + c * s2;
        float t1 = Poles ? y0 : x0;
        float y1 = a * x1 + b * t1 + c * s1;
        buf[n] = y0;
        buf[n + 1] = y1;
        s2 = t1;
        s1 = Poles ? y1 : x1;
    }
    for (; n < count; ++n) {
        float x = buf[n];
        float y = a * x + b * s1 + c * s2;
        s2 = s1;
        s1 = Poles ? y : x;
        buf[n] = y;
    }
    h1 = s1;
    h2 = s2;
}

#if defined(VUK_AVX2_PATHS)
// The same loop in three-operand instructions, which spare the copies
// between registers two-operand ones need for each sample; the same
// products and sums, nothing fused.
template <bool Poles>
__attribute__((target("avx2"))) void sectionRunVex(float a, float b, float c, float *buf, int n,
                                                   int count, float &h1, float &h2) {
    sectionRun<Poles>(a, b, c, buf, n, count, h1, h2);
}
#endif

template <bool Poles>
void sectionSteady(float a, float b, float c, float *buf, int n, int count, float &h1, float &h2,
                   bool wide) {
#if defined(VUK_AVX2_PATHS)
    if (wide && vukHaveAvx2()) return sectionRunVex<Poles>(a, b, c, buf, n, count, h1, h2);
#endif
    (void)wide;
    sectionRun<Poles>(a, b, c, buf, n, count, h1, h2);
}

}  // namespace

void pole_filter(filter_parms *f, float *buf, int count, bool wide) {
    if (!active(*f) || count <= 0) return;
    float y1 = f->h1, y2 = f->h2;
    int n = 0;
    while (f->transCount > 0 && n < count) {
        int s = 3 - f->transCount;
        float y = f->tg[s] * buf[n] + f->tk1[s] * y1 + f->tk2[s] * y2;
        y2 = y1;
        y1 = y;
        buf[n++] = y;
        f->transCount--;
    }
    sectionSteady<true>(f->g, f->k1, f->k2, buf, n, count, y1, y2, wide);
    f->h1 = y1;
    f->h2 = y2;
    sanitizeHistory(f);
}

void zero_filter(filter_parms *f, const zero_ABCs *z, float *buf, int count, bool wide) {
    if (!active(*f) || count <= 0) return;
    float x1 = f->h1, x2 = f->h2;
    int n = 0;
    while (f->transCount > 0 && n < count) {
        int s = 3 - f->transCount;
        float x = buf[n];
        buf[n++] = f->tg[s] * x + f->tk1[s] * x1 + f->tk2[s] * x2;
        x2 = x1;
        x1 = x;
        f->transCount--;
    }
    sectionSteady<false>(z->z0, z->z1, z->z2, buf, n, count, x1, x2, wide);
    f->h1 = x1;
    f->h2 = x2;
    sanitizeHistory(f);
}

namespace {

constexpr int kMaxResonators = FL_PAR - FL_CASC;

// Resonators 0 to K-1 in series over the samples from n on, one sample
// through every resonator before the next: each does pole_filter's
// arithmetic in the same order, so the samples are the same, while their
// chains of dependence overlap in the processor instead of following one
// another over the whole block.
template <int K>
void resonatorsSteady(filter_parms *const *fs, float *buf, int n, int count, float *h1, float *h2) {
    float g[K], k1[K], k2[K], y1[K], y2[K];
    for (int j = 0; j < K; ++j) {
        g[j] = fs[j]->g;
        k1[j] = fs[j]->k1;
        k2[j] = fs[j]->k2;
        y1[j] = h1[j];
        y2[j] = h2[j];
    }
    for (; n < count; ++n) {
        float x = buf[n];
        // Unrolled, the resonators' state stays in registers.
#pragma GCC unroll 8
        for (int j = 0; j < K; ++j) {
            float y = g[j] * x + k1[j] * y1[j] + k2[j] * y2[j];
            y2[j] = y1[j];
            y1[j] = y;
            x = y;
        }
        buf[n] = x;
    }
    for (int j = 0; j < K; ++j) {
        h1[j] = y1[j];
        h2[j] = y2[j];
    }
}

#if defined(VUK_AVX2_PATHS)
// The steady part skewed over the eight lanes of one vector: in a step,
// lane j works resonator j on the sample 2j places behind lane 0's, its
// input what lane j - 1 gave two steps before, so that one step moves every
// resonator on by a sample and the move between lanes stays off the chain
// from one step to the next. Each lane does pole_filter's arithmetic in the
// same order (products and sums, nothing fused), so the samples are the
// same. The first and last 2(k - 1) steps fill and drain the skew: there a
// lane works only while its sample is one of the block's, and z1, z2 keep
// what every lane gave the last two steps.
struct SkewedLanes {
    __m256 g, k1, k2, y1, y2, z1, z2;

    // Lane 0's input is the sample, lane j's lane j - 1's of `before`; then
    // pole_filter's sum.
    __attribute__((target("avx2"), always_inline)) inline __m256 next(float sample,
                                                                      __m256 before) const {
        return nextBy(sample, before, g, k1, k2);
    }
    // The same with the coefficients given.
    __attribute__((target("avx2"), always_inline)) inline __m256 nextBy(float sample, __m256 before,
                                                                        __m256 a, __m256 b,
                                                                        __m256 c) const {
        const __m256i below = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
        __m256 x =
            _mm256_blend_ps(_mm256_permutevar8x32_ps(before, below), _mm256_set1_ps(sample), 1);
        return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(a, x), _mm256_mul_ps(b, y1)),
                             _mm256_mul_ps(c, y2));
    }
    // Every lane works: what each gave two steps before is its y2.
    __attribute__((target("avx2"), always_inline)) inline void step(float sample) {
        __m256 y = next(sample, y2);
        y2 = y1;
        y1 = y;
    }
    // The sample of lane `which`.
    __attribute__((target("avx2"), always_inline)) inline float last(__m256i which) const {
        return _mm256_cvtss_f32(_mm256_permutevar8x32_ps(y1, which));
    }
    // A step of the lanes `on` only.
    __attribute__((target("avx2"), always_inline)) inline void stepWhere(float sample, __m256 on) {
        settle(next(sample, z2), on);
    }
    __attribute__((target("avx2"), always_inline)) inline void settle(__m256 y, __m256 on) {
        z2 = z1;
        z1 = y;
        y2 = _mm256_blendv_ps(y2, y1, on);
        y1 = _mm256_blendv_ps(y1, y, on);
    }
};

// A resonator still in its transition takes its transition sets for its
// first samples of the block, as pole_filter does: lane j's sample t < tc_j
// (at step 2j + t) with set 3 - tc_j + t, so the transitions cost some
// steps of the fill instead of a pass through every resonator in turn.
__attribute__((target("avx2"))) void resonatorsSkewed(filter_parms *const *fs, int k, float *buf,
                                                      int count, float *h1, float *h2) {
    alignas(32) float lanes[5][8] = {};
    alignas(32) float sets[9][8] = {};
    alignas(32) int32_t base[8] = {};
    const int m = count > 0 ? count : 0;
    int ends = 0;
    for (int j = 0; j < k; ++j) {
        filter_parms *f = fs[j];
        lanes[0][j] = f->g;
        lanes[1][j] = f->k1;
        lanes[2][j] = f->k2;
        lanes[3][j] = h1[j];
        lanes[4][j] = h2[j];
        const int tc = f->transCount > 0 ? f->transCount : 0;
        // The set of step s is s + base (outside 0..2 the steady one).
        base[j] = tc > 0 ? 3 - tc - 2 * j : -100;
        for (int q = 0; q < 3; ++q) {
            sets[3 * q][j] = f->tg[q];
            sets[3 * q + 1][j] = f->tk1[q];
            sets[3 * q + 2][j] = f->tk2[q];
        }
        if (tc > 0) {
            if (2 * j + tc > ends) ends = 2 * j + tc;
            f->transCount = tc > m ? tc - m : 0;
        }
    }
    SkewedLanes r{_mm256_load_ps(lanes[0]),
                  _mm256_load_ps(lanes[1]),
                  _mm256_load_ps(lanes[2]),
                  _mm256_load_ps(lanes[3]),
                  _mm256_load_ps(lanes[4]),
                  _mm256_setzero_ps(),
                  _mm256_setzero_ps()};
    const __m256i twice = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14),
                  last = _mm256_set1_epi32(k - 1),
                  setOf = _mm256_load_si256(reinterpret_cast<const __m256i *>(base));
    const int skew = 2 * (k - 1);
    const int steps = m > 0 ? m + skew : 0;
    float *x = buf;
    // Fill and drain: lane j works sample s - 2j where that is one of the
    // block's; the last lane's sample is done from step 2(k - 1) on.
    auto on = [&](int s) __attribute__((target("avx2"), always_inline)) {
        return _mm256_castsi256_ps(
            _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(s + 1), twice),
                             _mm256_cmpgt_epi32(twice, _mm256_set1_epi32(s - m))));
    };
    auto edge = [&](int s) __attribute__((target("avx2"), always_inline)) {
        r.stepWhere(s < m ? x[s] : 0.0f, on(s));
        if (s >= skew) x[s - skew] = r.last(last);
    };
    // The same while some lane is in its transition.
    auto edgeSets = [&](int s) __attribute__((target("avx2"), always_inline)) {
        __m256 g = r.g, k1 = r.k1, k2 = r.k2;
        const __m256i q = _mm256_add_epi32(_mm256_set1_epi32(s), setOf);
        for (int i = 0; i < 3; ++i) {
            __m256 at = _mm256_castsi256_ps(_mm256_cmpeq_epi32(q, _mm256_set1_epi32(i)));
            g = _mm256_blendv_ps(g, _mm256_load_ps(sets[3 * i]), at);
            k1 = _mm256_blendv_ps(k1, _mm256_load_ps(sets[3 * i + 1]), at);
            k2 = _mm256_blendv_ps(k2, _mm256_load_ps(sets[3 * i + 2]), at);
        }
        r.settle(r.nextBy(s < m ? x[s] : 0.0f, r.z2, g, k1, k2), on(s));
        if (s >= skew) x[s - skew] = r.last(last);
    };
    int s = 0;
    for (; s < ends && s < steps; ++s) edgeSets(s);
    for (; s < skew && s < steps; ++s) edge(s);
    if (s < m) {
        for (; s < m; ++s) {
            r.step(x[s]);
            x[s - skew] = r.last(last);
        }
        // Every lane worked the last two steps.
        r.z1 = r.y1;
        r.z2 = r.y2;
    }
    for (; s < steps; ++s) edge(s);
    _mm256_store_ps(lanes[3], r.y1);
    _mm256_store_ps(lanes[4], r.y2);
    for (int j = 0; j < k; ++j) {
        h1[j] = lanes[3][j];
        h2[j] = lanes[4][j];
    }
}
#endif

void keepHistory(filter_parms *const *fs, int k, const float *h1, const float *h2) {
    for (int j = 0; j < k; ++j) {
        fs[j]->h1 = h1[j];
        fs[j]->h2 = h2[j];
        sanitizeHistory(fs[j]);
    }
}

template <int... K>
void resonatorsSteadyOf(int k, filter_parms *const *fs, float *buf, int n, int count, float *h1,
                        float *h2, std::integer_sequence<int, K...>) {
    (void)((k == K + 1 && (resonatorsSteady<K + 1>(fs, buf, n, count, h1, h2), true)) || ...);
}

}  // namespace

void cascade_filter(filter_parms *const *all, int nf, float *buf, int count, bool wide) {
    if (count <= 0) return;
    filter_parms *fs[kMaxResonators];
    float h1[kMaxResonators], h2[kMaxResonators];
    int k = 0;
    bool transient = false;
    for (int j = 0; j < nf && k < kMaxResonators; ++j)
        if (active(*all[j])) {
            fs[k] = all[j];
            h1[k] = all[j]->h1;
            h2[k] = all[j]->h2;
            transient = transient || all[j]->transCount > 0;
            ++k;
        }
    if (k == 0) return;
#if defined(VUK_AVX2_PATHS)
    if (wide && vukHaveAvx2()) {
        resonatorsSkewed(fs, k, buf, count, h1, h2);
        return keepHistory(fs, k, h1, h2);
    }
#endif
    (void)wide;
    // The first samples while any resonator is in its transient.
    int n = 0;
    for (; transient && n < count; ++n) {
        transient = false;
        float x = buf[n];
        for (int j = 0; j < k; ++j) {
            filter_parms *f = fs[j];
            float y;
            if (f->transCount > 0) {
                int s = 3 - f->transCount;
                y = f->tg[s] * x + f->tk1[s] * h1[j] + f->tk2[s] * h2[j];
                f->transCount--;
                transient = transient || f->transCount > 0;
            } else {
                y = f->g * x + f->k1 * h1[j] + f->k2 * h2[j];
            }
            h2[j] = h1[j];
            h1[j] = y;
            x = y;
        }
        buf[n] = x;
    }
    resonatorsSteadyOf(
        k, fs, buf, n, count, h1, h2, std::make_integer_sequence<int, kMaxResonators>{});
    keepHistory(fs, k, h1, h2);
}

void parallel0_filter(filter_parms *f, float *buf, int count) {
    float y1 = f->h1, y2 = f->h2;
    const float k1 = f->k1, k2 = f->k2;
    for (int n = 0; n < count; ++n) {
        float y = k1 * y1 + k2 * y2;
        y2 = y1;
        y1 = y;
        buf[n] = y;
    }
    f->h1 = y1;
    f->h2 = y2;
    sanitizeHistory(f);
}

namespace {

#if defined(VUK_AVX2_PATHS)
// The parallel resonators one to a lane, a sample through all of them per
// step: a driven lane does pole_filter's sum, an undriven one
// parallel0_filter's (both are worked out, the lane's own kept).
struct ParallelLanes {
    __m256 g, k1, k2, on, y1, y2;
    bool any;

    __attribute__((target("avx2"), always_inline)) inline __m256 step(const float *x) {
        __m256 p1 = _mm256_mul_ps(k1, y1), p2 = _mm256_mul_ps(k2, y2);
        __m256 y = _mm256_add_ps(p1, p2);
        if (any) {
            __m256 driven =
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(g, _mm256_broadcast_ss(x)), p1), p2);
            y = _mm256_blendv_ps(y, driven, on);
        }
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Eight steps' outputs r[0..7] (a row a step, a lane a resonator) turned
// into a row a resonator, a lane a step.
__attribute__((target("avx2"), always_inline)) inline void transpose8(__m256 *r) {
    __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
    __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
    __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
    __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
    __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    r[0] = _mm256_permute2f128_ps(u0, u4, 0x20);
    r[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
    r[2] = _mm256_permute2f128_ps(u2, u6, 0x20);
    r[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
    r[4] = _mm256_permute2f128_ps(u0, u4, 0x31);
    r[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
    r[6] = _mm256_permute2f128_ps(u2, u6, 0x31);
    r[7] = _mm256_permute2f128_ps(u3, u7, 0x31);
}

// The outputs go into dst one resonator after another, as the plain path
// adds them (x + 1 y is x + y): eight samples at a time from the turned
// rows, the rest a sample at a time. Nothing fused.
__attribute__((target("avx2"))) void parallelLanes(filter_parms *const *fs, const bool *driven,
                                                   int nf, const float *src, float *dst,
                                                   int count) {
    alignas(32) float lanes[5][8] = {};
    alignas(32) int32_t drive[8] = {};
    bool any = false;
    for (int j = 0; j < nf; ++j) {
        lanes[0][j] = fs[j]->g;
        lanes[1][j] = fs[j]->k1;
        lanes[2][j] = fs[j]->k2;
        lanes[3][j] = fs[j]->h1;
        lanes[4][j] = fs[j]->h2;
        drive[j] = driven[j] ? -1 : 0;
        any = any || driven[j];
    }
    ParallelLanes r{
        _mm256_load_ps(lanes[0]),
        _mm256_load_ps(lanes[1]),
        _mm256_load_ps(lanes[2]),
        _mm256_castsi256_ps(_mm256_load_si256(reinterpret_cast<const __m256i *>(drive))),
        _mm256_load_ps(lanes[3]),
        _mm256_load_ps(lanes[4]),
        any};
    int n = 0;
    for (; n + 8 <= count; n += 8) {
        __m256 rows[8];
        for (int q = 0; q < 8; ++q) rows[q] = r.step(src + n + q);
        transpose8(rows);
        __m256 d = _mm256_loadu_ps(dst + n);
        for (int j = 0; j < nf; ++j) d = _mm256_add_ps(d, rows[j]);
        _mm256_storeu_ps(dst + n, d);
    }
    alignas(32) float y[8];
    for (; n < count; ++n) {
        _mm256_store_ps(y, r.step(src + n));
        float d = dst[n];
        for (int j = 0; j < nf; ++j) d += y[j];
        dst[n] = d;
    }
    _mm256_store_ps(lanes[3], r.y1);
    _mm256_store_ps(lanes[4], r.y2);
    for (int j = 0; j < nf; ++j) {
        fs[j]->h1 = lanes[3][j];
        fs[j]->h2 = lanes[4][j];
        sanitizeHistory(fs[j]);
    }
}
#endif

}  // namespace

void parallel_filter(filter_parms *const *fs, const bool *driven, int nf, const float *src,
                     float *dst, float *scratch, int count, bool wide) {
#if defined(VUK_AVX2_PATHS)
    // The lanes take a driven resonator only in its steady state.
    bool lanes = wide && count > 0 && nf <= 8 && vukHaveAvx2();
    for (int j = 0; lanes && j < nf; ++j)
        lanes = !driven[j] || (active(*fs[j]) && fs[j]->transCount <= 0);
    if (lanes) return parallelLanes(fs, driven, nf, src, dst, count);
#endif
    (void)wide;
    for (int j = 0; j < nf; ++j) {
        if (driven[j]) {
            std::memcpy(scratch, src, sizeof(float) * (size_t)(count > 0 ? count : 0));
            pole_filter(fs[j], scratch, count);
        } else {
            parallel0_filter(fs[j], scratch, count);
        }
        mulf_vector(scratch, 1.0f, dst, count);
    }
}

namespace {

constexpr uint32_t kRandA = 1664525u, kRandC = 1013904223u;

#if defined(VUK_AVX2_PATHS)
// From eight samples on, eight values at a time: lane j holds the value j
// steps on, and eight steps of the generator are one step of A^8 and the
// matching increment (the same 32-bit arithmetic, so the same values).
__attribute__((target("avx2"))) uint32_t randWide(int16_t *buf, int count, uint32_t x, int &i) {
    alignas(32) uint32_t lanes[8];
    uint32_t a8 = 1, c8 = 0;
    for (int j = 0; j < 8; ++j) {
        x = x * kRandA + kRandC;
        lanes[j] = x;
        c8 = c8 * kRandA + kRandC;
        a8 *= kRandA;
    }
    const __m256i a = _mm256_set1_epi32((int)a8), c = _mm256_set1_epi32((int)c8),
                  low = _mm256_set1_epi32(0xFFFF);
    __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i *>(lanes));
    for (;;) {
        // The low halves in order: pack within each 128-bit half, then join.
        __m256i w = _mm256_and_si256(v, low);
        w = _mm256_permute4x64_epi64(_mm256_packus_epi32(w, w), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(buf + i), _mm256_castsi256_si128(w));
        i += 8;
        if (i + 8 > count) break;
        v = _mm256_add_epi32(_mm256_mullo_epi32(v, a), c);
    }
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), v);
    return lanes[7];
}
#endif

}  // namespace

int32_t klatt_rand(int16_t *buf, int count, int32_t seed) {
    uint32_t x = (uint32_t)seed;
    int i = 0;
#if defined(VUK_AVX2_PATHS)
    if (count >= 8 && vukHaveAvx2()) x = randWide(buf, count, x, i);
#endif
    for (; i < count; ++i) {
        x = x * kRandA + kRandC;
        buf[i] = (int16_t)(uint16_t)(x & 0xFFFFu);
    }
    return (int32_t)x;
}

int KlattSynth(KlattHandle *h, const KlattFrameParms *frame) {
    if (!verifyKlattHandle(h) || !frame) return 0;
    const float *p = frame->v;
    h->frameCounter++;
    int n = truncInt(p[KF_UI] * h->cp.timeScale * h->samplesPerMs);
    if (n < 0) n = 0;
    h->AV = truncInt(p[KF_AV]);
    h->AH = truncInt(p[KF_AH]);
    h->AF = truncInt(p[KF_AF]);
    const int N = h->nCascade;

    if (h->AV != 0 || h->AH != 0) h->cascadeRing = 20.0f;
    if (h->AF != 0) h->parallelRing = 20.0f;

    // Frequencies and bandwidths of every section this frame.
    h->frameF[FL_NZ] = p[KF_FNZ];
    h->frameBW[FL_NZ] = p[KF_BNZ];
    h->frameF[FL_TZ] = p[KF_FTZ];
    h->frameBW[FL_TZ] = p[KF_BTZ];
    h->frameF[FL_NP] = p[KF_FNP];
    h->frameBW[FL_NP] = p[KF_BNP];
    h->frameF[FL_TP] = p[KF_FTP];
    h->frameBW[FL_TP] = p[KF_BTP];
    static const int fIdx[8] = {KF_F1, KF_F2, KF_F3, KF_F4, KF_F5, KF_F6, KF_F7, KF_F8};
    int nCollect = N > 5 ? 8 : 5;
    for (int j = 0; j < nCollect; ++j) {
        h->frameF[FL_CASC + j] = p[fIdx[j]];
        h->frameBW[FL_CASC + j] = p[fIdx[j] + 1];
        h->frameF[FL_PAR + j] = p[fIdx[j]];
        h->frameBW[FL_PAR + j] = p[KF_B1F + j];
        h->ampPar[j] = truncInt(p[KF_A1F + j]);
    }
    for (int j = nCollect; j < 8; ++j) h->ampPar[j] = 0;

    filter_parms *F = h->filters;
    if (h->cascadeRing > 1e-5f) {
        if (p[KF_FNP] == p[KF_FNZ] && p[KF_BNP] == p[KF_BNZ]) {
            F[FL_NP].activeTime = F[FL_NZ].activeTime = 0.0f;
        } else {
            F[FL_NP].activeTime = F[FL_NZ].activeTime = h->cascadeRing;
            refresh(h, FL_NP);
            refresh(h, FL_NZ);
        }
        if (p[KF_FTP] == p[KF_FTZ] && p[KF_BTP] == p[KF_BTZ]) {
            F[FL_TP].activeTime = F[FL_TZ].activeTime = 0.0f;
        } else {
            F[FL_TP].activeTime = F[FL_TZ].activeTime = h->cascadeRing;
            refresh(h, FL_TP);
            refresh(h, FL_TZ);
        }
    }
    for (int j = 0; j < N; ++j) {
        int i = FL_CASC + j;
        filter_parms &f = F[i];
        f.activeTime = h->cascadeRing;
        if (f.lastF == 0.0f || h->frameF[i] != f.lastF)
            h->cosT[i] = std::cos(h->twoPiOverRate * h->frameF[i]);
        if (h->cascadeRing != 0.0f) refreshExp(h, i);
        int pi = FL_PAR + j;
        if (h->parallelRing > 1e-5f) {
            if (h->ampPar[j] != 0) {
                F[pi].activeTime = h->parallelRing;
                h->cosT[pi] = h->cosT[i];
                refreshExp(h, pi);
            }
        } else {
            F[pi].activeTime = 0.0f;
        }
    }

    for (int i = 1; i <= N + 4; ++i) {
        filter_parms &f = F[i];
        if (!active(f)) continue;
        resonatorCoefs(h, i);
        if (f.lastF != 0.0f && (h->frameF[i] != f.lastF || h->frameBW[i] != f.lastBW)) {
            f.transCount = 3;
            transitionSets(&f, true);
        } else {
            f.transCount = 0;
        }
    }

    int AB = truncInt(p[KF_AB]);
    if (AB != 0) h->bypassGain = -kParGain * klattLin(dbSum(AB, h->gOverall, h->AF, h->gFrication));

    float sign = 1.0f;
    for (int j = 0; j < N; ++j, sign = -sign) {
        filter_parms &f = F[FL_PAR + j];
        if (!active(f)) continue;
        float r = h->expT[FL_PAR + j];
        f.k2 = -r * r;
        f.k1 = 2.0f * r * h->cosT[FL_PAR + j];
        if (h->ampPar[j] == 0)
            f.g = 0.0f;
        else
            f.g = (1.0f - f.k1 - f.k2) *
                  klattLin(dbSum(h->ampPar[j], h->gOverall, h->AF, h->gFrication)) * sign *
                  kParGain;
        f.transCount = 0;
    }

    if (h->cascadeRing > 1e-4f) {
        for (int zi = 0; zi < 2; ++zi) {
            filter_parms &f = F[FL_NZ + zi];
            if (!active(f)) continue;
            zero_ABCs &z = h->zeros[zi];
            z.z0 = 1.0f / f.g;
            z.z1 = -f.k1 / f.g;
            z.z2 = -f.k2 / f.g;
            if (f.transCount > 0) {
                for (int s = 0; s < 3; ++s) {
                    float g = f.tg[s];
                    f.tg[s] = 1.0f / g;
                    f.tk1[s] = -f.tk1[s] / g;
                    f.tk2[s] = -f.tk2[s] / g;
                }
            }
        }
    }

    // Faulty track values are tamed here, where every caller passes.
    float f0 = p[KF_F0];
    if (!(f0 > 0.0f)) f0 = 0.0f;
    float di = p[KF_DI];
    if (!(di > 0.0f)) di = 0.0f;
    if (di > 100.0f) di = 100.0f;
    float oq = p[KF_OQ];
    if (!(oq > 0.0f)) oq = 0.0f;
    if (oq > 100.0f) oq = 100.0f;
    h->OQ = oq * 0.01f;
    float fl = std::isfinite(p[KF_FL]) ? p[KF_FL] : 0.0f;
    float tl = p[KF_TL];
    h->blockSize = n < KLATT_BLOCK ? n : KLATT_BLOCK;
    h->aspGain = 0.0f;
    if (h->AH != 0) h->aspGain = klattLin(dbSum(h->AH, h->gAspiration, h->gOverall)) * kAspGain;

    h->periodSetupDone = 0;
    h->tiltConfigured = 0;
    const float rate = h->cp.sampleRate;
    int remaining = n;
    while (remaining > 0) {
        int m = remaining < h->blockSize ? remaining : h->blockSize;
        h->blockDur = m * 1000.0f / rate;
        if (h->cascadeRing < 1e-4f && h->parallelRing < 1e-4f && h->pendDelay == 0 &&
            h->pendOpen == 0 && h->pendClosed == 0) {
            std::memset(h->outBuf, 0, sizeof(int32_t) * (size_t)m);
        } else {
            voicing(h, m, f0, fl, di, tl);
            float *w = h->work;
            if (!h->cp.sourceOnly) {
                if (h->cascadeRing > 1e-4f) {
                    if (h->AH != 0) {
                        h->aspSeed = noise(h, h->aspSeed, m);
                        mul1_vector(h->noiseBuf, h->aspGain, w, m);
                    }
                    pole_filter(&F[FL_NP], w, m);
                    zero_filter(&F[FL_NZ], &h->zeros[0], w, m);
                    pole_filter(&F[FL_TP], w, m);
                    zero_filter(&F[FL_TZ], &h->zeros[1], w, m);
                    filter_parms *formants[kMaxResonators];
                    for (int j = 0; j < N; ++j) formants[j] = &F[FL_CASC + N - 1 - j];
                    cascade_filter(formants, N, w, m);
                    if (h->AV == 0 && h->AH == 0) {
                        h->cascadeRing -= h->blockDur;
                        if (h->cascadeRing < 1e-5f) h->cascadeRing = 0.0f;
                    }
                }
                if (h->parallelRing > 1e-4f) {
                    if (h->AF != 0) {
                        h->fricSeed = noise(h, h->fricSeed, m);
                        widen_vector(h->noiseBuf, h->fricBuf, m);
                        if (AB != 0) mulf_vector(h->fricBuf, h->bypassGain, w, m);
                    }
                    filter_parms *bank[8];
                    bool driven[8];
                    int nb = 0;
                    for (int j = 0; j < N; ++j) {
                        if (!active(F[FL_PAR + j])) continue;
                        bank[nb] = &F[FL_PAR + j];
                        driven[nb++] = h->AF != 0 && h->ampPar[j] != 0;
                    }
                    parallel_filter(bank, driven, nb, h->fricBuf, w, h->par, m);
                    // A section without amplitude rings out over its remaining time.
                    for (int j = 0; j < N; ++j) {
                        filter_parms &f = F[FL_PAR + j];
                        if (!active(f) || h->ampPar[j] != 0) continue;
                        f.activeTime -= h->blockDur;
                        if (f.activeTime < 0.0f) f.activeTime = 0.0f;
                    }
                    if (h->AF == 0) {
                        h->parallelRing -= h->blockDur;
                        if (h->parallelRing < 1e-4f) h->parallelRing = 0.0f;
                    }
                }
            }
            take_samples(w, h->outBuf, m, h->peak);
        }
        output_speech(h, m);
        remaining -= m;
    }
    h->flutterClock += p[KF_UI] * h->cp.timeScale;
    h->totalSamples += (uint32_t)n;

    for (int i = h->tiltConfigured ? 0 : 1; i < KLATT_FILTERS; ++i) {
        filter_parms &f = F[i];
        if (!active(f)) {
            f.lastF = f.lastBW = 0.0f;
            f.h1 = f.h2 = 0.0f;
        } else {
            f.lastF = h->frameF[i];
            f.lastBW = h->frameBW[i];
            f.prevK1 = f.k1;
            f.prevK2 = f.k2;
        }
    }
    return 1;
}
