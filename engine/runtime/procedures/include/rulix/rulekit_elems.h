// Named elements of the rule kit: each run-time entry point that rules use,
// wrapped once under a name that says what it does, taking the kit's locals
// (Ptr, Short, Token... convert to the variable they hold) and the family's
// literal constants (rulekit_lit.h). Every element holds when what its name
// says is true, whichever convention the entry point answers in; an element
// that fails backtracks. T(fn, args...) stays for an entry point without one.
#ifndef RULIX_RULEKIT_ELEMS_H
#define RULIX_RULEKIT_ELEMS_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include <rulix/rulekit.h>
#include <rulix/rulekit_lit.h>
#include <rulix/rulix_scan.h>

namespace rk {

namespace detail {
// A list of streams held in the element (no heap).
struct StreamList {
    int n = 0;
    int s[kMaxStreams] = {};
    StreamList() = default;
    StreamList(std::initializer_list<int> l) {
        for (int x : l)
            if (n < kMaxStreams) s[n++] = x;
    }
};
}  // namespace detail

// ---- pointer registers ---------------------------------------------------

// The left / right register at the sync a pointer names; both at once.
inline auto left_at(VarStruct *ptr) {
    return detail::flatT(lpta_loadp, ptr);
}
inline auto right_at(VarStruct *ptr) {
    return detail::flatT(rpta_loadp, ptr);
}
inline auto range(VarStruct *left, VarStruct *right) {
    return detail::flatT(lpta_rpta_loadp, left, right);
}
// The register at a time distance (a numeric variable) from where it stands,
// along the time stream s.
inline auto left_time(int s, VarStruct *offset) {
    return T(lpta_loadv, s, offset);
}
inline auto right_time(int s, VarStruct *offset) {
    return T(rpta_loadv, s, offset);
}
// The register snaps to the leftmost / rightmost sync of its time point in s.
inline auto left_leftmost(int s) {
    return T(lpta_leftmost, s);
}
inline auto left_rightmost(int s) {
    return T(lpta_rightmost, s);
}
inline auto right_leftmost(int s) {
    return T(rpta_leftmost, s);
}
inline auto right_rightmost(int s) {
    return T(rpta_rightmost, s);
}
// The register, when not at a sync of s, moves to its left / right context
// in s; fails when it cannot be resolved.
inline auto left_context_l(int s) {
    return T(lpta_tstctxtl, s);
}
inline auto left_context_r(int s) {
    return T(lpta_tstctxtr, s);
}
inline auto right_context_l(int s) {
    return T(rpta_tstctxtl, s);
}
inline auto right_context_r(int s) {
    return T(rpta_tstctxtr, s);
}
// The register moves left / right within its cluster in s; fails when it
// cannot be resolved.
inline auto left_move_l(int s) {
    return T(lpta_tstmovel, s);
}
inline auto left_move_r(int s) {
    return T(lpta_tstmover, s);
}
inline auto right_move_l(int s) {
    return T(rpta_tstmovel, s);
}
inline auto right_move_r(int s) {
    return T(rpta_tstmover, s);
}
// ptr := the register's sync (backtrackable).
inline auto store_left(VarStruct *ptr) {
    return T(lpta_storep, ptr);
}
inline auto store_right(VarStruct *ptr) {
    return T(rpta_storep, ptr);
}
// The two registers stand at one time point.
inline auto registers_coincide() {
    return seq(T(compare_ptas), T(testeq));
}

// ---- scans ---------------------------------------------------------------

// The scan starts rightward / leftward in s at the left register; holds when
// it stands at a sync of s. The _fenced forms check fences from the first
// step on.
inline auto scan_right(int s) {
    return detail::flatT(setscan_r, s);
}
inline auto scan_left(int s) {
    return detail::flatT(setscan_l, s);
}
inline auto scan_right_fenced(int s) {
    return detail::flatT(setscan_nof_r, s);
}
inline auto scan_left_fenced(int s) {
    return detail::flatT(setscan_nof_l, s);
}
// The scan starts rightward / leftward in s at the sync a pointer names.
inline auto scan_from(VarStruct *ptr, int s) {
    return seq(detail::flatT(lpta_loadp, ptr), detail::flatT(setscan_r, s));
}
inline auto scan_left_from(VarStruct *ptr, int s) {
    return seq(detail::flatT(lpta_loadp, ptr), detail::flatT(setscan_l, s));
}
// The same, with the procedure's fences checked from the first step: a
// pointer on a fence sees nothing beyond it.
inline auto scan_from_fenced(VarStruct *ptr, int s) {
    return seq(detail::flatT(lpta_loadp, ptr), detail::flatT(setscan_nof_r, s));
}
inline auto scan_left_from_fenced(VarStruct *ptr, int s) {
    return seq(detail::flatT(lpta_loadp, ptr), detail::flatT(setscan_nof_l, s));
}
// One scan step to the next sync of the scan stream (not over a token) /
// over the next token; fences stop both.
inline auto advance() {
    return detail::flatT(advance_strm);
}
inline auto pass_token() {
    return detail::flatT(advance_tok);
}
// The scan moves on until it reaches the left register.
inline auto scan_to_left() {
    return T(test_ptr);
}
// tok := the token the scan passed last.
inline auto save_token(VarStruct *tok) {
    return T(savetok, tok);
}
// The next token's field of stream s holds the 8-bit value (the scan stays).
struct FieldIs : Elem {
    static constexpr bool kQuick = true;
    static constexpr bool kExact = true;
    static constexpr bool kFlat = true;
    int s, field;
    uint8_t value;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return quick(p.self()) ? k() : p.back();
    }
    RK_GLUE bool quick(Self *self) const { return testFldeq(self, s, field, value) == 0; }
    RK_GLUE bool holds(Self *self) const { return quick(self); }
};
inline FieldIs field_is(int s, int field, int value) {
    return {{}, s, field, static_cast<uint8_t>(value)};
}
// One token of a class passed: the next token of s holds the value
// (pass_with) or another (pass_without), and the scan passes it. field_is
// is the same test with the scan staying.
inline auto pass_with(int s, int field, int value) {
    return seq(field_is(s, field, value), pass_token());
}
inline auto pass_without(int s, int field, int value) {
    return seq(no(field_is(s, field, value)), pass_token());
}

