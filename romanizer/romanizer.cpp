#include "romanizer.h"

#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <iterator>
#include <new>

#include <vukdev/skiplist.h>

#include <romcore/codepage.h>
#include "romtrace.h"
#include "textprocess.h"

namespace {

// Control characters are no text: a terminal's colour sequence (ESC [
// 37;1m) and any other byte below a blank but tab and line ends become
// blanks, in place, so that positions in the text stay.
void blankControls(char *text, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0x1B && i + 1 < n && text[i + 1] == '[') {
            size_t k = i + 2;
            while (k < n && text[k] >= 0x20 && text[k] <= 0x3F) ++k;
            if (k < n && text[k] >= 0x40 && text[k] <= 0x7E) {
                memset(text + i, ' ', k + 1 - i);
                i = k;
                continue;
            }
        }
        if ((c && c < 0x20 && !strchr("\t\n\r\f\v", c)) || c == 0x7F) text[i] = ' ';
    }
}

}  // namespace

Romanizer::Romanizer(RomInstParam *param)
    : m_toolKit(nullptr),
      m_normaliser(nullptr),
      m_normalised(nullptr),
      m_normalisedCapacity(0),
      m_chDict(nullptr),
      m_specDict(nullptr),
      m_internalDict(nullptr),
      m_piece(nullptr),
      m_pieceCapacity(0),
      m_pieceLength(0),
      m_pieceCodeSet(RomCodeSetGb),
      m_inputPos(nullptr),
      m_sentenceStart(nullptr),
      m_remaining(0),
      m_sentenceEnd(0),
      m_caption(0),
      m_listFull(0),
      m_sentenceBytes(0),
      m_pending(0),
      m_normalisedDone(false),
      m_latinChecked(false),
      m_latinPiece(false),
      m_openSentence(false),
      m_runBytes(0),
      m_nextAt(nullptr),
      m_atFrom(nullptr),
      m_atEnd(nullptr),
      m_pieceId(0),
      m_dictIndexed(nullptr),
      m_dictGeneration(0),
      m_dictIndexValid(false),
      m_tildeFrom(nullptr),
      m_tildeAt(nullptr),
      m_tildePiece(0) {
    setmcp(18030);
    initBase(param);
    m_chDict = new (std::nothrow) CHDict(param, 0);
    m_specDict = new (std::nothrow) CHSpecDict(m_chDict, param, &m_words);
    if (m_specDict) m_specDict->setSentence(m_sentenceText, &m_sentenceBytes);
    m_internalDict = m_specDict ? new (std::nothrow)
                                      InternalDict(m_chDict, m_specDict, param, &m_words)
                                : nullptr;
    if (!m_chDict && !m_specDict && !m_internalDict) param->setError(RomErrDictNotFound);
    m_userDict = new (std::nothrow) RomUserDict();
    m_toolKit = new (std::nothrow) FrontEndToolKit();
    m_normaliser = new (std::nothrow) TextProcess(param->getCodeSet());
    if (!m_output.ok() || !m_userDict || !m_toolKit || !m_normaliser) param->setError(RomErrMemory);
    resetMemory();
}

Romanizer::~Romanizer() {
    free(m_normalised);
    delete m_normaliser;
    delete m_toolKit;
    delete m_chDict;
    delete m_internalDict;
    delete m_specDict;
    delete m_userDict;
    m_userDict = nullptr;
    free(m_piece);
    closeBase();
}

bool Romanizer::isWhole() const {
    return m_input && m_input->ok() && m_userDict && m_toolKit && m_normaliser && m_output.ok() &&
           (m_chDict || m_specDict || m_internalDict);
}

int Romanizer::getOffset() {
    return m_remaining;
}

void Romanizer::resetMemory() {
    m_words.reset();
    m_candidates.reset();
    memset(m_sentenceText, 0, sizeof m_sentenceText);
    memset(m_digitText, 0, sizeof m_digitText);
    m_sentenceBytes = 0;
}

