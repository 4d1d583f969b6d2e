// The filter manager without filter modules: nothing is configured, so
// nothing loads and text passes unchanged.
#include <ulxsynth/filtermanager.h>

Mutex FilterManager::m_protectFilterLoad;

FilterManager::FilterManager(SynthThread *owner) : m_owner(owner) {}

FilterManager::~FilterManager() {
    Mutex::Lock lock(m_protectFilterLoad);
}

int32_t FilterManager::loadFilter(int32_t, int32_t, void **handle) {
    if (handle != nullptr) *handle = nullptr;
    return -3;
}

int32_t FilterManager::deleteFilter(void *) {
    return 0;
}

int32_t FilterManager::activateFilter(void *) {
    return 0;
}

int32_t FilterManager::activateFilter(uint32_t, bool) {
    return 0;
}

int32_t FilterManager::deactivateFilter(void *) {
    return 0;
}

int32_t FilterManager::deactivateFilter(uint32_t, bool) {
    return 0;
}

int32_t FilterManager::deactivateAllFilters() {
    return 0;
}

void FilterManager::getAvailableFilters(int32_t, unsigned int *, unsigned int *count) {
    if (count != nullptr) *count = 0;
}

void FilterManager::getFilterDescription(int32_t, unsigned int, char *text) {
    if (text != nullptr) text[0] = 0;
}

int FilterManager::isFilterActive(unsigned int) {
    return 0;
}

void FilterManager::autoLoadFilter(const LangIdentifier *) {}

char *FilterManager::filterText(char *text, int32_t) {
    return text;
}
