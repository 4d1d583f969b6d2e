// The loop exits and walks of the kit (break_loop, until_, while_moves,
// each_token) against the loops they replace, written with a 0/1 flag the
// body sets; and numeric arguments given back (InOutShort and the others).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>
#include "chart_test_util.h"
#include "kit_toys_literals.h"
#include "rulekit_toys.h"

namespace kit_loops_test {

using namespace rk;
namespace L = toylit::L;

using toys::ch;

RObj syncOf(VarStruct *v) {
    return rxPtr(v->value.p);
}

// inp: a a a b ' ' c between L, s1 .. s5, R.
struct Kit : TestChart {
    std::vector<RObj> in;
    Kit() { in = fill(stm::inp, {ch('a'), ch('a'), ch('a'), ch('b'), ch(' '), ch('c')}); }
    VarStruct at(RObj s) {
        VarStruct v{};
        v.kind = VK_POINTER;
        v.value.p = rxAddr(s);
        return v;
    }
    // The sync before token i (0: L; 6: R).
    RObj before(size_t i) { return in[i]; }
    char nameAt(RObj s, bool right) {
        VarStruct v = at(s);
        Proc p(rx, {});
        Ptr q(p, &v);
        char seen = '?';
        auto read = [&](char c) { return seq(lit(inpLit(c)), run([&seen, c] { seen = c; })); };
        p.run(test(right ? scan_from(q, stm::inp) : scan_left_from(q, stm::inp),
                   alt(read('a'), read('b'), read(' '), read('c')),
                   succeed()),
              action(succeed()));
        return seen;
    }
    static const Lit &inpLit(char c) {
        return c == 'a' ? L::toy::a : c == 'b' ? L::toy::b : c == ' ' ? L::toy::blank : L::toy::c;
    }
};

// What a walk saw: the names it read, the passes and where it ended.
struct Walk {
    std::string names;
    int passes = 0;
    RObj end = nullptr;
    int answer = -1;
    bool operator==(const Walk &o) const {
        return names == o.names && passes == o.passes && end == o.end && answer == o.answer;
    }
};

// A flag-steered walk over the tokens between a and b as the rules wrote it,
// and the same with each_token; `stop` names a letter at which the body
// leaves the loop (the flag set to 2 / break_loop).
Walk flagWalk(Kit &k, RObj a, RObj b, bool right, char stop) {
    VarStruct av = k.at(a), bv = k.at(b);
    Walk w;
    Proc p(k.rx, {});
    Ptr cur(p, &av), end(p, &bv), next(p);
    Short stuck(p);
    auto scan = [&] { return right ? scan_from(cur, stm::inp) : scan_left_from(cur, stm::inp); };
    w.answer = p.run(
        while_(seq(not_equal(cur, end), is_eq(stuck, 0)),
               action(set_i(stuck, 1)),
               test(scan(), pass_token(), scan_position(next), set_i(stuck, 0)),
               test(is_eq(stuck, 0), run([&] {
                        w.names += k.nameAt(syncOf(cur), right);
                        w.passes++;
                    })),
               test(is_eq(stuck, 0), when([&] { return w.names.back() == stop; }), set_i(stuck, 2)),
               test(is_eq(stuck, 0), set(cur, next))),
        action(run([&] { w.end = syncOf(cur); }), succeed()));
    return w;
}
Walk kitWalk(Kit &k, RObj a, RObj b, bool right, char stop) {
    VarStruct av = k.at(a), bv = k.at(b);
    Walk w;
    Proc p(k.rx, {});
    Ptr cur(p, &av), end(p, &bv), next(p);
    w.answer = p.run(each_token(cur,
                                next,
                                end,
                                right ? tokens_right(stm::inp) : tokens_left(stm::inp),
                                action(run([&] {
                                    w.names += k.nameAt(syncOf(cur), right);
                                    w.passes++;
                                })),
                                test(when([&] { return w.names.back() == stop; }), break_loop())),
                     action(run([&] { w.end = syncOf(cur); }), succeed()));
    return w;
}

TEST(RuleKitLoops, TokenWalkAsTheFlagLoop) {
    Kit k;
    struct Case {
        size_t a, b;
        bool right;
        char stop;
        const char *names;
    } cases[] = {
        {0, 6, true, 0, "aaab c"},   // the whole stream; ends where no token follows
        {0, 4, true, 0, "aaab"},     // up to a marker
        {2, 2, true, 0, ""},         // already there
        {1, 6, true, 'b', "aab"},    // the body leaves at b
        {6, 0, false, 0, "c baaa"},  // leftward
        {6, 3, false, ' ', "c "},    // leftward, leaving at the blank
        {5, 3, true, 0, "c"},        // the marker is never reached
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " to " + std::to_string(c.b));
        Walk flag = flagWalk(k, k.before(c.a), k.before(c.b), c.right, c.stop);
        EXPECT_TRUE(emptyRulixStack(k.rx));
        Walk kit = kitWalk(k, k.before(c.a), k.before(c.b), c.right, c.stop);
        EXPECT_TRUE(emptyRulixStack(k.rx));
        EXPECT_EQ(kit.names, c.names);
        EXPECT_TRUE(kit == flag) << kit.names << " / " << flag.names << ", " << kit.passes << " / "
                                 << flag.passes;
        EXPECT_EQ(kit.answer, 0);
    }
}

