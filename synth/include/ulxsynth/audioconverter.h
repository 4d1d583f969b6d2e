// AudioConverter: turns a block of mono samples in one format into a block
// in another (copy, 16-bit to 8-bit linear/mu-law/A-law, rate doubling),
// keeping a short history so that a stream converted block by block stays
// continuous.
#ifndef ULXSYNTH_AUDIOCONVERTER_H
#define ULXSYNTH_AUDIOCONVERTER_H

#include <stdint.h>

enum { WAVE_TAG_PCM = 1, WAVE_TAG_ALAW = 6, WAVE_TAG_MULAW = 7 };

struct tWAVEFORMATEX {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};

struct SDATA {
    unsigned char *data;
    uint32_t length;  // bytes
};

// Each of n samples as a 16-bit one, saturated: a value beyond the range
// is its nearer end, never its low 16 bits (a sign flip heard as a click).
void narrowTo16(const int32_t *in, short *out, uint32_t n);

// A sample saturated to the 16-bit range.
inline int32_t saturate16(int64_t v) {
    return v > 32767 ? 32767 : v < -32768 ? -32768 : (int32_t)v;
}

// The widths the sample kernels come in, narrowest first. Each width
// answers the same bits as the plain one; the widest the processor has is
// taken.
enum class SampleKernel { plain, sse2, avx2, avx512 };
SampleKernel widestSampleKernel();
// narrowTo16, and the rate doubling of 32-bit samples (out[2i] the filter
// over the low 16 bits of s[i .. i + 7], saturated to 16 bits, out[2i + 1]
// = s[i + 4]; s holds count + 7), with kernels no wider than k (and none
// the processor lacks).
void narrowTo16With(SampleKernel k, const int32_t *in, short *out, uint32_t n);
void double32With(SampleKernel k, const int32_t *s, int32_t *out, uint32_t count);

class AudioConverter {
public:
    AudioConverter();
    ~AudioConverter();

    // 0 stored; -2 no buffer; -4 unsupported (the previous format stays).
    int32_t setSourceFormat(const tWAVEFORMATEX *format);
    int32_t setDestFormat(const tWAVEFORMATEX *format);
    tWAVEFORMATEX getSourceFormat() const { return m_source; }
    tWAVEFORMATEX getDestFormat() const { return m_dest; }

    // 0 with *result describing the output (valid until the next call);
    // -2 without a buffer or when it cannot grow; -4 for a pair of formats
    // that cannot be joined (*result stays null).
    int32_t convertSamples(SDATA input, SDATA **result);
    // Commits the block just converted as history for the next one.
    void storeHistory();

    void SetStdConvertFlags();
    int32_t checkInputFormat(const tWAVEFORMATEX *format) const;
    int32_t checkOutputFormat(const tWAVEFORMATEX *format) const;

private:
    AudioConverter(const AudioConverter &) = delete;
    AudioConverter &operator=(const AudioConverter &) = delete;

    void NonStdConvert(SDATA input);
    void doubleRate32(const int32_t *x, uint32_t n);
    void doubleRate16(const int16_t *x, uint32_t n);

    unsigned char *m_buffer;
    int m_sameFormat;
    int m_narrowing;
    int m_doubling;
    uint32_t m_capacity;
    int16_t m_lastSample;
    int16_t m_nextLastSample;
    int16_t m_history[8];
    int16_t m_nextHistory[8];
    tWAVEFORMATEX m_source;
    tWAVEFORMATEX m_dest;
    SDATA m_result;
};

#endif
