// One instance speaking through ulx.h as an application does: text given
// as UTF-8 is handed over in the instance's code set (as UCS-2 units in
// code sets 8 to 10, as bytes otherwise). The callback counts what it
// hears (samples, blocks, indices, words) and, when asked, keeps every
// message with the number of samples heard before it, the phoneme names
// and the samples themselves. Shared by the whole-system benchmark, soak,
// stress, fidelity and message tests, and by the pinyin tests and
// benchmark (pinyin_speech.h builds on it).
#ifndef SYSTEM_SYSTEM_SPEAKER_H
#define SYSTEM_SYSTEM_SPEAKER_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <ulx.h>

#include "module_keep.h"

namespace system_speaker {

// Mandarin: annotated pinyin (code set 1, which the romanizer passes
// through; code set 0 is GB18030), characters in UCS-2.
constexpr ULXLanguageDialect kPinyin = 0x60100;
constexpr ULXLanguageDialect kCharacters = 0x60800;

// Sample-rate codes of ulxSampleRate.
inline int rateCode(int rate) {
    return rate == 8000 ? 0 : rate == 22050 ? 2 : 1;
}

// UTF-8 to UCS-2 units, zero-ended (the first plane only: U+FFFD beyond
// it and for a broken sequence).
inline std::vector<UInt16> ucs2(const std::string &utf8) {
    std::vector<UInt16> out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned u = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            u = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            u = (c & 0x1Fu) << 6 | (utf8[i + 1] & 0x3Fu);
            len = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
            u = (c & 0x0Fu) << 12 | (utf8[i + 1] & 0x3Fu) << 6 | (utf8[i + 2] & 0x3Fu);
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        }
        out.push_back(static_cast<UInt16>(u));
        i += len;
    }
    out.push_back(0);
    return out;
}

