/*
 * Drives the synthesis driver through its calls and checks what the host's callbacks receive. Each
 * fixture test starts with a fresh state, its track arrays and a sample callback. Most tests then
 * put time/value points on the tracks and ask for a time range, and the driver answers with blocks
 * of samples and index reports. Both go into one Host record with a running sample count, so the
 * place of an index can be checked to the sample. Other tests work on the value sets, the index
 * queue or the interrupt flag directly, and one compares the driver's output with frames computed
 * step by step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <klatt/synth_driver.h>

namespace {

// Blocks and indices share one list, so a test can see which callback came first.
struct Event {
    bool index;
    int value;  // sample count of a block, or the index number
};

// Passed to the callbacks as their void pointer. It is a member of the fixture, so it outlives the
// state that TearDown deletes.
struct Host {
    std::vector<Event> events;
    int64_t samples = 0;
    std::vector<std::pair<int, int64_t>> indices;  // (index, samples before it)
    std::vector<std::pair<int32_t, int32_t>> durations;
};

// Only the count is kept, not the sample values. It is added as the block arrives, so an index
// reported later sees this block in its position.
int onSamples(int count, int32_t *, void *data) {
    Host *h = static_cast<Host *>(data);
    h->events.push_back({false, count});
    h->samples += count;
    return 0;
}

// The position stored is the number of samples delivered so far: after blocks of 40 and 40 an
// index is recorded at 80.
int onIndex(int32_t value, void *data) {
    Host *h = static_cast<Host *>(data);
    h->events.push_back({true, value});
    h->indices.push_back({value, h->samples});
    return 0;
}

// Both numbers are in samples, not ms: at 11025 Hz a hold of 80 ms arrives as 882.
void onDuration(int32_t len, int32_t at, void *data) {
    static_cast<Host *>(data)->durations.push_back({len, at});
}

// The tracks must exist before points are added and the callback must be set before a range is
// asked for, so SetUp does both for every test.
struct Driver : ::testing::Test {
    DlangState *st = nullptr;
    Host host;
    void SetUp() override {
        ASSERT_EQ(dlang_new(&st, nullptr), 0);
        ASSERT_EQ(initStreamArrays(st), 0);
        // Success is 1 here, but 0 from the two calls above.
        ASSERT_EQ(setSynthToCallback(st, onSamples, &host), 1);
        registerSynthIndexCallback(st, onIndex, &host);
    }
    // Also runs when an assertion in SetUp failed, possibly with st still null, which dlang_delete
    // accepts.
    void TearDown() override { dlang_delete(&st); }

    // A quiet breakpoint on every track, so every track is defined to t.
    void defineAll(int t, int f0 = 1000) {
        // Values go by track number: tracks 1 to 5 get 500, 1000, 1500, 2000 and 2500, and a track
        // that no branch names gets 0.
        for (int i = 0; i < kTrackCount; ++i) {
            int v = 0;
            if (i == 0)
                v = f0;
            else if (i >= 1 && i <= 5)
                v = 500 * i;
            else if (i >= 6 && i <= 10)
                v = 80;
            else if (i >= 11 && i <= 14)
                v = 250;
            else if (i == 16)
                v = 50;
            else if (i == 19)
                v = 40;  // av
            // A failed ASSERT leaves only this helper; the calling test goes on with the remaining
            // tracks undefined.
            ASSERT_EQ(addStreamArrayPtVal(st, i, v, t), 0);
        }
    }
    // Builds the argument list: thirteen values in the order that synthesize takes them, then a 0
    // where pairs of parameter number and value could stand. Times are in ms, the rate in Hz. A
    // hold of 0 makes the range the final one. Returns 0 when the range is accepted and 1 when it
    // is refused.
    int range(double start, double end, double hold, int rate, int period = 5) {
        std::vector<SynthArg> a = {{-4, 1},
                                   {-5, start},
                                   {-5, end},
                                   {-5, hold},
                                   {-5, 0},
                                   {-4, (double)rate},
                                   {-4, (double)period},
                                   {-4, 5},
                                   {-5, 0},
                                   {-5, 0},
                                   {-5, 0},
                                   {-5, 0},
                                   {-5, 1.0},
                                   {-4, 0}};
        return callSynthesizeArray(st, a.data(), (int)a.size());
    }
};

TEST_F(Driver, ShortRangeFramesAndLastFrameShortened) {
    defineAll(0);
    defineAll(12);
    ASSERT_EQ(range(0, 12, 0, 8000), 0);
    // Frames of 5, 5 and 2 ms: 40 + 40 + 16 samples.
    ASSERT_EQ(host.events.size(), 3u);
    // 8000 Hz gives 8 samples per ms, so a 5 ms frame holds 40.
    EXPECT_EQ(host.events[0].value, 40);
    EXPECT_EQ(host.events[1].value, 40);
    EXPECT_EQ(host.events[2].value, 16);
    // With a hold of 0 the synthesis closes once the range is done.
    EXPECT_EQ(synthDevicePlaying(st), 0);
}

TEST_F(Driver, LazyWritingStopsAtWholeDefinedFrames) {
    turnLazyWriteOn(st);
    defineAll(0);
    defineAll(23);
    // The hold of 40 ms keeps the synthesis open after this call, so a later range can carry on
    // from it.
    ASSERT_EQ(range(0, 40, 40, 8000), 0);
    // Four whole 5 ms frames fit before 23 ms, where the tracks end. A fifth would reach 25, so it
    // waits for more points.
    EXPECT_EQ(st->synthesizedTo, 20);
    EXPECT_EQ(host.samples, 160);
    EXPECT_EQ(synthDevicePlaying(st), 1);
    // setSynthToCallback is refused while the synthesis is open.
    EXPECT_EQ(setSynthToCallback(st, onSamples, &host), 0);
    EXPECT_EQ(setSynthToNamedFile(st, "x"), 0);
    defineAll(60);
    ASSERT_EQ(range(40, 60, 0, 8000), 0);  // final: continues at 20 ms
    // The second call writes 20 to 60 ms, 40 x 8 = 320 samples, on top of the first 160.
    EXPECT_EQ(host.samples, 480);
    EXPECT_EQ(synthDevicePlaying(st), 0);
}

TEST_F(Driver, Interpolation) {
    // The value comes before the time: track 3 gets the value 7 at 100 ms. A single point makes
    // the track level on both sides.
    ASSERT_EQ(addStreamArrayPtVal(st, 3, 7, 100), 0);
    ASSERT_EQ(addStreamArrayPtVal(st, 4, 0, 0), 0);
    ASSERT_EQ(addStreamArrayPtVal(st, 4, 100, 10), 0);
    ASSERT_EQ(addStreamArrayPtVal(st, 5, -20, 10), 0);
    ASSERT_EQ(addStreamArrayPtVal(st, 5, 10, 40), 0);
    ValueSet *vs = valueSetNew(st, 0, 300);
    ASSERT_TRUE(vs);
    for (int t : {0, 5, 50, 99, 100, 150, 295}) EXPECT_EQ(valueSetValue(st, vs, 3, t), 7) << t;
    EXPECT_EQ(valueSetValue(st, vs, 4, 0), 0);
    EXPECT_EQ(valueSetValue(st, vs, 4, 5), 50);
    EXPECT_EQ(valueSetValue(st, vs, 4, 10), 100);
    // Past the last point its value holds.
    EXPECT_EQ(valueSetValue(st, vs, 4, 200), 100);
    // Before the first point, at 10 ms, that point's value holds.
    EXPECT_EQ(valueSetValue(st, vs, 5, 0), -20);
    // At 21 ms, 11 of the 30 ms between the points have passed and the rise is 30, so the value is
    // -20 + 11 = -9.
    EXPECT_EQ(valueSetValue(st, vs, 5, 21), -20 + 11 * 30 / 30);
    EXPECT_EQ(valueSetValue(st, vs, 5, 25), -5);
    EXPECT_EQ(valueSetValue(st, vs, 6, 120), 0);  // empty track
    valueSetDelete(vs);
}

// Spans whose product with the time passes 32 bits, and those just inside:
// the value is the 64-bit quotient, truncated toward zero, either way.
TEST_F(Driver, InterpolationAtWideSpans) {
    // Each row has a track of its own, so all the segments can be read through one value set.
    struct Segment {
        int track, from, to;
        int32_t at;  // the second point's time (the first is at 0)
    } segments[] = {
        {3, -32768, 32767, 32768},   // 65535 x 32768 fits 32 bits
        {4, -32768, 32767, 32769},   // one ms more does not
        {5, 32767, -32768, 40000},   // falling
        {6, 0, 1, 2000000000},       // a long, flat-ish segment
        {7, 30000, -30000, 100000},  // far past 32 bits
    };
    for (const Segment &s : segments) {
        ASSERT_EQ(addStreamArrayPtVal(st, s.track, s.from, 0), 0);
        ASSERT_EQ(addStreamArrayPtVal(st, s.track, s.to, s.at), 0);
    }
    // The end lies one past the latest time asked for below.
    ValueSet *vs = valueSetNew(st, 0, 2000000001);
    ASSERT_TRUE(vs);
    for (const Segment &s : segments) {
        // The times lie next to the rows' end points and powers of two. On track 6 the value stays
        // 0 up to 1999999999 and becomes 1 only at 2000000000.
        for (int32_t t : {1,
                          3,
                          7,
                          16383,
                          16384,
                          32767,
                          32768,
                          32769,
                          39999,
                          40000,
                          99999,
                          100000,
                          1999999999,
                          2000000000}) {
            // Leaving the loop is enough because the times are in rising order.
            if (t > s.at) break;
            // The cast must come before the product, which would otherwise overflow. The quotient
            // is truncated before the start value is added: on track 5 at 3 ms, 3 x -65535 / 40000
            // is -4.9, cut to -4, which gives 32763. Rounding down would give 32762.
            int32_t want = s.from + (int32_t)((int64_t)t * (s.to - s.from) / s.at);
            EXPECT_EQ(valueSetValue(st, vs, s.track, t), want) << s.track << " at " << t;
        }
    }
    valueSetDelete(vs);
}

TEST_F(Driver, RefusedRanges) {
    // One point per track is enough without lazy writing, since its value holds to the end of the
    // range.
    defineAll(0);
    // The end must lie after the start: both a backward and an empty range return 1.
    EXPECT_EQ(range(10, 5, 0, 8000), 1);
    EXPECT_EQ(range(10, 10, 0, 8000), 1);
    EXPECT_EQ(range(0, 10, 0, 0), 1);  // no rate: nothing can be synthesized
    EXPECT_EQ(synthDevicePlaying(st), 0);
    // Parameter numbers outside 1..62 are refused before anything runs.
    std::vector<SynthArg> a = {{-4, 1},
                               {-5, 0},
                               {-5, 10},
                               {-5, 0},
                               {-5, 0},
                               {-4, 8000},
                               {-4, 5},
                               {-4, 5},
                               {-5, 0},
                               {-5, 0},
                               {-5, 0},
                               {-5, 0},
                               {-5, 1},
                               {-4, 63},
                               {-5, 1},
                               {-4, 0}};
    EXPECT_EQ(callSynthesizeArray(st, a.data(), (int)a.size()), 1);
    // Entry 13 is the first parameter number, right after the thirteen fixed values.
    a[13] = {-4, -2};
    EXPECT_EQ(callSynthesizeArray(st, a.data(), (int)a.size()), 1);
    a[13] = {-4, 62};  // the last parameter is fine
    EXPECT_EQ(callSynthesizeArray(st, a.data(), (int)a.size()), 0);
    // Cuts off the value and the closing 0, so the parameter number is the last entry.
    a.resize(14);
    a[13] = {-4, 3};  // a number without its value
    EXPECT_EQ(callSynthesizeArray(st, a.data(), (int)a.size()), 1);
    // Five entries do not even cover the fixed values.
    EXPECT_EQ(callSynthesizeArray(st, a.data(), 5), 1);
    // Just the one accepted call made sound: 10 ms at 8 samples per ms. The refused ones delivered
    // nothing.
    EXPECT_EQ(host.samples, 80);
}

TEST_F(Driver, NoTracksNoSynthesis) {
    DlangState *bare = nullptr;
    // initStreamArrays is not called on this state, so it has no tracks.
    ASSERT_EQ(dlang_new(&bare, nullptr), 0);
    float statics[kParmCount] = {};
    // Returns 0, unlike a refused range, yet the device is not opened.
    EXPECT_EQ(synthesize(bare, 1, 0, 10, 0, 0, 8000, 5, 5, 0, 0, 0, 0, 1, statics), 0);
    EXPECT_EQ(synthDevicePlaying(bare), 0);
    dlang_delete(&bare);
}

TEST_F(Driver, HoldAnnouncesDuration) {
    setSynthDurationCallback(st, onDuration, &host);
    defineAll(0);
    defineAll(100);
    // Spelled out because range() fixes the fifth value at 0; here it is 20 and comes back as the
    // position of the announced duration.
    std::vector<SynthArg> a = {{-4, 1},
                               {-5, 0},
                               {-5, 50},
                               {-5, 80},
                               {-5, 20},
                               {-4, 11025},
                               {-4, 5},
                               {-4, 5},
                               {-5, 0},
                               {-5, 0},
                               {-5, 0},
                               {-5, 0},
                               {-5, 1},
                               {-4, 0}};
    ASSERT_EQ(callSynthesizeArray(st, a.data(), (int)a.size()), 0);
    ASSERT_EQ(host.durations.size(), 1u);
    EXPECT_EQ(host.durations[0].first, 11025 * 80 / 1000);
    // Integer division drops the half sample: 220.5 becomes 220.
    EXPECT_EQ(host.durations[0].second, 20 * 11025 / 1000);
    // 80 ms of hold less the 50 ms of the range.
    EXPECT_EQ(st->dev->remainingHold, 30);
    // Returns 1 when there was an open synthesis to stop and 0 when there was none, as the second
    // call shows.
    EXPECT_EQ(stopSynthesizing(st), 1);
    EXPECT_EQ(synthDevicePlaying(st), 0);
    EXPECT_EQ(stopSynthesizing(st), 0);
}

TEST_F(Driver, IndexWithNothingPendingIsReportedAtOnce) {
    EXPECT_EQ(insertDelayedSynthIndex(st, 4), 1);
    ASSERT_EQ(host.indices.size(), 1u);
    EXPECT_EQ(host.indices[0].first, 4);
    // Without a sample callback nothing is reported.
    ASSERT_EQ(setSynthToNamedFile(st, nullptr), 1);
    EXPECT_EQ(insertDelayedSynthIndex(st, 5), 0);
    EXPECT_EQ(host.indices.size(), 1u);
}

TEST_F(Driver, BlockIsCutWhereAnIndexFallsDue) {
    // Queues index 9 to fall due 30 samples after the last queued one, here the start of the
    // audio.
    ASSERT_EQ(st->dev->indexQueue.addOffsetFromLast(9, 30), 1);
    int32_t buf[110] = {};
    KlattSamplesStruct ks{110, buf};
    ASSERT_EQ(ourKlattCallback(st, &ks), 1);
    ASSERT_EQ(host.events.size(), 3u);
    EXPECT_FALSE(host.events[0].index);
    EXPECT_EQ(host.events[0].value, 30);
    EXPECT_TRUE(host.events[1].index);
    EXPECT_EQ(host.events[1].value, 9);
    // The rest of the block, 110 - 30 samples, follows the index.
    EXPECT_EQ(host.events[2].value, 80);
    // An index due at the start of a block comes before any sample.
    ASSERT_EQ(st->dev->indexQueue.addOffsetFromLast(10, 0), 1);
    // Only the event list is cleared, so entry 0 below belongs to the second block.
    host.events.clear();
    ASSERT_EQ(ourKlattCallback(st, &ks), 1);
    // An empty block ahead of the index passes too, as it puts no sample before it.
    EXPECT_TRUE(host.events[0].index || host.events[0].value == 0);
}

TEST_F(Driver, LeadTimesCountTheSamplesFramesProduce) {
    // Range to 100 ms, tracks defined only to 40: synthesized to 40, the
    // index waits for the 12 frames of 55 samples of 40..100 ms.
    turnLazyWriteOn(st);
    defineAll(0);
    defineAll(40);
    ASSERT_EQ(range(0, 100, 100, 11025), 0);
    // A 5 ms frame at 11025 Hz is 55.125 samples, cut to 55. The lead has to add up such whole
    // frames.
    ASSERT_EQ(host.samples, 8 * 55);
    ASSERT_EQ(insertDelayedSynthIndex(st, 21), 1);
    // 12 x 55 = 660. Converting the 60 ms in one step would give 661, one sample too late.
    ASSERT_EQ(st->dev->indexQueue.head()->offset, 660u);
    defineAll(200);
    ASSERT_EQ(range(100, 200, 0, 11025), 0);
    ASSERT_EQ(host.indices.size(), 1u);
    EXPECT_EQ(host.indices[0].second, 440 + 660);  // exactly at 100 ms
    EXPECT_EQ(host.samples, 40 * 55);

    // A 60-ms frame at 11025 Hz holds 661 samples; the lead follows it.
    DlangState *s = nullptr;
    ASSERT_EQ(dlang_new(&s, nullptr), 0);
    setSynthToCallback(s, onSamples, &host);
    // These fields are set by hand in place of a range: 40 to 100 ms is pending, exactly one 60 ms
    // frame.
    s->sampleRate = 11025;
    s->framePeriod = 60;
    s->synthesizedEnd = 40;
    s->lastIndexTime = 40;
    s->requestedEnd = 100;
    ASSERT_EQ(insertDelayedSynthIndex(s, 3), 1);
    // 60 x 11025 / 1000 is 661.5, cut once for the single frame.
    EXPECT_EQ(s->dev->indexQueue.head()->offset, 661u);
    dlang_delete(&s);
}

TEST_F(Driver, DelayCountsFromTheEndOfTheAudioSoFar) {
    // 100 ms at 11025 Hz are 20 frames of 55 samples; a delay of 500 puts
    // the index at 1600, reported once the audio gets there.
    defineAll(0);
    defineAll(100);
    ASSERT_EQ(range(0, 100, 0, 11025), 0);
    ASSERT_EQ(host.samples, 1100);
    // The delay is in samples and counts from the 1100 already delivered.
    ASSERT_EQ(insertDelayedSynthIndex(st, 7, 500), 1);
    EXPECT_TRUE(host.indices.empty());
    defineAll(200);
    ASSERT_EQ(range(100, 200, 0, 11025), 0);
    ASSERT_EQ(host.indices.size(), 1u);
    EXPECT_EQ(host.indices[0].first, 7);
    // 500 samples into the second range is 5 past its ninth frame (9 x 55 = 495), so the tenth
    // frame has to be split there.
    EXPECT_EQ(host.indices[0].second, 1600);
}

TEST_F(Driver, NoDriftOverALongText) {
    // Ten seconds pending at once: the index lands on the frame that ends
    // at 10 s (110000 samples at 11 per ms), not 250 samples later.
    turnLazyWriteOn(st);
    defineAll(0);
    // The tracks are defined only at 0, so lazy writing cannot finish even one frame and the whole
    // range stays pending.
    ASSERT_EQ(range(0, 10000, 10000, 11025), 0);
    EXPECT_EQ(host.samples, 0);
    ASSERT_EQ(insertDelayedSynthIndex(st, 1), 1);
    for (int t = 50; t <= 10010; t += 50) defineAll(t);
    ASSERT_EQ(range(10000, 10010, 0, 11025), 0);
    ASSERT_EQ(host.indices.size(), 1u);
    // 2000 frames of 55 samples. Converting 10000 ms at once would give 110250.
    EXPECT_EQ(host.indices[0].second, 110000);
}

TEST_F(Driver, IndicesStayInOrder) {
    // Several ranges with an index after each; each must come out after
    // the audio up to its time and in insertion order.
    turnLazyWriteOn(st);
    defineAll(0);
    int t = 0;
    for (int k = 1; k <= 30; ++k) {
        // Whole frames end at t + 35, which leaves 15 ms, or 3 x 55 = 165 samples, for the index
        // to wait for.
        defineAll(t + 37);  // tracks a little short of the range end
        ASSERT_EQ(range(t, t + 50, 50, 11025), 0);
        t += 50;
        ASSERT_EQ(insertDelayedSynthIndex(st, k), 1);
    }
    // The final range brings out the audio that the last index still waits for.
    defineAll(t + 5);
    ASSERT_EQ(range(t, t + 5, 0, 11025), 0);
    ASSERT_EQ(host.indices.size(), 30u);
    for (int k = 1; k <= 30; ++k) {
        EXPECT_EQ(host.indices[k - 1].first, k);
        // Ten frames of 55 samples per range: index 3 belongs at 1650. A lead that is off by one
        // sample would show here.
        EXPECT_EQ(host.indices[k - 1].second, (int64_t)k * 50 * 11) << k;
    }
}

TEST_F(Driver, NewIndexWaitsBehindAResidualLead) {
    // An older index still waits for 100 samples; a newer one inserted
    // with no audio pending for itself must not overtake it.
    ASSERT_EQ(st->dev->indexQueue.addOffsetFromLast(1, 100), 1);
    // Filling the queue directly bypasses insertDelayedSynthIndex, so the target it works from is
    // set to match by hand.
    st->lastQueuedTarget = 100;
    ASSERT_EQ(insertDelayedSynthIndex(st, 2), 1);
    EXPECT_TRUE(host.indices.empty());
    int32_t buf[150] = {};
    KlattSamplesStruct ks{150, buf};
    ASSERT_EQ(ourKlattCallback(st, &ks), 1);
    ASSERT_EQ(host.indices.size(), 2u);
    EXPECT_EQ(host.indices[0].first, 1);
    EXPECT_EQ(host.indices[1].first, 2);
    EXPECT_EQ(host.indices[0].second, 100);
    // The second index adds no wait of its own, so both come out at the same cut, 100 samples into
    // the block.
    EXPECT_EQ(host.indices[1].second, 100);
}

TEST_F(Driver, FlushAndResetOfDelayedIndices) {
    st->dev->indexQueue.addOffsetFromLast(1, 10);
    st->dev->indexQueue.addOffsetFromLast(2, 10);
    // Reports both indices at once, although none of the samples they wait for have been
    // delivered.
    EXPECT_EQ(flushDelayedSynthQueue(st), 1);
    ASSERT_EQ(host.indices.size(), 2u);
    st->dev->indexQueue.addOffsetFromLast(3, 10);
    // Empties the queue and sets the total lead time back to 0, so that later offsets do not build
    // on the dropped entry.
    resetDelayedSynthQueue(st);
    EXPECT_TRUE(st->dev->indexQueue.isEmpty());
    EXPECT_EQ(st->dev->indexQueue.getTotalLeadTime(), 0u);
}

struct Phones {
    std::vector<std::pair<int32_t, int32_t>> got;
};
// The data pointer is a Phones here, not the Host that the other callbacks get.
int onPhone(int32_t code, int32_t pos, void *data) {
    static_cast<Phones *>(data)->got.push_back({code, pos});
    return 0;
}

TEST_F(Driver, PhonemesGoToTheirCallbackOrBecomeIndices) {
    // With no phoneme callback registered, the code reaches the index callback as if it were an
    // index number.
    EXPECT_EQ(insertPhoneme(st, 0x61, 1653), 1);
    ASSERT_EQ(host.indices.size(), 1u);
    EXPECT_EQ(host.indices[0].first, 0x61);
    Phones ph;
    registerPhonemeCallback(st, onPhone, &ph);
    EXPECT_EQ(insertPhoneme(st, 0x62, 1653), 1);
    ASSERT_EQ(ph.got.size(), 1u);
    // The position is handed on unchanged.
    EXPECT_EQ(ph.got[0].second, 1653);
}

TEST_F(Driver, InterruptEndsTheFrameLoop) {
    defineAll(0);
    defineAll(1000);
    // The flag is set before the range starts. The call still returns 0, so an interrupted range
    // cannot be told from a finished one by the result.
    dlangSetInterrupt(st, 1);
    EXPECT_EQ(range(0, 1000, 0, 8000), 0);
    EXPECT_EQ(host.samples, 0);
    EXPECT_EQ(st->dev->remainingHold, 0);
    dlangSetInterrupt(st, 0);
    // The seam can be pointed at a flag owned elsewhere.
    std::atomic<int> outside{1};
    st->interrupt = &outside;
    EXPECT_EQ(dlangCheckInterrupt(st), 1);
    // The check reads through the pointer, so a change made by the flag's owner counts at once.
    outside = 0;
    EXPECT_EQ(dlangCheckInterrupt(st), 0);
}

TEST_F(Driver, FarApartStartAndEndDoNotOverflowTheHold) {
    setSynthDurationCallback(st, onDuration, &host);
    defineAll(0);
    // The interrupt keeps the frame loop from running the 46 days asked for.
    dlangSetInterrupt(st, 1);
    // The span is 4000000000 ms, already past what int32_t holds, before the conversion to 8
    // samples per ms.
    EXPECT_EQ(range(-2e9, 2e9, 1, 8000), 0);
    ASSERT_EQ(host.durations.size(), 1u);
    EXPECT_EQ(host.durations[0].first, INT32_MAX);  // the longest it can say
    EXPECT_EQ(st->dev->remainingHold, 0);
    dlangSetInterrupt(st, 0);
}

// Copies the samples out, so the result does not depend on how long the driver keeps its buffer.
int keepSamples(int count, int32_t *samples, void *data) {
    auto *v = static_cast<std::vector<int32_t> *>(data);
    v->insert(v->end(), samples, samples + count);
    return 0;
}

// Gives the synthesizer's callback the same collector as the driver's, so the two outputs can be
// compared directly.
int keepKlattSamples(void *owner, KlattSamplesStruct *s) {
    return keepSamples(s->count, s->samples, owner);
}

// Level stretches that end at different times, ramps between them, a point
// off the frame grid and a level stretch to the end: the frames of the
// loop give the samples of frames that ask every parameter every frame.
TEST_F(Driver, FramesFollowEveryTrackWhateverItsSegments) {
    const int end = 300;
    // Used on both states, so the driver and the reference work from identical points.
    auto define = [](DlangState *d) {
        const int base[kTrackCount] = {1100, 600, 1300, 2500, 3300, 3800, 90, 110, 160, 250,
                                       300,  280, 280,  250,  250,  0,    50, 0,   0,   55,
                                       0,    0,   0,    0,    0,    0,    0,  0};
        for (int i = 0; i < kTrackCount; ++i) {
            // A fifth above the base value, or 30 where the base is 0, so that every track really
            // moves.
            const int v = base[i], up = v ? v + v / 5 : 30;
            // Spreads the end of the first level over 12 to 101 ms: 12 for track 0, 29 for track
            // 1.
            const int first = 12 + (i * 17) % 90;  // level to here
            ASSERT_EQ(addStreamArrayPtVal(d, i, v, 0), 0);
            ASSERT_EQ(addStreamArrayPtVal(d, i, v, first), 0);
            // The ramp lasts 3, 14, 25 or 36 ms depending on the track. It ends by 137 at the
            // latest, before the next point at 150 + i, so the times keep rising.
            ASSERT_EQ(addStreamArrayPtVal(d, i, up, first + 3 + i % 4 * 11), 0);
            ASSERT_EQ(addStreamArrayPtVal(d, i, up, 150 + i), 0);
            ASSERT_EQ(addStreamArrayPtVal(d, i, v, 200 + (i * 7) % 40), 0);
        }
    };
    define(st);
    std::vector<int32_t> got, want;
    // Takes the place of the fixture's onSamples, so host sees no blocks in this test.
    ASSERT_EQ(setSynthToCallback(st, keepSamples, &got), 1);
    ASSERT_EQ(range(0, end, 0, 8000), 0);

    DlangState *ref = nullptr;
    ASSERT_EQ(dlang_new(&ref, nullptr), 0);
    ASSERT_EQ(initStreamArrays(ref), 0);
    define(ref);
    ParmAssignments as;
    ASSERT_EQ(assignParameters(ref, 1, &as), 1);
    ValueSet *vs = valueSetNew(ref, 0, end);
    KlattHandle *h = klatt_new(&want);
    // These settings have to match what the driver uses for the range above, such as the rate of
    // 8000, or the samples would differ even with equal frames.
    ASSERT_EQ(KlattSetConstParms(h,
                                 1.0f,
                                 8000.0f,
                                 16,
                                 5,
                                 8,
                                 1,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 errorKlattIgnore,
                                 2,
                                 keepKlattSamples),
              1);
    ASSERT_EQ(KlattOpen(h), 1);
    KlattFrameParms f;
    // A parameter without a track keeps its default through all the frames, because the loop
    // overwrites only the assigned ones.
    std::memcpy(f.v, parmDefaults, sizeof f.v);
    for (int t = 0; t < end; t += 5) {
        // Each assigned parameter is read at the start of the frame, and a negative entry means it
        // has no track. Numbering starts at 1, so slot 0 is left as it is.
        for (int i = 1; i < kParmCount; ++i)
            if (as.w[1 + i] >= 0) f.v[i] = (float)valueSetValue(ref, vs, as.w[1 + i], t);
        ASSERT_EQ(KlattSynth(h, &f), 1);
    }
    klatt_delete(h);
    valueSetDelete(vs);
    dlang_delete(&ref);

    // The sizes must agree first, as the loop below uses one index for both vectors.
    ASSERT_EQ(got.size(), want.size());
    int loud = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i], want[i]) << "sample " << i;
        loud += got[i] != 0;
    }
    // Two silent outputs would be equal as well, so more than 1000 of the 2400 samples must be
    // non-zero.
    EXPECT_GT(loud, 1000);
}

// Runs without the fixture, on a state that has neither tracks nor callbacks.
TEST(DriverLife, CreateAndDelete) {
    DlangState *s = nullptr;
    ASSERT_EQ(dlang_new(&s, nullptr), 0);
    EXPECT_EQ(s->assignmentsNeeded, 1);
    EXPECT_EQ(s->userDictInputStream, 255);
    EXPECT_EQ(holdSynthDevice(s, 1), 1);
    EXPECT_EQ(deleteOutputDevice(s), 0);
    EXPECT_EQ(sleepCycleCallback(s->dev, 1), 0);
    EXPECT_NE(outputFileNamesDiffer(s, "a", nullptr), 0);
    EXPECT_EQ(outputFileNamesDiffer(s, "", nullptr), 0);
    dlangCleanup(s);
    dlang_delete(&s);
    EXPECT_EQ(s, nullptr);
    // The first delete set the pointer to null, and deleting through a null pointer does nothing
    // harmful.
    dlang_delete(&s);
}

}  // namespace