// ---- literals --------------------------------------------------------------

namespace detail {
// test_string_s / test_string_i of a literal (its bytes and names_at, Lit)
// that a report running learns of when it matches. Out of line, shared by
// every lit(): the rules hold thousands of them, and each place stays the
// one call it was; without a report the test is a jump on.
int testLitSymbols(Self *self, int s, int len, const uint8_t *bytes, int names_at);
int testLitNumbers(Self *self, int s, int len, const uint8_t *bytes, int names_at);
}  // namespace detail

// The next tokens of the literal's stream from the scan hold the literal;
// lit(s, x) for a literal of numbers tested in s. 24 bytes, as the call
// element it replaced: kept statements hold thousands.
struct LitElem : Elem {
    static constexpr bool kFlat = true;
    int (*test)(Self *, int, int, const uint8_t *, int);
    const uint8_t *bytes;
    int16_t s;
    int16_t len;
    int names_at;
    RK_GLUE bool holds(Self *self) const { return test(self, s, len, bytes, names_at) == 0; }
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return holds(p.self()) ? k() : p.back();
    }
};
static_assert(sizeof(LitElem) == 24, "a literal element stays three words");
inline LitElem lit(int s, const Lit &l) {
    return {{},
            l.symbols() ? detail::testLitSymbols : detail::testLitNumbers,
            l.bytes(),
            static_cast<int16_t>(s),
            static_cast<int16_t>(l.byte_len()),
            l.names_at};
}
inline auto lit(const Lit &l) {
    return lit(l.stream, l);
}

// The next symbols of `stream` from the scan are the array's, one code per
// symbol (test_string_s), for codes made at run time.
template <size_t N>
auto match(int stream, const uint8_t (&codes)[N]) {
    return detail::flatT(
        test_string_s, stream, static_cast<int>(N), static_cast<const uint8_t *>(codes));
}

