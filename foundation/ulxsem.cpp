// Cross-process locks and events on System V semaphores.
//
// Every step is logged with component "sem" and lock flag 0: these
// messages cannot wait for the lock they are about.
#include <vukdev/ulxsem.h>

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <vukdev/inifile.h>
#include <vukdev/ulxlog.h>
#include <vukdev/vukthread.h>

// Builds locks and events that processes share out of one-element System V semaphore sets, where 1
// means free or signalled and 0 means taken or reset. A constructor finds or creates a set by an
// ftok() key, makes a private one, or wraps an id it is given. Lock and event waits both run
// through take(); release, post and reset run through setValue(). When a keyed set vanishes under
// a waiter, take() creates or attaches to a new one under recreateLock() and goes on with its id.
// The creating object removes its set on destruction, but a copy in a forked child does not.
#define SEM_LOG(level, fn, ...)                                                     \
    do {                                                                            \
        if (ulxLog.enabledLevel() >= (level))                                       \
            ulxLog.log((level), "sem", (fn), "ulxsemux", __LINE__, 0, __VA_ARGS__); \
    } while (0)
#define SEM_ERROR(fn, ...) SEM_LOG(UlxLog::LOG_ERROR, fn, __VA_ARGS__)
#define SEM_DEBUG(fn, ...) SEM_LOG(UlxLog::LOG_DEBUG, fn, __VA_ARGS__)

namespace {

// Without a bound a set that keeps vanishing (ipcrm in a loop) would make
// create-or-attach and the waits spin for ever.
const int kMaxRecreate = 100;

// How long the creator waits for a holder to finish before removing the
// set.  Removing it under a holder only costs that holder a re-creation;
// waiting without limit would hang a process that is destroyed while it
// (or a wedged peer) holds the lock.
const long kRemoveWaitMs = 2000;

union SemArg {
    int val;
    struct semid_ds *buf;
    unsigned short *array;
};

int semMode() {
    return getuid() == 0 ? 0666 : 0660;
}

// A waiter asleep when the set is removed gets EIDRM; a later call with the old id can get EINVAL.
// Either way the id is dead and only a new semget() helps.
bool isGone(int err) {
    return err == EIDRM || err == EINVAL;
}

char g_sharedName[PATH_MAX];

const char *computeSharedName() {
    struct stat st;
    const char *env = getenv("ULXINI");
    if (env && *env && strlen(env) < sizeof g_sharedName && stat(env, &st) == 0) {
        strcpy(g_sharedName, env);
        return g_sharedName;
    }
    const char *fallback = ULX_CONFIG_DIR ULX_CONFIG_NAME;
    if (stat(fallback, &st) == 0) {
        strcpy(g_sharedName, fallback);
        return g_sharedName;
    }
    // Not checked for existence: if there is no such file, ftok() fails on it and makeKey()
    // returns -1.
    strcpy(g_sharedName, ULX_CONFIG_NAME);
    return g_sharedName;
}

// Serialises re-creation among the threads of this process that share one
// object (the log's lock is shared by every thread).
Mutex &recreateLock() {
    // Built on first use, so a semaphore constructed during static initialization of another
    // source file finds it ready.
    static Mutex lock(0);
    return lock;
}

// Zero or negative once the deadline has passed. The nanosecond part may be negative: from 9.9 s
// to a deadline of 10.2 s gives 1 * 1000 - 700 = 300.
long remainingMs(const struct timespec &deadline) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long seconds = deadline.tv_sec - now.tv_sec;
    // A deadline near the end of time (wait(LONG_MAX)) saturates.
    if (seconds >= LONG_MAX / 1000 - 1) return LONG_MAX;
    return seconds * 1000L + (deadline.tv_nsec - now.tv_nsec) / 1000000L;
}

}  // namespace

// The name is fixed when the library is loaded: a later change of ULXINI
// or of the working directory does not move the lock.
static const char *const s_sharedNameAtLoad = UlxSemaphoreBase::getSharedResourceName();

const char *UlxSemaphoreBase::getSharedResourceName() {
    static const char *name = computeSharedName();
    return name;
}

