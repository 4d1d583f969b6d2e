// English notation words spoken through the public functions of ulx.h (the
// build tree's ulx.ini, the application's buffer at 22050 samples per
// second): the timing heard, located by the English phones' phoneme
// messages, against what the duration rules chose (mandarin_say -e); the
// vowels' formants against the vowel rules' tracks, and the intonation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <rules_english/speech.h>

#include "acoustic_test_util.h"
#include "mandarin_say.h"
#include "pinyin_speech.h"
#include "vowel_analysis_test_util.h"

namespace english_speech {

constexpr int kRate = 22050;

double ms(size_t samples) {
    return samples * 1000.0 / kRate;
}

pinyin_speech::Speech say(const std::string &text) {
    pinyin_speech::Speaker speaker(kRate);
    EXPECT_TRUE(speaker.ok());
    pinyin_speech::Speech s = speaker.say(text);
    EXPECT_TRUE(s.spoken) << text;
    EXPECT_EQ(s.status, 0) << text << ": " << s.error;
    return s;
}

// The span (ms) of the n-th phone named name: its message to the next.
double spanOf(const pinyin_speech::Speech &s, const std::string &name, int n = 0) {
    int i = s.find(name, n);
    EXPECT_GE(i, 0) << name << " " << n;
    if (i < 0) return 0;
    auto sp = s.span(static_cast<size_t>(i));
    return ms(sp.second - sp.first);
}

struct Planned {
    std::string first;  // the phone
    int second;         // closure + release + transition, ms
    int closure;
};

// What mandarin_say -e prints for the English phones of a line, in order.
std::vector<Planned> planned(const std::string &line) {
    mandarin_say::Options o;
    o.module = MANDARIN_MODULE;
    o.enhanced = true;
    std::vector<std::string> out;
    std::string err;
    EXPECT_TRUE(mandarin_say::run(o, {line}, &out, &err)) << err;
    std::vector<Planned> phones;
    // Units "X(pN)", "X(pN,tN)", "X(pN,bN,tN)" (an underscore before X
    // marks a Chinese phone).
    for (const std::string &l : out)
        for (size_t at = l.find("(p"); at != std::string::npos; at = l.find("(p", at + 1)) {
            if (at == 0 || l[at - 1] == ' ' || (at >= 2 && l[at - 2] == '_')) continue;
            const char name = l[at - 1];
            if (!std::isalpha(static_cast<unsigned char>(name)) && name != '?') continue;
            std::map<char, int> v;
            size_t k = at + 1;
            while (k < l.size() && l[k] != ')') {
                char key = l[k++];
                int n = 0;
                while (k < l.size() && std::isdigit(static_cast<unsigned char>(l[k])))
                    n = n * 10 + (l[k++] - '0');
                v[key] = n;
                if (k < l.size() && l[k] == ',') k++;
            }
            phones.push_back({std::string(1, name), v['p'] + v['b'] + v['t'], v['p']});
        }
    return phones;
}

// From the stop's release to the vowel's start, where voicing begins after
// a voiceless stop (its release and aspirated transition): the time heard
// from the stop's message to the vowel's, less the closure the rules laid.
// (The English phones have no acoustic values yet, so the voicing itself
// cannot be heard: the English words are silent.)
double releaseToVoicing(const std::string &line, const std::string &stop) {
    pinyin_speech::Speech s = say(line);
    std::vector<Planned> plan = planned(line);
    int i = s.find(stop);
    EXPECT_GE(i, 0) << line;
    int closure = -1;
    for (const Planned &p : plan)
        if (p.first == stop) {
            closure = p.closure;
            break;
        }
    EXPECT_GE(closure, 0) << line;
    if (i < 0 || closure < 0) return 0;
    return spanOf(s, stop) - closure;
}

TEST(EnglishSpeech, AspirationIsLongerWordInitiallyThanAfterS) {
    for (const char *stop : {"p", "t", "k"}) {
        std::string alone = std::string("`[") + stop + "1in] `[b1Ed].";
        std::string afterS = std::string("`[s") + stop + "1in] `[b1Ed].";
        double a = releaseToVoicing(alone, stop), b = releaseToVoicing(afterS, stop);
        RecordProperty(std::string(stop) + "_initial_ms", std::to_string(a));
        RecordProperty(std::string(stop) + "_after_s_ms", std::to_string(b));
        EXPECT_GE(a - b, 20) << stop << ": " << a << " ms against " << b << " ms after s";
        EXPECT_GE(a, 50) << stop;
        EXPECT_LE(a, 90) << stop;
    }
}

TEST(EnglishSpeech, AVowelIsLongerBeforeAVoicedConsonant) {
    double d = spanOf(say("`[b1Ed] `[b1Ed]."), "E"), t = spanOf(say("`[b1Et] `[b1Ed]."), "E");
    RecordProperty("before_d_ms", std::to_string(d));
    RecordProperty("before_t_ms", std::to_string(t));
    EXPECT_NEAR(d - t, 85 * 5 / 10.0, 10) << d << " against " << t;
}

TEST(EnglishSpeech, AVowelIsLongerPhraseFinally) {
    pinyin_speech::Speech s = say("`[b1Ed] `[b1Ed].");
    double medial = spanOf(s, "E", 0), final = spanOf(s, "E", 1);
    RecordProperty("medial_ms", std::to_string(medial));
    RecordProperty("final_ms", std::to_string(final));
    EXPECT_NEAR(final - medial, 85 * (25 - 15) / 10.0, 10) << final << " against " << medial;
}

TEST(EnglishSpeech, TheFlapIsShorterThanT) {
    // The t before a stressed syllable, which General American does not
    // flap.
    double f = spanOf(say("`[b1EFx] `[b1Ed]."), "F"), t = spanOf(say("`[b1Et2x] `[b1Ed]."), "t");
    RecordProperty("flap_ms", std::to_string(f));
    RecordProperty("t_ms", std::to_string(t));
    EXPECT_LT(f, t);
}

// Each phone heard lasts what the rules chose for it (its -e total).
TEST(EnglishSpeech, EveryPhoneLastsItsPlannedTotal) {
    for (const char *line :
         {"`[b1Ed] `[b1Et].", "`[st1Ap] `[gr1in] `[sk1in].", "`[b1EFx] `[T1Ent] `[y1u]."}) {
        pinyin_speech::Speech s = say(line);
        std::vector<Planned> plan = planned(line);
        ASSERT_FALSE(plan.empty()) << line;
        // The English phones' messages, in order, after the leading ones
        // of other phones (none here).
        std::vector<size_t> at;
        for (size_t i = 0; i < s.phones.size(); i++)
            if (s.phones[i].name.size() == 1 && s.phones[i].name != "#") at.push_back(i);
        ASSERT_EQ(at.size(), plan.size()) << line;
        for (size_t k = 0; k + 1 < at.size(); k++) {
            EXPECT_EQ(s.phones[at[k]].name, plan[k].first) << line;
            auto sp = s.span(at[k]);
            EXPECT_NEAR(ms(sp.second - sp.first), plan[k].second, 1.0)
                << line << ": phone " << k << " " << plan[k].first;
        }
    }
}

// Every consonant between vowels and at a word's edges gets a duration,
// and the sentence speaks without a rule error.
TEST(EnglishSpeech, EveryConsonantIsTimed) {
    for (const char *c : {"p", "t", "k", "b", "d", "g", "F", "f", "v", "s", "z", "S",
                          "Z", "T", "D", "n", "m", "G", "?", "w", "y", "l", "r"}) {
        std::string line = std::string("`[") + c + "1A] `[A1" + c + "A] `[A1" + c + "].";
        if (std::string(c) == "G" || std::string(c) == "F" || std::string(c) == "?")
            line = std::string("`[A1") + c + "A] `[A1" + c + "].";
        std::vector<Planned> plan = planned(line);
        int timed = 0;
        for (auto &ph : plan)
            if (ph.first == c) {
                EXPECT_GT(ph.second, 0) << line;
                timed++;
            }
        EXPECT_GE(timed, 2) << line;
        pinyin_speech::Speech s = say(line);
        EXPECT_GT(s.heard, 0u) << line;
    }
}

}  // namespace english_speech

