// The module's language value.
#include <cstdio>

#include <mandarin/language_id.h>

LanguageID::LanguageID(signed char language, signed char dialect)
    : m_language(language), m_dialect(dialect) {}

// Only bits 16 to 23 and 0 to 7 are read, each byte taken back as signed: 0x00060001 gives
// language 6, dialect 1.
LanguageID::LanguageID(long packed)
    : m_language(static_cast<signed char>((packed >> 16) & 0xff)),
      m_dialect(static_cast<signed char>(packed & 0xff)) {}

// The shift is done unsigned because shifting a negative language left is not defined in older
// C++.
int32_t LanguageID::getPackedInt() const {
    // The sign-extended dialect fills the upper bits, as the packed value
    // has always been made.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(m_language)) << 16) |
           static_cast<int32_t>(m_dialect);
}

const char *LanguageID::getLanguageString() {
    std::snprintf(m_languageText, sizeof m_languageText, "%d", m_language);
    return m_languageText;
}

const char *LanguageID::getDialectString() {
    std::snprintf(m_dialectText, sizeof m_dialectText, "%d", m_dialect);
    return m_dialectText;
}

const char *LanguageID::getLanguageDialectString() {
    // The longest text, "-128.-128", has nine characters and so just fits the ten-byte member with
    // its zero.
    std::snprintf(
        m_languageDialectText, sizeof m_languageDialectText, "%d.%d", m_language, m_dialect);
    return m_languageDialectText;
}
