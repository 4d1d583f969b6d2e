// Golden command-line cases for the configuration tools: each case runs
// the tool in a child process inside a fresh scratch directory, with its
// own arguments and environment, and compares ulx.ini before and after,
// standard output and error and the exit status.
#ifndef TOOLS_TOOLTEST_H
#define TOOLS_TOOLTEST_H

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testdata/fd/fdspawn.h"

namespace tooltest {

// Markers for the state of $D/ulx.ini.
const char kNoFile[] = "<no file>";
const char kDirectory[] = "<directory>";  // ulx.ini is a directory: every write fails
const char kSame[] = "<same>";            // after: byte for byte as before

struct Case {
    const char *what;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;  // ULXINI is removed unless set here
    std::string before;                      // text of $D/ulx.ini, or a marker
    std::string after;                       // expected text, or a marker
    std::string out;
    std::string err;
    int status;            // as the parent sees it: -1 shows as 255
    std::string cwd = "";  // relative to $D; created when missing
};

// "$D" stands for the scratch directory in arguments, environment values
// and the expected texts.
inline std::string expand(const std::string &text, const std::string &dir) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "$D") == 0) {
            out += dir;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Shows line ends and control characters, for readable failures.
inline std::string visible(const std::string &s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '\n')
            out += "\\n\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 32 || c >= 127) {
            char b[8];
            snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

inline std::string iniState(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return kNoFile;
    if (S_ISDIR(st.st_mode)) return kDirectory;
    return fd::readFile(path);
}

inline void setState(const std::string &path, const std::string &state) {
    if (state == kNoFile) return;
    if (state == kDirectory) {
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        return;
    }
    fd::writeFile(path, state);
}

// Runs one case of program; `setup` prepares more of the scratch
// directory before the run.
inline void check(const std::string &program, const Case &c,
                  const std::function<void(const std::string &dir)> &setup = nullptr) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(program);
    fd::TempDir dir, outDir;
    ASSERT_FALSE(dir.path().empty());
    const std::string ini = dir / "ulx.ini";
    setState(ini, expand(c.before, dir.path()));
    if (setup) setup(dir.path());
    struct stat before {};
    const bool hadFile = stat(ini.c_str(), &before) == 0 && S_ISREG(before.st_mode);
    const bool hadBackup = fd::exists(ini + ".bak");

    fd::Spawn s;
    s.program = program;
    for (const std::string &a : c.args) s.args.push_back(expand(a, dir.path()));
    s.cwd = dir.path();
    if (!c.cwd.empty()) {
        s.cwd = dir / c.cwd;
        mkdir(s.cwd.c_str(), 0755);
    }
    s.unset.push_back("ULXINI");
    for (const auto &kv : c.env) s.set[kv.first] = expand(kv.second, dir.path());
    s.outDir = outDir.path();
    fd::Result r = fd::run(s);

    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(visible(r.out), visible(expand(c.out, dir.path())));
    EXPECT_EQ(visible(r.err), visible(expand(c.err, dir.path())));
    const std::string want = expand(c.after == kSame ? c.before : c.after, dir.path());
    EXPECT_EQ(visible(iniState(ini)), visible(want));
    // Changes are made in place: the file keeps its inode and mode.
    struct stat after {};
    if (hadFile && stat(ini.c_str(), &after) == 0) {
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_mode, after.st_mode);
        EXPECT_EQ(before.st_uid, after.st_uid);
        EXPECT_EQ(before.st_gid, after.st_gid);
    }
    if (!hadBackup) {
        EXPECT_FALSE(fd::exists(ini + ".bak"));
    }
}

}  // namespace tooltest

#endif
