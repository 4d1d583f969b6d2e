// The emulated sound device.  Three devices (/dev/dsp, /dev/dsp1,
// /dev/dsp2), each with a buffer of fragments that plays at the byte rate
// its format, channels and rate give: the played count advances with the
// emulation's clock, never past what was written.  The clock is either
// virtual (moved by dspEmuAdvance and by the waits of the code under test)
// or real time, optionally sped up.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include <ulxsynth/dspdevice.h>
#include <ulxsynth/dspemulation.h>

namespace {

// Emulates the sound devices behind the DspOps table at the end. Writes append to a device's
// queue, and no thread plays it: each call that looks at a device first runs updateLocked(), which
// takes from the queue what the elapsed emulated time allows. The switches, the clock and the
// devices share one mutex, and functions ending in Locked expect it to be held. In virtual mode a
// wait moves the clock itself, in manual mode it waits for dspEmuAdvance(), and in real time it
// sleeps.
enum ClockMode { EMU_REALTIME, EMU_VIRTUAL, EMU_MANUAL };

struct Switches {
    ClockMode clock = EMU_REALTIME;
    // Emulated time per real time; it matters in real-time mode only.
    double speed = 1.0;
    int fixedRate = 0;  // the rate every DSP_SPEED answers
    bool noMono = false;
    bool noMuLaw = false;
    bool noALaw = false;
    bool noOpen = false;
    bool busy[3] = {false, false, false};
    int fragments = 16;       // fixed fragment count of the buffer
    int64_t stallAfter = -1;  // the device stops consuming after so many bytes
    bool failWrite = false;
    int eintrEvery = 0;  // every Nth write fails with EINTR (0: none)
    std::string capture;
    bool record = false;
};

struct Device {
    bool open = false;
    int openCount = 0;
    int format = DSP_FMT_U8;
    int channels = 1;
    int rate = 8000;
    int fragSize = 4096;
    // Bytes accepted but not yet played. While the device is open, written equals played plus the
    // size of this queue.
    std::deque<unsigned char> queue;
    uint64_t written = 0;
    uint64_t played = 0;
    uint64_t playedAtLastPointer = 0;
    // Emulated time up to which the queue has been played.
    uint64_t lastUs = 0;
    // Remainder in millionths of a byte, carried over so that frequent looks do not slow playback
    // by rounding down.
    uint64_t frac = 0;
    int writeCalls = 0;
    int resets = 0;
    int lastFragmentArg = 0;
    std::vector<int> formatRequests;
    std::vector<unsigned char> record;
};

const int kFdBase = 0x4d00;  // well away from the process's own descriptors
const int kDevices = 3;
// How long (real time) a manual-clock wait waits for another thread.
const auto kManualPatience = std::chrono::seconds(2);

// The devices and their clock outlive every sound thread: made once and
// never destroyed, so that an output still playing while the process
// exits finds them.
struct EmuState {
    std::mutex mutex;
    std::condition_variable clockMoved;
    Switches sw;
    Device dev[kDevices];
    std::string captureName;
};
EmuState &emuState() {
    static EmuState *state = new EmuState;
    return *state;
}

std::mutex &g_mutex = emuState().mutex;
std::condition_variable &g_clockMoved = emuState().clockMoved;
Switches &g_sw = emuState().sw;
Device (&g_dev)[kDevices] = emuState().dev;
// In virtual and manual mode this is the clock itself. In real time it is the emulated time that
// belonged to g_anchorReal.
uint64_t g_anchorUs = 0;
std::chrono::steady_clock::time_point g_anchorReal = std::chrono::steady_clock::now();
FILE *g_capture = nullptr;
std::string &g_captureName = emuState().captureName;

// In real time, 20 ms after an anchor of 0 at speed 5 gives 100000 us.
uint64_t nowLocked() {
    if (g_sw.clock != EMU_REALTIME) return g_anchorUs;
    auto real = std::chrono::steady_clock::now() - g_anchorReal;
    double us = std::chrono::duration<double, std::micro>(real).count() * g_sw.speed;
    return g_anchorUs + (uint64_t)(us > 0 ? us : 0);
}

// Only 16-bit samples take two bytes; 11025 Hz mono then gives 22050 bytes per second.
uint64_t byteRate(const Device &d) {
    return (uint64_t)d.rate * d.channels * (d.format == DSP_FMT_S16_LE ? 2 : 1);
}

uint64_t bufferSize(const Device &d) {
    return (uint64_t)d.fragSize * g_sw.fragments;
}

// A limit of 0 stalls the device from the start, and a negative one never does.
bool stalled(const Device &d) {
    return g_sw.stallAfter >= 0 && d.played >= (uint64_t)g_sw.stallAfter;
}

// Plays n bytes from the front of the queue; n must not exceed its size. The capture file is
// shared by all devices, while the record is kept per device.
void consume(Device &d, uint64_t n) {
    if (n == 0) return;
    if (g_sw.record || g_capture != nullptr) {
        std::vector<unsigned char> out(d.queue.begin(), d.queue.begin() + (long)n);
        if (g_sw.record) d.record.insert(d.record.end(), out.begin(), out.end());
        if (g_capture != nullptr) {
            fwrite(out.data(), 1, out.size(), g_capture);
            fflush(g_capture);
        }
    }
    d.queue.erase(d.queue.begin(), d.queue.begin() + (long)n);
    d.played += n;
}

// Plays what the time since the last look allows.  An idle device banks
// no time: playing starts when data arrives.
void updateLocked(Device &d) {
    uint64_t t = nowLocked();
    if (!d.open || t <= d.lastUs) {
        // Time that passes while the device is closed is skipped, not saved up. A clock that
        // stands still or lies behind lastUs plays nothing.
        if (t > d.lastUs) d.lastUs = t;
        return;
    }
    uint64_t dt = t - d.lastUs;
    d.lastUs = t;
    if (d.queue.empty()) {
        d.frac = 0;
        return;
    }
    // At 22050 bytes per second, 2000 us give 44100000 millionths: 44 bytes are played and 100000
    // stay in frac for the next look.
    uint64_t num = dt * byteRate(d) + d.frac;
    uint64_t bytes = num / 1000000;
    d.frac = num % 1000000;
    uint64_t limit = d.queue.size();
    // With a stall after 3000 bytes and 2500 played, at most 500 more may go.
    if (g_sw.stallAfter >= 0)
        limit = std::min<uint64_t>(
            limit, (uint64_t)g_sw.stallAfter > d.played ? (uint64_t)g_sw.stallAfter - d.played : 0);
    consume(d, std::min(bytes, limit));
    if (d.queue.empty()) d.frac = 0;
}

// Returns everything but the open flag to its defaults, so a descriptor already handed out stays
// valid. Playback restarts from the present clock.
void resetDeviceLocked(Device &d) {
    bool open = d.open;
    d = Device();
    d.open = open;
    d.lastUs = nowLocked();
}

// Descriptors are kFdBase plus the device index; one outside that range or of a closed device
// gives null.
Device *deviceOf(int fd) {
    int i = fd - kFdBase;
    if (i < 0 || i >= kDevices || !g_dev[i].open) return nullptr;
    return &g_dev[i];
}

// The open device of a descriptor, brought up to the clock; null with
// EBADF for any other descriptor.
Device *openedLocked(int fd) {
    Device *d = deviceOf(fd);
    if (d == nullptr) {
        errno = EBADF;
        return nullptr;
    }
    updateLocked(*d);
    return d;
}

bool parseNumber(const std::string &text, long long *out) {
    if (text.empty()) return false;
    char *end = nullptr;
    // strtoll reports overflow only through errno and does not clear it on success, so an old
    // value must be removed first.
    errno = 0;
    long long v = strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *out = v;
    return true;
}

// Replaces the switches by those in the text; 0 when one was not understood.
int applyLocked(const char *text) {
    // Read while the old switches still hold, since they decide how the clock runs.
    uint64_t now = nowLocked();
    // Starts from the defaults, so a switch not named in the text is turned off rather than kept.
    Switches sw;
    int ok = 1;
    std::string all = text != nullptr ? text : "";
    size_t pos = 0;
    // The last word ends at all.size(), which puts pos one beyond it and ends the loop. Empty
    // words, as between a comma and a space, are skipped.
    while (pos <= all.size()) {
        size_t end = all.find_first_of(", \t", pos);
        if (end == std::string::npos) end = all.size();
        std::string tok = all.substr(pos, end - pos);
        pos = end + 1;
        if (tok.empty()) continue;
        std::string key = tok, value;
        size_t eq = tok.find('=');
        if (eq != std::string::npos) {
            key = tok.substr(0, eq);
            value = tok.substr(eq + 1);
        }
        long long n = 0;
        // Accepted without effect, so that the environment variable can ask for the emulation with
        // no other switch.
        if (key == "on" || key == "1" || key == "yes") {
        } else if (key == "virtual") {
            sw.clock = EMU_VIRTUAL;
        } else if (key == "manual") {
            sw.clock = EMU_MANUAL;
        } else if (key == "realtime") {
            sw.clock = EMU_REALTIME;
        } else if (key == "speed" && parseNumber(value, &n) && n > 0 && n <= 1000) {
            // A speed implies real time. Words are taken in order, so a later "virtual" still
            // overrides it.
            sw.clock = EMU_REALTIME;
            sw.speed = (double)n;
        } else if (key == "rate" && parseNumber(value, &n) && n > 0 && n < 1000000) {
            sw.fixedRate = (int)n;
        } else if (key == "nomono" && value.empty()) {
            sw.noMono = true;
        } else if (key == "nomulaw" && value.empty()) {
            sw.noMuLaw = true;
        } else if (key == "noalaw" && value.empty()) {
            sw.noALaw = true;
        } else if (key == "noopen" && value.empty()) {
            sw.noOpen = true;
        } else if (key == "busy" && !value.empty()) {
            // Takes a list of indices: "0:2" makes /dev/dsp and /dev/dsp2 busy. A bad entry clears
            // ok, but the others still count.
            size_t p = 0;
            while (p <= value.size()) {
                size_t e = value.find(':', p);
                if (e == std::string::npos) e = value.size();
                if (parseNumber(value.substr(p, e - p), &n) && n >= 0 && n < kDevices)
                    sw.busy[n] = true;
                else
                    ok = 0;
                p = e + 1;
            }
        } else if (key == "fragments" && parseNumber(value, &n) && n >= 1 && n <= 4096) {
            sw.fragments = (int)n;
        } else if (key == "stall" && value.empty()) {
            sw.stallAfter = 0;
        } else if (key == "stall" && parseNumber(value, &n) && n >= 0) {
            sw.stallAfter = n;
        } else if (key == "failwrite" && value.empty()) {
            sw.failWrite = true;
        } else if (key == "eintr" && parseNumber(value, &n) && n >= 2) {
            // At least 2, because with 1 every write would be interrupted and a retry could never
            // succeed.
            sw.eintrEvery = (int)n;
        } else if (key == "capture" && !value.empty()) {
            sw.capture = value;
        } else if (key == "record" && value.empty()) {
            sw.record = true;
        } else {
            // Also reached by known words with a value out of range, such as "speed=0". The
            // remaining words are still applied.
            ok = 0;
        }
    }
    // The time up to now is played under the old switches before they are replaced.
    for (Device &d : g_dev) updateLocked(d);
    g_sw = sw;
    // Anchoring at the time read above lets the clock run on without a jump when its mode or speed
    // changes.
    g_anchorUs = now;
    g_anchorReal = std::chrono::steady_clock::now();
    // An unchanged name keeps the file open and its contents growing; a new name closes the old
    // file and starts an empty one.
    if (g_captureName != g_sw.capture) {
        if (g_capture != nullptr) fclose(g_capture);
        g_capture = nullptr;
        g_captureName = g_sw.capture;
        if (!g_captureName.empty()) {
            g_capture = fopen(g_captureName.c_str(), "wb");
            if (g_capture == nullptr) ok = 0;
        }
    }
    return ok;
}

// Lets the clock run until it reaches target (manual mode: another thread
// must move it; real time: sleep).  The caller holds the lock.
void waitUntilLocked(std::unique_lock<std::mutex> &lock, uint64_t target) {
    if (g_sw.clock == EMU_VIRTUAL) {
        // The clock only moves forward; a target already passed leaves it alone.
        if (g_anchorUs < target) g_anchorUs = target;
        g_clockMoved.notify_all();
    } else if (g_sw.clock == EMU_MANUAL) {
        // Nobody moving the clock must not hang the code under test: after
        // a while the wait moves it itself.
        if (!g_clockMoved.wait_for(lock, kManualPatience, [&] { return nowLocked() >= target; }))
            g_anchorUs = target;
    } else {
        uint64_t now = nowLocked();
        if (now < target) {
            // At speed 5, a wait of 100000 emulated us sleeps for 20 ms.
            double realUs = (double)(target - now) / g_sw.speed;
            // Other threads may use the devices during the sleep, so a caller must look its device
            // up again afterwards.
            lock.unlock();
            struct timespec ts;
            ts.tv_sec = (time_t)(realUs / 1e6);
            // The added microsecond makes up for the truncation, which could otherwise end the
            // sleep just before the target. It can push tv_nsec to a full second, hence the carry
            // below.
            ts.tv_nsec = (long)((realUs - (double)ts.tv_sec * 1e6) * 1000) + 1000;
            if (ts.tv_nsec >= 1000000000) {
                ts.tv_sec++;
                ts.tv_nsec -= 1000000000;
            }
            nanosleep(&ts, nullptr);
            lock.lock();
        }
    }
}

int emuOpen(const char *path, int) {
    std::lock_guard<std::mutex> lock(g_mutex);
    int i = -1;
    if (path != nullptr) {
        if (strcmp(path, "/dev/dsp") == 0)
            i = 0;
        else if (strcmp(path, "/dev/dsp1") == 0)
            i = 1;
        else if (strcmp(path, "/dev/dsp2") == 0)
            i = 2;
    }
    if (i < 0) {
        errno = ENOENT;
        return -1;
    }
    if (g_sw.noOpen) {
        errno = ENODEV;
        return -1;
    }
    Device &d = g_dev[i];
    if (g_sw.busy[i] || d.open) {
        errno = EBUSY;
        return -1;
    }
    // The counters, the format requests and the record run on across reopening; format, rate,
    // fragment size and queue start afresh.
    int opens = d.openCount + 1, writes = d.writeCalls, resets = d.resets;
    std::vector<int> requests = std::move(d.formatRequests);
    std::vector<unsigned char> record = std::move(d.record);
    d = Device();
    d.open = true;
    d.openCount = opens;
    d.writeCalls = writes;
    d.resets = resets;
    d.formatRequests = std::move(requests);
    d.record = std::move(record);
    d.lastUs = nowLocked();
    return kFdBase + i;
}

int emuClose(int fd) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = openedLocked(fd);
    if (d == nullptr) return -1;
    // Closing lets the device play out what it still holds.
    if (!stalled(*d)) consume(*d, d->queue.size());
    // Only a stalled device still has bytes here, and they are dropped unplayed.
    d->queue.clear();
    d->open = false;
    return 0;
}

