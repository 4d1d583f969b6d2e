// Audio formats from the sound manager: defaults, values written back,
// refusals, removal, comparison, and several formats used on several
// threads at once (each with its own sound thread, sharing the timer).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <ulxsynth/dspdevice.h>
#include <ulxsynth/soundmanager.h>

#include "threadtest.h"

namespace {

using namespace std::chrono_literals;
using namespace threadtest;

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManager manager;
    std::string dir;
    void SetUp() override {
        ASSERT_EQ(dspEmuConfigure("virtual,record"), 1);
        char tmpl[] = "/tmp/soundmanager_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        while (manager.formatCount() > 0) manager.removeAudioFormat(manager.formatAt(0));
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    std::string file(const std::string &n) { return dir + "/" + n; }
};

ULXaudioFormat format(const char *name, int32_t encoding = 0, int32_t rate = 0, int32_t width = 0) {
    return ULXaudioFormat{encoding, rate, width, name, 10, 2000, 0, 2000};
}

}  // namespace

// A null request: a Sun audio file "audio.au" at 8000 Hz mu-law, not
// created by the request.
TEST_F(SoundManagerTest, NullRequestTakesTheDefaultFormat) {
    bool existed = access("audio.au", F_OK) == 0;
    AudioFormat *f = nullptr;
    ASSERT_EQ(manager.requestAudioFormat(nullptr, &f), 0);
    ASSERT_NE(f, nullptr);
    const ULXaudioFormat *e = f->getULXaudioFormat();
    EXPECT_STREQ(e->outputName, "audio.au");
    EXPECT_EQ(e->encoding, OUTPUTFORMAT_MULAW);
    EXPECT_EQ(e->sampleRate, 8000);
    EXPECT_EQ(e->bitsPerSample, 8);
    EXPECT_EQ(e->numDeviceBlocks, 10);
    EXPECT_EQ(e->sizeDeviceBlocks, 2200);
    EXPECT_EQ(e->numPrerollDeviceBlocks, 0);
    EXPECT_EQ(e->sizePrerollDeviceBlocks, 2200);
    EXPECT_STREQ(f->getSoundThread()->output().soundFile().format->name, "au");
    if (!existed) {
        EXPECT_NE(access("audio.au", F_OK), 0);
    }
    EXPECT_EQ(manager.formatCount(), 1u);
    EXPECT_EQ(f->getIndex(), 0u);
}

// The caller's format receives the effective values; its name stays.
TEST_F(SoundManagerTest, EffectiveValuesAreWrittenBack) {
    std::string path = file("w.wav");
    ULXaudioFormat req = format(path.c_str());
    req.numDeviceBlocks = 0;
    AudioFormat *f = nullptr;
    ASSERT_EQ(manager.requestAudioFormat(&req, &f), 0);
    EXPECT_EQ(req.encoding, 2);
    EXPECT_EQ(req.sampleRate, 11025);
    EXPECT_EQ(req.bitsPerSample, 16);
    EXPECT_EQ(req.numDeviceBlocks, 0);
    EXPECT_EQ(req.outputName, path.c_str());
    EXPECT_NE(f->getULXaudioFormat()->outputName, path.c_str());  // its own copy
    EXPECT_TRUE(f->equals(&req));

    // An empty name takes "audio.au", and the caller's stays empty.
    ULXaudioFormat empty = format("");
    AudioFormat *g = nullptr;
    ASSERT_EQ(manager.requestAudioFormat(&empty, &g), 0);
    EXPECT_STREQ(g->getULXaudioFormat()->outputName, "audio.au");
    EXPECT_STREQ(empty.outputName, "");
    EXPECT_EQ(empty.encoding, OUTPUTFORMAT_MULAW);
}

TEST_F(SoundManagerTest, RefusedRequestsCreateNothing) {
    // A thread first: a sanitizer starts a helper thread of its own then.
    std::thread([] {}).join();
    int threads = taskCount();
    ULXaudioFormat req = format("0");
    EXPECT_EQ(manager.requestAudioFormat(&req, nullptr), -3);
    EXPECT_EQ(manager.requestAudioFormat(nullptr, nullptr), -3);
    struct Case {
        const char *name;
        int32_t encoding, rate, width;
    } refused[] = {
        {"0", 0, 22050, 0},  // the device plays 8000 and 11025 only
        {"0", 1, 0, 0},      // encoding 1: refused by every format
        {"x.au", 4, 0, 0},   // A-law in a Sun file
        {"x.ral", 3, 0, 0},  // mu-law in a raw A-law file
        {"x.wav", 2, 0, 12},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        std::string n = c.name[0] == 'x' ? file(c.name) : c.name;
        ULXaudioFormat r = format(n.c_str(), c.encoding, c.rate, c.width);
        AudioFormat *f = reinterpret_cast<AudioFormat *>(&r);
        EXPECT_EQ(manager.requestAudioFormat(&r, &f), -4);
        EXPECT_EQ(f, nullptr);
        EXPECT_EQ(r.encoding, c.encoding);  // nothing written back
    }
    EXPECT_EQ(manager.formatCount(), 0u);
    // Every sound thread stopped again. Threads end asynchronously (this
    // test's, or an earlier test's meanwhile): the count settles, fewer is
    // no fault.
    EXPECT_TRUE(eventually([&] { return taskCount() <= threads; }))
        << taskCount() << " threads, " << threads << " before";
}

