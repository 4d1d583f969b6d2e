/*
 * Creates romanizer instances for the host, records the module's path in an ini file and runs the
 * debug trace. romUnixReg stores the path and calls regrom, which stores the directory and calls
 * regRomanizer to write the entry; the three share one registration record and its mutex. romTrace
 * writes nothing until romTraceStart has opened the trace file.
 */
#include "rommodule.h"

#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <new>
#include <string>

#include <vukdev/inifile.h>
#include <vukdev/vukstring.h>

#include "rominstance.h"
#include "romtrace.h"

namespace {

// Module-wide registration state: one copy per loaded module.
struct Registration {
    std::mutex lock;
    // Takes a path of at most 254 bytes plus its NUL, the limit romUnixReg checks.
    char modulePath[255] = {0};
    std::string directory;
    int com = 0;
    std::atomic<int> failed{0};  // set by a failed write, kept for the module's life
};

Registration &registration() {
    static Registration state;
    return state;
}

struct TraceControl {
    std::atomic<FILE *> file{nullptr};
    std::atomic<int> disabled{1};
};

TraceControl g_trace;

}  // namespace

void romTrace(const char *format, ...) {
    if (g_trace.disabled.load(std::memory_order_relaxed)) return;
    FILE *file = g_trace.file.load();
    if (!file) return;
    if (!format) {
        fputs("NULL FORMAT STRING", file);
    } else {
        va_list args;
        va_start(args, format);
        vfprintf(file, format, args);
        va_end(args);
    }
    fputc('\n', file);
    fflush(file);
}

void romTraceStart() {
    // Opened without following a symlink and without creating anything;
    // only a regular file is traced to (and emptied).
    int fd = open("rom.dbg", O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    FILE *file = nullptr;
    // O_NONBLOCK keeps the open from hanging on a pipe and is cleared here once the file proves
    // regular. ftruncate does the emptying because fdopen's "w" does not truncate.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ftruncate(fd, 0) == 0 &&
        fcntl(fd, F_SETFL, 0) == 0)
        file = fdopen(fd, "w");
    if (!file) {
        close(fd);
        return;
    }
    // The file is stored before the flag is lowered, so tracing is not switched on without a file.
    g_trace.file.store(file);
    g_trace.disabled.store(0);
    romTrace("---------------- START ------------------");
}

void romTraceEnd() {
    romTrace("----------------  END  ------------------");
    g_trace.disabled.store(1);
    // The exchange lets a second call find null and close nothing.
    FILE *file = g_trace.file.exchange(nullptr);
    if (file) fclose(file);
}

int romGetObject(unsigned long id, RomInstance **out, void *, const char *moduleDirectory) {
    if (!out) return 0;
    *out = nullptr;
    if (id != 1 && id != 2) return 0;
    RomInstanceImpl *instance = new (std::nothrow) RomInstanceImpl(moduleDirectory);
    if (!instance) return 0;
    void *granted = nullptr;
    // On success the count is 1 and the reference is the caller's; on failure it is still 0 and
    // destroy frees the object.
    if (!instance->queryInterface(id, &granted)) {
        instance->destroy();
        return 0;
    }
    *out = static_cast<RomInstance *>(granted);
    romTrace("getRomObject, id = %lu, instance = %p", id, granted);
    return 1;
}

int romUnixReg(const char *modulePath, const char *directory) {
    // The path must fit the 255-byte buffer with its NUL.
    if (!modulePath || strlen(modulePath) >= sizeof(registration().modulePath)) return -1;
    {
        // The block ends the lock before regrom takes it again; std::mutex is not recursive, so
        // holding it would deadlock.
        std::lock_guard<std::mutex> guard(registration().lock);
        strcpy(registration().modulePath, modulePath);
    }
    char *current = nullptr;
    if (!directory) {
        current = vukCurrentDir();
        if (!current) return -1;
        directory = current;
    }
    int ok = regrom(directory, 0);
    // regrom has copied the directory by now. When the caller gave one, current is null and free
    // does nothing.
    free(current);
    romTrace("UnixReg, result = %d", ok ? 0 : -1);
    return ok ? 0 : -1;
}

int regrom(const char *directory, int com) {
    {
        std::lock_guard<std::mutex> guard(registration().lock);
        try {
            registration().directory = directory ? directory : "";
        } catch (const std::bad_alloc &) {
            return 0;
        }
        registration().com = com;
    }
    return regRomanizer() == 0 ? 1 : 0;
}

int unregrom(const char *, int com) {
    std::lock_guard<std::mutex> guard(registration().lock);
    registration().com = com;
    return registration().failed.load() ? 0 : 1;
}

int regRomanizer() {
    Registration &r = registration();
    // Held through the write, so the directory and path cannot change halfway and registrations
    // run one after another.
    std::lock_guard<std::mutex> guard(r.lock);
    // A failure is remembered: later attempts fail without writing.
    if (r.failed.load()) return -1;
    IniFileWriter writer(r.directory.c_str());
    if (!writer.writeString("6.0", "Path_Rom", r.modulePath)) {
        r.failed.store(1);
        return -1;
    }
    return 0;
}

// Points at the shared buffer itself: empty until romUnixReg stores a path, and overwritten in
// place by a later one.
const char *getFullRomPathName() {
    return registration().modulePath;
}

void initDllLink() {}
