// A stand-in engine module for libulx's tests: it speaks text the way the
// synthesis thread expects of an engine (sentences, frames cut at due
// indices, characters processed, indices, phonemes, annotation reports)
// at next to no cost, and has switches a test sets through
// fakeEngineControl. README.md beside this file describes what it does.
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <stdio.h>

#include <atomic>
#include <initializer_list>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <ulxmodule.h>
#include <vukdev/vukstring.h>
#include <vukdev/vukthread.h>

namespace {

constexpr int kFrame[3] = {40, 55, 110};  // 5 ms at 8000, 11025, 22050 Hz
const int kFramesPerCharacter = 2;
const int kDefaultRate = 1;

// Module-wide switches and counters: the control surface that tests read
// and set across threads, hence atomics. They live as long as the module
// stays loaded.
struct Control {
    std::atomic<long> slowMs;
    std::atomic<long> failStart;
    std::atomic<long> failProcess;
    std::atomic<long> noEngine;
    std::atomic<uint64_t> refuse;  // refused annotation code, packed bytes
    std::atomic<long> factoryCalls;
    std::atomic<long> objects;
    std::atomic<long> live;
    std::atomic<long> starts;
    std::atomic<long> restarts;
    std::atomic<long> closes;
    std::atomic<long> destroyed;
    std::atomic<long> destroyedAfterClose;
    std::atomic<long> dual;        // phrases carry the dual-language mark "<+"
    std::atomic<long> phrases;     // enhanced phonetic phrases made
    std::atomic<long> voiceCalls;  // voice callback calls
    // As the real engine: a speech cut by the interrupt leaves a rule
    // failure in the error that flush(1) answers, which it reads this many
    // milliseconds after raising the interrupt (0: off).
    std::atomic<long> abortErrorMs;
    // Calls that entered an engine while another thread was inside it (the
    // engine is not made for two threads at once).
    std::atomic<long> overlaps;
};
Control g_control;

uint64_t packCode(const char *code, size_t length) {
    uint64_t v = 0;
    if (length > 7) return ~uint64_t(0);  // longer than any code: never matches
    for (size_t i = 0; i < length; ++i) v = v << 8 | static_cast<unsigned char>(code[i]);
    return v | uint64_t(length) << 56;
}

// Parameter annotations and the parameter numbers they report.
struct ParamCode {
    const char *code;
    int parameter;
};
const ParamCode kParams[] = {
    {"ts", 0},
    {"ty", 1},
    {"da", 3},
    {"pp", 13},
    {"v", 16},
    {"vg", 5},
    {"vh", 6},
    {"vb", 7},
    {"vf", 8},
    {"vr", 9},
    {"vy", 10},
    {"vs", 11},
    {"vv", 12},
};

inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
inline bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool isSentenceEnd(char c) {
    return c == '.' || c == '!' || c == '?';
}

// One step of the input: a character (an escape pair is one), a blank or
// an annotation.
struct Unit {
    enum Kind { Character, Blank, Annotation } kind;
    char character;  // Character: what it says
    size_t bytes;    // input bytes it covers
    int counted;     // characters it counts as (an escape pair: 1)
    char code[8];    // Annotation: the letters after the backquote
    bool numeric;    // Annotation: a number followed the code
    long value;      // Annotation: that number
};

// Reads the unit at pos of text (pos < size).
Unit unitAt(const std::string &text, size_t pos) {
    Unit u = {Unit::Character, 0, 1, 1, {0}, false, 0};
    const size_t size = text.size();
    const char c = text[pos];
    if (c == '\\' && pos + 1 < size) {
        u.character = text[pos + 1];
        u.bytes = 2;
        return u;
    }
    if (isBlank(c)) {
        u.kind = Unit::Blank;
        return u;
    }
    if (c != '`') {
        u.character = c;
        return u;
    }
    u.kind = Unit::Annotation;
    size_t p = pos + 1;
    size_t letters = p;
    while (p < size && isLetter(text[p])) ++p;
    size_t codeLength = p - letters;
    // Text forms of speed, pitch baseline and fluctuation ("`vsfast") run
    // to the next blank.
    const bool textForm =
        codeLength >= 2 && text[letters] == 'v' &&
        (text[letters + 1] == 's' || text[letters + 1] == 'b' || text[letters + 1] == 'f') &&
        (codeLength > 2 || (p < size && !isDigit(text[p]) && !isBlank(text[p])));
    if (textForm) {
        codeLength = 2;
        while (p < size && !isBlank(text[p])) ++p;
    } else if (codeLength == 1 && text[letters] == 'l') {
        // Language: number[.number[.number]].
        for (int part = 0; part < 3 && p < size; ++part) {
            if (part > 0) {
                if (text[p] != '.' || p + 1 >= size || !isDigit(text[p + 1])) break;
                ++p;
            }
            while (p < size && isDigit(text[p])) ++p;
        }
    } else {
        if (p < size && isDigit(text[p])) u.numeric = true;
        for (; p < size && isDigit(text[p]); ++p)
            if (u.value < 100000000) u.value = u.value * 10 + (text[p] - '0');
    }
    if (codeLength > 7) codeLength = 7;
    memcpy(u.code, text.data() + letters, codeLength);
    u.code[codeLength] = '\0';
    u.bytes = p - pos;
    u.counted = static_cast<int>(u.bytes);
    return u;
}

// A user dictionary set: three volumes, each a hash table of keys and
// translations walked in bucket order. Locked: the application's thread
// edits it while the engine may read it.
class DictSet {
public:
    static const int kBuckets = 61;
    static const size_t kKeyMax = 128;
    static const size_t kTranslationMax = 512;

