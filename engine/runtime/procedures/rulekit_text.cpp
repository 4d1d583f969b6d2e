// The text elements of the rule kit, out of line.
#include <rulix/rulekit_text.h>

#include "rulix_scan_util.h"

using namespace rxs;

namespace rk {
namespace detail {

// Matching and position helpers for rules that walk streams of tokens separated by syncs. Tests
// and actions return 0 for success and 1 for failure, so callers can chain them as rule steps.
// Scan-based helpers read the current scan state, while pointer-based ones take syncs held in
// variables. Several of the latter first reduce a sync to the last one of its position, so that
// syncs with no token between them count as the same place.
const uint8_t kEmptySequence[1] = {LIT_SYM8};

namespace {

RObj ptrOf(const VarStruct *v) {
    return v ? reinterpret_cast<RObj>(v->value.p) : nullptr;
}

// Passes the syncs before the scan's next token; the token, or null when
// the stream ends (or a fence holds the scan) first.
RObj tokenAhead(Self *self) {
    // Each sync is consumed by a real advance, so the scan stays moved past them even if the
    // caller then rejects the token.
    while (true) {
        RObj o = scanNext(self);
        if (!o) return nullptr;
        if (!rxIsSync(o)) return o;
        if (!vscanadv(self, 0, 1)) return nullptr;
    }
}

// The last sync of x's position in s: x (or the first sync of s right of
// it), moved right across syncs of s with no token between.
RObj lastOfPosition(Self *self, RObj x, int s) {
    if (!x || !validStream(self, s)) return nullptr;
    rxRequireLive(self, x);
    // A sync that is not in s is first projected rightward onto s; if that finds none, the result
    // is null.
    if (!rxMember(self, x, s)) x = vgetsc(self, 0, 1, x, s);
    while (x) {
        RObj r = rxRightOf(self, x, s);
        if (!r || !rxIsSync(r)) break;
        x = r;
    }
    return x;
}

}  // namespace

int oneOf(Self *self, const CharSet &set, bool in) {
    RObj t = tokenAhead(self);
    if (!t) return 1;
    const int s = SCAN(self).stream;
    // The token is tested before it is consumed, so a mismatch leaves the scan in front of it.
    if (set.has(*rxFieldAt(s, 0, TFLDS(t))) != in) return 1;
    return vscanadv(self, 1, 1) ? 0 : 1;
}

int atPosition(Self *self, VarStruct *p) {
    const ScanState &sc = SCAN(self);
    if (!sc.sync) return 1;
    RObj end = ptrOf(p);
    auto ahead = [&](RObj x) {
        return sc.dir ? rxRightOf(self, x, sc.stream) : rxLeftOf(self, x, sc.stream);
    };
    auto behind = [&](RObj x) {
        return sc.dir ? rxLeftOf(self, x, sc.stream) : rxRightOf(self, x, sc.stream);
    };
    // Look ahead in the scan direction first. Running out of stream counts as arrival, whatever p
    // holds.
    for (RObj x = sc.sync;;) {
        if (x == end) return 0;
        RObj o = ahead(x);
        if (!o) return 0;  // nothing follows
        if (!rxIsSync(o)) break;
        x = o;
    }
    // The end may be a sync of this same position that the scan has already passed, so search back
    // as far as the previous token.
    for (RObj x = sc.sync;;) {
        RObj o = behind(x);
        if (!o || !rxIsSync(o)) return 1;
        if (o == end) return 0;
        x = o;
    }
}

void scanPosition(Self *self, VarStruct *v) {
    v = at(self, v);
    storePointer(self, v, SCAN(self).sync, true);
}

int isSync(Self *self, VarStruct *p, int s) {
    RObj x = ptrOf(p);
    if (!x) return 1;
    // A negative stream asks only for a non-null pointer.
    if (s < 0) return 0;
    if (!validStream(self, s)) return 1;
    rxRequireLive(self, x);
    return rxMember(self, x, s) ? 0 : 1;
}

int samePosition(Self *self, VarStruct *a, VarStruct *b, int s) {
    RObj x = ptrOf(a), y = ptrOf(b);
    if (!x || !y) return x == y ? 0 : 1;
    return lastOfPosition(self, x, s) == lastOfPosition(self, y, s) ? 0 : 1;
}

int leftOfPosition(Self *self, VarStruct *a, VarStruct *b, int s) {
    RObj x = lastOfPosition(self, ptrOf(a), s), y = lastOfPosition(self, ptrOf(b), s);
    // Two different syncs with no token between them reduce to the same x and y, so neither is
    // left of the other.
    if (!x || !y || x == y) return 1;
    return visleft(self, x, y) ? 0 : 1;
}

int settle(Self *self, VarStruct *v, int s) {
    RObj x = lastOfPosition(self, ptrOf(v), s);
    if (!x) return 1;
    storePointer(self, v, x, true);
    return 0;
}

int positionSync(Self *self, VarStruct *v, int s, int member) {
    if (!validStream(self, member)) return 1;
    // Starts at the rightmost sync and goes left, so the rightmost one shared with member wins; v
    // is unchanged on failure.
    for (RObj x = lastOfPosition(self, ptrOf(v), s); x; x = rxLeftOf(self, x, s)) {
        if (!rxIsSync(x)) break;
        if (rxMember(self, x, member)) {
            storePointer(self, v, x, true);
            return 0;
        }
    }
    return 1;
}

int nearestSync(Self *self, VarStruct *from, int s, bool leftward, bool across, VarStruct *out) {
    RObj x = ptrOf(from);
    if (!x || !validStream(self, s)) return 1;
    rxRequireLive(self, x);
    if (!rxMember(self, x, s)) x = vgetsc(self, leftward ? 1 : 0, 1, x, s);
    if (!x) return 1;
    // With across set, go on to the outermost sync in that direction, stopping before a token.
    while (across) {
        RObj o = leftward ? rxLeftOf(self, x, s) : rxRightOf(self, x, s);
        if (!o || !rxIsSync(o)) break;
        x = o;
    }
    storePointer(self, out, x, true);
    return 0;
}

int countTokens(Self *self, int s, VarStruct *a, VarStruct *b, VarStruct *n) {
    int count = 0;
    if (leftOfPosition(self, a, b, s) == 0) {
        RObj x = lastOfPosition(self, ptrOf(a), s), e = lastOfPosition(self, ptrOf(b), s);
        // For sync, token, sync, sync, token, sync, with a and b at the ends, the count is 2:
        // adjacent syncs add nothing.
        while (x && x != e) {
            RObj o = rxRightOf(self, x, s);
            if (!o) break;
            if (!rxIsSync(o)) {
                count++;
                o = rxRightOf(self, o, s);
            }
            x = o;
        }
    }
    assignShort(self, n, static_cast<int16_t>(count > 32767 ? 32767 : count), true);
    return 0;
}

int insertSymbol(Self *self, int s, VarStruct *code, int mode) {
    double d;
    if (!code || !numericValue(self, code, &d) || d < 0 || d > 255) return 1;
    const unsigned char c = static_cast<unsigned char>(d);
    return insert_2pt_s(self, s, 1, &c, mode);
}

int firstProc(Self *self, const ProcRow *rows, int n, int restarts, VarStruct *a, VarStruct *b,
              VarStruct *row) {
    int done = 0;
    for (int i = 0; i < n; i++) {
        const ProcRow &r = rows[i];
        if (r.one) {
            if (done < restarts && r.one(self, a) == 0) {
                done++;
                // The loop increment turns -1 into 0, so a successful one-pointer row restarts the
                // table. Once done reaches restarts these rows are skipped, which bounds the loop.
                i = -1;
            }
            continue;
        }
        if (!r.two) continue;
        // Clears b before each attempt, so that a failed row's result is not carried into the
        // next.
        storePointer(self, b, nullptr, false);
        if (r.two(self, a, b) == 0) {
            if (row) assignShort(self, row, static_cast<int16_t>(i), true);
            return 0;
        }
    }
    return 1;
}

int firstCall(Self *self, const CallRow *rows, int n, VarStruct *const *slots, VarStruct *row) {
    for (int i = 0; i < n; i++) {
        // Empty rows and failing calls are passed over; row is written only on a match.
        if (!rows[i].call || rows[i].call(self, slots) != 0) continue;
        if (row) assignShort(self, row, static_cast<int16_t>(i), true);
        return 0;
    }
    return 1;
}

}  // namespace detail
}  // namespace rk
