// User dictionaries on ULXHand: made, activated, loaded and saved,
// edited, walked and looked up through the handle layer.  The application
// sees numbers of its instance, never the synthesis side's objects.
#include "api.h"
#include "entry.h"

#include <string.h>

#include <string>

#include <vukdev/ulxlog.h>

using namespace ulxapi;

#define TRACE(...) ULX_LOG_TRACE(kComponent, __VA_ARGS__)
#define WARN(...) ULX_LOG_WARNING(kComponent, __VA_ARGS__)

namespace {

// Numbers start at 1 because 0 marks an empty cell in activeDicts. The counter is shared by the
// whole process, so two instances don't draw the same number here, and a number passed to the
// wrong instance is not found in its map.
std::atomic<uintptr_t> g_nextObject{1};

ULXhand hand(InstanceRecord *rec) {
    return toHand(rec->handle);
}

// Read again at each use rather than kept, so the routing of volumes follows the language the
// record holds at that moment, not the one a dictionary was made for.
int32_t language(InstanceRecord *rec) {
    return rec->envGet(ulxLanguageDialect);
}

// Internal results as dictionary results.
ULXDictError dictError(int32_t r) {
    // -2 becomes DictOutOfMemory, any other negative DictAccessError, and zero or positive counts
    // as success. A positive code that means something must therefore be tested before it gets
    // here, as extendedLookup does with 5.
    return r == -2 ? DictOutOfMemory : r < 0 ? DictAccessError : 0;
}

// Where a volume goes for a language: its code set aside, group A offers
// volumes 0 to 3, group B volume 3 only, the others 0 to 2.
// What a dictionary entry answers for a dead handle and for a failure.
const Answers<ULXDictError> kDictAnswers{DictAccessError, DictOutOfMemory, DictAccessError};

// kPlain leads to the engine calls that take a volume and a code set, kExtended to the Ext2 calls
// with volume 3, a part of speech and a language. kNotOffered ends the call before the engine is
// asked.
enum Route { kPlain, kExtended, kNotOffered };

// The whole packed value must match, not just its language byte. 0x80000 gives kExtended for
// volume 3 and kNotOffered for volume 1, while 0x10000 gives kNotOffered for volume 3 and kPlain
// for volume 1. kPlain does not say that the volume lies within 0 to 2: volume 7 with 0x60000 is
// kPlain too, which is why offered() adds a range test.
Route route(int32_t packed, ULXDictVolume volume) {
    static const int32_t kGroupA[] = {
        0x60000, 0x60001, 0x60100, 0x60101, 0x60201, 0x60800, 0x60801, 0xA0000, 0xA0800};
    bool a = false;
    for (int32_t v : kGroupA) a = a || v == packed;
    bool b = packed == 0x80000 || packed == 0x80800;
    if (volume == 3) return a || b ? kExtended : kNotOffered;
    return b ? kNotOffered : kPlain;
}

// The volume check of loading and saving.
bool offered(int32_t packed, ULXDictVolume volume) {
    Route r = route(packed, volume);
    return r == kExtended || (r == kPlain && volume >= 0 && volume <= 2);
}

// The application's handle is a number cast to a pointer type, so it is cast back and looked up,
// not dereferenced. A number that was deleted or belongs to another instance gives null.
void *findDict(InstanceRecord *rec, ULXDictHand dict) {
    return findObject(rec, rec->dicts, reinterpret_cast<uintptr_t>(dict));
}

// Code set of the engine's volumes: 10 for a dictionary of language 10.
int32_t codeSetOf(InstanceRecord *rec, void *dict) {
    int32_t dictLanguage = 0;
    // A failed query falls back to 0, the same value that other languages get.
    if (ulxGetDictLanguage2(hand(rec), static_cast<ULXdictHand>(dict), &dictLanguage) < 0) return 0;
    // The language sits in bits 16 to 23: 0xA0800 >> 16 is 0xA, so that dictionary gets code set
    // 10.
    return ((dictLanguage >> 16) & 0xff) == 10 ? 10 : 0;
}

// An input text in the module's code set, owned here (the conversion
// reuses one buffer, so each text is copied).  False when it failed.
bool input(InstanceRecord *rec, const void *text, int backslashes, std::string *out, bool *isNull) {
    *isNull = text == nullptr;
    // A null text is a success with *out left as it was, so callers must look at *isNull as well.
    // The lookups refuse a null key, while updateIn passes a null translation on as null.
    if (!text) return true;
    const char *converted = nullptr;
    Owned owned;
    // A zero result without a text counts as a failure too, which keeps assign() from being given
    // a null pointer.
    if (UnicodeConverter(rec, text, &converted, backslashes, &owned) != 0 || !converted)
        return false;
    out->assign(converted);
    return true;
}

// A text of the handle layer (size bytes, or up to a NUL) handed to the
// application as a copy in its code set, kept in *slot until replaced.
ULXDictError handOut(InstanceRecord *rec, const void *text, int32_t size, void **slot,
                     const void **out) {
    // strnlen stops at a NUL or after size bytes, whichever comes first, so the source needs no
    // terminator: "hello" with size 3 gives "hel". The string then supplies the NUL that the
    // conversion and strdup rely on.
    std::string bytes(static_cast<const char *>(text),
                      strnlen(static_cast<const char *>(text), static_cast<size_t>(size)));
    void *copy = nullptr;
    if (isUcsCodeSet(rec)) {
        const unsigned short *u = nullptr;
        Owned owned;
        if (MBCSConverter(rec, bytes.c_str(), &u, &owned) != 0) return DictAccessError;
        // n counts 16-bit units up to the zero unit, not bytes. For three units the copy takes (3
        // + 1) * 2 = 8 bytes, terminator included.
        size_t n = 0;
        while (u[n]) ++n;
        copy = malloc((n + 1) * sizeof(unsigned short));
        if (copy) memcpy(copy, u, (n + 1) * sizeof(unsigned short));
    } else {
        copy = strdup(bytes.c_str());
    }
    // Leaving here keeps *slot and the text it holds, so a failed call does not invalidate what
    // the application got earlier through that slot.
    if (!copy) {
        WARN("returning: DictOutOfMemory");
        return DictOutOfMemory;
    }
    // The old copy is freed once the new one exists. From here on, the pointer handed out earlier
    // from this slot is dead.
    free(*slot);
    *slot = copy;
    *out = copy;
    return 0;
}

// Steps after a search of either form.
ULXDictError finishSearch(InstanceRecord *rec, int32_t r, const void **key,
                          const void **translation) {
    // This comes before the test for success because the engine may report success without an
    // entry. search() zeroed both sizes, so a call that wrote neither ends as DictNoEntry.
    // Negative results skip this and go to dictError.
    if (r >= 0 && (rec->dictKeySize == 0 || rec->dictTranslationSize == 0)) {
        TRACE("key or translation size 0.  Returning DictNoEntry");
        return DictNoEntry;
    }
    // Key and translation have a slot each, so handing out the second does not free the first.
    if (r == 0) {
        ULXDictError e = handOut(rec, rec->dictKey, rec->dictKeySize, &rec->keyCopy, key);
        if (e != 0) return e;
        e = handOut(rec,
                    rec->dictTranslation,
                    rec->dictTranslationSize,
                    &rec->translationCopy,
                    translation);
        // The key is withdrawn so that the application doesn't get a key without its translation.
        // Its copy is still owned by keyCopy and is freed when the next key replaces it.
        if (e != 0) {
            *key = nullptr;
            if (e == DictAccessError) WARN("returning: DictAccessError");
            return e;
        }
    }
    return dictError(r);
}

// Runs one step of a walk. The engine writes pointers and sizes into the record, and finishSearch
// turns them into copies for the application. No position is passed in either direction, so
// "first" merely selects which engine function is called.
ULXDictError search(InstanceRecord *rec, void *dict, ULXDictVolume volume, bool first,
                    const void **key, const void **translation, ULXPartOfSpeech *partOfSpeech) {
    ULXdictHand d = static_cast<ULXdictHand>(dict);
    // Cleared before the call so that nothing left by an earlier search can pass for this one's
    // result; finishSearch reads a zero size as "no entry".
    rec->dictKey = rec->dictTranslation = nullptr;
    rec->dictKeySize = rec->dictTranslationSize = 0;
    rec->partOfSpeech = 0;
    int32_t r;
    // route() yields kExtended for volume 3 alone, so the literal 3 passed below is the requested
    // volume.
    if (route(language(rec), volume) == kExtended) {
        int32_t lang = language(rec);
        r = first ? ulxFindFirstDictEntryExt2(hand(rec),
                                              d,
                                              3,
                                              &rec->dictKey,
                                              &rec->dictKeySize,
                                              &rec->dictTranslation,
                                              &rec->dictTranslationSize,
                                              0,
                                              &rec->partOfSpeech,
                                              static_cast<ULXLanguageDialect>(lang))
                  : ulxFindNextDictEntryExt2(hand(rec),
                                             d,
                                             3,
                                             &rec->dictKey,
                                             &rec->dictKeySize,
                                             &rec->dictTranslation,
                                             &rec->dictTranslationSize,
                                             0,
                                             &rec->partOfSpeech,
                                             static_cast<ULXLanguageDialect>(lang));
    } else {
        // The code set follows the language of the dictionary itself, whereas the route follows
        // the instance's current language. The two can differ.
        int32_t cs = codeSetOf(rec, dict);
        r = first ? ulxFindFirstDictEntry2(hand(rec),
                                           d,
                                           volume,
                                           &rec->dictKey,
                                           &rec->dictKeySize,
                                           &rec->dictTranslation,
                                           &rec->dictTranslationSize,
                                           cs)
                  : ulxFindNextDictEntry2(hand(rec),
                                          d,
                                          volume,
                                          &rec->dictKey,
                                          &rec->dictKeySize,
                                          &rec->dictTranslation,
                                          &rec->dictTranslationSize,
                                          cs);
    }
    *key = *translation = nullptr;
    ULXDictError e = finishSearch(rec, r, key, translation);
    // Written after a successful step in volume 3. In the other volumes, and on an error, the
    // caller's variable keeps its old value.
    if (e == 0 && partOfSpeech && route(language(rec), volume) == kExtended)
        *partOfSpeech = rec->partOfSpeech;
    return e;
}

// The search functions, both forms.
ULXDictError searchIn(InstanceRecord *rec, const char *name, ULXDictHand dict, ULXDictVolume volume,
                      bool first, const void **key, const void **translation,
                      ULXPartOfSpeech *partOfSpeech) {
    // The order of the checks decides the answer: a volume that is not offered gives
    // DictInvalidVolume even if the dictionary is unknown too. In that case *key and *translation
    // are left untouched, while an unknown dictionary sets both to null.
    if (!key || !translation) return DictAccessError;
    if (route(language(rec), volume) == kNotOffered) return DictInvalidVolume;
    void *d = findDict(rec, dict);
    if (!d) {
        *key = *translation = nullptr;
        return DictAccessError;
    }
    ULXDictError e = search(rec, d, volume, first, key, translation, partOfSpeech);
    TRACE("%s: returning: %d", name, static_cast<int>(e));
    return e;
}

// Serves both update functions. The volume is checked first, then dictionary and key, and both
// texts are converted before the engine is called, so a failed conversion changes nothing in the
// dictionary.
ULXDictError updateIn(InstanceRecord *rec, const char *name, ULXDictHand dict, ULXDictVolume volume,
                      const void *key, const void *translation, ULXPartOfSpeech partOfSpeech) {
    Route r = route(language(rec), volume);
    if (r == kNotOffered) return DictInvalidVolume;
    void *d = findDict(rec, dict);
    if (!d || !key) return DictAccessError;
    std::string k, t;
    bool keyNull = false, translationNull = false;
    if (!input(rec, key, 1, &k, &keyNull)) {
        WARN(r == kPlain ? "Romanizer error.  Returning false" : "Romanizer error.  Returning %d",
             DictAccessError);
        return DictAccessError;
    }
    if (!input(rec, translation, 1, &t, &translationNull)) {
        WARN("Romanizer error.  Returning %d", DictAccessError);
        return DictAccessError;
    }
    // A null translation stays null with length 0, while an empty one becomes a valid pointer with
    // length 0, so the engine can tell them apart. tp points into t, which must outlive the engine
    // call.
    const char *tp = translationNull ? nullptr : t.c_str();
    int32_t tn = static_cast<int32_t>(translationNull ? 0 : t.size());
    // The lengths leave out the terminating NUL. partOfSpeech goes along on the extended route and
    // is ignored on the plain one.
    int32_t result = r == kPlain
                         ? ulxUpdateDict2(hand(rec),
                                          static_cast<ULXdictHand>(d),
                                          volume,
                                          k.c_str(),
                                          static_cast<int32_t>(k.size()),
                                          tp,
                                          tn,
                                          codeSetOf(rec, d))
                         : ulxUpdateDictExt2(hand(rec),
                                             static_cast<ULXdictHand>(d),
                                             3,
                                             k.c_str(),
                                             static_cast<int32_t>(k.size()),
                                             tp,
                                             tn,
                                             0,
                                             partOfSpeech,
                                             static_cast<ULXLanguageDialect>(language(rec)));
    ULXDictError e = dictError(result);
    TRACE("%s: returning: %d", name, static_cast<int>(e));
    return e;
}

// Translation of a key in volumes 0 to 2 in the application's code set,
// or null.
const void *plainLookup(InstanceRecord *rec, void *d, ULXDictVolume volume, const void *key) {
    std::string k;
    bool keyNull = false;
    if (!input(rec, key, 1, &k, &keyNull)) {
        WARN("Romanizer error.  Returning false");
        return nullptr;
    }
    if (keyNull) return nullptr;
    // Reset so that a call which writes nothing ends as "no translation" below instead of showing
    // the previous one.
    rec->dictTranslation = nullptr;
    rec->dictTranslationSize = 0;
    int32_t r = ulxLookupDict2(hand(rec),
                               static_cast<ULXdictHand>(d),
                               volume,
                               k.c_str(),
                               static_cast<int32_t>(k.size()),
                               &rec->dictTranslation,
                               &rec->dictTranslationSize,
                               codeSetOf(rec, d));
    if (r < 0) {
        WARN("returning: NULL");
        return nullptr;
    }
    // A non-negative result does not prove that there is a text, so size and pointer are both
    // tested before handOut reads through the pointer.
    if (rec->dictTranslationSize == 0 || !rec->dictTranslation) {
        TRACE("size is 0.  Returning NULL");
        return nullptr;
    }
    const void *out = nullptr;
    // translationCopy is also the slot of the search functions. A lookup in the middle of a walk
    // therefore frees the translation the walk returned last, while its key stays valid.
    if (handOut(rec, rec->dictTranslation, rec->dictTranslationSize, &rec->translationCopy, &out) !=
        0)
        return nullptr;
    return out;
}

// Volume 3: the translation and its part of speech.
ULXDictError extendedLookup(InstanceRecord *rec, void *d, const void *key, const void **translation,
                            ULXPartOfSpeech *partOfSpeech) {
    *translation = nullptr;
    std::string k;
    bool keyNull = false;
    // input() reports a null key as success, so keyNull is tested beside it; both cases answer
    // DictAccessError.
    if (!input(rec, key, 1, &k, &keyNull) || keyNull) {
        WARN("Romanizer error.  Returning %d", DictAccessError);
        return DictAccessError;
    }
    rec->dictTranslation = nullptr;
    rec->dictTranslationSize = 0;
    // Kept in a local until the translation has been handed out, so a later failure does not leave
    // the caller with a part of speech but no text.
    ULXPartOfSpeech found = 0;
    int32_t r = ulxLookupDictExt2(hand(rec),
                                  static_cast<ULXdictHand>(d),
                                  3,
                                  k.c_str(),
                                  static_cast<int32_t>(k.size()),
                                  &rec->dictTranslation,
                                  &rec->dictTranslationSize,
                                  &found,
                                  static_cast<ULXLanguageDialect>(language(rec)));
    // 5 must be caught before dictError, which would turn this positive code into 0, a success.
    // This is also the one path without an entry that sets *partOfSpeech to 0.
    if (r == 5) {
        if (partOfSpeech) *partOfSpeech = 0;
        TRACE("returning: DictNoEntry");
        return DictNoEntry;
    }
    if (r < 0) return dictError(r);
    if (rec->dictTranslationSize == 0 || !rec->dictTranslation) {
        TRACE("size is 0.  Returning DictNoEntry");
        return DictNoEntry;
    }
    if (handOut(rec,
                rec->dictTranslation,
                rec->dictTranslationSize,
                &rec->translationCopy,
                translation) != 0)
        return 3;
    if (partOfSpeech) *partOfSpeech = found;
    return dictError(r);
}

// Loading and saving share their checks and differ in the engine call that "load" selects. The
// file name is converted for an instance with a UCS code set and taken byte for byte otherwise.
ULXDictError volumeFileIn(InstanceRecord *rec, const char *name, ULXDictHand dict,
                          ULXDictVolume volume, bool load, const void *fileName) {
    // offered() is used instead of route() because it also refuses volumes outside 0 to 3, such as
    // 7 or -1.
    if (!offered(language(rec), volume)) {
        if (!load) WARN("returning: DictInvalidVolume");
        return DictInvalidVolume;
    }
    void *d = findDict(rec, dict);
    if (!d || !fileName) return DictAccessError;
    std::string file;
    if (isUcsCodeSet(rec)) {
        bool isNull = false;
        if (!input(rec, fileName, 0, &file, &isNull)) {
            WARN(load ? "ulxLoadDict: Romanizer Error" : "Romanizer Error");
            return DictAccessError;
        }
    } else {
        // Reads up to 255 bytes, one more than is accepted. A name of 300 bytes thus arrives as
        // 255 and is refused by the size test below, instead of being cut to 254 and naming
        // another file.
        file.assign(static_cast<const char *>(fileName),
                    strnlen(static_cast<const char *>(fileName), 255));
    }
    // Longer names are refused, as over-long output file names are.
    if (file.size() > 254) {
        WARN("%s: file name too long", name);
        return DictAccessError;
    }
    // 254 characters and the NUL fill the buffer exactly, so after the size test snprintf does not
    // shorten the name. The three sizes 255, 254 and 255 must change together.
    char buffer[255];
    snprintf(buffer, sizeof buffer, "%s", file.c_str());
    ULXdictHand dh = static_cast<ULXdictHand>(d);
    int32_t r = load ? ulxLoadDictVolume2(hand(rec), dh, volume, buffer)
                     : ulxSaveDictVolume2(hand(rec), dh, volume, buffer);
    ULXDictError e = dictError(r);
    TRACE("%s: returning: %d", name, static_cast<int>(e));
    return e;
}

// A dictionary call by its name: logged as it starts, then body(record,
// name, dict, volume, args...).
template <class Body, class... Args>
ULXDictError onDict(const char *name, ULXHand h, ULXDictHand dict, ULXDictVolume volume, Body body,
                    Args... args) {
    // Logged before the handle is resolved, so calls with a dead handle leave a trace as well.
    TRACE("%s: executing: ulxHandle=%p, dictHand=%p, volume=%d",
          name,
          static_cast<void *>(h),
          static_cast<void *>(dict),
          static_cast<int>(volume));
    // The name travels as the first argument after the record, so a body used through onDict must
    // take record, name, dict and volume in that order, followed by its own arguments.
    return withRecord(h, kDictAnswers, body, name, dict, volume, args...);
}

// Splits a packed language into the coordinates of activeDicts. Languages count from 1, so callers
// use row *l - 1: 0x60001 gives 6 and 1, the cell [5][1]. Bits 8 to 15 are dropped, so 0x60000 and
// 0x60800 share a cell. Both outputs are written even when the answer is 0, so the result must be
// tested before they are used as indices.
int tableIndex(int32_t packed, int *l, int *d) {
    *l = (packed >> 16) & 0xff;
    *d = packed & 0xff;
    return *l >= 1 && *l <= 18 && *d >= 0 && *d <= 1;
}

}  // namespace