    struct Entry {
        std::string key;
        std::string translation;
    };

    int update(int volume, const char *key, const char *translation) {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<Entry> &bucket = m_volumes[volume].buckets[hash(key)];
        for (size_t i = 0; i < bucket.size(); ++i)
            if (bucket[i].key == key) {
                bucket.erase(bucket.begin() + static_cast<long>(i));
                break;
            }
        if (translation == nullptr) return 0;
        std::string k(key, strnlen(key, kKeyMax));
        std::string t(translation, strnlen(translation, kTranslationMax));
        std::vector<Entry> &target = m_volumes[volume].buckets[hash(k.c_str())];
        for (Entry &e : target)
            if (e.key == k) {
                e.translation = t;
                return 0;
            }
        target.push_back({k, t});
        return 0;
    }
    const char *lookup(int volume, const char *key) {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const Entry &e : m_volumes[volume].buckets[hash(key)])
            if (e.key == key) return e.translation.c_str();
        return nullptr;
    }
    // 0 with the outs set, 4 at the end.
    int find(int volume, bool first, const char **key, const char **translation) {
        std::lock_guard<std::mutex> lock(m_lock);
        Volume &v = m_volumes[volume];
        if (first) {
            v.bucket = 0;
            v.item = 0;
        }
        while (v.bucket < kBuckets) {
            std::vector<Entry> &b = v.buckets[v.bucket];
            if (v.item < b.size()) {
                if (key) *key = b[v.item].key.c_str();
                if (translation) *translation = b[v.item].translation.c_str();
                ++v.item;
                return 0;
            }
            ++v.bucket;
            v.item = 0;
        }
        return 4;
    }
    // 0, 1 not found.
    int load(int volume, const char *name) {
        std::string path = name;
        FILE *f = fopen(name, "rb");
        if (!f) {
            char found[4096];
            if (strlen(name) >= 1024 || !fileFindInPath(name, found)) return 1;
            f = fopen(found, "rb");
            if (!f) return 1;
        }
        char line[2048];
        while (fgets(line, sizeof line, f)) {
            char *tab = strchr(line, '\t');
            if (!tab || tab == line) continue;
            *tab = 0;
            char *t = tab + 1;
            t[strcspn(t, "\r\n")] = 0;
            update(volume, line, t);
        }
        fclose(f);
        return 0;
    }
    // 0, 1 when the file cannot be written.
    int save(int volume, const char *name) {
        FILE *f = fopen(name, "wb");
        if (!f) return 1;
        std::lock_guard<std::mutex> lock(m_lock);
        for (const std::vector<Entry> &b : m_volumes[volume].buckets)
            for (const Entry &e : b) fprintf(f, "%s\t%s\n", e.key.c_str(), e.translation.c_str());
        return fclose(f) == 0 ? 0 : 1;
    }

private:
    struct Volume {
        std::vector<Entry> buckets[kBuckets];
        int bucket = 0;
        size_t item = 0;
    };
    static int hash(const char *key) {
        uint32_t h = 2166136261u;
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(key); *p; ++p)
            h = (h ^ *p) * 16777619u;
        return static_cast<int>(h % kBuckets);
    }

    std::mutex m_lock;
    Volume m_volumes[3];
};

