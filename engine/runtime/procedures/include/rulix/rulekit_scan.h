// Rule kit, scan patterns and loops: the pieces that leave a scan-advance
// choice point (savescptr, chstream, test_synch, test_time, test_fence),
// repeated runs, loops inside patterns, loop entries and the dispatch of
// actions by number.
//
// A retrying piece pushes its records with a label of its own and runs the
// rest of the statement; when a later piece fails, backtracking moves the
// scan on by one sync and answers that label, and the piece runs its
// operation again from there. Any other answer is passed up.
#ifndef RULIX_RULEKIT_SCAN_H
#define RULIX_RULEKIT_SCAN_H

#include <cstdint>
#include <initializer_list>
#include <tuple>

#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulix_scan.h>

namespace rk {

namespace detail {

// op(label) answers 0 when it matched (and pushed its records with label).
template <class K, class Op>
Res retrying(Proc &p, K &k, const Op &op) {
    int32_t label = p.new_label();
    if (op(label) != 0) return p.back();
    while (true) {
        Res r = k();
        if (r != label) return r;
        if (op(label) != 0) return p.back();
    }
}

}  // namespace detail

// v := the scan position; a later failure retries with v at every further
// sync reached across token-less links (never over a token, held by fences).
struct Search : Elem {
    VarStruct *v;
    template <class K>
    Res run(Proc &p, K &k) const {
        return detail::retrying(p, k, [&](int32_t l) {
            savescptr(p.self(), l, v);
            return 0;
        });
    }
};
inline Search search(VarStruct *v) {
    return {{}, v};
}

// The scan goes on in stream s from the next sync of s; retried at the next.
struct ChangeStream : Elem {
    int s;
    template <class K>
    Res run(Proc &p, K &k) const {
        return detail::retrying(p, k, [&](int32_t l) { return chstream(p.self(), l, s); });
    }
};
inline ChangeStream change_stream(int s) {
    return {{}, s};
}

// The scan stops at a sync of every listed stream; retried at the next one.
struct Synch : Elem {
    detail::StreamList list;
    template <class K>
    Res run(Proc &p, K &k) const {
        return detail::retrying(p, k,
                                [&](int32_t l) { return test_synch(p.self(), l, list.n, list.s); });
    }
};
inline Synch synch(std::initializer_list<int> streams) {
    return {{}, detail::StreamList(streams)};
}

// The scan stops where it coincides with the left register's time point.
struct AtTime : Elem {
    template <class K>
    Res run(Proc &p, K &k) const {
        return detail::retrying(p, k, [&](int32_t l) { return test_time(p.self(), l); });
    }
};
inline AtTime at_time() {
    return {};
}

// The scan stops at a fence of the listed streams (all others: none).
struct AtFence : Elem {
    detail::StreamList list;
    template <class K>
    Res run(Proc &p, K &k) const {
        return detail::retrying(p, k,
                                [&](int32_t l) { return test_fence(p.self(), l, list.n, list.s); });
    }
};
inline AtFence at_fence(std::initializer_list<int> streams) {
    return {{}, detail::StreamList(streams)};
}

// ---- repeated runs -----------------------------------------------------

// At least min and at most max (-1: no bound) runs of elem, the longest
// first: when the rest fails, one run is given back and the rest tried again.
template <class E>
struct Many : Elem {
    int min, max;
    E elem;
    template <class K>
    Res run(Proc &p, K &k) const {
        return from(p, k, 0);
    }
    template <class K>
    Res from(Proc &p, K &k, int runs) const {
        Self *self = p.self();
        if (max < 0 || runs < max) {
            int32_t label = p.new_label();
            bspush_ca_scan(self, label);
            RObj before = self->ccode->scan.sync;
            auto more = [&]() -> Res {
                // A run that matched nothing ends the repetition: it would never stop.
                if (self->ccode->scan.sync == before) return runs + 1 >= min ? k() : p.back();
                return from(p, k, runs + 1);
            };
            Res r = elem.run(p, more);
            if (r != label) return r;
        }
        return runs >= min ? k() : p.back();
    }
};
template <class E>
Many<E> many(int min, int max, E elem) {
    return {{}, min, max, elem};
}

// As many runs of elem as match, then the rest; a run once matched is never
// given back (its records are dropped without replay).
template <class E>
struct Greedy : Elem {
    int min;
    E elem;
    template <class K>
    Res run(Proc &p, K &k) const {
        Self *self = p.self();
        int runs = 0;
        while (true) {
            unsigned char *mark = rulixStackTop(self);
            int32_t label = p.new_label();
            bspush_ca_scan(self, label);
            RObj before = self->ccode->scan.sync;
            bool matched = false;
            auto stop = [&]() -> Res {
                matched = true;
                return kDone;
            };
            Res r = elem.run(p, stop);
            if (!matched) {
                if (r != label) return r;  // not our choice point: pass it up
                break;
            }
            rulixCutTo(self, mark);
            runs++;
            if (self->ccode->scan.sync == before) break;
        }
        return runs >= min ? k() : p.back();
    }
};
template <class E>
Greedy<E> greedy(int min, E elem) {
    return {{}, min, elem};
}

// ---- loops -------------------------------------------------------------

// A loop step (while_iterate, for_adv, for_cont_from, forall_cont_from,
// forall_adv_*, forto_adv_*): 2 goes on at the pending label (the body) or,
// when the step set none, at the loop label; 0 leaves the loop at the
// statement label; 1 fails. The loop tests (for_test, forall_to_test) are
// plain T pieces: 0 runs the body, 2 takes the exit they made pending.
template <class Fn, class... Args>
struct LoopStep : Elem {
    Fn fn;
    std::tuple<Args...> args;
    template <class K>
    Res run(Proc &p, K &) const {
        Self *self = p.self();
        int r = std::apply([&](const Args &...a) { return fn(self, a...); }, args);
        if (r == 2 && !self->pending_label) self->pending_label = self->ccode->loop_label;
        if (r == 0) self->pending_label = self->ccode->stmt_label;
        return p.back();
    }
};
template <class Fn, class... Args>
LoopStep<Fn, Args...> loop_step(Fn fn, Args... args) {
    return {{}, fn, {args...}};
}

namespace detail {
struct LoopFence {
    uint8_t backtrackable;
    unsigned char *fence;
};
LoopFence enterClosedLoop(Self *self);
void leaveClosedLoop(Self *self, const LoopFence &f);
}  // namespace detail

// A loop run inside a pattern, as one element of the enclosing statement:
// body(p) runs the loop in C++ (the loop entries clear the run-time stack
// back to the bottom marker, which a bottom restore pushed here keeps above
// the statement's own choice points). True holds. The loop is closed: a
// later failure does not come back into it.
template <class F>
struct ClosedLoop : Elem {
    F body;
    template <class K>
    Res run(Proc &p, K &k) const {
        detail::LoopFence f = detail::enterClosedLoop(p.self());
        bool ok = body(p);
        detail::leaveClosedLoop(p.self(), f);
        return ok ? k() : p.back();
    }
};
template <class F>
ClosedLoop<F> closed_loop(F body) {
    return {{}, body};
}

// ---- actions by number ---------------------------------------------------

// An if statement: a test statement that completes whether its condition
// holds or not. Its choice point, whose label is the statement after it,
// stays on the stack for whatever follows.
template <class... Es>
auto if_stmt(Es... es) {
    return test(alt(seq(es...), seq()));
}

// The dispatch of a dictionary procedure: dispatch (actd_goto, from
// rulekit_dict.h, which also gives it as the default) makes the
// matched action number the pending label and the statement with that label
// runs (label(n, ...)). An action that fails without a test statement of
// its own resumes at the latest choice point: after an if_stmt that is the
// dispatch itself, so the action runs a second time, and the second failure
// fails the procedure; an action that opens a test statement has cleared
// that choice point away and fails the procedure at once.
inline auto dispatch(int (*goto_fn)(Self *)) {
    return action(T(goto_fn));
}

}  // namespace rk

#endif
