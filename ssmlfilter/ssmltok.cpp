// The SSML tokenizer and the token loop.
#include <ssmlcore/ssmltok.h>

#include <stdlib.h>
#include <string.h>

#include <ssmlcore/ssmlstate.h>
#include <vukdev/ulxlog.h>
#include <vukdev/vukstring.h>

namespace {

const size_t kInitialTextStore = 1024;
const size_t kInitialTagStore = 1024;
const int kInitialTags = 100;
const int kInitialAtts = 10;

const char kComponent[] = "ssmlfilter";
const char kFunction[] = "SSMLFilter::filterSSMLText";
const char kSource[] = "ssmltok";

#define TOK_LOG(level, ...)                                                                \
    do {                                                                                   \
        if (ulxLog.enabledLevel() >= (level))                                              \
            ulxLog.log((level), kComponent, kFunction, kSource, __LINE__, 1, __VA_ARGS__); \
    } while (0)

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
           c == '_' || c == '-';
}

bool isTagNameChar(char c) {
    return isNameChar(c) || c == '?';
}

// Characters at which a run of text may end or change: everything else is
// appended as it stands.
bool specialInText(char c) {
    return c == '<' || c == '&' || c == '"';
}

template <typename T>
bool growArray(T *&array, int &capacity) {
    if (capacity > (1 << 28)) return false;
    T *grown = static_cast<T *>(realloc(array, sizeof(T) * static_cast<size_t>(capacity) * 2));
    if (!grown) return false;
    array = grown;
    capacity *= 2;
    return true;
}

struct NamedReference {
    const char *text;
    size_t length;
    char character;
};

const NamedReference kNamedReferences[] = {
    {"&gt;", 4, '>'}, {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&apos;", 6, '\''}, {"&quot;", 6, '"'},
};

}  // namespace

SSMLTokenizer::SSMLTokenizer()
    : m_in(nullptr),
      m_pos(0),
      m_len(0),
      m_start(MARKUP),
      m_text(nullptr),
      m_textFill(0),
      m_textSize(0),
      m_tags(nullptr),
      m_tagFill(0),
      m_tagSize(0),
      m_tagStack(nullptr),
      m_tagCount(0),
      m_maxTags(0),
      m_attOffsets(nullptr),
      m_attPtrs(nullptr),
      m_numAtts(0),
      m_maxAtts(0),
      m_tagName(-1) {}

SSMLTokenizer::~SSMLTokenizer() {
    XML_ParserDelete();
}

int SSMLTokenizer::XML_ParserCreate() {
    XML_ParserDelete();
    m_text = static_cast<char *>(malloc(kInitialTextStore));
    m_tags = static_cast<char *>(malloc(kInitialTagStore));
    m_tagStack = static_cast<size_t *>(malloc(sizeof(size_t) * kInitialTags));
    m_attOffsets = static_cast<size_t *>(malloc(sizeof(size_t) * kInitialAtts));
    m_attPtrs = static_cast<char **>(malloc(sizeof(char *) * kInitialAtts));
    if (!m_text || !m_tags || !m_tagStack || !m_attOffsets || !m_attPtrs) {
        XML_ParserDelete();
        return -1;
    }
    m_textSize = kInitialTextStore;
    m_tagSize = kInitialTagStore;
    m_maxTags = kInitialTags;
    m_maxAtts = kInitialAtts;
    m_text[0] = '\0';
    m_attPtrs[0] = nullptr;
    return 0;
}

void SSMLTokenizer::XML_ParserDelete() {
    free(m_text);
    free(m_tags);
    free(m_tagStack);
    free(m_attOffsets);
    free(m_attPtrs);
    m_text = m_tags = nullptr;
    m_tagStack = m_attOffsets = nullptr;
    m_attPtrs = nullptr;
    m_textFill = m_textSize = m_tagFill = m_tagSize = 0;
    m_tagCount = m_maxTags = m_numAtts = m_maxAtts = 0;
    m_tagName = -1;
    m_in = nullptr;
    m_pos = m_len = 0;
    m_start = MARKUP;
}