// ---- shared with the filter functions ----

bool ulxapi::settleBeforeLoading(InstanceRecord *rec, const char *busyLog) {
    // Result 3 is treated as a synthesis still running. The function then gives up with ULX_BUSY
    // rather than waiting for it, and nothing has been sent yet.
    if (ulxCheckSynthesizing2(hand(rec)) == 3) {
        rec->setError(ULX_BUSY);
        WARN("%s", busyLog);
        return false;
    }
    // The guard lives until the function returns, so sending the parameters, the wait and the
    // deletion of filters all happen under it.
    CallGuard guard(rec);
    if (guard.refused()) return false;
    // Parameters go out before the synthesize call, so the wait covers them too. Retired filters
    // are deleted last, after that wait, and also when the synthesize failed.
    sendParameters(rec);
    // A synthesize that failed would leave nothing to end the wait.
    if (ulxSynthesize2(hand(rec)) == 0) ulxSynchronize2(hand(rec));
    deleteRetiredFilters(rec);
    return true;
}

// An object already in the map keeps its number, so asking twice does not give it two handles.
// Search and insertion share one lock; otherwise two threads could both miss the object and number
// it twice.
uintptr_t ulxapi::keepObject(InstanceRecord *rec, std::map<uintptr_t, void *> &objects,
                             void *object) {
    std::lock_guard<std::mutex> hold(rec->m_objectsLock);
    for (auto &o : objects)
        if (o.second == object) return o.first;
    // If the insertion below throws, this number is skipped, which does no harm, but the object
    // stays with the caller, who has to dispose of it.
    uintptr_t n = g_nextObject.fetch_add(1);
    objects[n] = object;
    return n;
}

