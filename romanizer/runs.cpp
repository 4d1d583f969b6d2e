// Character classes, sentence ends and the input runs that turn text into
// word nodes; number nodes; the post-segmentation pass over non-Chinese
// nodes.
#include <string.h>

#include <string>

#include <romcore/codepage.h>
#include "latinforms.h"
#include "romanizer.h"

namespace {

const char kNumberChars[] = ",.+-*/:=Xx";
const char *const kChiSeparators[] = {"\xA1\xA3",
                                      "\xA3\xBF",
                                      "\xA6\xF7",
                                      "\xA3\xA1",
                                      "\xA3\xBB",
                                      "\xA1\xB0",
                                      "\xA1\xB1",
                                      "\xA1\xA2",
                                      "\xA1\xAD",
                                      "\xA3\xBA",
                                      "\xA3\xAC",
                                      "\xA3\xAE"};

// POSIX-locale classes, whatever locale the application set.
bool isAlpha(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool isAlnum(unsigned char c) {
    return isAlpha(c) || isDigit(c);
}
bool isSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isPunct(unsigned char c) {
    return c > ' ' && c < 0x7F && !isAlnum(c);
}
bool isNumberChar(unsigned char c) {
    return c && strchr(kNumberChars, c) != nullptr;
}
bool isClosingAscii(unsigned char c) {
    return c && strchr(")\"]}>.,", c) != nullptr;
}
// The closing marks and repeated separators that may follow a sentence's
// separator and belong to it: "well." and "done.)" end with their quote or
// bracket, "me!!" and "really???" with all their marks.
bool isTrailingMark(unsigned char c) {
    return c && strchr(")\"]}>'.,!?;", c) != nullptr;
}
int trailingMarks(const char *p, int n) {
    int i = 0;
    while (i < n && isTrailingMark(static_cast<unsigned char>(p[i]))) ++i;
    return i;
}
unsigned char u8(const char *p) {
    return static_cast<unsigned char>(*p);
}

}  // namespace

// Classes need the byte count left: a character cut by the end of the text
// is incomplete.
int Romanizer::getCharType(const char *p, int n) {
    if (n <= 0 || !*p) return CT_NUL;
    if (u8(p) < 0x80) return getAnsiCharType(p);
    int len = mclen(p);
    if (len < 2 || len > n) return CT_INCOMPLETE;
    return isChiSymb(p) ? CT_CHISYMB : CT_CHICHAR;
}

int Romanizer::getAnsiCharType(const char *p) {
    unsigned char c = u8(p);
    if (c >= 0x80) return CT_HIGH;
    if (c == '`' || c == '\\') return CT_ANNOTATION;
    if (isAlpha(c)) return CT_LETTER;
    if (isDigit(c)) return CT_DIGIT;
    if (isSpace(c)) return CT_SPACE;
    if (isPunct(c)) return CT_PUNCT;
    return CT_NUL;
}

bool Romanizer::isChiSymb(const char *p) {
    return p[0] && p[1] && u8(p) >= 0xA1 && u8(p) <= 0xA9 && mclen(p) == 2;
}

bool Romanizer::isChiDigit(const char *p, int n) {
    return n >= 2 && u8(p) == 0xA3 && u8(p + 1) >= 0xB0 && u8(p + 1) <= 0xB9;
}

int Romanizer::isReturn(const char *p, int n) {
    if (n >= 2 && p[0] == '\r' && p[1] == '\n') return 2;
    return n >= 1 && (p[0] == '\r' || p[0] == '\n') ? 1 : 0;
}

int Romanizer::isSentSeptor(const char *p, int n) {
    if (n <= 0) return 0;
    if (u8(p) < 0x80) return *p && strchr(";!?,.", *p) ? 1 : 0;
    if (n < 2 || mclen(p) != 2) return 0;
    for (const char *s : kChiSeparators)
        if (p[0] == s[0] && p[1] == s[1]) return 2;
    return 0;
}

bool Romanizer::listFull() {
    return m_listFull != 0;
}

WordProperty *Romanizer::getNewProp(const char *p, int n) {
    WordProperty *node = m_words.newNode();
    if (!node) {
        m_listFull = 1;
        return nullptr;
    }
    int type = getCharType(p, n);
    node->m_eType = type == CT_NUL ? CT_SPACE : type;
    bool multi = u8(p) >= 0x80 && type != CT_INCOMPLETE;
    node->m_nBytes = multi ? mclen(p) : 1;
    node->m_nUnits = 1;
    node->m_nChars = 1;
    node->m_pSrc = p;
    if (node->m_eType == CT_PUNCT) {
        char c = *p;
        if (strchr("([{,.+-*/=", c))
            node->m_cGCat = 'A';
        else if (c == '$')
            node->m_cGCat = 'M';
        else if (c == '\'' || c == '%')
            node->m_cGCat = 'B';
        else
            node->m_cGCat = 'I';
    }
    return node;
}

WordProperty *Romanizer::getNewSymbProp(const char *p, char cls, const char *replacement) {
    WordProperty *node = m_words.newNode();
    if (!node) {
        m_listFull = 1;
        return nullptr;
    }
    node->m_eType = cls == 'S' ? CT_SPACE : CT_CHISYMB;
    node->m_cGCat = static_cast<uint8_t>(cls == 'S' ? 0 : cls);
    node->m_nBytes = mclen(p);
    node->m_nUnits = 1;
    node->m_nChars = 1;
    node->m_pSrc = p;
    if (cls != 'S' && replacement && !m_words.setPinyin(node, replacement))
        m_param->setError(RomErrMemory);
    return node;
}

void Romanizer::addAnsiCharToProp(WordProperty *node, int type) {
    node->m_nBytes += 1;
    node->m_nUnits += 1;
    // setType: annotations, letters, digits and characters keep their type;
    // a punctuation or symbol node changes only to a letter, digit or
    // character; any other node takes the new type.
    if (type == 0) return;
    int t = node->m_eType;
    if (t == CT_ANNOTATION || t == CT_LETTER || t == CT_DIGIT || t == CT_CHICHAR) return;
    if (t == CT_PUNCT || t == CT_CHISYMB) {
        if (type == CT_LETTER || type == CT_DIGIT || type == CT_CHICHAR) node->m_eType = type;
        return;
    }
    node->m_eType = type;
}

bool Romanizer::isCaption(const char *p, int n) {
    int br = isReturn(p, n);
    if (!br) return false;
    // getLineInfo: the line after this break; a caption ends here when it
    // holds nothing but white space up to its own break.
    const char *q = p + br;
    int left = n - br;
    while (left > 0 && (*q == ' ' || *q == '\t')) {
        ++q;
        --left;
    }
    if (left <= 0 || !isReturn(q, left)) return false;
    m_caption = 1;
    m_sentenceEnd = 1;
    return true;
}

bool Romanizer::isChiSentence(const char *p, int remaining) {
    int sep = isSentSeptor(p, remaining);
    if (!sep) return false;
    bool ends = false;
    if (sep >= remaining) {
        ends = true;
    } else if (*p == '.' && isAlpha(u8(p + 1))) {
        return false;
    } else if (*p == '.' && isTitleBefore(p) && remaining >= 3 && u8(p + 1) == ' ' &&
               u8(p + 2) >= 'A' && u8(p + 2) <= 'Z') {
        // Mr. Smith, St. Paul: the title's period, a name after it.
        return false;
    } else {
        const char *q = p + sep;
        int left = remaining - sep;
        // Closing marks or more separators up to the end or a blank: the
        // sentence ends after them (checkRemainingText joins them to it).
        const int marks = u8(q) < 0x80 ? trailingMarks(q, left) : 0;
        if (marks > 0 &&
            (marks >= left || isSpace(u8(q + marks)) ||
             (left - marks >= 2 && u8(q + marks) == 0xA1 && u8(q + marks + 1) == 0xA1))) {
            m_sentenceEnd = 1;
            return true;
        }
        // isChiSpace: a blank or the ideographic space A1A1.
        if (isSpace(u8(q)) || (left >= 2 && u8(q) == 0xA1 && u8(q + 1) == 0xA1)) {
            int w = u8(q) < 0x80 ? 1 : 2;
            q += w;
            left -= w;
            if (left <= 0)
                ends = true;
            else if (isSpace(u8(q)) || (left >= 2 && u8(q) == 0xA1 && u8(q + 1) == 0xA1))
                ends = true;
        }
        if (!ends) {
            int t = getCharType(q, left);
            if (t == CT_CHICHAR || t == CT_LETTER || t == CT_DIGIT || t == CT_ANNOTATION) {
                ends = true;
            } else if (u8(q) < 0x80) {
                ends = !isClosingAscii(u8(q));
            } else {
                const uint8_t *e = t == CT_CHISYMB && m_chDict
                                       ? m_chDict->wordLookup(CHIDICT_SYMBOL, q, 1)
                                       : nullptr;
                if (!e) {
                    ends = true;
                } else {
                    uint8_t c = e[2];
                    char major = majorClass(c);
                    ends = !(major == 'D' || c == 's' || c == 'x' || c == 'L');
                }
            }
        }
    }
    if (ends) m_sentenceEnd = 1;
    return ends;
}

// The letters before the period at p, back to the piece's start or a
// byte that is no letter, are a title (Dr, Mt); one that also ends a
// street's name is that after a capitalised word (Main St.).
bool Romanizer::isTitleBefore(const char *p) const {
    const char *w = p;
    while (w > m_piece && isAlpha(u8(w - 1))) --w;
    int kind = w < p && (w == m_piece || !isAlnum(u8(w - 1)))
                   ? romanizer::titleAbbreviation(w, static_cast<int>(p - w))
                   : 0;
    if (kind != 2) return kind == 1;
    const char *before = w;
    while (before > m_piece && isSpace(u8(before - 1))) --before;
    const char *name = before;
    while (name > m_piece && isAlpha(u8(name - 1))) --name;
    return !(before < w && name < before && u8(name) >= 'A' && u8(name) <= 'Z');
}

// The bytes of the sentence that starts at p: through a sentence end of
// Chinese (。！？) or of English (. ! ? before a blank, the end or Chinese;
// not a title's period before a name), or an empty line.
int Romanizer::sentenceSpan(const char *p, int n) const {
    for (int i = 0; i < n;) {
        const unsigned char c = u8(p + i);
        if (c >= 0x81 && i + 1 < n) {
            const unsigned char d = u8(p + i + 1);
            if (d >= 0x30 && d <= 0x39) {
                i += 4;  // a four-byte character
                continue;
            }
            i += 2;
            if ((c == 0xA1 && d == 0xA3) || (c == 0xA3 && (d == 0xA1 || d == 0xBF))) return i;
            continue;
        }
        ++i;
        if (c == '\n' && i < n && (u8(p + i) == '\n' || u8(p + i) == '\r')) return i;
        if (!strchr(".!?", c) || !c) continue;
        if (i < n && !isSpace(u8(p + i)) && u8(p + i) < 0x80) continue;
        if (c == '.' && isTitleBefore(p + i - 1)) continue;
        return i;
    }
    return n;
}

// The language of each sentence of the n bytes at text, as (start,
// English) in order, consecutive sentences of one language as one. A
// sentence is English by its own words (the normaliser's test: no Chinese,
// a word of letters), Chinese when it holds a Chinese character or sign;
// one with neither (a number, signs, a lone letter: "1.", "-- 1886", ";)")
// says nothing of its own and is read as the sentence before it in its
// paragraph, or as the first one after it there that says which (with
// none, ASCII signs alone are English, anything else Chinese). No other
// sentence counts: a character in another paragraph changes nothing.
std::vector<std::pair<int, bool>> Romanizer::sentenceLanguages(const char *text, int n) {
    struct Sentence {
        int start, language, paragraph;  // language: 1, 0, -1 neither
    };
    std::vector<Sentence> sentences;
    int paragraph = 0;
    int lineEnd = -1;  // the last line end, while only blanks came after it
    for (int at = 0; at < n;) {
        const int len = sentenceSpan(text + at, n - at);
        int language = m_normaliser && m_normaliser->isPureEnglish(text + at, len) ? 1 : -1;
        bool signs = true, blank = true;  // ASCII signs alone; blanks alone
        for (int i = at; i < at + len;) {
            int signLen = 0;
            const unsigned char c = u8(text + i);
            if (c < 0x80) {
                // An empty line ends the paragraph before the next text.
                if (c == '\n') {
                    if (lineEnd >= 0) ++paragraph;
                    lineEnd = i;
                } else if (!isSpace(c)) {
                    blank = false;
                    lineEnd = -1;
                }
                signs = signs && !isAlnum(c);
                ++i;
            } else if (romanizer::latinSign(text + i, at + len - i, &signLen)) {
                signs = blank = false;
                lineEnd = -1;
                i += signLen;
            } else {
                if (language < 0) language = 0;
                signs = blank = false;
                lineEnd = -1;
                i += 1;
            }
        }
        if (language < 0) language = blank ? -3 : signs ? -2 : -1;
        sentences.push_back({at, language, paragraph});
        at += len > 0 ? len : 1;
    }
    // Neither: the sentence before it in its paragraph, else the first one
    // after it there that says; with none, ASCII signs alone are English
    // (a line of # or /, a face), anything else Chinese.
    // Blanks alone go with what stands before them.
    std::vector<int> language(sentences.size(), -1);
    for (size_t k = 0; k < sentences.size(); ++k) {
        if (sentences[k].language >= 0) {
            language[k] = sentences[k].language;
        } else if (k > 0 && language[k - 1] >= 0 &&
                   (sentences[k].language == -3 ||
                    (sentences[k - 1].paragraph == sentences[k].paragraph &&
                     sentences[k - 1].language != -2))) {
            language[k] = language[k - 1];
        }
    }
    for (size_t k = sentences.size(); k-- > 0;) {
        if (language[k] >= 0) continue;
        if (k + 1 < sentences.size() && language[k + 1] >= 0 &&
            (sentences[k].language == -3 || sentences[k + 1].paragraph == sentences[k].paragraph))
            language[k] = language[k + 1];
        else
            language[k] = sentences[k].language == -2 ? 1 : 0;
    }
    std::vector<std::pair<int, bool>> spans;
    for (size_t k = 0; k < sentences.size(); ++k)
        if (spans.empty() || spans.back().second != (language[k] == 1))
            spans.emplace_back(sentences[k].start, language[k] == 1);
    if (spans.empty()) spans.emplace_back(0, false);
    return spans;
}

// A word of an English sentence as it stands, up to white space, an
// annotation, a sign the engine cannot read or a separator that ends the
// sentence (which then joins it as a node of its own): 1st, $13.99,
// well-known, 72°F, It's and Mr. reach the engine's English whole. The
// engine's bytes of the signs in it are its reading.
int Romanizer::pickupLatinWord(const char *p, int n) {
    // A face drawn of marks as a word of its own (":-)", ";)") is silent: a
    // blank, which leaves the sentence's own mark after it.
    const bool inPiece = p > m_piece && p <= m_piece + m_pieceLength;
    const bool wordStart =
        p == m_piece || p == m_replacement.data() || (inPiece && isSpace(u8(p - 1)));
    if (const int face = wordStart ? romanizer::emoticonAt(p, n) : 0) {
        WordProperty *cur = m_words.count() ? m_words.current() : nullptr;
        const bool joins = cur && cur->m_eType == CT_SPACE && cur->m_pSrc + cur->m_nBytes == p;
        WordProperty *node = joins ? cur : m_words.newNode();
        if (!node) {
            m_listFull = 1;
            return 0;
        }
        if (!joins) {
            node->m_eType = CT_SPACE;
            node->m_nChars = 1;
            node->m_pSrc = p;
        }
        node->m_nBytes += face;
        node->m_nUnits += face;
        return face;
    }
    if (!m_latinPiece) return pickupLatinLetters(p, n);
    std::string engine;
    bool signs = false;
    int i = 0, units = 0;
    bool ends = false;
    while (i < n) {
        unsigned char c = u8(p + i);
        int signLen = 0;
        // A currency sign whose name follows the amount: ¥800 is "800 yen".
        if (c >= 0x80 && romanizer::currencyAfterAmount(p + i, n - i, &signLen, false)) {
            int d = i + signLen;
            while (d < n && (isDigit(u8(p + d)) ||
                             ((p[d] == '.' || p[d] == ',') && d + 1 < n && isDigit(u8(p + d + 1)))))
                ++d;
            if (d > i + signLen) {
                const std::string amount(p + i + signLen, static_cast<size_t>(d - i - signLen));
                engine += amount + " " +
                          romanizer::currencyAfterAmount(p + i, n - i, &signLen, amount == "1");
                signs = true;
                units += 1 + static_cast<int>(amount.size());
                i = d;
                continue;
            }
        }
        if (const char *sign = c >= 0x80 ? romanizer::latinSign(p + i, n - i, &signLen) : nullptr) {
            engine += sign;
            signs = true;
            i += signLen;
            ++units;
            continue;
        }
        if (c >= 0x80 || !c || isSpace(c) || strchr("`\\|^", c)) break;
        // A slash before a blank or the end (w/ Intel, */) is a word of its own: the
        // engine's English names it so, the one after a word it takes for
        // Chinese.
        if (c == '/' && (i + 1 >= n || !p[i + 1] || isSpace(u8(p + i + 1)))) {
            if (i > 0) break;
            engine += '/';
            i = units = 1;
            break;
        }
        // A point or comma between letters or digits is inside the word.
        bool inside = i > 0 && isAlnum(u8(p + i - 1)) && i + 1 < n && isAlnum(u8(p + i + 1));
        if (!inside && isSentSeptor(p + i, n - i) && isChiSentence(p + i, n - i)) {
            ends = true;
            break;
        }
        engine += static_cast<char>(c);
        ++i;
        ++units;
    }
    if (i == 0) {
        if (ends) m_sentenceEnd = 0;  // the separator's own step decides again
        return 0;
    }
    WordProperty *node = getNewProp(p, n);
    if (!node) return 0;
    node->m_eType = CT_LETTER;
    node->m_cGCat = 0;
    node->m_nBytes = i;
    node->m_nUnits = units;
    if (signs && !m_words.setPinyin(node, engine.c_str())) m_param->setError(RomErrMemory);
    if (ends) {
        WordProperty *sep = getNewProp(p + i, n - i);
        if (!sep) return i;
        sep->m_cGCat = 'B';
        ++i;
    }
    return i;
}

// In Chinese text, the letters of a word from one outside ASCII on (é in
// café, ü in Müller), joined to the letters before it: their reading is the
// engine's bytes.
int Romanizer::pickupLatinLetters(const char *p, int n) {
    std::string engine;
    int i = 0, units = 0, letterLen = 0;
    while (i < n) {
        if (u8(p + i) < 0x80 && isAlpha(u8(p + i))) {
            engine += p[i++];
        } else if (romanizer::latinLetter(p + i, n - i, &letterLen)) {
            int signLen = 0;
            engine += romanizer::latinSign(p + i, n - i, &signLen);
            i += letterLen;
        } else {
            break;
        }
        ++units;
    }
    if (i == 0) return 0;
    WordProperty *cur = m_words.count() ? m_words.current() : nullptr;
    const bool joins = cur && cur->m_eType == CT_LETTER && cur->m_pSrc &&
                       cur->m_pSrc + cur->m_nBytes == p && cur->m_pinyin < 0;
    WordProperty *node = joins ? cur : getNewProp(p, n);
    if (!node) return 0;
    if (joins) {
        engine.insert(0, cur->m_pSrc, static_cast<size_t>(cur->m_nBytes));
        node->m_nBytes += i;
        node->m_nUnits += units;
    } else {
        node->m_eType = CT_LETTER;
        node->m_cGCat = 0;
        node->m_nBytes = i;
        node->m_nUnits = units;
    }
    if (!m_words.setPinyin(node, engine.c_str())) m_param->setError(RomErrMemory);
    return i;
}

// White space (and class-0 bytes) at p as one space node, or added to the
// current space node when merge is set. Stops after a break that ends a
// caption.
int Romanizer::whiteSpaceRun(const char *p, int n, bool merge) {
    // countSpaceLen: the bytes of white space at p (i) and their characters
    // (units).
    int i = 0, units = 0;
    while (i < n) {
        int w;
        if (u8(p + i) < 0x80) {
            int t = getAnsiCharType(p + i);
            if (t != CT_SPACE && t != CT_NUL) break;
            w = isReturn(p + i, n - i);
            if (w) {
                bool atStart = p + i == m_piece;
                if (!atStart && isCaption(p + i, n - i)) {
                    i += w;
                    units += w;
                    break;
                }
            } else {
                w = 1;
            }
        } else if (n - i >= 2 && u8(p + i) == 0xA1 && u8(p + i + 1) == 0xA1) {
            w = 2;
        } else {
            break;
        }
        i += w;
        units += u8(p + i - w) < 0x80 ? w : 1;
    }
    if (i == 0) return 0;
    WordProperty *cur = m_words.count() ? m_words.current() : nullptr;
    if (merge && cur && cur->m_eType == CT_SPACE) {
        cur->m_nBytes += i;
        cur->m_nUnits += units;
        return i;
    }
    WordProperty *node = m_words.newNode();
    if (!node) {
        m_listFull = 1;
        return 0;
    }
    node->m_eType = CT_SPACE;
    node->m_nBytes = i;
    node->m_nUnits = units;
    node->m_nChars = 1;
    node->m_pSrc = p;
    return i;
}

int Romanizer::pickupULXAnnotation(const char *p, int n) {
    int i = 1;
    while (i < n && u8(p + i) < 0x80 && p[i] && !isSpace(u8(p + i))) ++i;
    WordProperty *cur = m_words.count() ? m_words.current() : nullptr;
    if (cur && cur->m_eType == CT_SPACE && cur->m_pSrc + cur->m_nBytes == p) {
        cur->m_eType = CT_ANNOTATION;
        cur->m_nBytes += i;
        cur->m_nUnits += i;
        return i;
    }
    WordProperty *node = getNewProp(p, n);
    if (!node) return 0;
    node->m_eType = CT_ANNOTATION;
    node->m_nBytes = i;
    node->m_nUnits = i;
    return i;
}

int Romanizer::pickupInternet(const char *p, int n) {
    // The next "@" of the text being read, found once for all its positions.
    if (!m_nextAt || m_atEnd != p + n || m_nextAt < p || m_atFrom > p) {
        const void *at = memchr(p, '@', static_cast<size_t>(n));
        m_atFrom = p;
        m_atEnd = p + n;
        m_nextAt = at ? static_cast<const char *>(at) : p + n;
    }
    std::string reading;
    int i = 0;
    bool user = false;
    // A sign of the name: Chinese 点, 横杠, 下划线, or in a text with no
    // Chinese in it the English word (a sign's name is never read in the
    // other language).
    auto signName = [this](char c) {
        bool ascii = m_piece != nullptr;
        for (int k = 0; ascii && k < m_pieceLength; ++k) ascii = u8(m_piece + k) < 0x80;
        if (c == '.') return ascii ? "dot" : "`[+dian3]";
        if (c == '-') return ascii ? "dash" : "`[+heng2.gang4]";
        return ascii ? "underscore" : "`[+xia4.hua4.xian4]";
    };
    // A sign of signs at k, between two letters or digits.
    auto signAt = [&](int k, const char *signs) {
        return k > 0 && k + 1 < n && strchr(signs, p[k]) && isAlnum(u8(p + k - 1)) &&
               isAlnum(u8(p + k + 1));
    };
    // The letters and digits from i on: the letters a word, each digit
    // apart; at most 60 bytes of reading.
    auto readPart = [&](std::string &s, bool &digitsOnly) {
        bool prevDigit = false;
        while (i < n && isAlnum(u8(p + i))) {
            unsigned char c = u8(p + i);
            std::string add;
            if (isDigit(c) || prevDigit) add += ' ';
            add += static_cast<char>(c);
            if (s.size() + add.size() > 60) break;
            if (!isDigit(c)) digitsOnly = false;
            prevDigit = isDigit(c);
            s += add;
            ++i;
        }
    };
    if (m_nextAt < p + n) {
        // The user part: letters and digits, single points, dashes and
        // underscores between them (a.b.c@, help-desk@, tom_62@); its parts
        // read as words, each sign by its name.
        int k = 0;
        while (k < n && (isAlnum(u8(p + k)) || signAt(k, ".-_"))) ++k;
        if (p + k != m_nextAt || k == 0 || k > 31) return 0;
        bool digitsOnly = true;
        while (i < k) {
            if (isAlnum(u8(p + i))) {
                readPart(reading, digitsOnly);
                if (i < k && isAlnum(u8(p + i))) return 0;
            } else {
                reading += signName(p[i]);
                ++i;
            }
            reading += ' ';
        }
        reading += "at ";
        i = k + 1;
        user = true;
    }
    int parts = 0;
    bool digitsOnly = true, endsWithDot = false;
    std::string spelled[5];
    while (parts < 5 && i < n && isAlnum(u8(p + i))) {
        std::string &s = spelled[parts];
        readPart(s, digitsOnly);
        // A dash inside a label of the host (abc-shop.com).
        while (user && signAt(i, "-") && s.size() < 60) {
            s += ' ';
            s += signName('-');
            s += ' ';
            ++i;
            readPart(s, digitsOnly);
        }
        ++parts;
        endsWithDot = false;
        if (i < n && p[i] == '.') {
            if (i + 1 < n && isAlnum(u8(p + i + 1)) && parts < 5) {
                ++i;
                continue;
            }
            endsWithDot = true;
            break;
        }
        break;
    }
    // A number with a unit after it (2.5MB) is no name.
    const bool decimal = !m_latinPiece && parts == 2 &&
                         spelled[0].find_first_not_of(" 0123456789") == std::string::npos;
    if (!user && (endsWithDot || parts < 2 || (parts <= 3 && digitsOnly) || decimal)) return 0;
    if (user && parts == 0) return 0;
    for (int j = 0; j < parts; ++j) {
        reading += spelled[j];
        reading += ' ';
        if (j + 1 < parts) reading += std::string(signName('.')) + " ";
    }
    WordProperty *node = getNewProp(p, n);
    if (!node) return 0;
    node->m_eType = CT_LETTER;
    node->m_nBytes = i;
    node->m_nUnits = i;
    // In an all-Latin sentence the engine's English reads the name itself.
    if (!m_latinPiece && !m_words.setPinyin(node, reading.c_str())) m_param->setError(RomErrMemory);
    return i;
}

int Romanizer::pickupAnsiDigit(const char *p, int max) {
    if (max > 51) max = 51;
    WordProperty *node = getNewProp(p, max);
    if (!node) return 0;
    int i = 0, len = 0;
    int keptEnd = 0;  // input bytes up to the last digit taken
    int wide = 0;     // ratio signs taken: two bytes, one character each
    while (i < max) {
        unsigned char c = u8(p + i);
        if (isDigit(c) || isNumberChar(c)) {
            m_digitText[len++] = static_cast<char>(c);
            ++i;
            if (isDigit(c)) keptEnd = i;
            continue;
        }
        // The ratio sign between digits (1∶2) is the colon of a score or ratio.
        if (c == 0xA1 && i + 2 < max && u8(p + i + 1) == 0xC3 && isDigit(u8(p + i + 2)) && len &&
            isDigit(u8(&m_digitText[len - 1]))) {
            m_digitText[len++] = ':';
            i += 2;
            ++wide;
            continue;
        }
        int br = isReturn(p + i, max - i);
        if (!br || isCaption(p + i, max - i)) break;
        i += br;
        if (len && isDigit(u8(&m_digitText[len - 1]))) keptEnd = i;
    }
    m_digitText[len] = 0;
    if (!m_caption) {
        while (len > 0 && isNumberChar(u8(&m_digitText[len - 1]))) m_digitText[--len] = 0;
        i = keptEnd;
    }
    if (i == 0) i = 1;
    // processCheng: an x or X right before a digit reads cheng2 (times).
    std::string text;
    for (int j = 0; j < len; ++j) {
        char c = m_digitText[j];
        if ((c == 'x' || c == 'X') && j + 1 < len && isDigit(u8(&m_digitText[j + 1])) &&
            !m_latinPiece)
            text += " cheng2 ";
        else
            text += c;
    }
    node->m_eType = CT_DIGIT;
    node->m_nBytes = i;
    node->m_nUnits = i - wide;
    if (!m_words.setPinyin(node, text.c_str())) m_param->setError(RomErrMemory);
    return i;
}

// A full-width number: digits and what the symbol table reads as number
// characters, at most 51 digit-text bytes as for ASCII digits.
int Romanizer::pickupChiDigit(const char *p, const uint8_t *entry, int max) {
    WordProperty *node = getNewProp(p, max);
    if (!node) return 0;
    int len = 0, i = 0, chars = 0, breaks = 0;
    int keptEnd = 0, keptChars = 0, keptBreaks = 0;
    const char *first = reinterpret_cast<const char *>(entry + 3);
    m_digitText[len++] = first[0] ? first[0] : '0';
    i = 2;
    chars = 1;
    keptEnd = i;
    keptChars = 1;
    while (i < max && len < 51) {
        if (u8(p + i) >= 0x80) {
            if (max - i < 2 || mclen(p + i) != 2 || !isChiSymb(p + i)) break;
            const uint8_t *e = m_chDict->wordLookup(CHIDICT_SYMBOL, p + i, 1);
            if (!e) break;
            char r = static_cast<char>(e[3]);
            char cls = static_cast<char>(e[2]);
            if (cls == 'D' && r) {
                m_digitText[len++] = r;
                i += 2;
                ++chars;
                keptEnd = i;
                keptChars = chars;
                keptBreaks = breaks;
                continue;
            }
            if ((cls == 'U' || cls == 'W' || cls == 'C') && isNumberChar(u8(&r)) && e[4] == 0) {
                m_digitText[len++] = r;
                i += 2;
                ++chars;
                continue;
            }
            break;
        }
        unsigned char c = u8(p + i);
        if (isNumberChar(c)) {
            m_digitText[len++] = static_cast<char>(c);
            ++i;
            ++chars;
            continue;
        }
        int br = isReturn(p + i, max - i);
        if (!br || isCaption(p + i, max - i)) break;
        i += br;
        breaks += br;
    }
    m_digitText[len] = 0;
    if (!m_caption) {
        while (len > 0 && isNumberChar(u8(&m_digitText[len - 1]))) m_digitText[--len] = 0;
        i = keptEnd;
        chars = keptChars;
        breaks = keptBreaks;
    }
    // processCheng: an x or X right before a digit reads cheng2 (times).
    std::string text;
    for (int j = 0; j < len; ++j) {
        char c = m_digitText[j];
        if ((c == 'x' || c == 'X') && j + 1 < len && isDigit(u8(&m_digitText[j + 1])))
            text += " cheng2 ";
        else
            text += c;
    }
    node->m_eType = CT_CHISYMB;
    node->m_cGCat = 'D';
    node->m_nChars = static_cast<uint8_t>(chars > 255 ? 255 : chars);
    node->m_nChiBytes = 0;
    node->m_nBytes = i;
    node->m_nUnits = chars + breaks;
    if (!m_words.setPinyin(node, text.c_str())) m_param->setError(RomErrMemory);
    return i;
}

int Romanizer::processChiSymb(const char *p, int remaining) {
    if (m_sentenceBytes > 507) {
        m_listFull = 1;
        return 0;
    }
    const uint8_t *e = m_chDict ? m_chDict->wordLookup(CHIDICT_SYMBOL, p, 1) : nullptr;
    char cls = e ? static_cast<char>(e[2]) : 'B';
    char replacement[16] = {0};
    if (e) memcpy(replacement, e + 3, 14);
    replacement[14] = 0;
    // The degree sign with the scale's letter after it (25°C, 72°F) reads as
    // the scale's own sign, ℃ or ℉.
    int scale = 0;
    if (remaining >= 3 && u8(p) == 0xA1 && u8(p + 1) == 0xE3 && (p[2] == 'C' || p[2] == 'F') &&
        (remaining == 3 || !isAlnum(u8(p + 3)))) {
        const char *sign = p[2] == 'C' ? "\xA1\xE6" : "\xA8\x48";
        if (const uint8_t *s = m_chDict ? m_chDict->wordLookup(CHIDICT_SYMBOL, sign, 1) : nullptr) {
            e = s;
            cls = static_cast<char>(e[2]);
            memcpy(replacement, e + 3, 14);
            scale = 1;
        }
    }
    WordProperty *cur = m_words.count() ? m_words.current() : nullptr;
    bool nextDigit = isChiDigit(p + 2, remaining - 2);
    bool prevDigit = m_runBytes >= 4 && isChiDigit(p - 2, 2);
    if (cls == 'M' && cur && cur->m_eType == CT_CHISYMB && cur->m_cGCat == 'D') cls = 'B';
    if (cls == 'U') cls = nextDigit && prevDigit ? 'D' : 'E';
    if (cls == 'W') {
        if (nextDigit && prevDigit)
            cls = 'D';
        else if (!strcmp(replacement, ":"))
            cls = 'B';
        else if (nextDigit)
            cls = 'A';
        else if (prevDigit)
            cls = 'B';
        else
            cls = 'I';
    }
    memcpy(m_sentenceText + m_sentenceBytes, p, 2);
    m_sentenceBytes += 2;
    m_sentenceText[m_sentenceBytes] = 0;
    if (cls == 'D' && e) {
        if (!isChiDigit(p, remaining)) {
            // An operator between digits: part of the number before it.
            if (cur && cur->m_eType == CT_CHISYMB && cur->m_cGCat == 'D') {
                cur->m_nBytes += 2;
                cur->m_nUnits += 1;
                return 2;
            }
        } else {
            return pickupChiDigit(p, e, remaining);
        }
    }
    int link = 0;
    if (cls == 'L') {
        cls = 'A';
        link = 1;
    } else if (cls == 'R') {
        cls = 'B';
        link = 1;
    }
    if (cur && cur->m_eType == CT_CHISYMB && cur->m_cGCat == static_cast<uint8_t>(cls) &&
        cls != 'I' && cls != 'S' && cur->m_nLink == link) {
        // AddChiSymbToProp: two more bytes, one more unit and character, the
        // replacement appended to the node's reading.
        cur->m_nBytes += 2;
        cur->m_nUnits += 1;
        cur->m_nChars += 1;
        if (replacement[0] && !m_words.addPinyin(cur, replacement)) m_param->setError(RomErrMemory);
    } else if (cls == 'S' && cur && cur->m_eType == CT_SPACE) {
        cur->m_nBytes += 2;
        cur->m_nUnits += 1;
    } else {
        WordProperty *node = getNewSymbProp(p, cls, replacement);
        if (!node) return 0;
        node->m_nLink = link;
        if (scale) {
            node->m_nBytes += 1;
            node->m_nUnits += 1;
            return 3;
        }
    }
    if (cls == 'E') isChiSentence(p, remaining);
    return 2;
}

// Appends the Chinese characters at p to the sentence text and cuts them
// into words; returns the bytes consumed.
int Romanizer::pickupChiCharacters(const char *p, int n) {
    int start = m_sentenceBytes;
    int room = static_cast<int>(sizeof m_sentenceText) - m_sentenceBytes;
    // Input offset of each character taken and its length.
    int offs[128], lens[128];
    int chars = 0, i = 0, taken = 0, end = 0;
    while (i < n) {
        int t = getCharType(p + i, n - i);
        if (t == CT_CHICHAR) {
            int len = mclen(p + i);
            if (taken + len > room - 6 || chars >= 126) {
                m_listFull = 1;
                break;
            }
            offs[chars] = i;
            lens[chars] = len;
            ++chars;
            memcpy(m_sentenceText + m_sentenceBytes, p + i, static_cast<size_t>(len));
            m_sentenceBytes += len;
            taken += len;
            i += len;
            end = i;
            continue;
        }
        if (t == CT_SPACE || (t == CT_CHISYMB && u8(p + i) == 0xA1 && u8(p + i + 1) == 0xA1)) {
            int br = isReturn(p + i, n - i);
            if (br && isCaption(p + i, n - i)) break;
            i += br ? br : (u8(p + i) < 0x80 ? 1 : 2);
            continue;
        }
        break;
    }
    m_sentenceText[m_sentenceBytes] = 0;
    if (chars == 0) return 0;
    // Words over the new characters; once the list is full, only while at
    // least 8 characters remain (the rest starts the next sentence).
    int sOff[129];
    sOff[0] = start;
    for (int k = 0; k < chars; ++k) sOff[k + 1] = sOff[k] + lens[k];
    int c = 0, consumed = 0;
    while (c < chars) {
        if (m_listFull && chars - c < 8) break;
        WordProperty *node = m_words.newNode();
        if (!node) {
            m_listFull = 1;
            break;
        }
        int len = wordSegmentation(m_sentenceText + sOff[c], chars - c, node);
        if (len < 1) len = 1;
        if (len > chars - c) len = chars - c;
        int last = c + len - 1;
        // The word covers the white space before it and between its characters.
        int from = c == 0 ? 0 : offs[c - 1] + lens[c - 1];
        int to = offs[last] + lens[last];
        int spaceUnits = 0;
        for (int k = from; k < to; ++k)
            if (u8(p + k) < 0x80) ++spaceUnits;
        // Ideographic spaces between characters count one unit each.
        int ideo = 0;
        for (int k = from; k + 1 < to;) {
            if (u8(p + k) == 0xA1 && u8(p + k + 1) == 0xA1) {
                ++ideo;
                k += 2;
            } else {
                k += u8(p + k) < 0x80 ? 1 : mclen(p + k);
            }
        }
        node->m_eType = CT_CHICHAR;
        node->m_nChars = static_cast<uint8_t>(len);
        node->m_nBytes = to - from;
        node->m_nUnits = len + spaceUnits + ideo;
        node->m_nChiBytes = sOff[last + 1] - sOff[c];
        node->m_pSrc = m_sentenceText + sOff[c];
        if (node->m_cGCat == 39) node->m_nLink = 6;
        consumed = to;
        c = last + 1;
    }
    if (c < chars) {
        // Characters left for the next sentence leave the sentence text.
        m_sentenceBytes = sOff[c];
        m_sentenceText[m_sentenceBytes] = 0;
        return consumed;
    }
    (void)end;
    return end;
}

// Whether a Chinese word ends with a numeral character (the normaliser's
// reading of a number: 二百).
bool Romanizer::endsWithNumeral(const WordProperty *node) {
    static const char kNumerals[] =
        "\xC1\xE3\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB\xBE\xC5"
        "\xCA\xAE\xB0\xD9\xC7\xA7\xCD\xF2\xD2\xDA\xC1\xBD";  // 零一二...九十百千万亿两
    const int n = node->m_nChiBytes;
    if (!node->m_pSrc || n < 2) return false;
    const char *last = node->m_pSrc + n - 2;
    for (size_t k = 0; k + 1 < sizeof kNumerals; k += 2)
        if (last[0] == kNumerals[k] && last[1] == kNumerals[k + 1]) return true;
    return false;
}

// Whether the byte before position i of the run (or, at its start, the
// node before) is a letter or digit.
bool Romanizer::afterWordOrNumber(const char *p, int i, const WordProperty *cur) {
    if (i > 0) return isAlnum(u8(p + i - 1));
    return cur && (cur->m_eType == CT_DIGIT || cur->m_eType == CT_LETTER);
}

int Romanizer::processAsciiText(const char *p, int n) {
    int i = 0;
    m_runBytes = 0;
    while (i < n && !m_listFull && !m_sentenceEnd) {
        unsigned char c = u8(p + i);
        if (c >= 0x80 && !startsLatinWord(p + i, n - i)) break;
        if (m_runBytes >= 512) {
            m_listFull = 1;
            break;
        }
        int k = 0;
        if (startsLatinWord(p + i, n - i)) k = pickupLatinWord(p + i, n - i);
        if (k == 0 && isAlnum(c)) k = pickupInternet(p + i, n - i);
        if (k == 0) {
            int t = getAnsiCharType(p + i);
            WordProperty *cur = m_words.count() ? m_words.current() : nullptr;
            if (c == '`' && m_latinPiece && !m_param->isAnnotationsInText()) {
                // With annotations off, a backquote in English text opens a
                // quotation (`quoted'): a blank, the word after it read.
                const bool joins =
                    cur && cur->m_eType == CT_SPACE && cur->m_pSrc + cur->m_nBytes == p + i;
                WordProperty *node = joins ? cur : getNewProp(p + i, n - i);
                if (!node) break;
                if (joins) {
                    ++node->m_nBytes;
                    ++node->m_nUnits;
                } else {
                    node->m_eType = CT_SPACE;
                }
                k = 1;
            } else if (t == CT_ANNOTATION) {
                k = pickupULXAnnotation(p + i, n - i);
            } else if (t == CT_SPACE || t == CT_NUL) {
                k = whiteSpaceRun(p + i, n - i, false);
            } else if (t == CT_DIGIT || (c == '-' && i + 1 < n && isDigit(u8(p + i + 1)) &&
                                         !afterWordOrNumber(p, i, cur))) {
                // A minus sign before digits, not after a word or number
                // (温度-5℃), is the number's sign.
                k = pickupAnsiDigit(p + i, n - i);
            } else {
                bool ended = false;
                if (t == CT_PUNCT && isSentSeptor(p + i, n - i))
                    ended = isChiSentence(p + i, n - i);
                // A hyphen or apostrophe between letters is inside the word
                // (e-mail, don't): the English rules read it whole.
                bool inWord = (c == '-' || c == '\'') && i + 1 < n && isAlpha(u8(p + i + 1));
                // A slash between the letters of a unit after a number
                // (200km/h): the English rules read the unit whole.
                const int count = m_words.count();
                const WordProperty *before = count >= 2 ? m_words.at(count - 2) : nullptr;
                bool unit = c == '/' && i + 1 < n && isAlpha(u8(p + i + 1)) && cur &&
                            cur->m_eType == CT_LETTER && before &&
                            ((before->m_eType == CT_DIGIT &&
                              before->m_pSrc + before->m_nBytes == cur->m_pSrc) ||
                             (before->m_eType == CT_CHICHAR && endsWithNumeral(before)));
                bool joins = cur && cur->m_pSrc + cur->m_nBytes == p + i &&
                             (cur->m_eType == t ||
                              (cur->m_eType == CT_LETTER && (strchr(".,@", c) || inWord || unit)));
                // A separator that ends the sentence stands alone, joining the
                // word before it.
                if (joins && !ended) {
                    addAnsiCharToProp(cur, 0);
                } else {
                    WordProperty *node = getNewProp(p + i, n - i);
                    if (!node) break;
                    if (ended) node->m_cGCat = 'B';
                }
                k = 1;
            }
        }
        if (k <= 0) break;
        i += k;
        m_runBytes += k;
    }
    return i;
}

// In an English sentence, what starts a word of pickupLatinWord: a letter,
// a digit, a sign of latinSign or punctuation other than an annotation.
bool Romanizer::startsLatinWord(const char *p, int n) const {
    if (n <= 0) return false;
    unsigned char c = u8(p);
    int signLen = 0;
    // In Chinese text a letter of the engine's code outside ASCII (é, ü)
    // goes with the letters of its word: the engine reads and spells it.
    if (!m_latinPiece) return c >= 0x80 && romanizer::latinLetter(p, n, &signLen);
    if (c >= 0x80) return romanizer::latinSign(p, n, &signLen) != nullptr;
    return isAlnum(c) || (isPunct(c) && c != '`' && c != '\\');
}

int Romanizer::processChineseText(const char *p, int n) {
    int i = 0;
    m_runBytes = 0;
    while (i < n && !m_listFull && !m_sentenceEnd) {
        unsigned char c = u8(p + i);
        int k = 0;
        if (c < 0x80) {
            if (!isSpace(c)) break;
            k = whiteSpaceRun(p + i, n - i, false);
        } else {
            int t = getCharType(p + i, n - i);
            if (t == CT_CHISYMB) {
                k = processChiSymb(p + i, n - i);
            } else if (t == CT_INCOMPLETE) {
                // The stray byte and the white space after it: a space node.
                int j = 1;
                while (i + j < n && isSpace(u8(p + i + j)) && !isReturn(p + i + j, n - i - j)) ++j;
                WordProperty *cur = m_words.count() ? m_words.current() : nullptr;
                if (cur && cur->m_eType == CT_SPACE && cur->m_pSrc + cur->m_nBytes == p + i) {
                    cur->m_nBytes += j;
                    cur->m_nUnits += j;
                } else {
                    WordProperty *node = m_words.newNode();
                    if (!node) {
                        m_listFull = 1;
                        break;
                    }
                    node->m_eType = CT_SPACE;
                    node->m_nBytes = j;
                    node->m_nUnits = j;
                    node->m_nChars = 1;
                    node->m_pSrc = p + i;
                }
                k = j;
            } else {
                k = pickupChiCharacters(p + i, n - i);
            }
        }
        if (k <= 0) break;
        i += k;
        m_runBytes += k;
    }
    return i;
}

int Romanizer::checkRemainingText(const char *p, int n) {
    if (n <= 0) return 0;
    WordProperty *cur = m_words.getLast();
    if (!cur) return 0;
    unsigned char c = u8(p);
    if (isSpace(c) || (n >= 2 && c == 0xA1 && u8(p + 1) == 0xA1)) {
        // countSpaceLen: the bytes of white space at p.
        int i = 0;
        while (i < n &&
               (isSpace(u8(p + i)) || (n - i >= 2 && u8(p + i) == 0xA1 && u8(p + i + 1) == 0xA1)))
            i += u8(p + i) < 0x80 ? 1 : 2;
        if (cur->m_eType == CT_SPACE) {
            cur->m_nBytes += i;
            cur->m_nUnits += i;
            return i;
        }
        WordProperty *node = m_words.newNode();
        if (!node) return 0;
        node->m_eType = CT_SPACE;
        node->m_nBytes = i;
        node->m_nUnits = i;
        node->m_nChars = 1;
        node->m_pSrc = p;
        return i;
    }
    if (c >= 0x80 && n >= 2 && isChiSymb(p)) {
        // Closing marks, and more sentence ends (好！！”): all of them join;
        // a repeated end says nothing more than the first.
        int taken = 0;
        while (n - taken >= 2 && isChiSymb(p + taken)) {
            const uint8_t *e =
                m_chDict ? m_chDict->wordLookup(CHIDICT_SYMBOL, p + taken, 1) : nullptr;
            if (!e || (e[2] != 'B' && e[2] != 'R' && e[2] != 'E')) break;
            char replacement[16] = {0};
            memcpy(replacement, e + 3, 14);
            // A mark of the text without a reading of its own ("Really?”")
            // keeps its text before the closing mark's.
            if (e[2] != 'E' && replacement[0] && cur->m_pinyin < 0 && cur->m_eType != CT_CHICHAR &&
                cur->m_eType != CT_SPACE && cur->m_pSrc && cur->m_nBytes > 0 &&
                !m_words.setPinyin(cur, std::string(cur->m_pSrc, cur->m_nBytes).c_str()))
                m_param->setError(RomErrMemory);
            if (e[2] != 'E' && replacement[0] && !m_words.addPinyin(cur, replacement))
                m_param->setError(RomErrMemory);
            cur->m_nBytes += 2;
            cur->m_nUnits += 1;
            if (cur->m_nChars < 255) cur->m_nChars += 1;
            taken += 2;
        }
        return taken;
    }
    if (isTrailingMark(c)) {
        const int marks = trailingMarks(p, n);
        cur->m_nBytes += marks;
        cur->m_nUnits += marks;
        // The blanks after them go with them, as after a lone mark.
        if (marks < n && isSpace(u8(p + marks)))
            return marks + checkRemainingText(p + marks, n - marks);
        return marks;
    }
    return 0;
}

int Romanizer::nodeClass(const WordProperty *node) {
    return node && node->m_eType != CT_CHICHAR ? node->m_cGCat : 0;
}

// The pass over the sentence's nodes before output: symbol classes, letter
// words, and the walk that gives the end of a full list back to the input.
int Romanizer::compressList() {
    int count = m_words.count();
    for (int i = 0; i < count; ++i) {
        WordProperty *node = m_words.at(i);
        if (node->m_nLink != 0) continue;
        if (node->m_eType == CT_CHICHAR && m_internalDict) {
            if (!m_internalDict->processInternalDict(node))
                m_internalDict->processChineseWord(node);
            continue;
        }
        switch (node->m_eType) {
        case CT_ANNOTATION:
            if (node->m_nUnits < 2) node->m_eType = CT_LETTER;
            break;
        case CT_DIGIT:
            node->m_cGCat = 'D';
            break;
        default:
            break;
        }
        if (node->m_eType == CT_PUNCT) {
            node->m_eType = CT_CHISYMB;
            if (node->m_cGCat != 'M') continue;
        }
        if (node->m_eType == CT_CHISYMB) {
            switch (node->m_cGCat) {
            case 'C':
                node->m_eType = CT_LETTER;
                break;
            case 'D':
                node->m_eType = CT_DIGIT;
                break;
            case 'E':
                if (!m_words.getPrevNoSpace(node))
                    node->m_eType = CT_SPACE;
                else
                    node->m_cGCat = 'B';
                break;
            case 'S':
                node->m_eType = CT_SPACE;
                break;
            case 'M': {
                WordProperty *next = m_words.getNextNoSpace(node);
                if (next && (next->m_eType == CT_DIGIT ||
                             (next->m_eType == CT_CHISYMB && next->m_cGCat == 'D'))) {
                    next->m_eType = CT_DIGIT;
                    next->m_cGCat = 'D';
                    // English says the amount with its sign where it stands.
                    if (m_latinPiece) break;
                    // The amount first: the currency is read after it.
                    int j = m_words.indexOf(next);
                    WordProperty tmp = *node;
                    *node = *next;
                    *next = tmp;
                    i = j;
                }
                break;
            }
            default:
                break;
            }
        }
        if (node->m_eType == CT_LETTER && !m_latinPiece) {
            WordProperty *prev = m_words.getPrev(node);
            WordProperty *prev2 = prev ? m_words.getPrev(prev) : nullptr;
            if (prev && prev2 && prev->m_eType == CT_CHISYMB && prev->m_cGCat == 'B' &&
                prev2->m_eType == CT_LETTER) {
                node->m_nLink = 2;
                continue;
            }
            auto isLetter = [](const WordProperty *w) {
                return w->m_eType == CT_LETTER || (w->m_eType == CT_CHISYMB && w->m_cGCat == 'C');
            };
            auto passable = [](const WordProperty *w) {
                return w->m_eType == CT_SPACE || w->m_eType == CT_CHISYMB || w->m_eType == CT_PUNCT;
            };
            bool before = false, after = false;
            for (WordProperty *w = m_words.getPrev(node); w; w = m_words.getPrev(w)) {
                if (isLetter(w)) {
                    before = true;
                    break;
                }
                if (!passable(w)) break;
            }
            for (WordProperty *w = m_words.getNext(node); w; w = m_words.getNext(w)) {
                if (isLetter(w)) {
                    after = true;
                    break;
                }
                if (!passable(w)) break;
            }
            if (before || after) {
                if (before && prev && prev->m_eType == CT_SPACE && prev->m_nBytes <= 2 &&
                    isReturn(prev->m_pSrc, prev->m_nBytes) == prev->m_nBytes)
                    node->m_nLink = 2;
            } else {
                const char *text = m_words.pinyin(node);
                int len = text ? static_cast<int>(strlen(text)) : node->m_nBytes;
                if (!text) text = node->m_pSrc;
                bool lower = false;
                for (int k = 0; k < len; ++k)
                    if (text[k] >= 'a' && text[k] <= 'z') lower = true;
                if (node->m_nUnits == 1 || (node->m_nUnits == 2 && !lower)) {
                    node->m_eType = CT_CHISYMB;
                    node->m_cGCat = 'I';
                }
            }
        }
        // Digits of an all-Latin sentence go to the engine as they stand.
        if (node->m_eType == CT_DIGIT && node->m_nLink == 0 && m_internalDict && !m_latinPiece &&
            !m_internalDict->processDigitByDigit(node))
            m_internalDict->processChiSpec31(node);
    }
    int dropped = 0;
    if (m_listFull) {
        // An opening symbol at the end, with the number before it, starts the
        // next sentence; the first node always stays so that input advances.
        for (;;) {
            int last = m_words.count() - 1;
            if (last < 1) break;
            WordProperty *w = m_words.at(last);
            if (w->m_eType != CT_CHISYMB || w->m_cGCat != 'A') break;
            int drop = 1;
            WordProperty *before = m_words.at(last - 1);
            if (last >= 2 && before->m_eType == CT_DIGIT) drop = 2;
            dropped += w->m_nBytes + (drop == 2 ? before->m_nBytes : 0);
            m_words.clearLastEntries(drop);
        }
    }
    if (m_internalDict) m_internalDict->processName();
    return dropped;
}
