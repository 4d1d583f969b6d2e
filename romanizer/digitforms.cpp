/*
 * Judges from the bytes alone whether a digit string is a telephone number or the number of a
 * brand name. The tables are plain GB18030 byte strings compared byte for byte, so the answers do
 * not depend on the selected code page. Nothing is kept between calls, lengths are passed in, and
 * the text needs no terminator. Each test looks at the number's own form or at one word beside it;
 * finding that word among the neighbours is left to the caller.
 */
#include "digitforms.h"

#include <string.h>

namespace digitforms {

const char *const kPhoneWords[PhoneWordCount] = {"\xBA\xC5\xC2\xEB" /* 号码 */,
                                                 "\xB5\xE7\xBB\xB0" /* 电话 */,
                                                 "\xCA\xD6\xBB\xFA" /* 手机 */,
                                                 "\xBA\xF4\xBB\xFA" /* 呼机 */,
                                                 "\xC8\xC8\xCF\xDF" /* 热线 */,
                                                 "\xB4\xAB\xD5\xE6" /* 传真 */};

// An entry must be one two-byte character, since noPhoneAfter compares exactly two bytes.
const char *const kNoPhoneAfter[NoPhoneAfterCount] = {"\xC4\xEA" /* 年 */,
                                                      "\xD4\xC2" /* 月 */,
                                                      "\xC8\xD5" /* 日 */,
                                                      "\xBA\xC5" /* 号 */,
                                                      "\xD4\xAA" /* 元 */,
                                                      "\xBF\xE9" /* 块 */,
                                                      "\xBD\xC7" /* 角 */,
                                                      "\xC3\xAB" /* 毛 */,
                                                      "\xB8\xF6" /* 个 */,
                                                      "\xB4\xCE" /* 次 */,
                                                      "\xCB\xEA" /* 岁 */,
                                                      "\xC8\xCB" /* 人 */};

namespace {

// Brand names whose numbers are read digit by digit, with the digit counts
// they take: 波音 (3 digits, 7 at both ends), 视窗 (2), 奔腾 (2 or 3).
struct Brand {
    // Must be 4 bytes long: isBrandNumber compares that many without asking for the length.
    const char *word;
    int minDigits, maxDigits;
    // The number must begin and end with 7: 747 and 777 pass, 320 does not.
    bool sevens;
};
const Brand kBrands[] = {{"\xB2\xA8\xD2\xF4", 3, 3, true},
                         {"\xCA\xD3\xB4\xB0", 2, 2, false},
                         {"\xB1\xBC\xCC\xDA", 2, 3, false}};

bool digit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(const char *s, int n) {
    for (int i = 0; i < n; ++i)
        if (!digit(s[i])) return false;
    // An empty string is not a number.
    return n > 0;
}

// A month as the engine's date test takes it: 1 to 9, 0 and a digit, 10 to
// 12; a day: 1 to 9, 0, 1 or 2 and a digit, 30, 31.
bool month(const char *s, int n) {
    // isBarePhone has already checked that the bytes are digits, so comparing characters is
    // enough: 12 passes, 13 fails on its second digit.
    return n == 1 || (n == 2 && (s[0] == '0' || (s[0] == '1' && s[1] <= '2')));
}
bool day(const char *s, int n) {
    return n == 1 || (n == 2 && (s[0] <= '2' || (s[0] == '3' && s[1] <= '1')));
}

}  // namespace

int phoneWordAt(const char *p, int avail) {
    for (const char *w : kPhoneWords) {
        int n = static_cast<int>(strlen(w));
        // The length is tested first, which keeps memcmp within the avail bytes.
        if (n <= avail && memcmp(p, w, static_cast<size_t>(n)) == 0) return n;
    }
    return 0;
}

bool noPhoneAfter(const char *p, int avail) {
    for (const char *w : kNoPhoneAfter)
        if (avail >= 2 && p[0] == w[0] && p[1] == w[1]) return true;
    return false;
}

bool endsNumber(int c) {
    // c is a byte value from 0 to 255; a negative char would miss the non-ASCII test. strchr also
    // finds the terminator, so 0 has to be ruled out before it.
    return c >= 0x80 || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' ||
           (c && strchr(";,.?!()[]<>", c));
}

bool isBarePhone(const char *s, int n) {
    if (n == 11 && allDigits(s, n)) return s[0] == '1' && s[1] >= '3';
    // Up to three groups; a fourth, an empty group or any other byte is none.
    int from[3], len[3], groups = 0;
    // A final hyphen leaves i equal to n, and the extra round then refuses 021- for its empty last
    // group. An empty string fails the same way.
    for (int i = 0; i <= n; ++groups) {
        if (groups == 3) return false;
        int j = i;
        while (j < n && digit(s[j])) ++j;
        if (j == i || (j < n && s[j] != '-')) return false;
        from[groups] = i;
        len[groups] = j - i;
        i = j + 1;
    }
    auto areaCode = [&](int g) { return len[g] >= 2 && s[from[g]] == '0'; };
    // 2004-10-15 is refused as a date. 0571-8888-6666 passes because its first group begins with
    // 0, 800-810-8888 because that group has 3 digits.
    if (groups == 3)
        return !(len[0] == 4 && s[0] != '0' && month(s + from[1], len[1]) &&
                 day(s + from[2], len[2]));
    return groups == 2 && (areaCode(0) || areaCode(1));
}

bool isBracketedPhone(const char *area, int an, const char *local, int ln) {
    if (!allDigits(area, an) || an < 3 || an > 4 || area[0] != '0' || area[1] == '0') return false;
    int digits = 0;
    for (int i = 0; i < ln; ++i) {
        if (digit(local[i])) {
            // A hyphen has to stand between two digits; 8888-6666 counts 8 digits.
            ++digits;
        } else if (local[i] != '-' || i == 0 || i == ln - 1 || local[i - 1] == '-') {
            return false;
        }
    }
    // With ln 0 the count fails first, so local[0] is not read.
    return digits >= 7 && digits <= 8 && local[0] != '0';
}

bool isAreaBracket(const char *p, int n, bool opening) {
    if (n == 1) return p[0] == (opening ? '(' : ')');
    return n == 2 && memcmp(p, opening ? "\xA3\xA8" /* （ */ : "\xA3\xA9" /* ） */, 2) == 0;
}

bool isBrandNumber(const char *word, const char *digits, int n) {
    if (!allDigits(digits, n)) return false;
    for (const Brand &b : kBrands) {
        if (memcmp(word, b.word, 4) != 0) continue;
        return n >= b.minDigits && n <= b.maxDigits &&
               !(b.sevens && (digits[0] != '7' || digits[n - 1] != '7'));
    }
    return false;
}

}  // namespace digitforms
