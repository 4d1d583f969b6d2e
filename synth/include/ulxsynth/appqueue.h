// The application queue of an instance: the synthesis thread puts into it
// everything the application must hear about (VUKmsgUser messages), and
// the application's own thread empties it inside synchronize() and poll(),
// running the internal callback there.  It also carries the synthesis
// numbers by which the application knows that all it asked for is spoken.
#ifndef ULXSYNTH_APPQUEUE_H
#define ULXSYNTH_APPQUEUE_H

#include <stdint.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <ulxsynth/vukmessage.h>

// Internal message codes of the synthesis side.
enum ULXmessage {
    ULXMSG_INDEX = 0,          // value: the application's index number
    ULXMSG_SAMPLES = 1,        // bytes in the sample buffer (sent)
    ULXMSG_PHONEMES = 2,       // characters in the phoneme buffer (sent)
    ULXMSG_PHONEME_INDEX = 3,  // value: address of the phoneme record
    ULXMSG_ENGINE_ERROR = 4,
    ULXMSG_SOUND_ERROR = 5,
    ULXMSG_NO_RESOURCES = 6,
    ULXMSG_SYNTH_DONE = 7,  // value: synthesis number; never reaches the callback
    ULXMSG_WORD_INDEX = 8,
    ULXMSG_ROMANIZER_ERROR = 9,
    ULXMSG_ROMANIZER_MISSING = 10,
    ULXMSG_SYNTH_BREAK = 11,
    ULXMSG_CONCATENATIVE = 12,  // 1 on, 0 off
    ULXMSG_STRING_INDEX = 13,   // value: a malloc'd string (see VUKmsgUser)
    ULXMSG_AUDIO_INDEX = 14     // value: a malloc'd string
};

// Internal callback results.
enum { ULXCB_DONE = 0, ULXCB_DECLINED = -1, ULXCB_ABORT = -18 };

// (handle, code, value, data): 0 done, -1 declined (offered again), -18
// abort.  The value carries an address for codes 3, 13 and 14.
typedef int32_t (*VUKappCallback)(void *handle, int32_t code, intptr_t value, void *data);

class VUKappMessageQueue;

// Type 3000.  The string of a code 13 or 14 message belongs to the message
// until a registered callback answered 0 (the callback has then freed it);
// a message that ends any other way (refused, cleared by a suspend,
// aborted, no callback) frees it with free().
class VUKmsgUser : public VUKmessage {
public:
    VUKmsgUser(VUKappMessageQueue *queue, int32_t code, intptr_t value);
    ~VUKmsgUser() override;

    // The queue's callback; its result.
    int32_t run() override;

    int32_t getCode() const { return m_code; }
    intptr_t getValue() const { return m_value; }
    int32_t getResult() const { return m_result; }

private:
    VUKappMessageQueue *m_queue;
    intptr_t m_value;
    int32_t m_code;
    int32_t m_result;
    int m_stringTaken;
};

// A block of samples posted for the application's buffer: the message
// carries its own copy, written into the buffer on the application's
// thread just before the callback hears it (code 1, bytes). It counts
// against the queue's window from its post to its end.
class VUKmsgSamples : public VUKmsgUser {
public:
    VUKmsgSamples(VUKappMessageQueue *queue, const short *samples, int32_t count, short *buffer);
    ~VUKmsgSamples() override;
    int32_t run() override;

private:
    std::vector<short> m_samples;
    short *m_buffer;
    VUKappMessageQueue *m_window;
};

class VUKappMessageQueue : public VUKmessageQueue {
public:
    VUKappMessageQueue();
    ~VUKappMessageQueue() override;

    // Stores handle, callback, data, message number and window (the last
    // two are handed to post and send and carry nothing on this platform).
    void registerCallback(void *handle, VUKappCallback callback, void *data, int16_t messageNumber,
                          void *window);
    int callbackRegistered();
    // The callback's result, 0 without one.
    int32_t callCallback(int32_t code, intptr_t value);
    // The same; *called tells whether a callback ran.
    int32_t callCallback(int32_t code, intptr_t value, int *called);

    // Queue a message (postUser) or queue it and wait until the application
    // thread has run it (sendUser): 1 when the queue gave a nonzero result,
    // else 0.  Both take over the string of codes 13 and 14.
    int32_t postUser(int32_t code, intptr_t value);
    int32_t sendUser(int32_t code, intptr_t value);

