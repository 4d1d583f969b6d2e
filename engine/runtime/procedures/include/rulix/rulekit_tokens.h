// Rule kit, token elements: characters by their symbol codes, token runs
// by a field, look-ahead, and the position tests of a chart whose syncs
// may stand several to a place (the membership of a sync in a stream, the
// nearest sync of a stream, two syncs with no token between). The work
// that does not depend on the continuation is out of line
// (rulekit_tokens.cpp).
#ifndef RULIX_RULEKIT_TOKENS_H
#define RULIX_RULEKIT_TOKENS_H

#include <cstdint>
#include <initializer_list>

#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>
#include <rulix/rulekit_lit.h>

namespace rk {

namespace detail {
// Up to sixteen symbol codes held in the element (no heap).
struct SymbolSet {
    int n = 0;
    uint8_t c[16] = {};
    SymbolSet(std::initializer_list<int> l) {
        for (int x : l)
            if (n < 16) c[n++] = static_cast<uint8_t>(x);
    }
};
// The next token along the scan holds one of the codes in its key: the
// scan passes it. Otherwise the scan stays and the answer is false.
bool passSymbol(Self *self, int s, const SymbolSet &codes);
// The next token along the scan holds one of the values in the field
// (the scan stays either way).
bool fieldIn(Self *self, int s, int field, const SymbolSet &values);
// The sync the pointer names belongs to s.
bool isMember(Self *self, VarStruct *ptr, int s);
// out := the nearest sync of s at or left (right) of the pointer's sync;
// false when there is none.
bool storeNearest(Self *self, VarStruct *ptr, int s, bool left, VarStruct *out);
// a and b name one place of s: no token of s lies between them.
bool samePlace(Self *self, int s, VarStruct *a, VarStruct *b);
// The field of a token variable of stream s := value.
void setTokenField(VarStruct *token, int s, int field, int32_t value);
// The scan moves on token by token until the literal matches there (the
// scan after it); false, the scan where it was, when the stream ends or
// more than `limit` tokens were passed (limit null: no bound).
bool findLiteral(Self *self, const Lit &l, VarStruct *limit);
// The literal's symbols read from its last to its first along the scan:
// true with the scan after them, else false with the scan where it was.
bool litBackwards(Self *self, const Lit &l);
}  // namespace detail

// The literal as it is written, read along a leftward scan: its last
// symbol is the nearest (the letters before a position spell it). The
// scan passes it. Along a rightward scan it reads the literal reversed.
struct LitBack : Elem {
    static constexpr bool kFlat = true;
    Lit l;
    template <class K>
    Res run(Proc &p, K &k) const {
        if (!holds(p.self())) return p.back();
        return k();
    }
    RK_GLUE bool holds(Self *self) const {
        if (!detail::litBackwards(self, l)) return false;
        detail::litMatched(self, l.typed_bytes, l.names_at);
        return true;
    }
};
inline LitBack lit_back(const Lit &l) {
    return {{}, l};
}

// The literal somewhere along the scan: the scan passes tokens until it
// matches and stands after it. In a leftward scan the literal is read
// leftwards too (write it reversed). The first match holds; a later
// failure does not come back for a further one. find_within passes at
// most as many tokens as the numeric variable holds, so that a search
// repeated at every token stays linear in the text.
struct Find : Elem {
    static constexpr bool kFlat = true;
    Lit l;
    VarStruct *limit;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        if (!holds(p.self())) return p.back();
        return k();
    }
    RK_GLUE bool holds(Self *self) const {
        if (!detail::findLiteral(self, l, limit)) return false;
        detail::litMatched(self, l.typed_bytes, l.names_at);
        return true;
    }
};
inline Find find(const Lit &l) {
    return {{}, l, nullptr};
}
inline Find find_within(const Lit &l, VarStruct *limit) {
    return {{}, l, limit};
}