void Romanizer::ResetBuffer() {
    romTrace("Romanizer::ResetBuffer, remaining = %d", m_remaining);
    if (m_input) m_input->remove();
    m_inputPos = nullptr;
    m_sentenceStart = nullptr;
    m_remaining = 0;
    m_sentenceEnd = 0;
    m_listFull = 0;
    resetMemory();
}

int Romanizer::processSentence(char **out, int flush) {
    if (!out) return -1;
    *out = nullptr;
    int rc = processCHText(out, flush);
    if (rc == 2 && *out) {
        if (!expandGCatandStress()) {
            m_param->setError(RomErrMemory);
            rc = -1;
            *out = nullptr;
        } else {
            *out = m_output.text();
        }
    }
    romTrace("Romanizer::processSentence, rc = %d, data = %s", rc, *out ? *out : "");
    return rc;
}

bool Romanizer::takePiece(const char *text, unsigned long length) {
    if (length > static_cast<unsigned long>(INT_MAX)) return false;
    if (!m_piece || m_pieceCapacity < length + 1) {
        char *piece = static_cast<char *>(malloc(length + 1));
        if (!piece) return false;
        free(m_piece);
        m_piece = piece;
        m_pieceCapacity = length + 1;
    }
    memcpy(m_piece, text, length);
    m_piece[length] = 0;
    blankControls(m_piece, length);
    m_pieceCodeSet = m_param->getCodeSet();
    m_inputPos = m_piece;
    m_sentenceStart = m_piece;
    m_remaining = static_cast<int>(length);
    m_pieceLength = static_cast<int>(length);
    // Traditional characters become simplified ones in the converter's own
    // copy (every NUL-separated stretch of it).
    for (char *s = m_piece; s < m_piece + length; s += strlen(s) + 1) CHDict::FanJianConvert(s);
    m_normalisedDone = false;
    m_latinChecked = false;
    m_latinPiece = false;
    m_englishSpans.clear();
    m_nextAt = nullptr;
    ++m_pieceId;
    return true;
}

int Romanizer::processCHText(char **out, int flush) {
    (void)flush;
    if (isStopped()) return 3;
    if (!m_input) return -1;
    if (m_remaining == 0) {
        char *text = nullptr;
        unsigned long length = 0;
        if (m_input->getText(&text, &length, nullptr, 0) < 0) return -1;
        if (!text || length == 0) {
            if (!m_input->hasMoreElement()) {
                if (!flush || !m_openSentence) return 0;
                m_openSentence = false;
                m_output.clear();
                if (!m_output.append(" `##.")) {
                    m_param->setError(RomErrMemory);
                    return -1;
                }
                *out = m_output.text();
                return 2;
            }
            // No text follows the queued marks: every one of them is due,
            // also one queued while a piece was still held.
            m_output.clear();
            if (outputIndexOrParam(m_output, INT_MAX) < 0) return -1;
            *out = m_output.text();
            return 2;
        }
        if (!takePiece(text, length)) {
            m_param->setError(RomErrMemory);
            return -1;
        }
    }
    if (isStopped()) return 3;
    if (m_pieceCodeSet == RomCodeSetPinyin) return passThrough(out);
    if (!m_latinChecked) {
        m_latinChecked = true;
        decideLanguages();
    }
    if (m_param->isAnnotationsInText() && !m_normalisedDone) {
        m_normalisedDone = true;
        if (!normaliseBySentence()) {
            m_param->setError(RomErrMemory);
            return -1;
        }
    }
    // Each sentence is read in its own language: the run of sentences that
    // holds the input position says which.
    const int at = static_cast<int>(m_inputPos - m_piece);
    auto span = std::upper_bound(
        m_englishSpans.begin(), m_englishSpans.end(), at, [](int a, const std::pair<int, bool> &s) {
            return a < s.first;
        });
    m_latinPiece = span != m_englishSpans.begin() && std::prev(span)->second;
    return convertSentence(out, flush);
}

