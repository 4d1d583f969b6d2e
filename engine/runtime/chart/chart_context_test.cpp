#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart_test_util.h"

namespace {

// Two words over five phones: L p1 p2 | p3 p4 p5 R, word syncs at L, the
// middle and R.
struct Words : TestChart {
    std::vector<RObj> ph;
    RObj mid;
    Words() {
        ph = fill(stm::phone, {1, 2, 3, 4, 5});
        mid = ph[2];
        EXPECT_EQ(vdef_proj(rx, mid, stm::word), 1);
        EXPECT_TRUE(tok(stm::word, L(), mid, 1));
        EXPECT_TRUE(tok(stm::word, mid, R(), 2));
    }
};

TEST(ChartContext, ContextsInAStream) {
    Words c;
    RObj p4 = c.ph[4];
    EXPECT_EQ(vgetsc(c.rx, 1, 1, p4, stm::word), c.mid);
    EXPECT_EQ(vgetsc(c.rx, 0, 1, p4, stm::word), c.R());
    EXPECT_EQ(vgetsc(c.rx, 1, 1, c.ph[1], stm::word), c.L());
    EXPECT_EQ(vgetsc(c.rx, 0, 1, c.ph[1], stm::word), c.mid);
    EXPECT_EQ(vgetsc(c.rx, 1, 1, c.mid, stm::word), c.mid) << "a member is its own context";
    EXPECT_EQ(vgetsc(c.rx, 1, 0, p4, stm::word), nullptr) << "context slots stay null";
    EXPECT_EQ(c.check(), "ok");
}

TEST(ChartContext, GraphSearchOfANonSequentialSync) {
    Words c;
    // An inp sync linked only to p4's neighbourhood through inp.
    RObj i1 = vins_sync(c.rx, stm::inp, c.L(), c.R());
    ASSERT_EQ(vdef_proj(c.rx, i1, stm::phone), 1);  // lands right of L in phone
    RObj i2 = vins_sync(c.rx, stm::inp, i1, c.R());
    SETNONSEQ(i2);
    // i2 reaches word through inp: left neighbour i1, whose left context is L.
    EXPECT_EQ(vgetsc(c.rx, 1, 1, i2, stm::word), c.L());
    EXPECT_EQ(vgetsc(c.rx, 0, 1, i2, stm::word), c.R());
    CLRNONSEQ(i2);
    EXPECT_EQ(c.check(), "ok");
}

TEST(ChartContext, GraphSearchPicksTheNearestCandidate) {
    TestChart c(0);  // no spine: every context comes from the graph search
    auto ph = c.fill(stm::phone, {1, 2, 3});
    ASSERT_EQ(vdef_proj(c.rx, ph[1], stm::word), 1);
    ASSERT_EQ(vdef_proj(c.rx, ph[2], stm::word), 1);
    RObj x = vins_sync(c.rx, stm::syllable, c.L(), c.R());
    ASSERT_EQ(vproj_r(c.rx, x, ph[2], stm::phone), 1);  // L 1 p1 2 p2 x 3 R
    EXPECT_EQ(vgetsc(c.rx, 1, 1, x, stm::word), ph[2]);
    EXPECT_EQ(vgetsc(c.rx, 0, 1, x, stm::word), c.R());
    EXPECT_EQ(c.check(), "ok");
}

TEST(ChartContext, ProjectionIntoASpanningTokenShortensIt) {
    TestChart c;
    auto ph = c.fill(stm::phone, {1, 2});
    ASSERT_TRUE(c.tok(stm::word, c.L(), c.R(), 7));
    RObj w = rxRightOf(c.rx, c.L(), stm::word);
    ASSERT_EQ(vdef_proj(c.rx, ph[1], stm::word), 1);
    EXPECT_EQ(rxRightOf(c.rx, c.L(), stm::word), ph[1]) << "the stretch before is empty";
    EXPECT_EQ(rxRightOf(c.rx, ph[1], stm::word), w) << "the token begins at the new sync";
    EXPECT_EQ(rxPtr(w[0]), ph[1]);
    EXPECT_EQ(rxPtr(w[1]), c.R());
    EXPECT_EQ(c.text(stm::word), "| 7");
    EXPECT_EQ(c.check(), "ok");
}

TEST(ChartContext, ProjectionBesideASync) {
    TestChart c;
    auto ph = c.fill(stm::phone, {1, 2});
    RObj p = vins_sync(c.rx, stm::word, c.L(), c.R());
    ASSERT_EQ(vproj_l(c.rx, p, ph[1], stm::phone), 1);
    EXPECT_EQ(rxRightOf(c.rx, p, stm::phone), ph[1]);
    EXPECT_EQ(c.check(), "ok");
    RObj q = vins_sync(c.rx, stm::word, p, c.R());
    ASSERT_EQ(vproj_r(c.rx, q, ph[1], stm::phone), 1);
    EXPECT_EQ(rxLeftOf(c.rx, q, stm::phone), ph[1]);
    EXPECT_EQ(c.text(stm::phone), "1 | | 2");
    EXPECT_EQ(vproj_r(c.rx, q, c.R(), stm::syllable), 0) << "nothing right of the right boundary";
    EXPECT_EQ(vproj_l(c.rx, q, ph[1], stm::word), 1) << "already a member";
    EXPECT_EQ(c.check(), "ok");

    RObj d = vins_sync(c.rx, stm::F0, c.L(), c.R());
    ASSERT_EQ(vdef_proj(c.rx, q, stm::F0), 1);
    RObj n = vins_sync(c.rx, stm::syllable, c.L(), c.R());
    ASSERT_EQ(dupsync(c.rx, n, q, 1), 1);
    EXPECT_EQ(rxRightOf(c.rx, n, stm::F0), q);
    EXPECT_EQ(rxRightOf(c.rx, n, stm::phone), q);
    EXPECT_EQ(rxRightOf(c.rx, n, stm::word), q);
    (void)d;
    EXPECT_EQ(c.check(), "ok");
}

TEST(ChartContext, ClearingAndCheckingContextSlots) {
    Words c;
    static thread_local std::string out;
    out.clear();
    auto kept = c.rx->chart->cmdout;
    c.rx->chart->cmdout = [](Rulix_This_Struct *, const char *text) { out += text; };
    RObj p4 = c.ph[4];
    SETCTXL(c.rx, p4, stm::word, c.mid);
    EXPECT_EQ(vgetsc(c.rx, 1, 0, p4, stm::word), c.mid);
    ASSERT_EQ(vclrctxt(c.rx), 1);
    EXPECT_EQ(vgetsc(c.rx, 1, 0, p4, stm::word), nullptr);
    EXPECT_EQ(c.rx->chart->contexts_cleared, 1);
    ASSERT_EQ(vredoctxt(c.rx, 1), 1);
    EXPECT_EQ(out, "The rulix is correct.\n");
    p4[W_RFLAG(c.rx)] |= 1;  // a stray repair mark
    out.clear();
    ASSERT_EQ(vredoctxt(c.rx, 1), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(c.rx->chart->found_fault, 1);
    EXPECT_EQ(c.rx->chart->contexts_valid, 1);
    p4[W_RFLAG(c.rx)] = 0;
    EXPECT_EQ(chksyncsflags(c.rx), 1);
    EXPECT_EQ(vctxtinit(c.rx), 1);
    c.rx->chart->cmdout = kept;
    EXPECT_EQ(c.check(), "ok");
}

TEST(ChartContext, ProjectionOutOfOrderIsNotTrusted) {
    TestChart c;
    auto ph = c.fill(stm::phone, {1, 2, 3});
    RObj a = ph[1], b = ph[2];
    ASSERT_EQ(vdef_proj(c.rx, a, stm::word), 1);
    ASSERT_EQ(vdef_proj(c.rx, b, stm::word), 1);
    ASSERT_EQ(vdef_proj(c.rx, b, stm::syllable), 1);
    ASSERT_FALSE(NONSEQ(a));
    ASSERT_EQ(visleft(c.rx, a, b), 1);
    // Joining a to syllable right of b contradicts phone and word.
    ASSERT_EQ(vproj_r(c.rx, a, b, stm::syllable), 1);
    EXPECT_TRUE(NONSEQ(a)) << "its place on the spine is no longer trusted";
    EXPECT_EQ(c.check(), "ok");
}

}  // namespace

namespace {

// Eight phones, three words (syncs at p3 and p6), syllable syncs at p2, p4,
// p5 and p7, a syllable sync of its own between p1 and p2, and two input
// syncs: one projected into phone right of L, one non-sequential beside it.
struct Contexts : TestChart {
    std::vector<RObj> ph;
    RObj own, i1, i2;
    explicit Contexts(int nonseq = 1) : TestChart(nonseq) {
        ph = fill(stm::phone, {1, 2, 3, 4, 5, 6, 7, 8});
        for (int at : {3, 6}) EXPECT_EQ(vdef_proj(rx, ph[at], stm::word), 1);
        EXPECT_TRUE(tok(stm::word, L(), ph[3], 1));
        EXPECT_TRUE(tok(stm::word, ph[3], ph[6], 2));
        EXPECT_TRUE(tok(stm::word, ph[6], R(), 3));
        for (int at : {2, 4, 5, 7}) EXPECT_EQ(vdef_proj(rx, ph[at], stm::syllable), 1);
        own = vins_sync(rx, stm::syllable, VLSYNC(rx, ph[2], stm::syllable), ph[2]);
        if (!nonseq) {
            i1 = i2 = nullptr;
            return;
        }
        i1 = vins_sync(rx, stm::inp, L(), R());
        EXPECT_EQ(vdef_proj(rx, i1, stm::phone), 1);
        i2 = vins_sync(rx, stm::inp, i1, R());
    }
    std::vector<RObj> all() {
        std::vector<RObj> out;
        int n = mapsyncs(rx, L());
        for (int i = 0; i < n; i++) out.push_back(rx->chart->map_table[i]);
        return out;
    }
    // Stores every context the search computes.
    void fillSlots() {
        for (RObj x : all())
            for (int s = 0; s < stm::kCount; s++)
                if (!rxMember(rx, x, s)) {
                    SETCTXL(rx, x, s, vgetsc(rx, 1, 1, x, s));
                    SETCTXR(rx, x, s, vgetsc(rx, 0, 1, x, s));
                }
    }
    // Stored slots that differ from the search, and slots not null.
    int stale() {
        int n = 0;
        for (RObj x : all())
            for (int s = 0; s < stm::kCount; s++)
                if (!rxMember(rx, x, s))
                    n += (vgetsc(rx, 1, 0, x, s) != vgetsc(rx, 1, 1, x, s)) +
                         (vgetsc(rx, 0, 0, x, s) != vgetsc(rx, 0, 1, x, s));
        return n;
    }
    int filled() {
        int n = 0;
        for (RObj x : all())
            for (int s = 0; s < stm::kCount; s++)
                if (!rxMember(rx, x, s))
                    n += (vgetsc(rx, 1, 0, x, s) != nullptr) + (vgetsc(rx, 0, 0, x, s) != nullptr);
        return n;
    }
};

}  // namespace

// A deletion leaves stored contexts behind; the repair pass over its range
// stores again what the context search computes, in every slot of every
// sync, and leaves no mark. Without the pass the slots stay as they were:
// nothing starts it.
TEST(ChartContext, RepairAfterADeletionAgreesWithTheSearch) {
    struct Case {
        const char *what;
        int nonseq;
        void (*remove)(Contexts &c);
    };
    const Case cases[] = {
        {"phones inside a word",
         1,
         [](Contexts &c) { vdel_2pt(c.rx, stm::phone, c.ph[3], c.ph[6]); }},
        {"a word boundary", 1, [](Contexts &c) { vdel_1pt(c.rx, stm::word, c.ph[3]); }},
        {"every word", 1, [](Contexts &c) { vdel_2pt(c.rx, stm::word, c.L(), c.R()); }},
        {"syllables across a word boundary",
         1,
         [](Contexts &c) { vdel_2pt(c.rx, stm::syllable, c.own, c.ph[7]); }},
        {"a phone sync that is an input sync",
         1,
         [](Contexts &c) { vdel_1pt(c.rx, stm::phone, c.i1); }},
        {"input", 1, [](Contexts &c) { vdel_2pt(c.rx, stm::inp, c.L(), c.R()); }},
        {"phones, without a spine",
         0,
         [](Contexts &c) { vdel_2pt(c.rx, stm::phone, c.ph[1], c.ph[5]); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        {
            Contexts c(k.nonseq);
            k.remove(c);
            EXPECT_EQ(c.filled(), 0) << "a deletion alone stores no context";
        }
        Contexts c(k.nonseq);
        ASSERT_EQ(c.check(), "ok");
        c.fillSlots();
        ASSERT_EQ(c.stale(), 0);
        k.remove(c);
        const int before = c.stale();
        EXPECT_GT(before, 0) << "the deletion leaves contexts to repair";
        const int left = markl(c.rx), right = markr(c.rx);
        EXPECT_GT(left + right, 0);
        EXPECT_EQ(redol(c.rx) + redor(c.rx), before);
        EXPECT_EQ(c.stale(), 0);
        EXPECT_EQ(c.rx->chart->repair_left, nullptr);
        EXPECT_EQ(c.rx->chart->repair_right, nullptr);
        c.rx->chart->check_flag = 1;
        EXPECT_EQ(chksyncsflags(c.rx), 1) << "a mark is left";
        c.rx->chart->check_flag = 0;
        EXPECT_EQ(rulixRepairContexts(c.rx), 0) << "a second pass finds nothing";
        EXPECT_EQ(c.check(), "ok");
    }
}

// mapsyncs numbers every sync once, the walk's marks taken off again.
TEST(ChartContext, MapsyncsNumbersEverySyncOnce) {
    Contexts c;
    const int n = mapsyncs(c.rx, c.L());
    // L, R, p1 to p7, the syllable sync of its own, the two input syncs.
    EXPECT_EQ(n, 12);
    std::vector<RObj> seen(c.rx->chart->map_table, c.rx->chart->map_table + n);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(c.rx->chart->map_table[0], c.L());
    for (RObj x : seen) EXPECT_EQ(x[W_RFLAG(c.rx)], 0u);
    EXPECT_EQ(mapsyncs(c.rx, c.ph[6]), 3) << "p6, p7 and R";
    EXPECT_EQ(mapsyncs(c.rx, nullptr), 0);
    EXPECT_EQ(c.check(), "ok");
}
