// Mixed sentences, pinyin with English words, through the module: the
// output recorded before the English dictionaries (testdata/
// mixed_sentences.tsv, column before) and now (column now). The test holds
// the output to now, and before and now to differ only in English groups
// (a group not opened by "+"): the Chinese text around the words is read
// as it was. And a word whose root nothing pronounces is silent, its
// endings with it, until the letter rules sound such roots.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mandarin_say.h"

namespace {

// The output without its English groups (with what is written after one)
// and the stress mark before one ("`0 `[.1Ak.0Sxn]").
std::string chineseOnly(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> kept;
    for (std::string w; in >> w;) {
        if (w.rfind("`[", 0) == 0 && w.rfind("`[+", 0) != 0) {
            if (!kept.empty() && kept.back().size() == 2 && kept.back()[0] == '`' &&
                isdigit(static_cast<unsigned char>(kept.back()[1])))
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

// The module's phonetic text of each line.
void phonemesOf(const std::vector<std::string> &lines, std::vector<std::string> *out) {
    mandarin_say::Options o;
    o.module = MANDARIN_MODULE;
    o.phonemes = true;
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
    // and the words a dictionary or the notation reads do not.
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
    ASSERT_NO_FATAL_FAILURE(phonemesOf(lines, &out));
    for (size_t i = 0; i < lines.size(); i++) {
        if (cases[i].out)
            EXPECT_EQ(out[i], cases[i].out) << cases[i].in;
        else
            EXPECT_EQ(chineseOnly(out[i]), "`2 `[+.ni3] `2 `[+.hao3]") << cases[i].in;
    }
}
