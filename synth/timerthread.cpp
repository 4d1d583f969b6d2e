// The timer thread and its timers.
#include <ulxsynth/timerthread.h>

#include <stdlib.h>
#include <string.h>

#include <new>

#include "pointerarray.h"

namespace {

// Runs periodic timers on one thread that starts with the first timer and is stopped and joined
// when the last is killed. setTimer and killTimer change the table under m_tableLock, which run
// holds except while it sleeps on m_wake; each pass posts the due messages, then sleeps until the
// nearest due time. m_setLock is taken before m_tableLock and also covers the start and the stop,
// so these can't overlap. Time is summed from the planned waits, not read from a clock.
const long kUnlimited = -1;

}  // namespace

// ------------------------------------------------------------ TimerThreadTimer

TimerThreadTimer::TimerThreadTimer(VUKmessageQueueThread *target, VUKmessage *message,
                                   uint32_t period, uint32_t accumulated, uint32_t index)
    : m_target(target),
      m_message(message),
      m_period(period == 0 ? 1 : period),
      m_accumulated(accumulated % (period == 0 ? 1 : period)),
      m_index(index) {
    if (m_message != nullptr) m_message->addRef();
}

TimerThreadTimer::~TimerThreadTimer() {
    if (m_message != nullptr) m_message->release();
}

// Answers 1 for one post even if several periods have passed: with period 10, accumulated 5 and
// elapsed 30 the sum is 35 and the remainder 5 is kept. The remainder stays below m_period, so
// nextDue is at least 1.
int TimerThreadTimer::isDue(uint32_t elapsed) {
    uint64_t s = (uint64_t)m_accumulated + elapsed;
    m_accumulated = (uint32_t)(s % m_period);
    return s >= m_period;
}

uint32_t TimerThreadTimer::nextDue() const {
    return m_period - m_accumulated;
}

int32_t TimerThreadTimer::postMessage() {
    if (m_target == nullptr || m_message == nullptr) return 0;
    // Never waits: the loop holds the table lock, and a target being
    // terminated may be waiting for that lock inside a killTimer.
    return m_target->postMessageNoWait(m_message);
}

// ------------------------------------------------------------------ TimerThread

TimerThread::TimerThread()
    : m_wake(0), m_elapsedTotal(0), m_count(0), m_capacity(0), m_timers(nullptr) {}

TimerThread::~TimerThread() {
    // Callers kill their timers first; a thread still running would
    // outlive the object.
    if (getStatus() == Running) terminateAndWait();
    for (uint32_t i = 0; i < m_count; i++) delete m_timers[i];
    free(m_timers);
}

int TimerThread::ensureTimerArraySize() {
    return ensurePointerArraySize(m_timers, m_count, m_capacity);
}

uint32_t TimerThread::timerCount() {
    Mutex::Lock lock(m_tableLock);
    return m_count;
}

uint32_t TimerThread::elapsedTotal() {
    Mutex::Lock lock(m_tableLock);
    return m_elapsedTotal;
}

TimerThreadTimer *TimerThread::setTimer(VUKmessageQueueThread *target, VUKmessage *message,
                                        uint32_t period) {
    if (message == nullptr) return nullptr;
    Mutex::Lock setLock(m_setLock);
    TimerThreadTimer *timer;
    uint32_t count;
    {
        Mutex::Lock tableLock(m_tableLock);
        // Held across the call: if no timer keeps the message, the release below destroys one that
        // came in without a reference.
        message->addRef();
        uint32_t p = period == 0 ? 1 : period;
        // Starting from the running total keeps timers of equal period in step: at a total of 100,
        // a period of 30 starts with 10 and is first due after 20.
        timer =
            new (std::nothrow) TimerThreadTimer(target, message, p, m_elapsedTotal % p, m_count);
        if (timer != nullptr) {
            m_count++;
            if (ensureTimerArraySize()) {
                m_timers[m_count - 1] = timer;
                m_wake.signal();
            } else {
                delete timer;
                timer = nullptr;
                m_count--;
            }
        }
        message->release();
        count = m_count;
    }
    if (timer != nullptr && count == 1) {
        // The thread is stopped (the last killTimer joined it under this
        // lock): a wake left over from that stop would credit a whole wait
        // at once.
        m_wake.unsignal();
        if (!start()) {
            Mutex::Lock tableLock(m_tableLock);
            // m_setLock is still held, so the new timer is the sole entry, in slot 0.
            m_timers[0] = nullptr;
            m_count = 0;
            delete timer;
            timer = nullptr;
        }
    }
    return timer;
}

void TimerThread::killTimer(TimerThreadTimer *timer) {
    if (timer == nullptr) return;
    Mutex::Lock setLock(m_setLock);
    uint32_t count;
    {
        Mutex::Lock tableLock(m_tableLock);
        uint32_t i = timer->index();
        if (i >= m_count || m_timers[i] != timer) return;  // not one of ours
        // The last timer fills the gap, so the slots stay dense: killing index 0 of 3 moves index
        // 2 to 0.
        TimerThreadTimer *last = m_timers[m_count - 1];
        last->setIndex(i);
        m_timers[i] = last;
        m_timers[m_count - 1] = nullptr;
        m_count--;
        delete timer;
        count = m_count;
    }
    // Joined after the table lock is free, because run must take that lock again before it can see
    // the flag and leave.
    if (count == 0) terminateAndWait();
}

void TimerThread::terminate() {
    VUKThread::terminate();
    // Signalled after the flag is set, so that a loop asleep in m_wake, perhaps without limit,
    // wakes and finds it.
    m_wake.signal();
}

int TimerThread::run() {
    m_tableLock.wait(-1);
    uint32_t elapsed = 0;
    while (!shouldTerminate()) {
        long wait = kUnlimited;
        for (uint32_t i = 0; i < m_count; i++) {
            TimerThreadTimer *t = m_timers[i];
            if (t->isDue(elapsed)) t->postMessage();
            long next = (long)t->nextDue();
            if (wait == kUnlimited || next < wait) wait = next;
        }
        m_tableLock.release();
        m_wake.wait(wait);
        m_wake.unsignal();
        m_tableLock.wait(-1);
        // The planned wait is credited, also when a new timer cut it short.
        if (wait == kUnlimited) {
            elapsed = 0;
        } else {
            m_elapsedTotal += (uint32_t)wait;
            elapsed = (uint32_t)wait;
        }
    }
    m_tableLock.release();
    return 0;
}
