#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <klatt/klatt.h>
#include <klatt/synth_driver.h>

namespace {

struct Capture {
    std::vector<int32_t> samples;
    std::vector<int> blocks;
    std::string lastError;
};

int capture(void *owner, KlattSamplesStruct *s) {
    Capture *c = static_cast<Capture *>(owner);
    c->blocks.push_back(s->count);
    c->samples.insert(c->samples.end(), s->samples, s->samples + s->count);
    return 0;
}

int recordError(void *owner, const char *, const char *message) {
    static_cast<Capture *>(owner)->lastError = message;
    return 0;
}

struct Klatt : ::testing::Test {
    Capture cap;
    KlattHandle *h = nullptr;
    void SetUp() override {
        h = klatt_new(&cap);
        ASSERT_TRUE(h);
    }
    void TearDown() override { klatt_delete(h); }
    void setUp(float rate, int formants = 5, int sourceOnly = 0, float voicing = 0,
               float overall = 0) {
        ASSERT_EQ(KlattSetConstParms(h,
                                     1.0f,
                                     rate,
                                     16,
                                     formants,
                                     8,
                                     1,
                                     0,
                                     sourceOnly,
                                     voicing,
                                     0,
                                     0,
                                     overall,
                                     0,
                                     0,
                                     recordError,
                                     2,
                                     capture),
                  1);
        ASSERT_EQ(KlattOpen(h), 1);
    }
    static KlattFrameParms frame() {
        KlattFrameParms f;
        std::memcpy(f.v, parmDefaults, sizeof f.v);
        f.v[KF_AV] = 0;
        return f;
    }
    static KlattFrameParms vowel(float av = 50) {
        KlattFrameParms f = frame();
        f.v[KF_F0] = 1000;
        f.v[KF_AV] = av;
        f.v[KF_F1] = 700;
        f.v[KF_F2] = 1200;
        return f;
    }
    void run(const KlattFrameParms &f, int frames) {
        for (int i = 0; i < frames; ++i) ASSERT_EQ(KlattSynth(h, &f), 1);
    }
};

TEST_F(Klatt, OpenNeedsConstantsAndOnlyOnce) {
    KlattHandle *fresh = klatt_new(&cap);
    // No constants yet: no callback either, the open simply fails.
    EXPECT_EQ(KlattOpen(fresh), 0);
    KlattConstParms cp{};
    cp.timeScale = 1;
    cp.sampleRate = 8000;
    cp.cascadeFormants = 5;
    cp.errorCallback = recordError;
    cp.outputMode = 2;
    cp.outputCallback = capture;
    ASSERT_EQ(KlattSetConstParms(fresh, cp), 1);
    EXPECT_EQ(KlattOpen(fresh), 1);
    EXPECT_EQ(KlattOpen(fresh), 0);
    EXPECT_EQ(cap.lastError, "Synthesizer is already open!");
    // Setting constants closes; the next open works.
    ASSERT_EQ(KlattSetConstParms(fresh, cp), 1);
    EXPECT_EQ(KlattOpen(fresh), 1);
    EXPECT_EQ(klatt_delete(fresh), 1);
}

TEST_F(Klatt, OpenErrorMessageBeforeConstants) {
    // The error callback lives in the constants, so a handle whose
    // constants were never set reports through an earlier record only;
    // check the message through a handle that had a callback stored.
    h->cp.errorCallback = recordError;
    EXPECT_EQ(KlattOpen(h), 0);
    EXPECT_EQ(cap.lastError, "Call KlattSetConstParms at least once before KlattOpen!");
}

TEST_F(Klatt, InvalidHandles) {
    EXPECT_EQ(KlattOpen(nullptr), 0);
    EXPECT_EQ(KlattClose(nullptr), 0);
    EXPECT_EQ(KlattSynth(nullptr, nullptr), 0);
    EXPECT_EQ(klatt_delete(nullptr), 0);
    KlattHandle bogus{};
    EXPECT_EQ(verifyKlattHandle(&bogus), 0);
    EXPECT_EQ(KlattClose(&bogus), 0);
}

TEST_F(Klatt, RateModes) {
    const float rates[] = {8000, 11025, 22050, 16000};
    const int modes[] = {0, 1, 2, 2};
    for (int i = 0; i < 4; ++i) {
        setUp(rates[i]);
        EXPECT_EQ(h->rateMode, modes[i]) << rates[i];
    }
}

TEST_F(Klatt, SamplesPerFrameAndBlocks) {
    const float rates[] = {8000, 11025, 22050};
    const int perFrame[] = {40, 55, 110};
    for (int i = 0; i < 3; ++i) {
        setUp(rates[i]);
        cap.blocks.clear();
        run(vowel(), 4);
        ASSERT_EQ(cap.blocks.size(), 4u);
        for (int b : cap.blocks) EXPECT_EQ(b, perFrame[i]) << rates[i];
        EXPECT_EQ(KlattLength(h), 4u * perFrame[i]);
    }
    setUp(22050);
    cap.blocks.clear();
    KlattFrameParms f = vowel();
    f.v[KF_UI] = 300.0f / 22.05f + 0.001f;  // 300 samples
    run(f, 1);
    ASSERT_EQ(cap.blocks.size(), 2u);
    EXPECT_EQ(cap.blocks[0], 200);
    EXPECT_EQ(cap.blocks[1], 100);
}

TEST_F(Klatt, RingsOutFor20msThenExactZeros) {
    setUp(8000);
    run(vowel(), 20);
    cap.samples.clear();
    run(frame(), 10);  // av, ah, af all 0: 50 ms
    ASSERT_EQ(cap.samples.size(), 400u);
    bool ringing = false;
    for (int i = 0; i < 150; ++i) ringing |= cap.samples[i] != 0;
    EXPECT_TRUE(ringing);
    for (size_t i = 160; i < cap.samples.size(); ++i) ASSERT_EQ(cap.samples[i], 0) << i;
}

TEST_F(Klatt, EqualNasalPairLeavesCascadeUnchanged) {
    auto render = [&](float fnp, float fnz) {
        setUp(11025);
        cap.samples.clear();
        KlattFrameParms f = vowel();
        f.v[KF_FNP] = fnp;
        f.v[KF_FNZ] = fnz;
        run(f, 10);
        return cap.samples;
    };
    std::vector<int32_t> base = render(280, 280);
    std::vector<int32_t> equal = render(450, 450);
    std::vector<int32_t> apart = render(450, 250);
    EXPECT_EQ(base, equal);
    EXPECT_NE(base, apart);
}

TEST_F(Klatt, TiltAboveTableActsAsTheLastRow) {
    auto render = [&](float tl) {
        setUp(11025);
        cap.samples.clear();
        KlattFrameParms f = vowel();
        f.v[KF_TL] = tl;
        run(f, 8);
        return cap.samples;
    };
    EXPECT_EQ(render(35), render(90));
    EXPECT_NE(render(10), render(0));
    EXPECT_EQ(render(-20), render(0));  // a negative tilt is no tilt
}

TEST_F(Klatt, VolumeTruncatesTowardZeroAndOptionZeroKeepsSamples) {
    setUp(8000);
    h->outBuf[0] = -3;
    h->outBuf[1] = 7;
    klattSetVolumeMultiplier(h, 0.5f);
    output_speech(h, 2);
    ASSERT_EQ(cap.samples.size(), 2u);
    EXPECT_EQ(cap.samples[0], -1);
    EXPECT_EQ(cap.samples[1], 3);
    cap.samples.clear();
    KlattSetOutputSamplesOption(h, 0);
    h->outBuf[0] = -3;
    output_speech(h, 1);
    EXPECT_TRUE(cap.samples.empty());
    EXPECT_EQ(h->outBuf[0], -3);
}

// Every sample of a block is scaled as the volume's product truncated, NaN
// 0, then clipped to 16 bits, wherever it sits in the block and whatever
// its neighbours are (whole groups of samples are taken at once).
TEST(KlattVectors, VolumeAndClippingHoldForEverySampleOfABlock) {
    const int32_t in[] = {
        -3, 7, 40000, -40000, INT32_MAX, INT32_MIN, 12345, -1, 0, 32767, -32768, 32768, -32769};
    const float volumes[] = {1.0f, 0.5f, -0.7f, 3e5f, NAN, INFINITY};
    auto expected = [](int32_t v, float volume) -> int32_t {
        if (volume == 1.0f) return std::clamp(v, -32768, 32767);
        float x = volume * (float)v;
        if (std::isnan(x)) return 0;
        if (x >= 32767.0f) return 32767;
        if (x <= -32768.0f) return -32768;
        return (int32_t)x;
    };
    const int n = (int)(sizeof in / sizeof in[0]);
    for (float volume : volumes) {
        // Each value at each place of a group.
        for (int shift = 0; shift < 8; ++shift) {
            int32_t s[n];
            for (int i = 0; i < n; ++i) s[i] = in[(i + shift) % n];
            scale_samples(s, n, volume);
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(s[i], expected(in[(i + shift) % n], volume))
                    << "volume " << volume << " value " << in[(i + shift) % n];
        }
    }
}

// Largest magnitude and largest step from one sample to the next.
struct Extent {
    int32_t peak = 0, swing = 0;
    explicit Extent(const std::vector<int32_t> &s) {
        for (size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(s[i]));
            if (i > 0) swing = std::max(swing, std::abs(s[i] - s[i - 1]));
        }
    }
};

