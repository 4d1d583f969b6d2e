// Mixed sentences, pinyin with English words, through the module: the
// output recorded before the English dictionaries (testdata/
// mixed_sentences.tsv, column before) and now (column now). The test holds
// the output to now, and before and now to differ only in English groups
// (a group not opened by "+"): the Chinese text around the words is read
// as it was. And a word whose root nothing pronounces is silent, its
// endings with it, until the letter rules sound such roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

// The output without its English groups (with what is written after one)
// and the stress mark before one ("`0 `[.1Ak.0Sxn]", "`00 `[.0tX]").
std::string chineseOnly(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> kept;
    for (std::string w; in >> w;) {
        if (w.rfind("`[", 0) == 0 && w.rfind("`[+", 0) != 0) {
            // A stress mark is a backquote and one digit or more ("`00").
            if (!kept.empty() && kept.back().size() >= 2 && kept.back()[0] == '`' &&
                std::all_of(kept.back().begin() + 1, kept.back().end(), [](char c) {
                    return isdigit(static_cast<unsigned char>(c));
                }))
                kept.pop_back();
            continue;
        }
        kept.push_back(w);
    }
    std::string out;
    for (const std::string &w : kept) out += (out.empty() ? "" : " ") + w;
    // The sentence's closing mark follows its last word, which may be an
    // English one: it is no part of the Chinese groups.
    while (!out.empty() && (out.back() == '.' || out.back() == '?' || out.back() == '!'))
        out.pop_back();
    return out;
}

// The module's phonetic text of each line; lexicon false: the rules alone.
void phonemesOf(const std::vector<std::string> &lines, std::vector<std::string> *out,
                bool lexicon = true) {
    mandarin_say::Options o = mandarin_say::phonemeOptions();
    o.lexicon = lexicon;
    std::string err;
    ASSERT_TRUE(mandarin_say::run(o, lines, out, &err)) << err;
    ASSERT_EQ(out->size(), lines.size());
}

}  // namespace

TEST(MixedSentences, OnlyTheEnglishGroupsChange) {
    std::ifstream in(ENGLISH_TESTDATA "/mixed_sentences.tsv");
    ASSERT_TRUE(in);
    std::vector<std::string> lines, before, now;
    for (std::string row; std::getline(in, row);) {
        if (row.empty() || row[0] == '#') continue;
        std::vector<std::string> c;
        std::istringstream cols(row);
        for (std::string f; std::getline(cols, f, '\t');) c.push_back(f);
        ASSERT_EQ(c.size(), 3u) << row;
        lines.push_back(c[0]);
        before.push_back(c[1]);
        now.push_back(c[2]);
    }
    std::vector<std::string> out;
    ASSERT_NO_FATAL_FAILURE(phonemesOf(lines, &out));
    for (size_t i = 0; i < lines.size(); i++) {
        EXPECT_EQ(out[i], now[i]) << lines[i];
        EXPECT_EQ(chineseOnly(before[i]), chineseOnly(now[i])) << lines[i];
    }
}

TEST(MixedSentences, SpelledRootsLeaveTheRestAsItWas) {
    // Unknown roots (cat, klax) are sounded out by the letter rules, so
    // their phones change as the families grow; the Chinese around them
    // and the words a dictionary or the notation reads do not. The rules
    // alone: the CMU lexicon knows every one of these words.
    const struct {
        const char *in, *out;  // out null: only the Chinese groups are checked
    } cases[] = {
        {"ni3 cats hao3.", nullptr},
        {"ni3 klaxes hao3.", nullptr},
        {"dogs.", "`[.1dcgz]."},
        {"boxes.", "`[.1bak.0sXz]."},
        {"churches.", "`[.1CR.0CXz]."},
        {"people.", "`[.1pi.0pxl]."},
        {"answers.", "`[.1An.0sRz]."},
        {"`[k1ats].", "`[.1kats]."},
        {"ni3 `[k1ats] hao3.", "`2 `[+.ni3] `[.1kats] `2 `[+.hao3]."},
    };
    std::vector<std::string> lines;
    for (const auto &c : cases) lines.push_back(c.in);
    std::vector<std::string> out;
    ASSERT_NO_FATAL_FAILURE(phonemesOf(lines, &out, false));
    for (size_t i = 0; i < lines.size(); i++) {
        if (cases[i].out)
            EXPECT_EQ(out[i], cases[i].out) << cases[i].in;
        else
            EXPECT_EQ(chineseOnly(out[i]), "`2 `[+.ni3] `2 `[+.hao3]") << cases[i].in;
    }
}

// An apostrophe between letters keeps its word whole through the module
// (the clitic rules see "she's" and "they're" as one word, their clitic's
// phone last); one at either end of the letters, and the syllable
// apostrophe of pinyin, split nothing new. The English readings are the
// letter rules' and may change: the number of English groups, the last
// phone of the first and the Chinese groups are held.
TEST(MixedSentences, InnerApostrophesKeepTheWordWhole) {
    const struct {
        const char *in;
        int english;          // English groups
        char lastPhone;       // of the first English group; 0: not checked
        const char *chinese;  // null: no Chinese in the line
    } cases[] = {
        {"don't.", 1, 't', nullptr},
        {"She's here.", 2, 'z', nullptr},
        {"they're.", 1, 'r', nullptr},
        {"everyone's.", 1, 'z', nullptr},
        {"alan's day's.", 2, 'z', nullptr},
        {"o'clock?", 1, 'k', nullptr},
        {"rock'n'roll.", 1, 'l', nullptr},
        {"I'd've gone.", 2, 'v', nullptr},
        {"'tis.", 1, 'z', nullptr},
        {"the boys' toys.", 3, 0, nullptr},
        {"comin' home.", 2, 'n', nullptr},
        {"ta1 shuo1 don't hao3.", 1, 't', "`2 `[+.ta1] `2 `[+.shuo1] `2 `[+.hao3]"},
        {"ni3 xi1'an1 hao3.", 0, 0, "`2 `[+.ni3] `2 `[+.xi1] `2 `[+.an1] `2 `[+.hao3]"},
    };
    std::vector<std::string> lines;
    for (const auto &c : cases) lines.push_back(c.in);
    std::vector<std::string> out;
    ASSERT_NO_FATAL_FAILURE(phonemesOf(lines, &out));
    for (size_t i = 0; i < lines.size(); i++) {
        std::vector<std::string> english;
        std::istringstream words(out[i]);
        for (std::string w; words >> w;)
            if (w.rfind("`[", 0) == 0 && w.rfind("`[+", 0) != 0) english.push_back(w);
        EXPECT_EQ(static_cast<int>(english.size()), cases[i].english) << lines[i] << ": " << out[i];
        if (cases[i].lastPhone && !english.empty()) {
            const size_t close = english[0].find(']');
            EXPECT_TRUE(close != std::string::npos && close > 0 &&
                        english[0][close - 1] == cases[i].lastPhone)
                << lines[i] << ": " << out[i];
        }
        if (cases[i].chinese) {
            EXPECT_EQ(chineseOnly(out[i]), cases[i].chinese) << lines[i];
        }
    }
}
