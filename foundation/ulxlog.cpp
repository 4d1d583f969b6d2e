// The shared log and the debug trace.
#include <vukdev/ulxlog.h>

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <string>

#include <vukdev/inifile.h>
#include <vukdev/ulxsem.h>
#include <vukdev/vukthread.h>

namespace {

const char kSection[] = "LanguageIndependent";
const char kLogName[] = "tts.log";

// Function and source-file names are cut to this many bytes so that every
// selected field still fits the 1024-byte prefix (the remaining fields
// take well under 100 bytes).
const int kNameFieldMax = 400;
const size_t kPrefixSize = 1024;

char *copyString(const char *s, size_t n) {
    char *c = static_cast<char *>(malloc(n + 1));
    if (c) {
        memcpy(c, s, n);
        c[n] = 0;
    }
    return c;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

const char *levelLetter(int level) {
    switch (level) {
    case UlxLog::LOG_ERROR:
        return "E";
    case UlxLog::LOG_WARNING:
        return "W";
    case UlxLog::LOG_TRACE:
        return "T";
    default:
        return "D";
    }
}

// Appends to a fixed buffer; output that does not fit is cut.
struct Appender {
    char *buf;
    size_t size;
    size_t len;

    void add(const char *format, ...) __attribute__((format(printf, 2, 3))) {
        if (len + 1 >= size) return;
        va_list ap;
        va_start(ap, format);
        int n = vsnprintf(buf + len, size - len, format, ap);
        va_end(ap);
        if (n < 0) return;
        len = (size_t)n >= size - len ? size - 1 : len + (size_t)n;
    }
};

// The whole formatted message on the heap (null when out of memory).
char *formatMessage(const char *format, va_list ap) {
    if (!format) format = "NULL FORMAT STRING";
    char small[512];
    va_list copy;
    va_copy(copy, ap);
    int n = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) n = 0, small[0] = 0;
    if ((size_t)n < sizeof small) return copyString(small, (size_t)n);
    char *big = static_cast<char *>(malloc((size_t)n + 1));
    if (!big) return copyString(small, sizeof small - 1);
    vsnprintf(big, (size_t)n + 1, format, ap);
    return big;
}

// ------------------------------------------------------ shared files

// The log and the trace are files every user's processes may write, in a
// folder every user may write to.  So a name there is never trusted: a
// symbolic link, a FIFO or a device is never opened for writing, and a
// process of root writes only to a file of root's that no other user can
// replace or has linked to another name.
struct SharedOpen {
    int fd = -1;
    bool created = false;
    bool probeFailed = false;  // the name could not even be looked at
    int error = 0;             // errno of the failure, or 0 with a reason
    char reason[128] = "";
};

// Why a process of root does not write to a file in folder dir, or to
// the file itself (empty when it may).
void folderRefusal(const struct stat &dir, char *reason, size_t size) {
    if (dir.st_uid != 0 || ((dir.st_mode & (S_IWGRP | S_IWOTH)) && !(dir.st_mode & S_ISVTX)))
        snprintf(reason, size, "its folder lets another user replace it");
}

void fileRefusal(const struct stat &file, char *reason, size_t size) {
    if (file.st_uid != 0)
        snprintf(reason,
                 size,
                 "it belongs to user %u, and a process of root writes only to its own files",
                 (unsigned)file.st_uid);
    else if (file.st_nlink > 1)
        snprintf(reason, size, "it has %lu names (hard links)", (unsigned long)file.st_nlink);
}

// Opens path for appending, creating it (mode 0666 less the umask, or
// with shared set, the log, 0644 less the umask: only its owner may write
// lines into it or empty it) when create is set and it is missing.
SharedOpen openShared(const char *path, bool create, bool shared) {
    SharedOpen r;
    const char *slash = strrchr(path, '/');
    std::string dirName = !slash ? "." : slash == path ? "/" : std::string(path, slash - path);
    const char *base = slash ? slash + 1 : path;
    int dirFd = open(dirName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        r.error = errno;
        r.probeFailed = r.error != ENOENT;
        return r;
    }
    bool root = geteuid() == 0;
    struct stat dir;
    if (root && fstat(dirFd, &dir) == 0) folderRefusal(dir, r.reason, sizeof r.reason);
    if (r.reason[0]) {
        close(dirFd);
        return r;
    }
    for (int attempt = 0; attempt < 3 && r.fd < 0; ++attempt) {
        struct stat st;
        bool exists = fstatat(dirFd, base, &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && errno != ENOENT) {
            r.error = errno;
            r.probeFailed = true;
            break;
        }
        if (exists && S_ISLNK(st.st_mode)) {
            snprintf(r.reason, sizeof r.reason, "it is a symbolic link");
            break;
        }
        if (exists && !S_ISREG(st.st_mode)) {
            snprintf(r.reason, sizeof r.reason, "it is not a regular file");
            break;
        }
        if (!exists && !create) {
            r.error = ENOENT;
            break;
        }
        // O_NONBLOCK: a FIFO put in place after the look above does not
        // hold the open; O_NOFOLLOW: nor does a link.
        int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        int fd =
            openat(dirFd, base, exists ? flags : flags | O_CREAT | O_EXCL, shared ? 0644 : 0666);
        if (fd < 0) {
            r.error = errno;
            // Made or removed in between: look again.
            if ((!exists && errno == EEXIST) || (exists && errno == ENOENT)) continue;
            if (errno == ELOOP) {
                r.error = 0;
                snprintf(r.reason, sizeof r.reason, "it is a symbolic link");
            }
            break;
        }
        r.error = 0;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            snprintf(r.reason, sizeof r.reason, "it is not a regular file");
            close(fd);
            break;
        }
        if (root) fileRefusal(st, r.reason, sizeof r.reason);
        if (r.reason[0]) {
            close(fd);
            break;
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        r.fd = fd;
        r.created = !exists;
    }
    close(dirFd);
    return r;
}

// ---------------------------------------------------------------- trace

const char kTraceStart[] = "CLCK THRD ---------------- START ------------------\n";
const char kTraceEnd[] = "----------------  END  ------------------";

// Set up at load, before ulxLog, and never destroyed: threads of live
// instances may still trace while the process exits.  The END line is
// written after ulxLog has retired (objects of one file are destroyed in
// reverse order of definition), as the last the library writes.
struct TraceState {
    Mutex mutex;
    IniFileReader *reader;
    char *fileName;
    std::atomic<bool> on;