int SSMLTokenizer::setInput(const char *text, size_t length) {
    if (!m_text) return -1;
    if (length > m_textSize) {
        // A run of text is never longer than the input: runs never grow it.
        char *store = static_cast<char *>(malloc(length));
        if (!store) return -1;
        free(m_text);
        m_text = store;
        m_textSize = length;
        m_text[0] = '\0';
    }
    m_in = text;
    m_pos = 0;
    m_len = text ? length : 0;
    m_start = MARKUP;
    return 0;
}

void SSMLTokenizer::beginToken() {
    m_numAtts = 0;
    if (m_attPtrs) m_attPtrs[0] = nullptr;
    if (m_text) m_text[0] = '\0';
}

bool SSMLTokenizer::reserveText(size_t more) {
    if (!m_text) return false;
    if (m_textSize - m_textFill >= more) return true;
    if (more > SIZE_MAX / 4 - m_textFill) return false;
    const size_t size = 2 * (m_textFill + more);
    char *grown = static_cast<char *>(realloc(m_text, size));
    if (!grown) return false;
    m_text = grown;
    m_textSize = size;
    return true;
}

int SSMLTokenizer::AddChar2Buffer(char c) {
    if (!reserveText(1)) return -1;
    m_text[m_textFill++] = c;
    return 0;
}

int SSMLTokenizer::appendText(const char *s, size_t n) {
    if (!reserveText(n)) return -1;
    memcpy(m_text + m_textFill, s, n);
    m_textFill += n;
    return 0;
}

long SSMLTokenizer::AddStr2Buffer(const char *s, size_t n) {
    // Adjacent empty elements store every name twice, more than the input
    // may hold: the store grows as it does for text.
    if (n == SIZE_MAX || !reserveText(n + 1)) return -1;
    const long at = static_cast<long>(m_textFill);
    memcpy(m_text + m_textFill, s, n);
    m_textFill += n;
    m_text[m_textFill++] = '\0';
    return at;
}

int SSMLTokenizer::AddAtt(const char *s, size_t n) {
    // One entry more stays free for the list's end.
    if (m_numAtts + 1 >= m_maxAtts) {
        int capacity = m_maxAtts;
        if (!growArray(m_attOffsets, capacity)) return -1;
        capacity = m_maxAtts;
        if (!growArray(m_attPtrs, capacity)) return -1;
        m_maxAtts = capacity;
    }
    if (!s) {
        for (int i = 0; i < m_numAtts; ++i) m_attPtrs[i] = m_text + m_attOffsets[i];
        m_attPtrs[m_numAtts] = nullptr;
        return 0;
    }
    const long at = AddStr2Buffer(s, n);
    if (at < 0) return -1;
    m_attOffsets[m_numAtts++] = static_cast<size_t>(at);
    m_attPtrs[m_numAtts] = nullptr;
    return 0;
}

int SSMLTokenizer::PushTag(const char *name, size_t n) {
    if (!m_tags || n >= SIZE_MAX / 4) return -1;
    if (m_tagSize - m_tagFill < n + 1) {
        size_t size = m_tagSize;
        while (size - m_tagFill < n + 1) size *= 2;
        char *grown = static_cast<char *>(realloc(m_tags, size));
        if (!grown) return -1;
        m_tags = grown;
        m_tagSize = size;
    }
    if (m_tagCount == m_maxTags && !growArray(m_tagStack, m_maxTags)) return -1;
    memcpy(m_tags + m_tagFill, name, n);
    m_tags[m_tagFill + n] = '\0';
    m_tagStack[m_tagCount++] = m_tagFill;
    m_tagFill += n + 1;
    return 0;
}

int SSMLTokenizer::PopTag(const char *name) {
    if (m_tagCount == 0 || !name) return -1;
    const size_t at = m_tagStack[m_tagCount - 1];
    if (strcasecmp(m_tags + at, name) != 0) return -1;
    --m_tagCount;
    m_tagFill = at;
    return 0;
}

const char *SSMLTokenizer::tagName() const {
    return m_tagName >= 0 && m_text ? m_text + m_tagName : nullptr;
}

const char *SSMLTokenizer::openName(int index) const {
    return index >= 0 && index < m_tagCount ? m_tags + m_tagStack[index] : nullptr;
}

bool SSMLTokenizer::betweenTags() const {
    return m_start == MARKUP || m_start == IN_TEXT;
}

