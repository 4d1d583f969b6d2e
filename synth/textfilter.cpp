// The text filter: language-independent filters, libulx's own annotations
// and the text requests between them.
#include <ulxsynth/textfilter.h>

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include <ulxsynth/filtermanager.h>
#include <ulxsynth/synththread.h>
#include <ulxsynth/ulxstate.h>

namespace {

// Languages whose text is double-byte: a byte above 0x80 leads a pair, so
// its trail byte is never taken for a backquote.
bool isDoubleByteLanguage(uint32_t packed) {
    // Language << 16, code set << 8, dialect, compared as a whole: `l11.0.8 gives 0xb0800, which
    // is listed, while 0x60003 is not.
    static const uint32_t kDoubleByte[] = {
        0x60000, 0x60001, 0x60800, 0x60801, 0x80000, 0x80800, 0xb0000, 0xb0001, 0xb0800, 0xb0801};
    for (uint32_t l : kDoubleByte)
        if (l == packed) return true;
    return false;
}

// A decimal number as "%d%n" reads it (blanks and a sign first).  direct
// receives the count of digits right at text, the part the annotation
// covers.
bool readNumber(const char *text, long *value, int *direct) {
    const char *p = text;
    *direct = 0;
    while (*p != 0 && isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    // The sign counts for the value but not for direct: "-20" gives -20 with direct 0, "150" gives
    // 150 with direct 3.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!isdigit(static_cast<unsigned char>(*p))) return false;
    long long v = 0;
    while (isdigit(static_cast<unsigned char>(*p))) {
        // Growth stops once the limit is reached, so a long run of digits cannot overflow v; the
        // rest are only stepped over and the value is clamped below.
        if (v < 0x7fffffffLL) v = v * 10 + (*p - '0');
        ++p;
    }
    if (v > 0x7fffffffLL) v = 0x7fffffffLL;
    *value = static_cast<long>(negative ? -v : v);
    while (isdigit(static_cast<unsigned char>(text[*direct]))) ++*direct;
    return true;
}

// The word after a text form of `vs, `vb or `vf: up to white space, at most
// 99 characters, in a malloc'd copy (null when out of memory).
char *copyWord(const char *text) {
    const char *p = text;
    while (*p != 0 && isspace(static_cast<unsigned char>(*p))) ++p;
    size_t n = 0;
    while (n < 99 && p[n] != 0 && !isspace(static_cast<unsigned char>(p[n]))) ++n;
    // Text with no word left gives an empty string, not null. The caller frees the copy.
    char *copy = static_cast<char *>(malloc(n + 1));
    if (copy == nullptr) return nullptr;
    memcpy(copy, p, n);
    copy[n] = 0;
    return copy;
}

// Returns 0 with a malloc'd string the caller frees, or -1 with length 0 and a null string. The
// length covers the whole annotation: `aud"a.wav" is 1 + 3 + 1 + 5 + 1 = 11.
int quotedAnnotation(const char *text, const char *code, int *length, char **string) {
    *length = 0;
    *string = nullptr;
    size_t codeLength = strlen(code);
    // The order matters: the byte after the code is read only once the code has matched, so the
    // test cannot run past the end of a short text.
    if (text[0] != '`' || strncmp(text + 1, code, codeLength) != 0 || text[1 + codeLength] != '"')
        return -1;
    const char *open = text + 2 + codeLength;
    const char *close = strchr(open, '"');
    // An index without its closing quote is none; nothing is kept of it.
    if (close == nullptr) return -1;
    size_t n = static_cast<size_t>(close - open);
    char *copy = static_cast<char *>(malloc(n + 1));
    if (copy == nullptr) return -1;
    memcpy(copy, open, n);
    copy[n] = 0;
    *string = copy;
    *length = static_cast<int>(close + 1 - text);
    return 0;
}

}  // namespace

TextFilter::TextFilter() : m_pThread(nullptr), m_pState(nullptr) {}

// The state and the thread belong to the caller of addText; nothing is released here.
TextFilter::~TextFilter() {}

// Expects text to point at the backquote, which it does not check. The outputs are cleared first,
// so -1 leaves kind 0, and an unknown annotation returns 0 with kind 0 too: callers go by kind.
// For kinds 30 to 32 value is a pointer to a malloc'd word that the caller must free or hand on.
int TextFilter::processAnnotations(const char *text, int *length, unsigned long *kind,
                                   unsigned long *value, unsigned long *extra) {
    *length = 0;
    *kind = 0;
    *value = 0;
    *extra = 0;
    long number = 0;
    int digits = 0;
    const char c = text[1];
    if (c == '0' || c == '1' || c == '2' || c == '3' || c == '4') {
        *kind = 13;
        *length = c == '0' && text[2] == '0' ? 3 : 2;
        return 0;
    }
    if (c == 'f' || (c == 'g' && text[2] == 'f')) {
        // `fa12 has its a at text[2] and its number from text[3], length 3 + 2 = 5; `gfa7 has both
        // one place later, length 4 + 1 = 5.
        const int code = c == 'f' ? 1 : 2;  // the letters of the code
        const char which = text[1 + code];
        if (which != 'a' && which != 'd') return -1;
        *kind = c == 'f' ? 19 : 20;
        *extra = which == 'a' ? 1 : 0;
        // The number may be missing: `fd is accepted with value 0 and length 3.
        if (readNumber(text + 2 + code, &number, &digits)) {
            *value = static_cast<unsigned long>(number);
            *length = 2 + code + digits;
        } else {
            *length = 2 + code;
        }
        return 0;
    }
    if (c != 'v') return 0;
    const char d = text[2];
    if (isdigit(static_cast<unsigned char>(d))) {
        readNumber(text + 2, &number, &digits);
        *kind = 16;
        *value = static_cast<unsigned long>(number);
        *length = 2 + digits;
        return 0;
    }
    if (d == 'v') {
        // This form has no word variant, so `vvloud is refused.
        if (!readNumber(text + 3, &number, &digits)) return -1;
        *kind = 12;
        *value = static_cast<unsigned long>(number);
        *length = 3 + digits;
        return 0;
    }
    if (d == 's' || d == 'b' || d == 'f') {
        const unsigned long numbered = d == 's' ? 11 : d == 'b' ? 7 : 8;
        // With `vs-20 the value is -20 but the length only 3, because digits counts those right
        // after the letter.
        if (readNumber(text + 3, &number, &digits)) {
            *kind = numbered;
            *value = static_cast<unsigned long>(number);
            *length = 3 + digits;
        } else {
            char *word = copyWord(text + 3);
            // Out of memory leaves kind 0, so the annotation is treated as unknown.
            if (word == nullptr) return 0;
            *kind = d == 's' ? 30 : d == 'b' ? 31 : 32;
            *value = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(word));
            *length = 3;
        }
        return 0;
    }
    *length = 2;
    return 0;
}

