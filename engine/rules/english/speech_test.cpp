// A sentence with a word in English notation spoken through the public
// functions of ulx.h, as an application speaks it.
#include <gtest/gtest.h>

#include "pinyin_speech.h"

TEST(EnglishSpeech, ANotationWordSpeaksThroughTheApi) {
    pinyin_speech::Speaker speaker(11025);
    ASSERT_TRUE(speaker.ok());
    for (const char *text : {"ni3 `[k1at] hao3.", "`[.1hE.0lo] ni3hao3."}) {
        const pinyin_speech::Speech s = speaker.say(text);
        EXPECT_TRUE(s.spoken) << text;
        EXPECT_EQ(s.status, 0) << text << ": " << s.error;
        EXPECT_GT(s.heard, 0u) << text;
    }
}
