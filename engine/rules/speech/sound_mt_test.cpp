// Two instances speaking the fixture sentence on two threads give the same
// samples as one alone.
#include <gtest/gtest.h>

#include <thread>

#include "sound_test_util.h"

using namespace sound_test;

namespace {

std::vector<int32_t> speakAlone(bool female) {
    Sound s(female);
    if (!s.ok || !s.speak()) return {};
    return s.samples;
}

}  // namespace

TEST(SoundThreads, TwoInstancesSpeakAsOneAlone) {
    for (bool female : {false, true}) {
        std::vector<int32_t> alone = speakAlone(female);
        ASSERT_FALSE(alone.empty());
        std::vector<int32_t> a, b;
        std::thread ta([&] { a = speakAlone(female); });
        std::thread tb([&] { b = speakAlone(female); });
        ta.join();
        tb.join();
        EXPECT_EQ(a, alone) << female;
        EXPECT_EQ(b, alone) << female;
    }
}
