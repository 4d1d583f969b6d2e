// Start-up of an instance: sub-states, the engine hooks, the reset before a
// run and the two program entries.
#include <rulix/rulix_start.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rulix_rt_test_util.h"

namespace {

// The default RtInstance is already started, so these values come from runtime_new, vcmdinit and
// vinitrun together. The return code is still -1 because a start alone runs no procedure.
TEST(Startup, FreshInstance) {
    EXPECT_EQ(runtime_new(nullptr), 0);
    runtime_delete(nullptr);
    RtInstance t;
    ASSERT_NE(t.rx, nullptr);
    for (int s = 0; s < t.rx->stream_count; s++)
        EXPECT_EQ(t.rx->fence_index[s], t.rx->stream_count);
    EXPECT_EQ(t.rx->ccode->fence_count, 0);
    EXPECT_EQ(t.rx->ccode->return_code, -1);
    EXPECT_EQ(t.rx->ccode->projection_option, 1);
    EXPECT_EQ(t.rx->ccode->right_link_index, t.rx->stream_count + 6);
    EXPECT_EQ(t.rx->init->stmt_kind_count, 5);
    EXPECT_STREQ(t.rx->init->stmt_kind_names[3], "LOOP");
    EXPECT_EQ(t.rx->left_boundary_var->value.p, reinterpret_cast<uintptr_t>(t.L()));
    EXPECT_EQ(t.rx->right_boundary_var->value.p, reinterpret_cast<uintptr_t>(t.R()));
    EXPECT_EQ(t.t_inp.var.kind, stm::inp);
    EXPECT_EQ(t.t_inp.var.sval, -1);
}

}  // namespace

// The engine boundary's sub-states as the engine would define them.
struct DlangState {
    int made;
};
// Defined outside the unnamed namespace so that it is the same type the instance's link member
// points to. The delete in the hook needs the complete type.
struct EngineLinkState {
    int made;
};

