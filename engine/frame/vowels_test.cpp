// End to end through the test tool: tracks for a few vowels from a text
// description, synthesized to a wav; formants measured by LPC and F0 by
// autocorrelation on each vowel's steady part.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "vowel_analysis_test_util.h"

using vowel_analysis::formants;
using vowel_analysis::pitch;

namespace {

// Tests the tool from outside, as a process of its own: synthesize() puts a description into a new
// TempDir, runs the tool on it and decodes the wav, and the tests measure those samples. An empty
// path marks a directory that could not be made. The destructor removes the two files before the
// directory, since rmdir takes only an empty one. A false from synthesize() may mean a refusal by
// the tool or a malformed wav; it does not say which.
struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/klatt_vowels_XXXXXX";
        if (mkdtemp(tmpl)) path = tmpl;
    }
    ~TempDir() {
        if (path.empty()) return;
        for (const char *f : {"/v.txt", "/v.wav"}) std::remove((path + f).c_str());
        rmdir(path.c_str());
    }
};

// The top byte is widened first, as 0x80 or more shifted by 24 would not fit an int.
uint32_t le32(const unsigned char *p) {
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}
uint16_t le16(const unsigned char *p) {
    return (uint16_t)(p[0] | p[1] << 8);
}

// Runs the tool and reads back its 16-bit mono wav.
bool synthesize(const std::string &description, int rate, std::vector<double> &out) {
    TempDir dir;
    if (dir.path.empty()) return false;
    std::string txt = dir.path + "/v.txt", wav = dir.path + "/v.wav";
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the tool starts.
    std::ofstream(txt) << description;
    pid_t pid = fork();
    if (pid == 0) {
        execl(KLATT_VOWELS_TOOL, KLATT_VOWELS_TOOL, txt.c_str(), wav.c_str(), (char *)nullptr);
        // Reached only if execl failed. _exit skips the exit handlers and stream buffers copied
        // from the parent, and 127 makes the parent see a failure.
        _exit(127);
    }
    int status = 0;
    // A failed fork has to be caught first: waitpid with -1 would wait for any child.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return false;
    std::ifstream in(wav, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    // The length test comes first because the offsets used here and below reach up to byte 43.
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) ||
        std::memcmp(b.data() + 8, "WAVEfmt ", 8) || std::memcmp(b.data() + 36, "data", 4))
        return false;
    if (le32(&b[4]) != b.size() - 8 || le16(&b[20]) != 1 || le16(&b[22]) != 1 ||
        le32(&b[24]) != (uint32_t)rate || le16(&b[34]) != 16 || le32(&b[40]) != b.size() - 44)
        return false;
    out.clear();
    for (size_t i = 44; i + 1 < b.size(); i += 2) out.push_back((int16_t)le16(&b[i]));
    return true;
}

struct Vowel {
    const char *name;
    int f1, f2, f3;
};

const Vowel kVowels[] = {
    {"a", 700, 1220, 2600}, {"i", 300, 2250, 3000}, {"u", 330, 850, 2250}, {"e", 500, 1800, 2500}};

class VowelsAtRate : public ::testing::TestWithParam<int> {};

TEST_P(VowelsAtRate, FormantsAndPitchFollowTheTracks) {
    const int rate = GetParam();
    const int f0 = 1100;  // tenths of Hz
    std::string d = "# vowel sequence\nrate " + std::to_string(rate) + "\nf0 " +
                    std::to_string(f0) + "\nav 48\npause 30\n";
    // Four cascade formants at 8000 Hz: the fifth would sit at the band edge.
    if (rate == 8000) d += "formants 4\n";
    for (const Vowel &v : kVowels)
        d += std::string("vowel ") + v.name + " 250 " + std::to_string(v.f1) + " " +
             std::to_string(v.f2) + " " + std::to_string(v.f3) + "\n";
    d += "pause 20\n";
    std::vector<double> s;
    ASSERT_TRUE(synthesize(d, rate, s));
    const double spm = rate / 1000.0;
    // The tolerance is in samples: 210, against 8400 expected at 8000 Hz.
    ASSERT_NEAR((double)s.size(), (30 + 4 * 250 + 20) * spm, 4 * 250 / 5 + 10);
    for (size_t k = 0; k < 4; ++k) {
        const Vowel &v = kVowels[k];
        // Steady part: 60 .. 220 ms into the vowel; three 40-ms windows.
        size_t base = (size_t)((30 + 250 * k) * spm);
        std::vector<double> f1s, f2s;
        for (int w = 0; w < 3; ++w) {
            // The windows cover 70 to 110, 120 to 160 and 170 to 210 ms of the vowel, clear of the
            // glide in its first 25 ms.
            size_t from = base + (size_t)((70 + 50 * w) * spm), to = from + (size_t)(40 * spm);
            std::vector<double> f = formants(s, from, to, rate);
            ASSERT_GE(f.size(), 2u) << v.name << " at " << rate;
            f1s.push_back(f[0]);
            f2s.push_back(f[1]);
        }
        // Sorting puts the median at index 1, so one stray window out of three cannot fail the
        // vowel.
        std::sort(f1s.begin(), f1s.end());
        std::sort(f2s.begin(), f2s.end());
        EXPECT_NEAR(f1s[1], v.f1, 0.10 * v.f1) << v.name << " F1 at " << rate;
        EXPECT_NEAR(f2s[1], v.f2, 0.10 * v.f2) << v.name << " F2 at " << rate;
        double p = pitch(s, base + (size_t)(70 * spm), base + (size_t)(200 * spm), rate);
        // The track value 1100 means 110 Hz, so the pitch may be off by 2.2 Hz.
        EXPECT_NEAR(p, f0 / 10.0, 0.02 * f0 / 10.0) << v.name << " F0 at " << rate;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, VowelsAtRate, ::testing::Values(8000, 11025, 22050));

TEST(VowelTool, RejectsBadDescriptions) {
    std::vector<double> s;
    // Each description fails for its own reason: a rate outside the three, a vowel without
    // numbers, no segment, an unknown word. Passing 12345 as the expected rate keeps the header
    // check from hiding a tool that accepts it.
    EXPECT_FALSE(synthesize("rate 12345\nvowel a 100 700 1200\n", 12345, s));
    EXPECT_FALSE(synthesize("vowel a\n", 11025, s));
    EXPECT_FALSE(synthesize("# nothing\n", 11025, s));
    EXPECT_FALSE(synthesize("hum 3\n", 11025, s));
}

TEST(VowelTool, SilenceAndFricationAreNotVoiced) {
    std::vector<double> s;
    ASSERT_TRUE(synthesize("rate 11025\npause 100\nfric s 200 60\npause 50\n", 11025, s));
    double quiet = 0, fric = 0;
    // 100 ms are 1102 samples, so this stays within the pause. Samples 1500 to 3000 lie at 136 to
    // 272 ms, inside the stretch from 125 to 300 ms where the noise is held.
    for (size_t i = 0; i < 1100; ++i) quiet = std::max(quiet, std::fabs(s[i]));
    for (size_t i = 1500; i < 3000; ++i) fric = std::max(fric, std::fabs(s[i]));
    EXPECT_EQ(quiet, 0.0);
    EXPECT_GT(fric, 100.0);
}

}  // namespace
