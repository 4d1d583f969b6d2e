// The kit's time and position elements over a fixture chart: phones with
// an empty step among them, and Ms stretches under them.
#include <gtest/gtest.h>

#include <rulix/rulekit_time.h>
#include "chart_test_util.h"

namespace {

using namespace rk;

// phone: 1 | 2 3 between L, p1 (empty step to p2), p2, p3, R; Ms over the
// same syncs: 10 20 0 30 (L..p1 10, p1..p2 20, p2..p3 0, p3..R 30).
struct Times : TestChart {
    std::vector<RObj> p;
    Times() {
        RObj p1 = syncRightOf(stm::phone, L());
        RObj e = syncRightOf(stm::phone, p1);
        RObj p3 = syncRightOf(stm::phone, e);
        p = {L(), p1, e, p3, R()};
        EXPECT_TRUE(tok(stm::phone, L(), p1, 1));
        EXPECT_TRUE(tok(stm::phone, e, p3, 2));
        EXPECT_TRUE(tok(stm::phone, p3, R(), 3));
        int lengths[] = {10, 20, 0, 30};
        for (int i = 0; i < 4; i++) {
            for (RObj x : {p[i], p[i + 1]}) {
                bool member = rxMember(rx, x, stm::Ms) || vdef_proj(rx, x, stm::Ms);
                EXPECT_TRUE(member);
            }
            EXPECT_TRUE(tok(stm::Ms, p[i], p[i + 1], lengths[i]));
        }
    }
    VarStruct at(int i) {
        VarStruct v{};
        v.kind = VK_POINTER;
        v.value.p = rxAddr(p[i]);
        return v;
    }
    int index(const Ptr &v) const {
        for (size_t i = 0; i < p.size(); i++)
            if (p[i] == v.sync()) return static_cast<int>(i);
        return v.sync() ? 99 : -1;
    }
};

TEST(KitTime, TokenAtAndItsFields) {
    Times k;
    // From each sync: does a phone begin there, its end, its key.
    struct Case {
        int from, end, key;
    } cases[] = {{0, 1, 1}, {1, -1, 0}, {2, 3, 2}, {3, 4, 3}, {4, -1, 0}};
    for (const Case &c : cases) {
        VarStruct a = k.at(c.from);
        Proc p(k.rx, {});
        Ptr x(p, &a), end(p);
        Short key(p);
        int r = p.run(test(token_at(x, stm::phone, end),
                           read_field(stm::phone, 0, key),
                           field_is(stm::phone, 0, c.key),
                           succeed()));
        EXPECT_EQ(r, c.end < 0 ? 94 : 0) << c.from;
        if (c.end >= 0) {
            EXPECT_EQ(k.index(end), c.end) << c.from;
            EXPECT_EQ(key.value(), c.key) << c.from;
        }
    }
}

TEST(KitTime, NearestStartsEndsAndSteps) {
    Times k;
    struct Case {
        int from, start, end, token_left, step;  // -1: fails
    } cases[] = {
        {0, 0, -1, -1, -1},
        {1, 2, 1, 0, 2},
        {2, 2, 1, 0, -1},
        {3, 3, 3, 2, -1},
        {4, -1, 4, 3, -1},
    };
    for (const Case &c : cases) {
        VarStruct a = k.at(c.from);
        int got[4];
        for (int which = 0; which < 4; which++) {
            Proc p(k.rx, {});
            Ptr x(p, &a), out(p);
            int r;
            if (which == 0)
                r = p.run(test(start_at_or_after(x, stm::phone, out), succeed()));
            else if (which == 1)
                r = p.run(test(end_at_or_before(x, stm::phone, out), succeed()));
            else if (which == 2)
                r = p.run(test(token_left_of(x, stm::phone, out), succeed()));
            else
                r = p.run(test(empty_step(x, stm::phone, out), succeed()));
            got[which] = r == 0 ? k.index(out) : -1;
        }
        EXPECT_EQ(got[0], c.start) << c.from;
        EXPECT_EQ(got[1], c.end) << c.from;
        EXPECT_EQ(got[2], c.token_left) << c.from;
        EXPECT_EQ(got[3], c.step) << c.from;
    }
}

TEST(KitTime, LengthsAndPointsAlongMs) {
    Times k;
    VarStruct l = k.at(0), a3 = k.at(3);
    {
        Proc p(k.rx, {});
        Ptr a(p, &l), b(p, &a3);
        Long forward(p), back(p);
        EXPECT_EQ(p.run(test(length_along(stm::Ms, a, b, forward),
                             length_along(stm::Ms, b, a, back),
                             succeed())),
                  0);
        EXPECT_EQ(forward.value(), 30);
        EXPECT_EQ(back.value(), -30);
    }
    {
        // Chart order, whatever the times.
        Proc p(k.rx, {});
        Ptr a(p, &l), b(p, &a3);
        EXPECT_EQ(p.run(test(left_of(a, b), no(left_of(b, a)), no(left_of(a, a)), succeed())), 0);
    }
    // Points: on a sync, inside a stretch (a new sync), past the end.
    struct Case {
        int ms;
        int sync;  // an existing sync, 99 a new one, -1 fails
        int at;    // its length from L
    } cases[] = {{0, 0, 0},
                 {10, 1, 10},
                 {15, 99, 15},
                 {30, 2, 30},
                 {45, 99, 45},
                 {60, 4, 60},
                 {61, -1, 0},
                 {-1, -1, 0}};
    for (const Case &c : cases) {
        Proc p(k.rx, {});
        Ptr a(p, &l), out(p);
        Long t(p), len(p);
        int res = p.run(test(run([&] { t.v()->value.l = c.ms; }),
                             point_along(stm::Ms, a, t, out),
                             length_along(stm::Ms, a, out, len),
                             succeed()));
        EXPECT_EQ(res, c.sync < 0 ? 94 : 0) << c.ms;
        if (c.sync < 0) continue;
        EXPECT_EQ(k.index(out), c.sync) << c.ms;
        EXPECT_EQ(len.value(), c.at) << c.ms;
    }
    EXPECT_EQ(k.check(), "ok");
}

TEST(KitTime, StoredLengthsAreBoundedAndStoredOnce) {
    Times k;
    VarStruct a0 = k.at(0), a4 = k.at(4);
    // The whole chart to 120 ms scales its stretches alike; 40000 ms is
    // bounded to what a token holds.
    for (double want : {120.0, 40000.0}) {
        Proc p(k.rx, {});
        Ptr a(p, &a0), b(p, &a4);
        Double len(p);
        Long got(p);
        len.v()->value.d = want;
        EXPECT_EQ(p.run(test(
                      stretch_to(stm::Ms, a, b, len), length_along(stm::Ms, a, b, got), succeed())),
                  0);
        EXPECT_EQ(got.value(), want > kMaxTimeToken ? kMaxTimeToken : 120) << want;
    }
    // A new stretch only where the time stream is empty, left to right.
    TestChart c;
    RObj x = c.syncRightOf(stm::phone, c.L());
    VarStruct l{}, m{}, r{};
    l.kind = m.kind = r.kind = VK_POINTER;
    l.value.p = rxAddr(c.L());
    m.value.p = rxAddr(x);
    r.value.p = rxAddr(c.R());
    struct Case {
        VarStruct *a, *b;
        double len;
        int result, stored;
    } cases[] = {{&m, &l, 5, 94, 0},
                 {&l, &m, 40000.7, 0, kMaxTimeToken},
                 {&l, &r, 5, 94, 0},
                 {&m, &r, 7.9, 0, 7}};
    for (const Case &cs : cases) {
        Proc p(c.rx, {});
        Ptr a(p, cs.a), b(p, cs.b);
        Double len(p);
        Long got(p);
        len.v()->value.d = cs.len;
        int res = p.run(test(insert_length(stm::Ms, a, b, len),
                             length_along(stm::Ms, a, b, got),
                             run([&] { EXPECT_EQ(got.value(), cs.stored) << cs.len; }),
                             succeed()));
        EXPECT_EQ(res, cs.result) << cs.len;
    }
    EXPECT_EQ(c.text(stm::Ms), std::to_string(kMaxTimeToken) + " 7");
    EXPECT_EQ(c.check(), "ok");
}

}  // namespace

namespace {

int answer(Rulix_This_Struct *, VarStruct *v) {
    return v->value.l;
}

TEST(KitTime, WalkStepsAndIgnoredCalls) {
    Times k;
    // next_start: always holds, null past the last start.
    VarStruct a3 = k.at(3), a4 = k.at(4);
    for (VarStruct *from : {&a3, &a4}) {
        Proc p(k.rx, {});
        Ptr x(p, from), out(p, from);
        EXPECT_EQ(p.run(test(next_start(x, stm::phone, out), succeed())), 0);
        EXPECT_EQ(k.index(out), from == &a3 ? 3 : -1);
    }
    // An ignored call goes on whatever it answers, and a later failure does
    // not come back to run the rest without it.
    for (int32_t result : {0, 94}) {
        Proc p(k.rx, {});
        Long r(p), runs(p);
        r.v()->value.l = result;
        int got =
            p.run(test(call_ignoring(answer, r), run([&] { runs.v()->value.l++; }), backtrack()));
        EXPECT_EQ(got, 94);
        EXPECT_EQ(runs.value(), 1) << result;
    }
}

}  // namespace