// "Advance while it moves": the flag loop of a step that may not move, and
// while_moves; the step reads "a" from the scan position.
TEST(RuleKitLoops, WhileMovesAsTheFlagLoop) {
    Kit k;
    for (size_t from : {0, 1, 3, 4, 6}) {
        SCOPED_TRACE(from);
        VarStruct start = k.at(k.before(from)), limitArg = k.at(k.before(2));
        int flagPasses = 0, kitPasses = 0;
        RObj flagEnd = nullptr, kitEnd = nullptr;
        {
            Proc p(k.rx, {});
            Ptr cur(p, &start), lim(p, &limitArg);
            Short stuck(p);
            EXPECT_EQ(p.run(while_(seq(not_equal(cur, lim), is_eq(stuck, 0)),
                                   action(set_i(stuck, 1)),
                                   test(scan_from(cur, stm::inp),
                                        lit(L::toy::a),
                                        scan_position(cur),
                                        set_i(stuck, 0),
                                        run([&] { ++flagPasses; }))),
                            action(run([&] { flagEnd = syncOf(cur); }), succeed())),
                      0);
        }
        {
            Proc p(k.rx, {});
            Ptr cur(p, &start), lim(p, &limitArg);
            EXPECT_EQ(p.run(while_moves(not_equal(cur, lim),
                                        seq(scan_from(cur, stm::inp),
                                            lit(L::toy::a),
                                            scan_position(cur),
                                            run([&] { ++kitPasses; }))),
                            action(run([&] { kitEnd = syncOf(cur); }), succeed())),
                      0);
        }
        EXPECT_EQ(kitPasses, flagPasses);
        EXPECT_EQ(kitEnd, flagEnd);
        EXPECT_TRUE(emptyRulixStack(k.rx));
    }
}

// Each pass's condition of a while, until and while_moves loop starts with
// the stack cleared back to where the loop began, whatever the pass before
// left (a completed test's choice point and an assignment saved inside it,
// an alternative still open, a count saved in an action), and the loop ends
// with nothing of its passes left.
TEST(RuleKitLoops, EveryConditionStartsClearedBack) {
    Kit k;
    for (int kind = 0; kind < 3; kind++) {
        SCOPED_TRACE(kind);
        Proc p(k.rx, {});
        Short i(p), x(p);
        std::vector<unsigned char *> tops;
        unsigned char *before = nullptr, *after = nullptr;
        auto top = run([&] { tops.push_back(rulixStackTop(k.rx)); });
        auto leaves = test(set_i(x, 1), alt(seq(), seq()));
        auto count = action(add_i(i, 1));
        auto first = action(run([&] { before = rulixStackTop(k.rx); }));
        auto last = action(run([&] { after = rulixStackTop(k.rx); }), succeed());
        int r = kind == 0   ? p.run(first, while_(seq(top, is_lt(i, 3)), leaves, count), last)
                : kind == 1 ? p.run(first, until_(seq(top, is_ge(i, 3)), leaves, count), last)
                            : p.run(first,
                                    while_moves(seq(top, is_lt(i, 3)),
                                                seq(set_i(x, 2), alt(seq(), seq())),
                                                leaves,
                                                count),
                                    last);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(i.value(), 3);
        ASSERT_EQ(tops.size(), 4u);
        // Each condition runs above its own choice point only.
        for (unsigned char *t : tops) EXPECT_EQ(t + RULIX_REC_CHOICE, before);
        EXPECT_EQ(after, before);
    }
}

