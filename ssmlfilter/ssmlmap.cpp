// SSML value mapping.
#include <ssmlcore/ssmlmap.h>

#include <limits.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <vukdev/units.h>
#include <vukdev/vukstring.h>

namespace {

// Plain comparisons do not depend on the locale and stay well defined for UTF-8 bytes, which may
// be negative as char and are then not valid arguments for the ctype functions.
inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool same(const char *a, const char *b) {
    return vukStrCaseCmp(a, b) == 0;
}

// Narrows a 64-bit intermediate to the nearest int, so arithmetic on a huge number from a document
// pins at the limit instead of wrapping.
int saturate(int64_t v) {
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

// Writes the whole text or nothing (an empty buffer).
bool emit(char *out, size_t outSize, const char *format, ...) __attribute__((format(printf, 3, 4)));
bool emit(char *out, size_t outSize, const char *format, ...) {
    if (!out || outSize == 0) return false;
    va_list args;
    va_start(args, format);
    int n = vsnprintf(out, outSize, format, args);
    va_end(args);
    // vsnprintf returns the length it wanted to write, so a result equal to outSize already means
    // the last character was lost to the terminator. The buffer is emptied then, since a cut
    // annotation would be read as a different one or swallow the text after it.
    if (n < 0 || static_cast<size_t>(n) >= outSize) {
        out[0] = '\0';
        return false;
    }
    return true;
}

inline bool emitText(char *out, size_t outSize, const char *text) {
    return emit(out, outSize, "%s", text);
}

// One row of a value table: the attribute word and the finished notation for it. The spaces or the
// open bracket inside the notation are part of the output, as lookup hands the text out unchanged.
struct Word {
    const char *word;
    const char *text;
};

// The annotation of a named value; null for none.
template <size_t N>
const char *lookup(const Word (&words)[N], const char *value) {
    for (const Word &w : words)
        if (same(value, w.word)) return w.text;
    return nullptr;
}

// Decimal digits only (an empty text reads as 0); saturates.
bool readDigits(const char *text, int *value) {
    int64_t v = 0;
    for (const char *p = text; *p; ++p) {
        if (!isDigit(*p)) return false;
        v = v * 10 + (*p - '0');
        // Clamping after every digit keeps v * 10 far inside 64 bits, however long the digit
        // string is.
        if (v > INT_MAX) v = INT_MAX;
    }
    *value = static_cast<int>(v);
    return true;
}

const Word kPitchWords[] = {
    {"x-high", " `vbst+12 "},
    {"high", " `vbst+6 "},
    {"medium", " `vbmed "},
    {"low", " `vbst-6 "},
    {"x-low", " `vbst-12 "},
    {"default", " `vbmed "},
};
const Word kRangeWords[] = {
    {"x-high", " `vfst+12 "},
    {"high", " `vfst+6 "},
    {"medium", " `vfmed "},
    {"low", " `vfst-6 "},
    {"x-low", " `vfst-12 "},
    {"default", " `vfmed "},
};

// Pitch and range share their forms; only the letters and the bounds of
// the absolute hertz form differ.
int mapPitchLike(const Word (&words)[6], const char *tag, bool bounded, const char *value,
                 char *out, size_t outSize) {
    // Tries the named values first, then a number whose whole remainder must be a known unit, so
    // "500 Hz" fails on its space. Answers 0 with the annotation in out, or -1. A refused value
    // leaves out as it was, while a buffer that is too small leaves it empty.
    if (!value) return -1;
    if (const char *text = lookup(words, value)) return emitText(out, outSize, text) ? 0 : -1;
    char sign;
    int consumed;
    int n = getNumber(value, &sign, &consumed);
    if (n < 0) return -1;
    const char *unit = value + consumed;
    bool ok;
    if (same(unit, "Hz")) {
        if (sign == 0) {
            // Only an unsigned hertz value is clamped: "500Hz" as a pitch becomes `vbhz422. Signed
            // values are relative steps and pass through as given.
            if (bounded) n = n < 40 ? 40 : (n > 422 ? 422 : n);
            ok = emit(out, outSize, " `%shz%d ", tag, n);
        } else {
            ok = emit(out, outSize, " `%shz%c%d ", tag, sign, n);
        }
    } else if (same(unit, "st")) {
        // Semitones exist only as a relative step: "+2st" gives `vbst+2, while "2st" is refused.
        if (sign == 0) return -1;
        ok = emit(out, outSize, " `%sst%c%d ", tag, sign, n);
    } else if (same(unit, "%")) {
        // A percentage without a sign counts as an increase, so "10%" gives `vb%+10.
        ok = emit(out, outSize, " `%s%%%c%d ", tag, sign ? sign : '+', n);
    } else {
        return -1;
    }
    return ok ? 0 : -1;
}

}  // namespace

// Parses an optional sign, digits and a fraction, and returns the magnitude rounded to an integer,
// or -1 if there is no number. The sign is reported apart from the value, 0 meaning none was
// written, because callers treat "+5" and "5" differently. consumed counts the characters read,
// sign and fraction included, so text + consumed is the unit. On failure consumed stays 0, though
// sign may already be set.
int getNumber(const char *text, char *sign, int *consumed) {
    if (sign) *sign = 0;
    if (consumed) *consumed = 0;
    if (!text) return -1;
    const char *p = text;
    if (*p == '+' || *p == '-') {
        if (sign) *sign = *p;
        ++p;
    }
    int64_t value = 0;
    const char *digits = p;
    for (; isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT_MAX) value = INT_MAX;
    }
    const bool integer = p != digits;
    if (!integer && *p != '.') return -1;
    if (*p == '.') {
        // ".5" is a number, but a lone "." is not; "5." is accepted as 5.
        if (!integer && !isDigit(p[1])) return -1;
        ++p;
        // The first fractional digit alone decides the rounding, half going up in magnitude: "1.5"
        // gives 2 and "1.49" gives 1. The other digits are only skipped. Callers thus work in
        // whole units, and a break of "1.5s" lasts 2000 ms.
        if (*p >= '5' && *p <= '9') ++value;
        while (isDigit(*p)) ++p;
    }
    if (consumed) *consumed = static_cast<int>(p - text);
    // Rounding can lift a value already clamped to INT_MAX by one, hence this second check.
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// The result says only whether the pause was shortened to the cap. A false covers both success and
// a value that could not be read; the caller tells them apart by whether out is empty. The
// notation has no trailing space, so a digit placed straight after it would be read as part of the
// pause length.
bool mapToNUVtime(const char *value, char *out, size_t outSize) {
    static const Word kWords[] = {
        {"none", " `p0"},
        {"X-small", " `p1"},
        {"Small", " `p250"},
        {"Medium", " `p500"},
        {"Large", " `p1000"},
        {"X-Large", " `p1500"},
    };
    if (!out || outSize == 0) return false;
    out[0] = '\0';
    if (!value) return false;
    if (const char *text = lookup(kWords, value)) {
        emitText(out, outSize, text);
        return false;
    }
    char sign;
    int consumed;
    int n = getNumber(value, &sign, &consumed);
    // A pause is an absolute length, so a signed value is refused even when it is "+".
    if (n < 0 || sign != 0) return false;
    const char *unit = value + consumed;
    const int64_t kCap = kSSMLMaxPause;
    // 64 bits are needed because n may be as large as INT_MAX before it is multiplied by 1000.
    int64_t ms;
    if (same(unit, "ms"))
        ms = n;
    else if (same(unit, "s"))
        ms = static_cast<int64_t>(n) * 1000;
    else
        return false;
    emit(out, outSize, " `p%d", static_cast<int>(ms > kCap ? kCap : ms));
    return ms > kCap;
}

// Wraps ph unchanged, so it must already be in the engine's phoneme notation. A null ph or out
// leaves the buffer untouched; a result that does not fit leaves it empty.
void mapToNUVph(const char *ph, char *out, size_t outSize) {
    if (!ph || !out) return;
    emit(out, outSize, " `[%s]", ph);
}

// A null or unknown level answers -1 without touching out.
int mapToNUVlevel(const char *level, char *out, size_t outSize) {
    static const Word kWords[] = {
        {"strong", " `4 "}, {"moderate", " `2 "}, {"none", " `0 "}, {"reduced", " `00 "}};
    const char *text = level ? lookup(kWords, level) : nullptr;
    if (!text) return -1;
    return emitText(out, outSize, text) ? 0 : -1;
}

int mapToNUVvukPitch(const char *value, char *out, size_t outSize) {
    return mapPitchLike(kPitchWords, "vb", true, value, out, outSize);
}

int mapToNUVvukRange(const char *value, char *out, size_t outSize) {
    return mapPitchLike(kRangeWords, "vf", false, value, out, outSize);
}

int mapToNUVvukSpeed(const char *value, char *out, size_t outSize) {
    static const Word kWords[] = {
        {"x-fast", " `vs%+50 "},
        {"fast", " `vs%+25 "},
        {"medium", " `vsmed "},
        {"slow", " `vs%-25 "},
        {"x-slow", " `vs%-50 "},
        {"default", " `vsmed "},
    };
    if (!value) return -1;
    if (const char *text = lookup(kWords, value)) return emitText(out, outSize, text) ? 0 : -1;
    char sign;
    int consumed;
    int n = getNumber(value, &sign, &consumed);
    if (n < 0) return -1;
    const char *unit = value + consumed;
    bool ok;
    if (*unit == '\0') {
        if (sign == 0) {
            // The clamp comes before the conversion, so realWorld2ulx only sees rates from 70 to
            // 1297. The relative forms below are not converted: "+20" gives `vswpm+20.
            const int rate = n < 70 ? 70 : (n > 1297 ? 1297 : n);
            ok = emit(out, outSize, " `vs%d ", realWorld2ulx(1, ulxSpeed, rate, 0, 250));
        } else {
            ok = emit(out, outSize, " `vswpm%c%d ", sign, n);
        }
    } else if (same(unit, "%")) {
        ok = emit(out, outSize, " `vs%%%c%d ", sign ? sign : '+', n);
    } else {
        return -1;
    }
    return ok ? 0 : -1;
}

// Unlike the pitch, range and speed mappers, this returns the new volume itself, with -1 for a
// refused value or a full buffer. Relative forms are worked out here against current, and the
// annotation carries an absolute volume.
int mapToNUVvukVolume(const char *value, char *out, size_t outSize, int current) {
    static const struct {
        const char *word;
        int volume;
    } kWords[] = {{"x-loud", 100},
                  {"loud", 90},
                  {"medium", 80},
                  {"soft", 50},
                  {"x-soft", 30},
                  {"silent", 0},
                  {"default", 92}};
    if (!value) return -1;
    int volume = -1;
    bool known = false;
    for (const auto &w : kWords) {
        if (same(value, w.word)) {
            volume = w.volume;
            known = true;
            break;
        }
    }
    if (!known) {
        char sign;
        int consumed;
        int n = getNumber(value, &sign, &consumed);
        if (n < 0) return -1;
        const char *unit = value + consumed;
        const int64_t cur = current;
        // Numbers without a unit are held to the range 0 to 100: at a current volume of 92, "+20"
        // gives 100 and "-95" gives 0.
        if (*unit == '\0') {
            if (sign == 0)
                volume = n > 100 ? 100 : n;
            else if (sign == '+')
                volume = saturate(cur + n > 100 ? 100 : cur + n);
            else
                volume = saturate(cur - n < 0 ? 0 : cur - n);
        } else if (same(unit, "%")) {
            // A percentage is a share of the current volume and may go past 100: at 92, "+50%"
            // adds 92 * 50 / 100 = 46 and gives 138. The product of two ints fits in 64 bits.
            const int64_t change = cur * n / 100;
            volume = saturate(sign == '-' ? cur - change : cur + change);
        } else {
            return -1;
        }
    }
    return emit(out, outSize, " `vv%d ", volume) ? volume : -1;
}

int mapToNUVgender(const char *gender) {
    if (!gender) return -1;
    if (same(gender, "male")) return 0;
    if (same(gender, "female")) return 1;
    return -1;
}

// Picks a voice from an age in plain digits; "old" or "30y" answers -1. Up to 14 the gender plays
// no part. Above that, each gender code other than 0, including the -1 of an unknown gender, takes
// the second pair of voices.
int mapToNUVage(const char *age, int gender) {
    int years;
    if (!age || !readDigits(age, &years)) return -1;
    if (years <= 14) return 3;
    if (gender == 0) return years < 60 ? 1 : 8;
    return years < 60 ? 2 : 7;
}

// The variant counts the other voices of the same group in ascending order, so its meaning depends
// on the voice passed in: "2" gives 5 from voice 1 but 4 from voice 5. The groups are 1, 4, 5 and
// 2, 6, each of one gender in getVoiceGender, so a variant does not change the gender. A missing,
// malformed or unlisted number keeps the voice.
int mapToNUVvariant(const char *variant, int voice) {
    if (voice == -1) return -1;
    int n;
    if (!variant || !readDigits(variant, &n)) return voice;
    switch (voice) {
    case 1:
        return n == 1 ? 4 : (n == 2 ? 5 : voice);
    case 4:
        return n == 1 ? 1 : (n == 2 ? 5 : voice);
    case 5:
        return n == 1 ? 1 : (n == 2 ? 4 : voice);
    case 2:
        return n == 1 ? 6 : voice;
    case 6:
        return n == 1 ? 2 : voice;
    default:
        return voice;
    }
}

// Keeps the age group while setting the gender: 7 and 8 swap between themselves, and 3 stays 3 for
// either gender. The rest fall back to 1 or 2, so asking for gender 0 on voice 4 gives 1, not 4.
// These pairs must agree with those in mapToNUVage.
int mapGenderToVoice(int voice, int gender) {
    if (gender != 0 && gender != 1) return -1;
    switch (voice) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
        return gender == 0 ? 1 : 2;
    case 7:
    case 8:
        return gender == 0 ? 8 : 7;
    case 3:
        return 3;
    default:
        return -1;
    }
}

