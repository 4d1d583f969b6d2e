// sd_ulx: the speech server's output module on libulx.
//
//   sd_ulx [CONFIG]
//
// Speaks the output-module protocol on standard input and output; CONFIG is
// the module's configuration file (ulx.conf) that the server passes. One
// thread: it reads the server's commands and, while a message is spoken,
// polls the instance between reads (libulx hands out its audio only in that
// poll), so STOP is handled between two blocks of audio.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "module.h"

int main(int argc, char **argv) {
    // A server that goes away is seen as a failed write, not a signal.
    signal(SIGPIPE, SIG_IGN);
    sdulx::Config config;
    if (argc > 1) {
        std::string error;
        if (!config.read(argv[1], &error))
            fprintf(stderr, "sd_ulx: %s (defaults used)\n", error.c_str());
    }
    // libulx reads its standard voices from ULXINI as it loads, before
    // main: an ini named by the configuration needs a fresh start.
    if (!config.ulxIni.empty() && !getenv("ULXINI")) {
        setenv("ULXINI", config.ulxIni.c_str(), 1);
        // By its own name (the process keeps it, as the server sees it).
        char self[4096];
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) {
            self[n] = 0;
            execv(self, argv);
        }
        fprintf(stderr, "sd_ulx: cannot restart with ULXINI=%s\n", config.ulxIni.c_str());
    }
    sdulx::Module module(STDOUT_FILENO, config);
    char buffer[65536];
    for (;;) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        // While speaking: a short wait, then the next poll of the instance.
        int ready = poll(&in, 1, module.speaking() ? 1 : -1);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) {
            ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {
                module.inputClosed();
                break;
            }
            if (!module.input(buffer, static_cast<size_t>(n))) break;
        }
        module.pump();
        if (module.broken()) break;
    }
    return 0;
}
