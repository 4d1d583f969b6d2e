/*
 * Chooses readings for Chinese words from textual rules and appends the romanized syllables to an
 * output buffer. A rule reads as condition, "?", outcome, ":", outcome: rule() picks the branch,
 * condition() splits its test at the logical operators, and processBaseCond() checks the remaining
 * elements against neighbouring words or the sentence text. outputPinyin() then writes the chosen
 * outcome and corrects annotations already in the buffer, searching no further back than
 * m_annotationFrom. A malformed element raises m_fault, which processCondition() and processRule()
 * clear on entry and test at the end. Tests of literal text need m_sentence and m_sentenceBytes
 * set beforehand.
 */
#include "readingrules.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {

// GB18030 bytes of the characters the fixed rules test.
const char kYi[] = "\xD2\xBB";         // 一
const char kBu[] = "\xB2\xBB";         // 不
const char kA[] = "\xB0\xA1";          // 啊
const char kEr[] = "\xB6\xF9";         // 儿
const char kShi[] = "\xCA\xAE";        // 十
const char kHao[] = "\xBA\xC5";        // 号
const char kRi[] = "\xC8\xD5";         // 日
const char kYue[] = "\xD4\xC2";        // 月
const char kDe[] = "\xB5\xC4";         // 的
const char kQuestion[] = "\xA3\xBF";   // ？
const char kOpenQuote[] = "\xA1\xB0";  // “
const char kPause40[] = " `p40 ";
// Following tone, new tone.
const char kToneSandhi[] = "42142434";
// Finals before 啊 and the reading they give, tried in this order.
struct ATone {
    // A row uses only as many slots as it needs; the rest are null and the search skips them.
    const char *finals[4];
    const char *reading;
};
// Row order decides between overlapping finals. After "hao3" both "ao" and "o" fit, and the "ao"
// row comes first, giving "wa0"; "guo2" fits only "o" and gives "ya0".
const ATone kChiSpecATone[] = {{{"uu"}, "ya0"},
                               {{"ao", "ou"}, "wa0"},
                               {{"a", "e", "i", "o"}, "ya0"},
                               {{"u"}, "wa0"},
                               {{"n"}, "na0"}};
// Nesting deeper than this is no rule a table holds.
const int kMaxDepth = 64;

// A null p compares false. Otherwise two bytes must be readable at p, though the second is read
// only when the first matches.
bool isChar(const char *p, const char *c) {
    return p && p[0] == c[0] && p[1] == c[1];
}

// The end of the unit at i: a bracket element, a two-byte character, or a byte.
int unitEnd(const char *t, int i, int n) {
    // Plain char may be signed, in which case a lead byte such as 0xD2 would be negative and fail
    // the 0x80 test below.
    unsigned char b = static_cast<unsigned char>(t[i]);
    if (b == '[') {
        // "[@]c", "[+X]" and "[^X]" hold a byte of their own that may be "]".
        if (i + 3 < n && t[i + 1] == '@' && t[i + 2] == ']') return i + 4;
        // "[^]" is a complete three-byte element, so a "^" followed at once by "]" is left to the
        // general search below.
        if (i + 3 < n && (t[i + 1] == '+' || (t[i + 1] == '^' && t[i + 2] != ']')) &&
            t[i + 3] == ']')
            return i + 4;
        for (int j = i + 1; j < n; ++j)
            if (t[j] == ']') return j + 1;
        // Returned for an unclosed bracket, as for a two-byte character cut off by the end of the
        // text. A caller must test for it before using the result as an index.
        return -1;
    }
    if (b >= 0x80) return i + 2 <= n ? i + 2 : -1;
    return i + 1;
}

void trim(const char *&t, int &n) {
    while (n > 0 && t[0] == ' ') ++t, --n;
    while (n > 0 && t[n - 1] == ' ') --n;
}

// Whether the text is one parenthesised part; -1 when its parentheses do
// not balance.
int enclosed(const char *t, int n) {
    if (n < 2 || t[0] != '(') return 0;
    int depth = 0;
    for (int i = 0; i < n;) {
        int e = unitEnd(t, i, n);
        if (e < 0) return -1;
        if (t[i] == '(') ++depth;
        // The first parenthesis must close on the last unit. In "(a)(b)" the depth returns to 0 at
        // offset 3 of 6, so the result is 0; stripping the outer pair there would leave "a)(b".
        if (t[i] == ')' && --depth == 0) return e == n ? 1 : 0;
        i = e;
    }
    return -1;
}

bool balanced(const char *t, int n) {
    int depth = 0;
    for (int i = 0; i < n;) {
        int e = unitEnd(t, i, n);
        if (e < 0) return false;
        if (t[i] == '(') ++depth;
        // Going below zero fails at once, so ")(" is rejected although its counts agree.
        if (t[i] == ')' && --depth < 0) return false;
        i = e;
    }
    return depth == 0;
}

// Strips spaces and enclosing pairs until neither is left, so "( (a) )" becomes "a". It moves the
// caller's pointer and length, and "()" leaves a length of 0, which callers have to handle.
bool unwrap(const char *&t, int &n) {
    trim(t, n);
    for (;;) {
        int e = enclosed(t, n);
        if (e < 0) return false;
        if (e == 0) return true;
        ++t;
        n -= 2;
        trim(t, n);
    }
}

