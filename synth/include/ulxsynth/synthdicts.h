// The dictionaries of one instance: a dictionary is the engine's user
// dictionary (volumes 0 to 2) paired with the romanizer's (volume 3) when
// the language has one, known to the application by a number of this
// instance (dictregistry.h); any other number answers -3.
//
// Lock: the registry's (m_dicts.lock()), held by every operation from its
// lookup to its end; the instance's request lock is taken after it, around
// the engine array.
#ifndef ULXSYNTH_SYNTHDICTS_H
#define ULXSYNTH_SYNTHDICTS_H

#include <stdint.h>

#include <ulxmodule.h>
#include <ulxsynth/dictregistry.h>
#include <ulxsynth/enginearray.h>
#include <ulxsynth/synthrequests.h>
#include <vukdev/vukthread.h>

class RomanizerManager;

class SynthDictionaries {
public:
    // The engines, the requests (whose lock guards the engine array) and
    // the romanizer manager (which may be set later): all outlive this
    // object.
    SynthDictionaries(EngineArray &engines, SynthRequests &requests,
                      RomanizerManager *const &romanizer);
    ~SynthDictionaries();

    // Dictionaries, called on the application's thread while the instance
    // is not speaking: 0, 5 no entry, -2 memory, -3 bad argument, -7 code
    // set, -14 no engine, -15 refused. Results stay valid until the next
    // call of the same kind.
    int32_t newDict(int32_t packedLanguage, void **out);
    int32_t deleteDict(void *dict);
    int32_t getActiveDict(int32_t packedLanguage, void **out);
    int32_t getDictLanguage(void *dict, int32_t *out);
    int32_t activateDict(void *dict);
    int32_t deactivateDict(void *dict);
    int32_t loadDictVolume(void *dict, int32_t volume, const char *file);
    int32_t saveDictVolume(void *dict, int32_t volume, const char *file);
    int32_t lookupDict(void *dict, int32_t volume, void *key, int32_t keyLength, void **translation,
                       int32_t *translationLength, int32_t codeSet);
    int32_t updateDict(void *dict, int32_t volume, void *key, int32_t keyLength, void *translation,
                       int32_t translationLength, int32_t codeSet);
    int32_t findFirstDictEntry(void *dict, int32_t volume, void **key, int32_t *keyLength,
                               void **translation, int32_t *translationLength, int32_t codeSet);
    int32_t findNextDictEntry(void *dict, int32_t volume, void **key, int32_t *keyLength,
                              void **translation, int32_t *translationLength, int32_t codeSet);
    int32_t updateDictExt(void *dict, int32_t volume, void *key, int32_t keyLength,
                          void *translation, int32_t translationLength,
                          ULXPartOfSpeech partOfSpeech, ULXLanguageDialect language);
    int32_t lookupDictExt(void *dict, int32_t volume, void *key, int32_t keyLength,
                          void **translation, int32_t *translationLength,
                          ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect language);
    int32_t findFirstDictEntryExt(void *dict, int32_t volume, void **key, int32_t *keyLength,
                                  void **translation, int32_t *translationLength,
                                  ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect language);
    int32_t findNextDictEntryExt(void *dict, int32_t volume, void **key, int32_t *keyLength,
                                 void **translation, int32_t *translationLength,
                                 ULXPartOfSpeech *partOfSpeech, ULXLanguageDialect language);
    // The instance goes: the dictionaries it still holds go with it.
    void deleteAll();

private:
    SynthDictionaries(const SynthDictionaries &) = delete;
    SynthDictionaries &operator=(const SynthDictionaries &) = delete;

    EngineArray &m_engineArray;
    SynthRequests &m_requests;
    RomanizerManager *const &m_pRomanizerManager;
    char *m_dictResults[3];
    DictRegistry m_dicts;
};

#endif
