// The language value used throughout libulx: the packed language, code set
// and dialect with its "%u.%u" section-name text. It is libvukdev's
// LanguageId, so that one parser reads section names everywhere.
#ifndef ULXSYNTH_LANGIDENTIFIER_H
#define ULXSYNTH_LANGIDENTIFIER_H

#include <stdint.h>

#include <vukdev/langid.h>

typedef LanguageId LangIdentifier;

// Code set 8 (bit 0x800 of a packed value) marks UCS-2 text.
const uint32_t kUnicodeCodeSetMask = 0x800;

// 1 when mask and value share a bit; callers pass kUnicodeCodeSetMask and
// a packed language value.
inline int isUnicodeCodeSet(uint32_t mask, uint32_t value) {
    return (mask & value) != 0;
}

#endif
