// Variables, assignment, the value stack, comparison and arithmetic.
#include <cmath>
#include <cstring>

#include <rulix/chart.h>
#include <rulix/rulix_proc.h>
#include <rulix/rulix_vars.h>
#include <rulix/unaligned.h>

namespace {

using rulix::load;
using rulix::store;

// Token kinds are stream numbers and index vstmtbl directly, so this range check has to come
// before a lookup there. The number, symbol and pointer kinds lie outside the range.
bool isTokenKind(int16_t k) {
    return k >= 0 && k < stm::kCount;
}

// Copies a value of n bytes. The lengths of values (1, 2, 4, 8) stay in
// line: a copy is made for every operand of every comparison and every
// variable saved for backtracking.
void copyValue(void *to, const void *from, int32_t n) {
    switch (n) {
    case 8:
        std::memcpy(to, from, 8);
        break;
    case 4:
        std::memcpy(to, from, 4);
        break;
    case 2:
        std::memcpy(to, from, 2);
        break;
    case 1:
        std::memcpy(to, from, 1);
        break;
    default:
        std::memcpy(to, from, static_cast<size_t>(n));
        break;
    }
}

// Signed wrap-around into 16 and 32 bits (no undefined overflow).
int16_t wrap16(int64_t v) {
    // Going through the unsigned types keeps exactly the low 16 bits: 70000 is 0x11170, which
    // leaves 0x1170, or 4464.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v)));
}
// The 32-bit counterpart of wrap16: 2147483648 comes out as -2147483648.
int32_t wrap32(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// Symbols and pointers do not count as numbers, so arith leaves them alone and vcompareTypeCheck
// pairs them only with their own kind.
bool isNumeric(int16_t k) {
    return k == VK_DOUBLE || k == VK_SHORT || k == VK_LONG;
}

// The value of a numeric or symbol source as an integer (doubles truncated).
int64_t intValue(const ValueRef *r) {
    switch (r->kind) {
    case VK_DOUBLE:
        return rulixDoubleToLong(load<double>(r->address));
    case VK_SHORT:
        return load<int16_t>(r->address);
    case VK_LONG:
        return load<int32_t>(r->address);
    case VK_SYM16:
        // Symbols are read unsigned, so 0xFFFF gives 65535, while a short with the same bits gives
        // -1.
        return load<uint16_t>(r->address);
    case VK_SYM8:
        return *static_cast<const uint8_t *>(r->address);
    case VK_POINTER:
        return static_cast<int64_t>(load<uintptr_t>(r->address));
    default:
        // A whole token has no integer value of its own and counts as 0.
        return 0;
    }
}

// The saved record of a number or pointer variable: what vpush_var makes of
// its reference, with the length known here (most saves are of these).
template <int16_t Kind, int32_t Len>
void pushPlainVar(Rulix_This_Struct *self, void *address) {
    // The record is a header followed by the value, padded to a multiple of eight bytes. A short
    // therefore takes as much stack as a double.
    unsigned char *rec =
        static_cast<unsigned char *>(rxPushStack(self, RULIX_REC_VARHDR + rxRound8(Len)));
    RulixVarRec *v = reinterpret_cast<RulixVarRec *>(rec);
    v->kind = RSK_VARIABLE;
    v->var_kind = Kind;
    v->length = Len;
    // The address goes in beside the bytes so that the value can be put back where it came from.
    v->address = address;
    std::memcpy(rec + RULIX_REC_VARHDR, address, Len);
}

// Must run before the variable is written and before its selector is reset, since for a token
// variable sval decides which bytes are saved.
void saveVar(Rulix_This_Struct *self, VarStruct *var) {
    switch (var->kind) {
    case VK_POINTER:
        pushPlainVar<VK_POINTER, sizeof(uintptr_t)>(self, &var->value);
        return;
    case VK_DOUBLE:
        pushPlainVar<VK_DOUBLE, 8>(self, &var->value);
        return;
    case VK_LONG:
        pushPlainVar<VK_LONG, 4>(self, &var->value);
        return;
    case VK_SHORT:
        // A short lives in sval; the other plain kinds live in value.
        pushPlainVar<VK_SHORT, 2>(self, &var->sval);
        return;
    default: {
        ValueRef ref;
        // A token variable may have one field selected. The reference then covers that field
        // alone, and only its bytes are saved.
        vinitloc_new(self, &ref, var);
        vpush_var(self, &ref);
    }
    }
}

// Outside a backtrackable stretch nothing can be undone, so no stack is spent on a record. Callers
// place this before their first write to the variable.
void saveIfBacktrackable(Rulix_This_Struct *self, VarStruct *var) {
    if (self->ccode->backtrackable) saveVar(self, var);
}

// The whole token image of a token variable (selector ignored).
ValueRef wholeToken(VarStruct *var) {
    return ValueRef{rxTokenVarArea(var), var->kind, 0};
}

}  // namespace

// Gives the number of bytes a kind occupies. A kind that is neither a value nor a known stream
// gives 0, which the callers take as nothing to copy.
int32_t rulixValueLength(int16_t kind) {
    switch (kind) {
    case VK_POINTER:
        return static_cast<int32_t>(sizeof(uintptr_t));
    case VK_DOUBLE:
        return 8;
    case VK_SHORT:
        return 2;
    case VK_LONG:
        return 4;
    case VK_SYM16:
        return 2;
    case VK_SYM8:
        return 1;
    default:
        return isTokenKind(kind) ? vstmtbl[kind].token_size : 0;
    }
}

// ---- locating ------------------------------------------------------------

void vinitloc(ValueRef *out, int16_t s, int field, unsigned char *area) {
    // The reference starts out as the whole area and is narrowed only if the field exists. A
    // negative field, or one at or past field_count, therefore still yields the whole token.
    out->address = area;
    out->kind = s;
    out->key = 0;
    if (!isTokenKind(s) || field < 0) return;
    const StreamTableStruct &st = vstmtbl[s];
    if (field >= st.field_count) return;
    out->address = rxFieldAt(s, field, area);
    out->kind = st.fields[field].kind;
    // Records whether the located field is a key field of its stream.
    out->key = st.fields[field].key ? 1 : 0;
}

// A selector serves one operation: -1 makes the variable stand for its whole token again. The kind
// test is essential, because in a short variable sval is the number itself and would be
// overwritten. A null variable passes through.
VarStruct *reset_field(VarStruct *var) {
    if (var && isTokenKind(var->kind)) var->sval = -1;
    return var;
}

// Saves nothing, even in a backtrackable stretch; only the selector is dropped. c_assvar is the
// variant that saves.
VarStruct *assok(Rulix_This_Struct *, VarStruct *var) {
    return reset_field(var);
}
VarStruct *noass(Rulix_This_Struct *, VarStruct *var) {
    return reset_field(var);
}

VarStruct *c_assvar(Rulix_This_Struct *self, VarStruct *var) {
    // The save comes first because it needs the selector that reset_field clears.
    saveIfBacktrackable(self, var);
    return reset_field(var);
}

// Saves whether or not the stretch is backtrackable, and leaves the selector as it was.
void save_var(Rulix_This_Struct *self, VarStruct *var) {
    saveVar(self, var);
}

void vpush_var(Rulix_This_Struct *self, const ValueRef *ref) {
    // A reference without an address, or of a kind without a length, leaves the stack as it was.
    // No empty record is pushed.
    if (!ref->address) return;
    int32_t len = rulixValueLength(ref->kind);
    if (len <= 0) return;
    // Numbers and pointers, as most saved values are, take one word: a
    // record of a size known here.
    unsigned char *rec = static_cast<unsigned char *>(
        len <= 8 ? rxPushStack(self, RULIX_REC_VARHDR + 8)
                 : rxPushStack(self, RULIX_REC_VARHDR + rxRound8(len)));
    RulixVarRec *v = reinterpret_cast<RulixVarRec *>(rec);
    v->kind = RSK_VARIABLE;
    v->var_kind = ref->kind;
    // The true length is kept, not the padded one, so a field of one byte is recorded as one byte.
    v->length = len;
    v->address = ref->address;
    copyValue(rec + RULIX_REC_VARHDR, ref->address, len);
}

// ---- assignment -----------------------------------------------------------

void vassign(Rulix_This_Struct *, const ValueRef *target, const ValueRef *source) {
    // With no address on either side the target keeps its value. The same happens below for pairs
    // of kinds that have no conversion, such as a symbol into a double.
    if (!target->address || !source->address) return;
    void *t = target->address;
    const void *s = source->address;
    const int16_t sk = source->kind;
    switch (target->kind) {
    case VK_DOUBLE:
        if (sk == VK_DOUBLE)
            std::memmove(t, s, 8);
        else if (sk == VK_SHORT) {
            int16_t v = load<int16_t>(s);
            // The undefined marker of a short is translated, not converted: -32767 becomes
            // RULIX_UNDEF_DOUBLE, while -32766 becomes -32766.0.
            store<double>(t, v == RULIX_UNDEF_SHORT ? RULIX_UNDEF_DOUBLE : v);
        } else if (sk == VK_LONG) {
            int32_t v = load<int32_t>(s);
            // The long marker is translated likewise, so -2147483647 arrives as
            // RULIX_UNDEF_DOUBLE.
            store<double>(t, v == RULIX_UNDEF_LONG ? RULIX_UNDEF_DOUBLE : v);
        }
        return;
    case VK_SHORT:
        if (sk == VK_DOUBLE) {
            double d = load<double>(s);
            // The marker must be tested before the conversion, which would turn it into an
            // ordinary out-of-range result. Other doubles are truncated: -2.9 gives -2.
            store<int16_t>(t, d == RULIX_UNDEF_DOUBLE ? RULIX_UNDEF_SHORT : rulixDoubleToShort(d));
        } else if (sk == VK_SHORT)
            std::memmove(t, s, 2);
        else if (sk == VK_LONG)
            store<int16_t>(t, wrap16(load<int32_t>(s)));
        return;
    case VK_LONG:
        if (sk == VK_DOUBLE) {
            double d = load<double>(s);
            // This works as for shorts: the marker maps to the long marker, and 2.9 gives 2.
            store<int32_t>(t, d == RULIX_UNDEF_DOUBLE ? RULIX_UNDEF_LONG : rulixDoubleToLong(d));
        } else if (sk == VK_SHORT)
            store<int32_t>(t, load<int16_t>(s));
        else if (sk == VK_LONG)
            std::memmove(t, s, 4);
        return;
    case VK_POINTER:
        // A pointer keeps its full width; numbers are widened.
        if (sk == VK_POINTER)
            std::memmove(t, s, sizeof(uintptr_t));
        else if (sk < 0)
            store<uintptr_t>(t, static_cast<uintptr_t>(intValue(source)));
        return;
    case VK_SYM16:
        // A whole token hands over its leading bytes. A token of one byte supplies just that one,
        // so nothing past its image is read.
        if (isTokenKind(sk))
            std::memmove(t, s, vstmtbl[sk].token_size >= 2 ? 2 : 1);
        else
            store<int16_t>(t, wrap16(intValue(source)));
        return;
    case VK_SYM8:
        // One byte is copied from the start of the token; other sources are cut to their low eight
        // bits.
        if (isTokenKind(sk))
            std::memmove(t, s, 1);
        else
            *static_cast<uint8_t *>(t) = static_cast<uint8_t>(intValue(source));
        return;
    default:
        break;
    }
    // What is left is a token area as target; a kind that is not a stream either is ignored.
    if (!isTokenKind(target->kind)) return;
    // Into a token area: what the source holds, never more than the area.
    int32_t n = rulixValueLength(sk);
    int32_t room = vstmtbl[target->kind].token_size;
    // The smaller of the two lengths wins. A short into a larger token replaces its first two
    // bytes and keeps the rest, and a large token into a small one is cut off.
    if (n > room) n = room;
    // memmove, because source and target may be areas of the same variable.
    if (n > 0) std::memmove(t, s, n);
}

void copyvar(Rulix_This_Struct *self, VarStruct *target, VarStruct *source) {
    // The old value has to be saved while it is still there. rulixStore itself saves nothing.
    saveIfBacktrackable(self, target);
    rulixStore(self, target, source);
}

// Stores without a backtracking record, so a caller that needs the old value back must save it
// first, as copyvar does.
void rulixStore(Rulix_This_Struct *self, VarStruct *target, VarStruct *source) {
    // A number or pointer into a variable of its own kind, as most stores
    // are (results handed back, direct assignments): vassign's copy.
    if (target->kind == source->kind) {
        switch (target->kind) {
        case VK_SHORT:
            // No selectors to reset on these early returns: the kinds handled here are not token
            // kinds.
            target->sval = source->sval;
            return;
        case VK_LONG:
            target->value.l = source->value.l;
            return;
        case VK_POINTER:
            target->value.p = source->value.p;
            return;
        case VK_DOUBLE:
            std::memmove(&target->value, &source->value, 8);
            return;
        default:
            break;
        }
    }
    // Both references are taken while the selectors still stand, and the selectors are reset only
    // after the copy. Resetting earlier would turn a field assignment into one of the whole token.
    ValueRef t, s;
    vinitloc_new(self, &t, target);
    vinitloc_new(self, &s, source);
    vassign(self, &t, &s);
    reset_field(target);
    reset_field(source);
}

namespace {

// A constant into a variable: the three move entry points.
void moveValue(Rulix_This_Struct *self, VarStruct *var, const ValueRef &src) {
    // Refusal comes before the save, so a rejected move leaves neither a record nor a changed
    // variable.
    if (var->kind == VK_SYM16 || var->kind == VK_SYM8 ||
        (src.kind == VK_DOUBLE && var->kind == VK_POINTER))
        rulixRaiseError(self, "move into a variable that cannot hold the value");
    saveIfBacktrackable(self, var);
    switch (var->kind) {
    case VK_POINTER:
        // Negative numbers are sign-extended to pointer width.
        var->value.p = static_cast<uintptr_t>(intValue(&src));
        break;
    case VK_DOUBLE:
        // No undefined marker is translated here, in contrast to vassign: the short -32767 moved
        // into a double is -32767.0.
        var->value.d =
            src.kind == VK_DOUBLE ? load<double>(src.address) : static_cast<double>(intValue(&src));
        break;
    case VK_SHORT:
        // Doubles are truncated, integers wrap: -3.99 gives -3, and the long 0x12345 gives 0x2345.
        var->sval = src.kind == VK_DOUBLE ? rulixDoubleToShort(load<double>(src.address))
                                          : wrap16(intValue(&src));
        break;
    case VK_LONG:
        var->value.l = src.kind == VK_DOUBLE ? rulixDoubleToLong(load<double>(src.address))
                                             : wrap32(intValue(&src));
        break;
    // For a token variable the value goes into the selected field, or over the start of the whole
    // image if none is selected.
    default: {
        ValueRef t;
        vinitloc_new(self, &t, var);
        vassign(self, &t, &src);
        break;
    }
    }
    reset_field(var);
}

}  // namespace

void move_i(Rulix_This_Struct *self, VarStruct *var, int16_t value) {
    // A short into a short, as most are: moveValue's work without its
    // conversions.
    if (var->kind == VK_SHORT) {
        saveIfBacktrackable(self, var);
        var->sval = value;
        // reset_field is not needed, as it leaves shorts alone.
        return;
    }
    // The reference points at the parameter itself, which lives until moveValue has copied the
    // value.
    moveValue(self, var, ValueRef{&value, VK_SHORT, 0});
}

void move_lng(Rulix_This_Struct *self, VarStruct *var, int32_t value) {
    moveValue(self, var, ValueRef{&value, VK_LONG, 0});
}

void move_f(Rulix_This_Struct *self, VarStruct *var, double value) {
    moveValue(self, var, ValueRef{&value, VK_DOUBLE, 0});
}

namespace {

// A token variable becomes a fresh token of its stream named by the value.
void settvar(Rulix_This_Struct *self, VarStruct *var, const ValueRef &name) {
    // The kind is checked first because it indexes vstmtbl below.
    if (!isTokenKind(var->kind)) rulixRaiseError(self, "not a token variable");
    // A field selected earlier has no meaning for a token that is built anew.
    var->sval = -1;
    if (self->ccode->backtrackable) {
        // Building the token rewrites the whole image, so the whole image is saved, not one field.
        ValueRef whole = wholeToken(var);
        vpush_var(self, &whole);
    }
    int s = var->kind;
    const StreamTableStruct &st = vstmtbl[s];
    // Eight bytes hold the widest key, a double. Shorter keys use the first bytes.
    unsigned char key[8] = {};
    int64_t iv = name.address ? intValue(&name) : 0;
    // The name is converted to the kind of field 0, the naming field, whatever kind it came in. A
    // long 5 for a stream with byte symbols is stored as the single byte 5.
    switch (st.fields[0].kind) {
    case VK_SYM8:
        key[0] = static_cast<uint8_t>(iv);
        break;
    case VK_SYM16:
    case VK_SHORT:
        store<int16_t>(key, wrap16(iv));
        break;
    case VK_LONG:
        store<int32_t>(key, wrap32(iv));
        break;
    case VK_DOUBLE:
        // A double name keeps its fraction only when the naming field is a double too; in the
        // other cases it has been truncated into iv.
        store<double>(key,
                      name.address && name.kind == VK_DOUBLE ? load<double>(name.address)
                                                             : static_cast<double>(iv));
        break;
    default:
        break;
    }
    unsigned char *links = reinterpret_cast<unsigned char *>(&var->value);
    std::memset(links, 0, 2 * sizeof(RWord));
    // vinitflds receives the name and fills the fields of the token area from it, so fields not
    // given by the caller take the defaults of that name.
    vinitflds(self, s, rxTokenVarArea(var), key);
}

}  // namespace

void settvar_s(Rulix_This_Struct *self, VarStruct *var, uint8_t name) {
    settvar(self, var, ValueRef{&name, VK_SYM8, 0});
}
void settvar_l(Rulix_This_Struct *self, VarStruct *var, uint16_t name) {
    settvar(self, var, ValueRef{&name, VK_SYM16, 0});
}
void settvar_lng(Rulix_This_Struct *self, VarStruct *var, int32_t name) {
    settvar(self, var, ValueRef{&name, VK_LONG, 0});
}
void settvar_i(Rulix_This_Struct *self, VarStruct *var, int16_t name) {
    settvar(self, var, ValueRef{&name, VK_SHORT, 0});
}
void settvar_f(Rulix_This_Struct *self, VarStruct *var, double name) {
    settvar(self, var, ValueRef{&name, VK_DOUBLE, 0});
}

void settvar_v(Rulix_This_Struct *self, VarStruct *var, VarStruct *source) {
    ValueRef src;
    vinitloc_new(self, &src, source);
    // Copy the name out first: the source may be the variable itself.
    unsigned char buf[8] = {};
    if (src.address && src.kind < 0) {
        // These kinds are at most eight bytes long, so the value fits the buffer.
        std::memcpy(buf, src.address, rulixValueLength(src.kind));
        src.address = buf;
    } else if (src.address && isTokenKind(src.kind)) {
        // A whole token names by its key field.
        ValueRef key;
        // Field 0 is located within the token, and only that field is carried over. The new token
        // is thus built from the name and does not copy other fields that were changed in the
        // source.
        vinitloc(&key, src.kind, 0, static_cast<unsigned char *>(src.address));
        std::memcpy(buf, key.address, rulixValueLength(key.kind));
        src = ValueRef{buf, key.kind, 0};
    }
    // The source's selector was needed by vinitloc_new above and is finished with before the
    // target is rebuilt.
    reset_field(source);
    settvar(self, var, src);
}

void npop(Rulix_This_Struct *self, VarStruct *var) {
    ValueRef item;
    // The popped item is still located in its stack slot, so it must be used before anything else
    // is pushed. It is copied by vassign below.
    vnspop(self, &item);
    saveIfBacktrackable(self, var);
    ValueRef t;
    vinitloc_new(self, &t, var);
    // The item is converted to the kind of the variable by vassign's rules, markers included. A
    // popped item without a value leaves the variable as it was.
    vassign(self, &t, &item);
    reset_field(var);
}

// ---- value stack -------------------------------------------------------------

void vnspush(Rulix_This_Struct *self, const ValueRef *ref) {
    RulixChartState *cs = self->chart;
    // value_stack_top is the index of the last item, -1 when empty. The stack is full at
    // RULIX_VALUE_STACK_SIZE - 1, and the check precedes the increment so that a refused push
    // changes nothing.
    if (!cs->value_stack || cs->value_stack_top >= RULIX_VALUE_STACK_SIZE - 1)
        rulixRaiseError(self, "value stack full");
    ValueStackItem &it = cs->value_stack[++cs->value_stack_top];
    it.kind = ref->kind;
    // Clearing the slot first keeps bytes of an earlier, longer value from staying behind a short
    // one.
    std::memset(&it.v, 0, sizeof it.v);
    // Only kinds from VK_DOUBLE to VK_SYM8 carry bytes. For others just the kind is stored, and
    // vnspop returns them with a null address.
    if (ref->address && ref->kind >= VK_DOUBLE && ref->kind <= VK_SYM8)
        copyValue(&it.v, ref->address, rulixValueLength(ref->kind));
}

// The result points into the stack slot and is not a copy. It holds until the next push reuses
// that slot.
void vnspop(Rulix_This_Struct *self, ValueRef *out) {
    RulixChartState *cs = self->chart;
    if (!cs->value_stack || cs->value_stack_top < 0) rulixRaiseError(self, "value stack empty");
    ValueStackItem &it = cs->value_stack[cs->value_stack_top--];
    out->kind = it.kind;
    out->key = 0;
    out->address = it.kind >= VK_DOUBLE && it.kind <= VK_SYM8 ? &it.v : nullptr;
}

void npush_v(Rulix_This_Struct *self, VarStruct *var) {
    ValueRef ref;
    vinitloc_new(self, &ref, var);
    vnspush(self, &ref);
    // The push consumes the selector, so the next use of the variable means the whole token.
    reset_field(var);
}

void npush_vf(Rulix_This_Struct *self, VarStruct *var) {
    npush_v(self, var);
}

// A literal goes on the stack as a value of its own kind.
template <class T>
static void npushLiteral(Rulix_This_Struct *self, T value, int16_t kind) {
    // The reference is to a local copy, which is enough because vnspush copies the bytes.
    ValueRef r{&value, kind, 0};
    vnspush(self, &r);
}

void npush_s(Rulix_This_Struct *self, uint8_t value) {
    npushLiteral(self, value, VK_SYM8);
}
void npush_l(Rulix_This_Struct *self, uint16_t value) {
    npushLiteral(self, value, VK_SYM16);
}
void npush_lng(Rulix_This_Struct *self, int32_t value) {
    npushLiteral(self, value, VK_LONG);
}
void npush_i(Rulix_This_Struct *self, int16_t value) {
    npushLiteral(self, value, VK_SHORT);
}
void npush_f(Rulix_This_Struct *self, double value) {
    npushLiteral(self, value, VK_DOUBLE);
}

// Pushes one field of the nearest token beside the scan position, in the scan direction. Returns 0
// if it pushed a value and 1 if it pushed nothing.
int npush_fld(Rulix_This_Struct *self, int s, int field) {
    const ScanState &sc = self->ccode->scan;
    if (!sc.sync || !isTokenKind(static_cast<int16_t>(s)) || sc.stream >= self->stream_count)
        return 1;
    // vinitloc would answer an unknown field with the whole token, so such a field is turned away
    // here.
    if (field < 0 || field >= vstmtbl[s].field_count) return 1;
    RObj o = sc.sync;
    while (true) {
        // A nonzero direction walks right, zero walks left. Running out of neighbours means there
        // is no token.
        RObj next = sc.dir ? rxRightOf(self, o, sc.stream) : rxLeftOf(self, o, sc.stream);
        if (!next) return 1;
        if (!rxIsSync(next)) {
            ValueRef ref;
            vinitloc(&ref, static_cast<int16_t>(s), field, TFLDS(next));
            vnspush(self, &ref);
            return 0;
        }
        // Syncs are stepped over, since they have no fields; the first object that is not a sync
        // supplies the value.
        o = next;
    }
}

// Takes the later value as the first operand: after pushing 3 and then 8 the comparison is 8
// against 3, and the result is 1.
void ncompare(Rulix_This_Struct *self) {
    ValueRef t, u;
    vnspop(self, &t);
    vnspop(self, &u);
    vcompare(self, &t, &u);
}

void ncompare_s(Rulix_This_Struct *self, uint8_t value) {
    ValueRef item;
    vnspop(self, &item);
    if (item.kind == VK_SYM8 && item.address) {
        // The byte is compared unsigned, with the item on the left: item 200 against constant 3
        // gives 1.
        uint8_t b = *static_cast<uint8_t *>(item.address);
        self->ccode->comparison = b == value ? 0 : (b > value ? 1 : -1);
        return;
    }
    ValueRef c{&value, VK_SYM8, 0};
    vcompare(self, &c, &item);
}

// ---- comparison ------------------------------------------------------------------

namespace {

template <class T>
int8_t cmp(T a, T b) {
    // Comparing in both directions avoids a subtraction, which could overflow for large integers.
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

void vcompare(Rulix_This_Struct *self, const ValueRef *first, const ValueRef *second) {
    // The result goes to the shared comparison field, not to a return value. Where no comparison
    // is made, as with a null address, the earlier result stays.
    int8_t &res = self->ccode->comparison;
    const void *a = first->address;
    const void *b = second->address;
    const int16_t sk = second->kind;
    switch (first->kind) {
    case VK_POINTER:
        // A pointer is unequal to anything that is not a pointer, and this is settled without
        // looking at either address.
        if (sk != VK_POINTER) {
            res = 1;
            return;
        }
        if (!a || !b) return;
        res = load<uintptr_t>(a) == load<uintptr_t>(b) ? 0 : 1;  // the same sync or not
        return;
    case VK_DOUBLE:
        if (!a || !b) return;
        if (sk == VK_DOUBLE)
            res = cmp(load<double>(a), load<double>(b));
        else if (sk == VK_LONG)
            res = cmp(load<double>(a), static_cast<double>(load<int32_t>(b)));
        return;  // against a short: no result of its own
    case VK_SHORT:
        if (!a || !b) return;
        if (sk == VK_SHORT)
            res = cmp(load<int16_t>(a), load<int16_t>(b));
        else if (sk == VK_LONG)
            res = cmp(static_cast<int32_t>(load<int16_t>(a)), load<int32_t>(b));
        return;
    case VK_LONG:
        if (!a || !b) return;
        if (sk == VK_SHORT)
            res = cmp(load<int32_t>(a), static_cast<int32_t>(load<int16_t>(b)));
        else if (sk == VK_LONG)
            res = cmp(load<int32_t>(a), load<int32_t>(b));
        return;
    case VK_SYM16:
        if (!a || !b) return;
        res = cmp(load<int16_t>(a), load<int16_t>(b));
        return;
    case VK_SYM8:
        if (!a || !b) return;
        res = cmp(*static_cast<const uint8_t *>(a), *static_cast<const uint8_t *>(b));
        return;
    default:
        break;
    }
    if (!isTokenKind(first->kind) || !a) return;
    // Tokens of different streams are unequal without a look at their bytes, since their images
    // need not have the same size.
    if (sk != first->kind || !b) {
        res = 1;
        return;
    }
    int n = vstmtbl[first->kind].token_size;
    // The entire image counts, not just the name, so two tokens of one name differ as soon as one
    // field differs. The sign follows byte order, not the numeric order of the fields.
    int c = std::memcmp(a, b, n);
    res = c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Looks at the kinds alone and returns nonzero if they may be compared: numbers with each other in
// any mix, everything else only with its own kind. No values are read, so addresses may be null.
int vcompareTypeCheck(Rulix_This_Struct *, const ValueRef *first, const ValueRef *second) {
    int16_t a = first->kind, b = second->kind;
    if (a == VK_POINTER || b == VK_POINTER) return a == b;
    if (isNumeric(a) || isNumeric(b)) return isNumeric(a) && isNumeric(b);
    if (a == VK_SYM16 || a == VK_SYM8) return a == b;
    return isTokenKind(a) && a == b;
}

// ---- arithmetic ------------------------------------------------------------------

namespace {

enum Op { ADD, SUB, MUL, DIV };

// Integers divide as integers (b != 0; both within 32 bits, so no overflow
// here), doubles as doubles.
template <class T>
T apply(Op op, T a, T b) {
    switch (op) {
    case ADD:
        return a + b;
    case SUB:
        return a - b;
    case MUL:
        return a * b;
    // DIV is handled here; arith has already ruled out a zero divisor.
    default:
        return a / b;
    }
}

void arith(Rulix_This_Struct *self, Op op, const ValueRef *target, const ValueRef *source) {
    // The target is both left operand and result. With a missing address or a kind that is not
    // numeric it keeps its value.
    if (!target->address || !source->address) return;
    if (!isNumeric(target->kind) || !isNumeric(source->kind)) return;
    const int16_t sk = source->kind;
    const bool sdouble = sk == VK_DOUBLE;
    double sd = sdouble ? load<double>(source->address) : static_cast<double>(intValue(source));
    int64_t si = sdouble ? 0 : intValue(source);
    // Zero is tested before any store, so the target still holds its old value when the error is
    // raised.
    if (op == DIV && (sdouble ? sd == 0.0 : si == 0)) {
        divzero(self);
        rulixRaiseError(self, "division by zero");
    }
    void *t = target->address;
    switch (target->kind) {
    case VK_DOUBLE:
        store<double>(t, apply<double>(op, load<double>(t), sd));
        return;
    case VK_SHORT: {
        int16_t tv = load<int16_t>(t);
        if (sdouble) {
            // With a double operand the work is done in double and the result truncated: a short 3
            // times 2.5 is 7.5 and is stored as 7.
            store<int16_t>(t, rulixDoubleToShort(apply<double>(op, tv, sd)));
        } else {
            // A long 65537 counts as 1 here, so adding it to the short 1 gives 2.
            int16_t s16 = wrap16(si);  // the source's low 16 bits
            // A second test is needed because 65536 passes the first one, yet its low 16 bits are
            // 0 and would be the divisor.
            if (op == DIV && s16 == 0) {
                divzero(self);
                rulixRaiseError(self, "division by zero");
            }
            store<int16_t>(t, wrap16(apply<int64_t>(op, tv, s16)));
        }
        return;
    }
    default: {  // long
        int32_t tv = load<int32_t>(t);
        if (sdouble)
            store<int32_t>(t, rulixDoubleToLong(apply<double>(op, tv, sd)));
        else
            store<int32_t>(t, wrap32(apply<int64_t>(op, tv, si)));
        return;
    }
    }
}

}  // namespace

void vadd(Rulix_This_Struct *self, const ValueRef *t, const ValueRef *s) {
    arith(self, ADD, t, s);
}
void vsub(Rulix_This_Struct *self, const ValueRef *t, const ValueRef *s) {
    arith(self, SUB, t, s);
}
void vmult(Rulix_This_Struct *self, const ValueRef *t, const ValueRef *s) {
    arith(self, MUL, t, s);
}
void vdiv(Rulix_This_Struct *self, const ValueRef *t, const ValueRef *s) {
    arith(self, DIV, t, s);
}
// Does nothing itself; arith calls it just before raising the error.
void divzero(Rulix_This_Struct *) {}

int vnegative(Rulix_This_Struct *, const ValueRef *r) {
    if (!r->address) return 0;
    switch (r->kind) {
    case VK_DOUBLE:
        return load<double>(r->address) < 0;
    case VK_SHORT:
        return load<int16_t>(r->address) < 0;
    case VK_LONG:
        return load<int32_t>(r->address) < 0;
    // Symbols, pointers and tokens count as not negative, like a reference without an address.
    default:
        return 0;
    }
}

void vnegate(Rulix_This_Struct *, const ValueRef *r) {
    if (!r->address) return;
    switch (r->kind) {
    case VK_DOUBLE:
        store<double>(r->address, load<double>(r->address) * -1.0);
        break;
    case VK_SHORT:
        // The number is widened before the sign changes, as the lowest value has no positive
        // counterpart: -32768 becomes 32768 and wraps back to -32768.
        store<int16_t>(r->address, wrap16(-static_cast<int64_t>(load<int16_t>(r->address))));
        break;
    case VK_LONG:
        store<int32_t>(r->address, wrap32(-static_cast<int64_t>(load<int32_t>(r->address))));
        break;
    default:
        break;
    }
}

// ---- native functions ---------------------------------------------------------------

namespace {

// The numeric conversion table of native functions (no marker mapping).
void convertPlain(int16_t from, const void *src, int16_t to, void *dst) {
    // An integer source fills both l and d, so each target below can take the form that loses
    // nothing.
    double d = 0;
    int32_t l = 0;
    switch (from) {
    case VK_DOUBLE:
        d = load<double>(src);
        break;
    case VK_SHORT:
        l = load<int16_t>(src);
        d = l;
        break;
    case VK_LONG:
        l = load<int32_t>(src);
        d = l;
        break;
    default:
        // A source that is not a number leaves the destination unwritten, so the caller sees
        // whatever it held before.
        return;
    }
    switch (to) {
    case VK_DOUBLE:
        store<double>(dst, d);
        break;
    case VK_SHORT:
        // The route depends on the source: the long 70000 wraps to 4464, while the double 1e10
        // goes through rulixDoubleToShort and gives -32768.
        store<int16_t>(dst, from == VK_DOUBLE ? rulixDoubleToShort(d) : wrap16(l));
        break;
    case VK_LONG:
        store<int32_t>(dst, from == VK_DOUBLE ? rulixDoubleToLong(d) : l);
        break;
    default:
        break;
    }
}

}  // namespace

// Reads an argument for a native function in the kind the function asks for. out must have room
// for that kind, eight bytes for VK_DOUBLE, and stays unchanged if either kind is not numeric.
void getRulixCcodeParm(VarStruct *arg, void *out, int16_t kind) {
    if (!arg || !out) return;
    // As elsewhere, a short is found in sval and the wider numbers in value.
    const void *src = arg->kind == VK_SHORT ? static_cast<const void *>(&arg->sval) : &arg->value;
    convertPlain(arg->kind, src, kind, out);
}

// The reverse of getRulixCcodeParm: the kind of the result variable decides the conversion, and a
// result that is not numeric keeps its value.
void setRulixCcodeReturnValue(const void *value, int16_t kind, VarStruct *result) {
    if (!value || !result) return;
    void *dst = result->kind == VK_SHORT ? static_cast<void *>(&result->sval) : &result->value;
    convertPlain(kind, value, result->kind, dst);
}

void setRulixReturnCode(Rulix_This_Struct *self, int code) {
    // Only the low eight bits survive, read as a signed byte: 0x1F9 becomes 0xF9, which is -7.
    self->ccode->return_code = static_cast<int8_t>(static_cast<uint8_t>(code & 0xff));
}
