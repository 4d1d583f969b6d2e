// Language identifiers and the list of configured languages.
#include <vukdev/langid.h>

#include <stdio.h>
#include <string.h>

#include <vukdev/inifile.h>
#include <vukdev/ulxlog.h>

namespace {

const int kParameterError = 128;  // the API's parameter error

// One row per language number. setString takes region0 for dialect 0 and region1 for dialect 1,
// and the row's position is the number itself, so a row put in the middle would renumber the
// languages after it.
struct Codes {
    const char *language;
    const char *region0;
    const char *region1;
};

// Index: language number. Languages whose regions agree keep that region
// for every dialect.
const Codes kCodes[] = {
    {"", "", ""},  // 0: none
    {"En", "US", "GB"},
    {"Es", "ES", "MX"},
    {"Fr", "FR", "CA"},
    {"De", "DE", "DE"},
    {"It", "IT", "IT"},
    {"Zh", "CN", "TW"},
    {"Pt", "BR", "BR"},
    {"Ja", "JP", "JP"},
    {"Fn", "FN", "FN"},
    {"Ko", "KR", "KR"},
    {"Ct", "CN", "HK"},
    {"Nl", "BE", "BE"},
    {"No", "NO", "NO"},
    {"Sv", "SE", "SE"},
    {"Da", "DK", "DK"},
};
const unsigned kLanguages = sizeof kCodes / sizeof kCodes[0];

// Maps a code to its number for the constructor that takes a code pair. The list is separate from
// kCodes because the two differ: language 9 is written as "Fn" but read as "Fi".
struct Named {
    const char *code;
    unsigned char language;
};

// "Gr" and "Fi" are accepted as well as the codes setString writes.
const Named kLanguageCodes[] = {
    {"En", 1},
    {"Es", 2},
    {"Fr", 3},
    {"De", 4},
    {"Gr", 4},
    {"It", 5},
    {"Zh", 6},
    {"Pt", 7},
    {"Ja", 8},
    {"Fi", 9},
    {"Ko", 10},
    {"Ct", 11},
    {"Nl", 12},
    {"No", 13},
    {"Sv", 14},
    {"Da", 15},
};

// Regions that select English dialect 1. The region itself is not kept: "AU" gives 0x10001, which
// setString writes as En/GB.
const char *const kSecondEnglish[] = {"GB", "UK", "VG", "IO", "IE", "ZA", "IN", "AU", "CA"};

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// dst needs room for 13 characters. Longer text is cut to 12, and the NUL is set by hand because
// strncpy adds none when src fills the whole length.
void copyCode(char *dst, const char *src) {
    strncpy(dst, src, 12);
    dst[12] = '\0';
}

// Reads digits and counts them together with the first non-digit after
// them (the part separator or the terminating NUL).
const char *readPart(const char *p, unsigned char *value, int *count) {
    // Digits are appended to what *value already holds, modulo 256, so a caller that wants the
    // plain number starts it at 0. For "0" at the end of the text, count grows by 2: the digit and
    // the NUL.
    for (;;) {
        char c = *p;
        ++*count;
        if (!isDigit(c)) return p;
        *value = static_cast<unsigned char>(*value * 10 + (c - '0'));
        ++p;
    }
}

}  // namespace

// The text buffers are emptied before anything reads them; setString then leaves "0.0" and no
// codes.
LanguageId::LanguageId() : m_packed(0), m_available(0) {
    m_text[0] = m_major[0] = m_minor[0] = '\0';
    setString();
}

LanguageId::LanguageId(ULXLanguageDialect packed) : m_packed(packed), m_available(0) {
    m_text[0] = m_major[0] = m_minor[0] = '\0';
    setString();
}

LanguageId::LanguageId(unsigned char language, unsigned char dialect, unsigned char codeSet)
    : m_packed(0), m_available(0) {
    m_text[0] = m_major[0] = m_minor[0] = '\0';
    setLanguage(language, dialect, codeSet);
}

// Null text falls back to the "0.0" form. Other text is kept as given, and the codes stay empty,
// since setLanguage(text) does not look them up.
LanguageId::LanguageId(const char *text) : m_packed(0), m_available(0) {
    m_text[0] = m_major[0] = m_minor[0] = '\0';
    if (!setLanguage(text)) setString();
}

LanguageId::LanguageId(const char *languageCode, const char *regionCode)
    : m_packed(0), m_available(0) {
    m_text[0] = m_major[0] = m_minor[0] = '\0';
    if (!languageCode || !regionCode) return;  // packed 0 with an empty text form
    unsigned char language = 0;
    for (const Named &n : kLanguageCodes) {
        if (strcmp(languageCode, n.code) == 0) {
            language = n.language;
            break;
        }
    }
    // Region codes are compared exactly, and a region that matches nothing below leaves dialect 0:
    // "En" with "FR" or "gb" becomes 0x10000, En/US.
    unsigned char dialect = 0;
    if (language == 1) {
        for (const char *r : kSecondEnglish)
            if (strcmp(regionCode, r) == 0) dialect = 1;
    } else if (language == 2) {
        dialect = strcmp(regionCode, "MX") == 0;
    } else if (language == 3) {
        dialect = strcmp(regionCode, "CA") == 0;
    } else if (language == 6) {
        if (strcmp(regionCode, "TW") == 0) {
            dialect = 1;
        } else if (strcmp(regionCode, "HK") == 0) {
            // Hong Kong moves to language 11, dialect 1. The result 0xB0001 is the value that
            // setString turns back into Zh/HK.
            language = 11;
            dialect = 1;
        }
    }
    // An unknown language code arrives here as 0 with dialect 0, so the object ends as packed 0
    // with the text "0.0". The code set is 0 on this path.
    setLanguage(static_cast<ULXLanguageDialect>(language) << 16 | dialect);
}

