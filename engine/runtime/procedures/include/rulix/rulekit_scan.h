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
#include <vector>

#include <rulix/rulekit.h>
#include <rulix/rulix_scan.h>

namespace rk {

namespace detail {

// op(label) answers 0 when it matched (and pushed its records with label).
template <class Op>
Res retrying(Proc &p, Next k, Op op) {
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
inline Node search(VarStruct *v) {
    return Node{[v](Proc &p, Next k) -> Res {
        return detail::retrying(p, k, [&](int32_t l) {
            savescptr(p.self(), l, v);
            return 0;
        });
    }};
}

// The scan goes on in stream s from the next sync of s; retried at the next.
inline Node change_stream(int s) {
    return Node{[s](Proc &p, Next k) -> Res {
        return detail::retrying(p, k, [&](int32_t l) { return chstream(p.self(), l, s); });
    }};
}

// The scan stops at a sync of every listed stream; retried at the next one.
inline Node synch(std::initializer_list<int> streams) {
    std::vector<int> list(streams);
    return Node{[list](Proc &p, Next k) -> Res {
        return detail::retrying(p, k, [&](int32_t l) {
            return test_synch(p.self(), l, static_cast<int>(list.size()), list.data());
        });
    }};
}

// The scan stops where it coincides with the left register's time point.
inline Node at_time() {
    return Node{[](Proc &p, Next k) -> Res {
        return detail::retrying(p, k, [&](int32_t l) { return test_time(p.self(), l); });
    }};
}

// The scan stops at a fence of the listed streams (all others: none).
inline Node at_fence(std::initializer_list<int> streams) {
    std::vector<int> list(streams);
    return Node{[list](Proc &p, Next k) -> Res {
        return detail::retrying(p, k, [&](int32_t l) {
            return test_fence(p.self(), l, static_cast<int>(list.size()), list.data());
        });
    }};
}

// ---- repeated runs -----------------------------------------------------

namespace detail {

inline Res repeatFrom(Proc &p, Next k, const Node &elem, int min, int max, int runs) {
    Self *self = p.self();
    if (max < 0 || runs < max) {
        int32_t label = p.new_label();
        bspush_ca_scan(self, label);
        RObj before = self->ccode->scan.sync;
        auto more = [&]() -> Res {
            // A run that matched nothing ends the repetition: it would never stop.
            if (self->ccode->scan.sync == before) return runs + 1 >= min ? k() : p.back();
            return repeatFrom(p, k, elem, min, max, runs + 1);
        };
        Res r = elem.run(p, Next(more));
        if (r != label) return r;
    }
    return runs >= min ? k() : p.back();
}

}  // namespace detail

// At least min and at most max (-1: no bound) runs of elem, the longest
// first: when the rest fails, one run is given back and the rest tried again.
inline Node many(int min, int max, Node elem) {
    return Node{
        [=](Proc &p, Next k) -> Res { return detail::repeatFrom(p, k, elem, min, max, 0); }};
}

// As many runs of elem as match, then the rest; a run once matched is never
// given back (its records are dropped without replay).
inline Node greedy(int min, Node elem) {
    return Node{[=](Proc &p, Next k) -> Res {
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
            Res r = elem.run(p, Next(stop));
            if (!matched) {
                if (r != label) return r;  // not our choice point: pass it up
                break;
            }
            rulixCutTo(self, mark);
            runs++;
            if (self->ccode->scan.sync == before) break;
        }
        return runs >= min ? k() : p.back();
    }};
}

// ---- loops -------------------------------------------------------------

// A loop step (while_iterate, for_adv, for_cont_from, forall_cont_from,
// forall_adv_*, forto_adv_*): 2 goes on at the pending label (the body) or,
// when the step set none, at the loop label; 0 leaves the loop at the
// statement label; 1 fails. The loop tests (for_test, forall_to_test) are
// plain T pieces: 0 runs the body, 2 takes the exit they made pending.
template <class Fn, class... Args>
Node loop_step(Fn fn, Args... args) {
    return Node{[fn, args...](Proc &p, Next) -> Res {
        Self *self = p.self();
        int r = fn(self, args...);
        if (r == 2 && !self->pending_label) self->pending_label = self->ccode->loop_label;
        if (r == 0) self->pending_label = self->ccode->stmt_label;
        return p.back();
    }};
}

// A loop run inside a pattern, as one element of the enclosing statement:
// body(p) runs the loop in C++ (the loop entries clear the run-time stack
// back to the bottom marker, which a bottom restore pushed here keeps above
// the statement's own choice points). True holds. The loop is closed: a
// later failure does not come back into it.
template <class F>
Node closed_loop(F body) {
    return Node{[body](Proc &p, Next k) -> Res {
        Self *self = p.self();
        uint8_t backtrackable = self->ccode->backtrackable;
        bspush_vbot(self);
        unsigned char *fence = rulixStackTop(self);
        bool ok = body(p);
        self->pending_label = 0;
        rulixCutTo(self, fence);
        bspop_vbot(self);
        self->ccode->backtrackable = backtrackable;
        return ok ? k() : p.back();
    }};
}

// ---- actions by number ---------------------------------------------------

// An if statement: a test statement that completes whether its condition
// holds or not. Its choice point, whose label is the statement after it,
// stays on the stack for whatever follows.
template <class... Nodes>
Stmt if_stmt(Nodes... nodes) {
    return test(alt(seq(std::move(nodes)...), seq()));
}

// The dispatch of a dictionary procedure: dispatch (actd_goto, from
// rulekit_dict.h, which also gives it as the default) makes the
// matched action number the pending label and the statement with that label
// runs (label(n, ...)). An action that fails without a test statement of
// its own resumes at the latest choice point: after an if_stmt that is the
// dispatch itself, so the action runs a second time, and the second failure
// fails the procedure; an action that opens a test statement has cleared
// that choice point away and fails the procedure at once.
inline Stmt dispatch(int (*goto_fn)(Self *)) {
    return action(T(goto_fn));
}

}  // namespace rk

#endif
