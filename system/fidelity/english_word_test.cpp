// An English word in phonetic notation inside Chinese character text,
// through the whole system (libulx, the SSML filter, the romanizer, the
// engine) as the README's English command speaks it: the word is heard.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "system_speaker.h"

namespace english_word {

using namespace system_speaker;

constexpr int kRate = 22050;

struct Spoken {
    std::vector<short> samples;
    std::vector<Message> messages;
};

Spoken speak(const std::string &text) {
    Setup setup = recordingSetup();
    setup.phonemeIndices = true;
    Speaker s(setup);
    EXPECT_NE(NULL_ULX_HAND, s.h);
    EXPECT_TRUE(s.useBuffer());
    EXPECT_GE(ulxSetParam(s.h, ulxSampleRate, rateCode(kRate)), 0);
    EXPECT_TRUE(s.speak(text)) << text;
    EXPECT_EQ(0, s.status()) << text << ": " << s.error();
    return {s.samples(), s.messages()};
}

double rms(const std::vector<short> &x, size_t from, size_t to) {
    double e = 0;
    for (size_t i = from; i < to && i < x.size(); i++) e += double(x[i]) * x[i];
    return to > from ? std::sqrt(e / (to - from)) : 0;
}

TEST(EnglishInChinese, TheReadmeWordIsHeard) {
    const std::string with =
        "<speak>我用<phoneme alphabet=\"nuv\" ph=\"1Y.2fon\">phone</phoneme>打电话。</speak>";
    const std::string without = "<speak>我用打电话。</speak>";
    Spoken a = speak(with), b = speak(without);
    ASSERT_FALSE(a.samples.empty());
    ASSERT_FALSE(b.samples.empty());
    const double longer = (static_cast<double>(a.samples.size()) - b.samples.size()) / kRate;
    // The English phones' messages (the Chinese phones' names begin with
    // "_"): the stretch from the first to the next Chinese phone.
    long first = -1, after = -1;
    std::vector<std::string> english;
    for (const Message &m : a.messages) {
        if (m.message != ulxPhonemeIndexMessage || m.phoneme.empty()) continue;
        bool chinese = m.phoneme[0] == '_';
        if (!chinese && m.phoneme != "#" && first < 0) first = m.samples;
        if (!chinese && m.phoneme != "#") english.push_back(m.phoneme);
        if (chinese && first >= 0 && after < 0) after = m.samples;
    }
    // The notation reached the engine as notation, in its place: its
    // phones are the word's, and the engine prints it back. (Read as text,
    // "[1Y.2fon]" would be numbers and letters, spoken in Chinese.)
    EXPECT_EQ(english, (std::vector<std::string>{"a", "y", "f", "o", "n"}));
    {
        Speaker text(recordingSetup());
        EXPECT_NE(std::string::npos, text.phonemes(with).find("`[+.yong4] `[.1Y.2fon] `2 `[+.da3"))
            << text.phonemes(with);
    }
    ASSERT_GE(first, 0) << "no English phone";
    ASSERT_GT(after, first) << "no Chinese phone after the word";
    const double word = rms(a.samples, static_cast<size_t>(first), static_cast<size_t>(after));
    const double whole = rms(a.samples, 0, a.samples.size());
    std::printf(
        "with the word %.2f s longer; its stretch %.0f ms at rms %.0f (the sentence %.0f)\n",
        longer,
        (after - first) * 1000.0 / kRate,
        word,
        whole);
    RecordProperty("longer_s", std::to_string(longer));
    RecordProperty("word_rms", std::to_string(word));
    EXPECT_GE(longer, 0.2);
    EXPECT_GT(word, 0.3 * whole);
}

}  // namespace english_word
