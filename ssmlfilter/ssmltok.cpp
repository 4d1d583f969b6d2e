// The SSML tokenizer and the token loop.
#include <ssmlcore/ssmltok.h>

#include <ctype.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <ssmlcore/ssmlescape.h>
#include <ssmlcore/ssmlstate.h>
#include <vukdev/ulxlog.h>
#include <vukdev/vukstring.h>

namespace {

// Starting sizes. They must stay above 0, because the tag, stack and attribute stores grow by
// doubling and 0 doubled stays 0.
const size_t kInitialTextStore = 1024;
const size_t kInitialTagStore = 1024;
const int kInitialTags = 100;
const int kInitialAtts = 10;

const char kComponent[] = "ssmlfilter";
const char kFunction[] = "SSMLFilter::filterSSMLText";
const char kSource[] = "ssmltok";

// The level is tested first, so the arguments are evaluated just when the message will be logged.
// The do/while makes one statement of it, which closeAll needs for its if/else without braces.
#define TOK_LOG(level, ...)                                                                \
    do {                                                                                   \
        if (ulxLog.enabledLevel() >= (level))                                              \
            ulxLog.log((level), kComponent, kFunction, kSource, __LINE__, 1, __VA_ARGS__); \
    } while (0)

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// ASCII only and without ".": <a.b> is the tag "a", after which the "." is skipped and "b" is read
// as an attribute without a value. Entity names allow "." separately in ampersand().
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
           c == '_' || c == '-';
}

// The extra "?" lets "<?xml" pass as a tag start; lexStartTag then sorts it out as an instruction.
bool isTagNameChar(char c) {
    return isNameChar(c) || c == '?';
}

// Characters at which a run of text may end or change: everything else is
// appended as it stands.
bool specialInText(char c) {
    // The double quote is here because a reference may stand inside quotes, as in "&lt;", and
    // namedReference must see it from its opening quote.
    return c == '<' || c == '&' || c == '"';
}

// Doubles the array with realloc, so T must be a type that can be moved byte by byte. The check on
// capacity keeps the doubled int at 2^29 or less. On failure both array and capacity are unchanged
// and still usable.
template <typename T>
bool growArray(T *&array, int &capacity) {
    if (capacity > (1 << 28)) return false;
    T *grown = static_cast<T *>(realloc(array, sizeof(T) * static_cast<size_t>(capacity) * 2));
    if (!grown) return false;
    array = grown;
    capacity *= 2;
    return true;
}

// The length is stored beside the text and must match it; it is both the number of bytes compared
// and the number skipped.
struct NamedReference {
    const char *text;
    size_t length;
    char character;
};

const NamedReference kNamedReferences[] = {
    {"&gt;", 4, '>'},
    {"&amp;", 5, '&'},
    {"&lt;", 4, '<'},
    {"&apos;", 6, '\''},
    {"&quot;", 6, '"'},
};

}  // namespace

// Allocates nothing: until XML_ParserCreate has succeeded, setInput returns -1 and yylex returns
// NO_MEMORY. In m_tagName, which is an offset, -1 stands for no name.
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
      m_tagName(-1),
      m_repairs(nullptr),
      m_tokenStart(0),
      m_openerAt(0),
      m_ignored(0),
      m_pendingCloses(0),
      m_skipTag(false),
      m_dropValue(false) {}

SSMLTokenizer::~SSMLTokenizer() {
    XML_ParserDelete();
}

// May be called again, since it first releases what is held. Either all five stores exist
// afterwards or none does; the sizes are set once all allocations have worked.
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

// Frees the stores and returns to the state before creation. Setting the pointers to null makes a
// second call harmless. The input is not freed, as it belongs to the caller, and the repairs sink
// stays set.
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
    m_tokenStart = m_openerAt = 0;
    m_ignored = m_pendingCloses = 0;
    m_skipTag = m_dropValue = false;
}

// Keeps the caller's pointer without copying, so the text must outlive the tokenizing. Null text
// counts as empty input, whatever the length. On failure the old store and input remain.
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

