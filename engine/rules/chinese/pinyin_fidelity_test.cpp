// What a listener hears, measured: annotated pinyin through ulx.h into the
// application's buffer at 22050 samples per second, each syllable found
// by the phoneme messages (where its phones start, in samples), F0 by
// autocorrelation and formants by LPC (the back end's measurement code).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "acoustic_test_util.h"
#include "pinyin_speech.h"
#include "speech/vowel_rules.h"
#include "vowel_analysis_test_util.h"

namespace {

using pinyin_speech::asDouble;
using pinyin_speech::Speech;
using vowel_analysis::semitones;
constexpr int kRate = 22050;

Speech speak(const std::string &text, bool female = false) {
    pinyin_speech::Speaker s(kRate, female);
    if (!s.ok()) return {};
    return s.say(text);
}

// F0 in 30 ms windows every 10 ms over [from, to); 0 where unvoiced. A
// window holds two and a half periods at 80 Hz, the lowest F0 here; a
// longer one lags a fourth tone's fall, which the rules make 5 semitones
// in about 130 ms, and loses its end.
std::vector<double> f0Track(const Speech &s, size_t from, size_t to) {
    std::vector<double> x = asDouble(s), out;
    const size_t window = kRate * 30 / 1000, hop = kRate / 100;
    for (size_t at = from; at + window <= to; at += hop) {
        double e = 0;
        for (size_t i = at; i < at + window; i++) e += x[i] * x[i];
        bool voiced = std::sqrt(e / window) > 100;
        out.push_back(voiced ? vowel_analysis::pitch(x, at, at + window, kRate) : 0.0);
    }
    return out;
}

std::vector<double> voiced(const std::vector<double> &t) {
    std::vector<double> v;
    for (double f : t)
        if (f > 0) v.push_back(f);
    return v;
}

double mean(const std::vector<double> &v) {
    double sum = 0;
    for (double f : v) sum += f;
    return v.empty() ? 0 : sum / v.size();
}

// A vowel's span runs to the next phone's message, so it holds the
// transition into the next syllable too, where F0 glides to that
// syllable's first target; the rules make it 50 to 55 ms after the vowels
// measured here.
constexpr size_t kTransition = kRate * 60 / 1000;

// Where phone i's own sound ends: before the transition into the next
// phone, or for the last phone where the sound falls silent (its span
// holds the silence after the speech).
size_t phoneEnd(const Speech &s, size_t i) {
    auto span = s.span(i);
    if (i + 1 < s.phones.size())
        return span.second > span.first + kTransition ? span.second - kTransition : span.first;
    const size_t window = kRate * 10 / 1000;
    size_t end = span.second;
    while (end >= span.first + window) {
        double e = 0;
        for (size_t k = end - window; k < end; k++) e += double(s.samples[k]) * s.samples[k];
        if (std::sqrt(e / window) > 100) break;
        end -= window;
    }
    return end;
}

// The voiced F0 of the syllable whose vowel is the n-th phone named vowel:
// from its initial's message (the rules anchor the tone's first target at
// the start of a voiced initial) to the end of the vowel's own sound. A
// frame 6 semitones or more from the syllable's median is a period
// doubling of the autocorrelation (no tone moves an octave in 10 ms), and
// is left out: the shape is judged by its ends and extremes.
std::vector<double> syllableF0(const Speech &s, const std::string &vowel, int n) {
    int i = s.find(vowel, n);
    if (i < 1) return {};
    const size_t at = static_cast<size_t>(i);
    std::vector<double> v = voiced(f0Track(s, s.phones[at - 1].sample, phoneEnd(s, at))), out;
    if (v.empty()) return v;
    std::vector<double> sorted = v;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double median = sorted[sorted.size() / 2];
    for (double f : v)
        if (std::fabs(semitones(median, f)) < 6) out.push_back(f);
    return out;
}

std::string phoneList(const Speech &s) {
    std::string out;
    for (const auto &p : s.phones) out += p.name + "@" + std::to_string(p.sample) + " ";
    return out + "(" + std::to_string(s.samples.size()) + " samples)";
}

std::string track(const std::vector<double> &t) {
    std::string out;
    for (double f : t) out += std::to_string(static_cast<int>(std::lround(f))) + " ";
    return out;
}

// The vowel targets the rules write for a vowel after a consonant: the
// acoustic rig's segment (male voice) run through the vowel hook, tracks
// F1 and F2 read at the vowel's middle.
struct Targets : acoustic_test::Rig {
    bool ok = false;
    int f1 = 0, f2 = 0;
    Targets(const char *consonant, const char *vowel) {
        const int cms = 60, vms = 200;
        ok = load({{consonant, cms}, {vowel, vms}});
        if (!ok) return;
        klattField(fld::klatt::vocal_tract, 0);
        set_klattparms(rx);
        set_word_default_acoustic_vals(rx);
        shortVar(g().prev_f1_end, 0);
        doubleVar(g().f0_baseline, 1000);
        segment(2, cms, cms + vms);
        set_seg_default_acoustic_vals(rx);
        ok = stanchi_vals(rx) == 0;
        f1 = at(track(1), cms + vms / 2);
        f2 = at(track(2), cms + vms / 2);
    }
    // A track's value at time t (linear between its breakpoints).
    static int at(const acoustic_test::Points &p, int t) { return track_points::valueAt(p, t); }
};

}  // namespace

