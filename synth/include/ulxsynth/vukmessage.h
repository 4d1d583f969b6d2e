// Messages, the message queue and the queue thread: every piece of work
// that crosses a thread inside libulx travels as a reference-counted
// VUKmessage whose virtual run() does the work on the consumer's thread.
//
// Results: post answers 1 queued, 2 refused (suspended or closed), 0
// failed; send answers 1 run, 2 refused or cleared away unrun, 0 failed.
#ifndef ULXSYNTH_VUKMESSAGE_H
#define ULXSYNTH_VUKMESSAGE_H

#include <stdint.h>

#include <atomic>

#include <vukdev/vukthread.h>

// Type codes: 0 quit, 1000-1009 sound requests, 2000-2016 synthesis
// requests, 3000 application message.  Nothing dispatches on them.
enum { VUKMSG_QUIT = 0, VUKMSG_SOUND_FIRST = 1000, VUKMSG_SYNTH_FIRST = 2000, VUKMSG_USER = 3000 };

// The creator constructs a message (count 0), addRef()s it, posts or
// sends it and release()s it afterwards; a queue holds one more reference
// while the message waits, which the consumer drops after run().
class VUKmessage {
public:
    explicit VUKmessage(uint32_t type);
    virtual ~VUKmessage();

    // The new count.
    virtual int32_t addRef();
    // The new count; at 0 the message deletes itself.
    virtual int32_t release();
    virtual uint32_t getMessageType() const;
    virtual int equals(uint32_t type);
    virtual int equals(VUKmessage *other);
    // The work, on the consumer's thread.
    virtual int32_t run() = 0;

    int isProcessed() const { return m_processed.load(); }
    void setProcessed(int value) { m_processed.store(value); }
    int isSynchronous() const { return m_synchronous.load(); }
    void setSynchronous(int value) { m_synchronous.store(value); }

private:
    VUKmessage(const VUKmessage &) = delete;
    VUKmessage &operator=(const VUKmessage &) = delete;

    const uint32_t m_type;
    // A message may be queued again (timer posts) while it runs: both
    // flags cross threads.
    std::atomic<int> m_processed;
    std::atomic<int32_t> m_refCount;
    std::atomic<int> m_synchronous;
};

// Wait mode of popMessage: 0 waits for a message, anything else answers at once.
typedef int MessageQueueFlag;
enum { MESSAGE_QUEUE_WAIT = 0, MESSAGE_QUEUE_NO_WAIT = 1 };

// A locked first-in first-out queue of messages.  Lock order: send lock,
// then queue lock; nobody waits on an event while holding the queue lock.
class VUKmessageQueue {
public:
    // The storage: a pointer queue of 64 slots that doubles when full.
    class Queue : public VUKqueue {
    public:
        Queue() : VUKqueue(64) {}
        ~Queue() override;
    };

    VUKmessageQueue();
    // Messages still queued are taken out and released; a sender still
    // waiting for one of them is woken with 2.
    virtual ~VUKmessageQueue();

    // The last three arguments are not used here (the application queue
    // receives its callback words there); send passes them on to post.
    virtual int32_t sendMessage(VUKmessage *message, int32_t spare, void *spare2, void *spare3);
    virtual int32_t postMessage(VUKmessage *message, int32_t spare, void *spare2, void *spare3);
    // postMessage without waking the consumer: the poster calls wake()
    // once the messages it queued so are to be taken.
    int32_t postQuietly(VUKmessage *message);
    void wake();
    // Stores null, then the oldest message (the taker receives the queue's
    // reference): 1 with a message or with null when none is there; 0 when
    // waiting or taking failed.  A busy event is unsignalled as a message
    // is taken.
    virtual int32_t popMessage(VUKmessage **message, MessageQueueFlag wait, VUKEvent *busy);
    // Empties the queue (senders woken with 2) and refuses later posts.
    virtual void suspend();
    virtual void resume();
    // Wakes the sender of a synchronous message.
    virtual void signalProcessed(VUKmessage *message);
    // Caller holds the queue lock.
    virtual void clearMessages();

