// Settings and error state of one romanizer instance.
#ifndef ROM_ROMINSTPARAM_H
#define ROM_ROMINSTPARAM_H

#include <stdint.h>

#include <atomic>

#include <ulx.h>

enum RomError {
    RomNoError = 0,
    RomErrMemory = 1,
    RomErrDictNotFound = 2,
    RomErrDictRead = 4,
    RomErrDictIncompatible = 8,
    RomErrRule = 16,
    RomErrUnicode = 32,
    RomErrUnknownChar = 64,
};

// Code sets the converter takes (a ULXLanguageDialect of language 6).
enum : ULXLanguageDialect {
    RomCodeSetGb = 0x60000,
    RomCodeSetPinyin = 0x60100,
    RomCodeSetUcs2 = 0x60800,
};

class ConverterInterface;

// Every setting is an atomic int: libulx may set them from the
// application's thread while the synthesis thread converts, and the error
// state is read without the instance lock.
class RomInstParam {
public:
    explicit RomInstParam(const char *moduleDirectory);
    ~RomInstParam();

    int setParam(int32_t id, int value);
    int getParam(int32_t id) const;

    const char *moduleDirectory() const { return m_moduleDirectory; }
    ConverterInterface *owner() const { return m_owner; }
    void setOwner(ConverterInterface *owner) { m_owner = owner; }

    ULXLanguageDialect getCodeSet() const { return m_codeSet.load(); }
    // 0 becomes 0x60000; returns the previous code set.
    ULXLanguageDialect setCodeSet(ULXLanguageDialect codeSet);
    static int checkCodeSet(ULXLanguageDialect codeSet);
    int isSetWantWordIndex() const { return m_wordIndex.load(); }
    int isAnnotationsInText() const { return m_annotationsInText.load(); }
    int setInputType(int annotationsInText) {
        return m_annotationsInText.exchange(annotationsInText);
    }
    int isDictOn() const { return m_dictOn.load(); }
    int isRetroflexEnding() const { return m_erhua.load(); }
    int setTextMode(int mode) { return m_textMode.exchange(mode); }
    int setNumberMode(int mode) { return m_numberMode.exchange(mode); }
    int setWantWordIndex(int on) { return m_wordIndex.exchange(on); }
    int setRetroflexEnding(int on) { return m_erhua.exchange(on); }

    void setError(RomError e);
    void clearErrors();
    void clearOneError(RomError e);
    int getErrors() const { return m_errorBits.load(); }
    RomError getLastError() const { return static_cast<RomError>(m_lastError.load()); }
    // Appends the message of the last error to the NUL-terminated buffer.
    void getErrorMessage(char *buffer) const;

private:
    RomInstParam(const RomInstParam &) = delete;
    RomInstParam &operator=(const RomInstParam &) = delete;

    ConverterInterface *m_owner;
    char *m_moduleDirectory;  // owned copy, null when none was given
    std::atomic<ULXLanguageDialect> m_codeSet;
    std::atomic<int> m_wordIndex;
    std::atomic<int> m_annotationsInText;
    std::atomic<int> m_dictOn;
    std::atomic<int> m_textMode;
    std::atomic<int> m_numberMode;
    std::atomic<int> m_erhua;
    std::atomic<int> m_lastError;
    std::atomic<int> m_errorBits;
};

#endif