bool isSymbol(const WordProperty *w) {
    return w->m_eType == CT_CHISYMB || w->m_eType == CT_PUNCT;
}

char toneOf(const char *reading) {
    size_t n = strlen(reading);
    return n ? reading[n - 1] : 0;
}

}  // namespace

CHSpecDict::CHSpecDict(CHDict *dict, RomInstParam *param, WordsPropertyList *words)
    : m_dict(dict),
      m_param(param),
      m_words(words),
      m_tables(nullptr),
      m_sentence(nullptr),
      m_sentenceBytes(nullptr),
      m_groupGCat(0),
      m_fault(false),
      m_annotationFrom(0) {
    memset(m_work, 0, sizeof m_work);
}

const CHSpecDictStruct *CHSpecDict::table(ChiSpecTable t) const {
    if (t < 0 || t >= ChiSpecTableCount) return nullptr;
    // When m_tables is set it replaces the dictionary's tables entirely: a null slot stays null
    // and is not filled from m_dict.
    if (m_tables) return m_tables[t];
    return m_dict ? m_dict->spec(t) : nullptr;
}

const char *CHSpecDict::ruleOf(const CHSpecDictStruct *t, const uint8_t *entry, int *length) const {
    *length = 0;
    if (!t || !entry) return nullptr;
    const char *r = t->getRule(entry);
    if (!r) return nullptr;
    // The length is bounded by what is left of the rule block, so a last rule without a terminator
    // is not read past its end. Callers should go by the length and not expect a NUL.
    size_t room = static_cast<size_t>(t->m_pRules + t->m_nRuleSize - r);
    *length = static_cast<int>(strnlen(r, room));
    return r;
}

const uint8_t *CHSpecDict::findWord(ChiSpecTable which, const char *text, int bytes) const {
    const CHSpecDictStruct *t = table(which);
    // A table holds keys of one width, so a word of any other byte length cannot be listed and is
    // refused before the search.
    if (!t || !text || bytes != t->m_nKeySize) return nullptr;
    return t->find(text);
}

// Only Chinese words carry a category code usable in rules. For symbols m_cGCat holds a letter
// such as 'I' or 'D', so they give 0 here unless they count as numbers.
uint8_t CHSpecDict::ruleGCat(const WordProperty *w) {
    if (!w) return 0;
    if (isNumber(w)) return 22;  // a number is a numeral string (Mm)
    return w->m_eType == CT_CHICHAR ? w->m_cGCat : 0;
}

char CHSpecDict::majorClass(uint8_t code) {
    char name[4] = {0};
    CHDict::recoverGCat(name, code);
    return name[0];
}

// Dereferences w without a null test, so callers check first, as isChineseOrNumber does.
bool CHSpecDict::isNumber(const WordProperty *w) {
    return w->m_eType == CT_DIGIT || (w->m_eType == CT_CHISYMB && w->m_cGCat == 'D');
}

bool CHSpecDict::isChineseOrNumber(const WordProperty *w) {
    return w && (w->m_eType == CT_CHICHAR || isNumber(w));
}

// Spaces and ordinary punctuation after the word do not matter; a letter word, Chinese word,
// number or symbol marked 'I' does.
bool CHSpecDict::endsSentence(WordProperty *word) {
    for (WordProperty *w = m_words->getNext(word); w; w = m_words->getNext(w))
        if (w->m_eType == CT_LETTER || w->m_eType == CT_CHICHAR || isNumber(w) ||
            (isSymbol(w) && w->m_cGCat == 'I'))
            return false;
    return true;
}

// Looks only at the nearest word that is not a space. A Chinese word standing after a digit or a
// letter word therefore counts as first, even with Chinese text further back.
bool CHSpecDict::isFirstChinese(WordProperty *word) {
    WordProperty *p = m_words->getPrevNoSpace(word);
    return !p || !(p->m_eType == CT_CHICHAR || (isSymbol(p) && p->m_cGCat == 'I'));
}

namespace {
bool ofType(const WordProperty *w, char type) {
    switch (type) {
    case 'D':
        return CHSpecDict::isNumber(w);
    case 'C':
        return w->m_eType == CT_LETTER;
    case 'M':
        return isSymbol(w);
    // The type "]" matches nothing, so "[+]]" makes typedPrev skip only spaces and return the
    // nearest word before.
    case ']':
        return false;
    default:
        return w->m_eType == CT_CHICHAR;
    }
}
}  // namespace

WordProperty *CHSpecDict::typedPrev(WordProperty *word, char type) {
    for (WordProperty *p = m_words->getPrev(word); p; p = m_words->getPrev(p))
        if (p->m_eType != CT_SPACE && !ofType(p, type)) return p;
    return nullptr;
}

// Walks back from the word itself over an unbroken run of the given type, where a space word ends
// the run, then asks whether the run's first word is first Chinese. If a Chinese word is not of
// the type, the word tested is the one after it, whose neighbour is this Chinese word, so the
// answer is false.
bool CHSpecDict::caretTest(WordProperty *word, char type) {
    WordProperty *q = word;
    while (q && ofType(q, type)) q = m_words->getPrev(q);
    if (!q) return true;
    WordProperty *after = m_words->getNext(q);
    return after && isFirstChinese(after);
}

