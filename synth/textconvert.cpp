// UTF-8 to Windows-1252 and UCS-2.
#include <ulxsynth/textconvert.h>

#include <string.h>

#include <vukdev/ulxlog.h>

namespace {
// Both converters write into a buffer the caller supplies and end it with a zero. Each character
// takes at least one input byte and gives one output unit, so length + 1 units of room are enough.
// utf8ToCp1252 checks the sequences as it decodes and maps each code through the table; at the
// first invalid one it gives up the whole conversion. utf8ToUcs2 stores the codes as 16-bit units
// and stops at a sequence cut short.
const char kComponent[] = "ulxdesk";

// The characters Windows-1252 places at 0x80 to 0x9f (0 where it places
// none); everything else keeps its low eight bits.
const uint16_t kCp1252High[32] = {0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                  0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017d, 0,
                                  0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                  0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};

// U+2122 stands at index 25 and becomes 0x99; U+00e9 is not in the table and stays 0xe9.
unsigned char toCp1252(uint32_t code) {
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == code) {
            ULX_LOG_TRACE(kComponent, "Unicode is converted to CP1252 %c", 0x80 + i);
            return static_cast<unsigned char>(0x80 + i);
        }
    return static_cast<unsigned char>(code & 0xff);
}
}  // namespace

// Returns 1 when converted, 0 when out holds the input bytes unchanged. The two buffers must not
// overlap, since text is read again after out has been partly written.
int utf8ToCp1252(const char *text, uint32_t length, char *out) {
    const unsigned char *in = reinterpret_cast<const unsigned char *>(text);
    uint32_t n = 0;
    uint32_t i = 0;
    bool valid = true;
    while (i < length && valid) {
        unsigned char b0 = in[i];
        if (b0 < 0x80) {
            out[n++] = static_cast<char>(b0);
            ++i;
            continue;
        }
        uint32_t more, code;
        if (b0 >= 0xc0 && b0 <= 0xdf) {
            more = 1;
            code = b0 & 0x1f;
        } else if (b0 >= 0xe0 && b0 <= 0xef) {
            // 0xe2 0x82 0xac: 0x02, then 0x82, then 0x20ac, which is written as 0x80.
            more = 2;
            code = b0 & 0x0f;
        } else if (b0 >= 0xf0 && b0 <= 0xf7) {
            more = 3;
            code = b0 & 0x07;
        } else {
            valid = false;
            break;
        }
        // A sequence cut off by the end of the text is not valid either.
        if (length - i - 1 < more) {
            valid = false;
            break;
        }
        for (uint32_t k = 1; k <= more; ++k) {
            unsigned char b = in[i + k];
            if ((b & 0xc0) != 0x80) {
                ULX_LOG_ERROR(kComponent, "Invalid UTF8 char %c", b0);
                valid = false;
                break;
            }
            code = code << 6 | (b & 0x3f);
        }
        // The break above left only the inner loop; this one keeps a half-read code from being
        // written.
        if (!valid) break;
        out[n++] = static_cast<char>(toCp1252(code));
        i += more + 1;
    }
    if (!valid) {
        memcpy(out, text, length);
        out[length] = 0;
        return 0;
    }
    out[n] = 0;
    return 1;
}

// Returns the units written, without the closing zero.
uint32_t utf8ToUcs2(const char *text, uint32_t length, unsigned short *out) {
    const unsigned char *in = reinterpret_cast<const unsigned char *>(text);
    uint32_t n = 0;
    uint32_t i = 0;
    while (i < length) {
        unsigned char b0 = in[i];
        uint32_t code;
        if (b0 < 0x80) {
            code = b0;
            i += 1;
        } else if (b0 >= 0xc0 && b0 <= 0xdf) {
            if (length - i < 2) break;
            code = (b0 & 0x1fu) << 6 | (in[i + 1] & 0x3fu);
            i += 2;
        } else {
            // Checked before the two following bytes are read; what was converted so far is kept.
            if (length - i < 3) break;
            code = (b0 & 0x0fu) << 12 | (in[i + 1] & 0x3fu) << 6 | (in[i + 2] & 0x3fu);
            i += 3;
        }
        out[n++] = static_cast<unsigned short>(code);
    }
    out[n] = 0;
    return n;
}
