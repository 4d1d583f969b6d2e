// Rule kit, token-variable fields and decimal values: the forms that the
// annotation rules need beside the chart elements. A token variable (a
// `Token` local or a global token variable) holds one token of a stream
// outside the chart; these elements read and write its fields by number,
// converting to and from the field's own kind as assignment does. `number`
// reads a decimal value written as inp characters, digit by digit, through
// the family's table of digit literals (their values are the digits).
#ifndef RULIX_RULEKIT_ANNO_H
#define RULIX_RULEKIT_ANNO_H

#include <cstdint>
#include <initializer_list>

#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>

namespace rk {

namespace detail {
void setField(Self *self, VarStruct *tok, int field, VarStruct *source, bool backtrackable);
void setFieldTo(Self *self, VarStruct *tok, int field, double value, bool backtrackable);
void getField(Self *self, VarStruct *target, VarStruct *tok, int field, bool backtrackable);
bool fieldEquals(VarStruct *tok, int field, double value);
bool sameFields(VarStruct *a, VarStruct *b, const StreamList &fields);
// Two token variables of one stream agree in every field of it.
bool sameTokens(VarStruct *a, VarStruct *b);
// The digits at the scan: false (scan unmoved) when there is none.
bool readNumber(Self *self, const FirstMatch &digits, VarStruct *value, VarStruct *count);
}  // namespace detail

// tok.field := source (a variable), or := a constant, converted to the
// field's kind. set_*: backtrackable; put_*: direct.
template <bool Backtrackable>
struct SetField : Elem {
    VarStruct *tok;
    int field;
    VarStruct *source;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        detail::setField(p.self(), tok, field, source, Backtrackable);
        return k();
    }
};
template <bool Backtrackable>
struct SetFieldTo : Elem {
    VarStruct *tok;
    int field;
    double value;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        detail::setFieldTo(p.self(), tok, field, value, Backtrackable);
        return k();
    }
};
inline SetField<true> set_field(VarStruct *tok, int field, VarStruct *source) {
    return {{}, tok, field, source};
}
inline SetField<false> put_field(VarStruct *tok, int field, VarStruct *source) {
    return {{}, tok, field, source};
}
inline SetFieldTo<true> set_field_to(VarStruct *tok, int field, double value) {
    return {{}, tok, field, value};
}
inline SetFieldTo<false> put_field_to(VarStruct *tok, int field, double value) {
    return {{}, tok, field, value};
}
// The same with an integer constant (a symbol's value index, a number).
inline SetFieldTo<true> set_field(VarStruct *tok, int field, int32_t value) {
    return {{}, tok, field, static_cast<double>(value)};
}

// target := tok.field (backtrackable), converted to the target's kind.
struct GetField : Elem {
    VarStruct *target, *tok;
    int field;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        detail::getField(p.self(), target, tok, field, true);
        return k();
    }
};
inline GetField get_field(VarStruct *target, VarStruct *tok, int field) {
    return {{}, target, tok, field};
}

// tok.field holds the value (a symbol's number, or a number).
struct TokenFieldIs : Elem {
    static constexpr bool kFlat = true;
    VarStruct *tok;
    int field;
    double value;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return holds(p.self()) ? k() : p.back();
    }
    RK_GLUE bool holds(Self *self) const {
        return detail::fieldEquals(at(self, tok), field, value);
    }
};
inline TokenFieldIs token_field_is(VarStruct *tok, int field, double value) {
    return {{}, tok, field, value};
}

// Two token variables of one stream agree in every listed field.
struct SameFields : Elem {
    static constexpr bool kFlat = true;
    VarStruct *a, *b;
    detail::StreamList fields;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return holds(p.self()) ? k() : p.back();
    }
    RK_GLUE bool holds(Self *self) const {
        return detail::sameFields(at(self, a), at(self, b), fields);
    }
};
inline SameFields same_fields(VarStruct *a, VarStruct *b, std::initializer_list<int> fields) {
    return {{}, a, b, detail::StreamList(fields)};
}
// The same in every field of their stream.
inline auto same_token(VarStruct *a, VarStruct *b) {
    return when([a, b](Self *self) { return detail::sameTokens(at(self, a), at(self, b)); });
}

// At the scan, the longest run (one at least) of the table's literals,
// each worth its value as a decimal digit: value := the number they write
// (a long; -1 when it passes 32 bits, as an overflowed accumulator reads
// negative), count := how many (when given); the scan after the run. Both
// are backtrackable; a run once read is not given back digit by digit.
struct Number : Elem {
    FirstMatch digits;
    VarStruct *value, *count;
    template <class K>
    RK_GLUE Res run(Proc &p, K &k) const {
        return detail::readNumber(p.self(), digits, value, count) ? k() : p.back();
    }
};
inline Number number(const FirstMatch &digits, VarStruct *value, VarStruct *count = nullptr) {
    return {{}, digits, value, count};
}

}  // namespace rk

#endif
