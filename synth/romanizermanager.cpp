// The romanizer manager: loading romanizer modules per language, routing
// text to the active one, and the path without a romanizer.
#include <ulxsynth/romanizermanager.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <new>

#include <ulxsynth/langidentifier.h>
#include <ulxsynth/synththread.h>
#include <vukdev/ulxlog.h>

namespace {

// Turns application text into pieces for the engine, either through a romanizer instance or by
// escaping it here. setParam with id 2 chooses the active instance, which getRomanizerInst loads
// on first use and keeps per language and dialect. addText hands text to that instance or, without
// one, remembers the caller's pointer; processSentence then fetches the piece, running
// convertText, countAdditionSpace and walk in that order when there is no instance. stop raises a
// flag that the walk polls, and resume must lower it before remembered text is processed again.
struct Table {
    unsigned char b[256];
};

// Control characters but line feed, DEL, and the bytes of 0x80-0x9f that
// the engine has no letter for become a space; the single curly quotes
// become an apostrophe.  The other bytes of that range (euro, ellipsis,
// the S, Z and OE with caron or ligature, the double quotes, dashes, tilde
// and trade mark) stay for the engine's reading of the 8-bit code set.
constexpr Table makeTable() {
    Table t{};
    for (int i = 0; i < 256; ++i) t.b[i] = static_cast<unsigned char>(i);
    // Entry 0 becomes a space as well, but convertText ends at the NUL before looking it up.
    for (int i = 0; i < 0x20; ++i)
        if (i != 0x0a) t.b[i] = ' ';
    t.b[0x7f] = ' ';
    const unsigned char blank[] = {0x81,
                                   0x82,
                                   0x83,
                                   0x84,
                                   0x86,
                                   0x87,
                                   0x88,
                                   0x89,
                                   0x8b,
                                   0x8d,
                                   0x8e,
                                   0x8f,
                                   0x90,
                                   0x9b,
                                   0x9d,
                                   0x9e,
                                   0x9f};
    for (unsigned char c : blank) t.b[c] = ' ';
    t.b[0x91] = '\'';
    t.b[0x92] = '\'';
    return t;
}

// Built at compile time, so ConversionTable below can be filled from constants.
constexpr Table kTable = makeTable();

// A backquote the engine must not read as an annotation: with annotations
// off every one; with them on, the ones that begin `g, `i or `ui (those
// commands belong to libulx, not to the text).
bool escapedBackquote(const unsigned char *p, int annotations) {
    if (!annotations) return true;
    // The tests run left to right, so a backquote just before the NUL never causes a read past it:
    // p[2] is looked at only when p[1] is 'u'.
    return p[1] == 'g' || p[1] == 'i' || (p[1] == 'u' && p[2] == 'i');
}

}  // namespace

// R lists four consecutive entries and R16 sixteen, so the sixteen rows copy all 256 bytes of
// kTable in order.
const unsigned char PlainTextPath::ConversionTable[256] = {
#define R(i) kTable.b[i], kTable.b[i + 1], kTable.b[i + 2], kTable.b[i + 3]
#define R16(i) R(i), R(i + 4), R(i + 8), R(i + 12)
    R16(0),
    R16(16),
    R16(32),
    R16(48),
    R16(64),
    R16(80),
    R16(96),
    R16(112),
    R16(128),
    R16(144),
    R16(160),
    R16(176),
    R16(192),
    R16(208),
    R16(224),
    R16(240)
#undef R16
#undef R
};
const char PlainTextPath::backSlash[] = "\\";
const char PlainTextPath::doubleBackSlash[] = "\\\\";
// Five characters, four backslashes and a space. The 5 copied in walk and the 5 and 7 in
// countAdditionSpace depend on this length.
const char PlainTextPath::quadBackSlash[] = "\\\\\\\\ ";

// Works in place, one byte for one byte. The table holds no zero, so the length of the text stays
// the same. Any nonzero corpora version leaves the text alone.
void PlainTextPath::convertText(unsigned char *text, uint32_t corporaVersion) {
    if (text == nullptr || corporaVersion != 0) return;
    for (; *text != 0; ++text) *text = ConversionTable[*text];
}

