// Application queue and user messages.
#include <ulxsynth/appqueue.h>

#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <new>
#include <thread>

namespace {

// Between two offers of a declined message inside synchronize.
const long kRetryMs = 30;

// For these two codes the value is a pointer to a string from the malloc family, which the queue's
// side must free unless the callback has done so. With other codes the value is a plain number and
// must not reach free().
bool ownsString(int32_t code) {
    return code == ULXMSG_STRING_INDEX || code == ULXMSG_AUDIO_INDEX;
}

// Gives null for a message of another class, so callers test the result before asking for a code
// or value.
VUKmsgUser *asUser(VUKmessage *message) {
    return dynamic_cast<VUKmsgUser *>(message);
}

}  // namespace

// ------------------------------------------------------------------ VUKmsgUser

VUKmsgUser::VUKmsgUser(VUKappMessageQueue *queue, int32_t code, intptr_t value)
    : VUKmessage(VUKMSG_USER),
      m_queue(queue),
      m_value(value),
      m_code(code),
      m_result(0),
      m_stringTaken(0) {}

// Covers strings whose callback never ran, declined or aborted. m_stringTaken prevents a second
// free after the callback has freed the string.
VUKmsgUser::~VUKmsgUser() {
    if (ownsString(m_code) && !m_stringTaken && m_value != 0)
        free(reinterpret_cast<void *>(m_value));
}

// May run several times for one message, since a declined message is offered again; the string
// therefore stays owned here until an offer is answered with ULXCB_DONE.
int32_t VUKmsgUser::run() {
    int called = 0;
    // called separates a callback that answered 0 from no callback at all, which also yields 0.
    // Without it, an unregistered callback would look like one that took the string, and the
    // string would leak.
    m_result = m_queue != nullptr ? m_queue->callCallback(m_code, m_value, &called) : 0;
    // A callback that answered 0 has freed the string.
    if (called && m_result == ULXCB_DONE && ownsString(m_code)) m_stringTaken = 1;
    return m_result;
}

// --------------------------------------------------------------- VUKmsgSamples

VUKmsgSamples::VUKmsgSamples(VUKappMessageQueue *queue, const short *samples, int32_t count,
                             short *buffer)
    : VUKmsgUser(queue, ULXMSG_SAMPLES, static_cast<intptr_t>(count) * 2),
      m_samples(samples, samples + count),
      m_buffer(buffer),
      m_window(queue) {}

// Gives the block's room in the window back however the message ends: run, cleared from the queue
// or completed unrun. The queue must therefore outlive its samples messages.
VUKmsgSamples::~VUKmsgSamples() {
    m_window->samplesDone(static_cast<int32_t>(m_samples.size()));
}

int32_t VUKmsgSamples::run() {
    // Written again at each offer: a declined block is heard from the start.
    memcpy(m_buffer, m_samples.data(), m_samples.size() * sizeof(short));
    return VUKmsgUser::run();
}

// ---------------------------------------------------------- VUKappMessageQueue

VUKappMessageQueue::VUKappMessageQueue()
    : m_callback(nullptr),
      m_callbackData(nullptr),
      m_handle(nullptr),
      m_target(0),
      m_reached(0),
      m_paused(0),
      m_pending(nullptr),
      m_window(nullptr),
      m_messageNumber(0),
      m_resetCount(0),
      m_takenAt(0) {}

// A held-back message is not in the queue, so clearMessages() would miss it; it is completed
// separately, as unrun, which also frees a waiting sender.
VUKappMessageQueue::~VUKappMessageQueue() {
    Mutex::Lock lock(m_queueLock);
    if (m_pending != nullptr) {
        completeUnrun(m_pending);
        m_pending = nullptr;
    }
    // While the window still stands: a samples message leaves it as it ends.
    clearMessages();
}

void VUKappMessageQueue::registerCallback(void *handle, VUKappCallback callback, void *data,
                                          int16_t messageNumber, void *window) {
    // All five fields change under one lock, so a reader holding it never pairs a new callback
    // with the old handle or data.
    Mutex::Lock lock(m_callbackLock);
    m_handle = handle;
    m_callback = callback;
    m_callbackData = data;
    m_messageNumber = messageNumber;
    m_window = window;
}

int VUKappMessageQueue::callbackRegistered() {
    Mutex::Lock lock(m_callbackLock);
    return m_callback != nullptr;
}

