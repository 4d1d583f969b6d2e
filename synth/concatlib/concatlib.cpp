// The stand-in concatenative library: datasets are small text files that
// name their rate, and each phone of the enhanced phonetic text becomes a
// tone of its pitch for its duration (silence for pauses), delivered at
// the dataset's rate through the sample callback.
#include "concatlib.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <new>
#include <string>

#include <ulxmodule.h>

namespace {

struct Stats {
    std::atomic<long> objects;
    std::atomic<long> live;
    std::atomic<long> inits;
    std::atomic<long> phrases;
    std::atomic<long> stars;
    std::atomic<long> samples;
};
Stats g_stats;
std::mutex g_lastLock;
std::string g_lastText;  // guarded by g_lastLock

const int kBlock = 256;
// The longest phone or pause spoken: longer items are cut to it.
const long kMaxItemMs = 10000;
const double kPi = 3.14159265358979323846;

// Reads an unsigned decimal at *p (advancing it); false without digits.
bool readNumber(const char **p, const char *end, long *value) {
    const char *q = *p;
    long v = 0;
    bool any = false;
    while (q < end && *q >= '0' && *q <= '9') {
        if (v < 1000000) v = v * 10 + (*q - '0');
        ++q;
        any = true;
    }
    *p = q;
    *value = v;
    return any;
}

class ConcatVoice final : public ZembrelWrap {
public:
    ConcatVoice()
        : m_refs(0),
          m_rate(0),
          m_basePitch(120),
          m_volume(1.0),
          m_speed(180),
          m_pitchBaseline(120),
          m_phase(0.0) {}

    int queryInterface(unsigned long id, void **out) override {
        if (out != nullptr) *out = id == 6 ? this : nullptr;
        return id == 6;
    }
    int addRef() override { return ++m_refs; }
    int release() override {
        int left = --m_refs;
        if (left > 0) return left;
        g_stats.live--;
        delete this;
        return 0;
    }

    void setSampleCallback(SampleCallback callback, void *data) override {
        m_sample = callback;
        m_sampleData = data;
    }
    void setWordCallback(IntCallback callback, void *data) override {
        m_word = callback;
        m_wordData = data;
    }
    void setWordIndexCallback(IntCallback callback, void *data) override {
        m_wordIndex = callback;
        m_wordIndexData = data;
    }
    void setPhonemeCallback(IntCallback callback, void *data) override {
        m_phoneme = callback;
        m_phonemeData = data;
    }
    void setUserIndexCallback(DataCallback callback, void *data) override {
        m_userIndex = callback;
        m_userIndexData = data;
    }

    int zembrelDSInit(const char *datasetPath, int32_t, void *voiceData, int) override {
        g_stats.inits++;
        if (datasetPath == nullptr) {
            // A registered voice without a dataset entry: its data names the rate.
            const ConcatVoiceData *v = static_cast<const ConcatVoiceData *>(voiceData);
            if (v == nullptr) return 1;
            if (v->sampleRate != 8000 && v->sampleRate != 11025 && v->sampleRate != 22050) return 3;
            m_rate = v->sampleRate;
            return 0;
        }
        FILE *f = fopen(datasetPath, "r");
        if (f == nullptr) return 2;
        int rate = 0;
        int pitch = 120;
        char line[256];
        while (fgets(line, sizeof line, f) != nullptr) {
            int v = 0;
            if (sscanf(line, "rate %d", &v) == 1) rate = v;
            if (sscanf(line, "pitch %d", &v) == 1 && v >= 40 && v <= 800) pitch = v;
        }
        fclose(f);
        if (rate != 8000 && rate != 11025 && rate != 22050) return 3;
        m_rate = rate;
        m_basePitch = pitch;
        return 0;
    }

    int synthesizeText(const char *text) override {
        if (text == nullptr) return 1;
        {
            std::lock_guard<std::mutex> lock(g_lastLock);
            g_lastText = text;
        }
        if (text[0] == '*') {
            g_stats.stars++;
            return 0;
        }
        if (m_rate == 0) return 1;  // no dataset open
        g_stats.phrases++;
        const char *p = strchr(text, '{');
        if (p == nullptr) return 0;
        const char *end = p + strlen(p);
        ++p;
        while (p < end && *p != '}') {
            while (p < end && *p == ' ') ++p;
            if (p >= end || *p == '}') break;
            const char *token = p;
            while (p < end && *p != ' ' && *p != '}') ++p;
            speakToken(token, p);
        }
        m_phase = 0.0;
        return 0;
    }