// Uses the same codes as mapToNUVgender, 0 and 1, with -1 for a voice not listed.
int getVoiceGender(int voice) {
    switch (voice) {
    case 2:
    case 6:
    case 7:
        return 1;
    case 1:
    case 3:
    case 4:
    case 5:
    case 8:
        return 0;
    default:
        return -1;
    }
}

// Writes only the opening of the annotation; the caller must append the date and the closing
// bracket. On -1 out is left untouched.
int mapToNUVdate(const char *format, char *out, size_t outSize) {
    static const Word kWords[] = {
        {"mdy", " `datemdy["},
        {"ymd", " `dateymd["},
        {"dmy", " `datedmy["},
        {"ydm", " `dateydm["},
        {"my", " `datemy["},
        {"md", " `datemd["},
        {"dm", " `datedm["},
        {"ym", " `dateym["},
    };
    const char *text = format ? lookup(kWords, format) : nullptr;
    if (!text || !out || strlen(text) >= outSize) return -1;
    memcpy(out, text, strlen(text) + 1);
    return 0;
}

int mapToNUVvxmldate(const char *text, char *out, int length, size_t outSize) {
    if (!text || length < 8 || length > 12) return -1;
    int skip = 0;
    while (skip < length && text[skip] == ' ') ++skip;
    // Guarantees that d[0] to d[7] exist. With the precisions in the formats below, text needs no
    // terminator.
    if (length - skip < 8) return -1;
    const char *d = text + skip;
    auto digits = [d](int from, int count) {
        for (int i = from; i < from + count; ++i)
            if (!isDigit(d[i])) return false;
        return true;
    };
    const bool year = digits(0, 4), month = digits(4, 2), day = digits(6, 2);
    if (!month) return -1;
    if (!year && !day) return emit(out, outSize, "%.2s", d + 4) ? 1 : -1;
    // Sized exactly for the slash, the digits and the terminator; an absent field stays empty and
    // drops out of the final format.
    char dayPart[4] = "", yearPart[6] = "";
    if (day) snprintf(dayPart, sizeof dayPart, "/%.2s", d + 6);
    if (year) snprintf(yearPart, sizeof yearPart, "/%.4s", d);
    return emit(out,
                outSize,
                " `datem%s%s[%.2s%s%s]",
                day ? "d" : "",
                year ? "y" : "",
                d + 4,
                dayPart,
                yearPart)
               ? 0
               : -1;
}

