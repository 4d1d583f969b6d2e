// Cutting a run of Chinese characters into words: reduplication patterns
// first, then the longest dictionary match with a three-word look-ahead.
#include <string.h>

#include <string>

#include "romanizer.h"

namespace {

// The middle characters of the ABA pattern: the tone of A, the tone of B
// after it, and "*" with B's reading in every other case.
const char *const ChiSpecABA[] = {
    "\xB2\xBB"
    "42*bu0",
    "\xC1\xCB*le0",
    "\xD2\xBB*yi0"};
// Characters that never open an ABA word.
const char *const ABAException[] = {"\xB5\xC4", "\xCA\xFD"};
// Words that look like a doubled character but are read from the dictionary.
const char *const szExceptionInSpecAA[] = {"\xBA\xC3\xBA\xC3\xCF\xC8\xC9\xFA",
                                           "\xBB\xBA\xBB\xBA",
                                           "\xCD\xB5\xCD\xB5",
                                           "\xD5\xF4\xD5\xF4",
                                           "\xD7\xAA\xD7\xAA",
                                           "\xD9\xA9\xD9\xA9"};
const char kDe[] = "\xB5\xC4";  // 的
const char kYi[] = "\xD2\xBB";  // 一

// The lengths are compared first, so memcmp runs only on characters of equal size.
bool sameChar(const char *a, int la, const char *b, int lb) {
    return la == lb && memcmp(a, b, static_cast<size_t>(la)) == 0;
}

}  // namespace

// Gives 0 without a dictionary, the same value the word search below treats as no entry.
uint8_t Romanizer::charGcat(const char *text) const {
    return m_chDict ? m_chDict->getWordGcat(text, 1, nullptr) : 0;
}

// The first letter of the category name; the code below tests it for 'M', 'V', 'A' and 'N'. The
// zeroed buffer yields a null character, matching none of them, if no name is written.
char Romanizer::majorClass(uint8_t code) const {
    char name[4] = {0};
    CHDict::recoverGCat(name, code);
    return name[0];
}

// Empty when there is no dictionary or no reading. Callers take the last character as the tone
// digit, so they must test for empty before calling back().
std::string Romanizer::defaultReading(const char *text) const {
    char buf[16] = {0};
    if (m_chDict && m_chDict->getPinyinFromKey(text, buf) > 0) return buf;
    return std::string();
}

// A numeral word starting with 一 (一年, 一次) straight after a numeral word
// ending in a numeral character: the 一 is the last digit of the number
// before (二零零一年, 十一次), read as a digit, not as the word's yi4 or yi2.
bool Romanizer::yiEndsNumber(const char *text, const WordProperty *node, uint8_t gcat) {
    static const char *const kNumerals[] = {"\xC1\xE3" /* 零 */,
                                            "\xA9\x96" /* 〇 */,
                                            "\xD2\xBB" /* 一 */,
                                            "\xB6\xFE" /* 二 */,
                                            "\xC8\xFD" /* 三 */,
                                            "\xCB\xC4" /* 四 */,
                                            "\xCE\xE5" /* 五 */,
                                            "\xC1\xF9" /* 六 */,
                                            "\xC6\xDF" /* 七 */,
                                            "\xB0\xCB" /* 八 */,
                                            "\xBE\xC5" /* 九 */,
                                            "\xCA\xAE" /* 十 */,
                                            "\xB0\xD9" /* 百 */,
                                            "\xC7\xA7" /* 千 */,
                                            "\xCD\xF2" /* 万 */,
                                            "\xD2\xDA" /* 亿 */,
                                            "\xC1\xBD" /* 两 */,
                                            "\xE7\xDB" /* 幺 */};
    if (memcmp(text, kYi, 2) != 0 || majorClass(gcat) != 'M') return false;
    const WordProperty *prev = m_words.getPrev(const_cast<WordProperty *>(node));
    // The previous word must end exactly where text begins, so anything between the two breaks the
    // number. Requiring at least two bytes in it also makes the two-byte step back from text stay
    // inside that word.
    if (!prev || prev->m_eType != CT_CHICHAR || prev->m_nChiBytes < 2 ||
        prev->m_pSrc + prev->m_nChiBytes != text || majorClass(prev->m_cGCat) != 'M')
        return false;
    const char *last = text - 2;
    for (const char *d : kNumerals)
        if (!memcmp(last, d, 2)) return true;
    return false;
}

