// The word-class figures over the hand-tagged sample (tagged_sample.tsv,
// the first running-text sentences, each token tagged by hand): each
// sentence through the category pass on the rig, each token's first
// category against its tag. Printed as harness lines, with the commonest
// confusions (tag -> category).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <english_fidelity/fidelity.h>
#include "category_rig.h"

namespace {

using english_categories::Sentence;

struct Token {
    std::string word, tag;
};

// Sentence number -> its tokens in order.
std::map<int, std::vector<Token>> taggedSample() {
    std::map<int, std::vector<Token>> out;
    std::ifstream in(std::string(ENGLISH_DATA) + "/tagged_sample.tsv");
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
        if (c.size() < 4) continue;
        out[std::stoi(c[0])].push_back({c[2], c[3]});
    }
    return out;
}

std::string sentenceOf(const std::vector<Token> &tokens) {
    std::string s;
    for (const Token &t : tokens) s += (s.empty() ? "" : " ") + t.word;
    return s;
}

// A figure over the sample: the tokens whose tag `counts`, right when
// `right` holds for the tag and the category the pass gave.
template <class Counts, class Right>
void figure(const char *name, int target, Counts counts, Right right) {
    const auto sample = taggedSample();
    ASSERT_FALSE(sample.empty()) << "tagged_sample.tsv";
    int hits = 0, count = 0;
    std::map<std::string, int> confusions;
    for (const auto &[number, tokens] : sample) {
        Sentence s(sentenceOf(tokens));
        ASSERT_EQ(s.words.size(), tokens.size()) << "sentence " << number;
        s.run();
        for (size_t i = 0; i < tokens.size(); i++) {
            if (!counts(tokens[i].tag)) continue;
            count++;
            const std::string got = s.category(i);
            if (right(tokens[i].tag, got))
                hits++;
            else {
                confusions[tokens[i].tag + " -> " + got]++;
                if (std::getenv("ULX_CATEGORY_MISSES"))
                    std::printf("  miss %d %s %s -> %s\n",
                                number,
                                tokens[i].word.c_str(),
                                tokens[i].tag.c_str(),
                                got.c_str());
            }
        }
    }
    const english_fidelity::Figure f{name, target, nullptr};
    std::printf("%s\n", english_fidelity::figureLine(f, hits, count).c_str());
    std::vector<std::pair<int, std::string>> worst;
    for (const auto &[k, n] : confusions) worst.emplace_back(-n, k);
    std::sort(worst.begin(), worst.end());
    for (size_t i = 0; i < worst.size() && i < 10; i++)
        std::printf("  %s %d\n", worst[i].second.c_str(), -worst[i].first);
}

const std::set<std::string> kClosed = {
    "det", "pro", "pro2", "quant", "dem", "wh", "there", "prep", "postpos", "conj", "aux", "not"};

}  // namespace

TEST(CategoryFigures, ClosedClassCategories) {
    figure(
        "closed_class_categories",
        97,
        [](const std::string &tag) { return kClosed.count(tag) > 0; },
        [](const std::string &tag, const std::string &got) { return tag == got; });
}

namespace {

// A first category compatible with a content tag: the tag itself, an
// ambiguous category that contains it, or the disambiguation dictionary's.
bool compatible(const std::string &tag, const std::string &got) {
    static const std::map<std::string, std::set<std::string>> holds = {
        {"noun_verb", {"noun", "verb"}},
        {"noun_adj", {"noun", "adj"}},
        {"verb_adj", {"verb", "adj"}},
        {"adj_adv", {"adj", "adv"}},
    };
    if (got == tag || got == "disambigDict") return true;
    auto it = holds.find(got);
    return it != holds.end() && it->second.count(tag) > 0;
}

const std::set<std::string> kContent = {"noun", "verb", "adj", "adv"};

}  // namespace

TEST(CategoryFigures, ContentFirstCategory) {
    figure(
        "content_first_category",
        85,
        [](const std::string &tag) { return kContent.count(tag) > 0; },
        compatible);
}

// The held-out words WordNet lists under one part of speech only, each
// alone as a sentence: a first category compatible with that part.
TEST(CategoryFigures, HeldoutLemmaCategory) {
    std::ifstream in(std::string(ENGLISH_DATA) + "/heldout_pos.tsv");
    ASSERT_TRUE(in) << "heldout_pos.tsv";
    int hits = 0, count = 0;
    std::map<std::string, int> confusions;
    bool header = true;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string word = line.substr(0, tab), part = line.substr(tab + 1);
        if (!kContent.count(part)) continue;
        Sentence s(word);
        if (s.words.size() != 1) continue;
        s.run();
        count++;
        const std::string got = s.category(0);
        if (compatible(part, got))
            hits++;
        else {
            confusions[part + " -> " + got]++;
            if (std::getenv("ULX_CATEGORY_MISSES"))
                std::printf("  miss %s %s -> %s\n", word.c_str(), part.c_str(), got.c_str());
        }
    }
    const english_fidelity::Figure f{"heldout_lemma_category", 85, nullptr};
    std::printf("%s\n", english_fidelity::figureLine(f, hits, count).c_str());
    std::vector<std::pair<int, std::string>> worst;
    for (const auto &[k, n] : confusions) worst.emplace_back(-n, k);
    std::sort(worst.begin(), worst.end());
    for (size_t i = 0; i < worst.size() && i < 10; i++)
        std::printf("  %s %d\n", worst[i].second.c_str(), -worst[i].first);
}
