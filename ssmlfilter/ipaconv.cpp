// IPA to phonetic notation, and the UTF-8 conversions.
#include <ssmlcore/ipaconv.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include <ssmlcore/ipatables.h>

namespace {

// Checks at compile time that code points strictly ascend and that each symbol is non-empty and
// fits kIpaSymbolBufferSize with its NUL. The binary search in convert relies on the order, and
// IPAToSPR's symbol buffer on the length. A duplicate code point fails too, since the search could
// reach only one of the two.
template <size_t N>
constexpr bool plainSorted(const IpaPlain (&t)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (i > 0 && t[i - 1].codePoint >= t[i].codePoint) return false;
        size_t n = 0;
        while (t[i].symbol[n] != '\0') ++n;
        if (n == 0 || n >= kIpaSymbolBufferSize) return false;
    }
    return true;
}

// The same check for two-character entries, ordered by codePoint and then by next. This must stay
// the order that the comparison in convert uses; several entries may share a codePoint as long as
// their next values ascend.
template <size_t N>
constexpr bool pairsSorted(const IpaPair (&t)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (i > 0 && (t[i - 1].codePoint > t[i].codePoint ||
                      (t[i - 1].codePoint == t[i].codePoint && t[i - 1].next >= t[i].next)))
            return false;
        size_t n = 0;
        while (t[i].symbol[n] != '\0') ++n;
        if (n == 0 || n >= kIpaSymbolBufferSize) return false;
    }
    return true;
}

