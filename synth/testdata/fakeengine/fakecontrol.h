// Test-side access to the fake engine module: its path in the build tree
// and its control entry (switches and call counters; README.md beside
// this file lists them).
#ifndef ULX_FAKEENGINE_FAKECONTROL_H
#define ULX_FAKEENGINE_FAKECONTROL_H

#include <dlfcn.h>
#include <stdint.h>

#include <string>

#include "../modulecontrol.h"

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

// Holds the module loaded for the test's lifetime and reaches its control.
class FakeEngineModule : public ControlledModule {
public:
    FakeEngineModule() : ControlledModule(fakeEnginePath(), "fakeEngineControl") {}
};

#endif
