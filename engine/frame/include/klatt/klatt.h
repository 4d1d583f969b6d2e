// Klatt cascade/parallel formant synthesizer: handle, constant set-up,
// frame synthesis and the output stage.
#ifndef ENGINE_FRAME_KLATT_H
#define ENGINE_FRAME_KLATT_H

#include <cstdint>

extern "C" {
typedef int (*KlattErrorCallback)(void *owner, const char *title, const char *message);
}

struct KlattSamplesStruct {
    int32_t count;
    int32_t *samples;
};

typedef int (*KlattOutputCallback)(void *owner, KlattSamplesStruct *samples);

// The 17 constant words, in their fixed order.
struct KlattConstParms {
    float timeScale;                     // 0: a frame of ui ms lasts ui x scale ms
    float sampleRate;                    // 1
    int32_t unused2;                     // 2
    int32_t cascadeFormants;             // 3
    int32_t noiseSeed;                   // 4: low 16 bits, sign-extended
    int32_t unused5;                     // 5
    int32_t unused6;                     // 6
    int32_t sourceOnly;                  // 7: skip cascade and parallel branches
    float voicingGain;                   // 8 (dB)
    float aspirationGain;                // 9
    float fricationGain;                 // 10
    float overallGain;                   // 11
    int32_t unused12;                    // 12
    int32_t unused13;                    // 13
    KlattErrorCallback errorCallback;    // 14
    int32_t outputMode;                  // 15: 2 = call the output callback
    KlattOutputCallback outputCallback;  // 16
};

// Frame record element numbers (62 floats).
enum KlattFrameElement {
    KF_UI = 0,
    KF_F0 = 1,
    KF_AV = 2,
    KF_OQ = 3,
    KF_TL = 4,
    KF_FL = 5,
    KF_DI = 6,
    KF_AH = 7,
    KF_AF = 8,
    KF_F1 = 9,
    KF_B1 = 10,
    KF_DF1 = 11,
    KF_DB1 = 12,
    KF_F2 = 13,
    KF_B2 = 14,
    KF_F3 = 15,
    KF_B3 = 16,
    KF_F4 = 17,
    KF_B4 = 18,
    KF_F5 = 19,
    KF_B5 = 20,
    KF_F6 = 21,
    KF_B6 = 22,
    KF_F7 = 23,
    KF_B7 = 24,
    KF_F8 = 25,
    KF_B8 = 26,
    KF_FNP = 27,
    KF_BNP = 28,
    KF_FNZ = 29,
    KF_BNZ = 30,
    KF_FTP = 31,
    KF_BTP = 32,
    KF_FTZ = 33,
    KF_BTZ = 34,
    KF_A1F = 35,
    KF_AB = 43,
    KF_B1F = 44,
    KF_COUNT = 62
};

struct KlattFrameParms {
    float v[KF_COUNT];
};

struct filter_parms {
    float g, k1, k2;
    float tg[3], tk1[3], tk2[3];  // transition sets 1..3
    float h1, h2;
    float lastF, lastBW;
    float prevK1, prevK2;
    float activeTime;
    int32_t transCount;
};

struct zero_ABCs {
    float z0, z1, z2;
};

enum { KLATT_BLOCK = 200, KLATT_FILTERS = 21 };
// Two runs per period with periods of at least two samples, plus the three
// pending runs, the unvoiced run and the two closing empty runs.
enum { KLATT_MAX_RUNS = KLATT_BLOCK + 8 };

struct KlattHandle {
    const char *identity;
    void *owner;
    int32_t frameCounter;
    int32_t constantsSet;
    float volume;
    int32_t openState;
    filter_parms filters[KLATT_FILTERS];
    zero_ABCs zeros[2];
    int32_t outBuf[KLATT_BLOCK];
    KlattConstParms cp;
    float workBuf[2 + KLATT_BLOCK];
    float *work;
    float bypassGain;
    float fricBuf[KLATT_BLOCK + 2];
    float parBuf[KLATT_BLOCK];
    float *par;
    float cosT[KLATT_FILTERS];
    float expT[KLATT_FILTERS];
    float flutterClock, cascadeRing, parallelRing, blockDur;
    // voicing source
    float diploFactor, diplophonia, F0, T0, T0samples, OQ, carry;
    float srcX, srcA, srcC, altA, altC, normA, normC;
    // derived
    float piOverRate, twoPiOverRate, samplesPerMs, msPerSample;
    // block state
    int32_t blockSize, periodLen, diploDelay, openLen, openPart, closedLen, closedPart;
    int32_t pendDelay, pendOpen, pendClosed;
    uint32_t totalSamples;
    int32_t peak;
    int32_t runs[KLATT_MAX_RUNS];
    int32_t lastRun;
    int32_t nCascade;
    int32_t TL, AV, AH, AF;
    int32_t gVoicing, gOverall, gAspiration, gFrication;
    int16_t noiseBuf[KLATT_BLOCK];
    int32_t aspSeed, fricSeed;
    int32_t diploActive, diploPhase;
    int32_t outputOption;
    int32_t rateMode;
    // per-frame working values
    float aspGain;
    int32_t periodSetupDone;
    int32_t tiltConfigured;
    float frameF[KLATT_FILTERS], frameBW[KLATT_FILTERS];
    int32_t ampPar[8];
    // output limiter (see limit_samples): the gain it is climbing back
    // from after a peak, and its steps of gain a sample at this rate
    float limitGain;
    float limitLast;       // the block's last product, before the gain,
    int32_t limitLastIn;   // the sample it was made of
    int32_t limitLastOut;  // and the sample written for it
    float limitAttack;
    float limitRelease;
};

