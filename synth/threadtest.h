// Helpers of the threaded tests: bounded waits for a condition, and the
// number of threads of the process.
#ifndef ULXSYNTH_THREADTEST_H
#define ULXSYNTH_THREADTEST_H

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace threadtest {

using namespace std::chrono_literals;

// How long a wait for what must happen lasts before the test calls it a
// hang: far past what a loaded machine delays anything.
constexpr std::chrono::milliseconds kHang = 30000ms;

// Polls every millisecond: true once the condition holds, false after limit.
template <typename F>
bool eventually(F condition, std::chrono::milliseconds limit = kHang) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Joins a thread that has set done by the limit; one that has not is
// detached, so that the test fails instead of hanging.
inline bool joinWithin(std::thread &t, std::atomic<bool> &done, std::chrono::milliseconds limit) {
    if (!eventually([&] { return done.load(); }, limit)) {
        t.detach();
        return false;
    }
    t.join();
    return true;
}

// Entries of /proc/self/task; -1 when it cannot be read.
inline int taskCount() {
    DIR *d = opendir("/proc/self/task");
    if (d == nullptr) return -1;
    int n = 0;
    while (struct dirent *e = readdir(d))
        if (e->d_name[0] != '.') n++;
    closedir(d);
    return n;
}

}  // namespace threadtest

#endif
