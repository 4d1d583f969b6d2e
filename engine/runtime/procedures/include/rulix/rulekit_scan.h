// Rule kit, scan patterns and loops: the pieces that leave a scan-advance
// choice point (savescptr, chstream, test_synch, test_time, test_fence),
// repeated runs, the loop combinators and the dispatch of actions by number.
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
#include <utility>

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

namespace detail {
// savescptr of a variable found by its place.
void saveScanPointer(Self *self, int32_t label, VarStruct *v);
}  // namespace detail

// v := the scan position; a later failure retries with v at every further
// sync reached across token-less links (never over a token, held by fences).
struct Search : Elem {
    VarStruct *v;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return detail::retrying(p, k, [&](int32_t l) {
            detail::saveScanPointer(p.self(), l, v);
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
    RK_GLUE Res run(Proc &p, K &k) const {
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
    RK_GLUE Res run(Proc &p, K &k) const {
        return detail::retrying(
            p, k, [&](int32_t l) { return test_synch(p.self(), l, list.n, list.s); });
    }
};
inline Synch synch(std::initializer_list<int> streams) {
    return {{}, detail::StreamList(streams)};
}

// The scan stops where it coincides with the left register's time point.
struct AtTime : Elem {
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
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
    RK_GLUE Res run(Proc &p, K &k) const {
        return detail::retrying(
            p, k, [&](int32_t l) { return test_fence(p.self(), l, list.n, list.s); });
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
    RK_GLUE Res run(Proc &p, K &k) const {
        return from(p, k, 0);
    }
    template <class K>
    Res from(Proc &p, K &k, int runs) const {
        Self *self = p.self();
        if (max < 0 || runs < max) {
            int32_t label = p.new_label();
            bspush_ca_scan(self, label);
            RObj before = self->ccode->scan.sync;
            auto more = [&]() RK_GLUE -> Res {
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
    RK_GLUE Res run(Proc &p, K &k) const {
        Self *self = p.self();
        int runs = 0;
        while (true) {
            unsigned char *mark = rulixStackTop(self);
            int32_t label = p.new_label();
            bspush_ca_scan(self, label);
            RObj before = self->ccode->scan.sync;
            bool matched = false;
            auto stop = [&]() RK_GLUE -> Res {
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

namespace detail {
// A bottom marker that keeps the enclosing statement's choice points below
// a loop's clearing.
struct LoopFence {
    uint8_t backtrackable;
    unsigned char *fence;
};
LoopFence enterClosedLoop(Self *self);
void leaveClosedLoop(Self *self, const LoopFence &f);
}  // namespace detail

// ---- loop combinators ---------------------------------------------------
//
// A loop owns its labels and the run time's loop protocol: it starts the
// loop (startloop), steps it (forall_adv_*, forto_adv_*, for_test/for_adv,
// while_iterate), and runs its body, a list of statements as p.run()
// takes them, once per pass. A test statement of the body that fails goes
// on with the next statement of the body; the body's end starts the next
// pass; succeed() and fail() end the procedure. Every step clears the
// run-time stack back, so no choice point of a pass survives into the next,
// and what the last pass left is dropped when the loop ends.
//
// Given where a statement goes (in p.run() or in a loop body) a loop is the
// rule language's loop statement. As an element of a statement it is
// closed: a bottom marker keeps the statement's own choice points below the
// loop's clearing, so an alternative the loop sits in survives it, and a
// later failure does not come back into the loop. A loop that cannot start
// (its pointer null or not in the stream) fails.

namespace detail {

// The statements of a loop body as the body runner sees them.
struct BodyShape {
    int n;
    uint64_t tests;  // bit i: statement i opens a test
    Res (*const *entries)(Proc &, const void *);
    const void *stmts;
};
// One pass over the body: kDone at its end, kSucceed/kFail, or a label of
// an enclosing construct that backtracking answered.
Res runBody(Proc &p, const BodyShape &body);

// A direction of a chart loop: the forall and forto steps of one kind.
using ForallStep = int (*)(Self *, int, int, int, int, VarStruct *);
using FortoStep = int (*)(Self *, int, int, int, int, VarStruct *, VarStruct *);
struct Direction {
    int stream;
    ForallStep forall;
    FortoStep forto;
};

// A numeric operand of a for loop: a variable, or a constant held here.
struct NumArg {
    VarStruct *var = nullptr;
    mutable VarStruct own{};
    NumArg(VarStruct *v) : var(v) {}
    NumArg(Var &v) : var(v.v()) {}
    NumArg(int32_t c) {
        own.kind = VK_LONG;
        own.value.l = c;
    }
    NumArg(double c) {
        own.kind = VK_DOUBLE;
        own.value.d = c;
    }
    VarStruct *get() const { return var ? var : &own; }
};

// The drivers: the loop protocol, out of line.
struct ChartLoop {
    Direction dir;
    VarStruct *v, *marker;
    Res drive(Proc &p, const BodyShape &body) const;
};
struct ForLoop {
    VarStruct *v;
    NumArg start, limit, step;
    Res drive(Proc &p, const BodyShape &body) const;
};
// while_, until_ (the condition's sense turned) and while_moves (a step
// tried as a test after the condition; the loop ends when it fails).
struct WhileLoop {
    const Any *cond = nullptr;
    const Any *step = nullptr;
    bool until = false;
    Res drive(Proc &p, const BodyShape &body) const;
};

// Loop bookkeeping around a closed loop.
Res closeLoop(Proc &p, const LoopFence &f, Res r);

}  // namespace detail

template <class Driver, class... S>
struct Loop : Elem, LoopTag {
    Driver driver;
    std::tuple<S...> body;
    // One word rather than a byte per statement: written at once, it is
    // copied with the loop without waiting on byte stores.
    uint64_t tests;
    static_assert(sizeof...(S) <= 64, "a loop body has at most 64 statements");

    template <class K>
    RK_GLUE Res open(Proc &p, K &k) const {
        Res r = loopWith(p, driver);
        return r == kDone ? k() : r;
    }
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        detail::LoopFence f = detail::enterClosedLoop(p.self());
        Res r = detail::closeLoop(p, f, loopWith(p, driver));
        return r == kDone ? k() : r;
    }
    template <class D>
    Res loopWith(Proc &p, const D &d) const {
        using Tup = std::tuple<S...>;
        detail::BodyShape shape{static_cast<int>(sizeof...(S)),
                                tests,
                                detail::stmtEntries<Tup>(std::index_sequence_for<S...>{}),
                                &body};
        return d.drive(p, shape);
    }
};

namespace detail {
template <class Driver, class... S>
Loop<Driver, OwnStmt<S>...> makeLoop(Driver d, const S &...body) {
    static_assert(sizeof...(S) > 0, "a loop has a body");
    Loop<Driver, OwnStmt<S>...> l{{}, {}, d, {ownStmt(body)...}, 0};
    uint64_t bit = 1;
    std::apply([&](const auto &...st) { ((l.tests |= st.test ? bit : 0, bit <<= 1), ...); },
               l.body);
    return l;
}
}  // namespace detail

// Directions of a chart loop over stream s: one scan step at a time, over
// the syncs up to a token and that token, or over a token and the syncs up
// to the next one (v then stops in front of a token).
inline detail::Direction rightward(int s) {
    return {s, forall_adv_r, forto_adv_r};
}
inline detail::Direction leftward(int s) {
    return {s, forall_adv_l, forto_adv_l};
}
inline detail::Direction rightward_over(int s) {
    return {s, forall_adv_over_r, forto_adv_over_r};
}
inline detail::Direction leftward_over(int s) {
    return {s, forall_adv_over_l, forto_adv_over_l};
}
inline detail::Direction rightward_upto(int s) {
    return {s, forall_adv_upto_r, forto_adv_upto_r};
}
inline detail::Direction leftward_upto(int s) {
    return {s, forall_adv_upto_l, forto_adv_upto_l};
}

// For every step of v from where it stands along the direction's stream
// (v moves first, then the body runs), until the stream ends.
template <class... S>
auto forall(VarStruct *v, detail::Direction d, const S &...body) {
    return detail::makeLoop(detail::ChartLoop{d, v, nullptr}, body...);
}
// The same, until v reaches the marker's sync.
template <class... S>
auto forall_to(VarStruct *v, VarStruct *marker, detail::Direction d, const S &...body) {
    return detail::makeLoop(detail::ChartLoop{d, v, marker}, body...);
}
// v := start; while v has not passed limit in step's direction (the limit
// included), the body runs and v += step. Operands: variables or constants.
template <class... S>
auto for_(VarStruct *v, detail::NumArg start, detail::NumArg limit, detail::NumArg step,
          const S &...body) {
    return detail::makeLoop(detail::ForLoop{v, start, limit, step}, body...);
}

// While the condition (an element) holds, the body runs; its bindings stay
// for the pass. The same loop serves until_ and while_moves.
namespace detail {
struct NoStep : Elem {};
}  // namespace detail
template <class C, class St, class... S>
struct WhileLoopOf : Elem, LoopTag {
    C cond;
    St step;
    bool until;
    Loop<detail::WhileLoop, S...> inner;
    template <class K>
    RK_GLUE Res open(Proc &p, K &k) const {
        Res r = drive(p);
        return r == kDone ? k() : r;
    }
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        detail::LoopFence f = detail::enterClosedLoop(p.self());
        Res r = detail::closeLoop(p, f, drive(p));
        return r == kDone ? k() : r;
    }
    Res drive(Proc &p) const {
        Any c(cond);
        if constexpr (std::is_same_v<St, detail::NoStep>) {
            return inner.loopWith(p, detail::WhileLoop{&c, nullptr, until});
        } else {
            Any st(step);
            return inner.loopWith(p, detail::WhileLoop{&c, &st, until});
        }
    }
};
template <class C, class... S>
auto while_(C cond, const S &...body) {
    return WhileLoopOf<C, detail::NoStep, detail::OwnStmt<S>...>{
        {}, {}, cond, {}, false, detail::makeLoop(detail::WhileLoop{}, body...)};
}

// Until the condition (an element) holds, the body runs. The condition is
// tried before every pass as a test: when it holds the loop ends with its
// bindings and the scan where it left them; when it fails, what it did is
// undone and the pass runs.
template <class C, class... S>
auto until_(C cond, const S &...body) {
    return WhileLoopOf<C, detail::NoStep, detail::OwnStmt<S>...>{
        {}, {}, cond, {}, true, detail::makeLoop(detail::WhileLoop{}, body...)};
}

// While the condition holds and the step moves, the body runs: each pass
// tries the step (a test statement: its bindings and the scan stay for the
// pass) and leaves the loop, holding, the first time it fails.
template <class C, class Step, class... S>
auto while_moves(C cond, Step step, const S &...body) {
    if constexpr (sizeof...(S) == 0) {
        return while_moves(cond, step, action(seq()));  // the step alone
    } else {
        return WhileLoopOf<C, Step, detail::OwnStmt<S>...>{
            {}, {}, cond, step, false, detail::makeLoop(detail::WhileLoop{}, body...)};
    }
}

// Leaves the innermost loop of the procedure as holding: the pass stops, what
// it left goes as at the loop's end, and the loop's statement (or element)
// goes on. Outside any loop the procedure fails.
struct BreakLoop : Elem {
    template <class K>
    RK_GLUE Res run(Proc &, K &) const {
        return kBreak;
    }
};
inline BreakLoop break_loop() {
    return {};
}

// A test statement of a loop's body whose failure leaves the loop, holding
// (a step that did not move: the rest of the pass does not run).
template <class... Es>
auto or_break(Es... es) {
    return test(alt(seq(es...), break_loop()));
}

// The body runs pass after pass until break_loop(), succeed() or fail()
// ends it.
template <class... S>
auto repeat(const S &...body) {
    return while_(seq(), body...);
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
