// Four engine instances on four threads each read the running text: each
// gives the phones (names and where they start) and the samples one
// instance alone gives (the English word rules keep no state between
// instances). The plain build reads every sentence; under a sanitizer,
// where four readers of all 972 cost minutes, every eighth unless
// ULX_ENGLISH_RUNNING_TEXT_ALL=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pinyin_speech.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kStride = 8;
#else
constexpr size_t kStride = 1;
#endif

size_t stride() {
    const char *all = std::getenv("ULX_ENGLISH_RUNNING_TEXT_ALL");
    return all && std::string(all) == "1" ? 1 : kStride;
}

std::vector<std::string> sentences() {
    std::ifstream in(ENGLISH_DATA "/running_text.tsv");
    std::vector<std::string> out;
    size_t n = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("number\t", 0) == 0) continue;
        const size_t tab = line.find('\t');
        if (tab != std::string::npos && n++ % stride() == 0) out.push_back(line.substr(tab + 1));
    }
    return out;
}

// What one sentence gave: its phones and samples, or why it did not speak.
struct Heard {
    std::string phones;
    std::vector<short> samples;
    int32_t status = -1;
    bool operator==(const Heard &o) const {
        return phones == o.phones && samples == o.samples && status == o.status;
    }
};

std::vector<Heard> readAll(const std::vector<std::string> &texts) {
    std::vector<Heard> out;
    pinyin_speech::Speaker s(22050);
    if (!s.ok()) return out;
    for (const std::string &t : texts) {
        pinyin_speech::Speech said = s.say(t);
        Heard h;
        std::ostringstream ph;
        for (const pinyin_speech::PhoneAt &p : said.phones) ph << p.name << '@' << p.sample << ' ';
        h.phones = ph.str();
        h.samples = std::move(said.samples);
        h.status = said.status;
        out.push_back(std::move(h));
    }
    return out;
}

}  // namespace

TEST(EnglishRunningTextThreads, FourInstancesGiveWhatOneGivesAlone) {
    const std::vector<std::string> texts = sentences();
    ASSERT_GT(texts.size(), 900u / stride());
    const std::vector<Heard> want = readAll(texts);
    ASSERT_EQ(want.size(), texts.size());
    for (size_t i = 0; i < texts.size(); i++) EXPECT_EQ(want[i].status, 0) << texts[i];
    // One instance keeps the module loaded while the threads run.
    pinyin_speech::Speaker keeper(22050);
    ASSERT_TRUE(keeper.ok());
    std::vector<std::vector<Heard>> got(4);
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; k++) threads.emplace_back([&, k] { got[k] = readAll(texts); });
    for (std::thread &t : threads) t.join();
    for (int k = 0; k < 4; k++) {
        ASSERT_EQ(got[k].size(), texts.size()) << "thread " << k;
        for (size_t i = 0; i < texts.size(); i++)
            EXPECT_TRUE(got[k][i] == want[i]) << "thread " << k << ": " << texts[i];
    }
}
