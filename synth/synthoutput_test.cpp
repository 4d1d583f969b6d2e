// What the synthesis thread delivers, and where: index routing with a
// sample buffer, phoneme text, the SSML text converters, output to a wav
// file and to the emulated device with the drain at the end of a
// synthesis, stop and pause on another thread.
#include <ulxsynth/synththread.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <ulxsynth/dspdevice.h>
#include <ulxsynth/soundmanager.h>

#include <ulxsynth/textconvert.h>
#include "testdata/inifixture.h"
#include "testdata/synthrig.h"

namespace {

const std::string kIni = fakeSection("1.0") + fakeSection("3.0", "CallbackFlag=0x33f\n");
const ULXLanguageDialect kLang1 = 0x10000, kLang3 = 0x30000;
const int kPerCharacter = kFakeFrameSamples[1] * kFakeFramesPerCharacter;

using Heard = std::vector<std::pair<int32_t, intptr_t>>;

// ---------------------------------------------------------------- index routing

Heard speakWithIndices(ULXLanguageDialect language, const std::vector<std::string> &steps) {
    SynthRig rig;
    rig.state.setInitialState(&rig.thread, language);
    EXPECT_EQ(rig.useBuffer(40000), 0);
    for (const std::string &s : steps) {
        if (s[0] == '#')
            EXPECT_EQ(rig.thread.requests().insertIndex(atoi(s.c_str() + 1)), 0);
        else
            EXPECT_EQ(rig.say(s), 0);
    }
    EXPECT_EQ(rig.thread.requests().synthesize(), 0);
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    return rig.heardCodes();
}

TEST(SynthIndexRouting, IndicesFollowTheSamplesBeforeThem) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    const struct {
        const char *why;
        std::vector<std::string> steps;
        Heard heard;
    } cases[] = {
        {"text of 10, an index, text of 5, an index",
         {"abcdefghij", "#1", "klmno", "#2"},
         {{1, 10 * kPerCharacter * 2}, {0, 1}, {1, 5 * kPerCharacter * 2}, {0, 2}}},
        {"an index before any text goes straight to the engine",
         {"#7", "abc"},
         {{0, 7}, {1, 3 * kPerCharacter * 2}}},
        {"two indices with nothing between enter together",
         {"ab", "#1", "#2", "cd"},
         {{1, 2 * kPerCharacter * 2}, {0, 1}, {0, 2}, {1, 2 * kPerCharacter * 2}}},
        {"the end of the synthesis releases every queued index",
         {"abc", "#1", "#2"},
         {{1, 3 * kPerCharacter * 2}, {0, 1}, {0, 2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // Word callbacks (0x3f) and user-index annotations (0x33f) agree.
        EXPECT_EQ(speakWithIndices(kLang1, c.steps), c.heard);
        EXPECT_EQ(speakWithIndices(kLang3, c.steps), c.heard);
    }
}

TEST(SynthIndexRouting, StringAndAudioIndicesCarryTheirText) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    for (ULXLanguageDialect language : {kLang1, kLang3}) {
        SynthRig rig;
        rig.state.setInitialState(&rig.thread, language);
        ASSERT_EQ(rig.useBuffer(40000), 0);
        rig.say("ab");
        EXPECT_EQ(rig.thread.requests().insertIndex("mark"), 0);
        rig.say("cd");
        EXPECT_EQ(rig.thread.requests().insertAudioIndex("a.wav"), 0);
        rig.thread.requests().synthesize();
        EXPECT_EQ(rig.thread.control().synchronize(), 4);
        auto heard = rig.heardCodes();
        ASSERT_EQ(heard.size(), 4u);
        EXPECT_EQ(heard[1].first, ULXMSG_STRING_INDEX);
        EXPECT_EQ(heard[3].first, ULXMSG_AUDIO_INDEX);
        EXPECT_EQ(rig.strings, (std::vector<std::string>{"mark", "a.wav"}));
    }
}

// Markers still on their way at a stop are reclaimed with their strings
// (a leak here shows under AddressSanitizer).
TEST(SynthIndexRouting, StopReclaimsUndeliveredMarkers) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    SynthRig rig;
    rig.state.setInitialState(&rig.thread, kLang1);
    ASSERT_EQ(rig.useBuffer(40000), 0);
    rig.sampleAnswer = -1;  // the synthesis thread waits at the first buffer
    rig.say("abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz");
    rig.thread.requests().insertIndex("never");
    rig.say("more");
    rig.thread.requests().synthesize();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(rig.thread.control().stop(), 0);
    rig.sampleAnswer = 0;
    rig.forget();
    rig.say("ab");
    rig.thread.requests().insertIndex(5);
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.thread.control().synchronize(), 4);
    EXPECT_EQ(rig.heardCodes(), (Heard{{1, 2 * kPerCharacter * 2}, {0, 5}}));
}

