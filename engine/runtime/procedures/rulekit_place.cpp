// Rule kit, places: the out-of-line work of rulekit_place.h.
#include <rulix/rulekit_place.h>

#include <cstring>

#include <rulix/chart.h>
#include <rulix/chart_schema.h>
#include <rulix/rulix_vars.h>

namespace rk {
namespace detail {

// Answers questions about the syncs and tokens beside a position, reads token fields, and inserts
// syncs and tokens there. A position arrives as a pointer variable; syncOf turns it into a sync,
// or into null when the variable is missing or holds another kind. Helpers such as nearToken,
// tokenFrom and insertLeftOf work on that sync, and the store functions assign their outputs only
// after the lookup or insertion has succeeded, so a false result leaves those variables as they
// were.
RObj syncOf(const VarStruct *ptr) {
    if (!ptr || ptr->kind != VK_POINTER) return nullptr;
    return reinterpret_cast<RObj>(ptr->value.p);
}

// A position already on stream s is its own answer; otherwise vgetsc looks for a sync of s on the
// side asked for, and its null means there is none.
RObj snapSync(Self *self, int s, RObj x, bool left) {
    if (!x) return nullptr;
    rxRequireLive(self, x);
    return rxMember(self, x, s) ? x : vgetsc(self, left ? 1 : 0, 1, x, s);
}

// Walks right from a over syncs and answers false at the first token. A null end, equal ends or
// running off the stream count as nothing between. The walk never turns left, so b is expected at
// or after a.
bool noTokenBetween(Self *self, int s, RObj a, RObj b) {
    if (!a || !b || a == b) return true;
    rxRequireLive(self, b);
    RObj x = snapSync(self, s, a, false);
    const bool bMember = rxMember(self, b, s);
    while (x) {
        if (x == b) return true;
        // b off the stream: its place is passed once x is no longer left of it.
        if (!bMember && !visleft(self, x, b)) return true;
        RObj o = rxRightOf(self, x, s);
        if (!o) return true;
        if (!rxIsSync(o)) return false;
        x = o;
    }
    return true;
}

// Steps over empty syncs until a token turns up. With a sync e standing directly right of s2 and
// token c after e, going right from s2 gives c, with l = e and r the sync after c. Whatever the
// direction, l and r are the token's own left and right neighbours, and both stay unset when null
// is returned.
RObj nearToken(Self *self, int s, RObj x, bool left, RObj *l, RObj *r) {
    RObj o = snapSync(self, s, x, left);
    while (o) {
        RObj n = left ? rxLeftOf(self, o, s) : rxRightOf(self, o, s);
        if (!n) return nullptr;
        if (!rxIsSync(n)) {
            if (l) *l = rxLeftOf(self, n, s);
            if (r) *r = rxRightOf(self, n, s);
            return n;
        }
        o = n;
    }
    return nullptr;
}

// Unlike nearToken this skips nothing: x must be on s and the token must stand directly right of
// it.
RObj tokenFrom(Self *self, int s, RObj x) {
    if (!x) return nullptr;
    rxRequireLive(self, x);
    if (!rxMember(self, x, s)) return nullptr;
    RObj r = rxRightOf(self, x, s);
    return r && !rxIsSync(r) ? r : nullptr;
}

namespace {

void copyToken(VarStruct *tok, int s, RObj token) {
    tok->kind = static_cast<int16_t>(s);
    std::memcpy(rxTokenVarArea(tok), TFLDS(token), vstmtbl[s].token_size);
}

// A field's value into a numeric variable: a long field as a long, the
// rest as a short (symbols by their index).
void storeNumber(Self *self, VarStruct *v, int s, int field, int32_t value) {
    if (vstmtbl[s].fields[field].kind == VK_LONG) {
        VarStruct l{};
        l.kind = VK_LONG;
        l.value.l = value;
        assign(self, v, &l, true);
    } else {
        // The cast keeps 16 bits, which is why long fields take the other branch.
        assignShort(self, v, static_cast<int16_t>(value), true);
    }
}

}  // namespace

bool inStream(Self *self, VarStruct *ptr, int s) {
    RObj x = syncOf(ptr);
    if (!x) return false;
    rxRequireLive(self, x);
    return rxMember(self, x, s);
}

bool isNull(Self *, VarStruct *ptr) {
    return syncOf(ptr) == nullptr;
}

bool notNull(Self *self, VarStruct *ptr) {
    return !isNull(self, ptr);
}

// Succeeds only across an empty step: a token to the right, or the end of the stream, fails.
bool storeNextSync(Self *self, VarStruct *ptr, int s, VarStruct *out) {
    RObj x = syncOf(ptr);
    if (!x) return false;
    rxRequireLive(self, x);
    RObj r = rxMember(self, x, s) ? rxRightOf(self, x, s) : nullptr;
    if (!r || !rxIsSync(r)) return false;
    storePointer(self, out, r, true);
    return true;
}

// Two variables that hold no position compare equal, since both give null.
bool sameSync(Self *, VarStruct *a, VarStruct *b) {
    return syncOf(a) == syncOf(b);
}

bool isFenced(Self *self, VarStruct *ptr, int s) {
    RObj x = syncOf(ptr);
    if (!x) return false;
    rxRequireLive(self, x);
    return FENCED(self, x, s) != 0;
}

bool storeNewSync(Self *self, int s, VarStruct *a, VarStruct *b, VarStruct *out) {
    RObj l = syncOf(a), r = syncOf(b);
    if (!l || !r) return false;
    rxRequireLive(self, l);
    rxRequireLive(self, r);
    RObj n = vins_sync(self, s, l, r);
    if (!n) return false;
    storePointer(self, out, n, true);
    return true;
}

bool projectInto(Self *self, VarStruct *ptr, StreamList streams) {
    RObj x = syncOf(ptr);
    if (!x) return false;
    rxRequireLive(self, x);
    // Streams that already have the position are skipped, and the first projection that fails ends
    // the loop.
    for (int i = 0; i < streams.n; i++)
        if (!rxMember(self, x, streams.s[i]) && vdef_proj(self, x, streams.s[i]) == 0) return false;
    return true;
}

bool makeEndPosition(Self *self, int s, RObj x) {
    if (!x) return false;
    rxRequireLive(self, x);
    if (rxMember(self, x, s)) return true;
    // x is not on s, so what follows its nearest sync on the left decides the case. If that is a
    // token, x falls inside its span and is projected between the token and its right neighbour: a
    // phone 3 from L to R becomes L, 3, x, R. If no token is there, the default projection is
    // enough.
    RObj l = vgetsc(self, 1, 1, x, s);
    RObj t = l ? rxRightOf(self, l, s) : nullptr;
    if (t && !rxIsSync(t)) {
        RObj r = rxRightOf(self, t, s);
        return r && vproject(self, x, t, r, s) != 0;
    }
    return vdef_proj(self, x, s) != 0;
}

bool endPosition(Self *self, VarStruct *ptr, int s) {
    return makeEndPosition(self, s, syncOf(ptr));
}

bool storeSyncBefore(Self *self, VarStruct *ptr, int s, VarStruct *out) {
    RObj x = syncOf(ptr);
    if (!x) return false;
    rxRequireLive(self, x);
    if (!rxMember(self, x, s)) return false;
    RObj l = rxLeftOf(self, x, s);
    if (!l || !vins_sync(self, s, l, x)) return false;
    // The left neighbour is read again because the insertion has just put the new sync there; l
    // still names what stood before it.
    storePointer(self, out, rxLeftOf(self, x, s), true);
    return true;
}

RObj insertLeftOf(Self *self, int s, RObj end, const unsigned char *area) {
    if (!end) return nullptr;
    rxRequireLive(self, end);
    if (!rxMember(self, end, s)) return nullptr;
    RObj l = rxLeftOf(self, end, s);
    if (!l) return nullptr;
    // A token directly before end needs a sync after it first, so that it stays left of the
    // inserted one: c, R becomes c, new sync, d, R. Where a sync already stands there, none is
    // added.
    if (!rxIsSync(l) && !vins_sync(self, s, l, end)) return nullptr;
    RObj ls = VLSYNC(self, end, s);
    TokenValue tv{area, static_cast<int16_t>(s), 1};
    if (!ls || !vins_tok(self, s, ls, end, &tv)) return nullptr;
    return ls;
}

bool storeInsertLeftOf(Self *self, VarStruct *ptr, int s, VarStruct *tok, VarStruct *out) {
    // The bytes are inserted under the layout of s, so a variable holding another stream's token
    // is refused.
    if (!tok || tok->kind != s) return false;
    RObj ls = insertLeftOf(self, s, syncOf(ptr), rxTokenVarArea(tok));
    if (!ls) return false;
    storePointer(self, out, ls, true);
    return true;
}

bool storeSnap(Self *self, VarStruct *ptr, int s, bool left, VarStruct *out) {
    RObj x = snapSync(self, s, syncOf(ptr), left);
    if (!x) return false;
    storePointer(self, out, x, true);
    return true;
}

bool storeNear(Self *self, VarStruct *ptr, int s, bool left, VarStruct *l, VarStruct *r,
               VarStruct *tok) {
    // Locals take the neighbours because l, r and tok are each optional. The position is read
    // before any store, so ptr may also serve as l or r.
    RObj a = nullptr, b = nullptr;
    RObj t = nearToken(self, s, syncOf(ptr), left, &a, &b);
    if (!t) return false;
    if (l) storePointer(self, l, a, true);
    if (r) storePointer(self, r, b, true);
    if (tok) copyToken(tok, s, t);
    return true;
}

bool readTokenField(Self *self, VarStruct *ptr, int s, int field, VarStruct *v) {
    RObj t = tokenFrom(self, s, syncOf(ptr));
    if (!t) return false;
    storeNumber(self, v, s, field, rulixGetField(s, field, TFLDS(t)));
    return true;
}

bool copyTokenFrom(Self *self, VarStruct *ptr, int s, VarStruct *tok) {
    RObj t = tokenFrom(self, s, syncOf(ptr));
    if (!t) return false;
    copyToken(tok, s, t);
    return true;
}

// Mirror of copyTokenFrom: takes the token that ends at the position, and left receives the place
// where it starts.
bool copyTokenTo(Self *self, VarStruct *ptr, int s, VarStruct *left, VarStruct *tok) {
    RObj x = syncOf(ptr);
    if (!x) return false;
    rxRequireLive(self, x);
    if (!rxMember(self, x, s)) return false;
    RObj t = rxLeftOf(self, x, s);
    if (!t || rxIsSync(t)) return false;
    if (left) storePointer(self, left, rxLeftOf(self, t, s), true);
    if (tok) copyToken(tok, s, t);
    return true;
}

bool readNearestField(Self *self, VarStruct *ptr, int s, int field, VarStruct *v) {
    RObj x = syncOf(ptr);
    // Passing &x as the left output moves the search on, so each round starts left of the token
    // just read. With field values 0, 9, 0 and a start at the right end, the first round skips 0
    // and the second stores 9. If every value is 0, v is not touched.
    while (RObj t = nearToken(self, s, x, true, &x, nullptr)) {
        int32_t value = rulixGetField(s, field, TFLDS(t));
        if (value != 0) {
            storeNumber(self, v, s, field, value);
            return true;
        }
    }
    return false;
}

// The variable's kind is not checked here, so s must be the stream whose token it holds.
void readVarField(Self *self, VarStruct *tok, int s, int field, VarStruct *v) {
    storeNumber(self, v, s, field, rulixGetField(s, field, rxTokenVarArea(tok)));
}

// Marks the variable as a token of s but changes only this field; the remaining bytes keep what
// they held, and clearToken is what zeroes them.
void writeVarField(VarStruct *tok, int s, int field, int32_t value) {
    tok->kind = static_cast<int16_t>(s);
    rulixPutField(s, field, rxTokenVarArea(tok), value);
}

void writeVarFieldFrom(VarStruct *tok, int s, int field, VarStruct *value) {
    int32_t v = 0;
    // A null value or a kind other than short, long or double writes 0.
    switch (value ? static_cast<int>(value->kind) : -1) {
    case VK_SHORT:
        v = value->sval;
        break;
    case VK_LONG:
        v = value->value.l;
        break;
    case VK_DOUBLE:
        v = rulixDoubleToLong(value->value.d);
        break;
    default:
        break;
    }
    writeVarField(tok, s, field, v);
}

void clearToken(VarStruct *tok, int s) {
    tok->kind = static_cast<int16_t>(s);
    std::memset(rxTokenVarArea(tok), 0, vstmtbl[s].token_size);
}

}  // namespace detail
}  // namespace rk
