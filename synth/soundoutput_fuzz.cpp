// The output name an application gives (a device number or a file name)
// and the values of a format request, through SoundOutput::setup.  What
// must hold: a name selects a device exactly when it is a 32-bit number
// written as "%d" prints it (or no name at all), anything else a file of
// that very name; nothing is opened; accepted values are the format's own,
// and the effective values written back are those of the sound file.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <ulxfuzz.h>
#include <ulxsynth/soundthread.h>

namespace {

const char kTarget[] = "soundoutput_fuzz";

bool isDeviceNumber(const std::string &name) {
    if (name.empty()) return false;
    long v = strtol(name.c_str(), nullptr, 10);
    if (v > 2147483647L) v = 2147483647L;
    if (v < -2147483647L - 1) v = -2147483647L - 1;
    if (v == 0 && name[0] != '0') return false;
    char text[16];
    snprintf(text, sizeof text, "%d", (int)v);
    return name == text;
}

int32_t pick(const uint8_t *&data, size_t &size, const int32_t *choices, size_t n) {
    if (size == 0) return choices[0];
    int32_t v = choices[*data % n];
    data++;
    size--;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const int32_t kRates[] = {0, 8000, 11025, 22050, 16000, -1};
    static const int32_t kWidths[] = {0, 8, 16, 12, 32};
    static const int32_t kEncodings[] = {0, 1, 2, 3, 4, 7};
    int32_t rate = pick(data, size, kRates, 6);
    int32_t width = pick(data, size, kWidths, 5);
    int32_t encoding = pick(data, size, kEncodings, 6);
    bool noName = size > 0 && data[0] == 0xFF && size == 1;
    // The name is the rest, up to a NUL.
    std::string name(reinterpret_cast<const char *>(data), strnlen((const char *)data, size));
    std::string kept = name;
    int32_t nb = 10, sb = 2000, npb = 0, spb = 2000;

    SoundOutput out;
    int r = out.setup(noName ? nullptr : &name[0], &rate, &width, &encoding, &nb, &sb, &npb, &spb);
    const SoundFile &f = out.soundFile();
    if (r != 0 && r != 1) ulxfuzz::fail(kTarget, "setup answered neither 0 nor 1");
    if (out.getStatus() != SOUND_STATUS_CLOSED) ulxfuzz::fail(kTarget, "setup opened the output");
    if (name != kept) ulxfuzz::fail(kTarget, "the name was changed");
    if (rate != f.rate || width != f.width || encoding != f.encoding)
        ulxfuzz::fail(kTarget, "the values written back are not the sound file's");
    if (r == 1) {
        if (f.format == nullptr) ulxfuzz::fail(kTarget, "accepted without a format");
        bool device = noName || isDeviceNumber(name);
        if (device != (strcmp(f.format->name, "dev") == 0))
            ulxfuzz::fail(kTarget, "device and file chosen against the name");
        if (device && f.name != nullptr) ulxfuzz::fail(kTarget, "a device with a file name");
        if (!device && f.name != &name[0]) ulxfuzz::fail(kTarget, "a file of another name");
        if (f.width != 8 && f.width != 16)
            ulxfuzz::fail(kTarget, "accepted a width of neither 8 nor 16");
        if (f.encoding != 2 && f.encoding != 3 && f.encoding != 4)
            ulxfuzz::fail(kTarget, "accepted an unknown encoding");
        if (f.rate != 8000 && f.rate != 11025 && f.rate != 22050)
            ulxfuzz::fail(kTarget, "accepted an odd rate");
    }
    return 0;
}