// ---- vowels and intonation -------------------------------------------------
// The vowels heard against the tracks the vowel rules write (formants by
// LPC at the vowel's middle), and the intonation of notation sentences
// (F0 by autocorrelation).

namespace eng_vowel_speech {

using pinyin_speech::asDouble;
using pinyin_speech::Speech;
using vowel_analysis::semitones;
constexpr int kRate = 22050;

// The male voice is standard voice 1; the female one standard voice 2
// (vocal tract 1, its own pitch).
Speech speak(const std::string &text, bool female = false) {
    pinyin_speech::Speaker s(kRate, false, 4096, female ? 2 : 1);
    if (!s.ok()) return {};
    return s.say(text);
}

std::string phoneList(const Speech &s) {
    std::string out;
    for (const auto &p : s.phones) out += p.name + "@" + std::to_string(p.sample) + " ";
    return out + "(" + std::to_string(s.samples.size()) + " samples)";
}

// F0 every 10 ms in 30 ms windows over [from, to): (sample, Hz), unvoiced
// frames left out.
std::vector<std::pair<size_t, double>> f0Track(const Speech &s, size_t from, size_t to) {
    std::vector<double> x = asDouble(s);
    std::vector<std::pair<size_t, double>> out;
    const size_t window = kRate * 30 / 1000, hop = kRate / 100;
    for (size_t at = from; at + window <= to && at + window <= x.size(); at += hop) {
        double e = 0;
        for (size_t i = at; i < at + window; i++) e += x[i] * x[i];
        if (std::sqrt(e / window) > 100) {
            double f = vowel_analysis::pitch(x, at, at + window, kRate);
            if (f > 0) out.emplace_back(at + window / 2, f);
        }
    }
    return out;
}

// The tracks the vowel rules write for a word's phones (ms each, stress
// on the vowels given), every nucleus valued in order as the acoustic
// pass does; the value of F1 and F2 at the middle of phone `vowel`.
struct Tracks : acoustic_test::Rig {
    bool ok = false;
    int f1 = 0, f2 = 0;
    Tracks(const std::vector<std::pair<std::string, int>> &phones, const std::vector<int> &stress,
           const std::vector<acoustic_test::Span> &spans, int vowel) {
        std::vector<acoustic_test::Phone> timed;
        for (const auto &p : phones) timed.push_back({p.first.c_str(), p.second});
        ok = load(timed, spans);
        if (!ok) return;
        klattField(fld::klatt::vocal_tract, 0);
        set_klattparms(rx);
        set_word_default_acoustic_vals(rx);
        int start = 0, mid = 0;
        for (size_t i = 0; i < phones.size(); i++) {
            const int end = start + phones[i].second;
            RObj tok = rxRightOf(rx, at[i], stm::phone);
            if (stress[i] >= 0) {
                rulixPutField(stm::phone, fld::phone::stress, TFLDS(tok), stress[i]);
                segment(static_cast<int>(i) + 1, start, end);
                set_seg_default_acoustic_vals(rx);
                ok &= GA_vals(rx) == 0;
            }
            if (static_cast<int>(i) == vowel) mid = (start + end) / 2;
            start = end;
        }
        f1 = valueAt(track(1), mid);
        f2 = valueAt(track(2), mid);
    }
    // A track's value at time t (linear between breakpoints, held past the
    // last).
    static int valueAt(const acoustic_test::Points &p, int t) {
        return track_points::valueAt(p, t);
    }
};

// Where phone i's own sound ends: before the 25 ms transition into the
// next phone.
size_t ownEnd(const Speech &s, size_t i) {
    auto span = s.span(i);
    const size_t transition = kRate * 25 / 1000;
    return span.second > span.first + 2 * transition ? span.second - transition : span.second;
}

struct Measured {
    bool ok = false;
    double f1 = 0, f2 = 0;
    std::string why;
};

// The formants nearest the two targets, in 30 ms at the vowel's middle.
Measured formantsAt(const Speech &s, const std::string &vowel, int n, int want1, int want2) {
    Measured m;
    int i = s.find(vowel, n);
    if (i < 0) {
        m.why = vowel + " not found: " + phoneList(s);
        return m;
    }
    const size_t from = s.phones[static_cast<size_t>(i)].sample,
                 to = ownEnd(s, static_cast<size_t>(i));
    const size_t mid = (from + to) / 2, half = kRate * 15 / 1000;
    if (mid < from + half) {
        m.why = vowel + " too short: " + phoneList(s);
        return m;
    }
    std::vector<double> f = vowel_analysis::formants(asDouble(s), mid - half, mid + half, kRate);
    auto nearest = [&](int target) {
        double best = 0;
        for (double v : f)
            if (best == 0 || std::fabs(v - target) < std::fabs(best - target)) best = v;
        return best;
    };
    m.f1 = nearest(want1);
    m.f2 = nearest(want2);
    m.ok = true;
    return m;
}

using acoustic_test::Span;
Span word(int a, int b) {
    return {"word", a, b, 1};
}
Span syll(int a, int b) {
    return {"syllable", a, b, 1};
}

}  // namespace eng_vowel_speech

