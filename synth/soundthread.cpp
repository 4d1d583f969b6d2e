// The sound thread, its output and its messages.
#include <ulxsynth/soundthread.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <new>

namespace {

// A write or flush that the output answered with 2 (full or held) is sent
// again after this many milliseconds.
const long kRetryMs = 125;
// Period of the poll that reports played indices.
const uint32_t kPollPeriodMs = 30;
// Larger writes go out in pieces of kPieceSamples.
const uint32_t kLargestWrite = 4000;
const uint32_t kPieceSamples = 1000;

int32_t valueAt(const int32_t *p) {
    return p != nullptr ? *p : 0;
}

void store(int32_t *p, int32_t value) {
    if (p != nullptr) *p = value;
}

// The file of that name, in the format its extension selects.  An
// extension naming the device format ("x.dev") would send the sound to the
// speaker instead of the file asked for: such a name is written as wav, as
// one whose extension names no format.
int chooseFile(SoundFile *file, char *name, int encoding) {
    SoundFormatStruct *format = soundFormatNamed(soundFileExtension(name));
    if (format == nullptr || format->isFile) return soundFileSetFile(file, name, encoding);
    int r = soundFileFormat(file, "", encoding);
    if (r) file->name = name;
    return r;
}

// ---- the messages ------------------------------------------------------------

class OutputMessage : public VUKmessage {
public:
    OutputMessage(uint32_t type, SoundOutput *output) : VUKmessage(type), m_output(output) {}
    int32_t result = 0;

protected:
    SoundOutput *m_output;
};

class ThreadMessage : public VUKmessage {
public:
    ThreadMessage(uint32_t type, SoundThread *thread) : VUKmessage(type), m_thread(thread) {}
    int32_t result = 0;

protected:
    SoundThread *m_thread;
};

class VUKmsgSoundFileOpen : public OutputMessage {
public:
    explicit VUKmsgSoundFileOpen(SoundOutput *output) : OutputMessage(VUKMSG_SOUND_OPEN, output) {}
    int32_t run() override { return result = m_output->open(); }
};

class VUKmsgSoundFileWrite : public OutputMessage {
public:
    VUKmsgSoundFileWrite(SoundOutput *output, const int32_t *samples, uint32_t count)
        : OutputMessage(VUKMSG_SOUND_WRITE, output), m_samples(samples), m_count(count) {}
    int32_t run() override { return result = m_output->write(m_samples, m_count); }

private:
    const int32_t *m_samples;
    uint32_t m_count;
};

// A write that owns a copy of its samples and is posted, so that the
// synthesis goes on while the sound thread writes.  Nothing is written
// after a queued write failed, until the output is closed or reset.
class VUKmsgSoundFileQueuedWrite : public ThreadMessage {
public:
    VUKmsgSoundFileQueuedWrite(SoundThread *thread, int32_t *samples, uint32_t count)
        : ThreadMessage(VUKMSG_SOUND_WRITE, thread), m_samples(samples), m_count(count) {}
    // Also for a write a stop cleared away unrun.
    ~VUKmsgSoundFileQueuedWrite() override {
        free(m_samples);
        m_thread->queuedWriteDone();
    }
    int32_t run() override {
        if (m_thread->queuedWriteFailed()) return result = 0;
        int r = m_thread->output().write(m_samples, m_count);
        // Files are never full; a hold set on one is waited out as the
        // synchronous write would, until a stop suspends the queue.
        while (r == 2 && !m_thread->queue().isSuspended()) {
            m_thread->waitRetry();
            r = m_thread->output().write(m_samples, m_count);
        }
        if (r == 0) m_thread->setQueuedWriteFailed(true);
        return result = r;
    }

private:
    int32_t *m_samples;
    uint32_t m_count;
};

class VUKmsgSoundFileHold : public OutputMessage {
public:
    VUKmsgSoundFileHold(SoundOutput *output, int hold)
        : OutputMessage(VUKMSG_SOUND_HOLD, output), m_hold(hold) {}
    int32_t run() override { return result = m_output->hold(m_hold); }

private:
    int m_hold;
};

class VUKmsgSoundFileClose : public ThreadMessage {
public:
    explicit VUKmsgSoundFileClose(SoundThread *thread)
        : ThreadMessage(VUKMSG_SOUND_CLOSE, thread) {}
    int32_t run() override { return result = m_thread->closeHere(); }
};

class VUKmsgSoundFileReset : public ThreadMessage {
public:
    explicit VUKmsgSoundFileReset(SoundThread *thread)
        : ThreadMessage(VUKMSG_SOUND_RESET, thread) {}
    int32_t run() override {
        m_thread->setQueuedWriteFailed(false);
        return result = m_thread->output().reset();
    }
};

class VUKmsgSoundFileFlush : public OutputMessage {
public:
    explicit VUKmsgSoundFileFlush(SoundOutput *output)
        : OutputMessage(VUKMSG_SOUND_FLUSH, output) {}
    int32_t run() override { return result = m_output->flush(); }
};

class VUKmsgSoundFileInsertIndex : public ThreadMessage {
public:
    VUKmsgSoundFileInsertIndex(SoundThread *thread, int32_t index)
        : ThreadMessage(VUKMSG_SOUND_INSERT_INDEX, thread), m_index(index) {}
    int32_t run() override { return result = m_thread->insertIndexHere(m_index); }

private:
    int32_t m_index;
};

class VUKmsgSoundFileStatus : public OutputMessage {
public:
    explicit VUKmsgSoundFileStatus(SoundOutput *output)
        : OutputMessage(VUKMSG_SOUND_STATUS, output) {}
    int32_t run() override { return result = m_output->getStatus(); }
};

class VUKmsgSoundFilePoll : public ThreadMessage {
public:
    explicit VUKmsgSoundFilePoll(SoundThread *thread) : ThreadMessage(VUKMSG_SOUND_POLL, thread) {}
    // A closed output is not polled; the timer waits for the next open.
    int32_t run() override { return result = m_thread->polling() ? m_thread->output().poll() : 0; }
};

class VUKmsgSoundFileSetIndexCallback : public ThreadMessage {
public:
    VUKmsgSoundFileSetIndexCallback(SoundThread *thread, SoundIndexCallback callback, void *data)
        : ThreadMessage(VUKMSG_SOUND_SET_INDEX_CALLBACK, thread),
          m_callback(callback),
          m_data(data) {}
    int32_t run() override { return result = m_thread->setIndexCallbackHere(m_callback, m_data); }

private:
    SoundIndexCallback m_callback;
    void *m_data;
};

// What a synthesis does to open its output, as one message: see
// SoundThread::startUpHere.
class VUKmsgSoundFileStartUp : public ThreadMessage {
public:
    VUKmsgSoundFileStartUp(SoundThread *thread, SoundIndexCallback callback, void *data)
        : ThreadMessage(VUKMSG_SOUND_OPEN, thread), m_callback(callback), m_data(data) {}
    int32_t opened = 0;
    int32_t run() override { return result = m_thread->startUpHere(m_callback, m_data, &opened); }

private:
    SoundIndexCallback m_callback;
    void *m_data;
};

// The end of a synthesis to a file, as one message: see
// SoundThread::drainFileHere.
class VUKmsgSoundFileDrain : public ThreadMessage {
public:
    VUKmsgSoundFileDrain(SoundThread *thread, int32_t index, bool close)
        : ThreadMessage(VUKMSG_SOUND_FLUSH, thread), m_index(index), m_close(close) {}
    int32_t failed = 0;
    int32_t run() override { return result = m_thread->drainFileHere(m_index, m_close, &failed); }

private:
    int32_t m_index;
    bool m_close;
};

class VUKmsgSoundFileSetup : public OutputMessage {
public:
    VUKmsgSoundFileSetup(SoundOutput *output, char *name, int32_t *rate, int32_t *width,
                         int32_t *encoding, int32_t *numBlocks, int32_t *sizeBlocks,
                         int32_t *numPrerollBlocks, int32_t *sizePrerollBlocks)
        : OutputMessage(VUKMSG_SOUND_SETUP, output),
          m_name(name),
          m_rate(rate),
          m_width(width),
          m_encoding(encoding),
          m_numBlocks(numBlocks),
          m_sizeBlocks(sizeBlocks),
          m_numPrerollBlocks(numPrerollBlocks),
          m_sizePrerollBlocks(sizePrerollBlocks) {}
    int32_t run() override {
        return result = m_output->setup(m_name,
                                        m_rate,
                                        m_width,
                                        m_encoding,
                                        m_numBlocks,
                                        m_sizeBlocks,
                                        m_numPrerollBlocks,
                                        m_sizePrerollBlocks);
    }

private:
    char *m_name;
    int32_t *m_rate, *m_width, *m_encoding, *m_numBlocks, *m_sizeBlocks, *m_numPrerollBlocks,
        *m_sizePrerollBlocks;
};

// Builds a message, holds the caller's reference while use() sends or
// posts it, and answers use()'s result; failed when out of memory.
template <typename M, typename Use, typename... Args>
int32_t withMessage(int32_t failed, Use use, Args... args) {
    M *m = new (std::nothrow) M(args...);
    if (m == nullptr) return failed;
    m->addRef();
    int32_t out = use(m);
    m->release();
    return out;
}

}  // namespace

