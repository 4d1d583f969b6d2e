// Conversion speed: GB18030 bytes per second through the whole sentence
// road, over a text of varied sentences (prose, numbers, Latin words,
// punctuation, the special rules' contexts) at 1x, 10x and 100x its length. Reference: 1 MB/s on
// one core, and the 100x rate at least half the 1x rate.
#include <benchmark/benchmark.h>

#include <stdint.h>

#include <random>
#include <string>
#include <vector>

#include "rominstance.h"
#include "rommodule.h"
#include "utf8text.h"

namespace {

const char *const kSentences[] = {
    "我们今天去北京看天安门。",
    "他在家里看了看书，然后出去散步。",
    "这是我的书，那是你的。",
    "高高兴兴地上学去！",
    "你说一说，这件事怎么办？",
    "会议定于2026年12月17日上午9点30分开始。",
    "本店商品一律九折，原价$100，现价$90。",
    "请访问www.example.org或者发邮件到info@example.org。",
    "服务器的地址是192.168.1.1，端口8080。",
    "他用Windows写了一份report，明天交给老师。",
    "１２３４５名观众参加了演出，场面十分热闹。",
    "“你好，”他说，“我们又见面了。”",
    "中华人民共和国成立于1949年。",
    "研究研究再决定吧，不要着急。",
    "气温在零下5度到3度之间，注意保暖。",
    "第一章\n\n天还没有亮，街上已经有了行人。",
    "火车晚点了20分钟，大家都在等待。",
    "这本书的价格是35.5元，打折以后更便宜。",
    "A队以3:2战胜了B队，获得冠军。",
    "他慢慢地走过来，缓缓坐下，什么也没说。",
    "老王和张伟一起去看了波音747，不去不行啊！",
    "他买了三十个苹果，一会儿就玩儿去了。",
    "视窗98的12次更新以后，小李说：“还好吗？”",
    "但是我们一定要一天一天地学下去，不要不好意思。",
};

std::string benchText(int factor) {
    std::vector<std::string> gb;
    for (const char *s : kSentences) gb.push_back(gbText(s));
    std::mt19937 rng(20261217);
    std::string base;
    while (base.size() < 3000) {
        for (size_t i = gb.size(); i > 1; --i) std::swap(gb[i - 1], gb[rng() % i]);
        for (const std::string &s : gb) base += s;
    }
    std::string text;
    for (int i = 0; i < factor; ++i) text += base;
    return text;
}

// range(0): length factor; range(1): annotations in text (the normaliser on).
void BM_Convert(benchmark::State &state) {
    std::string text = benchText(static_cast<int>(state.range(0)));
    const int annotations = static_cast<int>(state.range(1));
    RomInstance *rom = nullptr;
    romGetObject(2, &rom, nullptr, nullptr);
    int64_t bytes = 0;
    for (auto _ : state) {
        rom->addText(text.data(), static_cast<int>(text.size()), annotations);
        char *out = nullptr;
        while (rom->processSentence(&out, 1) == 2) benchmark::DoNotOptimize(out);
        bytes += static_cast<int64_t>(text.size());
    }
    rom->release();
    state.SetBytesProcessed(bytes);
    state.counters["input_kB"] = static_cast<double>(text.size()) / 1000.0;
    state.counters["ref_MB_per_s"] = 1.0;
}

}  // namespace

BENCHMARK(BM_Convert)
    ->ArgNames({"factor", "annotations"})
    ->ArgsProduct({{1, 10, 100}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