// The byte count is read through its pointer on each call, so a changed length takes effect at
// once. Without a count the end equals the start and the sentence is empty.
const char *CHSpecDict::sentenceEnd() const {
    return m_sentence && m_sentenceBytes ? m_sentence + *m_sentenceBytes : m_sentence;
}

// Compares addresses, so m_pSrc has to point into the same buffer as m_sentence.
bool CHSpecDict::inSentence(const WordProperty *w) const {
    return w && w->m_eType == CT_CHICHAR && m_sentence && w->m_pSrc >= m_sentence &&
           w->m_pSrc + w->m_nChiBytes <= sentenceEnd();
}

// The position digit selects where the literal must stand: 0 anywhere in the sentence, 1 directly
// before the word, 2 directly after it, 3 anywhere before it, 4 anywhere after its first
// character. Only 0 works for a word outside the sentence.
bool CHSpecDict::literal(WordProperty *word, const char *lit, int n, char where) {
    const char *s = m_sentence, *e = sentenceEnd();
    if (!s || n <= 0) return false;
    const char *from = s, *to = e;
    if (where != '0') {
        if (!inSentence(word)) return false;
        const char *w = word->m_pSrc, *we = w + word->m_nChiBytes;
        switch (where) {
        case '1':
            return w - s >= n && !memcmp(w - n, lit, static_cast<size_t>(n));
        case '2':
            return e - we >= n && !memcmp(we, lit, static_cast<size_t>(n));
        case '3':
            to = w;
            break;
        default:  // '4'
            // The search starts after the first character, not after the word, so the literal may
            // match within the rest of a longer word.
            from = w + (word->m_nChiBytes ? CHDict::charBytes(w) : 0);
            break;
        }
    }
    for (const char *p = from; p + n <= to;) {
        if (!memcmp(p, lit, static_cast<size_t>(n))) return true;
        // Stepping by whole characters keeps the trail byte of one and the lead byte of the next
        // from passing as a match. The fallback of 1 keeps the loop moving when no length is
        // given.
        int len = CHDict::charBytes(p);
        p += len > 0 ? len : 1;
    }
    return false;
}

// Elements are alternatives read from left to right, and the first that holds ends the test with
// true. "[~]" and "[+X]" are different: they select the word that later category codes are
// compared with, and fail the whole test if it is neither Chinese nor a number. Without them the
// reference is the previous word.
bool CHSpecDict::processBaseCond(WordProperty *word, const char *t, int n) {
    WordProperty *ref = nullptr;
    bool refSet = false;
    for (int i = 0; i < n;) {
        unsigned char b = static_cast<unsigned char>(t[i]);
        if (b == ' ' || b == '(' || b == ')') {
            ++i;
            continue;
        }
        if (b == '[') {
            int e = unitEnd(t, i, n);
            if (e < 0) {
                fault();
                return false;
            }
            const char *el = t + i + 1;
            // For "[@]c" the unit is four bytes, so len is 2, el begins with "@]" and the letter
            // to compare is el[2].
            int len = e - i - 2;  // between the brackets
            i = e;
            if (len == 1 && el[0] == '~') {
                ref = m_words->getNextNoSpace(word);
                refSet = true;
                if (!isChineseOrNumber(ref)) return false;
            } else if (len == 2 && el[0] == '+') {
                ref = typedPrev(word, el[1]);
                refSet = true;
                if (!isChineseOrNumber(ref)) return false;
            } else if (len == 1 && el[0] == '.') {
                if (endsSentence(word)) return true;
            } else if (len == 1 && el[0] == '^') {
                if (isFirstChinese(word)) return true;
            } else if (len == 2 && el[0] == '^') {
                if (caretTest(word, el[1])) return true;
            } else if (len == 2 && el[0] == '#' && (el[1] == '0' || el[1] == '1')) {
                WordProperty *w =
                    el[1] == '0' ? m_words->getNextNoSpace(word) : m_words->getPrevNoSpace(word);
                if (w && w->m_nBytes > 0 && w->m_pSrc[0] >= '0' && w->m_pSrc[0] <= '9') return true;
            } else if (len == 1 && el[0] == '1') {
                return true;
            } else if (len == 2 && el[0] == '@' && el[1] == ']') {
                // "[@]c": the byte after the bracket.
                WordProperty *w = m_words->getNextNoSpace(word);
                if (w && (w->m_eType == CT_CHICHAR || isSymbol(w))) {
                    const char *r = m_words->pinyin(w);
                    // The attached reading's first letter is compared if there is one, otherwise
                    // the word's first source byte.
                    char first = r ? r[0] : (w->m_nBytes > 0 ? w->m_pSrc[0] : 0);
                    if (first && first == el[2]) return true;
                }
            } else if (len == 3 && el[0] == '`') {
                uint8_t code = static_cast<uint8_t>(el[1]);
                int at = m_words->indexOf(word);
                for (int k = 0; k < m_words->count(); ++k) {
                    // '1' limits the scan to words before this one; '2' starts at the word itself,
                    // so its own category can satisfy the test. Any other byte scans the whole
                    // list.
                    if ((el[2] == '1' && k >= at) || (el[2] == '2' && k < at)) continue;
                    const WordProperty *w = m_words->at(k);
                    if (isChineseOrNumber(w) && ruleGCat(w) == code) return true;
                }
            } else {
                fault();
                return false;
            }
            continue;
        }
        if (b >= 0x80) {
            // A literal: two-byte characters, then its position digit.
            int k = 0;
            while (i + 1 < n && static_cast<unsigned char>(t[i]) >= 0x80) {
                // Keeps one byte of the work buffer free for the terminator written after the
                // loop.
                if (k + 2 >= WorkBytes) {
                    fault();
                    return false;
                }
                m_work[k++] = t[i++];
                m_work[k++] = t[i++];
            }
            m_work[k] = 0;
            char d = i < n ? t[i] : 0;
            if (d < '0' || d > '4') {
                fault();
                return false;
            }
            // A literal decides the result by itself; whatever follows it in this part is not
            // read.
            return literal(word, m_work, k, d);
        }
        // A category code of the reference word.
        ++i;
        if (!refSet) {
            ref = m_words->getPrevNoSpace(word);
            refSet = true;
        }
        if (!isChineseOrNumber(ref)) return false;
        uint8_t g = ruleGCat(ref);
        if (g == b) return true;
        char name[4] = {0};
        CHDict::recoverGCat(name, b);
        // A code whose name has 'u' as second letter stands for its whole major class: one named
        // "Vu" would match any category whose name begins with V.
        if (name[1] == 'u' && name[0] == majorClass(g)) return true;
    }
    return false;
}

