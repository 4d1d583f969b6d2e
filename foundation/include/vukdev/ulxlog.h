// The shared log (tts.log) and the debug trace of the system.
//
// One process-wide object, ulxLog, writes every module's diagnostics.  Its
// settings come from section "LanguageIndependent" of ulx.ini (LogPath,
// LogLevel, LogFilter, LogComp) and are read once, when libvukdev is
// loaded.  Callers test the enabled level before formatting anything:
//
//     ULX_LOG(UlxLog::LOG_WARNING, "sound", "SoundThread::run", 1,
//             "device %d refused", n);
//
// The trace (Path_Trace / TraceLevel, or an existing ./ulx.dbg) is likewise
// decided once at load; ulxTrace appends one line when it is on.
#ifndef VUKDEV_ULXLOG_H
#define VUKDEV_ULXLOG_H

#include <limits.h>
#include <stdio.h>

#include <vukdev/vukexport.h>

class UlxMutexSemaphore;
class IniFileReader;
class Mutex;

class VUK_EXPORT UlxLog {
public:
    enum LogLevel {
        LOG_OFF = 0,
        LOG_ERROR = 1,    // "E"
        LOG_WARNING = 2,  // "W"
        LOG_TRACE = 3,    // "T"
        LOG_DEBUG = 4     // "D"
    };

    // Field selection bits of LogFilter (letters D P T C F I L).
    enum Filter {
        FILTER_DATE = 0x01,
        FILTER_PROCESS = 0x02,
        FILTER_THREAD = 0x04,
        FILTER_COMPONENT = 0x08,
        FILTER_FUNCTION = 0x10,
        FILTER_FILE = 0x20,
        FILTER_LINE = 0x40,
        FILTER_DEFAULT = 0x19  // D, C and F
    };

    UlxLog();
    // Turns the log off and removes the cross-process lock set it created;
    // the object's state stays for threads still logging at exit.
    ~UlxLog();

    // Writes one line when the component's level allows it.  component is
    // matched on its first three letters.  lock nonzero: the line is
    // written under the cross-process lock (the semaphore code itself
    // passes 0, every other caller 1).
    void log(LogLevel level, const char *component, const char *function, const char *file,
             int line, int lock, const char *format, ...) __attribute__((format(printf, 8, 9)));

    // The highest level any component may log; fixed after construction.
    int enabledLevel() const { return __atomic_load_n(&m_enabledLevel, __ATOMIC_RELAXED); }
    bool isEnabled(int level) const { return enabledLevel() >= level; }

    // Settings as read at construction (for tools and tests).
    int baseLevel() const { return m_baseLevel; }
    int filter() const { return m_filter; }
    const char *fileName() const { return m_fileName; }
    // Level of the entry that judges component, or the base level when no
    // entry agrees in the first three letters.
    int componentLevel(const char *component) const;

    struct Component {
        char *name;
        int level;
        Component *next;
    };

private:
    UlxLog(const UlxLog &) = delete;
    UlxLog &operator=(const UlxLog &) = delete;

    enum SetupResult { SETUP_FAILED, SETUP_READY, SETUP_DEFERRED };

    void readSettings();
    void parseComponents(const char *text);
    SetupResult setup();
    bool openFile();
    void writeLine(const char *prefix, const char *message, int lock);
    void flushDeferred();

    // Kept first: callers compare it before every call.
    int m_enabledLevel;
    // LogPath + "/tts.log"; PATH_MAX so that any real directory fits.
    char m_fileName[PATH_MAX];
    int m_baseLevel;
    int m_filter;
    Component *m_components;
    UlxMutexSemaphore *m_lock;
    FILE *m_file;
    IniFileReader *m_reader;

    // First-use set-up state and the in-process serialisation of lines.
    Mutex *m_setupMutex;
    Mutex *m_writeMutex;
    int m_ready;         // atomic access only (__atomic builtins)
    bool m_inSetup;      // guarded by m_setupMutex
    bool m_lockCreated;  // guarded by m_setupMutex
    bool m_openFailed;   // guarded by m_setupMutex: said once, not tried again
    struct Deferred;
    Deferred *m_deferred;  // lines logged while the set-up ran
    bool m_nameTooLong;
};

VUK_EXPORT extern UlxLog ulxLog;

// Tests the level, then logs with the calling function, file and line.
#define ULX_LOG(level, component, function, lockFlag, ...) \
    do {                                                   \
        if (ulxLog.enabledLevel() >= (level))              \
            ulxLog.log((UlxLog::LogLevel)(level),          \
                       (component),                        \
                       (function),                         \
                       __FILE__,                           \
                       __LINE__,                           \
                       (lockFlag),                         \
                       __VA_ARGS__);                       \
    } while (0)

// Shorthands with the lock flag 1 and the compiler's function name.
#define ULX_LOG_ERROR(component, ...) \
    ULX_LOG(UlxLog::LOG_ERROR, component, __func__, 1, __VA_ARGS__)
#define ULX_LOG_WARNING(component, ...) \
    ULX_LOG(UlxLog::LOG_WARNING, component, __func__, 1, __VA_ARGS__)
#define ULX_LOG_TRACE(component, ...) \
    ULX_LOG(UlxLog::LOG_TRACE, component, __func__, 1, __VA_ARGS__)
#define ULX_LOG_DEBUG(component, ...) \
    ULX_LOG(UlxLog::LOG_DEBUG, component, __func__, 1, __VA_ARGS__)

// Appends "clock thread message" to the trace file when tracing is on.
VUK_EXPORT void ulxTrace(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Trace writers without callers in the system: kind 0 "Trace", 1 "Error",
// 3 "Warn" (other kinds get no kind prefix), then place and message.
VUK_EXPORT void ulxlog(int kind, const char *place, const char *unused1, int unused2,
                       const char *format, ...) __attribute__((format(printf, 5, 6)));
// The message, then text: code set 0 as length raw bytes, code set 1 as
// length 16-bit units printed " %x" (first byte high); no clock prefix.
VUK_EXPORT void ulxTraceText(const char *format, void *text, long length, long codeSet, ...)
    __attribute__((format(printf, 1, 5)));

// Whether the trace was switched on at load, and the file it writes.
VUK_EXPORT int ulxTraceIsOn();
VUK_EXPORT const char *ulxTraceFileName();

#endif
