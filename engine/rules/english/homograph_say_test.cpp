// Homographs read whole through the module (mandarin_say -p): each
// sentence holds the word in the brackets given, phones and stress
// together, so that a reading chosen by its neighbours is also stressed as
// that reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

struct SayRow {
    const char *text, *word;
};

void sayEach(const std::vector<SayRow> &rows) {
    mandarin_say::Options o;
    o.module = MANDARIN_MODULE;
    o.phonemes = true;
    o.lexicon = false;
    std::vector<std::string> lines, out;
    for (const SayRow &r : rows) lines.push_back(r.text);
    std::string err;
    ASSERT_TRUE(mandarin_say::run(o, lines, &out, &err)) << err;
    ASSERT_EQ(out.size(), lines.size());
    for (size_t i = 0; i < out.size(); i++)
        EXPECT_NE(out[i].find(rows[i].word), std::string::npos) << rows[i].text << ": " << out[i];
}

}  // namespace

// desert's rules choose the leaving's reading where the class tests leave
// the word undecided: its stress is the verb's too.
TEST(HomographSay, StressFollowsTheReadingChosen) {
    sayEach({
        {"they desert it.", "`[.0dI.1zRF]"},
        {"the desert is here.", "`[.1dE.0zRF]"},
    });
}
