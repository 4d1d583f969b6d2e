// The environment variable chooses the emulated device, once, at first use.
// A process of its own, so that nothing has used the device seam before.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>

#include <ulxsynth/dspdevice.h>

namespace {
struct SetEnvironment {
    SetEnvironment() { setenv("ULX_AUDIO_EMULATION", "virtual,busy=0", 1); }
} g_setEnvironment;
}  // namespace

TEST(DspEnvironment, SelectsTheEmulationWithItsSwitches) {
    EXPECT_EQ(dspEmulationActive(), 1);
    EXPECT_EQ(dspOpen("/dev/dsp", O_WRONLY), -1);
    EXPECT_EQ(errno, EBUSY);
    int fd = dspOpen("/dev/dsp1", O_WRONLY);
    ASSERT_NE(fd, -1);
    EXPECT_EQ(dspClose(fd), 0);
    // Read once: a later change does not switch devices.
    setenv("ULX_AUDIO_EMULATION", "0", 1);
    EXPECT_EQ(dspEmulationActive(), 1);
}
