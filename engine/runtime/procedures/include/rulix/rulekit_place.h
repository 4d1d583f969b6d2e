// Rule kit, places: the questions a rule asks about where things stand in
// a stream without moving the scan: two positions with no token of a
// stream between them, the nearest sync or token of a stream beside a
// position, the fields of the token that begins at a position or of a
// token variable. Positions are pointer variables; results are written as
// set* writes them (backtrackable while a test statement runs). An element
// fails, changing nothing, when what its name says cannot be found. The
// work is out of line (rulekit_place.cpp).
#ifndef RULIX_RULEKIT_PLACE_H
#define RULIX_RULEKIT_PLACE_H

#include <cstdint>
#include <initializer_list>
#include <tuple>
#include <utility>

#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulix_vars.h>

namespace rk {

namespace detail {
// The sync a pointer variable names (null for any other value).
RObj syncOf(const VarStruct *ptr);
// No token of s lies between a and b: the first sync of s at or right of a
// reaches b (or passes it) over syncs only. Null ends count as empty.
bool noTokenBetween(Self *self, int s, RObj a, RObj b);
// The sync of s at x, else the nearest one right (left) of x; null if none.
RObj snapSync(Self *self, int s, RObj x, bool left);
// The nearest token of s right (left) of x's place; its syncs in *l, *r.
RObj nearToken(Self *self, int s, RObj x, bool left, RObj *l, RObj *r);
// The token of s right of x when x is a sync of s and no sync lies between.
RObj tokenFrom(Self *self, int s, RObj x);
// Places and questions as the elements below ask them.
bool storeSnap(Self *self, VarStruct *ptr, int s, bool left, VarStruct *out);
bool storeNear(Self *self, VarStruct *ptr, int s, bool left, VarStruct *l, VarStruct *r,
               VarStruct *tok);
bool readTokenField(Self *self, VarStruct *ptr, int s, int field, VarStruct *v);
bool copyTokenFrom(Self *self, VarStruct *ptr, int s, VarStruct *tok);
bool copyTokenTo(Self *self, VarStruct *ptr, int s, VarStruct *left, VarStruct *tok);
bool readNearestField(Self *self, VarStruct *ptr, int s, int field, VarStruct *v);
void readVarField(Self *self, VarStruct *tok, int s, int field, VarStruct *v);
void writeVarField(VarStruct *tok, int s, int field, int32_t value);
void clearToken(VarStruct *tok, int s);
}  // namespace detail

// A condition computed out of line: holds when fn(self, args...) is true.
// A flat one (FlatAsk) is a question only: fn puts nothing on the run-time
// stack.
template <bool Flat, class... A>
struct AskOf : Elem {
    static constexpr bool kFlat = Flat;
    bool (*fn)(Self *, A...);
    detail::Tuple<A...> args;
    // Apart from the continuation, as TCall's call.
    template <size_t... I>
    RK_GLUE bool holds(Self *self, std::index_sequence<I...>) const {
        if constexpr (detail::kNamesVars<A...>)
            return holdsPlaced(self);
        else
            return fn(self, detail::get<I>(args)...);
    }
    template <size_t... I>
    RK_GLUE bool placedWith(Self *self, std::index_sequence<I...>) const {
        if (__builtin_expect(self->slot_size != 0, 0))
            return fn(self, detail::placeNow(self, detail::get<I>(args))...);
        return fn(self, detail::get<I>(args)...);
    }
    // Out of line, as TCall's call of variables.
    __attribute__((noinline)) bool holdsPlaced(Self *self) const {
        return placedWith(self, std::index_sequence_for<A...>{});
    }
    RK_GLUE bool holds(Self *self) const { return holds(self, std::index_sequence_for<A...>{}); }
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return holds(p.self()) ? k() : p.back();
    }
};
template <class... A>
using Ask = AskOf<false, A...>;
template <class... A>
using FlatAsk = AskOf<true, A...>;

