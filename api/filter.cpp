// Text filters and application voices on ULXHand: filters of the current
// language loaded, switched, updated and deleted through the handle
// layer, by numbers of the instance; concatenative voices registered.
#include "api.h"
#include "entry.h"

#include <string.h>

#include <functional>
#include <string>

#include <vukdev/ulxlog.h>

using namespace ulxapi;

#define TRACE(...) ULX_LOG_TRACE(kComponent, __VA_ARGS__)
#define WARN(...) ULX_LOG_WARNING(kComponent, __VA_ARGS__)

namespace {

// The record keeps the handle layer's handle as a number; this turns it back into the ULXhand that
// the members ending in 2 take.
ULXhand hand(InstanceRecord *rec) {
    return toHand(rec->handle);
}

// Maps the caller's filter number to the handle layer's own filter handle. Null means the number
// is not in rec->filters, so callers check the result before casting it.
void *findFilter(InstanceRecord *rec, ULXFilterHand filter) {
    return findObject(rec, rec->filters, reinterpret_cast<uintptr_t>(filter));
}

// Activation and deactivation: an unknown filter changes nothing, and the
// answer of the layer below is not reported.
int switchIn(InstanceRecord *rec, const char *name, ULXFilterHand filter, bool on) {
    void *f = findFilter(rec, filter);
    if (f) {
        {
            // The lock covers only the map and ends with this block, so the handle layer is not
            // called while m_objectsLock is held.
            std::lock_guard<std::mutex> hold(rec->m_objectsLock);
            // The map is keyed by the caller's number, not by f. ulxDeleteFilter erases with the
            // same key to learn whether the filter was active, so both must use the same form.
            if (on)
                rec->activeFilters[reinterpret_cast<uintptr_t>(filter)] = true;
            else
                rec->activeFilters.erase(reinterpret_cast<uintptr_t>(filter));
        }
        ULXfilterHand fh = static_cast<ULXfilterHand>(f);
        if (on)
            ulxActivateFilter2(hand(rec), fh);
        else
            ulxDeactivateFilter2(hand(rec), fh);
    }
    TRACE("%s: returning: FilterNoError", name);
    return FilterNoError;
}

// Shared by the three switching entry points. FilterAccessError comes only from a handle without a
// live record; an unknown filter on a live one still ends in FilterNoError from switchIn.
int switchFilter(const char *name, ULXHand h, ULXFilterHand filter, bool on) {
    TRACE("%s: executing: ulxHandle=%p, filterHand=%p",
          name,
          static_cast<void *>(h),
          static_cast<void *>(filter));
    Answers<int> answers{FilterAccessError,
                         FilterOutOfMemory,
                         FilterInternalError,
                         __func__,
                         "%s: returning: FilterAccessError"};
    // Fills the %s of the dead-handle line. __func__ would name this helper there, so the public
    // entry's name has to travel separately.
    answers.arg = name;
    return withRecord(h, answers, switchIn, name, filter, on);
}

// Folds the handle layer's codes into the old interface's small set: -24 gives 3, while -23, -22
// and -20 give 2. Everything else gives 1, including positive codes: the 8192 that registration
// returns when busy takes the default branch.
int voiceError(int32_t rc) {
    switch (rc) {
    case 0:
        return 0;
    case -24:
        return 3;
    case -23:
    case -22:
    case -20:
        return 2;
    default:
        return 1;
    }
}

}  // namespace

// Second half of the postponed delete begun in ulxDeleteFilter. Call it only with the instance at
// rest, because the handles in this list were held back while synthesis might still read from
// them.
void ulxapi::deleteRetiredFilters(InstanceRecord *rec) {
    std::vector<void *> retired;
    {
        std::lock_guard<std::mutex> hold(rec->m_objectsLock);
        // The swap empties the shared list in one step under the lock. A second caller finds
        // nothing to delete twice, and a filter retired from here on waits for the next call.
        retired.swap(rec->retiredFilters);
    }
    for (void *f : retired) ulxDeleteFilter2(hand(rec), static_cast<ULXfilterHand>(f));
}

