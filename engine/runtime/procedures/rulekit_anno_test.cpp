// The kit's token-field and decimal-value elements over a fixture chart.
#include <gtest/gtest.h>

#include <rulix/rulekit_anno.h>
#include <rulix/rulekit_scan.h>
#include "chart_test_util.h"

namespace {

using namespace rk;

// The name is looked up as a string, so the character needs its terminating zero.
int ch(char c) {
    char name[2] = {c, 0};
    return chartValueIndex(stm::inp, 0, name);
}

// The ten digits as one-character literals worth their value.
struct Digits {
    uint8_t bytes[10][2];
    Lit lits[10];
    int16_t values[10];
    Digits() {
        for (int i = 0; i < 10; i++) {
            bytes[i][0] = 199;
            // The value index is narrowed to one byte, so the digits' indexes must not exceed 255.
            bytes[i][1] = static_cast<uint8_t>(ch(static_cast<char>('0' + i)));
            lits[i] = Lit{i, stm::inp, 1, bytes[i], 199};
            // Position, literal number and value are all i, so the position firstMatch returns for
            // a digit leads to that digit's worth.
            values[i] = static_cast<int16_t>(i);
        }
    }
    FirstMatch table() const { return {lits, values, 10}; }
};

// A chart with one inp value per character of the text. The tests read in[k] as the sync reached
// after k characters, so in[0] is where the text starts; left points at L() and gives scans their
// starting place.
struct Text : TestChart {
    std::vector<RObj> in;
    VarStruct left{};
    explicit Text(const std::string &s) {
        std::vector<int> names;
        for (char c : s) names.push_back(ch(c));
        in = fill(stm::inp, L(), R(), names);
        left.kind = VK_POINTER;
        left.value.p = rxAddr(L());
    }
};

TEST(KitAnno, NumberReadsTheWholeRunOfDigits) {
    Digits d;
    struct Case {
        const char *text;
        int result, value, count;
        size_t after;  // the sync the scan stands at after the run
    } cases[] = {
        {"205x", 0, 205, 3, 3},
        {"7", 0, 7, 1, 1},
        {"007", 0, 7, 3, 3},
        {"2147483647", 0, 2147483647, 10, 10},
        // Past 32 bits: negative, as an accumulator that overflowed.
        {"2147483648", 0, -1, 10, 10},
        {"99999999999999999999", 0, -1, 20, 20},
        {"x1", 94, 0, 0, 0},
    };
    // Each case gets its own chart and procedure, so no scan position or variable carries over
    // from the one before.
    for (const Case &c : cases) {
        Text t(c.text);
        Proc p(t.rx, {});
        Ptr s(p, &t.left), at(p);
        Long value(p), count(p);
        // search(at) comes after number, so it records where the digits ended: for "205x" that is
        // in[3], just before the x. With "x1" number fails on the first character, and as no other
        // statement follows, run answers 94.
        int r = p.run(
            test(scan_from(s, stm::inp), number(d.table(), value, count), search(at), succeed()));
        EXPECT_EQ(r, c.result) << c.text;
        // After a failure the outputs are not compared, so the zeros in the "x1" row are only
        // fillers.
        if (r != 0) continue;
        EXPECT_EQ(value.value(), c.value) << c.text;
        EXPECT_EQ(count.value(), c.count) << c.text;
        EXPECT_EQ(at.sync(), t.in[c.after]) << c.text;
    }
}

TEST(KitAnno, NumberIsUndoneWithItsStatement) {
    Digits d;
    Text t("42y");
    Proc p(t.rx, {});
    Ptr s(p, &t.left);
    Long value(p);
    // Starts at -1 so that 0 can only come from the action reading value after the rollback; had
    // the store survived, seen would be 42.
    int seen = -1;
    // The statement fails after reading: the value goes back to 0.
    int r = p.run(test(scan_from(s, stm::inp), number(d.table(), value), backtrack()),
                  action(run([&] { seen = value.value(); }), succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(seen, 0);
}

TEST(KitAnno, TokenFields) {
    // Only the chart's run-time is used here; the tokens under test are the variables a and b, not
    // the text.
    Text t("a");
    Proc p(t.rx, {});
    Token a(p, stm::klatt), b(p, stm::klatt);
    Short head(p), got(p);
    Double mid(p);
    head.v()->sval = 70;
    // Each flag turns to 1 only if the checks ahead of its run() hold, so -1 means the statement
    // failed before reaching it.
    int sameBefore = -1, sameAfter = -1, isSeventy = -1, undone = -1;
    int r = p.run(action(put_field(a, fld::klatt::hed_size, head),
                         put_field_to(a, fld::klatt::Midline, 1349.28),
                         put_field_to(b, fld::klatt::Midline, 1349.28),
                         get_field(got, a, fld::klatt::hed_size),
                         get_field(mid, a, fld::klatt::Midline)),
                  test(same_fields(a, b, {fld::klatt::Midline}), run([&] { sameBefore = 1; })),
                  test(same_fields(a, b, {fld::klatt::Midline, fld::klatt::hed_size}),
                       run([&] { sameAfter = 1; })),
                  test(token_field_is(a, fld::klatt::hed_size, 70), run([&] { isSeventy = 1; })),
                  // A backtrackable write is undone when its statement fails.
                  test(set_field_to(a, fld::klatt::hed_size, 10), backtrack()),
                  test(token_field_is(a, fld::klatt::hed_size, 70), run([&] { undone = 1; })),
                  action(succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(got.value(), 70);
    EXPECT_DOUBLE_EQ(mid.value(), 1349.28);
    EXPECT_EQ(sameBefore, 1);
    // Both Midline fields hold 1349.28, but hed_size was set to 70 in a alone, so adding it to the
    // list makes the comparison fail.
    EXPECT_EQ(sameAfter, -1);
    EXPECT_EQ(isSeventy, 1);
    // The 10 was written in a statement that then backtracked, so the next statement must find 70
    // again.
    EXPECT_EQ(undone, 1);
}

// A symbol's constant is written as a plain number and must come back as the same number, both in
// a short variable and in a direct comparison.
TEST(KitAnno, SymbolFieldsTakeNumbers) {
    Text t("a");
    Proc p(t.rx, {});
    Token w(p, stm::word);
    Short annot(p);
    int r = p.run(action(put_field_to(w, fld::word::annot, val::word_annot::str_acc),
                         get_field(annot, w, fld::word::annot),
                         token_field_is(w, fld::word::annot, val::word_annot::str_acc),
                         succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(annot.value(), val::word_annot::str_acc);
}

}  // namespace