// A while_moves step that holds keeps its bindings but none of its choice
// points: the body runs on the stack as the step began it, pass after
// pass, however many alternatives the step left open.
TEST(RuleKitLoops, TheStepLeavesNoChoicePointToTheBody) {
    Kit k;
    Proc p(k.rx, {});
    Short i(p), x(p);
    std::vector<unsigned char *> stepStarts, stepEnds, bodies;
    auto at = [&](std::vector<unsigned char *> &v) {
        return run([&v, &k] { v.push_back(rulixStackTop(k.rx)); });
    };
    EXPECT_EQ(p.run(while_moves(is_lt(i, 3),
                                seq(at(stepStarts),
                                    set_i(x, 2),
                                    alt(seq(), seq()),
                                    alt(seq(), seq(), seq()),
                                    at(stepEnds)),
                                action(at(bodies), add_i(i, 1))),
                    action(succeed())),
              0);
    EXPECT_EQ(x.value(), 2);
    ASSERT_EQ(bodies.size(), 3u);
    ASSERT_EQ(stepStarts.size(), 3u);
    for (size_t n = 0; n < bodies.size(); n++) {
        EXPECT_LT(stepEnds[n], stepStarts[n]) << "the step's alternatives are on the stack";
        EXPECT_EQ(bodies[n], stepStarts[n]) << "pass " << n;
        EXPECT_EQ(bodies[n], bodies[0]) << "pass " << n;
    }
}