// Removing a format moves the last one into its slot; a format with
// another reference only loses the manager's.
TEST_F(SoundManagerTest, RemovalKeepsTheArrayDense) {
    AudioFormat *f[3];
    for (int i = 0; i < 3; i++) {
        std::string n = file("r" + std::to_string(i) + ".wav");
        ULXaudioFormat req = format(n.c_str());
        ASSERT_EQ(manager.requestAudioFormat(&req, &f[i]), 0);
        EXPECT_EQ(f[i]->getIndex(), (uint32_t)i);
    }
    manager.removeAudioFormat(f[0]);
    EXPECT_EQ(manager.formatCount(), 2u);
    EXPECT_EQ(manager.formatAt(0), f[2]);
    EXPECT_EQ(f[2]->getIndex(), 0u);
    EXPECT_EQ(manager.formatAt(1), f[1]);

    f[1]->addRef();
    manager.removeAudioFormat(f[1]);
    EXPECT_EQ(manager.formatCount(), 2u);
    EXPECT_EQ(manager.formatAt(1), f[1]);
    manager.removeAudioFormat(f[1]);
    EXPECT_EQ(manager.formatCount(), 1u);
    manager.removeAudioFormat(nullptr);
    EXPECT_EQ(manager.formatCount(), 1u);
}

TEST_F(SoundManagerTest, Equals) {
    ULXaudioFormat dev = format("0");
    AudioFormat *f = nullptr;
    ASSERT_EQ(manager.requestAudioFormat(&dev, &f), 0);
    ULXaudioFormat same = dev;
    EXPECT_TRUE(f->equals(&same));
    struct Change {
        const char *what;
        void (*apply)(ULXaudioFormat *);
    } changes[] = {
        {"null name", [](ULXaudioFormat *x) { x->outputName = nullptr; }},
        {"other name", [](ULXaudioFormat *x) { x->outputName = "1"; }},
        {"encoding", [](ULXaudioFormat *x) { x->encoding = 3; }},
        {"rate", [](ULXaudioFormat *x) { x->sampleRate = 8000; }},
        {"width", [](ULXaudioFormat *x) { x->bitsPerSample = 8; }},
        {"blocks", [](ULXaudioFormat *x) { x->numDeviceBlocks = 9; }},
        {"block size", [](ULXaudioFormat *x) { x->sizeDeviceBlocks = 2200; }},
        {"preroll", [](ULXaudioFormat *x) { x->numPrerollDeviceBlocks = 1; }},
        {"preroll size", [](ULXaudioFormat *x) { x->sizePrerollDeviceBlocks = 1; }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        ULXaudioFormat other = dev;
        c.apply(&other);
        EXPECT_FALSE(f->equals(&other));
    }
    EXPECT_FALSE(f->equals(nullptr));
}

namespace {
struct Indices {
    std::mutex lock;
    std::vector<int> seen;
};
void collect(int index, void *data) {
    Indices *r = static_cast<Indices *>(data);
    std::lock_guard<std::mutex> g(r->lock);
    r->seen.push_back(index);
}
}  // namespace

// Formats requested, used and removed on several threads at once: wav
// files and one device, indices reported in order on each.
TEST_F(SoundManagerTest, SeveralFormatsOnSeveralThreads) {
    std::vector<int32_t> samples(3000);
    for (size_t i = 0; i < samples.size(); i++) samples[i] = (int32_t)(i % 200) * 100 - 10000;
    std::atomic<int> failures{0};
    auto use = [&](const std::string &name, int rounds) {
        for (int round = 0; round < rounds; round++) {
            ULXaudioFormat req = format(name.c_str());
            AudioFormat *f = nullptr;
            if (manager.requestAudioFormat(&req, &f) != 0) {
                failures++;
                return;
            }
            SoundThread *st = f->getSoundThread();
            Indices got;
            bool ok = st->open() == 1 && st->setIndexCallback(collect, &got) == 1;
            for (int k = 0; ok && k < 3; k++)
                ok = st->write(samples.data(), 3000) == 1 && st->insertIndex(k) == 1;
            ok = ok && st->flush() == 1;
            for (int wait = 0; ok && wait < 500; wait++) {
                {
                    std::lock_guard<std::mutex> g(got.lock);
                    if (got.seen.size() == 3) break;
                }
                if (name == "0") dspEmuAdvance(50000);
                std::this_thread::sleep_for(10ms);
            }
            ok = ok && st->getStatus() == SOUND_STATUS_APPEND && st->close() == 1;
            {
                std::lock_guard<std::mutex> g(got.lock);
                if (got.seen != std::vector<int>{0, 1, 2}) ok = false;
            }
            if (!ok) failures++;
            manager.removeAudioFormat(f);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; i++)
        threads.emplace_back(use, file("t" + std::to_string(i) + ".wav"), 5);
    threads.emplace_back(use, std::string("0"), 2);
    for (auto &t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(manager.formatCount(), 0u);
    EXPECT_EQ(manager.timerThread()->timerCount(), 0u);
}