int32_t VUKappMessageQueue::callCallback(int32_t code, intptr_t value) {
    return callCallback(code, value, nullptr);
}

// Copies the callback, handle and data together under the lock, then calls without it. A
// registration made meanwhile takes effect from the next call. called may be null when the caller
// needs no such distinction.
int32_t VUKappMessageQueue::callCallback(int32_t code, intptr_t value, int *called) {
    VUKappCallback callback;
    void *handle;
    void *data;
    {
        Mutex::Lock lock(m_callbackLock);
        callback = m_callback;
        handle = m_handle;
        data = m_callbackData;
    }
    if (called != nullptr) *called = callback != nullptr;
    // Not under the lock: the callback may take as long as it likes.
    return callback != nullptr ? callback(handle, code, value, data) : 0;
}

// Ownership of a string value passes in with the call: the message frees it later, or it is freed
// here when no message could be allocated. Returns 1 for any nonzero result of the queue,
// otherwise 0.
int32_t VUKappMessageQueue::deliverUser(int32_t code, intptr_t value, bool wait) {
    VUKmsgUser *message = new (std::nothrow) VUKmsgUser(this, code, value);
    if (message == nullptr) {
        if (ownsString(code) && value != 0) free(reinterpret_cast<void *>(value));
        return 0;
    }
    void *window;
    void *data;
    int16_t number;
    {
        // Released before sending: a sender that waits while holding it would block callCallback()
        // on the thread that has to run the message.
        Mutex::Lock lock(m_callbackLock);
        window = m_window;
        data = m_callbackData;
        number = m_messageNumber;
    }
    // Another thread may run and release the message before the send returns; this extra reference
    // keeps it alive until then.
    message->addRef();
    int32_t r = wait ? sendMessage(message, number, window, data)
                     : postMessage(message, number, window, data);
    message->release();
    return r != 0;
}

int32_t VUKappMessageQueue::postUser(int32_t code, intptr_t value) {
    return deliverUser(code, value, false);
}

int32_t VUKappMessageQueue::sendUser(int32_t code, intptr_t value) {
    return deliverUser(code, value, true);
}

// Queues without waking the reader, and wakes it only once enough messages or samples have
// gathered. Only a result of 1 is counted towards that; any other nonzero result is still reported
// as 1.
int32_t VUKappMessageQueue::pushQuiet(VUKmsgUser *message, int32_t samples) {
    message->addRef();
    int32_t r = postQuietly(message);
    message->release();
    if (r != 1) return r != 0;
    m_quietSamples += samples;
    if (++m_quietMessages >= kWakeMessages || m_quietSamples >= kWakeSamples) signalQuiet();
    return 1;
}

int32_t VUKappMessageQueue::postQuiet(int32_t code, intptr_t value) {
    VUKmsgUser *message = new (std::nothrow) VUKmsgUser(this, code, value);
    if (message == nullptr) {
        if (ownsString(code) && value != 0) free(reinterpret_cast<void *>(value));
        return 0;
    }
    return pushQuiet(message, 0);
}

// Blocks while the window is full, so synthesis cannot run far ahead of the reader. An empty block
// counts as posted and queues nothing.
int32_t VUKappMessageQueue::postSamples(const short *samples, int32_t count, short *buffer) {
    if (count <= 0) return 1;
    {
        std::unique_lock<std::mutex> hold(m_windowLock);
        // A block larger than the whole window is let through once nothing is in flight; otherwise
        // it would wait forever. With a window of 1000 samples, 800 in flight and a block of 300,
        // the sum of 1100 waits until at least 100 are given back.
        if (m_inFlight > 0 && m_inFlight + count > kWindowSamples) {
            // What waits is the application's now; a stop empties the
            // queue, which also frees the window.
            hold.unlock();
            signalQuiet();
            hold.lock();
            m_windowFree.wait(
                hold, [&] { return m_inFlight == 0 || m_inFlight + count <= kWindowSamples; });
        }
        // Counted before the message exists, because its destructor subtracts the same count; when
        // allocation fails, samplesDone() undoes it by hand.
        m_inFlight += count;
    }
    VUKmsgSamples *message = new (std::nothrow) VUKmsgSamples(this, samples, count, buffer);
    if (message == nullptr) {
        samplesDone(count);
        return 0;
    }
    // True only for the first block since wakeQuiet(), which is signalled at once instead of
    // waiting for a batch to fill.
    const bool first = !m_streaming.exchange(true);
    int32_t r = pushQuiet(message, count);
    if (first) {
        signalQuiet();
        // The application waits for the first block: on a core it shares
        // with this thread it would run only when this one's slice ends
        // (some milliseconds of synthesis later), so hand the core over.
        std::this_thread::yield();
    }
    return r;
}

