#include <vukdev/vukthread.h>

#include <errno.h>
#include <limits.h>
#include <linux/futex.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <new>

namespace {

// Timed waits run on the monotonic clock: a wall clock stepped backwards
// would stall them.
void deadlineAfter(long ms, struct timespec *deadline) {
    clock_gettime(CLOCK_MONOTONIC, deadline);
    if (ms < 0) ms = 0;
    deadline->tv_sec += ms / 1000;
    deadline->tv_nsec += (ms % 1000) * 1000000L;
    if (deadline->tv_nsec >= 1000000000L) {
        deadline->tv_sec += 1;
        deadline->tv_nsec -= 1000000000L;
    }
}

// A plain (non-recursive) system mutex on the heap; null when it cannot be
// made, which leaves its owner unusable.  Adaptive: a thread that finds it
// taken spins a little before it sleeps, as the holders keep it briefly.
pthread_mutex_t *newSystemMutex() {
    pthread_mutex_t *lock = static_cast<pthread_mutex_t *>(malloc(sizeof(pthread_mutex_t)));
    pthread_mutexattr_t attr;
    bool made = false;
    if (lock && pthread_mutexattr_init(&attr) == 0) {
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ADAPTIVE_NP);
        made = pthread_mutex_init(lock, &attr) == 0;
        pthread_mutexattr_destroy(&attr);
    }
    if (lock && !made) {
        free(lock);
        lock = nullptr;
    }
    return lock;
}

void deleteSystemMutex(pthread_mutex_t *lock) {
    if (lock) {
        pthread_mutex_destroy(lock);
        free(lock);
    }
}

