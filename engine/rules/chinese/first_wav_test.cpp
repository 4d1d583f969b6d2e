// The first sound of the Chinese rules through the engine module: one
// syllable per sentence, its F0 measured from the samples (the back end's
// test-support measurement) against the shape its pitch code gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <klatt/rule_calls.h>
#include <mandarin/engsyn.h>
#include <rules_universal/plugins.h>

#include <rules_chinese/speech.h>
#include "driver_test_util.h"
#include "mandarin_say.h"
#include "vowel_analysis_test_util.h"

namespace {

using vowel_analysis::semitones;

struct Contour {
    std::vector<double> hz;    // F0 of each voiced 20 ms step
    std::vector<size_t> step;  // the step's number from the start
};

// The voiced steps: loud enough, and periodic.
Contour measure(const std::string &sentence, int rate) {
    std::vector<int32_t> raw;
    std::string err;
    EXPECT_TRUE(mandarin_say::samplesOf(MANDARIN_MODULE, {sentence}, &raw, &err, rate)) << err;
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
        if (f > 60 && f < 400) {
            c.hz.push_back(f);
            c.step.push_back(at / hop);
        }
    }
    return c;
}

// The voiced stretches parted by a pause of 100 ms or more: one a sentence.
std::vector<Contour> sentences(const Contour &all) {
    std::vector<Contour> out;
    for (size_t i = 0; i < all.hz.size(); i++) {
        if (out.empty() || all.step[i] > all.step[i - 1] + 5) out.emplace_back();
        out.back().hz.push_back(all.hz[i]);
        out.back().step.push_back(all.step[i]);
    }
    return out;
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

// Each sentence takes its tones afresh, whatever the sentence before ended
// on: a fourth tone after one that ended low still falls, and a line of the
// four tones keeps each shape to its last sentence.
TEST(FirstWav, LaterSentencesKeepTheirTones) {
    enum Shape { level, rising, dipping, falling };
    const struct {
        const char *text;
        std::vector<Shape> shapes;
    } cases[] = {
        {"ma4. ma4. ma4.", {falling, falling, falling}},
        {"ma1. ma2. ma3. ma4.", {level, rising, dipping, falling}},
        {"ma3. ma1.", {dipping, level}},
    };
    for (const auto &c : cases) {
        const std::vector<Contour> parts = sentences(measure(c.text, 11025));
        ASSERT_EQ(parts.size(), c.shapes.size()) << c.text;
        for (size_t i = 0; i < parts.size(); i++) {
            SCOPED_TRACE(std::string(c.text) + " sentence " + std::to_string(i + 1));
            // The syllable's middle, past the nasal and before the fade.
            const std::vector<double> &hz = parts[i].hz;
            ASSERT_GE(hz.size(), 8u);
            const size_t cut = hz.size() / 8;
            const std::vector<double> m(hz.begin() + cut, hz.end() - cut);
            auto [lo, hi] = std::minmax_element(m.begin(), m.end());
            switch (c.shapes[i]) {
            case level:
                EXPECT_LT(semitones(*lo, *hi), 1.0);
                break;
            case rising:
                EXPECT_GE(semitones(m.front(), *hi), 2.0);
                break;
            case falling:
                EXPECT_GE(semitones(m.back(), *hi), 3.0);
                break;
            case dipping:
                EXPECT_GE(semitones(*lo, m.front()), 0.5);
                EXPECT_GE(semitones(*lo, m.back()), 0.5);
                break;
            }
        }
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

namespace {

// The vowel targets the Chinese vowel rules give the track writers: F1
// and F2 at the vowel's start and end.
struct Targets {
    int f1a = 0, f1b = 0, f2a = 0, f2b = 0;
};
thread_local Targets *targets = nullptr;

int keepTargets(Rulix_This_Struct *rx, VarStruct *const *a) {
    int r = plug<&stanchi_vals>(rx, a);
    RuleGlobals &g = *ruleGlobals(rx);
    if (targets)
        *targets = {g.seg_F1_start.sval, g.seg_F1_end.sval, g.seg_F2_start.sval, g.seg_F2_end.sval};
    return r;
}

int keepSamples(int count, int32_t *samples, void *data) {
    auto *v = static_cast<std::vector<double> *>(data);
    v->insert(v->end(), samples, samples + count);
    return 0;
}

}  // namespace

// The vowel formants measured by LPC in the vowel's middle lie within 15 %
// of the targets the rules gave tracks F1 and F2 (the male voice of head
// size 50 passes the track filters unchanged).
TEST(FirstWav, VowelFormantsAsWritten) {
    const int rate = 11025;
    for (const char *text : {"a1.", "e2.", "ou3."}) {
        univ_test::Rig r(false);
        r.plugins.hook[hook::nucleus_vals].chi = keepTargets;
        std::vector<double> s;
        engsynSetSynthToCallback(r.rx, keepSamples, &s);
        ASSERT_EQ(engsynStart(r.rx), 0);
        Targets t;
        targets = &t;
        EXPECT_EQ(r.remaining(text), 0);
        targets = nullptr;
        ASSERT_FALSE(s.empty()) << text;
        // The vowel: the loud stretch; its middle 40 ms measured.
        double peak = 0;
        for (double v : s) peak = std::max(peak, std::fabs(v));
        size_t first = 0, last = 0;
        for (size_t i = 0; i < s.size(); i++)
            if (std::fabs(s[i]) > peak * 0.3) {
                if (!first) first = i;
                last = i;
            }
        const size_t mid = (first + last) / 2, half = rate * 20 / 1000;
        ASSERT_GT(mid, half) << text;
        const std::vector<double> f = vowel_analysis::formants(s, mid - half, mid + half, rate);
        ASSERT_GE(f.size(), 2u) << text;
        // A start the rules leave unset holds the end target throughout.
        auto target = [](int a, int b) { return a > 0 && b > 0 ? (a + b) / 2.0 : std::max(a, b); };
        const double want1 = target(t.f1a, t.f1b), want2 = target(t.f2a, t.f2b);
        ASSERT_GT(want1, 0) << text;
        ASSERT_GT(want2, 0) << text;
        // The nearest measured peak to each written value.
        auto nearest = [&](double want) {
            double best = f[0];
            for (double x : f)
                if (std::fabs(x - want) < std::fabs(best - want)) best = x;
            return best;
        };
        EXPECT_NEAR(nearest(want1), want1, want1 * 0.15) << text;
        EXPECT_NEAR(nearest(want2), want2, want2 * 0.15) << text;
    }
}

namespace {

// The F0 tokens of the chart after each syllable's contour, in the order
// the F0 stream links them; false where a link runs against chart order.
struct F0Stream {
    std::vector<std::vector<int>> after;
    bool ordered = true;
};
thread_local F0Stream *f0Stream = nullptr;

int keepF0Stream(Rulix_This_Struct *rx, VarStruct *const *a) {
    int r = plug<&generateScToneEntry>(rx, a);
    if (!f0Stream) return r;
    std::vector<int> values;
    RObj last = nullptr;
    for (RObj o = rxRightOf(rx, rx->chart->left_boundary, stm::F0); o;
         o = rxRightOf(rx, o, stm::F0)) {
        if (!rxIsSync(o)) {
            values.push_back(rulixGetField(stm::F0, 0, TFLDS(o)));
            continue;
        }
        if (last && !visleft(rx, last, o)) f0Stream->ordered = false;
        last = o;
    }
    f0Stream->after.push_back(values);
    return r;
}

}  // namespace

// Each syllable's targets go right of those before it in the sentence, the
// F0 stream linked in chart order, and a new sentence starts afresh.
TEST(FirstWav, F0TokensFollowChartOrder) {
    univ_test::Rig r(false);
    r.plugins.service[svc::generate_sc_tone] = keepF0Stream;
    ASSERT_EQ(engsynStart(r.rx), 0);
    F0Stream f;
    f0Stream = &f;
    EXPECT_EQ(r.remaining("ma1 ma2 ma4 ma3. ma4. ni3hao3?"), 0);
    f0Stream = nullptr;
    EXPECT_TRUE(f.ordered);
    // Syllables: four, one, two; the first of each sentence starts the
    // stream anew with its two targets.
    ASSERT_EQ(f.after.size(), 7u);
    for (size_t i : {0, 4, 5}) EXPECT_EQ(f.after[i].size(), 2u) << "syllable " << i + 1;
    for (size_t i : {1, 2, 3, 6}) {
        const std::vector<int> &before = f.after[i - 1], &now = f.after[i];
        ASSERT_GT(now.size(), before.size()) << "syllable " << i + 1;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), now.begin())) << "syllable " << i + 1;
    }
}

namespace {

std::vector<int32_t> samplesOf(const std::vector<std::string> &lines) {
    std::vector<int32_t> raw;
    std::string err;
    EXPECT_TRUE(mandarin_say::samplesOf(MANDARIN_MODULE, lines, &raw, &err)) << err;
    return raw;
}

// A text that ends without a final mark leaves no synthesis open behind it:
// the text after it is spoken whole, as it is alone (it lost its first
// stretch, as long as the text before, when that one's frames were held
// for a range that never came).
TEST(FirstWav, TextAfterAnUnfinishedOneIsWhole) {
    const size_t alone = samplesOf({"zhong1guo2."}).size();
    ASSERT_GT(alone, 5000u);
    for (const char *before : {"ni3hao3", "ni3hao3 ma1"}) {
        const size_t first = samplesOf({before}).size();
        ASSERT_GT(first, 1000u) << before;
        EXPECT_EQ(first + alone, samplesOf({before, "zhong1guo2."}).size()) << before;
    }
}

}  // namespace
