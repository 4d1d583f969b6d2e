#include <ulxsynth/audioconverter.h>

#include <stdlib.h>
#include <string.h>

#include <ulxsynth/g711.h>
#include <vukdev/vukcpu.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(VUK_AVX2_PATHS)
#include <immintrin.h>
#endif

namespace {

const uint32_t kInitialCapacity = 512;

// Half-band interpolation filter: f(k) lies halfway between x[k-5] and
// x[k-4].  Its gain for steady signals is about 0.95.
const int32_t kTaps[8] = {-211, 1229, -4442, 18981, 18981, -4442, 1229, -211};

bool rateSupported(uint32_t rate) {
    return rate == 8000 || rate == 11025 || rate == 22050;
}

bool widthSupported(uint16_t bits) {
    return bits == 8 || bits == 16 || bits == 32;
}

void recomputeBytesPerSecond(tWAVEFORMATEX *f) {
    f->avgBytesPerSec = (uint32_t)f->channels * (f->bitsPerSample / 8) * f->samplesPerSec;
}
}  // namespace

AudioConverter::AudioConverter()
    : m_buffer(static_cast<unsigned char *>(calloc(kInitialCapacity, 1))),
      m_sameFormat(1),
      m_narrowing(0),
      m_doubling(0),
      m_capacity(m_buffer != nullptr ? kInitialCapacity : 0),
      m_lastSample(0),
      m_nextLastSample(0),
      m_history(),
      m_nextHistory(),
      m_source{WAVE_TAG_PCM, 1, 11025, 22050, 2, 16, 0},
      m_dest{WAVE_TAG_PCM, 1, 11025, 22050, 2, 16, 0},
      m_result{nullptr, 0} {}

AudioConverter::~AudioConverter() {
    free(m_buffer);
}

int32_t AudioConverter::checkInputFormat(const tWAVEFORMATEX *f) const {
    if (f == nullptr || f->formatTag != WAVE_TAG_PCM || f->channels == 0 ||
        !rateSupported(f->samplesPerSec) || !widthSupported(f->bitsPerSample))
        return -4;
    if (f->channels != 1) return -4;
    return 0;
}

int32_t AudioConverter::checkOutputFormat(const tWAVEFORMATEX *f) const {
    if (f == nullptr || f->channels == 0 || !rateSupported(f->samplesPerSec) ||
        !widthSupported(f->bitsPerSample))
        return -4;
    // The byte rate sizes the output buffer: it must not wrap.
    if ((uint64_t)f->channels * (f->bitsPerSample / 8) * f->samplesPerSec > 0xFFFFFFFFu) return -4;
    if (f->formatTag == WAVE_TAG_PCM) return 0;
    if ((f->formatTag == WAVE_TAG_ALAW || f->formatTag == WAVE_TAG_MULAW) && f->bitsPerSample == 8)
        return 0;
    return -4;
}

int32_t AudioConverter::setSourceFormat(const tWAVEFORMATEX *format) {
    if (m_buffer == nullptr) return -2;
    if (checkInputFormat(format) != 0) return -4;
    m_source = *format;
    recomputeBytesPerSecond(&m_source);
    SetStdConvertFlags();
    return 0;
}

int32_t AudioConverter::setDestFormat(const tWAVEFORMATEX *format) {
    if (m_buffer == nullptr) return -2;
    if (checkOutputFormat(format) != 0) return -4;
    m_dest = *format;
    recomputeBytesPerSecond(&m_dest);
    SetStdConvertFlags();
    return 0;
}

void AudioConverter::SetStdConvertFlags() {
    if (m_source.samplesPerSec == m_dest.samplesPerSec && m_source.channels == m_dest.channels &&
        m_source.bitsPerSample == m_dest.bitsPerSample && m_source.formatTag == m_dest.formatTag) {
        m_sameFormat = 1;
        return;
    }
    m_sameFormat = 0;
    bool mono = m_source.channels == 1 && m_dest.channels == 1;
    m_narrowing = mono && m_dest.bitsPerSample == 8 && m_source.bitsPerSample == 16;
    m_doubling = mono && m_dest.samplesPerSec / m_source.samplesPerSec == 2;
}

void AudioConverter::storeHistory() {
    m_lastSample = m_nextLastSample;
    memcpy(m_history, m_nextHistory, sizeof m_history);
}

