/* Text in any of the forms a user's file comes in (see textin.h). */
#include "textin.h"

#include <stdlib.h>

typedef struct Out {
    char *p;
    size_t n;
} Out;

static void put(Out *o, unsigned long u) {
    if (u < 0x80) {
        o->p[o->n++] = (char)u;
    } else if (u < 0x800) {
        o->p[o->n++] = (char)(0xC0 | u >> 6);
        o->p[o->n++] = (char)(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        o->p[o->n++] = (char)(0xE0 | u >> 12);
        o->p[o->n++] = (char)(0x80 | (u >> 6 & 0x3F));
        o->p[o->n++] = (char)(0x80 | (u & 0x3F));
    } else {
        o->p[o->n++] = (char)(0xF0 | u >> 18);
        o->p[o->n++] = (char)(0x80 | (u >> 12 & 0x3F));
        o->p[o->n++] = (char)(0x80 | (u >> 6 & 0x3F));
        o->p[o->n++] = (char)(0x80 | (u & 0x3F));
    }
}

/* The length of the well-formed UTF-8 character at s[i] (its value in
 * *u), or 0: overlong, a surrogate, beyond U+10FFFF or cut short. */
static size_t utf8At(const unsigned char *s, size_t i, size_t n, unsigned long *u) {
    size_t len, k;
    unsigned long v = s[i];
    if (v < 0x80) {
        *u = v;
        return 1;
    }
    if (v >= 0xC2 && v <= 0xDF)
        len = 2, v &= 0x1F;
    else if (v >= 0xE0 && v <= 0xEF)
        len = 3, v &= 0x0F;
    else if (v >= 0xF0 && v <= 0xF4)
        len = 4, v &= 0x07;
    else
        return 0;
    for (k = 1; k < len; ++k) {
        if (i + k >= n || (s[i + k] & 0xC0) != 0x80) return 0;
        v = v << 6 | (s[i + k] & 0x3Fu);
    }
    if ((len == 3 && (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF))) ||
        (len == 4 && (v < 0x10000 || v > 0x10FFFF)))
        return 0;
    *u = v;
    return len;
}

/* The length of what has the shape of a UTF-8 character at s[i], well
 * formed or not: a lead byte of 0xC0 to 0xFD (the old 5- and 6-byte forms
 * too) with all its continuation bytes; 0 for anything else. */
static size_t utf8ShapeAt(const unsigned char *s, size_t i, size_t n) {
    size_t len, k;
    if (s[i] < 0xC0 || s[i] > 0xFD) return 0;
    len = s[i] < 0xE0 ? 2 : s[i] < 0xF0 ? 3 : s[i] < 0xF8 ? 4 : s[i] < 0xFC ? 5 : 6;
    for (k = 1; k < len; ++k)
        if (i + k >= n || (s[i + k] & 0xC0) != 0x80) return 0;
    return len;
}

/* Whether s[i..n) is the start of a well-formed UTF-8 character that the
 * end of the text cut short. */
static int cutCharacter(const unsigned char *s, size_t i, size_t n) {
    unsigned char padded[4];
    unsigned long u;
    size_t k, need;
    if (s[i] >= 0xC2 && s[i] <= 0xDF)
        need = 2;
    else if (s[i] >= 0xE0 && s[i] <= 0xEF)
        need = 3;
    else if (s[i] >= 0xF0 && s[i] <= 0xF4)
        need = 4;
    else
        return 0;
    if (n - i >= need) return 0;
    /* Complete it with the continuation byte that every lead accepts in
     * some position, and ask whether that is a character. */
    for (k = 0; k < need; ++k) padded[k] = k < n - i ? s[i + k] : 0xBF;
    if (need >= 3 && n - i == 1) padded[1] = s[i] == 0xE0 ? 0xA0 : s[i] == 0xF0 ? 0x90 : 0x80;
    for (k = 1; k < n - i; ++k)
        if ((s[i + k] & 0xC0) != 0x80) return 0;
    return utf8At(padded, 0, need, &u) == need;
}

