// The filter manager and the environment it hands to filters.
#include <ulxsynth/filtermanager.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include <ulxsynth/synththread.h>
#include <ulxsynth/ulxstate.h>
#include <vukdev/ulxlog.h>

namespace {
// Loads text filters from modules whose paths stand in the configuration, keeps a record of each,
// and runs text through them one by one or as a chain. A filter's address serves as its handle,
// and calls find it again by that address or by language and number. The record table and the last
// heard report are shared under one recursive lock, so a filter may report back while it is being
// run. When a run fails, the report becomes a pending bit and a message that stay until cleared.
const char kComponent[] = "ulxdesk";
const char kLanguageIndependent[] = "LanguageIndependent";

// Only bits 16 to 23 and 0 to 7 count: 0x60000 gives "6.0" and 0x20001 gives "2.1". Zero stands
// for filters that belong to no language.
void sectionName(int32_t packedLanguage, char *out, size_t size) {
    if (packedLanguage == 0) {
        snprintf(out, size, "%s", kLanguageIndependent);
        return;
    }
    uint32_t v = static_cast<uint32_t>(packedLanguage);
    snprintf(out, size, "%u.%u", (v >> 16) & 0xff, v & 0xff);
}
}  // namespace

// Static, so all managers share it: their destructors take down filters and modules one manager at
// a time.
Mutex FilterManager::m_protectFilterLoad;

// The state is fetched once, here. Without an owner it stays null and both parameter getters
// answer -1.
NUVULXEnvironment::NUVULXEnvironment(SynthThread *owner)
    : m_owner(owner), m_state(owner != nullptr ? owner->getULXstate() : nullptr) {}

int NUVULXEnvironment::getParam(ULXParam parameter) {
    // Preset so that the answer is -1 if the state call leaves the value alone.
    int32_t value = -1;
    if (m_state == nullptr) return -1;
    if (parameter == ulxLanguageDialect) {
        m_state->getParam(ULXSTATE_ENVIRONMENT, 2, &value);
    } else if (parameter == ulxActiveVoiceNumber) {
        m_state->getParam(ULXSTATE_ENVIRONMENT, 16, &value);
    } else {
        return -1;
    }
    return value;
}

// A filter calls this while it runs; the text ends up in m_heard, where runFilter looks for it
// after the filter has returned.
void NUVULXEnvironment::filterReport(int, const char *message) {
    if (m_manager != nullptr) m_manager->heardReport(message);
}

// The first message is kept until clear(), while the bits of later calls add up. The message is
// stored before its bits are raised, so whoever sees the bits finds a message already there.
void FilterReports::note(uint32_t bits, const char *message) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_message[0] == '\0' && message != nullptr)
            snprintf(m_message, sizeof m_message, "%s", message);
    }
    m_pending.fetch_or(bits);
}

void FilterReports::message(char *out, size_t size) {
    if (out == nullptr || size == 0) return;
    std::lock_guard<std::mutex> hold(m_lock);
    snprintf(out, size, "%s", m_message);
}

void FilterReports::clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_message[0] = '\0';
    m_pending = 0;
}

// The last report wins, unlike in FilterReports. The lock must be recursive, because the thread
// that runs the filter already holds it when the report comes in.
void FilterManager::heardReport(const char *message) {
    Mutex::Lock lock(m_lock);
    snprintf(m_heard, sizeof m_heard, "%s", message != nullptr ? message : "");
}

// Call with m_lock held. Callers here ignore the status and go by what the filter left in out.
int FilterManager::runFilter(FilterRecord *record, const char *text, char **out, bool force) {
    // Emptied first, so that a report from an earlier run is not taken for this one's.
    m_heard[0] = '\0';
    const int status = record->filter->filterText(text, out, force);
    if (status != 0) {
        // A filter that failed without a report gets a made-up one, such as "Text filter 3
        // answered status -2".
        if (m_heard[0] == '\0')
            snprintf(m_heard,
                     sizeof m_heard,
                     "Text filter %u answered status %d",
                     record->number,
                     status);
        ULX_LOG_WARNING(kComponent, "Filter %u: %s", record->number, m_heard);
        m_reports.note(FilterReports::kMarkup, m_heard);
    }
    return status;
}