// The output limiter's ceiling, 1 dB below full scale, at every rate: the
// 11025 to 22050 Hz doubler holds what its filter makes between two
// samples at it too (synth/audioconverter.cpp).
constexpr float kLimitCeiling = 29205.0f;

KlattHandle *klatt_new(void *owner);
int klatt_delete(KlattHandle *h);
int verifyKlattHandle(const KlattHandle *h);
int KlattSetConstParms(KlattHandle *h, float timeScale, float rate, int32_t w2,
                       int32_t cascadeFormants, int32_t seed, int32_t w5, int32_t w6,
                       int32_t sourceOnly, float voicingGain, float aspirationGain,
                       float fricationGain, float overallGain, int32_t w12, int32_t w13,
                       KlattErrorCallback errorCallback, int32_t outputMode,
                       KlattOutputCallback outputCallback);
int KlattSetConstParms(KlattHandle *h, const KlattConstParms &cp);
int KlattOpen(KlattHandle *h);
int KlattClose(KlattHandle *h);
int KlattSynth(KlattHandle *h, const KlattFrameParms *frame);
int KlattSetOutputSamplesOption(KlattHandle *h, int option);
uint32_t KlattLength(const KlattHandle *h);
// Peak absolute sample since open, taken before the volume multiplier and
// the limiter of the output stage: above kLimitCeiling means it acted.
int32_t KlattMax(const KlattHandle *h);
void klattSetVolumeMultiplier(KlattHandle *h, float multiplier);
int errorKlattIgnore(void *owner, const char *title, const char *message);
void output_speech(KlattHandle *h, int count);
// The block's samples from the work buffer (each truncated toward zero,
// out of range pinned, NaN 0) and the peak of their magnitudes.
void take_samples(const float *w, int32_t *out, int count, int32_t &peak, bool wide = true);
// The output stage: each sample the volume's product, held below
// kLimitCeiling by the limiter, truncated (NaN 0).
// The limiter: while the products of a block stay within the ceiling, swing
// from one sample to the next by less than two thirds of full scale and no
// reduction is in force, the samples are scale_samples' exactly.
// Otherwise each product is scaled by a gain that comes down in a short
// ramp to what a sample past the limits needs, just before it, and climbs
// back to 1 a few milliseconds after it: the samples away from the peaks
// are scale_samples' exactly, and no sample goes past the ceiling.
void limit_samples(KlattHandle *h, int32_t *s, int count, bool wide = true);
// Each sample the volume's product truncated (NaN 0), then clipped to 16
// bits. `wide` lets the host's 256-bit vectors work
// both where it has them: the same samples either way.
void scale_samples(int32_t *s, int count, float volume, bool wide = true);

// The voicing source's open phase: count samples x - c x^2 from x on, x
// growing by a each sample (added in turn); returns the next x. `wide` lets
// the host's three-operand instructions work them where it has them: the
// same samples either way.
float open_phase(float *w, int count, float x, float a, float c, bool wide = true);

void clr_vector(float *v, int count);
// dst += k * src. `wide` lets the host's 256-bit vectors work it where it
// has them: the same samples either way.
void mul1_vector(const int16_t *src, float k, float *dst, int count, bool wide = true);
// dst = src as floats.
void widen_vector(const int16_t *src, float *dst, int count);
void mulf_vector(const float *src, float k, float *dst, int count);

// A section's transition sets: a quarter, a half and three quarters of the
// way from prevK1, prevK2 to k1, k2, each with its gain 1 - k1 - k2. `wide`
// works the three at once: the same values either way.
void transition_sets(filter_parms *f, bool wide = true);

// `wide` lets the host's three-operand instructions work the steady
// samples where it has them: the same samples either way.
void pole_filter(filter_parms *f, float *buf, int count, bool wide = true);
void zero_filter(filter_parms *f, const zero_ABCs *z, float *buf, int count, bool wide = true);
void parallel0_filter(filter_parms *f, float *buf, int count);
// The parallel resonators over one input, each output added to dst in turn:
// a driven one is pole_filter on a copy of src in scratch, an undriven one
// parallel0_filter, as called one after another. `wide` lets the host's
// 256-bit vectors work them all at once where it has them: the same samples
// either way.
void parallel_filter(filter_parms *const *fs, const bool *driven, int nf, const float *src,
                     float *dst, float *scratch, int count, bool wide = true);
// The resonators in series over buf, as pole_filter called on each in turn
// (inactive ones skipped as they skip themselves; at most eight active).
// `wide` lets the host's 256-bit vectors work them where it has them: the
// same samples either way.
void cascade_filter(filter_parms *const *fs, int nf, float *buf, int count, bool wide = true);
int32_t klatt_rand(int16_t *buf, int count, int32_t seed);

// dB to linear amplitude for whole dB values.
float klattLin(int d);

extern const char *const klattIdentity;

#endif