// ma1 ma2 ma4 ma3: level, rising, falling, low and dipping; from the
// lowest to the highest F0 of the four at least 8 semitones. The third
// tone stands last: a phrase-final one dips, a non-final one falls low.
TEST(PinyinFidelity, FourTonesOfMa) {
    Speech s = speak("ma1 ma2 ma4 ma3.");
    ASSERT_TRUE(s.spoken && s.status == 0) << s.error;
    std::vector<std::vector<double>> tone(4);
    bool measured = true;
    for (int k = 0; k < 4; k++) {
        tone[k] = syllableF0(s, "_a", k);
        EXPECT_GE(tone[k].size(), 3u) << "syllable " << k + 1 << ": " << track(tone[k]) << "\n"
                                      << phoneList(s);
        measured = measured && tone[k].size() >= 3;
    }
    if (!measured) return;
    const auto &t1 = tone[0], &t2 = tone[1], &t4 = tone[2], &t3 = tone[3];
    double lo1 = *std::min_element(t1.begin(), t1.end()),
           hi1 = *std::max_element(t1.begin(), t1.end());
    EXPECT_LE(semitones(lo1, hi1), 1.0) << "tone 1: " << track(t1);
    EXPECT_GE(semitones(t2.front(), t2.back()), 2.0) << "tone 2: " << track(t2);
    EXPECT_GE(semitones(t4.back(), t4.front()), 3.0) << "tone 4: " << track(t4);
    double min3 = *std::min_element(t3.begin(), t3.end());
    EXPECT_GE(semitones(min3, t3.front()), 0.5) << "tone 3: " << track(t3);
    EXPECT_GE(semitones(min3, t3.back()), 0.5) << "tone 3: " << track(t3);
    EXPECT_LT(mean(t3), std::min({mean(t1), mean(t2), mean(t4)})) << "tone 3: " << track(t3);
    double lowest = 1e9, highest = 0;
    for (const auto &t : tone)
        for (double f : t) lowest = std::min(lowest, f), highest = std::max(highest, f);
    EXPECT_GE(semitones(lowest, highest), 8.0) << lowest << " to " << highest;
}

// ni3 before hao3 takes the rising code: the syllable rises by 2 semitones.
TEST(PinyinFidelity, NiBeforeHaoRises) {
    Speech s = speak("ni3hao3.");
    ASSERT_TRUE(s.spoken && s.status == 0) << s.error;
    std::vector<double> t = syllableF0(s, "_i", 0);
    ASSERT_GE(t.size(), 3u) << phoneList(s);
    EXPECT_GE(semitones(t.front(), t.back()), 2.0) << track(t);
}

