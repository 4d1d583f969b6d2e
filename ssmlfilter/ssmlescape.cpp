// Escaping of UTF-8 documents into 7-bit text and back.
#include <ssmlcore/ssmlescape.h>

#include <stdint.h>
#include <string.h>

#include <ssmlcore/ipaconv.h>
#include <vukdev/ulxlog.h>

namespace {

const char kComponent[] = "ssmlfilter";

// Code points above this saturate: no reference can name them.
const uint32_t kSaturated = 0x110000;

bool isWhite(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int digitValue(unsigned char c, unsigned base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16) {
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    }
    return -1;
}

// Writes BEL, the decimal value, BEL (with out null only counts); returns
// the bytes written.
size_t writeEscape(unsigned char byte, char *out) {
    if (!out) return byte >= 100 ? 5 : byte >= 10 ? 4 : 3;
    if (byte >= 100) {
        // Every byte of a multi-byte character: always five bytes.
        const char e[5] = {kSSMLEscape,
                           static_cast<char>('0' + byte / 100),
                           static_cast<char>('0' + byte / 10 % 10),
                           static_cast<char>('0' + byte % 10),
                           kSSMLEscape};
        memcpy(out, e, sizeof e);
        return sizeof e;
    }
    size_t n = 0;
    out[n++] = kSSMLEscape;
    if (byte >= 10) out[n++] = static_cast<char>('0' + byte / 10);
    out[n++] = static_cast<char>('0' + byte % 10);
    out[n++] = kSSMLEscape;
    return n;
}

// A numeric reference at s ("&#"): its length and the code point it names
// (kSaturated for one beyond every character), or 0 when it is none (no
// digits or no ";").
size_t numericReference(const unsigned char *s, uint32_t *codePoint) {
    size_t i = 2;
    unsigned base = 10;
    if (s[i] == 'x') {
        base = 16;
        ++i;
    }
    const size_t first = i;
    uint32_t value = 0;
    for (int d; (d = digitValue(s[i], base)) >= 0; ++i)
        value = value >= kSaturated ? kSaturated : value * base + static_cast<uint32_t>(d);
    if (i == first || s[i] != ';') return 0;
    *codePoint = value;
    return i + 1;
}

// Code points no document may name: controls other than tab, line feed and
// carriage return, surrogates, the two non-characters U+FFFE and U+FFFF
// and everything beyond U+10FFFF (and the delimiter of the escapes).
bool refusedCodePoint(uint32_t c) {
    if (c < 0x20) return c != '\t' && c != '\n' && c != '\r';
    return (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF ||
           c >= kSaturated;
}

// One well-formed sequence of n bytes at s, surrogates refused.
bool validSequence(const unsigned char *s, int n) {
    if (!IsValidUTF8(s, n)) return false;
    return !(n == 3 && s[0] == 0xED && s[1] >= 0xA0);
}

// What a dropped byte or reference leaves: the empty escape, which restores
// to nothing but keeps the text on either side apart (no tag, reference or
// name is made by joining them).
size_t writeNothing(char *out) {
    if (out) out[0] = out[1] = kSSMLEscape;
    return 2;
}

// The escaping loop. With escaped null it only counts. It stops before
// the input byte whose escaped form would start at or after stopAt and
// stores that byte's index in *inputAt (the input's length when it ran to
// the end).
int escape(const char *input, char *escaped, size_t *length, SSMLRepairs *repairs, size_t stopAt,
           size_t *inputAt) {
    size_t out = 0;
    int result = kEscapeDone;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(input);
    size_t i = 0;
    for (; s && s[i] != '\0' && out < stopAt;) {
        const unsigned char c = s[i];
        if (c < 0x80 && c != '&' && c != static_cast<unsigned char>(kSSMLEscape)) {
            // A run of plain bytes is copied as it stands.
            size_t run = i + 1;
            while (s[run] != '\0' && s[run] < 0x80 && s[run] != '&' &&
                   s[run] != static_cast<unsigned char>(kSSMLEscape))
                ++run;
            if (run - i > stopAt - out) run = i + (stopAt - out);
            if (escaped) memcpy(escaped + out, s + i, run - i);
            out += run - i;
            i = run;
            continue;
        }
        if (c == static_cast<unsigned char>(kSSMLEscape)) {
            // The escapes' own delimiter: a control no document may hold.
            if (repairs) repairs->note(i, "control character U+0007 dropped");
            result = kEscapeIllFormed;
            out += writeNothing(escaped ? escaped + out : nullptr);
            ++i;
            continue;
        }
        if (c == '&') {
            uint32_t cp;
            size_t n;
            if (s[i + 1] == '#' && (n = numericReference(s + i, &cp)) > 0) {
                if (refusedCodePoint(cp)) {
                    if (repairs)
                        repairs->note(i,
                                      "character reference %.*s dropped",
                                      static_cast<int>(n < 24 ? n : 24),
                                      input + i);
                    result = kEscapeIllFormed;
                    out += writeNothing(escaped ? escaped + out : nullptr);
                } else if (cp < 0x80 && (isAlnum(static_cast<unsigned char>(cp)) || isWhite(cp))) {
                    if (escaped) escaped[out] = static_cast<char>(cp);
                    ++out;
                } else {
                    char bytes[4];
                    unsigned size = sizeof bytes;
                    ConvertUCS32toUTF8(&cp, 1, bytes, &size);
                    for (unsigned k = 0; k < size; ++k)
                        out += writeEscape(static_cast<unsigned char>(bytes[k]),
                                           escaped ? escaped + out : nullptr);
                }
                i += n;
                continue;
            }
            if (escaped) escaped[out] = static_cast<char>(c);
            ++out;
            ++i;
            continue;
        }
        const int n = getCharByteCount(s + i);
        // IsValidUTF8 stops at the terminator: it is no continuation byte.
        if (n < 0 || !validSequence(s + i, n)) {
            // The byte becomes nothing; the text goes on after it.
            if (escaped && ulxLog.enabledLevel() >= UlxLog::LOG_WARNING)
                ulxLog.log(UlxLog::LOG_WARNING,
                           kComponent,
                           "Mbcs2Sbcs",
                           __FILE__,
                           __LINE__,
                           1,
                           "Error: Ill formed UTF-8 character:`%c`.  Dropped, processing goes on",
                           c);
            if (repairs) repairs->note(i, "ill-formed UTF-8 byte 0x%02X dropped", c);
            result = kEscapeIllFormed;
            out += writeNothing(escaped ? escaped + out : nullptr);
            ++i;
            continue;
        }
        for (int k = 0; k < n; ++k) out += writeEscape(s[i + k], escaped ? escaped + out : nullptr);
        i += static_cast<size_t>(n);
    }
    if (escaped) escaped[out] = '\0';
    if (length) *length = out;
    if (inputAt) *inputAt = i;
    return result;
}

}  // namespace

int getCharByteCount(const unsigned char *p) {
    const unsigned char c = *p;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return -1;
}

size_t SSMLEscapedSize(size_t length) {
    if (length > (SIZE_MAX - 1) / 5) return 0;
    return 5 * length + 1;
}

int Mbcs2Sbcs(const char *input, char *escaped, size_t *length, SSMLRepairs *repairs) {
    return escape(input, escaped, length, repairs, SIZE_MAX, nullptr);
}

size_t SSMLInputOffset(const char *input, size_t escapedOffset) {
    size_t at = 0;
    escape(input, nullptr, nullptr, nullptr, escapedOffset, &at);
    return at;
}

bool SSMLValidUTF8(const char *text, size_t length) {
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text);
    for (size_t i = 0; i < length;) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const int n = getCharByteCount(s + i);
        if (n < 0 || static_cast<size_t>(n) > length - i || !validSequence(s + i, n)) return false;
        i += static_cast<size_t>(n);
    }
    return true;
}

int Sbcs2Mbcs(const char *escaped, char *output, size_t *length) {
    if (length) *length = 0;
    if (!escaped) return 0;
    size_t out = 0;
    for (const char *p = escaped; *p != '\0';) {
        if (*p != kSSMLEscape) {
            output[out++] = *p++;
            continue;
        }
        // The empty escape: what a dropped byte left.
        if (p[1] == kSSMLEscape) {
            p += 2;
            continue;
        }
        // BEL, one to three digits without a leading zero, BEL.
        unsigned value = 0;
        int digits = 0;
        const char *q = p + 1;
        while (digits < 3 && *q >= '0' && *q <= '9') {
            value = value * 10 + static_cast<unsigned>(*q++ - '0');
            ++digits;
        }
        if (digits == 0 || *q != kSSMLEscape || p[1] == '0' || value > 255) return -1;
        output[out++] = static_cast<char>(value);
        p = q + 1;
    }
    output[out] = '\0';
    if (!SSMLValidUTF8(output, out)) return -1;
    if (length) *length = out;
    return 0;
}