namespace detail {
// The index of the first entry that matches at the scan (the scan after
// it), or -1 with the scan where it was.
int firstMatch(Self *self, const FirstMatch &table);
// After a table's look-up gave entry i (-1: none): fails, or value (when
// given) := the entry's value (backtrackable) and the continuation runs.
template <class K>
Res matchedEntry(Proc &p, K &k, int i, const FirstMatch &table, VarStruct *value) {
    if (i < 0) return p.back();
    litMatched(p.self(), table.entries[i].typed_bytes, table.entries[i].names_at);
    if (value) assignShort(p.self(), value, table.values[i], true);
    return k();
}
}  // namespace detail

// The table's literals are tried in order at the scan; the first that
// matches holds, the scan after it, and `value` (when given) := its value
// (backtrackable). A later failure does not come back for the next entry:
// alt(lit(...), lit(...)) does. None matches: fails.
struct FirstMatchElem : Elem {
    FirstMatch table;
    VarStruct *value;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return detail::matchedEntry(p, k, detail::firstMatch(p.self(), table), table, value);
    }
};
inline FirstMatchElem first_match(const FirstMatch &table, VarStruct *value = nullptr) {
    return {{}, table, value};
}

// ---- comparisons -----------------------------------------------------------

// Two values compare equal / unequal (numbers by value, pointers by sync,
// tokens by their fields).
inline auto equal(VarStruct *a, VarStruct *b) {
    return detail::flatT(testeq_tvars, a, b);
}
inline auto not_equal(VarStruct *a, VarStruct *b) {
    return detail::flatT(testneq_tvars, a, b);
}
// A numeric variable against a constant: v == c, v != c, v > c, v >= c,
// v < c, v <= c. The constant is compared in v's kind: the run time leaves
// a long against a double without a result, so a double takes it as a
// double.
namespace detail {
enum class Rel { eq, ne, gt, ge, lt, le };
// One comparison per relation (rulekit.cpp makes the six).
template <Rel R>
int compareToConstant(Self *self, VarStruct *v, int32_t c);
}  // namespace detail
// The relation is part of the element's type: each place calls the
// comparison of its relation directly.
template <detail::Rel R>
struct CompareToConstant : Elem {
    static constexpr bool kQuick = true;
    static constexpr bool kExact = true;
    static constexpr bool kFlat = true;
    VarStruct *v;
    int32_t c;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return quick(p.self()) ? k() : p.back();
    }
    RK_GLUE bool quick(Self *self) const { return detail::compareToConstant<R>(self, v, c) == 0; }
    RK_GLUE bool holds(Self *self) const { return quick(self); }
};
inline CompareToConstant<detail::Rel::eq> is_eq(VarStruct *v, int32_t c) {
    return {{}, v, c};
}
inline CompareToConstant<detail::Rel::ne> is_ne(VarStruct *v, int32_t c) {
    return {{}, v, c};
}
inline CompareToConstant<detail::Rel::gt> is_gt(VarStruct *v, int32_t c) {
    return {{}, v, c};
}
inline CompareToConstant<detail::Rel::ge> is_ge(VarStruct *v, int32_t c) {
    return {{}, v, c};
}
inline CompareToConstant<detail::Rel::lt> is_lt(VarStruct *v, int32_t c) {
    return {{}, v, c};
}
inline CompareToConstant<detail::Rel::le> is_le(VarStruct *v, int32_t c) {
    return {{}, v, c};
}

// ---- chart statements --------------------------------------------------------
//
// `mode` is the range mode of the statements between the two registers;
// they fail when the range cannot be prepared.

// Deletes the tokens of s between the registers.
inline auto erase(int s, int mode = 0) {
    return T(delete_2pt, s, mode);
}

namespace detail {
int markInt(Self *self, int s, int field, int32_t value, int mode);
int markNumber(Self *self, int s, int field, VarStruct *v, int mode);
}  // namespace detail