int32_t AudioConverter::convertSamples(SDATA input, SDATA **result) {
    if (result == nullptr) return -3;
    *result = nullptr;
    if (m_buffer == nullptr) return -2;
    uint32_t srcRate = m_source.samplesPerSec, dstRate = m_dest.samplesPerSec;
    if (srcRate == 0 || dstRate < srcRate || dstRate % srcRate != 0) return -4;
    uint32_t ratio = dstRate / srcRate;
    if (ratio != 1 && ratio != 2) return -4;
    bool g711 = m_dest.formatTag == WAVE_TAG_ALAW || m_dest.formatTag == WAVE_TAG_MULAW;
    if (g711 && ratio != 1) return -4;
    bool src32 = m_source.bitsPerSample == 32, dst32 = m_dest.bitsPerSample == 32;
    if (src32 != dst32) return -4;
    if (src32 && (m_source.channels != 1 || m_dest.formatTag != WAVE_TAG_PCM)) return -4;
    // Rate doubling without narrowing reads 16- or 32-bit samples; an 8-bit
    // source would be read past its end.
    if (!m_sameFormat && m_doubling && !m_narrowing && m_source.bitsPerSample == 8) return -4;
    if (input.data == nullptr && input.length > 0) return -3;

    uint32_t srcBytes = m_source.bitsPerSample / 8;
    uint64_t outLength =
        m_source.avgBytesPerSec == 0
            ? 0
            : (uint64_t)input.length * m_dest.avgBytesPerSec / m_source.avgBytesPerSec;
    if (outLength > 0x7FFFFFFFu) return -2;
    uint32_t n = input.length / srcBytes;
    if (m_capacity < 2 * outLength) {
        free(m_buffer);
        m_buffer = static_cast<unsigned char *>(malloc(2 * outLength));
        if (m_buffer == nullptr) {
            m_capacity = 0;
            return -2;
        }
        m_capacity = (uint32_t)(2 * outLength);
    }
    // Only what no path below writes is cleared: the doublers write every
    // whole sample, and clearing their output first cost as much as the
    // filter.
    const bool plainDoubling = !m_sameFormat && m_doubling && !m_narrowing;
    const uint64_t covered = plainDoubling ? (uint64_t)n * 2 * srcBytes : 0;
    if (covered < outLength) memset(m_buffer + covered, 0, outLength - covered);
    m_result.data = m_buffer;
    m_result.length = (uint32_t)outLength;

    if (m_sameFormat) {
        memcpy(m_buffer, input.data, input.length < outLength ? input.length : outLength);
        if (n > 0) {
            // Keep the history current so that a later format change starts
            // from the real signal.
            if (srcBytes == 1)
                m_nextLastSample = (int16_t)((input.data[n - 1] - 128) * 256);
            else if (srcBytes == 2)
                memcpy(&m_nextLastSample, input.data + 2 * (n - 1), 2);
            else
                m_nextLastSample = (int16_t) reinterpret_cast<const int32_t *>(input.data)[n - 1];
        }
    } else if (m_narrowing && m_doubling) {
        const int16_t *x = reinterpret_cast<const int16_t *>(input.data);
        int16_t previous = m_lastSample;
        for (uint32_t k = 0; k < n; k++) {
            m_buffer[2 * k] = (unsigned char)((previous >> 9) + (x[k] >> 9) + 128);
            m_buffer[2 * k + 1] = (unsigned char)((x[k] >> 8) + 128);
            previous = x[k];
        }
        if (n > 0) m_nextLastSample = x[n - 1];
    } else if (m_narrowing && ratio == 1) {
        const int16_t *x = reinterpret_cast<const int16_t *>(input.data);
        for (uint32_t k = 0; k < n; k++) {
            int v = x[k];
            m_buffer[k] = (unsigned char)(m_dest.formatTag == WAVE_TAG_ALAW    ? lin16ToALaw(v)
                                          : m_dest.formatTag == WAVE_TAG_MULAW ? lin16ToMu(v)
                                                                               : (v >> 8) + 128);
        }
        if (n > 0) m_nextLastSample = x[n - 1];
    } else if (m_doubling && src32) {
        doubleRate32(reinterpret_cast<const int32_t *>(input.data), n);
    } else if (m_doubling) {
        doubleRate16(reinterpret_cast<const int16_t *>(input.data), n);
    } else {
        NonStdConvert(input);
    }
    *result = &m_result;
    return 0;
}

