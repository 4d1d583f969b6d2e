// Test-side access to the concatenative stand-in library (its path, its
// counters and the last text it was given) and a configuration with
// concatenative datasets: files written into a directory of the fixture's
// own, entries whose ninth integer is library version 31.
#ifndef ULX_SYNTH_TESTDATA_CONCATFIXTURE_H
#define ULX_SYNTH_TESTDATA_CONCATFIXTURE_H

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../concatlib/concatlib.h"
#include "fakeengine/fakecontrol.h"
#include "fakeromanizer/fakeromcontrol.h"

inline std::string concatLibPath() {
    return std::string(ULX_BINARY_DIR) + "/synth/concatlib/concatlib.so";
}

class ConcatLibModule {
public:
    ConcatLibModule() : m_handle(dlopen(concatLibPath().c_str(), RTLD_NOW | RTLD_LOCAL)) {
        m_stats = m_handle ? reinterpret_cast<ConcatLibStatsFn>(dlsym(m_handle, "concatLibStats"))
                           : nullptr;
        m_last = m_handle
                     ? reinterpret_cast<ConcatLibLastTextFn>(dlsym(m_handle, "concatLibLastText"))
                     : nullptr;
        m_text = m_handle ? reinterpret_cast<ConcatLibTextFn>(dlsym(m_handle, "concatLibText"))
                          : nullptr;
        if (m_stats) m_stats("reset");
    }
    ~ConcatLibModule() {
        if (m_handle) dlclose(m_handle);
    }
    ConcatLibModule(const ConcatLibModule &) = delete;
    ConcatLibModule &operator=(const ConcatLibModule &) = delete;

    bool ok() const { return m_stats != nullptr && m_last != nullptr && m_text != nullptr; }
    long get(const char *key) const { return m_stats ? m_stats(key) : -1; }
    std::string lastText() const {
        std::vector<char> buffer(65536, 0);
        if (m_last) m_last(buffer.data(), static_cast<int>(buffer.size()));
        return buffer.data();
    }
    // Every text the library was given since the fixture reset it (the
    // latest 64).
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        std::vector<char> buffer(65536, 0);
        for (long i = 0, n = get("texts"); m_text && i < n; ++i)
            if (m_text(i, buffer.data(), static_cast<int>(buffer.size())) >= 0)
                out.emplace_back(buffer.data());
        return out;
    }

private:
    void *m_handle;
    ConcatLibStatsFn m_stats;
    ConcatLibLastTextFn m_last;
    ConcatLibTextFn m_text;
};

// The loudest sample of the blocks an application heard (a block callback
// of system_speaker::Speaker).
struct SamplePeak {
    int peak = 0;
    static void take(void *data, const short *samples, int count) {
        auto *self = static_cast<SamplePeak *>(data);
        for (int i = 0; i < count; ++i)
            if (std::abs(static_cast<int>(samples[i])) > self->peak)
                self->peak = std::abs(static_cast<int>(samples[i]));
    }
};

// Dataset files and the configuration naming them:
//   6.0 (romanizer slot): voice 2 at 11025 (and its dual dataset, 1.0, at
//       8000), voice 3 at 11025 only;
//   11.0: voice 2 at 11025 without a dual dataset;
//   1.0: formant only.
class ConcatDatasets {
public:
    ConcatDatasets() {
        char dir[] = "/tmp/ulxcatXXXXXX";
        if (mkdtemp(dir)) m_dir = dir;
        write("main.ds", "rate 11025\n");
        write("dual.ds", "rate 8000\n");
        write("v3.ds", "rate 11025\npitch 110\n");
    }
    ~ConcatDatasets() {
        for (const std::string &f : m_files) unlink(f.c_str());
        rmdir(m_dir.c_str());
    }
    ConcatDatasets(const ConcatDatasets &) = delete;
    ConcatDatasets &operator=(const ConcatDatasets &) = delete;

    std::string path(const char *name) const { return m_dir + "/" + name; }

    std::string ini() const {
        const std::string values = "0 50 120 100 0 0 180 90 31 ";
        const std::string engine = "Path=" + fakeEnginePath() + "\n";
        const std::string rom = "Path_Rom=" + fakeRomanizerPath() + "\n";
        return "[1.0]\n" + engine + "\n[6.0]\n" + engine + rom +
               "Concatenative=1\nCallbackFlag=0x33f\n"
               "Voice2Dataset6.0.11025=" +
               values + path("main.ds") + "\nVoice2Dataset1.0.11025=" + values + path("dual.ds") +
               "\nVoice3Dataset6.0.11025=0 50 110 90 0 0 200 80 31 " + path("v3.ds") +
               "\n\n[11.0]\n" + engine + rom +
               "Concatenative=1\nVoice2Dataset11.0.11025=" + values + path("main.ds") +
               "\n\n[LanguageIndependent]\nPath_Cat31=" + concatLibPath() + "\n";
    }

private:
    void write(const char *name, const char *text) {
        std::string p = path(name);
        FILE *f = fopen(p.c_str(), "w");
        if (!f) return;
        fputs(text, f);
        fclose(f);
        m_files.push_back(p);
    }

    std::string m_dir;
    std::vector<std::string> m_files;
};

#endif
