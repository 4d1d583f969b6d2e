// Application text in both code sets: bytes as GB18030 text and as UCS-2.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include <ulxfuzz.h>

#include <romcore/codepage.h>

namespace {
const char kTarget[] = "rom_codeset_fuzz";

void check(bool ok, const char *what) {
    if (!ok) ulxfuzz::fail(kTarget, what);
}

size_t units(const unsigned short *p) {
    size_t n = 0;
    while (p[n]) ++n;
    return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static UnicodeConverter conv;
    setmcp(18030);

    // As GB18030: one UCS-2 unit per character, and what comes out
    // re-encodes and decodes to itself (it holds no surrogates).
    std::vector<char> text(data, data + size);
    text.push_back(0);
    unsigned short *wide = nullptr;
    check(conv.MBCSToUCS2(text.data(), &wide) == 0, "decoding failed");
    size_t n = units(wide);
    check(n == static_cast<size_t>(mstrlen(text.data())) && n <= strlen(text.data()),
          "not one unit per character");
    size_t bytes = 0;
    for (const char *p = text.data(); *p; p += mclen(p)) bytes += static_cast<size_t>(mclen(p));
    check(bytes == strlen(text.data()), "character lengths do not add up");
    std::vector<unsigned short> first(wide, wide + n + 1);
    for (size_t i = 0; i < n; ++i)
        check(first[i] < 0xD800 || first[i] > 0xDFFF, "a surrogate was decoded");
    char *mb = nullptr;
    check(conv.UCS2ToMBCS(first.data(), &mb, 1) == 0, "encoding failed");
    std::vector<char> encoded(mb, mb + strlen(mb) + 1);
    check(conv.MBCSToUCS2(encoded.data(), &wide) == 0 && units(wide) == n &&
              memcmp(wide, first.data(), n * 2) == 0,
          "decoded text does not round-trip");

    // As UCS-2 (little-endian pairs): every BMP code but the surrogates
    // round-trips, surrogates become '?'.
    std::vector<unsigned short> ucs;
    for (size_t i = 0; i + 1 < size; i += 2) {
        unsigned short c = static_cast<unsigned short>(data[i] | (data[i + 1] << 8));
        if (!c) break;
        ucs.push_back(c);
    }
    ucs.push_back(0);
    check(conv.UCS2ToMBCS(ucs.data(), &mb, 1) == 0 && strlen(mb) <= 4 * (ucs.size() - 1),
          "UCS-2 encoding failed or overran");
    check(conv.MBCSToUCS2(mb, &wide) == 0 && units(wide) == ucs.size() - 1,
          "UCS-2 text lost characters");
    for (size_t i = 0; i + 1 < ucs.size(); ++i) {
        unsigned short want = ucs[i] >= 0xD800 && ucs[i] <= 0xDFFF ? '?' : ucs[i];
        check(wide[i] == want, "UCS-2 text does not round-trip");
    }
    return 0;
}