namespace {

// The input as one stream: the 8 history samples, then the block.  For
// each input sample k the output gets f(k), then x[k - 4].  The first 8
// outputs read history: they come from a small contiguous copy of history
// and block head, so that the kernels below never branch per sample.

// s[i .. i + 7] is the window of output pair i; out[2i] = f, out[2i + 1] =
// s[i + 4].  A product of a tap (|tap| < 2^15) and a 16-bit sample, shifted
// by 15, always fits 16 bits: the low-16-bit rule of the 32-bit path never
// changes a product, so the sum needs no wrap.
// The taps' magnitudes add up to about 1.5: a steep swing between two
// near full-scale samples overshoots, and the filtered sample saturates.
template <typename Sample>
void doubleScalar(const Sample *__restrict s, Sample *__restrict out, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
        int32_t sum = 0;
        for (int j = 0; j < 8; j++) sum += (kTaps[j] * (int32_t)(int16_t)s[i + j]) >> 15;
        out[2 * i] = (Sample)saturate16(sum);
        out[2 * i + 1] = s[i + 4];
    }
}

#if defined(VUK_AVX2_PATHS)
// The same kernel eight outputs at a time, chosen at run time where the
// processor has it.
__attribute__((target("avx2"))) uint32_t double32Avx2(const int32_t *__restrict s,
                                                      int32_t *__restrict out, uint32_t count) {
    __m256i taps[8];
    for (int j = 0; j < 8; j++)
        taps[j] = _mm256_set1_epi32((int32_t)((uint32_t)kTaps[j] & 0xFFFFu));
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i sum = _mm256_setzero_si256();
        // Unrolled, the taps stay in registers and each load folds into its
        // multiply: half the instructions of the loop.
#pragma GCC unroll 8
        for (int j = 0; j < 8; j++) {
            __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i + j));
            sum = _mm256_add_epi32(sum, _mm256_srai_epi32(_mm256_madd_epi16(v, taps[j]), 15));
        }
        sum = _mm256_min_epi32(_mm256_max_epi32(sum, _mm256_set1_epi32(-32768)),
                               _mm256_set1_epi32(32767));
        __m256i delayed = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i + 4));
        // unpack works per 128-bit lane: pairs 0,1,4,5 and 2,3,6,7.
        __m256i lo = _mm256_unpacklo_epi32(sum, delayed), hi = _mm256_unpackhi_epi32(sum, delayed);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 2 * i),
                            _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 2 * i + 8),
                            _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    return i;
}

// GCC 12's 512-bit intrinsics start their results from an undefined value,
// which its own uninitialised-use warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// Sixteen outputs at a time: the rate doubling is the largest cost of the
// sample path after the synthesis itself.
__attribute__((target("avx512f,avx512bw"))) uint32_t double32Avx512(const int32_t *__restrict s,
                                                                    int32_t *__restrict out,
                                                                    uint32_t count) {
    __m512i taps[8];
    for (int j = 0; j < 8; j++)
        taps[j] = _mm512_set1_epi32((int32_t)((uint32_t)kTaps[j] & 0xFFFFu));
    // unpack works per 128-bit lane (pairs 0,1 | 4,5 | 8,9 | 12,13 in lo and
    // 2,3 | 6,7 | ... in hi): the 64-bit halves go back in order.
    const __m512i first = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
    const __m512i second = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
    uint32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        __m512i sum = _mm512_setzero_si512();
#pragma GCC unroll 8
        for (int j = 0; j < 8; j++) {
            __m512i v = _mm512_loadu_si512(s + i + j);
            sum = _mm512_add_epi32(sum, _mm512_srai_epi32(_mm512_madd_epi16(v, taps[j]), 15));
        }
        sum = _mm512_min_epi32(_mm512_max_epi32(sum, _mm512_set1_epi32(-32768)),
                               _mm512_set1_epi32(32767));
        __m512i delayed = _mm512_loadu_si512(s + i + 4);
        __m512i lo = _mm512_unpacklo_epi32(sum, delayed), hi = _mm512_unpackhi_epi32(sum, delayed);
        _mm512_storeu_si512(out + 2 * i, _mm512_permutex2var_epi64(lo, first, hi));
        _mm512_storeu_si512(out + 2 * i + 16, _mm512_permutex2var_epi64(lo, second, hi));
    }
    return i;
}
#pragma GCC diagnostic pop

