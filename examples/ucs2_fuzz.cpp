// The example's UTF-8 and UCS-2 conversion from any bytes: every input
// gives units without a surrogate or an early 0, no more units than bytes;
// those units written as UTF-8 read back as the same units; and a valid
// UTF-8 text of the first plane comes back byte for byte.
#include "ucs2.h"

#include <ulxfuzz.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

void fail(const char *what) {
    ulxfuzz::fail("ucs2_fuzz", what);
}

std::string asUtf8(const UInt16 *units) {
    char *out = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&out, &size);
    if (!f) fail("no memory stream");
    ucs2PutUtf8(f, units, -1);
    fclose(f);
    std::string s(out, size);
    free(out);
    return s;
}

// Whether text is UTF-8 of the first plane without surrogates (what the
// conversion keeps unchanged).
bool firstPlaneUtf8(const std::string &text) {
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text.data());
    for (size_t i = 0, n = text.size(); i < n;) {
        if (s[i] < 0x80) {
            ++i;
        } else if (s[i] >= 0xC2 && s[i] <= 0xDF && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
            i += 2;
        } else if (s[i] >= 0xE0 && s[i] <= 0xEF && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 &&
                   (s[i + 2] & 0xC0) == 0x80) {
            unsigned u = (s[i] & 0x0Fu) << 12 | (s[i + 1] & 0x3Fu) << 6 | (s[i + 2] & 0x3Fu);
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF)) return false;
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.c_str();  // the program's text ends at a NUL
    UInt16 *units = ucs2FromUtf8(text.c_str());
    if (!units) fail("out of memory");
    size_t n = 0;
    while (units[n] != 0) {
        if (units[n] >= 0xD800 && units[n] <= 0xDFFF) fail("a surrogate unit");
        ++n;
    }
    if (n > text.size()) fail("more units than bytes");
    const std::string back = asUtf8(units);
    UInt16 *again = ucs2FromUtf8(back.c_str());
    if (!again) fail("out of memory");
    for (size_t i = 0; i <= n; ++i)
        if (again[i] != units[i]) fail("units written as UTF-8 do not read back");
    if (firstPlaneUtf8(text) && back != text) fail("valid UTF-8 did not come back unchanged");
    free(again);
    free(units);
    return 0;
}