// ---------------------------------------------------------------- phonemes

struct PhonemeRig : SynthRig {
    std::vector<unsigned char> phonemeBuffer;
    std::vector<std::vector<unsigned char>> messages;  // buffer contents at each code 2
    std::vector<intptr_t> counts;

    static int32_t take(void *, int32_t code, intptr_t value, void *data) {
        PhonemeRig *rig = static_cast<PhonemeRig *>(data);
        if (code == ULXMSG_PHONEMES) {
            rig->messages.push_back(rig->phonemeBuffer);
            rig->counts.push_back(value);
        }
        return 0;
    }
    int32_t usePhonemes(int32_t size) {
        thread.registerCallback(this, take, this, 0, nullptr);
        phonemeBuffer.assign(static_cast<size_t>(size), 0xee);
        return thread.output().registerPhonemeBuffer(phonemeBuffer.data(), size);
    }
};

TEST(SynthPhonemes, EachMessageFitsTheBuffer) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    const std::string text = "abcdefghijklmnopqrstuvwxyz";
    {
        PhonemeRig rig;
        rig.state.setInitialState(&rig.thread, kLang1);
        ASSERT_EQ(rig.usePhonemes(10), 0);
        rig.say(text);
        rig.thread.requests().synthesize();
        EXPECT_EQ(rig.thread.control().synchronize(), 4);
        EXPECT_EQ(rig.counts, (std::vector<intptr_t>{9, 9, 8}));
        std::string got;
        for (auto &m : rig.messages) {
            EXPECT_EQ(m.size(), 10u);
            size_t n = strnlen(reinterpret_cast<const char *>(m.data()), m.size());
            EXPECT_LT(n, 10u);  // terminated within the buffer
            got.append(reinterpret_cast<const char *>(m.data()), n);
        }
        EXPECT_EQ(got, text);
    }
    for (int32_t size : {10, 11}) {
        SCOPED_TRACE(size);
        PhonemeRig rig;
        rig.state.setInitialState(&rig.thread, kLang1 | 0x800);
        ASSERT_EQ(rig.usePhonemes(size), 0);
        rig.say(text);
        rig.thread.requests().synthesize();
        EXPECT_EQ(rig.thread.control().synchronize(), 4);
        EXPECT_EQ(rig.counts, (std::vector<intptr_t>{4, 4, 4, 4, 4, 4, 2}));
        std::string got;
        for (auto &m : rig.messages) {
            const uint16_t *units = reinterpret_cast<const uint16_t *>(m.data());
            size_t n = 0;
            while (n < 5 && units[n] != 0) got += static_cast<char>(units[n++]);
            EXPECT_LT(n, 5u);  // a 16-bit terminator within the buffer
        }
        EXPECT_EQ(got, text);
    }
    // Two or three bytes hold no 16-bit character and its terminator: the
    // synthesis ends and nothing is delivered.
    for (int32_t size : {2, 3}) {
        SCOPED_TRACE(size);
        PhonemeRig rig;
        rig.state.setInitialState(&rig.thread, kLang1 | 0x800);
        ASSERT_EQ(rig.usePhonemes(size), 0);
        rig.say("abc");
        rig.thread.requests().synthesize();
        EXPECT_EQ(rig.thread.control().synchronize(), 4);
        EXPECT_TRUE(rig.counts.empty());
    }
}

// ---------------------------------------------------------------- converters

