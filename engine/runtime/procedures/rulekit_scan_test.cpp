// Toy rule procedures over a fixture chart: searches that retry at
// coincident syncs, stream changes, synchronisation tests, repeated runs,
// loops (also inside a pattern) and actions dispatched by number.
#include <gtest/gtest.h>

#include <rulix/rulekit_scan.h>
#include "chart_test_util.h"

namespace {

using namespace rk;

int ch(char c) {
    char name[2] = {c, 0};
    return chartValueIndex(stm::inp, 0, name);
}

RObj syncOf(VarStruct *v) {
    return reinterpret_cast<RObj>(v->value.p);
}

// inp: a a a b ' ' c between L, s1 .. s5, R; word: [L s4] gap [s5 R].
struct Kit : TestChart {
    std::vector<RObj> in;
    uint8_t a = uint8_t(ch('a')), b = uint8_t(ch('b'));
    uint8_t ab[2] = {a, b};
    Kit() {
        in = fill(stm::inp, {ch('a'), ch('a'), ch('a'), ch('b'), ch(' '), ch('c')});
        if (rxRightOf(rx, L(), stm::word) != R()) vdel_2pt(rx, stm::word, L(), R());
        vdef_proj(rx, in[4], stm::word);
        vdef_proj(rx, in[5], stm::word);
        tok(stm::word, L(), in[4], 1);
        tok(stm::word, in[5], R(), 2);
    }
    auto scanSync() {
        return [this] { return rx->ccode->scan.sync; };
    }
};

// ---- searches -------------------------------------------------------------

// found := the first sync at the word gap from which a word token comes next.
int findWordStart(Rulix_This_Struct *self, VarStruct *start_arg, VarStruct *found_arg, int *tries) {
    Proc p(self, {});
    Ptr start(p, start_arg), found(p, found_arg);
    p.give_back(found, found_arg);
    return p.run(test(T(lpta_loadp, start.v()), T(setscan_r, stm::word), search(found),
                      when([&] { return ++*tries, advance_strm(self) == 1; }), succeed()));
}

TEST(RuleKitScan, SearchRetriesAtEveryCoincidentSync) {
    Kit k;
    VarStruct start{}, found{};
    start.kind = found.kind = VK_POINTER;
    start.value.p = rxAddr(k.in[4]);
    int tries = 0;
    EXPECT_EQ(findWordStart(k.rx, &start, &found, &tries), 0);
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(syncOf(&found), k.in[5]);
    // From inside the first word no scan of word starts: the procedure fails
    // and the argument is not written back.
    start.value.p = rxAddr(k.in[1]);
    found.value.p = 0;
    EXPECT_EQ(findWordStart(k.rx, &start, &found, &tries), 94);
    EXPECT_EQ(syncOf(&found), nullptr);
}

TEST(RuleKitScan, LiteralsThenStreamChangeAndSynch) {
    Kit k;
    VarStruct start{}, at{};
    start.kind = at.kind = VK_POINTER;
    start.value.p = rxAddr(k.L());
    const uint8_t aaab[] = {k.a, k.a, k.a, k.b};
    Proc p(k.rx, {});
    Ptr s(p, &start), w(p);
    int r = p.run(
        // "aaab", then the scan goes on in word at the boundary reached; the
        // second word must come next, which only a retry at s5 gives.
        test(scan_from(s, stm::inp), match(stm::inp, aaab), change_stream(stm::word),
             synch({stm::word}), when([&] { return advance_strm(k.rx) == 1; }),
             set_ptr(w, k.scanSync()), put(&at, w)),
        action(succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(syncOf(&at), k.in[5]);
}

TEST(RuleKitScan, ChangeStreamFailsInsideAToken) {
    Kit k;
    VarStruct start{};
    start.kind = VK_POINTER;
    start.value.p = rxAddr(k.in[1]);
    Proc p(k.rx, {});
    Ptr s(p, &start);
    EXPECT_EQ(p.run(test(scan_from(s, stm::inp), change_stream(stm::word), succeed())), 94);
}

// ---- literal alternatives ------------------------------------------------

TEST(RuleKitScan, LiteralAlternativesRestartFromTheSameScan) {
    Kit k;
    VarStruct start{}, end{};
    start.kind = end.kind = VK_POINTER;
    start.value.p = rxAddr(k.L());
    const uint8_t aab[] = {k.a, k.a, k.b};
    const uint8_t aaab[] = {k.a, k.a, k.a, k.b};
    Proc p(k.rx, {});
    Ptr s(p, &start), w(p);
    // The first alternative reads "aa" and fails at the third token; the
    // second must start again at the left boundary.
    int r = p.run(test(scan_from(s, stm::inp),
                       alt(T(test_string_s, stm::inp, 3, aab), match(stm::inp, aaab)),
                       set_ptr(w, k.scanSync()), put(&end, w), succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(syncOf(&end), k.in[4]);
}

// ---- repeated runs --------------------------------------------------------

int aThenAb(Rulix_This_Struct *self, Kit &k, VarStruct *start_arg, bool longest, int min) {
    Proc p(self, {});
    Ptr s(p, start_arg);
    auto a = T(test_string_s, stm::inp, 1, &k.a);
    auto longestFirst = many(min, -1, a);
    auto keepAll = greedy(min, a);
    Any run = longest ? Any(longestFirst) : Any(keepAll);
    return p.run(test(scan_from(s, stm::inp), run, match(stm::inp, k.ab), succeed()));
}

TEST(RuleKitScan, RepeatedRunsLongestFirstOrGreedy) {
    Kit k;
    VarStruct start{};
    start.kind = VK_POINTER;
    start.value.p = rxAddr(k.L());
    // a* "ab": the longest run leaves "b" only; giving one run back matches.
    EXPECT_EQ(aThenAb(k.rx, k, &start, true, 0), 0);
    // Greedy keeps all three runs, so "ab" cannot follow.
    EXPECT_EQ(aThenAb(k.rx, k, &start, false, 0), 94);
    // More runs than there are.
    EXPECT_EQ(aThenAb(k.rx, k, &start, true, 4), 94);
    EXPECT_EQ(emptyRulixStack(k.rx), 1);
}

// ---- loops ------------------------------------------------------------------

enum { HEAD = 100, BODY = 101, EXIT = 102 };

// Counts the passes of forall_adv_r over inp from the start argument.
int countPasses(Rulix_This_Struct *self, VarStruct *start_arg, int *passes) {
    Proc p(self, {});
    Ptr v(p, start_arg);
    return p.run(action(T(startloop, int(EXIT))),
                 label(HEAD, action(loop_step(forall_adv_r, int(EXIT), int(HEAD), int(BODY),
                                              int(stm::inp), v.v()))),
                 label(BODY, action(run([&] { ++*passes; }),
                                    loop_step(while_iterate, int(EXIT), int(HEAD), 0))),
                 label(EXIT, action(succeed())));
}

TEST(RuleKitScan, ForallRunsOnceMoreFromTheSyncBeforeTheLastToken) {
    Kit k;
    VarStruct start{};
    start.kind = VK_POINTER;
    int passes = 0;
    start.value.p = rxAddr(k.in[5]);
    EXPECT_EQ(countPasses(k.rx, &start, &passes), 0);
    EXPECT_EQ(passes, 1);
    passes = 0;
    start.value.p = rxAddr(k.L());
    EXPECT_EQ(countPasses(k.rx, &start, &passes), 0);
    EXPECT_EQ(passes, 6);
    // A null loop pointer: the loop cannot start and the procedure fails.
    passes = 0;
    start.value.p = 0;
    EXPECT_EQ(countPasses(k.rx, &start, &passes), 94);
    EXPECT_EQ(passes, 0);
}

TEST(RuleKitScan, LoopInsideAPatternKeepsTheStatementsAlternatives) {
    Kit k;
    VarStruct start{};
    start.kind = VK_POINTER;
    start.value.p = rxAddr(k.L());
    int passes = 0;
    bool second = false;
    Proc p(k.rx, {});
    Ptr v(p, &start);
    int r =
        p.run(test(alt(seq(closed_loop([&](Proc &) {
                               startloop(k.rx, EXIT);
                               while (forall_adv_r(k.rx, EXIT, HEAD, BODY, stm::word, v.v()) == 2) {
                                   k.rx->pending_label = 0;
                                   passes++;
                                   starttest(k.rx, BODY);  // a statement of the body
                               }
                               return true;
                           }),
                           when([] { return false; })),
                       run([&] { second = true; })),
                   succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(passes, 3);  // word, gap, word
    EXPECT_TRUE(second);   // the alternative survived the loop's clearing
}

// ---- actions by number -------------------------------------------------------

int matched = 0;  // the stand-in dispatch's matched action
int gotoAction(Rulix_This_Struct *self) {
    self->pending_label = matched;
    return 2;
}

int dictProc(Rulix_This_Struct *self, int gcat_pass, int *entries) {
    Proc p(self, {});
    return p.run(if_stmt(when([&] { return gcat_pass == 1; }), succeed()), dispatch(gotoAction),
                 // Action 1 opens no test statement of its own and fails.
                 label(1, action(run([&] { ++*entries; }), when([] { return false; }), succeed())),
                 // Action 2 opens a test statement and fails; its statements used up,
                 // the procedure fails.
                 label(2, test(run([&] { ++*entries; }), when([] { return false; }), succeed())),
                 action(fail()),
                 // Action 3 succeeds.
                 label(3, action(run([&] { ++*entries; }), succeed())));
}

TEST(RuleKitScan, ActionsByNumberEnterAFailingActionOnceMore) {
    Kit k;
    int entries = 0;
    matched = 1;
    EXPECT_EQ(dictProc(k.rx, 0, &entries), 94);
    EXPECT_EQ(entries, 2);  // entered once more through the dispatch
    entries = 0;
    matched = 2;
    EXPECT_EQ(dictProc(k.rx, 0, &entries), 94);
    EXPECT_EQ(entries, 1);
    entries = 0;
    matched = 3;
    EXPECT_EQ(dictProc(k.rx, 0, &entries), 0);
    EXPECT_EQ(entries, 1);
    entries = 0;
    EXPECT_EQ(dictProc(k.rx, 1, &entries), 0);  // membership test only
    EXPECT_EQ(entries, 0);
}

}  // namespace