bool CHSpecDict::processCondition(WordProperty *word, const char *text, int length) {
    m_fault = false;
    bool holds = text && condition(word, text, length, 0);
    // The flag has to be tested as well as the result, because a negation turns a fault's false
    // into true: "![?]" evaluates to true although "[?]" is no known element.
    return holds && !m_fault;
}

bool CHSpecDict::condition(WordProperty *word, const char *t, int n, int depth) {
    // balanced() walks the same units as the loop below, so unitEnd cannot return -1 there. The
    // depth also grows by one for each operator in a flat chain, because the right side is
    // evaluated by recursion.
    if (depth > kMaxDepth || !unwrap(t, n) || !balanced(t, n)) {
        fault();
        return false;
    }
    if (n <= 0) return false;
    // A leading negation covers everything up to the end of the text: "!a&b" means !(a&b), which
    // holds when a is true and b is false. To negate a alone, a rule writes "(!a)&b".
    if (t[0] == '!') return !condition(word, t + 1, n - 1, depth + 1);
    if (n >= 3 && !memcmp(t, "[!]", 3)) return !condition(word, t + 3, n - 3, depth + 1);
    int level = 0;
    for (int i = 0; i < n;) {
        int e = unitEnd(t, i, n);
        char c = t[i];
        if (c == '(') ++level;
        if (c == ')') --level;
        if (level == 0 &&
            (c == '&' || c == '|' || c == '!' || (e - i == 3 && !memcmp(t + i, "[!]", 3)))) {
            if (c != '&' && c != '|') {
                // A negation after an element: no rule means that.
                fault();
                return false;
            }
            // The text is split at its first operator outside parentheses, so "&" and "|" have
            // equal rank and group to the right. "a&b|c" is a&(b|c), false whenever a is false,
            // even if c holds. The right side is evaluated only when the left has not settled the
            // result, so a malformed right side may go unnoticed.
            bool left = condition(word, t, i, depth + 1);
            if (c == '&') return left && condition(word, t + e, n - e, depth + 1);
            return left || condition(word, t + e, n - e, depth + 1);
        }
        i = e;
    }
    return processBaseCond(word, t, n);
}

// On success the outcome points into the rule text without a copy, so it is valid only as long as
// that text. On failure it is emptied, and callers never see a partial outcome.
bool CHSpecDict::processRule(WordProperty *word, const char *text, int length, Outcome *out) {
    out->text = nullptr;
    out->length = 0;
    if (!text || length <= 0) {
        m_param->setError(RomErrRule);
        return false;
    }
    m_fault = false;
    bool ok = rule(word, text, length, out, 0) && !m_fault;
    if (!ok) {
        m_param->setError(RomErrRule);
        out->text = nullptr;
        out->length = 0;
    }
    return ok;
}