// Cuts one word from the front of text, fills in node's length, category and stress, and returns
// the number of characters taken. The patterns run from the most specific to the least, and the
// first that fits wins; the dictionary is asked only when none does. The text must end in a null,
// because strlen is used on it.
int Romanizer::wordSegmentation(const char *text, int chars, WordProperty *node) {
    int off[10], len[10];
    // Nine characters at most, because off also holds the end offset of the last one and has ten
    // places.
    int k = chars < 9 ? chars : 9;
    off[0] = 0;
    for (int i = 0; i < k; ++i) {
        len[i] = CHDict::charBytes(text + off[i]);
        // A length of zero or less counts as one byte, so the offsets always move forward.
        if (len[i] <= 0) len[i] = 1;
        off[i + 1] = off[i] + len[i];
    }
    auto at = [&](int i) { return text + off[i]; };
    auto eq = [&](int a, int b) { return sameChar(at(a), len[a], at(b), len[b]); };
    auto setWord = [&](int n, uint8_t gcat, int stress) {
        node->m_nChars = static_cast<uint8_t>(n);
        node->m_cGCat = gcat;
        node->m_cStress = static_cast<uint8_t>(stress);
        return n;
    };
    uint8_t ga = charGcat(at(0));
    // AABB
    if (chars >= 4 && eq(0, 1) && eq(2, 3)) {
        // Both characters must have the same non-zero category; otherwise the run goes on to the
        // later patterns.
        uint8_t gb = charGcat(at(2));
        if (ga == gb && ga != 0 && ga != 120)
            return setWord(
                4, CHDict::GetCombinedGCat(ga, ga, ga, ga), CHDict::getStress(nullptr, 4));
    }
    // ABAC
    if (chars >= 4 && eq(0, 2) && ga != 120 && m_chDict && len[1] == 2 && len[3] == 2) {
        // The key is B and C side by side, so 有说有笑 is looked up as 说笑. It has room for exactly two
        // two-byte characters and no terminating null, hence the length tests in the condition.
        char key[4];
        memcpy(key, at(1), 2);
        memcpy(key + 2, at(3), 2);
        const CHSpecDictStruct *t = m_chDict->spec(ChiSpec21);
        if (t && t->find(key)) {
            uint8_t gb = charGcat(at(1)), gc = charGcat(at(3));
            return setWord(
                4, CHDict::GetCombinedGCat(ga, gb, ga, gc), CHDict::getStress(nullptr, 4));
        }
    }
    // ABA with 不, 了 or 一 in the middle
    if (chars >= 3 && eq(0, 2) && len[1] == 2) {
        char major = majorClass(ga);
        bool exception = false;
        for (const char *x : ABAException)
            if (sameChar(at(0), len[0], x, 2)) exception = true;
        if ((major == 'V' || major == 'A' || major == 'N') && !exception) {
            for (const char *entry : ChiSpecABA) {
                if (memcmp(entry, at(1), 2) != 0) continue;
                std::string a = defaultReading(at(0));
                char toneA = a.empty() ? 0 : a.back();
                // The rule is pairs of digits up to the star, then the default reading. For 不
                // after an A read kan4, the pair 42 turns bu0 into bu2, giving kan4bu2kan4; other
                // tones of A keep bu0. Each entry needs a star and a reading after it, as neither
                // is checked.
                const char *rule = entry + 2;
                const char *star = strchr(rule, '*');
                std::string b = star + 1;
                for (const char *q = rule; q + 1 < star; q += 2)
                    if (q[0] == toneA) {
                        b.back() = q[1];
                        break;
                    }
                std::string reading = a + b + a;
                m_words.setPinyin(node, reading.c_str());
                return setWord(3,
                               CHDict::GetCombinedGCat(ga, charGcat(at(1)), ga, 0),
                               CHDict::getStress(nullptr, 3));
            }
        }
    }
    // AA: a doubled verb or adjective
    if (chars >= 2 && eq(0, 1) && (chars < 4 || !eq(2, 3)) && ga != 120 && ga != 0) {
        // A run shaped AABB that failed the category test above isn't cut as AA either: the
        // condition refuses a second pair, and the dictionary decides.
        char major = majorClass(ga);
        bool afterYi = false;
        if (major == 'V') {
            const char *yi = nullptr;
            // Steps by whole characters, so the second byte of one and the first of the next can't
            // be mistaken for 一. Only the first 一 of the sentence counts, and the pointer
            // comparison after the loop works only if text points into m_sentenceText.
            for (const char *s = m_sentenceText; s < m_sentenceText + m_sentenceBytes;) {
                int l = CHDict::charBytes(s);
                if (l <= 0) break;
                if (l == 2 && !memcmp(s, kYi, 2)) {
                    yi = s;
                    break;
                }
                s += l;
            }
            afterYi = yi && yi + 2 == text;
        }
        bool exception = false;
        for (const char *x : szExceptionInSpecAA) {
            // Compares over the full length of the exception, so 好好 is held back only when 先生
            // follows it.
            if (!strncmp(text, x, strlen(x))) exception = true;
        }
        if ((major == 'V' || major == 'A') && !afterYi && !exception) {
            // Only a verb gets its reading here, with the second syllable in the neutral tone:
            // kan4 becomes kan4kan0. An adjective is marked as one word without a reading being
            // set.
            if (major != 'A') {
                std::string a = defaultReading(at(0));
                if (!a.empty()) {
                    std::string second = a;
                    second.back() = '0';
                    m_words.setPinyin(node, (a + second).c_str());
                }
            }
            return setWord(2, CHDict::GetCombinedGCat(ga, ga, 0, 0), CHDict::getStress(nullptr, 2));
        }
    }
    OneWordProperty w = {1, 0, 0};
    int bytes = static_cast<int>(strlen(text));
    findFirstWord(text, chars, bytes, &w);
    int n = w.length;
    // Taking 一 alone leaves the rest, such as 年, for the next call. Category and stress must be
    // fetched again, since those in w belong to the longer word.
    if (n >= 2 && yiEndsNumber(text, node, w.gcat)) {
        n = 1;
        w.gcat = charGcat(text);
        uint8_t stress = 0;
        if (m_chDict) m_chDict->getWordGcat(text, 1, &stress);
        w.stress = stress;
    } else if (n == 2 || n == 3) {
        // Depends on the candidates findFirstWord has just collected, so the list may be cleared
        // only after this test. Words of four or more characters aren't tested.
        if (!processChiSpec4(text, chars, n)) {
            n = 1;
            w.gcat = charGcat(text);
            uint8_t stress = 0;
            if (m_chDict) m_chDict->getWordGcat(text, 1, &stress);
            w.stress = stress;
        }
    }
    m_candidates.setNewList();
    return setWord(n, w.gcat, w.stress);
}

