// dbgcfg: switches the foundation library's debug trace on or off by
// writing TraceLevel and Path_Trace in the section LanguageIndependent of
// ulx.ini. Both keys are written in one rewrite of the file.
#include <vukdev/inifile.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "configdir.h"

namespace {

const char kSection[] = "LanguageIndependent";

void usage() {
    printf("Usage:\n\n");
    printf("dbgcfg level [file] [INI]\n");
    printf("\n");
    printf("\tlevel\tTracing level [0 = off, 1 = on]\n");
    printf("\tfile\tName of trace file\n");
    printf("\t\tDo not specify trace file if level is 0\n");
    printf("\tINI\tPath to ULXINI file (not used on Windows platforms)\n");
    printf("\t\tULXINI environment variable used on other platforms if ommitted\n");
    printf("\nNOTE: Paths that include spaces much be enclosed in double-quotes.\n");
    printf("\n");
}

// The level as a decimal integer with leading text allowed ("1abc" is 1):
// blanks, a sign, at least one digit. A number too long for an int is
// neither 0 nor 1, so it reads as -1 rather than wrapping around.
int readLevel(const char *s) {
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    if (*s < '0' || *s > '9') return -1;
    long long v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        v = v * 10 + (*s - '0');
        if (v > 1000) return -1;
    }
    return static_cast<int>(negative ? -v : v);
}

bool UpdateIniFile(int level, const char *traceFile, const char *configFile) {
    // The writer works on ulx.ini in the configuration file's directory.
    std::string directory = tools::configDirectory(configFile);
    IniFileBatch batch(directory.c_str());
    if (level == 1) {
        batch.writeString(kSection, "TraceLevel", "1");
        batch.writeString(kSection, "Path_Trace", traceFile);
    } else {
        batch.deleteKeyFromSection(kSection, "TraceLevel");
        batch.deleteKeyFromSection(kSection, "Path_Trace");
    }
    return batch.commit() != 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 1) {
        usage();
        return 0;
    }
    if (argc > 4) {
        usage();
        return -1;
    }
    int level = readLevel(argv[1]);
    if (level != 0 && level != 1) {
        usage();
        return -1;
    }
    const char *traceFile = nullptr;
    const char *configFile = nullptr;
    if (argc == 3) {
        if (level == 1)
            traceFile = argv[2];
        else
            configFile = argv[2];
    } else if (argc == 4) {
        traceFile = argv[2];
        configFile = argv[3];
    }
    if (level == 1 && !traceFile) {
        printf("Error: Tracing enabled but no trace file specified.\n");
        usage();
        return -1;
    }
    if (!configFile) {
        const char *env = getenv("ULXINI");
        configFile = env && env[0] ? env : ULX_CONFIG_DIR ULX_CONFIG_NAME;
    }
    if (!UpdateIniFile(level, traceFile, configFile)) {
        fflush(stdout);
        fprintf(stderr, "Error: unable to update TTS configuration file.\n");
        return -1;
    }
    return 0;
}
