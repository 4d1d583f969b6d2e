// The compound figures over the held-out lists, by the morph report of
// both analysis passes: compound_splits, the held-out compounds (first
// part of three letters or more, uninflected) that end with two roots at
// the oracle's boundary (target 85 %); compound_false_splits, the
// held-out words that are no compound but split (target at most 5 %).
// Printed as harness lines. DISABLED_WordsOfAFile reports the words of
// the file ULX_COMPOUND_WORDS names (word, split or -) the same way, word
// by word, for checking the compound sets on training words
// (--gtest_also_run_disabled_tests).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <english_fidelity/fidelity.h>
#include "morph_report.h"

namespace {

using english_morphs::analyse;
using english_morphs::rootStarts;

std::vector<std::vector<std::string>> rows(const std::string &path) {
    std::vector<std::vector<std::string>> out;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    bool header = true;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> c;
        std::istringstream cols(line);
        for (std::string f; std::getline(cols, f, '\t');) c.push_back(f);
        out.push_back(c);
    }
    return out;
}

}  // namespace

TEST(CompoundFigures, HeldOutCompoundsAndCommonWords) {
    const std::string dir = ENGLISH_DATA;
    std::map<std::string, int> compounds;
    int splits = 0, counted = 0;
    for (const auto &c : rows(dir + "/heldout_compounds.tsv")) {
        compounds[c[0]] = std::stoi(c[1]);
        if (std::stoi(c[1]) < 3 || c[2] != "plain") continue;
        const std::vector<int> roots = rootStarts(analyse(c[0]));
        counted++;
        splits += roots == std::vector<int>{0, std::stoi(c[1])};
    }
    int falseSplits = 0, common = 0;
    for (const auto &c : rows(dir + "/heldout_words.tsv")) {
        if (compounds.count(c[0])) continue;
        common++;
        falseSplits += rootStarts(analyse(c[0])).size() > 1;
    }
    ASSERT_GT(counted, 0);
    ASSERT_GT(common, 0);
    // Harness lines; the false splits' target is a ceiling.
    const english_fidelity::Figure figure{"compound_splits", 85, nullptr};
    std::printf("%s\n", english_fidelity::figureLine(figure, splits, counted).c_str());
    // Tenths rounded up, so a figure above its ceiling never reads as under it.
    const long tenths = (1000L * falseSplits + common - 1) / common;
    std::printf("compound_false_splits %d/%d %ld.%ld%% target at most 5%%\n",
                falseSplits,
                common,
                tenths / 10,
                tenths % 10);
}

TEST(CompoundFigures, DISABLED_WordsOfAFile) {
    const char *path = std::getenv("ULX_COMPOUND_WORDS");
    ASSERT_TRUE(path) << "ULX_COMPOUND_WORDS names no file";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    int splits = 0, counted = 0, falseSplits = 0, common = 0;
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string word = line.substr(0, tab), split = line.substr(tab + 1);
        const std::vector<int> roots = rootStarts(analyse(word));
        std::string got;
        for (int r : roots) got += (got.empty() ? "" : ",") + std::to_string(r);
        std::printf("word %s %s %s\n", word.c_str(), split.c_str(), got.c_str());
        if (split == "-") {
            common++;
            falseSplits += roots.size() > 1;
        } else {
            counted++;
            splits += roots == std::vector<int>{0, std::stoi(split)};
        }
    }
    std::printf(
        "file compound_splits %d/%d, false splits %d/%d\n", splits, counted, falseSplits, common);
}
