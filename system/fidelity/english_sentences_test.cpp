// All-English sentences through the whole system (libulx, the romanizer,
// the engine) into the application's buffer at 22050 Hz, with word index
// messages: every word is heard, and the pitch accents fall on the words
// a listener expects stressed. English words inside Chinese text are heard
// in their place and leave the Chinese syllables as they are.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pinyin_compare.h"
#include "system_speaker.h"

namespace english_sentences {

using namespace system_speaker;

constexpr int kRate = 22050;

struct Row {
    std::string text;
    std::vector<std::string> stressed, unstressed;
};

std::vector<std::string> splitList(const std::string &s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (std::getline(in, w, ','))
        if (!w.empty()) out.push_back(w);
    return out;
}

std::vector<Row> readRows() {
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/english_sentences.tsv");
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream f(line);
        std::string text, stressed, unstressed;
        std::getline(f, text, '\t');
        std::getline(f, stressed, '\t');
        std::getline(f, unstressed);
        rows.push_back({text, splitList(stressed), splitList(unstressed)});
    }
    return rows;
}

// The words of a sentence, lower case, without punctuation.
std::vector<std::string> wordsOf(const std::string &text) {
    std::vector<std::string> out;
    std::string w;
    for (char c : text + " ") {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'') {
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!w.empty()) {
            out.push_back(w);
            w.clear();
        }
    }
    return out;
}

// One word as heard: its stretch of samples (from the previous word's word
// index message, the first from the start, to its own: the message comes
// when the word has been spoken), its RMS and its highest F0.
struct Word {
    long from = 0, to = 0;
    double rms = 0, f0 = 0;
};

struct Heard {
    int status = -1;
    std::string notation;
    std::vector<short> samples;
    std::vector<Word> words;
};

double rmsOf(const std::vector<double> &x, long from, long to) {
    double e = 0;
    for (long i = from; i < to; ++i) e += x[i] * x[i];
    return to > from ? std::sqrt(e / (to - from)) : 0;
}

// How well a frame repeats at a lag (normalised autocorrelation).
double periodicity(const std::vector<double> &x, long from, long to, long lag) {
    double c = 0, e1 = 0, e2 = 0;
    for (long i = from; i + lag < to; ++i) {
        c += x[i] * x[i + lag];
        e1 += x[i] * x[i];
        e2 += x[i + lag] * x[i + lag];
    }
    return c / std::sqrt(e1 * e2 + 1e-9);
}

// The F0 track of the samples: 40 ms frames, 10 ms apart, 0 where a
// frame is too quiet or not periodic enough to be voiced (a fricative's
// noise gives no F0); each voiced value is then the median of the voiced
// values within two frames of it, which removes a lone octave error.
constexpr long kHop = kRate / 100, kFrame = kRate * 40 / 1000;

// F0 of a frame: the lag that repeats best (a shorter lag only when it
// repeats about as well, the period rather than its multiple), 0 when the
// frame is too quiet or not periodic enough to be voiced.
double frameF0(const std::vector<double> &x, long at, double loudest) {
    if (rmsOf(x, at, at + kFrame) < 0.2 * loudest) return 0;
    const long shortest = kRate / 400, longest = kRate / 60;
    long best = 0;
    double top = 0;
    for (long lag = shortest; lag <= longest; ++lag) {
        const double r = periodicity(x, at, at + kFrame, lag);
        if (r > top) top = r, best = lag;
    }
    if (top < 0.8) return 0;
    for (int k = 4; k >= 2; --k)
        if (best / k >= shortest && periodicity(x, at, at + kFrame, best / k) >= 0.97 * top) {
            best /= k;
            break;
        }
    return static_cast<double>(kRate) / best;
}

// Frames below a fifth of the loudest frame are left out: a stop's
// closure rings at a steady pitch of its own.
std::vector<double> f0Track(const std::vector<double> &x) {
    double loudest = 0;
    for (long at = 0; at + kFrame <= static_cast<long>(x.size()); at += kHop)
        loudest = std::max(loudest, rmsOf(x, at, at + kFrame));
    std::vector<double> raw;
    for (long at = 0; at + kFrame <= static_cast<long>(x.size()); at += kHop)
        raw.push_back(frameF0(x, at, loudest));
    // A value more than 1.6 times away from the utterance's median is an
    // octave error or a ringing closure, not the voice's F0.
    std::vector<double> voiced;
    for (double f : raw)
        if (f > 0) voiced.push_back(f);
    if (!voiced.empty()) {
        std::nth_element(voiced.begin(), voiced.begin() + voiced.size() / 2, voiced.end());
        const double median = voiced[voiced.size() / 2];
        for (double &f : raw)
            if (f > median * 1.6 || f < median / 1.6) f = 0;
    }
    std::vector<double> out(raw.size(), 0.0);
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == 0) continue;
        std::vector<double> near;
        for (size_t j = i >= 2 ? i - 2 : 0; j <= i + 2 && j < raw.size(); ++j)
            if (raw[j] > 0) near.push_back(raw[j]);
        std::nth_element(near.begin(), near.begin() + near.size() / 2, near.end());
        out[i] = near[near.size() / 2];
    }
    return out;
}

// The highest value of the track in frames centred inside a stretch.
double maxF0(const std::vector<double> &track, long from, long to) {
    double best = 0;
    for (size_t i = 0; i < track.size(); ++i) {
        const long centre = static_cast<long>(i) * kHop + kFrame / 2;
        if (centre >= from && centre < to) best = std::max(best, track[i]);
    }
    return best;
}

