// Engine registry: the per-language table, loading and starting engines.
#include <ulxsynth/enginearray.h>

#include <stdlib.h>
#include <string.h>

#include <new>

#include <vukdev/ulxlog.h>

namespace {

// Turns a language and dialect into a started engine. EngineList's constructor walks the
// configuration's language sections to size a flat table of owned pointers, and slot() turns an
// identifier into an index for storing, finding and removing entries. EngineArray fills that table
// on demand: the first request reads the section's Path, and EngineData's constructor loads the
// module, asks its factory for an engine and starts it. Look-ups, loads and removals in
// EngineArray run under m_lock; EngineList takes no lock of its own. The configuration must be in
// place before construction, because the table is not resized later.
const char kPathKey[] = "Path";
const char kCorporaKey[] = "Corpora";
const char kConcatenativeKey[] = "Concatenative";
const char kCallbackFlagKey[] = "CallbackFlag";
const char kFactoryName[] = "getObject";
const unsigned long kEngineInterface = 2;

inline bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One "%u" conversion as the C library makes it: white space, an optional
// sign, decimal digits; the value saturates at 64 bits, a sign negates it,
// and it is cut to 32 bits. Null when there are no digits.
const char *readUnsigned(const char *p, uint32_t *value) {
    while (isSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The caller's value is not written here, so a missing number keeps whatever the caller put
    // there.
    if (*p < '0' || *p > '9') return nullptr;
    uint64_t v = 0;
    bool saturated = false;
    // The loop runs on after saturation, so the returned pointer is past the whole number and the
    // caller finds the dot that follows it.
    for (; *p >= '0' && *p <= '9'; ++p) {
        uint64_t digit = static_cast<uint64_t>(*p - '0');
        // Tested before multiplying, because the product itself would wrap. UINT64_MAX is
        // 18446744073709551615: with v at 1844674407370955161 a further digit 5 still fits, while
        // a 6 lowers the quotient to 1844674407370955160 and saturates.
        if (v > (UINT64_MAX - digit) / 10u) saturated = true;
        if (!saturated) v = v * 10u + digit;
    }
    // Saturation wins over the sign: a number too long for 64 bits ends as 0xffffffff with or
    // without a minus.
    if (saturated)
        v = UINT64_MAX;
    else if (negative)
        v = 0 - v;
    *value = static_cast<uint32_t>(v);
    return p;
}

}  // namespace

// ---------------------------------------------------------------- EngineList

EngineList::EngineList() : m_table(nullptr), m_maxLanguage(0), m_dialects(0) {
    setMaxLangAndDialect();
}

// Empty slots are null, which delete accepts. Entries are deleted through the base pointer, so
// EngineListData needs a virtual destructor for a stored EngineData to close its engine.
EngineList::~EngineList() {
    if (!m_table) return;
    const long n = static_cast<long>(m_maxLanguage) * m_dialects;
    for (long i = 0; i < n; ++i) delete m_table[i];
    free(m_table);
}

void EngineList::setMaxLangAndDialect() {
    LangIdentifier language;
    if (!getFirstLanguage(&language)) return;
    unsigned maxLanguage = language.getLanguage();
    unsigned maxDialect = language.getDialect();
    while (getNextLanguage(&language)) {
        if (language.getLanguage() > maxLanguage) maxLanguage = language.getLanguage();
        if (language.getDialect() > maxDialect) maxDialect = language.getDialect();
    }
    // Language 0 has no row. With nothing else configured, the table stays null and both
    // dimensions stay 0.
    if (maxLanguage == 0) return;
    const unsigned dialects = maxDialect + 1;
    m_table = static_cast<EngineListData **>(
        calloc(static_cast<size_t>(maxLanguage) * dialects, sizeof(EngineListData *)));
    if (!m_table) return;  // every range check fails
    // Set only once the table exists, so an identifier that passes rangeCheck has a slot behind
    // it.
    m_maxLanguage = maxLanguage;
    m_dialects = dialects;
}

// Expects the header with its brackets: "[6.1]" has length 5, so 3 characters are copied from
// header + 1. A null header returns 0, which is how getNextLanguage reports the end of the
// sections.
int EngineList::languageFromHeader(const char *header, LangIdentifier *language) {
    if (!header) return 0;
    // The name between the brackets, at most 12 characters of it.
    size_t length = strlen(header);
    size_t nameLength = length >= 2 ? length - 2 : 0;
    if (nameLength > 12) nameLength = 12;
    char name[13];
    if (nameLength > 0) memcpy(name, header + 1, nameLength);
    name[nameLength] = '\0';
    language->setLanguage(name);
    return 1;
}

// Skips leading sections such as [LanguageIndependent]. Only this first step looks for a digit;
// getNextLanguage takes whatever section follows. Both move the one cursor in m_sections, so this
// call has to come first.
int EngineList::getFirstLanguage(LangIdentifier *language) {
    if (!language) return 0;
    for (const char *h = m_sections.getFirstSection(); h; h = m_sections.getNextSection()) {
        if (h[1] >= '0' && h[1] <= '9') return languageFromHeader(h, language);
    }
    return 0;
}

int EngineList::getNextLanguage(LangIdentifier *language) {
    if (!language) return 0;
    return languageFromHeader(m_sections.getNextSection(), language);
}

// Languages count from 1 and dialects from 0. The code set is not looked at, so identifiers
// differing only in it share a slot.
int EngineList::rangeCheck(const LangIdentifier *language) const {
    if (!language) return 0;
    const unsigned l = language->getLanguage();
    return l >= 1 && l <= m_maxLanguage && language->getDialect() < m_dialects;
}

long EngineList::slot(const LangIdentifier *language) const {
    if (!m_table || !rangeCheck(language)) return -1;
    // One row of dialects per language. With 2 dialects, 6.1 is 2 * 5 + 1 = 11, and 11.1 is 2 * 10
    // + 1 = 21, the last of 22 slots.
    return static_cast<long>(m_dialects) * (language->getLanguage() - 1) + language->getDialect();
}

EngineListData *EngineList::getData(const LangIdentifier *language) const {
    long i = slot(language);
    return i < 0 ? nullptr : m_table[i];
}

// Takes ownership only when it returns 1; after 0 the caller still has to delete data. Null data
// empties the slot.
int EngineList::setData(const LangIdentifier *language, EngineListData *data) {
    long i = slot(language);
    if (i < 0) return 0;
    setCallbackFnFlag(language, data);
    // Overwriting would lose the entry (and a started engine with it).
    if (m_table[i] != data) delete m_table[i];
    m_table[i] = data;
    return 1;
}

int EngineList::setCallbackFnFlag(const LangIdentifier *language, EngineListData *data) {
    if (!language || !data) return 1;
    data->setCallbackFlag(
        callbackFlagFromText(m_config.getString(language->getString(), kCallbackFlagKey)));
    return 1;
}

// Deleting an EngineData closes and releases its engine. The null left behind makes the next
// getEngineData load afresh.
void EngineList::removeData(const LangIdentifier *language) {
    long i = slot(language);
    if (i < 0) return;
    delete m_table[i];
    m_table[i] = nullptr;
}

// Three results to keep apart: no key gives the default flag, a key without hexadecimal digits
// gives 0xffffffff, and anything else gives its value.
uint32_t EngineList::callbackFlagFromText(const char *text) {
    if (!text) return kDefaultCallbackFlag;
    // "%10x": white space, then at most ten characters of sign, 0x prefix
    // and hexadecimal digits ("0x" alone reads as 0); the value is cut to
    // 32 bits.
    const char *p = text;
    while (isSpace(*p)) ++p;
    // White space is already skipped and does not count against the ten; sign and prefix do.
    // "0x0000000012" spends 2 on the prefix and 8 on zeros, so it reads as 0.
    int room = 10;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p++ == '-';
        --room;
    }
    bool digits = false;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        room -= 2;
        digits = true;
    }
    // Ten hexadecimal digits are at most 40 bits, so v cannot overflow before the final cut:
    // "12345678901" stops at 0x1234567890 and returns 0x34567890.
    uint64_t v = 0;
    for (; room > 0 && hexDigit(*p) >= 0; --room, digits = true)
        v = v << 4 | static_cast<uint64_t>(hexDigit(*p++));
    if (!digits) return 0xffffffffu;
    if (negative) v = 0 - v;
    return static_cast<uint32_t>(v);
}

