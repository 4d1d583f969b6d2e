// The device output over the emulated device with its virtual clock: the
// tests move time on; nothing waits for real audio.
#include <gtest/gtest.h>

#include <vector>

#include <ulxsynth/dspdevice.h>
#include <ulxsynth/linuxaudio.h>
#include <ulxsynth/soundfile.h>

namespace {

struct Report {
    int index;
    uint64_t played;  // bytes the device had played when it was reported
};

void recordIndex(int index, void *data) {
    DspEmuDeviceState st;
    dspEmuDevice(0, &st);
    static_cast<std::vector<Report> *>(data)->push_back(Report{index, st.played});
}

// Distinct 16-bit values, so that any misplaced byte shows.
std::vector<int32_t> ramp(size_t n) {
    std::vector<int32_t> s(n);
    for (size_t i = 0; i < n; i++) s[i] = (int32_t)((i * 7919) % 65521) - 32760;
    return s;
}

// The bytes a 16-bit device receives for samples [from, to).
std::vector<unsigned char> bytes16(const std::vector<int32_t> &s, size_t from, size_t to) {
    std::vector<unsigned char> b;
    for (size_t i = from; i < to; i++) {
        b.push_back((unsigned char)s[i]);
        b.push_back((unsigned char)(s[i] >> 8));
    }
    return b;
}

// Microseconds in which a device playing rate bytes per second plays n.
uint64_t usFor(uint64_t n, uint64_t rate = 22050) {
    return (n * 1000000 + rate - 1) / rate;
}

class DeviceOutput : public ::testing::Test {
protected:
    SoundFile f;
    std::vector<Report> reports;

    void SetUp() override {
        ASSERT_EQ(dspEmuConfigure("virtual,record"), 1);
        constructSoundFile(&f);
    }
    void TearDown() override { soundFileClose(&f); }

    LinuxAudio *open(int rate, int width, int encoding = 2, int device = 0, int sizeBlocks = 2000) {
        soundFileRate(&f, rate);
        soundFileWidth(&f, width);
        soundFileSizeDeviceBlocks(&f, sizeBlocks);
        if (soundFileSetDevice(&f, device, encoding) != 1) return nullptr;
        if (soundFileOpenAppend(&f) != 1) return nullptr;
        soundFileSetIndexCallback(&f, recordIndex, &reports);
        return static_cast<LinuxAudio *>(f.formatState);
    }
    int write(const std::vector<int32_t> &s, size_t from, size_t n) {
        return soundFileWrite(&f, &linear16SampleFormat, s.data() + from, (unsigned int)n);
    }
    DspEmuDeviceState dev(int n = 0) {
        DspEmuDeviceState st;
        dspEmuDevice(n, &st);
        return st;
    }
    void playFor(uint64_t us) {
        dspEmuAdvance(us);
        soundFilePoll(&f);
    }
};

}  // namespace

TEST_F(DeviceOutput, BlockSizesAndDeviceSetUp) {
    struct Case {
        int rate, width, sizeBlocks;
        uint32_t block;
        int fragmentArg, format;
    } cases[] = {
        {11025, 16, 2000, 2000, (0x7FFF << 16) + 10, DSP_FMT_S16_LE},
        {11025, 8, 2200, 1000, (0x7FFF << 16) + 11, DSP_FMT_U8},
        {8000, 16, 2048, 2000, (0x7FFF << 16) + 11, DSP_FMT_S16_LE},
        {8000, 8, 1, 1000, (0x7FFF << 16) + 0, DSP_FMT_U8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + "/" + std::to_string(c.width));
        LinuxAudio *a = open(c.rate, c.width, 2, 0, c.sizeBlocks);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->blockSize(), c.block);
        EXPECT_EQ(a->ringSize(), 10 * c.block);
        DspEmuDeviceState st = dev();
        EXPECT_TRUE(st.isOpen);
        EXPECT_EQ(st.lastFragmentArg, c.fragmentArg);
        EXPECT_EQ(st.format, c.format);
        EXPECT_EQ(st.rate, c.rate);
        EXPECT_EQ(st.channels, 1);
        EXPECT_EQ(soundFileClose(&f), 1);
        EXPECT_FALSE(dev().isOpen);
        EXPECT_EQ(f.formatState, nullptr);
    }
}

