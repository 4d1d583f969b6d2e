// Locks and events shared by all processes of one machine, each a System V
// semaphore set of one semaphore.  The log holds a UlxMutexSemaphore keyed
// on the configuration file while it appends a line, so that lines of
// different processes never interleave.
//
// Results: 0 done, 1 not obtained in time, -1 error (also for an object
// that has no semaphore).
#ifndef VUKDEV_ULXSEM_H
#define VUKDEV_ULXSEM_H

#include <sys/types.h>

#include <vukdev/vukexport.h>

typedef int UlxSemaphoreId;

enum UlxSemaphoreState {
    ULX_SEM_TAKEN = 0,    // value 0, held by the object that asked for it
    ULX_SEM_RELEASED = 1  // value 1
};

// Shared machinery of the two classes.
class VUK_EXPORT UlxSemaphoreBase {
public:
    // The semaphore set's id, -1 when the object has none.
    UlxSemaphoreId getId() const { return d_sema4Id; }
    // 1 when this object created the set (and removes it when destroyed,
    // in the process that created it).
    int createdIt() const { return d_delete; }
    key_t getKey() const { return d_key; }

    int close() { return 0; }

    // The configuration file path the log's lock is keyed on: ULXINI when
    // stat() accepts it, else the default directory's ulx.ini when it
    // exists, else "ulx.ini".  Computed once per process.
    static const char *getSharedResourceName();

    // ftok(baseName, sum of the extension's character codes); -1 when
    // that fails.
    static key_t makeKey(const char *baseName, const char *extension);

protected:
    UlxSemaphoreBase();
    ~UlxSemaphoreBase() {}

    void initNamed(const char *fn, const char *baseName, const char *extension,
                   UlxSemaphoreState state);
    void initPrivate(const char *fn, int initialValue);
    void initWrapped(UlxSemaphoreId id);

    // Creates or attaches under d_key; 0 or -1.
    int createOrAttach(const char *fn, UlxSemaphoreState state);
    // The take shared by both wait() operations.
    int take(const char *fn, long ms);
    int setValue(const char *fn, int value, const char *failText);
    int removeSet(const char *fn);
    void logOwner(const char *fn);

    UlxSemaphoreId d_sema4Id;
    int d_delete;
    key_t d_key;
    int d_hasKey;  // 0 for wrapped and private sets: nothing to re-create
    // The process that created the set: a child made by fork() that ends
    // must not remove its parent's lock.
    pid_t d_creatorPid;

private:
    UlxSemaphoreBase(const UlxSemaphoreBase &) = delete;
    UlxSemaphoreBase &operator=(const UlxSemaphoreBase &) = delete;
};

class VUK_EXPORT UlxMutexSemaphore : public UlxSemaphoreBase {
public:
    // baseName must name an existing file; its identity gives the key.
    UlxMutexSemaphore(const char *baseName, const char *extension, UlxSemaphoreState state);
    // State released; a null baseName gives an object without semaphore.
    UlxMutexSemaphore(const char *baseName, const char *extension);
    // Wraps an existing set; the second argument is not used.
    UlxMutexSemaphore(UlxSemaphoreId id, int unused);
    // A private set, released.  When none can be made the object has no
    // semaphore and its operations answer -1.
    UlxMutexSemaphore();
    // The creator removes the set (after waiting a bounded time for the
    // lock, so that a holder finishes its line).
    ~UlxMutexSemaphore();
    // What the destructor does, once, leaving the object usable (its
    // operations then answer -1): for an owner that is never destroyed.
    void removeSetOfCreator();

    // ms: -1 without limit, 0 try once, > 0 at most ms milliseconds.
    // 0 obtained, 1 not obtained, -1 error.
    int wait(long ms);
    // Sets the value to 1 (never counts upwards).  0 or -1.
    int release();
};

class VUK_EXPORT UlxEventSemaphore : public UlxSemaphoreBase {
public:
    UlxEventSemaphore(const char *baseName, const char *extension, UlxSemaphoreState state);
    UlxEventSemaphore(const char *baseName, const char *extension);
    UlxEventSemaphore(UlxSemaphoreId id, int unused);
    UlxEventSemaphore();
    // The creator removes the set at once: a reset event may never be
    // posted again, so there is nothing to wait for.
    ~UlxEventSemaphore();

    // Signalled (value 1) / not signalled (value 0).  0 or -1.
    int post();
    int reset();
    // Waits until signalled; the event stays signalled.  0, 1 (time-out)
    // or -1, ms as for the mutex.
    int wait(long ms);
};

#endif
