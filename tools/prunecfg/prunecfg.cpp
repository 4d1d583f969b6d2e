// prunecfg: removes a module's entries from the installed ulx.ini before
// the module is uninstalled. It edits the file as text and links no library
// of the system; the rewrite is the ini writer's own (same lock, backup and
// in-place rewrite, compiled in from the foundation's source), so any
// failure leaves the file as it was.
// For the fixed path only: nothing of the library is linked.
#include <vukdev/inifile.h>

#include <stdio.h>

#include <string>

#include "inirewrite.h"
#include "prune.h"

// The configuration file; test builds name another one.
#ifndef PRUNECFG_PATH
#define PRUNECFG_PATH ULX_CONFIG_DIR ULX_CONFIG_NAME
#endif

int main(int argc, char **argv) {
    if (argc < 2) {
        printf("ERROR: Missing first parameter\n");
        return 1;
    }
    const char *path = PRUNECFG_PATH;
    vukini::LockedFile file;
    if (!vukini::openLocked(path, vukini::kOpenExisting, &file)) {
        printf("Unable to open input file:\n%s", path);
        return 1;
    }
    const std::string text(file.text, static_cast<size_t>(file.length));
    const std::string pruned = prune::pruneText(text, argv[1]);
    if (pruned != text &&
        !vukini::commitLocked(&file, pruned.data(), static_cast<long>(pruned.size()))) {
        printf("Unable to open output file:\n%s", path);
        return 1;
    }
    return 0;
}