TEST_F(Klatt, LoudOutputIsLimitedBelowFullScaleAndMaxReportsThePeak) {
    setUp(11025, 5, 0, 0, 30);  // +30 dB overall
    run(vowel(70), 20);
    Extent e(cap.samples);
    // Held at the ceiling, below full scale, and no lower.
    EXPECT_LE(e.peak, (int32_t)kLimitCeiling);
    EXPECT_GE(e.peak, (int32_t)kLimitCeiling - 300);
    EXPECT_LE(e.swing, 36500);
    EXPECT_GT(KlattMax(h), 32767);
}

TEST_F(Klatt, HugeGainsSaturateInsteadOfWrapping) {
    // Gains near the int range: their dB sums must not overflow into
    // silence (or undefined behaviour); they act as the loudest level.
    setUp(11025, 5, 0, 2e9f, 2e9f);
    run(vowel(60), 10);
    Extent e(cap.samples);
    EXPECT_LE(e.peak, (int32_t)kLimitCeiling);
    EXPECT_GT(e.peak, 10000);
}

// The limiter leaves what stays within its limits as it is, brings a loud
// sample down to the ceiling in a short ramp just before it, and gives the
// gain back over the few milliseconds after it.
TEST_F(Klatt, LimiterHoldsTheCeilingAndGivesTheGainBack) {
    setUp(11025);
    auto block = [&](std::vector<int32_t> in, float volume = 1.0f) {
        klattSetVolumeMultiplier(h, volume);
        std::copy(in.begin(), in.end(), h->outBuf);
        cap.samples.clear();
        output_speech(h, (int)in.size());
        return cap.samples;
    };
    // Within the limits: untouched, the volume's product truncated.
    std::vector<int32_t> quiet;
    for (int i = 0; i < 100; ++i) quiet.push_back((i * 997) % 20001 - 10000);
    EXPECT_EQ(block(quiet), quiet);
    std::vector<int32_t> halved = block(quiet, 0.5f);
    for (size_t i = 0; i < quiet.size(); ++i) EXPECT_EQ(halved[i], (int32_t)(0.5f * quiet[i]));

    // One sample at twice the ceiling in the middle of a block: it needs
    // half the gain, which comes over the 5 samples before it (a whole
    // unit of gain in a millisecond) and goes over the 22 after it (a unit
    // in four).
    std::vector<int32_t> loud(100, 10000);
    loud[60] = 2 * (int32_t)kLimitCeiling;
    std::vector<int32_t> out = block(loud);
    EXPECT_EQ(out[60], (int32_t)kLimitCeiling);
    for (int i = 0; i < 55; ++i) EXPECT_EQ(out[i], 10000) << i;
    for (int i = 55; i < 60; ++i) {
        EXPECT_LT(out[i], out[i - 1]) << i;
        EXPECT_GE(out[i], 5000) << i;
    }
    for (int i = 61; i < 83; ++i) {
        if (i > 61) {
            EXPECT_GT(out[i], out[i - 1]) << i;
        }
        EXPECT_LT(out[i], 10000) << i;
    }
    for (int i = 83; i < 100; ++i) EXPECT_EQ(out[i], 10000) << i;
    EXPECT_EQ(h->limitGain, 1.0f);
    out = block(std::vector<int32_t>(100, 10000));
    EXPECT_EQ(out, std::vector<int32_t>(100, 10000));
    EXPECT_EQ(block(quiet), quiet);

    // A swing of nearly full scale from one sample to the next is cut to
    // two thirds of it; a hostile volume stays within the ceiling.
    std::vector<int32_t> alternating;
    for (int i = 0; i < 100; ++i) alternating.push_back(i % 2 ? 28000 : -28000);
    for (float volume : {1.0f, 1e30f, INFINITY, -INFINITY, NAN}) {
        KlattClose(h);  // a fresh gain
        KlattOpen(h);
        Extent e(block(alternating, volume));
        EXPECT_LE(e.peak, (int32_t)kLimitCeiling) << volume;
        EXPECT_LE(e.swing, 36000) << volume;
    }
}

