// The seam through which the device output reaches the sound device:
// open, close, write, ioctl and a timed wait on "/dev/dsp*".  By default
// these are the operating system's calls; when the environment variable
// ULX_AUDIO_EMULATION selects it (read once, at first use), or a program
// calls dspEmuConfigure, an emulated device stands in (see
// README-device.md).
#ifndef ULXSYNTH_DSPDEVICE_H
#define ULXSYNTH_DSPDEVICE_H

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <string>
#include <vector>

// Callable from programs linked against libulx (tests, demos).
#define ULX_DSP_EXPORT __attribute__((visibility("default")))

// Request numbers of the device interface.
const unsigned long DSP_RESET = 0x5000;
const unsigned long DSP_SPEED = 0xc0045002;
const unsigned long DSP_GETBLKSIZE = 0xc0045004;
const unsigned long DSP_SETFMT = 0xc0045005;
const unsigned long DSP_CHANNELS = 0xc0045006;
const unsigned long DSP_SETFRAGMENT = 0xc004500a;
const unsigned long DSP_GETOSPACE = 0x8010500c;
const unsigned long DSP_GETOPTR = 0x800c5012;
const unsigned long DSP_GETODELAY = 0x80045017;

// Sample formats of DSP_SETFMT.
enum {
    DSP_FMT_QUERY = 0,
    DSP_FMT_MU_LAW = 0x01,
    DSP_FMT_A_LAW = 0x02,
    DSP_FMT_U8 = 0x08,
    DSP_FMT_S16_LE = 0x10
};

// Answer of DSP_GETOPTR.
struct DspCountInfo {
    int bytes;   // bytes played since the device was opened (all channels)
    int blocks;  // fragments played since the last request
    int ptr;     // position in the device buffer
};

// Answer of DSP_GETOSPACE.
struct DspBufInfo {
    int fragments;   // whole free fragments
    int fragstotal;  // fragments of the buffer
    int fragsize;    // bytes per fragment
    int bytes;       // free bytes
};

extern const char *const DSP_EMULATION_VARIABLE;  // "ULX_AUDIO_EMULATION"

// The device operations; errors as the system calls report them
// (-1 and errno).
int dspOpen(const char *path, int flags);
int dspClose(int fd);
ssize_t dspWrite(int fd, const void *data, size_t length);
int dspIoctl(int fd, unsigned long request, void *arg);
// Waits microseconds (select without descriptors).
int dspWait(long microseconds);
// 1 while the emulated device stands in.
ULX_DSP_EXPORT int dspEmulationActive();

// ---- control of the emulated device -------------------------------------
//
// Switches are separated by commas or blanks; see README-device.md.

// Turns the emulation on with these switches; devices, clock and counters
// start afresh.  1, or 0 when a switch was not understood (the others
// apply).  Devices still open stay open.
ULX_DSP_EXPORT int dspEmuConfigure(const char *switches);
// Replaces the switches, keeping the devices' state and the clock.
ULX_DSP_EXPORT int dspEmuApply(const char *switches);
// Moves the virtual clock on (any clock mode).
ULX_DSP_EXPORT void dspEmuAdvance(uint64_t microseconds);
// The emulation's clock in microseconds.
ULX_DSP_EXPORT uint64_t dspEmuNow();

struct DspEmuDeviceState {
    int isOpen;
    int openCount;  // successful opens since the configuration
    int format;     // DSP_FMT_*
    int channels;
    int rate;
    int fragmentSize;
    int fragmentCount;
    uint64_t written;                 // bytes written since the last open
    uint64_t played;                  // bytes played since the last open
    uint64_t queued;                  // written and not played
    int writeCalls;                   // since the configuration
    int resets;                       // since the configuration
    int lastFragmentArg;              // argument of the last DSP_SETFRAGMENT
    std::vector<int> formatRequests;  // arguments of DSP_SETFMT, in order
};
// State of /dev/dsp (0), /dev/dsp1 (1) or /dev/dsp2 (2); 0 for another number.
ULX_DSP_EXPORT int dspEmuDevice(int device, DspEmuDeviceState *state);
// With the switch "record": the bytes a device played since the last
// call (in device form), handed over and forgotten.
ULX_DSP_EXPORT std::vector<unsigned char> dspEmuTakePlayed(int device);

#endif