namespace detail {
inline bool noTokenBetweenVars(Self *self, int s, VarStruct *a, VarStruct *b) {
    return noTokenBetween(self, s, syncOf(a), syncOf(b));
}
bool inStream(Self *self, VarStruct *ptr, int s);
bool isNull(Self *self, VarStruct *ptr);
bool notNull(Self *self, VarStruct *ptr);
bool storeNextSync(Self *self, VarStruct *ptr, int s, VarStruct *out);
bool sameSync(Self *self, VarStruct *a, VarStruct *b);
bool isFenced(Self *self, VarStruct *ptr, int s);
bool storeNewSync(Self *self, int s, VarStruct *a, VarStruct *b, VarStruct *out);
bool projectInto(Self *self, VarStruct *ptr, StreamList streams);
void writeVarFieldFrom(VarStruct *tok, int s, int field, VarStruct *value);
bool makeEndPosition(Self *self, int s, RObj x);
bool endPosition(Self *self, VarStruct *ptr, int s);
bool storeSyncBefore(Self *self, VarStruct *ptr, int s, VarStruct *out);
RObj insertLeftOf(Self *self, int s, RObj end, const unsigned char *area);
bool storeInsertLeftOf(Self *self, VarStruct *ptr, int s, VarStruct *tok, VarStruct *out);
}  // namespace detail

// The token variable's token goes into s directly left of p's sync (after
// the sync that stands there, or after a new one behind a token); out :=
// its left sync. Fails when p is not a sync of s with something to its left.
inline Ask<VarStruct *, int, VarStruct *, VarStruct *> insert_left_of(VarStruct *p, int s,
                                                                      VarStruct *tok,
                                                                      VarStruct *out) {
    return {{}, detail::storeInsertLeftOf, {p, s, tok, out}};
}

// The pointer's sync joins s as the end of what lies before it: a token of
// s that spans it keeps its left part and ends there.
inline Ask<VarStruct *, int> end_position(VarStruct *p, int s) {
    return {{}, detail::endPosition, {p, s}};
}
// out := a new sync of s directly left of p's sync (p a sync of s).
inline Ask<VarStruct *, int, VarStruct *> sync_before(VarStruct *p, int s, VarStruct *out) {
    return {{}, detail::storeSyncBefore, {p, s, out}};
}

// Two pointers name the same sync (both null included).
inline FlatAsk<VarStruct *, VarStruct *> same_sync(VarStruct *a, VarStruct *b) {
    return {{}, detail::sameSync, {a, b}};
}
// The pointer's sync carries a fence of s.
inline FlatAsk<VarStruct *, int> fenced(VarStruct *p, int s) {
    return {{}, detail::isFenced, {p, s}};
}
// out := a new sync of s between the syncs of a and b (a left of b, no
// token of s between them).
inline Ask<int, VarStruct *, VarStruct *, VarStruct *> new_sync(int s, VarStruct *a, VarStruct *b,
                                                                VarStruct *out) {
    return {{}, detail::storeNewSync, {s, a, b, out}};
}
// The pointer's sync joins each listed stream it is not yet a sync of.
inline Ask<VarStruct *, detail::StreamList> project_into(VarStruct *p,
                                                         std::initializer_list<int> streams) {
    return {{}, detail::projectInto, {p, detail::StreamList(streams)}};
}
// Direct assignments of a double or a long constant.
inline auto put_d(VarStruct *v, double value) {
    return T(move_f, v, value);
}
inline auto put_l(VarStruct *v, int32_t value) {
    return T(move_lng, v, value);
}

// The pointer names no sync / names one.
inline FlatAsk<VarStruct *> is_null(VarStruct *p) {
    return {{}, detail::isNull, {p}};
}
inline FlatAsk<VarStruct *> not_null(VarStruct *p) {
    return {{}, detail::notNull, {p}};
}
// p := null (direct, never undone).
inline auto put_null(VarStruct *p) {
    return put_ptr(p, [] { return RObj(nullptr); });
}
// out := the sync of s right of p's sync with no token between (p a sync
// of s); fails when a token or the stream's end follows.
inline Ask<VarStruct *, int, VarStruct *> next_sync(VarStruct *p, int s, VarStruct *out) {
    return {{}, detail::storeNextSync, {p, s, out}};
}

// The sync p names is a sync of s.
inline FlatAsk<VarStruct *, int> in_stream(VarStruct *p, int s) {
    return {{}, detail::inStream, {p, s}};
}

