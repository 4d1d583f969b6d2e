/*
 * Runs conversions on several threads at once and checks that neither results nor settings leak
 * from one to another. Some tests share one instance between two threads; others give each thread
 * instances of its own, so that just the module's common data is shared. Worker threads count
 * mismatches in an atomic instead of asserting, and the main thread checks the count after joining
 * them. Where timing matters, a barrier lines the threads up.
 */
#include <string.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "rominstance.h"
#include "rommodule.h"

namespace {

// A reusable meeting point: wait returns once m_n threads have called it, and the next call starts
// a new round.
class Barrier {
public:
    explicit Barrier(int n) : m_n(n) {}
    void wait() {
        std::unique_lock<std::mutex> lock(m_lock);
        int generation = m_generation;
        if (++m_waiting == m_n) {
            m_waiting = 0;
            ++m_generation;
            m_cv.notify_all();
        } else {
            // Waiting on the generation, not the count, covers spurious wakeups and a quick thread
            // that enters the next round early. With two threads, the first notes generation 0 and
            // sleeps; the second resets the count and sets generation 1, and the first sees 0 != 1
            // and leaves.
            m_cv.wait(lock, [&] { return generation != m_generation; });
        }
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    int m_n, m_waiting = 0, m_generation = 0;
};

// Returns null on failure; otherwise the caller holds the one reference and must release it.
RomInstance *newInstance() {
    RomInstance *r = nullptr;
    return romGetObject(2, &r, nullptr, nullptr) == 1 ? r : nullptr;
}

// Each calling thread keeps its own result until its own next call.
TEST(RomThreads, ConversionResultsBelongToTheCallingThread) {
    RomInstance *rom = newInstance();
    ASSERT_NE(nullptr, rom);
    Barrier barrier(2);
    std::atomic<int> wrong{0};
    auto worker = [&](unsigned short code, const char *bytes) {
        // 100 equal units and a terminator, which is why back[100] must read 0 after the round
        // trip.
        std::vector<unsigned short> text(100, code);
        text.push_back(0);
        std::string want;
        for (int i = 0; i < 100; ++i) want += bytes;
        for (int round = 0; round < 200; ++round) {
            char *out = nullptr;
            unsigned short *back = nullptr;
            if (rom->UCS2ToMBCS(text.data(), &out, 1) != 0) ++wrong;
            if (rom->MBCSToUCS2(want.c_str(), &back) != 0) ++wrong;
            barrier.wait();  // both threads have converted
            if (!out || want != out) ++wrong;
            if (!back || back[0] != code || back[100] != 0) ++wrong;
            // Keeps the next round's conversions from starting while the other thread still
            // compares this round's results.
            barrier.wait();
        }
    };
    std::thread a(worker, 0x554A, "\xB0\xA1");
    std::thread b(worker, 0x20AC, "\xA2\xE3");
    a.join();
    b.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(0, rom->release());
}

TEST(RomThreads, DictionaryUpdatesStopAndResumeWhileConverting) {
    RomInstance *rom = newInstance();
    ASSERT_NE(nullptr, rom);
    rom->setParam(2, 0x60100);
    void *dict = rom->newDict();
    rom->setDict(dict);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread converter([&] {
        for (int i = 0; i < 2000; ++i) {
            rom->addText("ni3 hao3", 8, 0);
            for (;;) {
                char *out = nullptr;
                int rc = rom->processSentence(&out, 1);
                if (rc == 2 && strcmp(out, " ni3 hao3") != 0) ++wrong;
                if (rc != 0 && rc != 2 && rc != 3) ++wrong;
                // 2 means there is output and more may follow. 0 and 3 both end this text, 3 being
                // accepted because the other thread may call stop at any moment.
                if (rc != 2) break;
            }
        }
        done = true;
    });
    std::thread application([&] {
        int n = 0;
        while (!done) {
            // Only 50 keys are used, k0 to k49, so from the 51st round on existing entries are
            // updated.
            std::string key = "k" + std::to_string(n % 50);
            if (rom->updateDictExt(dict,
                                   3,
                                   &key[0],
                                   (int32_t)key.size(),
                                   const_cast<char *>("ke1"),
                                   3,
                                   1,
                                   0x60000) != 0)
                ++wrong;
            // No other thread writes to the dictionary, so the entry just stored must be found
            // even while conversion runs.
            void *tr = nullptr;
            int32_t len = 0;
            ULXPartOfSpeech pos = 0;
            if (rom->lookupDictExt(
                    dict, 3, &key[0], (int32_t)key.size(), &tr, &len, &pos, 0x60000) != 0)
                ++wrong;
            rom->setParam(14, n & 1);
            if (++n % 7 == 0) {
                rom->stop();
                rom->resume();
            }
        }
    });
    // The converter is joined first because it sets done, which ends the other thread's loop.
    converter.join();
    application.join();
    EXPECT_EQ(0, wrong.load());
    // The dictionary may go only now that both threads using it have ended.
    rom->deleteDict(dict);
    EXPECT_EQ(0, rom->release());
}

TEST(RomThreads, ManyInstancesOnManyThreads) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value: the loop changes it while the threads are starting.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                RomInstance *rom = newInstance();
                if (!rom) {
                    ++wrong;
                    continue;
                }
                rom->setParam(2, 0x60100);
                std::string text = "ma" + std::to_string(t);
                rom->addText(text.c_str(), (int)text.size(), 0);
                char *out = nullptr;
                if (rom->processSentence(&out, 1) != 2 || " " + text != out) ++wrong;
                // One two-byte character and one ASCII letter. The expected literal is split so
                // that the A is not read as part of the hex escape.
                const unsigned short u[] = {0x554A, 0x41, 0};
                if (rom->UCS2ToMBCS(u, &out, 1) != 0 || strcmp(out,
                                                               "\xB0\xA1"
                                                               "A") != 0)
                    ++wrong;
                if (rom->release() != 0) ++wrong;
            }
        });
    }
    for (auto &th : threads) th.join();
    EXPECT_EQ(0, wrong.load());
}

