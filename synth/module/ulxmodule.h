// The interfaces between libulx and the modules it loads at run time (the
// engine, the romanizer, text filters, the concatenative library). Shared
// by libulx, the modules and the test fakes; virtual slots are in the
// order the host calls them by, so nothing may be inserted or reordered.
// No class has a virtual destructor: objects end through their own
// release() or deleteFilter().
#ifndef ULX_MODULE_H
#define ULX_MODULE_H

#include <stdint.h>

#include <ulx.h>

// Marks a module's entry points: exported with C linkage from a tree
// built with hidden visibility.
#define ULX_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

class Unknown {
public:
    virtual int queryInterface(unsigned long id, void **out) = 0;
    virtual int addRef() = 0;
    virtual int release() = 0;

protected:
    ~Unknown() = default;
};

// The engine object (factory getObject(2, ...)).
class EngineWrapper : public Unknown {
public:
    // Samples: count values, each a 16-bit sample in 32 bits.
    typedef void (*SampleCallback)(int count, int32_t *samples, void *data);
    typedef void (*DurationCallback)(int32_t start, int32_t length, void *data);
    // Characters processed, synthesis indices, word indices.
    typedef void (*IndexCallback)(int value, void *data);
    typedef void (*PhonemeCallback)(int phoneme, uint32_t offset, void *data);
    typedef void (*AnnoCallback)(int32_t parameter, int32_t value, void *data);
    // User indices and enhanced phonetic text ready.
    typedef void (*UserIndexCallback)(void *data);
    typedef void (*VoiceCallback)(int32_t voice, int16_t *p1, int16_t *p2, int16_t *p3, int16_t *p4,
                                  int16_t *p5, void *data);

    virtual int start() = 0;
    virtual int end() = 0;
    virtual int processSentences(const char *text) = 0;
    virtual int processRemaining(const char *text) = 0;
    virtual int getLastError(int *start, int *end) = 0;
    virtual int restart() = 0;
    virtual int readPhonemes(char *buffer, int size, int *count) = 0;
    virtual int readErrorMessage(char *buffer, int size, int *count) = 0;
    virtual int flush(int flag) = 0;
    virtual int clearInput() = 0;
    virtual int setAbort() = 0;
    virtual int outputPlaying() = 0;
    virtual int pause(int on) = 0;
    virtual int setSynthToNamedFile(const char *name) = 0;
    virtual int setSynthToCallback(SampleCallback callback, void *data) = 0;
    virtual void setDurationCallback(DurationCallback callback, void *data) = 0;
    virtual void registerWordCallback(IndexCallback callback, void *data) = 0;
    virtual void registerIndexCallback(IndexCallback callback, void *data) = 0;
    virtual void registerPhonemeCallback(PhonemeCallback callback, void *data) = 0;
    virtual void registerAnnoCallback(AnnoCallback callback, void *data) = 0;
    virtual int insertSynthesisIndex(int index) = 0;
    virtual int insertDelayedSynthesisIndex(int index, uint32_t delay) = 0;
    virtual void wantPhonemeIndices(int on) = 0;
    virtual int close() = 0;
    virtual void *newDict() = 0;
    virtual void *getDict() = 0;
    virtual int setDict(void *set) = 0;
    virtual int deleteDict(void *set) = 0;
    virtual int loadDict(void *set, int volume, const char *path) = 0;
    virtual int saveDict(void *set, int volume, const char *path) = 0;
    virtual int updateDict(void *set, int volume, const char *key, const char *translation) = 0;
    virtual int dictFindFirst(void *set, int volume, const char **key,
                              const char **translation) = 0;
    virtual int dictFindNext(void *set, int volume, const char **key, const char **translation) = 0;
    virtual const char *dictLookup(void *set, int volume, const char *key) = 0;
    virtual void registerWordIndexCallback(IndexCallback callback, void *data) = 0;
    virtual void registerUserIndexCallback(UserIndexCallback callback, void *data) = 0;
    virtual void registerEnhancedSPRCallback(UserIndexCallback callback, void *data) = 0;
    virtual void registerVoiceCallback(VoiceCallback callback, void *data) = 0;
    virtual int readConSprs(char *buffer, int size, int *count) = 0;

protected:
    ~EngineWrapper() = default;
};

// int getObject(unsigned long id, EngineWrapper **out)
typedef int (*EngineGetObjectFn)(unsigned long id, EngineWrapper **out);

