// Messages through the whole system at every rate and into every output:
// index, word and phoneme messages arrive in order, each index once, and an
// index after exactly the samples that come before its place in the text.
// Three sentences with an index between each two: a sentence is
// synthesized on its own, so the place of an index is the sum of the
// samples of the sentences before it, each spoken alone.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ulx.h>
#include <ulxsynth/dspdevice.h>

#include "system_speaker.h"

namespace {

using namespace system_speaker;

const char *const kSentences[] = {"你好，世界。", "今天很好。", "我们走吧。"};

struct Rate {
    int code, hz;
    // 22050 Hz is for the application's buffer and a wav file: the device
    // speaks at 11025 Hz then, the other file types at their format's
    // default rate (8000).
    int deviceCode, wavCode, otherFileCode;
};
const Rate kRates[] = {{0, 8000, 0, 0, 0}, {1, 11025, 1, 1, 1}, {2, 22050, 1, 2, 0}};

void configure(Speaker &s, int rate) {
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_GE(ulxSetParam(s.h, ulxSampleRate, rate), 0);
    ASSERT_GE(ulxSetParam(s.h, ulxWantWordIndex, 1), 0);
    ASSERT_GE(ulxSetParam(s.h, ulxWantPhonemeIndices, 1), 0);
}

// The three sentences with index 1 and 2 between them, to the end.
bool speakWithIndices(Speaker &s) {
    s.clear();
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        std::vector<UInt16> units = ucs2(kSentences[i]);
        ok = ok && ulxAddText(s.h, units.data());
        if (i < 2) ok = ok && ulxInsertIndex(s.h, i + 1);
    }
    return ok && ulxSynthesize(s.h) && ulxSynchronize(s.h);
}

// Each sentence alone, into the buffer: its sample count.
std::vector<long> sentenceSamples(int rate) {
    std::vector<long> out;
    Speaker s;
    configure(s, rate);
    EXPECT_TRUE(s.useBuffer());
    for (const char *t : kSentences) {
        EXPECT_TRUE(s.say(t)) << t;
        out.push_back(static_cast<long>(s.samples().size()));
    }
    return out;
}

struct Heard {
    std::vector<Message> indices, words, phonemes;
    int other = 0;
};

Heard sort(const std::vector<Message> &messages) {
    Heard h;
    for (const Message &m : messages) {
        if (m.message == ulxIndexMessage)
            h.indices.push_back(m);
        else if (m.message == ulxWordIndexMessage)
            h.words.push_back(m);
        else if (m.message == ulxPhonemeIndexMessage)
            h.phonemes.push_back(m);
        else if (m.message != ulxSampleMessage)
            ++h.other;
    }
    return h;
}

// The index messages are 1 then 2, once each; the word and phoneme messages
// of a sentence come between the indices around it (by their position in
// the message order).
void checkOrder(const std::vector<Message> &messages, const std::string &what) {
    std::vector<int> indices;
    size_t firstIndex = messages.size(), secondIndex = messages.size();
    for (size_t i = 0; i < messages.size(); ++i)
        if (messages[i].message == ulxIndexMessage) {
            indices.push_back(static_cast<int>(messages[i].param));
            (indices.size() == 1 ? firstIndex : secondIndex) = i;
        }
    ASSERT_EQ((std::vector<int>{1, 2}), indices) << what;
    int before = 0, between = 0, after = 0;
    for (size_t i = 0; i < messages.size(); ++i) {
        if (messages[i].message != ulxPhonemeIndexMessage) continue;
        (i < firstIndex ? before : i < secondIndex ? between : after)++;
    }
    EXPECT_GT(before, 0) << what << ": phoneme messages of the first sentence";
    EXPECT_GT(between, 0) << what << ": of the second";
    EXPECT_GT(after, 0) << what << ": of the third";
}