// Nothing reaches the device until eight blocks are complete; then the
// held-back blocks go first, and everything plays in order.
TEST_F(DeviceOutput, FirstRunHoldsBackSevenBlocks) {
    LinuxAudio *a = open(11025, 16);
    ASSERT_NE(a, nullptr);
    std::vector<int32_t> s = ramp(9000);
    ASSERT_EQ(write(s, 0, 7000), 1);  // seven blocks of 2000 bytes
    EXPECT_EQ(dev().written, 0u);
    EXPECT_TRUE(a->isFirstRun());
    ASSERT_EQ(write(s, 7000, 1500), 1);  // completes the eighth
    EXPECT_EQ(dev().written, 16000u);
    EXPECT_FALSE(a->isFirstRun());
    ASSERT_EQ(soundFileFlush(&f), 1);  // the half block
    EXPECT_EQ(dev().written, 17000u);
    playFor(usFor(17000) + 1000);
    EXPECT_EQ(dspEmuTakePlayed(0), bytes16(s, 0, 8500));
}

// A short utterance reaches the device only at the flush; a second flush
// waits until the partial block has been played.
TEST_F(DeviceOutput, ShortUtteranceGoesOutAtTheFlush) {
    LinuxAudio *a = open(11025, 16);
    ASSERT_NE(a, nullptr);
    // More than the ring at once is "full", and changes nothing.
    std::vector<int32_t> big = ramp(11000);
    EXPECT_EQ(write(big, 0, 11000), 2);
    EXPECT_EQ(a->pendingBytes(), 0u);
    std::vector<int32_t> s = ramp(500);
    ASSERT_EQ(write(s, 0, 500), 1);
    EXPECT_EQ(dev().written, 0u);
    EXPECT_EQ(soundFileFlush(&f), 1);
    EXPECT_EQ(dev().written, 1000u);
    EXPECT_EQ(soundFileFlush(&f), 2);
    playFor(usFor(1000) + 1000);
    EXPECT_EQ(soundFileFlush(&f), 1);
    EXPECT_EQ(dspEmuTakePlayed(0), bytes16(s, 0, 500));
}

// Each index is reported by the first poll after the bytes written before
// it have been played, never earlier.
TEST_F(DeviceOutput, IndicesFollowPlayback) {
    // A buffer large enough that no write waits (time passing inside a
    // write is not polled, so it would delay reports).
    ASSERT_EQ(dspEmuConfigure("virtual,record,fragments=64"), 1);
    ASSERT_NE(open(11025, 16), nullptr);
    std::vector<int32_t> s = ramp(20000);
    // During the first run an index waits for the first run to end.
    ASSERT_EQ(write(s, 0, 700), 1);
    ASSERT_EQ(soundFileInsertIndex(&f, 100), 1);
    playFor(1000000);
    EXPECT_TRUE(reports.empty());
    ASSERT_EQ(soundFileFlush(&f), 1);  // ends the first run
    playFor(usFor(1400) - 2000);
    EXPECT_TRUE(reports.empty());
    playFor(3000);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].index, 100);
    EXPECT_GE(reports[0].played, 1400u);
    reports.clear();

    // With everything played, an index is out at once.
    ASSERT_EQ(soundFileInsertIndex(&f, 101), 1);
    ASSERT_EQ(reports.size(), 1u);
    reports.clear();

    // Indices between blocks, polled every 10 ms (as the timer would, a
    // little faster): each is reported within one poll of its bytes.
    uint64_t base = dev().played;
    std::vector<uint64_t> due;
    size_t at = 700;
    for (int k = 0; k < 10; k++) {
        ASSERT_EQ(write(s, at, 900), 1);
        at += 900;
        ASSERT_EQ(soundFileInsertIndex(&f, k), 1);
        due.push_back(base + (at - 700) * 2);
    }
    // A partial block sent by an idle poll is still playing: the flush
    // answers 2 until it is done, as the sound thread would retry it.
    int flushed;
    while ((flushed = soundFileFlush(&f)) == 2) playFor(10000);
    ASSERT_EQ(flushed, 1);
    for (int step = 0; step < 400 && reports.size() < 10; step++) playFor(10000);
    ASSERT_EQ(reports.size(), 10u);
    for (int k = 0; k < 10; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(reports[k].index, k);
        EXPECT_GE(reports[k].played, due[k]);
        EXPECT_LT(reports[k].played, due[k] + 221 + 2);
    }
}