// Field `field` of every token of s between the registers := value (the
// field's own kind: symbol, short or long); a double or a variable's value.
inline auto mark(int s, int field, int32_t value, int mode = 0) {
    return T(detail::markInt, s, field, value, mode);
}
inline auto mark(int s, int field, double value, int mode = 0) {
    return T(mark_f, s, field, value, mode);
}
inline auto mark(int s, int field, VarStruct *value, int mode = 0) {
    return T(mark_v, s, field, value, mode);
}
// The same with the number a short or long variable holds, stored in the
// field's own kind (a symbol field takes it as its value's index). mark()
// with a variable copies the variable's bytes, so a symbol field is left
// as it was by a short.
inline auto mark_number(int s, int field, VarStruct *value, int mode = 0) {
    return T(detail::markNumber, s, field, value, mode);
}

// The range of s between the registers := the literal's tokens (s: the
// literal's stream, or the given one for numbers), or one token from a
// variable.
inline auto insert(int s, const Lit &l, int mode = 0) {
    return T(l.symbols() ? insert_2pt_s : insert_2pt_i, s, l.byte_len(), l.bytes(), mode);
}
inline auto insert(const Lit &l, int mode = 0) {
    return insert(l.stream, l, mode);
}
inline auto insert(int s, VarStruct *token, int mode = 0) {
    return T(insert_2ptv, s, token, mode);
}
// A new sync left of the right register (insert_before) / right of the left
// one (insert_after), the literal's tokens between it and that register; a
// rule error when there is no room. dup: a new sync even beside one there.
inline auto insert_before(int s, const Lit &l, int dup = 0) {
    return T(insert_l, s, l.typed_len(), l.typed(), dup);
}
inline auto insert_before(const Lit &l, int dup = 0) {
    return insert_before(l.stream, l, dup);
}
inline auto insert_after(int s, const Lit &l, int dup = 0) {
    return T(insert_r, s, l.typed_len(), l.typed(), dup);
}
inline auto insert_after(const Lit &l, int dup = 0) {
    return insert_after(l.stream, l, dup);
}
inline auto insert_before(int s, VarStruct *token, int dup = 0) {
    return T(insert_lv, s, token, dup);
}
inline auto insert_after(int s, VarStruct *token, int dup = 0) {
    return T(insert_rv, s, token, dup);
}
// Removes the left register's sync from s.
inline auto delete_sync(int s) {
    return T(delete_1pt, s);
}
// The left register's sync joins s (project), or the register moves to a
// new sync of s at its left / right projection.
inline auto project(int s) {
    return T(proj_def, s);
}
inline auto project_left(int s) {
    return T(proj_l, s);
}
inline auto project_right(int s) {
    return T(proj_r, s);
}
// Merges the syncs of the two registers.
inline auto merge_registers() {
    return T(::merge);
}
// A fence on s at the left register / removed.
inline auto add_fence(int s) {
    return T(addfence, s);
}
inline auto remove_fence(int s) {
    return T(remfence, s);
}

namespace detail {
void reinitStreams(Self *self, const StreamList &streams);
}  // namespace detail

// Reinitialises the listed streams of the chart, or every stream: each
// keeps its initial tokens only and the scan is reset. Inside a procedure
// the syncs that leave the chart are kept as deleted until the outermost
// procedure returns, so saved positions stay safe.
struct Reinit : Elem {
    detail::StreamList list;
    bool all;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        detail::reinitStreams(p.self(), all ? detail::StreamList() : list);
        return k();
    }
};
inline Reinit reinit(std::initializer_list<int> streams) {
    return {{}, detail::StreamList(streams), false};
}
inline Reinit reinit_all() {
    return {{}, detail::StreamList{}, true};
}

// ---- procedures ------------------------------------------------------------

// Calls a rule procedure (instance first, then its arguments): holds when
// it succeeds.
template <class Fn, class... Args>
auto call(Fn fn, Args &&...args) {
    return T(fn, args...);
}

}  // namespace rk

#endif
