// Four instances on four threads speak different English notation
// sentences at the same time: each gives the samples it gives alone (no
// state of the English duration rules shared between instances).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "pinyin_speech.h"

namespace {

const char *const kTexts[4] = {
    "`[b1Ed] `[b1Et].",
    "`[st1Ap] `[gr1in] `[sk1in].",
    "ni3 `[h1E.0lo] hao3.",
    "`[T1Ent] `[y1u] `[b1EFx]?",
};

std::vector<short> alone(const char *text) {
    pinyin_speech::Speaker s(22050);
    if (!s.ok()) return {};
    return s.say(text).samples;
}

}  // namespace

TEST(EnglishSpeechThreads, FourInstancesGiveWhatEachGivesAlone) {
    std::vector<std::vector<short>> want;
    for (const char *t : kTexts) {
        want.push_back(alone(t));
        ASSERT_FALSE(want.back().empty()) << t;
    }
    // One instance keeps the module loaded while the threads run.
    pinyin_speech::Speaker keeper(22050);
    ASSERT_TRUE(keeper.ok());
    std::vector<std::vector<short>> got(4);
    std::vector<int32_t> status(4, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; i++)
        threads.emplace_back([&, i] {
            pinyin_speech::Speaker s(22050);
            if (!s.ok()) return;
            pinyin_speech::Speech said = s.say(kTexts[i]);
            status[i] = said.status;
            got[i] = said.samples;
        });
    for (std::thread &t : threads) t.join();
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(status[i], 0) << kTexts[i];
        EXPECT_TRUE(got[i] == want[i]) << kTexts[i] << ": " << got[i].size() << " samples against "
                                       << want[i].size() << " alone";
    }
}
