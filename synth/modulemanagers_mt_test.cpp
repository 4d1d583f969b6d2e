// The module managers under threads: filtering while the filter is deleted
// and loaded again, conversions of one romanizer on two threads, and
// several instances switching concatenative voices at once.
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <ulxsynth/concatmanager.h>
#include <ulxsynth/filtermanager.h>
#include <ulxsynth/romanizermanager.h>

#include "testdata/concatfixture.h"
#include "testdata/fakefilter/fakefiltercontrol.h"
#include "testdata/inifixture.h"
#include "testdata/synthrig.h"

namespace {

// The language number sits in the upper 16 bits: 0x60000 goes with the ini section "6.0", 0x10000
// with "1.0".
const ULXLanguageDialect kLang6 = 0x60000, kLang1 = 0x10000;

// ULX_STRESS_SECONDS lengthens the run: "3" gives 3000 ms. Unset, zero, negative or non-numeric
// text (which strtol turns into 0) gives 500 ms.
std::chrono::milliseconds runFor() {
    const char *s = getenv("ULX_STRESS_SECONDS");
    long seconds = s != nullptr ? strtol(s, nullptr, 10) : 0;
    return seconds > 0 ? std::chrono::milliseconds(seconds * 1000) : std::chrono::milliseconds(500);
}

TEST(ModuleManagersThreads, FilteringWhileTheFilterIsDeletedAndReloaded) {
    IniFixture ini(fakeSection("1.0") + "[LanguageIndependent]\nPath_Filter1=" + fakeFilterPath() +
                   "\n");
    FakeEngineModule engine;
    FakeFilterModule fake;
    // The ASSERT macros return from the test at once, so they are used only before threads start.
    // Leaving with a joinable std::thread would terminate the process; the threads therefore count
    // failures in bad instead.
    ASSERT_TRUE(fake.ok());
    fake.set("slow", 20L);
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang1), 0);
    FilterManager &fm = *rig.thread.getFilterMngr();
    std::atomic<void *> handle{nullptr};
    {
        // loadFilter writes through a plain void **, so the result goes to a local first and is
        // published in the atomic handle only once the filter is active.
        void *h = nullptr;
        ASSERT_EQ(fm.loadFilter(0, 1, &h), 0);
        fm.activateFilter(h);
        handle = h;
    }
    std::atomic<bool> stop{false};
    std::atomic<long> bad{0}, rewritten{0}, reloads{0};
    auto filterer = [&](const char *text) {
        // Each thread passes its own writable copy, terminator included, and keeps text as the
        // reference to compare with.
        std::vector<char> own(text, text + strlen(text) + 1);
        while (!stop.load()) {
            // Both kinds: the chain of language 0, and one handle that may
            // have been deleted meanwhile.
            char *out = fm.filterTextCopy(own.data(), 0);
            std::string got = out != nullptr ? out : "";
            free(out);
            // Unchanged text is accepted, since the filter may be gone at that moment. Otherwise
            // the result must begin with the text and contain " [f". A null result became ""
            // above, fails the prefix comparison and counts as bad.
            if (got != text) {
                if (got.compare(0, strlen(text), text) != 0 || got.find(" [f") == std::string::npos)
                    bad++;
                else
                    rewritten++;
            }
            // The handle can go stale between load() and the call, so only the prefix is checked:
            // both filtered and unfiltered text pass, null does not.
            char *one = fm.filterTextCopy(handle.load(), text);
            if (one == nullptr || strncmp(one, text, strlen(text)) != 0) bad++;
            free(one);
        }
    };
    std::thread a(filterer, "first text");
    std::thread b(filterer, "second");
    // This thread alone writes handle while the test runs. From deleteFilter until the new value
    // is stored, the filtering threads still read the old one.
    std::thread c([&] {
        while (!stop.load()) {
            fm.deleteFilter(handle.load());
            void *h = nullptr;
            if (fm.loadFilter(0, 1, &h) != 0) bad++;
            fm.activateFilter(h);
            handle = h;
            reloads++;
        }
    });
    // Until both sides have done their share, however the threads were
    // scheduled: the time is a floor, the counts are what the test needs.
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(runFor());
    // The five-minute cap ends the wait if a count stalls, and the EXPECT_GE checks then report
    // it.
    while ((rewritten.load() < 20 || reloads.load() < 20) &&
           std::chrono::steady_clock::now() - start < std::chrono::minutes(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop = true;
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_GE(rewritten.load(), 20) << "texts rewritten by the filter while it was reloaded";
    EXPECT_GE(reloads.load(), 20);
    // stop is tested only between rounds, so the last round finished with a load and one filter is
    // left.
    EXPECT_EQ(fake.get("live"), 1);
}

TEST(ModuleManagersThreads, ConversionsOfOneRomanizerOnTwoThreads) {
    IniFixture ini(fakeSection("1.0") +
                   fakeSection("6.0", "Path_Rom=" + fakeRomanizerPath() + "\n"));
    FakeEngineModule engine;
    FakeRomanizerModule rom;
    SynthRig rig;
    ASSERT_EQ(rig.state.setInitialState(&rig.thread, kLang6), 0);
    RomanizerManager &rm = *rig.thread.getRomMngr();
    std::atomic<bool> stop{false};
    std::atomic<long> bad{0};
    // Both arguments are taken by value, so each thread owns its text. The 0 added here terminates
    // it and is included in text.size(), so the comparison below covers the terminator too.
    auto converter = [&](std::vector<unsigned short> text, std::string expected) {
        text.push_back(0);
        while (!stop.load()) {
            char *out = nullptr;
            if (rm.UnicodeToMBCS(kLang6 | 0x800, text.data(), &out, 1) != 0 || out == nullptr ||
                expected != out)
                bad++;
            // The round trip must restore the same units. After a failed first step out may be
            // null, and the else branch then counts the round a second time.
            unsigned short *back = nullptr;
            if (out != nullptr && rm.MBCSToUnicode(kLang6 | 0x800, out, &back) == 0 &&
                back != nullptr) {
                if (memcmp(back, text.data(), text.size() * sizeof(unsigned short)) != 0) bad++;
                free(back);
            } else {
                bad++;
            }
            free(out);
        }
    };
    // The two texts differ in length and content, so a result mixed up between threads shows: 4
    // units become 6 bytes here, 300 units become 600 bytes below.
    std::thread a(converter,
                  std::vector<unsigned short>{'a', 'b', 'c', 0x4e2d},
                  std::string("abc\xe4\xb8\xad"));
    std::thread b(converter, std::vector<unsigned short>(300, 0xe9), [] {
        std::string s;
        for (int i = 0; i < 300; ++i) s += "\xc3\xa9";
        return s;
    }());
    std::this_thread::sleep_for(runFor());
    stop = true;
    a.join();
    b.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST(ModuleManagersThreads, InstancesSwitchConcatenativeVoicesAtOnce) {
    ConcatDatasets sets;
    IniFixture ini(sets.ini());
    FakeEngineModule engine;
    FakeRomanizerModule rom;
    ConcatLibModule lib;
    ASSERT_TRUE(lib.ok());
    const int kInstances = 4;
    std::vector<std::unique_ptr<SynthRig>> rigs;
    for (int i = 0; i < kInstances; ++i) {
        // Each rig is allocated separately because its state is given the address of its thread
        // member; growing the vector then moves only the pointers.
        rigs.emplace_back(new SynthRig());
        ASSERT_EQ(rigs.back()->state.setInitialState(&rigs.back()->thread, kLang6), 0);
    }
    std::atomic<bool> stop{false};
    std::atomic<long> bad{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kInstances; ++i) {
        // i is captured by value since the loop goes on changing it; the locals captured by
        // reference outlive the threads, which are joined below.
        threads.emplace_back([&, i] {
            ConcatenationManager &cm = *rigs[static_cast<size_t>(i)]->thread.getConcatMngr();
            long samples = 0;
            // The unary plus turns the captureless lambda into a function pointer, which can be
            // cast to void *. The count travels through the data argument, into this thread's own
            // samples.
            cm.registerSampleCallback(reinterpret_cast<void *>(+[](int n, int32_t *, void *s) {
                                          *static_cast<long *>(s) += n;
                                      }),
                                      &samples);
            int voice = 2;
            while (!stop.load()) {
                // The queries run 2, 1, 3, 1, 2 and so on: voices 2 and 3 must answer 1, voice 1
                // must answer 0.
                if (cm.voiceIsConcatenative(voice) != 1) bad++;
                if (cm.voiceIsConcatenative(1) != 0) bad++;
                voice = voice == 2 ? 3 : 2;
            }
            // Still speaks afterwards.
            cm.voiceIsConcatenative(2);
            cm.registerSampleCallback(reinterpret_cast<void *>(+[](int n, int32_t *, void *s) {
                                          *static_cast<long *>(s) += n;
                                      }),
                                      &samples);
            // Cleared so that the exact count checked below covers only the text that follows.
            samples = 0;
            const char text[] = "c1 { a(p100) }";
            cm.bufferSPR(text, static_cast<int>(strlen(text)));
            cm.bufferSPR("", 0);
            if (samples != 1102) bad++;
        });
    }
    std::this_thread::sleep_for(runFor());
    stop = true;
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