// ------------------------------------------------------------------ SoundOutput

SoundOutput::SoundOutput() : m_hold(0) {
    constructSoundFile(&m_file);
}

int SoundOutput::isOpen() {
    int32_t status = soundFileGetStatus(&m_file);
    return status == SOUND_STATUS_INPUT || status == SOUND_STATUS_APPEND;
}

int SoundOutput::setup(char *name, int32_t *rate, int32_t *width, int32_t *encoding,
                       int32_t *numBlocks, int32_t *sizeBlocks, int32_t *numPrerollBlocks,
                       int32_t *sizePrerollBlocks) {
    soundFileRate(&m_file, valueAt(rate));
    soundFileWidth(&m_file, valueAt(width));
    soundFileNumDeviceBlocks(&m_file, valueAt(numBlocks));
    soundFileSizeDeviceBlocks(&m_file, valueAt(sizeBlocks));
    soundFileNumPrerollDeviceBlocks(&m_file, valueAt(numPrerollBlocks));
    soundFileSizePrerollDeviceBlocks(&m_file, valueAt(sizePrerollBlocks));

    int enc = valueAt(encoding);
    int result;
    if (name == nullptr) {
        // The device code takes -1 as device 0.
        result = soundFileSetDevice(&m_file, -1, enc);
    } else {
        // A device is a number written exactly as "%d" prints it: 0, 1 and
        // -1 are devices; 01, 1.wav, " 1" and x are files.
        long value = strtol(name, nullptr, 10);
        if (value > 2147483647L) value = 2147483647L;
        if (value < -2147483647L - 1) value = -2147483647L - 1;
        if (value != 0 || name[0] == '0') {
            char text[16];
            snprintf(text, sizeof text, "%d", (int)value);
            if (strcmp(text, name) == 0)
                result = soundFileSetDevice(&m_file, (int)value, enc);
            else
                result = chooseFile(&m_file, name, enc);
        } else {
            result = chooseFile(&m_file, name, enc);
        }
    }
    store(encoding, m_file.encoding);
    store(rate, m_file.rate);
    store(width, m_file.width);
    return result == 1;
}