    // popMessage, also storing the suspend count read under the queue lock
    // as the message was taken (to tell later whether a suspend came since).
    int32_t popMessageCounted(VUKmessage **message, MessageQueueFlag wait, VUKEvent *busy,
                              uint32_t *suspendCount);
    // Suspends for good: posts are refused from now on, resume does not
    // reopen.  The consumer calls it when it stops taking messages.
    void close();
    // Suspends made so far.
    uint32_t suspendCount() const { return m_suspendCount.load(); }
    int isSuspended() const { return m_suspended.load(); }

protected:
    Queue m_storage;
    Mutex m_queueLock;
    VUKEvent m_notEmpty;
    std::atomic<int> m_suspended;
    VUKEvent m_processedEvent;
    Mutex m_sendLock;
    std::atomic<uint32_t> m_suspendCount;
    std::atomic<int> m_closed;

private:
    // Queues under the queue lock: 1, 2 refused (suspended or closed), 0 failed.
    int32_t push(VUKmessage *message);
    VUKmessageQueue(const VUKmessageQueue &) = delete;
    VUKmessageQueue &operator=(const VUKmessageQueue &) = delete;
};

// A thread that runs the messages of its own queue one after the other.
// The thread is started by start() once the object is complete (the last
// step of the most-derived constructor) and stopped by stopThread() in the
// most-derived destructor: a thread that reached run() while the vtable
// pointer is still being written or torn down would race with it.
class VUKmessageQueueThread : public VUKThread {
public:
    VUKmessageQueueThread();
    // stopThread(); then the queue releases what it still holds.
    ~VUKmessageQueueThread() override;

    // Sends one quit message; does nothing when the thread is not running.
    void terminate() override;
    // Joins the thread once a quit was accepted (or the loop ended by
    // itself): 1 joined, else 0.
    int waitForExit() override;
    // The consumer loop.
    int run() override;
    virtual void setToTerminate();
    // Hook called before each message is run; does nothing here.
    virtual void translateMessage(VUKmessage **message);
    // Runs one message on the thread; a derived thread may wrap it.
    virtual void runMessage(VUKmessage *message);

    // These pass the gate first: wait until no terminate or join is under
    // way; refused (0) unless the thread runs and is not terminating.
    int32_t postMessage(VUKmessage *message);
    int32_t sendMessage(VUKmessage *message);
    // Suspends the queue and waits until the message being run (if any)
    // has finished: 1, or 0 when the gate refused.
    int32_t suspend();
    int32_t resume();
    void signalProcessed(VUKmessage *message);

    // A post that never waits, for the timer thread: 0 also while a
    // terminate or join is under way.
    int32_t postMessageNoWait(VUKmessage *message);
    // Stops and joins the thread, also when its queue is suspended.
    void stopThread();

    int quitAccepted() const { return m_quitAccepted.load(); }
    VUKmessageQueue &queue() { return m_queue; }

private:
    int passGate();
    // The guard: a lock for terminate and waitForExit, and an event that
    // post, send, suspend and resume wait for without taking it.
    void takeGuard();
    void dropGuard();

    VUKmessageQueue m_queue;
    VUKEvent m_idle;
    VUKEvent m_terminateGuard;
    Mutex m_terminateLock;
    std::atomic<int> m_quitAccepted;
    std::atomic<int> m_guardTaken;  // a terminate or join holds the guard
    std::atomic<int> m_loopEnded;
};

// Type 0: run() calls the target's setToTerminate.
class VUKmsgQuit : public VUKmessage {
public:
    explicit VUKmsgQuit(VUKmessageQueueThread *target);
    int32_t run() override;

private:
    VUKmessageQueueThread *m_target;
};

#endif