// The languages of the current piece's sentences. The yen and yuan sign ¥
// (four bytes in GB18030) of a Chinese sentence is the full-width ￥ the
// readers know, after two blanks so that no byte moves; an English one
// keeps it (¥800 is eight hundred yen).
void Romanizer::decideLanguages() {
    m_englishSpans = sentenceLanguages(m_inputPos, m_remaining);
    const char *end = m_inputPos + m_remaining;
    for (size_t k = 0; k < m_englishSpans.size(); ++k) {
        if (m_englishSpans[k].second) continue;
        char *from = m_piece + (m_inputPos - m_piece) + m_englishSpans[k].first;
        char *to = k + 1 < m_englishSpans.size()
                       ? m_piece + (m_inputPos - m_piece) + m_englishSpans[k + 1].first
                       : m_piece + (end - m_piece);
        for (char *s = from;
             s < to && (s = static_cast<char *>(memmem(s, to - s, "\x81\x30\x84\x36", 4)));
             s += 4)
            memcpy(s, "  \xA3\xA4", 4);
    }
}

// The piece through the normaliser, run by run of sentences of one
// language, so that the pure-English pass takes each English run and the
// Chinese readers the rest; the runs' places move to the normalised text.
// False only when out of memory; a piece the normaliser declines stays.
bool Romanizer::normaliseBySentence() {
    std::vector<std::pair<int, int>> runs;  // start, length in the piece
    for (size_t k = 0; k < m_englishSpans.size(); ++k) {
        const int from = m_englishSpans[k].first;
        const int to = k + 1 < m_englishSpans.size() ? m_englishSpans[k + 1].first : m_remaining;
        runs.emplace_back(from, to - from);
    }
    std::string made;
    std::vector<std::pair<int, bool>> spans;
    for (const auto &run : runs) {
        char *text = nullptr;
        int length = 0;
        if (!romNormalise(m_normaliser, m_inputPos + run.first, run.second, 1, &text, &length) ||
            !text || length < 0) {
            free(text);
            return runs.size() > 1 ? false : true;
        }
        // Words of two runs stay apart (the normaliser drops the blanks at
        // either end): a blank between ASCII that is no blank.
        auto ascii = [](char c) {
            const unsigned char u = static_cast<unsigned char>(c);
            return u > ' ' && u < 0x80;
        };
        if (!made.empty() && length > 0 && ascii(made.back()) && ascii(text[0])) made += ' ';
        spans.emplace_back(static_cast<int>(made.size()), m_normaliser->tookPureEnglishPass());
        made.append(text, static_cast<size_t>(length));
        free(text);
    }
    char *piece = static_cast<char *>(malloc(made.size() + 1));
    if (!piece) return false;
    memcpy(piece, made.data(), made.size());
    piece[made.size()] = 0;
    free(m_piece);
    m_piece = piece;
    m_pieceCapacity = made.size() + 1;
    m_pieceLength = static_cast<int>(made.size());
    m_inputPos = m_piece;
    m_sentenceStart = m_piece;
    m_remaining = m_pieceLength;
    m_nextAt = nullptr;
    ++m_pieceId;
    m_englishSpans = spans;
    return true;
}

int Romanizer::passThrough(char **out) {
    m_output.clear();
    if (outputIndexOrParam(m_output, 0) < 0) return -1;
    size_t take = m_remaining < MaxPassthroughBytes ? static_cast<size_t>(m_remaining)
                                                    : static_cast<size_t>(MaxPassthroughBytes);
    if (!m_output.append(" ", 1) || !processSpecialChar(m_output, m_inputPos, take)) {
        m_param->setError(RomErrMemory);
        return -1;
    }
    m_inputPos += take;
    m_remaining -= static_cast<int>(take);
    *out = m_output.text();
    return 2;
}