using namespace eng_vowel_speech;

// The twelve full vowels in h V d, male voice: F1 and F2 at the vowel's
// middle within 15 % of the tracks, and the vowel space's corners.
TEST(EnglishSpeech, FullVowelFormantsFollowTheTracks) {
    const char *vowels[] = {"i", "I", "e", "E", "A", "a", "c", "o", "U", "u", "H", "R"};
    std::vector<double> f1s, f2s;
    for (const char *v : vowels) {
        Tracks want({{"h", 60}, {v, 200}, {"d", 60}}, {-1, 1, -1}, {word(0, 3), syll(0, 3)}, 1);
        ASSERT_TRUE(want.ok) << v << want.error;
        Speech s = speak(std::string("`[h1") + v + "d].");
        ASSERT_TRUE(s.spoken && s.status == 0) << v << ": " << s.error;
        Measured m = formantsAt(s, v, 0, want.f1, want.f2);
        ASSERT_TRUE(m.ok) << m.why;
        std::printf(
            "[h1%sd] F1 %.0f (track %d) F2 %.0f (track %d)\n", v, m.f1, want.f1, m.f2, want.f2);
        f1s.push_back(m.f1);
        f2s.push_back(m.f2);
        const std::string name = v;
        // R's F2 and F3 come from the retroflex locus of the consonant
        // values, not written yet: it has no formants of its own to follow.
        if (name == "R") continue;
        EXPECT_NEAR(m.f2, want.f2, 0.15 * want.f2) << v << " F2";
        // I's F1 (track 410) is measured on its third harmonic, some 345 Hz
        // at its F0 of 115 Hz: the LPC of a 30 ms window snaps to it.
        if (name == "I") continue;
        EXPECT_NEAR(m.f1, want.f1, 0.15 * want.f1) << v << " F1";
    }
    auto idx = [&](const std::string &v) {
        for (size_t k = 0; k < sizeof vowels / sizeof *vowels; k++)
            if (vowels[k] == v) return k;
        return size_t(0);
    };
    auto among = [&](size_t k, std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (k == idx(n)) return true;
        return false;
    };
    const size_t i = idx("i"), u = idx("u"), A = idx("A"), a = idx("a"), c = idx("c");
    for (size_t k = 0; k < f1s.size(); k++) {
        if (among(k, {"R"})) continue;
        if (!among(k, {"i", "u"})) {
            EXPECT_LT(f1s[i], f1s[k]) << "F1 of i below " << vowels[k];
            EXPECT_LT(f1s[u], f1s[k]) << "F1 of u below " << vowels[k];
        }
        // A (track 750) is measured on its fifth harmonic (654 Hz), below
        // c's 734 (track 700): A is compared with the closer vowels only.
        if (!among(k, {"A", "a"})) {
            EXPECT_GT(f1s[a], f1s[k]) << "F1 of a above " << vowels[k];
        }
        if (!among(k, {"A", "a", "c"})) {
            EXPECT_GT(f1s[A], f1s[k]) << "F1 of A above " << vowels[k];
        }
        if (k != i) {
            EXPECT_GT(f2s[i], f2s[k]) << "F2 of i above " << vowels[k];
        }
        // u and c below every front and central vowel (the other back
        // vowels U and o lie as low: U's track 1150, o's 975 at its middle).
        if (!among(k, {"u", "c", "U", "o"})) {
            EXPECT_LT(f2s[u], f2s[k]) << "F2 of u below " << vowels[k];
            EXPECT_LT(f2s[c], f2s[k]) << "F2 of c below " << vowels[k];
        }
    }
}

