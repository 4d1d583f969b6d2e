// Positions and lengths along a stream: token starts and ends across empty
// steps, the end of a token, a time length, the order of two positions.
#include <gtest/gtest.h>

#include <rulix/rulekit_time.h>
#include <rulix/rulix_proc.h>

#include "chart_test_util.h"

using namespace rk;

namespace {

// phone: L [a] x1 [b] x2 (empty) x3 [c] R; Ms: 30 40 5 50 over the same syncs.
struct Walk : TestChart {
    std::vector<RObj> x;
    VarStruct ptrs[5] = {};
    Walk() {
        x.push_back(L());
        x.push_back(syncRightOf(stm::phone, L()));
        x.push_back(syncRightOf(stm::phone, x[1]));
        x.push_back(syncRightOf(stm::phone, x[2]));
        x.push_back(R());
        EXPECT_TRUE(tok(stm::phone, x[0], x[1], 1));
        EXPECT_TRUE(tok(stm::phone, x[1], x[2], 2));
        EXPECT_TRUE(tok(stm::phone, x[3], x[4], 3));
        int ms[] = {30, 40, 5, 50};
        for (int i = 1; i <= 3; i++) EXPECT_NE(vdef_proj(rx, x[i], stm::Ms), 0);
        for (int i = 0; i < 4; i++) EXPECT_TRUE(tok(stm::Ms, x[i], x[i + 1], ms[i]));
        for (int i = 0; i < 5; i++) {
            ptrs[i].kind = VK_POINTER;
            ptrs[i].value.p = reinterpret_cast<uintptr_t>(x[i]);
        }
    }
    // Runs one element with its result in out; the sync index, -1 when it fails.
    template <class E>
    int at(E e, VarStruct &out) {
        Proc p(rx, {});
        if (p.run(test(e, succeed())) != 0) return -1;
        for (size_t i = 0; i < x.size(); i++)
            if (reinterpret_cast<RObj>(out.value.p) == x[i]) return static_cast<int>(i);
        return -2;
    }
};

}  // namespace

TEST(KitTrack, TokenStartsAndEndsAcrossEmptySteps) {
    Walk w;
    VarStruct out{};
    out.kind = VK_POINTER;
    // At or after: x2 has an empty step after it, so the start is x3.
    EXPECT_EQ(w.at(start_at_or_after(&w.ptrs[2], stm::phone, &out), out), 3);
    EXPECT_EQ(w.at(start_at_or_after(&w.ptrs[1], stm::phone, &out), out), 1);
    EXPECT_EQ(w.at(start_at_or_after(&w.ptrs[4], stm::phone, &out), out), -1);
    // At or before: x3 has an empty step before it, so the end is x2.
    EXPECT_EQ(w.at(end_at_or_before(&w.ptrs[3], stm::phone, &out), out), 2);
    EXPECT_EQ(w.at(end_at_or_before(&w.ptrs[0], stm::phone, &out), out), -1);
    // The end of the token that begins at a sync; none begins at x2.
    EXPECT_EQ(w.at(token_at(&w.ptrs[1], stm::phone, &out), out), 2);
    EXPECT_EQ(w.at(token_at(&w.ptrs[2], stm::phone, &out), out), -1);
    EXPECT_EQ(w.check(), "ok");
}

TEST(KitTrack, LengthsAndOrder) {
    Walk w;
    VarStruct d{};
    d.kind = VK_DOUBLE;
    Proc p(w.rx, {});
    EXPECT_EQ(p.run(test(length_along(stm::Ms, &w.ptrs[0], &w.ptrs[3], &d), succeed())), 0);
    EXPECT_DOUBLE_EQ(d.value.d, 75);
    Proc q(w.rx, {});
    EXPECT_EQ(q.run(test(length_along(stm::Ms, &w.ptrs[4], &w.ptrs[1], &d), succeed())), 0);
    EXPECT_DOUBLE_EQ(d.value.d, -95);
    VarStruct none{};
    none.kind = VK_POINTER;
    Proc r(w.rx, {});
    EXPECT_EQ(r.run(test(length_along(stm::Ms, &none, &w.ptrs[1], &d), succeed())), 94);
    Proc s(w.rx, {});
    EXPECT_EQ(s.run(test(left_of(&w.ptrs[1], &w.ptrs[3]), succeed())), 0);
    Proc t(w.rx, {});
    EXPECT_EQ(t.run(test(left_of(&w.ptrs[3], &w.ptrs[1]), succeed())), 94);
    Proc u(w.rx, {});
    EXPECT_EQ(u.run(test(left_of(&w.ptrs[2], &w.ptrs[2]), succeed())), 94);
}

TEST(KitTrack, ALaterFailureDoesNotTryAnotherPosition) {
    Walk w;
    VarStruct out{};
    out.kind = VK_POINTER;
    int tries = 0;
    Proc p(w.rx, {});
    // The element leaves no choice point: the statement fails once, and the
    // assignment is undone with it.
    EXPECT_EQ(p.run(test(start_at_or_after(&w.ptrs[2], stm::phone, &out),
                         run([&] { tries++; }),
                         backtrack()),
                    action(succeed())),
              0);
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(out.value.p, 0u);
}
