// The dictionaries of an instance (synthdicts.h). Called on the
// application's thread while the instance is not speaking.
#include <stdlib.h>
#include <string.h>

#include <new>

#include <ulxsynth/romanizermanager.h>
#include <ulxsynth/synthdicts.h>

namespace {

// The dictionary handle handed to the application; it owns neither of the
// objects it points to.
class DictData {
public:
    // newDict passes rom and romDict either both set or both null, so a non-null getRomanizer() is
    // the one test needed before getDictRomHandle() is used.
    DictData(int32_t language, EngineWrapper *engine, void *dict, RomInstance *rom, void *romDict)
        : m_language(language), m_engine(engine), m_dict(dict), m_rom(rom), m_romDict(romDict) {}
    int32_t getLanguage() const { return m_language; }
    EngineWrapper *getEngine() const { return m_engine; }
    void *getDictHandle() const { return m_dict; }
    RomInstance *getRomanizer() const { return m_rom; }
    void *getDictRomHandle() const { return m_romDict; }

private:
    // The packed language given to newDict. It finds the EngineData record again when the
    // dictionary is activated, deactivated or deleted.
    int32_t m_language;
    EngineWrapper *m_engine;
    void *m_dict;
    RomInstance *m_rom;
    void *m_romDict;
};

// A dictionary by its number, with the registry's lock held for the
// operation; null for a number this instance does not hold.
struct HeldDict {
    // Declared before d, so it is initialised first and the search already runs under the lock. It
    // is released only when the HeldDict goes out of scope, so d cannot be deleted by another
    // thread during the operation.
    std::lock_guard<std::mutex> hold;
    DictData *d;
    HeldDict(DictRegistry &dicts, void *number)
        : hold(dicts.lock()),
          d(static_cast<DictData *>(dicts.find(reinterpret_cast<uintptr_t>(number)))) {}
};

// Gives both handles back to the objects that made them, then frees the record. The engine and the
// romanizer must therefore still exist, and the record must no longer be found in the registry (or
// never have entered it).
void destroyDict(DictData *d) {
    d->getEngine()->deleteDict(d->getDictHandle());
    if (d->getRomanizer() != nullptr) d->getRomanizer()->deleteDict(d->getDictRomHandle());
    delete d;
}

// Volumes 0 to 2 belong to the engine. Volume 3 is the romanizer's and is handled apart by the
// callers.
bool plainVolume(int32_t volume) {
    return volume >= 0 && volume <= 2;
}

// Caller's text to the engine's (a malloc'd copy).
int32_t convertToChar(const void *text, int32_t length, int32_t codeSet, char **out, DictData *dict,
                      int32_t volume) {
    // A length of 0 is refused too, so updateDict answers -3 to a translation that is not null but
    // has length 0.
    if (text == nullptr || length <= 0 || out == nullptr) return -3;
    *out = nullptr;
    if (codeSet == 0) {
        // The caller's text needs no NUL: "hello" with length 5 is copied into 6 bytes and the
        // last one is set to 0, because the engine receives no length.
        char *copy = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
        if (copy == nullptr) return -2;
        memcpy(copy, text, static_cast<size_t>(length));
        copy[length] = 0;
        *out = copy;
        return 0;
    }
    // Only code sets 0 and 10 are known; any other, such as 4, gives -7.
    if (codeSet != 10) return -7;
    const char *source = static_cast<const char *>(text);
    char *converted = nullptr;
    // Only volume 1 goes through the romanizer. For volumes 0 and 2, or without a romanizer, the
    // text is passed on as it stands.
    if (volume == 1 && dict->getRomanizer() != nullptr) {
        if (dict->getRomanizer()->mbcs2Rom(source, &converted) == 0) return -3;
        // A successful conversion may leave converted null; the source text is then used
        // unchanged.
        if (converted != nullptr) source = converted;
    }
    *out = strdup(source);
    // strdup allocates with malloc, so the caller frees the result the same way for both code
    // sets.
    return *out != nullptr ? 0 : -2;
}

// Engine's text to the caller's (a malloc'd copy; the length counts the NUL).
int32_t convertToULXinputText(const char *text, int32_t codeSet, void **out, int32_t *outLength,
                              DictData *dict, int32_t volume) {
    // The outputs are cleared right after this check, so an unknown code set or a failed
    // conversion leaves null and length 0.
    if (text == nullptr || out == nullptr || outLength == nullptr) return -3;
    *out = nullptr;
    *outLength = 0;
    if (codeSet != 0 && codeSet != 10) return -7;
    const char *source = text;
    // The reverse of convertToChar: volume 1 alone is turned back by the romanizer, under the same
    // conditions.
    if (codeSet == 10 && volume == 1 && dict->getRomanizer() != nullptr) {
        char *converted = nullptr;
        if (dict->getRomanizer()->rom2Mbcs(text, &converted) == 0) return -3;
        if (converted != nullptr) source = converted;
    }
    // Copied even when nothing was converted, so the result does not depend on storage of the
    // engine or the romanizer. "world" gives length 6.
    char *copy = strdup(source);
    if (copy == nullptr) return -2;
    *out = copy;
    *outLength = static_cast<int32_t>(strlen(copy)) + 1;
    return 0;
}

}  // namespace