inline bool validVolume(int volume) {
    return volume >= 0 && volume <= 2;
}

class FakeEngine final : public EngineWrapper {
public:
    FakeEngine()
        : m_refs(0),
          m_failed(0),
          m_aborted(0),
          m_interrupt(0),
          m_busy(false),
          m_closed(false),
          m_rate(kDefaultRate),
          m_phonemeText(false),
          m_phonemesWanted(false),
          m_position(0),
          m_charsPassed(0),
          m_scanned(0),
          m_phonemeRead(0),
          m_queueHead(0) {}

    // ---- identity
    int queryInterface(unsigned long id, void **out) override {
        if (!out) return 0;
        *out = nullptr;
        if (id != 1 && id != 2) return 0;
        *out = this;
        addRef();
        return 1;
    }
    int addRef() override { return ++m_refs; }
    int release() override {
        int left = --m_refs;
        if (left > 0) return left;
        g_control.destroyed++;
        if (m_closed) g_control.destroyedAfterClose++;
        g_control.live--;
        delete this;
        return 0;
    }

    // ---- guarded operations
    int start() override {
        return guarded([this] {
            g_control.starts++;
            slowPause(g_control.slowMs.load());
            return g_control.failStart.load() ? 1 : 0;
        });
    }
    int end() override {
        return guarded([] { return 0; });
    }
    int processSentences(const char *text) override {
        return guarded([this, text] {
            if (g_control.failProcess.load()) return 1;
            return speak(text, false);
        });
    }
    int processRemaining(const char *text) override {
        return guarded([this, text] { return speak(text, true); });
    }
    int getLastError(int *start, int *end) override {
        return guarded([start, end] {
            if (start) *start = 0;
            if (end) *end = 0;
            return 0;
        });
    }
    int restart() override {
        return guarded([this] { return doRestart(); });
    }
    int readPhonemes(char *buffer, int size, int *count) override {
        return guarded([this, buffer, size, count] {
            if (!buffer || size < 0) return 1;
            size_t n = m_phonemeOut.size() - m_phonemeRead;
            if (n > static_cast<size_t>(size)) n = static_cast<size_t>(size);
            memcpy(buffer, m_phonemeOut.data() + m_phonemeRead, n);
            m_phonemeRead += n;
            if (m_phonemeRead == m_phonemeOut.size()) m_phonemeOut.clear(), m_phonemeRead = 0;
            if (count) *count = static_cast<int>(n);
            return 0;
        });
    }
    int readErrorMessage(char *, int, int *count) override {
        return guarded([count] {
            if (count) *count = 0;
            return 0;
        });
    }
    // May come from another thread while speech runs: only atomics and the
    // event are touched for a nonzero flag.
    int flush(int flag) override {
        m_failed = 0;
        m_aborted = flag != 0;
        if (flag) {
            m_interrupt = 1;
            m_wake.signal();
            const long delay = g_control.abortErrorMs.load();
            if (delay <= 0) return 0;
            VUKThread::sleep(delay, 0);
            return m_ruleFailure.load();
        }
        return doRestart();
    }
    int clearInput() override {
        return guarded([this] {
            if (m_busy) return 1;
            dropInput();
            return 0;
        });
    }
    int setAbort() override {
        return guarded([this] {
            m_interrupt = 1;
            m_wake.signal();
            return 0;
        });
    }
    int outputPlaying() override {
        return guarded([] { return 0; });
    }
    int pause(int) override {
        return guarded([] { return 0; });
    }
    int setSynthToNamedFile(const char *) override {
        return guarded([this] {
            m_sample = Callback<SampleCallback>();
            return 0;
        });
    }
    int setSynthToCallback(SampleCallback callback, void *data) override {
        return guarded([this, callback, data] {
            m_sample = {callback, data};
            return 0;
        });
    }