// The id is the sum of the extension's bytes: "log" gives 108 + 111 + 103 = 322. ftok() uses only
// its low 8 bits (here 66), so extensions whose sums agree in those bits share a key on the same
// file. The file must exist, and replacing it can change the key.
key_t UlxSemaphoreBase::makeKey(const char *baseName, const char *extension) {
    if (!baseName) return (key_t)-1;
    int id = 0;
    for (const char *p = extension ? extension : ""; *p; ++p) id += (unsigned char)*p;
    key_t key = ftok(baseName, id);
    if (key == (key_t)-1)
        SEM_ERROR("UlxSemaphoreBase::makeKey(const char *, const char *)",
                  "ftok failed.  name = \"%s\".  id = %d.  errno = %d",
                  baseName,
                  id,
                  errno);
    return key;
}

UlxSemaphoreBase::UlxSemaphoreBase()
    : d_sema4Id(-1), d_delete(0), d_key((key_t)-1), d_hasKey(0), d_creatorPid(0) {}

void UlxSemaphoreBase::initNamed(const char *fn, const char *baseName, const char *extension,
                                 UlxSemaphoreState state) {
    SEM_DEBUG(fn, "entering");
    if (!baseName) {
        SEM_DEBUG(fn, "no base name: no semaphore");
        return;
    }
    key_t key = makeKey(baseName, extension);
    if (key == (key_t)-1) return;
    // Set before createOrAttach(), which reads d_key; d_hasKey is what later lets take() re-create
    // the set.
    d_key = key;
    d_hasKey = 1;
    Mutex::Lock guard(recreateLock());
    createOrAttach(fn, state);
    SEM_DEBUG(fn, "leaving, semid = %d", d_sema4Id);
}

void UlxSemaphoreBase::initPrivate(const char *fn, int initialValue) {
    int id = semget(IPC_PRIVATE, 1, IPC_CREAT | semMode());
    if (id < 0) {
        SEM_ERROR(fn, "createSemaphore failed.  rc = %d", errno);
        return;
    }
    SemArg arg;
    arg.val = initialValue;
    if (semctl(id, 0, SETVAL, arg) != 0) {
        SEM_ERROR(fn, "createSemaphore failed.  rc = %d", errno);
        // System V sets outlive the process, so one that could not be initialised has to be
        // removed here or it would leak.
        semctl(id, 0, IPC_RMID);
        return;
    }
    d_sema4Id = id;
    d_delete = 1;
    d_creatorPid = getpid();
    d_key = IPC_PRIVATE;
}

// A wrapper has neither ownership nor a key, so it does not remove the set and cannot re-create it
// once it is gone.
void UlxSemaphoreBase::initWrapped(UlxSemaphoreId id) {
    d_sema4Id = id < 0 ? -1 : id;
    d_delete = 0;
}

// Called with recreateLock() held.
int UlxSemaphoreBase::createOrAttach(const char *fn, UlxSemaphoreState state) {
    const int mode = semMode();
    // Each round tries to create, then to attach. The set may be removed between the two or during
    // the wait below, which starts another round.
    for (int attempt = 0; attempt < kMaxRecreate; ++attempt) {
        // IPC_EXCL lets just one process be the creator. Without it an attacher could also run
        // SETVAL and free a lock that somebody holds.
        int id = semget(d_key, 1, IPC_CREAT | IPC_EXCL | mode);
        if (id >= 0) {
            SEM_DEBUG(fn, "semaphore created");
            SemArg arg;
            // A set created as taken gets its 0 by SETVAL, not by semop(), so there is no SEM_UNDO
            // record: the kernel does not give it back if the creator dies.
            arg.val = state == ULX_SEM_RELEASED ? 1 : 0;
            if (semctl(id, 0, SETVAL, arg) != 0) {
                SEM_DEBUG(fn, "setting the new semaphore failed.  errno = %d", errno);
                continue;
            }
            // Pairs with the acquire loads in take() and setValue(), which read the id without
            // holding recreateLock().
            __atomic_store_n(&d_sema4Id, id, __ATOMIC_RELEASE);
            d_delete = 1;
            d_creatorPid = getpid();
            return 0;
        }
        int err = errno;
        if (err != EEXIST) {
            SEM_ERROR(fn, "semget failed.  rc = %d", err);
            return -1;
        }
        SEM_DEBUG(fn, "The semaphore exists.  Try to access it.");
        id = semget(d_key, 1, 0);
        if (id < 0) {
            err = errno;
            if (err == ENOENT) {
                SEM_DEBUG(fn, "The semaphore is gone, try to recreate it.");
                continue;
            }
            SEM_ERROR(fn, "unexpected semaphore error: rc = %d", err);
            return -1;
        }
        SEM_DEBUG(fn, "Got access to the semaphore.");
        __atomic_store_n(&d_sema4Id, id, __ATOMIC_RELEASE);
        d_delete = 0;
        // An attacher leaves the value alone, so asking for a released lock does not free one that
        // is held.
        if (state == ULX_SEM_RELEASED) return 0;
        SEM_DEBUG(fn, "Now wait on it.");
        struct sembuf op = {0, -1, SEM_UNDO};
        int rc;
        do {
            rc = semop(id, &op, 1);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0) return 0;
        err = errno;
        if (isGone(err)) {
            SEM_DEBUG(fn, "Semaphore deleted.  Recreate it.");
            continue;
        }
        SEM_ERROR(fn, "semop failed.  errno = %d", err);
        logOwner(fn);
        return -1;
    }
    SEM_ERROR(fn, "unexpected semaphore error: rc = %d", -1);
    return -1;
}