int SSMLTokenizer::startRun(char c) {
    m_textFill = 0;
    m_start = IN_TEXT;
    return AddChar2Buffer(c);
}

size_t SSMLTokenizer::namedReference(char *c) const {
    const size_t left = m_len - m_pos;
    const char *s = m_in + m_pos;
    const bool quoted = s[0] == '"';
    for (const NamedReference &r : kNamedReferences) {
        const size_t n = r.length + (quoted ? 2 : 0);
        if (left < n) continue;
        if (quoted ? (memcmp(s + 1, r.text, r.length) == 0 && s[n - 1] == '"')
                   : memcmp(s, r.text, r.length) == 0) {
            *c = r.character;
            return n;
        }
    }
    return 0;
}

// Each lex function either returns a token or 0 to go on scanning.

int SSMLTokenizer::lexMarkup() {
    const char *s = m_in + m_pos;
    const size_t left = m_len - m_pos;
    if (s[0] == '<' && left >= 2) {
        if (left >= 4 && memcmp(s, "<!--", 4) == 0) {
            m_pos += 4;
            m_start = COMMENT;
            return TEXT;
        }
        if (s[1] == '!') {
            m_pos += 2;
            m_start = DECLARATION;
            return TEXT;
        }
        const size_t from = s[1] == '/' ? 2 : 1;
        // The name, within the longest match the scanner may hold.
        const size_t window = left < kSSMLMaxMatch ? left : kSSMLMaxMatch;
        size_t end = from;
        while (end < window && isTagNameChar(s[end])) ++end;
        if (end == window && window < left && isTagNameChar(s[end])) return TOO_LONG;
        if (end > from && from == 2) {
            // An end tag needs its ">" right after the name.
            if (end < left && s[end] == '>') {
                if (end >= kSSMLMaxMatch) return TOO_LONG;
                const long at = AddStr2Buffer(s + 2, end - 2);
                if (at < 0) return NO_MEMORY;
                m_tagName = at;
                m_pos += end + 1;
                return PopTag(m_text + at) < 0 ? TAG_MISMATCH : CLOSE_TAG;
            }
        } else if (end > from) {
            if (s[1] == '?' && end > 2) {
                m_pos += end;
                m_start = PROC_INSTR;
                return TEXT;
            }
            const long at = AddStr2Buffer(s + 1, end - 1);
            if (at < 0) return NO_MEMORY;
            m_tagName = at;
            if (m_tagCount >= kSSMLMaxOpen) return TOO_DEEP;
            if (PushTag(s + 1, end - 1) < 0) return NO_MEMORY;
            m_pos += end;
            m_start = IN_TAG;
            return 0;
        }
    }
    char c;
    if (const size_t n = (s[0] == '&' || s[0] == '"') ? namedReference(&c) : 0) {
        m_pos += n;
        return startRun(c) < 0 ? NO_MEMORY : 0;
    }
    ++m_pos;
    return startRun(s[0]) < 0 ? NO_MEMORY : 0;
}

int SSMLTokenizer::lexInText() {
    for (;;) {
        size_t run = m_pos;
        while (run < m_len && !specialInText(m_in[run])) ++run;
        if (run > m_pos) {
            if (appendText(m_in + m_pos, run - m_pos) < 0) return NO_MEMORY;
            m_pos = run;
        }
        if (m_pos >= m_len) return 0;
        const char *s = m_in + m_pos;
        const size_t left = m_len - m_pos;
        if (s[0] == '<' && left >= 2) {
            if (left >= 4 && memcmp(s, "<!--", 4) == 0) {
                m_pos += 4;
                m_start = COMMENT;
                return TEXT;
            }
            if (s[1] == '!') {
                m_pos += 2;
                m_start = DECLARATION;
                return TEXT;
            }
            // A tag: given back, read again between tags.
            if (isTagNameChar(s[1]) || (s[1] == '/' && left >= 3 && isTagNameChar(s[2]))) {
                m_start = MARKUP;
                return TEXT;
            }
        }
        char c = s[0];
        size_t n = s[0] == '<' ? 0 : namedReference(&c);
        if (n == 0) n = 1;
        if (AddChar2Buffer(c) < 0) return NO_MEMORY;
        m_pos += n;
    }
}