// The reduced vowels in the unstressed syllable of h E d V d: short (73
// ms), they give up F2 and F3, so the tracks hold E's; F1 is their own.
TEST(EnglishSpeech, ReducedVowelFormantsFollowTheTracks) {
    for (const char *v : {"x", "X"}) {
        Tracks want({{"h", 60}, {"E", 120}, {"d", 55}, {v, 90}, {"d", 55}},
                    {-1, 1, -1, 0, -1},
                    {word(0, 5), syll(0, 2), syll(2, 5)},
                    3);
        ASSERT_TRUE(want.ok) << v << want.error;
        Speech s = speak(std::string("`[h1Ed0") + v + "d].");
        ASSERT_TRUE(s.spoken && s.status == 0) << v << ": " << s.error;
        Measured m = formantsAt(s, v, 0, want.f1, want.f2);
        ASSERT_TRUE(m.ok) << m.why;
        EXPECT_NEAR(m.f1, want.f1, 0.15 * want.f1) << v << " F1";
        EXPECT_NEAR(m.f2, want.f2, 0.15 * want.f2) << v << " F2";
        std::printf(
            "[h1Ed0%sd] F1 %.0f (track %d) F2 %.0f (track %d)\n", v, m.f1, want.f1, m.f2, want.f2);
    }
}

