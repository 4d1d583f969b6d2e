// wav, au/snd, ral and rau.  Every file is opened for appending: a new or
// empty file is set up fresh, an existing one is checked and continued at
// its end, and flush writes the header with the final lengths.
#include <ulxsynth/soundformats.h>

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include <ulxsynth/audioconverter.h>
#include <ulxsynth/g711.h>

// ---- byte order ------------------------------------------------------------

namespace {

// The state a format keeps of an open file, taken over by the file: 0 when
// out of memory (the file's old state kept).
template <class State>
int adoptState(SoundFile *file, const State &st, SoundFormatStruct *format) {
    State *state = new (std::nothrow) State(st);
    if (state == nullptr) return 0;
    delete static_cast<State *>(file->formatState);
    file->formatState = state;
    file->format = format;
    return 1;
}

// A format's end of a file: its state goes.
template <class State>
int endState(SoundFile *file) {
    delete static_cast<State *>(file->formatState);
    file->formatState = nullptr;
    return 1;
}

// Sample p (0 to count) of a file whose samples of bytes each start at
// dataOffset, where the next read or write goes: the position.
uint32_t seekSample(SoundFile *file, int32_t p, uint32_t count, uint32_t dataOffset, int bytes) {
    uint32_t pos = p < 0 ? 0 : (uint32_t)p;
    if (pos > count) pos = count;
    fseek(file->stream, (long)dataOffset + (long)pos * bytes, SEEK_SET);
    return pos;
}

// The same format under another name and width.
constexpr SoundFormatStruct renamed(SoundFormatStruct format, const char *name, int32_t width) {
    format.name = name;
    format.defaultWidth = width;
    return format;
}

int putBytes(FILE *stream, const unsigned char *b, size_t n) {
    return stream != nullptr && fwrite(b, 1, n, stream) == n;
}

int getBytes(FILE *stream, unsigned char *b, size_t n) {
    return stream != nullptr && fread(b, 1, n, stream) == n;
}

}  // namespace

namespace {
// The sizeof(T) bytes of a value, least significant first (little) or last.
template <class T>
int putValue(FILE *stream, T value, bool little) {
    unsigned char b[sizeof(T)];
    const uint32_t v = (uint32_t)value;
    for (size_t i = 0; i < sizeof b; ++i)
        b[little ? i : sizeof b - 1 - i] = (unsigned char)(v >> (8 * i));
    return putBytes(stream, b, sizeof b);
}

template <class T>
int getValue(FILE *stream, T *value, bool little) {
    unsigned char b[sizeof(T)];
    if (!getBytes(stream, b, sizeof b)) return 0;
    uint32_t v = 0;
    for (size_t i = 0; i < sizeof b; ++i)
        v |= (uint32_t)b[little ? i : sizeof b - 1 - i] << (8 * i);
    *value = (T)v;
    return 1;
}
}  // namespace

int writeLittleEnd16(FILE *stream, int value) {
    return putValue(stream, (uint16_t)value, true);
}

int writeLittleEnd32(FILE *stream, uint32_t value) {
    return putValue(stream, value, true);
}

int writeLittleEndFloat32(FILE *stream, float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return writeLittleEnd32(stream, bits);
}

int readLittleEnd16U(FILE *stream, uint16_t *value) {
    return getValue(stream, value, true);
}

int readLittleEnd16(FILE *stream, int16_t *value) {
    return getValue(stream, value, true);
}

int readLittleEnd32U(FILE *stream, uint32_t *value) {
    return getValue(stream, value, true);
}

int readLittleEnd32(FILE *stream, int32_t *value) {
    return getValue(stream, value, true);
}

int readLittleEndFloat32(FILE *stream, float *value) {
    uint32_t u;
    if (!readLittleEnd32U(stream, &u)) return 0;
    memcpy(value, &u, 4);
    return 1;
}

int writeBigEnd16(FILE *stream, int value) {
    return putValue(stream, (uint16_t)value, false);
}

int readBigEnd16(FILE *stream, int16_t *value) {
    return getValue(stream, value, false);
}

int writeBigEnd32(FILE *stream, uint32_t value) {
    return putValue(stream, value, false);
}

int readBigEnd32U(FILE *stream, uint32_t *value) {
    return getValue(stream, value, false);
}

