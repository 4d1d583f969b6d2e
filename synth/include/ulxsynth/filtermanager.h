// The filter manager of a synthesis thread.  Filter modules are not
// loaded yet: every query answers as for a configuration without filters,
// and text passes unchanged.
#ifndef ULXSYNTH_FILTERMANAGER_H
#define ULXSYNTH_FILTERMANAGER_H

#include <stdint.h>

#include <ulxsynth/langidentifier.h>
#include <vukdev/inifile.h>
#include <vukdev/vukthread.h>

class SynthThread;

class FilterManager : public IniFileReader {
public:
    explicit FilterManager(SynthThread *owner);
    ~FilterManager();

    // -3 and *handle null: no filter of that number is configured.
    int32_t loadFilter(int32_t packedLanguage, int32_t number, void **handle);
    int32_t deleteFilter(void *handle);
    int32_t activateFilter(void *handle);
    int32_t activateFilter(uint32_t number, bool languageIndependent);
    int32_t deactivateFilter(void *handle);
    int32_t deactivateFilter(uint32_t number, bool languageIndependent);
    int32_t deactivateAllFilters();
    // Stores 0 filters.
    void getAvailableFilters(int32_t packedLanguage, unsigned int *list, unsigned int *count);
    // Stores "".
    void getFilterDescription(int32_t packedLanguage, unsigned int number, char *text);
    int isFilterActive(unsigned int number);
    void autoLoadFilter(const LangIdentifier *language);
    // The input itself when no filter ran.
    char *filterText(char *text, int32_t packedLanguage);

    static Mutex m_protectFilterLoad;

    SynthThread *getOwner() const { return m_owner; }

private:
    SynthThread *m_owner;
};

#endif