namespace {

// The hooks capture nothing, so they record their calls in this shared list. A test must clear it
// before it counts on the contents.
std::vector<std::string> &hookCalls() {
    static thread_local std::vector<std::string> calls;
    return calls;
}

// The entries are positional: make and free the synthesizer state, then make and free the link.
// The recorded text depends on whether logio exists at that moment, so a plain "dlang_new" shows
// that it ran before logio_new, and a plain "vellac_new" that it ran after.
const RulixEngineHooks kHooks = {
    [](Rulix_This_Struct *self) {
        hookCalls().push_back(self->logio ? "dlang_new after logio" : "dlang_new");
        self->synth = new DlangState{1};
        return 0;
    },
    [](Rulix_This_Struct *self) {
        hookCalls().push_back("dlang_delete");
        delete self->synth;
        self->synth = nullptr;
    },
    [](Rulix_This_Struct *self) {
        hookCalls().push_back(self->logio ? "vellac_new" : "vellac_new before logio");
        self->link = new EngineLinkState{2};
        return 0;
    },
    [](Rulix_This_Struct *self) {
        hookCalls().push_back("vellac_delete");
        delete self->link;
        self->link = nullptr;
    },
};

TEST(Startup, EngineHooksMakeAndFreeTheBoundarySubStates) {
    hookCalls().clear();
    {  // no table yet: the two sub-states stay null
        RtInstance t;
        ASSERT_NE(t.rx, nullptr);
        EXPECT_EQ(t.rx->synth, nullptr);
        EXPECT_EQ(t.rx->link, nullptr);
        EXPECT_NE(t.rx->logio, nullptr);
    }
    // Deletion frees the synthesizer state before the link, the same order as creation and not its
    // reverse.
    Rulix_This_Struct *rx = rulixInstanceNew(nullptr, 1, &kHooks);
    ASSERT_NE(rx, nullptr);
    ASSERT_NE(rx->synth, nullptr);
    EXPECT_EQ(rx->synth->made, 1);
    ASSERT_NE(rx->link, nullptr);
    EXPECT_EQ(rx->link->made, 2);
    rulixInstanceDelete(rx);
    EXPECT_EQ(
        hookCalls(),
        (std::vector<std::string>{"dlang_new", "vellac_new", "dlang_delete", "vellac_delete"}));

    // A failing synthesizer state stops the creation there: its code is
    // passed on and nothing after it is made.
    hookCalls().clear();
    // Only the one entry is replaced, so the delete hooks of the copy still run, here on states
    // that are null.
    RulixEngineHooks failing = kHooks;
    failing.dlang_new = [](Rulix_This_Struct *) {
        hookCalls().push_back("dlang_new");
        return -5;
    };
    // This instance lies on the stack and has no enclosing block, so it is cleaned up with
    // runtime_delete and must not go to rulixInstanceDelete.
    Rulix_This_Struct bare{};
    bare.hooks = &failing;
    EXPECT_EQ(runtime_new(&bare), -5);
    EXPECT_EQ(bare.logio, nullptr);
    EXPECT_EQ(bare.link, nullptr);
    runtime_delete(&bare);
    EXPECT_EQ(bare.init, nullptr);
    // No "vellac_new" appears, since creation ended at -5, yet both delete hooks were called.
    EXPECT_EQ(hookCalls(),
              (std::vector<std::string>{"dlang_new", "dlang_delete", "vellac_delete"}));
}

// The cases share one instance, so tokens kept under code 0 are still there when -7 comes and
// clears them.
TEST(Startup, VinitrunRebuildsOnlyAfterNoOrAbortedRun) {
    RtInstance t;
    ASSERT_NE(t.rx, nullptr);
    struct Case {
        int code;
        bool rebuilt;
    } cases[] = {{-1, true}, {0, false}, {-7, true}, {5, false}};
    for (const Case &c : cases) {
        t.insertLeftOf(stm::phone, t.R(), 4);
        // Counted after the insertion, so a smaller count after vinitrun can only mean a rebuilt
        // chart.
        int before = t.tokens_in(stm::phone);
        setRulixReturnCode(t.rx, c.code);
        // The flag and the token variable are made dirty in each case, to show that they are reset
        // even when the chart is kept.
        t.rx->init->chart_changed = 1;
        t.t_phone.var.sval = 3;
        rxTokenVarArea(&t.t_phone.var)[0] = 9;
        ASSERT_EQ(vinitrun(t.rx), 1);
        EXPECT_EQ(t.tokens_in(stm::phone) < before, c.rebuilt) << c.code;
        EXPECT_EQ(t.rx->left_boundary_var->value.p, reinterpret_cast<uintptr_t>(t.L()));
        EXPECT_EQ(t.rx->right_boundary_var->value.p, reinterpret_cast<uintptr_t>(t.R()));
        EXPECT_EQ(t.rx->init->chart_changed, 0);
        EXPECT_EQ(t.t_phone.var.sval, -1);
        EXPECT_EQ(rxTokenVarArea(&t.t_phone.var)[0], 0);
    }
}

TEST(Startup, InitGlobalVars) {
    RtInstance t;
    ASSERT_NE(t.rx, nullptr);
    // One variable of each kind gets a nonzero value, so a table that was passed over would show.
    t.p1.value.p = 8;
    t.s1.sval = 3;
    t.l1.value.l = 4;
    t.d1.value.d = 5.5;
    initGlobalVars(t.rx);
    EXPECT_EQ(t.p1.value.p, 0u);
    EXPECT_EQ(t.s1.sval, 0);
    EXPECT_EQ(t.l1.value.l, 0);
    EXPECT_EQ(t.d1.value.d, 0.0);
}

// Does the same as the built-in default, so the two runs below differ only in how the procedure is
// chosen.
int mainProc(Rulix_This_Struct *self) {
    rk::Proc p(self, {});
    return p.run(rk::action(rk::succeed()));
}

TEST(Startup, StandAloneRun) {
    // The 0 leaves the instance unstarted; on a started one vukwinMain would return 1.
    RtInstance t(0);
    ASSERT_NE(t.rx, nullptr);
    char a0[] = "rules", a1[] = "-x";
    char *argv[] = {a0, a1, nullptr};
    EXPECT_EQ(vukwinMain(t.rx, 2, argv, mainProc), 0);
    EXPECT_STREQ(getProgramName(t.rx), "rules");
    EXPECT_EQ(t.rx->init->argc, 1);
    // Compares addresses, which shows that the argument array is kept in place and not copied.
    EXPECT_EQ(t.rx->init->argv, argv + 1);
    EXPECT_EQ(t.rx->init->outer_result, 234);
    EXPECT_EQ(vukwinMain(t.rx, 1, argv), 1);  // started already
    RtInstance u(0);
    ASSERT_NE(u.rx, nullptr);
    EXPECT_EQ(vukwinMain(u.rx, 1, argv), 0);  // the default main procedure
    // With argc 1 only the program name was given, so no argument list remains.
    EXPECT_EQ(u.rx->init->argv, nullptr);
    RtInstance w(0);
    ASSERT_NE(w.rx, nullptr);
    // Here 1 means success, unlike the 1 from vukwinMain above.
    EXPECT_EQ(vukwinMainDLL(w.rx, 0, nullptr), 1);
}

}  // namespace
