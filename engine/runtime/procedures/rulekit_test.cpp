// Toy rule procedures written with the kit: alternatives, negation, the
// end of a statement, arguments, rule errors and refused entries.
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_text.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulix_scan.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "kit_toys_literals.h"
#include "rulix_rt_test_util.h"

namespace {

using namespace rk;

// Field `category` of the first word token (test data).
int16_t wordField(RtInstance &t, int field) {
    return static_cast<int16_t>(rulixGetField(stm::word, field, TFLDS(t.firstToken(stm::word))));
}

auto markWord(RtInstance &t, int field, int16_t value) {
    return run([&t, field, value] {
        RObj tok = t.firstToken(stm::word);
        rulixPutField(stm::word, field, TFLDS(tok), value);
    });
}

struct Kit : ::testing::Test {
    RtInstance t;
    void SetUp() override {
        ASSERT_NE(t.rx, nullptr);
        t.insertLeftOf(stm::word, t.R(), 7);
    }
};

// (A | B): A fails, B binds a pointer and the statement marks a field.
int altLastWins(Rulix_This_Struct *self, RtInstance &t, VarStruct *found_out) {
    Proc p(self, {stm::word});
    Ptr found(p);
    RObj word_left = rxPtr(t.firstToken(stm::word)[0]);
    return p.run(
        test(alt(backtrack(),
                 seq(when([] { return true; }), set_ptr(found, [=] { return word_left; }))),
             markWord(t, fld::word::stress_level, 1)),
        test(when([&] { return found.sync() == word_left; }), put(found_out, found), succeed()));
}

TEST_F(Kit, LastAlternativeBindsAndTheStatementGoesOn) {
    VarStruct out = ptrVar(nullptr);
    EXPECT_EQ(altLastWins(t.rx, t, &out), 0);
    EXPECT_EQ(out.value.p, reinterpret_cast<uintptr_t>(rxPtr(t.firstToken(stm::word)[0])));
    EXPECT_EQ(wordField(t, fld::word::stress_level), 1);
    EXPECT_EQ(t.rx->ccode->ptr_count, 0);
    EXPECT_TRUE(emptyRulixStack(t.rx));
}

// A binding made by a backtrackable assignment in a completed statement
// with alternatives stays, whichever alternative won.
TEST_F(Kit, CompletedStatementKeepsItsAssignments) {
    for (int first_holds = 0; first_holds < 2; first_holds++) {
        Proc p(t.rx, {});
        Short n(p);
        int seen = -1;
        int r = p.run(test(set_i(n, 5),
                           alt(when([&] { return first_holds == 1; }), when([] { return true; }))),
                      action(run([&] { seen = n.value(); }), succeed()));
        EXPECT_EQ(r, 0);
        EXPECT_EQ(seen, 5) << first_holds;
    }
}

// (A1 | B1) (A2 | B2) then one insertion: the statement ends once.
TEST_F(Kit, TwoGroupsInsertOnce) {
    int before = t.tokens_in(stm::phone);
    int b1_runs = 0;
    Proc p(t.rx, {});
    int r = p.run(test(alt(when([] { return true; }), when([&] {
                               b1_runs++;
                               return true;
                           })),
                       alt(when([] { return true; }), when([] { return true; })),
                       run([&] { t.insertLeftOf(stm::phone, t.R(), 3); })),
                  action(succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(t.tokens_in(stm::phone), before + 1);
    EXPECT_EQ(b1_runs, 0);
}

// A later failure in the statement comes back for the next alternative and
// undoes what the abandoned one assigned.
TEST_F(Kit, FailureTriesNextAlternativeAndRestores) {
    Proc p(t.rx, {});
    Short n(p);
    std::vector<int> trail;
    int r = p.run(test(alt(seq(set_i(n, 1), run([&] { trail.push_back(n.value()); })),
                           seq(run([&] { trail.push_back(n.value()); }), set_i(n, 2))),
                       when([&] { return n.value() == 2; })),
                  action(run([&] { trail.push_back(n.value()); }), succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(trail, (std::vector<int>{1, 0, 2}));
}

// Alternatives that start with a pure check (a comparison, a negated or
// alternative one; a negated sequence that fails after its check) are
// passed over when it fails, without a choice point:
// the same list with its checks behind when(), which always pushes one,
// tries the same alternatives in the same order, comes back for the same
// ones after a later failure and leaves the run-time stack as high.
TEST_F(Kit, FailedFirstChecksArePassedOverAsBehindAChoicePoint) {
    struct Case {
        int16_t v;
        int laterFailures;  // how often the element after the list fails
    } cases[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {2, 1}, {3, 1}, {3, 2}, {9, 0}};
    for (const Case &c : cases) {
        auto trial = [&](bool quick) {
            Proc p(t.rx, {});
            Short n(p);
            n.v()->sval = c.v;
            std::vector<int> trail;
            int failures = c.laterFailures;
            unsigned char *top = nullptr;
            auto mark = [&](int i) { return run([&trail, i] { trail.push_back(i); }); };
            auto is = [&](int16_t k) { return when([&n, k] { return n.value() == k; }); };
            auto ge = [&](int16_t k) { return when([&n, k] { return n.value() >= k; }); };
            auto later = when([&] { return failures-- <= 0; });
            auto never = when([] { return false; });
            auto keepTop = run([&] { top = rulixStackTop(t.rx); });
            int r =
                quick
                    ? p.run(test(alt(seq(no(seq(is_eq(n, 4), never)), is_ge(n, 4), mark(6)),
                                     seq(is_eq(n, 1), mark(1)),
                                     seq(no(is_lt(n, 3)), is_eq(n, 3), mark(2)),
                                     seq(alt(is_eq(n, 2), is_eq(n, 4)), mark(3)),
                                     seq(is_ge(n, 2), mark(4)),
                                     seq(is_ge(n, 3), mark(5))),
                                 later,
                                 keepTop,
                                 succeed()))
                    : p.run(test(alt(seq(no(seq(is(4), never)), ge(4), mark(6)),
                                     seq(is(1), mark(1)),
                                     seq(no(when([&n] { return n.value() < 3; })), is(3), mark(2)),
                                     seq(alt(is(2), is(4)), mark(3)),
                                     seq(ge(2), mark(4)),
                                     seq(ge(3), mark(5))),
                                 later,
                                 keepTop,
                                 succeed()));
            return std::make_tuple(r, trail, top);
        };
        const auto got = trial(true), want = trial(false);
        EXPECT_EQ(std::get<0>(got), std::get<0>(want)) << c.v << " " << c.laterFailures;
        EXPECT_EQ(std::get<1>(got), std::get<1>(want)) << c.v << " " << c.laterFailures;
        EXPECT_EQ(std::get<2>(got), std::get<2>(want)) << c.v << " " << c.laterFailures;
    }
}

// A test statement that starts with flat elements (comparisons, C++
// conditions, scans' starts and steps) runs them without a continuation;
// when one fails, its own choice point answers in line. Each case runs
// twice, the second time behind run(), which is not flat, so that every
// failure backtracks: both must end alike (answer, what ran in which
// order, the scan, the stack's height at the next statement). The cases:
// a failure at the first flat element and at a later one (the scan a flat
// step moved stays moved, an action after the statement does not come
// back to it), a failure after the flat elements held (what the statement
// assigned is undone; its alternative is tried again), a completed
// statement (a failing action after it comes back once), a pending label
// and a rule error raised by a failing flat element (answered first), and
// the same heads in a loop's body.
enum class FlatCase { First, Later, AfterHeld, Alternative, Completes, Pending, RuleError, InLoop };

// Which heads are flat: the named tests and scans the kit knows to put
// nothing on the run-time stack; not T() of any entry point, an element
// that assigns, or an alternative.
static_assert(Seq<decltype(scan_from(nullptr, 0)), decltype(lit(std::declval<const Lit &>())),
                  decltype(is_eq(nullptr, 0)), decltype(no(field_is(0, 0, 0))), Run<void (*)()>,
                  FieldIs>::kFlatPrefix == 4);
static_assert(Seq<decltype(T(advance_strm)), FieldIs>::kFlatPrefix == 0);
static_assert(Seq<decltype(set_i(nullptr, 0)), FieldIs>::kFlatPrefix == 0);
static_assert(Seq<decltype(alt(field_is(0, 0, 0), field_is(0, 0, 1)))>::kFlatPrefix == 0);

struct FlatEnd {
    int answer;
    std::vector<int> trail;
    RObj scan;
    unsigned char *top;
    bool operator==(const FlatEnd &o) const {
        return answer == o.answer && trail == o.trail && scan == o.scan && top == o.top;
    }
};

template <bool Flat>
FlatEnd flatHead(RtInstance &t, FlatCase c) {
    Proc p(t.rx, {});
    Short n(p);
    Ptr from(p);
    from.v()->value.p = reinterpret_cast<uintptr_t>(t.L());
    FlatEnd end{0, {}, nullptr, nullptr};
    Self *self = t.rx;
    auto mark = [&end](int i) { return run([&end, i] { end.trail.push_back(i); }); };
    auto seen = run([&] {
        end.trail.push_back(100 + n.value());
        end.scan = self->ccode->scan.sync;
        end.top = rulixStackTop(self);
    });
    // The statement under test: its elements, flat ones first or behind run().
    auto stmt = [](auto... es) {
        if constexpr (Flat)
            return test(es...);
        else
            return test(run([] {}), es...);
    };
    auto yes = when([&end] {
        end.trail.push_back(1);
        return true;
    });
    auto no_ = when([&end] {
        end.trail.push_back(2);
        return false;
    });
    auto back = action(mark(3), backtrack());
    switch (c) {
    case FlatCase::First:
        end.answer = p.run(stmt(is_eq(n, 5), yes, mark(9)), action(seen), back, action(succeed()));
        break;
    case FlatCase::Later:
        end.answer = p.run(stmt(yes, scan_from(from, stm::word), advance(), no_, mark(9)),
                           action(seen),
                           back,
                           action(succeed()));
        break;
    case FlatCase::AfterHeld:
        end.answer = p.run(stmt(is_eq(n, 0), yes, set_i(n, 7), when([] { return false; })),
                           action(seen, succeed()));
        break;
    case FlatCase::Alternative:
        end.answer = p.run(stmt(yes,
                                is_ne(n, 3),
                                alt(seq(set_i(n, 1), mark(4)), seq(set_i(n, 2), mark(5))),
                                when([&n] { return n.value() == 2; }),
                                seen),
                           action(succeed()));
        break;
    case FlatCase::Completes:
        end.answer =
            p.run(stmt(is_eq(n, 0), yes, mark(9)), action(seen, backtrack()), action(succeed()));
        break;
    case FlatCase::Pending:
        end.answer = p.run(stmt(yes,
                                when([self] {
                                    self->pending_label = 2;
                                    return false;
                                }),
                                mark(9)),
                           action(succeed()),
                           label(2, action(seen, succeed())));
        break;
    case FlatCase::RuleError:
        end.answer = p.run(stmt(when([self] {
                                    throwRulixErrorNow(self);
                                    return false;
                                }),
                                mark(9)),
                           action(seen, succeed()));
        catchRulixError(self);
        break;
    case FlatCase::InLoop:
        end.answer = p.run(
            for_(n, 1, 3, 1, stmt(is_eq(n, 2), yes, mark(9)), action(seen), stmt(no_, mark(8))),
            action(succeed()));
        break;
    }
    return end;
}

TEST_F(Kit, FlatHeadsEndAsBehindAChoicePoint) {
    // What the reference ends with, so that a case cannot pass by doing
    // nothing alike twice.
    struct Want {
        FlatCase c;
        int answer;
        std::vector<int> trail;
    } wants[] = {
        {FlatCase::First, 94, {100, 3}},
        {FlatCase::Later, 94, {1, 2, 100, 3}},
        {FlatCase::AfterHeld, 0, {1, 100}},
        {FlatCase::Alternative, 0, {1, 4, 5, 102}},
        {FlatCase::Completes, 94, {1, 9, 100, 100}},
        {FlatCase::Pending, 0, {1, 100}},
        {FlatCase::RuleError, 94, {}},
        {FlatCase::InLoop, 0, {101, 2, 1, 9, 102, 2, 103, 2}},
    };
    for (const Want &w : wants) {
        SCOPED_TRACE(static_cast<int>(w.c));
        const FlatEnd flat = flatHead<true>(t, w.c), reference = flatHead<false>(t, w.c);
        EXPECT_EQ(flat.answer, w.answer);
        EXPECT_EQ(flat.trail, w.trail);
        EXPECT_TRUE(flat == reference);
        EXPECT_TRUE(emptyRulixStack(t.rx));
        EXPECT_EQ(rulixErrorThrown(t.rx), 0);
    }
    // The scan stays where the flat step left it: past the left boundary.
    EXPECT_NE(flatHead<true>(t, FlatCase::Later).scan, t.L());
}

// A failing statement replays its saved assignments; the next one runs.
TEST_F(Kit, FailedStatementRestoresAndGoesOn) {
    Proc p(t.rx, {});
    Short n(p);
    int seen = -1;
    int r = p.run(test(set_i(n, 9), opt(set_i(n, 4)), backtrack()),
                  test(run([&] { seen = n.value(); }), succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(seen, 0);
}

TEST_F(Kit, NegationAndOptional) {
    struct Case {
        bool inner;
        int expect;
    } cases[] = {{true, 94}, {false, 0}};
    for (const Case &c : cases) {
        Proc p(t.rx, {});
        Short n(p);
        int seen = -1;
        int r = p.run(test(no(seq(set_i(n, 3), when([&] { return c.inner; }))),
                           run([&] { seen = n.value(); }),
                           succeed()));
        EXPECT_EQ(r, c.expect) << c.inner;
        if (!c.inner) {
            EXPECT_EQ(seen, 0);  // the negated part's assignment is undone
        }
    }
    Proc p(t.rx, {});
    int r = p.run(test(opt(backtrack()), succeed()));
    EXPECT_EQ(r, 0);
}

// A statement that completes with a bottom marker still set (an inner
// loop) leaves the marker it covered.
TEST_F(Kit, CompletedStatementRestoresBottomMarker) {
    unsigned char *vbot = t.rx->chart->vbot;
    Proc p(t.rx, {});
    int r = p.run(test(T(bspush_vbot), T(bspush_vbot), when([] { return true; })),
                  test(when([&] { return t.rx->chart->vbot == vbot; }), succeed()));
    EXPECT_EQ(r, 0);
}

// A bottom marker an action leaves is where the next test statements clear
// back to: the choice point below it survives them, and backtracking past
// the marker puts the one it covered back.
TEST_F(Kit, TestsClearBackToTheMarkerAnActionLeft) {
    Proc p(t.rx, {});
    std::vector<int> trail;
    auto mark = [&trail](int i) { return run([&trail, i] { trail.push_back(i); }); };
    int r = p.run(test(mark(1)),
                  action(mark(2), T(bspush_vbot)),
                  test(mark(3), backtrack()),
                  action(mark(4), backtrack()),
                  action(succeed()));
    EXPECT_EQ(r, 94);
    EXPECT_EQ(trail, (std::vector<int>{1, 2, 3, 4, 2, 3, 4}));
    EXPECT_TRUE(emptyRulixStack(t.rx));
}

// Falling off the end fails; end_succeeds makes it a success.
TEST_F(Kit, EndOfProcedure) {
    {
        Proc p(t.rx, {});
        EXPECT_EQ(p.run(test(when([] { return true; }))), 94);
    }
    Proc p(t.rx, {});
    EXPECT_EQ(p.run_through(test(when([] { return true; }))), 0);
}

// An action statement that fails after a test statement resumes at that
// statement's continuation once; the second failure fails the procedure.
TEST_F(Kit, FailingActionIsEnteredOnceMore) {
    Proc p(t.rx, {});
    int runs = 0;
    int r = p.run(test(when([] { return true; })),
                  action(run([&] { runs++; }), backtrack()),
                  action(succeed()));
    EXPECT_EQ(r, 94);
    EXPECT_EQ(runs, 2);
}

// Actions by number: a pending label dispatches to a labelled statement.
TEST_F(Kit, PendingLabelDispatches) {
    Proc p(t.rx, {});
    int hit = 0;
    int r = p.run(test(T([](Rulix_This_Struct *self) {
                      self->pending_label = 2;
                      return 2;
                  })),
                  label(1, action(run([&] { hit = 1; }), succeed())),
                  label(2, action(run([&] { hit = 2; }), succeed())));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(hit, 2);
}

// A label outside 1 .. kAutoLabel - 1, or one given twice, refuses the
// shape with a rule error naming it, on every run; the statements never run.
template <int A, int B>
int labelled(Rulix_This_Struct *self, int *runs) {
    Proc p(self, {});
    return p.run(
        action(run([=] { ++*runs; })), label(A, action(succeed())), label(B, action(succeed())));
}

TEST_F(Kit, LabelsOutOfRangeOrTwiceAreRefused) {
    struct Case {
        int (*proc)(Rulix_This_Struct *, int *);
        const char *what;  // the rule error; null: runs
    } cases[] = {
        {labelled<0, 2>, "statement label 0 is out of range (1 to 1048575)"},
        {labelled<3, kAutoLabel>, "statement label 1048576 is out of range (1 to 1048575)"},
        {labelled<-4, 2>, "statement label -4 is out of range (1 to 1048575)"},
        {labelled<7, 7>, "statement label 7 is given twice"},
        {labelled<1, kAutoLabel - 1>, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what ? c.what : "sound");
        for (int round = 0; round < 2; round++) {
            int runs = 0;
            t.rx->ccode->rule_error_what = nullptr;
            EXPECT_EQ(c.proc(t.rx, &runs), c.what ? 94 : 0);
            EXPECT_EQ(rulixErrorThrown(t.rx), c.what ? 1 : 0);
            EXPECT_EQ(runs, c.what ? 0 : 1);
            if (c.what) {
                EXPECT_STREQ(t.rx->ccode->rule_error_what, c.what);
            }
            catchRulixError(t.rx);
        }
    }
}

// Dispatch among many labels finds each, whatever order they were given in.
TEST_F(Kit, DispatchFindsEveryLabel) {
    auto proc = [](Rulix_This_Struct *self, int32_t to, int *hit) {
        Proc p(self, {});
        return p.run(test(T([to](Rulix_This_Struct *s) {
                         s->pending_label = to;
                         return 2;
                     })),
                     label(40, action(run([=] { *hit = 40; }), succeed())),
                     label(5, action(run([=] { *hit = 5; }), succeed())),
                     label(900, action(run([=] { *hit = 900; }), succeed())),
                     label(17, action(run([=] { *hit = 17; }), succeed())));
    };
    for (int32_t to : {5, 17, 40, 900}) {
        int hit = 0;
        EXPECT_EQ(proc(t.rx, to, &hit), 0);
        EXPECT_EQ(hit, to);
    }
    int hit = 0;
    EXPECT_EQ(proc(t.rx, 6, &hit), 94);  // no such label
    EXPECT_EQ(hit, 0);
}

// What native code of a rule writes into a short: truncated toward zero and
// saturated at the 16-bit ends; NaN gives 0.
TEST(KitNumbers, ShortsTruncateAndSaturate) {
    struct Case {
        double in;
        int16_t out;
    } cases[] = {{-40960.0, -32768},
                 {-32768.9, -32768},
                 {-32767.9, -32767},
                 {-0.7, 0},
                 {32767.9, 32767},
                 {1e6, 32767},
                 {-1e300, -32768},
                 {12.5, 12},
                 {std::nan(""), 0}};
    for (const Case &c : cases) {
        VarStruct v{};
        setShort(v, c.in);
        EXPECT_EQ(v.kind, VK_SHORT);
        EXPECT_EQ(v.sval, c.out) << c.in;
        EXPECT_EQ(toShort(c.in), c.out) << c.in;
    }
}

// ---- arguments --------------------------------------------------------------

// Copies its pointer argument, clears the copy (a backtrackable assignment
// of its own) and gives it back when it succeeds.
int giveBack(Rulix_This_Struct *self, VarStruct *arg, bool succeed_it) {
    Proc p(self, {});
    Ptr x(p, arg);
    p.give_back(x, arg);
    return p.run(
        test(set_ptr(x, [] { return nullptr; }), when([=] { return succeed_it; }), succeed()));
}

TEST_F(Kit, ArgumentsWrittenBackOnSuccessOnly) {
    VarStruct a = ptrVar(t.L());
    EXPECT_EQ(giveBack(t.rx, &a, false), 94);
    EXPECT_EQ(a.value.p, reinterpret_cast<uintptr_t>(t.L()));
    EXPECT_EQ(giveBack(t.rx, &a, true), 0);
    EXPECT_EQ(a.value.p, 0u);

    // Written back inside a caller's statement that then backtracks: stays.
    Proc p(t.rx, {});
    Ptr mine(p);
    VarStruct *m = mine;
    RtInstance *tp = &t;
    int r = p.run(action(put_ptr(mine, [tp] { return tp->R(); })),
                  test(call(giveBack, m, true), backtrack()),
                  test(when([&] { return mine.sync() == nullptr; }), succeed()));
    EXPECT_EQ(r, 0);
}

TEST_F(Kit, NumericArguments) {
    VarStruct d{};
    d.kind = VK_DOUBLE;
    d.value.d = -7.9;
    Proc p(t.rx, {});
    Short s(p, &d);
    Long l(p, &d);
    Double x(p, &d);
    EXPECT_EQ(s.value(), -7);
    EXPECT_EQ(l.value(), -7);
    EXPECT_EQ(x.value(), -7.9);
    EXPECT_EQ(p.run(action(succeed())), 0);
}

// ---- rule errors and refused entries ------------------------------------------

int level3(Rulix_This_Struct *self) {
    Proc p(self, {stm::phone});
    Ptr a(p);
    return p.run(test(run([self] { rulixRaiseError(self, "test"); }), succeed()));
}
int level2(Rulix_This_Struct *self, bool *after) {
    Proc p(self, {stm::word, stm::inp});
    Ptr a(p);
    return p.run(test(run([self] { self->lpta.sync = nullptr; }),
                      call(level3),
                      run([after] { *after = true; }),
                      succeed()));
}
int level1(Rulix_This_Struct *self, bool *after) {
    Proc p(self, {stm::inton_phr});
    Ptr a(p);
    return p.run(test(run([self] { self->rpta.sync = nullptr; }), call(level2, after), succeed()),
                 action(run([after] { *after = true; }), succeed()));
}

TEST_F(Kit, RuleErrorThreeCallsDeep) {
    RulixCcodeState *cc = t.rx->ccode;
    t.rx->lpta = PointerRegister{t.L(), 1, 0, PR_SYNC};
    t.rx->rpta = PointerRegister{t.R(), 2, 0, PR_SYNC};
    vscaninit(t.rx);
    cc->scan.sync = t.R();
    cc->scan.stream = stm::word;
    ScanState scan = cc->scan;
    t.rx->init->outer_result = 0;
    int depth = t.stackDepth();
    bool after = false;
    EXPECT_EQ(level1(t.rx, &after), 94);
    EXPECT_FALSE(after);  // no statement ran after the error, at any level
    EXPECT_EQ(t.rx->lpta.sync, t.L());
    EXPECT_EQ(t.rx->rpta.sync, t.R());
    EXPECT_EQ(cc->scan.sync, scan.sync);
    EXPECT_EQ(cc->scan.stream, scan.stream);
    EXPECT_EQ(cc->scan.dir, scan.dir);
    EXPECT_EQ(cc->ptr_count, 0);
    EXPECT_EQ(*cc->current_frame, RSK_BOTTOM);
    EXPECT_EQ(t.stackDepth(), depth);
    EXPECT_EQ(rulixErrorThrown(t.rx), 1);
    EXPECT_EQ(t.rx->init->outer_result, 234);
    // Flag still raised: a new run fails at its first backtrack.
    {
        Proc p(t.rx, {});
        EXPECT_EQ(p.run(test(backtrack()), action(succeed())), 94);
    }
    catchRulixError(t.rx);
    EXPECT_EQ(rulixErrorThrown(t.rx), 0);
    Proc p(t.rx, {});
    EXPECT_EQ(p.run(test(backtrack()), action(succeed())), 0);
}

// A rule error raised from outside while a procedure succeeds still fails
// the callers: vretproc raises it on.
TEST_F(Kit, FlagRaisedOnSuccessPathReachesCaller) {
    auto inner = [](Rulix_This_Struct *self) {
        Proc p(self, {});
        return p.run(action(run([self] { throwRulixErrorNow(self); }), succeed()));
    };
    Proc p(t.rx, {});
    bool after = false;
    EXPECT_EQ(p.run(test(call(+inner), run([&] { after = true; }), succeed())), 94);
    EXPECT_FALSE(after);
    catchRulixError(t.rx);
}

int countedCallee(Rulix_This_Struct *self) {
    Proc p(self, {stm::phone});
    return p.run(action(succeed()));
}

TEST_F(Kit, ThousandthPointerEntryIsRefused) {
    RulixCcodeState *cc = t.rx->ccode;
    int depth = t.stackDepth();
    Proc p(t.rx, {stm::word, stm::inp});
    std::vector<VarStruct> locals(RULIX_PTR_STACK_SIZE);
    int pushed = 0;
    for (auto &v : locals) pushed += push_ptr_init(t.rx, &v);
    EXPECT_EQ(pushed, RULIX_PTR_STACK_SIZE - 1);  // one entry holds the frame's record
    EXPECT_EQ(cc->ptr_count, RULIX_PTR_STACK_SIZE);
    VarStruct extra{};
    EXPECT_EQ(push_ptr_init(t.rx, &extra), 0);
    t.rx->lpta = PointerRegister{t.R(), 4, 3, PR_SYNC};
    PointerRegister lpta = t.rx->lpta;
    uint8_t fences = cc->fence_count;
    uint8_t *flist = t.rx->fence_list;
    int callee = -1;
    int r = p.run(test(run([&] {
                           unsigned char *top = rulixStackTop(t.rx);
                           callee = countedCallee(t.rx);
                           EXPECT_EQ(rulixStackTop(t.rx), top);
                           EXPECT_EQ(t.rx->lpta.sync, lpta.sync);
                           EXPECT_EQ(t.rx->lpta.offset, lpta.offset);
                           EXPECT_EQ(cc->fence_count, fences);
                           EXPECT_EQ(t.rx->fence_list, flist);
                       }),
                       succeed()));
    EXPECT_EQ(callee, 94);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(t.stackDepth(), depth);
    EXPECT_EQ(cc->ptr_count, 0);
}

// Deep recursion is refused (or stopped by a rule error) when the run-time
// stack is used up, and either way unwinds cleanly.
int recurse(Rulix_This_Struct *self, int *depth) {
    Proc p(self, {});
    ++*depth;
    return p.run(test(call(recurse, depth), succeed()));
}

TEST_F(Kit, DeepRecursionIsRefused) {
    int depth = 0;
    int r;
    {
        Proc p(t.rx, {});
        // Leave room for a few dozen frames only.
        while (t.rx->chart->stack_free > 40 * 64) bspush_ca(t.rx, 1);
        r = p.run(action(call(recurse, &depth), succeed()));
    }
    EXPECT_EQ(r, 94);
    EXPECT_GT(depth, 10);
    EXPECT_EQ(t.rx->ccode->ptr_count, 0);
    EXPECT_TRUE(emptyRulixStack(t.rx));
    catchRulixError(t.rx);
}

// ---- statements kept between calls ------------------------------------------------

// Kept statements: copy := at, then a call of itself at `inner` when it is
// given, then the copy is recorded. The call made inside runs while the
// kept statements do, so it builds its own.
struct KeptLocals {
    KeptPtr at, inner, none, copy;
    std::vector<RObj> *seen = nullptr;
};
int keptCopy(Rulix_This_Struct *self, VarStruct *at, VarStruct *inner,
             std::vector<RObj> *const *seen) {
    Proc p(self, {});
    return run_kept<KeptLocals>(
        p,
        [&](KeptLocals &f) {
            f.at.enter(p, at), f.inner.enter(p, inner), f.none.enter(p), f.copy.enter(p);
            f.seen = *seen;
        },
        [](KeptLocals &f) {
            return std::make_tuple(
                action(set(f.copy, f.at)),
                test(when([&f] { return f.inner.sync() != nullptr; }),
                     call(keptCopy, f.inner, f.none, &f.seen)),
                action(run([&f] { f.seen->push_back(f.copy.sync()); }), succeed()));
        });
}

// Each call sees its own arguments, a call inside the kept statements'
// run leaves the outer call's locals as they were, and the statements are
// kept once for the instance.
TEST_F(Kit, KeptStatementsRunAsBuiltOnEveryCall) {
    std::vector<RObj> seen;
    std::vector<RObj> *sink = &seen;
    VarStruct l = ptrVar(t.L()), r = ptrVar(t.R()), none = ptrVar(nullptr);
    EXPECT_EQ(keptCopy(t.rx, &l, &r, &sink), 0);
    EXPECT_EQ(seen, (std::vector<RObj>{t.R(), t.L()}));
    EXPECT_EQ(keptCopy(t.rx, &r, &none, &sink), 0);
    EXPECT_EQ(keptCopy(t.rx, &l, &none, &sink), 0);
    EXPECT_EQ(seen, (std::vector<RObj>{t.R(), t.L(), t.R(), t.L()}));
    int kept = 0;
    for (RulixKept *k = t.rx->ccode->kept; k; k = k->next) kept++;
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(t.rx->ccode->ptr_count, 0);
    EXPECT_TRUE(emptyRulixStack(t.rx));
}

// Kept objects found by key whatever the order of the lookups (a found
// one moves to the front), each released once with the instance.
TEST_F(Kit, KeptObjectsFoundByKeyInAnyOrder) {
    static const char keys[4] = {};
    static int objects[4];
    for (int i = 0; i < 4; i++)
        ASSERT_TRUE(rk::detail::keepObject(t.rx, &keys[i], &objects[i], [](void *) {}));
    for (int i : {0, 3, 3, 1, 0, 2, 1, 3})
        EXPECT_EQ(rk::detail::keptObject(t.rx, &keys[i]), &objects[i]) << i;
    EXPECT_EQ(rk::detail::keptObject(t.rx, &objects[0]), nullptr);
    int kept = 0;
    for (RulixKept *k = t.rx->ccode->kept; k; k = k->next) kept++;
    EXPECT_EQ(kept, 4);
}

// Falling off the end of kept statements fails, and succeeds when they are
// run through, on the first call (built) and on later ones (kept) alike.
template <bool Through>
int keptFallsOff(Rulix_This_Struct *self, VarStruct *at) {
    Proc p(self, {});
    auto build = [](rk::KeptLocals<2> &f) {
        return std::make_tuple(action(set(f.ptr[1], f.ptr[0])),
                               test(when([&f] { return f.ptr[1].sync() == nullptr; })));
    };
    if constexpr (Through)
        return run_kept_through<2>(p, {at}, build);
    else
        return run_kept<2>(p, {at}, build);
}

TEST_F(Kit, KeptStatementsRunThroughSucceedAtTheEnd) {
    VarStruct l = ptrVar(t.L());
    for (int call = 0; call < 2; call++) {
        EXPECT_EQ(keptFallsOff<false>(t.rx, &l), 94) << call;
        EXPECT_EQ(keptFallsOff<true>(t.rx, &l), 0) << call;
    }
    EXPECT_EQ(t.rx->ccode->ptr_count, 0);
    EXPECT_TRUE(emptyRulixStack(t.rx));
}

// Every call enters the kept locals afresh whatever the call before left in
// them: a short and a double zero, a token empty (no name, a clear area).
struct FreshLocals {
    KeptShort n;
    KeptDouble d;
    KeptToken tok;
    int *fresh = nullptr;
};
int keptFresh(Rulix_This_Struct *self, int *fresh) {
    Proc p(self, {});
    return run_kept<FreshLocals>(
        p,
        [&](FreshLocals &f) {
            f.n.enter(p), f.d.enter(p), f.tok.enter(p, stm::word);
            f.fresh = fresh;
        },
        [](FreshLocals &f) {
            return std::make_tuple(test(when([&f] {
                                            return f.n.value() == 0 && f.d.value() == 0 &&
                                                   f.tok.v()->kind == stm::word &&
                                                   f.tok.v()->sval == -1 && f.tok.area()[0] == 0;
                                        }),
                                        run([&f] { ++*f.fresh; })),
                                   action(run([&f] {
                                              f.n.v()->sval = 3;
                                              f.d.v()->value.d = 2.5;
                                              f.tok.v()->sval = 7;
                                              f.tok.area()[0] = 1;
                                          }),
                                          succeed()));
        });
}

TEST_F(Kit, KeptLocalsAreEnteredAfreshOnEveryCall) {
    int fresh = 0;
    for (int call = 0; call < 3; call++) EXPECT_EQ(keptFresh(t.rx, &fresh), 0) << call;
    EXPECT_EQ(fresh, 3);
    EXPECT_TRUE(emptyRulixStack(t.rx));
}

// ---- statements shared by every instance -------------------------------------------

// The statements of keptCopy written for every instance at once: copy :=
// at, then a call of itself at `inner` when it is given (a recursion, with
// its own locals), then the copy recorded; the counter and the record
// are the call's, read by their place. Shared runs them from the one tree
// built at the first call, otherwise they are built on the stack.
int sharedBuilds = 0;
auto sharedCopyStatements(Rulix_This_Struct *, KeptLocals &f);
template <bool Shared>
int sharedCopy(Rulix_This_Struct *self, VarStruct *at, VarStruct *inner,
               std::vector<RObj> *const *seen) {
    Proc p(self, {});
    auto enter = [&](KeptLocals &f) {
        f.at.enter(p, at), f.inner.enter(p, inner), f.none.enter(p), f.copy.enter(p);
        f.seen = *seen;
    };
    if constexpr (Shared) {
        return run_shared<KeptLocals>(p, enter, sharedCopyStatements);
    } else {
        KeptLocals f;
        enter(f);
        return std::apply([&p](const auto &...st) { return p.run(st...); },
                          sharedCopyStatements(self, f));
    }
}
auto sharedCopyStatements(Rulix_This_Struct *, KeptLocals &f) {
    ++sharedBuilds;
    return std::make_tuple(
        action(set(f.copy, f.at)),
        test(when([&f](Rulix_This_Struct *self) {
            KeptLocals &own = *rk::placed(self, &f);
            return own.inner.sync() != nullptr &&
                   sharedCopy<true>(self, own.inner, own.none, &own.seen) == 0;
        })),
        action(run([&f](Rulix_This_Struct *self) {
                   (*rk::placed(self, &f.seen))->push_back(rk::placed(self, &f.copy)->sync());
               }),
               succeed()));
}

// Two instances and a recursion run the one tree, built once, each with
// its own arguments and locals, and give what the same statements built on
// the stack give; nothing is left on either instance.
TEST_F(Kit, SharedStatementsServeEveryInstance) {
    RtInstance other;
    ASSERT_NE(other.rx, nullptr);
    std::vector<RObj> seen, general, seenOther;
    std::vector<RObj> *sink = &seen, *generalSink = &general, *otherSink = &seenOther;
    VarStruct l = ptrVar(t.L()), r = ptrVar(t.R()), none = ptrVar(nullptr);
    VarStruct ol = ptrVar(other.L()), o_r = ptrVar(other.R());
    const int before = sharedBuilds;
    EXPECT_EQ(sharedCopy<true>(t.rx, &l, &r, &sink), 0);
    EXPECT_EQ(sharedCopy<true>(other.rx, &o_r, &ol, &otherSink), 0);
    EXPECT_EQ(sharedCopy<true>(t.rx, &r, &none, &sink), 0);
    const int built = sharedBuilds - before;
    EXPECT_LE(built, 1);  // none when an earlier test built it
    EXPECT_EQ(sharedCopy<false>(t.rx, &l, &r, &generalSink), 0);
    EXPECT_EQ(sharedCopy<false>(t.rx, &r, &none, &generalSink), 0);
    EXPECT_EQ(seen, (std::vector<RObj>{t.R(), t.L(), t.R()}));
    EXPECT_EQ(seen, general);
    EXPECT_EQ(seenOther, (std::vector<RObj>{other.L(), other.R()}));
    for (Rulix_This_Struct *rx : {t.rx, other.rx}) {
        EXPECT_EQ(rx->ccode->kept, nullptr);
        EXPECT_EQ(rx->slot_size, 0u);
        EXPECT_EQ(rx->ccode->ptr_count, 0);
        EXPECT_TRUE(emptyRulixStack(rx));
    }
}

// A place in the prototypes is found in the call's locals and in the
// running instance; any other address stays; nothing moves outside.
TEST_F(Kit, PlacesAreFoundInTheCallAndTheInstance) {
    KeptLocals proto, own;
    VarStruct outside{};
    auto *inBlock = reinterpret_cast<VarStruct *>(rk::detail::protoBlock + 64);
    EXPECT_EQ(rk::at(t.rx, proto.copy.v()), proto.copy.v());
    EXPECT_EQ(rk::at(t.rx, inBlock), inBlock);
    {
        rk::detail::SlotScope slots(t.rx, &proto, sizeof proto, &own);
        EXPECT_EQ(rk::at(t.rx, proto.copy.v()), own.copy.v());
        EXPECT_EQ(rk::placed(t.rx, &proto.seen), &own.seen);
        EXPECT_EQ(rk::at(t.rx, inBlock),
                  reinterpret_cast<VarStruct *>(reinterpret_cast<char *>(t.rx) + 64));
        EXPECT_EQ(rk::at(t.rx, &outside), &outside);
        EXPECT_EQ(rk::at(t.rx, static_cast<VarStruct *>(nullptr)), nullptr);
    }
    EXPECT_EQ(rk::at(t.rx, proto.copy.v()), proto.copy.v());
}

// ---- literals -------------------------------------------------------------------

// Generated from testutil/kit_toys.lit: each encoding the entry points take.
TEST(GeneratedLiterals, Encodings) {
    namespace L = toylit::L;
    constexpr rk::Lit the = L::words::the;
    static_assert(the.count == 3 && the.byte_len() == 3 && the.typed_len() == 4);
    EXPECT_EQ(the.stream, stm::inp);
    EXPECT_EQ(the.typed()[0], LIT_SYM8);
    EXPECT_EQ(the.value(0), val::inp_name::t);
    EXPECT_EQ(the.bytes()[2], val::inp_name::e);
    EXPECT_EQ(L::words::ch.value(2), val::inp_name::blank);
    EXPECT_EQ(L::words::D_at.stream, stm::phone);
    EXPECT_EQ(L::words::D_at.count, 2);
    constexpr rk::Lit n1 = L::numbers::N1;
    EXPECT_EQ(n1.stream, rk::kIntegers);
    EXPECT_EQ(n1.byte_len(), 6);
    const uint8_t expect[] = {0x00, 0xFA, 0x80, 0x03, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(n1.bytes(), expect, 6), 0);
    EXPECT_EQ(n1.typed()[0], LIT_SHORT);
    EXPECT_EQ(n1.value(1), -3);
    // Indices number the family's literals in file order.
    EXPECT_EQ(L::toy::ab.index, 0);
    EXPECT_EQ(L::toy::cd.index, 1);
    EXPECT_EQ(toylit::F::toy::after_a.count, 2);
    EXPECT_EQ(toylit::F::toy::after_a.entries[1].index, L::toy::b.index);
    EXPECT_EQ(toylit::F::toy::after_a.values[1], 2);
}

}  // namespace

// A family of rules as a report sees it: a rule list whose second rule
// has sub-rules, then statements after it. `pick` chooses what holds.
int tracedFamily(Rulix_This_Struct *self, int pick) {
    Proc p(self, {stm::word});
    auto is = [pick](int n) { return when([pick, n] { return pick == n; }); };
    return p.run(
        test(once(rules(
            is(1), seq(sub_rules(is(2), is(3)), is(pick)), seq(sub_rules(is(4), seq()), is(5))))),
        test(is(6), succeed()),
        test(is(7), succeed()),
        action(succeed()));
}
int tracedCaller(Rulix_This_Struct *self, int pick) {
    Proc p(self, {stm::word});
    auto family = [pick](Rulix_This_Struct *s) { return tracedFamily(s, pick); };
    return p.run(action(traced('x', call_ignoring(family)), succeed()));
}

// Each choice records its rule, sub-rule and the statement that ended
// the procedure; what a failed choice set is undone; procedures the
// family calls are not recorded; with no report nothing is.
TEST_F(Kit, RuleTraceRecordsTheRuleThatHeld) {
    struct Seen : RulixRuleTrace {
        std::string got;
    } seen;
    seen.step = [](RulixRuleTrace *t, Rulix_This_Struct *, int32_t what) {
        static_cast<Seen *>(t)->got = std::string(1, static_cast<char>(what)) + " " +
                                      std::to_string(t->rule) + "." + std::to_string(t->sub) +
                                      " stmt " + std::to_string(t->stmt) + "/" +
                                      std::to_string(t->stmts) + " of " + std::to_string(t->rules);
    };
    struct Case {
        int pick;
        const char *got;
    } cases[] = {
        {1, "x 1.0 stmt 4/4 of 3"},
        {2, "x 2.1 stmt 4/4 of 3"},
        {3, "x 2.2 stmt 4/4 of 3"},
        {5, "x 3.2 stmt 4/4 of 3"},  // sub-rule 1 (4) failed: its record went
        {6, "x 0.0 stmt 2/4 of 3"},
        {7, "x 0.0 stmt 3/4 of 3"},
    };
    t.rx->ccode->rule_trace = &seen;
    for (const Case &c : cases) {
        seen.got.clear();
        EXPECT_EQ(tracedCaller(t.rx, c.pick), 0);
        EXPECT_EQ(seen.got, c.got) << c.pick;
        EXPECT_EQ(seen.depth, 0);
    }
    t.rx->ccode->rule_trace = nullptr;
    EXPECT_EQ(tracedCaller(t.rx, 2), 0);
    EXPECT_TRUE(emptyRulixStack(t.rx));
}
