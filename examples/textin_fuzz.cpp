// Reading text from any bytes: the result is well-formed UTF-8 with no NUL
// inside; clean UTF-8 comes back unchanged; GB18030 is named only for
// bytes that are not UTF-8; and the text written as UTF-16 with a mark, in
// either byte order, reads back as the same text.
#include "textin.h"

#include <ulxfuzz.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

void fail(const char *what) {
    ulxfuzz::fail("textin_fuzz", what);
}

// Code points of well-formed UTF-8, or false.
bool decode(const std::string &text, std::u32string *out) {
    // Code points are appended as they are read, so after a false return *out still holds those
    // before the bad byte.
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text.data());
    for (size_t i = 0, n = text.size(); i < n;) {
        unsigned long u = s[i];
        // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only values beyond
        // U+10FFFF; these and a stray continuation byte get length 0.
        size_t len = u < 0x80                 ? 1
                     : u >= 0xC2 && u <= 0xDF ? 2
                     : u >= 0xE0 && u <= 0xEF ? 3
                     : u >= 0xF0 && u <= 0xF4 ? 4
                                              : 0;
        if (len == 0 || i + len > n) return false;
        // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes, so
        // 0xE4 leaves 4.
        if (len > 1) u &= 0x3F >> (len - 1);
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            u = u << 6 | (s[i + k] & 0x3Fu);
        }
        // The lead and continuation tests let some bad forms through: E0 80 80 passes both, yet
        // its value 0 is overlong for three bytes.
        if ((len == 3 && (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))) ||
            (len == 4 && (u < 0x10000 || u > 0x10FFFF)))
            return false;
        out->push_back((char32_t)u);
        i += len;
    }
    return true;
}

std::string read(const std::string &bytes, TextCheck *check) {
    char *text = textToUtf8(bytes.data(), bytes.size(), check);
    if (!text) {
        // A null result is legitimate only for GB18030, which is named and not converted; the
        // caller then gets an empty string and must look at check->form.
        if (check->form != TEXT_GB18030) fail("out of memory");
        return std::string();
    }
    std::string s(text);
    free(text);
    return s;
}

std::string utf16(const std::u32string &points, bool bigEndian) {
    // With the mark and an even size, textToUtf8 takes the byte order from the mark and does not
    // guess it from the content.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    auto unit = [&](unsigned u) {
        char hi = (char)(u >> 8), lo = (char)(u & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    };
    for (char32_t p : points) {
        if (p >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower
            // ten, 0x200, give 0xDE00.
            unit(0xD800 + ((p - 0x10000) >> 10));
            unit(0xDC00 + ((p - 0x10000) & 0x3FF));
        } else {
            unit(p);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string bytes(reinterpret_cast<const char *>(data), size);
    TextCheck check;
    std::string text = read(bytes, &check);
    std::u32string points, original;
    if (check.form == TEXT_GB18030) {
        if (decode(bytes, &original)) fail("UTF-8 named GB18030");
        return 0;
    }
    if (strlen(text.c_str()) != text.size()) fail("a NUL inside the text");
    if (!decode(text, &points)) fail("the result is not UTF-8");
    // A leading mark is dropped by the conversion, so such input cannot come back byte for byte.
    bool clean = decode(bytes, &original) && bytes.compare(0, 3, "\xEF\xBB\xBF") != 0;
    // These are the controls that isControl in textin.c lets pass; others count towards taking the
    // bytes for UTF-16, and a NUL becomes a blank. The two lists must agree.
    for (char32_t p : original)
        clean = clean && (p >= 0x20 || p == '\t' || p == '\n' || p == '\v' || p == '\f' ||
                          p == '\r' || p == 0x1B);
    if (clean && (text != bytes || check.form != TEXT_UTF8 || check.invalid || check.nuls))
        fail("clean UTF-8 did not come back unchanged");
    if (clean && !bytes.empty() && (unsigned char)bytes.back() >= 0x80) {
        // Clean UTF-8 cut inside its last character: UTF-8 still, the
        // cut named, nothing else invalid.
        size_t last = bytes.size() - 1;
        while (last > 0 && ((unsigned char)bytes[last] & 0xC0) == 0x80) --last;
        if (bytes.size() - last > 1) {
            TextCheck cutCheck;
            std::string cut = read(bytes.substr(0, bytes.size() - 1), &cutCheck);
            if (cutCheck.form != TEXT_UTF8 || !cutCheck.cut || cutCheck.cutAt != last ||
                cutCheck.invalid)
                fail("UTF-8 cut inside its last character is not named so");
            if (cut != bytes.substr(0, last) + "\xEF\xBF\xBD") fail("the cut text is not kept");
        }
    }
    // The points come from the converted text, not the input, so damaged input is tested too: its
    // bad parts are already U+FFFD, and invalid must stay 0.
    for (bool bigEndian : {false, true}) {
        TextCheck again;
        if (read(utf16(points, bigEndian), &again) != text || again.invalid)
            fail("the text as UTF-16 with a mark does not read back");
    }
    return 0;
}