// The gain given back after a peak climbs at the release's pace across
// the end of a block as within it: wherever in its block the peak falls,
// the next block goes on from the gain reached, never back to unity in
// one step (an audible click on a loud vowel's next frame).
TEST_F(Klatt, TheGainClimbsBackAcrossTheBlockEnd) {
    setUp(11025);
    klattSetVolumeMultiplier(h, 1.0f);
    const float step = 10000.0f * h->limitRelease;
    ASSERT_GT(step, 50.0f);
    for (int peak = 60; peak < 100; ++peak) {
        KlattClose(h);  // a fresh gain
        KlattOpen(h);
        klattSetVolumeMultiplier(h, 1.0f);
        std::vector<int32_t> in(100, 10000);
        in[peak] = 2 * (int32_t)kLimitCeiling;
        std::vector<int32_t> out;
        for (int b = 0; b < 2; ++b) {
            std::copy(in.begin(), in.end(), h->outBuf);
            cap.samples.clear();
            output_speech(h, (int)in.size());
            out.insert(out.end(), cap.samples.begin(), cap.samples.end());
            in.assign(100, 10000);
        }
        ASSERT_EQ(out.size(), 200u);
        ASSERT_EQ(out[peak], (int32_t)kLimitCeiling) << peak;
        for (int i = peak + 2; i < 200; ++i) {
            EXPECT_GE(out[i], out[i - 1]) << "peak " << peak << ", sample " << i;
            EXPECT_LE(out[i] - out[i - 1], step + 2.0f) << "peak " << peak << ", sample " << i;
        }
        EXPECT_EQ(out[199], 10000) << peak;
    }
}

// A vowel-like signal with three peaks past the ceiling, a frame at a
// time: the peaks come down to the ceiling, and every sample more than
// a millisecond before or five after a peak is bit for bit what it was.
TEST_F(Klatt, LimiterTouchesOnlyThePeaks) {
    setUp(11025);
    klattSetVolumeMultiplier(h, 1.0f);
    std::vector<int32_t> in;
    for (int i = 0; i < 2200; ++i)
        in.push_back((int32_t)(18000.0 * std::sin(i * 0.25) + 6000.0 * std::sin(i * 0.9)));
    const int peaks[] = {300, 1001, 1730};
    for (int p : peaks) in[p] = p % 2 ? -33000 : 31000;
    std::vector<int32_t> out;
    for (size_t at = 0; at < in.size(); at += 110) {
        const int n = (int)std::min<size_t>(110, in.size() - at);
        std::copy(in.begin() + at, in.begin() + at + n, h->outBuf);
        cap.samples.clear();
        output_speech(h, n);
        out.insert(out.end(), cap.samples.begin(), cap.samples.end());
    }
    ASSERT_EQ(out.size(), in.size());
    int changed = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_LE(std::abs(out[i]), (int32_t)kLimitCeiling) << i;
        bool near = false;
        for (int p : peaks) near = near || ((int)i >= p - 11 && (int)i <= p + 55);
        if (!near) {
            EXPECT_EQ(out[i], in[i]) << i;
        }
        changed += out[i] != in[i];
    }
    EXPECT_GT(changed, 0);
    EXPECT_LE(changed, 3 * 67);
}

// The loud vowel's reduction ends with it: a quiet vowel after a pause
// comes out as it would with nothing loud before it.
TEST_F(Klatt, AQuietVowelAfterALoudOneIsUntouched) {
    auto quietAfter = [&](float loudAv) {
        setUp(11025, 5, 0, 0, 30);
        run(vowel(loudAv), 20);
        run(frame(), 100);  // half a second of silence
        cap.samples.clear();
        run(vowel(10), 20);
        return cap.samples;
    };
    std::vector<int32_t> alone = quietAfter(0);
    EXPECT_EQ(quietAfter(70), alone);
    EXPECT_LT(Extent(alone).peak, 20000);
}