long getFileLength(FILE *stream) {
    if (stream == nullptr || fseek(stream, 0, SEEK_END) != 0) return -1;
    return ftell(stream);
}

namespace {

// The length for a caller that sets the position itself next: a seek to
// the end of a stream open for reading reads ahead there, fstat does not.
long streamLength(FILE *stream) {
    struct stat info;
    if (stream != nullptr && fflush(stream) == 0 && fstat(fileno(stream), &info) == 0 &&
        S_ISREG(info.st_mode))
        return (long)info.st_size;
    return getFileLength(stream);
}

}  // namespace

// ---- shared helpers ----------------------------------------------------------

namespace {

const SampleFormatStruct kUnsigned8 = {128, 127};
const SampleFormatStruct kSigned8 = {0, 127};
const SampleFormatStruct kLinear16 = {0, 32767};

bool sameRange(const SampleFormatStruct *a, const SampleFormatStruct *b) {
    return a->zero == b->zero && a->peak == b->peak;
}

int32_t toRange(const SampleFormatStruct *from, const SampleFormatStruct *to, int32_t v) {
    return sameRange(from, to) ? v : convertSample(from, to, v);
}

// A sample as the 16-bit, unsigned 8-bit or signed 8-bit value a file
// holds: beyond the range it saturates, never wraps to the other sign.
int32_t to16(const SampleFormatStruct *range, int32_t v) {
    return saturate16(toRange(range, &kLinear16, v));
}
int32_t toUnsigned8(const SampleFormatStruct *range, int32_t v) {
    if (sameRange(range, &kUnsigned8)) return v < 0 ? 0 : v > 255 ? 255 : v;
    return toRange(&kLinear16, &kUnsigned8, to16(range, v));
}
int32_t toSigned8(const SampleFormatStruct *range, int32_t v) {
    if (sameRange(range, &kSigned8)) return v < -128 ? -128 : v > 127 ? 127 : v;
    return toRange(&kLinear16, &kSigned8, to16(range, v));
}

bool isG711(int32_t encoding) {
    return encoding == SOUND_ENCODING_MULAW || encoding == SOUND_ENCODING_ALAW;
}

bool rateIn(int32_t rate, bool with22050) {
    return rate == 8000 || rate == 11025 || (with22050 && rate == 22050);
}

// Whether the file starts empty (a new output, or an empty one appended
// to); the length of one read or appended to goes to length, and the
// stream is rewound for the header check.  One look at the length serves
// both: each is a system call at every open.
bool isNewFile(SoundFile *file, long *length) {
    *length = 0;
    if (file->status == SOUND_STATUS_OUTPUT) return true;
    *length = streamLength(file->stream);
    rewind(file->stream);
    return file->status == SOUND_STATUS_APPEND && *length == 0;
}

bool readTag(FILE *stream, const char *tag) {
    char b[4];
    return fread(b, 1, 4, stream) == 4 && memcmp(b, tag, 4) == 0;
}

// Encodes samples into bytes and writes them in pieces.  Only what reached
// the stream is counted, so a failed write never makes a header claim
// samples the file lacks.
template <typename Encode>
int writeEncoded(FILE *stream, const int32_t *samples, unsigned int count, int bytesPerSample,
                 uint32_t *written, Encode encode) {
    unsigned char buf[4096];
    unsigned int perPiece = sizeof buf / bytesPerSample;
    *written = 0;
    if (stream == nullptr) return 0;
    unsigned int done = 0;
    while (done < count) {
        unsigned int n = count - done < perPiece ? count - done : perPiece;
        for (unsigned int i = 0; i < n; i++) encode(samples[done + i], buf + i * bytesPerSample);
        size_t bytes = fwrite(buf, 1, (size_t)n * bytesPerSample, stream);
        *written += (uint32_t)(bytes / bytesPerSample);
        if (bytes != (size_t)n * bytesPerSample) return 0;
        done += n;
    }
    return 1;
}

// The common case of 16-bit little-endian samples already in the linear
// 16-bit range: narrowed a piece at a time instead of a call per sample.
int writeLinear16(FILE *stream, const int32_t *samples, unsigned int count, uint32_t *written) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    short buf[2048];
    *written = 0;
    if (stream == nullptr) return 0;
    unsigned int done = 0;
    while (done < count) {
        unsigned int n = count - done < 2048 ? count - done : 2048;
        narrowTo16(samples + done, buf, n);
        size_t bytes = fwrite(buf, 1, (size_t)n * 2, stream);
        *written += (uint32_t)(bytes / 2);
        if (bytes != (size_t)n * 2) return 0;
        done += n;
    }
    return 1;
#else
    return writeEncoded(stream, samples, count, 2, written, [](int32_t v, unsigned char *b) {
        int32_t x = saturate16(v);
        b[0] = (unsigned char)x;
        b[1] = (unsigned char)(x >> 8);
    });
#endif
}

