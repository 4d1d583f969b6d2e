// The sound thread of one audio output: a queue thread that owns a
// SoundOutput (a sound file with a hold state) and runs what is done to it
// as a message on its own thread, each under the message lock.  Callers
// send and wait; only index insertion and queued writes are posted, and
// the timer thread posts a poll every 30 ms from the first index callback
// registered until a null callback, a stop or the destructor; a close stops
// polls and indices but keeps the timer for the next open.  Writes to a
// full or held output are retried every 125 ms.  The three direct calls
// are for stop, which suspends the thread first.  A file, which never
// makes its caller wait, is opened, written, marked and drained for a
// synthesis on the caller's thread under the message lock while nothing
// is queued: a hand-over to this thread costs more than the work.
#ifndef ULXSYNTH_SOUNDTHREAD_H
#define ULXSYNTH_SOUNDTHREAD_H

#include <stdint.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <ulxsynth/soundfile.h>
#include <ulxsynth/timerthread.h>
#include <ulxsynth/vukmessage.h>

// Type codes of the sound messages.
enum {
    VUKMSG_SOUND_OPEN = 1000,
    VUKMSG_SOUND_WRITE = 1001,
    VUKMSG_SOUND_HOLD = 1002,
    VUKMSG_SOUND_CLOSE = 1003,
    VUKMSG_SOUND_RESET = 1004,
    VUKMSG_SOUND_FLUSH = 1005,
    VUKMSG_SOUND_INSERT_INDEX = 1006,
    VUKMSG_SOUND_STATUS = 1007,
    VUKMSG_SOUND_POLL = 1007,  // shares the status code: nothing dispatches on it
    VUKMSG_SOUND_SET_INDEX_CALLBACK = 1008,
    VUKMSG_SOUND_SETUP = 1009
};

// Samples written are 16-bit values in int32_t (linear16SampleFormat).
class SoundOutput {
public:
    SoundOutput();

    // Stores the values, chooses the device or file by name and writes the
    // effective encoding, rate and width back: 1 accepted, 0 refused.
    int setup(char *name, int32_t *rate, int32_t *width, int32_t *encoding, int32_t *numBlocks,
              int32_t *sizeBlocks, int32_t *numPrerollBlocks, int32_t *sizePrerollBlocks);
    int open();
    int close();
    int reset();
    int hold(int flag);
    int flush();
    int insertIndex(int32_t index);
    // Opens a closed output first: 1 written, 2 full or held, 0 failed.
    int write(const int32_t *samples, uint32_t count);
    int getStatus();
    int poll();
    void setIndexCallback(SoundIndexCallback callback, void *data);

    int isHeld() const { return m_hold; }
    const SoundFile &soundFile() const { return m_file; }
    // The flag the device's waits look at (see SoundFile::interrupt).
    void setInterrupt(const std::atomic<int> *flag) { m_file.interrupt = flag; }

private:
    SoundOutput(const SoundOutput &) = delete;
    SoundOutput &operator=(const SoundOutput &) = delete;

    int isOpen();

    SoundFile m_file;
    int m_hold;
};

class SoundThread : public VUKmessageQueueThread {
public:
    // The thread starts at once; the output is closed, no poll timer.
    explicit SoundThread(TimerThread *timer);
    // Stops and joins the thread, kills the poll timer; the output is not
    // closed (its owner closes it first).
    ~SoundThread() override;

