// Chart operations of the universal procedures, over the run time's own.
#include <cstring>

#include <rulix/rulix_vars.h>

#include "rule_support.h"

namespace univ {

RObj syncAtOrRight(Rulix_This_Struct *self, int s, RObj x) {
    if (!x) return nullptr;
    return rxMember(self, x, s) ? x : vgetsc(self, 0, 1, x, s);
}

RObj syncAtOrLeft(Rulix_This_Struct *self, int s, RObj x) {
    if (!x) return nullptr;
    return rxMember(self, x, s) ? x : vgetsc(self, 1, 1, x, s);
}

// Walks right from a through s and answers false at the first token met before b. Null or equal
// ends count as empty.
bool emptyBetween(Rulix_This_Struct *self, int s, RObj a, RObj b) {
    if (!a || !b || a == b) return true;
    RObj x = syncAtOrRight(self, s, a);
    bool bMember = rxMember(self, b, s);
    while (x) {
        if (x == b) return true;
        // If b is not in s the walk can never meet it by identity, so the order of positions has
        // to stop it.
        if (!bMember && !visleft(self, x, b)) return true;
        RObj o = rxRightOf(self, x, s);
        if (!o) return true;
        if (!rxIsSync(o)) return false;
        x = o;
    }
    return true;
}

// Syncs without a token between them are passed over; left is written only when a token is found.
RObj tokenLeftOf(Rulix_This_Struct *self, int s, RObj x, RObj *left) {
    RObj o = syncAtOrLeft(self, s, x);
    while (o) {
        RObj l = rxLeftOf(self, o, s);
        if (!l) return nullptr;
        if (!rxIsSync(l)) {
            if (left) *left = rxLeftOf(self, l, s);
            return l;
        }
        o = l;
    }
    return nullptr;
}

bool makePosition(Rulix_This_Struct *self, int s, RObj x) {
    if (!x) return false;
    return rxMember(self, x, s) || vdef_proj(self, x, s) != 0;
}

bool makeEndPosition(Rulix_This_Struct *self, int s, RObj x) {
    if (!x) return false;
    if (rxMember(self, x, s)) return true;
    RObj l = vgetsc(self, 1, 1, x, s);
    RObj t = l ? rxRightOf(self, l, s) : nullptr;
    // If x falls inside a token of s, the projection needs that token and its right end; between
    // bare syncs the plain form is enough.
    if (t && !rxIsSync(t)) {
        RObj r = rxRightOf(self, t, s);
        return r && vproject(self, x, t, r, s) != 0;
    }
    return vdef_proj(self, x, s) != 0;
}

RObj insertInpLeft(Rulix_This_Struct *self, RObj end, int symbol, bool afterslash) {
    const int s = stm::inp;
    RObj l = rxLeftOf(self, end, s);
    if (!l) return nullptr;
    // A token directly left of end needs a sync after it first, since the new symbol must stand
    // between two syncs. The result is the sync left of that symbol.
    if (!rxIsSync(l) && !vins_sync(self, s, l, end)) return nullptr;
    RObj ls = VLSYNC(self, end, s);
    unsigned char area[RULIX_MAX_TOKEN_SIZE] = {};
    uint8_t name = static_cast<uint8_t>(symbol);
    vinitflds(self, s, area, &name);
    if (afterslash) rulixPutField(s, fld::inp::afterslash, area, val::inp_afterslash::yes);
    TokenValue tv{area, static_cast<int16_t>(s), 1};
    if (!ls || !vins_tok(self, s, ls, end, &tv)) return nullptr;
    return ls;
}

bool deleteRange(Rulix_This_Struct *self, int s, RObj a, RObj b) {
    if (!a || !b || a == b) return true;
    // Deletion works between members of s, so both ends are made members first.
    if (!makePosition(self, s, a) || !makePosition(self, s, b)) return false;
    return vdel_2pt(self, s, a, b) != 0;
}

int inpSymbol(RObj token) {
    // -1 for a missing token keeps it from matching a real symbol, which is read as one unsigned
    // byte.
    return token ? TFLDS(token)[vstmtbl[stm::inp].fields[0].offset] : -1;
}

int32_t fieldOf(int s, int f, RObj token) {
    return token ? rulixGetField(s, f, TFLDS(token)) : 0;
}

}  // namespace univ
