#include <vukdev/libloader.h>
#include <vukdev/ulxlog.h>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace {
// Loads and unloads go one at a time in the process. The loader's own lock
// orders a module's static constructors and destructors against the
// threads that share the module, but race checkers cannot see it; this
// lock they can. Recursive: a module's constructor may load another.
// Never destroyed, so a module unloaded during exit still finds it.
std::recursive_mutex &loadLock() {
    static std::recursive_mutex *lock = new std::recursive_mutex;
    return *lock;
}
}  // namespace

namespace {
std::atomic<void (*)()> g_freshLoadHook{nullptr};

bool readAt(int fd, void *buffer, size_t size, off_t offset) {
    return pread(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

// Whether the module file at path is cut short: the loader maps its
// segments as the headers give them, and touching a page beyond the end of
// the file kills the process with SIGBUS.  What is no 64-bit ELF file, or
// cannot be read, is left to the loader's own error.
bool cutShort(const char *path, char *why, size_t size) {
    // Not blocking: a path that became a FIFO since it was looked at.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    Elf64_Ehdr header;
    bool cut = false;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readAt(fd, &header, sizeof header, 0) &&
        memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64) {
        const unsigned long long fileSize = static_cast<unsigned long long>(st.st_size);
        unsigned long long need =
            header.e_phoff + static_cast<unsigned long long>(header.e_phnum) * sizeof(Elf64_Phdr);
        if (header.e_phentsize != sizeof(Elf64_Phdr) || need > fileSize) {
            cut = need > fileSize;
        } else {
            for (unsigned i = 0; i < header.e_phnum; ++i) {
                Elf64_Phdr segment;
                if (!readAt(fd, &segment, sizeof segment, header.e_phoff + i * sizeof segment))
                    break;
                if (segment.p_type != PT_LOAD) continue;
                unsigned long long end = segment.p_offset + segment.p_filesz;
                if (end < segment.p_offset) end = ~0ull;  // wrapped: beyond any file
                if (end > need) need = end;
            }
            cut = need > fileSize;
        }
        if (cut)
            snprintf(why,
                     size,
                     "%s: the file is cut short (%llu bytes, its headers need %llu)",
                     path,
                     fileSize,
                     need);
    }
    close(fd);
    return cut;
}

// On standard error and in the log: standard output is the application's
// (the phonetic text of a program that prints it, a pipe's data).
void notOpened(const char *why) {
    fprintf(stderr, "Language Library not opened: %s\n", why);
    ULX_LOG_ERROR("LibraryLoader", "Language Library not opened: %s", why);
}

// A path that is no regular file (a FIFO, a device, a folder): opening it
// may wait for a writer for ever, and no module is one.
bool notRegular(const char *path, char *why, size_t size) {
    struct stat st;
    if (stat(path, &st) != 0 || S_ISREG(st.st_mode)) return false;
    snprintf(why, size, "%s: not a regular file", path);
    return true;
}
}  // namespace

void LibraryLoader::setFreshLoadHook(void (*hook)()) {
    g_freshLoadHook.store(hook);
}

LibraryLoader::LibraryLoader(char const *path) : m_handle(nullptr) {
    // dlopen(NULL) would hand back the main program: a missing path is a
    // failed load like any other.
    if (!path) {
        notOpened("no module path given");
        return;
    }
    char why[PATH_MAX + 96];
    if (notRegular(path, why, sizeof why) || cutShort(path, why, sizeof why)) {
        notOpened(why);
        return;
    }
    std::lock_guard<std::recursive_mutex> hold(loadLock());
    void *already = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (already) dlclose(already);
    m_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *error = dlerror();
        notOpened(error ? error : path);
    } else if (!already) {
        void (*hook)() = g_freshLoadHook.load();
        if (hook) hook();
    }
}

LibraryLoader::~LibraryLoader() {
    if (m_handle) {
        std::lock_guard<std::recursive_mutex> hold(loadLock());
        dlclose(m_handle);
    }
    m_handle = nullptr;
}

void *LibraryLoader::getProcAddress(const char *name) {
    if (!m_handle || !name) return nullptr;
    return dlsym(m_handle, name);
}
