// The engine's samples gathered and converted (samplegatherer.h).
#include <ulxsynth/samplegatherer.h>

#include <new>

// Sets up, drops and runs a single rate conversion, 11025 to 22050 Hz on 32-bit mono samples. Any
// other pair deletes an existing converter and returns -4, after which convert hands the gathered
// samples back unchanged. A repeated valid call reuses the converter object.
int32_t SampleGatherer::createConverter(int32_t from, int32_t to) {
    if (from != 11025 || to != 22050) {
        deleteConverter();
        return -4;
    }
    if (m_converter == nullptr) {
        m_converter = new (std::nothrow) AudioConverter();
        if (m_converter == nullptr) return -2;
    }
    const tWAVEFORMATEX source = {WAVE_TAG_PCM, 1, 11025, 44100, 4, 32, 0};
    const tWAVEFORMATEX dest = {WAVE_TAG_PCM, 1, 22050, 88200, 4, 32, 0};
    int32_t r = m_converter->setSourceFormat(&source);
    if (r == 0) r = m_converter->setDestFormat(&dest);
    if (r != 0) deleteConverter();
    return r;
}

void SampleGatherer::deleteConverter() {
    delete m_converter;
    m_converter = nullptr;
}

int32_t *SampleGatherer::convert(int32_t *count) {
    if (m_converter == nullptr) return m_gather;
    SDATA in = {reinterpret_cast<unsigned char *>(m_gather), static_cast<uint32_t>(*count) * 4u};
    SDATA *out = nullptr;
    // On failure the gathered block is returned with *count untouched, so pointer and count still
    // match.
    if (m_converter->convertSamples(in, &out) != 0 || out == nullptr) return m_gather;
    *count = static_cast<int32_t>(out->length / 4);
    return reinterpret_cast<int32_t *>(out->data);
}