// Drops the last token's attributes and overwrites the first byte of the store that holds names,
// values and text, so the handlers must be done with that token.
void SSMLTokenizer::beginToken() {
    m_numAtts = 0;
    if (m_attPtrs) m_attPtrs[0] = nullptr;
    if (m_text) m_text[0] = '\0';
}

// Makes room for more bytes behind m_textFill. With 1000 of 1024 used, 100 more lead to 2 * 1100 =
// 2200. The bound keeps that doubling from wrapping. Growing may move the store, so names and
// values are kept as offsets and a pointer into it must be taken afresh after each append.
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

// Adds no NUL: a run of text is measured by m_textFill and may hold any bytes. The source must not
// lie in m_text, which may move before the copy.
int SSMLTokenizer::appendText(const char *s, size_t n) {
    if (!reserveText(n)) return -1;
    memcpy(m_text + m_textFill, s, n);
    m_textFill += n;
    return 0;
}

// Returns the offset of the NUL-terminated copy, or -1. An offset stays right when a later append
// moves the store. The test against SIZE_MAX keeps n + 1 from wrapping to 0.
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

// Names and values are added in turn, each by its offset. A null s ends the list, and at that
// point the offsets become pointers: earlier ones could go stale with the next append.
int SSMLTokenizer::AddAtt(const char *s, size_t n) {
    // One entry more stays free for the list's end.
    if (m_numAtts + 1 >= m_maxAtts) {
        // Both arrays must grow from the same capacity, so each call gets a fresh copy of it.
        // m_maxAtts changes after both have grown; if the second fails, the old limit still holds
        // for both.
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

// Open names lie one after another in m_tags, and m_tagStack holds where each begins: "speak" and
// then "p" give offsets 0 and 6 and a fill of 8. Both stores are grown before anything is written,
// so a failure leaves the open elements as they were.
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

// Looks at the innermost open element alone and ignores case, so </speak> closes <Speak>. A
// mismatch changes nothing. After a pop the name's bytes are free for the next PushTag.
int SSMLTokenizer::PopTag(const char *name) {
    if (m_tagCount == 0 || !name) return -1;
    const size_t at = m_tagStack[m_tagCount - 1];
    if (strcasecmp(m_tags + at, name) != 0) return -1;
    --m_tagCount;
    m_tagFill = at;
    return 0;
}

// The pointer lasts until the text store grows or is written over by a later token.
const char *SSMLTokenizer::tagName() const {
    return m_tagName >= 0 && m_text ? m_text + m_tagName : nullptr;
}

// The range check lets callers ask for m_tagCount - 1 without testing for an empty stack: index -1
// gives null.
const char *SSMLTokenizer::openName(int index) const {
    return index >= 0 && index < m_tagCount ? m_tags + m_tagStack[index] : nullptr;
}

int SSMLTokenizer::startRun(char c) {
    m_textFill = 0;
    m_start = IN_TEXT;
    return AddChar2Buffer(c);
}

// Returns how many bytes the reference takes, or 0, in which case *c is untouched; lexInText
// relies on that for a lone quote. With quotes around it the quotes go too: "&lt;" takes 6 bytes
// and yields one "<". Needs m_pos before the end, as it reads the first byte at once.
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

// Notes a tolerated fault at a byte offset of the input. It has no influence on the tokens, and
// without a sink it does nothing.
void SSMLTokenizer::repair(size_t at, const char *format, ...) {
    if (!m_repairs) return;
    va_list args;
    va_start(args, format);
    m_repairs->vnote(at, format, args);
    va_end(args);
}

// Gives repair an empty string where there is no name, as a null pointer is not valid for %s.
const char *SSMLTokenizer::tagLabel() const {
    const char *name = tagName();
    return name ? name : "";
}

// Each lex function either returns a token or 0 to go on scanning.

int SSMLTokenizer::lexBang(bool inRun) {
    const char *s = m_in + m_pos;
    const size_t left = m_len - m_pos;
    // Kept so that reopen can come back here if the end is not found.
    m_openerAt = m_pos;
    if (left >= 4 && memcmp(s, "<!--", 4) == 0) {
        m_pos += 4;
        m_start = COMMENT;
        return TEXT;
    }
    if (left >= 9 && memcmp(s, "<![CDATA[", 9) == 0) {
        // Its content is text: it joins the run under way.
        m_pos += 9;
        if (!inRun) m_textFill = 0;
        m_start = CDATA;
        return 0;
    }
    m_pos += 2;
    m_start = DECLARATION;
    return TEXT;
}

// Past a name too long to hold: the tag is skipped to its ">".
int SSMLTokenizer::skipLongTag(size_t nameLength) {
    repair(m_pos, "tag name of %zu bytes ignored", nameLength);
    const void *close = memchr(m_in + m_pos, '>', m_len - m_pos);
    m_pos = close ? static_cast<size_t>(static_cast<const char *>(close) - m_in) + 1 : m_len;
    return 0;
}

// Reads the name and leaves the rest to lexInTag: OPEN_TAG is returned once the attributes are
// known. Called with a tag name character behind the "<".
int SSMLTokenizer::lexStartTag() {
    const char *s = m_in + m_pos;
    const size_t left = m_len - m_pos;
    size_t end = 1;
    while (end < left && isTagNameChar(s[end])) ++end;
    // An instruction needs at least one more name character; a "?" alone is taken as a tag name.
    if (s[1] == '?' && end > 2) {
        m_openerAt = m_pos;
        m_pos += end;
        m_start = PROC_INSTR;
        return TEXT;
    }
    if (end - 1 > kSSMLMaxMatch) return skipLongTag(end - 1);
    // The name is stored twice: in the text store for this token, and by PushTag for the element's
    // end.
    const long at = AddStr2Buffer(s + 1, end - 1);
    if (at < 0) return NO_MEMORY;
    m_tagName = at;
    if (m_tagCount >= kSSMLMaxOpen) {
        // Its text is read; its markup is not.
        repair(m_pos,
               "element <%.32s> nested deeper than %d, its markup ignored",
               m_text + at,
               kSSMLMaxOpen);
        // An element past the limit is not pushed. Its attributes are read but not kept, and
        // finishStartTag counts it in m_ignored so that its end tag can be swallowed.
        m_skipTag = true;
    } else if (PushTag(s + 1, end - 1) < 0) {
        return NO_MEMORY;
    }
    m_pos += end;
    m_start = IN_TAG;
    return 0;
}

// Delivers one CLOSE_TAG per call; yylex comes here first until the count is 0. The name is copied
// to the text store because the pop gives up its place in m_tags.
int SSMLTokenizer::closePending() {
    const char *name = openName(m_tagCount - 1);
    if (!name) {
        m_pendingCloses = 0;
        return 0;
    }
    const long at = AddStr2Buffer(name, strlen(name));
    if (at < 0) return NO_MEMORY;
    m_tagName = at;
    --m_tagCount;
    m_tagFill = m_tagStack[m_tagCount];
    --m_pendingCloses;
    return CLOSE_TAG;
}

int SSMLTokenizer::lexEndTag() {
    const char *s = m_in + m_pos;
    const size_t left = m_len - m_pos;
    size_t end = 2;
    while (end < left && isTagNameChar(s[end])) ++end;
    // Matches the handling of a start tag with such a name, which was not pushed.
    if (end - 2 > kSSMLMaxMatch) return skipLongTag(end - 2);
    size_t close = end;
    while (close < left && isWhite(s[close])) ++close;
    const long at = AddStr2Buffer(s + 2, end - 2);
    if (at < 0) return NO_MEMORY;
    m_tagName = at;
    const char *name = m_text + at;
    if (close < left && s[close] == '>') {
        ++close;
    } else {
        repair(m_pos, "end tag </%.32s> not closed by >", name);
        // Goes back to just behind the name, so white space that was looked over is still read as
        // text.
        close = end;
    }
    // The repair below needs the tag's own position, and m_pos moves past it first.
    const size_t from = m_pos;
    m_pos += close;
    m_start = MARKUP;
    // Past the nesting limit every end closes an element whose markup was ignored.
    if (m_ignored > 0) {
        // Taken off for any name, without comparing. Ends reach the open elements again once as
        // many have passed as there were ignored starts.
        --m_ignored;
        return 0;
    }
    if (PopTag(name) == 0) return CLOSE_TAG;
    repair(from, "mismatched end tag </%.32s>", name);
    // It closes up to the open element it names, or nothing when none does.
    for (int i = m_tagCount - 2; i >= 0; --i) {
        if (strcasecmp(m_tags + m_tagStack[i], name) == 0) {
            m_pendingCloses = m_tagCount - i;
            return closePending();
        }
    }
    return 0;
}

// Decides what stands between tokens. A "<" that opens nothing, as in "a < b", counts as text.
// Text is not consumed here; lexInText reads it from the same position.
int SSMLTokenizer::lexMarkup() {
    const char *s = m_in + m_pos;
    const size_t left = m_len - m_pos;
    if (s[0] == '<' && left >= 2) {
        m_tokenStart = m_pos;
        if (s[1] == '!') return lexBang(false);
        if (s[1] == '/' && left >= 3 && isTagNameChar(s[2])) return lexEndTag();
        if (isTagNameChar(s[1])) return lexStartTag();
    }
    // Anything else starts a run of text.
    m_textFill = 0;
    m_start = IN_TEXT;
    return 0;
}

// An "&" in text: one of the five references, an entity reference (never
// expanded: dropped), or the character itself.
int SSMLTokenizer::ampersand() {
    const char *s = m_in + m_pos;
    const size_t left = m_len - m_pos;
    char c;
    // The five references must be tried first, or the entity branch below would drop them.
    if (const size_t n = namedReference(&c)) {
        m_pos += n;
        return AddChar2Buffer(c) < 0 ? NO_MEMORY : 0;
    }
    size_t e = 1;
    // A name must start with a letter, "_" or ":", so "&#65;" is no entity here and stays in the
    // text unchanged. The cast matters because isalpha is undefined for negative char values.
    if (e < left && (isalpha(static_cast<unsigned char>(s[e])) || s[e] == '_' || s[e] == ':'))
        while (e < left && (isNameChar(s[e]) || s[e] == '.')) ++e;
    if (e > 1 && e < left && s[e] == ';') {
        repair(
            m_pos, "entity &%.*s; not expanded", static_cast<int>(e - 1 < 32 ? e - 1 : 32), s + 1);
        m_pos += e + 1;
        return 0;
    }
    repair(m_pos, "'&' read as text");
    ++m_pos;
    return AddChar2Buffer('&') < 0 ? NO_MEMORY : 0;
}

// Collects one run of text, copying plain stretches in one go. It returns 0 at the end of the
// input, where yylex turns the finished run into a TEXT token. A run can be empty, for instance
// when it was nothing but a dropped entity.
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
        if (s[0] == '<') {
            if (left >= 2 && s[1] == '!') {
                const int token = lexBang(true);
                if (token != 0 || m_start != IN_TEXT) return token;
                continue;
            }
            // A tag: given back, read again between tags.
            if (left >= 2 &&
                (isTagNameChar(s[1]) || (s[1] == '/' && left >= 3 && isTagNameChar(s[2])))) {
                // m_pos stays on the "<": the text goes out first, and the next call reads the
                // tag.
                m_start = MARKUP;
                return TEXT;
            }
            repair(m_pos, "'<' read as text");
            ++m_pos;
            if (AddChar2Buffer('<') < 0) return NO_MEMORY;
            continue;
        }
        if (s[0] == '&') {
            if (const int token = ampersand()) return token;
            continue;
        }
        // A quote that starts no quoted reference keeps this value and is added as one ordinary
        // byte.
        char c = s[0];
        size_t n = namedReference(&c);
        if (n == 0) n = 1;
        if (AddChar2Buffer(c) < 0) return NO_MEMORY;
        m_pos += n;
    }
}