// Packs up to four dotted numbers, first one highest: "5.6" gives 0x05060000. Reading stops at the
// first part that is missing, and the remaining parts stay 0, so "1..2" gives 0x01000000.
uint32_t EngineList::corporaFromText(const char *text) {
    if (!text) return 0;
    uint32_t part[4] = {0, 0, 0, 0};
    const char *p = text;
    for (int i = 0; i < 4 && p; ++i) {
        if (i > 0) {
            // The dot must follow the digits directly, whereas white space after it is skipped by
            // readUnsigned.
            if (*p != '.') break;
            ++p;
        }
        p = readUnsigned(p, &part[i]);
    }
    return part[0] << 24 | part[1] << 16 | part[2] << 8 | part[3];
}

// ---------------------------------------------------------------- EngineData

EngineData::EngineData(const char *path)
    : m_library(nullptr), m_engine(nullptr), m_entry(nullptr), m_dictData(nullptr) {
    m_library = new (std::nothrow) LibraryLoader(path);
    if (!m_library) return;
    // A filter or the concatenative library named in the engine's place has
    // a getObject of another type: calling it as the engine's is undefined.
    // Their own entry points tell them apart.
    for (const char *other : {"getVersion", "getRomObject", "concatLibText"}) {
        if (m_library->getProcAddress(other) != nullptr) {
            ULX_LOG_ERROR("ulxdesk", "%s: not an engine module (it has %s)", path, other);
            // m_engine stays null and the module stays loaded until the destructor. getEngineData
            // still stores this record.
            return;
        }
    }
    m_entry = reinterpret_cast<EngineGetObjectFn>(m_library->getProcAddress(kFactoryName));
    if (!m_entry) return;
    EngineWrapper *engine = nullptr;
    // The factory's return value is not used; the pointer, null beforehand, decides whether there
    // is an engine.
    m_entry(kEngineInterface, &engine);
    if (!engine) return;
    m_engine = engine;
    // After a failed start the engine is closed and released before the library goes, since its
    // code lives in that module. m_entry points there too and is cleared with it.
    if (m_engine->start() != 0) {
        m_engine->close();
        m_engine->release();
        m_engine = nullptr;
        delete m_library;
        m_library = nullptr;
        m_entry = nullptr;
    }
}