TEST(SynthTextConvert, Utf8ToCp1252AndUcs2) {
    const struct {
        const char *why;
        std::string in;
        std::string out;
        int valid;
    } cases[] = {
        {"a right single quote", "a\xE2\x80\x99s", "a\x92s", 1},
        {"e acute", "caf\xC3\xA9", "caf\xE9", 1},
        {"a code point beyond the code page keeps its low byte", "\xE4\xB8\xAD", "\x2D", 1},
        {"the euro sign", "\xE2\x82\xAC", "\x80", 1},
        {"a four-byte sequence", "\xF0\x9F\x98\x80!", "\x00!", 1},
        {"a lead byte before a letter",
         "x\xC3"
         "Ay",
         "x\xC3"
         "Ay",
         0},
        {"a sequence cut off by the end", "ab\xE2\x80", "ab\xE2\x80", 0},
        {"a stray continuation byte", "a\x80z", "a\x80z", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<char> out(c.in.size() + 1, 'x');
        EXPECT_EQ(utf8ToCp1252(c.in.data(), static_cast<uint32_t>(c.in.size()), out.data()),
                  c.valid);
        EXPECT_EQ(std::string(out.data(), c.out.size()), c.out);
        EXPECT_EQ(out[c.out.size()], 0);
    }
    const struct {
        const char *why;
        std::string in;
        std::vector<unsigned short> out;
    } wide[] = {
        {"text of the Basic Multilingual Plane",
         "a\xC3\xA9\xE4\xB8\xAD\xE2\x80\x99",
         {'a', 0xE9, 0x4E2D, 0x2019}},
        {"a two-byte sequence cut off", "ab\xC3", {'a', 'b'}},
        {"a three-byte sequence cut off", "ab\xE4\xB8", {'a', 'b'}},
    };
    for (const auto &c : wide) {
        SCOPED_TRACE(c.why);
        // Exactly the room the caller gives: a read past the end shows
        // under AddressSanitizer.
        std::vector<char> in(c.in.begin(), c.in.end());
        std::vector<unsigned short> out(in.size() + 1, 0xffff);
        uint32_t n = utf8ToUcs2(in.data(), static_cast<uint32_t>(in.size()), out.data());
        EXPECT_EQ(std::vector<unsigned short>(out.begin(), out.begin() + n), c.out);
        EXPECT_EQ(out[n], 0);
    }
}

// ---------------------------------------------------------------- output set-up

TEST(SynthOutput, ChoicesExcludeEachOther) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    ASSERT_EQ(dspEmuConfigure("virtual,record"), 1);
    SynthRig rig;
    rig.state.setInitialState(&rig.thread, kLang1);
    ULXaudioFormat device = {2, 11025, 16, "0", 10, 2200, 0, 2200};
    short samples[100];
    char phonemes[100];
    ULXsampleFormat format = {2, 11025, 16};
    ASSERT_EQ(rig.thread.output().newAudioFormat(&device), 0);
    EXPECT_EQ(rig.thread.output().registerSampleBuffer(samples, sizeof samples, &format), -10);
    EXPECT_EQ(rig.thread.output().registerPhonemeBuffer(phonemes, sizeof phonemes), -10);
    // The same format again: nothing reaches the engine (it would refuse).
    fake.set("refuse", "esr");
    EXPECT_EQ(rig.thread.output().newAudioFormat(&device), 0);
    fake.set("refuse", "");
    ASSERT_EQ(rig.thread.requests().block(), 0);
    rig.say("ab");
    EXPECT_EQ(rig.thread.output().newAudioFormat(&device), -9);
    EXPECT_EQ(rig.thread.output().deleteAudioFormat(), -9);
    rig.thread.requests().unblock();
    rig.thread.control().stop();
    EXPECT_EQ(rig.thread.control().synchronize(), 2);
    EXPECT_EQ(rig.thread.output().deleteAudioFormat(), 0);
    ASSERT_EQ(rig.thread.output().registerSampleBuffer(samples, sizeof samples, &format), 0);
    EXPECT_EQ(rig.thread.output().newAudioFormat(&device), -11);
    EXPECT_EQ(rig.thread.output().registerPhonemeBuffer(phonemes, sizeof phonemes), -11);
    ASSERT_EQ(rig.thread.output().registerSampleBuffer(nullptr, 0, &format), 0);
    ASSERT_EQ(rig.thread.output().registerPhonemeBuffer(phonemes, sizeof phonemes), 0);
    EXPECT_EQ(rig.thread.output().newAudioFormat(&device), -12);
    EXPECT_EQ(rig.thread.output().registerSampleBuffer(samples, sizeof samples, &format), -12);
    EXPECT_EQ(rig.thread.output().registerPhonemeBuffer(phonemes, 1), -3);
}

