// The converter's base: the input manager with its queue of index marks and
// annotations, the code-set conversions, the user dictionary operations and
// the stop flag. The converter proper (class Romanizer) derives from it.
#ifndef ROM_CONVERTER_H
#define ROM_CONVERTER_H

#include <stdint.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>

#include <ulx.h>

#include "rominstparam.h"

class VUKqueue;
class SkipList;
class Translation;
class UnicodeConverter;
class OutputBuffer;

// A mark queued for output at the converter offset it was queued at.
class RomQueueElement {
public:
    enum Kind { Index = 0, Param = 1 };
    RomQueueElement(int offset, int kind) : offset(offset), kind(kind) {}
    virtual ~RomQueueElement() = default;
    virtual int getData(const char **out) const = 0;

    int offset;
    int kind;
};

// An index mark: the annotation "`ui".
class QElementIndex : public RomQueueElement {
public:
    explicit QElementIndex(int offset) : RomQueueElement(offset, Index) {}
    int getData(const char **out) const override;
};

// An annotation text sent again at its position (an owned copy).
class QElementParam : public RomQueueElement {
public:
    QElementParam(int offset, char *text, int length)
        : RomQueueElement(offset, Param), m_text(text), m_length(length) {}
    ~QElementParam() override;
    int getData(const char **out) const override;

private:
    char *m_text;
    int m_length;
};

// One piece of text waiting for conversion and the queue of marks.
class InputManager {
public:
    explicit InputManager(RomInstParam *param);
    ~InputManager();
    bool ok() const;

    // Makes the text the pending one (not copied), replacing any; 1.
    int addText(const char *text, int length, ULXLanguageDialect codeSet);
    // The next text to convert, joined to the converter's remainder:
    // 0 text handed out, 1 nothing (queue empty), 2 nothing but marks queued,
    // 4 remainder alone (the pending text is in another code set), -1 memory.
    int getText(char **out, unsigned long *outLength, const char *remainder,
                unsigned long remainderLength);
    int insertIndex();
    // 1; 0 when memory ran out (error 1). A null text or length 0 queues nothing.
    int addParam(const char *text, int length);

    int hasMoreElement();
    RomQueueElement *getNextElement();
    // The head element's offset, -100 when the queue is empty.
    int getNextOffset();
    int getNextData(const char **out);
    void removeElement();
    // Empties the queue and drops the pending text.
    void remove();

private:
    InputManager(const InputManager &) = delete;
    InputManager &operator=(const InputManager &) = delete;
    int queue(RomQueueElement *element);

    VUKqueue *m_queue;
    RomInstParam *m_param;
    RomQueueElement *m_current;
    ULXLanguageDialect m_pendingCodeSet;
    const char *m_pendingText;
    unsigned long m_pendingLength;
    char *m_joined;
    unsigned long m_joinedCapacity;
};

// The user dictionary that conversion uses (selection not owned).
struct RomUserDict {
    SkipList *selected = nullptr;
    Translation *results = nullptr;  // last longest-prefix search, owned
    int longest = 0;
    // Raised by every change of the selection or of a dictionary's entries,
    // so that conversion knows when its key index is stale.
    unsigned generation = 0;
    ~RomUserDict();
};

class ConverterInterface {
public:
    virtual ~ConverterInterface();

    // 2 a sentence is in *out, 0 nothing queued, 3 stopped, -1 failure.
    virtual int processSentence(char **out, int flush) = 0;
    // Input bytes the converter holds unconverted.
    virtual int getOffset() = 0;
    // Drops all pending input and marks.
    virtual void ResetBuffer() = 0;
    virtual int isValidUserDictEntry(const char *text, int32_t a, int32_t b);
    virtual int mbcs2Rom(const char *text, char **out);
    virtual int rom2Mbcs(const char *text, char **out);

    int addText(const char *text, int length, int annotationsInText);
    // Length of the text in the working code set (*out the text itself), or
    // 0 for a code set the converter does not take.
    int trans2defaultCodeset(const void *text, int length, ULXLanguageDialect codeSet, char **out);
    int insertIndex();
    int addParam(const char *text, int length);
    // Appends the marks due at position: 0 queue empty, 1 marks still
    // pending, -1 the output could not grow (error 1).
    int outputIndexOrParam(OutputBuffer &out, int position);

    // Result buffers belong to the calling thread: valid until that
    // thread's next conversion in the same direction.
    int UCS2ToMBCS(const unsigned short *text, char **out, int flag);
    int MBCSToUCS2(const char *text, unsigned short **out);

    int stop();
    int resume();
    bool isStopped() const { return m_stop.load() != 0; }

    void *newDict();
    void deleteDict(void *dict);
    void setDict(void *dict);
    int loadDict(void *dict, int32_t volume, const char *fileName);
    int saveDict(void *dict, int32_t volume, const char *fileName);
    int lookupDictExt(void *dict, int32_t volume, void *key, int32_t keyLength, void **translation,
                      int32_t *translationLength, ULXPartOfSpeech *partOfSpeech,
                      ULXLanguageDialect codeSet);
    int updateDictExt(void *dict, int32_t volume, void *key, int32_t keyLength, void *translation,
                      int32_t translationLength, ULXPartOfSpeech partOfSpeech,
                      ULXLanguageDialect codeSet);
    int findFirstDictEntryExt(void *dict, int32_t volume, void **key, int32_t *keyLength,
                              void **translation, int32_t *translationLength,
                              ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect codeSet);
    int findNextDictEntryExt(void *dict, int32_t volume, void **key, int32_t *keyLength,
                             void **translation, int32_t *translationLength,
                             ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect codeSet);

    RomInstParam *param() { return m_param; }
    InputManager *inputManager() { return m_input; }
    RomUserDict *userDict() { return m_userDict; }

protected:
    ConverterInterface();
    void initBase(RomInstParam *param);
    void closeBase();

    RomInstParam *m_param;
    InputManager *m_input;
    std::atomic<int> m_stop;
    char *m_workBuffer;
    RomUserDict *m_userDict;

private:
    ConverterInterface(const ConverterInterface &) = delete;
    ConverterInterface &operator=(const ConverterInterface &) = delete;
    UnicodeConverter *codeSetConverter();
    int walkResult(int found, void *entryKey, void *entryTranslation, void **key,
                   int32_t *keyLength, void **translation, int32_t *translationLength,
                   ULXPartOfSpeech *partOfSpeech);

    // One code-set converter per calling thread.
    std::map<std::thread::id, std::unique_ptr<UnicodeConverter>> m_codeSetConverters;
};

#endif
