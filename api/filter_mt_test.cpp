// Filters deleted while another thread speaks through one of them and a
// third filters text through the other: clean under the sanitizers, the
// handles unknown from the deletion on, and the filters gone with the
// instance at the latest.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <ulx.h>

#include "../synth/testdata/fakeengine/fakecontrol.h"
#include "../synth/testdata/fakefilter/fakefiltercontrol.h"
#include "testdata/apitest.h"

namespace {

::testing::Environment *const g_device = ::testing::AddGlobalTestEnvironment(new EmulatedDevice);

TEST(FilterThreads, DeletingFiltersWhileSpeakingAndFilteringThroughThem) {
    FakeFilterModule module;
    FakeEngineModule engine;
    ASSERT_TRUE(module.ok());
    ASSERT_TRUE(engine.ok());
    module.set("slow", 200);  // microseconds inside each filtering
    {
        Instance instance(kFixtureLanguage, true);
        ULXHand h = instance.h;
        ASSERT_NE(NULL_ULX_HAND, h);
        for (int round = 0; round < 12; ++round) {
            // Spoken through, and filtered by hand.
            ULXFilterHand spoken = ulxNewFilter(h, round % 2 ? 3 : 7);
            ULXFilterHand forced = ulxNewFilter(h, 0);
            ASSERT_NE(NULL_FILTER_HAND, spoken);
            ASSERT_NE(NULL_FILTER_HAND, forced);
            ASSERT_EQ(FilterNoError, ulxActivateFilter(h, spoken));
            engine.set("slow", round % 3);
            long before = module.get("filtered");
            std::atomic<bool> done{false};
            std::thread speaker([&] {
                for (int k = 0; k < 4; ++k) {
                    ulxAddText(h, "ab. cd. ");
                    ulxSynthesize(h);
                }
                ulxSynchronize(h);
                done = true;
            });
            std::thread filterer([&] {
                while (!done.load()) {
                    ULXInputText out = nullptr;
                    ulxGetFilteredText(h, forced, "text", &out);
                    if (!out) ADD_FAILURE() << "no text back";
                }
            });
            // Once speech has reached the filter (or has ended).
            while (!done.load() && module.get("filtered") == before)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            EXPECT_EQ(NULL_FILTER_HAND, ulxDeleteFilter(h, spoken));
            EXPECT_EQ(NULL_FILTER_HAND, ulxDeleteFilter(h, forced));
            EXPECT_EQ(FilterAccessError, ulxUpdateFilter(h, spoken, "k", "v"));
            EXPECT_EQ(FilterAccessError, ulxUpdateFilter(h, forced, "k", "v"));
            speaker.join();
            filterer.join();
            ULXInputText out = nullptr;
            ulxGetFilteredText(h, forced, "plain", &out);
            EXPECT_STREQ("plain", static_cast<const char *>(out));
        }
        EXPECT_GT(module.get("filtered"), 0);
    }
    EXPECT_EQ(0, module.get("live"));
}

// Deleted while speaking, a filter is switched off at once and deleted
// when the instance is at rest; loading the number again gives a new one.
TEST(FilterThreads, FilterDeletedWhileSpeakingGoesOnceSpeechIsOver) {
    FakeFilterModule module;
    FakeEngineModule engine;
    ASSERT_TRUE(module.ok());
    ASSERT_TRUE(engine.ok());
    Instance i(kFixtureLanguage, true);
    ASSERT_NE(NULL_ULX_HAND, i.h);
    ULXFilterHand f = ulxNewFilter(i.h, 3);
    ASSERT_NE(NULL_FILTER_HAND, f);
    ASSERT_EQ(FilterNoError, ulxActivateFilter(i.h, f));
    engine.set("slow", 5);
    ASSERT_TRUE(ulxAddText(i.h, "abcdef. ") && ulxSynthesize(i.h));
    EXPECT_EQ(NULL_FILTER_HAND, ulxDeleteFilter(i.h, f));
    EXPECT_EQ(1, module.get("live"));
    ASSERT_TRUE(ulxSynchronize(i.h));
    engine.set("slow", 0);
    long filtered = module.get("filtered");
    ASSERT_TRUE(ulxAddText(i.h, "ab. ") && ulxSynthesize(i.h) && ulxSynchronize(i.h));
    EXPECT_EQ(filtered, module.get("filtered"));  // switched off
    ULXFilterHand again = ulxNewFilter(i.h, 3);
    EXPECT_NE(NULL_FILTER_HAND, again);
    EXPECT_NE(f, again);
    EXPECT_EQ(1, module.get("live"));  // the old one deleted, the new one loaded
    EXPECT_EQ(NULL_FILTER_HAND, ulxDeleteFilter(i.h, again));
    EXPECT_EQ(0, module.get("live"));
}

}  // namespace
