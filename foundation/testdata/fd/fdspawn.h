// Test support: scratch directories and runs of a program (by default
// fdlogchild) in child processes with their own arguments, working
// directory and environment.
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
#include <functional>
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
    int status = -1;  // exit status (0..255), or -1 when the child did not exit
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

// One run of a program in a child process.
struct Spawn {
    std::string program;                     // path of the program to execute
    std::vector<std::string> args;           // the arguments after argv[0]
    std::string argv0;                       // empty: the program's path
    std::string cwd;                         // empty: the caller's working directory
    std::vector<std::string> unset;          // removed from the caller's environment
    std::map<std::string, std::string> set;  // then set (replacing)
    std::string outDir;             // standard output and error files; empty: cwd, else /tmp
    std::function<void()> inChild;  // run after fork, before exec
};

inline Child start(const Spawn &s) {
    static int serial = 0;
    Child c;
    std::string dir = !s.outDir.empty() ? s.outDir : !s.cwd.empty() ? s.cwd : "/tmp";
    ++serial;
    c.outPath = dir + "/child" + std::to_string(getpid()) + "_" + std::to_string(serial) + ".out";
    c.errPath = dir + "/child" + std::to_string(getpid()) + "_" + std::to_string(serial) + ".err";

    std::vector<std::string> envStrings;
    for (char **e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool drop = s.set.count(name) != 0;
        for (const std::string &u : s.unset) drop = drop || u == name;
        if (!drop) envStrings.push_back(entry);
    }
    for (const auto &kv : s.set) envStrings.push_back(kv.first + "=" + kv.second);
    std::vector<char *> envp;
    for (std::string &e : envStrings) envp.push_back(&e[0]);
    envp.push_back(nullptr);

    std::vector<std::string> argStrings;
    argStrings.push_back(s.argv0.empty() ? s.program : s.argv0);
    argStrings.insert(argStrings.end(), s.args.begin(), s.args.end());
    std::vector<char *> argv;
    for (std::string &a : argStrings) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    int outFd = open(c.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int errFd = open(c.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (!s.cwd.empty() && chdir(s.cwd.c_str()) != 0) _exit(126);
        dup2(outFd, 1);
        dup2(errFd, 2);
        umask(022);
        if (s.inChild) s.inChild();
        execve(s.program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(outFd);
    close(errFd);
    c.pid = pid;
    return c;
}

// Starts fdlogchild in cwd.  ulxini empty: ULXINI is removed from the
// environment; otherwise it is set to that path.  Output goes to files
// in outDir (default: cwd).
inline Child start(const std::string &cwd, const std::string &ulxini,
                   const std::vector<std::string> &args, const std::string &outDir = "") {
    Spawn s;
    s.program = childPath();
    s.args = args;
    s.cwd = cwd;
    s.outDir = outDir;
    s.unset.push_back("ULXINI");
    if (!ulxini.empty()) s.set["ULXINI"] = ulxini;
    return start(s);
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

inline Result run(const Spawn &s) {
    return finish(start(s));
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
