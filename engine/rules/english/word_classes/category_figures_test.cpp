// The word-class figures over the hand-tagged sample (tagged_sample.tsv,
// the first running-text sentences, each token tagged by hand): each
// sentence through the category pass on the rig, each token's category
// against its tag, with the disambiguation passes and of the marking
// alone. Printed as harness lines, with the commonest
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
#include "testsupport/category_rig.h"

namespace {

using english_categories::Sentence;

struct Token {
    std::string word, tag;
};

// Sentence number -> its tokens in order.
std::map<int, std::vector<Token>> taggedSample() {
    std::map<int, std::vector<Token>> out;
    std::vector<std::vector<std::string>> rows;
    english_fidelity::readTsv(std::string(ENGLISH_DATA) + "/tagged_sample.tsv", &rows);
    for (const std::vector<std::string> &c : rows)
        if (c.size() >= 4) out[std::stoi(c[0])].push_back({c[2], c[3]});
    return out;
}

std::string sentenceOf(const std::vector<Token> &tokens) {
    std::string s;
    for (const Token &t : tokens) s += (s.empty() ? "" : " ") + t.word;
    return s;
}

// What a figure measured: the tokens counted, those right, and the misses
// by tag -> category.
struct Measured {
    int hits = 0, count = 0;
    std::map<std::string, int> confusions;
    // hits/count is at least other's (cross-multiplied: no rounding).
    bool notBelow(const Measured &o) const {
        return static_cast<long>(hits) * o.count >= static_cast<long>(o.hits) * count;
    }
};

// The tokens whose tag `counts`, right when `right` holds for the tag and
// the category the pass gave (its marking alone, or with the
// disambiguation passes).
template <class Counts, class Right>
Measured measure(bool passes, Counts counts, Right right) {
    Measured m;
    const auto sample = taggedSample();
    EXPECT_FALSE(sample.empty()) << "tagged_sample.tsv";
    for (const auto &[number, tokens] : sample) {
        Sentence s(sentenceOf(tokens));
        EXPECT_EQ(s.words.size(), tokens.size()) << "sentence " << number;
        if (s.words.size() != tokens.size()) continue;
        s.run(passes);
        for (size_t i = 0; i < tokens.size(); i++) {
            if (!counts(tokens[i].tag)) continue;
            m.count++;
            const std::string got = s.category(i);
            if (right(tokens[i].tag, got))
                m.hits++;
            else {
                m.confusions[tokens[i].tag + " -> " + got]++;
                if (std::getenv("ULX_CATEGORY_MISSES"))
                    std::printf("  miss%s %d %s %s -> %s\n",
                                passes ? "" : " (marking)",
                                number,
                                tokens[i].word.c_str(),
                                tokens[i].tag.c_str(),
                                got.c_str());
            }
        }
    }
    return m;
}

// What each figure reached when these tests were last changed, in tenths
// of a percent: a figure that falls below its floor fails (the targets are
// printed beside; a figure short of its target is not a failure, a drop
// is). The figures without the passes (_marking) count the words the
// closed-class dictionary leaves undef for the function-word handlers
// (can, will, like, still ...) as misses: only the passes decide them.
const std::map<std::string, int> kFloors = {
    {"closed_class_categories", 976},
    {"closed_class_categories_marking", 941},
    {"content_first_category", 839},
    {"content_first_category_marking", 854},
    {"content_category_is_tag", 758},
    {"content_category_is_tag_marking", 572},
    {"heldout_lemma_category", 755},
    {"heldout_lemma_category_marking", 677},
    {"final_category_is_tag", 850},
    {"final_category_is_tag_marking", 731},
};

void print(const char *name, int target, const Measured &m) {
    const english_fidelity::Figure f{name, target, nullptr};
    std::printf("%s\n", english_fidelity::figureLine(f, m.hits, m.count).c_str());
    auto floor = kFloors.find(name);
    EXPECT_NE(floor, kFloors.end()) << name << " has no floor";
    if (floor != kFloors.end()) {
        EXPECT_GT(m.count, 0) << name;
        EXPECT_GE(1000L * m.hits, static_cast<long>(floor->second) * m.count)
            << name << " " << m.hits << "/" << m.count << " fell below its floor "
            << floor->second / 10 << "." << floor->second % 10 << "%";
    }
    std::vector<std::pair<int, std::string>> worst;
    for (const auto &[k, n] : m.confusions) worst.emplace_back(-n, k);
    std::sort(worst.begin(), worst.end());
    for (size_t i = 0; i < worst.size() && i < 10; i++)
        std::printf("  %s %d\n", worst[i].second.c_str(), -worst[i].first);
}

// The engine runs the passes by default only while they lower no figure.
bool passesByDefault() {
    Sentence s("x");
    return s.g().eng_disambig_passes.sval == 1;
}
void expectKept(const std::string &name, const Measured &with, const Measured &without) {
    EXPECT_TRUE(!passesByDefault() || with.notBelow(without))
        << name << ": the disambiguation passes lower it, yet run by default";
}

// A figure with the passes and of the marking alone (NAME_marking).
template <class Counts, class Right>
void figure(const std::string &name, int target, Counts counts, Right right) {
    const Measured with = measure(true, counts, right), without = measure(false, counts, right);
    print(name.c_str(), target, with);
    print((name + "_marking").c_str(), target, without);
    expectKept(name, with, without);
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

// A content word's first category, an ambiguous one counted right when it
// holds the tag; the passes commit to one class, so here they can only
// lose. What the later rules read is the class the word ends with: the
// passes must not lower the content words that end with their tag.
TEST(CategoryFigures, ContentFirstCategory) {
    auto content = [](const std::string &tag) { return kContent.count(tag) > 0; };
    const Measured with = measure(true, content, compatible),
                   without = measure(false, content, compatible);
    print("content_first_category", 85, with);
    print("content_first_category_marking", 85, without);
    figure(
        "content_category_is_tag", 0, content, [](const std::string &tag, const std::string &got) {
            return tag == got;
        });
}

// The held-out words WordNet lists under one part of speech only, each
// alone as a sentence: a first category compatible with that part.
TEST(CategoryFigures, HeldoutLemmaCategory) {
    std::ifstream in(std::string(ENGLISH_DATA) + "/heldout_pos.tsv");
    ASSERT_TRUE(in) << "heldout_pos.tsv";
    Measured with, without;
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
        for (Measured *m : {&with, &without}) {
            Sentence s(word);
            if (s.words.size() != 1) break;
            s.run(m == &with);
            m->count++;
            const std::string got = s.category(0);
            if (compatible(part, got))
                m->hits++;
            else {
                m->confusions[part + " -> " + got]++;
                if (std::getenv("ULX_CATEGORY_MISSES"))
                    std::printf("  miss%s %s %s -> %s\n",
                                m == &with ? "" : " (marking)",
                                word.c_str(),
                                part.c_str(),
                                got.c_str());
            }
        }
    }
    print("heldout_lemma_category", 85, with);
    print("heldout_lemma_category_marking", 85, without);
    expectKept("heldout_lemma_category", with, without);
}

namespace {

const std::set<std::string> kAmbiguous = {
    "noun_verb", "noun_adj", "verb_adj", "adj_adv", "disambigDict"};

}  // namespace

// After the passes: the content tokens still of an ambiguous category (at
// most 10 %), and every token whose category is its tag.
TEST(CategoryFigures, AfterThePasses) {
    const Measured open = measure(
        true,
        [](const std::string &tag) { return kContent.count(tag) > 0; },
        [](const std::string &, const std::string &got) { return kAmbiguous.count(got) > 0; });
    const long tenths = open.count > 0 ? static_cast<long>(open.hits) * 1000 / open.count : 0;
    std::printf("unresolved_ambiguous %d/%d %ld.%ld%% target at most 10%%\n",
                open.hits,
                open.count,
                tenths / 10,
                tenths % 10);
    EXPECT_LE(open.hits * 10, open.count) << "unresolved_ambiguous";
    auto any = [](const std::string &) { return true; };
    auto same = [](const std::string &tag, const std::string &got) { return tag == got; };
    print("final_category_is_tag", 0, measure(true, any, same));
    print("final_category_is_tag_marking", 0, measure(false, any, same));
}
