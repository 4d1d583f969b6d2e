// The device output on a thread of its own, waiting for room on a device
// whose clock another thread moves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <ulxsynth/dspdevice.h>
#include <ulxsynth/linuxaudio.h>
#include <ulxsynth/soundfile.h>

namespace {
void countIndex(int index, void *data) {
    static_cast<std::atomic<int> *>(data)->store(index + 1);
}
}  // namespace

TEST(DspEmulationThreads, WriterWaitsForTheClockOfAnotherThread) {
    // A buffer of 4 KiB: the writer must wait for playback after two blocks.
    ASSERT_EQ(dspEmuConfigure("manual,record,fragments=4"), 1);
    std::vector<int32_t> s(20000);
    for (size_t i = 0; i < s.size(); i++) s[i] = (int32_t)((i * 7919) % 65521) - 32760;

    std::atomic<int> result{-1};
    std::atomic<int> reported{0};
    std::thread writer([&] {
        SoundFile f;
        constructSoundFile(&f);
        soundFileRate(&f, 11025);
        soundFileWidth(&f, 16);
        soundFileSizeDeviceBlocks(&f, 1024);
        if (soundFileSetDevice(&f, 0, 2) != 1 || soundFileOpenAppend(&f) != 1) {
            result = 0;
            return;
        }
        soundFileSetIndexCallback(&f, countIndex, &reported);
        int r = 1;
        for (size_t at = 0; at < s.size() && r == 1; at += 1000)
            r = soundFileWrite(&f, &linear16SampleFormat, s.data() + at, 1000);
        if (r == 1) r = soundFileFlush(&f) == 1;
        soundFileInsertIndex(&f, 41);
        while (r == 1 && reported.load() == 0) {
            soundFilePoll(&f);
            dspWait(1000);
        }
        soundFileClose(&f);
        result = r;
    });
    // Without the clock moving the writer gets nowhere.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    DspEmuDeviceState st;
    dspEmuDevice(0, &st);
    EXPECT_LE(st.written, 4096u);
    EXPECT_EQ(result.load(), -1);
    // 10 ms of sound at a time, until the writer is done.
    for (int i = 0; i < 20000 && result.load() == -1; i++) {
        dspEmuAdvance(10000);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    writer.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(reported.load(), 42);
    std::vector<unsigned char> played = dspEmuTakePlayed(0);
    ASSERT_EQ(played.size(), 2 * s.size());
    for (size_t i = 0; i < s.size(); i++) {
        ASSERT_EQ(played[2 * i], (unsigned char)s[i]) << i;
        ASSERT_EQ(played[2 * i + 1], (unsigned char)(s[i] >> 8)) << i;
    }
}