TEST_F(Klatt, HostileTrackValuesStayBounded) {
    setUp(22050, 40);  // more cascade formants than the bank holds
    EXPECT_EQ(h->nCascade, 8);
    const float bad[][5] = {
        // f0, oq, di, tl, fl
        {-500, 50, 0, 0, 0},
        {1000, 250, 0, 0, 0},
        {1000, -40, 0, 0, 0},
        {1000, 50, 400, 0, 0},
        {1000, 50, -30, 0, 0},
        {1000, 50, 0, -9, 0},
        {1e9f, 50, 0, 0, 0},
        {1000, 50, 0, 0, -3000},
        {1000, 100, 100, 99, 100},
        {NAN, NAN, NAN, NAN, NAN},
    };
    for (auto &b : bad) {
        KlattFrameParms f = vowel(60);
        f.v[KF_F0] = b[0];
        f.v[KF_OQ] = b[1];
        f.v[KF_DI] = b[2];
        f.v[KF_TL] = b[3];
        f.v[KF_FL] = b[4];
        cap.samples.clear();
        run(f, 6);
        EXPECT_EQ(cap.samples.size(), 6u * 110);
        for (int32_t s : cap.samples) ASSERT_TRUE(s >= -32768 && s <= 32767);
    }
    // Unstable filters (zero bandwidth, bandwidth below zero) give finite,
    // clipped samples and the synthesizer recovers afterwards.
    KlattFrameParms f = vowel(60);
    f.v[KF_B1] = -400;
    f.v[KF_FNZ] = 0;
    f.v[KF_BNZ] = 0;
    run(f, 20);
    cap.samples.clear();
    run(vowel(50), 20);
    bool sound = false;
    for (int32_t s : cap.samples) sound |= s != 0;
    EXPECT_TRUE(sound);
}

TEST_F(Klatt, OutOfRangeTrackValuesActAsTheirLimits) {
    auto render = [&](int element, float value) {
        setUp(11025);
        cap.samples.clear();
        KlattFrameParms f = vowel(55);
        f.v[KF_FL] = 10;
        f.v[element] = value;
        run(f, 12);
        return cap.samples;
    };
    EXPECT_EQ(render(KF_F0, -500), render(KF_F0, 0));  // unvoiced
    EXPECT_EQ(render(KF_OQ, 250), render(KF_OQ, 100));
    EXPECT_EQ(render(KF_OQ, -40), render(KF_OQ, 0));
    EXPECT_EQ(render(KF_DI, 400), render(KF_DI, 100));
    EXPECT_EQ(render(KF_DI, -30), render(KF_DI, 0));
    EXPECT_EQ(render(KF_TL, -9), render(KF_TL, 0));
    std::vector<int32_t> silent = render(KF_F0, 0);
    for (size_t i = 200; i < silent.size(); ++i) ASSERT_EQ(silent[i], 0) << i;
}

// With source-only output the samples are the voicing source itself.
std::vector<std::pair<int, float>> pulses(const std::vector<int32_t> &s) {
    std::vector<std::pair<int, float>> out;  // (first sample, peak)
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == 0) ++i;
        if (i >= s.size()) break;
        size_t start = i;
        float peak = 0;
        // A pulse ends at a run of zeros (the closed phase).
        while (i < s.size() && !(s[i] == 0 && (i + 1 >= s.size() || s[i + 1] == 0))) {
            peak = std::max(peak, (float)s[i]);
            ++i;
        }
        out.push_back({(int)start, peak});
    }
    return out;
}

TEST_F(Klatt, SourcePeriodsFollowF0) {
    setUp(22050, 5, 1);
    KlattFrameParms f = vowel(60);
    f.v[KF_F0] = 1470;  // 147 Hz: 150 samples a period at 22050
    run(f, 40);
    auto p = pulses(cap.samples);
    ASSERT_GT(p.size(), 20u);
    for (size_t i = 2; i + 1 < p.size(); ++i) EXPECT_EQ(p[i + 1].first - p[i].first, 150) << i;
}

TEST_F(Klatt, DiplophoniaWeakensAndDelaysEverySecondPeriod) {
    setUp(22050, 5, 1);
    KlattFrameParms f = vowel(60);
    f.v[KF_F0] = 1470;
    f.v[KF_DI] = 20;
    run(f, 40);
    auto p = pulses(cap.samples);
    ASSERT_GT(p.size(), 20u);
    // Open 75 samples, closed 75: the delay is 20 % of the closed phase.
    for (size_t i = 2; i + 2 < p.size(); i += 2) {
        float r = p[i + 1].second / p[i].second;
        float r2 = p[i].second / p[i + 1].second;
        EXPECT_NEAR(std::min(r, r2), 0.8f, 0.01f) << i;
        int d1 = p[i + 1].first - p[i].first, d2 = p[i + 2].first - p[i + 1].first;
        EXPECT_EQ(std::abs(d1 - d2), 2 * 15) << i;
    }
}

TEST_F(Klatt, UnvoicedFramesRestartThePhase) {
    setUp(22050, 5, 1);
    KlattFrameParms f = vowel(60);
    f.v[KF_F0] = 1470;
    run(f, 3);
    KlattFrameParms off = f;
    off.v[KF_F0] = 0;
    run(off, 5);
    EXPECT_EQ(h->carry, 0.0f);
    off = f;
    off.v[KF_AV] = 0;
    run(off, 1);
    EXPECT_EQ(h->carry, 0.0f);
}