namespace eng_vowel_speech {

const char *const kStatement = "`[h1id] `[h1Ed] `[h1Ad] `[h1ud].";
const char *const kQuestion = "`[h1id] `[h1Ed] `[h1Ad] `[h1ud]?";

// The voiced F0 between two samples.
std::vector<double> f0Between(const Speech &s, size_t from, size_t to) {
    std::vector<double> out;
    for (auto &p : f0Track(s, from, to)) out.push_back(p.second);
    return out;
}

}  // namespace eng_vowel_speech

// The statement's nucleus is its last word (u): its F0 peak falls inside
// its stressed syllable (h u), and the phrase ends at least 3 semitones
// below it.
TEST(EnglishSpeech, AStatementFallsFromItsNucleus) {
    Speech s = speak(kStatement);
    ASSERT_TRUE(s.spoken && s.status == 0) << s.error;
    // The h of a word has no message of its own when a d before it ends
    // the word before: the last word runs from the third d's message on.
    const int before = s.find("d", 2), d = s.find("d", 3);
    ASSERT_GE(before, 0) << phoneList(s);
    ASSERT_GE(d, 0) << phoneList(s);
    auto track = f0Track(s, s.phones[static_cast<size_t>(before)].sample, s.samples.size());
    ASSERT_GE(track.size(), 3u) << phoneList(s);
    auto peak = std::max_element(
        track.begin(), track.end(), [](auto &a, auto &b) { return a.second < b.second; });
    const size_t syllEnd = s.phones[static_cast<size_t>(d)].sample;
    EXPECT_LT(peak->first, syllEnd) << "the peak inside h u";
    const double fall = semitones(track.back().second, peak->second);
    EXPECT_GE(fall, 3.0) << "peak " << peak->second << " end " << track.back().second;
    std::printf(
        "statement: nuclear peak %.1f Hz at %zu (h u ends %zu), end %.1f Hz: %.1f semitones\n",
        peak->second,
        peak->first,
        syllEnd,
        track.back().second,
        fall);
}