// A hold gives the device up; its end plays again, from its start, the
// block that was playing and everything after it.
TEST_F(DeviceOutput, HoldReplaysFromTheBlockBeingPlayed) {
    LinuxAudio *a = open(11025, 16);
    ASSERT_NE(a, nullptr);
    std::vector<int32_t> s = ramp(8000);
    ASSERT_EQ(write(s, 0, 8000), 1);  // eight blocks on the device
    ASSERT_EQ(soundFileInsertIndex(&f, 9), 1);
    dspEmuAdvance(usFor(5000));  // two and a half blocks played
    ASSERT_EQ(soundFileHold(&f, 1), 1);
    EXPECT_FALSE(dev().isOpen);
    EXPECT_EQ(write(s, 0, 10), 2);  // held: full
    std::vector<unsigned char> before = dspEmuTakePlayed(0);
    ASSERT_EQ(before.size(), 5000u);
    EXPECT_EQ(before, bytes16(s, 0, 2500));

    ASSERT_EQ(soundFileHold(&f, 0), 1);
    EXPECT_TRUE(dev().isOpen);
    EXPECT_EQ(dev().written, 12000u);  // blocks 2 to 7
    for (int i = 0; i < 100 && reports.empty(); i++) playFor(10000);
    EXPECT_EQ(dspEmuTakePlayed(0), bytes16(s, 2000, 8000));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].index, 9);
    EXPECT_GE(reports[0].played, 12000u);
    EXPECT_EQ(a->pendingBytes(), 0u);
}

// A partial block sent by a flush is played again whole after a hold.
TEST_F(DeviceOutput, HoldReplaysThePartialBlock) {
    ASSERT_NE(open(11025, 16), nullptr);
    std::vector<int32_t> s = ramp(600);
    ASSERT_EQ(write(s, 0, 600), 1);
    ASSERT_EQ(soundFileFlush(&f), 1);
    ASSERT_EQ(soundFileInsertIndex(&f, 5), 1);
    dspEmuAdvance(usFor(500));
    ASSERT_EQ(soundFileHold(&f, 1), 1);
    EXPECT_EQ(dspEmuTakePlayed(0), bytes16(s, 0, 250));
    ASSERT_EQ(soundFileHold(&f, 0), 1);
    EXPECT_EQ(dev().written, 1200u);
    EXPECT_EQ(soundFileFlush(&f), 2);
    for (int i = 0; i < 100 && reports.empty(); i++) playFor(10000);
    EXPECT_EQ(dspEmuTakePlayed(0), bytes16(s, 0, 600));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_GE(reports[0].played, 1200u);
    EXPECT_EQ(soundFileFlush(&f), 1);
}

// Holds in states where the device holds nothing of the ring: nothing is
// written again, and later output plays exactly once.
TEST_F(DeviceOutput, HoldReplaysNothingStale) {
    std::vector<int32_t> s = ramp(20000);
    {  // everything played: play block and write block are the same
        ASSERT_NE(open(11025, 16), nullptr);
        ASSERT_EQ(write(s, 0, 8000), 1);
        playFor(usFor(16000) + 1000);
        playFor(1000);
        ASSERT_EQ(soundFileHold(&f, 1), 1);
        ASSERT_EQ(soundFileHold(&f, 0), 1);
        EXPECT_EQ(dev().written, 0u);
        ASSERT_EQ(write(s, 8000, 1000), 1);
        EXPECT_EQ(dev().written, 2000u);
        playFor(usFor(2000) + 1000);
        EXPECT_EQ(dspEmuTakePlayed(0), bytes16(s, 0, 9000));
        soundFileClose(&f);
    }
    {  // a hold during the first run
        ASSERT_NE(open(11025, 16), nullptr);
        ASSERT_EQ(write(s, 0, 5000), 1);
        ASSERT_EQ(soundFileHold(&f, 1), 1);
        ASSERT_EQ(soundFileHold(&f, 0), 1);
        EXPECT_EQ(dev().written, 0u);
        ASSERT_EQ(write(s, 5000, 5000), 1);
        ASSERT_EQ(soundFileFlush(&f), 1);
        playFor(usFor(20000) + 1000);
        EXPECT_EQ(dev().written, 20000u);
        EXPECT_EQ(dspEmuTakePlayed(0), bytes16(s, 0, 10000));
    }
}

