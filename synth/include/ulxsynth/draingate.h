// The drain at the end of a device or file synthesis: while it plays, front
// methods wait for its end (so that nothing slips into it), except on the
// draining thread itself and while a pause holds the device; and the
// draining thread's wait for the end marker, which the sound thread's index
// callback or a stop ends, and which a device not held that brings no
// marker for the stall time ends as a failure.
#ifndef ULXSYNTH_DRAINGATE_H
#define ULXSYNTH_DRAINGATE_H

#include <atomic>
#include <thread>

#include <vukdev/vukthread.h>

class DrainGate {
public:
    static const long kSliceMs = 20;
    static const long kStallMs = 10000;

    explicit DrainGate(long stallMs = kStallMs) : m_stallMs(stallMs), m_active(false) {}

    // Under the owner's lock: a drain begins or ends on this thread.
    void begin();
    void end();
    // Under the owner's lock: whether a front method must wait.
    bool holds(bool paused) const {
        return m_active && !paused && m_thread != std::this_thread::get_id();
    }
    // Under the owner's lock: whether a drain runs.
    bool active() const { return m_active; }
    // Without the owner's lock: one slice of the wait for the drain's end.
    void waitSlice() { m_ended.wait(kSliceMs); }

    // The end marker has been played or written, or a stop ends the wait.
    void markerArrived() { m_marker.signal(); }
    void forgetMarker() { m_marker.unsignal(); }
    // True once the marker arrived; false when the device, not held
    // (paused), has waited the stall time for it.
    bool awaitMarker(const std::atomic<int> &paused);

private:
    DrainGate(const DrainGate &) = delete;
    DrainGate &operator=(const DrainGate &) = delete;

    const long m_stallMs;
    bool m_active;
    std::thread::id m_thread;
    VUKEvent m_ended;
    VUKEvent m_marker;
};

#endif