bool Romanizer::processSpecialChar(OutputBuffer &out, const char *text, size_t n) {
    // A byte becomes at most nine: room for all of them first.
    if (n > SIZE_MAX / 9 || !out.reserve(9 * n)) return false;
    bool annotations = m_param->isAnnotationsInText() != 0;
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        size_t left = n - i;
        switch (c) {
        case '\0':
            break;  // would end the engine text early
        case '|':
            out.append(" \\|", 3);
            break;
        case '^':
            out.append(" \\\\^", 4);
            break;
        case '\\':
            out.append(" \\\\\\\\ ", 6);
            if (left > 1 && text[i + 1] == '`') out.append(" \\\\", 3);
            break;
        case '`': {
            bool own = (left > 1 && (text[i + 1] == 'g' || text[i + 1] == 'i')) ||
                       (left > 2 && text[i + 1] == 'u' && text[i + 2] == 'i');
            if (annotations && !own)
                out.append("`", 1);
            else
                out.append(" \\\\`", 4);
            break;
        }
        default:
            out.append(&c, 1);
            break;
        }
    }
    return true;
}

// The next override ("word~syl1_syl2") or, failing that, the next user
// dictionary match in the n bytes at p.
bool Romanizer::findOverride(const char *p, int n, int *before, int *skip,
                             std::string *replacement) {
    const char *end = p + n;
    const char *tilde = nullptr;
    // The scan result holds for every later position up to the "~" found.
    if (m_tildePiece == m_pieceId && m_tildeFrom && p >= m_tildeFrom &&
        (!m_tildeAt || p < m_tildeAt)) {
        tilde = m_tildeAt;
    } else {
        for (const char *q = p; q < end;) {
            int len = static_cast<unsigned char>(*q) < 0x80 ? 1 : mclen(q);
            if (*q == '~' && q > p && q[-1] != ' ' &&
                IsValidSyllable(q + 1, static_cast<int>(end - q - 1)) > 0) {
                tilde = q;
                break;
            }
            q += len;
        }
        m_tildePiece = m_pieceId;
        m_tildeFrom = p;
        m_tildeAt = tilde;
    }
    if (tilde && tilde < end) {
        int syl = IsValidSyllable(tilde + 1, static_cast<int>(end - tilde - 1));
        const char *word = tilde;
        while (word > p && word[-1] != ' ') --word;
        *before = static_cast<int>(word - p);
        *skip = static_cast<int>(tilde + 1 + syl - word);
        std::string groups(tilde + 1, static_cast<size_t>(syl));
        for (char &c : groups)
            if (c == '_') c = '.';
        *replacement = "`[+" + groups + "]";
        return true;
    }
    int key = LongestSearch(p, n, before, replacement);
    if (key <= 0) return false;
    *skip = key;
    return true;
}

void Romanizer::indexUserDict() {
    SkipList *dict = m_userDict && m_param->isDictOn() ? m_userDict->selected : nullptr;
    if (m_dictIndexValid && dict == m_dictIndexed &&
        (!dict || m_userDict->generation == m_dictGeneration))
        return;
    m_dictKeys.clear();
    for (auto &b : m_dictByFirst) b.clear();
    m_dictIndexed = dict;
    m_dictGeneration = m_userDict ? m_userDict->generation : 0;
    m_dictIndexValid = true;
    if (!dict || !dict->getHead() || !dict->getHead()->forward) return;
    try {
        for (SkipListNode *node = dict->getHead()->forward[0]; node;
             node = node->forward ? node->forward[0] : nullptr) {
            const Key &k = node->key;
            const Translation &t = node->translation;
            // A key counts up to its first NUL; an empty key or translation
            // is never used.
            size_t kl =
                k.bytes && k.length > 0 ? strnlen(k.bytes, static_cast<size_t>(k.length)) : 0;
            size_t tl = t.third && t.thirdLength > 0
                            ? strnlen(t.third, static_cast<size_t>(t.thirdLength))
                            : 0;
            if (kl == 0 || tl == 0) continue;
            m_dictKeys.push_back({std::string(k.bytes, kl), std::string(t.third, tl)});
            m_dictByFirst[static_cast<unsigned char>(k.bytes[0])].push_back(
                static_cast<int>(m_dictKeys.size() - 1));
        }
    } catch (const std::bad_alloc &) {
        m_param->setError(RomErrMemory);
        m_dictKeys.clear();
        for (auto &b : m_dictByFirst) b.clear();
    }
}