// Finding and erasing happen under one lock, so if two threads delete the same number, one gets
// the object and the other null. Whoever receives the object is responsible for deleting it.
void *ulxapi::takeObject(InstanceRecord *rec, std::map<uintptr_t, void *> &objects, uintptr_t n) {
    std::lock_guard<std::mutex> hold(rec->m_objectsLock);
    auto it = objects.find(n);
    if (it == objects.end()) return nullptr;
    void *object = it->second;
    objects.erase(it);
    return object;
}

// Takes m_objectsLock itself. std::mutex is not recursive, so code that already holds this lock
// must search the map directly.
void *ulxapi::findObject(InstanceRecord *rec, std::map<uintptr_t, void *> &objects, uintptr_t n) {
    std::lock_guard<std::mutex> hold(rec->m_objectsLock);
    auto it = objects.find(n);
    return it == objects.end() ? nullptr : it->second;
}

// ---- the dictionary functions ----

namespace body {

ULXDictHand ulxNewDict(InstanceRecord *rec) {
    // The engine is brought to rest before the dictionary is made. A busy instance or a refused
    // guard ends the call here with nothing created.
    if (!settleBeforeLoading(rec, "Be Synthesizing.  Returning NULL_DICT_HAND"))
        return NULL_DICT_HAND;
    ULXdictHand made = nullptr;
    int32_t r = ulxNewDict2(hand(rec), language(rec), &made);
    // A result that reports success but delivers no dictionary is treated as a failure, so null
    // does not get a number.
    if (r < 0 || !made) {
        WARN("ulxNewDict2 failed: %d.  Returning NULL_DICT_HAND", static_cast<int>(r));
        return NULL_DICT_HAND;
    }
    ULXDictHand out;
    // Inserting into the map allocates memory and may throw. The engine's dictionary is deleted in
    // that case and the exception goes on to the caller.
    try {
        out = reinterpret_cast<ULXDictHand>(keepObject(rec, rec->dicts, made));
    } catch (...) {
        ulxDeleteDict2(hand(rec), made);  // no number: nobody could delete it later
        throw;
    }
    TRACE("returning: %p", static_cast<void *>(out));
    return out;
}

}  // namespace body