// Reads up to count samples of bytesPerSample bytes and decodes them.
template <typename Decode>
int readDecoded(FILE *stream, int32_t *out, unsigned int count, int bytesPerSample, Decode decode) {
    unsigned char buf[4096];
    unsigned int perPiece = sizeof buf / bytesPerSample;
    unsigned int done = 0;
    if (stream == nullptr) return 0;
    while (done < count) {
        unsigned int n = count - done < perPiece ? count - done : perPiece;
        size_t got = fread(buf, 1, (size_t)n * bytesPerSample, stream) / bytesPerSample;
        for (size_t i = 0; i < got; i++) out[done + i] = decode(buf + i * bytesPerSample);
        done += (unsigned int)got;
        if (got < n) break;
    }
    return (int)done;
}

// How many of count samples still fit below limit (the samples a 32-bit
// length field can hold): more would wrap the length in the header.
// Positions are int32_t, so no file grows beyond kMaxSamples either.
const uint32_t kMaxSamples = 0x7FFFFFFF;

unsigned int fitBelow(uint32_t position, uint32_t limit, unsigned int count) {
    if (limit > kMaxSamples) limit = kMaxSamples;
    uint32_t room = position < limit ? limit - position : 0;
    return count < room ? count : room;
}

// Number of whole samples between a data offset and the end of the file.
uint32_t samplesPresent(FILE *stream, uint32_t dataOffset, int bytesPerSample) {
    long length = streamLength(stream);
    if (length <= (long)dataOffset) return 0;
    return (uint32_t)((length - dataOffset) / bytesPerSample);
}

}  // namespace

// ---- wav ---------------------------------------------------------------------