EngineData::~EngineData() {
    if (m_engine) {
        m_engine->close();
        m_engine->release();
        m_engine = nullptr;
    }
    m_entry = nullptr;
    delete m_library;
}

// ---------------------------------------------------------------- EngineArray

EngineArray::EngineArray() {}

EngineArray::~EngineArray() {
    // The entries go with the table (EngineList's destructor).
}

const char *EngineArray::keyText(const LangIdentifier *language, const char *key) {
    if (!language) return nullptr;
    Mutex::Lock lock(m_lock);
    return config().getString(language->getString(), key);
}

// The lock is held through loading and starting, so threads asking for the same language get one
// engine, and requests for other languages wait meanwhile. A record is stored even when its engine
// is null, so a failed load is not repeated until removeEngine. Without a Path nothing is stored.
// The table keeps ownership of the result.
EngineData *EngineArray::getEngineData(const LangIdentifier *language) {
    if (!language) return nullptr;
    Mutex::Lock lock(m_lock);
    if (!rangeCheck(language)) return nullptr;
    // The cast relies on an EngineArray's table holding nothing but EngineData entries.
    if (EngineListData *entry = getData(language)) return static_cast<EngineData *>(entry);
    // getLibraryName takes m_lock again on this same thread through keyText, so the mutex has to
    // allow nested locking.
    const char *path = getLibraryName(language);
    if (!path) return nullptr;
    EngineData *data = new (std::nothrow) EngineData(path);
    if (!data) return nullptr;
    if (!setData(language, data)) {
        delete data;
        return nullptr;
    }
    return data;
}

EngineWrapper *EngineArray::getEngine(const LangIdentifier *language) {
    EngineData *data = getEngineData(language);
    return data ? data->getEngine() : nullptr;
}

// Does not load anything: before the first getEngineData, or for a null or unknown language, the
// answer is the default flag.
uint32_t EngineArray::getCallbackFnFlag(const LangIdentifier *language) {
    Mutex::Lock lock(m_lock);
    EngineListData *entry = getData(language);
    return entry ? entry->getCallbackFlag() : kDefaultCallbackFlag;
}

uint32_t EngineArray::getCorporaVersion(const LangIdentifier *language) {
    return corporaFromText(keyText(language, kCorporaKey));
}

const char *EngineArray::getConcatenativeVersion(const LangIdentifier *language) {
    return keyText(language, kConcatenativeKey);
}

const char *EngineArray::getLibraryName(const LangIdentifier *language) {
    return keyText(language, kPathKey);
}

// The engine is closed and released under the lock. Pointers handed out earlier for this language
// are dangling afterwards.
void EngineArray::removeEngine(const LangIdentifier *language) {
    Mutex::Lock lock(m_lock);
    removeData(language);
}