// Makes the engine's dictionary, the romanizer's if there is one, and a DictData joining them, and
// registers it. The caller gets the registry's number cast to a pointer, not an address, so a
// number that is not held can be refused by a search. *out stays null on each failure: -14 without
// an engine for the language, -2 when something cannot be created.
int32_t SynthDictionaries::newDict(int32_t packedLanguage, void **out) {
    if (out == nullptr) return -3;
    *out = nullptr;
    EngineWrapper *engine = nullptr;
    {
        // Held only for the search in the engine array; the dictionaries are created after it is
        // released.
        SynthRequests::Lock lock(m_requests);
        LangIdentifier language(static_cast<uint32_t>(packedLanguage));
        engine = m_engineArray.getEngine(&language);
    }
    if (engine == nullptr) return -14;
    void *dict = engine->newDict();
    if (dict == nullptr) return -2;
    RomInstance *rom = m_pRomanizerManager != nullptr ? m_pRomanizerManager->getRom(0) : nullptr;
    // The romanizer's part is optional. If it cannot be made, the dictionary still works with
    // volumes 0 to 2.
    void *romDict = rom != nullptr ? rom->newDict() : nullptr;
    // Keeps the pair consistent: without a handle, the romanizer must not be seen as present
    // either.
    if (romDict == nullptr) rom = nullptr;
    // The nothrow form returns null instead of throwing, so the handles already made can be given
    // back below.
    DictData *data = new (std::nothrow) DictData(packedLanguage, engine, dict, rom, romDict);
    if (data == nullptr) {
        engine->deleteDict(dict);
        if (rom != nullptr) rom->deleteDict(romDict);
        return -2;
    }
    uintptr_t number;
    {
        std::lock_guard<std::mutex> hold(m_dicts.lock());
        number = m_dicts.add(data);
    }
    // 0 means that the registry did not take the record, so nothing else refers to it and it is
    // destroyed here.
    if (number == 0) {
        destroyDict(data);
        return -2;
    }
    *out = reinterpret_cast<void *>(number);
    return 0;
}

// The registry's lock is held to the end. An operation under way on another thread finishes first,
// and a later one no longer finds the number and answers -3.
int32_t SynthDictionaries::deleteDict(void *dict) {
    std::lock_guard<std::mutex> hold(m_dicts.lock());
    DictData *d = static_cast<DictData *>(m_dicts.take(reinterpret_cast<uintptr_t>(dict)));
    if (d == nullptr) return -3;
    {
        // Taken inside the registry's lock. Wherever both are needed the order is registry first,
        // then requests; the opposite order could deadlock.
        SynthRequests::Lock lock(m_requests);
        LangIdentifier language(static_cast<uint32_t>(d->getLanguage()));
        EngineData *record = m_engineArray.getEngineData(&language);
        // The record is cleared only if it names this dictionary; deleting an inactive one leaves
        // the active one in place. It must happen before destroyDict, or getActiveDict would look
        // up a freed address.
        if (record != nullptr && record->getDictData() == d) record->setDictData(nullptr);
    }
    destroyDict(d);
    return 0;
}

SynthDictionaries::SynthDictionaries(EngineArray &engines, SynthRequests &requests,
                                     RomanizerManager *const &romanizer)
    : m_engineArray(engines), m_requests(requests), m_pRomanizerManager(romanizer) {
    // The slots must start as null because they are freed before each reuse. Slot 0 holds the
    // result of lookupDict, slots 1 and 2 the key and translation of a walk.
    memset(m_dictResults, 0, sizeof m_dictResults);
}

// Deletes what the application left undeleted, so the engines and the romanizer must outlive this
// object. Text returned by lookups and walks ends here too.
SynthDictionaries::~SynthDictionaries() {
    deleteAll();
    for (char *&r : m_dictResults) {
        free(r);
        r = nullptr;
    }
}