// No token of s lies between the positions a and b.
inline FlatAsk<int, VarStruct *, VarStruct *> no_token_between(int s, VarStruct *a, VarStruct *b) {
    return {{}, detail::noTokenBetweenVars, {s, a, b}};
}

// out := the sync of s at p, else the nearest right (left) of it.
inline Ask<VarStruct *, int, bool, VarStruct *> snap_right(VarStruct *p, int s, VarStruct *out) {
    return {{}, detail::storeSnap, {p, s, false, out}};
}
inline Ask<VarStruct *, int, bool, VarStruct *> snap_left(VarStruct *p, int s, VarStruct *out) {
    return {{}, detail::storeSnap, {p, s, true, out}};
}

// The nearest token of s right (left) of p's place, syncs without a token
// passed over: l and r := its syncs, tok := a copy of it (each when given).
inline Ask<VarStruct *, int, bool, VarStruct *, VarStruct *, VarStruct *> next_token(
    VarStruct *p, int s, VarStruct *l, VarStruct *r, VarStruct *tok = nullptr) {
    return {{}, detail::storeNear, {p, s, false, l, r, tok}};
}
inline Ask<VarStruct *, int, bool, VarStruct *, VarStruct *, VarStruct *> prev_token(
    VarStruct *p, int s, VarStruct *l, VarStruct *r, VarStruct *tok = nullptr) {
    return {{}, detail::storeNear, {p, s, true, l, r, tok}};
}

// A token of s begins at p (p a sync of s, the token right of it):
// v := its field (a number: a symbol's index, a short or a long), or
// tok := a copy of the token.
inline Ask<VarStruct *, int, int, VarStruct *> field_at(VarStruct *p, int s, int field,
                                                        VarStruct *v) {
    return {{}, detail::readTokenField, {p, s, field, v}};
}
inline Ask<VarStruct *, int, VarStruct *> copy_token_at(VarStruct *p, int s, VarStruct *tok) {
    return {{}, detail::copyTokenFrom, {p, s, tok}};
}
// A token of s ends at p (p a sync of s, the token directly left of it,
// no sync between): left := its left sync, tok := a copy of it.
inline Ask<VarStruct *, int, VarStruct *, VarStruct *> copy_token_ending_at(VarStruct *p, int s,
                                                                            VarStruct *left,
                                                                            VarStruct *tok) {
    return {{}, detail::copyTokenTo, {p, s, left, tok}};
}

// v := field `field` of the nearest token of s left of p whose field is
// not 0 (syncs and tokens with 0 passed over).
inline Ask<VarStruct *, int, int, VarStruct *> last_nonzero_field(VarStruct *p, int s, int field,
                                                                  VarStruct *v) {
    return {{}, detail::readNearestField, {p, s, field, v}};
}

// Token variables: v := a field of tok (a token variable of s); a field of
// tok := a number; tok := empty (all fields 0).
template <class F>
struct Act : Elem {
    F f;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        f(p.self());
        return k();
    }
};
inline auto var_field(VarStruct *tok, int s, int field, VarStruct *v) {
    auto f = [=](Self *self) { detail::readVarField(self, at(self, tok), s, field, at(self, v)); };
    return Act<decltype(f)>{{}, f};
}
inline auto put_var_field(VarStruct *tok, int s, int field, int32_t value) {
    auto f = [=](Self *self) { detail::writeVarField(at(self, tok), s, field, value); };
    return Act<decltype(f)>{{}, f};
}
inline auto put_var_field(VarStruct *tok, int s, int field, VarStruct *value) {
    auto f = [=](Self *self) {
        detail::writeVarFieldFrom(at(self, tok), s, field, at(self, value));
    };
    return Act<decltype(f)>{{}, f};
}
inline auto clear_token(VarStruct *tok, int s) {
    auto f = [=](Self *self) { detail::clearToken(at(self, tok), s); };
    return Act<decltype(f)>{{}, f};
}
// tok := a fresh token of its stream named by the value (its key; the
// stream's defaults and the key's feature row for the rest).
inline auto name_token(VarStruct *tok, VarStruct *value) {
    return T(settvar_v, tok, value);
}
inline auto name_token(VarStruct *tok, int16_t value) {
    return T(settvar_i, tok, value);
}

}  // namespace rk

#endif
