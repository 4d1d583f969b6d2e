// Rule kit, times and positions: the token of a stream that begins at a
// position, the token starts and ends nearest a position, lengths along a
// time stream, the position a number of ms along it, and the stretches a
// duration rule stores. Positions are pointer variables (Ptr, InOut, Out or
// a global); results are written as a set* assignment does (backtrackable
// while a test statement runs). Every element fails, changing nothing, when
// what its name says cannot be found.
#ifndef RULIX_RULEKIT_TIME_H
#define RULIX_RULEKIT_TIME_H

#include <cstdint>
#include <tuple>
#include <utility>

#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>

namespace rk {

// Largest length a 16-bit time token holds, in whole ms: a longer stretch
// would be stored negative and run time backwards.
constexpr int32_t kMaxTimeToken = 32767;

namespace detail {
int tokenAt(Self *self, VarStruct *p, int s, VarStruct *end);
int readField(Self *self, int s, int field, VarStruct *v);
int startAtOrAfter(Self *self, VarStruct *p, int s, VarStruct *out);
int endAtOrBefore(Self *self, VarStruct *p, int s, VarStruct *out);
int lengthAlong(Self *self, int t, VarStruct *a, VarStruct *b, VarStruct *v);
int pointAlong(Self *self, int t, VarStruct *p, VarStruct *ms, VarStruct *out);
int stretchTo(Self *self, int t, VarStruct *a, VarStruct *b, VarStruct *length);
int insertLength(Self *self, int t, VarStruct *a, VarStruct *b, VarStruct *length);
int tokenLeftOf(Self *self, VarStruct *p, int s, VarStruct *left);
int emptyStep(Self *self, VarStruct *p, int s, VarStruct *out);
int leftOf(Self *self, VarStruct *a, VarStruct *b);
int nextStart(Self *self, VarStruct *p, int s, VarStruct *out);
}  // namespace detail

// A token of s begins at p (the token right of p's sync in s, no sync
// between). The scan then stands at p in s, rightward, so that field_is,
// lit, read_field and save_token read that token; end (when given) := the
// sync after it.
inline auto token_at(VarStruct *p, int s, VarStruct *end = nullptr) {
    return T(detail::tokenAt, p, s, end);
}
// The token of s ending at p, looked for leftward from p's context in s over
// syncs without a token between; the scan then stands at p in s, leftward
// (field_is and read_field read it); left (when given) := its left sync.
inline auto token_left_of(VarStruct *p, int s, VarStruct *left = nullptr) {
    return T(detail::tokenLeftOf, p, s, left);
}
// v := field `field` of the token next to the scan in s, as a number (a
// symbol's value index, a short, a long). Fails with no token there.
inline auto read_field(int s, int field, VarStruct *v) {
    return T(detail::readField, s, field, v);
}
// out := the first sync at or right of p from which a token of s begins
// (p itself when one begins there). Fails at the end of the chart.
inline auto start_at_or_after(VarStruct *p, int s, VarStruct *out) {
    return T(detail::startAtOrAfter, p, s, out);
}
// The same as a step that always holds: out := null when there is none (the
// end of a walk over the tokens of s).
inline auto next_start(VarStruct *p, int s, VarStruct *out) {
    return T(detail::nextStart, p, s, out);
}
// out := the first sync at or left of p at which a token of s ends.
inline auto end_at_or_before(VarStruct *p, int s, VarStruct *out) {
    return T(detail::endAtOrBefore, p, s, out);
}
// out := the sync of s right of p with no token between (an empty step of
// s), when there is one.
inline auto empty_step(VarStruct *p, int s, VarStruct *out) {
    return T(detail::emptyStep, p, s, out);
}
// a's sync lies left of b's in the chart (both named, not the same).
inline auto left_of(VarStruct *a, VarStruct *b) {
    return T(detail::leftOf, a, b);
}
// v := the length along time stream t from a to b in whole ms (negative
// when b lies left of a). Fails when either is not a time point of t.
inline auto length_along(int t, VarStruct *a, VarStruct *b, VarStruct *v) {
    return T(detail::lengthAlong, t, a, b, v);
}
// out := the position ms (a number variable) ms right of p along time
// stream t: a sync of t where one lies there, else a new sync inside the
// token of t that spans it. Fails when t ends first or the point lies
// left of the time point at or left of p.
inline auto point_along(int t, VarStruct *p, VarStruct *ms, VarStruct *out) {
    return T(detail::pointAlong, t, p, ms, out);
}
// The stretch of t from a to b := length ms (truncated, at most
// kMaxTimeToken), the tokens inside scaled alike.
inline auto stretch_to(int t, VarStruct *a, VarStruct *b, VarStruct *length) {
    return T(detail::stretchTo, t, a, b, length);
}
// One token of t of length ms (truncated, at most kMaxTimeToken) from a to
// b; both become positions of t. Fails when a is not left of b or t holds a
// token between them.
inline auto insert_length(int t, VarStruct *a, VarStruct *b, VarStruct *length) {
    return T(detail::insertLength, t, a, b, length);
}

// Calls a rule procedure whose answer does not matter: the statement goes
// on either way. Unlike opt(call(...)) it leaves no choice point, so a later
// failure does not come back to run the rest again without the call.
template <class Fn, class... Args>
struct CallIgnoring : Elem {
    Fn fn;
    detail::Tuple<Args...> args;
    template <size_t... I>
    RK_GLUE void callWith(Self *self, std::index_sequence<I...>) const {
        if (detail::kNamesVars<Args...> && __builtin_expect(self->slot_size != 0, 0))
            (void)fn(self, detail::placeNow(self, detail::get<I>(args))...);
        else
            (void)fn(self, detail::get<I>(args)...);
    }
    // Out of line when it names variables, as TCall's call.
    __attribute__((noinline)) void callPlaced(Self *self) const {
        callWith(self, std::index_sequence_for<Args...>{});
    }
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        if constexpr (detail::kNamesVars<Args...>)
            callPlaced(p.self());
        else
            callWith(p.self(), std::index_sequence_for<Args...>{});
        return k();
    }
};
template <class Fn, class... Args>
CallIgnoring<std::decay_t<Fn>, detail::ArgOf<std::remove_reference_t<Args>>...> call_ignoring(
    Fn fn, Args &&...args) {
    return {{}, fn, {detail::argOf(args)...}};
}

// Calls the procedure of a table's row (a row number that a first-match
// table gave, say) and goes on whatever it answers; a row outside the
// table calls nothing.
template <size_t N>
struct CallRowIgnoring : Elem {
    int (*const *procs)(Self *);
    VarStruct *row;
    // Not glue: it reads the rule's variable and indexes its table.
    template <class K>
    Res run(Proc &p, K &k) const {
        const int32_t r = at(p.self(), row)->sval;
        if (r >= 0 && static_cast<size_t>(r) < N) (void)procs[r](p.self());
        return k();
    }
};
template <size_t N>
CallRowIgnoring<N> call_row_ignoring(int (*const (&procs)[N])(Self *), VarStruct *row) {
    return {{}, procs, row};
}

}  // namespace rk

#endif
