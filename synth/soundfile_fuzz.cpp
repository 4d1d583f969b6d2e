// Sound files from any bytes, opened for reading and for appending: a file
// either opens with a consistent header (rate, width, encoding, and no more
// samples than its bytes hold) or is refused and left as it was; an append
// that opens adds exactly the samples written.
//
// Input: byte 0 picks the extension (wav, au, snd, ral, rau) and, for the
// append, the rate, width and encoding; the rest is the file.
#include <ulxsynth/soundfile.h>

#include <ulxfuzz.h>

#include <stdint.h>

#include <string>
#include <vector>

namespace {

const size_t kMaxInput = 64 * 1024;

void fail(const char *what) {
    ulxfuzz::fail("soundfile_fuzz", what);
}

struct Opened {
    bool ok = false;
    int32_t rate = 0, width = 0, encoding = 0;
    int64_t samples = 0;
};

// Opens the file for reading and reads it through.
Opened readThrough(std::string &name, size_t fileSize) {
    Opened o;
    SoundFile f;
    constructSoundFile(&f);
    if (soundFileSetFile(&f, &name[0], 0) != 1) fail("extension refused");
    f.rate = 0;
    f.width = 0;
    if (soundFileOpenInput(&f) != 1) {
        if (soundFileGetStatus(&f) != SOUND_STATUS_CLOSED) fail("refused file left open");
        return o;
    }
    o.ok = true;
    o.rate = f.rate;
    o.width = f.width;
    o.encoding = f.encoding;
    if (o.rate <= 0) fail("rate not positive");
    if (o.width != 8 && o.width != 16) fail("width neither 8 nor 16");
    if (o.encoding != SOUND_ENCODING_LINEAR && o.encoding != SOUND_ENCODING_MULAW &&
        o.encoding != SOUND_ENCODING_ALAW)
        fail("unknown encoding");
    if (o.encoding != SOUND_ENCODING_LINEAR && o.width != 8) fail("G.711 not 8 bits");
    int32_t duration = soundFileGetDuration(&f);
    std::vector<int32_t> buf(1024);
    for (;;) {
        int n = soundFileRead(&f, &linear16SampleFormat, buf.data(), (unsigned)buf.size());
        if (n < 0 || n > static_cast<int>(buf.size())) fail("read answered a wrong count");
        if (n == 0) break;
        for (int i = 0; i < n; i++)
            if (buf[i] < -32768 || buf[i] > 32767) fail("sample outside the 16-bit range");
        o.samples += n;
        if (o.samples * (o.width / 8) > static_cast<int64_t>(fileSize))
            fail("more samples than the file holds");
    }
    if (f.format == soundFormatNamed("wav") && duration != o.samples)
        fail("duration differs from the samples read");
    if (soundFileClose(&f) != 1) fail("input does not close");
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = initializeSoundFormats() == 1;
    if (!ready) fail("no sound formats");
    if (size < 1 || size > kMaxInput) return 0;
    static const char *const kExtensions[] = {"wav", "au", "snd", "ral", "rau"};
    static const int32_t kRates[] = {8000, 11025, 22050, 16000};
    const int pick = data[0];
    std::string name = ulxfuzz::scratchFile("in.") + kExtensions[pick % 5];
    const std::string bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    if (!ulxfuzz::writeFile(name, bytes)) fail("cannot write the input");

    Opened before = readThrough(name, bytes.size());
    if (ulxfuzz::readFile(name) != bytes) fail("reading changed the file");

    // Append under the header's own values when it opened, else under
    // values the input picks.
    SoundFile f;
    constructSoundFile(&f);
    int32_t rate = before.ok ? before.rate : kRates[(pick >> 3) & 3];
    int32_t width = before.ok ? before.width : ((pick >> 5) & 1) ? 16 : 8;
    int32_t encoding = before.ok ? before.encoding : 1 + ((pick >> 6) & 3);
    soundFileRate(&f, rate);
    soundFileWidth(&f, width);
    if (soundFileSetFile(&f, &name[0], encoding) != 1) return 0;
    if (soundFileOpenAppend(&f) != 1) {
        if (soundFileGetStatus(&f) != SOUND_STATUS_CLOSED) fail("refused append left open");
        if (ulxfuzz::readFile(name) != bytes) fail("refused append changed the file");
        return 0;
    }
    std::vector<int32_t> tone(100);
    for (size_t i = 0; i < tone.size(); i++) tone[i] = static_cast<int32_t>(i * 300) - 15000;
    if (soundFileWrite(&f, &linear16SampleFormat, tone.data(), (unsigned)tone.size()) != 1)
        fail("append does not write");
    if (soundFileClose(&f) != 1) fail("append does not close");

    Opened after = readThrough(name, ulxfuzz::readFile(name).size());
    // Raw G.711 files carry no header: any bytes are samples.
    if (!after.ok) fail("appended file does not open");
    if (before.ok && after.samples != before.samples + 100)
        fail("append did not add exactly the samples written");
    if (!before.ok && bytes.empty() && after.samples != 100)
        fail("new file does not hold the samples written");
    return 0;
}
