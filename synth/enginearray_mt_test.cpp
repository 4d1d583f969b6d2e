// The registry on several threads: one registry loads and starts each
// language once, however many threads ask; registries of different
// threads each load their own engine.
#include <ulxsynth/enginearray.h>

#include <dlfcn.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testdata/fakeengine/fakecontrol.h"
#include "testdata/inifixture.h"

namespace {

// Runs four threads against the engine registry and counts what the fake module saw. The first
// test shares one EngineArray, the second gives each thread its own. Each test opens the fake
// module, then writes the configuration, and only then builds registries, because the table is
// sized in the constructor. Counters are compared after the threads are joined.
std::string engineSection(const std::string &name) {
    return "[" + name + "]\nPath=" + fakeEnginePath() + "\nCorpora=1.2\nCallbackFlag=33f\n\n";
}

TEST(EngineArrayThreads, OneRegistryLoadsEachLanguageOnce) {
    FakeEngineModule fake;
    ASSERT_TRUE(fake.ok()) << dlerror();
    IniFixture ini(engineSection("6.0") + engineSection("11.0"));
    fake.set("slow", 30);  // start takes a while: the others arrive meanwhile
    {
        EngineArray engines;
        const int threads = 4;
        // Two elements per thread, at 2t and 2t + 1. No two threads write the same element, so the
        // vectors need no lock.
        std::vector<EngineData *> seen(threads * 2, nullptr);
        std::vector<uint32_t> flags(threads * 2, 0);
        std::atomic<int> ready{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                // A starting gate: each thread spins until all four have arrived, so that their
                // first requests overlap.
                ready++;
                while (ready.load() < threads) std::this_thread::yield();
                LangIdentifier zh(0x60000), ct(0xb0000);
                // Key reads share the configuration reader with the loads.
                EXPECT_EQ(engines.getCorporaVersion(&zh), 0x01020000u);
                // Odd threads ask for 6.0 first and even ones for 11.0, so both languages are
                // requested in both orders.
                seen[2 * t] = engines.getEngineData(t % 2 ? &zh : &ct);
                seen[2 * t + 1] = engines.getEngineData(t % 2 ? &ct : &zh);
                // Read after both loads; before them the registry would answer the default flag
                // instead of 0x33f.
                flags[2 * t] = engines.getCallbackFnFlag(&zh);
                flags[2 * t + 1] = engines.getCallbackFnFlag(&ct);
            });
        }
        for (std::thread &t : pool) t.join();
        LangIdentifier zh(0x60000), ct(0xb0000);
        EngineData *a = engines.getEngineData(&zh);
        EngineData *b = engines.getEngineData(&ct);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(a->getEngine(), nullptr);
        for (int t = 0; t < threads; ++t) {
            EXPECT_EQ(seen[2 * t], t % 2 ? a : b);
            EXPECT_EQ(seen[2 * t + 1], t % 2 ? b : a);
            EXPECT_EQ(flags[2 * t], 0x33fu);
            EXPECT_EQ(flags[2 * t + 1], 0x33fu);
        }
        // Eight requests from the threads and two from the main thread, yet one factory call and
        // one start per language.
        EXPECT_EQ(fake.get("factoryCalls"), 2);
        EXPECT_EQ(fake.get("starts"), 2);
        EXPECT_EQ(fake.get("live"), 2);
    }
    // The registry has left its scope, so its table has closed and released both engines.
    EXPECT_EQ(fake.get("destroyedAfterClose"), 2);
    EXPECT_EQ(fake.get("live"), 0);
}

TEST(EngineArrayThreads, EachRegistryLoadsItsOwnEngine) {
    FakeEngineModule fake;
    ASSERT_TRUE(fake.ok()) << dlerror();
    IniFixture ini(engineSection("6.0"));
    fake.set("slow", 10);
    const int threads = 4;
    std::vector<EngineWrapper *> engines(threads, nullptr);
    std::atomic<int> loaded{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            // Local to the thread: the engine is destroyed when the lambda returns.
            EngineArray registry;
            LangIdentifier zh(0x60000);
            engines[t] = registry.getEngine(&zh);
            loaded++;
            // Keep the engine until every thread has one.
            while (loaded.load() < threads) std::this_thread::yield();
        });
    }
    for (std::thread &t : pool) t.join();
    // The engines are gone by now, so the pointers are only compared, never followed. They are
    // distinct because all four engines were alive together; without that wait an address could
    // have been used twice.
    for (int t = 0; t < threads; ++t) {
        EXPECT_NE(engines[t], nullptr);
        for (int u = 0; u < t; ++u) EXPECT_NE(engines[t], engines[u]);
    }
    EXPECT_EQ(fake.get("factoryCalls"), threads);
    EXPECT_EQ(fake.get("starts"), threads);
    EXPECT_EQ(fake.get("destroyedAfterClose"), threads);
    EXPECT_EQ(fake.get("live"), 0);
}

}  // namespace
