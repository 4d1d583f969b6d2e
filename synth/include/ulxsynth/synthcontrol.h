// Control of one instance's synthesis: its end (synthesis thread), which
// drains the device or file output before code 7 follows, and what ends or
// holds it from another thread (stop, reset, pause) with the application's
// waits for it (synchronize, poll).
//
// Lock: m_stopLock, taken by stop and reset so that they run one at a
// time (each suspends and resumes the same queues); it is taken before any
// other lock of the instance and held only within stop or reset.  The end
// of a synthesis takes the request lock (SynthRequests::Lock) around its
// counters but not through its wait for the end marker.
#ifndef ULXSYNTH_SYNTHCONTROL_H
#define ULXSYNTH_SYNTHCONTROL_H

#include <stdint.h>

#include <atomic>
#include <functional>
#include <mutex>

#include <ulxsynth/draingate.h>

class AudioFormat;
class SoundThread;
class SynthThread;

class SynthControl {
public:
    explicit SynthControl(SynthThread &thread) : m_thread(thread) {}

    // End of synthesis (synthesis thread).
    void shutDown();
    // Drains and closes the device or file output.
    void shutDownSound();
    // Code 7 for the synthesis number once nothing is queued.
    void stopSynthesis(int32_t number);

    // Stop and pause (application threads).
    // 0, -15 the engine refused a flush, -16 the output could not be reset.
    int stop();
    // A stop that keeps the synthesis thread idle while restart() runs (it
    // starts the engine afresh on the calling thread), then lets it go: the
    // stop's result, else restart's.
    int32_t reset(const std::function<int32_t()> &restart);
    int pause(int on);
    int32_t synchronize();
    int32_t poll();
    // Polls for up to ms, waiting on the application queue between polls.
    int32_t pollWait(long ms);
    // Whether the output is held by pause.
    bool held() const { return m_paused.load() != 0; }
    // Front methods (under m_mutex): whether a drain under way holds the
    // request back; waits a slice for its end (without m_mutex).
    bool drainHolds() const { return m_drain.holds(held()); }
    void waitDrainSlice() { m_drain.waitSlice(); }
    // Sound thread: the end marker was played (or written).
    void markerArrived() { m_drain.markerArrived(); }
    // Tests: called inside every stop, once the sound thread is suspended.
    void setStopHook(std::function<void()> hook) { m_stopHook = std::move(hook); }

private:
    SynthControl(const SynthControl &) = delete;
    SynthControl &operator=(const SynthControl &) = delete;

    // A stop in two halves: the first leaves every queue suspended and the
    // engine restarted, the second resumes them.
    struct StopState {
        AudioFormat *format = nullptr;
        SoundThread *sound = nullptr;
    };
    int stopHolding(StopState *state);
    void resumeAfterStop(const StopState &state);

    SynthThread &m_thread;
    // Stop, reset and pause one at a time: a pause that ran inside a stop
    // would set its hold on an output the stop had just left, or have its
    // release refused by the suspended sound thread, and the next
    // synthesis would wait for a resume that had already come.
    std::mutex m_stopLock;
    std::function<void()> m_stopHook;
    std::atomic<int> m_paused{0};  // the output is held by pause
    // The drain in progress (its gate under m_mutex) and its end marker.
    DrainGate m_drain;
};

#endif