    // The synthesis thread's stream of samples and the markers between
    // them, handed over without a thread switch per block. postSamples
    // copies count samples (at most the buffer's size) into a message that
    // writes them into buffer as it runs; it waits while kWindowSamples
    // samples are on their way (or one block, if larger), and 0 when it
    // failed. postQuiet queues a message without waking the application.
    // Quiet messages wake it once kWakeSamples samples or kWakeMessages
    // messages wait, when the window is full, at wakeQuiet(), and with the
    // first block after a wakeQuiet() (the first samples of a request reach
    // the application at once).
    int32_t postSamples(const short *samples, int32_t count, short *buffer);
    int32_t postQuiet(int32_t code, intptr_t value);
    void wakeQuiet();
    static constexpr int32_t kWindowSamples = 65536;
    static constexpr int32_t kWakeSamples = 32768;
    static constexpr int32_t kWakeMessages = 64;

    // Runs queued messages on the calling thread until the target is
    // reached: 1 paused, 2 nothing outstanding (or the numbers were reset
    // meanwhile), 4 done, -2 failure, -18 aborted.
    int32_t synchronize();
    // Runs what is queued without waiting, up to and including one block
    // of samples: 1 paused, 6 paused with nothing outstanding, 2 nothing
    // outstanding, 3 still speaking, 4 done in this call, -2 failure, -18
    // aborted.
    int32_t poll();
    // Polls until the answer is no longer 3 or ms have passed, sleeping on
    // the queue's arrival event between polls (a declined message is
    // offered again every 30 ms); the last poll's answer.
    int32_t pollWait(long ms);

    void updateSynthNumber(int32_t number);
    int32_t getSynthNumber() const;
    int32_t getSynthNumberReached() const { return m_reached.load(); }
    // Both numbers 0; wakes a synchronize waiting on another thread, which
    // then answers 2.
    void resetSynthNumber();
    void pauseMessageQueue(int paused);

    // Empties the queue, wakes its senders with 2, and completes the
    // message a poll holds back the same way.
    void suspend() override;
    void resume() override;
    // The base's, also noting the suspend count as the message was taken.
    int32_t popMessage(VUKmessage **message, MessageQueueFlag wait, VUKEvent *busy) override;

    // A message is waiting to be offered again by the next poll.
    int hasPendingMessage();

private:
    // Completes a message as not run: its sender gets 2.
    void completeUnrun(VUKmessage *message);
    // Completes a message that ran.
    void complete(VUKmessage *message);
    // Keeps a declined message for the next poll, unless a suspend came
    // since it was taken.
    void park(VUKmessage *message, uint32_t takenAt);
    int32_t runMessage(VUKmessage *message);
    // Notes the number a synthesis-done message taken at suspend count
    // takenAt reached; true when that is the target. A message taken
    // before a stop belongs to the numbers the stop reset and is left out:
    // noted after the reset, it would stand for a synthesis of the new
    // count that never ran, and every wait would wait for ever.
    bool reach(int32_t number, uint32_t takenAt);
    int32_t deliverUser(int32_t code, intptr_t value, bool wait);
    int32_t pushQuiet(VUKmsgUser *message, int32_t samples);
    // Wakes the application for the quiet messages waiting, if any.
    void signalQuiet();
    friend class VUKmsgSamples;
    // A samples message has ended: its samples leave the window.
    void samplesDone(int32_t count);

    Mutex m_callbackLock;  // guards the five registration words
    VUKappCallback m_callback;
    void *m_callbackData;
    void *m_handle;
    std::atomic<int32_t> m_target;
    std::atomic<int32_t> m_reached;
    std::atomic<int> m_paused;
    VUKmessage *m_pending;  // guarded by m_queueLock
    void *m_window;
    int16_t m_messageNumber;
    std::atomic<uint32_t> m_resetCount;
    std::atomic<uint32_t> m_takenAt;  // suspend count at the last take
    // The window: samples posted and not yet ended, under m_windowLock.
    std::mutex m_windowLock;
    std::condition_variable m_windowFree;
    int32_t m_inFlight = 0;
    // Quiet messages and their samples since the last wake-up, and whether
    // a block went since the last wakeQuiet(): the synthesis thread's, but
    // an output set-up on an application thread (under the synthesis
    // thread's lock) may make the engine deliver while the synthesis thread
    // ends the message it ran.
    std::atomic<int32_t> m_quietMessages{0};
    std::atomic<int32_t> m_quietSamples{0};
    std::atomic<bool> m_streaming{false};
};

#endif