bool CHSpecDict::rule(WordProperty *word, const char *t, int n, Outcome *out, int depth) {
    if (depth > kMaxDepth || !unwrap(t, n) || !balanced(t, n)) return false;
    int q = -1, level = 0;
    for (int i = 0; i < n;) {
        int e = unitEnd(t, i, n);
        if (t[i] == '(') ++level;
        if (t[i] == ')') --level;
        if (t[i] == '?' && level == 0) {
            q = i;
            break;
        }
        i = e;
    }
    const char *part = t;
    int partLen = n;
    if (q >= 0) {
        bool holds = condition(word, t, q, depth + 1);
        // Each further "?" outside parentheses claims one ":" before the outer branch can end. In
        // "A?B?x1:y2:z3" the first colon belongs to B and the second separates "B?x1:y2" from
        // "z3".
        int colon = -1, nested = 0;
        level = 0;
        for (int i = q + 1; i < n;) {
            int e = unitEnd(t, i, n);
            char c = t[i];
            if (c == '(') ++level;
            if (c == ')') --level;
            if (level == 0 && c == '?') ++nested;
            if (level == 0 && c == ':') {
                if (nested == 0) {
                    colon = i;
                    break;
                }
                --nested;
            }
            i = e;
        }
        // Both branches are required, even when the condition holds and the second would not be
        // used.
        if (colon < 0) return false;
        part = holds ? t + q + 1 : t + colon + 1;
        // In "A?x1:y2" q is 1 and colon is 4, so the true branch is 2 bytes from offset 2 and the
        // false branch 7 - 4 - 1 = 2 bytes from offset 5.
        partLen = holds ? colon - q - 1 : n - colon - 1;
        for (int i = 0; i < partLen;) {
            // The "?" is also found inside parentheses, since the recursive call strips an
            // enclosing pair itself.
            if (part[i] == '?') return rule(word, part, partLen, out, depth + 1);
            i = unitEnd(part, i, partLen);
            if (i < 0) return false;
        }
    }
    for (int i = 0; i < partLen; ++i) {
        unsigned char c = static_cast<unsigned char>(part[i]);
        if (c < 0x80 && isalnum(c)) {
            // Leading spaces and parentheses are dropped, but the length runs to the end of the
            // branch. A closing parenthesis may remain, and outputPinyin stops at it.
            out->text = part + i;
            out->length = partLen - i;
            return true;
        }
    }
    return false;
}

void CHSpecDict::fault() {
    m_fault = true;
    m_param->setError(RomErrRule);
}

// The buffer size is not passed, so the caller must provide enough room; the callers here use 16
// bytes. Callers that change the last character first check for a result above 0, because an empty
// buffer has none.
int CHSpecDict::defaultReading(const char *c, char *buf) const {
    buf[0] = 0;
    return m_dict ? m_dict->getPinyinFromKey(c, buf) : 0;
}

// Searches backwards for the latest "`g" at or after m_annotationFrom and replaces the single byte
// behind it, so the text keeps its length. An annotation without a code, where "." follows
// directly, is left alone but still counts as found.
bool CHSpecDict::rewriteAnnotationCode(OutputBuffer &out, uint8_t code) {
    char *s = out.text();
    for (size_t i = out.length(); i-- > m_annotationFrom + 1;) {
        if (s[i - 1] == '`' && s[i] == 'g') {
            if (i + 1 < out.length() && s[i + 1] != '.') s[i + 1] = static_cast<char>(code);
            return true;
        }
    }
    return false;
}

// An outcome is a series of words, each made of syllables with tone digits, an optional category
// byte and an optional note beginning with a backquote. A ":" or ")" ends it. The result tells
// whether any syllable was written.
bool CHSpecDict::outputPinyin(WordProperty *word, const Outcome &outcome, OutputBuffer &out) {
    const char *p = outcome.text, *e = outcome.text + outcome.length;
    if (!p) return false;
    if (word->m_nChars == 1 && word->m_nChiBytes == 2 && isChar(word->m_pSrc, kEr) && e - p >= 3 &&
        !memcmp(p, "er0", 3)) {
        // The erhua syllable joins the syllable before it.
        size_t len = out.length();
        while (len > 0 && out.text()[len - 1] == ' ') --len;
        out.truncate(len);
        return out.append("er0");
    }
    size_t start = out.length();
    bool wrote = false;
    int used = 0;   // characters of the word that earlier outcome words covered
    int later = 0;  // characters the annotations of the further words count
    for (int k = 0; p < e; ++k) {
        while (p < e && (*p == ' ' || *p == '(')) ++p;
        if (p >= e || *p == ':' || *p == ')') break;
        const char *syl = p;
        int syllables = 0;
        while (p < e && *p >= 'a' && *p <= 'z') {
            const char *q = p;
            while (q < e && *q >= 'a' && *q <= 'z') ++q;
            // Only letters closed by a tone digit form a syllable. In "shang4k" the "k" has no
            // digit, so p stays on it and it is taken as the category code below.
            if (q < e && *q >= '0' && *q <= '4') {
                p = q + 1;
                ++syllables;
            } else {
                break;
            }
        }
        const char *sylEnd = p;
        uint8_t code = 0;
        if (p < e && *p != ' ' && *p != ':' && *p != ')') code = static_cast<uint8_t>(*p++);
        const char *note = nullptr;
        int noteLen = 0;
        if (e - p >= 2 && p[0] == ' ' && p[1] == '`') {
            note = p + 1;
            const char *q = note;
            while (q < e && *q != ' ' && *q != ')' && *q != ':') ++q;
            noteLen = static_cast<int>(q - note);
            p = q;
        }
        if (syllables == 0 && !code) {
            if (p == syl) ++p;  // a byte no outcome holds
            continue;
        }
        // The first outcome word uses the annotation already in the buffer; each further one gets
        // its own. For a word of four characters read as two plus two syllables, the second
        // annotation counts min(4 - 2, 2) = 2, and lowerAnnotationCount then reduces the first
        // from 4 to 2.
        if (k > 0 && word->m_nLink == 0) {
            int count = word->m_nChars - used;
            if (count > syllables) count = syllables;
            if (count < 0) count = 0;
            char buf[32];
            snprintf(buf, sizeof buf, " `g%c.%d_", code ? code : 120, count);
            if (!out.append(buf)) return wrote;
            later += count;
        }
        used += syllables;
        if (!out.append(syl, static_cast<size_t>(sylEnd - syl))) return wrote;
        wrote = wrote || sylEnd > syl;
        if (note && (!out.append(" ", 1) || !out.append(note, static_cast<size_t>(noteLen)) ||
                     !out.append(" ", 1)))
            return wrote;
        if (code) {
            // With several coded outcome words the last code stays on the word, while only the
            // first is written back into the existing annotation.
            word->m_cGCat = code;
            if (k == 0 && word->m_nLink == 0) rewriteAnnotationCode(out, code);
        }
    }
    // The group's annotation counted the whole word; the further words'
    // annotations now count their share of it.
    if (later > 0) lowerAnnotationCount(out, start, later);
    return wrote;
}

