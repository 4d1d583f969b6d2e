// Runs log, trace and semaphore operations for the tests, in a process of
// its own (the log reads its settings once, when the library is loaded).
// The arguments are a sequence of commands, each with a fixed number of
// arguments; results are printed on standard output as name=value lines.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <vukdev/ulxlog.h>
#include <vukdev/ulxsem.h>

namespace {

void sleepMs(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

bool waitForFile(const char *path) {
    struct stat st;
    for (int i = 0; i < 30000; ++i) {
        if (stat(path, &st) == 0) return true;
        sleepMs(1);
    }
    return false;
}

void touch(const char *path) {
    int fd = open(path, O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) close(fd);
}

// One line: "<letter>#<n>:" + len letters + ":end", so that a reader can
// tell a whole line from pieces of two.
void flood(int count, int len, char letter) {
    std::string body(static_cast<size_t>(len), letter);
    for (int i = 0; i < count; ++i)
        ULX_LOG(UlxLog::LOG_ERROR, "fdt", "flood", 1, "%c#%d:%s:end", letter, i, body.c_str());
}

struct FloodArgs {
    int count;
    int len;
    char letter;
};

void *floodThread(void *p) {
    FloodArgs *a = static_cast<FloodArgs *>(p);
    flood(a->count, a->len, a->letter);
    return nullptr;
}

void printSem(const char *name, const UlxSemaphoreBase &s) {
    printf("%s.id=%d\n%s.created=%d\n", name, s.getId(), name, s.createdIt());
}

// The answers of objects without a semaphore and of bad arguments.
void semCheck() {
    UlxMutexSemaphore none(nullptr, "log");
    printSem("none", none);
    printf("none.wait0=%d\nnone.waitinf=%d\nnone.release=%d\n",
           none.wait(0),
           none.wait(-1),
           none.release());
    UlxMutexSemaphore missing("/nonexistent/fd/ulx.ini", "log");
    printSem("missing", missing);
    printf("missing.wait=%d\n", missing.wait(10));
    UlxEventSemaphore evnone(nullptr, "log");
    printf("evnone.post=%d\nevnone.reset=%d\nevnone.wait=%d\n",
           evnone.post(),
           evnone.reset(),
           evnone.wait(0));
    UlxMutexSemaphore priv;
    printSem("priv", priv);
    printf("priv.waitm2=%d\n", priv.wait(-2));
    UlxMutexSemaphore wrapped(-1, 0);
    printf("wrapped.wait=%d\n", wrapped.wait(0));
}

}  // namespace

int main(int argc, char **argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    int i = 1;
    auto need = [&](int n) {
        if (i + n > argc) {
            fprintf(stderr, "fdlogchild: %s needs %d arguments\n", argv[i - 1], n);
            exit(2);
        }
    };
    while (i < argc) {
        std::string cmd = argv[i++];
        if (cmd == "show") {
            printf("enabled=%d\nbase=%d\nfilter=%d\nfile=%s\nsemname=%s\ntrace=%d\ntracefile=%s\n",
                   ulxLog.enabledLevel(),
                   ulxLog.baseLevel(),
                   ulxLog.filter(),
                   ulxLog.fileName(),
                   UlxSemaphoreBase::getSharedResourceName(),
                   ulxTraceIsOn(),
                   ulxTraceFileName());
        } else if (cmd == "level") {
            need(1);
            printf("level.%s=%d\n", argv[i], ulxLog.componentLevel(argv[i]));
            i += 1;
        } else if (cmd == "log") {
            // level component function source line lock text
            need(7);
            int level = atoi(argv[i]);
            if (ulxLog.enabledLevel() >= level)
                ulxLog.log((UlxLog::LogLevel)level,
                           argv[i + 1],
                           argv[i + 2],
                           argv[i + 3],
                           atoi(argv[i + 4]),
                           atoi(argv[i + 5]),
                           "%s",
                           argv[i + 6]);
            i += 7;
        } else if (cmd == "chdir") {
            need(1);
            if (chdir(argv[i]) != 0) perror("chdir");
            i += 1;
        } else if (cmd == "flood") {
            need(3);
            flood(atoi(argv[i]), atoi(argv[i + 1]), argv[i + 2][0]);
            i += 3;
        } else if (cmd == "threads") {
            // thread count, lines per thread, line length
            need(3);
            int n = atoi(argv[i]);
            std::vector<pthread_t> threads(static_cast<size_t>(n));
            std::vector<FloodArgs> args(static_cast<size_t>(n));
            for (int t = 0; t < n; ++t) {
                args[t] = {atoi(argv[i + 1]), atoi(argv[i + 2]), static_cast<char>('a' + t)};
                pthread_create(&threads[t], nullptr, floodThread, &args[t]);
            }
            for (int t = 0; t < n; ++t) pthread_join(threads[t], nullptr);
            i += 3;
        } else if (cmd == "gate") {
            need(1);
            if (!waitForFile(argv[i])) return 3;
            i += 1;
        } else if (cmd == "touch") {
            need(1);
            touch(argv[i]);
            i += 1;
        } else if (cmd == "sleep") {
            need(1);
            sleepMs(atol(argv[i]));
            i += 1;
        } else if (cmd == "trace") {
            need(1);
            ulxTrace("%s", argv[i]);
            i += 1;
        } else if (cmd == "tracenull") {
            const char *volatile none = nullptr;
            ulxTrace(none);
        } else if (cmd == "ulxlog") {
            // kind place text
            need(3);
            ulxlog(atoi(argv[i]), argv[i + 1], nullptr, 0, "%s", argv[i + 2]);
            i += 3;
        } else if (cmd == "tracetext") {
            // code set, text (code set 1: the text's bytes as 16-bit units)
            need(2);
            long codeSet = atol(argv[i]);
            long len = (long)strlen(argv[i + 1]);
            if (codeSet == 1) len /= 2;
            ulxTraceText("<%s>", argv[i + 1], len, codeSet, "msg");
            i += 2;
        } else if (cmd == "semhold") {
            // base name, milliseconds, file: holds the log's lock of that
            // name, touching the file once it is held and the file's name
            // with ".released" just before it lets go (so that a waiter can
            // tell it was let in by the release, whatever the time taken)
            need(3);
            UlxMutexSemaphore lock(argv[i], "log");
            printf("hold.wait=%d\n", lock.wait(-1));
            touch(argv[i + 2]);
            sleepMs(atol(argv[i + 1]));
            touch((std::string(argv[i + 2]) + ".released").c_str());
            printf("hold.release=%d\n", lock.release());
            i += 3;
        } else if (cmd == "exists") {
            // file: whether it exists at this point of the sequence
            need(1);
            printf("exists=%d\n", access(argv[i], F_OK) == 0 ? 1 : 0);
            i += 1;
        } else if (cmd == "semcheck") {
            semCheck();
        } else {
            fprintf(stderr, "fdlogchild: unknown command %s\n", cmd.c_str());
            return 2;
        }
    }
    return 0;
}