// The rule steps read only the tables and each instance's own word list: the
// same text gives the same readings on every thread, erhua on or off.
TEST(RomThreads, RuleStepsShareOnlyTheTables) {
    // 老王和张伟不去，一本书啊？波音747，玩儿大伙，三十个。
    const std::string text =
        "\xC0\xCF\xCD\xF5\xBA\xCD\xD5\xC5\xCE\xB0\xB2\xBB\xC8\xA5\xA3\xAC\xD2\xBB\xB1\xBE\xCA\xE9"
        "\xB0\xA1\xA3\xBF\xB2\xA8\xD2\xF4"
        "747\xA3\xAC\xCD\xE6\xB6\xF9\xB4\xF3\xBB\xEF\xA3\xAC\xC8\xFD\xCA\xAE\xB8\xF6\xA1\xA3";
    auto convert = [&](int erhua) {
        std::string all;
        RomInstance *rom = newInstance();
        if (!rom) return all;
        rom->setParam(15, erhua);
        // Repeating the text on one instance also brings out state carried from one pass to the
        // next.
        for (int k = 0; k < 20; ++k) {
            rom->addText(text.data(), static_cast<int>(text.size()), 0);
            char *out = nullptr;
            while (rom->processSentence(&out, 1) == 2 && out) all += out;
        }
        rom->release();
        return all;
    };
    // The reference results are made before any thread starts. They must differ, or a setting
    // leaking between instances would go unnoticed.
    const std::string expected[2] = {convert(0), convert(1)};
    ASSERT_NE(expected[0], expected[1]);
    std::atomic<int> wrong{0};
    Barrier start(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            start.wait();
            if (convert(t & 1) != expected[t & 1]) ++wrong;
        });
    }
    for (auto &th : threads) th.join();
    EXPECT_EQ(0, wrong.load());
}

}  // namespace
