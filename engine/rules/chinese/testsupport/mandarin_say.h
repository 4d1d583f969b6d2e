// What mandarin_say does, for the tool and for golden tests: the engine
// module loaded as the host loads it, started, given the host's start-up
// annotations, then each line byte for byte; per line the phonetic
// notation or the enhanced phonetic text that a concatenative voice would
// be given, and all samples written to a wav file.
#ifndef CHINESE_MANDARIN_SAY_H
#define CHINESE_MANDARIN_SAY_H

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <ulxmodule.h>
#include <ulxsynth/soundfile.h>

#include "module_keep.h"

namespace mandarin_say {

struct Options {
    std::string module;
    bool phonemes = false;
    // The enhanced phonetic text, one line per phrase the engine hands over.
    bool enhanced = false;
    std::string wav;  // empty: no sound file
    int rate = 11025;
    std::vector<int32_t> *samples = nullptr;  // when given: every sample, for tests
    // false: the engine starts with the English lexicon off (its setting
    // EnglishLexicon=0, from a private ulx.ini named by ULXINI while it starts).
    bool lexicon = true;
    // Per line, before its other output, the rule trace of its words (the
    // engine's RuleTrace setting): one line for each traced procedure call,
    // each starting "trace: ".
    bool trace = false;
};

#ifdef MANDARIN_MODULE
// The build's module, giving each line's phonetic notation.
inline Options phonemeOptions() {
    Options o;
    o.module = MANDARIN_MODULE;
    o.phonemes = true;
    return o;
}
#endif

// ULXINI names a private ulx.ini holding the engine's settings (lines of
// its section) while it lives; the old value comes back after.
class PrivateIni {
public:
    explicit PrivateIni(const std::string &settings) {
        char name[] = "/tmp/mandarin_say_ini_XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0) return;
        const std::string text = "[6.0]\n" + settings;
        bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(fd);
        m_path = name;
        if (!written) return;
        const char *old = getenv("ULXINI");
        m_hadOld = old != nullptr;
        if (old) m_old = old;
        setenv("ULXINI", m_path.c_str(), 1);
        m_set = true;
    }
    ~PrivateIni() {
        if (m_set) {
            if (m_hadOld)
                setenv("ULXINI", m_old.c_str(), 1);
            else
                unsetenv("ULXINI");
        }
        if (!m_path.empty()) unlink(m_path.c_str());
    }
    bool ok() const { return m_set; }
    PrivateIni(const PrivateIni &) = delete;
    PrivateIni &operator=(const PrivateIni &) = delete;

private:
    std::string m_path, m_old;
    bool m_hadOld = false, m_set = false;
};

// The file the engine writes its rule trace to: made empty, removed after;
// taken() gives what was written since the last call.
class TraceFile {
public:
    TraceFile() {
        char name[] = "/tmp/mandarin_say_trace_XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0) return;
        close(fd);
        m_path = name;
    }
    ~TraceFile() {
        if (!m_path.empty()) unlink(m_path.c_str());
    }
    const std::string &path() const { return m_path; }
    std::vector<std::string> taken() {
        std::vector<std::string> lines;
        FILE *f = m_path.empty() ? nullptr : std::fopen(m_path.c_str(), "r");
        if (!f) return lines;
        if (std::fseek(f, m_read, SEEK_SET) == 0) {
            std::string line;
            for (int c; (c = std::fgetc(f)) != EOF;) {
                if (c != '\n') {
                    line += static_cast<char>(c);
                    continue;
                }
                lines.push_back(line);
                line.clear();
                m_read = std::ftell(f);
            }
        }
        std::fclose(f);
        return lines;
    }
    TraceFile(const TraceFile &) = delete;
    TraceFile &operator=(const TraceFile &) = delete;

private:
    std::string m_path;
    long m_read = 0;
};

// What the host sends an engine before any text.
inline const char *startAnnotations() {
    return "`v1 `ts0 `da1 `ty1 `pp1";
}
// The sample-rate annotation for a rate (8000, 11025, 22050).
inline std::string rateAnnotation(int rate) {
    return rate == 8000 ? "`esr0" : rate == 22050 ? "`esr2" : "`esr1";
}

inline void collect(int count, int32_t *samples, void *data) {
    auto *v = static_cast<std::vector<int32_t> *>(data);
    if (count > 0 && samples) v->insert(v->end(), samples, samples + count);
}

inline bool writeWav(const std::string &path, int rate, const std::vector<int32_t> &samples,
                     std::string *err) {
    initializeSoundFormats();
    SoundFile f;
    constructSoundFile(&f);
    std::string name = path;
    soundFileRate(&f, rate);
    soundFileWidth(&f, 16);
    if (soundFileSetFile(&f, &name[0], SOUND_ENCODING_LINEAR) != 1 ||
        soundFileFormat(&f, "wav", SOUND_ENCODING_LINEAR) != 1 || soundFileCreateOutput(&f) != 1) {
        *err = "cannot write " + path;
        return false;
    }
    bool ok = samples.empty() || soundFileWrite(&f,
                                                &linear16SampleFormat,
                                                samples.data(),
                                                static_cast<unsigned int>(samples.size())) == 1;
    ok = soundFileClose(&f) == 1 && ok;
    if (!ok) *err = "cannot write " + path;
    return ok;
}

// Drains one of the engine's outputs (readPhonemes, readConSprs):
// everything written since the last read.
inline std::string readAll(EngineWrapper *w, int (EngineWrapper::*read)(char *, int, int *)) {
    std::string all;
    char buf[4096];
    const int room = static_cast<int>(sizeof buf);  // the count gives the length
    for (;;) {
        int n = 0;
        if ((w->*read)(buf, room, &n) != 0 || n <= 0) break;
        all.append(buf, static_cast<size_t>(n));
        if (n < room) break;
    }
    return all;
}

inline std::string readPhonemes(EngineWrapper *w) {
    return readAll(w, &EngineWrapper::readPhonemes);
}

// The enhanced-text callback: the phrase is read inside it, as a host reads it.
struct EnhancedText {
    EngineWrapper *w = nullptr;
    std::vector<std::string> *out = nullptr;
    static void onPhrase(void *data) {
        auto *self = static_cast<EnhancedText *>(data);
        std::string text = readAll(self->w, &EngineWrapper::readConSprs);
        if (self->out) self->out->push_back(text);
    }
};

// Runs the lines. Per input line, out holds with o.enhanced one line for
// each phrase handed over while the line was read, then with o.trace the
// trace of its words, then with o.phonemes the line's phonetic notation.
inline bool run(const Options &o, const std::vector<std::string> &lines,
                std::vector<std::string> *out, std::string *err) {
    TraceFile trace;
    if (o.trace && trace.path().empty()) {
        *err = "cannot make a file for the trace";
        return false;
    }
    // Loaded once for the process (module_keep.h), opened per run.
    void *lib =
        module_keep::keep(o.module) ? dlopen(o.module.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!lib) {
        *err = "cannot load " + o.module;
        return false;
    }
    auto getObject = reinterpret_cast<EngineGetObjectFn>(dlsym(lib, "getObject"));
    EngineWrapper *w = nullptr;
    if (!getObject || getObject(1, &w) != 1 || !w) {
        dlclose(lib);
        *err = "no engine object in " + o.module;
        return false;
    }
    std::vector<int32_t> samples;
    EnhancedText enhanced{w, nullptr};
    bool ok = w->setSynthToCallback(collect, &samples) == 0;
    std::string settings;
    if (!o.lexicon) settings += "EnglishLexicon=0\n";
    if (o.trace) settings += "RuleTrace=" + trace.path() + "\n";
    if (ok && !settings.empty()) {
        PrivateIni ini(settings);
        ok = ini.ok() && w->start() == 0;
    } else if (ok) {
        ok = w->start() == 0;
    }
    // The engine's link for the enhanced text exists once it started.
    if (ok && o.enhanced) w->registerEnhancedSPRCallback(&EnhancedText::onPhrase, &enhanced);
    ok = ok && w->processRemaining(startAnnotations()) == 0 &&
         w->processRemaining(rateAnnotation(o.rate).c_str()) == 0 &&
         (!o.phonemes || w->processRemaining("`espr1 `esp0") == 0) &&
         (!o.enhanced || w->processRemaining("`esp2 ") == 0);
    if (!ok) *err = "the engine refused its start";
    readPhonemes(w);
    trace.taken();
    enhanced.out = out;
    for (size_t i = 0; ok && i < lines.size(); i++) {
        if (w->processRemaining(lines[i].c_str()) != 0) {
            *err = "the engine refused line " + std::to_string(i + 1);
            ok = false;
            break;
        }
        if (o.trace)
            for (const std::string &t : trace.taken()) out->push_back("trace: " + t);
        if (o.phonemes) {
            std::string p = readPhonemes(w);
            while (!p.empty() && (p.back() == '\n' || p.back() == ' ')) p.pop_back();
            out->push_back(p);
        }
    }
    w->end();
    w->close();
    w->release();
    dlclose(lib);
    if (ok && !o.wav.empty()) ok = writeWav(o.wav, o.rate, samples, err);
    if (o.samples) o.samples->swap(samples);
    return ok;
}

#ifdef MANDARIN_MODULE
// The enhanced phonetic text of each phrase the build's module hands over
// while it reads one text.
inline bool enhancedOf(const std::string &text, std::vector<std::string> *lines, std::string *err) {
    Options o;
    o.module = MANDARIN_MODULE;
    o.enhanced = true;
    return run(o, {text}, lines, err);
}
#endif

// Every sample of the lines spoken one after the other by one engine of
// the module (for tests); false when the run failed, with err saying why.
inline bool samplesOf(const std::string &module, const std::vector<std::string> &lines,
                      std::vector<int32_t> *samples, std::string *err, int rate = 11025) {
    Options o;
    o.module = module;
    o.rate = rate;
    o.samples = samples;
    std::vector<std::string> out;
    return run(o, lines, &out, err);
}

}  // namespace mandarin_say

#endif
