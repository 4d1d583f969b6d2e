// The filters and the concatenative library's registered voices of one
// instance: thin forwards to the filter manager (-3, or the text itself,
// without one) and to the concatenative manager (-22 without one), called
// on the application's thread while the instance is not speaking.
//
// Lock: none of its own; the managers guard themselves. The last filter
// loaded is the synthesis thread's (its filter requests switch it).
#ifndef ULXSYNTH_SYNTHFILTERS_H
#define ULXSYNTH_SYNTHFILTERS_H

#include <stdint.h>

#include <atomic>

#include <ulxmodule.h>

class ConcatenationManager;
class FilterManager;

class SynthFilters {
public:
    // The managers (which may be set later) outlive this object.
    SynthFilters(FilterManager *const &filters, ConcatenationManager *const &concat)
        : m_pFilterManager(filters),
          m_pConcatManager(concat),
          m_hFilter(nullptr),
          m_voicesChanged(0) {}

    int32_t newFilter(int32_t packedLanguage, int32_t number, void **handle);
    int32_t deleteFilter(void *handle);
    int32_t activateFilter(void *handle);
    int32_t activateFilter(uint32_t number);
    int32_t activateFilter(uint32_t number, bool languageIndependent);
    int32_t deactivateFilter(void *handle);
    int32_t deactivateFilter(uint32_t number);
    int32_t deactivateFilter(uint32_t number, bool languageIndependent);
    int32_t deactivateAllFilters();
    int32_t updateFilter(void *handle, void *key, int32_t keyLength, void *value,
                         int32_t valueLength, int32_t language);
    void getAvailableFilters(int32_t packedLanguage, unsigned int *list, unsigned int *count);
    void getFilterDescription(int32_t packedLanguage, unsigned int number, char *text);
    int isFilterActive(unsigned int number);
    char *filterText(const char *text, int32_t packedLanguage);
    // Registered voices of the concatenative library: 0, or -22.
    int32_t registerVoice(int voice, ULXVoiceAttrib *attributes, void *voiceData);
    int32_t unregisterVoice(int voice, ULXVoiceAttrib *attributes, void **voiceData);
    // Set by a registration or unregistration (accepted or not) on the
    // application's thread; the next text request takes it and registers
    // the library's callbacks again.
    unsigned char voicesChanged() const { return m_voicesChanged.load(); }
    bool takeVoicesChanged() { return m_voicesChanged.exchange(0) != 0; }
    // Synthesis thread: a filter request that switches off switches off
    // the filter loaded last (by newFilter); a language change switches
    // every filter off and forgets it.
    int32_t deactivateLastLoaded() { return deactivateFilter(m_hFilter); }
    void languageChanged();

private:
    SynthFilters(const SynthFilters &) = delete;
    SynthFilters &operator=(const SynthFilters &) = delete;

    FilterManager *const &m_pFilterManager;
    ConcatenationManager *const &m_pConcatManager;
    void *m_hFilter;
    std::atomic<unsigned char> m_voicesChanged;
};

#endif
