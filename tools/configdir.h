// The directory whose ulx.ini a tool writes, from the path of the
// configuration file it found.
#ifndef TOOLS_CONFIGDIR_H
#define TOOLS_CONFIGDIR_H

#include <string.h>

#include <string>

namespace tools {

// Everything up to and including the path's last "/", whatever the file
// name after it; the current directory for a path without one.
inline std::string configDirectory(const char *path) {
    const char *slash = strrchr(path, '/');
    if (!slash) return ".";
    return std::string(path, static_cast<size_t>(slash - path) + 1);
}

}  // namespace tools

#endif
