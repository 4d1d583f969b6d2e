// English consonants heard through the public functions of ulx.h (the
// build tree's ulx.ini, the application's buffer at 22050 samples per
// second), each segment located by its phoneme message: the fricatives'
// spectra, the stops' bursts, the voice bar, the nasals' voicing, the
// approximants' formants, and every consonant spoken in every position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "mandarin_say.h"
#include "pinyin_speech.h"
#include "vowel_analysis_test_util.h"

namespace consonant_speech {

namespace {

constexpr int kRate = 22050;

size_t samplesOf(double ms) {
    return static_cast<size_t>(ms * kRate / 1000);
}

pinyin_speech::Speech say(const std::string &text) {
    pinyin_speech::Speaker speaker(kRate);
    EXPECT_TRUE(speaker.ok());
    pinyin_speech::Speech s = speaker.say(text);
    EXPECT_TRUE(s.spoken) << text;
    EXPECT_EQ(s.status, 0) << text << ": " << s.error;
    return s;
}

// The samples of the n-th phone named name: its message to the next.
std::pair<size_t, size_t> spanOf(const pinyin_speech::Speech &s, const std::string &name,
                                 int n = 0) {
    int i = s.find(name, n);
    EXPECT_GE(i, 0) << name;
    if (i < 0) return {0, 0};
    auto sp = s.span(static_cast<size_t>(i));
    sp.second = std::min(sp.second, s.samples.size());
    return sp;
}

// The closure the rules laid for the first phone named name (mandarin_say -e:
// "X(pN..."), in ms.
int closureOf(const std::string &line, char name) {
    mandarin_say::Options o;
    o.module = MANDARIN_MODULE;
    o.enhanced = true;
    std::vector<std::string> out;
    std::string err;
    EXPECT_TRUE(mandarin_say::run(o, {line}, &out, &err)) << err;
    for (const std::string &l : out)
        for (size_t at = l.find("(p"); at != std::string::npos; at = l.find("(p", at + 1)) {
            if (at == 0 || l[at - 1] != name || (at >= 2 && l[at - 2] == '_')) continue;
            int n = 0;
            for (size_t k = at + 2; k < l.size() && std::isdigit(static_cast<unsigned char>(l[k]));
                 k++)
                n = n * 10 + (l[k] - '0');
            return n;
        }
    ADD_FAILURE() << "no " << name << " in " << line;
    return 0;
}

// Power spectrum of [from, to) by a plain DFT with a Hann window: bins of
// rate / n Hz up to half the rate.
std::vector<double> spectrum(const std::vector<short> &x, size_t from, size_t to) {
    size_t n = to - from;
    std::vector<double> w(n);
    for (size_t i = 0; i < n; i++)
        w[i] = x[from + i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1)));
    std::vector<double> p(n / 2);
    for (size_t k = 0; k < n / 2; k++) {
        double re = 0, im = 0;
        for (size_t i = 0; i < n; i++) {
            re += w[i] * std::cos(2 * M_PI * k * i / n);
            im -= w[i] * std::sin(2 * M_PI * k * i / n);
        }
        p[k] = re * re + im * im;
    }
    return p;
}
double centroid(const std::vector<double> &p, size_t n) {
    double num = 0, den = 0;
    for (size_t k = 0; k < p.size(); k++) {
        num += p[k] * k * kRate / static_cast<double>(n);
        den += p[k];
    }
    return den > 0 ? num / den : 0;
}
// The share of the power between lo and hi Hz, in dB.
double bandShare(const std::vector<double> &p, size_t n, double lo, double hi) {
    double in = 0, all = 1e-9;
    for (size_t k = 0; k < p.size(); k++) {
        double f = k * kRate / static_cast<double>(n);
        all += p[k];
        if (f >= lo && f < hi) in += p[k];
    }
    return 10 * std::log10(in / all + 1e-12);
}
double levelDb(const std::vector<short> &x, size_t from, size_t to) {
    double e = 0;
    for (size_t i = from; i < to; i++) e += double(x[i]) * x[i];
    return 10 * std::log10(e / std::max<size_t>(1, to - from) + 1e-9);
}
// Mean power below 500 Hz of [from, to), in dB (a 2nd-order low-pass by a
// moving sum of 22 samples: zero at 1 kHz and above).
double lowBandDb(const std::vector<short> &x, size_t from, size_t to) {
    const size_t w = kRate / 1000;
    double e = 0;
    size_t n = 0;
    for (size_t i = from + w; i < to; i++, n++) {
        double s = 0;
        for (size_t j = i - w; j < i; j++) s += x[j];
        s /= w;
        e += s * s;
    }
    return 10 * std::log10(e / std::max<size_t>(1, n) + 1e-9);
}

