// Pointer registers, scans, tests, chart statements and loops over a small
// fixture chart: the inp text "ab c" with two words over it.

#include <gtest/gtest.h>

#include <algorithm>

#include <rulix/rulix_heap.h>
#include <rulix/rulix_scan.h>
#include <rulix/rulix_vars.h>
#include "chart_test_util.h"

namespace {

int ch(char c) {
    char name[2] = {c, 0};
    return chartValueIndex(stm::inp, 0, name);
}

VarStruct ptr(RObj sync) {
    VarStruct v{};
    v.kind = VK_POINTER;
    v.sval = -1;
    v.value.p = rxAddr(sync);
    return v;
}

RObj syncOf(const VarStruct &v) {
    return reinterpret_cast<RObj>(v.value.p);
}

// inp: a b ' ' c between L, s1, s2, s3, R; word: [L s2] gap [s3 R].
struct Fixture : TestChart {
    std::vector<RObj> in;
    Fixture() {
        in = fill(stm::inp, {ch('a'), ch('b'), ch(' '), ch('c')});
        if (rxRightOf(rx, L(), stm::word) != R()) vdel_2pt(rx, stm::word, L(), R());
        EXPECT_TRUE(vdef_proj(rx, in[2], stm::word));
        EXPECT_TRUE(vdef_proj(rx, in[3], stm::word));
        EXPECT_TRUE(tok(stm::word, L(), in[2], 1));
        EXPECT_TRUE(tok(stm::word, in[3], R(), 2));
        rx->ccode->backtrackable = 0;
    }
    // Scans of stream s from sync p rightwards.
    int scanFrom(RObj p, int s, bool right = true) {
        VarStruct v = ptr(p);
        lpta_loadp(rx, &v);
        return right ? setscan_r(rx, s) : setscan_l(rx, s);
    }
    RObj scan() const { return rx->ccode->scan.sync; }
    int stackDepth() {
        int n = 0;
        for (void *r = peekRulixStackStart(rx); r && *static_cast<uint8_t *>(r) != RSK_BOTTOM;
             r = peekRulixStackNext(rx))
            n++;
        return n;
    }
};

TEST(RulixScan, StartNeedsAMemberSyncAndATimePositionInsideATokenFails) {
    Fixture f;
    EXPECT_EQ(f.scanFrom(nullptr, stm::inp), 1);
    EXPECT_EQ(f.scanFrom(f.in[1], stm::word), 1);  // not a word boundary
    EXPECT_EQ(f.scanFrom(f.in[2], stm::word), 0);
    EXPECT_EQ(f.scan(), f.in[2]);

    RObj ms = f.syncRightOf(stm::Ms, f.L());
    f.tok(stm::Ms, f.L(), ms, 100);
    std::string before = f.text(stm::Ms);
    f.rx->lpta = f.tv(f.L(), stm::Ms, 30);
    EXPECT_EQ(setscan_r(f.rx, stm::Ms), 1);
    EXPECT_EQ(f.text(stm::Ms), before);
    EXPECT_EQ(f.check(), "ok");
}

TEST(RulixScan, LiteralMatchingPassesSyncsAndStopsAfterTheLastToken) {
    Fixture f;
    const unsigned char ab[] = {uint8_t(ch('a')), uint8_t(ch('b'))};
    const unsigned char ax[] = {uint8_t(ch('a')), uint8_t(ch('x'))};
    const unsigned char b_c[] = {uint8_t(ch('b')), uint8_t(ch(' ')), uint8_t(ch('c'))};
    ASSERT_EQ(f.scanFrom(f.L(), stm::inp), 0);
    EXPECT_EQ(test_string_s(f.rx, stm::inp, 2, ab), 0);
    EXPECT_EQ(f.scan(), f.in[2]);
    ASSERT_EQ(f.scanFrom(f.L(), stm::inp), 0);
    EXPECT_EQ(test_string_s(f.rx, stm::inp, 2, ax), 1);
    EXPECT_EQ(f.scan(), f.in[1]);  // after the first token
    // Leftward: the first symbol is the nearest token.
    ASSERT_EQ(f.scanFrom(f.R(), stm::inp, false), 0);
    const unsigned char c_b[] = {uint8_t(ch('c')), uint8_t(ch(' ')), uint8_t(ch('b'))};
    EXPECT_EQ(test_string_s(f.rx, stm::inp, 3, c_b), 0);
    EXPECT_EQ(f.scan(), f.in[1]);
    EXPECT_EQ(test_string_s(f.rx, stm::inp, 0, ab), 0);
    // An extra sync of inp between b and ' ' uses up no symbol.
    f.syncRightOf(stm::inp, f.in[2]);
    ASSERT_EQ(f.scanFrom(f.in[1], stm::inp), 0);
    EXPECT_EQ(test_string_s(f.rx, stm::inp, 3, b_c), 0);
    EXPECT_EQ(f.scan(), f.R());
    // Type-coded and 16-bit forms on the time stream.
    RObj m = f.syncRightOf(stm::Ms, f.L());
    f.tok(stm::Ms, f.L(), m, 40);
    f.tok(stm::Ms, m, f.R(), -7);
    const unsigned char ms[] = {0x00, 40, 0x80, 7};
    ASSERT_EQ(f.scanFrom(f.L(), stm::Ms), 0);
    EXPECT_EQ(test_string_i(f.rx, stm::Ms, 4, ms), 0);
    const unsigned char typed[] = {LIT_SHORT, 0x00, 40, 0x00, 7};
    ASSERT_EQ(f.scanFrom(f.L(), stm::Ms), 0);
    EXPECT_EQ(test_string(f.rx, stm::Ms, 5, typed), 1);
    const unsigned char truncated[] = {0x00};
    ASSERT_EQ(f.scanFrom(f.L(), stm::Ms), 0);
    EXPECT_EQ(test_string_i(f.rx, stm::Ms, 1, truncated), 1);
}

// The key a literal of symbols must start with at the scan: only a token
// next in the scan stream with an 8-bit key gives one, and nothing moves.
TEST(RulixScan, NextKeyByteIsTheNextTokensKeyOrNone) {
    Fixture f;
    RObj m = f.syncRightOf(stm::Ms, f.L());
    f.tok(stm::Ms, f.L(), m, 40);
    EXPECT_EQ(rulixNextKeyByte(f.rx), -1);  // no scan
    struct Case {
        RObj (*from)(Fixture &);
        int stream;
        bool rightward;
        int expect;
    } cases[] = {
        {[](Fixture &x) { return x.L(); }, stm::inp, true, ch('a')},
        {[](Fixture &x) { return x.R(); }, stm::inp, false, ch('c')},
        {[](Fixture &x) { return x.R(); }, stm::inp, true, -1},    // nothing follows
        {[](Fixture &x) { return x.L(); }, stm::Ms, true, -1},     // a 16-bit key
        {[](Fixture &x) { return x.in[2]; }, stm::inp, true, -1},  // the extra sync below
    };
    f.syncRightOf(stm::inp, f.in[2]);
    for (const Case &c : cases) {
        ASSERT_EQ(f.scanFrom(c.from(f), c.stream, c.rightward), 0);
        const ScanState before = f.rx->ccode->scan;
        EXPECT_EQ(rulixNextKeyByte(f.rx), c.expect);
        EXPECT_EQ(f.rx->ccode->scan.sync, before.sync);
    }
}

TEST(RulixScan, FieldTestLooksAheadWithoutMoving) {
    Fixture f;
    ASSERT_EQ(f.scanFrom(f.in[1], stm::inp), 0);
    EXPECT_EQ(testFldeq(f.rx, stm::inp, fld::inp::name, uint8_t(ch('b'))), 0);
    EXPECT_EQ(testFldeq(f.rx, stm::inp, fld::inp::name, uint8_t(ch('a'))), 1);
    EXPECT_EQ(f.scan(), f.in[1]);
    ASSERT_EQ(f.scanFrom(f.R(), stm::inp), 0);
    EXPECT_EQ(testFldeq(f.rx, stm::inp, fld::inp::name, uint8_t(ch('c'))), 1);  // nothing follows
    EXPECT_EQ(testFldeq(f.rx, stm::inp, 99, 0), 1);
}

TEST(RulixScan, AdvanceAndPointerTests) {
    Fixture f;
    ASSERT_EQ(f.scanFrom(f.in[2], stm::word), 0);
    EXPECT_EQ(advance_tok(f.rx), 0);  // over the gap and the second word
    EXPECT_EQ(f.scan(), f.R());
    EXPECT_EQ(advance_tok(f.rx), 1);
    ASSERT_EQ(f.scanFrom(f.in[2], stm::word), 0);
    EXPECT_EQ(advance_strm(f.rx), 0);
    EXPECT_EQ(f.scan(), f.in[3]);
    EXPECT_EQ(advance_strm(f.rx), 1);  // a token comes next
    // test_ptr reaches lpta across syncs only.
    ASSERT_EQ(f.scanFrom(f.in[2], stm::word), 0);
    VarStruct p3 = ptr(f.in[3]);
    lpta_loadp(f.rx, &p3);
    EXPECT_EQ(test_ptr(f.rx), 0);
    ASSERT_EQ(f.scanFrom(f.L(), stm::word), 0);
    lpta_loadp(f.rx, &p3);
    EXPECT_EQ(test_ptr(f.rx), 1);
}

TEST(RulixScan, ChstreamSwitchesAtASharedSyncAndPushesItsRecords) {
    Fixture f;
    ASSERT_EQ(f.scanFrom(f.L(), stm::inp), 0);
    const unsigned char ab[] = {uint8_t(ch('a')), uint8_t(ch('b'))};
    ASSERT_EQ(test_string_s(f.rx, stm::inp, 2, ab), 0);
    int depth = f.stackDepth();
    EXPECT_EQ(chstream(f.rx, 7, stm::word), 0);
    EXPECT_EQ(f.rx->ccode->scan.stream, stm::word);
    EXPECT_EQ(f.stackDepth(), depth + 2);
    auto *top = static_cast<RulixScanRec *>(peekRulixStackStart(f.rx));
    EXPECT_EQ(top->kind, RSK_SCAN);
    EXPECT_EQ(top->scan.stream, stm::inp);  // the old stream is restored
    auto *cp = static_cast<RulixChoiceRec *>(peekRulixStackNext(f.rx));
    EXPECT_EQ(cp->kind, RSK_SCAN_CHOICE);
    EXPECT_EQ(cp->label, 7);
    // From inside the first word a token is in the way.
    ASSERT_EQ(f.scanFrom(f.in[1], stm::inp), 0);
    EXPECT_EQ(chstream(f.rx, 7, stm::word), 1);
    // To the scan stream itself: switches at once.
    ASSERT_EQ(f.scanFrom(f.in[1], stm::inp), 0);
    EXPECT_EQ(chstream(f.rx, 8, stm::inp), 0);
    EXPECT_EQ(f.scan(), f.in[1]);
}

TEST(RulixScan, TestSynchStopsAtTheFirstSyncInEveryListedStream) {
    Fixture f;
    ASSERT_EQ(f.scanFrom(f.in[2], stm::inp), 0);
    EXPECT_EQ(test_synch(f.rx, 5, {stm::word}), 0);  // already there
    EXPECT_EQ(f.scan(), f.in[2]);
    ASSERT_EQ(f.scanFrom(f.in[1], stm::inp), 0);
    EXPECT_EQ(test_synch(f.rx, 5, {stm::word}), 1);  // a token first
    // A fence mark on phone holds an inp scan at s2 until a test lets it pass.
    f.rx->fence_index[stm::phone] = 0;
    f.rx->fence_list[0] = stm::phone;
    f.rx->ccode->fence_count = 1;
    SETFENCE(f.rx, f.in[2], stm::phone);
    VarStruct p2 = ptr(f.in[2]);
    lpta_loadp(f.rx, &p2);
    ASSERT_EQ(setscan_nof_r(f.rx, stm::inp), 0);
    EXPECT_EQ(advance_tok(f.rx), 1);
    EXPECT_EQ(test_fence(f.rx, 5, {stm::phone}), 0);
    EXPECT_EQ(f.rx->pass_flags[0], 1);
    EXPECT_EQ(advance_tok(f.rx), 0);
    EXPECT_EQ(f.rx->pass_flags[0], 0);
}

TEST(RulixScan, SavescptrStoresTheScanAndPushesARetry) {
    Fixture f;
    ASSERT_EQ(f.scanFrom(f.in[2], stm::word), 0);
    VarStruct v = ptr(nullptr);
    int depth = f.stackDepth();
    savescptr(f.rx, 9, &v);
    EXPECT_EQ(syncOf(v), f.in[2]);
    EXPECT_EQ(f.stackDepth(), depth + 2);
}

TEST(RulixScan, RegistersWithoutASyncRaiseARuleError) {
    Fixture f;
    VarStruct none = ptr(nullptr), out = ptr(f.in[1]);
    using Op = void (*)(Rulix_This_Struct *, int);
    for (Op op : {Op(lpta_movel),
                  Op(lpta_mover),
                  Op(lpta_ctxtl),
                  Op(lpta_ctxtr),
                  Op(rpta_movel),
                  Op(rpta_ctxtr),
                  Op(delete_1pt),
                  Op(proj_def),
                  Op(addfence)}) {
        lpta_rpta_loadp(f.rx, &none, &none);
        EXPECT_THROW(op(f.rx, stm::word), RulixError);
        catchRulixError(f.rx);
    }
    lpta_loadp(f.rx, &none);
    EXPECT_THROW(lpta_storep(f.rx, &out), RulixError);
    EXPECT_EQ(syncOf(out), f.in[1]);
    catchRulixError(f.rx);
    EXPECT_EQ(lpta_tstctxtl(f.rx, stm::word), 1);
    EXPECT_EQ(lpta_tstmover(f.rx, stm::word), 1);
    EXPECT_FALSE(rulixErrorThrown(f.rx));
}

TEST(RulixScan, ContextsAndClusterMoves) {
    Fixture f;
    VarStruct p1 = ptr(f.in[1]), out = ptr(nullptr);
    lpta_loadp(f.rx, &p1);
    lpta_ctxtl(f.rx, stm::word);
    EXPECT_EQ(f.rx->lpta.sync, f.L());
    lpta_loadp(f.rx, &p1);
    EXPECT_EQ(lpta_tstctxtr(f.rx, stm::word), 0);
    EXPECT_EQ(f.rx->lpta.sync, f.in[2]);
    lpta_mover(f.rx, stm::word);  // across the gap to the next word's start
    EXPECT_EQ(f.rx->lpta.sync, f.in[3]);
    lpta_movel(f.rx, stm::word);
    EXPECT_EQ(f.rx->lpta.sync, f.in[2]);
    lpta_storep(f.rx, &out);
    EXPECT_EQ(syncOf(out), f.in[2]);
}

TEST(RulixScan, TimeRegisterStoreSplitsTheToken) {
    Fixture f;
    f.tok(stm::Ms, f.L(), f.R(), 100);
    // lpta_loadv keeps the register's sync: the offset counts from there.
    VarStruct at = ptr(f.L()), thirty{};
    thirty.kind = VK_SHORT;
    thirty.sval = 30;
    lpta_loadp(f.rx, &at);
    lpta_loadv(f.rx, stm::Ms, &thirty);
    EXPECT_EQ(f.rx->lpta.sync, f.L());
    EXPECT_EQ(f.rx->lpta.mode, PR_TIME);
    EXPECT_EQ(f.rx->lpta.offset, 30);
    EXPECT_THROW(lpta_loadv(f.rx, stm::Ms, &at), RulixError);  // a pointer is no time
    catchRulixError(f.rx);
    VarStruct out = ptr(nullptr);
    lpta_storep(f.rx, &out);
    EXPECT_EQ(f.text(stm::Ms), "30 70");
    EXPECT_NE(syncOf(out), nullptr);
    // Loading the right register keeps the left one's offset.
    f.rx->lpta = f.tv(f.L(), stm::Ms, 20);
    VarStruct r = ptr(f.R());
    rpta_loadp(f.rx, &r);
    EXPECT_EQ(f.rx->lpta.offset, 20);
    EXPECT_EQ(f.rx->lpta.mode, PR_TIME);
    EXPECT_EQ(compare_ptas(f.rx), 0);
    EXPECT_EQ(testneq(f.rx), 0);
}

// ---- chart statements -------------------------------------------------

TEST(RulixStmt, InsertSymbolsBetweenTheRegisters) {
    Fixture f;
    VarStruct a = ptr(f.L()), b = ptr(f.in[2]);
    lpta_rpta_loadp(f.rx, &a, &b);
    const unsigned char xyz[] = {uint8_t(ch('x')), uint8_t(ch('y')), uint8_t(ch('z'))};
    EXPECT_EQ(insert_2pt_s(f.rx, stm::inp, 3, xyz, 0), 0);
    EXPECT_EQ(f.text(stm::inp),
              std::to_string(ch('x')) + " " + std::to_string(ch('y')) + " " +
                  std::to_string(ch('z')) + " " + std::to_string(ch(' ')) + " " +
                  std::to_string(ch('c')));
    // lpta stands at the sync before the last new token, rpta where it was.
    EXPECT_EQ(f.rx->rpta.sync, f.in[2]);
    RObj last = rxLeftOf(f.rx, f.in[2], stm::inp);
    EXPECT_EQ(rxPtr(last[0]), f.rx->lpta.sync);
    EXPECT_EQ(f.check(), "ok");
    // The feature row of the symbol comes with the token.
    EXPECT_EQ(rulixGetField(stm::inp, fld::inp::character_type, TFLDS(last)),
              chartValueIndex(stm::inp, fld::inp::character_type, "letter"));
    // Length 0 deletes the range and answers 0.
    lpta_rpta_loadp(f.rx, &a, &b);
    EXPECT_EQ(insert_2pt_s(f.rx, stm::inp, 0, xyz, 0), 0);
    EXPECT_EQ(f.text(stm::inp), "| " + std::to_string(ch(' ')) + " " + std::to_string(ch('c')));
    EXPECT_EQ(f.check(), "ok");
    // Equal registers form no range.
    lpta_rpta_loadp(f.rx, &b, &b);
    EXPECT_EQ(insert_2pt_s(f.rx, stm::inp, 3, xyz, 0), 1);
    // Registers the wrong way round form none either.
    lpta_rpta_loadp(f.rx, &b, &a);
    EXPECT_EQ(delete_2pt(f.rx, stm::inp, 0), 1);
    // A symbol outside the field's values inserts nothing after the range.
    const unsigned char bad[] = {LIT_SYM8, 250};
    lpta_rpta_loadp(f.rx, &a, &b);
    EXPECT_EQ(insert_2pt(f.rx, stm::inp, 2, bad, 0), 245);
    EXPECT_EQ(f.check(), "ok");
}

// Streams that disagree about the order of two syncs (phone runs s2 s1
// where inp and word run s1 s2): the order another stream gives is no
// range of phone, so a range statement of phone fails and the walk never
// passes the right boundary (it unlinked the boundary, and the next
// projection into phone went round for ever).
TEST(RulixStmt, RangeOutOfOrderInItsOwnStreamIsRefused) {
    TestChart f(0);
    std::vector<RObj> in = f.fill(stm::inp, {ch('a'), ch('b'), ch('c')});
    RObj s1 = in[1], s2 = in[2];
    ASSERT_TRUE(vdef_proj(f.rx, s1, stm::word));
    ASSERT_TRUE(vdef_proj(f.rx, s2, stm::word));
    ASSERT_TRUE(vproject(f.rx, s2, f.L(), f.R(), stm::phone));
    ASSERT_TRUE(vproject(f.rx, s1, s2, f.R(), stm::phone));
    ASSERT_EQ(visleft(f.rx, s1, s2), 1);
    f.rx->ccode->backtrackable = 0;
    VarStruct a = ptr(s1), b = ptr(s2);
    const unsigned char t[] = {1};
    lpta_rpta_loadp(f.rx, &a, &b);
    EXPECT_EQ(delete_2pt(f.rx, stm::phone, 0), 1);
    lpta_rpta_loadp(f.rx, &a, &b);
    EXPECT_EQ(insert_2pt_s(f.rx, stm::phone, 1, t, 0), 1);
    EXPECT_TRUE(rxMember(f.rx, f.R(), stm::phone));
    EXPECT_EQ(rxRightOf(f.rx, s1, stm::phone), f.R());
    // In inp the same registers still make a range.
    lpta_rpta_loadp(f.rx, &a, &b);
    EXPECT_EQ(delete_2pt(f.rx, stm::inp, 0), 0);
    EXPECT_EQ(rxRightOf(f.rx, s1, stm::inp), s2);
}

TEST(RulixStmt, TypedInsertLeftAndRight) {
    Fixture f;
    RObj m = f.syncRightOf(stm::Ms, f.L());
    f.tok(stm::Ms, f.L(), m, 10);
    f.tok(stm::Ms, m, f.R(), 20);
    VarStruct r = ptr(m);
    rpta_loadp(f.rx, &r);
    const unsigned char seq[] = {LIT_SHORT, 0x00, 5, 0x00, 6};
    insert_l(f.rx, stm::Ms, 5, seq, 0);  // a new sync between the 10 and m
    EXPECT_EQ(f.text(stm::Ms), "10 5 6 20");
    EXPECT_EQ(f.check(), "ok");
    const unsigned char only_type[] = {LIT_SHORT};
    VarStruct l = ptr(m);
    lpta_loadp(f.rx, &l);
    insert_r(f.rx, stm::Ms, 1, only_type, 0);  // only a new sync
    EXPECT_EQ(f.text(stm::Ms), "10 5 6 | 20");
    VarStruct rb = ptr(f.R());
    lpta_loadp(f.rx, &rb);
    EXPECT_THROW(insert_r(f.rx, stm::Ms, 5, seq, 0), RulixError);
    catchRulixError(f.rx);
    EXPECT_EQ(f.check(), "ok");
}

TEST(RulixStmt, MarkDeleteProjectAndFences) {
    Fixture f;
    VarStruct a = ptr(f.L()), b = ptr(f.in[2]);
    lpta_rpta_loadp(f.rx, &a, &b);
    int upper = chartValueIndex(stm::inp, fld::inp::letcase, "upper");
    EXPECT_EQ(mark_s(f.rx, stm::inp, fld::inp::letcase, uint8_t(upper), 0), 0);
    RObj ta = rxRightOf(f.rx, f.L(), stm::inp);
    EXPECT_EQ(rulixGetField(stm::inp, fld::inp::letcase, TFLDS(ta)), upper);
    // A short into a symbol field (and any value into a double field) is
    // left alone.
    EXPECT_EQ(mark_i(f.rx, stm::inp, fld::inp::letcase, 1, 0), 0);
    EXPECT_EQ(rulixGetField(stm::inp, fld::inp::letcase, TFLDS(ta)), upper);
    f.tok(stm::klatt, f.L(), f.R(), 1);
    lpta_rpta_loadp(f.rx, &a, &b);
    EXPECT_EQ(mark_i(f.rx, stm::klatt, fld::klatt::PSgain, 7, 0), 0);
    EXPECT_EQ(f.check(), "ok");
    // delete_1pt joins the two tokens around the sync.
    VarStruct p1 = ptr(f.in[1]);
    lpta_loadp(f.rx, &p1);
    delete_1pt(f.rx, stm::inp);
    EXPECT_EQ(
        f.text(stm::inp),
        std::to_string(ch('a')) + " " + std::to_string(ch(' ')) + " " + std::to_string(ch('c')));
    EXPECT_EQ(f.check(), "ok");
    // proj_def_mult projects one sync into each listed stream in order.
    VarStruct p2 = ptr(f.in[2]);
    proj_def_mult(f.rx, {stm::phone, stm::morph, stm::syllable}, &p2);
    EXPECT_TRUE(rxMember(f.rx, f.in[2], stm::phone));
    EXPECT_TRUE(rxMember(f.rx, f.in[2], stm::morph));
    EXPECT_TRUE(rxMember(f.rx, f.in[2], stm::syllable));
    lpta_loadp(f.rx, &p2);
    addfence(f.rx, stm::word);
    EXPECT_TRUE(FENCED(f.rx, f.in[2], stm::word));
    remfence(f.rx, stm::word);
    EXPECT_FALSE(FENCED(f.rx, f.in[2], stm::word));
    EXPECT_EQ(f.check(), "ok");
}

TEST(RulixStmt, InitrulixWithEveryStreamLeavesTheBoundaries) {
    Fixture f;
    int all[stm::kCount];
    for (int i = 0; i < stm::kCount; i++) all[i] = i;
    unsigned char *top = rulixHeapTop(f.rx);
    initrulix(f.rx, stm::kCount, all);
    EXPECT_NE(rulixHeapTop(f.rx), top);
    TestChart fresh;
    for (int s = 0; s < stm::kCount; s++) EXPECT_EQ(f.text(s), fresh.text(s)) << s;
    EXPECT_EQ(SPINER(f.rx, f.L()), f.R());
    EXPECT_EQ(f.rx->ccode->scan.sync, nullptr);
    EXPECT_EQ(f.check(), "ok");
    // n = 0: every stream; an unknown stream is a rule error.
    f.fill(stm::phone, {3, 4});
    initrulix(f.rx, 0, nullptr);
    EXPECT_EQ(f.text(stm::phone), fresh.text(stm::phone));
    const int bad[] = {42};
    EXPECT_THROW(initrulix(f.rx, 1, bad), RulixError);
    catchRulixError(f.rx);
}

TEST(RulixStmt, ConjMergeFollowsTheScanAcrossSyncs) {
    Fixture f;
    ASSERT_EQ(f.scanFrom(f.in[2], stm::word), 0);
    ASSERT_EQ(advance_strm(f.rx), 0);  // scan at s3
    VarStruct v = ptr(f.in[2]);
    EXPECT_EQ(conj_merge(f.rx, &v), 0);
    EXPECT_EQ(syncOf(v), f.in[3]);
    VarStruct w = ptr(f.L());
    EXPECT_EQ(conj_merge(f.rx, &w), 1);  // a word between
    EXPECT_EQ(syncOf(w), f.L());
}

// ---- loops ----------------------------------------------------------------

TEST(RulixLoop, ForallRightRunsOnceMoreAtTheRightBoundary) {
    Fixture f;
    VarStruct v = ptr(f.in[3]);  // the sync before the last inp token
    EXPECT_EQ(forall_adv_r(f.rx, 100, 101, 102, stm::inp, &v), 2);
    EXPECT_EQ(syncOf(v), f.R());
    EXPECT_EQ(f.rx->pending_label, 102);
    EXPECT_EQ(f.rx->ccode->backtrackable, 1);
    f.rx->pending_label = 0;
    EXPECT_EQ(forall_adv_r(f.rx, 100, 101, 102, stm::inp, &v), 0);
    EXPECT_EQ(f.rx->ccode->stmt_label, 100);
    EXPECT_EQ(f.rx->ccode->loop_label, 101);
    VarStruct none = ptr(nullptr), inside = ptr(f.in[1]);
    EXPECT_EQ(forall_adv_r(f.rx, 100, 101, 102, stm::inp, &none), 1);
    EXPECT_EQ(forall_adv_r(f.rx, 100, 101, 102, stm::word, &inside), 1);
}

TEST(RulixLoop, OverAndUptoStepsOverWholeTokens) {
    Fixture f;
    // word: [L s2] gap [s3 R]
    VarStruct v = ptr(f.L());
    EXPECT_EQ(forall_adv_upto_r(f.rx, 1, 2, 3, stm::word, &v), 2);
    EXPECT_EQ(syncOf(v), f.in[3]);  // in front of the second word
    EXPECT_EQ(forall_adv_upto_r(f.rx, 1, 2, 3, stm::word, &v), 0);
    v = ptr(f.in[2]);
    EXPECT_EQ(forall_adv_over_r(f.rx, 1, 2, 3, stm::word, &v), 2);
    EXPECT_EQ(syncOf(v), f.R());
    v = ptr(f.R());
    EXPECT_EQ(forall_adv_over_l(f.rx, 1, 2, 3, stm::word, &v), 2);
    EXPECT_EQ(syncOf(v), f.in[3]);
    EXPECT_EQ(forall_adv_l(f.rx, 1, 2, 3, stm::word, &v), 2);  // across the gap
    EXPECT_EQ(syncOf(v), f.in[2]);
    // forto: a marker at the next position ends the loop at once.
    VarStruct m = ptr(f.in[3]);
    v = ptr(f.in[2]);
    EXPECT_EQ(forto_adv_r(f.rx, 1, 2, 3, stm::word, &v, &m), 0);
    v = ptr(f.L());
    EXPECT_EQ(forto_adv_upto_r(f.rx, 1, 2, 3, stm::word, &v, &m), 0);
    m = ptr(f.R());
    v = ptr(f.L());
    EXPECT_EQ(forto_adv_upto_r(f.rx, 1, 2, 3, stm::word, &v, &m), 2);
    EXPECT_EQ(syncOf(v), f.in[3]);
}

TEST(RulixLoop, LoopStepsClearTheStackAndIgnoreFences) {
    Fixture f;
    f.rx->fence_index[stm::word] = 0;
    f.rx->fence_list[0] = stm::word;
    f.rx->ccode->fence_count = 1;
    VarStruct v = ptr(f.in[2]);
    lpta_loadp(f.rx, &v);
    ASSERT_EQ(setscan_nof_r(f.rx, stm::inp), 0);
    EXPECT_EQ(advance_tok(f.rx), 1);  // held at a word boundary
    rulixPushScanChoice(f.rx, 4);
    EXPECT_GT(f.stackDepth(), 0);
    EXPECT_EQ(forall_adv_r(f.rx, 1, 2, 3, stm::inp, &v), 2);
    EXPECT_EQ(f.stackDepth(), 0);
    EXPECT_EQ(syncOf(v), f.in[3]);
    EXPECT_EQ(forall_adv_r(f.rx, 1, 2, 3, stm::inp, &v), 2);
    EXPECT_EQ(syncOf(v), f.R());
}

TEST(RulixLoop, NumericForLoopsCountUpAndDown) {
    Fixture f;
    f.rx->ccode->stmt_label = 40;
    VarStruct v = numberVar(VK_SHORT, 1), limit = numberVar(VK_LONG, 3),
              step = numberVar(VK_SHORT, 1);
    EXPECT_EQ(for_test(f.rx, &v, &limit, &step), 0);
    std::vector<int> seen{v.sval};
    while (for_adv(f.rx, 40, 41, &v, &limit, &step) == 2) seen.push_back(v.sval);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(v.sval, 4);
    // A negative step counts down and stops below the limit.
    VarStruct d = numberVar(VK_DOUBLE, 2.5), low = numberVar(VK_SHORT, 1),
              down = numberVar(VK_SHORT, -1);
    int passes = 1;
    while (for_adv(f.rx, 40, 41, &d, &low, &down) == 2) passes++;
    EXPECT_EQ(passes, 2);  // 2.5, 1.5
    // Already beyond the limit: the statement label becomes pending.
    VarStruct big = numberVar(VK_SHORT, 9);
    f.rx->pending_label = 0;
    EXPECT_EQ(for_test(f.rx, &big, &limit, &step), 2);
    EXPECT_EQ(f.rx->pending_label, 40);
    EXPECT_EQ(f.rx->ccode->backtrackable, 0);
    // forall_to_test: equal pointers leave the loop.
    VarStruct a = ptr(f.in[1]), b = ptr(f.in[1]), c = ptr(f.in[2]);
    f.rx->pending_label = 0;
    EXPECT_EQ(forall_to_test(f.rx, &a, &c), 0);
    EXPECT_EQ(forall_to_test(f.rx, &a, &b), 2);
    EXPECT_EQ(f.rx->pending_label, 40);
    f.rx->pending_label = 0;
    VarStruct to = ptr(nullptr);
    EXPECT_EQ(forall_cont_from(f.rx, 50, 51, 0, &to, &c), 2);
    EXPECT_EQ(syncOf(to), f.in[2]);
    EXPECT_EQ(f.rx->ccode->stmt_label, 50);
}

TEST(RulixScan, ValueTestsAndTokenCopies) {
    Fixture f;
    VarStruct seven = numberVar(VK_SHORT, 7), three = numberVar(VK_SHORT, 3);
    EXPECT_EQ(if_testlt_v_i(f.rx, &seven, 5), 0);  // 5 < 7
    EXPECT_EQ(if_testlt_v_i(f.rx, &three, 5), 1);
    EXPECT_EQ(if_testge_v_lng(f.rx, &three, 3), 0);
    EXPECT_EQ(f.rx->chart->value_stack_top, -1);
    // savetok copies the token just passed; at the left boundary there is none.
    TokenVar t{};
    t.var.kind = stm::inp;
    t.var.sval = -1;
    ASSERT_EQ(f.scanFrom(f.L(), stm::inp), 0);
    EXPECT_EQ(savetok(f.rx, &t.var), 1);
    ASSERT_EQ(advance_tok(f.rx), 0);
    EXPECT_EQ(savetok(f.rx, &t.var), 0);
    EXPECT_EQ(rulixGetField(stm::inp, 0, rxTokenVarArea(&t.var)), ch('a'));
    TokenVar u{};
    u.var.kind = stm::inp;
    u.var.sval = -1;
    settvar_s(f.rx, &u.var, uint8_t(ch('a')));
    EXPECT_EQ(testeq_tvars(f.rx, &t.var, &u.var), 0);
    settvar_s(f.rx, &u.var, uint8_t(ch('b')));
    EXPECT_EQ(testneq_tvars(f.rx, &t.var, &u.var), 0);
    // insert_2ptv with the token variable replaces the range by its token.
    VarStruct l = ptr(f.in[2]), r = ptr(f.in[3]);
    lpta_rpta_loadp(f.rx, &l, &r);
    EXPECT_EQ(insert_2ptv(f.rx, stm::inp, &u.var, 0), 0);
    EXPECT_EQ(f.text(stm::inp),
              std::to_string(ch('a')) + " " + std::to_string(ch('b')) + " " +
                  std::to_string(ch('b')) + " " + std::to_string(ch('c')));
    // A short variable into the time stream: its value is the key.
    VarStruct d = numberVar(VK_SHORT, 25);
    lpta_rpta_loadp(f.rx, &l, &r);
    EXPECT_EQ(insert_2ptv(f.rx, stm::Ms, &d, 0), 0);
    EXPECT_EQ(f.text(stm::Ms), "| 25 |");
    EXPECT_EQ(f.check(), "ok");
}

}  // namespace