// The first match of a user-dictionary key in the n bytes at p (the longer
// key at one position); its key length, 0 when none.
int Romanizer::LongestSearch(const char *p, int n, int *before, std::string *replacement) {
    *before = n;
    if (m_dictKeys.empty()) return 0;
    for (const char *q = p, *end = p + n; q < end;) {
        const std::vector<int> &bucket = m_dictByFirst[static_cast<unsigned char>(*q)];
        size_t best = 0;
        int bestIndex = -1;
        for (int i : bucket) {
            const std::string &key = m_dictKeys[static_cast<size_t>(i)].key;
            if (key.size() > best && key.size() <= static_cast<size_t>(end - q) &&
                !memcmp(q, key.data(), key.size())) {
                best = key.size();
                bestIndex = i;
            }
        }
        if (bestIndex >= 0) {
            *before = static_cast<int>(q - p);
            const std::string &t = m_dictKeys[static_cast<size_t>(bestIndex)].translation;
            // A reading in syllables with tone digits is spoken as written.
            if (!syllablesAsOverride(t.c_str(), replacement)) *replacement = t;
            return static_cast<int>(best);
        }
        q += static_cast<unsigned char>(*q) < 0x80 ? 1 : mclen(q);
    }
    return 0;
}

// Reads n bytes with the run readers; *consumed grows by what was read.
// Returns 3 when stopped.
int Romanizer::readText(const char *p, int n, bool clearFlags, int *consumed) {
    int i = 0;
    while (i < n) {
        if (isStopped()) {
            *consumed += i;
            return 3;
        }
        if (clearFlags) {
            m_sentenceEnd = 0;
            m_listFull = 0;
        }
        int k;
        if (static_cast<unsigned char>(p[i]) >= 0x80 && !startsLatinWord(p + i, n - i))
            k = processChineseText(p + i, n - i);
        else
            k = processAsciiText(p + i, n - i);
        if (k <= 0) {
            if (m_listFull) break;
            k = 1;  // an unreadable byte
        }
        i += k;
        if (!clearFlags && (m_sentenceEnd || m_listFull)) break;
        if (clearFlags && m_listFull && m_words.count() >= WordsPropertyList::MaxNodes) break;
    }
    *consumed += i;
    return 0;
}

bool Romanizer::copyOverrideGroups(const std::string &replacement) {
    if (!m_output.append(" ", 1)) return false;
    size_t i = 0;
    while ((i = replacement.find("`[", i)) != std::string::npos) {
        size_t close = replacement.find(']', i);
        size_t stop = close == std::string::npos ? replacement.size() : close + 1;
        for (size_t k = i; k < stop; ++k)
            if (replacement[k] != ' ' && !m_output.append(&replacement[k], 1)) return false;
        if (!m_output.append(" ", 1)) return false;
        i = stop;
    }
    return true;
}

