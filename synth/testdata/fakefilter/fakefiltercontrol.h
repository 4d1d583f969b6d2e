// Test-side access to the fake filter modules: their paths in the build
// tree and the control entry (README.md beside this file lists the keys).
#ifndef ULX_FAKEFILTER_FAKEFILTERCONTROL_H
#define ULX_FAKEFILTER_FAKEFILTERCONTROL_H

#include <dlfcn.h>

#include <string>

#include "../modulecontrol.h"

inline std::string fakeFilterPath() {
    return std::string(ULX_BINARY_DIR) + "/synth/testdata/fakefilter/fake_filter.so";
}
inline std::string fakeFilterNoVersionPath() {
    return std::string(ULX_BINARY_DIR) + "/synth/testdata/fakefilter/fake_filter_noversion.so";
}

// Holds one of the modules loaded for the test's lifetime (its counters
// then outlive the managers that open and close it).
class FakeFilterModule : public ControlledModule {
public:
    explicit FakeFilterModule(const std::string &path = fakeFilterPath())
        : ControlledModule(path, "fakeFilterControl") {}
};

#endif