void UlxSemaphoreBase::logOwner(const char *fn) {
    if (ulxLog.enabledLevel() < UlxLog::LOG_ERROR) return;
    struct semid_ds ds;
    SemArg arg;
    arg.buf = &ds;
    int id = __atomic_load_n(&d_sema4Id, __ATOMIC_ACQUIRE);
    if (id >= 0 && semctl(id, 0, IPC_STAT, arg) == 0)
        SEM_ERROR(
            fn,
            "semaphore: owner ID = %d, owner group = %d, permission bits = %o, creator's ID = %d",
            (int)ds.sem_perm.uid,
            (int)ds.sem_perm.gid,
            (unsigned)ds.sem_perm.mode & 0777u,
            (int)ds.sem_perm.cuid);
    SEM_ERROR(
        fn, "processs: real user ID = %d, effective user ID = %d", (int)getuid(), (int)geteuid());
}

// Returns 0 when taken, 1 when not obtained in time and -1 on error. An ms of -1 waits without
// limit, 0 tries once, and a positive value is a time-out in milliseconds. SEM_UNDO makes the
// kernel give the unit back if the process ends while holding it.
int UlxSemaphoreBase::take(const char *fn, long ms) {
    SEM_DEBUG(fn, "entering");
    if (ms < -1) {
        SEM_ERROR(fn, "waitForSemaphore failed.  rc = %d", -1);
        return -1;
    }
    int id = __atomic_load_n(&d_sema4Id, __ATOMIC_ACQUIRE);
    if (id < 0) {
        SEM_ERROR(fn, "waitForSemaphore failed.  rc = %d", -1);
        return -1;
    }
    int recreations = 0;
    // Re-creates the set after it vanished; false when that is impossible.
    auto recreate = [&](int failedId) -> bool {
        // Refuses private and wrapped sets, and also a lock being destroyed, because
        // removeSetOfCreator() clears d_hasKey. The count covers both loops of one take() call.
        if (!d_hasKey || ++recreations > kMaxRecreate) return false;
        Mutex::Lock guard(recreateLock());
        int current = __atomic_load_n(&d_sema4Id, __ATOMIC_ACQUIRE);
        // Another thread may have replaced the set while this one waited for the guard; then its
        // id is simply adopted. Calling createOrAttach() again would attach to that new set and
        // clear d_delete, and the object would no longer remove it.
        if (current == failedId && createOrAttach(fn, ULX_SEM_RELEASED) != 0) return false;
        id = __atomic_load_n(&d_sema4Id, __ATOMIC_ACQUIRE);
        return true;
    };

    for (;;) {
        SEM_DEBUG(fn, "calling semop to lock sema4 without blocking");
        struct sembuf op = {0, -1, IPC_NOWAIT | SEM_UNDO};
        if (semop(id, &op, 1) == 0) {
            SEM_DEBUG(fn, "got the semaphore");
            return 0;
        }
        int err = errno;
        if (err == EINTR) continue;
        if (isGone(err)) {
            SEM_DEBUG(fn, "semaphore deleted.  Recreate it.");
            if (!recreate(id)) {
                SEM_ERROR(fn, "waitForSemaphore failed.  rc = %d", err);
                return -1;
            }
            continue;
        }
        if (err != EAGAIN) {
            SEM_ERROR(fn, "unexpected semaphore error.  errno = %d", err);
            logOwner(fn);
            return -1;
        }
        break;
    }
    SEM_DEBUG(fn, "didn't get it.  Must try again with timeout.");
    if (ms == 0) return 1;

    struct timespec deadline;
    // An absolute deadline keeps interrupted waits and re-creations from restarting the time-out.
    // With ms = 2500 and tv_nsec = 700000000 the sum is 1200000000, so one second is carried and
    // 200000000 stays. The deadline is left unset, and is not read, when ms is -1.
    if (ms > 0) {
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += ms / 1000;
        deadline.tv_nsec += (ms % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
    }
    for (;;) {
        struct sembuf op = {0, -1, SEM_UNDO};
        int rc;
        if (ms > 0) {
            long left = remainingMs(deadline);
            if (left <= 0) {
                SEM_DEBUG(fn, "timeout occurred");
                return 1;
            }
            // semtimedop() takes a relative time, so the rest is worked out anew each round; 1500
            // ms becomes 1 s and 500000000 ns.
            struct timespec span = {left / 1000, (left % 1000) * 1000000L};
            rc = semtimedop(id, &op, 1, &span);
        } else {
            if (ulxLog.enabledLevel() >= UlxLog::LOG_DEBUG)
                SEM_DEBUG(fn, "calling semop and blocking...  semval = %d", semctl(id, 0, GETVAL));
            rc = semop(id, &op, 1);
        }
        if (rc == 0) {
            SEM_DEBUG(fn, "got the semaphore");
            return 0;
        }
        int err = errno;
        if (err == EAGAIN && ms > 0) {
            SEM_DEBUG(fn, "timeout occurred");
            return 1;
        }
        if (err == EINTR) {
            SEM_DEBUG(fn, "semop failed, semid = %d  errno = %d (EINTR)", id, err);
            continue;
        }
        if (isGone(err)) {
            SEM_DEBUG(fn, "semop failed, semid = %d  errno = %d (EIDRM)", id, err);
            if (!recreate(id)) {
                SEM_ERROR(fn, "waitForSemaphore failed.  rc = %d", err);
                return -1;
            }
            continue;
        }
        SEM_ERROR(fn, "semop failed, semid = %d  errno = %d", id, err);
        logOwner(fn);
        return -1;
    }
}

// SETVAL stores an absolute value, wakes waiters that can now proceed, and clears the SEM_UNDO
// records for the semaphore. The last point matters: otherwise the kernel would add the unit a
// second time when the process that took it exits. A vanished set is not re-created here; the call
// returns -1. failText must hold exactly one %d.
int UlxSemaphoreBase::setValue(const char *fn, int value, const char *failText) {
    int id = __atomic_load_n(&d_sema4Id, __ATOMIC_ACQUIRE);
    SemArg arg;
    arg.val = value;
    if (id < 0 || semctl(id, 0, SETVAL, arg) != 0) {
        SEM_ERROR(fn, failText, id < 0 ? -1 : errno);
        return -1;
    }
    return 0;
}

// Removal wakes sleeping waiters with EIDRM. On failure the id is kept; on success it becomes -1,
// so a second call does nothing and returns 0.
int UlxSemaphoreBase::removeSet(const char *fn) {
    int id = __atomic_load_n(&d_sema4Id, __ATOMIC_ACQUIRE);
    if (id < 0) return 0;
    if (semctl(id, 0, IPC_RMID) != 0) {
        int err = errno;
        SEM_ERROR(fn, "semctl failed, errno = %d, sema4Id = %d", err, id);
        logOwner(fn);
        return -1;
    }
    __atomic_store_n(&d_sema4Id, -1, __ATOMIC_RELEASE);
    d_delete = 0;
    return 0;
}

// --- UlxMutexSemaphore ---------------------------------------------------

UlxMutexSemaphore::UlxMutexSemaphore(const char *baseName, const char *extension,
                                     UlxSemaphoreState state) {
    initNamed("UlxMutexSemaphore::UlxMutexSemaphore(char *, char *, UlxSemaphoreState)",
              baseName,
              extension,
              state);
}

UlxMutexSemaphore::UlxMutexSemaphore(const char *baseName, const char *extension) {
    initNamed("UlxMutexSemaphore::UlxMutexSemaphore(char *, char *)",
              baseName,
              extension,
              ULX_SEM_RELEASED);
}

// The unnamed int only selects this overload; its value is ignored.
UlxMutexSemaphore::UlxMutexSemaphore(UlxSemaphoreId id, int) {
    initWrapped(id);
}

UlxMutexSemaphore::UlxMutexSemaphore() {
    initPrivate("UlxMutexSemaphore::UlxMutexSemaphore()", 1);
}

UlxMutexSemaphore::~UlxMutexSemaphore() {
    removeSetOfCreator();
}

void UlxMutexSemaphore::removeSetOfCreator() {
    // After fork() the child has a copy of the object with d_delete still set; the pid test keeps
    // it from removing the parent's set.
    if (!d_delete || d_sema4Id < 0 || d_creatorPid != getpid()) return;
    static const char fn[] = "UlxMutexSemaphore::~UlxMutexSemaphore()";
    d_delete = 0;
    // Let a holder finish its line first (bounded, see kRemoveWaitMs).
    d_hasKey = 0;
    // The result is ignored, since the set is removed whether the lock was obtained, timed out or
    // failed. With d_hasKey cleared, a set that is already gone is not created again just to be
    // removed. If this process itself holds the lock, the full 2000 ms pass.
    take(fn, kRemoveWaitMs);
    removeSet(fn);
}

int UlxMutexSemaphore::wait(long ms) {
    return take("UlxMutexSemaphore::wait(int)", ms);
}

// Stores 1 instead of adding 1, so a repeated release leaves one unit. Ownership is not checked:
// another object or process may release the lock.
int UlxMutexSemaphore::release() {
    return setValue("UlxMutexSemaphore::release()", 1, "setSemaphore failed.  rc = %d");
}

// --- UlxEventSemaphore ---------------------------------------------------

UlxEventSemaphore::UlxEventSemaphore(const char *baseName, const char *extension,
                                     UlxSemaphoreState state) {
    initNamed("UlxEventSemaphore::UlxEventSemaphore(char *, char *, UlxSemaphoreState)",
              baseName,
              extension,
              state);
}

UlxEventSemaphore::UlxEventSemaphore(const char *baseName, const char *extension) {
    initNamed("UlxEventSemaphore::UlxEventSemaphore(char *, char *)",
              baseName,
              extension,
              ULX_SEM_RELEASED);
}

UlxEventSemaphore::UlxEventSemaphore(UlxSemaphoreId id, int) {
    initWrapped(id);
}

UlxEventSemaphore::UlxEventSemaphore() {
    initPrivate("UlxEventSemaphore::UlxEventSemaphore()", 1);
}

UlxEventSemaphore::~UlxEventSemaphore() {
    // No take() first, unlike the lock: on an event that is reset it would only wait for a post
    // that may not come.
    if (d_delete && d_sema4Id >= 0 && d_creatorPid == getpid())
        removeSet("UlxEventSemaphore::~UlxEventSemaphore()");
}

int UlxEventSemaphore::post() {
    return setValue("UlxEventSemaphore::post()", 1, "setSemaphore failed.  rc = %d");
}

int UlxEventSemaphore::reset() {
    return setValue("UlxEventSemaphore::reset()", 0, "resetSemaphore failed.  rc = %d");
}

// take() lowers the value to 0 and setValue() puts the 1 back, so the event stays signalled and
// the next waiter gets through too.
int UlxEventSemaphore::wait(long ms) {
    static const char fn[] = "UlxEventSemaphore::wait(int)";
    int rc = take(fn, ms);
    if (rc != 0) return rc;
    SEM_DEBUG(fn, "wait succeeded");
    if (setValue(fn, 1, "setSemaphore failed.  rc = %d") != 0) return -1;
    SEM_DEBUG(fn, "set succeeded");
    return 0;
}
