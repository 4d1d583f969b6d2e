// Cross-process locks and events.  Paths that log errors run in
// fdlogchild, so that this process never writes a log of its own.
#include <gtest/gtest.h>

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <vukdev/ulxsem.h>
#include "testdata/fd/fdspawn.h"

namespace {

using fd::TempDir;

// Checks locks and events against real kernel semaphore sets, reading their state with semctl()
// directly as well as through the objects under test. The fixture gives each test its own base
// file to derive keys from. Contention and ownership are tried with several objects in one
// process, with forked children and with a helper process that holds the lock. Failure cases run
// in a helper too, and the test then compares the values it reports and the log it wrote.
long elapsedMs(const struct timespec &t0) {
    struct timespec t1;
    clock_gettime(CLOCK_MONOTONIC, &t1);
    return (t1.tv_sec - t0.tv_sec) * 1000 + (t1.tv_nsec - t0.tv_nsec) / 1000000;
}

struct timespec now() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

// Counts a failed IPC_STAT as absent, whatever the reason.
bool setExists(int id) {
    struct semid_ds ds;
    union {
        int val;
        struct semid_ds *buf;
    } arg;
    arg.buf = &ds;
    return semctl(id, 0, IPC_STAT, arg) == 0;
}

int value(int id) {
    return semctl(id, 0, GETVAL);
}

class UlxSemTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = dir / "ulx.ini";
        // ftok() needs an existing file but does not read its contents, so an empty one will do.
        fd::writeFile(base, "");
    }
    TempDir dir;
    std::string base;
};

TEST_F(UlxSemTest, KeyIsFtokOfTheBaseWithTheExtensionSum) {
    EXPECT_EQ(UlxSemaphoreBase::makeKey(base.c_str(), "log"), ftok(base.c_str(), 'l' + 'o' + 'g'));
    EXPECT_EQ(UlxSemaphoreBase::makeKey(base.c_str(), "x"), ftok(base.c_str(), 'x'));
    // The sums are 322 and 425, which ftok() cuts to 66 and 169, so the keys differ.
    EXPECT_NE(UlxSemaphoreBase::makeKey(base.c_str(), "log"),
              UlxSemaphoreBase::makeKey(base.c_str(), "lock"));
    EXPECT_EQ(UlxSemaphoreBase::makeKey(nullptr, "log"), (key_t)-1);
}

TEST_F(UlxSemTest, CreatorAndAttacherShareOneLock) {
    // On the heap, so that the test can choose the moment of destruction and look at the set
    // afterwards.
    auto *owned = new UlxMutexSemaphore(base.c_str(), "log");
    UlxMutexSemaphore &first = *owned;
    ASSERT_GE(first.getId(), 0);
    EXPECT_EQ(first.createdIt(), 1);
    EXPECT_EQ(first.getKey(), UlxSemaphoreBase::makeKey(base.c_str(), "log"));
    EXPECT_EQ(value(first.getId()), 1);
    {
        UlxMutexSemaphore second(base.c_str(), "log");
        EXPECT_EQ(second.getId(), first.getId());
        EXPECT_EQ(second.createdIt(), 0);

        EXPECT_EQ(first.wait(0), 0);
        EXPECT_EQ(second.wait(0), 1) << "held: try once gives 1 at once";
        struct timespec t0 = now();
        EXPECT_EQ(second.wait(80), 1);
        long ms = elapsedMs(t0);
        // The 10 ms of slack below the 80 asked for allows for rounding to whole milliseconds.
        EXPECT_GE(ms, 70) << "a timed wait ended before its time";
        EXPECT_EQ(first.release(), 0);
        // The unit belongs to the set and not to an object, so second can take what first gave
        // back.
        EXPECT_EQ(second.wait(0), 0);
        EXPECT_EQ(second.release(), 0);
        EXPECT_EQ(first.close(), 0);
    }
    // The attacher does not remove the set.
    EXPECT_TRUE(setExists(first.getId()));
    int id = first.getId();
    delete owned;
    EXPECT_FALSE(setExists(id)) << "the creator removes the set";
}

TEST_F(UlxSemTest, ReleaseDoesNotCountUpwards) {
    UlxMutexSemaphore lock(base.c_str(), "log");
    EXPECT_EQ(lock.release(), 0);
    EXPECT_EQ(lock.release(), 0);
    // Had release() added 1 each time, the value would be 3 here and the second wait(0) below
    // would succeed.
    EXPECT_EQ(value(lock.getId()), 1);
    EXPECT_EQ(lock.wait(0), 0);
    EXPECT_EQ(lock.wait(0), 1);
    // Left free so that the destructor obtains the lock at once instead of waiting out its 2000
    // ms.
    EXPECT_EQ(lock.release(), 0);
}

TEST_F(UlxSemTest, TakenStateHoldsTheLock) {
    UlxMutexSemaphore owner(base.c_str(), "log", ULX_SEM_TAKEN);
    ASSERT_GE(owner.getId(), 0);
    EXPECT_EQ(value(owner.getId()), 0);
    UlxMutexSemaphore other(base.c_str(), "log");
    // Attaching with the default released state must not have freed the owner's lock.
    EXPECT_EQ(other.wait(0), 1);
    EXPECT_EQ(owner.release(), 0);
    EXPECT_EQ(other.wait(0), 0);
    EXPECT_EQ(other.release(), 0);
}