namespace {

struct WaveState {
    uint32_t total;
    int32_t rate;
    int16_t bits;
    uint32_t position;
    SampleFormatStruct range;
    uint32_t dataOffset;  // 44, or 46 with the G.711 fmt chunk
    int formatTag;        // 1 linear, 6 A-law, 7 mu-law
    bool headerStale;     // samples written since the header was
};

int waveTagFor(int32_t encoding) {
    return encoding == SOUND_ENCODING_MULAW ? 7 : encoding == SOUND_ENCODING_ALAW ? 6 : 1;
}

WaveState *waveState(SoundFile *file) {
    return static_cast<WaveState *>(file->formatState);
}

int waveCheckFormat(SoundFile *file) {
    if (file->rate == 0) file->rate = waveSoundFormat.defaultRate;
    if (file->width == 0)
        file->width = (file->encoding == 0 || file->encoding == SOUND_ENCODING_LINEAR) ? 16 : 8;
    if (file->encoding == 0) file->encoding = SOUND_ENCODING_LINEAR;
    if (file->encoding == SOUND_ENCODING_LINEAR)
        return rateIn(file->rate, true) && (file->width == 8 || file->width == 16);
    if (isG711(file->encoding)) return rateIn(file->rate, false) && file->width == 8;
    return 0;
}

int waveCheckFile(SoundFormatStruct *format, SoundFile *file) {
    if (file->stream == nullptr) return 0;
    WaveState st = {};
    // The first flush after an open writes the header, whatever it holds.
    st.headerStale = true;
    long length;
    if (isNewFile(file, &length)) {
        st.rate = file->rate;
        st.bits = (int16_t)file->width;
        st.range = file->width == 8 ? kUnsigned8 : kLinear16;
        st.formatTag = waveTagFor(file->encoding);
        st.dataOffset = isG711(file->encoding) ? 46 : 44;
        if (fseek(file->stream, st.dataOffset, SEEK_SET) != 0) return 0;
    } else {
        FILE *s = file->stream;
        uint32_t riffLength, fmtLength, rate, bytesPerSecond, dataLength;
        uint16_t tag, channels, align, bits;
        if (length < 44 || !readTag(s, "RIFF") || !readLittleEnd32U(s, &riffLength) ||
            riffLength > (uint64_t)length - 8 || !readTag(s, "WAVE") || !readTag(s, "fmt ") ||
            !readLittleEnd32U(s, &fmtLength) || (fmtLength != 16 && fmtLength != 18) ||
            !readLittleEnd16U(s, &tag) || (tag != 1 && tag != 6 && tag != 7) ||
            !readLittleEnd16U(s, &channels) || channels != 1 || !readLittleEnd32U(s, &rate) ||
            rate == 0 || rate > 0x7FFFFFFF || !readLittleEnd32U(s, &bytesPerSecond) ||
            !readLittleEnd16U(s, &align) || (align != 1 && align != 2) ||
            (uint64_t)align * rate != bytesPerSecond || !readLittleEnd16U(s, &bits) ||
            (bits != 8 && bits != 16) || bits / 8 != align ||
            (tag != 1 && bits != 8))  // G.711 samples are bytes
            return 0;
        uint16_t extra;
        if (fmtLength == 18 && !readLittleEnd16U(s, &extra)) return 0;
        uint32_t dataOffset = fmtLength + 28;
        // No chunk may stand between fmt and data, nor follow the data, and
        // the data must be in the file.
        if (!readTag(s, "data") || !readLittleEnd32U(s, &dataLength) ||
            (uint64_t)dataLength + fmtLength + 20 < riffLength ||
            dataLength > (uint64_t)length - dataOffset)
            return 0;
        if (file->status == SOUND_STATUS_APPEND) {
            // Continuing under another rate, width or encoding would relabel
            // the samples already there; beyond kMaxSamples the end cannot
            // be reached.
            bool g711 = isG711(file->encoding);
            if ((int32_t)rate != file->rate || bits != file->width ||
                tag != waveTagFor(file->encoding) || fmtLength != (g711 ? 18u : 16u) ||
                dataLength / align > kMaxSamples)
                return 0;
        } else {
            file->rate = (int32_t)rate;
            file->width = bits;
            file->encoding = tag == 7   ? SOUND_ENCODING_MULAW
                             : tag == 6 ? SOUND_ENCODING_ALAW
                                        : SOUND_ENCODING_LINEAR;
        }
        st.total = dataLength / align;
        st.rate = file->rate;
        st.bits = (int16_t)file->width;
        st.range = file->width == 8 ? kUnsigned8 : kLinear16;
        st.dataOffset = dataOffset;
        st.formatTag = tag;
    }
    return adoptState(file, st, format);
}

void waveSampleFormat(SoundFile *file, SampleFormatStruct *range) {
    *range = file->width == 8 ? kUnsigned8 : kLinear16;
}

int waveAddSamples(SoundFile *file, const SampleFormatStruct *range, const int32_t *samples,
                   unsigned int count) {
    WaveState *st = waveState(file);
    if (st == nullptr) return 0;
    // The RIFF length (data + 38 at most) must stay within 32 bits.
    unsigned int fits = fitBelow(st->position, (0xFFFFFFFFu - 38) / (st->bits / 8), count);
    bool tooLong = fits < count;
    count = fits;
    uint32_t written = 0;
    int ok;
    if (st->formatTag == 7 || st->formatTag == 6) {
        bool mu = st->formatTag == 7;
        ok = writeEncoded(
            file->stream, samples, count, 1, &written, [&](int32_t v, unsigned char *b) {
                int x = to16(range, v);
                b[0] = (unsigned char)(mu ? lin16ToMu(x) : lin16ToALaw(x));
            });
    } else if (st->bits == 8) {
        ok = writeEncoded(
            file->stream, samples, count, 1, &written, [&](int32_t v, unsigned char *b) {
                b[0] = (unsigned char)toUnsigned8(range, v);
            });
    } else if (sameRange(range, &kLinear16)) {
        ok = writeLinear16(file->stream, samples, count, &written);
    } else {
        ok = writeEncoded(
            file->stream, samples, count, 2, &written, [&](int32_t v, unsigned char *b) {
                int32_t x = to16(range, v);
                b[0] = (unsigned char)x;
                b[1] = (unsigned char)(x >> 8);
            });
    }
    st->position += written;
    if (st->position > st->total) st->total = st->position;
    if (written > 0) st->headerStale = true;
    return ok && !tooLong;
}

int waveGetSamples(SoundFile *file, const SampleFormatStruct *range, int32_t *out,
                   unsigned int count) {
    WaveState *st = waveState(file);
    if (st == nullptr) return 0;
    // Bytes after the data chunk are not samples.
    uint32_t left = st->position < st->total ? st->total - st->position : 0;
    if (count > left) count = left;
    int n;
    if (st->formatTag == 7 || st->formatTag == 6) {
        bool mu = st->formatTag == 7;
        n = readDecoded(file->stream, out, count, 1, [&](const unsigned char *b) {
            return toRange(&kLinear16, range, mu ? muToLin16(b[0]) : aLawToLin16(b[0]));
        });
    } else if (st->bits == 8) {
        n = readDecoded(file->stream, out, count, 1, [&](const unsigned char *b) {
            return toRange(&kUnsigned8, range, b[0]);
        });
    } else {
        n = readDecoded(file->stream, out, count, 2, [&](const unsigned char *b) {
            return toRange(&kLinear16, range, (int16_t)(b[0] | (b[1] << 8)));
        });
    }
    st->position += (uint32_t)n;
    return n;
}

int32_t waveSetPosition(SoundFile *file, int32_t p) {
    WaveState *st = waveState(file);
    if (st == nullptr) return 0;
    st->position = seekSample(file, p, st->total, st->dataOffset, st->bits / 8);
    return (int32_t)st->position;
}

int32_t waveGetDuration(SoundFile *file) {
    WaveState *st = waveState(file);
    return st != nullptr ? (int32_t)st->total : -1;
}

int waveFlush(SoundFile *file) {
    WaveState *st = waveState(file);
    if (file->stream == nullptr || st == nullptr) return 0;
    FILE *s = file->stream;
    // Samples wait in the stream's buffer: a full disk shows here.  The
    // header still goes out, for the samples the file holds.
    bool flushed = fflush(s) == 0;
    // The drain flushes and the close flushes again: a header that holds
    // is not written twice.
    if (flushed && !st->headerStale) return 1;
    int bytes = st->bits / 8;
    struct stat info;
    if (fstat(fileno(s), &info) != 0) return 0;
    uint32_t present = info.st_size > (off_t)st->dataOffset
                           ? (uint32_t)((info.st_size - st->dataOffset) / bytes)
                           : 0;
    if (st->total > present) st->total = present;
    bool g711 = st->dataOffset == 46;
    uint32_t dataBytes = st->total * bytes;
    // Written in place, past the stream: its position stays at the samples.
    unsigned char h[46];
    size_t n = 0;
    auto tag = [&](const char *t) {
        memcpy(h + n, t, 4);
        n += 4;
    };
    auto le = [&](uint32_t v, int size) {
        for (int i = 0; i < size; i++) h[n++] = (unsigned char)(v >> (8 * i));
    };
    tag("RIFF");
    le(dataBytes + (g711 ? 38 : 36), 4);
    tag("WAVE");
    tag("fmt ");
    le(g711 ? 18 : 16, 4);
    le((uint32_t)st->formatTag, 2);
    le(1, 2);
    le((uint32_t)st->rate, 4);
    le((uint32_t)(bytes * st->rate), 4);
    le((uint32_t)bytes, 2);
    le((uint32_t)st->bits, 2);
    if (g711) le(0, 2);
    tag("data");
    le(dataBytes, 4);
    if (pwrite(fileno(s), h, n, 0) != (ssize_t)n) return 0;
    st->headerStale = false;
    // Samples cut off the file since: later writes continue at its end.
    if (st->position > st->total) waveSetPosition(file, (int32_t)st->total);
    return flushed;
}

}  // namespace