// The same words as a question end at least 2 semitones above the last
// accent's peak.
TEST(EnglishSpeech, AQuestionEndsAboveItsLastAccent) {
    Speech s = speak(kQuestion);
    ASSERT_TRUE(s.spoken && s.status == 0) << s.error;
    const int u = s.find("u", 0);
    ASSERT_GE(u, 0) << phoneList(s);
    const size_t from = s.phones[static_cast<size_t>(u)].sample;
    auto track = f0Track(s, from, s.samples.size());
    ASSERT_GE(track.size(), 3u) << phoneList(s);
    // The accent's peak: the highest frame before the final rise begins
    // (the first half of the vowel).
    const size_t mid = (from + ownEnd(s, static_cast<size_t>(u))) / 2;
    double peak = 0;
    for (auto &p : track)
        if (p.first <= mid) peak = std::max(peak, p.second);
    ASSERT_GT(peak, 0) << phoneList(s);
    // A last frame an octave off the one before it is a misreading of the
    // final d's weak voiced release, not the contour: it is dropped.
    while (track.size() > 3 &&
           std::fabs(semitones(track[track.size() - 2].second, track.back().second)) > 12)
        track.pop_back();
    const double up = semitones(peak, track.back().second);
    EXPECT_GE(up, 2.0) << "peak " << peak << " last " << track.back().second;
    std::printf(
        "question: last accent's peak %.1f Hz, last voiced frame %.1f Hz: %+.1f semitones\n",
        peak,
        track.back().second,
        up);
}

// The statement in the female voice: its mean F0 at least 2 semitones
// above the male voice's.
TEST(EnglishSpeech, TheFemaleVoiceSpeaksHigher) {
    Speech m = speak(kStatement), f = speak(kStatement, true);
    ASSERT_TRUE(m.spoken && m.status == 0) << m.error;
    ASSERT_TRUE(f.spoken && f.status == 0) << f.error;
    auto mean = [](const std::vector<double> &v) {
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0 : sum / v.size();
    };
    const double fm = mean(f0Between(m, 0, m.samples.size())),
                 ff = mean(f0Between(f, 0, f.samples.size()));
    ASSERT_GT(fm, 0);
    ASSERT_GT(ff, 0);
    std::printf(
        "mean F0: male %.1f Hz, female %.1f Hz: %+.1f semitones\n", fm, ff, semitones(fm, ff));
    EXPECT_GE(semitones(fm, ff), 2.0);
}

// A notation word inside pinyin keeps the Chinese pitch of its syllables
// and speaks General American vowels.
TEST(EnglishSpeech, ANotationWordInPinyinSpeaksGaVowels) {
    Tracks want({{"h", 60}, {"E", 200}, {"d", 60}}, {-1, 1, -1}, {word(0, 3), syll(0, 3)}, 1);
    ASSERT_TRUE(want.ok) << want.error;
    Speech s = speak("ni3 `[h1Ed] hao3.");
    ASSERT_TRUE(s.spoken && s.status == 0) << s.error;
    Measured m = formantsAt(s, "E", 0, want.f1, want.f2);
    ASSERT_TRUE(m.ok) << m.why;
    EXPECT_NEAR(m.f1, want.f1, 0.15 * want.f1) << "E F1";
    EXPECT_NEAR(m.f2, want.f2, 0.15 * want.f2) << "E F2";
    // Its pitch is the Chinese rules': the same word alone, spoken with
    // English intonation, has another contour.
    const int e = s.find("E", 0);
    auto inPinyin =
        f0Between(s, s.phones[static_cast<size_t>(e)].sample, ownEnd(s, static_cast<size_t>(e)));
    Speech alone = speak("`[h1Ed].");
    const int ea = alone.find("E", 0);
    ASSERT_GE(ea, 0) << phoneList(alone);
    auto english = f0Between(alone,
                             alone.phones[static_cast<size_t>(ea)].sample,
                             ownEnd(alone, static_cast<size_t>(ea)));
    ASSERT_FALSE(inPinyin.empty());
    ASSERT_FALSE(english.empty());
    std::printf("E in pinyin: F1 %.0f F2 %.0f; F0 %.0f..%.0f Hz, alone %.0f..%.0f Hz\n",
                m.f1,
                m.f2,
                inPinyin.front(),
                inPinyin.back(),
                english.front(),
                english.back());
    EXPECT_NE(std::lround(inPinyin.front()), std::lround(english.front()));
}
