// A test module held loaded for a test's lifetime (so that its counters
// outlive the managers that load and unload it) and reached through its
// control entry long control(const char *key, const char *value): a
// non-null value sets, the answer is the value afterwards, -1 for an
// unknown key, and "reset" clears the switches at construction and end.
#ifndef ULX_SYNTH_TESTDATA_MODULECONTROL_H
#define ULX_SYNTH_TESTDATA_MODULECONTROL_H

#include <dlfcn.h>

#include <string>

class ControlledModule {
public:
    typedef long (*ControlFn)(const char *key, const char *value);

    ControlledModule(const std::string &path, const char *controlName)
        : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        m_control = m_handle ? reinterpret_cast<ControlFn>(dlsym(m_handle, controlName)) : nullptr;
        if (m_control) m_control("reset", "1");
    }
    ~ControlledModule() {
        if (m_control) m_control("reset", "1");
        if (m_handle) dlclose(m_handle);
    }
    ControlledModule(const ControlledModule &) = delete;
    ControlledModule &operator=(const ControlledModule &) = delete;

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
    ControlFn m_control;
};

#endif
