// The first sound of the Chinese rules through the engine module: one
// syllable per sentence, its F0 measured from the samples (the back end's
// test-support measurement) against the shape its pitch code gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mandarin_say.h"
#include "../../frame/vowel_analysis_test_util.h"

namespace {

struct Contour {
    std::vector<double> hz;  // F0 of each voiced 20 ms step
};

// The voiced steps: loud enough, and periodic.
Contour measure(const std::string &sentence, int rate) {
    mandarin_say::Options o;
    o.module = MANDARIN_MODULE;
    o.rate = rate;
    std::vector<int32_t> raw;
    o.samples = &raw;
    std::vector<std::string> out;
    std::string err;
    EXPECT_TRUE(mandarin_say::run(o, {sentence}, &out, &err)) << err;
    std::vector<double> s(raw.begin(), raw.end());
    Contour c;
    const size_t win = static_cast<size_t>(rate) * 40 / 1000, hop = static_cast<size_t>(rate) / 50;
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    for (size_t at = 0; at + 2 * win < s.size(); at += hop) {
        double e = 0;
        for (size_t i = at; i < at + win; i++) e += s[i] * s[i];
        if (std::sqrt(e / win) < peak * 0.1) continue;
        double f = vowel_analysis::pitch(s, at, at + win, rate);
        if (f > 60 && f < 400) c.hz.push_back(f);
    }
    return c;
}

double semitones(double from, double to) {
    return 12 * std::log2(to / from);
}

}  // namespace

TEST(FirstWav, TonesFollowTheirCodes) {
    for (int rate : {22050, 11025}) {
        // The voiced middle: the steps at the edges are the consonant's and
        // the fade's.
        auto middle = [](const Contour &c) {
            size_t cut = c.hz.size() / 8;
            return std::vector<double>(c.hz.begin() + cut, c.hz.end() - cut);
        };
        const Contour a1 = measure("a1.", rate), e2 = measure("e2.", rate),
                      ai4 = measure("ai4.", rate), ou3 = measure("ou3.", rate);
        for (const Contour *c : {&a1, &e2, &ai4, &ou3}) ASSERT_GE(c->hz.size(), 8u) << rate;
        // 55: level within a semitone.
        std::vector<double> m = middle(a1);
        auto [lo, hi] = std::minmax_element(m.begin(), m.end());
        EXPECT_LT(semitones(*lo, *hi), 1.0) << rate;
        // 114: rising by at least 2 semitones.
        m = middle(e2);
        EXPECT_GE(semitones(m.front(), *std::max_element(m.begin(), m.end())), 2.0) << rate;
        // 50: falling by at least 3.
        m = middle(ai4);
        EXPECT_GE(semitones(m.back(), *std::max_element(m.begin(), m.end())), 3.0) << rate;
        // 203: dipping, its lowest point at least half a semitone below
        // both ends.
        m = middle(ou3);
        double low = *std::min_element(m.begin(), m.end());
        EXPECT_GE(semitones(low, m.front()), 0.5) << rate;
        EXPECT_GE(semitones(low, m.back()), 0.5) << rate;
    }
}

// No pitch fluctuation (Rangeval 0): every level is the base, a flat and
// voiced contour, even for a rising tone.
TEST(FirstWav, NoFluctuationIsFlatAndVoiced) {
    const Contour c = measure("`vf0 ma2.", 11025);
    ASSERT_GE(c.hz.size(), 8u);
    auto [lo, hi] = std::minmax_element(c.hz.begin() + 1, c.hz.end() - 1);
    EXPECT_LT(semitones(*lo, *hi), 0.5);
}
