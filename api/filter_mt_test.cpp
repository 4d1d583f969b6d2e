// An active filter deleted while another thread speaks through it and a
// third filters text through its handle: clean under the sanitizers, and
// the handle is unknown once deleted.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <ulx.h>

#include "../synth/testdata/fakefilter/fakefiltercontrol.h"
#include "testdata/apitest.h"

namespace {

::testing::Environment *const g_device = ::testing::AddGlobalTestEnvironment(new EmulatedDevice);

TEST(FilterThreads, DeletingAnActiveFilterWhileSpeakingThroughIt) {
    FakeFilterModule module;
    ASSERT_TRUE(module.ok());
    module.set("slow", 200);  // microseconds inside each filtering
    Instance instance(kFixtureLanguage, true);
    ULXHand h = instance.h;
    ASSERT_NE(NULL_ULX_HAND, h);

    for (int round = 0; round < 20; ++round) {
        ULXFilterHand f = ulxNewFilter(h, round % 2 ? 3 : 7);
        ASSERT_NE(NULL_FILTER_HAND, f);
        ASSERT_EQ(FilterNoError, ulxActivateFilter(h, f));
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
                ulxGetFilteredText(h, f, "text", &out);
                if (!out) ADD_FAILURE() << "no text back";
            }
        });
        std::this_thread::sleep_for(std::chrono::microseconds(300 * (round % 5)));
        EXPECT_EQ(NULL_FILTER_HAND, ulxDeleteFilter(h, f));
        EXPECT_EQ(FilterAccessError, ulxUpdateFilter(h, f, "k", "v"));
        speaker.join();
        filterer.join();
        ULXInputText out = nullptr;
        ulxGetFilteredText(h, f, "plain", &out);
        EXPECT_STREQ("plain", static_cast<const char *>(out));
    }
    EXPECT_EQ(0, module.get("live"));
    EXPECT_GT(module.get("filtered"), 0);
}

}  // namespace
