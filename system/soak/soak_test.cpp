// One instance of the real system speaks many varied sentences into the
// application's buffer: characters, numbers, dates, English words, SSML,
// annotations. Every synthesis ends (ulxSynchronize returns once its done
// message came) with its index heard after its samples, and resident
// memory stops growing once the instance has warmed up.
// ULX_SOAK_SENTENCES=10000 runs the full soak (default 200).
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "system_speaker.h"

namespace {

using system_speaker::Speaker;

int soakSentences() {
    const char *v = getenv("ULX_SOAK_SENTENCES");
    int n = v ? atoi(v) : 0;
    return n > 0 ? n : 200;
}

// Sentence i of the soak: a form chosen by i, with numbers that change so
// the text is never quite the same. Plain text follows SSML and English
// words: it is read as it is, the SSML filter read the markup's text only.
std::string sentence(int i) {
    const int n = i * 37 % 10000;
    const std::string num = std::to_string(n);
    switch (i % 12) {
    case 0:
        return "你好，世界。";
    case 1:
        return "今天是2026年" + std::to_string(i % 12 + 1) + "月" + std::to_string(i % 28 + 1) +
               "日。";
    case 2:
        return "这本书一共有" + num + "页，价格是" + std::to_string(n % 500) + ".50元。";
    case 3:
        return "我们明天上午" + std::to_string(i % 12 + 1) + "点在北京站见面。";
    case 4:
        return "`vs70 老师说得很快。`vs50 现在正常了。";
    case 5:
        return "请拨打电话010-" + std::to_string(10000000 + n * 1234 % 90000000) + "。";
    case 6:
        return "一个人不会去，不是吗？";
    case 7:
        return "`vv60 小声一点，孩子们在睡觉。`vv100";
    case 8:
        return "温度是零下" + std::to_string(n % 30) + "度，百分之" + std::to_string(n % 100) +
               "的人留在家里。";
    case 9:
        return "他用iPhone给我发了一个email。";
    case 10:
        return "<speak>欢迎使用<break time=\"200ms\"/>语音合成，第" + num + "次。</speak>";
    default:
        return "Hello world, 这是English和中文混合的句子。";
    }
}

TEST(Soak, OneInstanceSpeaksManySentences) {
    const int total = soakSentences();
    // Memory is taken once the instance has met every form a few times.
    const int warm = std::min(1000, total / 2);
    Speaker s(system_speaker::kCharacters);
    ASSERT_TRUE(s.ok()) << "no Mandarin instance: " << s.error();
    ASSERT_GE(ulxSetParam(s.handle(), ulxAnnotationsInText, 1), 0);
    double warmBytes = 0, peakBytes = 0;
    size_t samples = 0;
    int failures = 0;
    for (int i = 0; i < total && failures < 10; i++) {
        const std::string text = sentence(i);
        s.heard.clear();
        bool done = s.add(text) && ulxInsertIndex(s.handle(), i + 1) && ulxSynthesize(s.handle()) &&
                    ulxSynchronize(s.handle());
        bool clean = s.status() == 0;
        bool heard = s.heard.samples > 0 && s.heard.indices == 1 && s.heard.lastIndex == i + 1;
        if (!done || !clean || !heard || ulxSpeaking(s.handle())) {
            ADD_FAILURE() << "sentence " << i << " \"" << text << "\": done " << done
                          << ", status 0x" << std::hex << s.status() << std::dec << " " << s.error()
                          << ", samples " << s.heard.samples << ", indices " << s.heard.indices
                          << " (last " << s.heard.lastIndex << ")";
            ulxClearErrors(s.handle());
            failures++;
        }
        samples += s.heard.samples;
        if (i + 1 == warm) warmBytes = system_speaker::residentBytes();
        if (i + 1 > warm) peakBytes = std::max(peakBytes, system_speaker::residentBytes());
    }
    const double grown = (peakBytes - warmBytes) / (1024.0 * 1024.0);
    std::printf(
        "soak: %d sentences, %.1f s of speech, resident %.1f MiB after %d, peak %.1f MiB "
        "after, growth %.3f MiB\n",
        total,
        samples / 22050.0,
        warmBytes / (1024.0 * 1024.0),
        warm,
        peakBytes / (1024.0 * 1024.0),
        grown);
    RecordProperty("resident_growth_KiB", static_cast<int>(grown * 1024));
#ifdef ULX_PLAIN_BUILD
    // Under the sanitizers freed memory is held in quarantine: there the
    // leak check at exit stands for this bound.
    EXPECT_LT(grown, 1.0) << "resident memory grew after the first " << warm << " sentences";
#endif
}

}  // namespace