// An ignored element is counted and yields no token. Otherwise the attribute list is closed, which
// makes its pointers valid for the handler.
int SSMLTokenizer::finishStartTag() {
    m_start = MARKUP;
    if (m_skipTag) {
        m_skipTag = false;
        ++m_ignored;
        return 0;
    }
    if (AddAtt(nullptr, 0) < 0) return NO_MEMORY;
    return OPEN_TAG;
}

// Takes one attribute name, one tag end or one stray character per call and returns 0 until the
// tag is complete.
int SSMLTokenizer::lexInTag() {
    while (m_pos < m_len && isWhite(m_in[m_pos])) ++m_pos;
    if (m_pos >= m_len) return 0;
    const char *s = m_in + m_pos;
    const size_t left = m_len - m_pos;
    if (isNameChar(s[0])) {
        size_t end = 0;
        while (end < left && isNameChar(s[end])) ++end;
        size_t eq = end;
        while (eq < left && isWhite(s[eq])) ++eq;
        if (eq < left && s[eq] == '=') {
            if (end > kSSMLMaxMatch) {
                repair(m_pos, "attribute name of %zu bytes ignored", end);
                // The value still has to be read to find where it ends; takeValue then discards
                // it.
                m_dropValue = true;
            } else if (!m_skipTag && AddAtt(s, eq) < 0) {
                // The name keeps the white space that stood before the "=".
                return NO_MEMORY;
            }
            m_pos += eq + 1;
            m_start = ATT_VALUE;
            return 0;
        }
        repair(m_pos,
               "attribute %.*s without value ignored",
               static_cast<int>(end < 32 ? end : 32),
               s);
        m_pos += end;
        return 0;
    }
    if (s[0] == '>') {
        ++m_pos;
        return finishStartTag();
    }
    if (s[0] == '/' && left >= 2 && s[1] == '>') {
        // An ignored empty element has no end tag to come, so it is not counted in m_ignored.
        if (m_skipTag) {
            m_skipTag = false;
            m_pos += 2;
            m_start = MARKUP;
            return 0;
        }
        if (AddAtt(nullptr, 0) < 0) return NO_MEMORY;
        // The "/>" is left unread: lexEmptyEnd uses it on the next call, so <break/> gives
        // OPEN_TAG and then CLOSE_TAG.
        m_start = EMPTY_END;
        return OPEN_TAG;
    }
    if (s[0] == '<' || s[0] == kSSMLEscape) {
        // Text or another tag begins: the tag ends before it.
        repair(m_pos, "tag <%.32s> not closed by >", tagLabel());
        return finishStartTag();
    }
    repair(m_pos, "character '%c' in tag <%.32s> ignored", s[0], tagLabel());
    ++m_pos;
    return 0;
}

