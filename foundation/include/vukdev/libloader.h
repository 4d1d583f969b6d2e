// Owner of one dynamically loaded module (engine, romanizer, filter, ...).
#ifndef VUKDEV_LIBLOADER_H
#define VUKDEV_LIBLOADER_H

#include <vukdev/vukexport.h>

class VUK_EXPORT LibraryLoader {
public:
    // Loads the module with every symbol bound at once, not made global.
    // On failure the loader holds no module and says so on standard output.
    explicit LibraryLoader(char const *path);
    // Unloads the module.  Objects the module created must be gone by then.
    ~LibraryLoader();

    // The named symbol, or null (no module, no such symbol, null name).
    void *getProcAddress(const char *name);

    // Called (on the loading thread) after each load that brought a module
    // into the process afresh, when its static data has just been set up;
    // null: none.  libulx stops its instances at exit from a handler it
    // registers here, so that they stop before that data goes.
    static void setFreshLoadHook(void (*hook)());

private:
    LibraryLoader(const LibraryLoader &) = delete;
    LibraryLoader &operator=(const LibraryLoader &) = delete;

    void *m_handle;
};

#endif
