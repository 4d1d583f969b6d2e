/*
 * Splits multibyte text into characters and converts between UCS-2 and GB18030. setmcp selects a
 * page in a process-wide pointer, mclen reads it to size the character at a pointer, and mstrlen,
 * mstrchr and mstrstr step by that size, so they do not start a comparison inside a character.
 * UnicodeConverter ignores the selection and uses the generated block tables. Its results lie in
 * buffers it owns and reuses, so a text is good until the next call in the same direction.
 */
#include <romcore/codepage.h>

#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

#include "codepage_table.h"

namespace {

enum CodePageKind { SingleByte = 1, DoubleByte = 2, Gb18030 = 4 };

struct CodePage {
    int codePage;
    int kind;
    uint32_t leadRanges[4];  // inclusive pairs, ended by 0
    uint32_t fourByteSecond[4];
};

// MBCSToUCS2 takes the GB18030 row by its index 1, so a row inserted above it needs that index
// changed. Code page 0 ends the search in setmcp.
const CodePage kCodePages[] = {
    {1252, SingleByte, {0}, {0}},
    {18030, Gb18030, {0x81, 0xFE, 0}, {0x30, 0x39, 0}},
    {950, DoubleByte, {0x81, 0xFE, 0}, {0}},
    {0, 0, {0}, {0}},
};

// Process-wide: the converter selects 18030 when it is built.
std::atomic<const CodePage *> g_current{nullptr};

bool inRanges(const uint32_t *ranges, unsigned char b) {
    for (int i = 0; ranges[i] != 0; i += 2)
        if (b >= ranges[i] && b <= ranges[i + 1]) return true;
    return false;
}

inline bool isDigitByte(unsigned char b) {
    return b >= 0x30 && b <= 0x39;
}
inline bool isGbLead(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}
inline bool isGbTrail(unsigned char b) {
    return isDigitByte(b) || (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
}

// GB18030 length of the character at p by the table's ranges.
int gbLength(const CodePage *cp, const unsigned char *p) {
    if (!inRanges(cp->leadRanges, p[0])) return 1;
    // The tests stop at the first failure, so a terminating zero is met before any byte behind it
    // is read. 81 30 81 30 gives 4; 81 30 followed by 'A' fails on the third byte and gives 2,
    // since isGbTrail accepts digits.
    if (inRanges(cp->fourByteSecond, p[1]) && isGbLead(p[2]) && isDigitByte(p[3])) return 4;
    return isGbTrail(p[1]) ? 2 : 1;
}

uint32_t listEntry(const uint32_t *block, unsigned i, bool halves) {
    return halves ? (block[i / 2] >> (16 * (i & 1))) & 0xFFFF : block[i];
}

// One UCS-2 code above 0x80 as a GB18030 code (bytes big-endian).
uint32_t ucsToGb(unsigned c) {
    const uint32_t *block = &romcp::kBlockData[romcp::kUcsIndex[c >> 5]];
    uint32_t w = block[0];
    unsigned i = c & 31;
    // The first word tells the block's form. The order matters: all ones would also pass both
    // masks below, and an upper half of 0xFFFF would also pass the 0xFF test.
    if (w == 0xFFFFFFFFu) return '?';
    if ((w >> 16) == 0xFFFF) return (w & 0xFFFF) + i;
    if ((w >> 24) == 0xFF) {
        uint32_t n = (w & 0xFFFFFF) + i;
        // Splits the linear number into ten values for the second and fourth bytes and 126 for the
        // third. 13871 gives 82 31 82 31, which MBCSToUCS2 turns back as 12600 + 1260 + 10 + 1.
        return ((0x81 + n / 12600) << 24) | ((0x30 + (n / 1260) % 10) << 16) |
               ((0x81 + (n / 10) % 126) << 8) | (0x30 + n % 10);
    }
    // Tells two packed codes from one full word. A four-byte code has 0x30 to 0x39 in bits 16 to
    // 23, while a packed two-byte code has its trail byte there, which is 0x40 or more.
    bool halves = (w >= 0x10000 && w <= 0xFFFFFF) || ((w >> 16) & 0xFF) > 0x3F;
    return listEntry(block, i, halves);
}

unsigned short gbBlockLookup(const uint16_t *index, unsigned perBlock, uint32_t number) {
    const uint32_t *block = &romcp::kBlockData[index[number / perBlock]];
    uint32_t w = block[0];
    unsigned i = number % perBlock;
    if (w == 0) return '?';
    if (w <= 0xFFFF) return static_cast<unsigned short>(w + i);
    return static_cast<unsigned short>(listEntry(block, i, true));
}

}  // namespace

int setmcp(int codePage) {
    for (const CodePage *cp = kCodePages; cp->codePage != 0; ++cp) {
        if (cp->codePage == codePage) {
            g_current.store(cp);
            return 0;
        }
    }
    return -1;
}

int getmcp() {
    const CodePage *cp = g_current.load();
    return cp ? cp->codePage : 1252;
}

int mclen(const char *text) {
    const CodePage *cp = g_current.load();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    if (!cp || !p || cp->kind == SingleByte) return 1;
    // A lead byte right before the terminator counts as 1, so stepping by this length cannot jump
    // over the end.
    if (cp->kind == DoubleByte) return inRanges(cp->leadRanges, p[0]) && p[1] != 0 ? 2 : 1;
    return gbLength(cp, p);
}

int mstrlen(const char *s) {
    if (!s) return 0;
    int n = 0;
    while (*s) {
        s += mclen(s);
        ++n;
    }
    return n;
}

char *mstrchr(char *s, unsigned int code) {
    if (!s) return nullptr;
    // Only characters as long as the code are compared, so under 18030 the code 0x41 does not
    // match the trail byte of 81 41. Code 0 finds nothing, as the loop ends at the terminator.
    int want = code > 0xFFFFFF ? 4 : (code & 0xFF00) ? 2 : 1;
    while (*s) {
        int len = mclen(s);
        if (len == want) {
            uint32_t c = 0;
            for (int i = 0; i < len; ++i) c = (c << 8) | static_cast<unsigned char>(s[i]);
            if (c == code) return s;
        }
        s += len;
    }
    return nullptr;
}

char *mstrstr(char *s, const char *pattern) {
    if (!s || !pattern) return nullptr;
    size_t n = strlen(pattern);
    if (n == 0) return s;
    for (; *s; s += mclen(s))
        if (strncmp(s, pattern, n) == 0) return s;
    return nullptr;
}

UnicodeConverter::UnicodeConverter()
    : m_mb(nullptr), m_mbCapacity(0), m_wide(nullptr), m_wideCapacity(0) {}

UnicodeConverter::~UnicodeConverter() {
    free(m_mb);
    free(m_wide);
}

namespace {
// Rounds need up to a multiple of 256; false when that overflows int.
bool roundedCapacity(size_t need, int *out) {
    if (need > static_cast<size_t>(INT_MAX) - 255) return false;
    *out = static_cast<int>((need + 255) / 256 * 256);
    return true;
}
}  // namespace

int UnicodeConverter::UCS2ToMBCS(const unsigned short *text, char **out, int) {
    if (!out) return 0;
    if (!text) {
        *out = nullptr;
        return 0;
    }
    size_t n = 0;
    while (text[n]) ++n;
    // Four bytes is the longest code for one unit. SIZE_MAX stands for a product that would
    // overflow and makes roundedCapacity refuse it.
    size_t need = n > (SIZE_MAX - 1) / 4 ? SIZE_MAX : 4 * n + 1;
    if (!m_mb || static_cast<size_t>(m_mbCapacity) < need) {
        int capacity;
        char *buffer = roundedCapacity(need, &capacity)
                           ? static_cast<char *>(malloc(static_cast<size_t>(capacity)))
                           : nullptr;
        if (!buffer) {
            free(m_mb);
            m_mb = nullptr;
            m_mbCapacity = 0;
            return 32;
        }
        free(m_mb);
        m_mb = buffer;
        m_mbCapacity = capacity;
    }
    unsigned char *o = reinterpret_cast<unsigned char *>(m_mb);
    for (size_t k = 0; k < n; ++k) {
        unsigned c = text[k];
        uint32_t code = c <= 0x80 ? c : (c >= 0xD800 && c <= 0xDFFF) ? '?' : ucsToGb(c);
        if (code > 0xFFFFFF) {
            *o++ = static_cast<unsigned char>(code >> 24);
            *o++ = static_cast<unsigned char>(code >> 16);
        }
        if (code & 0xFF00) *o++ = static_cast<unsigned char>(code >> 8);
        *o++ = static_cast<unsigned char>(code);
    }
    *o = 0;
    *out = m_mb;
    return 0;
}

int UnicodeConverter::MBCSToUCS2(const char *text, unsigned short **out) {
    if (!out) return 0;
    if (!text) {
        *out = nullptr;
        return 0;
    }
    // Each character takes at least one byte and gives one unit, so the byte count bounds the
    // output. The capacity counts units, not bytes.
    size_t need = strlen(text) + 1;
    if (!m_wide || static_cast<size_t>(m_wideCapacity) < need) {
        int capacity;
        unsigned short *buffer =
            roundedCapacity(need, &capacity) && static_cast<size_t>(capacity) <= SIZE_MAX / 2
                ? static_cast<unsigned short *>(malloc(static_cast<size_t>(capacity) * 2))
                : nullptr;
        if (!buffer) {
            free(m_wide);
            m_wide = nullptr;
            m_wideCapacity = 0;
            return 32;
        }
        free(m_wide);
        m_wide = buffer;
        m_wideCapacity = capacity;
    }
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    unsigned short *o = m_wide;
    // The text is split by the GB18030 rule whatever page is selected.
    const CodePage *gb = &kCodePages[1];
    while (*p) {
        int len = gbLength(gb, p);
        if (len == 1) {
            *o++ = p[0] <= 0x80 ? p[0] : '?';
        } else if (len == 2) {
            // Only bytes above 0x3F form double-byte codes; 81 30 alone does not.
            *o++ = p[1] > 0x3F ? gbBlockLookup(
                                     romcp::kDoubleIndex, 32, (p[0] - 0x81) * 192u + (p[1] - 0x40))
                               : '?';
        } else {
            // The table covers 700 * 72 = 50400 numbers, which is four lead bytes: 84 39 FE 39 is
            // 50399 and is looked up, 85 30 81 30 is 50400 and becomes '?'.
            uint32_t n = (p[0] - 0x81) * 12600u + (p[1] - 0x30) * 1260u + (p[2] - 0x81) * 10u +
                         (p[3] - 0x30);
            *o++ = n < 700u * 72u ? gbBlockLookup(romcp::kFourIndex, 72, n) : '?';
        }
        p += len;
    }
    *o = 0;
    *out = m_wide;
    return 0;
}
