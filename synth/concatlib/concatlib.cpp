// The stand-in concatenative library: datasets are small text files that
// name their rate, and each phone of the enhanced phonetic text becomes a
// tone for its duration, its pitch following the phrase's F0 points
// (silence for pauses), delivered at the dataset's rate through the sample
// callback.
#include "concatlib.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <ulxmodule.h>

namespace {

struct Stats {
    std::atomic<long> objects;
    std::atomic<long> live;
    std::atomic<long> inits;
    std::atomic<long> phrases;
    std::atomic<long> stars;
    std::atomic<long> samples;
    // Callbacks set, by kind.
    std::atomic<long> sampleSets;
    std::atomic<long> wordSets;
    std::atomic<long> wordIndexSets;
    std::atomic<long> phonemeSets;
    std::atomic<long> userIndexSets;
    std::atomic<long> breakSets;
};
Stats g_stats;
std::mutex g_lastLock;
// The texts given to synthesizeText since the last reset, the latest
// kKeptTexts of them; guarded by g_lastLock.
const size_t kKeptTexts = 64;
std::deque<std::string> g_texts;
long g_textCount = 0;  // all of them, kept or not

const int kBlock = 256;
// The longest phone or pause spoken: longer items are cut to it.
const long kMaxItemMs = 10000;
const double kPi = 3.14159265358979323846;
// F0 points read of one group at the most.
const size_t kMaxPoints = 4096;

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
    ConcatVoice() : m_refs(0), m_rate(0), m_basePitch(120), m_volume(1.0), m_phase(0.0) {}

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
        g_stats.sampleSets++;
        m_sample = callback;
        m_sampleData = data;
    }
    void setWordCallback(IntCallback callback, void *data) override {
        g_stats.wordSets++;
        m_word = callback;
        m_wordData = data;
    }
    void setWordIndexCallback(IntCallback callback, void *data) override {
        g_stats.wordIndexSets++;
        m_wordIndex = callback;
        m_wordIndexData = data;
    }
    void setPhonemeCallback(IntCallback callback, void *data) override {
        g_stats.phonemeSets++;
        m_phoneme = callback;
        m_phonemeData = data;
    }
    void setUserIndexCallback(DataCallback callback, void *data) override {
        g_stats.userIndexSets++;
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
            if (g_texts.size() == kKeptTexts) g_texts.pop_front();
            g_texts.emplace_back(text);
            g_textCount++;
        }
        if (text[0] == '*') {
            g_stats.stars++;
            return 0;
        }
        if (m_rate == 0) return 1;  // no dataset open
        g_stats.phrases++;
        const char *end = text + strlen(text);
        for (const char *p = strchr(text, '{'); p != nullptr && p < end;)
            p = speakGroup(p + 1, end);
        m_phase = 0.0;
        return 0;
    }

    int setParameter(int32_t id, double value) override {
        switch (id) {
        case 12:
            if (value >= 0.0 && value <= 2.0) m_volume = value;
            return 0;
        case 15:
        case 16:
            // The engine's text already carries the voice's speed and pitch.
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
        g_stats.breakSets++;
        m_break = callback;
        m_breakData = data;
    }

private:
    ~ConcatVoice() = default;

    // One group from after its '{': the items up to the '}' item, the F0
    // points after it, the input characters between '%' marks, then "ui"
    // items up to the next group. Gives back where the next group's '{'
    // is, or null.
    const char *speakGroup(const char *p, const char *end) {
        const char *items = p;
        while (p < end) {
            while (p < end && *p == ' ') ++p;
            if (p >= end || *p == '}') break;
            while (p < end && *p != ' ') ++p;
        }
        const char *itemsEnd = p;
        if (p < end) ++p;
        readContour(&p, end);
        while (p < end && *p == ' ') ++p;
        if (p < end && *p == '%' && (p + 1 == end || p[1] == ' ')) p = charactersEnd(p + 1, end);
        const char *next = nullptr;
        const char *q = p;
        for (; q < end; ++q)
            if (*q == '{') {
                next = q;
                break;
            }
        // The items first, then the user indices after the group.
        m_timeMs = 0.0;
        m_point = 0;
        forEachToken(items, itemsEnd, &ConcatVoice::speakItem);
        forEachToken(p, q, &ConcatVoice::userIndexItem);
        return next;
    }

    void forEachToken(const char *p, const char *end,
                      void (ConcatVoice::*item)(const char *, const char *)) {
        while (p < end) {
            while (p < end && *p == ' ') ++p;
            const char *token = p;
            while (p < end && *p != ' ') ++p;
            if (p > token) (this->*item)(token, p);
        }
    }

    void userIndexItem(const char *token, const char *end) {
        if (end - token == 2 && token[0] == 'u' && token[1] == 'i' && m_userIndex != nullptr)
            m_userIndex(m_userIndexData);
    }

    // The F0 points "(t,v)" at *p: t milliseconds after the end of the point
    // before (the first: after the phrase start), v in tens of hertz. A
    // point is taken as an instant; values outside 40 to 2000 Hz are left
    // out.
    void readContour(const char **p, const char *end) {
        m_points.clear();
        const char *q = *p;
        while (q < end && *q == ' ') ++q;
        double at = 0.0;
        while (q < end && *q == '(') {
            const char *r = q + 1;
            bool negative = r < end && *r == '-';
            if (negative) ++r;
            long t = 0, v = 0;
            if (!readNumber(&r, end, &t) || r >= end || *r != ',') break;
            ++r;
            if (!readNumber(&r, end, &v) || r >= end || *r != ')') break;
            q = r + 1;
            if (!negative) at += static_cast<double>(t);
            if (v >= 4 && v <= 200 && m_points.size() < kMaxPoints)
                m_points.push_back(Point{at, static_cast<double>(v) * 10.0});
        }
        *p = q;
    }

    // After the opening "%" of the input characters: past the closing one,
    // the first "%" item followed by the end, a "ui" item or an item that
    // begins with '{' (the words' characters are items too, and may hold
    // '%' and even be "%").
    static const char *charactersEnd(const char *p, const char *end) {
        for (;;) {
            while (p < end && *p == ' ') ++p;
            if (p >= end) return end;
            const char *token = p;
            while (p < end && *p != ' ') ++p;
            if (p - token != 1 || *token != '%') continue;
            const char *r = p;
            while (r < end && *r == ' ') ++r;
            const char *next = r;
            while (r < end && *r != ' ') ++r;
            if (next >= end || *next == '{' || (r - next == 2 && next[0] == 'u' && next[1] == 'i'))
                return p;
        }
    }

    // One item of a group, [token, end): a phone "<name>(p<ms>,b<ms>,t<ms>)"
    // (the burst and the transition after it are part of its time), a
    // pause "#(p<ms>,t<ms>)" or an aspiration "h(p<ms>)", both silent;
    // "ui" a user index; the rest ("<", categories, syllable marks, word
    // indices, "$", "<+") takes no time.
    void speakItem(const char *token, const char *end) {
        size_t n = static_cast<size_t>(end - token);
        if (n == 2 && token[0] == 'u' && token[1] == 'i') {
            if (m_userIndex != nullptr) m_userIndex(m_userIndexData);
            return;
        }
        const char *open = static_cast<const char *>(memchr(token, '(', n));
        if (open == nullptr) return;
        const char *q = open + 1;
        long duration = -1, extra = 0;
        while (q < end && *q != ')') {
            char kind = *q++;
            long v = 0;
            if (!readNumber(&q, end, &v)) break;
            if (kind == 'p') duration = v;
            if (kind == 'b' || kind == 't') extra += v;
            if (q < end && *q == ',') ++q;
        }
        if (duration < 0) return;
        duration += extra;
        if (duration > kMaxItemMs) duration = kMaxItemMs;
        size_t nameLength = static_cast<size_t>(open - token);
        bool silent = token[0] == '#' || (nameLength == 1 && token[0] == 'h');
        if (!silent && m_phoneme != nullptr) {
            int32_t code = phonemeCode(token, nameLength);
            if (code != 0) m_phoneme(code, m_phonemeData);
        }
        emit(duration * m_rate / 1000, static_cast<double>(duration), !silent);
    }

    // The phoneme number of a phone name as the host looks it up: up to
    // four bytes of the name without its tone digit, in memory order.
    static int32_t phonemeCode(const char *name, size_t length) {
        while (length > 0 && name[length - 1] >= '0' && name[length - 1] <= '9') --length;
        if (length > 4) length = 4;
        int32_t code = 0;
        memcpy(&code, name, length);
        return code;
    }

    // The pitch at ms after the group's start: the F0 points joined by
    // straight lines, level before the first and after the last, the
    // dataset's pitch without points. m_point only moves forward.
    double pitchAt(double ms) {
        if (m_points.empty()) return m_basePitch;
        while (m_point + 1 < m_points.size() && m_points[m_point + 1].ms <= ms) ++m_point;
        const Point &a = m_points[m_point];
        if (ms <= a.ms || m_point + 1 >= m_points.size()) return a.hz;
        const Point &b = m_points[m_point + 1];
        return a.hz + (b.hz - a.hz) * (ms - a.ms) / (b.ms - a.ms);
    }

    // count samples spanning ms of the group's time, a tone when voiced,
    // else silence; in blocks.
    void emit(long count, double ms, bool voiced) {
        int32_t block[kBlock];
        double amplitude = voiced ? kConcatAmplitude * m_volume : 0.0;
        const double start = m_timeMs;
        const double perSample = count > 0 ? ms / static_cast<double>(count) : 0.0;
        long done = 0;
        while (done < count) {
            int n = count - done < kBlock ? static_cast<int>(count - done) : kBlock;
            for (int i = 0; i < n; ++i, ++done) {
                double frequency = 0.0;
                if (voiced) frequency = pitchAt(start + done * perSample);
                block[i] = static_cast<int32_t>(lround(amplitude * sin(m_phase)));
                m_phase += 2.0 * kPi * frequency / m_rate;
                if (m_phase > 2.0 * kPi) m_phase -= 2.0 * kPi;
            }
            if (m_sample != nullptr) m_sample(n, block, m_sampleData);
            g_stats.samples += n;
        }
        m_timeMs = start + ms;
    }

    struct Point {
        double ms, hz;
    };
    std::vector<Point> m_points;  // of the group being spoken; its room is kept
    size_t m_point = 0;
    double m_timeMs = 0.0;
    std::atomic<int> m_refs;
    int m_rate;
    int m_basePitch;
    double m_volume;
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
        {"objects", &g_stats.objects},
        {"live", &g_stats.live},
        {"inits", &g_stats.inits},
        {"phrases", &g_stats.phrases},
        {"stars", &g_stats.stars},
        {"samples", &g_stats.samples},
        {"sample_sets", &g_stats.sampleSets},
        {"word_sets", &g_stats.wordSets},
        {"word_index_sets", &g_stats.wordIndexSets},
        {"phoneme_sets", &g_stats.phonemeSets},
        {"user_index_sets", &g_stats.userIndexSets},
        {"break_sets", &g_stats.breakSets},
    };
    if (strcmp(key, "reset") == 0) {
        for (const Named &n : named)
            if (n.value != &g_stats.live) n.value->store(0);
        std::lock_guard<std::mutex> lock(g_lastLock);
        g_texts.clear();
        g_textCount = 0;
        return 0;
    }
    if (strcmp(key, "texts") == 0) {
        std::lock_guard<std::mutex> lock(g_lastLock);
        return g_textCount;
    }
    for (const Named &n : named)
        if (strcmp(key, n.key) == 0) return n.value->load();
    return -1;
}

ULX_MODULE_ENTRY int concatLibLastText(char *buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    std::lock_guard<std::mutex> lock(g_lastLock);
    snprintf(
        buffer, static_cast<size_t>(size), "%s", g_texts.empty() ? "" : g_texts.back().c_str());
    return 1;
}

ULX_MODULE_ENTRY int concatLibText(long index, char *buffer, int size) {
    if (buffer == nullptr || size <= 0) return -1;
    std::lock_guard<std::mutex> lock(g_lastLock);
    long first = g_textCount - static_cast<long>(g_texts.size());
    if (index < first || index >= g_textCount) return -1;
    const std::string &t = g_texts[static_cast<size_t>(index - first)];
    snprintf(buffer, static_cast<size_t>(size), "%s", t.c_str());
    return static_cast<int>(t.size());
}
