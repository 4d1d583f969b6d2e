// Eight threads, each driving instances of its own through random text,
// synthesis, stop, pause and resume and delete-then-create, also calling
// the handles they deleted; a ninth reads status and a parameter of every
// handle number, live or not.  ULX_STRESS_SECONDS (default 2) sets the run.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <ulx.h>

#include "testdata/apitest.h"

namespace {

::testing::Environment *const g_device = ::testing::AddGlobalTestEnvironment(new EmulatedDevice);

// One Worker belongs to one thread. The handle, the list of deleted handles and the failure record
// are plain members because that thread alone uses them while it runs, and the test reads the
// failures after the join. What a worker shares with the watcher is the highest handle number,
// passed into run.
struct Worker {
    std::mt19937 random;
    Listener listener;
    ULXHand h = NULL_ULX_HAND;
    std::vector<ULXHand> deleted;
    std::atomic<int> lastIndex{0};
    std::atomic<double> longestCall{0};
    int failures = 0;
    std::string failure;

    explicit Worker(unsigned seed) : random(seed) {}

    // Counts every failure but keeps the text of the first, since later ones often follow from it.
    // The test reports both after the join.
    void note(bool ok, const char *what) {
        if (ok) return;
        if (failures++ == 0) failure = what;
    }

    // Passes on the result of the call and keeps the longest duration seen. Load followed by store
    // is enough because no other thread stores to this worker's longestCall.
    template <class F>
    auto timed(F f) {
        auto start = std::chrono::steady_clock::now();
        auto r = f();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (s > longestCall.load()) longestCall.store(s);
        return r;
    }

    // When ulxNew fails, h is left null, which ends the loop in run and skips the last delete.
    bool create() {
        h = ulxNew();
        if (!h) return false;
        listener.attach(h);
        return listener.useBuffer(h, 300);
    }

    void run(double seconds, std::atomic<uintptr_t> *highest) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        note(create(), "create");
        int index = 0;
        while (std::chrono::steady_clock::now() < end && h) {
            uintptr_t n = reinterpret_cast<uintptr_t>(h);
            if (n > highest->load()) highest->store(n);
            int op = static_cast<int>(random() % 10);
            std::string text;
            // One to four words, each a single letter repeated one to five times, for example "ccc
            // k ." once the full stop is added.
            for (int w = static_cast<int>(random() % 4) + 1; w > 0; --w)
                text += std::string(1 + random() % 5, static_cast<char>('a' + random() % 26)) + " ";
            text += ".";
            switch (op) {
            case 0:
            case 1:
            case 2: {
                // A whole synthesis: it ends with its last index and a true
                // ulxSynchronize.
                ++index;
                // The chain stops at the first call that fails, so one fault is noted once as
                // "synthesis" and not again for the calls after it.
                bool ok = timed([&] { return ulxAddText(h, text.c_str()); }) &&
                          timed([&] { return ulxInsertIndex(h, index); }) &&
                          timed([&] { return ulxSynthesize(h); }) &&
                          timed([&] { return ulxSynchronize(h); });
                note(ok, "synthesis");
                note(ulxGetIndex(h) == index, "last index");
                break;
            }
            case 3:
                // Stopped in the middle.
                note(timed([&] { return ulxAddText(h, text.c_str()); }), "text");
                ulxSynthesize(h);
                note(timed([&] { return ulxStop(h); }), "stop");
                break;
            case 4:
                // Paused and resumed while speaking.
                ulxAddText(h, text.c_str());
                ulxSynthesize(h);
                note(timed([&] { return ulxPause(h, 1); }), "pause");
                ulxSpeaking(h);
                note(timed([&] { return ulxPause(h, 0); }), "resume");
                note(timed([&] { return ulxSynchronize(h); }), "synchronize after resume");
                break;
            case 5:
                // Deleted while speaking, then a new one.
                ulxAddText(h, text.c_str());
                ulxSynthesize(h);
                timed([&] { return ulxDelete(h); });
                // The old handle is noted before create() overwrites h, so the default case can go
                // on calling it.
                deleted.push_back(h);
                note(create(), "create again");
                break;
            case 6:
                // The answer is not checked: with a wait of 0 to 19 ms the instance may be
                // speaking or idle, and both are right. The call is there for its timing against
                // the others.
                timed([&] { return ulxSyncWait(h, static_cast<int>(random() % 20)); });
                break;
            // Operations 7, 8 and 9 come here, and op % 2 makes the text mode 1, 0 and 1. The loop
            // grows with each deleted handle, so old numbers are tried again long after newer ones
            // were handed out.
            default:
                // Deleted handles stay dead.
                for (ULXHand d : deleted) {
                    note(ulxProgStatus(d) == 0x80, "deleted status");
                    note(!ulxAddText(d, "x."), "deleted text");
                    note(ulxGetParam(d, ulxTextMode) == -1, "deleted parameter");
                    note(ulxDelete(d) == NULL_ULX_HAND, "deleted delete");
                }
                note(timed([&] { return ulxSetParam(h, ulxTextMode, op % 2); }) >= 0, "param");
                break;
            }
        }
        if (h) note(timed([&] { return ulxDelete(h); }) == NULL_ULX_HAND, "last delete");
    }
};

}  // namespace

TEST(ApiThreads, EightInstancesAndAWatcher) {
    const double seconds = stressSeconds();
    std::atomic<bool> done{false};
    std::atomic<uintptr_t> highest{0};
    std::vector<std::unique_ptr<Worker>> workers;
    for (unsigned i = 0; i < 8; ++i) workers.emplace_back(new Worker(1234 + i));
    std::vector<std::thread> threads;
    // The pointer is copied into the lambda by an init capture, because w is the loop's own
    // variable and names another worker by the time the thread may start.
    for (auto &w : workers) threads.emplace_back([&, p = w.get()] { p->run(seconds, &highest); });
    long watched = 0;
    std::thread watcher([&] {
        while (!done.load()) {
            // Going four past the highest published number also reaches numbers not handed out
            // yet, and 0 covers the null handle.
            uintptr_t top = highest.load() + 4;
            for (uintptr_t n = 0; n <= top; ++n) {
                ULXHand h = reinterpret_cast<ULXHand>(n);
                int param = ulxGetParam(h, ulxSizeDeviceBlocks);
                int status = ulxProgStatus(h);
                // A live instance reports its blocks; a dead one -1, and
                // from then on 0x80: numbers are never handed out again.
                // (A number not yet handed out may come alive between the two.)
                if (param == -1 && status != 0x80 && ulxGetParam(h, ulxSizeDeviceBlocks) == -1)
                    ADD_FAILURE() << "dead handle with a status";
                ++watched;
            }
        }
    });
    // The workers are joined before done is set, so the watcher keeps reading for as long as
    // handles are made and deleted. The results below are read once no thread is left.
    for (auto &t : threads) t.join();
    done.store(true);
    watcher.join();
    for (auto &w : workers) {
        EXPECT_EQ(0, w->failures) << w->failure;
        EXPECT_LT(w->longestCall.load(), 30.0);
    }
    EXPECT_GT(watched, 0);
    // Each worker deletes its last instance, so an entry still in either table is a leaked object
    // or a hold that was not released.
    EXPECT_EQ(0u, ulxapi::tableCount(ulxapi::KIND_RECORD));
    EXPECT_EQ(0u, ulxapi::tableCount(ulxapi::KIND_INSTANCE));
}
