// Toy rule procedures over a fixture chart: searches that retry at
// coincident syncs, stream changes, synchronisation tests, repeated runs,
// loops (also inside a pattern) and actions dispatched by number.
#include <gtest/gtest.h>

#include <rulix/rulekit_scan.h>
#include "chart_test_util.h"
#include "kit_toys_literals.h"

namespace {

using namespace rk;
namespace L = toylit::L;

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
    // A word token comes next when the scan cannot step to a sync.
    return p.run(test(scan_from(start, stm::word),
                      search(found),
                      run([&] { ++*tries; }),
                      no(advance()),
                      succeed()));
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
    Proc p(k.rx, {});
    Ptr s(p, &start), w(p);
    int r = p.run(
        // "aaab", then the scan goes on in word at the boundary reached; the
        // second word must come next, which only a retry at s5 gives.
        test(scan_from(s, stm::inp),
             lit(L::toy::aaab),
             change_stream(stm::word),
             synch({stm::word}),
             no(advance()),
             set_ptr(w, k.scanSync()),
             put(&at, w)),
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
    Proc p(k.rx, {});
    Ptr s(p, &start), w(p);
    // The first alternative reads "aa" and fails at the third token; the
    // second must start again at the left boundary.
    int r = p.run(test(scan_from(s, stm::inp),
                       alt(lit(L::toy::aab), lit(L::toy::aaab)),
                       set_ptr(w, k.scanSync()),
                       put(&end, w),
                       succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(syncOf(&end), k.in[4]);
}

// An alternative that starts with flat elements (literals, comparisons,
// conditions) asks them before it pushes its records; when they hold, the
// records go on with the scan as the alternative found it. Each case runs
// twice, the second time with every alternative behind run(), which is not
// flat: both must end alike (answer, what ran in which order, where the
// scan stood at the probes and at the end, the stack's height there). The
// cases: the head fails at its first element, and at a later one after a
// literal moved the scan; a failure after the head held, inside the
// alternative and after the whole choice, comes back for the next
// alternative from where the scan stood before the head; a pending label
// and a rule error raised by a failing head element are answered first.
enum class AltCase { First, Later, AfterHead, AfterChoice, Pending, RuleError };

struct AltEnd {
    int answer;
    std::vector<int> trail;
    std::vector<RObj> scans;
    std::vector<unsigned char *> tops;
};

template <bool Flat>
AltEnd flatAlternatives(Kit &k, AltCase c) {
    VarStruct start{};
    start.kind = VK_POINTER;
    start.value.p = rxAddr(k.L());
    Proc p(k.rx, {});
    Ptr s(p, &start);
    Self *self = k.rx;
    AltEnd end{0, {}, {}, {}};
    auto mark = [&end, self](int i) {
        return run([&end, self, i] {
            end.trail.push_back(i);
            end.scans.push_back(self->ccode->scan.sync);
            end.tops.push_back(rulixStackTop(self));
        });
    };
    // An alternative: its elements, flat ones first or behind run().
    auto way = [](auto... es) {
        if constexpr (Flat)
            return seq(es...);
        else
            return seq(run([] {}), es...);
    };
    auto a = lit(L::toy::a), b = lit(L::toy::b);
    switch (c) {
    case AltCase::First:
        end.answer = p.run(test(scan_from(s, stm::inp),
                                alt(way(b, mark(1)), way(a, a, mark(2)), way(a, mark(3))),
                                mark(4),
                                succeed()));
        break;
    case AltCase::Later:
        end.answer = p.run(test(scan_from(s, stm::inp),
                                alt(way(a, b, mark(1)), way(a, a, a, b, mark(2)), way(a, mark(3))),
                                mark(4),
                                succeed()));
        break;
    case AltCase::AfterHead:
        end.answer =
            p.run(test(scan_from(s, stm::inp),
                       alt(way(a, mark(1), a, b), way(a, a, mark(2), backtrack()), way(a, mark(3))),
                       mark(4),
                       succeed()));
        break;
    case AltCase::AfterChoice:
        end.answer = p.run(test(scan_from(s, stm::inp),
                                alt(way(a, mark(1)), way(a, a, mark(2)), way(a, a, a, mark(3))),
                                b,
                                mark(4),
                                succeed()));
        break;
    case AltCase::Pending:
        end.answer = p.run(test(scan_from(s, stm::inp),
                                alt(way(a,
                                        when([self] {
                                            self->pending_label = 7;
                                            return false;
                                        }),
                                        mark(1)),
                                    way(a, mark(2)))),
                           action(succeed()),
                           label(7, action(mark(7), succeed())));
        break;
    case AltCase::RuleError:
        end.answer = p.run(test(scan_from(s, stm::inp),
                                alt(way(a,
                                        when([self] {
                                            throwRulixErrorNow(self);
                                            return false;
                                        }),
                                        mark(1)),
                                    way(a, mark(2)))),
                           action(mark(5), succeed()));
        catchRulixError(self);
        break;
    }
    return end;
}

TEST(RuleKitScan, FlatAlternativeHeadsEndAsBehindAChoicePoint) {
    Kit k;
    struct Want {
        AltCase c;
        int answer;
        std::vector<int> trail;
    } wants[] = {
        {AltCase::First, 0, {2, 4}},
        {AltCase::Later, 0, {2, 4}},
        {AltCase::AfterHead, 0, {1, 2, 3, 4}},
        {AltCase::AfterChoice, 0, {1, 2, 3, 4}},
        {AltCase::Pending, 0, {7}},
        {AltCase::RuleError, 94, {}},
    };
    for (const Want &w : wants) {
        SCOPED_TRACE(static_cast<int>(w.c));
        const AltEnd flat = flatAlternatives<true>(k, w.c),
                     reference = flatAlternatives<false>(k, w.c);
        EXPECT_EQ(flat.answer, w.answer);
        EXPECT_EQ(flat.trail, w.trail);
        EXPECT_EQ(flat.answer, reference.answer);
        EXPECT_EQ(flat.trail, reference.trail);
        EXPECT_EQ(flat.scans, reference.scans);
        EXPECT_EQ(flat.tops, reference.tops);
        EXPECT_TRUE(emptyRulixStack(k.rx));
        EXPECT_EQ(rulixErrorThrown(k.rx), 0);
    }
    // Where the scans stood: after "aa", after "a" each time the next
    // alternative was tried from the left boundary, after "aaab".
    EXPECT_EQ(flatAlternatives<true>(k, AltCase::Later).scans,
              (std::vector<RObj>{k.in[4], k.in[4]}));
    EXPECT_EQ(flatAlternatives<true>(k, AltCase::AfterHead).scans,
              (std::vector<RObj>{k.in[1], k.in[2], k.in[1], k.in[1]}));
}

// ---- repeated runs --------------------------------------------------------

int aThenAb(Rulix_This_Struct *self, VarStruct *start_arg, bool longest, int min) {
    Proc p(self, {});
    Ptr s(p, start_arg);
    auto longestFirst = many(min, -1, lit(L::toy::a));
    auto keepAll = greedy(min, lit(L::toy::a));
    Any run = longest ? Any(longestFirst) : Any(keepAll);
    return p.run(test(scan_from(s, stm::inp), run, lit(L::toy::ab), succeed()));
}

TEST(RuleKitScan, RepeatedRunsLongestFirstOrGreedy) {
    Kit k;
    VarStruct start{};
    start.kind = VK_POINTER;
    start.value.p = rxAddr(k.L());
    // a* "ab": the longest run leaves "b" only; giving one run back matches.
    EXPECT_EQ(aThenAb(k.rx, &start, true, 0), 0);
    // Greedy keeps all three runs, so "ab" cannot follow.
    EXPECT_EQ(aThenAb(k.rx, &start, false, 0), 94);
    // More runs than there are.
    EXPECT_EQ(aThenAb(k.rx, &start, true, 4), 94);
    EXPECT_EQ(emptyRulixStack(k.rx), 1);
}

// ---- loops ------------------------------------------------------------------

// Counts the passes of a rightward forall over inp from the start argument.
int countPasses(Rulix_This_Struct *self, VarStruct *start_arg, int *passes) {
    Proc p(self, {});
    Ptr v(p, start_arg);
    return p.run(forall(v, rightward(stm::inp), action(run([&] { ++*passes; }))),
                 action(succeed()));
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
    EXPECT_TRUE(emptyRulixStack(k.rx));
}

// Each direction and the forto form: the positions v takes.
TEST(RuleKitScan, ChartLoopDirectionsAndMarker) {
    Kit k;
    auto at = [&](RObj x) -> int {
        if (x == k.L()) return 0;
        for (size_t i = 1; i < k.in.size(); i++)
            if (k.in[i] == x) return static_cast<int>(i);
        return x == k.R() ? 6 : -1;
    };
    struct Case {
        const char *what;
        detail::Direction dir;
        RObj from;
        RObj marker;
        std::vector<int> seen;
    } cases[] = {
        {"rightward", rightward(stm::word), k.L(), nullptr, {4, 5, 6}},
        {"leftward", leftward(stm::word), k.R(), nullptr, {5, 4, 0}},
        {"rightward over tokens", rightward_over(stm::word), k.L(), nullptr, {4, 6}},
        {"rightward to a marker", rightward(stm::inp), k.L(), k.in[3], {1, 2}},
        {"marker next", rightward(stm::inp), k.L(), k.in[1], {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VarStruct from{}, marker{};
        from.kind = marker.kind = VK_POINTER;
        from.value.p = rxAddr(c.from);
        marker.value.p = rxAddr(c.marker);
        std::vector<int> seen;
        Proc p(k.rx, {});
        Ptr v(p, &from), m(p, &marker);
        auto body = action(run([&] { seen.push_back(at(v.sync())); }));
        int r = c.marker ? p.run(forall_to(v, m, c.dir, body), action(succeed()))
                         : p.run(forall(v, c.dir, body), action(succeed()));
        EXPECT_EQ(r, 0);
        EXPECT_EQ(seen, c.seen);
    }
}

// A test statement of the body that fails goes on with the next statement
// of the body; the body's end starts the next pass; succeed() inside ends
// the procedure.
TEST(RuleKitScan, LoopBodyStatements) {
    Kit k;
    VarStruct start{};
    start.kind = VK_POINTER;
    start.value.p = rxAddr(k.L());
    std::string trail;
    Proc p(k.rx, {});
    Ptr v(p, &start);
    Short n(p);
    int r = p.run(forall(v,
                         rightward(stm::inp),
                         // Only a pass whose scan from v starts with "a" marks 'a'.
                         test(scan_from(v, stm::inp), lit(L::toy::a), run([&] { trail += 'a'; })),
                         action(run([&] { n.v()->sval++; })),
                         test(is_eq(n, 5), run([&] { trail += '!'; }), succeed()),
                         action(run([&] { trail += '.'; }))),
                  action(run([&] { trail += 'X'; })));
    EXPECT_EQ(r, 0);
    // v after each step: s1 (a next), s2 (a), s3 (b), s4 (' '), s5 (c).
    EXPECT_EQ(trail, "a.a...!");
    EXPECT_TRUE(emptyRulixStack(k.rx));
}

// Numeric for loops with variables or constants, up and down; while loops.
TEST(RuleKitScan, ForAndWhileLoops) {
    Kit k;
    struct Case {
        int start, limit, step;
        std::vector<int> seen;
    } cases[] = {{1, 3, 1, {1, 2, 3}}, {3, 1, -1, {3, 2, 1}}, {4, 3, 1, {}}, {1, 6, 2, {1, 3, 5}}};
    for (const Case &c : cases) {
        std::vector<int> seen;
        VarStruct limitArg{};
        limitArg.kind = VK_LONG;
        limitArg.value.l = c.limit;
        Proc p(k.rx, {});
        Long i(p), limit(p, &limitArg);
        EXPECT_EQ(
            p.run(for_(i, c.start, limit, c.step, action(run([&] { seen.push_back(i.value()); }))),
                  action(succeed())),
            0);
        EXPECT_EQ(seen, c.seen) << c.start << " " << c.limit << " " << c.step;
    }
    // while: the condition's pass holds while the scan can read "a".
    VarStruct start{};
    start.kind = VK_POINTER;
    start.value.p = rxAddr(k.L());
    int passes = 0;
    Proc p(k.rx, {});
    Ptr s(p, &start), w(p);
    int r = p.run(action(scan_from(s, stm::inp)),
                  while_(lit(L::toy::a), action(run([&] { ++passes; }))),
                  test(lit(L::toy::b), succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(passes, 3);
}

// How many inp tokens a scan from `from` passes (a procedure fencing the
// word stream stops at the word sync s4; one fencing nothing reaches R),
// before and after calling the other kind, `calls` deep. A procedure that
// fences nothing runs on the instance's fence arrays, one that fences on
// its own: each sees its own fences, also after the other returned.
int fencedPasses(Rulix_This_Struct *self, VarStruct *from, std::vector<int> *seen, int calls);
int unfencedPasses(Rulix_This_Struct *self, VarStruct *from, std::vector<int> *seen, int calls);
template <class Other>
int passesAndCall(Proc &p, VarStruct *from, std::vector<int> *seen, int calls, Other other) {
    Self *self = p.self();
    int n = 0;
    auto count = seq(run([&n] { n = 0; }),
                     scan_from(from, stm::inp),
                     while_(pass_token(), action(run([&n] { ++n; }))),
                     run([&] { seen->push_back(n); }));
    return p.run(test(count,
                      run([=] {
                          if (calls > 0) other(self, from, seen, calls - 1);
                      }),
                      count,
                      succeed()));
}
int fencedPasses(Rulix_This_Struct *self, VarStruct *from, std::vector<int> *seen, int calls) {
    Proc p(self, {stm::word});
    return passesAndCall(p, from, seen, calls, unfencedPasses);
}
int unfencedPasses(Rulix_This_Struct *self, VarStruct *from, std::vector<int> *seen, int calls) {
    Proc p(self, {});
    return passesAndCall(p, from, seen, calls, fencedPasses);
}

TEST(RuleKitScan, FencesAreEachProceduresOwnAcrossCalls) {
    Kit k;
    VarStruct from{};
    from.kind = VK_POINTER;
    from.value.p = rxAddr(k.L());
    std::vector<int> seen;
    EXPECT_EQ(fencedPasses(k.rx, &from, &seen, 3), 0);
    EXPECT_EQ(seen, (std::vector<int>{4, 6, 4, 6, 6, 4, 6, 4}));
    seen.clear();
    EXPECT_EQ(unfencedPasses(k.rx, &from, &seen, 1), 0);
    EXPECT_EQ(seen, (std::vector<int>{6, 4, 4, 6}));
    EXPECT_EQ(k.rx->fence_index, k.rx->default_fence_index);
    EXPECT_EQ(k.rx->ccode->fence_count, 0);
    EXPECT_TRUE(emptyRulixStack(k.rx));
}

// A loop inside an alternative of a pattern: the loop clears the stack back
// on every pass, yet the alternative after it survives.
TEST(RuleKitScan, LoopInsideAPatternKeepsTheStatementsAlternatives) {
    Kit k;
    VarStruct start{};
    start.kind = VK_POINTER;
    start.value.p = rxAddr(k.L());
    int passes = 0;
    bool second = false;
    Proc p(k.rx, {});
    Ptr v(p, &start);
    int r = p.run(test(alt(seq(forall(v, rightward(stm::word), test(run([&] {
                                          passes++;
                                      }))),  // a statement of the body
                               backtrack()),
                           run([&] { second = true; })),
                       succeed()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(passes, 3);  // word, gap, word
    EXPECT_TRUE(second);   // the alternative survived the loop's clearing
    EXPECT_TRUE(emptyRulixStack(k.rx));
}

// A loop that fails inside a pattern (it cannot start, or an action of its
// body fails) fails the alternative it sits in: the next one runs, with
// what the first assigned undone.
TEST(RuleKitScan, LoopFailingInsideAPatternTriesTheNextAlternative) {
    Kit k;
    for (bool starts : {false, true}) {
        SCOPED_TRACE(starts ? "body fails" : "cannot start");
        VarStruct start{};
        start.kind = VK_POINTER;
        start.value.p = starts ? rxAddr(k.L()) : 0;
        int seen = -1;
        unsigned char *vbot = k.rx->chart->vbot;
        Proc p(k.rx, {});
        Ptr v(p, &start);
        Short n(p);
        int r =
            p.run(test(alt(seq(set_i(n, 7), forall(v, rightward(stm::inp), action(backtrack()))),
                           run([&] { seen = n.value(); })),
                       succeed()));
        EXPECT_EQ(r, 0);
        EXPECT_EQ(seen, 0);
        EXPECT_EQ(k.rx->chart->vbot, vbot) << "bottom marker left behind";
        EXPECT_TRUE(emptyRulixStack(k.rx));
    }
}

// ---- actions by number -------------------------------------------------------

int matched = 0;  // the stand-in dispatch's matched action
int gotoAction(Rulix_This_Struct *self) {
    self->pending_label = matched;
    return 2;
}

int dictProc(Rulix_This_Struct *self, int gcat_pass, int *entries) {
    Proc p(self, {});
    return p.run(if_stmt(when([&] { return gcat_pass == 1; }), succeed()),
                 dispatch(gotoAction),
                 // Action 1 opens no test statement of its own and fails.
                 label(1, action(run([&] { ++*entries; }), backtrack(), succeed())),
                 // Action 2 opens a test statement and fails; its statements used up,
                 // the procedure fails.
                 label(2, test(run([&] { ++*entries; }), backtrack(), succeed())),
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