// Gives the difference between what walk writes and what it reads, without the NUL. Each case must
// match its counterpart in walk, since processText sizes the buffer from this result. For "a|b^"
// it is 1 + 2 = 3, and walk writes 7 characters. It can be negative: a space and a line feed give
// -1.
int PlainTextPath::countAdditionSpace(const unsigned char *text, int annotations) {
    int extra = 0;
    bool previousSpace = false;  // as the walk leaves the character before
    for (const unsigned char *p = text; *p != 0; ++p) {
        bool space = *p == ' ';
        switch (*p) {
        case '|':
            extra += 1;
            break;
        case '^':
            extra += 2;
            break;
        case '`':
            if (escapedBackquote(p, annotations)) extra += 2;
            break;
        case '\\':
            // A backslash grows to six characters, or to eight before a backquote. The backquote's
            // own escape is counted on its own turn, so with annotations off a backslash and a
            // backquote give 7 + 2 = 9 extra.
            extra += p[1] == '`' ? 7 : 5;
            break;
        case '\n':
            // A line feed after a space is dropped, any other one becomes
            // a space in place.
            if (p != text && previousSpace) {
                // A dropped line feed does not count as a space for the next character, because
                // walk leaves it unchanged in the text. Three line feeds in a row therefore become
                // space, nothing, space, with a result of -1.
                extra -= 1;
            } else {
                space = true;
            }
            break;
        default:
            break;
        }
        previousSpace = space;
    }
    return extra;
}

// Writes the escaped text and a NUL to out, which needs room for length plus countAdditionSpace
// plus one. It ends at length or at a NUL, whichever comes first, and returns the number of
// characters written. It also changes text, turning kept line feeds into spaces.
int PlainTextPath::walk(char *text, int length, int annotations, char *out, StopProbe probe,
                        void *data) {
    char *w = out;
    for (int i = 0; i < length && text[i] != 0; ++i) {
        // Asked before each character. A stop discards everything written so far, so the caller
        // sees an empty string and not half a sentence.
        if (probe != nullptr && probe(data, i)) {
            out[0] = 0;
            return -1;
        }
        unsigned char *p = reinterpret_cast<unsigned char *>(text + i);
        switch (*p) {
        case '\n':
            // Looks at the source, not the output, and so sees the space that an earlier line feed
            // was turned into just below.
            if (i != 0 && text[i - 1] == ' ') continue;
            *p = ' ';
            *w++ = ' ';
            break;
        case '|':
            *w++ = backSlash[0];
            *w++ = '|';
            break;
        case '^':
            memcpy(w, doubleBackSlash, 2);
            w += 2;
            *w++ = '^';
            break;
        case '`':
            if (escapedBackquote(p, annotations)) {
                memcpy(w, doubleBackSlash, 2);
                w += 2;
            }
            *w++ = '`';
            break;
        case '\\':
            memcpy(w, quadBackSlash, 5);
            w += 5;
            if (p[1] == '`') {
                memcpy(w, doubleBackSlash, 2);
                w += 2;
            }
            *w++ = '\\';
            break;
        default:
            *w++ = static_cast<char>(*p);
            break;
        }
    }
    *w = 0;
    return static_cast<int>(w - out);
}

// No module is loaded here. owner may be null: each use of m_owner tests for it, and the corpora
// version then counts as 0.
RomanizerManager::RomanizerManager(SynthThread *owner)
    : m_factory(nullptr),
      m_active(nullptr),
      m_annotations(0),
      m_stopped(0),
      m_owner(owner),
      m_language(0),
      m_dialect(0),
      m_pendingText(nullptr),
      m_processedText(nullptr),
      m_pendingLength(0) {
    memset(m_loaders, 0, sizeof m_loaders);
    memset(m_instances, 0, sizeof m_instances);
}

RomanizerManager::~RomanizerManager() {
    for (int l = 0; l < 18; ++l)
        for (int d = 0; d < 2; ++d) {
            // The instance comes from the module its loader opened, so it is released while that
            // loader still exists.
            if (m_instances[l][d] != nullptr) m_instances[l][d]->release();
            delete m_loaders[l][d];
        }
    free(m_processedText);
}

int RomanizerManager::isRomExist(int language, int dialect) {
    // The unsigned cast turns a negative dialect into a large number, which then fails the
    // comparisons below.
    unsigned d = static_cast<unsigned>(dialect);
    switch (language) {
    case 6:
    case 11:
        return d <= 1;
    case 8:
    case 10:
    case 16:
        return d == 0;
    default:
        return 0;
    }
}

