// Per-call cost of procedures written with the kit, side by side with the
// same run-time calls written out by hand (target: kit at most 1.5x hand).
#include <benchmark/benchmark.h>

#include <array>
#include <utility>

#include "rulekit_toys.h"

namespace {

using namespace toys;

template <class F>
void perCall(benchmark::State &state, F call) {
    Chart c;
    int expect = call(c);
    for (auto _ : state) {
        int r = call(c);
        benchmark::DoNotOptimize(r);
        if (r != expect) state.SkipWithError("answer changed");
    }
}

void BM_ScanAltKit(benchmark::State &s) {
    perCall(s, [](Chart &c) { return scanKit(c.rx, &c.start, c.xy, c.ab); });
}
void BM_ScanAltHand(benchmark::State &s) {
    perCall(s, [](Chart &c) { return scanHand(c.rx, &c.start, c.xy, c.ab); });
}
void BM_CallKit(benchmark::State &s) {
    perCall(s, [](Chart &c) { return callerKit(c.rx); });
}
void BM_CallHand(benchmark::State &s) {
    perCall(s, [](Chart &c) { return callerHand(c.rx); });
}
void BM_ManyKit(benchmark::State &s) {
    perCall(s, [](Chart &c) { return manyKit(c.rx, &c.start, c.ab, c.cd); });
}
void BM_ManyHand(benchmark::State &s) {
    perCall(s, [](Chart &c) { return manyHand(c.rx, &c.start, c.ab, c.cd); });
}
void BM_LoopKit(benchmark::State &s) {
    int passes = 0;
    perCall(s, [&](Chart &c) { return loopKit(c.rx, &c.start, &passes); });
}
void BM_LoopHand(benchmark::State &s) {
    int passes = 0;
    perCall(s, [&](Chart &c) { return loopHand(c.rx, &c.start, &passes); });
}

void BM_ForKit(benchmark::State &s) {
    int sum = 0;
    perCall(s, [&](Chart &c) { return forKit(c.rx, &sum); });
}
void BM_ForHand(benchmark::State &s) {
    int sum = 0;
    perCall(s, [&](Chart &c) { return forHand(c.rx, &sum); });
}

// An action dispatch among 200 labelled statements (a dictionary
// procedure's actions by number, given out of order): the kit's search of
// the shape's index beside a hand-written jump table.
constexpr int kActions = 200;
constexpr int32_t actionLabel(size_t i) {
    return static_cast<int32_t>(3 * (kActions - i) + 1);
}
template <size_t... I>
int dispatchKit(Self *self, int32_t to, int *hit, std::index_sequence<I...>) {
    Proc p(self, {});
    return p.run(
        test(T([to](Self *s) {
            s->pending_label = to;
            return 2;
        })),
        label(actionLabel(I), action(run([hit] { *hit = static_cast<int>(I); }), succeed()))...);
}
int dispatchHand(Self *self, int32_t to, int *hit) {
    static const auto table = [] {
        std::array<int16_t, 3 * kActions + 2> t{};
        t.fill(-1);
        for (int i = 0; i < kActions; i++) t[actionLabel(i)] = static_cast<int16_t>(i);
        return t;
    }();
    HandFrame f;
    if (!f.enter(self)) return RULIX_FAILED;
    starttest(self, kAutoLabel + 1);
    self->pending_label = to;
    int32_t l = self->pending_label;
    self->pending_label = 0;
    int i = l > 0 && l < static_cast<int32_t>(table.size()) ? table[l] : -1;
    if (i < 0) return f.leave(self, false);
    *hit = i;
    return f.leave(self, true);
}
void BM_DispatchKit(benchmark::State &s) {
    int n = 0, hit = 0;
    perCall(s, [&](Chart &c) {
        int r = dispatchKit(
            c.rx, actionLabel(n++ % kActions), &hit, std::make_index_sequence<kActions>{});
        return r;
    });
}
void BM_DispatchHand(benchmark::State &s) {
    int n = 0, hit = 0;
    perCall(s, [&](Chart &c) { return dispatchHand(c.rx, actionLabel(n++ % kActions), &hit); });
}

void BM_WalkKit(benchmark::State &s) {
    int passes = 0;
    perCall(s, [&](Chart &c) { return walkKit(c.rx, &c.start, &c.end, &passes); });
}
void BM_WalkHand(benchmark::State &s) {
    int passes = 0;
    perCall(s, [&](Chart &c) { return walkHand(c.rx, &c.start, &c.end, &passes); });
}
void BM_UntilKit(benchmark::State &s) {
    int passes = 0;
    perCall(s, [&](Chart &c) { return untilKit(c.rx, &c.start, &passes); });
}
void BM_UntilHand(benchmark::State &s) {
    int passes = 0;
    perCall(s, [&](Chart &c) { return untilHand(c.rx, &c.start, &passes); });
}
void BM_BreakKit(benchmark::State &s) {
    int passes = 0;
    perCall(s, [&](Chart &c) { return breakKit(c.rx, &c.start, &passes); });
}
void BM_BreakHand(benchmark::State &s) {
    int passes = 0;
    perCall(s, [&](Chart &c) { return breakHand(c.rx, &c.start, &passes); });
}
template <int (*F)(Self *, VarStruct *, VarStruct *, VarStruct *)>
void numbers(benchmark::State &s) {
    VarStruct n{}, l{}, d{};
    n.kind = VK_SHORT;
    l.kind = VK_LONG;
    d.kind = VK_DOUBLE;
    perCall(s, [&](Chart &c) {
        n.sval = 0;
        return F(c.rx, &n, &l, &d);
    });
}
void BM_NumbersKit(benchmark::State &s) {
    numbers<numbersKit>(s);
}
void BM_NumbersHand(benchmark::State &s) {
    numbers<numbersHand>(s);
}

// The reference forms put the same comparison behind run(), which is not
// flat: it is run as a continuation and its failure backtracks.
auto behind(int32_t) {
    return run([] {});
}

// A rule list of eight alternatives, each starting with a comparison, of
// which the last holds: the kit passes over the failed checks (a flat
// head); the reference is the same list with each check behind a choice
// point.
constexpr int16_t kListLength = 8;
template <size_t... I>
int listQuick(Self *self, VarStruct *v, int *hit, std::index_sequence<I...>) {
    Proc p(self, {});
    return p.run(test(
        alt(seq(is_eq(v, static_cast<int32_t>(I)), run([hit] { *hit = static_cast<int>(I); }))...),
        succeed()));
}
template <size_t... I>
int listChoice(Self *self, VarStruct *v, int *hit, std::index_sequence<I...>) {
    Proc p(self, {});
    return p.run(test(alt(seq(behind(I), is_eq(v, static_cast<int32_t>(I)), run([hit] {
                                  *hit = static_cast<int>(I);
                              }))...),
                      succeed()));
}
template <bool Quick>
void ruleList(benchmark::State &s) {
    VarStruct v{};
    v.kind = VK_SHORT;
    v.sval = kListLength - 1;
    int hit = -1;
    perCall(s, [&](Chart &c) {
        constexpr auto ix = std::make_index_sequence<kListLength>{};
        return Quick ? listQuick(c.rx, &v, &hit, ix) : listChoice(c.rx, &v, &hit, ix);
    });
    if (hit != kListLength - 1) s.SkipWithError("wrong alternative");
}
void BM_RuleListQuick(benchmark::State &s) {
    ruleList<true>(s);
}
void BM_RuleListChoice(benchmark::State &s) {
    ruleList<false>(s);
}

// A procedure of test statements, each starting with a comparison, of
// which the one v names holds: 1, 10 or 100 statements run. The kit's
// statements fail at their flat head without backtracking; the reference
// forms are the same statements behind a choice point (their check not
// flat: each failure backtracks) and the run-time calls by hand.
constexpr size_t kStatements = 100;
template <size_t... I>
int statementsFlat(Self *self, VarStruct *v, int *hit, std::index_sequence<I...>) {
    Proc p(self, {});
    return p.run(test(is_eq(v, static_cast<int32_t>(I)),
                      run([hit] { *hit = static_cast<int>(I); }),
                      succeed())...);
}
template <size_t... I>
int statementsChoice(Self *self, VarStruct *v, int *hit, std::index_sequence<I...>) {
    Proc p(self, {});
    return p.run(test(behind(I),
                      is_eq(v, static_cast<int32_t>(I)),
                      run([hit] { *hit = static_cast<int>(I); }),
                      succeed())...);
}
int statementsHand(Self *self, VarStruct *v, int *hit) {
    HandFrame f;
    if (!f.enter(self)) return RULIX_FAILED;
    bool ok = false;
    try {
        for (int16_t i = 0; i < static_cast<int16_t>(kStatements) && !ok; i++) {
            starttest(self, kAutoLabel + i + 1);
            npush_v(self, v);
            npush_lng(self, i);
            ncompare(self);
            if (testeq(self) == 0) {
                *hit = i;
                ok = true;
            } else {
                vback(self, 0);
            }
        }
    } catch (const RulixError &) {
        ok = false;
    }
    return f.leave(self, ok);
}
enum class StatementsForm { Flat, Choice, Hand };
template <StatementsForm F>
void statements(benchmark::State &s) {
    VarStruct v{};
    v.kind = VK_SHORT;
    v.sval = static_cast<int16_t>(s.range(0) - 1);
    int hit = -1;
    perCall(s, [&](Chart &c) {
        constexpr auto ix = std::make_index_sequence<kStatements>{};
        if constexpr (F == StatementsForm::Flat) return statementsFlat(c.rx, &v, &hit, ix);
        if constexpr (F == StatementsForm::Choice) return statementsChoice(c.rx, &v, &hit, ix);
        return statementsHand(c.rx, &v, &hit);
    });
    if (hit != v.sval) s.SkipWithError("wrong statement");
    s.counters["statements"] = static_cast<double>(s.range(0));
}
void BM_StatementsFlat(benchmark::State &s) {
    statements<StatementsForm::Flat>(s);
}
void BM_StatementsChoice(benchmark::State &s) {
    statements<StatementsForm::Choice>(s);
}
void BM_StatementsHand(benchmark::State &s) {
    statements<StatementsForm::Hand>(s);
}

// A variable saved for backtracking (a pointer, a short, a double), the
// records dropped again: save_var beside the reference push of every save
// before (its location, then vpush_var).
template <bool Plain>
void saveVars(benchmark::State &s) {
    Chart c;
    VarStruct vars[3]{};
    vars[0].kind = VK_POINTER;
    vars[0].value.p = 0x1234;
    vars[1].kind = VK_SHORT;
    vars[1].sval = 5;
    vars[2].kind = VK_DOUBLE;
    vars[2].value.d = 2.5;
    unsigned char *mark = rulixStackTop(c.rx);
    for (auto _ : s) {
        for (VarStruct &v : vars) {
            if (Plain) {
                save_var(c.rx, &v);
            } else {
                ValueRef ref;
                vinitloc_new(c.rx, &ref, &v);
                vpush_var(c.rx, &ref);
            }
        }
        benchmark::DoNotOptimize(rulixStackTop(c.rx));
        rulixCutTo(c.rx, mark);
    }
}
void BM_SaveVarPlain(benchmark::State &s) {
    saveVars<true>(s);
}
void BM_SaveVarReference(benchmark::State &s) {
    saveVars<false>(s);
}

BENCHMARK(BM_ScanAltKit);
BENCHMARK(BM_ScanAltHand);
BENCHMARK(BM_CallKit);
BENCHMARK(BM_CallHand);
BENCHMARK(BM_ManyKit);
BENCHMARK(BM_ManyHand);
BENCHMARK(BM_LoopKit);
BENCHMARK(BM_LoopHand);
BENCHMARK(BM_ForKit);
BENCHMARK(BM_ForHand);
BENCHMARK(BM_DispatchKit);
BENCHMARK(BM_DispatchHand);
BENCHMARK(BM_WalkKit);
BENCHMARK(BM_WalkHand);
BENCHMARK(BM_UntilKit);
BENCHMARK(BM_UntilHand);
BENCHMARK(BM_BreakKit);
BENCHMARK(BM_BreakHand);
BENCHMARK(BM_NumbersKit);
BENCHMARK(BM_NumbersHand);
BENCHMARK(BM_RuleListQuick);
BENCHMARK(BM_RuleListChoice);
BENCHMARK(BM_StatementsFlat)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_StatementsChoice)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_StatementsHand)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_SaveVarPlain);
BENCHMARK(BM_SaveVarReference);

}  // namespace

BENCHMARK_MAIN();