// The next token of s along the scan is one of the symbols (a character of
// inp by its value name): the scan passes it.
struct SymbolIn : Elem {
    static constexpr bool kFlat = true;
    int s;
    detail::SymbolSet codes;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        if (!holds(p.self())) return p.back();
        return k();
    }
    RK_GLUE bool holds(Self *self) const { return detail::passSymbol(self, s, codes); }
};
inline SymbolIn sym(int s, int code) {
    return {{}, s, {code}};
}
inline SymbolIn sym_in(int s, std::initializer_list<int> codes) {
    return {{}, s, detail::SymbolSet(codes)};
}

// The next token of s along the scan holds one of the values in the
// (8-bit) field; the scan stays, as with field_is.
struct FieldIn : Elem {
    static constexpr bool kFlat = true;
    int s, field;
    detail::SymbolSet values;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        if (!holds(p.self())) return p.back();
        return k();
    }
    RK_GLUE bool holds(Self *self) const { return detail::fieldIn(self, s, field, values); }
};
inline FieldIn field_in(int s, int field, std::initializer_list<int> values) {
    return {{}, s, field, detail::SymbolSet(values)};
}

// Look-ahead: holds when e holds (ahead) or fails (not_ahead); the
// scan stands where it stood before e either way, and e's bindings are
// undone. (A negation alone leaves the scan where a failing e stopped.)
template <class N>
struct KeepScan : Elem {
    static constexpr bool kFlat = N::kFlat;
    N n;
    RK_GLUE bool holds(Self *self) const {
        const ScanState saved = self->ccode->scan;
        if (!n.holds(self)) return false;
        self->ccode->scan = saved;
        return true;
    }
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        const ScanState saved = p.self()->ccode->scan;
        auto restored = [&]() RK_GLUE -> Res {
            p.self()->ccode->scan = saved;
            return k();
        };
        return n.run(p, restored);
    }
};
template <class E>
KeepScan<No<No<E>>> ahead(E e) {
    return {{}, no(no(e))};
}
template <class E>
KeepScan<No<E>> not_ahead(E e) {
    return {{}, no(e)};
}

// The pointer's sync is a sync of s.
struct MemberOf : Elem {
    static constexpr bool kFlat = true;
    VarStruct *ptr;
    int s;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        if (!holds(p.self())) return p.back();
        return k();
    }
    RK_GLUE bool holds(Self *self) const { return detail::isMember(self, ptr, s); }
};
inline MemberOf member_of(VarStruct *ptr, int s) {
    return {{}, ptr, s};
}

// out := the nearest sync of s at or left / right of the pointer's sync
// (backtrackable); fails when s has none there.
struct Nearest : Elem {
    VarStruct *ptr;
    int s;
    bool left;
    VarStruct *out;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        if (!detail::storeNearest(p.self(), ptr, s, left, out)) return p.back();
        return k();
    }
};
inline Nearest nearest_left(VarStruct *ptr, int s, VarStruct *out) {
    return {{}, ptr, s, true, out};
}
inline Nearest nearest_right(VarStruct *ptr, int s, VarStruct *out) {
    return {{}, ptr, s, false, out};
}

// a and b are one place of s: no token of s between them (either order).
struct SamePlace : Elem {
    static constexpr bool kFlat = true;
    int s;
    VarStruct *a, *b;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        if (!holds(p.self())) return p.back();
        return k();
    }
    RK_GLUE bool holds(Self *self) const { return detail::samePlace(self, s, a, b); }
};
inline SamePlace same_place(int s, VarStruct *a, VarStruct *b) {
    return {{}, s, a, b};
}

// Field `field` of the token variable (of stream s) := value; not undone.
struct SetStreamField : Elem {
    VarStruct *token;
    int s, field;
    int32_t value;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        detail::setTokenField(at(p.self(), token), s, field, value);
        return k();
    }
};
inline SetStreamField set_field(VarStruct *token, int s, int field, int32_t value) {
    return {{}, token, s, field, value};
}

}  // namespace rk

#endif
