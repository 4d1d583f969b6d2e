// The stress of the root's edges through the whole system (libulx, the
// romanizer, the engine) with the CMU lexicon off, so that the rules read
// the words: each row's word is printed with the stress the rule gives it
// (the French endings, -aco, the full first vowels, discount after an
// amount's word, the long last syllables -yze, -gram, -ile).
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "system_speaker.h"

namespace {

using namespace system_speaker;

// A copy of the system's ulx.ini whose engine section turns the lexicon
// off; removed with the object.
struct LexiconOffIni {
    std::string path;
    LexiconOffIni() {
        std::ifstream in(STRESS_SYSTEM_INI);
        std::stringstream all;
        all << in.rdbuf();
        std::string text = all.str();
        const std::string section = "[6.0]\n";
        const size_t at = text.find(section);
        if (at == std::string::npos) return;
        text.insert(at + section.size(), "EnglishLexicon=0\n");
        char name[] = "/tmp/ulx_stress_edges_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) return;
        const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
        close(fd);
        if (written) path = name;
    }
    ~LexiconOffIni() {
        if (!path.empty()) unlink(path.c_str());
    }
};

TEST(StressEdgesSpeech, WordsReadByTheRules) {
    struct Row {
        const char *text, *group;
    } rows[] = {
        {"Pastille.", "`[.2pAs.1til]"},
        {"Chenille.", "`[.2CE.1nil]"},
        {"Cretonne.", "`[.2krE.1tan]"},
        {"Julienne.", "`[.2Ju.0li.1En]"},
        {"Assignee.", "`[.2A.0sxg.1ni]"},
        {"Touraco.", "`[.1tUr.0X.0ko]"},
        {"Umbilicus.", "`[.2Hm.1bIl.0x.0kXs]"},
        {"Coquette.", "`[.2ka.1kwEt]"},
        {"A ten percent discount.", "`[.1dIs.2kWnt]"},
        {"They discount it.", "`[.0dIs.1kWnt]"},
        {"Analyze.", "`[.1A.0nX.2lYz]"},
        {"Diagram.", "`[.1dY.0X.2grAm]"},
        {"Turnstile.", "`[.1tRns.2tYl]"},
    };
    LexiconOffIni ini;
    ASSERT_FALSE(ini.path.empty()) << "no copy of " << STRESS_SYSTEM_INI;
    system_speaker::Setup setup;
    setup.ini = ini.path.c_str();
    setup.emulation = "1";
    setup.record = true;
    setup.keepSamples = true;
    Speaker s(setup);
    ASSERT_NE(NULL_ULX_HAND, s.h);
    ASSERT_TRUE(s.useBuffer());
    for (const Row &r : rows) {
        const std::string got = s.phonemes(r.text);
        EXPECT_EQ(0, s.status()) << r.text << ": " << s.error();
        ulxClearErrors(s.h);
        EXPECT_NE(got.find(r.group), std::string::npos) << r.text << ": " << got;
    }
}

}  // namespace
