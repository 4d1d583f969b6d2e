// Rule variables and values: references to a value, assignment with kind
// conversion (saved for backtracking while a test statement runs), the
// expression value stack, comparison, arithmetic, and the conversions that
// native functions called from rules use.
#ifndef RULIX_RULIX_VARS_H
#define RULIX_RULIX_VARS_H

#include <cstddef>
#include <cstdint>

#include <rulix/chart.h>
#include <rulix/rulix.h>
#include <rulix/to_integer.h>

// The run time's handle on one value.
struct ValueRef {
    void *address;  // null: the value has no storage (pointer or token popped)
    int16_t kind;   // VK_* or a stream number
    uint8_t key;    // 1 when taken from a key field
};

// A token variable's image follows its VarStruct header from `value` on:
// two link words, then the field area of its stream (rxTokenVarArea).
constexpr int RULIX_MAX_TOKEN_SIZE = 64;
// Storage for one token variable of any stream.
struct TokenVar {
    VarStruct var;
    unsigned char image[2 * sizeof(RWord) + RULIX_MAX_TOKEN_SIZE - sizeof(VarStruct::value)];
    VarStruct *ptr() { return &var; }
};

// Byte length of a value of the kind (token: the stream's token size).
int32_t rulixValueLength(int16_t kind);

// ---- locating --------------------------------------------------------

// A token field given apart from a variable: stream s (or a non-token kind),
// field index (-1: the area itself), the field area.
void vinitloc(ValueRef *out, int16_t s, int field, unsigned char *area);
// A variable's value. In line: every assignment, comparison and saved
// variable locates its operands, and most are numbers or pointers.
inline void vinitloc_new(Rulix_This_Struct *, ValueRef *out, VarStruct *var) {
    out->key = 0;
    out->kind = var->kind;
    switch (var->kind) {
    case VK_POINTER:
    case VK_DOUBLE:
    case VK_LONG:
        out->address = &var->value;
        return;
    case VK_SHORT:
        out->address = &var->sval;
        return;
    default:
        break;
    }
    if (var->kind < 0 || var->kind >= stm::kCount) {
        out->address = nullptr;  // symbol variables and bad kinds have no reference
        return;
    }
    vinitloc(out, var->kind, var->sval, rxTokenVarArea(var));
}
VarStruct *reset_field(VarStruct *var);
VarStruct *assok(Rulix_This_Struct *self, VarStruct *var);
VarStruct *noass(Rulix_This_Struct *self, VarStruct *var);
VarStruct *c_assvar(Rulix_This_Struct *self, VarStruct *var);
void save_var(Rulix_This_Struct *self, VarStruct *var);
void vpush_var(Rulix_This_Struct *self, const ValueRef *ref);

// ---- assignment ------------------------------------------------------

void vassign(Rulix_This_Struct *self, const ValueRef *target, const ValueRef *source);
void copyvar(Rulix_This_Struct *self, VarStruct *target, VarStruct *source);
void move_i(Rulix_This_Struct *self, VarStruct *var, int16_t value);
void move_lng(Rulix_This_Struct *self, VarStruct *var, int32_t value);
void move_f(Rulix_This_Struct *self, VarStruct *var, double value);
void settvar_s(Rulix_This_Struct *self, VarStruct *var, uint8_t name);
void settvar_l(Rulix_This_Struct *self, VarStruct *var, uint16_t name);
void settvar_lng(Rulix_This_Struct *self, VarStruct *var, int32_t name);
void settvar_i(Rulix_This_Struct *self, VarStruct *var, int16_t name);
void settvar_f(Rulix_This_Struct *self, VarStruct *var, double name);
void settvar_v(Rulix_This_Struct *self, VarStruct *var, VarStruct *source);
void npop(Rulix_This_Struct *self, VarStruct *var);
// A direct store that is never saved (the kit's plain assignment).
void rulixStore(Rulix_This_Struct *self, VarStruct *target, VarStruct *source);

// Plain conversions between double, short and long (no marker mapping);
// an out-of-range double gives the most negative value of the width.
inline int16_t rulixDoubleToShort(double d) {
    return rulix::toInteger<int16_t>(d, rulix::Rounding::Truncate, rulix::OutOfRange::MostNegative);
}
inline int32_t rulixDoubleToLong(double d) {
    return rulix::toInteger<int32_t>(d, rulix::Rounding::Truncate, rulix::OutOfRange::MostNegative);
}

// ---- value stack -----------------------------------------------------

constexpr int RULIX_VALUE_STACK_SIZE = 5;
void vnspush(Rulix_This_Struct *self, const ValueRef *ref);
void vnspop(Rulix_This_Struct *self, ValueRef *out);
void npush_v(Rulix_This_Struct *self, VarStruct *var);
void npush_vf(Rulix_This_Struct *self, VarStruct *var);
void npush_s(Rulix_This_Struct *self, uint8_t value);
void npush_l(Rulix_This_Struct *self, uint16_t value);
void npush_lng(Rulix_This_Struct *self, int32_t value);
void npush_i(Rulix_This_Struct *self, int16_t value);
void npush_f(Rulix_This_Struct *self, double value);
int npush_fld(Rulix_This_Struct *self, int s, int field);
void ncompare(Rulix_This_Struct *self);
void ncompare_s(Rulix_This_Struct *self, uint8_t value);

// ---- comparison and arithmetic ---------------------------------------

void vcompare(Rulix_This_Struct *self, const ValueRef *first, const ValueRef *second);
int vcompareTypeCheck(Rulix_This_Struct *self, const ValueRef *first, const ValueRef *second);
void vadd(Rulix_This_Struct *self, const ValueRef *target, const ValueRef *source);
void vsub(Rulix_This_Struct *self, const ValueRef *target, const ValueRef *source);
void vmult(Rulix_This_Struct *self, const ValueRef *target, const ValueRef *source);
void vdiv(Rulix_This_Struct *self, const ValueRef *target, const ValueRef *source);
void divzero(Rulix_This_Struct *self);
int vnegative(Rulix_This_Struct *self, const ValueRef *ref);
void vnegate(Rulix_This_Struct *self, const ValueRef *ref);

// ---- native functions called from rules ------------------------------

// int fn(instance, argument VarStructs..., result VarStruct); 0 success.
void getRulixCcodeParm(VarStruct *arg, void *out, int16_t kind);
void setRulixCcodeReturnValue(const void *value, int16_t kind, VarStruct *result);
void setRulixReturnCode(Rulix_This_Struct *self, int code);

#endif
