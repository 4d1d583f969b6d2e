// Sound-file library core: registry, default operations, open and close.
#include <ulxsynth/soundfile.h>

#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <ulxsynth/linuxaudio.h>
#include <ulxsynth/soundformats.h>

const SampleFormatStruct linear16SampleFormat = {0, 32767};

namespace {

const int kMaxFormats = 20;
SoundFormatStruct *g_formats[kMaxFormats];
int g_formatCount = 0;

char g_extension[256];

bool isClosed(const SoundFile *file) {
    return file->status == SOUND_STATUS_CLOSED;
}

// Whether the file's format is a file format (it opens a stream).
bool usesStream(const SoundFile *file) {
    return file->format != nullptr && file->format->isFile;
}

// fclose, then the buffer the stream wrote through goes: 0 when fclose failed.
int closeStream(SoundFile *file) {
    int ok = 1;
    if (file->stream != nullptr) {
        ok = fclose(file->stream) == 0;
        file->stream = nullptr;
    }
    free(file->streamBuffer);
    file->streamBuffer = nullptr;
    return ok;
}

}  // namespace

// ---- default operations ------------------------------------------------

void defaultSetDuration(SoundFile *, int32_t, int32_t) {}

int32_t defaultGetDuration(SoundFile *) {
    return -1;
}

int defaultHold(SoundFile *, int) {
    return 1;
}

int defaultReset(SoundFile *) {
    return 1;
}

int defaultSamplesUncommitted(SoundFile *) {
    return 0;
}

void defaultSetIndexCallback(SoundFile *file, SoundIndexCallback callback, void *data) {
    if (file == nullptr) return;
    file->indexCallback = callback;
    file->callbackData = data;
}

// Files have nothing queued: an index is out as soon as it is inserted.
int defaultInsertIndex(SoundFile *file, int index) {
    if (file != nullptr && file->indexCallback != nullptr)
        file->indexCallback(index, file->callbackData);
    return 1;
}

int defaultPoll(SoundFile *) {
    return 1;
}

// ---- registry ------------------------------------------------------------

int registerSoundFormat(SoundFormatStruct *format) {
    if (format == nullptr || g_formatCount >= kMaxFormats) return 0;
    g_formats[g_formatCount++] = format;
    return 1;
}

SoundFormatStruct *soundFormatNamed(const char *name) {
    if (name == nullptr) return nullptr;
    for (int i = 0; i < g_formatCount; i++)
        if (strcasecmp(g_formats[i]->name, name) == 0) return g_formats[i];
    return nullptr;
}

SoundFormatStruct *defaultSoundFormat() {
    return g_formatCount > 0 ? g_formats[0] : nullptr;
}

SoundFormatStruct *findMatchingSoundFormat(SoundFile *file) {
    if (file == nullptr || file->stream == nullptr) return nullptr;
    for (int i = 0; i < g_formatCount; i++) {
        rewind(file->stream);
        if (g_formats[i]->checkFile(g_formats[i], file) == 1) return g_formats[i];
    }
    return nullptr;
}

int initializeSoundFormats() {
    static bool done = false;
    if (done) return 1;
    done = true;
    SoundFormatStruct *all[] = {&waveSoundFormat,
                                &sunSoundFormat,
                                &nextSoundFormat,
                                &rawALawSoundFormat,
                                &rawmuSoundFormat,
                                &LinuxOssSoundFormat};
    int ok = 1;
    for (SoundFormatStruct *f : all)
        if (!registerSoundFormat(f)) ok = 0;
    return ok;
}

namespace {
// The formats are there before any caller can ask for them.
struct FormatRegistration {
    FormatRegistration() { initializeSoundFormats(); }
} g_registration;
}  // namespace

const char *soundFileExtension(const char *name) {
    g_extension[0] = '\0';
    const char *dot = name != nullptr ? strrchr(name, '.') : nullptr;
    if (dot != nullptr) {
        strncpy(g_extension, dot + 1, sizeof g_extension - 1);
        g_extension[sizeof g_extension - 1] = '\0';
    }
    return g_extension;
}

// ---- set-up ----------------------------------------------------------------

SoundFile *constructSoundFile(SoundFile *file) {
    if (file != nullptr) memset(file, 0, sizeof *file);
    return file;
}

int soundFileFormat(SoundFile *file, const char *formatName, int encoding) {
    if (file == nullptr || !isClosed(file)) return 0;
    SoundFormatStruct *format = soundFormatNamed(formatName);
    if (format == nullptr) format = defaultSoundFormat();
    if (format == nullptr) return 0;
    file->format = format;
    file->encoding = encoding;
    return format->checkFormat(file);
}

char *soundFileName(SoundFile *file, char *name) {
    if (file == nullptr) return nullptr;
    if (name != nullptr && isClosed(file)) {
        file->name = name;
        soundFileFormat(file, soundFileExtension(name), SOUND_ENCODING_DEFAULT);
    }
    return file->name;
}