LanguageId::~LanguageId() {}

// The mask clears bits 8 to 15, the code set, so 0x10100 equals 0x10000. Bits above the low
// language byte still count.
int LanguageId::equals(const LanguageId *other) const {
    if (!other) return 0;
    return (m_packed & ~0xFF00u) == (other->m_packed & ~0xFF00u);
}

int LanguageId::codeSetEquals(const LanguageId *other) const {
    return other && m_packed == other->m_packed;
}

// Compares the whole packed value, dialect and code set included: 0x10100 does not match 0x10000.
int LanguageId::compareLanguage(ULXLanguageDialect packed) const {
    return m_packed == packed;
}

// Keeps the low eight bits of the language field, so packed 0x1010000 (language 257) reports 1
// here although setString gives it no codes.
unsigned char LanguageId::getLanguage() const {
    return static_cast<unsigned char>(m_packed >> 16);
}
unsigned char LanguageId::getDialect() const {
    return static_cast<unsigned char>(m_packed);
}
unsigned char LanguageId::getCodeSet() const {
    return static_cast<unsigned char>(m_packed >> 8);
}
ULXLanguageDialect LanguageId::getPackedInt() const {
    return m_packed;
}

// The pointer leads into this object: the next setLanguage call changes the text behind it, and it
// must not outlive the object.
const char *LanguageId::getString() const {
    return m_text;
}
const char *LanguageId::getMajorString() const {
    return m_major;
}
const char *LanguageId::getMinorString() const {
    return m_minor;
}

int LanguageId::getIsLanguageAvailable() const {
    return m_available;
}
// The flag is whatever the caller stores. The constructors set it to 0, and setLanguage leaves it
// alone.
void LanguageId::setIsLanguageAvailable(int available) {
    m_available = available;
}

// Language goes to bits 16 to 23, code set to bits 8 to 15 and dialect to bits 0 to 7: (6, 1, 8)
// gives 0x60801.
int LanguageId::setLanguage(unsigned char language, unsigned char dialect, unsigned char codeSet) {
    m_packed = static_cast<ULXLanguageDialect>(language) << 16 |
               static_cast<ULXLanguageDialect>(codeSet) << 8 | dialect;
    setString();
    return 1;
}

int LanguageId::setLanguage(ULXLanguageDialect packed) {
    m_packed = packed;
    setString();
    return 1;
}

// Null returns 0 and changes nothing. The text is stored first because setPackedInt parses m_text,
// so digits beyond the twelfth character do not reach the number. m_major and m_minor keep their
// earlier values.
int LanguageId::setLanguage(const char *text) {
    if (!text) return 0;
    copyCode(m_text, text);
    setPackedInt();
    return 1;
}

// Rebuilds the text and both codes from m_packed. The code set does not appear in the text, and
// the codes are cleared first so that each early return leaves them empty.
void LanguageId::setString() {
    snprintf(m_text, sizeof m_text, "%u.%u", unsigned(getLanguage()), unsigned(getDialect()));
    m_major[0] = m_minor[0] = '\0';
    // The whole language field selects the codes, so that 257 is not
    // taken for English.
    ULXLanguageDialect language = m_packed >> 16;
    unsigned dialect = getDialect();
    // Row 0 holds no codes, and the upper check keeps the table index in range: 0x100000 is
    // language 16, one past the last row.
    if (language == 0 || language >= kLanguages) return;
    const Codes &c = kCodes[language];
    // For language 11 the major code depends on the dialect too: 0 gives Ct/CN, 1 gives Zh/HK, and
    // higher dialects give no codes.
    if (language == 11) {
        if (dialect > 1) return;
        copyCode(m_major, dialect == 0 ? "Ct" : "Zh");
        copyCode(m_minor, dialect == 0 ? c.region0 : c.region1);
        return;
    }
    copyCode(m_major, c.language);
    // Equal regions serve every dialect, so 4.7 is still De/DE. Where they differ, a dialect above
    // 1 leaves the region empty: 1.2 is "En" with "".
    if (strcmp(c.region0, c.region1) == 0)
        copyCode(m_minor, c.region0);
    else if (dialect == 0)
        copyCode(m_minor, c.region0);
    else if (dialect == 1)
        copyCode(m_minor, c.region1);
}