ULX_API ULXDictHand ulxNewDict(ULXHand h) {
    TRACE("executing: ulxHandle=%p", static_cast<void *>(h));
    return withRecord(
        h,
        always<ULXDictHand>(NULL_DICT_HAND, __func__, "NULL ulxHandle.  Returning NULL_DICT_HAND"),
        body::ulxNewDict);
}

namespace body {

// The engine answers with its own object, so the map is searched by value for the number the
// application knows. The question concerns the instance's current language; an active dictionary
// that has no number here is reported as NULL_DICT_HAND.
ULXDictHand ulxGetDict(InstanceRecord *rec) {
    ULXdictHand active = nullptr;
    if (ulxGetActiveDict2(hand(rec), language(rec), &active) < 0 || !active) return NULL_DICT_HAND;
    // Locked after the engine call, so the lock is not held while the engine works.
    std::lock_guard<std::mutex> hold(rec->m_objectsLock);
    for (auto &d : rec->dicts)
        if (d.second == active) return reinterpret_cast<ULXDictHand>(d.first);
    return NULL_DICT_HAND;
}

}  // namespace body

ULX_API ULXDictHand ulxGetDict(ULXHand h) {
    TRACE("executing: ulxHandle=%p", static_cast<void *>(h));
    return withRecord(h, always<ULXDictHand>(NULL_DICT_HAND), body::ulxGetDict);
}

