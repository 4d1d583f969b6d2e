// The emulated device on its own: what the device output relies on.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <ulxsynth/dspdevice.h>

namespace {

int openConfigured(int rate, int format, int fragmentArg) {
    int fd = dspOpen("/dev/dsp", O_WRONLY);
    if (fd == -1) return -1;
    int v = fragmentArg;
    dspIoctl(fd, DSP_SETFRAGMENT, &v);
    v = format;
    dspIoctl(fd, DSP_SETFMT, &v);
    v = 1;
    dspIoctl(fd, DSP_CHANNELS, &v);
    v = rate;
    dspIoctl(fd, DSP_SPEED, &v);
    return fd;
}

int played(int fd) {
    DspCountInfo info{};
    EXPECT_EQ(dspIoctl(fd, DSP_GETOPTR, &info), 0);
    return info.bytes;
}

int delay(int fd) {
    int d = -1;
    EXPECT_EQ(dspIoctl(fd, DSP_GETODELAY, &d), 0);
    return d;
}

}  // namespace

TEST(DspEmulation, PlaysAtTheByteRateAndNeverPastWhatWasWritten) {
    ASSERT_EQ(dspEmuConfigure("virtual"), 1);
    EXPECT_EQ(dspEmulationActive(), 1);
    int fd = openConfigured(11025, DSP_FMT_S16_LE, (0x7FFF << 16) + 10);
    ASSERT_NE(fd, -1);
    DspBufInfo space{};
    ASSERT_EQ(dspIoctl(fd, DSP_GETOSPACE, &space), 0);
    EXPECT_EQ(space.fragsize, 1024);
    EXPECT_EQ(space.fragstotal, 16);
    EXPECT_EQ(space.bytes, 16384);

    std::vector<unsigned char> data(10000, 7);
    ASSERT_EQ(dspWrite(fd, data.data(), data.size()), 10000);
    EXPECT_EQ(played(fd), 0);
    dspEmuAdvance(100000);  // 100 ms at 22050 bytes per second
    EXPECT_EQ(played(fd), 2205);
    EXPECT_EQ(delay(fd), 10000 - 2205);
    ASSERT_EQ(dspIoctl(fd, DSP_GETOSPACE, &space), 0);
    EXPECT_EQ(space.bytes, 16384 - (10000 - 2205));
    EXPECT_EQ(space.fragments, space.bytes / 1024);
    dspEmuAdvance(10000000);
    EXPECT_EQ(played(fd), 10000);
    EXPECT_EQ(delay(fd), 0);

    // An idle device banks no time: new data starts playing when it comes.
    dspEmuAdvance(1000000);
    ASSERT_EQ(dspWrite(fd, data.data(), 100), 100);
    EXPECT_EQ(played(fd), 10000);
    dspEmuAdvance(2000);
    EXPECT_EQ(played(fd), 10044);

    // A wait of the code moves the virtual clock.
    uint64_t before = dspEmuNow();
    dspWait(500);
    EXPECT_EQ(dspEmuNow(), before + 500);

    // A reset drops what is queued and starts the counts again.
    ASSERT_EQ(dspWrite(fd, data.data(), 5000), 5000);
    ASSERT_EQ(dspIoctl(fd, DSP_RESET, nullptr), 0);
    EXPECT_EQ(delay(fd), 0);
    EXPECT_EQ(played(fd), 0);
    EXPECT_EQ(dspClose(fd), 0);
    EXPECT_EQ(dspClose(fd), -1);
}