// A hold whose end finds the device taken by another program: the partial
// block it took off the device is played, whole, once the device is had
// again (by the next write or flush), and nothing is played twice after it.
TEST_F(DeviceOutput, HoldEndedWhileDeviceBusyLosesNothing) {
    for (bool byFlush : {false, true}) {
        SCOPED_TRACE(byFlush ? "flush" : "write");
        ASSERT_EQ(dspEmuConfigure("virtual,record"), 1);
        constructSoundFile(&f);
        ASSERT_NE(open(11025, 16), nullptr);
        std::vector<int32_t> s = ramp(700);
        ASSERT_EQ(write(s, 0, 600), 1);
        ASSERT_EQ(soundFileFlush(&f), 1);  // 600 samples go out as a partial block
        ASSERT_EQ(soundFileInsertIndex(&f, 8), 1);
        dspEmuAdvance(usFor(500));
        ASSERT_EQ(soundFileHold(&f, 1), 1);
        EXPECT_EQ(dspEmuTakePlayed(0), bytes16(s, 0, 250));

        ASSERT_EQ(dspEmuApply("virtual,record,busy=0:1:2"), 1);
        EXPECT_EQ(soundFileHold(&f, 0), 0);
        EXPECT_EQ(write(s, 600, 100), 0);  // still taken
        EXPECT_TRUE(reports.empty());

        ASSERT_EQ(dspEmuApply("virtual,record"), 1);
        if (byFlush) {
            EXPECT_EQ(soundFileFlush(&f), 2);  // the partial block is on the device again
            EXPECT_EQ(dev().written, 1200u);
            EXPECT_EQ(write(s, 600, 100), 1);
        } else {
            ASSERT_EQ(write(s, 600, 100), 1);
            EXPECT_EQ(dev().written, 1200u);
        }
        for (int i = 0; i < 100 && reports.empty(); i++) playFor(10000);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_GE(reports[0].played, 1200u);
        for (int i = 0; i < 100 && soundFileFlush(&f) != 1; i++) playFor(10000);
        playFor(usFor(200) + 1000);
        std::vector<unsigned char> want = bytes16(s, 0, 600);
        std::vector<unsigned char> tail = bytes16(s, 600, 700);
        want.insert(want.end(), tail.begin(), tail.end());
        EXPECT_EQ(dspEmuTakePlayed(0), want);
        reports.clear();
        soundFileClose(&f);
    }
}

// A hold whose end cannot write again what it took (every write fails):
// the pieces stay queued and go out once writes succeed.
TEST_F(DeviceOutput, FailedReplayIsWrittenLater) {
    ASSERT_NE(open(11025, 16), nullptr);
    std::vector<int32_t> s = ramp(10000);
    ASSERT_EQ(write(s, 0, 9000), 1);  // ends the first run: 9 blocks out
    dspEmuAdvance(usFor(3000));
    ASSERT_EQ(soundFileHold(&f, 1), 1);
    std::vector<unsigned char> first = dspEmuTakePlayed(0);
    ASSERT_EQ(first, bytes16(s, 0, first.size() / 2));
    ASSERT_EQ(dspEmuApply("virtual,record,failwrite"), 1);
    EXPECT_EQ(soundFileHold(&f, 0), 0);
    EXPECT_EQ(write(s, 9000, 1000), 0);
    ASSERT_EQ(dspEmuApply("virtual,record"), 1);
    ASSERT_EQ(write(s, 9000, 1000), 1);
    ASSERT_EQ(soundFileFlush(&f), 1);
    playFor(usFor(40000) + 1000);
    size_t restart = first.size() / 2000 * 2000;
    EXPECT_EQ(dspEmuTakePlayed(0), bytes16(s, restart / 2, 10000));
}

// A commit that stops part way (the device stalls with its buffer full)
// and is written again: every sample plays exactly once, no ring block
// that was not written goes out, and the pending count matches the device.
TEST_F(DeviceOutput, PartlyFailedCommitWrittenAgainPlaysEachSampleOnce) {
    ASSERT_EQ(dspEmuConfigure("virtual,record,fragments=4"), 1);
    LinuxAudio *a = open(11025, 16, 2, 0, 2048);  // device buffer 8192 bytes
    ASSERT_NE(a, nullptr);
    std::vector<int32_t> s = ramp(14000);
    ASSERT_EQ(write(s, 0, 8000), 1);  // first run over: eight blocks out
    playFor(usFor(16000) + 1000);
    playFor(1000);
    ASSERT_EQ(dev().written, 16000u);
    ASSERT_EQ(a->pendingBytes(), 0u);

    // Five blocks; the device stops playing and takes only four.
    ASSERT_EQ(dspEmuApply("virtual,record,fragments=4,stall"), 1);
    EXPECT_EQ(write(s, 8000, 5000), 0);
    EXPECT_EQ(dev().written, 24000u);
    EXPECT_EQ(a->pendingBytes(), 8000u);  // the four blocks on the device

    // The device plays on; the four blocks are counted off as they play.
    ASSERT_EQ(dspEmuApply("virtual,record,fragments=4"), 1);
    playFor(usFor(8000) + 1000);
    playFor(1000);
    EXPECT_EQ(a->pendingBytes(), 0u);

    ASSERT_EQ(write(s, 8000, 5000), 1);  // the same samples again
    EXPECT_EQ(dev().written, 26000u);    // only the fifth block
    EXPECT_EQ(a->pendingBytes(), 2000u);
    ASSERT_EQ(write(s, 13000, 1000), 1);
    ASSERT_EQ(soundFileFlush(&f), 1);
    ASSERT_EQ(soundFileInsertIndex(&f, 6), 1);
    for (int i = 0; i < 100 && reports.empty(); i++) playFor(10000);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_GE(reports[0].played, 28000u);
    EXPECT_EQ(dev().written, 28000u);
    EXPECT_EQ(dspEmuTakePlayed(0), bytes16(s, 0, 14000));
    EXPECT_EQ(a->pendingBytes(), 0u);
}

