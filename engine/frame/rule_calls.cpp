/*
 * Lets the rule program call the synthesizer and the conversion functions. Each wrapper takes its
 * arguments as VarStruct pointers, turns them into plain numbers with asShort, asLong or asMs, and
 * passes them on; synthesizer calls go to the state that dlangOf finds in the instance. Conversion
 * results come back through store(), in the kind of the receiving variable, and the return value
 * is only a status, 1 when a required argument is missing. No state is kept here.
 */
#include <klatt/rule_calls.h>

#include <cstdarg>

#include <klatt/conversions.h>
#include <klatt/synth_driver.h>
#include <rulix/to_integer.h>

namespace {

// A rule argument of any numeric kind, as a double.
double asDouble(const VarStruct *v) {
    // Null counts as 0, so wrappers for which 0 would be a real value, such as a track number,
    // must test the pointer first.
    if (!v) return 0.0;
    switch (v->kind) {
    case VK_DOUBLE:
        return v->value.d;
    case VK_LONG:
        return v->value.l;
    default:
        return v->sval;
    }
}

// Truncated; out of range pinned to the nearer end, NaN 0.
int32_t asLong(const VarStruct *v) {
    return rulix::toInteger<int32_t>(
        asDouble(v), rulix::Rounding::Truncate, rulix::OutOfRange::Saturate);
}

// 16-bit argument: a short variable's value; other kinds truncated and
// cut to 16 bits as the rule program's assignment would.
int16_t asShort(const VarStruct *v) {
    // A double 70000.7 becomes 70000 and then, cut to 16 bits, 4464. A value beyond 32 bits is
    // pinned by asLong before the cut.
    if (!v) return 0;
    if (v->kind == VK_SHORT) return v->sval;
    return (int16_t)asLong(v);
}

// Works in 64 bits so that a time outside the track's range arrives as such and is refused by the
// append instead of wrapping into a valid one. NaN needs its own case, since 0 would be accepted
// on an empty track.
int64_t asMs(const VarStruct *v) {
    double d = asDouble(v);
    if (d != d) return -1;  // no time: earlier than any breakpoint
    return rulix::toInteger<int64_t>(d, rulix::Rounding::Truncate, rulix::OutOfRange::Saturate);
}

// Stores into the variable converted to its own kind.
void store(VarStruct *v, int32_t value) {
    // A short variable keeps the low 16 bits: 40000 is stored as -25536.
    if (!v) return;
    switch (v->kind) {
    case VK_DOUBLE:
        v->value.d = value;
        break;
    case VK_LONG:
        v->value.l = value;
        break;
    default:
        v->sval = (int16_t)value;
        break;
    }
}

// Passes the kind along with the value, so the receiver still knows what sort of variable it came
// from.
SynthArg toArg(const VarStruct *v) {
    SynthArg a;
    a.kind = v ? v->kind : (int16_t)VK_SHORT;
    a.value = asDouble(v);
    if (v && v->kind != VK_DOUBLE && v->kind != VK_LONG) a.value = v->sval;
    return a;
}

}  // namespace

// A null instance gives a null state, which the track functions answer with their own failure or
// empty result.
DlangState *dlangOf(Rulix_This_Struct *self) {
    return self ? self->synth : nullptr;
}

int initStreamArrays(Rulix_This_Struct *self) {
    // Not a recursion: the DlangState pointer selects the overload that does the work.
    return initStreamArrays(dlangOf(self));
}

int addStreamArrayPtValC(Rulix_This_Struct *self, VarStruct *track, VarStruct *value,
                         VarStruct *time) {
    // Without this test a null track would read as 0 and write to the first track.
    if (!track || !value || !time) return 1;
    return addStreamArrayPtVal(dlangOf(self), asShort(track), asShort(value), asMs(time));
}

int addStreamArraySsValC(Rulix_This_Struct *self, VarStruct *track, VarStruct *value,
                         VarStruct *start, VarStruct *end) {
    if (!track || !value || !start || !end) return 1;
    return addStreamArraySsVal(
        dlangOf(self), asShort(track), asShort(value), asMs(start), asMs(end));
}

int resetStreamArrayC(Rulix_This_Struct *self) {
    return resetStreamArray(dlangOf(self));
}

int resetStreamArrayStreamC(Rulix_This_Struct *self, VarStruct *track) {
    if (!track) return 1;
    return resetStreamArrayStream(dlangOf(self), asShort(track));
}

// Null bounds are not refused here; asLong reads them as 0. Bounds beyond 32 bits are pinned to
// the nearer end.
int deleteStreamArray(Rulix_This_Struct *self, VarStruct *start, VarStruct *end) {
    return deleteStreamArray(dlangOf(self), asLong(start), asLong(end));
}

int deleteStreamArrayStream(Rulix_This_Struct *self, VarStruct *track, VarStruct *start,
                            VarStruct *end) {
    if (!track) return 1;
    return deleteStreamArrayStream(dlangOf(self), asShort(track), asLong(start), asLong(end));
}

int printStreamArrays() {
    return 0;
}
int printAllStreamArrays() {
    return 0;
}

