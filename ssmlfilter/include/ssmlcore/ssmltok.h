// The SSML tokenizer: cuts escaped text into start tags with their
// attributes, end tags and runs of text, keeps the stack of open elements,
// skips comments, processing instructions and declarations, and turns the
// five named references into their characters. It is a hand-written
// longest-match scanner over eight start states; every rule of a state is
// tried, the longest match wins, and of two equally long ones the rule
// listed first. One tokenizer serves one run over one text.
#ifndef SSMLCORE_SSMLTOK_H
#define SSMLCORE_SSMLTOK_H

#include <stddef.h>

#include <ssmlcore/ssmlrepair.h>

class SSMLState;

// Token kinds of yylex. The scanner mends what is not well formed (see
// the repairs below) and goes on; ATT_ERROR, TOO_LONG and TOO_DEEP are no
// longer produced, TAG_MISMATCH only by an inconsistent empty element.
enum SSMLToken {
    OPEN_TAG = 1,      // a start tag is complete: tagName() and atts() describe it
    CLOSE_TAG = 2,     // an end tag closed the innermost open element
    TEXT = 3,          // a run of text ends: text() and textLength()
    END = 4,           // the input is exhausted
    ATT_ERROR = 5,     // a character that cannot stand in an attribute list
    NO_MEMORY = 6,     // a store or list could not take a string
    TAG_MISMATCH = 7,  // an end tag that does not match the innermost open element
    TOO_LONG = 8,      // a single match needs more than kSSMLMaxMatch bytes
    TOO_DEEP = 9       // a start tag beyond kSSMLMaxOpen open elements
};

// Outcomes of a token loop beyond the token that ended it.
enum {
    kLoopStateError = 0,   // the state's syntax or memory flag stopped it
    kLoopUnfinished = 10,  // END inside a start tag, value, comment, declaration or instruction
    kLoopNoParser = 11,    // the initial stores could not be allocated
    kLoopNoTextStore = 12  // the text store for a long input could not be allocated
};

// The longest tag name, attribute name or attribute value the scanner
// takes: a longer name makes its tag ignored, a longer value or attribute
// name its attribute (the element and its text are kept).
constexpr size_t kSSMLMaxMatch = 16384;
// The most elements open at once: an element nested deeper keeps its text,
// its markup (start, attributes, end) is ignored.
constexpr int kSSMLMaxOpen = 256;

// Repairs, each noted in the tokenizer's SSMLRepairs (when given): a
// mismatched end tag closes up to the open element it names, or is ignored
// when none does; an end tag without its ">" is taken as closed; an
// attribute without value, a stray character in a tag, an unquoted or
// unclosed value are mended or ignored; a tag broken off by text or
// another tag ends there; a comment, instruction or declaration never
// closed is ignored as markup and its content read again; an unclosed
// CDATA section runs to the end; an entity reference other than the five
// is dropped; a "<" or "&" that starts no markup is read as text; elements
// left open at the end are closed.
class SSMLTokenizer {
public:
    SSMLTokenizer();
    ~SSMLTokenizer();
    SSMLTokenizer(const SSMLTokenizer &) = delete;
    SSMLTokenizer &operator=(const SSMLTokenizer &) = delete;

    // Allocates the stores (text 1024, tags 1024 bytes, 100 open elements,
    // 10 attribute entries) and starts in MARKUP; 0, or -1.
    int XML_ParserCreate();
    // Frees the stores; the next run starts afresh.
    void XML_ParserDelete();
    // The text to tokenize (not copied); a text store of at least length
    // bytes. 0, or -1 when that store cannot be allocated.
    int setInput(const char *text, size_t length);

    // The next token.
    int yylex();
    // Before every yylex: the attribute list emptied, the text store's
    // first byte NUL.
    void beginToken();

    int AddChar2Buffer(char c);
    // Copies n bytes and a NUL to the fill mark, growing the store; the
    // copy's offset in the store, or -1.
    long AddStr2Buffer(const char *s, size_t n);
    // An attribute string (n bytes), or with s null the end of the list.
    int AddAtt(const char *s, size_t n);
    int PushTag(const char *name, size_t n);
    // -1 when nothing is open or name differs, ignoring case, from the
    // innermost open element; else removes it and answers 0.
    int PopTag(const char *name);

