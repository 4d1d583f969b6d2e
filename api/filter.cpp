// Text filters and application voices on ULXHand: filters of the current
// language loaded, switched, updated and deleted through the handle
// layer, by numbers of the instance; concatenative voices registered.
#include "api.h"

#include <string.h>

#include <functional>
#include <string>

#include <vukdev/ulxlog.h>

using namespace ulxapi;

#define TRACE(...) ULX_LOG_TRACE(kComponent, __VA_ARGS__)
#define WARN(...) ULX_LOG_WARNING(kComponent, __VA_ARGS__)

namespace {

ULXhand hand(InstanceRecord *rec) {
    return toHand(rec->handle);
}

uintptr_t number(ULXHand h) {
    return reinterpret_cast<uintptr_t>(h);
}

void *findFilter(InstanceRecord *rec, ULXFilterHand filter) {
    return findObject(rec, rec->filters, reinterpret_cast<uintptr_t>(filter));
}

// Activation and deactivation: an unknown filter changes nothing, and the
// answer of the layer below is not reported.
int switchFilter(const char *name, ULXHand h, ULXFilterHand filter, bool on) {
    TRACE("%s: executing: ulxHandle=%p, filterHand=%p",
          name,
          static_cast<void *>(h),
          static_cast<void *>(filter));
    RecordHold held(number(h));
    InstanceRecord *rec = held.get();
    if (!rec) {
        WARN("%s: returning: FilterAccessError", name);
        return FilterAccessError;
    }
    void *f = findFilter(rec, filter);
    if (f) {
        {
            std::lock_guard<std::mutex> hold(rec->m_objectsLock);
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

void ulxapi::deleteRetiredFilters(InstanceRecord *rec) {
    std::vector<void *> retired;
    {
        std::lock_guard<std::mutex> hold(rec->m_objectsLock);
        retired.swap(rec->retiredFilters);
    }
    for (void *f : retired) ulxDeleteFilter2(hand(rec), static_cast<ULXfilterHand>(f));
}

ULX_API ULXFilterHand ulxNewFilter(ULXHand h, unsigned int n) try {
    TRACE("executing: ulxHandle=%p, filterNum=%u", static_cast<void *>(h), n);
    RecordHold held(number(h));
    InstanceRecord *rec = held.get();
    if (!rec) {
        WARN("NULL ulxHandle.  Returning NULL_FILTER_HAND");
        return NULL_FILTER_HAND;
    }
    if (!settleBeforeLoading(rec, "Be Synthesizing. Returning NULL_FILTER_HAND"))
        return NULL_FILTER_HAND;
    int32_t language = rec->envGet(ulxLanguageDialect);
    ULXFilterHand out = NULL_FILTER_HAND;
    ULXfilterHand loaded = nullptr;
    if (language >= 0 && n <= 0x7fffffffu &&
        ulxNewFilter2(hand(rec), language, static_cast<ULXint32>(n), &loaded) >= 0 && loaded)
        out = reinterpret_cast<ULXFilterHand>(keepObject(rec, rec->filters, loaded));
    TRACE("returning: %p", static_cast<void *>(out));
    return out;
} catch (...) {
    return failedEntry<ULXFilterHand>(h, NULL_FILTER_HAND, NULL_FILTER_HAND);
}

ULX_API ULXFilterHand ulxDeleteFilter(ULXHand h, ULXFilterHand filter) try {
    TRACE("executing: ulxHandle=%p, filterHand=%p",
          static_cast<void *>(h),
          static_cast<void *>(filter));
    RecordHold held(number(h));
    InstanceRecord *rec = held.get();
    if (!rec) {
        WARN("NULL ulxHandle.  Returning NULL_FILTER_HAND");
        return NULL_FILTER_HAND;
    }
    void *f = takeObject(rec, rec->filters, reinterpret_cast<uintptr_t>(filter));
    bool wasActive = false;
    {
        std::lock_guard<std::mutex> hold(rec->m_objectsLock);
        wasActive = rec->activeFilters.erase(reinterpret_cast<uintptr_t>(filter)) != 0;
    }
    if (f && (wasActive || ulxCheckSynthesizing2(hand(rec)) == 3)) {
        // The synthesis thread may still be reading what the filter made:
        // switched off now, deleted once the instance is brought to rest.
        ulxDeactivateFilter2(hand(rec), static_cast<ULXfilterHand>(f));
        std::lock_guard<std::mutex> hold(rec->m_objectsLock);
        rec->retiredFilters.push_back(f);
    } else if (f) {
        ulxDeleteFilter2(hand(rec), static_cast<ULXfilterHand>(f));
    }
    TRACE("Returning NULL_FILTER_HAND");
    return NULL_FILTER_HAND;
} catch (...) {
    return failedEntry<ULXFilterHand>(h, filter, filter);
}

ULX_API int ulxActivateFilter(ULXHand h, ULXFilterHand filter) try {
    return switchFilter("ulxActivateFilter", h, filter, true);
} catch (...) {
    return failedEntry<int>(h, FilterOutOfMemory, FilterInternalError);
}

ULX_API int ulxSetFilter(ULXHand h, ULXFilterHand filter) try {
    return switchFilter("ulxSetFilter", h, filter, true);
} catch (...) {
    return failedEntry<int>(h, FilterOutOfMemory, FilterInternalError);
}

ULX_API int ulxDeactivateFilter(ULXHand h, ULXFilterHand filter) try {
    return switchFilter("ulxDeactivateFilter", h, filter, false);
} catch (...) {
    return failedEntry<int>(h, FilterOutOfMemory, FilterInternalError);
}

ULX_API int ulxUpdateFilter(ULXHand h, ULXFilterHand filter, ULXInputText key,
                            ULXInputText translation) try {
    TRACE("executing: ulxHandle=%p, filterHand=%p",
          static_cast<void *>(h),
          static_cast<void *>(filter));
    RecordHold held(number(h));
    InstanceRecord *rec = held.get();
    void *f = rec ? findFilter(rec, filter) : nullptr;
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
    ulxUpdateFilter2(hand(rec),
                     static_cast<ULXfilterHand>(f),
                     key ? k.c_str() : nullptr,
                     static_cast<ULXint32>(k.size()),
                     translation ? t.c_str() : nullptr,
                     static_cast<ULXint32>(t.size()),
                     language);
    TRACE("returning: FilterNoError");
    return FilterNoError;
} catch (...) {
    return failedEntry<int>(h, FilterOutOfMemory, FilterInternalError);
}

ULX_API int ulxGetAvailableFilters(ULXHand h, unsigned int *list, unsigned int *count) try {
    if (!list || !count) {
        WARN("returning: ULX_PARAMETERERROR=%d", ULX_PARAMETERERROR);
        return ULX_PARAMETERERROR;
    }
    RecordHold held(number(h));
    InstanceRecord *rec = held.get();
    if (!rec) return 0;
    int n = *count > 20u ? 20 : static_cast<int>(*count);
    if (ulxGetAvailableFilters2(
            hand(rec), rec->envGet(ulxLanguageDialect), reinterpret_cast<int *>(list), &n) == 0)
        *count = static_cast<unsigned int>(n);
    return 0;
} catch (...) {
    return failedEntry<int>(h, FilterOutOfMemory, FilterInternalError);
}

ULX_API int ulxGetFilterDescription(ULXHand h, unsigned int n, void *text) try {
    char description[ULX_FILTER_DESCRIPTION_SIZE];
    memset(description, 0, sizeof description);
    if (!text) return ULX_PARAMETERERROR;
    RecordHold held(number(h));
    InstanceRecord *rec = held.get();
    if (!rec) return 0;
    if (n > 0x7fffffffu ||
        ulxGetFilterDescription2(
            hand(rec), rec->envGet(ulxLanguageDialect), static_cast<ULXint32>(n), description) != 0)
        snprintf(description, sizeof description, "%s", "Unknown Filter");
    description[sizeof description - 1] = 0;
    return copyOut(rec, description, text, sizeof description) ? 0 : 1;
} catch (...) {
    return failedEntry<int>(h, FilterOutOfMemory, FilterInternalError);
}

namespace {

// The busy refusal of both registration calls, 1 without an instance.
int32_t registration(InstanceRecord *rec, const char *busyLog,
                     const std::function<int32_t()> &call) {
    if (!rec) return 1;
    if (ulxCheckSynthesizing2(hand(rec)) == 3) {
        rec->setError(ULX_BUSY);
        WARN("%s", busyLog);
        return 8192;
    }
    return call();
}

}  // namespace

ULX_API int ulxRegisterVoice(ULXHand h, int voice, void *data, ULXVoiceAttrib *attributes) try {
    if (!data || !attributes) return 3;
    ULX_LOG_DEBUG(kComponent, "executing: ulxHandle=%p, voice=%d", static_cast<void *>(h), voice);
    RecordHold held(number(h));
    int32_t rc = registration(held.get(), "Synthesizing.  Unable to register voice", [&] {
        return ulxRegisterVoice2(hand(held.get()), voice, data, attributes);
    });
    ULX_LOG_DEBUG(kComponent, "returning: rc=%d", static_cast<int>(rc));
    return voiceError(rc);
} catch (...) {
    return failedEntry<int>(h, 1, 1);
}

ULX_API int ulxUnregisterVoice(ULXHand h, int voice, ULXVoiceAttrib *attributes, void **data) try {
    if (!data || !attributes) return 3;
    ULX_LOG_DEBUG(kComponent, "executing: ulxHandle=%p, voice=%d", static_cast<void *>(h), voice);
    RecordHold held(number(h));
    int32_t rc = registration(held.get(), "Synthesizing.  Unable to unregister voice", [&] {
        return ulxUnregisterVoice2(hand(held.get()), voice, attributes, data);
    });
    ULX_LOG_DEBUG(kComponent, "returning: rc=%d", static_cast<int>(rc));
    return voiceError(rc);
} catch (...) {
    return failedEntry<int>(h, 1, 1);
}