    TraceState();
};

// A relative name is made absolute at load, so the START line, the trace
// lines and the END line go to one file even if the process changes its
// working directory.
char *absoluteName(const char *name) {
    if (name[0] == '/') return copyString(name, strlen(name));
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return copyString(name, strlen(name));
    size_t a = strlen(cwd), b = strlen(name);
    char *full = static_cast<char *>(malloc(a + 1 + b + 1));
    if (!full) return nullptr;
    memcpy(full, cwd, a);
    full[a] = '/';
    memcpy(full + a + 1, name, b + 1);
    return full;
}

// The trace file, held to the log's rules; null when it is missing (and
// create is not set) or refused.
FILE *openTrace(const char *name, bool create) {
    SharedOpen o = openShared(name, create, false);
    FILE *file = o.fd >= 0 ? fdopen(o.fd, "r+") : nullptr;
    if (!file && o.fd >= 0) close(o.fd);
    return file;
}

TraceState::TraceState() : mutex(0), reader(nullptr), fileName(nullptr), on(false) {
    Mutex::Lock guard(mutex);
    reader = new (std::nothrow) IniFileReader();
    const char *path = reader ? reader->getString(kSection, "Path_Trace") : nullptr;
    const char *level = reader ? reader->getString(kSection, "TraceLevel") : nullptr;
    FILE *file = nullptr;
    // TraceLevel is "on" when its first two bytes compare above "0" and
    // its NUL: "1", "9", "x", "00" are on; "0" and "-1" are off.
    if (path && level && strncmp(level, "0", 2) > 0) {
        fileName = absoluteName(path);
        if (fileName) file = openTrace(fileName, true);
    } else {
        fileName = absoluteName("ulx.dbg");
        if (fileName) file = openTrace(fileName, false);  // only an existing ulx.dbg
    }
    if (file) {
        fseek(file, 0, SEEK_END);
        fputs(kTraceStart, file);
        fclose(file);
        on.store(true);
    }
}

TraceState &s_trace = *new TraceState;

// The END line at exit; the state stays for late callers.
struct TraceEnd {
    ~TraceEnd() {
        ulxTrace("%s", kTraceEnd);
        s_trace.on.store(false);
    }
} s_traceEnd;

// Opens the trace file for one line; null (and the mutex released) when
// tracing is off or the file cannot be reopened.
FILE *traceOpen() {
    if (!s_trace.on.load()) return nullptr;
    s_trace.mutex.wait(-1);
    FILE *file = openTrace(s_trace.fileName, false);
    if (!file) {
        s_trace.mutex.release();
        return nullptr;
    }
    fseek(file, 0, SEEK_END);
    return file;
}

void traceClose(FILE *file) {
    fclose(file);
    s_trace.mutex.release();
}

void tracePrefix(FILE *file) {
    fprintf(file, "%u %lu ", (unsigned)clock(), (unsigned long)VUKThread::getThreadID());
}

void traceMessage(FILE *file, const char *format, va_list ap) {
    if (format)
        vfprintf(file, format, ap);
    else
        fputs("NULL FORMAT STRING", file);
}

}  // namespace