ssize_t emuWrite(int fd, const void *data, size_t length) {
    std::unique_lock<std::mutex> lock(g_mutex);
    Device *d = openedLocked(fd);
    if (d == nullptr) return -1;
    // Failed calls count as well. With "eintr=3" calls 3, 6 and 9 fail, and the retry after each
    // goes through.
    d->writeCalls++;
    if (g_sw.failWrite) {
        errno = EIO;
        return -1;
    }
    // A signal arriving before anything was written.
    if (g_sw.eintrEvery > 0 && d->writeCalls % g_sw.eintrEvery == 0) {
        errno = EINTR;
        return -1;
    }
    const unsigned char *p = static_cast<const unsigned char *>(data);
    size_t done = 0;
    // Bounds the waits of one call to 64, after which it returns what it has written so far.
    int patience = 64;
    while (done < length) {
        uint64_t size = bufferSize(*d);
        uint64_t free = size > d->queue.size() ? size - d->queue.size() : 0;
        if (free == 0) {
            // A blocking write waits for room, unless the device has stopped.
            uint64_t rate = byteRate(*d);
            if (stalled(*d) || rate == 0 || --patience < 0) break;
            // More than the whole buffer can never become free, so the wait is for one buffer at
            // most.
            uint64_t need = std::min<uint64_t>(length - done, size);
            // Rounded up, plus one, so that the bytes have surely been played by then: 1000 bytes
            // at 22050 per second wait 45353 us.
            uint64_t us = (need * 1000000 + rate - 1) / rate + 1;
            waitUntilLocked(lock, nowLocked() + us);
            // The wait may have released the lock and another thread closed the device, so the old
            // pointer cannot be relied on.
            d = deviceOf(fd);
            if (d == nullptr) break;
            updateLocked(*d);
            continue;
        }
        size_t n = (size_t)std::min<uint64_t>(free, length - done);
        d->queue.insert(d->queue.end(), p + done, p + done + n);
        d->written += n;
        done += n;
    }
    // A partial write returns its count. Only a call that placed nothing fails, and a length of 0
    // returns 0.
    if (done == 0 && length > 0) {
        errno = EAGAIN;
        return -1;
    }
    return (ssize_t)done;
}