int NUVULXEnvironment::getVoiceParam(ULXVoiceParam parameter) {
    int n = static_cast<int>(parameter);
    // Voice parameters 0 to 7 lie at 5 to 12 in the state, so parameter 3 is read from 8.
    if (m_state == nullptr || n < 0 || n > 7) return -1;
    int32_t value = -1;
    m_state->getParam(ULXSTATE_VOICE, 5 + n, &value);
    return value;
}

// A listed language of -1 marks the list of available filters as not yet read. The environment may
// be null after a failed allocation, and loadFilter then hands out none.
FilterManager::FilterManager(SynthThread *owner)
    : m_owner(owner),
      m_objectEntry(nullptr),
      m_versionEntry(nullptr),
      m_records(nullptr),
      m_recordCount(0),
      m_environment(new (std::nothrow) NUVULXEnvironment(owner)),
      m_listedLanguage(-1),
      m_listed(),
      m_listedCount(0),
      m_heard() {
    if (m_environment != nullptr) m_environment->setManager(this);
}

FilterManager::~FilterManager() {
    ULX_LOG_DEBUG(kComponent, "executing");
    {
        Mutex::Lock lock(m_protectFilterLoad);
        for (int i = 0; i < m_recordCount; ++i) {
            FilterRecord *r = m_records[i];
            // deleteFilter leaves empty slots in the table.
            if (r == nullptr) continue;
            // The filter goes before its loader, since its code lives in the module the loader
            // holds. The environment goes after all filters, which may still point to it.
            if (r->filter != nullptr) r->filter->deleteFilter();
            delete r->loader;
            delete r;
        }
        free(m_records);
        delete m_environment;
    }
    ULX_LOG_DEBUG(kComponent, "returning");
}

const char *FilterManager::getINIValue(const char *section, const char *key) {
    // The reader works in its own buffer: one lookup at a time.
    Mutex::Lock lock(m_lock);
    return getString(section, key);
}

// Call with m_lock held. Gives the slot of the filter, or -1 for a null or unknown handle.
int FilterManager::findRecord(const void *handle) const {
    if (handle == nullptr) return -1;
    for (int i = 0; i < m_recordCount; ++i)
        if (m_records[i] != nullptr && m_records[i]->filter == handle) return i;
    return -1;
}

// Answers 0 with the handle set, or -3 with a null handle if any step fails. Loading the same
// language and number again gives the same filter; loads are not counted, so a single deleteFilter
// ends it for all its users.
int32_t FilterManager::loadFilter(int32_t packedLanguage, int32_t number, void **handle) {
    if (handle == nullptr) return -3;
    *handle = nullptr;
    Mutex::Lock lock(m_lock);
    for (int i = 0; i < m_recordCount; ++i) {
        FilterRecord *r = m_records[i];
        if (r != nullptr && r->language == packedLanguage &&
            r->number == static_cast<unsigned>(number)) {
            *handle = r->filter;
            ULX_LOG_TRACE(kComponent, "Filter %d is already loaded", number);
            return 0;
        }
    }
    char section[32];
    char key[32];
    sectionName(packedLanguage, section, sizeof section);
    snprintf(key, sizeof key, "Path_Filter%d", number);
    const char *path = getString(section, key);
    if (path == nullptr) return -3;

    LibraryLoader *loader = new (std::nothrow) LibraryLoader(path);
    if (loader == nullptr) return -3;
    m_objectEntry = reinterpret_cast<FilterGetObjectFn>(loader->getProcAddress("getObject"));
    Filter *filter = nullptr;
    // The answer of getObject is not looked at; only a filter pointer that is still null counts as
    // failure.
    if (m_objectEntry != nullptr) m_objectEntry(7, &filter);
    if (filter == nullptr) {
        // Nothing of the module is in use: close it again.
        delete loader;
        return -3;
    }
    FilterRecord *record = new (std::nothrow) FilterRecord();
    FilterRecord **grown = record != nullptr
                               ? static_cast<FilterRecord **>(realloc(
                                     m_records, sizeof(FilterRecord *) * (m_recordCount + 1)))
                               : nullptr;
    // A failed realloc leaves the old table valid, so m_records is replaced only after this check.
    // The new filter is then undone in the usual order, filter before module.
    if (grown == nullptr) {
        delete record;
        filter->deleteFilter();
        delete loader;
        return -3;
    }
    m_records = grown;
    record->loader = loader;
    record->filter = filter;
    record->language = packedLanguage;
    record->number = static_cast<unsigned>(number);
    m_versionEntry = reinterpret_cast<FilterGetVersionFn>(loader->getProcAddress("getVersion"));
    if (m_versionEntry != nullptr) m_versionEntry(record->version);
    if (record->version[0] > 5 && record->version[1] > 6 && m_environment != nullptr)
        filter->setEnvironment(m_environment);
    m_records[m_recordCount++] = record;
    *handle = filter;
    return 0;
}

