/*
 * Exercises the chart, a set of streams holding tokens between shared sync marks, through gtest
 * cases. Every test builds its own TestChart, fills streams through helpers such as fill, tok and
 * syncRightOf, then calls insertion, projection, deletion, merge, ordering or scan functions and
 * compares links, text and flags. The boundaries L and R belong to every stream, and the spine
 * threads syncs of different streams into one left-to-right order. Tests that register pointer
 * variables must unhook them before returning, because the runtime state refers to objects living
 * on the test's own stack.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chart_test_util.h"

namespace {

// With nothing inserted, the two boundaries are direct neighbours both on the spine and in every
// stream. ONESTM is false for them because they are members of all streams, not of a single one.
TEST(Chart, FreshChart) {
    TestChart c;
    RObj l = c.L(), r = c.R();
    EXPECT_EQ(SPINER(c.rx, l), r);
    EXPECT_EQ(SPINEL(r), l);
    EXPECT_EQ(SPINEL(l), nullptr);
    EXPECT_EQ(SPINER(c.rx, r), nullptr);
    for (int s = 0; s < stm::kCount; s++) {
        EXPECT_EQ(rxRightOf(c.rx, l, s), r) << s;
        EXPECT_EQ(rxLeftOf(c.rx, r, s), l) << s;
        EXPECT_TRUE(rxMember(c.rx, l, s));
        EXPECT_TRUE(rxMember(c.rx, r, s));
    }
    EXPECT_FALSE(ONESTM(l));
    EXPECT_FALSE(ONESTM(r));
    EXPECT_EQ(c.rx->chart->untouched, 1);
    EXPECT_EQ(c.rx->ccode->spine_flag, 1);
    EXPECT_EQ(c.check(), "ok");
}

TEST(Chart, SyncMadeInInpAndProjectedIntoPhone) {
    TestChart c;
    // The new sync is a member of inp alone, so ONESTM and ALLNSQ both hold. Making it also clears
    // the chart's untouched flag and raises chart_changed.
    RObj p = vins_sync(c.rx, stm::inp, c.L(), c.R());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(ONESTM(p));
    EXPECT_TRUE(ALLNSQ(p));
    EXPECT_EQ(c.rx->chart->untouched, 0);
    EXPECT_EQ(c.rx->init->chart_changed, 1);
    EXPECT_EQ(c.check(), "ok");
    // Gaining phone gives the sync a second stream, and one that is sequential, so both flags must
    // drop. A stale ALLNSQ would misreport how the sync is ordered.
    ASSERT_EQ(vdef_proj(c.rx, p, stm::phone), 1);
    EXPECT_FALSE(ONESTM(p));
    EXPECT_FALSE(ALLNSQ(p));
    EXPECT_TRUE(rxMember(c.rx, p, stm::phone));
    EXPECT_EQ(c.check(), "ok");
    ASSERT_EQ(vdef_proj(c.rx, p, stm::phone), 1) << "projecting a member changes nothing";
    EXPECT_EQ(c.check(), "ok");
}

// Two kinds of step are compared. VLSYNC and VRSYNC find the next sync even with a token in the
// way, while vmovel and vmover move only across syncs that touch.
TEST(Chart, NeighbourSyncs) {
    TestChart c;
    auto s = c.fill(stm::phone, {1, 2});  // L t1 x t2 R
    RObj x = s[1];
    RObj y = c.syncRightOf(stm::phone, x);  // L t1 x y t2 R
    EXPECT_EQ(VLSYNC(c.rx, x, stm::phone), c.L()) << "through the token";
    EXPECT_EQ(VLSYNC(c.rx, y, stm::phone), x) << "no token between";
    // Nothing lies left of L, so the search ends in null instead of staying on the boundary.
    EXPECT_EQ(VLSYNC(c.rx, c.L(), stm::phone), nullptr);
    EXPECT_EQ(VRSYNC(c.rx, y, stm::phone), c.R());
    EXPECT_EQ(vmover(c.rx, x, stm::phone), y);
    EXPECT_EQ(vmovel(c.rx, y, stm::phone), x);
    // Token 1 stands directly left of x, so vmovel cannot move and hands back its own starting
    // sync rather than null.
    EXPECT_EQ(vmovel(c.rx, x, stm::phone), x);
    // The bar in the text stands for two syncs with no token between them, here x and y.
    EXPECT_EQ(c.text(stm::phone), "1 | 2");
    EXPECT_EQ(c.check(), "ok");
}

TEST(Chart, TokenInsertionClearsTheRange) {
    TestChart c;
    auto s = c.fill(stm::phone, {1, 2, 3, 4});
    // Four names give four tokens and three inner syncs. Replacing the whole range frees those
    // seven objects and makes one token, a net change of minus six in the segment's object count.
    int before = c.rx->chart->cur_seg->objects;
    ASSERT_TRUE(c.tok(stm::phone, c.L(), c.R(), 9));
    EXPECT_EQ(c.text(stm::phone), "9");
    EXPECT_EQ(c.rx->chart->cur_seg->objects, before - 4 - 3 + 1) << "tokens and syncs freed";
    // The inner syncs were in phone alone, so clearing them from that stream takes them off the
    // spine as well and L links straight to R.
    EXPECT_EQ(SPINER(c.rx, c.L()), c.R());
    EXPECT_EQ(c.check(), "ok");
}

TEST(Chart, DeletionCases) {
    TestChart c;
    Rulix_This_Struct *rx = c.rx;
    // Ms: the tokens around a deleted sync merge by duration.
    auto ms = c.fill(stm::Ms, {40, 60});
    // Durations are added in Ms: 40 and 60 become one token of 100, so the total time between the
    // boundaries is unchanged.
    ASSERT_EQ(vdel_1pt(rx, stm::Ms, ms[1]), 1);
    EXPECT_EQ(c.text(stm::Ms), "100");
    EXPECT_EQ(c.check(), "ok");

    // A sync in phone and word keeps its place after losing phone.
    auto ph = c.fill(stm::phone, {1, 2, 3});
    RObj shared = ph[1];
    ASSERT_EQ(vdef_proj(rx, shared, stm::word), 1);
    EXPECT_FALSE(ONESTM(shared));
    // Replaces token 2 so that phone reads 1 5 3. Deleting the shared sync then drops 5 and
    // stretches 1 up to ph[2], which gives the text 1 3 below.
    ASSERT_TRUE(c.tok(stm::phone, ph[1], ph[2], 5));
    auto spine = [&] {
        std::vector<RObj> v;
        for (RObj x = c.L(); x; x = SPINER(rx, x)) v.push_back(x);
        return v;
    };
    std::vector<RObj> before = spine();
    // The order number is saved because losing one stream must not renumber a sync that keeps its
    // place on the spine.
    uint64_t order = rxSpineOrder(shared);
    ASSERT_EQ(vdel_1pt(rx, stm::phone, shared), 1);
    EXPECT_TRUE(ONESTM(shared));
    EXPECT_TRUE(rxMember(rx, shared, stm::word));
    EXPECT_EQ(spine(), before) << "stays on the spine";
    EXPECT_EQ(rxSpineOrder(shared), order);
    EXPECT_EQ(c.text(stm::phone), "1 3") << "the left token spans both stretches";
    EXPECT_EQ(c.check(), "ok");

    // A phone-only sync leaves the spine and is freed.
    RObj lone = ph[2];
    before = spine();
    ASSERT_EQ(vdel_1pt(rx, stm::phone, lone), 1);
    // The expected spine is the old one minus exactly this sync, so a deletion that disturbed the
    // order of the others would show up too.
    before.erase(std::find(before.begin(), before.end(), lone));
    EXPECT_EQ(spine(), before);
    EXPECT_EQ(c.text(stm::phone), "1");
    EXPECT_EQ(c.check(), "ok");
    // Refusing a boundary is reported as 0, whereas deleting from a stream the sync is not in
    // counts as success and returns 1.
    EXPECT_EQ(vdel_1pt(rx, stm::phone, c.L()), 0) << "a boundary stays";
    EXPECT_EQ(vdel_1pt(rx, stm::inp, shared), 1) << "not a member: nothing to do";
    EXPECT_EQ(c.check(), "ok");
}

// Syncs whose place on the spine only the deleted stream fixed lose it.
TEST(Chart, NonSequentialRepairAfterDeletion) {
    struct Case {
        const char *name;
        bool word_q_r;  // q and r share word (p does not)
        bool word_p_r;  // p and r share word
        bool p_marked, q_marked;
    } cases[] = {
        {"q and r still share a stream", true, false, true, false},
        {"p still shares a stream with r", false, true, false, true},
    };
    for (const Case &k : cases) {
        TestChart c;
        Rulix_This_Struct *rx = c.rx;
        auto ph = c.fill(stm::phone, {1, 2, 3, 4});
        RObj q = ph[1], p = ph[2], r = ph[3];
        // Puts p in syllable as well, so it outlives its deletion from phone and still has a place
        // on the spine that can become uncertain.
        ASSERT_EQ(vdef_proj(rx, p, stm::syllable), 1);
        if (k.word_q_r) {
            ASSERT_EQ(vdef_proj(rx, q, stm::word), 1);
            ASSERT_EQ(vdef_proj(rx, r, stm::word), 1);
        }
        if (k.word_p_r) {
            ASSERT_EQ(vdel_1pt(rx, stm::phone, r), 1);  // r leaves phone: word only
            ASSERT_EQ(vdef_proj(rx, p, stm::word), 1);
            // Gives p a neighbour in word that phone has no part in. After p leaves phone this
            // link still fixes its place, so p stays unmarked, while q no longer shares a stream
            // with p and gets the mark.
            RObj w = vins_sync(rx, stm::word, p, rxRightOf(rx, p, stm::word));
            ASSERT_NE(w, nullptr);
            r = w;
        }
        // Both syncs must start unmarked, otherwise the flags checked after the deletion would
        // prove nothing about the repair.
        ASSERT_FALSE(NONSEQ(p));
        ASSERT_FALSE(NONSEQ(q));
        ASSERT_EQ(vdel_1pt(rx, stm::phone, p), 1);
        EXPECT_EQ(NONSEQ(p), k.p_marked) << k.name;
        EXPECT_EQ(NONSEQ(q), k.q_marked) << k.name;
        EXPECT_EQ(c.check(), "ok") << k.name;
    }
}

TEST(Chart, DeletingBetweenTwoTokensOfANonTimeStreamJoinsThem) {
    TestChart c;
    auto w = c.fill(stm::word, {7, 8});
    RObj left_tok = rxRightOf(c.rx, c.L(), stm::word);
    // Sets a field on the left token only, so that the surviving token can be recognised by its
    // contents as well as by its address.
    rulixPutField(stm::word, fld::word::category, TFLDS(left_tok), val::word_category::noun);
    int objects = c.rx->chart->cur_seg->objects;
    ASSERT_EQ(vdel_1pt(c.rx, stm::word, w[1]), 1);
    EXPECT_EQ(c.text(stm::word), "7");
    RObj t = rxRightOf(c.rx, c.L(), stm::word);
    EXPECT_EQ(t, left_tok);
    EXPECT_EQ(rulixGetField(stm::word, fld::word::category, TFLDS(t)), val::word_category::noun);
    // Element 1 of a token holds the encoded address of the sync on its right. The join has to
    // move it from the deleted sync to R, or walks along the stream would reach freed memory.
    EXPECT_EQ(rxPtr(t[1]), c.R());
    EXPECT_EQ(c.rx->chart->cur_seg->objects, objects - 2) << "sync and right token freed";
    EXPECT_EQ(c.check(), "ok");
}

TEST(Chart, RangeDeletion) {
    TestChart c;
    auto s = c.fill(stm::syllable, {1, 2, 3, 4});
    // The limits s[1] and s[3] stay. Tokens 2 and 3 and the sync between them go, leaving two
    // touching syncs, shown as a bar between 1 and 4.
    ASSERT_EQ(vdel_2pt(c.rx, stm::syllable, s[1], s[3]), 1);
    EXPECT_EQ(c.text(stm::syllable), "1 | 4");
    ASSERT_EQ(vdel_2pt(c.rx, stm::syllable, s[1], s[3]), 1) << "adjacent: nothing between";
    EXPECT_EQ(c.text(stm::syllable), "1 | 4");
    ASSERT_EQ(vdel_2pt(c.rx, stm::syllable, c.L(), s[1]), 1) << "a lone token";
    // With token 1 gone, L, s[1] and s[3] touch in a row, which makes two bars before token 4.
    EXPECT_EQ(c.text(stm::syllable), "| | 4");
    ASSERT_EQ(vinit_stm(c.rx, stm::syllable), 1);
    EXPECT_EQ(c.text(stm::syllable), "|");
    EXPECT_EQ(rxRightOf(c.rx, c.L(), stm::syllable), c.R());
    EXPECT_EQ(c.check(), "ok");
}

TEST(Chart, Marking) {
    TestChart c;
    auto s = c.fill(stm::word, {1, 2, 3});
    uint8_t adj = val::word_category::adj;
    // The range runs from the left boundary to the second inner sync, so it covers tokens 1 and 2.
    // Token 3 lies beyond s[2] and must keep its undefined category.
    ASSERT_EQ(vmark(c.rx, stm::word, fld::word::category, s[0], s[2], &adj), 1);
    int cats[3];
    RObj o = rxRightOf(c.rx, c.L(), stm::word);
    for (int &cat : cats) {
        cat = rulixGetField(stm::word, fld::word::category, TFLDS(o));
        // Steps token to token: o[1] names the sync on the right, and that sync's right neighbour
        // is the next token. This works only while no two syncs touch in the stream.
        o = rxRightOf(c.rx, rxPtr(o[1]), stm::word);
    }
    EXPECT_EQ(cats[0], val::word_category::adj);
    EXPECT_EQ(cats[1], val::word_category::adj);
    EXPECT_EQ(cats[2], val::word_category::undef);
    // A range that starts and ends at the same sync is empty. It succeeds without marking
    // anything.
    ASSERT_EQ(vmark(c.rx, stm::word, fld::word::category, c.R(), c.R(), &adj), 1);
}

TEST(Chart, MergeAdjacentSyncs) {
    TestChart c;
    Rulix_This_Struct *rx = c.rx;
    auto ph = c.fill(stm::phone, {1, 2});
    RObj survivor = ph[1];
    RObj victim = c.syncRightOf(stm::phone, survivor);  // L 1 S V 2 R
    ASSERT_EQ(vdef_proj(rx, victim, stm::word), 1);
    // From here four kinds of name refer to the victim: an entry on the pointer stack, a global
    // pointer variable, and the lpta and rpta registers. The merge has to redirect all of them,
    // since the victim does not survive it.
    ASSERT_EQ(rulixPtrStackEnter(rx), 0);
    VarStruct local{VK_POINTER, 0, {}};
    local.value.p = rxAddr(victim);
    ASSERT_EQ(rulixPtrStackPush(rx, &local), 0);
    VarStruct global{VK_POINTER, 0, {}};
    global.value.p = rxAddr(victim);
    VarStruct *globals[] = {&global};
    rx->pointer_vars = globals;
    rx->n_pointer_vars = 1;
    rx->lpta = c.plain(victim);
    rx->rpta = c.plain(victim);

    ASSERT_EQ(vmerge(rx, survivor, victim), 1);
    EXPECT_TRUE(rxMember(rx, survivor, stm::word));
    // Token 2 used to hang on the victim's right. Both lookups must now find that same token, one
    // from the survivor and one from R.
    EXPECT_EQ(rxRightOf(rx, survivor, stm::phone), rxLeftOf(rx, ph[2], stm::phone));
    EXPECT_EQ(c.text(stm::phone), "1 2");
    EXPECT_EQ(rxPtr(local.value.p), survivor);
    EXPECT_EQ(rxPtr(global.value.p), survivor);
    EXPECT_EQ(rx->lpta.sync, survivor);
    EXPECT_EQ(rx->rpta.sync, survivor);
    EXPECT_EQ(c.check(), "ok");
    rulixPtrStackLeave(rx);
    // The array and the variables it lists are locals of this test, so the runtime must let go of
    // them before they leave scope.
    rx->pointer_vars = nullptr;
    rx->n_pointer_vars = 0;

    // Merging a sync with itself is a successful no-op, unlike merging the two boundaries, which
    // is refused in either argument order.
    EXPECT_EQ(vmerge(rx, survivor, survivor), 1);
    EXPECT_EQ(vmergable(rx, c.L(), c.R()), 0);
    EXPECT_EQ(vmerge(rx, c.R(), c.L()), 0) << "the boundaries never merge";
    EXPECT_EQ(c.check(), "ok");
}

TEST(Chart, MergeWithoutAdjacencyClosesOverTheVictim) {
    TestChart c;
    auto ph = c.fill(stm::phone, {1, 2, 3});
    // Token 2 lies between the two syncs here. It is kept and now reaches R, while token 3 on the
    // victim's right is dropped, so 1 2 3 becomes 1 2.
    ASSERT_EQ(vmerge(c.rx, ph[1], ph[2]), 1);
    EXPECT_EQ(c.text(stm::phone), "1 2");
    EXPECT_EQ(c.check(), "ok");
}

TEST(Chart, BoundariesRefuseToMergeWithoutNonSequentialMode) {
    TestChart c(0);
    EXPECT_EQ(vmergable(c.rx, c.L(), c.R()), 0);
    EXPECT_EQ(vmerge(c.rx, c.L(), c.R()), 0);
    EXPECT_EQ(c.check(), "ok");
}

TEST(Chart, OrderTest) {
    TestChart c;
    Rulix_This_Struct *rx = c.rx;
    auto ph = c.fill(stm::phone, {1, 2, 3});
    // The order is strict: a sync is not left of itself.
    EXPECT_EQ(visleft(rx, ph[1], ph[1]), 0);
    EXPECT_EQ(visleft(rx, ph[1], ph[2]), 1);
    EXPECT_EQ(visleft(rx, ph[2], ph[1]), 0);
    EXPECT_EQ(visright(rx, ph[2], ph[1]), 1);
    EXPECT_EQ(visleft(rx, c.L(), c.R()), 1);
    EXPECT_EQ(visleft(rx, c.R(), c.L()), 0);
    // Flagged syncs are ordered by their streams.
    RObj in1 = vins_sync(rx, stm::inp, c.L(), c.R());
    RObj in2 = vins_sync(rx, stm::inp, in1, c.R());
    // The flags are set by hand to take these syncs out of the trusted spine order, and cleared
    // again before the chart is checked.
    SETNONSEQ(in1);
    SETNONSEQ(in2);
    EXPECT_EQ(visleft(rx, in1, in2), 1);
    EXPECT_EQ(visleft(rx, in2, in1), 0);
    EXPECT_EQ(visleft(rx, c.L(), in2), 1);
    CLRNONSEQ(in1);
    CLRNONSEQ(in2);
    EXPECT_EQ(c.check(), "ok");
}

// Thousands of syncs made at one place exhaust the gap between two order
// numbers again and again; the spine keeps increasing numbers and the order
// test its answers.
TEST(Chart, OrderNumbersOfManySyncsAtOnePlace) {
    struct Case {
        const char *name;
        int where;  // 0 right of L, 1 left of R, 2 right of the last made
    };
    for (Case k : {Case{"after the left boundary", 0},
                   Case{"before the right boundary", 1},
                   Case{"after the last one", 2}}) {
        TestChart c;
        Rulix_This_Struct *rx = c.rx;
        RObj a = c.syncRightOf(stm::phone, c.L()), b = c.syncRightOf(stm::phone, a);
        RObj last = a;
        for (int i = 0; i < 3000; i++) {
            // The insertion point differs per case. Working at L places every new sync before the
            // earlier ones, working at R places it after them, and the third case keeps squeezing
            // new syncs between the last one made and b.
            RObj left = k.where == 0   ? c.L()
                        : k.where == 1 ? rxLeftOf(rx, c.R(), stm::phone)
                                       : last;
            last = vins_sync(rx, stm::phone, left, rxRightOf(rx, left, stm::phone));
            ASSERT_NE(last, nullptr);
        }
        EXPECT_EQ(c.check(), "ok") << k.name;
        std::vector<RObj> spine;
        for (RObj x = c.L(); x; x = SPINER(rx, x)) spine.push_back(x);
        // The spine holds 3004 syncs: 3000 from the loop, a, b and the two boundaries. A stride of
        // 97 tests 31 neighbouring pairs, from index 0 to 2910.
        for (size_t i = 0; i + 1 < spine.size(); i += 97) {
            EXPECT_EQ(visleft(rx, spine[i], spine[i + 1]), 1) << k.name << " " << i;
            EXPECT_EQ(visleft(rx, spine.back(), spine[i]), 0) << k.name << " " << i;
        }
        EXPECT_EQ(visleft(rx, a, b), 1) << k.name;
        EXPECT_EQ(c.check(), "ok") << k.name;
    }
}

// A sync made while non-sequential mode is off is not on the spine, and the
// trusted syncs of a stream made sequential again need not be in its
// order: the order numbers cannot answer until the chart is set up afresh.
TEST(Chart, OrderNumbersUnsure) {
    TestChart c;
    Rulix_This_Struct *rx = c.rx;
    auto ph = c.fill(stm::phone, {1, 2});
    EXPECT_EQ(rx->chart->order_unsure, 0);
    const int same[] = {stm::inp, stm::char_count};
    // The list is the complete set of non-sequential streams, not an addition to it. Passing both
    // entries repeats the present state, while passing a count of 1 leaves char_count out and so
    // turns it sequential.
    rulixSetNonSequential(rx, 2, same);
    EXPECT_EQ(rx->chart->order_unsure, 0) << "no stream became sequential";
    rulixSetNonSequential(rx, 1, same);
    EXPECT_EQ(rx->chart->order_unsure, 1) << "char_count became sequential";
    // The order test still has to give the right answer while the numbers are unsure.
    EXPECT_EQ(visleft(rx, ph[1], c.R()), 1);
    // initrulix is told to read kCount entries from this array, so it must list at least that many
    // streams. Resetting all of them is what clears order_unsure; ph must not be used afterwards.
    const int all[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    initrulix(rx, stm::kCount, all);
    EXPECT_EQ(rx->chart->order_unsure, 0);
    rx->ccode->nonseq_mode = 0;
    RObj off = vins_sync(rx, stm::phone, c.L(), c.R());
    rx->ccode->nonseq_mode = 1;
    // Switching the mode back on does not restore certainty, because the sync made in between
    // still has no place on the spine.
    EXPECT_EQ(rx->chart->order_unsure, 1);
    EXPECT_EQ(rxSpineOrder(off), 0u) << "off the spine";
    EXPECT_EQ(visleft(rx, off, c.R()), 0) << "the spine does not lead to it";
    initrulix(rx, stm::kCount, all);
    EXPECT_EQ(rx->chart->order_unsure, 0);
    EXPECT_EQ(c.check(), "ok");
}

TEST(Chart, OrderWithoutNonSequentialMode) {
    TestChart c(0);
    auto ph = c.fill(stm::phone, {1, 2});
    // This sync shares no inner stream with the phone syncs, so only its relation to a boundary is
    // tested, as boundaries are in every stream.
    RObj w = vins_sync(c.rx, stm::word, c.L(), c.R());
    EXPECT_EQ(visleft(c.rx, ph[1], c.R()), 1);
    EXPECT_EQ(visleft(c.rx, c.R(), ph[1]), 0);
    EXPECT_EQ(visleft(c.rx, c.L(), w), 1);
    EXPECT_EQ(c.check(), "ok");
}

TEST(Chart, Scans) {
    TestChart c;
    Rulix_This_Struct *rx = c.rx;
    auto ph = c.fill(stm::phone, {1, 2});
    RObj a = c.syncRightOf(stm::phone, c.L());
    RObj b = c.syncRightOf(stm::phone, a);  // L a b 1 x 2 R
    // A reference to the state the scan functions work on, so each assignment to sc restarts the
    // scan. The third member is the direction: 1 moves right, 0 moves left. The fourth marks the
    // first step.
    ScanState &sc = rx->ccode->scan;
    sc = ScanState{c.L(), stm::phone, 1, 1, 0};
    // Starting at L, the scan passes a and b, crosses token 1 and halts on the sync behind it. The
    // first-step mark is used up on the way.
    ASSERT_EQ(vscanadvOverToken(rx, 0), 1);
    EXPECT_EQ(sc.sync, ph[1]);
    EXPECT_EQ(sc.first, 0);
    // The second argument says whether a token may be crossed. With 0 the scan refuses token 2 and
    // returns 0; with 1 it crosses it and lands on R.
    EXPECT_EQ(vscanadv(rx, 0, 0), 0) << "a token follows";
    EXPECT_EQ(vscanadv(rx, 1, 0), 1);
    EXPECT_EQ(sc.sync, c.R());
    EXPECT_EQ(vscanadv(rx, 1, 0), 0) << "the end";
    sc = ScanState{c.L(), stm::phone, 1, 1, 0};
    // Stops at b, the last sync before token 1. The variant with a marker stops earlier, at a,
    // because the marker is met before the token.
    EXPECT_EQ(vscanadvUptoToken(rx, 0), 1);
    EXPECT_EQ(sc.sync, b);
    sc = ScanState{c.L(), stm::phone, 1, 1, 0};
    EXPECT_EQ(vscanadvUptoTokenOrMarker(rx, a, 0), 1);
    EXPECT_EQ(sc.sync, a);
    sc = ScanState{c.R(), stm::phone, 0, 1, 0};
    EXPECT_EQ(vscanadv(rx, 1, 0), 1);
    EXPECT_EQ(sc.sync, ph[1]);

    // Fenced by word: a word sync holds the scan, except on the first step.
    ASSERT_EQ(vdef_proj(rx, a, stm::word), 1);
    rx->ccode->fence_count = 1;
    rx->fence_list[0] = stm::word;
    sc = ScanState{a, stm::phone, 1, 1, 0};
    EXPECT_EQ(vscanadv(rx, 1, 1), 1) << "first step";
    sc = ScanState{a, stm::phone, 1, 0, 0};
    EXPECT_EQ(vscanadv(rx, 1, 1), 0);
    EXPECT_EQ(sc.sync, a);
    // This step ignores the fence and leaves the scan at b, which is where the pass-flag step
    // below starts.
    EXPECT_EQ(vscanadv(rx, 1, 0), 1) << "fences not honoured";
    // An explicit fence mark with a pass flag lets the scan through once.
    SETFENCE(rx, b, stm::word);
    EXPECT_EQ(FENCED(rx, b, stm::word), 1);
    // Sync b is not in word, so only the explicit mark fences it. The pass flag in slot 0,
    // matching the word entry in fence_list, is spent by the step and reads 0 afterwards.
    rx->pass_flags[0] = 1;
    EXPECT_EQ(vscanadv(rx, 1, 1), 1);
    EXPECT_EQ(rx->pass_flags[0], 0);
    UNSETFENCE(rx, b, stm::word);
    rx->ccode->fence_count = 0;
    EXPECT_EQ(c.check(), "ok");
}

TEST(Chart, SequenceChecks) {
    TestChart c;
    auto ph = c.fill(stm::phone, {1, 2});
    // A sync in phone alone is reported with 1; once it is in word as well, the same call returns
    // 0.
    EXPECT_EQ(vchkseqbad(c.rx, ph[1], stm::phone, "t"), 1);
    ASSERT_EQ(vdef_proj(c.rx, ph[1], stm::word), 1);
    EXPECT_EQ(vchkseqbad(c.rx, ph[1], stm::phone, "t"), 0);
    EXPECT_EQ(visnonseq(c.rx, stm::phone, c.L(), ph[1]), 0);
    EXPECT_EQ(visnonseq(c.rx, stm::word, c.L(), ph[1]), 0) << "phone: neighbours";
    // Puts a new phone sync between L and ph[1]. The two are still neighbours in word but no
    // longer in phone, which is enough to change the answer for word.
    c.syncRightOf(stm::phone, c.L());
    EXPECT_EQ(visnonseq(c.rx, stm::word, c.L(), ph[1]), 1) << "phone now has a sync between";
}

TEST(Chart, ExhaustedHeapIsAnErrorResult) {
    TestChart c;
    Rulix_This_Struct *rx = c.rx;
    // Sets the limit to the number of system allocations already made, so the chart can use the
    // memory it holds but cannot obtain more.
    rx->chart->sys_alloc_limit = rx->chart->sys_allocs;
    auto ph = c.fill(stm::phone, {1, 2});
    RObj x = ph[1];
    int made = 0;
    while (RObj y = vins_sync(rx, stm::word, c.L(), rxRightOf(rx, c.L(), stm::word))) {
        (void)y;
        made++;
        // Ends the test if the limit is not honoured, since the loop would otherwise run on
        // without ever seeing a null result.
        ASSERT_LT(made, 100000);
    }
    EXPECT_GT(made, 0);
    ASSERT_EQ(c.check(), "ok") << "a failed insertion leaves the chart as it was";
    // A failed sync insertion can leave room for smaller objects. Taking 8-byte pieces until none
    // are left makes sure the token insertion fails too.
    while (allocRulixHeapObject(rx, 8)) {}
    EXPECT_FALSE(c.tok(stm::word, c.L(), rxRightOf(rx, c.L(), stm::word), 5));
    (void)x;
    EXPECT_EQ(c.check(), "ok");
    PointerRegister a = c.plain(c.L(), stm::Ms), b = c.plain(c.R(), stm::Ms);
    EXPECT_EQ(vrange_2pt(rx, &a, &b, stm::Ms, 206), 1);
    // A limit of 0 means no limit, so the next insertion can get fresh memory. It shows that the
    // chart remains usable after running out.
    rx->chart->sys_alloc_limit = 0;
    EXPECT_NE(vins_sync(rx, stm::word, c.L(), rxRightOf(rx, c.L(), stm::word)), nullptr);
    EXPECT_EQ(c.check(), "ok");
}

}  // namespace

namespace {

// Deleting or reinitialising frees syncs; whatever names one moves to the
// sync left of it (a fresh chart: the left boundary), never stays on freed
// memory.
TEST(Chart, FreedSyncsLeaveNoNames) {
    TestChart c;
    Rulix_This_Struct *rx = c.rx;
    ASSERT_EQ(rulixPtrStackEnter(rx), 0);
    VarStruct local{VK_POINTER, 0, {}};
    ASSERT_EQ(rulixPtrStackPush(rx, &local), 0);
    VarStruct global{VK_POINTER, 0, {}}, kept{VK_POINTER, 0, {}};
    VarStruct *globals[] = {&global, &kept};
    rx->pointer_vars = globals;
    rx->n_pointer_vars = 2;
    // Aims four names at one sync so that each deletion is tested against all of them; kept is set
    // separately to follow a different sync.
    auto point = [&](RObj x) {
        local.value.p = rxAddr(x);
        global.value.p = rxAddr(x);
        rx->lpta = c.plain(x);
        rx->rpta = c.plain(x);
    };
    auto expectAt = [&](RObj x, const char *what) {
        EXPECT_EQ(rxPtr(local.value.p), x) << what;
        EXPECT_EQ(rxPtr(global.value.p), x) << what;
        EXPECT_EQ(rx->lpta.sync, x) << what;
        EXPECT_EQ(rx->rpta.sync, x) << what;
    };

    auto ph = c.fill(stm::phone, {1, 2, 3, 4});  // L 1 a 2 b 3 c 4 R
    kept.value.p = rxAddr(ph[1]);
    point(ph[2]);
    ASSERT_EQ(vdel_1pt(rx, stm::phone, ph[2]), 1);
    expectAt(ph[1], "one-point deletion");
    EXPECT_EQ(rxPtr(kept.value.p), ph[1]);

    point(ph[3]);
    // Frees the syncs a and c that are left in phone. Both the names on c and the variable kept on
    // a must end at L, the nearest sync that stays.
    vdel_2pt(rx, stm::phone, c.L(), c.R());
    expectAt(c.L(), "two-point deletion");
    EXPECT_EQ(rxPtr(kept.value.p), c.L());
    EXPECT_EQ(c.check(), "ok");

    // A sync in phone and word outlives a reinitialised phone.
    auto w = c.fill(stm::phone, {1, 2, 3});
    ASSERT_EQ(vdef_proj(rx, w[1], stm::word), 1);
    kept.value.p = rxAddr(w[1]);
    point(w[2]);
    int phone = stm::phone;
    initrulix(rx, 1, &phone);
    // w[2] was in phone only and is freed. w[1] survives through word, so it is the nearest sync
    // to the left and takes over the names.
    expectAt(w[1], "one stream reinitialised");
    EXPECT_EQ(rxPtr(kept.value.p), w[1]);
    EXPECT_EQ(c.check(), "ok");

    point(w[1]);
    kept.value.p = rxAddr(c.R());
    std::vector<int> all;
    for (int s = 0; s < stm::kCount; s++) all.push_back(s);
    initrulix(rx, stm::kCount, all.data());
    expectAt(c.L(), "fresh chart");
    EXPECT_EQ(rxPtr(kept.value.p), c.R()) << "a boundary stays where it is";
    EXPECT_EQ(c.check(), "ok");

    // Closes the frame opened by rulixPtrStackEnter, then detaches the globals array, which is
    // local to this test.
    rulixPtrStackLeave(rx);
    rx->pointer_vars = nullptr;
    rx->n_pointer_vars = 0;
}

// A deletion over hundreds of syncs: the names of each freed sync move to
// the nearest sync left of it that stays (one in another stream too) or to
// the left boundary, however many syncs the deletion frees before it.
TEST(Chart, LongDeletionMovesEveryNameToTheSyncThatStaysLeftOfIt) {
    TestChart c;
    Rulix_This_Struct *rx = c.rx;
    std::vector<int> names(300, 1);
    std::vector<RObj> ph = c.fill(stm::phone, names);  // L, 299 syncs, R
    // The vector gets its full size up front. Growing it later would move its elements and
    // invalidate the addresses collected in globals.
    std::vector<VarStruct> vars(ph.size(), VarStruct{VK_POINTER, 0, {}});
    std::vector<VarStruct *> globals;
    std::vector<RObj> expected(ph.size());
    RObj stays = c.L();
    for (size_t i = 0; i < ph.size(); i++) {
        // Syncs 100 and 230 are words too: they stay.
        if (i == 100 || i == 230) {
            ASSERT_EQ(vdef_proj(rx, ph[i], stm::word), 1);
            stays = ph[i];
        }
        vars[i].value.p = rxAddr(ph[i]);
        globals.push_back(&vars[i]);
        // The boundaries keep their own names. Syncs 1 to 99 fall back to L, 100 to 229 to sync
        // 100, and 230 to 299 to sync 230.
        expected[i] = i == 0 || i + 1 == ph.size() ? ph[i] : stays;
    }
    rx->pointer_vars = globals.data();
    rx->n_pointer_vars = static_cast<int32_t>(globals.size());
    rx->lpta = c.plain(ph[299]);
    rx->rpta = c.plain(ph[150]);

    vdel_2pt(rx, stm::phone, c.L(), c.R());
    for (size_t i = 0; i < ph.size(); i++)
        EXPECT_EQ(rxPtr(vars[i].value.p), expected[i]) << "sync " << i;
    // Sync 299 was freed and its nearest surviving left neighbour is 230; for sync 150 it is 100.
    // The registers must follow the same rule as the variables.
    EXPECT_EQ(rx->lpta.sync, ph[230]);
    EXPECT_EQ(rx->rpta.sync, ph[100]);
    EXPECT_EQ(c.check(), "ok");
    rx->pointer_vars = nullptr;
    rx->n_pointer_vars = 0;
}

}  // namespace
