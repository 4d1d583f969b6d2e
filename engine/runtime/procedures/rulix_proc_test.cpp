// The run-time records and backtracking as the protocol uses them, the
// pointer stack and arguments.
#include <rulix/rulix_proc.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rulix_rt_test_util.h"

namespace {

// A procedure frame entered by hand, for record-level tests.
struct Frame {
    Rulix_This_Struct *rx;
    ProcFrameStruct f{};
    uint8_t idx[16] = {}, list[16] = {}, pass[17] = {};
    int entered;
    explicit Frame(Rulix_This_Struct *r) : rx(r), entered(ventproc(r, &f, idx, list, pass)) {}
    ~Frame() {
        if (entered == 0) vretproc(rx, 94);
    }
};

// A scan-advance choice point with its scan restore above it.
void pushScanChoice(Rulix_This_Struct *rx, int32_t label) {
    auto *c = static_cast<RulixChoiceRec *>(pushRulixStack(rx, rx->chart->rec_choice));
    c->kind = RSK_SCAN_CHOICE;
    c->label = label;
    auto *s = static_cast<RulixScanRec *>(pushRulixStack(rx, rx->chart->rec_scan));
    s->kind = RSK_SCAN;
    s->scan = rx->ccode->scan;
}

struct Proto : ::testing::Test {
    RtInstance t;
    void SetUp() override { ASSERT_NE(t.rx, nullptr); }
};

TEST_F(Proto, BacktrackingEdges) {
    Frame fr(t.rx);
    ASSERT_EQ(fr.entered, 0);
    // A test that fails at once resumes at its statement's label.
    starttest(t.rx, 10);
    EXPECT_EQ(vback(t.rx, 0), 10);
    // A statement completing inside an open alternative resumes at its own
    // label, not at the alternative's.
    starttest(t.rx, 11);
    bspush_ca_boa(t.rx, 20);
    EXPECT_EQ(vback(t.rx, 1), 11);
    // A negated begin skips one further alternative.
    starttest(t.rx, 12);
    bspush_boa(t.rx);
    bspush_ca(t.rx, 21);
    bspush_nboa(t.rx);
    EXPECT_EQ(vback(t.rx, 0), 12);
    starttest(t.rx, 13);
    bspush_boa(t.rx);
    bspush_ca(t.rx, 22);
    EXPECT_EQ(vback(t.rx, 0), 22);
    // A pending label is answered without touching the stack.
    starttest(t.rx, 14);
    unsigned char *top = rulixStackTop(t.rx);
    t.rx->pending_label = 77;
    EXPECT_EQ(vback(t.rx, 0), 77);
    EXPECT_EQ(t.rx->pending_label, 0);
    EXPECT_EQ(rulixStackTop(t.rx), top);
    // A scan-advance choice point at the end of its stream is dropped.
    ScanState &sc = t.rx->ccode->scan;
    sc.sync = t.R();
    sc.stream = stm::word;
    sc.dir = 1;
    pushScanChoice(t.rx, 30);
    EXPECT_EQ(vback(t.rx, 0), 14);
    // ... and one that can advance answers its label with the scan moved on.
    RObj mid = vins_sync(t.rx, stm::word, t.L(), t.R());
    starttest(t.rx, 15);
    sc.sync = t.L();
    pushScanChoice(t.rx, 31);
    sc.sync = t.R();  // moved by the test that then fails
    EXPECT_EQ(vback(t.rx, 0), 31);
    EXPECT_EQ(sc.sync, mid);
    // Nothing left: the frame boundary answers -1 and stays.
    EXPECT_EQ(vback(t.rx, 0), 15);
    EXPECT_EQ(vback(t.rx, 0), -1);
    EXPECT_EQ(rulixStackTop(t.rx), t.rx->ccode->current_frame);
    // A raised flag answers -1 whatever is on the stack.
    starttest(t.rx, 16);
    throwRulixErrorNow(t.rx);
    EXPECT_EQ(vback(t.rx, 0), -1);
    catchRulixError(t.rx);
}

// starttest clears back to the bottom marker when one is set.
TEST_F(Proto, BottomMarkerFencesInnerClears) {
    Frame fr(t.rx);
    starttest(t.rx, 40);
    bspush_ca(t.rx, 41);
    bspush_vbot(t.rx);
    starttest(t.rx, 42);  // an inner loop's statement
    EXPECT_EQ(vback(t.rx, 0), 42);
    bspop_vbot(t.rx);
    EXPECT_EQ(vback(t.rx, 0), 41);
    EXPECT_EQ(vback(t.rx, 0), 40);
}

// The procedure layer pushes and pops its fixed records with sizes known at
// compile time: they must be the ones the chart layer reads records with.
TEST_F(Proto, FixedRecordSizesAreTheChartStates) {
    const RulixChartState *cs = t.rx->chart;
    EXPECT_EQ(RULIX_REC_CHOICE, cs->rec_choice);
    EXPECT_EQ(RULIX_REC_SCAN, cs->rec_scan);
    EXPECT_EQ(RULIX_REC_BOA, cs->rec_boa);
    EXPECT_EQ(RULIX_REC_BOTTOM, cs->rec_bottom);
    EXPECT_EQ(RULIX_REC_VARHDR, cs->rec_varhdr);
}

// A cut drops records without replaying them; bottom markers set among the
// dropped records go back to the ones they covered, one below the mark stays.
TEST_F(Proto, CutRestoresBottomMarkersAboveTheMark) {
    Frame fr(t.rx);
    RulixChartState *cs = t.rx->chart;
    unsigned char *const outer = cs->vbot;
    starttest(t.rx, 50);
    bspush_vbot(t.rx);  // below the mark: stays
    unsigned char *const kept = cs->vbot;
    bspush_ca_scan_boa(t.rx, 51);
    unsigned char *mark = rulixStackTop(t.rx);
    // Nothing above the mark but plain records: the marker is untouched.
    bspush_ca(t.rx, 52);
    bspush_ca_scan(t.rx, 53);
    rulixCutTo(t.rx, mark);
    EXPECT_EQ(rulixStackTop(t.rx), mark);
    EXPECT_EQ(cs->vbot, kept);
    // Two nested markers above the mark, with records between: both go.
    bspush_ca(t.rx, 54);
    bspush_vbot(t.rx);
    bspush_ca_scan(t.rx, 55);
    bspush_vbot(t.rx);
    bspush_ca(t.rx, 56);
    rulixCutTo(t.rx, mark);
    EXPECT_EQ(rulixStackTop(t.rx), mark);
    EXPECT_EQ(cs->vbot, kept);
    // What is left replays as before: the alternative, then the statement.
    EXPECT_EQ(vback(t.rx, 0), 51);
    bspop_boa(t.rx);
    bspop_vbot(t.rx);
    EXPECT_EQ(cs->vbot, outer);
    EXPECT_EQ(vback(t.rx, 0), 50);
}

TEST_F(Proto, EntryAndReturnRestoreTheCaller) {
    RulixCcodeState *cc = t.rx->ccode;
    Frame outer(t.rx);
    const int fs[] = {stm::word, stm::inton_phr};
    fence(t.rx, 2, fs);
    EXPECT_EQ(cc->fence_count, 2);
    EXPECT_EQ(t.rx->fence_index[stm::inton_phr], 1);
    EXPECT_EQ(t.rx->fence_index[stm::phone], t.rx->stream_count);
    cc->backtrackable = 1;
    cc->comparison = -1;
    t.rx->lpta.sync = t.L();
    npush_i(t.rx, 4);
    uint8_t *list = t.rx->fence_list;
    {
        Frame inner(t.rx);
        fence(t.rx, 0, nullptr);
        cc->backtrackable = 0;
        cc->comparison = 1;
        t.rx->lpta.sync = t.R();
        npush_i(t.rx, 5);
        EXPECT_EQ(cc->fence_count, 0);
        EXPECT_EQ(vonstack(t.rx, nullptr), &inner.f);
        inner.entered = 1;
        EXPECT_EQ(vretproc(t.rx, 94), 0);
    }
    EXPECT_EQ(cc->fence_count, 2);
    EXPECT_EQ(t.rx->fence_list, list);
    EXPECT_EQ(cc->backtrackable, 1);
    EXPECT_EQ(cc->comparison, -1);
    EXPECT_EQ(t.rx->lpta.sync, t.L());
    EXPECT_EQ(t.rx->chart->value_stack_top, 0);
    outer.entered = 1;
    t.rx->init->outer_result = 0;
    EXPECT_EQ(vretproc(t.rx, 94), 0);
    EXPECT_EQ(t.rx->init->outer_result, 234);
    EXPECT_EQ(ventproc(t.rx, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(Proto, PointerStackAndSavedPointers) {
    Frame fr(t.rx);
    VarStruct a{}, b{};
    EXPECT_EQ(push_ptr_init(t.rx, &a), 1);
    EXPECT_EQ(a.kind, VK_POINTER);
    EXPECT_EQ(push_ptr(t.rx, &b), 1);
    a.value.p = b.value.p = reinterpret_cast<uintptr_t>(t.L());
    t.p1.value.p = reinterpret_cast<uintptr_t>(t.L());
    set_saved_ptrs(t.rx, t.L(), t.R());
    EXPECT_EQ(a.value.p, reinterpret_cast<uintptr_t>(t.R()));
    EXPECT_EQ(b.value.p, reinterpret_cast<uintptr_t>(t.R()));
    EXPECT_EQ(t.p1.value.p, reinterpret_cast<uintptr_t>(t.R()));
}

TEST_F(Proto, GetParm) {
    Frame fr(t.rx);
    VarStruct local{};
    VarStruct p = ptrVar(t.R());
    EXPECT_EQ(get_parm(t.rx, &local, &p, VK_POINTER), 0);
    EXPECT_EQ(local.value.p, reinterpret_cast<uintptr_t>(t.R()));
    EXPECT_EQ(t.rx->ccode->ptr_count, 2);  // registered
    // A token argument passes its selected field, read by the field's kind.
    TokenVar ph{};
    ph.var.kind = stm::phone;
    settvar_s(t.rx, &ph.var, 9);
    ph.var.sval = fld::phone::duration;
    move_i(t.rx, &ph.var, 140);
    ph.var.sval = fld::phone::name;
    EXPECT_EQ(get_parm(t.rx, &local, &ph.var, VK_LONG), 0);
    EXPECT_EQ(local.value.l, 9);
    EXPECT_EQ(ph.var.sval, -1);
    ph.var.sval = fld::phone::duration;
    EXPECT_EQ(get_parm(t.rx, &local, &ph.var, VK_SHORT), 0);
    EXPECT_EQ(local.sval, 140);
    VarStruct l{};
    l.kind = VK_LONG;
    l.value.l = 0x12348001;
    EXPECT_EQ(get_parm(t.rx, &local, &l, VK_SHORT), 0);
    EXPECT_EQ(local.sval, static_cast<int16_t>(0x8001));  // no marker translation
    EXPECT_EQ(get_parm(t.rx, &local, &l, VK_DOUBLE), 0);
    EXPECT_EQ(local.value.d, static_cast<double>(0x12348001));
    // A number of the local's own kind comes over as it is.
    VarStruct same[3]{};
    same[0].kind = VK_SHORT;
    same[0].sval = -300;
    same[1].kind = VK_LONG;
    same[1].value.l = -0x12348001;
    same[2].kind = VK_DOUBLE;
    same[2].value.d = -2.75;
    for (VarStruct &v : same) {
        VarStruct to{};
        EXPECT_EQ(get_parm(t.rx, &to, &v, v.kind), 0);
        EXPECT_EQ(to.kind, v.kind);
        EXPECT_EQ(to.sval, v.sval);
        EXPECT_EQ(std::memcmp(&to.value, &v.value, sizeof to.value), 0) << v.kind;
    }
    VarStruct sym{};
    sym.kind = VK_SYM8;
    EXPECT_EQ(get_parm(t.rx, &local, &sym, VK_LONG), 1);
    EXPECT_EQ(get_parm(t.rx, &local, &l, VK_SYM16), 1);
}

TEST_F(Proto, StopStatementsAreRuleErrors) {
    EXPECT_THROW(halt(t.rx), RulixError);
    catchRulixError(t.rx);
    EXPECT_THROW(abort_1(t.rx), RulixError);
    EXPECT_EQ(t.rx->ccode->return_code, -7);
    catchRulixError(t.rx);
    EXPECT_EQ(vcmdend(t.rx, 3), 3);
    EXPECT_EQ(rulixErrorThrown(t.rx), 1);
    catchRulixError(t.rx);
    embedErrorCallback(t.rx);
    EXPECT_EQ(rulixErrorThrown(t.rx), 1);
    catchRulixError(t.rx);
}

}  // namespace
