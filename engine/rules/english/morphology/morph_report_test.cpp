// The morph report as harness lines: each word's morphs after both passes
// of the analysis (name/type/phonesAssigned@start, a root's letters), one line
// a word. ULX_MORPH_REPORT_WORDS=FILE (one word a line, "#" comments)
// reports those words instead of the sample, for the derivation scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "morph_report.h"

namespace {

using english_morphs::analyse;
using english_morphs::reportLine;

}  // namespace

// The report of words of each kind: a dictionary word, a root and its
// suffix (its spelling restored), a prefix, an unknown root.
TEST(MorphReport, EachWordsMorphs) {
    struct Case {
        const char *word, *line;
    } cases[] = {
        {"went", "morphs went root/undef/dict@0=went"},
        {"walking", "morphs walking root/undef/dict@0=walk suf/ing/undef@4"},
        {"cities", "morphs cities root/undef/dict@0=city suf/s/undef@4"},
        {"unkind", "morphs unkind pre/undef/undef@0 root/undef/dict@2=kind"},
        {"zorpel", "morphs zorpel root/undef/no@0=zorpel"},
    };
    for (const Case &c : cases) EXPECT_EQ(reportLine(c.word, analyse(c.word)), c.line);
    const char *file = std::getenv("ULX_MORPH_REPORT_WORDS");
    if (!file) return;
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    for (std::string w; std::getline(in, w);)
        if (!w.empty() && w[0] != '#') std::printf("%s\n", reportLine(w, analyse(w)).c_str());
}