int emuIoctl(int fd, unsigned long request, void *arg) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Device *d = openedLocked(fd);
    if (d == nullptr) return -1;
    int *value = static_cast<int *>(arg);
    // DSP_RESET is the one request that takes no argument; the others read or write through the
    // pointer.
    if (request != DSP_RESET && arg == nullptr) {
        errno = EFAULT;
        return -1;
    }
    switch (request) {
    case DSP_SETFRAGMENT: {
        d->lastFragmentArg = *value;
        // The low 16 bits are the power of two of the fragment size, held between 16 bytes and 128
        // KiB: 10 gives 1024. The upper half is ignored, as the count comes from the "fragments"
        // switch.
        int shift = std::clamp(*value & 0xFFFF, 4, 17);
        d->fragSize = 1 << shift;
        return 0;
    }
    case DSP_SETFMT: {
        int asked = *value;
        d->formatRequests.push_back(asked);
        bool known = asked == DSP_FMT_U8 || asked == DSP_FMT_S16_LE ||
                     (asked == DSP_FMT_MU_LAW && !g_sw.noMuLaw) ||
                     (asked == DSP_FMT_A_LAW && !g_sw.noALaw);
        // A refused format still returns 0 and reports the format in force, so the caller must
        // compare the answer with its request.
        if (known) d->format = asked;
        *value = d->format;
        return 0;
    }
    case DSP_CHANNELS: {
        int asked = std::clamp(*value, 1, 2);
        if (asked == 1 && g_sw.noMono) asked = 2;
        d->channels = asked;
        *value = asked;
        return 0;
    }
    case DSP_SPEED: {
        int asked = std::clamp(*value, 4000, 48000);
        // The fixed rate replaces the clamped one, even outside 4000 to 48000.
        if (g_sw.fixedRate > 0) asked = g_sw.fixedRate;
        d->rate = asked;
        *value = asked;
        return 0;
    }
    case DSP_GETBLKSIZE:
        *value = d->fragSize;
        return 0;
    case DSP_RESET:
        d->queue.clear();
        // The counts restart at zero, but format, channels, rate and fragment size stay.
        d->written = d->played = d->playedAtLastPointer = 0;
        d->frac = 0;
        d->resets++;
        return 0;
    case DSP_GETOPTR: {
        DspCountInfo *info = static_cast<DspCountInfo *>(arg);
        // Only the low 32 bits of the count fit, so it turns negative after 2 GiB and later wraps.
        info->bytes = (int)(uint32_t)d->played;
        info->blocks = (int)((d->played - d->playedAtLastPointer) / d->fragSize);
        info->ptr = (int)(d->played % bufferSize(*d));
        d->playedAtLastPointer = d->played;
        return 0;
    }
    case DSP_GETODELAY:
        *value = (int)d->queue.size();
        return 0;
    case DSP_GETOSPACE: {
        DspBufInfo *info = static_cast<DspBufInfo *>(arg);
        uint64_t size = bufferSize(*d);
        uint64_t free = size > d->queue.size() ? size - d->queue.size() : 0;
        // Whole free fragments only: 8589 free bytes at 1024 each give 8.
        info->fragments = (int)(free / d->fragSize);
        info->fragstotal = g_sw.fragments;
        info->fragsize = d->fragSize;
        info->bytes = (int)free;
        return 0;
    }
    default:
        errno = EINVAL;
        return -1;
    }
}