Heard hear(const std::string &text) {
    Heard h;
    Setup setup = recordingSetup();
    setup.wordIndices = true;
    {
        Speaker p(setup);
        EXPECT_TRUE(p.useBuffer());
        h.notation = p.phonemes(text);
    }
    Speaker s(setup);
    EXPECT_NE(NULL_ULX_HAND, s.h);
    EXPECT_TRUE(s.useBuffer());
    EXPECT_GE(ulxSetParam(s.h, ulxSampleRate, rateCode(kRate)), 0);
    EXPECT_TRUE(s.speak(text)) << text;
    h.status = s.status();
    h.samples = s.samples();
    // A word ends at its word index message and the next begins there.
    std::vector<double> x(h.samples.begin(), h.samples.end());
    const long total = static_cast<long>(x.size());
    long from = 0;
    for (const Message &m : s.messages()) {
        if (m.message != ulxWordIndexMessage) continue;
        Word w;
        w.from = std::min(from, total);
        w.to = std::max(w.from, std::min(m.samples, total));
        w.rms = rmsOf(x, w.from, w.to);
        h.words.push_back(w);
        from = w.to;
    }
    const std::vector<double> track = f0Track(x);
    for (Word &w : h.words) w.f0 = maxF0(track, w.from, w.to);
    return h;
}

// The notation's groups in order: "+" groups are pinyin, the others the
// phones of an English word.
int englishGroups(const std::string &notation) {
    int n = 0;
    for (size_t at = 0; (at = notation.find("`[", at)) != std::string::npos; at += 2)
        if (notation.compare(at + 2, 1, "+") != 0) ++n;
    return n;
}

bool listed(const std::vector<std::string> &list, const std::string &w) {
    return std::find(list.begin(), list.end(), w) != list.end();
}

std::string describe(const std::vector<std::string> &words, const Heard &h) {
    std::string out;
    char line[160];
    for (size_t i = 0; i < h.words.size(); ++i) {
        const Word &w = h.words[i];
        std::snprintf(line,
                      sizeof line,
                      "  %-10s %5.0f ms  rms %6.0f  f0 %5.1f\n",
                      i < words.size() ? words[i].c_str() : "?",
                      (w.to - w.from) * 1000.0 / kRate,
                      w.rms,
                      w.f0);
        out += line;
    }
    return out + "  " + h.notation + "\n";
}

TEST(EnglishSentences, EveryWordIsHeardAndTheAccentsFallOnStressedWords) {
    const std::vector<Row> rows = readRows();
    ASSERT_EQ(10u, rows.size());
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        const std::vector<std::string> words = wordsOf(r.text);
        Heard h = hear(r.text);
        EXPECT_EQ(0, h.status);
        EXPECT_EQ(static_cast<int>(words.size()), englishGroups(h.notation)) << h.notation;
        ASSERT_EQ(h.words.size(), words.size()) << describe(words, h);
        const std::string table = describe(words, h);
        double loudest = 0, top = 0;
        size_t topAt = 0;
        for (size_t i = 0; i < h.words.size(); ++i) {
            loudest = std::max(loudest, h.words[i].rms);
            if (h.words[i].f0 > top) top = h.words[i].f0, topAt = i;
        }
        for (size_t i = 0; i < h.words.size(); ++i) {
            const Word &w = h.words[i];
            EXPECT_GE(w.to - w.from, kRate * 40 / 1000) << words[i] << "\n" << table;
            EXPECT_GT(w.rms, loudest * std::pow(10.0, -30.0 / 20)) << words[i] << "\n" << table;
        }
        EXPECT_TRUE(listed(r.stressed, words[topAt]))
            << "the F0 maximum is in " << words[topAt] << "\n"
            << table;
        // A semitone above both neighbours' maxima makes a word a peak.
        const double semitone = std::pow(2.0, 1.0 / 12);
        for (size_t i = 0; i < h.words.size(); ++i) {
            if (!listed(r.unstressed, words[i])) continue;
            const double left = i > 0 ? h.words[i - 1].f0 : 0;
            const double right = i + 1 < h.words.size() ? h.words[i + 1].f0 : 0;
            EXPECT_FALSE(h.words[i].f0 > left * semitone && h.words[i].f0 > right * semitone)
                << words[i] << " is an F0 peak\n"
                << table;
        }
    }
}

TEST(EnglishInChinese, TheWordIsReadInItsPlaceAndHeard) {
    struct Case {
        const char *text, *groups;
    };
    const Case cases[] = {
        {"我用iPhone打电话。", "wo3 yong4 [en] da3 dian4 hua4"},
        {"请发email给我。", "qing3 fa1 [en] gei2 wo3"},
        {"我在学English。", "wo3 zai4 xue2 [en]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Heard h = hear(c.text);
        EXPECT_EQ(0, h.status);
        EXPECT_EQ(c.groups, systest::groupsOf(h.notation)) << h.notation;
        ASSERT_FALSE(h.samples.empty());
        std::vector<double> x(h.samples.begin(), h.samples.end());
        const double whole = rmsOf(x, 0, static_cast<long>(x.size()));
        bool heard = false;
        for (const Word &w : h.words)
            heard = heard || (w.to - w.from >= kRate * 40 / 1000 && w.rms > 0.3 * whole);
        EXPECT_TRUE(heard);
    }
}

}  // namespace english_sentences

namespace english_sentences {

// The README tells a new user what English does; no line of it may still
// say that English words are silent or not spoken.
TEST(Readme, SaysEnglishIsSpoken) {
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/../../README.md");
    ASSERT_TRUE(in.good());
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::string low;
        for (char c : line) low += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(std::string::npos, low.find("silent")) << "README.md:" << n << ": " << line;
        EXPECT_EQ(std::string::npos, low.find("not spoken")) << "README.md:" << n << ": " << line;
    }
    EXPECT_GT(n, 0);
}

}  // namespace english_sentences
