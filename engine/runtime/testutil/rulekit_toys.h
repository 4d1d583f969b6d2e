// Toy rule procedures over a chart of ten inp tokens "abababab" + "cd",
// each written with the kit and as the same run-time calls written out by
// hand in the order the kit makes them (for the allocation test and the
// benchmark).
#ifndef RULIX_RULEKIT_TOYS_H
#define RULIX_RULEKIT_TOYS_H

#include <rulix/rulekit_scan.h>
#include <rulix/rulekit_text.h>

#include "chart_test_util.h"
#include "kit_toys_literals.h"

namespace toys {

using namespace rk;
namespace L = toylit::L;

inline int ch(char c) {
    char name[2] = {c, 0};
    return chartValueIndex(stm::inp, 0, name);
}

struct Chart : TestChart {
    const Lit &ab = L::toy::ab, &cd = L::toy::cd, &xy = L::toy::xy;
    VarStruct start{}, end{};
    Chart() {
        fill(stm::inp,
             {ch('a'),
              ch('b'),
              ch('a'),
              ch('b'),
              ch('a'),
              ch('b'),
              ch('a'),
              ch('b'),
              ch('c'),
              ch('d')});
        start.kind = VK_POINTER;
        start.value.p = rxAddr(L());
        end.kind = VK_POINTER;
        end.value.p = rxAddr(R());
    }
};

// Load a pointer, scan from it, try two literals.
inline int scanKit(Self *self, VarStruct *start, const Lit &first, const Lit &second) {
    Proc p(self, {});
    Ptr s(p, start);
    return p.run(test(scan_from(s, stm::inp), alt(lit(first), lit(second)), succeed()));
}

// The frame the kit's Proc makes, by hand.
struct HandFrame {
    ProcFrameStruct frame{};
    uint8_t index[kMaxStreams] = {}, list[kMaxStreams] = {}, pass[kMaxStreams + 1] = {};
    bool enter(Self *self) {
        if (ventproc(self, &frame, index, list, pass) != 0) return false;
        self->ccode->current_proc = nullptr;
        fence(self, 0, nullptr);
        return true;
    }
    static int leave(Self *self, bool ok) {
        if (!ok) {
            vretproc(self, RULIX_FAILED);
            return RULIX_FAILED;
        }
        return ::succeed(self) != 0 ? RULIX_FAILED : RULIX_SUCCEEDED;
    }
};

// A procedure written by hand: its frame, the body (true: it holds), and a
// rule error as a failure. Both helpers and their bodies are forced in
// line, so that the reference pays no call a hand-written loop would not.
#define TOYS_INLINE __attribute__((always_inline))
template <class F>
TOYS_INLINE inline int handProc(Self *self, F body) {
    HandFrame f;
    if (!f.enter(self)) return RULIX_FAILED;
    bool ok;
    try {
        ok = body();
    } catch (const RulixError &) {
        ok = false;
    }
    return f.leave(self, ok);
}
// A loop by hand: started, a pass (given the loop's stack mark) while it
// answers true, and what the last pass left dropped.
template <class F>
TOYS_INLINE inline void handLoop(Self *self, int32_t exit, F pass) {
    startloop(self, exit);
    unsigned char *mark = rulixStackTop(self);
    while (pass(mark)) {}
    self->pending_label = 0;
    rulixCutTo(self, mark);
}

inline int scanHand(Self *self, VarStruct *start, const Lit &first, const Lit &second) {
    HandFrame f;
    if (!f.enter(self)) return RULIX_FAILED;
    bool ok = false;
    try {
        VarStruct s{};
        s.kind = VK_POINTER;
        if (get_parm(self, &s, start, VK_POINTER) != 0) return f.leave(self, false);
        starttest(self, kAutoLabel + 1);
        lpta_loadp(self, &s);
        if (setscan_r(self, stm::inp) == 0) {
            const int32_t l = kInnerLabel;
            bspush_ca_scan_boa(self, l);
            if (test_string_s(self, stm::inp, first.byte_len(), first.bytes()) == 0) {
                ok = true;
            } else if (vback(self, 0) == l) {
                bspop_boa(self);
                ok = test_string_s(self, stm::inp, second.byte_len(), second.bytes()) == 0;
            }
        }
        if (!ok) vback(self, 0);
    } catch (const RulixError &) {
        ok = false;
    }
    return f.leave(self, ok);
}

// A procedure calling a second one.
inline int calleeKit(Self *self) {
    Proc p(self, {});
    return p.run(action(succeed()));
}
inline int callerKit(Self *self) {
    Proc p(self, {});
    return p.run(test(call(calleeKit), succeed()));
}
inline int calleeHand(Self *self) {
    HandFrame f;
    if (!f.enter(self)) return RULIX_FAILED;
    return f.leave(self, true);
}
inline int callerHand(Self *self) {
    HandFrame f;
    if (!f.enter(self)) return RULIX_FAILED;
    bool ok;
    try {
        starttest(self, kAutoLabel + 1);
        ok = calleeHand(self) == 0;
        if (!ok) vback(self, 0);
    } catch (const RulixError &) {
        ok = false;
    }
    return f.leave(self, ok);
}

// A longest-first run of "ab" pairs and then "cd": four runs over ten tokens.
inline int manyKit(Self *self, VarStruct *start, const Lit &ab, const Lit &cd) {
    Proc p(self, {});
    Ptr s(p, start);
    return p.run(test(scan_from(s, stm::inp), many(0, -1, lit(ab)), lit(cd), succeed()));
}
inline int manyHand(Self *self, VarStruct *start, const Lit &ab, const Lit &cd) {
    HandFrame f;
    if (!f.enter(self)) return RULIX_FAILED;
    bool ok = false;
    try {
        VarStruct s{};
        s.kind = VK_POINTER;
        if (get_parm(self, &s, start, VK_POINTER) != 0) return f.leave(self, false);
        starttest(self, kAutoLabel + 1);
        lpta_loadp(self, &s);
        if (setscan_r(self, stm::inp) == 0) {
            int32_t l = kInnerLabel;
            while (true) {
                bspush_ca_scan(self, l);
                if (test_string_s(self, stm::inp, ab.byte_len(), ab.bytes()) != 0) break;
                l++;
            }
            // The failed run gave its choice point back: the rest follows.
            if (vback(self, 0) == l)
                ok = test_string_s(self, stm::inp, cd.byte_len(), cd.bytes()) == 0;
        }
        if (!ok) vback(self, 0);
    } catch (const RulixError &) {
        ok = false;
    }
    return f.leave(self, ok);
}

// A loop over the tokens of inp from the start, counting its passes.
inline int loopKit(Self *self, VarStruct *start, int *passes) {
    Proc p(self, {});
    Ptr v(p, start);
    return p.run(forall(v, rightward(stm::inp), action(run([passes] { ++*passes; }))),
                 action(succeed()));
}
inline int loopHand(Self *self, VarStruct *start, int *passes) {
    enum { kExit = 100, kHead = 101, kBody = 102 };
    HandFrame f;
    if (!f.enter(self)) return RULIX_FAILED;
    bool ok = false;
    try {
        VarStruct v{};
        v.kind = VK_POINTER;
        if (get_parm(self, &v, start, VK_POINTER) != 0) return f.leave(self, false);
        startloop(self, kExit);
        unsigned char *mark = rulixStackTop(self);
        while (true) {
            int r = forall_adv_r(self, kExit, kHead, kBody, stm::inp, &v);
            self->pending_label = 0;
            if (r != 2) {
                rulixCutTo(self, mark);
                ok = r == 0;
                break;
            }
            ++*passes;
        }
    } catch (const RulixError &) {
        ok = false;
    }
    return f.leave(self, ok);
}

// A numeric loop from 1 to 10 adding its variable to a sum.
inline int forKit(Self *self, int *sum) {
    Proc p(self, {});
    Long i(p);
    return p.run(for_(i, 1, 10, 1, action(run([&i, sum] { *sum += i.value(); }))),
                 action(succeed()));
}
inline int forHand(Self *self, int *sum) {
    enum { kExit = 100, kHead = 101 };
    HandFrame f;
    if (!f.enter(self)) return RULIX_FAILED;
    bool ok = false;
    try {
        VarStruct i{}, from{}, to{}, step{};
        i.kind = from.kind = to.kind = step.kind = VK_LONG;
        from.value.l = 1;
        to.value.l = 10;
        step.value.l = 1;
        startloop(self, kExit);
        unsigned char *mark = rulixStackTop(self);
        for_cont_from(self, kExit, kHead, 0, &i, &from);
        int r = for_test(self, &i, &to, &step);
        self->pending_label = 0;
        while (r == 0) {
            *sum += i.value.l;
            if (for_adv(self, kExit, kHead, &i, &to, &step) != 2) break;
            self->pending_label = 0;
            while_iterate(self, kExit, kHead, 0);
        }
        self->pending_label = 0;
        rulixCutTo(self, mark);
        ok = true;
    } catch (const RulixError &) {
        ok = false;
    }
    return f.leave(self, ok);
}

// A token walk from the start to the end of inp, counting its passes
// (ten); by hand, the loop's protocol with the condition and the step as
// tests.
inline int walkKit(Self *self, VarStruct *start, VarStruct *end, int *passes) {
    Proc p(self, {});
    Ptr v(p, start), e(p, end), next(p);
    return p.run(
        each_token(v, next, e, tokens_right(stm::inp), action(run([passes] { ++*passes; }))),
        action(succeed()));
}
inline int walkHand(Self *self, VarStruct *start, VarStruct *end, int *passes) {
    enum { kExit = 100, kHead = 101, kFailed = 102, kStepFailed = 103 };
    return handProc(self, [&]() TOYS_INLINE {
        VarStruct v{}, e{}, next{};
        v.kind = e.kind = next.kind = VK_POINTER;
        if (get_parm(self, &v, start, VK_POINTER) != 0 ||
            get_parm(self, &e, end, VK_POINTER) != 0 || push_ptr_init(self, &next) != 1)
            return false;
        handLoop(self, kExit, [&](unsigned char *mark) TOYS_INLINE {
            starttest(self, kFailed);
            if (testneq_tvars(self, &v, &e) != 0) return vback(self, 0), false;
            rulixCutTo(self, mark);
            starttest(self, kStepFailed);
            unsigned char *step = rulixStackTop(self);
            lpta_loadp(self, &v);
            if (setscan_r(self, stm::inp) != 0 || advance_tok(self) != 0)
                return vback(self, 0), false;
            storePointer(self, &next, self->ccode->scan.sync, true);
            rulixCutTo(self, step);
            ++*passes;
            copyvar(self, &v, &next);
            while_iterate(self, kExit, kHead, 0);
            return true;
        });
        return true;
    });
}

// Until "cd" comes, the scan passes "ab" (four passes).
inline int untilKit(Self *self, VarStruct *start, int *passes) {
    Proc p(self, {});
    Ptr s(p, start);
    return p.run(action(scan_from(s, stm::inp)),
                 until_(lit(L::toy::cd), action(lit(L::toy::ab), run([passes] { ++*passes; }))),
                 action(succeed()));
}
inline int untilHand(Self *self, VarStruct *start, int *passes) {
    enum { kExit = 100, kHead = 101, kFailed = 102 };
    const Lit &ab = L::toy::ab, &cd = L::toy::cd;
    return handProc(self, [&]() TOYS_INLINE {
        VarStruct s{};
        s.kind = VK_POINTER;
        if (get_parm(self, &s, start, VK_POINTER) != 0) return false;
        lpta_loadp(self, &s);
        if (setscan_r(self, stm::inp) != 0) return false;
        handLoop(self, kExit, [&](unsigned char *mark) TOYS_INLINE {
            starttest(self, kFailed);
            bool held = test_string_s(self, stm::inp, cd.byte_len(), cd.bytes()) == 0;
            if (!held) vback(self, 0);
            rulixCutTo(self, mark);
            if (held || test_string_s(self, stm::inp, ab.byte_len(), ab.bytes()) != 0) return false;
            ++*passes;
            while_iterate(self, kExit, kHead, 0);
            return true;
        });
        return true;
    });
}

// A loop over the tokens of inp left at its fifth pass.
inline int breakKit(Self *self, VarStruct *start, int *passes) {
    Proc p(self, {});
    Ptr v(p, start);
    int n = 0;
    return p.run(forall(v,
                        rightward(stm::inp),
                        action(run([passes, &n] { ++*passes, ++n; })),
                        test(when([&n] { return n == 5; }), break_loop())),
                 action(succeed()));
}
inline int breakHand(Self *self, VarStruct *start, int *passes) {
    enum { kExit = 100, kHead = 101, kBody = 102, kNext = 103 };
    return handProc(self, [&]() TOYS_INLINE {
        VarStruct v{};
        v.kind = VK_POINTER;
        if (get_parm(self, &v, start, VK_POINTER) != 0) return false;
        bool ok = false;
        int n = 0;
        handLoop(self, kExit, [&](unsigned char *) TOYS_INLINE {
            int r = forall_adv_r(self, kExit, kHead, kBody, stm::inp, &v);
            self->pending_label = 0;
            if (r != 2) return ok = r == 0, false;
            ++*passes, ++n;
            starttest(self, kNext);
            if (n == 5) return ok = true, false;
            vback(self, 0);
            return true;
        });
        return ok;
    });
}

// Numeric arguments given back: a short counted up, a long and a double
// written from zero.
inline int numbersKit(Self *self, VarStruct *n_arg, VarStruct *l_arg, VarStruct *d_arg) {
    Proc p(self, {});
    InOutShort n(p, n_arg);
    OutLong l(p, l_arg);
    OutDouble d(p, d_arg);
    return p.run(action(run([&] {
                            n.v()->sval = static_cast<int16_t>(n.value() + 1);
                            l.v()->value.l = 7;
                            d.v()->value.d = 0.5;
                        }),
                        succeed()));
}
inline int numbersHand(Self *self, VarStruct *n_arg, VarStruct *l_arg, VarStruct *d_arg) {
    HandFrame f;
    if (!f.enter(self)) return RULIX_FAILED;
    VarStruct n{}, l{}, d{};
    n.kind = VK_SHORT;
    l.kind = VK_LONG;
    d.kind = VK_DOUBLE;
    get_parm(self, &n, n_arg, VK_SHORT);
    n.sval = static_cast<int16_t>(n.sval + 1);
    l.value.l = 7;
    d.value.d = 0.5;
    if (f.leave(self, true) != RULIX_SUCCEEDED) return RULIX_FAILED;
    rulixStore(self, n_arg, &n);
    rulixStore(self, l_arg, &l);
    rulixStore(self, d_arg, &d);
    return RULIX_SUCCEEDED;
}

}  // namespace toys

#endif