    // ---- registrations
    void setDurationCallback(DurationCallback callback, void *data) override {
        if (!m_failed) m_duration = {callback, data};
    }
    void registerWordCallback(IndexCallback callback, void *data) override {
        if (!m_failed) m_word = {callback, data};
    }
    void registerIndexCallback(IndexCallback callback, void *data) override {
        if (!m_failed) m_index = {callback, data};
    }
    void registerPhonemeCallback(PhonemeCallback callback, void *data) override {
        if (!m_failed) m_phoneme = {callback, data};
    }
    void registerAnnoCallback(AnnoCallback callback, void *data) override {
        if (!m_failed) m_anno = {callback, data};
    }
    int insertSynthesisIndex(int index) override {
        return guarded([this, index] { return insertIndex(index, 0); });
    }
    int insertDelayedSynthesisIndex(int index, uint32_t delay) override {
        return guarded([this, index, delay] { return insertIndex(index, delay); });
    }
    void wantPhonemeIndices(int on) override {
        if (!m_failed && !m_aborted) m_phonemesWanted = on != 0;
    }
    int close() override {
        g_control.closes++;
        m_closed = true;
        dropInput();
        return 0;  // also while aborted
    }

    // ---- user dictionaries
    void *newDict() override { return new (std::nothrow) DictSet(); }
    void *getDict() override { return m_dict.load(); }
    int setDict(void *set) override {
        m_dict = static_cast<DictSet *>(set);
        return 0;
    }
    int deleteDict(void *set) override {
        if (!set) return 0;
        DictSet *expected = static_cast<DictSet *>(set);
        m_dict.compare_exchange_strong(expected, nullptr);
        delete static_cast<DictSet *>(set);
        return 0;
    }
    int loadDict(void *set, int volume, const char *path) override {
        if (!set || !path) return 3;
        if (!validVolume(volume)) return 2;
        return static_cast<DictSet *>(set)->load(volume, path);
    }
    int saveDict(void *set, int volume, const char *path) override {
        if (!set || !path) return 3;
        if (!validVolume(volume)) return 1;
        return static_cast<DictSet *>(set)->save(volume, path);
    }
    int updateDict(void *set, int volume, const char *key, const char *translation) override {
        if (!set || !key) return 3;
        if (!validVolume(volume)) return 2;
        return static_cast<DictSet *>(set)->update(volume, key, translation);
    }
    int dictFindFirst(void *set, int volume, const char **key, const char **translation) override {
        if (!set) return 3;
        if (!validVolume(volume)) return 4;
        return static_cast<DictSet *>(set)->find(volume, true, key, translation);
    }
    int dictFindNext(void *set, int volume, const char **key, const char **translation) override {
        if (!set) return 3;
        if (!validVolume(volume)) return 4;
        return static_cast<DictSet *>(set)->find(volume, false, key, translation);
    }
    const char *dictLookup(void *set, int volume, const char *key) override {
        if (!set || !key || !*key || !validVolume(volume)) return nullptr;
        return static_cast<DictSet *>(set)->lookup(volume, key);
    }

    void registerWordIndexCallback(IndexCallback callback, void *data) override {
        if (!m_failed) m_wordIndex = {callback, data};
    }
    void registerUserIndexCallback(UserIndexCallback callback, void *data) override {
        if (!m_failed) m_userIndex = {callback, data};
    }
    void registerEnhancedSPRCallback(UserIndexCallback callback, void *data) override {
        if (!m_failed) m_enhancedSpr = {callback, data};
    }
    void registerVoiceCallback(VoiceCallback callback, void *data) override {
        if (!m_failed) m_voice = {callback, data};
    }
    // Hands out the enhanced phonetic text made so far, size bytes at most.
    int readConSprs(char *buffer, int size, int *count) override {
        return guarded([this, buffer, size, count] {
            if (!buffer || size < 0) return 1;
            size_t n = m_spr.size() - m_sprRead;
            if (n > static_cast<size_t>(size)) n = static_cast<size_t>(size);
            memcpy(buffer, m_spr.data() + m_sprRead, n);
            m_sprRead += n;
            if (m_sprRead == m_spr.size()) m_spr.clear(), m_sprRead = 0;
            if (count) *count = static_cast<int>(n);
            return 0;
        });
    }

private:
    template <class Fn>
    struct Callback {
        Fn fn = nullptr;
        void *data = nullptr;
    };
    struct Pending {
        int index;
        uint64_t due;  // output position at which it is reported
    };

