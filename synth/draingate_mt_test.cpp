// The drain's gate and end-marker wait: who waits for a drain, and that
// the marker wait ends with the marker, or after the stall time while the
// device is not held, never while it is.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <ulxsynth/draingate.h>

namespace {
using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point t) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}
}  // namespace

TEST(DrainGate, OnlyOtherThreadsOfAnUnheldDeviceWait) {
    DrainGate gate;
    EXPECT_FALSE(gate.holds(false));
    gate.begin();
    EXPECT_FALSE(gate.holds(false));  // the draining thread itself
    bool other = false, otherPaused = true;
    std::thread([&] {
        other = gate.holds(false);
        otherPaused = gate.holds(true);
    }).join();
    EXPECT_TRUE(other);
    EXPECT_FALSE(otherPaused);
    gate.end();
    std::thread([&] { other = gate.holds(false); }).join();
    EXPECT_FALSE(other);
}

TEST(DrainGate, MarkerWaitEndsWithTheMarkerOrTheStallNeverWhileHeld) {
    DrainGate gate(200);
    std::atomic<int> paused{0};
    // Stall: a device not held that brings no marker.
    auto t = Clock::now();
    EXPECT_FALSE(gate.awaitMarker(paused));
    EXPECT_GE(msSince(t), 180) << "the stall was found early";
    // Held for longer than the stall, then resumed: the marker still ends it.
    paused = 1;
    std::thread player([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        paused = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.markerArrived();
    });
    t = Clock::now();
    EXPECT_TRUE(gate.awaitMarker(paused));
    EXPECT_GE(msSince(t), 400);
    player.join();
    gate.forgetMarker();
    // A marker that came before the wait.
    gate.markerArrived();
    EXPECT_TRUE(gate.awaitMarker(paused));
}