void VUKappMessageQueue::wakeQuiet() {
    m_streaming = false;
    signalQuiet();
}

void VUKappMessageQueue::signalQuiet() {
    // The exchange lets one caller claim the batch, so with nothing gathered since the last signal
    // no wake-up is given.
    if (m_quietMessages.exchange(0) == 0) return;
    m_quietSamples = 0;
    wake();
}

void VUKappMessageQueue::samplesDone(int32_t count) {
    {
        std::lock_guard<std::mutex> hold(m_windowLock);
        m_inFlight -= count;
    }
    m_windowFree.notify_one();
}

void VUKappMessageQueue::updateSynthNumber(int32_t number) {
    m_target.store(number);
}

int32_t VUKappMessageQueue::getSynthNumber() const {
    return m_target.load();
}

// Equal numbers mean nothing is outstanding, so poll() and synchronize() then answer 2 unless
// paused.
void VUKappMessageQueue::resetSynthNumber() {
    Mutex::Lock lock(m_queueLock);
    m_target.store(0);
    m_reached.store(0);
    m_resetCount.fetch_add(1);
    // A synchronize waiting for a message on another thread wakes, finds
    // the queue empty and sees the reset.
    m_notEmpty.signal();
}

void VUKappMessageQueue::pauseMessageQueue(int paused) {
    m_paused.store(paused);
}

void VUKappMessageQueue::suspend() {
    Mutex::Lock lock(m_queueLock);
    VUKmessageQueue::suspend();
    // A message a poll held back is outside the queue: its sender would
    // never be woken by the clearing.
    if (m_pending != nullptr) {
        completeUnrun(m_pending);
        m_pending = nullptr;
    }
}

void VUKappMessageQueue::resume() {
    VUKmessageQueue::resume();
}

int VUKappMessageQueue::hasPendingMessage() {
    Mutex::Lock lock(m_queueLock);
    return m_pending != nullptr;
}

// The flag is set before the signal, so a woken sender reads that its message did not run. The
// release comes last because it may destroy the message.
void VUKappMessageQueue::completeUnrun(VUKmessage *message) {
    message->setProcessed(0);
    signalProcessed(message);
    message->release();
}

void VUKappMessageQueue::complete(VUKmessage *message) {
    signalProcessed(message);
    message->release();
}

// Keeps a message for the next poll(). If the queue was suspended since takenAt, the clearing is
// already over and would not find it, so it is completed as unrun instead.
void VUKappMessageQueue::park(VUKmessage *message, uint32_t takenAt) {
    Mutex::Lock lock(m_queueLock);
    if (suspendCount() != takenAt) {
        completeUnrun(message);
        return;
    }
    m_pending = message;
}

// Records a finished synthesis number and tells whether it is the awaited one: with a target of 3,
// number 2 is stored and gives false, number 3 gives true. A marker taken before a suspend changes
// nothing.
bool VUKappMessageQueue::reach(int32_t number, uint32_t takenAt) {
    Mutex::Lock lock(m_queueLock);
    if (suspendCount() != takenAt) return false;
    m_reached.store(number);
    return number == m_target.load();
}

int32_t VUKappMessageQueue::popMessage(VUKmessage **message, MessageQueueFlag wait,
                                       VUKEvent *busy) {
    uint32_t takenAt = 0;
    int32_t r = popMessageCounted(message, wait, busy, &takenAt);
    // Kept so that the caller can later compare it with suspendCount() and notice a stop that came
    // after the message was taken.
    m_takenAt.store(takenAt);
    return r;
}

int32_t VUKappMessageQueue::runMessage(VUKmessage *message) {
    int32_t result = message->run();
    message->setProcessed(1);
    return result;
}