std::vector<double> asDouble(const std::vector<short> &x) {
    return std::vector<double>(x.begin(), x.end());
}

}  // namespace

TEST(EnglishSpeech, SibilantsAndFByCentroidAndLevel) {
    struct Heard {
        double centroid, level;
    };
    auto heard = [](const char *c) {
        std::string line = std::string("`[1a") + c + "0a].";
        pinyin_speech::Speech s = say(line);
        auto sp = spanOf(s, c);
        size_t mid = (sp.first + sp.second) / 2, half = samplesOf(20);
        EXPECT_GT(sp.second - sp.first, 2 * half) << c;
        std::vector<double> p = spectrum(s.samples, mid - half, mid + half);
        return Heard{centroid(p, 2 * half), levelDb(s.samples, mid - half, mid + half)};
    };
    Heard s = heard("s"), S = heard("S"), f = heard("f");
    RecordProperty("s_centroid_hz", std::to_string(s.centroid));
    RecordProperty("S_centroid_hz", std::to_string(S.centroid));
    RecordProperty(
        "s_S_f_level_db",
        std::to_string(s.level) + " " + std::to_string(S.level) + " " + std::to_string(f.level));
    EXPECT_GT(s.centroid, S.centroid);
    EXPECT_LE(f.level, s.level - 6);
    EXPECT_LE(f.level, S.level - 6);
}

TEST(EnglishSpeech, EachVoicelessStopHasABurstAfterItsClosure) {
    for (const char *stop : {"p", "t", "k"}) {
        std::string line = std::string("`[") + stop + "1at].";
        pinyin_speech::Speech s = say(line);
        auto sp = spanOf(s, stop);
        size_t closureEnd = sp.first + samplesOf(closureOf(line, stop[0]));
        ASSERT_LT(closureEnd, sp.second) << stop;
        // The closure is silence; the loudest 1 ms after it comes within 20 ms.
        double silence = levelDb(s.samples, sp.first, closureEnd - samplesOf(5));
        size_t ms1 = samplesOf(1);
        double loudest = -1e9;
        size_t at = closureEnd;
        for (size_t i = closureEnd - samplesOf(5);
             i + ms1 <= std::min(sp.second, closureEnd + samplesOf(20));
             i += ms1) {
            double l = levelDb(s.samples, i, i + ms1);
            if (l > loudest) loudest = l, at = i;
        }
        RecordProperty(std::string(stop) + "_burst_ms_after_closure",
                       std::to_string((static_cast<double>(at) - closureEnd) * 1000.0 / kRate));
        RecordProperty(std::string(stop) + "_burst_over_closure_db",
                       std::to_string(loudest - silence));
        EXPECT_GT(loudest - silence, 30) << stop << ": no burst";
        EXPECT_LE(at, closureEnd + samplesOf(20)) << stop;
    }
}

TEST(EnglishSpeech, VoiceBarAfterAVowelNotAfterS) {
    auto closureLow = [](const std::string &line, char stop) {
        pinyin_speech::Speech s = say(line);
        auto sp = spanOf(s, std::string(1, stop));
        size_t end = sp.first + samplesOf(closureOf(line, stop));
        // The closure's middle, clear of the transition into it.
        size_t from = sp.first + (end - sp.first) / 3;
        return lowBandDb(s.samples, from, end);
    };
    double afterS = closureLow("`[1asb0a].", 'b');
    RecordProperty("b_after_s_low_db", std::to_string(afterS));
    // Before the stressed vowel, where General American flaps no d.
    for (const char *stop : {"b", "d", "g"}) {
        double afterVowel = closureLow(std::string("`[0a") + stop + "1a].", stop[0]);
        RecordProperty(std::string(stop) + "_after_vowel_low_db", std::to_string(afterVowel));
        // A voice bar some 40 dB below a vowel's low band is still well
        // above the silence after s.
        EXPECT_GT(afterVowel, 30) << stop;
        EXPECT_GT(afterVowel - afterS, 30) << stop;
    }
}