int romanval(char c) {
    switch (c) {
    case 'I':
    case 'i':
        return 1;
    case 'V':
    case 'v':
        return 5;
    case 'X':
    case 'x':
        return 10;
    case 'L':
    case 'l':
        return 50;
    case 'C':
    case 'c':
        return 100;
    case 'D':
    case 'd':
        return 500;
    case 'M':
    case 'm':
        return 1000;
    default:
        return -1;
    }
}

// Returns 0 for a converted numeral or empty input, 1 when the text was already decimal and was
// copied trimmed, and -1 otherwise. A -1 for unreadable input still hands back the original text,
// untrimmed, if it fits.
int mapToNUVroman(const char *text, char *out, int length, size_t outSize) {
    if (!out || outSize == 0) return -1;
    if (!text || length <= 0) {
        out[0] = '\0';
        return 0;
    }
    int kept = length;
    const char *p = stripspaces(text, &kept);
    auto copyInput = [&]() {
        if (static_cast<size_t>(length) < outSize) {
            memcpy(out, text, length);
            out[length] = '\0';
        } else {
            out[0] = '\0';
        }
        return -1;
    };
    // The first character decides the reading: after a digit everything must be digits, so "12a"
    // is handed back as it came rather than tried as a numeral.
    if (kept > 0 && isDigit(p[0])) {
        for (int i = 0; i < kept; ++i)
            if (!isDigit(p[i])) return copyInput();
        if (static_cast<size_t>(kept) >= outSize) {
            out[0] = '\0';
            return -1;
        }
        memcpy(out, p, kept);
        out[kept] = '\0';
        return 1;
    }
    int64_t sum = 0;
    // Larger than any numeral's value, so the first one is always added. XIV then runs 10, 11, and
    // 11 + 5 - 2 = 14.
    int previous = 65535;
    for (int i = 0; i < kept; ++i) {
        const int v = romanval(p[i]);
        if (v < 0) return copyInput();
        // A digit above the one before it subtracts that one (IV is 4).
        sum += v > previous ? v - 2 * static_cast<int64_t>(previous) : v;
        if (sum > INT_MAX) sum = INT_MAX;
        previous = v;
    }
    return emit(out, outSize, "%i", static_cast<int>(sum)) ? 0 : -1;
}

