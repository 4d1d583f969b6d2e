// The sound-file library: one SoundFile record per output (or input), and
// a registry of formats, each a record of defaults and operations.  File
// formats (wav, au, snd, ral, rau) and the output device ("dev") are driven
// through the same operations; a file name's extension picks the format.
//
// Samples cross the library as 32-bit values together with the range they
// are in (SampleFormatStruct); each format converts to its own range.
#ifndef ULXSYNTH_SOUNDFILE_H
#define ULXSYNTH_SOUNDFILE_H

#include <stdint.h>
#include <stdio.h>

#include <atomic>

// Encodings of a sound file.
enum {
    SOUND_ENCODING_DEFAULT = 0,
    SOUND_ENCODING_LINEAR = 2,
    SOUND_ENCODING_MULAW = 3,
    SOUND_ENCODING_ALAW = 4
};

// Status of a sound file.
enum {
    SOUND_STATUS_CLOSED = 0,
    SOUND_STATUS_INPUT = 1,
    SOUND_STATUS_OUTPUT = 2,
    SOUND_STATUS_APPEND = 3
};

// Called with (index, data) once the samples before an index are out.
typedef void (*SoundIndexCallback)(int index, void *data);

struct SoundFormatStruct;

struct SoundFile {
    char *name;  // not owned; null for the device
    int32_t encoding;
    int32_t device;
    SoundFormatStruct *format;
    int32_t rate;
    int32_t width;  // bits per sample, 8 or 16
    FILE *stream;
    int32_t status;
    SoundIndexCallback indexCallback;
    void *callbackData;
    void *formatState;  // owned by the open format
    int32_t numDeviceBlocks;
    int32_t sizeDeviceBlocks;
    int32_t numPrerollDeviceBlocks;
    int32_t sizePrerollDeviceBlocks;
    char *streamBuffer;  // the stream's own buffer while it is open (owned)
    // Nonzero while a stop or a hold waits for the output (not owned; null
    // for none): the device's waits for room leave at once.
    const std::atomic<int> *interrupt;
};

struct SampleFormatStruct {
    int32_t zero;  // the value of silence
    int32_t peak;  // largest excursion from zero
};

struct SoundFormatStruct {
    const char *name;
    int isFile;
    int32_t defaultRate;
    int32_t defaultWidth;
    int (*checkFormat)(SoundFile *);
    int (*checkFile)(SoundFormatStruct *, SoundFile *);
    int (*endFile)(SoundFile *);
    void (*sampleFormat)(SoundFile *, SampleFormatStruct *);
    int (*addSamples)(SoundFile *, const SampleFormatStruct *, const int32_t *, unsigned int);
    int (*getSamples)(SoundFile *, const SampleFormatStruct *, int32_t *, unsigned int);
    int (*flush)(SoundFile *);
    int32_t (*setPosition)(SoundFile *, int32_t);
    void (*setDuration)(SoundFile *, int32_t, int32_t);
    int32_t (*getDuration)(SoundFile *);
    int (*hold)(SoundFile *, int);
    int (*reset)(SoundFile *);
    int (*samplesUncommitted)(SoundFile *);
    void (*setIndexCallback)(SoundFile *, SoundIndexCallback, void *);
    int (*insertIndex)(SoundFile *, int);
    int (*poll)(SoundFile *);
};

// The library's own 16-bit range.
extern const SampleFormatStruct linear16SampleFormat;  // {0, 32767}

// Default operations of formats that do not supply their own.
void defaultSetDuration(SoundFile *, int32_t, int32_t);
int32_t defaultGetDuration(SoundFile *);
int defaultHold(SoundFile *, int);
int defaultReset(SoundFile *);
int defaultSamplesUncommitted(SoundFile *);
void defaultSetIndexCallback(SoundFile *, SoundIndexCallback, void *);
int defaultInsertIndex(SoundFile *, int);
int defaultPoll(SoundFile *);