// A device buffer larger than the ring: the ring blocks still on the
// device are never overwritten, so a hold plays the right audio again.
TEST_F(DeviceOutput, LargeDeviceBufferKeepsTheRingIntact) {
    ASSERT_EQ(dspEmuConfigure("virtual,record,fragments=64"), 1);
    LinuxAudio *a = open(11025, 16, 2, 0, 2048);
    ASSERT_NE(a, nullptr);
    EXPECT_GT((uint64_t)dev().fragmentSize * dev().fragmentCount, 5 * a->ringSize());
    std::vector<int32_t> s = ramp(40000);
    size_t at = 0;
    for (; at < 24000; at += 1000) ASSERT_EQ(write(s, at, 1000), 1);
    // The device never holds more than the ring.
    EXPECT_LE(dev().queued, a->ringSize());
    dspEmuAdvance(usFor(3100));
    ASSERT_EQ(soundFileHold(&f, 1), 1);
    std::vector<unsigned char> first = dspEmuTakePlayed(0);
    size_t played = first.size();
    std::vector<unsigned char> want = bytes16(s, 0, (played + 1) / 2);
    want.resize(played);
    ASSERT_EQ(first, want);
    ASSERT_EQ(soundFileHold(&f, 0), 1);
    for (; at < 40000; at += 1000) ASSERT_EQ(write(s, at, 1000), 1);
    ASSERT_EQ(soundFileFlush(&f), 1);
    playFor(usFor(80000) + 1000);
    size_t restart = played / 2000 * 2000;
    EXPECT_EQ(dspEmuTakePlayed(0), bytes16(s, restart / 2, 40000));
}

// Waits for room end: a device whose whole buffer is smaller than a block,
// one that stops playing, and one whose writes fail.
TEST_F(DeviceOutput, WritesFailInsteadOfWaitingForever) {
    std::vector<int32_t> s = ramp(9000);
    const char *switches[] = {
        "virtual,fragments=1", "virtual,fragments=2,stall", "virtual,failwrite"};
    for (const char *sw : switches) {
        SCOPED_TRACE(sw);
        ASSERT_EQ(dspEmuConfigure(sw), 1);
        constructSoundFile(&f);
        ASSERT_NE(open(11025, 16, 2, 0, 1024), nullptr);
        EXPECT_EQ(write(s, 0, 9000), 0);
        EXPECT_LT(dspEmuNow(), 10000000u);  // bounded in (virtual) time as well
        soundFileClose(&f);
    }
}

TEST_F(DeviceOutput, DevicesThatRefuse) {
    struct Case {
        const char *switches;
        int rate, width, encoding;
    } cases[] = {
        {"virtual,rate=8000", 11025, 16, 2},
        {"virtual,nomulaw", 8000, 8, 3},
        {"virtual,noalaw", 11025, 8, 4},
        {"virtual,noopen", 11025, 16, 2},
        {"virtual,busy=0:1:2", 8000, 16, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.switches);
        ASSERT_EQ(dspEmuConfigure(c.switches), 1);
        constructSoundFile(&f);
        EXPECT_EQ(open(c.rate, c.width, c.encoding), nullptr);
        EXPECT_EQ(soundFileGetStatus(&f), SOUND_STATUS_CLOSED);
        EXPECT_EQ(f.formatState, nullptr);
        for (int d = 0; d < 3; d++) EXPECT_FALSE(dev(d).isOpen);
    }
}