TEST(Messages, IndexAfterExactlyTheSamplesBeforeItIntoTheBuffer) {
    for (const Rate &r : kRates) {
        std::vector<long> alone = sentenceSamples(r.code);
        ASSERT_EQ(3u, alone.size());
        Speaker s;
        configure(s, r.code);
        ASSERT_TRUE(s.useBuffer(1000));  // blocks that do not end at a sentence
        ASSERT_TRUE(speakWithIndices(s)) << r.hz;
        EXPECT_EQ(0, ulxProgStatus(s.h));
        std::vector<Message> all = s.messages();
        checkOrder(all, std::to_string(r.hz) + " Hz, buffer");
        Heard h = sort(all);
        ASSERT_EQ(2u, h.indices.size());
        EXPECT_EQ(alone[0], h.indices[0].samples) << r.hz;
        EXPECT_EQ(alone[0] + alone[1], h.indices[1].samples) << r.hz;
        EXPECT_EQ(alone[0] + alone[1] + alone[2], static_cast<long>(s.samples().size())) << r.hz;
        EXPECT_FALSE(h.words.empty());
    }
}

// A word index message: the characters it reports and the samples heard
// before it (into the buffer; 0 into a file or the device).
struct WordMessage {
    intptr_t characters;
    long at;
    bool operator==(const WordMessage &o) const { return characters == o.characters && at == o.at; }
};

void PrintTo(const WordMessage &w, std::ostream *out) {
    *out << w.characters << "@" << w.at;
}

std::vector<WordMessage> wordMessages(const std::vector<Message> &messages) {
    std::vector<WordMessage> out;
    for (const Message &m : messages)
        if (m.message == ulxWordIndexMessage) out.push_back({m.param, m.samples});
    return out;
}

// A word index message comes when a word has been spoken, with the
// characters passed since the previous one: one a word, on an instance's
// first text as on the next, none before the first word, and together they
// cover the text. Nothing else the engine is given (the voice set-up before
// the first text, the pauses) is a word.
TEST(Messages, OneWordMessageForEachSpokenWordFromTheFirstText) {
    struct Case {
        const char *text;
        size_t words;
    };
    const Case cases[] = {
        {"The cat sat on the mat.", 6},
        {"Do you like it? Yes, I do.", 7},
        {"你好，世界。", 2},
        {"今天很好。", 3},
    };
    char dir[] = "/tmp/ulx_words_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    const std::string path = std::string(dir) + "/out.wav";
    ASSERT_EQ(1, dspEmuConfigure("speed=100"));
    for (const char *output : {"buffer", "file", "device"}) {
        for (const Case &c : cases) {
            const std::string what = std::string(output) + ": " + c.text;
            Speaker s;
            ASSERT_NE(NULL_ULX_HAND, s.h);
            ASSERT_GE(ulxSetParam(s.h, ulxWantWordIndex, 1), 0);
            if (output == std::string("buffer")) {
                ASSERT_TRUE(s.useBuffer(1000)) << what;
            } else if (output == std::string("file")) {
                std::vector<UInt16> name = ucs2(path);
                ASSERT_TRUE(ulxSetOutputFilename(s.h, name.data())) << what;
            } else {
                ASSERT_TRUE(ulxSetOutputDevice(s.h, 0)) << what;
            }
            std::vector<WordMessage> runs[2];
            long samples = 0;
            for (std::vector<WordMessage> &run : runs) {
                ASSERT_TRUE(s.say(c.text)) << what;
                run = wordMessages(s.messages());
                samples = static_cast<long>(s.samples().size());
            }
            const std::string heard = what + ": " + ::testing::PrintToString(runs[1]);
            EXPECT_EQ(runs[0], runs[1]) << what;
            EXPECT_EQ(c.words, runs[1].size()) << heard;
            long covered = 0;
            for (const WordMessage &w : runs[1]) covered += static_cast<long>(w.characters);
            EXPECT_EQ(static_cast<long>(characters(c.text)), covered) << what;
            if (output != std::string("buffer")) continue;
            // Each word takes time: its message after the previous one's.
            long previous = 0;
            for (const WordMessage &w : runs[1]) {
                EXPECT_GT(w.at, previous) << heard;
                previous = w.at;
            }
            EXPECT_LE(previous, samples) << what;
        }
    }
    std::remove(path.c_str());
    rmdir(dir);
}