TEST_F(Klatt, FricationRingsOutOverRemainingTime) {
    setUp(11025);
    KlattFrameParms f = frame();
    f.v[KF_AF] = 60;
    for (int j = 0; j < 5; ++j) f.v[KF_A1F + j] = 50;
    run(f, 10);
    bool sound = false;
    for (int32_t s : cap.samples) sound |= s != 0;
    EXPECT_TRUE(sound);
    // Parallel formant 5 switched off: rings, then its active time ends.
    f.v[KF_A1F + 4] = 0;
    run(f, 1);
    EXPECT_GT(h->filters[17].activeTime, 0.0f);
    run(f, 5);
    EXPECT_EQ(h->filters[17].activeTime, 0.0f);
    cap.samples.clear();
    run(frame(), 10);
    for (size_t i = 250; i < cap.samples.size(); ++i) ASSERT_EQ(cap.samples[i], 0) << i;
}

// The mixing helpers add k * src to every sample of dst, the groups of
// eight and four and the tail alike, on the plain path and the wide one,
// for every length of a short block.
TEST(KlattVectors, MixingAddsTheProductToEverySample) {
    const int16_t ints[] = {-32768, 32767,  -1, 0, 1,  12345, -23456, 7,     99, -3,
                            5,      -32767, 2,  8, -9, 31000, -31000, 16384, -7, 1};
    const float floats[] = {-1e30f, 3.5f, -0.25f, 0.0f, 1e-30f, 7.75f, -2.5f, 1e6f,  0.1f,  -7.0f,
                            33.0f,  0.5f, -1e-3f, 2.0f, -0.0f,  9.0f,  1e20f, -4.5f, 6.25f, -8.0f};
    const int kN = 20;
    for (float k : {1.0f, -0.3f, 1e-3f}) {
        for (int count = 0; count <= kN; ++count) {
            for (bool wide : {false, true}) {
                float a[kN], b[kN], wantA[kN], wantB[kN];
                for (int i = 0; i < kN; ++i) {
                    a[i] = b[i] = wantA[i] = wantB[i] = 0.5f * (float)i - 1.0f;
                    if (i < count) {
                        wantA[i] += k * (float)ints[i];
                        wantB[i] += k * floats[i];
                    }
                }
                mul1_vector(ints, k, a, count, wide);
                mulf_vector(floats, k, b, count);
                for (int i = 0; i < kN; ++i) {
                    std::string at = "wide " + std::to_string(wide) + " count " +
                                     std::to_string(count) + " sample " + std::to_string(i);
                    EXPECT_EQ(a[i], wantA[i]) << at;
                    EXPECT_EQ(b[i], wantB[i]) << at;
                }
            }
        }
    }
}

// Widening touches exactly count samples, each converted exactly.
TEST(KlattVectors, WideningEverySample) {
    const int16_t ints[] = {-32768, 32767,  -1, 0, 1,  12345, -23456, 7,     99, -3,
                            5,      -32767, 2,  8, -9, 31000, -31000, 16384, -7, 1};
    const int kN = 20;
    for (int count = 0; count <= kN; ++count) {
        float f[kN];
        for (float &x : f) x = -0.5f;
        widen_vector(ints, f, count);
        for (int i = 0; i < kN; ++i)
            EXPECT_EQ(f[i], i < count ? (float)ints[i] : -0.5f)
                << "count " << count << " sample " << i;
    }
}

// The transition sets in lanes are bit for bit the plain ones, for steps
// that round, tiny and huge coefficients, and the plain ones are the
// quarter steps.
TEST(KlattVectors, TransitionSetsInLanesMatchThePlainOnes) {
    const float cases[][4] = {
        // prevK1, prevK2, k1, k2
        {1.8f, -0.9f, 1.7f, -0.85f},
        {0.1f, -0.3333333f, -1.9999f, -0.99999f},
        {1e-38f, -1e-39f, -3e-39f, 2e-38f},
        {3e38f, -3e38f, -3e38f, 3e38f},
        {0.0f, -0.0f, 1.0f / 3.0f, -2.0f / 7.0f},
        {1.2345678f, -0.7654321f, 1.2345679f, -0.7654320f},
    };
    auto bits = [](float v) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    for (const auto &c : cases) {
        filter_parms f[2] = {};
        for (int wide = 0; wide < 2; ++wide) {
            f[wide].prevK1 = c[0];
            f[wide].prevK2 = c[1];
            f[wide].k1 = c[2];
            f[wide].k2 = c[3];
            f[wide].h1 = 5.0f;  // the neighbours stay as they were
            f[wide].g = 7.0f;
            transition_sets(&f[wide], wide);
        }
        for (int s = 0; s < 3; ++s) {
            std::string at = "case " + std::to_string(&c - cases) + " step " + std::to_string(s);
            float k1 = c[0] + (float)(s + 1) * (c[2] - c[0]) / 4.0f;
            float k2 = c[1] + (float)(s + 1) * (c[3] - c[1]) / 4.0f;
            EXPECT_EQ(bits(f[0].tk1[s]), bits(k1)) << at;
            EXPECT_EQ(bits(f[0].tk2[s]), bits(k2)) << at;
            EXPECT_EQ(bits(f[0].tg[s]), bits(1.0f - k1 - k2)) << at;
            EXPECT_EQ(bits(f[1].tk1[s]), bits(f[0].tk1[s])) << at;
            EXPECT_EQ(bits(f[1].tk2[s]), bits(f[0].tk2[s])) << at;
            EXPECT_EQ(bits(f[1].tg[s]), bits(f[0].tg[s])) << at;
        }
        EXPECT_EQ(f[1].h1, 5.0f);
        EXPECT_EQ(f[1].g, 7.0f);
    }
}

