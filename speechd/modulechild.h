// An output module run as a child process with pipes, as the server runs
// it: lines to its standard input, its replies and events read back with a
// bounded wait, 705 AUDIO events decoded. Shared by the protocol tests and
// the latency benchmark (which drives other modules through it too).
#ifndef SPEECHD_MODULECHILD_H
#define SPEECHD_MODULECHILD_H

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "protocol.h"

namespace sdulx {

inline double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// One reply or event: its lines (without LF) and, for 705, the samples.
struct Reply {
    std::vector<std::string> lines;
    std::vector<int16_t> samples;
    int rate = 0;
    bool timedOut = false;
    const std::string &last() const { return lines.back(); }
    // The code of the final line ("" when timed out).
    std::string code() const { return lines.empty() ? std::string() : lines.back().substr(0, 3); }
};

class ModuleChild {
public:
    // argv[0] is the program; env entries NAME=VALUE are added.
    ModuleChild(const std::vector<std::string> &argv, const std::vector<std::string> &env = {}) {
        int in[2], out[2];
        if (pipe(in) || pipe(out)) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
            for (const std::string &e : env) putenv(strdup(e.c_str()));
            std::vector<char *> args;
            for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
        signal(SIGPIPE, SIG_IGN);
    }
    ~ModuleChild() {
        closeInput();
        if (from_ >= 0) close(from_);
        if (pid_ > 0 && exitStatus(2000) == -2) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ModuleChild(const ModuleChild &) = delete;
    ModuleChild &operator=(const ModuleChild &) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    bool send(const std::string &bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(to_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    void closeInput() {
        if (to_ >= 0) close(to_);
        to_ = -1;
    }

    // One line without its LF; false when none came within ms or the
    // output ended.
    bool line(std::string *out, int ms = 10000) {
        const double deadline = nowMs() + ms;
        for (;;) {
            size_t lf = pending_.find('\n');
            if (lf != std::string::npos) {
                out->assign(pending_, 0, lf);
                pending_.erase(0, lf + 1);
                return true;
            }
            const int left = static_cast<int>(deadline - nowMs());
            if (left <= 0 || ended_) return false;
            pollfd p{from_, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) continue;
            char buffer[65536];
            ssize_t n = read(from_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ended_ = true;
                continue;
            }
            pending_.append(buffer, static_cast<size_t>(n));
        }
    }

    // A whole reply or event: lines up to one whose fourth byte is a
    // blank (the "NNN-" lines before it belong to it).
    Reply reply(int ms = 10000) {
        Reply r;
        std::string l;
        for (;;) {
            if (!line(&l, ms)) {
                r.timedOut = true;
                return r;
            }
            if (l.compare(0, 10, std::string("705-AUDIO\0", 10)) == 0) {
                std::string raw;
                unescapeAudio(l.substr(10), raw);
                for (size_t i = 0; i + 1 < raw.size(); i += 2)
                    r.samples.push_back(static_cast<int16_t>(
                        static_cast<uint8_t>(raw[i]) | static_cast<uint8_t>(raw[i + 1]) << 8));
                r.lines.push_back("705-AUDIO");
                continue;
            }
            if (l.compare(0, 16, "705-sample_rate=") == 0) r.rate = atoi(l.c_str() + 16);
            r.lines.push_back(l);
            if (l.size() < 4 || l[3] != '-') return r;
        }
    }

    // The child's exit status, waiting up to ms; -2 while it runs.
    int exitStatus(int ms) {
        if (reaped_) return status_;
        const double deadline = nowMs() + ms;
        for (;;) {
            int st = 0;
            pid_t w = waitpid(pid_, &st, WNOHANG);
            if (w == pid_) {
                reaped_ = true;
                status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                return status_;
            }
            if (nowMs() >= deadline) return -2;
            usleep(2000);
        }
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string pending_;
    bool ended_ = false, reaped_ = false;
    int status_ = -1;
};

}  // namespace sdulx

#endif