// ------------------------------------------------------------------ log

struct UlxLog::Deferred {
    char *line;
    Deferred *next;
};

UlxLog ulxLog;

UlxLog::UlxLog()
    : m_enabledLevel(0),
      m_baseLevel(0),
      m_filter(FILTER_DEFAULT),
      m_components(nullptr),
      m_lock(nullptr),
      m_file(nullptr),
      m_reader(nullptr),
      m_setupMutex(new (std::nothrow) Mutex(0)),
      m_writeMutex(new (std::nothrow) Mutex(0)),
      m_ready(0),
      m_inSetup(false),
      m_lockCreated(false),
      m_openFailed(false),
      m_deferred(nullptr),
      m_nameTooLong(false) {
    m_fileName[0] = 0;
    // Fix the lock's name now, while the environment is the one the
    // process started with.
    UlxSemaphoreBase::getSharedResourceName();
    m_reader = new (std::nothrow) IniFileReader();
    readSettings();
}

UlxLog::~UlxLog() {
    // Late callers see the log as off.  Everything else stays: threads of
    // live instances may still be inside log() as the process exits.  Only
    // the cross-process lock set goes, as its creator ends.
    __atomic_store_n(&m_enabledLevel, 0, __ATOMIC_RELAXED);
    UlxMutexSemaphore *lock = __atomic_load_n(&m_lock, __ATOMIC_ACQUIRE);
    if (lock) lock->removeSetOfCreator();
}

