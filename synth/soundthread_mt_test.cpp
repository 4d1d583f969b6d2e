// The sound thread over a wav file, over the emulated device (its clock is
// moved by the test) and over a recording format that shows every write
// the thread makes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <ulxsynth/dspdevice.h>
#include <ulxsynth/soundthread.h>

#include "threadtest.h"

namespace {

using namespace std::chrono_literals;
using namespace threadtest;

// ---- a file format that records the writes it receives (the file stays empty)
// ---------------------------

std::mutex g_recLock;
std::vector<unsigned int> g_recWrites;  // sample counts, in order
std::atomic<int> g_recAnswer{1};        // what a write answers

int recCheckFormat(SoundFile *f) {
    if (f->rate == 0) f->rate = 11025;
    if (f->width == 0) f->width = 16;
    if (f->encoding == 0) f->encoding = SOUND_ENCODING_LINEAR;
    return 1;
}
int recCheckFile(SoundFormatStruct *, SoundFile *) {
    return 1;
}
int recOne(SoundFile *) {
    return 1;
}
void recSampleFormat(SoundFile *, SampleFormatStruct *range) {
    *range = linear16SampleFormat;
}
std::atomic<bool> g_recBlocked{false};  // a write waits while set
std::atomic<bool> g_recWaiting{false};  // a write is waiting

int recAdd(SoundFile *, const SampleFormatStruct *, const int32_t *, unsigned int count) {
    while (g_recBlocked.load()) {
        g_recWaiting = true;
        std::this_thread::sleep_for(1ms);
    }
    g_recWaiting = false;
    std::lock_guard<std::mutex> g(g_recLock);
    g_recWrites.push_back(count);
    return g_recAnswer.load();
}
int recGet(SoundFile *, const SampleFormatStruct *, int32_t *, unsigned int) {
    return 0;
}
int32_t recPosition(SoundFile *, int32_t) {
    return 0;
}

SoundFormatStruct recordingFormat =
    fileFormat("rec", 11025, 16, recCheckFormat, recCheckFile, recOne, recSampleFormat, recAdd,
               recGet, recOne, recPosition);

std::vector<unsigned int> takeWrites() {
    std::lock_guard<std::mutex> g(g_recLock);
    std::vector<unsigned int> w;
    w.swap(g_recWrites);
    return w;
}

// ---- index reports ------------------------------------------------------------

struct Reports {
    std::mutex lock;
    std::vector<int> indices;
    size_t size() {
        std::lock_guard<std::mutex> g(lock);
        return indices.size();
    }
    std::vector<int> all() {
        std::lock_guard<std::mutex> g(lock);
        return indices;
    }
};

// Samples written before each reported index.
std::vector<unsigned int> g_writtenAtIndex;
void reportWritten(int, void *) {
    std::lock_guard<std::mutex> g(g_recLock);
    unsigned int sum = 0;
    for (unsigned int n : g_recWrites) sum += n;
    g_writtenAtIndex.push_back(sum);
}

void report(int index, void *data) {
    Reports *r = static_cast<Reports *>(data);
    std::lock_guard<std::mutex> g(r->lock);
    r->indices.push_back(index);
}

std::vector<int32_t> ramp(size_t n) {
    std::vector<int32_t> s(n);
    for (size_t i = 0; i < n; i++) s[i] = (int32_t)((i * 7919) % 65521) - 32760;
    return s;
}

// Microseconds in which a device playing 22050 bytes per second plays n.
uint64_t usFor(uint64_t n) {
    return (n * 1000000 + 22049) / 22050;
}

class SoundThreadTest : public ::testing::Test {
protected:
    TimerThread timer;  // outlives the sound threads
    std::unique_ptr<SoundThread> st;
    std::string dir;
    std::vector<std::vector<char>> names;  // the sound file points at them
    Reports reports;