SoundFormatStruct waveSoundFormat = fileFormat(
    "wav", 11025, 16, waveCheckFormat, waveCheckFile, endState<WaveState>, waveSampleFormat,
    waveAddSamples, waveGetSamples, waveFlush, waveSetPosition, waveGetDuration);

// ---- au / snd ------------------------------------------------------------------

namespace {

struct SunState {
    uint32_t dataOffset;
    uint32_t dataSize;  // samples, or SUN_SIZE_OPEN
    uint32_t sunEncoding;
    uint32_t position;
    SampleFormatStruct range;
    uint32_t samples;  // samples in the file (also when the size is open)
};

SunState *sunState(SoundFile *file) {
    return static_cast<SunState *>(file->formatState);
}

uint32_t sunEncodingFor(const SoundFile *file) {
    if (file->encoding == SOUND_ENCODING_MULAW) return SUN_MULAW_8;
    return file->width == 8 ? SUN_LINEAR_8 : SUN_LINEAR_16;
}

int sunBytes(uint32_t sunEncoding) {
    return sunEncoding == SUN_LINEAR_16 ? 2 : 1;
}

const SampleFormatStruct &sunRange(uint32_t sunEncoding) {
    return sunEncoding == SUN_LINEAR_8 ? kSigned8 : kLinear16;
}

int sunCheckFormat(SoundFile *file) {
    if (file->rate == 0) file->rate = file->format->defaultRate;
    if (file->width == 0) file->width = file->format->defaultWidth;
    if (file->encoding == 0) file->encoding = SOUND_ENCODING_MULAW;
    return (file->encoding == SOUND_ENCODING_LINEAR || file->encoding == SOUND_ENCODING_MULAW) &&
           rateIn(file->rate, false) && (file->width == 8 || file->width == 16);
}

int sunCheckFile(SoundFormatStruct *format, SoundFile *file) {
    if (file->stream == nullptr) return 0;
    SunState st = {};
    SoundFormatStruct *chosen = format;
    long length;
    if (isNewFile(file, &length)) {
        st.dataOffset = 24;
        st.sunEncoding = sunEncodingFor(file);
        if (st.sunEncoding == SUN_MULAW_8) file->width = 8;
        if (fseek(file->stream, 24, SEEK_SET) != 0) return 0;
    } else {
        FILE *s = file->stream;
        uint32_t offset, size, encoding, rate, channels;
        if (length < 24 || !readTag(s, ".snd") || !readBigEnd32U(s, &offset) ||
            !readBigEnd32U(s, &size) || offset < 24 || offset > (uint64_t)length)
            return 0;
        // A stated size must end exactly at the end of the file; an open
        // size runs to the real end.
        if (size != SUN_SIZE_OPEN && (uint64_t)offset + size != (uint64_t)length) return 0;
        if (!readBigEnd32U(s, &encoding) || encoding < 1 || encoding > 3 ||
            !readBigEnd32U(s, &rate) || rate == 0 || rate > 0x7FFFFFFF ||
            !readBigEnd32U(s, &channels) || channels != 1)
            return 0;
        chosen =
            (format->name[0] == 's' || format->name[0] == 'S') ? &nextSoundFormat : &sunSoundFormat;
        if (file->status == SOUND_STATUS_APPEND) {
            // Continuing under another rate or encoding would relabel the
            // samples already there.
            if ((int32_t)rate != file->rate || encoding != sunEncodingFor(file)) return 0;
        }
        file->rate = (int32_t)rate;
        file->width = encoding == SUN_LINEAR_16 ? 16 : 8;
        file->encoding = encoding == SUN_MULAW_8 ? SOUND_ENCODING_MULAW : SOUND_ENCODING_LINEAR;
        int bytes = sunBytes(encoding);
        uint32_t dataBytes = size == SUN_SIZE_OPEN ? (uint32_t)(length - offset) : size;
        // Beyond kMaxSamples the end cannot be reached.
        if (file->status == SOUND_STATUS_APPEND &&
            ((uint64_t)length - offset) / bytes > kMaxSamples)
            return 0;
        // The samples start at the stated offset, after any annotation.
        if (fseek(s, (long)offset, SEEK_SET) != 0) return 0;
        st.dataOffset = offset;
        st.dataSize = size == SUN_SIZE_OPEN ? SUN_SIZE_OPEN : size / bytes;
        st.samples = dataBytes / bytes;
        st.sunEncoding = encoding;
    }
    st.range = sunRange(st.sunEncoding);
    return adoptState(file, st, chosen);
}

void sunSampleFormat(SoundFile *file, SampleFormatStruct *range) {
    SunState *st = sunState(file);
    *range = sunRange(st != nullptr ? st->sunEncoding : sunEncodingFor(file));
}

int sunAddSamples(SoundFile *file, const SampleFormatStruct *range, const int32_t *samples,
                  unsigned int count) {
    SunState *st = sunState(file);
    if (st == nullptr) return 0;
    // The byte size must stay within 32 bits and below the open-size mark.
    unsigned int fits =
        fitBelow(st->position, (SUN_SIZE_OPEN - 1) / sunBytes(st->sunEncoding), count);
    bool tooLong = fits < count;
    count = fits;
    uint32_t written = 0;
    int ok;
    switch (st->sunEncoding) {
    case SUN_MULAW_8:
        ok = writeEncoded(
            file->stream, samples, count, 1, &written, [&](int32_t v, unsigned char *b) {
                b[0] = (unsigned char)lin16ToMu(to16(range, v));
            });
        break;
    case SUN_LINEAR_8:
        ok = writeEncoded(
            file->stream, samples, count, 1, &written, [&](int32_t v, unsigned char *b) {
                b[0] = (unsigned char)toSigned8(range, v);
            });
        break;
    default:
        ok = writeEncoded(
            file->stream, samples, count, 2, &written, [&](int32_t v, unsigned char *b) {
                int32_t x = to16(range, v);
                b[0] = (unsigned char)(x >> 8);
                b[1] = (unsigned char)x;
            });
    }
    st->position += written;
    if (st->position > st->samples) st->samples = st->position;
    if (st->dataSize != SUN_SIZE_OPEN && st->position > st->dataSize) st->dataSize = st->position;
    return ok && !tooLong;
}

int sunGetSamples(SoundFile *file, const SampleFormatStruct *range, int32_t *out,
                  unsigned int count) {
    SunState *st = sunState(file);
    if (st == nullptr) return 0;
    int n;
    switch (st->sunEncoding) {
    case SUN_MULAW_8:
        n = readDecoded(file->stream, out, count, 1, [&](const unsigned char *b) {
            return toRange(&kLinear16, range, muToLin16(b[0]));
        });
        break;
    case SUN_LINEAR_8:
        n = readDecoded(file->stream, out, count, 1, [&](const unsigned char *b) {
            return toRange(&kSigned8, range, (int8_t)b[0]);
        });
        break;
    default:
        n = readDecoded(file->stream, out, count, 2, [&](const unsigned char *b) {
            return toRange(&kLinear16, range, (int16_t)((b[0] << 8) | b[1]));
        });
    }
    st->position += (uint32_t)n;
    return n;
}

int32_t sunSetPosition(SoundFile *file, int32_t p) {
    SunState *st = sunState(file);
    if (st == nullptr) return 0;
    st->position = seekSample(file, p, st->samples, st->dataOffset, sunBytes(st->sunEncoding));
    return (int32_t)st->position;
}

int sunFlush(SoundFile *file) {
    SunState *st = sunState(file);
    if (file->stream == nullptr || st == nullptr) return 0;
    FILE *s = file->stream;
    if (fflush(s) != 0) return 0;
    int bytes = sunBytes(st->sunEncoding);
    uint32_t present = samplesPresent(s, st->dataOffset, bytes);
    if (st->samples > present) st->samples = present;
    if (st->dataSize != SUN_SIZE_OPEN && st->dataSize > present) st->dataSize = present;
    uint32_t position = st->position;
    uint32_t size = st->dataSize == SUN_SIZE_OPEN ? SUN_SIZE_OPEN : st->dataSize * bytes;
    rewind(s);
    int ok = fwrite(".snd", 1, 4, s) == 4 && writeBigEnd32(s, st->dataOffset) &&
             writeBigEnd32(s, size) && writeBigEnd32(s, st->sunEncoding) &&
             writeBigEnd32(s, (uint32_t)file->rate) && writeBigEnd32(s, 1) && fflush(s) == 0;
    if (!ok) return 0;
    sunSetPosition(file, (int32_t)position);
    return 1;
}

constexpr SoundFormatStruct kSunFile =
    fileFormat("au", 8000, 8, sunCheckFormat, sunCheckFile, endState<SunState>, sunSampleFormat,
               sunAddSamples, sunGetSamples, sunFlush, sunSetPosition);
}  // namespace