void UlxLog::readSettings() {
    int level = 1;
    const char *text = m_reader ? m_reader->getString(kSection, "LogLevel") : nullptr;
    if (text) {
        // "%d" semantics, but clamped instead of undefined on overflow.
        char *end = nullptr;
        errno = 0;
        long v = strtol(text, &end, 10);
        if (end != text) {
            if (v > INT_MAX) v = INT_MAX;
            if (v < INT_MIN) v = INT_MIN;
            level = (int)v;
        }
    }
    m_baseLevel = level;

    text = m_reader ? m_reader->getString(kSection, "LogFilter") : nullptr;
    if (text) {
        int filter = 0;
        for (const char *p = text; *p; ++p) {
            switch (*p) {
            case 'D':
            case 'd':
                filter |= FILTER_DATE;
                break;
            case 'P':
            case 'p':
                filter |= FILTER_PROCESS;
                break;
            case 'T':
            case 't':
                filter |= FILTER_THREAD;
                break;
            case 'C':
            case 'c':
                filter |= FILTER_COMPONENT;
                break;
            case 'F':
            case 'f':
                filter |= FILTER_FUNCTION;
                break;
            case 'I':
            case 'i':
                filter |= FILTER_FILE;
                break;
            case 'L':
            case 'l':
                filter |= FILTER_LINE;
                break;
            default:
                break;
            }
        }
        m_filter = filter;
    }

    text = m_reader ? m_reader->getString(kSection, "LogPath") : nullptr;
    int n;
    if (text)
        n = snprintf(m_fileName, sizeof m_fileName, "%s/%s", text, kLogName);
    else
        n = snprintf(m_fileName, sizeof m_fileName, "%s", kLogName);
    m_nameTooLong = n < 0 || (size_t)n >= sizeof m_fileName;

    // The lock's own messages are judged by this entry: errors only unless
    // LogComp says otherwise.
    Component *sem = static_cast<Component *>(malloc(sizeof(Component)));
    if (sem) {
        sem->name = copyString("sem", 3);
        sem->level = 1;
        sem->next = nullptr;
        if (sem->name)
            m_components = sem;
        else
            free(sem);
    }

    int enabled = level;
    m_enabledLevel = enabled;
    text = m_reader ? m_reader->getString(kSection, "LogComp") : nullptr;
    if (text) parseComponents(text);
}

// Items "name:level" separated by ","; the first item that does not fit
// ends the list, the items before it stay.
void UlxLog::parseComponents(const char *text) {
    const char *p = text;
    for (;;) {
        while (isBlank(*p)) ++p;
        const char *name = p;
        while (isAsciiLetter(*p)) ++p;
        size_t nameLen = (size_t)(p - name);
        if (nameLen == 0) return;
        while (isBlank(*p)) ++p;
        if (*p != ':') return;
        ++p;
        int digits = 0;
        int level = 0;
        while (*p >= '0' && *p <= '9' && digits < 10) {
            level = digits < 9 ? level * 10 + (*p - '0') : level;
            ++digits;
            ++p;
        }
        if (digits == 0 || digits > 9) return;
        while (isBlank(*p)) ++p;

        Component *entry = m_components;
        while (entry &&
               !(strlen(entry->name) == nameLen && memcmp(entry->name, name, nameLen) == 0))
            entry = entry->next;
        if (entry) {
            entry->level = level;
        } else {
            entry = static_cast<Component *>(malloc(sizeof(Component)));
            if (!entry) return;
            entry->name = copyString(name, nameLen);
            if (!entry->name) {
                free(entry);
                return;
            }
            entry->level = level;
            entry->next = m_components;
            m_components = entry;
        }
        if (entry->level > m_enabledLevel) m_enabledLevel = entry->level;

        if (*p != ',') return;
        ++p;
    }
}

int UlxLog::componentLevel(const char *component) const {
    if (!component) component = "";
    for (const Component *c = m_components; c; c = c->next)
        if (strncmp(c->name, component, 3) == 0) return c->level;
    return m_baseLevel;
}

bool UlxLog::openFile() {
    if (m_nameTooLong) {
        errno = ENAMETOOLONG;
        perror("Error.  Unable to open log file");
        fprintf(stderr, "Log file name: %s\n", m_fileName);
        return false;
    }
    // Only the process whose exclusive create succeeds writes the header.
    SharedOpen o = openShared(m_fileName, true, true);
    bool created = o.created;
    FILE *file = o.fd >= 0 ? fdopen(o.fd, "a+") : nullptr;
    if (!file) {
        if (o.fd >= 0) {
            o.error = errno;
            close(o.fd);
        }
        if (o.reason[0]) {
            fprintf(stderr, "Error.  Unable to open log file: %s\n", o.reason);
        } else {
            errno = o.error;
            perror(o.probeFailed ? "Error.  Unable to open log file read only"
                                 : "Error.  Unable to open log file");
        }
        fprintf(stderr, "Log file name: %s\n", m_fileName);
        return false;
    }
    if (created) {
        fputs("S|", file);
        if (m_filter & FILTER_DATE) fputs("------ Date-Time-----|", file);
        if (m_filter & FILTER_COMPONENT) fputs("Com|", file);
        if (m_filter & FILTER_PROCESS) fputs("-PID-|", file);
        if (m_filter & FILTER_THREAD) fputs("-Thd-|", file);
        if (m_filter & FILTER_FUNCTION) fputs("-Function-|", file);
        if (m_filter & FILTER_FILE) fputs("-FileName-|", file);
        if (m_filter & FILTER_LINE) fputs("-Line#-|", file);
        fputs("-Message--->\n", file);
        fflush(file);
    }
    m_file = file;
    return true;
}