namespace body {

// Settling comes first and may refuse when the instance is busy, in which case nothing is loaded.
// The language is read only afterwards, since settling sends pending parameter changes.
ULXFilterHand ulxNewFilter(InstanceRecord *rec, unsigned int n) {
    if (!settleBeforeLoading(rec, "Be Synthesizing. Returning NULL_FILTER_HAND"))
        return NULL_FILTER_HAND;
    int32_t language = rec->envGet(ulxLanguageDialect);
    ULXFilterHand out = NULL_FILTER_HAND;
    ULXfilterHand loaded = nullptr;
    // The range check runs before the cast: n = 0x80000000 does not fit a signed 32-bit number and
    // never reaches the layer below. A positive result is accepted too, but only if a filter
    // handle came with it. The caller receives the number from keepObject, not that handle.
    if (language >= 0 && n <= 0x7fffffffu &&
        ulxNewFilter2(hand(rec), language, static_cast<ULXint32>(n), &loaded) >= 0 && loaded)
        out = reinterpret_cast<ULXFilterHand>(keepObject(rec, rec->filters, loaded));
    TRACE("returning: %p", static_cast<void *>(out));
    return out;
}

}  // namespace body

ULX_API ULXFilterHand ulxNewFilter(ULXHand h, unsigned int n) {
    TRACE("executing: ulxHandle=%p, filterNum=%u", static_cast<void *>(h), n);
    return withRecord(
        h,
        always<ULXFilterHand>(
            NULL_FILTER_HAND, __func__, "NULL ulxHandle.  Returning NULL_FILTER_HAND"),
        body::ulxNewFilter,
        n);
}

namespace body {

// The number is taken from the record first, then the filter is either retired or deleted at once.
// An unknown number leaves f null, skips both branches and gets the same NULL_FILTER_HAND.
ULXFilterHand ulxDeleteFilter(InstanceRecord *rec, ULXFilterHand filter) {
    void *f = takeObject(rec, rec->filters, reinterpret_cast<uintptr_t>(filter));
    bool wasActive = false;
    {
        std::lock_guard<std::mutex> hold(rec->m_objectsLock);
        // erase returns how many entries it removed, so one locked step both clears the active
        // mark and tells whether it was set.
        wasActive = rec->activeFilters.erase(reinterpret_cast<uintptr_t>(filter)) != 0;
    }
    // Having been active is enough to postpone the delete, even when nothing is being spoken now.
    // An inactive filter is postponed only while synthesis runs, which is what the answer 3 stands
    // for here and in registration.
    if (f && (wasActive || ulxCheckSynthesizing2(hand(rec)) == 3)) {
        // The synthesis thread may still be reading what the filter made:
        // switched off now, deleted once the instance is brought to rest.
        ulxDeactivateFilter2(hand(rec), static_cast<ULXfilterHand>(f));
        // Locked again rather than held throughout, so that the deactivation above runs without
        // m_objectsLock.
        std::lock_guard<std::mutex> hold(rec->m_objectsLock);
        rec->retiredFilters.push_back(f);
    } else if (f) {
        ulxDeleteFilter2(hand(rec), static_cast<ULXfilterHand>(f));
    }
    TRACE("Returning NULL_FILTER_HAND");
    return NULL_FILTER_HAND;
}

}  // namespace body

ULX_API ULXFilterHand ulxDeleteFilter(ULXHand h, ULXFilterHand filter) {
    TRACE("executing: ulxHandle=%p, filterHand=%p",
          static_cast<void *>(h),
          static_cast<void *>(filter));
    // When an exception stops the delete the caller gets its own filter number back, which sets
    // that case apart from the null of a finished delete or a dead handle.
    return withRecord(h,
                      Answers<ULXFilterHand>{NULL_FILTER_HAND,
                                             filter,
                                             filter,
                                             __func__,
                                             "NULL ulxHandle.  Returning NULL_FILTER_HAND"},
                      body::ulxDeleteFilter,
                      filter);
}

ULX_API int ulxActivateFilter(ULXHand h, ULXFilterHand filter) {
    return switchFilter("ulxActivateFilter", h, filter, true);
}

