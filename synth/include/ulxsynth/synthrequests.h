// The requests and queues of one instance: the text, index, language and
// block front methods (application threads), the post every request goes
// through, the blocks the application releases, and the index requests'
// run methods (synthesis thread).
//
// Lock: m_mutex (recursive), the instance's request lock.  A front method
// holds it from reading the synthesis number to counting the request
// (post), the run methods take it around the queue count, and the rest of
// the synthesis thread takes it for a scope (SynthRequests::Lock).  post
// waits for a drain without it and returns having released it.
#ifndef ULXSYNTH_SYNTHREQUESTS_H
#define ULXSYNTH_SYNTHREQUESTS_H

#include <stdint.h>

#include <atomic>

#include <ulxsynth/langidentifier.h>
#include <vukdev/vukthread.h>

class SynthThread;

class SynthRequests {
public:
    explicit SynthRequests(SynthThread &thread) : m_thread(thread) {}
    ~SynthRequests();

    // Front methods: 0 posted or dropped during a stop, -2 failure, -3 no
    // text, -14 no engine for the language.
    int32_t addText(const char *text, uint32_t length, int annotations);
    int32_t addParam(const char *text, uint32_t length);
    int32_t insertIndex(int32_t index);
    int32_t insertIndex(const char *text);
    int32_t insertAudioIndex(const char *text);
    int32_t synthesize();
    int32_t changeLanguage(LangIdentifier *language);
    int32_t block();
    int32_t unblock();
    // Under m_mutex, for callers that watch a synthesis.
    int32_t getCharsOnQueue();

    // Posts the request make(number) builds, counted with units; sound
    // opens the device or file output first (defined in synthrequests.cpp,
    // where every request is posted).
    template <class Make>
    int32_t post(int32_t units, bool sound, Make make);

    // Run methods (synthesis thread), called by the request messages.
    void insertIndexRun(int32_t index, int32_t number);
    void insertStringIndexRun(char *text, int32_t number);
    void insertAudioIndexRun(char *text, int32_t number);
    void addParamRun(char *text, uint32_t length, int32_t number);
    void blockRun();
    // Gives back the units a request was counted with: the units left.
    int32_t releaseUnits(int32_t units);
    // A request counted with from units now counts to (a text grown or
    // shrunk by its filters).
    void recount(int32_t from, int32_t to);

    // Stop: a block that runs ends at once; once the own queue is empty
    // the dropped blocks are forgotten.
    void releaseRunningBlock();
    void forgetBlocks();

    // Stop (under the lock): nothing is queued any more, the synthesis is
    // over.
    void forgetQueued();
    // The units counted and not given back (under the lock).
    int32_t queuedUnits() const { return m_uiCharsOnQueue; }
    // Whether a request was accepted since the application last heard the
    // end of a synthesis (or a stop).
    int synthesizing() const { return m_synthesizing.load(); }
    // The application's wait heard the end (code 4).
    void synthesisHeard() { m_synthesizing = 0; }

    // The request lock held for a scope: the other parts read and change
    // the instance's counters, output and language under it.
    class Lock {
    public:
        explicit Lock(SynthRequests &requests) : m_lock(requests.m_mutex) {}

    private:
        Mutex::Lock m_lock;
    };

private:
    SynthRequests(const SynthRequests &) = delete;
    SynthRequests &operator=(const SynthRequests &) = delete;

    // The post itself, under m_mutex once no drain holds requests.
    template <class Make>
    int32_t postHere(int32_t units, bool sound, Make make);
    // The message make(number) builds, stamped and queued under m_mutex: 0
    // queued, 1 dropped during a stop, -2 not queued.
    template <class Make>
    int32_t queue(int32_t units, Make make);
    // A request refused (its output cannot be had, or no memory) ends the
    // synthesis it would have joined: the error and then the end reach
    // whoever waits for what was accepted before it.
    void endRefused(int32_t error);
    // Whether the language has an engine (dialect 3: the first that has,
    // written into language).
    int checkLanguage(LangIdentifier *language);
    void routeIndex(int32_t kind, intptr_t value, const char *shown);

    SynthThread &m_thread;
    Mutex m_mutex;
    Semaphore *m_pBlock = nullptr;  // under m_mutex; blockRun reads it while no stop runs
    int32_t m_blocksQueued = 0;     // blocks queued and not yet unblocked; under m_mutex
    std::atomic<bool> m_blocksStopped{false};  // a stop lets every block through
    int32_t m_uiCharsOnQueue = 0;              // under m_mutex
    std::atomic<int> m_synthesizing{0};
};

#endif