int SoundOutput::open() {
    return soundFileOpenAppend(&m_file);
}

int SoundOutput::close() {
    int r = soundFileClose(&m_file);
    if (r) m_hold = 0;
    return r;
}

int SoundOutput::reset() {
    int r = soundFileReset(&m_file);
    if (r) m_hold = 0;
    return r;
}

int SoundOutput::hold(int flag) {
    flag = flag != 0;
    if (!isOpen()) {
        // Applied by the next write, which opens the output.
        m_hold = flag;
        return 1;
    }
    if (flag == m_hold) return 1;
    int r = soundFileHold(&m_file, flag);
    if (r) m_hold = flag;
    return r;
}

int SoundOutput::flush() {
    return soundFileFlush(&m_file);
}

int SoundOutput::insertIndex(int32_t index) {
    return soundFileInsertIndex(&m_file, index);
}

int SoundOutput::write(const int32_t *samples, uint32_t count) {
    if (!isOpen() && soundFileOpenAppend(&m_file) != 1) return 0;
    // A hold set while the output was closed: a held device answers 2.
    if (m_hold) soundFileHold(&m_file, 1);
    return soundFileWrite(&m_file, &linear16SampleFormat, samples, count);
}

int SoundOutput::getStatus() {
    return soundFileGetStatus(&m_file);
}

int SoundOutput::poll() {
    return soundFilePoll(&m_file);
}

void SoundOutput::setIndexCallback(SoundIndexCallback callback, void *data) {
    soundFileSetIndexCallback(&m_file, callback, data);
}

// ------------------------------------------------------------------ SoundThread

SoundThread::SoundThread(TimerThread *timer)
    : m_interrupts(0),
      m_retryGeneration(0),
      m_timer(timer),
      m_pollTimer(nullptr),
      m_queueWrites(0),
      m_queuedWrites(0),
      m_queuedWriteFailed(0) {
    m_output.setInterrupt(&m_interrupts);
    // Last: the object is complete before its thread runs.
    start();
}