// An unknown or already deleted handle is no error and answers 0.
int32_t FilterManager::deleteFilter(void *handle) {
    Mutex::Lock lock(m_lock);
    int i = findRecord(handle);
    if (i < 0) return 0;
    FilterRecord *r = m_records[i];
    r->filter->deleteFilter();
    r->filter = nullptr;
    delete r->loader;
    r->loader = nullptr;
    delete r;
    // The slot is emptied, not closed up, and later loads append behind it. Every loop over the
    // table must therefore skip null records.
    m_records[i] = nullptr;
    return 0;
}

int32_t FilterManager::updateFilter(void *handle, void *key, int32_t keyLength, void *value,
                                    int32_t) {
    // The key length is checked only for zero and not passed on; the filter gets key and value as
    // plain character pointers.
    if (handle == nullptr || keyLength == 0) return -3;
    Mutex::Lock lock(m_lock);
    int i = findRecord(handle);
    if (i < 0) return -3;
    return m_records[i]->filter->updateFilter(static_cast<const char *>(key),
                                              static_cast<const char *>(value));
}

// A handle that is not found is ignored and still answers 0.
int32_t FilterManager::activateFilter(void *handle) {
    Mutex::Lock lock(m_lock);
    int i = findRecord(handle);
    if (i >= 0) m_records[i]->filter->activateFilter();
    return 0;
}

int32_t FilterManager::deactivateFilter(void *handle) {
    Mutex::Lock lock(m_lock);
    int i = findRecord(handle);
    if (i >= 0) m_records[i]->filter->deactivateFilter();
    return 0;
}

int32_t FilterManager::currentLanguage() {
    return m_owner != nullptr ? static_cast<int32_t>(m_owner->getCurrentLang().getPackedInt()) : 0;
}

int32_t FilterManager::switchByNumber(uint32_t number, bool languageIndependent, bool on) {
    // Read before the lock is taken, so the owner is not called with m_lock held.
    int32_t language = currentLanguage();
    Mutex::Lock lock(m_lock);
    for (int i = 0; i < m_recordCount; ++i) {
        FilterRecord *r = m_records[i];
        if (r == nullptr || r->filter == nullptr || r->number != number) continue;
        // The flag admits language-independent filters in addition to those of the current
        // language. With filter 2 loaded for language 0 and for the current one, activation with
        // the flag switches on both, without it only the second.
        if (r->language == 0 ? !languageIndependent : r->language != language) continue;
        // Activation acts on every match, deactivation on the first.
        if (on) {
            r->filter->activateFilter();
        } else {
            r->filter->deactivateFilter();
            break;
        }
    }
    // 0, not -3: the language-independent switch (state parameter 20)
    // answers with this, and -3 would make every switch that was carried
    // out a failure for the application.
    return 0;
}

int32_t FilterManager::activateFilter(uint32_t number, bool languageIndependent) {
    return switchByNumber(number, languageIndependent, true);
}

int32_t FilterManager::deactivateFilter(uint32_t number, bool languageIndependent) {
    return switchByNumber(number, languageIndependent, false);
}

// Language-independent filters keep their state.
int32_t FilterManager::deactivateAllFilters() {
    Mutex::Lock lock(m_lock);
    for (int i = 0; i < m_recordCount; ++i) {
        FilterRecord *r = m_records[i];
        if (r != nullptr && r->language != 0 && r->filter != nullptr) r->filter->deactivateFilter();
    }
    return 0;
}

