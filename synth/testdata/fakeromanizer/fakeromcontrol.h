// Test-side access to the fake romanizer module: its path in the build
// tree and its control entry (README.md beside this file lists the keys).
#ifndef ULX_FAKEROMANIZER_FAKEROMCONTROL_H
#define ULX_FAKEROMANIZER_FAKEROMCONTROL_H

#include <dlfcn.h>

#include <string>

#include "../modulecontrol.h"

typedef int (*FakeRomanizerDirectoryFn)(char *buffer, int size);

inline std::string fakeRomanizerPath() {
    return std::string(ULX_BINARY_DIR) + "/synth/testdata/fakeromanizer/fake_romanizer.so";
}

// Holds the module loaded for the test's lifetime and reaches its control.
class FakeRomanizerModule : public ControlledModule {
public:
    FakeRomanizerModule() : ControlledModule(fakeRomanizerPath(), "fakeRomanizerControl") {
        m_directory = handle() ? reinterpret_cast<FakeRomanizerDirectoryFn>(
                                     dlsym(handle(), "fakeRomanizerDirectory"))
                               : nullptr;
    }
    // The directory the factory got last ("" for none).
    std::string directory() const {
        char buffer[1024] = "";
        if (m_directory) m_directory(buffer, sizeof buffer);
        return buffer;
    }

private:
    FakeRomanizerDirectoryFn m_directory;
};

#endif