void SoundThread::beginInterrupt() {
    m_interrupts.fetch_add(1);
    std::lock_guard<std::mutex> lock(m_retryLock);
    ++m_retryGeneration;
    m_retryWake.notify_all();
}

void SoundThread::endInterrupt() {
    m_interrupts.fetch_sub(1);
    std::lock_guard<std::mutex> lock(m_retryLock);
    ++m_retryGeneration;
    m_retryWake.notify_all();
}

void SoundThread::waitRetry() {
    std::unique_lock<std::mutex> lock(m_retryLock);
    const uint64_t seen = m_retryGeneration;
    // A stop whose wake-up came before this wait: the next try is refused
    // at once.
    if (queue().isSuspended()) return;
    m_retryWake.wait_for(
        lock, std::chrono::milliseconds(kRetryMs), [&] { return m_retryGeneration != seen; });
}

int32_t SoundThread::suspend() {
    beginInterrupt();
    int32_t r = VUKmessageQueueThread::suspend();
    endInterrupt();
    return r;
}

SoundThread::~SoundThread() {
    stopThread();
    // Queued writes still waiting go while this object is whole: each
    // counts itself off as it is freed.
    queue().close();
    killPollTimer();
    // Owners close first; an output left open would keep its device or
    // file for ever, and nobody else touches it now.
    if (m_output.getStatus() != SOUND_STATUS_CLOSED) m_output.close();
}

void SoundThread::killPollTimer() {
    m_polling.store(0);
    if (m_pollTimer != nullptr && m_timer != nullptr) m_timer->killTimer(m_pollTimer);
    m_pollTimer = nullptr;
}

int32_t SoundThread::closeHere() {
    // The poll timer stays for the next open: starting and joining its
    // thread cost more than a short synthesis.  Polls and indices stop.
    setPolling(false);
    setQueuedWriteFailed(false);
    return m_output.close();
}

int32_t SoundThread::setIndexCallbackHere(SoundIndexCallback callback, void *data) {
    m_output.setIndexCallback(callback, data);
    if (callback == nullptr) {
        killPollTimer();
        return 1;
    }
    // One poll timer at most: one kept from an earlier open serves the
    // new registration (it polls the same output).
    if (m_pollTimer != nullptr) {
        setPolling(true);
        return 1;
    }
    VUKmsgSoundFilePoll *poll = new (std::nothrow) VUKmsgSoundFilePoll(this);
    TimerThreadTimer *t = nullptr;
    if (poll != nullptr) {
        poll->addRef();
        if (m_timer != nullptr) t = m_timer->setTimer(this, poll, kPollPeriodMs);
        poll->release();
    }
    m_pollTimer = t;
    setPolling(t != nullptr);
    return t != nullptr;
}

int32_t SoundThread::asFlag(VUKmessage *message, const int32_t *result) {
    int32_t r = sendMessage(message);
    return r == 0 ? 0 : r == 2 ? 1 : (*result & 1);
}

int32_t SoundThread::retrying(VUKmessage *message, const int32_t *result) {
    int32_t out;
    for (;;) {
        int32_t r = sendMessage(message);
        if (r == 0) {
            out = 0;
        } else if (r == 2) {
            out = 1;  // a stop cleared it away
        } else if (*result == 2) {
            waitRetry();
            continue;
        } else {
            out = *result == 1;
        }
        break;
    }
    return out;
}

int32_t SoundThread::setup(char *name, int32_t *rate, int32_t *width, int32_t *encoding,
                           int32_t *numBlocks, int32_t *sizeBlocks, int32_t *numPrerollBlocks,
                           int32_t *sizePrerollBlocks) {
    return withMessage<VUKmsgSoundFileSetup>(
        0,
        [this](VUKmsgSoundFileSetup *m) {
            int32_t r = sendMessage(m);
            if (r == 1 && m->result == 1) {
                // Read after the set-up ran: a file is never full nor held
                // by a device, so its writes can be queued.
                const SoundFile &f = m_output.soundFile();
                m_queueWrites.store(f.format != nullptr && f.format->isFile ? 1 : 0);
            }
            return r == 0 ? 0 : r == 2 ? 4 : m->result == 1 ? 1 : 5;
        },
        &m_output,
        name,
        rate,
        width,
        encoding,
        numBlocks,
        sizeBlocks,
        numPrerollBlocks,
        sizePrerollBlocks);
}