void SynthDictionaries::deleteAll() {
    std::lock_guard<std::mutex> hold(m_dicts.lock());
    for (void *d : m_dicts.takeAll()) destroyDict(static_cast<DictData *>(d));
}

// Turns the pointer kept in the language's record back into the number the application knows. With
// none active the answer is still 0, and *out is null; -14 means that the language has no record,
// and *out is then not written.
int32_t SynthDictionaries::getActiveDict(int32_t packedLanguage, void **out) {
    if (out == nullptr) return -3;
    std::lock_guard<std::mutex> hold(m_dicts.lock());
    SynthRequests::Lock lock(m_requests);
    LangIdentifier language(static_cast<uint32_t>(packedLanguage));
    EngineData *record = m_engineArray.getEngineData(&language);
    if (record == nullptr) return -14;
    *out = reinterpret_cast<void *>(m_dicts.numberOf(record->getDictData()));
    return 0;
}

// Returns the packed language exactly as newDict received it, without asking the engine.
int32_t SynthDictionaries::getDictLanguage(void *dict, int32_t *out) {
    HeldDict held(m_dicts, dict);
    if (held.d == nullptr || out == nullptr) return -3;
    *out = held.d->getLanguage();
    return 0;
}

// Sets the dictionary in three places: the language's record, which getActiveDict reads, the
// engine, and the romanizer if the dictionary has a part there. One active before is simply
// replaced and needs no deactivateDict first.
int32_t SynthDictionaries::activateDict(void *dict) {
    HeldDict held(m_dicts, dict);
    DictData *d = held.d;
    if (d == nullptr) return -3;
    {
        // Covers the record only; the engine and the romanizer are called after it is released,
        // with the registry's lock still held.
        SynthRequests::Lock lock(m_requests);
        LangIdentifier language(static_cast<uint32_t>(d->getLanguage()));
        EngineData *record = m_engineArray.getEngineData(&language);
        if (record != nullptr) record->setDictData(d);
    }
    d->getEngine()->setDict(d->getDictHandle());
    if (d->getRomanizer() != nullptr) d->getRomanizer()->setDict(d->getDictRomHandle());
    return 0;
}

// The number serves to find the language, the engine and the romanizer. With a active,
// deactivating b of the same language also leaves getActiveDict answering null.
int32_t SynthDictionaries::deactivateDict(void *dict) {
    HeldDict held(m_dicts, dict);
    DictData *d = held.d;
    if (d == nullptr) return -3;
    {
        SynthRequests::Lock lock(m_requests);
        LangIdentifier language(static_cast<uint32_t>(d->getLanguage()));
        EngineData *record = m_engineArray.getEngineData(&language);
        if (record != nullptr) record->setDictData(nullptr);
    }
    // Whether or not it was the active one: the engine is left with none.
    d->getEngine()->setDict(nullptr);
    if (d->getRomanizer() != nullptr) d->getRomanizer()->setDict(nullptr);
    return 0;
}

// The volume chooses who reads the file: 0 to 2 the engine, 3 the romanizer. A volume nobody owns,
// such as 4, or 3 without a romanizer, gives -3 before the file is touched; a failed load gives
// -15.
int32_t SynthDictionaries::loadDictVolume(void *dict, int32_t volume, const char *file) {
    HeldDict held(m_dicts, dict);
    DictData *d = held.d;
    if (d == nullptr || file == nullptr) return -3;
    if (plainVolume(volume))
        return d->getEngine()->loadDict(d->getDictHandle(), volume, file) != 0 ? -15 : 0;
    if (volume == 3 && d->getRomanizer() != nullptr)
        return d->getRomanizer()->loadDict(d->getDictRomHandle(), 3, file) != 0 ? -15 : 0;
    return -3;
}

// Chooses and answers as loadDictVolume does, for writing one volume to the file.
int32_t SynthDictionaries::saveDictVolume(void *dict, int32_t volume, const char *file) {
    HeldDict held(m_dicts, dict);
    DictData *d = held.d;
    if (d == nullptr || file == nullptr) return -3;
    if (plainVolume(volume))
        return d->getEngine()->saveDict(d->getDictHandle(), volume, file) != 0 ? -15 : 0;
    if (volume == 3 && d->getRomanizer() != nullptr)
        return d->getRomanizer()->saveDict(d->getDictRomHandle(), 3, file) != 0 ? -15 : 0;
    return -3;
}