    ~FakeEngine() = default;

    // Notes a call from a second thread while one is inside (a callback
    // calling back in on the same thread is no overlap).
    class Entry {
    public:
        explicit Entry(FakeEngine *e) : m_engine(e), m_self(pthread_self()) {
            pthread_t none = pthread_t();
            if (pthread_equal(e->m_inside.load(), m_self)) {
                ++e->m_depth;
            } else if (e->m_inside.compare_exchange_strong(none, m_self)) {
                e->m_depth = 1;
            } else {
                g_control.overlaps++;
                m_engine = nullptr;
            }
        }
        ~Entry() {
            if (m_engine != nullptr && --m_engine->m_depth == 0) m_engine->m_inside = pthread_t();
        }

    private:
        FakeEngine *m_engine;
        pthread_t m_self;
    };

    template <class F>
    int guarded(F body) {
        Entry entry(this);
        int r = 1;
        if (!m_failed) {
            r = body();
            if (r == 1) m_failed = 1;
        }
        return m_aborted ? 0 : r;
    }

    bool interrupted() const { return m_interrupt.load() != 0; }

    // The slow-speech pause; a flush(1) ends it at once.
    void slowPause(long ms) {
        if (ms > 0 && !interrupted()) m_wake.wait(ms);
    }

    int doRestart() {
        g_control.restarts++;
        m_interrupt = 0;
        m_ruleFailure = 0;
        m_wake.unsignal();
        dropInput();
        m_queue.clear();
        m_queueHead = 0;
        m_phonemeOut.clear();
        m_phonemeRead = 0;
        m_phrase.clear();
        m_contour.clear();
        m_phraseMs = m_pointMs = 0;
        m_phraseHasPhone = false;
        m_phraseChars = 0;
        m_spr.clear();
        m_sprRead = 0;
        m_position = 0;
        m_charsPassed = 0;
        return 0;
    }

    void dropInput() {
        m_input.clear();
        m_units.clear();
        m_scanned = 0;
    }

    // ---- delayed indices
    int insertIndex(int index, uint32_t delay) {
        uint64_t due = m_position + delay;
        if (m_queueHead < m_queue.size()) {
            // An index behind a queued one waits its turn.
            if (due < m_queue.back().due) due = m_queue.back().due;
        } else if (due == m_position) {
            if (m_index.fn) m_index.fn(index, m_index.data);
            return 0;
        }
        if (m_queueHead == m_queue.size()) {
            m_queue.clear();
            m_queueHead = 0;
        }
        m_queue.push_back({index, due});
        return 0;
    }
    // Reports every index due at the current position (all with all set).
    void reportDue(bool all) {
        while (m_queueHead < m_queue.size() && (all || m_queue[m_queueHead].due <= m_position)) {
            int index = m_queue[m_queueHead++].index;
            if (m_index.fn) m_index.fn(index, m_index.data);  // may queue more
        }
        if (m_queueHead == m_queue.size()) {
            m_queue.clear();
            m_queueHead = 0;
        }
    }

    // ---- speech
    // Delivers one character's samples frame by frame, each frame cut where
    // an index falls due. false when interrupted.
    bool deliver(char character) {
        const int frame = kFrame[m_rate];
        const int total = frame * kFramesPerCharacter;
        const unsigned char c = static_cast<unsigned char>(character);
        for (int j = 0; j < total; j += frame) {
            slowPause(g_control.slowMs.load());
            if (interrupted()) return false;
            int k = j;
            while (k < j + frame) {
                reportDue(false);
                int end = j + frame;
                if (m_queueHead < m_queue.size()) {
                    uint64_t until = m_queue[m_queueHead].due - m_position;
                    if (until < static_cast<uint64_t>(end - k)) end = k + static_cast<int>(until);
                }
                for (int i = k; i < end; ++i)
                    m_samples[i - k] = static_cast<int16_t>(static_cast<uint16_t>(c << 8 | i));
                if (m_sample.fn) m_sample.fn(end - k, m_samples, m_sample.data);
                m_position += static_cast<uint64_t>(end - k);
                k = end;
                if (interrupted()) return false;
            }
            reportDue(false);
        }
        return true;
    }

