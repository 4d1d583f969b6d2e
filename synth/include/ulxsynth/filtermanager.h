// The filter manager of a synthesis thread: loads text filter modules on
// request (one record per language value and filter number), switches them
// on and off, runs the active ones over text in load order, and gives each
// filter new enough an environment through which it reads the instance's
// language, voice and voice parameters.
//
// One lock of the manager covers loading, deletion, activation, update and
// filtering: language filters run on the synthesis thread and
// language-independent ones on the application's thread inside text
// addition, while another application thread may delete or load a filter.
// A handle is always looked up among the records before it is used; an
// unknown handle answers as a null one.
#ifndef ULXSYNTH_FILTERMANAGER_H
#define ULXSYNTH_FILTERMANAGER_H

#include <stdint.h>

#include <atomic>
#include <mutex>

#include <ulxmodule.h>
#include <ulxsynth/langidentifier.h>
#include <vukdev/inifile.h>
#include <vukdev/libloader.h>
#include <vukdev/vukthread.h>

class FilterManager;
class SynthThread;
class ULXstate;

// What filters said went wrong with the text they filtered, kept until the
// application clears its errors: status bits not yet taken by the instance
// (0x8000 markup not read as written, 0x4000 a module that would not load)
// and the message of the first report.
class FilterReports {
public:
    static constexpr size_t kMessageSize = 100;  // ULX_ERROR_MESSAGE_SIZE
    static constexpr uint32_t kMarkup = 0x8000;
    static constexpr uint32_t kModule = 0x4000;

    // Adds bits; message (or a text naming the status) becomes the
    // message when none is kept.
    void note(uint32_t bits, const char *message);
    // The bits noted since the last take (0 when none).
    uint32_t take() { return m_pending.exchange(0); }
    // The kept message into out (size bytes).
    void message(char *out, size_t size);
    void clear();

private:
    std::atomic<uint32_t> m_pending{0};
    std::mutex m_lock;
    char m_message[kMessageSize] = "";
};

// The environment handed to filters: reads the owner's parameter state
// (under its own lock), from whatever thread the filter runs on.
class NUVULXEnvironment final : public ULXEnvironment {
public:
    explicit NUVULXEnvironment(SynthThread *owner);
    ~NUVULXEnvironment() = default;
    // Voice parameter 0-7 of the active voice; -1 for any other.
    int getVoiceParam(ULXVoiceParam parameter) override;
    // 9 the language value, 17 the active voice; -1 for any other.
    int getParam(ULXParam parameter) override;
    // Kept for the filter call under way (see FilterManager).
    void filterReport(int status, const char *message) override;
    void setManager(FilterManager *manager) { m_manager = manager; }

private:
    SynthThread *m_owner;
    ULXstate *m_state;
    FilterManager *m_manager = nullptr;
};

class FilterManager : public IniFileReader {
public:
    explicit FilterManager(SynthThread *owner);
    ~FilterManager();

    // 0 with *handle the filter (loaded now or before), -3 when it cannot
    // be loaded (*handle then null).
    int32_t loadFilter(int32_t packedLanguage, int32_t number, void **handle);
    // The filter's own deleteFilter, then its module closes; 0.
    int32_t deleteFilter(void *handle);
    // -3 for a null or unknown handle or an empty key; else the filter's
    // answer.
    int32_t updateFilter(void *handle, void *key, int32_t keyLength, void *value,
                         int32_t valueLength);
    int32_t activateFilter(void *handle);
    int32_t activateFilter(uint32_t number, bool languageIndependent);
    int32_t deactivateFilter(void *handle);
    int32_t deactivateFilter(uint32_t number, bool languageIndependent);
    // Language-independent filters stay as they are.
    int32_t deactivateAllFilters();
    // Numbers 0-19 with a "Path_Filter%d" entry, at most *count of them;
    // *count becomes the number written.
    void getAvailableFilters(int32_t packedLanguage, unsigned int *list, unsigned int *count);
    // Into a 256-byte buffer; "Unknown Filter" without a description.
    void getFilterDescription(int32_t packedLanguage, unsigned int number, char *text);
    int isFilterActive(unsigned int number);
    void autoLoadFilter(const LangIdentifier *language);
    // Runs the active filters of that language in load order. The result
    // is the text itself when none ran, else a buffer of the last filter,
    // valid until that filter runs again (or null: it left no text).
    char *filterText(char *text, int32_t packedLanguage);
    // One filter, forced; the text itself for a null or unknown handle.
    char *filterText(void *handle, const char *text);
    // The same two, answering a malloc'd copy made under the lock (the
    // caller frees it; null when the chain left no text or memory ran
    // out): for callers on threads that may filter through the same filter
    // at the same time, whose buffer the next filtering replaces.
    char *filterTextCopy(const char *text, int32_t packedLanguage);
    char *filterTextCopy(void *handle, const char *text);
    const char *getINIValue(const char *section, const char *key);

    // Held by the destructor, so that instances going at the same time do
    // not close filter modules concurrently.
    static Mutex m_protectFilterLoad;

    SynthThread *getOwner() const { return m_owner; }

    // A filter's status other than 0 (text it repaired, dropped or failed
    // on) noted with the filter's own message, through the environment's
    // filterReport, when it gave one. Read by the instance's status.
    FilterReports &reports() { return m_reports; }
    // From the environment, during a filter call.
    void heardReport(const char *message);

private:
    struct FilterRecord {
        LibraryLoader *loader;
        int version[4];
        Filter *filter;
        int32_t language;
        unsigned number;
    };

    FilterManager(const FilterManager &) = delete;
    FilterManager &operator=(const FilterManager &) = delete;

    // Under m_lock: the record holding the handle, or -1.
    int findRecord(const void *handle) const;
    int32_t currentLanguage();
    int32_t switchByNumber(uint32_t number, bool languageIndependent, bool on);
    // One filter's filterText, its nonzero status noted.
    int runFilter(FilterRecord *record, const char *text, char **out, bool force);

    Mutex m_lock;
    SynthThread *m_owner;
    FilterGetObjectFn m_objectEntry;
    FilterGetVersionFn m_versionEntry;
    FilterRecord **m_records;
    int m_recordCount;
    NUVULXEnvironment *m_environment;
    // The filter numbers of the language listed last (under m_lock): the
    // file is read once, so its list never changes, and every text request
    // asks for it.
    int64_t m_listedLanguage;  // -1: none listed yet
    unsigned m_listed[20];
    unsigned m_listedCount;
    FilterReports m_reports;
    char m_heard[FilterReports::kMessageSize];  // the running filter's report (under m_lock)
};

#endif
