// The filters and registered voices of an instance (synthfilters.h).
#include <ulxsynth/synthfilters.h>

#include <ulxsynth/concatmanager.h>
#include <ulxsynth/filtermanager.h>
#include <vukdev/ulxlog.h>

namespace {
const char kVoiceLog[] = "ulxdesk";
}  // namespace

// ---------------------------------------------------------------- filters

int32_t SynthFilters::newFilter(int32_t packedLanguage, int32_t number, void **handle) {
    // Without a filter manager the call gives -3 and leaves *handle and m_hFilter as they were.
    if (m_pFilterManager == nullptr) return -3;
    int32_t r = m_pFilterManager->loadFilter(packedLanguage, number, handle);
    // A caller may pass no handle; m_hFilter then keeps its earlier value.
    if (handle != nullptr) m_hFilter = *handle;
    return r;
}

// The answer is 0 with or without a manager, so it does not tell whether anything was deleted. The
// activate, deactivate and update calls below answer in the same way.
int32_t SynthFilters::deleteFilter(void *handle) {
    if (m_pFilterManager != nullptr) m_pFilterManager->deleteFilter(handle);
    return 0;
}

int32_t SynthFilters::activateFilter(void *handle) {
    if (m_pFilterManager != nullptr) m_pFilterManager->activateFilter(handle);
    return 0;
}

int32_t SynthFilters::activateFilter(uint32_t number) {
    // A number given alone is not language independent; the overload with the flag does the work.
    return activateFilter(number, false);
}

int32_t SynthFilters::activateFilter(uint32_t number, bool languageIndependent) {
    if (m_pFilterManager != nullptr) m_pFilterManager->activateFilter(number, languageIndependent);
    return 0;
}

int32_t SynthFilters::deactivateFilter(void *handle) {
    if (m_pFilterManager != nullptr) m_pFilterManager->deactivateFilter(handle);
    return 0;
}

int32_t SynthFilters::deactivateFilter(uint32_t number) {
    return deactivateFilter(number, false);
}

int32_t SynthFilters::deactivateFilter(uint32_t number, bool languageIndependent) {
    if (m_pFilterManager != nullptr)
        m_pFilterManager->deactivateFilter(number, languageIndependent);
    return 0;
}

int32_t SynthFilters::deactivateAllFilters() {
    if (m_pFilterManager != nullptr) m_pFilterManager->deactivateAllFilters();
    return 0;
}

// The filters are only switched off here, not deleted; the remembered handle is dropped so that it
// does not carry over to the new language.
void SynthFilters::languageChanged() {
    deactivateAllFilters();
    m_hFilter = nullptr;
}

// The last argument has no name and no effect.
int32_t SynthFilters::updateFilter(void *handle, void *key, int32_t keyLength, void *value,
                                   int32_t valueLength, int32_t) {
    if (m_pFilterManager != nullptr)
        m_pFilterManager->updateFilter(handle, key, keyLength, value, valueLength);
    return 0;
}

// Without a manager neither list nor count is written, so a caller that reads them afterwards has
// to set them first.
void SynthFilters::getAvailableFilters(int32_t packedLanguage, unsigned int *list,
                                       unsigned int *count) {
    if (m_pFilterManager != nullptr)
        m_pFilterManager->getAvailableFilters(packedLanguage, list, count);
}

void SynthFilters::getFilterDescription(int32_t packedLanguage, unsigned int number, char *text) {
    if (m_pFilterManager != nullptr)
        m_pFilterManager->getFilterDescription(packedLanguage, number, text);
}

int SynthFilters::isFilterActive(unsigned int number) {
    return m_pFilterManager != nullptr ? m_pFilterManager->isFilterActive(number) : 0;
}

// Without a manager the result is the caller's own text with const cast away, so it must not be
// treated as a newly made string.
char *SynthFilters::filterText(const char *text, int32_t packedLanguage) {
    if (m_pFilterManager == nullptr) return const_cast<char *>(text);
    return m_pFilterManager->filterText(const_cast<char *>(text), packedLanguage);
}

// ---------------------------------------------------------------- voices

int32_t SynthFilters::registerVoice(int voice, ULXVoiceAttrib *attributes, void *voiceData) {
    ULX_LOG_DEBUG(kVoiceLog,
                  "executing: voiceNumber=%d, vAttrib=%p, vData=%p",
                  voice,
                  static_cast<void *>(attributes),
                  voiceData);
    // With no concatenation manager the caller gets -22.
    int32_t r = m_pConcatManager != nullptr
                    ? m_pConcatManager->registerVoice(voice, attributes, voiceData)
                    : -22;
    // Set even when the registration was refused: the flag says that a change was tried, not that
    // one took place.
    m_voicesChanged = 1;
    ULX_LOG_DEBUG(kVoiceLog, "returning: %d", r);
    return r;
}

int32_t SynthFilters::unregisterVoice(int voice, ULXVoiceAttrib *attributes, void **voiceData) {
    // The value behind voiceData is logged, not its address, and it is read before the call below
    // can change it.
    ULX_LOG_DEBUG(kVoiceLog,
                  "executing: voiceNumber=%d, vAttrib=%p, vData=%p",
                  voice,
                  static_cast<void *>(attributes),
                  voiceData != nullptr ? *voiceData : nullptr);
    int32_t r = m_pConcatManager != nullptr
                    ? m_pConcatManager->unregisterVoice(voice, attributes, voiceData)
                    : -22;
    m_voicesChanged = 1;
    ULX_LOG_DEBUG(kVoiceLog, "returning: %d", r);
    return r;
}
