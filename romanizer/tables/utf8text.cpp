// UTF-8 text for the tools and tests of the tables, through the romanizer's
// UCS-2 <-> GB18030 converter.
#include "utf8text.h"

#include <vector>

#include "codepage.h"

namespace {

// UTF-8 -> UCS-2 (BMP only); false for anything else.
bool utf8ToUcs2(const char *s, std::vector<unsigned short> &out) {
    // Bytes are compared as unsigned; with a signed char every byte from 0x80 up would be negative
    // and pass for ASCII below.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    while (*p) {
        unsigned c;
        int more;
        // The lead byte gives the first bits and the number of bytes to follow: E4 B8 AD starts
        // with 4, grows to 0x138 and ends as 0x4E2D.
        if (*p < 0x80) {
            c = *p;
            more = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            c = *p & 0x1F;
            more = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            c = *p & 0x0F;
            more = 2;
        } else {
            return false;
        }
        ++p;
        for (int i = 0; i < more; ++i, ++p) {
            // The closing zero fails this test too, so a sequence cut short never runs past the
            // end of the string.
            if ((*p & 0xC0) != 0x80) return false;
            c = (c << 6) | (*p & 0x3F);
        }
        // C0 80 decodes to zero, which would end the UCS-2 text early; surrogates are no
        // characters.
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) return false;
        out.push_back(static_cast<unsigned short>(c));
    }
    out.push_back(0);
    return true;
}

std::string ucs2ToUtf8(const unsigned short *w) {
    std::string s;
    for (; *w; ++w) {
        unsigned c = *w;
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return s;
}

}  // namespace

bool toGb(UnicodeConverter &cv, const char *utf8, std::string &gb) {
    std::vector<unsigned short> w;
    char *out = nullptr;
    // On failure gb keeps its old content.
    if (!utf8ToUcs2(utf8, w) || cv.UCS2ToMBCS(w.data(), &out, 0) != 0 || !out) return false;
    gb = out;
    return true;
}

std::string toUtf8(UnicodeConverter &cv, const char *gb) {
    unsigned short *w = nullptr;
    if (cv.MBCSToUCS2(gb, &w) != 0 || !w) return "?";
    return ucs2ToUtf8(w);
}

std::string gbText(const char *utf8) {
    // The result is copied into a std::string before this local converter goes away.
    UnicodeConverter cv;
    std::string gb;
    if (!toGb(cv, utf8, gb)) return std::string();
    return gb;
}

std::string utf8Text(const char *gb) {
    UnicodeConverter cv;
    return toUtf8(cv, gb);
}