// Code points of UTF-8 text.
inline size_t characters(const std::string &text) {
    size_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// CPU seconds of the whole process (the synthesis thread's too): what one
// core spends, whatever else the machine runs.
inline double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Resident set size in bytes (/proc/self/statm, second field, pages).
inline double residentBytes() {
    FILE *f = fopen("/proc/self/statm", "r");
    long size = 0, resident = 0;
    if (f) {
        if (fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
        fclose(f);
    }
    return static_cast<double>(resident) * 4096.0;
}

// What the callback counted since the last clear(). Written on the thread
// that synchronizes; atomic so another thread may read a progress figure.
struct Heard {
    std::atomic<size_t> samples{0};
    std::atomic<int> blocks{0};
    std::atomic<int> indices{0};
    std::atomic<int> words{0};
    std::atomic<int> lastIndex{0};
    std::atomic<bool> indexOutOfOrder{false};
    void clear() {
        samples = 0;
        blocks = 0;
        indices = 0;
        words = 0;
        lastIndex = 0;
        indexOutOfOrder = false;
    }
};

struct Message {
    int32_t message;
    intptr_t param;
    long samples;         // samples heard before this message
    std::string phoneme;  // the phone of a phoneme index message (message 3)
};

// How an instance is made. ULXINI and ULX_AUDIO_EMULATION are set to ini
// and emulation unless the environment has them (libulx reads the voices
// when it loads, the language sections when an instance is made; the
// emulation lets an instance start on a machine without a sound device).
struct Setup {
    ULXLanguageDialect language = kCharacters;
    const char *ini = nullptr;  // null: leave ULXINI as it is
    const char *emulation = "speed=100";
    int buffer = 0;  // samples of the application's buffer; 0: none yet
    int rate = 0;    // samples per second; 0: the instance's default
    bool wordIndices = false;
    bool phonemeIndices = false;
    int copyVoice = 0;         // standard voice copied into voice 0; 0: none
    bool female = false;       // vocal tract 1 for voice 0
    bool record = false;       // keep every message (messages())
    bool keepSamples = false;  // keep the samples (samples())
};

#ifdef ULX_SYSTEM_INI
// The system ini's instance as the benchmark and the soak use it: its own
// buffer at the given rate, word messages, standard voice 1.
inline Setup systemSetup(ULXLanguageDialect language, int rate = 22050, int buffer = 4096) {
    Setup s;
    s.language = language;
    s.ini = ULX_SYSTEM_INI;
    s.buffer = buffer;
    s.rate = rate;
    s.wordIndices = true;
    s.copyVoice = 1;
    return s;
}

// The system ini's character instance as the fidelity and message tests
// use it: everything kept, the instance's own defaults otherwise (a test
// chooses its output and rate), the device emulated at its own pace.
inline Setup recordingSetup() {
    Setup s;
    s.ini = ULX_SYSTEM_INI;
    s.emulation = "1";
    s.record = true;
    s.keepSamples = true;
    return s;
}
#endif

class Speaker {
public:
    explicit Speaker(const Setup &setup) : setup_(setup) {
        if (setup.ini) setenv("ULXINI", setup.ini, 0);
        if (setup.emulation) setenv("ULX_AUDIO_EMULATION", setup.emulation, 0);
        h = ulxNewEx(setup.language);
        if (!h) return;
        ulxRegisterCallback(h, &Speaker::callback, this);
        ok_ = (!setup.buffer || useBuffer(setup.buffer)) &&
              (!setup.rate || ulxSetParam(h, ulxSampleRate, rateCode(setup.rate)) >= 0) &&
              (!setup.wordIndices || ulxSetParam(h, ulxWantWordIndex, 1) >= 0) &&
              (!setup.phonemeIndices || ulxSetParam(h, ulxWantPhonemeIndices, 1) >= 0) &&
              (!setup.copyVoice || ulxCopyVoice(h, setup.copyVoice, 0) != 0) &&
              (!setup.female || ulxSetVoiceParam(h, 0, ulxGender, 1) >= 0);
    }
#ifdef ULX_SYSTEM_INI
    Speaker() : Speaker(recordingSetup()) {}
    explicit Speaker(ULXLanguageDialect language, int rate = 22050, int buffer = 4096)
        : Speaker(systemSetup(language, rate, buffer)) {}
#endif
    virtual ~Speaker() {
#ifdef SYSTEM_KEPT_MODULES
        // The modules this instance loaded stay for the next one
        // (module_keep.h); it loaded them fresh, as a host does.
        if (h) module_keep::keepLoaded(SYSTEM_KEPT_MODULES);
#endif
        if (h) ulxDelete(h);
    }
    Speaker(const Speaker &) = delete;
    Speaker &operator=(const Speaker &) = delete;

    bool ok() const {
        return ok_;
    }
    ULXHand handle() const {
        return h;
    }
    bool ucs2() const {
        unsigned set = setup_.language >> 8 & 0xff;
        return set >= 8 && set <= 10;
    }

    // Output into the application's buffer of size samples.
    bool useBuffer(int size = 4096) {
        buffer_.assign(static_cast<size_t>(size), 0);
        return ulxSetOutputBuffer(h, size, buffer_.data()) != 0;
    }

    // Adds UTF-8 text in the instance's code set.
    bool add(const std::string &text) {
        if (!h) return false;
        if (!ucs2()) return ulxAddText(h, text.c_str()) != 0;
        std::vector<UInt16> units = system_speaker::ucs2(text);
        return ulxAddText(h, units.data()) != 0;
    }

    // Forgets what was heard and kept, adds the text, speaks it and waits
    // for the end; false when a call failed (status() tells the rest).
    bool speak(const std::string &text) {
        clear();
        return add(text) && ulxSynthesize(h) && ulxSynchronize(h);
    }
    // speak(), and the status is clean afterwards (a module that cannot
    // load aside).
    bool say(const std::string &text) {
        return speak(text) && status() == 0;
    }

    // The engine's phonetic notation of the text (manual mode, the phoneme
    // messages' text, through a phoneme buffer of the given bytes); the mode
    // is restored afterwards.
    std::string phonemes(const std::string &text, int bytes = 8192) {
        clear();
        std::string out;
        int mode = ulxGetParam(h, ulxSynthMode);
        ulxSetParam(h, ulxSynthMode, 1);
        // bytes bytes, in whole 16-bit units.
        phonemeText_.assign(static_cast<size_t>(bytes > 0 ? bytes : 0) / 2 + 1, 0);
        if (add(text) && ulxGeneratePhonemes(h, bytes, phonemeText_.data())) {
            std::lock_guard<std::mutex> hold(lock_);
            out = phonemes_;
        }
        ulxSetParam(h, ulxSynthMode, mode);
        return out;
    }

    int32_t status() const {
        return h ? ulxProgStatus(h) & ~ULX_CANNOTLOADMODULE : -1;
    }
    std::string error() const {
        char message[ULX_ERROR_MESSAGE_SIZE * 2] = {};
        if (h) ulxErrorMessage(h, message);
        return message;
    }

    std::vector<Message> messages() {
        std::lock_guard<std::mutex> hold(lock_);
        return heardMessages_;
    }
    std::vector<short> samples() {
        std::lock_guard<std::mutex> hold(lock_);
        return samples_;
    }
    void clear() {
        std::lock_guard<std::mutex> hold(lock_);
        heard.clear();
        heardMessages_.clear();
        samples_.clear();
        phonemes_.clear();
    }
    void keepSamples(bool keep) {
        setup_.keepSamples = keep;
    }

    ULXHand h = NULL_ULX_HAND;
    Heard heard;
    // Called with each block of samples as it arrives (null: none).
    void (*onBlock)(void *data, const short *samples, int count) = nullptr;
    void *blockData = nullptr;
    // Called with every message inside the callback (empty: nothing).
    std::function<void(int32_t message)> onMessage;

private:
    static int32_t callback(ULXHand, int32_t message, intptr_t param, void *data) {
        Speaker *self = static_cast<Speaker *>(data);
        const size_t before = self->heard.samples;
        const bool block = message == ulxSampleMessage && param > 0 &&
                           static_cast<size_t>(param) <= self->buffer_.size();
        if (block) {
            if (self->onBlock) self->onBlock(self->blockData, self->buffer_.data(), int(param));
            self->heard.samples += static_cast<size_t>(param);
            ++self->heard.blocks;
        } else if (message == ulxIndexMessage) {
            if (static_cast<int>(param) < self->heard.lastIndex) self->heard.indexOutOfOrder = true;
            self->heard.lastIndex = static_cast<int>(param);
            ++self->heard.indices;
        } else if (message == ulxWordIndexMessage) {
            ++self->heard.words;
        }
        if (self->setup_.record || self->setup_.keepSamples)
            self->keep(message, param, before, block);
        if (self->onMessage) self->onMessage(message);
        return ulxProcessed;
    }

    void keep(int32_t message, intptr_t param, size_t before, bool block) {
        std::lock_guard<std::mutex> hold(lock_);
        if (block && setup_.keepSamples)
            samples_.insert(samples_.end(), buffer_.begin(), buffer_.begin() + param);
        if (!setup_.record) return;
        Message m{message, param, static_cast<long>(before), {}};
        // The parameter counts 16-bit units in a UCS-2 language, bytes in
        // the others.
        if (message == ulxPhonemeMessage && param > 0) {
            const size_t n = static_cast<size_t>(param);
            if (ucs2() && n <= phonemeText_.size()) {
                for (size_t i = 0; i < n; ++i) phonemes_ += static_cast<char>(phonemeText_[i]);
            } else if (!ucs2() && n <= phonemeText_.size() * 2) {
                phonemes_.append(reinterpret_cast<const char *>(phonemeText_.data()), n);
            }
        }
        if (message == ulxPhonemeIndexMessage && param) {
            const auto *d = reinterpret_cast<const PhonemeIndexData *>(param);
            // At most four; 16-bit units in a UCS-2 language.
            const bool wide = (d->language & 0x800) != 0;
            for (size_t n = 0; n < 4; ++n) {
                unsigned u = wide ? d->name[2 * n] | d->name[2 * n + 1] << 8 : d->name[n];
                if (!u) break;
                m.phoneme += static_cast<char>(u);
            }
        }
        heardMessages_.push_back(m);
    }

    Setup setup_;
    bool ok_ = false;
    std::mutex lock_;
    std::vector<short> buffer_;
    // The phoneme buffer: 16-bit units in a UCS-2 language, bytes otherwise.
    std::vector<UInt16> phonemeText_;
    std::vector<short> samples_;
    std::vector<Message> heardMessages_;
    std::string phonemes_;
};

}  // namespace system_speaker

#endif