    int setParameter(int32_t id, double value) override {
        switch (id) {
        case 12:
            if (value >= 0.0 && value <= 2.0) m_volume = value;
            return 0;
        case 15:
            if (value >= 50.0 && value <= 600.0) m_speed = static_cast<int>(value);
            return 0;
        case 16:
            if (value >= 40.0 && value <= 800.0) m_pitchBaseline = static_cast<int>(value);
            return 0;
        case 17:
        case 21:
        case 22:
        case 23: {
            // A text address carried in the double.
            const char *t = reinterpret_cast<const char *>(static_cast<uintptr_t>(value));
            std::string &slot = id == 17 ? m_cachePath : m_textParam[id - 21];
            slot = t != nullptr ? t : "";
            return 0;
        }
        case 14:
        case 19:
        case 20:
            return 0;
        default:
            return 1;
        }
    }
    int reserved() override { return 0; }
    int getVoiceAttributes(void *voiceData, ULXLanguageDialect *language,
                           int32_t *sampleRate) override {
        const ConcatVoiceData *v = static_cast<const ConcatVoiceData *>(voiceData);
        if (v == nullptr) return 1;
        if (language != nullptr) *language = v->language;
        if (sampleRate != nullptr) *sampleRate = v->sampleRate;
        return 0;
    }
    void setBreakCallback(IntCallback callback, void *data) override {
        m_break = callback;
        m_breakData = data;
    }

private:
    ~ConcatVoice() = default;

    // One item of the phrase, [token, end).
    void speakToken(const char *token, const char *end) {
        size_t n = static_cast<size_t>(end - token);
        if (n == 2 && token[0] == 'u' && token[1] == 'i') {
            if (m_userIndex != nullptr) m_userIndex(m_userIndexData);
            return;
        }
        const char *open = static_cast<const char *>(memchr(token, '(', n));
        if (open == nullptr) return;  // "$", "<+" and unknown items
        const char *q = open + 1;
        long duration = -1;
        long pitch = m_basePitch;
        bool pause = token[0] == '#';
        while (q < end && *q != ')') {
            char kind = *q++;
            long v = 0;
            if (!readNumber(&q, end, &v)) break;
            if (kind == 'd' || kind == 'p') duration = v;
            if (kind == 'f' && v >= 40 && v <= 2000) pitch = v;
            if (q < end && *q == ',') ++q;
        }
        if (duration < 0) return;
        if (duration > kMaxItemMs) duration = kMaxItemMs;
        if (!pause && m_phoneme != nullptr)
            m_phoneme(static_cast<unsigned char>(token[0]), m_phonemeData);
        long ms = pause ? duration : duration * 180 / m_speed;
        long count = ms * m_rate / 1000;
        double frequency = static_cast<double>(pitch) * m_pitchBaseline / 120.0;
        emit(count, pause ? 0.0 : frequency);
    }

    // count samples of a tone (frequency 0: silence), in blocks.
    void emit(long count, double frequency) {
        int32_t block[kBlock];
        double step = 2.0 * kPi * frequency / m_rate;
        double amplitude = frequency > 0.0 ? kConcatAmplitude * m_volume : 0.0;
        while (count > 0) {
            int n = count < kBlock ? static_cast<int>(count) : kBlock;
            for (int i = 0; i < n; ++i) {
                block[i] = static_cast<int32_t>(lround(amplitude * sin(m_phase)));
                m_phase += step;
                if (m_phase > 2.0 * kPi) m_phase -= 2.0 * kPi;
            }
            if (m_sample != nullptr) m_sample(n, block, m_sampleData);
            g_stats.samples += n;
            count -= n;
        }
    }

    std::atomic<int> m_refs;
    int m_rate;
    int m_basePitch;
    double m_volume;
    int m_speed;
    int m_pitchBaseline;
    double m_phase;
    std::string m_cachePath;
    std::string m_textParam[3];
    SampleCallback m_sample = nullptr;
    void *m_sampleData = nullptr;
    IntCallback m_word = nullptr;
    void *m_wordData = nullptr;
    IntCallback m_wordIndex = nullptr;
    void *m_wordIndexData = nullptr;
    IntCallback m_phoneme = nullptr;
    void *m_phonemeData = nullptr;
    DataCallback m_userIndex = nullptr;
    void *m_userIndexData = nullptr;
    IntCallback m_break = nullptr;
    void *m_breakData = nullptr;
};

}  // namespace

ULX_MODULE_ENTRY int getObject(unsigned long id, ZembrelWrap **out) {
    if (out == nullptr) return 0;
    *out = nullptr;
    if (id != 5) return 0;
    ConcatVoice *voice = new (std::nothrow) ConcatVoice();
    if (voice == nullptr) return 0;
    voice->addRef();
    g_stats.objects++;
    g_stats.live++;
    *out = voice;
    return 1;
}

ULX_MODULE_ENTRY long concatLibStats(const char *key) {
    if (key == nullptr) return -1;
    struct Named {
        const char *key;
        std::atomic<long> *value;
    };
    const Named named[] = {
        {"objects", &g_stats.objects}, {"live", &g_stats.live},   {"inits", &g_stats.inits},
        {"phrases", &g_stats.phrases}, {"stars", &g_stats.stars}, {"samples", &g_stats.samples},
    };
    if (strcmp(key, "reset") == 0) {
        for (const Named &n : named)
            if (n.value != &g_stats.live) n.value->store(0);
        return 0;
    }
    for (const Named &n : named)
        if (strcmp(key, n.key) == 0) return n.value->load();
    return -1;
}

ULX_MODULE_ENTRY int concatLibLastText(char *buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    std::lock_guard<std::mutex> lock(g_lastLock);
    snprintf(buffer, static_cast<size_t>(size), "%s", g_lastText.c_str());
    return 1;
}
