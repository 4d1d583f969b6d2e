// Messages, message queue and queue thread.
#include <ulxsynth/vukmessage.h>

#include <new>

// ---------------------------------------------------------------- VUKmessage

VUKmessage::VUKmessage(uint32_t type)
    : m_type(type), m_processed(0), m_refCount(0), m_synchronous(0) {}

VUKmessage::~VUKmessage() {}

// The count starts at 0, so a new message has no owner until someone calls this.
int32_t VUKmessage::addRef() {
    return m_refCount.fetch_add(1) + 1;
}

int32_t VUKmessage::release() {
    // Kept in a local, because the member is gone once the object is deleted.
    int32_t count = m_refCount.fetch_sub(1) - 1;
    if (count == 0) delete this;
    return count;
}

uint32_t VUKmessage::getMessageType() const {
    return m_type;
}

int VUKmessage::equals(uint32_t type) {
    return getMessageType() == type;
}

int VUKmessage::equals(VUKmessage *other) {
    return other != nullptr && getMessageType() == other->getMessageType();
}

// ----------------------------------------------------------- VUKmessageQueue

VUKmessageQueue::Queue::~Queue() {}

VUKmessageQueue::VUKmessageQueue()
    : m_notEmpty(0), m_suspended(0), m_processedEvent(0), m_suspendCount(0), m_closed(0) {}

VUKmessageQueue::~VUKmessageQueue() {
    Mutex::Lock lock(m_queueLock);
    clearMessages();
}

int32_t VUKmessageQueue::push(VUKmessage *message) {
    if (message == nullptr) return 0;
    Mutex::Lock lock(m_queueLock);
    // A message may be posted again after a run, as the timers do, so the mark of the last run is
    // cleared.
    message->setProcessed(0);
    // Refused with 2 before a reference is taken, so the caller's count is unchanged.
    if (m_suspended.load() || m_closed.load()) return 2;
    message->addRef();
    if (!m_storage.push(message)) {
        message->release();
        return 0;
    }
    return 1;
}

namespace {
// Set by a poster that wakes the consumer later itself (postQuietly).
thread_local bool tQuiet = false;
}  // namespace

// The flag is per thread, so other posters still signal. The caller must call wake() afterwards,
// or a waiting consumer may sleep on with the message queued.
int32_t VUKmessageQueue::postQuietly(VUKmessage *message) {
    tQuiet = true;
    int32_t r = postMessage(message, 0, nullptr, nullptr);
    tQuiet = false;
    return r;
}

void VUKmessageQueue::wake() {
    m_notEmpty.signal();
}

int32_t VUKmessageQueue::postMessage(VUKmessage *message, int32_t, void *, void *) {
    int32_t r = push(message);
    if (tQuiet) return r;
    // Signalled once the queue lock is free: a consumer spinning on the
    // event would otherwise find the lock taken and sleep on it.  A
    // consumer that took the message meanwhile finds the queue empty at
    // its next look and unsignals again.
    if (r == 1) m_notEmpty.signal();
    return r;
}

int32_t VUKmessageQueue::sendMessage(VUKmessage *message, int32_t spare, void *spare2,
                                     void *spare3) {
    if (message == nullptr) return 0;
    // One event serves every sender of this queue, so senders take turns; two at once could take
    // each other's wake-up. The thread that pops the queue must not send to it, as it would wait
    // for itself.
    Mutex::Lock sendLock(m_sendLock);
    // Keeps the message alive past the consumer's release, since isProcessed is read after the
    // wait.
    message->addRef();
    // Set before the post, because the consumer may run the message at once and signals only for
    // synchronous ones.
    message->setSynchronous(1);
    int32_t result = postMessage(message, spare, spare2, spare3);
    if (result == 1) {
        if (!m_processedEvent.wait(-1))
            result = 0;
        else
            result = message->isProcessed() ? 1 : 2;
        // Reset while m_sendLock is held, so the next sender doesn't return on this wake-up.
        m_processedEvent.unsignal();
    }
    message->release();
    return result;
}

