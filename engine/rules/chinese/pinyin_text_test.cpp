// Annotated pinyin into a wav through ulx.h, as the example program does:
// a greeting, and a paragraph of several sentences with a comma, a
// question and a word marked foreign ("`gF").
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "pinyin_speech.h"

namespace {

// The bytes of the wav's data chunk, or -1 when the file is no wav.
long wavDataBytes(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (all.size() < 12 || all.compare(0, 4, "RIFF") != 0 || all.compare(8, 4, "WAVE") != 0)
        return -1;
    size_t data = all.find("data", 12);
    if (data == std::string::npos || data + 8 > all.size()) return -1;
    return static_cast<long>(all.size() - data - 8);
}

}  // namespace

TEST(PinyinText, GreetingAndParagraphBecomeWavs) {
    const char *texts[] = {
        "ni3hao3.",
        "ni3hao3. wo3 shi4 xue2sheng1, ni3 ne0? ta1 shuo1 `gF hello xie4xie0. zai4jian4!",
    };
    pinyin_speech::useBuildIni();
    for (const char *text : texts) {
        std::string path = testing::TempDir() + "pinyin_text.wav";
        std::remove(path.c_str());
        ULXHand h = ulxNewEx(pinyin_speech::kMandarin);
        ASSERT_NE(h, NULL_ULX_HAND);
        ulxSetParam(h, ulxAnnotationsInText, 1);
        ASSERT_TRUE(ulxSetOutputFilename(h, path.c_str()));
        EXPECT_TRUE(ulxAddText(h, text) && ulxSynthesize(h) && ulxSynchronize(h)) << text;
        EXPECT_EQ(ulxProgStatus(h) & ~ULX_CANNOTLOADMODULE, 0) << text;
        ulxDelete(h);  // closes the file
        EXPECT_GT(wavDataBytes(path), 0) << text;
        std::remove(path.c_str());
    }
}