// Takes the same path as ulxActivateFilter: switchIn marks this one filter and leaves the other
// entries of activeFilters as they are, so setting does not replace.
ULX_API int ulxSetFilter(ULXHand h, ULXFilterHand filter) {
    return switchFilter("ulxSetFilter", h, filter, true);
}

ULX_API int ulxDeactivateFilter(ULXHand h, ULXFilterHand filter) {
    return switchFilter("ulxDeactivateFilter", h, filter, false);
}

namespace body {

// Both texts are converted before the filter is touched, so a failed conversion changes nothing.
// The answer tells which one failed: FilterAccessError for the key, FilterInternalError for the
// translation.
int ulxUpdateFilter(InstanceRecord *rec, ULXFilterHand filter, ULXInputText key,
                    ULXInputText translation) {
    void *f = findFilter(rec, filter);
    if (!f) {
        WARN("returning: FilterAccessError");
        return FilterAccessError;
    }
    int32_t language = rec->envGet(ulxLanguageDialect);
    // The conversion reuses one buffer: the key is copied first.
    std::string k, t;
    const char *converted = nullptr;
    if (key) {
        Owned owned;
        // The null check matters as well as the return code, because assigning a null pointer to a
        // std::string is undefined.
        if (UnicodeConverter(rec, key, &converted, 1, &owned) != 0 || !converted) {
            WARN("Romanizer error.  Returning FilterAccessError");
            return FilterAccessError;
        }
        k = converted;
    }
    if (translation) {
        Owned owned;
        if (UnicodeConverter(rec, translation, &converted, 1, &owned) != 0 || !converted) {
            WARN("Romanizer error.  Returning FilterInternalError");
            return FilterInternalError;
        }
        t = converted;
    }
    ULX_LOG_DEBUG(kComponent, "key=\"%s\", translation=\"%s\"", k.c_str(), t.c_str());
    // A null text and an empty one both have length 0, so only the pointer tells them apart;
    // passing c_str() unconditionally would turn null into "". The lengths count bytes of the
    // converted text.
    ulxUpdateFilter2(hand(rec),
                     static_cast<ULXfilterHand>(f),
                     key ? k.c_str() : nullptr,
                     static_cast<ULXint32>(k.size()),
                     translation ? t.c_str() : nullptr,
                     static_cast<ULXint32>(t.size()),
                     language);
    TRACE("returning: FilterNoError");
    return FilterNoError;
}

}  // namespace body

ULX_API int ulxUpdateFilter(ULXHand h, ULXFilterHand filter, ULXInputText key,
                            ULXInputText translation) {
    TRACE("executing: ulxHandle=%p, filterHand=%p",
          static_cast<void *>(h),
          static_cast<void *>(filter));
    return withRecord(h,
                      Answers<int>{FilterAccessError,
                                   FilterOutOfMemory,
                                   FilterInternalError,
                                   __func__,
                                   "returning: FilterAccessError"},
                      body::ulxUpdateFilter,
                      filter,
                      key,
                      translation);
}

namespace body {

int ulxGetAvailableFilters(InstanceRecord *rec, unsigned int *list, unsigned int *count) {
    // The capacity offered below is at most 20: a count of 50 becomes 20, a count of 5 stays 5.
    // Comparing as unsigned before the cast keeps huge counts from turning negative.
    int n = *count > 20u ? 20 : static_cast<int>(*count);
    // n goes in as the capacity and comes back as the number reported; *count is written only on
    // success.
    if (ulxGetAvailableFilters2(
            hand(rec), rec->envGet(ulxLanguageDialect), reinterpret_cast<int *>(list), &n) == 0)
        *count = static_cast<unsigned int>(n);
    return 0;
}

}  // namespace body

ULX_API int ulxGetAvailableFilters(ULXHand h, unsigned int *list, unsigned int *count) {
    if (!list || !count) {
        WARN("returning: ULX_PARAMETERERROR=%d", ULX_PARAMETERERROR);
        return ULX_PARAMETERERROR;
    }
    // A dead handle answers 0 without logging, and list and count keep the caller's values.
    return withRecord(h,
                      Answers<int>{0, FilterOutOfMemory, FilterInternalError},
                      body::ulxGetAvailableFilters,
                      list,
                      count);
}