    // 1 accepted, 5 refused by the sound-file library, 4 refused by the
    // queue, 0 not sent.  Encoding, rate and width receive the effective values.
    int32_t setup(char *name, int32_t *rate, int32_t *width, int32_t *encoding, int32_t *numBlocks,
                  int32_t *sizeBlocks, int32_t *numPrerollBlocks, int32_t *sizePrerollBlocks);
    // 1 opened; 0 failed or not sent; 4 refused by the queue.
    int32_t open();
    // 1 written; 0 failed or not sent; 1 also when the queue refused.  More
    // than 4000 samples go in pieces of 1000.
    int32_t write(const int32_t *samples, uint32_t count);
    // As write, for a caller that goes on while the samples are written:
    // to a file the block is copied and posted (at most kMaxQueuedWrites
    // wait; beyond that, and to a device, the write is synchronous).  0 when
    // this or an earlier queued write failed; flush reports such a failure
    // too, and a close or reset clears it.  A stop drops what is queued.
    int32_t writeQueued(const int32_t *samples, uint32_t count);
    // What the synthesis writes: to a file, when no queued write waits,
    // on the calling thread under the message lock (1 written or dropped
    // during a stop, 0 failed); otherwise as writeQueued.  A file's write
    // never waits for a device, and waking this thread for each block costs
    // more than writing it.
    int32_t writeBlock(const int32_t *samples, uint32_t count);
    // Low bit of the output's answer; 0 not sent; 1 refused by the queue.
    // A write waiting for the device leaves first (it is written again
    // once the hold ends), so the hold takes effect at once.
    int32_t hold(int flag);
    // The queue's suspend for a stop: a write waiting for the device leaves
    // first, and a caller between two tries of a write is woken.
    int32_t suspend();
    int32_t close();
    int32_t reset();
    // As write: 1 done, else 0; retried while the output answers 2.
    int32_t flush();
    // Posted: 1 taken or refused as suspended; 0 not running or not taken.
    // To a file with no queued write waiting, inserted on the calling
    // thread under the message lock, after exactly the samples written.
    int32_t insertIndex(int32_t index);
    // The output status 0 to 3; 5 not sent; 4 refused by the queue.
    int32_t getStatus();
    // As hold; 0 also when the poll timer cannot be set.
    int32_t setIndexCallback(SoundIndexCallback callback, void *data);
    // getStatus, and on a closed output open and setIndexCallback (a close
    // when that fails), in one step: the status found (as getStatus);
    // opened 1 opened and registered, 0 the open failed, -1 opened and
    // closed again.  A file is opened on the calling thread, under the lock
    // every message runs under (4 while the thread is suspended, as a
    // refused message): a file's open never waits, and the round trip to
    // this thread and its wake-up cost more than the open.  A device is
    // opened by a message.
    int32_t startUp(SoundIndexCallback callback, void *data, int32_t *opened);
    // For a file output (writesFile): getStatus, and when open and index is
    // not 0 insertIndex, write of one zero sample, flush and, when asked,
    // close, in one step: the status found; failed 2 when the write or
    // flush failed, 3 when the close failed.  With no queued write waiting
    // it runs on the calling thread under the message lock (4 during a
    // stop), else as a message behind them.
    int32_t drainFile(int32_t index, bool close, int32_t *failed);
    // The output is a file: never full nor held, its writes can be queued.
    int writesFile() const { return m_queueWrites.load(); }

    // On the calling thread, for a stop that has suspended this thread
    // (under the message lock, as a direct open may be under way).
    int32_t closeDirect();
    int32_t getStatusDirect();
    int32_t resetDirect();
    // A hold set while the output was closed (to be applied by its next
    // write) is dropped: the stop ends the pause.
    void dropHoldDirect();

    // Used by the messages, on the sound thread.
    SoundOutput &output() { return m_output; }
    int32_t closeHere();
    int32_t setIndexCallbackHere(SoundIndexCallback callback, void *data);
    // The work of startUp, drainFile and insertIndex, by the thread that
    // holds the message lock.
    int32_t startUpHere(SoundIndexCallback callback, void *data, int32_t *opened);
    int32_t drainFileHere(int32_t index, bool close, int32_t *failed);
    int32_t insertIndexHere(int32_t index);
    void killPollTimer();
    // Polls and indices travel: set by a registration, cleared by a close.
    int polling() const { return m_polling.load(); }
    void setPolling(bool on) { m_polling.store(on ? 1 : 0); }
    int queuedWriteFailed() const { return m_queuedWriteFailed.load(); }
    void setQueuedWriteFailed(bool failed) { m_queuedWriteFailed.store(failed ? 1 : 0); }
    void queuedWriteDone() { m_queuedWrites.fetch_sub(1); }
    // Between two tries of a write or flush that found the output full or
    // held: 125 ms, or less when a stop or hold begins or ends.
    void waitRetry();

    static const int32_t kMaxQueuedWrites = 8;

protected:
    // Under m_runLock: no direct call overlaps a message.
    void runMessage(VUKmessage *message) override;

private:
    // A file output with nothing queued, on a running thread: the direct
    // calls may act (checked again under the message lock).
    int directToFile();
    // Send a referenced message through the gate and map the outcome: a
    // write or flush is sent again while the output answers 2; the others
    // give the low bit of their result (1 when refused by the queue).
    int32_t retrying(VUKmessage *message, const int32_t *result);
    int32_t asFlag(VUKmessage *message, const int32_t *result);

    // A stop or hold is under way while it is not 0: the device's waits
    // leave (each sets it for its own time, hence a count).
    void beginInterrupt();
    void endInterrupt();

    SoundOutput m_output;
    std::atomic<int> m_interrupts;
    // Lock of the retry waits: guards m_retryGeneration only.
    std::mutex m_retryLock;
    std::condition_variable m_retryWake;
    uint64_t m_retryGeneration;
    // Held while a message runs and by the direct calls.
    Mutex m_runLock;
    TimerThread *m_timer;
    TimerThreadTimer *m_pollTimer;
    std::atomic<int> m_polling;
    std::atomic<int> m_queueWrites;  // the output is a file
    std::atomic<int32_t> m_queuedWrites;
    std::atomic<int> m_queuedWriteFailed;
};

#endif