const char *RomanizerManager::getLibraryName(const char *section) {
    return m_config.getString(section, "Path_Rom");
}

// Returns the cached instance or tries to load it; null means there is none. The range check
// protects the 18 by 2 arrays, and m_lock covers the slot, the loader and m_factory. A failed load
// leaves the slot null, so the next call tries again. Language 6 with dialect 1 uses slot [5][1]
// and section "6.1".
RomInstance *RomanizerManager::getRomanizerInst(unsigned char language, unsigned char dialect) {
    if (language < 1 || language > 18 || dialect > 1) return nullptr;
    Mutex::Lock lock(m_lock);
    RomInstance **slot = &m_instances[language - 1][dialect];
    if (*slot != nullptr) return *slot;
    if (!isRomExist(language, dialect)) return nullptr;
    char section[16];
    snprintf(section, sizeof section, "%u.%u", language, dialect);
    const char *path = getLibraryName(section);
    if (path == nullptr) return nullptr;
    LibraryLoader *&loader = m_loaders[language - 1][dialect];
    delete loader;  // an earlier attempt that gave no instance
    loader = new (std::nothrow) LibraryLoader(path);
    if (loader == nullptr) return nullptr;
    m_factory = reinterpret_cast<RomGetObjectFn>(loader->getProcAddress("getRomObject"));
    // The module's directory keeps its trailing separator; a bare name
    // has none.
    const char *last = nullptr;
    for (const char *p = path; *p != 0; ++p)
        if (*p == '/' || *p == '\\') last = p;
    // Freed also when the factory throws (out of memory).
    std::unique_ptr<char, void (*)(void *)> directory(nullptr, free);
    if (last != nullptr) {
        // Counts the separator too: for "lib/rom.so" last is at index 3, n is 4 and the directory
        // is "lib/".
        size_t n = static_cast<size_t>(last - path) + 1;
        directory.reset(static_cast<char *>(malloc(n + 1)));
        if (directory == nullptr) return nullptr;
        memcpy(directory.get(), path, n);
        directory.get()[n] = 0;
    }
    // The factory stores the instance straight into the cache slot. Without the exported function
    // the slot stays null, and null is returned.
    if (m_factory != nullptr) m_factory(2, slot, nullptr, directory.get());
    return *slot;
}

// Only looks the instance up; setParam makes it active. A result of 0 with a null *out means the
// language has no romanizer, while -1 means it has one that could not be obtained.
int RomanizerManager::setActiveLanguage(unsigned char language, unsigned char dialect,
                                        RomInstance **out) {
    *out = nullptr;
    if (!isRomExist(language, dialect)) return 0;
    *out = getRomanizerInst(language, dialect);
    return *out != nullptr ? 0 : -1;
}

int RomanizerManager::setParam(int32_t id, int value) {
    int current = m_active != nullptr ? m_active->getParam(id) : 0;
    // Runs before anything changes, so the owner deals with its remaining text under the old
    // setting.
    if (value != current && m_owner != nullptr) m_owner->processRemaining();
    switch (id) {
    case 0: {
        int result = m_active != nullptr ? m_active->setParam(0, value) : 0;
        m_annotations = value;
        return result;
    }
    case 2: {
        // The previous language and dialect, packed, are the result when the new language has no
        // romanizer; otherwise the instance's own result replaces them.
        int result = m_language << 16 | m_dialect;
        RomInstance *found = nullptr;
        unsigned char language = static_cast<unsigned char>((value >> 16) & 0xff);
        unsigned char dialect = static_cast<unsigned char>(value & 0xff);
        // Returns before any member is assigned, so a failed load leaves the previous language and
        // instance active.
        if (setActiveLanguage(language, dialect, &found) == -1) return -1;
        m_language = language;
        m_dialect = dialect;
        m_active = found;
        // The instance is the dialect's own: it takes the code set alone
        // (6.1.1 is pinyin as 6.0.1 is).
        if (m_active != nullptr) result = m_active->setParam(2, value & ~0xff);
        // For a value of 0x60801 the language is 6, the dialect is 1 and the instance was given
        // 0x60800.
        return result;
    }
    case 3:
    case 14:
    case 15:
    case 1000:
    case 1001:
    case 1002:
    case 1003:
        return m_active != nullptr ? m_active->setParam(id, value) : 0;
    default:
        // An id not listed above changes no setting here; its current value is returned, or 0
        // without a romanizer.
        return current;
    }
}