// A new sync made beside a phone boundary (a transition's end) keeps its
// place among the streams it is copied into, and boundaries projected
// into a further stream afterwards come in chart order.
TEST(RulixStmt, NewSyncBesideABoundaryKeepsTheOrderOfEveryStream) {
    Fixture f;
    const RObj a = f.L(), b = f.in[1], c = f.in[3], z = f.R();
    for (RObj x : {b, c}) ASSERT_TRUE(vdef_proj(f.rx, x, stm::phone));
    if (rxRightOf(f.rx, a, stm::phone) != b) vdel_2pt(f.rx, stm::phone, a, b);
    ASSERT_TRUE(f.tok(stm::phone, a, b, 1));
    ASSERT_TRUE(f.tok(stm::phone, b, c, 2));
    ASSERT_TRUE(f.tok(stm::phone, c, z, 3));
    const unsigned char empty[] = {LIT_SYM8};
    RObj made[2];
    int k = 0;
    for (RObj x : {b, c}) {
        VarStruct v = ptr(x);
        lpta_loadp(f.rx, &v);
        insert_r(f.rx, stm::phone, 1, empty, 1);
        made[k++] = f.rx->rpta.sync;
    }
    EXPECT_EQ(f.check(), "ok");
    for (RObj x : {b, made[0], c, made[1]}) ASSERT_TRUE(vdef_proj(f.rx, x, stm::Ms));
    EXPECT_EQ(f.check(), "ok");
    const RObj order[] = {a, b, made[0], c, made[1], z};
    for (size_t i = 0; i + 1 < std::size(order); i++) {
        EXPECT_TRUE(visleft(f.rx, order[i], order[i + 1])) << i;
        EXPECT_EQ(rxRightOf(f.rx, order[i], stm::Ms), order[i + 1]) << i;
    }
}
