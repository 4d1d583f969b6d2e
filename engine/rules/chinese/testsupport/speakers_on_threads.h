// Instances on threads, each speaking its own text at the same time
// through ulx.h: each must give the samples it gives alone (no state shared
// between instances of the rules, the synthesizer or libulx).
#ifndef CHINESE_SPEAKERS_ON_THREADS_H
#define CHINESE_SPEAKERS_ON_THREADS_H

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "pinyin_speech.h"

namespace pinyin_speech {

// One thread per text, `rounds` times over, at the sample rate.
inline void expectThreadsSpeakAsAlone(const std::vector<const char *> &texts, int rate,
                                      int rounds = 1) {
    std::vector<std::vector<short>> want;
    for (const char *t : texts) {
        Speaker s(rate);
        want.push_back(s.ok() ? s.say(t).samples : std::vector<short>{});
        ASSERT_FALSE(want.back().empty()) << t;
    }
    // One instance stays while the threads run, so the module stays
    // loaded: the threads' instances share it, as an application's do. (Its
    // first load by several threads at once is serialised by the dynamic
    // loader's own lock, which ThreadSanitizer does not see.)
    Speaker keeper(rate);
    ASSERT_TRUE(keeper.ok());
    const size_t n = texts.size();
    std::vector<std::vector<short>> got(n);
    std::vector<int32_t> status(n, -1);
    for (int round = 0; round < rounds; round++) {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < n; i++)
            threads.emplace_back([&, i] {
                Speaker s(rate);
                if (!s.ok()) return;
                Speech said = s.say(texts[i]);
                status[i] = said.status;
                got[i] = said.samples;
            });
        for (std::thread &t : threads) t.join();
        for (size_t i = 0; i < n; i++) {
            EXPECT_EQ(status[i], 0) << texts[i];
            EXPECT_TRUE(got[i] == want[i])
                << texts[i] << ": " << got[i].size() << " samples against " << want[i].size()
                << " alone (round " << round << ")";
        }
    }
}

}  // namespace pinyin_speech

#endif