// Samples of a sound file written by the system: the data after its header.
long fileSamples(const std::string &path, const std::string &format) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    auto be32 = [&](size_t at) {
        return static_cast<long>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
    };
    auto le32 = [&](size_t at) {
        return static_cast<long>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                 static_cast<unsigned>(b[at + 3]) << 24);
    };
    if (format == "wav") {
        for (size_t at = 12; at + 8 <= b.size(); at += 8 + static_cast<size_t>(le32(at + 4)))
            if (b[at] == 'd' && b[at + 1] == 'a' && b[at + 2] == 't' && b[at + 3] == 'a')
                return le32(at + 4) / 2;
        return -1;
    }
    if (format == "au" || format == "snd") {
        if (b.size() < 24) return -1;
        long bytes = static_cast<long>(b.size()) - be32(4);
        return be32(12) == 3 ? bytes / 2 : bytes;  // 16-bit linear, or 8-bit codes
    }
    return static_cast<long>(b.size());  // raw A-law and mu-law: a byte a sample
}

TEST(Messages, EverySoundFileFormatAtEveryRate) {
    char dir[] = "/tmp/ulx_messages_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    for (const Rate &r : kRates) {
        for (std::string format : {"wav", "au", "snd", "ral", "rau"}) {
            std::vector<long> alone =
                sentenceSamples(format == "wav" ? r.wavCode : r.otherFileCode);
            // The end of a synthesis into a file is one sample of silence.
            long total = alone[0] + alone[1] + alone[2] + 1;
            std::string path = std::string(dir) + "/out" + std::to_string(r.hz) + "." + format;
            std::string what = std::to_string(r.hz) + " Hz, " + format;
            {
                Speaker s;
                configure(s, r.code);
                std::vector<UInt16> name = ucs2(path);
                ASSERT_TRUE(ulxSetOutputFilename(s.h, name.data())) << what;
                ASSERT_TRUE(speakWithIndices(s)) << what;
                EXPECT_EQ(0, ulxProgStatus(s.h)) << what;
                checkOrder(s.messages(), what);
            }
            EXPECT_EQ(total, fileSamples(path, format)) << what;
            std::remove(path.c_str());
        }
    }
    rmdir(dir);
}

// The emulated device plays faster than real time; an index arrives when
// the samples before it have been played, not before.
TEST(Messages, DeviceThroughTheEmulationAtEveryRate) {
    ASSERT_EQ(1, dspEmuConfigure("speed=100,record"));
    for (const Rate &r : kRates) {
        std::vector<long> alone = sentenceSamples(r.deviceCode);
        std::string what = std::to_string(r.hz) + " Hz, device";
        std::vector<long> playedAtIndex;
        dspEmuTakePlayed(0);
        {
            Speaker s;
            configure(s, r.code);
            ASSERT_TRUE(ulxSetOutputDevice(s.h, 0)) << what;
            s.onMessage = [&](int32_t message) {
                DspEmuDeviceState st;
                if (message == ulxIndexMessage && dspEmuDevice(0, &st))
                    playedAtIndex.push_back(static_cast<long>(st.played) /
                                            (st.format == DSP_FMT_S16_LE ? 2 : 1) / st.channels);
            };
            ASSERT_TRUE(speakWithIndices(s)) << what;
            EXPECT_EQ(0, ulxProgStatus(s.h)) << what;
            checkOrder(s.messages(), what);
        }
        ASSERT_EQ(2u, playedAtIndex.size()) << what;
        EXPECT_GE(playedAtIndex[0], alone[0]) << what;
        EXPECT_GE(playedAtIndex[1], alone[0] + alone[1]) << what;
        EXPECT_LE(playedAtIndex[0], playedAtIndex[1]) << what;
    }
}

}  // namespace