// Collects every dictionary word at the start of text, each followed by its possible second and
// third words, and lets m_candidates choose among them. The last argument of addValue is the
// word's place in the sequence: 0, 1 or 2.
int Romanizer::findFirstWord(const char *text, int chars, int bytes, OneWordProperty *out) {
    m_candidates.setNewList();
    int off[9];
    int max = chars < 8 ? chars : 8;
    off[0] = 0;
    for (int i = 0; i < max; ++i) off[i + 1] = off[i] + CHDict::charBytes(text + off[i]);
    bool found = false;
    for (int n = max; n >= 1; --n) {
        uint8_t stress = 0;
        uint8_t g = m_chDict ? m_chDict->getWordGcat(text, n, &stress) : 0;
        // When the longest length tried is a word that reaches the end of the text, there is
        // nothing to look ahead to, so it is taken at once.
        if (n == max && g && off[n] >= bytes && n > 1) {
            *out = {static_cast<uint8_t>(n), g, stress};
            return n;
        }
        // With no longer word found, the single character is taken even if the dictionary lacks
        // it, so segmentation always advances.
        if (n == 1 && !found) {
            *out = {1, g, stress};
            return 1;
        }
        if (!g) continue;
        found = true;
        m_candidates.addValue(g, stress, n, 0);
        // If chars is used up while bytes remain, the callee's loop has no length to try and adds
        // nothing.
        if (off[n] < bytes) findSecondWord(text + off[n], chars - n, bytes - off[n]);
    }
    if (!m_candidates.getWord(out)) *out = {1, charGcat(text), 0};
    return out->length;
}