TEST(DspEmulation, SwitchesAndRefusals) {
    EXPECT_EQ(dspEmuConfigure("virtual,nonsense"), 0);
    EXPECT_EQ(dspEmuConfigure("virtual,speed=0"), 0);
    ASSERT_EQ(dspEmuConfigure("virtual nomono rate=22050 nomulaw"), 1);
    int fd = dspOpen("/dev/dsp", O_WRONLY);
    ASSERT_NE(fd, -1);
    EXPECT_EQ(dspOpen("/dev/dsp", O_WRONLY), -1);  // one opener at a time
    EXPECT_EQ(errno, EBUSY);
    int v = 1;
    dspIoctl(fd, DSP_CHANNELS, &v);
    EXPECT_EQ(v, 2);
    v = 8000;
    dspIoctl(fd, DSP_SPEED, &v);
    EXPECT_EQ(v, 22050);
    v = DSP_FMT_MU_LAW;
    dspIoctl(fd, DSP_SETFMT, &v);
    EXPECT_EQ(v & DSP_FMT_MU_LAW, 0);
    v = DSP_FMT_A_LAW;
    dspIoctl(fd, DSP_SETFMT, &v);
    EXPECT_EQ(v, DSP_FMT_A_LAW);
    EXPECT_EQ(dspIoctl(fd, 0x1234, &v), -1);
    dspClose(fd);

    ASSERT_EQ(dspEmuConfigure("virtual,busy=1,noopen"), 1);
    EXPECT_EQ(dspOpen("/dev/dsp", O_WRONLY), -1);
    ASSERT_EQ(dspEmuApply("virtual,busy=1"), 1);
    EXPECT_EQ(dspOpen("/dev/dsp1", O_WRONLY), -1);
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(dspOpen("/dev/dsp3", O_WRONLY), -1);
    fd = dspOpen("/dev/dsp2", O_WRONLY);
    EXPECT_NE(fd, -1);
    dspClose(fd);
}

TEST(DspEmulation, CaptureKeepsWhatWasPlayed) {
    char dir[] = "/tmp/ulxdspXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/played.raw";
    ASSERT_EQ(dspEmuConfigure(("virtual,capture=" + path).c_str()), 1);
    int fd = openConfigured(8000, DSP_FMT_U8, (0x7FFF << 16) + 12);
    ASSERT_NE(fd, -1);
    std::vector<unsigned char> data(3000);
    for (size_t i = 0; i < data.size(); i++) data[i] = (unsigned char)(i * 13);
    ASSERT_EQ(dspWrite(fd, data.data(), data.size()), 3000);
    dspEmuAdvance(250000);                           // 2000 bytes
    ASSERT_EQ(dspIoctl(fd, DSP_RESET, nullptr), 0);  // the rest is dropped
    dspClose(fd);
    ASSERT_EQ(dspEmuConfigure("virtual"), 1);  // closes the capture
    FILE *f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> got(4000);
    got.resize(fread(got.data(), 1, got.size(), f));
    fclose(f);
    EXPECT_EQ(got, std::vector<unsigned char>(data.begin(), data.begin() + 2000));
    system((std::string("rm -rf ") + dir).c_str());
}

// Real-time pacing, sped up: a second of sound is played within a short
// real time, but not at once.
TEST(DspEmulation, RealTimePacing) {
    ASSERT_EQ(dspEmuConfigure("speed=5"), 1);
    int fd = openConfigured(11025, DSP_FMT_S16_LE, (0x7FFF << 16) + 11);
    ASSERT_NE(fd, -1);
    std::vector<unsigned char> data(22050);
    // Played bytes never run ahead of the time since the write (at five
    // times 22050 bytes a second, one fragment of slack): a busy machine
    // only lets more time pass, so the bound holds however slow it is.
    auto written = std::chrono::steady_clock::now();
    ASSERT_EQ(dspWrite(fd, data.data(), data.size()), 22050);
    long early = played(fd);
    double since =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - written).count();
    EXPECT_LE(early, static_cast<long>(since * 22050 * 5) + 2048);
    auto start = std::chrono::steady_clock::now();
    while (played(fd) < 22050 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(played(fd), 22050);
    // A wait lasts its time divided by the speed.
    start = std::chrono::steady_clock::now();
    dspWait(100000);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(19000));
    dspClose(fd);
}
