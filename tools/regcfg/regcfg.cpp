// regcfg: registers a module in ulx.ini by calling the module's own
// registration entry UnixReg with the module's absolute path and the
// directory of the configuration file; the entry's result is the exit
// status.
#include <vukdev/vukstring.h>

#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "ulxmodule.h"

namespace {

void verifyPath() {
    printf("Error! please verify path, and filename...\n");
}

int InitInstance(const char *module, const char *directory) {
    // The file must exist before anything is loaded: a bare name would
    // otherwise be found in the loader's search path and its initialisers
    // run.
    struct stat st;
    if (stat(module, &st) != 0) {
        verifyPath();
        return -1;
    }
    // The library loaded is the one whose path UnixReg is given.
    char absolute[PATH_MAX];
    if (!rel2AbsPath(module, absolute)) {
        verifyPath();
        return -1;
    }
    void *library = dlopen(absolute, RTLD_NOW);
    if (!library) {
        const char *why = dlerror();
        printf("Language Library not opened: %s\n", why ? why : absolute);
        return -1;
    }
    // The module stays loaded until the program ends.
    ModuleRegisterFn reg = reinterpret_cast<ModuleRegisterFn>(dlsym(library, "UnixReg"));
    if (!reg) return -1;
    if (directory) return reg(absolute, directory);
    char *cwd = vukCurrentDir();
    if (!cwd) return -1;
    int result = reg(absolute, cwd);
    free(cwd);
    return result;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        printf("Usage: %s <absolute path of shared object> <path to ini>\n",
               argc > 0 ? argv[0] : "regcfg");
        return -1;
    }
    int result = InitInstance(argv[1], argc > 2 ? argv[2] : nullptr);
    fflush(stdout);
    return result;
}
