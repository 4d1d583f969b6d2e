// Every sentence of the running text spoken through libulx: status 0, no
// rule error, samples heard. WordNet's inner quotes open with a backquote,
// an annotation to the engine; they are spoken as apostrophes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "pinyin_speech.h"

TEST(RunningText, EverySentenceSpeaks) {
    std::ifstream in(ULX_SOURCE_DIR "/data/english/running_text.tsv");
    ASSERT_TRUE(in) << "running_text.tsv";
    std::vector<std::string> sentences;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("number\t", 0) == 0) continue;
        std::string s = line.substr(line.find('\t') + 1);
        for (char &c : s)
            if (c == '`') c = '\'';
        sentences.push_back(s);
    }
    ASSERT_GT(sentences.size(), 900u);
    pinyin_speech::Speaker speaker(11025);
    ASSERT_TRUE(speaker.ok());
    int failed = 0;
    for (const std::string &s : sentences) {
        pinyin_speech::Speech heard = speaker.say(s);
        const bool ok = heard.spoken && heard.status == 0 && !heard.samples.empty();
        if (!ok && ++failed <= 10)
            ADD_FAILURE() << s << ": status " << heard.status << " " << heard.error;
    }
    EXPECT_EQ(failed, 0);
}