    // Reports each character of units[from, to) as a phoneme with its
    // sample offset from the current output position.
    void reportPhonemes(size_t from, size_t to) {
        if (!m_phonemesWanted || !m_phoneme.fn) return;
        int rate = m_rate;
        bool text = m_phonemeText;
        uint64_t offset = 0;
        for (size_t i = from; i < to; ++i) {
            const Unit &u = m_units[i];
            if (u.kind == Unit::Annotation) {
                applyMode(u, &rate, &text);
            } else if (u.kind == Unit::Character && !text) {
                m_phoneme.fn(static_cast<unsigned char>(u.character),
                             static_cast<uint32_t>(offset),
                             m_phoneme.data);
                offset += static_cast<uint64_t>(kFrame[rate] * kFramesPerCharacter);
            }
        }
    }

    static void applyMode(const Unit &u, int *rate, bool *text) {
        if (!u.numeric) return;
        if (strcmp(u.code, "esr") == 0 && u.value >= 0 && u.value <= 2)
            *rate = static_cast<int>(u.value);
        else if (strcmp(u.code, "espr") == 0)
            *text = u.value == 1;
    }

    // (Numbers are formatted with snprintf: std::to_string's unique symbols
    // would keep the module from unloading.)
    // The phrase made of the items collected: "c<n>", then, with phones,
    // "{ ... $ #(p30) }" and the F0 points; without phones only its "ui"
    // items.
    void flushPhrase() {
        if (m_phrase.empty() && m_phraseChars == 0) return;
        char count[24];
        snprintf(count, sizeof count, "c%ld", m_phraseChars);
        std::string text = count;
        if (m_phraseHasPhone) {
            text += " { ";
            if (g_control.dual.load()) text += "<+ ";
            text += m_phrase + "$ #(p30) } " + m_contour;
        } else if (!m_phrase.empty()) {
            text += " " + m_phrase;
            text.pop_back();
        }
        m_phrase.clear();
        m_contour.clear();
        m_phraseMs = m_pointMs = 0;
        m_phraseHasPhone = false;
        m_phraseChars = 0;
        m_spr += text;
        g_control.phrases++;
        if (m_enhancedSpr.fn) m_enhancedSpr.fn(m_enhancedSpr.data);
    }

    void voiceChange(long voice) {
        if (!m_voice.fn) return;
        g_control.voiceCalls++;
        int16_t values[5] = {0, 0, 0, 0, 0};
        m_voice.fn(static_cast<int32_t>(voice),
                   &values[0],
                   &values[1],
                   &values[2],
                   &values[3],
                   &values[4],
                   m_voice.data);
        if (values[0] != m_concat) flushPhrase();
        m_concat = values[0] != 0;
    }

    // 0, or 1 for a refused annotation.
    int annotate(const Unit &u) {
        const uint64_t refused = g_control.refuse.load();
        if (refused && packCode(u.code, strlen(u.code)) == refused) return 1;
        applyMode(u, &m_rate, &m_phonemeText);
        if (strcmp(u.code, "ui") == 0) {
            if (m_concat)
                m_phrase += "ui ";
            else if (m_userIndex.fn)
                m_userIndex.fn(m_userIndex.data);
            return 0;
        }
        if (!u.numeric) return 0;
        if (strcmp(u.code, "esp") == 0) {
            if ((u.value == 2) != m_concat) flushPhrase();
            m_concat = u.value == 2;
        }
        if (strcmp(u.code, "v") == 0) voiceChange(u.value);
        for (const ParamCode &p : kParams) {
            if (strcmp(u.code, p.code) == 0) {
                if (m_anno.fn) m_anno.fn(p.parameter, static_cast<int32_t>(u.value), m_anno.data);
                break;
            }
        }
        return 0;
    }

