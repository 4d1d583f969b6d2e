// The whole system as an application meets it: one instance of language 6
// (Chinese, UTF-8 text) over the build tree's ulx.ini, which registers the
// real engine, romanizer and SSML filter. Records every message with the
// number of samples the application had received when it arrived, and gives
// the engine's phonetic notation of a text. Shared by the fidelity and the
// message tests.
#ifndef SYSTEM_FIDELITY_SYSTEM_SPEAKER_H
#define SYSTEM_FIDELITY_SYSTEM_SPEAKER_H

#include <stdint.h>
#include <stdlib.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <ulx.h>

namespace systest {

// Language 6, dialect 0, code set 8: text in UCS-2 units.
constexpr ULXLanguageDialect kChinese = 6u << 16 | 8u << 8;

// UTF-8 to UCS-2 units, NUL-terminated (the first plane only).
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

// The environment of every system test: the build tree's ini, and the
// device emulation where the test has no device of its own.
inline void useSystemIni() {
    setenv("ULXINI", SYSTEM_INI, 0);
    setenv("ULX_AUDIO_EMULATION", "1", 0);
}

struct Message {
    int32_t message;
    intptr_t param;
    long samples;  // samples heard before this message
    std::string phoneme;  // the phone of a phoneme message (message 3)
};

class Speaker {
public:
    explicit Speaker(ULXLanguageDialect language = kChinese) {
        useSystemIni();
        h = ulxNewEx(language);
        if (h) ulxRegisterCallback(h, &Speaker::callback, this);
    }
    ~Speaker() {
        if (h) ulxDelete(h);
    }
    Speaker(const Speaker &) = delete;
    Speaker &operator=(const Speaker &) = delete;

    // Output into the application's buffer.
    bool useBuffer(int size = 4096) {
        m_buffer.assign(static_cast<size_t>(size), 0);
        return ulxSetOutputBuffer(h, size, m_buffer.data()) != 0;
    }
    // Speaks the text and waits for the end; false when a call failed.
    bool say(const std::string &text) {
        clear();
        std::vector<UInt16> units = ucs2(text);
        return ulxAddText(h, units.data()) && ulxSynthesize(h) && ulxSynchronize(h);
    }
    // The engine's phonetic notation of the text (manual mode, the phoneme
    // messages' text); the mode is restored afterwards.
    std::string phonemes(const std::string &text) {
        clear();
        std::string out;
        int mode = ulxGetParam(h, ulxSynthMode);
        ulxSetParam(h, ulxSynthMode, 1);
        m_phonemeText.assign(8192, 0);
        std::vector<UInt16> units = ucs2(text);
        if (ulxAddText(h, units.data()) &&
            ulxGeneratePhonemes(h, static_cast<int>(m_phonemeText.size()), m_phonemeText.data())) {
            std::lock_guard<std::mutex> hold(m_lock);
            out = m_phonemes;
        }
        ulxSetParam(h, ulxSynthMode, mode);
        return out;
    }
    std::vector<Message> messages() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_heard;
    }
    std::vector<short> samples() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_samples;
    }
    void clear() {
        std::lock_guard<std::mutex> hold(m_lock);
        m_heard.clear();
        m_samples.clear();
        m_phonemes.clear();
    }

    ULXHand h = NULL_ULX_HAND;
    // Called with every message inside the callback (null: nothing).
    std::function<void(int32_t message)> onMessage;

private:
    static int32_t callback(ULXHand, int32_t message, intptr_t param, void *data) {
        auto *s = static_cast<Speaker *>(data);
        std::lock_guard<std::mutex> hold(s->m_lock);
        Message m{message, param, static_cast<long>(s->m_samples.size()), {}};
        if (message == ulxSampleMessage && param > 0 &&
            static_cast<size_t>(param) <= s->m_buffer.size())
            s->m_samples.insert(s->m_samples.end(), s->m_buffer.begin(),
                                s->m_buffer.begin() + param);
        if (message == ulxPhonemeMessage && param > 0 &&
            static_cast<size_t>(param) <= s->m_phonemeText.size())
            for (intptr_t i = 0; i < param; ++i)
                s->m_phonemes += static_cast<char>(s->m_phonemeText[static_cast<size_t>(i)]);
        if (message == ulxPhonemeIndexMessage && param) {
            const auto *d = reinterpret_cast<const PhonemeIndexData *>(param);
            // Six 16-bit units in a UCS-2 language.
            for (size_t n = 0; n + 1 < sizeof d->name; n += 2) {
                unsigned u = d->name[n] | d->name[n + 1] << 8;
                if (!u) break;
                m.phoneme += static_cast<char>(u);
            }
        }
        s->m_heard.push_back(m);
        if (s->onMessage) s->onMessage(message);
        return ulxProcessed;
    }

    std::mutex m_lock;
    std::vector<short> m_buffer;
    std::vector<UInt16> m_phonemeText;  // 16-bit units in a UCS-2 language
    std::vector<short> m_samples;
    std::vector<Message> m_heard;
    std::string m_phonemes;
};

}  // namespace systest

#endif