#endif

}  // namespace

void double32With(SampleKernel k, const int32_t *__restrict s, int32_t *__restrict out,
                  uint32_t count) {
    uint32_t i = 0;
#if defined(VUK_AVX2_PATHS)
    if (k >= SampleKernel::avx512 && count >= 16 && vukHaveAvx512bw())
        i = double32Avx512(s, out, count);
    if (k >= SampleKernel::avx2 && count - i >= 8 && vukHaveAvx2())
        i += double32Avx2(s + i, out + 2 * i, count - i);
#endif
#if defined(__SSE2__)
    // pmaddwd of a sample with (tap, 0) is tap * its low 16 bits, signed.
    __m128i taps[8];
    for (int j = 0; j < 8; j++) taps[j] = _mm_set1_epi32((int32_t)((uint32_t)kTaps[j] & 0xFFFFu));
    for (; k >= SampleKernel::sse2 && i + 4 <= count; i += 4) {
        __m128i sum = _mm_setzero_si128();
#pragma GCC unroll 8
        for (int j = 0; j < 8; j++) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + j));
            sum = _mm_add_epi32(sum, _mm_srai_epi32(_mm_madd_epi16(v, taps[j]), 15));
        }
        // Saturated by the pack, then widened back with its sign.
        __m128i packed = _mm_packs_epi32(sum, sum);
        sum = _mm_srai_epi32(_mm_unpacklo_epi16(packed, packed), 16);
        __m128i delayed = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * i),
                         _mm_unpacklo_epi32(sum, delayed));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * i + 4),
                         _mm_unpackhi_epi32(sum, delayed));
    }
#endif
    doubleScalar(s + i, out + 2 * i, count - i);
}

SampleKernel widestSampleKernel() {
#if defined(VUK_AVX2_PATHS)
    if (vukHaveAvx512bw()) return SampleKernel::avx512;
    if (vukHaveAvx2()) return SampleKernel::avx2;
#endif
#if defined(__SSE2__)
    return SampleKernel::sse2;
#else
    return SampleKernel::plain;
#endif
}

namespace {

void double32(const int32_t *__restrict s, int32_t *__restrict out, uint32_t count) {
    double32With(SampleKernel::avx512, s, out, count);
}

void double16(const int16_t *__restrict s, int16_t *__restrict out, uint32_t count) {
    doubleScalar(s, out, count);
}

// The formant engine holds its samples at or below this (1 dB below full
// scale, its limiter's ceiling); a sample the filter makes between two of
// them is held there too, as the samples it lies between are.
const int32_t kOvershootCap = 29205;

// out[2i] lies between out[2i - 1] and out[2i + 1] (the first pair between
// `before` and out[1]): a filtered sample past kOvershootCap and past both
// of those comes back to the larger of the three bounds. The half-band
// filter overshoots a steep peak by up to 0.7 dB; below the cap, and for
// input louder than the cap, nothing changes.
template <typename Sample>
void capOvershoot(Sample *out, uint32_t pairs, int32_t before) {
    for (uint32_t i = 0; i < pairs; i++) {
        const int32_t f = out[2 * i], next = out[2 * i + 1];
        if (f > kOvershootCap || f < -kOvershootCap) {
            int32_t bound = kOvershootCap;
            const int32_t a = before < 0 ? -before : before, b = next < 0 ? -next : next;
            if (a > bound) bound = a;
            if (b > bound) bound = b;
            if (f > bound) out[2 * i] = (Sample)bound;
            if (f < -bound) out[2 * i] = (Sample)-bound;
        }
        before = next;
    }
}

// Whether any of the n samples lies past kOvershootCap: one branch-free
// pass the compiler vectorises, so that the cap's per-pair compare runs
// only for the few blocks that reach it (most speech stays below).
template <typename Sample>
bool pastCap(const Sample *out, uint32_t n) {
    uint32_t past = 0;
    for (uint32_t i = 0; i < n; i++)
        past |= static_cast<uint32_t>(static_cast<int32_t>(out[i]) + kOvershootCap) >
                static_cast<uint32_t>(2 * kOvershootCap);
    return past != 0;
}

// Head (stream positions 0..7, reading history) from a contiguous copy,
// then the rest straight from the block; the next history is the stream's
// last 8 samples.
template <typename Sample, typename Kernel>
void doubleStream(const Sample *x, uint32_t n, Sample *out, const int16_t *history,
                  int16_t *nextHistory, Kernel kernel) {
    Sample head[16] = {};
    for (int j = 0; j < 8; j++) head[j] = history[j];
    const uint32_t h = n < 8 ? n : 8;
    for (uint32_t k = 0; k < h; k++) head[8 + k] = x[k];
    kernel(head, out, h);
    if (n > 8) kernel(x, out + 16, n - 8);
    // Pair 0 lies between stream positions 3 and 4 of its window.
    if (pastCap(out, 2 * n)) capOvershoot(out, n, history[3]);
    const Sample *last = n >= 8 ? x + n - 8 : head + n;
    for (int j = 0; j < 8; j++) nextHistory[j] = (int16_t)last[j];
}

}  // namespace