// The byte count of a wav file's data chunk.
uint32_t wavDataBytes(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr) return 0;
    std::vector<unsigned char> bytes(1 << 20);
    size_t n = fread(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    for (size_t i = 12; i + 8 <= n;) {
        uint32_t size = bytes[i + 4] | bytes[i + 5] << 8 | bytes[i + 6] << 16 |
                        static_cast<uint32_t>(bytes[i + 7]) << 24;
        if (memcmp(&bytes[i], "data", 4) == 0) return size;
        i += 8 + size;
    }
    return 0;
}

TEST(SynthOutput, WavFileGrowsWithEachSynthesis) {
    IniFixture ini(kIni);
    FakeEngineModule fake;
    char tmpl[] = "/tmp/synthoutput_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string path = std::string(tmpl) + "/out.wav";
    {
        SynthRig rig;
        rig.state.setInitialState(&rig.thread, kLang1);
        ULXaudioFormat file = {0, 0, 0, path.c_str(), 10, 2200, 0, 2200};
        ASSERT_EQ(rig.thread.output().newAudioFormat(&file), 0);
        EXPECT_NE(access(path.c_str(), F_OK), 0);  // opened by the first text
        rig.say("abc");
        rig.thread.requests().insertIndex(1);
        rig.say("de");
        rig.thread.requests().synthesize();
        EXPECT_EQ(rig.thread.control().synchronize(), 4);
        // Every sample and the drain's one zero sample are in the file.
        EXPECT_EQ(wavDataBytes(path), (5u * kPerCharacter + 1) * 2);
        EXPECT_EQ(rig.heardCodes(), (Heard{{0, 1}}));
        rig.say("fg");
        rig.thread.requests().synthesize();
        EXPECT_EQ(rig.thread.control().synchronize(), 4);
        EXPECT_EQ(wavDataBytes(path), (7u * kPerCharacter + 2) * 2);
        // A reader of its own agrees, where one is installed.
        if (access("/usr/bin/soxi", X_OK) == 0) {
            FILE *p = popen(("/usr/bin/soxi -s '" + path + "' 2>/dev/null").c_str(), "r");
            ASSERT_NE(p, nullptr);
            unsigned long samples = 0;
            EXPECT_EQ(fscanf(p, "%lu", &samples), 1);
            pclose(p);
            EXPECT_EQ(samples, 7u * kPerCharacter + 2);
        }
    }
    unlink(path.c_str());
    rmdir(tmpl);
}

// ---------------------------------------------------------------- device

struct DeviceRig : SynthRig {
    // Each index and the clock (microseconds since the rig was made) when
    // the application heard it: the device had played what came before.
    std::vector<std::pair<intptr_t, uint64_t>> indices;
    uint64_t start = dspEmuNow();

