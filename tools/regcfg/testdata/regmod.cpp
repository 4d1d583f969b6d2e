// A module for regcfg's tests: UnixReg writes what it was given into the
// directory's ulx.ini and returns the value of REGMOD_RESULT; loading it
// leaves a mark in the file named by REGMOD_MARK.
#include <vukdev/inifile.h>

#include <stdio.h>
#include <stdlib.h>

__attribute__((constructor)) static void markLoaded() {
    const char *mark = getenv("REGMOD_MARK");
    if (!mark) return;
    FILE *f = fopen(mark, "w");
    if (f) fclose(f);
}

extern "C" __attribute__((visibility("default"))) int UnixReg(const char *modulePath,
                                                              const char *directory) {
    IniFileBatch batch(directory);
    batch.writeString("Test", "Path", modulePath);
    batch.writeString("Test", "Directory", directory);
    if (!batch.commit()) return -1;
    const char *result = getenv("REGMOD_RESULT");
    return result ? atoi(result) : 0;
}