int soundFileSetFile(SoundFile *file, char *name, int encoding) {
    if (file == nullptr || name == nullptr || !isClosed(file)) return 0;
    int r = soundFileFormat(file, soundFileExtension(name), encoding);
    if (r) file->name = name;
    return r;
}

int soundFileSetDevice(SoundFile *file, int device, int encoding) {
    if (file == nullptr || !isClosed(file)) return 0;
    int r = soundFileFormat(file, "dev", encoding);
    if (r) {
        file->name = nullptr;
        file->device = device;
    }
    return r;
}

namespace {
int setValue(SoundFile *file, int32_t SoundFile::*field, int32_t value) {
    if (file == nullptr || !isClosed(file)) return 0;
    file->*field = value;
    return file->format != nullptr ? file->format->checkFormat(file) : 0;
}
}  // namespace

int soundFileRate(SoundFile *file, int32_t rate) {
    return setValue(file, &SoundFile::rate, rate);
}
int soundFileWidth(SoundFile *file, int32_t width) {
    return setValue(file, &SoundFile::width, width);
}
int soundFileNumDeviceBlocks(SoundFile *file, int32_t n) {
    return setValue(file, &SoundFile::numDeviceBlocks, n);
}
int soundFileSizeDeviceBlocks(SoundFile *file, int32_t n) {
    return setValue(file, &SoundFile::sizeDeviceBlocks, n);
}
int soundFileNumPrerollDeviceBlocks(SoundFile *file, int32_t n) {
    return setValue(file, &SoundFile::numPrerollDeviceBlocks, n);
}
int soundFileSizePrerollDeviceBlocks(SoundFile *file, int32_t n) {
    return setValue(file, &SoundFile::sizePrerollDeviceBlocks, n);
}

// ---- open and close ----------------------------------------------------------

namespace {

const size_t kStreamBuffer = 64 * 1024;

// A stream written in pieces of 4 KB spends as long in the kernel as the
// synthesis takes to make the samples: it writes through a buffer of its
// own (the C library ignores a size given without a buffer).
void giveStreamBuffer(SoundFile *file, size_t size = kStreamBuffer) {
    char *buffer = static_cast<char *>(malloc(size));
    if (buffer != nullptr && setvbuf(file->stream, buffer, _IOFBF, size) != 0) {
        free(buffer);
        buffer = nullptr;
    }
    file->streamBuffer = buffer;
}

// An appended file was opened for reading too, to check what it holds.
// Such a stream reads ahead at every seek (the header rewrite, the length
// of the file); once checked it is written only, through a stream of the
// same open file that never reads.  Kept as it is when that fails.
void writeOnly(SoundFile *file) {
    int fd = dup(fileno(file->stream));
    if (fd < 0) return;
    FILE *writer = fdopen(fd, "wb");  // fdopen never truncates
    if (writer == nullptr) {
        close(fd);
        return;
    }
    fclose(file->stream);
    free(file->streamBuffer);
    file->stream = writer;
    giveStreamBuffer(file);
}

// What the check of an appended file reads is a header: a small buffer of
// its own, or the C library asks the file's block size first.
const size_t kCheckBuffer = 512;

}  // namespace

int soundFileOpenAppend(SoundFile *file) {
    if (file == nullptr || !isClosed(file) || file->format == nullptr) return 0;
    // Values the format refused at set-up would write a file that lies.
    if (!file->format->checkFormat(file)) return 0;
    if (usesStream(file)) {
        if (file->name == nullptr) return 0;
        file->stream = fopen(file->name, "r+b");
        if (file->stream == nullptr) file->stream = fopen(file->name, "wb");
        if (file->stream == nullptr) return 0;
        giveStreamBuffer(file, kCheckBuffer);
    }
    file->status = SOUND_STATUS_APPEND;
    int r = file->format->checkFile(file->format, file);
    if (r == 1) {
        if (usesStream(file)) writeOnly(file);
        // The formats clip this to the samples present.
        file->format->setPosition(file, 2147483647);
        return 1;
    }
    closeStream(file);
    file->status = SOUND_STATUS_CLOSED;
    return r;
}

int soundFileOpenInput(SoundFile *file) {
    if (file == nullptr || !isClosed(file) || file->format == nullptr) return 0;
    bool isFile = usesStream(file);
    if (isFile) {
        if (file->name == nullptr) return 0;
        file->stream = fopen(file->name, "rb");
        if (file->stream == nullptr) return 0;
    }
    file->status = SOUND_STATUS_INPUT;
    int r = file->format->checkFile(file->format, file);
    if (r == 1) return 1;
    if (isFile) {
        if (findMatchingSoundFormat(file) != nullptr) return 1;
        closeStream(file);
    }
    file->status = SOUND_STATUS_CLOSED;
    return r;
}

