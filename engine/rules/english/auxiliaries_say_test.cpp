// Phrase stress of auxiliaries, do, quantifiers and there through the
// module: each word's level as the enhanced notation prints it
// (mandarin_say -e, "category,level"), after the phrase-stress handlers
// and the nuclear accent (level 2 is stressed too).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "mandarin_say.h"

namespace auxiliaries_say {

// word -> level, over every phrase of the sentence in order.
std::vector<std::pair<std::string, int>> levels(const std::string &text) {
    std::vector<std::string> lines;
    std::string err;
    EXPECT_TRUE(mandarin_say::enhancedOf(text, &lines, &err)) << err;
    std::vector<std::pair<std::string, int>> out;
    static const std::regex phrase(R"(\{[^}]*\}[^%]*% ([^%]*?) %)");
    static const std::regex group(R"(<\+ [^,>]+,(-?\d+) )");
    for (const std::string &l : lines)
        for (std::sregex_iterator m(l.begin(), l.end(), phrase), e; m != e; ++m) {
            const std::string p = (*m)[0].str();
            std::vector<int> lv;
            for (std::sregex_iterator g(p.begin(), p.end(), group), ge; g != ge; ++g)
                lv.push_back(std::stoi((*g)[1].str()));
            std::vector<std::string> words;
            std::string w, spoken = (*m)[1].str();
            for (char c : spoken + " ")
                if (c == ' ') {
                    if (!w.empty()) words.push_back(w);
                    w.clear();
                } else {
                    w += c;
                }
            EXPECT_EQ(words.size(), lv.size()) << l;
            for (size_t i = 0; i < words.size() && i < lv.size(); i++)
                out.emplace_back(words[i], lv[i]);
        }
    return out;
}

int levelOf(const std::vector<std::pair<std::string, int>> &ls, const std::string &word,
            int nth = 0) {
    for (const auto &[w, l] : ls)
        if (w == word && nth-- == 0) return l;
    ADD_FAILURE() << word << " not spoken";
    return -100;
}

TEST(AuxiliariesSay, LevelsOfTheHandlersWords) {
    struct Row {
        const char *text;
        const char *word;
        int nth;
        bool stressed;
    } rows[] = {
        {"I can't go.", "can't", 0, true},
        {"It would have been nice.", "have", 0, false},
        {"It would have been nice.", "been", 0, false},
        {"Do you like it?", "do", 0, false},
        {"Yes, I do.", "do", 0, true},
        {"I want some.", "some", 0, true},
        {"I want some water.", "some", 0, false},
        {"There is a cat.", "there", 0, false},
        {"Put it there.", "there", 0, true},
        // A negated be stressed, also opening a two-word question.
        {"It isn't cold.", "isn't", 0, true},
        {"Isn't it?", "isn't", 0, true},
        {"Isn't it?", "it", 0, false},
        // A tag after a comma has no nuclear accent: both its words stay
        // at 0, below the stress.
        {"It is cold, isn't it?", "isn't", 0, false},
        {"It is cold, isn't it?", "it", 1, false},
    };
    for (const Row &r : rows) {
        const int l = levelOf(levels(r.text), r.word, r.nth);
        if (r.stressed)
            EXPECT_GE(l, 1) << r.text << " " << r.word;
        else
            EXPECT_LE(l, 0) << r.text << " " << r.word;
    }
}

// A negated contraction's n is a syllable of its own after a consonant
// (couldn't), and closes the stem's syllable after a vowel (won't, which
// read wo-n't).
TEST(AuxiliariesSay, NegatedContractionsSyllables) {
    struct Row {
        const char *text, *group;
    };
    const Row rows[] = {
        {"I won't go.", "[.1won?t]"},
        {"We won't.", "[.1won?t]"},
        {"I couldn't go.", "[.1kUd.0N?t]"},
        {"He mustn't.", "[.1mHs.0N?t]"},
    };
    for (const Row &r : rows) {
        mandarin_say::Options o = mandarin_say::phonemeOptions();
        std::vector<std::string> lines;
        std::string err;
        ASSERT_TRUE(mandarin_say::run(o, {r.text}, &lines, &err)) << err;
        std::string all;
        for (const std::string &l : lines) all += l;
        EXPECT_NE(all.find(r.group), std::string::npos) << r.text << ": " << all;
    }
}

}  // namespace auxiliaries_say