// Answers 1 with a null message when the queue is empty; 0 means a null argument or a failed wait
// or pop.
int32_t VUKmessageQueue::popMessageCounted(VUKmessage **message, MessageQueueFlag wait,
                                           VUKEvent *busy, uint32_t *suspendCount) {
    if (message == nullptr) return 0;
    *message = nullptr;
    if (wait == MESSAGE_QUEUE_WAIT && !m_notEmpty.wait(-1)) return 0;
    Mutex::Lock lock(m_queueLock);
    if (suspendCount != nullptr) *suspendCount = m_suspendCount.load();
    if (m_storage.isEmpty()) {
        // A wake-up without a message (see the application queue's reset)
        // must not leave the consumer spinning.
        m_notEmpty.unsignal();
        return 1;
    }
    void *element = nullptr;
    if (!m_storage.pop(&element)) return 0;
    *message = static_cast<VUKmessage *>(element);
    // Done under the queue lock: a suspend either clears the message before it is popped or finds
    // the consumer busy and waits for it.
    if (busy != nullptr) busy->unsignal();
    if (m_storage.isEmpty()) m_notEmpty.unsignal();
    return 1;
}

int32_t VUKmessageQueue::popMessage(VUKmessage **message, MessageQueueFlag wait, VUKEvent *busy) {
    return popMessageCounted(message, wait, busy, nullptr);
}

// Suspends don't nest: one resume undoes several. The count still rises each time, so a consumer
// can tell that a suspend came between.
void VUKmessageQueue::suspend() {
    Mutex::Lock lock(m_queueLock);
    clearMessages();
    m_suspended.store(1);
    m_suspendCount.fetch_add(1);
}

void VUKmessageQueue::resume() {
    Mutex::Lock lock(m_queueLock);
    m_suspended.store(0);
}

void VUKmessageQueue::close() {
    Mutex::Lock lock(m_queueLock);
    // Unlike m_suspended this is not reset by resume, so push keeps refusing with 2.
    m_closed.store(1);
    clearMessages();
    m_suspended.store(1);
    m_suspendCount.fetch_add(1);
}

void VUKmessageQueue::signalProcessed(VUKmessage *message) {
    if (message != nullptr && message->isSynchronous()) m_processedEvent.signal();
}

// Callers hold m_queueLock. A cleared message keeps its processed mark at 0, so a sender woken
// here gets 2 and not 1.
void VUKmessageQueue::clearMessages() {
    while (!m_storage.isEmpty()) {
        void *element = nullptr;
        if (!m_storage.pop(&element)) break;
        VUKmessage *message = static_cast<VUKmessage *>(element);
        signalProcessed(message);
        message->release();
    }
    m_notEmpty.unsignal();
}

// ----------------------------------------------------- VUKmessageQueueThread

VUKmessageQueueThread::VUKmessageQueueThread()
    : m_idle(1), m_terminateGuard(1), m_quitAccepted(0), m_guardTaken(0), m_loopEnded(0) {}

VUKmessageQueueThread::~VUKmessageQueueThread() {
    // The most-derived destructor has stopped the thread already; this only
    // catches a queue thread used without a derived class.
    stopThread();
}

// Blocks while terminate or waitForExit holds the guard, then checks the state they left behind.
int VUKmessageQueueThread::passGate() {
    m_terminateGuard.wait(-1);
    return getStatus() == Running && !shouldTerminate();
}

int32_t VUKmessageQueueThread::postMessage(VUKmessage *message) {
    if (!passGate()) return 0;
    return m_queue.postMessage(message, 0, nullptr, nullptr);
}

int32_t VUKmessageQueueThread::postMessageNoWait(VUKmessage *message) {
    if (m_guardTaken.load() || getStatus() != Running || shouldTerminate()) return 0;
    return m_queue.postMessage(message, 0, nullptr, nullptr);
}

int32_t VUKmessageQueueThread::sendMessage(VUKmessage *message) {
    if (!passGate()) return 0;
    return m_queue.sendMessage(message, 0, nullptr, nullptr);
}