int emuWait(long microseconds) {
    std::unique_lock<std::mutex> lock(g_mutex);
    // A negative time counts as zero.
    waitUntilLocked(lock, nowLocked() + (uint64_t)(microseconds > 0 ? microseconds : 0));
    return 0;
}

const DspOps kEmulationOps = {emuOpen, emuClose, emuWrite, emuIoctl, emuWait};

}  // namespace

const DspOps *dspEmulationOps() {
    return &kEmulationOps;
}

void dspEmuStartFromEnvironment(const char *switches) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The result is dropped, so a word that was not understood does not keep the emulation from
    // starting.
    applyLocked(switches);
}

int dspEmuConfigure(const char *switches) {
    int ok;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_anchorUs = 0;
        g_anchorReal = std::chrono::steady_clock::now();
        ok = applyLocked(switches);
        // Applying the switches anchored the clock at the time it had read, so it is set to zero
        // again. This must precede the device resets, which copy the clock into lastUs; a later
        // lastUs would hold playback back.
        g_anchorUs = 0;
        for (Device &d : g_dev) resetDeviceLocked(d);
    }
    // Called without the mutex: another thread making the first choice may be inside call_once
    // waiting for that mutex, and each would then wait for the other.
    dspUseEmulation();
    return ok;
}

// Unlike dspEmuConfigure(), keeps the clock, the open devices and their queues.
int dspEmuApply(const char *switches) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return applyLocked(switches);
}

