// Test-side access to the fake filter modules: their paths in the build
// tree and the control entry (README.md beside this file lists the keys).
#ifndef ULX_FAKEFILTER_FAKEFILTERCONTROL_H
#define ULX_FAKEFILTER_FAKEFILTERCONTROL_H

#include <dlfcn.h>

#include <string>

typedef long (*FakeFilterControlFn)(const char *key, const char *value);

inline std::string fakeFilterPath() {
    return std::string(ULX_BINARY_DIR) + "/synth/testdata/fakefilter/fake_filter.so";
}
inline std::string fakeFilterNoVersionPath() {
    return std::string(ULX_BINARY_DIR) + "/synth/testdata/fakefilter/fake_filter_noversion.so";
}

// Holds one of the modules loaded for the test's lifetime (its counters
// then outlive the managers that open and close it).
class FakeFilterModule {
public:
    explicit FakeFilterModule(const std::string &path = fakeFilterPath())
        : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        m_control =
            m_handle ? reinterpret_cast<FakeFilterControlFn>(dlsym(m_handle, "fakeFilterControl"))
                     : nullptr;
        if (m_control) m_control("reset", "1");
    }
    ~FakeFilterModule() {
        if (m_control) m_control("reset", "1");
        if (m_handle) dlclose(m_handle);
    }
    FakeFilterModule(const FakeFilterModule &) = delete;
    FakeFilterModule &operator=(const FakeFilterModule &) = delete;

    bool ok() const { return m_control != nullptr; }
    void *handle() const { return m_handle; }
    long get(const char *key) const { return m_control ? m_control(key, nullptr) : -1; }
    long set(const char *key, const char *value) const {
        return m_control ? m_control(key, value) : -1;
    }
    long set(const char *key, long value) const { return set(key, std::to_string(value).c_str()); }

private:
    void *m_handle;
    FakeFilterControlFn m_control;
};

#endif
