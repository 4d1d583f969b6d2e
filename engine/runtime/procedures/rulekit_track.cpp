// Positions and lengths along a stream (rulekit_track.h).
#include <rulix/rulekit_track.h>

#include <rulix/chart.h>
#include <rulix/rulix_vars.h>

namespace rk {
namespace detail {

namespace {

RObj syncOf(const VarStruct *v) {
    return v && v->kind == VK_POINTER ? reinterpret_cast<RObj>(v->value.p) : nullptr;
}

// x when it is a sync of s, else its context in s on the given side.
RObj inStream(Self *self, int s, RObj x, bool left) {
    // A null x passes through as null, so the callers' loops simply don't start when the variable
    // holds no sync. s is checked before rxMember uses it.
    if (!x || s < 0 || s >= rxN(self)) return nullptr;
    return rxMember(self, x, s) ? x : vgetsc(self, left ? 1 : 0, 1, x, s);
}

// Follows the convention of these functions, 0 for success and 1 for failure. A failure leaves out
// as it was.
int give(Self *self, VarStruct *out, RObj sync) {
    if (!out || !sync) return 1;
    storePointer(self, out, sync, true);
    return 0;
}

}  // namespace

int tokenStartAtOrAfter(Self *self, int s, VarStruct *x, VarStruct *out) {
    // Several syncs can stand in a row, and the result is the last one before the token. For S1 S2
    // token, S1 has a sync on its right, so the walk moves to S2 and gives S2. Reaching the end of
    // the stream first is a failure.
    for (RObj at = inStream(self, s, syncOf(x), false); at;) {
        RObj o = rxRightOf(self, at, s);
        if (!o) return 1;
        if (!rxIsSync(o)) return give(self, out, at);
        at = o;
    }
    return 1;
}

int tokenEndAtOrBefore(Self *self, int s, VarStruct *x, VarStruct *out) {
    // Mirrors tokenStartAtOrAfter: a sync outside s is settled to the left, and the walk runs left
    // until a token is the direct neighbour.
    for (RObj at = inStream(self, s, syncOf(x), true); at;) {
        RObj o = rxLeftOf(self, at, s);
        if (!o) return 1;
        if (!rxIsSync(o)) return give(self, out, at);
        at = o;
    }
    return 1;
}

int tokenEndFrom(Self *self, int s, VarStruct *x, VarStruct *out) {
    RObj at = syncOf(x);
    // Nothing is settled or skipped here: x must itself be a sync of s with a token directly on
    // its right. The result is that token's right neighbour, and if there is none, give turns the
    // null into 1.
    if (!at || s < 0 || s >= rxN(self) || !rxMember(self, at, s)) return 1;
    RObj o = rxRightOf(self, at, s);
    if (!o || rxIsSync(o)) return 1;
    return give(self, out, rxRightOf(self, o, s));
}

int timeLength(Self *self, int t, VarStruct *a, VarStruct *b, VarStruct *out) {
    RObj x = syncOf(a), y = syncOf(b);
    if (!x || !y || !out || t < 0 || t >= rxN(self)) return 1;
    PointerRegister ra{x, static_cast<uint8_t>(t), 0, PR_SYNC};
    PointerRegister rb{y, static_cast<uint8_t>(t), 0, PR_SYNC};
    int32_t d = vdur(self, &ra, &rb, t);
    // An undefined duration is a failure and must not be stored as if it were a number; out is
    // assigned only after this check.
    if (d == RULIX_UNDEF_LONG) return 1;
    VarStruct v{};
    v.kind = VK_LONG;
    v.value.l = d;
    assign(self, out, &v, true);
    return 0;
}

int leftOf(Self *self, VarStruct *a, VarStruct *b) {
    RObj x = syncOf(a), y = syncOf(b);
    // Returns 0 for true, as a test does. A sync is not left of itself, and a variable without a
    // sync fails.
    return x && y && x != y && visleft(self, x, y) ? 0 : 1;
}

}  // namespace detail
}  // namespace rk
