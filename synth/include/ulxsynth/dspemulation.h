// Private to the device seam and its emulation.
#ifndef ULXSYNTH_DSPEMULATION_H
#define ULXSYNTH_DSPEMULATION_H

#include <stddef.h>
#include <sys/types.h>

struct DspOps {
    int (*open)(const char *path, int flags);
    int (*close)(int fd);
    ssize_t (*write)(int fd, const void *data, size_t length);
    int (*ioctl)(int fd, unsigned long request, void *arg);
    int (*wait)(long microseconds);
};

// The emulated device's operations.
const DspOps *dspEmulationOps();
// Applies the switches of the environment variable (first use of the seam).
void dspEmuStartFromEnvironment(const char *switches);
// Makes the seam use the emulation from now on.
void dspUseEmulation();

#endif
