// Test-side access to the fake romanizer module: its path in the build
// tree and its control entry (README.md beside this file lists the keys).
#ifndef ULX_FAKEROMANIZER_FAKEROMCONTROL_H
#define ULX_FAKEROMANIZER_FAKEROMCONTROL_H

#include <dlfcn.h>

#include <string>

typedef long (*FakeRomanizerControlFn)(const char *key, const char *value);
typedef int (*FakeRomanizerDirectoryFn)(char *buffer, int size);

inline std::string fakeRomanizerPath() {
    return std::string(ULX_BINARY_DIR) + "/synth/testdata/fakeromanizer/fake_romanizer.so";
}

// Holds the module loaded for the test's lifetime and reaches its control.
class FakeRomanizerModule {
public:
    FakeRomanizerModule() : m_handle(dlopen(fakeRomanizerPath().c_str(), RTLD_NOW | RTLD_LOCAL)) {
        m_control =
            m_handle
                ? reinterpret_cast<FakeRomanizerControlFn>(dlsym(m_handle, "fakeRomanizerControl"))
                : nullptr;
        m_directory = m_handle ? reinterpret_cast<FakeRomanizerDirectoryFn>(
                                     dlsym(m_handle, "fakeRomanizerDirectory"))
                               : nullptr;
        if (m_control) m_control("reset", "1");
    }
    ~FakeRomanizerModule() {
        if (m_control) m_control("reset", "1");
        if (m_handle) dlclose(m_handle);
    }
    FakeRomanizerModule(const FakeRomanizerModule &) = delete;
    FakeRomanizerModule &operator=(const FakeRomanizerModule &) = delete;

    bool ok() const { return m_control != nullptr; }
    long get(const char *key) const { return m_control ? m_control(key, nullptr) : -1; }
    long set(const char *key, long value) const {
        return m_control ? m_control(key, std::to_string(value).c_str()) : -1;
    }
    std::string directory() const {
        char buffer[1024] = "";
        if (m_directory) m_directory(buffer, sizeof buffer);
        return buffer;
    }

private:
    void *m_handle;
    FakeRomanizerControlFn m_control;
    FakeRomanizerDirectoryFn m_directory;
};

#endif
