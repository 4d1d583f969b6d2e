// Test support for the ulx functions: a callback that records what the
// application hears, a log of what the handle layer hands the synthesis
// side, and runs of api_child with an ini of their own.
#ifndef ULX_API_TESTDATA_APITEST_H
#define ULX_API_TESTDATA_APITEST_H

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <ulx.h>

#include <ulxsynth/dspdevice.h>

#include "../../foundation/testdata/fd/fdspawn.h"
#include "../api.h"

// The packed value of the fixture's language.
const uint32_t kFixtureLanguage = 0x60000;

inline std::string fakeEngine() {
    return std::string(ULX_BINARY_DIR) + "/synth/testdata/fakeengine/fakeengine.so";
}
inline std::string fakeRomanizer() {
    return std::string(ULX_BINARY_DIR) + "/synth/testdata/fakeromanizer/fake_romanizer.so";
}

// Records every callback; samples of message 0 are copied out of the
// registered buffer.
struct Listener {
    std::mutex lock;
    std::vector<std::pair<int32_t, intptr_t>> heard;
    std::vector<short> samples;
    std::vector<short> buffer;
    std::atomic<int32_t> answer{1};  // what the callback answers
    // Run inside the callback before it answers (null: nothing).
    std::function<void(ULXHand, int32_t, intptr_t)> inside;

    static int32_t callback(ULXHand h, int32_t message, intptr_t param, void *data) {
        Listener *l = static_cast<Listener *>(data);
        {
            std::lock_guard<std::mutex> hold(l->lock);
            l->heard.push_back({message, param});
            if (message == ulxSampleMessage && param >= 0 &&
                static_cast<size_t>(param) <= l->buffer.size())
                l->samples.insert(l->samples.end(), l->buffer.begin(), l->buffer.begin() + param);
        }
        if (l->inside) l->inside(h, message, param);
        return l->answer.load();
    }
    void attach(ULXHand h) { ulxRegisterCallback(h, &Listener::callback, this); }
    bool useBuffer(ULXHand h, int samples) {
        buffer.assign(static_cast<size_t>(samples), 0);
        return ulxSetOutputBuffer(h, samples, buffer.data()) != 0;
    }
    std::vector<std::pair<int32_t, intptr_t>> messages() {
        std::lock_guard<std::mutex> hold(lock);
        return heard;
    }
    int count(int32_t message) {
        int n = 0;
        for (auto &m : messages()) n += m.first == message;
        return n;
    }
    std::vector<short> heardSamples() {
        std::lock_guard<std::mutex> hold(lock);
        return samples;
    }
};

// An instance for one test (the fixture's language or another), with the
// recording listener on a sample buffer when asked.
struct Instance {
    Listener listener;
    ULXHand h;
    explicit Instance(uint32_t language = kFixtureLanguage, bool listen = false)
        : h(ulxNewEx(language)) {
        if (!h || !listen) return;
        listener.attach(h);
        listener.useBuffer(h, 4096);
    }
    ~Instance() {
        if (h) ulxDelete(h);
    }
    Instance(const Instance &) = delete;
    Instance &operator=(const Instance &) = delete;
};

// What the handle layer handed on, as text lines: "text:...",
// "param:T.P=V", "index:N".
struct HandedOn {
    static std::mutex &lock() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string> &log() {
        static std::vector<std::string> l;
        return l;
    }
    // The texts alone, each with whether its annotations are read.
    static std::vector<std::string> &flagged() {
        static std::vector<std::string> l;
        return l;
    }
    static void observe(int kind, const char *text, int32_t a, int32_t b) {
        std::lock_guard<std::mutex> hold(lock());
        if (kind == 0) {
            log().push_back("text:" + std::string(text, static_cast<size_t>(a)));
            flagged().push_back((b ? "annotated:" : "plain:") +
                                std::string(text, static_cast<size_t>(a)));
        } else if (kind == 1)
            log().push_back("param:" + std::to_string(a >> 16) + "." + std::to_string(a & 0xffff) +
                            "=" + std::to_string(b));
        else
            log().push_back("index:" + std::to_string(a));
    }
    HandedOn() {
        std::lock_guard<std::mutex> hold(lock());
        log().clear();
        flagged().clear();
        ulxapi::setTextObserver(&HandedOn::observe);
    }
    ~HandedOn() { ulxapi::setTextObserver(nullptr); }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> hold(lock());
        return log();
    }
    std::vector<std::string> texts() {
        std::lock_guard<std::mutex> hold(lock());
        return flagged();
    }
    void clear() {
        std::lock_guard<std::mutex> hold(lock());
        log().clear();
        flagged().clear();
    }
};

// The samples the fake engine makes for a text of plain characters at the
// default rate (2 frames of 55 samples a character).
inline std::vector<short> fakeSamples(const std::string &characters) {
    std::vector<short> out;
    for (unsigned char c : characters)
        for (int i = 0; i < 110; ++i)
            out.push_back(static_cast<short>(static_cast<uint16_t>(c << 8 | (i & 0xff))));
    return out;
}

// api_child with an ini of its own: its name=value lines.
inline std::map<std::string, std::string> runChild(const std::string &ini,
                                                   const std::vector<std::string> &args,
                                                   bool emulatedDevice = false) {
    fd::TempDir dir;
    fd::writeFile(dir / "ulx.ini", ini);
    fd::Spawn s;
    s.program = std::string(TEST_BINARY_DIR) + "/api_child";
    s.args = args;
    s.cwd = dir.path();
    s.set["ULXINI"] = dir / "ulx.ini";
    if (emulatedDevice) s.set["ULX_AUDIO_EMULATION"] = "1";
    fd::Result r = fd::run(s);
    auto v = r.values();
    v["status"] = std::to_string(r.status);
    v["output"] = r.out;
    v["errors"] = r.err;
    return v;
}

// The length of a stress run: ULX_STRESS_SECONDS, 2 by default.
inline double stressSeconds() {
    const char *s = getenv("ULX_STRESS_SECONDS");
    double v = s ? atof(s) : 0;
    return v > 0 ? v : 2;
}

// The emulated sound device, fifty times faster than real time, for every
// test of the executable (CTest hands one environment entry to these
// tests, the ini's).
struct EmulatedDevice : ::testing::Environment {
    void SetUp() override { dspEmuConfigure("speed=100"); }
};

#endif