    // Speaks units[from, to): 0, 1 for a refused annotation, -1 when
    // interrupted.
    int speakUnits(size_t from, size_t to) {
        reportPhonemes(from, to);
        bool inWord = false;
        for (size_t i = from; i < to; ++i) {
            const Unit &u = m_units[i];
            if (u.kind == Unit::Character) {
                if (!inWord && m_wordIndex.fn)
                    m_wordIndex.fn(static_cast<int>(m_charsPassed), m_wordIndex.data);
                inWord = true;
                if (m_concat)
                    phraseItem(u.character);
                else if (m_phonemeText)
                    m_phonemeOut.push_back(u.character);
                else if (!deliver(u.character))
                    return -1;
            } else {
                inWord = false;
                if (u.kind == Unit::Blank && m_concat && m_phraseHasPhone) {
                    m_phrase += "#(p20) ";
                    m_phraseMs += 20;
                }
                if (u.kind == Unit::Annotation && annotate(u) != 0) return 1;
            }
            m_charsPassed += u.counted;
            if (m_concat)
                m_phraseChars += u.counted;
            else if (m_word.fn)
                m_word.fn(u.counted, m_word.data);
            if (interrupted()) return -1;
        }
        if (m_concat) flushPhrase();
        return 0;
    }

    // A character's phone: letters by name, anything else "x"; 50 ms, with
    // an F0 point at its start of a pitch from the character (the F0 time
    // counts from the point before).
    void phraseItem(char character) {
        unsigned char c = static_cast<unsigned char>(character);
        bool named = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        m_phrase += named ? static_cast<char>(c) : 'x';
        m_phrase += "(p50) ";
        char point[32];
        snprintf(point, sizeof point, "(%ld,%d)", m_phraseMs - m_pointMs, 10 + (c % 32) / 2);
        m_contour += point;
        m_pointMs = m_phraseMs;
        m_phraseMs += 50;
        m_phraseHasPhone = true;
    }

    // Appends text (with a separator after a piece that does not end in a
    // blank) and speaks each complete sentence, or everything with all.
    int speak(const char *text, bool all) {
        if (m_busy) return 1;  // re-entered from a callback
        if (interrupted()) {
            dropInput();
            return 1;
        }
        if (text && *text) {
            m_input += text;
            if (m_input.back() != ' ') m_input.push_back(' ');
        }
        m_busy = true;
        int result = 0;
        size_t pos = 0;
        while (pos < m_input.size() && result == 0) {
            // Split off the next sentence: through its end mark and the
            // blanks after it.
            // An unfinished sentence left at the start by the last call is
            // not split again.
            size_t p = pos;
            if (pos == 0 && m_scanned > 0)
                p = m_scanned;
            else
                m_units.clear();
            m_scanned = 0;
            bool complete = false;
            while (p < m_input.size()) {
                Unit u = unitAt(m_input, p);
                if (complete && u.kind != Unit::Blank) break;
                m_units.push_back(u);
                p += u.bytes;
                if (u.kind == Unit::Character && u.bytes == 1 && isSentenceEnd(u.character))
                    complete = true;
            }
            if (!complete && !all) {
                m_scanned = p - pos;
                break;
            }
            int r = speakUnits(0, m_units.size());
            pos = p;
            if (r != 0) {
                result = r > 0 ? 1 : 0;
                pos = m_input.size();  // a refused or interrupted sentence ends the input
            }
        }
        m_input.erase(0, pos);
        if (all && result == 0 && !interrupted()) reportDue(true);
        if (interrupted()) {
            dropInput();
            if (g_control.abortErrorMs.load() > 0) m_ruleFailure = 1;
        }
        m_busy = false;
        return result;
    }

