// The rules across word boundaries heard through the module (mandarin_say
// -p): an all-English sentence gets them, a sentence with a Chinese word
// keeps the Chinese phrase-level pass, English words and all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mandarin_say.h"

TEST(PhraseLevelSay, OnlyAllEnglishSentences) {
    struct Row {
        const char *text, *printed;
    } rows[] = {
        {"bread and butter.", "`[.1brEF] `00 `[.0Xn] `2 `[.1bH.0FR]."},
        {"go to the end.", "`[.1go] `00 `[.0Fx] `00 `[.0Di] `2 `[.1End]."},
        {"ta1 shuo1 bread and butter.",
         "`2 `[+.ta1] `2 `[+.shuo1] `[.1brEd] `00 `[.0Xnd] `2 `[.1bH.0FR]."},
        {"ta1 shuo1 go to the end.",
         "`2 `[+.ta1] `2 `[+.shuo1] `[.1go] `00 `[.0tX] `00 `[.0DX] `2 `[.1End]."},
        // Each sentence of a text is judged by its own words.
        {"ta1 shuo1 go to the end. go to the end.",
         "`2 `[+.ta1] `2 `[+.shuo1] `[.1go] `00 `[.0tX] `00 `[.0DX] `2 `[.1End]."
         "`[.1go] `00 `[.0Fx] `00 `[.0Di] `2 `[.1End]."},
        {"go to the end. ta1 shuo1 go to the end.",
         "`[.1go] `00 `[.0Fx] `00 `[.0Di] `2 `[.1End]."
         "`2 `[+.ta1] `2 `[+.shuo1] `[.1go] `00 `[.0tX] `00 `[.0DX] `2 `[.1End]."},
    };
    mandarin_say::Options o;
    o.module = MANDARIN_MODULE;
    o.phonemes = true;
    std::vector<std::string> lines, out;
    for (const Row &r : rows) lines.push_back(r.text);
    std::string err;
    ASSERT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    ASSERT_EQ(out.size(), lines.size());
    for (size_t i = 0; i < out.size(); i++) EXPECT_EQ(out[i], rows[i].printed) << rows[i].text;
}