void UlxLog::flushDeferred() {
    Deferred *d = m_deferred;
    m_deferred = nullptr;
    // The list was built newest first.
    Deferred *ordered = nullptr;
    while (d) {
        Deferred *next = d->next;
        d->next = ordered;
        ordered = d;
        d = next;
    }
    while (ordered) {
        Deferred *next = ordered->next;
        if (m_file) {
            fputs(ordered->line, m_file);
            fflush(m_file);
        }
        free(ordered->line);
        free(ordered);
        ordered = next;
    }
}

// Runs once per process; later calls only read what it set.  The lock is
// made first and held while the file is created, so the header is the
// first line whoever appends next.  Messages of the lock itself arrive
// here again on the same thread and are kept until the file is open.
UlxLog::SetupResult UlxLog::setup() {
    if (m_setupMutex) m_setupMutex->wait(-1);
    SetupResult result;
    if (__atomic_load_n(&m_ready, __ATOMIC_ACQUIRE)) {
        result = SETUP_READY;
    } else if (m_inSetup) {
        result = SETUP_DEFERRED;
    } else if (m_openFailed) {
        // One line about a log that cannot be opened, not one per message.
        result = SETUP_FAILED;
    } else {
        m_inSetup = true;
        if (!m_lockCreated) {
            m_lockCreated = true;
            UlxMutexSemaphore *lock = new (std::nothrow) UlxMutexSemaphore(
                UlxSemaphoreBase::getSharedResourceName(), "log", ULX_SEM_RELEASED);
            // Without a semaphore every wait would only log a failure.
            if (lock && lock->getId() < 0) {
                delete lock;
                lock = nullptr;
            }
            m_lock = lock;
        }
        bool locked = m_lock && m_lock->wait(-1) == 0;
        bool ok = openFile();
        flushDeferred();
        if (locked) m_lock->release();
        flushDeferred();  // what the release itself reported
        m_inSetup = false;
        m_openFailed = !ok;
        if (ok) __atomic_store_n(&m_ready, 1, __ATOMIC_RELEASE);
        result = ok ? SETUP_READY : SETUP_FAILED;
    }
    if (m_setupMutex) m_setupMutex->release();
    return result;
}

void UlxLog::writeLine(const char *prefix, const char *message, int lock) {
    bool locked = lock && m_lock && m_lock->wait(-1) == 0;
    if (m_writeMutex) m_writeMutex->wait(-1);
    fseek(m_file, 0, SEEK_END);
    fputs(prefix, m_file);
    fputs(message, m_file);
    fputc('\n', m_file);
    fflush(m_file);
    if (m_writeMutex) m_writeMutex->release();
    if (locked) m_lock->release();
}