// On entry count holds the room in list, on return the number written. With filters 2 and 5
// configured and room for one, list gets 2 and count becomes 1. A null list gives a count of 0.
void FilterManager::getAvailableFilters(int32_t packedLanguage, unsigned int *list,
                                        unsigned int *count) {
    if (count == nullptr) return;
    const unsigned room = *count;
    Mutex::Lock lock(m_lock);
    // Only the last language asked for is remembered; its configuration is not read again until
    // another language has been asked for.
    if (m_listedLanguage != packedLanguage) {
        char section[32];
        sectionName(packedLanguage, section, sizeof section);
        m_listedCount = 0;
        // Numbers 0 to 19 are tried, so m_listed needs room for 20 entries.
        for (unsigned n = 0; n < 20; ++n) {
            char key[32];
            snprintf(key, sizeof key, "Path_Filter%u", n);
            if (getString(section, key) != nullptr) m_listed[m_listedCount++] = n;
        }
        m_listedLanguage = packedLanguage;
    }
    unsigned written = 0;
    for (; list != nullptr && written < room && written < m_listedCount; ++written)
        list[written] = m_listed[written];
    *count = written;
}

// The caller's buffer must hold 256 bytes; longer descriptions are cut.
void FilterManager::getFilterDescription(int32_t packedLanguage, unsigned int number, char *text) {
    if (text == nullptr) return;
    char section[32];
    char key[32];
    sectionName(packedLanguage, section, sizeof section);
    snprintf(key, sizeof key, "Desc_Filter%u", number);
    Mutex::Lock lock(m_lock);
    const char *value = getString(section, key);
    snprintf(text, 256, "%s", value != nullptr ? value : "Unknown Filter");
}

// The first record with this number decides, whatever its language.
int FilterManager::isFilterActive(unsigned int number) {
    Mutex::Lock lock(m_lock);
    for (int i = 0; i < m_recordCount; ++i) {
        FilterRecord *r = m_records[i];
        if (r != nullptr && r->filter != nullptr && r->number == number)
            return r->filter->isActive() ? 1 : 0;
    }
    return 0;
}

void FilterManager::autoLoadFilter(const LangIdentifier *language) {
    ULX_LOG_DEBUG(kComponent, "executing: LangIdentifier=%p", static_cast<const void *>(language));
    ULX_LOG_DEBUG(kComponent, "returning");
}

// Chains the active filters of exactly this language in load order, each working on the text the
// one before left. If none applies, the caller's own pointer comes back, so the result must not be
// freed blindly.
char *FilterManager::filterText(char *text, int32_t packedLanguage) {
    if (text == nullptr) return text;
    Mutex::Lock lock(m_lock);
    if (m_recordCount == 0) return text;
    char *out = text;
    for (int i = 0; i < m_recordCount; ++i) {
        FilterRecord *r = m_records[i];
        if (r == nullptr || r->filter == nullptr || r->language != packedLanguage ||
            !r->filter->isActive())
            continue;
        char *current = out;
        // out still holds the input at this point, so a filter that leaves it alone passes the
        // text on unchanged.
        runFilter(r, current, &out, false);
        ULX_LOG_TRACE(kComponent, "Text from filter(%d) = '%s'", i, out != nullptr ? out : "");
        if (out == nullptr) break;  // the filter left no text
    }
    return out;
}

// Runs one filter with force set and without asking whether it is active. A null or unknown handle
// returns the input itself; a filter that sets no output gives null.
char *FilterManager::filterText(void *handle, const char *text) {
    if (handle == nullptr) return const_cast<char *>(text);
    Mutex::Lock lock(m_lock);
    int i = findRecord(handle);
    if (i < 0) return const_cast<char *>(text);
    char *out = nullptr;
    runFilter(m_records[i], text, &out, true);
    return out;
}

// The caller owns the copy and releases it with free(). Unfiltered text is copied too, so
// ownership does not depend on whether a filter ran.
char *FilterManager::filterTextCopy(const char *text, int32_t packedLanguage) {
    if (text == nullptr) return nullptr;
    Mutex::Lock lock(m_lock);  // recursive: held across the filtering and the copy
    char *out = filterText(const_cast<char *>(text), packedLanguage);
    return out != nullptr ? strdup(out) : nullptr;
}

char *FilterManager::filterTextCopy(void *handle, const char *text) {
    if (text == nullptr) return nullptr;
    // Held until the copy is made, so that another thread cannot run or delete the filter while
    // its text is still being read.
    Mutex::Lock lock(m_lock);
    char *out = filterText(handle, text);
    return out != nullptr ? strdup(out) : nullptr;
}
