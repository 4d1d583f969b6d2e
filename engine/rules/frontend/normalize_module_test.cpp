// Every character the host can send, through the module: the normaliser
// reads each one and the call returns.
#include <string>

#include <gtest/gtest.h>

#include "module_test_util.h"

using namespace univ_test;

namespace {

// As the host library escapes text: '|' for the token reader; '^', the
// backquote and the backslash for the input reader as well.
std::string escaped(unsigned char c) {
    if (c == '|') return "\\|";
    if (c == '^' || c == '`') return std::string("\\\\") + static_cast<char>(c);
    if (c == '\\') return "\\\\\\\\";
    return std::string(1, static_cast<char>(c));
}

std::string everyByte(bool escape, bool spaces) {
    std::string t;
    for (int c = 0x20; c <= 0xFF; c++) {
        t += escape ? escaped(static_cast<unsigned char>(c)) : std::string(1, static_cast<char>(c));
        if (spaces) t += ' ';
    }
    return t;
}

}  // namespace

TEST(NormalizeModule, EveryByteIsReadAndTheCallReturns) {
    Module m;
    ASSERT_TRUE(m.getObject);
    for (bool escape : {true, false})
        for (bool spaces : {true, false}) {
            Engine e(m);
            ASSERT_TRUE(e.w);
            ASSERT_EQ(e.w->start(), 0);
            // A stalled class would never return (the test's time-out).
            EXPECT_EQ(e.w->processRemaining(everyByte(escape, spaces).c_str()), 0)
                << escape << spaces;
            int s = -1, x = -1;
            EXPECT_EQ(e.w->getLastError(&s, &x), 0);
        }
}
