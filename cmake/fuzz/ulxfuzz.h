// Helpers shared by the fuzz targets: a scratch directory for inputs that
// must be files, whole-file reads and writes, and the failure report that
// makes a broken invariant a finding.
#ifndef ULX_FUZZ_H
#define ULX_FUZZ_H

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace ulxfuzz {

// A broken invariant: reported and turned into a crash, which libFuzzer
// (and the replay test) count as a finding.
[[noreturn]] inline void fail(const char *target, const char *what) {
    fprintf(stderr, "%s: %s\n", target, what);
    abort();
}

// The process's scratch directory, on tmpfs where there is one (the
// targets write a file per input); made on first use and removed with its
// files at exit.
inline const std::string &scratchDir() {
    // Kept on the heap: the removal at exit runs after static destructors.
    static const std::string *dir = [] {
        const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string tmpl = std::string(base) + "/ulxfuzzXXXXXX";
        std::vector<char> name(tmpl.begin(), tmpl.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) fail("ulxfuzz", "no scratch directory");
        atexit([] {
            const std::string &d = scratchDir();
            if (DIR *dp = opendir(d.c_str())) {
                while (struct dirent *e = readdir(dp))
                    if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
                        unlink((d + "/" + e->d_name).c_str());
                closedir(dp);
            }
            rmdir(d.c_str());
        });
        return new std::string(name.data());
    }();
    return *dir;
}

// libFuzzer flags a target asks for itself (from LLVMFuzzerInitialize),
// placed before the command line's, which thus still override them. The
// replay driver skips arguments that begin with '-', as libFuzzer does.
inline void defaultFlags(int *argc, char ***argv, std::initializer_list<const char *> flags) {
    static std::vector<char *> args;
    args.assign(*argv, *argv + 1);
    for (const char *f : flags) args.push_back(const_cast<char *>(f));
    args.insert(args.end(), *argv + 1, *argv + *argc);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
}

// The rule program's targets: every input runs the whole engine, whose
// coverage has some 200,000 features. The entropic schedule updates its
// per-feature frequencies at every input, which took nine tenths of the
// time there; the plain schedule is used instead.
#define ULXFUZZ_RULE_TARGET_FLAGS                                  \
    extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) { \
        ulxfuzz::defaultFlags(argc, argv, {"-entropic=0"});        \
        return 0;                                                  \
    }

inline std::string scratchFile(const char *name) {
    return scratchDir() + "/" + name;
}

inline bool writeFile(const std::string &path, const void *data, size_t size) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

inline bool writeFile(const std::string &path, const std::string &text) {
    return writeFile(path, text.data(), text.size());
}

inline std::string readFile(const std::string &path) {
    std::string out;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
    return out;
}

}  // namespace ulxfuzz

#endif