namespace {

// A value lies in the 16-bit range exactly when adding 0x8000 leaves
// nothing above the low 16 bits: one OR over the block.
#if defined(VUK_AVX2_PATHS)
// Sixteen at a time, where the processor has 256-bit vectors; how far it
// went, and whether all of that was in range.
__attribute__((target("avx2"))) uint32_t within16Avx2(const int32_t *x, uint32_t n, bool *in) {
    const __m256i bias = _mm256_set1_epi32(0x8000), high = _mm256_set1_epi32((int32_t)0xFFFF0000u);
    __m256i a = _mm256_setzero_si256(), b = _mm256_setzero_si256();
    uint32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(x + i));
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(x + i + 8));
        a = _mm256_or_si256(a, _mm256_add_epi32(u, bias));
        b = _mm256_or_si256(b, _mm256_add_epi32(v, bias));
    }
    *in = _mm256_testz_si256(_mm256_or_si256(a, b), high) != 0;
    return i;
}
#endif

bool within16(const int32_t *x, uint32_t n) {
    uint32_t i = 0, beyond = 0;
#if defined(VUK_AVX2_PATHS)
    if (n >= 16 && vukHaveAvx2()) {
        bool in = true;
        i = within16Avx2(x, n, &in);
        if (!in) return false;
    }
#endif
#if defined(__SSE2__)
    const __m128i bias = _mm_set1_epi32(0x8000), high = _mm_set1_epi32((int32_t)0xFFFF0000u);
    __m128i acc = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(x + i));
        acc = _mm_or_si128(acc, _mm_and_si128(_mm_add_epi32(v, bias), high));
    }
    beyond = (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi32(acc, _mm_setzero_si128())) != 0xFFFFu;
#endif
    for (; i < n; i++) beyond |= ((uint32_t)x[i] + 0x8000u) & 0xFFFF0000u;
    return beyond == 0;
}

}  // namespace

void AudioConverter::doubleRate32(const int32_t *x, uint32_t n) {
    int32_t *out = reinterpret_cast<int32_t *>(m_buffer);
    if (within16(x, n)) {
        doubleStream(x, n, out, m_history, m_nextHistory, double32);
        m_nextLastSample = n > 0 ? (int16_t)x[n - 1] : m_lastSample;
        return;
    }
    // Samples beyond 16 bits are filtered at their nearer end, not by their
    // low 16 bits: a saturated copy, a piece at a time, the stream carried
    // from piece to piece.
    int32_t piece[1024];
    int16_t history[8];
    memcpy(history, m_history, sizeof history);
    for (uint32_t done = 0; done < n;) {
        uint32_t m = n - done < 1024 ? n - done : 1024;
        for (uint32_t i = 0; i < m; i++) piece[i] = saturate16(x[done + i]);
        doubleStream(piece, m, out + 2 * done, history, m_nextHistory, double32);
        memcpy(history, m_nextHistory, sizeof history);
        done += m;
    }
    m_nextLastSample = (int16_t)saturate16(x[n - 1]);
}

void AudioConverter::doubleRate16(const int16_t *x, uint32_t n) {
    doubleStream(x, n, reinterpret_cast<int16_t *>(m_buffer), m_history, m_nextHistory, double16);
    m_nextLastSample = n > 0 ? x[n - 1] : m_lastSample;
}