namespace body {

// NULL_DICT_HAND switches off the dictionaries recorded in activeDicts, and another handle
// activates that one dictionary and records it. The table is what makes the first case possible,
// so activation and record have to stay in step.
ULXDictError ulxSetDict(InstanceRecord *rec, ULXDictHand dict) {
    if (dict == NULL_DICT_HAND) {
        for (auto &row : rec->activeDicts)
            for (uintptr_t &n : row) {
                // A number whose dictionary is already gone finds nothing and is skipped, but its
                // cell is cleared all the same.
                void *d = n ? findObject(rec, rec->dicts, n) : nullptr;
                if (d) ulxDeactivateDict2(hand(rec), static_cast<ULXdictHand>(d));
                n = 0;
            }
        return 0;
    }
    void *d = findDict(rec, dict);
    if (!d) return DictAccessError;
    int32_t r = ulxActivateDict2(hand(rec), static_cast<ULXdictHand>(d));
    int32_t dictLanguage = 0;
    int l = 0, dialect = 0;
    // Recorded only after the activation succeeded, under the language of the dictionary, not that
    // of the instance. For 0x60001 the number goes to activeDicts[5][1], replacing the one there.
    // The answer returned below is that of the activation alone.
    if (r >= 0 && ulxGetDictLanguage2(hand(rec), static_cast<ULXdictHand>(d), &dictLanguage) >= 0 &&
        tableIndex(dictLanguage, &l, &dialect))
        rec->activeDicts[l - 1][dialect] = reinterpret_cast<uintptr_t>(dict);
    return dictError(r);
}

}  // namespace body