static int isControl(unsigned long u) {
    return u < 0x20 && u != '\t' && u != '\n' && u != '\v' && u != '\f' && u != '\r' && u != 0x1B;
}

/* Whether a UTF-16 unit is one a Chinese or English text is made of:
 * what tells UTF-16 without a mark from bytes of another form. */
static int plausibleUnit(unsigned u) {
    return (u >= 0x20 && u < 0x7F) || u == '\t' || u == '\n' || u == '\r' ||
           (u >= 0xA0 && u <= 0x24F) || (u >= 0x370 && u <= 0x4FF) ||
           (u >= 0x2000 && u <= 0x21FF) || (u >= 0x2460 && u <= 0x27BF) ||
           (u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) ||
           (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF);
}

static unsigned unitAt(const unsigned char *s, size_t i, int bigEndian) {
    return bigEndian ? (unsigned)s[i] << 8 | s[i + 1] : (unsigned)s[i + 1] << 8 | s[i];
}

/* How many of the units are plausible (a surrogate pair counts as two). */
static size_t plausibleUnits(const unsigned char *s, size_t n, int bigEndian) {
    size_t i, good = 0;
    for (i = 0; i + 1 < n; i += 2) {
        unsigned u = unitAt(s, i, bigEndian);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n) {
            unsigned low = unitAt(s, i + 2, bigEndian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                good += 2;
                i += 2;
                continue;
            }
        }
        good += plausibleUnit(u);
    }
    return good;
}

/* Whether s is GB18030 throughout, with at least one character of more
 * than one byte. */
static int wholeGb18030(const unsigned char *s, size_t n) {
    size_t i = 0;
    int multi = 0;
    while (i < n) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        if (s[i] == 0x80 || s[i] == 0xFF || i + 1 >= n) return 0;
        if ((s[i + 1] >= 0x40 && s[i + 1] <= 0x7E) || (s[i + 1] >= 0x80 && s[i + 1] <= 0xFE)) {
            i += 2;
        } else if (s[i + 1] >= 0x30 && s[i + 1] <= 0x39 && i + 3 < n && s[i + 2] >= 0x81 &&
                   s[i + 2] <= 0xFE && s[i + 3] >= 0x30 && s[i + 3] <= 0x39) {
            i += 4;
        } else {
            return 0;
        }
        multi = 1;
    }
    return multi;
}

static void invalidAt(TextCheck *c, size_t offset) {
    if (c->invalid++ == 0) c->firstInvalid = offset;
}

/* A character of the text: a NUL becomes a blank. */
static void putChar(Out *o, TextCheck *c, unsigned long u, size_t offset) {
    if (u == 0) {
        if (c->nuls++ == 0) c->firstNul = offset;
        u = ' ';
    }
    put(o, u);
}

static void fromUtf16(const unsigned char *s, size_t start, size_t n, int bigEndian, Out *o,
                      TextCheck *c) {
    size_t i;
    for (i = start; i + 1 < n; i += 2) {
        unsigned long u = unitAt(s, i, bigEndian);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n) {
            unsigned low = unitAt(s, i + 2, bigEndian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                put(o, 0x10000 + ((u - 0xD800) << 10 | (low - 0xDC00)));
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) {
            invalidAt(c, i);
            u = 0xFFFD;
        }
        putChar(o, c, u, i);
    }
    if (i < n) { /* half a unit at the end */
        invalidAt(c, i);
        put(o, 0xFFFD);
    }
}

static void fromUtf8(const unsigned char *s, size_t start, size_t n, Out *o, TextCheck *c) {
    size_t i = start;
    while (i < n) {
        unsigned long u;
        size_t len = utf8At(s, i, n, &u);
        if (len == 0 && cutCharacter(s, i, n)) {
            c->cut = 1;
            c->cutAt = i;
            put(o, 0xFFFD);
            break;
        }
        if (len == 0) {
            invalidAt(c, i);
            put(o, 0xFFFD);
            ++i;
            continue;
        }
        putChar(o, c, u, i);
        i += len;
    }
}

