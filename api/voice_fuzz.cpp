// A voice line of ulx.ini ("Voice1=..." or a dataset's line) through
// parseVoice: what it takes begins with eight numbers within their ranges
// that read back the same when written out; what follows them (a
// dataset's version and path) starts after a blank and changes nothing of
// the voice; what it refuses has a reason, and a value out of its range is
// never kept within it silently.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include <ulxfuzz.h>

#include "api.h"

using namespace ulxapi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 512) return 0;
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.c_str();  // the reader's value ends at a NUL
    int32_t params[kVoiceParams];
    const char *why = nullptr;
    const char *rest = nullptr;
    if (!parseVoice(text.c_str(), params, &why, &rest)) {
        if (!why || !why[0]) ulxfuzz::fail("voice", "refused without a reason");
        return 0;
    }
    if (rest < text.c_str() || rest > text.c_str() + text.size())
        ulxfuzz::fail("voice", "the rest lies outside the line");
    const std::string voice(text.c_str(), rest);
    const std::string after(rest);
    if (voice.find_first_not_of("0123456789 \t") != std::string::npos)
        ulxfuzz::fail("voice", "took a value that is not numbers and blanks");
    if (!after.empty() && after[0] != ' ' && after[0] != '\t')
        ulxfuzz::fail("voice", "the rest does not start after a blank");
    std::string again;
    for (int k = 0; k < kVoiceParams; ++k) {
        if (params[k] < kVoiceMin[k] || params[k] > kVoiceMax[k])
            ulxfuzz::fail("voice", "a value out of its range");
        again += (k ? " " : "") + std::to_string(params[k]);
    }
    int32_t back[kVoiceParams];
    if (!parseVoice(again.c_str(), back, &why) || memcmp(back, params, sizeof back) != 0)
        ulxfuzz::fail("voice", "what it took does not read back the same");
    const std::string withRest = again + after;
    if (!parseVoice(withRest.c_str(), back, &why, &rest) ||
        memcmp(back, params, sizeof back) != 0 || after != rest)
        ulxfuzz::fail("voice", "what follows the eight numbers changed the voice");
    return 0;
}
