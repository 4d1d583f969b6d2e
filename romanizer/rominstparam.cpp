/*
 * Keeps one instance's settings and error state. Settings other than the dictionary switch are
 * exchanged, so a setter swaps the value and hands back the old one in one atomic step. Errors are
 * held twice: m_lastError picks the message, while m_errorBits gathers the flags that getErrors
 * reports.
 */
#include "rominstparam.h"

#include <stdlib.h>
#include <string.h>

#include <vukdev/vukstring.h>

RomInstParam::RomInstParam(const char *moduleDirectory)
    : m_owner(nullptr),
      m_moduleDirectory(nullptr),
      m_codeSet(RomCodeSetGb),
      m_wordIndex(0),
      m_annotationsInText(0),
      m_dictOn(1),
      m_textMode(0),
      m_numberMode(0),
      m_erhua(0),
      m_lastError(0),
      m_errorBits(0) {
    if (moduleDirectory) {
        m_moduleDirectory = vukStrDup(moduleDirectory);
        if (!m_moduleDirectory) setError(RomErrMemory);
    }
}

RomInstParam::~RomInstParam() {
    free(m_moduleDirectory);
}

int RomInstParam::checkCodeSet(ULXLanguageDialect codeSet) {
    return codeSet == 0 || codeSet == RomCodeSetGb || codeSet == RomCodeSetPinyin ||
           codeSet == RomCodeSetUcs2;
}

ULXLanguageDialect RomInstParam::setCodeSet(ULXLanguageDialect codeSet) {
    return m_codeSet.exchange(codeSet == 0 ? RomCodeSetGb : codeSet);
}

int RomInstParam::setParam(int32_t id, int value) {
    switch (id) {
    case 0:
        // Out-of-range values fall back to a fixed mode: 7 stores 0 for id 0, but 1 for id 1. The
        // previous mode is returned.
        return setTextMode(value >= 0 && value <= 3 ? value : 0);
    case 1:
        return setNumberMode(value >= 0 && value <= 1 ? value : 1);
    case 2:
        // A refused code set returns 0, which no accepted change does, since a stored 0 becomes
        // 0x60000.
        if (!checkCodeSet(static_cast<ULXLanguageDialect>(value))) return 0;
        return static_cast<int>(setCodeSet(static_cast<ULXLanguageDialect>(value)));
    case 3:
        // This id answers 0 for done or -6 for a bad value, not the old setting.
        if (value != 0 && value != 1) return -6;
        m_dictOn.store(value);
        return 0;
    case 14:
        return setWantWordIndex(value);
    case 15:
        return setRetroflexEnding(value);
    default:
        return 0;
    }
}

int RomInstParam::getParam(int32_t id) const {
    switch (id) {
    case 0:
        return isAnnotationsInText();
    case 2:
        return static_cast<int>(getCodeSet());
    case 3:
        return isDictOn();
    case 14:
        return isSetWantWordIndex();
    case 15:
        return isRetroflexEnding();
    default:
        return -1;
    }
}

void RomInstParam::setError(RomError e) {
    m_lastError.store(e);
    m_errorBits.fetch_or(e);
}

void RomInstParam::clearErrors() {
    m_lastError.store(0);
    m_errorBits.store(0);
}

void RomInstParam::clearOneError(RomError e) {
    // With bits 1 and 4 set (5), clearing RomErrDictRead (4) leaves 1.
    m_errorBits.fetch_and(~static_cast<int>(e));
    int last = e;
    // Resets the last error only while it is still e, so a different, newer error keeps its
    // message.
    m_lastError.compare_exchange_strong(last, 0);
}

void RomInstParam::getErrorMessage(char *buffer) const {
    if (!buffer) return;
    const char *text = nullptr;
    switch (m_lastError.load()) {
    case RomNoError:
        text = "No Error";
        break;
    case RomErrMemory:
        text = "Dynamic memory allocation failed.";
        break;
    case RomErrDictNotFound:
        text = "Dictionary file not found.";
        break;
    case RomErrDictRead:
        text = "Error reading dictionary file.";
        break;
    case RomErrDictIncompatible:
        text = "Incompatible dictionary found.";
        break;
    case RomErrUnicode:
        text = "Error Unicode conversion.";
        break;
    case RomErrUnknownChar:
        text = "Unknown character found.";
        break;
    default:
        break;
    }
    // The buffer needs a NUL already in it and room for the text; RomErrRule has no text and
    // leaves it unchanged.
    if (text) strcat(buffer, text);
}