char *textToUtf8(const char *bytes, size_t size, TextCheck *check) {
    const unsigned char *s = (const unsigned char *)bytes;
    TextCheck c = {TEXT_UTF8, 0, 0, 0, 0, 0, 0, 0};
    Out o;
    size_t start = 0;
    if (size >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF) {
        c.mark = 1, start = 3;
    } else if (size >= 2 && size % 2 == 0 &&
               ((s[0] == 0xFF && s[1] == 0xFE) || (s[0] == 0xFE && s[1] == 0xFF))) {
        c.mark = 1, start = 2;
        c.form = s[0] == 0xFF ? TEXT_UTF16LE : TEXT_UTF16BE;
    } else {
        /* No mark: UTF-8 unless much of it is no text as UTF-8 (UTF-16 of
         * text with any ASCII in it has a NUL in every other byte). */
        size_t i = 0, bad = 0, nuls = 0, invalid = 0, unshaped = 0;
        while (i < size) {
            unsigned long u;
            size_t len = utf8At(s, i, size, &u);
            if (len == 0 || u == 0 || isControl(u)) ++bad;
            if (len > 0 && u == 0) ++nuls;
            if (len == 0) {
                size_t shape = utf8ShapeAt(s, i, size);
                if (cutCharacter(s, i, size)) {
                    /* The end: bad bytes, but shaped as UTF-8. */
                    bad += size - i - 1;
                    break;
                }
                ++invalid;
                if (shape == 0) ++unshaped;
                /* A character of a bad form is read byte by byte, as
                 * the conversion reads it. */
                bad += shape > 1 ? shape - 1 : 0;
                invalid += shape > 1 ? shape - 1 : 0;
                i += shape > 0 ? shape : 1;
                continue;
            }
            i += len;
        }
        /* Chinese alone has no NUL, but its punctuation and many of its
         * characters are no UTF-8: then every unit must be text, and
         * some byte must be no part of anything shaped as UTF-8 (a text
         * of 5- and 6-byte forms, overlong or cut forms is UTF-8 gone
         * bad, not UTF-16). */
        if (size % 2 == 0 &&
            ((nuls > 0 && bad * 8 >= size) || (bad * 4 >= size && size >= 8 && unshaped > 0))) {
            size_t units = size / 2;
            size_t le = plausibleUnits(s, size, 0), be = plausibleUnits(s, size, 1);
            size_t best = le >= be ? le : be;
            if (nuls > 0 ? best * 10 >= units * 9 : best == units)
                c.form = le >= be ? TEXT_UTF16LE : TEXT_UTF16BE;
        }
        /* A UTF-8 text cut inside its last character is UTF-8 (its cut
         * bytes are not counted invalid here); bad bytes before it make
         * it GB18030 when that reads throughout. */
        if (invalid > 0 && c.form == TEXT_UTF8 && wholeGb18030(s, size)) {
            c.form = TEXT_GB18030;
            *check = c;
            return NULL;
        }
    }
    o.p = (char *)malloc(3 * size + 1);
    o.n = 0;
    if (!o.p) {
        *check = c;
        return NULL;
    }
    if (c.form == TEXT_UTF8)
        fromUtf8(s, start, size, &o, &c);
    else
        fromUtf16(s, start, size, c.form == TEXT_UTF16BE, &o, &c);
    o.p[o.n] = 0;
    *check = c;
    return o.p;
}

const char *textFormName(TextForm form) {
    switch (form) {
    case TEXT_UTF16LE:
        return "UTF-16LE";
    case TEXT_UTF16BE:
        return "UTF-16BE";
    case TEXT_GB18030:
        return "GB18030";
    default:
        return "UTF-8";
    }
}
