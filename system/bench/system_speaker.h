// One instance of the real system speaking into the application's buffer
// through ulx.h, as an application does: Chinese character text (UTF-8
// here, handed over as UCS-2 in code set 8) or annotated pinyin (code set
// 0). Counts what the callback hears: samples, indices, words. Shared by
// ulx_bench, the soak and the stress test, and meant for pinyin_bench.
#ifndef SYSTEM_SPEAKER_H
#define SYSTEM_SPEAKER_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <atomic>
#include <string>
#include <vector>

#include <ulx.h>

namespace system_speaker {

// Mandarin: annotated pinyin (code set 1, which the romanizer passes
// through; code set 0 is GB18030), characters in UCS-2.
constexpr ULXLanguageDialect kPinyin = 0x60100;
constexpr ULXLanguageDialect kCharacters = 0x60800;

// Sample-rate codes of ulxSampleRate.
inline int rateCode(int rate) {
    return rate == 8000 ? 0 : rate == 22050 ? 2 : 1;
}

// UTF-8 to 16-bit units, zero-ended; beyond the first plane U+FFFD.
inline std::vector<UInt16> toUcs2(const std::string &text) {
    std::vector<UInt16> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned u = 0xFFFD;
        size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        if (i + len > text.size()) break;
        if (len == 1) u = c;
        if (len == 2) u = (c & 0x1Fu) << 6 | (text[i + 1] & 0x3Fu);
        if (len == 3) u = (c & 0x0Fu) << 12 | (text[i + 1] & 0x3Fu) << 6 | (text[i + 2] & 0x3Fu);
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

// CPU seconds of the whole process (the synthesis thread's too).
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

// Names ULXINI after the system ini unless it is set, and lets an
// instance start without a sound device (the samples go to the buffer).
inline void useSystemIni() {
#ifdef ULX_SYSTEM_INI
    setenv("ULXINI", ULX_SYSTEM_INI, 0);
#endif
    setenv("ULX_AUDIO_EMULATION", "speed=100", 0);
}

// What the callback heard since the last clear(). Written on the thread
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

class Speaker {
public:
    explicit Speaker(ULXLanguageDialect language, int rate = 22050, int bufferSamples = 4096)
        : language_(language), buffer_(static_cast<size_t>(bufferSamples)) {
        useSystemIni();
        h_ = ulxNewEx(language);
        if (!h_) return;
        ulxRegisterCallback(h_, &Speaker::callback, this);
        ok_ = ulxSetOutputBuffer(h_, bufferSamples, buffer_.data()) != 0 &&
              ulxSetParam(h_, ulxSampleRate, rateCode(rate)) >= 0 &&
              ulxSetParam(h_, ulxWantWordIndex, 1) >= 0 && ulxCopyVoice(h_, 1, 0) != 0;
    }
    ~Speaker() {
        if (h_) ulxDelete(h_);
    }
    Speaker(const Speaker &) = delete;
    Speaker &operator=(const Speaker &) = delete;

    bool ok() const { return ok_; }
    ULXHand handle() const { return h_; }
    bool ucs2() const { return (language_ >> 8 & 0xff) >= 8 && (language_ >> 8 & 0xff) <= 10; }

    // Adds UTF-8 text in the instance's code set.
    bool add(const std::string &text) {
        if (!ok_) return false;
        if (!ucs2()) return ulxAddText(h_, text.c_str()) != 0;
        std::vector<UInt16> units = toUcs2(text);
        return ulxAddText(h_, units.data()) != 0;
    }

    // Speaks text to its end: true when every call succeeded and the
    // status is clean afterwards (a module that cannot load aside).
    bool say(const std::string &text) {
        return add(text) && ulxSynthesize(h_) && ulxSynchronize(h_) && status() == 0;
    }

    int32_t status() const { return h_ ? ulxProgStatus(h_) & ~ULX_CANNOTLOADMODULE : -1; }
    std::string error() const {
        char message[ULX_ERROR_MESSAGE_SIZE * 2] = {};
        if (h_) ulxErrorMessage(h_, message);
        return message;
    }

    Heard heard;
    // Called with each block of samples as it arrives (null: none).
    void (*onBlock)(void *data, const short *samples, int count) = nullptr;
    void *blockData = nullptr;

private:
    static int32_t callback(ULXHand, int32_t message, intptr_t param, void *data) {
        Speaker *self = static_cast<Speaker *>(data);
        if (message == ulxSampleMessage && param > 0 &&
            static_cast<size_t>(param) <= self->buffer_.size()) {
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
        return ulxProcessed;
    }

    ULXLanguageDialect language_;
    std::vector<short> buffer_;
    ULXHand h_ = NULL_ULX_HAND;
    bool ok_ = false;
};

}  // namespace system_speaker

#endif
