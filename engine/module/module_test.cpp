// The module as the host drives it: start-up annotations, text without a
// sentence mark, escaped text and the phonetic output.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "module_test_util.h"

using namespace univ_test;

TEST(Module, StartAnnotationsAndPlainText) {
    Module m;
    ASSERT_TRUE(m.getObject);
    Engine e(m);
    ASSERT_TRUE(e.w);
    EXPECT_EQ(e.w->start(), 0);
    EXPECT_EQ(e.w->processRemaining("`v1 `ts0 `da1 `ty1 `pp1"), 0);
    EXPECT_EQ(e.w->processSentences(plainText(5000).c_str()), 0);
    EXPECT_EQ(e.w->processRemaining(nullptr), 0);
    char buf[8] = "x";
    int n = -1;
    EXPECT_EQ(e.w->readPhonemes(buf, 0, &n), 0);
    EXPECT_EQ(n, 0);
    int s = -1, t = -1;
    EXPECT_EQ(e.w->getLastError(&s, &t), 0);
}

TEST(Module, EscapedTextInOneLineAndSeveral) {
    Module m;
    Engine e(m);
    ASSERT_EQ(e.w->start(), 0);
    const std::string ff = "\xff";
    const std::string texts[] = {
        "a\\|b \\\\^c \\\\`d \\\\\\\\n \\\\\\\\t \\\\\\\\1 \\\\\\\\x" + ff + " end",
        "a\\|b\n\\\\^c\n" + ff + "\\\\`\n\\\\\\\\n",
    };
    for (const std::string &t : texts) {
        EXPECT_EQ(e.w->processSentences(t.c_str()), 0);
        EXPECT_EQ(e.w->processRemaining(nullptr), 0);
        int s = -1, x = -1;
        EXPECT_EQ(e.w->getLastError(&s, &x), 0);
    }
}

namespace {

// The Chinese words of the phonetic output written since the last read.
int wordsSpoken(EngineWrapper *w) {
    std::string all;
    char buf[4096];
    const int room = static_cast<int>(sizeof buf) - 1;  // the read adds a zero
    int n = 0;
    while (w->readPhonemes(buf, room, &n) == 0 && n > 0) {
        all.append(buf, static_cast<size_t>(n));
        if (n < room) break;
    }
    int words = 0;
    for (size_t i = all.find("[+"); i != std::string::npos; i = all.find("[+", i + 2)) words++;
    return words;
}

}  // namespace

// Text without a sentence mark waits for more, up to the forced-synthesis
// limit of characters read (1,200): then the sentence is cut at a word
// boundary before the limit and spoken, the rest kept for later. Short text
// is never cut; every word is spoken once.
TEST(Module, ForcedSynthesisCutsAtTheCharactersRead) {
    const std::string piece = "ni3hao3 zhong1guo2 ";  // two words
    struct Case {
        int pieces;
        bool cut;
    } cases[] = {{20, false}, {60, false}, {70, true}, {150, true}};
    for (const Case &c : cases) {
        Module m;
        Engine e(m);
        ASSERT_EQ(e.w->start(), 0);
        ASSERT_EQ(e.w->processRemaining("`v1 `ts0 `da1 `ty1 `pp1 `espr1 `esp0"), 0);
        wordsSpoken(e.w);
        std::string text;
        for (int i = 0; i < c.pieces; i++) text += piece;
        ASSERT_EQ(e.w->processSentences(text.c_str()), 0);
        const int first = wordsSpoken(e.w);
        ASSERT_EQ(e.w->processRemaining(nullptr), 0);
        const int rest = wordsSpoken(e.w);
        EXPECT_EQ(first + rest, 2 * c.pieces) << c.pieces;
        // Characters of the words spoken before the text's end, and of those
        // kept: what waits is less than the limit, and a single cut lies
        // just before it (at a phrase boundary near the limit).
        const int len = static_cast<int>(piece.size()) / 2, limit = 1200;
        if (c.cut) {
            EXPECT_GT(first, 0) << c.pieces;
            EXPECT_LE(len * rest, limit) << c.pieces;
            if (2 * c.pieces * len < 2 * limit) {
                EXPECT_LE(len * first, limit) << c.pieces;
                EXPECT_GT(len * first, limit * 9 / 10) << c.pieces;
            }
        } else {
            EXPECT_EQ(first, 0) << c.pieces;
        }
        int s = -1, x = -1;
        EXPECT_EQ(e.w->getLastError(&s, &x), 0);
    }
}
