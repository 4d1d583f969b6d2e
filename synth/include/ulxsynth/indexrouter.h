// The markers of one synthesis thread on their way to the application: the
// records behind the handles the engine and the sound thread report back
// (IndexManager, locked), the application markers that wait for the
// characters before them to be consumed, and, in user-index mode, the
// markers that travel as annotations in the text.  It holds data only: the
// engine calls and the error reports stay with SynthThread.
//
// The records are safe from any thread; the waiting markers and the
// user-index queue belong to the synthesis thread, and to stop while that
// thread is idle.
#ifndef ULXSYNTH_INDEXROUTER_H
#define ULXSYNTH_INDEXROUTER_H

#include <stdint.h>

#include <atomic>

#include <ulxsynth/indexmanager.h>
#include <vukdev/collections.h>
#include <vukdev/vukthread.h>

class IndexRouter {
public:
    IndexRouter();
    ~IndexRouter();
    // False when it could not be built (out of memory).
    bool ready() const { return m_userQueue != nullptr; }

    // Records: a handle, 0 when out of memory.
    uint32_t newIndex(int32_t kind, intptr_t value) { return m_records.newIndex(kind, value); }
    // The record of a live handle, taken out (false for a bad or stale one).
    bool takeIndex(uint32_t handle, IndexRecord *record);
    // A marker that will never be delivered: its record and string go.
    void discard(uint32_t handle);
    // Every record, with the strings of string and audio markers; only
    // when no engine, device or queue still holds a handle.
    void reclaimAll();
    // The string a string or audio marker owns.
    static void freeValue(int32_t kind, intptr_t value);

    // Application markers waiting for characters: queues the handle behind
    // the characters now in the engine (false when out of memory; nothing
    // queued).  The characters since the last marker are counted from
    // inEngine, which becomes the last marker's position either way.
    bool waitForChars(uint32_t handle, int32_t inEngine);
    int32_t charsAtLastIndex() const { return m_charsAtLastIndex; }
    // n characters consumed: due(handle) for every marker now due, in order.
    template <class Due>
    void charsConsumed(int32_t n, Due due) {
        m_charsAtLastIndex -= n;
        if (m_charsAtLastIndex < 0) m_charsAtLastIndex = 0;
        uint32_t left = static_cast<uint32_t>(n);
        while (!m_waiting.isEmpty()) {
            left -= m_waiting.reduceLeadTime(left);
            if (m_waiting.indexDue())
                due(static_cast<uint32_t>(m_waiting.remove()));
            else if (left == 0)
                break;
        }
    }
    // The engine's characters are gone (end of synthesis, stop).
    void clearCharCount() { m_charsAtLastIndex = 0; }

    // The characters handed to the engine and not yet reported consumed.
    // Written by the synthesis thread (and a stop while it is idle); the
    // engine reports each word or character, so the count is atomic rather
    // than taken under the request lock each time.
    int32_t charsInEngine() const { return m_charsInEngine.load(); }
    void charsToEngine(int32_t count) { m_charsInEngine += count; }
    // Takes up to count consumed characters off the count: the number
    // taken; *remaining what is left.
    int32_t takeCharsInEngine(int count, int32_t *remaining);
    void clearCharsInEngine() { m_charsInEngine = 0; }
    // Stop: the waiting markers and the user-index markers are dropped.
    void dropPending();

    // User-index mode: the marker to deliver when the engine reaches its
    // annotation (false when out of memory; the value is not freed).
    bool pushUser(int32_t kind, intptr_t value);
    bool popUser(int32_t *kind, intptr_t *value);

private:
    IndexRouter(const IndexRouter &) = delete;
    IndexRouter &operator=(const IndexRouter &) = delete;
    void dropUser();

    IndexManager m_records;
    IndexQueue m_waiting;
    int32_t m_charsAtLastIndex;
    std::atomic<int32_t> m_charsInEngine{0};
    VUKqueue *m_userQueue;
};

#endif
