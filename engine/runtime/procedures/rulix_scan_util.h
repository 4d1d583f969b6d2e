// Small shared helpers of the scan, test, statement and loop entry points
// (internal to the run time).
#ifndef RULIX_RULIX_SCAN_UTIL_H
#define RULIX_RULIX_SCAN_UTIL_H

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <rulix/rulix_scan.h>

#include <rulix/chart.h>
#include <rulix/rulix_vars.h>
#include <rulix/unaligned.h>

namespace rxs {

inline RulixCcodeState *CC(Rulix_This_Struct *self) {
    return self->ccode;
}
inline ScanState &SCAN(Rulix_This_Struct *self) {
    return self->ccode->scan;
}
inline bool validStream(Rulix_This_Struct *self, int s) {
    return s >= 0 && s < rxN(self);
}

// Assignments save the old value first while a test statement runs.
inline void saveIfBacktrackable(Rulix_This_Struct *self, VarStruct *v) {
    if (self->ccode->backtrackable) save_var(self, v);
}

// The object the scan sync links to in the scan stream, scan direction.
inline RObj scanNext(Rulix_This_Struct *self) {
    const ScanState &sc = SCAN(self);
    if (!sc.sync) return nullptr;
    rxRequireLive(self, sc.sync);
    return sc.dir ? rxRightOf(self, sc.sync, sc.stream) : rxLeftOf(self, sc.sync, sc.stream);
}

// The next token from sync p in stream s in the given direction, passing
// syncs; null when the stream ends first.
inline RObj nextToken(Rulix_This_Struct *self, RObj p, int s, bool rightward) {
    RObj o = p;
    while (o) {
        o = rightward ? rxRightOf(self, o, s) : rxLeftOf(self, o, s);
        if (o && !rxIsSync(o)) return o;
    }
    return nullptr;
}

// A double as a 32-bit integer: truncated; out of range gives the most
// negative value.
inline int32_t truncLong(double d) {
    return rulixDoubleToLong(d);
}

// The numeric value a variable designates (its selected field, or the
// variable itself); false for pointers, tokens and anything unreadable.
inline bool numericValue(Rulix_This_Struct *self, VarStruct *v, double *out) {
    ValueRef r;
    vinitloc_new(self, &r, v);
    if (!r.address) return false;
    switch (r.kind) {
    case VK_DOUBLE:
        std::memcpy(out, r.address, 8);
        return true;
    case VK_LONG: {
        int32_t x = rulix::load<int32_t>(r.address);
        *out = x;
        return true;
    }
    case VK_SHORT: {
        int16_t x = rulix::load<int16_t>(r.address);
        *out = x;
        return true;
    }
    case VK_SYM16: {
        uint16_t x = rulix::load<uint16_t>(r.address);
        *out = x;
        return true;
    }
    case VK_SYM8:
        *out = *static_cast<const uint8_t *>(r.address);
        return true;
    default:
        return false;
    }
}

// ---- compiled literals ----

struct LitValue {
    int16_t kind;
    double num;  // every kind as a number
};

// Sign-magnitude integers, most significant byte first.
inline int32_t signMag(const unsigned char *p, int bytes) {
    uint32_t mag = p[0] & 0x7F;
    for (int i = 1; i < bytes; i++) mag = (mag << 8) | p[i];
    int32_t v = static_cast<int32_t>(mag);
    return (p[0] & 0x80) ? -v : v;
}

// Decodes the value at lit[*pos] of the given kind; false when the literal
// ends inside the value.
inline bool decode(const unsigned char *lit, int len, int *pos, int16_t kind, LitValue *out) {
    int p = *pos;
    out->kind = kind;
    switch (kind) {
    case VK_SYM8:
        if (p + 1 > len) return false;
        out->num = lit[p];
        *pos = p + 1;
        return true;
    case VK_SYM16:
        if (p + 2 > len) return false;
        out->num = static_cast<uint16_t>(signMag(lit + p, 2));
        *pos = p + 2;
        return true;
    case VK_SHORT:
        if (p + 2 > len) return false;
        out->num = signMag(lit + p, 2);
        *pos = p + 2;
        return true;
    case VK_LONG:
        if (p + 4 > len) return false;
        out->num = signMag(lit + p, 4);
        *pos = p + 4;
        return true;
    case VK_DOUBLE: {
        // A double is a length byte and that many characters of decimal text,
        // the same form the token sequences of the insert statements use.
        if (p + 1 > len) return false;
        int n = lit[p];
        if (n <= 0 || p + 1 + n > len || n > 63) return false;
        char text[64];
        std::memcpy(text, lit + p + 1, n);
        text[n] = 0;
        char *end = nullptr;
        out->num = std::strtod(text, &end);
        if (end == text) return false;
        *pos = p + 1 + n;
        return true;
    }
    default:
        return false;
    }
}

inline int16_t kindOfTypeByte(unsigned char b) {
    switch (b) {
    case LIT_SYM8:
        return VK_SYM8;
    case LIT_SYM16:
        return VK_SYM16;
    case LIT_LONG:
        return VK_LONG;
    case LIT_SHORT:
        return VK_SHORT;
    case LIT_DOUBLE:
        return VK_DOUBLE;
    default:
        return 0;
    }
}

}  // namespace rxs

#endif
