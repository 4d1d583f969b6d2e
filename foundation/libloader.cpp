#include <vukdev/libloader.h>

#include <dlfcn.h>
#include <stdio.h>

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
}  // namespace

void LibraryLoader::setFreshLoadHook(void (*hook)()) {
    g_freshLoadHook.store(hook);
}

LibraryLoader::LibraryLoader(char const *path) : m_handle(nullptr) {
    // dlopen(NULL) would hand back the main program: a missing path is a
    // failed load like any other.
    if (!path) {
        printf("Language Library not opened: %s\n", "no module path given");
        fflush(stdout);
        return;
    }
    std::lock_guard<std::recursive_mutex> hold(loadLock());
    void *already = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (already) dlclose(already);
    m_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *why = dlerror();
        printf("Language Library not opened: %s\n", why ? why : path);
        fflush(stdout);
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