int soundFileCreateOutput(SoundFile *file) {
    if (file == nullptr || !isClosed(file) || file->format == nullptr) return 0;
    if (!file->format->checkFormat(file)) return 0;
    if (usesStream(file)) {
        if (file->name == nullptr) return 0;
        file->stream = fopen(file->name, "wb");
        if (file->stream == nullptr) return 0;
        giveStreamBuffer(file);
    }
    file->status = SOUND_STATUS_OUTPUT;
    int r = file->format->checkFile(file->format, file);
    if (r == 1) return 1;
    closeStream(file);
    file->status = SOUND_STATUS_CLOSED;
    return r;
}

int soundFileClose(SoundFile *file) {
    if (file == nullptr) return 0;
    if (isClosed(file)) return 1;
    int ok = 1;
    if (file->status == SOUND_STATUS_OUTPUT || file->status == SOUND_STATUS_APPEND)
        ok = file->format->flush(file) != 0;
    // The device's endFile is a reset that closes the sound file itself.
    if (file->format->endFile(file) == 0) ok = 0;
    if (usesStream(file) && !closeStream(file)) ok = 0;
    file->status = SOUND_STATUS_CLOSED;
    return ok;
}

// ---- forwarding ----------------------------------------------------------------

int32_t soundFileGetStatus(SoundFile *file) {
    return file != nullptr ? file->status : SOUND_STATUS_CLOSED;
}

int32_t soundFilePosition(SoundFile *file, int32_t position) {
    if (file == nullptr || file->format == nullptr) return 0;
    return file->format->setPosition(file, position);
}

void soundFileSampleFormat(SoundFile *file, SampleFormatStruct *range) {
    if (file == nullptr || file->format == nullptr || range == nullptr) return;
    file->format->sampleFormat(file, range);
}

int soundFileRead(SoundFile *file, const SampleFormatStruct *range, int32_t *samples,
                  unsigned int count) {
    if (file == nullptr || file->format == nullptr || range == nullptr || samples == nullptr)
        return 0;
    return file->format->getSamples(file, range, samples, count);
}

int soundFileWrite(SoundFile *file, const SampleFormatStruct *range, const int32_t *samples,
                   unsigned int count) {
    if (file == nullptr || file->format == nullptr || range == nullptr ||
        (samples == nullptr && count > 0))
        return 0;
    return file->format->addSamples(file, range, samples, count);
}

void soundFileSetDuration(SoundFile *file, int32_t a, int32_t b) {
    if (file != nullptr && file->format != nullptr) file->format->setDuration(file, a, b);
}

int32_t soundFileGetDuration(SoundFile *file) {
    if (file == nullptr || file->format == nullptr) return -1;
    return file->format->getDuration(file);
}

int soundFileHold(SoundFile *file, int flag) {
    if (file == nullptr || file->format == nullptr) return 0;
    return file->format->hold(file, flag);
}

int soundFileReset(SoundFile *file) {
    if (file == nullptr || file->format == nullptr) return 0;
    return file->format->reset(file);
}

int soundFileFlush(SoundFile *file) {
    if (file == nullptr || file->format == nullptr) return 0;
    return file->format->flush(file);
}

int soundFileSamplesUncommitted(SoundFile *file) {
    if (file == nullptr || file->format == nullptr) return 0;
    return file->format->samplesUncommitted(file);
}

void soundFileSetIndexCallback(SoundFile *file, SoundIndexCallback callback, void *data) {
    if (file == nullptr) return;
    if (file->format == nullptr) {
        defaultSetIndexCallback(file, callback, data);
        return;
    }
    file->format->setIndexCallback(file, callback, data);
}

int soundFileInsertIndex(SoundFile *file, int index) {
    if (file == nullptr || file->format == nullptr) return 0;
    return file->format->insertIndex(file, index);
}

int soundFilePoll(SoundFile *file) {
    if (file == nullptr || file->format == nullptr) return 0;
    return file->format->poll(file);
}

// ---- sample conversion ----------------------------------------------------------

int32_t convertSample(const SampleFormatStruct *from, const SampleFormatStruct *to, int32_t value) {
    int64_t v = (int64_t)value - from->zero;
    if (from->peak == to->peak || from->peak <= 0 || to->peak <= 0) return (int32_t)(v + to->zero);
    if (from->peak < to->peak) {
        // The lowest value of an asymmetric range (0 of unsigned 8-bit) would
        // scale past the target's lowest: clamp, so it never wraps.
        int64_t scaled = v * (to->peak / from->peak);
        if (scaled < -(int64_t)to->peak - 1) scaled = -(int64_t)to->peak - 1;
        return (int32_t)(scaled + to->zero);
    }
    return (int32_t)(v / (from->peak / to->peak) + to->zero);
}
