// The kit's printing elements: text and the tokens between the registers
// reach the named logical file; an unknown file makes the element fail.
#include <gtest/gtest.h>

#include <string>

#include <rulix/rulekit_print.h>
#include "kit_toys_literals.h"
#include "rulix_io_test_util.h"

using namespace rk;
namespace T = toylit::L::kit_output;

namespace {

int ch(char c) {
    char name[2] = {c, 0};
    return chartValueIndex(stm::inp, 0, name);
}

// "ni3" on inp with a and b around "ni"; the output file sprout writes
// into out.
class KitPrinting : public ::testing::Test {
protected:
    KitPrinting() {
        c.output("sprout", &out);
        auto syncs = c.fill(stm::inp, {ch('n'), ch('i'), ch('3')});
        a.kind = b.kind = VK_POINTER;
        a.value.p = rxAddr(syncs[0]);
        b.value.p = rxAddr(syncs[2]);
    }
    IoChart c;
    DynaBuf *out = nullptr;
    VarStruct a{}, b{};
};

int printAll(Self *self, VarStruct *a_arg, VarStruct *b_arg, const char *file) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    return p.run(test(print_text(file, T::lt),
                      range(a, b),
                      print_tokens(file, stm::inp, ""),
                      print_text(file, T::gt),
                      succeed()));
}

TEST_F(KitPrinting, TextAndTokensToTheNamedFile) {
    EXPECT_EQ(printAll(c.rx, &a, &b, "sprout"), 0);
    EXPECT_EQ(IoChart::str(out), "<ni>");
    // No such file: the element fails and nothing is written.
    EXPECT_EQ(printAll(c.rx, &a, &b, "nowhere"), 94);
    EXPECT_EQ(IoChart::str(out), "<ni>");
}

// The same by file literals, the separator given or none; a literal that
// is not a file's name is a rule error.
int printByLiterals(Self *self, VarStruct *a_arg, VarStruct *b_arg, const Lit &file) {
    Proc p(self, {});
    Ptr a(p, a_arg), b(p, b_arg);
    return p.run(test(print_text(file, T::lt),
                      range(a, b),
                      print_tokens(file, stm::inp),
                      print_tokens(file, stm::inp, T::bar),
                      print_text(file, T::gt),
                      succeed()));
}

TEST_F(KitPrinting, FilesNamedByLiterals) {
    EXPECT_EQ(printByLiterals(c.rx, &a, &b, T::sprout), 0);
    // The run time takes the last separator back on the output itself
    // (a backspace and a blank).
    EXPECT_EQ(IoChart::str(out), "<nin|i|\b >");
    EXPECT_EQ(printByLiterals(c.rx, &a, &b, T::nowhere), 94);
    EXPECT_EQ(printByLiterals(c.rx, &a, &b, T::lt), 94);
    EXPECT_EQ(IoChart::str(out), "<nin|i|\b >");
}

}  // namespace