int SSMLTokenizer::lexInTag() {
    while (m_pos < m_len && isWhite(m_in[m_pos])) ++m_pos;
    if (m_pos >= m_len) return 0;
    const char *s = m_in + m_pos;
    const size_t left = m_len - m_pos;
    const size_t window = left < kSSMLMaxMatch ? left : kSSMLMaxMatch;
    if (isNameChar(s[0])) {
        size_t end = 0;
        while (end < window && isNameChar(s[end])) ++end;
        size_t eq = end;
        while (eq < window && isWhite(s[eq])) ++eq;
        if (eq == window && window < left) return TOO_LONG;
        if (eq < left && s[eq] == '=') {
            // The name keeps the white space that stood before the "=".
            if (AddAtt(s, eq) < 0) return NO_MEMORY;
            m_pos += eq + 1;
            m_start = ATT_VALUE;
            return 0;
        }
        ++m_pos;
        return ATT_ERROR;
    }
    if (s[0] == '>') {
        if (AddAtt(nullptr, 0) < 0) return NO_MEMORY;
        ++m_pos;
        m_start = MARKUP;
        return OPEN_TAG;
    }
    if (s[0] == '/' && left >= 2 && s[1] == '>') {
        if (AddAtt(nullptr, 0) < 0) return NO_MEMORY;
        m_start = EMPTY_END;
        return OPEN_TAG;
    }
    ++m_pos;
    return ATT_ERROR;
}

int SSMLTokenizer::lexAttValue() {
    while (m_pos < m_len) {
        const char *s = m_in + m_pos;
        if (s[0] != '"') {
            // White space and stray characters are skipped alike.
            const void *quote = memchr(s, '"', m_len - m_pos);
            m_pos = quote ? static_cast<size_t>(static_cast<const char *>(quote) - m_in) : m_len;
            continue;
        }
        const size_t left = m_len - m_pos;
        const size_t window = left < kSSMLMaxMatch ? left : kSSMLMaxMatch;
        const void *found = memchr(s + 1, '"', window - 1);
        if (!found) {
            if (window < left) return TOO_LONG;
            ++m_pos;  // no closing quote before the end
            continue;
        }
        const size_t close = static_cast<size_t>(static_cast<const char *>(found) - s);
        // Trailing condition: white space, ">" or "/>" follows.
        bool follows = false;
        const size_t t = close + 1;
        if (t < left) {
            if (t >= window) return TOO_LONG;
            if (isWhite(s[t]) || s[t] == '>') {
                follows = true;
            } else if (s[t] == '/' && t + 1 < left) {
                if (t + 1 >= window) return TOO_LONG;
                follows = s[t + 1] == '>';
            }
        }
        if (!follows) {
            ++m_pos;
            continue;
        }
        if (AddAtt(s + 1, close - 1) < 0) return NO_MEMORY;
        m_pos += close + 1;
        m_start = IN_TAG;
        return 0;
    }
    return 0;
}

int SSMLTokenizer::lexEmptyEnd() {
    if (m_len - m_pos >= 2 && m_in[m_pos] == '/' && m_in[m_pos + 1] == '>') {
        const char *name = openName(m_tagCount - 1);
        if (!name) return TAG_MISMATCH;
        const long at = AddStr2Buffer(name, strlen(name));
        if (at < 0) return NO_MEMORY;
        m_tagName = at;
        m_pos += 2;
        m_start = MARKUP;
        return PopTag(m_text + at) < 0 ? TAG_MISMATCH : CLOSE_TAG;
    }
    ++m_pos;
    return 0;
}

