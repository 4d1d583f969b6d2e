// The first sound through the acoustic passes: the formants of the vowels
// follow the filtered targets, F0 the F0 track, and the final pause falls
// silent after the ring-out.
#include <gtest/gtest.h>

#include <algorithm>

#include "sound_test_util.h"
#include "vowel_analysis_test_util.h"

using namespace sound_test;

namespace {

size_t at(double ms) {
    return static_cast<size_t>(ms * kRate / 1000);
}

struct Case {
    bool female;
    Targets a, i;  // the targets after the track filters
};

}  // namespace

TEST(Sound, VowelsFollowTheirFilteredTargets) {
    // A female voice's formants are raised by range (F1 x 1.10 and F2 x 1.21
    // for "e", x 1.10 and x 1.07 for "o").
    const Case cases[] = {{false, kE, kO}, {true, {550, 2178, 2975}, {495, 963, 2856}}};
    for (const Case &c : cases) {
        Sound s(c.female);
        ASSERT_TRUE(s.ok) << s.error;
        ASSERT_TRUE(s.speak());
        std::vector<double> x(s.samples.begin(), s.samples.end());
        double a0 = kPauseMs + kNasalMs, i0 = a0 + kVowelMs, end = i0 + kVowelMs;
        ASSERT_GT(x.size(), at(end + 20)) << c.female;
        struct Part {
            double from;
            Targets want;
        } parts[] = {{a0, c.a}, {i0, c.i}};
        for (const Part &p : parts) {
            // The steady part: three 40 ms windows from 70 ms into the vowel;
            // the median of each measure.
            std::vector<double> f1s, f2s;
            for (int w = 0; w < 3; w++) {
                double from = p.from + 70 + 50 * w;
                std::vector<double> f = vowel_analysis::formants(x, at(from), at(from + 40), kRate);
                ASSERT_GE(f.size(), 2u) << c.female << " " << p.from;
                f1s.push_back(f[0]);
                f2s.push_back(f[1]);
            }
            std::sort(f1s.begin(), f1s.end());
            std::sort(f2s.begin(), f2s.end());
            EXPECT_NEAR(f1s[1], p.want.f1, 0.1 * p.want.f1) << c.female << " " << p.from;
            EXPECT_NEAR(f2s[1], p.want.f2, 0.1 * p.want.f2) << c.female << " " << p.from;
            double f0 = vowel_analysis::pitch(x, at(p.from + 70), at(p.from + 200), kRate);
            EXPECT_NEAR(f0, s.f0 / 10.0, 0.03 * s.f0 / 10.0) << c.female << " " << p.from;
        }
        // Silence from 30 ms into the final pause: the voicing ends with the
        // frame the pause begins in, the ring-out lasts a little over 20 ms
        // after it (3.4 ms of its tail lie past 25 ms).
        size_t quiet = at(end + 30), loud = 0;
        for (size_t k = quiet; k < x.size(); k++)
            if (x[k] != 0) loud++;
        EXPECT_EQ(loud, 0u) << c.female;
    }
}