// The sample stages take whole groups where every lane converts plainly:
// the wide path and the plain one give the same samples and peak, for
// every length, with a value that does not convert plainly (or clips) at
// every place of a block.
TEST(KlattVectors, SampleStagesAreTheSameOnBothPaths) {
    const float odd[] = {NAN,
                         INFINITY,
                         -INFINITY,
                         2147483648.0f,
                         -2147483648.0f,
                         3e9f,
                         -2147483520.0f,
                         2147483520.0f,
                         -0.0f,
                         32767.9f,
                         -32768.9f,
                         1e-40f};
    const float volumes[] = {1.0f, 0.75f, -1.0f, 3e5f, NAN};
    for (float v : odd) {
        for (int count = 0; count <= 27; ++count) {
            for (int at = -1; at < count; ++at) {
                float w[27];
                for (int i = 0; i < count; ++i)
                    w[i] = (i == at) ? v : (float)((i * 7919) % 90001 - 45000) + 0.5f;
                int32_t out[2][27];
                int32_t peak[2] = {12, 12};
                for (int wide = 0; wide < 2; ++wide)
                    take_samples(w, out[wide], count, peak[wide], wide);
                std::string where = "value " + std::to_string(v) + " count " +
                                    std::to_string(count) + " at " + std::to_string(at);
                ASSERT_EQ(peak[0], peak[1]) << where;
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(out[0][i], out[1][i]) << where << " " << i;
                for (float volume : volumes) {
                    int32_t s[2][27];
                    for (int wide = 0; wide < 2; ++wide) {
                        std::memcpy(s[wide], out[0], sizeof(int32_t) * (size_t)count);
                        scale_samples(s[wide], count, volume, wide);
                    }
                    for (int i = 0; i < count; ++i)
                        ASSERT_EQ(s[0][i], s[1][i]) << where << " volume " << volume << " " << i;
                }
            }
        }
    }
}

// The limiter's test for a block it leaves alone, eight samples at a time
// on the wide path: the same samples and state as the plain one for a value
// at every place of a block that just stays within or just passes the
// ceiling or the swing (from its neighbours or from the block before, which
// ends at -9400 / volume), or is an end of the range.
TEST(KlattVectors, LimiterTakesTheSameBlocksOnBothPaths) {
    const int32_t odd[] = {INT32_MIN, INT32_MAX, 29205, 29206, -29206, 29170, 29171, -29600, 0};
    const float volumes[] = {1.0f, 2.02f, -1.0f};
    auto opened = [](float volume) {
        KlattHandle *h = klatt_new(nullptr);
        KlattSetConstParms(
            h, 1, 11025, 16, 5, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, errorKlattIgnore, 0, nullptr);
        KlattOpen(h);
        klattSetVolumeMultiplier(h, volume);
        return h;
    };
    for (float volume : volumes) {
        const int32_t scale = (int32_t)volume;
        for (int32_t v : odd) {
            for (int count = 0; count <= 27; ++count) {
                for (int at = -1; at < count; ++at) {
                    int32_t s[2][27];
                    for (int i = 0; i < count; ++i)
                        s[0][i] = s[1][i] = i == at ? v : ((i * 7919) % 18001 - 9000) / scale;
                    KlattHandle *hs[2] = {opened(volume), opened(volume)};
                    for (int wide = 0; wide < 2; ++wide) {
                        int32_t before = -9400 / scale;
                        limit_samples(hs[wide], &before, 1, wide);
                        limit_samples(hs[wide], s[wide], count, wide);
                    }
                    std::string where = "volume " + std::to_string(volume) + " value " +
                                        std::to_string(v) + " count " + std::to_string(count) +
                                        " at " + std::to_string(at);
                    for (int i = 0; i < count; ++i)
                        ASSERT_EQ(s[0][i], s[1][i]) << where << " " << i;
                    ASSERT_EQ(hs[0]->limitGain, hs[1]->limitGain) << where;
                    ASSERT_EQ(hs[0]->limitLastIn, hs[1]->limitLastIn) << where;
                    for (KlattHandle *h : hs) klatt_delete(h);
                }
            }
        }
    }
}

// The open phase is its recurrence to the bit on both paths, for every
// length of a short run (the pairs and the odd one out).
TEST(KlattVectors, OpenPhaseIsItsRecurrenceOnBothPaths) {
    const float starts[][3] = {{0.0f, 0.37f, 0.013f}, {-1.5f, 0.1f, 1e-3f}, {3e4f, 7.7f, 2e-5f}};
    for (const auto &st : starts) {
        for (int count = 0; count <= 11; ++count) {
            float want[11], x = st[0];
            for (int i = 0; i < count; ++i) {
                want[i] = x - st[2] * x * x;
                x += st[1];
            }
            for (bool wide : {false, true}) {
                float w[11];
                float next = open_phase(w, count, st[0], st[1], st[2], wide);
                std::string at = "wide " + std::to_string(wide) + " count " + std::to_string(count);
                EXPECT_EQ(next, x) << at;
                for (int i = 0; i < count; ++i) ASSERT_EQ(w[i], want[i]) << at << " " << i;
            }
        }
    }
}

// Every length, the groups of eight and the tail alike.
TEST(KlattNoise, LinearCongruentialLow16Bits) {
    for (int count = 0; count <= 40; ++count) {
        for (int32_t start : {8, -1, 0x7FFFFFFF}) {
            int16_t buf[40];
            int32_t seed = klatt_rand(buf, count, start);
            uint32_t x = (uint32_t)start;
            for (int i = 0; i < count; ++i) {
                x = x * 1664525u + 1013904223u;
                ASSERT_EQ(buf[i], (int16_t)(x & 0xFFFF)) << count << " " << i;
            }
            EXPECT_EQ((uint32_t)seed, x) << count;
        }
    }
}

TEST(KlattLin, WholeDecibels) {
    EXPECT_EQ(klattLin(0), 0.0f);
    EXPECT_EQ(klattLin(-5), 0.0f);
    EXPECT_FLOAT_EQ(klattLin(20), 10.0f);
    EXPECT_FLOAT_EQ(klattLin(46), 100.0f * std::pow(10.0f, 6.0f / 20.0f));
    EXPECT_FLOAT_EQ(klattLin(900), klattLin(400));
}

}  // namespace

