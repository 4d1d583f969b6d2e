// Rule kit, text elements: character sets and classes read along the scan,
// positions as text rules see them (syncs that follow each other with no
// token between are one position), the stream membership and neighbour
// tests, counts, and a table of procedures tried in order.
//
// The character elements read the scan stream in the scan's direction:
// syncs on the way are passed, the token is read by its key (its first
// field) or by a field, and the scan moves past it when the element holds.
// Repetitions are many(min, max, one_of(set)) (rulekit.h), which gives
// characters back when the rest of a pattern needs them.
#ifndef RULIX_RULEKIT_TEXT_H
#define RULIX_RULEKIT_TEXT_H

#include <cstdint>
#include <initializer_list>

#include <rulix/chart_schema.h>
#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_scan.h>

namespace rk {

// A set of 8-bit symbols (the characters of inp, by value).
struct CharSet {
    uint64_t bits[4] = {};
    constexpr CharSet() = default;
    constexpr CharSet(std::initializer_list<int> cs) {
        for (int c : cs)
            if (c >= 0 && c < 256) bits[c >> 6] |= uint64_t{1} << (c & 63);
    }
    constexpr bool has(int c) const {
        return c >= 0 && c < 256 && ((bits[c >> 6] >> (c & 63)) & 1) != 0;
    }
    constexpr CharSet operator|(const CharSet &o) const {
        CharSet r;
        for (int i = 0; i < 4; i++) r.bits[i] = bits[i] | o.bits[i];
        return r;
    }
};

namespace detail {
int oneOf(Self *self, const CharSet &set, bool in);
int atPosition(Self *self, VarStruct *p);
void scanPosition(Self *self, VarStruct *v);
int isSync(Self *self, VarStruct *p, int s);
int samePosition(Self *self, VarStruct *a, VarStruct *b, int s);
int leftOfPosition(Self *self, VarStruct *a, VarStruct *b, int s);
int settle(Self *self, VarStruct *v, int s);
int positionSync(Self *self, VarStruct *v, int s, int member);
int nearestSync(Self *self, VarStruct *from, int s, bool leftward, bool across, VarStruct *out);
int countTokens(Self *self, int s, VarStruct *a, VarStruct *b, VarStruct *n);
int insertSymbol(Self *self, int s, VarStruct *code, int mode);
extern const uint8_t kEmptySequence[1];
}  // namespace detail

// ---- characters along the scan ------------------------------------------

// The next token's key is in the set; the scan passes it.
struct OneOf : Elem {
    static constexpr bool kFlat = true;
    CharSet set;
    bool in;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return holds(p.self()) ? k() : p.back();
    }
    RK_GLUE bool holds(Self *self) const { return detail::oneOf(self, set, in) == 0; }
};
inline OneOf one_of(const CharSet &set) {
    return {{}, set, true};
}
// The next token is one of the literal's symbols; the scan passes it.
inline OneOf one_of_lit(const Lit &l) {
    OneOf e{{}, {}, true};
    for (int i = 0; i < l.count; i++) e.set = e.set | CharSet{l.value(i)};
    return e;
}
// A token follows whose key is not in the set; the scan passes it.
inline OneOf none_of(const CharSet &set) {
    return {{}, set, false};
}
// The next token is the character c; the scan passes it.
inline OneOf is_char(int c) {
    return {{}, CharSet{c}, true};
}
// A character of a class (the inp field character_type, values of
// val::inp_character_type): passed (pass_char) or tested with the scan
// staying (char_is).
inline auto pass_char(int type) {
    return pass_with(stm::inp, fld::inp::character_type, type);
}
inline auto char_is(int type) {
    return field_is(stm::inp, fld::inp::character_type, type);
}

// The scan stands at the position p names (a sync of it, or a sync that
// follows with no token between), or no token follows in the scan's
// direction: the end of the text that p ends. The scan stays.
inline auto at_end(VarStruct *p) {
    return T(detail::atPosition, p);
}
// The character c follows, and the scan passes it, or the scan is at the end.
inline auto char_or_end(int c, VarStruct *p) {
    return alt(is_char(c), at_end(p));
}

// v := the scan's sync (backtrackable); no choice point.
struct ScanPosition : Elem {
    VarStruct *v;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        detail::scanPosition(p.self(), v);
        return k();
    }
};
inline ScanPosition scan_position(VarStruct *v) {
    return {{}, v};
}

// ---- positions -----------------------------------------------------------