bool CHSpecDict::lowerAnnotationCount(OutputBuffer &out, size_t before, int by) {
    const char *s = out.text();
    size_t n = out.length();
    for (size_t i = m_annotationFrom + 1; i + 1 < before; ++i) {
        if (s[i - 1] != '`' || s[i] != 'g') continue;
        size_t dot = i + 1;
        while (dot < n && s[dot] != '.' && s[dot] != ' ') ++dot;
        if (dot >= n || s[dot] != '.') return false;
        size_t end = dot + 1;
        int count = 0;
        // The limit on count keeps a long run of digits from overflowing the int.
        while (end < n && s[end] >= '0' && s[end] <= '9' && count < 100000)
            count = count * 10 + (s[end++] - '0');
        if (end == dot + 1) return false;
        count = count > by ? count - by : 0;
        // The new number may have fewer digits, as when 10 less 3 becomes 7, so the tail has to
        // move. It is copied first because the append after truncation overwrites its bytes.
        std::string rest(s + end, n - end);
        out.truncate(dot + 1);
        return out.append(std::to_string(count).c_str()) && out.append(rest.c_str(), rest.size());
    }
    return false;
}

const char *CHSpecDict::polyphoneRule(const WordProperty *word, bool *listed, int *length) const {
    static const ChiSpecTable kByChars[] = {ChiSpec61, ChiSpec62, ChiSpec63};
    *listed = false;
    *length = 0;
    // Also protects the index into kByChars, which has entries for one to three characters only.
    if (word->m_nChars < 1 || word->m_nChars > 3) return nullptr;
    ChiSpecTable which = kByChars[word->m_nChars - 1];
    const uint8_t *entry = findWord(which, word->m_pSrc, word->m_nChiBytes);
    if (!entry) return nullptr;
    *listed = true;
    return ruleOf(table(which), entry, length);
}

bool CHSpecDict::processChiSpec6(WordProperty *word, OutputBuffer &out) {
    bool listed = false;
    int len = 0;
    const char *r = polyphoneRule(word, &listed, &len);
    // An unlisted word is an ordinary miss and leaves the error state alone; a listed word whose
    // rule is absent or fails is an error.
    if (!listed) return false;
    Outcome o;
    if (!r || !processRule(word, r, len, &o)) {
        m_param->setError(RomErrRule);
        return false;
    }
    bool wrote = outputPinyin(word, o, out);
    m_param->setError(wrote ? RomNoError : RomErrRule);
    return wrote;
}

bool CHSpecDict::processChiSpec5(OutputBuffer &out, WordProperty *word) {
    if (word->m_nChars < 1 || word->m_nChars > 2 || !inSentence(word)) return false;
    const char *after = word->m_pSrc + word->m_nChiBytes;
    // The word must have text after it, and the end is tested before the following bytes are read.
    if (after >= sentenceEnd() || isChar(after, kDe) || endsSentence(word)) return false;
    ChiSpecTable which = word->m_nChars == 1 ? ChiSpec51 : ChiSpec52;
    const uint8_t *entry = findWord(which, word->m_pSrc, word->m_nChiBytes);
    if (!entry) return false;
    int len = 0;
    const char *r = ruleOf(table(which), entry, &len);
    // An entry with an empty rule gives the pause unconditionally; otherwise its condition has to
    // hold.
    if (r && len > 0 && !processCondition(word, r, len)) return false;
    return out.append(kPause40);
}