ULX_API ULXDictError ulxSetDict(ULXHand h, ULXDictHand dict) {
    TRACE(
        "executing: ulxHandle=%p, dictHand=%p", static_cast<void *>(h), static_cast<void *>(dict));
    return withRecord(h,
                      Answers<ULXDictError>{DictAccessError,
                                            DictOutOfMemory,
                                            DictAccessError,
                                            __func__,
                                            "NULL ulxHandle.  Returning DictAccessError"},
                      body::ulxSetDict,
                      dict);
}

namespace body {

ULXDictHand ulxDeleteDict(InstanceRecord *rec, ULXDictHand dict) {
    // The number leaves the map first, so later calls with this handle no longer find the
    // dictionary while it is being deleted. An unknown number skips the rest and gets the same
    // answer.
    void *d = takeObject(rec, rec->dicts, reinterpret_cast<uintptr_t>(dict));
    if (d) {
        int32_t dictLanguage = 0;
        int l = 0, dialect = 0;
        // The language must be asked while the engine's dictionary still exists. The cell is
        // cleared only if it holds this very number, because another dictionary of the same
        // language may have taken it since.
        if (ulxGetDictLanguage2(hand(rec), static_cast<ULXdictHand>(d), &dictLanguage) >= 0 &&
            tableIndex(dictLanguage, &l, &dialect) &&
            rec->activeDicts[l - 1][dialect] == reinterpret_cast<uintptr_t>(dict))
            rec->activeDicts[l - 1][dialect] = 0;
        ulxDeleteDict2(hand(rec), static_cast<ULXdictHand>(d));
    }
    TRACE("return NULL_DICT_HAND");
    return NULL_DICT_HAND;
}

}  // namespace body