// p names a sync (it is not empty).
inline auto has_sync(VarStruct *p) {
    return T(detail::isSync, p, -1);
}
// p names a sync of stream s.
inline auto is_sync(VarStruct *p, int s) {
    return T(detail::isSync, p, s);
}
// a and b name the same position of s / a lies left of b's position.
inline auto same_position(VarStruct *a, VarStruct *b, int s) {
    return T(detail::samePosition, a, b, s);
}
inline auto left_of(VarStruct *a, VarStruct *b, int s) {
    return T(detail::leftOfPosition, a, b, s);
}
// v := the last sync of v's position in s (v moved right across syncs of s
// with no token between; first to a sync of s when it is none).
inline auto settle(VarStruct *v, int s) {
    return T(detail::settle, v, s);
}
// v := the sync of v's position in s that is also a sync of member; fails
// when there is none.
inline auto position_sync(VarStruct *v, int s, int member) {
    return T(detail::positionSync, v, s, member);
}
// out := the nearest sync of s at or left of (right of) from; with across,
// then moved on across syncs of s with no token of s between. Fails when
// there is none.
inline auto sync_at_or_left(VarStruct *from, int s, VarStruct *out, bool across = false) {
    return T(detail::nearestSync, from, s, true, across, out);
}
inline auto sync_at_or_right(VarStruct *from, int s, VarStruct *out, bool across = false) {
    return T(detail::nearestSync, from, s, false, across, out);
}
// n := the number of tokens of s from a's position to b's (0 when b does
// not lie right of a).
inline auto count_tokens(int s, VarStruct *a, VarStruct *b, VarStruct *n) {
    return T(detail::countTokens, s, a, b, n);
}
// The range of s between the registers := one token whose key is the
// variable's value, its other fields as the chart gives that symbol.
inline auto insert_symbol(int s, VarStruct *code, int mode = 0) {
    return T(detail::insertSymbol, s, code, mode);
}
// A new sync of s directly left of the right register (no tokens between
// it and the register), even beside a sync there; the left register at it.
inline auto new_sync_before(int s) {
    return T(insert_l, s, 1, detail::kEmptySequence, 1);
}
// The same right of the left register; the right register at it.
inline auto new_sync_after(int s) {
    return T(insert_r, s, 1, detail::kEmptySequence, 1);
}

// ---- a token walk ----------------------------------------------------------

// The direction of a token walk along a stream.
namespace detail {
struct TokenDirection {
    int stream;
    int (*setscan)(Self *, int);
};
}  // namespace detail
inline detail::TokenDirection tokens_right(int s) {
    return {s, setscan_r};
}
inline detail::TokenDirection tokens_left(int s) {
    return {s, setscan_l};
}

// Each token of the stream from v's position up to end's: the body runs with
// v at the token's near sync and next at its far one (the syncs before a
// token are passed with it), then v := next. The walk ends, holding, where v
// reaches end or no token follows (a fence stops it).
template <class... S>
auto each_token(VarStruct *v, VarStruct *next, VarStruct *end, detail::TokenDirection d,
                const S &...body) {
    return while_moves(
        not_equal(v, end),
        seq(T(lpta_loadp, v), T(d.setscan, d.stream), pass_token(), scan_position(next)),
        body...,
        action(put(v, next)));
}

// ---- commitment -----------------------------------------------------------

// Holds when e holds, and then drops the choice points e left: a later
// failure does not come back into e (what e bound stays bound).
template <class E>
struct Once : Elem {
    E e;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        Self *self = p.self();
        unsigned char *mark = rulixStackTop(self);
        int32_t label = p.new_label();
        bspush_ca_scan(self, label);
        bool matched = false;
        auto stop = [&]() RK_GLUE -> Res {
            matched = true;
            return kDone;
        };
        Res r = e.run(p, stop);
        if (!matched) return r == label ? p.back() : r;
        rulixCutTo(self, mark);
        return k();
    }
};
template <class... Es>
Once<Seq<Es...>> once(Es... es) {
    return {{}, seq(es...)};
}
// The elements hold (committed as once), or the procedure fails at once.
template <class... Es>
auto must(Es... es) {
    return alt(once(es...), fail());
}

// ---- a table of procedures ------------------------------------------------

// One row of a procedure table: a procedure of (a, b), or one of (a) alone
// that, when it holds, starts the table again from its first row. A row
// with neither is skipped.
struct ProcRow {
    const char *name;
    int (*two)(Self *, VarStruct *, VarStruct *);
    int (*one)(Self *, VarStruct *);
};
namespace detail {
int firstProc(Self *self, const ProcRow *rows, int n, int restarts, VarStruct *a, VarStruct *b,
              VarStruct *row);
}
// The rows are tried in order with (a, b) or (a); the first two-argument
// procedure that holds ends the table and row := its index. b is emptied
// before each try. A one-argument row that holds starts again from the
// first row, at most `restarts` times (then such rows are passed over).
template <size_t N>
auto first_proc(const ProcRow (&rows)[N], int restarts, VarStruct *a, VarStruct *b,
                VarStruct *row) {
    return T(detail::firstProc,
             static_cast<const ProcRow *>(rows),
             static_cast<int>(N),
             restarts,
             a,
             b,
             row);
}

// ---- a first-match table of procedures of their own arguments ----------

// One row of a table of procedures whose argument lists differ: the
// procedure is called with the slots of the table's argument list that the
// row names, in that order (call_row<proc, slot...>("name")). A row with no
// procedure fails.
struct CallRow {
    const char *name;
    int (*call)(Self *, VarStruct *const *slots);
};
template <auto Fn, int... Slot>
constexpr CallRow call_row(const char *name) {
    return {name,
            [](Self *self, VarStruct *const *slots) { return Fn(self, at(self, slots[Slot])...); }};
}
namespace detail {
int firstCall(Self *self, const CallRow *rows, int n, VarStruct *const *slots, VarStruct *row);
}
// The rows (an array, or n rows from a pointer) are tried in order, each
// with its slots of `slots`; the first that succeeds ends the table (row := its index, when given).
// Fails when none does. What a failing row marked stays.
inline auto first_call(const CallRow *rows, int n, VarStruct *const *slots,
                       VarStruct *row = nullptr) {
    return T(detail::firstCall, rows, n, slots, row);
}
template <size_t N>
auto first_call(const CallRow (&rows)[N], VarStruct *const *slots, VarStruct *row = nullptr) {
    return first_call(static_cast<const CallRow *>(rows), static_cast<int>(N), slots, row);
}

}  // namespace rk

#endif
