// A concatenative voice through the public API: the build tree's ini with
// the real engine and romanizer, and voice 2 of Chinese given a dataset of
// the stand-in concatenative library (concat_ini.cmake). The engine's
// enhanced phonetic text reaches the library phrase by phrase, each phrase
// once, and the samples the library makes reach the application's buffer.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ulx.h>

#include "synth/testdata/concatfixture.h"
#include "system_speaker.h"

namespace {

using system_speaker::kPinyin;
using system_speaker::Speaker;

// The ini must be named when the process starts (CTest does); the
// library's counters start at 0 with each test.
class ConcatenativeVoice : public ::testing::Test {
protected:
    void SetUp() override {
        const char *ini = getenv("ULXINI");
        ASSERT_TRUE(ini != nullptr && std::string(ini) == CONCAT_INI) << "ULXINI=" CONCAT_INI;
        ASSERT_TRUE(lib.ok()) << concatLibPath();
    }
    ConcatLibModule lib;
};

TEST_F(ConcatenativeVoice, EachPhraseOnceAndItsSamplesReachTheBuffer) {
    Speaker s(kPinyin, 11025);
    ASSERT_TRUE(s.ok()) << s.error();
    SamplePeak peak;
    s.onBlock = &SamplePeak::take;
    s.blockData = &peak;
    // Voice 2 becomes the active one.
    ASSERT_TRUE(ulxCopyVoice(s.handle(), 2, 0));
    lib.get("reset");
    ASSERT_TRUE(s.say("ni3hao3, zhong1guo2 ren2.")) << s.error();

    // Two phrases, each given once, as the engine writes them.
    const std::vector<std::string> texts = lib.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(lib.get("phrases"), 2);
    EXPECT_TRUE(std::regex_search(texts[0], std::regex(R"(^\{, 1 <.*  % ni3hao3 %$)"))) << texts[0];
    EXPECT_TRUE(std::regex_search(texts[1], std::regex(R"(^\{\. 2\$ <.*  % zhong1guo2 ren2 %$)")))
        << texts[1];
    for (const std::string &t : texts)
        EXPECT_TRUE(std::regex_search(t, std::regex(R"( _[a-zA-Z]+[0-4]?\(p\d+)"))) << t;

    // Each phone and pause for its time, at the dataset's rate.
    long expected = 0;
    const std::regex item(R"(\(p(\d+)(,b(\d+))?(,t(\d+))?\))");
    for (const std::string &t : texts)
        for (std::sregex_iterator m(t.begin(), t.end(), item), end; m != end; ++m) {
            long ms = std::stol((*m)[1]);
            if ((*m)[3].matched) ms += std::stol((*m)[3]);
            if ((*m)[5].matched) ms += std::stol((*m)[5]);
            expected += ms * 11025 / 1000;
        }
    EXPECT_GT(expected, 11025 / 2);
    EXPECT_EQ(lib.get("samples"), expected);
    // The library's samples, all of them and only them, in the buffer:
    // tones at the library's amplitude.
    EXPECT_EQ(static_cast<long>(s.heard.samples.load()), lib.get("samples"));
    EXPECT_GT(peak.peak, kConcatAmplitude / 2);
    EXPECT_LE(peak.peak, kConcatAmplitude);
}

// A request that begins with a star command is the library's alone: with a
// concatenative voice the library gets it from the '*' on, with a formant
// voice nobody does; the engine reads it neither way (it used to speak it
// as the names of its symbols), and the request ends.
TEST_F(ConcatenativeVoice, StarCommandGoesToTheLibraryAlone) {
    Speaker s(kPinyin, 11025);
    ASSERT_TRUE(s.ok()) << s.error();
    struct Case {
        int voice;
        long stars;
    };
    for (const Case &c : {Case{2, 1}, Case{1, 0}}) {
        SCOPED_TRACE(c.voice);
        ASSERT_TRUE(ulxCopyVoice(s.handle(), c.voice, 0));
        ASSERT_TRUE(s.say("ni3hao3."));  // the voice is in force
        lib.get("reset");
        ASSERT_TRUE(s.say("`*reset")) << s.error();
        EXPECT_EQ(lib.get("stars"), c.stars);
        EXPECT_EQ(lib.get("phrases"), 0);
        const std::vector<std::string> texts = lib.texts();
        EXPECT_EQ(texts, c.stars ? std::vector<std::string>{"*reset"} : std::vector<std::string>{});
        EXPECT_EQ(s.heard.samples.load(), 0u);
    }
}

// After a voice registration the next text request registers the library's
// callbacks again (samples, phonemes, user indices by CallbackFlag bit 9,
// word indices off by bit 8) and the concatenative voice goes on speaking;
// a request without a registration before it registers nothing. With a
// formant voice the engine is told again to make samples, and does.
TEST_F(ConcatenativeVoice, VoiceRegistrationRegistersTheCallbacksAgain) {
    Speaker s(kPinyin, 11025);
    ASSERT_TRUE(s.ok()) << s.error();
    const char *kinds[] = {
        "sample_sets", "phoneme_sets", "user_index_sets", "word_index_sets", "word_sets"};
    auto sets = [&] {
        std::vector<long> n;
        for (const char *k : kinds) n.push_back(lib.get(k));
        return n;
    };
    const std::vector<long> none = {0, 0, 0, 0, 0};
    const std::vector<long> again = {1, 1, 1, 1, 0};

    ASSERT_TRUE(ulxCopyVoice(s.handle(), 2, 0));
    ASSERT_TRUE(s.say("ni3hao3."));
    lib.get("reset");
    ASSERT_TRUE(s.say("ni3hao3."));
    EXPECT_EQ(sets(), none);

    ConcatVoiceData data = {0x60000, 11025};
    ULXVoiceAttrib attributes = {0, 0};
    ASSERT_EQ(ulxRegisterVoice(s.handle(), 4, &data, &attributes), 0);
    lib.get("reset");
    ASSERT_TRUE(s.say("ni3hao3."));
    EXPECT_EQ(sets(), again);
    EXPECT_EQ(lib.get("phrases"), 1);
    EXPECT_EQ(static_cast<long>(s.heard.samples.load()), lib.get("samples"));
    EXPECT_GT(lib.get("samples"), 0);
    lib.get("reset");
    ASSERT_TRUE(s.say("ni3hao3."));
    EXPECT_EQ(sets(), none);  // taken by the first request

    // An unregistration counts as a change too; a formant voice makes samples.
    ASSERT_TRUE(ulxCopyVoice(s.handle(), 1, 0));
    ASSERT_TRUE(s.say("ni3hao3."));
    void *out = nullptr;
    ASSERT_EQ(ulxUnregisterVoice(s.handle(), 4, &attributes, &out), 0);
    EXPECT_EQ(out, &data);
    lib.get("reset");
    ASSERT_TRUE(s.say("ni3hao3."));
    EXPECT_EQ(sets(), none);
    EXPECT_EQ(lib.get("texts"), 0);
    EXPECT_GT(s.heard.samples.load(), 11025u / 4);
}

// Unregistering the voice that speaks leaves no dataset open: the next
// text request tells the application that concatenative speech stopped
// (message 50 with 0) and the engine to make samples again, so the text is
// heard from the formant synthesizer, not lost in a library without a
// dataset.
TEST_F(ConcatenativeVoice, UnregisteringTheSpeakingVoiceSpeaksWithTheFormantSynthesizer) {
    system_speaker::Setup setup = system_speaker::systemSetup(kPinyin, 11025);
    setup.record = true;
    Speaker s(setup);
    ASSERT_TRUE(s.ok()) << s.error();
    ASSERT_TRUE(ulxCopyVoice(s.handle(), 2, 0));
    ConcatVoiceData data = {0x60000, 11025};
    ULXVoiceAttrib attributes = {0, 0};
    ASSERT_EQ(ulxRegisterVoice(s.handle(), 2, &data, &attributes), 0);
    ASSERT_TRUE(s.say("ni3hao3."));
    EXPECT_GT(lib.get("phrases"), 0);
    auto concatenative = [&] {
        std::vector<intptr_t> values;
        for (const system_speaker::Message &m : s.messages())
            if (m.message == 50) values.push_back(m.param);
        return values;
    };

    void *out = nullptr;
    ASSERT_EQ(ulxUnregisterVoice(s.handle(), 2, &attributes, &out), 0);
    lib.get("reset");
    ASSERT_TRUE(s.say("ni3hao3."));
    EXPECT_EQ(concatenative(), std::vector<intptr_t>{0});
    EXPECT_EQ(lib.get("texts"), 0);
    EXPECT_GT(s.heard.samples.load(), 11025u / 4);
    ASSERT_TRUE(s.say("ni3hao3."));
    EXPECT_EQ(concatenative(), std::vector<intptr_t>{}) << "heard once";
}

}  // namespace