ULX_API ULXDictHand ulxDeleteDict(ULXHand h, ULXDictHand dict) {
    TRACE(
        "executing: ulxHandle=%p, dictHand=%p", static_cast<void *>(h), static_cast<void *>(dict));
    // A dead handle answers NULL_DICT_HAND, while a failure gives the application its own handle
    // back.
    return withRecord(
        h,
        Answers<ULXDictHand>{NULL_DICT_HAND, dict, dict, __func__, "ulxDeleteDict: NULL ulxHandle"},
        body::ulxDeleteDict,
        dict);
}

ULX_API ULXDictError ulxLoadDict(ULXHand h, ULXDictHand dict, ULXDictVolume volume,
                                 const void *fileName) {
    return onDict("ulxLoadDict", h, dict, volume, volumeFileIn, true, fileName);
}

ULX_API ULXDictError ulxSaveDict(ULXHand h, ULXDictHand dict, ULXDictVolume volume,
                                 const void *fileName) {
    return onDict("ulxSaveDict", h, dict, volume, volumeFileIn, false, fileName);
}

ULX_API ULXDictError ulxUpdateDict(ULXHand h, ULXDictHand dict, ULXDictVolume volume,
                                   ULXInputText key, ULXInputText translation) {
    // This form has no part of speech, so an entry in volume 3 is written with 0.
    return onDict("ulxUpdateDict", h, dict, volume, updateIn, key, translation, 0);
}

ULX_API ULXDictError ulxUpdateDictA(ULXHand h, ULXDictHand dict, ULXDictVolume volume,
                                    const void *key, const void *translation,
                                    ULXPartOfSpeech partOfSpeech) {
    return onDict("ulxUpdateDictA", h, dict, volume, updateIn, key, translation, partOfSpeech);
}

