// The kit's time and position elements (rulekit_time.h), out of line.
#include <cmath>

#include <rulix/chart.h>
#include <rulix/rulekit_time.h>
#include <rulix/rulix_vars.h>
#include <rulix/to_integer.h>

namespace rk::detail {

namespace {

// Gives null both for a missing variable and for one that holds no pointer, so callers test a
// single value. numberOf, by contrast, raises an error on the wrong kind.
RObj syncOfVar(const VarStruct *p) {
    return p && p->kind == VK_POINTER ? reinterpret_cast<RObj>(p->value.p) : nullptr;
}

// Needs to run before s indexes vstmtbl or is narrowed to the uint8_t of a register.
bool validStream(Self *self, int s) {
    return s >= 0 && s < rxN(self);
}

// A sync already in s is its own answer; only other syncs need the search. Callers check for null.
RObj atOrRight(Self *self, int s, RObj x) {
    if (!x) return nullptr;
    return rxMember(self, x, s) ? x : vgetsc(self, 0, 1, x, s);
}

RObj atOrLeft(Self *self, int s, RObj x) {
    if (!x) return nullptr;
    return rxMember(self, x, s) ? x : vgetsc(self, 1, 1, x, s);
}

// The scan at sync x of s in the given direction (as setscan does from a
// register standing there).
void scanAt(Self *self, RObj x, int s, uint8_t dir) {
    self->lpta = PointerRegister{x, static_cast<uint8_t>(s), 0, PR_SYNC};
    ScanState &sc = self->ccode->scan;
    sc.stream = static_cast<uint8_t>(s);
    sc.sync = x;
    sc.dir = dir;
    sc.first = 1;
}

// A number variable's value; a rule error for anything else.
double numberOf(Self *self, const VarStruct *v) {
    if (v) switch (v->kind) {
        case VK_DOUBLE:
            return v->value.d;
        case VK_LONG:
            return v->value.l;
        case VK_SHORT:
            return v->sval;
        default:
            break;
        }
    // Reached for a null variable as well as a wrong kind. No return follows, so this call must
    // not come back.
    rulixRaiseError(self, "a number was expected");
}

// A null out means the caller does not want the position.
void setSync(Self *self, VarStruct *out, RObj x) {
    if (out) storePointer(self, out, x, true);
}

// The cap is applied before the narrowing, so 40000.7 becomes kMaxTimeToken; 7.9 is stored as 7.
int16_t timeToken(double d) {
    return toShort(std::fmin(d, kMaxTimeToken));
}

int32_t length(Self *self, int t, RObj a, RObj b) {
    PointerRegister ra{a, static_cast<uint8_t>(t), 0, PR_SYNC};
    PointerRegister rb{b, static_cast<uint8_t>(t), 0, PR_SYNC};
    return vdur(self, &ra, &rb, t);
}

}  // namespace

// Fails at an empty step or the stream's end, leaving scan and end untouched. On success the scan
// faces right from x, so readField then reads this very token.
int tokenAt(Self *self, VarStruct *p, int s, VarStruct *end) {
    RObj x = syncOfVar(p);
    if (!x || !validStream(self, s) || !rxMember(self, x, s)) return 1;
    RObj tok = rxRightOf(self, x, s);
    if (!tok || rxIsSync(tok)) return 1;
    scanAt(self, x, s, 1);
    setSync(self, end, rxRightOf(self, tok, s));
    return 0;
}

// Walks left over empty steps to the nearest token. The scan is left at that token's right sync
// facing left, which makes readField read the same token, while left receives its far side.
int tokenLeftOf(Self *self, VarStruct *p, int s, VarStruct *left) {
    if (!validStream(self, s)) return 1;
    for (RObj o = atOrLeft(self, s, syncOfVar(p)); o;) {
        RObj l = rxLeftOf(self, o, s);
        if (!l) return 1;
        if (!rxIsSync(l)) {
            scanAt(self, o, s, 0);
            setSync(self, left, rxLeftOf(self, l, s));
            return 0;
        }
        o = l;
    }
    return 1;
}

int readField(Self *self, int s, int field, VarStruct *v) {
    const ScanState &sc = self->ccode->scan;
    // The stream check has to precede the vstmtbl lookup.
    if (!v || !validStream(self, s) || field < 0 || field >= vstmtbl[s].field_count || !sc.sync)
        return 1;
    RObj o = sc.sync;
    // Steps before testing, because the scan itself stands on a sync. The scan is not moved, so
    // several fields of one token can be read in turn.
    do o = sc.dir ? rxRightOf(self, o, s) : rxLeftOf(self, o, s);
    while (o && rxIsSync(o));
    if (!o) return 1;
    move_lng(self, v, rulixGetField(s, field, TFLDS(o)));
    return 0;
}

namespace {

// The first sync at or beyond p (rightward or leftward in s) with a token of
// s next to it in that direction.
RObj tokenBoundary(Self *self, VarStruct *p, int s, bool rightward) {
    // With syncs L, p1, p2 and a token on either side of the empty step p1..p2, going rightward
    // from p1 gives p2, while going leftward from p1 gives p1 itself.
    if (!validStream(self, s)) return nullptr;
    RObj x = syncOfVar(p);
    for (RObj at = rightward ? atOrRight(self, s, x) : atOrLeft(self, s, x); at;) {
        RObj o = rightward ? rxRightOf(self, at, s) : rxLeftOf(self, at, s);
        if (!o) return nullptr;
        if (!rxIsSync(o)) return at;
        at = o;
    }
    return nullptr;
}

}  // namespace

int startAtOrAfter(Self *self, VarStruct *p, int s, VarStruct *out) {
    RObj at = tokenBoundary(self, p, s, true);
    if (!at) return 1;
    setSync(self, out, at);
    return 0;
}

// Unlike startAtOrAfter this holds even when no start remains, and out is then null, which a walk
// can use as its end test.
int nextStart(Self *self, VarStruct *p, int s, VarStruct *out) {
    setSync(self, out, tokenBoundary(self, p, s, true));
    return 0;
}

int endAtOrBefore(Self *self, VarStruct *p, int s, VarStruct *out) {
    RObj at = tokenBoundary(self, p, s, false);
    if (!at) return 1;
    setSync(self, out, at);
    return 0;
}

// Takes exactly one step and does not search: p must itself be a sync of s.
int emptyStep(Self *self, VarStruct *p, int s, VarStruct *out) {
    RObj x = syncOfVar(p);
    if (!x || !validStream(self, s) || !rxMember(self, x, s)) return 1;
    RObj r = rxRightOf(self, x, s);
    if (!r || !rxIsSync(r)) return 1;
    setSync(self, out, r);
    return 0;
}

// The order is strict, so a position is not left of itself.
int leftOf(Self *self, VarStruct *a, VarStruct *b) {
    RObj x = syncOfVar(a), y = syncOfVar(b);
    return x && y && x != y && visleft(self, x, y) ? 0 : 1;
}

// The length is signed: negative when b lies left of a. An undefined length fails and leaves v
// unchanged.
int lengthAlong(Self *self, int t, VarStruct *a, VarStruct *b, VarStruct *v) {
    RObj x = syncOfVar(a), y = syncOfVar(b);
    if (!x || !y || !v || !validStream(self, t)) return 1;
    int32_t d = length(self, t, x, y);
    if (d == RULIX_UNDEF_LONG) return 1;
    move_lng(self, v, d);
    return 0;
}

int pointAlong(Self *self, int t, VarStruct *p, VarStruct *msv, VarStruct *out) {
    RObj x = syncOfVar(p);
    if (!x || !validStream(self, t)) return 1;
    double ms = numberOf(self, msv);
    // Written so that NaN fails too, and so that the cast below stays within int32_t.
    if (!(ms > -1e9 && ms < 1e9)) return 1;
    int32_t rest = static_cast<int32_t>(ms);
    RObj at = atOrLeft(self, t, x);
    if (!at) return 1;
    // When p is not a sync of t, counting starts at the sync to its left. If p is 4 beyond that
    // sync, a request for 10 becomes 14 from there.
    if (at != x) {
        int32_t lead = length(self, t, at, x);
        if (lead != RULIX_UNDEF_LONG) rest += lead;
    }
    if (rest < 0) return 1;
    if (rest == 0) {
        setSync(self, out, at);
        return 0;
    }
    // Over stretches 10, 20, 0, 30, a request for 15 uses up 10 and splits the second stretch 5
    // in. A request for 30 ends on the sync before the zero stretch, and 61 runs out of tokens and
    // fails.
    for (;;) {
        RObj o = rxRightOf(self, at, t);
        if (!o) return 1;
        if (rxIsSync(o)) {
            at = o;
            continue;
        }
        int32_t d = rulixTokenDuration(self, t, o);
        if (d == RULIX_UNDEF_LONG || d < 0) return 1;
        // Strictly less: a point exactly at a stretch's end reuses the existing sync below instead
        // of splitting.
        if (rest < d) {
            RObj made = vsplit_time(self, t, at, rest);
            if (!made) return 1;
            setSync(self, out, made);
            return 0;
        }
        rest -= d;
        at = rxRightOf(self, o, t);
        if (rest == 0) {
            setSync(self, out, at);
            return 0;
        }
    }
}

int stretchTo(Self *self, int t, VarStruct *a, VarStruct *b, VarStruct *len) {
    RObj x = syncOfVar(a), y = syncOfVar(b);
    if (!x || !y || x == y || !validStream(self, t)) return 1;
    PointerRegister ra{x, static_cast<uint8_t>(t), 0, PR_SYNC};
    PointerRegister rb{y, static_cast<uint8_t>(t), 0, PR_SYNC};
    return vdur_ass(self, &ra, &rb, t, timeToken(numberOf(self, len))) != 0 ? 1 : 0;
}

int insertLength(Self *self, int t, VarStruct *a, VarStruct *b, VarStruct *len) {
    RObj x = syncOfVar(a), y = syncOfVar(b);
    if (!x || !y || x == y || !validStream(self, t)) return 1;
    int16_t value = timeToken(numberOf(self, len));
    // Both ends must be syncs of t before the walk below can meet y, so a missing one is projected
    // into t first.
    if ((!rxMember(self, x, t) && !vdef_proj(self, x, t)) ||
        (!rxMember(self, y, t) && !vdef_proj(self, y, t)))
        return 1;
    if (!visleft(self, x, y)) return 1;
    // Nothing of t between: a stretch is stored once.
    for (RObj o = rxRightOf(self, x, t); o != y; o = rxRightOf(self, o, t))
        if (!o || !rxIsSync(o)) return 1;
    // tv points at the local value, which therefore has to live until vins_tok returns.
    TokenValue tv{&value, vstmtbl[t].fields[0].kind, 1};
    return vins_tok(self, t, x, y, &tv) ? 0 : 1;
}

}  // namespace rk::detail
