// SSML through the whole system (libulx, the SSML filter, the romanizer,
// the engine) as users get it: each row of rows.tsv read as the table says
// in the UCS-2 code set and in code set 0, with no markup error, no pinyin
// in an English sentence and no pause the text did not ask for; and the
// sound of a structure followed by digits as long as its words.
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "english_fidelity/fidelity.h"
#include "notation_check.h"
#include "system_speaker.h"

namespace {

using namespace system_speaker;
namespace ef = english_fidelity;
namespace nc = notation_check;

struct Row {
    bool english = false;
    std::string text, reading;
};

void PrintTo(const Row &r, std::ostream *os) {
    *os << r.text;
}

std::vector<Row> readRows() {
    std::ifstream f(std::string(TEST_SOURCE_DIR) + "/rows.tsv", std::ios::binary);
    std::vector<Row> rows;
    for (std::string line; std::getline(f, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("kind\t", 0) == 0) continue;
        std::vector<std::string> fields;
        std::stringstream in(line);
        for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
        Row r;
        if (fields.size() != 3 || (fields[0] != "english" && fields[0] != "chinese")) {
            r.text = "bad row: " + line;  // fails in the test, named
        } else {
            r.english = fields[0] == "english";
            r.text = fields[1];
            r.reading = fields[2];
        }
        rows.push_back(r);
    }
    return rows;
}

// The reading with the pauses: each pause annotation as pN in its place
// among the groups.
std::string readingWithPauses(const std::string &notation) {
    std::string out;
    for (size_t at = 0; at < notation.size();) {
        const size_t group = notation.find("`[", at);
        size_t pause = notation.find("`p", at);
        while (pause != std::string::npos &&
               !(pause + 2 < notation.size() && notation[pause + 2] >= '0' &&
                 notation[pause + 2] <= '9'))
            pause = notation.find("`p", pause + 2);
        if (group == std::string::npos && pause == std::string::npos) break;
        std::string word;
        if (pause < group) {
            size_t end = pause + 2;
            while (end < notation.size() && notation[end] >= '0' && notation[end] <= '9') ++end;
            word = "p" + notation.substr(pause + 2, end - pause - 2);
            at = end;
        } else {
            const size_t end = notation.find(']', group);
            if (end == std::string::npos) break;
            word = nc::joined(nc::readingOf(notation.substr(group, end - group + 1)));
            at = end + 1;
        }
        if (!word.empty()) out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

const ULXLanguageDialect kCodeSets[] = {kCharacters, 0x60000};

// An instance of the system's Chinese in a code set, its output a buffer.
struct CodeSetSpeaker : Speaker {
    explicit CodeSetSpeaker(ULXLanguageDialect language)
        : Speaker([language] {
              system_speaker::Setup setup = recordingSetup();
              setup.language = language;
              return setup;
          }()) {}
};

const char *codeSetName(ULXLanguageDialect language) {
    return language == kCharacters ? "UCS-2" : "code set 0";
}

class SsmlText : public ::testing::TestWithParam<Row> {};

TEST_P(SsmlText, ReadAsTheTableSays) {
    const Row &r = GetParam();
    ASSERT_FALSE(r.reading.empty()) << r.text;
    for (ULXLanguageDialect language : kCodeSets) {
        SCOPED_TRACE(codeSetName(language));
        CodeSetSpeaker s(language);
        ASSERT_NE(NULL_ULX_HAND, s.h);
        ASSERT_TRUE(s.useBuffer());
        const std::string notation = s.phonemes(r.text);
        EXPECT_EQ(0, s.status()) << r.text << ": " << s.error();
        EXPECT_EQ(r.reading, readingWithPauses(notation)) << r.text << "\n  " << notation;
        if (r.english) {
            EXPECT_EQ(0, ef::pinyinGroups(notation)) << r.text << "\n  " << notation;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SsmlText, ::testing::ValuesIn(readRows()),
                         [](const ::testing::TestParamInfo<Row> &info) {
                             return "row" + std::to_string(info.index + 1);
                         });

// The pauses of the notation as the reading writes them.
TEST(SsmlCheck, ReadingWithPauses) {
    EXPECT_EQ("di4 yi1 p500 [.wEl] p1000",
              readingWithPauses("`2 `[+.di4.yi1] `p500 `[.1wEl] `pitch `p1000"));
    EXPECT_EQ("", readingWithPauses("`vv92"));
}

// A paragraph's end followed by a year sounds as long as the same words
// with the paragraph's pause written as a break: the year is spoken, never
// taken for the pause's length (which made 330 s of silence of it).
TEST(SsmlSpeech, AStructureFollowedByDigitsSpeaksTheDigits) {
    for (ULXLanguageDialect language : kCodeSets) {
        SCOPED_TRACE(codeSetName(language));
        CodeSetSpeaker s(language);
        ASSERT_NE(NULL_ULX_HAND, s.h);
        ASSERT_TRUE(s.useBuffer());
        ASSERT_TRUE(s.say("<speak>第一段<break/>2026年开始</speak>")) << s.error();
        const size_t broken = s.samples().size();
        ASSERT_GT(broken, 1000u);
        for (const char *text :
             {"<speak><p>第一段</p>2026年开始</speak>", "<speak><s>第一段</s>2026年开始</speak>"}) {
            ASSERT_TRUE(s.say(text)) << text << ": " << s.error();
            EXPECT_EQ(broken, s.samples().size()) << text;
        }
    }
}

}  // namespace