// The cast is sound because the result points into the caller's own writable buffer.
char *stripspaces(char *text, int *length) {
    return const_cast<char *>(stripspaces(static_cast<const char *>(text), length));
}

// Trims by moving the start and shrinking *length; nothing is written or copied. The result is not
// terminated at its new end, so callers must go by *length, and it lives only as long as text
// does.
const char *stripspaces(const char *text, int *length) {
    if (!text || !length) return text;
    while (*length > 0 && isSpace(*text)) {
        ++text;
        --*length;
    }
    while (*length > 0 && isSpace(text[*length - 1])) --*length;
    return text;
}

// Maps a code such as "en-GB" to a language value, or 0 if the language is unknown. An unlisted
// region falls back to the base language: "fr-FR" gives 0x30000. Only "-" separates parts, so
// "en_GB" is one five-character part and gives 0. Only the second part is tried as a region, so
// "zh-Hant-TW" gives 0x60000.
int mapToNUVlang(const char *code, int length) {
    struct Region {
        const char *code;
        int value;
    };
    struct Language {
        const char *code;
        int value;
        // Unfilled entries are zeroed and their null code marks them as empty. EN uses all nine,
        // so another region there needs a larger array.
        Region regions[9];
    };
    static const Language kLanguages[] = {
        {"EN",
         0x10000,
         {{"GB", 0x10001},
          {"UK", 0x10001},
          {"VG", 0x10001},
          {"IO", 0x10001},
          {"IE", 0x10001},
          {"ZA", 0x10001},
          {"IN", 0x10001},
          {"AU", 0x10001},
          {"CA", 0x10001}}},
        {"ES", 0x20000, {{"MX", 0x20001}}},
        {"FR", 0x30000, {{"CA", 0x30001}}},
        {"DE", 0x40000, {}},
        {"IT", 0x50000, {}},
        {"ZH", 0x60000, {{"TW", 0x60001}, {"HK", 0xb0001}}},
        {"PT", 0x70000, {}},
        {"JA", 0x80000, {}},
        {"FI", 0x90000, {}},
        {"KO", 0xa0000, {}},
        {"NL", 0xc0000, {}},
        {"NO", 0xd0000, {}},
        {"SV", 0xe0000, {}},
        {"DA", 0xf0000, {}},
        {"TH", 0x110000, {}},
    };
    if (!code || length <= 0) return 0;
    // The text may end before length, so the scan stops at whichever comes first.
    const int n = static_cast<int>(strnlen(code, length));
    // The first two parts of the code, split at "-".
    const char *first = code;
    int firstLength = 0;
    while (firstLength < n && code[firstLength] != '-') ++firstLength;
    const char *second = nullptr;
    int secondLength = 0;
    if (firstLength < n) {
        second = code + firstLength + 1;
        const int rest = n - firstLength - 1;
        while (secondLength < rest && second[secondLength] != '-') ++secondLength;
    }
    // wanted is upper case.
    auto is = [](const char *part, int partLength, const char *wanted) {
        auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        // The length is tested first, which keeps part[0] and part[1] within the code and part
        // from being read when it is empty.
        return partLength == 2 && upper(part[0]) == wanted[0] && upper(part[1]) == wanted[1];
    };
    for (const Language &l : kLanguages) {
        if (!is(first, firstLength, l.code)) continue;
        for (const Region &r : l.regions)
            if (r.code && second && is(second, secondLength, r.code)) return r.value;
        return l.value;
    }
    return 0;
}

// Lowers ASCII letters only, so the bytes of UTF-8 sequences pass unchanged. A null text or
// negative length counts as empty and succeeds. Text that does not fit with its terminator gives
// an empty buffer and -1, not a shortened copy.
int tolowerstr(const char *text, char *out, int length, size_t outSize) {
    if (!out || outSize == 0) return -1;
    if (length < 0 || !text) length = 0;
    if (static_cast<size_t>(length) >= outSize) {
        out[0] = '\0';
        return -1;
    }
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    out[length] = '\0';
    return 0;
}
