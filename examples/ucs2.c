/* UTF-8 to and from UCS-2 (see ucs2.h). */
#include "ucs2.h"

#include <stdlib.h>
#include <string.h>

/* Converts between UTF-8 and 16-bit units, one character at a time and with no state between
   calls. Decoding replaces what a unit cannot hold by U+FFFD and goes on; encoding writes each
   unit by itself, never joining surrogate pairs. */
UInt16 *ucs2FromUtf8(const char *text) {
    const unsigned char *s = (const unsigned char *)text;
    size_t n = strlen(text), i = 0, o = 0;
    /* Every unit written uses up at least one byte, so n units and the final 0 fit. */
    UInt16 *out = (UInt16 *)malloc((n + 1) * sizeof(UInt16));
    if (!out) return NULL;
    while (i < n) {
        unsigned long u = s[i];
        size_t len = 1, k;
        /* C0 and C1 could only begin overlong forms; leaving them out spares two-byte sequences a
           minimum check below. */
        if (s[i] >= 0xC2 && s[i] <= 0xDF)
            len = 2, u = s[i] & 0x1Fu;
        else if (s[i] >= 0xE0 && s[i] <= 0xEF)
            len = 3, u = s[i] & 0x0Fu;
        else if (s[i] >= 0xF0 && s[i] <= 0xF4)
            len = 4, u = s[i] & 0x07u;
        else if (s[i] >= 0x80)
            len = 0; /* a continuation byte or a lead byte that cannot start one */
        for (k = 1; k < len; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) break;
            u = u << 6 | (s[i + k] & 0x3Fu);
        }
        if (len == 0 || k < len || (len == 3 && (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))) ||
            (len == 4 && u < 0x10000)) {
            /* Overlong, a surrogate, cut short: the bytes read so far. */
            out[o++] = 0xFFFD;
            /* The byte that broke the sequence is decoded afresh: E4 41 gives U+FFFD, then 'A'. */
            i += len == 0 ? 1 : k;
            continue;
        }
        /* F0 9F 98 80 is 0x1F600: one U+FFFD for all four bytes. */
        out[o++] = (UInt16)(u > 0xFFFF ? 0xFFFD : u);
        i += len;
    }
    out[o] = 0;
    return out;
}

void ucs2PutUtf8(FILE *f, const UInt16 *units, long count) {
    long i;
    for (i = 0; count < 0 ? units[i] != 0 : i < count; ++i) {
        unsigned u = units[i];
        if (u < 0x80) {
            fputc((int)u, f);
        } else if (u < 0x800) {
            fputc((int)(0xC0 | u >> 6), f);
            fputc((int)(0x80 | (u & 0x3F)), f);
        } else {
            /* 0x4F60 becomes E4 BD A0. */
            fputc((int)(0xE0 | u >> 12), f);
            fputc((int)(0x80 | (u >> 6 & 0x3F)), f);
            fputc((int)(0x80 | (u & 0x3F)), f);
        }
    }
}