// Collects the variable arguments into one flat array and hands it on with its length. Every
// argument must be a VarStruct pointer, because va_arg can't check the type, and the list must end
// with a number 0 or a null pointer.
int callSynthesizeArray(Rulix_This_Struct *self, ...) {
    DlangState *st = dlangOf(self);
    if (!st) return 1;
    // 13 fixed arguments, then (number, value) pairs up to a number 0. A
    // list that does not close within twice the parameter count is refused.
    // Fixed room: nothing is allocated on the synthesis path.
    SynthArg args[13 + 4 * kParmCount + 1];
    int n = 0;
    va_list ap;
    va_start(ap, self);
    int ok = 1;
    for (int i = 0; i < 13 && ok; ++i) {
        VarStruct *v = va_arg(ap, VarStruct *);
        if (!v)
            ok = 0;
        else
            args[n++] = toArg(v);
    }
    for (int pairs = 0; ok; ++pairs) {
        VarStruct *num = va_arg(ap, VarStruct *);
        // The number is tested after truncation, so 0.5 also ends the list. The test comes before
        // the limit, so a list of exactly 2 * kParmCount pairs is still accepted if it closes
        // there.
        if (!num || asShort(num) == 0) break;
        if (pairs >= 2 * kParmCount) {
            ok = 0;
            break;
        }
        VarStruct *val = va_arg(ap, VarStruct *);
        // Unlike a null number, a null value leaves a pair half given and refuses the whole call.
        if (!val) {
            ok = 0;
            break;
        }
        args[n++] = toArg(num);
        args[n++] = toArg(val);
    }
    va_end(ap);
    if (!ok) return 1;
    // The closing 0 was not copied by the loop, so it is added here; the last array slot is kept
    // for it. Two pairs give n = 13 + 4 + 1 = 18.
    args[n++] = SynthArg{VK_SHORT, 0.0};
    return callSynthesizeArray(st, args, n);
}

int turnLazyWriteOn(Rulix_This_Struct *self) {
    return turnLazyWriteOn(dlangOf(self));
}
int turnLazyWriteOff(Rulix_This_Struct *self) {
    return turnLazyWriteOff(dlangOf(self));
}
int callPlayFile(Rulix_This_Struct *self, VarStruct *n) {
    return callPlayFile(dlangOf(self), asShort(n));
}

// Defines a wrapper around the klconv function of the same name. The input is read before the
// result is stored, so both may be the same variable.
#define KL_UNARY(name)                                                \
    int name(Rulix_This_Struct *, VarStruct *in, VarStruct *result) { \
        if (!in || !result) return 1;                                 \
        store(result, klconv::name(asShort(in)));                     \
        return 0;                                                     \
    }

// Each name must exist in klconv as a function that takes one 16-bit value and returns a number.
KL_UNARY(calcMidline)
KL_UNARY(calcHZ2VUK)
KL_UNARY(calcST2HZ)
KL_UNARY(calcHZ2ST)
KL_UNARY(calcVUK2WPM)
KL_UNARY(calcWPM2VUK)
KL_UNARY(calcSpeedFactori)
KL_UNARY(calcWPM2VUKi)
KL_UNARY(IntLog)
KL_UNARY(IntExp)
KL_UNARY(Mi2Hz)
KL_UNARY(Hz2Mi)
#undef KL_UNARY

int f0_stepi(Rulix_This_Struct *, VarStruct *divisor, VarStruct *start, VarStruct *step,
             VarStruct *count, VarStruct *result) {
    if (!divisor || !start || !step || !count || !result) return 1;
    store(result,
          klconv::f0_stepi(asShort(divisor), asShort(start), asShort(step), asShort(count)));
    return 0;
}

int calcIntoni(Rulix_This_Struct *, VarStruct *value, VarStruct *x, VarStruct *y,
               VarStruct *result) {
    if (!value || !x || !y || !result) return 1;
    store(result, klconv::calcIntoni(asShort(value), asShort(x), asShort(y)));
    return 0;
}

int calcIntoniCh(Rulix_This_Struct *, VarStruct *value, VarStruct *x, VarStruct *y,
                 VarStruct *result) {
    if (!value || !x || !y || !result) return 1;
    store(result, klconv::calcIntoniCh(asShort(value), asShort(x), asShort(y)));
    return 0;
}

// value is both input and output: its old content is scaled and then overwritten. There is no
// instance argument, unlike in the other conversions.
int scaleValue100i(VarStruct *minimum, VarStruct *maximum, VarStruct *percent, VarStruct *value) {
    if (!minimum || !maximum || !percent || !value) return 1;
    store(value,
          klconv::scaleValue100i(
              asShort(minimum), asShort(maximum), asShort(percent), asShort(value)));
    return 0;
}

int modulate_pwindi(Rulix_This_Struct *, VarStruct *level, VarStruct *a, VarStruct *b) {
    if (!level || !a || !b) return 1;
    // The 16-bit copies let a and b be of any numeric kind; they are written back after the call,
    // each in its own kind.
    int16_t va = asShort(a), vb = asShort(b);
    klconv::modulate_pwindi(asShort(level), va, vb);
    store(a, va);
    store(b, vb);
    return 0;
}

int modulo(Rulix_This_Struct *, VarStruct *a, VarStruct *b, VarStruct *result) {
    if (!a || !b || !result) return 1;
    // Uses asLong, so operands keep 32 bits: 70000 stays 70000 and is not cut to 4464. A short
    // result variable still cuts what it receives.
    store(result, klconv::modulo(asLong(a), asLong(b)));
    return 0;
}
