// Engine objects as the host drives them: four objects on four threads,
// each fed text, stopped by flush(1) from a helper thread while its text
// runs, restarted, closed and released.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <mandarin/engine_object.h>

#include "engsyn_test_util.h"

namespace {

thread_local std::atomic<int> *t_entered = nullptr;

// Runs until the rule error flag is raised (a minute at most: what is
// left of that would be a hang, not a slow machine).
int loopUntilFlagged(Rulix_This_Struct *self) {
    if (t_entered) t_entered->store(1);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!rulixErrorThrown(self) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return rulixErrorThrown(self) ? 94 : 0;
}

std::string drain(EngineWrapper *o) {
    char buf[64];
    int n = 0;
    if (o->readPhonemes(buf, sizeof buf - 1, &n) != 0) return "<error>";
    return std::string(buf, n);
}

bool driveOneObject() {
    EngineEntryProcs procs{engsyn_test::succeed,
                           engsyn_test::copyLine,
                           engsyn_test::copyAll,
                           engsyn_test::succeed,
                           engsyn_test::succeed,
                           engsyn_test::succeed};
    EngineWrapper *o = engineObjectNew(&procs);
    if (!o) return false;
    bool ok = o->start() == 0;
    for (int i = 0; ok && i < 20; i++) ok = o->processSentences("a\n") == 0 && drain(o) == "a \n";
    std::atomic<int> entered{0};
    t_entered = &entered;
    procs.process_sentences = loopUntilFlagged;
    std::thread flusher([&] {
        while (!entered.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        o->flush(1);
    });
    // Stopped by the host: the object answers success.
    ok = ok && o->processSentences("b\n") == 0;
    flusher.join();
    t_entered = nullptr;
    procs.process_sentences = engsyn_test::copyAll;
    // flush(0) restarts with an empty input: the stopped "b" is gone.
    ok = ok && o->flush(0) == 0;
    ok = ok && o->processSentences("c\n") == 0 && drain(o) == "c \n";
    ok = ok && o->close() == 0;
    ok = ok && o->release() == 0;
    return ok;
}

TEST(EngineObjectThreads, FourObjectsOnFourThreads) {
    bool results[4] = {};
    std::thread threads[4];
    for (int i = 0; i < 4; i++) threads[i] = std::thread([&, i] { results[i] = driveOneObject(); });
    for (auto &t : threads) t.join();
    for (bool r : results) EXPECT_TRUE(r);
}

}  // namespace
