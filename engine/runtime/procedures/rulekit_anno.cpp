// The out-of-line work of rulekit_anno.h: token-variable fields and
// decimal values.
#include <rulix/rulekit_anno.h>

#include <cstring>

#include <rulix/chart_schema.h>
#include <rulix/rulix_vars.h>
#include <rulix/unaligned.h>

namespace rk {
namespace detail {

namespace {

// The field's storage in the token variable, or null for a variable that
// is no token of a stream or a field it does not have.
bool fieldRef(VarStruct *tok, int field, ValueRef *out) {
    // The kind has to be in range before the next line uses it as an index into vstmtbl.
    if (!tok || tok->kind < 0 || tok->kind >= stm::kCount) return false;
    if (field < 0 || field >= vstmtbl[tok->kind].field_count) return false;
    vinitloc(out, tok->kind, field, rxTokenVarArea(tok));
    return out->address != nullptr;
}

// A number of the field's kind as a variable assignment can take it.
VarStruct valueOf(const ValueRef &ref) {
    VarStruct v{};
    switch (ref.kind) {
    case VK_DOUBLE:
        v.kind = VK_DOUBLE;
        v.value.d = rulix::load<double>(ref.address);
        break;
    case VK_LONG:
        v.kind = VK_LONG;
        v.value.l = rulix::load<int32_t>(ref.address);
        break;
    case VK_SHORT:
        v.kind = VK_SHORT;
        v.sval = rulix::load<int16_t>(ref.address);
        break;
    // Read unsigned and widened to a long, so a stored 40000 stays 40000; as a short it would turn
    // into -25536.
    case VK_SYM16: {
        uint16_t u = rulix::load<uint16_t>(ref.address);
        v.kind = VK_LONG;
        v.value.l = u;
        break;
    }
    default:
        // Every kind not named above is read as one unsigned byte, giving 0 to 255.
        v.kind = VK_LONG;
        v.value.l = *static_cast<const uint8_t *>(ref.address);
        break;
    }
    return v;
}

// Brings values of different kinds to one type for comparison. A double holds every 32-bit integer
// exactly, so integer fields still compare exactly.
double asDouble(const VarStruct &v) {
    switch (v.kind) {
    case VK_DOUBLE:
        return v.value.d;
    case VK_SHORT:
        return v.sval;
    default:
        return v.value.l;
    }
}

void store(Self *self, VarStruct *target, VarStruct *source, bool backtrackable) {
    if (backtrackable)
        copyvar(self, target, source);
    else
        rulixStore(self, target, source);
}

}  // namespace

// The store calls take no field argument: tok->sval carries the index, so it is set before store
// runs. The lookup into ref serves only as a check, made before anything is written.
void setField(Self *self, VarStruct *tok, int field, VarStruct *source, bool backtrackable) {
    tok = at(self, tok), source = at(self, source);
    ValueRef ref;
    if (!source || !fieldRef(tok, field, &ref)) rulixRaiseError(self, "no such token field");
    tok->sval = static_cast<int16_t>(field);
    store(self, tok, source, backtrackable);
}

// The field's kind decides how the number is wrapped: a double field gets it unchanged, any other
// gets a long from rulixDoubleToLong. setField then passes tok through at() a second time, so at()
// has to leave a resolved pointer as it is.
void setFieldTo(Self *self, VarStruct *tok, int field, double value, bool backtrackable) {
    tok = at(self, tok);
    ValueRef ref;
    if (!fieldRef(tok, field, &ref)) rulixRaiseError(self, "no such token field");
    VarStruct v{};
    if (ref.kind == VK_DOUBLE) {
        v.kind = VK_DOUBLE;
        v.value.d = value;
    } else {
        v.kind = VK_LONG;
        v.value.l = rulixDoubleToLong(value);
    }
    setField(self, tok, field, &v, backtrackable);
}

void getField(Self *self, VarStruct *target, VarStruct *tok, int field, bool backtrackable) {
    target = at(self, target), tok = at(self, tok);
    ValueRef ref;
    if (!target || !fieldRef(tok, field, &ref)) rulixRaiseError(self, "no such token field");
    VarStruct v = valueOf(ref);
    store(self, target, &v, backtrackable);
}

// A missing field answers false here, where the setters and getField raise an error.
bool fieldEquals(VarStruct *tok, int field, double value) {
    ValueRef ref;
    return fieldRef(tok, field, &ref) && asDouble(valueOf(ref)) == value;
}

// Equal kinds are required first, since an index names the same field only within one kind. An
// empty list makes two tokens of one kind equal.
bool sameFields(VarStruct *a, VarStruct *b, const StreamList &fields) {
    if (!a || !b || a->kind != b->kind) return false;
    for (int i = 0; i < fields.n; i++) {
        ValueRef ra, rb;
        if (!fieldRef(a, fields.s[i], &ra) || !fieldRef(b, fields.s[i], &rb)) return false;
        if (asDouble(valueOf(ra)) != asDouble(valueOf(rb))) return false;
    }
    return true;
}

// The kind's range is checked here as well because the loop bound reads vstmtbl before fieldRef is
// called.
bool sameTokens(VarStruct *a, VarStruct *b) {
    if (!a || !b || a->kind != b->kind || a->kind < 0 || a->kind >= stm::kCount) return false;
    for (int f = 0; f < vstmtbl[a->kind].field_count; f++) {
        ValueRef ra, rb;
        if (!fieldRef(a, f, &ra) || !fieldRef(b, f, &rb)) return false;
        if (asDouble(valueOf(ra)) != asDouble(valueOf(rb))) return false;
    }
    return true;
}

bool readNumber(Self *self, const FirstMatch &digits, VarStruct *value, VarStruct *count) {
    value = at(self, value), count = at(self, count);
    int64_t n = 0;
    int32_t k = 0;
    bool over = false;
    for (int i; (i = firstMatch(self, digits)) >= 0; k++) {
        // Once over is set, n stays put and cannot overflow 64 bits, while k goes on counting
        // digits. For 205, n goes 2, 20, 205 and k ends at 3.
        if (!over) n = n * 10 + digits.values[i];
        if (n > INT32_MAX) over = true;
    }
    // With no digit read, neither variable is touched.
    if (k == 0) return false;
    VarStruct v{};
    v.kind = VK_LONG;
    v.value.l = over ? -1 : static_cast<int32_t>(n);
    // Either output may be null and is skipped. Both stores are backtrackable, so a failing
    // statement takes them back.
    if (value) store(self, value, &v, true);
    if (count) {
        v.value.l = k;
        store(self, count, &v, true);
    }
    return true;
}

}  // namespace detail
}  // namespace rk