SoundFormatStruct sunSoundFormat = kSunFile;
SoundFormatStruct nextSoundFormat = renamed(kSunFile, "snd", 16);

// ---- ral / rau -------------------------------------------------------------------

namespace {

struct RawState {
    uint32_t total;
    uint32_t tag;  // Sun codes: 27 A-law, 1 mu-law
    uint32_t position;
    SampleFormatStruct range;
};

RawState *rawState(SoundFile *file) {
    return static_cast<RawState *>(file->formatState);
}

bool rawIsALaw(const SoundFormatStruct *format) {
    return format == &rawALawSoundFormat;
}

int rawCheckFormat(SoundFile *file) {
    int32_t own = rawIsALaw(file->format) ? SOUND_ENCODING_ALAW : SOUND_ENCODING_MULAW;
    if (file->rate == 0) file->rate = file->format->defaultRate;
    if (file->width == 0) file->width = 8;
    if (file->encoding == 0) file->encoding = own;
    return file->encoding == own && rateIn(file->rate, false) && file->width == 8;
}

int rawCheckFile(SoundFormatStruct *format, SoundFile *file) {
    if (file->stream == nullptr) return 0;
    RawState st = {};
    st.tag = rawIsALaw(format) ? 27 : 1;
    st.range = kLinear16;
    long length;
    if (!isNewFile(file, &length)) {
        if (length < 0 || length > 0x7FFFFFFF) return 0;
        st.total = (uint32_t)length;
        if (file->rate == 0) file->rate = format->defaultRate;
    }
    rewind(file->stream);
    if (!adoptState(file, st, format)) return 0;
    file->width = 8;
    return 1;
}

void rawSampleFormat(SoundFile *, SampleFormatStruct *range) {
    *range = kLinear16;
}

int rawAddSamples(SoundFile *file, const SampleFormatStruct *range, const int32_t *samples,
                  unsigned int count) {
    RawState *st = rawState(file);
    if (st == nullptr) return 0;
    unsigned int fits = fitBelow(st->position, kMaxSamples, count);
    bool tooLong = fits < count;
    count = fits;
    bool alaw = st->tag == 27;
    uint32_t written = 0;
    int ok =
        writeEncoded(file->stream, samples, count, 1, &written, [&](int32_t v, unsigned char *b) {
            int x = to16(range, v);
            b[0] = (unsigned char)(alaw ? lin16ToALaw(x) : lin16ToMu(x));
        });
    st->position += written;
    if (st->position > st->total) st->total = st->position;
    return ok && !tooLong;
}

int rawGetSamples(SoundFile *file, const SampleFormatStruct *range, int32_t *out,
                  unsigned int count) {
    RawState *st = rawState(file);
    if (st == nullptr) return 0;
    bool alaw = st->tag == 27;
    int n = readDecoded(file->stream, out, count, 1, [&](const unsigned char *b) {
        return toRange(&kLinear16, range, alaw ? aLawToLin16(b[0]) : muToLin16(b[0]));
    });
    st->position += (uint32_t)n;
    return n;
}

int32_t rawSetPosition(SoundFile *file, int32_t p) {
    RawState *st = rawState(file);
    if (st == nullptr) return 0;
    st->position = seekSample(file, p, st->total, 0, 1);
    return (int32_t)st->position;
}

int rawFlush(SoundFile *file) {
    RawState *st = rawState(file);
    if (file->stream == nullptr || st == nullptr) return 0;
    rawSetPosition(file, (int32_t)st->total);
    return fflush(file->stream) == 0;
}

constexpr SoundFormatStruct kRawFile =
    fileFormat("ral", 8000, 8, rawCheckFormat, rawCheckFile, endState<RawState>, rawSampleFormat,
               rawAddSamples, rawGetSamples, rawFlush, rawSetPosition);
}  // namespace

SoundFormatStruct rawALawSoundFormat = kRawFile;
SoundFormatStruct rawmuSoundFormat = renamed(kRawFile, "rau", 8);