    // Where repairs are noted (null: nowhere).
    void setRepairs(SSMLRepairs *repairs) { m_repairs = repairs; }
    // Where the last tag began in the input.
    size_t tokenStart() const { return m_tokenStart; }

    const char *tagName() const;
    // Name, value, ..., null; valid until the next beginToken.
    const char **atts() const { return const_cast<const char **>(m_attPtrs); }
    int numAtts() const { return m_numAtts; }
    // The text store from its start to the fill mark (not terminated).
    char *text() const { return m_text; }
    size_t textLength() const { return m_textFill; }
    void resetText() { m_textFill = 0; }

    int openCount() const { return m_tagCount; }
    // The name of open element index (0 the outermost).
    const char *openName(int index) const;

private:
    enum Start {
        MARKUP,
        IN_TEXT,
        IN_TAG,
        ATT_VALUE,
        EMPTY_END,
        COMMENT,
        PROC_INSTR,
        DECLARATION,
        CDATA
    };

    void repair(size_t at, const char *format, ...) __attribute__((format(printf, 3, 4)));
    const char *tagLabel() const;
    int lexBang(bool inRun);
    int skipLongTag(size_t nameLength);
    int lexStartTag();
    int lexEndTag();
    int closePending();
    int ampersand();
    int finishStartTag();
    int takeValue(const char *value, size_t n, bool quoted);
    int endInTag();
    void reopen(const char *what, size_t openerLength);
    void lexComment();
    void lexInstruction();
    void lexDeclaration();
    int lexCdata();

    bool reserveText(size_t more);
    int startRun(char c);
    int appendText(const char *s, size_t n);
    // A named reference (alone or between double quotes) at m_pos: its
    // length and character, or 0.
    size_t namedReference(char *c) const;
    int lexMarkup();
    int lexInText();
    int lexInTag();
    int lexAttValue();
    int lexEmptyEnd();

    const char *m_in;  // inBuf
    size_t m_pos;      // inBufPos
    size_t m_len;      // inBufLen
    Start m_start;

    char *m_text;  // the text store
    size_t m_textFill;
    size_t m_textSize;
    char *m_tags;  // the tag store: open names, NUL-terminated, outermost first
    size_t m_tagFill;
    size_t m_tagSize;
    size_t *m_tagStack;  // offsets of the open names in the tag store
    int m_tagCount;
    int m_maxTags;
    // Attribute strings are kept as offsets (the text store may move while
    // a tag is read) and turned into pointers when the tag is complete.
    size_t *m_attOffsets;
    char **m_attPtrs;
    int m_numAtts;
    int m_maxAtts;
    long m_tagName;  // offset of TagName in the text store, -1 for none
    SSMLRepairs *m_repairs;
    size_t m_tokenStart;
    size_t m_openerAt;    // where the comment, declaration, instruction or CDATA began
    int m_ignored;        // elements open past kSSMLMaxOpen (markup ignored)
    int m_pendingCloses;  // elements a mismatched end tag still closes
    bool m_skipTag;       // the start tag being read is past kSSMLMaxOpen
    bool m_dropValue;     // the value being read belongs to an ignored name
};

// The element handlers the token loop drives: data is what the loop was
// given (for the element handlers, the filter's SSMLState).
struct SSMLHandlers {
    void (*startElement)(void *data, const char *name, const char **atts);
    void (*endElement)(void *data, const char *name);
    void (*charData)(void *data, char *text, size_t length);
};

// The element handlers of the filter.
void startElement(void *state, const char *name, const char **atts);
void endElement(void *state, const char *name);
void charData(void *state, char *text, size_t length);
extern const SSMLHandlers kSSMLElementHandlers;

// Tokenizes length bytes of escaped text, calling the handlers for every
// token, until a token ends the loop or state (may be null) raises its
// syntax or memory flag. Elements still open are closed by force,
// innermost first, at the end and after an error. Returns the token that
// ended the loop (END when all of the text was read, ATT_ERROR, NO_MEMORY,
// TAG_MISMATCH, TOO_LONG, TOO_DEEP) or one of the kLoop outcomes.
int SSMLRunTokens(const char *text, size_t length, SSMLState *state, const SSMLHandlers &handlers,
                  void *data);

#endif
