// The morph report as harness lines: each word's morphs after both passes
// of the analysis (name/type/phonesAssigned@start, a root's letters), one line
// a word, and the set tests it reached. ULX_MORPH_REPORT_WORDS=FILE (one word
// a line, "#" comments) reports those words instead of the sample, for the
// derivation scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/morph_report.h"

namespace {

using english_morphs::analyse;
using english_morphs::reportLine;
using english_morphs::setsLine;
using english_morphs::SetTest;

}  // namespace

// The report of words of each kind: a dictionary word, a root and its
// suffix (its spelling restored), a prefix, an unknown root.
TEST(MorphReport, EachWordsMorphs) {
    struct Case {
        const char *word, *line;
    } cases[] = {
        {"chose", "morphs chose root/undef/dict@0=chose"},
        {"carrying", "morphs carrying root/undef/dict@0=carry suf/ing/undef@5"},
        {"cities", "morphs cities root/undef/dict@0=city suf/s/undef@4"},
        {"unbody", "morphs unbody pre/undef/undef@0 root/undef/dict@2=body"},
        {"zorpel", "morphs zorpel root/undef/no@0=zorpel"},
    };
    for (const Case &c : cases) EXPECT_EQ(reportLine(c.word, analyse(c.word)), c.line);
    const char *file = std::getenv("ULX_MORPH_REPORT_WORDS");
    if (!file) return;
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    for (std::string w; std::getline(in, w);) {
        if (w.empty() || w[0] == '#') continue;
        std::vector<SetTest> tests;
        const std::string morphs = reportLine(w, analyse(w, &tests));
        std::printf("%s\n%s\n", morphs.c_str(), setsLine(w, tests).c_str());
    }
}

// The set tests a word reached, with the letters each asked about: re-'s
// sets over the whole span, then over its beginnings, the longest first;
// the plural's over the root left after the prefix; a test that holds
// marked.
TEST(MorphReport, SetTestsReached) {
    std::vector<SetTest> tests;
    analyse("reloads", &tests);
    const std::string line = setsLine("reloads", tests);
    EXPECT_NE(line.find(" no_re_strip_root@0=reloads "), std::string::npos) << line;
    EXPECT_NE(line.find(" no_re_strip@0=reloa no_re_strip@0=relo "), std::string::npos) << line;
    EXPECT_NE(line.find(" not_plural_other@2=loads"), std::string::npos) << line;
    tests.clear();
    analyse("recording", &tests);
    EXPECT_NE(setsLine("recording", tests).find(" lex_prefix_re@0=recor+"), std::string::npos)
        << setsLine("recording", tests);
    // No probe is left behind: a word analysed without a list reaches none.
    tests.clear();
    analyse("reheats");
    EXPECT_TRUE(tests.empty());
}