// A file format from its own operations (reading, writing, position and,
// where it has one, duration): a file has none of the device's, which keep
// their defaults.
constexpr SoundFormatStruct fileFormat(
    const char *name, int32_t rate, int32_t width,
    decltype(SoundFormatStruct::checkFormat) checkFormat,
    decltype(SoundFormatStruct::checkFile) checkFile, decltype(SoundFormatStruct::endFile) endFile,
    decltype(SoundFormatStruct::sampleFormat) sampleFormat,
    decltype(SoundFormatStruct::addSamples) addSamples,
    decltype(SoundFormatStruct::getSamples) getSamples, decltype(SoundFormatStruct::flush) flush,
    decltype(SoundFormatStruct::setPosition) setPosition,
    decltype(SoundFormatStruct::getDuration) getDuration = defaultGetDuration) {
    return {name,
            1,
            rate,
            width,
            checkFormat,
            checkFile,
            endFile,
            sampleFormat,
            addSamples,
            getSamples,
            flush,
            setPosition,
            defaultSetDuration,
            getDuration,
            defaultHold,
            defaultReset,
            defaultSamplesUncommitted,
            defaultSetIndexCallback,
            defaultInsertIndex,
            defaultPoll};
}

// Registry.
int registerSoundFormat(SoundFormatStruct *format);
SoundFormatStruct *soundFormatNamed(const char *name);
SoundFormatStruct *defaultSoundFormat();
SoundFormatStruct *findMatchingSoundFormat(SoundFile *file);
int initializeSoundFormats();

// The characters after the last '.' of a name (at most 255), in a static
// buffer that the next call overwrites.
const char *soundFileExtension(const char *name);

// Sound-file functions.
SoundFile *constructSoundFile(SoundFile *file);
char *soundFileName(SoundFile *file, char *name);
int soundFileSetFile(SoundFile *file, char *name, int encoding);
int soundFileSetDevice(SoundFile *file, int device, int encoding);
int soundFileFormat(SoundFile *file, const char *formatName, int encoding);
int soundFileRate(SoundFile *file, int32_t rate);
int soundFileWidth(SoundFile *file, int32_t width);
int soundFileNumDeviceBlocks(SoundFile *file, int32_t n);
int soundFileSizeDeviceBlocks(SoundFile *file, int32_t n);
int soundFileNumPrerollDeviceBlocks(SoundFile *file, int32_t n);
int soundFileSizePrerollDeviceBlocks(SoundFile *file, int32_t n);
int soundFileOpenInput(SoundFile *file);
int soundFileCreateOutput(SoundFile *file);
int soundFileOpenAppend(SoundFile *file);
int soundFileClose(SoundFile *file);
int32_t soundFileGetStatus(SoundFile *file);
int32_t soundFilePosition(SoundFile *file, int32_t position);
void soundFileSampleFormat(SoundFile *file, SampleFormatStruct *range);
int soundFileRead(SoundFile *file, const SampleFormatStruct *range, int32_t *samples,
                  unsigned int count);
int soundFileWrite(SoundFile *file, const SampleFormatStruct *range, const int32_t *samples,
                   unsigned int count);
void soundFileSetDuration(SoundFile *file, int32_t a, int32_t b);
int32_t soundFileGetDuration(SoundFile *file);
int soundFileHold(SoundFile *file, int flag);
int soundFileReset(SoundFile *file);
int soundFileFlush(SoundFile *file);
int soundFileSamplesUncommitted(SoundFile *file);
void soundFileSetIndexCallback(SoundFile *file, SoundIndexCallback callback, void *data);
int soundFileInsertIndex(SoundFile *file, int index);
int soundFilePoll(SoundFile *file);

// A value in range from brought into range to (whole-number arithmetic).
int32_t convertSample(const SampleFormatStruct *from, const SampleFormatStruct *to, int32_t value);

#endif