// Called with m_pos already behind the value. Keeps the list in pairs: a refused value also
// removes the name added before it. An empty value counts when quoted, as in a="", but not when
// nothing follows the "=".
int SSMLTokenizer::takeValue(const char *value, size_t n, bool quoted) {
    m_start = IN_TAG;
    const bool drop = m_dropValue;
    m_dropValue = false;
    if (m_skipTag) return 0;
    if (drop) return 0;  // its name was never added
    if (n > kSSMLMaxMatch || (!quoted && n == 0)) {
        if (n > 0)
            repair(m_pos, "attribute value of %zu bytes ignored", n);
        else
            repair(m_pos, "attribute without value ignored");
        // The attribute's name goes with it.
        if (m_numAtts > 0) m_attPtrs[--m_numAtts] = nullptr;
        return 0;
    }
    return AddAtt(value, n) < 0 ? NO_MEMORY : 0;
}

int SSMLTokenizer::lexAttValue() {
    while (m_pos < m_len && isWhite(m_in[m_pos])) ++m_pos;
    if (m_pos >= m_len) return 0;
    const char *s = m_in + m_pos;
    size_t left = m_len - m_pos;
    if (s[0] == '"' || s[0] == '\'') {
        const void *found = memchr(s + 1, s[0], left - 1);
        const size_t close =
            found ? static_cast<size_t>(static_cast<const char *>(found) - s) : left;
        // A value holds no "<": one that seems to is a quote never closed.
        if (found && !memchr(s + 1, '<', close - 1)) {
            const size_t t = close + 1;
            // Noted and nothing more: a="1"b="2" still gives two attributes.
            if (t < left && !isWhite(s[t]) && s[t] != '>' && s[t] != '/')
                repair(m_pos + t, "no white space after an attribute value in <%.32s>", tagLabel());
            m_pos += t;
            return takeValue(s + 1, close - 1, true);
        }
        repair(m_pos, "attribute value in <%.32s> not closed", tagLabel());
        // Position, pointer and remaining length have to move together, as the scan below uses all
        // three.
        ++m_pos;
        ++s;
        --left;
    } else {
        repair(m_pos, "attribute value in <%.32s> not quoted", tagLabel());
    }
    // Unquoted: up to white space, the tag's end or the start of text.
    size_t e = 0;
    // A "/" ends the value just before a ">", so src=a/b.wav stays whole while a=1/> gives 1.
    while (e < left && !isWhite(s[e]) && s[e] != '>' && s[e] != '<' && s[e] != kSSMLEscape &&
           !(s[e] == '/' && e + 1 < left && s[e + 1] == '>'))
        ++e;
    m_pos += e;
    return takeValue(s, e, false);
}