int32_t SoundThread::open() {
    return withMessage<VUKmsgSoundFileOpen>(
        0,
        [this](VUKmsgSoundFileOpen *m) {
            int32_t r = sendMessage(m);
            return r == 0 ? 0 : r == 2 ? 4 : m->result == 1 ? 1 : 0;
        },
        &m_output);
}

int32_t SoundThread::write(const int32_t *samples, uint32_t count) {
    if (count > kLargestWrite) {
        int32_t r = 1;
        for (uint32_t at = 0; at < count; at += kPieceSamples) {
            uint32_t n = count - at < kPieceSamples ? count - at : kPieceSamples;
            r = write(samples + at, n);
            if (r == 0) break;
        }
        return r;
    }
    return withMessage<VUKmsgSoundFileWrite>(
        0,
        [this](VUKmsgSoundFileWrite *m) { return retrying(m, &m->result); },
        &m_output,
        samples,
        count);
}

int32_t SoundThread::writeQueued(const int32_t *samples, uint32_t count) {
    if (m_queuedWriteFailed.load()) return 0;
    // A device may answer full or held and is written synchronously, as is
    // any block beyond the queue's bound: sent behind the queued ones, it
    // returns once they are all written.
    if (!m_queueWrites.load() || m_queuedWrites.load() >= kMaxQueuedWrites || count == 0) {
        int32_t r = write(samples, count);
        return m_queuedWriteFailed.load() ? 0 : r;
    }
    int32_t *copy = static_cast<int32_t *>(malloc(static_cast<size_t>(count) * sizeof(int32_t)));
    if (copy == nullptr) return write(samples, count);
    memcpy(copy, samples, static_cast<size_t>(count) * sizeof(int32_t));
    m_queuedWrites.fetch_add(1);
    VUKmsgSoundFileQueuedWrite *m =
        new (std::nothrow) VUKmsgSoundFileQueuedWrite(this, copy, count);
    if (m == nullptr) {
        free(copy);
        m_queuedWrites.fetch_sub(1);
        return write(samples, count);
    }
    m->addRef();
    int32_t r = postMessage(m);
    m->release();
    // Refused by a suspended queue (a stop) counts as written, as for write.
    return r == 1 || r == 2;
}

int32_t SoundThread::hold(int flag) {
    beginInterrupt();
    int32_t r = withMessage<VUKmsgSoundFileHold>(
        0, [this](VUKmsgSoundFileHold *m) { return asFlag(m, &m->result); }, &m_output, flag);
    endInterrupt();
    return r;
}

int32_t SoundThread::close() {
    return withMessage<VUKmsgSoundFileClose>(
        0, [this](VUKmsgSoundFileClose *m) { return asFlag(m, &m->result); }, this);
}

int32_t SoundThread::reset() {
    return withMessage<VUKmsgSoundFileReset>(
        0, [this](VUKmsgSoundFileReset *m) { return asFlag(m, &m->result); }, this);
}

int32_t SoundThread::flush() {
    int32_t r = withMessage<VUKmsgSoundFileFlush>(
        0, [this](VUKmsgSoundFileFlush *m) { return retrying(m, &m->result); }, &m_output);
    // Run behind every queued write: a failure among them is known now.
    return m_queuedWriteFailed.load() ? 0 : r;
}

int32_t SoundThread::insertIndex(int32_t index) {
    if (directToFile()) {
        Mutex::Lock lock(m_runLock);
        if (queue().isSuspended()) return 1;
        if (m_queuedWrites.load() == 0) return insertIndexHere(index);
    }
    return withMessage<VUKmsgSoundFileInsertIndex>(
        0,
        [this](VUKmsgSoundFileInsertIndex *m) {
            int32_t r = postMessage(m);
            return (int32_t)(r == 1 || r == 2);
        },
        this,
        index);
}

int32_t SoundThread::getStatus() {
    return withMessage<VUKmsgSoundFileStatus>(
        5,
        [this](VUKmsgSoundFileStatus *m) {
            int32_t r = sendMessage(m);
            return r == 0 ? 5 : r == 2 ? 4 : m->result;
        },
        &m_output);
}

int32_t SoundThread::setIndexCallback(SoundIndexCallback callback, void *data) {
    return withMessage<VUKmsgSoundFileSetIndexCallback>(
        0,
        [this](VUKmsgSoundFileSetIndexCallback *m) { return asFlag(m, &m->result); },
        this,
        callback,
        data);
}