int32_t VUKmessageQueueThread::suspend() {
    if (!passGate()) return 0;
    // The queue is suspended first, so that nothing new can be popped once the wait for the
    // running message ends. Called from a message on this same thread it would wait for itself.
    m_queue.suspend();
    m_idle.wait(-1);
    return 1;
}

int32_t VUKmessageQueueThread::resume() {
    if (!passGate()) return 0;
    m_queue.resume();
    return 1;
}

void VUKmessageQueueThread::signalProcessed(VUKmessage *message) {
    m_queue.signalProcessed(message);
}

// Sets just the base flag. terminate() would queue another quit and wait for the very thread that
// is running this one.
void VUKmessageQueueThread::setToTerminate() {
    VUKThread::terminate();
}

void VUKmessageQueueThread::translateMessage(VUKmessage **) {}

void VUKmessageQueueThread::runMessage(VUKmessage *message) {
    message->run();
}

int VUKmessageQueueThread::run() {
    while (!shouldTerminate()) {
        VUKmessage *message = nullptr;
        if (!m_queue.popMessage(&message, MESSAGE_QUEUE_WAIT, &m_idle)) break;
        if (message != nullptr) {
            translateMessage(&message);
            runMessage(message);
            // Marked before the signal, because the woken sender reads the mark to choose between
            // 1 and 2.
            message->setProcessed(1);
            m_queue.signalProcessed(message);
            message->release();
        }
        m_idle.signal();
    }
    // A message that passed the gate just as the quit was queued sits
    // behind it: its sender is woken with 2, and nothing is queued again.
    m_loopEnded.store(1);
    m_queue.close();
    m_idle.signal();
    return 0;
}

// The lock admits one terminator at a time, the event holds back posters at passGate, and the flag
// lets postMessageNoWait refuse without waiting.
void VUKmessageQueueThread::takeGuard() {
    m_terminateLock.wait(-1);
    m_terminateGuard.unsignal();
    m_guardTaken.store(1);
}

void VUKmessageQueueThread::dropGuard() {
    // The lock goes last; released earlier, this call could reopen the gate that the next
    // terminator had just closed.
    m_guardTaken.store(0);
    m_terminateGuard.signal();
    m_terminateLock.release();
}

void VUKmessageQueueThread::terminate() {
    takeGuard();
    // A thread that never ran would leave the quit queued for ever.
    if (!m_quitAccepted.load() && getStatus() == Running && !m_loopEnded.load()) {
        VUKmsgQuit *quit = new (std::nothrow) VUKmsgQuit(this);
        if (quit != nullptr) {
            quit->addRef();
            // Goes straight to the queue, since passGate would block on the guard taken above. The
            // quit runs behind what is already queued; a suspended queue answers 2 and
            // m_quitAccepted stays 0.
            if (m_queue.sendMessage(quit, 0, nullptr, nullptr) == 1) m_quitAccepted.store(1);
            quit->release();
        }
    }
    dropGuard();
}

int VUKmessageQueueThread::waitForExit() {
    takeGuard();
    int result = 0;
    // Joins only when the loop is sure to end; otherwise it answers 0 at once instead of waiting
    // for a thread that goes on running.
    if (m_quitAccepted.load() || m_loopEnded.load()) result = VUKThread::waitForExit();
    dropGuard();
    return result;
}

void VUKmessageQueueThread::stopThread() {
    terminateAndWait();
    if (getStatus() == Running && !m_quitAccepted.load() && !m_loopEnded.load()) {
        // The quit was refused by a suspended queue: the thread must not
        // outlive its object.
        m_queue.resume();
        terminateAndWait();
    }
}

// ------------------------------------------------------------------ VUKmsgQuit

VUKmsgQuit::VUKmsgQuit(VUKmessageQueueThread *target) : VUKmessage(VUKMSG_QUIT), m_target(target) {}

// Runs on the target's own thread, so the loop finishes this message, wakes the terminator and
// then leaves.
int32_t VUKmsgQuit::run() {
    if (m_target != nullptr) m_target->setToTerminate();
    return 0;
}
