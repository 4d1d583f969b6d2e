// processAnnotations over any text: the text never grows, it stays
// terminated, and every value it records lies within its range.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <ulxfuzz.h>

#include "api.h"

using namespace ulxapi;

namespace {

// Language and voice number are judged only when they differ from before, since the starting
// values need not be ones an annotation may record. The four plain parameters and the eight voice
// values are checked on every run, changed or not, so the caller must start them within range.
void checkRanges(const Environment &e, const Environment &before, const Voice &v) {
    for (int p : {2, 3, 10, 11})
        if (e.v[p] < kParamMin[p] || e.v[p] > kParamMax[p])
            ulxfuzz::fail("annotations", "environment value out of range");
    if (e.v[ulxLanguageDialect] != before.v[ulxLanguageDialect] &&
        !checklang(e.v[ulxLanguageDialect]))
        ulxfuzz::fail("annotations", "unknown language recorded");
    int voice = e.v[ulxActiveVoiceNumber];
    if (voice != before.v[ulxActiveVoiceNumber] && (voice < 1 || voice > 8))
        ulxfuzz::fail("annotations", "voice number out of range");
    for (int k = 0; k < kVoiceParams; ++k)
        if (v.params[k] < kVoiceMin[k] || v.params[k] > kVoiceMax[k])
            ulxfuzz::fail("annotations", "voice value out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    int units = data[0] & 1;
    bool second = (data[0] & 2) != 0;
    // One byte of input leaves this empty, and the zero pushed next makes it an empty string.
    std::vector<char> text(data + 1, data + size);
    text.push_back(0);
    // Measured to the first zero, which may stand inside the input, so it can be less than size -
    // 1.
    size_t length = strlen(text.data());

    Environment env1 = {{0, 1, 0, 1, 0, 1, 0, 0, 0, 0x10000, 1, 1, 0, 10, 2200, 0, 2200, 1}};
    Environment env2 = env1;
    Voice v1 = {};
    // An all-zero voice could fall below a minimum and fail checkRanges without an annotation.
    for (int k = 0; k < kVoiceParams; ++k) v1.params[k] = kVoiceMin[k];
    Voice v2 = v1;
    const Environment before = env1;
    processAnnotations(
        &v1, &env1, second ? &v2 : nullptr, second ? &env2 : nullptr, units, text.data());
    if (strlen(text.data()) > length) ulxfuzz::fail("annotations", "the text grew");
    checkRanges(env1, before, v1);
    if (second) checkRanges(env2, before, v2);
    return 0;
}
