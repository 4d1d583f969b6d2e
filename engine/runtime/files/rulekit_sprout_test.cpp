// The kit's output elements inside a procedure: texts, variables in their
// print format, the tokens between the registers, a text chosen by a
// variable; a file not open for output fails no element.
#include <gtest/gtest.h>

#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_sprout.h>
#include <rulix/rulix_io.h>
#include <rulix/rulix_logio.h>
#include <vukdev/dynabuf.h>

#include "kit_toys_literals.h"
#include "rulix_rt_test_util.h"

using namespace rk;
namespace T = toylit::L::kit_output;

namespace {

struct Sink {
    RtInstance in;
    DynaBuf *buf = dynaBufNew(64);
    int lf = -1;
    Sink() {
        lf = vffind_lf(in.rx, "sprout");
        if (lf < 0) lf = addLogicalFile(in.rx, "sprout");
        EXPECT_EQ(logicalFileAddPhysical(
                      in.rx, lf, "sprout.buf", &dynaBufFileClass_glob, buf, LF_MODE_OUTPUT),
                  1);
        EXPECT_EQ(logicalFileOpen(in.rx, "sprout", LF_MODE_OUTPUT), 1);
    }
    ~Sink() {
        closeLF(in.rx, lf);
        dynaBufDelete(buf);
    }
    std::string text() const { return std::string(buf->text, buf->length); }
};

const char *const kTexts[] = {"zero", "one", "two"};

int writeAll(Self *self, VarStruct *a, VarStruct *b, int lf) {
    Proc p(self, {});
    Ptr l(p, a), r(p, b);
    Short k(p), n(p);
    Long big(p);
    return p.run(action(set_i(k, 2),
                        set_i(n, -7),
                        run([&] { big.v()->value.l = 70000; }),
                        print_text(lf, T::open),
                        print_value(lf, n),
                        print_text(lf, T::bar),
                        print_value(lf, big),
                        print_text(lf, T::bar),
                        print_choice(lf, kTexts, k),
                        set_i(k, 3),
                        print_choice(lf, kTexts, k),
                        set_i(k, -1),
                        print_choice(lf, kTexts, k),
                        print_text(lf, T::bar),
                        range(l, r),
                        print_between(lf, stm::phone, fld::phone::name),
                        print_text(lf, T::close),
                        succeed()));
}

int writeSymbols(Self *self, int lf) {
    Proc p(self, {});
    return p.run(
        action(print_text(lf, T::open), print_text(lf, toylit::L::initial_cluster::ch), succeed()));
}

// A choice over the family's literals: the texts by index, nothing out of
// range; a literal of symbols among them is a rule error when chosen.
const Lit *const kLitTexts[] = {&T::open, &T::bar, &toylit::L::initial_cluster::ch};

int chooseLits(Self *self, int lf, int last) {
    Proc p(self, {});
    Short k(p);
    return p.run(action(set_i(k, 1),
                        print_choice(lf, kLitTexts, k),
                        set_i(k, 0),
                        print_choice(lf, kLitTexts, k),
                        set_i(k, 3),
                        print_choice(lf, kLitTexts, k),
                        set_i(k, last),
                        print_choice(lf, kLitTexts, k),
                        succeed()));
}

}  // namespace

TEST(KitOutput, ChoiceOfLiteralTexts) {
    {
        Sink o;
        EXPECT_EQ(chooseLits(o.in.rx, o.lf, 1), 0);
        EXPECT_EQ(o.text(), "|[|");
    }
    {
        Sink o;
        EXPECT_EQ(chooseLits(o.in.rx, o.lf, 2), 94);
        EXPECT_EQ(o.text(), "|[");
    }
}

TEST(KitOutput, WritesInOrder) {
    Sink o;
    RObj n = o.in.insertLeftOf(stm::phone, o.in.R(), val::phone_name::u_n);
    o.in.insertLeftOf(stm::phone, n, val::phone_name::u_a);
    o.in.p1 = ptrVar(o.in.L());
    o.in.p2 = ptrVar(o.in.R());
    EXPECT_EQ(writeAll(o.in.rx, &o.in.p1, &o.in.p2, o.lf), 0);
    EXPECT_EQ(o.text(), "[-7|70000|two|_a_n]");
}

TEST(KitOutput, ClosedFileFailsNothing) {
    Sink o;
    closeLF(o.in.rx, o.lf);
    o.in.p1 = ptrVar(o.in.L());
    o.in.p2 = ptrVar(o.in.R());
    EXPECT_EQ(writeAll(o.in.rx, &o.in.p1, &o.in.p2, o.lf), 0);
}

// Only an output text is written: a literal of symbols has no 0 byte after
// it, and its bytes are symbol numbers, not characters.
TEST(KitOutput, LiteralOfSymbolsIsARuleError) {
    Sink o;
    EXPECT_EQ(writeSymbols(o.in.rx, o.lf), 94);
    EXPECT_EQ(o.text(), "[");
}