void AudioConverter::NonStdConvert(SDATA input) {
    const unsigned srcBits = m_source.bitsPerSample, dstBits = m_dest.bitsPerSample;
    const uint32_t n = input.length / (srcBits / 8);
    const unsigned channels = m_dest.channels;
    const bool doubling = m_dest.samplesPerSec == 2 * m_source.samplesPerSec;
    unsigned char *out = m_buffer;

    auto sampleAt = [&](uint32_t k) -> int32_t {
        if (srcBits == 8) return input.data[k];
        if (srcBits == 16) return reinterpret_cast<const int16_t *>(input.data)[k];
        return reinterpret_cast<const int32_t *>(input.data)[k];
    };
    auto put = [&](int32_t v) {
        int32_t w = v;
        if (m_dest.formatTag == WAVE_TAG_ALAW || m_dest.formatTag == WAVE_TAG_MULAW) {
            bool alaw = m_dest.formatTag == WAVE_TAG_ALAW;
            // An 8-bit source is unsigned: centre it before encoding.
            int code = srcBits == 8 ? (alaw ? lin8ToALaw(v - 128) : lin8ToMu(v - 128))
                                    : (alaw ? lin16ToALaw(v) : lin16ToMu(v));
            for (unsigned c = 0; c < channels; c++) *out++ = (unsigned char)code;
            return;
        }
        if (srcBits == 8 && dstBits == 16)
            w = (v - 128) * 256;
        else if (srcBits == 16 && dstBits == 8)
            w = (v >> 8) + 128;
        for (unsigned c = 0; c < channels; c++) {
            if (dstBits == 8) {
                *out++ = (unsigned char)w;
            } else if (dstBits == 16) {
                int16_t s = (int16_t)w;
                memcpy(out, &s, 2);
                out += 2;
            } else {
                memcpy(out, &w, 4);
                out += 4;
            }
        }
    };

    // The last sample is kept in 16-bit form.
    int32_t previous = srcBits == 8 ? (m_lastSample >> 8) + 128 : m_lastSample;
    for (uint32_t k = 0; k < n; k++) {
        int32_t x = sampleAt(k);
        if (doubling) {
            int32_t mid = srcBits == 8 ? (int32_t)((uint32_t)previous / 2 + (uint32_t)x / 2)
                                       : previous / 2 + x / 2;
            put(mid);
        }
        put(x);
        previous = x;
    }
    if (n > 0) {
        int32_t last = sampleAt(n - 1);
        m_nextLastSample = (int16_t)(srcBits == 8 ? (last - 128) * 256 : last);
    }
}

#if defined(VUK_AVX2_PATHS)
namespace {

// Sixteen at a time, saturated by the pack as in the eight-wide loop
// below; the pack works per 128-bit half, so the halves are put back in
// order.
__attribute__((target("avx2"))) uint32_t narrowAvx2(const int32_t *in, short *out, uint32_t n) {
    uint32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i),
                            _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8));
    }
    return i;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// Thirty-two at a time, by the saturating move.
__attribute__((target("avx512f,avx512bw"))) uint32_t narrowAvx512(const int32_t *in, short *out,
                                                                  uint32_t n) {
    uint32_t i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i a = _mm512_cvtsepi32_epi16(_mm512_loadu_si512(in + i));
        __m256i b = _mm512_cvtsepi32_epi16(_mm512_loadu_si512(in + i + 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i + 16), b);
    }
    return i;
}
#pragma GCC diagnostic pop

}  // namespace
#endif

void narrowTo16(const int32_t *in, short *out, uint32_t n) {
    narrowTo16With(SampleKernel::avx512, in, out, n);
}

void narrowTo16With(SampleKernel k, const int32_t *in, short *out, uint32_t n) {
    uint32_t i = 0;
#if defined(VUK_AVX2_PATHS)
    if (k >= SampleKernel::avx512 && n >= 32 && vukHaveAvx512bw()) i = narrowAvx512(in, out, n);
    if (k >= SampleKernel::avx2 && n - i >= 16 && vukHaveAvx2())
        i += narrowAvx2(in + i, out + i, n - i);
#endif
#if defined(__SSE2__)
    // The pack saturates.
    for (; k >= SampleKernel::sse2 && i + 8 <= n; i += 8) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packs_epi32(a, b));
    }
#endif
    for (; i < n; i++) out[i] = static_cast<short>(saturate16(in[i]));
}
