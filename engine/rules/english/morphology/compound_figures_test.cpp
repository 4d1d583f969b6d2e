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

#include <rules_english/lexicon.h>
#include <rules_english/procedures.h>
#include <rulix/chart.h>
#include <rulix/chart_schema.h>
#include <rulix/rulekit_place.h>

#include "front_test_util.h"

namespace {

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

// The letters before each root morph after both passes, "" for none.
std::vector<int> rootStarts(const std::string &word) {
    univ_test::TextRig r(word);
    RuleGlobals &g = r.g();
    univ::setShort(g.current_language, g.lang_english.sval);
    univ::setShort(g.current_dialect, g.dialect_ga.sval);
    const int n = static_cast<int>(word.size());
    for (VarStruct *v : {&g.word_start, &g.root_start}) univ::setPtr(r.rx, *v, r.at(0));
    for (VarStruct *v : {&g.word_end, &g.root_end}) univ::setPtr(r.rx, *v, r.at(n));
    univ::setShort(g.gcat_pass, 1);
    univ::setShort(g.gcat_code, 1);
    analyze_morphs1(r.rx);
    univ::setShort(g.gcat_pass, 0);
    univ::setShort(g.gcat_code, 2);
    r.range(0, n);
    init_eng_morph_vars(r.rx);
    analyze_morphs2(r.rx, &r.a, &r.b);
    // Each root token's start as a count of letters: the position with no
    // letter between it and the token's left sync.
    std::vector<int> out;
    RObj left = nullptr;
    for (RObj o = rxRightOf(r.rx, r.rx->chart->left_boundary, stm::morph); o;
         o = rxRightOf(r.rx, o, stm::morph)) {
        if (rxIsSync(o)) {
            left = o;
            continue;
        }
        if (rulixGetField(stm::morph, fld::morph::name, TFLDS(o)) != val::morph_name::root)
            continue;
        for (int i = 0; i < n; i++)
            if (rk::detail::noTokenBetween(r.rx, stm::inp, r.at(i), left)) {
                out.push_back(i);
                break;
            }
    }
    for (VarStruct *v : {&g.word_start, &g.word_end, &g.root_start, &g.root_end})
        univ::setPtr(r.rx, *v, nullptr);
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
        const std::vector<int> roots = rootStarts(c[0]);
        counted++;
        splits += roots == std::vector<int>{0, std::stoi(c[1])};
    }
    int falseSplits = 0, common = 0;
    for (const auto &c : rows(dir + "/heldout_words.tsv")) {
        if (compounds.count(c[0])) continue;
        common++;
        falseSplits += rootStarts(c[0]).size() > 1;
    }
    ASSERT_GT(counted, 0);
    ASSERT_GT(common, 0);
    std::printf("compound_splits %d/%d %.1f %% (target 85 %%)\n",
                splits,
                counted,
                100.0 * splits / counted);
    std::printf("compound_false_splits %d/%d %.1f %% (target at most 5 %%)\n",
                falseSplits,
                common,
                100.0 * falseSplits / common);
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
        const std::vector<int> roots = rootStarts(word);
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
