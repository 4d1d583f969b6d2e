// Annotated pinyin spoken through the public functions of ulx.h, as an
// application speaks it: language 6 of the build tree's ulx.ini (the
// engine module with the fake romanizer), samples into the application's
// buffer, and each phoneme message kept with the number of samples heard
// before it (where that phone starts). Shared by the end-to-end tests and
// pinyin_bench.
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

namespace pinyin_speech {

// Mandarin, dialect 0, the code set of bytes.
constexpr ULXLanguageDialect kMandarin = 0x60000;

// Sample-rate codes of ulxSampleRate.
inline int rateCode(int rate) {
    return rate == 8000 ? 0 : rate == 22050 ? 2 : 1;
}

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

// Names ULXINI after the build tree's ulx.ini unless it is set already
// (CTest sets it: libulx reads the voices when it loads, the language
// sections when an instance is made), and lets an instance start on a
// machine without a sound device (nothing is played: the samples go to
// the buffer).
inline void useBuildIni() {
#ifdef ULX_BINARY_DIR
    setenv("ULXINI", ULX_BINARY_DIR "/ulx.ini", 0);
#endif
    setenv("ULX_AUDIO_EMULATION", "speed=100", 0);
}

// One instance speaking into its own buffer. Voice 0 starts as standard
// voice 1; `female` gives it vocal tract 1 and changes nothing else.
class Speaker {
public:
    explicit Speaker(int rate, bool female = false, int bufferSamples = 4096)
        : buffer_(static_cast<size_t>(bufferSamples)) {
        useBuildIni();
        h_ = ulxNewEx(kMandarin);
        if (!h_) return;
        ulxRegisterCallback(h_, &Speaker::callback, this);
        ok_ = ulxSetOutputBuffer(h_, bufferSamples, buffer_.data()) != 0 &&
              ulxSetParam(h_, ulxSampleRate, rateCode(rate)) >= 0 &&
              ulxSetParam(h_, ulxWantPhonemeIndices, 1) >= 0 && ulxCopyVoice(h_, 1, 0) != 0 &&
              (!female || ulxSetVoiceParam(h_, 0, ulxGender, 1) >= 0);
    }
    ~Speaker() {
        if (h_) ulxDelete(h_);
    }
    Speaker(const Speaker &) = delete;
    Speaker &operator=(const Speaker &) = delete;

    bool ok() const { return ok_; }
    ULXHand handle() const { return h_; }

    // Speaks text to its end.
    Speech say(const std::string &text) {
        Speech s;
        current_ = &s;
        s.spoken = ok_ && ulxAddText(h_, text.c_str()) && ulxSynthesize(h_) && ulxSynchronize(h_);
        current_ = nullptr;
        if (h_) {
            s.status = ulxProgStatus(h_) & ~ULX_CANNOTLOADMODULE;
            if (s.status) {
                char message[ULX_ERROR_MESSAGE_SIZE * 2] = {};
                ulxErrorMessage(h_, message);
                s.error = message;
                ulxClearErrors(h_);
            }
        }
        return s;
    }

    // Called with each block of samples as it arrives (null: none).
    void (*onBlock)(void *data, const short *samples, int count) = nullptr;
    void *blockData = nullptr;
    bool keepSamples = true;

private:
    static int32_t callback(ULXHand, int32_t message, intptr_t param, void *data) {
        Speaker *self = static_cast<Speaker *>(data);
        Speech *s = self->current_;
        if (message == ulxSampleMessage && param > 0 &&
            static_cast<size_t>(param) <= self->buffer_.size()) {
            if (self->onBlock) self->onBlock(self->blockData, self->buffer_.data(), int(param));
            if (s && self->keepSamples)
                s->samples.insert(s->samples.end(), self->buffer_.begin(),
                                  self->buffer_.begin() + param);
            if (s) s->heard += size_t(param);
        } else if (message == ulxPhonemeIndexMessage && param && s) {
            const PhonemeIndexData *d = reinterpret_cast<const PhonemeIndexData *>(param);
            std::string name(reinterpret_cast<const char *>(d->name),
                             strnlen(reinterpret_cast<const char *>(d->name), 4));
            s->phones.push_back({name, s->heard});
        }
        return ulxProcessed;
    }

    std::vector<short> buffer_;
    ULXHand h_ = NULL_ULX_HAND;
    bool ok_ = false;
    Speech *current_ = nullptr;
};

}  // namespace pinyin_speech

#endif