// Answers 0 with a translation, 5 when the key is not there. The translation belongs to this
// object and lasts until the next accepted lookupDict on any of its dictionaries, so the caller
// copies what it wants to keep and frees nothing.
int32_t SynthDictionaries::lookupDict(void *dict, int32_t volume, void *key, int32_t keyLength,
                                      void **translation, int32_t *translationLength,
                                      int32_t codeSet) {
    HeldDict held(m_dicts, dict);
    DictData *d = held.d;
    if (d == nullptr || !plainVolume(volume) || key == nullptr || keyLength <= 0 ||
        translation == nullptr || translationLength == nullptr)
        return -3;
    *translationLength = 0;
    // Reached only with valid arguments: a call refused above leaves the previous result alive.
    free(m_dictResults[0]);
    m_dictResults[0] = nullptr;
    *translation = nullptr;
    char *engineKey = nullptr;
    int32_t r = convertToChar(key, keyLength, codeSet, &engineKey, d, volume);
    if (r != 0) return r;
    // The text found is the engine's; it is converted and copied below while the registry's lock
    // still keeps the dictionary from being deleted.
    const char *found = d->getEngine()->dictLookup(d->getDictHandle(), volume, engineKey);
    if (found == nullptr) {
        r = 5;
    } else {
        void *converted = nullptr;
        r = convertToULXinputText(found, codeSet, &converted, translationLength, d, volume);
        if (r == 0) {
            // Kept so that the next lookup or the destructor can free it.
            m_dictResults[0] = static_cast<char *>(converted);
            *translation = converted;
        }
    }
    free(engineKey);
    return r;
}

// Adds or replaces an entry. A null translation reaches the engine as null, which is how an entry
// is removed; a negative length is refused even then.
int32_t SynthDictionaries::updateDict(void *dict, int32_t volume, void *key, int32_t keyLength,
                                      void *translation, int32_t translationLength,
                                      int32_t codeSet) {
    HeldDict held(m_dicts, dict);
    DictData *d = held.d;
    if (d == nullptr || !plainVolume(volume) || key == nullptr || keyLength <= 0 ||
        translationLength < 0)
        return -3;
    char *engineKey = nullptr;
    int32_t r = convertToChar(key, keyLength, codeSet, &engineKey, d, volume);
    if (r != 0) return r;
    char *engineTranslation = nullptr;
    if (translation != nullptr) {
        r = convertToChar(translation, translationLength, codeSet, &engineTranslation, d, volume);
        if (r != 0) {
            // The key has already been converted and would leak if only the error were returned.
            free(engineKey);
            return r;
        }
    }
    r = d->getEngine()->updateDict(d->getDictHandle(), volume, engineKey, engineTranslation) != 0
            ? -15
            : 0;
    free(engineKey);
    // Null when an entry is removed, which free accepts.
    free(engineTranslation);
    return r;
}

namespace {
// One step of a walk for findFirstDictEntry and findNextDictEntry. No position is passed, so the
// engine keeps it behind the dictionary handle. Key and translation are delivered together or not
// at all.
int32_t findDictEntry(DictData *d, int32_t volume, void **key, int32_t *keyLength,
                      void **translation, int32_t *translationLength, int32_t codeSet, bool first,
                      char **keyBuffer, char **translationBuffer) {
    if (d == nullptr || !plainVolume(volume) || key == nullptr || keyLength == nullptr ||
        translation == nullptr || translationLength == nullptr)
        return -3;
    *keyLength = 0;
    *translationLength = 0;
    // Both texts of the previous step end here. The two buffers serve all walks of the instance,
    // so a step in one dictionary also ends the texts got from another.
    free(*keyBuffer);
    *keyBuffer = nullptr;
    *key = nullptr;
    free(*translationBuffer);
    *translationBuffer = nullptr;
    *translation = nullptr;
    const char *k = nullptr;
    const char *t = nullptr;
    if (first)
        d->getEngine()->dictFindFirst(d->getDictHandle(), volume, &k, &t);
    else
        d->getEngine()->dictFindNext(d->getDictHandle(), volume, &k, &t);
    // An empty volume and the end of a walk look the same: 5, with null pointers and lengths of 0.
    if (k == nullptr || t == nullptr) return 5;
    void *convertedKey = nullptr;
    int32_t r = convertToULXinputText(k, codeSet, &convertedKey, keyLength, d, volume);
    if (r != 0) return r;
    *keyBuffer = static_cast<char *>(convertedKey);
    void *convertedTranslation = nullptr;
    r = convertToULXinputText(t, codeSet, &convertedTranslation, translationLength, d, volume);
    // The key's length was already set and must not stay beside a null key. The copy of the key
    // remains in its buffer and is freed by the next step.
    if (r != 0) {
        *keyLength = 0;
        return r;
    }
    *translationBuffer = static_cast<char *>(convertedTranslation);
    *key = convertedKey;
    *translation = convertedTranslation;
    return 0;
}
}  // namespace

