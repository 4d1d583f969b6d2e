// SSML that is not well formed, spoken through ulx.h by the real modules
// (Mandarin, phonetic output): every case of testdata/malformed reads as
// its well-formed twin, syllable for syllable, and ULX_MARKUPERROR is set
// exactly for the cases the filter had to repair, never for a twin. An
// SSML filter that is missing or will not load is an error, and the text
// is still read without its tags.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "system_speaker.h"

namespace {

using namespace system_speaker;

// GB18030 bytes in the instance: SSML goes to the filter as the bytes
// given (UTF-8), ill-formed ones included.
constexpr ULXLanguageDialect kMandarinBytes = 0x60000;

Setup setup() {
    Setup s;
    s.language = kMandarinBytes;
    s.ini = ULX_SYSTEM_INI;
    s.emulation = "1";
    s.record = true;
    return s;
}

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The syllables of the engine's phonetic notation: its words, without the
// pauses and voice marks (which markup may move, not the text).
std::string syllables(const std::string &phonetic) {
    std::string cleaned = phonetic;
    for (char &c : cleaned)
        if (c == '`' || c == '[' || c == ']' || c == '\0') c = ' ';
    std::istringstream words(cleaned);
    std::string word, out;
    while (words >> word) {
        // "p40", "v1", and the voice settings "vv92", "vs50" (the first
        // speech of an instance carries them).
        const size_t digits =
            word.size() > 2 && word[0] == 'v' && word[1] >= 'a' && word[1] <= 'z' ? 2 : 1;
        const bool mark = (word[0] == 'p' || word[0] == 'v') && word.size() > digits &&
                          word.find_first_not_of("0123456789", digits) == std::string::npos;
        if (!mark) out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

struct Heard {
    std::string syllables;
    int status;
    std::string message;
};

Heard hear(Speaker &s, const std::string &text) {
    ulxClearErrors(s.h);
    Heard h;
    h.syllables = syllables(s.phonemes(text.c_str(), 1 << 20));
    h.status = ulxProgStatus(s.h);
    // In a UCS-2 language the message comes in 16-bit units (ASCII here).
    if (s.ucs2()) {
        UInt16 units[ULX_ERROR_MESSAGE_SIZE + 1] = {};
        ulxErrorMessage(s.h, units);
        for (size_t i = 0; units[i] != 0 && i < ULX_ERROR_MESSAGE_SIZE; ++i)
            h.message += static_cast<char>(units[i]);
    } else {
        h.message = s.error();
    }
    return h;
}

struct Case {
    std::string name;
    bool repaired;
};

std::vector<Case> corpus() {
    std::vector<Case> cases;
    std::ifstream index(std::string(SSML_MALFORMED_DIR) + "/cases.tsv");
    std::string line;
    while (std::getline(index, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Case c;
        int repaired = 0;
        fields >> c.name >> repaired;
        c.repaired = repaired != 0;
        cases.push_back(c);
    }
    return cases;
}

TEST(MalformedSSML, EveryCaseReadsAsItsTwin) {
    Speaker s(setup());
    ASSERT_TRUE(s.ok());
    const std::vector<Case> cases = corpus();
    ASSERT_GE(cases.size(), 40u);
    for (const Case &c : cases) {
        const std::string dir = std::string(SSML_MALFORMED_DIR) + "/" + c.name;
        const Heard twin = hear(s, readFile(dir + ".twin.ssml"));
        const Heard heard = hear(s, readFile(dir + ".ssml"));
        EXPECT_EQ(twin.syllables, heard.syllables) << c.name;
        EXPECT_EQ(c.name == "empty-document", twin.syllables.empty()) << c.name;
        EXPECT_EQ(0, twin.status & ULX_MARKUPERROR) << c.name << ": " << twin.message;
        EXPECT_EQ(c.repaired, (heard.status & ULX_MARKUPERROR) != 0)
            << c.name << ": " << heard.message;
        if (c.repaired) {
            EXPECT_EQ(0u, heard.message.find("SSML: ")) << c.name << ": " << heard.message;
        }
        // Nothing but the markup bit: synthesis went on.
        EXPECT_EQ(0, heard.status & ~ULX_MARKUPERROR) << c.name;
    }
}

TEST(MalformedSSML, TheMessageNamesTheFirstRepairUntilCleared) {
    Speaker s(setup());
    ASSERT_TRUE(s.ok());
    s.phonemes("<speak><s>你好</p>世界</speak>");
    s.phonemes("<speak>你好\xff</speak>");
    EXPECT_EQ(ULX_MARKUPERROR, ulxProgStatus(s.h));
    EXPECT_EQ("SSML: mismatched end tag </p> at byte 16", s.error());
    ulxClearErrors(s.h);
    EXPECT_EQ(0, ulxProgStatus(s.h));
    EXPECT_EQ("", s.error());
    s.phonemes("<speak>你好\xff</speak>");
    EXPECT_EQ("SSML: ill-formed UTF-8 byte 0xFF dropped at byte 13", s.error());
    // Spoken, not only analysed: the same.
    ASSERT_TRUE(s.useBuffer());
    ulxClearErrors(s.h);
    EXPECT_TRUE(s.speak("<speak>你好<break time='1s'/>世界</speak>"));
    EXPECT_EQ(0, ulxProgStatus(s.h));
    EXPECT_TRUE(s.speak("<speak><s>你好</p>世界</speak>"));
    EXPECT_EQ(ULX_MARKUPERROR, ulxProgStatus(s.h));
    EXPECT_GT(s.heard.samples.load(), 0u);
}

// The system ini with the SSML filter's entries changed by edit.
std::string iniWith(const std::string &dir, const std::string &from, const std::string &to) {
    std::string ini = readFile(ULX_SYSTEM_INI);
    if (!from.empty()) {
        const size_t at = ini.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        if (at != std::string::npos) ini.replace(at, ini.find('\n', at) - at, to);
    }
    const std::string path = dir + "/ulx.ini";
    std::ofstream(path) << ini;
    return path;
}

TEST(MalformedSSML, WithoutItsFilterSSMLIsReadWithoutItsTags) {
    char dir[] = "/tmp/ulxssmlXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    const std::string document = "<speak><s>你好</s><break time=\"1s\"/>世界&amp;</speak>";
    const struct {
        const char *from, *to;
    } edits[] = {
        // A module path that does not open, and no SSML filter at all.
        {"Path_Filter1=", "Path_Filter1=/nonexistent/ssmlfilter.so"},
        {"Desc_Filter1=", "Desc_Filter1=Another Filter"},
    };
    // Bytes (UTF-8 for SSML) and UCS-2 units.
    for (ULXLanguageDialect language : {kMandarinBytes, kCharacters}) {
        system_speaker::Setup st = setup();
        st.language = language;
        std::string plain;
        {
            Speaker s(st);
            plain = hear(s, "<speak>你好 世界&amp;</speak>").syllables;
            ASSERT_FALSE(plain.empty());
        }
        for (const auto &edit : edits) {
            const std::string ini = iniWith(dir, edit.from, edit.to);
            setenv("ULXINI", ini.c_str(), 1);
            Speaker s(st);
            ASSERT_TRUE(s.ok());
            const Heard heard = hear(s, document);
            EXPECT_EQ(plain, heard.syllables) << edit.to << " " << std::hex << language;
            EXPECT_EQ(ULX_MARKUPERROR | ULX_CANNOTLOADMODULE, heard.status) << edit.to;
            EXPECT_EQ(0u, heard.message.find("SSML: no SSML filter")) << heard.message;
            // Not a leftover of the first text.
            const Heard again = hear(s, "<speak>你好</speak>");
            EXPECT_EQ(ULX_MARKUPERROR | ULX_CANNOTLOADMODULE, again.status);
            setenv("ULXINI", ULX_SYSTEM_INI, 1);
        }
    }
    unlink((std::string(dir) + "/ulx.ini").c_str());
    rmdir(dir);
}

}  // namespace