TEST_F(UlxSemTest, TimedWaitObtainsALockReleasedByAnotherProcess) {
    UlxMutexSemaphore lock(base.c_str(), "log");
    fd::Child holder =
        fd::start(dir.path(), base, {"semhold", base, "300", dir / "held"}, dir.path());
    // Polls for about 30 s at least. If the marker never appears, the wait(0) below finds the lock
    // free and the test fails instead of hanging.
    for (int i = 0; i < 30000 && !fd::exists(dir / "held"); ++i) usleep(1000);
    EXPECT_EQ(lock.wait(0), 1);
    // The wait is let in by the release, which the holder marks first.
    EXPECT_EQ(lock.wait(60000), 0);
    EXPECT_TRUE(fd::exists(dir / "held.released")) << "obtained while the other process held it";
    EXPECT_EQ(lock.release(), 0);
    fd::Result r = fd::finish(holder);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.values()["hold.wait"], "0");
}

TEST_F(UlxSemTest, LockHeldByAProcessThatEndsIsGivenBack) {
    UlxMutexSemaphore lock(base.c_str(), "log");
    // A child takes the lock and is killed while it holds it: SEM_UNDO
    // gives the lock back.
    fd::Child holder = fd::start(dir.path(), base, {"semhold", base, "60000", dir / "held2"});
    for (int i = 0; i < 30000 && !fd::exists(dir / "held2"); ++i) usleep(1000);
    EXPECT_EQ(lock.wait(0), 1);
    // SIGKILL cannot be caught, so no release or destructor runs in the holder; only the kernel's
    // undo can free the lock.
    kill(holder.pid, SIGKILL);
    fd::finish(holder);
    EXPECT_EQ(lock.wait(60000), 0);
    EXPECT_EQ(lock.release(), 0);
}

TEST_F(UlxSemTest, RemovedSetIsRecreatedUnderTheSameKey) {
    auto *creator = new UlxMutexSemaphore(base.c_str(), "log");
    UlxMutexSemaphore user(base.c_str(), "log");
    ASSERT_EQ(user.createdIt(), 0);
    // Once the creator is gone, user still has this dead id; its next wait has to notice and
    // replace it.
    int oldId = user.getId();
    delete creator;
    EXPECT_FALSE(setExists(oldId));
    // Each kind of wait re-creates it; the re-creator now owns the set.
    EXPECT_EQ(user.wait(0), 0);
    EXPECT_GE(user.getId(), 0);
    EXPECT_TRUE(setExists(user.getId()));
    EXPECT_EQ(user.createdIt(), 1);
    EXPECT_EQ(user.release(), 0);

    // Removes the set behind the object's back. The following wait gets an error for the old id on
    // its non-blocking try, creates a new set with value 1 and takes it.
    semctl(user.getId(), 0, IPC_RMID);
    EXPECT_EQ(user.wait(-1), 0);
    EXPECT_TRUE(setExists(user.getId()));
    EXPECT_EQ(user.release(), 0);
    semctl(user.getId(), 0, IPC_RMID);
    EXPECT_EQ(user.wait(100), 0);
    EXPECT_EQ(user.release(), 0);
}

TEST_F(UlxSemTest, DestroyingAHeldLockDoesNotHang) {
    auto *lock = new UlxMutexSemaphore(base.c_str(), "log");
    int id = lock->getId();
    ASSERT_EQ(lock->wait(-1), 0);
    // This process holds the lock, so the destructor's take() times out after 2000 ms and the set
    // is removed anyway; the test therefore lasts about two seconds.
    delete lock;  // a destructor that waited for the lock would hang here
    EXPECT_FALSE(setExists(id));
}