// break_loop leaves only the innermost loop, of every kind, as holding: the
// statement after it runs; until_ runs until its condition holds.
TEST(RuleKitLoops, BreakLeavesTheInnermostLoop) {
    Kit k;
    VarStruct start = k.at(k.L());
    std::string trail;
    Proc p(k.rx, {});
    Ptr v(p, &start), s(p, &start);
    Long j(p);
    RObj stopped = nullptr;
    int r = p.run(
        // The chart loop stops at its third step; each pass an inner for
        // loop stops at 2 of 1 to 5.
        forall(v,
               rightward(stm::inp),
               action(run([&] { trail += 'v'; })),
               for_(j,
                    1,
                    5,
                    1,
                    action(run([&] { trail += char('0' + j.value()); })),
                    test(is_eq(j, 2), break_loop())),
               test(when([&] { return trail.size() >= 9; }), break_loop())),
        action(run([&] {
            stopped = syncOf(v);
            trail += '|';
        })),
        // until_: the scan passes a's until a b comes; a while_ left at once.
        action(scan_from(s, stm::inp)),
        until_(lit(L::toy::b), action(lit(L::toy::a), run([&] { trail += 'a'; }))),
        while_(when([] { return true; }), action(break_loop()), action(run([&] { trail += '?'; }))),
        action(run([&] { trail += '|'; })),
        action(succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(trail, "v12v12v12|aaa|");
    EXPECT_EQ(stopped, k.in[3]);
    EXPECT_TRUE(emptyRulixStack(k.rx));
}

// A loop inside a statement's elements (its choice points kept below a
// marker) calling a procedure whose own loop clears the stack back at each
// step: the callee clears back to its own frame, not to the caller's
// marker, and returns as it entered.
int loopingCallee(Self *self) {
    Proc p(self, {});
    Long i(p);
    return p.run(for_(i, 1, 3, 1, test(alt(is_eq(i, 9), is_eq(i, 2)))), action(succeed()));
}
TEST(RuleKitLoops, ACalleesLoopInsideAClosedLoop) {
    Kit k;
    Proc p(k.rx, {});
    Long j(p);
    int calls = 0;
    int r = p.run(
        test(for_(j, 1, 3, 1, action(call(loopingCallee), run([&] { ++calls; }))), succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(emptyRulixStack(k.rx));
}

// A loop left by break_loop inside a pattern keeps the statement's
// alternatives (the next one runs when the rest fails) and is not entered
// again; outside any loop break_loop fails the procedure.
TEST(RuleKitLoops, BreakInsideAPatternAndOutsideAnyLoop) {
    Kit k;
    VarStruct start = k.at(k.L());
    int passes = 0;
    bool second = false;
    {
        unsigned char *vbot = k.rx->chart->vbot;
        Proc p(k.rx, {});
        Ptr v(p, &start);
        int r = p.run(test(alt(seq(forall(v,
                                          rightward(stm::inp),
                                          action(run([&] { ++passes; })),
                                          test(when([&] { return passes == 2; }), break_loop())),
                                   backtrack()),
                               run([&] { second = true; })),
                           succeed()));
        EXPECT_EQ(r, 0);
        EXPECT_EQ(passes, 2);
        EXPECT_TRUE(second);
        EXPECT_EQ(k.rx->chart->vbot, vbot) << "bottom marker left behind";
        EXPECT_TRUE(emptyRulixStack(k.rx));
    }
    Proc p(k.rx, {});
    EXPECT_EQ(p.run(action(break_loop()), action(succeed())), RULIX_FAILED);
}

// ---- numeric arguments given back ------------------------------------------

int numbers(Rulix_This_Struct *self, VarStruct *s_arg, VarStruct *l_arg, VarStruct *d_arg,
            VarStruct *o_arg, bool fails) {
    Proc p(self, {});
    InOutShort s(p, s_arg);
    InOutLong l(p, l_arg);
    InOutDouble d(p, d_arg);
    OutShort o(p, o_arg);
    return p.run(action(run([&] {
                     s.v()->sval = static_cast<int16_t>(s.value() + 1);
                     l.v()->value.l = l.value() * 2;
                     d.v()->value.d = d.value() / 4;
                     o.v()->sval = static_cast<int16_t>(o.value() + 7);  // from zero
                 })),
                 test(when([&] { return !fails; }), succeed()));
}

TEST(RuleKitLoops, NumericArgumentsGivenBackOnSuccessOnly) {
    Kit k;
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "fails" : "succeeds");
        VarStruct s{}, l{}, d{}, o{};
        // The short argument arrives as a long: converted in, given back in
        // the caller's kind.
        s.kind = VK_LONG;
        s.value.l = 41;
        l.kind = VK_LONG;
        l.value.l = -21;
        d.kind = VK_DOUBLE;
        d.value.d = 3.0;
        o.kind = VK_SHORT;
        o.sval = 100;
        EXPECT_EQ(numbers(k.rx, &s, &l, &d, &o, fails), fails ? RULIX_FAILED : 0);
        EXPECT_EQ(s.kind, VK_LONG);
        EXPECT_EQ(s.value.l, fails ? 41 : 42);
        EXPECT_EQ(l.value.l, fails ? -21 : -42);
        EXPECT_EQ(d.value.d, fails ? 3.0 : 0.75);
        EXPECT_EQ(o.sval, fails ? 100 : 7);
        EXPECT_TRUE(emptyRulixStack(k.rx));
    }
}

// The benchmark's toys: each kit form and its hand-written run-time calls
// give the same answer and the same passes.
TEST(RuleKitLoops, BenchmarkToysAgreeWithTheirHandWrittenCalls) {
    toys::Chart c;
    struct Case {
        const char *name;
        int passes;
        int (*kit)(toys::Chart &, int *);
        int (*hand)(toys::Chart &, int *);
    } cases[] = {
        {"walk",
         10,
         [](toys::Chart &c, int *n) { return toys::walkKit(c.rx, &c.start, &c.end, n); },
         [](toys::Chart &c, int *n) { return toys::walkHand(c.rx, &c.start, &c.end, n); }},
        {"until",
         4,
         [](toys::Chart &c, int *n) { return toys::untilKit(c.rx, &c.start, n); },
         [](toys::Chart &c, int *n) { return toys::untilHand(c.rx, &c.start, n); }},
        {"break",
         5,
         [](toys::Chart &c, int *n) { return toys::breakKit(c.rx, &c.start, n); },
         [](toys::Chart &c, int *n) { return toys::breakHand(c.rx, &c.start, n); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        int kitPasses = 0, handPasses = 0;
        EXPECT_EQ(k.kit(c, &kitPasses), 0);
        EXPECT_TRUE(emptyRulixStack(c.rx));
        EXPECT_EQ(k.hand(c, &handPasses), 0);
        EXPECT_TRUE(emptyRulixStack(c.rx));
        EXPECT_EQ(kitPasses, k.passes);
        EXPECT_EQ(handPasses, k.passes);
    }
    VarStruct n[2]{}, l[2]{}, d[2]{};
    for (int i = 0; i < 2; i++) {
        n[i].kind = VK_SHORT;
        n[i].sval = 3;
        l[i].kind = VK_LONG;
        d[i].kind = VK_DOUBLE;
    }
    EXPECT_EQ(toys::numbersKit(c.rx, &n[0], &l[0], &d[0]), 0);
    EXPECT_EQ(toys::numbersHand(c.rx, &n[1], &l[1], &d[1]), 0);
    EXPECT_EQ(n[0].sval, 4);
    EXPECT_EQ(n[1].sval, 4);
    EXPECT_EQ(l[0].value.l, l[1].value.l);
    EXPECT_EQ(d[0].value.d, d[1].value.d);
}

}  // namespace kit_loops_test