namespace {

TEST(KlattFilters, TransitionSetsComeFirstThenTheCurrentCoefficients) {
    filter_parms f{};
    f.activeTime = 5;
    f.g = 1;
    f.tg[0] = 2;
    f.tg[1] = 3;
    f.tg[2] = 4;
    f.transCount = 3;
    float buf[5] = {1, 1, 1, 1, 1};
    pole_filter(&f, buf, 2);  // a transition spans calls
    pole_filter(&f, buf + 2, 3);
    const float want[5] = {2, 3, 4, 1, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(buf[i], want[i]) << i;
    EXPECT_EQ(f.transCount, 0);
    // History: the last two outputs; an inactive section leaves the signal.
    EXPECT_EQ(f.h1, 1);
    EXPECT_EQ(f.h2, 1);
    f.activeTime = 0;
    float keep[2] = {7, 8};
    pole_filter(&f, keep, 2);
    EXPECT_EQ(keep[0], 7);
    EXPECT_EQ(keep[1], 8);
}

// The cascade is pole_filter on each active resonator in turn, to the bit:
// for every number of resonators, blocks shorter and longer than the
// cascade, transitions of one to three samples starting in any resonator
// and spanning blocks, on the plain path and the wide one.
TEST(KlattFilters, CascadeIsEachResonatorInTurn) {
    uint32_t seed = 12345;
    auto uniform = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * (float)(seed >> 8) / 16777216.0f;
    };
    auto resonator = [&](float rate) {
        filter_parms f{};
        float r = std::exp(-3.14159265f * uniform(40, 400) / rate);
        f.k1 = 2 * r * std::cos(2 * 3.14159265f * uniform(200, 4000) / rate);
        f.k2 = -r * r;
        f.g = 1 - f.k1 - f.k2;
        return f;
    };
    const int blocks[] = {0, 1, 2, 3, 4, 7, 8, 9, 55, 200, 5, 1, 120, 12, 13, 14, 15, 16, 17, 18};
    for (bool wide : {false, true}) {
        for (int nf = 1; nf <= 8; ++nf) {
            filter_parms bank[8], want[8];
            for (int j = 0; j < nf; ++j) {
                bank[j] = resonator(16000);
                bank[j].activeTime = j % 3 == 2 ? 0.0f : 20.0f;
                bank[j].h1 = uniform(-100, 100);
                bank[j].h2 = uniform(-100, 100);
                if (j % 2 == 0) {
                    bank[j].transCount = 3;
                    for (int s = 0; s < 3; ++s) {
                        filter_parms t = resonator(16000);
                        bank[j].tg[s] = t.g;
                        bank[j].tk1[s] = t.k1;
                        bank[j].tk2[s] = t.k2;
                    }
                }
                want[j] = bank[j];
            }
            filter_parms *fs[8];
            for (int j = 0; j < nf; ++j) fs[j] = &bank[j];
            int b = 0;
            for (int count : blocks) {
                // Transitions begin again, of every length, in any resonator
                // (a frame's change), some while an earlier one still runs.
                for (int j = 0; j < nf; ++j)
                    if ((j + b) % 3 == 0) bank[j].transCount = want[j].transCount = 1 + b % 3;
                ++b;
                float buf[200], ref[200];
                for (int i = 0; i < count; ++i)
                    buf[i] = ref[i] = (i % 37 == 0 ? 3000.0f : 0.0f) + uniform(-50, 50);
                cascade_filter(fs, nf, buf, count, wide);
                for (int j = 0; j < nf; ++j) pole_filter(&want[j], ref, count);
                std::string at = "wide " + std::to_string(wide) + " resonators " +
                                 std::to_string(nf) + " block " + std::to_string(count);
                for (int i = 0; i < count; ++i) ASSERT_EQ(buf[i], ref[i]) << at << " sample " << i;
                for (int j = 0; j < nf; ++j) {
                    ASSERT_EQ(bank[j].h1, want[j].h1) << at << " resonator " << j;
                    ASSERT_EQ(bank[j].h2, want[j].h2) << at << " resonator " << j;
                    ASSERT_EQ(bank[j].transCount, want[j].transCount) << at;
                }
            }
        }
    }
}

// Both sections are their recurrence to the bit, on the plain path and the
// wide one, for every length of a short block (the pairs and the odd one
// out) and for a transition that ends inside the block.
TEST(KlattFilters, SectionsAreTheirRecurrenceOnBothPaths) {
    uint32_t seed = 777;
    auto uniform = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * (float)(seed >> 8) / 16777216.0f;
    };
    for (bool poles : {true, false}) {
        for (int trans : {0, 1, 3}) {
            for (int count = 0; count <= 12; ++count) {
                filter_parms f{};
                f.activeTime = 5;
                f.g = uniform(0.01f, 0.2f);
                f.k1 = uniform(1.2f, 1.9f);
                f.k2 = uniform(-0.95f, -0.6f);
                for (int s = 0; s < 3; ++s) {
                    f.tg[s] = uniform(0.01f, 0.2f);
                    f.tk1[s] = uniform(1.2f, 1.9f);
                    f.tk2[s] = uniform(-0.95f, -0.6f);
                }
                f.transCount = trans;
                f.h1 = uniform(-500, 500);
                f.h2 = uniform(-500, 500);
                const zero_ABCs z{uniform(5, 50), uniform(-80, -10), uniform(5, 40)};
                float in[12], want[12];
                for (int i = 0; i < count; ++i) in[i] = i == 2 ? 9000.0f : uniform(-300, 300);
                float h1 = f.h1, h2 = f.h2;
                for (int i = 0; i < count; ++i) {
                    const int s = 3 - (trans - i);
                    const bool t = i < trans;
                    float a = t ? f.tg[s] : poles ? f.g : z.z0;
                    float b = t ? f.tk1[s] : poles ? f.k1 : z.z1;
                    float c = t ? f.tk2[s] : poles ? f.k2 : z.z2;
                    want[i] = a * in[i] + b * h1 + c * h2;
                    h2 = h1;
                    h1 = poles ? want[i] : in[i];
                }
                for (bool wide : {false, true}) {
                    filter_parms g = f;
                    float buf[12];
                    std::memcpy(buf, in, sizeof buf);
                    if (poles)
                        pole_filter(&g, buf, count, wide);
                    else
                        zero_filter(&g, &z, buf, count, wide);
                    std::string at = std::string(poles ? "poles" : "zeros") + " wide " +
                                     std::to_string(wide) + " transition " + std::to_string(trans) +
                                     " block " + std::to_string(count);
                    for (int i = 0; i < count; ++i) ASSERT_EQ(buf[i], want[i]) << at << " " << i;
                    if (count == 0) continue;
                    EXPECT_EQ(g.h1, h1) << at;
                    EXPECT_EQ(g.h2, h2) << at;
                    EXPECT_EQ(g.transCount, trans > count ? trans - count : 0) << at;
                }
            }
        }
    }
}

