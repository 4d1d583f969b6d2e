// Annotated pinyin spoken through the public functions of ulx.h, as an
// application speaks it: language 6 of the build tree's ulx.ini (the
// engine module with the fake romanizer), samples into the application's
// buffer, and each phoneme message kept with the number of samples heard
// before it (where that phone starts). Shared by the end-to-end tests and
// pinyin_bench; the instance is system_speaker's.
#ifndef CHINESE_PINYIN_SPEECH_H
#define CHINESE_PINYIN_SPEECH_H

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <ulx.h>

#include "system_speaker.h"

namespace pinyin_speech {

// Mandarin, dialect 0, the code set of bytes.
constexpr ULXLanguageDialect kMandarin = 0x60000;

struct PhoneAt {
    std::string name;  // as registered: "_a", "_m", ...
    size_t sample;     // samples heard before its message
};

struct Speech {
    std::vector<short> samples;  // empty when the speaker keeps none
    size_t heard = 0;            // samples delivered
    std::vector<PhoneAt> phones;
    bool spoken = false;  // every call succeeded
    int32_t status = 0;   // ulxProgStatus after speaking
    std::string error;    // ulxErrorMessage when status is not 0

    // The samples from phone i's start to the next phone's (or the end).
    std::pair<size_t, size_t> span(size_t i) const {
        size_t from = phones[i].sample;
        size_t to = i + 1 < phones.size() ? phones[i + 1].sample : samples.size();
        return {from, to};
    }
    // Index of the n-th (from 0) phone named name, or -1.
    int find(const std::string &name, int n = 0) const {
        for (size_t i = 0; i < phones.size(); i++)
            if (phones[i].name == name && n-- == 0) return static_cast<int>(i);
        return -1;
    }
    double rms() const {
        double e = 0;
        for (short s : samples) e += double(s) * s;
        return samples.empty() ? 0 : std::sqrt(e / samples.size());
    }
    int peak() const {
        int m = 0;
        for (short s : samples) m = std::max(m, std::abs(int(s)));
        return m;
    }
};

// The samples as the signal measures read them.
inline std::vector<double> asDouble(const Speech &s) {
    return std::vector<double>(s.samples.begin(), s.samples.end());
}

// The build tree's ulx.ini unless ULXINI is set already (CTest sets it:
// libulx reads the voices when it loads, the language sections when an
// instance is made), and the emulated device.
inline system_speaker::Setup buildSetup(int rate = 0, bool female = false, int buffer = 0,
                                        int voice = 1) {
    system_speaker::Setup s;
    s.language = kMandarin;
#ifdef ULX_BINARY_DIR
    s.ini = ULX_BINARY_DIR "/ulx.ini";
#endif
    s.buffer = buffer;
    s.rate = rate;
    s.phonemeIndices = true;
    s.copyVoice = voice;
    s.female = female;
    s.record = true;
    s.keepSamples = true;
    return s;
}

// Sets the environment of buildSetup() for a test that makes its own
// instances.
inline void useBuildIni() {
    system_speaker::Setup s = buildSetup();
    if (s.ini) setenv("ULXINI", s.ini, 0);
    setenv("ULX_AUDIO_EMULATION", s.emulation, 0);
}

// One instance speaking into its own buffer. Voice 0 starts as standard
// voice `voice` (1 unless given); `female` gives it vocal tract 1 and
// changes nothing else.
class Speaker : public system_speaker::Speaker {
public:
    explicit Speaker(int rate, bool female = false, int bufferSamples = 4096, int voice = 1)
        : system_speaker::Speaker(buildSetup(rate, female, bufferSamples, voice)) {}

    // Speaks text to its end.
    Speech say(const std::string &text) {
        Speech s;
        s.spoken = ok() && speak(text);
        s.heard = heard.samples;
        s.samples = samples();
        for (const system_speaker::Message &m : messages())
            if (m.message == ulxPhonemeIndexMessage)
                s.phones.push_back({m.phoneme, static_cast<size_t>(m.samples)});
        s.status = status();
        if (s.status) {
            s.error = error();
            ulxClearErrors(handle());
        }
        return s;
    }
};

}  // namespace pinyin_speech

#endif
