// Rule kit, values between the chart and rule variables: the field of the
// token next to the scan into a variable, the fields of token variables
// read and written one by one, and the scan position kept in a pointer
// without a choice point. The linguistic-structure rules build words and
// syllables from token variables field by field and read what the scan
// stands before.
#ifndef RULIX_RULEKIT_STRUCT_H
#define RULIX_RULEKIT_STRUCT_H

#include <cstdint>

#include <rulix/rulekit.h>
#include <rulix/rulekit_elems.h>

namespace rk {

namespace detail {
// 0 when done (the run time's convention); out of line so that the
// elements stay shallow.
int fetchField(Self *self, int s, int field, VarStruct *v);
void getTokenField(Self *self, VarStruct *tok, int field, VarStruct *v);
void putTokenField(Self *self, VarStruct *tok, int field, VarStruct *v);
void putTokenFieldConst(Self *self, VarStruct *tok, int field, int32_t value);
int storeScan(Self *self, VarStruct *v);
}  // namespace detail

// v := field `field` of the next token of s in the scan's direction (the
// scan stays; backtrackable). Fails when no token follows.
struct Fetch : Elem {
    int s, field;
    VarStruct *v;
    template <class K>
    Res run(Proc &p, K &k) const {
        return detail::fetchField(p.self(), s, field, v) == 0 ? k() : p.back();
    }
};
inline Fetch fetch(int s, int field, VarStruct *v) {
    return {{}, s, field, v};
}

// v := field `field` of the token variable tok (backtrackable).
struct GetField : Elem {
    VarStruct *tok;
    int field;
    VarStruct *v;
    template <class K>
    Res run(Proc &p, K &k) const {
        detail::getTokenField(p.self(), tok, field, v);
        return k();
    }
};
inline GetField get_field(VarStruct *tok, int field, VarStruct *v) {
    return {{}, tok, field, v};
}

// Field `field` of the token variable tok := a variable's value or a
// constant (in the field's own kind; backtrackable).
struct PutField : Elem {
    VarStruct *tok;
    int field;
    VarStruct *v;
    int32_t c;
    template <class K>
    Res run(Proc &p, K &k) const {
        if (v)
            detail::putTokenField(p.self(), tok, field, v);
        else
            detail::putTokenFieldConst(p.self(), tok, field, c);
        return k();
    }
};
inline PutField put_field(VarStruct *tok, int field, VarStruct *v) {
    return {{}, tok, field, v, 0};
}
inline PutField put_field(VarStruct *tok, int field, int32_t c) {
    return {{}, tok, field, nullptr, c};
}

// v := the sync the scan stands at (backtrackable, no choice point: unlike
// search(), a later failure does not move it on). Fails without a scan.
struct AtScan : Elem {
    VarStruct *v;
    template <class K>
    Res run(Proc &p, K &k) const {
        return detail::storeScan(p.self(), v) == 0 ? k() : p.back();
    }
};
inline AtScan at_scan(VarStruct *v) {
    return {{}, v};
}

}  // namespace rk

#endif