void UlxLog::log(LogLevel level, const char *component, const char *function, const char *file,
                 int line, int lock, const char *format, ...) {
    if (level < LOG_ERROR || __atomic_load_n(&m_enabledLevel, __ATOMIC_RELAXED) < level) return;
    if (!component) component = "";
    if (componentLevel(component) < level) return;

    SetupResult state = __atomic_load_n(&m_ready, __ATOMIC_ACQUIRE) ? SETUP_READY : setup();
    if (state == SETUP_FAILED) return;

    char prefix[kPrefixSize];
    Appender out = {prefix, sizeof prefix, 0};
    prefix[0] = 0;
    out.add("%s%s", levelLetter(level), " ");
    if (m_filter & FILTER_DATE) {
        struct timeval tv;
        gettimeofday(&tv, nullptr);
        struct tm tmv;
        time_t secs = tv.tv_sec;
        localtime_r(&secs, &tmv);
        out.add("%02d/%02d/%02d-%02d:%02d:%02d.%03d%s",
                tmv.tm_mon + 1,
                tmv.tm_mday,
                (tmv.tm_year + 1900 - 2000) % 100,
                tmv.tm_hour,
                tmv.tm_min,
                tmv.tm_sec,
                (int)(tv.tv_usec / 1000),
                " ");
    }
    if (m_filter & FILTER_COMPONENT) out.add("%.3s%s", component, " ");
    if (m_filter & FILTER_PROCESS) out.add("% 5d%s", (int)getpid(), " ");
    if (m_filter & FILTER_THREAD) out.add("% 5d%s", VUKThread::getThreadID(), " ");
    if (m_filter & FILTER_FUNCTION) out.add("%.*s ", kNameFieldMax, function ? function : "");
    if (m_filter & FILTER_FILE) out.add("%.*s ", kNameFieldMax, file ? file : "");
    if (m_filter & FILTER_LINE) out.add("%d%s", line, " ");

    va_list ap;
    va_start(ap, format);
    char *message = formatMessage(format, ap);
    va_end(ap);
    const char *text = message ? message : "";

    if (state == SETUP_DEFERRED) {
        size_t a = strlen(prefix), b = strlen(text);
        Deferred *d = static_cast<Deferred *>(malloc(sizeof(Deferred)));
        char *whole = static_cast<char *>(malloc(a + b + 2));
        if (d && whole) {
            memcpy(whole, prefix, a);
            memcpy(whole + a, text, b);
            whole[a + b] = '\n';
            whole[a + b + 1] = 0;
            d->line = whole;
            d->next = m_deferred;
            m_deferred = d;
        } else {
            free(d);
            free(whole);
        }
    } else {
        writeLine(prefix, text, lock);
    }
    free(message);
}

// ---------------------------------------------------------------- trace

void ulxTrace(const char *format, ...) {
    FILE *file = traceOpen();
    if (!file) return;
    tracePrefix(file);
    va_list ap;
    va_start(ap, format);
    traceMessage(file, format, ap);
    va_end(ap);
    fputc('\n', file);
    traceClose(file);
}

void ulxlog(int kind, const char *place, const char *, int, const char *format, ...) {
    FILE *file = traceOpen();
    if (!file) return;
    tracePrefix(file);
    // Kind 2 ("Debug") and unknown kinds carry no kind prefix.
    const char *kindName = kind == 0 ? "Trace" : kind == 1 ? "Error" : kind == 3 ? "Warn" : nullptr;
    if (kindName) fprintf(file, "%s: %s: ", kindName, place ? place : "");
    va_list ap;
    va_start(ap, format);
    traceMessage(file, format, ap);
    va_end(ap);
    fputs("\n\n", file);
    traceClose(file);
}

// For code set 1 the length counts 16-bit units; each is printed with its
// first byte as the high byte, whatever the machine's byte order.
void ulxTraceText(const char *format, void *text, long length, long codeSet, ...) {
    FILE *file = traceOpen();
    if (!file) return;
    va_list ap;
    va_start(ap, codeSet);
    traceMessage(file, format, ap);
    va_end(ap);
    const unsigned char *bytes = static_cast<const unsigned char *>(text);
    if (codeSet == 0) {
        if (bytes && length > 0) fwrite(bytes, 1, (size_t)length, file);
    } else if (codeSet == 1) {
        for (long i = 0; bytes && i < length; ++i)
            fprintf(file, " %x", (unsigned)(bytes[2 * i] << 8 | bytes[2 * i + 1]));
    } else {
        fprintf(file, "CODESET %ld NOT SUPPORTED", codeSet);
    }
    fputc('\n', file);
    traceClose(file);
}

int ulxTraceIsOn() {
    return s_trace.on.load() ? 1 : 0;
}

const char *ulxTraceFileName() {
    return s_trace.fileName ? s_trace.fileName : "";
}