ULX_API ULXDictError ulxDictFindFirst(ULXHand h, ULXDictHand dict, ULXDictVolume volume,
                                      ULXInputText *key, ULXInputText *translation) {
    // The null pointer means the part of speech found in volume 3 is not reported; the walk is
    // otherwise that of ulxDictFindFirstA.
    return onDict("ulxDictFindFirst", h, dict, volume, searchIn, true, key, translation, nullptr);
}

// A successful step frees the key and translation returned by the step before, so an application
// that wants to keep an entry must copy it before calling again.
ULX_API ULXDictError ulxDictFindNext(ULXHand h, ULXDictHand dict, ULXDictVolume volume,
                                     ULXInputText *key, ULXInputText *translation) {
    return onDict("ulxDictFindNext", h, dict, volume, searchIn, false, key, translation, nullptr);
}

ULX_API ULXDictError ulxDictFindFirstA(ULXHand h, ULXDictHand dict, ULXDictVolume volume,
                                       const void **key, const void **translation,
                                       ULXPartOfSpeech *partOfSpeech) {
    return onDict(
        "ulxDictFindFirstA", h, dict, volume, searchIn, true, key, translation, partOfSpeech);
}

ULX_API ULXDictError ulxDictFindNextA(ULXHand h, ULXDictHand dict, ULXDictVolume volume,
                                      const void **key, const void **translation,
                                      ULXPartOfSpeech *partOfSpeech) {
    return onDict(
        "ulxDictFindNextA", h, dict, volume, searchIn, false, key, translation, partOfSpeech);
}

namespace body {

ULXInputText ulxDictLookup(InstanceRecord *rec, ULXDictHand dict, ULXDictVolume volume,
                           ULXInputText key) {
    // Instances for which unicode() holds get null here; ulxDictLookupA has no such test and
    // serves them through handOut.
    if (rec->unicode()) return nullptr;
    Route r = route(language(rec), volume);
    if (r == kNotOffered) return nullptr;
    void *d = findDict(rec, dict);
    if (!d || !key) return nullptr;
    if (r == kPlain) return plainLookup(rec, d, volume, key);
    const void *translation = nullptr;
    // The error code of the extended lookup is folded into null, since this form has no other way
    // to report it.
    return extendedLookup(rec, d, key, &translation, nullptr) == 0 ? translation : nullptr;
}

}  // namespace body

ULX_API ULXInputText ulxDictLookup(ULXHand h, ULXDictHand dict, ULXDictVolume volume,
                                   ULXInputText key) {
    TRACE("executing: ulxHandle=%p, dictHand=%p, volume=%d",
          static_cast<void *>(h),
          static_cast<void *>(dict),
          static_cast<int>(volume));
    return withRecord(h, always<ULXInputText>(nullptr), body::ulxDictLookup, dict, volume, key);
}

namespace body {

ULXDictError ulxDictLookupA(InstanceRecord *rec, ULXDictHand dict, ULXDictVolume volume,
                            const void *key, const void **translation,
                            ULXPartOfSpeech *partOfSpeech) {
    // Checked before anything else because *translation is cleared next. Once past this point,
    // each error leaves the application with null instead of an old pointer.
    if (!translation) return DictAccessError;
    *translation = nullptr;
    Route r = route(language(rec), volume);
    if (r == kNotOffered) return DictInvalidVolume;
    void *d = findDict(rec, dict);
    if (!d || !key) return DictAccessError;
    ULXDictError e = 0;
    if (r == kPlain)
        *translation = plainLookup(rec, d, volume, key);
    else
        e = extendedLookup(rec, d, key, translation, partOfSpeech);
    // plainLookup tells its failures by null alone, so in volumes 0 to 2 even a failed conversion
    // comes out as DictNoEntry. In volume 3 the code from extendedLookup is kept.
    if (!*translation && e == 0) e = DictNoEntry;
    TRACE("returning: %d", static_cast<int>(e));
    return e;
}

}  // namespace body

// The text returned in *translation belongs to the instance record. It must not be freed by the
// application and lasts until the next lookup or search that hands out a translation.
ULX_API ULXDictError ulxDictLookupA(ULXHand h, ULXDictHand dict, ULXDictVolume volume,
                                    const void *key, const void **translation,
                                    ULXPartOfSpeech *partOfSpeech) {
    TRACE("executing: ulxHandle=%p, dictHand=%p, volume=%d",
          static_cast<void *>(h),
          static_cast<void *>(dict),
          static_cast<int>(volume));
    return withRecord(
        h, kDictAnswers, body::ulxDictLookupA, dict, volume, key, translation, partOfSpeech);
}
