// Test support: scratch directories and runs of fdlogchild in child
// processes with their own working directory and environment.
#ifndef FD_FDSPAWN_H
#define FD_FDSPAWN_H

#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace fd {

inline std::string childPath() {
    return std::string(TEST_BINARY_DIR) + "/fdlogchild";
}

inline int removeEntry(const char *path, const struct stat *, int, struct FTW *) {
    return ::remove(path);
}

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/fdlogXXXXXX";
        const char *d = mkdtemp(tmpl);
        m_path = d ? d : "";
    }
    ~TempDir() {
        if (!m_path.empty()) nftw(m_path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    const std::string &path() const { return m_path; }
    std::string operator/(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void writeFile(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

inline std::vector<std::string> splitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

// An ini file whose section LanguageIndependent holds the given lines.
inline std::string iniText(const std::vector<std::string> &entries) {
    std::string text = "[LanguageIndependent]\n";
    for (const std::string &e : entries) text += e + "\n";
    return text;
}

struct Child {
    pid_t pid = -1;
    std::string outPath;
    std::string errPath;
};

struct Result {
    int status = -1;  // exit status, or -1 when the child did not exit
    std::string out;
    std::string err;
    // name=value lines of the output
    std::map<std::string, std::string> values() const {
        std::map<std::string, std::string> v;
        for (const std::string &line : splitLines(out)) {
            size_t eq = line.find('=');
            if (eq != std::string::npos) v[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return v;
    }
};

// Starts fdlogchild in cwd.  ulxini empty: ULXINI is removed from the
// environment; otherwise it is set to that path.  Output goes to files
// in outDir (default: cwd).
inline Child start(const std::string &cwd, const std::string &ulxini,
                   const std::vector<std::string> &args, const std::string &outDir = "") {
    static int serial = 0;
    Child c;
    std::string dir = outDir.empty() ? cwd : outDir;
    ++serial;
    c.outPath = dir + "/child" + std::to_string(getpid()) + "_" + std::to_string(serial) + ".out";
    c.errPath = dir + "/child" + std::to_string(getpid()) + "_" + std::to_string(serial) + ".err";

    std::vector<std::string> envStrings;
    for (char **e = environ; *e; ++e)
        if (strncmp(*e, "ULXINI=", 7) != 0) envStrings.push_back(*e);
    if (!ulxini.empty()) envStrings.push_back("ULXINI=" + ulxini);
    std::vector<char *> envp;
    for (std::string &s : envStrings) envp.push_back(&s[0]);
    envp.push_back(nullptr);

    std::string prog = childPath();
    std::vector<std::string> argStrings;
    argStrings.push_back(prog);
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &s : argStrings) argv.push_back(&s[0]);
    argv.push_back(nullptr);

    int outFd = open(c.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int errFd = open(c.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(126);
        dup2(outFd, 1);
        dup2(errFd, 2);
        umask(022);
        execve(prog.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(outFd);
    close(errFd);
    c.pid = pid;
    return c;
}

inline Result finish(const Child &c) {
    Result r;
    int status = 0;
    if (c.pid > 0 && waitpid(c.pid, &status, 0) == c.pid && WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    r.out = readFile(c.outPath);
    r.err = readFile(c.errPath);
    ::remove(c.outPath.c_str());
    ::remove(c.errPath.c_str());
    return r;
}

inline Result run(const std::string &cwd, const std::string &ulxini,
                  const std::vector<std::string> &args, const std::string &outDir = "") {
    return finish(start(cwd, ulxini, args, outDir));
}

// Whole-line match of a simple pattern: "%d" one or more digits, "%2"
// (any digit 1..9) exactly that many digits, "%s" one or more blanks,
// "%%" a percent sign; everything else stands for itself.
inline bool matches(const std::string &text, const std::string &pattern) {
    size_t t = 0, p = 0;
    while (p < pattern.size()) {
        if (pattern[p] == '%' && p + 1 < pattern.size()) {
            char k = pattern[p + 1];
            p += 2;
            if (k == 'd' || k == 's') {
                auto ok = [k](char c) { return k == 'd' ? (c >= '0' && c <= '9') : c == ' '; };
                size_t start = t;
                while (t < text.size() && ok(text[t])) ++t;
                if (t == start) return false;
            } else if (k >= '1' && k <= '9') {
                for (int n = k - '0'; n > 0; --n, ++t)
                    if (t >= text.size() || text[t] < '0' || text[t] > '9') return false;
            } else {
                if (t >= text.size() || text[t] != k) return false;
                ++t;
            }
        } else {
            if (t >= text.size() || text[t] != pattern[p]) return false;
            ++t;
            ++p;
        }
    }
    return t == text.size();
}

// Whether `ipcs -s` lists a semaphore set under key.
inline bool ipcsListsKey(key_t key) {
    char want[32];
    snprintf(want, sizeof want, "0x%08x ", (unsigned)key);
    FILE *p = popen("ipcs -s 2>/dev/null", "r");
    if (!p) return false;
    char line[512];
    bool found = false;
    while (fgets(line, sizeof line, p))
        if (strncmp(line, want, strlen(want)) == 0) found = true;
    pclose(p);
    return found;
}

}  // namespace fd

#endif