void dspEmuAdvance(uint64_t microseconds) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Nothing is played here; each device catches up at the next call that looks at it. The
    // notification wakes waits in manual mode.
    g_anchorUs += microseconds;
    g_clockMoved.notify_all();
}

uint64_t dspEmuNow() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return nowLocked();
}

int dspEmuDevice(int device, DspEmuDeviceState *state) {
    // A bad index or a null state returns 0 and writes nothing.
    if (device < 0 || device >= kDevices || state == nullptr) return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    Device &d = g_dev[device];
    updateLocked(d);
    state->isOpen = d.open;
    state->openCount = d.openCount;
    state->format = d.format;
    state->channels = d.channels;
    state->rate = d.rate;
    state->fragmentSize = d.fragSize;
    state->fragmentCount = g_sw.fragments;
    state->written = d.written;
    state->played = d.played;
    state->queued = d.queue.size();
    state->writeCalls = d.writeCalls;
    state->resets = d.resets;
    state->lastFragmentArg = d.lastFragmentArg;
    state->formatRequests = d.formatRequests;
    return 1;
}

std::vector<unsigned char> dspEmuTakePlayed(int device) {
    std::vector<unsigned char> out;
    if (device < 0 || device >= kDevices) return out;
    std::lock_guard<std::mutex> lock(g_mutex);
    updateLocked(g_dev[device]);
    // The swap empties the record, so the next call returns only what was played since. Without
    // the "record" switch nothing is gathered.
    out.swap(g_dev[device].record);
    return out;
}
