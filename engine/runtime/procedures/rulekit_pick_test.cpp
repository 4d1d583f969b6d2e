// pick(): the row a variable names runs, and it behaves as the chain of
// guarded alternatives it replaces when the row or a later element fails.
#include <gtest/gtest.h>

#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_pick.h>
#include <rulix/rulekit_text.h>
#include "chart_test_util.h"

namespace {

using namespace rk;

// Rows 0 to 2 set `out` to 10, 20, 30; row 1 then fails when `fail1` is
// set. What stands after the choice fails when `failAfter` is set. A
// failing choice leaves the fallback, 99.
struct Outcome {
    int answer, out;
};
Outcome choose(Rulix_This_Struct *rx, int which, bool fail1, bool failAfter) {
    Proc p(rx, {});
    Short v(p), out(p);
    v.v()->sval = static_cast<int16_t>(which);
    auto later = [&] { return !failAfter; };
    int answer = p.run(test(alt(seq(pick(v,
                                         set_i(out, 10),
                                         seq(set_i(out, 20), when([&] { return !fail1; })),
                                         set_i(out, 30)),
                                    when(later)),
                                set_i(out, 99)),
                            succeed()));
    return {answer, out.value()};
}

TEST(KitPick, TheNamedRowRunsAndAFailureLeavesTheChoice) {
    TestChart k;
    struct Case {
        int which;
        bool fail1, failAfter;
        int out;
    } cases[] = {
        {0, false, false, 10},
        {1, false, false, 20},
        {2, false, false, 30},
        // Outside the rows: the choice fails.
        {-1, false, false, 99},
        {3, false, false, 99},
        // The named row fails: no other row is tried (30 would hold).
        {1, true, false, 99},
        // A later failure does not come back for another row, and the
        // row's backtrackable assignment is undone.
        {0, false, true, 99},
        {2, false, true, 99},
    };
    for (const Case &c : cases) {
        Outcome o = choose(k.rx, c.which, c.fail1, c.failAfter);
        EXPECT_EQ(o.answer, 0) << c.which;
        EXPECT_EQ(o.out, c.out) << c.which << " " << c.fail1 << " " << c.failAfter;
    }
}

}  // namespace

namespace {

// Rows given as callables: only the chosen one is made, and it runs as the
// element it makes.
TEST(KitPick, OnlyTheChosenMadeRowIsBuilt) {
    TestChart k;
    for (int which : {0, 1, 2}) {
        int made[3] = {0, 0, 0};
        Proc p(k.rx, {});
        Short v(p), out(p);
        v.v()->sval = static_cast<int16_t>(which);
        auto row = [&](int i) {
            return [&made, &out, i] {
                made[i]++;
                return put_i(out, static_cast<int16_t>(10 * (i + 1)));
            };
        };
        EXPECT_EQ(p.run(action(pick(v, row(0), row(1), row(2)), succeed())), 0);
        EXPECT_EQ(out.value(), 10 * (which + 1));
        for (int i = 0; i < 3; i++) EXPECT_EQ(made[i], i == which ? 1 : 0) << which << " " << i;
    }
}

}  // namespace

namespace {

// made(): the element is built only when the statement reaches it, and a
// later failure backtracks into its alternatives as into the element itself.
TEST(KitMade, BuiltWhenReachedAndBacktrackedInto) {
    TestChart k;
    for (bool reach : {false, true}) {
        int built = 0;
        Proc p(k.rx, {});
        Short out(p);
        auto chain = made([&] {
            built++;
            return alt(set_i(out, 1), set_i(out, 2));
        });
        // The first alternative is undone by the failure after it; the
        // second holds.
        int r = p.run(test(when([&] { return reach; }), chain, is_eq(out, 2), succeed()),
                      action(put_i(out, 9), succeed()));
        EXPECT_EQ(r, 0);
        EXPECT_EQ(out.value(), reach ? 2 : 9);
        EXPECT_EQ(built, reach ? 1 : 0);
    }
}

}  // namespace

namespace {

// A table of single phones, one of them twice: keys 5, 3, 5, 9 give 10,
// 20, 30, 40.
constexpr uint8_t kSymbolBytes[] = {199, 5, 199, 3, 199, 5, 199, 9};
constexpr Lit kSymbolEntries[] = {{0, stm::phone, 1, kSymbolBytes + 0, 199},
                                  {1, stm::phone, 1, kSymbolBytes + 2, 199},
                                  {2, stm::phone, 1, kSymbolBytes + 4, 199},
                                  {3, stm::phone, 1, kSymbolBytes + 6, 199}};
constexpr int16_t kSymbolValues[] = {10, 20, 30, 40};
constexpr FirstMatch kSymbols{kSymbolEntries, kSymbolValues, 4};

// first_symbol answers as first_match from every position both ways,
// across an empty step and at the chart's ends: the same entry (the first
// of a repeated symbol), the same value and the scan left at the same
// place; a phone not in the table (7) fails with the scan where it was.
TEST(KitFirstSymbol, AnswersAsTheTableTriedInOrder) {
    TestChart k;
    std::vector<RObj> at = k.fill(stm::phone, {3, 5, 7, 9});
    at.push_back(k.syncRightOf(stm::phone, at[2]));  // an empty step before the 7
    struct Answer {
        int result, value;
        RObj end;
    };
    auto run = [&](RObj from, bool rightward, bool bySymbol) {
        VarStruct start{};
        start.kind = VK_POINTER;
        start.value.p = rxAddr(from);
        Proc p(k.rx, {});
        Ptr x(p, &start), end(p);
        Short v(p);
        v.v()->sval = -1;
        int r = rightward ? (bySymbol ? p.run(test(scan_from(x, stm::phone),
                                                   first_symbol<kSymbols>(v),
                                                   scan_position(end),
                                                   succeed()))
                                      : p.run(test(scan_from(x, stm::phone),
                                                   first_match(kSymbols, v),
                                                   scan_position(end),
                                                   succeed())))
                          : (bySymbol ? p.run(test(scan_left_from(x, stm::phone),
                                                   first_symbol<kSymbols>(v),
                                                   scan_position(end),
                                                   succeed()))
                                      : p.run(test(scan_left_from(x, stm::phone),
                                                   first_match(kSymbols, v),
                                                   scan_position(end),
                                                   succeed())));
        return Answer{r, v.value(), end.sync()};
    };
    int matched = 0;
    for (RObj from : at) {
        for (bool rightward : {true, false}) {
            Answer a = run(from, rightward, true), b = run(from, rightward, false);
            EXPECT_EQ(a.result, b.result);
            EXPECT_EQ(a.value, b.value);
            EXPECT_EQ(a.end, b.end);
            if (a.result == 0) matched++;
        }
    }
    // Rightward 3, 5, 9; leftward 3, 5, 9 and the 5 across the empty step;
    // never the 7. A 5 gives its first row.
    EXPECT_EQ(matched, 7);
    EXPECT_EQ(run(at[1], true, true).value, 10);
    EXPECT_EQ(run(at[0], true, true).value, 20);
    EXPECT_NE(run(at[2], true, true).result, 0);
}

}  // namespace
