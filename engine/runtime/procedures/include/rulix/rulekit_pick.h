// Rule kit, a choice by value: of several rows (elements), the one that a
// variable's value names runs, as a chain of alternatives each guarded by
// that value would, but with one look-up instead of a choice point, a test
// and a backtrack per row. A first-match table gives the value (the row of
// the phone that matched, say), pick() runs that row's conditions.
//
// A row may also be given as a callable that makes its element
// ([&] { return alt(...); }): only the row chosen is then built. A
// procedure builds all its elements on every call, so a long chain of rows
// costs its construction even where one row is read.
#ifndef RULIX_RULEKIT_PICK_H
#define RULIX_RULEKIT_PICK_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_time.h>

namespace rk {

// Row v->sval (a short: what first_match assigns) of the rows runs (an
// element, or what a callable row makes); a value
// outside them fails. No choice point of its own: when the row fails, or a
// later element fails back into it, the choice fails with it, as the
// guarded chain does (the other rows' guards cannot hold).
template <class... Rows>
struct Pick : Elem {
    VarStruct *v;
    detail::Tuple<Rows...> rows;

    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return runRow(p, k, std::index_sequence_for<Rows...>{});
    }

private:
    template <size_t I, class K>
    RK_GLUE static Res rowEntry(const Pick &self, Proc &p, K &k) {
        using Row = std::tuple_element_t<I, std::tuple<Rows...>>;
        if constexpr (kIsElem<Row>) {
            return detail::get<I>(self.rows).run(p, k);
        } else {
            const auto row = detail::get<I>(self.rows)();
            return row.run(p, k);
        }
    }
    template <class K, size_t... I>
    Res runRow(Proc &p, K &k, std::index_sequence<I...>) const {
        static constexpr Res (*const entries[])(const Pick &, Proc &, K &) = {&rowEntry<I, K>...};
        const int r = at(p.self(), v)->sval;
        if (r < 0 || static_cast<size_t>(r) >= sizeof...(Rows)) return p.back();
        return entries[r](*this, p, k);
    }
};

// An element made when it runs: made([&] { return alt(...); }) holds as
// the element the callable makes, which is built only when the statement
// reaches it (a chain behind a condition that seldom holds, say). The
// element lives while its continuation runs, so backtracking into it finds
// it.
template <class F>
struct Made : Elem {
    F make;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        const auto e = make();
        return e.run(p, k);
    }
};
template <class F>
Made<F> made(F make) {
    return {{}, make};
}

template <class V, class... Rows>
Pick<Rows...> pick(V &&v, Rows... rows) {
    static_assert(sizeof...(Rows) > 0, "a choice has rows");
    return {{}, detail::argOf(v), {rows...}};
}

// ---- a first-match table of single symbols, by the symbol ----------------

namespace detail {
// A table whose entries are one symbol each, all of one stream: the first
// entry of each symbol, made when the family builds.
template <const FirstMatch &Table>
struct SymbolIndex {
    static constexpr int stream = Table.count > 0 ? Table.entries[0].stream : -1;
    static constexpr bool oneSymbolEach() {
        if (Table.count <= 0) return false;
        for (int i = 0; i < Table.count; i++) {
            const Lit &l = Table.entries[i];
            if (!l.symbols() || l.count != 1 || l.stream != stream) return false;
        }
        return true;
    }
    static constexpr std::array<int16_t, 256> firstOf() {
        std::array<int16_t, 256> first{};
        for (int16_t &f : first) f = -1;
        for (int i = 0; i < Table.count; i++) {
            const int b = Table.entries[i].bytes()[0];
            if (first[b] < 0) first[b] = static_cast<int16_t>(i);
        }
        return first;
    }
    static constexpr std::array<int16_t, 256> first = firstOf();
};
}  // namespace detail

// first_match(Table, value) for a table of single symbols: the key of the
// next token (rulixNextKeyByte, as first_match reads it) picks the one entry
// that can match, which is then tested as first_match tests it (a scan
// stopped by a fence, say, still fails); the entries after it that first_match
// would still try are the same literal. Where the key is not known (a sync
// comes first, say), or the scan runs in another stream than the table's,
// the table is tried in order.
template <const FirstMatch &Table>
struct FirstSymbol : Elem {
    using Index = detail::SymbolIndex<Table>;
    static_assert(Index::oneSymbolEach(), "first_symbol: a table of single symbols of one stream");
    VarStruct *value;

    int find(Self *self) const {
        ScanState &scan = self->ccode->scan;
        const int key = scan.stream == Index::stream ? rulixNextKeyByte(self) : -1;
        if (key < 0) return detail::firstMatch(self, Table);
        const int i = Index::first[key];
        if (i < 0) return -1;
        const ScanState start = scan;
        if (test_string_s(self, Index::stream, 1, Table.entries[i].bytes()) == 0) return i;
        scan = start;
        return -1;
    }
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return detail::matchedEntry(p, k, find(p.self()), Table, value);
    }
};
template <const FirstMatch &Table, class V>
FirstSymbol<Table> first_symbol(V &&value) {
    return {{}, detail::argOf(value)};
}
template <const FirstMatch &Table>
FirstSymbol<Table> first_symbol() {
    return {{}, nullptr};
}

}  // namespace rk

#endif
