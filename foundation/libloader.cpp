#include <vukdev/libloader.h>

#include <dlfcn.h>
#include <stdio.h>

LibraryLoader::LibraryLoader(char const *path) : m_handle(nullptr) {
    // dlopen(NULL) would hand back the main program: a missing path is a
    // failed load like any other.
    if (!path) {
        printf("Language Library not opened: %s\n", "no module path given");
        fflush(stdout);
        return;
    }
    m_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *why = dlerror();
        printf("Language Library not opened: %s\n", why ? why : path);
        fflush(stdout);
    }
}

LibraryLoader::~LibraryLoader() {
    if (m_handle) dlclose(m_handle);
    m_handle = nullptr;
}

void *LibraryLoader::getProcAddress(const char *name) {
    if (!m_handle || !name) return nullptr;
    return dlsym(m_handle, name);
}