bool CHSpecDict::processChiSpecA(WordProperty *word, OutputBuffer &out) {
    if (word->m_nChiBytes != 2 || !isChar(word->m_pSrc, kA)) return false;
    // After Chinese text the reading depends on the last syllable already written, so the
    // preceding word must be in the output by now. As first word it becomes "a3" only if a
    // question mark follows in the sentence.
    if (!isFirstChinese(word)) {
        const char *s = out.text();
        size_t i = out.length();
        // A tone digit counts only directly after a letter, so the count in "`gX.2_" is passed
        // over.
        while (i > 1 && !(s[i - 1] >= '0' && s[i - 1] <= '4' &&
                          isalpha(static_cast<unsigned char>(s[i - 2]))))
            --i;
        if (i <= 1) return false;
        size_t end = i - 1;  // the tone digit
        size_t start = end;
        while (start > 0 && isalpha(static_cast<unsigned char>(s[start - 1]))) --start;
        char last1[2] = {static_cast<char>(tolower(static_cast<unsigned char>(s[end - 1]))), 0};
        char last2[3] = {0};
        // A one-letter syllable leaves last2 empty, which equals no final in the table. "tian1"
        // gives "n" and "an" and so "na0"; "ming2" gives "g" and "ng", fits no row and returns
        // false.
        if (end - start >= 2) {
            last2[0] = static_cast<char>(tolower(static_cast<unsigned char>(s[end - 2])));
            last2[1] = last1[0];
        }
        for (const ATone &t : kChiSpecATone)
            for (const char *f : t.finals)
                if (f && (!strcmp(f, last1) || !strcmp(f, last2))) return out.append(t.reading);
        return false;
    }
    if (!inSentence(word)) return false;
    for (const char *p = word->m_pSrc; p + 2 <= sentenceEnd();) {
        if (isChar(p, kQuestion)) return out.append("a3");
        int len = CHDict::charBytes(p);
        p += len > 0 ? len : 1;
    }
    return false;
}

bool CHSpecDict::processChiSpec9(WordProperty *word, OutputBuffer &out) {
    if (word->m_nChars != 1 || word->m_nLink != 0) return false;
    WordProperty *prev = m_words->getPrevNoSpace(word);
    if (!prev) return false;
    char major = majorClass(word->m_cGCat);
    char prevMajor = majorClass(ruleGCat(prev));
    char buf[16];
    if (major == 'M' && isChar(word->m_pSrc, kShi) && prevMajor == 'M') return out.append("shi0");
    if (major == 'Y') {
        const char *r = m_words->pinyin(prev);
        if ((prev->m_nBytes >= 2 && isChar(prev->m_pSrc, kOpenQuote)) ||
            (r && *r && r[strlen(r) - 1] == '-'))
            return false;
        if (defaultReading(word->m_pSrc, buf) <= 0) return false;
        // The last byte is the tone digit, so "ma1" becomes "ma0".
        buf[strlen(buf) - 1] = '0';
        return out.append(buf);
    }
    if (word->m_cGCat == 72 || (major == 'Q' && prevMajor == 'M')) {
        // The reading is fetched before the word is changed, so a failure leaves category, link
        // and annotation as they were.
        if (defaultReading(word->m_pSrc, buf) <= 0) return false;
        word->m_cGCat = 68;
        word->m_nLink = 2;
        rewriteAnnotationCode(out, 68);
        return out.append(buf);
    }
    return false;
}

const char *CHSpecDict::fixedReading(const WordProperty *word, int *length) const {
    *length = 0;
    const CHSpecDictStruct *t = table(ChiSpec81);
    if (!t || word->m_nChiBytes <= 0 || word->m_nChiBytes > 12 || t->m_nKeySize > 16)
        return nullptr;
    // Shorter words are padded with zero bytes to the table's key width, unlike findWord, which
    // wants an exact length. The limits above keep both the copy and the key within 16 bytes.
    char key[16] = {0};
    memcpy(key, word->m_pSrc, static_cast<size_t>(word->m_nChiBytes));
    const char *r = ruleOf(t, t->find(key), length);
    return r && *length > 0 ? r : nullptr;
}

bool CHSpecDict::processChiSpec81(WordProperty *word, OutputBuffer &out) {
    int len = 0;
    const char *r = fixedReading(word, &len);
    return r && out.append(r, static_cast<size_t>(len));
}