    std::atomic<int> m_refs;
    std::atomic<pthread_t> m_inside{pthread_t()};
    int m_depth = 0;  // the inside thread's
    std::atomic<int> m_failed;
    std::atomic<int> m_aborted;
    std::atomic<int> m_interrupt;
    std::atomic<int> m_ruleFailure{0};
    VUKEvent m_wake;
    bool m_busy;
    bool m_closed;
    int m_rate;
    bool m_phonemeText;
    bool m_phonemesWanted;
    uint64_t m_position;  // samples made since the last restart
    long m_charsPassed;
    std::string m_input;
    std::vector<Unit> m_units;  // the sentence being split or spoken
    size_t m_scanned;           // bytes of m_input already split into m_units
    std::string m_phonemeOut;
    size_t m_phonemeRead;
    std::atomic<DictSet *> m_dict{nullptr};
    bool m_concat = false;  // enhanced phonetic text instead of samples
    std::string m_phrase;   // items of the phrase being made
    std::string m_contour;  // its F0 points
    long m_phraseMs = 0;    // its time so far
    long m_pointMs = 0;     // the time of its last F0 point
    bool m_phraseHasPhone = false;
    long m_phraseChars = 0;
    std::string m_spr;  // phrases not yet read
    size_t m_sprRead = 0;
    std::vector<Pending> m_queue;
    size_t m_queueHead;
    int32_t m_samples[kFrame[2]];

    Callback<SampleCallback> m_sample;
    Callback<DurationCallback> m_duration;
    Callback<IndexCallback> m_word;
    Callback<IndexCallback> m_index;
    Callback<PhonemeCallback> m_phoneme;
    Callback<AnnoCallback> m_anno;
    Callback<IndexCallback> m_wordIndex;
    Callback<UserIndexCallback> m_userIndex;
    Callback<UserIndexCallback> m_enhancedSpr;
    Callback<VoiceCallback> m_voice;
};

std::atomic<long> *counter(const char *key) {
    struct Named {
        const char *key;
        std::atomic<long> *value;
    };
    const Named named[] = {
        {"slow", &g_control.slowMs},
        {"failStart", &g_control.failStart},
        {"failProcess", &g_control.failProcess},
        {"noEngine", &g_control.noEngine},
        {"factoryCalls", &g_control.factoryCalls},
        {"objects", &g_control.objects},
        {"live", &g_control.live},
        {"starts", &g_control.starts},
        {"restarts", &g_control.restarts},
        {"closes", &g_control.closes},
        {"destroyed", &g_control.destroyed},
        {"destroyedAfterClose", &g_control.destroyedAfterClose},
        {"dual", &g_control.dual},
        {"phrases", &g_control.phrases},
        {"voiceCalls", &g_control.voiceCalls},
        {"abortError", &g_control.abortErrorMs},
        {"overlaps", &g_control.overlaps},
    };
    for (const Named &n : named)
        if (strcmp(key, n.key) == 0) return n.value;
    return nullptr;
}

}  // namespace

ULX_MODULE_ENTRY int getObject(unsigned long id, EngineWrapper **out) {
    g_control.factoryCalls++;
    if (!out) return 0;
    *out = nullptr;
    if ((id != 1 && id != 2) || g_control.noEngine.load()) return 0;
    FakeEngine *engine = new (std::nothrow) FakeEngine();
    if (!engine) return 0;
    engine->addRef();
    g_control.objects++;
    g_control.live++;
    *out = engine;
    return 1;
}

ULX_MODULE_ENTRY long fakeEngineControl(const char *key, const char *value) {
    if (!key) return -1;
    if (strcmp(key, "reset") == 0) {
        if (!value) return 0;
        for (const char *k : {"slow",
                              "failStart",
                              "failProcess",
                              "noEngine",
                              "factoryCalls",
                              "objects",
                              "starts",
                              "restarts",
                              "closes",
                              "destroyed",
                              "destroyedAfterClose",
                              "dual",
                              "phrases",
                              "voiceCalls",
                              "abortError",
                              "overlaps"})
            counter(k)->store(0);
        g_control.refuse = 0;
        return 0;
    }
    if (strcmp(key, "refuse") == 0) {
        if (value) g_control.refuse = *value ? packCode(value, strlen(value)) : 0;
        return g_control.refuse.load() != 0;
    }
    std::atomic<long> *c = counter(key);
    if (!c) return -1;
    if (value) c->store(strtol(value, nullptr, 10));
    return c->load();
}
