// The fake engine's flush(1) from another thread ends a running call at
// once; a later flush(0) makes the engine speak again.
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <ulxmodule.h>

#include "testdata/fakeengine/fakecontrol.h"

namespace {

TEST(FakeEngineThreads, FlushFromAnotherThreadEndsTheRunningCall) {
    FakeEngineModule fake;
    ASSERT_TRUE(fake.ok()) << dlerror();
    EngineGetObjectFn getObject =
        reinterpret_cast<EngineGetObjectFn>(dlsym(fake.handle(), "getObject"));
    ASSERT_NE(getObject, nullptr);
    EngineWrapper *engine = nullptr;
    ASSERT_EQ(getObject(2, &engine), 1);
    ASSERT_EQ(engine->start(), 0);

    std::atomic<long> samples{0};
    engine->setSynthToCallback(
        [](int n, int32_t *, void *d) { *static_cast<std::atomic<long> *>(d) += n; }, &samples);
    fake.set("slow", 20);  // 20 ms a frame: the sentence below lasts seconds

    const std::string sentence(200, 'a');
    int answer = -1;
    std::thread speaker([&] { answer = engine->processSentences((sentence + ".").c_str()); });
    while (samples.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(engine->flush(1), 0);
    speaker.join();

    EXPECT_EQ(answer, 0);
    const long full = 201L * kFakeFrameSamples[1] * kFakeFramesPerCharacter;
    EXPECT_LT(samples.load(), full / 10);  // ended by the flush, not by the sentence's end

    // Aborted: nothing more is spoken until flush(0).
    fake.set("slow", 0);
    long before = samples.load();
    EXPECT_EQ(engine->processSentences("b."), 0);
    EXPECT_EQ(samples.load(), before);
    EXPECT_EQ(engine->flush(0), 0);
    EXPECT_EQ(engine->processSentences("b."), 0);
    EXPECT_EQ(samples.load(), before + 2L * kFakeFrameSamples[1] * kFakeFramesPerCharacter);

    engine->close();
    EXPECT_EQ(engine->release(), 0);
}

}  // namespace
