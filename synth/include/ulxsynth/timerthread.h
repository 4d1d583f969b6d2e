// The process's timer thread: each timer posts its message to a queue
// thread every period.  The thread runs only while at least one timer is
// set: the first setTimer starts it, the killTimer of the last one stops
// and joins it.  Lock order: set lock, then table lock.
#ifndef ULXSYNTH_TIMERTHREAD_H
#define ULXSYNTH_TIMERTHREAD_H

#include <stdint.h>

#include <ulxsynth/vukmessage.h>
#include <vukdev/vukthread.h>

class TimerThreadTimer {
public:
    // Takes one reference on the message.
    TimerThreadTimer(VUKmessageQueueThread *target, VUKmessage *message, uint32_t period,
                     uint32_t accumulated, uint32_t index);
    // Releases it.
    ~TimerThreadTimer();

    // Counts elapsed milliseconds towards the next post: 1 when one is due.
    int isDue(uint32_t elapsed);
    // Milliseconds to the next post.
    uint32_t nextDue() const;
    // Posts without waiting: 0 when the target is not running or is
    // terminating, else the queue's result.
    int32_t postMessage();

    uint32_t period() const { return m_period; }
    uint32_t index() const { return m_index; }
    void setIndex(uint32_t index) { m_index = index; }

private:
    TimerThreadTimer(const TimerThreadTimer &) = delete;
    TimerThreadTimer &operator=(const TimerThreadTimer &) = delete;

    VUKmessageQueueThread *m_target;
    VUKmessage *m_message;
    uint32_t m_period;
    uint32_t m_accumulated;
    uint32_t m_index;
};

class TimerThread : public VUKThread {
public:
    // Not started.
    TimerThread();
    // Stops the thread if timers are still set, and destroys them.
    ~TimerThread() override;

    // A timer that posts the message to the target every period
    // milliseconds; null when out of memory or the thread cannot start.
    TimerThreadTimer *setTimer(VUKmessageQueueThread *target, VUKmessage *message, uint32_t period);
    // Removes and destroys the timer; stops the thread after the last one.
    void killTimer(TimerThreadTimer *timer);

    // Raises the terminate request and wakes the loop.
    void terminate() override;
    int run() override;

    int ensureTimerArraySize();
    uint32_t timerCount();
    // Milliseconds of all waits of the loop so far.
    uint32_t elapsedTotal();

private:
    Mutex m_tableLock;
    Mutex m_setLock;
    VUKEvent m_wake;
    uint32_t m_elapsedTotal;
    uint32_t m_count;
    uint32_t m_capacity;
    TimerThreadTimer **m_timers;
};

#endif
