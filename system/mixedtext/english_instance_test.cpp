// English text through one instance of the whole system (the real
// romanizer and engine): amounts, a time and a run past the engine's
// forced cut are read with no engine error, and the instance speaks the
// text after each.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "system_speaker.h"

using namespace system_speaker;

TEST(EnglishInstance, ReadsEveryTextAndTheNextOne) {
    std::string letters;
    for (int i = 0; i < 201; i++) letters += "A.";
    const struct {
        std::string text;
        std::vector<std::string> heard;
    } cases[] = {
        {"This is: $13.99 Hello world.", {"[.1TR.1tin]", "[.1sEnts]", "[.1wRld]"}},
        {"It costs $5.05.", {"[.1fYv] `[.1da.0lRz]", "[.1fYv] `2 `[.1sEnts]"}},
        {"Meet me at 10:30 am.", {"[.1tEn]", "[.1e] `0 `[.1Em]"}},
        {letters + " the cat sat. The dog ran.", {"[.1kAt]", "[.1sAt]", "[.1dcg]", "[.1rAn]"}},
    };
    system_speaker::Setup setup = recordingSetup();
    Speaker s(setup);
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_TRUE(s.useBuffer());
    for (const auto &c : cases) {
        const std::string got = s.phonemes(c.text, 65536);
        EXPECT_EQ(0, s.status()) << c.text << ": " << s.error();
        for (const std::string &h : c.heard)
            EXPECT_NE(got.find(h), std::string::npos) << c.text << " lacks " << h << ": " << got;
        const std::string next = s.phonemes("Good morning.");
        EXPECT_EQ(0, s.status()) << "after " << c.text << ": " << s.error();
        EXPECT_NE(next.find("[.1gUd]"), std::string::npos) << "after " << c.text << ": " << next;
    }
}
