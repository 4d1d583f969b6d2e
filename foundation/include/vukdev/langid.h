// Language identifiers: the packed language value, its "%u.%u" text form
// that names configuration sections, and two-letter language and region
// codes; the list of languages configured in ulx.ini.
#ifndef VUKDEV_LANGID_H
#define VUKDEV_LANGID_H

#include <stdint.h>

#include <vukdev/vukexport.h>

#ifndef ULX_LANGUAGE_DIALECT_DEFINED
#define ULX_LANGUAGE_DIALECT_DEFINED
// language << 16 | code set << 8 | dialect
typedef uint32_t ULXLanguageDialect;
#endif

// Plain value type: copied by assignment, owns no memory.
class VUK_EXPORT LanguageId {
public:
    LanguageId();
    LanguageId(ULXLanguageDialect packed);
    LanguageId(unsigned char language, unsigned char dialect, unsigned char codeSet);
    LanguageId(const char *text);
    LanguageId(const char *languageCode, const char *regionCode);
    ~LanguageId();

    // Same language and dialect, code set ignored; 0 for null.
    int equals(const LanguageId *other) const;
    // Whole packed values equal; 0 for null.
    int codeSetEquals(const LanguageId *other) const;
    int compareLanguage(ULXLanguageDialect packed) const;

    unsigned char getLanguage() const;
    unsigned char getDialect() const;
    unsigned char getCodeSet() const;
    ULXLanguageDialect getPackedInt() const;

    const char *getString() const;       // "%u.%u", or the text given
    const char *getMajorString() const;  // language code, or ""
    const char *getMinorString() const;  // region code, or ""

    int getIsLanguageAvailable() const;
    void setIsLanguageAvailable(int available);

    int setLanguage(unsigned char language, unsigned char dialect, unsigned char codeSet);
    int setLanguage(ULXLanguageDialect packed);
    // Takes the text (at most 12 characters) as the text form and parses
    // the packed value from it; the codes are left alone. 0 for null.
    int setLanguage(const char *text);

    // Text form and codes from the packed value.
    void setString();
    // Packed value from the text form (code set 0).
    void setPackedInt();

private:
    ULXLanguageDialect m_packed;
    char m_text[13];
    char m_major[13];
    char m_minor[13];
    int m_available;
};

// Parses a section name "lang[.dialect[.codeset]]" (each part wraps to 8
// bits). Returns the number of characters read; 0 means the name is not a
// language section. The code set output is not reset.
VUK_EXPORT int splitLanguageString(const char *text, unsigned char *language,
                                   unsigned char *dialect, unsigned char *codeSet);

extern "C" {
// Languages that have a section in ulx.ini, as language << 16 | dialect, in
// file order. *count 0: only counts them. Returns 0, or 128 for bad
// arguments (null count, negative count, null list with a count).
VUK_EXPORT int ulxGetAvailableLanguages2(ULXLanguageDialect *list, int *count);
}

#endif
