// The module as the host drives it: start-up annotations, text without a
// sentence mark, escaped text and the phonetic output.
#include <gtest/gtest.h>

#include "module_test_util.h"

using namespace univ_test;

// Only return codes are checked for the annotations and the text. In the later calls the out
// variables start at -1, so a value of 0 shows that the call wrote it.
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
    // A buffer length of 0 must still succeed and report a count of 0.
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
    // Both texts run through the one engine started above, so the second is read with whatever
    // state the first left behind.
    for (const std::string &t : texts) {
        EXPECT_EQ(e.w->processSentences(t.c_str()), 0);
        EXPECT_EQ(e.w->processRemaining(nullptr), 0);
        int s = -1, x = -1;
        EXPECT_EQ(e.w->getLastError(&s, &x), 0);
    }
}