    static int32_t take(void *, int32_t code, intptr_t value, void *data) {
        DeviceRig *rig = static_cast<DeviceRig *>(data);
        if (code == ULXMSG_INDEX) rig->indices.push_back({value, dspEmuNow() - rig->start});
        return SynthRig::callback(nullptr, code, value, data);
    }
    DeviceRig() {
        thread.registerCallback(this, take, this, 0, nullptr);
        state.setInitialState(&thread, kLang1);
    }
    int32_t useDevice() {
        ULXaudioFormat device = {2, 11025, 16, "0", 10, 2200, 0, 2200};
        return thread.output().newAudioFormat(&device);
    }
    // Polls for a while of real time with the clock standing still.
    int32_t pollStill(int ms) {
        int32_t r = 0;
        for (int i = 0; i < ms / 5; ++i) {
            r = thread.control().poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return r;
    }
    // Moves the clock until the device has played more than bytes.
    bool playUntil(uint64_t bytes) {
        for (int i = 0; i < 2000; ++i) {
            DspEmuDeviceState state;
            dspEmuDevice(0, &state);
            if (state.played > bytes) return true;
            thread.control().poll();
            dspEmuAdvance(5000);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Moves the clock in steps of step microseconds and polls until done.
    int32_t playToEnd(uint64_t step = 20000) {
        for (int i = 0; i < 2000; ++i) {
            int32_t r = thread.control().poll();
            if (r == 4) return r;
            dspEmuAdvance(step);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return thread.control().poll();
    }
};

// What device 0 played: the speech, then at most the one silent sample
// written after the end marker. The drain ends when the marker is played and
// the release drops what follows, so that sample may be heard whole, in part
// or not at all; it is cut off here.
std::vector<unsigned char> playedSpeech(size_t speechBytes) {
    std::vector<unsigned char> b = dspEmuTakePlayed(0);
    if (b.size() > speechBytes && b.size() <= speechBytes + 2 &&
        std::all_of(b.begin() + speechBytes, b.end(), [](unsigned char c) { return c == 0; }))
        b.resize(speechBytes);
    return b;
}

DspEmuDeviceState device0() {
    DspEmuDeviceState state;
    dspEmuDevice(0, &state);
    return state;
}

// The device tests: an emulated device with the given switches and a rig
// whose output is device 0.
class SynthDevice : public ::testing::Test {
protected:
    IniFixture ini{kIni};
    FakeEngineModule fake;
    std::unique_ptr<DeviceRig> owned;

    DeviceRig &start(const char *switches) {
        EXPECT_EQ(dspEmuConfigure(switches), 1);
        owned = std::make_unique<DeviceRig>();
        EXPECT_EQ(owned->useDevice(), 0);
        return *owned;
    }
};

TEST_F(SynthDevice, SynthesisEndsWhenTheDeviceHasPlayedIt) {
    DeviceRig &rig = start("virtual,record");
    EXPECT_EQ(device0().isOpen, 0);
    rig.say("abcdefghij");
    EXPECT_EQ(device0().isOpen, 1);  // opened by the first text
    rig.thread.requests().insertIndex(1);
    rig.say("klmno");
    rig.thread.requests().insertIndex(2);
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.pollStill(200), 3);  // still speaking: the clock stands
    EXPECT_TRUE(rig.indices.empty());
    EXPECT_EQ(rig.count(ULXMSG_SYNTH_DONE), 0);
    EXPECT_EQ(rig.playToEnd(), 4);
    // Code 7 only once the clock passed the end of the audio (22050 bytes a
    // second), the indices once it passed the samples before them.
    const uint64_t bytes = (15u * kPerCharacter + 1) * 2;
    EXPECT_GE(dspEmuNow() - rig.start, bytes * 1000000 / 22050);
    EXPECT_EQ(device0().isOpen, 0);  // closed after the drain
    ASSERT_EQ(rig.indices.size(), 2u);
    EXPECT_EQ(rig.indices[0].first, 1);
    EXPECT_GE(rig.indices[0].second, 10u * kPerCharacter * 2 * 1000000 / 22050);
    EXPECT_EQ(rig.indices[1].first, 2);
    EXPECT_GE(rig.indices[1].second, 15u * kPerCharacter * 2 * 1000000 / 22050);
    std::vector<short> expected = fakeSpeech("abcdefghijklmno", kFakeFrameSamples[1]);
    std::vector<unsigned char> played = playedSpeech(expected.size() * 2);
    EXPECT_EQ(played.size(), expected.size() * 2);
    EXPECT_EQ(memcmp(played.data(), expected.data(), std::min(played.size(), expected.size() * 2)),
              0);
}

TEST_F(SynthDevice, StopSilencesTheDeviceAndTheNextTextSpeaks) {
    DeviceRig &rig = start("virtual,record");
    rig.say("abcdefghij");
    rig.thread.requests().synthesize();
    rig.pollStill(100);  // the synthesis thread waits in the drain
    int resets = device0().resets;
    EXPECT_EQ(rig.thread.control().stop(), 0);
    EXPECT_EQ(device0().resets, resets + 1);
    EXPECT_EQ(device0().isOpen, 0);
    EXPECT_EQ(rig.thread.control().synchronize(), 2);
    // A code 7 the synthesis thread posted while the stop was under way was
    // dropped with the application queue: nothing is outstanding, nothing done.
    EXPECT_EQ(rig.pollStill(50), 2);
    rig.say("ab");
    rig.thread.requests().synthesize();
    dspEmuTakePlayed(0);
    EXPECT_EQ(rig.playToEnd(), 4);
    EXPECT_EQ(playedSpeech(2u * kPerCharacter * 2).size(), 2u * kPerCharacter * 2);
}

TEST_F(SynthDevice, PauseHoldsTheDeviceAndPlaysOnWhereItWas) {
    DeviceRig &rig = start("virtual,record,fragments=4");
    const std::string text = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";
    rig.say(text);
    rig.thread.requests().synthesize();
    ASSERT_TRUE(rig.playUntil(2000));
    EXPECT_EQ(rig.thread.control().pause(1), 0);
    uint64_t held = device0().played;
    dspEmuAdvance(2000000);
    rig.pollStill(100);
    EXPECT_EQ(device0().played, held);
    EXPECT_EQ(rig.count(ULXMSG_SYNTH_DONE), 0);
    EXPECT_EQ(rig.thread.control().pause(0), 0);
    EXPECT_EQ(rig.playToEnd(), 4);
    // Every sample played, in order, and nothing after the end.  The device
    // output plays the piece that was interrupted by the hold again from
    // its start, so at most that one piece (a device block) is heard twice.
    std::vector<short> expected = fakeSpeech(text, kFakeFrameSamples[1]);
    expected.push_back(0);
    std::vector<unsigned char> bytes = dspEmuTakePlayed(0);
    std::vector<short> played(bytes.size() / 2);
    memcpy(played.data(), bytes.data(), played.size() * 2);
    ASSERT_GE(played.size(), expected.size());
    size_t again = played.size() - expected.size();
    EXPECT_LE(again * 2, 2200u);
    size_t prefix = 0;
    while (prefix < expected.size() && played[prefix] == expected[prefix]) ++prefix;
    ASSERT_GE(prefix, again);
    EXPECT_TRUE(std::equal(played.begin() + static_cast<long>(prefix),
                           played.end(),
                           expected.begin() + static_cast<long>(prefix - again)));
}

// A pause released while someone else has taken the device answers -16 and
// ends the synthesis with a sound error: the writes held for the device
// (and the drain) would otherwise wait for ever, and every wait of the
// application with them. A second resume has nothing left to release; once
// the error is cleared and a device is free, the next text plays whole.
TEST_F(SynthDevice, PauseWhoseDeviceIsTakenEndsTheSynthesis) {
    // Held while playing, and held in the first run (the samples still in
    // the output's ring, nothing on the device yet).
    for (bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "playing" : "first run");
        DeviceRig &rig = start("virtual,record");
        if (playing) {
            rig.say("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
            rig.thread.requests().synthesize();
            ASSERT_TRUE(rig.playUntil(2000));
        } else {
            rig.say("abcdefghij.");
            rig.pollStill(50);
        }
        EXPECT_EQ(rig.thread.control().pause(1), 0);
        ASSERT_EQ(dspEmuApply("virtual,record,busy=0:1:2"), 1);
        EXPECT_EQ(rig.thread.control().pause(0), -16);
        if (!playing) rig.thread.requests().synthesize();
        EXPECT_EQ(rig.playToEnd(), 4);
        EXPECT_GE(rig.count(ULXMSG_SOUND_ERROR), 1);
        EXPECT_EQ(rig.thread.control().pause(0), 0);
        ASSERT_EQ(dspEmuApply("virtual,record"), 1);
        dspEmuTakePlayed(0);
        rig.thread.clearErrors();
        rig.say("abc.");
        rig.thread.requests().synthesize();
        EXPECT_EQ(rig.playToEnd(), 4);
        const size_t bytes = fakeSpeech("abc.", kFakeFrameSamples[1]).size() * 2;
        EXPECT_EQ(playedSpeech(bytes).size(), bytes);
    }
}

TEST_F(SynthDevice, StopAndDeleteReturnWhileDrainingOrHeld) {
    for (int held = 0; held < 2; ++held) {
        for (int destroy = 0; destroy < 2; ++destroy) {
            SCOPED_TRACE(held * 2 + destroy);
            DeviceRig &rig = start("virtual,record,fragments=2");
            if (held) {
                EXPECT_EQ(rig.thread.control().pause(1), 0);
            }
            rig.say("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
            rig.thread.requests().synthesize();
            rig.pollStill(100);  // draining, or retrying a write to the held device
            if (destroy) {
                rig.dropThread();
            } else {
                EXPECT_EQ(rig.thread.control().stop(), 0);
                EXPECT_EQ(rig.thread.control().synchronize(), 2);
            }
        }
    }
}

TEST_F(SynthDevice, OutputWorksAgainAfterASoundError) {
    DeviceRig &rig = start("virtual,record,failwrite");
    rig.say("abc");
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.playToEnd(), 4);
    EXPECT_EQ(rig.count(ULXMSG_SOUND_ERROR), 1);
    EXPECT_EQ(rig.say("abc"), -16);  // the error stays in force
    ASSERT_EQ(dspEmuApply("virtual,record"), 1);
    EXPECT_EQ(rig.thread.output().deleteAudioFormat(), 0);
    ASSERT_EQ(rig.useDevice(), 0);
    rig.forget();
    EXPECT_EQ(rig.say("ab"), 0);
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.playToEnd(), 4);
    EXPECT_EQ(rig.count(ULXMSG_SOUND_ERROR), 0);
    EXPECT_EQ(playedSpeech(2u * kPerCharacter * 2).size(), 2u * kPerCharacter * 2);
}

}  // namespace

namespace {

// A signal that interrupts device writes does not end the output: every
// interrupted write is written again and the utterance plays whole.
TEST_F(SynthDevice, InterruptedWritesAreWrittenAgain) {
    for (const char *every : {"2", "3", "7"}) {
        SCOPED_TRACE(every);
        DeviceRig &rig = start((std::string("virtual,record,eintr=") + every).c_str());
        const std::string text = "abcdefghijklmnopqrstuvwxyz";
        rig.say(text);
        rig.thread.requests().synthesize();
        EXPECT_EQ(rig.playToEnd(), 4);
        EXPECT_EQ(rig.count(ULXMSG_SOUND_ERROR), 0);
        std::vector<short> expected = fakeSpeech(text, kFakeFrameSamples[1]);
        std::vector<unsigned char> played = playedSpeech(expected.size() * 2);
        ASSERT_EQ(played.size(), expected.size() * 2);
        EXPECT_EQ(memcmp(played.data(), expected.data(), played.size()), 0);
    }
}

// A pause and its resume from another thread while a stop (or a reset)
// runs, between two syntheses: the stop ends the pause whatever the order.
// The resume used to be refused by the sound thread the stop had
// suspended, and the hold the pause had left for the next write stayed:
// the next synthesis waited for ever for a device that was never released.
TEST_F(SynthDevice, PauseEndedWhileAStopRunsHoldsNoLaterSynthesis) {
    DeviceRig &rig = start("virtual,record");
    rig.say("abcdefghij");
    rig.thread.requests().synthesize();
    ASSERT_EQ(rig.playToEnd(), 4);
    ASSERT_EQ(device0().isOpen, 0);
    EXPECT_EQ(rig.thread.control().pause(1), 0);
    // Inside the stop, the resume comes from another thread; it may wait
    // for the stop to end (the stop goes on after a while either way).
    std::future<int> resumed;
    rig.thread.control().setStopHook([&] {
        resumed = std::async(std::launch::async, [&] { return rig.thread.control().pause(0); });
        resumed.wait_for(std::chrono::milliseconds(300));
    });
    EXPECT_EQ(rig.thread.control().stop(), 0);
    rig.thread.control().setStopHook(nullptr);
    EXPECT_EQ(resumed.get(), 0);
    EXPECT_FALSE(rig.thread.control().held());
    rig.say("klmno");
    rig.thread.requests().insertIndex(5);
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.playToEnd(), 4);
    ASSERT_EQ(rig.indices.size(), 1u);
    EXPECT_EQ(rig.indices[0].first, 5);
}

// A pause that holds the drain does not hold the application: a request
// on the same thread returns at once, is queued behind the drain, and its
// index arrives after the resume.
TEST_F(SynthDevice, PauseDuringTheDrainHoldsNoRequest) {
    DeviceRig &rig = start("virtual,record");
    rig.say("abcdefghij");
    rig.thread.requests().synthesize();
    rig.pollStill(100);  // the synthesis thread waits in the drain
    EXPECT_EQ(rig.thread.control().pause(1), 0);
    // Held by the drain it would never return: the resume comes from here.
    EXPECT_EQ(rig.thread.requests().insertIndex(7), 0);
    dspEmuAdvance(2000000);
    rig.pollStill(100);
    EXPECT_TRUE(rig.indices.empty());
    EXPECT_EQ(rig.thread.control().pause(0), 0);
    rig.thread.requests().synthesize();
    EXPECT_EQ(rig.playToEnd(), 4);
    ASSERT_EQ(rig.indices.size(), 1u);
    EXPECT_EQ(rig.indices[0].first, 7);
}

}  // namespace
