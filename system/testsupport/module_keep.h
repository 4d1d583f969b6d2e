// Engine modules kept loaded for the rest of a test process. Each instance
// still opens and closes its module as a host does; once a test took its
// reference those are counts only. Under the sanitizers the engine module
// is over 100 MB with a million relocations, and loading it anew for each
// instance (and unloading it after) was most of the speech tests' time.
// The tests of loading and unloading themselves do not keep their modules.
#ifndef SYSTEM_MODULE_KEEP_H
#define SYSTEM_MODULE_KEEP_H

#include <dlfcn.h>
#include <link.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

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

// keep() for every module loaded now (the shared objects named *.so: the
// system's libraries carry a version after it).
inline void keepLoaded() {
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0)
                static_cast<std::vector<std::string> *>(data)->push_back(name);
            return 0;
        },
        &paths);
    for (const std::string &p : paths) keep(p);
}

}  // namespace module_keep

#endif