// Uses m_chDict without a test, because it is reached only after a first word was found in that
// dictionary.
void Romanizer::findSecondWord(const char *text, int chars, int bytes) {
    int off[9];
    int max = chars < 8 ? chars : 8;
    off[0] = 0;
    for (int i = 0; i < max; ++i) off[i + 1] = off[i] + CHDict::charBytes(text + off[i]);
    for (int n = max; n >= 1; --n) {
        uint8_t stress = 0;
        uint8_t g = m_chDict->getWordGcat(text, n, &stress);
        if (!g) continue;
        m_candidates.addValue(g, stress, n, 1);
        // A second word that ends the text finishes the search, and shorter second words aren't
        // tried.
        if (off[n] >= bytes) return;
        findThirdWord(text + off[n], chars - n, bytes - off[n]);
    }
}

// Adds only the longest third word, which limits the look-ahead to one third word for each second
// word.
void Romanizer::findThirdWord(const char *text, int chars, int) {
    int max = chars < 8 ? chars : 8;
    for (int n = max; n >= 1; --n) {
        uint8_t stress = 0;
        uint8_t g = m_chDict->getWordGcat(text, n, &stress);
        if (!g) continue;
        m_candidates.addValue(g, stress, n, 2);
        return;
    }
}

// Whether a word of 2 or 3 characters stays whole against a binding of its
// second character to the third.
bool Romanizer::processChiSpec4(const char *text, int chars, int length) {
    int l0 = CHDict::charBytes(text);
    int l1 = CHDict::charBytes(text + l0);
    const char *third = text + l0 + l1;
    if (chars >= 3 && !memcmp(third, kDe, 2)) return true;
    // A three-character word always stays whole; only two-character words go through the table.
    if (length != 2 || !m_chDict) return true;
    const CHSpecDictStruct *t = m_chDict->spec(ChiSpec41);
    if (!t) return true;
    // Each table entry is a two-byte character followed by one digit. The result is that digit, or
    // -1 for a character not listed.
    auto digitOf = [&](const char *c) -> int {
        for (int i = 0; i < t->m_nWords; ++i) {
            const uint8_t *e = t->entryAt(i);
            if (e && !memcmp(e, c, 2)) return e[2] - '0';
        }
        return -1;
    };
    int d1 = digitOf(text);
    if (d1 < 0) return true;
    // The order of the tests matters: a match on 1, 3 splits the word even if 2, 2 would match
    // too. The digits are compared only when 1, 2 matches and 2, 2 doesn't.
    if (m_candidates.matchPattern(1, 3, 0)) return false;
    if (m_candidates.matchPattern(2, 2, 0) || !m_candidates.matchPattern(1, 2, 0)) return true;
    int d3 = chars >= 3 ? digitOf(third) : -1;
    // Without a listed third character, the word holds only if its first character's digit is 3 or
    // more.
    if (d3 < 0) return d1 > 2;
    // The higher digit wins and a tie keeps the word: 3 against 2 stays whole, 2 against 3 is
    // split after the first character.
    return d3 <= d1;
}