// Returns an object the caller deletes, or null when there is no language annotation or no memory.
// Without a dialect 3 is used and without a code set 0, so `l6 packs to 0x60003.
LangIdentifier *TextFilter::processLanguageAnnotation(const char *text, int *length) {
    *length = 0;
    if (text[0] != '`' || text[1] != 'l') return nullptr;
    const char *p = text + 2;
    auto number = [&p](unsigned long *out) {
        if (!isdigit(static_cast<unsigned char>(*p))) return false;
        unsigned long v = 0;
        while (isdigit(static_cast<unsigned char>(*p))) {
            // Stops adding digits from 0x10000 on, so v cannot overflow however many follow.
            if (v < 0x10000) v = v * 10 + static_cast<unsigned long>(*p - '0');
            ++p;
        }
        *out = v;
        return true;
    };
    unsigned long language = 0, dialect = 3, codeSet = 0;
    if (!number(&language)) return nullptr;
    // Marks the end of the last part accepted. A dot without a digit after it stays in the text:
    // `l6.x has length 3.
    const char *end = p;
    // Language 0 takes no dialect: `l0.1 ends after the 0.
    if (language != 0 && p[0] == '.' && isdigit(static_cast<unsigned char>(p[1]))) {
        ++p;
        number(&dialect);
        end = p;
        if (p[0] == '.' && isdigit(static_cast<unsigned char>(p[1]))) {
            ++p;
            number(&codeSet);
            end = p;
        }
    }
    LangIdentifier *id =
        new (std::nothrow) LangIdentifier(static_cast<unsigned char>(language & 0xff),
                                          static_cast<unsigned char>(dialect & 0xff),
                                          static_cast<unsigned char>(codeSet & 0xff));
    if (id != nullptr) *length = static_cast<int>(end - text);
    return id;
}

int TextFilter::processStringCallbackAnnotation(const char *text, int *length, char **string) {
    return quotedAnnotation(text, "ui", length, string);
}

