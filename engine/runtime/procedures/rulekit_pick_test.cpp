// pick(): the row a variable names runs, and it behaves as the chain of
// guarded alternatives it replaces when the row or a later element fails.
#include <gtest/gtest.h>

#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_pick.h>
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
    int answer =
        p.run(test(alt(seq(pick(v, set_i(out, 10),
                                seq(set_i(out, 20), when([&] { return !fail1; })), set_i(out, 30)),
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
