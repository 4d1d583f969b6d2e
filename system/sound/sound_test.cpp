// The sound a user gets, through libulx with the real modules: Chinese
// text and a long English text in every standard voice at every rate, at
// the voices' own volume and at the loudest one. No sample may jump by
// more than 40,000 from the one before (a value wrapped round from one end
// of the 16-bit range to the other), and at the voices' own volume no two
// samples in a row may sit at full scale (a clipped stretch).
//
// The English text is the GPL version 3 as Debian's base-files installs it
// (/usr/share/common-licenses/GPL-3). By default its first 104 sentences
// are dealt out over the eight voices, so that every rate hears each of
// them once at the voices' own volume (and the first 52 at the loudest);
// ULX_SOUND_LONG=1 makes every voice speak the whole text at both.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <ulx.h>

#include "system_speaker.h"

namespace {

using system_speaker::Setup;
using system_speaker::Speaker;

const char *const kGpl = "/usr/share/common-licenses/GPL-3";
const int kRates[] = {8000, 11025, 22050};
const int kMaxStep = 40000;

// The benchmark's paragraph, a poem and the tone pairs of ma.
const char *const kChinese =
    "今天天气很好，我们一起去公园散步。公园里有很多人，孩子们在草地上玩，老人们在树下下棋。"
    "床前明月光，疑是地上霜。举头望明月，低头思故乡。妈妈骂马，马慢。";

// The sentences of a text: its words joined by single blanks, cut after a
// full stop, question or exclamation mark that ends a word.
std::vector<std::string> sentences(const std::string &text) {
    std::istringstream words(text);
    std::vector<std::string> out;
    std::string word, current;
    while (words >> word) {
        current += current.empty() ? word : " " + word;
        char last = word.back();
        if (last == '.' || last == '?' || last == '!') {
            out.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

// What a stretch of samples looked like, block after block.
struct Level {
    int peak = 0;
    int maxStep = 0;
    int clippedRuns = 0;  // two or more samples in a row at full scale
    long samples = 0;
    int last = 0;
    bool lastClipped = false, inRun = false;
    static void add(void *data, const short *s, int n) {
        Level *l = static_cast<Level *>(data);
        for (int i = 0; i < n; ++i) {
            int v = s[i];
            if (l->samples > 0) l->maxStep = std::max(l->maxStep, abs(v - l->last));
            l->peak = std::max(l->peak, abs(v));
            bool clipped = v >= 32767 || v <= -32768;
            if (clipped && l->lastClipped && !l->inRun) {
                ++l->clippedRuns;
                l->inRun = true;
            }
            if (!clipped) l->inRun = false;
            l->lastClipped = clipped;
            l->last = v;
            ++l->samples;
        }
    }
    double dbfs() const { return peak > 0 ? 20 * log10(peak / 32767.0) : -99; }
};

Setup setupAt(int rate) {
    Setup s;
    s.ini = ULX_SYSTEM_INI;
    s.buffer = 4096;
    s.rate = rate;
    return s;
}

// Speaks the texts in voice `voice` at `rate`, at the voice's volume or
// the loudest one; the level heard.
Level speakAll(int voice, int rate, bool loudest, const std::vector<std::string> &texts) {
    Speaker s(setupAt(rate));
    Level level;
    EXPECT_TRUE(s.ok()) << s.error();
    if (!s.ok()) return level;
    EXPECT_NE(ulxCopyVoice(s.h, voice, 0), 0);
    if (loudest) {
        EXPECT_GE(ulxSetVoiceParam(s.h, 0, ulxVolume, 100), 0);
    }
    s.onBlock = &Level::add;
    s.blockData = &level;
    for (const std::string &t : texts) EXPECT_TRUE(s.say(t)) << s.error() << ": " << t;
    return level;
}

std::string readGpl() {
    std::ifstream in(kGpl);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(Sound, NoWrappedOrClippedSamplesAtAnyRateVoiceOrVolume) {
    std::string gpl = readGpl();
    // base-files is part of every Debian system.
    ASSERT_FALSE(gpl.empty()) << kGpl << " cannot be read";
    std::vector<std::string> english = sentences(gpl);
    ASSERT_GE(english.size(), 104u);
    const bool full = getenv("ULX_SOUND_LONG") && strcmp(getenv("ULX_SOUND_LONG"), "1") == 0;
    if (!full) english.resize(104);

    for (bool loudest : {false, true}) {
        for (int rate : kRates) {
            for (int voice = 1; voice <= 8; ++voice) {
                // The voice's share of the English, a few sentences a text.
                std::vector<std::string> texts = {kChinese};
                std::string piece;
                // The loudest volume hears half of it by default.
                size_t end = full || !loudest ? english.size() : english.size() / 2;
                for (size_t i = 0; i < end; ++i) {
                    if (!full && i % 8 != (size_t)(voice - 1)) continue;
                    piece += (piece.empty() ? "" : " ") + english[i];
                    if (piece.size() > 600) texts.push_back(piece), piece.clear();
                }
                if (!piece.empty()) texts.push_back(piece);
                Level l = speakAll(voice, rate, loudest, texts);
                std::string what = std::string(loudest ? "loudest" : "own volume") + ", voice " +
                                   std::to_string(voice) + ", " + std::to_string(rate) + " Hz";
                printf("%-28s peak %5d (%.2f dBFS), largest step %5d, clipped runs %d\n",
                       what.c_str(),
                       l.peak,
                       l.dbfs(),
                       l.maxStep,
                       l.clippedRuns);
                EXPECT_GT(l.samples, (long)rate * 20) << what;
                EXPECT_LE(l.maxStep, kMaxStep) << what;
                if (!loudest) {
                    EXPECT_EQ(l.clippedRuns, 0) << what;
                }
            }
        }
    }
}

// Mean square of what a voice says at a volume: its own (volume < 0), or a
// value set in the voice scale or in real-world units.
double power(int voice, int volume, bool realWorld, const char *text) {
    Speaker s(setupAt(11025));
    double sum = 0;
    long n = 0;
    EXPECT_TRUE(s.ok()) << s.error();
    if (!s.ok()) return 0;
    EXPECT_NE(ulxCopyVoice(s.h, voice, 0), 0);
    if (volume >= 0) {
        EXPECT_GE(ulxSetParam(s.h, ulxRealWorldUnits, realWorld ? 1 : 0), 0);
        EXPECT_GE(ulxSetVoiceParam(s.h, 0, ulxVolume, volume), 0) << volume;
    }
    struct Acc {
        double *sum;
        long *n;
    } acc{&sum, &n};
    s.onBlock = [](void *data, const short *b, int count) {
        Acc *a = static_cast<Acc *>(data);
        for (int i = 0; i < count; ++i) *a->sum += (double)b[i] * b[i];
        *a->n += count;
    };
    s.blockData = &acc;
    EXPECT_TRUE(s.say(text)) << s.error();
    return n > 0 ? sum / n : 0;
}

// The top of the volume scale, 100, or of the real-world gain, 65535, is
// never quieter than a voice's own volume; the bottom is quieter.
TEST(Sound, TheLoudestVolumeIsAtLeastAsLoudAsTheVoicesOwn) {
    const char *text = "你好，世界。The cat sat on the mat.";
    for (int voice = 1; voice <= 8; ++voice) {
        SCOPED_TRACE(voice);
        double own = power(voice, -1, false, text);
        ASSERT_GT(own, 0);
        EXPECT_GE(power(voice, 100, false, text), own * 0.999);
        EXPECT_GE(power(voice, 65535, true, text), own * 0.999);
        EXPECT_LT(power(voice, 0, false, text), own / 4);
    }
}

}  // namespace