    static void SetUpTestSuite() {
        static bool registered = registerSoundFormat(&recordingFormat) == 1;
        ASSERT_TRUE(registered);
    }
    void SetUp() override {
        ASSERT_EQ(dspEmuConfigure("virtual,record"), 1);
        char tmpl[] = "/tmp/soundthread_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        st.reset(new SoundThread(&timer));
        g_recAnswer = 1;
        takeWrites();
    }
    void TearDown() override {
        if (st) st->close();
        st.reset();
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    char *name(const std::string &n) {
        names.emplace_back(n.begin(), n.end());
        names.back().push_back('\0');
        return names.back().data();
    }
    std::string file(const std::string &n) { return dir + "/" + n; }
    // Setup with 11025 Hz 16-bit linear unless told otherwise.
    int32_t setup(char *n, int32_t rate = 11025, int32_t width = 16, int32_t encoding = 2) {
        int32_t nb = 10, sb = 2000, npb = 0, spb = 2000;
        return st->setup(n, &rate, &width, &encoding, &nb, &sb, &npb, &spb);
    }
    DspEmuDeviceState dev(int n = 0) {
        DspEmuDeviceState s;
        dspEmuDevice(n, &s);
        return s;
    }
};

}  // namespace

// More than 4000 samples go out in pieces of 1000; 4000 in one message.
// Through a wav file, the samples arrive whole and in order.
TEST_F(SoundThreadTest, LargeWritesGoOutInPieces) {
    ASSERT_EQ(setup(name(file("out.rec"))), 1);
    std::vector<int32_t> s = ramp(9000);
    ASSERT_EQ(st->write(s.data(), 4001), 1);
    EXPECT_EQ(takeWrites(), (std::vector<unsigned int>{1000, 1000, 1000, 1000, 1}));
    ASSERT_EQ(st->write(s.data(), 4000), 1);
    EXPECT_EQ(takeWrites(), (std::vector<unsigned int>{4000}));
    // A piece that fails ends the write.
    g_recAnswer = 0;
    EXPECT_EQ(st->write(s.data(), 9000), 0);
    EXPECT_EQ(takeWrites(), (std::vector<unsigned int>{1000}));
    g_recAnswer = 1;
    ASSERT_EQ(st->close(), 1);

    SoundThread wav(&timer);
    char *path = name(file("out.wav"));
    int32_t rate = 0, width = 0, encoding = 0, nb = 10, sb = 2000, npb = 0, spb = 2000;
    ASSERT_EQ(wav.setup(path, &rate, &width, &encoding, &nb, &sb, &npb, &spb), 1);
    ASSERT_EQ(wav.write(s.data(), 4001), 1);
    ASSERT_EQ(wav.write(s.data() + 4001, 4999), 1);
    ASSERT_EQ(wav.close(), 1);
    SoundFile in;
    constructSoundFile(&in);
    ASSERT_EQ(soundFileSetFile(&in, path, 0), 1);
    ASSERT_EQ(soundFileOpenInput(&in), 1);
    std::vector<int32_t> back(9000);
    ASSERT_EQ(soundFileRead(&in, &linear16SampleFormat, back.data(), 9000), 9000);
    soundFileClose(&in);
    EXPECT_EQ(back, s);
}

// A write to a held device is sent again every 125 ms and returns only
// when the hold is released, or when the thread is suspended.
TEST_F(SoundThreadTest, WriteToAHeldDeviceWaits) {
    ASSERT_EQ(setup(name("0")), 1);
    ASSERT_EQ(st->hold(1), 1);  // closed: applied at the next write
    std::vector<int32_t> s = ramp(100);
    for (int release : {0, 1}) {
        SCOPED_TRACE(release ? "suspended" : "hold released");
        std::atomic<int32_t> result{-1};
        std::thread writer([&] { result = st->write(s.data(), 100); });
        std::this_thread::sleep_for(400ms);
        EXPECT_EQ(result.load(), -1);
        EXPECT_FALSE(dev().isOpen);  // a held device gives the device up
        if (release == 0) {
            ASSERT_EQ(st->hold(0), 1);
        } else {
            ASSERT_EQ(st->suspend(), 1);
        }
        ASSERT_TRUE(eventually([&] { return result.load() != -1; }));
        writer.join();
        EXPECT_EQ(result.load(), 1);
        if (release == 0) {
            EXPECT_TRUE(dev().isOpen);
            ASSERT_EQ(st->hold(1), 1);
        } else {
            ASSERT_EQ(st->resume(), 1);
        }
    }
    ASSERT_EQ(st->hold(0), 1);
    EXPECT_EQ(st->close(), 1);
}

TEST_F(SoundThreadTest, SetupChoosesDeviceOrFile) {
    struct Case {
        const char *name;  // null: no name
        int device;        // the device chosen, or -2 for a file
        const char *format;
    } cases[] = {
        {"0", 0, "dev"},
        {"1", 1, "dev"},
        {"-1", -1, "dev"},
        {nullptr, -1, "dev"},
        {"00", -2, "wav"},
        {"01", -2, "wav"},
        {" 1", -2, "wav"},
        {"x", -2, "wav"},
        {"1.wav", -2, "wav"},
        {"a.au", -2, "au"},
        {"b.ral", -2, "ral"},
        {"c.dev", -2, "wav"},  // a file name never reaches the speaker

    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        st.reset(new SoundThread(&timer));
        char *n = c.name ? name(c.name) : nullptr;
        int32_t encoding = 0;
        ASSERT_EQ(setup(n, 8000, 8, encoding), 1);
        const SoundFile &f = st->output().soundFile();
        ASSERT_NE(f.format, nullptr);
        EXPECT_STREQ(f.format->name, c.format);
        if (c.device == -2) {
            EXPECT_EQ(f.name, n);
        } else {
            EXPECT_EQ(f.name, nullptr);
            EXPECT_EQ(f.device, c.device);
        }
        EXPECT_EQ(st->getStatus(), SOUND_STATUS_CLOSED);  // nothing opened
    }
    // Effective values are written back; values the output refuses give 5.
    st.reset(new SoundThread(&timer));
    int32_t rate = 0, width = 0, encoding = 0, nb = 10, sb = 2000, npb = 0, spb = 2000;
    ASSERT_EQ(st->setup(name(file("e.wav")), &rate, &width, &encoding, &nb, &sb, &npb, &spb), 1);
    EXPECT_EQ(encoding, 2);
    EXPECT_EQ(rate, 11025);
    EXPECT_EQ(width, 16);
    st.reset(new SoundThread(&timer));
    EXPECT_EQ(setup(name("0"), 22050), 5);
}

// A file output reports an index as its insert-index message runs; the
// device only once its clock has passed the bytes written before it.
TEST_F(SoundThreadTest, IndicesOfFileAndDevice) {
    std::vector<int32_t> s = ramp(3000);
    ASSERT_EQ(setup(name(file("i.wav"))), 1);
    ASSERT_EQ(st->setIndexCallback(report, &reports), 1);
    ASSERT_EQ(st->open(), 1);
    ASSERT_EQ(st->write(s.data(), 3000), 1);
    ASSERT_EQ(st->insertIndex(5), 1);
    EXPECT_EQ(st->getStatus(), SOUND_STATUS_APPEND);  // runs after the index
    EXPECT_EQ(reports.all(), (std::vector<int>{5}));
    ASSERT_EQ(st->close(), 1);

    st.reset(new SoundThread(&timer));
    Reports dr;
    ASSERT_EQ(setup(name("0")), 1);
    ASSERT_EQ(st->open(), 1);
    ASSERT_EQ(st->setIndexCallback(report, &dr), 1);
    ASSERT_EQ(st->write(s.data(), 3000), 1);
    ASSERT_EQ(st->flush(), 1);
    ASSERT_EQ(st->insertIndex(9), 1);
    ASSERT_EQ(dev().written, 6000u);
    std::this_thread::sleep_for(300ms);  // ten polls: nothing played yet
    EXPECT_EQ(dr.size(), 0u);
    dspEmuAdvance(usFor(5000));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(dr.size(), 0u);
    dspEmuAdvance(usFor(1000) + 1000);
    ASSERT_TRUE(eventually([&] { return dr.size() == 1; }));
    EXPECT_EQ(dr.all(), (std::vector<int>{9}));
    EXPECT_EQ(dspEmuTakePlayed(0).size(), 6000u);
    ASSERT_EQ(st->close(), 1);
    EXPECT_EQ(timer.timerCount(), 1u);  // kept for the next open
    // Closed, indices are dropped until the next registration.
    ASSERT_EQ(st->open(), 1);
    ASSERT_EQ(st->insertIndex(10), 1);
    ASSERT_EQ(st->flush(), 1);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(dr.all(), (std::vector<int>{9}));
    ASSERT_EQ(st->close(), 1);
}

// An index posted after a close and before the next registration is
// dropped, even though the output still has its callback; registering
// twice, or again after a close, leaves one poll timer, and a null
// callback removes it.
TEST_F(SoundThreadTest, PollTimerDecidesWhetherIndicesTravel) {
    ASSERT_EQ(setup(name(file("p.wav"))), 1);
    ASSERT_EQ(st->setIndexCallback(report, &reports), 1);
    ASSERT_EQ(st->setIndexCallback(report, &reports), 1);
    EXPECT_EQ(timer.timerCount(), 1u);
    ASSERT_EQ(st->close(), 1);  // never opened: 1; the timer stays, idle
    EXPECT_EQ(timer.timerCount(), 1u);
    ASSERT_EQ(st->open(), 1);
    ASSERT_EQ(st->insertIndex(3), 1);
    EXPECT_EQ(st->getStatus(), SOUND_STATUS_APPEND);
    EXPECT_EQ(reports.size(), 0u);
    ASSERT_EQ(st->setIndexCallback(report, &reports), 1);
    EXPECT_EQ(timer.timerCount(), 1u);
    ASSERT_EQ(st->insertIndex(4), 1);
    EXPECT_EQ(st->getStatus(), SOUND_STATUS_APPEND);
    EXPECT_EQ(reports.all(), (std::vector<int>{4}));
    ASSERT_EQ(st->setIndexCallback(nullptr, nullptr), 1);
    EXPECT_EQ(timer.timerCount(), 0u);
    EXPECT_EQ(timer.getStatus(), VUKThread::Finished);
}

// Answers of a suspended and of a terminated thread.
TEST_F(SoundThreadTest, AnswersWhileSuspendedAndAfterTermination) {
    ASSERT_EQ(setup(name(file("s.wav"))), 1);
    EXPECT_EQ(st->close(), 1);  // never opened
    std::vector<int32_t> s = ramp(10);
    ASSERT_EQ(st->suspend(), 1);
    EXPECT_EQ(st->getStatus(), 4);
    EXPECT_EQ(st->open(), 4);
    EXPECT_EQ(setup(name(file("t.wav"))), 4);
    EXPECT_EQ(st->write(s.data(), 10), 1);
    EXPECT_EQ(st->flush(), 1);
    EXPECT_EQ(st->hold(1), 1);
    EXPECT_EQ(st->insertIndex(1), 1);
    EXPECT_EQ(st->getStatusDirect(), SOUND_STATUS_CLOSED);
    ASSERT_EQ(st->resume(), 1);
    EXPECT_EQ(st->getStatus(), SOUND_STATUS_CLOSED);
    st->stopThread();
    EXPECT_EQ(st->getStatus(), 5);
    EXPECT_EQ(st->open(), 0);
    EXPECT_EQ(st->write(s.data(), 10), 0);
    EXPECT_EQ(st->insertIndex(1), 0);
    EXPECT_EQ(st->close(), 0);
}

// The direct calls of a stop: suspend, then status, reset and close on the
// calling thread.
TEST_F(SoundThreadTest, StopThroughTheDirectCalls) {
    ASSERT_EQ(setup(name("0")), 1);
    ASSERT_EQ(st->setIndexCallback(report, &reports), 1);
    std::vector<int32_t> s = ramp(9000);
    ASSERT_EQ(st->write(s.data(), 9000), 1);
    ASSERT_EQ(st->insertIndex(2), 1);
    ASSERT_EQ(st->suspend(), 1);
    EXPECT_EQ(st->getStatusDirect(), SOUND_STATUS_APPEND);
    EXPECT_EQ(st->resetDirect(), 1);
    EXPECT_EQ(st->closeDirect(), 1);
    EXPECT_EQ(timer.timerCount(), 0u);
    EXPECT_FALSE(dev().isOpen);
    ASSERT_EQ(st->resume(), 1);
    EXPECT_EQ(st->getStatus(), SOUND_STATUS_CLOSED);
    dspEmuAdvance(2000000);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(reports.size(), 0u);  // the dropped sound reports nothing
}

// Queued writes to a file arrive whole and in order, an index after
// exactly the samples before it; a failure stops the writes after it and
// is answered by the flush and later writes until a close.
TEST_F(SoundThreadTest, QueuedWritesKeepOrderAndReportFailures) {
    ASSERT_EQ(setup(name(file("q.rec"))), 1);
    ASSERT_EQ(st->setIndexCallback(reportWritten, nullptr), 1);
    g_writtenAtIndex.clear();
    std::vector<int32_t> s = ramp(600);
    ASSERT_EQ(st->writeQueued(s.data(), 100), 1);
    ASSERT_EQ(st->insertIndex(1), 1);
    ASSERT_EQ(st->writeQueued(s.data() + 100, 200), 1);
    ASSERT_EQ(st->writeQueued(s.data() + 300, 300), 1);
    ASSERT_EQ(st->insertIndex(2), 1);
    ASSERT_EQ(st->flush(), 1);
    EXPECT_EQ(takeWrites(), (std::vector<unsigned int>{100, 200, 300}));
    {
        std::lock_guard<std::mutex> g(g_recLock);
        EXPECT_EQ(g_writtenAtIndex, (std::vector<unsigned int>{100, 600}));
    }

    g_recAnswer = 0;
    EXPECT_EQ(st->writeQueued(s.data(), 50), 1);
    st->writeQueued(s.data(), 60);  // 0 or 1, as the first has run or not
    EXPECT_EQ(st->flush(), 0);
    EXPECT_EQ(st->writeQueued(s.data(), 70), 0);
    EXPECT_EQ(takeWrites(), (std::vector<unsigned int>{50}));
    g_recAnswer = 1;
    ASSERT_EQ(st->close(), 1);
    EXPECT_EQ(st->writeQueued(s.data(), 80), 1);
    EXPECT_EQ(st->flush(), 1);
    EXPECT_EQ(takeWrites(), (std::vector<unsigned int>{80}));
    ASSERT_EQ(st->close(), 1);
}

// At most kMaxQueuedWrites copies wait: behind that many, a write is made
// synchronously and returns once all before it and itself are written
// (the synthesis cannot run ahead of a held file without bound).
TEST_F(SoundThreadTest, AWriteBeyondTheQueuesBoundWaitsForIt) {
    ASSERT_EQ(setup(name(file("b.rec"))), 1);
    std::vector<int32_t> s = ramp(100);
    const int most = SoundThread::kMaxQueuedWrites;
    g_recBlocked = true;
    for (int i = 0; i < most; ++i) ASSERT_EQ(st->writeQueued(s.data(), 10 + i), 1) << i;
    ASSERT_TRUE(eventually([] { return g_recWaiting.load(); }));
    std::atomic<int> writtenWhenReturned{-1};
    std::thread writer([&] {
        EXPECT_EQ(st->writeQueued(s.data(), 99), 1);
        std::lock_guard<std::mutex> g(g_recLock);
        writtenWhenReturned = static_cast<int>(g_recWrites.size());
    });
    // While the first write is held the last cannot return (the wait only
    // gives a wrong early return the time to show).
    eventually([&] { return writtenWhenReturned.load() != -1; }, std::chrono::milliseconds(500));
    g_recBlocked = false;
    writer.join();
    EXPECT_EQ(writtenWhenReturned.load(), most + 1);
    EXPECT_EQ(st->flush(), 1);
    EXPECT_EQ(takeWrites().back(), 99u);
    ASSERT_EQ(st->close(), 1);
}

// A stop drops the queued writes: only the one being written arrives.
TEST_F(SoundThreadTest, StopDropsQueuedWrites) {
    ASSERT_EQ(setup(name(file("d.rec"))), 1);
    std::vector<int32_t> s = ramp(300);
    g_recBlocked = true;
    ASSERT_EQ(st->writeQueued(s.data(), 10), 1);
    ASSERT_EQ(st->writeQueued(s.data(), 20), 1);
    ASSERT_EQ(st->writeQueued(s.data(), 30), 1);
    ASSERT_TRUE(eventually([] { return g_recWaiting.load(); }));
    std::thread stopper([&] { st->suspend(); });
    ASSERT_TRUE(eventually([&] { return st->queue().isSuspended() != 0; }));
    g_recBlocked = false;
    stopper.join();
    EXPECT_EQ(st->writeQueued(s.data(), 40), 1);  // refused while suspended
    EXPECT_EQ(st->resetDirect(), 1);
    EXPECT_EQ(st->closeDirect(), 1);
    ASSERT_EQ(st->resume(), 1);
    EXPECT_EQ(st->flush(), 1);
    EXPECT_EQ(takeWrites(), (std::vector<unsigned int>{10}));
}

// A file is opened, written, marked and drained on the calling thread while
// nothing is queued (seen at once, without a flush); behind a queued write
// the same calls keep their order; during a stop they write, report and
// open nothing.
TEST_F(SoundThreadTest, FileCallsRunOnTheCallerInOrder) {
    ASSERT_EQ(setup(name(file("c.rec"))), 1);
    auto writtenAtIndex = [] {
        std::lock_guard<std::mutex> g(g_recLock);
        std::vector<unsigned int> w;
        w.swap(g_writtenAtIndex);
        return w;
    };
    writtenAtIndex();
    std::vector<int32_t> s = ramp(100);
    int32_t opened = 0;
    ASSERT_EQ(st->startUp(reportWritten, nullptr, &opened), SOUND_STATUS_CLOSED);
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(st->writeBlock(s.data(), 100), 1);
    EXPECT_EQ(st->insertIndex(1), 1);
    EXPECT_EQ(writtenAtIndex(), (std::vector<unsigned int>{100}));
    EXPECT_EQ(takeWrites(), (std::vector<unsigned int>{100}));

    g_recBlocked = true;
    ASSERT_EQ(st->writeQueued(s.data(), 10), 1);
    ASSERT_TRUE(eventually([] { return g_recWaiting.load(); }));
    EXPECT_EQ(st->writeBlock(s.data(), 20), 1);
    EXPECT_EQ(st->insertIndex(2), 1);
    g_recBlocked = false;
    EXPECT_EQ(st->flush(), 1);
    EXPECT_EQ(takeWrites(), (std::vector<unsigned int>{10, 20}));
    EXPECT_EQ(writtenAtIndex(), (std::vector<unsigned int>{30}));

    ASSERT_EQ(st->suspend(), 1);
    EXPECT_EQ(st->writeBlock(s.data(), 30), 1);
    EXPECT_EQ(st->insertIndex(3), 1);
    int32_t failed = -1;
    EXPECT_EQ(st->drainFile(4, true, &failed), 4);
    EXPECT_EQ(st->closeDirect(), 1);
    EXPECT_EQ(st->writeBlock(s.data(), 30), 1);
    EXPECT_EQ(st->startUp(reportWritten, nullptr, &opened), 4);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(st->getStatusDirect(), SOUND_STATUS_CLOSED);
    EXPECT_TRUE(takeWrites().empty());
    EXPECT_TRUE(writtenAtIndex().empty());
    ASSERT_EQ(st->resume(), 1);

    // The drain: marker, one sample of silence, flush and close.
    ASSERT_EQ(st->startUp(reportWritten, nullptr, &opened), SOUND_STATUS_CLOSED);
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(st->writeBlock(s.data(), 40), 1);
    EXPECT_EQ(st->drainFile(5, true, &failed), SOUND_STATUS_APPEND);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(takeWrites(), (std::vector<unsigned int>{40, 1}));
    EXPECT_EQ(writtenAtIndex(), (std::vector<unsigned int>{40}));
    EXPECT_EQ(st->getStatusDirect(), SOUND_STATUS_CLOSED);
    // A failed write is answered at once.
    ASSERT_EQ(st->startUp(reportWritten, nullptr, &opened), SOUND_STATUS_CLOSED);
    g_recAnswer = 0;
    EXPECT_EQ(st->writeBlock(s.data(), 50), 0);
    g_recAnswer = 1;
}