int Romanizer::convertSentence(char **out, int flush) {
    m_output.clear();
    m_sentenceEnd = 0;
    m_listFull = 0;
    resetMemory();
    indexUserDict();
    m_nextAt = nullptr;
    const char *p = m_inputPos;
    int rest = m_remaining;
    int consumed = 0;
    if (rest <= 0 || !p) {
        if (outputIndexOrParam(m_output, INT_MAX) < 0) return -1;
        m_remaining = 0;
        *out = m_output.text();
        return 2;
    }
    while (consumed < rest) {
        int before = 0, skip = 0;
        std::string replacement;
        bool has = findOverride(p + consumed, rest - consumed, &before, &skip, &replacement);
        int segmentEnd = has ? consumed + before : rest;
        if (segmentEnd > consumed) {
            if (readText(p + consumed, segmentEnd - consumed, false, &consumed) == 3) {
                m_inputPos += consumed;
                m_remaining -= consumed;
                resetMemory();
                return 3;
            }
            if (m_words.count() > 0 || m_sentenceEnd || m_listFull)
                return finishSentence(out, flush, consumed, segmentEnd - consumed);
        }
        if (!has) break;
        consumed = segmentEnd + skip;
        if (replacement.compare(0, 2, "`[") == 0) {
            if (!copyOverrideGroups(replacement)) {
                m_param->setError(RomErrMemory);
                return -1;
            }
            continue;
        }
        // Any other translation is read as text, to its end.
        m_replacement = replacement;
        m_nextAt = nullptr;
        int read = 0;
        if (readText(m_replacement.data(), static_cast<int>(m_replacement.size()), true, &read) ==
            3) {
            m_inputPos += consumed;
            m_remaining -= consumed;
            resetMemory();
            return 3;
        }
        if (m_words.count() > 0) return finishSentence(out, flush, consumed, 0);
    }
    m_inputPos += consumed;
    m_remaining -= consumed;
    *out = m_output.text();
    return 2;
}

bool Romanizer::endsWithSentenceMark(const char *text, size_t n) {
    while (n > 0 && (text[n - 1] == ' ' || strchr("\"')]}", text[n - 1]))) --n;
    return n > 0 && strchr(".!?;", text[n - 1]) && (n < 2 || text[n - 2] != '\\');
}

bool Romanizer::endsWithQuietMark(const char *text, size_t n) {
    return n > 0 && strchr("\"')]}>,:-", text[n - 1]) && (n < 2 || text[n - 2] != '\\');
}

int Romanizer::finishSentence(char **out, int flush, int consumed, int segmentLeft) {
    if (m_sentenceEnd && segmentLeft > 0)
        consumed += checkRemainingText(m_inputPos + consumed, segmentLeft);
    // Blanks and annotations alone (what a face drawn of marks or the text
    // after a sentence's end leaves) say nothing: no end is added, as the
    // engine names a period that ends nothing.
    bool says = false;
    for (int k = 0; k < m_words.count() && !says; ++k) {
        const WordProperty *node = m_words.at(k);
        says = node && node->m_eType != CT_SPACE && node->m_eType != CT_ANNOTATION;
    }
    int dropped = SentenceToPinyin();
    if (dropped < 0) {
        resetMemory();
        return -1;
    }
    int advance = consumed - dropped;
    if (advance < 1) advance = consumed;  // every call consumes input
    bool atEnd = advance >= m_remaining;
    // A sentence that ends with its own mark (before closing quotes or
    // brackets) needs no added end: the engine would name the second one.
    // After a mark that says nothing (a closing bracket or quote, a comma, a
    // colon) only the period, straight after it, as the engine names a
    // period after such a mark and the caption mark; an English sentence so
    // left at the text's end is ended at once, as the period handed over
    // alone at the flush would be named too.
    size_t n = m_output.length();
    while (n > 0 && m_output.text()[n - 1] == ' ') --n;
    const bool quiet = endsWithQuietMark(m_output.text(), n);
    bool ended = m_caption || m_sentenceEnd || (flush && atEnd);
    if (says && (m_caption || (!m_sentenceEnd && atEnd && (flush || (quiet && m_latinPiece)))) &&
        !endsWithSentenceMark(m_output.text(), m_output.length())) {
        if (quiet) m_output.truncate(n);
        if (!m_output.append(quiet ? "." : " `##.")) {
            m_param->setError(RomErrMemory);
            resetMemory();
            return -1;
        }
        ended = true;
    }
    // An English sentence the text's end left open is ended when the input
    // is flushed (an amount such as $13.99 as the last word of the input
    // otherwise leaves the engine's English unable to go on).
    if (says) m_openSentence = m_latinPiece && !ended;
    m_caption = 0;
    resetMemory();
    m_inputPos += advance;
    m_remaining -= advance;
    *out = m_output.text();
    return 2;
}