TEST_F(UlxSemTest, ForkedChildDoesNotRemoveTheParentsSet) {
    auto *lock = new UlxMutexSemaphore(base.c_str(), "log");
    int id = lock->getId();
    ASSERT_EQ(lock->createdIt(), 1);
    pid_t pid = fork();
    if (pid == 0) {
        delete lock;
        // A failed expectation in the child would not reach the parent's test result, so the exit
        // status carries the answer. _exit() also skips the exit handlers copied from the parent.
        _exit(setExists(id) ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(setExists(id));
    delete lock;
    EXPECT_FALSE(setExists(id));
}

TEST_F(UlxSemTest, PrivateAndWrappedSets) {
    int id;
    {
        UlxMutexSemaphore priv;
        id = priv.getId();
        ASSERT_GE(id, 0);
        EXPECT_EQ(priv.createdIt(), 1);
        EXPECT_EQ(priv.wait(0), 0);
        {
            UlxMutexSemaphore wrapped(id, 0);
            EXPECT_EQ(wrapped.getId(), id);
            EXPECT_EQ(wrapped.createdIt(), 0);
            // The wrapper works on the same semaphore, which priv holds, so it is refused; its
            // release() then frees what priv took.
            EXPECT_EQ(wrapped.wait(0), 1);
            EXPECT_EQ(wrapped.release(), 0);
        }
        EXPECT_TRUE(setExists(id)) << "a wrapper does not remove";
        EXPECT_EQ(priv.wait(0), 0);
        EXPECT_EQ(priv.release(), 0);
    }
    EXPECT_FALSE(setExists(id));
}

// The longest time-out a long can give waits like any other: the remaining
// time must not overflow while the lock is busy.
TEST_F(UlxSemTest, LongestTimedWaitObtainsAReleasedLock) {
    UlxMutexSemaphore lock;
    ASSERT_GE(lock.getId(), 0);
    // Taken first, so that the long wait below cannot succeed on its non-blocking try and has to
    // use the deadline.
    ASSERT_EQ(lock.wait(0), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The delay gives the parent time to block before the release.
        usleep(100 * 1000);
        UlxMutexSemaphore wrapped(lock.getId(), 0);
        _exit(wrapped.release() == 0 ? 0 : 1);
    }
    // The deadline lies LONG_MAX / 1000 seconds ahead, so remainingMs() returns LONG_MAX instead
    // of multiplying back to milliseconds.
    EXPECT_EQ(lock.wait(LONG_MAX), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(lock.release(), 0);
}

TEST_F(UlxSemTest, EventStaysSignalledUntilReset) {
    UlxEventSemaphore event(base.c_str(), "evt");
    ASSERT_GE(event.getId(), 0);
    EXPECT_EQ(event.wait(0), 0) << "created released: signalled";
    EXPECT_EQ(event.wait(0), 0) << "a wait leaves it signalled";
    EXPECT_EQ(event.reset(), 0);
    EXPECT_EQ(event.wait(0), 1);
    struct timespec t0 = now();
    EXPECT_EQ(event.wait(50), 1);
    EXPECT_GE(elapsedMs(t0), 40);
    EXPECT_EQ(event.post(), 0);
    // Has no time limit: it returns only because post() set the value to 1.
    EXPECT_EQ(event.wait(-1), 0);
    EXPECT_EQ(event.wait(10), 0);

    // The set exists, so asking for the taken state makes the constructor wait for the unit and
    // take it. That works at once because the event is signalled, and it leaves the value at 0.
    UlxEventSemaphore peer(base.c_str(), "evt", ULX_SEM_TAKEN);
    EXPECT_EQ(peer.createdIt(), 0);
    EXPECT_EQ(peer.getId(), event.getId());
}

TEST_F(UlxSemTest, ResetEventIsRemovedWithoutWaiting) {
    int id;
    {
        UlxEventSemaphore event(base.c_str(), "evt", ULX_SEM_TAKEN);
        id = event.getId();
        EXPECT_EQ(event.wait(0), 1);
    }  // a destructor that waited for the event would hang here
    EXPECT_FALSE(setExists(id));
}

TEST_F(UlxSemTest, ObjectsWithoutASemaphoreAnswerMinusOne) {
    // The ini file makes the helper write its log into the temporary directory, where it is read
    // back below.
    fd::writeFile(dir / "cfg.ini", fd::iniText({"LogFilter=x", "LogPath=" + dir.path()}));
    fd::Result r = fd::run(dir.path(), dir / "cfg.ini", {"semcheck"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto v = r.values();
    EXPECT_EQ(v["none.id"], "-1");
    EXPECT_EQ(v["none.created"], "0");
    EXPECT_EQ(v["none.wait0"], "-1");
    EXPECT_EQ(v["none.waitinf"], "-1");
    EXPECT_EQ(v["none.release"], "-1");
    EXPECT_EQ(v["missing.id"], "-1");
    EXPECT_EQ(v["missing.wait"], "-1");
    EXPECT_EQ(v["evnone.post"], "-1");
    EXPECT_EQ(v["evnone.reset"], "-1");
    EXPECT_EQ(v["evnone.wait"], "-1");
    EXPECT_EQ(v["priv.waitm2"], "-1");
    EXPECT_EQ(v["wrapped.wait"], "-1");
    // The private semaphore does exist, so the -1 of priv.waitm2 is not due to a missing set.
    EXPECT_NE(v["priv.id"], "-1");
    // The failures went to the log as errors of component "sem".
    std::string log = fd::readFile(dir / "tts.log");
    // 322 is the byte sum of "log", and errno 2 is ENOENT: the base file does not exist, so ftok()
    // fails.
    EXPECT_NE(
        log.find("E ftok failed.  name = \"/nonexistent/fd/ulx.ini\".  id = 322.  errno = 2\n"),
        std::string::npos)
        << log;
    // With no id there was no system call to fail, so setValue() reports -1 instead of an errno.
    EXPECT_NE(log.find("E setSemaphore failed.  rc = -1\n"), std::string::npos);
    EXPECT_NE(log.find("E resetSemaphore failed.  rc = -1\n"), std::string::npos);
    EXPECT_NE(log.find("E waitForSemaphore failed.  rc = -1\n"), std::string::npos);
}

}  // namespace