// The second half of an empty element. The tag's name is taken from the top of the open elements,
// where lexStartTag put it, copied for the token and then popped.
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

// Input that ends inside a start tag: the tag is taken as it stands.
int SSMLTokenizer::endInTag() {
    repair(m_len, "text ends inside tag <%.32s>", tagLabel());
    // An attribute still waiting for its value loses its name, so <p a= opens p without
    // attributes. In the two excluded cases the name was not added in the first place.
    if (m_start == ATT_VALUE && !m_skipTag && !m_dropValue && m_numAtts > 0)
        m_attPtrs[--m_numAtts] = nullptr;
    m_dropValue = false;
    if (m_start == EMPTY_END) {
        m_start = MARKUP;
        return 0;
    }
    return finishStartTag();
}

// A comment, declaration or instruction that is never closed: its opener
// is ignored and what follows is read again, as text and markup.
void SSMLTokenizer::reopen(const char *what, size_t openerLength) {
    repair(m_openerAt, "%s not closed", what);
    m_pos = m_openerAt + openerLength;
    m_start = MARKUP;
}

void SSMLTokenizer::lexComment() {
    const char *s = m_in + m_pos;
    // The search starts behind the opener, so the dashes of "<!-->" do not serve as the end as
    // well.
    const void *end = memmem(s, m_len - m_pos, "-->", 3);
    if (!end) return reopen("comment", 4);
    m_pos = static_cast<size_t>(static_cast<const char *>(end) - m_in) + 3;
    m_start = MARKUP;
}

