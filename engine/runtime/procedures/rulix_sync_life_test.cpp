// A sync deleted by a callee while its caller's saved state, or a pending
// alternative, still names it: the sync stays allocated and flagged until
// the outermost frame returns, and any operation given it raises a rule
// error instead of reading freed memory (run under AddressSanitizer).
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "rulix_rt_test_util.h"

namespace {

using namespace rk;

struct SyncLife : ::testing::Test {
    RtInstance t;
    RObj x = nullptr;  // the sync left of the only word token, member of word only
    void SetUp() override {
        ASSERT_NE(t.rx, nullptr);
        x = t.insertLeftOf(stm::word, t.R(), 7);
        ASSERT_NE(x, nullptr);
    }
    void nameX() {
        t.rx->lpta = PointerRegister{x, 0, 0, PR_SYNC};
        t.rx->rpta = PointerRegister{x, 0, 0, PR_SYNC};
        vscaninit(t.rx);
        t.rx->ccode->scan.sync = x;
        t.rx->ccode->scan.stream = stm::word;
    }
    void expectSoundChart() {
        char msg[256] = {};
        EXPECT_EQ(chart_check(t.rx, msg, sizeof msg), 1) << msg;
        EXPECT_EQ(rulixDeletedKept(t.rx), 0);
        EXPECT_TRUE(emptyRulixStack(t.rx));
        EXPECT_EQ(t.rx->ccode->ptr_count, 0);
    }
};

// Deletes every word token: x goes with them.
int deleteWords(Rulix_This_Struct *self) {
    Proc p(self, {});
    return p.run(action(
        run([self] {
            vdel_2pt(self, stm::word, self->chart->left_boundary, self->chart->right_boundary);
        }),
        succeed()));
}

TEST_F(SyncLife, CallerResumesOnDeletedSyncAndRaises) {
    struct Case {
        const char *what;
        int (*use)(Rulix_This_Struct *);  // an operation on the restored state
    } cases[] = {
        {"scan advance", [](Rulix_This_Struct *s) { return vscanadv(s, 1, 0); }},
        {"left register as a sync", [](Rulix_This_Struct *s) { return vsync_tv(s, &s->lpta); }},
        {"mark between the registers",
         [](Rulix_This_Struct *s) {
             int16_t v = 1;
             return vmark(s, stm::word, fld::word::stress_level, s->lpta.sync, s->rpta.sync, &v);
         }},
        {"merge",
         [](Rulix_This_Struct *s) { return vmerge(s, s->lpta.sync, s->chart->left_boundary); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        bool reached = false, flagged = false;
        Proc p(t.rx, {});
        Ptr saved(p);
        storePointer(t.rx, saved, x, false);
        nameX();
        int r = p.run(test(call(deleteWords),
                           run([&] {
                               // Restored by the callee's return: still the deleted sync.
                               flagged = t.rx->lpta.sync == x && t.rx->ccode->scan.sync == x &&
                                         rxDeleted(x) && rulixDeletedKept(t.rx) >= 1;
                           }),
                           run([&] { c.use(t.rx); }),
                           run([&] { reached = true; }),
                           succeed()));
        EXPECT_EQ(r, 94);
        EXPECT_TRUE(flagged);
        EXPECT_FALSE(reached);
        EXPECT_EQ(rulixErrorThrown(t.rx), 1);
        catchRulixError(t.rx);
        // The outermost return freed it; nothing live names it any more.
        EXPECT_NE(t.rx->lpta.sync, x);
        EXPECT_NE(t.rx->ccode->scan.sync, x);
        expectSoundChart();
    }
}

// The scan-restore record of a pending alternative names x; the first
// alternative's callee deletes it and fails; the second starts at the
// restored scan and raises.
TEST_F(SyncLife, PendingAlternativeRestoresDeletedScan) {
    bool second = false;
    Proc p(t.rx, {});
    nameX();
    int r = p.run(test(alt(seq(call(deleteWords), backtrack()),
                           seq(run([&] {
                                   second = t.rx->ccode->scan.sync == x;
                                   vscanadv(t.rx, 1, 0);
                               }),
                               succeed())),
                       succeed()));
    EXPECT_EQ(r, 94);
    EXPECT_TRUE(second);
    catchRulixError(t.rx);
    expectSoundChart();
}

// Nothing touches x again: the caller goes on and succeeds; x is freed when
// the outermost frame returns, and deletions outside any procedure free at
// once.
TEST_F(SyncLife, UntouchedDeletedSyncIsFreedAtTheOutermostReturn) {
    Proc p(t.rx, {});
    nameX();
    int kept = -1;
    int r = p.run(test(call(deleteWords), run([&] { kept = rulixDeletedKept(t.rx); }), succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(kept, 1);
    expectSoundChart();

    RObj y = t.insertLeftOf(stm::word, t.R(), 3);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(vdel_2pt(t.rx, stm::word, t.L(), t.R()), 1);
    expectSoundChart();
}

// An outermost procedure gives back an InOut pointer that backtracking
// restored to x after a callee deleted x: the caller, native code the
// deletion cannot see, gets null instead of a sync the return frees.
int restoresThenGivesBack(Rulix_This_Struct *self, VarStruct *end_arg, VarStruct *x_arg) {
    Proc p(self, {});
    InOut end(p, end_arg);
    Ptr x(p, x_arg);
    return p.run(action(put(end, x)),
                 test(set_ptr(end, [self] { return self->chart->left_boundary; }),
                      call(deleteWords),
                      backtrack()),
                 action(succeed()));
}

TEST_F(SyncLife, GiveBackOfARestoredDeletedSyncIsNull) {
    VarStruct end{}, xs{};
    storePointer(t.rx, &end, t.R(), false);
    storePointer(t.rx, &xs, x, false);
    EXPECT_EQ(restoresThenGivesBack(t.rx, &end, &xs), 0);
    EXPECT_EQ(rulixErrorThrown(t.rx), 0);
    // Null or a sync still on the chart, never the freed x.
    RObj got = rxPtr(end.value.p);
    bool live = got == nullptr;
    for (RObj y = t.L(); y && !live; y = VRSYNC(t.rx, y, stm::word)) live = y == got;
    EXPECT_TRUE(live);
    EXPECT_EQ(got, nullptr);
    expectSoundChart();
}

// Random deletions and merges in the innermost of nested frames, each
// frame holding registers and a scan on random syncs and a pending
// alternative whose scan record names another. Unwinding restores them
// all: each names a sync of the chart or a flagged deleted one, never freed
// memory, and a scan step from a deleted one raises.
struct Nest {
    RtInstance &t;
    std::mt19937 rng;
    int raised = 0, restoredDeleted = 0;

    std::vector<RObj> words() {
        std::vector<RObj> m;
        for (RObj x = t.L(); x; x = VRSYNC(t.rx, x, stm::word)) m.push_back(x);
        return m;
    }
    RObj any() {
        std::vector<RObj> m = words();
        return m[std::uniform_int_distribution<size_t>(0, m.size() - 1)(rng)];
    }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    void place(RObj a) {
        t.rx->lpta = PointerRegister{a, 0, 0, PR_SYNC};
        t.rx->rpta = PointerRegister{a, 0, 0, PR_SYNC};
        t.rx->ccode->scan.sync = a;
        t.rx->ccode->scan.stream = stm::word;
        t.rx->ccode->scan.dir = 1;
        t.rx->ccode->scan.first = 1;
    }
    void edit() {
        for (int k = 0; k < 4; k++) {
            std::vector<RObj> m = words();
            if (m.size() < 3) return;
            int i = pick(static_cast<int>(m.size()) - 1);
            switch (pick(3)) {
            case 0:
                EXPECT_EQ(
                    vdel_2pt(
                        t.rx, stm::word, m[i], m[i + 1 + pick(static_cast<int>(m.size()) - 1 - i)]),
                    1);
                break;
            case 1:
                if (i > 0) {
                    EXPECT_EQ(vdel_1pt(t.rx, stm::word, m[i]), 1);
                }
                break;
            default:
                if (m[i] != t.L() || m[i + 1] != t.R()) {
                    EXPECT_EQ(vmerge(t.rx, m[i], m[i + 1]), 1);
                }
            }
        }
    }
    // A scan step from where the state points: raises exactly when deleted.
    void probe() {
        bool deleted = t.rx->ccode->scan.sync && rxDeleted(t.rx->ccode->scan.sync);
        restoredDeleted += deleted;
        try {
            vscanadv(t.rx, 1, 0);
            EXPECT_FALSE(deleted);
        } catch (const RulixError &) {
            EXPECT_TRUE(deleted);
            raised++;
            catchRulixError(t.rx);
        }
    }
    int level(int depth) {
        Proc p(t.rx, {});
        RObj a = any();
        place(a);
        return p.run(test(alt(seq(run([&] { place(any()); }),
                                  run([&] {
                                      if (depth > 0)
                                          level(depth - 1);
                                      else
                                          edit();
                                      // The callee's return gave back this frame's state.
                                      EXPECT_EQ(t.rx->lpta.sync, t.rx->rpta.sync);
                                      probe();
                                  }),
                                  backtrack()),
                              run([&] { probe(); })),
                          succeed()));
    }
};

TEST_F(SyncLife, RandomEditsUnderNestedFramesAndAlternatives) {
    Nest n{t, std::mt19937(7)};
    for (int round = 0; round < 200; round++) {
        while (n.words().size() < 12) t.insertLeftOf(stm::word, t.R(), n.pick(50));
        Proc outer(t.rx, {});
        int r = outer.run(action(run([&] { n.level(1 + n.pick(3)); }), succeed()));
        ASSERT_EQ(r, 0) << "round " << round;
        expectSoundChart();
    }
    EXPECT_GT(n.restoredDeleted, 0);
    EXPECT_EQ(n.raised, n.restoredDeleted);
}

}  // namespace