// Reads "language.dialect" back from m_text. Each number wraps at 256 ("300.1" gives 0x2C0001), a
// missing part counts as 0, and a third part is ignored, so the code set becomes 0.
void LanguageId::setPackedInt() {
    unsigned char language = 0, dialect = 0;
    const char *p = m_text;
    while (isDigit(*p)) {
        language = static_cast<unsigned char>(language * 10 + (*p - '0'));
        ++p;
    }
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) {
            dialect = static_cast<unsigned char>(dialect * 10 + (*p - '0'));
            ++p;
        }
    }
    m_packed = static_cast<ULXLanguageDialect>(language) << 16 | dialect;
}

// The return value counts the language digits, then for each later part its digits and the
// character that ends it: "1.0" gives 1 + 2 = 3, "1.0.2" gives 5. It is 0 when the text is null or
// starts with neither a digit nor a point.
int splitLanguageString(const char *text, unsigned char *language, unsigned char *dialect,
                        unsigned char *codeSet) {
    unsigned char lang = 0, dial = 0;
    // The code set starts from the caller's value, which therefore survives when the text has no
    // third part.
    unsigned char cs = codeSet ? *codeSet : 0;
    int count = 0;
    if (text) {
        const char *p = text;
        while (isDigit(*p)) {
            lang = static_cast<unsigned char>(lang * 10 + (*p - '0'));
            ++p;
            ++count;
        }
        if (*p == '.') {
            p = readPart(p + 1, &dial, &count);
            if (*p == '.') readPart(p + 1, &cs, &count);
        }
    }
    if (language) *language = lang;
    if (dialect) *dialect = dial;
    if (codeSet) *codeSet = cs;
    if (ulxLog.enabledLevel() >= UlxLog::LOG_DEBUG)
        ulxLog.log(UlxLog::LOG_DEBUG,
                   "vukdev",
                   "splitLanguageString(char *, unsigned char *, "
                   "unsigned char *, unsigned char *)",
                   "langid",
                   __LINE__,
                   1,
                   "text=%s language=%u dialect=%u codeSet=%u count=%d",
                   text ? text : "(null)",
                   unsigned(lang),
                   unsigned(dial),
                   unsigned(cs),
                   count);
    return count;
}

// Serves two kinds of call: with *count 0 it reports how many languages are configured, and with
// *count above 0 it fills at most that many entries and reports how many it stored.
extern "C" int ulxGetAvailableLanguages2(ULXLanguageDialect *list, int *count) {
    static const char kFunction[] =
        "ulxGetAvailableLanguages2(ULXLanguageDialect *aLanguages, "
        "int *nLanguages)";
    static const char kSource[] = "ulxgetlangs";
    if (ulxLog.enabledLevel() >= UlxLog::LOG_TRACE)
        ulxLog.log(UlxLog::LOG_TRACE,
                   "vukdev",
                   kFunction,
                   kSource,
                   __LINE__,
                   1,
                   "executing: aLanguages=%p, nLanguages=%p",
                   static_cast<void *>(list),
                   static_cast<void *>(count));
    // A null list is accepted for counting. On error *count keeps the caller's value.
    if (!count || *count < 0 || (!list && *count != 0)) {
        if (ulxLog.enabledLevel() >= UlxLog::LOG_WARNING)
            ulxLog.log(UlxLog::LOG_WARNING,
                       "vukdev",
                       kFunction,
                       kSource,
                       __LINE__,
                       1,
                       "returning: ULX_PARAMETERERROR=%d",
                       kParameterError);
        return kParameterError;
    }
    // Must be taken before *count is overwritten, since it decides which of the two totals is
    // returned.
    const bool filling = *count > 0;
    int room = *count;
    int found = 0, stored = 0;
    IniFileReader reader;
    for (const char *h = reader.getFirstSection(); h; h = reader.getNextSection()) {
        // The name between the brackets, at most 30 characters of it.
        size_t len = strlen(h);
        // Drops the two brackets: "[6.0]" has length 5 and leaves 3 characters. The test for 2
        // keeps the unsigned subtraction from wrapping.
        size_t nameLen = len >= 2 ? len - 2 : 0;
        // 30 characters and the NUL exactly fill name.
        if (nameLen > 30) nameLen = 30;
        char name[31];
        memcpy(name, h + 1, nameLen);
        name[nameLen] = '\0';
        // Reset for each section, because splitLanguageString starts from the code set it is
        // handed.
        unsigned char language = 0, dialect = 0, codeSet = 0;
        // Skips sections whose names are not language numbers, such as LanguageIndependent. A name
        // like "1x" still counts as language 1.
        if (splitLanguageString(name, &language, &dialect, &codeSet) == 0) continue;
        ++found;
        if (filling && room > 0) {
            // The code set is left out of the entry, so a section named 1.0.2 is listed as
            // 0x10000. Repeated languages are not merged.
            list[stored++] = static_cast<ULXLanguageDialect>(language) << 16 | dialect;
            --room;
        }
    }
    *count = filling ? stored : found;
    if (ulxLog.enabledLevel() >= UlxLog::LOG_TRACE)
        ulxLog.log(UlxLog::LOG_TRACE, "vukdev", kFunction, kSource, __LINE__, 1, "returning: 0");
    return 0;
}
