// Test-side access to the fake engine module: its path in the build tree
// and its control entry (switches and call counters; README.md beside
// this file lists them).
#ifndef ULX_FAKEENGINE_FAKECONTROL_H
#define ULX_FAKEENGINE_FAKECONTROL_H

#include <dlfcn.h>
#include <stdint.h>

#include <string>

// long fakeEngineControl(const char *key, const char *value): a non-null
// value sets the switch; the answer is the switch's or counter's value
// (after a set), -1 for an unknown key.
typedef long (*FakeEngineControlFn)(const char *key, const char *value);

// Samples per character and per frame at the rate codes of "`esr0",
// "`esr1" (the default) and "`esr2".
const int kFakeFrameSamples[3] = {40, 55, 110};
const int kFakeFramesPerCharacter = 2;

inline std::string fakeEnginePath() {
    return std::string(ULX_BINARY_DIR) + "/synth/testdata/fakeengine/fakeengine.so";
}

// The sample value the fake makes for sample i of a character.
inline int fakeSample(unsigned char character, int i) {
    return static_cast<int16_t>(static_cast<uint16_t>(character << 8 | (i & 0xff)));
}

// Holds the module loaded for the test's lifetime (so that its counters
// outlive the registries that load and unload it) and reaches its control.
class FakeEngineModule {
public:
    FakeEngineModule() : m_handle(dlopen(fakeEnginePath().c_str(), RTLD_NOW | RTLD_LOCAL)) {
        m_control =
            m_handle ? reinterpret_cast<FakeEngineControlFn>(dlsym(m_handle, "fakeEngineControl"))
                     : nullptr;
        if (m_control) m_control("reset", "1");
    }
    ~FakeEngineModule() {
        if (m_control) m_control("reset", "1");
        if (m_handle) dlclose(m_handle);
    }
    FakeEngineModule(const FakeEngineModule &) = delete;
    FakeEngineModule &operator=(const FakeEngineModule &) = delete;

    bool ok() const { return m_control != nullptr; }
    void *handle() const { return m_handle; }
    long get(const char *key) const { return m_control ? m_control(key, nullptr) : -1; }
    long set(const char *key, const char *value) const {
        return m_control ? m_control(key, value) : -1;
    }
    long set(const char *key, long value) const { return set(key, std::to_string(value).c_str()); }
    long set(const char *key, int value) const { return set(key, static_cast<long>(value)); }
    // Drops the test's own hold on the module early.
    void unload() {
        if (m_handle) dlclose(m_handle);
        m_handle = nullptr;
        m_control = nullptr;
    }

private:
    void *m_handle;
    FakeEngineControlFn m_control;
};

#endif
