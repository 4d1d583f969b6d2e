// Four instances of the engine on four threads, each speaking its own
// sentences through ulx.h at the same time: each gives the samples it
// gives alone (no state shared between instances of the rules, the
// synthesizer or libulx).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "pinyin_speech.h"

namespace {

const char *const kTexts[4] = {
    "ni3hao3.",
    "ma1 ma2 ma4 ma3.",
    "wo3men0 qu4 bei3jing1 ba0?",
    "zhe4 shi4 yi2ge4 ce4shi4, xie4xie0.",
};

std::vector<short> alone(const char *text) {
    pinyin_speech::Speaker s(11025);
    if (!s.ok()) return {};
    return s.say(text).samples;
}

}  // namespace

TEST(PinyinThreads, FourInstancesGiveWhatEachGivesAlone) {
    std::vector<std::vector<short>> want;
    for (const char *t : kTexts) {
        want.push_back(alone(t));
        ASSERT_FALSE(want.back().empty()) << t;
    }
    // One instance stays while the threads run, so the module stays
    // loaded: the threads' instances share it, as an application's do. (Its
    // first load by several threads at once is serialised by the dynamic
    // loader's own lock, which ThreadSanitizer does not see.)
    pinyin_speech::Speaker keeper(11025);
    ASSERT_TRUE(keeper.ok());
    std::vector<std::vector<short>> got(4);
    std::vector<int32_t> status(4, -1);
    for (int round = 0; round < 2; round++) {
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; i++)
            threads.emplace_back([&, i] {
                pinyin_speech::Speaker s(11025);
                if (!s.ok()) return;
                pinyin_speech::Speech said = s.say(kTexts[i]);
                status[i] = said.status;
                got[i] = said.samples;
            });
        for (std::thread &t : threads) t.join();
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(status[i], 0) << kTexts[i];
            EXPECT_TRUE(got[i] == want[i])
                << kTexts[i] << ": " << got[i].size() << " samples against " << want[i].size()
                << " alone (round " << round << ")";
        }
    }
}