extern "C" void *vukThreadTrampoline(void *self) {
    VUKThread::execute(self);
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- VUKThread

VUKThread::VUKThread()
    : m_threadId(0), m_joining(false), m_status(NotStarted), m_terminateRequest(0) {}

VUKThread::~VUKThread() {
    // Not joined: let the system reclaim the thread when it ends, since
    // nobody can join it through this object any more.
    std::lock_guard<std::mutex> hold(m_handleLock);
    if (m_threadId != 0 && !m_joining) pthread_detach(m_threadId);
    m_threadId = 0;
}

void VUKThread::terminate() {
    m_terminateRequest.store(1);
}

int VUKThread::shouldTerminate() const {
    return m_terminateRequest.load();
}

int VUKThread::run() {
    return 0;
}

int VUKThread::start() {
    // Check and creation are one step under the handle lock: of two
    // concurrent calls only one creates a thread, and a waitForExit cannot
    // slip in between the creation and the store of the handle.  A thread
    // that was started and not yet joined keeps its handle: starting again
    // would lose it.
    std::lock_guard<std::mutex> hold(m_handleLock);
    if (m_threadId != 0 || m_joining) return 0;
    m_terminateRequest.store(0);
    // Running is recorded before the new thread can record finished.
    m_status.store(Running);
    pthread_t id;
    if (pthread_create(&id, nullptr, vukThreadTrampoline, this) != 0) {
        m_status.store(StartFailed);
        return 0;
    }
    m_threadId = id;
    return 1;
}

int VUKThread::execute(void *self) {
    VUKThread *thread = static_cast<VUKThread *>(self);
    thread->run();
    thread->m_status.store(Finished);
    return 0;
}

int VUKThread::waitForExit() {
    // One caller joins; a concurrent caller waits until that join is over, so
    // that no caller answers while the thread still runs.  The lock is not
    // held across the join itself.
    std::unique_lock<std::mutex> hold(m_handleLock);
    m_joinDone.wait(hold, [this] { return !m_joining; });
    if (m_threadId == 0) return 0;
    pthread_t id = m_threadId;
    m_joining = true;
    hold.unlock();
    int rc = pthread_join(id, nullptr);
    hold.lock();
    m_joining = false;
    // Not joined (no such thread, invalid, or the thread joining itself):
    // the handle is kept and the failure reported.
    if (rc == 0) m_threadId = 0;
    m_joinDone.notify_all();
    return rc == 0 ? 1 : 0;
}

int VUKThread::terminateAndWait() {
    terminate();
    return waitForExit();
}

int VUKThread::checkStatus() {
    return 1;
}

int VUKThread::getStatus() {
    int status = m_status.load();
    if (status == Running) checkStatus();
    return status;
}

void VUKThread::exit(unsigned long) {
    m_status.store(Finished);
    pthread_exit(nullptr);
}

int VUKThread::getThreadID() {
    return static_cast<int>(syscall(SYS_gettid));
}

int VUKThread::sleep(long ms, int) {
    struct timespec deadline;
    deadlineAfter(ms, &deadline);
    for (;;) {
        int rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        if (rc == 0) return 0;
        if (rc != EINTR) {
            errno = rc;
            perror("error in sleep");
            return 0;
        }
    }
}

int VUKThread::getPriority() const {
    return 0;
}

int VUKThread::setPriority(TPriority) {
    return 0;
}

// ----------------------------------------------------------------- VUKEvent
//
// One word (m_signalled) holds the signalled bit and the count of sleeping
// waiters: a signal nobody sleeps on and a wait that finds the event
// signalled make no system call.  A wait that finds it unsignalled sleeps
// on the word at once: a spin before the sleep paid off only where the
// peer answered within microseconds, and otherwise burnt the time a peer
// on the same core needed (a waiter for a whole synthesis, a queue emptied
// between bursts).  The word is the last thing signal touches, so a waiter
// may destroy the event once its wait returned.

namespace {

const int kSignalled = 1;
const int kSleeper = 2;  // sleepers are counted from bit 1

inline int sleepers(int word) {
    return (word & ~kSignalled) / kSleeper;
}

int loadWord(const int *word) {
    return __atomic_load_n(word, __ATOMIC_ACQUIRE);
}

// Sleeps while the word still holds expected, until the absolute
// monotonic deadline (none when null).  -1 with errno on a time-out, a
// changed word or a signal.
long futexWait(int *word, int expected, const struct timespec *deadline) {
    return syscall(SYS_futex,
                   word,
                   FUTEX_WAIT_BITSET_PRIVATE,
                   expected,
                   deadline,
                   nullptr,
                   FUTEX_BITSET_MATCH_ANY);
}

void futexWake(int *word, int count) {
    syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

}  // namespace

VUKEvent::VUKEvent(int initiallySignalled) : m_signalled(initiallySignalled ? 1 : 0) {}

VUKEvent::~VUKEvent() {}

int VUKEvent::signal() {
    // The last access to the object: a sleeper may free it once woken.
    int old = __atomic_fetch_or(&m_signalled, kSignalled, __ATOMIC_ACQ_REL);
    if (sleepers(old) != 0) futexWake(&m_signalled, INT_MAX);
    return 1;
}

int VUKEvent::unsignal() {
    __atomic_fetch_and(&m_signalled, ~kSignalled, __ATOMIC_ACQ_REL);
    return 1;
}

int VUKEvent::isSignalled() const {
    return (__atomic_load_n(&m_signalled, __ATOMIC_ACQUIRE) & kSignalled) != 0;
}

int VUKEvent::wait(long ms) {
    if (loadWord(&m_signalled) & kSignalled) return 1;
    // Other negative values are taken as 0: no wait.
    if (ms != -1 && ms <= 0) return 1;
    struct timespec deadline;
    if (ms != -1) deadlineAfter(ms, &deadline);
    __atomic_fetch_add(&m_signalled, kSleeper, __ATOMIC_ACQ_REL);
    for (;;) {
        int word = loadWord(&m_signalled);
        if (word & kSignalled) break;
        // A wake, a changed word (another waiter came or went) or a signal
        // of the process: look again.
        if (futexWait(&m_signalled, word, ms == -1 ? nullptr : &deadline) == -1 &&
            errno == ETIMEDOUT)
            break;
    }
    __atomic_fetch_sub(&m_signalled, kSleeper, __ATOMIC_ACQ_REL);
    return 1;
}

int VUKEvent::pulse() {
    int old = __atomic_fetch_and(&m_signalled, ~kSignalled, __ATOMIC_ACQ_REL);
    if (sleepers(old) != 0) futexWake(&m_signalled, 1);
    return 1;
}

int VUKEvent::waitMultiple(long, VUKEvent **, int, long, long *) {
    return 0;
}

// -------------------------------------------------------------------- Mutex

Mutex::Mutex(int initiallyOwned) : m_owner(0), m_count(0), m_lock(nullptr) {
    m_lock = newSystemMutex();
    if (m_lock && initiallyOwned) wait(-1);
}

Mutex::~Mutex() {
    if (!m_lock) return;
    if (pthread_equal(m_owner.load(), pthread_self())) {
        m_owner.store(0);
        m_count = 0;
        pthread_mutex_unlock(m_lock);
    }
    deleteSystemMutex(m_lock);
    m_lock = nullptr;
}

int Mutex::wait(long) {
    if (!m_lock) return 0;
    pthread_t self = pthread_self();
    // The owner never blocks on the system mutex again.
    if (pthread_equal(m_owner.load(), self)) {
        if (m_count == INT_MAX) return 0;
        ++m_count;
        return 1;
    }
    if (pthread_mutex_lock(m_lock) != 0) return 0;
    m_owner.store(self);
    m_count = 1;
    return 1;
}

int Mutex::release() {
    if (!m_lock || !pthread_equal(m_owner.load(), pthread_self())) return 0;
    if (--m_count > 0) return 1;
    m_count = 0;
    m_owner.store(0);
    return pthread_mutex_unlock(m_lock) == 0;
}

Mutex::Lock::Lock(Mutex &mutex) : m_mutex(mutex) {
    m_mutex.wait(-1);
}

Mutex::Lock::~Lock() {
    m_mutex.release();
}

// ---------------------------------------------------------------- Semaphore

Semaphore::Semaphore(long initialCount)
    : m_countLock(0), m_event(0), m_waitLock(0), m_count(initialCount) {}

Semaphore::~Semaphore() {}

int Semaphore::wait() {
    // One waiter at a time blocks on the event; the others queue here.
    m_waitLock.wait(-1);
    m_countLock.wait(-1);
    --m_count;
    m_countLock.release();
    // Block until the units taken are covered again.  The state is checked
    // and the event reset under the count lock, which release() holds while
    // it signals, so no wake-up is lost.
    for (;;) {
        m_countLock.wait(-1);
        if (m_count >= 0) {
            m_countLock.release();
            break;
        }
        m_event.unsignal();
        m_countLock.release();
        if (!m_event.wait(-1)) break;  // unusable event: do not spin
    }
    m_waitLock.release();
    return 1;
}

int Semaphore::release(long n) {
    m_countLock.wait(-1);
    long old = m_count;
    m_count += n;
    // A waiter is blocked exactly when the old count was negative.
    if (old < 0) m_event.signal();
    m_countLock.release();
    return 1;
}

// ----------------------------------------------------------------- VUKqueue

VUKqueue::VUKqueue(unsigned long capacity) : m_items(nullptr), m_capacity(0), m_head(0), m_tail(0) {
    // A zero-slot array could not hold the first element.
    if (capacity == 0) capacity = 1;
    if (capacity <= ~0UL / sizeof(void *))
        m_items = static_cast<void **>(malloc(capacity * sizeof(void *)));
    if (m_items) m_capacity = capacity;
}

VUKqueue::~VUKqueue() {
    reset();
    free(m_items);
    m_items = nullptr;
    m_capacity = 0;
    m_head = 0;
    m_tail = 0;
}

int VUKqueue::grow() {
    unsigned long oldCapacity = m_capacity;
    if (oldCapacity > ~0UL / 2 / sizeof(void *)) return 0;
    unsigned long newCapacity = oldCapacity * 2;
    void **items = static_cast<void **>(malloc(newCapacity * sizeof(void *)));
    if (!items) return 0;
    // Oldest first: head .. end, then 0 .. head - 1.
    unsigned long n = 0;
    for (unsigned long i = m_head; i < oldCapacity; ++i) items[n++] = m_items[i];
    for (unsigned long i = 0; i < m_head; ++i) items[n++] = m_items[i];
    free(m_items);
    m_items = items;
    m_head = 0;
    m_tail = oldCapacity;
    m_capacity = newCapacity;
    return 1;
}

int VUKqueue::push(void *element) {
    if (!m_items) return 0;
    m_items[m_tail] = element;
    m_tail = (m_tail + 1 == m_capacity) ? 0 : m_tail + 1;
    if (m_tail == m_head && !grow()) {
        m_tail = (m_tail == 0) ? m_capacity - 1 : m_tail - 1;
        return 0;
    }
    return 1;
}

int VUKqueue::peekHead(void **element) {
    if (!m_items || m_head == m_tail) {
        if (element) *element = nullptr;
        return 0;
    }
    if (element) *element = m_items[m_head];
    return 1;
}

int VUKqueue::pop(void **element) {
    int result = peekHead(element);
    if (result) m_head = (m_head + 1 == m_capacity) ? 0 : m_head + 1;
    return result;
}

int VUKqueue::reset() {
    while (!isEmpty()) {
        void *element;
        if (!pop(&element)) return 0;
    }
    return 1;
}

int VUKqueue::isEmpty() {
    return !m_items || m_head == m_tail;
}

int VUKqueue::isOk() {
    return m_items != nullptr;
}

void VUKqueue::deleteElement(void *) {}

// ------------------------------------------------------------ sleep cycles

int newSleepCycle() {
    return 0;
}

int deleteSleepCycle() {
    return 0;
}

int activateSleepCycle() {
    return 0;
}
