// The letter report as harness lines: each root's letter spans after the
// letter rules, the rule that wrote each and the CMU phones aligned with
// it. ULX_LETTER_REPORT_WORDS=FILE (lines "word<TAB>CMU|CMU...", the
// pronunciations' phones separated by blanks; "#" comments) reports those
// words instead of the sample, then the counts over them, for the
// derivation scripts in data/english/.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "letter_report.h"

namespace {

using english_letter_report::analyse;
using english_letter_report::Counts;
using english_letter_report::reportLines;

english_fidelity::Alphabet alphabet() {
    std::ifstream in(std::string(ENGLISH_DATA) + "/arpabet.tsv");
    std::stringstream text;
    text << in.rdbuf();
    english_fidelity::Alphabet a;
    std::string err;
    EXPECT_TRUE(english_fidelity::parseAlphabet(text.str(), &a, &err)) << err;
    return a;
}

std::vector<std::vector<std::string>> prons(const std::string &column) {
    std::vector<std::vector<std::string>> out;
    std::stringstream in(column);
    for (std::string one; std::getline(in, one, '|');) {
        std::stringstream ps(one);
        std::vector<std::string> phones;
        for (std::string p; ps >> p;) phones.push_back(p);
        if (!phones.empty()) out.push_back(phones);
    }
    return out;
}

std::string joinedLines(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &l : lines) out += l + "\n";
    return out;
}

}  // namespace

// Spans with their rules and readings: a digraph a rule takes whole (ch),
// a silent e, a suffix the rules leave to the affix dictionary, a letter
// CMU reads otherwise (the y of a made-up reading).
TEST(LetterReport, EachSpansRuleAndReading) {
    const english_fidelity::Alphabet a = alphabet();
    struct Case {
        const char *word, *cmu, *lines;
    } cases[] = {
        {"chat",
         "CH AE1 T",
         "lspan chat root chat 0 ch c/7 C CH 1\n"
         "lspan chat root chat 2 a a/39 A AE1 1\n"
         "lspan chat root chat 3 t t/9 t T 1\n"
         "lword chat CH_AE1_T 0\n"},
        // The silent l keeps no phone; the suffix takes the phones after
        // the root's.
        {"walking",
         "W AO1 K IH0 NG",
         "lspan walking root walk 0 w w/2 w W 1\n"
         "lspan walking root walk 1 a a/14 c AO1 1\n"
         "lspan walking root walk 2 l l/1 - - 1\n"
         "lspan walking root walk 3 k k/3 k K 1\n"
         "lspan walking suf - 4 ing - - IH0_NG 0\n"
         "lword walking W_AO1_K_IH0_NG 2\n"},
        // A silent e; the nearer of two readings.
        {"make",
         "M EY1 K EY1|M EY1 K",
         "lspan make root make 0 m m/4 m M 1\n"
         "lspan make root make 1 a a/11 e EY1 1\n"
         "lspan make root make 2 k k/3 k K 1\n"
         "lspan make root make 3 e e/17 - - 1\n"
         "lword make M_EY1_K 0\n"},
        // x writes two phones where CMU reads others: two edits, one span.
        {"exact",
         "IH0 G Z AE1 K T",
         "lspan exact root exact 0 e e/34 E IH0 1\n"
         "lspan exact root exact 1 x x/4 k_s G_Z 0\n"
         "lspan exact root exact 2 a a/39 A AE1 1\n"
         "lspan exact root exact 3 c c/closing k K 1\n"
         "lspan exact root exact 4 t t/9 t T 1\n"
         "lword exact IH0_G_Z_AE1_K_T 2\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(joinedLines(reportLines(analyse(c.word, prons(c.cmu), a))), c.lines) << c.word;

    const char *file = std::getenv("ULX_LETTER_REPORT_WORDS");
    if (!file) return;
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    Counts counts;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        const std::string word = line.substr(0, tab);
        const auto report =
            analyse(word,
                    tab == std::string::npos ? decltype(prons("")){} : prons(line.substr(tab + 1)),
                    a);
        for (const std::string &l : reportLines(report)) std::printf("%s\n", l.c_str());
        counts.add(report);
    }
    for (const std::string &l : counts.lines()) std::printf("%s\n", l.c_str());
}

// The counts: agreement per family and per pair, and every rule of a
// family that acted, those no word reached with 0.
TEST(LetterReport, CountsListEveryRuleOfAFamilyThatActed) {
    const english_fidelity::Alphabet a = alphabet();
    Counts counts;
    counts.add(analyse("walking", prons("W AO1 K IH0 NG"), a));
    counts.add(analyse("walk", prons("W AO1 K"), a));
    counts.add(analyse("exact", prons("IH0 G Z AE1 K T"), a));
    const std::string lines = joinedLines(counts.lines());
    for (const char *want : {"lfamily x 0 1\n",
                             "lfamily l 2 2\n",
                             "lpair x x k_s 0 1\n",
                             "lpair a a c 2 2\n",
                             "lrule l/1 2\n",
                             "lrule l/2 0\n",
                             "lrule c/closing 1\n",
                             "lrule c/1 0\n"})
        EXPECT_NE(lines.find(want), std::string::npos) << want << lines;
    EXPECT_EQ(lines.find("lfamily -"), std::string::npos) << "affixes are no family";
}