namespace body {

// A number that is too large or that the layer below does not know yields the text "Unknown
// Filter" and still answers 0. Only a failing copyOut gives 1.
int ulxGetFilterDescription(InstanceRecord *rec, unsigned int n, void *text) {
    char description[ULX_FILTER_DESCRIPTION_SIZE];
    memset(description, 0, sizeof description);
    if (n > 0x7fffffffu ||
        ulxGetFilterDescription2(
            hand(rec), rec->envGet(ulxLanguageDialect), static_cast<ULXint32>(n), description) != 0)
        snprintf(description, sizeof description, "%s", "Unknown Filter");
    // Guarantees a terminator before copyOut even if the call filled the whole buffer.
    description[sizeof description - 1] = 0;
    return copyOut(rec, description, text, sizeof description) ? 0 : 1;
}

}  // namespace body

ULX_API int ulxGetFilterDescription(ULXHand h, unsigned int n, void *text) {
    if (!text) return ULX_PARAMETERERROR;
    return withRecord(h,
                      Answers<int>{0, FilterOutOfMemory, FilterInternalError},
                      body::ulxGetFilterDescription,
                      n,
                      text);
}

namespace {

// The busy refusal of both registration calls.
int32_t registration(InstanceRecord *rec, const char *busyLog,
                     const std::function<int32_t()> &call) {
    // While speech is running the call is not made at all. ULX_BUSY is recorded on the instance
    // because the entry's answer, 1 after voiceError, is shared with other failures.
    if (ulxCheckSynthesizing2(hand(rec)) == 3) {
        rec->setError(ULX_BUSY);
        WARN("%s", busyLog);
        return 8192;
    }
    return call();
}

}  // namespace

namespace body {

int ulxRegisterVoice(InstanceRecord *rec, int voice, void *data, ULXVoiceAttrib *attributes) {
    // The lambda captures by reference, which holds because registration runs it before returning
    // and does not keep it.
    int32_t rc = registration(rec, "Synthesizing.  Unable to register voice", [&] {
        return ulxRegisterVoice2(hand(rec), voice, data, attributes);
    });
    ULX_LOG_DEBUG(kComponent, "returning: rc=%d", static_cast<int>(rc));
    return voiceError(rc);
}

int ulxUnregisterVoice(InstanceRecord *rec, int voice, ULXVoiceAttrib *attributes, void **data) {
    int32_t rc = registration(rec, "Synthesizing.  Unable to unregister voice", [&] {
        return ulxUnregisterVoice2(hand(rec), voice, attributes, data);
    });
    ULX_LOG_DEBUG(kComponent, "returning: rc=%d", static_cast<int>(rc));
    return voiceError(rc);
}

}  // namespace body

ULX_API int ulxRegisterVoice(ULXHand h, int voice, void *data, ULXVoiceAttrib *attributes) {
    // Null pointers are refused before the handle is looked at, with the same 3 that voiceError
    // gives for -24.
    if (!data || !attributes) return 3;
    ULX_LOG_DEBUG(kComponent, "executing: ulxHandle=%p, voice=%d", static_cast<void *>(h), voice);
    return withRecord(h,
                      Answers<int>{1, 1, 1, __func__, "returning: rc=1", UlxLog::LOG_DEBUG},
                      body::ulxRegisterVoice,
                      voice,
                      data,
                      attributes);
}

ULX_API int ulxUnregisterVoice(ULXHand h, int voice, ULXVoiceAttrib *attributes, void **data) {
    // data is an output here: the pointer to write through must not be null, while what it points
    // at is not examined.
    if (!data || !attributes) return 3;
    ULX_LOG_DEBUG(kComponent, "executing: ulxHandle=%p, voice=%d", static_cast<void *>(h), voice);
    // The level is given explicitly, so a dead handle is logged as debug instead of the default
    // warning.
    return withRecord(h,
                      Answers<int>{1, 1, 1, __func__, "returning: rc=1", UlxLog::LOG_DEBUG},
                      body::ulxUnregisterVoice,
                      voice,
                      attributes,
                      data);
}