// Without a romanizer only the pointer is kept. The text must then stay valid and writable until
// processSentence has used it or resume has dropped it, and must end in NUL, because its length is
// measured again there.
int RomanizerManager::addText(char *text, int length, int annotations) {
    if (annotations != m_annotations) {
        // Text still waiting belongs to the old annotation mode, so it is finished and sent to the
        // engine before m_pendingText and m_annotations are overwritten.
        char *rest = nullptr;
        int n = processRemaining(&rest);
        if (rest != nullptr && n > 0 && m_owner != nullptr) m_owner->addTextToEngine(rest, n);
    }
    m_pendingText = text;
    m_pendingLength = length;
    int result = 1;
    if (length != 0 && m_active != nullptr) {
        result = m_active->addText(text, length, annotations);
        // The instance has the text now; a zero length keeps it from being processed a second time
        // here.
        m_pendingLength = 0;
    }
    m_annotations = annotations;
    return result;
}

// Returns the length of the piece, or 0 when there is none. Without a romanizer the piece lives in
// m_processedText and is valid only until the next text is processed or the manager is destroyed.
int RomanizerManager::processSentence(char **out, int flush) {
    *out = nullptr;
    if (m_active != nullptr) {
        // Only a result of 2 with a piece set counts as text; any other outcome is reported as
        // nothing to speak.
        if (m_active->processSentence(out, flush) != 2 || *out == nullptr) return 0;
        PlainTextPath::convertText(reinterpret_cast<unsigned char *>(*out),
                                   m_owner != nullptr ? m_owner->GetCorporaVersion() : 0);
        return static_cast<int>(strlen(*out));
    }
    if (m_stopped.load() || m_pendingLength == 0 || m_pendingText == nullptr) return 0;
    *out = m_pendingText;
    processText(out, strlen(*out), m_annotations);
    // Forgetting the text makes sure it is handed out once. This also happens after a stop in
    // mid-walk, when the piece is empty and the result is 0.
    m_pendingLength = 0;
    m_pendingText = nullptr;
    return static_cast<int>(strlen(*out));
}

int RomanizerManager::processRemaining(char **out) {
    return processSentence(out, 1);
}

// Lets walk notice a stop made while it is running; the character position plays no part.
int RomanizerManager::stopProbe(void *self, int) {
    return static_cast<RomanizerManager *>(self)->m_stopped.load();
}

int RomanizerManager::processText(char **text, unsigned long length, int annotations) {
    unsigned char *in = reinterpret_cast<unsigned char *>(*text);
    // Conversion has to come before counting. A tab followed by a line feed counts as 0 extra as
    // it stands, but as -1 once the tab is a space, and walk reads the converted text.
    PlainTextPath::convertText(in, m_owner != nullptr ? m_owner->GetCorporaVersion() : 0);
    int extra = PlainTextPath::countAdditionSpace(in, annotations);
    free(m_processedText);
    // A negative extra still adds up correctly in unsigned arithmetic: a space and a line feed
    // need 2 - 1 + 1 = 2 bytes, the space and the NUL.
    m_processedText = static_cast<char *>(malloc(length + extra + 1));
    if (m_processedText == nullptr) return -2;
    m_processedText[0] = 0;
    PlainTextPath::walk(
        *text, static_cast<int>(length), annotations, m_processedText, stopProbe, this);
    *text = m_processedText;
    return 0;
}

int RomanizerManager::insertIndex() {
    if (m_active != nullptr) return m_active->insertIndex();
    // Goes to the engine directly and not through walk, which would escape the backquote and turn
    // the command into text.
    if (m_owner != nullptr) m_owner->addTextToEngine("`ui", 3);
    return 1;
}

int RomanizerManager::addParam(const char *text, int length) {
    if (m_active != nullptr) return m_active->addParam(text, length);
    if (m_owner != nullptr) m_owner->addTextToEngine(text, length);
    return 1;
}

int RomanizerManager::stop() {
    // Set before the instance is told to stop, and needed even without one, since walk and
    // processSentence look at this flag.
    m_stopped.store(1);
    return m_active != nullptr ? (m_active->stop() != 0 ? 1 : 0) : 1;
}