// The parallel bank is its resonators one after another, each added to the
// output in turn, to the bit (zero signs and NaNs too): for every size of the
// bank, driven and undriven sections mixed, blocks shorter and longer than
// the groups of eight, a blown-up history, and a driven section still in a
// transition (which the lanes leave to the plain path).
TEST(KlattFilters, ParallelBankIsEachResonatorInTurn) {
    uint32_t seed = 4242;
    auto uniform = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * (float)(seed >> 8) / 16777216.0f;
    };
    auto bits = [](float v) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    const int blocks[] = {0, 1, 7, 8, 9, 16, 23, 55, 200};
    for (int nf = 0; nf <= 8; ++nf) {
        for (int pattern = 0; pattern < 5; ++pattern) {
            filter_parms bank[2][8];
            bool driven[8];
            for (int j = 0; j < nf; ++j) {
                filter_parms f{};
                float r = std::exp(-3.14159265f * uniform(40, 600) / 11025);
                f.k1 = 2 * r * std::cos(2 * 3.14159265f * uniform(200, 5000) / 11025);
                f.k2 = -r * r;
                f.g = (1 - f.k1 - f.k2) * uniform(-2e-3f, 2e-3f);
                f.activeTime = 20;
                f.h1 = uniform(-100, 100);
                f.h2 = uniform(-100, 100);
                driven[j] = pattern == 1 || (pattern != 0 && (j + pattern) % 3 != 0);
                if (pattern == 3 && j == nf - 1) f.h1 = INFINITY;
                if (pattern == 4 && j == nf / 2) {
                    f.transCount = 2;
                    for (int s = 0; s < 3; ++s) f.tg[s] = f.tk1[s] = f.tk2[s] = 0.5f;
                }
                bank[0][j] = bank[1][j] = f;
            }
            for (int count : blocks) {
                float src[200], dst[2][200], scratch[200];
                for (int i = 0; i < count; ++i) {
                    src[i] = (float)(int16_t)(uniform(-32768, 32767));
                    dst[0][i] = dst[1][i] = i % 5 == 0 ? -0.0f : uniform(-1e3f, 1e3f);
                }
                for (int wide = 0; wide < 2; ++wide) {
                    filter_parms *fs[8];
                    for (int j = 0; j < nf; ++j) fs[j] = &bank[wide][j];
                    parallel_filter(fs, driven, nf, src, dst[wide], scratch, count, wide);
                }
                std::string at = "sections " + std::to_string(nf) + " pattern " +
                                 std::to_string(pattern) + " block " + std::to_string(count);
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(bits(dst[0][i]), bits(dst[1][i])) << at << " sample " << i;
                for (int j = 0; j < nf; ++j) {
                    ASSERT_EQ(bits(bank[0][j].h1), bits(bank[1][j].h1)) << at << " section " << j;
                    ASSERT_EQ(bits(bank[0][j].h2), bits(bank[1][j].h2)) << at << " section " << j;
                    ASSERT_EQ(bank[0][j].transCount, bank[1][j].transCount) << at;
                }
            }
        }
    }
}

TEST(KlattFilters, AntiResonatorUsesInputHistory) {
    filter_parms f{};
    f.activeTime = 5;
    zero_ABCs z{1, 0.5f, 0.25f};
    float buf[4] = {4, 0, 0, 0};
    zero_filter(&f, &z, buf, 4);
    EXPECT_EQ(buf[0], 4);
    EXPECT_EQ(buf[1], 2);
    EXPECT_EQ(buf[2], 1);
    EXPECT_EQ(buf[3], 0);
}

TEST(KlattSetup, SeedIsTheLowHalfSignExtended) {
    KlattHandle *h = klatt_new(nullptr);
    ASSERT_EQ(
        KlattSetConstParms(
            h, 1, 8000, 16, 5, 0x18008, 1, 0, 0, 0, 0, 0, 0, 0, 0, errorKlattIgnore, 2, nullptr),
        1);
    EXPECT_EQ(h->aspSeed, -32760);
    EXPECT_EQ(h->fricSeed, -32760);
    // A rate without samples cannot be opened.
    ASSERT_EQ(KlattSetConstParms(
                  h, 1, 0, 16, 5, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, errorKlattIgnore, 2, nullptr),
              1);
    EXPECT_EQ(KlattOpen(h), 0);
    klatt_delete(h);
}

}  // namespace