// A table edited out of order stops the build here instead of making lookups miss at run time. A
// new language table needs its own line below.
#define IPA_TABLE_CHECK(name)                                                      \
    static_assert(plainSorted(k##name##Plain), #name " plain table out of order"); \
    static_assert(pairsSorted(k##name##Pairs), #name " pair table out of order")
IPA_TABLE_CHECK(UsEn);
IPA_TABLE_CHECK(UkEn);
IPA_TABLE_CHECK(FrFr);
IPA_TABLE_CHECK(GrGr);
IPA_TABLE_CHECK(JpJp);
IPA_TABLE_CHECK(KoKo);
#undef IPA_TABLE_CHECK

// Looks up one character, trying it together with its successor before trying it alone, so a pair
// entry wins over the plain one. A negative next means there is no successor. The symbol is
// appended, so out must already be NUL-terminated and have room. On -1 nothing is appended and
// *consumedNext is 0.
template <size_t NP, size_t NQ>
int convert(const IpaPlain (&plain)[NP], const IpaPair (&pairs)[NQ], int codePoint, int next,
            char *out, int *consumedNext) {
    if (consumedNext) *consumedNext = 0;
    if (!out || codePoint < 0) return -1;
    const unsigned cp = static_cast<unsigned>(codePoint);
    const char *symbol = nullptr;
    if (next >= 0) {
        const unsigned nx = static_cast<unsigned>(next);
        // The key searched for is (cp, nx); nx comes in by capture because lower_bound passes a
        // single value. The result is only the first entry not below the key, hence the equality
        // test that follows.
        const IpaPair *p =
            std::lower_bound(pairs, pairs + NQ, cp, [nx](const IpaPair &e, unsigned c) {
                return e.codePoint < c || (e.codePoint == c && e.next < nx);
            });
        if (p != pairs + NQ && p->codePoint == cp && p->next == nx) {
            symbol = p->symbol;
            if (consumedNext) *consumedNext = 1;
        }
    }
    if (!symbol) {
        const IpaPlain *p = std::lower_bound(
            plain, plain + NP, cp, [](const IpaPlain &e, unsigned c) { return e.codePoint < c; });
        if (p == plain + NP || p->codePoint != cp) return -1;
        symbol = p->symbol;
    }
    strcat(out, symbol);
    return 0;
}

typedef int (*Converter)(int, int, char *, int *);

// Matches the whole packed value, code set included, so each code set of a language needs its own
// case. For a null result IPAToSPR converts nothing and leaves an empty text.
Converter converterFor(int language) {
    switch (language) {
    // English in UCS-2 (every UTF-8 application's code set) reads as in its
    // own: the code set says how the text is written, not how it sounds.
    case 0x10000:
    case 0x10800:
        return UsEnIPAToSPRConverter;
    case 0x10001:
    case 0x10801:
        return UkEnIPAToSPRConverter;
    case 0x30000:
        return FrFrIPAToSPRConverter;
    // Canadian French reads with the German table, and Italian, Chinese and
    // Portuguese with the Japanese one: established routes that existing
    // pronunciations rely on.
    case 0x30001:
    case 0x40000:
        return GrGrIPAToSPRConverter;
    case 0x50000:
    case 0x60000:
    case 0x60001:
    case 0x60100:
    case 0x60101:
    case 0x60201:
    case 0x60800:
    case 0x60801:
    case 0x70000:
    case 0x80000:
        return JpJpIPAToSPRConverter;
    case 0x80800:
    case 0x90000:
    case 0xa0000:
        return KoKoIPAToSPRConverter;
    default:
        return nullptr;
    }
}

}  // namespace

// Accepts exactly one character: length must be the one its lead byte announces. Surrogates (ED A0
// 80 and up) pass here and are refused by ConvertUTF8toUCS32.
bool IsValidUTF8(const unsigned char *bytes, int length) {
    if (!bytes || length < 1 || length > 4) return false;
    const unsigned char lead = bytes[0];
    int expected;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII; leads above F4
    // would pass U+10FFFF.
    if (lead < 0x80)
        expected = 1;
    else if (lead >= 0xC2 && lead <= 0xDF)
        expected = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        expected = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        expected = 4;
    else
        return false;
    if (length != expected) return false;
    for (int i = 1; i < length; ++i)
        if (bytes[i] < 0x80 || bytes[i] > 0xBF) return false;
    if (length > 1) {
        // The second byte decides the remaining cases: below A0 after E0 and below 90 after F0 are
        // overlong, above 8F after F4 lies past U+10FFFF.
        if (lead == 0xE0 && bytes[1] < 0xA0) return false;
        if (lead == 0xF0 && bytes[1] < 0x90) return false;
        if (lead == 0xF4 && bytes[1] > 0x8F) return false;
    }
    return true;
}

// Writes UTF-16 code units, one per array element, so a character above U+FFFF takes two. *count
// is the capacity on entry and the units written on return, also after an error, when the units
// before the faulty character remain valid.
int ConvertUTF8toUCS32(const char *utf8, int length, unsigned int *units, unsigned int *count) {
    if (!count) return kIpaFull;
    const unsigned capacity = units ? *count : 0;
    unsigned written = 0;
    int result = kIpaOk;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(utf8);
    for (int pos = 0; s && pos < length;) {
        const unsigned char lead = s[pos];
        int follow;
        if (lead < 0x80)
            follow = 0;
        else if (lead >= 0xC0 && lead <= 0xDF)
            follow = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            follow = 2;
        else if (lead >= 0xF0 && lead <= 0xF7)
            follow = 3;
        else {
            result = kIpaBadLead;
            break;
        }
        // Must come before the validity check, which reads all the following bytes. With 2 bytes
        // left and a lead that wants 2 more, 2 >= 2 reports truncation.
        if (follow >= length - pos) {
            result = kIpaTruncated;
            break;
        }
        if (!IsValidUTF8(s + pos, follow + 1)) {
            result = kIpaIllFormed;
            break;
        }
        static const unsigned char kLeadMask[] = {0x7F, 0x1F, 0x0F, 0x07};
        // The mask strips the length bits from the lead, then each following byte adds six bits:
        // C9 99 gives 9, then 9 << 6 | 0x19 = 0x259.
        unsigned cp = lead & kLeadMask[follow];
        for (int i = 1; i <= follow; ++i) cp = cp << 6 | (s[pos + i] & 0x3F);
        if (written >= capacity) {
            result = kIpaFull;
            break;
        }
        if (cp <= 0xFFFF) {
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                result = kIpaIllFormed;
                break;
            }
            units[written++] = cp;
        } else if (cp <= 0x10FFFF) {
            // A surrogate pair is written whole or not at all, so one element may stay unused.
            if (capacity - written < 2) {
                result = kIpaFull;
                break;
            }
            // For U+1F600 the offset is 0xF600: its upper bits 0x3D give D83D, its lower ten bits
            // 0x200 give DE00.
            units[written++] = 0xD800 + ((cp - 0x10000) >> 10);
            units[written++] = 0xDC00 + ((cp - 0x10000) & 0x3FF);
        } else {
            result = kIpaIllFormed;
            break;
        }
        pos += follow + 1;
    }
    *count = written;
    return result;
}

// *size is the capacity in bytes on entry and the bytes written on return. No NUL is added, and
// output stops before the first character that does not fit whole.
int ConvertUCS32toUTF8(const unsigned int *codePoints, int count, char *utf8, unsigned int *size) {
    if (!size) return kIpaFull;
    const unsigned capacity = utf8 ? *size : 0;
    unsigned written = 0;
    int result = kIpaOk;
    for (int i = 0; codePoints && i < count; ++i) {
        unsigned cp = codePoints[i];
        // Four bytes carry at most 21 bits, so larger values become the replacement character.
        if (cp > 0x1FFFFF) cp = 0xFFFD;
        unsigned char b[4];
        unsigned n;
        if (cp < 0x80) {
            b[0] = static_cast<unsigned char>(cp);
            n = 1;
        } else if (cp < 0x800) {
            b[0] = static_cast<unsigned char>(0xC0 | cp >> 6);
            b[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            n = 2;
        } else if (cp < 0x10000) {
            b[0] = static_cast<unsigned char>(0xE0 | cp >> 12);
            b[1] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
            b[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            n = 3;
        } else {
            b[0] = static_cast<unsigned char>(0xF0 | cp >> 18);
            b[1] = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F));
            b[2] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
            b[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            n = 4;
        }
        if (capacity - written < n) {
            result = kIpaFull;
            break;
        }
        memcpy(utf8 + written, b, n);
        written += n;
    }
    *size = written;
    return result;
}

// Gives each table pair a plain function of the Converter type, which converterFor can return by
// pointer.
#define IPA_CONVERTER(name)                                                                 \
    int name##IPAToSPRConverter(int codePoint, int next, char *out, int *consumedNext) {    \
        return convert(k##name##Plain, k##name##Pairs, codePoint, next, out, consumedNext); \
    }
IPA_CONVERTER(UsEn)
IPA_CONVERTER(UkEn)
IPA_CONVERTER(FrFr)
IPA_CONVERTER(GrGr)
IPA_CONVERTER(JpJp)
IPA_CONVERTER(KoKo)
#undef IPA_CONVERTER

int IPAToSPR(const char *ipa, int length, char *spr, unsigned int *size, int language) {
    if (!ipa || length <= 0) return kIpaNoInput;
    if (!spr || !size) return kIpaFull;
    // Every byte yields at most one unit (a four-byte character two), so
    // length units always suffice.
    const size_t cells = static_cast<size_t>(length) + 1;
    // A failed allocation is reported with the same status as a full buffer.
    unsigned int *units = static_cast<unsigned int *>(malloc(cells * sizeof(unsigned int)));
    if (!units) return kIpaFull;
    unsigned int count = static_cast<unsigned int>(length);
    int result = ConvertUTF8toUCS32(ipa, length, units, &count);
    // On this path spr and *size are left as the caller passed them.
    if (result != kIpaOk) {
        free(units);
        return result;
    }

    // On entry *size counts the NUL; on return it is the text length without it.
    const unsigned capacity = *size;
    Converter convert = converterFor(language);
    unsigned needed = 0;
    if (capacity > 0) spr[0] = '\0';
    // Stops at the first symbol that does not fit, so after kIpaFull *size is no measure of the
    // space the whole text needs. Characters without a symbol are skipped silently.
    for (unsigned pos = 0; convert && pos < count && needed < capacity; ++pos) {
        // Cleared on each round because convert appends to it.
        char symbol[kIpaSymbolBufferSize] = {0};
        int consumed = 0;
        int next = pos + 1 < count ? static_cast<int>(units[pos + 1]) : -1;
        if (convert(static_cast<int>(units[pos]), next, symbol, &consumed) == 0) {
            const unsigned n = static_cast<unsigned>(strlen(symbol));
            // Symbols are copied whole, with their NUL, or not at all. With capacity 4 and two
            // symbols of 2 bytes, the second gives 2 + 2 = 4, is left out, and ends the loop with
            // kIpaFull; spr keeps the first, terminated.
            if (needed + n < capacity) memcpy(spr + needed, symbol, n + 1);
            needed += n;
        }
        // A pair entry has used up the next unit as well, which must not be converted again.
        if (consumed) ++pos;
    }
    free(units);
    *size = needed;
    return needed < capacity ? kIpaOk : kIpaFull;
}
