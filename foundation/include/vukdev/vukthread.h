// Threads, events, locks and the pointer queue of libvukdev.
//
// Everything sits directly on POSIX threads.  Results: 1 success, 0 failure
// unless an operation says otherwise.
#ifndef VUKDEV_VUKTHREAD_H
#define VUKDEV_VUKTHREAD_H

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <vukdev/vukexport.h>

// A joinable thread that runs its virtual run().
class VUK_EXPORT VUKThread {
public:
    typedef int TPriority;  // priorities are not used

    enum Status { NotStarted = 0, Running = 1, Finished = 2, StartFailed = 3 };

    VUKThread();
    // Frees the object only: it neither stops nor joins the thread.
    virtual ~VUKThread();

    // Raises the terminate request; run() is expected to poll shouldTerminate().
    virtual void terminate();
    // Joins the thread: 0 when never started or already joined, else 1.
    virtual int waitForExit();
    // The work of the thread; the base class returns 0 at once.
    virtual int run();

    // Clears the terminate request and starts the thread: 1, or 0 (status 3).
    int start();
    // The thread body: run(), then status 2.
    static int execute(void *self);

    int shouldTerminate() const;
    // terminate(), then waitForExit(); the latter's result.
    int terminateAndWait();
    int getStatus();
    int checkStatus();

    // Sets status 2 and ends the calling thread; meant to be called from
    // inside run().  The argument is not used.
    [[noreturn]] void exit(unsigned long code);

    // The kernel thread id of the caller (matches ps -L; printable as int).
    static int getThreadID();
    // Blocks the caller for ms milliseconds; the second argument is unused.
    // 0 normally, 1 when the private lock cannot be taken.
    static int sleep(long ms, int unused = 0);

    int getPriority() const;
    int setPriority(TPriority priority);

private:
    VUKThread(const VUKThread &) = delete;
    VUKThread &operator=(const VUKThread &) = delete;

    // The handle and the join in progress change together under m_handleLock,
    // so that start and waitForExit each act in one step.
    std::mutex m_handleLock;
    std::condition_variable m_joinDone;
    pthread_t m_threadId;  // 0 until started and again after a join
    bool m_joining;        // a waitForExit is inside pthread_join
    std::atomic<int> m_status;
    std::atomic<int> m_terminateRequest;
};

// A manual-reset event.  A wait blocks in the kernel (no spin).
class VUK_EXPORT VUKEvent {
public:
    explicit VUKEvent(int initiallySignalled = 0);
    ~VUKEvent();

    int signal();
    int unsignal();
    // Waits until signalled: without limit for -1, else for at most ms
    // milliseconds.  1 when signalled or when the time ran out (a caller
    // cannot tell the two apart); it does not fail.
    int wait(long ms);
    // 1 while signalled (for a waiter that must tell a time-out apart).
    int isSignalled() const;
    // Wakes one waiter and leaves the event unsignalled: nobody is released.
    int pulse();
    // Not supported: 0.
    static int waitMultiple(long ms, VUKEvent **events, int count, long flags, long *which);

private:
    VUKEvent(const VUKEvent &) = delete;
    VUKEvent &operator=(const VUKEvent &) = delete;

    int m_signalled;  // futex word: signalled, sleepers
};

// A lock that its owning thread may take again (each take counted).
class VUK_EXPORT Mutex {
public:
    // Nonzero: the constructing thread holds it with count 1.
    explicit Mutex(int initiallyOwned = 0);
    ~Mutex();

    // Takes the lock (unbounded: the time-out is ignored).  0 when the lock
    // is unusable or the system call fails.
    int wait(long timeoutMs = -1);
    // Owner only: drops one level, unlocks at the last.  0 and nothing
    // changed for any other thread.
    int release();

    // Scope guard: wait(-1) on construction, release() on destruction.
    class VUK_EXPORT Lock {
    public:
        explicit Lock(Mutex &mutex);
        ~Lock();

    private:
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;
        Mutex &m_mutex;
    };

private:
    Mutex(const Mutex &) = delete;
    Mutex &operator=(const Mutex &) = delete;

    std::atomic<pthread_t> m_owner;  // 0 when free
    int m_count;                     // touched by the owner only
    pthread_mutex_t *m_lock;         // null when creation failed
};

// A counting semaphore built from two Mutex objects and a VUKEvent.
class VUK_EXPORT Semaphore {
public:
    explicit Semaphore(long initialCount = 0);
    ~Semaphore();

    // Takes one unit, blocking while none is free.  1.
    int wait();
    // Returns n units and wakes the blocked waiter if there is one.  1.
    int release(long n = 1);

private:
    Semaphore(const Semaphore &) = delete;
    Semaphore &operator=(const Semaphore &) = delete;

    Mutex m_countLock;
    VUKEvent m_event;
    Mutex m_waitLock;
    long m_count;  // guarded by m_countLock; negative while a waiter blocks
};

// A growable circular queue of untyped pointers.  Not locked: its users
// lock around it.  It never frees what the pointers point to.
class VUK_EXPORT VUKqueue {
public:
    // A capacity of 0 is taken as 1.
    explicit VUKqueue(unsigned long capacity);
    virtual ~VUKqueue();

    // Appends at the tail, doubling the array when full: 1, or 0 with the
    // queue unchanged.
    virtual int push(void *element);
    // peekHead(), then advances the head when that succeeded.
    virtual int pop(void **element);
    // The head element and 1; null and 0 when empty.
    virtual int peekHead(void **element);

    // Pops until empty: 1, or 0 when a pop fails.
    int reset();
    int isEmpty();
    int isOk();
    // Hook that does nothing.
    void deleteElement(void *element);

protected:
    void **m_items;
    unsigned long m_capacity;
    unsigned long m_head;
    unsigned long m_tail;

private:
    VUKqueue(const VUKqueue &) = delete;
    VUKqueue &operator=(const VUKqueue &) = delete;
    int grow();
};

// Sleep cycles are not supported: these do nothing and answer 0.
VUK_EXPORT int newSleepCycle();
VUK_EXPORT int deleteSleepCycle();
VUK_EXPORT int activateSleepCycle();

#endif
