// The drain's gate and its end-marker wait (draingate.h).
#include <ulxsynth/draingate.h>

// Marks the span of a drain and waits for its end marker; the thread is recorded before the gate
// turns active, so that the drainer can be told from others.
void DrainGate::begin() {
    m_ended.unsignal();
    m_thread = std::this_thread::get_id();
    m_active = true;
}

void DrainGate::end() {
    m_active = false;
    m_thread = std::thread::id();
    m_ended.signal();
}

bool DrainGate::awaitMarker(const std::atomic<int> &paused) {
    long unheld = 0;
    while (!m_marker.isSignalled()) {
        m_marker.wait(kSliceMs);
        if (paused.load())
            unheld = 0;
        else if ((unheld += kSliceMs) >= m_stallMs && !m_marker.isSignalled())
            return false;
    }
    return true;
}