int TextFilter::processAudioCallbackAnnotation(const char *text, int *length, char **string) {
    return quotedAnnotation(text, "aud", length, string);
}

// Reads the same parameter, 2 of type 0, that a language annotation sets. Without a state, or when
// it cannot be read, text counts as single-byte.
bool TextFilter::doubleByte() {
    int32_t language = 0;
    if (m_pState == nullptr || m_pState->getParam(0, 2, &language) != 0) return false;
    return isDoubleByteLanguage(static_cast<uint32_t>(language));
}

// Returns -8 for a mode other than 0, -2 without a thread, state or memory, -3 for a null text or
// negative length, and otherwise what the walk over the text gives.
long TextFilter::addText(void *text, long length, long, long annotations, long mode,
                         ULXstate *state, SynthThread *thread) {
    m_pState = state;
    m_pThread = thread;
    if (mode != 0) return -8;
    if (thread == nullptr || state == nullptr) return -2;
    if (text == nullptr || length < 0) return -3;
    // The walk writes blanks over annotations it acts on: into its own copy,
    // the caller's text may be read-only.
    const char *in = static_cast<const char *>(text);
    // Ends at length or at the first zero byte, whichever comes first, so the text needs no
    // terminator within length.
    size_t n = strnlen(in, static_cast<size_t>(length));
    char *copy = static_cast<char *>(malloc(n + 1));
    if (copy == nullptr) return -2;
    memcpy(copy, in, n);
    copy[n] = 0;
    long result = processGlobalFilters(copy, static_cast<long>(n), annotations);
    free(copy);
    return result;
}

// One piece through the language-independent filters, then processText on a
// buffer of our own.  A piece that cannot be copied or that the filters
// drop is not queued; the walk goes on.
long TextFilter::filterAndProcess(const char *piece, long length, long annotations, bool *done) {
    *done = false;
    // With done false the caller keeps the result it already had.
    if (length <= 0) return 0;
    char *copy = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
    if (copy == nullptr) return 0;
    memcpy(copy, piece, static_cast<size_t>(length));
    copy[length] = 0;
    // A copy made under the filter manager's lock: another thread may
    // filter through, delete or load the same filter meanwhile.
    char *filtered = m_pThread->getFilterMngr()->filterTextCopy(copy, 0);
    long result = 0;
    if (filtered != nullptr) {
        // Measured again, as a filter may change the length.
        result = processText(filtered, strlen(filtered), annotations);
        *done = true;
        free(filtered);
    }
    free(copy);
    return result;
}

// First of two walks. It cuts only at the kind 20 annotations, so that each piece is filtered
// before the next switch takes effect. "ab `gfa3cd" sends "ab ", sets parameter 20, then sends
// five blanks and "cd".
long TextFilter::processGlobalFilters(char *text, long length, long annotations) {
    const bool dbcs = doubleByte();
    long result = 0;
    long start = 0;
    long i = 0;
    while (i < length && text[i] != 0) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (dbcs && c > 0x80) {
            // Skips lead and trail byte together. A lead byte at the very end carries i past
            // length, which is why it is clamped after the loop.
            i += 2;
            continue;
        }
        if (annotations && c == '`' && (i == 0 || text[i - 1] != '\\')) {
            int len;
            unsigned long kind, value, extra;
            processAnnotations(text + i, &len, &kind, &value, &extra);
            if (kind == 20) {
                if (i > start) {
                    bool done;
                    result = filterAndProcess(text + start, i - start, annotations, &done);
                    if (done && result != 0) return result;
                }
                // Set before setParam is tried: if the switch is refused, the annotation stays at
                // the head of the next piece, where processText meets it again.
                start = i;
                if (m_pState->setParam(
                        0, 20, static_cast<long>(value), m_pThread, static_cast<int32_t>(extra)) ==
                    0) {
                    // Blanked, not removed, so the offsets and the length stay valid.
                    memset(text + i, ' ', static_cast<size_t>(len));
                    i += len;
                    continue;
                }
            } else if (kind >= 30 && kind <= 32) {
                // This walk has no use for the word; processText reads the annotation again and
                // makes its own copy.
                free(reinterpret_cast<void *>(value));
            }
        }
        ++i;
    }
    if (i > length) i = length;
    if (i > start) {
        bool done;
        long r = filterAndProcess(text + start, i - start, annotations, &done);
        // A last piece that was not queued leaves the result of the one before.
        if (done) result = r;
    }
    return result;
}