int RomanizerManager::resume() {
    if (m_active != nullptr) m_active->resume();
    // Text left from before the stop is dropped, not spoken later. The flag is cleared last, after
    // the pending text is gone.
    m_pendingText = nullptr;
    m_pendingLength = 0;
    m_stopped.store(0);
    return 1;
}

// Finds, and if needed loads, the instance for a packed language, together with the lock that
// serialises conversions on it. The indices are in range because getRomanizerInst gives an
// instance only for languages 1 to 18 and dialects 0 and 1.
RomInstance *RomanizerManager::conversionInstance(uint32_t packedLanguage, Mutex **lock) {
    unsigned char language = static_cast<unsigned char>(packedLanguage >> 16 & 0xff);
    unsigned char dialect = static_cast<unsigned char>(packedLanguage & 0xff);
    RomInstance *rom = getRomanizerInst(language, dialect);
    *lock = rom != nullptr ? &m_convertLocks[language - 1][dialect] : nullptr;
    return rom;
}

// Returns -1 without a romanizer, 32 when the copy cannot be allocated, and otherwise the
// instance's result. For a code set that is not UCS-2 it returns 0 and leaves *out untouched. The
// caller owns the string and releases it with free.
int RomanizerManager::UnicodeToMBCS(uint32_t packedLanguage, const unsigned short *text, char **out,
                                    int flag) {
    Mutex *convertLock = nullptr;
    RomInstance *rom = conversionInstance(packedLanguage, &convertLock);
    if (rom == nullptr) return -1;
    // Bit 0x800 marks the UCS-2 code sets (8, 9 and 10 alike).
    if (!isUnicodeCodeSet(kUnicodeCodeSetMask, packedLanguage) || out == nullptr) return 0;
    // Held until the copy is made, so no other conversion through this manager can run on the
    // instance in between.
    Mutex::Lock lock(*convertLock);
    char *converted = nullptr;
    int r = rom->UCS2ToMBCS(text, &converted, flag);
    *out = nullptr;
    if (r == 0 && converted != nullptr) {
        *out = strdup(converted);
        if (*out == nullptr) return 32;
    }
    return r;
}

// The reverse of UnicodeToMBCS, with the same results, locking and ownership. The copy is made by
// hand because 16-bit text may contain zero bytes before its end.
int RomanizerManager::MBCSToUnicode(uint32_t packedLanguage, const char *text,
                                    unsigned short **out) {
    Mutex *convertLock = nullptr;
    RomInstance *rom = conversionInstance(packedLanguage, &convertLock);
    if (rom == nullptr) return -1;
    // Bit 0x800 marks the UCS-2 code sets (8, 9 and 10 alike).
    if (!isUnicodeCodeSet(kUnicodeCodeSetMask, packedLanguage) || out == nullptr) return 0;
    Mutex::Lock lock(*convertLock);
    unsigned short *converted = nullptr;
    int r = rom->MBCSToUCS2(text, &converted);
    *out = nullptr;
    if (r == 0 && converted != nullptr) {
        size_t n = 0;
        while (converted[n] != 0) ++n;
        *out = static_cast<unsigned short *>(malloc((n + 1) * sizeof(unsigned short)));
        if (*out == nullptr) return 32;
        // The count n leaves out the terminator, so n + 1 units are copied.
        memcpy(*out, converted, (n + 1) * sizeof(unsigned short));
    }
    return r;
}

void RomanizerManager::romErrorMessage(char *buffer) {
    if (buffer == nullptr) return;
    if (m_active != nullptr) {
        buffer[0] = 0;  // the romanizer appends to what the buffer holds
        m_active->errorMessage(buffer);
        return;
    }
    // Eighteen characters and the NUL, so the caller's buffer must hold at least 19 bytes.
    memcpy(buffer, "No Romanizer Error", 19);
}

// Clears the errors of each loaded instance, not just the active one.
void RomanizerManager::romClearErrors() {
    for (auto &row : m_instances)
        for (RomInstance *r : row)
            if (r != nullptr) r->clearErrors();
}

int RomanizerManager::romProgStatus() {
    return m_active != nullptr ? m_active->progStatus() : 0;
}

// The argument is ignored: the result is the active instance, or null when there is none.
RomInstance *RomanizerManager::getRom(uint32_t) {
    return m_active;
}
