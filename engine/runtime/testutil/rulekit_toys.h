// Toy rule procedures over a chart of ten inp tokens "abababab" + "cd",
// each written with the kit and as the same run-time calls written out by
// hand in the order the kit makes them (for the allocation test and the
// benchmark).
#ifndef RULIX_RULEKIT_TOYS_H
#define RULIX_RULEKIT_TOYS_H

#include <rulix/rulekit_scan.h>

#include "chart_test_util.h"

namespace toys {

using namespace rk;

inline int ch(char c) {
    char name[2] = {c, 0};
    return chartValueIndex(stm::inp, 0, name);
}

struct Chart : TestChart {
    uint8_t ab[2] = {uint8_t(ch('a')), uint8_t(ch('b'))};
    uint8_t cd[2] = {uint8_t(ch('c')), uint8_t(ch('d'))};
    uint8_t xy[2] = {uint8_t(ch('x')), uint8_t(ch('y'))};
    VarStruct start{};
    Chart() {
        fill(stm::inp, {ch('a'), ch('b'), ch('a'), ch('b'), ch('a'), ch('b'), ch('a'), ch('b'),
                        ch('c'), ch('d')});
        start.kind = VK_POINTER;
        start.value.p = rxAddr(L());
    }
};

// Load a pointer, scan from it, try two literals.
inline int scanKit(Self *self, VarStruct *start, const uint8_t *first, const uint8_t *second) {
    Proc p(self, {});
    Ptr s(p, start);
    return p.run(test(
        T(lpta_loadp, s.v()), T(setscan_r, int(stm::inp)),
        alt(T(test_string_s, int(stm::inp), 2, first), T(test_string_s, int(stm::inp), 2, second)),
        succeed()));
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

inline int scanHand(Self *self, VarStruct *start, const uint8_t *first, const uint8_t *second) {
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
            if (test_string_s(self, stm::inp, 2, first) == 0) {
                ok = true;
            } else if (vback(self, 0) == l) {
                bspop_boa(self);
                ok = test_string_s(self, stm::inp, 2, second) == 0;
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
    return p.run(test(T(calleeKit), succeed()));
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
inline int manyKit(Self *self, VarStruct *start, const uint8_t *ab, const uint8_t *cd) {
    Proc p(self, {});
    Ptr s(p, start);
    return p.run(test(T(lpta_loadp, s.v()), T(setscan_r, int(stm::inp)),
                      many(0, -1, T(test_string_s, int(stm::inp), 2, ab)),
                      T(test_string_s, int(stm::inp), 2, cd), succeed()));
}
inline int manyHand(Self *self, VarStruct *start, const uint8_t *ab, const uint8_t *cd) {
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
                if (test_string_s(self, stm::inp, 2, ab) != 0) break;
                l++;
            }
            // The failed run gave its choice point back: the rest follows.
            if (vback(self, 0) == l) ok = test_string_s(self, stm::inp, 2, cd) == 0;
        }
        if (!ok) vback(self, 0);
    } catch (const RulixError &) {
        ok = false;
    }
    return f.leave(self, ok);
}

// A loop over the tokens of inp from the start, counting its passes.
enum { kHead = 100, kBody = 101, kExit = 102 };
inline int loopKit(Self *self, VarStruct *start, int *passes) {
    Proc p(self, {});
    Ptr v(p, start);
    return p.run(action(T(startloop, int(kExit))),
                 label(kHead, action(loop_step(forall_adv_r, int(kExit), int(kHead), int(kBody),
                                               int(stm::inp), v.v()))),
                 label(kBody, action(run([passes] { ++*passes; }),
                                     loop_step(while_iterate, int(kExit), int(kHead), 0))),
                 label(kExit, action(succeed())));
}
inline int loopHand(Self *self, VarStruct *start, int *passes) {
    HandFrame f;
    if (!f.enter(self)) return RULIX_FAILED;
    bool ok = false;
    try {
        VarStruct v{};
        v.kind = VK_POINTER;
        if (get_parm(self, &v, start, VK_POINTER) != 0) return f.leave(self, false);
        startloop(self, kExit);
        {
            while (true) {
                int r = forall_adv_r(self, kExit, kHead, kBody, stm::inp, &v);
                if (r != 2) {
                    ok = r == 0;
                    break;
                }
                self->pending_label = 0;
                vback(self, 0);
                ++*passes;
                r = while_iterate(self, kExit, kHead, 0);
                self->pending_label = 0;
                vback(self, 0);
            }
        }
    } catch (const RulixError &) {
        ok = false;
    }
    return f.leave(self, ok);
}

}  // namespace toys

#endif