void SSMLTokenizer::lexInstruction() {
    // An instruction ends at its first ">" (written "?>").
    const char *s = m_in + m_pos;
    const void *end = memchr(s, '>', m_len - m_pos);
    if (!end) return reopen("processing instruction", 2);
    const size_t at = static_cast<size_t>(static_cast<const char *>(end) - m_in);
    // Reading one byte back is within the input, since m_pos is already past "<?" and a name. In
    // <?xml?> the name scan took the second "?", and this still finds it.
    if (m_in[at - 1] != '?') repair(m_openerAt, "processing instruction not closed by ?>");
    m_pos = at + 1;
    m_start = MARKUP;
}

void SSMLTokenizer::lexDeclaration() {
    // A declaration ends at a ">" outside quotes and outside its internal
    // subset ("[" to "]"), whose comments are skipped whole.
    char quote = 0;
    int depth = 0;
    for (size_t i = m_pos; i < m_len; ++i) {
        const char c = m_in[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            if (depth > 0) --depth;
        } else if (depth > 0 && c == '<' && m_len - i >= 4 && memcmp(m_in + i, "<!--", 4) == 0) {
            const void *end = memmem(m_in + i + 4, m_len - i - 4, "-->", 3);
            if (!end) break;
            // Points at the ">" of the comment's end; the loop's own step moves past it, so it is
            // not tested as an end.
            i = static_cast<size_t>(static_cast<const char *>(end) - m_in) + 2;
        } else if (c == '>' && depth == 0) {
            m_pos = i + 1;
            m_start = MARKUP;
            return;
        }
    }
    reopen("declaration", 2);
}

