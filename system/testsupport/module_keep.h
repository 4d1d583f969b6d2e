// Engine modules kept loaded for the rest of a test process. Each instance
// still opens and closes its module as a host does; once a test took its
// reference those are counts only. Under the sanitizers the engine module
// is over 100 MB with a million relocations, and loading it anew for each
// instance (and unloading it after) was most of the speech tests' time.
// The tests of loading and unloading themselves do not keep their modules.
#ifndef SYSTEM_MODULE_KEEP_H
#define SYSTEM_MODULE_KEEP_H

#include <dlfcn.h>

#include <mutex>
#include <set>
#include <string>

namespace module_keep {

// A reference to the module at path that is never given back: the module
// is loaded now when it is not. False when it cannot be loaded.
inline bool keep(const std::string &path) {
    static std::mutex lock;
    static std::set<std::string> kept;
    std::lock_guard<std::mutex> hold(lock);
    if (kept.count(path)) return true;
    if (!dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return false;
    kept.insert(path);
    return true;
}

// keep() for each module of the '|'-separated list that is loaded now
// (one the instance loaded fresh, as a host does); the others are left
// alone. By path, not by walking the loader's list: a load on another
// thread writes that list under a lock the race checker does not see.
inline void keepLoaded(const std::string &paths) {
    for (size_t at = 0; at <= paths.size();) {
        size_t end = paths.find('|', at);
        if (end == std::string::npos) end = paths.size();
        std::string path = paths.substr(at, end - at);
        if (!path.empty()) {
            if (void *loaded = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
                keep(path);
                dlclose(loaded);
            }
        }
        at = end + 1;
    }
}

}  // namespace module_keep

#endif