// Second walk, over a buffer it may write to. Text before an annotation is queued first, then the
// annotation acts, so requests keep the order of the text. Returns the error of a refused piece,
// or else the result of the last setting or index, unless the final piece fails.
long TextFilter::processText(char *text, unsigned long length, long annotations) {
    const bool dbcs = doubleByte();
    long result = 0;
    unsigned long start = 0;
    bool stopped = false;
    // A piece refused stops the walk, and its error is the text's.
    auto flush = [&](unsigned long at) {
        if (at > start) {
            long r = m_pThread->requests().addText(
                text + start, static_cast<uint32_t>(at - start), static_cast<int>(annotations));
            if (r != 0) {
                stopped = true;
                result = r;
            }
        }
        // The next piece starts at the annotation itself, which therefore goes along as text
        // unless it is blanked.
        start = at;
    };
    auto blank = [&](unsigned long &at, int len) {
        memset(text + at, ' ', static_cast<size_t>(len));
        at += static_cast<unsigned long>(len);
    };
    unsigned long i = 0;
    while (!stopped && i < length && text[i] != 0) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (dbcs && c > 0x80) {
            i += 2;
            continue;
        }
        if (!annotations || c != '`' || (i != 0 && text[i - 1] == '\\')) {
            ++i;
            continue;
        }
        int len;
        unsigned long kind, value, extra;
        processAnnotations(text + i, &len, &kind, &value, &extra);
        // Kinds that set a parameter are handled here. The others, 13 and 0 among them, go on to
        // the index and language readers and stay in the text if none takes them.
        switch (kind) {
        case 7:
        case 8:
        case 11:
        case 12:
        case 16:
        case 19:
        case 20:
        case 30:
        case 31:
        case 32: {
            flush(i);
            if (stopped) {
                // setParam will not be reached, so the word has to be freed here.
                if (kind >= 30) free(reinterpret_cast<void *>(value));
                break;
            }
            const int32_t type = kind == 16 || kind == 19 || kind == 20 ? 0 : 1;
            // A word goes on as its address; a number passes through long first so that -20 keeps
            // its sign. After setParam this walk does not touch the word again.
            const intptr_t v = kind >= 30 ? static_cast<intptr_t>(value)
                                          : static_cast<intptr_t>(static_cast<long>(value));
            const int32_t x = kind == 19 || kind == 20 ? static_cast<int32_t>(extra) : 0;
            result = m_pState->setParam(type, static_cast<int32_t>(kind), v, m_pThread, x);
            // Only a filter switch that was accepted is blanked; the other annotations stay in the
            // text of the next piece.
            if ((kind == 19 || kind == 20) && result == 0)
                blank(i, len);
            else
                i += len > 0 ? static_cast<unsigned long>(len) : 1;
            continue;
        }
        default:
            break;
        }
        // The break inside the switch left only the switch.
        if (stopped) break;
        char *string = nullptr;
        const bool isString = processStringCallbackAnnotation(text + i, &len, &string) == 0;
        if (isString || processAudioCallbackAnnotation(text + i, &len, &string) == 0) {
            flush(i);
            if (!stopped) {
                result = isString ? m_pThread->requests().insertIndex(string)
                                  : m_pThread->requests().insertAudioIndex(string);
                blank(i, len);
            }
            // Freed on both paths, also when the flush stopped the walk and no index was inserted.
            free(string);
            continue;
        }
        LangIdentifier *language = processLanguageAnnotation(text + i, &len);
        if (language != nullptr) {
            flush(i);
            if (!stopped) {
                // When the language is refused, result keeps the error and the annotation stays as
                // text: "ab `l2 cd" is queued as "ab " and "`l2 cd".
                result = m_pState->setParam(
                    0, 2, static_cast<intptr_t>(language->getPackedInt()), m_pThread, 0);
                if (result == 0) {
                    blank(i, len);
                    delete language;
                    continue;
                }
            }
            delete language;
        }
        ++i;
    }
    if (i > length) i = length;
    if (!stopped && i > start) {
        long r = m_pThread->requests().addText(
            text + start, static_cast<uint32_t>(i - start), static_cast<int>(annotations));
        // Only a failure replaces result, so an error from the last annotation survives a final
        // piece that goes well.
        if (r != 0) result = r;
    }
    return result;
}
