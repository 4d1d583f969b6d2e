// The compound figures over the held-out lists, by the morph report of
// both analysis passes: compound_splits, the held-out compounds (first
// part of three letters or more, uninflected) that end with two roots at
// the oracle's boundary (target 85 %); compound_false_splits, the
// held-out words that are no compound but split (target at most 5 %).
// Printed as harness lines. DISABLED_WordsOfAFile reports the words of
// the file ULX_COMPOUND_WORDS names (word, split or -) the same way, word
// by word, for checking the compound sets on training words
// (--gtest_also_run_disabled_tests). MorphFigures, at the end, gives the
// affix figures.
#include <gtest/gtest.h>
#include <rules_english/morphology.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <english_fidelity/fidelity.h>
#include "testsupport/morph_report.h"

namespace {

using english_morphs::analyse;
using english_morphs::Morph;
using english_morphs::rootStarts;

std::vector<std::vector<std::string>> rows(const std::string &path) {
    std::vector<std::vector<std::string>> out;
    EXPECT_TRUE(english_fidelity::readTsv(path, &out)) << path;
    return out;
}

// The letters a root morph stands for with the prefixes before it: the
// word's own letters up to the root, then the root as the chart spells it.
std::string withPrefixes(const std::string &word, const Morph &root) {
    return word.substr(0, std::min<size_t>(root.start, word.size())) + root.letters;
}

// A form analysed as its lemma (or base) and one suffix more: the morphs but the
// last are the lemma's own (name, start and letters, as the lemma alone
// is analysed), or prefixes and roots that spell the lemma; the last is
// a suffix.
bool lemmaAndEnding(const std::string &form, const std::vector<Morph> &m,
                    const std::string &lemma) {
    if (m.size() < 2 || m.back().name != "suf") return false;
    const std::vector<Morph> own = analyse(lemma);
    bool same = own.size() + 1 == m.size();
    for (size_t i = 0; same && i < own.size(); i++)
        same = own[i].name == m[i].name && own[i].start == m[i].start &&
               own[i].spelling == m[i].spelling;
    if (same) return true;
    std::string out;
    for (size_t i = 0; i + 1 < m.size(); i++) {
        if (m[i].name == "root")
            out = out.empty() ? withPrefixes(form, m[i]) : out + m[i].letters;
        else if (m[i].name != "pre")
            return false;
    }
    return out == lemma;
}

// Tenths of a percent, rounded down (rounded up for a ceiling's figure).
long tenthsOf(int hits, int counted, bool up) {
    return counted > 0 ? (1000L * hits + (up ? counted - 1 : 0)) / counted : 0;
}

// What each figure reached when these tests were last changed, in tenths
// of a percent: a figure may not fall below it (a ceiling's figure, the
// false splits and strips, may not rise above it). The targets are printed
// beside; a figure short of its target is no failure, a drop is.
void expectHeld(const char *name, int hits, int counted, int floor, bool ceiling) {
    const long tenths = tenthsOf(hits, counted, ceiling);
    if (ceiling)
        EXPECT_LE(tenths, floor) << name << " " << hits << "/" << counted << " rose above "
                                 << floor / 10 << "." << floor % 10 << "%";
    else
        EXPECT_GE(tenths, floor) << name << " " << hits << "/" << counted << " fell below "
                                 << floor / 10 << "." << floor % 10 << "%";
}

struct Count {
    const char *name;
    int target;
    bool ceiling;
    int floor;  // tenths of a percent, see expectHeld
    int hits = 0, counted = 0;
    void add(bool hit, const std::string &word, const std::vector<Morph> &m) {
        counted++;
        hits += hit;
        if (std::getenv("ULX_ENGLISH_FIDELITY_SHOW") && hit == ceiling)
            std::printf("%s %s\n", name, english_morphs::reportLine(word, m).c_str());
    }
    void print() const {
        ASSERT_GT(counted, 0) << name;
        expectHeld(name, hits, counted, floor, ceiling);
        if (!ceiling) {
            const english_fidelity::Figure figure{name, target, nullptr};
            std::printf("%s\n", english_fidelity::figureLine(figure, hits, counted).c_str());
            return;
        }
        // Tenths rounded up, so a figure above its ceiling never reads as under it.
        const long tenths = tenthsOf(hits, counted, true);
        std::printf("%s %d/%d %ld.%ld%% target at most %d%%\n",
                    name,
                    hits,
                    counted,
                    tenths / 10,
                    tenths % 10,
                    target);
    }
};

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
    const long tenths = tenthsOf(falseSplits, common, true);
    expectHeld("compound_splits", splits, counted, 669, false);
    expectHeld("compound_false_splits", falseSplits, common, 24, true);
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

// The affix figures over the morph figures' held-out lists (data/english,
// make_heldout_morphs.py), by the morph report of both analysis passes:
//   inflection_lemmas   regular inflections analysed as their lemma and
//                       one suffix over the ending: the lemma's own morphs
//                       (attackers: attack, er, then s), or prefixes and
//                       roots spelling it (target 90 %);
//   irregular_kept      .exc forms whose one root spells the form or its
//                       lemma (95 %);
//   derivation_roots    derived forms with a root spelling the base, or
//                       one of the bases it is derived from in turn, since
//                       stacked suffixes come off one by one (accidentally:
//                       accident, al, ly) (80 %);
//   derivation_bases    the same, or analysed as the base and one suffix
//                       as inflection_lemmas counts it (aimlessness: aim,
//                       less, then ness; no target of its own);
//   prefix_splits       prefixed words with pre morphs up to the oracle's
//                       split and a root from there (80 %);
//   prefix_false_strips held-out words that begin with a prefix key, no
//                       prefix by the oracle, that get a pre morph (at
//                       most 10 %).
// Printed as harness lines; ULX_ENGLISH_FIDELITY_SHOW prints each miss.
TEST(MorphFigures, HeldOutLists) {
    const std::string dir = ENGLISH_DATA;
    Count lemmas{"inflection_lemmas", 90, false, 967}, kept{"irregular_kept", 95, false, 876},
        roots{"derivation_roots", 80, false, 640}, bases{"derivation_bases", 80, false, 904},
        splits{"prefix_splits", 80, false, 636}, falseStrips{"prefix_false_strips", 10, true, 121};
    for (const auto &r : rows(dir + "/heldout_inflections.tsv")) {
        const auto m = analyse(r[0]);
        lemmas.add(lemmaAndEnding(r[0], m, r[1]), r[0], m);
    }
    for (const auto &r : rows(dir + "/heldout_irregular.tsv")) {
        const auto m = analyse(r[0]);
        int n = 0;
        bool spelt = false;
        for (const Morph &x : m)
            if (x.name == "root") {
                n++;
                spelt = withPrefixes(r[0], x) == r[0] || withPrefixes(r[0], x) == r[1] ||
                        x.letters == r[0] || x.letters == r[1];
            }
        kept.add(n == 1 && spelt, r[0], m);
    }
    for (const auto &r : rows(dir + "/heldout_derived.tsv")) {
        const auto m = analyse(r[0]);
        std::vector<std::string> spelt{r[1]};
        std::istringstream deeper(r.size() > 3 ? r[3] : "-");
        for (std::string b; std::getline(deeper, b, ',');)
            if (b != "-") spelt.push_back(b);
        bool hit = false;
        for (const Morph &x : m)
            for (const std::string &b : spelt)
                hit |= x.name == "root" && (x.letters == b || withPrefixes(r[0], x) == b);
        roots.add(hit, r[0], m);
        bases.add(hit || lemmaAndEnding(r[0], m, r[1]), r[0], m);
    }
    for (const auto &r : rows(dir + "/heldout_prefixed.tsv")) {
        const auto m = analyse(r[0]);
        if (r[1] == "-") {
            bool pre = false;
            for (const Morph &x : m) pre |= x.name == "pre";
            falseStrips.add(pre, r[0], m);
            continue;
        }
        // Pre morphs from the word's start, the first root at the split.
        size_t i = 0;
        while (i < m.size() && m[i].name == "pre") i++;
        splits.add(i > 0 && m[0].start == 0 && i < m.size() && m[i].name == "root" &&
                       m[i].start == std::stoi(r[2]),
                   r[0],
                   m);
    }
    for (const Count *c : {&lemmas, &kept, &roots, &bases, &splits, &falseStrips}) c->print();
}