// F1 and F2 in the middle of each vowel within 15 % of the tracks the
// vowel rules write for it.
TEST(PinyinFidelity, VowelFormantsFollowTheTracks) {
    Speech s = speak("ba1 bi1 bu1 ge1.");
    ASSERT_TRUE(s.spoken && s.status == 0) << s.error;
    struct Case {
        const char *consonant, *vowel;
    } cases[] = {{"_b", "_a"}, {"_b", "_i"}, {"_b", "_u"}, {"_g", "_V"}};
    std::vector<double> x = asDouble(s);
    for (const Case &c : cases) {
        Targets want(c.consonant, c.vowel);
        ASSERT_TRUE(want.ok) << want.error;
        int i = s.find(c.vowel);
        ASSERT_GE(i, 0) << c.vowel << ": " << phoneList(s);
        const size_t from = s.phones[static_cast<size_t>(i)].sample,
                     mid = (from + phoneEnd(s, static_cast<size_t>(i))) / 2,
                     half = kRate * 15 / 1000;
        ASSERT_GT(mid, from + half) << c.vowel << " too short: " << phoneList(s);
        std::vector<double> f = vowel_analysis::formants(x, mid - half, mid + half, kRate);
        // The measured formants nearest the targets.
        auto nearest = [&](int target) {
            double best = 0;
            for (double v : f)
                if (best == 0 || std::fabs(v - target) < std::fabs(best - target)) best = v;
            return best;
        };
        double f1 = nearest(want.f1), f2 = nearest(want.f2);
        EXPECT_NEAR(f1, want.f1, 0.15 * want.f1) << c.consonant << c.vowel << " F1";
        EXPECT_NEAR(f2, want.f2, 0.15 * want.f2) << c.consonant << c.vowel << " F2";
    }
}

// A question ends higher than the statement, at the last voiced frame. The
// rules give the question's hao3 (104) the end T + level 4 with T = 0.75
// TOP, 121 Hz (the -150 of a question's third tone goes to its start and
// middle, not its end), and the statement's (202) D(1) + level 2, 97 Hz,
// the base line halving over the phrase's two syllables: 3.9 semitones.
TEST(PinyinFidelity, QuestionEndsHigherThanStatement) {
    Speech q = speak("ni3hao3?"), st = speak("ni3hao3.");
    ASSERT_TRUE(q.spoken && q.status == 0) << q.error;
    ASSERT_TRUE(st.spoken && st.status == 0) << st.error;
    std::vector<double> tq = voiced(f0Track(q, 0, q.samples.size()));
    std::vector<double> ts = voiced(f0Track(st, 0, st.samples.size()));
    ASSERT_FALSE(tq.empty()) << phoneList(q);
    ASSERT_FALSE(ts.empty()) << phoneList(st);
    double up = semitones(ts.back(), tq.back());
    EXPECT_GE(up, 2.9) << "question " << track(tq) << "\nstatement " << track(ts);
    EXPECT_LE(up, 4.9) << "question " << track(tq) << "\nstatement " << track(ts);
}

// The female voice speaks on a higher base than the male voice. Vocal
// tract 1 alone (the male Midline) raises the base B by 50 (B + 150 against
// B + 100), seen on a syllable after the phrase's first: a phrase-initial
// tone 1 starts from 0.7 of the base for the female voice and 0.8 for the
// male one, which hides the higher base (ma1 alone starts 0.4 semitones
// lower). Measured: 0.9 semitones higher.
TEST(PinyinFidelity, FemaleBaseIsHigher) {
    Speech m = speak("ma1 ma1."), f = speak("ma1 ma1.", true);
    ASSERT_TRUE(m.spoken && m.status == 0) << m.error;
    ASSERT_TRUE(f.spoken && f.status == 0) << f.error;
    std::vector<double> tm = syllableF0(m, "_a", 1), tf = syllableF0(f, "_a", 1);
    ASSERT_FALSE(tm.empty()) << phoneList(m);
    ASSERT_FALSE(tf.empty()) << phoneList(f);
    EXPECT_GT(semitones(mean(tm), mean(tf)), 0.5)
        << "male " << track(tm) << "\nfemale " << track(tf);
}
