// The device seam: the system's calls, or the emulated device when the
// environment asks for it.
#include <ulxsynth/dspdevice.h>

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include <ulxsynth/dspemulation.h>

// Sends each device call through one table of functions, either the system's or the emulation's.
// The first call through ops() settles the table from this variable, unless dspUseEmulation() has
// done so before. The pointer is published with release order and read with acquire, so later
// calls need no lock.
const char *const DSP_EMULATION_VARIABLE = "ULX_AUDIO_EMULATION";

namespace {

int realOpen(const char *path, int flags) {
    return ::open(path, flags);
}
int realClose(int fd) {
    return ::close(fd);
}
ssize_t realWrite(int fd, const void *data, size_t n) {
    return ::write(fd, data, n);
}
int realIoctl(int fd, unsigned long request, void *arg) {
    return ::ioctl(fd, request, arg);
}
// A select without descriptors is a plain sleep. The split keeps tv_usec below a million: 1500000
// becomes 1 s and 500000 us.
int realWait(long usec) {
    struct timeval tv;
    tv.tv_sec = usec / 1000000;
    tv.tv_usec = usec % 1000000;
    return ::select(0, nullptr, nullptr, nullptr, &tv);
}

const DspOps kRealOps = {realOpen, realClose, realWrite, realIoctl, realWait};

std::atomic<const DspOps *> g_ops{nullptr};
std::once_flag g_choice;

// Chosen once: a later change of the environment does not switch devices
// under an open output.
const DspOps *ops() {
    const DspOps *o = g_ops.load(std::memory_order_acquire);
    if (o != nullptr) return o;
    std::call_once(g_choice, [] {
        const char *v = getenv(DSP_EMULATION_VARIABLE);
        // Unset, empty, "0", "off" and "no" keep the system's device. Any other value selects the
        // emulation and is also its list of switches.
        bool wanted = v != nullptr && *v != '\0' && strcmp(v, "0") != 0 &&
                      strcasecmp(v, "off") != 0 && strcasecmp(v, "no") != 0;
        const DspOps *chosen = &kRealOps;
        if (wanted) {
            dspEmuStartFromEnvironment(v);
            chosen = dspEmulationOps();
        }
        const DspOps *expected = nullptr;
        g_ops.compare_exchange_strong(expected, chosen, std::memory_order_acq_rel);
    });
    return g_ops.load(std::memory_order_acquire);
}

}  // namespace

void dspUseEmulation() {
    // Uses up the one-time choice, so that the environment is not consulted later and cannot
    // replace the table stored next.
    std::call_once(g_choice, [] {});
    g_ops.store(dspEmulationOps(), std::memory_order_release);
}

int dspOpen(const char *path, int flags) {
    return ops()->open(path, flags);
}
int dspClose(int fd) {
    return ops()->close(fd);
}
ssize_t dspWrite(int fd, const void *data, size_t length) {
    return ops()->write(fd, data, length);
}
int dspIoctl(int fd, unsigned long request, void *arg) {
    return ops()->ioctl(fd, request, arg);
}
int dspWait(long microseconds) {
    return ops()->wait(microseconds);
}

// Asking makes the choice too, if none was made yet.
int dspEmulationActive() {
    return ops() == dspEmulationOps();
}