int SSMLTokenizer::yylex() {
    if (!m_text) return NO_MEMORY;
    for (;;) {
        if (m_pos >= m_len) {
            if (m_start == IN_TEXT) {
                m_start = MARKUP;
                return TEXT;
            }
            return END;
        }
        int token = 0;
        switch (m_start) {
        case MARKUP:
            token = lexMarkup();
            break;
        case IN_TEXT:
            token = lexInText();
            break;
        case IN_TAG:
            token = lexInTag();
            break;
        case ATT_VALUE:
            token = lexAttValue();
            break;
        case EMPTY_END:
            token = lexEmptyEnd();
            break;
        case COMMENT: {
            const char *s = m_in + m_pos;
            const void *end = memmem(s, m_len - m_pos, "-->", 3);
            m_pos = end ? static_cast<size_t>(static_cast<const char *>(end) - m_in) + 3 : m_len;
            if (end) m_start = MARKUP;
            break;
        }
        case PROC_INSTR:
        case DECLARATION: {
            // An instruction ends at "?>" or ">", so at its first ">".
            const char *s = m_in + m_pos;
            const void *end = memchr(s, '>', m_len - m_pos);
            m_pos = end ? static_cast<size_t>(static_cast<const char *>(end) - m_in) + 1 : m_len;
            if (end) m_start = MARKUP;
            break;
        }
        }
        if (token != 0) return token;
    }
}

namespace {

void closeAll(SSMLTokenizer &tok, const SSMLHandlers &handlers, void *data, bool error) {
    for (int i = tok.openCount() - 1; i >= 0; --i) {
        const char *name = tok.openName(i);
        if (error)
            TOK_LOG(UlxLog::LOG_DEBUG, "Forcefully closing tag %s due to Error", name);
        else
            TOK_LOG(UlxLog::LOG_DEBUG, "Forcefully closing tag %s ", name);
        handlers.endElement(data, name);
    }
}

}  // namespace

int SSMLRunTokens(const char *text, size_t length, SSMLState *state, const SSMLHandlers &handlers,
                  void *data) {
    SSMLTokenizer tok;
    if (tok.XML_ParserCreate() < 0) {
        TOK_LOG(UlxLog::LOG_ERROR, "Error allocating initial memory for parser");
        return kLoopNoParser;
    }
    if (tok.setInput(text, length) < 0) {
        TOK_LOG(UlxLog::LOG_ERROR, "Error allocating memory for input buffer by parser");
        return kLoopNoTextStore;
    }
    for (;;) {
        if (state && state->getErrorSet()) return kLoopStateError;
        tok.beginToken();
        const int token = tok.yylex();
        switch (token) {
        case OPEN_TAG:
            TOK_LOG(UlxLog::LOG_DEBUG, "Parser found opening tag %s", tok.tagName());
            handlers.startElement(data, tok.tagName(), tok.atts());
            break;
        case CLOSE_TAG:
            TOK_LOG(UlxLog::LOG_DEBUG, "Parser found closing tag %s", tok.tagName());
            handlers.endElement(data, tok.tagName());
            break;
        case TEXT:
            TOK_LOG(UlxLog::LOG_DEBUG, "Parser found untagged text");
            handlers.charData(data, tok.text(), tok.textLength());
            tok.resetText();
            break;
        case END:
            TOK_LOG(UlxLog::LOG_DEBUG, "Parser done with input text");
            if (tok.openCount() > 0) {
                TOK_LOG(UlxLog::LOG_DEBUG, "Found unmatched open tags.");
                closeAll(tok, handlers, data, false);
            }
            return tok.betweenTags() ? static_cast<int>(END) : kLoopUnfinished;
        case ATT_ERROR:
            TOK_LOG(UlxLog::LOG_WARNING, "Error found inside the attribute list of a tag");
            closeAll(tok, handlers, data, true);
            return token;
        case TOO_LONG:
            TOK_LOG(UlxLog::LOG_WARNING,
                    "Markup longer than %zu bytes, synthesizing only till there", kSSMLMaxMatch);
            closeAll(tok, handlers, data, true);
            return token;
        case TOO_DEEP:
            TOK_LOG(UlxLog::LOG_WARNING,
                    "More than %d elements open, synthesizing only till the deepest", kSSMLMaxOpen);
            closeAll(tok, handlers, data, true);
            return token;
        case NO_MEMORY:
            TOK_LOG(
                UlxLog::LOG_ERROR,
                "Error while attempting to allocate memory by parser, returning processed text");
            closeAll(tok, handlers, data, true);
            return token;
        case TAG_MISMATCH:
            TOK_LOG(UlxLog::LOG_WARNING,
                    "Mismatched tag found by parser, synthesizing only till illegal tag");
            closeAll(tok, handlers, data, true);
            return token;
        default:
            return token;
        }
    }
}