TEST(EnglishSpeech, NasalsArePeriodicWithoutHighFrication) {
    for (const char *nasal : {"m", "n"}) {
        pinyin_speech::Speech s = say(std::string("`[1a") + nasal + "0a].");
        auto sp = spanOf(s, nasal);
        std::vector<double> x = asDouble(s.samples);
        size_t frame = samplesOf(20);
        int frames = 0, voiced = 0;
        for (size_t i = sp.first; i + frame <= sp.second; i += frame, frames++) {
            double f0 = vowel_analysis::pitch(x, i, i + frame, kRate);
            voiced += f0 > 60 && f0 < 300;
        }
        size_t mid = (sp.first + sp.second) / 2, half = samplesOf(15);
        double high =
            bandShare(spectrum(s.samples, mid - half, mid + half), 2 * half, 4000, kRate / 2.0);
        RecordProperty(std::string(nasal) + "_voiced_frames",
                       std::to_string(voiced) + "/" + std::to_string(frames));
        RecordProperty(std::string(nasal) + "_above_4k_db", std::to_string(high));
        EXPECT_GT(frames, 0) << nasal;
        EXPECT_EQ(voiced, frames) << nasal;
        EXPECT_LT(high, -30) << nasal;
    }
}

TEST(EnglishSpeech, ApproximantFormants) {
    auto formantsAt = [](const char *c) {
        pinyin_speech::Speech s = say(std::string("`[1a") + c + "0a].");
        auto sp = spanOf(s, c);
        size_t mid = sp.first + (sp.second - sp.first) * 2 / 5, half = samplesOf(12);
        return vowel_analysis::formants(asDouble(s.samples), mid - half, mid + half, kRate);
    };
    std::vector<double> r = formantsAt("r"), l = formantsAt("l"), w = formantsAt("w");
    ASSERT_GE(r.size(), 3u);
    ASSERT_GE(l.size(), 3u);
    ASSERT_GE(w.size(), 2u);
    RecordProperty("r_F3_hz", std::to_string(r[2]));
    RecordProperty("l_F3_hz", std::to_string(l[2]));
    RecordProperty("w_F2_hz", std::to_string(w[1]));
    EXPECT_LT(r[2], 2000);
    EXPECT_GT(l[2], 2400);
    EXPECT_LT(w[1], 1000);
}

TEST(EnglishSpeech, EveryConsonantSpeaksInEveryPosition) {
    for (const char *c : {"p", "t", "k", "b", "d", "g", "F", "f", "v", "T", "D", "s",
                          "z", "S", "Z", "m", "n", "G", "l", "r", "w", "y", "?"}) {
        for (const std::string &frame : {std::string("`[1a") + c + "0a]",
                                         std::string("`[") + c + "1a]",
                                         std::string("`[1a") + c + "]"}) {
            for (const std::string &line : {frame + ".", "wo3 " + frame + " ni3."}) {
                pinyin_speech::Speech s = say(line);
                ASSERT_FALSE(s.samples.empty()) << line;
                bool finite = std::all_of(
                    s.samples.begin(), s.samples.end(), [](short v) { return v > -32768; });
                EXPECT_TRUE(finite) << line;
                EXPECT_GT(s.rms(), 50) << line;
                // The inventory registers no glottal stop: it has no message.
                // General American flaps t and d between a stressed and an
                // unstressed vowel.
                const bool flapped = (std::string(c) == "t" || std::string(c) == "d") &&
                                     frame[2] == '1' && frame.size() > 6 && frame[5] == '0';
                if (std::string(c) != "?") {
                    EXPECT_GE(s.find(flapped ? "F" : c), 0) << line << ": no message of " << c;
                }
            }
        }
    }
}

}  // namespace consonant_speech