int32_t SynthDictionaries::findFirstDictEntry(void *dict, int32_t volume, void **key,
                                              int32_t *keyLength, void **translation,
                                              int32_t *translationLength, int32_t codeSet) {
    HeldDict held(m_dicts, dict);
    return findDictEntry(held.d,
                         volume,
                         key,
                         keyLength,
                         translation,
                         translationLength,
                         codeSet,
                         true,
                         &m_dictResults[1],
                         &m_dictResults[2]);
}

// Continues where the last step in this volume stopped and uses the same two buffers as
// findFirstDictEntry, so the previous entry is gone after this call.
int32_t SynthDictionaries::findNextDictEntry(void *dict, int32_t volume, void **key,
                                             int32_t *keyLength, void **translation,
                                             int32_t *translationLength, int32_t codeSet) {
    HeldDict held(m_dicts, dict);
    return findDictEntry(held.d,
                         volume,
                         key,
                         keyLength,
                         translation,
                         translationLength,
                         codeSet,
                         false,
                         &m_dictResults[1],
                         &m_dictResults[2]);
}

namespace {
// The romanizer's volume 3: -3 when the dictionary has none, else the call
// of the romanizer's dictionary with the rest of the arguments, 0 or
// failed when it answers otherwise.
template <int32_t failed, class Call, class... Args>
int32_t romanizerVolume(const HeldDict &held, int32_t volume, Call call, Args... args) {
    // The caller's HeldDict keeps the lock through the romanizer's call. The member function is
    // passed as a pointer, so one check serves four operations; failed is -15 for an update and 5
    // for a search or a walk.
    DictData *d = held.d;
    if (d == nullptr || volume != 3 || d->getRomanizer() == nullptr) return -3;
    return (d->getRomanizer()->*call)(d->getDictRomHandle(), volume, args...) == 0 ? 0 : failed;
}
}  // namespace

// Key and translation go to the romanizer with their lengths, without a code set or conversion.
// Volumes 0 to 2 are refused here with -3.
int32_t SynthDictionaries::updateDictExt(void *dict, int32_t volume, void *key, int32_t keyLength,
                                         void *translation, int32_t translationLength,
                                         ULXPartOfSpeech partOfSpeech,
                                         ULXLanguageDialect language) {
    HeldDict held(m_dicts, dict);
    if (key == nullptr) return -3;
    auto call = &RomInstance::updateDictExt;
    return romanizerVolume<-15>(
        held, volume, call, key, keyLength, translation, translationLength, partOfSpeech, language);
}

// The translation pointer is filled by the romanizer itself and does not pass through
// m_dictResults, so a lookupDict does not free it.
int32_t SynthDictionaries::lookupDictExt(void *dict, int32_t volume, void *key, int32_t keyLength,
                                         void **translation, int32_t *translationLength,
                                         ULXPartOfSpeech *partOfSpeech,
                                         ULXLanguageDialect language) {
    HeldDict held(m_dicts, dict);
    if (key == nullptr) return -3;
    auto call = &RomInstance::lookupDictExt;
    return romanizerVolume<5>(
        held, volume, call, key, keyLength, translation, translationLength, partOfSpeech, language);
}

// Here the key is a result, not an argument to search for; 5 means that the romanizer gave no
// entry.
int32_t SynthDictionaries::findFirstDictEntryExt(void *dict, int32_t volume, void **key,
                                                 int32_t *keyLength, void **translation,
                                                 int32_t *translationLength,
                                                 ULXPartOfSpeech *partOfSpeech,
                                                 ULXLanguageDialect language) {
    HeldDict held(m_dicts, dict);
    auto call = &RomInstance::findFirstDictEntryExt;
    return romanizerVolume<5>(
        held, volume, call, key, keyLength, translation, translationLength, partOfSpeech, language);
}

// Like the first step, with the position kept on the romanizer's side.
int32_t SynthDictionaries::findNextDictEntryExt(void *dict, int32_t volume, void **key,
                                                int32_t *keyLength, void **translation,
                                                int32_t *translationLength,
                                                ULXPartOfSpeech *partOfSpeech,
                                                ULXLanguageDialect language) {
    HeldDict held(m_dicts, dict);
    auto call = &RomInstance::findNextDictEntryExt;
    return romanizerVolume<5>(
        held, volume, call, key, keyLength, translation, translationLength, partOfSpeech, language);
}
