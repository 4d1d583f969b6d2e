// The object libulx holds for one language and dialect: the parameters and
// the converter behind one lock.
#ifndef ROM_ROMINSTANCE_H
#define ROM_ROMINSTANCE_H

#include <atomic>

#include <ulxmodule.h>
#include <vukdev/vukthread.h>

#include "rominstparam.h"

class Romanizer;

// Every operation that touches the converter or the dictionaries takes the
// instance lock, so the application's thread (setParam, the dictionary
// operations, resume) never races the synthesis thread's conversion; stop
// takes none, so it lands while a conversion runs, and resume therefore
// waits for that conversion to end.
class RomInstanceImpl final : public RomInstance {
public:
    explicit RomInstanceImpl(const char *moduleDirectory);

    // Frees an instance that was never handed out.
    void destroy();

    int queryInterface(unsigned long id, void **out) override;
    int addRef() override;
    int release() override;
    int addText(const char *text, int length, int annotationsInText) override;
    int insertIndex() override;
    int processSentence(char **out, int flush) override;
    int stop() override;
    int resume() override;
    int UCS2ToMBCS(const unsigned short *text, char **out, int flag) override;
    int MBCSToUCS2(const char *text, unsigned short **out) override;
    int setParam(int32_t id, int value) override;
    int getParam(int32_t id) override;
    int reset() override;
    int clearInput() override;
    int pause(int on) override;
    void clearErrors() override;
    int progStatus() override;
    void errorMessage(char *buffer) override;
    void *newDict() override;
    void deleteDict(void *dict) override;
    void setDict(void *dict) override;
    int loadDict(void *dict, int32_t volume, const char *fileName) override;
    int saveDict(void *dict, int32_t volume, const char *fileName) override;
    int lookupDictExt(void *dict, int32_t volume, void *key, int32_t keyLength, void **translation,
                      int32_t *translationLength, ULXPartOfSpeech *partOfSpeech,
                      ULXLanguageDialect codeSet) override;
    int updateDictExt(void *dict, int32_t volume, void *key, int32_t keyLength, void *translation,
                      int32_t translationLength, ULXPartOfSpeech partOfSpeech,
                      ULXLanguageDialect codeSet) override;
    int findFirstDictEntryExt(void *dict, int32_t volume, void **key, int32_t *keyLength,
                              void **translation, int32_t *translationLength,
                              ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect codeSet) override;
    int findNextDictEntryExt(void *dict, int32_t volume, void **key, int32_t *keyLength,
                             void **translation, int32_t *translationLength,
                             ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect codeSet) override;
    int addParam(const char *text, int length) override;
    int isValidUserDictEntry(const char *text, int32_t a, int32_t b) override;
    int mbcs2Rom(const char *text, char **out) override;
    int rom2Mbcs(const char *text, char **out) override;

    RomInstParam *param() { return m_param; }
    Romanizer *converter() { return m_converter; }

private:
    ~RomInstanceImpl();
    RomInstanceImpl(const RomInstanceImpl &) = delete;
    RomInstanceImpl &operator=(const RomInstanceImpl &) = delete;

    std::atomic<int> m_refCount;
    RomInstParam *m_param;
    Romanizer *m_converter;
    Mutex m_lock;
};

#endif
