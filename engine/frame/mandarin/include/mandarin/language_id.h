// The module's language value: a signed language and dialect, packed as
// language << 16 | dialect (each sign-extended first), with its texts.
#ifndef MANDARIN_LANGUAGE_ID_H
#define MANDARIN_LANGUAGE_ID_H

#include <cstdint>

class LanguageID {
public:
    LanguageID(signed char language, signed char dialect);
    explicit LanguageID(long packed);

    signed char language() const { return m_language; }
    signed char dialect() const { return m_dialect; }
    int32_t getPackedInt() const;
    const char *getLanguageString();
    const char *getDialectString();
    // "%d.%d": the name of the language's section in ulx.ini.
    const char *getLanguageDialectString();

private:
    signed char m_language;
    signed char m_dialect;
    char m_languageText[5] = {};
    char m_dialectText[5] = {};
    char m_languageDialectText[10] = {};
};

#endif