TEST_F(DeviceOutput, WhichDeviceOpens) {
    struct Case {
        const char *switches;
        int device, opened;
    } cases[] = {
        {"virtual", 0, 0},
        {"virtual,busy=0", 0, 1},
        {"virtual", 7, 2},
        {"virtual", -3, 0},
        {"virtual,busy=2", 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.switches) + " device " + std::to_string(c.device));
        ASSERT_EQ(dspEmuConfigure(c.switches), 1);
        constructSoundFile(&f);
        ASSERT_NE(open(11025, 16, 2, c.device), nullptr);
        for (int d = 0; d < 3; d++) EXPECT_EQ(dev(d).isOpen, d == c.opened) << d;
        EXPECT_EQ(dev(c.opened).openCount, 1);
        soundFileClose(&f);
    }
}

// Mu-law on a device that knows it: the device is set to unsigned 8-bit
// and receives value / 258 + 128.
TEST_F(DeviceOutput, MuLawPlaysAsUnsigned8) {
    ASSERT_NE(open(11025, 8, 3), nullptr);
    EXPECT_EQ(dev().formatRequests, (std::vector<int>{DSP_FMT_MU_LAW, DSP_FMT_U8}));
    EXPECT_EQ(dev().format, DSP_FMT_U8);
    std::vector<int32_t> s = ramp(3000);
    ASSERT_EQ(write(s, 0, 3000), 1);
    ASSERT_EQ(soundFileFlush(&f), 1);
    playFor(usFor(3000, 11025) + 1000);
    std::vector<unsigned char> want;
    for (int32_t v : s) want.push_back((unsigned char)(v / 258 + 128));
    EXPECT_EQ(dspEmuTakePlayed(0), want);
}

// A device that refuses mono gets every sample of the actual width once
// per channel.
TEST_F(DeviceOutput, StereoOnlyDeviceRepeatsSamples) {
    for (int width : {8, 16}) {
        SCOPED_TRACE(width);
        ASSERT_EQ(dspEmuConfigure("virtual,record,nomono"), 1);
        constructSoundFile(&f);
        LinuxAudio *a = open(8000, width);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->channels(), 2);
        std::vector<int32_t> s = ramp(2500);
        ASSERT_EQ(write(s, 0, 2500), 1);
        ASSERT_EQ(soundFileFlush(&f), 1);
        ASSERT_EQ(soundFileInsertIndex(&f, 4), 1);
        for (int i = 0; i < 200 && reports.empty(); i++) playFor(10000);
        std::vector<unsigned char> want;
        for (int32_t v : s) {
            for (int c = 0; c < 2; c++) {
                if (width == 8) {
                    want.push_back((unsigned char)(v / 258 + 128));
                } else {
                    want.push_back((unsigned char)v);
                    want.push_back((unsigned char)(v >> 8));
                }
            }
        }
        EXPECT_EQ(dspEmuTakePlayed(0), want);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_GE(reports[0].played, want.size());
        reports.clear();
        soundFileClose(&f);
    }
}

// A reset drops what is queued, gives the device up and closes the output.
TEST_F(DeviceOutput, ResetDropsQueuedSound) {
    ASSERT_NE(open(11025, 16), nullptr);
    std::vector<int32_t> s = ramp(9000);
    ASSERT_EQ(write(s, 0, 9000), 1);
    ASSERT_EQ(soundFileInsertIndex(&f, 3), 1);
    dspEmuAdvance(usFor(4000));
    uint64_t played = dev().played;
    EXPECT_GE(played, 4000u);
    EXPECT_EQ(soundFileReset(&f), 1);
    EXPECT_EQ(soundFileGetStatus(&f), SOUND_STATUS_CLOSED);
    EXPECT_EQ(f.formatState, nullptr);
    EXPECT_FALSE(dev().isOpen);
    EXPECT_GE(dev().resets, 1);
    dspEmuAdvance(2000000);
    EXPECT_EQ(dspEmuTakePlayed(0).size(), played);
    EXPECT_TRUE(reports.empty());
    // Operations on the closed output answer without a device.
    EXPECT_EQ(soundFilePoll(&f), 0);
    EXPECT_EQ(soundFileHold(&f, 1), 1);
    EXPECT_EQ(soundFileWrite(&f, &linear16SampleFormat, s.data(), 10), 0);
    // It opens again from the start.
    ASSERT_EQ(soundFileOpenAppend(&f), 1);
    EXPECT_TRUE(static_cast<LinuxAudio *>(f.formatState)->isFirstRun());
}
