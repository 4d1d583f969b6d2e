/*
 * Exercises positions given as a sync plus a millisecond offset on small charts whose expected
 * numbers can be worked out by hand. Each test lays tokens of known duration between the left and
 * right boundaries, then normalises, splits, measures, scales or compares positions on them. Many
 * calls rewrite the PointerRegister they receive, so a register carries state from one call to the
 * next and is built again where a fresh start matters. Tests that change the token stream compare
 * its durations as text, and several end with the chart's consistency check.
 */
#include <gtest/gtest.h>

#include "chart_test_util.h"

namespace {

constexpr int Ms = stm::Ms;

TEST(ChartTime, NormaliseAndSplit) {
    TestChart c;
    auto s = c.fill(Ms, {100});
    PointerRegister t = c.tv(c.L(), Ms, 30);
    EXPECT_EQ(vnormalize(c.rx, &t), TV_INSIDE);
    EXPECT_EQ(t.sync, c.L());
    EXPECT_EQ(t.offset, 30);
    // Normalising only classified the position; this call cuts the token. The 100 becomes 30 and
    // 70, and t now names the new sync between them, whose left neighbour in Ms is still the left
    // boundary.
    ASSERT_EQ(vsync_tv(c.rx, &t), 1);
    EXPECT_TRUE(t.mode & PR_SYNC);
    EXPECT_EQ(c.text(Ms), "30 70");
    EXPECT_EQ(VLSYNC(c.rx, t.sync, Ms), c.L());
    EXPECT_EQ(c.check(), "ok");

    PointerRegister back = c.tv(c.R(), Ms, -20);  // 20 before the end: inside 70
    ASSERT_EQ(vsync_tv(c.rx, &back), 1);
    EXPECT_EQ(c.text(Ms), "30 50 20");
    EXPECT_EQ(c.check(), "ok");
}

TEST(ChartTime, NormalisationClasses) {
    TestChart c;
    auto s = c.fill(Ms, {100, 100});
    // The offset uses up the whole token left of s[1], so the walk ends exactly on the left
    // boundary with nothing left over.
    PointerRegister t = c.tv(s[1], Ms, -100);
    EXPECT_EQ(vnormalize(c.rx, &t), TV_SINGLE);
    EXPECT_EQ(t.sync, c.L());
    EXPECT_EQ(t.offset, 0);
    // 150 runs through the first token and leaves 50 in the second, so the register is rebased
    // from the boundary to s[1].
    t = c.tv(c.L(), Ms, 150);
    EXPECT_EQ(vnormalize(c.rx, &t), TV_INSIDE);
    EXPECT_EQ(t.sync, s[1]);
    EXPECT_EQ(t.offset, 50);
    // Only 100 lies to the right of s[1], so 250 runs off the chart, just as -1 does from the left
    // boundary.
    t = c.tv(s[1], Ms, 250);
    EXPECT_EQ(vnormalize(c.rx, &t), TV_OUT);
    t = c.tv(c.L(), Ms, -1);
    EXPECT_EQ(vnormalize(c.rx, &t), TV_OUT);
    t = c.tv(s[1], Ms, 0);
    EXPECT_EQ(vnormalize(c.rx, &t), TV_SINGLE);
    t = c.tv(s[1], stm::phone, 10);
    EXPECT_EQ(vnormalize(c.rx, &t), TV_CLASS_NONE) << "not a time stream";
}

TEST(ChartTime, SharedTimePoint) {
    TestChart c;
    // The zero-length token gives a and b the same time. Which of the two a position ends on
    // therefore depends on the direction of travel or on a snap flag.
    auto s = c.fill(Ms, {100, 0, 100});  // L 100 a 0 b 100 R
    RObj a = s[1], b = s[2];
    EXPECT_EQ(lmost(c.rx, Ms, b), a);
    EXPECT_EQ(rmost(c.rx, Ms, a), b);
    EXPECT_EQ(lmost(c.rx, stm::phone, b), b) << "not a time stream";
    PointerRegister t = c.tv(a, Ms, 0);
    EXPECT_EQ(vnormalize(c.rx, &t), TV_SHARED);
    EXPECT_EQ(t.sync, b) << "offset 0 ends at the rightmost sync";
    t = c.tv(c.R(), Ms, -100);
    EXPECT_EQ(vnormalize(c.rx, &t), TV_SHARED);
    EXPECT_EQ(t.sync, a) << "a used-up negative offset ends at the leftmost";
    t = c.tv(b, Ms, 0);
    // Without the flag, offset 0 at b is TV_SHARED; snapping picks one sync of the group, so the
    // class becomes TV_SINGLE.
    t.mode |= PR_SNAP_LEFT;
    EXPECT_EQ(vnormalize(c.rx, &t), TV_SINGLE);
    EXPECT_EQ(t.sync, a);
    PointerRegister mark = c.tv(a, Ms, 0);
    // Direction 1 picks the leftmost sync of the shared point and 0 the rightmost. The mark is
    // rebuilt in between so that both calls start from a.
    ASSERT_EQ(vtmark_tv(c.rx, &mark, 1), 1);
    EXPECT_EQ(mark.sync, a);
    mark = c.tv(a, Ms, 0);
    ASSERT_EQ(vtmark_tv(c.rx, &mark, 0), 1);
    EXPECT_EQ(mark.sync, b);
}

// Both ways of each walk: snapping either way from inside a token and from
// a shared point, and stepping to a token's far end toward the offset.
TEST(ChartTime, SnapsAndStepsEitherWay) {
    TestChart c;
    auto s = c.fill(Ms, {100, 0, 100});  // L 100 a 0 b 100 R
    RObj a = s[1], b = s[2];
    struct Case {
        RObj from;
        int offset;
        uint8_t snap;
        RObj want;
    };
    const Case cases[] = {
        {c.L(), 30, PR_SNAP_LEFT, c.L()},  // inside: the token's start
        {c.L(), 30, PR_SNAP_RIGHT, a},     // inside: the token's end
        {c.R(), -30, PR_SNAP_LEFT, b},
        {c.R(), -30, PR_SNAP_RIGHT, c.R()},
        {a, 0, PR_SNAP_RIGHT, b},  // a shared point: its last sync that way
        {b, 0, PR_SNAP_LEFT, a},
    };
    for (const Case &k : cases) {
        // Normalising overwrites the sync and offset, so every case needs a register of its own.
        PointerRegister t = c.tv(k.from, Ms, k.offset);
        t.mode |= k.snap;
        EXPECT_EQ(vnormalize(c.rx, &t), TV_SINGLE) << k.offset;
        EXPECT_EQ(t.sync, k.want) << k.offset << " snap " << int(k.snap);
        EXPECT_EQ(t.offset, 0);
    }

    PointerRegister in = c.tv(c.R(), Ms, -30);
    // The return value is 0 whether or not a step is taken, so only the register tells the two
    // outcomes apart.
    EXPECT_EQ(vtstctx_tv(c.rx, &in, 1), 0);
    EXPECT_EQ(in.sync, c.R()) << "dir looks away from the offset: no step";
    EXPECT_EQ(in.offset, -30);
    // The same register goes on from R -30. Stepping left over the token of 100 names the same
    // time from its other end: 100 - 30 = 70 after b.
    EXPECT_EQ(vtstctx_tv(c.rx, &in, 0), 0);
    EXPECT_EQ(in.sync, b);
    EXPECT_EQ(in.offset, 70);

    for (int dir : {1, 0}) {
        PointerRegister at = c.tv(a, Ms, 0);
        EXPECT_EQ(vtsttmark_tv(c.rx, &at, dir), 0);
        EXPECT_TRUE(at.mode & PR_SYNC);
        EXPECT_EQ(at.sync, dir == 1 ? a : b);
    }
    EXPECT_EQ(c.check(), "ok");
}

TEST(ChartTime, Durations) {
    TestChart c;
    auto s = c.fill(Ms, {40, 60});
    // Nothing joins m and x in Ms. Between those two the duration is undefined, yet the gap adds
    // nothing to a longer range: L to R is still 40 + 60.
    RObj x = c.syncRightOf(Ms, s[1]);  // L 40 m x 60 R
    PointerRegister l = c.plain(c.L(), Ms), r = c.plain(c.R(), Ms);
    EXPECT_EQ(vdur(c.rx, &l, &r, Ms), 100);
    EXPECT_EQ(vdur(c.rx, &r, &l, Ms), -100);
    PointerRegister m = c.plain(s[1], Ms), px = c.plain(x, Ms);
    EXPECT_EQ(vdur(c.rx, &m, &px, Ms), RULIX_UNDEF_LONG) << "no token between distinct syncs";
    // Both positions lie in the same token, so the result is the difference of their offsets, 50 -
    // 20.
    PointerRegister a = c.tv(s[1], Ms, 20), b = c.tv(s[1], Ms, 50);
    EXPECT_EQ(vdur(c.rx, &a, &b, Ms), 30);
    PointerRegister in = c.tv(c.L(), Ms, 10);
    EXPECT_EQ(vdur(c.rx, &in, &r, Ms), 90);
    EXPECT_EQ(vdur(c.rx, &r, &in, Ms), -90);
    // A phone sync joined to Ms at x's time point.
    RObj p = vins_sync(c.rx, stm::phone, c.L(), c.R());
    ASSERT_EQ(vproj_l(c.rx, p, x, Ms), 1);
    PointerRegister pp = c.plain(p, Ms);
    EXPECT_EQ(vdur(c.rx, &l, &pp, Ms), 40);
    EXPECT_EQ(vdur(c.rx, &pp, &r, Ms), 60);
    EXPECT_EQ(c.check(), "ok");
}

TEST(ChartTime, ScalingARange) {
    TestChart c;
    c.fill(Ms, {10, 20, 30});
    PointerRegister a = c.plain(c.L(), Ms), b = c.plain(c.R(), Ms);
    ASSERT_EQ(vdur_ass(c.rx, &a, &b, Ms, 120), 0);
    EXPECT_EQ(c.text(Ms), "20 40 60");
    // This scales the result of the first call, 120 down to 8. The exact shares are 1.33, 2.67 and
    // 4, and the rounded ones still add up to 8.
    ASSERT_EQ(vdur_ass(c.rx, &a, &b, Ms, 8), 0);
    EXPECT_EQ(c.text(Ms), "1 3 4");
    PointerRegister same = c.plain(c.L(), Ms);
    EXPECT_EQ(vdur_ass(c.rx, &a, &same, Ms, 8), 1) << "an empty range";
    EXPECT_EQ(c.check(), "ok");
}

// Ms: L 100 a 100 b 100 R; F0 tokens of 100 before a and v after b.
struct F0Chart : TestChart {
    std::vector<RObj> ms;
    // The durations need three entries, so that ms[1] and ms[2] are both inner syncs. F0 has no
    // token between those two, which leaves a stretch where a value must come from its neighbours.
    explicit F0Chart(int v, std::vector<int> durations = {100, 100, 100}) {
        ms = fill(Ms, durations);
        EXPECT_EQ(vdef_proj(rx, ms[1], stm::F0), 1);
        EXPECT_EQ(vdef_proj(rx, ms[2], stm::F0), 1);
        EXPECT_TRUE(tok(stm::F0, L(), ms[1], 100));
        EXPECT_TRUE(tok(stm::F0, ms[2], R(), v));
    }
};

TEST(ChartTime, ValuesAtATimePoint) {
    F0Chart c(200);
    int cls = 0, interp = 0;
    // A quarter of the way from 100 to 200 gives 100 + 100 * 25 / 100 = 125.
    PointerRegister quarter = c.tv(c.ms[1], Ms, 25);
    EXPECT_EQ(val_expr2(c.rx, &quarter, stm::F0, 0, 0, &cls, &interp), 125);
    EXPECT_EQ(cls, TV_INSIDE);
    EXPECT_EQ(interp, 1);
    F0Chart h(151);
    PointerRegister half = c.tv(h.ms[1], Ms, 50);
    EXPECT_EQ(val_expr(h.rx, &half, stm::F0, 0, 0), 125) << "125.5 truncated";
    // This point lies under the F0 token before a, so its value is taken as it stands and the
    // interpolation flag goes back to 0.
    PointerRegister inside = c.tv(c.L(), Ms, 50);
    EXPECT_EQ(val_expr2(c.rx, &inside, stm::F0, 0, 0, &cls, &interp), 100);
    EXPECT_EQ(interp, 0);

    F0Chart z(151, {100, 0, 100});  // the two value tokens meet at one time
    PointerRegister at = c.tv(z.ms[1], Ms, 0);
    // Mode 0 averages the two sides, (100 + 151) / 2 = 125.5, cut to 125. Mode -1 takes the left
    // value and 1 the right; 5 gives the undefined value.
    EXPECT_EQ(val_expr(z.rx, &at, stm::F0, 0, 0), 125) << "mean";
    EXPECT_EQ(val_expr(z.rx, &at, stm::F0, 0, -1), 100);
    EXPECT_EQ(val_expr(z.rx, &at, stm::F0, 0, 1), 151);
    EXPECT_EQ(val_expr(z.rx, &at, stm::F0, 0, 5), RULIX_UNDEF_LONG);

    TestChart e;
    e.fill(Ms, {100});
    PointerRegister none = e.tv(e.L(), Ms, 50);
    EXPECT_EQ(val_expr(e.rx, &none, stm::F0, 0, 0), -32767) << "no value token on either side";
}

TEST(ChartTime, ResolvingAndComparing) {
    TestChart c;
    auto s = c.fill(Ms, {100, 100});
    PointerRegister t = c.tv(s[1], Ms, 30);
    EXPECT_EQ(vtstsnc_tv(c.rx, &t), 1) << "inside a token";
    EXPECT_EQ(vtimept_tv(c.rx, &t, 0), 1);
    EXPECT_FALSE(t.mode & PR_SYNC);
    // Stepping right over the token of 100 turns +30 from s[1] into 30 - 100 = -70 from s[2].
    EXPECT_EQ(vtstctx_tv(c.rx, &t, 1), 0);
    EXPECT_EQ(t.sync, s[2]);
    EXPECT_EQ(t.offset, -70);
    PointerRegister out = c.tv(c.R(), Ms, 5);
    EXPECT_EQ(vtimept_tv(c.rx, &out, 0), 0);
    EXPECT_EQ(vctxt_tv(c.rx, &out), 0);
    PointerRegister on = c.tv(s[1], Ms, 0);
    EXPECT_EQ(vtstsnc_tv(c.rx, &on), 0);
    EXPECT_TRUE(on.mode & PR_SYNC);

    PointerRegister a = c.plain(s[1], Ms), b = c.tv(c.L(), Ms, 100);
    // The return value 0 does not carry the answer; that is left in ccode->comparison, 0 for equal
    // and 1 when the first position is later.
    ASSERT_EQ(vcomp_pta(c.rx, &a, &b), 0);
    EXPECT_EQ(c.rx->ccode->comparison, 0) << "the same place";
    PointerRegister d = c.tv(c.L(), Ms, 60);
    ASSERT_EQ(vcomp_pta(c.rx, &a, &d), 0);
    EXPECT_EQ(c.rx->ccode->comparison, 1);

    // The range runs from 30 to 120 and holds no complete token. The left end moves forward to 100
    // and the right end back to 100, so both meet at s[1] and the call still returns 1.
    PointerRegister l = c.tv(c.L(), Ms, 30), r = c.tv(s[1], Ms, 20);
    ASSERT_EQ(vprt_range(c.rx, &l, &r), 1);
    EXPECT_EQ(l.sync, s[1]) << "only whole tokens";
    EXPECT_EQ(r.sync, s[1]);
}

TEST(ChartTime, EmptyRangesAtAPoint) {
    TestChart c;
    auto s = c.fill(Ms, {100});
    PointerRegister a = c.tv(c.L(), Ms, 40), b{};
    // The point lies inside a token, so the Ms token is split at 40 and two syncs are made there.
    // They are adjacent in the phone stream, ready to enclose an insertion.
    ASSERT_EQ(vrange_2pt(c.rx, &a, &b, stm::phone, 207), 0);
    EXPECT_EQ(c.text(Ms), "40 | 60");
    EXPECT_NE(a.sync, b.sync);
    EXPECT_EQ(rxRightOf(c.rx, a.sync, stm::phone), b.sync);
    EXPECT_EQ(c.check(), "ok");

    TestChart d;
    auto t = d.fill(Ms, {100, 100});
    PointerRegister x = d.plain(t[1], Ms), y{};
    // On an existing sync no token is split: y keeps t[1], and x becomes a different sync directly
    // to its left.
    ASSERT_EQ(vrange_2pt(d.rx, &x, &y, Ms, 206), 0);
    EXPECT_EQ(y.sync, t[1]);
    EXPECT_EQ(rxRightOf(d.rx, x.sync, Ms), t[1]);
    PointerRegister r = d.plain(d.R(), Ms), nr{};
    ASSERT_EQ(vrange_r(d.rx, &r, &nr, Ms, 0), 0) << "nothing right of the right boundary";
    PointerRegister l = d.plain(t[1], Ms), nl{};
    ASSERT_EQ(vrange_l(d.rx, &l, &nl, Ms, 1), 1);
    EXPECT_EQ(rxRightOf(d.rx, nl.sync, Ms), l.sync);
    EXPECT_EQ(d.check(), "ok");
}

}  // namespace
