// The four tones of ma spoken from characters (妈麻马骂): each its own
// sentence, located by the index before it; F0 measured in the samples
// (autocorrelation in 40 ms windows every 10 ms) over the voiced middle of
// the syllable.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "system_speaker.h"
#include "vowel_analysis_test_util.h"

namespace {

using namespace system_speaker;

double semitones(double from, double to) {
    return 12.0 * std::log2(to / from);
}

struct Contour {
    std::vector<double> f0;  // voiced frames, in order
    double start() const { return f0.front(); }
    double end() const { return f0.back(); }
    double low() const { return *std::min_element(f0.begin(), f0.end()); }
    double high() const { return *std::max_element(f0.begin(), f0.end()); }
    double mean() const {
        double s = 0;
        for (double v : f0) s += v;
        return s / f0.size();
    }
};

// The voiced frames of [from, to): energy above a tenth of the loudest
// frame and a pitch found; the three frames at each edge, whose 40 ms
// window reaches past the voicing's start or end, are left out. The voiced
// initial stays: the tone's first target stands at its start.
Contour measure(const std::vector<double> &s, size_t from, size_t to, int rate) {
    const size_t win = static_cast<size_t>(rate * 0.04), hop = static_cast<size_t>(rate * 0.01);
    std::vector<double> energy, pitch;
    for (size_t at = from; at + win <= to; at += hop) {
        double e = 0;
        for (size_t i = at; i < at + win; ++i) e += s[i] * s[i];
        energy.push_back(e);
        pitch.push_back(vowel_analysis::pitch(s, at, at + win, rate));
    }
    double loudest = energy.empty() ? 0 : *std::max_element(energy.begin(), energy.end());
    std::vector<double> voiced;
    for (size_t i = 0; i < energy.size(); ++i)
        if (energy[i] > 0.1 * loudest && pitch[i] > 50) voiced.push_back(pitch[i]);
    Contour c;
    const size_t cut = std::min<size_t>(3, voiced.size() / 2);
    for (size_t i = cut; i + cut < voiced.size(); ++i) c.f0.push_back(voiced[i]);
    return c;
}

TEST(Tones, FourTonesOfMaHaveTheirShapes) {
    const int rate = 22050;
    Speaker s;
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_TRUE(s.useBuffer());
    ASSERT_GE(ulxSetParam(s.h, ulxSampleRate, 2), 0);
    const char *const syllables[] = {"妈。", "麻。", "马。", "骂。"};
    s.clear();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ulxInsertIndex(s.h, i + 1));
        std::vector<UInt16> units = ucs2(syllables[i]);
        ASSERT_TRUE(ulxAddText(s.h, units.data()));
    }
    ASSERT_TRUE(ulxSynthesize(s.h));
    ASSERT_TRUE(ulxSynchronize(s.h));
    std::vector<long> at;
    for (const Message &m : s.messages())
        if (m.message == ulxIndexMessage) at.push_back(m.samples);
    std::vector<short> samples = s.samples();
    ASSERT_EQ(4u, at.size());
    at.push_back(static_cast<long>(samples.size()));
    std::vector<double> x(samples.begin(), samples.end());
    Contour c[4];
    for (int i = 0; i < 4; ++i) {
        ASSERT_LT(at[i], at[i + 1]) << "tone " << i + 1 << " has no samples";
        c[i] = measure(x, static_cast<size_t>(at[i]), static_cast<size_t>(at[i + 1]), rate);
        ASSERT_GE(c[i].f0.size(), 5u) << "tone " << i + 1 << ": too few voiced frames";
        std::printf("tone %d: %.0f -> %.0f Hz (low %.0f, high %.0f, mean %.0f), %zu frames\n",
                    i + 1,
                    c[i].start(),
                    c[i].end(),
                    c[i].low(),
                    c[i].high(),
                    c[i].mean(),
                    c[i].f0.size());
    }
    // 1: level, high.
    EXPECT_LT(std::fabs(semitones(c[0].start(), c[0].end())), 2.0);
    EXPECT_LT(semitones(c[0].low(), c[0].high()), 3.0);
    // 2: rising.
    EXPECT_GT(semitones(c[1].start(), c[1].end()), 2.0);
    // 4: falling, from high.
    EXPECT_LT(semitones(c[3].start(), c[3].end()), -3.0);
    // 3: low (the lowest point of the four) and dipping: it goes below where
    // it starts.
    for (int i : {0, 1, 3}) EXPECT_LT(c[2].low(), c[i].low()) << "tone 3 against tone " << i + 1;
    EXPECT_LT(semitones(c[2].start(), c[2].low()), -1.0);
    EXPECT_GT(semitones(c[2].mean(), c[0].mean()), 3.0);
}

}  // namespace

// SSML given in the UCS-2 code set reaches the SSML filter as UTF-8: its
// text is spoken as the same text without markup is.
TEST(Ssml, MarkupInTheUcsCodeSetIsSpoken) {
    Speaker plain, marked;
    ASSERT_NE(NULL_ULX_HAND, plain.h);
    ASSERT_NE(NULL_ULX_HAND, marked.h);
    ASSERT_TRUE(plain.useBuffer());
    ASSERT_TRUE(marked.useBuffer());
    ASSERT_TRUE(plain.say("你好。"));
    ASSERT_TRUE(marked.say("<speak>你好。</speak>"));
    const size_t want = plain.samples().size();
    ASSERT_GT(want, 1000u);
    EXPECT_EQ(marked.samples().size(), want);
}