int32_t SoundThread::startUpHere(SoundIndexCallback callback, void *data, int32_t *opened) {
    *opened = 0;
    int32_t status = m_output.getStatus();
    if (status != SOUND_STATUS_CLOSED) return status;
    *opened = m_output.open() == 1 ? 1 : 0;
    if (*opened && !setIndexCallbackHere(callback, data)) {
        closeHere();
        *opened = -1;
    }
    return status;
}

int32_t SoundThread::startUp(SoundIndexCallback callback, void *data, int32_t *opened) {
    *opened = 0;
    if (writesFile()) {
        Mutex::Lock lock(m_runLock);
        // What a message sent now would meet: refused during a stop, not
        // run once the thread has ended.
        if (VUKThread::getStatus() != Running || shouldTerminate()) return 5;
        if (queue().isSuspended()) return 4;
        return startUpHere(callback, data, opened);
    }
    return withMessage<VUKmsgSoundFileStartUp>(
        5,
        [this, opened](VUKmsgSoundFileStartUp *m) {
            int32_t r = sendMessage(m);
            if (r == 1) *opened = m->opened;
            return r == 0 ? 5 : r == 2 ? 4 : m->result;
        },
        this,
        callback,
        data);
}

// The status, and when the output is open and index is not 0 the marker,
// one sample of silence, the flush and, when asked, the close (stopping at
// the first that fails).  A file reports the marker as it is inserted:
// nothing is left to wait for before the close.
int32_t SoundThread::drainFileHere(int32_t index, bool close, int32_t *failed) {
    *failed = 0;
    int32_t status = m_output.getStatus();
    if ((status != SOUND_STATUS_INPUT && status != SOUND_STATUS_APPEND) || index == 0)
        return status;
    insertIndexHere(index);
    static const int32_t kSilence[1] = {0};
    int r = m_output.write(kSilence, 1);
    while (r == 2 && !queue().isSuspended()) {
        waitRetry();
        r = m_output.write(kSilence, 1);
    }
    if (r == 0 || m_output.flush() == 0 || queuedWriteFailed())
        *failed = 2;
    else if (close && closeHere() == 0)
        *failed = 3;
    return status;
}

int32_t SoundThread::insertIndexHere(int32_t index) {
    // Without polling nobody would report it: dropped.
    if (polling()) m_output.insertIndex(index);
    return 1;
}

int SoundThread::directToFile() {
    // Running and not terminating: what the gate lets a message through for.
    return writesFile() && m_queuedWrites.load() == 0 && VUKThread::getStatus() == Running &&
           !shouldTerminate();
}

int32_t SoundThread::writeBlock(const int32_t *samples, uint32_t count) {
    while (directToFile()) {
        {
            Mutex::Lock lock(m_runLock);
            // Dropped during a stop, as a post the suspended queue refuses.
            if (queue().isSuspended()) return 1;
            if (m_queuedWrites.load() != 0) break;
            int r = m_output.write(samples, count);
            if (r != 2) return r == 1;
        }
        // Held: waited out as a queued write would, until a stop.
        waitRetry();
    }
    return writeQueued(samples, count);
}

int32_t SoundThread::drainFile(int32_t index, bool close, int32_t *failed) {
    *failed = 0;
    if (directToFile()) {
        Mutex::Lock lock(m_runLock);
        if (queue().isSuspended()) return 4;
        if (m_queuedWrites.load() == 0) return drainFileHere(index, close, failed);
    }
    return withMessage<VUKmsgSoundFileDrain>(
        5,
        [this, failed](VUKmsgSoundFileDrain *m) {
            int32_t r = sendMessage(m);
            if (r == 1) *failed = m->failed;
            return r == 0 ? 5 : r == 2 ? 4 : m->result;
        },
        this,
        index,
        close);
}

void SoundThread::runMessage(VUKmessage *message) {
    Mutex::Lock lock(m_runLock);
    message->run();
}

int32_t SoundThread::closeDirect() {
    Mutex::Lock lock(m_runLock);
    killPollTimer();
    m_queuedWriteFailed.store(0);
    return m_output.close();
}

int32_t SoundThread::getStatusDirect() {
    Mutex::Lock lock(m_runLock);
    return m_output.getStatus();
}

int32_t SoundThread::resetDirect() {
    Mutex::Lock lock(m_runLock);
    m_queuedWriteFailed.store(0);
    return m_output.reset();
}

void SoundThread::dropHoldDirect() {
    Mutex::Lock lock(m_runLock);
    if (m_output.getStatus() == SOUND_STATUS_CLOSED) m_output.hold(0);
}