// Works out how a word will begin without writing to the output, so that the tone of the word
// before can be adjusted. The code starts as the word's own category and is replaced if the rule's
// outcome names another.
bool CHSpecDict::firstSpokenSyllable(WordProperty *w, char *buf, size_t size, uint8_t *code) {
    buf[0] = 0;
    *code = w ? w->m_cGCat : 0;
    if (!w || w->m_eType != CT_CHICHAR || w->m_nChars < 1 || size < 2) return false;
    // The reading steps in their order: homograph, attached reading, fixed
    // reading, polyphone rule; the default reading of the first character
    // otherwise. Only the first syllable is wanted.
    char whole[80] = {0};
    const char *r = nullptr;
    int len = 0;
    if (m_dict && w->m_nChars >= 2 && w->m_nChars <= 8) {
        const uint8_t *e = m_dict->wordLookup(CHIDICT_HOMOGRAPH, w->m_pSrc, w->m_nChars);
        if (e && PinYin::Code2Pinyin(e + 2 * w->m_nChars, whole, 1) > 0) r = whole;
    }
    if (!r) r = m_words->pinyin(w);
    if (!r && w->m_nChars >= 2) r = fixedReading(w, &len);
    if (!r && w->m_nChars <= 3) {
        bool listed = false;
        int ruleLen = 0;
        const char *rl = polyphoneRule(w, &listed, &ruleLen);
        Outcome o;
        // Conditions are evaluated with w as the current word, so they look at its neighbours and
        // not at those of the word being read.
        if (rl && rule(w, rl, ruleLen, &o, 0) && !m_fault) {
            const char *p = o.text, *e = o.text + o.length;
            while (p < e && *p >= 'a' && *p <= 'z') ++p;
            if (p < e && *p >= '0' && *p <= '4' && p > o.text) {
                ++p;
                // The outcome word's category follows its syllables.
                const char *q = p;
                // Only the first syllable is copied, but the category stands after the last one:
                // for "yi1dian3X" the buffer gets "yi1" and the code becomes X.
                while (q < e && *q >= 'a' && *q <= 'z') {
                    const char *r2 = q;
                    while (r2 < e && *r2 >= 'a' && *r2 <= 'z') ++r2;
                    if (r2 >= e || *r2 < '0' || *r2 > '4') break;
                    q = r2 + 1;
                }
                if (q < e && *q != ' ' && *q != ':' && *q != ')') *code = static_cast<uint8_t>(*q);
                size_t n = static_cast<size_t>(p - o.text);
                if (n >= size) return false;
                memcpy(buf, o.text, n);
                buf[n] = 0;
                return true;
            }
        }
        // This method tests the flag without clearing it first, so one left set here would make it
        // reject the next word's rule too. The word falls back to its default reading.
        m_fault = false;
    }
    if (!r) return defaultReading(w->m_pSrc, buf) > 0;
    // A fixed reading ends at its rule's length, the others at their NUL.
    size_t limit = len > 0 ? static_cast<size_t>(len) : strlen(r), n = 0;
    while (n < limit && r[n] != ' ' && !(r[n] >= '0' && r[n] <= '4')) ++n;
    // A reading whose first syllable has no tone digit is refused, as callers go by that last
    // byte. For "hao3" n is 3, and four bytes plus the terminator are stored.
    if (n >= limit || r[n] < '0' || r[n] > '4' || n + 1 >= size) return false;
    memcpy(buf, r, n + 1);
    buf[n + 1] = 0;
    return true;
}

bool CHSpecDict::processToneSandhi(WordProperty *word, int i, const char *c, OutputBuffer &out) {
    bool yi = isChar(c, kYi), bu = isChar(c, kBu);
    WordProperty *next = m_words->getNextNoSpace(word);
    WordProperty *prev = m_words->getPrevNoSpace(word);
    char own[16], other[16];
    if (!yi && !bu) {
        // A third tone becomes second only between two one-character words, as "ni3" before "hao3"
        // gives "ni2"; two verbs in a row are excepted below.
        if (word->m_nChars != 1 || !next || next->m_eType != CT_CHICHAR || next->m_nChars != 1)
            return false;
        if (defaultReading(c, own) <= 0 || toneOf(own) != '3') return false;
        uint8_t nextCode = 0;
        if (!firstSpokenSyllable(next, other, sizeof other, &nextCode) || toneOf(other) != '3')
            return false;
        if (majorClass(word->m_cGCat) == 'V' && majorClass(nextCode) == 'V') return false;
        own[strlen(own) - 1] = '2';
        return out.append(own);
    }
    if (yi) {
        char pm = majorClass(ruleGCat(prev)), nm = majorClass(ruleGCat(next));
        // 一 keeps its usual reading inside a longer word or next to a numeral, so only 不 gets as
        // far as the lookup within a word further down.
        if (m_groupGCat == 69 || word->m_nChars > 1 || pm == 'M' || nm == 'M') return false;
        if (nm == 'Q' && next->m_eType == CT_CHICHAR &&
            (isChar(next->m_pSrc, kHao) || isChar(next->m_pSrc, kRi) ||
             (isChar(next->m_pSrc, kYue) && prev && prev->m_eType == CT_CHICHAR &&
              isChar(prev->m_pSrc, kYue))))
            return false;
    }
    if (defaultReading(c, own) <= 0) return false;
    bool known = false;
    if (i < word->m_nChars - 1) {
        known = defaultReading(c + CHDict::charBytes(c), other) > 0;
    } else if (next && next->m_eType == CT_CHICHAR) {
        // The next word as it will be read, its rule reading included.
        uint8_t nextCode = 0;
        known = firstSpokenSyllable(next, other, sizeof other, &nextCode);
    }
    if (known) {
        char t = toneOf(other);
        // The string is read in pairs: before tone 4 the syllable takes tone 2, before tones 1, 2
        // and 3 it takes tone 4. So "bu4" before "shi4" becomes "bu2", and "yi1" before "tian1"
        // becomes "yi4". A following tone 0 matches no pair and changes nothing.
        for (int k = 0; kToneSandhi[k]; k += 2)
            if (kToneSandhi[k] == t) {
                own[strlen(own) - 1] = kToneSandhi[k + 1];
                break;
            }
    }
    // Reached also when the following syllable is unknown; the default reading is then written
    // unchanged.
    return out.append(own);
}
