// The engine's samples on their way out: frames gathered into one block,
// doubled from 11025 to 22050 Hz when a converter is set, and handed to
// the output as a whole.  Synthesis thread only, apart from the converter
// changes (made under SynthThread's m_mutex while no synthesis runs).
#ifndef ULXSYNTH_SAMPLEGATHERER_H
#define ULXSYNTH_SAMPLEGATHERER_H

#include <stdint.h>
#include <string.h>

#include <ulxsynth/audioconverter.h>

class SampleGatherer {
public:
    // At most this many samples after conversion in one block.
    static constexpr int32_t kGatherSize = 4000;

    SampleGatherer() : m_converter(nullptr), m_gathered(0) {}
    ~SampleGatherer() { deleteConverter(); }

    // 0; -4 for a conversion other than 11025 to 22050, -2 out of memory,
    // or the converter's refusal: no converter is left then.
    int32_t createConverter(int32_t from, int32_t to);
    void deleteConverter();
    bool converting() const { return m_converter != nullptr; }

    int32_t gathered() const { return m_gathered; }
    // Stop: what is gathered goes unwritten.
    void drop() { m_gathered = 0; }

    // Gathers count samples; write(samples, count) for each full block.
    template <class Write>
    void add(int count, const int32_t *samples, Write write) {
        const int32_t room = m_converter != nullptr ? kGatherSize / 2 : kGatherSize;
        while (count > 0) {
            int32_t n = count;
            if (n > room - m_gathered) n = room - m_gathered;
            memcpy(m_gather + m_gathered, samples, static_cast<size_t>(n) * sizeof(int32_t));
            m_gathered += n;
            samples += n;
            count -= n;
            if (m_gathered >= room) flush(write);
        }
    }

    // write(samples, count) for what is gathered (converted), if anything.
    template <class Write>
    void flush(Write write) {
        int32_t count = m_gathered;
        m_gathered = 0;
        if (count == 0) return;
        int32_t *samples = convert(&count);
        write(samples, count);
        if (m_converter != nullptr) m_converter->storeHistory();
    }

private:
    SampleGatherer(const SampleGatherer &) = delete;
    SampleGatherer &operator=(const SampleGatherer &) = delete;
    // The gathered block converted (the converter's buffer), or itself.
    int32_t *convert(int32_t *count);

    AudioConverter *m_converter;
    int32_t m_gathered;
    int32_t m_gather[kGatherSize];
};

#endif