// Runs messages on the calling thread until the target number is reached. Returns 4 when it is, 2
// when nothing is outstanding or a reset came, 1 when paused, -2 when taking a message fails and
// -18 when the callback aborts.
int32_t VUKappMessageQueue::synchronize() {
    // The reset count is read before the numbers: a reset between the two
    // (its wake-up already given) would otherwise be waited through.
    const uint32_t resets = m_resetCount.load();
    if (m_paused.load()) return 1;
    if (m_target.load() == m_reached.load()) return 2;
    for (;;) {
        if (m_resetCount.load() != resets) return 2;
        VUKmessage *message = nullptr;
        if (!popMessage(&message, MESSAGE_QUEUE_WAIT, nullptr)) return -2;
        // A wake-up without a message goes round again, so that the reset count is checked before
        // the next wait.
        if (message == nullptr) continue;
        uint32_t takenAt = m_takenAt.load();
        VUKmsgUser *user = asUser(message);
        int done = 0;
        if (user != nullptr && user->getCode() == ULXMSG_SYNTH_DONE) {
            done = reach((int32_t)user->getValue(), takenAt);
            complete(message);
        } else {
            int32_t result = runMessage(message);
            bool unrun = false;
            while (result == ULXCB_DECLINED) {
                VUKThread::sleep(kRetryMs, 0);
                // A stop since the message was taken has cleared the queue
                // around it: complete it as unrun, so that its sender is free.
                if (suspendCount() != takenAt) {
                    unrun = true;
                    break;
                }
                result = runMessage(message);
            }
            if (unrun)
                completeUnrun(message);
            else
                complete(message);
            if (result == ULXCB_ABORT) return -18;
        }
        if (done) return 4;
    }
}

// Does one slice of work without waiting. Returns 3 while more may follow, 4 when the target is
// reached, 2 when nothing is outstanding, and when paused 6 or 1, depending on whether the numbers
// agree.
int32_t VUKappMessageQueue::poll() {
    if (m_paused.load()) return m_target.load() == m_reached.load() ? 6 : 1;
    if (m_target.load() == m_reached.load()) return 2;

    VUKmessage *pending;
    uint32_t takenAt;
    {
        Mutex::Lock lock(m_queueLock);
        pending = m_pending;
        m_pending = nullptr;
        // Read under the same lock that takes the message out, so a suspend after this point shows
        // as a changed count.
        takenAt = suspendCount();
    }
    if (pending != nullptr) {
        int32_t result = runMessage(pending);
        if (result == ULXCB_DONE)
            complete(pending);
        else
            park(pending, takenAt);
        return result == ULXCB_ABORT ? -18 : 3;
    }

    // Here 2 means "keep going": markers short of the target and ordinary accepted messages leave
    // it unchanged, and the loop takes the next message.
    int32_t result = 2;
    while (result == 2) {
        VUKmessage *message = nullptr;
        if (!popMessage(&message, MESSAGE_QUEUE_NO_WAIT, nullptr)) return -2;
        if (message == nullptr) return 3;
        takenAt = m_takenAt.load();
        VUKmsgUser *user = asUser(message);
        if (user != nullptr && user->getCode() == ULXMSG_SYNTH_DONE) {
            if (reach((int32_t)user->getValue(), takenAt)) result = 4;
            complete(message);
            continue;
        }
        const bool samples = user != nullptr && user->getCode() == ULXMSG_SAMPLES;
        int32_t r = runMessage(message);
        if (r == ULXCB_ABORT) {
            complete(message);
            result = -18;
        } else if (r == ULXCB_DECLINED) {
            park(message, takenAt);
            result = 3;
        } else {
            complete(message);
            // One block a call, however many wait: the application gets
            // back between blocks (to read its input, to stop) as it did
            // when the synthesis thread waited for each.
            if (samples) result = 3;
        }
    }
    return result;
}

// Repeats poll() while it answers 3, for at most about ms milliseconds; poll() runs at least once,
// even with 0.
int32_t VUKappMessageQueue::pollWait(long ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int32_t r = poll();
    while (r == 3) {
        long left = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          deadline - std::chrono::steady_clock::now())
                                          .count());
        if (left <= 0) break;
        // A held-back message gives no new signal, so it is retried by time: with 200 ms left the
        // sleep is 30 ms, with 12 left it is 12. Otherwise the wait ends early when a message
        // arrives.
        if (hasPendingMessage())
            VUKThread::sleep(left < kRetryMs ? left : kRetryMs, 0);
        else
            m_notEmpty.wait(left);
        r = poll();
    }
    return r;
}