// Copies the content byte for byte, with references left as written. A section without an end
// takes the rest of the input, unlike a comment, which is reopened. The run stays open, so text
// that follows is joined to it.
int SSMLTokenizer::lexCdata() {
    const char *s = m_in + m_pos;
    const void *end = memmem(s, m_len - m_pos, "]]>", 3);
    const size_t stop = end ? static_cast<size_t>(static_cast<const char *>(end) - m_in) : m_len;
    if (!end) repair(m_openerAt, "CDATA section not closed");
    if (appendText(s, stop - m_pos) < 0) return NO_MEMORY;
    m_pos = end ? stop + 3 : m_len;
    m_start = IN_TEXT;
    return 0;
}

// Runs the function for the current state until one gives a token; 0 means that it has moved on
// and scanning continues. The position and state are kept between calls.
int SSMLTokenizer::yylex() {
    if (!m_text) return NO_MEMORY;
    for (;;) {
        // Comes before the end test: closes still owed after the last end tag must go out before
        // END.
        if (m_pendingCloses > 0) return closePending();
        if (m_pos >= m_len) {
            if (m_start == MARKUP) return END;
            // The last run goes out here, and the next call returns END.
            if (m_start == IN_TEXT) {
                m_start = MARKUP;
                return TEXT;
            }
            // The remaining states are handled by the switch even with no input left: there an
            // unclosed comment, instruction or declaration moves m_pos back behind its opener.
            if (m_start == IN_TAG || m_start == ATT_VALUE || m_start == EMPTY_END) {
                if (const int token = endInTag()) return token;
                continue;
            }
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
        case COMMENT:
            lexComment();
            break;
        case PROC_INSTR:
            lexInstruction();
            break;
        case DECLARATION:
            lexDeclaration();
            break;
        case CDATA:
            token = lexCdata();
            break;
        }
        if (token != 0) return token;
    }
}

namespace {

// Ends the open elements from the innermost outwards, so the handlers see proper nesting. It pops
// nothing from the tokenizer and is meant for the point where the loop is about to return.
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

// Feeds the tokens to the handlers until the end or an error. END means that all input was read;
// other results say why it stopped. The state may be null, in which case no repairs are noted and
// no state error is looked for. The tokenizer's stores are released on every return.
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
    if (state) tok.setRepairs(&state->repairs());
    for (;;) {
        // Catches errors a handler raised for the token before. This exit calls no endElement for
        // elements still open, unlike the three that go through closeAll.
        if (state && state->getErrorSet()) return kLoopStateError;
        tok.beginToken();
        const int token = tok.yylex();
        // Set before the handlers run, so the state knows the position while they work.
        if (state) state->setTokenAt(tok.tokenStart());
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
            // Must follow the handler, which reads the text directly from the store.
            tok.resetText();
            break;
        case END:
            TOK_LOG(UlxLog::LOG_DEBUG, "Parser done with input text");
            // Unclosed elements do not fail the run: each is noted at the end of the input and
            // then closed, and the result is still END.
            if (tok.openCount() > 0) {
                TOK_LOG(UlxLog::LOG_DEBUG, "Found unmatched open tags.");
                if (state)
                    for (int i = tok.openCount() - 1; i >= 0; --i)
                        state->repairs().note(
                            length, "element <%.32s> not closed", tok.openName(i));
                closeAll(tok, handlers, data, false);
            }
            return END;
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