// The romanizer object (factory getRomObject(2, &out, unused, directory)).
class RomInstance : public Unknown {
public:
    virtual int addText(const char *text, int length, int annotationsInText) = 0;
    virtual int insertIndex() = 0;
    virtual int processSentence(char **out, int flush) = 0;
    virtual int stop() = 0;
    virtual int resume() = 0;
    virtual int UCS2ToMBCS(const unsigned short *text, char **out, int flag) = 0;
    virtual int MBCSToUCS2(const char *text, unsigned short **out) = 0;
    virtual int setParam(int32_t id, int value) = 0;
    virtual int getParam(int32_t id) = 0;
    virtual int reset() = 0;
    virtual int clearInput() = 0;
    virtual int pause(int on) = 0;
    virtual void clearErrors() = 0;
    virtual int progStatus() = 0;
    virtual void errorMessage(char *buffer) = 0;
    virtual void *newDict() = 0;
    virtual void deleteDict(void *dict) = 0;
    virtual void setDict(void *dict) = 0;
    virtual int loadDict(void *dict, int32_t volume, const char *fileName) = 0;
    virtual int saveDict(void *dict, int32_t volume, const char *fileName) = 0;
    virtual int lookupDictExt(void *dict, int32_t volume, void *key, int32_t keyLength,
                              void **translation, int32_t *translationLength,
                              ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect codeSet) = 0;
    virtual int updateDictExt(void *dict, int32_t volume, void *key, int32_t keyLength,
                              void *translation, int32_t translationLength,
                              ULXPartOfSpeech partOfSpeech, ULXLanguageDialect codeSet) = 0;
    virtual int findFirstDictEntryExt(void *dict, int32_t volume, void **key, int32_t *keyLength,
                                      void **translation, int32_t *translationLength,
                                      ULXPartOfSpeech *partOfSpeech,
                                      ULXLanguageDialect codeSet) = 0;
    virtual int findNextDictEntryExt(void *dict, int32_t volume, void **key, int32_t *keyLength,
                                     void **translation, int32_t *translationLength,
                                     ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect codeSet) = 0;
    virtual int addParam(const char *text, int length) = 0;
    virtual int isValidUserDictEntry(const char *text, int32_t a, int32_t b) = 0;
    virtual int mbcs2Rom(const char *text, char **out) = 0;
    virtual int rom2Mbcs(const char *text, char **out) = 0;

protected:
    ~RomInstance() = default;
};

// int getRomObject(unsigned long kind, RomInstance **out, void *unused,
//                  const char *moduleDirectory)
typedef int (*RomGetObjectFn)(unsigned long kind, RomInstance **out, void *unused,
                              const char *moduleDirectory);

// What a filter may read of the instance it filters for.
class ULXEnvironment {
public:
    virtual int getVoiceParam(ULXVoiceParam parameter) = 0;
    virtual int getParam(ULXParam parameter) = 0;
    // A filter's account of what it mended or dropped in the text it has
    // just filtered (its status not 0), for the application's error
    // message; called before filterText returns.
    virtual void filterReport(int status, const char *message) {
        (void)status;
        (void)message;
    }

protected:
    ~ULXEnvironment() = default;
};

// A text filter (factory getObject(7, &out)); it ends by deleteFilter().
class Filter {
public:
    virtual int filterText(const char *text, char **out, bool force) = 0;
    virtual int activateFilter() = 0;
    virtual int deactivateFilter() = 0;
    virtual int deleteFilter() = 0;
    virtual bool isActive() = 0;
    virtual int updateFilter(const char *key, const char *value) = 0;
    virtual void setEnvironment(ULXEnvironment *environment) = 0;

protected:
    ~Filter() = default;
};

// int getObject(int id, Filter **out); int getVersion(int version[4])
typedef int (*FilterGetObjectFn)(int id, Filter **out);
typedef int (*FilterGetVersionFn)(int *version);

// The concatenative library's object (factory getObject(5, &out)).
class ZembrelWrap : public Unknown {
public:
    typedef void (*SampleCallback)(int count, int32_t *samples, void *data);
    typedef void (*IntCallback)(int value, void *data);
    typedef void (*DataCallback)(void *data);

    virtual void setSampleCallback(SampleCallback callback, void *data) = 0;
    virtual void setWordCallback(IntCallback callback, void *data) = 0;
    virtual void setWordIndexCallback(IntCallback callback, void *data) = 0;
    virtual void setPhonemeCallback(IntCallback callback, void *data) = 0;
    virtual void setUserIndexCallback(DataCallback callback, void *data) = 0;
    // Library versions above 0 also take voice data (or null) and the
    // cache unit (1 bytes, 0 phrases).
    virtual int zembrelDSInit(const char *datasetPath, int32_t cacheSize, void *voiceData,
                              int cacheUnit) = 0;
    virtual int synthesizeText(const char *text) = 0;
    // Text-valued parameters carry a text address in the double, through
    // uintptr_t (exact for user addresses on x86_64).
    virtual int setParameter(int32_t id, double value) = 0;
    virtual int reserved() = 0;  // a slot the host never calls
    virtual int getVoiceAttributes(void *voiceData, ULXLanguageDialect *language,
                                   int32_t *sampleRate) = 0;
    virtual void setBreakCallback(IntCallback callback, void *data) = 0;

protected:
    ~ZembrelWrap() = default;
};

// int getObject(unsigned long id, ZembrelWrap **out)
typedef int (*ZembrelGetObjectFn)(unsigned long id, ZembrelWrap **out);

// int UnixReg(const char *modulePath, const char *directory): writes the
// module's configuration entries into directory's ulx.ini.
typedef int (*ModuleRegisterFn)(const char *modulePath, const char *directory);

#endif
